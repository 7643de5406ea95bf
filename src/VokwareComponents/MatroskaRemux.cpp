#include "MatroskaRemux.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <gst/app/gstappsrc.h>

#include <QRandomGenerator>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <mutex>
#include <sys/stat.h>
#include <unistd.h>

#include "MediaGraph.h"
#include "ProgramTexts.h"

namespace {

QString capsCaption(const GstCaps *Caps)
{
    if (!Caps || gst_caps_get_size(Caps) == 0)
        return QStringLiteral("Unknown");
    const GstStructure *s = gst_caps_get_structure(Caps, 0);
    const QString name = QString::fromUtf8(gst_structure_get_name(s));
    int a = 0, b = 0;
    if (name.startsWith(QLatin1String("video/")) || name.startsWith(QLatin1String("image/"))) {
        QString caption = QStringLiteral("Video - ") + name;
        if (gst_structure_get_int(s, "width", &a) && gst_structure_get_int(s, "height", &b))
            caption += QStringLiteral(", %1x%2").arg(a).arg(b);
        if (gst_structure_get_fraction(s, "framerate", &a, &b) && a > 0 && b > 0)
            caption += QStringLiteral(", %1 fps").arg(double(a) / b, 0, 'g', 5);
        return caption;
    }
    if (name.startsWith(QLatin1String("audio/"))) {
        QString caption = QStringLiteral("Audio - ") + name;
        if (gst_structure_get_int(s, "rate", &a))
            caption += QStringLiteral(", %1 Hz").arg(a);
        if (gst_structure_get_int(s, "channels", &a))
            caption += QStringLiteral(", %1 ch").arg(a);
        return caption;
    }
    return QStringLiteral("Subtitles - ") + name;
}

QString padStreamId(GstPad *Pad)
{
    gchar *id = gst_pad_get_stream_id(Pad);
    const QString text = id ? QString::fromUtf8(id) : QString::fromUtf8(GST_PAD_NAME(Pad));
    g_free(id);
    return text;
}

QString errorText(GstMessage *Message)
{
    GError *error = nullptr;
    gchar *debug = nullptr;
    gst_message_parse_error(Message, &error, &debug);
    QString text = error ? QString::fromUtf8(error->message) : S_MSG_Error;
    if (error)
        g_error_free(error);
    g_free(debug);
    return text;
}

// The streams seen by a probe. parsebin exposes them together (each with its caps), one after the
// other, then says there are no more; each goes into a fakesink meanwhile.
struct probeState
{
    GstElement *Pipeline = nullptr;
    std::mutex Lock;
    QList<TRemuxStream> Streams;
};

void probePadAdded(GstElement *, GstPad *Pad, gpointer Data)
{
    auto *state = static_cast<probeState *>(Data);
    GstCaps *caps = gst_pad_get_current_caps(Pad);
    if (!caps)
        caps = gst_pad_query_caps(Pad, nullptr);
    TRemuxStream stream;
    stream.PadName = QString::fromUtf8(GST_PAD_NAME(Pad));
    stream.StreamId = padStreamId(Pad);
    stream.Caption = capsCaption(caps);
    if (caps)
        gst_caps_unref(caps);
    {
        std::lock_guard<std::mutex> hold(state->Lock);
        state->Streams.append(stream);
    }
    DiscardStream(state->Pipeline, Pad);
}

void postError(GstElement *Element, const QString &Text)
{
    GError *error = g_error_new_literal(GST_STREAM_ERROR, GST_STREAM_ERROR_MUX, Text.toUtf8().constData());
    gst_element_post_message(Element, gst_message_new_error(GST_OBJECT(Element), error, nullptr));
    g_error_free(error);
}

QString cannotWrite(const QString &File, const QString &Reason)
{
    return Format(S_Convert_Error_CannotWrite, {File, Reason});
}

// A new empty file beside Output, under a hidden name of its own, made as every new file of the user
// is made (mode 0666 less the umask, the folder's default permissions): the finished film is renamed
// from it and keeps those permissions. Empty (Error says why) when it cannot be made.
QString makeTemporaryFile(const QFileInfo &Output, QString &Error)
{
    for (int attempt = 0; attempt < 100; ++attempt) {
        const QString name = Output.absolutePath() + QStringLiteral("/.") + Output.fileName() + QLatin1Char('.')
                             + QString::number(QRandomGenerator::global()->generate(), 36) + QStringLiteral(".part");
        const int fd = ::open(QFile::encodeName(name).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0) {
            ::close(fd);
            return name;
        }
        if (errno != EEXIST) {
            Error = cannotWrite(Output.absoluteFilePath(), QString::fromLocal8Bit(std::strerror(errno)));
            return QString();
        }
    }
    Error = cannotWrite(Output.absoluteFilePath(), QString::fromLocal8Bit(std::strerror(EEXIST)));
    return QString();
}

} // namespace

