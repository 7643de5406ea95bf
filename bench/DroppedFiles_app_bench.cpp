// A drop of 1,000 files through the program's automatic opening (AutoOpenFiles), offscreen, with message
// boxes off: 1,000 small subtitle files (each loaded into the main list in turn, the first named staying),
// 1,000 names that do not exist, and 1,000 files of no kind filling the drop dialog's list.
#include <benchmark/benchmark.h>

#include <QFile>
#include <QListWidget>
#include <QTemporaryDir>

#include "AllDragDropUnit.h"
#include "AppBenchMain.h"
#include "JclFileUtilsWide.h"

namespace {

// Made in prepare and deleted in main after the run; its destructor removes the directory with
// every file written there.
QTemporaryDir *folder = nullptr;
QStringList subtitleFiles;
QStringList missingFiles;
QStringList otherFiles;

void write(const QString &Path, const QByteArray &Bytes)
{
    QFile f(Path);
    if (f.open(QIODevice::WriteOnly))
        f.write(Bytes);
}

void prepare()
{
    folder = new QTemporaryDir;
    // Runs as the Prepare step, so the windows already exist when ProgramFolder is moved to the
    // temporary folder.
    ProgramFolder = WidePathAddSeparator(folder->path());
    for (int i = 0; i < 1000; ++i) {
        subtitleFiles.append(folder->filePath(QStringLiteral("sub%1.srt").arg(i)));
        write(subtitleFiles.last(), "1\r\n00:00:01,000 --> 00:00:02,000\r\nOne\r\n\r\n2\r\n00:00:03,000 --> 00:00:04,000\r\nTwo\r\n");
        // Only the path is noted and nothing is written, so the name stays missing on disk.
        missingFiles.append(folder->filePath(QStringLiteral("gone%1.srt").arg(i)));
        otherFiles.append(folder->filePath(QStringLiteral("notes%1.doc").arg(i)));
        write(otherFiles.last(), "notes");
    }
}

void BM_DropOf1000SubtitleFiles(benchmark::State &state)
{
    for (auto _ : state) {
        // AutoOpenFiles takes entries out of the list it is given, so each iteration starts from a
        // fresh copy.
        QStringList files = subtitleFiles;
        AutoOpenFiles(files);
        // A full drop leaves the list empty and the main list named after sub0.srt, not
        // sub999.srt; anything else ends the benchmark with an error.
        if (!files.isEmpty() || MainSubtitles->FileName != subtitleFiles.first())
            state.SkipWithError("the files were not opened");
    }
}
BENCHMARK(BM_DropOf1000SubtitleFiles)->Unit(benchmark::kMillisecond);

void BM_DropOf1000MissingFiles(benchmark::State &state)
{
    for (auto _ : state) {
        QStringList files = missingFiles;
        AutoOpenFiles(files);
        if (!files.isEmpty())
            state.SkipWithError("missing files were kept");
    }
}
BENCHMARK(BM_DropOf1000MissingFiles)->Unit(benchmark::kMillisecond);

void BM_DropOf1000FilesOfNoKindIntoTheDialog(benchmark::State &state)
{
    for (auto _ : state) {
        QStringList files = otherFiles;
        AutoOpenFiles(files);
        // The dialog is built and destroyed inside the loop, so both count in the time along with
        // filling it. It gets what AutoOpenFiles left over, which must still be all 1,000 names.
        TfrmAllDragDrop dialog;
        dialog.SetFiles(files);
        if (dialog.FileList->count() != 1000)
            state.SkipWithError("the dialog does not list the files");
    }
}
BENCHMARK(BM_DropOf1000FilesOfNoKindIntoTheDialog)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    // The result is held so that the folder goes only after the windows are destroyed.
    const int result = RunWithProgramWindows(argc, argv, prepare);
    delete folder;
    return result;
}
