/*
 * Draws a button entirely by hand and turns raw mouse events into clicks, with an optional arrow
 * strip on the right that acts as a second button. A left press goes through pressAt, which
 * records where it began, and the release through releaseAt, which decides whether it was a click
 * and hands it to click to choose between main part and arrow. These steps share m_mouseDown,
 * m_pressed, m_overArrow and m_state, and painting reads the last two to show the right part
 * sunken. Painting runs in layers: the themed or classic frame first, then image, caption and
 * arrow. The setters store a value and ask for a repaint, so they can be called in any order.
 */
#include "VokTransparentButton.h"

#include <QApplication>
#include <QEnterEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QShortcut>
#include <QStyle>
#include <QStyleOption>

namespace {

// Top and left edges in one colour, bottom and right in the other; the rectangle then shrinks
// by the width drawn.
void frame3D(QPainter &p, QRect &r, const QColor &topColor, const QColor &bottomColor, int width)
{
    // The rectangle is changed in the caller, so a second call draws inside the first: a 40 by 40
    // rectangle is 36 by 36 after two calls of width 1. The size test stops the loop when a small
    // rectangle is used up.
    for (int i = 0; i < width && r.width() > 0 && r.height() > 0; ++i) {
        p.setPen(topColor);
        p.drawLine(r.left(), r.bottom(), r.left(), r.top());
        p.drawLine(r.left(), r.top(), r.right(), r.top());
        // The bottom and right edges are drawn last, so the two corners they share with the top
        // and left edges take bottomColor.
        p.setPen(bottomColor);
        p.drawLine(r.right(), r.top(), r.right(), r.bottom());
        p.drawLine(r.right(), r.bottom(), r.left(), r.bottom());
        r.adjust(1, 1, -1, -1);
    }
}

// DrawImage and DrawCaption both use these two tests, which is what keeps image and caption at
// opposite edges; a new alignment value has to be sorted into them.
bool captionAbove(TVokTextAlign a) { return a == ttaTopLeft || a == ttaTop || a == ttaTopRight; }
bool captionBelow(TVokTextAlign a) { return a == ttaBottomLeft || a == ttaBottom || a == ttaBottomRight; }

} // namespace

TVokTransparentButton::TVokTransparentButton(QWidget *parent) : QWidget(parent)
{
    resize(40, 40);
    setAttribute(Qt::WA_Hover);
    setMouseTracking(true);
    // The colour is taken from the palette once, so a later palette change doesn't alter it. Just
    // the classic frame paints with it.
    m_color = palette().color(QPalette::Button);
}

void TVokTransparentButton::SetActiveImage(const QList<QPixmap> &images)
{
    // The active index is not adjusted to the new list; an index outside it makes DrawImage draw
    // nothing until it fits again.
    m_images = images;
    update();
}

// The comparison spares a repaint when nothing changes. The macro returns from the setter that
// contains it, so any preparation of v has to stand before it.
#define CW_SETTER(name, member)                                                                    \
    if (member == v)                                                                               \
        return;                                                                                    \
    member = v;                                                                                    \
    update();

void TVokTransparentButton::SetActiveIndex(int v) { CW_SETTER(ActiveIndex, m_activeIndex) }
void TVokTransparentButton::SetTextAlign(TVokTextAlign v) { CW_SETTER(TextAlign, m_textAlign) }
void TVokTransparentButton::SetSpacing(int v) { CW_SETTER(Spacing, m_spacing) }
void TVokTransparentButton::SetFrameStyle(TVokFrameStyle v) { CW_SETTER(FrameStyle, m_frameStyle) }
// Clamping comes before the comparison, so setting -3 when the width is already 0 counts as no
// change.
void TVokTransparentButton::SetBorderWidth(int v) { v = std::max(0, v); CW_SETTER(BorderWidth, m_borderWidth) }
void TVokTransparentButton::SetTransparent(bool v) { CW_SETTER(Transparent, m_transparent) }
void TVokTransparentButton::SetShowPressed(bool v) { CW_SETTER(ShowPressed, m_showPressed) }
void TVokTransparentButton::SetUseXPStyles(bool v) { CW_SETTER(UseXPStyles, m_useXPStyles) }
void TVokTransparentButton::SetWordWrap(bool v) { CW_SETTER(WordWrap, m_wordWrap) }
void TVokTransparentButton::SetArrowShow(bool v) { CW_SETTER(ArrowShow, m_arrowShow) }
void TVokTransparentButton::SetArrowWidth(int v) { CW_SETTER(ArrowWidth, m_arrowWidth) }
void TVokTransparentButton::SetArrowSize(int v) { CW_SETTER(ArrowSize, m_arrowSize) }
void TVokTransparentButton::SetColor(const QColor &v) { CW_SETTER(Color, m_color) }
#undef CW_SETTER

