// Outlined text over video: where shadow, outline and text land, alignment, measuring, wrapping.
// Glyph shapes depend on the font engine, so the tests draw a full block character in a
// non-antialiased monospaced font and check positions and colours at offsets from it.
#include <gtest/gtest.h>

#include <algorithm>

#include <QFontDatabase>
#include <QImage>
#include <QPainter>

#include "VokExtTextDraw.h"

#include "PixelBox.h"

namespace {

constexpr TColor black = 0x000000;
constexpr TColor red = 0x0000FF;  // Windows colours are blue-green-red
constexpr TColor blue = 0xFF0000;
const QRgb white = qRgb(255, 255, 255);
const QString block = QStringLiteral(u"\u2588");

QFont testFont(int pixels)
{
    QFont f(QStringLiteral("DejaVu Sans Mono"));
    f.setPixelSize(pixels);
    f.setStyleStrategy(QFont::NoAntialias);
    return f;
}

QImage blankImage(int w = 200, int h = 120)
{
    QImage img(w, h, QImage::Format_RGB32);
    img.fill(white);
    return img;
}

struct drawResult {
    QImage image;
    TOutlinedTextExtent extent;
    int fontDescent = 0;
};

drawResult drawBlock(int x, int y, int outline, int shadow, int align, bool draw = true,
                     const QString &text = block)
{
    drawResult r{blankImage(), {}, 0};
    QPainter p(&r.image);
    p.setFont(testFont(20));
    r.fontDescent = p.fontMetrics().descent();
    DrawOutlinedText(&p, text, x, y, outline, shadow, align & TA_CENTER, black, red, blue, draw,
                     align & TA_BASELINE, r.extent);
    return r;
}

TEST(VokExtTextDraw, ShadowOutlineAndTextLieWhereTheOffsetsPutThem)
{
    const QRect glyph = boxOf(drawBlock(60, 30, 0, 0, TA_TOP | TA_LEFT).image, qRgb(0, 0, 0));
    ASSERT_TRUE(glyph.isValid());
    const drawResult r = drawBlock(60, 30, 2, 3, TA_TOP | TA_LEFT);
    const QImage &img = r.image;
    const int cy = glyph.center().y(), cx = glyph.center().x();

    // The text covers shadow and outline, in its own place.
    EXPECT_EQ(boxOf(img, qRgb(0, 0, 0)), glyph);
    // Outline: the square border at distance 2, nothing beyond it up and left.
    EXPECT_EQ(img.pixel(glyph.right() + 2, cy), qRgb(255, 0, 0));
    EXPECT_EQ(img.pixel(glyph.left() - 2, cy), qRgb(255, 0, 0));
    EXPECT_EQ(img.pixel(cx, glyph.top() - 2), qRgb(255, 0, 0));
    EXPECT_EQ(img.pixel(cx, glyph.bottom() + 2), qRgb(255, 0, 0));
    EXPECT_EQ(img.pixel(glyph.left() - 2, glyph.top() - 2), qRgb(255, 0, 0));
    EXPECT_EQ(img.pixel(glyph.left() - 3, cy), white);
    EXPECT_EQ(img.pixel(cx, glyph.top() - 3), white);
    // Shadow: copies at (2,2) .. (5,5), down and right only, under the outline.
    EXPECT_EQ(img.pixel(glyph.right() + 3, cy), qRgb(0, 0, 255));
    EXPECT_EQ(img.pixel(glyph.right() + 5, glyph.bottom() + 5), qRgb(0, 0, 255));
    EXPECT_EQ(img.pixel(glyph.right() + 6, glyph.bottom() + 6), white);
    EXPECT_EQ(img.pixel(glyph.left() + 1, glyph.bottom() + 3), white);
    EXPECT_EQ(boxOf(img, qRgb(0, 0, 255)).bottomRight(), glyph.bottomRight() + QPoint(5, 5));
    EXPECT_EQ(r.extent.Descent, r.fontDescent + 2);
}

TEST(VokExtTextDraw, ShadowWithoutOutlineStartsUnderTheText)
{
    const QRect glyph = boxOf(drawBlock(60, 30, 0, 0, TA_TOP).image, qRgb(0, 0, 0));
    const QImage img = drawBlock(60, 30, 0, 2, TA_TOP).image;
    EXPECT_EQ(boxOf(img, qRgb(0, 0, 0)), glyph);
    EXPECT_EQ(boxOf(img, qRgb(0, 0, 255)), QRect(glyph.topLeft() + QPoint(1, 1), glyph.bottomRight() + QPoint(2, 2)));
    EXPECT_EQ(img.pixel(glyph.left(), glyph.bottom() + 1), white);
    EXPECT_TRUE(boxOf(img, qRgb(255, 0, 0)).isNull());
}

TEST(VokExtTextDraw, NegativeWidthsCountAsZeroAndNoDrawStillMeasures)
{
    const drawResult plain = drawBlock(60, 30, 0, 0, TA_TOP);
    const drawResult negative = drawBlock(60, 30, -3, -2, TA_TOP);
    EXPECT_EQ(negative.image, plain.image);
    EXPECT_EQ(negative.extent.Descent, negative.fontDescent);

    const drawResult hidden = drawBlock(60, 30, 2, 2, TA_TOP, false, QStringLiteral("Hello"));
    EXPECT_EQ(hidden.image, blankImage());
    EXPECT_EQ(hidden.extent.Width, 5 * QFontMetrics(testFont(20)).horizontalAdvance(QLatin1Char('H')));
    EXPECT_EQ(hidden.extent.Height, QFontMetrics(testFont(20)).height());
    EXPECT_EQ(hidden.extent.Ascent, QFontMetrics(testFont(20)).ascent());
    EXPECT_EQ(hidden.extent.Descent, hidden.fontDescent + 2);
}

TEST(VokExtTextDraw, AlignmentFlagsPlaceTheReferencePoint)
{
    const QFontMetrics fm(testFont(20));
    const int w = fm.horizontalAdvance(block), h = fm.height();
    const QImage reference = drawBlock(40, 30, 1, 1, TA_TOP | TA_LEFT).image;
    struct row { int x, y, align; };
    const row rows[] = {
        {40 + w, 30 + h, TA_BOTTOM | TA_RIGHT},
        {40 + w / 2, 30 + fm.ascent(), TA_BASELINE | TA_CENTER},
        {40 + w, 30, TA_TOP | TA_RIGHT},
        {40, 30 + h, TA_BOTTOM | TA_LEFT},
    };
    for (const row &r : rows)
        EXPECT_EQ(drawBlock(r.x, r.y, 1, 1, r.align).image, reference) << "align " << r.align;
}

TEST(VokExtTextDraw, PointSizeBecomesCharacterHeightAtNinetySixDpi)
{
    struct row { Extended size; int pixels; int points; };
    const row rows[] = {
        {12, 16, 12},
        {9.375L, 12, 9},   // 12.5 pixels: halves to even
        {10.5L, 14, 11},   // 14 pixels read back as 10.5, shown as 11 points
        {0.2L, 1, 1},      // 0 points is made 1 point
        {0, 1, 1},
    };
    for (const row &r : rows) {
        QFont f = testFont(40);
        SetFontPointSize(f, r.size);
        EXPECT_EQ(f.pixelSize(), r.pixels) << double(r.size);
        EXPECT_EQ(FontWholePoints(f), r.points) << double(r.size);
    }
}

TEST(VokExtTextDraw, WrapTextToLinesFollowsTheCharacterByCharacterRule)
{
    QImage img = blankImage();
    QPainter p(&img);
    p.setFont(testFont(20));
    const int cw = p.fontMetrics().horizontalAdvance(QLatin1Char('a'));
    struct row { QString text; double maxChars; QStringList lines; };
    const row rows[] = {
        {"one two three", 10, {"one two ", "three"}},   // overflow seen inside the third word
        {"one two three", 11.5, {"one two ", "three"}}, // overflow seen as the last letter arrives
        {"abcdef", 5.5, {"abcdef"}},                    // only the last character is too wide
        {"abcdefghij", 3.5, {"abcde", "fghij"}},        // a word without space is cut
        {"a\r\nb", 100, {"a", "b"}},
        {"a\n\nb", 100, {"a", "b"}},
        {"a\r\rb", 100, {"a", "", "b"}},
        {"a\nb\n", 100, {"a", "b"}},
        {"a\tb c", 2, {"a\tb ", "c"}},                  // only the space is a break point
        {"", 100, {}},
    };
    for (const row &r : rows) {
        QStringList lines{"left over"};
        WrapTextToLines(&p, r.text, static_cast<int>(r.maxChars * cw), lines);
        EXPECT_EQ(lines, r.lines) << r.text.toStdString();
    }
    QStringList lines{"left over"};
    WrapTextToLines(nullptr, "text", 100, lines);
    EXPECT_TRUE(lines.isEmpty());
}

TEST(VokExtTextDraw, WrappedDrawingZoomsOnceAndRestoresTheFont)
{
    QImage img = blankImage(200, 200);
    QPainter p(&img);
    p.setFont(testFont(16)); // 12 points
    const QString text = block + QLatin1Char(' ') + block;
    DrawOutlinedTextWrapped(&p, text, 20, 10, 2.0, 0, TA_LEFT, 20, black, red);
    EXPECT_EQ(p.font().pixelSize(), 16);

    const QFontMetrics zoomed(testFont(32));
    const QRect all = boxOf(img, qRgb(0, 0, 0));
    QImage firstLine = img.copy(0, 0, 200, 10 + zoomed.height());
    const QRect first = boxOf(firstLine, qRgb(0, 0, 0));
    ASSERT_TRUE(first.isValid());
    // Two blocks of the zoomed font, the second one line height lower; the first reaches the
    // zoomed font's full height.
    EXPECT_EQ(all.left(), first.left());
    EXPECT_EQ(all.bottom() - first.bottom(), zoomed.height());
    EXPECT_GT(first.height(), QFontMetrics(testFont(16)).height());
}

// Antialiased text is drawn from glyph coverages kept between calls. The picture must be the one the
// copies drawn one by one give (up to the rounding of partly covered edge pixels).
struct comparison {
    int differing = 0; // pixels whose channels differ by more than the tolerance
    int largest = 0;   // largest channel difference
};

comparison compare(const QImage &a, const QImage &b, int tolerance)
{
    comparison c;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
            const int d = std::max({std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)),
                                    std::abs(qBlue(p) - qBlue(q)), std::abs(qAlpha(p) - qAlpha(q))});
            c.largest = std::max(c.largest, d);
            if (d > tolerance)
                ++c.differing;
        }
    return c;
}

