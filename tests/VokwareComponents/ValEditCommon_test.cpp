// Value kinds, clamps, the h:mm:ss time text and the conversion of typed text, each run under a
// region that writes decimals with a comma and one that writes them with a dot.
#include "ValEditCommon.h"

#include <QLocale>
#include <QRegularExpression>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

struct Region {
    QLocale::Language language;
    QLocale::Territory territory;
    const char *separator;
};

void PrintTo(const Region &region, std::ostream *os)
{
    *os << "separator " << region.separator;
}

class ValEditCommonTest : public ::testing::TestWithParam<Region> {
protected:
    void SetUp() override
    {
        saved = QLocale();
        QLocale::setDefault(QLocale(GetParam().language, GetParam().territory));
        ASSERT_EQ(QLocale().decimalPoint(), QString::fromLatin1(GetParam().separator));
    }
    void TearDown() override { QLocale::setDefault(saved); }
    // The expected text with "," standing for the regional separator.
    static QString regional(const char *text)
    {
        return QString::fromLatin1(text).replace(QLatin1Char(','),
                                                 QString::fromLatin1(GetParam().separator));
    }
    QLocale saved;
};

INSTANTIATE_TEST_SUITE_P(Regions, ValEditCommonTest,
                         ::testing::Values(Region{QLocale::Czech, QLocale::Czechia, ","},
                                           Region{QLocale::English, QLocale::UnitedStates, "."}),
                         [](const auto &info) { return std::string(info.param.separator[0] == ',' ? "Comma" : "Dot"); });

TEST(ValEditCommonClamp, MinIsTestedFirst)
{
    struct Case { int value, min, max, expected; };
    const Case cases[] = {
        {5, 10, 0, 10}, {20, 10, 0, 0}, {-3, 0, 10, 0}, {7, 0, 10, 7}, {10, 0, 10, 10}, {11, 0, 10, 10},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.value << " in " << c.min << ".." << c.max);
        EXPECT_EQ(EnsureRangeInt(c.value, c.min, c.max), c.expected);
        EXPECT_EQ(EnsureRangeInt64(c.value, c.min, c.max), c.expected);
        EXPECT_EQ(EnsureRangeFloat(c.value, c.min, c.max), static_cast<Extended>(c.expected));
    }
    // No tolerance: a value a hair above the limit is clamped.
    EXPECT_EQ(EnsureRangeFloat(1.0L + 1e-18L, 0, 1), 1.0L);
    EXPECT_EQ(EnsureRangeInt64(std::numeric_limits<Int64>::min(), -5, 5), -5);
}

TEST_P(ValEditCommonTest, SecondsToHMS)
{
    struct Case { Extended seconds; int decimals; const char *expected; };
    const Case cases[] = {
        {0, 0, "0:00:00"},
        {59.9L, 0, "0:00:59"},           // truncated without decimals, never rounded
        {3725.5L, 3, "1:02:05,500"},
        {-1.25L, 2, "-0:00:01,25"},
        {59.9996L, 3, "0:01:00,000"},    // the rounded fraction carries into minutes
        {3599.9996L, 3, "1:00:00,000"},  // ... and into hours
        {1.5L, -2, "0:00:01"},           // a negative count means no decimals
        {90000, 0, "25:00:00"},          // hours are not limited
        {0.125L, 2, "0:00:00,12"},       // halves to even
        {0.375L, 2, "0:00:00,38"},
        {0.25L, 1, "0:00:00,2"},
        {0.75L, 1, "0:00:00,8"},
        {0.001L, 3, "0:00:00,001"},      // zero-padded on the left
        {45296.789L, 6, "12:34:56,789000"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << static_cast<double>(c.seconds) << " / " << c.decimals);
        EXPECT_EQ(SecondsToHMS(c.seconds, c.decimals), regional(c.expected));
    }
    EXPECT_EQ(SecondsToHMSMs(3725.5L), regional("1:02:05,500"));
}

TEST_P(ValEditCommonTest, SecondsToHMSFailsWithFixedText)
{
    // The failure text keeps its comma whatever the region and the number of decimals.
    const Extended inf = std::numeric_limits<Extended>::infinity();
    EXPECT_EQ(SecondsToHMS(std::numeric_limits<Extended>::quiet_NaN(), 3), "0:00:00,00");
    EXPECT_EQ(SecondsToHMS(inf, 0), "0:00:00,00");
    EXPECT_EQ(SecondsToHMS(-inf, 2), "-0:00:00,00");
    EXPECT_EQ(SecondsToHMS(1e30L, 0), "0:00:00,00");     // hours beyond the 64-bit range
    EXPECT_EQ(SecondsToHMS(-1e30L, 3), "-0:00:00,00");
    EXPECT_EQ(SecondsToHMS(0.75L, 25), "0:00:00,00");    // fraction too large for 64 bits
    // The largest hour count that fits still writes.
    EXPECT_EQ(SecondsToHMS(3600.0L * 9.0e15L, 0), "9000000000000000:00:00");
}

