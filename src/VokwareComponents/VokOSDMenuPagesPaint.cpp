// Painting of an on-screen menu page (part of the VokOSDMenuPages unit): the page's items in a row
// or a column, with an optional scroll bar, images, frames and the highlight of the selected item,
// then, beside or below them, the page of the selected item, so that the whole open branch of a
// menu shows at once. A page without items paints itself through its OnRender event.
#include "VokOSDMenuPages.h"

#include <QPainter>
#include <QPolygon>

#include <cmath>
#include <vector>

#include "DelphiMath.h"
#include "VokCanvas.h"
#include "VokExtTextDraw.h"

namespace {

bool isHorizontal(TOSDMenuPosition position)
{
    return position == ompTop || position == ompBottom;
}

// The background every item starts from: the root's brush and a frame pen.
QBrush backgroundBrush(const TVokOSDMenuRoot *root)
{
    switch (root->BkType) {
    case bkSolid: return QBrush(ColorToQColor(root->BkColor()));
    case bkDotted: return DottedBrush(root->DotColor(), root->BkColor());
    case bkHollow: break;
    }
    return QBrush(Qt::NoBrush);
}

// A triangle's outline.
void triangle(QPainter *canvas, const QPoint &a, const QPoint &b, const QPoint &c, TColor color, int width)
{
    CanvasLine(canvas, a.x(), a.y(), b.x(), b.y(), color, width);
    CanvasLine(canvas, b.x(), b.y(), c.x(), c.y(), color, width);
    CanvasLine(canvas, c.x(), c.y(), a.x(), a.y(), color, width);
}

// The scroll bar of a vertical list in Strip: a frame, a box with an upward triangle at the top, one
// with a downward triangle at the bottom, and a thumb box between them at the selection's place.
void paintScrollBar(QPainter *canvas, const QRect &strip, int itemIndex, int itemCount, TColor color, int width)
{
    const int w = strip.width();
    const int L = strip.left();
    const int T = strip.top();
    const int B = strip.bottom() + 1;
    const int inset = w / 4;
    CanvasRectangle(canvas, strip, color, width, Qt::NoBrush);
    // Upper box with its triangle pointing up.
    CanvasRectangle(canvas, EdgeRect(L, T, L + w, T + w), color, width, Qt::NoBrush);
    triangle(canvas, QPoint(L + inset, T + w - inset), QPoint(L + w - inset, T + w - inset), QPoint(L + w / 2, T + inset),
             color, width);
    // Lower box with its triangle pointing down.
    CanvasRectangle(canvas, EdgeRect(L, B - w, L + w, B), color, width, Qt::NoBrush);
    triangle(canvas, QPoint(L + inset, B - w + inset), QPoint(L + w - inset, B - w + inset),
             QPoint(L + w / 2, B - inset), color, width);
    if (itemCount <= 1)
        return;
    const Int64 track = Int64(strip.height()) - 2 * w;
    const Int64 offset = DelphiRound(static_cast<Extended>(itemIndex) * static_cast<Extended>(track - w)
                                     / static_cast<Extended>(itemCount - 1));
    const int top = int(std::clamp<Int64>(T + w + offset, -(Int64(1) << 30), Int64(1) << 30));
    CanvasRectangle(canvas, EdgeRect(L, top, L + w, top + w), color, width, Qt::NoBrush);
}

} // namespace

