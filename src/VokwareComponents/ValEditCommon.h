#pragma once
// What every value-edit control shares: the kinds of value, clamping into limits, the time text
// "h:mm:ss" with a decimal fraction (both ways), the conversion of an edit's text into a number of
// the control's kind, and the patterns that typed text must match; and, at the end, the behaviour
// of the controls themselves over their value (TValEditBehaviour), which TVokValEdit and the value
// button edits share.
//
// The decimal separator is the one of the user's regional settings (the default QLocale), read
// each time a routine runs. Typed numbers accept both "." and "," as the decimal mark.
#include <QKeyEvent>
#include <QRegularExpression>
#include <QString>
#include <QStringList>
#include <algorithm>
#include <cstdint>
#include <limits>

#include "DelphiTypes.h"

class QFontMetrics;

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

// Tab or Shift+Tab without Ctrl and Alt: the key that moves the keyboard to the next or the previous
// field. It is the window's, not the field's: a read-only value edit, which keeps every other key, lets
// it go on to move the focus as from any field.
bool KeyMovesFocus(const QKeyEvent &Key);

// The number a text that matched its kind's pattern stands for, as validation reads it: etExtended
// always converts (0 when it cannot), etHMS through HMSToSeconds, etInt64 as a 64-bit integer
// (Value 0 when that fails). False marks the text invalid.
bool ValidatedTextValue(const QString &Text, TValidateType ValType, Extended &Value);

// The sizes of a value edit are counted from the texts of its longest values: those at its limits,
// as the edit writes them. Limits beyond what the program handles (a film runs less than 100 hours;
// a count or a number has at most eight whole digits) are counted at these bounds, so that an edit
// whose limits only say "no limit" is as wide as the values a user meets.
constexpr Extended ValueSizingSeconds = 359999.999L; // 99:59:59 and the fraction
constexpr Extended ValueSizingNumber = 99999999.0L;  // eight digits

// The texts of the value edit's values at both ends of Min .. Max (with the bounds above), written as
// the edit writes them: etHMS as SecondsToHMSMs, etExtended with Decimals decimals, etInt64 whole.
QStringList ValueTextsAtLimits(TValidateType ValType, Extended Min, Extended Max, int Decimals);

// The width the widest of Texts needs in Metrics, every digit counted as wide as the widest digit (so
// that any value written with as many digits fits).
int WidestValueTextWidth(const QFontMetrics &Metrics, const QStringList &Texts);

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

// What every value-edit control does with its value: the kind, the limits, the validation of the
// text, a change of kind, and the keys that act on the value (Enter, the sign toggle, the typing
// filter). The control derives from TValEditBehaviour<itself> and gives it:
//   QString valText() const                 the edit's text
//   void setValTextRaw(const QString &)     sets the text (change handling runs if events are on)
//   void valCaretToEnd()
//   <line edit> *valTypingLine() const      the typing field (null when there is none)
//   void valKindChanging(Extended &Value, TValidateType Old, TValidateType New)
//   void valDropCache()                     forget a value remembered from the last write
//   void valChangedByUser()                 the user changed the value (the change signal)
//   void valEnterPressed()
//   void valSignToggled(Extended Before)    the minus key put or took away the sign of the text,
//                                           whose value was Before
//   void valSizeChanged()                   the kind, the limits or the decimals changed: the width
//                                           the longest value needs may have changed
// and the getters and setters GetFloatValue, GetInt64Value, SetFloatValue, SetInt64Value.
template <class TEdit>
class TValEditBehaviour {
public:
    bool EscapeUndo() const { return m_escapeUndo; }
    void SetEscapeUndo(bool v) { m_escapeUndo = v; }
    Extended ValMinValue() const { return m_min; }
    Extended ValMaxValue() const { return m_max; }
    bool ValidateOnChange() const { return m_validateOnChange; }
    TValidateType ValType() const { return m_valType; }
    int ValDecimalPlaces() const { return m_decimals; }
    void SetValDecimalPlaces(int v)
    {
        m_decimals = v;
        edit().valSizeChanged();
    }
    // The texts of the values at the limits, which the control's size is counted from.
    QStringList LimitTexts() const { return ValueTextsAtLimits(m_valType, m_min, m_max, m_decimals); }

