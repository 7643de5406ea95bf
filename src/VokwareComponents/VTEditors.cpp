/*
 * Supplies the in-place cell editors of a tree grid and a registry that finds an editor class by
 * name. PrepareEdit builds a hidden control over the cell and loads its text, BeginEdit shows it
 * and notes the starting text, and EndEdit or CancelEdit stores or drops the value and reports to
 * the tree through finishEditing. The link classes differ in the control they create and in how
 * they turn it into text and back. Keys and focus changes arrive through an event filter and are
 * passed to the tree, which is asked to end or cancel the edit. The m_stopping flag shuts out
 * nested calls while an edit closes.
 */
#include "VTEditors.h"

#include <QApplication>
#include <QCheckBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMap>
#include <QReadWriteLock>
#include <utility>

#include "VokButtonEditOld.h"
#include "VokButtonValEditOld.h"

const QString TreeEditorName = QStringLiteral("__TreeEditor");

namespace {

// Folds just the letters a to z, so "yes" equals "YES", while "ä" and "Ä" differ.
bool asciiSameText(const QString &a, const QString &b)
{
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i) {
        char16_t x = a.at(i).unicode(), y = b.at(i).unicode();
        if (x >= 'a' && x <= 'z')
            x -= 32;
        if (y >= 'a' && y <= 'z')
            y -= 32;
        if (x != y)
            return false;
    }
    return true;
}

bool isEnter(int key)
{
    return key == Qt::Key_Return || key == Qt::Key_Enter;
}

// The registry: sorted by name, compared without regard to case.
struct linkRegistry {
    QReadWriteLock lock;
    QMap<QString, TEditLinkClass> byName; // key: the name folded to upper case
    linkRegistry()
    {
        // Keys are stored folded, so TCheckEditLink is entered as "CHECK" and a lookup of "check"
        // finds it.
        for (TEditLinkClass c : {&TCheckEditLink::staticMetaObject, &TVokEditEditLink::staticMetaObject,
                                 &TVokButtonEditEditLink::staticMetaObject,
                                 &TVokMultiTypeEditlink::staticMetaObject, &TVokComboEditLink::staticMetaObject})
            byName.insert(GetLinkName(c).toUpper(), c);
    }
};

linkRegistry &registry()
{
    // Built on the first call, so a class can be registered from another file's static initialiser
    // without depending on the order of start-up.
    static linkRegistry r;
    return r;
}

} // namespace

QString GetLinkName(TEditLinkClass LinkClass)
{
    if (!LinkClass)
        return QString();
    QString name = QString::fromLatin1(LinkClass->className());
    if (name.startsWith(QLatin1Char('T')))
        name.remove(0, 1);
    // The test is case-sensitive: TVokButtonEditEditLink gives "VokButtonEdit", but
    // TVokMultiTypeEditlink, with its small l, keeps the ending and gives "VokMultiTypeEditlink".
    if (name.endsWith(QLatin1String("EditLink")))
        name.chop(8);
    return name;
}

// Returns false for a null class or a name already taken in any case; the earlier registration
// then stays.
bool RegisterEditLink(TEditLinkClass LinkClass)
{
    if (!LinkClass)
        return false;
    linkRegistry &r = registry();
    // One write lock covers both the test and the insertion, so two threads cannot both enter the
    // same name.
    QWriteLocker locker(&r.lock);
    const QString key = GetLinkName(LinkClass).toUpper();
    if (r.byName.contains(key))
        return false;
    r.byName.insert(key, LinkClass);
    return true;
}

TEditLinkClass FindEditLinkClass(const TEditLinkName &Name)
{
    linkRegistry &r = registry();
    QReadLocker locker(&r.lock);
    // An unknown name gives null, which CreateEditLink accepts and answers with null.
    return r.byName.value(Name.toUpper(), nullptr);
}

TCustomEditLink *CreateEditLink(TEditLinkClass LinkClass, QObject *Owner)
{
    if (!LinkClass)
        return nullptr;
    // newInstance goes through Qt's meta-object, so the class needs a Q_INVOKABLE constructor
    // taking a QObject pointer; without one the result is null.
    QObject *o = LinkClass->newInstance(Q_ARG(QObject *, Owner));
    auto *link = qobject_cast<TCustomEditLink *>(o);
    // An object that is not an edit link is destroyed here, as the caller gets no pointer to it.
    if (!link)
        delete o;
    return link;
}