// GStreamer is started by the first probe or remux (the conversion window makes its remuxer at the
// program's start, when no film is needed yet).
MatroskaRemux::MatroskaRemux(QObject *parent) : QObject(parent)
{
}

MatroskaRemux::~MatroskaRemux()
{
    stopPipeline();
    if (!m_temporary.isEmpty())
        QFile::remove(m_temporary);
}

bool MatroskaRemux::ProbeStreams(const QString &File, QList<TRemuxStream> &Streams, QString &Error, int TimeoutMs)
{
    EnsureGStreamer();
    if (TimeoutMs < 0)
        TimeoutMs = MediaWaitMs(15000);
    Streams.clear();
    if (!QFileInfo(File).isFile()) {
        Error = Format(S_MSG_FileNotExist, {File});
        return false;
    }
    GstElement *pipeline = gst_pipeline_new(nullptr);
    GstElement *source = MakeMediaElement("filesrc");
    GstElement *parser = MakeMediaElement("parsebin");
    if (!source || !parser) {
        if (source)
            gst_object_unref(source);
        if (parser)
            gst_object_unref(parser);
        gst_object_unref(pipeline);
        Error = S_Convert_Error_BuildingGraph;
        return false;
    }
    g_object_set(source, "location", File.toUtf8().constData(), nullptr);
    gst_bin_add_many(GST_BIN(pipeline), source, parser, nullptr);
    gst_element_link(source, parser);
    probeState state;
    state.Pipeline = pipeline;
    g_signal_connect(parser, "pad-added", G_CALLBACK(probePadAdded), &state);
    gst_element_set_state(pipeline, GST_STATE_PAUSED);
    GstBus *bus = gst_element_get_bus(pipeline);
    QString failure;
    // parsebin tells how many streams the film has (its stream collection); the probe is done when
    // it has exposed that many.
    int expected = -1;
    QElapsedTimer clock;
    clock.start();
    while (failure.isEmpty()) {
        {
            std::lock_guard<std::mutex> hold(state.Lock);
            if (expected >= 0 && state.Streams.size() >= expected)
                break;
        }
        if (clock.elapsed() > TimeoutMs) {
            failure = Format(S_Convert_Error_ReadTimeout, {File});
            break;
        }
        GstMessage *m = gst_bus_timed_pop_filtered(
            bus, 20 * GST_MSECOND, GstMessageType(GST_MESSAGE_ERROR | GST_MESSAGE_STREAM_COLLECTION | GST_MESSAGE_EOS));
        if (!m)
            continue;
        if (GST_MESSAGE_TYPE(m) == GST_MESSAGE_ERROR) {
            failure = errorText(m);
        } else if (GST_MESSAGE_TYPE(m) == GST_MESSAGE_STREAM_COLLECTION) {
            GstStreamCollection *collection = nullptr;
            gst_message_parse_stream_collection(m, &collection);
            if (collection) {
                expected = int(gst_stream_collection_get_size(collection));
                gst_object_unref(collection);
            }
        } else {
            expected = 0;  // the end came first: what was exposed is all there is
        }
        gst_message_unref(m);
    }
    gst_object_unref(bus);
    gst_element_set_state(pipeline, GST_STATE_NULL);
    gst_object_unref(pipeline);
    {
        std::lock_guard<std::mutex> hold(state.Lock);
        Streams = state.Streams;
    }
    if (failure.isEmpty() && Streams.isEmpty())
        failure = S_Convert_Error_NoSplitters;
    Error = failure;
    return failure.isEmpty();
}

