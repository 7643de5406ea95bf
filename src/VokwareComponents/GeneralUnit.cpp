/*
 * Reads whole and decimal numbers out of text without regard to the locale, and gives small
 * helpers for text, line lists, ranges, encoding names and file names. Both number readers trim
 * the text, take one sign with takeSign and then walk it by index; a character that fits nowhere
 * gives the caller's default instead of an error. ProgramVersion and ProgramName are the state
 * shared with other code: they hold marker texts until SetProgramVersionFromBuild has run, so
 * whatever shows them must come after that call. ReplaceFileExt relies on the path splitting of
 * WidePathExtractElements.
 */
#include "GeneralUnit.h"

#include <clocale>
#include <cmath>
#include <cstdlib>
#include <locale.h>
#include <limits>
#include <string>

#include "BuildInfo.h"
#include "DelphiFormat.h"
#include "DelphiMath.h"
#include "JclFileUtilsWide.h"
#include "JclWideStringTranslation.h"
#include "EncodingTable.h"
#include "ProgramTexts.h"

QString ProgramVersion = QStringLiteral("7.0-Err");
QString ProgramName = QStringLiteral("Cuewright-Err");

QString BuildProgramVersion()
{
    return Format(QStringLiteral("%u.%u.%u.%u"), {unsigned(CW_VERSION_MAJOR), unsigned(CW_VERSION_MINOR),
                                                  unsigned(CW_VERSION_PATCH), unsigned(CW_VERSION_BUILD)});
}

QString BuildProgramName()
{
    return QStringLiteral(CW_PRODUCT_NAME);
}

void SetProgramVersionFromBuild()
{
    ProgramVersion = BuildProgramVersion();
    ProgramName = BuildProgramName();
}

