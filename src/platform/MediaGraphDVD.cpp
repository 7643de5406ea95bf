// The DVD navigation of the media graph (MediaGraph.h): the DVD source's menus, buttons and angles
// through GStreamer's navigation interface, its titles and chapters through the source's own "title"
// and "chapter" formats, and the choice of its audio and subpicture streams.
//
// The stream choice: the DVD source (rsndvdsrc inside rsndvdbin) plays the streams the disc's own
// program chooses and offers no way to choose another one. It tells its demuxer what to play with
// events of its own: the streams of the current program ("dvd-lang-codes", each stream's number on the
// disc and the number of its packets), and the audio and subpicture stream to pass on
// ("dvd-set-audio-track", "dvd-set-subpicture-track"; the latter also says whether only forced
// subpictures show). It sends them again at every new cell. A probe on the demuxer's input puts the
// chosen streams into these events; an event sent to the source at once makes the change heard without
// waiting for the next cell. The disc's menus keep the disc's own choices (a menu's buttons are
// subpictures of its own): while the source shows a menu its events pass as they are, the source's last
// subpicture choice is given again when a menu begins, and the chosen streams when a title plays again.
#include "MediaGraph.h"

#include <QByteArray>

#include <algorithm>
#include <array>
#include <atomic>
#include <mutex>

#include <gst/video/navigation.h>

// The stream choice of one DVD graph, shared by the graph and the probe on the source's streaming
// thread (each holds a reference; the probe's goes with the demuxer).
struct DVDStreamChoice
{
    static constexpr int AudioMax = 8;
    static constexpr int SubpictureMax = 32;

    std::mutex lock;
    bool reached = false;  // the probe sits on the demuxer
    // Chosen: the disc's number of the stream (-1: the disc's own choice); subpictures shown (-1: as the disc says).
    int audio = -1;
    int subpicture = -1;
    int shown = -1;
    // The current program: the packets' number of each stream of the disc (-1: not in this program).
    std::array<int, AudioMax> audioPhysical;
    std::array<int, SubpictureMax> subpicturePhysical;
    std::array<QString, AudioMax> audioLanguage;
    std::array<QString, SubpictureMax> subpictureLanguage;
    // What left the source last (after the choice was put in).
    int currentAudio = -1;
    int currentSubpicture = -1;
    bool subpicturesShown = false;
    // The source shows a menu (as the graph last found out); its own last subpicture choice.
    bool inMenu = false;
    int sourceSubpicture = -1;  // the packets' number
    int sourceSubpictureNumber = -1;
    bool sourceForcedOnly = true;

    DVDStreamChoice()
    {
        audioPhysical.fill(-1);
        subpicturePhysical.fill(-1);
    }

    // The chosen stream's packet number when the current program has it, else -1.
    int chosenAudioPhysical() const { return audio >= 0 && audio < AudioMax ? audioPhysical[size_t(audio)] : -1; }
    int chosenSubpicturePhysical() const
    {
        return subpicture >= 0 && subpicture < SubpictureMax ? subpicturePhysical[size_t(subpicture)] : -1;
    }
};

// The DVD's count of time within its title, kept by a probe on the picture's sink. The DVD source
// counts on from one title into the next when it plays them without a break (after a title of 8 s the
// next one starts at 8 s), and starts again at 0 only after a flushing seek or jump. Its new title comes
// with a new segment but no flush: the stream time of the first picture of such a segment is where the
// title starts. The sink also tells when the DVD has played to its end (and a flush that it plays again).
struct DVDTitleClock
{
    std::mutex lock;
    bool afterFlush = true;   // the last segment followed a flush (its time is the title's own)
    bool pending = false;     // a segment without a flush came: its first picture sets the start
    GstSegment segment{};
    gint64 titleStart = 0;    // stream time (ns) at which the title playing now started
    std::atomic<bool> ended{false};
};

