#include "VokProgressBar.h"

#include <QMouseEvent>
#include <QPainter>

#include "DelphiMath.h"
#include "VokCanvas.h"

namespace {

// Colours of one bevel ring: first the top and left lines, then the bottom and right ones.
std::pair<TColor, TColor> bevelColors(TVokBevelStyle style, TColor single)
{
    switch (style) {
    case bsLowered: return {clBtnShadow, clBtnHighlight};
    case bsRaised: return {clBtnHighlight, clBtnShadow};
    case bsSingle: break;
    }
    return {single, single};
}

// A value of the range as a percentage of it; 100 for an empty range.
Extended percentOf(Extended value, Extended min, Extended range)
{
    return range != 0 ? (value - min) / range * 100 : 100;
}

} // namespace

TVokProgressBar::TVokProgressBar(QWidget *Parent) : QWidget(Parent)
{
    resize(200, 10);
    followShape();
}

void TVokProgressBar::setValue(Extended &Field, Extended Value, bool Notify)
{
    if (Field == Value)
        return;
    // Stored first, so that a change handler reads the new value.
    Field = Value;
    if (Notify)
        emit changed();
    repaint();
}

void TVokProgressBar::SetMin(Extended Value) { setValue(FMin, Value, true); }
void TVokProgressBar::SetMax(Extended Value) { setValue(FMax, Value, false); }
void TVokProgressBar::SetPosition(Extended Value) { setValue(FPosition, Value, true); }
void TVokProgressBar::SetLoopBegin(Extended Value) { setValue(FLoopBegin, Value, true); }
void TVokProgressBar::SetLoopEnd(Extended Value) { setValue(FLoopEnd, Value, true); }
void TVokProgressBar::SetPositionDefault(Extended Value) { setValue(FPositionDefault, Value, false); }

void TVokProgressBar::SetLoopBEnabled(bool Value)
{
    if (FLoopBEnabled == Value)
        return;
    FLoopBEnabled = Value;
    repaint();
}

void TVokProgressBar::SetLoopEEnabled(bool Value)
{
    if (FLoopEEnabled == Value)
        return;
    FLoopEEnabled = Value;
    repaint();
}

void TVokProgressBar::SetShowDefault(bool Value)
{
    if (FShowDefault == Value)
        return;
    FShowDefault = Value;
    repaint();
}

void TVokProgressBar::SetMarkerWidth(int Value)
{
    setLook(FMarkerWidth, Value);
}

void TVokProgressBar::SetRemote(bool Value)
{
    if (FRemote == Value)
        return;
    FRemote = Value;
    update();
}

void TVokProgressBar::SetBounds(int Left, int Top, int Width, int Height)
{
    setGeometry(Left, Top, std::max(0, Width), std::max(0, Height));
    // A hidden widget hears of its new size only when shown: the orientation follows at once.
    followShape();
}

void TVokProgressBar::followShape()
{
    SetOrientation(height() > width() ? pbVertical : pbHorizontal);
}

void TVokProgressBar::resizeEvent(QResizeEvent *Event)
{
    QWidget::resizeEvent(Event);
    followShape();
}

void TVokProgressBar::paintEvent(QPaintEvent *)
{
    if (FRemote)
        return;
    QPainter p(this);
    PaintTo(&p, rect(), false);
}

void TVokProgressBar::enterEvent(QEnterEvent *Event)
{
    QWidget::enterEvent(Event);
    if (isEnabled())
        emit mouseEntered();
}

void TVokProgressBar::leaveEvent(QEvent *Event)
{
    QWidget::leaveEvent(Event);
    if (isEnabled())
        emit mouseExited();
}

void TVokProgressBar::mousePressEvent(QMouseEvent *Event)
{
    if (OnMouseDown) {
        const QPoint at = Event->position().toPoint();
        OnMouseDown(this, Event->button(), Event->modifiers(), at.x(), at.y());
    }
    QWidget::mousePressEvent(Event);
}

