#pragma once
// What every value-edit control shares: the kinds of value, clamping into limits, the time text
// "h:mm:ss" with a decimal fraction (both ways), the conversion of an edit's text into a number of
// the control's kind, and the patterns that typed text must match.
//
// The decimal separator is the one of the user's regional settings (the default QLocale), read
// each time a routine runs. Typed numbers accept both "." and "," as the decimal mark.
#include <QString>
#include <cstdint>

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
