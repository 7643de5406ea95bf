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
    // The panel changed size / came into view.
    std::function<void()> OnResize;
    std::function<void()> OnShow;

protected:
    void paintEvent(QPaintEvent *Event) override;
    void mousePressEvent(QMouseEvent *Event) override;
    void mouseMoveEvent(QMouseEvent *Event) override;
    void mouseReleaseEvent(QMouseEvent *Event) override;
    void resizeEvent(QResizeEvent *Event) override;
    void showEvent(QShowEvent *Event) override;
};
