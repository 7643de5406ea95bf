/*
 * Converts between the text of a value and the value itself for three kinds: decimal number, time
 * as hours, minutes and seconds, and 64-bit integer. A pattern picks out or checks the acceptable
 * part of a text, a parser reads it and reports failure as a bool, and the TextTo functions turn
 * such a failure into 0 before limiting the result. The way back formats a number with the
 * region's decimal separator. The free functions share no mutable state; only TValuePattern keeps
 * its two expressions between calls. The last two functions give sample texts at the limits and
 * the pixel width they need.
 */
#include "ValEditCommon.h"

#include <QFontMetrics>
#include <QLocale>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <string>

// At least one digit is required, but the digits after the mark are optional, so a half-typed
// "12," still matches.
const QString ExtendedValuePattern = QStringLiteral("-?[0-9]+([,\\.][0-9]*)?");
// Each part is optional, so this also matches an empty text, "5", "5:30" and "1::".
const QString HMSValuePattern = QStringLiteral("(-?[0-9]*:?[0-9]*:?[0-9]*)([,\\.][0-9]*)?");
// Matches an empty text or a lone "-" as well; TryTextToInt64 refuses both, so a match alone does
// not mean that the text converts.
const QString Int64ValuePattern = QStringLiteral("-?[0-9]*");

namespace {

// The text written when a time cannot be written; always with a comma, whatever the region.
const QString failedHMSText = QStringLiteral("0:00:00,00");

// One more than the largest Int64, which is why the upper checks against it use >= before a cast.
constexpr Extended int64Bound = 9223372036854775808.0L; // 2^63

// Min is tested first (not std::clamp, which wants Min <= Max).
template <class T>
T ensureRange(T value, T min, T max)
{
    // With Min above Max the order decides: for 10 and 0, a value of 5 gives 10 and a value of 20
    // gives 0. A NaN fails both comparisons and comes back unchanged.
    if (value < min)
        return min;
    if (value > max)
        return max;
    return value;
}

QString twoDigits(Int64 value)
{
    return QString::number(value).rightJustified(2, QLatin1Char('0'));
}

// Accumulates decimal digits into an unsigned value; false on overflow of the 64-bit range
// given by limit.
bool addDigit(std::uint64_t &value, int digit, std::uint64_t limit)
{
    // Tests before multiplying, so the accumulator itself never wraps. With the limit
    // 9223372036854775807 and 922337203685477580 read so far, a 7 still fits, while for an 8 the
    // quotient drops to 922337203685477579 and the digit is refused.
    if (value > (limit - static_cast<std::uint64_t>(digit)) / 10)
        return false;
    value = value * 10 + static_cast<std::uint64_t>(digit);
    return true;
}

bool checkedAdd(Int64 a, Int64 b, Int64 &sum)
{
    // The builtin returns true on overflow, hence the negation. The sum is written even then, in
    // wrapped form, so use it only after a true result.
    return !__builtin_add_overflow(a, b, &sum);
}

bool checkedMul(Int64 a, Int64 b, Int64 &product)
{
    return !__builtin_mul_overflow(a, b, &product);
}

// Every "." and "," of text becomes the decimal separator.
QString withRegionalSeparator(const QString &text, const QString &separator)
{
    QString result;
    result.reserve(text.size());
    for (const QChar c : text) {
        if (c == QLatin1Char('.') || c == QLatin1Char(','))
            result += separator;
        else
            result += c;
    }
    return result;
}

// A floating-point number in decimal notation with the given decimal separator: optional blanks,
// optional sign, digits with an optional fraction, optional exponent, optional blanks.
bool textToExtended(const QString &text, const QString &separator, Extended &value)
{
    QString t = text;
    // std::from_chars knows only "." as the decimal mark, whatever the region.
    if (!separator.isEmpty() && separator != QLatin1String("."))
        t.replace(separator, QStringLiteral("."));
    std::string s;
    s.reserve(static_cast<std::size_t>(t.size()));
    for (const QChar c : t) {
        // Characters beyond ASCII are refused here because the narrowing to char below would turn
        // them into something else.
        if (c.unicode() > 127)
            return false;
        s += static_cast<char>(c.unicode());
    }
    std::size_t begin = 0;
    std::size_t end = s.size();
    while (begin < end && s[begin] == ' ')
        ++begin;
    while (end > begin && s[end - 1] == ' ')
        --end;
    bool negative = false;
    // std::from_chars accepts no leading plus, so the sign is taken off here and put back after
    // parsing.
    if (begin < end && (s[begin] == '+' || s[begin] == '-')) {
        negative = s[begin] == '-';
        ++begin;
    }
    // Digits or the fraction mark must come first: no "inf", "nan" or a second sign.
    if (begin >= end || !(std::isdigit(static_cast<unsigned char>(s[begin])) || s[begin] == '.'))
        return false;
    long double parsed = 0;
    const auto result = std::from_chars(s.data() + begin, s.data() + end, parsed,
                                        std::chars_format::general);
    // The parse must reach the end of the text: "12abc" stops after "12" and is refused. A number
    // outside the range of the type fails too, and value then keeps what it held.
    if (result.ec != std::errc() || result.ptr != s.data() + end)
        return false;
    value = negative ? -parsed : parsed;
    return true;
}

// The fraction digits of a time as the part of a second they write ("5" 0.5, "05" 0.05, "500" 0.5),
// however many there are: read as the decimal number they write, to the nearest value an Extended holds.
// A time typed with more decimals than its field shows keeps them in its value, as any typed time does;
// the field rounds them where it writes the text. False for anything but ASCII digits.
bool fractionDigits(const QString &text, Extended &fraction)
{
    // Putting "0." in front lets the parser do the scaling, so leading zeros count: "05" becomes
    // "0.05".
    std::string s = "0.";
    s.reserve(static_cast<std::size_t>(text.size()) + 2);
    for (const QChar c : text) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
        s += static_cast<char>(c.unicode());
    }
    long double parsed = 0;
    const auto result = std::from_chars(s.data(), s.data() + s.size(), parsed, std::chars_format::fixed);
    if (result.ec != std::errc() || result.ptr != s.data() + s.size())
        return false;
    fraction = parsed;
    return true;
}

} // namespace

