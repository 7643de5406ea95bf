// A film's time (MediaGraph.h): the film's time counts from its start in every container.
//
// A film's stream time, as GStreamer's demuxers give it, is its container's own time: in MP4, Matroska,
// AVI and Ogg the film starts at 0. An MPEG transport or program stream carries the encoder's clock
// instead, which stands anywhere when the film starts (a copy made with ffmpeg starts its first picture
// 1.48 s in, a TV recording hours in), and the MPEG demuxers give that clock (tsdemux: from its first
// reading of it, 0.7 s before that picture in such a copy). Nor do they keep to one time: tsdemux's first
// segment and every seek to a later time count on the clock, so the first picture stands at 0.78 s, while
// a seek to a time before the clock's first time stamp starts the stream time anew at that seek's time (a
// seek to 0 puts the first picture at 0). The label, the picture, the subtitles drawn over it and the timing
// taken from the film went apart by the clock's start after one seek and not after another.
//
// The film's time is made one at the demuxer's outputs, where every stream of the film leaves it: the
// demuxer's time stamps are its clock's, and its first segment starts where the film starts (its first
// picture, or its sound where that comes first, as in the same film in MP4). Every segment it sends out
// gets the stream time of the clock less the film's start, and every seek that reaches it asks for the
// film's time plus the film's start (always a time after the clock's first time stamp). Everything
// downstream (the sinks' positions, the pictures' times, the subtitle renderer) then tells the film's
// time, from 0 at its start, before and after every seek; the time stamps, and with them the running time
// the streams are played by, stay as the demuxer made them.
#include "MediaGraph.h"

#include <cstring>
#include <memory>
#include <mutex>

namespace {

// The demuxers whose time is an MPEG system stream's clock.
bool countsOnTheStreamsClock(GstElement *Element)
{
    GstElementFactory *factory = gst_element_get_factory(Element);
    const char *name = factory ? gst_plugin_feature_get_name(GST_PLUGIN_FEATURE(factory)) : nullptr;
    return name && (std::strcmp(name, "tsdemux") == 0 || std::strcmp(name, "mpegpsdemux") == 0);
}

// Where the film starts on one demuxer's clock, as its first segment tells; shared by the probes on its
// outputs (streaming threads, and the thread that seeks).
struct FilmStart
{
    std::mutex Lock;
    GstClockTime At = GST_CLOCK_TIME_NONE;
};

using FilmStartRef = std::shared_ptr<FilmStart>;

GstClockTime filmStartAt(FilmStart &Start, const GstSegment *First)
{
    std::lock_guard<std::mutex> hold(Start.Lock);
    if (!GST_CLOCK_TIME_IS_VALID(Start.At) && First)
        Start.At = First->start;
    return Start.At;
}

// A segment of the demuxer in the film's time: the stream time of a time stamp is the clock's time less
// the film's start (a segment that starts before the film, which a demuxer never sends, starts at 0).
GstEvent *segmentInFilmTime(GstEvent *Event, FilmStart &Start)
{
    const GstSegment *segment = nullptr;
    gst_event_parse_segment(Event, &segment);
    if (!segment || segment->format != GST_FORMAT_TIME)
        return nullptr;
    const GstClockTime start = filmStartAt(Start, segment);
    GstSegment film;
    gst_segment_copy_into(segment, &film);
    film.time = segment->start > start ? segment->start - start : 0;
    GstEvent *replaced = gst_event_new_segment(&film);
    gst_event_set_seqnum(replaced, gst_event_get_seqnum(Event));
    return replaced;
}

// A seek in the film's time as one on the demuxer's clock.
GstEvent *seekOnTheClock(GstEvent *Event, FilmStart &Start)
{
    gdouble rate = 1;
    GstFormat format = GST_FORMAT_UNDEFINED;
    GstSeekFlags flags = GST_SEEK_FLAG_NONE;
    GstSeekType startType = GST_SEEK_TYPE_NONE, stopType = GST_SEEK_TYPE_NONE;
    gint64 from = 0, to = 0;
    gst_event_parse_seek(Event, &rate, &format, &flags, &startType, &from, &stopType, &to);
    const GstClockTime start = filmStartAt(Start, nullptr);
    if (format != GST_FORMAT_TIME || !GST_CLOCK_TIME_IS_VALID(start))
        return nullptr;
    if (startType == GST_SEEK_TYPE_SET && from >= 0)
        from += gint64(start);
    if (stopType == GST_SEEK_TYPE_SET && to >= 0)
        to += gint64(start);
    GstEvent *replaced = gst_event_new_seek(rate, format, flags, startType, from, stopType, to);
    gst_event_set_seqnum(replaced, gst_event_get_seqnum(Event));
    return replaced;
}

GstPadProbeReturn demuxerOutput(GstPad *, GstPadProbeInfo *Info, gpointer Data)
{
    GstEvent *event = GST_PAD_PROBE_INFO_EVENT(Info);
    FilmStart &start = **static_cast<FilmStartRef *>(Data);
    GstEvent *replaced = !event                                   ? nullptr
                         : GST_EVENT_TYPE(event) == GST_EVENT_SEGMENT ? segmentInFilmTime(event, start)
                         : GST_EVENT_TYPE(event) == GST_EVENT_SEEK    ? seekOnTheClock(event, start)
                                                                      : nullptr;
    if (replaced) {
        gst_event_unref(event);
        GST_PAD_PROBE_INFO_DATA(Info) = replaced;
    }
    return GST_PAD_PROBE_OK;
}

void demuxerPadAdded(GstElement *, GstPad *Pad, gpointer Data)
{
    if (GST_PAD_DIRECTION(Pad) != GST_PAD_SRC)
        return;
    gst_pad_add_probe(Pad, GstPadProbeType(GST_PAD_PROBE_TYPE_EVENT_DOWNSTREAM | GST_PAD_PROBE_TYPE_EVENT_UPSTREAM), demuxerOutput,
                      new FilmStartRef(*static_cast<FilmStartRef *>(Data)),
                      [](gpointer Ref) { delete static_cast<FilmStartRef *>(Ref); });
}

void elementAdded(GstBin *, GstBin *, GstElement *Element, gpointer)
{
    if (!countsOnTheStreamsClock(Element))
        return;
    // Its outputs come as it finds the streams; each one's events pass the probe from its first segment on.
    g_signal_connect_data(Element, "pad-added", G_CALLBACK(demuxerPadAdded), new FilmStartRef(std::make_shared<FilmStart>()),
                          [](gpointer Ref, GClosure *) { delete static_cast<FilmStartRef *>(Ref); }, GConnectFlags(0));
}

} // namespace

void MediaGraph::countFilmTimeFromItsStart(GstElement *pipeline)
{
    if (GST_IS_BIN(pipeline))
        g_signal_connect(pipeline, "deep-element-added", G_CALLBACK(elementAdded), nullptr);
}
