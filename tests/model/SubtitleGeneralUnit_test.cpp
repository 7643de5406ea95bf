// The subtitle item and document: frames and times in both time modes, notices to the document,
// lines and text, the update lock, sort, find, unsynchronised subtitles, the collision table.
#include <QStringList>
#include <algorithm>
#include <gtest/gtest.h>
#include <stdexcept>
#include <vector>

#include "GeneralUnit.h"
#include "SSALoaderUnit.h"
#include "SubtitlesIOUnit.h"
#include "StyleGeneralUnit.h"
#include "SubtitleGeneralUnit.h"
#include "SubtitlesUnit.h"

namespace {

struct Span {
    Int64 start, end;
};

// A document in frame mode with one subtitle per span (end 0 = none), table built.
void fillFrames(TGenSubtitles &subs, const std::vector<Span> &spans)
{
    subs.BeginUpdate();
    for (const Span &s : spans) {
        TSubRec r;
        SubRecSetFrame(r, true, s.start, subs.FPS());
        SubRecSetFrame(r, false, s.end, subs.FPS());
        subs.InsertSubRec(subs.Count(), r);
    }
    subs.EndUpdate();
}

// The same in time mode: times are frames / FPS.
void fillTimes(TGenSubtitles &subs, const std::vector<Span> &spans)
{
    subs.SetTimeMode(1);
    subs.BeginUpdate();
    for (const Span &s : spans) {
        TSubRec r;
        SubRecSetTime(r, true, FramesToSeconds(s.start, subs.FPS()), subs.FPS());
        SubRecSetTime(r, false, FramesToSeconds(s.end, subs.FPS()), subs.FPS());
        subs.InsertSubRec(subs.Count(), r);
    }
    subs.EndUpdate();
}

std::vector<std::vector<int>> rows(const TGenSubtitles &subs)
{
    std::vector<std::vector<int>> out;
    const TSearchIndex &t = subs.CollisionTable();
    for (int p = 0; p < t.Count(); ++p)
        out.emplace_back(t[p].begin(), t[p].end());
    return out;
}

std::vector<Int64> starts(const TGenSubtitles &subs)
{
    std::vector<Int64> out;
    for (int i = 0; i < subs.Count(); ++i)
        out.push_back(subs.Items(i)->StartFrame());
    return out;
}

} // namespace

// Kinds of GetFrame and GetTime in both time modes: the end falls back to the next start, the last
// one to start + 1000 frames; unknown kinds give 0.
TEST(SubtitleItem, FrameAndTimeKindsInBothModes)
{
    struct Case {
        int index, kind;
        Int64 frame;
    } const cases[] = {
        {0, 0, 100}, {0, 1, 0}, {0, 2, 250}, {0, 3, 250}, {0, 4, 150},
        {1, 0, 250}, {1, 1, 300}, {1, 2, 300}, {1, 3, 400}, {1, 4, 50},
        {2, 0, 400}, {2, 1, 0}, {2, 2, 1400}, {2, 4, 1000},
        {0, 5, 0}, {0, -1, 0},
    };
    for (int mode = 0; mode <= 1; ++mode) {
        TSubtitles subs;
        if (mode == 0)
            fillFrames(subs, {{100, 0}, {250, 300}, {400, 0}});
        else
            fillTimes(subs, {{100, 0}, {250, 300}, {400, 0}});
        for (const Case &c : cases) {
            const TSubtitle *s = subs.Items(c.index);
            EXPECT_EQ(s->GetFrame(c.kind), c.frame) << "mode " << mode << " sub " << c.index << " kind " << c.kind;
            EXPECT_NEAR(double(s->GetTime(c.kind)), double(c.frame) / 25.0, 1e-9)
                << "mode " << mode << " sub " << c.index << " kind " << c.kind;
        }
    }
}

TEST(SubtitleItem, WithoutDocumentUses25FramesAndFrameMode)
{
    TSubtitle s;
    s.SetFrame(0, 50);
    EXPECT_EQ(s.StartTime(), 2.0L);
    EXPECT_EQ(s.GetFrame(2), 1050);
    EXPECT_EQ(s.Index(), -1);
}

