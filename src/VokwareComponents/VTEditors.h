#pragma once
// In-place edit links: the objects through which a grid cell is edited in place. The grid asks a
// link to create its editor control over the cell, fills it with the cell's text, shows it, and
// later asks it to end (store the text through the grid's new-text event) or to cancel. Enter ends
// an edit, Esc cancels it, leaving the editor ends it. Five links: check box, edit box, combo box,
// button edit, and a multi-type link that can be any of these per row. A registry by name lets a
// grid column name its link class (EditLinkName).
#include <QList>
#include <QObject>
#include <QPersistentModelIndex>
#include <QPixmap>
#include <QPointer>
#include <QStringList>

#include "DelphiTypes.h"
#include "ValEditCommon.h"
#include "VirtualEditTree.h"
#include "VokwareCombo.h"

class QKeyEvent;
class QCheckBox;
class QLineEdit;
class TVokButtonEdit;

// The object name of every editor control a link creates (the main window recognises it).
extern const QString TreeEditorName; // "__TreeEditor"

class TCustomEditLink : public QObject {
    Q_OBJECT
public:
    explicit TCustomEditLink(QObject *Owner = nullptr);
    ~TCustomEditLink() override;

    // The grid's side of a link.
    bool PrepareEdit(TVirtualEditTree *Tree, const PVirtualNode &Node, TColumnIndex Column);
    bool BeginEdit();
    bool EndEdit();
    bool CancelEdit();
    QRect GetBounds() const;
    virtual void SetBounds(QRect R);
    // The registered name of this link's class.
    QString GetLinkName() const;

    virtual QString GetEditText() = 0;
    virtual void SetEditText(const QString &Text);
    virtual bool IsModified();

    QWidget *EditControl() const { return m_control; }
    TVirtualEditTree *Tree() const { return m_tree; }
    PVirtualNode Node() const { return m_node; }
    TColumnIndex Column() const { return m_column; }
    QString StartText() const { return m_startText; }
    bool Stopping() const { return m_stopping; }
    bool Editing() const { return m_editing; }

    // A button of the editor control was clicked: raises the grid's OnEditorButtonClick. Text the
    // user typed before never overwrites what the handler put into the cell (for example the path
    // a file dialog chose): the editor then shows the cell's new text.
    void ButtonClicked(int Button);

protected:
    virtual QWidget *CreateEditControl() = 0;
    virtual void PrepareEditControl() {}
    // Key-down of the control: Enter without Shift, Ctrl or Alt ends, Esc cancels. True: consumed.
    virtual bool EditKeyDown(QKeyEvent *e);
    // The control's events before the control sees them. True: consumed.
    virtual bool EditControlMessage(QObject *Target, QEvent *e);
    // Up and Down move the caret (as Left and Right) instead of leaving the cell.
    virtual bool ArrowsMoveCaret() const { return false; }
    virtual void DetachEditControl();
    // The widgets whose key and focus events the link watches (the control and its inner edit).
    virtual QList<QWidget *> KeyTargets() const;
    bool eventFilter(QObject *watched, QEvent *event) override;
    // Binds the button clicks of a button-edit control to ButtonClicked.
    void BindButtons(TVokButtonEdit *edit);

private:
    void exitHandler();
    void keepFocusInTree();

    TVirtualEditTree *m_tree = nullptr;
    QPersistentModelIndex m_node;
    TColumnIndex m_column = NoColumn;
    QString m_startText;
    bool m_stopping = false;
    bool m_editing = false;
    int m_inButtonClick = 0;
    QString m_cellTextAtButton;
    QPointer<QWidget> m_control;
};

// The grid's own single-line text editor, for columns without a link.
class TStringEditLink : public TCustomEditLink {
    Q_OBJECT
public:
    Q_INVOKABLE explicit TStringEditLink(QObject *Owner = nullptr);
    QString GetEditText() override;
    void SetEditText(const QString &Text) override;
protected:
    QWidget *CreateEditControl() override;
    bool ArrowsMoveCaret() const override { return true; }
};

