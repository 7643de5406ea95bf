#include "VokMediaDetect.h"
#include "AssSubtitleFeed.h"
#include "ProgramGlobals.h"
#include "RendererSubtitleFeed.h"

#include "DelphiMath.h"
#include "DirectVobSubFilter.h"
#include "FourCC.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QLocale>
#include <QUrl>

#include <gst/audio/audio.h>
#include <gst/pbutils/pbutils.h>
#include <gst/tag/tag.h>
#include <gst/video/video.h>

#include <dvdread/dvd_reader.h>
#include <dvdread/ifo_read.h>
#include <dvdread/ifo_types.h>

#include <cmath>
#include <functional>

const TVokMediaInfo EmptyMediaInfo{};

const QStringList KnownSplitterClassIDs = {
    QStringLiteral("avidemux"),     QStringLiteral("matroskademux"), QStringLiteral("asfdemux"),
    QStringLiteral("mpegpsdemux"),  QStringLiteral("tsdemux"),       QStringLiteral("wavparse"),
    QStringLiteral("oggdemux"),     QStringLiteral("ssaparse"),      QStringLiteral("qtdemux"),
    QStringLiteral("flvdemux"),     QStringLiteral("rmdemux"),       QStringLiteral("subparse"),
    QStringLiteral("matroskaparse"),
};

const QStringList DirectVobSubClassIDs = {
    QStringLiteral("subtitleoverlay"),
    QStringLiteral("assrender"),
    QStringLiteral("textoverlay"),
};

