#include "VokExtTextDraw.h"

#include <QFontInfo>
#include <QFontMetrics>
#include <QGlyphRun>
#include <QHash>
#include <QRawFont>
#include <QtMath>

#if defined(__SSE2__)
#include <immintrin.h>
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

// The underline and the strike-out line of an underlined or struck-out font under and through a
// text Width pixels wide, relative to the text's reference point on the baseline. They belong to the
// text as Windows draws it: every copy (shadow, outline, text) has them.
QList<QRect> decorationsOf(const QFont &font, const QFontMetrics &fm, int width)
{
    QList<QRect> lines;
    if (width <= 0 || (!font.underline() && !font.strikeOut()))
        return lines;
    const int thickness = std::max(1, fm.lineWidth());
    if (font.underline())
        lines.append(QRect(0, std::max(1, fm.underlinePos()), width, thickness));
    if (font.strikeOut())
        lines.append(QRect(0, -fm.strikeOutPos() - thickness / 2, width, thickness));
    return lines;
}

// The text shaped once in the canvas font; its glyph runs and its decorations are then drawn as
// often as needed.
struct shapedText {
    QTextLayout layout;
    QList<QGlyphRun> runs;
    QList<QRect> decorations; // from the reference point on the baseline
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
        // The lines are drawn here, the same for both ways of drawing, not by the glyph runs.
        for (QGlyphRun &run : runs) {
            run.setUnderline(false);
            run.setStrikeOut(false);
            run.setOverline(false);
        }
        const QFontMetrics fm(canvas->font(), canvas->device());
        decorations = decorationsOf(canvas->font(), fm, fm.horizontalAdvance(text));
    }

    void drawAt(QPainter *canvas, int left, int baseline) const
    {
        const QPointF origin(left, baseline - lineAscent);
        for (const QGlyphRun &run : runs)
            canvas->drawGlyphRun(origin, run);
        for (const QRect &line : decorations)
            canvas->fillRect(line.translated(left, baseline), canvas->pen().color());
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
[[gnu::always_inline]] inline quint32 byteMul(quint32 x, quint32 a)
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
[[gnu::always_inline]] inline quint32 overPixel(quint32 src, quint32 dst)
{
    return src + byteMul(dst, 255 - (src >> 24));
}

#if defined(__SSE2__)
// overPixel for four pixels at a time.
[[gnu::always_inline]] inline __m128i over4(__m128i src, __m128i dst)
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
[[gnu::always_inline]] inline void composeRun(quint32 *line, int x0, int n, const quint8 *t, const quint8 *ol, const quint8 *sh,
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

// A glyph's coverage placed on the canvas, relative to the text's reference point.
struct placedStamp {
    QImage Alpha;
    QRect Rect;
};

// The stamps of a shaped text at their places (glyph positions rounded as Qt places cached glyphs),
// relative to the reference point on the baseline, and its underline and strike-out line as solid
// stamps; Ink receives their union. False when a glyph has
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
    for (const QRect &line : shaped.decorations) {
        QImage full(line.size(), QImage::Format_Alpha8);
        full.fill(255);
        stamps.push_back({full, line});
        ink |= line;
    }
    return true;
}

#if defined(__SSE2__)
// Sixteen pixels' coverages at a time (SSE2), kept in 16-bit lanes while copies are added up.
struct lanes16 {
    static constexpr int Width = 16;
    using Bytes = __m128i;
    struct Sum {
        __m128i Lo, Hi;
    };
    static Bytes load(const quint8 *p) { return _mm_loadu_si128(reinterpret_cast<const __m128i *>(p)); }
    static void store(quint8 *p, Bytes b) { _mm_store_si128(reinterpret_cast<__m128i *>(p), b); }
    static Sum widen(Bytes b)
    {
        const __m128i zero = _mm_setzero_si128();
        return {_mm_unpacklo_epi8(b, zero), _mm_unpackhi_epi8(b, zero)};
    }
    // A + B - A x B / 255, rounded as coverInto rounds.
    static __m128i combine(__m128i a, __m128i b)
    {
        __m128i p = _mm_add_epi16(_mm_mullo_epi16(a, b), _mm_set1_epi16(128));
        p = _mm_srli_epi16(_mm_add_epi16(p, _mm_srli_epi16(p, 8)), 8);
        return _mm_sub_epi16(_mm_add_epi16(a, b), p);
    }
    static void add(Sum &s, Bytes b)
    {
        const Sum w = widen(b);
        s.Lo = combine(s.Lo, w.Lo);
        s.Hi = combine(s.Hi, w.Hi);
    }
    static Bytes narrow(const Sum &s) { return _mm_packus_epi16(s.Lo, s.Hi); }
    static Bytes max(Bytes a, Bytes b) { return _mm_max_epu8(a, b); }
    // One bit per lane, set where the lane is 0.
    static quint32 zeros(Bytes b) { return quint32(_mm_movemask_epi8(_mm_cmpeq_epi8(b, _mm_setzero_si128()))); }
};

// The same, thirty-two pixels at a time (AVX2; chosen when the processor has it).
#define CW_AVX2 __attribute__((target("avx2")))
struct lanes32 {
    static constexpr int Width = 32;
    using Bytes = __m256i;
    struct Sum {
        __m256i Lo, Hi;
    };
    CW_AVX2 static Bytes load(const quint8 *p) { return _mm256_loadu_si256(reinterpret_cast<const __m256i *>(p)); }
    CW_AVX2 static void store(quint8 *p, Bytes b) { _mm256_store_si256(reinterpret_cast<__m256i *>(p), b); }
    CW_AVX2 static Sum widen(Bytes b)
    {
        const __m256i zero = _mm256_setzero_si256();
        return {_mm256_unpacklo_epi8(b, zero), _mm256_unpackhi_epi8(b, zero)};
    }
    CW_AVX2 static __m256i combine(__m256i a, __m256i b)
    {
        __m256i p = _mm256_add_epi16(_mm256_mullo_epi16(a, b), _mm256_set1_epi16(128));
        p = _mm256_srli_epi16(_mm256_add_epi16(p, _mm256_srli_epi16(p, 8)), 8);
        return _mm256_sub_epi16(_mm256_add_epi16(a, b), p);
    }
    CW_AVX2 static void add(Sum &s, Bytes b)
    {
        const Sum w = widen(b);
        s.Lo = combine(s.Lo, w.Lo);
        s.Hi = combine(s.Hi, w.Hi);
    }
    // Unpacking and packing both work within each 128-bit half, so the bytes come back in order.
    CW_AVX2 static Bytes narrow(const Sum &s) { return _mm256_packus_epi16(s.Lo, s.Hi); }
    CW_AVX2 static Bytes max(Bytes a, Bytes b) { return _mm256_max_epu8(a, b); }
    CW_AVX2 static quint32 zeros(Bytes b)
    {
        return quint32(_mm256_movemask_epi8(_mm256_cmpeq_epi8(b, _mm256_setzero_si256())));
    }
};
#else
// Sixteen pixels' coverages at a time, one by one (a processor without SSE2).
struct lanes16 {
    static constexpr int Width = 16;
    using Bytes = std::array<quint8, 16>;
    using Sum = Bytes;
    static Bytes load(const quint8 *p)
    {
        Bytes b;
        std::copy(p, p + 16, b.begin());
        return b;
    }
    static void store(quint8 *p, const Bytes &b) { std::copy(b.begin(), b.end(), p); }
    static Sum widen(const Bytes &b) { return b; }
    static void add(Sum &s, const Bytes &b) { coverInto(s.data(), b.data(), 16); }
    static Bytes narrow(const Sum &s) { return s; }
    static Bytes max(Bytes a, const Bytes &b)
    {
        for (int i = 0; i < 16; ++i)
            a[i] = std::max(a[i], b[i]);
        return a;
    }
    static quint32 zeros(const Bytes &b)
    {
        quint32 m = 0;
        for (int i = 0; i < 16; ++i)
            m |= quint32(b[i] == 0) << i;
        return m;
    }
};
#endif

// What the composition of one text needs: its coverage, where copies read it from, and which
// stretches of pixels no copy reaches.
struct composition {
    const quint8 *Text = nullptr;  // the coverage at the area's pixel (0, 0)
    qsizetype Stride = 0;          // bytes from one row of the coverage to the next
    int Width = 0;                 // the area's size
    int Height = 0;
    const qptrdiff *Outline = nullptr;  // where each outline copy reads, from the pixel's own place
    int OutlineCopies = 0;
    const qptrdiff *Shadow = nullptr;
    int ShadowCopies = 0;
    // Per coverage row, one byte per stretch of Lanes::Width columns: 0 where no glyph lies.
    const quint8 *Ink = nullptr;
    int InkStride = 0;
    int InkReach = 0;  // how many stretches to the right a copy reads from (beside its own)
    int RowReach = 0;  // how many rows below a copy reads from (beside its own)
    const coverageColors *Colors[3] = {};  // text, outline, shadow
};

// composeRows is always put inline into the routine of its lane width, which for 32 lanes is compiled
// for AVX2: no vector crosses a call, so the compiler's note on how AVX vectors are passed to and
// from routines compiled without AVX does not apply.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wpsabi"
// Each pixel of the area: its outline and shadow coverages summed up copy by copy in the order the
// copies are drawn, then the text over the outline over the shadow. Stretches that no glyph reaches
// are cleared at once.
template <typename Lanes>
[[gnu::always_inline]] inline void composeRows(const composition &c, QImage &image)
{
    constexpr int W = Lanes::Width;
    alignas(32) quint8 text[W], outline[W], shadow[W];
    for (int y = 0; y < c.Height; ++y) {
        auto *line = reinterpret_cast<quint32 *>(image.scanLine(y));
        const quint8 *row = c.Text + qsizetype(y) * c.Stride;
        for (int x0 = 0, chunk = 0; x0 < c.Width; x0 += W, ++chunk) {
            const int n = std::min(W, c.Width - x0);
            bool inked = false;
            for (int r = 0; r <= c.RowReach && !inked; ++r) {
                const quint8 *ink = c.Ink + qsizetype(y + r) * c.InkStride + chunk;
                for (int k = 0; k <= c.InkReach && !inked; ++k)
                    inked = ink[k] != 0;
            }
            if (!inked) {
                std::fill(line + x0, line + x0 + n, 0u);
                continue;
            }
            const quint8 *at = row + x0;
            const typename Lanes::Bytes t = Lanes::load(at);
            typename Lanes::Bytes any = t;
            if (c.OutlineCopies > 0) {
                typename Lanes::Sum sum = Lanes::widen(Lanes::load(at + c.Outline[0]));
                for (int i = 1; i < c.OutlineCopies; ++i)
                    Lanes::add(sum, Lanes::load(at + c.Outline[i]));
                const typename Lanes::Bytes o = Lanes::narrow(sum);
                any = Lanes::max(any, o);
                Lanes::store(outline, o);
            }
            if (c.ShadowCopies > 0) {
                typename Lanes::Sum sum = Lanes::widen(Lanes::load(at + c.Shadow[0]));
                for (int i = 1; i < c.ShadowCopies; ++i)
                    Lanes::add(sum, Lanes::load(at + c.Shadow[i]));
                const typename Lanes::Bytes s = Lanes::narrow(sum);
                any = Lanes::max(any, s);
                Lanes::store(shadow, s);
            }
            const quint32 lanes = n == 32 ? ~0u : (1u << n) - 1;
            if ((Lanes::zeros(any) & lanes) == lanes) {
                std::fill(line + x0, line + x0 + n, 0u);
                continue;
            }
            Lanes::store(text, t);
            const quint8 *ol = c.OutlineCopies > 0 ? outline : nullptr;
            const quint8 *sh = c.ShadowCopies > 0 ? shadow : nullptr;
            for (int h = 0; h < n; h += 16) {
                const int m = std::min(16, n - h);
                if (ol || sh) {
                    composeRun(line + x0 + h, 0, m, text + h, ol ? ol + h : nullptr, sh ? sh + h : nullptr,
                               *c.Colors[0], *c.Colors[1], *c.Colors[2]);
                } else {
                    for (int x = 0; x < m; ++x)
                        line[x0 + h + x] = c.Colors[0]->Pixel[text[h + x]];
                }
            }
        }
    }
}
#pragma GCC diagnostic pop

void composeRows16(const composition &c, QImage &image) { composeRows<lanes16>(c, image); }

#if defined(__SSE2__)
CW_AVX2 void composeRows32(const composition &c, QImage &image) { composeRows<lanes32>(c, image); }

bool haveAvx2()
{
    static const bool have = __builtin_cpu_supports("avx2");
    return have;
}
#else
void composeRows32(const composition &c, QImage &image) { composeRows<lanes16>(c, image); }
bool haveAvx2() { return false; }
#endif

// Composes the shadow copies (k = w .. w + s), the outline copies (the border of the square of
// half-side w) and the text over Area (in the stamps' coordinates) into Image, whose pixel (0, 0)
// is Area's top-left corner; Image must be at least as large as Area.
void composeText(const std::vector<placedStamp> &stamps, const QRect &area, int w, int s, TColor textColor,
                 TColor outlineColor, TColor shadowColor, QImage &image)
{
    const bool wide = haveAvx2();
    const int lanes = wide ? 32 : 16;
    // Coverage of the text over the area and as far beyond it as copies reach in from; the rows
    // are padded so that the last stretch of a row may be read whole.
    const QRect source = area.adjusted(-(w + s), -(w + s), w, w);
    const int sw = source.width() + lanes;
    const int sh = source.height();
    thread_local std::vector<quint8> cover;
    cover.assign(size_t(sw) * size_t(sh) + size_t(lanes), 0);
    // Where glyphs lie, by stretches of columns.
    const int inkStride = sw / lanes + 1;
    thread_local std::vector<quint8> ink;
    ink.assign(size_t(inkStride) * size_t(sh), 0);
    for (const placedStamp &stamp : stamps) {
        const QRect part = stamp.Rect & source;
        if (part.isEmpty())
            continue;
        const int firstStretch = (part.left() - source.left()) / lanes;
        const int lastStretch = (part.right() - source.left()) / lanes;
        for (int y = part.top(); y <= part.bottom(); ++y) {
            const quint8 *from = stamp.Alpha.constScanLine(y - stamp.Rect.top()) + (part.left() - stamp.Rect.left());
            quint8 *to = cover.data() + size_t(y - source.top()) * size_t(sw) + size_t(part.left() - source.left());
            coverInto(to, from, part.width());
            quint8 *inkRow = ink.data() + size_t(y - source.top()) * size_t(inkStride);
            std::fill(inkRow + firstStretch, inkRow + lastStretch + 1, quint8(1));
        }
    }

    composition c;
    c.Stride = sw;
    c.Text = cover.data() + size_t(area.top() - source.top()) * size_t(sw) + size_t(area.left() - source.left());
    c.Width = area.width();
    c.Height = area.height();
    // A copy at offset D shows at the pixel P the coverage at P - D.
    thread_local std::vector<qptrdiff> outline, shadow;
    outline.clear();
    shadow.clear();
    auto from = [sw](int dx, int dy) { return -(qptrdiff(dy) * sw + dx); };
    // Four copies for each k, so the corners twice, as the design draws them.
    for (int k = -w; k <= w && w > 0; ++k)
        outline.insert(outline.end(), {from(k, -w), from(k, w), from(-w, k), from(w, k)});
    for (int k = w; k <= w + s && s > 0; ++k)
        shadow.push_back(from(k, k));
    c.Outline = outline.data();
    c.OutlineCopies = int(outline.size());
    c.Shadow = shadow.data();
    c.ShadowCopies = int(shadow.size());
    // The copies of a pixel read rows from its own (the shadow's farthest copy) to 2w + s below
    // it in the coverage, and columns from its own to 2w + s to the right.
    c.Ink = ink.data();
    c.InkStride = inkStride;
    c.InkReach = (lanes - 1 + 2 * w + s) / lanes;
    c.RowReach = 2 * w + s;

    thread_local coverageColors ct(clNone), co(clNone), cs(clNone);
    thread_local TColor ctFor = clNone, coFor = clNone, csFor = clNone;
    if (ctFor != textColor)
        ct = coverageColors(ctFor = textColor);
    if (w > 0 && coFor != outlineColor)
        co = coverageColors(coFor = outlineColor);
    if (s > 0 && csFor != shadowColor)
        cs = coverageColors(csFor = shadowColor);
    c.Colors[0] = &ct;
    c.Colors[1] = &co;
    c.Colors[2] = &cs;
    if (wide)
        composeRows32(c, image);
    else
        composeRows16(c, image);
}

// A composed text kept for its next drawing: the image (its top-left Size pixels are the text's;
// an image taken over from an earlier text may be larger), where its top-left corner lies from the
// text's reference point, and the text's width in the font.
struct composedText {
    QImage Image;
    QSize Size;
    QPoint Offset;
    int Width = 0;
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
// times a second): at most 64, and at most 32 MB of pixels. The images of texts dropped from it are
// used again for new texts that fit in them (a player shows a new subtitle every few seconds; fresh
// memory for its picture costs more than composing it).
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
            keepSpare(oldest->Image);
            m_items.erase(oldest);
        }
        composedText kept = text;
        kept.Used = ++m_clock;
        m_items.insert(key, kept);
        m_bytes += size;
    }
    // An image of at least Size: a spare one that is not much larger, else a new one.
    QImage image(const QSize &size)
    {
        const qint64 need = qint64(size.width()) * size.height();
        for (auto it = m_spares.begin(); it != m_spares.end(); ++it) {
            if (it->width() >= size.width() && it->height() >= size.height()
                && qint64(it->width()) * it->height() <= 2 * need) {
                QImage found = std::move(*it);
                m_spares.erase(it);
                return found;
            }
        }
        return QImage(size, QImage::Format_ARGB32_Premultiplied);
    }

