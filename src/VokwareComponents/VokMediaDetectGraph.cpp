// The media detection's routines over the graph itself: finding filters (elements) and pins (pads) by
// name, class, direction and media type, following links through ghost pads, adding, linking and
// removing filters, choosing a splitter's stream, and the snapshot of the graph the graph painter draws.
// The element and pad helpers defined here are shared by the detection's other files
// (VokMediaDetectElements.h).
#include "VokMediaDetectElements.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>

using namespace mediadetect;

namespace {

constexpr int maxNameLength = 128;

QString cutName(const gchar *name)
{
    return QString::fromUtf8(name ? name : "").left(maxNameLength);
}

// Children of a bin in the order they were added.
QList<GstElementRef> binChildren(GstBin *bin)
{
    QList<GstElementRef> result;
    GST_OBJECT_LOCK(bin);
    for (GList *l = GST_BIN_CHILDREN(bin); l; l = l->next)
        result.prepend(GstElementRef::share(GST_ELEMENT(l->data)));
    GST_OBJECT_UNLOCK(bin);
    return result;
}

void collectElements(GstElement *element, bool withBins, QList<GstElementRef> &out)
{
    if (GST_IS_BIN(element)) {
        if (withBins)
            out.append(GstElementRef::share(element));
        for (const GstElementRef &child : binChildren(GST_BIN(element)))
            collectElements(child.get(), withBins, out);
    } else {
        out.append(GstElementRef::share(element));
    }
}

bool directionIs(GstPad *pad, int direction)
{
    const GstPadDirection d = GST_PAD_DIRECTION(pad);
    return direction == PINDIR_OUTPUT ? d == GST_PAD_SRC : d == GST_PAD_SINK;
}

// Shows stream Index of a kind (0 audio, 1 video) in place of the one playbin shows now.
//
// Playbin picks the stream through a selector that passes a flush on only from the stream it shows. A
// thread of the stream shown before may still be held behind the selector (a paused sink holds the
// buffer it was given, a full queue waits for room); the flush of the next seek reaches that thread's
// queue only through the stream no longer shown, so the seek would wait for the thread for ever. Hence,
// while the graph runs, the part behind the selector is flushed first, which lets every such thread go,
// and a flushing seek to the same place then brings the graph back with the new stream.
void switchPlaybinStream(GstElement *playbin, int kind, int index)
{
    const char *current = kind == 0 ? "current-audio" : "current-video";
    gint shown = -1;
    g_object_get(playbin, current, &shown, nullptr);
    if (shown == index)
        return;
    GstState state = GST_STATE_NULL;
    gst_element_get_state(playbin, &state, nullptr, 0);
    if (state < GST_STATE_PAUSED || shown < 0) {
        g_object_set(playbin, current, index, nullptr);
        return;
    }
    gint64 position = 0;
    if (!gst_element_query_position(playbin, GST_FORMAT_TIME, &position) || position < 0)
        position = 0;
    GstPad *shownPad = nullptr;
    g_signal_emit_by_name(playbin, kind == 0 ? "get-audio-pad" : "get-video-pad", shown, &shownPad);
    if (shownPad) {
        GstElementRef selector = padOwner(shownPad);
        GstPadRef output = selector ? GstPadRef::adopt(gst_element_get_static_pad(selector.get(), "src")) : GstPadRef();
        if (output)
            gst_pad_push_event(output.get(), gst_event_new_flush_start());
        gst_object_unref(shownPad);
    }
    g_object_set(playbin, current, index, nullptr);
    // The seek's own flush, passed on from the new stream, ends the flush above. The media plays on to its
    // end: no stop kept from an earlier seek.
    gst_element_seek(playbin, 1.0, GST_FORMAT_TIME, GstSeekFlags(GST_SEEK_FLAG_FLUSH | GST_SEEK_FLAG_ACCURATE),
                     GST_SEEK_TYPE_SET, position, GST_SEEK_TYPE_SET, GST_CLOCK_TIME_NONE);
}

} // namespace

