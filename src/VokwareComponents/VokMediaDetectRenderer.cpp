// The media detection's in-graph subtitle renderer: putting one into a graph (playbin is its own), the
// choice of the subtitle stream it shows, and the subtitle file it is handed.
#include "VokMediaDetectElements.h"

#include "AssSubtitleFeed.h"
#include "ProgramGlobals.h"

#include <memory>

using namespace mediadetect;

const QStringList DirectVobSubClassIDs = {
    QStringLiteral("subtitleoverlay"),
    QStringLiteral("assrender"),
    QStringLiteral("textoverlay"),
};

namespace {

// The model's reader of subtitle files, installed by the program at start.
TRendererSubtitleFeedReader rendererFeedReader = nullptr;

GstElementRef findSubtitleRenderer(MediaGraph *graph)
{
    const QList<GstElementRef> all = graphElementsWithBins(graph);
    for (const GstElementRef &e : all)
        if (objectName(e.get()) == QLatin1String(DirectVobSubFilterName))
            return e;
    for (const QString &factory : DirectVobSubClassIDs)
        for (const GstElementRef &e : all)
            if (factoryName(e.get()) == factory)
                return e;
    return {};
}

} // namespace

namespace mediadetect {

bool isDirectVobSub(GstElement *element)
{
    return objectName(element) == QLatin1String(DirectVobSubFilterName)
           || DirectVobSubClassIDs.contains(factoryName(element));
}

} // namespace mediadetect

// ---------------------------------------------------------------------------------------------
// Subtitle renderer

GstElementRef InsertDirectVobSub(MediaGraph *Graph)
{
    if (!Graph || !Graph->Pipeline())
        return {};
    // playbin renders subtitles itself, the film's own streams and a subtitle file given to it:
    // playbin is the renderer.
    if (isPlaybin(Graph->Pipeline()))
        return GstElementRef::share(Graph->Pipeline());
    if (GstElementRef existing = findSubtitleRenderer(Graph))
        return existing;

    GstPadRef sinkPad = videoSinkPad(Graph);
    if (!sinkPad)
        return {};
    GstPadRef upstream = GstPadRef::adopt(gst_pad_get_peer(sinkPad.get()));
    GstElementRef sink = padOwner(sinkPad.get());
    GstObject *parent = sink ? gst_object_get_parent(GST_OBJECT(sink.get())) : nullptr;
    if (!upstream || !parent || !GST_IS_BIN(parent)) {
        if (parent)
            gst_object_unref(parent);
        return {};
    }
    GstBin *bin = GST_BIN(parent);
    GstElement *overlay = MakeMediaElement("subtitleoverlay", DirectVobSubFilterName);
    if (!overlay) {
        gst_object_unref(parent);
        return {};
    }
    gst_object_ref_sink(overlay);
    GstElementRef overlayRef = GstElementRef::adopt(overlay);

    // The links change while the graph is paused: going down to READY would make the demuxers drop
    // their outputs. A prerolled graph holds its streaming thread in the sink; flushing the sink lets
    // it return and stop, so nothing flows through the links while they change. The seek below
    // starts it again through the new chain.
    const GstState before = Graph->TargetState();
    Extended position = 0;
    const bool prerolled = before >= GST_STATE_PAUSED;
    if (prerolled) {
        Graph->QueryPosition(position);
        if (before == GST_STATE_PLAYING) {
            Graph->SetState(GST_STATE_PAUSED);
            Graph->WaitForState(Graph->SeekTimeoutMs);
        }
        gst_pad_send_event(sinkPad.get(), gst_event_new_flush_start());
        gst_pad_send_event(sinkPad.get(), gst_event_new_flush_stop(TRUE));
    }

    bool ok = gst_pad_unlink(upstream.get(), sinkPad.get());
    bool added = false;
    if (ok)
        ok = added = gst_bin_add(bin, overlay);
    GstPadRef videoIn = GstPadRef::adopt(gst_element_get_static_pad(overlay, "video_sink"));
    GstPadRef videoOut = GstPadRef::adopt(gst_element_get_static_pad(overlay, "src"));
    if (ok)
        ok = videoIn && videoOut && gst_pad_link(upstream.get(), videoIn.get()) == GST_PAD_LINK_OK;
    if (ok)
        ok = gst_pad_link(videoOut.get(), sinkPad.get()) == GST_PAD_LINK_OK;
    if (ok) {
        // Free subtitle outputs of the demuxers feed the renderer.
        GstPadRef subIn = GstPadRef::adopt(gst_element_get_static_pad(overlay, "subtitle_sink"));
        for (const GstElementRef &e : graphFilters(Graph)) {
            if (!isSplitter(e.get()) || !subIn || GST_PAD_PEER(subIn.get()))
                continue;
            for (const GstPadRef &pad : elementPads(e.get())) {
                if (GST_PAD_DIRECTION(pad.get()) != GST_PAD_SRC || GST_PAD_PEER(pad.get()))
                    continue;
                GstCapsRef caps = currentCaps(pad.get());
                if (caps && capsKind(caps.get()) == QLatin1String("Subtitles")
                    && gst_pad_link(pad.get(), subIn.get()) == GST_PAD_LINK_OK)
                    break;
            }
        }
        ok = gst_element_sync_state_with_parent(overlay);
    }
    // The new chain prerolls again from where the graph stood; a graph that does not answer is not
    // taken for a working one.
    if (ok && prerolled)
        ok = Graph->PausedSeekThrough(upstream.get(), position);
    if (!ok) {
        // Put the video back as it was.
        if (videoIn && GST_PAD_PEER(videoIn.get()))
            gst_pad_unlink(upstream.get(), videoIn.get());
        if (videoOut && GST_PAD_PEER(videoOut.get()))
            gst_pad_unlink(videoOut.get(), sinkPad.get());
        if (added) {
            gst_element_set_state(overlay, GST_STATE_NULL);
            gst_bin_remove(bin, overlay);
        }
        if (!GST_PAD_PEER(upstream.get()))
            gst_pad_link(upstream.get(), sinkPad.get());
        if (prerolled)
            Graph->PausedSeekThrough(upstream.get(), position);
        overlayRef.reset();
    }
    gst_object_unref(parent);
    if (before == GST_STATE_PLAYING)
        Graph->SetState(GST_STATE_PLAYING);
    return overlayRef;
}

