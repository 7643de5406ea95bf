// The seek bar: where the filled part, the loop section and the markers land on horizontal and
// vertical bars, the clamping of the position while painting, the change events, and a remote
// bar that only PaintTo paints.
#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <QSignalSpy>

#include "VokProgressBar.h"

#include "PixelBox.h"

namespace {

const QRgb white = qRgb(255, 255, 255);
const QRgb blue = qRgb(0, 0, 255);
const QRgb black = qRgb(0, 0, 0);
const QRgb green = qRgb(0, 128, 0);
const QRgb red = qRgb(255, 0, 0);
const QRgb grey = qRgb(128, 128, 128);

// A bar with one lowered bevel ring, white background, blue bar and the default loop colours.
void setUp(TVokProgressBar &bar, int w, int h)
{
    bar.SetBounds(0, 0, w, h);
    bar.SetColorBar(0xFF0000);
    bar.SetColorBorder(clGray);
}

QImage paint(TVokProgressBar &bar, bool transparent = false)
{
    QImage img(bar.width(), bar.height(), QImage::Format_RGB32);
    img.fill(qRgb(1, 2, 3));
    QPainter p(&img);
    bar.PaintTo(&p, img.rect(), transparent);
    return img;
}

TEST(VokProgressBar, HorizontalBarWithLoopMarkersAndDefault)
{
    TVokProgressBar bar;
    setUp(bar, 200, 10);
    ASSERT_EQ(bar.Orientation(), pbHorizontal);
    bar.SetPosition(25);
    bar.SetLoopBegin(40);
    bar.SetLoopEnd(80);
    bar.SetLoopBEnabled(true);
    bar.SetLoopEEnabled(true);
    bar.SetShowDefault(true);
    bar.SetPositionDefault(10);
    const QImage img = paint(bar);
    img.save(QStringLiteral("tests/osd-seekbar-horizontal.png"));

    // The bevel: shadow above and left, highlight below and right.
    EXPECT_EQ(img.pixel(50, 0), ColorToQColor(clBtnShadow).rgb());
    EXPECT_EQ(img.pixel(0, 5), ColorToQColor(clBtnShadow).rgb());
    EXPECT_EQ(img.pixel(50, 9), ColorToQColor(clBtnHighlight).rgb());
    EXPECT_EQ(img.pixel(199, 5), ColorToQColor(clBtnHighlight).rgb());
    // Inside: 198 by 8 from (1, 1). The bar ends at 1 + Round(198 x 25%) = 51 (49.5 rounds to 50).
    EXPECT_EQ(img.pixel(10, 5), blue);
    EXPECT_EQ(img.pixel(50, 5), blue);
    EXPECT_EQ(img.pixel(51, 5), white);
    // The loop section from 1 + Round(79.2) = 80 to 1 + Round(158.4) = 159, black.
    EXPECT_EQ(img.pixel(100, 5), black);
    EXPECT_EQ(img.pixel(158, 1), black);
    EXPECT_EQ(img.pixel(165, 5), white);
    // Markers 3 pixels either side, framed black: default at 1 + Round(19.8) = 21 (grey), loop
    // start at 80 (green), loop end at 159 (red).
    EXPECT_EQ(boxOf(img, grey), QRect(QPoint(19, 2), QPoint(22, 7)));
    EXPECT_EQ(boxOf(img, green), QRect(QPoint(78, 2), QPoint(81, 7)));
    EXPECT_EQ(boxOf(img, red), QRect(QPoint(157, 2), QPoint(160, 7)));
    EXPECT_EQ(img.pixel(77, 5), black);
    EXPECT_EQ(img.pixel(82, 5), black);
}

TEST(VokProgressBar, PositionBeyondTheRangeFillsAllAndIsStoredClamped)
{
    TVokProgressBar bar;
    setUp(bar, 200, 10);
    QSignalSpy changed(&bar, &TVokProgressBar::changed);
    bar.SetPosition(150);
    EXPECT_EQ(changed.count(), 1);
    const QImage img = paint(bar);
    EXPECT_EQ(bar.Position(), 100);
    EXPECT_EQ(changed.count(), 1); // clamping while painting is no change event
    EXPECT_EQ(boxOf(img, blue), QRect(1, 1, 198, 8));

    // An empty range: full bar, every marker at the end.
    bar.SetMin(50);
    bar.SetMax(50);
    bar.SetLoopBEnabled(true);
    bar.SetLoopBegin(0);
    const QImage full = paint(bar);
    EXPECT_EQ(bar.Position(), 50);
    EXPECT_EQ(boxOf(full, green), QRect(QPoint(197, 2), QPoint(199, 7)));
    EXPECT_EQ(full.pixel(100, 5), blue);
}

TEST(VokProgressBar, TallBarIsVerticalAndFillsUpwards)
{
    TVokProgressBar bar;
    setUp(bar, 10, 100);
    EXPECT_EQ(bar.Orientation(), pbVertical);
    bar.SetPosition(25);
    bar.SetLoopBEnabled(true);
    bar.SetLoopBegin(-5); // below Min: the marker stands at Min
    bar.SetShowDefault(true);
    const QImage img = paint(bar);
    img.save(QStringLiteral("tests/osd-seekbar-vertical.png"));
    // Inside 8 by 98 from (1, 1): filled from 99 - Round(24.5) = 75 down to the bottom.
    EXPECT_EQ(img.pixel(5, 80), blue);
    EXPECT_EQ(img.pixel(5, 75), blue);
    EXPECT_EQ(img.pixel(5, 74), black); // the loop section, from Min to Max
    EXPECT_EQ(img.pixel(5, 30), black);
    // The loop start marker at the bottom (rows 96 .. 101, cut at the image), the default marker at
    // 99 - Round(49) = 50, each 3 pixels either side.
    EXPECT_EQ(boxOf(img, green).top(), 97);
    EXPECT_EQ(boxOf(img, grey), QRect(QPoint(2, 48), QPoint(7, 51)));

    // The shape decides: a wide bar is horizontal again.
    bar.SetBounds(0, 0, 100, 10);
    EXPECT_EQ(bar.Orientation(), pbHorizontal);
}

TEST(VokProgressBar, ChangeEventsComeFromPositionMinAndLoopLimitsOnly)
{
    TVokProgressBar bar;
    Extended seen = -1;
    QObject::connect(&bar, &TVokProgressBar::changed, [&] { seen = bar.Position(); });
    QSignalSpy changed(&bar, &TVokProgressBar::changed);

    bar.SetMax(500);
    bar.SetPositionDefault(7);
    bar.SetLoopBEnabled(true);
    EXPECT_EQ(changed.count(), 0);
    bar.SetPosition(0); // unchanged
    EXPECT_EQ(changed.count(), 0);
    bar.SetPosition(42);
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(seen, 42); // stored before the event
    bar.SetMin(1);
    bar.SetLoopBegin(3);
    bar.SetLoopEnd(4);
    EXPECT_EQ(changed.count(), 4);
}

TEST(VokProgressBar, TransparentPaintLeavesTheBackgroundAndRemoteBarPaintsOnlyThroughPaintTo)
{
    TVokProgressBar bar;
    setUp(bar, 100, 10);
    bar.SetBevelOuterWidth(0);
    bar.SetPosition(10);
    const QImage img = paint(bar, true);
    // The frame in the background colour, the inside as it was.
    EXPECT_EQ(img.pixel(99, 5), white);
    EXPECT_EQ(img.pixel(50, 0), white);
    EXPECT_EQ(img.pixel(50, 5), qRgb(1, 2, 3));
    EXPECT_EQ(img.pixel(5, 5), blue);

    QWidget parent;
    parent.resize(120, 30);
    QPalette pal;
    pal.setColor(QPalette::Window, Qt::red);
    parent.setPalette(pal);
    parent.setAutoFillBackground(true);
    auto *remote = new TVokProgressBar(&parent);
    remote->SetBounds(10, 10, 100, 10);
    remote->SetRemote(true);
    const QImage shown = parent.grab().toImage();
    EXPECT_EQ(shown.pixel(50, 15), qRgb(255, 0, 0));
    remote->SetRemote(false);
    const QImage painted = parent.grab().toImage();
    EXPECT_NE(painted.pixel(50, 15), qRgb(255, 0, 0));
    remote->SetRemote(true);
    EXPECT_EQ(paint(*remote).pixel(50, 5), white); // PaintTo still paints it
}

} // namespace