const QString &ValidatePatternOf(TValidateType ValType)
{
    // The integer case leaves the switch for the final return, so each path yields a reference to
    // one of the file-level constants, which outlive the caller's use.
    switch (ValType) {
    case etExtended:
        return ExtendedValuePattern;
    case etHMS:
        return HMSValuePattern;
    case etInt64:
        break;
    }
    return Int64ValuePattern;
}

QString RegionalDecimalSeparator()
{
    // Asks the default locale at each call, so a change of that locale takes effect at the next
    // conversion.
    return QLocale().decimalPoint();
}

std::int32_t EnsureRangeInt(std::int32_t Value, std::int32_t Min, std::int32_t Max)
{
    return ensureRange(Value, Min, Max);
}

Int64 EnsureRangeInt64(Int64 Value, Int64 Min, Int64 Max)
{
    return ensureRange(Value, Min, Max);
}

Extended EnsureRangeFloat(Extended Value, Extended Min, Extended Max)
{
    return ensureRange(Value, Min, Max);
}

QString SecondsToHMS(Extended Seconds, std::int32_t Decimals)
{
    // The sign is set aside and the rest works on the absolute value, so -90 gives "-0:01:30" even
    // though its hours are zero. The failure text carries the sign as well.
    const bool negative = Seconds < 0;
    const QString sign = negative ? QStringLiteral("-") : QString();
    const QString failed = sign + failedHMSText;
    if (Decimals < 0)
        Decimals = 0;

    Extended s = std::fabs(Seconds);
    if (!std::isfinite(s))
        return failed;
    // Each unit is cut off and subtracted before the next: 3725.5 gives 1 hour and leaves 125.5,
    // then 2 minutes and leaves 5.5, then 5 seconds and the fraction 0.5.
    const Extended hoursExact = std::trunc(s / 3600);
    // Must come before the cast, since converting a floating-point value that does not fit into an
    // integer is undefined.
    if (hoursExact >= int64Bound)
        return failed;
    Int64 hours = static_cast<Int64>(hoursExact);
    s -= static_cast<Extended>(hours) * 3600;
    Int64 minutes = static_cast<Int64>(std::trunc(s / 60));
    s -= static_cast<Extended>(minutes) * 60;
    Int64 secs = static_cast<Int64>(std::trunc(s));

    // Without decimals the fraction is dropped, not rounded: 59.9 gives "0:00:59".
    if (Decimals == 0)
        return sign + QString::number(hours) + QLatin1Char(':') + twoDigits(minutes)
               + QLatin1Char(':') + twoDigits(secs);

    const Extended scale = std::pow(10.0L, static_cast<Extended>(Decimals));
    const Extended scaled = std::nearbyint((s - static_cast<Extended>(secs)) * scale);
    // A large Decimals can push the scaled fraction past Int64, or make the scale infinite and the
    // product infinite or NaN; each of these ends in the failure text.
    if (!std::isfinite(scaled) || scaled >= int64Bound || scaled < -int64Bound)
        return failed;
    Int64 fraction = static_cast<Int64>(scaled);
    // Rounding can fill up a whole second, which then carries upwards. With 3 decimals, 59.9996
    // scales to 999.6 and rounds to 1000, so the fraction becomes 0, the seconds go from 59 to 60
    // and back to 0, and the result is "0:01:00" with the fraction "000".
    if (static_cast<Extended>(fraction) >= scale) {
        fraction = 0;
        if (++secs >= 60) {
            secs -= 60;
            if (++minutes >= 60) {
                minutes -= 60;
                if (hours == std::numeric_limits<Int64>::max())
                    return failed;
                ++hours;
            }
        }
    }
    // The fraction is padded on the left, because 5 thousandths must read "005" and not "5". Hours
    // are not padded.
    return sign + QString::number(hours) + QLatin1Char(':') + twoDigits(minutes) + QLatin1Char(':')
           + twoDigits(secs) + RegionalDecimalSeparator()
           + QString::number(fraction).rightJustified(Decimals, QLatin1Char('0'));
}