// ---------------------------------------------------------------------------------------------
// TCustomEditLink

TCustomEditLink::TCustomEditLink(QObject *Owner) : QObject(Owner)
{
}

TCustomEditLink::~TCustomEditLink()
{
    // The control is a child of the tree's viewport, not of the link, so it would not go with the
    // link by itself.
    delete m_control.data();
}

QString TCustomEditLink::GetLinkName() const
{
    return ::GetLinkName(metaObject());
}

// Returns false while an edit is closing, or when CreateEditControl gives nothing; in the second
// case the link already points to the new cell.
bool TCustomEditLink::PrepareEdit(TVirtualEditTree *Tree, const PVirtualNode &Node, TColumnIndex Column)
{
    if (m_stopping)
        return false;
    m_tree = Tree;
    m_node = Node;
    m_column = Column;
    m_editing = false;
    if (m_control) {
        // The control of the previous edit goes now.
        m_control->hide();
        // deleteLater lets an event handler of the old control that is still running return before
        // its object goes.
        m_control->deleteLater();
        m_control = nullptr;
    }
    QWidget *control = CreateEditControl();
    if (!control)
        return false;
    // Must be set before the steps below: KeyTargets, SetBounds, PrepareEditControl and
    // SetEditText work on the stored control, not on a parameter.
    m_control = control;
    control->setObjectName(TreeEditorName);
    control->hide();
    control->setParent(Tree->viewport());
    // The editor looks like any edit of its kind, not like the grid around it: the grid's own selection
    // colours (a pale blue, grey without the focus) under white selected text could not be read.
    {
        // Set role by role: a palette copied as a whole counts as unset and the grid's shows through.
        const QPalette own = QApplication::palette(control);
        QPalette pal = control->palette();
        for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
            for (QPalette::ColorRole role : {QPalette::Highlight, QPalette::HighlightedText, QPalette::Base, QPalette::Text})
                pal.setColor(group, role, own.color(group, role));
        control->setPalette(pal);
    }
    control->setAutoFillBackground(true);
    for (QWidget *w : KeyTargets())
        w->installEventFilter(this);
    SetBounds(Tree->CellRect(Node, Column));
    // Settings go in before the text, because a drop-down list can select the cell's text only
    // once it has its items.
    PrepareEditControl();
    SetEditText(Tree->Text(Node, Column));
    return true;
}

bool TCustomEditLink::BeginEdit()
{
    if (m_stopping || !m_control)
        return false;
    m_control->show();
    m_control->raise();
    m_control->setFocus(Qt::OtherFocusReason);
    // Read back from the control rather than the cell, so a conversion does not count as a change.
    // A check box without the grayed state shows the cell text "abc" as unchecked; the starting
    // text is then ValueFalse, and closing untouched leaves "abc" in the cell.
    m_startText = GetEditText();
    // Set last: until then eventFilter passes events through, so focus changes during the set-up
    // cannot end the edit.
    m_editing = true;
    return true;
}

bool TCustomEditLink::EndEdit()
{
    if (m_stopping)
        return false;
    // Moving the focus and hiding the control below can send FocusOut, which would otherwise lead
    // back here through exitHandler.
    m_stopping = true;
    if (m_editing && m_tree && IsModified()) {
        const QString text = GetEditText();
        bool store = true;
        // This applies when the handler itself ends the edit: if the cell held "5" at the click
        // and now holds "7", the editor's text is not written over the "7".
        if (m_inButtonClick > 0 && m_tree->Text(m_node, m_column) != m_cellTextAtButton)
            store = false; // the button's handler stored a value of its own: it wins
        if (store)
            m_tree->SetText(m_node, m_column, text);
    }
    m_editing = false;
    keepFocusInTree();
    DetachEditControl();
    // The flag is still set, so a call from finishEditing back to this link's PrepareEdit, EndEdit
    // or CancelEdit returns false.
    if (m_tree)
        m_tree->finishEditing(true);
    m_stopping = false;
    return true;
}

// Closes without writing to the cell; a value that a button handler has stored there itself stays.
bool TCustomEditLink::CancelEdit()
{
    if (m_stopping)
        return false;
    m_stopping = true;
    keepFocusInTree();
    if (m_control)
        m_control->hide();
    m_editing = false;
    DetachEditControl();
    if (m_tree)
        m_tree->finishEditing(false);
    m_stopping = false;
    return true;
}

