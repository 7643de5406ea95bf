/*
 * Turns a Delphi-style format text and a list of typed arguments into a string in one
 * left-to-right scan. A shared reader splits each specifier into its fields, and one argument
 * cursor, moved by stars, explicit indexes and the values read, decides which argument comes next.
 * Finite floats become a string of decimal digits that is rounded to the wanted length and then
 * laid out as fixed, scientific, general or money text. The compatibility check uses the same
 * specifier reader without arguments, so a change to how the formatter moves its cursor has to be
 * repeated there.
 */
#include "DelphiFormat.h"

#include <QHash>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace {

// Widths and minimum digit counts beyond this are hostile, not meant: they are cut to it.
constexpr int maxFieldWidth = 1024;
// Extended carries 18 significant decimal digits; more precision than that is noise.
constexpr int maxFloatDigits = 18;

// Sign, digits and exponent are held apart so that rounding and layout work on decimal text, not
// on binary fractions. 1234.5 has digits beginning 12345 and exponent 3.
struct Decimal {
    bool negative = false;
    QByteArray digits;  // significant digits, no leading zero (except for the value zero: "0")
    int exponent = 0;   // value = d1.d2d3... * 10^exponent
};

// The 18 significant digits of v, correctly rounded, as the basis of every float format.
Decimal toDecimal(long double v)
{
    Decimal d;
    d.negative = std::signbit(v);
    long double a = std::fabs(v);
    // Zero gets the single digit that roundDigits tests for; printing it below would give eighteen
    // zeros.
    if (a == 0) {
        d.digits = "0";
        d.exponent = 0;
        return d;
    }
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.17Le", a);
    // d.ddddddddddddddddde[+-]x
    const char *p = buf;
    // Whatever is not a digit is skipped, so a locale that prints a comma as decimal mark yields
    // the same digits.
    while (*p && *p != 'e') {
        if (*p >= '0' && *p <= '9')
            d.digits.append(*p);
        ++p;
    }
    if (*p == 'e')
        d.exponent = std::atoi(p + 1);
    return d;
}

// Rounds to `count` significant digits, half away from zero on the decimal digits.
void roundDigits(Decimal &d, int count)
{
    if (d.digits == "0")
        return;
    // A negative count puts the first digit more than one place below the last one kept, so the
    // value rounds to zero: 0.004 to one decimal has exponent -3 and count -1.
    if (count < 0) {
        d.digits = "0";
        d.exponent = 0;
        return;
    }
    if (count >= d.digits.size())
        return;
    // With count 0 the first digit alone decides: 0.6 to no decimals has exponent -1 and count 0,
    // and its 6 rounds up to digit 1 with exponent 0.
    bool up = d.digits.at(count) >= '5';
    d.digits.truncate(count);
    if (up) {
        // The carry runs left over nines. 9.996 cut to three digits is 999, which leaves no digit
        // to raise, so it becomes 100 with exponent 1, that is 10.0.
        int k = count - 1;
        while (k >= 0 && d.digits[k] == '9') {
            d.digits[k] = '0';
            --k;
        }
        if (k >= 0) {
            d.digits[k] = char(d.digits[k] + 1);
        } else {  // all nines (or nothing kept): one more decimal place
            d.digits = "1" + QByteArray(std::max(count - 1, 0), '0');
            ++d.exponent;
        }
    }
    // Nothing is left when count is 0 and the first digit is below 5, as for 0.04 to one decimal;
    // the value then takes the usual form of zero.
    if (d.digits.isEmpty()) {
        d.digits = "0";
        d.exponent = 0;
    }
}

bool isZero(const Decimal &d)
{
    for (char c : d.digits)
        if (c != '0')
            return false;
    return true;
}

// Positions outside the stored digits read as 0. This supplies the zeros between the mark and the
// first digit of a small value as well as those that end a large one.
char digitAt(const Decimal &d, int pos)  // pos 0 = first significant digit
{
    return pos >= 0 && pos < d.digits.size() ? d.digits.at(pos) : '0';
}

