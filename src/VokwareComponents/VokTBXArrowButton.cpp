#include "VokTBXArrowButton.h"

#include <QPainter>
#include <QPolygon>

TVokTBXArrowButton::TVokTBXArrowButton(QWidget *parent) : QToolButton(parent) {}

void TVokTBXArrowButton::SetArrowStyle(TVokArrowStyle v)
{
    if (m_arrowStyle != v) {
        m_arrowStyle = v;
        update();
    }
}

void TVokTBXArrowButton::paintEvent(QPaintEvent *e)
{
    QToolButton::paintEvent(e);
    // Centre of the button rectangle (right and bottom edges excluded as the rectangle's own).
    const int cx = (0 + width()) / 2;
    const int cy = (0 + height()) / 2 - 1;
    QPolygon tri;
    switch (m_arrowStyle) {
    case casLeft: tri << QPoint(cx, cy + 2) << QPoint(cx, cy - 2) << QPoint(cx - 2, cy); break;
    case casRight: tri << QPoint(cx, cy - 2) << QPoint(cx, cy + 2) << QPoint(cx + 2, cy); break;
    case casUp: tri << QPoint(cx + 2, cy) << QPoint(cx - 2, cy) << QPoint(cx, cy - 2); break;
    case casDown: tri << QPoint(cx - 2, cy) << QPoint(cx + 2, cy) << QPoint(cx, cy + 2); break;
    case casNone: return;
    }
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setPen(QPen(Qt::black, 0)); // one-pixel outline through every corner, as GDI draws it
    p.setBrush(Qt::black);
    p.drawPolygon(tri);
    p.drawPoints(tri); // Qt's outline may leave out a corner pixel

}
