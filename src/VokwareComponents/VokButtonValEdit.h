#pragma once
// The value variant of the button edit: value kinds, limits, filtered typing, Esc undo and the sign
// toggle of the value edit, on an edit with buttons. It reads its value from the text only (no
// cache); leaving the box does not validate, it only takes the text as the new undo text.
// The time-mode switch shows the unit on the first button.
#include "DelphiTypes.h"
#include "ValEditCommon.h"
#include "VokButtonEdit.h"

// The value behaviour shared by both generations of the value button edit.
class TVokButtonValLogic : public TValEditBehaviour<TVokButtonValLogic> {
public:
    explicit TVokButtonValLogic(TVokButtonEdit *owner);
    virtual ~TVokButtonValLogic() = default;

    // The text parsed by the kind and clamped to the limits (TextToFloatValue / TextToInt64Value).
    Extended GetFloatValue() const;
    Int64 GetInt64Value() const;
    // etExtended: fixed point with ValDecimalPlaces decimals; etHMS: h:mm:ss with three decimals;
    // etInt64: nothing is written. The text then becomes the undo text. No change signal.
    void SetFloatValue(Extended Value);
    // etInt64 only: the decimal form of Value clamped to the rounded limits; no change signal.
    void SetInt64Value(Int64 Value);

    // EscapeUndo, ValMinValue, ValMaxValue, ValidateOnChange, ValType, ValDecimalPlaces and
    // ValidateText: see TValEditBehaviour.
    void SetValMinValue(Extended v);
    void SetValMaxValue(Extended v);
    QString UndoText() const { return m_undoText; }

protected:
    virtual void EmitValueChanged() = 0;
    virtual void EmitEnterPressed() = 0;
    // Wiring from the edit's hooks.
    bool ValKeyDown(QKeyEvent *e);
    bool ValKeyPress(QKeyEvent *e);
    void ValExit();
    void ValChange();
    void InitValue(); // the last step of construction: value 0, undo text

private:
    friend class TValEditBehaviour<TVokButtonValLogic>;
    QString valText() const { return text(); }
    void setValTextRaw(const QString &t) { setTextRaw(t); }
    void valCaretToEnd() { caretToEnd(); }
    QLineEdit *valTypingLine() const { return m_owner->InnerEdit(); }
    void valKindChanging(Extended &, TValidateType, TValidateType) {}
    void valDropCache() {} // the value is read from the text each time
    void valChangedByUser() { EmitValueChanged(); }
    void valEnterPressed() { EmitEnterPressed(); }
    void valSignToggled(Extended) {} // the value is read from the text each time
    void valSizeChanged() { m_owner->updateGeometry(); }

    void setLimit(Extended &limit, Extended v);
    QString text() const { return m_owner->GetText(); }
    void setTextRaw(const QString &t);
    void caretToEnd();

    TVokButtonEdit *m_owner;
};

class TVokButtonValEdit : public TVokButtonEdit, public TVokButtonValLogic {
    Q_OBJECT
    Q_PROPERTY(bool EscapeUndo READ EscapeUndo WRITE SetEscapeUndo)
    Q_PROPERTY(double ValMinValue READ ValMinValueDouble WRITE SetValMinValueDouble)
    Q_PROPERTY(double ValMaxValue READ ValMaxValueDouble WRITE SetValMaxValueDouble)
    Q_PROPERTY(bool ValidateOnChange READ ValidateOnChange WRITE SetValidateOnChange)
    Q_PROPERTY(int ValType READ ValTypeValue WRITE SetValTypeValue)
    Q_PROPERTY(int ValDecimalPlaces READ ValDecimalPlaces WRITE SetValDecimalPlaces)

public:
    explicit TVokButtonValEdit(QWidget *parent = nullptr);

    // At least as wide as the longest value of its kind and limits (ValueTextsAtLimits) needs in the
    // edit, with the buttons beside it.
    QSize minimumSizeHint() const override;
    QSize sizeHint() const override { return minimumSizeHint(); }

signals:
    void enterPressed(); // OnEnterPress

protected:
    bool KeyDownHook(QKeyEvent *e) override { return ValKeyDown(e); }
    bool KeyPressHook(QKeyEvent *e) override { return ValKeyPress(e); }
    void ExitHook() override { ValExit(); }
    void ChangeHook() override { ValChange(); }
    void EmitValueChanged() override { emit changed(); }
    void EmitEnterPressed() override { emit enterPressed(); }
};
