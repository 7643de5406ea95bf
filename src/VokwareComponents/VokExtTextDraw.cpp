#include "VokExtTextDraw.h"

#include <QFontInfo>
#include <QFontMetrics>
#include <QGlyphRun>
#include <QHash>
#include <QRawFont>
#include <QtMath>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#include <QPainter>
#include <QTextLayout>
#include <QTextOption>

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <vector>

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

// ---- Stamped text ---------------------------------------------------------------------------------
// The shadow and the outline are copies of the text: up to 4 (2w + 1) + s + 2 draws of every glyph.
// Qt rasterises a glyph for every copy (from its outline, above 64 pixels), which is far too slow for
// a display that repaints ten times a second. Instead each glyph is rasterised once into an alpha map
// and kept; the coverage of the text is put together from those maps, the copies of one colour
// become one coverage (shifted coverages drawn over each other, as the copies would be), and the
// three layers reach the canvas as one image, composed in the order in which the copies cover each
// other. A composed text is kept too, for the next paint of the same text.

struct glyphKey {
    QRawFont Font;
    quint32 Glyph = 0;
    bool operator==(const glyphKey &o) const { return Glyph == o.Glyph && Font == o.Font; }
};

size_t qHash(const glyphKey &key, size_t seed = 0)
{
    return qHashMulti(seed, key.Font, key.Glyph);
}

// A glyph's coverage (8-bit alpha; null for a blank glyph) and where its top-left corner lies from
// the glyph's origin on the baseline.
struct glyphStamp {
    QImage Alpha;
    QPoint Offset;
    bool Usable = true; // false: the font gives no coverage map (a colour font)
};

glyphStamp stampOf(const QRawFont &font, quint32 glyph)
{
    // Kept per thread; emptied when it grows beyond a few thousand glyphs' worth.
    thread_local QHash<glyphKey, glyphStamp> cache;
    thread_local qsizetype bytes = 0;
    const glyphKey key{font, glyph};
    if (const auto it = cache.constFind(key); it != cache.constEnd())
        return *it;
    if (bytes > (qsizetype(64) << 20)) {
        cache.clear();
        bytes = 0;
    }
    glyphStamp stamp;
    QImage alpha = font.alphaMapForGlyph(glyph, QRawFont::PixelAntialiasing);
    if (!alpha.isNull() && alpha.format() != QImage::Format_Alpha8) {
        if (alpha.format() == QImage::Format_Grayscale8 || alpha.format() == QImage::Format_Indexed8) {
            // Grey levels are the coverage.
            alpha = alpha.convertToFormat(QImage::Format_Grayscale8);
            alpha.reinterpretAsFormat(QImage::Format_Alpha8);
        } else {
            stamp.Usable = false;
        }
    }
    if (stamp.Usable && !alpha.isNull()) {
        const QRectF box = font.boundingRect(glyph);
        stamp.Alpha = alpha;
        stamp.Offset = QPoint(qRound(box.x()), qRound(box.y()));
        bytes += alpha.sizeInBytes();
    }
    cache.insert(key, stamp);
    return stamp;
}

// The premultiplied pixel of a colour at each coverage 0 .. 255.
struct coverageColors {
    std::array<quint32, 256> Pixel{};
    explicit coverageColors(TColor color)
    {
        const QColor c = ColorToQColor(color);
        for (quint32 cover = 0; cover < 256; ++cover) {
            const quint32 a = quint32(c.alpha()) * cover;
            Pixel[cover] = qPremultiply(qRgba(c.red(), c.green(), c.blue(), int((a + 127) / 255)));
        }
    }
};

// Every channel of a premultiplied pixel times A / 255 (two channels at a time).
inline quint32 byteMul(quint32 x, quint32 a)
{
    quint32 t = (x & 0xff00ffu) * a;
    t = (t + ((t >> 8) & 0xff00ffu) + 0x800080u) >> 8;
    t &= 0xff00ffu;
    x = ((x >> 8) & 0xff00ffu) * a;
    x = x + ((x >> 8) & 0xff00ffu) + 0x800080u;
    x &= 0xff00ff00u;
    return x | t;
}

// Src over Dst, both premultiplied.
inline quint32 overPixel(quint32 src, quint32 dst)
{
    return src + byteMul(dst, 255 - (src >> 24));
}

