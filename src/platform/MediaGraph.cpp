#include "MediaGraph.h"

#include "GeneralUnit.h"
#include "LogFile.h"
#include "ProgramTexts.h"
#include "RuntimeNeeds.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QSet>
#include <QThread>
#include <QUrl>

#include <gst/pbutils/pbutils.h>

#include <dvdread/dvd_reader.h>
#include <dvdread/ifo_read.h>
#include <dvdread/ifo_types.h>

namespace {

// playbin's flags (GstPlayFlags is not in a public header).
constexpr guint playFlagVideo = 0x1;
constexpr guint playFlagAudio = 0x2;
constexpr guint playFlagText = 0x4;
constexpr guint playFlagSoftVolume = 0x10;

GstElement *makeFakeSink()
{
    GstElement *sink = MakeMediaElement("fakesink");
    if (sink)
        g_object_set(sink, "sync", TRUE, nullptr);
    return sink;
}

void replaceSink(GstElement *&slot, GstElement *sink)
{
    if (sink)
        gst_object_ref_sink(sink);
    if (slot)
        gst_object_unref(slot);
    slot = sink;
}

QString messageText(GstMessage *msg)
{
    GError *err = nullptr;
    gchar *debug = nullptr;
    if (GST_MESSAGE_TYPE(msg) == GST_MESSAGE_WARNING)
        gst_message_parse_warning(msg, &err, &debug);
    else
        gst_message_parse_error(msg, &err, &debug);
    QString text = err ? QString::fromUtf8(err->message) : QStringLiteral("Unknown error");
    if (err)
        g_error_free(err);
    g_free(debug);
    return text;
}

// Looks at the first packs of the first title set: a video or audio packet with its scrambling bits
// set means the disc is encrypted (CSS).
bool dvdIsEncrypted(dvd_reader_t *dvd)
{
    ifo_handle_t *vmg = ifoOpen(dvd, 0);
    if (!vmg)
        return false;
    int vts = 1;
    if (vmg->tt_srpt && vmg->tt_srpt->nr_of_srpts > 0)
        vts = vmg->tt_srpt->title[0].title_set_nr;
    ifoClose(vmg);
    dvd_file_t *file = DVDOpenFile(dvd, vts, DVD_READ_TITLE_VOBS);
    if (!file)
        return false;
    bool scrambled = false;
    unsigned char block[DVD_VIDEO_LB_LEN];
    for (int lb = 0; lb < 64 && !scrambled; ++lb) {
        if (DVDReadBlocks(file, lb, 1, block) != 1)
            break;
        if (block[0] != 0 || block[1] != 0 || block[2] != 1 || block[3] != 0xBA)
            continue;
        int pos = 14 + (block[13] & 0x07);
        while (pos + 7 < DVD_VIDEO_LB_LEN && block[pos] == 0 && block[pos + 1] == 0 && block[pos + 2] == 1) {
            const int streamId = block[pos + 3];
            const int length = (block[pos + 4] << 8) | block[pos + 5];
            const bool pes = streamId == 0xBD || (streamId >= 0xC0 && streamId <= 0xEF);
            if (pes && (block[pos + 6] & 0x30) != 0) {
                scrambled = true;
                break;
            }
            pos += 6 + length;
        }
    }
    DVDCloseFile(file);
    return scrambled;
}

} // namespace

void EnsureGStreamer()
{
    if (gst_is_initialized())
        return;
    gst_init(nullptr, nullptr);
    gst_pb_utils_init();
    for (const QString &factory : MissingProgramElements())
        ReportMissingMediaPiece(MissingElementText(factory));
}

