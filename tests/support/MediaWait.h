#pragma once
// Waits of the media tests. Each waits for the event that says the work is done — the graph has reached
// a state, a seek has prerolled at its new place, a sample has come — and has a deadline that only a hang
// reaches; the test then fails saying what did not happen. Nothing waits for a span of time.
#include "HangDeadline.h"
#include "MediaGraph.h"

#include <gst/app/gstappsink.h>
#include <gtest/gtest.h>

// The suite's hang deadline (HangDeadline.h).
inline constexpr int MediaDeadlineMs = HangDeadlineMs;
inline constexpr GstClockTime MediaDeadline = GstClockTime(MediaDeadlineMs) * GST_MSECOND;

// Sets the graph's state and waits until the graph is in it (PAUSED: prerolled).
inline ::testing::AssertionResult ReachState(MediaGraph &graph, GstState state)
{
    if (!graph.SetState(state))
        return ::testing::AssertionFailure() << "the graph refused the state " << gst_element_state_get_name(state);
    if (!graph.WaitForState(MediaDeadlineMs))
        return ::testing::AssertionFailure() << "the graph did not reach the state " << gst_element_state_get_name(state)
                                             << " within " << MediaDeadlineMs / 1000 << " s";
    return ::testing::AssertionSuccess();
}

// An accurate flushing seek, waited for until the graph has prerolled at the new place (a flushing seek
// takes the prerolled state away at once, so the wait cannot end before the seek has).
inline ::testing::AssertionResult SeekAndWait(MediaGraph &graph, GstClockTime position)
{
    if (!gst_element_seek_simple(graph.Pipeline(), GST_FORMAT_TIME,
                                 GstSeekFlags(GST_SEEK_FLAG_FLUSH | GST_SEEK_FLAG_ACCURATE), gint64(position)))
        return ::testing::AssertionFailure() << "the seek to " << position / GST_MSECOND << " ms was refused";
    if (!graph.WaitForState(MediaDeadlineMs))
        return ::testing::AssertionFailure() << "the seek to " << position / GST_MSECOND << " ms did not end within "
                                             << MediaDeadlineMs / 1000 << " s";
    return ::testing::AssertionSuccess();
}

// The sample an app sink prerolled on (transfer full), or null once the deadline has passed.
inline GstSample *PrerollSample(GstElement *appsink)
{
    return gst_app_sink_try_pull_preroll(GST_APP_SINK(appsink), MediaDeadline);
}

// The next sample of a playing app sink (transfer full), or null at the end of the stream or once the
// deadline has passed.
inline GstSample *NextSample(GstElement *appsink)
{
    return gst_app_sink_try_pull_sample(GST_APP_SINK(appsink), MediaDeadline);
}
