// The search window in the running program over 100,000 subtitles in each list: one click of its
// Search button that walks the whole list (the only hit is the last subtitle, or there is none), with
// the text condition alone and with every filter on, from the editor (the line editor shows the hit)
// and from the translator; and one that measures every line for the oversize filter. Goal: a search
// under 50 ms.
#include <benchmark/benchmark.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>

#include "AppBenchMain.h"
#include "EditorFormUnit.h"
#include "SearchUnit.h"
#include "TranslatorFormUnit.h"
#include "VokButtonValEdit.h"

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
    }
    List->Items(subtitleCount - 1)->SetLineValue(1, 0, QStringLiteral("the Needle at the end"));
    List->EndUpdate();
    List->SetModified(false);
}

void prepare()
{
    SetGlobalFPS(25.0L);
    frmMain->resize(1200, 800);
    frmMain->show();
    fill(MainSubtitles, QStringLiteral("Main"));
    fill(SecondSubtitles, QStringLiteral("Second"));
    RefreshSubtitleViews();
    // The messages (nothing found) are answered without a window.
    MessageBoxesEnabled = true;
    SetMessageBoxHook([](const QString &, const QString &, int, unsigned) { return IDOK; });
    frmSearch->tcSearchReplace->setCurrentIndex(0);
    frmSearch->cbSearchFor->setChecked(true);
}

// Searching for Text from the first row of the pane that shows the main list.
void search(benchmark::State &state, int Tab, const QString &Text, bool AllFilters)
{
    frmMain->mainPageControl->setCurrentIndex(Tab);
    frmSearch->edSearchFor->setText(Text);
    frmSearch->SearchTopPane = frmTranslator->FirstSubOnTop;
    // Filters every subtitle passes except the text: not marked, no overlap asked of none, two lines,
    // any style but one no subtitle has.
    frmSearch->rbgmNo->setChecked(AllFilters);
    frmSearch->rbgmIgnore->setChecked(!AllFilters);
    frmSearch->rbglIgnore->setChecked(true);
    frmSearch->rbLineEquals->setChecked(AllFilters);
    frmSearch->rbLineIgnore->setChecked(!AllFilters);
    frmSearch->edLine->SetInt64Value(2);
    frmSearch->cmbStyle->clear();
    frmSearch->cmbStyle->addItem(QStringLiteral("Nobody's"));
    frmSearch->rbStyleExclude->setChecked(AllFilters);
    frmSearch->rbStyleIgnore->setChecked(!AllFilters);
    frmSearch->cbSearchExclude->setChecked(AllFilters);
    frmSearch->edSearchExclude->setText(QStringLiteral("nowhere"));
    for (auto _ : state) {
        state.PauseTiming();
        frmTranslator->trTreeTop->SelectNodeByIndex(0, 0);
        state.ResumeTiming();
        frmSearch->btnSearch->click();
    }
}

void BM_SearchFromTheEditorToTheLastSubtitle(benchmark::State &state)
{
    search(state, 0, QStringLiteral("needle"), false);
}
BENCHMARK(BM_SearchFromTheEditorToTheLastSubtitle)->Unit(benchmark::kMillisecond);

void BM_SearchFromTheTranslatorToTheLastSubtitle(benchmark::State &state)
{
    search(state, 2, QStringLiteral("needle"), false);
}
BENCHMARK(BM_SearchFromTheTranslatorToTheLastSubtitle)->Unit(benchmark::kMillisecond);

void BM_SearchWithEveryTextFilterToTheLastSubtitle(benchmark::State &state)
{
    search(state, 2, QStringLiteral("needle"), true);
}
BENCHMARK(BM_SearchWithEveryTextFilterToTheLastSubtitle)->Unit(benchmark::kMillisecond);

void BM_SearchThatFindsNothing(benchmark::State &state)
{
    search(state, 2, QStringLiteral("absent"), false);
}
BENCHMARK(BM_SearchThatFindsNothing)->Unit(benchmark::kMillisecond);

// No text: every subtitle's lines are measured in the font of its style against the reference width.
void BM_SearchForOverWideSubtitles(benchmark::State &state)
{
    frmSearch->cbSearchFor->setChecked(false);
    frmSearch->rbgoYes->setChecked(true);
    search(state, 2, QString(), false);
    frmSearch->rbgoIgnore->setChecked(true);
    frmSearch->cbSearchFor->setChecked(true);
}
BENCHMARK(BM_SearchForOverWideSubtitles)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    return RunWithProgramWindows(argc, argv, prepare);
}
