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
#include <cstdlib>
#include <deque>
#include <mutex>

#include <gst/base/gstbasesink.h>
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

// The title, chapter and time of the DVD's picture. The DVD source reads about a second ahead of the
// picture: its title and chapter (the "title" and "chapter" queries), and its length, answer for what it
// reads, not for what is shown. What reaches the picture's sink says which picture is shown:
// - The source starts a segment at every jump or flushing seek, and, without a flush, where the disc's
//   picture does not run on in its time stamps (at a new title, and at a cell from another file of the
//   title). A segment's time is the title's own time at its first picture; the stream times that the sink
//   counts from there do not restart (a new title without a flush counts on from the title before; a cell
//   of another file counts on from where its time stamps run). The picture's time in its title is the
//   stream time less the stream time at which the segment's first picture came, plus the segment's time.
// - Which title a segment plays is known where the source starts it: a probe on the source's output notes
//   the title of each segment it starts, in their order, with the segment's time. The sink's segment
//   without a flush of the same time is that one (a cell within a title, starting later, has a later
//   time); the first segment after a flush is the first the source started after it.
// - The chapter is the title's chapter at the picture's time, by the title's chapter table.
// A segment reaches the sink's input some time before its first picture is shown (the sink takes it only
// after the probe has seen it, and shows the picture only at its time), so every segment of the sink is kept
// with where its pictures lie in running time, and a reading takes the segment whose picture is on screen
// at the sink's running time: one segment for the title, chapter and time alike, never the count of one
// with the title or offset of the next.
// The sink also tells when the DVD has played to its end (and a flush that it plays again).
struct DVDTitleClock
{
    std::mutex lock;
    // The source's side: the title and time of each segment it started, oldest first; a flush it sent is
    // an entry of title FlushMark.
    struct SourceSegment {
        int title;
        gint64 time;  // ns; -1 for a segment that is not in time
    };
    static constexpr int FlushMark = -100;
    static constexpr size_t MaxSourceSegments = 64;
    std::deque<SourceSegment> sourceSegments;
    // The sink's side: the segments that reached the sink since the last flush, oldest first.
    struct SinkSegment {
        GstSegment segment{};
        int title = -1;               // -1 when not known
        gint64 offset = 0;            // the stream time less the title's time (ns)
        bool offsetKnown = false;     // from the first picture (or a flush); until then from the picture before
        GstClockTime firstRunning = GST_CLOCK_TIME_NONE;  // the running time at which its first picture shows
        GstClockTime lastStart = GST_CLOCK_TIME_NONE;     // the stream times of its last picture so far
        GstClockTime lastEnd = GST_CLOCK_TIME_NONE;
        bool hasPicture() const { return GST_CLOCK_TIME_IS_VALID(firstRunning); }
    };
    static constexpr size_t MaxSinkSegments = 8;
    std::deque<SinkSegment> sinkSegments;
    bool flushed = true;          // a flush (or the start) came, and no segment since
    GstClockTime nextPts = GST_CLOCK_TIME_NONE;  // where the picture after the last one starts
    int toldTitle = -1;           // what the bus was told last
    int toldChapter = -1;
    std::atomic<bool> ended{false};
    // The disc's titles (set before the graph plays, read only afterwards).
    std::vector<TDVDTitleSpan> spans;

    int chapterAt(int Title, gint64 Time) const
    {
        if (Title < 1 || size_t(Title) > spans.size() || spans[size_t(Title - 1)].ChapterStarts.empty())
            return -1;
        // A chapter's first picture may come a little before the time its table gives.
        const Extended seconds = Extended(Time) / 1e9L + 0.02L;
        const std::vector<Extended> &starts = spans[size_t(Title - 1)].ChapterStarts;
        int chapter = 1;
        for (size_t i = 1; i < starts.size(); ++i)
            if (starts[i] <= seconds)
                chapter = int(i) + 1;
        return chapter;
    }

    // How the sink stands: playing (its position runs with the clock), paused (its position stands at the
    // running time it was paused at, the last picture that came on screen) or without a clock to go by
    // (the last picture that came on screen gives its position).
    enum class Stand { Playing, Paused, LastPicture };

