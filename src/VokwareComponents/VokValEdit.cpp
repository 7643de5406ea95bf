/*
 * Edits one value as text in a plain line edit or a combo box, with a caption above and an
 * optional unit label and button beside it. Both boxes exist all the time, and the m_pickShow and
 * m_pickOnly flags decide which one is visible and supplies the text. A value set by code is
 * written as text and also remembered in a cache; a change of the text clears the cache, and the
 * value is then read from the text again. Writes by code switch m_changeEventsOn off so that
 * changed() reports the user's edits. Keys and focus changes of the inner boxes pass through
 * eventFilter, which handles Escape, read-only mode and leaving the field.
 */
#include "VokValEdit.h"
#include <QApplication>
#include <QAbstractItemView>

#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QStyle>
#include <QStyleOption>

#include <algorithm>

namespace {

// A line edit keeps this many pixels between its contents' edge and its text on either side, and its
// caret takes a pixel after the text (Qt's QLineEdit scrolls a text that leaves less).
constexpr int lineEditTextMargin = 2;
constexpr int caretWidth = 1;

// The width a style takes around the contents of a box is measured on a box this wide.
constexpr int sampleWidth = 200;

} // namespace

// Finds the width a line edit needs for a text by asking the style how much it takes from a sample
// box 200 wide. If the contents come back 194 wide, a text of 50 without text margins needs 50 + 1
// + 4 + 6 = 61.
int LineEditWidthFor(const QLineEdit &Line, int TextWidth)
{
    QStyleOptionFrame option;
    // The option is filled by hand because QLineEdit's own initStyleOption is protected. It has to
    // describe the box as the widget would, frame and read-only state included, or the style may
    // answer for a different box.
    option.initFrom(&Line);
    option.rect = QRect(0, 0, sampleWidth, std::max(Line.height(), 1));
    option.lineWidth = Line.hasFrame() ? Line.style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, &Line) : 0;
    option.midLineWidth = 0;
    option.state |= QStyle::State_Sunken;
    if (Line.isReadOnly())
        option.state |= QStyle::State_ReadOnly;
    option.features = QStyleOptionFrame::None;
    const QRect contents = Line.style()->subElementRect(QStyle::SE_LineEditContents, &option, &Line);
    const QMargins margins = Line.textMargins();
    return TextWidth + caretWidth + 2 * lineEditTextMargin + margins.left() + margins.right()
           + (sampleWidth - contents.width());
}

// Works like LineEditWidthFor, but the width lost to the style here also includes the drop-down
// arrow.
int ComboBoxWidthFor(const QComboBox &Combo, int TextWidth)
{
    QStyleOptionComboBox option;
    option.initFrom(&Combo);
    option.rect = QRect(0, 0, sampleWidth, std::max(Combo.height(), 1));
    option.editable = Combo.isEditable();
    option.frame = Combo.hasFrame();
    option.subControls = QStyle::SC_All;
    const QRect field = Combo.style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, &Combo);
    // The text of an editable box stands in its line edit, which fills the field.
    const int inField = Combo.lineEdit() ? LineEditWidthFor(*Combo.lineEdit(), TextWidth)
                                         : TextWidth + caretWidth + 2 * lineEditTextMargin;
    return inField + (sampleWidth - field.width());
}

void TVokClickLabel::mouseReleaseEvent(QMouseEvent *e)
{
    // Letting go outside the label cancels the click. Qt sends a release after the double click as
    // well, so a double click gives clicked(), doubleClicked() and clicked() again.
    if (e->button() == Qt::LeftButton && rect().contains(e->position().toPoint()))
        emit clicked();
    QLabel::mouseReleaseEvent(e);
}

void TVokClickLabel::mouseDoubleClickEvent(QMouseEvent *e)
{
    if (e->button() == Qt::LeftButton)
        emit doubleClicked();
    QLabel::mouseDoubleClickEvent(e);
}

