// A film's time (MediaGraph.h): the film's time counts from its start in every container.
//
// A film's stream time, as GStreamer's demuxers give it, is its container's own time: in MP4, Matroska,
// AVI and Ogg the film starts at 0. An MPEG transport or program stream carries the encoder's clock
// instead, which stands anywhere when the film starts (a copy made with ffmpeg starts its first picture
// 1.48 s in, a TV recording hours in), and each MPEG demuxer tells a time of its own:
// - tsdemux counts from its first reading of the clock, 0.7 s before the first picture in such a copy (also
//   where the clock starts at 600 s). Its first segment and every seek to a later time count in that time
//   (the segments' start and time are one), so the first picture stands at 0.78 s, while a seek to a time
//   before the clock's first time stamp starts the stream time anew at that seek's time (a seek to 0 puts
//   the first picture at 0). Its accurate seek lands on the picture asked.
// - mpegpsdemux (GStreamer 1.22) keeps the clock in its time stamps and segments' start, and counts its
//   stream time, and the seeks it takes, from the clock's first reading in the stream (the first pack's
//   clock reference), 0.54 s before the first picture in an .mpg or a DVD's .VOB made with ffmpeg:
//   with the clock at 600 s, the first segment starts at 600.01 s with the time 0.54 s, and a seek to 10 s
//   starts its segment at 609.47 s with the time 10 s. It seeks by the clock references of the packs (a
//   search through the file), not by the pictures: it starts reading at the pack whose clock reference is
//   the time asked, whose pictures are shown half a second or more later, and the decoder starts at the next
//   key picture. Its accurate seek landed 0.50-1.41 s late (paused seeks every 0.11 s through ffmpeg's
//   .mpg, its copy with the clock at 600 s, and a DVD's .VOB with a key picture every 15 and two B
//   pictures, 334 into each), and the first picture it reads may come without a time stamp, which the
//   decoder then gives the segment's start: a key picture 1.49 s early (2.17 s with the lead below) was
//   shown as the picture asked.
// The label, the picture, the subtitles drawn over it and the timing taken from the film went apart by the
// clock's start after one seek and not after another, and an MPEG-PS film whose clock starts at 600 s could
// not be sought at all (every seek asked for a time 600 s on, past its end).
//
// The film's time is made one at the demuxer's outputs, where every stream of the film leaves it: the
// demuxer's time stamps are its clock's, and its first segment starts where the film starts (its first
// picture, or its sound where that comes first, as in the same film in MP4), the same moment its time
// tells. Every segment it sends out gets the stream time of the clock less the film's start, and every seek
// that reaches it asks for the film's time plus the film's start in its own time. Everything downstream
// (the sinks' positions, the pictures' times, the subtitle renderer) then tells the film's time, from 0 at
// its start, before and after every seek; the time stamps, and with them the running time the streams are
// played by, stay as the demuxer made them.
//
// mpegpsdemux's accurate seeks are made accurate here: it is asked for a place well before the one asked
// (seekLead: the 1.41 s it landed late at most, twice and rounded up), the segment that answers the seek
// starts at the place asked, so that the decoders and sinks drop what comes before it as after an accurate
// seek of any other demuxer, and what a stream gives before its first time stamp after a segment, which
// cannot be placed in time, is not passed on. With that, each of the 334 seeks into each of the three films
// above showed the picture of the place asked. A film whose key pictures lie farther apart than the lead
// allows still lands late: the picture shown is then a later one than the place asked.
#include "MediaGraph.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <mutex>

