// A film's picture and the player's pause (MediaGraph.h): a paused film stands where its picture is, and the
// pause is an answer, never a wait.
//
// The graph's position is its sinks' clock; the picture is the one buffer the picture's sink holds. Playing
// they agree only as far as the decoder keeps up: at 16 or 32 times the normal rate it drops the pictures it
// cannot make in time, and the picture the sink holds after a pause may lie seconds from the time the clock
// had come to. So the graph watches what its sinks take, on their inputs: the picture's segment and its last
// picture, and how many buffers each sink took. After a pause the film stands at its picture's time: within
// a frame (the picture the clock was coming to) the position is taken from the picture; farther off the
// graph is sought, paused, to that picture, and the seek is answered in the background: until it is, the
// position is the picture's, and whatever comes meanwhile (a seek, a frame step, play) starts from there.
//
// The pause waits for the picture's sink no longer than a moment (pauseAnswerMs). The sink that has a picture
// waiting for its time prerolls on it at once; one that waits for its decoder (a large picture at a high
// rate) or a sound's sink that waits for a gap that the paused picture no longer lets through (a film whose
// sound ends before its picture: GStreamer's stream synchronizer hands the ended stream's sink gaps, one for
// each picture that passes) would keep the window waiting. Then the film stands at the picture the sink
// holds, and the seek to it brings every sink to rest (the ended stream gets its end at once).
//
// A picture's stream that ends while the sound plays on sends its sink gaps, not its end. A pause there
// stands at the last picture; a still picture (a stream of one picture, a song with its cover) stands for the
// whole film, and the film stands where the clock is. A seek past the last picture (to the length, where the
// sound may go on) ends the picture's stream with no picture: the film goes back to its last picture. That
// one is known from the decoder's input, which takes every picture of the stream, also those the decoder
// drops at a high rate or before a seek's target: the latest picture that came to it before its stream
// ended is the film's own last picture.
//
// And a pause asked for at once after the graph was set to play: GStreamer's sink (GstBaseSink 1.22) that is
// set to PAUSED before its streaming thread has woken from the preroll it held (the thread still waits for
// the lock the state change holds) takes itself for prerolled, needs no preroll and from then on renders
// every buffer at once without the clock: the film plays on to its end while the graph says it is paused. A
// sink's thread that took a buffer since the graph was set to play has left that preroll; a pause while some
// sink has not holds by a flushing seek, after which every sink prerolls again. A seek made while the film
// plays (a new speed) has the sinks preroll anew, and once they have, the graph goes on to play by itself:
// the sinks' takings are noted each time the graph comes to rest too.
#include "MediaGraph.h"

#include <gst/video/video.h>

#include <atomic>
#include <cmath>
#include <mutex>

namespace {

// What one sink of a film's graph took, seen on its input.
struct SinkSeen
{
    bool streams = false;  // its stream came (caps): it is linked and takes buffers
    bool ended = false;    // the end of its stream came since the last flush
    quint64 buffers = 0;   // the buffers it took since the graph was built
    quint64 buffersAtPlay = 0;  // as many as when the graph was last set to play
    GstSegment segment{};
    bool segmentKnown = false;  // a segment in time came
    GstClockTime frame = GST_CLOCK_TIME_NONE;  // one picture's duration, from the frame rate of its caps
    GstClockTime last = GST_CLOCK_TIME_NONE;   // the stream time of the last buffer of its segment since the last flush
    bool inGap = false;  // a gap came after its last buffer (its stream has ended while the others play on)
    GstClockTime final = GST_CLOCK_TIME_NONE;  // the latest buffer it took before its stream ended (kept across flushes)
    // A buffer's time less its stream time, from the last buffer of a segment (the same for every segment but
    // one a demuxer cut short at its stream's end, which holds no buffer).
    gint64 timeOffset = 0;
    bool offsetKnown = false;
    // The earliest and the latest buffer time it ever took: one picture only, a still picture.
    GstClockTime earliest = GST_CLOCK_TIME_NONE;
    GstClockTime latest = GST_CLOCK_TIME_NONE;
};

// What the picture's decoder took on its input since the last flush, and the film's last picture learnt
// from it (buffer times, as the sink's are before its segment).
struct DecoderSeen
{
    GstClockTime latest = GST_CLOCK_TIME_NONE;  // the latest picture since the last flush
    GstClockTime last = GST_CLOCK_TIME_NONE;    // the latest picture before its stream ended (kept across flushes)
    // The earliest and the latest picture it ever took: one picture only, a still picture. (A decoder may hold
    // a lone picture until its stream ends, so that the sink never takes it.)
    GstClockTime earliest = GST_CLOCK_TIME_NONE;
    GstClockTime latestEver = GST_CLOCK_TIME_NONE;
};

enum SinkIndex { PictureSink = 0, SoundSink = 1 };

// A picture lasts this long when its caps do not tell (a variable frame rate).
constexpr GstClockTime fallbackFrame = GST_SECOND / 25;

// How long a pause waits for the picture's sink to come to rest, and how often it looks meanwhile whether the
// picture's stream has ended: a moment, well within the quarter of a second the window has to answer in.
constexpr int pauseAnswerMs = 100;
constexpr int pauseLook = 10;

} // namespace