TEST(SubtitleItem, SettersClampAndWriteBothUnits)
{
    TSubtitles subs;
    subs.SetTimeMode(1);
    TSubtitle *s = subs.Add();
    s->SetTime(0, 1.0L);
    EXPECT_EQ(s->StartFrame(), 25);
    s->SetTime(0, -3.0L);
    EXPECT_EQ(s->StartFrame(), 0);
    EXPECT_EQ(s->StartTime(), 0.0L);
    s->SetFrame(1, -7);
    EXPECT_EQ(s->EndFrame(), 0);
    s->SetFrame(0, 53);
    EXPECT_EQ(s->StartTime(), FramesToSeconds(53, 25.0L));
    EXPECT_EQ(s->GetFrame(0), 53);   // a frame turned into a time and back is itself

    // ShiftFrames: an unset end stays unset; below 0 clamps.
    TSubtitles f;
    fillFrames(f, {{100, 0}, {200, 260}});
    f.Items(0)->ShiftFrames(10);
    EXPECT_EQ(f.Items(0)->StartFrame(), 110);
    EXPECT_EQ(f.Items(0)->EndFrame(), 0);
    f.Items(0)->ShiftFrames(-500);
    EXPECT_EQ(f.Items(0)->StartFrame(), 0);
    f.Items(1)->ShiftTime(1.0L);
    EXPECT_EQ(f.Items(1)->StartFrame(), 225);
    EXPECT_EQ(f.Items(1)->EndFrame(), 285);
}

// Which changes mark the document modified, locked and unlocked, and which ask for a collision update.
TEST(SubtitleItem, NoticesToTheDocument)
{
    struct Case {
        const char *what;
        void (*change)(TSubtitle *);
        bool modifiedUnlocked, modifiedLocked;
    } const cases[] = {
        {"SetStyle", [](TSubtitle *s) { s->SetStyle(QStringLiteral("X")); }, true, false},
        {"SetStyle same", [](TSubtitle *s) { s->SetStyle(QString()); }, false, false},
        {"SetSubType", [](TSubtitle *s) { s->SetSubType(3); }, true, true},
        {"SetFrame", [](TSubtitle *s) { s->SetFrame(0, 7); }, true, true},
        {"SetFrame kind 2", [](TSubtitle *s) { s->SetFrame(2, 7); }, true, true},
        {"SetTime", [](TSubtitle *s) { s->SetTime(1, 9.0L); }, true, true},
        {"SetMargin bad index", [](TSubtitle *s) { s->SetMargin(9, 1); }, true, false},
        {"SetStrProp", [](TSubtitle *s) { s->SetStrProp(0, QStringLiteral("Ann")); }, true, false},
        {"SetLinePos same", [](TSubtitle *s) { s->SetLinePos(0, QPoint(0, 0)); }, false, false},
        {"SetLinePos", [](TSubtitle *s) { s->SetLinePos(0, QPoint(1, 0)); }, true, false},
        {"SetLineValue grow only", [](TSubtitle *s) { s->SetLineValue(3, 0, QString()); }, false, false},
        {"SetText", [](TSubtitle *s) { s->SetText(QStringLiteral("a")); }, true, false},
        {"SetMarked", [](TSubtitle *s) { s->SetMarked(true); }, false, false},
    };
    for (const Case &c : cases) {
        for (bool locked : {false, true}) {
            TSubtitles subs;
            fillFrames(subs, {{10, 20}, {30, 40}});
            subs.Items(0)->SetLineCount(1);
            subs.SetModified(false);
            if (locked)
                subs.BeginUpdate();
            c.change(subs.Items(0));
            EXPECT_EQ(subs.Modified(), locked ? c.modifiedLocked : c.modifiedUnlocked)
                << c.what << (locked ? " locked" : " unlocked");
        }
    }
    // A timing change rebuilds a stale table at once (the add below did not).
    TSubtitles subs;
    fillFrames(subs, {{10, 20}});
    subs.Add();
    EXPECT_EQ(subs.CollisionTable().Count(), 1);
    subs.Items(0)->SetFrame(2, 5);
    EXPECT_EQ(subs.CollisionTable().Count(), 2);
}

