// The player's costs.
//
// BM_PlayTimerTick: one tick of the play timer (position read, both lists looked up, the editor row
// selected afresh, the next subtitle found, the picture asked to repaint) with 100,000 subtitles in
// each list, both lists shown, on a paused film. Goal: under 0.2 ms a tick.
//
// BM_Play1080pAgainstGstPlay/full_screen:0 and :1: the CPU time of playing 10 s of a 1080p H.264 film
// with a 40-cue SubRip file in the Player tab (full_screen:0, the main window at 1280x800) or at full
// screen (full_screen:1, through the player's own full-screen command, on the whole screen), on the
// two roads a user has, against gst-play-1.0 playing the same film (which paints no subtitles) to a
// window of the same display, side by side in one run:
//   - the default road: the film and the SubRip file opened as a user opens them, with the default
//     configuration, so that the in-video renderer draws the list ("default_ratio");
//   - the program's own painting of the same list (the subtitle choice "*CW*", "cw_ratio").
// gst-play shows the film in its own window: at the film's size in the window case (ximagesink opens
// its window at the frame's size: 1920x1080), and at full screen made as large as the program's
// picture there (its video sink "videoscale ! video/x-raw,width=W,height=H ! ximagesink" with the
// picture's size: decoded, scaled to the screen's picture, converted and shown, the program's work).
// Each repetition plays all of them one after the other, in turns of a changing order (the load of a
// shared machine comes and goes). Goal: the median of each ratio at most 1.0, at full screen too, and
// every frame of the 10 s shown ("*_frames": frames painted, 250 for 10 s of 25 frames a second).
// Besides, GStreamer's own player painting the same file (gst-launch-1.0 playbin with suburi,
// "gst_suburi_ratio": the player's default road against it) is measured for reference. "*_ui_cpu_s"
// is the share of the player's UI thread (painting, the play timer). "*_peak_ratio" is the peak
// resident memory of the program while it plays that road (its peak is reset before it) against
// gst-play's peak. The program's first show is over and its windows are painted before anything is
// measured. It needs a window system of 1920x1080 (the full-screen case takes the whole screen): run
//   CW_BENCH_ROUNDS=5 xvfb-run -a -s "-screen 0 1920x1080x24" build/bench/bench_Player_app_bench
//       --benchmark_filter=Play1080p
// (CW_BENCH_ROUNDS sets the number of rounds, 3 without it; each round of a case takes about 50 s;
// "--benchmark_filter=Play1080p.*full_screen:1" runs the full-screen case alone); under the offscreen
// platform it is skipped with a message.
//
// The films are made by ffmpeg into a temporary folder at start.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>
#include <QUrl>
#include <QScreen>
#include <QWindow>

#include <malloc.h>
#include <sys/resource.h>
#include <ctime>

#include "FontAccess.h"
#include "EditorFormUnit.h"
#include "GlobalUnit.h"
#include "MainUnit.h"
#include "MediaGraph.h"
#include "MediaState.h"
#include "PlayerControlUnit.h"
#include "PlayerFormUnit.h"
#include "ProgramTexts.h"
#include "RendererSubtitleFeed.h"
#include "VokOSDPanel.h"
#include "VideoOutput.h"
#include "SubtitlesUnit.h"
#include "VokMediaDetect.h"