namespace {

// ASCII digits only, unlike QChar::isDigit, which also accepts the digits of other scripts. The
// readers below subtract '0' from the character or narrow it to char, which is right only for
// these ten.
bool isDigit(QChar c)
{
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

// A "+" or "-" at position I of a number's text is passed over; true for "-".
bool takeSign(const QString &Text, qsizetype &I)
{
    if (I >= Text.size() || (Text[I] != QLatin1Char('+') && Text[I] != QLatin1Char('-')))
        return false;
    return Text[I++] == QLatin1Char('-');
}

// Value raised to Min, then lowered to Max: with Min above Max the result is Max (std::clamp leaves that
// case undefined), and a NaN stays NaN.
template <typename T>
T clampBetween(T Value, T Min, T Max)
{
    if (Value < Min)
        Value = Min;
    if (Value > Max)
        Value = Max;
    return Value;
}

// Numbers are read with "." whatever locale the program runs in.
locale_t cLocale()
{
    // Made at the first call and kept for the life of the process, so no caller may free it.
    static const locale_t loc = newlocale(LC_ALL_MASK, "C", locale_t(nullptr));
    return loc;
}

} // namespace

// Hexadecimal digits fill the 32 bits as they stand, so "$FFFFFFFF" gives -1 and "-$FFFFFFFF"
// gives 1. Decimal text must lie within the range of int, so "4294967295" gives Default.
int WideStrToIntDef(const QString &Text, int Default)
{
    const QString s = WideTrim(Text);
    const qsizetype n = s.size();
    qsizetype i = 0;
    const bool negative = takeSign(s, i);
    bool hex = false;
    if (i < n && (s[i] == QLatin1Char('$') || s[i] == QLatin1Char('x') || s[i] == QLatin1Char('X'))) {
        hex = true;
        ++i;
    } else if (i + 1 < n && s[i] == QLatin1Char('0') && (s[i + 1] == QLatin1Char('x') || s[i + 1] == QLatin1Char('X'))) {
        hex = true;
        i += 2;
    }
    // No digit is left: empty text, a sign alone, or a bare prefix such as "$" or "0x".
    if (i >= n)
        return Default;

    std::uint64_t value = 0;
    if (hex) {
        int significant = 0;
        for (; i < n; ++i) {
            const int d = WideHexDigitValue(s[i]);
            if (d < 0)
                return Default;
            // Leading zeros are not counted, so "$0000000012" is accepted as 18 although it has
            // ten digits. Eight significant digits are just what 32 bits hold.
            if (value != 0 || d != 0)
                ++significant;
            if (significant > 8)
                return Default;
            value = value * 16 + std::uint64_t(d);
        }
        // All 32 bits, two's complement; the sign applies afterwards (in unsigned arithmetic, so
        // "-$80000000" is the lowest value rather than an overflow).
        const std::uint32_t bits = std::uint32_t(value);
        return int(negative ? 0u - bits : bits);
    }

    for (; i < n; ++i) {
        if (!isDigit(s[i]))
            return Default;
        value = value * 10 + std::uint64_t(s[i].unicode() - u'0');
        // Tested after each digit, so value never exceeds 2147483648 before the next
        // multiplication and a very long number cannot wrap around 64 bits. 2147483648 itself
        // passes, because it is valid after a "-".
        if (value > 2147483648ull)
            return Default;
    }
    // The lowest int has no positive counterpart in int, so negating after the conversion would
    // not work for it; it is returned directly.
    if (negative)
        return value == 2147483648ull ? std::numeric_limits<int>::min() : -int(value);
    return value > 2147483647ull ? Default : int(value);
}

Extended WideStrToFloatDef(const QString &Text, Extended Default)
{
    QString s = Text;
    // Each comma becomes a decimal mark, not a thousands separator: "1,234" reads as 1.234, and
    // "1,234.5" has two marks and gives Default.
    s.replace(QLatin1Char(','), QLatin1Char('.'));
    s = WideTrim(s);
    const qsizetype n = s.size();
    qsizetype i = 0;
    const bool negative = takeSign(s, i);
    if (i >= n)
        return Default; // empty, or a sign alone

    // Only digits, one "." and a checked exponent are copied here, so strtold_l never sees the
    // "inf", "nan" or hexadecimal forms it would otherwise accept.
    std::string number;
    const qsizetype intStart = i;
    while (i < n && isDigit(s[i]))
        number += char(s[i++].unicode());
    // Digits on one side of the mark are enough: "5." and ".5" are both numbers.
    bool anyDigit = i > intStart;
    if (i < n && s[i] == QLatin1Char('.')) {
        ++i;
        number += '.';
        const qsizetype fracStart = i;
        while (i < n && isDigit(s[i]))
            number += char(s[i++].unicode());
        anyDigit = anyDigit || i > fracStart;
    }
    if (i < n && (s[i] == QLatin1Char('e') || s[i] == QLatin1Char('E'))) {
        ++i;
        std::string exponent = "e";
        if (i < n && (s[i] == QLatin1Char('+') || s[i] == QLatin1Char('-')))
            exponent += char(s[i++].unicode());
        const qsizetype expStart = i;
        while (i < n && isDigit(s[i]))
            exponent += char(s[i++].unicode());
        if (i == expStart)
            return Default; // an exponent without digits
        number += exponent;
    }
    if (i != n)
        return Default;
    if (!anyDigit)
        return negative ? -0.0L : 0.0L; // a lone mark, or an exponent with nothing before it

    Extended value = strtold_l(number.c_str(), nullptr, cLocale());
    if (std::isinf(value) || std::isnan(value))
        return Default; // beyond the range of the type
    // The sign was taken off before number was built, so it is put back here.
    return negative ? -value : value;
}

int PosNoCase(const QString &SubText, const QString &Text)
{
    // The position counts in the trimmed text: for "b" in " ab" it is 2, though the letter is
    // third in Text.
    return WideStrSearchNoCase(SubText, WideTrim(Text), 1);
}

QString WideDeleteChars(const QString &Text, const QString &Chars)
{
    QString r;
    r.reserve(Text.size());
    for (const QChar c : Text)
        if (!Chars.contains(c))
            r += c;
    return r;
}

int SkipLetters(const QString &Text, int Index, bool Forward)
{
    const qsizetype len = Text.size();
    if (Forward) {
        // The range test comes first and guards the access to Text. An Index outside the text is
        // returned unchanged. In "ab c", going forward from 1 gives 3 and going backward from 2
        // gives 0.
        while (Index >= 1 && Index <= len && WideIsAlpha(Text[Index - 1]))
            ++Index;
    } else {
        while (Index > 0 && Index <= len && WideIsAlpha(Text[Index - 1]))
            --Index;
    }
    return Index;
}

void AppendToLastLine(QStringList *Lines, const QString &Text)
{
    if (!Lines)
        return;
    // last() needs a line to exist, so an empty list gets one first.
    if (Lines->isEmpty())
        Lines->append(QString());
    Lines->last() += Text;
}

void AppendToLastLineAndBreak(QStringList *Lines, const QString &Text)
{
    if (!Lines)
        return;
    AppendToLastLine(Lines, Text);
    Lines->append(QString());
}

void IndexRangeArray(QList<int> &Indexes, int A, int B)
{
    Indexes.clear();
    if (A == B)
        return;
    const int lo = A < B ? A : B;
    const int hi = A < B ? B : A;
    // Widened before subtracting, since the distance between two ints can exceed the range of int.
    // For A = 5 and B = 2 the list becomes 2, 3, 4.
    Indexes.reserve(qsizetype(hi) - lo);
    for (Int64 k = lo; k < hi; ++k)
        Indexes.append(int(k));
}

Int64 ClampInt64(Int64 Value, Int64 Min, Int64 Max)
{
    return clampBetween(Value, Min, Max);
}

Extended ClampFloat(Extended Value, Extended Min, Extended Max)
{
    return clampBetween(Value, Min, Max);
}

Int64 InRangeOrMiddleInt64(Int64 Value, Int64 Lo, Int64 Hi)
{
    // With Lo above Hi no value passes, so the middle is returned. For limits 1 and 4, a Value of
    // 10 gives 2.
    if (Lo <= Value && Value <= Hi)
        return Value;
    // The sum in 128 bits cannot overflow; the halving truncates toward zero.
    return Int64((__int128(Lo) + __int128(Hi)) / 2);
}

Extended InRangeOrMiddleFloat(Extended Value, Extended Lo, Extended Hi)
{
    // A NaN fails both comparisons and so gives the middle as well.
    if (Lo <= Value && Value <= Hi)
        return Value;
    return (Lo + Hi) / 2;
}

QString EncodingDisplayName(std::uint8_t Id)
{
    for (const TEncodingTableEntry &e : EncodingTable)
        if (e.Id == int(Id))
            return e.DisplayName + QStringLiteral(" (") + e.CharsetName + QLatin1Char(')');
    return QString();
}

QString EncodingDisplayNameOrEmpty(int Id)
{
    // Has to be tested before the narrowing, which would turn -1 into the id 255.
    if (Id == -1)
        return QString();
    return EncodingDisplayName(IntToMimeChar(Id));
}

std::uint8_t IntToMimeChar(int Value)
{
    return std::uint8_t(Value & 0xFF);
}

QString FileKindName(int Kind)
{
    switch (Kind) {
    case 1:
    case 2:
        return S_FTYPE_SUB;
    case 3:
        return S_FTYPE_MVD;
    case 4:
        return S_FTYPE_WSP;
    case 5:
        return S_FTYPE_AV;
    case 6:
        return S_FTYPE_PLS;
    default:
        return S_FTYPE_Unknown;
    }
}

int IntToRepeatMode(int Value)
{
    return Value >= 0 && Value <= 3 ? Value : 0;
}

std::uint8_t IntToFormatId(int Value)
{
    return Value >= 0 && Value <= 6 ? std::uint8_t(Value) : 0;
}

QString ReplaceFileExt(const QString &FileName, const QString &NewExt, bool Replace)
{
    // An empty name stays empty; otherwise the result would be a bare extension.
    if (FileName.isEmpty())
        return QString();
    QString root, folder, bare, ext;
    WidePathExtractElements(FileName, root, folder, bare, ext);
    // The root of an absolute path is kept: dropping it would move the file elsewhere.
    if (!folder.isEmpty())
        folder += QLatin1Char('/');
    // The dot is added here, so a NewExt that brought its own would end up with two.
    const QString dotNew = QLatin1Char('.') + NewExt;
    if (ext.isEmpty())
        return root + folder + bare + dotNew;
    // The size includes the dot: ".html" has 5 characters and is replaced. A name that ends in a
    // dot has the extension "." and comes here too.
    if (ext.size() <= 5)
        return Replace ? root + folder + bare + dotNew : FileName;
    // Replace plays no part here: "movie.backup" with "srt" becomes "movie.backup.srt" either way.
    return root + folder + bare + ext + dotNew;
}
