// Document-wide operations: splitting, joining, inserting, renaming styles, copying between
// documents, moving and scaling, end-time calculation, clean-up, transitions, appending and splitting
// documents. Each table runs in frame mode and in time mode; after every operation the lock is
// released and the collision table matches the document.
#include <QStringList>
#include <gtest/gtest.h>
#include <ostream>
#include <vector>

#include "GeneralUnit.h"
#include "StyleGeneralUnit.h"
#include "SubtitlesUnit.h"
#include "SubtitleRecords.h"
#include "ProgramTexts.h"

namespace {

// One expected or actual subtitle as plain data, so tables can be written as literals and compared
// whole. Times are in frames in both modes. Only the span, the line texts and the subtitle's own
// style are held; line styles, positions and names need their own assertions.
struct Sub {
    Int64 start = 0;
    Int64 end = 0;  // 0: none
    QStringList lines;
    QString style;
    // EXPECT_EQ on two documents compares their vectors element by element through this operator.
    // A field added to Sub must be added here too, or a difference in it would pass unnoticed.
    bool operator==(const Sub &o) const
    {
        return start == o.start && end == o.end && lines == o.lines && style == o.style;
    }
};

// GoogleTest finds this overload by argument-dependent lookup, so it has to stay in the same
// namespace as Sub. A failed comparison then prints, for example, {100-140 [ab] } instead of raw
// bytes.
void PrintTo(const Sub &s, std::ostream *os)
{
    *os << "{" << s.start << "-" << s.end << " [" << s.lines.join(QLatin1Char('|')).toStdString() << "] "
        << s.style.toStdString() << "}";
}

using Doc = std::vector<Sub>;

// Used in trace messages to tell which pass of a two-mode loop failed; 0 is frame mode and any
// other value reads as time mode.
const char *modeName(int mode)
{
    return mode == 0 ? "frame mode" : "time mode";
}

// Fills a document in the given time mode: in time mode the times are the frames / FPS.
void fill(TSubtitles &subs, int mode, const Doc &doc)
{
    // The mode is set before the records go in, so that they are inserted into a document already
    // in the mode their times were built for.
    subs.SetTimeMode(std::uint8_t(mode));
    // The inserts run inside one update, closed by EndUpdate below. The pair has to balance,
    // because expectCurrent later demands a lock count of zero.
    subs.BeginUpdate();
    for (const Sub &s : doc) {
        // A fresh record for each subtitle, since lines are added to it and would otherwise pile
        // up from one subtitle to the next.
        TSubRec r;
        setSpanInMode(r, s.start, s.end, mode, subs.FPS());
        for (const QString &l : s.lines)
            SubRecAddLine(r, l);
        r.Style = s.style;
        // Inserting at the current count appends, so the document keeps the table's order even
        // where the starts are not ascending; the sorting cases depend on that.
        subs.InsertSubRec(subs.Count(), r);
    }
    subs.EndUpdate();
    // Filling the document is not part of the operation under test. With the flag cleared last, a
    // later Modified() tells whether the operation itself marked the document.
    subs.SetModified(false);
}

// Reads the document back into the form the tables use. Going through GetFrame in either mode lets
// one expected table serve both: a start of 4 seconds at 25 frames per second compares as 100.
Doc dump(const TSubtitles &subs)
{
    Doc out;
    for (int i = 0; i < subs.Count(); ++i) {
        const TSubtitle *s = subs.Items(i);
        Sub d;
        d.start = s->GetFrame(stStart);
        d.end = s->GetFrame(stEnd);
        for (const TSubLine &l : s->Lines())
            d.lines.append(l.Text);
        d.style = s->Style();
        out.push_back(d);
    }
    return out;
}

// Copies the collision table into nested vectors, one per entry of the index, so that two tables
// can be compared with == and printed on failure. The order inside an entry counts as well.
std::vector<std::vector<int>> tableRows(const TGenSubtitles &subs)
{
    std::vector<std::vector<int>> out;
    const TSearchIndex &t = subs.CollisionTable();
    for (int p = 0; p < t.Count(); ++p)
        out.emplace_back(t[p].begin(), t[p].end());
    return out;
}

// The lock is released and the collision table is the one a fresh build gives.
void expectCurrent(const TSubtitles &subs)
{
    // A lock count above zero would mean that an operation left through some path, perhaps an
    // early return, without ending its update.
    EXPECT_EQ(subs.UpdateLock(), 0);
    TSubtitles copy;
    copy.Assign(subs);
    EXPECT_EQ(tableRows(subs), tableRows(copy));
}

// Shorthand for table rows. Tests that look only at times can leave out the text and get a single
// line "x"; an end of 0 stands for no end.
Sub S(Int64 start, Int64 end, QStringList lines = {QStringLiteral("x")}, QString style = {})
{
    return Sub{start, end, lines, style};
}

} // namespace

// ---- Splitting a subtitle -----------------------------------------------------------------------