namespace {

using ChoiceRef = std::shared_ptr<DVDStreamChoice>;
using ClockRef = std::shared_ptr<DVDTitleClock>;

GstPadProbeReturn followTitleClock(GstPad *, GstPadProbeInfo *info, gpointer data)
{
    DVDTitleClock &clock = **static_cast<ClockRef *>(data);
    if (info->type & GST_PAD_PROBE_TYPE_BUFFER) {
        GstBuffer *buffer = GST_PAD_PROBE_INFO_BUFFER(info);
        std::lock_guard guard(clock.lock);
        if (clock.pending && buffer && GST_BUFFER_PTS_IS_VALID(buffer)) {
            const guint64 start = gst_segment_to_stream_time(&clock.segment, GST_FORMAT_TIME, GST_BUFFER_PTS(buffer));
            if (start != GST_CLOCK_TIME_NONE) {
                clock.titleStart = gint64(start);
                clock.pending = false;
            }
        }
        return GST_PAD_PROBE_OK;
    }
    GstEvent *event = GST_PAD_PROBE_INFO_EVENT(info);
    if (!event)
        return GST_PAD_PROBE_OK;
    switch (GST_EVENT_TYPE(event)) {
    case GST_EVENT_FLUSH_STOP: {
        std::lock_guard guard(clock.lock);
        clock.afterFlush = true;
        clock.pending = false;
        clock.titleStart = 0;
        clock.ended = false;
        break;
    }
    case GST_EVENT_SEGMENT: {
        const GstSegment *segment = nullptr;
        gst_event_parse_segment(event, &segment);
        std::lock_guard guard(clock.lock);
        if (segment && segment->format == GST_FORMAT_TIME) {
            gst_segment_copy_into(segment, &clock.segment);
            clock.pending = !clock.afterFlush;
            if (clock.afterFlush)
                clock.titleStart = 0;
        }
        clock.afterFlush = false;
        break;
    }
    case GST_EVENT_EOS:
        clock.ended = true;
        break;
    default:
        break;
    }
    return GST_PAD_PROBE_OK;
}

// The fields that mark the stream events the graph sends itself, and among them the source's own last
// choice given again.
constexpr char OwnEventMark[] = "cw-choice";
constexpr char SourceChoiceMark[] = "cw-source-choice";

// What the source says about the current program's streams.
void readStreamList(DVDStreamChoice &choice, const GstStructure *s)
{
    auto read = [s](const char *kind, auto &physical, auto &languages) {
        physical.fill(-1);
        for (size_t i = 0; i < physical.size(); ++i) {
            const QByteArray key = QByteArray(kind) + '-' + QByteArray::number(qulonglong(i));
            gint id = -1;
            if (!gst_structure_get_int(s, (key + "-stream").constData(), &id) || id < 0)
                continue;
            physical[i] = id;
            // "MENU" stands for a stream without a language.
            const gchar *language = gst_structure_get_string(s, (key + "-language").constData());
            languages[i] = language && g_strcmp0(language, "MENU") != 0 ? QString::fromUtf8(language) : QString();
        }
    };
    read("audio", choice.audioPhysical, choice.audioLanguage);
    read("subpicture", choice.subpicturePhysical, choice.subpictureLanguage);
}

// The disc's number of the stream whose packets carry the number Physical; -1 when none does. (The
// numbers the source gives with its choices are not always the disc's: a hidden subpicture stream comes
// with a flag added.)
template <size_t N>
int numberOf(const std::array<int, N> &physical, int played)
{
    if (played < 0)
        return -1;
    for (size_t i = 0; i < N; ++i)
        if (physical[i] == played)
            return int(i);
    return -1;
}

GstPadProbeReturn holdStreamChoice(GstPad *pad, GstPadProbeInfo *info, gpointer data)
{
    GstEvent *event = GST_PAD_PROBE_INFO_EVENT(info);
    if (!event || GST_EVENT_TYPE(event) != GST_EVENT_CUSTOM_DOWNSTREAM)
        return GST_PAD_PROBE_OK;
    const GstStructure *s = gst_event_get_structure(event);
    if (!s || !gst_structure_has_name(s, DVDBinInternals::EventName))
        return GST_PAD_PROBE_OK;
    const gchar *kind = gst_structure_get_string(s, "event");
    const bool list = g_strcmp0(kind, DVDBinInternals::StreamList) == 0;
    const bool audio = g_strcmp0(kind, DVDBinInternals::SetAudio) == 0;
    const bool subpicture = g_strcmp0(kind, DVDBinInternals::SetSubpicture) == 0;
    if (!list && !audio && !subpicture)
        return GST_PAD_PROBE_OK;

    DVDStreamChoice &choice = **static_cast<ChoiceRef *>(data);
    bool changed = false;
    {
        std::lock_guard guard(choice.lock);
        // A choice of the graph that reaches a menu is not the menu's.
        if (!list && choice.inMenu && gst_structure_has_field(s, OwnEventMark)
            && !gst_structure_has_field(s, SourceChoiceMark))
            return GST_PAD_PROBE_DROP;
        if (list) {
            readStreamList(choice, s);
            changed = true;
        } else if (audio) {
            const int physical = choice.inMenu ? -1 : choice.chosenAudioPhysical();
            if (physical >= 0) {
                event = gst_event_make_writable(event);
                gst_structure_set(gst_event_writable_structure(event), "logical-id", G_TYPE_INT, choice.audio,
                                  "physical-id", G_TYPE_INT, physical, nullptr);
                GST_PAD_PROBE_INFO_DATA(info) = event;
            }
            gint played = -1;
            gst_structure_get_int(gst_event_get_structure(event), "physical-id", &played);
            const int stream = numberOf(choice.audioPhysical, played);
            changed = stream != choice.currentAudio;
            choice.currentAudio = stream;
        } else {
            // The source's own choice (the graph's events carry a mark of their own).
            if (!gst_structure_has_field(s, OwnEventMark)) {
                gboolean forcedOnly = TRUE;
                choice.sourceSubpicture = -1;
                gst_structure_get_int(s, "physical-id", &choice.sourceSubpicture);
                choice.sourceSubpictureNumber = -1;
                gst_structure_get_int(s, "logical-id", &choice.sourceSubpictureNumber);
                gst_structure_get_boolean(s, "forced-only", &forcedOnly);
                choice.sourceForcedOnly = forcedOnly;
            }
            const int physical = choice.inMenu ? -1 : choice.chosenSubpicturePhysical();
            if (!choice.inMenu && (physical >= 0 || choice.shown >= 0)) {
                event = gst_event_make_writable(event);
                GstStructure *w = gst_event_writable_structure(event);
                if (physical >= 0)
                    gst_structure_set(w, "logical-id", G_TYPE_INT, choice.subpicture, "physical-id", G_TYPE_INT, physical,
                                      nullptr);
                if (choice.shown >= 0)
                    gst_structure_set(w, "forced-only", G_TYPE_BOOLEAN, gboolean(choice.shown == 0), nullptr);
                GST_PAD_PROBE_INFO_DATA(info) = event;
            }
            gint played = -1;
            gboolean forcedOnly = TRUE;
            const GstStructure *now = gst_event_get_structure(event);
            gst_structure_get_int(now, "physical-id", &played);
            gst_structure_get_boolean(now, "forced-only", &forcedOnly);
            const int stream = numberOf(choice.subpicturePhysical, played);
            changed = stream != choice.currentSubpicture || bool(!forcedOnly) != choice.subpicturesShown;
            choice.currentSubpicture = stream;
            choice.subpicturesShown = !forcedOnly;
        }
    }
    // The graph's owner hears of it on the bus (values are read from the graph, nothing of this thread's).
    if (changed)
        if (GstElement *demuxer = gst_pad_get_parent_element(pad)) {
            gst_element_post_message(demuxer, gst_message_new_element(GST_OBJECT(demuxer),
                                                                      gst_structure_new_empty(DVDStreamsMessage)));
            gst_object_unref(demuxer);
        }
    return GST_PAD_PROBE_OK;
}

void dvdElementAdded(GstBin *, GstBin *parent, GstElement *element, gpointer data)
{
    // The DVD bin's source and demuxer (they have no factories of their own: they are known by name).
    GstElementFactory *parentFactory = parent ? gst_element_get_factory(GST_ELEMENT(parent)) : nullptr;
    if (!parentFactory || g_strcmp0(GST_OBJECT_NAME(parentFactory), "rsndvdbin") != 0)
        return;
    // The source starts the first title at once by default and skips the disc's first-play program (which
    // may choose another title, a menu or the disc's languages): it runs as on a player.
    if (g_strcmp0(GST_OBJECT_NAME(element), DVDBinInternals::Source) == 0
        && g_object_class_find_property(G_OBJECT_GET_CLASS(element), "fast-start"))
        g_object_set(element, "fast-start", FALSE, nullptr);
    if (g_strcmp0(GST_OBJECT_NAME(element), DVDBinInternals::Demuxer) == 0) {
        GstPad *input = gst_element_get_static_pad(element, "sink");
        if (!input)
            return;
        const ChoiceRef &choice = *static_cast<ChoiceRef *>(data);
        gst_pad_add_probe(input, GST_PAD_PROBE_TYPE_EVENT_DOWNSTREAM, holdStreamChoice, new ChoiceRef(choice),
                          +[](gpointer d) { delete static_cast<ChoiceRef *>(d); });
        gst_object_unref(input);
        std::lock_guard guard(choice->lock);
        choice->reached = true;
    }
}

GstFormat dvdFormat(const char *nick)
{
    return gst_format_get_by_nick(nick);
}

bool hasStream(const QList<TDVDStream> &streams, int number)
{
    return std::any_of(streams.begin(), streams.end(), [number](const TDVDStream &s) { return s.Number == number; });
}

QString languageOf(const QList<TDVDStream> &streams, int number)
{
    for (const TDVDStream &s : streams)
        if (s.Number == number)
            return s.Language;
    return QString();
}

} // namespace