QStringList MissingProgramElements()
{
    if (!gst_is_initialized())
        gst_init(nullptr, nullptr);
    QStringList missing;
    for (const TRuntimeNeed &row : RuntimeNeeds()) {
        if (!row.ForProgram || row.Kind != QLatin1String("element"))
            continue;
        GstPluginFeature *feature =
            gst_registry_find_feature(gst_registry_get(), row.Name.toUtf8().constData(), GST_TYPE_ELEMENT_FACTORY);
        if (feature)
            gst_object_unref(feature);
        else
            missing.append(row.Name);
    }
    return missing;
}

GstElement *MakeMediaElement(const char *factory, const char *name)
{
    EnsureGStreamer();
    GstElement *element = gst_element_factory_make(factory, name);
    if (!element)
        ReportMissingMediaPiece(MissingElementText(QString::fromUtf8(factory)));
    return element;
}

void ReportMissingMediaPiece(const QString &text)
{
    QCoreApplication *app = QCoreApplication::instance();
    if (app && QThread::currentThread() != app->thread()) {
        // From a streaming thread (a pad-added handler): the report is made on the UI thread.
        QMetaObject::invokeMethod(app, [text] { ReportMissingMediaPiece(text); }, Qt::QueuedConnection);
        return;
    }
    LogWrite(QStringLiteral("GStreamer: ") + text);
    qWarning("%s", qUtf8Printable(text));
    static QSet<QString> told;
    if (told.contains(text))
        return;
    told.insert(text);
    // Shown from the event loop: never in the middle of building a graph or inside a bus callback.
    if (app)
        QMetaObject::invokeMethod(
            app, [text] { ShowMessageBoxFmt(QStringLiteral("%s"), {text}, MK_Error, MB_OK); }, Qt::QueuedConnection);
}

QString MissingPluginText(const QString &installerDetail)
{
    // "gstreamer|1.0|program|description|kind-detail", kind being element, decoder, encoder, urisource ...
    const QStringList fields = installerDetail.split(QLatin1Char('|'));
    const QString what = fields.value(4);
    if (what.startsWith(QLatin1String("element-")))
        return MissingElementText(what.mid(8));
    QString description = fields.value(3);
    if (description.isEmpty())
        description = what;
    return QStringLiteral("GStreamer cannot play all of this media: it has no %1 (%2).").arg(description, what);
}

MediaGraph::MediaGraph(QObject *parent) : QObject(parent)
{
    EnsureGStreamer();
}

MediaGraph::~MediaGraph()
{
    Clear();
    replaceSink(m_videoSink, nullptr);
    replaceSink(m_audioSink, nullptr);
}

void MediaGraph::SetVideoSink(GstElement *sink)
{
    replaceSink(m_videoSink, sink);
}

void MediaGraph::SetAudioSink(GstElement *sink)
{
    replaceSink(m_audioSink, sink);
}

bool MediaGraph::IsPlaybin() const
{
    if (!m_pipeline)
        return false;
    GstElementFactory *f = gst_element_get_factory(m_pipeline);
    return f && qstrcmp(gst_plugin_feature_get_name(GST_PLUGIN_FEATURE(f)), "playbin") == 0;
}

void MediaGraph::Clear()
{
    if (m_busWatch) {
        g_source_remove(m_busWatch);
        m_busWatch = 0;
    }
    if (m_pipeline) {
        gst_element_set_state(m_pipeline, GST_STATE_NULL);
        gst_object_unref(m_pipeline);
        m_pipeline = nullptr;
    }
    m_dvd = false;
    m_dvdPath.clear();
    m_fileName.clear();
    m_missing.clear();
}

void MediaGraph::Adopt(GstElement *pipeline)
{
    Clear();
    m_lastError.clear();
    if (!pipeline)
        return;
    // A floating reference is sunk; a full one is taken over as it is.
    if (g_object_is_floating(pipeline))
        gst_object_ref_sink(pipeline);
    m_pipeline = pipeline;
    attachBus();
}

void MediaGraph::attachBus()
{
    GstBus *bus = gst_element_get_bus(m_pipeline);
    if (bus) {
        m_busWatch = gst_bus_add_watch(bus, &MediaGraph::busCallback, this);
        gst_object_unref(bus);
    }
}