class TCheckEditLink : public TCustomEditLink {
    Q_OBJECT
    Q_PROPERTY(bool AllowGrayed MEMBER AllowGrayed)
    Q_PROPERTY(QString ValueFalse MEMBER ValueFalse)
    Q_PROPERTY(QString ValueTrue MEMBER ValueTrue)
    Q_PROPERTY(QString ValueGrayed MEMBER ValueGrayed)
public:
    Q_INVOKABLE explicit TCheckEditLink(QObject *Owner = nullptr);
    QString GetEditText() override;
    void SetEditText(const QString &Text) override;
    QCheckBox *CheckBox() const;

    bool AllowGrayed = false;
    QString ValueFalse = QStringLiteral("False");
    QString ValueTrue = QStringLiteral("True");
    QString ValueGrayed;

protected:
    QWidget *CreateEditControl() override;
    void PrepareEditControl() override;
};

class TVokEditEditLink : public TCustomEditLink {
    Q_OBJECT
    Q_PROPERTY(bool ReadOnly MEMBER ReadOnly)
    Q_PROPERTY(bool AutoSize MEMBER AutoSize)
    Q_PROPERTY(bool BorderStyle MEMBER BorderStyle)
public:
    Q_INVOKABLE explicit TVokEditEditLink(QObject *Owner = nullptr);
    QString GetEditText() override;
    void SetEditText(const QString &Text) override;

    bool ReadOnly = false;
    bool AutoSize = false;
    bool BorderStyle = false; // true: single frame; none by default

protected:
    QWidget *CreateEditControl() override;
    void PrepareEditControl() override;
    bool ArrowsMoveCaret() const override { return true; }
};

class TVokComboEditLink : public TCustomEditLink {
    Q_OBJECT
    Q_PROPERTY(int Style READ StyleValue WRITE SetStyleValue)
    Q_PROPERTY(QStringList PickList READ GetPickList WRITE SetPickList)
    Q_PROPERTY(bool BorderStyle MEMBER BorderStyle)
    Q_PROPERTY(bool AutoSize MEMBER AutoSize)
public:
    Q_INVOKABLE explicit TVokComboEditLink(QObject *Owner = nullptr);
    QString GetEditText() override;
    void SetEditText(const QString &Text) override;
    QStringList GetPickList() const { return m_pickList; }
    void SetPickList(const QStringList &list) { m_pickList = list; }
    TVokCombo *Combo() const;

    TVokComboStyle Style = csDropDown;
    bool BorderStyle = true;
    bool AutoSize = false;

protected:
    QWidget *CreateEditControl() override;
    void PrepareEditControl() override;
    bool EditKeyDown(QKeyEvent *e) override; // Enter and Esc only while the list is closed

private:
    int StyleValue() const { return Style; }
    void SetStyleValue(int v) { Style = static_cast<TVokComboStyle>(v); }
    QStringList m_pickList;
};

// Settings shared by the links that create button edits.
struct TButtonEditSettings {
    bool ReadOnly = false;
    bool AutoSize = false;
    bool AutoSelect = false;
    bool BtnFlat = false;
    bool BorderStyle = false; // none
    int BtnCount = 0;
    int BtnWidth1Cnt = 0;
    int BtnWidth1 = 0;
    int BtnWidth2 = 0;
    int BtnImg[5] = {0, 0, 0, 0, 0};
    QList<QPixmap> BtnImgList;
    QString BtnTxt[5];
    Extended ValMinValue = 0;
    Extended ValMaxValue = 0;
    TValidateType ValType = etExtended;
};

class TVokButtonEditEditLink : public TCustomEditLink {
    Q_OBJECT
    Q_PROPERTY(bool ReadOnly READ ReadOnly WRITE SetReadOnly)
    Q_PROPERTY(bool Validate MEMBER Validate)
    Q_PROPERTY(int BtnCount READ BtnCount WRITE SetBtnCount)
    Q_PROPERTY(QString BtnTxt1 READ BtnTxt1 WRITE SetBtnTxt1)
    Q_PROPERTY(QString BtnTxt2 READ BtnTxt2 WRITE SetBtnTxt2)
    Q_PROPERTY(int ValType READ ValTypeValue WRITE SetValTypeValue)
public:
    Q_INVOKABLE explicit TVokButtonEditEditLink(QObject *Owner = nullptr);
    QString GetEditText() override;
    void SetEditText(const QString &Text) override;
    TVokButtonEdit *ButtonEdit() const;