TEST(SubtitleItem, LinesAndText)
{
    const QChar sep(13);
    struct Case {
        QString text;
        QStringList lines;
    } const cases[] = {
        {QString(), {}},
        {QStringLiteral("a") + sep + sep + QStringLiteral("b"), {QStringLiteral("a"), QString(), QStringLiteral("b")}},
        {QStringLiteral("a") + sep, {QStringLiteral("a")}},
        {sep + QString(sep) + QStringLiteral("c"), {QString(), QString(), QStringLiteral("c")}},
        {QStringLiteral("one"), {QStringLiteral("one")}},
    };
    TSubtitle s;
    for (const Case &c : cases) {
        s.SetLineValue(0, 1, QStringLiteral("style that SetText drops"));
        s.SetText(c.text);
        QStringList got;
        for (int i = 0; i < s.GetLineCount(); ++i) {
            got << s.GetLineValue(i, 0);
            EXPECT_EQ(s.GetLineValue(i, 1), QString());
        }
        EXPECT_EQ(got, c.lines) << c.text.toStdString();
        if (!c.text.endsWith(sep)) {
            EXPECT_EQ(s.GetText(), c.text);
        }
    }

    s.SetText(QStringLiteral("ab") + sep);
    s.SetLineValue(1, 0, QString());
    EXPECT_EQ(s.GetLineLengths(), QStringLiteral("1:2, 2:0"));
    EXPECT_EQ(s.GetLineValue(7, 0), QString());
    s.SetLineValue(4, 0, QStringLiteral("e"));
    EXPECT_EQ(s.GetLineCount(), 5);
    EXPECT_EQ(s.GetLineValue(3, 0), QString());
    EXPECT_EQ(s.GetTextLength(), 3);
    s.SetLinePos(1, QPoint(5, 6));
    s.DeleteLine(0);
    EXPECT_EQ(s.GetLinePos(0), QPoint(5, 6));
    EXPECT_EQ(s.GetLineCount(), 4);
    s.DeleteLine(9);
    EXPECT_EQ(s.GetLineCount(), 4);
    EXPECT_EQ(s.GetLinePos(-1), QPoint(0, 0));
}

// Without a GUI application there are no fonts: widths are 0, the inheritance side effect stays.
TEST(SubtitleItem, TextWidthWithoutFontsIsZero)
{
    TStyle *def = GlobalStyles->GetDefaultStyle();
    def->SetInheritDefault(false);
    EXPECT_EQ(TextWidthInStyle(QStringLiteral("wide text"), nullptr), 0);
    EXPECT_TRUE(def->InheritDefault());
    TSubtitle s;
    s.SetText(QStringLiteral("wide text"));
    EXPECT_EQ(s.IndexOfWideLine(0), -1);
}

TEST(SubtitleItem, RecordsAreValues)
{
    TSubRec a;
    SubRecAddLine(a, QStringLiteral("x"));
    TSubRec b = a;
    b.Lines[0].Text = QStringLiteral("y");
    EXPECT_EQ(a.Lines[0].Text, QStringLiteral("x"));
    SubRecAppendLines(a, a);
    EXPECT_EQ(a.Lines.size(), 2);

    TSubtitles subs;
    fillFrames(subs, {{1, 2}, {3, 4}});
    subs.Items(0)->SetText(QStringLiteral("first"));
    subs.Items(0)->Exchange(subs.Items(1));
    EXPECT_EQ(subs.Items(1)->GetText(), QStringLiteral("first"));
    EXPECT_EQ(subs.Items(0)->StartFrame(), 3);
    subs.Items(0)->Exchange(nullptr);
}

TEST(SubtitleDocument, UpdateLockCountsAndRebuilds)
{
    TSubtitles subs;
    fillFrames(subs, {{10, 20}});
    subs.BeginUpdate();
    subs.BeginUpdate();
    subs.Add();
    subs.EndUpdate();
    EXPECT_EQ(subs.UpdateLock(), 1);
    EXPECT_EQ(subs.CollisionTable().Count(), 1);
    subs.EndUpdate();
    EXPECT_EQ(subs.UpdateLock(), 0);
    EXPECT_EQ(subs.CollisionTable().Count(), 2);
    subs.Add();
    subs.EndUpdate();   // unbalanced: harmless, rebuilds again
    EXPECT_EQ(subs.UpdateLock(), 0);
    EXPECT_EQ(subs.CollisionTable().Count(), 3);

    subs.Add();
    EXPECT_TRUE(subs.SetTimeMode(0));   // the same mode: nothing, not even a rebuild
    EXPECT_EQ(subs.CollisionTable().Count(), 3);
    subs.BeginUpdate();
    subs.BeginUpdate();
    subs.ForceEndUpdate();
    EXPECT_EQ(subs.UpdateLock(), 0);
    EXPECT_EQ(subs.CollisionTable().Count(), 4);
}

