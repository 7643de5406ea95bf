#pragma once
// Three small classes of the on-screen display: the panel the player paints its display on (and the
// editor its subtitle preview), the painter of an information box (a caption and rows of header
// and value texts) that the player draws into menu pages at any zoom, and the string list that box
// keeps its rows in, which reports a change only when a line really changes.
#include <QImage>
#include <QObject>
#include <QStringList>
#include <QWidget>
#include <functional>

#include "Colors.h"
#include "VokCanvas.h"
#include "DelphiTypes.h"
#include "VokTools.h"

class QPainter;

// A list of lines that tells its owner when it changed; writing a line's own text again is no change.
class TVokStringList
{
public:
    TVokStringList() = default;
    TVokStringList(const TVokStringList &) = delete;
    TVokStringList &operator=(const TVokStringList &) = delete;

    int Count() const { return int(FLines.size()); }
    // Index must name a line (std::out_of_range "List index out of bounds (n)" otherwise).
    const QString &Strings(int Index) const;
    const QString &operator[](int Index) const { return Strings(Index); }
    void Put(int Index, const QString &Text);
    void Add(const QString &Text);
    void Insert(int Index, const QString &Text);
    void Delete(int Index);
    void Clear();
    // Replaces all lines (one change).
    void Assign(const QStringList &Lines);
    const QStringList &Lines() const { return FLines; }

    std::function<void()> OnChange;

private:
    void checkIndex(int Index, int Limit) const;
    void notify() const;

    QStringList FLines;
};

// The panel the display is painted on: the player's picture with its on-screen display, and the
// editor's subtitle preview. With OnPaint set the owner paints everything (through the painter it is
// given); otherwise the panel draws a plain or dotted rounded background itself.
class TVokOSDPanel : public QWidget
{
    Q_OBJECT

public:
    using TPaintEvent = std::function<void(TVokOSDPanel *Sender, QPainter *Canvas)>;

    explicit TVokOSDPanel(QWidget *Parent = nullptr);

    bool DottedBackground() const { return FDottedBackground; }
    void SetDottedBackground(bool Value) { setLook(FDottedBackground, Value); }
    // Corner size of the rounded background; negative values are ignored.
    int EdgeRound() const { return FEdgeRound; }
    void SetEdgeRound(int Value);
    TColor ColorBorder() const { return FColorBorder; }
    void SetColorBorder(TColor Value) { setLook(FColorBorder, Value); }
    TColor ColorDot() const { return FColorDot; }
    void SetColorDot(TColor Value) { setLook(FColorDot, Value); }
    TColor Color() const { return FColor; }
    void SetColor(TColor Value) { setLook(FColor, Value); }
    int BorderWidth() const { return FBorderWidth; }
    void SetBorderWidth(int Value) { setLook(FBorderWidth, std::max(0, Value)); }

    // The painter of the paint in progress (nullptr outside a paint).
    QPainter *Canvas() const { return FCanvas; }
    // Fills the whole panel with its colour: at once inside a paint, else at the next paint.
    void ClearBackground();

    TPaintEvent OnPaint;

signals:
    void mouseEntered(); // OnMouseEnter, only while enabled
    void mouseExited();  // OnMouseExit, only while enabled
    void mouseDown(Qt::MouseButton Button, Qt::KeyboardModifiers Shift, int X, int Y);
    void mouseMove(Qt::KeyboardModifiers Shift, int X, int Y);
    void mouseUp(Qt::MouseButton Button, Qt::KeyboardModifiers Shift, int X, int Y);
    void clicked();
    void doubleClicked();
    void resized(); // OnResize: the panel changed size
    void shown();   // the panel came into view (its page brought to front, its window shown)

protected:
    void paintEvent(QPaintEvent *Event) override;
    void enterEvent(QEnterEvent *Event) override;
    void leaveEvent(QEvent *Event) override;
    void mousePressEvent(QMouseEvent *Event) override;
    void mouseMoveEvent(QMouseEvent *Event) override;
    void mouseReleaseEvent(QMouseEvent *Event) override;
    void mouseDoubleClickEvent(QMouseEvent *Event) override;
    void resizeEvent(QResizeEvent *Event) override;
    void showEvent(QShowEvent *Event) override;

private:
    template <typename T>
    void setLook(T &Field, T Value)
    {
        SetLook(*this, Field, Value);
    }

    bool FDottedBackground = false;
    int FEdgeRound = 0;
    TColor FColorBorder = clBlack;
    TColor FColorDot = clGray;
    TColor FColor = clBtnFace;
    int FBorderWidth = 0;
    QPainter *FCanvas = nullptr;
    bool FPressed = false;
};

// Paints an information box into a rectangle of any canvas: an optional caption box and, below it,
// one row per header with its value right after it, shortened with an ellipsis or wrapped.
class TVokOSDInfoPanel : public QObject
{
    Q_OBJECT

public:
    explicit TVokOSDInfoPanel(QObject *Owner = nullptr);

    void PaintTo(QPainter *Canvas, const QRect &Rect, Extended Zoom, bool Transparent);

    TVokStringList &Headers() { return FHeaders; }
    TVokStringList &Values() { return FValues; }
    void SetHeaders(const QStringList &Lines) { FHeaders.Assign(Lines); }
    void SetValues(const QStringList &Lines) { FValues.Assign(Lines); }

    // First row painted: a negative index gives 0, one beyond the rows the last row (0 without rows).
    int TopRow() const { return FTopRow; }
    void SetTopRow(int Index);

    // Padding and the gap between a header and its value; negative writes store 0.
    int Spacing() const { return FSpacing; }
    void SetSpacing(int Value) { FSpacing = std::max(0, Value); }
    int SpacingValues() const { return FSpacingValues; }
    void SetSpacingValues(int Value) { FSpacingValues = std::max(0, Value); }
    // Stored as the absolute value; the painter takes its zoom as an argument.
    Extended Zoom() const { return FZoom; }
    void SetZoom(Extended Value) { FZoom = Value < 0 ? -Value : Value; }

    QString Caption;
    TFont Font;                  // text font; its colour is not used (the texts have their own)
    TColor ColorTextCaption = clWhite;
    TColor ColorTextHeaders = clWhite;
    TColor ColorTextValues = clWhite;
    TColor ColorTextBorder = clBlack;
    TColor ColorTextShadow = clBlack;
    int TextBorder = 1;
    int TextShadow = 0;
    TColor Color = clBtnFace;    // background
    TColor ColorDot = clGray;    // dots of the dotted background
    TColor ColorBorder = clWhite;
    int BorderWidth = 1;         // frame width; no frame when 0
    bool Dotted = false;
    bool WordWrap = false;
    // The transparent colour the player hands over; the box is drawn on an image with an alpha
    // channel, so it has no effect.
    TColor ColorKey = clBlack;

signals:
    void needRepaint(); // OnNeedRepaint: a line of Headers or Values changed

private:
    QFont cellFont(Extended Zoom);

    TVokStringList FHeaders;
    TVokStringList FValues;
    int FTopRow = 0;
    int FSpacing = 4;
    int FSpacingValues = 4;
    Extended FZoom = 1.0;
    // The last font made for a cell height, reused while font and height stay.
    QFont FCellFontFor;
    int FCellHeightFor = -1;
    QFont FCellFont;
};
