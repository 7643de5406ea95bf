// The graph's seeks and where it stands (MediaGraph.h): the accurate flushing seeks, the player's paused
// seek and its answer on the bus, position and length.
#include "MediaGraph.h"

#include "FrameTime.h"

#include <QList>

#include <algorithm>
#include <functional>

GstEvent *MediaGraph::seekEvent(Extended rate, gint64 position) const
{
    const auto flags = GstSeekFlags(GST_SEEK_FLAG_FLUSH | GST_SEEK_FLAG_ACCURATE);
    // The media plays from the position to its end. The stop is set, to none: a demuxer keeps the stop of
    // an earlier seek when a seek leaves it as it is, and would end the media there.
    return gst_event_new_seek(double(rate), GST_FORMAT_TIME, flags, GST_SEEK_TYPE_SET, std::max<gint64>(position, 0),
                              GST_SEEK_TYPE_SET, GST_CLOCK_TIME_NONE);
}

bool MediaGraph::seekWithRate(Extended rate, gint64 position)
{
    m_redrawPending = false;
    m_atPicture = false;
    if (!m_pipeline)
        return false;
    // The graph's subtitle renderer starts its subtitle stream over where the picture's new segment
    // starts, before it draws that segment's first picture (MediaGraphSubtitles.cpp), so the picture of
    // the new position is drawn with the events of the subtitles handed over last.
    return sendSeek(seekEvent(rate, position));
}

gint64 MediaGraph::toNanoseconds(Extended seconds)
{
    return gint64(seconds * 1e9L + 0.5L);
}

namespace {

// The DVD source hangs on a seek while it shows a menu (title 0): its seeks are refused there.
bool dvdInTitle(GstElement *pipeline)
{
    const GstFormat titleFormat = gst_format_get_by_nick("title");
    gint64 title = 0;
    return titleFormat != GST_FORMAT_UNDEFINED && gst_element_query_position(pipeline, titleFormat, &title)
           && title > 0;
}

} // namespace

bool MediaGraph::SeekTime(Extended seconds)
{
    if (!m_pipeline || !(seconds >= 0) || (m_dvd && !dvdInTitle(m_pipeline)))
        return false;
    return seekWithRate(m_rate, toNanoseconds(m_dvd ? dvdSeekLimit(seconds) : seconds));
}

bool MediaGraph::SeekFrame(Int64 frame, Extended rate)
{
    if (rate <= 0)
        return false;
    return SeekTime(FramesToSeconds(frame, rate));
}

namespace {

// Takes the messages of Type off the pipeline's bus (each shown to Dropped first, when given) and puts
// every other message back for the watch, in its order.
void dropBusMessages(GstElement *pipeline, GstMessageType type, const std::function<void(GstMessage *)> &dropped = {})
{
    GstBus *bus = gst_element_get_bus(pipeline);
    if (!bus)
        return;
    QList<GstMessage *> others;
    while (GstMessage *msg = gst_bus_pop(bus)) {
        if (GST_MESSAGE_TYPE(msg) == type) {
            if (dropped)
                dropped(msg);
            gst_message_unref(msg);
        } else {
            others.append(msg);
        }
    }
    for (GstMessage *msg : others)
        gst_bus_post(bus, msg);  // takes the message
    gst_object_unref(bus);
}

} // namespace

void MediaGraph::dropPendingAsyncDone()
{
    dropBusMessages(m_pipeline, GST_MESSAGE_ASYNC_DONE);
}

bool MediaGraph::waitForAsyncDone(int timeoutMs)
{
    GstBus *bus = gst_element_get_bus(m_pipeline);
    if (!bus)
        return false;
    // Other messages met on the way (the end of the media, element messages of a DVD source,
    // warnings) are not the waiter's: they go back on the bus in their order for the watch.
    QList<GstMessage *> others;
    bool done = false;
    const gint64 deadline = g_get_monotonic_time() + gint64(timeoutMs) * 1000;
    for (;;) {
        const gint64 left = deadline - g_get_monotonic_time();
        GstMessage *msg = left > 0 ? gst_bus_timed_pop(bus, GstClockTime(left) * GST_USECOND) : nullptr;
        if (!msg) {
            m_lastError = QStringLiteral("The media did not answer in time.");
            break;
        }
        if (GST_MESSAGE_TYPE(msg) == GST_MESSAGE_ASYNC_DONE) {
            done = true;
            gst_message_unref(msg);
            break;
        }
        if (GST_MESSAGE_TYPE(msg) == GST_MESSAGE_ERROR) {
            m_lastError = messageText(msg);
            // The watch reports it from the event loop, where the graph may safely be dropped.
            others.append(msg);
            break;
        }
        others.append(msg);
    }
    for (GstMessage *msg : others)
        gst_bus_post(bus, msg);  // takes the message
    gst_object_unref(bus);
    return done;
}

