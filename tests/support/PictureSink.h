#pragma once
// The element that takes a film's pictures in a playbin's graph: the innermost sink of its video sink (the
// video output's appsink); none where the graph has no video sink.
#include <gst/gst.h>

#include "MediaGraph.h"

inline GstElementRef PictureSinkOf(GstElement *Pipeline)
{
    GstElement *videoSink = nullptr;
    if (Pipeline)
        g_object_get(Pipeline, "video-sink", &videoSink, nullptr);
    if (!videoSink)
        return GstElementRef();
    GstElementRef inner = InnermostSink(videoSink);
    gst_object_unref(videoSink);
    return inner;
}