void TCustomEditLink::keepFocusInTree()
{
    // An editor that had the keyboard hands it back to its grid before it is hidden: hidden first, it
    // would pass it on to the window's next field (an edit ended with Enter or Esc left the keyboard in
    // whatever field followed the grid).
    if (m_tree && m_control && (m_control->hasFocus() || m_control->isAncestorOf(QApplication::focusWidget())))
        m_tree->setFocus(Qt::OtherFocusReason);
}

// Hides the control but keeps it, since closing may run inside one of its own key or focus events.
// The next PrepareEdit or the destructor removes it.
void TCustomEditLink::DetachEditControl()
{
    if (!m_control)
        return;
    for (QWidget *w : KeyTargets())
        w->removeEventFilter(this);
    m_control->hide();
}

QRect TCustomEditLink::GetBounds() const
{
    return m_control ? m_control->geometry() : QRect();
}

// Without GridExtensions only the top and bottom of R count. If the cell's display rectangle
// starts at 40 and the column runs from 20 to 119, the editor covers 40 to 119.
void TCustomEditLink::SetBounds(QRect R)
{
    if (!m_control)
        return;
    if (m_tree && !m_tree->TreeOptions().GridExtensions) {
        // From the left edge of the cell's display rectangle to the right edge of the column.
        const QRect cell = m_tree->CellRect(m_node, m_column);
        const QRect col = m_tree->ColumnRect(m_column);
        R.setLeft(cell.left());
        R.setRight(col.right());
    }
    m_control->setGeometry(R);
}

// Fallback that keeps the text as the window title; the link classes below replace it with their
// control's own value.
void TCustomEditLink::SetEditText(const QString &Text)
{
    if (m_control)
        m_control->setWindowTitle(Text);
}

bool TCustomEditLink::IsModified()
{
    // Text that is changed and then typed back to its start counts as unmodified, so EndEdit does
    // not write it.
    return GetEditText() != m_startText;
}

// Lists the control first, then its chain of focus proxies, so the last entry is the widget that
// really gets the keyboard. A composite passing its focus to an inner line edit gives composite,
// line edit; eventFilter relies on this order.
QList<QWidget *> TCustomEditLink::KeyTargets() const
{
    QList<QWidget *> list;
    if (!m_control)
        return list;
    list << m_control;
    QWidget *proxy = m_control->focusProxy();
    while (proxy) {
        list << proxy;
        proxy = proxy->focusProxy();
    }
    return list;
}

bool TCustomEditLink::EditKeyDown(QKeyEvent *e)
{
    // The mask drops the keypad flag, so Enter on the numeric keypad counts as plain Enter.
    const Qt::KeyboardModifiers mods = e->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
    if (isEnter(e->key())) {
        if (mods)
            return false; // Enter with a modifier belongs to the control
        if (m_tree)
            m_tree->EndEditNode();
        return true;
    }
    if (e->key() == Qt::Key_Escape) {
        if (m_tree)
            m_tree->CancelEditNode();
        return true;
    }
    return false;
}

// True swallows the event; false lets the control handle it as usual.
bool TCustomEditLink::EditControlMessage(QObject *Target, QEvent *e)
{
    switch (e->type()) {
    case QEvent::ShortcutOverride: {
        // The editor keeps Tab, Enter and Esc: no window shortcut or default button takes them.
        auto *ke = static_cast<QKeyEvent *>(e);
        if (isEnter(ke->key()) || ke->key() == Qt::Key_Escape || ke->key() == Qt::Key_Tab
            || ke->key() == Qt::Key_Backtab) {
            // An accepted ShortcutOverride makes Qt deliver the key as an ordinary KeyPress, which
            // the next case then handles.
            e->accept();
            return true;
        }
        return false;
    }
    case QEvent::KeyPress: {
        auto *ke = static_cast<QKeyEvent *>(e);
        if (ArrowsMoveCaret() && (ke->key() == Qt::Key_Up || ke->key() == Qt::Key_Down)) {
            // Up becomes Left and Down becomes Right with the modifiers kept, so Shift+Up extends
            // the selection one character to the left. The new event passes this filter again but
            // is no longer Up or Down, so it does not loop.
            QKeyEvent moved(QEvent::KeyPress, ke->key() == Qt::Key_Up ? Qt::Key_Left : Qt::Key_Right,
                            ke->modifiers());
            QCoreApplication::sendEvent(Target, &moved);
            return true;
        }
        if (EditKeyDown(ke))
            return true;
        if (ke->key() == Qt::Key_Tab || ke->key() == Qt::Key_Backtab)
            return true; // Tab stays in the editor
        return false;
    }
    case QEvent::FocusOut: {
        auto *fe = static_cast<QFocusEvent *>(e);
        // An opening drop-down list or context menu takes the focus just for a while, so the edit
        // goes on.
        if (fe->reason() == Qt::PopupFocusReason || QApplication::activePopupWidget())
            return false;
        // Qt has already set the new focus widget when FocusOut arrives. With none at all the test
        // below fails and the edit ends as well.
        QWidget *now = QApplication::focusWidget();
        if (now && m_control && (now == m_control || m_control->isAncestorOf(now)))
            return false; // focus moved inside the editor
        exitHandler();
        return false;
    }
    default:
        return false;
    }
}