TEST_P(ValEditCommonTest, HMSToSeconds)
{
    struct Case { const char *text; bool ok; Extended seconds; };
    const Case cases[] = {
        {"1:02:03,5", true, 3723.5L},
        {"1:02:03.5", true, 3723.5L},
        {"2:03", true, 123},
        {"75", true, 75},
        {"-0:00:01.25", true, -1.25L},
        {"-0:00:01,25", true, -1.25L},
        {"1:-2", true, 62},             // only a leading "-" negates; others are dropped
        {"", true, 0},
        {"12,", true, 12},
        {"1,5", true, 1.5L},
        {"1,05", true, 1.05L},
        {"1,500", true, 1.5L},
        {"1:75", true, 135},            // minutes and seconds are not limited to 59
        {":", true, 0},
        {"1::", true, 3600},
        {"1:2,5,5", false, 0},          // a second mark in the fraction
        {"1:2:3:4", false, 0},
        {"x", false, 0},
        {"1:x", false, 0},
        // A fraction of any length: its digits as a decimal fraction, to what the value holds.
        {"-0:00:01,12345678901234567890", true, -1.1234567890123456789L},
        {"0,99999999999999999999999999999", true, 1},
        {"1,000000000000000000000000000005", true, 1},
        {"99999999999999999999", false, 0},
        {"3000000000000000:0:0", false, 0}, // total beyond 64 bits
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        Extended seconds = 99;
        EXPECT_EQ(HMSToSeconds(QString::fromLatin1(c.text), seconds), c.ok);
        // The fraction is digits / 10^count, so 1,05 may differ from the literal 1.05 in the last bit.
        EXPECT_LE(std::fabs(seconds - c.seconds), 1e-15L);
    }
}

TEST_P(ValEditCommonTest, TimeTextRoundTrip)
{
    for (const Extended t : {0.0L, 0.001L, 59.999L, 3723.5L, -1.25L, 86399.999L, 360000.0L}) {
        Extended back = 0;
        ASSERT_TRUE(HMSToSeconds(SecondsToHMSMs(t), back));
        EXPECT_NEAR(static_cast<double>(back), static_cast<double>(t), 1e-9);
    }
}

TEST_P(ValEditCommonTest, TextToFloatValue)
{
    struct Case { const char *text; TValidateType type; Extended min, max, expected; };
    const Case cases[] = {
        {"1,5", etExtended, 0, 10, 1.5L},
        {"1.5", etExtended, 0, 10, 1.5L},
        {"12", etExtended, 0, 10, 10},
        {"abc", etExtended, 2, 10, 2},
        {"", etExtended, 2, 10, 2},
        {"1.5.5", etExtended, 0, 10, 0},
        {"-2,25", etExtended, -10, 10, -2.25L},
        {"1e2", etExtended, 0, 1000, 100},    // exponents are allowed
        {"2,5E-1", etExtended, 0, 1000, 0.25L},
        {"inf", etExtended, -1, 1000, 0},
        {"1e99999", etExtended, -1, 10, 0},   // out of range: not a number
        {"1:00", etHMS, 0, 1000, 60},
        {"1:00:00", etHMS, 0, 1000, 1000},
        {"x", etHMS, 5, 1000, 5},
        {"123", etInt64, -5, 5, 0},
        {"123", etInt64, 3, 5, 3},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(TextToFloatValue(QString::fromLatin1(c.text), c.type, c.min, c.max), c.expected);
    }
    // The text is read in full extended precision.
    EXPECT_EQ(TextToFloatValue("0,1", etExtended, 0, 1), 0.1L);
}