    TButtonEditSettings Settings;
    bool Validate = false;

    bool ReadOnly() const { return Settings.ReadOnly; }
    void SetReadOnly(bool v) { Settings.ReadOnly = v; }
    int BtnCount() const { return Settings.BtnCount; }
    void SetBtnCount(int v) { Settings.BtnCount = v; }
    QString BtnTxt1() const { return Settings.BtnTxt[0]; }
    void SetBtnTxt1(const QString &v) { Settings.BtnTxt[0] = v; }
    QString BtnTxt2() const { return Settings.BtnTxt[1]; }
    void SetBtnTxt2(const QString &v) { Settings.BtnTxt[1] = v; }

protected:
    QWidget *CreateEditControl() override;
    void PrepareEditControl() override;
    bool ArrowsMoveCaret() const override { return true; }

private:
    int ValTypeValue() const { return Settings.ValType; }
    void SetValTypeValue(int v) { Settings.ValType = static_cast<TValidateType>(v); }
};

enum TVokMultiEditType { meEdit, meCombo, meCheck, meButtonEdit, meButtonValEdit };

class TVokMultiTypeEditlink : public TCustomEditLink {
    Q_OBJECT
    Q_PROPERTY(int EditType READ EditTypeValue WRITE SetEditTypeValue)
    Q_PROPERTY(QStringList ComboPickList READ GetComboPickList WRITE SetComboPickList)
    Q_PROPERTY(QString CheckCaption MEMBER CheckCaption)
public:
    Q_INVOKABLE explicit TVokMultiTypeEditlink(QObject *Owner = nullptr);
    QString GetEditText() override;
    void SetEditText(const QString &Text) override;
    QStringList GetComboPickList() const { return m_comboPickList; }
    void SetComboPickList(const QStringList &list) { m_comboPickList = list; }

    TVokMultiEditType EditType = meEdit;
    bool AutoSize = true;
    bool ReadOnly = false;
    bool AutoSelect = true;
    bool BorderStyle = false; // none
    TVokComboStyle ComboStyle = csDropDown;
    int ComboDropDownCount = 10;
    bool CheckAllowGrayed = false;
    QString CheckValueFalse, CheckValueTrue, CheckValueGrayed, CheckCaption;
    int BtnCount = 1;
    QList<QPixmap> BtnImgList;
    // Makes BtnImgList when the first button editor is made, so that a grid never edited decodes no image.
    std::function<QList<QPixmap>()> BtnImgSource;
    int BtnImg[5] = {-1, -1, -1, -1, -1};
    bool BtnFlat = false;
    QString BtnTxt[5];
    int BtnWidth1Cnt = 1;
    int BtnWidth1 = 16;
    int BtnWidth2 = 24;
    Extended ValMinValue = 0;
    Extended ValMaxValue = 1844674407370.95L;
    TValidateType ValType = etInt64;
    bool ButtonImmediately = false;

protected:
    QWidget *CreateEditControl() override;
    void PrepareEditControl() override;
    bool EditKeyDown(QKeyEvent *e) override;
    bool ArrowsMoveCaret() const override { return EditType != meCombo && EditType != meCheck; }

private:
    int EditTypeValue() const { return EditType; }
    void SetEditTypeValue(int v) { EditType = static_cast<TVokMultiEditType>(v); }
    TVokMultiEditType m_createdType = meEdit; // the kind of the control made last
    QStringList m_comboPickList;
};

// The registry of link classes (the classes need a Q_INVOKABLE constructor taking the owner).
using TEditLinkClass = const QMetaObject *;
// The class name without a leading "T" and, when it then ends with "EditLink" (exact case),
// without that ending.
QString GetLinkName(TEditLinkClass LinkClass);
// Adds (GetLinkName, class); a name already registered is refused (false).
bool RegisterEditLink(TEditLinkClass LinkClass);
// The class registered under the name (compared without regard to case), or none.
TEditLinkClass FindEditLinkClass(const TEditLinkName &Name);
// A new link of the class owned by Owner; none for no class.
TCustomEditLink *CreateEditLink(TEditLinkClass LinkClass, QObject *Owner);