bool TDVDStreams::HasAudio(int Number) const
{
    return hasStream(Audio, Number);
}

bool TDVDStreams::HasSubpicture(int Number) const
{
    return hasStream(Subpictures, Number);
}

QString TDVDStreams::AudioLanguage(int Number) const
{
    return languageOf(Audio, Number);
}

QString TDVDStreams::SubpictureLanguage(int Number) const
{
    return languageOf(Subpictures, Number);
}

void MediaGraph::prepareDVDGraph(GstElement *playbin)
{
    const QByteArray device = m_dvdPath.toUtf8();
    g_signal_connect_data(playbin, "source-setup", G_CALLBACK(+[](GstElement *, GstElement *source, gpointer d) {
                              if (g_object_class_find_property(G_OBJECT_GET_CLASS(source), "device"))
                                  g_object_set(source, "device", static_cast<const char *>(d), nullptr);
                          }),
                          g_strdup(device.constData()), +[](gpointer d, GClosure *) { g_free(d); }, GConnectFlags(0));
    m_dvdStreams = std::make_shared<DVDStreamChoice>();
    g_signal_connect_data(playbin, "deep-element-added", G_CALLBACK(dvdElementAdded), new ChoiceRef(m_dvdStreams),
                          +[](gpointer d, GClosure *) { delete static_cast<ChoiceRef *>(d); }, GConnectFlags(0));
    // The title's clock from what reaches the picture's sink.
    m_dvdClock = std::make_shared<DVDTitleClock>();
    m_dvdLastTitle = 0;
    m_dvdLastChapter = 0;
    GstElement *sink = nullptr;
    g_object_get(playbin, "video-sink", &sink, nullptr);
    if (GstPad *input = sink ? gst_element_get_static_pad(sink, "sink") : nullptr) {
        gst_pad_add_probe(input,
                          GstPadProbeType(GST_PAD_PROBE_TYPE_BUFFER | GST_PAD_PROBE_TYPE_EVENT_DOWNSTREAM
                                          | GST_PAD_PROBE_TYPE_EVENT_FLUSH),
                          followTitleClock, new ClockRef(m_dvdClock), +[](gpointer d) { delete static_cast<ClockRef *>(d); });
        gst_object_unref(input);
    }
    if (sink)
        gst_object_unref(sink);
}

