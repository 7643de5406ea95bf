// Loading a subtitle file while a film is open: the main window's OpenSubFile of a SubRip file of 1,000
// cues, as a user loads one, with a 1080p H.264 film (a key frame every 10 s, as films have) open in the
// player and paused at 9.6 s, just before the next key frame. The in-video renderer takes the file (the
// program's default configuration hands SubRip files to it).
//
// BM_OpenSubFileWithFilm: the call's own time, what the user waits (goal: under 100 ms).
// BM_OpenSubFileWithFilmUntilRedrawn: the same until the paused picture has been drawn again with the
// new subtitles (the graph decodes from the key frame before the position in the background).
// BM_OpenSubFileWithoutFilm: the same call with no film, for comparison.
//
// The film is made by ffmpeg into a temporary folder at start.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <cstdio>
#include <cstdlib>

#include "AppBenchMain.h"
#include "GlobalUnit.h"
#include "JclFileUtilsWide.h"
#include "MainUnit.h"
#include "MediaGraph.h"
#include "PlayerControlUnit.h"
#include "PlayerFormUnit.h"
#include "ProgramTexts.h"
#include "SubtitlesUnit.h"

namespace {

QTemporaryDir *folder = nullptr;
QString filmFile;
QString subtitleFile;

bool makeFilm(const QString &Path)
{
    QProcess ffmpeg;
    ffmpeg.start(QStringLiteral("ffmpeg"),
                 {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-y"), QStringLiteral("-f"), QStringLiteral("lavfi"),
                  QStringLiteral("-i"), QStringLiteral("testsrc2=size=1920x1080:rate=25"), QStringLiteral("-t"),
                  QStringLiteral("20"), QStringLiteral("-c:v"), QStringLiteral("libx264"), QStringLiteral("-g"),
                  QStringLiteral("250"), QStringLiteral("-pix_fmt"), QStringLiteral("yuv420p"), Path});
    return ffmpeg.waitForFinished(600000) && ffmpeg.exitStatus() == QProcess::NormalExit && ffmpeg.exitCode() == 0;
}

bool makeSubtitles(const QString &Path)
{
    QFile f(Path);
    if (!f.open(QIODevice::WriteOnly))
        return false;
    QByteArray text;
    for (int i = 0; i < 1000; ++i) {
        const int start = i * 1200, end = start + 1000;
        auto stamp = [](int ms) {
            return QStringLiteral("%1:%2:%3,%4")
                .arg(ms / 3600000, 2, 10, QLatin1Char('0'))
                .arg(ms / 60000 % 60, 2, 10, QLatin1Char('0'))
                .arg(ms / 1000 % 60, 2, 10, QLatin1Char('0'))
                .arg(ms % 1000, 3, 10, QLatin1Char('0'));
        };
        text += QStringLiteral("%1\r\n%2 --> %3\r\nSubtitle number %1,\r\nits second line\r\n\r\n")
                    .arg(i + 1)
                    .arg(stamp(start), stamp(end))
                    .toUtf8();
    }
    return f.write(text) == text.size();
}

// The film open and paused at 9.6 s; false when it did not open.
bool openFilm()
{
    if (MovieFileName == filmFile && frmPlayer->GraphActive())
        return frmPlayer->FGraph->PausedSeek(9.6L);
    frmMain->OpenFilm(filmFile, false, false, false);
    return frmPlayer->GraphActive() && frmPlayer->FGraph->PausedSeek(9.6L);
}

bool load()
{
    MainSubtitles->SetModified(false);
    return frmMain->OpenSubFile(subtitleFile, 0, -1) && MainSubtitles->Count() == 1000;
}

// Loads the file again and again with the film open; UntilRedrawn counts the wait for the paused
// picture in, otherwise that wait lies outside the time.
void loadWithFilm(benchmark::State &State, bool UntilRedrawn)
{
    if (!openFilm()) {
        State.SkipWithError("the film did not open");
        return;
    }
    for (auto _ : State) {
        if (!load()) {
            State.SkipWithError("the file was not loaded");
            break;
        }
        if (!UntilRedrawn)
            State.PauseTiming();
        frmPlayer->FGraph->WaitForState(30000);
        if (!UntilRedrawn)
            State.ResumeTiming();
    }
    State.counters["renderer"] = frmPlayer->FGraph->SubtitleFile() == subtitleFile ? 1 : 0;
}

void BM_OpenSubFileWithFilm(benchmark::State &State)
{
    loadWithFilm(State, false);
}
BENCHMARK(BM_OpenSubFileWithFilm)->Unit(benchmark::kMillisecond)->Iterations(20);

void BM_OpenSubFileWithFilmUntilRedrawn(benchmark::State &State)
{
    loadWithFilm(State, true);
}
BENCHMARK(BM_OpenSubFileWithFilmUntilRedrawn)->Unit(benchmark::kMillisecond)->Iterations(20);

void BM_OpenSubFileWithoutFilm(benchmark::State &State)
{
    UnloadFilm();
    MovieFileName.clear();
    for (auto _ : State) {
        if (!load()) {
            State.SkipWithError("the file was not loaded");
            break;
        }
    }
}
BENCHMARK(BM_OpenSubFileWithoutFilm)->Unit(benchmark::kMillisecond)->Iterations(20);

} // namespace

int main(int argc, char **argv)
{
    qputenv("CW_AUDIO_SINK", "fakesink sync=true");
    QTemporaryDir dir;
    folder = &dir;
    filmFile = dir.filePath(QStringLiteral("hd.mkv"));
    subtitleFile = dir.filePath(QStringLiteral("hd.srt"));
    return RunWithProgramWindows(argc, argv, [&dir] {
        if (!makeFilm(filmFile) || !makeSubtitles(subtitleFile)) {
            fprintf(stderr, "the film or the subtitle file could not be made\n");
            std::exit(1);
        }
        ProgramFolder = WidePathAddSeparator(dir.path());
        frmMain->resize(1280, 800);
        frmMain->show();
    });
}