QString nonFinite(long double v)
{
    // NaN is tested first because it compares false with 0 and would come out as INF.
    if (std::isnan(v))
        return QStringLiteral("NAN");
    return v < 0 ? QStringLiteral("-INF") : QStringLiteral("INF");
}

// A comma goes before a digit when the count of digits from there to the end is a multiple of
// three: 1234567 gets one before the 2 and one before the 5. A sign in intPart would be counted as
// a digit, so callers add it afterwards.
QString groupThousands(const QString &intPart)
{
    QString out;
    int n = intPart.size();
    for (int k = 0; k < n; ++k) {
        if (k > 0 && (n - k) % 3 == 0)
            out += QLatin1Char(',');
        out += intPart.at(k);
    }
    return out;
}

// Fixed notation with `decimals` digits after the point; the sign is left to the caller.
void fixedParts(long double v, int decimals, bool &negative, QString &intPart, QString &fracPart)
{
    Decimal d = toDecimal(v);
    // The digits kept are the integer digits plus the decimals: 1234.567 to two decimals has
    // exponent 3, so six are kept and 123457 remains.
    roundDigits(d, d.exponent + 1 + decimals);
    // The sign is settled after rounding, so -0.004 to two decimals gives 0.00 without a minus.
    negative = d.negative && !isZero(d);
    intPart.clear();
    fracPart.clear();
    if (isZero(d)) {
        intPart = QStringLiteral("0");
    } else {
        for (int pos = 0; pos <= d.exponent; ++pos)
            intPart += QLatin1Char(digitAt(d, pos));
        // Below 1 the exponent is negative and the loop adds nothing.
        if (intPart.isEmpty())
            intPart = QStringLiteral("0");
    }
    // Decimal k stands at position exponent + k. For 0.05 the exponent is -2, so k = 1 reads
    // position -1 and gives 0, and k = 2 reads the 5.
    for (int k = 1; k <= decimals; ++k)
        fracPart += isZero(d) ? QLatin1Char('0') : QLatin1Char(digitAt(d, d.exponent + k));
}

QString formatFixed(long double v, int decimals, bool thousands)
{
    if (!std::isfinite(v))
        return nonFinite(v);
    bool neg;
    QString ip, fp;
    fixedParts(v, decimals, neg, ip, fp);
    QString s = neg ? QStringLiteral("-") : QString();
    s += thousands ? groupThousands(ip) : ip;
    if (decimals > 0)
        s += QLatin1Char('.') + fp;
    return s;
}

QString exponentText(int exponent, bool alwaysSign, int minDigits)
{
    QString s = QStringLiteral("E");
    if (exponent < 0)
        s += QLatin1Char('-');
    else if (alwaysSign)
        s += QLatin1Char('+');
    // minDigits only pads; an exponent with more digits is written whole.
    s += QString::number(std::abs(exponent)).rightJustified(minDigits, QLatin1Char('0'));
    return s;
}

// "-d.ddd...E+ddd" with `precision` digits in all.
QString formatExponent(long double v, int precision)
{
    if (!std::isfinite(v))
        return nonFinite(v);
    Decimal d = toDecimal(v);
    roundDigits(d, precision);
    QString s = d.negative && !isZero(d) ? QStringLiteral("-") : QString();
    s += QLatin1Char(digitAt(d, 0));
    if (precision > 1) {
        s += QLatin1Char('.');
        for (int k = 1; k < precision; ++k)
            s += QLatin1Char(digitAt(d, k));
    }
    // 1234.5 with five digits gives 1.2345E+003. Zero is written with exponent 0.
    s += exponentText(isZero(d) ? 0 : d.exponent, true, 3);
    return s;
}