Extended MediaGraph::dvdTitleStart() const
{
    if (!m_dvdClock)
        return 0;
    std::lock_guard guard(m_dvdClock->lock);
    return Extended(m_dvdClock->titleStart) / 1e9L;
}

bool MediaGraph::DVDEnded() const
{
    return m_pipeline && m_dvd && m_dvdClock && m_dvdClock->ended;
}

bool MediaGraph::RestartEndedDVD()
{
    if (!DVDEnded())
        return true;
    return dvdSeek(dvdFormat("title"), std::max(m_dvdLastTitle, 1));
}

bool MediaGraph::dvdSeek(GstFormat format, gint64 value)
{
    if (format == GST_FORMAT_UNDEFINED)
        return false;
    gst_element_get_state(m_pipeline, nullptr, nullptr, GstClockTime(SeekTimeoutMs) * GST_MSECOND);
    dropPendingAsyncDone();
    if (!gst_element_seek(m_pipeline, double(m_rate), format, GST_SEEK_FLAG_FLUSH, GST_SEEK_TYPE_SET, value,
                          GST_SEEK_TYPE_NONE, -1))
        return false;
    return waitForAsyncDone(SeekTimeoutMs);
}

void MediaGraph::sendDVDStreamEvent(const char *event, int stream, int physical, bool forcedOnly, bool sourceChoice)
{
    GstElement *source = nullptr;
    g_object_get(m_pipeline, "source", &source, nullptr);
    if (!source)
        return;
    GstStructure *s = gst_structure_new(DVDBinInternals::EventName, "event", G_TYPE_STRING, event, "logical-id",
                                        G_TYPE_INT, stream, "physical-id", G_TYPE_INT, physical, OwnEventMark,
                                        G_TYPE_BOOLEAN, TRUE, nullptr);
    if (g_strcmp0(event, DVDBinInternals::SetSubpicture) == 0)
        gst_structure_set(s, "forced-only", G_TYPE_BOOLEAN, gboolean(forcedOnly), nullptr);
    if (sourceChoice)
        gst_structure_set(s, SourceChoiceMark, G_TYPE_BOOLEAN, TRUE, nullptr);
    gst_element_send_event(source, gst_event_new_custom(GST_EVENT_CUSTOM_DOWNSTREAM, s));
    gst_object_unref(source);
}