    // Runs only while ValidateOnChange, with change events off: the text is cut to the first match
    // of the kind's pattern ("0" when none); when it is then invalid, out of the limits, or a
    // rewrite is forced, the value is written back clamped, in canonical form.
    void ValidateText()
    {
        if (!m_validateOnChange)
            return;
        const bool oldEvents = m_changeEventsOn;
        m_changeEventsOn = false;

        const QString text = edit().valText();
        const QString kept = m_pattern.Kept(text);
        if (kept != text) {
            edit().setValTextRaw(kept);
            edit().valCaretToEnd();
        }

        Extended value = 0;
        const bool valid = ValidatedTextValue(edit().valText(), m_valType, value);
        if (value < m_min || value > m_max || !valid || m_forceRewrite) {
            writeBackClamped();
            edit().valCaretToEnd();
        }
        m_changeEventsOn = oldEvents;
    }

    // Turning validation on validates at once, rewriting the text in canonical form.
    void SetValidateOnChange(bool v)
    {
        if (m_validateOnChange == v)
            return;
        m_validateOnChange = v;
        if (v) {
            validateRewriting();
            edit().valDropCache();
        }
    }

    // The value is read in the old kind, may be converted, and is written in the new one; for
    // etInt64 the limits are clamped into the 64-bit range and the value rounded.
    void SetValType(TValidateType v)
    {
        if (v == m_valType)
            return;
        if (v == etInt64) {
            m_min = ClampToInt64Range(m_min);
            m_max = ClampToInt64Range(m_max);
        }
        Extended value = (m_valType == etInt64) ? static_cast<Extended>(edit().GetInt64Value())
                                                : edit().GetFloatValue();
        const TValidateType old = m_valType;
        edit().valKindChanging(value, old, v);
        m_valType = v;
        m_pattern.SetKind(m_valType);
        edit().valDropCache(); // a remembered value is of the old kind
        if (v == etInt64) {
            m_min = ClampToInt64Range(m_min);
            m_max = ClampToInt64Range(m_max);
            edit().SetInt64Value(RoundLimitToInt64(value));
        } else {
            edit().SetFloatValue(value);
        }
        edit().valDropCache();
        edit().valSizeChanged();
    }

protected:
    // The forms the controls' Qt properties read and write.
    double ValMinValueDouble() const { return static_cast<double>(m_min); }
    void SetValMinValueDouble(double v) { edit().SetValMinValue(v); }
    double ValMaxValueDouble() const { return static_cast<double>(m_max); }
    void SetValMaxValueDouble(double v) { edit().SetValMaxValue(v); }
    int ValTypeValue() const { return m_valType; }
    void SetValTypeValue(int v) { SetValType(static_cast<TValidateType>(v)); }

    // The value written back through the setter of the kind, clamped to the limits (for etInt64
    // the limits rounded).
    void writeBackClamped()
    {
        if (m_valType == etInt64)
            edit().SetInt64Value(EnsureRangeInt64(edit().GetInt64Value(), RoundLimitToInt64(m_min),
                                                  RoundLimitToInt64(m_max)));
        else
            edit().SetFloatValue(EnsureRangeFloat(edit().GetFloatValue(), m_min, m_max));
    }

    void validateRewriting()
    {
        m_forceRewrite = true;
        ValidateText();
        m_forceRewrite = false;
    }

