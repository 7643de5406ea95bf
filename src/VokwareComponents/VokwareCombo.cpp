/*
 * An edit field with a drop-down list: a line edit that paints its own arrow button and opens a
 * separate pop-up list below or above itself. DropDown fills, sizes and places the list, and
 * CloseUp takes over the selected row and hides the list again. Keys reach the list's HandleKey
 * from either widget, while mouse presses and releases in the list end in CloseUp. The open state
 * lives in m_droppedDown, and m_closing keeps the hide event that CloseUp causes from being taken
 * for a list that closed by itself. The item index follows the text through textChanged, so code
 * that sets the text need not set the index too.
 */
#include "VokwareCombo.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QStyle>
#include <QStyleOptionComboBox>

namespace {

// The longest gap between two keys that still extends the same search text, counted from the last
// key and not from the first.
constexpr int searchPauseMs = 2000;
constexpr int searchMaxLength = 32;

} // namespace

// ---------------------------------------------------------------------------------------------
// TPopupListbox

TPopupListbox::TPopupListbox(TVokCombo *combo)
    : QListWidget(combo), m_combo(combo)
{
    // As a pop-up window the list gets presses outside it too, which event() relies on to close
    // it.
    setWindowFlags(Qt::Popup | Qt::FramelessWindowHint);
    setFrameShape(QFrame::Box);
    setFrameShadow(QFrame::Plain);
    setLineWidth(1);
    // Moves must arrive without a button held, so that the current row follows the pointer.
    setMouseTracking(true);
    // Holds because DropDown gives each item the same size hint before the list is shown.
    setUniformItemSizes(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setSelectionMode(QAbstractItemView::SingleSelection);
    // Keyboard focus stays with the combo, whose keyPressEvent passes keys on while the list is
    // open.
    setFocusPolicy(Qt::NoFocus);
    setGeometry(-1, -1, 0, 0);
    addItems(combo->Items());
    hide();
}

// Incremental search: keys typed in quick succession form one prefix, and the first item starting
// with it, in any case, becomes current. Typing "b" and then "r" within two seconds looks for
// "br"; after a longer pause the "r" starts a new search. When nothing matches, the current row
// stays and the text is kept, so further keys extend it until a pause, Backspace or Esc clears it.
void TPopupListbox::SearchKey(const QString &text)
{
    if (!m_lastKey.isValid() || m_lastKey.elapsed() > searchPauseMs)
        m_searchText.clear();
    m_lastKey.restart();
    if (m_searchText.size() < searchMaxLength)
        m_searchText += text;
    for (int i = 0; i < count(); ++i) {
        if (item(i)->text().startsWith(m_searchText, Qt::CaseInsensitive)) {
            setCurrentRow(i);
            break;
        }
    }
}

// Called from the list's own keyPressEvent and from the combo's while the list is open. The order
// matters: closing keys first, then Backspace, then navigation, and what is left counts as search
// text if it is printable.
void TPopupListbox::HandleKey(QKeyEvent *e)
{
    const int key = e->key();
    const bool alt = e->modifiers() & Qt::AltModifier;
    if (alt && (key == Qt::Key_Up || key == Qt::Key_Down)) {
        m_combo->CloseUp(true);
        return;
    }
    if (!alt && (key == Qt::Key_Return || key == Qt::Key_Enter)) {
        m_combo->CloseUp(true);
        return;
    }
    if (!alt && key == Qt::Key_Escape) {
        m_searchText.clear();
        m_combo->CloseUp(false);
        return;
    }
    if (key == Qt::Key_Backspace) {
        m_searchText.clear();
        return;
    }
    switch (key) {
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
    case Qt::Key_Home:
    case Qt::Key_End: {
        int row = currentRow();
        // A page is one row less than the visible rows, so one row stays in view as context: a
        // count of 8 moves by 7. Without a limit a page is the whole list, and it is at least 1 so
        // that the key still moves.
        const int page = std::max(1, m_combo->m_dropDownCount > 0 ? m_combo->m_dropDownCount - 1 : count());
        if (key == Qt::Key_Up)
            row = row < 0 ? 0 : row - 1;
        else if (key == Qt::Key_Down)
            row = row + 1;
        else if (key == Qt::Key_PageUp)
            row = row < 0 ? 0 : row - page;
        else if (key == Qt::Key_PageDown)
            row = row < 0 ? 0 : row + page;
        else if (key == Qt::Key_Home)
            row = 0;
        else
            row = count() - 1;
        // Movement stops at the ends and does not wrap. An empty list must be left out, since
        // std::clamp needs a lower bound no greater than the upper one.
        if (count() > 0)
            setCurrentRow(std::clamp(row, 0, count() - 1));
        return;
    }
    default:
        break;
    }
    const QString text = e->text();
    // Control characters (below 32, and 127) and Ctrl or Meta combinations must not get into the
    // search text, where they would spoil the prefix.
    if (!text.isEmpty() && text.at(0).unicode() >= 32 && text.at(0).unicode() != 127
        && !(e->modifiers() & (Qt::ControlModifier | Qt::MetaModifier)))
        SearchKey(text);
}

bool TPopupListbox::event(QEvent *e)
{
    // While the list is open, the window system hands it every mouse press, also those outside it;
    // the list box itself would pass them over (only its viewport handles the mouse). A press
    // outside closes the list without accepting. Where the platform passes such a press on to the
    // control under the pointer, a press on the combo's own button (or anywhere on a list-only
    // combo) is not passed on: it would open the list again.
    if (e->type() == QEvent::MouseButtonPress) {
        auto *me = static_cast<QMouseEvent *>(e);
        if (!rect().contains(me->position().toPoint())) {
            const QPoint onCombo = m_combo->mapFromGlobal(me->globalPosition().toPoint());
            const bool onButton = m_combo->rect().contains(onCombo)
                                  && (m_combo->ButtonRect().contains(onCombo) || m_combo->Style() == csDropDownList);
            // Set anew on each outside press, to false as well, so that an earlier press on the
            // button does not affect a later one elsewhere.
            setAttribute(Qt::WA_NoMouseReplay, onButton);
            m_combo->CloseUp(false);
            return true;
        }
    }
    return QListWidget::event(e);
}

void TPopupListbox::keyPressEvent(QKeyEvent *e)
{
    HandleKey(e);
}

// Mouse events arrive through the viewport, in its coordinates.
void TPopupListbox::mouseMoveEvent(QMouseEvent *e)
{
    const QPoint p = e->position().toPoint();
    if (viewport()->rect().contains(p)) {
        if (QListWidgetItem *it = itemAt(p))
            setCurrentItem(it);
        if (e->buttons() & Qt::LeftButton)
            m_pressedInside = true; // dragged in from the combo's button
    }
}

void TPopupListbox::mousePressEvent(QMouseEvent *e)
{
    const QPoint p = e->position().toPoint();
    if (!viewport()->rect().contains(p))
        return;
    m_pressedInside = true;
    if (QListWidgetItem *it = itemAt(p))
        setCurrentItem(it);
}

void TPopupListbox::mouseReleaseEvent(QMouseEvent *e)
{
    // Without a press or a left-button drag inside the list, a release is ignored. Otherwise the
    // release of the click that opened the list could close it at once.
    if (e->button() != Qt::LeftButton || !m_pressedInside)
        return;
    m_pressedInside = false;
    m_combo->CloseUp(viewport()->rect().contains(e->position().toPoint()));
}

// Runs for each way the list can disappear, and gives the combo the chance to reset its state when
// CloseUp was not the cause.
void TPopupListbox::hideEvent(QHideEvent *e)
{
    QListWidget::hideEvent(e);
    m_pressedInside = false;
    m_combo->popupHidden();
}

// ---------------------------------------------------------------------------------------------
// TVokCombo

TVokCombo::TVokCombo(QWidget *parent) : QLineEdit(parent)
{
    // The button is as wide as a scroll bar; DropDown uses the same width as the room for the
    // list's scroll bar.
    m_buttonWidth = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
    setMouseTracking(true);
    connect(this, &QLineEdit::textChanged, this, &TVokCombo::onTextChanged);
    // textEdited comes from user editing only, so setText raises no changed(). Places where the
    // user picks an item must emit it themselves.
    connect(this, &QLineEdit::textEdited, this, &TVokCombo::changed);
    updateTextMargins();
}

TVokCombo::~TVokCombo() = default;

// The list is created on first use and belongs to the combo as its child. It copies the items when
// built; SetItems keeps it up to date afterwards.
void TVokCombo::ensurePopup()
{
    if (!m_popup)
        m_popup = new TPopupListbox(this);
}

void TVokCombo::SetItems(const QStringList &items)
{
    m_items = items;
    if (m_popup) {
        m_popup->clear();
        m_popup->addItems(m_items);
    }
    // An index past the new end moves to the last item: index 4 with three new items becomes 2,
    // and with no items -1. A valid index stays, and the text changes to the new item at that
    // place.
    if (m_itemIndex >= m_items.size())
        SetItemIndex(static_cast<int>(m_items.size()) - 1);
    else
        SetItemIndex(m_itemIndex);
}

// Values outside -1 to the last index are ignored. -1 drops the index but leaves the text alone.
void TVokCombo::SetItemIndex(int value)
{
    if (value < -1 || value >= m_items.size())
        return;
    m_itemIndex = value;
    if (m_itemIndex >= 0 && text() != m_items.at(m_itemIndex))
        setText(m_items.at(m_itemIndex));
    // setText has run onTextChanged, which looks up the first item with this text. With duplicate
    // items that may be an earlier one, so the requested index is put back.
    m_itemIndex = value;
}

void TVokCombo::SetStyle(TVokComboStyle s)
{
    m_style = s;
    // List-only style blocks typing; mousePressEvent then also treats the whole field as the
    // button.
    setReadOnly(s == csDropDownList);
}

void TVokCombo::onTextChanged(const QString &t)
{
    // Exact, case-sensitive match: typed text that is no item gives -1.
    m_itemIndex = static_cast<int>(m_items.indexOf(t));
}

QRect TVokCombo::ButtonRect() const
{
    // With a frame, three pixels stay free at the right and bottom. At 100 by 21 with a 17-pixel
    // button the rectangle starts at (80, -1) and is 17 by 19; the intersection cuts the row above
    // the field, leaving 18 in height.
    if (hasFrame())
        return QRect(width() - m_buttonWidth - 3, -1, m_buttonWidth, height() - 2).intersected(rect());
    return QRect(width() - m_buttonWidth, 0, m_buttonWidth, height());
}

int TVokCombo::ItemHeight() const
{
    return std::max(11, QFontMetrics(font()).height() + 2);
}

void TVokCombo::updateTextMargins()
{
    // The text area stops where the button begins.
    setTextMargins(0, 0, m_buttonWidth + (hasFrame() ? 1 : 0), 0);
}

void TVokCombo::resizeEvent(QResizeEvent *e)
{
    QLineEdit::resizeEvent(e);
    updateTextMargins();
}

void TVokCombo::paintEvent(QPaintEvent *e)
{
    // The line edit must paint first, as the button is drawn over it.
    QLineEdit::paintEvent(e);
    QPainter p(this);
    QStyleOptionComboBox opt;
    opt.initFrom(this);
    opt.rect = ButtonRect();
    opt.subControls = QStyle::SC_ComboBoxArrow;
    opt.activeSubControls = m_buttonPressed ? QStyle::SC_ComboBoxArrow : QStyle::SC_None;
    opt.state = QStyle::State_Enabled;
    if (!isEnabled())
        opt.state &= ~QStyle::State_Enabled;
    if (m_buttonPressed)
        opt.state |= QStyle::State_Sunken;
    if (m_hot)
        opt.state |= QStyle::State_MouseOver;
    opt.frame = false;
    opt.editable = true;
    p.fillRect(opt.rect, palette().button());
    QStyleOption arrow;
    arrow.initFrom(this);
    arrow.rect = opt.rect.adjusted(2, 2, -2, -2);
    arrow.state = opt.state;
    style()->drawPrimitive(QStyle::PE_IndicatorArrowDown, &arrow, &p, this);
}

void TVokCombo::DropDown()
{
    if (m_droppedDown)
        return;
    ensurePopup();
    TPopupListbox *list = m_popup;
    if (list->count() != m_items.size()) {
        list->clear();
        list->addItems(m_items);
    }
    list->setFont(font());
    QPalette pal = list->palette();
    pal.setColor(QPalette::Base, palette().color(QPalette::Base));
    list->setPalette(pal);
    const int itemH = ItemHeight();
    for (int i = 0; i < list->count(); ++i)
        list->item(i)->setSizeHint(QSize(0, itemH));
    // A limit of 0 or less shows all items. Otherwise the list is cut to the limit and scrolls
    // when there are more.
    const int rows = (m_dropDownCount > 0 && list->count() >= m_dropDownCount) ? m_dropDownCount
                                                                              : static_cast<int>(list->count());
    const int h = itemH * rows + 4;
    int w = width();
    const QFontMetrics fm(font());
    for (const QString &s : m_items)
        w = std::max(w, fm.horizontalAdvance(s) + 8 + (rows < list->count() ? m_buttonWidth : 0));
    list->setVerticalScrollBarPolicy(rows < list->count() ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
    // An empty or unlisted text opens the list with no row selected, so closing it without
    // choosing leaves the text as it is.
    const int found = text().isEmpty() ? -1 : static_cast<int>(m_items.indexOf(text()));
    list->setCurrentRow(found);
    if (found < 0)
        list->clearSelection();

    QPoint pos = mapToGlobal(QPoint(0, height()));
    const QScreen *scr = screen() ? screen() : QGuiApplication::primaryScreen();
    // QRect::bottom() is the last row inside, hence the + 1. With bottom() at 1039, a list from
    // 900 with height 140 ends at 1040 and still fits; at 141 it opens above the field.
    if (scr && pos.y() + h > scr->availableGeometry().bottom() + 1)
        pos = mapToGlobal(QPoint(0, -h));
    list->setGeometry(pos.x(), pos.y(), w, h);
    selectAll();
    m_droppedDown = true;
    list->show();
    if (found >= 0)
        list->scrollToItem(list->item(found));
    update();
}

// Does nothing unless the list is open, nor when called again while closing. The row is read
// before the list is hidden, and a row that is current but not selected does not count.
void TVokCombo::CloseUp(bool accept)
{
    if (!m_droppedDown || m_closing)
        return;
    m_closing = true;
    m_tracking = false;
    m_buttonPressed = false;
    const QString before = text();
    const int sel = m_popup->currentRow();
    const bool hasSelection = sel >= 0 && m_popup->currentItem() && m_popup->currentItem()->isSelected();
    if (hasSelection)
        SetItemIndex(sel);
    // Hiding calls popupHidden through the list's hideEvent; m_closing is still set, so that call
    // does nothing.
    m_popup->hide();
    m_droppedDown = false;
    update();
    if (accept && hasSelection && text() != m_popup->item(sel)->text()) {
        setText(m_popup->item(sel)->text());
        setModified(true);
    }
    selectAll();
    m_closing = false;
    // Emitted last, when the list is closed and m_closing is reset, so that a slot may open the
    // list again.
    if (text() != before)
        emit changed(); // the user chose an item
}

void TVokCombo::popupHidden()
{
    // The pop-up closed itself (a click outside): close without accepting.
    if (m_droppedDown && !m_closing) {
        m_droppedDown = false;
        m_tracking = false;
        m_buttonPressed = false;
        update();
    }
}

void TVokCombo::mousePressEvent(QMouseEvent *e)
{
    const QPoint p = e->position().toPoint();
    if (e->button() == Qt::LeftButton && (ButtonRect().contains(p) || m_style == csDropDownList)) {
        if (m_droppedDown) {
            CloseUp(false);
            return;
        }
        // Focus is taken before the list opens, so the selecting in focusInEvent is done by then.
        if (!hasFocus())
            setFocus(Qt::MouseFocusReason);
        m_tracking = true;
        m_buttonPressed = true;
        DropDown();
        return;
    }
    QLineEdit::mousePressEvent(e);
}

void TVokCombo::mouseMoveEvent(QMouseEvent *e)
{
    const QPoint p = e->position().toPoint();
    setCursor(ButtonRect().contains(p) ? Qt::ArrowCursor : Qt::IBeamCursor);
    // While the button is held, it looks pressed only with the pointer over it. The line edit does
    // not see these moves, so no text gets selected by dragging.
    if (m_tracking) {
        const bool over = ButtonRect().contains(p);
        if (over != m_buttonPressed) {
            m_buttonPressed = over;
            update();
        }
        return;
    }
    QLineEdit::mouseMoveEvent(e);
}

void TVokCombo::mouseReleaseEvent(QMouseEvent *e)
{
    if (m_tracking) {
        m_tracking = false;
        m_buttonPressed = false;
        update();
        return;
    }
    QLineEdit::mouseReleaseEvent(e);
}

void TVokCombo::mouseDoubleClickEvent(QMouseEvent *e)
{
    if (ButtonRect().contains(e->position().toPoint()))
        return; // a double click on the button is ignored
    if (m_items.isEmpty())
        return;
    // Steps to the next item (after the last, the first); no double-click event.
    const int next = (m_itemIndex + 1) % static_cast<int>(m_items.size());
    const QString before = text();
    setText(m_items.at(next));
    // setText clears the modified flag, so it is set again for a change made by the user.
    setModified(true);
    if (text() != before)
        emit changed();
    selectAll();
}

void TVokCombo::keyPressEvent(QKeyEvent *e)
{
    const int key = e->key();
    const bool alt = e->modifiers() & Qt::AltModifier;
    if (alt && (key == Qt::Key_Up || key == Qt::Key_Down)) {
        if (m_droppedDown)
            CloseUp(true);
        else
            DropDown();
        return;
    }
    if (m_droppedDown) {
        // While the list is open, typed characters search in it and do not edit the text.
        m_popup->HandleKey(e);
        return;
    }
    QLineEdit::keyPressEvent(e);
}

void TVokCombo::focusInEvent(QFocusEvent *e)
{
    QLineEdit::focusInEvent(e);
    // Returning from a pop-up is no real entry into the field, so the selection is left alone.
    if (e->reason() != Qt::PopupFocusReason)
        selectAll();
}

void TVokCombo::focusOutEvent(QFocusEvent *e)
{
    QLineEdit::focusOutEvent(e);
    // Opening a pop-up sends a focus-out with this reason; without the check the list would close
    // as soon as it opened.
    if (e->reason() != Qt::PopupFocusReason && m_droppedDown)
        CloseUp(false);
}

void TVokCombo::enterEvent(QEnterEvent *e)
{
    QLineEdit::enterEvent(e);
    m_hot = true;
    update();
}

void TVokCombo::leaveEvent(QEvent *e)
{
    QLineEdit::leaveEvent(e);
    m_hot = false;
    update();
}

bool TVokCombo::event(QEvent *e)
{
    // Tab and Esc while the list is down belong to the list, not to the window's focus chain.
    if (e->type() == QEvent::ShortcutOverride && m_droppedDown) {
        // Accepting makes Qt deliver the key as an ordinary key press and not as a shortcut. This
        // applies to each key while the list is down.
        e->accept();
        return true;
    }
    return QLineEdit::event(e);
}
