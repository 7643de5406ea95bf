#include "MediaGraph.h"

#include "AssSubtitleFeed.h"

#include "FrameTime.h"
#include "ExceptionLog.h"
#include "LogFile.h"
#include "MessageBox.h"
#include "RuntimeNeeds.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QSet>
#include <QThread>
#include <QUrl>

#include <gst/gsttracer.h>
#include <gst/pbutils/pbutils.h>
#include <algorithm>
#include <atomic>
#include <cmath>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>
#include <utility>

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

// A new element as a reference of the caller's own: a floating reference is sunk.
GstElement *ownedElement(GstElement *element)
{
    if (g_object_is_floating(element))
        gst_object_ref_sink(element);
    return element;
}

// The element a bus message comes from, for the log.
QString sourceName(GstMessage *msg)
{
    return GST_MESSAGE_SRC(msg) ? QString::fromUtf8(GST_OBJECT_NAME(GST_MESSAGE_SRC(msg))) : QString();
}

} // namespace

QString MediaGraph::messageText(GstMessage *msg)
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

// Waits at most Timeout for the element's pending state change to end, as gst_element_get_state does,
// but through wake-ups that end no change. gst_element_get_state takes any wake-up of its wait for an
// answer and calls one that left the change pending a failure; a signal delivered to the waiting
// thread is such a wake-up (the embedded Ruby's timer signals the UI thread every 100 ms once a child
// process of the program has ended). Only a change that really failed leaves the element's last return
// at FAILURE. Any other last return means the wait was cut short: the change is still under way, or it
// ended between that wake-up and this look (a wake-up just before the change commits is no rare thing
// under a rain of signals), and the element is asked again.
GstStateChangeReturn MediaGraph::waitForStateChange(GstElement *element, GstClockTime timeout)
{
    const gint64 deadline = g_get_monotonic_time() + gint64(timeout / GST_USECOND);
    for (;;) {
        const gint64 left = std::max<gint64>(deadline - g_get_monotonic_time(), 0);
        const GstStateChangeReturn ret = gst_element_get_state(element, nullptr, nullptr, GstClockTime(left) * GST_USECOND);
        if (ret != GST_STATE_CHANGE_FAILURE)
            return ret;
        GST_OBJECT_LOCK(element);
        const GstStateChangeReturn last = GST_STATE_RETURN(element);
        const bool pending = GST_STATE_PENDING(element) != GST_STATE_VOID_PENDING;
        GST_OBJECT_UNLOCK(element);
        if (last == GST_STATE_CHANGE_FAILURE)
            return ret;
        if (left == 0)
            return pending ? GST_STATE_CHANGE_ASYNC : last;
    }
}

// The seeks sent to a graph, counted (MediaGraph::sendSeek). The bus's handler reads the count from the
// thread that posts a message.
struct SeekMarks
{
    std::atomic<guint32> sent{0};
};

namespace {

// Each end of the media is marked, as it is posted, with the count of seeks sent to the graph before it (one
// more, so that 0 stays "not marked"). A message a waiter took off the bus and put back keeps the mark of its
// first posting.
GQuark seeksBeforeQuark()
{
    static const GQuark quark = g_quark_from_static_string("cw-seeks-before");
    return quark;
}

void markEndOfMedia(GstBus *, GstMessage *message, gpointer data)
{
    auto *object = GST_MINI_OBJECT(message);
    if (gst_mini_object_get_qdata(object, seeksBeforeQuark()))
        return;
    const guint32 sent = (*static_cast<std::shared_ptr<SeekMarks> *>(data))->sent.load();
    gst_mini_object_set_qdata(object, seeksBeforeQuark(), GUINT_TO_POINTER(sent + 1), nullptr);
}

} // namespace

int MediaWaitMs(int ProgramMs)
{
    bool set = false;
    const int ms = qEnvironmentVariableIntValue("CW_MEDIA_WAIT_MS", &set);
    return set && ms > 0 ? ms : ProgramMs;
}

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