int SelectSubtitleStream(MediaGraph *Graph, int N)
{
    if (!Graph || !Graph->Pipeline())
        return -1;
    GstElement *pipeline = Graph->Pipeline();
    if (isPlaybin(pipeline)) {
        // Stream N is row N of the media information: the graph's own file first, when it has one. The
        // graph is never rebuilt for a choice (MediaGraph::ChooseSubtitles).
        const int first = Graph->SubtitleFile().isEmpty() ? 0 : 1;
        const int count = playbinCount(pipeline, "n-text");
        if (N < 0 || N >= first + count) {
            Graph->ChooseSubtitles(false, -1);
            return -1;
        }
        if (N < first) {
            Graph->ChooseSubtitles(true, -1);
            return N;
        }
        Graph->ChooseSubtitles(false, N - first);
        return N;
    }
    GstElementRef renderer = findSubtitleRenderer(Graph);
    if (!renderer)
        return -1;
    // Our own renderer shows the one stream linked to it.
    const bool hasSilent = g_object_class_find_property(G_OBJECT_GET_CLASS(renderer.get()), "silent");
    GstPadRef subIn = GstPadRef::adopt(gst_element_get_static_pad(renderer.get(), "subtitle_sink"));
    const int count = subIn && resolvePeer(subIn.get()) ? 1 : 0;
    const bool show = N >= 0 && N < count;
    if (hasSilent)
        g_object_set(renderer.get(), "silent", show ? FALSE : TRUE, nullptr);
    return show ? N : -1;
}

TRendererSubtitleFeedReader SetRendererSubtitleFeedReader(TRendererSubtitleFeedReader Reader)
{
    const TRendererSubtitleFeedReader previous = rendererFeedReader;
    rendererFeedReader = Reader;
    return previous;
}

bool PutDirectVobSubFileName(MediaGraph *Graph, GstElement *Filter, const QString &FileName, QString *Why)
{
    auto fail = [Why](const QString &Text) {
        if (Why)
            *Why = Text;
        return false;
    };
    if (!Graph || !Filter || Filter != Graph->Pipeline() || !isPlaybin(Filter))
        return fail(QStringLiteral("The graph has no subtitle renderer."));
    std::shared_ptr<const TAssSubtitleFeed> feed;
    if (!FileName.isEmpty()) {
        if (!rendererFeedReader)
            return fail(QStringLiteral("The program has no reader of subtitle files for the renderer."));
        QString why;
        feed = rendererFeedReader(FileName, Extended(GlobalFPS), why);
        if (!feed)
            return fail(why);
    }
    if (!Graph->SetSubtitleFile(FileName, std::move(feed)))
        return fail(Graph->LastError());
    // The file's stream is the first row; an empty name leaves the film's own streams hidden.
    SelectSubtitleStream(Graph, FileName.isEmpty() ? -1 : 0);
    return true;
}
