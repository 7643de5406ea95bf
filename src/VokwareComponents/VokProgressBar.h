#pragma once
// A progress and seek bar over a floating-point range, with an optional loop section between two
// markers and an optional marker at a default value. The player's on-screen seek bar is one, painted
// by the on-screen display through PaintTo (a Remote bar never paints itself), and so is the bar of
// the display's progress messages (volume, speed, picture settings).
#include <QWidget>
#include <algorithm>
#include <functional>

#include "Colors.h"
#include "VokCanvas.h"
#include "DelphiTypes.h"

enum TVokBevelStyle { bsLowered, bsRaised, bsSingle };
enum TProgressBarOrientation { pbHorizontal, pbVertical };

class TVokProgressBar : public QWidget
{
    Q_OBJECT

public:
    using TMouseDownEvent = std::function<void(TVokProgressBar *Sender, Qt::MouseButton Button,
                                               Qt::KeyboardModifiers Shift, int X, int Y)>;
    using TMouseMoveEvent = std::function<void(TVokProgressBar *Sender, Qt::KeyboardModifiers Shift, int X, int Y)>;

    explicit TVokProgressBar(QWidget *Parent = nullptr);

    // Paints the bar into Rect of any canvas; with Transparent the background is not filled.
    void PaintTo(QPainter *Canvas, const QRect &Rect, bool Transparent);

    // Range and values. Writes of Position, Min, LoopBegin and LoopEnd store the value and then fire
    // changed(); every write of an unchanged value does nothing.
    Extended Min() const { return FMin; }
    void SetMin(Extended Value);
    Extended Max() const { return FMax; }
    void SetMax(Extended Value);
    Extended Position() const { return FPosition; }
    void SetPosition(Extended Value);
    Extended Step() const { return FStep; }
    void SetStep(Extended Value) { FStep = Value; }
    Extended LoopBegin() const { return FLoopBegin; }
    void SetLoopBegin(Extended Value);
    Extended LoopEnd() const { return FLoopEnd; }
    void SetLoopEnd(Extended Value);
    bool LoopBEnabled() const { return FLoopBEnabled; }
    void SetLoopBEnabled(bool Value);
    bool LoopEEnabled() const { return FLoopEEnabled; }
    void SetLoopEEnabled(bool Value);
    Extended PositionDefault() const { return FPositionDefault; }
    void SetPositionDefault(Extended Value);
    bool ShowDefault() const { return FShowDefault; }
    void SetShowDefault(bool Value);

    // Look.
    int MarkerWidth() const { return FMarkerWidth; }
    void SetMarkerWidth(int Value);
    TColor ColorBackground() const { return FColorBackground; }
    void SetColorBackground(TColor Value) { setLook(FColorBackground, Value); }
    TColor ColorBar() const { return FColorBar; }
    void SetColorBar(TColor Value) { setLook(FColorBar, Value); }
    TColor ColorLoop() const { return FColorLoop; }
    void SetColorLoop(TColor Value) { setLook(FColorLoop, Value); }
    TColor ColorLBegin() const { return FColorLBegin; }
    void SetColorLBegin(TColor Value) { setLook(FColorLBegin, Value); }
    TColor ColorLEnd() const { return FColorLEnd; }
    void SetColorLEnd(TColor Value) { setLook(FColorLEnd, Value); }
    TColor ColorBorder() const { return FColorBorder; }
    void SetColorBorder(TColor Value) { setLook(FColorBorder, Value); }
    TColor ColorBevelSingle() const { return FColorBevelSingle; }
    void SetColorBevelSingle(TColor Value) { setLook(FColorBevelSingle, Value); }
    TVokBevelStyle BevelOuter() const { return FBevelOuter; }
    void SetBevelOuter(TVokBevelStyle Value) { setLook(FBevelOuter, Value); }
    TVokBevelStyle BevelInner() const { return FBevelInner; }
    void SetBevelInner(TVokBevelStyle Value) { setLook(FBevelInner, Value); }
    // Ring counts; values below 0 are taken as 0.
    int BevelOuterWidth() const { return FBevelOuterWidth; }
    void SetBevelOuterWidth(int Value) { setLook(FBevelOuterWidth, std::max(0, Value)); }
    int BevelInnerWidth() const { return FBevelInnerWidth; }
    void SetBevelInnerWidth(int Value) { setLook(FBevelInnerWidth, std::max(0, Value)); }
    int BorderWidth() const { return FBorderWidth; }
    void SetBorderWidth(int Value) { setLook(FBorderWidth, std::max(0, Value)); }
    TProgressBarOrientation Orientation() const { return FOrientation; }
    void SetOrientation(TProgressBarOrientation Value) { setLook(FOrientation, Value); }
    // A remote bar does not paint itself; only PaintTo paints it.
    bool Remote() const { return FRemote; }
    void SetRemote(bool Value);

    // Position and size; the orientation follows: vertical when the bar is higher than wide.
    void SetBounds(int Left, int Top, int Width, int Height);
    void SetWidth(int Width) { SetBounds(x(), y(), Width, height()); }
    void SetHeight(int Height) { SetBounds(x(), y(), width(), Height); }

    // Mouse handlers (the on-screen display calls them too, for presses and moves on its bar).
    TMouseDownEvent OnMouseDown;
    TMouseMoveEvent OnMouseMove;

signals:
    void changed();      // OnChange: a value changed
    void mouseEntered(); // OnMouseEnter, only while enabled
    void mouseExited();  // OnMouseExit, only while enabled

protected:
    void paintEvent(QPaintEvent *Event) override;
    void resizeEvent(QResizeEvent *Event) override;
    void enterEvent(QEnterEvent *Event) override;
    void leaveEvent(QEvent *Event) override;
    void mousePressEvent(QMouseEvent *Event) override;
    void mouseMoveEvent(QMouseEvent *Event) override;

private:
    template <typename T>
    void setLook(T &Field, T Value)
    {
        SetLook(*this, Field, Value);
    }
    void setValue(Extended &Field, Extended Value, bool Notify);
    void followShape();

    Extended FMin = 0;
    Extended FMax = 100;
    Extended FPosition = 0;
    Extended FStep = 0;
    Extended FLoopBegin = 0;
    Extended FLoopEnd = 100;
    bool FLoopBEnabled = false;
    bool FLoopEEnabled = false;
    Extended FPositionDefault = 50;
    bool FShowDefault = false;
    int FMarkerWidth = 3;
    TColor FColorBackground = clWhite;
    TColor FColorBar = clHighlight;
    TColor FColorLoop = clBlack;
    TColor FColorLBegin = clGreen;
    TColor FColorLEnd = clRed;
    TColor FColorBorder = clBtnFace;
    TColor FColorBevelSingle = clBlack;
    TVokBevelStyle FBevelOuter = bsLowered;
    TVokBevelStyle FBevelInner = bsRaised;
    int FBevelOuterWidth = 1;
    int FBevelInnerWidth = 0;
    int FBorderWidth = 0;
    TProgressBarOrientation FOrientation = pbHorizontal;
    bool FRemote = false;
};