TEST(SubtitlesEditing, SplitOneSubtitle)
{
    const QString ab = QStringLiteral("ab"), abcd = QStringLiteral("abcd");
    enum Op { AtLine, InHalf, AtFrame, AtTime };
    // Before and after are whole documents, so a case also proves that neighbours are untouched.
    // For a refused call the two are equal and result is false.
    struct Case {
        const char *name;
        Doc before;
        Op op;
        int index;
        Extended arg;  // line number, frame or time
        bool result;
        Doc after;
    } const cases[] = {
        // The duration is shared by the amount of text, each line counting two more characters.
        {"at line by text", {S(100, 200, {ab, abcd})}, AtLine, 0, 1, true, {S(100, 140, {ab}), S(141, 200, {abcd})}},
        {"at line, end from the next start", {S(100, 0, {ab, abcd}), S(300, 400)}, AtLine, 0, 1, true,
         {S(100, 180, {ab}), S(181, 0, {abcd}), S(300, 400)}},
        {"at line past the lines", {S(100, 200, {ab, abcd})}, AtLine, 0, 2, false, {S(100, 200, {ab, abcd})}},
        {"at a negative line", {S(100, 200, {ab, abcd})}, AtLine, 0, -1, false, {S(100, 200, {ab, abcd})}},
        {"in half, one line", {S(100, 200, {ab})}, InHalf, 0, 0, false, {S(100, 200, {ab})}},
        {"in half, three lines 2 + 1", {S(0, 50), S(100, 200, {"a", "b", "c"})}, InHalf, 1, 0, true,
         {S(0, 50), S(100, 167, {"a", "b"}), S(168, 200, {"c"})}},
        {"in half at the count", {S(100, 200, {ab, abcd})}, InHalf, 1, 0, false, {S(100, 200, {ab, abcd})}},
        // Three frames or fewer: the upper bound (end - 2) wins over the lower one (start + 1).
        {"short subtitle", {S(100, 102, {ab, abcd})}, AtFrame, 0, 150, true, {S(100, 100, {ab}), S(101, 102, {abcd})}},
        {"frame before the start", {S(100, 200, {ab, abcd})}, AtFrame, 0, 20, true, {S(100, 101, {ab}), S(102, 200, {abcd})}},
        {"frame rounds half to even", {S(100, 200, {ab, abcd})}, AtFrame, 0, 150.5L, true, {S(100, 150, {ab}), S(151, 200, {abcd})}},
        {"at a time", {S(100, 200, {ab, abcd})}, AtTime, 0, 5.0L, true, {S(100, 125, {ab}), S(126, 200, {abcd})}},
        {"time past the end", {S(100, 200, {ab, abcd})}, AtTime, 0, 100.0L, true, {S(100, 198, {ab}), S(199, 200, {abcd})}},
        {"invalid index", {S(100, 200, {ab, abcd})}, AtFrame, 3, 150, false, {S(100, 200, {ab, abcd})}},
    };
    // Every case runs in both modes against the same expected frames, so rounding that differs
    // between frame and time arithmetic shows up as a failure.
    for (int mode = 0; mode <= 1; ++mode) {
        for (const Case &c : cases) {
            SCOPED_TRACE(std::string(c.name) + ", " + modeName(mode));
            TSubtitles subs;
            fill(subs, mode, c.before);
            bool r = false;
            switch (c.op) {
            case AtLine: r = subs.SplitAtLine(c.index, int(c.arg)); break;
            case InHalf: r = subs.SplitInHalf(c.index); break;
            case AtFrame:
            case AtTime: {
                // The index is checked before the subtitle is read, because one case passes an
                // index past the end on purpose. The text lists then stay empty and the refusal is
                // left to SplitSubtitle.
                const TSubtitle *s = c.index < subs.Count() ? subs.Items(c.index) : nullptr;
                QStringList first, second;
                if (s) {
                    first << s->Lines().at(0).Text;
                    second << s->Lines().at(1).Text;
                }
                // The last argument gives the unit of the split point: 0 for a frame, 1 for
                // seconds. At 25 frames per second, 5.0 seconds is frame 125, so the first part
                // ends there and the second starts at 126.
                r = subs.SplitSubtitle(c.index, first, second, c.arg, c.op == AtFrame ? 0 : 1);
                break;
            }
            }
            EXPECT_EQ(r, c.result);
            EXPECT_EQ(dump(subs), c.after);
            // The modified flag has to follow the return value: a refused split must not leave the
            // document marked as changed.
            EXPECT_EQ(subs.Modified(), c.result);
            expectCurrent(subs);
        }
    }
}

// The parts keep the subtitle's other values; line styles and positions are not kept.
TEST(SubtitlesEditing, SplitKeepsRecordButNotLineStyles)
{
    TSubtitles subs;
    fill(subs, 0, {S(100, 200, {"a", "b"}, "Big")});
    // The record is copied out, edited and set back as a whole. The second line gets a style and a
    // position that differ from the defaults, so that their loss after the split can be seen.
    TSubRec r = subs.Items(0)->SubRec();
    r.Lines[1].Style = QStringLiteral("Small");
    r.Lines[1].PosX = 5;
    r.CharName = QStringLiteral("Anna");
    subs.Items(0)->SetSubRec(r);
    // An empty second list is accepted: the second part is still made, with its own span of 151 to
    // 200 and no lines.
    ASSERT_TRUE(subs.SplitSubtitle(0, {"one", "two"}, {}, 150, 0));
    ASSERT_EQ(subs.Count(), 2);
    // The extra parentheses keep the macro from splitting its arguments at the commas between the
    // braces, which the preprocessor does not treat as grouping.
    EXPECT_EQ(dump(subs), (Doc{S(100, 150, {"one", "two"}, "Big"), S(151, 200, {}, "Big")}));
    EXPECT_EQ(subs.Items(1)->CharName(), QStringLiteral("Anna"));
    EXPECT_TRUE(subs.Items(0)->Lines().at(1).Style.isEmpty());
    EXPECT_EQ(subs.Items(0)->Lines().at(1).PosX, 0);
}

// ---- Joining --------------------------------------------------------------------------------------

TEST(SubtitlesEditing, Join)
{
    // The starts ascend, "d" and "e" overlap, and "c" and "f" have no end. This gives the joins
    // both a latest end to pick and an unset end to carry over.
    const Doc base = {S(0, 5, {"a"}), S(6, 8, {"b"}), S(9, 0, {"c"}), S(10, 20, {"d"}), S(15, 40, {"e"}), S(50, 0, {"f"})};
    // The first index names the subtitle that survives and keeps its place, and texts are added in
    // the order given. The span runs from the earliest start to the latest end, or to no end if
    // one of the joined ends is unset. For {4, 0, 3} the starts 15, 0 and 10 give 0, the ends 40,
    // 5 and 20 give 40, and the lines read e, a, d.
    struct Case {
        const char *name;
        TIntArray indexes;
        Doc after;
    } const cases[] = {
        {"two with ends", {3, 4}, {base[0], base[1], base[2], S(10, 40, {"d", "e"}), base[5]}},
        {"first end unset stays unset", {2, 3}, {base[0], base[1], S(9, 0, {"c", "d"}), base[4], base[5]}},
        {"later end unset unsets it", {4, 5}, {base[0], base[1], base[2], base[3], S(15, 0, {"e", "f"})}},
        {"three, earliest start", {1, 3, 4}, {base[0], S(6, 40, {"b", "d", "e"}), base[2], base[5]}},
        {"invalid entries skipped", {3, -1, 4, 99}, {base[0], base[1], base[2], S(10, 40, {"d", "e"}), base[5]}},
        {"one entry", {3}, base},
        {"invalid first", {99, 3}, base},
        // Not ascending: the joined subtitles themselves are deleted, not their neighbours.
        {"not ascending", {4, 0, 3}, {base[1], base[2], S(0, 40, {"e", "a", "d"}), base[5]}},
        // Named twice, or the first one again: joined and deleted once, the first one never.
        {"duplicates", {3, 4, 4, 3}, {base[0], base[1], base[2], S(10, 40, {"d", "e"}), base[5]}},
        {"itself", {3, 3}, base},
    };
    for (int mode = 0; mode <= 1; ++mode) {
        for (const Case &c : cases) {
            SCOPED_TRACE(std::string(c.name) + ", " + modeName(mode));
            TSubtitles subs;
            fill(subs, mode, base);
            subs.JoinSubtitles(c.indexes);
            EXPECT_EQ(dump(subs), c.after);
            expectCurrent(subs);
        }
    }
}