void MediaGraph::followDVDDomain()
{
    int title = 0, chapter = 0;
    if (!m_dvdStreams || !DVDPosition(title, chapter))
        return;
    DVDStreamChoice &choice = *m_dvdStreams;
    const bool inMenu = title == 0;
    int audio = -1, audioPhysical = -1, subpicture = -1, subpicturePhysical = -1;
    bool forcedOnly = true, chosenSubpictures = false;
    {
        std::lock_guard guard(choice.lock);
        if (choice.inMenu == inMenu)
            return;
        choice.inMenu = inMenu;
        // A menu plays at the normal rate whatever rate the title had (the source starts it anew).
        if (inMenu)
            m_rate = 1.0L;
        if (inMenu) {
            // The menu gets the source's own subpicture choice back.
            subpicture = choice.sourceSubpictureNumber;
            subpicturePhysical = choice.sourceSubpicture;
            forcedOnly = choice.sourceForcedOnly;
        } else {
            // A title again: the chosen streams (the probe puts them in).
            audio = choice.audio;
            audioPhysical = choice.chosenAudioPhysical();
            chosenSubpictures = choice.subpicture >= 0 || choice.shown >= 0;
            subpicture = choice.subpicture >= 0 ? choice.subpicture : choice.sourceSubpictureNumber;
            subpicturePhysical = choice.chosenSubpicturePhysical() >= 0 ? choice.chosenSubpicturePhysical() : choice.sourceSubpicture;
            forcedOnly = choice.shown >= 0 ? choice.shown == 0 : choice.sourceForcedOnly;
        }
    }
    if (inMenu && subpicturePhysical >= 0) {
        sendDVDStreamEvent(DVDBinInternals::SetSubpicture, subpicture, subpicturePhysical, forcedOnly, true);
    } else if (!inMenu) {
        if (audio >= 0 && audioPhysical >= 0)
            sendDVDStreamEvent(DVDBinInternals::SetAudio, audio, audioPhysical, false);
        if (chosenSubpictures && subpicturePhysical >= 0)
            sendDVDStreamEvent(DVDBinInternals::SetSubpicture, subpicture, subpicturePhysical, forcedOnly);
    }
}