TEST(SubtitleDocument, FrameRateChangeKeepsTheMasterUnit)
{
    TSubtitles frames;
    fillFrames(frames, {{30, 60}});
    frames.SetModified(false);
    frames.SetFPS(30.0L);
    EXPECT_EQ(frames.Items(0)->StartFrame(), 30);
    EXPECT_EQ(frames.Items(0)->StartTime(), 1.0L);
    EXPECT_EQ(frames.Items(0)->EndTime(), 2.0L);
    EXPECT_FALSE(frames.Modified());

    TSubtitles times;
    times.SetTimeMode(1);
    TSubRec r;
    SubRecSetTime(r, true, 1.5L, 25.0L);
    times.InsertSubRec(0, r);
    times.SetFPS(30.0L);
    EXPECT_EQ(times.Items(0)->StartTime(), 1.5L);
    EXPECT_EQ(times.Items(0)->StartFrame(), 45);
    times.SetFPS(0.0L);   // a rate of 0 gives frames 0, never a crash
    EXPECT_EQ(times.Items(0)->StartFrame(), 0);
    EXPECT_EQ(times.Items(0)->StartTime(), 1.5L);
}

// A time mode other than 0 and 1 is refused: the mode stays and nothing reads as 0.
TEST(SubtitleDocument, TimeModeOutsideZeroAndOneIsRefused)
{
    for (std::uint8_t current : {std::uint8_t(0), std::uint8_t(1)}) {
        TSubtitles subs;
        subs.SetTimeMode(current);
        fillFrames(subs, {{100, 150}});
        subs.SetTimeMode(current);
        QStringList complaints;
        for (std::uint8_t bad : {std::uint8_t(2), std::uint8_t(255)}) {
            EXPECT_FALSE(subs.SetTimeMode(bad, &complaints));
            EXPECT_EQ(subs.TimeMode(), current);
            EXPECT_FALSE(subs.SetTimeMode(bad));   // without a list: refused all the same
        }
        EXPECT_EQ(complaints.size(), 2);
        EXPECT_TRUE(complaints.value(0).contains(QStringLiteral("TimeMode")));
        EXPECT_EQ(subs.Items(0)->GetFrame(0), 100);
        EXPECT_EQ(subs.Items(0)->GetTime(1), 6.0L);
    }
}

// A frame-mode document keeps its frames through every operation that does not change them.
TEST(SubtitleDocument, FrameModeKeepsFramesExactly)
{
    for (Extended fps : {25.0L, 23.976L, 29.97L, 24000.0L / 1001.0L}) {
        TSubtitles subs;
        subs.SetFPS(fps);
        std::vector<Span> spans;
        for (Int64 f = 0; f < 3000; f += 1)
            spans.push_back({f * 7 + 1, f * 7 + 5});
        fillFrames(subs, spans);
        const std::vector<Int64> before = starts(subs);
        for (int round = 0; round < 3; ++round) {
            subs.SetTimeMode(1);
            subs.SetTimeMode(0);
            subs.SetFPS(fps);
            subs.Sort(true);
            TSubtitles copy;
            copy.Assign(subs);
            subs.Assign(copy);
        }
        EXPECT_EQ(starts(subs), before) << double(fps);
        for (int i = 0; i < subs.Count(); ++i)
            ASSERT_EQ(subs.Items(i)->EndFrame(), spans[size_t(i)].end) << double(fps) << " " << i;
    }
}

