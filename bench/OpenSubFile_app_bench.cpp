// The program's own road for a subtitle file: the main window's OpenSubFile of a 100,000-subtitle
// SubRip file (about 8 MB, made here), until the editor grid has painted it, offscreen. The file
// layer alone is measured by format_conversion_bench; what lies between the two is the program's
// share (the old list cleared, the collision tables, the views refreshed, the first paint).
//
// The first open runs in a fresh process, as a user's does: its wall and processor time and the peak
// memory are printed. Google Benchmark then times opening the file again and again (each open
// replaces the list the one before it read).
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTabWidget>
#include <cstdio>
#include <sys/resource.h>

#include "BigSubRip.h"
#include "EditorFormUnit.h"
#include "GlobalUnit.h"
#include "JclFileUtilsWide.h"
#include "MainUnit.h"
#include "ProgramTexts.h"
#include "SubtitlesUnit.h"
#include "VirtualEditTreeExt.h"

namespace {

QString bigSrtPath;

double processorSeconds()
{
    rusage ru{};
    getrusage(RUSAGE_SELF, &ru);
    return double(ru.ru_utime.tv_sec + ru.ru_stime.tv_sec) + (ru.ru_utime.tv_usec + ru.ru_stime.tv_usec) / 1e6;
}

// Opens the file in the main list and waits for the editor grid to paint it; false when the file was
// not read.
bool openAndShow()
{
    if (!frmMain->OpenSubFile(bigSrtPath, 0, -1))
        return false;
    QCoreApplication::processEvents();
    frmEditor->SubtitleTree->viewport()->repaint();
    return MainSubtitles->Count() == 100000 && frmEditor->SubtitleTree->RootNodeCount() == 100000;
}

void BM_OpenSubFileToGrid(benchmark::State &state)
{
    for (auto _ : state) {
        if (!openAndShow()) {
            state.SkipWithError("the file was not opened");
            break;
        }
    }
}
BENCHMARK(BM_OpenSubFileToGrid)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    DisableMessageBoxes();
    for (const TProgramText &t : ProgramTextTable())
        *t.Variable = QString::fromUtf8(t.English);
    QTemporaryDir dir;
    if (!dir.isValid())
        return 1;
    // The program's own files (recent files and the like) go to the scratch folder.
    ProgramFolder = WidePathAddSeparator(dir.path());
    bigSrtPath = dir.path() + QStringLiteral("/big.srt");
    makeBigSrt(bigSrtPath, 100000);

    CreateProgramWindows();
    frmMain->resize(1200, 800);
    frmMain->show();
    frmMain->mainPageControl->setCurrentWidget(frmMain->TabSheetEditorX);
    QCoreApplication::processEvents();

    QElapsedTimer wall;
    wall.start();
    const double cpu0 = processorSeconds();
    if (!openAndShow()) {
        std::printf("OpenSubFile: FAILED to open %s\n", qPrintable(bigSrtPath));
        return 1;
    }
    rusage ru{};
    getrusage(RUSAGE_SELF, &ru);
    std::printf("first OpenSubFile of %s (100000 subtitles) to the grid shown: %.3f s (cpu %.3f s), peak %.1f MiB\n",
                qPrintable(bigSrtPath), wall.nsecsElapsed() / 1e9, processorSeconds() - cpu0, ru.ru_maxrss / 1024.0);
    std::fflush(stdout);

    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    DestroyProgramWindows();
    return 0;
}
