#pragma once
// The control through which windows show and take one number: a frame number or count
// (etInt64), a time written as h:mm:ss with a three-digit fraction (etHMS) or a floating-point
// number with a fixed number of decimals (etExtended). A panel with a caption above an edit box
// (optionally with a pick list), a clickable unit label and a button beside the box.
//
// Typed text is filtered so that it always fits the value kind, values are kept inside the limits,
// values written by code appear in canonical form and raise no change signal, Esc undoes typing,
// and the kind can be switched at run time through a conversion hook.
#include <QComboBox>
#include <QFrame>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QStringList>
#include <QToolButton>

#include <functional>

#include "Colors.h"
#include "ControlExit.h"
#include "DelphiTypes.h"
#include "ValEditCommon.h"

class QFocusEvent;
class QMenu;

// The width a line edit needs to show a text TextWidth pixels wide whole, and a combo box the same
// in its edit field: the text with what the style's frame (and a combo box's arrow) and the box's own
// margins take around it.
int LineEditWidthFor(const QLineEdit &Line, int TextWidth);
int ComboBoxWidthFor(const QComboBox &Combo, int TextWidth);

// A label that reports clicks and double clicks (the unit label).
class TVokClickLabel : public QLabel {
    Q_OBJECT
public:
    using QLabel::QLabel;
signals:
    void clicked();
    void doubleClicked();
protected:
    void mouseReleaseEvent(QMouseEvent *e) override;
    void mouseDoubleClickEvent(QMouseEvent *e) override;
};

class TVokValEdit : public QFrame, public TValEditBehaviour<TVokValEdit>, public TControlExit {
    Q_OBJECT
    Q_PROPERTY(QString Header READ Header WRITE SetHeader)
    Q_PROPERTY(bool EscapeUndo READ EscapeUndo WRITE SetEscapeUndo)
    Q_PROPERTY(QString UnitValue READ UnitValue WRITE SetUnitValue)
    Q_PROPERTY(int UnitWidth READ UnitWidth WRITE SetUnitWidth)
    Q_PROPERTY(bool UnitShow READ UnitShow WRITE SetUnitShow)
    Q_PROPERTY(bool ButtonShow READ ButtonShow WRITE SetButtonShow)
    Q_PROPERTY(int ButtonPosition READ ButtonPositionValue WRITE SetButtonPositionValue)
    Q_PROPERTY(int ButtonWidth READ ButtonWidth WRITE SetButtonWidth)
    Q_PROPERTY(QString ButtonCaption READ ButtonCaption WRITE SetButtonCaption)
    Q_PROPERTY(bool ButtonFlat READ ButtonFlat WRITE SetButtonFlat)
    Q_PROPERTY(bool ButtonArrowShow READ ButtonArrowShow WRITE SetButtonArrowShow)
    Q_PROPERTY(double ValMinValue READ ValMinValueDouble WRITE SetValMinValueDouble)
    Q_PROPERTY(double ValMaxValue READ ValMaxValueDouble WRITE SetValMaxValueDouble)
    Q_PROPERTY(bool ValidateOnChange READ ValidateOnChange WRITE SetValidateOnChange)
    Q_PROPERTY(int ValType READ ValTypeValue WRITE SetValTypeValue)
    Q_PROPERTY(int ValDecimalPlaces READ ValDecimalPlaces WRITE SetValDecimalPlaces)
    Q_PROPERTY(QStringList PickList READ PickList WRITE SetPickList)
    Q_PROPERTY(bool PickShow READ PickShow WRITE SetPickShow)
    Q_PROPERTY(bool PickOnly READ PickOnly WRITE SetPickOnly)
    Q_PROPERTY(int PickIndex READ PickIndex WRITE SetPickIndex)
    Q_PROPERTY(QString TextValue READ TextValue WRITE SetTextValue)
    Q_PROPERTY(bool ReadOnly READ ReadOnly WRITE SetReadOnly)
    Q_PROPERTY(bool Enabled READ Enabled WRITE SetEnabled)

public:
    // Called before the kind changes; may change Value (for example frames to seconds).
    using TConvertEvent = std::function<void(TVokValEdit *Sender, Extended &Value, TValidateType OldType,
                                             TValidateType NewType)>;

    explicit TVokValEdit(QWidget *parent = nullptr);

    // Values.
    Extended GetFloatValue() const;
    Int64 GetInt64Value() const;
    void SetFloatValue(Extended Value);
    void SetInt64Value(Int64 Value);