// The shortest of fixed or scientific notation with `precision` significant digits.
QString formatGeneral(long double v, int precision)
{
    if (!std::isfinite(v))
        return nonFinite(v);
    Decimal d = toDecimal(v);
    roundDigits(d, precision);
    // Trailing zeros go first, so that n below counts only digits that have to be shown.
    while (d.digits.size() > 1 && d.digits.endsWith('0'))
        d.digits.chop(1);
    if (isZero(d))
        return QStringLiteral("0");
    QString s = d.negative ? QStringLiteral("-") : QString();
    const int n = int(d.digits.size());
    // Scientific notation starts below 0.0001 and where the integer part would need more than
    // precision digits. With 15 digits, a value of exponent 14 is still written in full and one of
    // exponent 15 becomes 1E15.
    if (d.exponent < -4 || d.exponent >= precision) {
        s += QLatin1Char(d.digits.at(0));
        if (n > 1)
            s += QLatin1Char('.') + QString::fromLatin1(d.digits.mid(1));
        s += exponentText(d.exponent, false, 0);
        return s;
    }
    if (d.exponent < 0) {
        // 0.00012 has exponent -4, so three zeros stand between the mark and the digits 12.
        s += QStringLiteral("0.") + QString(-d.exponent - 1, QLatin1Char('0'))
             + QString::fromLatin1(d.digits);
    } else {
        for (int pos = 0; pos <= d.exponent; ++pos)
            s += QLatin1Char(digitAt(d, pos));
        if (n > d.exponent + 1)
            s += QLatin1Char('.') + QString::fromLatin1(d.digits.mid(d.exponent + 1));
    }
    return s;
}

// A negative amount is put in parentheses instead of getting a minus: -1234.5 with two decimals
// gives ($1,234.50).
QString formatMoney(long double v, int decimals)
{
    if (!std::isfinite(v))
        return nonFinite(v);
    bool neg;
    QString ip, fp;
    fixedParts(v, decimals, neg, ip, fp);
    QString s = QStringLiteral("$") + groupThousands(ip);
    if (decimals > 0)
        s += QLatin1Char('.') + fp;
    return neg ? QLatin1Char('(') + s + QLatin1Char(')') : s;
}

// A minDigits of -1, the mark for no precision, pads nothing.
QString withMinDigits(QString digits, int minDigits)
{
    if (digits.size() < minDigits)
        digits = QString(minDigits - digits.size(), QLatin1Char('0')) + digits;
    return digits;
}

// Keeps the width the argument had at the call: -1 passed as int gives 4294967295, or FFFFFFFF in
// hexadecimal, while a 64-bit -1 gives sixteen F digits.
std::uint64_t asUnsigned(const FormatArg &a)
{
    if (a.kind == FormatArg::Kind::Int)
        return a.wide ? std::uint64_t(a.i) : std::uint64_t(std::uint32_t(a.i));
    return a.u;
}

bool isInteger(const FormatArg &a)
{
    return a.kind == FormatArg::Kind::Int || a.kind == FormatArg::Kind::UInt;
}

// Reads digits (saturating) or "*" at pos. Returns false when neither is there.
bool readNumber(const QString &fmt, qsizetype &pos, long long &value, bool &star)
{
    // For a star, value stays as it was and the caller must fetch the number from an argument.
    star = false;
    if (pos < fmt.size() && fmt.at(pos) == QLatin1Char('*')) {
        star = true;
        ++pos;
        return true;
    }
    bool any = false;
    value = 0;
    while (pos < fmt.size() && fmt.at(pos) >= QLatin1Char('0') && fmt.at(pos) <= QLatin1Char('9')) {
        any = true;
        // Further digits are still consumed but no longer added, so a long run cannot overflow;
        // value ends at 9999999999 at most.
        if (value < 1000000000LL)
            value = value * 10 + (fmt.at(pos).unicode() - '0');
        ++pos;
    }
    return any;
}

