#pragma once
// Counts the seeks that reach a playbin's graph. Every seek sent to the graph goes up from its sinks (the
// picture's or the sound's), where each is counted once, by its sequence number.
#include <gst/gst.h>

#include <mutex>
#include <set>
#include <utility>
#include <vector>

#include "MediaGraph.h"

class SeekCounter
{
public:
    explicit SeekCounter(GstElement *Pipeline)
    {
        for (const char *property : {"video-sink", "audio-sink"}) {
            GstElement *sink = nullptr;
            if (Pipeline)
                g_object_get(Pipeline, property, &sink, nullptr);
            if (!sink)
                continue;
            const GstElementRef inner = InnermostSink(sink);
            gst_object_unref(sink);
            GstPad *pad = inner ? gst_element_get_static_pad(inner.get(), "sink") : nullptr;
            if (pad)
                m_probes.emplace_back(pad, gst_pad_add_probe(pad, GST_PAD_PROBE_TYPE_EVENT_UPSTREAM, &SeekCounter::seen, this, nullptr));
        }
    }
    ~SeekCounter()
    {
        for (auto &[pad, probe] : m_probes) {
            gst_pad_remove_probe(pad, probe);
            gst_object_unref(pad);
        }
    }
    SeekCounter(const SeekCounter &) = delete;
    SeekCounter &operator=(const SeekCounter &) = delete;

    // Whether a sink of the graph is watched.
    bool Watching() const { return !m_probes.empty(); }

    int Count() const
    {
        std::lock_guard<std::mutex> lock(m_lock);
        return int(m_seqnums.size());
    }

private:
    static GstPadProbeReturn seen(GstPad *, GstPadProbeInfo *Info, gpointer Data)
    {
        auto *self = static_cast<SeekCounter *>(Data);
        GstEvent *event = GST_PAD_PROBE_INFO_EVENT(Info);
        if (event && GST_EVENT_TYPE(event) == GST_EVENT_SEEK) {
            std::lock_guard<std::mutex> lock(self->m_lock);
            self->m_seqnums.insert(gst_event_get_seqnum(event));
        }
        return GST_PAD_PROBE_OK;
    }

    mutable std::mutex m_lock;
    std::set<guint32> m_seqnums;
    std::vector<std::pair<GstPad *, gulong>> m_probes;
};
