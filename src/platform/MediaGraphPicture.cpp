// A film's picture and the player's pause (MediaGraph.h): a paused film stands where its picture is.
//
// The graph's position is its sinks' clock; the picture is the one buffer the picture's sink holds. Playing
// they agree only as far as the decoder keeps up: at 16 or 32 times the normal rate it drops the pictures it
// cannot make in time, and the picture that comes to the sink after a pause (its preroll) may lie seconds
// from the time the clock had come to. A seek past the film's last picture (to the length, where the sound
// may go on a little) ends the picture's stream with no picture at all: the old picture stays, under a
// position where there is none. So the graph watches what its sinks take, on their inputs: the picture's
// segment and its last picture, and how many buffers each sink took. After a pause the film stands at its
// picture's time: within a frame (the picture the clock was coming to) the position is taken from the
// picture; farther off the graph seeks, paused, to that picture. A seek that found no picture goes back to
// the last one.
//
// A picture's stream that ends while the sound plays on (a film whose sound goes on after its last picture)
// sends its sink no end: GStreamer's stream synchronizer holds the end back until every stream has ended and
// hands the sink gaps instead, one for each piece of sound that passes. Paused there, the picture's sink waits
// for a picture or a gap that the paused sound no longer lets through, and the pause never settles; so a
// pause that finds the picture's sink in such a gap seeks, paused, to the last picture it took. The last
// picture before such an end is kept across seeks: a later seek past it (a new rate while the sound plays on
// alone) ends the picture's stream with no picture, and the film goes back to that one.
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
};

enum SinkIndex { PictureSink = 0, SoundSink = 1 };

// A picture lasts this long when its caps do not tell (a variable frame rate).
constexpr GstClockTime fallbackFrame = GST_SECOND / 25;

// How long a pause waits for its picture before it looks again whether the picture's stream has ended.
constexpr int pauseLook = 20;

} // namespace

// The sinks of a film's graph, shared by their probes (streaming threads) and the graph (the UI thread).
struct FilmSinkWatch
{
    std::mutex lock;
    SinkSeen sinks[2];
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
    if (gst_segment_clip(&Sink.segment, GST_FORMAT_TIME, start, stop, &clipStart, &clipStop))
        Sink.last = gst_segment_to_stream_time(&Sink.segment, GST_FORMAT_TIME, clipStart);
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

// The latest picture the picture's sink took before its stream ended (none when it never ended).
GstClockTime finalPicture(FilmSinkWatch &Watch)
{
    std::lock_guard<std::mutex> hold(Watch.lock);
    return Watch.sinks[PictureSink].final;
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

void MediaGraph::watchSinks(GstElement *videoSink, GstElement *audioSink)
{
    m_sinkWatch = std::make_shared<FilmSinkWatch>();
    watchInput(videoSink, m_sinkWatch, PictureSink);
    watchInput(audioSink, m_sinkWatch, SoundSink);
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
        // Nothing was taken since the film was set to play: it stands at the picture it prerolled on.
        if (GST_CLOCK_TIME_IS_VALID(before))
            PausedSeek(toSeconds(before));
        else if (placed)
            PausedSeek(asked);
        return true;
    }
    // The picture comes to the sink after the pause (a pause that does not end in time goes on in the
    // background, as the graph's pause always did), unless its stream has ended while the sound plays on.
    const gint64 deadline = g_get_monotonic_time() + gint64(SeekTimeoutMs) * 1000;
    while (!WaitForState(pauseLook)) {
        if (pictureInGap(*m_sinkWatch)) {
            const GstClockTime last = lastPicture(*m_sinkWatch, frame);
            const GstClockTime picture = GST_CLOCK_TIME_IS_VALID(last) ? last : finalPicture(*m_sinkWatch);
            if (GST_CLOCK_TIME_IS_VALID(picture)) {
                seekPausedTo(gint64(picture));
                return true;
            }
        }
        if (g_get_monotonic_time() >= deadline
            || gst_element_get_state(m_pipeline, nullptr, nullptr, 0) == GST_STATE_CHANGE_FAILURE)
            return true;
    }
    const GstClockTime shown = lastPicture(*m_sinkWatch, frame);
    Extended position = 0;
    if (!QueryPosition(position))
        return true;
    // A picture's stream that ended with no picture since the last seek (one made past the last picture
    // while the sound played on alone): back to the last picture.
    if (!GST_CLOCK_TIME_IS_VALID(shown)) {
        landOnLastPicture(position);
        return true;
    }
    // Within a frame the picture is the next one the clock comes to (or the one it stands in): the film
    // stands at that picture's time. Farther off, it is sought there.
    if (std::fabs(double(toSeconds(shown) - position)) < double(toSeconds(frame))) {
        m_picturePosition = toSeconds(shown);
        m_atPicture = true;
        return true;
    }
    PausedSeek(toSeconds(shown));
    return true;
}

void MediaGraph::landOnLastPicture(Extended seconds)
{
    if (!m_sinkWatch || !pictureEndedBare(*m_sinkWatch))
        return;
    // The last picture starts a frame before the picture's end, which may come before the length (the
    // sound's end): a frame back from there, then twice as far each time.
    Extended length = 0;
    const Extended from = QueryDuration(length) ? std::min(seconds, length) : seconds;
    // The stream's last picture, when the film has been played to it.
    const GstClockTime final = finalPicture(*m_sinkWatch);
    if (GST_CLOCK_TIME_IS_VALID(final) && toSeconds(final) <= from) {
        if (!seekPausedTo(gint64(final)) || !pictureEndedBare(*m_sinkWatch))
            return;
    }
    GstClockTime frame = fallbackFrame;
    lastPicture(*m_sinkWatch, frame);
    Extended step = toSeconds(frame);
    for (int tries = 0; tries < 10 && pictureEndedBare(*m_sinkWatch); ++tries) {
        const Extended target = std::max(from - step, Extended(0));
        if (!seekPausedTo(toNanoseconds(target)) || target <= 0)
            return;
        step *= 2;
    }
}
