// General routines: frames and times, time codes, number parsing independent of the locale,
// small look-ups and extension replacement on Linux paths.
#include "GeneralUnit.h"

#include <QFile>
#include <QLocale>
#include <QProcess>
#include <QTemporaryDir>
#include <clocale>
#include <cmath>
#include <limits>
#include <vector>
#include <gtest/gtest.h>

#include "DelphiMath.h"
#include "ProgramTexts.h"

namespace {

constexpr Int64 int64Max = std::numeric_limits<Int64>::max();
constexpr Int64 int64Min = std::numeric_limits<Int64>::min();

TEST(FrameTime, ConversionsAndTruncation)
{
    struct Case { Extended seconds, fps; Int64 frame; };
    const Case cases[] = {
        {1.999L, 25, 49},            // 49.975 truncated, never rounded
        {-0.5L, 25, -12},            // toward zero
        {0.0399L, 25, 0},
        {-0.0399L, 25, 0},
        {2.0L, 25, 50},
        {1.99999L, 25, 49},          // 49.99975: a quarter of a millisecond is a real difference
        {1.999999999L, 25, 50},      // 49.999999975: representation error, counts as frame 50
        {-1.999999999L, 25, -50},
        {12.0L, 0, 0},
        {std::numeric_limits<Extended>::quiet_NaN(), 25, 0},
        {1.0L, std::numeric_limits<Extended>::quiet_NaN(), 0},
        {1e30L, 25, int64Max},       // beyond the range: clamped
        {-1e30L, 25, int64Min},
        {std::numeric_limits<Extended>::infinity(), 25, int64Max},
        {-std::numeric_limits<Extended>::infinity(), 25, int64Min},
    };
    for (const Case &c : cases)
        EXPECT_EQ(SecondsToFrames(c.seconds, c.fps), c.frame) << double(c.seconds) << " s at " << double(c.fps);

    EXPECT_EQ(FramesToSeconds(100, 0), 0);
    EXPECT_EQ(FramesToSeconds(100, std::numeric_limits<Extended>::quiet_NaN()), 0);
    EXPECT_EQ(FramesToSeconds(50, 25), 2.0L);
    EXPECT_EQ(FramesToSeconds(-50, 25), -2.0L);
}

// A frame turned into seconds and back is itself, at every common rate, for every frame of ten hours
// on both sides of zero (frame 53 at 25 fps used to come back as 52).
TEST(FrameTime, EveryFrameOfTenHoursSurvivesTheRoundTrip)
{
    EXPECT_EQ(SecondsToFrames(FramesToSeconds(53, 25), 25), 53);
    const Extended rates[] = {24000.0L / 1001.0L, 23.976L, Extended(23.976), 24, 25, 30000.0L / 1001.0L,
                              29.97L, Extended(29.97), 30};
    for (const Extended fps : rates) {
        const Int64 last = Int64(std::ceil(fps * 36000));
        Int64 failures = 0;
        Int64 firstFailure = 0;
        for (Int64 f = -last; f <= last; ++f) {
            if (SecondsToFrames(FramesToSeconds(f, fps), fps) != f) {
                if (failures++ == 0)
                    firstFailure = f;
            }
        }
        EXPECT_EQ(failures, 0) << "at " << double(fps) << " fps, first at frame " << firstFailure;
    }
}

// The conversions as first written, all in extended precision (nearbyint and trunc of the C
// library): the faster road of GeneralUnit must give the same results everywhere.
Int64 referenceTruncAbsorbed(Extended value, Extended scale)
{
    const Extended whole = std::nearbyint(value);
    if (scale > 0 && std::fabs(value - whole) * scale <= 1e-6L)
        return DelphiTrunc(whole);
    return DelphiTrunc(value);
}

Int64 referenceSecondsToFrames(Extended seconds, Extended fps)
{
    return referenceTruncAbsorbed(seconds * fps, 1);
}

DVD_HMSF_TIMECODE referenceSecondsToHMSF(Extended seconds, Extended fps)
{
    const Extended halfFrames = fps != 0 && !std::isnan(fps) && fps > 0 ? fps * 2 : 0;
    DVD_HMSF_TIMECODE tc;
    Extended t = seconds;
    tc.bHours = std::uint8_t(referenceTruncAbsorbed(t / 3600, halfFrames * 3600));
    t = t - Extended(tc.bHours) * 3600;
    tc.bMinutes = std::uint8_t(referenceTruncAbsorbed(t / 60, halfFrames * 60));
    t = t - Extended(tc.bMinutes) * 60;
    tc.bSeconds = std::uint8_t(referenceTruncAbsorbed(t, halfFrames));
    t = t - Extended(tc.bSeconds);
    tc.bFrames = std::uint8_t(referenceTruncAbsorbed(t * fps * 2, 1));
    return tc;
}

// Times on and around frame boundaries (the absorbing tolerance on both sides, exact halves that
// round to even, the edges of the double and Int64 ranges), at the common rates and odd ones.
TEST(FrameTime, FastConversionMatchesExtendedPrecision)
{
    const Extended nan = std::numeric_limits<Extended>::quiet_NaN();
    const Extended inf = std::numeric_limits<Extended>::infinity();
    const Extended rates[] = {0, 23.976L, Extended(23.976), 24000.0L / 1001.0L, 24, 25, 29.97L, Extended(29.97),
                              30000.0L / 1001.0L, 30, 60, 1, 2, 0.001L, 1e-7L, 1e6L, -25, nan, inf};
    // Frames to sweep: small ones on both sides of zero, film lengths, and the magnitudes where the
    // double and the Int64 run out of whole numbers.
    std::vector<Extended> frames;
    for (int f = -300; f <= 300; ++f)
        frames.push_back(f);
    for (const Extended f : {2157.0L, 86313.0L, 107892.0L, 863136.0L, 1e9L, 123456789012.0L, 4503599627370495.0L,
                             4503599627370496.0L, 4503599627370497.0L, 9007199254740993.0L, 4611686018427387904.0L,
                             9223372036854775807.0L, 9223372036854775808.0L, 1e19L, 1e30L})
        frames.insert(frames.end(), {f, -f});
    // Offsets in frames: the tolerance and its neighbours, halves, and plain fractions.
    const Extended offsets[] = {0, 1e-6L, -1e-6L, 0.999999e-6L, -0.999999e-6L, 1.000001e-6L, -1.000001e-6L, 1e-9L,
                                -1e-9L, 1e-18L, -1e-18L, 0.5L, -0.5L, 0.4999999L, -0.4999999L, 0.5000001L, -0.5000001L,
                                0.25L, -0.25L, 0.75L, -0.75L, 0.999999L, -0.999999L, 0.9999995L, -0.9999995L};
    for (const Extended fps : rates) {
        std::vector<Extended> times = {0, -0.0L, nan, inf, -inf, 1e-4930L, -1e-4930L, 1.999999999L, -1.999999999L,
                                       1e300L, -1e300L, 1e4000L, -1e4000L};
        for (const Extended f : frames) {
            for (const Extended off : offsets) {
                times.push_back(FramesToSeconds(Int64(std::fmax(std::fmin(f, 9e18L), -9e18L)), fps) + off / 25);
                times.push_back(f + off);  // whole seconds and halves too (time codes at tiny rates)
                if (fps != 0 && !std::isnan(fps))
                    times.push_back((f + off) / fps);
            }
        }
        // Milliseconds of the first hour and beyond, as subtitle files give them.
        for (Int64 ms = -5000; ms <= 3700000; ms += 997)
            times.push_back(Extended(ms) / 1000);
        for (const Extended t : times) {
            ASSERT_EQ(SecondsToFrames(t, fps), referenceSecondsToFrames(t, fps))
                << "time " << double(t) << " at " << double(fps) << " fps";
            ASSERT_EQ(SecondsToHMSF(t, fps), referenceSecondsToHMSF(t, fps))
                << "time " << double(t) << " at " << double(fps) << " fps";
        }
    }
}

TEST(FrameTime, TimeCodes)
{
    struct Case { Extended seconds, fps; int h, m, s, f; };
    const Case cases[] = {
        {3723.5L, 25, 1, 2, 3, 25},
        {0, 25, 0, 0, 0, 0},
        {59.98L, 25, 0, 0, 59, 49},
        {FramesToSeconds(53, 25), 25, 0, 0, 2, 6},                        // frame byte counts half frames
        {FramesToSeconds(30000, 30000.0L / 1001), 30000.0L / 1001, 0, 16, 41, 0},  // exactly 1001 s
        {FramesToSeconds(107892, 29.97L), 29.97L, 1, 0, 0, 0},            // exactly one hour
        {3599.999L, 25, 0, 59, 59, 49},                                   // a millisecond is no error
        {256.0L * 3600 + 61, 25, 0, 1, 1, 0},                             // hours keep their low 8 bits
    };
    for (const Case &c : cases) {
        const DVD_HMSF_TIMECODE tc = SecondsToHMSF(c.seconds, c.fps);
        EXPECT_EQ(tc, (DVD_HMSF_TIMECODE{std::uint8_t(c.h), std::uint8_t(c.m), std::uint8_t(c.s), std::uint8_t(c.f)}))
            << double(c.seconds) << " s: " << int(tc.bHours) << ":" << int(tc.bMinutes) << ":" << int(tc.bSeconds)
            << "." << int(tc.bFrames);
    }
    EXPECT_EQ(HMSFToSeconds(SecondsToHMSF(3723.5L, 25), 25), 3723.5L);
    EXPECT_EQ(FramesToHMSF(53, 25), SecondsToHMSF(2.12L, 25));
    EXPECT_EQ(HMSFToSeconds(DVD_HMSF_TIMECODE{0, 0, 1, 7}, 0), 1.0L);  // no rate: the frames byte is ignored
    EXPECT_EQ(SecondsToHMSF(std::numeric_limits<Extended>::quiet_NaN(), 25), DVD_HMSF_TIMECODE{});

    // As one 32-bit quantity the hours are the lowest byte.
    const DVD_HMSF_TIMECODE tc{1, 2, 3, 25};
    EXPECT_EQ(tc.toUInt32(), 0x19030201u);
    EXPECT_EQ(DVD_HMSF_TIMECODE::fromUInt32(0x19030201u), tc);
}

TEST(NumberText, WholeNumbers)
{
    struct Case { const char *text; int expected; };
    const int d = -777;
    const Case cases[] = {
        {"  42\t", 42}, {"+42", 42}, {"-42", -42}, {"0042", 42},
        {"$1F", 31}, {"0x1F", 31}, {"x1f", 31}, {"X1F", 31}, {"0X1f", 31},
        {"-$10", -16}, {"$FFFFFFFF", -1}, {"$7FFFFFFF", 2147483647}, {"-$80000000", -2147483647 - 1},
        {"$000000001", 1},           // leading zeros are not significant
        {"$100000000", d},           // a ninth significant digit overflows
        {"2147483647", 2147483647}, {"2147483648", d}, {"-2147483648", -2147483647 - 1}, {"-2147483649", d},
        {"99999999999999999999999", d},
        {"4x", d}, {"", d}, {"   ", d}, {"-", d}, {"+", d}, {"$", d}, {"0x", d}, {"-0x", d},
        {"1 2", d}, {"1.0", d}, {"1,0", d}, {"--1", d}, {"+-1", d}, {"00x1", d}, {"$G", d}, {"1e3", d},
        {"\xef\xbc\x91", d},         // a full-width digit is not a digit here
        {"\xd9\xa3", d},             // nor an Arabic-Indic one
    };
    for (const Case &c : cases)
        EXPECT_EQ(WideStrToIntDef(QString::fromUtf8(c.text), d), c.expected) << "\"" << c.text << "\"";
    // Characters up to 32 are blanks; other white space is not.
    EXPECT_EQ(WideStrToIntDef(QStringLiteral("\x01" "7\x1f"), d), 7);
    EXPECT_EQ(WideStrToIntDef(QString::fromUtf8("\xc2\xa0" "7"), d), d);
}

class FloatText : public ::testing::TestWithParam<const char *>
{
protected:
    // Switches the process to the locale, compiling it into a temporary folder when the system lacks it.
    bool useLocale(const char *name)
    {
        if (std::setlocale(LC_ALL, name))
            return true;
        const QString full = QString::fromLatin1(name);
        if (!localeDir.isValid())
            return false;
        QProcess::execute(QStringLiteral("localedef"), {QStringLiteral("-i"), full.section(QLatin1Char('.'), 0, 0),
                                                        QStringLiteral("-f"), full.section(QLatin1Char('.'), 1),
                                                        localeDir.filePath(full)});
        qputenv("LOCPATH", QFile::encodeName(localeDir.path()));
        return std::setlocale(LC_ALL, name) != nullptr;
    }