TEST(ValEditCommonInt64, TextToInt64Value)
{
    struct Case { const char *text; TValidateType type; Extended min, max; Int64 expected; };
    const Case cases[] = {
        {"42", etInt64, 0, 40.5L, 40},          // the limit is rounded halves to even
        {"42", etInt64, 0, 41.5L, 42},
        {"4.2", etInt64, -5, 5, 0},
        {"7", etExtended, 1, 9, 1},
        {"-9223372036854775808", etInt64, -1e30L, 1e30L, std::numeric_limits<Int64>::min()},
        {"9223372036854775808", etInt64, -10, 10, 0},   // does not convert
        {"9223372036854775807", etInt64, 0, 1844674407370.95L, 1844674407371},
        {"", etInt64, -3, 3, 0},
        {"-", etInt64, -3, 3, 0},
        {"-7", etInt64, -3, 3, -3},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(TextToInt64Value(QString::fromLatin1(c.text), c.type, c.min, c.max), c.expected);
    }
}

TEST(ValEditCommonPatterns, MatchLikeTheTypingFilter)
{
    struct Case { TValidateType type; const char *text; bool whole; };
    const Case cases[] = {
        {etExtended, "-12,5", true}, {etExtended, "12.", true}, {etExtended, ",5", false},
        {etExtended, "1e5", false},  {etExtended, "", false},
        {etHMS, "-1:02:03,5", true}, {etHMS, "", true}, {etHMS, "1:2:3:4", false}, {etHMS, ".5", true},
        {etInt64, "-", true}, {etInt64, "", true}, {etInt64, "12", true}, {etInt64, "1.2", false},
        // Digits of other scripts are not digits here.
        {etInt64, "\xd9\xa3", false}, {etExtended, "\xd9\xa3", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        const QRegularExpression re(QRegularExpression::anchoredPattern(ValidatePatternOf(c.type)));
        ASSERT_TRUE(re.isValid());
        EXPECT_EQ(re.match(QString::fromUtf8(c.text)).hasMatch(), c.whole);
        EXPECT_EQ(TValuePattern(c.type).Fits(QString::fromUtf8(c.text)), c.whole);
    }
    // Unanchored, the first match is what validation keeps.
    EXPECT_EQ(QRegularExpression(Int64ValuePattern).match("12x3").captured(0), "12");
    EXPECT_EQ(QRegularExpression(ExtendedValuePattern).match("ab1,5c").captured(0), "1,5");
    EXPECT_EQ(QRegularExpression(HMSValuePattern).match("x12").captured(0), "");
    EXPECT_EQ(TValuePattern(etInt64).Kept("12x3"), "12");
    EXPECT_EQ(TValuePattern(etExtended).Kept("ab1,5c"), "1,5");
    EXPECT_EQ(TValuePattern(etExtended).Kept("abc"), "0"); // nothing matches
    EXPECT_EQ(TValuePattern(etHMS).Kept("x12"), "");
}

TEST_P(ValEditCommonTest, FloatToValueText)
{
    struct Case { Extended value; int decimals; const char *expected; };
    const Case cases[] = {
        {1.5L, 3, "1,500"},
        {-0.0L, 2, "0,00"},          // no "-0"
        {-0.0004L, 3, "0,000"},      // rounds to zero: no sign
        {-2.25L, 1, "-2,2"},         // halves to even
        {7.0L, -4, "7"},             // decimals clamped to 0 .. 18
        {1e19L, 3, "1,000000000000000000e+19"},
        {std::numeric_limits<Extended>::quiet_NaN(), 3, "NAN"},
        {-std::numeric_limits<Extended>::infinity(), 3, "-INF"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(FloatToValueText(c.value, c.decimals), regional(c.expected)) << c.expected;
}

TEST(ValEditCommonInt64, ClampToInt64Range)
{
    EXPECT_EQ(ClampToInt64Range(1e30L), 9223372036854775807.0L);
    EXPECT_EQ(ClampToInt64Range(-1e30L), -9223372036854775808.0L);
    EXPECT_EQ(ClampToInt64Range(std::numeric_limits<Extended>::quiet_NaN()), 0);
    EXPECT_EQ(ClampToInt64Range(-12.5L), -12.5L);
}

TEST(ValEditCommonValidation, ValidatedTextValue)
{
    struct Case { TValidateType type; const char *text; bool valid; Extended value; };
    const Case cases[] = {
        {etInt64, "-12", true, -12},
        {etInt64, "-", false, 0},
        {etInt64, "99999999999999999999", false, 0},
        {etHMS, "1:00:01", true, 3601},
        {etHMS, "99999999999999999999", false, 0},
        {etExtended, "12", true, 12},
    };
    for (const Case &c : cases) {
        Extended v = -1;
        EXPECT_EQ(ValidatedTextValue(QString::fromLatin1(c.text), c.type, v), c.valid) << c.text;
        EXPECT_EQ(v, c.value) << c.text;
    }
}

} // namespace
