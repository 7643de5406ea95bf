// The subtitle overlays and renderers a graph makes on its own (MediaGraph.h): playbin's subtitle overlay,
// made when a film's subtitle stream arrives, with the renderer it builds inside for the stream's format
// (the text renderer, the libass renderer, the DVD subpicture renderer), and the renderer inside a DVD's
// graph. Their inputs are watched from the moment they are made, on whatever thread makes them: the
// descriptions a subtitle stream brings, the flushes of a seek, and the film's subtitles while they are
// not to be drawn.
#include "MediaGraph.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <utility>

namespace {

bool isSubtitleOverlay(GstObject *o)
{
    GstElementFactory *factory = o && GST_IS_ELEMENT(o) ? gst_element_get_factory(GST_ELEMENT(o)) : nullptr;
    return factory && g_strcmp0(GST_OBJECT_NAME(factory), "subtitleoverlay") == 0;
}

// A subtitle renderer (textoverlay, assrender) takes in the subtitle stream's descriptions (its tags, the
// film's table of contents) and passes them on through its picture output. While that output flushes - a
// seek has passed the picture input and not yet the subtitle input - they are refused there, the renderer
// answers the subtitle stream with an error: a subtitleoverlay around it takes that for a broken renderer
// and shows the picture without subtitles until the film is opened again, and the feed of the graph's own
// renderer stops with a stream error that fails the graph. On a busy machine the
// first data of a subtitle stream (or of one just switched on) easily meets a seek made right after it.
// The renderer is given the descriptions here, and what became of them downstream is not passed back.
thread_local bool handingOverDescription = false;

GstPadProbeReturn handOverDescription(GstPad *pad, GstPadProbeInfo *info, gpointer)
{
    GstEvent *event = GST_PAD_PROBE_INFO_EVENT(info);
    if (handingOverDescription || !event
        || (GST_EVENT_TYPE(event) != GST_EVENT_TAG && GST_EVENT_TYPE(event) != GST_EVENT_TOC))
        return GST_PAD_PROBE_OK;
    handingOverDescription = true;
    gst_pad_send_event(pad, event);  // the renderer's own handling; its answer is left here
    handingOverDescription = false;
    return GST_PAD_PROBE_HANDLED;
}

// The DVD subpicture renderer (dvdspu) passes the subpicture stream's descriptions on through its picture
// output too, and there they wait for the way to the sink, which the picture's own thread holds while it
// hands pictures on to a sink that shows each at its time; the subpicture packets behind them wait with
// them. A switch of the DVD's subpicture stream (a title that plays again after the disc's menu, a stream
// chosen) brings the stream's language just before its first packet: on a busy machine that packet reached
// the renderer up to a second late, after the pictures it was to be drawn on. The renderer makes no use of
// the descriptions itself: they end at its input.
GstPadProbeReturn endSubpictureDescription(GstPad *, GstPadProbeInfo *info, gpointer)
{
    GstEvent *event = GST_PAD_PROBE_INFO_EVENT(info);
    return event && (GST_EVENT_TYPE(event) == GST_EVENT_TAG || GST_EVENT_TYPE(event) == GST_EVENT_TOC) ? GST_PAD_PROBE_DROP
                                                                                                      : GST_PAD_PROBE_OK;
}

// A subtitle overlay rebuilds its inside from a streaming thread: when the subtitle stream changes (a
// stream chosen, its format), and when its switch is turned while its renderer has no switch of its own.
// While it does, its picture input leads nowhere for a moment, and a seek's flush that comes through
// then ends there: the queue and the sink behind the overlay are not flushed, the sink keeps the picture
// thread waiting on its paused picture, and the seek's end waits for that thread for good. So each flush
// event (its start and its end) is passed through the overlay here, and one that did not come out at the
// overlay's output goes to what follows the overlay directly: what follows is flushed, and its flush
// ends, whatever the overlay's inside was doing.
thread_local GstElement *flushLeftOverlay = nullptr;

GstPadProbeReturn flushLeavesOverlay(GstPad *, GstPadProbeInfo *info, gpointer overlay)
{
    GstEvent *event = GST_PAD_PROBE_INFO_EVENT(info);
    if (event && (GST_EVENT_TYPE(event) == GST_EVENT_FLUSH_START || GST_EVENT_TYPE(event) == GST_EVENT_FLUSH_STOP))
        flushLeftOverlay = GST_ELEMENT(overlay);
    return GST_PAD_PROBE_OK;
}

GstPadProbeReturn flushPastOverlay(GstPad *pad, GstPadProbeInfo *info, gpointer overlay)
{
    GstEvent *event = GST_PAD_PROBE_INFO_EVENT(info);
    if (!event || (GST_EVENT_TYPE(event) != GST_EVENT_FLUSH_START && GST_EVENT_TYPE(event) != GST_EVENT_FLUSH_STOP)
        || !GST_IS_GHOST_PAD(pad))
        return GST_PAD_PROBE_OK;
    GstPad *inside = GST_PAD(gst_proxy_pad_get_internal(GST_PROXY_PAD(pad)));
    if (!inside)
        return GST_PAD_PROBE_OK;
    GstElement *outer = std::exchange(flushLeftOverlay, nullptr);
    gst_pad_push_event(inside, gst_event_ref(event));
    const bool cameOut = flushLeftOverlay == overlay;
    flushLeftOverlay = outer;
    gst_object_unref(inside);
    if (!cameOut) {
        GstPad *output = gst_element_get_static_pad(GST_ELEMENT(overlay), "src");
        GstPad *next = output ? gst_pad_get_peer(output) : nullptr;
        if (next) {
            gst_pad_send_event(next, gst_event_ref(event));
            gst_object_unref(next);
        }
        if (output)
            gst_object_unref(output);
    }
    gst_event_unref(event);
    GST_PAD_PROBE_INFO_DATA(info) = nullptr;
    return GST_PAD_PROBE_HANDLED;
}

// A film's subtitle stream at the overlay's subtitle input, drawn or not.
//
// Where the overlay's renderer has a switch of its own (text, libass), the overlay's switch hides the
// stream, and its subtitles stay in step with the picture, so that its next subtitle is there when it is
// shown again while the film plays. (Passed on as gaps they ran ahead of the picture as far as the
// demuxer read - the whole of a small film - and were gone when the stream was shown.) A subtitle the
// picture has passed the end of is never drawn: it ends here.
//
// The libass renderer takes every subtitle that comes and lets go of those the picture has passed while
// it draws; hidden, it lets go of none, and they wait in it. The text renderer takes one subtitle at a
// time: the next one waits in its input, and with it the stream's thread, until the picture has passed the
// one it holds; hidden, it lets go of none, so the stream's thread would wait for good and the stream's
// end never reach the rest of the graph (which then never ends: the graph ends once every stream has). So
// a hidden stream's subtitles wait here instead, before the renderer: each until the picture has passed
// its end (it is then dropped), the stream is shown again (it goes on), the input flushes, or the
// picture's stream ends (every one is dropped: no picture is left to draw it on); and one that was on its
// way into the renderer when the stream was hidden is taken back out of it (the renderer's subtitle input
// alone is flushed), with the one the renderer held. The stream's end then goes through. An overlay that
// got its renderer after the stream was hidden has its switch turned here.
//
// Where the renderer has none (pictures of subtitles, the DVD subpicture renderer), a turn of the overlay's
// switch would rebuild its inside: each hidden subtitle is passed on as a gap of its time instead, so that
// a renderer that waits for the subtitles of a picture does not wait for them. What was passed so is gone:
// the stream shown again gets its subtitles again from a seek (MediaGraph::ChooseSubtitles).
struct FilmSubtitleInput
{
    FilmSubtitleInput(std::shared_ptr<std::atomic<bool>> shown, GstElement *overlay, GstPad *subtitles)
        : Shown(std::move(shown)), Overlay(overlay), Subtitles(subtitles)
    {
    }
    std::shared_ptr<std::atomic<bool>> Shown;
    GstElement *Overlay;  // the overlay whose inputs the probes watch, alive while they are
    GstPad *Subtitles;    // its subtitle input, alive with it
    // Guards what follows; Changed tells a subtitle held back that the picture moved on, the stream was
    // shown or hidden, the input flushes, or the renderer's input was emptied.
    std::mutex Lock;
    std::condition_variable Changed;
    // The running time of the last picture that entered the overlay; none after a flush.
    GstClockTime PictureTime = GST_CLOCK_TIME_NONE;
    // The picture's stream has ended (until the next flush).
    bool PictureEnded = false;
    // A subtitle is on its way into a renderer that takes one at a time (it may wait there).
    bool Entering = false;
    // That renderer's subtitle input was flushed to let go of what it held and of the subtitle on its way
    // in; the stream's thread ends the flush.
    bool Emptying = false;
};

using FilmSubtitleInputRef = std::shared_ptr<FilmSubtitleInput>;

// The overlay's own reference to the probes' shared state, for the switch (MediaGraph::showFilmSubtitles).
constexpr char filmInputKey[] = "cw-film-subtitle-input";

FilmSubtitleInput &filmInput(gpointer data)
{
    return **static_cast<FilmSubtitleInputRef *>(data);
}

void dropFilmInput(gpointer data)
{
    delete static_cast<FilmSubtitleInputRef *>(data);
}

// The running time of Time in the segment Pad has taken last; none without one.
GstClockTime runningTimeAt(GstPad *pad, GstClockTime time)
{
    GstEvent *event = GST_CLOCK_TIME_IS_VALID(time) ? gst_pad_get_sticky_event(pad, GST_EVENT_SEGMENT, 0) : nullptr;
    if (!event)
        return GST_CLOCK_TIME_NONE;
    const GstSegment *segment = nullptr;
    gst_event_parse_segment(event, &segment);
    const GstClockTime running = segment->format == GST_FORMAT_TIME
                                     ? gst_segment_to_running_time(segment, GST_FORMAT_TIME, time)
                                     : GST_CLOCK_TIME_NONE;
    gst_event_unref(event);
    return running;
}

// Whether Cue lies wholly outside the segment Pad has taken last (a renderer ignores it).
bool outsideSegment(GstPad *pad, GstBuffer *cue)
{
    if (!GST_BUFFER_PTS_IS_VALID(cue))
        return false;
    GstEvent *event = gst_pad_get_sticky_event(pad, GST_EVENT_SEGMENT, 0);
    if (!event)
        return false;
    const GstSegment *segment = nullptr;
    gst_event_parse_segment(event, &segment);
    const GstClockTime start = GST_BUFFER_PTS(cue);
    const GstClockTime stop = GST_BUFFER_DURATION_IS_VALID(cue) ? start + GST_BUFFER_DURATION(cue) : GST_CLOCK_TIME_NONE;
    const bool outside = segment->format == GST_FORMAT_TIME
                         && !gst_segment_clip(segment, GST_FORMAT_TIME, start, stop, nullptr, nullptr);
    gst_event_unref(event);
    return outside;
}

bool padFlushing(GstPad *pad)
{
    GST_OBJECT_LOCK(pad);
    const bool flushing = GST_PAD_IS_FLUSHING(pad);
    GST_OBJECT_UNLOCK(pad);
    return flushing;
}

// A subtitle on its way into a renderer that takes one at a time waits there until the picture has passed
// the one the renderer holds, which a hidden renderer, or one past the picture's end, never lets go of:
// the renderer's subtitle input alone is flushed, and lets go of both. The stream's thread ends the flush
// (enterRenderer). Called with the input's lock held.
void emptyRenderer(FilmSubtitleInput &input)
{
    if (!input.Entering || input.Emptying || !GST_IS_GHOST_PAD(input.Subtitles))
        return;
    if (GstPad *inside = GST_PAD(gst_proxy_pad_get_internal(GST_PROXY_PAD(input.Subtitles)))) {
        input.Emptying = true;
        gst_pad_push_event(inside, gst_event_new_flush_start());
        gst_object_unref(inside);
    }
}

// The overlay's picture input: the running time of each picture (and of the end of a gap in the
// pictures), forgotten at a flush (the running times after a seek start anew); the end of the picture's
// stream (its end, or a gap without end: the stream waits for the other streams' ends).
GstPadProbeReturn pictureEntersOverlay(GstPad *pad, GstPadProbeInfo *info, gpointer data)
{
    FilmSubtitleInput &input = filmInput(data);
    GstClockTime time = GST_CLOCK_TIME_NONE;
    bool ended = false, flushed = false;
    if (GST_PAD_PROBE_INFO_TYPE(info) & GST_PAD_PROBE_TYPE_BUFFER) {
        time = runningTimeAt(pad, GST_BUFFER_PTS(GST_PAD_PROBE_INFO_BUFFER(info)));
    } else if (GstEvent *event = GST_PAD_PROBE_INFO_EVENT(info)) {
        switch (GST_EVENT_TYPE(event)) {
        case GST_EVENT_FLUSH_START:
        case GST_EVENT_FLUSH_STOP:
            flushed = true;
            break;
        case GST_EVENT_GAP: {
            GstClockTime start = GST_CLOCK_TIME_NONE, duration = GST_CLOCK_TIME_NONE;
            gst_event_parse_gap(event, &start, &duration);
            if (GST_CLOCK_TIME_IS_VALID(duration))
                time = runningTimeAt(pad, start + duration);
            else
                ended = true;
            break;
        }
        case GST_EVENT_EOS:
            ended = true;
            break;
        default:
            return GST_PAD_PROBE_OK;
        }
    }
    {
        std::lock_guard lock(input.Lock);
        if (flushed) {
            input.PictureTime = GST_CLOCK_TIME_NONE;
            input.PictureEnded = false;
        } else if (ended) {
            input.PictureEnded = true;
            emptyRenderer(input);
        } else if (GST_CLOCK_TIME_IS_VALID(time)) {
            input.PictureTime = time;
        }
    }
    input.Changed.notify_all();
    return GST_PAD_PROBE_OK;
}

// The subtitle input's flushes wake a subtitle held back there.
GstPadProbeReturn subtitleInputFlushes(GstPad *, GstPadProbeInfo *info, gpointer data)
{
    GstEvent *event = GST_PAD_PROBE_INFO_EVENT(info);
    if (event && GST_EVENT_TYPE(event) == GST_EVENT_FLUSH_START) {
        FilmSubtitleInput &input = filmInput(data);
        { std::lock_guard lock(input.Lock); }
        input.Changed.notify_all();
    }
    return GST_PAD_PROBE_OK;
}

// The renderer inside the overlay takes one subtitle at a time (the text renderer and its kin).
bool rendererTakesOneAtATime(GstElement *overlay)
{
    const GType textRenderer = g_type_from_name("GstBaseTextOverlay");
    bool one = false;
    for (const char *name : {"overlay", "renderer"}) {
        if (GstElement *renderer = gst_bin_get_by_name(GST_BIN(overlay), name)) {
            one = textRenderer && g_type_is_a(G_OBJECT_TYPE(renderer), textRenderer);
            gst_object_unref(renderer);
            break;
        }
    }
    return one;
}

// Passes Cue (taken) on into a renderer that takes one subtitle at a time, holding it back while the
// stream is hidden; Pad is the overlay's subtitle input (a ghost pad), Inside its way into the overlay.
GstFlowReturn enterRenderer(FilmSubtitleInput &input, GstPad *pad, GstPad *inside, GstBuffer *cue)
{
    if (outsideSegment(pad, cue)) {
        gst_buffer_unref(cue);
        return GST_FLOW_OK;
    }
    const GstClockTime end = GST_BUFFER_DURATION_IS_VALID(cue)
                                 ? runningTimeAt(pad, GST_BUFFER_PTS(cue) + GST_BUFFER_DURATION(cue))
                                 : GST_CLOCK_TIME_NONE;
    std::unique_lock lock(input.Lock);
    for (;;) {
        // Held back while hidden. The wait looks at the input's flushing now and then besides: an input
        // that is deactivated (the graph stops) is marked flushing without a word to this wait, and then
        // waits for this thread to leave the input.
        for (;;) {
            if (padFlushing(pad)) {
                gst_buffer_unref(cue);
                return GST_FLOW_FLUSHING;
            }
            const bool passed = GST_CLOCK_TIME_IS_VALID(end) && GST_CLOCK_TIME_IS_VALID(input.PictureTime)
                                && end <= input.PictureTime;
            const bool shown = input.Shown->load();
            if (passed || input.PictureEnded) {
                gst_buffer_unref(cue);
                return GST_FLOW_OK;
            }
            if (shown)
                break;
            input.Changed.wait_for(lock, std::chrono::milliseconds(50));
        }
        input.Entering = true;
        lock.unlock();
        const GstFlowReturn ret = gst_pad_push(inside, gst_buffer_ref(cue));
        lock.lock();
        input.Entering = false;
        if (!input.Emptying) {
            gst_buffer_unref(cue);
            return ret;
        }
        // Hidden while on its way in: the renderer's input was flushed. A flush of the whole stream
        // (a seek) ends that flush itself; otherwise it ends here, the stream's segment given again, and
        // the subtitle is held back as hidden ones are.
        input.Emptying = false;
        if (padFlushing(pad)) {
            gst_buffer_unref(cue);
            return GST_FLOW_FLUSHING;
        }
        gst_pad_push_event(inside, gst_event_new_flush_stop(FALSE));
        if (GstEvent *segment = gst_pad_get_sticky_event(pad, GST_EVENT_SEGMENT, 0))
            gst_pad_push_event(inside, segment);
    }
}

GstPadProbeReturn filmSubtitleArrives(GstPad *pad, GstPadProbeInfo *info, gpointer data)
{
    FilmSubtitleInput &input = filmInput(data);
    const bool shown = input.Shown->load();
    GstBuffer *buffer = GST_PAD_PROBE_INFO_TYPE(info) & GST_PAD_PROBE_TYPE_BUFFER ? GST_PAD_PROBE_INFO_BUFFER(info) : nullptr;
    if (MediaGraph::OverlayRendererHasSwitch(input.Overlay)) {
        if (!shown) {
            gboolean silent = FALSE;
            g_object_get(input.Overlay, "silent", &silent, nullptr);
            if (!silent) {
                g_object_set(input.Overlay, "silent", TRUE, nullptr);
                // Shown meanwhile: the thread that showed it may have found the switch not yet turned.
                if (input.Shown->load())
                    g_object_set(input.Overlay, "silent", FALSE, nullptr);
            }
        }
        if (buffer && GST_IS_GHOST_PAD(pad) && rendererTakesOneAtATime(input.Overlay)) {
            if (GstPad *inside = GST_PAD(gst_proxy_pad_get_internal(GST_PROXY_PAD(pad)))) {
                GST_PAD_PROBE_INFO_FLOW_RETURN(info) = enterRenderer(input, pad, inside, buffer);
                GST_PAD_PROBE_INFO_DATA(info) = nullptr;
                gst_object_unref(inside);
                return GST_PAD_PROBE_HANDLED;
            }
        }
        // A subtitle that ended before the picture the overlay has taken last is never drawn.
        GstClockTime picture = GST_CLOCK_TIME_NONE;
        {
            std::lock_guard lock(input.Lock);
            picture = input.PictureTime;
        }
        if (buffer && GST_BUFFER_DURATION_IS_VALID(buffer) && GST_CLOCK_TIME_IS_VALID(picture)) {
            const GstClockTime end = runningTimeAt(pad, GST_BUFFER_PTS(buffer) + GST_BUFFER_DURATION(buffer));
            if (GST_CLOCK_TIME_IS_VALID(end) && end <= picture)
                return GST_PAD_PROBE_DROP;
        }
        return GST_PAD_PROBE_OK;
    }
    if (shown)
        return GST_PAD_PROBE_OK;
    GstClockTime start = GST_CLOCK_TIME_NONE, duration = GST_CLOCK_TIME_NONE;
    if (buffer) {
        start = GST_BUFFER_PTS(buffer);
        duration = GST_BUFFER_DURATION(buffer);
    } else if (GstBufferList *list = GST_PAD_PROBE_INFO_TYPE(info) & GST_PAD_PROBE_TYPE_BUFFER_LIST
                                         ? GST_PAD_PROBE_INFO_BUFFER_LIST(info)
                                         : nullptr;
               list && gst_buffer_list_length(list) > 0) {
        start = GST_BUFFER_PTS(gst_buffer_list_get(list, 0));
    }
    if (GST_CLOCK_TIME_IS_VALID(start))
        gst_pad_send_event(pad, gst_event_new_gap(start, duration));
    return GST_PAD_PROBE_DROP;
}

struct OverlayHooks
{
    // Null for a graph whose film subtitles are not the program's to choose (a DVD's subpictures).
    std::shared_ptr<std::atomic<bool>> FilmSubtitlesShown;
};

void rendererAdded(GstBin *, GstBin *subBin, GstElement *element, gpointer data)
{
    if (isSubtitleOverlay(GST_OBJECT(subBin))) {
        MediaGraph::guardRendererInputs(element);
        return;
    }
    if (!isSubtitleOverlay(GST_OBJECT(element)))
        return;
    GstPad *picture = gst_element_get_static_pad(element, "video_sink");
    GstPad *output = gst_element_get_static_pad(element, "src");
    GstPad *subtitles = gst_element_get_static_pad(element, "subtitle_sink");
    const auto *hooks = static_cast<const OverlayHooks *>(data);
    if (hooks->FilmSubtitlesShown && picture && subtitles) {
        const auto input = std::make_shared<FilmSubtitleInput>(hooks->FilmSubtitlesShown, element, subtitles);
        // Before the flush probes below, which take the flushes over.
        gst_pad_add_probe(picture,
                          GstPadProbeType(GST_PAD_PROBE_TYPE_BUFFER | GST_PAD_PROBE_TYPE_EVENT_DOWNSTREAM
                                          | GST_PAD_PROBE_TYPE_EVENT_FLUSH),
                          pictureEntersOverlay, new FilmSubtitleInputRef(input), dropFilmInput);
        gst_pad_add_probe(subtitles, GstPadProbeType(GST_PAD_PROBE_TYPE_BUFFER | GST_PAD_PROBE_TYPE_BUFFER_LIST),
                          filmSubtitleArrives, new FilmSubtitleInputRef(input), dropFilmInput);
        gst_pad_add_probe(subtitles, GST_PAD_PROBE_TYPE_EVENT_FLUSH, subtitleInputFlushes, new FilmSubtitleInputRef(input),
                          dropFilmInput);
        g_object_set_data_full(G_OBJECT(element), filmInputKey, new FilmSubtitleInputRef(input), dropFilmInput);
    }
    constexpr auto flushes = GstPadProbeType(GST_PAD_PROBE_TYPE_EVENT_DOWNSTREAM | GST_PAD_PROBE_TYPE_EVENT_FLUSH);
    if (picture && output) {
        gst_pad_add_probe(output, flushes, flushLeavesOverlay, element, nullptr);
        gst_pad_add_probe(picture, flushes, flushPastOverlay, element, nullptr);
    }
    for (GstPad *pad : {picture, output, subtitles})
        if (pad)
            gst_object_unref(pad);
}

} // namespace