bool TCustomEditLink::eventFilter(QObject *watched, QEvent *event)
{
    if (!m_editing || m_stopping)
        return QObject::eventFilter(watched, event);
    // A composite control gets the key events of its inner edit only once: from the focus widget.
    if (event->type() == QEvent::KeyPress || event->type() == QEvent::ShortcutOverride) {
        const QList<QWidget *> targets = KeyTargets();
        if (!targets.isEmpty() && watched != targets.last())
            return QObject::eventFilter(watched, event);
    }
    // Unlike keys, a FocusOut is handled from whichever watched widget sends it.
    if (EditControlMessage(watched, event))
        return true;
    return QObject::eventFilter(watched, event);
}

void TCustomEditLink::exitHandler()
{
    // A button handler may open a dialog that takes the focus; that must not close the editor
    // under it.
    if (m_stopping || m_inButtonClick > 0 || !m_tree)
        return;
    // Leaving the editor by mouse or focus change accepts the text.
    m_tree->EndEditNode();
}

void TCustomEditLink::BindButtons(TVokButtonEdit *edit)
{
    // PrepareEditControl may bind the same edit more than once; a unique connection still gives
    // one call per click.
    connect(edit, &TVokButtonEdit::buttonClicked, this, &TCustomEditLink::ButtonClicked, Qt::UniqueConnection);
}

void TCustomEditLink::ButtonClicked(int Button)
{
    if (!m_tree || !m_tree->OnEditorButtonClick)
        return;
    // The handler may destroy the link or the control, so both are watched across the call; once
    // the link is gone, no member may be touched.
    QPointer<TCustomEditLink> self(this);
    QPointer<QWidget> control(m_control);
    // A counter rather than a flag, so that a click nested in a handler does not clear the mark of
    // the outer one.
    ++m_inButtonClick;
    m_cellTextAtButton = m_tree->Text(m_node, m_column);
    m_tree->OnEditorButtonClick(control.data(), Button, m_column);
    if (!self)
        return;
    --m_inButtonClick;
    if (m_editing && !m_stopping && m_tree) {
        const QString now = m_tree->Text(m_node, m_column);
        // If the cell held "10" and the handler stored "25", the editor shows "25" and closing it
        // writes nothing more. A handler that changes just the control's text leaves the cell
        // equal, and EndEdit stores that text as if typed.
        if (now != m_cellTextAtButton) {
            // The handler stored a value itself: show it, and count it as the starting text.
            SetEditText(now);
            m_startText = GetEditText();
        }
        // Brings the keyboard back after a handler's dialog, unless the focus is already inside
        // the editor.
        if (control && !control->hasFocus() && !control->isAncestorOf(QApplication::focusWidget()))
            control->setFocus(Qt::OtherFocusReason);
    }
}

// ---------------------------------------------------------------------------------------------
// TStringEditLink

TStringEditLink::TStringEditLink(QObject *Owner) : TCustomEditLink(Owner)
{
}

QWidget *TStringEditLink::CreateEditControl()
{
    auto *e = new QLineEdit;
    e->setFrame(false);
    return e;
}

QString TStringEditLink::GetEditText()
{
    auto *e = qobject_cast<QLineEdit *>(EditControl());
    return e ? e->text() : QString();
}

void TStringEditLink::SetEditText(const QString &Text)
{
    if (auto *e = qobject_cast<QLineEdit *>(EditControl())) {
        e->setText(Text);
        // With the whole text selected, the first key typed replaces the old value.
        e->selectAll();
    }
}

// ---------------------------------------------------------------------------------------------
// TCheckEditLink

