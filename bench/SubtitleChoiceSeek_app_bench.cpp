// A stress check of the player's subtitle choice followed by a seek, the road on which a player once
// froze for good (the graph relinked its subtitle input under the seek, and the seek's flush was lost on
// the way to the picture's sink) and crashed (the in-video renderer's subtitle input flushed beside its
// picture).
//
// BM_SubtitleChoiceThenSeek: a Matroska film with sound and a SubRip stream of its own, opened with a
// SubRip list as a user opens them (the command line, the default configuration: the in-video renderer
// draws the list). Then, CW_STRESS_STEPS times (2,000 without it):
//   - the film is set playing or paused, at random;
//   - a subtitle choice is made through the player's own routine: none, the list or the film's stream, at
//     random, another than the one before (a user's choice changes something);
//   - the film is sought to a random place at once, by one of the program's two seeks, at random: the
//     player's (it pauses, seeks and waits for the answer; a film that played plays on) or the graph's
//     own flushing seek where the graph stands (as a change of rate or of the audio stream seeks), whose
//     answer is then waited for.
// The check fails when one seek is not answered in 10 s (a watchdog thread ends the process with a
// message when the player does not come back at all: the graph then holds it for good) or when the
// process crashes. It reports the seeks a second ("seeks_per_s").
//
//   build/bench/bench_SubtitleChoiceSeek_app_bench
//
// CW_STRESS_SEED sets the random seed (printed at the start), so that a run can be repeated as far as
// the threads' timing allows. The freeze it was written for came once in some 10,000 to 16,000 steps;
// several loops at once meet it within minutes:
//
//   for i in 1 2 3 4 5 6; do CW_STRESS_STEPS=6000 build/bench/bench_SubtitleChoiceSeek_app_bench & done; wait

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <random>
#include <unistd.h>

#include "AppBenchMain.h"
#include "StressWatchdog.h"
#include "GlobalUnit.h"
#include "JclFileUtilsWide.h"
#include "MainUnit.h"
#include "MediaGraph.h"
#include "MediaState.h"
#include "PlayerControlUnit.h"
#include "PlayerFormUnit.h"
#include "ProgramGlobals.h"
#include "ProgramTexts.h"
#include "SubtitlesUnit.h"
#include "VokMediaDetect.h"

