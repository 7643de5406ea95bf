// Outlined text over video: where shadow, outline and text land, alignment, measuring, wrapping.
// Glyph shapes depend on the font engine, so the tests draw a full block character in a
// non-antialiased monospaced font and check positions and colours at offsets from it.
#include <gtest/gtest.h>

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

} // namespace
