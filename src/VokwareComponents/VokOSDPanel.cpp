/*
 * Implements a list of lines that reports changes, a widget that paints a background or hands its
 * painter to a callback, and the painter of a box with caption, headers and values. A change in
 * either list reaches the info box through OnChange and leaves it as needRepaint; the box itself
 * draws only when PaintTo is called. There the zoom selects a cached font, whose metrics place the
 * boxes and texts. The widget lends its painter through FCanvas only while a paint runs, and turns
 * Qt events into signals, with FPressed linking a press to its release.
 */
#include "VokOSDPanel.h"

#include <QFontMetrics>
#include <QMouseEvent>
#include <QPainter>

#include <cmath>
#include <stdexcept>

#include "DelphiMath.h"
#include "JclFileUtilsWide.h"
#include "VokCanvas.h"
#include "VokExtTextDraw.h"

namespace {

// The largest text cell the information box draws at, in pixels (a zoom beyond it paints the text
// at this size rather than asking the font engine for glyphs of any height).
constexpr int largestCell = 2000;

} // namespace

// ---- TVokStringList -----------------------------------------------------------------------------

void TVokStringList::checkIndex(int Index, int Limit) const
{
    if (Index < 0 || Index >= Limit)
        throw std::out_of_range("List index out of bounds (" + std::to_string(Index) + ")");
}

void TVokStringList::notify() const
{
    if (OnChange)
        OnChange();
}

// The reference points into FLines, so copy the text if it must outlive a change to the list.
const QString &TVokStringList::Strings(int Index) const
{
    checkIndex(Index, Count());
    return FLines.at(Index);
}

void TVokStringList::Put(int Index, const QString &Text)
{
    checkIndex(Index, Count());
    if (FLines.at(Index) == Text)
        return;
    FLines[Index] = Text;
    notify();
}

void TVokStringList::Add(const QString &Text)
{
    FLines.append(Text);
    notify();
}

void TVokStringList::Insert(int Index, const QString &Text)
{
    // The limit is one higher than elsewhere, so that the position after the last line is valid:
    // with 3 lines, index 3 appends and 4 throws.
    checkIndex(Index, Count() + 1);
    FLines.insert(Index, Text);
    notify();
}

void TVokStringList::Delete(int Index)
{
    checkIndex(Index, Count());
    FLines.removeAt(Index);
    notify();
}

void TVokStringList::Clear()
{
    if (FLines.isEmpty())
        return;
    FLines.clear();
    notify();
}

void TVokStringList::Assign(const QStringList &Lines)
{
    // Unlike Put and Clear, this does not compare first: assigning equal lines still fires
    // OnChange.
    FLines = Lines;
    notify();
}

// ---- TVokOSDPanel -------------------------------------------------------------------------------

TVokOSDPanel::TVokOSDPanel(QWidget *Parent) : QWidget(Parent)
{
    // Painted whole on every paint, through Qt's own double buffering: Qt need not clear it first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_NoSystemBackground);
    setMouseTracking(true);
}

void TVokOSDPanel::SetEdgeRound(int Value)
{
    if (Value >= 0)
        setLook(FEdgeRound, Value);
}

void TVokOSDPanel::ClearBackground()
{
    if (FCanvas)
        CanvasFill(FCanvas, rect(), FColor);
    else
        update();
}

void TVokOSDPanel::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    // Lets Canvas() and ClearBackground() draw with this painter when OnPaint calls them. The
    // painter is local, so the pointer must be reset before it goes out of scope.
    FCanvas = &p;
    if (OnPaint) {
        OnPaint(this, &p);
    } else {
        // The rounded shape leaves the corners uncovered and Qt does not clear the widget, so the
        // full rectangle is filled first.
        CanvasFill(&p, rect(), FColor);
        const QBrush brush = FDottedBackground ? DottedBrush(FColorDot, FColor) : QBrush(ColorToQColor(FColor));
        if (FBorderWidth > 0)
            CanvasRoundRect(&p, rect(), FEdgeRound, FColorBorder, FBorderWidth, brush);
        else
            CanvasRoundRect(&p, rect(), FEdgeRound, FColor, 1, brush);
    }
    FCanvas = nullptr;
}

void TVokOSDPanel::enterEvent(QEnterEvent *Event)
{
    QWidget::enterEvent(Event);
    if (isEnabled())
        emit mouseEntered();
}

