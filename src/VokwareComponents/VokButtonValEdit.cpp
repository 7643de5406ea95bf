#include "VokButtonValEdit.h"

#include <QKeyEvent>

TVokButtonValLogic::TVokButtonValLogic(TVokButtonEdit *owner) : m_owner(owner), m_pattern(m_valType) {}

void TVokButtonValLogic::InitValue()
{
    SetInt64Value(0);
    m_changeEventsOn = true;
    m_forceRewrite = false;
    m_undoText = text();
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
        setTextRaw(FloatToValueText(clamped, m_decimals));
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
    const QString kept = m_pattern.Kept(t0);
    if (kept != t0) {
        setTextRaw(kept);
        caretToEnd();
    }

    Extended value = 0;
    const bool valid = ValidatedTextValue(text(), m_valType, value);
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
        m_min = ClampToInt64Range(m_min);
        m_max = ClampToInt64Range(m_max);
    }
    const Extended value = (m_valType == etInt64) ? static_cast<Extended>(GetInt64Value()) : GetFloatValue();
    m_valType = v;
    m_pattern.SetKind(m_valType);
    if (v == etInt64) {
        m_min = ClampToInt64Range(m_min);
        m_max = ClampToInt64Range(m_max);
        SetInt64Value(RoundLimitToInt64(value));
    } else {
        SetFloatValue(value);
    }
}

void TVokButtonValLogic::SetValMinValue(Extended v)
{
    if (m_valType == etInt64)
        v = ClampToInt64Range(v);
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
        v = ClampToInt64Range(v);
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
        ToggleValueSign(*this, m_valType, m_min, m_max);
        if (text() != before)
            EmitValueChanged(); // the user changed the value
        return true;
    }
    if (m_validateOnChange)
        ValidateText();
    return m_pattern.RefusesTyping(*m_owner->InnerEdit(), typed, shortcut);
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
