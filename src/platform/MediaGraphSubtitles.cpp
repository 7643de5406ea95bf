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
// subtitle stream alone starts over at the position with the picture's segment, so the picture never
// stops; while it is paused, a seek to where it stands (answered in the background) draws the paused
// picture again; every seek of the graph starts the subtitle stream over before the picture
// (seekSubtitlesFirst below), so that the picture is drawn with the new events whatever the timing.
#include "MediaGraph.h"

#include "AssSubtitleFeed.h"
#include "LogFile.h"
#include "RuntimeNeeds.h"

#include <chrono>
#include <condition_variable>
#include <mutex>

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

// A seek that reaches the renderer from the picture's side. The libass renderer would pass it on to its
// picture input first, and meanwhile drop the subtitle it holds and stop waiting for subtitles: on a busy
// machine the new picture was then drawn before the subtitle stream had started over, without its cue
// (which a paused picture keeps). Here a flushing seek starts the subtitle stream over first and only
// then goes on to the picture, so the renderer waits for the cue of the new position before it draws.
struct SeekOrder
{
    std::weak_ptr<TAssSubtitleSource> Source;
    GstPad *Picture = nullptr;  // the renderer's picture input, held
    ~SeekOrder()
    {
        if (Picture)
            gst_object_unref(Picture);
    }
    // The subtitle stream's new segment, which the renderer needs before it knows to wait for the cue.
    std::mutex Lock;
    std::condition_variable Started;
    guint32 Awaited = GST_SEQNUM_INVALID;
    bool Seen = false;
};

// Notes the subtitle stream's segment of the seek a SeekOrder waits for, or its end: a stream with no
// event from the position on sends only its end (with the seek's number), and the renderer then draws
// the picture without waiting.
GstPadProbeReturn noteSubtitleSegment(GstPad *, GstPadProbeInfo *Info, gpointer Data)
{
    GstEvent *event = GST_PAD_PROBE_INFO_EVENT(Info);
    if (event && (GST_EVENT_TYPE(event) == GST_EVENT_SEGMENT || GST_EVENT_TYPE(event) == GST_EVENT_EOS)) {
        SeekOrder *order = static_cast<std::shared_ptr<SeekOrder> *>(Data)->get();
        std::lock_guard<std::mutex> lock(order->Lock);
        if (gst_event_get_seqnum(event) == order->Awaited) {
            order->Seen = true;
            order->Started.notify_all();
        }
    }
    return GST_PAD_PROBE_OK;
}

GstPadProbeReturn seekSubtitlesFirst(GstPad *, GstPadProbeInfo *Info, gpointer Data)
{
    GstEvent *event = GST_PAD_PROBE_INFO_EVENT(Info);
    if (!event || GST_EVENT_TYPE(event) != GST_EVENT_SEEK)
        return GST_PAD_PROBE_OK;
    GstSeekFlags flags = GST_SEEK_FLAG_NONE;
    gst_event_parse_seek(event, nullptr, nullptr, &flags, nullptr, nullptr, nullptr, nullptr);
    SeekOrder *order = static_cast<std::shared_ptr<SeekOrder> *>(Data)->get();
    const std::shared_ptr<TAssSubtitleSource> source = order->Source.lock();
    if (!(flags & GST_SEEK_FLAG_FLUSH) || !source)
        return GST_PAD_PROBE_OK;
    {
        std::unique_lock<std::mutex> lock(order->Lock);
        order->Awaited = gst_event_get_seqnum(event);
        order->Seen = false;
    }
    if (source->Seek(gst_event_ref(event))) {
        // The subtitle stream's thread sends its segment at once; the wait is capped only so that a
        // stream that cannot start over does not hold the picture's seek.
        std::unique_lock<std::mutex> lock(order->Lock);
        order->Started.wait_for(lock, std::chrono::seconds(2), [order] { return order->Seen; });
    }
    const gboolean taken = gst_pad_push_event(order->Picture, event);  // takes the event
    GST_PAD_PROBE_INFO_DATA(Info) = nullptr;
    GST_PAD_PROBE_INFO_FLOW_RETURN(Info) = taken ? GST_FLOW_OK : GST_FLOW_ERROR;
    return GST_PAD_PROBE_HANDLED;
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
    GstPad *output = gst_element_get_static_pad(overlay, "src");
    // Both probes share the order; each holds it as long as its pad.
    auto order = std::make_shared<SeekOrder>();
    order->Source = m_subtitleSource;
    order->Picture = gst_element_get_static_pad(overlay, "video_sink");
    const GDestroyNotify release = [](gpointer Data) { delete static_cast<std::shared_ptr<SeekOrder> *>(Data); };
    gst_pad_add_probe(output, GST_PAD_PROBE_TYPE_EVENT_UPSTREAM, seekSubtitlesFirst, new std::shared_ptr<SeekOrder>(order),
                      release);
    gst_object_unref(output);
    GstPad *subtitles = gst_element_get_static_pad(source, "src");
    gst_pad_add_probe(subtitles, GST_PAD_PROBE_TYPE_EVENT_DOWNSTREAM, noteSubtitleSegment,
                      new std::shared_ptr<SeekOrder>(order), release);
    gst_object_unref(subtitles);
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
    if (!segment && state == GST_STATE_PAUSED && placed && !redrawPausedAt(position))
        LogWrite(QStringLiteral("GStreamer: the paused picture was not drawn again with the new subtitles"));
}

bool MediaGraph::redrawPausedAt(Extended position)
{
    if (!SeekTime(position))
        return false;
    m_redrawPending = true;
    m_redrawPosition = position;
    return true;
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
