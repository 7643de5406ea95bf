// The graph's playback rate (MediaGraph.h): a flushing seek from where the picture stands, with the new
// rate, answered at once and never waited for. Rates run forwards only: a backward rate is refused before
// anything is sent to the graph, on a film as on a DVD (whose source cannot play backwards).
//
// Whether the graph takes a rate is known before the seek returns. Every demuxer the program meets takes a
// seek on the thread that sends it and flushes the graph from there before anything else: the flush of a
// seek it takes has passed the graph's sinks when the seek returns (measured on GStreamer 1.22 for avidemux,
// matroskademux, qtdemux, mpegpsdemux, tsdemux, oggdemux, asfdemux, flvdemux, the MP3 parser and the DVD
// source, playing and paused). A demuxer that refuses a seek may say nothing (tsdemux and wavparse refuse a
// backward rate so: no flush, no answer on the bus, and the film plays on as it did). So the graph's
// answer is the flush seen at its sinks, and the new position's picture follows in the background: the
// thread that answers the user never waits for it, as it never waits for an answer that will not come.
#include "MediaGraph.h"

#include "LogFile.h"

#include <cmath>

namespace {

// Whether the flush of one seek (by its sequence number) has reached a sink of the graph; shared with the
// probes, which may outlive the call on a streaming thread.
struct FlushSeen
{
    explicit FlushSeen(guint32 Seqnum) : seqnum(Seqnum) {}
    const guint32 seqnum;
    std::atomic<bool> seen{false};
};
using FlushSeenRef = std::shared_ptr<FlushSeen>;

GstPadProbeReturn noteFlush(GstPad *, GstPadProbeInfo *Info, gpointer Data)
{
    GstEvent *event = GST_PAD_PROBE_INFO_EVENT(Info);
    FlushSeen &watch = **static_cast<FlushSeenRef *>(Data);
    if (event && GST_EVENT_TYPE(event) == GST_EVENT_FLUSH_START && gst_event_get_seqnum(event) == watch.seqnum)
        watch.seen = true;
    return GST_PAD_PROBE_OK;
}

// The inputs of the graph's sinks (the elements at the ends of its branches, inside bins too).
std::vector<GstPadRef> sinkInputs(GstElement *Pipeline)
{
    std::vector<GstPadRef> inputs;
    if (!GST_IS_BIN(Pipeline))
        return inputs;
    GstIterator *it = gst_bin_iterate_recurse(GST_BIN(Pipeline));
    GValue item = G_VALUE_INIT;
    for (bool more = true; more;) {
        switch (gst_iterator_next(it, &item)) {
        case GST_ITERATOR_OK: {
            GstElement *element = GST_ELEMENT(g_value_get_object(&item));
            if (!GST_IS_BIN(element) && GST_OBJECT_FLAG_IS_SET(element, GST_ELEMENT_FLAG_SINK)) {
                GST_OBJECT_LOCK(element);
                for (GList *pad = element->sinkpads; pad; pad = pad->next)
                    inputs.push_back(GstPadRef::share(GST_PAD(pad->data)));
                GST_OBJECT_UNLOCK(element);
            }
            g_value_reset(&item);
            break;
        }
        case GST_ITERATOR_RESYNC:
            inputs.clear();
            gst_iterator_resync(it);
            break;
        default:
            more = false;
            break;
        }
    }
    g_value_unset(&item);
    gst_iterator_free(it);
    return inputs;
}

} // namespace

bool MediaGraph::sendRateSeek(Extended rate, gint64 position)
{
    if (!m_pipeline)
        return false;
    GstEvent *seek = seekEvent(rate, position);
    const auto watch = std::make_shared<FlushSeen>(gst_event_get_seqnum(seek));
    std::vector<std::pair<GstPadRef, gulong>> probes;
    for (GstPadRef &input : sinkInputs(m_pipeline)) {
        const gulong id = gst_pad_add_probe(input.get(), GST_PAD_PROBE_TYPE_EVENT_FLUSH, noteFlush,
                                            new FlushSeenRef(watch),
                                            [](gpointer Data) { delete static_cast<FlushSeenRef *>(Data); });
        if (id)
            probes.emplace_back(std::move(input), id);
    }
    // The graph's subtitle renderer starts its subtitle stream over where the picture's new segment starts
    // (MediaGraphSubtitles.cpp), as at every seek.
    const bool sent = sendSeek(seek);
    for (auto &[input, id] : probes)
        gst_pad_remove_probe(input.get(), id);
    // A graph whose sinks cannot be watched answers by the seek's own result. A seek taken moves a paused
    // film from the picture it stood at (to the same place, drawn anew).
    const bool taken = probes.empty() ? sent : sent && watch->seen.load();
    if (taken)
        m_atPicture = false;
    return taken;
}

bool MediaGraph::SetRate(Extended rate)
{
    if (!m_pipeline || !std::isfinite(double(rate)) || rate == 0)
        return false;
    if (rate < 0) {
        m_lastError = QStringLiteral("The media cannot be played backwards.");
        return false;
    }
    // The new rate starts where the picture is; while the graph cannot tell (the picture of a rate just set
    // is still on its way, which a DVD's clock does not know of), where that rate started.
    Extended seconds = 0;
    bool placed = QueryPosition(seconds);
    if (!placed && m_redrawPending) {
        seconds = m_redrawPosition;
        placed = true;
    }
    if (m_dvd) {
        // A menu plays at the normal rate only (the source starts every menu at it) and takes no seek. A
        // title goes on in the title shown, which the source may have read past; one that has played to
        // its end plays again from its start.
        if (!dvdSeekable()) {
            if (rate != 1.0L)
                return false;
            m_rate = rate;
            return true;
        }
        if (DVDEnded())
            seconds = 0;
        seconds = dvdSeekLimit(seconds);
        if (!alignDVDSource())
            return false;
    }
    const Extended from = placed ? seconds : 0;
    if (!sendRateSeek(rate, toNanoseconds(from))) {
        m_lastError = QStringLiteral("The media cannot be played at the rate %1.").arg(double(rate));
        LogWrite(QStringLiteral("GStreamer: ") + m_lastError);
        return false;
    }
    // The rate is in effect. Until its picture is there the graph stands where it starts (a seek refused
    // changed nothing: what was under way before still is).
    m_rate = rate;
    m_redrawPending = true;
    m_redrawPosition = from;
    return true;
}