void TVokOSDPanel::leaveEvent(QEvent *Event)
{
    QWidget::leaveEvent(Event);
    if (isEnabled())
        emit mouseExited();
}

void TVokOSDPanel::mousePressEvent(QMouseEvent *Event)
{
    const QPoint at = Event->position().toPoint();
    FPressed = true;
    emit mouseDown(Event->button(), Event->modifiers(), at.x(), at.y());
}

void TVokOSDPanel::mouseMoveEvent(QMouseEvent *Event)
{
    const QPoint at = Event->position().toPoint();
    emit mouseMove(Event->modifiers(), at.x(), at.y());
}

void TVokOSDPanel::mouseReleaseEvent(QMouseEvent *Event)
{
    const QPoint at = Event->position().toPoint();
    // Decided before FPressed is reset; a left release outside the panel gives mouseUp but no
    // click.
    const bool click = FPressed && rect().contains(at) && Event->button() == Qt::LeftButton;
    FPressed = false;
    emit mouseUp(Event->button(), Event->modifiers(), at.x(), at.y());
    if (click)
        emit clicked();
}

void TVokOSDPanel::mouseDoubleClickEvent(QMouseEvent *Event)
{
    // Qt delivers the second press of a double click as this event alone. Passing it on emits
    // mouseDown and sets FPressed, so the release that follows counts as a click too.
    mousePressEvent(Event);
    emit doubleClicked();
}

void TVokOSDPanel::resizeEvent(QResizeEvent *Event)
{
    QWidget::resizeEvent(Event);
    emit resized();
}

void TVokOSDPanel::showEvent(QShowEvent *Event)
{
    QWidget::showEvent(Event);
    emit shown();
}

// ---- TVokOSDInfoPanel ---------------------------------------------------------------------------

TVokOSDInfoPanel::TVokOSDInfoPanel(QObject *Owner) : QObject(Owner)
{
    FHeaders.OnChange = [this] { emit needRepaint(); };
    FValues.OnChange = [this] { emit needRepaint(); };
    Font.Color = clWindowText;
}

// Clamps against the headers present at the call, so they have to be set first: with none, index 5
// is stored as 0.
void TVokOSDInfoPanel::SetTopRow(int Index)
{
    // Without rows the last row's index would be -1; the first row is the one to paint from.
    FTopRow = std::clamp(Index, 0, std::max(0, FHeaders.Count() - 1));
}

QFont TVokOSDInfoPanel::cellFont(Extended Zoom)
{
    // A Windows font given by a positive height is sized by its cell (ascent plus descent): the
    // size in points at 96 pixels per inch plus 3, zoomed.
    const Int64 cell = Int64(FontWholePoints(Font.Font)) * FontPixelsPerInch / 72 + 3;
    // At 96 pixels per inch, 10 points give 960 / 72 = 13 in whole numbers, plus 3 is 16; zoom 2
    // makes it 32.
    Extended zoomed = static_cast<Extended>(cell) * Zoom;
    // Written as a negation so that NaN, which fails every comparison, also ends up as 1.
    if (!(zoomed >= 1))
        zoomed = 1;
    // Capped before rounding, so that a huge zoom never reaches the integer conversion.
    const int height = int(std::min<Int64>(DelphiRound(std::min<Extended>(zoomed, largestCell)), largestCell));
    if (height == FCellHeightFor && Font.Font == FCellFontFor)
        return FCellFont;

    // The pixel size whose cell comes nearest to the height, found from a large sample.
    QFont f = Font.Font;
    f.setPixelSize(100);
    const int sample = std::max(1, QFontMetrics(f).height());
    // If the 100 pixel sample is 117 high, a wanted height of 32 starts at 3200 / 117, rounded to
    // 27 pixels.
    int pixels = std::max(1, int(std::lround(height * 100.0 / sample)));
    for (int tries = 0; tries < 4; ++tries) {
        f.setPixelSize(pixels);
        const int h = QFontMetrics(f).height();
        if (h == height)
            break;
        const int next = h > height ? pixels - 1 : pixels + 1;
        if (next < 1)
            break;
        f.setPixelSize(next);
        // A neighbouring size must be strictly nearer to be kept, which stops the search from
        // swinging between two sizes. Wanting 32, with 27 pixels giving 31 and 28 giving 33, it
        // stays at 27.
        if (std::abs(QFontMetrics(f).height() - height) >= std::abs(h - height)) {
            f.setPixelSize(pixels);
            break;
        }
        pixels = next;
    }
    // The key is the font as set, not f, whose pixel size was changed and would not match the next
    // lookup.
    FCellFontFor = Font.Font;
    FCellHeightFor = height;
    FCellFont = f;
    return f;
}

