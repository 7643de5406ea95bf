#pragma once
// The media graph of the player and the conversion window: one GStreamer pipeline that this object
// owns. Elements are the graph's filters, pads its pins, caps its media types and the element
// factory name stands for a filter's class identifier.
//
// Films are rendered with playbin; DVD folders and devices with playbin over rsndvdbin. Any other
// bin may be adopted (the conversion window builds its own). Bus messages reach the UI thread
// through a bus watch on the default GLib main context, which is the one Qt's event dispatcher
// runs on Linux.
#include <QObject>
#include <QString>
#include <QStringList>
#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <gst/gst.h>
#include <gst/video/navigation.h>
#include <utility>
#include <vector>

#include "DelphiTypes.h"

struct TAssSubtitleFeed;
class TAssSubtitleSource;

// A counted reference to a GstObject (or GstCaps through its own specialisation below): the
// reference is released when the holder goes away.
template <typename T>
class GstRef
{
public:
    GstRef() = default;
    // Takes over a reference the caller owns (transfer full).
    static GstRef adopt(T *p) { GstRef r; r.m_p = p; return r; }
    // Adds a reference of its own (transfer none).
    static GstRef share(T *p) { GstRef r; if (p) r.m_p = static_cast<T *>(gst_object_ref(p)); return r; }
    GstRef(const GstRef &o) : m_p(o.m_p ? static_cast<T *>(gst_object_ref(o.m_p)) : nullptr) {}
    GstRef(GstRef &&o) noexcept : m_p(std::exchange(o.m_p, nullptr)) {}
    GstRef &operator=(GstRef o) noexcept { std::swap(m_p, o.m_p); return *this; }
    ~GstRef() { if (m_p) gst_object_unref(m_p); }
    T *get() const { return m_p; }
    T *operator->() const { return m_p; }
    explicit operator bool() const { return m_p != nullptr; }
    bool operator==(const GstRef &o) const { return m_p == o.m_p; }
    void reset() { GstRef().swap(*this); }
    void swap(GstRef &o) noexcept { std::swap(m_p, o.m_p); }
    T *release() { return std::exchange(m_p, nullptr); }

private:
    T *m_p = nullptr;
};

using GstElementRef = GstRef<GstElement>;
using GstPadRef = GstRef<GstPad>;

// Caps are mini objects, not GstObjects.
class GstCapsRef
{
public:
    GstCapsRef() = default;
    static GstCapsRef adopt(GstCaps *c) { GstCapsRef r; r.m_c = c; return r; }
    GstCapsRef(const GstCapsRef &o) : m_c(o.m_c ? gst_caps_ref(o.m_c) : nullptr) {}
    GstCapsRef(GstCapsRef &&o) noexcept : m_c(std::exchange(o.m_c, nullptr)) {}
    GstCapsRef &operator=(GstCapsRef o) noexcept { std::swap(m_c, o.m_c); return *this; }
    ~GstCapsRef() { if (m_c) gst_caps_unref(m_c); }
    GstCaps *get() const { return m_c; }
    explicit operator bool() const { return m_c != nullptr; }

private:
    GstCaps *m_c = nullptr;
};

// The element at the end of a sink that may be a bin (the one that shows the picture at its time);
// Sink itself when it is no bin.
GstElementRef InnermostSink(GstElement *Sink);

// How the last RenderFile or RenderDVD went. A graph that was built may still have lost streams
// (Partial with StreamsFailed); every other result but Ok leaves the graph empty.
enum class TMediaOpenResult {
    Ok,
    RenderFailed,     // the media did not open (a broken file, an error while building the graph)
    DecodersMissing,  // GStreamer lacks a decoder or an element the media needs (MissingPieces() names it)
    InvalidArgument,  // no name given, or the graph refused its settings
    Partial,          // see the reasons below
    Refused,          // an encrypted disc (LastError says why)
};

struct TMediaOpenStatus
{
    TMediaOpenResult Result = TMediaOpenResult::Ok;
    // Reasons of a partial result, any of them.
    bool VolumeInvalid = false;  // the DVD volume named does not exist
    bool VolumeUnknown = false;  // no DVD-Video was found there, or it holds no title
    bool StreamsFailed = false;  // at least one stream cannot be played (a decoder is missing)
};

