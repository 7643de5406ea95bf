// The bounded Perl-compatible search: PCRE2's default matching rules, groups, compile errors, and the
// budget that ends any search of any text.
#include <gtest/gtest.h>

#include "QStringPrinter.h"
#include "RegexSearch.h"

using TResult = TBoundedRegexSearch::TResult;

TEST(BoundedRegexSearch, MatchesWithPerlDefaults)
{
    const struct {
        const char *expression;
        QString subject;
        bool matches;
        QString group1;
    } cases[] = {
        {"a(.)c", "xabcx", true, "b"},
        {"a(.)c", "a\nc", false, ""},          // "." stops at a line feed
        {"a(.)c", "a\rc", true, "\r"},         // but not at a carriage return
        {"(?s)a(.)c", "a\nc", true, "\n"},
        {"ABC", "abc", false, ""},             // case-sensitive
        {"(?i)ABC", "abc", true, ""},
        {"^b", "a\nb", false, ""},             // "^" only at the start
        {"(?m)^(b)", "a\nb", true, "b"},
        {"(a)$", "xa\n", true, "a"},           // "$" before a final line feed
        {"(a)$", "xa\nb", false, ""},
        {"(\\d+)", "\u0663\u0664 12", true, "12"},  // ASCII digits only
        {"(č\\w*)", "čáp", true, "č"},               // "\w" is ASCII
        {"(.)", "\U0001F600", true, "\U0001F600"},   // a character outside the BMP is one character
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.expression);
        TBoundedRegexSearch re;
        ASSERT_TRUE(re.SetExpression(QString::fromUtf8(c.expression))) << re.Error().toStdString();
        TRegexBudget budget(1'000'000);
        EXPECT_EQ(re.Exec(c.subject, budget), c.matches ? TResult::Match : TResult::NoMatch);
        if (c.matches) {
            EXPECT_EQ(re.Match(1), c.group1);
        }
    }
}

TEST(BoundedRegexSearch, GroupPositionsAndErrors)
{
    TBoundedRegexSearch re("(b+)|(z)");
    EXPECT_EQ(re.GroupCount(), 2);
    TRegexBudget budget(1000);
    ASSERT_EQ(re.Exec("aabbbc", budget), TResult::Match);
    EXPECT_EQ(re.MatchPos(0), 3);
    EXPECT_EQ(re.MatchLen(1), 3);
    EXPECT_EQ(re.MatchPos(2), 0);  // took no part
    EXPECT_EQ(re.Match(2), "");
    EXPECT_EQ(re.MatchPos(3), 0);  // no such group
    EXPECT_EQ(re.Exec("none", budget), TResult::NoMatch);
    EXPECT_EQ(re.Match(0), "");

    // A lone surrogate in the text neither matches nor fails the search.
    QString broken = "x";
    broken += QChar(0xD800);
    broken += "bb";
    ASSERT_EQ(re.Exec(broken, budget), TResult::Match);
    EXPECT_EQ(re.Match(0), "bb");

    EXPECT_FALSE(re.SetExpression("a(b"));
    EXPECT_FALSE(re.IsValid());
    EXPECT_TRUE(re.Error().contains("offset 3")) << re.Error().toStdString();
    EXPECT_EQ(re.Exec("ab", budget), TResult::NoMatch);
    EXPECT_FALSE(re.SetExpression(""));
}

TEST(BoundedRegexSearch, BudgetEndsHeavyBacktrackingAndIsShared)
{
    const QString subject = QString(40, 'a') + "cb";  // the "b" keeps every attempt from being skipped
    TBoundedRegexSearch heavy("(a|aa)+b");
    TRegexBudget budget(2'000'000);
    EXPECT_EQ(heavy.Exec(subject, budget), TResult::TooComplex);
    EXPECT_TRUE(budget.Spent());

    // A spent budget ends the next search at once; a fresh one lets a light search through.
    TBoundedRegexSearch light("c");
    EXPECT_EQ(light.Exec(subject, budget), TResult::TooComplex);
    TRegexBudget fresh(1000);
    EXPECT_EQ(light.Exec(subject, fresh), TResult::Match);

    // Moving the start of the search over characters costs too.
    TBoundedRegexSearch last("c$");
    TRegexBudget small(10);
    EXPECT_EQ(last.Exec(QString(1000, 'c') + "x", small), TResult::TooComplex);
}
