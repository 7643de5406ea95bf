// The translator window in the running program over 100,000 subtitles in each list: every command of
// the window with the full refresh it ends in (collision tables of both lists, the editor grid and both
// panes, the line editor, the statistics, the character names) and the repaint of the window. Goal: a
// command and its refresh under 50 ms. The changes a step makes are undone outside the timing, so that
// every round starts from the same lists.
#include <benchmark/benchmark.h>

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QPixmap>

#include "EditorFormUnit.h"
#include "GlobalUnit.h"
#include "MainUnit.h"
#include "ProgramTexts.h"
#include "SubtitlesUnit.h"
#include "TranslatorFormUnit.h"

namespace {

constexpr int subtitleCount = 100000;

void fill(TSubtitles *List, const QString &Prefix)
{
    List->BeginUpdate();
    List->Clear();
    List->SetTimeMode(0);
    for (int i = 0; i < subtitleCount; ++i) {
        TSubtitle *s = List->Add();
        s->SetFrame(stStart, Int64(i) * 50);
        // Every tenth overlaps the next one.
        s->SetFrame(stEnd, Int64(i) * 50 + (i % 10 == 0 ? 70 : 40));
        s->SetLineValue(0, 0, QStringLiteral("%1 subtitle number %2 of the film").arg(Prefix).arg(i));
        s->SetLineValue(1, 0, QStringLiteral("and its second line"));
        if (i % 5 == 0)
            s->SetStrProp(0, QStringLiteral("Speaker %1").arg(i % 13));
    }
    List->EndUpdate();
    List->SetModified(false);
}

// The program's windows with both lists full, the Translator tab shown and row 50,000 focused in both
// panes.
void setUpProgram()
{
    static bool done = false;
    if (done)
        return;
    done = true;
    CreateProgramWindows();
    SetGlobalFPS(25.0L);
    frmMain->resize(1200, 800);
    frmMain->show();
    frmMain->mainPageControl->setCurrentIndex(2);
    fill(MainSubtitles, QStringLiteral("Main"));
    fill(SecondSubtitles, QStringLiteral("Second"));
    RefreshSubtitleViews();
    frmTranslator->trTreeTop->SelectNodeByIndex(50000, 3);
    // Questions are answered Yes without a window.
    MessageBoxesEnabled = true;
    SetMessageBoxHook([](const QString &, const QString &, int, unsigned) { return IDYES; });
    QApplication::processEvents();
}

// The window painted as the screen would show it after the command.
void paint()
{
    QPixmap pm = frmTranslator->grab();
    benchmark::DoNotOptimize(pm);
}

TVirtualEditTreeExt *top()
{
    return frmTranslator->trTreeTop;
}

void focusTop(int Row)
{
    if (top()->GetFocusedIndex() != Row)
        top()->SelectNodeByIndex(Row, 3);
}

void BM_AddAndItsRefresh(benchmark::State &state)
{
    setUpProgram();
    for (auto _ : state) {
        focusTop(50000);
        frmTranslator->btnAddLineTop->trigger();
        paint();
        state.PauseTiming();
        MainSubtitles->Delete(50000);
        RefreshSubtitleViews();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_AddAndItsRefresh)->Unit(benchmark::kMillisecond);

void BM_RemoveAndItsRefresh(benchmark::State &state)
{
    setUpProgram();
    frmTranslator->btnAsk->setChecked(true);
    for (auto _ : state) {
        focusTop(50000);
        frmTranslator->btnDelLineTop->trigger();
        paint();
        state.PauseTiming();
        TSubtitle *s = MainSubtitles->InsertSubtitle(50000, QStringLiteral("Main again"));
        s->SetFrame(stStart, 2500000);
        s->SetFrame(stEnd, 2500040);
        RefreshSubtitleViews();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_RemoveAndItsRefresh)->Unit(benchmark::kMillisecond);

void BM_SplitAndJoin(benchmark::State &state)
{
    setUpProgram();
    frmTranslator->btnAsk->setChecked(false);
    for (auto _ : state) {
        focusTop(50000);
        frmTranslator->btnSplitLinesTop->trigger();
        paint();
        focusTop(50000);
        frmTranslator->btnJoinLinesTop->trigger();
        paint();
    }
    frmTranslator->btnAsk->setChecked(true);
    state.counters["commands"] = benchmark::Counter(2.0 * double(state.iterations()), benchmark::Counter::kIsRate);
}
// Two commands per round: split, then join back.
BENCHMARK(BM_SplitAndJoin)->Unit(benchmark::kMillisecond);

void BM_CopyTimesOfSelectedLine(benchmark::State &state)
{
    setUpProgram();
    frmTranslator->btnSelectedLine->setChecked(true);
    for (auto _ : state) {
        focusTop(50000);
        frmTranslator->btnTimesDown->trigger();
        paint();
    }
}
BENCHMARK(BM_CopyTimesOfSelectedLine)->Unit(benchmark::kMillisecond);

void BM_CopyTextsOfAllSubtitles(benchmark::State &state)
{
    setUpProgram();
    frmTranslator->btnAllLines->setChecked(true);
    for (auto _ : state) {
        frmTranslator->btnTxtDown->trigger();
        paint();
    }
    frmTranslator->btnSelectedLine->setChecked(true);
}
BENCHMARK(BM_CopyTextsOfAllSubtitles)->Unit(benchmark::kMillisecond);

void BM_EditStartInPlace(benchmark::State &state)
{
    setUpProgram();
    Int64 frame = 2500000;
    for (auto _ : state) {
        focusTop(50000);
        if (!top()->EditNode(top()->RootNode(50000), 1)) {
            state.SkipWithError("no in-place editor");
            break;
        }
        if (auto *line = qobject_cast<QLineEdit *>(top()->EditorControl()))
            line->setText(QString::number(++frame % 2 ? 2500001 : 2500000));
        top()->EndEditNode();
        paint();
    }
}
BENCHMARK(BM_EditStartInPlace)->Unit(benchmark::kMillisecond);

// A row chosen in the upper pane: the lower pane and the editor grid follow, the line editor loads it.
void BM_SelectRow(benchmark::State &state)
{
    setUpProgram();
    int row = 0;
    for (auto _ : state) {
        row = (row + 7919) % subtitleCount;
        top()->SelectNodeByIndex(row, 3);
        paint();
    }
}
BENCHMARK(BM_SelectRow)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