TEST(SubtitlesEditing, JoinTwoOrdersItsIndexes)
{
    // Either order of a neighbouring pair gives the same result, with the text of the lower index
    // first. An index joined to itself, or one equal to the count, changes nothing.
    struct Case {
        int a, b;
        Doc after;
    } const cases[] = {
        {2, 1, {S(0, 10, {"a"}), S(20, 40, {"b", "c"})}},
        {1, 2, {S(0, 10, {"a"}), S(20, 40, {"b", "c"})}},
        {1, 1, {S(0, 10, {"a"}), S(20, 30, {"b"}), S(35, 40, {"c"})}},
        {1, 3, {S(0, 10, {"a"}), S(20, 30, {"b"}), S(35, 40, {"c"})}},
    };
    for (const Case &c : cases) {
        TSubtitles subs;
        fill(subs, 0, {S(0, 10, {"a"}), S(20, 30, {"b"}), S(35, 40, {"c"})});
        subs.JoinTwo(c.a, c.b);
        EXPECT_EQ(dump(subs), c.after) << c.a << "+" << c.b;
    }
}

// ---- Inserting ------------------------------------------------------------------------------------

TEST(SubtitlesEditing, InsertSubtitle)
{
    // The requested index is clamped into 0 to Count, and the start follows from the place. At the
    // end it is the last subtitle's end, 400 here, or its start plus 1000 frames when no end is
    // set: 300 + 1000 = 1300. Between two subtitles, where the previous one has no end, it is the
    // next start, 300.
    struct Case {
        const char *name;
        Doc before;
        int index;
        int at;
        Int64 start;
    } const cases[] = {
        {"negative index", {S(100, 200), S(300, 400)}, -5, 0, 0},
        {"beyond the count, last end set", {S(100, 200), S(300, 400)}, 7, 2, 400},
        {"beyond the count, last end unset", {S(100, 200), S(300, 0)}, 2, 2, 1300},
        {"between, previous end unset", {S(100, 0), S(300, 400)}, 1, 1, 300},
        {"empty document", {}, 3, 0, 0},
    };
    for (int mode = 0; mode <= 1; ++mode) {
        for (const Case &c : cases) {
            SCOPED_TRACE(std::string(c.name) + ", " + modeName(mode));
            TSubtitles subs;
            fill(subs, mode, c.before);
            TSubtitle *s = subs.InsertSubtitle(c.index, QStringLiteral("new"));
            // Stops this test if no subtitle came back, as the next line reads through the
            // pointer.
            ASSERT_NE(s, nullptr);
            EXPECT_EQ(s->Index(), c.at);
            Doc expected = c.before;
            // The expected document is the old one with a single row added, so the case also fails
            // if a neighbour's time or text moves. The new subtitle has no end.
            expected.insert(expected.begin() + c.at, S(c.start, 0, {"new"}));
            EXPECT_EQ(dump(subs), expected);
            EXPECT_TRUE(subs.Modified());
            expectCurrent(subs);
        }
    }
}

TEST(SubtitlesEditing, InsertAtFrame)
{
    // A negative frame is refused with -1. Otherwise the result is the position by start time:
    // frame 150 lies inside the subtitle from 100 to 200, yet goes after it at index 1, because
    // 150 is later than 100.
    struct Case {
        Int64 frame;
        int result;
    } const cases[] = {{-1, -1}, {50, 0}, {250, 1}, {150, 1}, {5000, 3}};
    for (int mode = 0; mode <= 1; ++mode) {
        for (const Case &c : cases) {
            SCOPED_TRACE(std::to_string(c.frame) + ", " + modeName(mode));
            TSubtitles subs;
            const Doc before = {S(100, 200), S(300, 400), S(500, 600)};
            fill(subs, mode, before);
            EXPECT_EQ(subs.InsertAtFrame(QStringLiteral("new"), c.frame), c.result);
            Doc expected = before;
            if (c.result >= 0)
                expected.insert(expected.begin() + c.result, S(c.frame, 0, {"new"}));
            EXPECT_EQ(dump(subs), expected);
            // The refused negative frame must leave the flag clear, while the other frames set it.
            EXPECT_EQ(subs.Modified(), c.result >= 0);
            expectCurrent(subs);
        }
    }
}

// ---- Renaming a style -----------------------------------------------------------------------------