// The sinks of a film's graph and its picture's decoder, shared by their probes (streaming threads) and the
// graph (the UI thread).
struct FilmSinkWatch
{
    std::mutex lock;
    SinkSeen sinks[2];
    DecoderSeen decoder;
};

namespace {

using WatchRef = std::shared_ptr<FilmSinkWatch>;

struct SinkProbe
{
    WatchRef watch;
    SinkIndex index;
};

void noteBuffer(SinkSeen &Sink, GstBuffer *Buffer)
{
    ++Sink.buffers;
    Sink.inGap = false;
    if (!Buffer || !Sink.segmentKnown || !GST_BUFFER_PTS_IS_VALID(Buffer))
        return;
    const GstClockTime start = GST_BUFFER_PTS(Buffer);
    const GstClockTime stop = GST_BUFFER_DURATION_IS_VALID(Buffer) ? start + GST_BUFFER_DURATION(Buffer) : GST_CLOCK_TIME_NONE;
    guint64 clipStart = 0, clipStop = 0;
    // A buffer outside the segment is dropped by the sink: it is never shown.
    if (!gst_segment_clip(&Sink.segment, GST_FORMAT_TIME, start, stop, &clipStart, &clipStop))
        return;
    Sink.last = gst_segment_to_stream_time(&Sink.segment, GST_FORMAT_TIME, clipStart);
    if (GST_CLOCK_TIME_IS_VALID(Sink.last)) {
        Sink.timeOffset = gint64(clipStart) - gint64(Sink.last);
        Sink.offsetKnown = true;
    }
    if (!GST_CLOCK_TIME_IS_VALID(Sink.earliest) || start < Sink.earliest)
        Sink.earliest = start;
    if (!GST_CLOCK_TIME_IS_VALID(Sink.latest) || start > Sink.latest)
        Sink.latest = start;
}

// The stream went no further than its last buffer (its end, or a gap after it): the latest such buffer.
void noteFinal(SinkSeen &Sink)
{
    if (GST_CLOCK_TIME_IS_VALID(Sink.last) && (!GST_CLOCK_TIME_IS_VALID(Sink.final) || Sink.last > Sink.final))
        Sink.final = Sink.last;
}

GstPadProbeReturn sinkInput(GstPad *, GstPadProbeInfo *Info, gpointer Data)
{
    const SinkProbe &probe = *static_cast<SinkProbe *>(Data);
    std::lock_guard<std::mutex> hold(probe.watch->lock);
    SinkSeen &sink = probe.watch->sinks[probe.index];
    if (GST_PAD_PROBE_INFO_TYPE(Info) & GST_PAD_PROBE_TYPE_BUFFER) {
        noteBuffer(sink, GST_PAD_PROBE_INFO_BUFFER(Info));
    } else if (GST_PAD_PROBE_INFO_TYPE(Info) & GST_PAD_PROBE_TYPE_BUFFER_LIST) {
        GstBufferList *list = GST_PAD_PROBE_INFO_BUFFER_LIST(Info);
        const guint length = list ? gst_buffer_list_length(list) : 0;
        noteBuffer(sink, length > 0 ? gst_buffer_list_get(list, length - 1) : nullptr);
    } else if (GstEvent *event = GST_PAD_PROBE_INFO_EVENT(Info)) {
        switch (GST_EVENT_TYPE(event)) {
        case GST_EVENT_FLUSH_STOP:
            sink.ended = false;
            sink.inGap = false;
            sink.last = GST_CLOCK_TIME_NONE;
            break;
        case GST_EVENT_SEGMENT: {
            const GstSegment *segment = nullptr;
            gst_event_parse_segment(event, &segment);
            sink.segmentKnown = segment && segment->format == GST_FORMAT_TIME;
            if (sink.segmentKnown)
                gst_segment_copy_into(segment, &sink.segment);
            break;
        }
        case GST_EVENT_CAPS: {
            sink.streams = true;
            GstCaps *caps = nullptr;
            gst_event_parse_caps(event, &caps);
            const GstStructure *s = caps && gst_caps_get_size(caps) > 0 ? gst_caps_get_structure(caps, 0) : nullptr;
            gint n = 0, d = 0;
            sink.frame = s && gst_structure_get_fraction(s, "framerate", &n, &d) && n > 0 && d > 0
                             ? gst_util_uint64_scale_int(GST_SECOND, d, n)
                             : GST_CLOCK_TIME_NONE;
            break;
        }
        case GST_EVENT_GAP:
            sink.inGap = true;
            noteFinal(sink);
            break;
        case GST_EVENT_EOS:
            sink.ended = true;
            noteFinal(sink);
            break;
        default:
            break;
        }
    }
    return GST_PAD_PROBE_OK;
}

void watchInput(GstElement *Sink, const WatchRef &Watch, SinkIndex Index)
{
    GstPad *input = Sink ? gst_element_get_static_pad(Sink, "sink") : nullptr;
    if (!input)
        return;
    const auto mask = GstPadProbeType(GST_PAD_PROBE_TYPE_BUFFER | GST_PAD_PROBE_TYPE_BUFFER_LIST | GST_PAD_PROBE_TYPE_EVENT_DOWNSTREAM
                                      | GST_PAD_PROBE_TYPE_EVENT_FLUSH);
    gst_pad_add_probe(input, mask, sinkInput, new SinkProbe{Watch, Index},
                      [](gpointer Data) { delete static_cast<SinkProbe *>(Data); });
    gst_object_unref(input);
}

// ---- The picture's decoder --------------------------------------------------------------------------------------

void notePicture(DecoderSeen &Decoder, GstBuffer *Buffer)
{
    if (!Buffer || !GST_BUFFER_PTS_IS_VALID(Buffer))
        return;
    const GstClockTime time = GST_BUFFER_PTS(Buffer);
    if (!GST_CLOCK_TIME_IS_VALID(Decoder.latest) || time > Decoder.latest)
        Decoder.latest = time;
    if (!GST_CLOCK_TIME_IS_VALID(Decoder.earliest) || time < Decoder.earliest)
        Decoder.earliest = time;
    if (!GST_CLOCK_TIME_IS_VALID(Decoder.latestEver) || time > Decoder.latestEver)
        Decoder.latestEver = time;
}

// Subpictures (a film's subtitles made of pictures) have decoders of pictures too: a film's pictures come
// as video or images.
bool takesFilmPictures(GstPad *Input)
{
    GstCaps *caps = gst_pad_get_current_caps(Input);
    if (!caps)
        return true;
    const GstStructure *s = gst_caps_get_size(caps) > 0 ? gst_caps_get_structure(caps, 0) : nullptr;
    const bool picture = s && (g_str_has_prefix(gst_structure_get_name(s), "video/") || g_str_has_prefix(gst_structure_get_name(s), "image/"));
    gst_caps_unref(caps);
    return picture;
}

// What comes to the input of a decoder of pictures: the pictures of its stream, in buffer time, and its end.
void noteDecoderInput(FilmSinkWatch &Watch, GstPadProbeInfo *Info)
{
    std::lock_guard<std::mutex> hold(Watch.lock);
    DecoderSeen &decoder = Watch.decoder;
    if (GST_PAD_PROBE_INFO_TYPE(Info) & GST_PAD_PROBE_TYPE_BUFFER) {
        notePicture(decoder, GST_PAD_PROBE_INFO_BUFFER(Info));
    } else if (GST_PAD_PROBE_INFO_TYPE(Info) & GST_PAD_PROBE_TYPE_BUFFER_LIST) {
        GstBufferList *list = GST_PAD_PROBE_INFO_BUFFER_LIST(Info);
        for (guint i = 0, n = list ? gst_buffer_list_length(list) : 0; i < n; ++i)
            notePicture(decoder, gst_buffer_list_get(list, i));
    } else if (GstEvent *event = GST_PAD_PROBE_INFO_EVENT(Info)) {
        if (GST_EVENT_TYPE(event) == GST_EVENT_FLUSH_STOP) {
            decoder.latest = GST_CLOCK_TIME_NONE;
        } else if (GST_EVENT_TYPE(event) == GST_EVENT_EOS && GST_CLOCK_TIME_IS_VALID(decoder.latest)) {
            // Every picture from the last key picture before the segment on came in: the latest is the last.
            decoder.last = decoder.latest;
        }
    }
}

// A decoder that holds pictures back to order them (H.264 with B pictures) gives out a lone picture only when
// more come or its stream ends. A Matroska song with its cover (one picture, then sound alone) ends its
// picture's stream only with the film: the demuxer sends gaps instead, which the decoder passes on ahead of
// the picture it holds, and the sink stood on black. When a gap comes to a decoder that took pictures since
// its last flush and gave none out, it is asked to give out what it holds first, as at a still frame of a
// disc. The ask carries a mark, and goes no further than the decoder's output.
struct DecoderHold
{
    // The latest picture taken since the last flush or drain (buffer time; none: none taken), and its end.
    std::atomic<GstClockTime> latest{GST_CLOCK_TIME_NONE};
    std::atomic<GstClockTime> latestEnd{GST_CLOCK_TIME_NONE};
    std::atomic<bool> gaveOut{false};  // a picture was given out since then
    std::atomic<GstClockTime> segmentStart{0};  // where the decoder's segment starts (buffer time)
};

constexpr const char *drainMark = "cuewright-drain";

GstEvent *drainEvent()
{
    GstEvent *event = gst_video_event_new_still_frame(TRUE);
    gst_structure_set(gst_event_writable_structure(event), drainMark, G_TYPE_BOOLEAN, TRUE, nullptr);
    return event;
}

bool isDrainEvent(GstEvent *Event)
{
    const GstStructure *s = GST_EVENT_TYPE(Event) == GST_EVENT_CUSTOM_DOWNSTREAM ? gst_event_get_structure(Event) : nullptr;
    return s && gst_structure_has_field(s, drainMark);
}

struct DecoderProbe
{
    WatchRef watch;
    std::shared_ptr<DecoderHold> hold;
};

GstPadProbeReturn decoderInput(GstPad *Pad, GstPadProbeInfo *Info, gpointer Data)
{
    DecoderProbe &probe = *static_cast<DecoderProbe *>(Data);
    if (!takesFilmPictures(Pad))
        return GST_PAD_PROBE_OK;
    noteDecoderInput(*probe.watch, Info);
    DecoderHold &hold = *probe.hold;
    const auto forget = [&hold] {
        hold.latest = GST_CLOCK_TIME_NONE;
        hold.latestEnd = GST_CLOCK_TIME_NONE;
        hold.gaveOut = false;
    };
    if (GST_PAD_PROBE_INFO_TYPE(Info) & GST_PAD_PROBE_TYPE_BUFFER) {
        GstBuffer *buffer = GST_PAD_PROBE_INFO_BUFFER(Info);
        if (buffer && GST_BUFFER_PTS_IS_VALID(buffer)
            && (!GST_CLOCK_TIME_IS_VALID(hold.latest.load()) || GST_BUFFER_PTS(buffer) > hold.latest)) {
            hold.latest = GST_BUFFER_PTS(buffer);
            hold.latestEnd = GST_BUFFER_PTS(buffer) + (GST_BUFFER_DURATION_IS_VALID(buffer) ? GST_BUFFER_DURATION(buffer) : 0);
        }
    } else if (GstEvent *event = GST_PAD_PROBE_INFO_EVENT(Info)) {
        if (GST_EVENT_TYPE(event) == GST_EVENT_FLUSH_STOP) {
            forget();
        } else if (GST_EVENT_TYPE(event) == GST_EVENT_SEGMENT) {
            const GstSegment *segment = nullptr;
            gst_event_parse_segment(event, &segment);
            hold.segmentStart = segment && segment->format == GST_FORMAT_TIME ? segment->start : 0;
        } else if (GST_EVENT_TYPE(event) == GST_EVENT_GAP && !hold.gaveOut) {
            // Only a gap after every picture taken (one between them would let a picture out of its turn), and
            // only for pictures that reach into the segment: one before it (a seek past a film's last picture)
            // is never shown, and its stream goes on to its end as it would.
            GstClockTime start = GST_CLOCK_TIME_NONE;
            gst_event_parse_gap(event, &start, nullptr);
            const GstClockTime latest = hold.latest, latestEnd = hold.latestEnd;
            if (GST_CLOCK_TIME_IS_VALID(start) && GST_CLOCK_TIME_IS_VALID(latest) && start > latest
                && (latestEnd > hold.segmentStart || latest >= hold.segmentStart)) {
                // The drain's pictures pass the decoder's output before the gap does; the stream's lock is
                // the one this thread already holds.
                gst_pad_send_event(Pad, drainEvent());
                forget();
            }
        }
    }
    return GST_PAD_PROBE_OK;
}

GstPadProbeReturn decoderOutput(GstPad *, GstPadProbeInfo *Info, gpointer Data)
{
    DecoderHold &hold = *static_cast<DecoderProbe *>(Data)->hold;
    if (GST_PAD_PROBE_INFO_TYPE(Info) & (GST_PAD_PROBE_TYPE_BUFFER | GST_PAD_PROBE_TYPE_BUFFER_LIST)) {
        hold.gaveOut = true;
    } else if (GstEvent *event = GST_PAD_PROBE_INFO_EVENT(Info); event && isDrainEvent(event)) {
        return GST_PAD_PROBE_DROP;
    }
    return GST_PAD_PROBE_OK;
}

bool isPictureDecoder(GstElement *Element)
{
    GstElementFactory *factory = gst_element_get_factory(Element);
    const gchar *klass = factory ? gst_element_factory_get_metadata(factory, GST_ELEMENT_METADATA_KLASS) : nullptr;
    return klass && strstr(klass, "Decoder") && (strstr(klass, "Video") || strstr(klass, "Image"));
}

void decoderAdded(GstBin *, GstBin *, GstElement *Element, gpointer Data)
{
    if (!isPictureDecoder(Element))
        return;
    GstPad *input = gst_element_get_static_pad(Element, "sink");
    GstPad *output = gst_element_get_static_pad(Element, "src");
    if (input && output) {
        const auto mask = GstPadProbeType(GST_PAD_PROBE_TYPE_BUFFER | GST_PAD_PROBE_TYPE_BUFFER_LIST
                                          | GST_PAD_PROBE_TYPE_EVENT_DOWNSTREAM | GST_PAD_PROBE_TYPE_EVENT_FLUSH);
        auto hold = std::make_shared<DecoderHold>();
        const auto forget = [](gpointer Probe) { delete static_cast<DecoderProbe *>(Probe); };
        gst_pad_add_probe(input, mask, decoderInput, new DecoderProbe{*static_cast<WatchRef *>(Data), hold}, forget);
        gst_pad_add_probe(output, mask, decoderOutput, new DecoderProbe{nullptr, hold}, forget);
    }
    if (input)
        gst_object_unref(input);
    if (output)
        gst_object_unref(output);
}

// ---- What the graph reads of them ------------------------------------------------------------------------------

// The picture the picture's sink took last since the last flush (its stream time, none when it took none)
// and one picture's duration.
GstClockTime lastPicture(FilmSinkWatch &Watch, GstClockTime &Frame)
{
    std::lock_guard<std::mutex> hold(Watch.lock);
    const SinkSeen &picture = Watch.sinks[PictureSink];
    Frame = GST_CLOCK_TIME_IS_VALID(picture.frame) ? picture.frame : fallbackFrame;
    return picture.last;
}

// The picture's sink came to the end of its stream since the last flush without a picture (its end, or
// gaps while the sound plays on).
bool pictureEndedBare(FilmSinkWatch &Watch)
{
    std::lock_guard<std::mutex> hold(Watch.lock);
    const SinkSeen &picture = Watch.sinks[PictureSink];
    return picture.streams && (picture.ended || picture.inGap) && !GST_CLOCK_TIME_IS_VALID(picture.last);
}

// Every sink's takings so far: from here on, a sink that takes nothing may still hold its preroll.
void noteTakings(FilmSinkWatch &Watch)
{
    std::lock_guard<std::mutex> hold(Watch.lock);
    for (SinkSeen &sink : Watch.sinks)
        sink.buffersAtPlay = sink.buffers;
}

// The picture's sink is in a gap after its last picture: its stream ended while the sound plays on.
bool pictureInGap(FilmSinkWatch &Watch)
{
    std::lock_guard<std::mutex> hold(Watch.lock);
    return Watch.sinks[PictureSink].inGap;
}

// The picture's stream is a still picture: every picture its decoder took (where no decoder was seen, its
// sink) was the same one.
bool stillPicture(FilmSinkWatch &Watch)
{
    std::lock_guard<std::mutex> hold(Watch.lock);
    const DecoderSeen &decoder = Watch.decoder;
    if (GST_CLOCK_TIME_IS_VALID(decoder.earliest))
        return decoder.earliest == decoder.latestEver;
    const SinkSeen &picture = Watch.sinks[PictureSink];
    return GST_CLOCK_TIME_IS_VALID(picture.earliest) && picture.earliest == picture.latest;
}

// The film's last picture (its stream time): the latest picture that came to its decoder before the stream
// ended, else the latest the picture's sink took before its stream ended; none when the stream was never
// seen to end.
GstClockTime finalPicture(FilmSinkWatch &Watch)
{
    std::lock_guard<std::mutex> hold(Watch.lock);
    const SinkSeen &picture = Watch.sinks[PictureSink];
    const GstClockTime decoded = Watch.decoder.last;
    if (GST_CLOCK_TIME_IS_VALID(decoded) && picture.offsetKnown && gint64(decoded) >= picture.timeOffset)
        return GstClockTime(gint64(decoded) - picture.timeOffset);
    return picture.final;
}

// A sink whose stream flows has taken nothing since the graph was set to play: its thread may still hold
// the preroll from before.
bool sinkStillInPreroll(FilmSinkWatch &Watch)
{
    std::lock_guard<std::mutex> hold(Watch.lock);
    for (const SinkSeen &sink : Watch.sinks)
        if (sink.streams && !sink.ended && sink.buffers == sink.buffersAtPlay)
            return true;
    return false;
}

Extended toSeconds(GstClockTime Time)
{
    return Extended(Time) / 1e9L;
}

} // namespace

