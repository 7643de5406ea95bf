// The graph's own subtitle renderer (MediaGraph.h): the subtitle file the program hands to the graph is
// drawn into the picture by a renderer of ours that playbin applies to the video as its video filter:
// the libass renderer, behind a colour converter for pictures in a format it cannot draw on, fed by an
// appsrc with the file's events as an SSA/ASS script. Nothing is left to GStreamer's typefinder, which
// cannot tell a short SubRip file from text.
//
// The chain is built whole, before the graph starts, and stays as it is for the graph's life. (A
// subtitleoverlay would build it only when the subtitle stream's format arrives; arriving while the first
// picture was on its way, that rebuild now and then refused the picture's format and failed the graph.)
// It has no events until a file is handed over and shown. Showing, hiding or changing the file only
// replaces the events the appsrc feeds (hidden subtitles are no events): while the film plays, the
// subtitle stream alone starts over with the picture's segment before the next picture, so the picture
// never stops; while it is paused, a seek to where it stands (answered in the background) draws the
// paused picture again. Every flushing seek of the graph starts the subtitle stream over where the
// picture's new segment starts. Each start-over is made by the thread that streams the picture, between
// two pictures (the libass renderer walks its subtitles unlocked while it draws, and a flush of its
// subtitle input beside that walk crashed the program), and the renderer waits for the subtitles of a
// picture before it draws it (followPicture below), so that the picture is drawn with the new events
// whatever the timing. The thread that answers the user never waits for the subtitle stream's thread,
// and that thread never waits for the picture.
//
// The film's own subtitle streams are drawn by playbin's subtitle overlay; the choice of them
// (ChooseSubtitles) turns the overlay's switch and playbin's current-text, never playbin's flags.
#include "MediaGraph.h"

#include "AssSubtitleFeed.h"
#include "LogFile.h"
#include "RuntimeNeeds.h"

#include <functional>
#include <memory>