TEST(SubtitlesEditing, RenameStyle)
{
    // The default and the empty name are refused and leave the flag alone. Any other old name
    // marks the document, even "Z", which no subtitle uses. Matching is case-sensitive, so "a"
    // leaves "A" as it is.
    struct Case {
        const char *name;
        QString oldName, newName;
        bool modified;
        QString subStyle, lineStyle;  // afterwards, of the subtitle that used "A"
    } const cases[] = {
        {"default name", DefaultStyleName, QStringLiteral("B"), false, "A", "A"},
        {"empty name", QString(), QStringLiteral("B"), false, "A", "A"},
        {"to another", QStringLiteral("A"), QStringLiteral("B"), true, "B", "B"},
        {"cleared", QStringLiteral("A"), QString(), true, "", ""},
        {"unused style still marks", QStringLiteral("Z"), QString(), true, "A", "A"},
        {"exact case only", QStringLiteral("a"), QStringLiteral("B"), true, "A", "A"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TSubtitles subs;
        fill(subs, 0, {S(0, 10, {"x", "y"}, "A"), S(20, 30, {"z"}, "C")});
        // The second argument of SetLineValue picks the field: 0 is the text and 1 the line's
        // style. Only the second line gets "A", so the first shows that an empty line style stays
        // empty.
        subs.Items(0)->SetLineValue(1, 1, QStringLiteral("A"));
        subs.Items(1)->SetLineValue(0, 1, QStringLiteral("C"));
        // Setting the line styles is part of the preparation, so the flag is cleared once more
        // before the rename.
        subs.SetModified(false);
        subs.RenameStyle(c.oldName, c.newName);
        EXPECT_EQ(subs.Modified(), c.modified);
        EXPECT_EQ(subs.Items(0)->Style(), c.subStyle);
        EXPECT_EQ(subs.Items(0)->GetLineValue(1, 1), c.lineStyle);
        EXPECT_EQ(subs.Items(0)->GetLineValue(0, 1), QString());
        // The second subtitle uses "C" on both levels and acts as the control: no case here may
        // change it.
        EXPECT_EQ(subs.Items(1)->Style(), QStringLiteral("C"));
        EXPECT_EQ(subs.Items(1)->GetLineValue(0, 1), QStringLiteral("C"));
    }
}

// ---- Copying between documents -----------------------------------------------------------------------

TEST(SubtitlesEditing, CopyTimesAndTexts)
{
    const Doc mine = {S(0, 10, {"a"}, "A"), S(20, 30, {"b"}, "A"), S(40, 50, {"c"}, "A")};
    // The source is shorter than the target by one and its second subtitle has no end. That lets
    // the table cover an index missing on one side, and the copying of an unset end over a set
    // one.
    const Doc theirs = {S(100, 110, {"1", "2"}, "T"), S(120, 0, {"3"}, "T")};
    // Copying texts brings the subtitle's style along, "T" in place of "A", whereas copying times
    // leaves text and style alone. Index 2 exists here but not in the source, so it is skipped,
    // and with nothing copied the document is not marked.
    struct Case {
        const char *name;
        TIntArray indexes;
        bool texts, times;
        Doc after;
        bool modified;
    } const cases[] = {
        {"texts", {0, 1}, true, false, {S(0, 10, {"1", "2"}, "T"), S(20, 30, {"3"}, "T"), mine[2]}, true},
        {"times", {1}, false, true, {mine[0], S(120, 0, {"b"}, "A"), mine[2]}, true},
        {"both", {0}, true, true, {theirs[0], mine[1], mine[2]}, true},
        {"index only here is skipped", {2, 5, -1}, true, true, mine, false},
        {"no indexes", {}, true, true, mine, false},
    };
    for (int mode = 0; mode <= 1; ++mode) {
        for (const Case &c : cases) {
            SCOPED_TRACE(std::string(c.name) + ", " + modeName(mode));
            TSubtitles subs, other;
            fill(subs, mode, mine);
            fill(other, mode, theirs);
            subs.CopyTimesAndTexts(&other, c.indexes, c.texts, c.times);
            EXPECT_EQ(dump(subs), c.after);
            EXPECT_EQ(subs.Modified(), c.modified);
            // The source document must come through the copy unchanged.
            EXPECT_EQ(dump(other), theirs);
            expectCurrent(subs);
        }
    }
    // A null source is accepted and leaves the document as it was.
    TSubtitles subs;
    fill(subs, 0, mine);
    subs.CopyTimesAndTexts(nullptr, {0}, true, true);
    EXPECT_EQ(dump(subs), mine);
}

// ---- Moving and scaling -------------------------------------------------------------------------------

TEST(SubtitlesTiming, MoveScale)
{
    const Doc base = {S(100, 0), S(110, 220), S(300, 400)};
    // Part 0 moves both ends, 1 the start and 2 the end. The offset is added before scaling: (300
    // + 100) * 0.5 = 200 and (400 + 100) * 0.5 = 250. An unset end stays unset instead of becoming
    // the offset, and results below zero become 0. An empty index list means every subtitle unless
    // onlySelected is set, in which case nothing happens and nothing is marked.
    struct Case {
        const char *name;
        TIntArray indexes;
        int part;
        double factor;
        Int64 offset;  // frames; in time mode offset / 25 seconds
        bool onlySelected;
        Doc after;
        bool modified;
    } const cases[] = {
        {"move, end unset stays", {0}, 0, 1.0, 25, false, {S(125, 0), base[1], base[2]}, true},
        {"move start only", {1}, 1, 1.0, 25, false, {base[0], S(135, 220), base[2]}, true},
        {"move end only", {1}, 2, 1.0, 25, false, {base[0], S(110, 245), base[2]}, true},
        {"end only, end unset", {0}, 2, 1.0, 25, false, base, true},
        {"speed 110 percent", {1}, 0, 100.0 / 110.0, 0, false, {base[0], S(100, 200), base[2]}, true},
        {"before zero clamps", {0}, 0, 1.0, -200, false, {S(0, 0), base[1], base[2]}, true},
        {"all when none given", {}, 0, 1.0, 10, false, {S(110, 0), S(120, 230), S(310, 410)}, true},
        {"offset first, then factor", {2}, 0, 0.5, 100, false, {base[0], base[1], S(200, 250)}, true},
        {"named twice moves once", {2, 2}, 0, 1.0, 10, false, {base[0], base[1], S(310, 410)}, true},
        {"invalid skipped, still marked", {7, -2}, 0, 1.0, 10, false, base, true},
        {"only selected, none selected", {}, 0, 1.0, 10, true, base, false},
        {"only selected", {1}, 0, 1.0, 10, true, {base[0], S(120, 230), base[2]}, true},
    };
    for (int mode = 0; mode <= 1; ++mode) {
        for (const Case &c : cases) {
            SCOPED_TRACE(std::string(c.name) + ", " + modeName(mode));
            TSubtitles subs;
            fill(subs, mode, base);
            // The table's offset is in frames. Time mode takes seconds, so 25 frames are passed as
            // 1.0 second, and the expected frames stay the same.
            if (mode == 0)
                subs.MoveScaleFrames(c.indexes, c.part, c.factor, c.offset, c.onlySelected);
            else
                subs.MoveScaleTime(c.indexes, c.part, c.factor, double(c.offset) / 25.0, c.onlySelected);
            EXPECT_EQ(dump(subs), c.after);
            EXPECT_EQ(subs.Modified(), c.modified);
            expectCurrent(subs);
        }
    }
}

// Moving by frames in time mode snaps the times to frames; moving by time in frame mode moves by
// whole frames of the new time.
TEST(SubtitlesTiming, MoveScaleCrossModes)
{
    TSubtitles times;
    times.SetTimeMode(1);
    TSubRec r;
    // Both times lie between frames: 1.01 s is frame 25.25 and 2.03 s is frame 50.75.
    SubRecSetTime(r, true, 1.01L, 25.0L);
    SubRecSetTime(r, false, 2.03L, 25.0L);
    times.InsertSubRec(0, r);
    // The fractions are dropped, not rounded: 25.25 becomes 25 and 50.75 becomes 50. One frame
    // more gives 26 and 51, which are stored as 26/25 and 51/25 seconds. Rounding to nearest would
    // have made the end 52/25.
    times.MoveScaleFrames({}, 0, 1.0, 1);
    EXPECT_NEAR(double(times.Items(0)->GetTime(stStart)), 26.0 / 25.0, 1e-12);
    EXPECT_NEAR(double(times.Items(0)->GetTime(stEnd)), 51.0 / 25.0, 1e-12);

    TSubtitles frames;
    fill(frames, 0, {S(25, 50)});
    // Frame 25 is 1.0 s, and 0.5 s more is 1.5 s or frame 37.5, which is cut to 37. In the same
    // way frame 50 becomes 62.5 and then 62.
    frames.MoveScaleTime({}, 0, 1.0, 0.5);
    EXPECT_EQ(dump(frames), (Doc{S(37, 62)}));
}

// ---- End times --------------------------------------------------------------------------------------

TEST(SubtitlesTiming, CalculateTimestamps)
{
    const QString ten = QStringLiteral("0123456789");
    // Builds the options from their defaults and lets the lambda change just the fields a case is
    // about, so each row shows what matters to it.
    auto params = [](auto change) {
        TTimestampCalcParams p;
        change(p);
        return p;
    };
    // Method 1 computes base + per-character duration: 25 + 10 * 2 = 45, so 100 ends at 145.
    // Method 0 runs up to the frame before the next start. In either case that frame is the limit:
    // with the next start at 130 the end is 129, and a minimum of 60 does not push past it. A last
    // subtitle without an end gets 1000 frames. Half values round to even, so 3 characters at 0.5
    // give 1.5 and then 2.
    struct Case {
        const char *name;
        Doc before;
        TTimestampCalcParams params;
        Doc after;
        std::vector<bool> marked;
    } const cases[] = {
        {"by characters", {S(100, 0, {ten}), S(200, 300)},
         params([](TTimestampCalcParams &p) { p.Method = 1; p.BaseDuration = 25; p.PerChar = 2.0L; }),
         {S(100, 145, {ten}), S(200, 300)}, {false, false}},
        {"held before the next start", {S(100, 0, {ten}), S(130, 300)},
         params([](TTimestampCalcParams &p) { p.Method = 1; p.BaseDuration = 25; p.PerChar = 2.0L; }),
         {S(100, 129, {ten}), S(130, 300)}, {false, false}},
        {"minimum lowered to the limit", {S(100, 0, {ten}), S(130, 300)},
         params([](TTimestampCalcParams &p) { p.Method = 1; p.BaseDuration = 25; p.PerChar = 2.0L; p.UseMin = true; p.MinDuration = 60; }),
         {S(100, 129, {ten}), S(130, 300)}, {false, false}},
        {"minimum raises", {S(100, 0, {ten}), S(300, 400)},
         params([](TTimestampCalcParams &p) { p.Method = 1; p.BaseDuration = 5; p.PerChar = 1.0L; p.UseMin = true; p.MinDuration = 60; }),
         {S(100, 160, {ten}), S(300, 400)}, {false, false}},
        {"maximum", {S(100, 0, {ten}), S(300, 400)},
         params([](TTimestampCalcParams &p) { p.Method = 0; p.UseMax = true; p.MaxDuration = 50; }),
         {S(100, 150, {ten}), S(300, 400)}, {false, false}},
        {"per character rounds half to even", {S(100, 0, {"abc"}), S(300, 400)},
         params([](TTimestampCalcParams &p) { p.Method = 1; p.PerChar = 0.5L; }),
         {S(100, 102, {"abc"}), S(300, 400)}, {false, false}},
        {"set ends left alone", {S(100, 250), S(200, 0), S(300, 310)},
         params([](TTimestampCalcParams &p) { p.Method = 0; p.MarkResults = true; }),
         {S(100, 250), S(200, 299), S(300, 310)}, {false, true, false}},
        {"overlaps cut, last to its own end", {S(100, 250), S(200, 230), S(300, 0)},
         params([](TTimestampCalcParams &p) { p.Method = 0; p.FixOverlapping = true; p.MarkResults = true; }),
         {S(100, 199), S(200, 230), S(300, 1300)}, {true, false, true}},
        {"recalculate all", {S(100, 150), S(200, 230), S(300, 310)},
         params([](TTimestampCalcParams &p) { p.Method = 0; p.RecalcAll = true; }),
         {S(100, 199), S(200, 299), S(300, 310)}, {false, false, false}},
        {"only lengthen", {S(100, 180, {ten}), S(200, 205, {ten}), S(300, 400)},
         params([](TTimestampCalcParams &p) { p.Method = 1; p.RecalcAll = true; p.OnlyShort = true; p.BaseDuration = 10; }),
         {S(100, 180, {ten}), S(200, 210, {ten}), S(300, 400)}, {false, false, false}},
        {"sorted first", {S(300, 0), S(100, 0)},
         params([](TTimestampCalcParams &p) { p.Method = 0; }),
         {S(100, 299), S(300, 1300)}, {false, false}},
    };
    for (int mode = 0; mode <= 1; ++mode) {
        for (const Case &c : cases) {
            SCOPED_TRACE(std::string(c.name) + ", " + modeName(mode));
            TSubtitles subs;
            fill(subs, mode, c.before);
            // Subtitles with an end are left alone unless a case asks for recalculation or for
            // overlaps to be cut. With OnlyShort a computed end replaces the old one just when it
            // is later: 100 to 180 stays, while 200 to 205 becomes 210.
            subs.CalculateTimestamps(c.params);
            EXPECT_EQ(dump(subs), c.after);
            // Marks are gathered by position after the call. MarkResults flags the subtitles whose
            // end was changed, so one that kept its end, such as 200 to 230 in the overlap case,
            // stays unmarked.
            std::vector<bool> marked;
            for (int i = 0; i < subs.Count(); ++i)
                marked.push_back(subs.Items(i)->Marked());
            EXPECT_EQ(marked, c.marked);
            expectCurrent(subs);
        }
    }
    TSubtitles empty;
    // With no subtitles there is nothing to compute, and the flag must stay clear.
    empty.CalculateTimestamps(TTimestampCalcParams());
    EXPECT_FALSE(empty.Modified());
}

// ---- Clean-up -------------------------------------------------------------------------------------

TEST(SubtitlesTiming, FixSubtitles)
{
    // The four rows differ in how they are empty: padded text, a line of blanks, empty lines
    // around text, and no lines at all. The starts 300, 100, 200, 50 are in neither order, so a
    // sort in either direction is visible.
    const Doc base = {S(300, 310, {"  a  ", "\tb"}), S(100, 110, {"   "}), S(200, 210, {"", "c", ""}), S(50, 60, {})};
    auto opts = [](bool sort, bool asc, bool subs, bool lines, bool trim) {
        TFixSubtitlesOptions o;
        o.Sort = sort;
        o.SortAscending = asc;
        o.RemoveEmptySubs = subs;
        o.RemoveEmptyLines = lines;
        o.TrimSpaces = trim;
        return o;
    };
    // Trimming decides what counts as empty. With it, "   " becomes "" and its subtitle is
    // removed; without it the blanks count as text and the subtitle stays, while the one with no
    // lines goes. Removing empty lines alone leaves a subtitle without lines in place.
    struct Case {
        const char *name;
        TFixSubtitlesOptions options;
        Doc after;
    } const cases[] = {
        {"trim and remove empty subtitles", opts(false, true, true, false, true),
         {S(300, 310, {"a", "b"}), S(200, 210, {"", "c", ""})}},
        {"remove empty subtitles only: blanks stay", opts(false, true, true, false, false),
         {base[0], base[1], base[2]}},
        {"remove empty lines", opts(false, true, false, true, false),
         {base[0], base[1], S(200, 210, {"c"}), base[3]}},
        {"everything, sorted", opts(true, true, true, true, true),
         {S(200, 210, {"c"}), S(300, 310, {"a", "b"})}},
        {"sorted descending", opts(true, false, false, false, false),
         {base[0], base[2], base[1], base[3]}},
    };
    for (int mode = 0; mode <= 1; ++mode) {
        for (const Case &c : cases) {
            SCOPED_TRACE(std::string(c.name) + ", " + modeName(mode));
            TSubtitles subs;
            fill(subs, mode, base);
            subs.FixSubtitles(c.options);
            EXPECT_EQ(dump(subs), c.after);
            expectCurrent(subs);
        }
    }
}

// ---- Transitions ------------------------------------------------------------------------------------

class SubtitlesTransition : public ::testing::Test
{
protected:
    // The styles are added to the shared GlobalStyles list, where MakeTransition looks up its
    // target by name. Each one starts from BlankStyleRec, so "Red" differs from it in colour and
    // "Big" in size.
    void SetUp() override
    {
        // Remembers the length of the list before anything is added; TearDown cuts back to it.
        stylesBefore = GlobalStyles->Count();
        TStyleRec red = BlankStyleRec;
        red.Name = QStringLiteral("Red");
        red.FontColor = 0x000000FFu;
        GlobalStyles->AddStyleRec(red);
        TStyleRec big = BlankStyleRec;
        big.Name = QStringLiteral("Big");
        big.FontSize = 40;
        GlobalStyles->AddStyleRec(big);
    }
    void TearDown() override
    {
        // Removes from the end until the old count is reached. This also drops the step styles
        // that a transition added, which would otherwise carry over into the next test and upset
        // its style counts.
        while (GlobalStyles->Count() > stylesBefore)
            GlobalStyles->Delete(GlobalStyles->Count() - 1);
    }
    int stylesBefore = 0;
};

TEST_F(SubtitlesTransition, StepTimes)
{
    for (int mode = 0; mode <= 1; ++mode) {
        SCOPED_TRACE(modeName(mode));
        TSubtitles subs;
        fill(subs, mode, {S(0, 50), S(100, 200, {"0123456789"}), S(300, 400)});
        // The fifth argument gives the unit of the step. 12.6 frames are rounded to 13 and 0.52 s
        // * 25 is also 13, so both calls give starts of 100, 113, 126 and 139.
        if (mode == 0)
            subs.MakeTransition(1, 0, 12.6, 4, 0, true, true, false, false, QString());
        else
            subs.MakeTransition(1, 0, 0.52, 4, 1, true, true, false, false, QString());
        // 2.5 characters a step, rounded half to even: 2, 5, 8, 10.
        const Doc steps = {S(0, 50), S(100, 0, {"01"}), S(113, 0, {"01234"}), S(126, 0, {"01234567"}),
                           S(139, 0, {"0123456789"}), S(300, 400)};
        // The steps replace the original subtitle between its neighbours and have no end of their
        // own.
        EXPECT_EQ(dump(subs), steps);
        expectCurrent(subs);
    }
}

TEST_F(SubtitlesTransition, Marquee)
{
    // Ten characters in five steps make two per step. With the flag set the lengths are 2, 4, 6,
    // 8, 10. Without it they run one step behind, as 0, 2, 4, 6, 8, and the first is expected to
    // show one character instead of none.
    struct Case {
        bool in;
        std::vector<QString> shown;
    } const cases[] = {
        {true, {"ab", "abcd", "abcdef", "abcdefgh", "abcdefghij"}},
        {false, {"a", "ab", "abcd", "abcdef", "abcdefgh"}},
    };
    for (const Case &c : cases) {
        TSubtitles subs;
        fill(subs, 0, {S(100, 200, {"top", "abcdefghij"})});
        subs.MakeTransition(0, 1, 10, 5, 0, true, c.in, false, false, QString());
        ASSERT_EQ(subs.Count(), 5);
        for (int k = 0; k < 5; ++k) {
            EXPECT_EQ(subs.Items(k)->GetLineValue(0, 0), QStringLiteral("top"));
            EXPECT_EQ(subs.Items(k)->GetLineValue(1, 0), c.shown[size_t(k)]) << "in " << c.in << " step " << k;
        }
    }
}

// Yellow to red in 2 steps: step 0 keeps the source colour (the default style itself is found), the
// last step gets the target style's own name.
TEST_F(SubtitlesTransition, ColourSteps)
{
    // Colours are stored with red in the lowest byte, so 0x0000FFFF is yellow and 0x000000FF is
    // red. Just the green byte has to change, falling by 255/4 per step in the four-step case: BF
    // is 191 and 7F is 127.
    struct Case {
        int steps;
        std::vector<std::uint32_t> colours;  // of every step but the last
    } const cases[] = {
        {2, {0x0000FFFFu}},
        {4, {0x0000FFFFu, 0x0000BFFFu, 0x00007FFFu}},  // green 255 - 64, 255 - 128
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.steps);
        // Counted per case, because styles added by the previous case are still in the list until
        // TearDown.
        const int stylesAtStart = GlobalStyles->Count();
        TSubtitles subs;
        fill(subs, 0, {S(100, 200, {"hello"})});
        subs.MakeTransition(0, 0, 10, c.steps, 0, false, false, true, false, QStringLiteral("Red"));
        ASSERT_EQ(subs.Count(), c.steps);
        EXPECT_EQ(subs.Items(c.steps - 1)->Style(), QStringLiteral("Red"));
        EXPECT_EQ(subs.Items(0)->Style(), DefaultStyleName);
        for (int k = 0; k < c.steps - 1; ++k) {
            TStyle *st = GlobalStyles->GetStyleOrDefault(subs.Items(k)->Style());
            EXPECT_EQ(st->GetColor(0), c.colours[size_t(k)]) << "step " << k;
            // The font size is the same at both ends of the transition, so the steps in between
            // must keep 24 too.
            EXPECT_EQ(st->GetIntValue(0), 24);
            if (k > 0) {
                EXPECT_TRUE(st->Name().startsWith(S_TransitionStyle + QLatin1Char('_'))) << st->Name().toStdString();
            }
        }
        // The first step reuses an existing style with the source's values and the last one uses
        // the target, so new styles are made just for the steps between: none for 2 steps, two for
        // 4.
        EXPECT_EQ(GlobalStyles->Count(), stylesAtStart + c.steps - 2);
        for (int k = 0; k < subs.Count(); ++k)
            EXPECT_EQ(subs.Items(k)->GetText(), QStringLiteral("hello"));
    }
}