namespace {

// How far before the place asked mpegpsdemux is sought (see above).
constexpr GstClockTime seekLead = 3 * GST_SECOND;

// The demuxers whose time is an MPEG system stream's clock, and how far before the place asked each is
// sought for an accurate seek; false for other elements.
bool countsOnTheStreamsClock(GstElement *Element, GstClockTime &Lead)
{
    GstElementFactory *factory = gst_element_get_factory(Element);
    const char *name = factory ? gst_plugin_feature_get_name(GST_PLUGIN_FEATURE(factory)) : nullptr;
    if (!name)
        return false;
    Lead = std::strcmp(name, "mpegpsdemux") == 0 ? seekLead : 0;
    return std::strcmp(name, "tsdemux") == 0 || std::strcmp(name, "mpegpsdemux") == 0;
}

// Where the film starts on one demuxer's clock and in its own time, as its first segment tells, and the
// accurate seek last sent on ahead of the place asked; shared by the probes on its outputs (streaming
// threads, and the thread that seeks).
struct FilmStart
{
    explicit FilmStart(GstClockTime lead) : Lead(lead) {}
    std::mutex Lock;
    GstClockTime At = GST_CLOCK_TIME_NONE;   // on the clock
    GstClockTime Own = GST_CLOCK_TIME_NONE;  // in the demuxer's own time, the one its seeks are in
    const GstClockTime Lead;                 // how far before the place asked an accurate seek is sent
    guint32 Seek = GST_SEQNUM_INVALID;       // the seek sent on ahead, and the place it asked for on the clock
    GstClockTime Asked = GST_CLOCK_TIME_NONE;
};

using FilmStartRef = std::shared_ptr<FilmStart>;

// One output of the demuxer: what it shares with the others, and whether the stream has given a time stamp
// since its last segment (its streaming thread only).
struct Output
{
    FilmStartRef Start;
    bool Timed = true;
};

// Takes the film's start from the demuxer's first segment (First; null to read it only), under the lock.
bool knowStart(FilmStart &Start, const GstSegment *First)
{
    if (!GST_CLOCK_TIME_IS_VALID(Start.At) && First) {
        Start.At = First->start;
        Start.Own = First->time;
    }
    return GST_CLOCK_TIME_IS_VALID(Start.At) && GST_CLOCK_TIME_IS_VALID(Start.Own);
}

// A segment of the demuxer in the film's time: the stream time of a time stamp is the clock's time less
// the film's start (a segment that starts before the film, which a demuxer never sends, starts at 0). The
// segment that answers a seek sent on ahead starts at the place asked.
GstEvent *segmentInFilmTime(GstEvent *Event, FilmStart &Start)
{
    const GstSegment *segment = nullptr;
    gst_event_parse_segment(Event, &segment);
    if (!segment || segment->format != GST_FORMAT_TIME)
        return nullptr;
    GstSegment film;
    gst_segment_copy_into(segment, &film);
    GstClockTime start = 0;
    {
        std::lock_guard<std::mutex> hold(Start.Lock);
        knowStart(Start, segment);
        start = Start.At;
        if (gst_event_get_seqnum(Event) == Start.Seek && film.rate > 0 && GST_CLOCK_TIME_IS_VALID(Start.Asked)
            && film.start < Start.Asked) {
            film.start = Start.Asked;
            film.position = std::max<guint64>(film.position, film.start);
        }
    }
    film.time = film.start > start ? film.start - start : 0;
    GstEvent *replaced = gst_event_new_segment(&film);
    gst_event_set_seqnum(replaced, gst_event_get_seqnum(Event));
    return replaced;
}

// A seek in the film's time as one in the demuxer's own time; an accurate one sent on ahead of the place
// asked where the demuxer lands late.
GstEvent *seekInItsTime(GstEvent *Event, FilmStart &Start)
{
    gdouble rate = 1;
    GstFormat format = GST_FORMAT_UNDEFINED;
    GstSeekFlags flags = GST_SEEK_FLAG_NONE;
    GstSeekType startType = GST_SEEK_TYPE_NONE, stopType = GST_SEEK_TYPE_NONE;
    gint64 from = 0, to = 0;
    gst_event_parse_seek(Event, &rate, &format, &flags, &startType, &from, &stopType, &to);
    std::lock_guard<std::mutex> hold(Start.Lock);
    if (format != GST_FORMAT_TIME || !knowStart(Start, nullptr))
        return nullptr;
    const gint64 own = gint64(Start.Own);
    if (startType == GST_SEEK_TYPE_SET && from >= 0) {
        const bool ahead = Start.Lead > 0 && rate > 0 && (flags & GST_SEEK_FLAG_ACCURATE);
        if (ahead) {
            Start.Seek = gst_event_get_seqnum(Event);
            Start.Asked = Start.At + GstClockTime(from);
        }
        from = std::max<gint64>(from + own - (ahead ? gint64(Start.Lead) : 0), 0);
    }
    if (stopType == GST_SEEK_TYPE_SET && to >= 0)
        to += own;
    GstEvent *replaced = gst_event_new_seek(rate, format, flags, startType, from, stopType, to);
    gst_event_set_seqnum(replaced, gst_event_get_seqnum(Event));
    return replaced;
}

GstPadProbeReturn demuxerOutput(GstPad *, GstPadProbeInfo *Info, gpointer Data)
{
    Output &output = *static_cast<Output *>(Data);
    FilmStart &start = *output.Start;
    if (GstBuffer *buffer = (GST_PAD_PROBE_INFO_TYPE(Info) & GST_PAD_PROBE_TYPE_BUFFER) ? GST_PAD_PROBE_INFO_BUFFER(Info) : nullptr) {
        // Where the demuxer is sought ahead, what a stream gives before its first time stamp after a segment
        // cannot be placed in time: the decoder would give it the segment's start.
        if (output.Timed || start.Lead == 0)
            return GST_PAD_PROBE_OK;
        if (!GST_BUFFER_PTS_IS_VALID(buffer) && !GST_BUFFER_DTS_IS_VALID(buffer))
            return GST_PAD_PROBE_DROP;
        output.Timed = true;
        buffer = gst_buffer_make_writable(buffer);
        GST_BUFFER_FLAG_SET(buffer, GST_BUFFER_FLAG_DISCONT);
        GST_PAD_PROBE_INFO_DATA(Info) = buffer;
        return GST_PAD_PROBE_OK;
    }
    GstEvent *event = GST_PAD_PROBE_INFO_EVENT(Info);
    GstEvent *replaced = nullptr;
    if (event && GST_EVENT_TYPE(event) == GST_EVENT_SEGMENT) {
        output.Timed = false;
        replaced = segmentInFilmTime(event, start);
    } else if (event && GST_EVENT_TYPE(event) == GST_EVENT_SEEK) {
        replaced = seekInItsTime(event, start);
    }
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
    gst_pad_add_probe(Pad,
                      GstPadProbeType(GST_PAD_PROBE_TYPE_EVENT_DOWNSTREAM | GST_PAD_PROBE_TYPE_EVENT_UPSTREAM | GST_PAD_PROBE_TYPE_BUFFER),
                      demuxerOutput, new Output{*static_cast<FilmStartRef *>(Data)},
                      [](gpointer Ref) { delete static_cast<Output *>(Ref); });
}

void elementAdded(GstBin *, GstBin *, GstElement *Element, gpointer)
{
    GstClockTime lead = 0;
    if (!countsOnTheStreamsClock(Element, lead))
        return;
    // Its outputs come as it finds the streams; each one's events pass the probe from its first segment on.
    g_signal_connect_data(Element, "pad-added", G_CALLBACK(demuxerPadAdded), new FilmStartRef(std::make_shared<FilmStart>(lead)),
                          [](gpointer Ref, GClosure *) { delete static_cast<FilmStartRef *>(Ref); }, GConnectFlags(0));
}

} // namespace

void MediaGraph::countFilmTimeFromItsStart(GstElement *pipeline)
{
    if (GST_IS_BIN(pipeline))
        g_signal_connect(pipeline, "deep-element-added", G_CALLBACK(elementAdded), nullptr);
}
