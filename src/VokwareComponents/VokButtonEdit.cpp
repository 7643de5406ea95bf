/*
 * Puts a line edit and up to five buttons at its right edge into one frame; the constructor fixes
 * which of two button classes is used. The layout setters store their value and call
 * ArrangeButtons, which computes all positions afresh. An event filter on the line edit turns its
 * keys and focus changes into hook calls and signals. Button clicks leave as buttonClicked with a
 * number from 1 to 5, one above the array index.
 */
#include "VokButtonEdit.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QToolButton>

#include "VokTransparentButton.h"

TVokButtonEdit::TVokButtonEdit(QWidget *parent) : QFrame(parent), m_old(false)
{
    build();
}

TVokButtonEdit::TVokButtonEdit(QWidget *parent, bool oldGeneration) : QFrame(parent), m_old(oldGeneration)
{
    build();
}

TVokButtonEdit::~TVokButtonEdit() = default;

void TVokButtonEdit::build()
{
    setFrameStyle(QFrame::NoFrame);
    m_edit = new QLineEdit(this);
    m_edit->installEventFilter(this);
    setFocusProxy(m_edit);
    setFocusPolicy(Qt::StrongFocus);
    // textChanged fires for typed and for coded changes alike. The buttons are arranged both
    // times, while m_settingText keeps ChangeHook from running during SetText.
    connect(m_edit, &QLineEdit::textChanged, this, [this] {
        ArrangeButtons();
        if (!m_settingText)
            ChangeHook();
    });
    for (int i = 0; i < 5; ++i) {
        const int number = i + 1;
        if (m_old) {
            auto *b = new TVokTransparentButton(this);
            b->SetFrameStyle(fsRegular);
            b->setFocusPolicy(Qt::NoFocus);
            connect(b, &TVokTransparentButton::clicked, this, [this, number] { emit buttonClicked(number); });
            m_buttons[i] = b;
        } else {
            auto *b = new QToolButton(this);
            b->setFocusPolicy(Qt::NoFocus);
            b->setAutoRaise(false);
            connect(b, &QToolButton::clicked, this, [this, number] { emit buttonClicked(number); });
            m_buttons[i] = b;
        }
        m_buttons[i]->setProperty("Tag", number);
    }
    resize(121, m_old ? 21 : 23);
    // A widget not shown yet gets its resize event only on showing, so the children are placed
    // here directly.
    ArrangeButtons();
}

QWidget *TVokButtonEdit::Button(int button) const
{
    return (button >= 1 && button <= 5) ? m_buttons[button - 1] : nullptr;
}

// isVisible is also false while a parent window is hidden, so a click by code does nothing then.
void TVokButtonEdit::ClickButton(int button)
{
    if (button >= 1 && button <= 5 && m_buttons[button - 1]->isVisible())
        emit buttonClicked(button);
}

void TVokButtonEdit::SetBtnCount(int v)
{
    if (v < 0 || v > 5)
        return;
    m_btnCount = v;
    ArrangeButtons();
    updateGeometry(); // the room the buttons take
}

// The first v buttons take the first width, the others the second: with 3 buttons and v = 1,
// buttons 2 and 3 get m_width2.
void TVokButtonEdit::SetBtnWidth1Count(int v)
{
    if (v < 0 || v > 5)
        return;
    m_width1Count = v;
    ArrangeButtons();
    updateGeometry(); // the room the buttons take
}

void TVokButtonEdit::SetBtnWidth1(int v)
{
    if (v < 1)
        return;
    m_width1 = v;
    ArrangeButtons();
    updateGeometry(); // the room the buttons take
}

void TVokButtonEdit::SetBtnWidth2(int v)
{
    if (v < 1)
        return;
    m_width2 = v;
    ArrangeButtons();
    updateGeometry(); // the room the buttons take
}

void TVokButtonEdit::SetBtnOverScan(bool v)
{
    m_overScan = v;
    ArrangeButtons();
    updateGeometry(); // the room the buttons take
}

void TVokButtonEdit::SetBorderStyle(bool single)
{
    m_edit->setFrame(single);
    ArrangeButtons();
    updateGeometry(); // the room the buttons take
}

void TVokButtonEdit::SetText(const QString &text)
{
    // Text written by code raises no change signal; the change re-arranges the buttons.
    const bool old = m_settingText;
    m_settingText = true;
    m_edit->setText(text);
    // Restored rather than set to false, so a SetText nested in a textChanged slot does not end
    // the outer call's silence.
    m_settingText = old;
}

bool TVokButtonEdit::BtnFlat() const
{
    if (!m_old)
        return false;
    // One button speaks for all, since SetBtnFlat gives the five the same style.
    return static_cast<TVokTransparentButton *>(m_buttons[0])->FrameStyle() != fsRegular;
}

void TVokButtonEdit::SetBtnFlat(bool v)
{
    if (!m_old)
        return;
    for (QWidget *w : m_buttons)
        static_cast<TVokTransparentButton *>(w)->SetFrameStyle(v ? fsExplorer : fsRegular);
}

QString TVokButtonEdit::BtnCaption(int button) const
{
    return (button >= 1 && button <= 5) ? m_captions[button - 1] : QString();
}

void TVokButtonEdit::SetBtnCaption(int button, const QString &caption)
{
    if (button < 1 || button > 5)
        return;
    m_captions[button - 1] = caption;
    if (m_old)
        static_cast<TVokTransparentButton *>(m_buttons[button - 1])->SetCaption(caption);
    else
        static_cast<QToolButton *>(m_buttons[button - 1])->setText(caption);
}

