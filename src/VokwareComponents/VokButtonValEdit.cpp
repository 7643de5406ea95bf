#include "VokButtonValEdit.h"

#include <QKeyEvent>

#include "VokValEdit.h"

TVokButtonValLogic::TVokButtonValLogic(TVokButtonEdit *owner) : m_owner(owner) {}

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

void TVokButtonValLogic::SetValMinValue(Extended v)
{
    setLimit(m_min, v);
}

void TVokButtonValLogic::SetValMaxValue(Extended v)
{
    setLimit(m_max, v);
}

// The value is read under the old limits, then clamped into the new ones.
void TVokButtonValLogic::setLimit(Extended &limit, Extended v)
{
    if (m_valType == etInt64)
        v = ClampToInt64Range(v);
    if (v == limit)
        return;
    if (m_valType == etInt64) {
        const Int64 cur = GetInt64Value();
        limit = v;
        SetInt64Value(cur);
    } else {
        const Extended cur = GetFloatValue();
        limit = v;
        SetFloatValue(cur);
    }
    valSizeChanged();
}

// Read-only: every key is swallowed but those that move the focus on.
bool TVokButtonValLogic::ValKeyDown(QKeyEvent *e)
{
    return m_owner->ReadOnly() && !KeyMovesFocus(*e);
}

bool TVokButtonValLogic::ValKeyPress(QKeyEvent *e)
{
    if (m_owner->ReadOnly())
        return !KeyMovesFocus(*e);
    const int key = e->key();
    if (key == Qt::Key_Escape) {
        if (m_escapeUndo && text() != m_undoText) {
            setTextRaw(m_undoText); // the change handling (validation, change signal) runs once
            m_undoText = text();
            return true;
        }
        return false;
    }
    return valueKeyPress(e);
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

QSize TVokButtonValEdit::minimumSizeHint() const
{
    const int textWidth = WidestValueTextWidth(InnerEdit()->fontMetrics(), LimitTexts());
    // The edit is as high as the control but for the two pixels below it (ArrangeButtons).
    return {LineEditWidthFor(*InnerEdit(), textWidth) + UsedWidth(),
            std::max(23, InnerEdit()->minimumSizeHint().height() + 2)};
}