bool MatroskaRemux::SameFile(const QString &A, const QString &B)
{
    const QFileInfo a(A), b(B);
    struct stat sa {}, sb {};
    if (::stat(QFile::encodeName(a.absoluteFilePath()).constData(), &sa) == 0
        && ::stat(QFile::encodeName(b.absoluteFilePath()).constData(), &sb) == 0)
        return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
    // One of them is not there (yet): compare the names with their folders resolved.
    auto resolved = [](const QFileInfo &f) {
        const QString folder = QFileInfo(f.absolutePath()).canonicalFilePath();
        return (folder.isEmpty() ? f.absolutePath() : folder) + QLatin1Char('/') + f.fileName();
    };
    return resolved(a) == resolved(b);
}

bool MatroskaRemux::Start(const QString &Input, const QString &Output, const QStringList &Disabled,
                          const QList<TRemuxSubtitles> &Subtitles, QString &Error)
{
    EnsureGStreamer();
    if (Running()) {
        Error = S_Convert_Error_Running;
        return false;
    }
    if (!QFileInfo(Input).isFile()) {
        Error = Format(S_MSG_FileNotExist, {Input});
        return false;
    }
    if (Output.isEmpty() || SameFile(Input, Output)) {
        Error = S_Convert_Error_OutputFileSame;
        return false;
    }
    // The film's streams, so that the subtitle lists join once all of them are linked.
    QList<TRemuxStream> streams;
    if (!ProbeStreams(Input, streams, Error))
        return false;
    m_expectedPads = int(streams.size());
    m_linkedPads = 0;
    const QFileInfo out(Output);
    // The temporary file sits beside the output, so the last step is a rename on one file system.
    m_temporary = makeTemporaryFile(out, Error);
    if (m_temporary.isEmpty())
        return false;

    m_pipeline = gst_pipeline_new("CW - Remux");
    m_source = MakeMediaElement("filesrc");
    GstElement *parser = MakeMediaElement("parsebin");
    m_muxer = MakeMediaElement("matroskamux", "CW - MatroskaMuxer");
    GstElement *writer = MakeMediaElement("filesink", "CW - FileWriter");
    if (!m_source || !parser || !m_muxer || !writer) {
        for (GstElement *e : {m_source, parser, m_muxer, writer})
            if (e)
                gst_object_unref(e);
        Error = !m_muxer ? S_Convert_Error_NoMatroskaMuxer : S_Convert_Error_BuildingGraph;
        m_source = m_muxer = nullptr;
        gst_object_unref(m_pipeline);
        m_pipeline = nullptr;
        QFile::remove(m_temporary);
        m_temporary.clear();
        return false;
    }
    g_object_set(m_source, "location", QFile::encodeName(Input).constData(), nullptr);
    g_object_set(writer, "location", QFile::encodeName(m_temporary).constData(), "async", FALSE, nullptr);
    // A remux reads as fast as the disk gives: no clock.
    g_object_set(writer, "sync", FALSE, nullptr);
    gst_bin_add_many(GST_BIN(m_pipeline), m_source, parser, m_muxer, writer, nullptr);
    gst_element_link(m_source, parser);
    gst_element_link(m_muxer, writer);
    m_disabled = Disabled;
    m_output = out.absoluteFilePath();
    m_inputSize = QFileInfo(Input).size();
    m_subtitlesLinked = false;
    g_signal_connect(parser, "pad-added", G_CALLBACK(&MatroskaRemux::padAdded), this);

    // The lists' sources wait in the pipeline; they join the muxer after the film's streams, so their
    // tracks follow the film's.
    m_subtitles.clear();
    for (TRemuxSubtitles subs : Subtitles) {
        GstElement *source = MakeMediaElement("appsrc");
        if (!source) {
            Error = S_Convert_Error_SubtitlesNotMuxed;
            stopPipeline();
            QFile::remove(m_temporary);
            m_temporary.clear();
            return false;
        }
        GstCaps *caps = nullptr;
        if (subs.Type == TRemuxSubtitles::Kind::Text) {
            caps = gst_caps_new_simple("text/x-raw", "format", G_TYPE_STRING, "utf8", nullptr);
        } else {
            GstBuffer *header = gst_buffer_new_memdup(subs.Header.constData(), gsize(subs.Header.size()));
            caps = gst_caps_new_simple(subs.Type == TRemuxSubtitles::Kind::Ass ? "application/x-ass" : "application/x-ssa",
                                       "codec_data", GST_TYPE_BUFFER, header, nullptr);
            gst_buffer_unref(header);
        }
        g_object_set(source, "caps", caps, "format", GST_FORMAT_TIME, nullptr);
        gst_caps_unref(caps);
        gst_bin_add(GST_BIN(m_pipeline), source);
        // The muxer takes every track in time order: a list held in another order goes in sorted.
        std::stable_sort(subs.Cues.begin(), subs.Cues.end(),
                         [](const TRemuxSubtitles::Cue &A, const TRemuxSubtitles::Cue &B) { return A.StartNs < B.StartNs; });
        m_subtitles.append({source, subs});
    }

    GstBus *bus = gst_element_get_bus(m_pipeline);
    m_busWatch = gst_bus_add_watch(bus, &MatroskaRemux::busCallback, this);
    gst_object_unref(bus);
    if (gst_element_set_state(m_pipeline, GST_STATE_PLAYING) == GST_STATE_CHANGE_FAILURE) {
        Error = S_Convert_Error_BuildingGraph;
        stopPipeline();
        QFile::remove(m_temporary);
        m_temporary.clear();
        return false;
    }
    return true;
}