gboolean MediaGraph::busCallback(GstBus *, GstMessage *message, gpointer data)
{
    auto *self = static_cast<MediaGraph *>(data);
    switch (GST_MESSAGE_TYPE(message)) {
    case GST_MESSAGE_ERROR:
        emit self->ErrorMessage(messageText(message));
        break;
    case GST_MESSAGE_EOS:
        emit self->EndOfStream();
        break;
    case GST_MESSAGE_ASYNC_DONE:
        emit self->AsyncDone();
        break;
    case GST_MESSAGE_WARNING:
        LogWrite(QStringLiteral("GStreamer warning: ") + messageText(message));
        break;
    case GST_MESSAGE_ELEMENT:
        if (gst_is_missing_plugin_message(message)) {
            gchar *detail = gst_missing_plugin_message_get_installer_detail(message);
            const QString text = MissingPluginText(QString::fromUtf8(detail ? detail : ""));
            g_free(detail);
            if (!self->m_missing.contains(text)) {
                self->m_missing.append(text);
                ReportMissingMediaPiece(text);
                emit self->MissingPiece(text);
            }
        }
        break;
    default:
        break;
    }
    emit self->BusMessage(message);
    return G_SOURCE_CONTINUE;
}

QString MediaGraph::takeBusError()
{
    QString text;
    if (!m_pipeline)
        return text;
    GstBus *bus = gst_element_get_bus(m_pipeline);
    if (!bus)
        return text;
    while (GstMessage *msg = gst_bus_pop_filtered(bus, GST_MESSAGE_ERROR)) {
        if (text.isEmpty())
            text = messageText(msg);
        gst_message_unref(msg);
    }
    gst_object_unref(bus);
    return text;
}

bool MediaGraph::SetState(GstState state)
{
    return m_pipeline && gst_element_set_state(m_pipeline, state) != GST_STATE_CHANGE_FAILURE;
}

bool MediaGraph::WaitForState(int timeoutMs)
{
    if (!m_pipeline)
        return false;
    return gst_element_get_state(m_pipeline, nullptr, nullptr, GstClockTime(timeoutMs) * GST_MSECOND)
           == GST_STATE_CHANGE_SUCCESS;
}

GstState MediaGraph::CurrentState() const
{
    if (!m_pipeline)
        return GST_STATE_NULL;
    GstState state = GST_STATE_NULL;
    gst_element_get_state(m_pipeline, &state, nullptr, 0);
    return state;
}

bool MediaGraph::SeekTime(Extended seconds)
{
    if (!m_pipeline || !(seconds >= 0))
        return false;
    const gint64 ns = gint64(seconds * 1e9L + 0.5L);
    return gst_element_seek_simple(m_pipeline, GST_FORMAT_TIME,
                                   GstSeekFlags(GST_SEEK_FLAG_FLUSH | GST_SEEK_FLAG_ACCURATE), ns);
}

bool MediaGraph::SeekFrame(Int64 frame, Extended rate)
{
    if (rate <= 0)
        return false;
    return SeekTime(FramesToSeconds(frame, rate));
}