namespace {

// With "No" and "Yes" as the two texts, "YES" checks the box, while "maybe" gives the grayed state
// if allowed and otherwise unchecked.
void checkSetText(QCheckBox *box, const QString &text, const QString &falseText, const QString &trueText,
                  bool allowGrayed)
{
    if (!box)
        return;
    if (asciiSameText(text, falseText))
        box->setCheckState(Qt::Unchecked);
    else if (asciiSameText(text, trueText))
        box->setCheckState(Qt::Checked);
    else
        box->setCheckState(allowGrayed ? Qt::PartiallyChecked : Qt::Unchecked);
}

// The text comes from the state alone, so an unrecognised cell text cannot be read back from the
// box.
QString checkGetText(const QCheckBox *box, const QString &falseText, const QString &trueText,
                     const QString &grayedText)
{
    if (!box)
        return QString();
    switch (box->checkState()) {
    case Qt::Unchecked:
        return falseText;
    case Qt::Checked:
        return trueText;
    default:
        return grayedText;
    }
}

} // namespace

TCheckEditLink::TCheckEditLink(QObject *Owner) : TCustomEditLink(Owner)
{
}

QWidget *TCheckEditLink::CreateEditControl()
{
    return new QCheckBox;
}

QCheckBox *TCheckEditLink::CheckBox() const
{
    return qobject_cast<QCheckBox *>(EditControl());
}

void TCheckEditLink::PrepareEditControl()
{
    if (QCheckBox *b = CheckBox())
        b->setTristate(AllowGrayed);
}

QString TCheckEditLink::GetEditText()
{
    return checkGetText(CheckBox(), ValueFalse, ValueTrue, ValueGrayed);
}

void TCheckEditLink::SetEditText(const QString &Text)
{
    checkSetText(CheckBox(), Text, ValueFalse, ValueTrue, AllowGrayed);
}

// ---------------------------------------------------------------------------------------------
// TVokEditEditLink

TVokEditEditLink::TVokEditEditLink(QObject *Owner) : TCustomEditLink(Owner)
{
}

QWidget *TVokEditEditLink::CreateEditControl()
{
    return new QLineEdit;
}

void TVokEditEditLink::PrepareEditControl()
{
    if (auto *e = qobject_cast<QLineEdit *>(EditControl())) {
        // Settings are applied to the new control of each edit, so a change made during an edit
        // shows from the next PrepareEdit on.
        e->setReadOnly(ReadOnly);
        e->setFrame(BorderStyle);
    }
}

QString TVokEditEditLink::GetEditText()
{
    auto *e = qobject_cast<QLineEdit *>(EditControl());
    return e ? e->text() : QString();
}

void TVokEditEditLink::SetEditText(const QString &Text)
{
    if (auto *e = qobject_cast<QLineEdit *>(EditControl())) {
        e->setText(Text);
        e->selectAll();
    }
}

// ---------------------------------------------------------------------------------------------
// TVokComboEditLink

TVokComboEditLink::TVokComboEditLink(QObject *Owner) : TCustomEditLink(Owner)
{
}

QWidget *TVokComboEditLink::CreateEditControl()
{
    return new TVokCombo;
}

TVokCombo *TVokComboEditLink::Combo() const
{
    return qobject_cast<TVokCombo *>(EditControl());
}

void TVokComboEditLink::PrepareEditControl()
{
    if (TVokCombo *c = Combo()) {
        c->SetStyle(Style);
        c->SetItems(m_pickList);
        c->setFrame(BorderStyle);
        c->SetDropDownCount(10);
    }
}

QString TVokComboEditLink::GetEditText()
{
    TVokCombo *c = Combo();
    return c ? c->text() : QString();
}

void TVokComboEditLink::SetEditText(const QString &Text)
{
    TVokCombo *c = Combo();
    if (!c)
        return;
    // A drop-down list takes only an exact match. With items "A" and "B" and the cell text "C" it
    // opens empty; that empty text is the starting text, so "C" stays unless the user picks an
    // item.
    if (Style == csDropDownList) {
        const int i = static_cast<int>(c->Items().indexOf(Text));
        if (i < 0) {
            c->SetItemIndex(-1);
            c->clear();
        } else {
            c->SetItemIndex(i);
        }
    } else {
        c->setText(Text);
    }
    c->selectAll();
}