TVokValEdit::TVokValEdit(QWidget *parent) : QFrame(parent)
{
    setFrameStyle(QFrame::NoFrame);

    m_plain = new QLineEdit(this);
    m_plain->installEventFilter(this);
    // Each box reports text changes just while it is the one in use, so filling the hidden one
    // doesn't look like an edit.
    connect(m_plain, &QLineEdit::textChanged, this, [this] {
        if (!m_pickShow && !m_pickOnly)
            onTextChanged();
    });
    m_combo = new QComboBox(this);
    // With NoInsert, pressing Enter in the editable box doesn't add the typed text to the list.
    m_combo->setInsertPolicy(QComboBox::NoInsert);
    m_combo->installEventFilter(this);
    m_combo->hide();
    connect(m_combo, &QComboBox::editTextChanged, this, [this] {
        if (m_pickShow && !m_pickOnly)
            onTextChanged();
    });
    // Without a line edit there is no edit text to follow, so in pick-only mode the index is what
    // tells that the text has changed and the cached value is out of date.
    connect(m_combo, &QComboBox::currentIndexChanged, this, [this] {
        if (m_pickOnly) {
            m_cacheValid = false;
            m_lastPickIndex = m_combo->currentIndex();
        }
    });
    // activated comes from a choice made by the user, even of the item already current, and not
    // from setCurrentIndex, so pickSelected() stays silent when code sets the index.
    connect(m_combo, &QComboBox::activated, this, [this](int index) {
        if (!m_pickShow && !m_pickOnly)
            return;
        m_cacheValid = false;
        m_lastPickIndex = index;
        emit pickSelected();
    });

    m_header = new QLabel(this);
    m_header->setBuddy(m_plain);
    m_unit = new TVokClickLabel(this);
    m_unit->setCursor(Qt::PointingHandCursor);
    m_unit->setAlignment(Qt::AlignCenter);
    connect(m_unit, &TVokClickLabel::clicked, this, &TVokValEdit::unitClicked);
    connect(m_unit, &TVokClickLabel::doubleClicked, this, &TVokValEdit::unitDblClicked);
    m_button = new QToolButton(this);
    m_button->installEventFilter(this);
    connect(m_button, &QToolButton::clicked, this, &TVokValEdit::buttonClicked);

    resize(144, 40);
    SetInt64Value(0);
    m_changeEventsOn = true;
    m_forceRewrite = false;
    m_escapeUndo = true;
    // Escape goes back to this text until the focus leaves the box or code sets a value.
    m_undoText = TextValue();
    m_readOnly = false;
    ArrangeControls();
}

QLineEdit *TVokValEdit::EditLine() const
{
    // A combo box that isn't editable has no line edit, so callers have to expect null. m_pickOnly
    // wins when both flags are set.
    if (m_pickOnly)
        return nullptr;
    return m_pickShow ? m_combo->lineEdit() : m_plain;
}

QWidget *TVokValEdit::EditBox() const
{
    return (m_pickShow || m_pickOnly) ? static_cast<QWidget *>(m_combo) : m_plain;
}

QMenu *TVokValEdit::ButtonArrowMenu() const
{
    return m_button->menu();
}

// With a menu the button is split in two: its main part is an ordinary click (buttonClicked), its
// arrow part drops the menu down from the button's lower left corner. From the keyboard, Space clicks
// and Alt+Down or F4 drop the menu down, as they drop a list down.
void TVokValEdit::SetButtonArrowMenu(QMenu *menu)
{
    m_button->setMenu(menu);
    m_button->setPopupMode(menu ? QToolButton::MenuButtonPopup : QToolButton::DelayedPopup);
}

QString TVokValEdit::TextValue() const
{
    if (m_pickShow || m_pickOnly)
        return m_combo->currentText();
    return m_plain->text();
}

void TVokValEdit::setRawText(const QString &text)
{
    if (m_pickOnly) {
        // A text that isn't in the list gives -1, which leaves nothing selected, and TextValue()
        // is then empty.
        m_combo->setCurrentIndex(m_combo->findText(text));
        return;
    }
    if (m_pickShow) {
        if (m_combo->currentText() != text)
            m_combo->setEditText(text);
        return;
    }
    // An equal text isn't written again, since setText would move the caret and throw away the
    // line edit's undo history.
    if (m_plain->text() != text)
        m_plain->setText(text);
}

// Mutes changed() during the write and then restores the earlier setting, so it can be used inside
// another muted section. The text handler still clears the cache, so a caller that wants to
// remember a value has to set the cache afterwards.
void TVokValEdit::writeText(const QString &text)
{
    const bool old = m_changeEventsOn;
    m_changeEventsOn = false;
    setRawText(text);
    m_changeEventsOn = old;
}

void TVokValEdit::caretToEnd()
{
    if (QLineEdit *le = EditLine())
        le->setCursorPosition(static_cast<int>(le->text().size()));
}

