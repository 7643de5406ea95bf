#pragma once
// Shapes drawn the way the on-screen display's painters are laid out: rectangles exclude their right
// and bottom edges, fills replace the pixels they cover (a transparent colour clears them, so the
// video shows through there), outlines are solid rings of whole pixels, rounded corners take the
// size of the corner ellipse, and shapes are never antialiased. The painters count pixels with
// these rules, so they all draw through here.
//
// Only QtGui is used.
#include <QBrush>
#include <QColor>
#include <QImage>
#include <QRect>

#include "Colors.h"

class QPainter;

// The 8 by 8 checkerboard of the dotted backgrounds: the dot colour where column and row are both
// even or both odd, the back colour elsewhere (clNone leaves those pixels transparent).
QImage DottedPattern(TColor Dot, TColor Back);
// A brush that paints that checkerboard (aligned to the canvas origin).
QBrush DottedBrush(TColor Dot, TColor Back);

// The rectangle (exclusive right and bottom) from left, top, right and bottom edges.
inline QRect EdgeRect(int Left, int Top, int Right, int Bottom)
{
    return QRect(QPoint(Left, Top), QPoint(Right - 1, Bottom - 1));
}

// Fills R with the brush, replacing what was there (a transparent brush clears).
void CanvasFill(QPainter *Canvas, const QRect &R, const QBrush &Brush);
void CanvasFill(QPainter *Canvas, const QRect &R, TColor Color);

// A rectangle: R filled with the brush (nothing for Qt::NoBrush, the hollow brush), then framed
// with a solid pen PenWidth pixels wide (no frame for a width below 1). A pen wider than one pixel
// is centred on the one-pixel frame.
void CanvasRectangle(QPainter *Canvas, const QRect &R, TColor PenColor, int PenWidth, const QBrush &Brush);

// A rectangle with rounded corners whose ellipse is CornerSize pixels across, filled and framed
// like CanvasRectangle.
void CanvasRoundRect(QPainter *Canvas, const QRect &R, int CornerSize, TColor PenColor, int PenWidth,
                     const QBrush &Brush);

// A line from (X1, Y1) to (X2, Y2), Width pixels wide, in Color.
void CanvasLine(QPainter *Canvas, int X1, int Y1, int X2, int Y2, TColor Color, int Width);

// Stores Value in Field when it differs and has Control repainted later: the setters of the look of
// the display's controls.
template <typename Control, typename T>
void SetLook(Control &control, T &Field, T Value)
{
    if (Field == Value)
        return;
    Field = Value;
    control.update();
}

// One ring of a bevel: the top row and left column of R in A, then the bottom row and right column
// in B (so the two far corners take B); R then shrinks by one pixel on every side.
void CanvasBevelRing(QPainter *Canvas, QRect &R, TColor A, TColor B);