namespace {

constexpr char rendererBinName[] = "cw-subtitle-renderer";
constexpr char rendererSourceName[] = "cw-subtitle-source";
constexpr char rendererConverterName[] = "cw-subtitle-converter";
constexpr char rendererOverlayName[] = "cw-subtitle-overlay";

// Whether Object is Ancestor or lies inside it.
bool isInside(GstObject *Object, GstElement *Ancestor)
{
    return Object && Ancestor && (Object == GST_OBJECT(Ancestor) || gst_object_has_as_ancestor(Object, GST_OBJECT(Ancestor)));
}

// A flushing seek that reaches the renderer from the picture's side goes on to the picture's input
// alone. (The libass renderer would pass it on to its subtitle input as well, from the thread that
// seeks: the subtitle stream starts over where the picture's new segment starts, below.)
GstPadProbeReturn seekThePictureAlone(GstPad *, GstPadProbeInfo *Info, gpointer Data)
{
    GstEvent *event = GST_PAD_PROBE_INFO_EVENT(Info);
    if (!event || GST_EVENT_TYPE(event) != GST_EVENT_SEEK)
        return GST_PAD_PROBE_OK;
    GstSeekFlags flags = GST_SEEK_FLAG_NONE;
    gst_event_parse_seek(event, nullptr, nullptr, &flags, nullptr, nullptr, nullptr, nullptr);
    if (!(flags & GST_SEEK_FLAG_FLUSH))
        return GST_PAD_PROBE_OK;
    const gboolean taken = gst_pad_push_event(GST_PAD(Data), event);  // takes the event
    GST_PAD_PROBE_INFO_DATA(Info) = nullptr;
    GST_PAD_PROBE_INFO_FLOW_RETURN(Info) = taken ? GST_FLOW_OK : GST_FLOW_ERROR;
    return GST_PAD_PROBE_HANDLED;
}

// The renderer's picture input tells the subtitle stream of each flush and segment, from the thread that
// streams the picture: the first segment after a flush (a flushing seek of the graph) starts the subtitle
// stream over with it before the segment's first picture reaches the renderer, which waits for the
// subtitles of that picture (its "wait-text"), so a paused picture is drawn with the cue of its new time
// whatever the timing of the threads.
GstPadProbeReturn followPicture(GstPad *, GstPadProbeInfo *Info, gpointer Data)
{
    GstEvent *event = GST_PAD_PROBE_INFO_EVENT(Info);
    if (!event || (GST_EVENT_TYPE(event) != GST_EVENT_FLUSH_STOP && GST_EVENT_TYPE(event) != GST_EVENT_SEGMENT))
        return GST_PAD_PROBE_OK;
    const std::shared_ptr<TAssSubtitleSource> source = static_cast<std::weak_ptr<TAssSubtitleSource> *>(Data)->lock();
    if (!source)
        return GST_PAD_PROBE_OK;
    if (GST_EVENT_TYPE(event) == GST_EVENT_FLUSH_STOP) {
        source->PictureFlushed();
    } else {
        const GstSegment *segment = nullptr;
        gst_event_parse_segment(event, &segment);
        source->PictureSegment(*segment);
    }
    return GST_PAD_PROBE_OK;
}

// Each picture, before the renderer takes it: a replaced feed starts the subtitle stream over here,
// between two pictures, never beside the renderer's drawing (AssSubtitleFeed.h).
GstPadProbeReturn beforePicture(GstPad *, GstPadProbeInfo *Info, gpointer Data)
{
    const std::shared_ptr<TAssSubtitleSource> source = static_cast<std::weak_ptr<TAssSubtitleSource> *>(Data)->lock();
    if (!source)
        return GST_PAD_PROBE_OK;
    GstClockTime timestamp = GST_CLOCK_TIME_NONE;
    // The probe's data is a buffer or a list, as its type says (the accessors only cast).
    if (GST_PAD_PROBE_INFO_TYPE(Info) & GST_PAD_PROBE_TYPE_BUFFER)
        timestamp = GST_BUFFER_PTS(GST_PAD_PROBE_INFO_BUFFER(Info));
    else if (GstBufferList *list = GST_PAD_PROBE_INFO_BUFFER_LIST(Info); list && gst_buffer_list_length(list) > 0)
        timestamp = GST_BUFFER_PTS(gst_buffer_list_get(list, 0));
    source->PictureArrives(timestamp);
    return GST_PAD_PROBE_OK;
}

// The subtitle stream's start stays at the renderer's subtitle input (kept there as the input's own).
// The renderer would pass it on through its picture output: behind a paused picture held in its sink it
// waited there, and the subtitle stream's thread with it (a seek that started the subtitle stream over
// then waited for that thread for good); let through, it would stand in the picture's stream for the
// picture's own start.
GstPadProbeReturn keepSubtitleStreamStart(GstPad *Pad, GstPadProbeInfo *Info, gpointer)
{
    GstEvent *event = GST_PAD_PROBE_INFO_EVENT(Info);
    if (!event || GST_EVENT_TYPE(event) != GST_EVENT_STREAM_START)
        return GST_PAD_PROBE_OK;
    gst_pad_store_sticky_event(Pad, event);
    return GST_PAD_PROBE_DROP;
}

// Calls Visit with each subtitle overlay of Pipeline (playbin's, for the film's subtitle streams). When the
// graph changes meanwhile the walk begins again, after Restart.
void forEachSubtitleOverlay(GstElement *Pipeline, const std::function<void(GstElement *)> &Visit,
                            const std::function<void()> &Restart = {})
{
    GstIterator *it = gst_bin_iterate_all_by_element_factory_name(GST_BIN(Pipeline), "subtitleoverlay");
    GValue item = G_VALUE_INIT;
    for (GstIteratorResult next = gst_iterator_next(it, &item); next != GST_ITERATOR_DONE && next != GST_ITERATOR_ERROR;
         next = gst_iterator_next(it, &item)) {
        if (next == GST_ITERATOR_RESYNC) {
            gst_iterator_resync(it);
            if (Restart)
                Restart();
            continue;
        }
        Visit(GST_ELEMENT(g_value_get_object(&item)));
        g_value_reset(&item);
    }
    g_value_unset(&item);
    gst_iterator_free(it);
}

} // namespace