// SingleLine takes the line's style as the source and writes the step styles to that line only.
TEST_F(SubtitlesTransition, SizeOnOneLine)
{
    TSubtitles subs;
    fill(subs, 0, {S(100, 200, {"a", "b"}, "Red")});
    // The line's own style "Big" overrides the subtitle's "Red". The two differ in both colour and
    // size, so the first step shows which of them was used as the source.
    subs.Items(0)->SetLineValue(1, 1, QStringLiteral("Big"));
    TStyleRec bigRed = BlankStyleRec;
    bigRed.Name = QStringLiteral("BigRed");
    bigRed.FontColor = 0x000000FFu;
    bigRed.FontSize = 60;
    GlobalStyles->AddStyleRec(bigRed);
    subs.MakeTransition(0, 1, 10, 2, 0, false, false, true, true, QStringLiteral("BigRed"));
    ASSERT_EQ(subs.Count(), 2);
    EXPECT_EQ(subs.Items(0)->Style(), QStringLiteral("Red"));
    EXPECT_EQ(subs.Items(1)->Style(), QStringLiteral("Red"));
    // The first line had no style of its own and must still have none after the transition.
    EXPECT_EQ(subs.Items(0)->GetLineValue(0, 1), QString());
    EXPECT_EQ(subs.Items(1)->GetLineValue(1, 1), QStringLiteral("BigRed"));
    TStyle *step0 = GlobalStyles->GetStyleOrDefault(subs.Items(0)->GetLineValue(1, 1));
    // Size 40 and yellow are the values of "Big". Had the subtitle's style been the source, the
    // colour would be red.
    EXPECT_EQ(step0->GetIntValue(0), 40);
    EXPECT_EQ(step0->GetColor(0), 0x0000FFFFu);
}

