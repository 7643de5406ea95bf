// The editor's grid over a 100,000-subtitle document, wired the way the editor wires it (cell texts,
// row fonts with the mark, overlap and over-long tests on every painted cell): opening the document
// into the grid, scrolling from one end to the other, the full refresh after an edit, and one key
// typed into the line editor (the subtitle takes the text, the width test runs and only the row of
// the subtitle is repainted). Goal: no step above 100 ms; a key well under a frame (16 ms).
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QKeyEvent>
#include <QPixmap>
#include <QScrollBar>

#include "FontAccess.h"
#include "GlobalUnit.h"
#include "StyleGeneralUnit.h"
#include "SubtitlesUnit.h"
#include "VirtualEditTreeExt.h"
#include "SharedSettings.h"
#include "editor/EditorViews.h"

namespace {

constexpr int subtitleCount = 100000;

TSubtitles &document()
{
    static TSubtitles *subs = [] {
        auto *s = new TSubtitles;
        s->SetFPS(25.0L);
        s->BeginUpdate();
        for (int i = 0; i < subtitleCount; ++i) {
            TSubtitle *sub = s->Add();
            sub->SetFrame(stStart, Int64(i) * 50);
            // Every tenth overlaps the next one.
            sub->SetFrame(stEnd, Int64(i) * 50 + (i % 10 == 0 ? 70 : 40));
            sub->SetLineCount(2);
            sub->SetLineValue(0, 0, QStringLiteral("Subtitle number %1 of the film").arg(i));
            sub->SetLineValue(1, 0, QStringLiteral("and its second line"));
            if (i % 7 == 0)
                sub->SetMarked(true);
            if (i % 5 == 0)
                sub->SetStrProp(0, QStringLiteral("Speaker %1").arg(i % 13));
        }
        s->EndUpdate();
        s->BuildCollisionTable();
        return s;
    }();
    return *subs;
}

// The editor's grid: nineteen columns, the first six shown, texts and fonts from the document.
struct editorGrid {
    TVirtualEditTreeExt tree;
    QStringList types = SubtitleTypeNames();
    int current = 5;