namespace {

constexpr int maxNameLength = 128;
constexpr guint playFlagText = 0x4;

QString cutName(const gchar *name)
{
    return QString::fromUtf8(name ? name : "").left(maxNameLength);
}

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

bool directionIs(GstPad *pad, int direction)
{
    const GstPadDirection d = GST_PAD_DIRECTION(pad);
    return direction == PINDIR_OUTPUT ? d == GST_PAD_SRC : d == GST_PAD_SINK;
}

GstElementRef padOwner(GstPad *pad)
{
    return pad ? GstElementRef::adopt(gst_pad_get_parent_element(pad)) : GstElementRef();
}

QString structureName(const GstCaps *caps)
{
    if (!caps || gst_caps_is_empty(caps) || gst_caps_is_any(caps))
        return QString();
    return QString::fromUtf8(gst_structure_get_name(gst_caps_get_structure(caps, 0)));
}

QString kindNameOf(const QString &name)
{
    if (name.startsWith(QLatin1String("video/")) || name.startsWith(QLatin1String("image/")))
        return QStringLiteral("Video");
    if (name.startsWith(QLatin1String("audio/")))
        return QStringLiteral("Audio");
    if (name.startsWith(QLatin1String("text/")) || name.startsWith(QLatin1String("subpicture/"))
        || name.startsWith(QLatin1String("subtitle/")) || name == QLatin1String("application/x-ssa")
        || name == QLatin1String("application/x-ass") || name == QLatin1String("application/x-usf")
        || name.startsWith(QLatin1String("application/x-subtitle")))
        return QStringLiteral("Subtitles");
    return QStringLiteral("{%1}").arg(name);
}

QString capsKind(const GstCaps *caps)
{
    return kindNameOf(structureName(caps));
}

GstCapsRef currentCaps(GstPad *pad)
{
    return pad ? GstCapsRef::adopt(gst_pad_get_current_caps(pad)) : GstCapsRef();
}

constexpr quint32 fourCC(char a, char b, char c, char d)
{
    return quint32(quint8(a)) | quint32(quint8(b)) << 8 | quint32(quint8(c)) << 16 | quint32(quint8(d)) << 24;
}

int intField(const GstStructure *s, const char *field, int fallback = 0)
{
    int v = fallback;
    if (!gst_structure_get_int(s, field, &v))
        v = fallback;
    return v;
}

// A caps name, the field that tells its versions apart (none: every version) with the version,
// and the code that the caps stand for.
struct CapsCode {
    const char *name;
    const char *versionField;
    int version;
    quint32 code;
};

// Caps do not carry the compression code of the video: this table gives it back.
const CapsCode videoCodes[] = {
    {"video/x-xvid", nullptr, 0, fourCC('X', 'V', 'I', 'D')},
    {"video/x-divx", "divxversion", 3, fourCC('D', 'I', 'V', '3')},
    {"video/x-divx", "divxversion", 4, fourCC('D', 'I', 'V', 'X')},
    {"video/x-divx", "divxversion", 5, fourCC('D', 'X', '5', '0')},
    {"video/mpeg", "mpegversion", 1, 0xFFFFFF02},
    {"video/mpeg", "mpegversion", 2, 0xFFFFFF00},
    {"video/mpeg", "mpegversion", 4, fourCC('M', 'P', '4', 'V')},
    {"video/x-h264", nullptr, 0, fourCC('H', '2', '6', '4')},
    {"video/x-h263", nullptr, 0, fourCC('H', '2', '6', '3')},
    {"video/x-msmpeg", "msmpegversion", 41, fourCC('M', 'P', 'G', '4')},
    {"video/x-msmpeg", "msmpegversion", 42, fourCC('M', 'P', '4', '2')},
    {"video/x-msmpeg", "msmpegversion", 43, fourCC('M', 'P', '4', '3')},
    {"video/x-wmv", "wmvversion", 1, fourCC('W', 'M', 'V', '1')},
    {"video/x-wmv", "wmvversion", 2, fourCC('W', 'M', 'V', '2')},
    {"image/jpeg", nullptr, 0, fourCC('M', 'J', 'P', 'G')},
    {"video/x-huffyuv", nullptr, 0, fourCC('H', 'F', 'Y', 'U')},
    {"video/x-dv", nullptr, 0, fourCC('D', 'V', 'S', 'D')},
    {"video/x-cinepak", nullptr, 0, fourCC('C', 'V', 'I', 'D')},
    {"video/x-indeo", "indeoversion", 3, fourCC('I', 'V', '3', '2')},
    {"video/x-indeo", "indeoversion", 4, fourCC('I', 'V', '4', '1')},
    {"video/x-indeo", "indeoversion", 5, fourCC('I', 'V', '5', '0')},
    {"video/x-svq", "svqversion", 1, fourCC('S', 'V', 'Q', '1')},
    {"video/x-svq", "svqversion", 3, fourCC('S', 'V', 'Q', '3')},
};

// Nor do they carry the WAVE format tag of the audio (raw, MPEG and ADPCM audio are told apart
// by other fields, below).
const CapsCode audioTags[] = {
    {"audio/x-ac3", nullptr, 0, 0x2000},
    {"audio/ac3", nullptr, 0, 0x2000},
    {"audio/x-eac3", nullptr, 0, 0x2000},
    {"audio/x-private1-ac3", nullptr, 0, 0xFF00},
    {"audio/x-dts", nullptr, 0, 0x2001},
    {"audio/x-private1-dts", nullptr, 0, 0xFF06},
    {"audio/x-private1-lpcm", nullptr, 0, 0xFF05},
    {"audio/x-lpcm", nullptr, 0, 0xFF05},
    {"audio/x-vorbis", nullptr, 0, 0xFF0A},
    {"audio/x-wma", "wmaversion", 1, 0x0160},
    {"audio/x-wma", "wmaversion", 2, 0x0161},
    {"audio/x-wma", "wmaversion", 3, 0x0162},
    {"audio/x-alaw", nullptr, 0, 0x0006},
    {"audio/x-mulaw", nullptr, 0, 0x0007},
};

// The code of the table's row for the caps; 0 when none fits.
template <std::size_t N>
quint32 codeOfCaps(const CapsCode (&table)[N], const GstStructure *s, const QString &name)
{
    for (const CapsCode &c : table)
        if (name == QLatin1String(c.name) && (!c.versionField || intField(s, c.versionField) == c.version))
            return c.code;
    return 0;
}

quint32 fourCCOfCaps(const GstStructure *s)
{
    const QString name = QString::fromUtf8(gst_structure_get_name(s));
    if (name == QLatin1String("video/x-raw")) {
        const QString format = QString::fromUtf8(gst_structure_get_string(s, "format"));
        static const QHash<QString, quint32> raw = {
            {QStringLiteral("YUY2"), fourCC('Y', 'U', 'Y', '2')}, {QStringLiteral("UYVY"), fourCC('U', 'Y', 'V', 'Y')},
            {QStringLiteral("YV12"), fourCC('Y', 'V', '1', '2')}, {QStringLiteral("I420"), fourCC('I', '4', '2', '0')},
            {QStringLiteral("YVYU"), fourCC('Y', 'V', 'Y', 'U')}, {QStringLiteral("GRAY8"), fourCC('Y', '8', '0', '0')},
            {QStringLiteral("Y41B"), fourCC('Y', '4', '1', 'B')}, {QStringLiteral("Y42B"), fourCC('Y', '4', '2', 'B')},
            {QStringLiteral("IYU1"), fourCC('I', 'Y', 'U', '1')}, {QStringLiteral("IYU2"), fourCC('I', 'Y', 'U', '2')},
            {QStringLiteral("YVU9"), fourCC('Y', 'V', 'U', '9')}, {QStringLiteral("YUV9"), fourCC('Y', 'U', 'V', '9')},
        };
        return raw.value(format, 0);
    }
    return codeOfCaps(videoCodes, s, name);
}

quint16 waveTagOfCaps(const GstStructure *s)
{
    const QString name = QString::fromUtf8(gst_structure_get_name(s));
    if (name == QLatin1String("audio/x-raw")) {
        const QString format = QString::fromUtf8(gst_structure_get_string(s, "format"));
        return format.startsWith(QLatin1Char('F')) ? 0x0003 : 0x0001;
    }
    if (name == QLatin1String("audio/mpeg")) {
        const int version = intField(s, "mpegversion", 1);
        if (version == 1)
            return intField(s, "layer", 3) == 3 ? 0x0055 : 0x0050;
        return 0x00FF;  // AAC
    }
    if (name == QLatin1String("audio/x-adpcm")) {
        const QString layout = QString::fromUtf8(gst_structure_get_string(s, "layout"));
        if (layout == QLatin1String("microsoft"))
            return 0x0002;
        if (layout == QLatin1String("dvi"))
            return 0x0011;
        return 0;
    }
    return quint16(codeOfCaps(audioTags, s, name));
}

qint32 kbitOf(Extended bitsPerSecond)
{
    return qint32(DelphiRound(bitsPerSecond / 1000.0L));
}

qint32 tagBitrate(const GstTagList *tags)
{
    if (!tags)
        return 0;
    guint rate = 0;
    if (gst_tag_list_get_uint(tags, GST_TAG_BITRATE, &rate) && rate > 0)
        return kbitOf(rate);
    if (gst_tag_list_get_uint(tags, GST_TAG_NOMINAL_BITRATE, &rate) && rate > 0)
        return kbitOf(rate);
    return 0;
}

// The tags of one stream as a pad has seen them (its sticky tag events).
GstTagList *padTags(GstPad *pad)
{
    GstTagList *merged = nullptr;
    for (guint i = 0; pad; ++i) {
        GstEvent *event = gst_pad_get_sticky_event(pad, GST_EVENT_TAG, i);
        if (!event)
            break;
        GstTagList *tags = nullptr;
        gst_event_parse_tag(event, &tags);
        if (tags) {
            GstTagList *next = gst_tag_list_merge(merged, tags, GST_TAG_MERGE_KEEP);
            if (merged)
                gst_tag_list_unref(merged);
            merged = next;
        }
        gst_event_unref(event);
    }
    return merged;
}

// ISO 639-1 (or 639-2) code to the ISO 639-2 bibliographic code of the language table.
QString iso6392Code(const QString &code)
{
    if (code.isEmpty())
        return QString();
    const gchar *b = gst_tag_get_language_code_iso_639_2B(code.toUtf8().constData());
    return b ? QString::fromUtf8(b) : code.toLower();
}

QString tagString(const GstTagList *tags, const char *tag)
{
    gchar *value = nullptr;
    if (!tags || !gst_tag_list_get_string(tags, tag, &value))
        return QString();
    QString result = QString::fromUtf8(value);
    g_free(value);
    return result;
}

void describeStructure(const GstCaps *caps, TVokStreamInfo &info, const GstTagList *tags)
{
    const GstStructure *s = gst_caps_get_structure(caps, 0);
    const QString kind = info.KindName;
    if (kind == QLatin1String("Video")) {
        TVokVideoInfo &v = info.Video;
        v.Width = intField(s, "width");
        v.Height = intField(s, "height");
        int num = 0, den = 0;
        if (gst_structure_get_fraction(s, "framerate", &num, &den) && num > 0 && den > 0)
            v.FrameRate = Extended(num) / Extended(den);
        v.FourCC = fourCCOfCaps(s);
        if (gst_structure_has_name(s, "video/x-raw")) {
            GstVideoInfo vi;
            if (gst_video_info_from_caps(&vi, caps)) {
                const GstVideoFormatInfo *fi = vi.finfo;
                double bits = 0;
                for (guint c = 0; c < GST_VIDEO_FORMAT_INFO_N_COMPONENTS(fi); ++c)
                    bits += double(GST_VIDEO_FORMAT_INFO_DEPTH(fi, c))
                            / double(1 << (GST_VIDEO_FORMAT_INFO_W_SUB(fi, c) + GST_VIDEO_FORMAT_INFO_H_SUB(fi, c)));
                v.BitDepth = int(bits + 0.5);
            }
        } else {
            v.BitDepth = intField(s, "depth", intField(s, "bpp"));
        }
    } else if (kind == QLatin1String("Audio")) {
        TVokAudioInfo &a = info.Audio;
        a.FormatTag = waveTagOfCaps(s);
        a.SampleRate = intField(s, "rate");
        a.Channels = intField(s, "channels");
        if (a.FormatTag == 0xFF0A) {
            a.KBitRate = 0;  // as the Vorbis format block, nothing to say
        } else if (gst_structure_has_name(s, "audio/x-raw")) {
            GstAudioInfo ai;
            if (gst_audio_info_from_caps(&ai, caps))
                a.KBitRate = kbitOf(Extended(GST_AUDIO_INFO_BPF(&ai)) * GST_AUDIO_INFO_RATE(&ai) * 8);
        } else {
            const int capsRate = intField(s, "bitrate");
            a.KBitRate = capsRate > 0 ? kbitOf(capsRate) : tagBitrate(tags);
        }
    }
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

bool isDirectVobSub(GstElement *element)
{
    return objectName(element) == QLatin1String(DirectVobSubFilterName)
           || DirectVobSubClassIDs.contains(factoryName(element));
}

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

int playbinCount(GstElement *playbin, const char *property)
{
    gint n = 0;
    g_object_get(playbin, property, &n, nullptr);
    return n;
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
    // The seek's own flush, passed on from the new stream, ends the flush above.
    gst_element_seek_simple(playbin, GST_FORMAT_TIME, GstSeekFlags(GST_SEEK_FLAG_FLUSH | GST_SEEK_FLAG_ACCURATE),
                            position);
}

// The input pad of an element that feeds its output Out (null when it has none).
GstPadRef inputFeeding(GstPad *Out)
{
    GstPadRef in;
    GstIterator *it = gst_pad_iterate_internal_links(Out);
    GValue item = G_VALUE_INIT;
    if (it && gst_iterator_next(it, &item) == GST_ITERATOR_OK) {
        in = GstPadRef::share(GST_PAD(g_value_get_object(&item)));
        g_value_unset(&item);
    }
    if (it)
        gst_iterator_free(it);
    return in;
}

// The tags of a stream as they were sent out on its way to one of playbin's stream selectors, the ones
// nearest the selector first, up to the demuxer's output (or to the start of a subtitle file's chain).
// Tags reach the selector only with the stream's first data, after the decoder: a stream that is not the
// one shown (a second sound track) may not have come that far when the film has prerolled, while the
// demuxer has sent a track's tags out as it opened the track's output, before any data.
GstTagList *streamPathTags(GstPad *selectorPad)
{
    GstTagList *merged = padTags(selectorPad);
    GstPadRef pad = GstPadRef::share(selectorPad);
    for (int guard = 0; pad && guard < 32; ++guard) {
        GstPadRef out = resolvePeer(pad.get());
        GstElementRef owner = out ? padOwner(out.get()) : GstElementRef();
        if (!owner)
            break;
        if (GstTagList *tags = padTags(out.get())) {
            GstTagList *next = gst_tag_list_merge(merged, tags, GST_TAG_MERGE_KEEP);
            if (merged)
                gst_tag_list_unref(merged);
            gst_tag_list_unref(tags);
            merged = next;
        }
        if (factoryKlass(owner.get()).contains(QLatin1String("Demux")))
            break;
        // On through the element: the input that feeds this output.
        pad = inputFeeding(out.get());
    }
    return merged;
}

// The tags of playbin's audio or text stream Index: what playbin has seen of them, completed from the
// stream's way to playbin (null when there are none).
GstTagList *playbinStreamTags(GstElement *playbin, const char *kind, int index)
{
    GstTagList *tags = nullptr;
    g_signal_emit_by_name(playbin, qPrintable(QStringLiteral("get-%1-tags").arg(QLatin1String(kind))), index, &tags);
    GstPad *pad = nullptr;
    g_signal_emit_by_name(playbin, qPrintable(QStringLiteral("get-%1-pad").arg(QLatin1String(kind))), index, &pad);
    if (!pad)
        return tags;
    GstTagList *sent = streamPathTags(pad);
    gst_object_unref(pad);
    if (!sent)
        return tags;
    GstTagList *merged = gst_tag_list_merge(tags, sent, GST_TAG_MERGE_KEEP);
    if (tags)
        gst_tag_list_unref(tags);
    gst_tag_list_unref(sent);
    return merged;
}

// MPEG version of the system stream a demuxer reads. A demuxer that pulls its data gets no caps, so
// the type found upstream (typefind's "caps") is asked first.
int systemStreamVersion(GstElement *demux)
{
    GstPadRef sink = GstPadRef::adopt(gst_element_get_static_pad(demux, "sink"));
    GstCapsRef caps;
    if (GstPadRef peer = GstPadRef::adopt(sink ? gst_pad_get_peer(sink.get()) : nullptr)) {
        GstElementRef upstream = padOwner(peer.get());
        if (upstream && g_object_class_find_property(G_OBJECT_GET_CLASS(upstream.get()), "caps")) {
            GstCaps *found = nullptr;
            g_object_get(upstream.get(), "caps", &found, nullptr);
            caps = GstCapsRef::adopt(found);
        }
    }
    if (!caps || gst_caps_is_empty(caps.get()))
        caps = currentCaps(sink.get());
    if (!caps || gst_caps_is_empty(caps.get()) || gst_caps_is_any(caps.get()))
        return 0;
    return intField(gst_caps_get_structure(caps.get(), 0), "mpegversion");
}

quint8 containerKindOf(GstElement *element, const QString &fileName)
{
    const QString factory = factoryName(element);
    if (factory == QLatin1String("avidemux"))
        return 1;
    if (factory == QLatin1String("mpegpsdemux"))
        return systemStreamVersion(element) == 1 ? 2 : 3;
    if (factory == QLatin1String("tsdemux"))
        return 3;
    if (factory == QLatin1String("oggdemux"))
        return 4;
    if (factory == QLatin1String("asfdemux")) {
        const QString upper = fileName.toUpper();
        if (upper.endsWith(QLatin1String(".WMV")))
            return 5;
        if (upper.endsWith(QLatin1String(".ASF")))
            return 6;
        return 0;
    }
    if (factory == QLatin1String("matroskademux"))
        return 7;
    return 0;
}

bool isSplitter(GstElement *element)
{
    return factoryKlass(element).contains(QLatin1String("Demux"));
}

// Marks the video of MPEG and Ogg containers as the detection always has.
void applyContainerMarker(TVokVideoInfo &video, GstElement *splitter, const GstCaps *caps)
{
    const QString factory = factoryName(splitter);
    if (factory == QLatin1String("mpegpsdemux") || factory == QLatin1String("tsdemux")) {
        if (structureName(caps) == QLatin1String("video/mpeg")) {
            const int version = intField(gst_caps_get_structure(caps, 0), "mpegversion", 2);
            if (version == 1)
                video.FourCC = 0xFFFFFF02;
            else if (version == 2)
                video.FourCC = 0xFFFFFF00;
        }
    } else if (factory == QLatin1String("oggdemux")) {
        video.FourCC = 0xFFFFFF03;
    }
}

// Every output pad of a demuxer that carries caps, in pad order: its stream described, and the
// tags it has seen (null when none; they live only during the call).
void forEachDemuxedStream(GstElement *demux,
                          const std::function<void(TVokStreamInfo &desc, const GstTagList *tags)> &take)
{
    for (const GstPadRef &pad : elementPads(demux)) {
        if (GST_PAD_DIRECTION(pad.get()) != GST_PAD_SRC)
            continue;
        GstCapsRef caps = currentCaps(pad.get());
        if (!caps)
            continue;
        GstTagList *tags = padTags(pad.get());
        TVokStreamInfo desc;
        DescribeMediaType(caps.get(), desc, tags);
        take(desc, tags);
        if (tags)
            gst_tag_list_unref(tags);
    }
}

// Streams of a Matroska demuxer in track order, with their names and languages.
void readMatroskaStreams(GstElement *demux, TVokMediaInfo &info)
{
    bool videoTaken = false;
    forEachDemuxedStream(demux, [&](TVokStreamInfo &desc, const GstTagList *tags) {
        const QString language = iso6392Code(tagString(tags, GST_TAG_LANGUAGE_CODE));
        const QString title = tagString(tags, GST_TAG_TITLE);
        if (desc.KindName == QLatin1String("Video")) {
            if (!videoTaken) {
                info.Video = desc.Video;
                info.HasVideo = true;
                videoTaken = true;
            }
        } else if (desc.KindName == QLatin1String("Audio")) {
            TVokAudioInfo audio = desc.Audio;
            audio.LCID = Iso6392Lcid(language);
            audio.Name = title;
            info.AudioStreams.append(audio);
            info.AudioCount = info.AudioStreams.size();
        } else if (desc.KindName == QLatin1String("Subtitles")) {
            TVokSubtitleInfo sub;
            sub.Language = language;
            sub.Name = title;
            info.SubtitleStreams.append(sub);
            info.SubtitleCount = info.SubtitleStreams.size();
        }
    });
}

QList<TVokSubtitleInfo> playbinTextRows(MediaGraph *graph);

// The subtitle streams that the in-graph renderer can show, in its own numbering.
void readRendererStreams(MediaGraph *graph, GstElement *renderer, TVokMediaInfo &info)
{
    info.SubtitleCount = 0;
    info.SubtitleStreams.clear();
    if (isPlaybin(graph->Pipeline())) {
        info.SubtitleStreams = playbinTextRows(graph);
    } else {
        GstPadRef subPad = GstPadRef::adopt(gst_element_get_static_pad(renderer, "subtitle_sink"));
        if (!subPad)
            subPad = GstPadRef::adopt(gst_element_get_static_pad(renderer, "text_sink"));
        if (subPad && resolvePeer(subPad.get())) {
            GstTagList *tags = padTags(subPad.get());
            TVokSubtitleInfo sub;
            sub.Language = iso6392Code(tagString(tags, GST_TAG_LANGUAGE_CODE));
            sub.Name = tagString(tags, GST_TAG_TITLE);
            info.SubtitleStreams.append(sub);
            if (tags)
                gst_tag_list_unref(tags);
        }
    }
    info.SubtitleCount = info.SubtitleStreams.size();
}

// The undecoded caps of the stream that reaches a pad of playbin's stream selectors: upstream
// through the elements that pass it on, to the decoder's input or the demuxer's output.
GstCapsRef undecodedCaps(GstPad *selectorPad)
{
    GstPadRef pad = GstPadRef::share(selectorPad);
    GstCapsRef last = currentCaps(selectorPad);
    for (int guard = 0; pad && guard < 32; ++guard) {
        GstPadRef out = resolvePeer(pad.get());
        GstElementRef owner = out ? padOwner(out.get()) : GstElementRef();
        if (!owner)
            break;
        if (GstCapsRef caps = currentCaps(out.get()))
            last = caps;
        const QString klass = factoryKlass(owner.get());
        if (klass.contains(QLatin1String("Demux")))
            break;
        if (klass.contains(QLatin1String("Decoder"))) {
            for (const GstPadRef &in : elementPads(owner.get()))
                if (GST_PAD_DIRECTION(in.get()) == GST_PAD_SINK)
                    if (GstCapsRef caps = currentCaps(in.get()))
                        return caps;
            break;
        }
        // On through the element: the input that feeds this output.
        pad = inputFeeding(out.get());
    }
    return last;
}

// The subtitle rows of a playbin in the program's numbering: the graph's own subtitle file first (drawn
// by the graph's own renderer), then the film's own streams in playbin's order.
QList<TVokSubtitleInfo> playbinTextRows(MediaGraph *graph)
{
    QList<TVokSubtitleInfo> rows;
    if (!graph->SubtitleFile().isEmpty()) {
        TVokSubtitleInfo own;
        own.Name = QFileInfo(graph->SubtitleFile()).fileName();
        rows.append(own);
    }
    GstElement *playbin = graph->Pipeline();
    const int n = playbinCount(playbin, "n-text");
    for (int index = 0; index < n; ++index) {
        GstTagList *tags = playbinStreamTags(playbin, "text", index);
        TVokSubtitleInfo sub;
        sub.Language = iso6392Code(tagString(tags, GST_TAG_LANGUAGE_CODE));
        sub.Name = tagString(tags, GST_TAG_TITLE);
        if (sub.Name.isEmpty() && !sub.Language.isEmpty())
            sub.Name = Iso6392LanguageName(sub.Language);
        rows.append(sub);
        if (tags)
            gst_tag_list_unref(tags);
    }
    return rows;
}

// The audio and subtitle rows of a playbin, in playbin's own numbering (the one its stream choice
// takes): one source for the rows and the choice. Rows found before (the stand-alone detector's)
// fill in what the graph cannot tell, when they count the same streams.
void readPlaybinStreams(MediaGraph *graph, TVokMediaInfo &info)
{
    GstElement *playbin = graph->Pipeline();
    const QList<TVokAudioInfo> before = info.AudioStreams;
    info.AudioStreams.clear();
    const int audioCount = playbinCount(playbin, "n-audio");
    for (int i = 0; i < audioCount; ++i) {
        GstPad *pad = nullptr;
        g_signal_emit_by_name(playbin, "get-audio-pad", i, &pad);
        GstTagList *tags = playbinStreamTags(playbin, "audio", i);
        TVokStreamInfo desc;
        if (pad) {
            GstCapsRef caps = undecodedCaps(pad);
            DescribeMediaType(caps.get(), desc, tags);
            gst_object_unref(pad);
        }
        TVokAudioInfo audio = desc.Audio;
        if (before.size() == audioCount) {
            const TVokAudioInfo &known = before[i];
            if (audio.FormatTag == 0)
                audio.FormatTag = known.FormatTag;
            if (audio.KBitRate == 0 && audio.FormatTag != 0xFF0A)
                audio.KBitRate = known.KBitRate;
            if (audio.SampleRate == 0)
                audio.SampleRate = known.SampleRate;
            if (audio.Channels == 0)
                audio.Channels = known.Channels;
        }
        audio.LCID = Iso6392Lcid(iso6392Code(tagString(tags, GST_TAG_LANGUAGE_CODE)));
        audio.Name = tagString(tags, GST_TAG_TITLE);
        if (audio.Name.isEmpty())
            audio.Name = QStringLiteral("Audio %1").arg(i + 1);
        info.AudioStreams.append(audio);
        if (tags)
            gst_tag_list_unref(tags);
    }
    info.AudioCount = info.AudioStreams.size();

    info.SubtitleStreams = playbinTextRows(graph);
    info.SubtitleCount = info.SubtitleStreams.size();
}

void readVideoAttributes(const video_attr_t &attr, TDVDVideoAttributes &out)
{
    out.MpegVersion = attr.mpeg_version == 0 ? 1 : 2;
    const bool pal = attr.video_format == 1;
    out.FrameRate = pal ? 50 : 60;
    const int fullHeight = pal ? 576 : 480;
    switch (attr.picture_size) {
    case 0: out.Width = 720; out.Height = fullHeight; break;
    case 1: out.Width = 704; out.Height = fullHeight; break;
    case 2: out.Width = 352; out.Height = fullHeight; break;
    default: out.Width = 352; out.Height = fullHeight / 2; break;
    }
    if (attr.display_aspect_ratio == 3) {
        out.AspectX = 16;
        out.AspectY = 9;
    } else {
        out.AspectX = 4;
        out.AspectY = 3;
    }
}

void readAudioAttributes(const audio_attr_t &attr, TDVDAudioAttributes &out)
{
    // The IFO's coding mode; MPEG sound with dynamic range control has it in its quantisation bits.
    const bool drc = attr.quantization == 1;
    switch (attr.audio_format) {
    case 0: out.Format = 0; break;
    case 2: out.Format = drc ? 2 : 1; break;
    case 3: out.Format = drc ? 4 : 3; break;
    case 4: out.Format = 5; break;
    case 6: out.Format = 6; break;
    case 7: out.Format = 7; break;
    default: out.Format = 8; break;
    }
    out.Frequency = attr.sample_frequency == 1 ? 96000 : 48000;
    out.Channels = quint8(attr.channels + 1);
}

QString dvdLanguage(uint16_t code)
{
    const char two[3] = {char(code >> 8), char(code & 0xFF), 0};
    if (two[0] < 'a' || two[0] > 'z' || two[1] < 'a' || two[1] > 'z')
        return QString();
    return iso6392Code(QString::fromLatin1(two));
}

// The length of a media file as GstDiscoverer finds it; 0 when it cannot.
Extended detectorDuration(const QString &fileName)
{
    QFileInfo fi(fileName);
    if (!fi.isFile())
        return 0;
    EnsureGStreamer();
    GstDiscoverer *discoverer = gst_discoverer_new(10 * GST_SECOND, nullptr);
    if (!discoverer)
        return 0;
    const QString uri = QUrl::fromLocalFile(fi.absoluteFilePath()).toString(QUrl::FullyEncoded);
    GError *error = nullptr;
    GstDiscovererInfo *info = gst_discoverer_discover_uri(discoverer, uri.toUtf8().constData(), &error);
    if (error)
        g_error_free(error);
    Extended seconds = 0;
    if (info && gst_discoverer_info_get_result(info) == GST_DISCOVERER_OK) {
        const GstClockTime ns = gst_discoverer_info_get_duration(info);
        if (GST_CLOCK_TIME_IS_VALID(ns))
            seconds = Extended(ns) / 1e9L;
    }
    if (info)
        gst_discoverer_info_unref(info);
    g_object_unref(discoverer);
    return seconds;
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Stream description

void DescribeMediaType(const GstCaps *MediaType, TVokStreamInfo &Info, const GstTagList *Tags)
{
    Info = TVokStreamInfo();
    Info.KindName = capsKind(MediaType);
    if (MediaType && !gst_caps_is_empty(MediaType) && !gst_caps_is_any(MediaType))
        describeStructure(MediaType, Info, Tags);
}

QString StreamCaption(MediaGraph *Graph, GstPad *Pin)
{
    if (!Graph || !Pin)
        return QString();
    GstCapsRef caps = currentCaps(Pin);
    if (!caps)
        return QString();
    GstTagList *tags = padTags(Pin);
    TVokStreamInfo info;
    DescribeMediaType(caps.get(), info, tags);
    if (tags)
        gst_tag_list_unref(tags);
    if (info.KindName == QLatin1String("Video"))
        return info.KindName
               + QStringLiteral(" - %1, %2x%3, %4 fps")
                     .arg(FourCCDescription(qint32(info.Video.FourCC)))
                     .arg(info.Video.Width)
                     .arg(info.Video.Height)
                     .arg(QLocale::system().toString(double(info.Video.FrameRate), 'f', 3));
    if (info.KindName == QLatin1String("Audio"))
        return info.KindName
               + QStringLiteral(" - %1, %2 Hz, %3 ch")
                     .arg(WaveFormatTagName(info.Audio.FormatTag))
                     .arg(info.Audio.SampleRate)
                     .arg(info.Audio.Channels);
    return info.KindName;
}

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
        // Stream N is row N of the media information: the graph's own file first, when it has one.
        const int first = Graph->SubtitleFile().isEmpty() ? 0 : 1;
        const int count = playbinCount(pipeline, "n-text");
        guint flags = 0;
        g_object_get(pipeline, "flags", &flags, nullptr);
        if (N < 0 || N >= first + count) {
            Graph->ShowOwnSubtitles(false);
            if (count > 0)
                g_object_set(pipeline, "current-text", 0, nullptr);
            g_object_set(pipeline, "flags", flags & ~playFlagText, nullptr);
            return -1;
        }
        if (N < first) {
            Graph->ShowOwnSubtitles(true);
            g_object_set(pipeline, "flags", flags & ~playFlagText, nullptr);
            return N;
        }
        Graph->ShowOwnSubtitles(false);
        g_object_set(pipeline, "current-text", N - first, nullptr);
        g_object_set(pipeline, "flags", flags | playFlagText, nullptr);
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
        QString why;
        feed = ReadRendererSubtitleFeed(FileName, Extended(GlobalFPS), why);
        if (!feed)
            return fail(why);
    }
    if (!Graph->SetSubtitleFile(FileName, std::move(feed)))
        return fail(Graph->LastError());
    // The file's stream is the first row; an empty name leaves the film's own streams hidden.
    SelectSubtitleStream(Graph, FileName.isEmpty() ? -1 : 0);
    return true;
}

// ---------------------------------------------------------------------------------------------
// Media information

QString ContainerKindName(quint8 Kind)
{
    switch (Kind) {
    case 1: return QStringLiteral("AVI");
    case 2: return QStringLiteral("MPEG-1");
    case 3: return QStringLiteral("MPEG-2");
    case 4: return QStringLiteral("OGM");
    case 5: return QStringLiteral("WMV");
    case 6: return QStringLiteral("ASF");
    case 7: return QStringLiteral("Matroska");
    default: return QString();
    }
}

quint8 DetectMatroskaSplitter(MediaGraph *Graph)
{
    for (const GstElementRef &e : graphFilters(Graph))
        if (factoryName(e.get()) == QLatin1String("matroskademux"))
            return 7;
    return 0;
}

void ComputeVideoKBitRate(TVokMediaInfo &Info)
{
    qint64 audioSum = 0;
    for (int i = 0; i < Info.AudioCount && i < Info.AudioStreams.size(); ++i)
        audioSum += Info.AudioStreams[i].KBitRate;
    qint64 total = 0;
    if (Info.Duration > 0)
        total = qint32(DelphiRound(Extended(Info.FileSize) * 8 / Info.Duration / 1000));
    const qint64 video = total - audioSum;
    Info.Video.KBitRate = video > 0 ? qint32(video) : 0;
}

void DetectWithMediaDetector(const QString &FileName, TVokMediaInfo &Info)
{
    Info = EmptyMediaInfo;
    QFileInfo fi(FileName);
    Info.FileSize = fi.exists() ? fi.size() : 0;
    if (!fi.exists() || !fi.isFile())
        return;
    EnsureGStreamer();
    GError *error = nullptr;
    GstDiscoverer *discoverer = gst_discoverer_new(10 * GST_SECOND, &error);
    if (!discoverer) {
        if (error)
            g_error_free(error);
        return;
    }
    const QString uri = QUrl::fromLocalFile(fi.absoluteFilePath()).toString(QUrl::FullyEncoded);
    GstDiscovererInfo *info = gst_discoverer_discover_uri(discoverer, uri.toUtf8().constData(), &error);
    if (error) {
        g_error_free(error);
        error = nullptr;
    }
    if (info && gst_discoverer_info_get_result(info) == GST_DISCOVERER_MISSING_PLUGINS) {
        const gchar **details = gst_discoverer_info_get_missing_elements_installer_details(info);
        for (int i = 0; details && details[i]; ++i)
            ReportMissingMediaPiece(MissingPluginText(QString::fromUtf8(details[i])));
    }
    if (info && gst_discoverer_info_get_result(info) == GST_DISCOVERER_OK) {
        Info.Duration = 0;
        GList *videos = gst_discoverer_info_get_video_streams(info);
        for (GList *l = videos; l; l = l->next) {
            auto *v = GST_DISCOVERER_VIDEO_INFO(l->data);
            if (gst_discoverer_video_info_is_image(v))
                continue;
            GstCaps *caps = gst_discoverer_stream_info_get_caps(GST_DISCOVERER_STREAM_INFO(v));
            TVokStreamInfo desc;
            DescribeMediaType(caps, desc);
            if (caps)
                gst_caps_unref(caps);
            desc.Video.Width = int(gst_discoverer_video_info_get_width(v));
            desc.Video.Height = int(gst_discoverer_video_info_get_height(v));
            const guint num = gst_discoverer_video_info_get_framerate_num(v);
            const guint den = gst_discoverer_video_info_get_framerate_denom(v);
            if (num > 0 && den > 0)
                desc.Video.FrameRate = Extended(num) / Extended(den);
            if (desc.Video.BitDepth == 0)
                desc.Video.BitDepth = int(gst_discoverer_video_info_get_depth(v));
            Info.Video = desc.Video;
            Info.HasVideo = true;
            Info.Duration = Extended(gst_discoverer_info_get_duration(info)) / 1e9L;
        }
        gst_discoverer_stream_info_list_free(videos);
        GList *audios = gst_discoverer_info_get_audio_streams(info);
        for (GList *l = audios; l; l = l->next) {
            auto *a = GST_DISCOVERER_AUDIO_INFO(l->data);
            GstCaps *caps = gst_discoverer_stream_info_get_caps(GST_DISCOVERER_STREAM_INFO(a));
            const GstTagList *tags = gst_discoverer_stream_info_get_tags(GST_DISCOVERER_STREAM_INFO(a));
            TVokStreamInfo desc;
            DescribeMediaType(caps, desc, tags);
            if (caps)
                gst_caps_unref(caps);
            if (desc.Audio.SampleRate == 0)
                desc.Audio.SampleRate = int(gst_discoverer_audio_info_get_sample_rate(a));
            if (desc.Audio.Channels == 0)
                desc.Audio.Channels = int(gst_discoverer_audio_info_get_channels(a));
            if (desc.Audio.KBitRate == 0 && desc.Audio.FormatTag != 0xFF0A) {
                guint rate = gst_discoverer_audio_info_get_bitrate(a);
                if (rate == 0)
                    rate = gst_discoverer_audio_info_get_max_bitrate(a);
                desc.Audio.KBitRate = kbitOf(rate);
            }
            desc.Audio.Name = QStringLiteral("Audio %1").arg(Info.AudioCount + 1);
            Info.AudioStreams.append(desc.Audio);
            Info.AudioCount = Info.AudioStreams.size();
        }
        gst_discoverer_stream_info_list_free(audios);
    }
    if (info)
        gst_discoverer_info_unref(info);
    g_object_unref(discoverer);
    ComputeVideoKBitRate(Info);
}

void DetectMediaStreams(const QString &FileName, MediaGraph *Graph, bool UseMediaDetector, TVokMediaInfo &Info,
                        quint8 KnownKind)
{
    Info = EmptyMediaInfo;
    const bool dvd = Graph && Graph->IsDVD();
    if (UseMediaDetector && !dvd && KnownKind == 0)
        DetectWithMediaDetector(FileName, Info);

    const QList<GstElementRef> filters = graphFilters(Graph);
    const QHash<GstElement *, QString> names = uniqueNames(filters);
    GstElement *splitter = nullptr;
    bool matroskaRead = false;
    for (const GstElementRef &ref : filters) {
        GstElement *f = ref.get();
        Info.Graph.Nodes.append(snapshotNode(f, names));
        if (KnownKind == 7) {
            Info.ContainerKind = 7;
            if (!matroskaRead && factoryName(f) == QLatin1String("matroskademux")) {
                readMatroskaStreams(f, Info);
                matroskaRead = true;
            }
        } else if (isDirectVobSub(f)) {
            readRendererStreams(Graph, f, Info);
        }
        if (const quint8 kind = containerKindOf(f, FileName))
            Info.ContainerKind = kind;
        if (isSplitter(f))
            splitter = f;
    }
    Info.Graph.Count = Info.Graph.Nodes.size();
    if (dvd)
        return;

    Info.FileName = FileName;
    QFileInfo fi(FileName);
    Info.FileSize = fi.exists() ? fi.size() : 0;

    // Time units: durations of the video path (the whole pipeline only without video).
    bool framesOk = false, timeOk = false;
    GstPadRef videoPad = videoSinkPad(Graph);
    TVokVideoInfo sinkVideo;
    if (videoPad) {
        gint64 frames = -1, ns = -1;
        if (gst_pad_peer_query_duration(videoPad.get(), GST_FORMAT_DEFAULT, &frames) && frames > 0) {
            framesOk = true;
            Info.FrameCount = frames;
        }
        if (gst_pad_peer_query_duration(videoPad.get(), GST_FORMAT_TIME, &ns) && ns > 0) {
            timeOk = true;
            Info.Duration = Extended(ns) / 1e9L;
        }
        GstCapsRef caps = currentCaps(videoPad.get());
        TVokStreamInfo desc;
        DescribeMediaType(caps.get(), desc);
        sinkVideo = desc.Video;
    }
    if (!timeOk && Graph && Graph->Pipeline()) {
        gint64 ns = -1;
        if (gst_element_query_duration(Graph->Pipeline(), GST_FORMAT_TIME, &ns) && ns > 0) {
            timeOk = true;
            Info.Duration = Extended(ns) / 1e9L;
        }
    }
    if (!timeOk && Graph && Graph->Pipeline()) {
        // A stream without an index (an MP3 file without a Xing header) tells its length only
        // after more of it was read than the preroll reads; the stand-alone detector reads on.
        const Extended seconds = detectorDuration(FileName);
        if (seconds > 0) {
            timeOk = true;
            Info.Duration = seconds;
        }
    }
    if (KnownKind == 7 && !Info.HasVideo && videoPad) {
        Info.Video = sinkVideo;
        Info.HasVideo = true;
    }

    // Streams straight from the demuxer, when the stand-alone detector was not used.
    if (!UseMediaDetector && splitter && !matroskaRead) {
        forEachDemuxedStream(splitter, [&](TVokStreamInfo &desc, const GstTagList *) {
            if (desc.KindName == QLatin1String("Video")) {
                Info.Video = desc.Video;
                Info.HasVideo = true;
            } else if (desc.KindName == QLatin1String("Audio")) {
                desc.Audio.Name = QStringLiteral("Audio %1").arg(Info.AudioCount + 1);
                Info.AudioStreams.append(desc.Audio);
                Info.AudioCount = Info.AudioStreams.size();
            }
        });
    }
    // A playbin numbers the streams its choice takes: its rows are the ones listed.
    if (Graph && isPlaybin(Graph->Pipeline()))
        readPlaybinStreams(Graph, Info);
    if (Info.HasVideo && splitter) {
        GstPadRef videoOut = FindPinByMajorType(splitter, PINDIR_OUTPUT, QStringLiteral("Video"));
        GstCapsRef caps = currentCaps(videoOut.get());
        if (caps)
            applyContainerMarker(Info.Video, splitter, caps.get());
    }

    // The frame rate of the video path; frame positions are reached through time (frame / rate).
    const Extended videoRate = Info.Video.FrameRate > 0 ? Info.Video.FrameRate : sinkVideo.FrameRate;
    if (!framesOk && timeOk && videoPad && videoRate > 0) {
        framesOk = true;
        Info.FrameCount = DelphiRound(Info.Duration * videoRate);
    }
    if (framesOk && timeOk && Info.Duration > 0) {
        Info.Video.FrameRate = videoRate > 0 ? videoRate : Extended(Info.FrameCount) / Info.Duration;
        Info.TimeUnits = TimeModeFrames | TimeModeTime;
    } else if (timeOk) {
        Info.Video.FrameRate = 25.0L;
        Info.TimeUnits = TimeModeTime;
        Info.FrameCount = DelphiRound(Info.Duration * 25);
    } else {
        Info.TimeUnits = 0;
    }
    ComputeVideoKBitRate(Info);
}

void GetDVDInfoFromPath(const QString &Path, TVokDVDInfo &Info)
{
    Info = TVokDVDInfo();
    dvd_reader_t *dvd = OpenDVDReader(Path);
    if (!dvd)
        return;
    ifo_handle_t *vmg = ifoOpen(dvd, 0);
    if (vmg && vmg->tt_srpt) {
        Info.TitleCount = vmg->tt_srpt->nr_of_srpts;
        Info.Titles.resize(int(Info.TitleCount) + 1);
        QHash<int, ifo_handle_t *> titleSets;
        for (quint32 i = 0; i < Info.TitleCount; ++i) {
            const title_info_t &title = vmg->tt_srpt->title[i];
            TVokDVDTitleInfo &out = Info.Titles[int(i)];
            out.Chapters = title.nr_of_ptts;
            const int vts = title.title_set_nr;
            if (!titleSets.contains(vts))
                titleSets.insert(vts, ifoOpen(dvd, vts));
            ifo_handle_t *vtsi = titleSets.value(vts);
            if (!vtsi || !vtsi->vtsi_mat)
                continue;
            const vtsi_mat_t *mat = vtsi->vtsi_mat;
            readVideoAttributes(mat->vts_video_attr, out.TitleAttributes.Video);
            readVideoAttributes(mat->vtsm_video_attr, out.MenuAttributes.Video);
            out.TitleAttributes.AudioStreamCount = qMin<quint32>(mat->nr_of_vts_audio_streams, 8);
            for (quint32 a = 0; a < out.TitleAttributes.AudioStreamCount; ++a) {
                TDVDAudioAttributes audio;
                readAudioAttributes(mat->vts_audio_attr[a], audio);
                out.TitleAttributes.AudioStreams.append(audio);
                out.TitleAttributes.AudioLanguages.append(dvdLanguage(mat->vts_audio_attr[a].lang_code));
            }
            out.TitleAttributes.SubpictureStreamCount = qMin<quint32>(mat->nr_of_vts_subp_streams, 32);
            for (quint32 s = 0; s < out.TitleAttributes.SubpictureStreamCount; ++s)
                out.TitleAttributes.SubpictureLanguages.append(dvdLanguage(mat->vts_subp_attr[s].lang_code));
        }
        for (ifo_handle_t *h : titleSets)
            if (h)
                ifoClose(h);
    }
    if (vmg)
        ifoClose(vmg);
    DVDClose(dvd);
}

void GetDVDInfo(MediaGraph *Graph, TVokDVDInfo &Info)
{
    Info = TVokDVDInfo();
    if (Graph && Graph->IsDVD())
        GetDVDInfoFromPath(Graph->DVDPath(), Info);
}
