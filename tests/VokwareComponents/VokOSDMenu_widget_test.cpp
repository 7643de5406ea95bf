// The on-screen display: the time line over a transparent video area, messages centred in the
// content area, the seek bar and its mouse, the cached lower area (a paint with no change equals a
// paint from scratch), the time templates, and input that must paint something sensible or nothing.
#include <gtest/gtest.h>

#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <QTimer>

#include <cmath>
#include <memory>

#include "LocaleGuard.h"
#include "PixelBox.h"
#include "VokExtTextDraw.h"
#include "VokOSDMenu.h"
#include "VokProgressBar.h"

namespace {

const QRgb opaqueBlack = qRgba(0, 0, 0, 255);

QFont displayFont()
{
    QFont f(QStringLiteral("DejaVu Sans"));
    f.setPixelSize(16);
    return f;
}

// A display of 640 by 360 with the video from row 60 to row 299, playing at 1:05.5 of an hour.
struct display {
    TVokOSD osd;
    QTimer timer;
    display()
    {
        osd.Font.Font = displayFont();
        osd.Font.Color = clWhite;
        osd.DisplayState = 1;
        osd.MainTimeTemplate = QStringLiteral("{ehi} / {thi}");
        osd.ItemPosition = 65.5L;
        osd.ItemLength = 3600;
        osd.VideoRect = QRect(0, 60, 640, 240);
        timer.setInterval(60000);
        timer.setSingleShot(true);
    }
    QImage render(const QRect &r = QRect(0, 0, 640, 360)) { return osd.Render(r).copy(); }
};

// Rows Top .. Bottom - 1 of two images are the same.
bool sameRows(const QImage &a, const QImage &b, int top, int bottom)
{
    for (int y = top; y < bottom; ++y)
        for (int x = 0; x < a.width(); ++x)
            if (a.pixel(x, y) != b.pixel(x, y))
                return false;
    return true;
}

// Pixels of the dotted message background (grey dots).
QRect greyBox(const QImage &img)
{
    return boxOf(img, qRgba(128, 128, 128, 255));
}

TEST(VokOSD, TimeLineAtTheTopOverATransparentVideoArea)
{
    display d;
    const QImage img = d.render();
    img.save(QStringLiteral("tests/osd-timeline.png"));
    ASSERT_EQ(img.size(), QSize(640, 360));

    // The video area lets the film through; the bars above and below it are opaque black.
    EXPECT_EQ(qAlpha(img.pixel(320, 200)), 0);
    EXPECT_EQ(qAlpha(img.pixel(5, 61)), 0);
    EXPECT_EQ(img.pixel(320, 330), opaqueBlack);
    EXPECT_EQ(img.pixel(2, 2), opaqueBlack);

    // The time line: "0:01:05 / 1:00:00" right-aligned 15 pixels inside the content area (which
    // starts 20 pixels in), in 28 points of the display font with its 2-pixel black outline.
    QImage expected(640, 360, QImage::Format_ARGB32_Premultiplied);
    expected.fill(Qt::black);
    {
        QPainter p(&expected);
        QFont f = displayFont();
        SetFontPointSize(f, 28);
        p.setFont(f);
        TOutlinedTextExtent e;
        DrawOutlinedText(&p, QStringLiteral("0:01:05 / 1:00:00"), 640 - 20 - 15, 20, 2, 0, TA_RIGHT, clWhite, clBlack,
                         clNone, true, TA_TOP, e);
    }
    EXPECT_TRUE(sameRows(img, expected, 0, 60));
    const QRect text = boxOf(img, qRgba(255, 255, 255, 255));
    ASSERT_TRUE(text.isValid());
    EXPECT_LE(text.right(), 640 - 35);
    EXPECT_GT(text.left(), 200);
    EXPECT_GE(text.top(), 20);

    // The same display for an area that does not start at the origin is the same image, drawn once
    // at the area's corner.
    d.osd.VideoRect.translate(100, 50);
    d.osd.MenuCacheValid = false;
    EXPECT_EQ(d.render(QRect(100, 50, 640, 360)), img);
    QImage canvas(800, 500, QImage::Format_ARGB32_Premultiplied);
    canvas.fill(Qt::red);
    {
        QPainter p(&canvas);
        d.osd.PaintTo(&p, QRect(100, 50, 640, 360));
    }
    EXPECT_EQ(canvas.pixel(99, 49), qRgba(255, 0, 0, 255));
    EXPECT_EQ(canvas.pixel(101, 51), opaqueBlack);
    EXPECT_EQ(canvas.pixel(420, 250), qRgba(255, 0, 0, 255)); // the video area shows what was below
    EXPECT_EQ(canvas.copy(100, 50, 640, 60), expected.copy(0, 0, 640, 60).convertToFormat(canvas.format()));
}

TEST(VokOSD, MessagesAreCentredInTheContentArea)
{
    display d;
    d.osd.VideoRect = QRect(0, 0, 640, 360);
    d.osd.DisplayState = 0;
    const QRect content(20, 20, 600, 320);

    // Without a message timer nothing is shown.
    d.osd.ShowMessage(QStringLiteral("Volume 80 %"));
    EXPECT_FALSE(d.osd.MessageVisible());
    EXPECT_FALSE(greyBox(d.render()).isValid());

    d.osd.MSGTimer = &d.timer;
    d.osd.MSGBorderColor = clRed;
    d.osd.ShowMessage(QStringLiteral("Volume 80 %"));
    EXPECT_TRUE(d.osd.MessageVisible());
    EXPECT_TRUE(d.timer.isActive());
    QImage img = d.render();
    img.save(QStringLiteral("tests/osd-message.png"));
    const QRect box = boxOf(img, qRgba(255, 0, 0, 255));
    ASSERT_TRUE(box.isValid());
    EXPECT_LE(std::abs(box.center().x() - content.center().x()), 1);
    EXPECT_LE(std::abs(box.center().y() - content.center().y()), 1);
    EXPECT_TRUE(box.contains(greyBox(img)));
    // Grey dots with the video showing through between them, below the text.
    const QPoint in(box.left() + 20, box.bottom() - 4);
    EXPECT_NE(qAlpha(img.pixel(in)), qAlpha(img.pixel(in + QPoint(1, 0))));
    EXPECT_EQ(qAlpha(img.pixel(box.topLeft())), 0); // the rounded corner is cut away

    // A progress message: MSGWidth wide whatever its text, with its bar inside.
    TVokProgressBar bar;
    bar.SetBounds(0, 0, 200, 10);
    bar.SetColorBar(clYellow);
    bar.SetBevelOuterWidth(0);
    d.osd.MSGProgress = &bar;
    d.osd.MSGWidth = 500;
    d.osd.MSGHeight = 40;
    d.osd.ShowProgressMessage(QStringLiteral("Speed"), 0, 200, 50, 100);
    EXPECT_EQ(bar.Max(), 200);
    EXPECT_EQ(bar.Position(), 50);
    img = d.render();
    img.save(QStringLiteral("tests/osd-progress-message.png"));
    const QRect progress = boxOf(img, qRgba(255, 0, 0, 255));
    EXPECT_EQ(progress.width(), 500);
    EXPECT_LE(std::abs(progress.center().x() - content.center().x()), 1);
    EXPECT_LE(std::abs(progress.center().y() - content.center().y()), 1);
    // The bar lies 10 pixels inside the box's lower part: a quarter of it filled, the rest see-through.
    const QRect filled = boxOf(img, qRgba(255, 255, 0, 255));
    ASSERT_TRUE(filled.isValid());
    EXPECT_EQ(filled.left(), progress.left() + 10);
    EXPECT_EQ(filled.bottom(), progress.bottom() - 10);
    EXPECT_NEAR(filled.width(), 480 / 4, 1);
    EXPECT_EQ(qAlpha(img.pixel(filled.right() + 50, filled.center().y())), 0);

    // Hidden again: the display is as if there had never been a message.
    d.osd.HideMessage();
    display fresh;
    fresh.osd.VideoRect = d.osd.VideoRect;
    fresh.osd.DisplayState = 0;
    EXPECT_EQ(d.render(), fresh.render());
}

TEST(VokOSD, LowerAreaIsRenderedOnceUntilInvalidatedAndEqualsAFreshPaint)
{
    display d;
    int renders = 0;
    d.osd.OnSubtitlesRender = [&](QObject *sender, QPainter *canvas, const QRect &rect) {
        if (sender == &d.osd)
            ++renders;
        canvas->fillRect(QRect(rect.center().x() - 50, rect.bottom() - 30, 100, 20), Qt::green);
    };
    const QImage first = d.render();
    EXPECT_EQ(renders, 1);
    EXPECT_TRUE(d.osd.MenuCacheValid);

    // Ticks of the clock change the time line only; the subtitles are not painted again.
    for (int tick = 1; tick <= 3; ++tick) {
        d.osd.ItemPosition = 65.5L + tick;
        d.render();
    }
    d.osd.MSGTimer = &d.timer;
    d.osd.ShowMessage(QStringLiteral("A message over the subtitles"));
    d.render();
    d.osd.HideMessage();
    d.osd.SetTitleText(QStringLiteral("Film"));
    const QImage cached = d.render();
    EXPECT_EQ(renders, 1);

    display fresh;
    fresh.osd.OnSubtitlesRender = d.osd.OnSubtitlesRender;
    fresh.osd.ItemPosition = d.osd.ItemPosition;
    fresh.osd.SetTitleText(QStringLiteral("Film"));
    EXPECT_EQ(cached, fresh.render());
    EXPECT_NE(cached, first);
    EXPECT_EQ(qGreen(cached.pixel(320, 320)), 255);

    d.osd.MenuCacheValid = false;
    d.render();
    EXPECT_EQ(renders, 2);

    // A new background colour with the cache still valid: the rows above are drawn anew, the lower
    // area comes back from the cache as it was rendered.
    d.osd.BGColor = clRed;
    QImage recoloured = d.render();
    EXPECT_EQ(renders, 2);
    EXPECT_EQ(recoloured.pixel(5, 5), qRgba(255, 0, 0, 255));
    EXPECT_EQ(recoloured.pixel(320, 330), opaqueBlack);
    EXPECT_EQ(qGreen(recoloured.pixel(320, 320)), 255);
    d.osd.MenuCacheValid = false;
    recoloured = d.render();
    EXPECT_EQ(recoloured.pixel(320, 330), qRgba(255, 0, 0, 255));
}

// The display is drawn over the picture only where it painted (PaintedRegion): every pixel that is not
// transparent lies in it, so that painting the region over a picture equals drawing the whole display
// over it. A display that changes from render to render (subtitles that move and go, a message, the
// time line switched off and on, the video rectangle and the background changed) is each time the
// display a fresh one renders: what an earlier render painted is cleared where it was.
TEST(VokOSD, TheDisplayIsDrawnOverThePictureOnlyWhereItPaintedAndClearedWhereItHadPainted)
{
    struct Step {
        const char *what;
        int state;
        QRect subtitle; // where the subtitle painter fills (lower-area coordinates); empty: none
        bool message;
        QRect video;
        TColor background;
    };
    const Step steps[] = {
        {"a subtitle at the bottom", 1, QRect(200, 150, 240, 40), false, QRect(0, 60, 640, 240), clBlack},
        {"the subtitle moved up", 1, QRect(100, 20, 200, 30), false, QRect(0, 60, 640, 240), clBlack},
        {"no subtitle, a message", 1, QRect(), true, QRect(0, 60, 640, 240), clBlack},
        {"state 0 with a subtitle", 0, QRect(300, 200, 100, 30), false, QRect(0, 60, 640, 240), clBlack},
        {"full screen: the video everywhere", 0, QRect(300, 200, 100, 30), true, QRect(0, 0, 640, 360), clBlack},
        {"the time line again, nothing else", 1, QRect(), false, QRect(0, 0, 640, 360), clBlack},
        {"bars again, no background", 1, QRect(20, 100, 60, 60), false, QRect(80, 0, 480, 360), clNone},
        {"a red background", 2, QRect(20, 100, 60, 60), false, QRect(80, 0, 480, 360), clRed},
    };
    QRect subtitle;
    auto paintSubtitle = [&subtitle](QObject *, QPainter *canvas, const QRect &) {
        if (!subtitle.isEmpty())
            canvas->fillRect(subtitle, QColor(0, 255, 0, 160));
    };
    display d;
    d.osd.MSGTimer = &d.timer;
    d.osd.OnSubtitlesRender = paintSubtitle;
    const QRect area(0, 0, 640, 360);
    QImage picture(area.size(), QImage::Format_RGB32);
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            picture.setPixel(x, y, qRgb(x % 256, y % 256, (x + y) % 256));
    for (const Step &step : steps) {
        SCOPED_TRACE(step.what);
        subtitle = step.subtitle;
        d.osd.DisplayState = step.state;
        d.osd.VideoRect = step.video;
        d.osd.BGColor = step.background;
        d.osd.MenuCacheValid = false;
        if (step.message)
            d.osd.ShowMessage(QStringLiteral("A message"));
        else
            d.osd.HideMessage();
        const QImage shown = d.render();
        // Every pixel that is not transparent lies in the painted region.
        const QRegion painted = d.osd.PaintedRegion();
        int outside = 0;
        for (int y = 0; y < shown.height(); ++y)
            for (int x = 0; x < shown.width(); ++x)
                if (shown.pixel(x, y) != 0 && !painted.contains(QPoint(x, y)))
                    ++outside;
        EXPECT_EQ(outside, 0);
        // The same as a fresh display's rendering.
        display fresh;
        fresh.osd.MSGTimer = &fresh.timer;
        fresh.osd.OnSubtitlesRender = paintSubtitle;
        fresh.osd.DisplayState = step.state;
        fresh.osd.VideoRect = step.video;
        fresh.osd.BGColor = step.background;
        if (step.message)
            fresh.osd.ShowMessage(QStringLiteral("A message"));
        EXPECT_EQ(shown, fresh.render());
        // Painted over the picture: the same as the whole display drawn over it.
        QImage overRegion = picture;
        {
            QPainter p(&overRegion);
            d.osd.PaintTo(&p, area);
        }
        QImage overWhole = picture;
        {
            QPainter p(&overWhole);
            p.drawImage(0, 0, shown);
        }
        EXPECT_EQ(overRegion, overWhole);
    }
}

// The background colour lies around the video and the video shows through, on every side of a
// video rectangle that leaves room all round, also when the display is drawn anew over an earlier
// picture.
TEST(VokOSD, BackgroundSurroundsTheVideoOnEverySide)
{
    display d;
    d.osd.DisplayState = 0;
    d.osd.BGColor = clRed;
    d.osd.VideoRect = QRect(100, 60, 400, 200);
    for (int round = 0; round < 2; ++round) {
        d.osd.MenuCacheValid = false;
        const QImage img = d.render();
        const QRgb red = qRgba(255, 0, 0, 255);
        for (const QPoint &p : {QPoint(5, 5), QPoint(300, 59), QPoint(99, 150), QPoint(500, 150), QPoint(300, 260),
                                QPoint(639, 359)})
            EXPECT_EQ(img.pixel(p), red) << p.x() << "," << p.y();
        for (const QPoint &p : {QPoint(100, 60), QPoint(499, 259), QPoint(300, 150)})
            EXPECT_EQ(qAlpha(img.pixel(p)), 0) << p.x() << "," << p.y();
        d.osd.VideoRect = QRect(100, 60, 400, 200);
    }
}

TEST(VokOSD, StateZeroShowsOnlyTheLowerAreaAndTheMessage)
{
    display d;
    d.osd.DisplayState = 0;
    d.osd.OnSubtitlesRender = [](QObject *, QPainter *canvas, const QRect &rect) {
        canvas->fillRect(QRect(rect.left(), rect.top(), 10, 10), Qt::green);
    };
    const QImage img = d.render();
    EXPECT_FALSE(boxOf(img, qRgba(255, 255, 255, 255)).isValid()); // no time text
    EXPECT_EQ(img.pixel(20, 20), qRgba(0, 255, 0, 255));          // the lower area starts at the top
    EXPECT_EQ(d.osd.SeekRect(), QRect(QPoint(-10, -10), QPoint(-11, -11)));
}

TEST(VokOSD, SeekBarIsPaintedAtTheTopAndTakesTheMouseThere)
{
    display d;
    TVokProgressBar bar;
    bar.SetBounds(0, 0, 50, 10);
    bar.SetRemote(true);
    bar.SetColorBar(clYellow);
    bar.SetColorBackground(clNavy);
    bar.SetBevelOuterWidth(0);
    bar.SetMax(3600);
    bar.SetPosition(1800);
    d.osd.OSDSeek = &bar;
    d.osd.SeekHoverText = QStringLiteral("1637 / 0:01:05");

    QImage img = d.render(QRect(10, 10, 640, 360));
    EXPECT_EQ(d.osd.SeekRect(), QRect(30, 30, 600, 10));
    EXPECT_EQ(bar.width(), 600);
    EXPECT_EQ(img.pixel(100, 25), qRgba(255, 255, 0, 255));
    EXPECT_NE(img.pixel(500, 25), qRgba(255, 255, 0, 255));

    QPoint pressed(-1, -1);
    bar.OnMouseDown = [&](TVokProgressBar *sender, Qt::MouseButton, Qt::KeyboardModifiers, int x, int y) {
        EXPECT_EQ(sender, &bar);
        pressed = QPoint(x, y);
    };
    EXPECT_FALSE(d.osd.SeekBarMouseDown(Qt::LeftButton, {}, 40, 45));
    EXPECT_TRUE(d.osd.SeekBarMouseDown(Qt::LeftButton, {}, 40, 35));
    EXPECT_EQ(pressed, QPoint(10, 5));

    // The hint appears left on the time line's row while the mouse is over the bar; the move is the
    // bar's only when the bar has a handler for it.
    EXPECT_FALSE(d.osd.SeekBarMouseMove({}, 200, 31));
    EXPECT_TRUE(d.osd.SeekHover());
    QPoint moved(-1, -1);
    bar.OnMouseMove = [&](TVokProgressBar *, Qt::KeyboardModifiers, int x, int y) { moved = QPoint(x, y); };
    EXPECT_TRUE(d.osd.SeekBarMouseMove({}, 200, 31));
    EXPECT_EQ(moved, QPoint(170, 1));
    EXPECT_TRUE(d.osd.SeekHover());
    img = d.render(QRect(10, 10, 640, 360));
    img.save(QStringLiteral("tests/osd-seek-hover.png"));
    const QRect white = boxOf(img, qRgba(255, 255, 255, 255));
    EXPECT_LT(white.left(), 60);
    EXPECT_GE(white.top(), 30);
    EXPECT_FALSE(d.osd.SeekBarMouseMove({}, 200, 100));
    EXPECT_FALSE(d.osd.SeekHover());
    EXPECT_GT(boxOf(d.render(QRect(10, 10, 640, 360)), qRgba(255, 255, 255, 255)).left(), 200);
}

TEST(VokOSD, AMessageOfSeveralLinesShowsEachLineCentredInABoxAsHighAsTheLines)
{
    display d;
    d.osd.VideoRect = QRect(0, 0, 640, 360);
    d.osd.DisplayState = 0;
    d.osd.MSGTimer = &d.timer;
    d.osd.MSGBorderColor = clRed;
    d.osd.ShowMessage(QStringLiteral("One line"));
    const QRect single = boxOf(d.render(), qRgba(255, 0, 0, 255));
    d.osd.ShowMessage(QStringLiteral("Short\r\nA much longer second line\nEnd"));
    const QImage img = d.render();
    const QRect box = boxOf(img, qRgba(255, 0, 0, 255));
    ASSERT_TRUE(single.isValid());
    ASSERT_TRUE(box.isValid());
    QFont font = displayFont();
    SetFontPointSize(font, 16); // MSGFontSize
    const QFontMetrics fm(font);
    EXPECT_EQ(box.height() - single.height(), 2 * fm.height());
    EXPECT_NEAR(box.width(), fm.horizontalAdvance(QStringLiteral("A much longer second line")) + 16, 2);
    // Three rows of text, each centred on the box.
    QList<QRect> rows;
    for (int y = box.top(); y <= box.bottom(); ++y) {
        QRect row;
        for (int x = box.left(); x <= box.right(); ++x)
            if (img.pixel(x, y) == qRgba(255, 255, 255, 255))
                row |= QRect(x, y, 1, 1);
        if (!row.isValid())
            continue;
        if (!rows.isEmpty() && rows.last().bottom() == y - 1)
            rows.last() |= row;
        else
            rows.append(row);
    }
    ASSERT_EQ(rows.size(), 3);
    for (const QRect &row : rows)
        EXPECT_LE(std::abs(row.center().x() - box.center().x()), 2);
    EXPECT_GT(rows.at(1).width(), 2 * rows.at(0).width());
}

TEST(VokOSD, TheTitlesOutlineIsWholeAboveTheLowerArea)
{
    // A title with descenders and a wide red outline: the outline stands as far below the letters as
    // beside them, though it reaches into the lower area; a paint from the cache shows the same.
    display d;
    d.osd.VideoRect = QRect();
    d.osd.MainTimeTemplate.clear();
    d.osd.FontBorder = 4;
    d.osd.FontBorderColor = clRed;
    d.osd.SetTitleText(QStringLiteral("gjpqy"));
    int subtitlePaints = 0;
    d.osd.OnSubtitlesRender = [&](QObject *, QPainter *, const QRect &) { ++subtitlePaints; };
    const QImage fresh = d.render();
    const QRect letters = boxOf(fresh, qRgba(255, 255, 255, 255));
    const QRect outline = boxOf(fresh, qRgba(255, 0, 0, 255));
    ASSERT_TRUE(letters.isValid());
    EXPECT_EQ(outline.bottom() - letters.bottom(), 4);
    EXPECT_EQ(letters.left() - outline.left(), 4);
    const QImage cached = d.render();
    EXPECT_EQ(subtitlePaints, 1);
    EXPECT_EQ(cached, fresh);
}

TEST(VokOSD, SizesAndZoomsThatLeaveNoRoomPaintLittleOrNothing)
{
    display d;
    d.osd.MSGTimer = &d.timer;
    d.osd.ShowMessage(QStringLiteral("Hello"));
    EXPECT_TRUE(d.osd.Render(QRect()).isNull());
    EXPECT_TRUE(d.osd.Render(QRect(5, 5, 0, 100)).isNull());
    // Smaller than the margins: only the background.
    const QImage tiny = d.render(QRect(0, 0, 30, 30));
    EXPECT_EQ(tiny.pixel(15, 15), opaqueBlack);
    EXPECT_EQ(d.osd.SeekRect().width(), 0);
    // Zooms far too large or not numbers, with a menu open: something is painted and the paint ends.
    TVokOSDMenuRoot menu;
    for (const char *name : {"File", "Play", "Info"})
        menu.RootItem()->Items().Add()->DisplayName = QString::fromLatin1(name);
    menu.RootItem()->SetItemIndex(1);
    d.osd.OSDMenu = &menu;
    d.osd.DisplayState = 3;
    for (Extended zoom : {1.0e9L, -3.0L, 0.0L, std::numeric_limits<Extended>::quiet_NaN()}) {
        d.osd.FontGeneralZoom = zoom;
        d.osd.MenuCacheValid = false;
        d.osd.ShowMessage(QStringLiteral("Hello"));
        EXPECT_EQ(d.render().size(), QSize(640, 360)) << double(zoom);
    }
    // A message larger than the display is cut to the content area.
    d.osd.DisplayState = 1;
    d.osd.FontGeneralZoom = 40;
    d.osd.ShowMessage(QStringLiteral("A message wider than any display"));
    const QImage big = d.render();
    big.save(QStringLiteral("tests/osd-huge-message.png"));
    EXPECT_EQ(big.pixel(5, 330), opaqueBlack);
    EXPECT_NE(qAlpha(big.pixel(400, 200)), qAlpha(big.pixel(401, 200))); // the dotted box fills the middle
}

// ---- time templates -------------------------------------------------------------------------------

const QStringList words = {QStringLiteral("el."),  QStringLiteral("rem."), QStringLiteral("clk."),
                           QStringLiteral("ete."), QStringLiteral("nsub."), QStringLiteral("tot."),
                           QStringLiteral("HMS"),  QStringLiteral("s"),    QStringLiteral("ms"),
                           QStringLiteral("Fr."),  QStringLiteral("PLS"),  QStringLiteral("item")};

TEST(VokOSDTimeTemplate, PlaceholdersAreReplacedByValuesOrCaptions)
{
    const localeGuard c(QLocale::C);
    TOSDTimeValues v;
    v.ItemPosition = 65.5L;
    v.ItemLength = 3600;
    v.PlayListPosition = 30.75L;
    v.PlayListLength = 100;
    v.NextSubtitleTime = 63;
    v.ItemFrame = 1637;
    v.ItemFrameCount = 90000;
    v.NextSubtitleFrame = 1700;
    const QDateTime now(QDate(2024, 5, 1), QTime(13, 45, 10));
    struct Case {
        const char16_t *Template;
        bool Describe;
        const char16_t *Result;
    };
    const Case cases[] = {
        {u"{ehi} / {thi}", false, u"0:01:05 / 1:00:00"},
        {u"{eti}", false, u"500"},
        {u"{rvp}", false, u"69"},
        {u"{rtp}", false, u"250"},
        {u"{efi}/{rfi}/{tfi}", false, u"1637/88363/90000"},
        {u"{sh } {sv } {st } {sf }", false, u"-0:00:02 -2 -500 63"},
        {u"{ch } {khi} {khp}", false, u"13:45:10 14:44:04 13:46:19"},
        {u"{ehp}", true, u"el. HMS PLS"},
        {u"{khp}", true, u"ete. HMS PLS"},
        {u"{sf } {ch }", true, u"nsub. Fr. clk. HMS"},
        // Unknown, unclosed, repeated and nested braces; format specifiers are plain text.
        {u"{xyz} {ehi {ehi}{ehi} {{eti}}", false, u"{xyz} {ehi 0:01:050:01:05 {500}"},
        {u"%s %d %n {", false, u"%s %d %n {"},
        {u"{sh}", false, u"{sh}"},
        {u"", false, u""},
    };
    for (const Case &c : cases)
        EXPECT_EQ(FormatTimeTemplate(QString::fromUtf16(c.Template), c.Describe, words, v, now),
                  QString::fromUtf16(c.Result))
            << QString::fromUtf16(c.Template).toStdString();

    // A caption word with a placeholder in it is not expanded again; missing words are empty.
    EXPECT_EQ(FormatTimeTemplate(QStringLiteral("{evi}"), true, {QStringLiteral("{thi}")}, v, now),
              QStringLiteral("{thi}  "));
}

TEST(VokOSDTimeTemplate, RemainingTimesDoNotGoBelowZero)
{
    const localeGuard c(QLocale::C);
    TOSDTimeValues v;
    v.ItemPosition = 120.25L; // past the known length
    v.ItemLength = 100;
    v.ItemFrame = 3006;
    v.ItemFrameCount = 2500;
    const QDateTime now(QDate(2024, 5, 1), QTime(23, 59, 59));
    EXPECT_EQ(FormatTimeTemplate(QStringLiteral("{rhi}|{rvi}|{rti}|{rfi}|{khi}"), false, words, v, now),
              QStringLiteral("0:00:00|0|000|0|23:59:59"));
    // Extreme values are written, not wrapped round.
    v.ItemPosition = 1.0e30L;
    v.ItemFrame = std::numeric_limits<Int64>::min();
    v.ItemFrameCount = std::numeric_limits<Int64>::max();
    EXPECT_EQ(FormatTimeTemplate(QStringLiteral("{evi} {rfi}"), false, words, v, now),
              QStringLiteral("9223372036854775807 9223372036854775807"));
}

// A time is rounded to whole milliseconds once, so that its parts agree: a position held a hair below
// its millisecond (10.03 s as a double, frame 449 at 25 fps) shows that millisecond, and one a hair
// below the next second shows that second with 000; so for negative times and remaining times.
TEST(VokOSDTimeTemplate, TimesShowTheirNearestMillisecondInEveryPart)
{
    const localeGuard c(QLocale::C);
    struct Case {
        const char *What;
        Extended Position;
        Extended Length;
        Extended NextSubtitle;
        const char16_t *Template;
        const char16_t *Result;
    };
    const Extended just17_96 = std::nextafter(17.96L, 0.0L); // frame 449 at 25 fps, a hair short
    const Case cases[] = {
        {"a seek to 10.030", Extended(10.03), 60, 0, u"{ehi},{eti} {evi}", u"0:00:10,030 10"},
        {"frame 449 at 25 fps", just17_96, 60, 0, u"{ehi},{eti}", u"0:00:17,960"},
        {"the next second", 10.9996L, 60, 0, u"{ehi},{eti} {evi}", u"0:00:11,000 11"},
        {"the next hour", 3599.9996L, 7200, 0, u"{ehi},{eti}", u"1:00:00,000"},
        {"half a millisecond after", 10.0004L, 60, 0, u"{ehi},{eti}", u"0:00:10,000"},
        {"the length", 0, Extended(3600.03), 0, u"{thi},{tti} {tvi}", u"1:00:00,030 3600"},
        {"remaining, a hair short", 10, Extended(30.03), 0, u"{rhi},{rti} {rvi}", u"0:00:20,030 20"},
        {"remaining, the next second", 49.0004L, 60, 0, u"{rhi},{rti} {rvi}", u"0:00:11,000 11"},
        {"a subtitle 10.030 back", Extended(10.03), 60, 0, u"{sh } {sv } {st }", u"-0:00:10 -10 -030"},
        {"a subtitle 10.9996 back", 10.9996L, 60, 0, u"{sh } {sv } {st }", u"-0:00:11 -11 000"},
        {"a subtitle 0.4 ms ahead", 5, 60, 5.0004L, u"{sh } {sv } {st }", u"0:00:00 0 000"},
        {"a subtitle 0.4 ms back", 5.0004L, 60, 5, u"{sh } {sv } {st }", u"0:00:00 0 000"},
        {"a subtitle half a second back", 5.5L, 60, 5, u"{sh } {sv } {st }", u"-0:00:00 0 -500"},
    };
    for (const Case &k : cases) {
        TOSDTimeValues v;
        v.ItemPosition = k.Position;
        v.ItemLength = k.Length;
        v.NextSubtitleTime = k.NextSubtitle;
        // The playlist's values are read the same way.
        v.PlayListPosition = k.Position;
        v.PlayListLength = k.Length;
        QString playList = QString::fromUtf16(k.Template);
        playList.replace(QLatin1String("i}"), QLatin1String("p}"));
        EXPECT_EQ(FormatTimeTemplate(QString::fromUtf16(k.Template), false, words, v, QDateTime()), QString::fromUtf16(k.Result))
            << k.What;
        EXPECT_EQ(FormatTimeTemplate(playList, false, words, v, QDateTime()), QString::fromUtf16(k.Result)) << k.What;
    }
}

TEST(VokOSDTimeTemplate, DisplayExpandsWithItsOwnValues)
{
    TVokOSD osd;
    osd.ItemPosition = 30.9L;
    osd.ItemLength = 100;
    EXPECT_EQ(osd.TimeTemplateText(QStringLiteral("{rvi} {evi}")), QStringLiteral("69 30"));
    EXPECT_EQ(osd.FormatTimeTemplate(QStringLiteral("{rvi}"), true, words), QStringLiteral("rem. s item"));
}

} // namespace