void MediaGraph::watchSinks(GstElement *playbin, GstElement *videoSink, GstElement *audioSink)
{
    m_sinkWatch = std::make_shared<FilmSinkWatch>();
    watchInput(videoSink, m_sinkWatch, PictureSink);
    watchInput(audioSink, m_sinkWatch, SoundSink);
    g_signal_connect_data(playbin, "deep-element-added", G_CALLBACK(decoderAdded), new WatchRef(m_sinkWatch),
                          [](gpointer Data, GClosure *) { delete static_cast<WatchRef *>(Data); }, GConnectFlags(0));
}

namespace {

// The graph whose sinks' takings are noted when it comes to rest.
struct RestWatch
{
    WatchRef watch;
    GstElement *pipeline = nullptr;  // compared only: the bus goes with the graph
};

// In the thread that posts the graph's answer to a change of state or a seek: every sink holds the
// buffer it prerolled on.
void noteAtRest(GstBus *, GstMessage *Message, gpointer Data)
{
    const auto *rest = static_cast<RestWatch *>(Data);
    if (GST_MESSAGE_SRC(Message) == GST_OBJECT(rest->pipeline))
        noteTakings(*rest->watch);
}

} // namespace

void MediaGraph::watchRest(GstBus *bus)
{
    if (!m_sinkWatch || !m_pipeline)
        return;
    g_signal_connect_data(bus, "sync-message::async-done", G_CALLBACK(noteAtRest), new RestWatch{m_sinkWatch, m_pipeline},
                          [](gpointer data, GClosure *) { delete static_cast<RestWatch *>(data); }, GConnectFlags(0));
}

