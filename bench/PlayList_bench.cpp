// The playlist tree at 10,000 entries: built as a playlist load builds it, walked entry by entry in
// play order as the player steps through it, with each entry's start in the list (the play offset)
// and the total time read on the way. Goal: build, walk and timing together under 50 ms.
#include "PlayListGeneralUnit.h"

#include <benchmark/benchmark.h>

namespace {

// 100 nested lists of 99 films each: 10,000 entries below the root. Every third film has a loop.
void buildTree(TPlayListItem &root, int entries)
{
    root.SetLoading(true);
    const int perList = 99;
    TPlayListItem *list = nullptr;
    for (int made = 0; made < entries; ++made) {
        if (made % (perList + 1) == 0) {
            list = root.AddChild();
            list->SetName(QStringLiteral("List %1").arg(made));
            continue;
        }
        TPlayListItem *film = list->GetItem(list->AddFile(QStringLiteral("/films/film %1.avi").arg(made)));
        film->SetLength(600 + made % 120);
        if (made % 3 == 0)
            film->SetLoop(TLoopInfo{10, 500, true, true});
    }
    root.SetLoading(false);
    root.RebuildPlayOrder();
}

// Steps through the play order as the player does and sums the entries' play durations.
Extended walkAndTime(TPlayListItem &root)
{
    Extended played = 0;
    root.SetCurrentItem(root.GetFirstPlayItem());
    while (TPlayListItem *current = root.GetCurrentItem()) {
        benchmark::DoNotOptimize(root.PlayOffset());
        played += current->PlayDuration();
        root.SetCurrentItem(root.GetNextPlayItem());
    }
    return played;
}

void BM_BuildWalkAndTime(benchmark::State &state)
{
    const int entries = int(state.range(0));
    for (auto _ : state) {
        TPlayListItem root;
        buildTree(root, entries);
        const Extended played = walkAndTime(root);
        if (std::abs(double(played - root.GetLength())) > 1e-6)
            state.SkipWithError("the walk does not add up to the length of the list");
        benchmark::DoNotOptimize(played);
    }
    state.SetComplexityN(entries);
}
BENCHMARK(BM_BuildWalkAndTime)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN);

// Files added one at a time to a list that is not loading (dropped on the window): each addition
// keeps the play order complete.
void BM_AddFilesOneByOne(benchmark::State &state)
{
    const int entries = int(state.range(0));
    for (auto _ : state) {
        TPlayListItem root;
        for (int i = 0; i < entries; ++i)
            root.GetItem(root.AddFile(QStringLiteral("/films/film %1.mkv").arg(i)))->SetLength(100);
        benchmark::DoNotOptimize(root.PlayItemCount());
    }
    state.SetComplexityN(entries);
}
BENCHMARK(BM_AddFilesOneByOne)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN);

// The player asks for the play offset while lengths change before the playing entry (each entry gets
// its real length when it is opened).
void BM_OffsetWhileLengthsChange(benchmark::State &state)
{
    TPlayListItem root;
    buildTree(root, 10000);
    TPlayListItem *last = root.GetLastPlayItem();
    root.SetCurrentItem(last);
    int i = 0;
    for (auto _ : state) {
        ++i;
        root.GetPlayItem(i % (root.PlayItemCount() - 1))->SetLength(700 + i % 7);
        benchmark::DoNotOptimize(root.PlayOffset());
    }
}
BENCHMARK(BM_OffsetWhileLengthsChange)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