// One specifier as written after its "%": the argument index, "-", the width and the precision (each a
// number or "*"), and where its type character stands (the text's length when it ends first).
struct Specifier {
    bool hasIndex = false, indexStar = false;
    long long index = 0;
    bool left = false;
    bool hasWidth = false, widthStar = false;
    long long width = 0;
    // A point with no number after it sets hasPrecision alone, which formatImpl reads as precision
    // 0.
    bool hasPrecision = false, precisionNumber = false, precisionStar = false;
    long long precision = 0;
    qsizetype typePos = 0;
};

Specifier readSpecifier(const QString &fmt, qsizetype p)
{
    const qsizetype n = fmt.size();
    Specifier conv;
    long long num = 0;
    bool star = false;
    // The first number is an index only when a colon follows; otherwise it is already the width.
    // So %5d has width 5, and %1:-8s has index 1, left alignment and width 8.
    bool have = readNumber(fmt, p, num, star);
    if (have && p < n && fmt.at(p) == QLatin1Char(':')) {
        ++p;
        conv.hasIndex = true;
        conv.indexStar = star;
        conv.index = num;
        have = false;
    }
    // A minus is accepted only before the width. In %5-d it ends the reading and stands where the
    // type character should be.
    if (!have && p < n && fmt.at(p) == QLatin1Char('-')) {
        conv.left = true;
        ++p;
    }
    if (!have)
        have = readNumber(fmt, p, num, star);
    if (have) {
        conv.hasWidth = true;
        conv.widthStar = star;
        conv.width = num;
    }
    if (p < n && fmt.at(p) == QLatin1Char('.')) {
        ++p;
        conv.hasPrecision = true;
        if (readNumber(fmt, p, num, star)) {
            conv.precisionNumber = true;
            conv.precisionStar = star;
            conv.precision = num;
        }
    }
    conv.typePos = p;
    return conv;
}