void MatroskaRemux::padAdded(GstElement *, GstPad *Pad, gpointer Data)
{
    auto *self = static_cast<MatroskaRemux *>(Data);
    const QString id = padStreamId(Pad);
    GstElement *pipeline = self->m_pipeline;
    if (self->m_disabled.contains(id)) {
        if (!DiscardStream(pipeline, Pad))
            postError(pipeline, S_Convert_Error_BuildingGraph);
        self->streamLinked();
        return;
    }
    GstCaps *caps = gst_pad_get_current_caps(Pad);
    if (!caps)
        caps = gst_pad_query_caps(Pad, nullptr);
    const QString caption = capsCaption(caps);
    GstElement *queue = MakeMediaElement("queue");
    GstPad *sink = nullptr;
    if (queue) {
        // The muxer takes the streams in time order; the demuxer may run ahead on one of them.
        g_object_set(queue, "max-size-buffers", 0u, "max-size-bytes", 0u, "max-size-time", guint64(0), nullptr);
        gst_bin_add(GST_BIN(pipeline), queue);
        GstPad *queueSrc = gst_element_get_static_pad(queue, "src");
        sink = gst_element_get_compatible_pad(self->m_muxer, queueSrc, caps);
        const bool ok = sink && gst_pad_link(queueSrc, sink) == GST_PAD_LINK_OK;
        gst_object_unref(queueSrc);
        GstPad *queueSink = gst_element_get_static_pad(queue, "sink");
        const bool in = ok && gst_pad_link(Pad, queueSink) == GST_PAD_LINK_OK;
        gst_object_unref(queueSink);
        gst_element_sync_state_with_parent(queue);
        if (!in) {
            if (sink)
                gst_object_unref(sink);
            sink = nullptr;
        }
    }
    if (caps)
        gst_caps_unref(caps);
    if (!sink) {
        postError(pipeline, Format(S_Convert_Error_TrackNotMuxed, {caption}));
        return;
    }
    gst_object_unref(sink);
    self->streamLinked();
}