// One audio or subpicture stream of the DVD's current program, as the DVD source describes it.
struct TDVDStream
{
    int Number = 0;    // as the disc numbers the stream (0-based)
    QString Language;  // the two-letter code the disc gives; empty when it gives none
};

// The streams of the DVD's current program and the ones playing, as they left the DVD source.
struct TDVDStreams
{
    QList<TDVDStream> Audio;
    QList<TDVDStream> Subpictures;
    int CurrentAudio = -1;       // -1 until the source has chosen one
    int CurrentSubpicture = -1;  // the subpicture stream chosen, shown or not
    bool SubpicturesShown = false;
    bool HasAudio(int Number) const;
    bool HasSubpicture(int Number) const;
    QString AudioLanguage(int Number) const;
    QString SubpictureLanguage(int Number) const;
};

// Names inside GStreamer's DVD bin (resindvd, GStreamer 1.22) that the DVD stream choice rests on. They
// are no stable interface of GStreamer: the tests hold them against the installed one.
namespace DVDBinInternals {
inline constexpr char Source[] = "dvdsrc";          // the disc reader (its "fast-start" is switched off)
inline constexpr char Demuxer[] = "dvddemux";       // the demuxer that picks the streams played
inline constexpr char EventName[] = "application/x-gst-dvd";
inline constexpr char StreamList[] = "dvd-lang-codes";
inline constexpr char SetAudio[] = "dvd-set-audio-track";
inline constexpr char SetSubpicture[] = "dvd-set-subpicture-track";
} // namespace DVDBinInternals

// The element message the graph posts on its bus when the DVD's streams or the ones playing change.
inline constexpr char DVDStreamsMessage[] = "cw-dvd-streams";
// The element message the graph posts on its bus when the DVD's picture comes to another title or chapter.
inline constexpr char DVDPictureMessage[] = "cw-dvd-picture";

struct DVDStreamChoice;
struct DVDTitleClock;
struct SeekMarks;
struct FilmSinkWatch;

// How long the media layer waits for GStreamer before it gives up on a film (a graph's preroll, the answer
// to a seek, a look at a file's streams): ProgramMs, the program's own bound, unless the environment
// variable CW_MEDIA_WAIT_MS holds another in milliseconds. The test programs set it for themselves and for
// the programs they start: there no user waits, and a loaded machine is slow without being broken.
int MediaWaitMs(int ProgramMs);

class MediaGraph : public QObject
{
    Q_OBJECT
public:
    explicit MediaGraph(QObject *parent = nullptr);
    ~MediaGraph() override;

    // Makes a new sink for each graph that is built (playbin's video-sink or audio-sink); the graph
    // takes the element's reference (a floating one is sunk). A rebuilt graph asks again, so it always gets sinks of its own.
    using SinkFactory = std::function<GstElement *()>;
    void SetVideoSinkFactory(SinkFactory factory);
    void SetAudioSinkFactory(SinkFactory factory);
    // A sink for the next RenderFile/RenderDVD only (the graph takes a reference); it goes before the
    // factory. Without either the video goes to a fakesink, the audio to the default audio sink.
    void SetVideoSink(GstElement *sink);
    void SetAudioSink(GstElement *sink);

    // Builds a playbin for the file and brings it to PAUSED (prerolled), so that its elements,
    // pads and caps exist. Waits at most PrerollTimeoutMs. On failure the graph is empty again and
    // LastError() tells why.
    bool RenderFile(const QString &fileName);
    // Same for a DVD-Video folder, a disc image or a device. The folder may be named as the folder
    // holding VIDEO_TS, as VIDEO_TS itself or by one of its IFO files (".../VIDEO_TS/VIDEO_TS.IFO");
    // the DVD source gets the folder holding VIDEO_TS. The disc's first-play program runs, as on a
    // player. An encrypted disc is refused with a clear message: it cannot be read without libdvdcss.
    bool RenderDVD(const QString &folderOrDevice);
    // Takes over a pipeline built elsewhere (transfer full; a floating reference is sunk).
    void Adopt(GstElement *pipeline);
    // Stops and drops the pipeline.
    void Clear();

    GstElement *Pipeline() const { return m_pipeline; }
    bool IsEmpty() const { return m_pipeline == nullptr; }
    bool IsPlaybin() const;
    // The graph plays a DVD (its source is rsndvdbin).
    bool IsDVD() const { return m_dvd; }
    QString DVDPath() const { return m_dvdPath; }
    QString FileName() const { return m_fileName; }
    QString LastError() const { return m_lastError; }
    // The outcome of the last RenderFile or RenderDVD, classified from what the graph said on its
    // bus while it was built (errors, warnings, missing-plugin messages).
    TMediaOpenStatus OpenStatus() const { return m_openStatus; }