// A subtitle keeps its times in double precision. Every rounding the program makes of a time gives
// what the extended time it was made from gives: the frame at 23.976, 25 and 29.97 frames per
// second (a frame to a time and back, also after a shift by whole frames in time mode), the SubRip
// time text (milliseconds) and the SSA/ASS time text (centiseconds). Times near every hour, at the
// halves of a millisecond and a centisecond, and far out are covered.
TEST(SubtitleItem, StoredTimesRoundAsTheExtendedOnes)
{
    for (Extended fps : {23.976L, 25.0L, 29.97L}) {
        TSubtitles subs;
        subs.SetFPS(fps);
        subs.SetTimeMode(0);
        TSubtitle *s = subs.Add();
        std::vector<Int64> frames;
        for (Int64 f = 0; f < 20000; ++f)
            frames.push_back(f);
        for (Int64 hour = 1; hour < 100; ++hour)
            for (Int64 d = -50; d <= 50; ++d)
                frames.push_back(SecondsToFrames(Extended(hour) * 3600, fps) + d);
        frames.push_back(Int64(1) << 40);
        for (const Int64 f : frames) {
            s->SetFrame(stStart, f);
            const Extended exact = FramesToSeconds(f, fps);
            const Extended stored = s->GetTime(stStart);
            ASSERT_EQ(SecondsToFrames(stored, fps), f) << double(fps) << " frame " << f;
            ASSERT_EQ(SecondsToFrames(stored, fps), SecondsToFrames(exact, fps)) << double(fps) << " frame " << f;
            ASSERT_EQ(FormatSSATime(stored), FormatSSATime(exact)) << double(fps) << " frame " << f;
            ASSERT_EQ(FormatSRTTimeLine(double(stored), double(stored)), FormatSRTTimeLine(double(exact), double(exact)))
                << double(fps) << " frame " << f;
        }
        // Time mode: set as a time, read back as frames, shifted by whole frames.
        subs.SetTimeMode(1);
        for (Int64 f = 0; f < 5000; f += 7) {
            s->SetTime(stStart, FramesToSeconds(f, fps));
            ASSERT_EQ(s->GetFrame(stStart), f) << double(fps) << " frame " << f;
            s->ShiftTime(FramesToSeconds(3, fps));
            ASSERT_EQ(s->GetFrame(stStart), f + 3) << double(fps) << " frame " << f;
        }
    }
    // The halves of a millisecond and a centisecond, written from the extended time and from the stored one.
    TSubtitles subs;
    subs.SetTimeMode(1);
    TSubtitle *s = subs.Add();
    for (Extended t : {0.0005L, 0.0015L, 0.005L, 0.015L, 0.125L, 1.0045L, 3599.9995L, 3599.995L, 35999.9949L}) {
        s->SetTime(stStart, t);
        EXPECT_EQ(FormatSSATime(s->GetTime(stStart)), FormatSSATime(t)) << double(t);
        EXPECT_EQ(FormatSRTTimeLine(double(s->GetTime(stStart)), 0.0), FormatSRTTimeLine(double(t), 0.0)) << double(t);
    }
}

// A subtitle without a style, character name or effect holds no texts of its own; subtitles with
// the same three share them, and changing one subtitle's leaves the others as they were.
TEST(SubtitleItem, StyleNameAndEffectAreSharedAndChangedOnePerSubtitle)
{
    TSubtitles subs;
    TSubRec rec;
    rec.Style = QStringLiteral("Default");
    rec.CharName = QStringLiteral("Anna");
    for (int i = 0; i < 3; ++i)
        subs.InsertSubRec(subs.Count(), rec);
    TSubtitle *a = subs.Items(0), *b = subs.Items(1), *c = subs.Items(2);
    EXPECT_EQ(&a->Style(), &b->Style());
    b->SetStyle(QStringLiteral("Sign"));
    c->SetStrProp(1, QStringLiteral("Banner;10"));
    EXPECT_EQ(a->Style(), QStringLiteral("Default"));
    EXPECT_EQ(a->Effect(), QString());
    EXPECT_EQ(b->Style(), QStringLiteral("Sign"));
    EXPECT_EQ(b->CharName(), QStringLiteral("Anna"));
    EXPECT_EQ(c->Style(), QStringLiteral("Default"));
    EXPECT_EQ(c->GetStrProp(1), QStringLiteral("Banner;10"));
    EXPECT_EQ(c->GetStrProp(0), QStringLiteral("Anna"));
    c->SetStyle(QString());
    c->SetStrProp(0, QString());
    c->SetStrProp(1, QString());
    EXPECT_TRUE(c->Style().isEmpty() && c->CharName().isEmpty() && c->Effect().isEmpty());
    // The record handed out carries the texts; a copy of it into another document keeps them.
    TSubtitles other;
    other.InsertSubRec(0, b->SubRec());
    EXPECT_EQ(other.Items(0)->Style(), QStringLiteral("Sign"));
    EXPECT_EQ(other.Items(0)->CharName(), QStringLiteral("Anna"));
    b->Exchange(a);
    EXPECT_EQ(a->Style(), QStringLiteral("Sign"));
    EXPECT_EQ(b->Style(), QStringLiteral("Default"));
}

TEST(SubtitleDocument, SortMovesContentsNotItems)
{
    TSubtitles subs;
    fillFrames(subs, {{5, 0}, {1, 0}, {3, 0}});
    TSubtitle *first = subs.Items(0);
    subs.SetModified(false);
    subs.Sort(false);
    EXPECT_EQ(starts(subs), (std::vector<Int64>{5, 3, 1}));
    EXPECT_TRUE(subs.Modified());
    subs.Sort(true);
    EXPECT_EQ(starts(subs), (std::vector<Int64>{1, 3, 5}));
    EXPECT_EQ(subs.Items(0), first);

    // Larger inputs come out ordered, also already sorted and reversed ones.
    TSubtitles big;
    std::vector<Span> spans;
    for (int i = 0; i < 5000; ++i)
        spans.push_back({Int64((i * 7919) % 5003), 0});
    fillFrames(big, spans);
    big.Sort(true);
    std::vector<Int64> s = starts(big);
    EXPECT_TRUE(std::is_sorted(s.begin(), s.end()));
    big.Sort(false);
    s = starts(big);
    EXPECT_TRUE(std::is_sorted(s.rbegin(), s.rend()));

    TSubtitles empty;
    empty.Sort(true);
    EXPECT_FALSE(empty.Modified());
}