    // What the sink shows (with the lock held) at its running time Running (unused for LastPicture): Title
    // -1 when not known; Time the picture's time in its title (ns), -1 after a flush until the next segment;
    // Chapter -1 when the title has no chapter table; Runs whether the picture runs on with the clock
    // (playing, and the sink's time has not yet come to the end of the last picture it took). False before
    // the first segment.
    bool shownAt(Stand How, GstClockTime Running, int &Title, int &Chapter, gint64 &Time, bool &Runs) const
    {
        Runs = false;
        if (sinkSegments.empty())
            return false;
        // Playing: the newest segment whose first picture is due; else the newest with a picture (the one the
        // sink stands on); before any picture has come, the newest segment.
        const SinkSegment *shown = nullptr;
        for (auto it = sinkSegments.rbegin(); it != sinkSegments.rend() && !shown; ++it)
            if (it->hasPicture() && (How != Stand::Playing || it->firstRunning <= Running))
                shown = &*it;
        // Playing, a first picture shown ahead of its time (prerolled after a seek, played on at once).
        for (auto it = sinkSegments.begin(); it != sinkSegments.end() && !shown; ++it)
            if (it->hasPicture())
                shown = &*it;
        if (!shown)
            shown = &sinkSegments.back();
        const GstSegment &segment = shown->segment;
        const gint64 segmentTime = GST_CLOCK_TIME_IS_VALID(segment.time) ? gint64(segment.time) : 0;
        gint64 stream = -1;
        if (flushed) {
            // No position until the next segment.
        } else if (How != Stand::LastPicture) {
            // As the sink counts its position: the segment's time and the running time since its base at the
            // segment's rate, never past the end of the last picture that came.
            const gint64 since = Running > segment.base ? gint64(Running - segment.base) : 0;
            stream = segmentTime + gint64(segment.offset) + gint64(double(since) * segment.rate * segment.applied_rate);
            Runs = How == Stand::Playing && GST_CLOCK_TIME_IS_VALID(shown->lastEnd) && stream < gint64(shown->lastEnd);
            if (GST_CLOCK_TIME_IS_VALID(shown->lastEnd))
                stream = std::min(stream, gint64(shown->lastEnd));
        } else {
            stream = GST_CLOCK_TIME_IS_VALID(shown->lastStart) ? gint64(shown->lastStart) : segmentTime;
        }
        Title = shown->title;
        Time = stream < 0 ? -1 : std::max<gint64>(stream - shown->offset, 0);
        // The chapter of the picture on screen: once the time has come to the last picture the sink took, that
        // picture's (a sink late to take the next cell shows it on to its end and past); after a flush, the
        // last picture shown.
        const gint64 lastPicture = GST_CLOCK_TIME_IS_VALID(shown->lastStart) ? gint64(shown->lastStart) - shown->offset : -1;
        const gint64 at = Time >= 0 && (lastPicture < 0 || Time < lastPicture) ? Time
                          : lastPicture >= 0                                   ? lastPicture
                                                                               : segmentTime;
        Chapter = chapterAt(Title, at);
        return true;
    }
};