QString SecondsToHMSMs(Extended Seconds)
{
    return SecondsToHMS(Seconds, 3);
}

// Reads a whole text as a decimal integer. Blanks are skipped only in front; a trailing blank
// counts as a wrong character. Value is written on success only, so callers set their own default
// first.
bool TryTextToInt64(const QString &Text, Int64 &Value)
{
    qsizetype i = 0;
    const qsizetype n = Text.size();
    while (i < n && Text.at(i) == QLatin1Char(' '))
        ++i;
    bool negative = false;
    if (i < n && (Text.at(i) == QLatin1Char('+') || Text.at(i) == QLatin1Char('-'))) {
        negative = Text.at(i) == QLatin1Char('-');
        ++i;
    }
    if (i >= n)
        return false;
    // The negative range reaches one further than the positive one, so the limit depends on the
    // sign.
    const std::uint64_t limit =
        negative ? std::uint64_t{1} << 63 : static_cast<std::uint64_t>(std::numeric_limits<Int64>::max());
    std::uint64_t magnitude = 0;
    for (; i < n; ++i) {
        const char16_t c = Text.at(i).unicode();
        if (c < u'0' || c > u'9')
            return false;
        if (!addDigit(magnitude, c - u'0', limit))
            return false;
    }
    // The magnitude 2^63 has no positive Int64 to negate, so the minimum is assigned directly.
    if (negative)
        Value = magnitude == (std::uint64_t{1} << 63) ? std::numeric_limits<Int64>::min()
                                                      : -static_cast<Int64>(magnitude);
    else
        Value = static_cast<Int64>(magnitude);
    return true;
}

bool HMSToSeconds(const QString &Text, Extended &Seconds)
{
    // Cleared first, so a caller that gets false finds 0 in Seconds.
    Seconds = 0;
    const QString separator = RegionalDecimalSeparator();
    QString text = withRegionalSeparator(Text, separator);

    bool negative = false;
    // Only a minus at the very start makes the time negative, and it applies to the whole time.
    // Any later minus is dropped: "-1:-30" is read as "1:30" and gives -90.
    if (text.startsWith(QLatin1Char('-'))) {
        negative = true;
        text.remove(0, 1);
    }
    text.remove(QLatin1Char('-'));

    QString hoursText, minutesText, secondsPart;
    // Parts are assigned from the right: "30" is seconds, "5:30" is minutes and seconds (330), and
    // "1:5:30" has hours as well (3930). A third colon stays in the seconds part and makes its
    // conversion fail.
    const qsizetype colon1 = text.indexOf(QLatin1Char(':'));
    if (colon1 < 0) {
        secondsPart = text;
    } else {
        const qsizetype colon2 = text.indexOf(QLatin1Char(':'), colon1 + 1);
        if (colon2 < 0) {
            minutesText = text.left(colon1);
            secondsPart = text.mid(colon1 + 1);
        } else {
            hoursText = text.left(colon1);
            minutesText = text.mid(colon1 + 1, colon2 - colon1 - 1);
            secondsPart = text.mid(colon2 + 1);
        }
    }

    QString wholeText = secondsPart;
    QString fractionText;
    bool hasFraction = false;
    if (!separator.isEmpty()) {
        const qsizetype mark = secondsPart.indexOf(separator);
        if (mark >= 0) {
            hasFraction = true;
            wholeText = secondsPart.left(mark);
            fractionText = secondsPart.mid(mark + separator.size());
        }
    }

    // An empty part counts as zero, so ":30" is 30 seconds.
    const auto field = [](const QString &t, Int64 &v) {
        return TryTextToInt64(t.isEmpty() ? QStringLiteral("0") : t, v);
    };
    // Minutes and seconds are not held below 60: "90:00" gives 5400.
    Int64 hours = 0, minutes = 0, secs = 0;
    if (!field(hoursText, hours) || !field(minutesText, minutes) || !field(wholeText, secs))
        return false;
    // The fraction's digits, however many: they are a part of a second and never overflow. A fraction
    // with other characters (blanks, a plus) reads as a whole number over ten to the power of its
    // length.
    Extended fraction = 0;
    // The fallback divides by the full length, other characters included: a blank followed by 5
    // has length 2 and gives 5 / 100 = 0.05.
    if (hasFraction && !fractionText.isEmpty() && !fractionDigits(fractionText, fraction)) {
        Int64 whole = 0;
        if (!field(fractionText, whole))
            return false;
        fraction = static_cast<Extended>(whole) / std::pow(10.0L, static_cast<Extended>(fractionText.size()));
    }

    Int64 total = 0, part = 0;
    // Hours can be typed with up to 19 digits, so each product and sum is checked and an overflow
    // makes the whole text fail.
    if (!checkedMul(hours, 3600, total) || !checkedMul(minutes, 60, part)
        || !checkedAdd(total, part, total) || !checkedAdd(total, secs, total))
        return false;

    // An empty fraction ("12,") adds nothing.
    const Extended value = static_cast<Extended>(total) + fraction;
    Seconds = negative ? -value : value;
    return true;
}