    // State changes; WaitForState waits at most timeoutMs for a pending change to end.
    bool SetState(GstState state);
    // The player's pause (MediaGraphPicture.cpp): a film's graph stands where its picture is, and the call
    // returns at once. The picture's sink holds the picture that came to it after the pause: the next one the
    // clock was coming to, or at a high rate (the decoder drops pictures it cannot keep up with) one that lies
    // seconds from the time the clock had come to. Within a frame, the position is that picture's time
    // (QueryPosition); farther off, or when the sinks do not come to rest within a moment (a decoder that
    // cannot keep up, a sound that ended before the picture), the graph is sought, paused, to the picture the
    // sink holds, and that seek is answered in the background: the position is the picture's at once, and
    // whatever comes meanwhile starts from there. A pause asked for while a sink had yet to take a buffer
    // since the graph was set to play holds by such a seek too (there GStreamer's sink takes itself for
    // prerolled and plays its stream on to its end, paused). Where the picture's stream has ended while the
    // sound plays on, the film stands at its last picture; a still picture (a stream of one picture) stands
    // for the whole film, and the film stands where the sound is. A DVD and a graph that was not playing are
    // set to PAUSED and no more.
    bool Pause();
    bool WaitForState(int timeoutMs);
    GstState CurrentState() const;
    // The state the graph is in or on its way to (PLAYING while a change to it is pending).
    GstState TargetState() const;

    // Accurate flushing seeks that return at once. They keep the rate chosen with SetRate and set no stop:
    // the media plays from there to its end (as after every seek of the graph). Frames are reached through
    // time: frame / rate, as everywhere in the program (GStreamer's own frame format is not reliable
    // across demuxers).
    bool SeekTime(Extended seconds);
    bool SeekFrame(Int64 frame, Extended rate);
    // The seek of the player: the graph is paused, sought to the time (rate kept), and the call
    // returns once the graph has answered on the bus that the new position is prerolled (at most
    // SeekTimeoutMs). False when the seek is refused, fails or does not answer in time; a refused
    // seek puts the graph back in the state it had. A film's seek past its last picture (to its length,
    // where its sound may still go on) lands on its last picture: the position is that picture's.
    bool PausedSeek(Extended seconds);
    // The same seek sent through one output pad inside the graph (a source's or demuxer's) while the
    // graph is paused, for a graph whose links downstream of it were just changed.
    bool PausedSeekThrough(GstPad *pad, Extended seconds);

    // The playback rate, from where the picture stands (MediaGraphRate.cpp). The graph answers at once, and
    // the call never waits for the picture of the new rate, which follows in the background: true when the
    // rate is in effect; a rate the graph refuses leaves the rate as it was (false, with LastError). Rates
    // run forwards only: a backward (negative) rate is refused at once, and nothing is sent to the graph.
    bool SetRate(Extended rate);
    Extended Rate() const { return m_rate; }

    // Position and length in seconds; false when the graph cannot tell. A film's time counts from its
    // start in every container: in an MPEG transport or program stream, whose clock starts anywhere, from
    // its first picture (or its sound where that comes first), as in the same film in MP4 or Matroska; so do
    // every seek, the pictures' times and the subtitles drawn over them. A film paused by Pause stands at
    // its picture's time until anything moves it. On a DVD the position counts from the start of the title
    // playing (the DVD source's own count runs on from one title into the next), and a DVD that has played
    // to its end stands at the end of its last title.
    bool QueryPosition(Extended &seconds) const;
    bool QueryDuration(Extended &seconds) const;

    // The volume in hundredths of a decibel (-10000 silence .. 0 full).
    void SetVolume(int hundredthsOfDb);
    // The linear factor of such a volume: 10^(v / 2000), 0 for -10000 and below.
    static double VolumeFactor(int hundredthsOfDb);
    // Makes a subtitle renderer (an element with a "video_sink" pad and subtitle inputs) keep the subtitle
    // stream's descriptions (tags, table of contents) to itself: refused downstream while a seek flushes
    // the picture, they would stop the subtitle stream with an error. The DVD subpicture renderer (its
    // input "subpicture") does without them: passed on, they would hold its subpictures back behind the
    // picture.
    static void guardRendererInputs(GstElement *renderer);
    // The renderer inside a subtitle overlay (playbin's, for a film's subtitle streams) has a switch of its
    // own, which the overlay's "silent" turns without rebuilding anything: the text renderer and the
    // libass renderer have one, the DVD subpicture renderer (pictures of subtitles) has none.
    static bool OverlayRendererHasSwitch(GstElement *overlay);

