#include "GeneralUnit.h"

#include <clocale>
#include <cmath>
#include <cstdlib>
#include <locale.h>
#include <limits>
#include <string>

#include "DelphiMath.h"
#include "JclFileUtilsWide.h"
#include "JclWideStringTranslation.h"
#include "EncodingTable.h"
#include "ProgramTexts.h"

QString ProgramVersion = QStringLiteral("7.0-Err");
QString ProgramName = QStringLiteral("Cuewright-Err");

namespace {

// How far a product may lie from a whole frame and still count as it: covers the rounding of a
// frame's time to extended precision, far below anything a frame rate can tell apart.
constexpr Extended frameTolerance = 1e-6L;

// Below this magnitude a value is cut to a whole number through double (see cutThroughDouble).
constexpr Extended twoTo52 = 4503599627370496.0L;

// Trunc of a Value with |Value| < 2^52. The conversion goes through double because the C library's
// 80-bit rounding routines and the 80-bit conversion to an integer are slow. The double nearest to
// Value lies at most one whole number away from its Trunc, outward; that case is set right against
// the exact Value.
Int64 cutThroughDouble(Extended value)
{
    Int64 cut = static_cast<Int64>(static_cast<double>(value));
    if (value >= 0 && Extended(cut) > value)
        --cut;
    else if (value < 0 && Extended(cut) < value)
        ++cut;
    return cut;
}

// Trunc of Value, except that a Value within frameTolerance / Scale of a whole number counts as that
// number. Scale is the number of frames (or half frames) in one unit of Value; 0 gives plain Trunc.
Int64 truncAbsorbed(Extended value, Extended scale)
{
    // The usual case, the same result without the slow routines: Trunc is the cut, and the nearest
    // whole number (std::nearbyint, ties to even) is the cut or its outward neighbour, since the
    // fraction is exact. Only an outward nearest number can differ from the cut.
    if (std::fabs(value) < twoTo52) {  // false for NaN
        const Int64 cut = cutThroughDouble(value);
        const Extended fraction = value - Extended(cut);
        const Extended size = std::fabs(fraction);
        if (size > 0.5L || (size == 0.5L && cut % 2 != 0)) {
            const Int64 outward = fraction > 0 ? cut + 1 : cut - 1;
            if (scale > 0 && std::fabs(value - Extended(outward)) * scale <= frameTolerance)
                return outward;
        }
        return cut;
    }
    const Extended whole = std::nearbyint(value);
    if (scale > 0 && std::fabs(value - whole) * scale <= frameTolerance)
        return DelphiTrunc(whole);
    return DelphiTrunc(value);
}

bool rateUsable(Extended fps)
{
    return fps != 0 && !std::isnan(fps);
}

bool isDigit(QChar c)
{
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

// Numbers are read with "." whatever locale the program runs in.
locale_t cLocale()
{
    static const locale_t loc = newlocale(LC_ALL_MASK, "C", locale_t(nullptr));
    return loc;
}

} // namespace

Extended FramesToSeconds(Int64 Frame, Extended FPS)
{
    if (!rateUsable(FPS))
        return 0;
    return Extended(Frame) / FPS;
}

Int64 SecondsToFrames(Extended Seconds, Extended FPS)
{
    return truncAbsorbed(Seconds * FPS, 1);
}

DVD_HMSF_TIMECODE SecondsToHMSF(Extended Seconds, Extended FPS)
{
    // Each step absorbs a representation error below frameTolerance half frames, so a whole second
    // (or minute, hour) reached from a frame's time is not cut one short.
    const Extended halfFrames = rateUsable(FPS) && FPS > 0 ? FPS * 2 : 0;
    DVD_HMSF_TIMECODE tc;
    Extended t = Seconds;
    tc.bHours = std::uint8_t(truncAbsorbed(t / 3600, halfFrames * 3600));
    t = t - Extended(tc.bHours) * 3600;
    tc.bMinutes = std::uint8_t(truncAbsorbed(t / 60, halfFrames * 60));
    t = t - Extended(tc.bMinutes) * 60;
    tc.bSeconds = std::uint8_t(truncAbsorbed(t, halfFrames));
    t = t - Extended(tc.bSeconds);
    tc.bFrames = std::uint8_t(truncAbsorbed(t * FPS * 2, 1));
    return tc;
}

DVD_HMSF_TIMECODE FramesToHMSF(Int64 Frame, Extended FPS)
{
    return SecondsToHMSF(FramesToSeconds(Frame, FPS), FPS);
}

Extended HMSFToSeconds(DVD_HMSF_TIMECODE TimeCode, Extended FPS)
{
    const std::int32_t whole = std::int32_t(TimeCode.bHours) * 3600 + std::int32_t(TimeCode.bMinutes) * 60 +
                               std::int32_t(TimeCode.bSeconds);
    const Extended frames = rateUsable(FPS) ? Extended(TimeCode.bFrames) / (FPS * 2) : 0;
    return frames + Extended(whole);
}

int WideStrToIntDef(const QString &Text, int Default)
{
    const QString s = WideTrim(Text);
    const qsizetype n = s.size();
    qsizetype i = 0;
    bool negative = false;
    if (i < n && (s[i] == QLatin1Char('+') || s[i] == QLatin1Char('-'))) {
        negative = s[i] == QLatin1Char('-');
        ++i;
    }
    bool hex = false;
    if (i < n && (s[i] == QLatin1Char('$') || s[i] == QLatin1Char('x') || s[i] == QLatin1Char('X'))) {
        hex = true;
        ++i;
    } else if (i + 1 < n && s[i] == QLatin1Char('0') && (s[i + 1] == QLatin1Char('x') || s[i + 1] == QLatin1Char('X'))) {
        hex = true;
        i += 2;
    }
    if (i >= n)
        return Default;

    std::uint64_t value = 0;
    if (hex) {
        int significant = 0;
        for (; i < n; ++i) {
            const int d = WideHexDigitValue(s[i]);
            if (d < 0)
                return Default;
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
        if (value > 2147483648ull)
            return Default;
    }
    if (negative)
        return value == 2147483648ull ? std::numeric_limits<int>::min() : -int(value);
    return value > 2147483647ull ? Default : int(value);
}

Extended WideStrToFloatDef(const QString &Text, Extended Default)
{
    QString s = Text;
    s.replace(QLatin1Char(','), QLatin1Char('.'));
    s = WideTrim(s);
    const qsizetype n = s.size();
    qsizetype i = 0;
    bool negative = false;
    if (i < n && (s[i] == QLatin1Char('+') || s[i] == QLatin1Char('-'))) {
        negative = s[i] == QLatin1Char('-');
        ++i;
    }
    if (i >= n)
        return Default; // empty, or a sign alone

    std::string number;
    const qsizetype intStart = i;
    while (i < n && isDigit(s[i]))
        number += char(s[i++].unicode());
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
    return negative ? -value : value;
}

int PosNoCase(const QString &SubText, const QString &Text)
{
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
    Indexes.reserve(qsizetype(hi) - lo);
    for (Int64 k = lo; k < hi; ++k)
        Indexes.append(int(k));
}

Int64 ClampInt64(Int64 Value, Int64 Min, Int64 Max)
{
    if (Value < Min)
        Value = Min;
    if (Value > Max)
        Value = Max;
    return Value;
}

Extended ClampFloat(Extended Value, Extended Min, Extended Max)
{
    if (Value < Min)
        Value = Min;
    if (Value > Max)
        Value = Max;
    return Value;
}

Int64 InRangeOrMiddleInt64(Int64 Value, Int64 Lo, Int64 Hi)
{
    if (Lo <= Value && Value <= Hi)
        return Value;
    // The sum in 128 bits cannot overflow; the halving truncates toward zero.
    return Int64((__int128(Lo) + __int128(Hi)) / 2);
}

Extended InRangeOrMiddleFloat(Extended Value, Extended Lo, Extended Hi)
{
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
    if (FileName.isEmpty())
        return QString();
    QString root, folder, bare, ext;
    WidePathExtractElements(FileName, root, folder, bare, ext);
    // The root of an absolute path is kept: dropping it would move the file elsewhere.
    if (!folder.isEmpty())
        folder += QLatin1Char('/');
    const QString dotNew = QLatin1Char('.') + NewExt;
    if (ext.isEmpty())
        return root + folder + bare + dotNew;
    if (ext.size() <= 5)
        return Replace ? root + folder + bare + dotNew : FileName;
    return root + folder + bare + ext + dotNew;
}
