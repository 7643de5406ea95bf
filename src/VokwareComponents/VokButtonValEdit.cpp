#include "VokButtonValEdit.h"

#include <QKeyEvent>

#include <charconv>
#include <cmath>
#include <limits>

namespace {

constexpr Extended int64Low = -9223372036854775808.0L;
constexpr Extended int64High = 9223372036854775807.0L;

Extended clampToInt64Range(Extended v)
{
    if (std::isnan(v))
        return 0;
    return v < int64Low ? int64Low : (v > int64High ? int64High : v);
}

// Fixed-point text with the given decimals and "." as the mark; 19 or more whole digits are
// written in scientific form (a fixed format of 19 significant digits cannot hold them).
QString fixedText(Extended value, int decimals)
{
    if (std::isnan(value))
        return QStringLiteral("NAN");
    if (std::isinf(value))
        return value < 0 ? QStringLiteral("-INF") : QStringLiteral("INF");
    char buf[128];
    std::to_chars_result r;
    if (std::fabs(value) >= 1e19L)
        r = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::scientific, 18);
    else
        r = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed, decimals);
    if (r.ec != std::errc())
        return QStringLiteral("0");
    QString s = QString::fromLatin1(buf, r.ptr - buf);
    if (s.startsWith(QLatin1Char('-'))) {
        bool allZero = true;
        for (qsizetype i = 1; i < s.size(); ++i)
            if (s.at(i).isDigit() && s.at(i) != QLatin1Char('0'))
                allZero = false;
        if (allZero)
            s.remove(0, 1); // no "-0"
    }
    return s;
}

} // namespace

TVokButtonValLogic::TVokButtonValLogic(TVokButtonEdit *owner) : m_owner(owner)
{
    compilePattern();
}

void TVokButtonValLogic::InitValue()
{
    SetInt64Value(0);
    m_changeEventsOn = true;
    m_forceRewrite = false;
    m_undoText = text();
}

void TVokButtonValLogic::compilePattern()
{
    const QString &p = ValidatePatternOf(m_valType);
    m_regex.setPattern(p);
    m_whole.setPattern(QRegularExpression::anchoredPattern(p));
}

// Through the inner edit, so that the change handling runs when change events are on.
void TVokButtonValLogic::setTextRaw(const QString &t)
{
    if (m_owner->GetText() != t)
        m_owner->InnerEdit()->setText(t);
}

void TVokButtonValLogic::writeText(const QString &t)
{
    const bool old = m_changeEventsOn;
    m_changeEventsOn = false;
    setTextRaw(t);
    m_changeEventsOn = old;
}

void TVokButtonValLogic::caretToEnd()
{
    m_owner->InnerEdit()->setCursorPosition(static_cast<int>(text().size()));
}

QString TVokButtonValLogic::formatFloat(Extended value) const
{
    QString s = fixedText(value, std::clamp(m_decimals, 0, 18));
    s.replace(QLatin1Char('.'), RegionalDecimalSeparator());
    return s;
}

Extended TVokButtonValLogic::GetFloatValue() const
{
    return TextToFloatValue(text(), m_valType, m_min, m_max);
}

Int64 TVokButtonValLogic::GetInt64Value() const
{
    return TextToInt64Value(text(), m_valType, m_min, m_max);
}

void TVokButtonValLogic::SetFloatValue(Extended Value)
{
    const bool old = m_changeEventsOn;
    m_changeEventsOn = false;
    const Extended clamped = EnsureRangeFloat(Value, m_min, m_max);
    if (m_valType == etExtended)
        setTextRaw(formatFloat(clamped));
    else if (m_valType == etHMS)
        setTextRaw(SecondsToHMSMs(clamped));
    m_undoText = text();
    m_changeEventsOn = old;
}

void TVokButtonValLogic::SetInt64Value(Int64 Value)
{
    if (m_valType != etInt64)
        return;
    const bool old = m_changeEventsOn;
    m_changeEventsOn = false;
    setTextRaw(QString::number(EnsureRangeInt64(Value, RoundLimitToInt64(m_min), RoundLimitToInt64(m_max))));
    m_undoText = text();
    m_changeEventsOn = old;
}

void TVokButtonValLogic::ValidateText()
{
    if (!m_validateOnChange)
        return;
    const bool oldEvents = m_changeEventsOn;
    m_changeEventsOn = false;

    const QString t0 = text();
    const QRegularExpressionMatch m = m_regex.match(t0);
    if (!m.hasMatch()) {
        setTextRaw(QStringLiteral("0"));
        caretToEnd();
    } else if (m.captured(0) != t0) {
        setTextRaw(m.captured(0));
        caretToEnd();
    }

    const QString t = text();
    bool valid = true;
    Extended value = 0;
    switch (m_valType) {
    case etExtended:
        value = TextToFloatValue(t, etExtended, -std::numeric_limits<Extended>::max(),
                                 std::numeric_limits<Extended>::max());
        break;
    case etHMS:
        valid = HMSToSeconds(t, value);
        break;
    case etInt64: {
        Int64 i = 0;
        valid = TryTextToInt64(t, i);
        value = valid ? static_cast<Extended>(i) : 0;
        break;
    }
    }
    if (value < m_min || value > m_max || !valid || m_forceRewrite) {
        if (m_valType == etInt64)
            SetInt64Value(GetInt64Value());
        else
            SetFloatValue(GetFloatValue());
        caretToEnd();
    }
    m_changeEventsOn = oldEvents;
}

