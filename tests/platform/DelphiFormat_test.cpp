/*
 * Checks Format, which fills Delphi-style format strings from a list of typed arguments, and
 * FormatArgumentsCompatible, which compares the arguments two format strings read. Most tests hand
 * a table of cases to runCases, which formats and compares them one by one. The cases cover number
 * and text layout, argument indexes, rounding, and malformed strings whose specifiers must come
 * out unchanged.
 */
#include "DelphiFormat.h"

#include <QLocale>
#include <gtest/gtest.h>

#include <limits>

namespace {

struct Case {
    const char *fmt;
    QList<FormatArg> args;
    const char *expected;
};

// Texts are read as UTF-8 and compared as std::string, so a mismatch prints readable text along
// with the format that caused it.
void runCases(const std::vector<Case> &cases)
{
    for (const Case &c : cases)
        EXPECT_EQ(Format(QString::fromUtf8(c.fmt), c.args).toStdString(), std::string(c.expected))
            << "format: " << c.fmt;
}

}  // namespace

TEST(DelphiFormat, IntegersAndStrings)
{
    // Precision counts digits without the sign, so -5 with "%.3d" gives "-005". For "%u" and "%x"
    // a negative number wraps at the size of the type passed in: -1 as int gives 2^32 - 1, as long
    // long 2^64 - 1.
    runCases({
        {"%d", {42}, "42"},
        {"%d", {-42}, "-42"},
        {"%.3d", {-5}, "-005"},
        {"%5d|", {42}, "   42|"},
        {"%-5d|", {42}, "42   |"},
        {"%05d", {42}, "   42"},  // no zero flag: "05" is a width
        {"%d", {std::numeric_limits<long long>::min()}, "-9223372036854775808"},
        {"%d", {std::numeric_limits<unsigned long long>::max()}, "18446744073709551615"},
        {"%u", {-1}, "4294967295"},
        {"%u", {-1LL}, "18446744073709551615"},
        {"%x", {255}, "FF"},
        {"0x%.6x", {255}, "0x0000FF"},
        {"%x", {-1}, "FFFFFFFF"},
        {"%X", {0xABCDEFLL}, "ABCDEF"},
        {"%s and %s", {"one", QString("two")}, "one and two"},
        {"%.2s|%5s|%-5s|", {"abcdef", "ab", "cd"}, "ab|   ab|cd   |"},
        {"%s", {QChar(u'ž')}, "ž"},
        {"100%%", {}, "100%"},
        {"%u.%u.%u.%u", {0u, 1u, 0u, 1u}, "0.1.0.1"},
    });
}

TEST(DelphiFormat, IndexesAndStars)
{
    // An index moves the argument counter: after "%1:s" takes "b", a plain "%s" takes argument 2,
    // "c". A star uses up an argument first, so in "%*:s" the 1 is read as the index and picks
    // "a".
    runCases({
        {"%1:s %0:s", {"a", "b"}, "b a"},
        {"%1:s %s", {"a", "b", "c"}, "b c"},  // numbering goes on after an index
        {"%0:s%0:s", {"x"}, "xx"},
        {"%*d|", {4, 7}, "   7|"},
        {"%-*d|", {4, 7}, "7   |"},
        {"%.*f", {1, 2.25}, "2.3"},
        {"%*:s", {1, "a", "b"}, "a"},
        {"%s", {"a", "unused", 3}, "a"},  // extra arguments are ignored
    });
}

TEST(DelphiFormat, FloatsUseDotAndRoundHalfAwayOnDecimals)
{
    // Czech writes a decimal comma, so the expected dots prove that the default locale has no
    // influence on the result.
    QLocale::setDefault(QLocale(QLocale::Czech));
    // Ties go away from zero: 0.25 gives "0.3", where half-to-even would give "0.2". A negative
    // number that rounds to zero loses its sign, as -0.04 does. In "%.3e" the precision counts all
    // the digits of the mantissa, giving "-1.23E-004". "%g" still writes 0.0001 in plain form but
    // turns to an exponent at 1E-5.
    runCases({
        {"%f", {1.0}, "1.00"},
        {"%.3f", {12.3456}, "12.346"},
        {"%.1f", {0.25}, "0.3"},
        {"%.1f", {-0.25}, "-0.3"},
        {"%.0f", {2.5}, "3"},
        {"%.1f", {-0.04}, "0.0"},
        {"%.2f", {9.999}, "10.00"},
        {"%.2f", {0.005}, "0.01"},
        {"%8.3f|", {3.14159L}, "   3.142|"},
        {"%n", {1234567.891}, "1,234,567.89"},
        {"%.0n", {999.5}, "1,000"},
        {"%m", {-1234.5}, "($1,234.50)"},
        {"%e", {1234.5}, "1.23450000000000E+003"},
        {"%.3e", {-0.00012345}, "-1.23E-004"},
        {"%g", {0.5}, "0.5"},
        {"%g", {100.0}, "100"},
        {"%g", {1e20}, "1E20"},
        {"%g", {1e-5}, "1E-5"},
        {"%g", {0.0001}, "0.0001"},
        {"%g", {1.0 / 3}, "0.333333333333333"},
        {"%f", {std::numeric_limits<double>::infinity()}, "INF"},
        {"%f", {std::numeric_limits<double>::quiet_NaN()}, "NAN"},
    });
    // The default locale belongs to the whole process, so Czech must not stay set for the tests
    // that run after this one.
    QLocale::setDefault(QLocale::c());
}