namespace mediadetect {

QString objectName(gpointer object)
{
    if (!object)
        return QString();
    gchar *name = gst_object_get_name(GST_OBJECT(object));
    QString result = cutName(name);
    g_free(name);
    return result;
}

QString factoryName(GstElement *element)
{
    GstElementFactory *f = element ? gst_element_get_factory(element) : nullptr;
    return f ? QString::fromUtf8(gst_plugin_feature_get_name(GST_PLUGIN_FEATURE(f))) : QString();
}

QString factoryKlass(GstElement *element)
{
    GstElementFactory *f = element ? gst_element_get_factory(element) : nullptr;
    const gchar *klass = f ? gst_element_factory_get_metadata(f, GST_ELEMENT_METADATA_KLASS) : nullptr;
    return QString::fromUtf8(klass ? klass : "");
}

bool isPlaybin(GstElement *element)
{
    return factoryName(element) == QLatin1String("playbin");
}

// The filters of a graph: every element that is not a bin, in the order the bins got them.
QList<GstElementRef> graphFilters(MediaGraph *graph)
{
    QList<GstElementRef> out;
    if (graph && graph->Pipeline())
        collectElements(graph->Pipeline(), false, out);
    return out;
}

QList<GstElementRef> graphElementsWithBins(MediaGraph *graph)
{
    QList<GstElementRef> out;
    if (graph && graph->Pipeline())
        collectElements(graph->Pipeline(), true, out);
    return out;
}

QList<GstPadRef> elementPads(GstElement *element)
{
    QList<GstPadRef> result;
    if (!element)
        return result;
    GST_OBJECT_LOCK(element);
    for (GList *l = GST_ELEMENT_PADS(element); l; l = l->next)
        result.append(GstPadRef::share(GST_PAD(l->data)));
    GST_OBJECT_UNLOCK(element);
    return result;
}

// The pad of a real element on the other side of a link, followed through ghost pads in both
// directions; empty when the pad is not linked (or its link ends at an unlinked ghost pad).
GstPadRef resolvePeer(GstPad *pad)
{
    if (!pad)
        return {};
    GstPadRef peer = GstPadRef::adopt(gst_pad_get_peer(pad));
    for (int guard = 0; peer && guard < 64; ++guard) {
        if (GST_IS_GHOST_PAD(peer.get())) {
            // Into a bin: the ghost pad's target inside it.
            peer = GstPadRef::adopt(gst_ghost_pad_get_target(GST_GHOST_PAD(peer.get())));
            continue;
        }
        if (GST_IS_PROXY_PAD(peer.get())) {
            GstObject *parent = gst_object_get_parent(GST_OBJECT(peer.get()));
            if (parent && GST_IS_GHOST_PAD(parent)) {
                // Out of a bin: whatever the bin's ghost pad is linked to.
                peer = GstPadRef::adopt(gst_pad_get_peer(GST_PAD(parent)));
                gst_object_unref(parent);
                continue;
            }
            if (parent)
                gst_object_unref(parent);
        }
        return peer;
    }
    return {};
}

GstElementRef padOwner(GstPad *pad)
{
    return pad ? GstElementRef::adopt(gst_pad_get_parent_element(pad)) : GstElementRef();
}

// The video sink's input pad (playbin's video-sink, or the first sink element fed with video).
GstPadRef videoSinkPad(MediaGraph *graph)
{
    if (!graph || !graph->Pipeline())
        return {};
    if (isPlaybin(graph->Pipeline())) {
        GstElement *sink = nullptr;
        g_object_get(graph->Pipeline(), "video-sink", &sink, nullptr);
        if (sink) {
            GstPadRef pad = GstPadRef::adopt(gst_element_get_static_pad(sink, "sink"));
            gst_object_unref(sink);
            if (pad && GST_PAD_PEER(pad.get()))
                return pad;
        }
    }
    for (const GstElementRef &e : graphFilters(graph)) {
        if (!GST_OBJECT_FLAG_IS_SET(e.get(), GST_ELEMENT_FLAG_SINK))
            continue;
        for (const GstPadRef &pad : elementPads(e.get())) {
            if (GST_PAD_DIRECTION(pad.get()) != GST_PAD_SINK)
                continue;
            GstCapsRef caps = currentCaps(pad.get());
            if (caps && capsKind(caps.get()) == QLatin1String("Video"))
                return pad;
        }
    }
    return {};
}

// Names of the snapshot's nodes: element names are unique only within their bin, so a repeated
// name gets " #2", " #3"... in the nodes and in the pin references alike.
QHash<GstElement *, QString> uniqueNames(const QList<GstElementRef> &filters)
{
    QHash<GstElement *, QString> names;
    QHash<QString, int> seen;
    for (const GstElementRef &e : filters) {
        QString name = objectName(e.get());
        const int n = ++seen[name];
        if (n > 1)
            name += QStringLiteral(" #%1").arg(n);
        names.insert(e.get(), name);
    }
    return names;
}

TFGNodeInfo snapshotNode(GstElement *element, const QHash<GstElement *, QString> &names)
{
    TFGNodeInfo node;
    node.Name = names.value(element, objectName(element));
    node.HasPropertyPage = false;
    const QString klass = factoryKlass(element);
    node.Plumbing = klass == QLatin1String("Generic") || klass.split(QLatin1Char('/')).contains(QLatin1String("Converter"));
    for (const GstPadRef &pad : elementPads(element)) {
        TFGPinInfo pin;
        pin.Name = objectName(pad.get());
        pin.IsInput = GST_PAD_DIRECTION(pad.get()) != GST_PAD_SRC;
        if (GstPadRef peer = resolvePeer(pad.get())) {
            pin.ConnectedPin = objectName(peer.get());
            if (GstElementRef owner = padOwner(peer.get()))
                pin.ConnectedFilter = names.value(owner.get(), objectName(owner.get()));
        }
        node.Pins.append(pin);
    }
    node.PinCount = node.Pins.size();
    return node;
}

int playbinCount(GstElement *playbin, const char *property)
{
    gint n = 0;
    g_object_get(playbin, property, &n, nullptr);
    return n;
}

bool isSplitter(GstElement *element)
{
    return factoryKlass(element).contains(QLatin1String("Demux"));
}

} // namespace mediadetect