#if defined(__SSE2__)
// overPixel for four pixels at a time.
inline __m128i over4(__m128i src, __m128i dst)
{
    const __m128i zero = _mm_setzero_si128();
    const __m128i full = _mm_set1_epi16(255);
    const __m128i half = _mm_set1_epi16(128);
    __m128i alpha = _mm_srli_epi32(src, 24);
    alpha = _mm_or_si128(alpha, _mm_slli_epi32(alpha, 16));
    auto scaled = [&](__m128i channels, __m128i alphas) {
        __m128i v = _mm_add_epi16(_mm_mullo_epi16(channels, _mm_sub_epi16(full, alphas)), half);
        return _mm_srli_epi16(_mm_add_epi16(v, _mm_srli_epi16(v, 8)), 8);
    };
    const __m128i lo = scaled(_mm_unpacklo_epi8(dst, zero), _mm_unpacklo_epi32(alpha, alpha));
    const __m128i hi = scaled(_mm_unpackhi_epi8(dst, zero), _mm_unpackhi_epi32(alpha, alpha));
    return _mm_add_epi8(src, _mm_packus_epi16(lo, hi));
}
#endif

// Pixels X0 .. X0 + N - 1 of a line: the text over the outline over the shadow, each layer's
// pixel looked up by its coverage (a layer that is not drawn is null).
void composeRun(quint32 *line, int x0, int n, const quint8 *t, const quint8 *ol, const quint8 *sh,
                const coverageColors &ct, const coverageColors &co, const coverageColors &cs)
{
    alignas(16) quint32 top[16], middle[16], bottom[16];
    for (int i = 0; i < n; ++i) {
        top[i] = ct.Pixel[t[x0 + i]];
        middle[i] = ol ? co.Pixel[ol[x0 + i]] : 0u;
        bottom[i] = sh ? cs.Pixel[sh[x0 + i]] : 0u;
    }
    int i = 0;
#if defined(__SSE2__)
    for (; i + 4 <= n; i += 4) {
        const __m128i b = _mm_load_si128(reinterpret_cast<const __m128i *>(bottom + i));
        const __m128i m = _mm_load_si128(reinterpret_cast<const __m128i *>(middle + i));
        const __m128i t4 = _mm_load_si128(reinterpret_cast<const __m128i *>(top + i));
        _mm_storeu_si128(reinterpret_cast<__m128i *>(line + x0 + i), over4(t4, over4(m, b)));
    }
#endif
    for (; i < n; ++i)
        line[x0 + i] = overPixel(top[i], overPixel(middle[i], bottom[i]));
}

// To[i] = max(To[i], From[i]) for N bytes.
inline void maxInto(quint8 *__restrict to, const quint8 *__restrict from, int n)
{
    int x = 0;
#if defined(__SSE2__)
    for (; x + 16 <= n; x += 16) {
        const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i *>(to + x));
        const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i *>(from + x));
        _mm_storeu_si128(reinterpret_cast<__m128i *>(to + x), _mm_max_epu8(a, b));
    }
#endif
    for (; x < n; ++x)
        to[x] = std::max(to[x], from[x]);
}

// To[i] = the coverage of To[i] and From[i] drawn over each other: To + From - To x From / 255 (the
// alpha that two copies of one colour leave).
inline void coverInto(quint8 *__restrict to, const quint8 *__restrict from, int n)
{
    int x = 0;
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128();
    const __m128i half = _mm_set1_epi16(128);
    auto combine = [&](__m128i a, __m128i b) {
        __m128i p = _mm_add_epi16(_mm_mullo_epi16(a, b), half);
        p = _mm_srli_epi16(_mm_add_epi16(p, _mm_srli_epi16(p, 8)), 8);
        return _mm_sub_epi16(_mm_add_epi16(a, b), p);
    };
    for (; x + 16 <= n; x += 16) {
        const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i *>(to + x));
        const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i *>(from + x));
        const __m128i lo = combine(_mm_unpacklo_epi8(a, zero), _mm_unpacklo_epi8(b, zero));
        const __m128i hi = combine(_mm_unpackhi_epi8(a, zero), _mm_unpackhi_epi8(b, zero));
        _mm_storeu_si128(reinterpret_cast<__m128i *>(to + x), _mm_packus_epi16(lo, hi));
    }