    QTemporaryDir localeDir;
};

// The same results under every locale the program may start in, a decimal comma one included.
TEST_P(FloatText, EitherMarkWhateverTheLocale)
{
    const QLocale oldQt;
    const std::string oldC = std::setlocale(LC_ALL, nullptr);
    if (!useLocale(GetParam()))
        GTEST_SKIP() << "locale " << GetParam() << " not available";
    if (std::string(GetParam()).starts_with("de_DE")) {
        ASSERT_STREQ(std::localeconv()->decimal_point, ",");
    }
    QLocale::setDefault(QLocale(QString::fromLatin1(GetParam())));

    struct Case { const char *text; Extended expected; };
    const Extended d = -777.25L;
    const Case cases[] = {
        {"2,5", 2.5L}, {"2.5", 2.5L}, {" -2,5 ", -2.5L}, {"+0.25", 0.25L},
        {"1e3", 1000}, {"1E+3", 1000}, {"2,5e-1", 0.25L}, {"5.", 5}, {",5", 0.5L},
        {",", 0}, {".", 0}, {"e5", 0}, {"-.", 0},
        {"1.000,5", d}, {"1,000,000", d}, {"1e", d}, {"1e+", d}, {"", d}, {"  ", d}, {"-", d}, {"+", d},
        {"1 000", d}, {"inf", d}, {"-INF", d}, {"nan", d}, {"infinity", d}, {"0x1p3", d}, {"1.5f", d},
        {"1e99999", d},                               // beyond the range of the type
        {"\xd9\xab" "5", d},                          // Arabic decimal separator is no mark here
        {"1\xc2\xa0" "5", d},
    };
    for (const Case &c : cases)
        EXPECT_EQ(WideStrToFloatDef(QString::fromUtf8(c.text), d), c.expected) << "\"" << c.text << "\" in " << GetParam();
    // Extended precision, not double: 0.1 read as the nearest long double.
    EXPECT_EQ(WideStrToFloatDef(QStringLiteral("0,1"), d), 0.1L);
    EXPECT_EQ(WideStrToFloatDef(QStringLiteral("1e-99999"), d), 0);

    std::setlocale(LC_ALL, oldC.c_str());
    QLocale::setDefault(oldQt);
}

INSTANTIATE_TEST_SUITE_P(Locales, FloatText, ::testing::Values("C", "C.UTF-8", "de_DE.UTF-8"));

TEST(NumberText, HostileLongInput)
{
    const QString longDigits(200000, QLatin1Char('9'));
    EXPECT_EQ(WideStrToIntDef(longDigits, 5), 5);
    EXPECT_EQ(WideStrToFloatDef(longDigits, 5), 5);  // 1e200000 is beyond even extended range
    EXPECT_EQ(WideStrToFloatDef(QStringLiteral("0.") + longDigits, 5), 1.0L);
    EXPECT_EQ(WideStrToFloatDef(QStringLiteral("1e") + longDigits, 5), 5);
    EXPECT_EQ(WideStrToFloatDef(QStringLiteral("1e-") + longDigits, 5), 0);
}

TEST(TextHelpers, PositionsDeleteAndLetters)
{
    EXPECT_EQ(PosNoCase(QStringLiteral("info"), QStringLiteral("  [Script Info]")), 9);
    EXPECT_EQ(PosNoCase(QStringLiteral("INFO"), QStringLiteral("\t[script info]  ")), 9);
    EXPECT_EQ(PosNoCase(QString(), QStringLiteral("abc")), 0);
    EXPECT_EQ(PosNoCase(QStringLiteral("a"), QStringLiteral("   ")), 0);
    EXPECT_EQ(PosNoCase(QStringLiteral("x"), QString::fromUtf8("ßx")), 2);

    EXPECT_EQ(WideDeleteChars(QStringLiteral("a-b_c-D"), QStringLiteral("-_d")), QStringLiteral("abcD"));

    const QString t = QString::fromUtf8("x příliš, 12");
    struct Case { int index; bool forward; int expected; };
    const Case cases[] = {
        {3, true, 9}, {8, false, 2}, {9, true, 9}, {1, true, 2}, {1, false, 0},
        {12, true, 12}, {13, true, 13}, {0, false, 0}, {5, false, 2},
    };
    for (const Case &c : cases)
        EXPECT_EQ(SkipLetters(t, c.index, c.forward), c.expected) << c.index << (c.forward ? " forward" : " backward");
}

TEST(TextHelpers, LinesAndIndexRanges)
{
    QStringList lines;
    AppendToLastLine(&lines, QStringLiteral("a"));
    AppendToLastLine(&lines, QStringLiteral("b"));
    AppendToLastLineAndBreak(&lines, QStringLiteral("c"));
    AppendToLastLine(&lines, QStringLiteral("d"));
    EXPECT_EQ(lines, QStringList({"abc", "d"}));
    AppendToLastLine(nullptr, QStringLiteral("x"));
    AppendToLastLineAndBreak(nullptr, QStringLiteral("x"));

    QList<int> indexes{9, 9};
    IndexRangeArray(indexes, 7, 3);
    EXPECT_EQ(indexes, QList<int>({3, 4, 5, 6}));
    IndexRangeArray(indexes, 3, 7);
    EXPECT_EQ(indexes, QList<int>({3, 4, 5, 6}));
    IndexRangeArray(indexes, 5, 5);
    EXPECT_TRUE(indexes.isEmpty());
    IndexRangeArray(indexes, std::numeric_limits<int>::max(), std::numeric_limits<int>::max() - 2);
    EXPECT_EQ(indexes, QList<int>({std::numeric_limits<int>::max() - 2, std::numeric_limits<int>::max() - 1}));
}

TEST(Ranges, ClampAndMiddle)
{
    EXPECT_EQ(ClampInt64(5, 10, 0), 0);  // Max wins over Min
    EXPECT_EQ(ClampInt64(-5, 0, 10), 0);
    EXPECT_EQ(ClampInt64(50, 0, 10), 10);
    EXPECT_EQ(ClampFloat(5, 10, 0), 0);
    EXPECT_EQ(ClampFloat(2.5L, 0, 10), 2.5L);

    EXPECT_EQ(InRangeOrMiddleInt64(20, 0, 9), 4);
    EXPECT_EQ(InRangeOrMiddleInt64(-3, -9, -4), -6);  // -13 / 2 toward zero
    EXPECT_EQ(InRangeOrMiddleInt64(5, 0, 9), 5);
    EXPECT_EQ(InRangeOrMiddleInt64(0, int64Max - 2, int64Max), int64Max - 1);  // no overflow of the sum
    EXPECT_EQ(InRangeOrMiddleFloat(20, 0, 9), 4.5L);
    EXPECT_EQ(InRangeOrMiddleFloat(3, 0, 9), 3);
}

TEST(SmallMaps, SettingsValuesAndKinds)
{
    EXPECT_EQ(IntToRepeatMode(3), 3);
    EXPECT_EQ(IntToRepeatMode(4), 0);
    EXPECT_EQ(IntToRepeatMode(-1), 0);
    EXPECT_EQ(IntToFormatId(6), 6);
    EXPECT_EQ(IntToFormatId(7), 0);
    EXPECT_EQ(IntToFormatId(-1), 0);
    EXPECT_EQ(IntToMimeChar(15), 15);
    EXPECT_EQ(IntToMimeChar(256 + 15), 15);

    EXPECT_EQ(FileKindName(1), S_FTYPE_SUB);
    EXPECT_EQ(FileKindName(2), S_FTYPE_SUB);
    EXPECT_EQ(FileKindName(3), S_FTYPE_MVD);
    EXPECT_EQ(FileKindName(4), S_FTYPE_WSP);
    EXPECT_EQ(FileKindName(5), S_FTYPE_AV);
    EXPECT_EQ(FileKindName(6), S_FTYPE_PLS);
    EXPECT_EQ(FileKindName(7), S_FTYPE_Unknown);
    EXPECT_EQ(FileKindName(0), S_FTYPE_Unknown);
    EXPECT_FALSE(S_FTYPE_Unknown.isEmpty());
}

TEST(SmallMaps, EncodingNamesFromTheTable)
{
    EXPECT_EQ(EncodingDisplayName(15), QStringLiteral("Western (Windows-1252)"));
    EXPECT_EQ(EncodingDisplayName(27), QStringLiteral("Unicode (UTF-8)"));
    EXPECT_EQ(EncodingDisplayName(36), QStringLiteral(" (C99)"));  // a row without a display name
    EXPECT_EQ(EncodingDisplayName(23), QString());                 // an id no row has
    EXPECT_EQ(EncodingDisplayName(255), QString());
    EXPECT_EQ(EncodingDisplayNameOrEmpty(-1), QString());
    EXPECT_EQ(EncodingDisplayNameOrEmpty(1), QStringLiteral("Central European (ISO-8859-2)"));
    EXPECT_EQ(EncodingDisplayNameOrEmpty(256 + 15), QStringLiteral("Western (Windows-1252)"));  // low 8 bits
}

TEST(ReplaceFileExt, KeepsFolderAndRoot)
{
    struct Case { const char *name, *ext; bool replace; const char *expected; };
    const Case cases[] = {
        {"/data/movie.sub", "srt", true, "/data/movie.srt"},
        {"/data/movie.sub", "srt", false, "/data/movie.sub"},
        {"/a/b/c.txt", "srt", true, "/a/b/c.srt"},        // an absolute path stays absolute
        {"/a.txt", "ssa", true, "/a.ssa"},
        {"dir/a.txt", "ssa", true, "dir/a.ssa"},          // a relative one stays relative
        {"movie.backup", "srt", true, "movie.backup.srt"},
        {"movie.backup", "srt", false, "movie.backup.srt"},
        {"/x/movie", "srt", false, "/x/movie.srt"},
        {"movie", "srt", true, "movie.srt"},
        {"movie.", "srt", true, "movie.srt"},
        {"/x.y/movie", "srt", true, "/x.y/movie.srt"},    // a dot in a folder is no extension
        {"/x/a:b.sub", "srt", true, "/x/a:b.srt"},
        {"", "srt", true, ""},
    };
    for (const Case &c : cases)
        EXPECT_EQ(ReplaceFileExt(QString::fromUtf8(c.name), QString::fromUtf8(c.ext), c.replace), QString::fromUtf8(c.expected))
            << c.name << (c.replace ? " replace" : " keep");
}

TEST(ProgramTextsOfUnit, VersionBeforeMainWindow)
{
    EXPECT_EQ(ProgramVersion, QStringLiteral("7.0-Err"));
    EXPECT_EQ(ProgramName, QStringLiteral("Cuewright-Err"));
}

} // namespace