// ---------------------------------------------------------------------------------------------
// Graph routines

GstElementRef FindFilterByName(MediaGraph *Graph, const QString &Name)
{
    for (const GstElementRef &e : graphFilters(Graph))
        if (objectName(e.get()) == Name)
            return e;
    return {};
}

QString ElementSettingsText(GstElement *Element)
{
    if (!Element)
        return QString();
    guint count = 0;
    GParamSpec **properties = g_object_class_list_properties(G_OBJECT_GET_CLASS(Element), &count);
    QStringList lines;
    for (guint i = 0; i < count; ++i) {
        GParamSpec *property = properties[i];
        if (!(property->flags & G_PARAM_READABLE))
            continue;
        GValue value = G_VALUE_INIT;
        g_value_init(&value, property->value_type);
        g_object_get_property(G_OBJECT(Element), property->name, &value);
        QString text;
        if (G_VALUE_HOLDS_STRING(&value)) {
            text = QString::fromUtf8(g_value_get_string(&value));
        } else if (G_VALUE_HOLDS_OBJECT(&value)) {
            GObject *object = static_cast<GObject *>(g_value_get_object(&value));
            text = object && GST_IS_OBJECT(object) ? QString::fromUtf8(GST_OBJECT_NAME(object))
                                                   : (object ? QString::fromUtf8(G_OBJECT_TYPE_NAME(object)) : QStringLiteral("-"));
        } else if (const GType type = G_TYPE_FUNDAMENTAL(property->value_type);
                   type == G_TYPE_BOXED && property->value_type != GST_TYPE_CAPS && property->value_type != GST_TYPE_STRUCTURE) {
            // Samples, buffers and the like: only their kind (a frame is no text to show).
            text = QString::fromUtf8(g_type_name(property->value_type));
        } else if (gchar *serialized = gst_value_serialize(&value)) {
            text = QString::fromUtf8(serialized);
            g_free(serialized);
        } else if (g_value_type_transformable(property->value_type, G_TYPE_STRING)) {
            GValue string = G_VALUE_INIT;
            g_value_init(&string, G_TYPE_STRING);
            g_value_transform(&value, &string);
            text = QString::fromUtf8(g_value_get_string(&string));
            g_value_unset(&string);
        } else {
            text = QStringLiteral("-");
        }
        g_value_unset(&value);
        lines << QString::fromUtf8(property->name) + QStringLiteral(": ") + text;
    }
    g_free(properties);
    return lines.join(QLatin1Char('\n'));
}