// Contents travel with their starts, and subtitles with equal starts end where the middle-pivot
// quick sort that exchanges contents puts them.
TEST(SubtitleDocument, SortKeepsContentsWithStarts)
{
    for (bool ascending : {true, false}) {
        std::vector<std::pair<Int64, QString>> ref;
        TSubtitles subs;
        subs.SetTimeMode(ascending ? 0 : 1);
        subs.BeginUpdate();
        for (int i = 0; i < 2000; ++i) {
            TSubRec r;
            SubRecSetFrame(r, true, Int64((i * 37) % 101), 25.0L);
            SubRecAddLine(r, QStringLiteral("id %1").arg(i));
            r.Layer = i;
            subs.InsertSubRec(i, r);
            ref.emplace_back(r.StartFrame, r.Lines[0].Text);
        }
        subs.EndUpdate();
        // The exchange-based sort, written out plainly.
        auto less = [&](Int64 a, Int64 b) { return ascending ? a < b : a > b; };
        auto qs = [&](auto &&self, int lo, int hi) -> void {
            int i = lo, j = hi;
            const Int64 pivot = ref[size_t((lo + hi) / 2)].first;
            do {
                while (less(ref[size_t(i)].first, pivot))
                    ++i;
                while (less(pivot, ref[size_t(j)].first))
                    --j;
                if (i <= j) {
                    std::swap(ref[size_t(i)], ref[size_t(j)]);
                    ++i;
                    --j;
                }
            } while (i <= j);
            if (lo < j)
                self(self, lo, j);
            if (i < hi)
                self(self, i, hi);
        };
        qs(qs, 0, int(ref.size()) - 1);
        subs.Sort(ascending);
        for (int i = 0; i < subs.Count(); ++i) {
            const TSubtitle *s = subs.Items(i);
            ASSERT_EQ(s->StartFrame(), ref[size_t(i)].first) << i;
            ASSERT_EQ(s->GetText(), ref[size_t(i)].second) << i;
            ASSERT_EQ(QStringLiteral("id %1").arg(s->Layer()), s->GetText()) << i;
        }
        // The rebuild after the sort equals one made from scratch.
        const auto afterSort = rows(subs);
        EXPECT_EQ(int(afterSort.size()), subs.Count());
        subs.UpdateCollisions();
        EXPECT_EQ(rows(subs), afterSort);
    }
}

// The subtitle shown at a frame and its neighbours, in both time modes.
TEST(SubtitleDocument, FindAtFrame)
{
    struct Case {
        Int64 frame;
        int at, next, prev;
    } const cases[] = {
        {55, 1, 2, 0},   // inside the second
        {35, -1, 1, 0},  // between first and second
        {15, 0, 1, 0},   // inside the first: no earlier one, so "previous" is the one shown
        {5, -1, 0, -1},  // before everything
        {10, 0, 1, 0},   // the first frame counts
        {30, 0, 1, 0},   // so does the last
        {200, -1, -1, 2},
    };
    for (int mode = 0; mode <= 1; ++mode) {
        TSubtitles subs;
        // Listed out of start order: the find goes through the start order.
        if (mode == 0)
            fillFrames(subs, {{50, 70}, {10, 30}, {90, 110}});
        else
            fillTimes(subs, {{50, 70}, {10, 30}, {90, 110}});
        const int map[3] = {1, 0, 2};   // start-order position -> index
        for (const Case &c : cases) {
            auto idx = [&](int p) { return p < 0 ? -1 : map[p]; };
            EXPECT_EQ(subs.FindAtFrame(c.frame), idx(c.at)) << "mode " << mode << " frame " << c.frame;
            EXPECT_EQ(subs.FindNextAtFrame(c.frame), idx(c.next)) << "mode " << mode << " frame " << c.frame;
            EXPECT_EQ(subs.FindPrevAtFrame(c.frame), idx(c.prev)) << "mode " << mode << " frame " << c.frame;
        }
    }

    TSubtitles empty;
    int prev = 7, next = 7;
    EXPECT_EQ(empty.FindAtFrameEx(3, prev, next), -1);
    EXPECT_EQ(prev, -1);
    EXPECT_EQ(next, -1);

    // A table that no longer matches the list finds nothing and reads nothing outside either.
    TSubtitles stale;
    fillFrames(stale, {{10, 20}, {30, 40}});
    stale.Delete(1);
    EXPECT_EQ(stale.FindAtFrame(35), -1);
    stale.Delete(0);
    stale.Add();
    stale.Add();
    stale.Add();
    EXPECT_EQ(stale.FindAtFrame(0), -1);
}