void TVokValEdit::onTextChanged()
{
    if (m_pickShow && m_combo->currentIndex() != m_lastPickIndex) {
        // The text follows an item chosen from the list: a pick, not typing.
        m_lastPickIndex = m_combo->currentIndex();
        m_cacheValid = false;
        return;
    }
    // The cache is dropped before the mute test because a text written by code makes it stale just
    // as typing does.
    m_cacheValid = false;
    if (!m_changeEventsOn)
        return;
    // Validation comes before the signal, so slots run when it is done.
    if (m_validateOnChange)
        ValidateText();
    emit changed();
}

Extended TVokValEdit::GetFloatValue() const
{
    // A cached value is preferred to the text because the text may show fewer digits than the
    // value that was set.
    if (m_cacheValid)
        return m_cachedFloat;
    return TextToFloatValue(TextValue(), m_valType, m_min, m_max);
}

Int64 TVokValEdit::GetInt64Value() const
{
    if (m_cacheValid)
        return m_cachedInt64;
    return TextToInt64Value(TextValue(), m_valType, m_min, m_max);
}

void TVokValEdit::SetFloatValue(Extended Value)
{
    // Setting the remembered value again changes nothing, so the text, the caret and the Escape
    // text stay as they are.
    if (m_cacheValid && Value == m_cachedFloat)
        return;
    if (m_valType == etExtended || m_valType == etHMS) {
        writeText(floatText(Value));
        // This has to follow writeText, whose text change clears m_cacheValid.
        m_cachedFloat = Value;
        m_cacheValid = true;
    }
    // A value set by code becomes the new text that Escape returns to.
    m_undoText = TextValue();
}

QString TVokValEdit::floatText(Extended Value) const
{
    // The limits are applied before formatting: 150 with limits of 0 and 100 is written as 100.
    const Extended clamped = EnsureRangeFloat(Value, m_min, m_max);
    return m_valType == etExtended ? FloatToValueText(clamped, m_decimals) : SecondsToHMSMs(clamped);
}

// A value written by code keeps its precision through the sign typed before it: when the text now
// reads as the setter writes that value negated, the value remembered is the negated one, as the
// setter would leave it. A whole number is whole in its text.
void TVokValEdit::valSignToggled(Extended Before)
{
    if (m_valType == etInt64)
        return;
    // With 2.5 before and a minus typed, the text matches what floatText gives for -2.5, and that
    // value is cached. If the minimum is 0, floatText clamps to 0, the texts differ and the value
    // is read from the text instead.
    if (TextValue() == floatText(-Before)) {
        m_cachedFloat = -Before;
        m_cacheValid = true;
    }
}

void TVokValEdit::SetInt64Value(Int64 Value)
{
    if (m_cacheValid && Value == m_cachedInt64)
        return;
    if (m_valType == etInt64) {
        // The limits are kept as floating point for all value types, so they are turned into whole
        // numbers before the comparison.
        const Int64 clamped = EnsureRangeInt64(Value, RoundLimitToInt64(m_min), RoundLimitToInt64(m_max));
        writeText(QString::number(clamped));
        m_cachedInt64 = Value;
        m_cacheValid = true;
    }
    m_undoText = TextValue();
}

void TVokValEdit::SetTextValue(const QString &v)
{
    m_changeEventsOn = false;
    setRawText(v);
    // The cache is cleared here as well because an equal text isn't rewritten and then sends no
    // signal. Validation follows, so the text that remains can differ from v.
    m_cacheValid = false;
    m_changeEventsOn = true;
    validateRewriting();
}

void TVokValEdit::valKindChanging(Extended &value, TValidateType oldType, TValidateType newType)
{
    // The handler gets the value by reference and may convert it for the new type; without a
    // handler the number is carried over unchanged.
    if (OnConvertValue)
        OnConvertValue(this, value, oldType, newType);
}

void TVokValEdit::SetValMinValue(Extended v)
{
    setLimit(m_min, v);
}

void TVokValEdit::SetValMaxValue(Extended v)
{
    setLimit(m_max, v);
}