    // The subtitle file drawn into the picture by the graph's own renderer (MediaGraphSubtitles.cpp), its
    // events read by the caller (feed), or none for an empty name. The renderer is part of every film's
    // graph (not of a DVD's); a new file takes effect at once, without rebuilding the graph: a playing
    // film goes on, a paused one is drawn again in the background. The file shows while
    // ShowOwnSubtitles says so (a new file keeps that choice; no file hides it). False, with LastError,
    // for a DVD, a graph without the renderer (GStreamer lacks a piece of it) or a file without a feed.
    bool SetSubtitleFile(const QString &fileName, std::shared_ptr<const TAssSubtitleFeed> feed);
    void ShowOwnSubtitles(bool shown);
    bool OwnSubtitlesShown() const { return m_ownShown; }
    // The film's own subtitle streams (playbin's text streams): one of them is drawn (playbin's
    // current-text) or none (ChooseSubtitles). A built graph is never rebuilt for it:
    // playbin's flags keep the text streams as the graph was built with them (a change makes playbin
    // relink the picture's input under whatever seek comes next, and that seek's flush can be lost on
    // the way to the picture's sink, which then holds the picture's thread for good). A stream is chosen
    // with current-text and drawn or hidden by the subtitle overlay's own switch; the choice holds for
    // overlays made later too. The film's streams are drawn when a film's graph is built.
    // FilmSubtitleStreamShown: the stream drawn, -1 when none is.
    int FilmSubtitleStreamShown() const;
    // Both choices at once: the graph's own subtitle file (Own) and the film's stream (Film, -1 none). A
    // paused picture is drawn again in the background once, with what is now chosen; a playing film draws
    // it from its next picture on (a film's picture subtitles shown again while it plays are sent again by
    // a seek to where it plays: those that came while they were hidden are gone).
    void ChooseSubtitles(bool own, int film);
    // The graph has its own subtitle renderer.
    bool HasSubtitleRenderer() const;
    // A paused picture whose cues the renderer shows is drawn again where it stands, the renderer
    // drawing its cues anew (at the size the video sink now asks for); the seek is answered in the
    // background. False when nothing is drawn again (not paused, no cues shown, the seek refused).
    bool RedrawPausedPicture();
    QString SubtitleFile() const { return m_subtitleFile; }

    // The audio stream heard: playbin's audio stream index (0-based) from now on. A playing or paused
    // graph goes on from the same position, in the same state and at the same rate; the call returns
    // once the graph has answered on the bus. False for a graph that is not a playbin (a DVD source
    // has one audio output and chooses its streams itself), for a stream it does not have, and when
    // the graph does not answer.
    bool SelectAudioStream(int index);
    // The audio stream playbin plays, -1 when none.
    int CurrentAudioStream() const;

