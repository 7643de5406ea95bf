/*
 * Hands the panel's paint, mouse, resize and show events to replaceable callbacks, testing each
 * for empty before the call.
 */
#include "PlayerVideoWindow.h"

#include <QMouseEvent>
#include <QPainter>

TPlayerOSDPanel::TPlayerOSDPanel(QWidget *Parent) : QWidget(Parent)
{
    setObjectName(QStringLiteral("OSDPanel"));
    // Every paint covers the whole panel: Qt need not clear it first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_NoSystemBackground);
    // Without tracking, Qt reports moves only while a button is held.
    setMouseTracking(true);
}

void TPlayerOSDPanel::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    // The callback must fill the whole panel itself, as nothing is cleared beforehand.
    if (OnPaint)
        OnPaint(painter);
    else
        painter.fillRect(rect(), Qt::black);
}

void TPlayerOSDPanel::mousePressEvent(QMouseEvent *Event)
{
    // The base handler, which would ignore the event, is not called, so presses do not propagate
    // to the parent unless the callback ignores them.
    if (OnMouseDown)
        OnMouseDown(Event);
}

void TPlayerOSDPanel::mouseMoveEvent(QMouseEvent *Event)
{
    if (OnMouseMove)
        OnMouseMove(Event);
}

void TPlayerOSDPanel::mouseReleaseEvent(QMouseEvent *Event)
{
    if (OnMouseUp)
        OnMouseUp(Event);
}

void TPlayerOSDPanel::resizeEvent(QResizeEvent *Event)
{
    QWidget::resizeEvent(Event);
    if (OnResize)
        OnResize();
}

void TPlayerOSDPanel::showEvent(QShowEvent *Event)
{
    QWidget::showEvent(Event);
    if (OnShow)
        OnShow();
}