Int64 RoundLimitToInt64(Extended Limit)
{
    // NaN would pass both range checks below and reach the cast, so it is dealt with first.
    if (std::isnan(Limit))
        return 0;
    const Extended rounded = std::nearbyint(Limit);
    if (rounded >= int64Bound)
        return std::numeric_limits<Int64>::max();
    if (rounded <= -int64Bound)
        return std::numeric_limits<Int64>::min();
    return static_cast<Int64>(rounded);
}

// Unreadable text counts as 0 and is limited like any other value, so with a Min of 5 it gives 5.
// The integer kind is not parsed here; TextToInt64Value reads it.
Extended TextToFloatValue(const QString &Text, TValidateType ValType, Extended Min, Extended Max)
{
    Extended value = 0;
    switch (ValType) {
    case etExtended: {
        const QString separator = RegionalDecimalSeparator();
        // Both marks are first made the region's own, so "1.5" and "1,5" give the same value.
        if (!textToExtended(withRegionalSeparator(Text, separator), separator, value))
            value = 0;
        break;
    }
    case etHMS:
        if (!HMSToSeconds(Text, value))
            value = 0;
        break;
    case etInt64:
        value = 0;
        break;
    }
    return EnsureRangeFloat(value, Min, Max);
}

Int64 TextToInt64Value(const QString &Text, TValidateType ValType, Extended Min, Extended Max)
{
    Int64 value = 0;
    if (ValType == etInt64 && !TryTextToInt64(Text, value))
        value = 0;
    // The limits are rounded to whole numbers, not cut: a Max of 10.6 allows 11.
    return EnsureRangeInt64(value, RoundLimitToInt64(Min), RoundLimitToInt64(Max));
}

// Unlike RoundLimitToInt64 this keeps the fraction and stays in Extended: 2.5 remains 2.5, and
// only values beyond the Int64 range are moved to its ends.
Extended ClampToInt64Range(Extended Limit)
{
    constexpr Extended low = -int64Bound;
    constexpr Extended high = 9223372036854775807.0L;
    if (std::isnan(Limit))
        return 0;
    return Limit < low ? low : (Limit > high ? high : Limit);
}

