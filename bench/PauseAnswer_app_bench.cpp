// How soon the player answers a pause on a film no decoder keeps up with: 40 s of 1920x1080 H.264 with a key
// picture every 10 s and AAC sound, in MP4 (BM_PauseAnswer/<speed>/0) and the same streams in Matroska
// (BM_PauseAnswer/<speed>/1), opened by the road of the command line in the default configuration, played at
// 16 or 32 times the normal speed from the ">>" menu and paused with the editor's Pause button, ROUNDS times
// each (CW_BENCH_ROUNDS, 10 without it), each time from a place of its own between 2 s and 30 s. And on a film
// whose sound ends before its picture (BM_PauseAnswer/1/2: 30 s of 320x240 H.264, 20 s of AAC, MP4), played at
// the normal speed and paused between 21 s and 28 s, where only the picture plays on. The media layer keeps the
// program's own bounds (10 s for a seek's answer), as for a user.
//
//   answer_ms_median, answer_ms_max   the time the Pause button took to come back: the window answers
//                                     then, with the picture the sink holds and its time. Goal: every
//                                     answer under 250 ms.
//   rest_ms_median                    how long the graph then took to come to rest at that picture in the
//                                     background (the accurate seek decodes from the key picture before it):
//                                     what the window no longer waits for. For reference.
//   label_off                         pauses whose label, once the graph had come to rest, was not the frame
//                                     of the picture shown (must be 0).
//
//   build/bench/bench_PauseAnswer_app_bench [--benchmark_filter=BM_PauseAnswer/32/0]
//
// The films are made by ffmpeg into a temporary folder at start (about a minute).
#include <benchmark/benchmark.h>

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QMenu>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <algorithm>
#include <functional>
#include <cstdio>
#include <vector>

#include "../tests/support/HangDeadline.h"
#include "AppBenchMain.h"
#include "DelphiMath.h"
#include "EditorFormUnit.h"
#include "GeneralUnit.h"
#include "GlobalUnit.h"
#include "JclFileUtilsWide.h"
#include "MainUnit.h"
#include "MediaGraph.h"
#include "PlayListGeneralUnit.h"
#include "PlayerControlUnit.h"
#include "PlayerFormUnit.h"
#include "ProgramGlobals.h"
#include "VideoOutput.h"