GstElementRef FindFilterByClassIDs(MediaGraph *Graph, const QStringList &ClassIDs)
{
    for (const GstElementRef &e : graphFilters(Graph))
        if (ClassIDs.contains(factoryName(e.get())))
            return e;
    return {};
}

void FindFiltersByClassIDs(MediaGraph *Graph, const QStringList &ClassIDs, TFilterArray &Filters)
{
    Filters.clear();
    for (const GstElementRef &e : graphFilters(Graph)) {
        const QString factory = factoryName(e.get());
        for (const QString &id : ClassIDs)
            if (id == factory)
                Filters.append(e);
    }
}

GstElementRef FindSourceFilterByFileName(MediaGraph *Graph, const QString &FileName)
{
    for (const GstElementRef &e : graphFilters(Graph)) {
        GParamSpec *property = g_object_class_find_property(G_OBJECT_GET_CLASS(e.get()), "location");
        if (!property || property->value_type != G_TYPE_STRING || !GST_OBJECT_FLAG_IS_SET(e.get(), GST_ELEMENT_FLAG_SOURCE))
            continue;
        gchar *location = nullptr;
        g_object_get(e.get(), "location", &location, nullptr);
        const bool match = location && QString::fromUtf8(location) == FileName;
        g_free(location);
        if (match)
            return e;
    }
    return {};
}

GstElementRef FindUnconnectedInputFilter(MediaGraph *Graph)
{
    for (const GstElementRef &e : graphFilters(Graph)) {
        bool connectedInput = false, freeInput = false;
        for (const GstPadRef &pad : elementPads(e.get())) {
            if (GST_PAD_DIRECTION(pad.get()) != GST_PAD_SINK)
                continue;
            if (resolvePeer(pad.get()))
                connectedInput = true;
            else
                freeInput = true;
        }
        if (!connectedInput && freeInput)
            return e;
    }
    return {};
}

GstPadRef FindPinByName(MediaGraph *Graph, const QString &FilterName, const QString &PinName)
{
    GstElementRef filter = FindFilterByName(Graph, FilterName);
    for (const GstPadRef &pad : elementPads(filter.get()))
        if (objectName(pad.get()) == PinName)
            return pad;
    return {};
}

GstPadRef FindConnectedPin(MediaGraph *Graph, GstElement *Filter, int Direction)
{
    if (!Graph || !Filter)
        return {};
    for (const GstPadRef &pad : elementPads(Filter))
        if (directionIs(pad.get(), Direction) && resolvePeer(pad.get()))
            return pad;
    return {};
}

GstPadRef FindUnconnectedPin(MediaGraph *Graph, GstElement *Filter, int Direction)
{
    if (!Graph || !Filter)
        return {};
    for (const GstPadRef &pad : elementPads(Filter))
        if (directionIs(pad.get(), Direction) && !resolvePeer(pad.get()))
            return pad;
    return {};
}

GstPadRef FindPinByMajorType(GstElement *Filter, int Direction, const QString &MajorType)
{
    for (const GstPadRef &pad : elementPads(Filter))
        if (PinMatches(pad.get(), Direction, MajorType, true))
            return pad;
    return {};
}