namespace {

constexpr int answerMs = 10000;
constexpr int filmSeconds = 10;

QTemporaryDir *work = nullptr;
bool failed = false;

// A SubRip text with a cue every second of the film, each shown for 0.9 s.
QByteArray cues(const char *Words)
{
    QByteArray text;
    for (int i = 0; i < filmSeconds; ++i)
        text += QStringLiteral("%1\n00:00:%2,000 --> 00:00:%2,900\n%3 %1\n\n")
                    .arg(i + 1)
                    .arg(i, 2, 10, QLatin1Char('0'))
                    .arg(QLatin1String(Words))
                    .toUtf8();
    return text;
}

bool writeFile(const QString &Path, const QByteArray &Bytes)
{
    QFile f(Path);
    return f.open(QIODevice::WriteOnly) && f.write(Bytes) == Bytes.size();
}

// The film (MPEG-4 picture, a Vorbis sound stream, a SubRip stream of its own) and the list, in the work
// folder.
bool makeFilmAndList()
{
    if (!writeFile(work->filePath(QStringLiteral("own.srt")), cues("The film's own cue"))
        || !writeFile(work->filePath(QStringLiteral("film.srt")), cues("The list's cue")))
        return false;
    QProcess ffmpeg;
    ffmpeg.start(QStringLiteral("ffmpeg"),
                 {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-y"), QStringLiteral("-f"), QStringLiteral("lavfi"),
                  QStringLiteral("-i"), QStringLiteral("testsrc2=size=320x240:rate=25"), QStringLiteral("-f"),
                  QStringLiteral("lavfi"), QStringLiteral("-i"), QStringLiteral("sine=frequency=440:sample_rate=48000"),
                  QStringLiteral("-i"), work->filePath(QStringLiteral("own.srt")), QStringLiteral("-t"), QString::number(filmSeconds),
                  QStringLiteral("-map"), QStringLiteral("0:v"), QStringLiteral("-map"), QStringLiteral("1:a"), QStringLiteral("-map"),
                  QStringLiteral("2:s"), QStringLiteral("-c:v"), QStringLiteral("mpeg4"), QStringLiteral("-c:a"),
                  QStringLiteral("libvorbis"), QStringLiteral("-c:s"), QStringLiteral("srt"), QStringLiteral("-metadata:s:s:0"),
                  QStringLiteral("language=eng"), work->filePath(QStringLiteral("film.mkv"))});
    return ffmpeg.waitForFinished(600000) && ffmpeg.exitStatus() == QProcess::NormalExit && ffmpeg.exitCode() == 0;
}

int steps()
{
    bool ok = false;
    const int n = qEnvironmentVariableIntValue("CW_STRESS_STEPS", &ok);
    return ok && n > 0 ? n : 2000;
}

unsigned seed()
{
    bool ok = false;
    const unsigned s = qEnvironmentVariable("CW_STRESS_SEED").toUInt(&ok);
    return ok ? s : std::random_device{}();
}

void BM_SubtitleChoiceThenSeek(benchmark::State &State)
{
    MediaGraph *graph = frmPlayer->FGraph;
    gint filmStreams = 0;
    if (frmPlayer->GraphActive())
        g_object_get(graph->Pipeline(), "n-text", &filmStreams, nullptr);
    if (graph->SubtitleFile().isEmpty() || filmStreams != 1) {
        fprintf(stderr, "FAILED: the film and its list did not open on the in-video renderer's road (list \"%s\", %d streams "
                        "of the film's own)\n", qPrintable(graph->SubtitleFile()), filmStreams);
        failed = true;
        State.SkipWithError("the film and its list did not open on the in-video renderer's road");
        return;
    }
    const unsigned s = seed();
    fprintf(stderr, "seed %u (CW_STRESS_SEED)\n", s);
    std::mt19937 random(s);
    std::uniform_int_distribution<int> otherChoice(1, 2);
    std::uniform_int_distribution<int> coin(0, 1);
    std::uniform_int_distribution<int> placeMs(0, (filmSeconds - 1) * 1000);
    // None, the list (the renderer's first stream), the film's own stream.
    const TSubtitleChoice choices[] = {0, 2, 3};
    const int n = steps();
    int chosen = 1;  // the list, as opened
    // A step may take the seek's own bound and a little more.
    StressWatchdog watchdog(std::chrono::milliseconds(answerMs + 2000));
    int seeks = 0;
    double seconds = 0;
    for (auto _ : State) {
        QElapsedTimer clock;
        clock.start();
        for (int i = 0; i < n; ++i) {
            const bool playing = coin(random) != 0;
            // Each choice is another than the one before, as a user's is.
            chosen = (chosen + otherChoice(random)) % 3;
            const TSubtitleChoice choice = choices[chosen];
            const double at = placeMs(random) / 1000.0;
            watchdog.start(i, playing ? "playing" : "paused");
            if (playing && !frmPlayer->Playing())
                PlayVideo();
            else if (!playing && frmPlayer->Playing())
                PauseVideo();
            SelectSubtitleChoice(choice, false);
            // One of the two seeks of the program, at random: the player's (it pauses the film, seeks and
            // waits for the answer; a film that played plays on) or the graph's own flushing seek, at once,
            // where the graph stands (as a change of rate or of the audio stream seeks; the event loop runs
            // while it is on its way), then its answer. The next choice follows the answer at once.
            bool answered = false;
            if (coin(random)) {
                answered = graph->PausedSeek(at);
                if (answered && playing)
                    PlayVideo();
            } else {
                const bool sought = graph->SeekTime(at);
                QCoreApplication::processEvents();
                answered = sought && graph->WaitForState(answerMs);
            }
            if (!answered) {
                watchdog.end();
                fprintf(stderr, "FAILED: step %d: the seek to %.3f s (%s, choice %d) was not answered in %d s: %s\n", i, at,
                        playing ? "playing" : "paused", int(choice), answerMs / 1000, qPrintable(graph->LastError()));
                failed = true;
                State.SkipWithError("a seek was not answered");
                return;
            }
            ++seeks;
            watchdog.end();
        }
        seconds = clock.nsecsElapsed() / 1e9;
        State.SetIterationTime(seconds);
    }
    PauseVideo();
    UnloadFilm();
    State.counters["steps"] = n;
    State.counters["seeks_per_s"] = seconds > 0 ? seeks / seconds : 0;
}
BENCHMARK(BM_SubtitleChoiceThenSeek)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

} // namespace

int main(int argc, char **argv)
{
    qputenv("CW_AUDIO_SINK", "fakesink sync=true");
    QTemporaryDir dir;
    work = &dir;
    QTemporaryDir program;
    const int result = RunWithProgramWindows(argc, argv, [&program] {
        if (!makeFilmAndList()) {
            fprintf(stderr, "ffmpeg cannot make the film\n");
            std::exit(1);
        }
        // The program folder of a new user (the windows set it to the executable's): no configuration
        // file. The film and its list on the command line.
        ProgramFolder = WidePathAddSeparator(program.path());
        ConfigFileName = QStringLiteral("./Cuewright.ini");
        frmMain->CommandLineParams = {work->filePath(QStringLiteral("film.mkv")), work->filePath(QStringLiteral("film.srt"))};
        frmMain->resize(1000, 700);
        frmMain->show();
        frmMain->OnFirstExecute();
        frmMain->mainPageControl->setCurrentWidget(frmMain->TabSheetPlayerX);
    });
    return failed ? 1 : result;
}