GstElement *MediaGraph::makeSubtitleRenderer()
{
    m_subtitleSource.reset();
    m_subtitleOverlay = nullptr;
    m_subtitleRendererError.clear();
    for (const char *needed : {"appsrc", "videoconvert", "assrender"}) {
        GstElementFactory *factory = gst_element_factory_find(needed);
        if (!factory) {
            m_subtitleRendererError = MissingElementText(QString::fromLatin1(needed));
            LogWrite(QStringLiteral("GStreamer: the graph has no subtitle renderer: ") + m_subtitleRendererError);
            return nullptr;
        }
        gst_object_unref(factory);
    }
    GstElement *bin = gst_bin_new(rendererBinName);
    GstElement *source = gst_element_factory_make("appsrc", rendererSourceName);
    GstElement *converter = gst_element_factory_make("videoconvert", rendererConverterName);
    GstElement *overlay = gst_element_factory_make("assrender", rendererOverlayName);
    if (!bin || !source || !converter || !overlay) {
        for (GstElement *e : {bin, source, converter, overlay})
            if (e)
                gst_object_unref(gst_object_ref_sink(e));
        m_subtitleRendererError = QStringLiteral("The subtitle renderer could not be made.");
        return nullptr;
    }
    gst_bin_add_many(GST_BIN(bin), source, converter, overlay, nullptr);
    GstPad *video = gst_element_get_static_pad(converter, "sink");
    GstPad *picture = gst_element_get_static_pad(overlay, "src");
    const bool linked = gst_element_link_pads(source, "src", overlay, "text_sink")
                        && gst_element_link_pads(converter, "src", overlay, "video_sink") && video && picture
                        && gst_element_add_pad(bin, gst_ghost_pad_new("sink", video))
                        && gst_element_add_pad(bin, gst_ghost_pad_new("src", picture));
    if (video)
        gst_object_unref(video);
    if (picture)
        gst_object_unref(picture);
    if (!linked) {
        gst_object_unref(gst_object_ref_sink(bin));
        m_subtitleRendererError = QStringLiteral("The subtitle renderer could not be made.");
        return nullptr;
    }
    guardRendererInputs(overlay);
    m_subtitleSource = std::make_shared<TAssSubtitleSource>(source, EmptyAssSubtitleFeed());
    // The picture waits in the renderer for the subtitles of its time (the subtitle stream feeds every
    // event at once and then its end, so it waits only while the stream starts over).
    g_object_set(overlay, "wait-text", TRUE, nullptr);
    GstPad *output = gst_element_get_static_pad(overlay, "src");
    GstPad *pictureInput = gst_element_get_static_pad(overlay, "video_sink");
    GstPad *subtitleInput = gst_element_get_static_pad(overlay, "text_sink");
    // The output's probe holds the picture input for as long as it lives.
    gst_pad_add_probe(output, GST_PAD_PROBE_TYPE_EVENT_UPSTREAM, seekThePictureAlone, gst_object_ref(pictureInput),
                      gst_object_unref);
    gst_pad_add_probe(pictureInput, GstPadProbeType(GST_PAD_PROBE_TYPE_EVENT_DOWNSTREAM | GST_PAD_PROBE_TYPE_EVENT_FLUSH),
                      followPicture, new std::weak_ptr<TAssSubtitleSource>(m_subtitleSource),
                      [](gpointer Data) { delete static_cast<std::weak_ptr<TAssSubtitleSource> *>(Data); });
    gst_pad_add_probe(pictureInput, GstPadProbeType(GST_PAD_PROBE_TYPE_BUFFER | GST_PAD_PROBE_TYPE_BUFFER_LIST),
                      beforePicture, new std::weak_ptr<TAssSubtitleSource>(m_subtitleSource),
                      [](gpointer Data) { delete static_cast<std::weak_ptr<TAssSubtitleSource> *>(Data); });
    gst_pad_add_probe(subtitleInput, GST_PAD_PROBE_TYPE_EVENT_DOWNSTREAM, keepSubtitleStreamStart, nullptr, nullptr);
    gst_object_unref(output);
    gst_object_unref(pictureInput);
    gst_object_unref(subtitleInput);
    m_subtitleOverlay = overlay;
    return bin;
}

bool MediaGraph::HasSubtitleRenderer() const
{
    return m_pipeline && m_subtitleSource && m_subtitleOverlay;
}

bool MediaGraph::SetSubtitleFile(const QString &fileName, std::shared_ptr<const TAssSubtitleFeed> feed)
{
    if (!IsPlaybin() || m_dvd) {
        m_lastError = QStringLiteral("The subtitle renderer works on films, not on DVDs.");
        return false;
    }
    if (!HasSubtitleRenderer()) {
        m_lastError = m_subtitleRendererError.isEmpty() ? QStringLiteral("The graph has no subtitle renderer.")
                                                        : m_subtitleRendererError;
        return false;
    }
    if (!fileName.isEmpty() && !feed) {
        m_lastError = QStringLiteral("No subtitles were read from the file.");
        return false;
    }
    const bool wasShown = m_ownShown;
    m_subtitleFile = fileName;
    m_ownFeed = fileName.isEmpty() ? nullptr : std::move(feed);
    m_subtitleRendererError.clear();
    if (fileName.isEmpty())
        m_ownShown = false;
    // Only what is shown reaches the renderer.
    if (wasShown) {
        applyOwnFeed();
        redrawWithNewSubtitles();
    }
    return true;
}

void MediaGraph::ShowOwnSubtitles(bool shown)
{
    ChooseSubtitles(shown, FilmSubtitleStreamShown());
}

int MediaGraph::FilmSubtitleStreamShown() const
{
    if (!m_filmSubtitlesShown || !m_filmSubtitlesShown->load() || !IsPlaybin())
        return -1;
    gint count = 0, current = -1;
    g_object_get(m_pipeline, "n-text", &count, "current-text", &current, nullptr);
    return current >= 0 && current < count ? current : -1;
}

