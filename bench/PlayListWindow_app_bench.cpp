// The playlist window over a playlist of 10,000 entries (every 50th a film split into four chapters, so
// the tree has two levels): opening the window (the refill of the grid from the tree, the property grid
// and the paint), scrolling the grid a page and from one end to the other with the paint, and a change
// of an entry's loop with its repaint; last, a 10,000-entry M3U file opened into the window by the open
// command's road (read, refill, paint). Goal: opening and every scroll step under 100 ms.
#include <benchmark/benchmark.h>

#include <QFile>
#include <QPixmap>
#include <QTemporaryDir>
#include <QScrollBar>
#include <QToolButton>

#include "AppBenchMain.h"
#include "PlayListGeneralUnit.h"
#include "PlayListUnit.h"
#include "VirtualEditTreeExt.h"
#include "VokButtonValEdit.h"

namespace {

constexpr int entryCount = 10000;

void fillPlayList()
{
    TPlayListItem *root = frmMain->PlayListRoot;
    root->SetLoading(true);
    root->SetName(QStringLiteral("Benchmark list"));
    for (int i = 0; i < entryCount; ++i) {
        TPlayListItem *item = root->AddChild();
        item->SetFileName(QStringLiteral("/films/film number %1.avi").arg(i));
        item->SetName(QStringLiteral("Film number %1").arg(i));
        item->SubtitleFile = QStringLiteral("/films/film number %1.srt").arg(i);
        if (i % 50 == 0) {
            for (int c = 0; c < 4; ++c) {
                TPlayListItem *chapter = item->AddChild();
                chapter->SetFileName(item->FileName());
                chapter->SetName(QStringLiteral("Chapter %1").arg(c + 1));
                chapter->InheritSubtitles = true;
                chapter->SetLength(600);
            }
        } else {
            item->SetLength(5400);
            if (i % 3 == 0)
                item->SetLoop({60, 5000, true, i % 2 == 0});
        }
    }
    root->SetLoading(false);
    root->RebuildPlayOrder();
    frmPlayList->resize(900, 700);
    frmPlayList->aStayExpanded->setChecked(true);
}

void paint()
{
    QPixmap pm = frmPlayList->grab();
    benchmark::DoNotOptimize(pm);
}

TVirtualEditTreeExt *grid()
{
    return frmPlayList->treePlayList;
}

void BM_OpenTheWindow(benchmark::State &state)
{
    for (auto _ : state) {
        frmPlayList->show();
        paint();
        state.PauseTiming();
        frmPlayList->hide();
        state.ResumeTiming();
    }
    frmPlayList->show();
}
BENCHMARK(BM_OpenTheWindow)->Unit(benchmark::kMillisecond);

void BM_Refill(benchmark::State &state)
{
    frmPlayList->show();
    for (auto _ : state) {
        frmPlayList->RefreshPlayList();
        paint();
    }
}
BENCHMARK(BM_Refill)->Unit(benchmark::kMillisecond);

// One page down, wrapping to the top at the end.
void BM_ScrollAPage(benchmark::State &state)
{
    frmPlayList->show();
    QScrollBar *bar = grid()->verticalScrollBar();
    for (auto _ : state) {
        bar->setValue(bar->value() >= bar->maximum() ? 0 : bar->value() + bar->pageStep());
        paint();
    }
}
BENCHMARK(BM_ScrollAPage)->Unit(benchmark::kMillisecond);

// From the first row to the last and back, one paint at each end.
void BM_ScrollEndToEnd(benchmark::State &state)
{
    frmPlayList->show();
    for (auto _ : state) {
        grid()->scrollToBottom();
        paint();
        grid()->scrollToTop();
        paint();
    }
}
BENCHMARK(BM_ScrollEndToEnd)->Unit(benchmark::kMillisecond);

// The loop start of an entry in the middle switched on and off from the toolbar, with the repaint.
void BM_ToggleALoop(benchmark::State &state)
{
    frmPlayList->show();
    frmPlayList->SelectPlayListItem(frmMain->PlayListRoot->GetItem(entryCount / 2 + 1));
    for (auto _ : state) {
        frmPlayList->btnLoopBegin->click();
        paint();
    }
}
BENCHMARK(BM_ToggleALoop)->Unit(benchmark::kMillisecond);

// The list read from its file (the open command's road) and shown: replaces the entries made above.
void BM_OpenAListFile(benchmark::State &state)
{
    QTemporaryDir folder;
    const QString name = folder.filePath(QStringLiteral("big.m3u"));
    {
        QFile file(name);
        if (!file.open(QIODevice::WriteOnly)) {
            state.SkipWithError("cannot write the list");
            return;
        }
        for (int i = 0; i < entryCount; ++i)
            file.write(QStringLiteral("film number %1.avi\r\n").arg(i).toUtf8());
    }
    frmPlayList->show();
    for (auto _ : state) {
        frmMain->openPlayList(name, false);
        frmPlayList->RefreshPlayList();
        paint();
    }
}
BENCHMARK(BM_OpenAListFile)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    return RunWithProgramWindows(argc, argv, fillPlayList);
}