void TVokTransparentButton::SetCaption(const QString &v)
{
    if (m_caption == v)
        return;
    m_caption = v;
    updateShortcut();
    update();
}

// Holds the button down from code without emitting a signal. m_pressed and m_state have to follow
// m_down, because painting looks at m_state and not at m_down, and releaseAt leaves both alone
// while m_down is set.
void TVokTransparentButton::SetDown(bool v)
{
    if (m_down == v)
        return;
    m_down = v;
    m_pressed = v;
    m_state = v ? 1 : 0;
    update();
}

void TVokTransparentButton::updateShortcut()
{
    // A caption such as "&Open" yields Alt+O. A caption without a mnemonic yields an empty
    // sequence, and the shortcut is then deleted so that it no longer occupies the old key.
    const QKeySequence key = QKeySequence::mnemonic(m_caption);
    if (key.isEmpty()) {
        delete m_shortcut;
        m_shortcut = nullptr;
        return;
    }
    if (!m_shortcut) {
        m_shortcut = new QShortcut(this);
        m_shortcut->setContext(Qt::WindowShortcut);
        // The key works with the focus anywhere in the window and emits clicked() directly: it
        // passes by pressAt, so neither menu opens and the button isn't drawn down.
        connect(m_shortcut, &QShortcut::activated, this, [this] {
            if (isEnabled())
                emit clicked();
        });
    }
    m_shortcut->setKey(key);
}

bool TVokTransparentButton::HitTest(const QPoint &p, bool *overArrow) const
{
    const bool in = rect().contains(p);
    // The arrow strip is the last m_arrowWidth columns: in a button 40 wide with an arrow of 16, x
    // from 24 to 39. A point outside the button is never over the arrow.
    if (overArrow)
        *overArrow = in && m_arrowShow && p.x() >= width() - m_arrowWidth;
    return in;
}

void TVokTransparentButton::pressAt(const QPoint &pos)
{
    // A press that arrives before the previous one was released is ignored, which also covers
    // presses made while the popup menu is open.
    if (!isEnabled() || m_mouseDown)
        return;
    m_mouseDown = true;
    bool arrow = false;
    if (HitTest(pos, &arrow)) {
        m_pressed = true;
        m_overArrow = arrow;
        m_state = 1;
        update();
    }
    if (m_popupMenu) {
        // exec returns after the menu has closed, and the menu takes the mouse release for itself,
        // so the release is played by hand. The point (-1, -1) lies outside the button, so no
        // click follows, but m_mouseDown is cleared and the next press works.
        m_popupMenu->exec(mapToGlobal(rect().bottomLeft() + QPoint(0, 1)));
        releaseAt(QPoint(-1, -1)); // the mouse up happens at once; the menu was the action
    }
}

void TVokTransparentButton::releaseAt(const QPoint &pos)
{
    if (!isEnabled() || !m_mouseDown)
        return;
    m_mouseDown = false;
    // The flag has to be saved before the reset below, or no click would get through. The reset
    // itself comes before click() so that a slot already finds the button up, unless it is held
    // down.
    const bool wasPressed = m_pressed;
    if (!m_down) {
        m_state = 0;
        m_pressed = false;
        update();
    }
    // A click needs both ends inside: pressing on the button and letting go outside cancels it.
    if (wasPressed && rect().contains(pos))
        click(pos);
    m_overArrow = false;
    // m_down is read again because a slot called from click() may have changed it through SetDown.
    if (!m_down)
        emit mouseReleased();
}