#endif
    for (; x < n; ++x) {
        const quint32 a = to[x], b = from[x];
        quint32 p = a * b + 128;
        p = (p + (p >> 8)) >> 8;
        to[x] = quint8(a + b - p);
    }
}

// Whether the N bytes from P (at most 16) are all zero.
inline bool allZero(const quint8 *p, int n)
{
#if defined(__SSE2__)
    if (n == 16) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i *>(p));
        return _mm_movemask_epi8(_mm_cmpeq_epi8(v, _mm_setzero_si128())) == 0xFFFF;
    }
#endif
    for (int i = 0; i < n; ++i)
        if (p[i])
            return false;
    return true;
}

// A glyph's coverage placed on the canvas, relative to the text's reference point.
struct placedStamp {
    QImage Alpha;
    QRect Rect;
};

// The stamps of a shaped text at their places (glyph positions rounded as Qt places cached glyphs),
// relative to the reference point on the baseline; Ink receives their union. False when a glyph has
// no coverage map (a colour font).
bool placeStamps(const shapedText &shaped, std::vector<placedStamp> &stamps, QRect &ink)
{
    stamps.clear();
    ink = QRect();
    const qreal snap = 0.5 - 1.0 / 64;
    for (const QGlyphRun &run : shaped.runs) {
        const QRawFont font = run.rawFont();
        const QList<quint32> glyphs = run.glyphIndexes();
        const QList<QPointF> positions = run.positions();
        for (qsizetype i = 0; i < glyphs.size() && i < positions.size(); ++i) {
            const glyphStamp stamp = stampOf(font, glyphs.at(i));
            if (!stamp.Usable)
                return false;
            if (stamp.Alpha.isNull())
                continue;
            const QPoint at(qFloor(positions.at(i).x() + snap), qFloor(positions.at(i).y() - shaped.lineAscent + snap));
            const QRect rect(at + stamp.Offset, stamp.Alpha.size());
            stamps.push_back({stamp.Alpha, rect});
            ink |= rect;
        }
    }
    return true;
}

// Composes the shadow copies (k = w .. w + s), the outline copies (the border of the square of
// half-side w) and the text over Area (in the stamps' coordinates) into Image, whose pixel (0, 0)
// is Area's top-left corner; Image must be at least as large as Area.
void composeText(const std::vector<placedStamp> &stamps, const QRect &area, int w, int s, TColor textColor,
                 TColor outlineColor, TColor shadowColor, QImage &image)
{
    // Coverage of the text over the area and as far beyond it as copies reach in from.
    const QRect source = area.adjusted(-(w + s), -(w + s), w, w);
    const int sw = source.width();
    const int sh = source.height();
    thread_local std::vector<quint8> cover;
    cover.assign(size_t(sw) * size_t(sh), 0);
    for (const placedStamp &stamp : stamps) {
        const QRect part = stamp.Rect & source;
        for (int y = part.top(); y <= part.bottom(); ++y) {
            const quint8 *from = stamp.Alpha.constScanLine(y - stamp.Rect.top()) + (part.left() - stamp.Rect.left());
            quint8 *to = cover.data() + size_t(y - source.top()) * size_t(sw) + size_t(part.left() - source.left());
            coverInto(to, from, part.width());
        }
    }

    // A layer of copies: the coverage shifted by each offset, drawn over each other, over the area.
    const int aw = area.width();
    const int ah = area.height();
    auto gather = [&](std::vector<quint8> &layer, const std::vector<QPoint> &offsets) {
        layer.assign(size_t(aw) * size_t(ah), 0);
        for (const QPoint &d : offsets) {
            const int sx = area.left() - d.x() - source.left();
            for (int y = 0; y < ah; ++y)
                coverInto(layer.data() + size_t(y) * size_t(aw),
                          cover.data() + size_t(y + area.top() - d.y() - source.top()) * size_t(sw) + sx, aw);
        }
    };
    thread_local std::vector<quint8> outline, shadow;
    thread_local std::vector<QPoint> offsets;
    if (w > 0) {
        offsets.clear();
        // Four copies for each k, so the corners twice, as the design draws them.
        for (int k = -w; k <= w; ++k)
            offsets.insert(offsets.end(), {QPoint(k, -w), QPoint(k, w), QPoint(-w, k), QPoint(w, k)});
        gather(outline, offsets);
    }
    if (s > 0) {
        offsets.clear();
        for (int k = w; k <= w + s; ++k)
            offsets.push_back(QPoint(k, k));
        gather(shadow, offsets);
    }

    // The three layers composed: shadow under outline under text. Runs of pixels that no layer
    // covers are cleared sixteen at a time.
    thread_local coverageColors ct(clNone), co(clNone), cs(clNone);
    thread_local TColor ctFor = clNone, coFor = clNone, csFor = clNone;
    if (ctFor != textColor)
        ct = coverageColors(ctFor = textColor);
    if (w > 0 && coFor != outlineColor)
        co = coverageColors(coFor = outlineColor);
    if (s > 0 && csFor != shadowColor)
        cs = coverageColors(csFor = shadowColor);
    thread_local std::vector<quint8> any;
    any.resize(size_t(aw));
    for (int y = 0; y < ah; ++y) {
        auto *line = reinterpret_cast<quint32 *>(image.scanLine(y));
        const quint8 *t = cover.data() + size_t(y + area.top() - source.top()) * size_t(sw) + (area.left() - source.left());
        const quint8 *ol = w > 0 ? outline.data() + size_t(y) * size_t(aw) : nullptr;
        const quint8 *sh = s > 0 ? shadow.data() + size_t(y) * size_t(aw) : nullptr;
        std::copy(t, t + aw, any.begin());
        if (ol)
            maxInto(any.data(), ol, aw);
        if (sh)
            maxInto(any.data(), sh, aw);
        for (int x0 = 0; x0 < aw; x0 += 16) {
            const int n = std::min(16, aw - x0);
            if (allZero(any.data() + x0, n)) {
                std::fill(line + x0, line + x0 + n, 0u);
            } else if (ol || sh) {
                composeRun(line, x0, n, t, ol, sh, ct, co, cs);
            } else {
                for (int x = x0; x < x0 + n; ++x)
                    line[x] = ct.Pixel[t[x]];
            }
        }
    }
}