bool MediaGraph::DVDStreamsReachable() const
{
    if (!m_pipeline || !m_dvd || !m_dvdStreams)
        return false;
    std::lock_guard guard(m_dvdStreams->lock);
    return m_dvdStreams->reached;
}

TDVDStreams MediaGraph::DVDStreams() const
{
    TDVDStreams streams;
    if (!m_pipeline || !m_dvd || !m_dvdStreams)
        return streams;
    DVDStreamChoice &choice = *m_dvdStreams;
    std::lock_guard guard(choice.lock);
    for (int i = 0; i < DVDStreamChoice::AudioMax; ++i)
        if (choice.audioPhysical[size_t(i)] >= 0)
            streams.Audio.append({i, choice.audioLanguage[size_t(i)]});
    for (int i = 0; i < DVDStreamChoice::SubpictureMax; ++i)
        if (choice.subpicturePhysical[size_t(i)] >= 0)
            streams.Subpictures.append({i, choice.subpictureLanguage[size_t(i)]});
    streams.CurrentAudio = choice.currentAudio;
    streams.CurrentSubpicture = choice.currentSubpicture;
    streams.SubpicturesShown = choice.subpicturesShown;
    return streams;
}

bool MediaGraph::SelectDVDAudioStream(int stream)
{
    if (!DVDStreamsReachable() || stream < 0 || stream >= DVDStreamChoice::AudioMax)
        return false;
    int physical = -1;
    {
        std::lock_guard guard(m_dvdStreams->lock);
        physical = m_dvdStreams->audioPhysical[size_t(stream)];
        if (physical < 0 || m_dvdStreams->inMenu)
            return false;
        m_dvdStreams->audio = stream;
    }
    sendDVDStreamEvent(DVDBinInternals::SetAudio, stream, physical, false);
    return true;
}

bool MediaGraph::SelectDVDSubpicture(int stream, bool shown)
{
    if (!DVDStreamsReachable() || stream < -1 || stream >= DVDStreamChoice::SubpictureMax)
        return false;
    int physical = -1;
    {
        std::lock_guard guard(m_dvdStreams->lock);
        DVDStreamChoice &choice = *m_dvdStreams;
        const int number = stream >= 0 ? stream : choice.currentSubpicture;
        physical = number >= 0 && number < DVDStreamChoice::SubpictureMax ? choice.subpicturePhysical[size_t(number)] : -1;
        if (physical < 0 || choice.inMenu)
            return false;
        if (stream >= 0)
            choice.subpicture = stream;
        choice.shown = shown ? 1 : 0;
        stream = number;
    }
    sendDVDStreamEvent(DVDBinInternals::SetSubpicture, stream, physical, !shown);
    return true;
}