void MediaGraph::notePlaying()
{
    if (m_sinkWatch)
        noteTakings(*m_sinkWatch);
}

bool MediaGraph::seekPausedTo(gint64 position)
{
    dropPendingAsyncDone();
    return seekWithRate(m_rate, position) && waitForSeekAnswer();
}

void MediaGraph::standAtPicture(gint64 position)
{
    dropPendingAsyncDone();
    if (!seekWithRate(m_rate, position))
        return;
    m_atPicture = true;
    m_picturePosition = toSeconds(GstClockTime(position));
    // Also while the graph goes on to play before the seek is answered.
    m_redrawPending = true;
    m_redrawPosition = m_picturePosition;
}

bool MediaGraph::Pause()
{
    if (!m_pipeline)
        return false;
    if (m_dvd || !m_sinkWatch || TargetState() != GST_STATE_PLAYING)
        return SetState(GST_STATE_PAUSED);
    // Where the film stands as the pause is asked for, and its picture.
    Extended asked = 0;
    const bool placed = QueryPosition(asked);
    GstClockTime frame = fallbackFrame;
    const GstClockTime before = lastPicture(*m_sinkWatch, frame);
    const bool inPreroll = sinkStillInPreroll(*m_sinkWatch);
    if (gst_element_set_state(m_pipeline, GST_STATE_PAUSED) == GST_STATE_CHANGE_FAILURE)
        return false;
    if (inPreroll) {
        // Nothing was taken since the film was set to play: it stands at the picture it prerolled on (a still
        // picture stands for every moment of the film: where the clock is).
        if (GST_CLOCK_TIME_IS_VALID(before) && !stillPicture(*m_sinkWatch))
            standAtPicture(gint64(before));
        else if (placed)
            standAtPicture(toNanoseconds(asked));
        return true;
    }
    // A moment for the sinks to come to rest on what they hold; the picture's stream may have ended while
    // the sound plays on.
    bool settled = false;
    for (int waited = 0; waited < pauseAnswerMs && !pictureInGap(*m_sinkWatch); waited += pauseLook) {
        const GstStateChangeReturn ret = gst_element_get_state(m_pipeline, nullptr, nullptr, GstClockTime(pauseLook) * GST_MSECOND);
        if (ret == GST_STATE_CHANGE_FAILURE)
            return true;
        if (ret == GST_STATE_CHANGE_SUCCESS) {
            settled = true;
            break;
        }
    }
    // A still picture stands for the whole film, whether its sink took it again since the last seek or
    // stands in the gaps after it: the film stands where the clock is.
    if (stillPicture(*m_sinkWatch)) {
        if (!settled && placed)
            standAtPicture(toNanoseconds(asked));
        return true;
    }
    const GstClockTime shown = lastPicture(*m_sinkWatch, frame);
    if (pictureInGap(*m_sinkWatch) || !GST_CLOCK_TIME_IS_VALID(shown)) {
        // The picture's stream ended while the sound plays on, or no picture has come since the graph's last
        // seek: the film stands at its last picture.
        // The film's last picture where the picture's stream was seen to end, or where the film stands past
        // that picture (a new speed sought into the sound's tail, whose stream's end is still on its way). A
        // film whose sink took no picture since the graph's last seek before its last picture (a new speed,
        // whose picture is still on its way) stands where that seek put it.
        GstClockTime picture = shown;
        if (!GST_CLOCK_TIME_IS_VALID(picture)) {
            const GstClockTime last = finalPicture(*m_sinkWatch);
            if (pictureEndedBare(*m_sinkWatch) || (GST_CLOCK_TIME_IS_VALID(last) && placed && toNanoseconds(asked) > gint64(last)))
                picture = last;
        }
        if (GST_CLOCK_TIME_IS_VALID(picture))
            standAtPicture(gint64(picture));
        else if (placed && !settled)
            standAtPicture(toNanoseconds(asked));
        return true;
    }
    // Within a frame the picture is the next one the clock comes to (or the one it stands in): the film
    // stands at that picture's time. Farther off, or while the graph is still on its way, it is sought there.
    Extended position = 0;
    if (settled && QueryPosition(position) && std::fabs(double(toSeconds(shown) - position)) < double(toSeconds(frame))) {
        m_picturePosition = toSeconds(shown);
        m_atPicture = true;
        return true;
    }
    standAtPicture(gint64(shown));
    return true;
}

