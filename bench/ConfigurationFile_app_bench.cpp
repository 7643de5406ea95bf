// The configuration file at start and close with everything in it: every setting, 97 keyboard actions,
// six recent-file lists of 20 files, 30 styles, the text-recognition error list and the layouts of the
// windows. Goal: loading and saving each under 10 ms.
#include <benchmark/benchmark.h>

#include "AppBenchMain.h"

#include <QFile>
#include <QTemporaryDir>

#include "InputFormUnit.h"
#include "MainUnit.h"
#include "MruUnit.h"
#include "OcrErrorListUnit.h"
#include "StyleGeneralUnit.h"
#include "VokKeyboardControl.h"

namespace {

QTemporaryDir *folder = nullptr;

void fillEverything()
{
    folder = new QTemporaryDir;
    TVokKeyboardControl *keyboard = frmMain->Keyboard;
    if (keyboard->Actions()->Count() < 97) {
        keyboard->CategoryNames()->Add()->Name = QStringLiteral("Bench");
        for (int i = keyboard->Actions()->Count(); i < 97; ++i) {
            TVokKbdItem *a = keyboard->Actions()->Add();
            a->Name = QStringLiteral("BenchAction%1").arg(i);
            a->Category = QStringLiteral("Bench");
            a->KeyCode = std::uint16_t(0x41 + i % 26);
            a->KeyModifiers = TKeyModifiers{TKeyModifier::kmCtrl};
        }
        keyboard->Loaded();
    }
    for (TMostRecentFiles *list : {frmMain->mruSub1, frmMain->mruAvi, frmMain->mruMVD, frmMain->mruWorkspace,
                                   frmMain->mruDVD, frmMain->mruPLS}) {
        list->SetMaxFiles(20);
        for (int i = 0; i < 20; ++i) {
            const QString file = folder->filePath(QStringLiteral("%1-%2.srt").arg(list->objectName()).arg(i));
            QFile f(file);
            (void)f.open(QIODevice::WriteOnly);
            list->AddFile(file);
        }
    }
    for (int i = 0; i < 30; ++i)
        GlobalStyles->AddNewStyle()->Local = true;
    SetDefaultOcrErrors();
}

void BM_SaveFullConfiguration(benchmark::State &State)
{
    const QString file = folder->filePath(QStringLiteral("Cuewright.ini"));
    for (auto _ : State)
        benchmark::DoNotOptimize(frmInput->SaveConfiguration(file));
    State.counters["bytes"] = double(QFile(file).size());
}
BENCHMARK(BM_SaveFullConfiguration)->Unit(benchmark::kMillisecond);

void BM_LoadFullConfiguration(benchmark::State &State)
{
    const QString file = folder->filePath(QStringLiteral("Cuewright.ini"));
    frmInput->SaveConfiguration(file);
    for (auto _ : State)
        frmInput->LoadConfiguration(file);
}
BENCHMARK(BM_LoadFullConfiguration)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    return RunWithProgramWindows(argc, argv, [] { fillEverything(); });
}