void TVokTransparentButton::click(const QPoint &pos)
{
    bool arrow = false;
    // The place of the release, not of the press, decides between the arrow and the main part.
    HitTest(pos, &arrow);
    if (m_arrowShow && arrow) {
        // The menu is held by a QPointer, so if it has been deleted the pointer is null and the
        // arrow falls back to its signal.
        if (m_arrowMenu)
            m_arrowMenu->exec(mapToGlobal(rect().bottomLeft() + QPoint(0, 1)));
        else
            emit arrowClicked();
        return;
    }
    emit clicked();
}

void TVokTransparentButton::mousePressEvent(QMouseEvent *e)
{
    if (e->button() == Qt::LeftButton)
        pressAt(e->position().toPoint());
    e->accept();
}

void TVokTransparentButton::mouseDoubleClickEvent(QMouseEvent *e)
{
    mousePressEvent(e); // double clicks arrive as clicks
}

void TVokTransparentButton::mouseMoveEvent(QMouseEvent *e)
{
    // Dragging off the button draws it up and dragging back draws it down again. m_pressed stays
    // set all the while, so the press is still alive when the pointer returns.
    if (m_pressed && m_mouseDown) {
        const int state = rect().contains(e->position().toPoint()) ? 1 : 0;
        if (state != m_state) {
            m_state = state;
            update();
        }
    }
    QWidget::mouseMoveEvent(e);
}

void TVokTransparentButton::mouseReleaseEvent(QMouseEvent *e)
{
    if (e->button() == Qt::LeftButton)
        releaseAt(e->position().toPoint());
    e->accept();
}

void TVokTransparentButton::enterEvent(QEnterEvent *e)
{
    if (isEnabled()) {
        m_mouseIn = true;
        emit mouseEntered();
        update();
    }
    QWidget::enterEvent(e);
}

void TVokTransparentButton::leaveEvent(QEvent *e)
{
    if (isEnabled()) {
        m_mouseIn = false;
        emit mouseExited();
        update();
    }
    QWidget::leaveEvent(e);
}

void TVokTransparentButton::changeEvent(QEvent *e)
{
    // Disabling drops a press in progress, so a release that comes later finds m_mouseDown false
    // and does nothing. It also clears Down, and enabling the button again doesn't bring that
    // back.
    if (e->type() == QEvent::EnabledChange && !isEnabled()) {
        m_down = false;
        m_pressed = false;
        m_mouseDown = false;
        m_mouseIn = false;
        m_state = 0;
        update();
    }
    QWidget::changeEvent(e);
}

void TVokTransparentButton::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    if (m_useXPStyles)
        drawThemed(p);
    else
        DrawClassicFrame(p);
    DrawContent(p);
}

void TVokTransparentButton::drawThemed(QPainter &p)
{
    const bool arrowPressed = m_arrowShow && m_overArrow && m_state == 1;
    QRect mainRect = rect();
    // QRect's right edge is inclusive: with a width of 40 and an arrow of 16 the main part ends at
    // 23 and the arrow begins at 24, so the two don't overlap.
    if (m_arrowShow)
        mainRect.setRight(width() - m_arrowWidth - 1);
    auto drawElement = [&](const QRect &r, bool sunken) {
        QStyleOptionButton opt;
        opt.initFrom(this);
        opt.rect = r;
        // initFrom copies the widget's focus state; it is taken out so that the style shows no
        // focus on the panel.
        opt.state &= ~QStyle::State_HasFocus;
        if (!isEnabled())
            opt.state &= ~QStyle::State_Enabled;
        if (sunken)
            opt.state |= QStyle::State_Sunken;
        else
            opt.state |= QStyle::State_Raised;
        if (m_mouseIn)
            opt.state |= QStyle::State_MouseOver;
        // In the explorer style the button is flat until the pointer is over it or it is pressed;
        // otherwise the style draws a full push button panel every time.
        if (m_frameStyle == fsExplorer) {
            if (sunken || m_mouseIn)
                style()->drawPrimitive(QStyle::PE_PanelButtonTool, &opt, &p, this);
        } else {
            style()->drawPrimitive(QStyle::PE_PanelButtonCommand, &opt, &p, this);
        }
    };
    drawElement(mainRect, m_state == 1 && !arrowPressed);
    if (m_arrowShow)
        drawElement(QRect(width() - m_arrowWidth, 0, m_arrowWidth, height()), arrowPressed);
}

