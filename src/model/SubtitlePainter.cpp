#include "SubtitlePainter.h"

#include <QPainter>

#include <cmath>

#include "StyleGeneralUnit.h"
#include "SubtitleGeneralUnit.h"
#include "VokExtTextDraw.h"
#include "VokTools.h"

TRenderInfo tRenderInfo;

namespace {

constexpr std::uint8_t formatASS = 5;   // the document format id of ASS v4+
constexpr std::int32_t smallestShrink = 5;

// The canvas font from a style at a size in points: name, size, font styles (the character set
// has no meaning for Qt fonts).
void setCanvasFont(QPainter *canvas, QFont &font, TStyle *style, std::int32_t size)
{
    const QString name = style->GetStrValue(1);
    if (font.family() != name)
        font.setFamily(name);
    SetFontPointSize(font, size);
    SetFontStyles(font, style->GetFontOptions());
    canvas->setFont(font);
}

bool isDefaultName(const QString &name)
{
    return name.isEmpty() || name == QLatin1String("*Default");
}

} // namespace

std::int32_t PaintSubtitle(TSubtitle *Sub, QPainter *Canvas, const QRect &Rect, double Scale, std::int32_t Mode,
                           const QString &StyleName)
{
    if (!Sub || !Canvas || !GlobalStyles)
        return 0;
    const QList<TSubLine> &lines = Sub->Lines();
    const std::size_t count = static_cast<std::size_t>(lines.size());
    if (count == 0)
        return 0;
    if (tRenderInfo.Lines.size() < count)
        tRenderInfo.Lines.resize(count);
    TRenderLine *info = tRenderInfo.Lines.data();
    QFont &font = tRenderInfo.Font;

    const std::int32_t w = Rect.width();
    const std::int32_t h = Rect.height();
    const bool overridden = !StyleName.isEmpty();
    TStyle *base = GlobalStyles->GetStyleOrDefault(overridden ? StyleName : Sub->GetEffectiveStyleName());
    if (!base)
        return 0;

    std::uint8_t stacking = base->GetIntValue(4) == 2 ? 0 : 1; // SubPosition 2: from the top
    if (Mode == 0)
        stacking = 0;
    else if (Mode == 1)
        stacking = 1;

    // Measuring.
    std::int32_t total = 0;
    for (std::size_t i = 0; i < count; ++i) {
        const TSubLine &line = lines.at(static_cast<qsizetype>(i));
        TRenderLine &r = info[i];
        r.Style = (overridden || isDefaultName(line.Style)) ? base : GlobalStyles->GetStyleOrDefault(line.Style);
        if (!r.Style)
            r.Style = base;
        std::int32_t size = static_cast<std::int32_t>(
            std::max(1.0L, std::nearbyint(static_cast<Extended>(r.Style->GetIntValue(0)) * Scale)));
        setCanvasFont(Canvas, font, r.Style, size);
        std::int32_t width = WideTextWidth(Canvas, line.Text);
        while (width > w && size > smallestShrink) {
            --size;
            SetFontPointSize(font, size);
            Canvas->setFont(font);
            width = WideTextWidth(Canvas, line.Text);
        }
        r.FontSize = size;
        r.Placement = (Mode < 0 && (line.PosX != 0 || line.PosY != 0)) ? 2 : stacking;
        r.X = (w - width) / 2;
        r.Y = WideTextHeight(Canvas, line.Text);
        if (r.Placement != 2)
            total += r.Y;
    }

    // Layout.
    std::int32_t sum = 0;
    for (std::size_t i = 0; i < count; ++i) {
        const TSubLine &line = lines.at(static_cast<qsizetype>(i));
        TRenderLine &r = info[i];
        if (r.Placement == 2) {
            r.X = line.PosX;
            r.Y = line.PosY;
            continue;
        }
        const std::int32_t height = r.Y;
        sum += height;
        r.Y = (r.Placement == 1) ? h - 5 - total + sum - height : sum - height;
    }

    // Drawing.
    const bool ass = Sub->Collection() && Sub->Collection()->Format == formatASS;
    TOutlinedTextExtent extent;
    for (std::size_t i = 0; i < count; ++i) {
        const TRenderLine &r = info[i];
        setCanvasFont(Canvas, font, r.Style, r.FontSize);
        const TColor outline = ass ? r.Style->GetColor(2) : r.Style->GetColor(3);
        DrawOutlinedText(Canvas, lines.at(static_cast<qsizetype>(i)).Text, Rect.left() + r.X, Rect.top() + r.Y, 2, 0,
                         TA_LEFT, r.Style->GetColor(0), outline, clNone, true, TA_TOP, extent);
    }
    return total;
}

std::int32_t TSubtitle::Render(QPainter *Canvas, const QRect &Rect, double Scale, std::int32_t Mode,
                               const QString &StyleName)
{
    return PaintSubtitle(this, Canvas, Rect, Scale, Mode, StyleName);
}