bool DiscardStream(GstElement *Pipeline, GstPad *Pad)
{
    GstElement *sink = MakeMediaElement("fakesink");
    if (!sink)
        return false;
    g_object_set(sink, "sync", FALSE, "async", FALSE, nullptr);
    gst_bin_add(GST_BIN(Pipeline), sink);
    GstPad *in = gst_element_get_static_pad(sink, "sink");
    const bool linked = gst_pad_link(Pad, in) == GST_PAD_LINK_OK;
    gst_object_unref(in);
    gst_element_sync_state_with_parent(sink);
    return linked;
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

// GStreamer is started by the first graph built (RenderFile, RenderDVD) or sink made, not here: the
// player window holds a graph from the program's start, and reading GStreamer's plugin registry is a
// cost of the first film, not of a start that shows no film.
MediaGraph::MediaGraph(QObject *parent) : QObject(parent)
{
}

MediaGraph::~MediaGraph()
{
    Clear();
    replaceSink(m_videoSink, nullptr);
    replaceSink(m_audioSink, nullptr);
}

namespace {

// Where the sound goes: the CW_AUDIO_SINK description, the desktop's output or a silent fakesink.
GstElement *soundOutput()
{
    const QByteArray description = qgetenv("CW_AUDIO_SINK");
    if (!description.isEmpty()) {
        GError *error = nullptr;
        GstElement *bin = gst_parse_bin_from_description(description.constData(), TRUE, &error);
        if (bin)
            return GST_ELEMENT(gst_object_ref_sink(bin));
        LogFormat(QStringLiteral("CW_AUDIO_SINK \"%s\" cannot be built: %s"),
                  {QString::fromLocal8Bit(description), error ? QString::fromUtf8(error->message) : QString()});
        if (error)
            g_error_free(error);
    }
    // autoaudiosink opens the device when it goes to READY; with no usable output it settles on a
    // fakesink of its own, which is taken as "no sound".
    GstElement *sink = MakeMediaElement("autoaudiosink");
    if (sink) {
        gst_object_ref_sink(sink);
        bool usable = gst_element_set_state(sink, GST_STATE_READY) != GST_STATE_CHANGE_FAILURE;
        if (usable && GST_IS_BIN(sink)) {
            GstIterator *it = gst_bin_iterate_elements(GST_BIN(sink));
            GValue item = G_VALUE_INIT;
            while (gst_iterator_next(it, &item) == GST_ITERATOR_OK) {
                auto *child = GST_ELEMENT(g_value_get_object(&item));
                GstElementFactory *factory = gst_element_get_factory(child);
                if (factory && qstrcmp(gst_plugin_feature_get_name(GST_PLUGIN_FEATURE(factory)), "fakesink") == 0)
                    usable = false;
                g_value_reset(&item);
            }
            g_value_unset(&item);
            gst_iterator_free(it);
        }
        if (!usable) {
            gst_element_set_state(sink, GST_STATE_NULL);
            gst_object_unref(sink);
            sink = nullptr;
        }
    }
    if (!sink) {
        LogWrite(QStringLiteral("No sound output can be opened: films play without sound."));
        sink = makeFakeSink();
        if (sink)
            gst_object_ref_sink(sink);
    }
    return sink;
}

} // namespace

namespace {

// The tempo filter (scaletempo, GStreamer 1.22) moves a gap to its place at the segment's rate from the
// segment's start without looking whether the gap lies before that start: such a gap becomes one at the
// end of time, for which the sound's sink then waits for good, and the next pause of the graph waits for
// that sink (the window froze). An MPEG transport stream's demuxer sends such gaps while it reads its way to
// the place sought. A gap before the segment's start lies outside the segment and tells the sink nothing:
// it is dropped at the filter's input, and one that runs into the segment (or on with no end told) starts
// where the segment does.
GstPadProbeReturn gapsInTheSegment(GstPad *Pad, GstPadProbeInfo *Info, gpointer)
{
    GstEvent *gap = GST_PAD_PROBE_INFO_EVENT(Info);
    if (!gap || GST_EVENT_TYPE(gap) != GST_EVENT_GAP)
        return GST_PAD_PROBE_OK;
    GstEvent *sticky = gst_pad_get_sticky_event(Pad, GST_EVENT_SEGMENT, 0);
    if (!sticky)
        return GST_PAD_PROBE_OK;
    const GstSegment *segment = nullptr;
    gst_event_parse_segment(sticky, &segment);
    GstClockTime at = GST_CLOCK_TIME_NONE, duration = GST_CLOCK_TIME_NONE;
    gst_event_parse_gap(gap, &at, &duration);
    const GstClockTime start = segment->start;
    const bool before = segment->format == GST_FORMAT_TIME && segment->rate > 0 && GST_CLOCK_TIME_IS_VALID(at) && at < start;
    gst_event_unref(sticky);
    if (!before)
        return GST_PAD_PROBE_OK;
    // A gap of no length told runs to the segment's end: the stream has ended (the stream synchroniser
    // sends one from the stream's last time for a stream that ended while the others go on), and the sink
    // prerolls on it.
    const bool open = !GST_CLOCK_TIME_IS_VALID(duration);
    if (!open && at + duration <= start)
        return GST_PAD_PROBE_DROP;
    GstEvent *inside = gst_event_new_gap(start, open ? GST_CLOCK_TIME_NONE : at + duration - start);
    GstGapFlags flags = GstGapFlags(0);
    gst_event_parse_gap_flags(gap, &flags);
    gst_event_set_gap_flags(inside, flags);
    gst_event_set_seqnum(inside, gst_event_get_seqnum(gap));
    gst_event_unref(gap);
    GST_PAD_PROBE_INFO_DATA(Info) = inside;
    return GST_PAD_PROBE_OK;
}

} // namespace

GstElement *CreateDefaultAudioSink()
{
    EnsureGStreamer();
    GstElement *output = soundOutput();
    // Other rates keep the pitch of the sound: the tempo filter plays the rate of the segment it
    // gets. It sits in the sink, behind everything playbin does to switch and synchronise streams.
    GstElement *tempo = MakeMediaElement("scaletempo");
    GstElement *convert = MakeMediaElement("audioconvert");
    GstElement *resample = MakeMediaElement("audioresample");
    if (!output || !tempo || !convert || !resample) {
        for (GstElement *e : {tempo, convert, resample})
            if (e)
                gst_object_unref(gst_object_ref_sink(e));
        return output;
    }
    GstElement *bin = gst_bin_new("cw-audio-sink");
    gst_bin_add_many(GST_BIN(bin), tempo, convert, resample, output, nullptr);
    gst_object_unref(output);  // the bin holds it now
    if (!gst_element_link_many(tempo, convert, resample, output, nullptr)) {
        gst_object_unref(gst_object_ref_sink(bin));
        return soundOutput();
    }
    GstPad *target = gst_element_get_static_pad(tempo, "sink");
    gst_pad_add_probe(target, GST_PAD_PROBE_TYPE_EVENT_DOWNSTREAM, gapsInTheSegment, nullptr, nullptr);
    gst_element_add_pad(bin, gst_ghost_pad_new("sink", target));
    gst_object_unref(target);
    return GST_ELEMENT(gst_object_ref_sink(bin));
}

void MediaGraph::SetVideoSinkFactory(SinkFactory factory)
{
    m_videoFactory = std::move(factory);
}

void MediaGraph::SetAudioSinkFactory(SinkFactory factory)
{
    m_audioFactory = std::move(factory);
}

GstElement *MediaGraph::newVideoSink()
{
    EnsureGStreamer();
    if (m_videoSink)
        return std::exchange(m_videoSink, nullptr);
    if (m_videoFactory)
        if (GstElement *sink = m_videoFactory())
            return ownedElement(sink);
    GstElement *sink = makeFakeSink();
    return sink ? GST_ELEMENT(gst_object_ref_sink(sink)) : nullptr;
}

GstElement *MediaGraph::newAudioSink()
{
    EnsureGStreamer();
    if (m_audioSink)
        return std::exchange(m_audioSink, nullptr);
    if (m_audioFactory)
        if (GstElement *sink = m_audioFactory())
            return ownedElement(sink);
    return CreateDefaultAudioSink();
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
    m_rate = 1.0L;
    m_dvdPath.clear();
    m_fileName.clear();
    m_missing.clear();
    m_subtitleFile.clear();
    m_subtitleSource.reset();
    m_subtitleOverlay = nullptr;
    m_ownFeed.reset();
    m_ownShown = false;
    m_filmSubtitlesShown.reset();
    m_redrawPending = false;
    m_dvdStreams.reset();
    m_dvdClock.reset();
    m_seekMarks.reset();
    m_lastSeekSeqnum = GST_SEQNUM_INVALID;
    m_sinkWatch.reset();
    m_atPicture = false;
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
    guardSubtitleRenderers(m_pipeline, nullptr);
    attachBus();
}

void MediaGraph::attachBus()
{
    GstBus *bus = gst_element_get_bus(m_pipeline);
    if (bus) {
        m_busWatch = gst_bus_add_watch(bus, &MediaGraph::busCallback, this);
        // Each end of the media is marked as it is posted, in the posting thread (endBelongsToLastSeek).
        m_seekMarks = std::make_shared<SeekMarks>();
        gst_bus_enable_sync_message_emission(bus);
        g_signal_connect_data(bus, "sync-message::eos", G_CALLBACK(markEndOfMedia), new std::shared_ptr<SeekMarks>(m_seekMarks),
                              [](gpointer data, GClosure *) { delete static_cast<std::shared_ptr<SeekMarks> *>(data); },
                              GConnectFlags(0));
        watchRest(bus);
        gst_object_unref(bus);
    }
}

gboolean MediaGraph::busCallback(GstBus *, GstMessage *message, gpointer data)
{
    // The watch runs in the GLib main loop, outside Qt's event delivery: what the windows' answers to
    // these signals throw ends here, as it would at the end of an event.
    try {
        busMessage(static_cast<MediaGraph *>(data), message);
    } catch (...) {
        HandleUIThreadException(std::current_exception());
    }
    return G_SOURCE_CONTINUE;
}

void MediaGraph::busMessage(MediaGraph *self, GstMessage *message)
{
    switch (GST_MESSAGE_TYPE(message)) {
    case GST_MESSAGE_ERROR: {
        const QString text = messageText(message);
        // Logged as the media layer's failures are.
        LogWrite(ExceptionLogLine(QStringLiteral("EMediaGraphError"),
                                  Format(QStringLiteral("%s (%s)"), {text, sourceName(message)})));
        // The subtitle renderer's failure costs the subtitles it was given, not the film.
        if (self->isFromSubtitleRenderer(message))
            emit self->SubtitleRendererFailed(text);
        else
            emit self->ErrorMessage(text);
        break;
    }
    case GST_MESSAGE_EOS:
        // The end of the media is told once it is handled here, on the UI thread, which may have been busy
        // when it came: the user's seek made meanwhile (a click on the position bar, a seek key) has taken the
        // graph elsewhere, and a pause made meanwhile holds (the graph tells its end again when it plays on).
        if (!self->endBelongsToLastSeek(message))
            LogWrite(QStringLiteral("GStreamer: an end of the media from before the last seek is left"));
        else if (self->TargetState() != GST_STATE_PLAYING)
            LogWrite(QStringLiteral("GStreamer: an end of the media that came before a pause is left"));
        else
            emit self->EndOfStream();
        break;
    case GST_MESSAGE_ASYNC_DONE:
        emit self->AsyncDone();
        break;
    case GST_MESSAGE_WARNING:
        LogWrite(QStringLiteral("GStreamer warning: ") + messageText(message));
        // A renderer that gives up on its subtitles may say so only as a warning.
        if (self->isFromSubtitleRenderer(message))
            emit self->SubtitleRendererFailed(messageText(message));
        break;
    case GST_MESSAGE_ELEMENT:
        if (gst_message_has_name(message, DVDStreamsMessage)) {
            emit self->DVDStreamsChanged();
        } else if (gst_is_missing_plugin_message(message)) {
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
    // A DVD's menus and titles begin with a new cell (its length and description change with it).
    if (self->m_dvd && self->m_dvdStreams) {
        switch (GST_MESSAGE_TYPE(message)) {
        case GST_MESSAGE_DURATION_CHANGED:
        case GST_MESSAGE_TAG:
        case GST_MESSAGE_ASYNC_DONE:
        case GST_MESSAGE_ELEMENT:
            self->followDVDDomain();
            break;
        default:
            break;
        }
    }
    emit self->BusMessage(message);
}

namespace {

// Errors of graphs that are being built, seen as they are posted. An element's error can be lost on its
// way to the bus: decodebin drops the errors of an element it is still bringing up (a demuxer whose
// file ends inside its header says so from its own thread at that very moment), and the graph then
// neither prerolls nor fails. The tracer's hook sees every message before it leaves its element; an
// error of a graph being built is posted again on that graph's bus as an application message
// "cw-build-error" holding it.
constexpr char buildErrorName[] = "cw-build-error";

std::mutex buildingLock;
QSet<GstElement *> &graphsBeingBuilt()
{
    static QSet<GstElement *> graphs;
    return graphs;
}

void onPostMessage(GObject *, GstClockTime, GstElement *element, GstMessage *message)
{
    if (GST_MESSAGE_TYPE(message) != GST_MESSAGE_ERROR || !element)
        return;
    GstObject *top = GST_OBJECT(gst_object_ref(element));
    while (GstObject *parent = gst_object_get_parent(top)) {
        gst_object_unref(top);
        top = parent;
    }
    bool building = false;
    {
        std::lock_guard guard(buildingLock);
        building = graphsBeingBuilt().contains(GST_ELEMENT(top));
    }
    if (building && GST_ELEMENT(top) != element) {
        if (GstBus *bus = gst_element_get_bus(GST_ELEMENT(top))) {
            GstStructure *s = gst_structure_new(buildErrorName, "message", GST_TYPE_MESSAGE, message, nullptr);
            gst_bus_post(bus, gst_message_new_application(top, s));
            gst_object_unref(bus);
        }
    }
    gst_object_unref(top);
}

// Installs the hook once.
void watchBuildErrors()
{
    static const bool installed = [] {
        const GType type = g_type_register_static_simple(GST_TYPE_TRACER, "CwBuildErrorTracer", sizeof(GstTracerClass),
                                                         nullptr, sizeof(GstTracer), nullptr, GTypeFlags(0));
        auto *tracer = GST_TRACER(gst_object_ref_sink(g_object_new(type, nullptr)));  // kept for the run
        gst_tracing_register_hook(tracer, "element-post-message-pre", G_CALLBACK(onPostMessage));
        return true;
    }();
    Q_UNUSED(installed);
}

// The error an application message "cw-build-error" holds (transfer none), else null.
GstMessage *buildError(GstMessage *msg)
{
    if (GST_MESSAGE_TYPE(msg) != GST_MESSAGE_APPLICATION)
        return nullptr;
    const GstStructure *s = gst_message_get_structure(msg);
    if (!s || !gst_structure_has_name(s, buildErrorName))
        return nullptr;
    const GValue *value = gst_structure_get_value(s, "message");
    return value ? GST_MESSAGE(g_value_get_boxed(value)) : nullptr;
}

// Marks a graph as being built for as long as the object lives.
class BuildingGraph
{
public:
    explicit BuildingGraph(GstElement *graph) : m_graph(graph)
    {
        watchBuildErrors();
        std::lock_guard guard(buildingLock);
        graphsBeingBuilt().insert(m_graph);
    }
    ~BuildingGraph()
    {
        std::lock_guard guard(buildingLock);
        graphsBeingBuilt().remove(m_graph);
    }
    BuildingGraph(const BuildingGraph &) = delete;
    BuildingGraph &operator=(const BuildingGraph &) = delete;

private:
    GstElement *m_graph;
};

} // namespace

GstStateChangeReturn MediaGraph::waitForPreroll(int timeoutMs)
{
    GstBus *bus = gst_element_get_bus(m_pipeline);
    if (!bus)
        return waitForStateChange(m_pipeline, GstClockTime(timeoutMs) * GST_MSECOND);
    // Every message met goes back on the bus in its order, for inspectBuild and the watch.
    QList<GstMessage *> held;
    GstStateChangeReturn result = GST_STATE_CHANGE_ASYNC;
    const gint64 deadline = g_get_monotonic_time() + gint64(timeoutMs) * 1000;
    while (result == GST_STATE_CHANGE_ASYNC) {
        const gint64 left = deadline - g_get_monotonic_time();
        GstMessage *msg = left > 0 ? gst_bus_timed_pop(bus, GstClockTime(left) * GST_USECOND) : nullptr;
        if (!msg)
            break;
        held.append(msg);
        switch (GST_MESSAGE_TYPE(msg)) {
        case GST_MESSAGE_ASYNC_DONE:
            if (GST_MESSAGE_SRC(msg) == GST_OBJECT(m_pipeline))
                result = GST_STATE_CHANGE_SUCCESS;
            break;
        case GST_MESSAGE_ERROR:
            result = GST_STATE_CHANGE_FAILURE;
            break;
        case GST_MESSAGE_APPLICATION:
            if (buildError(msg))
                result = GST_STATE_CHANGE_FAILURE;
            break;
        case GST_MESSAGE_ELEMENT:
            // A DVD source whose streams lack a decoder never prerolls: what it lacks is reason enough.
            if (m_dvd && gst_is_missing_plugin_message(msg))
                result = GST_STATE_CHANGE_FAILURE;
            break;
        default:
            break;
        }
    }
    for (GstMessage *msg : held)
        gst_bus_post(bus, msg);  // takes the message
    gst_object_unref(bus);
    // The answer comes before the graph has committed its new state: that is waited for too.
    if (result == GST_STATE_CHANGE_SUCCESS)
        result = waitForStateChange(m_pipeline, GstClockTime(std::max<gint64>(deadline - g_get_monotonic_time(), 0)) * GST_USECOND);
    return result;
}

QString MediaGraph::inspectBuild(bool Built, bool Keep)
{
    m_openStatus = TMediaOpenStatus();
    QString firstError;
    GQuark errorDomain = 0;
    gint errorCode = 0;
    bool codecMissing = false;
    QStringList missing;
    GstBus *bus = m_pipeline ? gst_element_get_bus(m_pipeline) : nullptr;
    QList<GstMessage *> seen;
    QList<GstMessage *> dropped;
    while (GstMessage *popped = bus ? gst_bus_pop(bus) : nullptr) {
        // An error seen as it was posted stands for itself; the copy itself is not passed on.
        GstMessage *msg = popped;
        if (GstMessage *inner = buildError(popped)) {
            msg = inner;
            dropped.append(popped);
        } else {
            seen.append(popped);
        }
        switch (GST_MESSAGE_TYPE(msg)) {
        case GST_MESSAGE_ERROR:
        case GST_MESSAGE_WARNING: {
            GError *err = nullptr;
            gchar *debug = nullptr;
            const bool error = GST_MESSAGE_TYPE(msg) == GST_MESSAGE_ERROR;
            if (error)
                gst_message_parse_error(msg, &err, &debug);
            else
                gst_message_parse_warning(msg, &err, &debug);
            if (err && err->domain == GST_STREAM_ERROR && err->code == GST_STREAM_ERROR_CODEC_NOT_FOUND)
                codecMissing = true;
            if (error && firstError.isEmpty()) {
                firstError = err ? QString::fromUtf8(err->message) : QStringLiteral("Unknown error");
                errorDomain = err ? err->domain : 0;
                errorCode = err ? err->code : 0;
            }
            if (!Keep && err)
                LogFormat(error ? QStringLiteral("GStreamer error (%s): %s") : QStringLiteral("GStreamer warning (%s): %s"),
                          {sourceName(msg), QString::fromUtf8(err->message)});
            if (err)
                g_error_free(err);
            g_free(debug);
            break;
        }
        case GST_MESSAGE_ELEMENT:
            if (gst_is_missing_plugin_message(msg)) {
                gchar *detail = gst_missing_plugin_message_get_installer_detail(msg);
                const QString text = MissingPluginText(QString::fromUtf8(detail ? detail : ""));
                g_free(detail);
                if (!missing.contains(text))
                    missing.append(text);
            }
            break;
        default:
            break;
        }
    }
    for (GstMessage *msg : seen) {
        if (Keep)
            gst_bus_post(bus, msg);  // takes the message
        else
            gst_message_unref(msg);
    }
    for (GstMessage *msg : dropped)
        gst_message_unref(msg);
    if (bus)
        gst_object_unref(bus);
    // The watch reports what a graph that stays lacks; a graph that goes takes its
    // messages with it, so they are reported here.
    if (!Keep)
        for (const QString &text : missing)
            ReportMissingMediaPiece(text);

    TMediaOpenStatus &status = m_openStatus;
    if (Built) {
        if (!missing.isEmpty() || codecMissing) {
            status.Result = TMediaOpenResult::Partial;
            status.StreamsFailed = true;
        }
    } else if (!missing.isEmpty() || codecMissing
               || (errorDomain == GST_CORE_ERROR && errorCode == GST_CORE_ERROR_MISSING_PLUGIN)) {
        status.Result = TMediaOpenResult::DecodersMissing;
    } else if (m_dvd && errorDomain == GST_RESOURCE_ERROR && errorCode == GST_RESOURCE_ERROR_NOT_FOUND) {
        status.Result = TMediaOpenResult::Partial;
        status.VolumeInvalid = true;
    } else if (m_dvd && errorDomain == GST_RESOURCE_ERROR
               && (errorCode == GST_RESOURCE_ERROR_OPEN_READ || errorCode == GST_RESOURCE_ERROR_READ)) {
        status.Result = TMediaOpenResult::Partial;
        status.VolumeUnknown = true;
    } else if ((errorDomain == GST_RESOURCE_ERROR && errorCode == GST_RESOURCE_ERROR_SETTINGS)
               || (errorDomain == GST_LIBRARY_ERROR && errorCode == GST_LIBRARY_ERROR_SETTINGS)) {
        status.Result = TMediaOpenResult::InvalidArgument;
    } else {
        status.Result = TMediaOpenResult::RenderFailed;
    }
    return firstError;
}

bool MediaGraph::SetState(GstState state)
{
    if (!m_pipeline || gst_element_set_state(m_pipeline, state) == GST_STATE_CHANGE_FAILURE)
        return false;
    if (state != GST_STATE_PAUSED)
        m_atPicture = false;
    if (state == GST_STATE_PLAYING)
        notePlaying();
    return true;
}

bool MediaGraph::WaitForState(int timeoutMs)
{
    if (!m_pipeline)
        return false;
    return waitForStateChange(m_pipeline, GstClockTime(timeoutMs) * GST_MSECOND)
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

GstState MediaGraph::TargetState() const
{
    if (!m_pipeline)
        return GST_STATE_NULL;
    return GST_STATE_TARGET(m_pipeline);
}

bool MediaGraph::sendSeek(GstEvent *seek, GstPad *pad)
{
    const guint32 seqnum = gst_event_get_seqnum(seek);
    const bool sent = pad ? gst_pad_send_event(pad, seek) : gst_element_send_event(m_pipeline, seek);
    // A flushing seek has passed the graph's sinks once it is sent: an end of the media posted before now
    // belongs to an earlier one. A refused seek changed nothing.
    if (sent) {
        m_lastSeekSeqnum = seqnum;
        if (m_seekMarks)
            ++m_seekMarks->sent;
    }
    return sent;
}

bool MediaGraph::endBelongsToLastSeek(GstMessage *message) const
{
    if (m_lastSeekSeqnum == GST_SEQNUM_INVALID || gst_message_get_seqnum(message) == m_lastSeekSeqnum)
        return true;
    const guint mark = GPOINTER_TO_UINT(gst_mini_object_get_qdata(GST_MINI_OBJECT(message), seeksBeforeQuark()));
    return mark == 0 || !m_seekMarks || mark - 1 == m_seekMarks->sent.load();
}

double MediaGraph::VolumeFactor(int hundredthsOfDb)
{
    if (hundredthsOfDb <= -10000)
        return 0.0;
    return std::pow(10.0, double(std::min(hundredthsOfDb, 0)) / 2000.0);
}

void MediaGraph::SetVolume(int hundredthsOfDb)
{
    if (m_pipeline && g_object_class_find_property(G_OBJECT_GET_CLASS(m_pipeline), "volume"))
        g_object_set(m_pipeline, "volume", VolumeFactor(hundredthsOfDb), nullptr);
}

int MediaGraph::CurrentAudioStream() const
{
    if (!IsPlaybin())
        return -1;
    gint current = -1;
    g_object_get(m_pipeline, "current-audio", &current, nullptr);
    return current;
}

bool MediaGraph::SelectAudioStream(int index)
{
    if (!IsPlaybin() || m_dvd || index < 0)
        return false;
    gint count = 0;
    g_object_get(m_pipeline, "n-audio", &count, nullptr);
    if (index >= count)
        return false;
    const int shown = CurrentAudioStream();
    if (shown == index)
        return true;
    GstState state = GST_STATE_NULL;
    gst_element_get_state(m_pipeline, &state, nullptr, 0);
    if (state < GST_STATE_PAUSED || shown < 0) {
        g_object_set(m_pipeline, "current-audio", gint(index), nullptr);
        return true;
    }
    // Where the graph stands, also while the picture of a new rate is on its way.
    Extended seconds = 0;
    const gint64 position = QueryPosition(seconds) ? toNanoseconds(seconds) : 0;
    // The sound of the old stream already on its way to the output is dropped at once: its
    // selector's output is flushed, and the seek to where the graph stands (which passes its own
    // flush down the new stream) ends that flush and plays the new stream from there.
    GstPadRef output;
    GstPad *shownPad = nullptr;
    g_signal_emit_by_name(m_pipeline, "get-audio-pad", shown, &shownPad);
    if (shownPad) {
        if (GstElement *selector = gst_pad_get_parent_element(shownPad)) {
            output = GstPadRef::adopt(gst_element_get_static_pad(selector, "src"));
            gst_object_unref(selector);
        }
        gst_object_unref(shownPad);
    }
    // The flush below is pushed by hand inside the graph: a seek still on its way (a new rate, the pause's
    // seek to its picture) is let come to rest first, or its data would meet the new stream's flush.
    waitForStateChange(m_pipeline, GstClockTime(SeekTimeoutMs) * GST_MSECOND);
    dropPendingAsyncDone();
    if (output)
        gst_pad_push_event(output.get(), gst_event_new_flush_start());
    g_object_set(m_pipeline, "current-audio", gint(index), nullptr);
    if (seekWithRate(m_rate, position) && waitForSeekAnswer())
        return true;
    // The graph did not take the seek: the output is not left flushing.
    if (output)
        gst_pad_push_event(output.get(), gst_event_new_flush_stop(TRUE));
    return false;
}

bool MediaGraph::renderUri(const QString &uri)
{
    EnsureGStreamer();
    // Not MakeMediaElement: the caller shows LastError, so the user hears of it once.
    GstElement *playbin = gst_element_factory_make("playbin", nullptr);
    if (!playbin) {
        m_lastError = MissingElementText(QStringLiteral("playbin"));
        LogWrite(QStringLiteral("GStreamer: ") + m_lastError);
        return false;
    }
    g_object_set(playbin, "uri", uri.toUtf8().constData(), "flags",
                 playFlagVideo | playFlagAudio | playFlagText | playFlagSoftVolume, nullptr);
    // Each graph gets sinks of its own: playbin keeps the ones it is given.
    GstElement *videoSink = newVideoSink();
    GstElement *audioSink = newAudioSink();
    g_object_set(playbin, "video-sink", videoSink, "audio-sink", audioSink, nullptr);
    // A film stands where its picture is (MediaGraphPicture.cpp); a DVD has its own clock.
    if (!m_dvd)
        watchSinks(playbin, videoSink, audioSink);
    if (videoSink)
        gst_object_unref(videoSink);
    if (audioSink)
        gst_object_unref(audioSink);
    m_pipeline = GST_ELEMENT(gst_object_ref_sink(playbin));
    // A film's own subtitle streams are drawn until the program chooses otherwise; a DVD's subpictures
    // are the disc's.
    if (!m_dvd)
        m_filmSubtitlesShown = std::make_shared<std::atomic<bool>>(true);
    guardSubtitleRenderers(m_pipeline, m_filmSubtitlesShown);
    if (!m_dvd)
        countFilmTimeFromItsStart(m_pipeline);
    // A film's subtitle files are drawn by a renderer of the graph's own (MediaGraphSubtitles.cpp).
    if (!m_dvd) {
        if (GstElement *renderer = makeSubtitleRenderer())
            g_object_set(playbin, "video-filter", renderer, nullptr);
    }
    if (m_dvd)
        prepareDVDGraph(playbin);
    attachBus();
    std::optional<BuildingGraph> building(std::in_place, m_pipeline);
    GstStateChangeReturn ret = gst_element_set_state(m_pipeline, GST_STATE_PAUSED);
    if (ret == GST_STATE_CHANGE_ASYNC)
        ret = waitForPreroll(PrerollTimeoutMs);
    building.reset();
    if (ret == GST_STATE_CHANGE_FAILURE || ret == GST_STATE_CHANGE_ASYNC) {
        QString error = inspectBuild(false, false);
        if (error.isEmpty())
            error = ret == GST_STATE_CHANGE_ASYNC ? QStringLiteral("The media did not open in time.")
                                                  : QStringLiteral("The media cannot be played.");
        Clear();
        m_lastError = error;
        return false;
    }
    inspectBuild(true, true);
    return true;
}

bool MediaGraph::RenderFile(const QString &fileName)
{
    EnsureGStreamer();
    Clear();
    m_lastError.clear();
    m_openStatus = TMediaOpenStatus();
    QFileInfo fi(fileName);
    if (!fi.exists() || !fi.isFile()) {
        m_lastError = QStringLiteral("File not found: %1").arg(fileName);
        m_openStatus.Result = TMediaOpenResult::InvalidArgument;
        return false;
    }
    const QString uri = QUrl::fromLocalFile(fi.absoluteFilePath()).toString(QUrl::FullyEncoded);
    if (!renderUri(uri))
        return false;
    m_fileName = fileName;
    return true;
}