namespace {

QTemporaryDir *films = nullptr;

QString film(const QString &Name)
{
    return films->filePath(Name);
}

// Makes a film with ffmpeg (the test picture of the given size at 25 frames a second, H.264), false
// when ffmpeg fails.
bool makeFilm(const QString &Name, const QString &Size, int Seconds)
{
    QProcess ffmpeg;
    ffmpeg.start(QStringLiteral("ffmpeg"),
                 {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-y"), QStringLiteral("-f"), QStringLiteral("lavfi"),
                  QStringLiteral("-i"), QStringLiteral("testsrc2=size=%1:rate=25").arg(Size), QStringLiteral("-t"),
                  QString::number(Seconds), QStringLiteral("-c:v"), QStringLiteral("libx264"), QStringLiteral("-pix_fmt"),
                  QStringLiteral("yuv420p"), film(Name)});
    return ffmpeg.waitForFinished(600000) && ffmpeg.exitStatus() == QProcess::NormalExit && ffmpeg.exitCode() == 0;
}

bool loadFilm(const QString &File)
{
    UnloadFilm();
    if (!frmPlayer->FGraph->RenderFile(File))
        return false;
    DetectMediaStreams(File, frmPlayer->FGraph, false, MediaInfo, DetectMatroskaSplitter(frmPlayer->FGraph));
    SetGlobalFPS(MediaInfo.Video.FrameRate);
    frmMain->FrameDurationMs = Extended(qRound(1000.0 / double(GlobalFPS)));
    // The position of the film before is not this one's.
    CurrentPlayTime = 0;
    CurrentPlayFrame = 0;
    return true;
}

// Count subtitles of 0.8 s each, one a second, in both lists (the second list half a second later).
void fillLists(int Count)
{
    // One update for the whole fill: the lists sort and tell their views once, not at every subtitle.
    MainSubtitles->BeginUpdate();
    SecondSubtitles->BeginUpdate();
    MainSubtitles->Clear();
    SecondSubtitles->Clear();
    for (int i = 0; i < Count; ++i) {
        for (auto [subs, shift] : {std::pair{MainSubtitles, 0.0}, std::pair{SecondSubtitles, 0.5}}) {
            TSubtitle *s = subs->Add();
            s->SetTime(stStart, i + shift);
            s->SetTime(stEnd, i + shift + 0.8);
            s->SetText(QStringLiteral("Subtitle %1\nof the list").arg(i));
        }
    }
    MainSubtitles->EndUpdate();
    SecondSubtitles->EndUpdate();
    RefreshSubtitleViews();
}

// Runs the event loop until Condition holds or TimeoutMs have passed. The loop sleeps between events
// as the program's own does: processEvents with a time limit never waits for an event (it drops
// WaitForMoreEvents), and spinning it would add a busy core to the CPU time measured.
template <typename F> void runUntil(F Condition, int TimeoutMs)
{
    QElapsedTimer clock;
    clock.start();
    // Wakes the wait at least this often, so that the deadline is seen while nothing else happens.
    QTimer wake;
    wake.start(50);
    while (!Condition() && clock.elapsed() < TimeoutMs)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
}

// Lets the windows finish what a change started (laying out, the first show's work, painting) before a
// measurement starts, so that it is not counted as playing.
void settle()
{
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
    frmMain->repaint();
}

// CPU time of this process (user and system) in seconds.
double processCpu()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) + double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// CPU time of the calling thread (the UI thread here) in seconds.
double threadCpu()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

// CPU time of the children waited for so far (user and system) in seconds.
double childrenCpu()
{
    rusage usage{};
    getrusage(RUSAGE_CHILDREN, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) + double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

void BM_PlayTimerTick(benchmark::State &State)
{
    if (!loadFilm(film(QStringLiteral("small.mkv")))) {
        State.SkipWithError("the film cannot be opened");
        return;
    }
    fillLists(100000);
    frmPlayer->FShowBothSubs = true;
    // Far into the lists: the film is short, so the subtitles are shifted onto it.
    frmPlayer->FSubOffset = -50000.0L;
    frmPlayer->FSubOffsetFrames = -50000 * 25;
    SeekToTime(1.2);
    for (auto _ : State) {
        // Every tick selects the editor row afresh, as the first tick after a seek does.
        frmPlayer->FFollowedSub1 = -1;
        frmPlayer->PlayTimerTimer();
    }
    if (frmPlayer->FCurrentSub1 < 0 || frmPlayer->FCurrentSub2 < 0)
        State.SkipWithError("the tick found no subtitle");
    State.counters["main"] = frmPlayer->FCurrentSub1;
    State.counters["second"] = frmPlayer->FCurrentSub2;
    frmPlayer->FSubOffset = 0;
    frmPlayer->FSubOffsetFrames = 0;
    UnloadFilm();
    MainSubtitles->Clear();
    SecondSubtitles->Clear();
    RefreshSubtitleViews();
}
BENCHMARK(BM_PlayTimerTick)->Unit(benchmark::kMicrosecond);

// The 40-cue SubRip file of the 1080p film: a cue of two lines every quarter of a second, each shown
// for 0.2 s, so that the picture changes its subtitle as often as a busy film does.
QString writeSubRip()
{
    const QString name = film(QStringLiteral("hd.srt"));
    QFile f(name);
    if (!f.open(QIODevice::WriteOnly))
        return QString();
    auto stamp = [](int Ms) {
        return QStringLiteral("%1:%2:%3,%4")
            .arg(Ms / 3600000, 2, 10, QLatin1Char('0'))
            .arg(Ms / 60000 % 60, 2, 10, QLatin1Char('0'))
            .arg(Ms / 1000 % 60, 2, 10, QLatin1Char('0'))
            .arg(Ms % 1000, 3, 10, QLatin1Char('0'));
    };
    QString text;
    for (int i = 0; i < 40; ++i)
        text += QStringLiteral("%1\r\n%2 --> %3\r\nSubtitle number %1\r\nof the film's list\r\n\r\n")
                    .arg(i + 1)
                    .arg(stamp(250 * i), stamp(250 * i + 200));
    f.write(text.toUtf8());
    return f.error() == QFile::NoError ? name : QString();
}

// The peak resident memory of this process since the last ResetPeakMemory (kB).
qint64 peakMemoryKb(const QString &Status = QStringLiteral("/proc/self/status"))
{
    QFile f(Status);
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : f.readAll().split('\n'))
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').value(0).toLongLong();
    return 0;
}

