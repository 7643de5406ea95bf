// The configuration file at start and close with everything in it: every setting, 97 keyboard actions,
// six recent-file lists of 20 files, 30 styles, the text-recognition error list and the layouts of the
// windows. Goal: loading and saving each under 10 ms, also when the main window's toolbar record is damaged
// in a count (Qt itself would read such a record for many seconds).
#include <benchmark/benchmark.h>

#include "AppBenchMain.h"

#include <QFile>
#include <QTemporaryDir>
#include <QToolBar>

#include "InputFormUnit.h"
#include "MemIniFile.h"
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

void BM_LoadConfigurationWithDamagedToolbarRecord(benchmark::State &State)
{
    const QString file = folder->filePath(QStringLiteral("Damaged.ini"));
    frmInput->SaveConfiguration(file);
    {
        // The count of the first toolbar's line: the four bytes before its name's length.
        TMemIniFile ini(file);
        QByteArray record = QByteArray::fromBase64(ini.ReadString(QStringLiteral("TBMainWindow"), QStringLiteral("State"), QString()).toLatin1());
        qsizetype first = -1;
        for (const QToolBar *bar : frmMain->findChildren<QToolBar *>()) {
            QByteArray utf16;
            for (const QChar c : bar->objectName())
                utf16 += char(c.unicode() >> 8), utf16 += char(c.unicode() & 0xff);
            const qsizetype at = utf16.isEmpty() ? -1 : record.indexOf(utf16);
            if (at > 8 && (first < 0 || at < first))
                first = at;
        }
        if (first > 8)
            record[first - 8] = char(0x7f);
        ini.WriteString(QStringLiteral("TBMainWindow"), QStringLiteral("State"), QString::fromLatin1(record.toBase64()));
        (void)ini.UpdateFile();
    }
    for (auto _ : State)
        frmInput->LoadConfiguration(file);
}
BENCHMARK(BM_LoadConfigurationWithDamagedToolbarRecord)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    return RunWithProgramWindows(argc, argv, [] { fillEverything(); });
}