    // A key pressed in the typing field, after the control has handled Esc. True: the key is
    // swallowed. Enter raises its event; "-" is the value's sign (signKey); then the text is
    // validated and a printable character that would break the pattern is refused.
    bool valueKeyPress(const QKeyEvent *e)
    {
        if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
            edit().valEnterPressed();
            return true;
        }
        const QString typed = e->text();
        const bool shortcut = e->modifiers() & (Qt::ControlModifier | Qt::MetaModifier);
        if (typed == QLatin1String("-") && !shortcut) {
            signKey();
            return true;
        }
        if (m_validateOnChange)
            ValidateText();
        const auto *line = edit().valTypingLine();
        return line && m_pattern.RefusesTyping(*line, typed, shortcut);
    }

    // The minus key. It never types a minus at the caret: it puts the value's sign in front of the
    // text or takes it away, and the caret and the selection stay on the characters they were on, so
    // that what is typed next keeps the sign. Over a selection of the whole number (all the text, its
    // sign aside) it begins a negative number: the sign is put there, never taken away, and the
    // selection holds the digits, which the next digit typed replaces. In an empty field the sign
    // stands alone. The change is the user's (the box's own undo, validation, the change signal).
    // Refused, as a toggle of the value is, when the value the text then reads is not strictly inside
    // the limits; a zero ("-", "-0", "-0:00:00.000": the sign of a number still to be typed) takes it
    // whenever the field takes negative values. The selected whole number is about to be replaced, so
    // its opposite does not bound the sign: where that lies outside the limits, the sign goes before
    // the field's zero, which stands selected in the digits' place. A pick-only list, which has no
    // typing field, toggles the sign of its value.
    void signKey()
    {
        auto *line = edit().valTypingLine();
        if (!line) {
            const QString before = edit().valText();
            ToggleValueSign(edit(), m_valType, m_min, m_max);
            if (edit().valText() != before)
                edit().valChangedByUser();
            return;
        }
        if (!(m_min < 0))
            return; // the field takes no negative values
        const QString text = line->text();
        const bool negative = text.startsWith(QLatin1Char('-'));
        const int length = static_cast<int>(text.size());
        const int cursor = line->cursorPosition();
        int anchor = cursor;
        if (line->hasSelectedText())
            anchor = line->selectionStart() == cursor ? line->selectionEnd() : line->selectionStart();
        const int from = std::min(anchor, cursor), to = std::max(anchor, cursor);
        const bool wholeNumber = from < to && from <= (negative ? 1 : 0) && to == length;
        if (wholeNumber && negative) {
            // Already negative: only the sign leaves the selection.
            line->setSelection(anchor == from ? 1 : length, anchor == from ? length - 1 : 1 - length);
            return;
        }
        const auto taken = [this](const QString &Signed) {
            if (!m_pattern.Fits(Signed))
                return false;
            Extended value = 0;
            if (!ValidatedTextValue(Signed, m_valType, value))
                value = 0; // a bare sign reads as zero
            return value == 0 || (value > m_min && value < m_max);
        };
        QString withSign = negative ? text.mid(1) : QLatin1Char('-') + text;
        bool overZero = false;
        if (!taken(withSign)) {
            if (!wholeNumber)
                return;
            withSign = QLatin1Char('-') + zeroText();
            overZero = true;
            if (!taken(withSign))
                return;
        }
        if (overZero) {
            // The sign and the zero replace the number at once, one change.
            line->selectAll();
            line->insert(withSign);
            if (line->text() != withSign)
                return; // validation rewrote the text: the caret stays where it put it
            const int signedLength = static_cast<int>(withSign.size());
            line->setSelection(anchor == from ? 1 : signedLength, anchor == from ? signedLength - 1 : 1 - signedLength);
            return;
        }
        // The value as it stood, to keep a value written by code whole through its sign.
        const Extended before = m_valType == etInt64 ? static_cast<Extended>(edit().GetInt64Value())
                                                     : edit().GetFloatValue();
        line->deselect();
        line->setCursorPosition(0);
        if (negative)
            line->del();
        else
            line->insert(QStringLiteral("-"));
        if (line->text() != withSign)
            return; // validation rewrote the text: the caret stays where it put it
        edit().valSignToggled(before);
        const auto moved = [negative](int Position) { return negative ? std::max(0, Position - 1) : Position + 1; };
        if (wholeNumber)
            line->setSelection(anchor == from ? 1 : length + 1, anchor == from ? length : -length);
        else if (from < to)
            line->setSelection(moved(anchor), moved(cursor) - moved(anchor));
        else
            line->setCursorPosition(moved(cursor));
    }

    // Zero as the field writes it in its kind.
    QString zeroText() const
    {
        switch (m_valType) {
        case etHMS:
            return SecondsToHMSMs(0);
        case etExtended:
            return FloatToValueText(0, m_decimals);
        case etInt64:
            break;
        }
        return QStringLiteral("0");
    }

    bool m_changeEventsOn = false; // off while the control writes its own text
    bool m_forceRewrite = false;   // validation rewrites even a valid text
    QString m_undoText;            // what Esc restores
    bool m_escapeUndo = true;
    Extended m_min = 0;
    Extended m_max = 1844674407370.95L;
    bool m_validateOnChange = true;
    TValidateType m_valType = etInt64;
    int m_decimals = 3;
    TValuePattern m_pattern{m_valType};

private:
    TEdit &edit() { return static_cast<TEdit &>(*this); }
};