bool MediaGraph::PausedSeek(Extended seconds)
{
    // A DVD is sought in the title it shows (which the source may have read past, or played to its end).
    if (!m_pipeline || !(seconds >= 0) || (m_dvd && !dvdSeekable()))
        return false;
    const GstState before = TargetState();
    if (before != GST_STATE_PAUSED && gst_element_set_state(m_pipeline, GST_STATE_PAUSED) == GST_STATE_CHANGE_FAILURE)
        return false;
    // The pause, or a seek answered in the background, may still be on its way: its answer must not be taken
    // for the seek's, and the graph's own finishing of it must not come after the seek's answer (the graph
    // would then stand unsettled again, telling no position). It is waited for, but not where a stream
    // ended while the other goes on (a sound that ended before the picture keeps a pause from ever coming
    // to rest): there the seek's flush starts the graph's way to rest anew (waitForSeekAnswer).
    if (!aStreamEnded())
        waitForStateChange(m_pipeline, GstClockTime(SeekTimeoutMs) * GST_MSECOND);
    dropPendingAsyncDone();
    const bool ok = (!m_dvd || alignDVDSource())
                    && seekWithRate(m_rate, toNanoseconds(m_dvd ? dvdSeekLimit(seconds) : seconds)) && waitForSeekAnswer();
    if (!ok && before == GST_STATE_PLAYING)
        SetState(GST_STATE_PLAYING);
    if (ok)
        landOnLastPicture(seconds);
    return ok;
}

bool MediaGraph::PausedSeekThrough(GstPad *pad, Extended seconds)
{
    if (!m_pipeline || !pad || !(seconds >= 0))
        return false;
    dropPendingAsyncDone();
    m_atPicture = false;
    return sendSeek(seekEvent(m_rate, toNanoseconds(seconds)), pad) && waitForSeekAnswer();
}

bool MediaGraph::waitForSeekAnswer()
{
    if (!waitForAsyncDone(SeekTimeoutMs))
        return false;
    // The answer taken may still be that of an earlier seek (a paused picture drawn again in the
    // background): the graph tells its state settled a moment before it puts that answer on the bus, so
    // the answer can slip past the drop before the seek. This seek is answered once the state is settled.
    const GstStateChangeReturn ret = waitForStateChange(m_pipeline, GstClockTime(SeekTimeoutMs) * GST_MSECOND);
    if (ret == GST_STATE_CHANGE_SUCCESS || ret == GST_STATE_CHANGE_NO_PREROLL)
        return true;
    m_lastError = QStringLiteral("The media did not answer in time.");
    return false;
}

bool MediaGraph::QueryPosition(Extended &seconds) const
{
    int title = 0, chapter = 0;
    if (m_dvd)
        return DVDPicture(title, chapter, seconds);
    if (m_atPicture && m_pipeline && TargetState() == GST_STATE_PAUSED) {
        seconds = m_picturePosition;
        return true;
    }
    gint64 ns = 0;
    // While a seek of the graph's own is answered in the background (a paused picture drawn again,
    // MediaGraphSubtitles.cpp; a new rate, MediaGraphRate.cpp) the graph stands where the seek put it,
    // though until the new picture is there it cannot tell so, or tells a time of the segment before.
    if (m_pipeline && m_redrawPending
        && gst_element_get_state(m_pipeline, nullptr, nullptr, 0) == GST_STATE_CHANGE_ASYNC) {
        seconds = m_redrawPosition;
        return true;
    }
    if (!m_pipeline || !gst_element_query_position(m_pipeline, GST_FORMAT_TIME, &ns) || ns < 0) {
        if (!m_pipeline || !m_redrawPending)
            return false;
        seconds = m_redrawPosition;
        return true;
    }
    m_redrawPending = false;
    seconds = Extended(ns) / 1e9L;
    return true;
}

bool MediaGraph::QueryDuration(Extended &seconds) const
{
    if (m_dvd && dvdPictureLength(seconds))
        return true;
    gint64 ns = 0;
    if (!m_pipeline || !gst_element_query_duration(m_pipeline, GST_FORMAT_TIME, &ns) || ns < 0)
        return false;
    seconds = Extended(ns) / 1e9L;
    return true;
}