// From here on the peak resident memory counts anew (it starts at what is resident now, after the
// memory freed by what ran before is given back).
void resetPeakMemory()
{
    malloc_trim(0);
    QFile f(QStringLiteral("/proc/self/clear_refs"));
    if (f.open(QIODevice::WriteOnly))
        f.write("5");
}

struct PlayerRun {
    double Cpu = 0;    // the process's CPU time (s)
    double UiCpu = 0;  // of which the UI thread's
    qint64 WallMs = 0; // from opening the film to the end of the 10 s
    quint64 Frames = 0; // frames painted
    qint64 PeakKb = 0;  // peak resident memory while it played
    QSize Picture;      // the size the picture was shown at
    bool Ok = false;
};

// The player's video window is full screen (or back in the player's window) with its panel as large
// as the screen it is on, laid out and shown.
bool fullScreenShown(bool FullScreen)
{
    QWidget *video = frmPlayer->Video;
    if (video->window()->isFullScreen() != FullScreen)
        return false;
    if (!FullScreen)
        return true;
    const QScreen *screen = video->window()->screen();
    return screen && video->window()->windowHandle() && video->window()->windowHandle()->isExposed()
           && frmPlayer->OSDPanel->size() == screen->geometry().size();
}

// Opens File and Subtitles as a user does (the film, then the subtitle file into the main list; with
// the default configuration the in-video renderer takes the list), switches to the program's own
// painting when OwnPainting says so, goes full screen by the player's own command when FullScreen
// says so, and plays 10 s in the Player tab.
PlayerRun playInPlayer(const QString &File, const QString &Subtitles, bool OwnPainting, bool FullScreen)
{
    PlayerRun run;
    frmMain->mainPageControl->setCurrentWidget(frmMain->TabSheetPlayerX);
    settle();
    resetPeakMemory();
    const double before = processCpu();
    const double uiBefore = threadCpu();
    const quint64 framesBefore = frmPlayer->FVideo->PaintedCount();
    QElapsedTimer wall;
    wall.start();
    frmMain->OpenFilm(File, false, false, false);
    if (!frmPlayer->GraphActive() || !frmMain->OpenSubFile(Subtitles, 0, -1)) {
        fprintf(stderr, "the film or its subtitles did not open\n");
        return run;
    }
    // The default road: the renderer shows the list. The program's own: "*CW*".
    if (OwnPainting)
        SelectSubtitleChoice(1, false);
    if (frmPlayer->FGraph->OwnSubtitlesShown() == OwnPainting || frmPlayer->FShowSubs != OwnPainting) {
        fprintf(stderr, "the subtitles are not painted as asked: renderer %d, player %d (%s)\n",
                int(frmPlayer->FGraph->OwnSubtitlesShown()), int(frmPlayer->FShowSubs), qPrintable(frmPlayer->LastOSDMessage()));
        return run;
    }
    if (FullScreen) {
        frmPlayer->aToggleFullScreen->trigger();
        runUntil([] { return fullScreenShown(true); }, 10000);
        if (!fullScreenShown(true)) {
            fprintf(stderr, "the player did not go full screen\n");
            return run;
        }
    }
    PlayVideo();
    runUntil([] { return CurrentPlayTime >= 10.0L || !frmPlayer->Playing(); }, 60000);
    PauseVideo();
    run.Cpu = processCpu() - before;
    run.UiCpu = threadCpu() - uiBefore;
    run.WallMs = wall.elapsed();
    run.Frames = frmPlayer->FVideo->PaintedCount() - framesBefore;
    run.PeakKb = peakMemoryKb();
    run.Picture = frmPlayer->VideoRect().size();
    run.Ok = CurrentPlayTime >= 10.0L;
    if (!run.Ok)
        fprintf(stderr, "the film stopped at %.2f s after %lld ms\n", double(CurrentPlayTime), run.WallMs);
    if (FullScreen) {
        frmPlayer->aToggleFullScreen->trigger();
        runUntil([] { return fullScreenShown(false); }, 10000);
    }
    UnloadFilm();
    return run;
}