void MediaGraph::ChooseSubtitles(bool own, int film)
{
    own = own && m_ownFeed;
    const bool ownChanged = own != m_ownShown;
    bool filmChanged = false, filmShownAgain = false;
    if (m_filmSubtitlesShown && IsPlaybin()) {
        gint count = 0, current = -1;
        g_object_get(m_pipeline, "n-text", &count, "current-text", &current, nullptr);
        if (film >= 0 && film < count) {
            // The overlay's switch is turned on before the stream changes: the change rebuilds the
            // overlay's renderer, which takes the overlay's switch as it stands.
            filmShownAgain = filmChanged = showFilmSubtitles(true);
            if (current != film) {
                g_object_set(m_pipeline, "current-text", gint(film), nullptr);
                filmChanged = true;
            }
        } else {
            filmChanged = showFilmSubtitles(false);
        }
    }
    if (ownChanged) {
        m_ownShown = own;
        applyOwnFeed();
    }
    if (ownChanged || filmChanged)
        redrawWithNewSubtitles();
    // Pictures of subtitles that came while they were hidden were passed on as gaps and are gone
    // (MediaGraphOverlay.cpp): a playing film gets them again from a seek to where it plays, as a paused
    // one is drawn again. Text subtitles waited, in their renderer or at its input, and are there.
    if (filmShownAgain && TargetState() == GST_STATE_PLAYING && hasOverlayWithoutSwitch()) {
        Extended position = 0;
        if (!QueryPosition(position) || !SeekTime(position))
            LogWrite(QStringLiteral("GStreamer: the film's picture subtitles shown again were not sent again"));
    }
}

bool MediaGraph::hasOverlayWithoutSwitch() const
{
    bool found = false;
    forEachSubtitleOverlay(m_pipeline, [&found](GstElement *overlay) { found = found || !OverlayRendererHasSwitch(overlay); },
                           [&found] { found = false; });
    return found;
}

bool MediaGraph::showFilmSubtitles(bool shown)
{
    if (!m_filmSubtitlesShown)
        return false;
    const bool changed = m_filmSubtitlesShown->exchange(shown) != shown;
    // Turning a switch twice the same way changes nothing: a walk begun again passes no harm on.
    forEachSubtitleOverlay(m_pipeline, [shown](GstElement *overlay) {
        gboolean silent = FALSE;
        g_object_get(overlay, "silent", &silent, nullptr);
        // The overlay's switch is turned only while its renderer has a switch of its own (the overlay
        // turns that one); an overlay without one would rebuild its inside. There hidden subtitles are
        // passed on as gaps at the overlay's input instead (MediaGraphOverlay.cpp), so a renderer without
        // a switch draws none but the one it has already taken, until that one's end. An overlay left
        // switched off shows again whatever it takes.
        if (bool(silent) != !shown && (shown || OverlayRendererHasSwitch(overlay)))
            g_object_set(overlay, "silent", gboolean(!shown), nullptr);
        filmSubtitleSwitchTurned(overlay, shown);
    });
    return changed;
}

void MediaGraph::applyOwnFeed()
{
    if (!HasSubtitleRenderer())
        return;
    Extended position = 0;
    const bool placed = QueryPosition(position);
    const gint64 at = placed ? gint64(position * GST_SECOND) : 0;
    // A playing picture takes the new events as it flows; any other gets them with its next segment.
    m_subtitleSource->Replace(m_ownShown ? m_ownFeed : nullptr, TargetState() == GST_STATE_PLAYING, at);
}

bool MediaGraph::redrawPausedAt(Extended position)
{
    if (!SeekTime(position))
        return false;
    m_redrawPending = true;
    m_redrawPosition = position;
    return true;
}

void MediaGraph::redrawWithNewSubtitles()
{
    // The seek is answered in the background.
    Extended position = 0;
    if (TargetState() == GST_STATE_PAUSED && QueryPosition(position) && !redrawPausedAt(position))
        LogWrite(QStringLiteral("GStreamer: the paused picture was not drawn again with the new subtitles"));
}

bool MediaGraph::RedrawPausedPicture()
{
    Extended position = 0;
    return HasSubtitleRenderer() && m_ownShown && TargetState() == GST_STATE_PAUSED && QueryPosition(position)
           && redrawPausedAt(position);
}

bool MediaGraph::isFromSubtitleRenderer(GstMessage *message) const
{
    GstElement *bin = m_subtitleOverlay ? GST_ELEMENT(gst_object_get_parent(GST_OBJECT(m_subtitleOverlay))) : nullptr;
    const bool inside = bin && isInside(GST_MESSAGE_SRC(message), bin);
    if (bin)
        gst_object_unref(bin);
    return inside;
}