bool MediaGraph::renderUri(const QString &uri)
{
    // Not MakeMediaElement: the caller shows LastError, so the user hears of it once.
    GstElement *playbin = gst_element_factory_make("playbin", nullptr);
    if (!playbin) {
        m_lastError = MissingElementText(QStringLiteral("playbin"));
        LogWrite(QStringLiteral("GStreamer: ") + m_lastError);
        return false;
    }
    g_object_set(playbin, "uri", uri.toUtf8().constData(), "flags",
                 playFlagVideo | playFlagAudio | playFlagText | playFlagSoftVolume, nullptr);
    g_object_set(playbin, "video-sink", m_videoSink ? m_videoSink : makeFakeSink(), "audio-sink",
                 m_audioSink ? m_audioSink : makeFakeSink(), nullptr);
    // playbin now holds the sinks; a later render needs new ones.
    replaceSink(m_videoSink, nullptr);
    replaceSink(m_audioSink, nullptr);
    m_pipeline = GST_ELEMENT(gst_object_ref_sink(playbin));
    if (m_dvd) {
        const QByteArray device = m_dvdPath.toUtf8();
        g_signal_connect_data(playbin, "source-setup", G_CALLBACK(+[](GstElement *, GstElement *source, gpointer d) {
                                  if (g_object_class_find_property(G_OBJECT_GET_CLASS(source), "device"))
                                      g_object_set(source, "device", static_cast<const char *>(d), nullptr);
                              }),
                              g_strdup(device.constData()), +[](gpointer d, GClosure *) { g_free(d); },
                              GConnectFlags(0));
    }
    attachBus();
    GstStateChangeReturn ret = gst_element_set_state(m_pipeline, GST_STATE_PAUSED);
    if (ret == GST_STATE_CHANGE_ASYNC)
        ret = gst_element_get_state(m_pipeline, nullptr, nullptr, GstClockTime(PrerollTimeoutMs) * GST_MSECOND);
    if (ret == GST_STATE_CHANGE_FAILURE || ret == GST_STATE_CHANGE_ASYNC) {
        QString error = takeBusError();
        if (error.isEmpty())
            error = ret == GST_STATE_CHANGE_ASYNC ? QStringLiteral("The media did not open in time.")
                                                  : QStringLiteral("The media cannot be played.");
        Clear();
        m_lastError = error;
        return false;
    }
    return true;
}

bool MediaGraph::RenderFile(const QString &fileName)
{
    Clear();
    m_lastError.clear();
    QFileInfo fi(fileName);
    if (!fi.exists() || !fi.isFile()) {
        m_lastError = QStringLiteral("File not found: %1").arg(fileName);
        return false;
    }
    const QString uri = QUrl::fromLocalFile(fi.absoluteFilePath()).toString(QUrl::FullyEncoded);
    if (!renderUri(uri))
        return false;
    m_fileName = fileName;
    return true;
}

// The folder above VIDEO_TS when VIDEO_TS itself is named; any other path as it is.
static QString dvdRootPath(const QString &folderOrDevice)
{
    const QFileInfo fi(folderOrDevice);
    if (fi.isDir() && fi.fileName().compare(QLatin1String("VIDEO_TS"), Qt::CaseInsensitive) == 0)
        return fi.absolutePath();
    return folderOrDevice;
}

dvd_reader_t *OpenDVDReader(const QString &folderOrDevice)
{
    const QString path = dvdRootPath(folderOrDevice);
    // libdvdread keeps the memory of a reader it failed to open; a path with nothing there is not tried.
    if (!QFileInfo::exists(path))
        return nullptr;
    return DVDOpen(QFile::encodeName(path).constData());
}

bool MediaGraph::RenderDVD(const QString &folderOrDevice)
{
    Clear();
    m_lastError.clear();
    const QString path = dvdRootPath(folderOrDevice);
    dvd_reader_t *dvd = OpenDVDReader(path);
    if (!dvd) {
        m_lastError = QStringLiteral("No DVD-Video found at %1").arg(folderOrDevice);
        return false;
    }
    const bool encrypted = dvdIsEncrypted(dvd);
    DVDClose(dvd);
    if (encrypted) {
        m_lastError = QStringLiteral("This DVD is encrypted (CSS). Encrypted DVDs cannot be played with "
                                     "the packages of Debian's main archive; copy the disc to a folder "
                                     "with a tool that removes the encryption, or use an unencrypted disc.");
        return false;
    }
    m_dvd = true;
    m_dvdPath = path;
    if (!renderUri(QStringLiteral("dvd://")))
        return false;
    m_dvd = true;
    m_dvdPath = path;
    return true;
}
