/*
 * Paints fills, frames, rounded shapes, lines and bevel rings for the display's controls. The
 * drawing functions do nothing on a null canvas and work under a guard that switches the painter
 * to replacing composition without antialiasing, then restores both settings on leaving the scope.
 * Square frames are built from filled strips rather than a pen, so their pixels are exact.
 */
#include "VokCanvas.h"

#include <QPainter>
#include <QPainterPath>

namespace {

// Paints with replacing composition and without antialiasing while it lives; the painter's own
// settings come back afterwards.
class ReplacingPaint {
public:
    explicit ReplacingPaint(QPainter *canvas)
        : m_canvas(canvas), m_mode(canvas->compositionMode()),
          m_antialias(canvas->testRenderHint(QPainter::Antialiasing))
    {
        m_canvas->setCompositionMode(QPainter::CompositionMode_Source);
        m_canvas->setRenderHint(QPainter::Antialiasing, false);
    }
    ~ReplacingPaint()
    {
        m_canvas->setCompositionMode(m_mode);
        m_canvas->setRenderHint(QPainter::Antialiasing, m_antialias);
    }
    // A copy would restore the painter's settings a second time, perhaps in the middle of other
    // drawing.
    ReplacingPaint(const ReplacingPaint &) = delete;
    ReplacingPaint &operator=(const ReplacingPaint &) = delete;

private:
    QPainter *m_canvas;
    QPainter::CompositionMode m_mode;
    bool m_antialias;
};

// The ring of a pen PenWidth wide centred on the one-pixel frame of R.
void frameRing(QPainter *canvas, const QRect &r, const QColor &color, int width)
{
    // Splits the pen around the frame line: width 3 gives lo 1 and hi 1, width 2 gives lo 0 and hi
    // 1, so an even width puts its extra pixel outside R at the right and bottom.
    const int lo = (width - 1) / 2;
    const int hi = width - 1 - lo;
    const QRect outer = r.adjusted(-lo, -lo, hi, hi);
    // With no interior left the strips would overlap or get a height of zero or less, so the whole
    // area is filled instead.
    if (outer.width() <= 2 * width || outer.height() <= 2 * width) {
        canvas->fillRect(outer, color);
        return;
    }
    canvas->fillRect(QRect(outer.left(), outer.top(), outer.width(), width), color);
    canvas->fillRect(QRect(outer.left(), outer.bottom() - width + 1, outer.width(), width), color);
    const int innerHeight = outer.height() - 2 * width;
    canvas->fillRect(QRect(outer.left(), outer.top() + width, width, innerHeight), color);
    canvas->fillRect(QRect(outer.right() - width + 1, outer.top() + width, width, innerHeight), color);
}

} // namespace

namespace {

// The side has to be even, as 8 and 64 are, or the pattern would show a seam where tiles meet.
QImage checkerboard(int side, TColor Dot, TColor Back)
{
    QImage pattern(side, side, QImage::Format_ARGB32_Premultiplied);
    const QRgb dot = ColorToQColor(Dot).rgba();
    const QRgb back = ColorToQColor(Back).rgba();
    // The image format stores premultiplied pixels, and the loop writes them raw.
    const QRgb dotP = qPremultiply(dot);
    const QRgb backP = qPremultiply(back);
    for (int y = 0; y < side; ++y) {
        auto *line = reinterpret_cast<QRgb *>(pattern.scanLine(y));
        for (int x = 0; x < side; ++x)
            line[x] = ((x + y) % 2 == 0) ? dotP : backP;
    }
    return pattern;
}

} // namespace

QImage DottedPattern(TColor Dot, TColor Back)
{
    return checkerboard(8, Dot, Back);
}

QBrush DottedBrush(TColor Dot, TColor Back)
{
    // The same checkerboard in a larger tile: Qt fills with a large tile several times faster.
    return QBrush(checkerboard(64, Dot, Back));
}

void CanvasFill(QPainter *Canvas, const QRect &R, const QBrush &Brush)
{
    if (!Canvas || R.isEmpty() || Brush.style() == Qt::NoBrush)
        return;
    const ReplacingPaint replacing(Canvas);
    Canvas->fillRect(R, Brush);
}

void CanvasFill(QPainter *Canvas, const QRect &R, TColor Color)
{
    CanvasFill(Canvas, R, QBrush(ColorToQColor(Color)));
}

void CanvasRectangle(QPainter *Canvas, const QRect &R, TColor PenColor, int PenWidth, const QBrush &Brush)
{
    if (!Canvas || R.isEmpty())
        return;
    const ReplacingPaint replacing(Canvas);
    if (Brush.style() != Qt::NoBrush)
        Canvas->fillRect(R, Brush);
    if (PenWidth >= 1)
        frameRing(Canvas, R, ColorToQColor(PenColor), PenWidth);
}

void CanvasRoundRect(QPainter *Canvas, const QRect &R, int CornerSize, TColor PenColor, int PenWidth,
                     const QBrush &Brush)
{
    if (!Canvas || R.isEmpty())
        return;
    // CornerSize is a diameter: 10 gives a radius of 5.
    const qreal radius = std::max(0, CornerSize) / 2.0;
    if (radius <= 0) {
        CanvasRectangle(Canvas, R, PenColor, PenWidth, Brush);
        return;
    }
    const ReplacingPaint replacing(Canvas);
    const QRectF area(R.left(), R.top(), R.width(), R.height());
    if (Brush.style() != Qt::NoBrush) {
        QPainterPath fill;
        fill.addRoundedRect(area, radius, radius);
        Canvas->fillPath(fill, Brush);
    }
    if (PenWidth >= 1) {
        QPainterPath frame;
        // The half-pixel inset puts the path on the centres of the edge pixels: for a width of 10
        // it runs from 0.5 to 9.5, so a one-pixel pen covers exactly the first and last column.
        frame.addRoundedRect(area.adjusted(0.5, 0.5, -0.5, -0.5), radius, radius);
        QPen pen(ColorToQColor(PenColor), PenWidth, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin);
        Canvas->strokePath(frame, pen);
    }
}

void CanvasLine(QPainter *Canvas, int X1, int Y1, int X2, int Y2, TColor Color, int Width)
{
    if (!Canvas)
        return;
    const ReplacingPaint replacing(Canvas);
    // The guard does not cover the pen, so it is saved and put back here.
    const QPen old = Canvas->pen();
    Canvas->setPen(QPen(ColorToQColor(Color), std::max(1, Width), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    Canvas->drawLine(X1, Y1, X2, Y2);
    Canvas->setPen(old);
}

void CanvasBevelRing(QPainter *Canvas, QRect &R, TColor A, TColor B)
{
    if (Canvas && !R.isEmpty()) {
        const ReplacingPaint replacing(Canvas);
        const QColor a = ColorToQColor(A);
        const QColor b = ColorToQColor(B);
        Canvas->fillRect(QRect(R.left(), R.top(), R.width(), 1), a);
        Canvas->fillRect(QRect(R.left(), R.top(), 1, R.height()), a);
        Canvas->fillRect(QRect(R.left(), R.bottom(), R.width(), 1), b);
        Canvas->fillRect(QRect(R.right(), R.top(), 1, R.height()), b);
    }
    // Shrinks R even when nothing was drawn, so a caller nesting several rings gets the same inner
    // rectangle either way.
    R.adjust(1, 1, -1, -1);
}
