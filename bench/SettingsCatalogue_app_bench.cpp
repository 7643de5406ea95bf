// What the settings cost the start: building the settings tree from the catalogue, filling the settings
// grid from it, and loading a configuration file that holds every setting (every handler runs, the
// keyboard shortcuts, recent files and toolbar places are read). Goal: the three together under 10 ms.
#include <benchmark/benchmark.h>

#include "AppBenchMain.h"

#include <QApplication>
#include <QTemporaryDir>

#include "InputFormCatalogue.h"
#include "InputFormUnit.h"
#include "MainUnit.h"
#include "ProgramTexts.h"
#include "VokOSDMenuPages.h"

namespace {

void BM_BuildSettingsTree(benchmark::State &State)
{
    for (auto _ : State) {
        TVokOSDMenuRoot root;
        BuildSettingsTree(&root, nullptr);
        benchmark::DoNotOptimize(root.RootItem()->SubItemCount());
    }
}
BENCHMARK(BM_BuildSettingsTree)->Unit(benchmark::kMillisecond);

void BM_FillSettingsGrid(benchmark::State &State)
{
    for (auto _ : State)
        frmInput->Config->FillCfgTree();
}
BENCHMARK(BM_FillSettingsGrid)->Unit(benchmark::kMillisecond);

void BM_LoadConfiguration(benchmark::State &State)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("Cuewright.ini"));
    frmInput->SaveConfiguration(file);
    for (auto _ : State)
        frmInput->LoadConfiguration(file);
}
BENCHMARK(BM_LoadConfiguration)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    return RunWithProgramWindows(argc, argv);
}