namespace {

using ChoiceRef = std::shared_ptr<DVDStreamChoice>;
using ClockRef = std::shared_ptr<DVDTitleClock>;

GstFormat dvdFormat(const char *nick)
{
    return gst_format_get_by_nick(nick);
}

// On the source's output, in its streaming thread (which holds none of the source's locks while it
// sends events): the title of each segment the source starts.
GstPadProbeReturn noteSourceSegments(GstPad *pad, GstPadProbeInfo *info, gpointer data)
{
    GstEvent *event = GST_PAD_PROBE_INFO_EVENT(info);
    if (!event || (GST_EVENT_TYPE(event) != GST_EVENT_SEGMENT && GST_EVENT_TYPE(event) != GST_EVENT_FLUSH_STOP))
        return GST_PAD_PROBE_OK;
    DVDTitleClock &clock = **static_cast<ClockRef *>(data);
    DVDTitleClock::SourceSegment entry{DVDTitleClock::FlushMark, -1};
    if (GST_EVENT_TYPE(event) == GST_EVENT_SEGMENT) {
        const GstSegment *segment = nullptr;
        gst_event_parse_segment(event, &segment);
        GstObject *source = GST_OBJECT_PARENT(pad);
        const GstFormat titleFormat = dvdFormat("title");
        gint64 title = -1;
        // A source that runs the disc's first commands tells no title.
        if (!source || titleFormat == GST_FORMAT_UNDEFINED
            || !gst_element_query_position(GST_ELEMENT(source), titleFormat, &title) || title < 0)
            return GST_PAD_PROBE_OK;
        entry.title = int(title);
        entry.time = segment && segment->format == GST_FORMAT_TIME ? gint64(segment->time) : -1;
    }
    std::lock_guard guard(clock.lock);
    clock.sourceSegments.push_back(entry);
    while (clock.sourceSegments.size() > DVDTitleClock::MaxSourceSegments)
        clock.sourceSegments.pop_front();
    return GST_PAD_PROBE_OK;
}

// On the picture's sink, in its streaming thread: the segments the sink takes, their titles and where
// their pictures lie.
GstPadProbeReturn followPicture(GstPad *pad, GstPadProbeInfo *info, gpointer data)
{
    DVDTitleClock &clock = **static_cast<ClockRef *>(data);
    bool tell = false;
    if (info->type & GST_PAD_PROBE_TYPE_BUFFER) {
        GstBuffer *buffer = GST_PAD_PROBE_INFO_BUFFER(info);
        if (!buffer || !GST_BUFFER_PTS_IS_VALID(buffer))
            return GST_PAD_PROBE_OK;
        std::lock_guard guard(clock.lock);
        if (clock.sinkSegments.empty() || clock.flushed)
            return GST_PAD_PROBE_OK;
        DVDTitleClock::SinkSegment &current = clock.sinkSegments.back();
        const GstClockTime pts = GST_BUFFER_PTS(buffer);
        const guint64 stream = gst_segment_to_stream_time(&current.segment, GST_FORMAT_TIME, pts);
        const guint64 running = gst_segment_to_running_time(&current.segment, GST_FORMAT_TIME, pts);
        if (stream == GST_CLOCK_TIME_NONE || running == GST_CLOCK_TIME_NONE)
            return GST_PAD_PROBE_OK;  // before the segment: the sink drops it
        const GstClockTime duration = GST_BUFFER_DURATION_IS_VALID(buffer) ? GST_BUFFER_DURATION(buffer) : 0;
        if (!current.hasPicture()) {
            current.firstRunning = running;
            if (!current.offsetKnown)
                current.offset = gint64(stream) - gint64(current.segment.time);
            current.offsetKnown = true;
        }
        current.lastStart = stream;
        current.lastEnd = stream + duration;
        clock.nextPts = pts + duration;
        const int chapter = clock.chapterAt(current.title, gint64(stream) - current.offset);
        tell = current.title != clock.toldTitle || chapter != clock.toldChapter;
        clock.toldTitle = current.title;
        clock.toldChapter = chapter;
    } else if (GstEvent *event = GST_PAD_PROBE_INFO_EVENT(info)) {
        switch (GST_EVENT_TYPE(event)) {
        case GST_EVENT_FLUSH_STOP: {
            std::lock_guard guard(clock.lock);
            // What the source started before this flush is gone. The picture on screen stays until the next
            // segment (its title and chapter with it).
            std::deque<DVDTitleClock::SourceSegment> &starts = clock.sourceSegments;
            const auto mark = std::find_if(starts.begin(), starts.end(), [](const DVDTitleClock::SourceSegment &s) {
                return s.title == DVDTitleClock::FlushMark;
            });
            if (mark != starts.end())
                starts.erase(starts.begin(), mark + 1);
            clock.flushed = true;
            clock.nextPts = GST_CLOCK_TIME_NONE;
            clock.ended = false;
            break;
        }
        case GST_EVENT_SEGMENT: {
            const GstSegment *segment = nullptr;
            gst_event_parse_segment(event, &segment);
            if (!segment || segment->format != GST_FORMAT_TIME)
                break;
            std::lock_guard guard(clock.lock);
            DVDTitleClock::SinkSegment taken;
            gst_segment_copy_into(segment, &taken.segment);
            taken.title = clock.sinkSegments.empty() ? -1 : clock.sinkSegments.back().title;
            std::deque<DVDTitleClock::SourceSegment> &starts = clock.sourceSegments;
            auto from = starts.begin();
            if (!clock.flushed) {
                // The source's segment of the same time (segments between were not passed on).
                from = std::find_if(starts.begin(), starts.end(), [segment](const DVDTitleClock::SourceSegment &s) {
                    return s.title != DVDTitleClock::FlushMark && s.time >= 0
                           && std::abs(s.time - gint64(segment->time)) < gint64(100 * GST_MSECOND);
                });
            }
            if (from != starts.end() && from->title != DVDTitleClock::FlushMark) {
                taken.title = from->title;
                starts.erase(starts.begin(), from + 1);
            }
            // After a flush the sink's stream time is the title's own. Without one, the segment's first
            // picture is at the segment's time; until it comes, the segment is taken to go on from the last
            // picture (it does unless the disc's time stamps jump).
            taken.offsetKnown = clock.flushed || clock.nextPts == GST_CLOCK_TIME_NONE;
            taken.offset = taken.offsetKnown ? 0 : gint64(clock.nextPts) - gint64(segment->start);
            if (std::exchange(clock.flushed, false))
                clock.sinkSegments.clear();
            clock.sinkSegments.push_back(taken);
            // A few are kept: the one on screen is one of the newest.
            while (clock.sinkSegments.size() > DVDTitleClock::MaxSinkSegments)
                clock.sinkSegments.pop_front();
            break;
        }
        case GST_EVENT_EOS:
            clock.ended = true;
            break;
        default:
            break;
        }
    }
    // The graph's owner hears of it on the bus.
    if (tell)
        if (GstElement *sink = gst_pad_get_parent_element(pad)) {
            gst_element_post_message(sink, gst_message_new_element(GST_OBJECT(sink), gst_structure_new_empty(DVDPictureMessage)));
            gst_object_unref(sink);
        }
    return GST_PAD_PROBE_OK;
}


// How the picture's sink stands and its running time, as it reckons its position (GstBaseSink): playing, the
// clock's time less the sink's base time; paused or on its way to another state, the running time it was
// paused at; either less its latency. Without a clock, or not synchronised to one, it goes by its last
// picture.
DVDTitleClock::Stand sinkStand(GstElement *sink, GstClockTime &running)
{
    gboolean synchronised = TRUE;
    if (g_object_class_find_property(G_OBJECT_GET_CLASS(sink), "sync"))
        g_object_get(sink, "sync", &synchronised, nullptr);
    GST_OBJECT_LOCK(sink);
    const bool playing = GST_STATE(sink) == GST_STATE_PLAYING && GST_STATE_PENDING(sink) == GST_STATE_VOID_PENDING;
    GstClock *clock = GST_ELEMENT_CLOCK(sink) ? GST_CLOCK(gst_object_ref(GST_ELEMENT_CLOCK(sink))) : nullptr;
    const GstClockTime base = GST_ELEMENT_CAST(sink)->base_time;
    const GstClockTime start = GST_ELEMENT_START_TIME(sink);
    GST_OBJECT_UNLOCK(sink);
    if (!clock || !synchronised) {
        if (clock)
            gst_object_unref(clock);
        return DVDTitleClock::Stand::LastPicture;
    }
    if (playing) {
        const GstClockTime now = gst_clock_get_time(clock);
        running = now > base ? now - base : 0;
    } else {
        running = GST_CLOCK_TIME_IS_VALID(start) ? start : 0;
    }
    gst_object_unref(clock);
    const GstClockTime latency = GST_IS_BASE_SINK(sink) ? gst_base_sink_get_latency(GST_BASE_SINK(sink)) : 0;
    running = running > latency ? running - latency : 0;
    return playing ? DVDTitleClock::Stand::Playing : DVDTitleClock::Stand::Paused;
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

// Whether the DVD source reads a menu (1) or a title (0) now, asked through the demuxer's input; -1 when it
// does not tell (it runs the disc's first commands).
int sourceReadsMenu(GstPad *demuxerInput)
{
    const GstFormat titleFormat = dvdFormat("title");
    gint64 title = -1;
    if (titleFormat == GST_FORMAT_UNDEFINED || !gst_pad_peer_query_position(demuxerInput, titleFormat, &title) || title < 0)
        return -1;
    return title == 0 ? 1 : 0;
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
    // The source's own choices come as it starts a menu or a title: whether they are a menu's is asked of
    // the source itself (in its streaming thread, which holds none of its locks while it sends them). The
    // graph's notion follows from the bus a moment later; by then the source has read on (about a second),
    // and a title's first choices would have passed without the chosen streams, a menu's with them.
    const bool own = gst_structure_has_field(s, OwnEventMark);
    const int readsMenu = !list && !own ? sourceReadsMenu(pad) : -1;

    DVDStreamChoice &choice = **static_cast<ChoiceRef *>(data);
    bool changed = false;
    {
        std::lock_guard guard(choice.lock);
        const bool inMenu = readsMenu >= 0 ? readsMenu == 1 : choice.inMenu;
        // A choice of the graph that reaches a menu is not the menu's.
        if (!list && inMenu && own && !gst_structure_has_field(s, SourceChoiceMark))
            return GST_PAD_PROBE_DROP;
        if (list) {
            readStreamList(choice, s);
            changed = true;
        } else if (audio) {
            const int physical = inMenu ? -1 : choice.chosenAudioPhysical();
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
            if (!own) {
                gboolean forcedOnly = TRUE;
                choice.sourceSubpicture = -1;
                gst_structure_get_int(s, "physical-id", &choice.sourceSubpicture);
                choice.sourceSubpictureNumber = -1;
                gst_structure_get_int(s, "logical-id", &choice.sourceSubpictureNumber);
                gst_structure_get_boolean(s, "forced-only", &forcedOnly);
                choice.sourceForcedOnly = forcedOnly;
            }
            const int physical = inMenu ? -1 : choice.chosenSubpicturePhysical();
            if (!inMenu && (physical >= 0 || choice.shown >= 0)) {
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

// What the graph hooks into the DVD bin's elements as they are made.
struct DVDBinHooks {
    ChoiceRef choice;
    ClockRef clock;
};

void dvdElementAdded(GstBin *, GstBin *parent, GstElement *element, gpointer data)
{
    // The DVD bin's source and demuxer (they have no factories of their own: they are known by name).
    GstElementFactory *parentFactory = parent ? gst_element_get_factory(GST_ELEMENT(parent)) : nullptr;
    if (!parentFactory || g_strcmp0(GST_OBJECT_NAME(parentFactory), "rsndvdbin") != 0)
        return;
    const DVDBinHooks &hooks = *static_cast<DVDBinHooks *>(data);
    if (g_strcmp0(GST_OBJECT_NAME(element), DVDBinInternals::Source) == 0) {
        // The source starts the first title at once by default and skips the disc's first-play program
        // (which may choose another title, a menu or the disc's languages): it runs as on a player.
        if (g_object_class_find_property(G_OBJECT_GET_CLASS(element), "fast-start"))
            g_object_set(element, "fast-start", FALSE, nullptr);
        if (GstPad *output = gst_element_get_static_pad(element, "src")) {
            gst_pad_add_probe(output, GstPadProbeType(GST_PAD_PROBE_TYPE_EVENT_DOWNSTREAM | GST_PAD_PROBE_TYPE_EVENT_FLUSH),
                              noteSourceSegments, new ClockRef(hooks.clock), +[](gpointer d) { delete static_cast<ClockRef *>(d); });
            gst_object_unref(output);
        }
    }
    if (g_strcmp0(GST_OBJECT_NAME(element), DVDBinInternals::Demuxer) == 0) {
        GstPad *input = gst_element_get_static_pad(element, "sink");
        if (!input)
            return;
        gst_pad_add_probe(input, GST_PAD_PROBE_TYPE_EVENT_DOWNSTREAM, holdStreamChoice, new ChoiceRef(hooks.choice),
                          +[](gpointer d) { delete static_cast<ChoiceRef *>(d); });
        gst_object_unref(input);
        std::lock_guard guard(hooks.choice->lock);
        hooks.choice->reached = true;
    }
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

GstElementRef InnermostSink(GstElement *Sink)
{
    GstElementRef found = GstElementRef::share(Sink);
    while (found && GST_IS_BIN(found.get())) {
        GstIterator *it = gst_bin_iterate_sinks(GST_BIN(found.get()));
        GValue value = G_VALUE_INIT;
        GstElementRef inner;
        if (gst_iterator_next(it, &value) == GST_ITERATOR_OK)
            inner = GstElementRef::share(GST_ELEMENT(g_value_get_object(&value)));
        g_value_unset(&value);
        gst_iterator_free(it);
        if (!inner)
            break;
        found = inner;
    }
    return found;
}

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
    // The picture's title, chapter and time from what the source starts and what reaches the picture's
    // sink (the element that shows it at its time, inside the sink bin).
    m_dvdClock = std::make_shared<DVDTitleClock>();
    m_dvdClock->spans = ReadDVDTitleSpans(m_dvdPath);
    g_signal_connect_data(playbin, "deep-element-added", G_CALLBACK(dvdElementAdded),
                          new DVDBinHooks{m_dvdStreams, m_dvdClock},
                          +[](gpointer d, GClosure *) { delete static_cast<DVDBinHooks *>(d); }, GConnectFlags(0));
    GstElement *sink = nullptr;
    g_object_get(playbin, "video-sink", &sink, nullptr);
    const GstElementRef shows = InnermostSink(sink);
    if (GstPad *input = shows ? gst_element_get_static_pad(shows.get(), "sink") : nullptr) {
        gst_pad_add_probe(input,
                          GstPadProbeType(GST_PAD_PROBE_TYPE_BUFFER | GST_PAD_PROBE_TYPE_EVENT_DOWNSTREAM
                                          | GST_PAD_PROBE_TYPE_EVENT_FLUSH),
                          followPicture, new ClockRef(m_dvdClock), +[](gpointer d) { delete static_cast<ClockRef *>(d); });
        gst_object_unref(input);
    }
    if (sink)
        gst_object_unref(sink);
}

bool MediaGraph::DVDPicture(int &title, int &chapter, Extended &seconds) const
{
    gint64 ns = 0;
    if (!m_pipeline || !m_dvd || !m_dvdClock || !shownPicture(title, chapter, &ns))
        return false;
    seconds = Extended(ns) / 1e9L;
    return true;
}

bool MediaGraph::DVDPictureRuns() const
{
    int title = 0, chapter = 0;
    gint64 ns = 0;
    bool runs = false;
    return m_pipeline && m_dvd && m_dvdClock && shownPicture(title, chapter, &ns, &runs) && runs;
}

bool MediaGraph::shownPicture(int &title, int &chapter, gint64 *ns, bool *runs) const
{
    // The sink's running time first, then the segment on screen then, its title, chapter and time, from
    // one look at the clock (the sink's own count of its position could belong to another segment than the
    // one the clock has last seen).
    GstElement *sink = nullptr;
    g_object_get(m_pipeline, "video-sink", &sink, nullptr);
    const GstElementRef shows = InnermostSink(sink);
    if (sink)
        gst_object_unref(sink);
    GstClockTime running = 0;
    const DVDTitleClock::Stand stand = shows ? sinkStand(shows.get(), running) : DVDTitleClock::Stand::LastPicture;
    int shownTitle = -1, shownChapter = -1;
    gint64 time = -1;
    bool shown = false;
    bool shownRuns = false;
    {
        std::lock_guard guard(m_dvdClock->lock);
        shown = m_dvdClock->shownAt(stand, running, shownTitle, shownChapter, time, shownRuns);
    }
    if (runs)
        *runs = shown && shownRuns;
    if (ns) {
        // No time after a flush until the sink has the next segment.
        if (!shown || time < 0)
            return false;
        *ns = time;
    }
    int sourceTitle = 0, sourceChapter = 0;
    // Before the first picture: where the source reads.
    if (!shown || shownTitle < 0) {
        if (!dvdSourcePosition(sourceTitle, sourceChapter))
            return false;
        title = sourceTitle;
        chapter = sourceChapter;
        return true;
    }
    title = shownTitle;
    // A title without a chapter table, or a menu (whose "chapter" is the menu's kind): as the source
    // tells while it reads there.
    chapter = shownChapter >= 0 ? shownChapter
                                : (dvdSourcePosition(sourceTitle, sourceChapter) && sourceTitle == shownTitle ? sourceChapter : 0);
    return true;
}

bool MediaGraph::DVDTitleLength(int title, Extended &seconds) const
{
    if (!m_pipeline || !m_dvd || !m_dvdClock || title < 1 || size_t(title) > m_dvdClock->spans.size()
        || m_dvdClock->spans[size_t(title - 1)].Length <= 0)
        return false;
    seconds = m_dvdClock->spans[size_t(title - 1)].Length;
    return true;
}

bool MediaGraph::dvdPictureLength(Extended &seconds) const
{
    int title = 0, chapter = 0;
    return DVDPosition(title, chapter) && DVDTitleLength(title, seconds);
}

bool MediaGraph::DVDEnded() const
{
    return m_pipeline && m_dvd && m_dvdClock && m_dvdClock->ended;
}

bool MediaGraph::RestartEndedDVD()
{
    if (!DVDEnded())
        return true;
    int title = 0, chapter = 0;
    DVDPosition(title, chapter);
    return dvdSeek(dvdFormat("title"), std::max(title, 1));
}

bool MediaGraph::dvdSeekable() const
{
    int source = 0, chapter = 0, shown = 0;
    if (dvdSourcePosition(source, chapter))
        return source > 0;
    // The source has stopped after the disc's last command while the title's last pictures are shown, or
    // has played to its end: it takes a jump to a title.
    return DVDPosition(shown, chapter) && shown > 0;
}

bool MediaGraph::alignDVDSource()
{
    int shown = 0, source = 0, chapter = 0;
    if (!DVDPosition(shown, chapter) || shown <= 0)
        return true;
    const bool reads = dvdSourcePosition(source, chapter);
    if (reads && source == shown)
        return true;
    // Never out of a menu: a jump there hangs the source.
    if (reads && source <= 0)
        return false;
    return dvdSeek(dvdFormat("title"), shown);
}

Extended MediaGraph::dvdSeekLimit(Extended seconds) const
{
    // One frame before the title's end (the source's time map has an entry up to there).
    Extended length = 0;
    if (dvdPictureLength(length) && seconds > length - 0.04L)
        seconds = std::max(length - 0.04L, Extended(0));
    return seconds;
}

bool MediaGraph::dvdSeek(GstFormat format, gint64 value)
{
    if (format == GST_FORMAT_UNDEFINED)
        return false;
    gst_element_get_state(m_pipeline, nullptr, nullptr, GstClockTime(SeekTimeoutMs) * GST_MSECOND);
    dropPendingAsyncDone();
    // No stop (none kept from an earlier seek): the disc plays on from there.
    if (!sendSeek(gst_event_new_seek(double(m_rate), format, GST_SEEK_FLAG_FLUSH, GST_SEEK_TYPE_SET, value, GST_SEEK_TYPE_SET, -1)))
        return false;
    // Answered once the graph has settled in its state again (a playing graph goes on playing a moment
    // after its answer; a pause asked for in that moment could be overtaken).
    return waitForSeekAnswer();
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
    // The choices go to the source: what matters is what it reads.
    int title = 0, chapter = 0;
    if (!m_dvdStreams || !dvdSourcePosition(title, chapter))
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

bool MediaGraph::dvdSourcePosition(int &title, int &chapter) const
{
    const GstFormat titleFormat = dvdFormat("title");
    const GstFormat chapterFormat = dvdFormat("chapter");
    gint64 t = 0, c = 0;
    if (!m_pipeline || !m_dvd || titleFormat == GST_FORMAT_UNDEFINED || chapterFormat == GST_FORMAT_UNDEFINED
        || !gst_element_query_position(m_pipeline, titleFormat, &t) || !gst_element_query_position(m_pipeline, chapterFormat, &c))
        return false;
    title = int(std::max<gint64>(t, 0));
    chapter = int(std::max<gint64>(c, 0));
    return true;
}

bool MediaGraph::DVDPosition(int &title, int &chapter) const
{
    return m_pipeline && m_dvd && m_dvdClock && shownPicture(title, chapter, nullptr);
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
    // A chapter of the title shown: a source that reads on in the next title (or has stopped at the
    // disc's end) plays the title shown again first. A seek inside a menu hangs the source; a chapter
    // the title lacks leaves it without a segment.
    if (!m_pipeline || !m_dvd || chapter < 1 || !dvdSeekable() || !alignDVDSource() || chapter > DVDChapterCount())
        return false;
    return dvdSeek(dvdFormat("chapter"), chapter);
}

bool MediaGraph::SeekDVDTitle(int title)
{
    // Refused while the source reads a menu (it hangs there); a DVD that has played to its end takes it.
    if (!m_pipeline || !m_dvd || title < 1 || !dvdSeekable())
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
