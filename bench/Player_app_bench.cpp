// The player's costs.
//
// BM_PlayTimerTick: one tick of the play timer (position read, both lists looked up, the editor row
// selected afresh, the next subtitle found, the picture asked to repaint) with 100,000 subtitles in
// each list, both lists shown, on a paused film. Goal: under 0.2 ms a tick.
//
// BM_Play1080pAgainstGstPlay: the CPU time of playing a 1080p H.264 film for 10 s in the player (the
// picture painted with both lists) against gst-play-1.0 playing the same file to a window of the same
// display, one after the other in one run, three times over (the load of a shared machine comes and
// goes). Goal: the median of the player's counter "ratio" at most 1.2. "ui_cpu_s" is the share of the
// player's UI thread (painting, the play timer). The program's first show is over and its windows are
// painted before anything is measured. It needs a window system (run it under Xvfb:
// `xvfb-run -a bench/bench_Player_app_bench`); under the offscreen platform it is skipped with a
// message.
//
// The films are made by ffmpeg into a temporary folder at start.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>
#include <QWindow>

#include <sys/resource.h>
#include <ctime>

#include "FontAccess.h"
#include "EditorFormUnit.h"
#include "GlobalUnit.h"
#include "MainUnit.h"
#include "MediaState.h"
#include "PlayerControlUnit.h"
#include "PlayerFormUnit.h"
#include "ProgramTexts.h"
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

void BM_Play1080pAgainstGstPlay(benchmark::State &State)
{
    if (QGuiApplication::platformName() == QLatin1String("offscreen")) {
        State.SkipWithError("needs a window system: run under xvfb-run");
        return;
    }
    const QString file = film(QStringLiteral("hd.mkv"));
    for (auto _ : State) {
        // The player: the picture painted in the main window's Player tab with both lists.
        fillLists(2000);
        frmPlayer->FShowBothSubs = true;
        frmMain->mainPageControl->setCurrentWidget(frmMain->TabSheetPlayerX);
        settle();
        const double before = processCpu();
        const double uiBefore = threadCpu();
        const quint64 framesBefore = frmPlayer->FVideo->FrameCount();
        QElapsedTimer wall;
        wall.start();
        if (!loadFilm(file)) {
            State.SkipWithError("the film cannot be opened");
            return;
        }
        PlayVideo();
        runUntil([] { return CurrentPlayTime >= 10.0L || !frmPlayer->Playing(); }, 60000);
        PauseVideo();
        const double player = processCpu() - before;
        const double ui = threadCpu() - uiBefore;
        const qint64 playerWall = wall.elapsed();
        const quint64 frames = frmPlayer->FVideo->FrameCount() - framesBefore;
        UnloadFilm();

        // gst-play-1.0 to a window of the same display, stopped after as long as the player took to
        // open and play the 10 s (both with their start).
        const double childBefore = childrenCpu();
        QProcess play;
        play.start(QStringLiteral("gst-play-1.0"), {QStringLiteral("--no-interactive"), QStringLiteral("--audiosink=fakesink"), file});
        play.waitForStarted();
        QElapsedTimer clock;
        clock.start();
        runUntil([&] { return play.state() == QProcess::NotRunning || clock.elapsed() >= playerWall; }, 60000);
        play.terminate();
        play.waitForFinished(10000);
        const double peer = childrenCpu() - childBefore;

        State.SetIterationTime(player);
        State.counters["player_cpu_s"] = player;
        State.counters["gst_play_cpu_s"] = peer;
        State.counters["ratio"] = peer > 0 ? player / peer : 0;
        State.counters["frames"] = double(frames);
        State.counters["ui_cpu_s"] = ui;
    }
    MainSubtitles->Clear();
    SecondSubtitles->Clear();
    RefreshSubtitleViews();
}
BENCHMARK(BM_Play1080pAgainstGstPlay)->UseManualTime()->Iterations(1)->Repetitions(3)->Unit(benchmark::kSecond);

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("CW_AUDIO_SINK", "fakesink sync=true");
    QApplication app(argc, argv);
    InstallFontAccess();
    DisableMessageBoxes();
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