int TVokButtonEdit::BtnImageIndex(int button) const
{
    return (button >= 1 && button <= 5) ? m_imageIndex[button - 1] : -1;
}

void TVokButtonEdit::SetBtnImageIndex(int button, int index)
{
    if (button < 1 || button > 5)
        return;
    m_imageIndex[button - 1] = index;
    applyImage(button);
}

void TVokButtonEdit::SetBtnImageList(const QList<QPixmap> &images)
{
    m_images = images;
    for (int b = 1; b <= 5; ++b)
        applyImage(b);
}

void TVokButtonEdit::applyImage(int button)
{
    // A negative index takes the image list away from the button: it shows no image.
    const int index = m_imageIndex[button - 1];
    // With 3 images, index 2 shows one, while 3 or -1 shows none.
    const bool show = index >= 0 && index < m_images.size();
    if (m_old) {
        auto *b = static_cast<TVokTransparentButton *>(m_buttons[button - 1]);
        b->SetActiveImage(index >= 0 ? m_images : QList<QPixmap>());
        b->SetActiveIndex(show ? index : -1);
    } else {
        auto *b = static_cast<QToolButton *>(m_buttons[button - 1]);
        b->setIcon(show ? QIcon(m_images.at(index)) : QIcon());
        // An icon with a caption shows both, an icon alone takes no room for text, and without an
        // icon the caption remains.
        b->setToolButtonStyle(show && !m_captions[button - 1].isEmpty() ? Qt::ToolButtonTextBesideIcon
                                                                       : (show ? Qt::ToolButtonIconOnly
                                                                               : Qt::ToolButtonTextOnly));
    }
}

int TVokButtonEdit::SelStart() const
{
    // Without a selection selectionStart gives -1, so the cursor position is used instead.
    return m_edit->hasSelectedText() ? m_edit->selectionStart() : m_edit->cursorPosition();
}

void TVokButtonEdit::SetSelStart(int pos)
{
    m_edit->setCursorPosition(pos);
}

int TVokButtonEdit::SelLength() const
{
    return m_edit->hasSelectedText() ? static_cast<int>(m_edit->selectedText().size()) : 0;
}

void TVokButtonEdit::resizeEvent(QResizeEvent *e)
{
    QFrame::resizeEvent(e);
    ArrangeButtons();
}

void TVokButtonEdit::ArrangeButtons()
{
    if (!m_buttons[4])
        return; // still being built
    // For the QToolButton kind at height 23, h is 21: with a framed edit the buttons are 19 high
    // at top 1, or 21 high at top 0 with overscan.
    const int h = m_old ? height() : height() - 2;
    int bh = 0, top = 0;
    if (m_edit->hasFrame()) {
        bh = m_overScan ? h : h - 2;
        top = m_overScan ? 0 : 1;
    } else {
        bh = m_overScan ? h + 2 : h;
        top = m_overScan ? (m_old ? -1 : -2) : 0;
    }
    int used = 0;
    for (int i = 0; i < 5; ++i) {
        const int number = i + 1;
        const int w = number <= m_width1Count ? m_width1 : m_width2;
        const bool visible = number <= m_btnCount;
        m_buttons[i]->setVisible(visible);
        if (!visible)
            continue;
        // Buttons are placed from right to left. With width 121 and two buttons 20 wide, used is
        // 21 and then 41, so they start at 100 and 80 and one pixel stays free at the right. With
        // overscan used is 20 and then 39: the first touches the edge and the second, at 82,
        // overlaps it by a pixel.
        used += (number == 1) ? w + 1 : w;
        if (m_overScan)
            used -= 1;
        m_buttons[i]->setGeometry(width() - used, top, w, bh);
        m_buttons[i]->raise();
    }
    m_used = used;
    m_edit->setGeometry(0, 0, std::max(0, width() - used), std::max(0, h));
}

void TVokButtonEdit::DoExit()
{
    ExitHook();
    emit exited();
}

bool TVokButtonEdit::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != m_edit)
        return QFrame::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::KeyPress: {
        auto *ke = static_cast<QKeyEvent *>(event);
        // A hook that returns true swallows the key, and the line edit does not see it. keyDown is
        // emitted before KeyPressHook, so it goes out even when that second hook swallows the
        // text.
        if (KeyDownHook(ke))
            return true;
        emit keyDown(ke->key(), ke->modifiers());
        if (!ke->text().isEmpty()) {
            if (KeyPressHook(ke))
                return true;
            emit keyPressed(ke->text());
        }
        break;
    }
    case QEvent::KeyRelease: {
        auto *ke = static_cast<QKeyEvent *>(event);
        emit keyUp(ke->key(), ke->modifiers());
        break;
    }
    case QEvent::FocusIn:
        // Focus coming back from a popup, such as the context menu, leaves the selection as it is;
        // without this test closing the menu would select all the text.
        if (m_autoSelect && static_cast<QFocusEvent *>(event)->reason() != Qt::PopupFocusReason)
            m_edit->selectAll();
        emit entered();
        break;
    case QEvent::FocusOut:
        // Opening a popup does not count as leaving, so DoExit is not called for it.
        if (static_cast<QFocusEvent *>(event)->reason() != Qt::PopupFocusReason)
            DoExit();
        break;
    default:
        break;
    }
    return QFrame::eventFilter(watched, event);
}