void TVokTransparentButton::DrawClassicFrame(QPainter &p)
{
    const QPalette &pal = palette();
    const QColor highlight = pal.color(QPalette::Light), face = pal.color(QPalette::Button),
                 shadow = pal.color(QPalette::Dark), black(Qt::black);
    const bool arrowPressed = m_arrowShow && m_overArrow && m_state == 1;
    QRect parts[2] = {rect(), QRect()};
    if (m_arrowShow) {
        parts[0].setRight(width() - m_arrowWidth - 1);
        parts[1] = QRect(width() - m_arrowWidth, 0, m_arrowWidth, height());
    }
    for (int i = 0; i < (m_arrowShow ? 2 : 1); ++i) {
        QRect r = parts[i];
        // A press sinks one part, the main part or the arrow, and the other stays raised.
        const bool down = i == 0 ? (m_state == 1 && !arrowPressed) : arrowPressed;
        switch (m_frameStyle) {
        case fsRegular:
            p.setPen(QPen(black, m_borderWidth));
            // A transparent button gets an outline without a fill, so what lies behind it shows
            // through.
            if (m_transparent) {
                p.setBrush(Qt::NoBrush);
                p.drawRect(r.adjusted(1, 1, -1, -1));
            } else {
                p.setBrush(m_color);
                p.drawRect(r.adjusted(0, 0, -1, -1));
            }
            if (down) {
                // Two nested frames make the bevel: the first call shrinks r, so the second lands
                // just inside it. The pressed look swaps the light and dark sides.
                frame3D(p, r, black, highlight, m_borderWidth);
                frame3D(p, r, shadow, face, m_borderWidth);
            } else {
                frame3D(p, r, highlight, black, m_borderWidth);
                frame3D(p, r, face, shadow, m_borderWidth);
            }
            break;
        case fsExplorer:
        case fsNone:
            if (!m_transparent)
                p.fillRect(r, m_color);
            if (m_frameStyle == fsExplorer) {
                // While raised, the frame shows just under the pointer. A pressed one also stays
                // visible without the pointer when Down holds it.
                if (!down && m_mouseIn)
                    frame3D(p, r, highlight, shadow, m_borderWidth);
                else if (down && (m_mouseIn || m_down))
                    frame3D(p, r, shadow, highlight, m_borderWidth);
            }
            break;
        }
    }
}

QRect TVokTransparentButton::DrawImage(QPainter &p)
{
    // The starting index of -1 means no image. The empty rectangle returned is not valid, which
    // DrawCaption takes as an image width of 0.
    if (m_activeIndex < 0 || m_activeIndex >= m_images.size())
        return {};
    const QPixmap &img = m_images.at(m_activeIndex);
    const int iw = img.width(), ih = img.height();
    // The image goes to the side opposite the caption and is centred on the other axis. With a
    // button of 40, an image of 16 and a spacing of 2, ttaLeft puts the image at x = 22 and
    // ttaBottom puts it at y = 2.
    int y = (height() - ih) / 2;
    if (captionBelow(m_textAlign))
        y = m_spacing;
    else if (captionAbove(m_textAlign))
        y = height() - ih - m_spacing;
    int x = (width() - iw) / 2;
    if (m_textAlign == ttaLeft)
        x = width() - iw - m_spacing;
    else if (m_textAlign == ttaRight || m_textAlign == ttaCenter)
        x = m_spacing;
    QRect r(x, y, iw, ih);
    if (m_state == 1 && m_showPressed)
        r.translate(1, 1);
    p.drawPixmap(r.topLeft(), img); // drawn enabled even on a disabled button
    return r;
}

