#pragma once
// The surface of the player's picture: the panel (OSDPanel) that fills the video window and paints,
// in one paint, the film's frame and the on-screen display over it. Its paint and mouse events go to
// the handlers the player window installs.
#include <QWidget>
#include <functional>

class QMouseEvent;
class QPainter;

class TPlayerOSDPanel : public QWidget
{
    Q_OBJECT

public:
    explicit TPlayerOSDPanel(QWidget *Parent = nullptr);

    std::function<void(QPainter &)> OnPaint;
    std::function<void(QMouseEvent *)> OnMouseDown;
    std::function<void(QMouseEvent *)> OnMouseMove;
    std::function<void(QMouseEvent *)> OnMouseUp;

protected:
    void paintEvent(QPaintEvent *Event) override;
    void mousePressEvent(QMouseEvent *Event) override;
    void mouseMoveEvent(QMouseEvent *Event) override;
    void mouseReleaseEvent(QMouseEvent *Event) override;
};