bool MediaGraph::SendDVDCommand(GstNavigationCommand command)
{
    if (!m_pipeline || !m_dvd || !GST_IS_NAVIGATION(m_pipeline))
        return false;
    // Through playbin's own navigation interface the command takes the video path only, so the
    // source gets it once (an event sent to the whole graph reaches it through every sink).
    gst_navigation_send_command(GST_NAVIGATION(m_pipeline), command);
    return true;
}

bool MediaGraph::SendDVDMouse(bool release, double x, double y)
{
    if (!m_pipeline || !m_dvd || !GST_IS_NAVIGATION(m_pipeline))
        return false;
    gst_navigation_send_mouse_event(GST_NAVIGATION(m_pipeline), release ? "mouse-button-release" : "mouse-move",
                                    release ? 1 : 0, x, y);
    return true;
}

bool MediaGraph::DVDPosition(int &title, int &chapter) const
{
    const GstFormat titleFormat = dvdFormat("title");
    const GstFormat chapterFormat = dvdFormat("chapter");
    gint64 t = 0, c = 0;
    if (!m_pipeline || !m_dvd || titleFormat == GST_FORMAT_UNDEFINED || chapterFormat == GST_FORMAT_UNDEFINED)
        return false;
    if (!gst_element_query_position(m_pipeline, titleFormat, &t)
        || !gst_element_query_position(m_pipeline, chapterFormat, &c)) {
        // The source that has stopped at the end of the disc tells no title any more.
        if (!DVDEnded() || m_dvdLastTitle <= 0)
            return false;
        title = m_dvdLastTitle;
        chapter = m_dvdLastChapter;
        return true;
    }
    title = int(std::max<gint64>(t, 0));
    chapter = int(std::max<gint64>(c, 0));
    m_dvdLastTitle = title;
    m_dvdLastChapter = chapter;
    return true;
}

int MediaGraph::DVDChapterCount() const
{
    const GstFormat chapterFormat = dvdFormat("chapter");
    gint64 count = 0;
    if (!m_pipeline || !m_dvd || chapterFormat == GST_FORMAT_UNDEFINED
        || !gst_element_query_duration(m_pipeline, chapterFormat, &count))
        return 0;
    return int(std::max<gint64>(count, 0));
}

bool MediaGraph::SeekDVDChapter(int chapter)
{
    int title = 0, current = 0;
    // A seek inside a menu hangs the source; a chapter the title lacks leaves it without a segment. A DVD
    // that has ended plays its last title again first (the stopped source takes no chapter).
    if (!DVDPosition(title, current) || title <= 0 || chapter < 1 || !RestartEndedDVD() || chapter > DVDChapterCount())
        return false;
    return dvdSeek(dvdFormat("chapter"), chapter);
}

bool MediaGraph::SeekDVDTitle(int title)
{
    int current = 0, chapter = 0;
    if (!m_pipeline || !m_dvd || title < 1 || !DVDPosition(current, chapter) || current <= 0)
        return false;
    gint64 titles = 0;
    if (!gst_element_query_duration(m_pipeline, dvdFormat("title"), &titles) || title > titles)
        return false;
    return dvdSeek(dvdFormat("title"), title);
}

QList<GstNavigationCommand> MediaGraph::DVDCommands() const
{
    QList<GstNavigationCommand> commands;
    if (!m_pipeline || !m_dvd)
        return commands;
    GstQuery *query = gst_navigation_query_new_commands();
    if (gst_element_query(m_pipeline, query)) {
        guint n = 0;
        gst_navigation_query_parse_commands_length(query, &n);
        for (guint i = 0; i < n; ++i) {
            GstNavigationCommand command = GST_NAVIGATION_COMMAND_INVALID;
            if (gst_navigation_query_parse_commands_nth(query, i, &command))
                commands.append(command);
        }
    }
    gst_query_unref(query);
    return commands;
}