bool PinMatches(GstPad *Pin, int Direction, const QString &MajorType, bool TypeTest)
{
    if (!Pin || !directionIs(Pin, Direction))
        return false;
    if (!TypeTest)
        return true;
    GstCapsRef caps = currentCaps(Pin);
    return caps && capsKind(caps.get()) == MajorType;
}

GstElementRef GetConnectedFilter(MediaGraph *Graph, GstPad *Pin)
{
    if (!Graph || !Pin)
        return {};
    GstPadRef peer = resolvePeer(Pin);
    return padOwner(peer.get());
}

GstElementRef GetChainStartFilter(MediaGraph *Graph, GstElement *Filter)
{
    if (!Graph || !Filter)
        return {};
    GstElementRef current = GstElementRef::share(Filter);
    for (int guard = 0; guard < 1000; ++guard) {
        GstPadRef input = FindConnectedPin(Graph, current.get(), PINDIR_INPUT);
        GstElementRef up = GetConnectedFilter(Graph, input.get());
        if (!up)
            break;
        current = up;
    }
    return current;
}

GstElementRef GetChainEndFilter(MediaGraph *Graph, GstElement *Filter)
{
    if (!Graph || !Filter)
        return {};
    GstElementRef result;
    GstElementRef current = GstElementRef::share(Filter);
    for (int guard = 0; guard < 1000; ++guard) {
        GstPadRef output = FindConnectedPin(Graph, current.get(), PINDIR_OUTPUT);
        GstElementRef down = GetConnectedFilter(Graph, output.get());
        if (!down)
            break;
        result = down;
        current = down;
    }
    return result;
}

bool IsPinConnected(MediaGraph *Graph, GstPad *Pin)
{
    return Graph && Pin && resolvePeer(Pin);
}

bool IsInputPin(MediaGraph *Graph, GstPad *Pin)
{
    return Graph && Pin && GST_PAD_DIRECTION(Pin) == GST_PAD_SINK;
}

QString GetFilterName(MediaGraph *Graph, GstElement *Filter)
{
    if (!Graph)
        return QStringLiteral("Null graph");
    if (!Filter)
        return QStringLiteral("Null filter");
    const QString name = objectName(Filter);
    return name.isEmpty() ? QStringLiteral("Error getting filter info") : name;
}

QString GetPinName(MediaGraph *Graph, GstPad *Pin, bool WithFilter)
{
    if (!Graph)
        return QStringLiteral("Null graph");
    if (!Pin)
        return QStringLiteral("Null pin");
    QString name = objectName(Pin);
    if (WithFilter) {
        GstElementRef owner = padOwner(Pin);
        name += QStringLiteral(" (") + GetFilterName(Graph, owner.get()) + QLatin1Char(')');
    }
    return name;
}

QString GetConnectedPinName(MediaGraph *Graph, GstPad *Pin, bool WithFilter)
{
    if (!Graph)
        return QStringLiteral("Null graph");
    if (!Pin)
        return QStringLiteral("Null pin");
    GstPadRef peer = resolvePeer(Pin);
    if (!peer)
        return QStringLiteral("Not connected");
    return GetPinName(Graph, peer.get(), WithFilter);
}

GstElementRef AddFilterByCLSID(MediaGraph *Graph, const QString &ClassID, const QString &Name, bool LoadFile)
{
    if (!Graph || !Graph->Pipeline() || !GST_IS_BIN(Graph->Pipeline()))
        return {};
    GstElement *element = MakeMediaElement(ClassID.toUtf8().constData());
    if (!element)
        return {};
    gst_object_ref_sink(element);
    GstElementRef ref = GstElementRef::adopt(element);
    GParamSpec *location = g_object_class_find_property(G_OBJECT_GET_CLASS(element), "location");
    const bool loads = LoadFile && location && location->value_type == G_TYPE_STRING;
    QString elementName = Name;
    if (loads) {
        g_object_set(element, "location", QFile::encodeName(Name).constData(), nullptr);
        elementName = QFileInfo(Name).fileName();
    }
    if (!elementName.isEmpty())
        gst_object_set_name(GST_OBJECT(element), elementName.toUtf8().constData());
    if (!gst_bin_add(GST_BIN(Graph->Pipeline()), element))
        return {};
    return ref;
}