// Format strings come from language files: nothing in them may crash or read past the arguments;
// what cannot be filled stays in the text as written.
TEST(DelphiFormat, HostileFormatStringsAreLeftAsTheyStand)
{
    // An unknown letter uses no argument, so "%q %s" still gives "a" to "%s", while a known
    // specifier of the wrong kind does use one. The long s in "%ſ" upper-cases to "S" in Unicode,
    // yet it must not be taken for "%s".
    runCases({
        {"%", {}, "%"},
        {"50%", {1}, "50%"},
        {"50% done", {}, "50% done"},
        {"%s", {}, "%s"},
        {"%s %s", {"a"}, "a %s"},
        {"%d", {"text"}, "%d"},
        {"%d then %s", {"text", "x"}, "%d then x"},  // the mismatched argument is still used up
        {"%s", {5}, "%s"},
        {"%f", {5}, "%f"},
        {"%p", {5}, "%p"},
        {"%q %s", {"a"}, "%q a"},
        {"%5", {1}, "%5"},
        {"%.", {1}, "%."},
        {"%-", {1}, "%-"},
        {"%9:s", {"a"}, "%9:s"},
        {"%*d", {}, "%*d"},
        {"%*d", {5}, "%*d"},
        {"%*d", {"w", 5}, "%*d"},
        {"%99999999999999999999:s", {"a"}, "%99999999999999999999:s"},
        {"%ſ %s", {"a"}, "%ſ a"},
        {"žluťoučký %s kůň", {"🐎"}, "žluťoučký 🐎 kůň"},
    });
    // Huge widths are cut, not obeyed.
    const QString wide = Format(QStringLiteral("%999999999d"), {1});
    EXPECT_LE(wide.size(), 1024);
    // The cut shortens the padding on the left; the digit itself must survive.
    EXPECT_TRUE(wide.endsWith(QLatin1Char('1')));
    const QString digits = Format(QStringLiteral("%.999999999d"), {1});
    EXPECT_LE(digits.size(), 1024);
    const QString fixed = Format(QStringLiteral("%.999999999f"), {1.5});
    EXPECT_EQ(fixed, QStringLiteral("1.500000000000000000"));
}

TEST(DelphiFormat, PointerIsSixteenHexDigits)
{
    const void *p = reinterpret_cast<const void *>(std::uintptr_t(0xBEEF));
    EXPECT_EQ(Format(QStringLiteral("%p"), {p}), QStringLiteral("000000000000BEEF"));
}

TEST(DelphiFormat, TranslatedTextsMayReadOnlyTheArgumentsOfTheOriginal)
{
    // Hides the Case at the top of the file, whose fields are of no use here.
    struct Case {
        const char *translated;
        const char *original;
        bool compatible;
    };
    // The translation is filled with the arguments meant for the original, so what it reads must
    // exist there and be of the same kind. "%1:s – %0:d" fits "%d - %s" because argument 0 is
    // still a number and argument 1 a text. Integer specifiers may stand in for one another.
    const Case cases[] = {
        {"Sloučit vybrané titulky?", "Do you want to merge selected subtitles (%d)?", true}, // reads fewer
        {"Soubor %s neexistuje.", "File %s does not exist.", true},
        {"%1:s – %0:d", "SubPicture %d - %s", true}, // reordered with indexes
        {"%x / %.3d", "%d of %u", true},              // same kinds
        {"100%% %s", "%s", true},
        {"%s", "%d", false},                          // a string where a number is given
        {"%d %d", "%d", false},                       // an argument the caller does not give
        {"%*d", "%d", false},                         // the width takes an argument too
        {"%*:s", "%s", false},
        {"%0:d %0:s", "%d", false},
        {"%.2f", "%d", false},
        {"%z %s", "%s", true},                        // not a specifier: copied as written
    };
    for (const Case &c : cases)
        EXPECT_EQ(FormatArgumentsCompatible(QString::fromUtf8(c.translated), QString::fromUtf8(c.original)), c.compatible)
            << c.translated << " / " << c.original;
}