void MediaGraph::guardRendererInputs(GstElement *element)
{
    // The DVD subpicture renderer, by its subpicture input.
    if (GstPad *subpicture = gst_element_get_static_pad(element, "subpicture")) {
        gst_pad_add_probe(subpicture, GST_PAD_PROBE_TYPE_EVENT_DOWNSTREAM, endSubpictureDescription, nullptr, nullptr);
        gst_object_unref(subpicture);
        return;
    }
    GstPad *video = gst_element_get_static_pad(element, "video_sink");
    if (!video)
        return;  // a parser, a converter: no picture output of its own
    gst_object_unref(video);
    GstIterator *it = gst_element_iterate_sink_pads(element);
    GValue item = G_VALUE_INIT;
    while (gst_iterator_next(it, &item) == GST_ITERATOR_OK) {
        auto *pad = GST_PAD(g_value_get_object(&item));
        if (g_strcmp0(GST_OBJECT_NAME(pad), "video_sink") != 0)
            gst_pad_add_probe(pad, GST_PAD_PROBE_TYPE_EVENT_DOWNSTREAM, handOverDescription, nullptr, nullptr);
        g_value_reset(&item);
    }
    g_value_unset(&item);
    gst_iterator_free(it);
}

// Every subtitle renderer a graph gets, now or later, inside a subtitleoverlay (playbin's own, for the
// film's subtitle streams), and every such overlay. FilmSubtitlesShown (null for none) says whether the
// film's subtitle streams are drawn.
void MediaGraph::guardSubtitleRenderers(GstElement *pipeline, std::shared_ptr<std::atomic<bool>> FilmSubtitlesShown)
{
    if (GST_IS_BIN(pipeline))
        g_signal_connect_data(pipeline, "deep-element-added", G_CALLBACK(rendererAdded),
                              new OverlayHooks{std::move(FilmSubtitlesShown)},
                              [](gpointer data, GClosure *) { delete static_cast<OverlayHooks *>(data); }, GConnectFlags(0));
}

void MediaGraph::filmSubtitleSwitchTurned(GstElement *overlay, bool shown)
{
    auto *ref = static_cast<FilmSubtitleInputRef *>(g_object_get_data(G_OBJECT(overlay), filmInputKey));
    if (!ref)
        return;
    FilmSubtitleInput &input = **ref;
    {
        std::lock_guard lock(input.Lock);
        if (!shown)
            emptyRenderer(input);
    }
    input.Changed.notify_all();
}

// The overlay looks for the same two properties on its renderer.
bool MediaGraph::OverlayRendererHasSwitch(GstElement *overlay)
{
    bool has = false;
    for (const char *name : {"overlay", "renderer"}) {
        GstElement *renderer = gst_bin_get_by_name(GST_BIN(overlay), name);
        if (!renderer)
            continue;
        for (const char *property : {"silent", "enable"}) {
            GParamSpec *found = g_object_class_find_property(G_OBJECT_GET_CLASS(renderer), property);
            has = has || (found && found->value_type == G_TYPE_BOOLEAN);
        }
        gst_object_unref(renderer);
        break;
    }
    return has;
}