QString FloatToValueText(Extended Value, int Decimals)
{
    if (std::isnan(Value))
        return QStringLiteral("NAN");
    if (std::isinf(Value))
        return Value < 0 ? QStringLiteral("-INF") : QStringLiteral("INF");
    if (Value == 0)
        Value = 0; // no "-0"
    char buf[128];
    std::to_chars_result r;
    // Fixed notation is kept to values below 1e19, which need about 40 characters at most with 18
    // decimals; the largest Extended values written that way would not fit the buffer.
    if (std::fabs(Value) >= 1e19L)
        r = std::to_chars(buf, buf + sizeof buf, Value, std::chars_format::scientific, 18);
    else
        r = std::to_chars(buf, buf + sizeof buf, Value, std::chars_format::fixed, std::clamp(Decimals, 0, 18));
    if (r.ec != std::errc())
        return QStringLiteral("0");
    QString s = QString::fromLatin1(buf, r.ptr - buf);
    if (s.startsWith(QLatin1Char('-'))) {
        // A negative value that rounds to zero is written without its sign.
        bool allZero = true;
        for (qsizetype i = 1; i < s.size(); ++i)
            if (s.at(i).isDigit() && s.at(i) != QLatin1Char('0'))
                allZero = false;
        // For example -0.004 with 2 decimals is first written "-0.00" and leaves here as "0.00".
        if (allZero)
            s.remove(0, 1);
    }
    // Done last, since std::to_chars writes "." in any region.
    s.replace(QLatin1Char('.'), RegionalDecimalSeparator());
    return s;
}

bool KeyMovesFocus(const QKeyEvent &Key)
{
    // As the widgets themselves tell the focus keys (QWidget::event).
    if (Key.modifiers() & (Qt::ControlModifier | Qt::AltModifier))
        return false;
    // Shift is not excluded above, because Qt reports Shift+Tab as Key_Backtab.
    return Key.key() == Qt::Key_Tab || Key.key() == Qt::Key_Backtab;
}

// Converts without applying the editor's limits, so the caller can see that a value lies outside
// them. Value is 0 whenever the result is false.
bool ValidatedTextValue(const QString &Text, TValidateType ValType, Extended &Value)
{
    Value = 0;
    switch (ValType) {
    case etExtended:
        // After the pattern the text is digits with an optional fraction: it converts.
        Value = TextToFloatValue(Text, etExtended, -std::numeric_limits<Extended>::max(),
                                 std::numeric_limits<Extended>::max());
        return true;
    case etHMS:
        return HMSToSeconds(Text, Value);
    case etInt64:
        break;
    }
    Int64 i = 0;
    if (!TryTextToInt64(Text, i))
        return false;
    Value = static_cast<Extended>(i);
    return true;
}

void TValuePattern::SetKind(TValidateType ValType)
{
    const QString &p = ValidatePatternOf(ValType);
    // One expression finds the first match anywhere in a text, the other demands that the whole
    // text matches: for the decimal kind "x12" satisfies the first and not the second.
    m_first.setPattern(p);
    m_whole.setPattern(QRegularExpression::anchoredPattern(p));
}

QString TValuePattern::Kept(const QString &Text) const
{
    // For the decimal kind "x12,5y" gives "12,5", and a text without digits gives "0". The time
    // and integer patterns match an empty text, so with them it comes back empty.
    const QRegularExpressionMatch m = m_first.match(Text);
    return m.hasMatch() ? m.captured(0) : QStringLiteral("0");
}

QStringList ValueTextsAtLimits(TValidateType ValType, Extended Min, Extended Max, int Decimals)
{
    // Limits can be far wider than a useful editor, so they are first cut to a bound that depends
    // on the kind.
    const Extended bound = ValType == etHMS ? ValueSizingSeconds : ValueSizingNumber;
    const auto within = [bound](Extended Limit) {
        return std::isnan(Limit) ? 0 : std::clamp(Limit, -bound, bound);
    };
    QStringList texts;
    // The text for Min comes first, then the one for Max; both are needed because a short negative
    // limit can be wider than the positive one.
    for (const Extended limit : {within(Min), within(Max)}) {
        switch (ValType) {
        case etHMS:
            texts << SecondsToHMSMs(limit);
            break;
        case etExtended:
            texts << FloatToValueText(limit, Decimals);
            break;
        case etInt64:
            texts << QString::number(RoundLimitToInt64(limit));
            break;
        }
    }
    return texts;
}

int WidestValueTextWidth(const QFontMetrics &Metrics, const QStringList &Texts)
{
    // Digits can differ in width in a proportional font, so the widest one stands in for each
    // digit below.
    QChar widestDigit = QLatin1Char('0');
    for (char digit = '1'; digit <= '9'; ++digit)
        if (Metrics.horizontalAdvance(QLatin1Char(digit)) > Metrics.horizontalAdvance(widestDigit))
            widestDigit = QLatin1Char(digit);
    int width = 0;
    // Works on a copy, so the caller's list stays as it is. If 8 is the widest digit, "-100" is
    // measured as "-888", which leaves room for any other three digits after the sign. An empty
    // list gives 0.
    for (QString text : Texts) {
        for (QChar &c : text)
            if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
                c = widestDigit;
        width = std::max(width, Metrics.horizontalAdvance(text));
    }
    return width;
}