TEST_F(SubtitlesTransition, RefusedCallsChangeNothing)
{
    struct Case {
        const char *name;
        int index, lineNo, steps;
        bool marquee, changeStyle;
        QString target;
    } const cases[] = {
        {"no steps", 0, 0, 0, true, false, {}},
        {"negative steps", 0, 0, -3, true, true, "Red"},
        {"invalid index", 2, 0, 3, true, false, {}},
        {"invalid line", 0, 2, 3, true, false, {}},
        {"no effect", 0, 0, 3, false, false, {}},
        {"missing target style", 0, 0, 3, false, true, "Nope"},
    };
    const Doc base = {S(100, 200, {"ab", "cd"}), S(300, 400)};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TSubtitles subs;
        fill(subs, 0, base);
        const int styles = GlobalStyles->Count();
        subs.MakeTransition(c.index, c.lineNo, 10, c.steps, 0, c.marquee, true, c.changeStyle, false, c.target);
        EXPECT_EQ(dump(subs), base);
        EXPECT_FALSE(subs.Modified());
        // A refused call must not leave step styles behind in the shared list either.
        EXPECT_EQ(GlobalStyles->Count(), styles);
    }
}

// ---- Appending and splitting documents ----------------------------------------------------------------

TEST(SubtitlesFiles, Append)
{
    const Doc here = {S(10, 20, {"h"})};
    const Doc other = {S(0, 50, {"a"}), S(100, 150, {"b"}), S(200, 0, {"c"})};
    // The two offsets are added together: 5000 + 25 turns 0 to 50 into 5025 to 5075. With -120,
    // 100 to 150 becomes -20 to 30, and the start is held at 0. A set end that falls to 0 or
    // below, such as 50 - 120, becomes 0 and so reads as unset, while an end that was unset stays
    // unset.
    struct Case {
        const char *name;
        Int64 offset1, offset2;  // frames; in time mode / 25 seconds
        Doc after;
    } const cases[] = {
        {"offsets", 5000, 25, {here[0], S(5025, 5075, {"a"}), S(5125, 5175, {"b"}), S(5225, 0, {"c"})}},
        {"negative clamps at zero", -120, 0, {here[0], S(0, 0, {"a"}), S(0, 30, {"b"}), S(80, 0, {"c"})}},
    };
    for (int mode = 0; mode <= 1; ++mode) {
        for (const Case &c : cases) {
            SCOPED_TRACE(std::string(c.name) + ", " + modeName(mode));
            TSubtitles subs, second;
            fill(subs, mode, here);
            fill(second, mode, other);
            if (mode == 0)
                subs.AppendWithFrameOffset(&second, c.offset1, c.offset2);
            else
                subs.AppendWithTimeOffset(&second, double(c.offset1) / 25.0, double(c.offset2) / 25.0);
            EXPECT_EQ(dump(subs), c.after);
            EXPECT_TRUE(subs.Modified());
            // The offset is applied to the copies; the appended document keeps its own times.
            EXPECT_EQ(dump(second), other);
            expectCurrent(subs);
        }
    }
}