    // ---- DVD navigation (MediaGraphDVD.cpp); each does nothing (false) without a DVD ----
    // A navigation command to the DVD source: a menu, a button move or activation, another angle.
    bool SendDVDCommand(GstNavigationCommand command);
    // The pointer moved to (x, y) of the picture, in the video's pixels, or a button released there.
    bool SendDVDMouse(bool release, double x, double y);
    // Where the DVD stands: the title (0 in a menu) and chapter of the picture shown; false when it
    // cannot tell. The DVD source reads about a second ahead of the picture (into the next title at a
    // title's end, or past the disc's last command); what it reads is not yet what is shown. A DVD that
    // has played to its end stands at the title and chapter it showed last.
    bool DVDPosition(int &title, int &chapter) const;
    // The same with the picture's time in its title, all three of one picture (QueryPosition gives the
    // time alone).
    bool DVDPicture(int &title, int &chapter, Extended &seconds) const;
    // The DVD's picture runs on with the clock: false while it stands (paused, a still, a picture's sink
    // that has yet to take the next picture, no picture yet).
    bool DVDPictureRuns() const;
    // The length of a title of the DVD as the disc describes it; false for a title it does not have.
    bool DVDTitleLength(int title, Extended &seconds) const;
    // The DVD has played to its end: the source has stopped and takes no seek in time until a title is
    // played again (RestartEndedDVD, or a jump to a title or chapter).
    bool DVDEnded() const;
    // Plays the title that ended from its start again, in the graph's state; true when the DVD has not
    // ended or the title plays again (answered on the bus).
    bool RestartEndedDVD();
    // The chapters of the current title; 0 when unknown.
    int DVDChapterCount() const;
    // Plays from chapter n of the current title (the graph's state and rate kept), answered on the bus.
    // Refused in a menu and for a chapter the title does not have.
    bool SeekDVDChapter(int chapter);
    // A jump to the DVD's title in the source's title format (the graph's state and rate kept), answered
    // on the bus. Refused in a menu (the source hangs there) and for a title the disc does not have; a
    // DVD that has played to its end takes it.
    bool SeekDVDTitle(int title);
    // The navigation commands the source takes now (the menus, and the button moves while a menu
    // button is highlighted).
    QList<GstNavigationCommand> DVDCommands() const;
    // The DVD's streams. The DVD source follows the disc's own choices and offers no way to choose a
    // stream: the graph holds the source's stream choices on their way to its demuxer and puts the
    // chosen stream in them. A choice holds until another is made, in every program of the disc that
    // has that stream (elsewhere the disc's own choice plays); the disc's menus keep the disc's own
    // choices. False without a DVD, in a menu, for a stream the current program lacks, and when the DVD
    // source is not built as this graph expects.
    bool SelectDVDAudioStream(int stream);
    // Subpicture stream (-1: the one chosen now) shown or hidden; subpictures the disc forces (menus'
    // buttons, forced subtitles) show either way.
    bool SelectDVDSubpicture(int stream, bool shown);
    TDVDStreams DVDStreams() const;
    // The graph could reach the DVD source's demuxer, so the streams can be chosen.
    bool DVDStreamsReachable() const;

    // The program's own bounds of a preroll and of the answer to a seek.
    static constexpr int ProgramPrerollTimeoutMs = 15000;
    static constexpr int ProgramSeekTimeoutMs = 10000;
    int PrerollTimeoutMs = MediaWaitMs(ProgramPrerollTimeoutMs);
    int SeekTimeoutMs = MediaWaitMs(ProgramSeekTimeoutMs);

