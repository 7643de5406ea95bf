#include "VokExtTextDraw.h"

#include <QFontMetrics>
#include <QGlyphRun>
#include <QPainter>
#include <QTextLayout>
#include <QTextOption>

#include <cmath>
#include <limits>

namespace {

QFontMetrics metricsOf(QPainter *canvas)
{
    return QFontMetrics(canvas->font(), canvas->device());
}

// Windows' MulDiv: a x b / c rounded to the nearest, halves away from zero.
std::int32_t mulDiv(std::int64_t a, std::int64_t b, std::int64_t c)
{
    if (c == 0)
        return -1;
    const std::int64_t p = a * b;
    const std::int64_t q = p / c;
    const std::int64_t r = p % c;
    std::int64_t res = q;
    if (2 * (r < 0 ? -r : r) >= (c < 0 ? -c : c))
        res += ((p < 0) != (c < 0)) ? -1 : 1;
    return static_cast<std::int32_t>(res);
}

// Reference point of the text's baseline from the alignment flags (vertical part OR horizontal).
QPoint baselineOrigin(std::int32_t x, std::int32_t y, std::int32_t align, int width, int ascent, int descent)
{
    int left = x;
    switch (align & TA_CENTER) {
    case TA_CENTER: left = x - width / 2; break;
    case TA_RIGHT: left = x - width; break;
    default: break;
    }
    int baseline = y + ascent; // TA_TOP
    switch (align & TA_BASELINE) {
    case TA_BASELINE: baseline = y; break;
    case TA_BOTTOM: baseline = y - descent; break;
    default: break;
    }
    return {left, baseline};
}

// The text shaped once in the canvas font; its glyph runs are then drawn as often as needed.
struct shapedText {
    QTextLayout layout;
    QList<QGlyphRun> runs;
    qreal lineAscent = 0;

    shapedText(QPainter *canvas, const QString &text) : layout(text, canvas->font(), canvas->device())
    {
        QTextOption option;
        option.setWrapMode(QTextOption::NoWrap);
        layout.setTextOption(option);
        layout.beginLayout();
        QTextLine line = layout.createLine();
        if (line.isValid()) {
            line.setLineWidth(1.0e7);
            line.setPosition(QPointF(0, 0));
            lineAscent = line.ascent();
        }
        layout.endLayout();
        runs = layout.glyphRuns();
    }

    void drawAt(QPainter *canvas, int left, int baseline) const
    {
        const QPointF origin(left, baseline - lineAscent);
        for (const QGlyphRun &run : runs)
            canvas->drawGlyphRun(origin, run);
    }
};

// While it lives, the canvas draws with its font zoomed (whole points times Zoom); then the font
// it had comes back.
class ZoomedFont {
public:
    ZoomedFont(QPainter *canvas, double zoom) : m_canvas(canvas), m_old(canvas->font())
    {
        QFont zoomed = m_old;
        SetFontPointSize(zoomed, static_cast<Extended>(FontWholePoints(m_old)) * zoom);
        m_canvas->setFont(zoomed);
    }
    ~ZoomedFont() { m_canvas->setFont(m_old); }
    ZoomedFont(const ZoomedFont &) = delete;
    ZoomedFont &operator=(const ZoomedFont &) = delete;

private:
    QPainter *m_canvas;
    QFont m_old;
};

} // namespace

QSize WideTextExtent(QPainter *Canvas, const QString &Text)
{
    if (!Canvas)
        return {0, 0};
    const QFontMetrics fm = metricsOf(Canvas);
    return {fm.horizontalAdvance(Text), fm.height()};
}

std::int32_t WideTextWidth(QPainter *Canvas, const QString &Text)
{
    return WideTextExtent(Canvas, Text).width();
}

std::int32_t WideTextHeight(QPainter *Canvas, const QString &Text)
{
    return WideTextExtent(Canvas, Text).height();
}

std::int32_t FontWholePoints(const QFont &Font)
{
    if (Font.pixelSize() > 0)
        return mulDiv(Font.pixelSize(), 72, FontPixelsPerInch);
    // A font given in points: its point size read as the whole number Windows shows.
    return static_cast<std::int32_t>(std::nearbyint(Font.pointSizeF()));
}

void SetFontPointSize(QFont &Font, Extended Size)
{
    // Character height in pixels (Round halves to even), kept in a range QFont accepts.
    Extended pixels = std::nearbyint(static_cast<Extended>(FontPixelsPerInch) * Size / 72.0L);
    if (!(pixels >= 0)) // negative or not a number: a cell height has no Qt counterpart
        pixels = 0;
    if (pixels > 100000)
        pixels = 100000;
    int height = static_cast<int>(pixels);
    if (height == 0 || mulDiv(height, 72, FontPixelsPerInch) == 0)
        height = std::max(1, mulDiv(1, FontPixelsPerInch, 72)); // 1 point
    Font.setPixelSize(height);
}

