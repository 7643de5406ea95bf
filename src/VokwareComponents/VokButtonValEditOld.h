/*
 * Joins the older button edit to the shared value logic. The edit's hooks hand keys, leaving and
 * text changes to the logic, which answers through two emit overrides that raise the Qt signals.
 */
#pragma once
// The value variant of the older button edit (the grid's validating button-edit links).
#include "VokButtonEditOld.h"
#include "VokButtonValEdit.h"

class TVokButtonValEditOld : public TVokButtonEditOld, public TVokButtonValLogic {
    Q_OBJECT
    Q_PROPERTY(bool EscapeUndo READ EscapeUndo WRITE SetEscapeUndo)
    Q_PROPERTY(double ValMinValue READ ValMinValueDouble WRITE SetValMinValueDouble)
    Q_PROPERTY(double ValMaxValue READ ValMaxValueDouble WRITE SetValMaxValueDouble)
    Q_PROPERTY(bool ValidateOnChange READ ValidateOnChange WRITE SetValidateOnChange)
    Q_PROPERTY(int ValType READ ValTypeValue WRITE SetValTypeValue)
    Q_PROPERTY(int ValDecimalPlaces READ ValDecimalPlaces WRITE SetValDecimalPlaces)

public:
    explicit TVokButtonValEditOld(QWidget *parent = nullptr);

signals:
    void enterPressed(); // OnEnterPress

protected:
    bool KeyDownHook(QKeyEvent *e) override { return ValKeyDown(e); }
    bool KeyPressHook(QKeyEvent *e) override { return ValKeyPress(e); }
    void ExitHook() override { ValExit(); }
    // Replaces the base hook's direct changed(): ValChange stays silent while change events are
    // off, as they are while SetInt64Value writes the text.
    void ChangeHook() override { ValChange(); }
    void EmitValueChanged() override { emit changed(); }
    void EmitEnterPressed() override { emit enterPressed(); }
};