    // What GStreamer lacked for this graph (a decoder, a renderer, an element), one text each, as the
    // bus has told so far; cleared with the graph.
    QStringList MissingPieces() const { return m_missing; }

signals:
    // Emitted on the UI thread from the bus watch.
    void ErrorMessage(const QString &text);
    // A part of the media cannot be played because a piece of GStreamer is missing (also reported
    // through ReportMissingMediaPiece).
    void MissingPiece(const QString &text);
    void EndOfStream();
    void AsyncDone();
    void BusMessage(GstMessage *message);
    // The DVD's streams or the ones playing changed (DVDStreams tells how).
    void DVDStreamsChanged();
    // The graph's own subtitle renderer gave up on the subtitles it was given (the picture goes on
    // without them).
    void SubtitleRendererFailed(const QString &text);

private:
    // The text of an error or warning message.
    static QString messageText(GstMessage *msg);
    // Waits at most Timeout for the element's pending state change to end (gst_element_get_state's wait,
    // but through wake-ups that end no change, such as a signal delivered to the waiting thread).
    static GstStateChangeReturn waitForStateChange(GstElement *element, GstClockTime timeout);
    static gboolean busCallback(GstBus *bus, GstMessage *message, gpointer data);
    static void busMessage(MediaGraph *self, GstMessage *message);
    bool renderUri(const QString &uri);
    void attachBus();
    // Prepares a playbin for a DVD: the device, the first-play program, the hold on the stream choices.
    void prepareDVDGraph(GstElement *playbin);
    // Sends the DVD source one of its own stream events (it reaches the demuxer at once). SourceChoice:
    // the source's own last choice, given again.
    void sendDVDStreamEvent(const char *event, int stream, int physical, bool forcedOnly, bool sourceChoice = false);
    // The title, chapter and (when Ns is given) time in its title (ns) of the picture shown, all three of one
    // segment of the picture's sink; false with Ns when the sink has no position (after a flush, until the
    // next segment). Runs, when given: whether the picture runs on with the clock (DVDPictureRuns).
    bool shownPicture(int &title, int &chapter, gint64 *ns, bool *runs = nullptr) const;
    // The length of the title shown (QueryDuration).
    bool dvdPictureLength(Extended &seconds) const;
    // Where the DVD source reads: its title (0 in a menu) and chapter; false when it cannot tell (it
    // has stopped after the disc's last command, or runs the disc's first commands).
    bool dvdSourcePosition(int &title, int &chapter) const;
    // A seek in time, title or chapter may be sent: the source reads a title (it hangs on a seek in a
    // menu), or it has stopped while the picture shows a title.
    bool dvdSeekable() const;
    // A seek in time is one in the title shown: a source that reads another title (it read ahead into
    // the next one) or has stopped plays the title shown again first. False when that fails.
    bool alignDVDSource();
    // The latest time a seek in the title shown may ask for: the source takes no time past its
    // title's end (the seek fails after the output was flushed, and the disc stops for good).
    Extended dvdSeekLimit(Extended seconds) const;
    // A flushing seek in one of the DVD source's own formats (title, chapter), answered on the bus.
    bool dvdSeek(GstFormat format, gint64 value);
    // Finds out whether the DVD source shows a menu or a title now; when that changed, the menu gets
    // the disc's own subpicture choice, a title the chosen streams.
    void followDVDDomain();
    // Looks at what the graph said while it was built: the first error, warnings and missing-plugin
    // messages classify the outcome into m_openStatus. With Keep every message goes back on the bus
    // for the watch; otherwise they are dropped (the graph is about to go) and what GStreamer lacks
    // is reported here, since the watch will not see them. Returns the first error's text.
    QString inspectBuild(bool Built, bool Keep);
    // Waits for the graph to preroll after it was set to PAUSED: SUCCESS once it has, FAILURE on an
    // error (or, for a DVD, a missing decoder), ASYNC when the time ran out.
    GstStateChangeReturn waitForPreroll(int timeoutMs);
    GstElement *newVideoSink();
    GstElement *newAudioSink();
    // Seconds as GStreamer's nanoseconds, rounded.
    static gint64 toNanoseconds(Extended seconds);
    bool seekWithRate(Extended rate, gint64 position);
    // Sends a seek (taken) to the graph, or through Pad inside it; every seek the graph gets goes through
    // here, so that an end of the media is told only when it belongs to the graph's last seek.
    bool sendSeek(GstEvent *seek, GstPad *pad = nullptr);
    // The end of the media Message tells belongs to the graph's last seek (or none was sent yet): it carries
    // that seek's number, or it was posted after the seek was sent (not every demuxer numbers its end).
    bool endBelongsToLastSeek(GstMessage *message) const;
    GstEvent *seekEvent(Extended rate, gint64 position) const;
    // Sends the seek that sets a new rate without waiting for it: true when the graph took it (the flush it
    // starts has passed the graph's sinks by the time the seek returns).
    bool sendRateSeek(Extended rate, gint64 position);
    // Waits for the graph's answer to a seek or state change on the bus: true on ASYNC_DONE. An error
    // met on the way is put back on the bus for the watch (the caller's objects stay as they are
    // while it runs) and gives false.
    bool waitForAsyncDone(int timeoutMs);
    // Waits for the answer to a seek just sent; false when none came in time.
    bool waitForSeekAnswer();
    // Drops answers of earlier changes that the watch has not seen yet.
    void dropPendingAsyncDone();
    // What a film's sinks take (MediaGraphPicture.cpp): probes on the inputs of the picture's and the
    // sound's sink, and on the input of every decoder of pictures the playbin makes, set before the graph is
    // built.
    void watchSinks(GstElement *playbin, GstElement *videoSink, GstElement *audioSink);
    // The graph was set to play: what each sink has taken so far is noted (Pause).
    void notePlaying();
    // The same each time the graph comes to rest (its answer on the bus, in the posting thread): after a
    // seek made while it plays, it goes on to play by itself.
    void watchRest(GstBus *bus);
    // After a paused seek to Seconds that the picture's sink answered with the end of its stream and no
    // picture: sought again, nearer the start, until a picture is there.
    void landOnLastPicture(Extended seconds);
    // A stream of the film ended since the graph's last flush while the other goes on (a sound shorter or
    // longer than the picture): the graph's way to rest may then never end, as its sink waits for what no
    // longer comes.
    bool aStreamEnded() const;
    // Seeks the paused graph to Position (ns) at its rate and waits for the answer; false when none came.
    bool seekPausedTo(gint64 position);
    // The paused film stands at Position (ns), its picture's time, at once: the graph is sought there and
    // the seek is answered in the background.
    void standAtPicture(gint64 position);
    // The graph's own subtitle renderer (MediaGraphSubtitles.cpp): the bin playbin takes as its video
    // filter, null (with m_subtitleRendererError) when GStreamer lacks a piece of it.
    GstElement *makeSubtitleRenderer();
    // Feeds the renderer the file's events when they are shown, no events otherwise.
    void applyOwnFeed();
    // Draws the film's streams or hides them in every subtitle overlay of the graph; true when that
    // changed.
    bool showFilmSubtitles(bool shown);
    // A subtitle overlay of the graph draws pictures of subtitles (its renderer has no switch).
    bool hasOverlayWithoutSwitch() const;
    // Watches every subtitle overlay and renderer the pipeline makes, now or later
    // (MediaGraphOverlay.cpp); FilmSubtitlesShown (null for none: a DVD's subpictures are the disc's)
    // says whether the film's own subtitle streams are drawn.
    static void guardSubtitleRenderers(GstElement *pipeline, std::shared_ptr<std::atomic<bool>> FilmSubtitlesShown);
    // A film's time counts from its start in every container (MediaGraphFilmTime.cpp): the demuxers of MPEG
    // system streams, whose time is the encoder's clock, that the pipeline makes now or later tell the film's
    // time in their segments and take seeks in it, and a program stream's accurate seek lands on the picture
    // asked.
    static void countFilmTimeFromItsStart(GstElement *pipeline);
    // The film's streams were shown or hidden in Overlay (its switch turned already): a subtitle held back
    // at its input goes on, one on its way into a renderer that would hold it for good is taken back.
    static void filmSubtitleSwitchTurned(GstElement *overlay, bool shown);
    // Seeks the paused picture to where it stands, to be drawn again (answered in the background).
    bool redrawPausedAt(Extended position);
    // A paused picture is drawn again with the subtitles now chosen; the log tells when it cannot be.
    void redrawWithNewSubtitles();
    bool isFromSubtitleRenderer(GstMessage *message) const;

