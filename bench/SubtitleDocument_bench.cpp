// A document of 100,000 subtitles: building it (the readers' way, under the update lock), sorting
// it and rebuilding its collision table; and the memory one subtitle takes.
// Goals: build + sort + collisions well under 100 ms; under 400 bytes per subtitle plus its text.
#include <QCoreApplication>
#include <QString>
#include <benchmark/benchmark.h>
#include <malloc.h>
#include <algorithm>
#include <memory>
#include <random>
#include <vector>

#include "SubtitleGeneralUnit.h"
#include "SubtitlesUnit.h"

namespace {

constexpr int subtitleCount = 100000;

struct Source {
    std::vector<Int64> starts;
    std::vector<int> lengths;
};

// Starts in shuffled order, about two seconds apart, some overlapping their neighbours.
const Source &source()
{
    static const Source s = [] {
        Source src;
        std::mt19937 rng(12345);
        std::uniform_int_distribution<int> len(20, 120);
        for (int i = 0; i < subtitleCount; ++i) {
            src.starts.push_back(Int64(i) * 50 + 10);
            src.lengths.push_back(len(rng));
        }
        std::shuffle(src.starts.begin(), src.starts.end(), rng);
        return src;
    }();
    return s;
}

QString textOf(int i)
{
    return QStringLiteral("Subtitle line number %1").arg(i);
}

void build(TSubtitles &subs)
{
    const Source &src = source();
    subs.BeginUpdate();
    TSubRec rec;
    for (int i = 0; i < subtitleCount; ++i) {
        SubRecSetFrame(rec, true, src.starts[size_t(i)], subs.FPS());
        SubRecSetFrame(rec, false, src.starts[size_t(i)] + src.lengths[size_t(i)], subs.FPS());
        rec.Lines.clear();
        SubRecAddLine(rec, textOf(i));
        subs.InsertSubRec(subs.Count(), rec);
    }
    subs.EndUpdate();   // builds the collision table
}

void BM_BuildSortCollisions(benchmark::State &state)
{
    for (auto _ : state) {
        auto subs = std::make_unique<TSubtitles>();
        subs->SetTimeMode(std::uint8_t(state.range(0)));
        build(*subs);
        subs->Sort(true);   // sorts and rebuilds the collision table
        benchmark::DoNotOptimize(subs->CollisionTable().Count());
        state.PauseTiming();
        subs.reset();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * subtitleCount);
}
BENCHMARK(BM_BuildSortCollisions)->Arg(0)->Arg(1)->ArgName("time_mode")->Unit(benchmark::kMillisecond);

void BM_RebuildCollisions(benchmark::State &state)
{
    TSubtitles subs;
    build(subs);
    subs.Sort(true);
    for (auto _ : state) {
        subs.UpdateCollisions();
        benchmark::DoNotOptimize(subs.CollisionTable().Count());
    }
}
BENCHMARK(BM_RebuildCollisions)->Unit(benchmark::kMillisecond);

void BM_FindAtFrame(benchmark::State &state)
{
    TSubtitles subs;
    build(subs);
    subs.Sort(true);
    Int64 frame = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(subs.FindAtFrame(frame));
        frame = (frame + 7919) % (Int64(subtitleCount) * 50);
    }
}
BENCHMARK(BM_FindAtFrame);

// Bytes the heap holds per subtitle once the document is built, sorted and has its table; the text
// alone (the same strings in a plain list) is reported apart.
void BM_MemoryPerSubtitle(benchmark::State &state)
{
    double perSubtitle = 0, textPerSubtitle = 0;
    for (auto _ : state) {
        malloc_trim(0);
        const size_t before = mallinfo2().uordblks;
        {
            std::vector<QString> texts;
            texts.reserve(subtitleCount);
            const size_t withVector = mallinfo2().uordblks;
            for (int i = 0; i < subtitleCount; ++i)
                texts.push_back(textOf(i));
            textPerSubtitle = double(mallinfo2().uordblks - withVector) / subtitleCount;
        }
        malloc_trim(0);
        const size_t start = mallinfo2().uordblks;
        auto subs = std::make_unique<TSubtitles>();
        build(*subs);
        subs->Sort(true);
        perSubtitle = double(mallinfo2().uordblks - start) / subtitleCount;
        benchmark::DoNotOptimize(before);
        subs.reset();
    }
    state.counters["bytes_per_subtitle"] = perSubtitle;
    state.counters["text_bytes_per_subtitle"] = textPerSubtitle;
    state.counters["bytes_per_subtitle_without_text"] = perSubtitle - textPerSubtitle;
}
BENCHMARK(BM_MemoryPerSubtitle)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
