#pragma once
// Drags a toolbar by its handle, as a user does with the mouse: pressed on the handle, moved through the
// points given (ten steps to each), released at the last one. Dragged out of its dock, the bar floats.
#include <QApplication>
#include <QList>
#include <QMouseEvent>
#include <QPoint>
#include <QStyle>
#include <QStyleOptionToolBar>
#include <QToolBar>

// The middle of a lying bar's handle, on the screen.
inline QPoint ToolBarHandleOnScreen(QToolBar *Bar)
{
    QStyleOptionToolBar option;
    option.initFrom(Bar);
    option.features = QStyleOptionToolBar::Movable;
    option.state |= QStyle::State_Horizontal;
    return Bar->mapToGlobal(Bar->style()->subElementRect(QStyle::SE_ToolBarHandle, &option, Bar).center());
}

inline void DragToolBarByHandle(QToolBar *Bar, const QList<QPoint> &Through)
{
    const auto send = [Bar](QEvent::Type Type, QPoint Global, Qt::MouseButtons Buttons) {
        QMouseEvent e(Type, QPointF(Bar->mapFromGlobal(Global)), QPointF(Global), Qt::LeftButton, Buttons, Qt::NoModifier);
        QApplication::sendEvent(Bar, &e);
    };
    QPoint at = ToolBarHandleOnScreen(Bar);
    send(QEvent::MouseButtonPress, at, Qt::LeftButton);
    for (const QPoint &next : Through) {
        for (int k = 1; k <= 10; ++k)
            send(QEvent::MouseMove, at + (next - at) * k / 10, Qt::LeftButton);
        at = next;
    }
    send(QEvent::MouseButtonRelease, at, Qt::NoButton);
}
