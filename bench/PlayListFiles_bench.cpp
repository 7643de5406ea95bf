// Playlist files of 10,000 entries, as the program writes them (every entry with its data text, a
// title and length, every third with a loop and a subtitle file): saved as M3U and PLS, and loaded
// back. Goal: a 10,000-entry M3U loads and saves in under 100 ms each.
#include "PlayListGeneralUnit.h"

#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

void fillList(TPlayListItem &root, int entries, const QString &folder)
{
    root.SetLoading(true);
    for (int i = 0; i < entries; ++i) {
        TPlayListItem *film = root.AddChild();
        film->SetFileName(folder + QStringLiteral("/films/Film %1 – část.avi").arg(i));
        film->SetName(QStringLiteral("Film %1 – část").arg(i));
        film->MovieData().SetField(mdGenre, QStringLiteral("Comedy"));
        film->MovieData().SetField(mdYear, QStringLiteral("1999"));
        film->SetLength(600 + i % 120);
        if (i % 3 == 0) {
            film->SetLoop(TLoopInfo{10, 500, true, true});
            film->SetSubtitles(folder + QStringLiteral("/subs/Film %1.srt").arg(i));
        }
    }
    root.SetLoading(false);
    root.RebuildPlayOrder();
}

void saveBench(benchmark::State &state, int format)
{
    QTemporaryDir dir;
    TPlayListItem root;
    fillList(root, int(state.range(0)), dir.path());
    const QString file = dir.path() + (format == 1 ? QStringLiteral("/list.m3u") : QStringLiteral("/list.pls"));
    for (auto _ : state)
        benchmark::DoNotOptimize(SavePlayList(&root, file, false, format));
}

void loadBench(benchmark::State &state, int format)
{
    QTemporaryDir dir;
    const QString file = dir.path() + (format == 1 ? QStringLiteral("/list.m3u") : QStringLiteral("/list.pls"));
    {
        TPlayListItem root;
        fillList(root, int(state.range(0)), dir.path());
        SavePlayList(&root, file, false, format);
    }
    for (auto _ : state) {
        TPlayListItem root;
        benchmark::DoNotOptimize(LoadPlayList(&root, file, false, QString(), 0));
        if (root.PlayItemCount() != state.range(0))
            state.SkipWithError("not every entry was read");
    }
}

void BM_SaveM3U(benchmark::State &state) { saveBench(state, 1); }
void BM_LoadM3U(benchmark::State &state) { loadBench(state, 1); }
void BM_SavePLS(benchmark::State &state) { saveBench(state, 2); }
void BM_LoadPLS(benchmark::State &state) { loadBench(state, 2); }

BENCHMARK(BM_SaveM3U)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadM3U)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SavePLS)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadPLS)->Arg(10000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