namespace {

QTemporaryDir *work = nullptr;
bool failed = false;

const char *const filmNames[] = {"film1080.mp4", "film1080.mkv", "soundshort.mp4"};

bool runFfmpeg(const QStringList &Args)
{
    QProcess ffmpeg;
    ffmpeg.start(QStringLiteral("ffmpeg"), QStringList{QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-y")} + Args);
    return ffmpeg.waitForFinished(1200000) && ffmpeg.exitStatus() == QProcess::NormalExit && ffmpeg.exitCode() == 0;
}

bool makeFilms()
{
    const QString mp4 = work->filePath(QString::fromLatin1(filmNames[0]));
    return runFfmpeg({QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"), QStringLiteral("testsrc=size=1920x1080:rate=25"),
                      QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"), QStringLiteral("sine=frequency=440:sample_rate=48000"),
                      QStringLiteral("-t"), QStringLiteral("40"), QStringLiteral("-c:v"), QStringLiteral("libx264"), QStringLiteral("-g"),
                      QStringLiteral("250"), QStringLiteral("-pix_fmt"), QStringLiteral("yuv420p"), QStringLiteral("-c:a"), QStringLiteral("aac"), mp4})
           && runFfmpeg({QStringLiteral("-i"), mp4, QStringLiteral("-c"), QStringLiteral("copy"), work->filePath(QString::fromLatin1(filmNames[1]))})
           && runFfmpeg({QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"), QStringLiteral("testsrc=size=320x240:rate=25:duration=30"),
                         QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                         QStringLiteral("sine=frequency=440:sample_rate=48000:duration=20"), QStringLiteral("-c:v"), QStringLiteral("libx264"),
                         QStringLiteral("-pix_fmt"), QStringLiteral("yuv420p"), QStringLiteral("-c:a"), QStringLiteral("aac"),
                         work->filePath(QString::fromLatin1(filmNames[2]))});
}

Extended position()
{
    Extended seconds = 0;
    frmPlayer->FGraph->QueryPosition(seconds);
    return seconds;
}

// The frame the position label shows: the number its default template starts with.
Int64 labelFrame()
{
    const QString text = frmMain->lblPosition->text();
    qsizetype digits = 0;
    while (digits < text.size() && text[digits].isDigit())
        ++digits;
    return text.left(digits).toLongLong();
}

// Runs the event loop until Condition holds; false when it did not within the hang deadline.
bool waitUntil(const std::function<bool()> &Condition)
{
    QElapsedTimer clock;
    clock.start();
    while (!Condition()) {
        if (clock.elapsed() > HangDeadlineMs)
            return false;
        QApplication::processEvents(QEventLoop::AllEvents, 5);
        QThread::msleep(1);
    }
    return true;
}

double median(std::vector<double> Values)
{
    if (Values.empty())
        return 0;
    std::sort(Values.begin(), Values.end());
    const size_t n = Values.size();
    return n % 2 ? Values[n / 2] : (Values[n / 2 - 1] + Values[n / 2]) / 2;
}

void BM_PauseAnswer(benchmark::State &State)
{
    const int speed = int(State.range(0));
    const QString film = work->filePath(QString::fromLatin1(filmNames[State.range(1)]));
    UnloadFilm();
    frmMain->PlayListRoot->Clear();
    frmMain->PlayListRoot->ClearOwnData();
    frmMain->PlayListRoot->Modified = false;
    QStringList files{film};
    AutoOpenFiles(files);
    MediaGraph *graph = frmPlayer->FGraph;
    if (!frmPlayer->GraphActive() || graph->FileName() != film) {
        fprintf(stderr, "FAILED: the film %s did not open\n", qPrintable(film));
        failed = true;
        State.SkipWithError("the film did not open");
        return;
    }
    frmMain->mainPageControl->setCurrentWidget(frmMain->TabSheetPlayerX);
    QApplication::processEvents(QEventLoop::AllEvents, 1000);
    const auto item = std::find(PlaySpeeds.begin(), PlaySpeeds.end(), Extended(speed));
    QAction *choose = frmPlayer->menuPlaySpeedFwd->actions().value(int(item - PlaySpeeds.begin()));
    bool ok = false;
    const int rounds = std::max(qEnvironmentVariableIntValue("CW_BENCH_ROUNDS", &ok), 1);
    const int wanted = ok ? rounds : 10;

    std::vector<double> answers, rests;
    int labelOff = 0;
    for (auto _ : State) {
        for (int round = 0; round < wanted; ++round) {
            // From a place of its own each time, about 2 s of the film played at the speed (where only the
            // picture plays on, half a second).
            const bool soundShort = State.range(1) == 2;
            const double from = soundShort ? 21 + 7.0 * round / std::max(wanted - 1, 1) : 2 + 28.0 * round / std::max(wanted - 1, 1);
            SeekToTime(from);
            if (!graph->WaitForState(HangDeadlineMs))
                break;
            if (frmPlayer->FPlaySpeed != Extended(speed))
                choose->trigger();
            PlayVideo();
            const double until = soundShort ? from + 0.5 : std::min(from + 2.0 * speed / 16, 38.0);
            if (!waitUntil([&] { return double(position()) >= until; })) {
                State.SkipWithError("the film did not play on");
                return;
            }
            QElapsedTimer clock;
            clock.start();
            frmEditor->aPause->trigger();
            QApplication::processEvents();
            answers.push_back(clock.nsecsElapsed() / 1e6);
            const Int64 label = labelFrame();
            if (!graph->WaitForState(HangDeadlineMs))
                break;
            rests.push_back(clock.nsecsElapsed() / 1e6);
            QApplication::processEvents();
            const GstClockTime shown = frmPlayer->FVideo->FrameTime();
            if (!GST_CLOCK_TIME_IS_VALID(shown) || SecondsToFrames(Extended(shown) / 1e9L, Extended(GlobalFPS)) != label) {
                ++labelOff;
                fprintf(stderr, "%s at %dx, from %.1f s: the label shows frame %lld, the picture is at %.3f s\n", qPrintable(film), speed,
                        from, static_cast<long long>(label), GST_CLOCK_TIME_IS_VALID(shown) ? double(shown) / GST_SECOND : -1.0);
            }
        }
    }
    SetPlaySpeed(1.0L);
    State.counters["answer_ms_median"] = median(answers);
    State.counters["answer_ms_max"] = answers.empty() ? 0 : *std::max_element(answers.begin(), answers.end());
    State.counters["rest_ms_median"] = median(rests);
    State.counters["label_off"] = labelOff;
    if (labelOff > 0)
        failed = true;
}
BENCHMARK(BM_PauseAnswer)->ArgsProduct({{16, 32}, {0, 1}})->Args({1, 2})->Iterations(1)->Unit(benchmark::kSecond);

} // namespace

int main(int argc, char **argv)
{
    qputenv("CW_AUDIO_SINK", "fakesink sync=true");
    QTemporaryDir dir;
    work = &dir;
    QTemporaryDir program;
    const int result = RunWithProgramWindows(argc, argv, [&program] {
        if (!makeFilms()) {
            fprintf(stderr, "ffmpeg cannot make the films\n");
            std::exit(1);
        }
        // The program folder of a new user: no configuration file.
        ProgramFolder = WidePathAddSeparator(program.path());
        ConfigFileName = QStringLiteral("./Cuewright.ini");
        frmMain->resize(1000, 700);
        frmMain->show();
        frmMain->OnFirstExecute();
        frmMain->mainPageControl->setCurrentWidget(frmMain->TabSheetPlayerX);
    });
    return failed ? 1 : result;
}
