// The graph's own subtitle renderer (MediaGraph.h): the subtitle file the program hands to the graph is
// drawn into the picture by a renderer of ours that playbin applies to the video as its video filter:
// the libass renderer (inside a subtitleoverlay, which adds colour conversion only where the picture's
// format needs it) fed by an appsrc with the file's events as an SSA/ASS script. Nothing is left to
// GStreamer's typefinder, which cannot tell a short SubRip file from text.
//
// The renderer is built with the graph and stays for its life, with no events until a file is handed
// over and shown. Showing, hiding or changing the file only replaces the events the appsrc feeds (hidden
// subtitles are no events): while the film plays, the subtitle stream alone starts over at the position
// with the picture's segment, so the picture never stops; while it is paused, a seek to where it stands
// (answered in the background) draws the paused picture again; every seek of the graph starts the
// subtitle stream over before the picture (MediaGraph::seekWithRate), so that the picture is drawn with
// the new events whatever the timing. The renderer itself is never switched off, which would make
// subtitleoverlay rebuild its chain and drop the events it was given meanwhile.
#include "MediaGraph.h"

#include "AssSubtitleFeed.h"
#include "LogFile.h"
#include "RuntimeNeeds.h"

namespace {

constexpr char rendererBinName[] = "cw-subtitle-renderer";
constexpr char rendererSourceName[] = "cw-subtitle-source";
constexpr char rendererOverlayName[] = "cw-subtitle-overlay";

// Whether Object is Ancestor or lies inside it.
bool isInside(GstObject *Object, GstElement *Ancestor)
{
    return Object && Ancestor && (Object == GST_OBJECT(Ancestor) || gst_object_has_as_ancestor(Object, GST_OBJECT(Ancestor)));
}

} // namespace

GstElement *MediaGraph::makeSubtitleRenderer()
{
    m_subtitleSource.reset();
    m_subtitleOverlay = nullptr;
    m_subtitleRendererError.clear();
    // The renderer the overlay plugs for SSA/ASS streams must be there too.
    for (const char *needed : {"appsrc", "subtitleoverlay", "assrender"}) {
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
    GstElement *overlay = gst_element_factory_make("subtitleoverlay", rendererOverlayName);
    if (!bin || !source || !overlay) {
        for (GstElement *e : {bin, source, overlay})
            if (e)
                gst_object_unref(gst_object_ref_sink(e));
        m_subtitleRendererError = QStringLiteral("The subtitle renderer could not be made.");
        return nullptr;
    }
    gst_bin_add_many(GST_BIN(bin), source, overlay, nullptr);
    GstPad *video = gst_element_get_static_pad(overlay, "video_sink");
    GstPad *picture = gst_element_get_static_pad(overlay, "src");
    const bool linked = gst_element_link_pads(source, "src", overlay, "subtitle_sink") && video && picture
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
    m_subtitleSource = std::make_shared<TAssSubtitleSource>(source, EmptyAssSubtitleFeed());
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
    if (wasShown)
        applyOwnFeed();
    return true;
}

void MediaGraph::ShowOwnSubtitles(bool shown)
{
    shown = shown && m_ownFeed;
    if (shown == m_ownShown)
        return;
    m_ownShown = shown;
    applyOwnFeed();
}

void MediaGraph::applyOwnFeed()
{
    if (!HasSubtitleRenderer())
        return;
    Extended position = 0;
    const bool placed = QueryPosition(position);
    const gint64 at = placed ? gint64(position * GST_SECOND) : 0;
    const GstState state = TargetState();
    GstEvent *segmentEvent = nullptr;
    if (state == GST_STATE_PLAYING) {
        GstPad *video = gst_element_get_static_pad(m_subtitleOverlay, "video_sink");
        segmentEvent = video ? gst_pad_get_sticky_event(video, GST_EVENT_SEGMENT, 0) : nullptr;
        if (video)
            gst_object_unref(video);
    }
    const GstSegment *segment = nullptr;
    if (segmentEvent)
        gst_event_parse_segment(segmentEvent, &segment);
    if (segment && segment->format != GST_FORMAT_TIME)
        segment = nullptr;
    // A playing picture takes the new events as it flows; any other keeps them for the next seek.
    m_subtitleSource->Replace(m_ownShown ? m_ownFeed : nullptr, segment, at);
    if (segmentEvent)
        gst_event_unref(segmentEvent);
    // A paused picture is drawn again with the new events: the seek is answered in the background.
    if (!segment && state == GST_STATE_PAUSED && placed) {
        if (SeekTime(position)) {
            m_redrawPending = true;
            m_redrawPosition = position;
        } else {
            LogWrite(QStringLiteral("GStreamer: the paused picture was not drawn again with the new subtitles"));
        }
    }
}

bool MediaGraph::isFromSubtitleRenderer(GstMessage *message) const
{
    GstElement *bin = m_subtitleOverlay ? GST_ELEMENT(gst_object_get_parent(GST_OBJECT(m_subtitleOverlay))) : nullptr;
    const bool inside = bin && isInside(GST_MESSAGE_SRC(message), bin);
    if (bin)
        gst_object_unref(bin);
    return inside;
}