bool ConnectFilters(MediaGraph *Graph, GstElement *Up, GstElement *Down)
{
    if (!Graph || !Up || !Down)
        return false;
    GstPadRef output = FindUnconnectedPin(Graph, Up, PINDIR_OUTPUT);
    if (!output)
        return false;
    GstPadRef input = FindUnconnectedPin(Graph, Down, PINDIR_INPUT);
    if (!input) {
        // Muxers and the like offer their inputs on request.
        GstCapsRef caps = currentCaps(output.get());
        input = GstPadRef::adopt(gst_element_get_compatible_pad(Down, output.get(), caps.get()));
    }
    if (!input)
        return false;
    return gst_pad_link(output.get(), input.get()) == GST_PAD_LINK_OK;
}

bool RemoveFilterFromGraph(MediaGraph *Graph, GstElement *Filter)
{
    if (!Graph || !Filter)
        return false;
    GstObject *parent = gst_object_get_parent(GST_OBJECT(Filter));
    if (!parent)
        return false;
    bool ok = false;
    if (GST_IS_BIN(parent)) {
        GstElementRef keep = GstElementRef::share(Filter);
        gst_element_set_state(Filter, GST_STATE_NULL);
        ok = gst_bin_remove(GST_BIN(parent), Filter);
    }
    gst_object_unref(parent);
    return ok;
}

int SelectSplitterStream(MediaGraph *Graph, GstElement *Splitter, int Index, int Kind)
{
    if (!Graph || !Splitter || Index < 0)
        return -1;
    GstElement *pipeline = Graph->Pipeline();
    if (pipeline && isPlaybin(pipeline)) {
        const char *count = Kind == 0 ? "n-audio" : Kind == 1 ? "n-video" : "n-text";
        if (Index >= playbinCount(pipeline, count))
            return -1;
        if (Kind == 2)
            g_object_set(pipeline, "current-text", Index, nullptr);  // playbin flushes its text path itself
        else if (Kind == 0 && !Graph->IsDVD())
            return Graph->SelectAudioStream(Index) ? Index : -1;  // keeps position, state and rate
        else
            switchPlaybinStream(pipeline, Kind, Index);
        return Index;
    }
    // A graph of our own: the stream exists and is linked onward.
    int counters[3] = {0, 0, 0};
    for (const GstPadRef &pad : elementPads(Splitter)) {
        if (GST_PAD_DIRECTION(pad.get()) != GST_PAD_SRC)
            continue;
        GstCapsRef caps = currentCaps(pad.get());
        if (!caps)
            continue;
        const QString kind = capsKind(caps.get());
        const int k = kind == QLatin1String("Audio") ? 0 : kind == QLatin1String("Video") ? 1 : 2;
        if (k == Kind && counters[k] == Index && resolvePeer(pad.get()))
            return Index;
        ++counters[k];
    }
    return -1;
}

void ClearFilterArray(TFilterArray &Filters)
{
    for (GstElementRef &f : Filters)
        f.reset();
}

void GetGraphInfo(MediaGraph *Graph, TFGGraphInfo &Info)
{
    Info = TFGGraphInfo();
    const QList<GstElementRef> filters = graphFilters(Graph);
    const QHash<GstElement *, QString> names = uniqueNames(filters);
    // Listed newest first, as a graph enumerates its filters: the renderers, added last, lead and the
    // source ends the list. The graph painter places an element in the column of the one that feeds
    // it when it comes later in the list, so oldest first would put whole chains in one column.
    for (auto e = filters.crbegin(); e != filters.crend(); ++e)
        Info.Nodes.append(snapshotNode(e->get(), names));
    Info.Count = Info.Nodes.size();
}