QSize TVokValEdit::minimumSizeHint() const
{
    // The inverse of ArrangeControls: the box gets the width the row leaves.
    const int b = m_borderWidth + m_bevelWidth;
    const int unit = m_unitShow ? m_unitWidth + 1 : 0;
    const int button = m_buttonShow ? m_buttonWidth + 1 : 0;
    const bool pick = m_pickShow || m_pickOnly;
    QStringList texts = LimitTexts();
    if (pick)
        texts += PickList();
    const int textWidth = WidestValueTextWidth(EditBox()->fontMetrics(), texts);
    const int box = pick ? ComboBoxWidthFor(*m_combo, textWidth) : LineEditWidthFor(*m_plain, textWidth);
    // The sum mirrors editW in ArrangeControls. A box of 61, a unit of 30 and a button of 20
    // without borders need 61 + 31 + 21 + 4 = 117, and from 117 ArrangeControls gives the box 61
    // again. A change to one has to be made in the other.
    int width = box + unit + button + 2 * b + 4;
    // The box's row below, and above it the caption when there is one.
    int height = m_editHeight + b + 2;
    if (!m_header->text().isEmpty()) {
        const QSize caption = m_header->sizeHint();
        width = std::max(width, caption.width() + 2 * b + 6);
        height += b + caption.height() + 1;
    }
    return {width, height};
}

// The new limit is stored first; the value (the cached one while the cache holds) is then clamped
// into the limits and written back.
void TVokValEdit::setLimit(Extended &limit, Extended v)
{
    // A whole-number limit is brought into the Int64 range before it is compared, so setting the
    // same too large limit twice counts as no change.
    if (m_valType == etInt64)
        v = ClampToInt64Range(v);
    if (v == limit)
        return;
    limit = v;
    writeBackClamped();
    // The cache is cleared after the write-back, which still needed it; from here the value is
    // read from the clamped text.
    m_cacheValid = false;
    valSizeChanged();
}

QStringList TVokValEdit::PickList() const
{
    QStringList items;
    for (int i = 0; i < m_combo->count(); ++i)
        items << m_combo->itemText(i);
    return items;
}

void TVokValEdit::SetPickList(const QStringList &items)
{
    // The text has to be saved first, because clearing the combo box would lose it.
    const QString current = TextValue();
    const bool old = m_changeEventsOn;
    m_changeEventsOn = false;
    {
        const QSignalBlocker block(m_combo);
        m_combo->clear();
        m_combo->addItems(items);
        // In pick-only mode the old text is looked up in the new list, and nothing is selected if
        // it is gone. In an editable box no item is selected and the text is put back as typed
        // text.
        m_combo->setCurrentIndex(m_pickOnly ? m_combo->findText(current) : -1);
        if (m_pickShow && !m_pickOnly)
            m_combo->setEditText(current);
    }
    // Signals were blocked, so the index is brought up to date here; otherwise the next typed
    // character would be mistaken for a pick.
    m_lastPickIndex = m_combo->currentIndex();
    m_changeEventsOn = old;
    // The widest item counts towards the minimum width, so a new list can change it.
    updateGeometry();
}

int TVokValEdit::PickIndex() const
{
    return m_combo->currentIndex();
}

void TVokValEdit::SetPickIndex(int v)
{
    const bool old = m_changeEventsOn;
    m_changeEventsOn = false;
    m_lastPickIndex = v;
    m_combo->setCurrentIndex(v);
    // The index is read back because the combo box may not have taken v: one beyond the list
    // leaves it at -1.
    m_lastPickIndex = m_combo->currentIndex();
    m_changeEventsOn = old;
    m_cacheValid = false;
}

// Switches between the boxes and carries the text over. The text is passed in because TextValue()
// reads the box that the flags point to, so callers have to fetch it before they change a flag.
void TVokValEdit::rebuildEditBox(const QString &text)
{
    const bool old = m_changeEventsOn;
    m_changeEventsOn = false;
    if (m_pickOnly) {
        m_combo->setEditable(false);
    } else if (m_pickShow) {
        // Making a combo box editable creates a new line edit, and making it uneditable deletes
        // it. The event filter and the missing completer therefore have to be set up again each
        // time.
        if (!m_combo->isEditable()) {
            m_combo->setEditable(true);
            m_combo->setInsertPolicy(QComboBox::NoInsert);
            m_combo->setCompleter(nullptr); // typing is filtered here, not completed
            m_combo->lineEdit()->installEventFilter(this);
        }
    }
    const bool usesCombo = m_pickShow || m_pickOnly;
    m_combo->setVisible(usesCombo);
    m_plain->setVisible(!usesCombo);
    m_header->setBuddy(EditBox());
    {
        // The text handlers don't run for the transferred text, so it isn't taken for typing or
        // for a pick.
        const QSignalBlocker block(m_combo);
        setRawText(text);
    }
    m_lastPickIndex = m_combo->currentIndex();
    m_changeEventsOn = old;
    SetEnabled(m_enabled);
    SetEditColor(m_editColor);
    ArrangeControls();
    updateGeometry();
}

