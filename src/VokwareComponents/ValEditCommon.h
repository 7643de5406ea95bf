#pragma once
// What every value-edit control shares: the kinds of value, clamping into limits, the time text
// "h:mm:ss" with a decimal fraction (both ways), the conversion of an edit's text into a number of
// the control's kind, and the patterns that typed text must match.
//
// The decimal separator is the one of the user's regional settings (the default QLocale), read
// each time a routine runs. Typed numbers accept both "." and "," as the decimal mark.
#include <QRegularExpression>
#include <QString>
#include <cstdint>
#include <limits>

#include "DelphiTypes.h"

enum TValidateType : std::uint8_t {
    etExtended = 0, // floating-point number shown with a fixed number of decimals
    etHMS = 1,      // time in seconds shown as h:mm:ss plus a decimal fraction
    etInt64 = 2,    // signed 64-bit whole number (frames, counts)
};

// Where the button of a value edit sits relative to its edit box and unit label.
enum TButtonPosition : std::uint8_t { bpLeft, bpRight, bpBetween };

// Validation patterns, one per kind, in QRegularExpression syntax. They were first written for a
// regular-expression engine whose "\d" means the ASCII digits only; QRegularExpression matches
// Unicode digits with "\d", so the digit class is spelt out as [0-9] here.
//   etExtended  -?\d+([,\.]\d*)?
//   etHMS       (-?\d*:?\d*:?\d*)([,\.]\d*)?
//   etInt64     -?\d*
extern const QString ExtendedValuePattern;
extern const QString HMSValuePattern;
extern const QString Int64ValuePattern;

// The pattern of a kind (one of the three above).
const QString &ValidatePatternOf(TValidateType ValType);

// The decimal separator of the user's regional settings (the default QLocale), read now.
QString RegionalDecimalSeparator();

// Clamps: Min is tested first; a value below Min gives Min, else a value above Max gives Max.
// With Min > Max every value below Min gives Min and every other value Max.
std::int32_t EnsureRangeInt(std::int32_t Value, std::int32_t Min, std::int32_t Max);
Int64 EnsureRangeInt64(Int64 Value, Int64 Min, Int64 Max);
Extended EnsureRangeFloat(Extended Value, Extended Min, Extended Max);

// Seconds as "h:mm:ss" plus, with Decimals > 0, the regional separator and the fraction rounded
// (halves to even) to Decimals digits, carrying into seconds, minutes and hours. Without decimals
// the seconds are truncated. A value that cannot be written gives "0:00:00,00" ("-" in front when
// Seconds is negative).
QString SecondsToHMS(Extended Seconds, std::int32_t Decimals);
QString SecondsToHMSMs(Extended Seconds); // SecondsToHMS with 3 decimals

// "[-][[h:]m:]s[sep fraction]" to seconds; "." and "," both mark the fraction; empty fields count
// as 0. False (Seconds 0) when a field is not a 64-bit whole number or the total does not fit.
bool HMSToSeconds(const QString &Text, Extended &Seconds);

// An edit's text as a number of the control's kind, clamped to Min .. Max. A text that does not
// convert gives 0 (clamped); etInt64 gives 0 from TextToFloatValue and the floating kinds give 0
// from TextToInt64Value. TextToInt64Value rounds the limits to whole numbers (halves to even).
Extended TextToFloatValue(const QString &Text, TValidateType ValType, Extended Min, Extended Max);
Int64 TextToInt64Value(const QString &Text, TValidateType ValType, Extended Min, Extended Max);

// Helpers shared with the value-edit controls.
// A decimal signed 64-bit integer (optional leading blanks and sign, ASCII digits); false on
// anything else or on overflow.
bool TryTextToInt64(const QString &Text, Int64 &Value);
// Limit rounded to a whole number (halves to even), first clamped into the signed 64-bit range.
Int64 RoundLimitToInt64(Extended Limit);

// Limit clamped into the signed 64-bit range, as the etInt64 kind keeps its limits (NaN gives 0).
Extended ClampToInt64Range(Extended Limit);

// A floating value as a value edit writes it: fixed point with Decimals (clamped to 0 .. 18)
// decimals and the regional separator; 19 or more whole digits in scientific form (18 decimals);
// no "-0". NaN and infinities give "NAN", "INF" and "-INF".
QString FloatToValueText(Extended Value, int Decimals);

// The number a text that matched its kind's pattern stands for, as validation reads it: etExtended
// always converts (0 when it cannot), etHMS through HMSToSeconds, etInt64 as a 64-bit integer
// (Value 0 when that fails). False marks the text invalid.
bool ValidatedTextValue(const QString &Text, TValidateType ValType, Extended &Value);

// The pattern of a value edit's kind, compiled for the two uses: validation keeps the first match
// in the text, typing must keep the whole text matching.
class TValuePattern {
public:
    explicit TValuePattern(TValidateType ValType = etInt64) { SetKind(ValType); }
    void SetKind(TValidateType ValType);
    // The first match in Text, "0" when nothing matches.
    QString Kept(const QString &Text) const;
    bool Fits(const QString &Text) const { return m_whole.match(Text).hasMatch(); }
    // True when the key text typed into Edit (a line edit: over its selection, or at the caret)
    // is a printable character that would make the text stop fitting. Shortcuts (Ctrl, Meta) and
    // control characters are never refused here.
    template <class TLineEdit>
    bool RefusesTyping(const TLineEdit &Edit, const QString &Typed, bool Shortcut) const
    {
        if (Shortcut || Typed.isEmpty() || Typed.at(0).unicode() < 32 || Typed.at(0).unicode() == 127)
            return false;
        const QString current = Edit.text();
        qsizetype start = Edit.cursorPosition(), length = 0;
        if (Edit.hasSelectedText()) {
            start = Edit.selectionStart();
            length = Edit.selectedText().size();
        }
        return !Fits(current.left(start) + Typed + current.mid(start + length));
    }

private:
    QRegularExpression m_first;
    QRegularExpression m_whole;
};

// The minus key of a value edit: the value with its sign toggled (GetFloatValue or, for etInt64,
// GetInt64Value of Edit) is written through the matching setter only when it lies strictly between
// Min and Max. The most negative 64-bit value has no opposite and stays.
template <class TEdit>
void ToggleValueSign(TEdit &Edit, TValidateType ValType, Extended Min, Extended Max)
{
    if (ValType == etInt64) {
        const Int64 current = Edit.GetInt64Value();
        if (current == std::numeric_limits<Int64>::min())
            return;
        const Int64 negated = -current;
        if (static_cast<Extended>(negated) > Min && static_cast<Extended>(negated) < Max)
            Edit.SetInt64Value(negated);
    } else {
        const Extended negated = -Edit.GetFloatValue();
        if (negated > Min && negated < Max)
            Edit.SetFloatValue(negated);
    }
}