    GstElement *m_pipeline = nullptr;
    GstElement *m_videoSink = nullptr;
    GstElement *m_audioSink = nullptr;
    SinkFactory m_videoFactory;
    SinkFactory m_audioFactory;
    guint m_busWatch = 0;
    bool m_dvd = false;
    Extended m_rate = 1.0L;
    QString m_dvdPath;
    QString m_fileName;
    QString m_subtitleFile;
    std::shared_ptr<TAssSubtitleSource> m_subtitleSource;
    GstElement *m_subtitleOverlay = nullptr;  // inside the pipeline, which holds it
    std::shared_ptr<const TAssSubtitleFeed> m_ownFeed;
    bool m_ownShown = false;
    // Whether the film's own subtitle streams are drawn, shared with the probes on the graph's subtitle
    // overlays (MediaGraphOverlay.cpp), which may be made on a streaming thread.
    std::shared_ptr<std::atomic<bool>> m_filmSubtitlesShown;
    // A seek of the graph's own is answered in the background at this position (a paused picture drawn
    // again, a new rate): the graph stands there until it can tell its position.
    mutable bool m_redrawPending = false;
    Extended m_redrawPosition = 0;
    QString m_subtitleRendererError;
    QString m_lastError;
    TMediaOpenStatus m_openStatus;
    QStringList m_missing;
    std::shared_ptr<DVDStreamChoice> m_dvdStreams;
    // The DVD's title, chapter and time of the picture shown, and whether it has ended (the picture's
    // sink tells).
    std::shared_ptr<DVDTitleClock> m_dvdClock;
    // The seeks sent to the graph, counted, shared with the bus's handler that marks each message as it is
    // posted with the count of seeks sent before it; the last seek's sequence number (none before the first).
    std::shared_ptr<SeekMarks> m_seekMarks;
    guint32 m_lastSeekSeqnum = GST_SEQNUM_INVALID;
    // A film's sinks, as their probes saw them (null for a DVD and an adopted pipeline).
    std::shared_ptr<FilmSinkWatch> m_sinkWatch;
    // A paused film stands at its picture's time (Pause): the picture the sink prerolled on lies up to a frame
    // from the clock's time. Until anything moves the graph (a seek, a new rate, a state but PAUSED).
    bool m_atPicture = false;
    Extended m_picturePosition = 0;
};