// A composed text kept for its next drawing: the image and where its top-left corner lies from the
// text's reference point.
struct composedText {
    QImage Image;
    QPoint Offset;
    quint64 Used = 0;
};

struct composedKey {
    QString Text;
    QFont Font;
    int Dpi = 0;
    int W = 0;
    int S = 0;
    TColor Colors[3] = {};
    bool operator==(const composedKey &o) const
    {
        return W == o.W && S == o.S && Dpi == o.Dpi && Colors[0] == o.Colors[0] && Colors[1] == o.Colors[1]
               && Colors[2] == o.Colors[2] && Text == o.Text && Font == o.Font;
    }
};

size_t qHash(const composedKey &key, size_t seed = 0)
{
    return qHashMulti(seed, key.Text, key.Font, key.W, key.S, key.Colors[0], key.Colors[1], key.Colors[2]);
}

// The texts composed last (a display repaints the same time line, title, menu and subtitles ten
// times a second): at most 64, and at most 32 MB of pixels.
class composedCache {
public:
    const composedText *find(const composedKey &key)
    {
        const auto it = m_items.find(key);
        if (it == m_items.end())
            return nullptr;
        it->Used = ++m_clock;
        return &*it;
    }
    void insert(const composedKey &key, const composedText &text)
    {
        const qsizetype size = text.Image.sizeInBytes();
        while (!m_items.isEmpty() && (m_items.size() >= 64 || m_bytes + size > (qsizetype(32) << 20))) {
            auto oldest = m_items.begin();
            for (auto it = m_items.begin(); it != m_items.end(); ++it)
                if (it->Used < oldest->Used)
                    oldest = it;
            m_bytes -= oldest->Image.sizeInBytes();
            m_items.erase(oldest);
        }
        composedText kept = text;
        kept.Used = ++m_clock;
        m_items.insert(key, kept);
        m_bytes += size;
    }

private:
    QHash<composedKey, composedText> m_items;
    qsizetype m_bytes = 0;
    quint64 m_clock = 0;
};

// Texts whose whole composed image is at most this many pixels are kept; larger ones (a zoom far
// beyond the canvas) are composed where they show only.
constexpr qint64 largestKeptText = qint64(1) << 20;