// The copies of the design drawn with Qt's own text drawing, for the reference picture.
QImage copiesDrawnByQt(const QFont &font, const QString &text, int x, int y, int w, int s, QSize size)
{
    QImage img(size, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setFont(font);
    const int baseline = y + p.fontMetrics().ascent();
    auto at = [&](QColor c, int dx, int dy) {
        p.setPen(c);
        p.drawText(x + dx, baseline + dy, text);
    };
    for (int k = w; k <= w + s && s > 0; ++k)
        at(Qt::blue, k, k);
    for (int k = -w; k <= w && w > 0; ++k) {
        at(Qt::red, k, -w);
        at(Qt::red, k, w);
        at(Qt::red, -w, k);
        at(Qt::red, w, k);
    }
    at(Qt::white, 0, 0);
    return img;
}

TEST(VokExtTextDraw, AntialiasedTextMatchesTheCopiesAtSmallAndLargeSizes)
{
    for (int pixels : {20, 90}) {
        QFont f(QStringLiteral("DejaVu Sans"));
        f.setPixelSize(pixels);
        const QString text = QStringLiteral("Quick fox, jumping!");
        const QSize size(pixels * 14, pixels * 2);
        QImage drawn(size, QImage::Format_ARGB32_Premultiplied);
        for (int round = 0; round < 2; ++round) { // the second time from the kept composition
            drawn.fill(Qt::transparent);
            QPainter p(&drawn);
            p.setFont(f);
            TOutlinedTextExtent e;
            DrawOutlinedText(&p, text, 10, 10, 2, 3, TA_LEFT, 0xFFFFFF, 0x0000FF, 0xFF0000, true, TA_TOP, e);
            p.end();
            const QImage expected = copiesDrawnByQt(f, text, 10, 10, 2, 3, size);
            const comparison c = compare(drawn, expected, 48);
            // Glyphs are placed on whole pixels (Qt may place them at fractions of a pixel), and above
            // 64 pixels Qt draws them from their outlines while the kept coverages come from the font
            // engine's rasteriser: partly covered edge pixels differ, edges lie at most a pixel apart.
            EXPECT_LT(c.differing, size.width() * size.height() / 12) << pixels << " px, round " << round;
            for (QRgb colour : {qRgb(255, 255, 255), qRgb(255, 0, 0), qRgb(0, 0, 255)}) {
                const QRect a = boxOf(drawn, colour), b = boxOf(expected, colour);
                ASSERT_TRUE(a.isValid()) << pixels;
                const int slack = 1;
                EXPECT_LE(std::abs(a.left() - b.left()), slack) << pixels;
                EXPECT_LE(std::abs(a.top() - b.top()), slack) << pixels;
                EXPECT_LE(std::abs(a.right() - b.right()), slack) << pixels;
                EXPECT_LE(std::abs(a.bottom() - b.bottom()), slack) << pixels;
            }
        }
    }
}

TEST(VokExtTextDraw, AntialiasedTextKeepsToTheClipAndFollowsItsColours)
{
    QFont f(QStringLiteral("DejaVu Sans"));
    f.setPixelSize(40);
    QImage img(400, 100, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    {
        QPainter p(&img);
        p.setFont(f);
        p.setClipRect(QRect(0, 0, 100, 100));
        TOutlinedTextExtent e;
        DrawOutlinedText(&p, QStringLiteral("Clipped text"), 10, 10, 1, 0, TA_LEFT, 0xFFFFFF, 0, clNone, true, TA_TOP, e);
        p.setClipping(false);
        // The same text and font in another colour is another picture.
        DrawOutlinedText(&p, QStringLiteral("Clipped text"), 10, 55, 1, 0, TA_LEFT, 0x00FFFF, 0, clNone, true, TA_TOP, e);
    }
    const QRect white = boxOf(img, qRgb(255, 255, 255));
    ASSERT_TRUE(white.isValid());
    EXPECT_LT(white.right(), 100);
    EXPECT_GT(boxOf(img, qRgb(255, 255, 0)).right(), 150);

    // A text far larger than the canvas: only what shows is composed, and it shows.
    QFont huge = f;
    huge.setPixelSize(3000);
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setFont(huge);
    TOutlinedTextExtent e;
    DrawOutlinedText(&p, QStringLiteral("WW"), -100, -500, 2, 2, TA_LEFT, 0xFFFFFF, 0, 0x808080, true, TA_TOP, e);
    EXPECT_TRUE(boxOf(img, qRgb(255, 255, 255)).isValid());
}


// The longest unbroken run of Colour's pixels in a row of Picture, and that row.
struct pixelRun {
    int Length = 0;
    int Row = -1;
};
pixelRun longestRun(const QImage &Picture, QRgb Colour, int FirstRow = 0, int LastRow = -1)
{
    pixelRun best;
    if (LastRow < 0)
        LastRow = Picture.height() - 1;
    for (int y = FirstRow; y <= LastRow; ++y) {
        int run = 0;
        for (int x = 0; x < Picture.width(); ++x) {
            run = Picture.pixel(x, y) == Colour ? run + 1 : 0;
            if (run > best.Length)
                best = {run, y};
        }
    }
    return best;
}

TEST(VokExtTextDraw, UnderlineAndStrikeOutAreDrawnWithEveryCopy)
{
    // An underlined or struck-out font: the line runs unbroken across the text in the text's colour,
    // under the baseline or through the letters, and the outline goes round it as round the letters;
    // whether the glyphs are composed from their coverages (antialiased, with an outline) or drawn by
    // Qt (no outline, or no antialiasing).
    struct row {
        const char *Name;
        bool Antialiased;
        int Outline;
    };
    const row rows[] = {{"composed", true, 2}, {"Qt, no outline", true, 0}, {"Qt, no antialiasing", false, 2}};
    const QString text = QStringLiteral("Wide halls");
    const QRgb textPx = qRgb(0, 0, 0), outlinePx = qRgb(255, 0, 0);
    for (const row &r : rows) {
        for (int line = 0; line < 3; ++line) { // none, underline, strike-out
            SCOPED_TRACE(testing::Message() << r.Name << ", line " << line);
            QFont f(QStringLiteral("DejaVu Sans"));
            f.setPixelSize(30);
            if (!r.Antialiased)
                f.setStyleStrategy(QFont::NoAntialias);
            f.setUnderline(line == 1);
            f.setStrikeOut(line == 2);
            QImage img = blankImage(300, 80);
            QPainter p(&img);
            p.setFont(f);
            const QFontMetrics fm = p.fontMetrics();
            const int width = fm.horizontalAdvance(text);
            const int baseline = 20 + fm.ascent();
            TOutlinedTextExtent e;
            DrawOutlinedText(&p, text, 10, 20, r.Outline, 0, TA_LEFT, black, red, clNone, true, TA_TOP, e);
            p.end();
            EXPECT_EQ(e.Width, width);
            const pixelRun run = longestRun(img, textPx);
            if (line == 0) {
                EXPECT_LT(run.Length, width / 3) << "no line without the font's flag";
                continue;
            }
            EXPECT_GE(run.Length, width - 4);
            if (line == 1) {
                EXPECT_GT(run.Row, baseline);
                EXPECT_LE(run.Row, baseline + fm.descent());
            } else {
                EXPECT_LT(run.Row, baseline - 2);
                EXPECT_GT(run.Row, baseline - fm.ascent() / 2 - 2);
            }
            if (r.Outline > 0 && line == 1) {
                // Under the underline, where no letter reaches, its outline.
                const pixelRun below = longestRun(img, outlinePx, run.Row + 1, run.Row + r.Outline + fm.lineWidth());
                EXPECT_GE(below.Length, width - 4);
            }
        }
    }
}


// The picture of outlined text with its shadow, pixel for pixel as kept in tests/data/outlined (drawn
// by the layered composition the faster one replaced): each case over a transparent canvas and over
// a half-transparent one, the second time from the kept composition.
struct keptPicture {
    const char *Name;
    int Pixels;
    int Outline;
    int Shadow;
};

QImage outlinedPicture(const keptPicture &c, bool overGrey)
{
    QFont f(QStringLiteral("DejaVu Sans"));
    f.setPixelSize(c.Pixels);
    const QString text = QStringLiteral("Quick fox, jumping! \u00C9t\u00E9 \u0160q");
    QImage img(QFontMetrics(f).horizontalAdvance(text) + 2 * c.Outline + c.Shadow + 24,
               QFontMetrics(f).height() + 2 * c.Outline + c.Shadow + 24, QImage::Format_ARGB32_Premultiplied);
    img.fill(overGrey ? QColor(100, 100, 100, 128) : QColor(Qt::transparent));
    QPainter p(&img);
    p.setFont(f);
    TOutlinedTextExtent e;
    DrawOutlinedText(&p, text, 12, 12, c.Outline, c.Shadow, TA_LEFT, 0x00FFFF, 0x000000, 0x808080, true, TA_TOP, e);
    return img;
}

const keptPicture keptPictures[] = {
    {"p20_o2_s3", 20, 2, 3}, {"p90_o2_s3", 90, 2, 3}, {"p90_o0_s2", 90, 0, 2},
    {"p40_o1_s0", 40, 1, 0}, {"p90_o0_s0", 90, 0, 0}, {"p33_o3_s4", 33, 3, 4},
};

TEST(VokExtTextDraw, OutlinedTextKeepsItsPicture)
{
    for (const keptPicture &c : keptPictures)
        for (bool overGrey : {false, true}) {
            const QString name = QStringLiteral(CW_TEST_DATA_DIR "/outlined/%1%2.png")
                                     .arg(QLatin1String(c.Name), overGrey ? QStringLiteral("_grey") : QString());
            QImage kept(name);
            ASSERT_FALSE(kept.isNull()) << name.toStdString();
            kept = kept.convertToFormat(QImage::Format_ARGB32_Premultiplied);
            for (int round = 0; round < 2; ++round) {
                const QImage drawn = outlinedPicture(c, overGrey);
                ASSERT_EQ(drawn.size(), kept.size()) << c.Name;
                const comparison d = compare(drawn, kept, 0);
                EXPECT_EQ(d.differing, 0) << c.Name << (overGrey ? " over grey" : "") << ", round " << round
                                          << ", largest difference " << d.largest;
            }
        }
}

} // namespace
