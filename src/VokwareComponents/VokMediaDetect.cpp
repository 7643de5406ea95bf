// Media detection: what a film is made of (container, video, sound tracks and subtitle streams, length
// and time units), read from the player's graph and, where asked, from GStreamer's stand-alone
// detector. The description of caps is in VokMediaDetectCaps.cpp, the routines over the graph in
// VokMediaDetectGraph.cpp, the in-graph subtitle renderer in VokMediaDetectRenderer.cpp and the DVD
// title table in VokMediaDetectDVD.cpp.
#include "VokMediaDetectElements.h"

#include "DelphiMath.h"
#include "DirectVobSubFilter.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QUrl>

#include <gst/pbutils/pbutils.h>
#include <gst/tag/tag.h>

#include <functional>

using namespace mediadetect;

const TVokMediaInfo EmptyMediaInfo{};

const QStringList KnownSplitterClassIDs = {
    QStringLiteral("avidemux"),     QStringLiteral("matroskademux"), QStringLiteral("asfdemux"),
    QStringLiteral("mpegpsdemux"),  QStringLiteral("tsdemux"),       QStringLiteral("wavparse"),
    QStringLiteral("oggdemux"),     QStringLiteral("ssaparse"),      QStringLiteral("qtdemux"),
    QStringLiteral("flvdemux"),     QStringLiteral("rmdemux"),       QStringLiteral("subparse"),
    QStringLiteral("matroskaparse"),
};

namespace {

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

// A discoverer that gives up on a file after the program's 10 s (MediaWaitMs).
GstDiscoverer *newDiscoverer(GError **Error)
{
    return gst_discoverer_new(GstClockTime(MediaWaitMs(10000)) * GST_MSECOND, Error);
}

// Every stream parsebin finds goes to a sink of its own.
void parsedStreamAdded(GstElement *, GstPad *Pad, gpointer Pipeline)
{
    DiscardStream(static_cast<GstElement *>(Pipeline), Pad);
}

// The length of a media file, read through its parsers to its end (nothing is decoded); 0 when it cannot be
// told within the program's 10 s (MediaWaitMs). A stream without an index (an MP3 file without a Xing header)
// tells its length only once its parser has seen enough of it, which the preroll of a graph (the player's, or
// GstDiscoverer's) may not have let it do on a busy machine; at its end the parser knows.
Extended parsedDuration(const QString &fileName)
{
    QFileInfo fi(fileName);
    if (!fi.isFile())
        return 0;
    EnsureGStreamer();
    GstElement *pipeline = gst_pipeline_new(nullptr);
    GstElement *source = MakeMediaElement("filesrc");
    GstElement *parsers = MakeMediaElement("parsebin");
    if (!pipeline || !source || !parsers) {
        for (GstElement *e : {pipeline, source, parsers})
            if (e)
                gst_object_unref(gst_object_ref_sink(e));
        return 0;
    }
    g_object_set(source, "location", QFile::encodeName(fi.absoluteFilePath()).constData(), nullptr);
    gst_bin_add_many(GST_BIN(pipeline), source, parsers, nullptr);
    Extended seconds = 0;
    if (gst_element_link(source, parsers)) {
        g_signal_connect(parsers, "pad-added", G_CALLBACK(parsedStreamAdded), pipeline);
        if (gst_element_set_state(pipeline, GST_STATE_PLAYING) != GST_STATE_CHANGE_FAILURE) {
            GstBus *bus = gst_element_get_bus(pipeline);
            GstMessage *message = gst_bus_timed_pop_filtered(bus, GstClockTime(MediaWaitMs(10000)) * GST_MSECOND,
                                                             GstMessageType(GST_MESSAGE_EOS | GST_MESSAGE_ERROR));
            gint64 ns = -1;
            if (message && GST_MESSAGE_TYPE(message) == GST_MESSAGE_EOS
                && gst_element_query_duration(pipeline, GST_FORMAT_TIME, &ns) && ns > 0)
                seconds = Extended(ns) / 1e9L;
            if (message)
                gst_message_unref(message);
            gst_object_unref(bus);
        }
    }
    gst_element_set_state(pipeline, GST_STATE_NULL);
    gst_object_unref(pipeline);
    return seconds;
}

} // namespace

QList<TVokSubtitleInfo> FilmSubtitleStreams(MediaGraph *Graph)
{
    if (!Graph || !Graph->Pipeline() || !isPlaybin(Graph->Pipeline()))
        return {};
    QList<TVokSubtitleInfo> rows = playbinTextRows(Graph);
    if (!Graph->SubtitleFile().isEmpty() && !rows.isEmpty())
        rows.removeFirst();
    return rows;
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
    GstDiscoverer *discoverer = newDiscoverer(&error);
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
        // after more of it was read than the preroll reads: it is read through to its end.
        const Extended seconds = parsedDuration(FileName);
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