// A new audio sink as the program plays sound: a tempo filter that keeps the pitch at other rates,
// then the output: the environment variable CW_AUDIO_SINK, when set, holds a GStreamer bin
// description (tests use "fakesink sync=true" or a measuring appsink); otherwise the desktop's sound
// server through autoaudiosink. Where no sound output can be opened the film plays silently on a
// synchronised fakesink, with a log line. The caller owns the reference.
GstElement *CreateDefaultAudioSink();

// Makes sure GStreamer is initialised (safe to call many times). The first call also looks for the
// elements the program needs (scripts/needs.txt) and reports each one GStreamer lacks.
void EnsureGStreamer();

// Makes an element of the factory (name may be null). When GStreamer lacks the factory, that is
// reported (ReportMissingMediaPiece, naming the Debian package) and the result is null.
GstElement *MakeMediaElement(const char *factory, const char *name = nullptr);

// A fakesink added to Pipeline and linked to Pad, that takes what the pad gives as fast as it comes (a stream
// read for what it tells, not played); false when it could not be made or linked.
bool DiscardStream(GstElement *Pipeline, GstPad *Pad);

// Opens a DVD-Video folder (any of the forms RenderDVD takes), an image or a device with libdvdread;
// null when there is nothing there or it is no DVD. Close the reader with DVDClose.
struct dvd_reader_s;
dvd_reader_s *OpenDVDReader(const QString &folderOrDevice);
// One title of a DVD as its IFO files describe it: its length and where each of its chapters starts, in
// seconds from the title's start (none when the files do not tell).
struct TDVDTitleSpan
{
    Extended Length = 0;
    std::vector<Extended> ChapterStarts;
};
// The titles of the DVD (a folder in any of the forms RenderDVD takes, an image or a device), title 1
// first; empty when it cannot be read.
std::vector<TDVDTitleSpan> ReadDVDTitleSpans(const QString &folderOrDevice);
// The path the DVD source and libdvdread are given for one of the forms RenderDVD takes: the folder
// holding VIDEO_TS for that folder, for VIDEO_TS itself and for an IFO file in it; any other path
// (an image, a device) as it is.
QString DVDRootPath(const QString &folderOrDevice);

// The volume label of the volume that holds a DVD: for a folder (a mounted disc, or a copy on another
// volume) the label of the mounted volume it lies on; for a disc image or a device the label written
// on the disc. Empty when there is none. Tests may install a reader of their own (nullptr brings the
// real one back).
QString DVDVolumeLabel(const QString &folderOrDevice);
using TVolumeLabelReader = std::function<QString(const QString &Path)>;
void SetVolumeLabelReader(TVolumeLabelReader Reader);

// The name of a DVD (in any of the forms RenderDVD takes) as its owner knows it: the name of the folder
// holding VIDEO_TS, or of a disc image without its extension. Where that folder is where the system
// mounted the disc ("/media/cdrom"), and for a device, the disc's volume label (DVDVolumeLabel) names
// it, the name of the mount folder only while the label is empty. An image whose name leaves nothing
// before its extension but dots (".iso", "...iso") is named by its label, else by its name without its
// leading dots ("iso"). Never "." or ".."; empty when nothing names it (a device without a label).
QString DVDDiscName(const QString &folderOrDevice);
// The folder that holds a DVD as a place for files beside it: the folder holding VIDEO_TS, the folder
// of a disc image; empty for a device.
QString DVDDiscFolder(const QString &folderOrDevice);

// The elements the program needs (the table's rows for the program) that GStreamer lacks.
QStringList MissingProgramElements();

// A piece of GStreamer is missing: writes a log line (and a warning on the terminal) at once and, once a
// run for each text, shows the message to the user when the event loop next runs (never inside the
// building of a graph or a bus callback). May be called from any thread; the report is made on the UI
// thread.
void ReportMissingMediaPiece(const QString &text);

// The text for a plugin that GStreamer found missing, from its installer detail
// ("gstreamer|1.0|program|description|kind-detail").
QString MissingPluginText(const QString &installerDetail);
