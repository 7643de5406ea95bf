// The text tools over a document of 100,000 subtitles: searching every match, replacing every
// occurrence (the search window's "replace all"), wrapping every subtitle and a repair run with the
// built-in text-recognition rules; and retiming through resynchronisation points.
// Goal: each stays linear in the text size, under 200 ms here.
#include <QCoreApplication>
#include <QString>
#include <benchmark/benchmark.h>
#include <memory>

#include "../tools/subtool_text.h"
#include "OcrErrorListUnit.h"
#include "ResyncUnit.h"
#include "SubtitleSearchUnit.h"
#include "SubtitlesUnit.h"
#include "WordWrapUnit.h"

namespace {

constexpr int subtitleCount = 100000;

// Two lines each, about 70 characters, with typical text-recognition damage in every tenth.
std::unique_ptr<TSubtitles> makeDocument()
{
    auto subs = std::make_unique<TSubtitles>();
    subs->BeginUpdate();
    TSubRec rec;
    for (int i = 0; i < subtitleCount; ++i) {
        // Subtitle i runs from frame 50i to 50i + 40, so number 3 covers 150 to 190 and a gap of
        // 10 frames follows it. The starts only rise, so appending at Count() below keeps the
        // document in time order.
        SubRecSetFrame(rec, true, Int64(i) * 50, subs->FPS());
        SubRecSetFrame(rec, false, Int64(i) * 50 + 40, subs->FPS());
        // The record is reused for the whole loop; without this, each subtitle would also carry
        // the lines of those before it.
        rec.Lines.clear();
        if (i % 10 == 0) {
            SubRecAddLine(rec, QStringLiteral("-WeII, I don't know what to say ?"));
            SubRecAddLine(rec, QStringLiteral("-It''s 12 000 miles away\u2026 Really !"));
        } else {
            SubRecAddLine(rec, QStringLiteral("The captain said the ship was ready number %1,").arg(i));
            SubRecAddLine(rec, QStringLiteral("and the crew went to the harbour at dawn."));
        }
        subs->InsertSubRec(subs->Count(), rec);
    }
    subs->EndUpdate();
    return subs;
}

void BM_SearchEveryMatch(benchmark::State &state)
{
    auto subs = makeDocument();
    TSubSearchData d;
    d.SearchFor = true;
    d.SearchText = QStringLiteral("harbour");
    d.CaseSensitive = state.range(0) != 0;
    int hits = 0;
    for (auto _ : state) {
        hits = 0;
        TDocSearchResult r;
        // Each search resumes at the subtitle after the last hit, so hits counts subtitles, not
        // occurrences, and a negative Index ends the pass. Nine subtitles in ten hold "harbour",
        // once each, so a full pass should count 90,000.
        for (Search(*subs, d, 0, 0, r); r.Index >= 0; Search(*subs, d, r.Index + 1, 0, r))
            ++hits;
        benchmark::DoNotOptimize(hits);
    }
    state.counters["hits"] = hits;
}
BENCHMARK(BM_SearchEveryMatch)->Arg(0)->Arg(1)->ArgName("case_sensitive")->Unit(benchmark::kMillisecond);

void BM_ReplaceAll(benchmark::State &state)
{
    TSubSearchData d;
    d.SearchFor = true;
    d.SearchText = QStringLiteral("the");
    d.Replace = true;
    d.ReplaceText = QStringLiteral("the the");  // holds its own search text
    for (auto _ : state) {
        state.PauseTiming();
        // Replacing changes the text, so each iteration needs a fresh document; on a reused one
        // the second pass would meet the doubled words left by the first. It is built with the
        // clock stopped.
        auto subs = makeDocument();
        state.ResumeTiming();
        benchmark::DoNotOptimize(subtool::replaceAll(*subs, d, 0));
        state.PauseTiming();
        // Freed by hand while the clock is stopped, since the destructor at the end of the loop
        // body would run with it going again.
        subs.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_ReplaceAll)->Unit(benchmark::kMillisecond);

void BM_WrapAll(benchmark::State &state)
{
    TWordWrapParams p;
    p.Mode = 0;
    p.DialogSeparator = QStringLiteral("-");
    p.LimitKind = 1;
    // The generated lines are 33 characters or longer, so none of them is within this limit.
    p.CharLimit = 30;
    p.MaxLines = 2;
    p.LineBreakType = int(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        auto subs = makeDocument();
        state.ResumeTiming();
        TWordWrapResults results;
        subs->BeginUpdate();
        for (int i = 0; i < subs->Count(); ++i)
            if (NeedsWordWrap(*subs->Items(i), p))
                WordWrap(*subs->Items(i), p, results);
        subs->EndUpdate();
        state.PauseTiming();
        subs.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_WrapAll)->Arg(0)->Arg(1)->ArgName("greedy")->Unit(benchmark::kMillisecond);

void BM_RepairBuiltInRules(benchmark::State &state)
{
    SetDefaultOcrErrors();
    for (auto _ : state) {
        state.PauseTiming();
        auto subs = makeDocument();
        // The rules are set once before the loop, but the statistics are cleared for each
        // iteration, outside the measured time, so that no run builds on the counts of an earlier
        // one.
        ClearOcrStats();
        state.ResumeTiming();
        subs->BeginUpdate();
        benchmark::DoNotOptimize(OcrRepairSubtitles(*subs, false, nullptr, true, true));
        subs->EndUpdate();
        state.PauseTiming();
        subs.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_RepairBuiltInRules)->Unit(benchmark::kMillisecond);

void BM_ResyncByPoints(benchmark::State &state)
{
    TResyncList points;
    // Gives 100 points, at subtitles 0, 1000 and so on up to 99,000. Subtitle 1000 starts at frame
    // 50,000 and its point says 51,000, so the shift grows along the document instead of being one
    // constant offset.
    for (int i = 0; i < subtitleCount; i += 1000)
        AddResyncPoint(i, Int64(i) * 51, 0.0L, points);
    for (auto _ : state) {
        state.PauseTiming();
        auto subs = makeDocument();
        state.ResumeTiming();
        ResyncSubtitles(*subs, points, 2);
        state.PauseTiming();
        subs.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_ResyncByPoints)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