struct PeerRun {
    double Cpu = 0;    // the peer's CPU time (s)
    qint64 PeakKb = 0; // its peak resident memory
};

// The CPU time of a peer program (Program with Arguments) stopped after WallMs, as long as the player
// took to open and play the 10 s (both with their start).
PeerRun peerCpu(const QString &Program, const QStringList &Arguments, qint64 WallMs)
{
    PeerRun run;
    const double childBefore = childrenCpu();
    QProcess peer;
    peer.start(Program, Arguments);
    if (!peer.waitForStarted())
        return run;
    QElapsedTimer clock;
    clock.start();
    runUntil([&] { return peer.state() == QProcess::NotRunning || clock.elapsed() >= WallMs; }, 60000);
    run.PeakKb = peakMemoryKb(QStringLiteral("/proc/%1/status").arg(peer.processId()));
    peer.terminate();
    peer.waitForFinished(10000);
    run.Cpu = childrenCpu() - childBefore;
    return run;
}

void BM_Play1080pAgainstGstPlay(benchmark::State &State)
{
    if (QGuiApplication::platformName() == QLatin1String("offscreen")) {
        State.SkipWithError("needs a window system: run under xvfb-run");
        return;
    }
    const QString file = film(QStringLiteral("hd.mkv"));
    const QString subtitles = writeSubRip();
    if (subtitles.isEmpty()) {
        State.SkipWithError("the subtitle file cannot be written");
        return;
    }
    const bool fullScreen = State.range(0) != 0;
    static int round = 0;
    // How long the peers play: as long as the player's last road took (a little more than its 10 s
    // with its start before the first).
    static qint64 span = 10500;
    // The size of the program's picture at full screen, which gst-play's window is made (the screen's
    // width at the film's proportions until the program has shown it).
    static QSize picture;
    if (picture.isEmpty() && QGuiApplication::primaryScreen()) {
        const QSize screen = QGuiApplication::primaryScreen()->geometry().size();
        picture = QSize(1920, 1080).scaled(screen, Qt::KeepAspectRatio);
    }
    for (auto _ : State) {
        // The order changes from round to round, so that no road always follows another.
        const int turn = round++;
        PlayerRun roads[2];
        PeerRun gstPlay;
        PeerRun gstSuburi;
        // gst-play's own video sink in a window; at full screen one of the program's picture size.
        QStringList gstPlayArguments{QStringLiteral("--no-interactive"), QStringLiteral("--audiosink=fakesink")};
        QString suburiSink;
        if (fullScreen) {
            const QString sink =
                QStringLiteral("videoscale ! video/x-raw,width=%1,height=%2 ! ximagesink").arg(picture.width()).arg(picture.height());
            gstPlayArguments << QStringLiteral("--videosink=") + sink;
            suburiSink = QStringLiteral("video-sink=") + sink;
        }
        gstPlayArguments << file;
        for (int step = 0; step < 4; ++step) {
            switch ((step + turn) % 4) {
            case 0: roads[0] = playInPlayer(file, subtitles, false, fullScreen); break;
            case 1: gstPlay = peerCpu(QStringLiteral("gst-play-1.0"), gstPlayArguments, span); break;
            case 2: roads[1] = playInPlayer(file, subtitles, true, fullScreen); break;
            case 3: {
                QStringList arguments{QStringLiteral("-q"), QStringLiteral("playbin"),
                                      QStringLiteral("uri=") + QUrl::fromLocalFile(file).toString(QUrl::FullyEncoded),
                                      QStringLiteral("suburi=") + QUrl::fromLocalFile(subtitles).toString(QUrl::FullyEncoded),
                                      QStringLiteral("audio-sink=fakesink")};
                if (!suburiSink.isEmpty())
                    arguments << suburiSink;
                gstSuburi = peerCpu(QStringLiteral("gst-launch-1.0"), arguments, span);
                break;
            }
            }
            // The peers play as long as the player's last road took, start included.
            for (const PlayerRun &r : roads)
                if (r.Ok) {
                    span = r.WallMs;
                    if (fullScreen)
                        picture = r.Picture;
                }
        }
        if (!roads[0].Ok || !roads[1].Ok) {
            State.SkipWithError("the player did not play the film with its subtitles");
            break;
        }
        State.SetIterationTime(roads[0].Cpu);
        State.counters["default_cpu_s"] = roads[0].Cpu;
        State.counters["cw_cpu_s"] = roads[1].Cpu;
        State.counters["gst_play_cpu_s"] = gstPlay.Cpu;
        State.counters["default_ratio"] = gstPlay.Cpu > 0 ? roads[0].Cpu / gstPlay.Cpu : 0;
        State.counters["cw_ratio"] = gstPlay.Cpu > 0 ? roads[1].Cpu / gstPlay.Cpu : 0;
        State.counters["gst_suburi_ratio"] = gstSuburi.Cpu > 0 ? roads[0].Cpu / gstSuburi.Cpu : 0;
        State.counters["default_frames"] = double(roads[0].Frames);
        State.counters["cw_frames"] = double(roads[1].Frames);
        State.counters["default_ui_cpu_s"] = roads[0].UiCpu;
        State.counters["cw_ui_cpu_s"] = roads[1].UiCpu;
        State.counters["default_peak_ratio"] = gstPlay.PeakKb > 0 ? double(roads[0].PeakKb) / double(gstPlay.PeakKb) : 0;
        State.counters["cw_peak_ratio"] = gstPlay.PeakKb > 0 ? double(roads[1].PeakKb) / double(gstPlay.PeakKb) : 0;
        State.counters["gst_play_peak_mb"] = double(gstPlay.PeakKb) / 1024;
    }
    MainSubtitles->Clear();
    MainSubtitles->FileName.clear();
    MainSubtitles->SetModified(false);
    RefreshSubtitleViews();
}
// Rounds: CW_BENCH_ROUNDS (3 without it).
int playRounds()
{
    bool ok = false;
    const int rounds = qEnvironmentVariableIntValue("CW_BENCH_ROUNDS", &ok);
    return ok && rounds > 0 ? rounds : 3;
}
BENCHMARK(BM_Play1080pAgainstGstPlay)
    ->ArgName("full_screen")
    ->Arg(0)
    ->Arg(1)
    ->UseManualTime()
    ->Iterations(1)
    ->Repetitions(playRounds())
    ->Unit(benchmark::kSecond);

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("CW_AUDIO_SINK", "fakesink sync=true");
    QApplication app(argc, argv);
    InstallFontAccess();
    DisableMessageBoxes();
    // As the program does at start: the in-video renderer reads its files with the model's loaders.
    SetRendererSubtitleFeedReader(ReadRendererSubtitleFeed);
    QTemporaryDir dir;
    films = &dir;
    if (!makeFilm(QStringLiteral("small.mkv"), QStringLiteral("320x240"), 3)
        || (QGuiApplication::platformName() != QLatin1String("offscreen")
            && !makeFilm(QStringLiteral("hd.mkv"), QStringLiteral("1920x1080"), 12))) {
        fprintf(stderr, "ffmpeg cannot make the films\n");
        return 1;
    }
    CreateProgramWindows();
    frmMain->resize(1280, 800);
    frmMain->show();
    // The first show's work (configuration, formats, scripts) is done before anything is measured.
    frmMain->OnFirstExecute();
    runUntil([] { return frmMain->windowHandle() && frmMain->windowHandle()->isExposed(); }, 10000);
    settle();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    DestroyProgramWindows();
    return 0;
}
