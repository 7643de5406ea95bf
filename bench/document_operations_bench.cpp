// Document-wide operations over a 100,000-subtitle document, in frame mode and in time mode.
// Goal: every operation runs in linear or n log n time; moving, scaling and fixing the overlaps of
// all subtitles each stay well under 100 ms. Each iteration works on a fresh copy of the document
// (the copy is not timed).
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <memory>

#include "GeneralUnit.h"
#include "SubtitlesUnit.h"

namespace {

// Times operations on a whole document kept in two forms, one in frames (mode 0) and one in
// seconds (mode 1). sourceDocument builds each form once and keeps it; runOnCopies gives every
// round its own copy, times the operation together with the reading of the collision table, and
// frees the copy untimed. A benchmark supplies just the operation and picks the frame or time call
// by mode where they differ. The 0 or 1 given at registration is this mode.
constexpr int subtitleCount = 100000;

// Subtitles every 50 frames, each lasting 60 (so every one overlaps the next), every tenth without an
// end, some with blank lines, every line with a few words.
const TSubtitles &sourceDocument(int mode)
{
    // One slot for each mode, filled on first use, so the mode must be 0 or 1 as it is also the
    // index.
    static std::unique_ptr<TSubtitles> docs[2];
    if (!docs[mode]) {
        auto subs = std::make_unique<TSubtitles>();
        subs->SetTimeMode(std::uint8_t(mode));
        subs->BeginUpdate();
        for (int i = 0; i < subtitleCount; ++i) {
            TSubRec r;
            const Int64 start = 100 + Int64(i) * 50;
            // Subtitle 0 runs from 100 to 160 and subtitle 1 starts at 150, an overlap of 10
            // frames. Subtitle 9 starts at 550 and gets 0 as its end.
            const Int64 end = (i % 10 == 9) ? 0 : start + 60;
            if (mode == 0) {
                SubRecSetFrame(r, true, start, subs->FPS());
                SubRecSetFrame(r, false, end, subs->FPS());
            } else {
                SubRecSetTime(r, true, FramesToSeconds(start, subs->FPS()), subs->FPS());
                SubRecSetTime(r, false, FramesToSeconds(end, subs->FPS()), subs->FPS());
            }
            SubRecAddLine(r, QStringLiteral("  The night was cold and we walked home  "));
            // The spaces around the first line and the empty second line of every seventh subtitle
            // give the trimming and line removal of BM_FixSubtitles something to do.
            SubRecAddLine(r, (i % 7 == 0) ? QString() : QStringLiteral("talking about nothing much"));
            subs->InsertSubRec(subs->Count(), r);
        }
        subs->EndUpdate();
        docs[mode] = std::move(subs);
    }
    return *docs[mode];
}

template <typename Op>
void runOnCopies(benchmark::State &state, Op op)
{
    const int mode = int(state.range(0));
    const TSubtitles &source = sourceDocument(mode);
    for (auto _ : state) {
        state.PauseTiming();
        auto subs = std::make_unique<TSubtitles>();
        subs->Assign(source);
        state.ResumeTiming();
        op(*subs, mode);
        // Asking for the table puts the cost of having it up to date inside the time, even if an
        // operation leaves that work until it is asked for.
        benchmark::DoNotOptimize(subs->CollisionTable().Count());
        // The copy is released here by hand; left to the end of the scope, its destruction would
        // be timed.
        state.PauseTiming();
        subs.reset();
        state.ResumeTiming();
    }
    state.SetLabel(mode == 0 ? "frames" : "time");
}

void BM_MoveAll(benchmark::State &state)
{
    runOnCopies(state, [](TSubtitles &s, int mode) {
        if (mode == 0)
            s.MoveScaleFrames({}, 0, 1.0, 25);
        else
            s.MoveScaleTime({}, 0, 1.0, 1.0);
    });
}

void BM_ScaleAll(benchmark::State &state)
{
    // The factor is about 1.0427, the step from 23.976 to 25, with no shift added.
    runOnCopies(state, [](TSubtitles &s, int mode) {
        if (mode == 0)
            s.MoveScaleFrames({}, 0, 25.0 / 23.976, 0);
        else
            s.MoveScaleTime({}, 0, 25.0 / 23.976, 0.0);
    });
}

void BM_MoveSelected(benchmark::State &state)
{
    // Holds 0, 2, 4 and so on up to 99,998, which is 50,000 indexes. It is built once outside the
    // time and captured by reference, so it must outlive the runOnCopies call.
    TIntArray half;
    for (int i = 0; i < subtitleCount; i += 2)
        half.append(i);
    runOnCopies(state, [&half](TSubtitles &s, int mode) {
        if (mode == 0)
            s.MoveScaleFrames(half, 0, 1.0, 25);
        else
            s.MoveScaleTime(half, 0, 1.0, 1.0);
    });
}

void BM_FixOverlaps(benchmark::State &state)
{
    runOnCopies(state, [](TSubtitles &s, int) {
        // 90,000 subtitles, those with an end, run into the next one, so nearly the whole document
        // needs correcting.
        TTimestampCalcParams p;
        p.FixOverlapping = true;
        p.MarkResults = true;
        s.CalculateTimestamps(p);
    });
}

void BM_EndsFromText(benchmark::State &state)
{
    runOnCopies(state, [](TSubtitles &s, int) {
        TTimestampCalcParams p;
        p.Method = 1;
        p.RecalcAll = true;
        p.BaseDuration = 25;
        p.PerChar = 1.5L;
        p.UseMin = true;
        p.MinDuration = 30;
        s.CalculateTimestamps(p);
    });
}

void BM_FixSubtitles(benchmark::State &state)
{
    runOnCopies(state, [](TSubtitles &s, int) {
        TFixSubtitlesOptions o;
        o.Sort = true;
        o.TrimSpaces = true;
        o.RemoveEmptyLines = true;
        o.RemoveEmptySubs = true;
        s.FixSubtitles(o);
    });
}

void BM_JoinAll(benchmark::State &state)
{
    runOnCopies(state, [](TSubtitles &s, int) {
        // The list is made from the copy's own count inside the operation, so filling it is part
        // of the time.
        TIntArray all;
        for (int i = 0; i < s.Count(); ++i)
            all.append(i);
        s.JoinSubtitles(all);
    });
}

void BM_AppendDocument(benchmark::State &state)
{
    // The last subtitle starts at 100 + 99,999 * 50 = 5,000,050, so the offset of 5,000,100 puts
    // the appended ones behind it; 200,004 seconds is the same offset at 25 frames per second. The
    // appended document is the shared source itself, which must stay unchanged because later
    // rounds are copied from it.
    runOnCopies(state, [](TSubtitles &s, int mode) {
        if (mode == 0)
            s.AppendWithFrameOffset(const_cast<TSubtitles *>(&sourceDocument(0)), 5000100, 25);
        else
            s.AppendWithTimeOffset(const_cast<TSubtitles *>(&sourceDocument(1)), 200004.0, 1.0);
    });
}

void BM_SplitDocument(benchmark::State &state)
{
    runOnCopies(state, [](TSubtitles &s, int mode) {
        TSubtitles second;
        // The cut is at 100 + 50,000 * 50 = 2,500,100, exactly the start of subtitle 50,000, or
        // 100,004 seconds at 25 frames per second.
        if (mode == 0)
            s.SplitAtFrame(&second, 100 + Int64(subtitleCount / 2) * 50);
        else
            s.SplitAtTime(&second, FramesToSeconds(100 + Int64(subtitleCount / 2) * 50, 25.0L));
        benchmark::DoNotOptimize(second.Count());
    });
}

void BM_InsertAndSplitInMiddle(benchmark::State &state)
{
    runOnCopies(state, [](TSubtitles &s, int) {
        // Frame 2,500,107 lies inside subtitle 50,000, which runs from 2,500,100 to 2,500,160. The
        // split after it is at index 33,333, well before that place in the document. Both modes
        // use the frame call.
        s.InsertAtFrame(QStringLiteral("new"), 100 + Int64(subtitleCount / 2) * 50 + 7);
        s.SplitInHalf(subtitleCount / 3);
    });
}

} // namespace

BENCHMARK(BM_MoveAll)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ScaleAll)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MoveSelected)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FixOverlaps)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EndsFromText)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FixSubtitles)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_JoinAll)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AppendDocument)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SplitDocument)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_InsertAndSplitInMiddle)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    // Initialize takes out the options it knows, so anything left is a mistyped or unknown one and
    // ends the program with code 1 before any benchmark runs.
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
