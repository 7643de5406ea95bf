// String routines: positions from 1, search from a start, case folding that keeps positions,
// replace without rescanning, tokens, C escapes.
#include "JclWideStringTranslation.h"

#include <gtest/gtest.h>

namespace {

// Reads up to the terminating zero, so a text with a NUL inside has to be built another way.
QString q(const char16_t *s)
{
    return QString::fromUtf16(s);
}

TEST(WideStrSearch, PositionsCountFromStartOfText)
{
    // Both start and expected count from 1, and 0 means not found.
    struct Case { const char16_t *sub, *s; int start, expected; };
    // The search includes the start position: from 4 the comma at 4 is found, from 5 nothing is. A
    // start below 1 counts as 1, so 0 and -7 both find the comma at 2.
    const Case cases[] = {
        {u",", u"a,b,c", 3, 4},
        {u",", u"a,b,c", 5, 0},
        {u",", u"a,b,c", 0, 2},
        {u",", u"a,b,c", -7, 2},
        {u",", u"a,b,c", 4, 4},
        {u",", u"a,b,c", 6, 0},    // beyond the end
        {u"", u"a,b,c", 1, 0},     // an empty text is never found
        {u"b,c", u"a,b,c", 1, 3},
        {u"B", u"a,b,c", 1, 0},    // exact case
        {u"a", u"", 1, 0},
    };
    for (const Case &c : cases)
        EXPECT_EQ(WideStrSearch(q(c.sub), q(c.s), c.start), c.expected) << QString::fromUtf16(c.sub).toStdString() << " in " << QString::fromUtf16(c.s).toStdString() << " from " << c.start;
}

TEST(WideStrSearch, NoCaseKeepsPositionsWhenUpperCaseWouldGrow)
{
    // "ß" upper-cased as a whole string becomes "SS"; one character at a time it stays one character,
    // so the position of what follows does not shift.
    EXPECT_EQ(WideStrSearchNoCase(q(u"info"), q(u"straße [Script Info]"), 1), 16);
    // Folding reaches beyond ASCII: "ÉTÉ" matches "été", which starts at the fourth character.
    EXPECT_EQ(WideStrSearchNoCase(q(u"ÉTÉ"), q(u"un été"), 1), 4);
    // The matches are "Xa" at 2 and "xa" at 7; a "ß" that grew to two letters would move the
    // second to 8.
    EXPECT_EQ(WideStrFindNth(q(u"aXa ß xa"), q(u"XA"), 2), 7);
}

TEST(WideStrFindNth, CountsOverlappingOccurrencesIgnoringCase)
{
    struct Case { const char16_t *s, *sub; int n, expected; };
    // After a match the search goes on one character further, not behind the match, so "aaa" holds
    // "aa" at 1 and at 2. An n of zero or less finds nothing.
    const Case cases[] = {
        {u"a,b,c", u",", 2, 4},
        {u"a,b,c", u",", 3, 0},
        {u"a,b,c", u",", 0, 0},
        {u"a,b,c", u",", -1, 0},
        {u"aaa", u"aa", 2, 2},
        {u"aaa", u"AA", 3, 0},
        {u"xAbyaB", u"ab", 2, 5},
    };
    for (const Case &c : cases)
        EXPECT_EQ(WideStrFindNth(q(c.s), q(c.sub), c.n), c.expected) << QString::fromUtf16(c.s).toStdString() << " n=" << c.n;
}

TEST(WideStrReplace, ReplacesWithoutOverlapOrRescan)
{
    struct Case { const char16_t *s, *search, *replace; TReplaceFlags flags; const char16_t *expected; };
    // In "aaaa" the pairs at 1 and 3 each become "a", giving "aa"; scanning the result again would
    // shrink it to "a". A blank search is accepted when the text is blank as well and gives the
    // replacement, while with any other text it raises, as the next test shows.
    const Case cases[] = {
        {u"abab", u"ab", u"x", 0, u"xab"},
        {u"abab", u"ab", u"x", rfReplaceAll, u"xx"},
        {u"ABab", u"ab", u"x", rfReplaceAll, u"ABx"},
        {u"ABab", u"ab", u"x", rfReplaceAll | rfIgnoreCase, u"xx"},
        {u"aaaa", u"aa", u"a", rfReplaceAll, u"aa"},          // inserted text is not scanned again
        {u"aaa", u"a", u"aa", rfReplaceAll, u"aaaaaa"},
        {u"aaab", u"aab", u"-", 0, u"a-"},                   // partial match copies one character
        {u"xa", u"ab", u"-", rfReplaceAll, u"xa"},           // match cut by the end of the text
        {u"", u"ab", u"x", rfReplaceAll, u""},
        {u"", u"", u"x", 0, u"x"},
        {u"Straße", u"SSE", u"-", rfIgnoreCase, u"Straße"},  // ß stays one character
        {u"straße", u"SSE", u"-", rfIgnoreCase, u"straße"},
        {u"éTÉ", u"ÉTÉ", u"-", rfIgnoreCase, u"-"},
    };
    for (const Case &c : cases) {
        QString s = q(c.s);
        // The text is changed in place, so s holds the result.
        WideStrReplace(s, q(c.search), q(c.replace), c.flags);
        EXPECT_EQ(s, q(c.expected)) << QString::fromUtf16(c.s).toStdString();
    }
}

TEST(WideStrReplace, BlankSearchRaisesAndLeavesTextAlone)
{
    QString s = QStringLiteral("abc");
    try {
        WideStrReplace(s, QString(), QStringLiteral("x"), rfReplaceAll);
        FAIL() << "no error raised";
    } catch (const EJclStringError &e) {
        EXPECT_STREQ(e.what(), "Search string cannot be blank");
    }
    // The blank search must be noticed before anything is written, so the caller's text survives
    // the exception.
    EXPECT_EQ(s, QStringLiteral("abc"));
}

TEST(WideStrToken, CutsFirstTokenOffTheFront)
{
    // The call returns the first token and removes it from s together with its separator. Without
    // a separator the whole text is the token and s ends up empty, which is how a loop over the
    // tokens can tell that it is done.
    QString s = QStringLiteral("a;b;c");
    EXPECT_EQ(WideStrToken(s, QLatin1Char(';')), QStringLiteral("a"));
    EXPECT_EQ(s, QStringLiteral("b;c"));
    s = QStringLiteral("abc");
    EXPECT_EQ(WideStrToken(s, QLatin1Char(';')), QStringLiteral("abc"));
    EXPECT_TRUE(s.isEmpty());
}

TEST(WideStrTokenToStrings, EmptyTokensInsideButNotAtTheEnd)
{
    struct Case { const char16_t *s; QStringList expected; };
    // A separator closes a token, so "," gives one empty token and "a,b," gives two tokens with
    // nothing after the last comma. An empty text gives no token.
    const Case cases[] = {
        {u"a,,b", {"a", "", "b"}},
        {u"a,b,", {"a", "b"}},
        {u",a", {"", "a"}},
        {u",", {""}},
        {u"", {}},
    };
    for (const Case &c : cases) {
        // The old entry shows that the list is emptied first and not appended to.
        QStringList list{QStringLiteral("old")};
        WideStrTokenToStrings(q(c.s), QLatin1Char(','), list);
        EXPECT_EQ(list, c.expected) << QString::fromUtf16(c.s).toStdString();
    }
}

TEST(WideStrEscapedToString, DecodesCEscapes)
{
    struct Case { const char16_t *s, *expected; };
    // Octal 101 and hex 41 are both 65, "A"; digits past the limit stay as text, so "\1012" gives
    // "A2". Octal 377 is 255, the largest value that fits. An escape that cannot be decoded keeps
    // its backslash, and no input in this table raises.
    const Case cases[] = {
        {u"\\x41", u"A"},
        {u"\\101", u"A"},
        {u"\\1012", u"A2"},           // at most three octal digits
        {u"\\x414", u"A4"},           // at most two hex digits
        {u"\\xfF", u"\u00ff"},
        {u"\\q", u"\\q"},             // unknown escape keeps its backslash
        {u"\\8", u"\\8"},
        {u"ab\\", u"ab\\"},           // a lone trailing backslash stays
        {u"\\x", u"\\x"},
        {u"\\xZ", u"\\xZ"},
        {u"\\x\\n", u"\\x\n"},        // reading goes on after "\x"
        {u"\\a\\b\\f\\n\\r\\t\\v", u"\a\b\f\n\r\t\v"},
        {u"\\\\\\?\\\"\\'", u"\\?\"'"},
        {u"\\377", u"\u00ff"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(WideStrEscapedToString(q(c.s)), q(c.expected)) << QString::fromUtf16(c.s).toStdString();
    // An embedded NUL counts as a character.
    EXPECT_EQ(WideStrEscapedToString(QStringLiteral("a\\0b")), QString(QStringLiteral("a")) + QChar(0) + QStringLiteral("b"));
}

TEST(WideStrEscapedToString, OctalAbove255Raises)
{
    // Octal 400 is 256, the first value past the limit, and 777 is 511. The leading "x" shows that
    // the error also comes after ordinary text.
    for (const char16_t *s : {u"\\777", u"x\\400"}) {
        try {
            WideStrEscapedToString(q(s));
            // Unlike FAIL, this does not leave the test, so the second text is still tried.
            ADD_FAILURE() << "no error for " << QString::fromUtf16(s).toStdString();
        } catch (const EJclStringError &e) {
            EXPECT_STREQ(e.what(), "Numeric constant too large.");
        }
    }
}

TEST(WideStrParts, BeforeAfterLeftRightRest)
{
    // The first match counts and letter case is ignored, so the second "=" stays in the result.
    EXPECT_EQ(WideStrAfter(QStringLiteral("KEY="), QStringLiteral("key=Value=1")), QStringLiteral("Value=1"));
    // When the text is not found, WideStrAfter gives an empty string and WideStrBefore the whole
    // text. An empty search text is treated the same way, as not found.
    EXPECT_EQ(WideStrAfter(QStringLiteral("zz"), QStringLiteral("abc")), QString());
    EXPECT_EQ(WideStrBefore(QStringLiteral("=V"), QStringLiteral("key=value")), QStringLiteral("key"));
    EXPECT_EQ(WideStrBefore(QStringLiteral("zz"), QStringLiteral("abc")), QStringLiteral("abc"));
    EXPECT_EQ(WideStrAfter(QString(), QStringLiteral("abc")), QString());
    EXPECT_EQ(WideStrBefore(QString(), QStringLiteral("abc")), QStringLiteral("abc"));

    // Counts are clipped to the text: too large gives all of it, negative gives nothing.
    EXPECT_EQ(WideStrRight(QStringLiteral("abc"), 5), QStringLiteral("abc"));
    EXPECT_EQ(WideStrRight(QStringLiteral("abc"), 2), QStringLiteral("bc"));
    EXPECT_EQ(WideStrRight(QStringLiteral("abc"), -1), QString());
    EXPECT_EQ(WideStrLeft(QStringLiteral("abc"), 0), QString());
    EXPECT_EQ(WideStrLeft(QStringLiteral("abc"), -3), QString());
    EXPECT_EQ(WideStrLeft(QStringLiteral("abc"), 9), QStringLiteral("abc"));
    // The argument is a position from 1, not a count: 2 starts at "b", 0 acts like 1, and 4 is
    // just past the end.
    EXPECT_EQ(WideStrRestOf(QStringLiteral("abc"), 2), QStringLiteral("bc"));
    EXPECT_EQ(WideStrRestOf(QStringLiteral("abc"), 0), QStringLiteral("abc"));
    EXPECT_EQ(WideStrRestOf(QStringLiteral("abc"), 4), QString());
}

TEST(WideCharClasses, UpperCaseAlphaAndCounting)
{
    // A text passes when it holds no lower-case letter, so digits, punctuation and an empty text
    // pass too.
    EXPECT_TRUE(WideIsUpperCase(QStringLiteral("ABC 12!")));
    EXPECT_TRUE(WideIsUpperCase(QString()));
    EXPECT_FALSE(WideIsUpperCase(q(u"ABCé")));
    EXPECT_TRUE(WideIsUpperCase(q(u"ĚŠČ")));

    struct Case { char16_t c; bool alpha; };
    // Digits of other scripts are no letters either. 0xD83D is the first half of a surrogate pair
    // and names no character on its own.
    const Case cases[] = {
        {u'a', true}, {u'Z', true}, {u'ř', true}, {u'Ж', true}, {u'字', true}, {u'ا', true},
        {u'ि', true},   // Devanagari vowel sign: part of a word
        {u'1', false}, {u' ', false}, {u'-', false}, {u'\'', false}, {u'٣', false}, {0xD83D, false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(WideIsAlpha(QChar(c.c)), c.alpha) << int(c.c);

    // Counts occurrences, not different characters: the dot appears twice and the comma once.
    EXPECT_EQ(WideCountCharsInSet(QStringLiteral("a.b,c.d"), QStringLiteral(".,")), 3);
    EXPECT_EQ(WideCountCharsInSet(QStringLiteral("abc"), QString()), 0);
}

} // namespace

TEST(WideUpperCase, OneCharacterAtATimeKeepsTheLength)
{
    // A full Unicode upper-casing would give "STRASSE" and shift every position behind it.
    EXPECT_EQ(WideUpperCase(q(u"straße été")), q(u"STRAßE ÉTÉ")); // "ß" has no one-character upper case
    EXPECT_EQ(WideUpperCase(q(u"")), q(u""));
}

TEST(WideTrim, RemovesCharactersUpToBlankOnlyAtBothEnds)
{
    struct Case { const char16_t *s, *expected; };
    // Trimming stops at the first character above U+0020, so a no-break space also protects what
    // lies behind it. In the second row the hex escape ends at "x", which is no hex digit, leaving
    // U+0001 followed by the letter.
    const Case cases[] = {
        {u"  a b  ", u"a b"},
        {u"\t\r\n\x01x\x1F ", u"x"},        // control characters go
        {u"\u00A0a\u3000", u"\u00A0a\u3000"}, // Unicode spaces stay (unlike QString::trimmed)
        {u" \u00A0 ", u"\u00A0"},
        {u"   ", u""},
        {u"", u""},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(WideTrim(q(c.s)), q(c.expected)) << QString::fromUtf16(c.s).toStdString();
        // The view is copied with toString() while the temporary text from q() still exists; it
        // must not be kept beyond this statement.
        EXPECT_EQ(WideTrimView(q(c.s)).toString(), q(c.expected)) << QString::fromUtf16(c.s).toStdString();
    }
}
