// Applying a language to the program: the fourteen windows made as at start, then the built-in English
// language and lang/Czech.lng applied in turn (read, checked, every window translated, the texts built in
// code made again). Goal: each switch under 30 ms, so that applying the language does not slow the start.
// The parse of the language file alone is measured beside it.
#include <benchmark/benchmark.h>

#include "AppBenchMain.h"

#include <QApplication>
#include <QFile>

#include "MainUnit.h"
#include "ProgramTexts.h"
#include "VokSimpleXml.h"

namespace {

const QString czechFile = QStringLiteral(CW_PROGRAM_DIR "/lang/Czech.lng");

void BM_ApplyBuiltInEnglish(benchmark::State &State)
{
    for (auto _ : State) {
        frmMain->Translate(QString());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_ApplyBuiltInEnglish)->Unit(benchmark::kMillisecond);

void BM_ApplyCzechFile(benchmark::State &State)
{
    for (auto _ : State) {
        frmMain->Translate(czechFile);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_ApplyCzechFile)->Unit(benchmark::kMillisecond);

void BM_SwitchCzechAndBack(benchmark::State &State)
{
    for (auto _ : State) {
        frmMain->Translate(czechFile);
        frmMain->Translate(QString());
    }
    State.SetItemsProcessed(State.iterations() * 2);
}
BENCHMARK(BM_SwitchCzechAndBack)->Unit(benchmark::kMillisecond);

void BM_ParseLanguageFile(benchmark::State &State)
{
    QFile file(czechFile);
    file.open(QIODevice::ReadOnly);
    const QByteArray bytes = file.readAll();
    for (auto _ : State) {
        TVokSimpleXml document;
        document.LoadFromBytes(bytes);
        benchmark::DoNotOptimize(document.Root().ItemCount());
    }
    State.SetBytesProcessed(State.iterations() * bytes.size());
}
BENCHMARK(BM_ParseLanguageFile)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char **argv)
{
    return RunWithProgramWindows(argc, argv);
}
