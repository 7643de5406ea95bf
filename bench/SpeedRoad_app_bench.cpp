// A stress check of the player's speeds and the roads around them, on films with sound as a user has them:
// H.264 picture with a key picture every 10 s and AAC sound in MP4 (BM_SpeedRoad/0) and the same streams in
// Matroska (BM_SpeedRoad/1); the same films with a text subtitle stream of their own, of a cue every 0.6 s:
// SubRip in Matroska (BM_SpeedRoad/2) and mov_text in MP4 (BM_SpeedRoad/3); a playlist of two films queued
// (BM_SpeedRoad/4: the MP4 film, then the Matroska film with its SubRip stream); and films of other shapes: an
// MP4 film whose sound ends at 12 s and its picture at 20 s (BM_SpeedRoad/5), a song with its cover in Matroska
// (BM_SpeedRoad/6: one still picture and 20 s of sound), and a 1920x1080 H.264 film with a key picture every
// 10 s in MP4 (BM_SpeedRoad/7), whose pictures no decoder makes in time at 16 or 32 times the normal speed.
// Each is opened by the road of the command line, in the default configuration.
//
// Then, STEPS times, a step at random, each through the control a user has for it:
//   - a forward speed from the ">>" menu (every rate of the table, 0.04 to 32), or the forward speed keys'
//     actions (faster, slower, normal speed);
//   - a backward speed, from the "<<" menu or the backward speed keys' actions: refused at once, it must
//     change nothing (the speed and the speed shown, playing or paused, the position) and send no seek
//     to the graph;
//   - Ctrl+Space (play/pause; at a speed other than 1 it sets 1), play, pause, the player's stop;
//   - a click on the position bar at a random place, a seek key (a frame, five frames, 1, 5 or 30 seconds,
//     either way);
//   - the film let play a random moment, or played to its end (after which it plays again from the
//     place the player's end leaves it).
// After each step the check looks at the player: the speed in effect and the speed shown, playing or
// paused, and the position where the step put it:
//   - paused, the position is the step's target to the frame (a seek lands on its frame, a paused film
//     stands where it is: 41 ms, one frame at 25 a second and a millisecond of rounding), and the picture
//     shown is that place's: the time shown (the position label's text as it reads), the picture's time in
//     the film and the place the next step starts from (the graph's position) agree within the frame. A
//     playing film paused stands at the picture it shows, which at high speeds lies behind the clock:
//     anywhere from the picture on screen when the step began to where the film played on to meanwhile.
//     The label shows that time as the control comes back, and the turn of the event loop after the step
//     does not change it. The pause does not wait for the graph to come to rest at that picture (at 16 or
//     32 times the speed the seek to it decodes from the key picture before it in the background), so the
//     picture is compared once the graph has come to rest (waited for as an event, bounded by the hang
//     deadline) and the picture its sink handed over before it said so has been taken over. A still picture
//     is the one picture for every moment of the film: paused, the picture shown is that picture, and the
//     time shown and the graph's position are where the sound is; a pause stands where the sound had come
//     to, not at the picture's time. The film whose sound ends first plays on by its picture alone and
//     holds to the rules of the others: a pause there stands at its picture at once (the sound's sink, which
//     has nothing left to come to rest on, is not waited for) and its end is the picture's;
//   - playing, the film moves on while the step runs, at most by the step's wall time at the higher of
//     the speeds before and after (plus 5 % and the frame): the position lies between the step's target and
//     that much after it. A film never goes back (a speed that restarted from a wrong place did);
//   - played to its end, the film stood within a quarter of a second of its length when the graph said it
//     had come to its end (the latest of the sinks' positions: the last picture starts a frame before the
//     picture's end, the sound may last a little longer, and at high speeds the decoder may drop the last
//     pictures); the end is taken when the graph posts it, not from a position read later. A film alone
//     then stands at its start, paused. In the playlist the next entry starts at once and plays, from its
//     start at the normal speed; after the last entry the first one is opened and waits at its start, paused,
//     with its first picture shown (opening the film takes longer than the turn of the event loop after a
//     step: the picture is taken over after the graph has come to rest, as after a pause).
// GStreamer's critical messages are fatal (a seek the demuxer refuses asserts "start <= stop"): the
// check stops with the message, the seed and the step. No step may take longer than the suite's hang
// deadline (tests/support/HangDeadline.h, 60 s), which is also the media layer's bound here, as in the
// tests: a watchdog thread ends a process whose UI thread does not come back (with CW_STRESS_HOLD set it
// waits instead, so that a debugger can be attached to the pid it prints). The longest answer of a control
// is reported ("slowest_step_ms": the steps that let the film play are no answers).
//
//   build/bench/bench_SpeedRoad_app_bench [--seed=N] [--steps=N] [--benchmark_filter=BM_SpeedRoad/0]
//
// The seed (random when not given; CW_STRESS_SEED also sets it) is printed at the start, so that a failure
// can be replayed as far as the threads' timing allows; --steps (CW_STRESS_STEPS) sets the number of steps
// (2,000 without it). Several loops at once load the machine as a user's other programs do:
//
//   for i in 1 2 3 4; do build/bench/bench_SpeedRoad_app_bench --steps=2000 & done; wait
//
// or busy loops: for i in $(seq 8); do (while :; do :; done) & done

#include <benchmark/benchmark.h>

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QProcess>
#include <QProgressBar>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <memory>
#include <mutex>
#include <optional>
#include <random>
#include <unistd.h>
#include <vector>

#include "../tests/support/HangDeadline.h"
#include "../tests/support/PictureSink.h"
#include "../tests/support/SeekCounter.h"
#include "AppBenchMain.h"
#include "StressWatchdog.h"
#include "DelphiMath.h"
#include "GeneralUnit.h"
#include "GlobalUnit.h"
#include "JclFileUtilsWide.h"
#include "KeyboardActions.h"
#include "MainUnit.h"
#include "MediaGraph.h"
#include "PlayListGeneralUnit.h"
#include "PlayerControlUnit.h"
#include "PlayerFormUnit.h"
#include "ProgramGlobals.h"
#include "VideoOutput.h"

