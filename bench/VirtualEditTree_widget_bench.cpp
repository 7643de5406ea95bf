// The editable grid over 100,000 rows: opening it (rows set, laid out and painted), scrolling from
// the top to the bottom (End, then painting), page steps, and selecting all rows. Goal: each stays
// under 100 ms. The grid asks every cell's text from the owner's data, so memory grows only by the
// view's own per-row bookkeeping: the "bytes_per_row" counter shows it.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QFile>
#include <QKeyEvent>
#include <QPixmap>

#include <memory>
#include <vector>

#include "VirtualEditTreeExt.h"

namespace {

// Drives a grid widget whose cells are looked up in one shared, read-only document of this many
// rows. makeGrid builds and shows a grid with the callback that does the lookup; each benchmark
// then moves or selects by direct calls or key events and ends the step with paint, which renders
// into a pixmap so that layout and drawing really happen inside the measured time. A grid with
// more rows than the document needs a callback of its own.
constexpr int rowCount = 100000;

// Stands in for a subtitle document: the grid never copies it.
struct document {
    std::vector<long long> start, stop;
    std::vector<QString> text;
    explicit document(int n)
    {
        start.reserve(n);
        stop.reserve(n);
        text.reserve(n);
        for (int i = 0; i < n; ++i) {
            start.push_back(i * 100LL);
            stop.push_back(i * 100LL + 80);
            text.push_back(QStringLiteral("Subtitle line number %1|second line").arg(i));
        }
    }
};

// Built on the first call and kept for the whole run. The benchmarks of opening and of memory call
// it before their loops, so that building the texts is not measured with the grid.
const document &doc()
{
    static const document d(rowCount);
    return d;
}

std::unique_ptr<TVirtualEditTreeExt> makeGrid(int rows)
{
    auto grid = std::make_unique<TVirtualEditTreeExt>();
    grid->resize(900, 700);
    grid->Header()->AddColumn(QStringLiteral("#"), 60);
    grid->Header()->AddColumn(QStringLiteral("Start"), 90);
    grid->Header()->AddColumn(QStringLiteral("End"), 90);
    grid->Header()->AddColumn(QStringLiteral("Text"), 500);
    // The row indexes the vectors directly, so it must stay below rowCount; the number shown in
    // the first column is one higher than the row.
    grid->OnGetText = [](TVirtualEditTree *, const PVirtualNode &node, TColumnIndex column, TVSTTextType, QString &text) {
        const int i = node.row();
        const document &d = doc();
        switch (column) {
        case 0: text = QString::number(i + 1); break;
        case 1: text = QString::number(d.start[i]); break;
        case 2: text = QString::number(d.stop[i]); break;
        default: text = d.text[i]; break;
        }
    };
    grid->SetRootNodeCount(rows);
    grid->show();
    return grid;
}

void paint(QWidget *w)
{
    QPixmap pm = w->grab();
    benchmark::DoNotOptimize(pm);
}

// Reads the second field of statm, the resident pages, and counts 4096 bytes for each: 1200 pages
// give 4,915,200 bytes. Returns 0 when the file cannot be opened or has no second field.
long residentBytes()
{
    QFile f(QStringLiteral("/proc/self/statm"));
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    const QList<QByteArray> parts = f.readAll().split(' ');
    return parts.size() > 1 ? parts.at(1).toLong() * 4096 : 0;
}

void BM_GridOpen(benchmark::State &state)
{
    doc();
    for (auto _ : state) {
        auto grid = makeGrid(rowCount);
        paint(grid.get());
        // Destroying the grid is kept out of the time; without the explicit reset it would happen
        // at the end of the round, with the clock running.
        state.PauseTiming();
        grid.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_GridOpen)->Unit(benchmark::kMillisecond);

void BM_GridScrollTopToBottom(benchmark::State &state)
{
    auto grid = makeGrid(rowCount);
    grid->setFocus();
    paint(grid.get());
    for (auto _ : state) {
        // Every round starts again at the first row, since End pressed on the last row would have
        // nowhere to go. This return and its painting are timed as well.
        grid->SelectNodeByIndex(0, 0);
        grid->scrollToTop();
        paint(grid.get());
        QKeyEvent end(QEvent::KeyPress, Qt::Key_End, Qt::NoModifier);
        QCoreApplication::sendEvent(grid.get(), &end);
        paint(grid.get());
        // Catches a key press that the grid ignored, which would otherwise show up as a very fast
        // scroll.
        if (grid->GetFocusedIndex() != rowCount - 1)
            state.SkipWithError("End did not reach the last row");
    }
}
BENCHMARK(BM_GridScrollTopToBottom)->Unit(benchmark::kMillisecond);

// One page down and its painting (a user paging through the whole document repeats this).
void BM_GridPageDown(benchmark::State &state)
{
    auto grid = makeGrid(rowCount);
    grid->setFocus();
    grid->SelectNodeByIndex(0, 0);
    paint(grid.get());
    for (auto _ : state) {
        QKeyEvent page(QEvent::KeyPress, Qt::Key_PageDown, Qt::NoModifier);
        QCoreApplication::sendEvent(grid.get(), &page);
        paint(grid.get());
        // After the last row, 99,999, the focus returns to the first one outside the time, so that
        // later key presses still have a page to move.
        if (grid->GetFocusedIndex() >= rowCount - 1) {
            state.PauseTiming();
            grid->SelectNodeByIndex(0, 0);
            state.ResumeTiming();
        }
    }
}
BENCHMARK(BM_GridPageDown)->Unit(benchmark::kMicrosecond);

void BM_GridSelectAll(benchmark::State &state)
{
    auto grid = makeGrid(rowCount);
    paint(grid.get());
    for (auto _ : state) {
        // Clearing first makes every round select from nothing instead of repeating a selection
        // that is already complete.
        grid->UnselectAll();
        grid->SelectAllNodes();
        const TIndexSelection selected = grid->GetSelectedIndexes();
        paint(grid.get());
        if (selected.size() != rowCount)
            state.SkipWithError("not every row selected");
    }
}
BENCHMARK(BM_GridSelectAll)->Unit(benchmark::kMillisecond);

// Memory per row: the growth from 100,000 to 1,000,000 rows, laid out and painted.
void BM_GridMemoryPerRow(benchmark::State &state)
{
    doc();
    for (auto _ : state) {
        auto small = makeGrid(rowCount);
        paint(small.get());
        // The small grid stays alive until the second reading, so its memory is in both readings
        // and drops out of the difference.
        const long before = residentBytes();
        auto large = makeGrid(rowCount * 10);
        // Replaces the lookup from makeGrid before the painting below: rows here go up to 999,999,
        // while the shared document ends at 99,999.
        large->OnGetText = [](TVirtualEditTree *, const PVirtualNode &node, TColumnIndex, TVSTTextType, QString &text) {
            text = QString::number(node.row());
        };
        paint(large.get());
        large->SelectAllNodes();
        paint(large.get());
        const long after = residentBytes();
        // The growth is divided by all 1,000,000 rows of the large grid: 48,000,000 bytes more
        // would give 48.
        state.counters["bytes_per_row"] = static_cast<double>(after - before) / (rowCount * 10);
    }
}
// A single round, because a second one could reuse memory the allocator kept from the first and
// show too little growth.
BENCHMARK(BM_GridMemoryPerRow)->Unit(benchmark::kMillisecond)->Iterations(1);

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