void TVokButtonValLogic::SetValidateOnChange(bool v)
{
    if (m_validateOnChange == v)
        return;
    m_validateOnChange = v;
    if (v) {
        m_forceRewrite = true;
        ValidateText();
        m_forceRewrite = false;
    }
}

void TVokButtonValLogic::SetValType(TValidateType v)
{
    if (v == m_valType)
        return;
    if (v == etInt64) {
        m_min = clampToInt64Range(m_min);
        m_max = clampToInt64Range(m_max);
    }
    const Extended value = (m_valType == etInt64) ? static_cast<Extended>(GetInt64Value()) : GetFloatValue();
    m_valType = v;
    compilePattern();
    if (v == etInt64) {
        m_min = clampToInt64Range(m_min);
        m_max = clampToInt64Range(m_max);
        SetInt64Value(RoundLimitToInt64(value));
    } else {
        SetFloatValue(value);
    }
}

void TVokButtonValLogic::SetValMinValue(Extended v)
{
    if (m_valType == etInt64)
        v = clampToInt64Range(v);
    if (v == m_min)
        return;
    // The value is read under the old limits, then clamped into the new ones.
    if (m_valType == etInt64) {
        const Int64 cur = GetInt64Value();
        m_min = v;
        SetInt64Value(cur);
    } else {
        const Extended cur = GetFloatValue();
        m_min = v;
        SetFloatValue(cur);
    }
}

void TVokButtonValLogic::SetValMaxValue(Extended v)
{
    if (m_valType == etInt64)
        v = clampToInt64Range(v);
    if (v == m_max)
        return;
    if (m_valType == etInt64) {
        const Int64 cur = GetInt64Value();
        m_max = v;
        SetInt64Value(cur);
    } else {
        const Extended cur = GetFloatValue();
        m_max = v;
        SetFloatValue(cur);
    }
}

bool TVokButtonValLogic::ValKeyDown(QKeyEvent *)
{
    return m_owner->ReadOnly();
}

bool TVokButtonValLogic::ValKeyPress(QKeyEvent *e)
{
    if (m_owner->ReadOnly())
        return true;
    const int key = e->key();
    if (key == Qt::Key_Escape) {
        if (m_escapeUndo && text() != m_undoText) {
            setTextRaw(m_undoText); // the change handling (validation, change signal) runs once
            m_undoText = text();
            return true;
        }
        return false;
    }
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        EmitEnterPressed();
        return true;
    }
    const QString typed = e->text();
    const bool shortcut = e->modifiers() & (Qt::ControlModifier | Qt::MetaModifier);
    if (typed == QLatin1String("-") && !shortcut) {
        const QString before = text();
        if (m_valType == etInt64) {
            const Int64 current = GetInt64Value();
            if (current != std::numeric_limits<Int64>::min()) {
                const Int64 negated = -current;
                if (static_cast<Extended>(negated) > m_min && static_cast<Extended>(negated) < m_max)
                    SetInt64Value(negated);
            }
        } else {
            const Extended negated = -GetFloatValue();
            if (negated > m_min && negated < m_max)
                SetFloatValue(negated);
        }
        if (text() != before)
            EmitValueChanged(); // the user changed the value
        return true;
    }
    if (m_validateOnChange)
        ValidateText();
    if (!shortcut && !typed.isEmpty() && typed.at(0).unicode() >= 32 && typed.at(0).unicode() != 127) {
        QLineEdit *le = m_owner->InnerEdit();
        const QString current = le->text();
        qsizetype start = le->cursorPosition(), length = 0;
        if (le->hasSelectedText()) {
            start = le->selectionStart();
            length = le->selectedText().size();
        }
        const QString would = current.left(start) + typed + current.mid(start + length);
        if (!m_whole.match(would).hasMatch())
            return true;
    }
    return false;
}

void TVokButtonValLogic::ValExit()
{
    if (m_escapeUndo)
        m_undoText = text();
}

void TVokButtonValLogic::ValChange()
{
    if (!m_changeEventsOn)
        return;
    if (m_validateOnChange)
        ValidateText();
    EmitValueChanged();
}

TVokButtonValEdit::TVokButtonValEdit(QWidget *parent) : TVokButtonEdit(parent), TVokButtonValLogic(this)
{
    InitValue();
}