private:
    void keepSpare(const QImage &image)
    {
        // Only an image nothing else holds, and a few of them.
        if (image.isNull() || !image.isDetached())
            return;
        if (m_spares.size() >= 4)
            m_spares.erase(m_spares.begin());
        m_spares.push_back(image);
    }

    QHash<composedKey, composedText> m_items;
    std::vector<QImage> m_spares;
    qsizetype m_bytes = 0;
    quint64 m_clock = 0;
};

// Texts whose whole composed image is at most this many pixels are kept; larger ones (a zoom far
// beyond the canvas) are composed where they show only.
constexpr qint64 largestKeptText = qint64(1) << 20;

// Draws the text with its shadow and outline from glyph stamps, at the reference point that the
// alignment flags make of (X, Y) with the text's width, which Width receives (a kept text knows its
// own: it is not measured again). False when the canvas or the font asks for Qt's own drawing (a
// transformed canvas, a font without antialiasing, a colour font); nothing has been drawn then.
bool drawStamped(QPainter *canvas, const QString &text, std::int32_t x, std::int32_t y, std::int32_t align,
                 const QFontMetrics &fm, int w, int s, TColor textColor, TColor outlineColor, TColor shadowColor,
                 int &width)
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
        width = kept->Width;
        const QPoint o = baselineOrigin(x, y, align, width, fm.ascent(), fm.descent());
        canvas->drawImage(o + kept->Offset, kept->Image, QRect(QPoint(0, 0), kept->Size));
        return true;
    }

    const shapedText shaped(canvas, text);
    thread_local std::vector<placedStamp> stamps;
    QRect ink;
    if (!placeStamps(shaped, stamps, ink))
        return false;
    width = fm.horizontalAdvance(text);
    const QPoint o = baselineOrigin(x, y, align, width, fm.ascent(), fm.descent());
    if (ink.isEmpty())
        return true;
    const QRect full = ink.adjusted(-w, -w, w + s, w + s);
    if (qint64(full.width()) * full.height() <= largestKeptText) {
        composedText composed{cache.image(full.size()), full.size(), full.topLeft(), width};
        if (composed.Image.isNull())
            return true;
        composeText(stamps, full, w, s, textColor, outlineColor, shadowColor, composed.Image);
        cache.insert(key, composed);
        canvas->drawImage(o + composed.Offset, composed.Image, QRect(QPoint(0, 0), composed.Size));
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
    int width = -1;
    if (Draw && !Text.isEmpty()
        && !drawStamped(Canvas, Text, X, Y, align, fm, w, s, TextColor, OutlineColor, ShadowColor, width)) {
        width = fm.horizontalAdvance(Text);
        const QPoint o = baselineOrigin(X, Y, align, width, fm.ascent(), fm.descent());
        drawCopies(Canvas, shapedText(Canvas, Text), o, w, s, TextColor, OutlineColor, ShadowColor);
    }

    Extent.Width = width >= 0 ? width : fm.horizontalAdvance(Text);
    Extent.Height = fm.height();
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