bool TVokComboEditLink::EditKeyDown(QKeyEvent *e)
{
    TVokCombo *c = Combo();
    if (c && c->DroppedDown())
        return false; // an open list takes Enter and Esc
    return TCustomEditLink::EditKeyDown(e);
}

// ---------------------------------------------------------------------------------------------
// Button edits

namespace {

void applyButtonSettings(TVokButtonEdit *b, const TButtonEditSettings &s)
{
    b->SetReadOnly(s.ReadOnly);
    b->SetBorderStyle(s.BorderStyle);
    b->SetAutoSelect(s.AutoSelect);
    b->SetBtnCount(s.BtnCount);
    b->SetBtnImageList(s.BtnImgList);
    // The arrays count from 0 and the buttons from 1, so BtnImg[0] belongs to button 1 and
    // BtnImg[4] to button 5. All five are set, whatever BtnCount is.
    for (int i = 0; i < 5; ++i)
        b->SetBtnImageIndex(i + 1, s.BtnImg[i]);
    b->SetBtnFlat(s.BtnFlat);
    for (int i = 0; i < 5; ++i)
        b->SetBtnCaption(i + 1, s.BtnTxt[i]);
    b->SetBtnWidth1Count(s.BtnWidth1Cnt);
    b->SetBtnWidth1(s.BtnWidth1);
    b->SetBtnWidth2(s.BtnWidth2);
    b->SetBtnOverScan(true);
}

void applyValueSettings(TVokButtonValLogic *v, TValidateType type, Extended min, Extended max)
{
    v->SetValType(type);
    v->SetValMinValue(min);
    v->SetValMaxValue(max);
}

} // namespace

TVokButtonEditEditLink::TVokButtonEditEditLink(QObject *Owner) : TCustomEditLink(Owner)
{
}

QWidget *TVokButtonEditEditLink::CreateEditControl()
{
    if (Validate)
        return new TVokButtonValEditOld;
    return new TVokButtonEditOld;
}

TVokButtonEdit *TVokButtonEditEditLink::ButtonEdit() const
{
    return qobject_cast<TVokButtonEdit *>(EditControl());
}

void TVokButtonEditEditLink::PrepareEditControl()
{
    TVokButtonEdit *b = ButtonEdit();
    if (!b)
        return;
    applyButtonSettings(b, Settings);
    BindButtons(b);
    b->SelectAll();
    // Asks the control for its class instead of reading Validate, which may have changed since the
    // control was created.
    if (auto *v = qobject_cast<TVokButtonValEditOld *>(b))
        applyValueSettings(v, Settings.ValType, Settings.ValMinValue, Settings.ValMaxValue);
}

QString TVokButtonEditEditLink::GetEditText()
{
    TVokButtonEdit *b = ButtonEdit();
    if (!b)
        return QString();
    // This reading has a side effect: the type goes back into Settings, so the next edit opens
    // with the user's last choice.
    if (auto *v = qobject_cast<TVokButtonValEditOld *>(b))
        Settings.ValType = v->ValType(); // the user may have switched time and frames
    return b->GetText();
}

void TVokButtonEditEditLink::SetEditText(const QString &Text)
{
    if (TVokButtonEdit *b = ButtonEdit()) {
        b->SetText(Text);
        b->SelectAll();
    }
}

// ---------------------------------------------------------------------------------------------
// TVokMultiTypeEditlink

TVokMultiTypeEditlink::TVokMultiTypeEditlink(QObject *Owner) : TCustomEditLink(Owner)
{
}

QWidget *TVokMultiTypeEditlink::CreateEditControl()
{
    // Remembers the kind actually built; the methods below go by it, so changing EditType during
    // an edit does not mismatch them with the control.
    m_createdType = EditType;
    switch (EditType) {
    case meEdit:
        return new QLineEdit;
    case meCombo:
        return new TVokCombo;
    case meCheck:
        return new QCheckBox;
    case meButtonEdit:
        return new TVokButtonEditOld;
    case meButtonValEdit:
        return new TVokButtonValEditOld;
    }
    // Reached for a value outside the listed kinds; PrepareEdit then returns false.
    return nullptr;
}