void TVokOSDInfoPanel::PaintTo(QPainter *Canvas, const QRect &Rect, Extended Zoom, bool Transparent)
{
    if (!Canvas || Rect.isEmpty())
        return;
    Canvas->save();
    // A clip the caller has set is narrowed, not replaced; restore() at the end brings it back
    // along with the font.
    Canvas->setClipRect(Rect, Canvas->hasClipping() ? Qt::IntersectClip : Qt::ReplaceClip);

    QBrush brush = Transparent ? QBrush(Qt::NoBrush) : QBrush(ColorToQColor(Color));
    CanvasFill(Canvas, Rect, brush);
    if (Dotted)
        brush = DottedBrush(ColorDot, Color);

    Canvas->setFont(cellFont(Zoom));
    const QFontMetrics fm(Canvas->font(), Canvas->device());
    // Only the font and this padding follow Zoom; text border, shadow, frame width and
    // FSpacingValues stay in unzoomed pixels.
    const int pad = int(std::clamp<Int64>(DelphiRound(static_cast<Extended>(FSpacing) * Zoom), 0, largestCell));
    const int tb = std::max(0, TextBorder);
    const int ts = std::max(0, TextShadow);
    const int bw = std::max(0, BorderWidth);
    const int a = fm.ascent();
    const int d = fm.descent() + tb;
    const int h = fm.height();
    const int L = Rect.left();
    const int T = Rect.top();
    // QRect::right() is the last pixel inside, so R and B are one past the edge: left 0 and width
    // 100 give R = 100.
    const int R = Rect.right() + 1;
    const int B = Rect.bottom() + 1;
    TOutlinedTextExtent extent;
    auto draw = [&](const QString &text, int x, int baseline, TColor color) {
        DrawOutlinedText(Canvas, text, x, baseline, tb, ts, TA_LEFT, color, ColorTextBorder, ColorTextShadow, true,
                         TA_BASELINE, extent);
    };

    int captionHeight = 0;
    if (!Caption.isEmpty()) {
        // The shadow adds only what reaches beyond the text border: border 1 and shadow 3 add 1 +
        // 2. A 50 pixel caption with padding 4 and frame 1 then needs 50 + 3 + 8 + 2 = 63.
        const int boxWidth = fm.horizontalAdvance(Caption) + tb + std::max(ts - tb, 0) + 2 * pad + 2 * bw;
        const int boxHeight = a + d + tb + ts + 2 * pad + 2 * bw;
        CanvasRectangle(Canvas, EdgeRect(L, T, L + boxWidth, T + boxHeight), ColorBorder, bw, brush);
        draw(Caption, L + bw + pad, T + a + pad + bw, ColorTextCaption);
        // One less than the box height, so the rows box overlaps the caption box by a pixel and
        // thin frames share a line.
        captionHeight = boxHeight - 1;
    }

    CanvasRectangle(Canvas, EdgeRect(L, T + captionHeight, R, B), ColorBorder, bw, brush);
    int baseline = T + captionHeight + a + pad + bw;
    QStringList lines;
    for (int row = std::max(0, FTopRow); row < FHeaders.Count(); ++row) {
        // Rows below the box are cut by the clip anyway.
        if (baseline - a >= B)
            break;
        const QString &header = FHeaders[row];
        draw(header, L + bw + pad, baseline, ColorTextHeaders);
        // Rows are paired by index and counted by the headers: a missing value leaves the header
        // alone, and surplus values are not painted.
        const QString value = row < FValues.Count() ? FValues[row] : QString();
        if (!value.isEmpty()) {
            const int x = L + fm.horizontalAdvance(header) + tb + ts + pad + FSpacingValues + bw;
            const int room = R - x;
            if (WordWrap) {
                WrapTextToLines(Canvas, value, room, lines);
                // The first wrapped line shares the header's baseline. Three lines add h twice
                // here and once after the row, so the next header starts 3 * h lower.
                for (qsizetype k = 0; k < lines.size(); ++k) {
                    if (k > 0)
                        baseline += h;
                    draw(lines.at(k), x, baseline, ColorTextValues);
                }
            } else {
                draw(WideCompactPath(&fm, value, room, true), x, baseline, ColorTextValues);
            }
        }
        baseline += h;
    }
    Canvas->restore();
}