    QString Header() const { return m_header->text(); }
    void SetHeader(const QString &v)
    {
        m_header->setText(v);
        updateGeometry();
    }
    QString UnitValue() const { return m_unit->text(); }
    void SetUnitValue(const QString &v) { m_unit->setText(v); }
    int UnitWidth() const { return m_unitWidth; }
    void SetUnitWidth(int v);
    bool UnitShow() const { return m_unitShow; }
    void SetUnitShow(bool v);
    Qt::CursorShape UnitCursor() const { return m_unit->cursor().shape(); }
    void SetUnitCursor(Qt::CursorShape c) { m_unit->setCursor(c); }
    bool ButtonShow() const { return m_buttonShow; }
    void SetButtonShow(bool v);
    QIcon ButtonImage() const { return m_button->icon(); }
    void SetButtonImage(const QIcon &icon) { m_button->setIcon(icon); }
    TButtonPosition ButtonPosition() const { return m_buttonPosition; }
    void SetButtonPosition(TButtonPosition v);
    int ButtonWidth() const { return m_buttonWidth; }
    void SetButtonWidth(int v);
    QString ButtonCaption() const { return m_button->text(); }
    void SetButtonCaption(const QString &v) { m_button->setText(v); }
    bool ButtonFlat() const { return false; }       // accepted and ignored
    void SetButtonFlat(bool) {}
    bool ButtonArrowShow() const { return false; }  // accepted and ignored
    void SetButtonArrowShow(bool) {}
    QMenu *ButtonArrowMenu() const;
    void SetButtonArrowMenu(QMenu *menu);
    // EscapeUndo, ValMinValue, ValMaxValue, ValidateOnChange, ValType, ValDecimalPlaces and
    // ValidateText: see TValEditBehaviour.
    void SetValMinValue(Extended v);
    void SetValMaxValue(Extended v);
    QStringList PickList() const;
    void SetPickList(const QStringList &items);
    bool PickShow() const { return m_pickShow || m_pickOnly; }
    void SetPickShow(bool v);
    bool PickOnly() const { return m_pickOnly; }
    void SetPickOnly(bool v);
    int PickIndex() const;
    void SetPickIndex(int v);
    QString TextValue() const;
    void SetTextValue(const QString &v);
    bool ReadOnly() const { return m_readOnly; }
    void SetReadOnly(bool v) { m_readOnly = v; }
    TColor EditColor() const { return m_editColor; }
    void SetEditColor(TColor c);
    bool Enabled() const { return m_enabled; }
    void SetEnabled(bool v); // enables the edit box only

    // Frame widths the arrangement of the children counts with (a panel's border and bevel).
    int BorderWidth() const { return m_borderWidth; }
    int BevelWidth() const { return m_bevelWidth; }

    TConvertEvent OnConvertValue;

    // At least as wide as the longest value of its kind and limits (ValueTextsAtLimits) and the items
    // of its pick list need, with the unit label, the button and the frame; as high as the caption
    // above the box and the box need.
    QSize minimumSizeHint() const override;
    QSize sizeHint() const override { return minimumSizeHint(); }

    // The leave handling, as when the focus leaves the edit box: validation with rewriting (with
    // ValidateOnChange), the text becomes the undo text (with EscapeUndo), then exited().
    void DoExit() override;

    // The children, for windows and tests that need them.
    QLineEdit *EditLine() const; // the typing field (null for a pick-only list)
    QComboBox *EditCombo() const { return m_combo; }
    QLabel *HeaderLabel() const { return m_header; }
    QLabel *UnitLabel() const { return m_unit; }
    QToolButton *Button() const { return m_button; }
    QWidget *EditBox() const;

signals:
    void changed();          // OnChange: the text was changed by the user
    void pickSelected();     // OnPickSelected
    void enterPressed();     // OnEnterPress
    void buttonClicked();    // OnButtonClick
    void unitClicked();      // OnUnitClick
    void unitDblClicked();   // OnUnitDblClick
    void keyDown(int key, Qt::KeyboardModifiers shift);
    void keyUp(int key, Qt::KeyboardModifiers shift);
    void clicked();          // OnClick, forwarded from the edit box
    void doubleClicked();    // OnDblClick, forwarded from the edit box
    void entered();          // OnEnter: the edit box got the focus
    void exited();           // OnExit: the edit box lost the focus

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void resizeEvent(QResizeEvent *e) override;

private:
    friend class TValEditBehaviour<TVokValEdit>;
    QString valText() const { return TextValue(); }
    void setValTextRaw(const QString &text) { setRawText(text); }
    void valCaretToEnd() { caretToEnd(); }
    QLineEdit *valTypingLine() const { return EditLine(); }
    void valKindChanging(Extended &value, TValidateType oldType, TValidateType newType);
    void valDropCache() { m_cacheValid = false; }
    void valChangedByUser() { emit changed(); }
    void valEnterPressed() { emit enterPressed(); }
    void valSignToggled(Extended Before);
    void valSizeChanged() { updateGeometry(); }

    void setLimit(Extended &limit, Extended v);
    void ArrangeControls();
    void rebuildEditBox(const QString &text); // the edit box for the pick style, keeping the text
    void writeText(const QString &text); // the edit's text, without change events
    QString floatText(Extended Value) const; // the text SetFloatValue writes for Value (floating kinds)
    void setRawText(const QString &text);
    void caretToEnd();
    void onTextChanged();
    bool handleKeyPress(QKeyEvent *e); // true: the key is swallowed
    // A focus-out of the edit box that only moves the focus into its own drop-down list.
    bool focusGoesToOwnList(const QFocusEvent *e) const;

    int ButtonPositionValue() const { return m_buttonPosition; }
    void SetButtonPositionValue(int v) { SetButtonPosition(static_cast<TButtonPosition>(v)); }

    QLabel *m_header = nullptr;
    QLineEdit *m_plain = nullptr;   // the edit box while there is no pick list
    QComboBox *m_combo = nullptr;   // the edit box with a pick list
    TVokClickLabel *m_unit = nullptr;
    QToolButton *m_button = nullptr;

    int m_editHeight = 21;
    int m_borderWidth = 0;
    int m_bevelWidth = 1;
    Extended m_cachedFloat = 0;
    Int64 m_cachedInt64 = 0;
    bool m_cacheValid = false;
    int m_lastPickIndex = -1;

    int m_unitWidth = 30;
    bool m_unitShow = true;
    bool m_buttonShow = true;
    TButtonPosition m_buttonPosition = bpRight;
    int m_buttonWidth = 21;
    bool m_pickShow = false;
    bool m_pickOnly = false;
    bool m_readOnly = false;
    TColor m_editColor = clWindow;
    bool m_enabled = true;
};