TEST(SubtitleDocument, UnsynchronisedSubtitles)
{
    TSubtitles subs;
    fillFrames(subs, {{10, 0}, {20, 0}});
    EXPECT_EQ(subs.GetUnsynced(0), nullptr);
    EXPECT_EQ(subs.GetFirstUnsynced(), -1);
    fillFrames(subs, {{0, 0}, {40, 0}, {0, 0}});
    EXPECT_EQ(subs.GetUnsyncedCount(), 2);
    EXPECT_EQ(subs.GetFirstUnsynced(), 2);
    EXPECT_EQ(subs.GetUnsynced(0), subs.Items(2));
    EXPECT_EQ(subs.GetUnsynced(1), subs.Items(4));
    EXPECT_EQ(subs.GetUnsynced(2), nullptr);
    EXPECT_EQ(subs.GetUnsynced(-1), nullptr);
    EXPECT_EQ(subs.GetNextUnsynced(-5), 2);
    EXPECT_EQ(subs.GetNextUnsynced(2), 4);
    // Setting a start forgets the cached first one.
    subs.Items(2)->SetFrame(0, 33);
    EXPECT_EQ(subs.GetFirstUnsynced(), 4);
}

TEST(SubtitleDocument, AssignCopiesRateModeAndSubtitles)
{
    TSubtitles src;
    src.SetFPS(23.976L);
    fillTimes(src, {{100, 200}, {300, 0}});
    src.Info.Title = QStringLiteral("Název");
    src.Format = 5;
    src.DefaultStyleOverride = QStringLiteral("SSA_Default_0");
    src.SetOverlapDelta(7);
    src.Items(1)->SetText(QStringLiteral("x"));

    TSubtitles copy;
    copy.Assign(src);
    EXPECT_EQ(copy.FPS(), 23.976L);
    EXPECT_EQ(copy.TimeMode(), 1);
    EXPECT_EQ(copy.Count(), 2);
    EXPECT_EQ(copy.Info.Title, src.Info.Title);
    EXPECT_EQ(copy.Format, 5);
    EXPECT_EQ(copy.DefaultStyleOverride, src.DefaultStyleOverride);
    EXPECT_EQ(copy.OverlapDelta(), 0);
    EXPECT_EQ(copy.Items(0)->StartTime(), src.Items(0)->StartTime());
    EXPECT_EQ(copy.Items(1)->GetText(), QStringLiteral("x"));
    EXPECT_TRUE(copy.Modified());
    EXPECT_EQ(copy.CollisionTable().Count(), 2);

    EXPECT_THROW(copy.Items(2), std::out_of_range);
    EXPECT_THROW(copy.Items(-1), std::out_of_range);
}

TEST(SubtitleDocument, StyleUseAndCharacterNames)
{
    TStyle *named = GlobalStyles->FindStyle(QStringLiteral("UseCountStyle"));
    if (!named) {
        named = GlobalStyles->Add();
        named->SetStrValue(0, QStringLiteral("UseCountStyle"));
    }
    TSubtitles subs;
    fillFrames(subs, {{1, 2}, {3, 4}, {5, 6}});
    subs.Items(0)->SetStyle(QStringLiteral("UseCountStyle"));
    subs.Items(0)->SetLineValue(0, 1, QStringLiteral("UseCountStyle"));
    subs.Items(1)->SetStyle(QStringLiteral("no such style"));
    subs.Items(0)->SetStrProp(0, QStringLiteral("Ann"));
    subs.Items(1)->SetStrProp(0, QStringLiteral("Bob"));
    subs.Items(2)->SetStrProp(0, QStringLiteral("Ann"));

    TIntArray counts{5};
    subs.CountStyleUse(counts, false);
    ASSERT_EQ(counts.size(), GlobalStyles->Count());
    EXPECT_EQ(counts[0], 5);   // never raised without IncludeDefault; kept as given
    EXPECT_EQ(counts[named->Index()], 2);
    subs.CountStyleUse(counts, true);
    EXPECT_EQ(counts[0], 7);   // the unknown name and the empty one count as the default style
    EXPECT_EQ(counts[named->Index()], 4);

    QStringList names{QStringLiteral("old")};
    subs.GetCharNames(&names);
    EXPECT_EQ(names, QStringList({QStringLiteral("Ann"), QStringLiteral("Bob")}));
    subs.GetCharNames(nullptr);
}