    editorGrid()
    {
        tree.TreeOptions().ReadOnly = true;
        tree.ApplyTreeOptions();
        tree.SetDefaultNodeHeight(18);
        const int widths[SubtitleGridColumns] = {40, 120, 120, 40, 60, 400, 100, 100, 100, 100,
                                                 100, 100, 100, 100, 100, 100, 100, 100, 100};
        for (int c = 0; c < SubtitleGridColumns; ++c) {
            tree.Header()->AddColumn(QStringLiteral("c%1").arg(c), widths[c])->SetEditable(false);
            if (c >= 6)
                tree.Header()->Column(c)->SetVisible(false);
        }
        InitGridFonts(tree.font());
        tree.OnGetText = [this](TVirtualEditTree *, const PVirtualNode &n, TColumnIndex c, TVSTTextType, QString &t) {
            t = SubtitleGridText(&document(), n.row(), c, false, types);
        };
        tree.OnPaintText = [this](TVirtualEditTree *, const PVirtualNode &n, TColumnIndex, TVSTTextType, QFont &f,
                                  QColor &color) {
            const int kind = SubtitleGridFontKind(&document(), n.row(), false, current, SubtitleWidthLimit());
            const TFont &font = SharedSettings().GridFonts[size_t(kind)];
            f = font.Font;
            if (font.Color != clWindowText)
                color = ColorToQColor(font.Color);
        };
        tree.resize(1000, 700);
        tree.show();
    }
};

editorGrid &grid()
{
    static editorGrid *g = new editorGrid;
    return *g;
}

// Paints the grid as the screen would (every visible cell asks its text and font).
void paintNow()
{
    QPixmap pm = grid().tree.grab();
    benchmark::DoNotOptimize(pm);
}

void BM_OpenDocumentIntoGrid(benchmark::State &state)
{
    TSubtitles &doc = document();
    editorGrid &g = grid();
    for (auto _ : state) {
        g.tree.SetRootNodeCount(0);
        doc.BuildCollisionTable();
        g.tree.SetRootNodeCount(doc.Count());
        g.tree.scrollToTop();
        paintNow();
    }
}
BENCHMARK(BM_OpenDocumentIntoGrid)->Unit(benchmark::kMillisecond);

void BM_ScrollEndToEnd(benchmark::State &state)
{
    editorGrid &g = grid();
    g.tree.SetRootNodeCount(document().Count());
    bool atEnd = false;
    for (auto _ : state) {
        // One jump from one end to the other, painted.
        if (atEnd)
            g.tree.scrollToTop();
        else
            g.tree.scrollToBottom();
        atEnd = !atEnd;
        paintNow();
    }
}
BENCHMARK(BM_ScrollEndToEnd)->Unit(benchmark::kMillisecond);

void BM_ScrollPage(benchmark::State &state)
{
    editorGrid &g = grid();
    g.tree.SetRootNodeCount(document().Count());
    QScrollBar *bar = g.tree.verticalScrollBar();
    for (auto _ : state) {
        int next = bar->value() + bar->pageStep();
        if (next > bar->maximum())
            next = 0;
        bar->setValue(next);
        paintNow();
    }
}
BENCHMARK(BM_ScrollPage)->Unit(benchmark::kMillisecond);

// The full refresh after an edit: both collision tables, the grid's count, the character names and a
// repaint.
void BM_RefreshAfterEdit(benchmark::State &state)
{
    TSubtitles &doc = document();
    TSubtitles second;
    editorGrid &g = grid();
    g.tree.SetRootNodeCount(doc.Count());
    int n = 0;
    for (auto _ : state) {
        doc.Items(50000)->SetLineValue(0, 0, QStringLiteral("edited %1").arg(++n));
        doc.BuildCollisionTable();
        second.BuildCollisionTable();
        g.tree.SetRootNodeCount(doc.Count());
        g.tree.Invalidate();
        QStringList names;
        doc.GetCharNames(&names);
        benchmark::DoNotOptimize(names);
        paintNow();
    }
}
BENCHMARK(BM_RefreshAfterEdit)->Unit(benchmark::kMillisecond);

// One key typed into the line editor: the subtitle takes the lines, the width test runs, the row of
// the subtitle is repainted.
void BM_TypeKeyInLineEditor(benchmark::State &state)
{
    TSubtitles &doc = document();
    editorGrid &g = grid();
    g.tree.SetRootNodeCount(doc.Count());
    g.tree.scrollToTop();
    TSubtitle *sub = doc.Items(g.current);
    TLineEditorMemo memo;
    memo.SetLines({sub->GetLineValue(0, 0), sub->GetLineValue(1, 0)});
    QObject::connect(&memo, &TLineEditorMemo::textEdited, [&] {
        const QStringList lines = memo.Lines();
        sub->SetLineCount(int(lines.size()));
        for (int i = 0; i < lines.size(); ++i)
            sub->SetLineValue(i, 0, lines.at(i));
        benchmark::DoNotOptimize(sub->IndexOfWideLine(SubtitleWidthLimit()));
        g.tree.InvalidateNode(g.tree.RootNode(g.current));
        // The row's repaint.
        const QRect row = g.tree.visualRect(g.tree.RootNode(g.current));
        QPixmap pm = g.tree.viewport()->grab(QRect(0, row.top(), g.tree.viewport()->width(), row.height()));
        benchmark::DoNotOptimize(pm);
    });
    memo.show();
    memo.moveCursor(QTextCursor::End);
    int typed = 0;
    for (auto _ : state) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
        QApplication::sendEvent(&memo, &press);
        QApplication::processEvents();
        if (++typed == 200) {
            memo.SetLines({QStringLiteral("start"), QStringLiteral("again")});
            memo.moveCursor(QTextCursor::End);
            typed = 0;
        }
    }
}
BENCHMARK(BM_TypeKeyInLineEditor)->Unit(benchmark::kMicrosecond);

// Selecting the marked rows (every seventh) of the whole document at once, as "Select all marked" does.
// Thousands of separate row ranges: Qt's selection model merges ranges pairwise, so this step is far
// above the goal (seconds) until the grid selects such sets another way.
void BM_SelectAllMarked(benchmark::State &state)
{
    TSubtitles &doc = document();
    editorGrid &g = grid();
    g.tree.SetRootNodeCount(doc.Count());
    for (auto _ : state) {
        QVector<bool> flags(doc.Count());
        for (int i = 0; i < flags.size(); ++i)
            flags[i] = doc.Items(i)->Marked();
        g.tree.SelectByFlags(flags);
        benchmark::DoNotOptimize(g.tree.SelectedCount());
        paintNow();
    }
}
BENCHMARK(BM_SelectAllMarked)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    InstallFontAccess();
    if (GlobalStyles->Count() == 0)
        GlobalStyles->AddDefaultStyle();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
