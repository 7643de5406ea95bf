// Searching subtitles by the search window's conditions, in one subtitle and over a document in
// both directions, and replacing one occurrence.
#include <QStringList>
#include <functional>
#include <gtest/gtest.h>
#include <vector>

#include "SubtitleSearchUnit.h"
#include "SubtitlesUnit.h"

namespace {

// One line of a test subtitle; an empty style means the line names none of its own.
struct Line {
    QString text;
    QString style;
};

TSubtitle *addSubtitle(TGenSubtitles &subs, Int64 start, Int64 end, const std::vector<Line> &lines,
                       const QString &style = QString(), bool marked = false)
{
    // The subtitle is filled in several steps, so the document's update bracket is held open until
    // it is complete.
    subs.BeginUpdate();
    TSubtitle *s = subs.Add();
    s->SetFrame(0, start);
    s->SetFrame(1, end);
    s->SetStyle(style);
    s->SetMarked(marked);
    for (int i = 0; i < int(lines.size()); ++i) {
        // Value 0 of a line is its text, value 1 its style.
        s->SetLineValue(i, 0, lines[size_t(i)].text);
        s->SetLineValue(i, 1, lines[size_t(i)].style);
    }
    subs.EndUpdate();
    return s;
}

// Sets the text condition alone and leaves the others at their defaults. Assigning the result
// replaces a whole record, so further conditions have to be set afterwards.
TSubSearchData text(const QString &t, bool caseSensitive = false)
{
    TSubSearchData d;
    d.SearchFor = true;
    d.SearchText = t;
    d.CaseSensitive = caseSensitive;
    return d;
}

TEST(SubtitleSearch, ConditionsOfOneSubtitle)
{
    struct Case {
        const char *name;
        std::vector<Line> lines;
        QString style;
        bool marked;
        std::function<void(TSubSearchData &)> setUp;
        // Number of the occurrence wanted, counted from 0.
        int n;
        // Found is 1 for a hit and -1 for none. Position and length refer to all lines taken as
        // one text, and both are 0 when no text was searched for.
        int found, pos, len;
    };
    const std::vector<Line> abcDef = {{"abc", {}}, {"def", {}}};
    // Positions start at 0 and a line break takes two characters: the e of "abc", "def" is at 3 +
    // 2 + 1 = 6. In "aaa" the text "aa" occurs at 0 and at 1. Upper-casing the German sharp s to
    // two letters would shift the X in "Straße X" from 7 to 8, so 7 shows that it is not expanded.
    const Case cases[] = {
        {"no condition", abcDef, {}, false, [](TSubSearchData &) {}, 0, 1, 0, 0},
        {"second line counts the first with a two-character break", abcDef, {}, false,
         [](TSubSearchData &d) { d = text("e"); }, 0, 1, 6, 1},
        {"overlapping occurrences count", {{"aaa", {}}}, {}, false, [](TSubSearchData &d) { d = text("aa"); }, 1, 1, 1, 2},
        {"occurrences counted over the lines", {{"xa", {}}, {"ax", {}}}, {}, false,
         [](TSubSearchData &d) { d = text("x"); }, 1, 1, 5, 1},
        {"fewer occurrences than N", abcDef, {}, false, [](TSubSearchData &d) { d = text("e"); }, 1, -1, 0, 0},
        {"case sensitive misses", {{"a word", {}}}, {}, false, [](TSubSearchData &d) { d = text("Word", true); }, 0, -1, 0, 0},
        {"case ignored", {{"a word", {}}}, {}, false, [](TSubSearchData &d) { d = text("Word"); }, 0, 1, 2, 4},
        {"upper-casing keeps positions", {{"Straße X", {}}}, {}, false, [](TSubSearchData &d) { d = text("x"); }, 0, 1, 7, 1},
        {"empty search text occurs nowhere", abcDef, {}, false, [](TSubSearchData &d) { d = text(""); }, 0, -1, 0, 0},
        {"excluded", abcDef, {}, false,
         [](TSubSearchData &d) { d = text("a"); d.Exclude = true; d.ExcludeText = "EF"; }, 0, -1, 0, 0},
        {"exclusion follows the case rule", abcDef, {}, false,
         [](TSubSearchData &d) { d = text("a", true); d.Exclude = true; d.ExcludeText = "EF"; }, 0, 1, 0, 1},
        {"default style, a line in another", {{"a", {}}, {"b", "Song"}}, "*Default", false,
         [](TSubSearchData &d) { d.StyleTest = 1; }, 0, -1, 0, 0},
        {"not default style, a line in another", {{"a", {}}, {"b", "Song"}}, "*Default", false,
         [](TSubSearchData &d) { d.StyleTest = 2; }, 0, 1, 0, 0},
        {"default style, empty names", {{"a", {}}, {"b", "*Default"}}, "", false,
         [](TSubSearchData &d) { d.StyleTest = 1; }, 0, 1, 0, 0},
        {"named style on a line only", {{"a", {}}, {"b", "Song"}}, "", false,
         [](TSubSearchData &d) { d.StyleTest = 3; d.StyleName = "Song"; }, 0, 1, 0, 0},
        {"style names match exactly", {{"a", "song"}}, "", false,
         [](TSubSearchData &d) { d.StyleTest = 3; d.StyleName = "Song"; }, 0, -1, 0, 0},
        {"not the named style, but a line has it", {{"a", {}}, {"b", "Song"}}, "", false,
         [](TSubSearchData &d) { d.StyleTest = 4; d.StyleName = "Song"; }, 0, -1, 0, 0},
        {"must be marked", abcDef, {}, true, [](TSubSearchData &d) { d.MarkedTest = 1; }, 0, 1, 0, 0},
        {"must not be marked", abcDef, {}, true, [](TSubSearchData &d) { d.MarkedTest = 2; }, 0, -1, 0, 0},
        {"line count equal", abcDef, {}, false, [](TSubSearchData &d) { d.LineCountTest = 1; d.LineCount = 2; }, 0, 1, 0, 0},
        {"line count fewer", abcDef, {}, false, [](TSubSearchData &d) { d.LineCountTest = 2; d.LineCount = 2; }, 0, -1, 0, 0},
        {"line count more", abcDef, {}, false, [](TSubSearchData &d) { d.LineCountTest = 3; d.LineCount = 1; }, 0, 1, 0, 0},
        // Without a font system every line measures 0 pixels.
        {"oversize: a line wider than -1", abcDef, {}, false, [](TSubSearchData &d) { d.OversizeTest = 1; }, -1, 1, 0, 0},
        {"all conditions together", abcDef, "Song", true,
         [](TSubSearchData &d) {
             // This assignment must come first, as it would wipe out conditions set before it.
             d = text("D");
             d.StyleTest = 3;
             d.StyleName = "Song";
             d.MarkedTest = 1;
             d.LineCountTest = 1;
             d.LineCount = 2;
         },
         0, 1, 5, 1},
    };
    for (const Case &c : cases) {
        TSubtitles subs;
        TSubtitle *s = addSubtitle(subs, 0, 10, c.lines, c.style, c.marked);
        TSubSearchData d;
        c.setUp(d);
        TSubSearchResult r;
        // The oversize row needs a width limit below the measured 0 pixels, so it is searched with
        // -1 and occurrence 0. The other rows get a limit of 1000, which plays no part in them.
        const bool oversize = d.OversizeTest != 0;
        Search(*s, d, oversize ? -1 : 1000, oversize ? 0 : c.n, r);
        EXPECT_EQ(r.Found, c.found) << c.name;
        // Without a hit the position and length are not compared.
        if (c.found == 1) {
            EXPECT_EQ(r.Pos, c.pos) << c.name;
            EXPECT_EQ(r.Len, c.len) << c.name;
        }
    }
}

TEST(SubtitleSearch, OversizeAndOverlapTests)
{
    TSubtitles subs;
    // The first two subtitles share the frames 90 to 100; the third stands apart.
    addSubtitle(subs, 0, 100, {{"a", {}}});
    addSubtitle(subs, 90, 200, {{"b", {}}});
    addSubtitle(subs, 300, 400, {{"c", {}}});
    struct Case {
        int test;
        int index;
        int found;
    };
    // Test 1 asks for an overlap, test 2 for none. Index 0 overlaps the subtitle after it and
    // index 1 the one before it, so neighbours on both sides must be looked at.
    const Case overlap[] = {{1, 0, 1}, {1, 1, 1}, {1, 2, -1}, {2, 2, 1}, {2, 0, -1}};
    for (const Case &c : overlap) {
        TSubSearchData d;
        d.OverlapTest = c.test;
        TSubSearchResult r;
        Search(*subs.Items(c.index), d, 0, 0, r);
        EXPECT_EQ(r.Found, c.found) << "overlap test " << c.test << " on " << c.index;
    }
    // A line must be wider than the limit to count; one of exactly the same width does not.
    const Case oversize[] = {{1, 0, -1}, {2, 0, 1}};  // lines measure 0 pixels: none is wider than 0
    for (const Case &c : oversize) {
        TSubSearchData d;
        d.OversizeTest = c.test;
        TSubSearchResult r;
        Search(*subs.Items(c.index), d, 0, 0, r);
        EXPECT_EQ(r.Found, c.found) << "oversize test " << c.test;
    }
}

TEST(SubtitleSearch, DocumentInBothDirections)
{
    TSubtitles subs;
    const char *texts[] = {"one", "two", "three", "four", "five"};
    for (int i = 0; i < 5; ++i)
        addSubtitle(subs, i * 100, i * 100 + 50, {{texts[i], {}}});
    struct Case {
        const char *name;
        QString find;
        bool forward;
        int from;
        // The index is that of the subtitle found, -1 for none; the position lies within that
        // subtitle.
        int index, pos;
    };
    // Going forward from 1, "two" has no e and "three" has its first at 3. Going backward from 4,
    // "five" has no o, so "four" is the nearest. A negative start is moved to 0 when going
    // forward, but going backward it finds nothing, as does a start behind the last subtitle.
    const Case cases[] = {
        {"forward from the start", "e", true, 0, 0, 2},
        {"forward from a later index", "e", true, 1, 2, 3},
        {"forward tests the start index", "o", true, 3, 3, 1},
        {"forward from a negative index starts at 0", "t", true, -5, 1, 0},
        {"forward past the end", "e", true, 5, -1, 0},
        {"forward without a match", "z", true, 0, -1, 0},
        {"backward from the last finds the nearest", "o", false, 4, 3, 1},
        {"backward tests the start index", "fi", false, 4, 4, 0},
        {"backward from an invalid index", "o", false, 5, -1, 0},
        {"backward from a negative index", "o", false, -1, -1, 0},
        {"backward without a match", "five", false, 3, -1, 0},
    };
    for (const Case &c : cases) {
        TSubSearchData d = text(c.find);
        d.Forward = c.forward;
        TDocSearchResult r;
        // Set to a value no row expects, so a search that finds nothing has to write the -1
        // itself.
        r.Index = 99;
        Search(subs, d, c.from, 1000, r);
        EXPECT_EQ(r.Index, c.index) << c.name;
        if (c.index >= 0) {
            EXPECT_EQ(r.Pos, c.pos) << c.name;
            EXPECT_EQ(r.Len, c.find.size()) << c.name;
        }
    }
}

TEST(SubtitleSearch, ReplaceNth)
{
    struct Case {
        const char *name;
        QStringList lines;
        QString find, with;
        bool caseSensitive;
        // Counted from 0 through all lines, not anew in each line.
        int n;
        QStringList expected;
    };
    // "a cat, a cat" holds occurrences 0 and 1, so number 2 is the one in the next line. For "aa"
    // in "aaa", number 1 starts at the second letter, which leaves "a" in front of the
    // replacement. A replacement that contains its own search text is not searched again.
    const Case cases[] = {
        {"second occurrence in the first line only", {"a cat, a cat", "cat"}, "cat", "dog", true, 1,
         {"a cat, a dog", "cat"}},
        {"occurrence in a later line", {"a cat, a cat", "cat"}, "cat", "dog", true, 2, {"a cat, a cat", "dog"}},
        {"overlapping occurrences", {"aaa"}, "aa", "X", true, 1, {"aX"}},
        {"case ignored keeps the text around", {"Straße CAT"}, "cat", "dog", false, 0, {"Straße dog"}},
        {"replacement holding its search text", {"ab"}, "a", "aa", true, 0, {"aab"}},
        {"fewer occurrences", {"cat"}, "cat", "dog", true, 1, {"cat"}},
        {"empty search text", {"cat"}, "", "dog", true, 0, {"cat"}},
    };
    for (const Case &c : cases) {
        TSubtitles subs;
        std::vector<Line> lines;
        for (const QString &l : c.lines)
            lines.push_back({l, "Keep"});
        TSubtitle *s = addSubtitle(subs, 0, 10, lines);
        // Building the subtitle may already have marked the document as modified; it is reset so
        // that only the replacement can set it.
        subs.SetModified(false);
        TSubSearchData d = text(c.find, c.caseSensitive);
        d.Replace = true;
        d.ReplaceText = c.with;
        ReplaceNth(*s, d, c.n);
        QStringList got;
        for (const TSubLine &l : s->Lines()) {
            got.append(l.Text);
            // Replacing text must leave the style of each line as it was, changed or not.
            EXPECT_EQ(l.Style, QStringLiteral("Keep")) << c.name;
        }
        EXPECT_EQ(got, c.expected) << c.name;
        // The document counts as modified only if a text really changed; a replacement that finds
        // nothing leaves it unmodified.
        EXPECT_EQ(subs.Modified(), got != c.lines) << c.name;
    }
}

} // namespace
