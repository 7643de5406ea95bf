// The display's panels: the information box with its caption, rows, shortened and wrapped values and
// first row; its string lists that report only real changes; the panel that leaves its painting to
// its owner or draws a plain or dotted background.
#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <QSignalSpy>

#include "PixelBox.h"
#include "VokOSDPanel.h"

namespace {

const QRgb yellow = qRgb(255, 255, 0);
const QRgb white = qRgb(255, 255, 255);
const QRgb red = qRgb(255, 0, 0);
const QRgb cyan = qRgb(0, 255, 255);
const QRect area(10, 10, 300, 200);

// Top rows of the bands of lines that hold a colour (a band is a run of rows with that colour).
QList<int> bandsOf(const QImage &img, QRgb colour)
{
    QList<int> tops;
    bool inBand = false;
    for (int y = 0; y < img.height(); ++y) {
        bool has = false;
        for (int x = 0; x < img.width() && !has; ++x)
            has = img.pixel(x, y) == colour;
        if (has && !inBand)
            tops.append(y);
        inBand = has;
    }
    return tops;
}

struct infoBox {
    TVokOSDInfoPanel panel;
    infoBox()
    {
        panel.Font.Font = QFont(QStringLiteral("DejaVu Sans"));
        panel.Font.Font.setPixelSize(12); // 9 points
        panel.Font.Font.setStyleStrategy(QFont::NoAntialias);
        panel.SetHeaders({QStringLiteral("Codec:"), QStringLiteral("Resolution:"), QStringLiteral("Bit rate:"),
                          QStringLiteral("Frame rate:")});
        panel.SetValues({QStringLiteral("MPEG-4"),
                         QStringLiteral("720 x 576 pixels, shown at 1024 x 576 because the film asks for a wide "
                                        "picture on every player"),
                         QStringLiteral("1000 kbit/s"), QStringLiteral("25")});
        panel.ColorTextHeaders = clYellow;
        panel.ColorTextValues = clWhite;
        panel.ColorTextCaption = clAqua;
        panel.ColorBorder = clRed;
        panel.Color = clNavy;
        panel.TextBorder = 0;
    }
    QImage paint(bool transparent = false)
    {
        QImage img(320, 220, QImage::Format_RGB32);
        img.fill(Qt::black);
        QPainter p(&img);
        panel.PaintTo(&p, area, 1.0, transparent);
        return img;
    }
};

TEST(VokOSDInfoPanel, LongValuesAreShortenedOrWrappedAndRowsFollow)
{
    infoBox box;
    const QImage shortened = box.paint();
    shortened.save(QStringLiteral("tests/osd-infopanel-elided.png"));
    box.panel.WordWrap = true;
    const QImage wrapped = box.paint();
    wrapped.save(QStringLiteral("tests/osd-infopanel-wrapped.png"));

    // Everything stays inside the area.
    EXPECT_TRUE(area.contains(boxOf(shortened, white)));
    EXPECT_TRUE(area.contains(boxOf(wrapped, white)));
    // Shortened: one line per row, the long value ending near the right edge.
    const QList<int> headers = bandsOf(shortened, yellow);
    ASSERT_EQ(headers.size(), 4);
    EXPECT_EQ(bandsOf(shortened, white).size(), 4);
    EXPECT_GT(boxOf(shortened, white).right(), area.right() - 30);
    // Wrapped: the long value takes several lines and pushes the rows after it down.
    const QList<int> wrappedHeaders = bandsOf(wrapped, yellow);
    ASSERT_EQ(wrappedHeaders.size(), 4);
    const int extra = bandsOf(wrapped, white).size() - 4;
    EXPECT_GE(extra, 1);
    const int lineHeight = headers[1] - headers[0];
    EXPECT_EQ(wrappedHeaders[0], headers[0]);
    EXPECT_EQ(wrappedHeaders[1], headers[1]);
    EXPECT_EQ(wrappedHeaders[2], headers[2] + extra * lineHeight);
    EXPECT_EQ(wrappedHeaders[3], headers[3] + extra * lineHeight);
    // Values start right after their own header, not in a column.
    auto leftOfRow = [&](const QImage &img, int top, QRgb colour) {
        return boxOf(img.copy(0, top, img.width(), lineHeight / 2), colour).left();
    };
    EXPECT_LT(leftOfRow(shortened, headers[0], white), leftOfRow(shortened, headers[3], white));

    // The first row painted.
    box.panel.SetTopRow(2);
    box.panel.WordWrap = false;
    const QList<int> fromThird = bandsOf(box.paint(), yellow);
    ASSERT_EQ(fromThird.size(), 2);
    EXPECT_NEAR(fromThird[0], headers[0], 2); // glyph tops differ by a pixel
}

TEST(VokOSDInfoPanel, CaptionBoxSharesItsBottomLineWithTheBody)
{
    infoBox box;
    const QList<int> withoutCaption = bandsOf(box.paint(), yellow);
    box.panel.Caption = QStringLiteral("Video");
    const QImage img = box.paint();
    img.save(QStringLiteral("tests/osd-infopanel-caption.png"));
    const QRect caption = boxOf(img, cyan);
    ASSERT_TRUE(caption.isValid());
    // The body's top frame line (seen at the right, where there is no caption box) is the caption
    // box's bottom line (seen at the left, under the caption).
    int bodyTop = -1;
    for (int y = area.top() + 1; y < area.bottom() && bodyTop < 0; ++y)
        if (img.pixel(area.right() - 2, y) == red)
            bodyTop = y;
    ASSERT_GT(bodyTop, caption.bottom());
    EXPECT_EQ(img.pixel(area.left() + 3, bodyTop), red);
    EXPECT_EQ(img.pixel(area.left() + 3, area.top()), red);
    EXPECT_NE(img.pixel(area.right() - 2, area.top()), red);
    // Rows move below the caption; without it they start at the top of the area.
    const QList<int> rows = bandsOf(img, yellow);
    ASSERT_EQ(rows.size(), 4);
    EXPECT_EQ(rows[0] - withoutCaption[0], bodyTop - area.top());
    EXPECT_LT(withoutCaption[0], area.top() + 10);

    // Transparent: the background stays as it was inside the box.
    EXPECT_EQ(img.pixel(area.right() - 5, area.bottom() - 5), qRgb(0, 0, 128));
    EXPECT_EQ(box.paint(true).pixel(area.right() - 5, area.bottom() - 5), qRgb(0, 0, 0));
    // Dotted: dots of ColorDot on the background colour.
    box.panel.Dotted = true;
    const QImage dotted = box.paint();
    const QRgb a = dotted.pixel(area.right() - 5, area.bottom() - 5);
    const QRgb b = dotted.pixel(area.right() - 6, area.bottom() - 5);
    EXPECT_NE(a, b);
    EXPECT_TRUE((a == qRgb(128, 128, 128) && b == qRgb(0, 0, 128)) || (b == qRgb(128, 128, 128) && a == qRgb(0, 0, 128)));
}

TEST(VokOSDInfoPanel, TopRowStaysOnARowAndZoomScalesTheText)
{
    infoBox box;
    box.panel.SetTopRow(-5);
    EXPECT_EQ(box.panel.TopRow(), 0);
    box.panel.SetTopRow(100);
    EXPECT_EQ(box.panel.TopRow(), 3);
    box.panel.SetHeaders({});
    box.panel.SetTopRow(100);
    EXPECT_EQ(box.panel.TopRow(), 0); // no rows: still a row index that paints nothing
    box.paint();

    infoBox zoomed;
    const int h1 = boxOf(zoomed.paint(), yellow).height();
    QImage big(700, 500, QImage::Format_RGB32);
    big.fill(Qt::black);
    {
        QPainter p(&big);
        zoomed.panel.PaintTo(&p, QRect(0, 0, 700, 500), 2.0, false);
    }
    EXPECT_NEAR(boxOf(big, yellow).height(), 2 * h1 + h1 / 2, h1); // four rows at twice the height
    // Zooms that are no use paint without trouble.
    for (Extended zoom : {0.0L, -1.0L, 1.0e12L})
        EXPECT_NO_THROW({
            QImage img(100, 100, QImage::Format_RGB32);
            QPainter p(&img);
            zoomed.panel.PaintTo(&p, img.rect(), zoom, false);
        });
    zoomed.panel.SetZoom(-2.5);
    EXPECT_EQ(zoomed.panel.Zoom(), 2.5);
    zoomed.panel.SetSpacing(-3);
    EXPECT_EQ(zoomed.panel.Spacing(), 0);
}

TEST(VokOSDInfoPanel, OnlyRealChangesOfTheRowsAskForARepaint)
{
    TVokOSDInfoPanel panel;
    QSignalSpy repaint(&panel, &TVokOSDInfoPanel::needRepaint);
    panel.SetHeaders({QStringLiteral("A"), QStringLiteral("B")});
    EXPECT_EQ(repaint.count(), 1);
    panel.Headers().Put(1, QStringLiteral("B"));
    panel.Values().Clear(); // already empty
    EXPECT_EQ(repaint.count(), 1);
    panel.Headers().Put(1, QStringLiteral("C"));
    panel.Values().Add(QStringLiteral("x"));
    EXPECT_EQ(repaint.count(), 3);
    EXPECT_THROW(panel.Headers().Put(2, QStringLiteral("D")), std::out_of_range);
}

TEST(VokOSDPanel, OwnerPaintsEverythingOrThePanelDrawsItsBackground)
{
    TVokOSDPanel panel;
    panel.resize(60, 40);
    panel.SetColor(clNavy);
    panel.SetColorBorder(clRed);
    panel.SetBorderWidth(1);
    panel.SetEdgeRound(10);
    panel.SetEdgeRound(-1);
    EXPECT_EQ(panel.EdgeRound(), 10);

    QImage img = panel.grab().toImage();
    EXPECT_EQ(img.pixel(30, 20), qRgb(0, 0, 128));
    EXPECT_EQ(img.pixel(30, 0), red);
    EXPECT_EQ(img.pixel(0, 0), qRgb(0, 0, 128)); // outside the rounded corner: the panel's colour

    panel.SetDottedBackground(true);
    img = panel.grab().toImage();
    EXPECT_NE(img.pixel(30, 20), img.pixel(31, 20));

    int paints = 0;
    panel.OnPaint = [&](TVokOSDPanel *sender, QPainter *canvas) {
        ++paints;
        EXPECT_EQ(sender->Canvas(), canvas);
        sender->ClearBackground();
        canvas->fillRect(QRect(0, 0, 10, 10), Qt::yellow);
    };
    img = panel.grab().toImage();
    EXPECT_EQ(paints, 1);
    EXPECT_EQ(img.pixel(5, 5), yellow);
    EXPECT_EQ(img.pixel(30, 20), qRgb(0, 0, 128));
    EXPECT_EQ(img.pixel(30, 0), qRgb(0, 0, 128)); // no frame of its own
    EXPECT_EQ(panel.Canvas(), nullptr);
}

} // namespace