void DrawOutlinedText(QPainter *Canvas, const QString &Text, std::int32_t X, std::int32_t Y,
                      std::int32_t OutlineWidth, std::int32_t ShadowWidth, std::int32_t HorzAlign,
                      TColor TextColor, TColor OutlineColor, TColor ShadowColor, bool Draw,
                      std::int32_t VertAlign, TOutlinedTextExtent &Extent)
{
    Extent = TOutlinedTextExtent{};
    if (!Canvas)
        return;
    Canvas->setBackgroundMode(Qt::TransparentMode);
    const std::int32_t align = VertAlign | HorzAlign;
    const std::int32_t w = std::max<std::int32_t>(0, OutlineWidth);
    const std::int32_t s = std::max<std::int32_t>(0, ShadowWidth);

    const QFontMetrics fm = metricsOf(Canvas);
    const QSize size(fm.horizontalAdvance(Text), fm.height());

    if (Draw && !Text.isEmpty()) {
        const QPen oldPen = Canvas->pen();
        const shapedText shaped(Canvas, Text);
        const QPoint o = baselineOrigin(X, Y, align, size.width(), fm.ascent(), fm.descent());
        if (s > 0) {
            Canvas->setPen(ColorToQColor(ShadowColor));
            for (std::int32_t k = w; k <= w + s; ++k)
                shaped.drawAt(Canvas, o.x() + k, o.y() + k);
        }
        if (w > 0) {
            Canvas->setPen(ColorToQColor(OutlineColor));
            for (std::int32_t k = -w; k <= w; ++k) {
                shaped.drawAt(Canvas, o.x() + k, o.y() - w);
                shaped.drawAt(Canvas, o.x() + k, o.y() + w);
                shaped.drawAt(Canvas, o.x() - w, o.y() + k);
                shaped.drawAt(Canvas, o.x() + w, o.y() + k);
            }
        }
        Canvas->setPen(ColorToQColor(TextColor));
        shaped.drawAt(Canvas, o.x(), o.y());
        Canvas->setPen(oldPen);
    }

    Extent.Width = size.width();
    Extent.Height = size.height();
    Extent.Ascent = fm.ascent();
    Extent.Descent = fm.descent() + w;
}

void DrawOutlinedTextZoomed(QPainter *Canvas, const QString &Text, std::int32_t X, std::int32_t Y,
                            double Zoom, std::int32_t OutlineWidth, std::int32_t ShadowWidth,
                            std::int32_t HorzAlign, TColor TextColor, TColor OutlineColor,
                            TColor ShadowColor, bool Draw, std::int32_t VertAlign,
                            TOutlinedTextExtent &Extent)
{
    Extent = TOutlinedTextExtent{};
    if (!Canvas)
        return;
    const ZoomedFont zoomed(Canvas, Zoom);
    DrawOutlinedText(Canvas, Text, X, Y, OutlineWidth, ShadowWidth, HorzAlign, TextColor, OutlineColor,
                     ShadowColor, Draw, VertAlign, Extent);
}

void WrapTextToLines(QPainter *Canvas, const QString &Text, std::int32_t MaxWidth, QStringList &Lines)
{
    Lines.clear();
    if (!Canvas || Text.isEmpty())
        return;
    const QFontMetrics fm = metricsOf(Canvas);
    const qsizetype n = Text.size();
    // Width of the character at i measured alone; a surrogate pair counts once, at its first half.
    auto charWidth = [&](qsizetype i) -> std::int64_t {
        const QChar c = Text.at(i);
        if (c.isHighSurrogate() && i + 1 < n && Text.at(i + 1).isLowSurrogate())
            return fm.horizontalAdvance(Text.mid(i, 2));
        if (c.isLowSurrogate() && i > 0 && Text.at(i - 1).isHighSurrogate())
            return 0;
        return fm.horizontalAdvance(c);
    };

    qsizetype lineStart = 0;
    qsizetype lastBreak = -1;
    std::int64_t width = 0;
    bool justBroke = false;
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t c = Text.at(i).unicode();
        if (c == 13 || (c == 10 && !justBroke)) {
            Lines.append(Text.mid(lineStart, i - lineStart));
            lineStart = i + 1;
            lastBreak = i;
            width = 0;
            justBroke = true;
        } else if (width > MaxWidth) {
            const qsizetype count = lastBreak - lineStart + 1;
            if (count > 0) {
                Lines.append(Text.mid(lineStart, count));
                lineStart = lastBreak + 1;
                justBroke = false;
                width = 0;
                for (qsizetype j = lineStart; j <= i; ++j)
                    width += charWidth(j);
            } else {
                lastBreak = i;
            }
        } else if (c == 10) {
            lineStart = i + 1;
            justBroke = false;
        } else {
            width += charWidth(i);
            justBroke = false;
            if (c == 32)
                lastBreak = i;
        }
    }
    if (lineStart < n)
        Lines.append(Text.mid(lineStart));
}

void DrawOutlinedTextWrapped(QPainter *Canvas, const QString &Text, std::int32_t X, std::int32_t Y,
                             double Zoom, std::int32_t OutlineWidth, std::int32_t HorzAlign,
                             std::int32_t MaxWidth, TColor TextColor, TColor OutlineColor)
{
    if (!Canvas)
        return;
    const ZoomedFont zoomed(Canvas, Zoom);
    QStringList lines;
    WrapTextToLines(Canvas, Text, MaxWidth, lines);
    const std::int32_t lineHeight = WideTextHeight(Canvas, QStringLiteral(u"\u0160Sq"));
    TOutlinedTextExtent extent;
    for (qsizetype n = 0; n < lines.size(); ++n)
        DrawOutlinedText(Canvas, lines.at(n), X, Y + static_cast<std::int32_t>(n) * lineHeight, OutlineWidth, 0,
                         HorzAlign, TextColor, OutlineColor, clNone, true, TA_TOP, extent);
}