TEST(SubtitlesFiles, AppendEdges)
{
    // Frame offsets beyond 32 bits are added in full.
    TSubtitles subs, other;
    fill(other, 0, {S(100, 150)});
    // 2^33 does not fit in 32 bits, so the sum 2^33 + 1 + 100 would come out wrong if it passed
    // through a 32-bit integer on the way.
    subs.AppendWithFrameOffset(&other, Int64(1) << 33, 1);
    EXPECT_EQ(dump(subs), (Doc{S((Int64(1) << 33) + 101, (Int64(1) << 33) + 151)}));

    // An empty document or none: nothing, and the modified flag stays.
    TSubtitles a, empty;
    fill(a, 0, {S(1, 2)});
    // These calls come before the self-append, while the flag cleared by fill can still show that
    // nothing was done.
    a.AppendWithFrameOffset(&empty, 10, 10);
    a.AppendWithFrameOffset(nullptr, 10, 10);
    EXPECT_FALSE(a.Modified());
    EXPECT_EQ(dump(a), (Doc{S(1, 2)}));

    // Appended to itself: each subtitle once.
    a.AppendWithFrameOffset(&a, 100, 0);
    EXPECT_EQ(dump(a), (Doc{S(1, 2), S(101, 102)}));
}

TEST(SubtitlesFiles, SplitInto)
{
    // The starts lie on both sides of frame 1000 and on it. 999 stays and 1000 moves, and "b"
    // spans the boundary, which shows that the start alone decides.
    const Doc base = {S(500, 600, {"a"}), S(990, 1010, {"b"}), S(999, 0, {"c"}), S(1000, 1100, {"d"}), S(1500, 0, {"e"})};
    for (int mode = 0; mode <= 1; ++mode) {
        SCOPED_TRACE(modeName(mode));
        TSubtitles subs, second;
        fill(subs, mode, base);
        // The second document holds an old subtitle, which has to be gone afterwards: the split
        // replaces its content instead of adding to it.
        fill(second, mode, {S(1, 2, {"old"})});
        subs.FileName = QStringLiteral("part.srt");
        // 40.0 s at 25 frames per second is frame 1000, so both calls split at the same place.
        if (mode == 0)
            subs.SplitAtFrame(&second, 1000);
        else
            subs.SplitAtTime(&second, 40.0);
        // Ends are not cut: 990-1010 stays here as it was.
        EXPECT_EQ(dump(subs), (Doc{base[0], base[1], base[2]}));
        // Moved subtitles are shifted back by the split point: 1000 to 1100 becomes 0 to 100 and
        // 1500 becomes 500. The unset end stays 0 and is not shifted below zero.
        EXPECT_EQ(dump(second), (Doc{S(0, 100, {"d"}), S(500, 0, {"e"})}));
        EXPECT_EQ(second.TimeMode(), mode);
        EXPECT_EQ(second.FileName, QStringLiteral("part.srt"));
        EXPECT_TRUE(subs.Modified());
        EXPECT_TRUE(second.Modified());
        expectCurrent(subs);
        expectCurrent(second);
    }
    TSubtitles subs;
    fill(subs, 0, base);
    // With no second document, or with the document itself as the second, nothing is moved and the
    // flag stays clear. Otherwise the subtitles from frame 1000 on would be lost.
    subs.SplitAtFrame(nullptr, 1000);
    subs.SplitAtFrame(&subs, 1000);
    EXPECT_EQ(dump(subs), base);
    EXPECT_FALSE(subs.Modified());
}

TEST(SubtitlesFiles, GetMaxStart)
{
    TSubtitles empty;
    // For an empty document both fields are -1, which differs from a real start at 0.
    const TMaxStart none = empty.GetMaxStart();
    EXPECT_EQ(none.Frame, -1);
    EXPECT_EQ(none.Time, -1.0L);
    for (int mode = 0; mode <= 1; ++mode) {
        TSubtitles subs;
        // The latest start is in the middle, so taking the last subtitle, or the latest end, by
        // position would give a wrong answer. Both fields are filled in either mode: frame 500 is
        // 500 / 25 = 20.0 seconds.
        fill(subs, mode, {S(300, 0), S(500, 510), S(100, 0)});
        const TMaxStart m = subs.GetMaxStart();
        EXPECT_EQ(m.Frame, 500);
        EXPECT_NEAR(double(m.Time), 20.0, 1e-12);
    }
}