void TVokValEdit::SetPickShow(bool v)
{
    if (m_pickShow == v)
        return;
    // Read before the flag changes, while TextValue() still refers to the old box.
    const QString text = TextValue();
    m_pickShow = v;
    rebuildEditBox(text);
}

void TVokValEdit::SetPickOnly(bool v)
{
    if (m_pickOnly == v)
        return;
    const QString text = TextValue();
    m_pickOnly = v;
    rebuildEditBox(text);
}

void TVokValEdit::SetEditColor(TColor c)
{
    m_editColor = c;
    // Both boxes are coloured, the hidden one too, so a later switch shows the same colour.
    for (QWidget *w : {static_cast<QWidget *>(m_plain), static_cast<QWidget *>(m_combo)}) {
        QPalette pal = w->palette();
        pal.setColor(QPalette::Base, ColorToQColor(c));
        w->setPalette(pal);
    }
}

void TVokValEdit::SetEnabled(bool v)
{
    m_enabled = v;
    m_plain->setEnabled(v);
    m_combo->setEnabled(v);
}

void TVokValEdit::SetUnitShow(bool v)
{
    if (m_unitShow != v) {
        m_unitShow = v;
        ArrangeControls();
        updateGeometry();
    }
}

void TVokValEdit::SetButtonShow(bool v)
{
    if (m_buttonShow != v) {
        m_buttonShow = v;
        ArrangeControls();
        updateGeometry();
    }
}

void TVokValEdit::SetButtonPosition(TButtonPosition v)
{
    if (m_buttonPosition != v) {
        m_buttonPosition = v;
        // The order of the parts doesn't alter the width they need together, so the minimum size
        // stays valid and no updateGeometry is called.
        ArrangeControls();
    }
}

void TVokValEdit::SetUnitWidth(int v)
{
    // The unit can take what the button and the borders leave: in a width of 144 with a button of
    // 20 and no borders, at most 120. The inner max keeps the upper bound from falling below 0,
    // for which std::clamp is undefined.
    v = std::clamp(v, 0, std::max(0, width() - m_buttonWidth - m_borderWidth - m_bevelWidth - 4));
    if (m_unitWidth != v) {
        m_unitWidth = v;
        ArrangeControls();
        updateGeometry();
    }
}

void TVokValEdit::SetButtonWidth(int v)
{
    v = std::clamp(v, 0, std::max(0, width() - m_unitWidth - m_borderWidth - m_bevelWidth - 4));
    if (m_buttonWidth != v) {
        m_buttonWidth = v;
        ArrangeControls();
        updateGeometry();
    }
}

void TVokValEdit::resizeEvent(QResizeEvent *e)
{
    QFrame::resizeEvent(e);
    ArrangeControls();
}

void TVokValEdit::ArrangeControls()
{
    if (!m_button)
        return; // still being constructed
    const int b = m_borderWidth + m_bevelWidth;
    const int unitW = m_unitShow ? m_unitWidth : 0, u = m_unitShow ? 1 : 0;
    const int buttonW = m_buttonShow ? m_buttonWidth : 0, w = m_buttonShow ? 1 : 0;
    // The box gets what the other parts leave. With a width of 144, a unit of 30, a button of 20
    // and no borders that is 88; for bpRight the box then starts at x = 2, the unit at 91 and the
    // button at 122, with two pixels free at each end.
    const int editW = std::max(0, width() - unitW - buttonW - 2 * b - u - w - 4);
    // The row is measured from the bottom, so extra height goes to the caption: a height of 40
    // with a box of 21 puts the row at y = 17.
    const int top = height() - m_editHeight - b - 2;
    int edit = 0, unit = 0, button = 0;
    switch (m_buttonPosition) {
    case bpLeft:
        button = b + 1;
        edit = b + 1 + buttonW + w;
        unit = edit + editW + u;
        break;
    case bpRight:
        edit = b + 1;
        unit = edit + editW + u;
        button = unit + unitW + w;
        break;
    case bpBetween:
        edit = b + 1;
        button = edit + editW + w;
        unit = button + buttonW + u;
        break;
    }
    const QRect editRect(edit + 1, top, editW, m_editHeight);
    m_plain->setGeometry(editRect);
    // The hidden box gets the same place, so it stands right as soon as it is shown.
    m_combo->setGeometry(editRect);
    // The caption takes the rows above the box, the box's one-pixel gap aside.
    m_header->setGeometry(b + 3, b, std::max(0, width() - 2 * b - 6), std::max(0, top - b - 1));
    m_unit->setVisible(m_unitShow);
    m_unit->setGeometry(unit + 1, top, unitW, m_editHeight + 1);
    m_button->setVisible(m_buttonShow);
    m_button->setGeometry(button + 1, top, buttonW, m_editHeight);
}