void TVokOSDMenuPage::PaintTo(QPainter *Canvas, const QRect &Rect)
{
    TVokOSDMenuRoot *root = GetRoot();
    if (!Canvas || !root)
        return;
    // 1. The page draws inside its rectangle; the clip stays set afterwards.
    Canvas->setClipRect(Rect, Qt::ReplaceClip);

    // 2. A page without items paints itself.
    const int n = SubItemCount();
    if (n == 0) {
        if (OnRender)
            OnRender(this, Canvas, Rect);
        return;
    }

    int L = Rect.left();
    int T = Rect.top();
    int Rt = Rect.right() + 1;
    int B = Rect.bottom() + 1;
    const int g = root->Spacing;

    // 3. The scroll bar of a vertical list takes a strip at one side.
    if (MenuPosition == ompListVertical) {
        const int w = std::max(0, ScrollBarWidth);
        QRect strip;
        if (ScrollBarPosition == mspRight) {
            strip = EdgeRect(Rt - w, T, Rt, B);
            Rt -= w;
        } else {
            strip = EdgeRect(L, T, L + w, B);
            L += w;
        }
        paintScrollBar(Canvas, strip, FItemIndex, n, root->FrameColor, root->OutlineWidth);
    }
    const QRect area = EdgeRect(L, T, Rt, B);

    // 4. The page's frame.
    if (OutlinePage)
        CanvasRectangle(Canvas, area, root->FrameColor, root->OutlineWidth, Qt::NoBrush);

    // 5. Cells as large as the largest text, with padding.
    Canvas->setFont(root->Font);
    std::vector<QSize> texts(static_cast<size_t>(n));
    int maxW = 0;
    int maxH = 0;
    for (int k = 0; k < n; ++k) {
        const QString &name = FItems->Items(k)->DisplayName;
        texts[size_t(k)] = QSize(WideTextWidth(Canvas, name), WideTextHeight(Canvas, name));
        maxW = std::max(maxW, texts[size_t(k)].width());
        maxH = std::max(maxH, texts[size_t(k)].height());
    }
    const int cellH = maxH + 2 * g;
    int cellW = maxW + 2 * g;
    const bool images = MenuShowImages && !root->MenuImageList.isEmpty();
    if (images)
        cellW += cellH + g;

    // 6. A frame round the strip that holds the items.
    if (FullRow) {
        QRect strip;
        switch (MenuPosition) {
        case ompTop: strip = EdgeRect(L, T, Rt, T + cellH); break;
        case ompLeft: strip = EdgeRect(L, T, L + cellW, B); break;
        case ompListVertical: strip = area; break;
        case ompBottom: strip = EdgeRect(L, B - cellH, Rt, B); break;
        }
        CanvasRectangle(Canvas, strip, root->FrameColor, root->OutlineWidth, Qt::NoBrush);
    }

    // 7. Each item's extent along the layout: its text, and its image before it.
    const bool horizontal = isHorizontal(MenuPosition);
    auto imageSide = [&](int k) { return images ? texts[size_t(k)].height() : 0; };
    auto extent = [&](int k) {
        if (!horizontal)
            return texts[size_t(k)].height();
        return texts[size_t(k)].width() + (images ? imageSide(k) + g : 0);
    };
    const int start = horizontal ? L : T;
    const int limit = horizontal ? Rt : B;

    // 8. Scrolling follows the selection: the first item shown is the first that lets the selected
    // one end inside the area (never past the selected one).
    if (NeedsLayout) {
        FirstVisible = 0;
        Int64 position = start;
        for (int k = 0; k <= FItemIndex && k < n; ++k) {
            position += extent(k) + 2 * g;
            if (position > limit)
                ++FirstVisible;
        }
        NeedsLayout = false;
    }
    FirstVisible = std::clamp(FirstVisible, 0, std::max(0, std::min(FItemIndex, n - 1)));

    // 9. The items, from the first visible one until the area is full.
    const QBrush background = backgroundBrush(root);
    const QBrush pattern = DottedBrush(root->DotColor(), root->BkColor()); // the root's pattern
    const bool showsSelection = FActive || FOpenIndex >= 0;
    TOutlinedTextExtent drawn;
    Int64 position = start;
    for (int k = FirstVisible; k < n && position < limit; ++k) {
        TVokOSDMenuPage *item = FItems->Items(k);
        const int p = int(position);
        const int e = extent(k);
        QBrush brush = background;
        int penWidth = root->FrameWidth;
        TColor textColor = root->FontNormalColor;
        const bool selected = k == FItemIndex;
        if (selected && showsSelection) {
            penWidth = root->FrameSelectedWidth;
            textColor = root->FontSelectedColor;
            if (FActive && k != FOpenIndex)
                brush = pattern;
        }
        if (item->Checked())
            textColor = root->CheckedColor;

        QRect box;
        QPoint text;
        switch (MenuPosition) {
        case ompTop:
            box = EdgeRect(p, T, p + e + 2 * g, T + cellH);
            text = QPoint(p + g, T + g);
            break;
        case ompLeft:
            box = EdgeRect(L, p, L + cellW, p + e + 2 * g);
            text = QPoint(L + g, p + g);
            break;
        case ompListVertical:
            box = EdgeRect(L, p, Rt, p + e + 2 * g);
            text = QPoint(L + g, p + g);
            break;
        case ompBottom:
            box = EdgeRect(p, B - cellH, p + e + 2 * g, B);
            text = QPoint(p + g, B - cellH + g);
            break;
        }
        const int side = imageSide(k);
        if (images)
            text.rx() += side + g;
        if (MenuPosition == ompListVertical) {
            const int width = texts[size_t(k)].width();
            switch (ListTextPosition) {
            case omlLeft: break;
            case omlCenter: text.setX(L + (Rt - L) / 2 - width / 2); break;
            case omlRight: text.setX(Rt - g - width); break;
            case omlCenterLeft:
            case omlCenterRight: text.setX(std::max(L + (Rt - L) / 2 - maxW / 2, L + 2 * g + side)); break;
            }
        }

        if (OutlineItems || selected)
            CanvasRectangle(Canvas, box, root->FrameColor, penWidth, brush);
        DrawOutlinedText(Canvas, item->DisplayName, text.x(), text.y(), root->OutlineWidth, 0, TA_LEFT, textColor,
                         root->FontOutlineColor, clNone, true, TA_TOP, drawn);
        if (images) {
            const QRect square = EdgeRect(text.x() - side - g, text.y(), text.x() - g, text.y() + side);
            if (item->MenuPicture && !item->MenuPicture->Picture().isNull())
                Canvas->drawImage(square, item->MenuPicture->Picture());
            else if (item->MenuImage >= 0 && item->MenuImage < root->MenuImageList.size())
                Canvas->drawImage(square, root->MenuImageList.at(item->MenuImage));
        }
        position += e + 2 * g;
    }

    // 10. The selected item's page, in the area past the item strip.
    QRect sub = EdgeRect(L, T, Rt, B);
    switch (MenuPosition) {
    case ompTop: sub.setTop(T + cellH + SubMenuOffset); break;
    case ompLeft:
    case ompListVertical: sub.setLeft(L + cellW + SubMenuOffset); break;
    case ompBottom: sub.setBottom(B - cellH - SubMenuOffset - 1); break;
    }
    if (TVokOSDMenuPage *selected = selectedItem())
        selected->PaintTo(Canvas, sub);
}