QString formatImpl(const QString &fmt, const FormatArg *args, qsizetype argCount)
{
    // start keeps the place of the "%" so that a rejected specifier can be copied as written.
    // argIndex carries over from one specifier to the next: after %2:d a plain %d reads argument
    // 3, counted from 0.
    QString out;
    out.reserve(fmt.size() + 16);
    qsizetype argIndex = 0;
    const qsizetype n = fmt.size();
    qsizetype i = 0;
    while (i < n) {
        const QChar c = fmt.at(i);
        if (c != QLatin1Char('%')) {
            qsizetype next = fmt.indexOf(QLatin1Char('%'), i);
            if (next < 0)
                next = n;
            out += QStringView(fmt).mid(i, next - i);
            i = next;
            continue;
        }
        const qsizetype start = i;
        qsizetype p = i + 1;
        if (p < n && fmt.at(p) == QLatin1Char('%')) {
            out += QLatin1Char('%');
            i = p + 1;
            continue;
        }
        bool ok = true;
        // Takes an integer argument for "*"; false when there is none.
        auto starArg = [&](long long &value) {
            if (argIndex >= argCount || !isInteger(args[argIndex])) {
                ++argIndex;
                return false;
            }
            const FormatArg &a = args[argIndex++];
            // Large unsigned values are capped before the cast, which could otherwise turn them
            // negative.
            value = a.kind == FormatArg::Kind::Int ? a.i
                    : a.u > std::uint64_t(1000000000) ? 1000000000LL : (long long)a.u;
            return true;
        };

        const Specifier conv = readSpecifier(fmt, p);
        if (conv.hasIndex) {
            long long num = conv.index;
            if (conv.indexStar)
                ok = starArg(num) && ok;
            if (num < 0)
                ok = false;
            argIndex = qsizetype(std::min<long long>(num, 1000000000LL));
        }
        const bool left = conv.left;
        long long width = -1;
        if (conv.hasWidth) {
            long long num = conv.width;
            if (conv.widthStar)
                ok = starArg(num) && ok;
            // A negative width from a star becomes 0 and pads nothing; unlike in printf, it does
            // not switch to left alignment.
            width = std::clamp<long long>(num, 0, maxFieldWidth);
        }
        // -1 means that no precision applies, and a negative star argument gives the same. A bare
        // point keeps the 0 set below, so %.f shows no decimals.
        long long precision = -1;
        if (conv.hasPrecision) {
            precision = 0;
            if (conv.precisionNumber) {
                long long num = conv.precision;
                if (conv.precisionStar)
                    ok = starArg(num) && ok;
                precision = num < 0 ? -1 : std::min<long long>(num, maxFieldWidth);
            }
        }
        p = conv.typePos;
        if (p >= n) {  // the text ended inside the specifier
            out += QStringView(fmt).mid(start);
            break;
        }
        char16_t type = fmt.at(p).unicode();
        if (type >= u'a' && type <= u'z')
            type = char16_t(type - u'a' + u'A');
        // The offending character is not copied here but scanned again, since it may open a
        // specifier itself: in %5%d the text %5 is copied and %d is then read.
        if (!QStringView(u"DUXEFGNMPS").contains(QChar(type))) {
            out += QStringView(fmt).mid(start, p - start);
            i = p;
            continue;
        }
        const qsizetype specEnd = p + 1;
        if (!ok || argIndex >= argCount) {
            if (ok)
                ++argIndex;
            out += QStringView(fmt).mid(start, specEnd - start);
            i = specEnd;
            continue;
        }
        // The argument is taken before its kind is checked, so a mismatched specifier still uses
        // it up and later specifiers keep their arguments.
        const FormatArg &a = args[argIndex++];
        QString text;
        bool matched = true;
        switch (type) {
        case u'D':
            if (a.kind == FormatArg::Kind::Int) {
                // Negating as unsigned also works for the lowest Int64, whose magnitude has no
                // signed form. The minus is added after the padding and is not counted: -5 with
                // precision 3 gives -005.
                text = withMinDigits(QString::number(a.i < 0 ? -(std::uint64_t(a.i)) : std::uint64_t(a.i)),
                                     int(precision));
                if (a.i < 0)
                    text.prepend(QLatin1Char('-'));
            } else if (a.kind == FormatArg::Kind::UInt) {
                text = withMinDigits(QString::number(a.u), int(precision));
            } else {
                matched = false;
            }
            break;
        case u'U':
            if (isInteger(a))
                text = withMinDigits(QString::number(asUnsigned(a)), int(precision));
            else
                matched = false;
            break;
        case u'X':
            if (isInteger(a))
                text = withMinDigits(QString::number(asUnsigned(a), 16).toUpper(), int(precision));
            else
                matched = false;
            break;
        case u'P':
            // Sixteen digits whatever the precision.
            if (a.kind == FormatArg::Kind::Pointer)
                text = QString::number(a.u, 16).toUpper().rightJustified(16, QLatin1Char('0'));
            else
                matched = false;
            break;
        case u'S':
            // For text the precision is a maximum length, and 0 gives an empty text.
            if (a.kind == FormatArg::Kind::String || a.kind == FormatArg::Kind::Char)
                text = precision >= 0 ? a.s.left(precision) : a.s;
            else
                matched = false;
            break;
        default: {  // E F G N M
            if (a.kind != FormatArg::Kind::Float) {
                matched = false;
                break;
            }
            if (type == u'E') {
                // Here the precision counts all significant digits, so 0 is raised to 1; for F, N
                // and M below it counts decimals and 0 is allowed.
                int digits = precision < 0 ? 15 : int(std::clamp<long long>(precision, 1, maxFloatDigits));
                text = formatExponent(a.f, digits);
            } else if (type == u'G') {
                int digits = precision < 0 ? 15 : int(std::clamp<long long>(precision, 1, maxFloatDigits));
                text = formatGeneral(a.f, digits);
            } else {
                int decimals = precision < 0 ? 2 : int(std::min<long long>(precision, maxFloatDigits));
                if (type == u'F')
                    text = formatFixed(a.f, decimals, false);
                else if (type == u'N')
                    text = formatFixed(a.f, decimals, true);
                else
                    text = formatMoney(a.f, decimals);
            }
            break;
        }
        }
        if (!matched) {
            out += QStringView(fmt).mid(start, specEnd - start);
            i = specEnd;
            continue;
        }
        // A text longer than the width stays whole, and the -1 for no width pads nothing.
        if (width > text.size()) {
            const QString pad(int(width - text.size()), QLatin1Char(' '));
            text = left ? text + pad : pad + text;
        }
        out += text;
        i = specEnd;
    }
    return out;
}