// A result of true means the key is used up and doesn't reach the box. The first Escape after an
// edit restores the text; a second one finds nothing to undo, returns false and can go on to a
// dialog.
bool TVokValEdit::handleKeyPress(QKeyEvent *e)
{
    const int key = e->key();
    if (key == Qt::Key_Escape) {
        if (m_escapeUndo && TextValue() != m_undoText) {
            SetTextValue(m_undoText);
            // SetTextValue is silent, so the undo is reported here.
            emit changed();
            // Validation may have altered the restored text, so it is read back; otherwise the two
            // could keep differing and every Escape would be used up.
            m_undoText = TextValue();
            return true; // the undo used the key: it does not also close a dialog
        }
        return false;
    }
    return valueKeyPress(e);
}

bool TVokValEdit::focusGoesToOwnList(const QFocusEvent *e) const
{
    if (e->reason() == Qt::PopupFocusReason)
        return true;
    // The open list takes the focus into its own window, which some window systems also make the
    // active window for a moment.
    const QWidget *list = m_combo->view() ? m_combo->view()->window() : nullptr;
    // A view that isn't yet in a popup of its own would return the form as its window, which is
    // visible anyway; the comparison with window() keeps that from counting as an open list.
    return list && list != window() && (list->isVisible() || QApplication::activeWindow() == list);
}

// The order matters: validation may rewrite the text, the result becomes the new Escape text, and
// exited() comes last so that slots see the final state.
void TVokValEdit::DoExit()
{
    if (m_validateOnChange)
        validateRewriting();
    if (m_escapeUndo)
        m_undoText = TextValue();
    emit exited();
}

// Returning true stops an event before the inner widget sees it; other events are passed on after
// the signals are sent.
bool TVokValEdit::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_button) {
        if (event->type() == QEvent::KeyPress && m_button->menu()) {
            const auto *ke = static_cast<QKeyEvent *>(event);
            // Arrow keys can carry the keypad modifier, which would make the exact comparison with
            // Alt fail.
            const Qt::KeyboardModifiers mods = ke->modifiers() & ~Qt::KeypadModifier;
            const bool altDown = ke->key() == Qt::Key_Down && mods == Qt::AltModifier;
            if (altDown || (ke->key() == Qt::Key_F4 && mods == Qt::NoModifier)) {
                m_button->showMenu();
                return true;
            }
        }
        return QFrame::eventFilter(watched, event);
    }
    // In an editable combo box, keys and mouse events reach its line edit, so that is watched as
    // well as the combo box itself.
    const bool ours = watched == m_plain || watched == m_combo || (m_combo->lineEdit() && watched == m_combo->lineEdit());
    if (!ours)
        return QFrame::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::KeyPress: {
        auto *ke = static_cast<QKeyEvent *>(event);
        // A read-only field swallows keys except those that move the focus, so Tab navigation
        // still works; keyDown() isn't sent for either kind.
        if (m_readOnly)
            return !KeyMovesFocus(*ke);
        // The signal goes out before the key is handled, so slots still see the old text.
        emit keyDown(ke->key(), ke->modifiers());
        return handleKeyPress(ke);
    }
    case QEvent::KeyRelease: {
        auto *ke = static_cast<QKeyEvent *>(event);
        emit keyUp(ke->key(), ke->modifiers());
        break;
    }
    case QEvent::MouseButtonRelease:
        if (static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton)
            emit clicked();
        break;
    case QEvent::MouseButtonDblClick:
        emit doubleClicked();
        break;
    // The edit box's own drop-down list takes the focus while it is open: that is not leaving the
    // box, nor coming back to it.
    case QEvent::FocusIn:
        // The combo box and its line edit are both watched, so the comparison with EditBox()
        // limits the report to the outer box in use and entering is not announced twice.
        if (watched == EditBox() && static_cast<QFocusEvent *>(event)->reason() != Qt::PopupFocusReason)
            emit entered();
        break;
    case QEvent::FocusOut:
        if (watched == EditBox() && !focusGoesToOwnList(static_cast<QFocusEvent *>(event)))
            DoExit();
        break;
    default:
        break;
    }
    return QFrame::eventFilter(watched, event);
}
