#pragma once
// The sound a player test hears: the film's sound goes to a measuring sink of the test, and the tone
// in it is measured from the samples themselves.
#include <gst/app/gstappsink.h>
#include <gst/gst.h>

#include "MediaWait.h"
#include "PlayerTestSupport.h"

namespace playertest {

// Loads the film with its sound going to a measuring sink (mono 32-bit float samples).
inline bool loadMeasured(const QString &File)
{
    qputenv("CW_AUDIO_SINK", "audioconvert ! audio/x-raw,format=F32LE,channels=1 ! appsink name=measure sync=true");
    const bool loaded = loadFilm(File);
    qputenv("CW_AUDIO_SINK", "fakesink sync=true");
    return loaded;
}

// The measuring sink of the loaded film (a reference the caller releases), or null.
inline GstElement *measuringSink()
{
    GstElement *bin = nullptr;
    g_object_get(frmPlayer->FGraph->Pipeline(), "audio-sink", &bin, nullptr);
    GstElement *sink = bin && GST_IS_BIN(bin) ? gst_bin_get_by_name(GST_BIN(bin), "measure") : nullptr;
    if (bin)
        gst_object_unref(bin);
    return sink;
}

// The frequency of the tone in the samples the sink gets next, after Skip seconds of them, over
// Seconds: the zero crossings over the time between the first and the last of them, so that silence
// before or after the tone does not count. 0 when the sound ends first.
inline double toneFrequency(GstElement *Sink, double Skip, double Seconds)
{
    double taken = 0, firstCrossing = -1, lastCrossing = -1;
    long crossings = 0;
    float last = 0;
    bool first = true;
    while (taken < Skip + Seconds) {
        GstSample *sample = NextSample(Sink);
        if (!sample)
            return 0;
        int rate = 0;
        gst_structure_get_int(gst_caps_get_structure(gst_sample_get_caps(sample), 0), "rate", &rate);
        GstMapInfo map;
        GstBuffer *buffer = gst_sample_get_buffer(sample);
        if (rate > 0 && gst_buffer_map(buffer, &map, GST_MAP_READ)) {
            const auto *values = reinterpret_cast<const float *>(map.data);
            const size_t n = map.size / sizeof(float);
            for (size_t i = 0; i < n; ++i) {
                const double at = taken + double(i) / rate;
                if (at >= Skip && !first && ((last < 0) != (values[i] < 0))) {
                    ++crossings;
                    if (firstCrossing < 0)
                        firstCrossing = at;
                    lastCrossing = at;
                }
                last = values[i];
                first = false;
            }
            taken += double(n) / rate;
            gst_buffer_unmap(buffer, &map);
        }
        gst_sample_unref(sample);
    }
    return crossings > 1 && lastCrossing > firstCrossing ? (crossings - 1) / 2.0 / (lastCrossing - firstCrossing) : 0;
}

} // namespace playertest