// Draws the text with its shadow and outline at the reference point O from glyph stamps. False when
// the canvas or the font asks for Qt's own drawing (a transformed canvas, a font without
// antialiasing, a colour font); nothing has been drawn then.
bool drawStamped(QPainter *canvas, const QString &text, const QPoint &o, int w, int s, TColor textColor,
                 TColor outlineColor, TColor shadowColor)
{
    const QFont &font = canvas->font();
    if (font.styleStrategy() & QFont::NoAntialias)
        return false;
    // Plain text in glyphs Qt keeps rasterised is drawn fastest by Qt itself.
    if (w == 0 && s == 0 && QFontInfo(font).pixelSize() <= 64)
        return false;
    const QTransform &transform = canvas->transform();
    if (transform.type() > QTransform::TxTranslate)
        return false;

    thread_local composedCache cache;
    const composedKey key{text, font, canvas->device()->logicalDpiY(), w, s, {textColor, outlineColor, shadowColor}};
    if (const composedText *kept = cache.find(key)) {
        canvas->drawImage(o + kept->Offset, kept->Image);
        return true;
    }

    const shapedText shaped(canvas, text);
    thread_local std::vector<placedStamp> stamps;
    QRect ink;
    if (!placeStamps(shaped, stamps, ink))
        return false;
    if (ink.isEmpty())
        return true;
    const QRect full = ink.adjusted(-w, -w, w + s, w + s);
    if (qint64(full.width()) * full.height() <= largestKeptText) {
        composedText composed{QImage(full.size(), QImage::Format_ARGB32_Premultiplied), full.topLeft()};
        if (composed.Image.isNull())
            return true;
        composeText(stamps, full, w, s, textColor, outlineColor, shadowColor, composed.Image);
        cache.insert(key, composed);
        canvas->drawImage(o + composed.Offset, composed.Image);
        return true;
    }

    // Only the part that can show is composed: the canvas's area and its clip.
    const QPaintDevice *device = canvas->device();
    QRect visible = QRect(0, 0, device->width(), device->height())
                        .translated(-qRound(transform.dx()), -qRound(transform.dy()));
    if (canvas->hasClipping())
        visible &= canvas->clipBoundingRect().toAlignedRect();
    const QRect area = full.translated(o) & visible;
    if (area.isEmpty())
        return true;
    thread_local QImage scratch;
    if (scratch.width() < area.width() || scratch.height() < area.height())
        scratch = QImage(std::max(area.width(), scratch.width()), std::max(area.height(), scratch.height()),
                         QImage::Format_ARGB32_Premultiplied);
    if (scratch.isNull())
        return true;
    composeText(stamps, area.translated(-o), w, s, textColor, outlineColor, shadowColor, scratch);
    canvas->drawImage(area.topLeft(), scratch, QRect(QPoint(0, 0), area.size()));
    return true;
}

// The copies drawn one after the other by Qt: the shadow, the outline, then the text, with O the
// text's reference point on the baseline.
void drawCopies(QPainter *canvas, const shapedText &shaped, const QPoint &o, int w, int s, TColor textColor,
                TColor outlineColor, TColor shadowColor)
{
    const QPen oldPen = canvas->pen();
    if (s > 0) {
        canvas->setPen(ColorToQColor(shadowColor));
        for (int k = w; k <= w + s; ++k)
            shaped.drawAt(canvas, o.x() + k, o.y() + k);
    }
    if (w > 0) {
        canvas->setPen(ColorToQColor(outlineColor));
        for (int k = -w; k <= w; ++k) {
            shaped.drawAt(canvas, o.x() + k, o.y() - w);
            shaped.drawAt(canvas, o.x() + k, o.y() + w);
            shaped.drawAt(canvas, o.x() - w, o.y() + k);
            shaped.drawAt(canvas, o.x() + w, o.y() + k);
        }
    }
    canvas->setPen(ColorToQColor(textColor));
    shaped.drawAt(canvas, o.x(), o.y());
    canvas->setPen(oldPen);
}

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
        const QPoint o = baselineOrigin(X, Y, align, size.width(), fm.ascent(), fm.descent());
        if (!drawStamped(Canvas, Text, o, w, s, TextColor, OutlineColor, ShadowColor))
            drawCopies(Canvas, shapedText(Canvas, Text), o, w, s, TextColor, OutlineColor, ShadowColor);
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