void TVokProgressBar::mouseMoveEvent(QMouseEvent *Event)
{
    if (OnMouseMove) {
        const QPoint at = Event->position().toPoint();
        OnMouseMove(this, Event->modifiers(), at.x(), at.y());
    }
    QWidget::mouseMoveEvent(Event);
}

void TVokProgressBar::PaintTo(QPainter *Canvas, const QRect &Rect, bool Transparent)
{
    if (!Canvas)
        return;
    QRect r = Rect.normalized();

    // Rings: the outer bevel, the border, the inner bevel.
    const auto [outerA, outerB] = bevelColors(FBevelOuter, FColorBevelSingle);
    for (int i = 0; i < FBevelOuterWidth; ++i)
        CanvasBevelRing(Canvas, r, outerA, outerB);
    for (int i = 0; i < FBorderWidth; ++i)
        CanvasBevelRing(Canvas, r, FColorBorder, FColorBorder);
    const auto [innerA, innerB] = bevelColors(FBevelInner, FColorBevelSingle);
    for (int i = 0; i < FBevelInnerWidth; ++i)
        CanvasBevelRing(Canvas, r, innerA, innerB);
    if (r.isEmpty())
        return;

    // Background: pen and brush in the background colour (with Transparent only the frame).
    CanvasRectangle(Canvas, r, FColorBackground, 1,
                    Transparent ? QBrush(Qt::NoBrush) : QBrush(ColorToQColor(FColorBackground)));

    // The position is kept inside the range (the property itself, without a change event).
    if (FPosition < FMin)
        FPosition = FMin;
    else if (FPosition > FMax)
        FPosition = FMax;

    const Extended lb = FLoopBEnabled ? std::max(FLoopBegin, FMin) : FMin;
    const Extended le = FLoopEEnabled ? std::min(FLoopEnd, FMax) : FMax;
    const Extended range = FMax - FMin;
    const Extended p = percentOf(FPosition, FMin, range);
    const Extended b = percentOf(lb, FMin, range);
    const Extended e = percentOf(le, FMin, range);

    const int L = r.left();
    const int T = r.top();
    const int Rt = r.right() + 1;
    const int B = r.bottom() + 1;
    const int W = Rt - L;
    const int H = B - T;
    const bool vertical = FOrientation == pbVertical;
    // Where a percentage lies along the bar (vertical bars grow from the bottom). Values far outside
    // the range stay far outside the bar without overflowing.
    auto at = [&](Extended v) -> int {
        const Int64 length = vertical ? H : W;
        const Int64 offset = std::clamp<Int64>(DelphiRound(length * v / 100), -(Int64(1) << 30), Int64(1) << 30);
        return int(vertical ? B - offset : L + offset);
    };
    // The part of the bar between two percentages (lo below hi).
    auto span = [&](Extended lo, Extended hi) {
        return vertical ? EdgeRect(L, at(hi), Rt, at(lo)) : EdgeRect(at(lo), T, at(hi), B);
    };

    if (FLoopBEnabled || FLoopEEnabled)
        CanvasRectangle(Canvas, span(b, e), FColorLoop, 1, QBrush(ColorToQColor(FColorLoop)));

    const QRect filled = p >= 100 ? EdgeRect(L, T, Rt, B) : span(0, p);
    CanvasRectangle(Canvas, filled, FColorBar, 1, QBrush(ColorToQColor(FColorBar)));

    auto marker = [&](Extended v, TColor fill) {
        const int c = at(v);
        const QRect m = vertical ? EdgeRect(L, c - FMarkerWidth, Rt, c + FMarkerWidth)
                                 : EdgeRect(c - FMarkerWidth, T, c + FMarkerWidth, B);
        CanvasRectangle(Canvas, m, FColorBevelSingle, 1, QBrush(ColorToQColor(fill)));
    };
    if (FShowDefault)
        marker(percentOf(FPositionDefault, FMin, range), FColorBorder);
    if (FLoopBEnabled)
        marker(b, FColorLBegin);
    if (FLoopEEnabled)
        marker(e, FColorLEnd);
}