// The kind each argument is read as: 'i' integer (d u x and "*"), 'f' float (e f g n m), 's' string,
// 'p' pointer. The scan follows formatImpl's reading of the specifiers exactly. False when one argument
// is read as two kinds.
bool argumentKinds(const QString &fmt, QHash<qsizetype, char> &kinds)
{
    qsizetype argIndex = 0;
    const qsizetype n = fmt.size();
    // A second reading of an argument passes only with the same kind: %0:d %0:x is accepted, %0:d
    // %0:s is not.
    auto use = [&](qsizetype index, char kind) {
        const auto it = kinds.constFind(index);
        if (it != kinds.constEnd() && it.value() != kind)
            return false;
        kinds.insert(index, kind);
        return true;
    };
    qsizetype i = 0;
    while (i < n) {
        if (fmt.at(i) != QLatin1Char('%')) {
            ++i;
            continue;
        }
        qsizetype p = i + 1;
        if (p < n && fmt.at(p) == QLatin1Char('%')) {
            i = p + 1;
            continue;
        }
        const Specifier conv = readSpecifier(fmt, p);
        if (conv.hasIndex) {
            if (conv.indexStar)
                return false; // the index comes from an argument: nothing can be said of it
            argIndex = qsizetype(std::min<long long>(conv.index, 1000000000LL));
        }
        // Stars take their arguments before the value does, width before precision, as in
        // formatImpl: %*.*f reads integer, integer, float.
        if (conv.hasWidth && conv.widthStar && !use(argIndex++, 'i'))
            return false;
        if (conv.hasPrecision && conv.precisionNumber && conv.precisionStar && !use(argIndex++, 'i'))
            return false;
        p = conv.typePos;
        if (p >= n)
            break;
        char16_t type = fmt.at(p).unicode();
        if (type >= u'a' && type <= u'z')
            type = char16_t(type - u'a' + u'A');
        // Stars recorded above stay recorded, because formatImpl has also moved past their
        // arguments when it meets a bad type character.
        if (!QStringView(u"DUXEFGNMPS").contains(QChar(type))) {
            i = p;
            continue;
        }
        const char kind = type == u'S' ? 's' : type == u'P' ? 'p' : QStringView(u"DUX").contains(QChar(type)) ? 'i' : 'f';
        if (!use(argIndex++, kind))
            return false;
        i = p + 1;
    }
    return true;
}

}  // namespace

bool FormatArgumentsCompatible(const QString &Fmt, const QString &Reference)
{
    QHash<qsizetype, char> used, reference;
    if (!argumentKinds(Fmt, used))
        return false;
    if (!argumentKinds(Reference, reference))
        return Fmt == Reference;
    // An argument that Reference does not read gives 0, which is no kind letter, and so counts as
    // a mismatch. Those read by Reference alone are not looked at: %1:s passes for %d %s.
    for (auto it = used.constBegin(); it != used.constEnd(); ++it) {
        if (reference.value(it.key(), 0) != it.value())
            return false;
    }
    return true;
}

QString Format(const QString &fmt, std::initializer_list<FormatArg> args)
{
    return formatImpl(fmt, args.begin(), qsizetype(args.size()));
}

QString Format(const QString &fmt, const QList<FormatArg> &args)
{
    return formatImpl(fmt, args.constData(), args.size());
}
