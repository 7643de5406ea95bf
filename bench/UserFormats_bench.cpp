// Reading and writing user-defined formats through the shipped SubViewer 2.0 definition, and
// detection of a long file: every one is linear in the number of subtitles (a walk over the text
// never checks or copies the whole text again at each step).
#include <QCoreApplication>
#include <QStringList>
#include <benchmark/benchmark.h>

#include "SubtitleParserUnit.h"
#include "SubtitlesIOUnit.h"
#include "SubtitlesUnit.h"

namespace {

// Builds subtitle text and a plain transcript in memory and times parsing, writing and format
// detection at growing sizes, fitting the results to a linear cost. The parsers live in the global
// SubtitleParsers: the first call here loads them, and later calls find format 7 and return at
// once. Reading and writing are skipped with an error when that format is absent, while detection
// ignores the result and runs with whatever parsers are loaded.
bool loadShipped()
{
    if (SubtitleParsers->FindById(7))
        return true;
    // The program folder is the bench folder's parent.
    SubtitleParsers->LoadFromZip(QCoreApplication::applicationDirPath() + QStringLiteral("/../data/SubtitleFormats.zip"),
                                 nullptr);
    return SubtitleParsers->FindById(7) != nullptr;
}

QStringList subViewerLines(int count)
{
    QStringList lines{QStringLiteral("[INFORMATION]"), QStringLiteral("[TITLE]Bench"), QStringLiteral("[END INFORMATION]"),
                      QStringLiteral("[SUBTITLE]")};
    // Each cue takes three list entries: times, text and an empty closing line. Cue 1221 has s =
    // 3663 and gives 01:01:03.00,01:01:03.50, half a second long with a gap before the next cue at
    // 01:01:06.
    for (int i = 0; i < count; ++i) {
        const int s = i * 3;
        lines << QStringLiteral("%1:%2:%3.00,%1:%2:%3.50")
                     .arg(s / 3600, 2, 10, QLatin1Char('0'))
                     .arg(s / 60 % 60, 2, 10, QLatin1Char('0'))
                     .arg(s % 60, 2, 10, QLatin1Char('0'))
              << QStringLiteral("Line number %1[br]and its second line").arg(i) << QString();
    }
    return lines;
}

void BM_ReadSubViewer(benchmark::State &state)
{
    if (!loadShipped()) {
        state.SkipWithError("the shipped archive is missing");
        return;
    }
    const QStringList lines = subViewerLines(int(state.range(0)));
    TSubtitleOptions options;
    for (auto _ : state) {
        // A new document each round, so that every load starts empty; its construction and
        // destruction are part of the time.
        TSubtitles subs;
        subs.LoadFromLines(&lines, options, 0, nullptr);
        benchmark::DoNotOptimize(subs.Count());
    }
    state.SetComplexityN(state.range(0));
}
// The sizes are both ends of the range and the powers of 4 between them: 1000, 1024, 4096, 16384
// and 64000.
BENCHMARK(BM_ReadSubViewer)->RangeMultiplier(4)->Range(1000, 64000)->Complexity(benchmark::oN)->Unit(benchmark::kMillisecond);

void BM_WriteSubViewer(benchmark::State &state)
{
    if (!loadShipped()) {
        state.SkipWithError("the shipped archive is missing");
        return;
    }
    const QStringList lines = subViewerLines(int(state.range(0)));
    TSubtitleOptions options;
    TSubtitles subs;
    // Loaded once before the loop, so the rounds time only the saving, each into a new list that
    // does not grow from round to round.
    subs.LoadFromLines(&lines, options, 7, nullptr);
    for (auto _ : state) {
        QStringList out;
        subs.SaveToLines(&out, options, 7);
        benchmark::DoNotOptimize(out.size());
    }
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_WriteSubViewer)->RangeMultiplier(4)->Range(1000, 64000)->Complexity(benchmark::oN)->Unit(benchmark::kMillisecond);

void BM_DetectPlainText(benchmark::State &state)
{
    loadShipped();
    QStringList lines;
    for (int i = 0; i < state.range(0); ++i)
        lines << QStringLiteral("Just a line of a transcript, number %1, with no times in it.").arg(i);
    for (auto _ : state) {
        std::uint8_t f = TIOSubtitles::DetectFormat(&lines);
        // Only the results 0 and 3 pass the text on to the loaded parsers, whose answer then
        // replaces the first one.
        if (f == 0 || f == 3)
            f = SubtitleParsers->DetectFormat(&lines);
        benchmark::DoNotOptimize(f);
    }
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_DetectPlainText)->RangeMultiplier(4)->Range(1000, 64000)->Complexity(benchmark::oN)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char **argv)
{
    // Needed before any benchmark runs, because loadShipped asks it for the program's folder.
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