namespace {

constexpr int filmSeconds = 20;
// The position of a paused film: the frame (25 a second) and a millisecond of rounding.
constexpr double pausedSlack = 0.041;
// How far a film may play past the length its container tells: the sound may end a little later than the
// picture (the encoder's last frame of sound), up to a quarter of a second.
constexpr double pastTheLength = 0.25;

QTemporaryDir *work = nullptr;
bool failed = false;
int stepsWanted = 2000;
unsigned seedWanted = 0;
bool seedGiven = false;

const char *const filmNames[] = {"film.mp4", "film.mkv", "subs.mkv", "subs.mp4", "queue.m3u", "shortsound.mp4", "still.mkv", "film1080.mp4"};
// The playlist, and the still picture (BM_SpeedRoad's ranges).
constexpr int queueFilm = 4, stillFilm = 6;
// The subtitle stream of subs.mkv and subs.mp4: a cue every 0.6 s, each shown 0.5 s.
constexpr double cueEvery = 0.6, cueShown = 0.5;

bool runFfmpeg(const QStringList &Args)
{
    QProcess ffmpeg;
    ffmpeg.start(QStringLiteral("ffmpeg"), QStringList{QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-y")} + Args);
    return ffmpeg.waitForFinished(600000) && ffmpeg.exitStatus() == QProcess::NormalExit && ffmpeg.exitCode() == 0;
}

QString srtTime(double Seconds)
{
    const qint64 ms = qRound64(Seconds * 1000);
    return QStringLiteral("%1:%2:%3,%4")
        .arg(ms / 3600000, 2, 10, QLatin1Char('0'))
        .arg(ms / 60000 % 60, 2, 10, QLatin1Char('0'))
        .arg(ms / 1000 % 60, 2, 10, QLatin1Char('0'))
        .arg(ms % 1000, 3, 10, QLatin1Char('0'));
}

// The films in the work folder: a 320x240 test picture at 25 frames a second in H.264 with a key picture every
// 10 s (250 pictures, no other: a seek far from a key picture decodes up to 10 s of pictures it does not show),
// a 440 Hz tone in AAC; the same streams with a SubRip or mov_text stream of a cue every 0.6 s; a playlist of
// the MP4 film and the Matroska film with subtitles; the same picture with 12 s of the tone only; one picture
// of ffmpeg's test picture with 20 s of the tone, the picture first in the file as a song's cover is; and 20 s
// of the test picture at 1920x1080 with a key picture every 10 s, and the tone.
bool makeFilms()
{
    const QString mp4 = work->filePath(QString::fromLatin1(filmNames[0]));
    const QString srt = work->filePath(QStringLiteral("cues.srt"));
    QFile cues(srt);
    if (!cues.open(QIODevice::WriteOnly))
        return false;
    int n = 0;
    for (double at = 0.2; at + cueShown < filmSeconds; at += cueEvery)
        cues.write(QStringLiteral("%1\r\n%2 --> %3\r\nCue %1\r\n\r\n").arg(++n).arg(srtTime(at), srtTime(at + cueShown)).toUtf8());
    cues.close();
    QFile list(work->filePath(QString::fromLatin1(filmNames[4])));
    if (!list.open(QIODevice::WriteOnly))
        return false;
    list.write(QByteArray("#EXTM3U\r\n") + filmNames[0] + "\r\n" + filmNames[2] + "\r\n");
    list.close();
    // Options of ffmpeg written as one line, and the file they make.
    auto options = [](const char *Line, const char *File) {
        return QString::fromLatin1(Line).split(QLatin1Char(' ')) << work->filePath(QString::fromLatin1(File));
    };
    return runFfmpeg({QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"), QStringLiteral("testsrc2=size=320x240:rate=25"),
                      QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                      QStringLiteral("sine=frequency=440:sample_rate=48000"), QStringLiteral("-t"), QString::number(filmSeconds),
                      QStringLiteral("-c:v"), QStringLiteral("libx264"), QStringLiteral("-pix_fmt"), QStringLiteral("yuv420p"),
                      QStringLiteral("-g"), QStringLiteral("250"), QStringLiteral("-keyint_min"), QStringLiteral("250"),
                      QStringLiteral("-sc_threshold"), QStringLiteral("0"), QStringLiteral("-c:a"), QStringLiteral("aac"), mp4})
           && runFfmpeg({QStringLiteral("-i"), mp4, QStringLiteral("-c"), QStringLiteral("copy"),
                         work->filePath(QString::fromLatin1(filmNames[1]))})
           && runFfmpeg({QStringLiteral("-i"), mp4, QStringLiteral("-i"), srt, QStringLiteral("-map"), QStringLiteral("0"),
                         QStringLiteral("-map"), QStringLiteral("1"), QStringLiteral("-c"), QStringLiteral("copy"), QStringLiteral("-c:s"),
                         QStringLiteral("srt"), work->filePath(QString::fromLatin1(filmNames[2]))})
           && runFfmpeg({QStringLiteral("-i"), mp4, QStringLiteral("-i"), srt, QStringLiteral("-map"), QStringLiteral("0"),
                         QStringLiteral("-map"), QStringLiteral("1"), QStringLiteral("-c"), QStringLiteral("copy"), QStringLiteral("-c:s"),
                         QStringLiteral("mov_text"), work->filePath(QString::fromLatin1(filmNames[3]))})
           && runFfmpeg(options("-f lavfi -i testsrc2=size=320x240:rate=25:duration=20 -f lavfi -i sine=frequency=440:sample_rate=48000:duration=12"
                                " -c:v libx264 -pix_fmt yuv420p -g 250 -keyint_min 250 -sc_threshold 0 -c:a aac",
                                filmNames[5]))
           && runFfmpeg(options("-f lavfi -i testsrc=size=320x240:rate=25:duration=0.04 -f lavfi -i sine=frequency=440:sample_rate=48000:duration=20"
                                " -c:v libx264 -pix_fmt yuv420p -c:a aac -max_interleave_delta 0",
                                filmNames[6]))
           && runFfmpeg(options("-f lavfi -i testsrc2=size=1920x1080:rate=25 -f lavfi -i sine=frequency=440:sample_rate=48000 -t 20"
                                " -c:v libx264 -pix_fmt yuv420p -g 250 -keyint_min 250 -sc_threshold 0 -c:a aac",
                                filmNames[7]));
}

// What the check is doing, for the messages of the watchdog and of the critical handler.
std::atomic<int> currentStep{-1};
std::atomic<const char *> currentWhat{""};
unsigned currentSeed = 0;

// A critical message of GLib or GStreamer ends the check: it names the step it came in.
void criticalIsFatal(const gchar *Domain, GLogLevelFlags Level, const gchar *Message, gpointer)
{
    if (Level & (G_LOG_LEVEL_CRITICAL | G_LOG_LEVEL_ERROR | G_LOG_FLAG_FATAL)) {
        fprintf(stderr, "FAILED: seed %u, step %d (%s): %s critical: %s\n", currentSeed, currentStep.load(), currentWhat.load(),
                Domain ? Domain : "", Message ? Message : "");
        fflush(stderr);
        _exit(4);
    }
    g_log_default_handler(Domain, Level, Message, nullptr);
}

// Where the film stood when the graph last said that it had come to its end: the latest of its sinks' positions
// and of the pictures that came to its picture's decoder since the last seek. At high speeds the decoder drops
// the pictures that come too late, the last ones among them: where the sound plays on to the end its sink
// tells the end, and where the sound ended first the decoder's input does (it takes every picture of the
// stream, those it drops too). It is taken when the graph posts the end (the sinks have played all they got),
// not from a position read later, when the player may have moved the film on.
struct EndWatch
{
    std::atomic<gint64> at{-1};
    std::vector<GstElementRef> sinks;
    // The latest picture (its time) that came to the picture's decoder since the last flush; shared with the
    // probe, which may outlive the watch on a streaming thread.
    std::shared_ptr<std::atomic<gint64>> decoded = std::make_shared<std::atomic<gint64>>(-1);
    std::vector<std::pair<GstPad *, gulong>> probes;
    GstBus *bus = nullptr;
    gulong handler = 0;

    explicit EndWatch(GstElement *Pipeline)
    {
        for (const char *property : {"video-sink", "audio-sink"}) {
            GstElement *sink = nullptr;
            g_object_get(Pipeline, property, &sink, nullptr);
            if (sink) {
                if (GstElementRef inner = InnermostSink(sink))
                    sinks.push_back(inner);
                gst_object_unref(sink);
            }
        }
        watchPictureDecoders(Pipeline);
        bus = gst_element_get_bus(Pipeline);
        if (!bus)
            return;
        gst_bus_enable_sync_message_emission(bus);
        handler = g_signal_connect(bus, "sync-message::eos", G_CALLBACK(&EndWatch::ended), this);
    }
    ~EndWatch()
    {
        for (const auto &[pad, id] : probes) {
            gst_pad_remove_probe(pad, id);
            gst_object_unref(pad);
        }
        if (!bus)
            return;
        g_signal_handler_disconnect(bus, handler);
        gst_bus_disable_sync_message_emission(bus);
        gst_object_unref(bus);
    }
    void watchPictureDecoders(GstElement *Pipeline)
    {
        GstIterator *it = gst_bin_iterate_recurse(GST_BIN(Pipeline));
        GValue item = G_VALUE_INIT;
        while (gst_iterator_next(it, &item) == GST_ITERATOR_OK) {
            GstElement *element = GST_ELEMENT(g_value_get_object(&item));
            GstElementFactory *factory = gst_element_get_factory(element);
            const gchar *klass = factory ? gst_element_factory_get_metadata(factory, GST_ELEMENT_METADATA_KLASS) : nullptr;
            GstPad *input = klass && strstr(klass, "Decoder") && strstr(klass, "Video") ? gst_element_get_static_pad(element, "sink")
                                                                                     : nullptr;
            if (input) {
                const gulong id = gst_pad_add_probe(
                    input, GstPadProbeType(GST_PAD_PROBE_TYPE_BUFFER | GST_PAD_PROBE_TYPE_EVENT_FLUSH), &EndWatch::picture,
                    new std::shared_ptr<std::atomic<gint64>>(decoded),
                    [](gpointer Data) { delete static_cast<std::shared_ptr<std::atomic<gint64>> *>(Data); });
                probes.emplace_back(input, id);
            }
            g_value_reset(&item);
        }
        g_value_unset(&item);
        gst_iterator_free(it);
    }
    static GstPadProbeReturn picture(GstPad *, GstPadProbeInfo *Info, gpointer Data)
    {
        std::atomic<gint64> &latest = **static_cast<std::shared_ptr<std::atomic<gint64>> *>(Data);
        if (GST_PAD_PROBE_INFO_TYPE(Info) & GST_PAD_PROBE_TYPE_BUFFER) {
            GstBuffer *buffer = GST_PAD_PROBE_INFO_BUFFER(Info);
            if (buffer && GST_BUFFER_PTS_IS_VALID(buffer) && gint64(GST_BUFFER_PTS(buffer)) > latest.load())
                latest = gint64(GST_BUFFER_PTS(buffer));
        } else if (GstEvent *event = GST_PAD_PROBE_INFO_EVENT(Info); event && GST_EVENT_TYPE(event) == GST_EVENT_FLUSH_STOP) {
            latest = -1;
        }
        return GST_PAD_PROBE_OK;
    }
    static void ended(GstBus *, GstMessage *, gpointer Data)
    {
        auto *self = static_cast<EndWatch *>(Data);
        gint64 latest = self->decoded->load();
        for (const GstElementRef &sink : self->sinks) {
            gint64 position = -1;
            if (gst_element_query_position(sink.get(), GST_FORMAT_TIME, &position))
                latest = std::max(latest, position);
        }
        self->at = latest;
    }
};

Extended position()
{
    Extended seconds = -1;
    frmPlayer->FGraph->QueryPosition(seconds);
    return seconds;
}

// Where the picture's sink's clock has come to in the film, while the sink plays. A sink tells no later
// position than the end of the last buffer it took (GstBaseSink): while its stream comes late (a busy machine,
// the decoder on its way from a key picture) the film's position lags its clock, and the picture that then
// comes, the one a pause holds, lies where the clock is. The clock's place, from the sink's segment (seen on
// its input) and base time, without that bound; -1 when the sink does not play.
//
// And how far apart the pictures the sink took lay (since a step began): the picture a pause holds is the
// next one after the clock, a frame after it where the decoder keeps up; at high speeds the decoder skips
// pictures that no other refers to and drops those that come too late, and the next picture lies as far on.
struct SinkClock
{
    struct Seen
    {
        std::mutex lock;
        std::optional<GstSegment> segment;
        GstClockTime last = GST_CLOCK_TIME_NONE;  // the last picture taken in this segment
        GstClockTime lastGap = 0;                 // how far it lay from the one before
        GstClockTime widestGap = 0;
    };
    GstElementRef sink;
    GstPad *input = nullptr;
    gulong probe = 0;
    std::shared_ptr<Seen> seen = std::make_shared<Seen>();

    explicit SinkClock(GstElement *Pipeline)
    {
        sink = PictureSinkOf(Pipeline);
        input = sink ? gst_element_get_static_pad(sink.get(), "sink") : nullptr;
        if (!input)
            return;
        using Shared = std::shared_ptr<Seen>;
        probe = gst_pad_add_probe(
            input, GstPadProbeType(GST_PAD_PROBE_TYPE_EVENT_DOWNSTREAM | GST_PAD_PROBE_TYPE_EVENT_FLUSH | GST_PAD_PROBE_TYPE_BUFFER),
            [](GstPad *, GstPadProbeInfo *Info, gpointer Data) {
                Seen &s = **static_cast<Shared *>(Data);
                std::lock_guard<std::mutex> hold(s.lock);
                if (GST_PAD_PROBE_INFO_TYPE(Info) & GST_PAD_PROBE_TYPE_BUFFER) {
                    GstBuffer *buffer = GST_PAD_PROBE_INFO_BUFFER(Info);
                    if (!buffer || !GST_BUFFER_PTS_IS_VALID(buffer))
                        return GST_PAD_PROBE_OK;
                    const GstClockTime at = GST_BUFFER_PTS(buffer);
                    s.lastGap = GST_CLOCK_TIME_IS_VALID(s.last) && at > s.last ? at - s.last : 0;
                    s.widestGap = std::max(s.widestGap, s.lastGap);
                    s.last = at;
                } else if (GstEvent *event = GST_PAD_PROBE_INFO_EVENT(Info)) {
                    if (GST_EVENT_TYPE(event) == GST_EVENT_SEGMENT) {
                        const GstSegment *segment = nullptr;
                        gst_event_parse_segment(event, &segment);
                        s.segment = *segment;
                        s.last = GST_CLOCK_TIME_NONE;
                        s.lastGap = 0;
                    } else if (GST_EVENT_TYPE(event) == GST_EVENT_FLUSH_STOP) {
                        s.last = GST_CLOCK_TIME_NONE;
                        s.lastGap = 0;
                    }
                }
                return GST_PAD_PROBE_OK;
            },
            new Shared(seen), [](gpointer Data) { delete static_cast<Shared *>(Data); });
        // The segment of the stream already under way.
        if (GstEvent *sticky = gst_pad_get_sticky_event(input, GST_EVENT_SEGMENT, 0)) {
            const GstSegment *segment = nullptr;
            gst_event_parse_segment(sticky, &segment);
            std::lock_guard<std::mutex> hold(seen->lock);
            if (!seen->segment)
                seen->segment = *segment;
            gst_event_unref(sticky);
        }
    }
    ~SinkClock()
    {
        if (input) {
            gst_pad_remove_probe(input, probe);
            gst_object_unref(input);
        }
    }
    SinkClock(const SinkClock &) = delete;
    SinkClock &operator=(const SinkClock &) = delete;

    Extended seconds() const
    {
        if (!sink || GST_STATE(sink.get()) != GST_STATE_PLAYING)
            return -1;
        GstClock *clock = gst_element_get_clock(sink.get());
        if (!clock)
            return -1;
        const GstClockTime now = gst_clock_get_time(clock);
        gst_object_unref(clock);
        const GstClockTime base = gst_element_get_base_time(sink.get());
        std::lock_guard<std::mutex> hold(seen->lock);
        if (!seen->segment || seen->segment->format != GST_FORMAT_TIME || now < base)
            return -1;
        const guint64 at = gst_segment_position_from_running_time(&*seen->segment, GST_FORMAT_TIME, now - base);
        const guint64 stream = GST_CLOCK_TIME_IS_VALID(at) ? gst_segment_to_stream_time(&*seen->segment, GST_FORMAT_TIME, at)
                                                           : GST_CLOCK_TIME_NONE;
        return GST_CLOCK_TIME_IS_VALID(stream) ? Extended(stream) / 1e9L : -1;
    }
    // The widest gap between two pictures taken one after the other since the last call, and the last
    // picture's from the one before (it may be the one a pause holds), in seconds.
    double takeWidestGap()
    {
        std::lock_guard<std::mutex> hold(seen->lock);
        return double(std::exchange(seen->widestGap, seen->lastGap)) / 1e9;
    }
};

// What the player shows and does after a step, against what the step should leave.
struct Expected
{
    Extended speed = 1;
    bool playing = false;
    Extended low = 0, high = 0;  // the position
};

// The time the position label shows, in seconds (its default template begins with the frame and the time,
// "229 [0:00:09,160]"); -1 when it reads otherwise.
double labelSeconds(const QString &Text)
{
    static const QRegularExpression shown(QStringLiteral("^\\d+ \\[(\\d+):(\\d\\d):(\\d\\d),(\\d\\d\\d)\\]"));
    const QRegularExpressionMatch m = shown.match(Text);
    if (!m.hasMatch())
        return -1;
    return m.captured(1).toInt() * 3600 + m.captured(2).toInt() * 60 + m.captured(3).toInt() + m.captured(4).toInt() / 1000.0;
}

QString speedText(Extended Speed)
{
    return Format(QStringLiteral("%.3f"), {Speed});
}

void BM_SpeedRoad(benchmark::State &State)
{
    const QString film = work->filePath(QString::fromLatin1(filmNames[State.range(0)]));
    // Each film plays alone, as when the program starts with it. A film opened while another one is in the
    // playlist joins the list, whose end then goes on to the other film (which opens at the normal speed).
    UnloadFilm();
    frmMain->PlayListRoot->Clear();
    frmMain->PlayListRoot->ClearOwnData();
    frmMain->PlayListRoot->Modified = false;
    QStringList files{film};
    AutoOpenFiles(files);
    MediaGraph *graph = frmPlayer->FGraph;
    TPlayListItem *root = frmMain->PlayListRoot;
    // The playlist's entries (a film alone is the one entry of its list).
    const int entries = root->PlayItemCount();
    const bool queue = State.range(0) == queueFilm;
    // A still picture stands for every moment of its film: the time shown is the sound's.
    const bool still = State.range(0) == stillFilm;
    const QString first = queue && entries > 0 ? root->GetPlayItem(0)->FileName() : film;
    if (!frmPlayer->GraphActive() || graph->FileName() != first || (queue && entries != 2)) {
        fprintf(stderr, "FAILED: the film %s did not open\n", qPrintable(film));
        failed = true;
        State.SkipWithError("the film did not open");
        return;
    }
    frmMain->mainPageControl->setCurrentWidget(frmMain->TabSheetPlayerX);
    Extended length = 0;
    graph->QueryDuration(length);
    QApplication::processEvents(QEventLoop::AllEvents, 1000);
    const Extended fps = Extended(GlobalFPS);
    // The still picture's own time, as it was shown when the film opened: once the graph has come to rest and
    // the picture its sink handed over has been taken (the turn above may have ended before it came).
    graph->WaitForState(HangDeadlineMs);
    QCoreApplication::sendPostedEvents(frmPlayer->FVideo);
    const GstClockTime stillPicture = frmPlayer->FVideo->FrameTime();
    if (still && !GST_CLOCK_TIME_IS_VALID(stillPicture)) {
        fprintf(stderr, "FAILED: the film %s opened with no picture shown\n", qPrintable(film));
        failed = true;
        State.SkipWithError("no picture shown");
        return;
    }

    const unsigned s = seedGiven ? seedWanted : std::random_device{}();
    currentSeed = s;
    fprintf(stderr, "%s: seed %u (--seed=%u), %d steps\n", qPrintable(film), s, s, stepsWanted);
    std::mt19937 random(s);
    auto pick = [&random](int Low, int High) { return std::uniform_int_distribution<int>(Low, High)(random); };

    // The steps, with their share of the draw.
    enum Step { ForwardMenu, ForwardKey, BackwardMenu, BackwardKey, CtrlSpace, Play, Pause, Stop, Bar, SeekKey, LetPlay, ToTheEnd };
    static const char *const names[] = {"\">>\" menu", "forward speed key", "\"<<\" menu", "backward speed key", "Ctrl+Space",
                                        "play", "pause", "stop", "position bar", "seek key", "let play", "play to the end"};
    const int weights[] = {14, 8, 8, 6, 12, 7, 7, 3, 10, 12, 10, 3};
    std::discrete_distribution<int> stepOf(std::begin(weights), std::end(weights));

    // Where the film stood when the graph last came to its end (watched anew on each film's graph).
    std::optional<EndWatch> end;
    end.emplace(graph->Pipeline());
    std::optional<SinkClock> sinkClock;
    sinkClock.emplace(graph->Pipeline());
    // CW_STRESS_TRACE prints every step.
    const bool trace = qEnvironmentVariableIsSet("CW_STRESS_TRACE");
    StressWatchdog watchdog(std::chrono::milliseconds(HangDeadlineMs), "seed " + std::to_string(s) + ", ");
    int ends = 0, refusals = 0;
    qint64 slowest = 0;
    double seconds = 0;
    for (auto _ : State) {
        QElapsedTimer total;
        total.start();
        for (int i = 0; i < stepsWanted; ++i) {
            const Step step = Step(stepOf(random));
            currentStep = i;
            currentWhat = names[step];
            // The step's wall time counts from before the position is read: a playing film moves on from
            // there.
            QElapsedTimer clock;
            clock.start();
            const Extended speedBefore = frmPlayer->FPlaySpeed;
            const bool playingBefore = frmPlayer->Playing();
            // Whether the graph had come to rest from what the steps before set going (told with a fault).
            const bool restBefore = gst_element_get_state(graph->Pipeline(), nullptr, nullptr, 0) != GST_STATE_CHANGE_ASYNC;
            const Extended before = position();
            // The picture on screen as the step begins (none: the position).
            const GstClockTime shownBefore = frmPlayer->FVideo->FrameTime();
            const Extended pictureBefore = GST_CLOCK_TIME_IS_VALID(shownBefore) ? Extended(shownBefore) / 1e9L : before;
            const QString filmBefore = graph->FileName();
            const int entryBefore = root->CurrentPlayIndex();
            int endsSeen = 0;
            QMetaObject::Connection endCount = QObject::connect(graph, &MediaGraph::EndOfStream, [&endsSeen] { ++endsSeen; });
            // A playing film is where its sink's clock is, which may lie ahead of the position told (the
            // sink's stream comes late): from there it moves on.
            const Extended clockBefore = playingBefore ? sinkClock->seconds() : -1;
            sinkClock->takeWidestGap();
            Expected e{speedBefore, playingBefore, before, std::max(before, clockBefore)};
            QString what = QString::fromLatin1(names[step]);
            bool targeted = false;
            auto target = [&](Extended At) {
                e.low = e.high = std::clamp(At, Extended(0), length);
                targeted = true;
            };
            // A playing film paused stands at the picture it shows: at high speeds that lies behind the clock's
            // position (the decoder drops the pictures it cannot make in time), never before the picture that
            // was on screen when the step began. A still picture stands where the sound is.
            auto pausesAtPicture = [&] {
                if (!still)
                    e.low = std::min(e.low, pictureBefore);
            };
            std::optional<SeekCounter> seeks;
            bool toTheEnd = false;
            bool neverEnded = false;
            bool checkPosition = true;

            watchdog.start(i, names[step]);
            switch (step) {
            case ForwardMenu: {
                const int tag = pick(0, int(PlaySpeeds.size()) - 1);
                what += QStringLiteral(" ") + frmPlayer->menuPlaySpeedFwd->actions()[tag]->text();
                frmPlayer->menuPlaySpeedFwd->actions()[tag]->trigger();
                e.speed = PlaySpeeds[size_t(tag)];
                break;
            }
            case ForwardKey: {
                const int key = pick(0, 2);
                QAction *actions[] = {frmPlayer->aSpeedFwdInc, frmPlayer->aSpeedFwdDec, frmPlayer->aSpeedSet1};
                e.speed = key == 0 ? GetFasterPlaySpeed(speedBefore) : key == 1 ? GetSlowerPlaySpeed(speedBefore) : 1.0L;
                what += QStringLiteral(" ") + actions[key]->objectName();
                actions[key]->trigger();
                break;
            }
            case BackwardMenu:
            case BackwardKey: {
                seeks.emplace(graph->Pipeline());
                frmPlayer->ShowOSDMessage(QStringLiteral("(before)"));
                if (step == BackwardMenu) {
                    const int tag = pick(0, int(PlaySpeeds.size()) - 1);
                    what += QStringLiteral(" ") + frmPlayer->menuPlaySpeedBack->actions()[tag]->text();
                    frmPlayer->menuPlaySpeedBack->actions()[tag]->trigger();
                } else {
                    QAction *action = pick(0, 1) ? frmPlayer->aSpeedBackInc : frmPlayer->aSpeedBackDec;
                    what += QStringLiteral(" ") + action->objectName();
                    action->trigger();
                }
                ++refusals;
                break;
            }
            case CtrlSpace:
                frmPlayer->aPlayPause->trigger();
                if (speedBefore != 1.0L) {
                    e.speed = 1.0L;
                } else {
                    e.playing = !playingBefore;
                    if (playingBefore)
                        pausesAtPicture();
                }
                break;
            case Play:
                PlayVideo();
                e.playing = true;
                break;
            case Pause:
                PauseVideo();
                e.playing = false;
                if (playingBefore)
                    pausesAtPicture();
                break;
            case Stop:
                frmPlayer->aStop->trigger();
                e.playing = false;
                target(0);
                break;
            case Bar: {
                QProgressBar *bar = frmPlayer->ProgressSeek;
                const int span = bar->width() - 4;
                const int x = pick(0, span);
                const Extended time = Extended(bar->maximum()) * x / span;
                what += QStringLiteral(" at %1 s").arg(double(time), 0, 'f', 3);
                const QPointF at(x, bar->height() / 2.0);
                QMouseEvent press(QEvent::MouseButtonPress, at, bar->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
                QApplication::sendEvent(bar, &press);
                QMouseEvent release(QEvent::MouseButtonRelease, at, bar->mapToGlobal(at), Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
                QApplication::sendEvent(bar, &release);
                // The bar seeks to the frame under the mouse (the program works in frames).
                target(Extended(DelphiTrunc(time * fps)) / fps);
                break;
            }
            case SeekKey: {
                static const Extended amounts[] = {0.04L, 0.2L, 1, 5, 30};
                Extended delta = amounts[pick(0, 4)];
                if (pick(0, 1))
                    delta = -delta;
                what += QStringLiteral(" %1 s").arg(double(delta));
                PlayerKeyboardCommand(QStringLiteral("SeekBy"), {1, double(delta)});
                target(before + delta);
                break;
            }
            case LetPlay: {
                const int ms = pick(0, 1500);
                what += QStringLiteral(" %1 ms").arg(ms);
                QElapsedTimer wait;
                wait.start();
                while (wait.elapsed() < ms)
                    QApplication::processEvents(QEventLoop::AllEvents, 10);
                break;
            }
            case ToTheEnd: {
                // At a speed that comes to the end within 10 s: a faster one from the ">>" menu where the speed
                // in effect would take longer.
                const Extended needed = (length - before) / 10;
                if (speedBefore < needed) {
                    size_t tag = 0;
                    while (tag + 1 < PlaySpeeds.size() && PlaySpeeds[tag] < needed)
                        ++tag;
                    what += QStringLiteral(" at \">>\" ") + frmPlayer->menuPlaySpeedFwd->actions()[int(tag)]->text();
                    frmPlayer->menuPlaySpeedFwd->actions()[int(tag)]->trigger();
                    e.speed = PlaySpeeds[tag];
                }
                toTheEnd = true;
                // The end to come is this step's, unless the film stands at its end already.
                if (before < length - 0.1L)
                    end->at = -1;
                if (!frmPlayer->Playing())
                    PlayVideo();
                QElapsedTimer wait;
                wait.start();
                while (endsSeen == 0 && wait.elapsed() < HangDeadlineMs)
                    QApplication::processEvents(QEventLoop::AllEvents, 10);
                if (endsSeen == 0)
                    neverEnded = true;
                break;
            }
            }
            const qint64 answerMs = clock.elapsed();
            // The time shown as the control comes back.
            const QString labelAtOnce = frmMain->lblPosition->text();
            // The event loop runs between a user's steps: what the step set going is handled (the end of
            // the film among it), the play timer ticks. The graph's watch takes one message of its bus a
            // turn of the loop: the loop turns until nothing is left to do (a user's next step comes later
            // still).
            QApplication::processEvents(QEventLoop::AllEvents, 100);
            const Extended after = position();
            const double elapsed = double(clock.nsecsElapsed()) / 1e9;
            watchdog.end();
            // The answer of a control (the film's own playing, let on or to its end, is no answer).
            if (step != LetPlay && step != ToTheEnd)
                slowest = std::max(slowest, answerMs);
            QObject::disconnect(endCount);
            // A film opened (the list went on to another entry) plays at the normal speed.
            const bool filmChanged = graph->FileName() != filmBefore;
            if (filmChanged)
                e.speed = 1.0L;

            // What the player shows.
            QStringList faults;
            if (frmPlayer->FPlaySpeed != e.speed)
                faults << QStringLiteral("speed %1, not %2").arg(double(frmPlayer->FPlaySpeed)).arg(double(e.speed));
            if (graph->Rate() != e.speed)
                faults << QStringLiteral("the graph's rate %1, not %2").arg(double(graph->Rate())).arg(double(e.speed));
            if (frmPlayer->lblSpeed->text() != speedText(e.speed))
                faults << QStringLiteral("speed shown %1").arg(frmPlayer->lblSpeed->text());
            if (seeks) {
                if (frmPlayer->LastOSDMessage() != speedText(e.speed))
                    faults << QStringLiteral("the display said %1").arg(frmPlayer->LastOSDMessage());
                // A film that came to its end meanwhile is rewound by the player: that seek is not the step's.
                if (seeks->Count() != 0 && endsSeen == 0)
                    faults << QStringLiteral("%1 seek(s) sent to the graph").arg(seeks->Count());
            }
            if (neverEnded)
                faults << QStringLiteral("the film did not come to its end in %1 s").arg(HangDeadlineMs / 1000);
            if (endsSeen > 1)
                faults << QStringLiteral("%1 ends in one step").arg(endsSeen);
            if (endsSeen > 0) {
                ++ends;
                // The film came to its end during the step: the list goes on to its next entry, which plays from its
                // start; after its last entry the first one waits at its start, paused (a film alone is rewound).
                checkPosition = false;
                if (toTheEnd && end->at.load() < 0) {
                    faults << QStringLiteral("the end came without the sinks telling where they stood");
                } else if (toTheEnd) {
                    // The last picture starts a frame before the picture's end, and the sound may end a little
                    // later than the picture: a quarter of a second.
                    const double at = double(end->at.load()) / 1e9;
                    if (at < double(length) - 0.25)
                        faults << QStringLiteral("the film ended at %1 s of %2 s").arg(at, 0, 'f', 3).arg(double(length), 0, 'f', 3);
                }
                const int entryNow = root->CurrentPlayIndex();
                const int entryWanted = entries > 0 ? (entryBefore + 1) % entries : -1;
                TPlayListItem *wanted = entryWanted >= 0 ? root->GetPlayItem(entryWanted) : nullptr;
                const bool goesOn = entryWanted > 0;
                if (entryNow != entryWanted)
                    faults << QStringLiteral("entry %1 after the end of entry %2, not %3").arg(entryNow).arg(entryBefore).arg(entryWanted);
                else if (wanted && graph->FileName() != wanted->FileName())
                    faults << QStringLiteral("the graph plays %1, not the entry's %2").arg(graph->FileName(), wanted->FileName());
                if (filmChanged) {
                    // The new film's graph, its length.
                    end.emplace(graph->Pipeline());
                    sinkClock.emplace(graph->Pipeline());
                    graph->QueryDuration(length);
                }
                if (frmPlayer->Playing() != goesOn)
                    faults << (goesOn ? QStringLiteral("the next entry did not start") : QStringLiteral("playing after the list's end"));
                const double afterEnd = goesOn ? 1.05 * double(clock.nsecsElapsed()) / 1e9 : 0.0;
                if (double(after) < -pausedSlack || double(after) > afterEnd + pausedSlack)
                    faults << QStringLiteral("at %1 s after the film's end, not at the start of the entry").arg(double(after), 0, 'f', 3);
            } else {
                if (frmPlayer->Playing() != e.playing)
                    faults << (e.playing ? QStringLiteral("paused, not playing") : QStringLiteral("playing, not paused"));
                if (frmPlayer->FGraph->TargetState() != (e.playing ? GST_STATE_PLAYING : GST_STATE_PAUSED))
                    faults << QStringLiteral("the graph's state %1").arg(int(frmPlayer->FGraph->TargetState()));
            }
            // Paused, the time shown (the position label as it reads), the picture shown and the place the next
            // step starts from are one. The label shows it as the control comes back; the graph may still be on
            // its way to that picture (a pause at a high speed seeks to it in the background), so the picture is
            // compared once the graph has come to rest, when its sink has handed the picture over (before it
            // told the graph so: the hand-over waits in the event queue, which a step whose film came to its end
            // in the turn above may have left unread while the list opened its next film). A still picture is
            // the same picture at every time: the time shown is the sound's.
            const QString label = frmMain->lblPosition->text();
            QString pictureCame;
            if (!frmPlayer->Playing()) {
                const double shownTime = labelSeconds(label);
                Extended rested = -1;
                if (shownTime < 0)
                    faults << QStringLiteral("the label reads \"%1\"").arg(label);
                else if (endsSeen == 0 && label != labelAtOnce)
                    faults << QStringLiteral("the label read \"%1\" as the control came back, then \"%2\"").arg(labelAtOnce, label);
                // No picture shown at the turn's end (a film was opened in it): the trace tells whether its
                // picture was taken over after the turn, from the event queue, or did not come.
                const bool shownAtTurnEnd = GST_CLOCK_TIME_IS_VALID(frmPlayer->FVideo->FrameTime());
                if (!graph->WaitForState(HangDeadlineMs))
                    faults << QStringLiteral("the graph did not come to rest in %1 s").arg(HangDeadlineMs / 1000);
                QCoreApplication::sendPostedEvents(frmPlayer->FVideo);
                if (!shownAtTurnEnd)
                    pictureCame = GST_CLOCK_TIME_IS_VALID(frmPlayer->FVideo->FrameTime())
                                      ? QStringLiteral(", no picture at the turn's end: taken over after it")
                                      : QStringLiteral(", no picture came");
                graph->QueryPosition(rested);
                const GstClockTime shown = frmPlayer->FVideo->FrameTime();
                if (!GST_CLOCK_TIME_IS_VALID(shown)) {
                    faults << QStringLiteral("no picture shown");
                } else if (still) {
                    // The one picture, or what of it a seek into it left (the sink shows it from the seek's time on).
                    const GstClockTime pictureEnd = stillPicture + GstClockTime(GST_SECOND / double(fps));
                    if (shown < stillPicture || shown >= pictureEnd)
                        faults << QStringLiteral("the picture of %1 s, not the still picture").arg(double(shown) / 1e9, 0, 'f', 3);
                    if (std::abs(shownTime - double(after)) > pausedSlack || std::abs(shownTime - double(rested)) > pausedSlack)
                        faults << QStringLiteral("the time shown %1 s (the graph at %2 s, at rest at %3 s)")
                                      .arg(shownTime, 0, 'f', 3)
                                      .arg(double(after), 0, 'f', 3)
                                      .arg(double(rested), 0, 'f', 3);
                } else {
                    const double picture = double(shown) / 1e9;
                    if (std::abs(picture - shownTime) > pausedSlack || std::abs(picture - double(after)) > pausedSlack
                        || std::abs(picture - double(rested)) > pausedSlack)
                        faults << QStringLiteral("the picture of %1 s under the time shown %2 s (the graph at %3 s, at rest at %4 s)")
                                      .arg(picture, 0, 'f', 3)
                                      .arg(shownTime, 0, 'f', 3)
                                      .arg(double(after), 0, 'f', 3)
                                      .arg(double(rested), 0, 'f', 3);
                }
            }
            if (checkPosition) {
                // While the film plays the step's wall time moves it on, at the higher of the speeds.
                const bool moved = playingBefore || e.playing;
                const double run = moved ? 1.05 * elapsed * double(std::max(speedBefore, e.speed)) : 0.0;
                const double low = double(e.low) - pausedSlack;
                // A film that played on stands at most at the picture after its clock: a frame on, or as far as
                // the pictures the sink took lay apart.
                const double picturesApart = targeted ? 0.0 : sinkClock->takeWidestGap() + 0.001;
                const double high = std::min(double(e.high) + run, double(length) + pastTheLength) + std::max(pausedSlack, picturesApart);
                if (double(after) < low || double(after) > high)
                    faults << QStringLiteral("at %1 s, not within %2 .. %3 s (before %4 s, its sink's clock at %6 s, %5 s, pictures %7 s apart)")
                                  .arg(double(after), 0, 'f', 3)
                                  .arg(low, 0, 'f', 3)
                                  .arg(high, 0, 'f', 3)
                                  .arg(double(before), 0, 'f', 3)
                                  .arg(elapsed, 0, 'f', 4)
                                  .arg(double(clockBefore), 0, 'f', 3)
                                  .arg(picturesApart, 0, 'f', 3);
            }
            if (trace)
                fprintf(stderr, "step %d: %s; %s at %.3f (clock %.3f), speed %g -> %s at %.3f (\"%s\"), speed %g, %lld ms%s%s\n", i,
                        qPrintable(what), playingBefore ? "playing" : "paused", double(before), double(clockBefore), double(speedBefore),
                        frmPlayer->Playing() ? "playing" : "paused", double(after), qPrintable(label), double(frmPlayer->FPlaySpeed),
                        static_cast<long long>(answerMs),
                        endsSeen > 0 ? qPrintable(QStringLiteral(", the film's end at %1 s").arg(double(end->at.load()) / 1e9, 0, 'f', 3))
                                     : "",
                        qPrintable(pictureCame));
            if (!faults.isEmpty()) {
                fprintf(stderr, "FAILED: seed %u, step %d (%s; %s at %.3f, speed %g, the graph %s): %s\n", s, i, qPrintable(what),
                        playingBefore ? "playing" : "paused", double(before), double(speedBefore),
                        restBefore ? "at rest" : "on its way", qPrintable(faults.join(QStringLiteral("; "))));
                failed = true;
                State.SkipWithError("a step did not leave the player where it should");
                return;
            }
        }
        seconds = total.nsecsElapsed() / 1e9;
        State.SetIterationTime(seconds);
    }
    PauseVideo();
    SetPlaySpeed(1.0L);
    State.counters["steps"] = stepsWanted;
    State.counters["ends"] = ends;
    State.counters["refusals"] = refusals;
    State.counters["slowest_step_ms"] = double(slowest);
    State.counters["steps_per_s"] = seconds > 0 ? stepsWanted / seconds : 0;
}
BENCHMARK(BM_SpeedRoad)->DenseRange(0, 7)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

// Takes --seed=N and --steps=N out of the arguments (the others are Google Benchmark's).
void takeOwnArguments(int &Argc, char **Argv)
{
    bool ok = false;
    if (const unsigned s = qEnvironmentVariable("CW_STRESS_SEED").toUInt(&ok); ok) {
        seedWanted = s;
        seedGiven = true;
    }
    if (const int n = qEnvironmentVariableIntValue("CW_STRESS_STEPS", &ok); ok && n > 0)
        stepsWanted = n;
    int kept = 1;
    for (int i = 1; i < Argc; ++i) {
        const QByteArray arg(Argv[i]);
        if (arg.startsWith("--seed=")) {
            seedWanted = arg.mid(7).toUInt(&ok);
            seedGiven = ok;
        } else if (arg.startsWith("--steps=")) {
            const int n = arg.mid(8).toInt(&ok);
            if (ok && n > 0)
                stepsWanted = n;
        } else {
            Argv[kept++] = Argv[i];
        }
    }
    Argc = kept;
}

} // namespace

int main(int argc, char **argv)
{
    takeOwnArguments(argc, argv);
    qputenv("CW_AUDIO_SINK", "fakesink sync=true");
    // The media layer waits as long as the tests let it: only a hang reaches the deadline.
    qputenv("CW_MEDIA_WAIT_MS", QByteArray::number(HangDeadlineMs));
    g_log_set_always_fatal(GLogLevelFlags(G_LOG_FATAL_MASK | G_LOG_LEVEL_CRITICAL));
    g_log_set_default_handler(criticalIsFatal, nullptr);
    QTemporaryDir dir;
    work = &dir;
    QTemporaryDir program;
    const int result = RunWithProgramWindows(argc, argv, [&program] {
        if (!makeFilms()) {
            fprintf(stderr, "ffmpeg cannot make the films\n");
            std::exit(1);
        }
        // The program folder of a new user (the windows set it to the executable's): no configuration file.
        ProgramFolder = WidePathAddSeparator(program.path());
        ConfigFileName = QStringLiteral("./Cuewright.ini");
        frmMain->resize(1000, 700);
        frmMain->show();
        frmMain->OnFirstExecute();
        frmMain->mainPageControl->setCurrentWidget(frmMain->TabSheetPlayerX);
    });
    return failed ? 1 : result;
}