void TVokTransparentButton::DrawCaption(QPainter &p, const QRect &imageRect)
{
    if (m_caption.isEmpty())
        return;
    const int arrowW = m_arrowShow ? m_arrowWidth : 0;
    const int imageW = imageRect.isValid() ? imageRect.width() : 0;
    // The image takes width from the caption just for ttaCenter, where the two stand side by side:
    // 40 wide, no arrow, an image of 16 and a spacing of 2 leave 20. The lower bound of 0 covers
    // buttons narrower than their parts.
    const int available = std::max(0, width() - arrowW - (m_textAlign == ttaCenter ? imageW : 0) - 2 * m_spacing);
    const int flags = Qt::TextShowMnemonic | (m_wordWrap ? Qt::TextWordWrap : Qt::TextSingleLine);
    // The measuring box is very tall so that wrapped text reports its full height. Measuring and
    // drawing share the same flags; otherwise the lines could break differently from what was
    // measured.
    const QRect measured = p.fontMetrics().boundingRect(QRect(0, 0, available, 10000), flags, m_caption);
    const int tw = measured.width(), th = measured.height();
    int y = (height() - th) / 2;
    if (captionAbove(m_textAlign))
        y = m_spacing;
    else if (captionBelow(m_textAlign))
        y = height() - th - m_spacing;
    // Centres the caption in the available width; ttaCenter then moves it past the image. In the
    // example of 20 available, a text 10 wide starts at 2 + 5 + 16 = 23.
    int x = m_spacing + (available - tw) / 2;
    switch (m_textAlign) {
    case ttaTopLeft: case ttaBottomLeft: case ttaLeft: x = m_spacing; break;
    case ttaTopRight: case ttaRight: case ttaBottomRight: x = width() - arrowW - m_spacing - tw; break;
    case ttaCenter: x += imageW; break;
    default: break;
    }
    QRect r(x, y, tw, th);
    if (m_state == 1 && m_showPressed)
        r.translate(1, 1);
    const int drawFlags = flags | Qt::AlignCenter | Qt::TextDontClip;
    if (!isEnabled()) {
        // A disabled caption looks engraved: a light copy one pixel down and right, then the dark
        // text on top. The order matters, since the light copy would otherwise cover the dark one.
        p.setPen(palette().color(QPalette::Light));
        p.drawText(r.translated(1, 1), drawFlags, m_caption);
        p.setPen(palette().color(QPalette::Dark));
    } else {
        p.setPen(palette().color(QPalette::ButtonText));
    }
    p.drawText(r, drawFlags, m_caption);
}

void TVokTransparentButton::DrawContent(QPainter &p)
{
    // The image comes first because the caption needs its rectangle, and where they overlap the
    // caption stays readable on top.
    const QRect imageRect = DrawImage(p);
    DrawCaption(p, imageRect);
    if (m_arrowShow) {
        const int shift = (m_state == 1 && m_showPressed) ? 1 : 0;
        const int cx = width() - m_arrowWidth / 2 - 1 + shift;
        const int top = height() / 2 - m_arrowSize / 2 + shift;
        p.setPen(Qt::black);
        // Builds a triangle pointing down from shrinking lines. With an arrow size of 3 the lines
        // are 6, 4 and 2 pixels long, each starting one pixel further right; in a button 40 wide
        // with an arrow part of 16 the first runs from x = 28 to 33.
        for (int row = 0; row < m_arrowSize; ++row) {
            const int len = m_arrowSize * 2 - 2 * row;
            if (len > 0)
                p.drawLine(cx - len / 2, top + row, cx - len / 2 + len - 1, top + row);
        }
    }
}
