// Word wrap: whether a subtitle needs it, the three ways of making paragraphs, the greedy and the
// balanced break, padding, and limits that leave no room.
#include <QStringList>
#include <functional>
#include <gtest/gtest.h>

#include "SubtitlesUnit.h"
#include "WordWrapUnit.h"

namespace {

// The helpers build a subtitle from lists of texts and styles, make the wrap parameters, and read
// the texts back. The tests run tables of cases through NeedsWordWrap and WordWrap, which changes
// the subtitle in place and fills a result list with one paragraph number for each line it leaves.
// The last two tests cover limits without room, the styles of the remaining lines, and a subtitle
// without lines.
TSubtitle *addSubtitle(TGenSubtitles &subs, const QStringList &lines, const QStringList &styles = {})
{
    TSubtitle *s = subs.Add();
    for (int i = 0; i < lines.size(); ++i) {
        s->SetLineValue(i, 0, lines[i]);
        // The style list may be shorter than the texts; lines beyond its end get no style set.
        if (i < styles.size())
            s->SetLineValue(i, 1, styles[i]);
    }
    return s;
}

QStringList texts(const TSubtitle &s)
{
    QStringList out;
    for (const TSubLine &l : s.Lines())
        out.append(l.Text);
    return out;
}

// Parameters for a limit counted in characters. Break type 1 is the greedy break and 0 the
// balanced one. Mode 0 joins lines until one starts with the dialog separator, mode 1 makes each
// line its own paragraph, and mode 2 joins all lines whatever they start with.
TWordWrapParams chars(int limit, int breakType = 1, int mode = 0)
{
    TWordWrapParams p;
    p.Mode = mode;
    p.DialogSeparator = QStringLiteral("-");
    p.LimitKind = 1;
    p.CharLimit = limit;
    // This takes effect only with SplitLong set: the table below has three lines that need no wrap
    // without it and do need one with it.
    p.MaxLines = 2;
    p.LineBreakType = breakType;
    return p;
}

TEST(WordWrap, NeedsWordWrap)
{
    struct Case {
        const char *name;
        QStringList lines;
        // A function instead of a value, so that a row can change single fields of what chars()
        // returns.
        std::function<TWordWrapParams()> params;
        bool needs;
    };
    // The limit is inclusive: ten digits fit a limit of 10, while "one two three" with 13
    // characters does not. In the merging modes two short lines need a wrap because they would
    // become one.
    const Case cases[] = {
        {"lines kept apart and fitting", {"one", "two"}, [] { return chars(10, 1, 1); }, false},
        {"lines to be merged", {"one", "two"}, [] { return chars(10, 1, 0); }, true},
        {"one line, merging", {"one"}, [] { return chars(10, 1, 2); }, false},
        {"a line over the limit", {"one two three"}, [] { return chars(10, 1, 1); }, true},
        {"a line exactly at the limit", {"0123456789"}, [] { return chars(10, 1, 1); }, false},
        {"more lines than allowed", {"a", "b", "c"},
         [] {
             TWordWrapParams p = chars(10, 1, 1);
             // Three lines now stand against the MaxLines of 2 that chars() sets.
             p.SplitLong = true;
             return p;
         },
         true},
        {"line count limit off", {"a", "b", "c"}, [] { return chars(10, 1, 1); }, false},
        // Without a font system every text measures 0 pixels.
        {"pixel measure", {"a long line of text"},
         [] {
             TWordWrapParams p = chars(0, 1, 1);
             // Measures by WidthLimit in pixels, so the CharLimit of 0 plays no part.
             p.LimitKind = 0;
             p.WidthLimit = 0;
             return p;
         },
         false},
    };
    for (const Case &c : cases) {
        TSubtitles subs;
        TSubtitle *s = addSubtitle(subs, c.lines);
        EXPECT_EQ(NeedsWordWrap(*s, c.params()), c.needs) << c.name;
    }
}

TEST(WordWrap, ParagraphsAndBreaks)
{
    struct Case {
        const char *name;
        QStringList lines;
        std::function<TWordWrapParams()> params;
        QStringList expected;
        // The paragraph each output line comes from, counted from 0. Three lines broken from one
        // paragraph give 0, 0, 0; two dialog parts that each fit on a line give 0, 1.
        TWordWrapResults results;
    };
    // 5 + 9 * 5 = 50 characters. With a limit of 40 the balanced break gives 25 and 24, the space
    // between them being dropped; the greedy one fills the first line to exactly 40.
    const QString fifty = QStringLiteral("aaaaa bbbb cccc dddd eeee ffff gggg hhhh iiii jjjj");
    // 6 + 15 * 5 = 81 characters, one more than two lines of 40 can hold, so the balanced break
    // has to make three lines.
    QString eightyOne = QStringLiteral("aaaaaa");
    for (int i = 0; i < 15; ++i)
        eightyOne += QStringLiteral(" bbbb");
    // The two break types treat an overlong word differently. Greedy leaves 15 letters whole on a
    // line over the limit of 10; balanced cuts 25 letters into 9, 9 and 7.
    const Case cases[] = {
        {"greedy fills up to the limit", {"one two three four five six"}, [] { return chars(10); },
         {"one two", "three four", "five six"}, {0, 0, 0}},
        {"greedy keeps a long word whole", {"abcdefghijklmno"}, [] { return chars(10); }, {"abcdefghijklmno"}, {0}},
        {"greedy: long word in the middle", {"ab abcdefghijklmno cd"}, [] { return chars(10); },
         {"ab", "abcdefghijklmno", "cd"}, {0, 0, 0}},
        {"dialog parts stay apart", {"-Where is he?", "Gone.", "-Gone where?"}, [] { return chars(40); },
         {"-Where is he? Gone.", "-Gone where?"}, {0, 1}},
        {"empty separator merges everything", {"-Where is he?", "-Gone."},
         [] {
             TWordWrapParams p = chars(40);
             // With no separator to look for, the leading dashes count as plain text and both
             // lines join.
             p.DialogSeparator.clear();
             return p;
         },
         {"-Where is he? -Gone."}, {0}},
        {"mode 1 keeps every line", {" one ", "two"}, [] { return chars(40, 1, 1); }, {"one", "two"}, {0, 1}},
        {"mode 2 merges dialog lines too", {"-a", "-b"}, [] { return chars(40, 1, 2); }, {"-a -b"}, {0}},
        {"empty and blank lines disappear", {"", "\t one\t", "  ", "two "}, [] { return chars(40); }, {"one two"}, {0}},
        {"only empty lines", {"", " "}, [] { return chars(40); }, {}, {}},
        {"balanced breaks near the middle", {fifty}, [] { return chars(40, 0); },
         {"aaaaa bbbb cccc dddd eeee", "ffff gggg hhhh iiii jjjj"}, {0, 0}},
        {"greedy fills the first line instead", {fifty}, [] { return chars(40, 1); },
         {"aaaaa bbbb cccc dddd eeee ffff gggg hhhh", "iiii jjjj"}, {0, 0}},
        // 81 characters: three lines of about 27; a longer line makes the next one shorter.
        {"balanced into three", {eightyOne}, [] { return chars(40, 0); },
         {"aaaaaa bbbb bbbb bbbb bbbb bbbb", "bbbb bbbb bbbb bbbb bbbb", "bbbb bbbb bbbb bbbb bbbb"}, {0, 0, 0}},
        {"balanced break inside a word loses nothing", {"abcdefghijklmnopqrstuvwxy"}, [] { return chars(10, 0); },
         {"abcdefghi", "jklmnopqr", "stuvwxy"}, {0, 0, 0}},
        {"padding up to the limit", {"abcd", "-efghijklmnop"},
         [] {
             TWordWrapParams p = chars(10);
             // "abcd" gets six fill characters to reach 10; the second line already has 13 and
             // stays as it is.
             p.Pad = true;
             p.PadChar = QLatin1Char('_');
             return p;
         },
         {"abcd______", "-efghijklmnop"}, {0, 1}},
        {"greedy with no room: a word per line", {"ab cd ef"}, [] { return chars(0, 1); }, {"ab", "cd", "ef"}, {0, 0, 0}},
        // Without a font system every text measures 0 pixels: a zero measure and a zero limit.
        {"pixel measure of zero", {"one two", "three"},
         [] {
             TWordWrapParams p = chars(0, 0);
             p.LimitKind = 0;
             return p;
         },
         {"one two three"}, {0}},
    };
    for (const Case &c : cases) {
        TSubtitles subs;
        TSubtitle *s = addSubtitle(subs, c.lines);
        // Old entries that must be replaced, not added to.
        TWordWrapResults results = {7, 7};
        WordWrap(*s, c.params(), results);
        EXPECT_EQ(texts(*s), c.expected) << c.name;
        EXPECT_EQ(results, c.results) << c.name;
    }
}

// A limit of 0 or below leaves no room: the balanced break then splits words too (as it does a word
// longer than the limit), but it ends, divides by nothing and loses no character.
TEST(WordWrap, BalancedWithNoRoom)
{
    for (int limit : {0, -5}) {
        for (const QString &text : {QStringLiteral("ab cd ef"), QStringLiteral("a"), QStringLiteral("abcdefgh ij")}) {
            TSubtitles subs;
            TSubtitle *s = addSubtitle(subs, {text});
            TWordWrapResults results;
            WordWrap(*s, chars(limit, 0), results);
            const QStringList lines = texts(*s);
            // Holds for every wrap: one paragraph number for each line left in the subtitle.
            EXPECT_EQ(results.size(), lines.size());
            for (const QString &l : lines)
                EXPECT_FALSE(l.isEmpty()) << text.toStdString();
            QString joined = lines.join(QString());
            // A break may fall at a space, which is dropped, or inside a word, so only the other
            // characters can be compared with the source.
            joined.remove(QLatin1Char(' '));
            EXPECT_EQ(joined, QString(text).remove(QLatin1Char(' '))) << text.toStdString();
        }
    }
}

TEST(WordWrap, LinesThatRemainKeepTheirStyles)
{
    TSubtitles subs;
    // No line starts with the separator, so all three form one paragraph and are broken anew into
    // three lines. Styles stay with the line's position, not with the words: "Song" was on "five"
    // and ends up on "three four".
    TSubtitle *s = addSubtitle(subs, {"one two three four", "five", "six"}, {"Top", "Song", "Other"});
    TWordWrapResults results;
    WordWrap(*s, chars(10), results);
    EXPECT_EQ(texts(*s), (QStringList{"one two", "three four", "five six"}));
    EXPECT_EQ(s->GetLineValue(0, 1), QStringLiteral("Top"));
    EXPECT_EQ(s->GetLineValue(1, 1), QStringLiteral("Song"));
    EXPECT_EQ(s->GetLineValue(2, 1), QStringLiteral("Other"));

    // A subtitle without lines is left alone.
    TSubtitle *empty = subs.Add();
    // An old entry here shows that the list is emptied even when there is nothing to wrap.
    results = {1};
    WordWrap(*empty, chars(10), results);
    EXPECT_EQ(empty->GetLineCount(), 0);
    EXPECT_TRUE(results.isEmpty());
}

} // namespace