void TVokMultiTypeEditlink::PrepareEditControl()
{
    QWidget *w = EditControl();
    switch (m_createdType) {
    case meEdit:
        if (auto *e = qobject_cast<QLineEdit *>(w)) {
            e->setReadOnly(ReadOnly);
            e->setFrame(BorderStyle);
        }
        break;
    case meCombo:
        if (auto *c = qobject_cast<TVokCombo *>(w)) {
            c->setFrame(BorderStyle);
            c->SetStyle(ComboStyle);
            c->SetItems(m_comboPickList);
            c->SetDropDownCount(ComboDropDownCount);
        }
        break;
    case meCheck:
        if (auto *b = qobject_cast<QCheckBox *>(w)) {
            b->setTristate(CheckAllowGrayed);
            b->setText(CheckCaption);
        }
        break;
    case meButtonEdit:
    case meButtonValEdit:
        if (auto *b = qobject_cast<TVokButtonEdit *>(w)) {
            // The link's own fields are gathered into the settings record so that both button
            // links share applyButtonSettings.
            TButtonEditSettings s;
            s.ReadOnly = ReadOnly;
            s.AutoSelect = AutoSelect;
            s.BorderStyle = BorderStyle;
            s.BtnCount = BtnCount;
            // Images are fetched when a button editor first needs them. The source is cleared
            // before it is called, so it runs once, and not again even if it returns an empty
            // list.
            if (BtnImgList.isEmpty() && BtnImgSource)
                BtnImgList = std::exchange(BtnImgSource, nullptr)();
            s.BtnImgList = BtnImgList;
            for (int i = 0; i < 5; ++i) {
                s.BtnImg[i] = BtnImg[i];
                s.BtnTxt[i] = BtnTxt[i];
            }
            s.BtnFlat = BtnFlat;
            s.BtnWidth1Cnt = BtnWidth1Cnt;
            s.BtnWidth1 = BtnWidth1;
            s.BtnWidth2 = BtnWidth2;
            applyButtonSettings(b, s);
            BindButtons(b);
            if (auto *v = qobject_cast<TVokButtonValEditOld *>(b))
                applyValueSettings(v, ValType, ValMinValue, ValMaxValue);
        }
        break;
    }
}

QString TVokMultiTypeEditlink::GetEditText()
{
    QWidget *w = EditControl();
    switch (m_createdType) {
    case meEdit:
        if (auto *e = qobject_cast<QLineEdit *>(w))
            return e->text();
        break;
    case meCombo:
        if (auto *c = qobject_cast<TVokCombo *>(w))
            return c->text();
        break;
    case meCheck:
        return checkGetText(qobject_cast<QCheckBox *>(w), CheckValueFalse, CheckValueTrue, CheckValueGrayed);
    case meButtonEdit:
    case meButtonValEdit:
        if (auto *b = qobject_cast<TVokButtonEdit *>(w))
            return b->GetText();
        break;
    }
    return QString();
}

void TVokMultiTypeEditlink::SetEditText(const QString &Text)
{
    QWidget *w = EditControl();
    switch (m_createdType) {
    case meEdit:
        if (auto *e = qobject_cast<QLineEdit *>(w)) {
            e->setText(Text);
            if (AutoSelect)
                e->selectAll();
        }
        break;
    case meCombo:
        if (auto *c = qobject_cast<TVokCombo *>(w)) {
            if (ComboStyle == csDropDownList) {
                const int i = static_cast<int>(c->Items().indexOf(Text));
                // An index of -1 means no item matches; the text is then cleared too, so the combo
                // opens empty.
                c->SetItemIndex(i);
                if (i < 0)
                    c->clear();
            } else {
                c->setText(Text);
            }
            c->selectAll();
        }
        break;
    case meCheck:
        checkSetText(qobject_cast<QCheckBox *>(w), Text, CheckValueFalse, CheckValueTrue, CheckAllowGrayed);
        break;
    case meButtonEdit:
    case meButtonValEdit:
        if (auto *b = qobject_cast<TVokButtonEdit *>(w)) {
            b->SetText(Text);
            if (AutoSelect)
                b->SelectAll();
            // Comes after SetText, so the handler of button 1 finds the cell's value already in
            // the control.
            if (ButtonImmediately)
                ButtonClicked(1);
        }
        break;
    }
}

bool TVokMultiTypeEditlink::EditKeyDown(QKeyEvent *e)
{
    if (m_createdType == meCombo) {
        auto *c = qobject_cast<TVokCombo *>(EditControl());
        // While the list is open, Enter and Esc go to the combo, to choose from or close the list,
        // and do not end the edit.
        if (c && c->DroppedDown())
            return false;
    }
    return TCustomEditLink::EditKeyDown(e);
}