// Rows of the collision table: the start order first, partners in the order found.
TEST(CollisionTable, Rows)
{
    struct Case {
        const char *what;
        std::vector<Span> spans;
        Int64 delta;
        std::vector<std::vector<int>> rows;
    };
    std::vector<Span> twelve(12, Span{0, 100});
    std::vector<std::vector<int>> twelveRows = {
        {0, 1, 2, 3, 4, 5, 6, 7, 8, 9},
        {1, 0, 2, 3, 4, 5, 6, 7, 8, 9},
        {2, 0, 1, 3, 4, 5, 6, 7, 8, 9},
        {3, 0, 1, 2, 4, 5, 6, 7, 8, 9},
        {4, 0, 1, 2, 3, 5, 6, 7, 8, 9},
        {5, 0, 1, 2, 3, 4, 6, 7, 8, 9},
        {6, 0, 1, 2, 3, 4, 5, 7, 8, 9},
        {7, 0, 1, 2, 3, 4, 5, 6, 8, 9},
        {8, 0, 1, 2, 3, 4, 5, 6, 7, 9},
        {9, 0, 1, 2, 3, 4, 5, 6, 7, 8},
        {10, 11},
        {11, 10},
    };
    const Case cases[] = {
        {"overlap", {{0, 100}, {90, 200}}, 0, {{0, 1}, {1, 0}}},
        {"overlap under the tolerance", {{0, 100}, {90, 200}}, 20, {{0}, {1}}},
        {"same span at any tolerance", {{10, 50}, {10, 50}}, 1000, {{0, 1}, {1, 0}}},
        {"no end runs into the next start", {{0, 0}, {40, 60}}, 0, {{0, 1}, {1, 0}}},
        {"no end, tolerance 1", {{0, 0}, {40, 60}}, 1, {{0}, {1}}},
        {"not in start order", {{300, 400}, {0, 100}}, 0, {{1}, {0}}},
        {"touching", {{0, 100}, {100, 200}}, 0, {{0, 1}, {1, 0}}},
        {"apart", {{0, 100}, {101, 200}}, 0, {{0}, {1}}},
        {"long one holds two", {{0, 1000}, {10, 20}, {30, 40}}, 0, {{0, 1, 2}, {1, 0}, {2, 0}}},
        // A partner across a non-overlapping subtitle in between is not found.
        {"across a non-overlapping one", {{0, 100}, {95, 300}, {96, 99}}, 10, {{0}, {1, 2}, {2, 1}}},
        {"B covers A, tolerance ignored", {{0, 100}, {0, 500}}, 1000, {{0, 1}, {1, 0}}},
        {"twelve alike", twelve, 0, twelveRows},
        {"empty", {}, 0, {}},
    };
    for (const Case &c : cases) {
        TSubtitles subs;
        subs.SetOverlapDelta(c.delta);
        fillFrames(subs, c.spans);
        EXPECT_EQ(rows(subs), c.rows) << c.what;
    }
}

TEST(CollisionTable, OrderIndexAndOverlaps)
{
    TSubtitles subs;
    fillFrames(subs, {{300, 400}, {0, 100}, {50, 60}});
    EXPECT_EQ(subs.Items(0)->OrderIndex(), 2);
    EXPECT_EQ(subs.Items(1)->OrderIndex(), 0);
    EXPECT_EQ(subs.Items(2)->OrderIndex(), 1);
    EXPECT_TRUE(subs.Overlaps(1, 2));
    EXPECT_FALSE(subs.Overlaps(1, 0));
    EXPECT_FALSE(subs.Overlaps(1, 3));
    EXPECT_FALSE(subs.Overlaps(-1, 0));
    // Changing the tolerance rebuilds at once.
    subs.SetOverlapDelta(70);
    EXPECT_EQ(rows(subs), (std::vector<std::vector<int>>{{1}, {2}, {0}}));
}