bool MediaGraph::aStreamEnded() const
{
    if (!m_sinkWatch)
        return false;
    std::lock_guard<std::mutex> hold(m_sinkWatch->lock);
    for (const SinkSeen &sink : m_sinkWatch->sinks)
        if (sink.ended || sink.inGap)
            return true;
    return false;
}

void MediaGraph::landOnLastPicture(Extended seconds)
{
    // A still picture stands for the whole film: there is no later picture to go back to.
    if (!m_sinkWatch || !pictureEndedBare(*m_sinkWatch) || stillPicture(*m_sinkWatch))
        return;
    Extended length = 0;
    const Extended from = QueryDuration(length) ? std::min(seconds, length) : seconds;
    // The film's last picture, once its stream was seen to end: the seek that found no picture had the
    // decoder take every picture from the last key picture before it on.
    const GstClockTime known = finalPicture(*m_sinkWatch);
    if (GST_CLOCK_TIME_IS_VALID(known) && toSeconds(known) <= from
        && (!seekPausedTo(gint64(known)) || !pictureEndedBare(*m_sinkWatch)))
        return;
    // Else back from there until a picture is found: a frame, then twice as far each time. Where it is, the
    // decoder may have come to the stream's end on its way, and the last picture is known.
    GstClockTime frame = fallbackFrame;
    lastPicture(*m_sinkWatch, frame);
    Extended step = toSeconds(frame);
    for (int tries = 0; tries < 10; ++tries, step *= 2) {
        const Extended target = std::max(from - step, Extended(0));
        if (!seekPausedTo(toNanoseconds(target)))
            return;
        if (!pictureEndedBare(*m_sinkWatch)) {
            const GstClockTime last = finalPicture(*m_sinkWatch);
            if (GST_CLOCK_TIME_IS_VALID(last) && last != known && toSeconds(last) > target && toSeconds(last) <= from)
                seekPausedTo(gint64(last));
            return;
        }
        if (target <= 0)
            return;
    }
}