void MatroskaRemux::streamLinked()
{
    // parsebin exposes all the film's streams before it lets data through any of them: once the last
    // one is linked, the lists join the muxer, after the film's tracks, and are sent whole.
    if (++m_linkedPads == m_expectedPads && !m_subtitlesLinked.exchange(true))
        sendSubtitles(this);
}

void MatroskaRemux::sendSubtitles(MatroskaRemux *self)
{
    for (const auto &[source, subs] : std::as_const(self->m_subtitles)) {
        GstPad *src = gst_element_get_static_pad(source, "src");
        GstPad *sink = gst_element_request_pad_simple(self->m_muxer, "subtitle_%u");
        const bool linked = sink && gst_pad_link(src, sink) == GST_PAD_LINK_OK;
        gst_object_unref(src);
        if (sink)
            gst_object_unref(sink);
        if (!linked) {
            postError(self->m_pipeline, S_Convert_Error_SubtitlesNotMuxed);
            return;
        }
        for (const TRemuxSubtitles::Cue &cue : subs.Cues) {
            if (cue.EndNs <= cue.StartNs || cue.StartNs < 0)
                continue;  // a cue that is never shown has no block
            GstBuffer *buffer = gst_buffer_new_memdup(cue.Text.constData(), gsize(cue.Text.size()));
            GST_BUFFER_PTS(buffer) = GstClockTime(cue.StartNs);
            GST_BUFFER_DURATION(buffer) = GstClockTime(cue.EndNs - cue.StartNs);
            gst_app_src_push_buffer(GST_APP_SRC(source), buffer);
        }
        gst_app_src_end_of_stream(GST_APP_SRC(source));
    }
}

gboolean MatroskaRemux::busCallback(GstBus *, GstMessage *Message, gpointer Data)
{
    auto *self = static_cast<MatroskaRemux *>(Data);
    switch (GST_MESSAGE_TYPE(Message)) {
    case GST_MESSAGE_ERROR:
        self->end(false, errorText(Message));
        return G_SOURCE_REMOVE;
    case GST_MESSAGE_EOS:
        self->end(true, QString());
        return G_SOURCE_REMOVE;
    default:
        return G_SOURCE_CONTINUE;
    }
}

void MatroskaRemux::stopPipeline()
{
    if (!m_pipeline)
        return;
    if (m_busWatch)
        g_source_remove(m_busWatch);
    m_busWatch = 0;
    gst_element_set_state(m_pipeline, GST_STATE_NULL);
    gst_object_unref(m_pipeline);
    m_pipeline = m_source = m_muxer = nullptr;
    m_subtitles.clear();
}

void MatroskaRemux::end(bool Ok, const QString &Error)
{
    // The watch is removed by its own return value.
    m_busWatch = 0;
    QString error = Error;
    // A film that showed fewer streams than it had: the lists never joined, and the file lacks them.
    if (Ok && !m_subtitles.isEmpty() && !m_subtitlesLinked) {
        Ok = false;
        error = S_Convert_Error_SubtitlesNotMuxed;
    }
    stopPipeline();
    if (Ok) {
        // The finished file replaces the output in one step.
        if (std::rename(QFile::encodeName(m_temporary).constData(), QFile::encodeName(m_output).constData()) != 0) {
            error = cannotWrite(m_output, QString::fromLocal8Bit(std::strerror(errno)));
            Ok = false;
        }
    }
    if (!Ok)
        QFile::remove(m_temporary);
    m_temporary.clear();
    emit finished(Ok, error);
}

void MatroskaRemux::Cancel()
{
    if (!Running())
        return;
    stopPipeline();
    QFile::remove(m_temporary);
    m_temporary.clear();
    emit finished(false, QString());
}

double MatroskaRemux::Progress() const
{
    if (!m_source || m_inputSize <= 0)
        return 0;
    gint64 position = 0;
    if (!gst_element_query_position(m_source, GST_FORMAT_BYTES, &position) || position < 0)
        return 0;
    return std::min(1.0, double(position) / double(m_inputSize));
}
