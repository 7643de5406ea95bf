// The picture layout: where the frame goes in the video window for each aspect mode, side ratio, zoom
// and offset, with the offset limits; UpdatePlayerOSD laying a real film out only while the player is
// seen; films without a picture and windows or values out of all measure; the frame made at the
// picture's size through resizes, paused or playing, and at full screen; the window's own picture
// (the frame's pixels with the display over them) at full screen and after a resize; a new frame
// repainting the picture only.
#include <QLayout>
#include <QPaintEvent>
#include <QScreen>
#include <QTabWidget>
#include <QWindow>
#include <gst/gst.h>

#include "PlayerTestSupport.h"
#include "VokOSDPanel.h"
#include "VideoOutput.h"
#include "VokOSDMenu.h"

using namespace playertest;

namespace {

struct LayoutCase {
    const char *what;
    QSize window;
    QSize film;
    int aspectMode, sideRatio, zoom, offsetX, offsetY;
    QRect picture;
    int left, right, top, bottom; // offset limits
    int clampedX, clampedY;
};

const QSize pal(720, 576);
const QSize xga(1024, 768);

const LayoutCase layoutCases[] = {
    // Free: the film's own pixel proportions (1.25); the window is wider, so the height fills it.
    {"free", xga, pal, 0, 100, 0, 0, 0, QRect(32, 0, 960, 768), -10, 10, -8, 8, 0, 0},
    {"free, zoom 20", xga, pal, 0, 100, 20, 0, 0, QRect(-7343, -5900, 15711, 12569), -84, 84, -67, 67, 0, 0},
    {"free, zoom -20", xga, pal, 0, 100, -20, 0, 0, QRect(482, 360, 58, 46), -5, 5, -4, 4, 0, 0},
    {"free, side ratio 200", xga, pal, 0, 200, 0, 0, 0, QRect(0, 179, 1024, 409), -10, 10, -6, 6, 0, 0},
    {"a mode beyond the list is free", xga, pal, 9, 100, 0, 0, 0, QRect(32, 0, 960, 768), -10, 10, -8, 8, 0, 0},
    // The fixed ratios; 4:3 is the window's own ratio and fills it.
    {"4:3", xga, pal, 1, 100, 0, 0, 0, QRect(0, 0, 1024, 768), -10, 10, -8, 8, 0, 0},
    {"16:9", xga, pal, 2, 100, 0, 0, 0, QRect(0, 96, 1024, 576), -10, 10, -7, 7, 0, 0},
    {"1.85", xga, pal, 3, 100, 0, 0, 0, QRect(0, 107, 1024, 553), -10, 10, -7, 7, 0, 0},
    {"2.20", xga, pal, 4, 100, 0, 0, 0, QRect(0, 151, 1024, 465), -10, 10, -6, 6, 0, 0},
    {"2.35", xga, pal, 5, 100, 0, 0, 0, QRect(0, 166, 1024, 435), -10, 10, -6, 6, 0, 0},
    {"2.40", xga, pal, 6, 100, 0, 0, 0, QRect(0, 170, 1024, 426), -10, 10, -6, 6, 0, 0},
    // The side ratio stretches only the free mode.
    {"16:9 ignores the side ratio", xga, pal, 2, 50, 0, 0, 0, QRect(0, 96, 1024, 576), -10, 10, -7, 7, 0, 0},
    // Offsets move by 100 pixels a step, within the limits.
    {"offsets", xga, pal, 0, 100, 0, 3, -2, QRect(332, -200, 960, 768), -10, 10, -8, 8, 3, -2},
    {"offsets beyond the limits", xga, pal, 0, 100, 0, 50, -50, QRect(1032, -800, 960, 768), -10, 10, -8, 8, 10, -8},
    {"offsets of a zoomed picture", xga, pal, 0, 100, 20, -1000, 1000, QRect(-15743, 799, 15711, 12569), -84, 84, -67,
     67, -84, 67},
    // A tiny window still gets a picture of 10 pixels a side.
    {"5 x 5 window", QSize(5, 5), pal, 0, 100, 0, 0, 0, QRect(-2, -1, 10, 8), 0, 0, 0, 0, 0, 0},
    // Values out of the settings' ranges count as their nearest end.
    {"zoom 1000", xga, pal, 0, 100, 1000, 0, 0, QRect(-7343, -5900, 15711, 12569), -84, 84, -67, 67, 0, 0},
    {"side ratio 0", xga, pal, 0, 0, 0, 0, 0, QRect(272, 0, 480, 768), -8, 8, -8, 8, 0, 0},
};

TEST(PictureLayout, EachAspectModeZoomAndOffset)
{
    for (const LayoutCase &c : layoutCases) {
        const TPictureLayout l = PictureLayout(c.window, c.film, c.aspectMode, c.sideRatio, c.zoom, c.offsetX, c.offsetY);
        EXPECT_EQ(l.Picture, c.picture) << c.what;
        EXPECT_EQ(l.OffsetLimits.left(), c.left) << c.what;
        EXPECT_EQ(l.OffsetLimits.right(), c.right) << c.what;
        EXPECT_EQ(l.OffsetLimits.top(), c.top) << c.what;
        EXPECT_EQ(l.OffsetLimits.bottom(), c.bottom) << c.what;
        EXPECT_EQ(l.OffsetX, c.clampedX) << c.what;
        EXPECT_EQ(l.OffsetY, c.clampedY) << c.what;
    }
}

TEST(PictureLayout, WindowsAndFilmsOutOfAllMeasureGiveAUsableRectangle)
{
    const QSize windows[] = {QSize(0, 0), QSize(0, 500), QSize(500, 0), QSize(-5, -5), QSize(100000, 1)};
    const QSize films[] = {QSize(1, 100000), QSize(100000, 1), QSize(0, 0), QSize(65535, 65535)};
    for (const QSize &w : windows)
        for (const QSize &f : films)
            for (int zoom : {-20, 0, 20}) {
                const TPictureLayout l = PictureLayout(w, f, 0, 200, zoom, 1000000, -1000000);
                // The side the picture is fitted to has at least 10 pixels; the other may shrink to none.
                EXPECT_GE(std::max(l.Picture.width(), l.Picture.height()), 10);
                EXPECT_GE(std::min(l.Picture.width(), l.Picture.height()), 0);
                EXPECT_LE(l.Picture.width(), 1 << 24);
                EXPECT_LE(l.Picture.height(), 1 << 24);
                EXPECT_LE(l.OffsetLimits.left(), l.OffsetLimits.right());
                EXPECT_LE(l.OffsetLimits.top(), l.OffsetLimits.bottom());
            }
}

TEST(PictureLayout, FramesAreMadeAtThePicturesSizeUnlessAZoomedPictureHasMorePixelsThanTheFilm)
{
    const QSize hd(1920, 1080);
    struct {
        const char *what;
        QSize picture, window, film, frame;
    } cases[] = {
        {"a film larger than the window", QSize(1000, 562), QSize(1000, 600), hd, QSize(1000, 562)},
        {"a film smaller than the window", QSize(1000, 750), QSize(1100, 750), QSize(160, 120), QSize(1000, 750)},
        {"full screen", QSize(1600, 900), QSize(1600, 1000), hd, QSize(1600, 900)},
        {"zoomed past the window, fewer pixels than the film", QSize(1150, 646), QSize(1000, 600), hd, QSize(1150, 646)},
        {"zoomed past the window, more pixels than the film", QSize(15711, 12569), QSize(1024, 768), pal, QSize()},
        {"no picture", QSize(), QSize(1024, 768), pal, QSize()},
    };
    for (const auto &c : cases)
        EXPECT_EQ(ShownFrameSize(c.picture, c.window, c.film), c.frame) << c.what;
}

class PlayerLayout : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { startProgram(); }
    void SetUp() override
    {
        resetPlayer();
        frmMain->mainPageControl->setCurrentWidget(frmMain->TabSheetPlayerX);
    }
    void TearDown() override
    {
        frmPlayer->FAspectMode = 0;
        frmPlayer->FSideRatio = 100;
        frmPlayer->FZoom = 0;
        frmPlayer->FOffsetX = 0;
        frmPlayer->FOffsetY = 0;
        resetPlayer();
    }

    // Loads a film and waits for its first frame on the panel.
    static void loadAndShow(const QString &Name)
    {
        ASSERT_TRUE(loadFilm(MediaFixture::instance().path(Name)));
        const quint64 before = frmPlayer->FVideo->FrameCount();
        SeekToTime(0.5);
        ASSERT_TRUE(waitFor([&] { return frmPlayer->FVideo->FrameCount() > before; }));
    }
};

// The box of the pixels of Image for which Test holds.
template <typename Test>
QRect boxWhere(const QImage &Image, Test test)
{
    QRect box;
    for (int y = 0; y < Image.height(); ++y)
        for (int x = 0; x < Image.width(); ++x)
            if (test(Image.pixelColor(x, y)))
                box |= QRect(x, y, 1, 1);
    return box;
}

bool isBlue(const QColor &C)
{
    return C.blue() > 180 && C.red() < 60 && C.green() < 60;
}

TEST_F(PlayerLayout, TheFrameIsPaintedWhereTheLayoutPutsItAndTheOffsetsAreClamped)
{
    loadAndShow(QStringLiteral("blue.mkv"));
    const QRect panel = frmPlayer->OSDPanel->rect();
    ASSERT_GT(panel.width(), panel.height()); // a wide panel: 4:3 leaves bars left and right

    struct Step {
        int aspect, zoom, offsetX, offsetY;
    };
    for (const Step s : {Step{0, 0, 0, 0}, Step{2, 0, 0, 0}, Step{0, 3, 1, -1}, Step{6, 0, 99, 99}}) {
        frmPlayer->FAspectMode = TAspectRatioMode(s.aspect);
        frmPlayer->FZoom = s.zoom;
        frmPlayer->FOffsetX = s.offsetX;
        frmPlayer->FOffsetY = s.offsetY;
        UpdatePlayerOSD();
        const TPictureLayout expected = PictureLayout(panel.size(), QSize(160, 120), s.aspect, 100, s.zoom, s.offsetX, s.offsetY);
        EXPECT_EQ(frmPlayer->VideoRect(), expected.Picture);
        EXPECT_EQ(frmPlayer->OSD->VideoRect, expected.Picture);
        EXPECT_EQ(frmPlayer->FOffsetLimits, expected.OffsetLimits);
        EXPECT_EQ(frmPlayer->FOffsetX, expected.OffsetX);
        EXPECT_EQ(frmPlayer->FOffsetY, expected.OffsetY);
        // The blue picture covers exactly its rectangle within the panel; the rest is black.
        const QImage shot = frmPlayer->OSDPanel->grab().toImage();
        const QRect blue = boxWhere(shot, isBlue);
        const QRect shown = expected.Picture & panel;
        EXPECT_LE(std::abs(blue.left() - shown.left()), 1) << s.aspect << " " << s.zoom;
        EXPECT_LE(std::abs(blue.right() - shown.right()), 1);
        EXPECT_LE(std::abs(blue.top() - shown.top()), 1);
        EXPECT_LE(std::abs(blue.bottom() - shown.bottom()), 1);
        if (shown.left() > 1) {
            EXPECT_EQ(shot.pixelColor(shown.left() - 2, shown.center().y()), QColor(Qt::black));
        }
    }
}

TEST_F(PlayerLayout, NothingIsLaidOutWhileAnotherTabIsInFront)
{
    loadAndShow(QStringLiteral("blue.mkv"));
    UpdatePlayerOSD();
    const QRect before = frmPlayer->VideoRect();
    frmMain->mainPageControl->setCurrentWidget(frmMain->TabSheetSettingsX);
    frmPlayer->FZoom = 5;
    frmPlayer->FOffsetX = 500;
    UpdatePlayerOSD();
    EXPECT_EQ(frmPlayer->VideoRect(), before);
    EXPECT_EQ(frmPlayer->FOffsetX, 500);
    // Bringing the player to the front lays the picture out as it is now.
    frmMain->mainPageControl->setCurrentWidget(frmMain->TabSheetPlayerX);
    EXPECT_EQ(frmPlayer->VideoRect(),
              PictureLayout(frmPlayer->OSDPanel->size(), QSize(160, 120), 0, 100, 5, 500, 0).Picture);
    EXPECT_EQ(frmPlayer->FOffsetX, frmPlayer->FOffsetLimits.right());
}

TEST_F(PlayerLayout, AFilmWithoutPictureLeavesTheWholeWindowToTheDisplay)
{
    ASSERT_TRUE(loadFilm(MediaFixture::instance().path(QStringLiteral("sound.mp3"))));
    UpdatePlayerOSD();
    EXPECT_EQ(frmPlayer->OSD->VideoRect, frmPlayer->OSDPanel->rect());
    EXPECT_EQ(frmPlayer->VideoRect(), frmPlayer->OSDPanel->rect());
    const QImage shot = frmPlayer->OSDPanel->grab().toImage();
    EXPECT_EQ(boxWhere(shot, [](const QColor &c) { return c != QColor(Qt::black); }), QRect());
}

TEST_F(PlayerLayout, HugeZoomTinyAndEmptyPanelsPaintWithoutHarm)
{
    loadAndShow(QStringLiteral("blue.mkv"));
    frmPlayer->FZoom = 1000;
    frmPlayer->FSideRatio = -7;
    frmPlayer->FOffsetX = -2000000000;
    UpdatePlayerOSD();
    const QImage shot = frmPlayer->OSDPanel->grab().toImage();
    EXPECT_FALSE(shot.isNull());
    EXPECT_EQ(frmPlayer->FOffsetX, frmPlayer->FOffsetLimits.left());
    for (const QSize size : {QSize(0, 0), QSize(1, 1), QSize(3, 0)}) {
        frmPlayer->OSDPanel->resize(size);
        UpdatePlayerOSD();
        (void)frmPlayer->OSDPanel->grab();
        frmPlayer->OSDPanel->repaint();
    }
    frmPlayer->OSDPanel->setGeometry(frmPlayer->Video->rect());
    frmPlayer->FZoom = 0;
    frmPlayer->FSideRatio = 100;
    UpdatePlayerOSD();
    EXPECT_EQ(frmPlayer->VideoRect().height(), frmPlayer->OSDPanel->height());
}

// The frame is made at the picture's size and painted 1:1. Paused, a resize of the window makes the
// frame anew at once (no frame comes from the graph), so the picture is still there,
// filling its new rectangle.
TEST_F(PlayerLayout, APausedFilmsFrameFollowsThePictureThroughAResize)
{
    ASSERT_NO_FATAL_FAILURE(loadAndShow(QStringLiteral("blue.mkv")));
    ASSERT_TRUE(waitFor([] { return frmPlayer->FVideo->FrameSize() == frmPlayer->VideoRect().size(); }));
    EXPECT_EQ(frmPlayer->FVideo->SourceSize(), QSize(160, 120));
    EXPECT_NE(frmPlayer->FVideo->FrameSize(), QSize(160, 120));

    const quint64 frames = frmPlayer->FVideo->FrameCount();
    const QRect before = frmPlayer->VideoRect();
    const QSize window = frmMain->size();
    frmMain->resize(window + QSize(160, 90));
    ASSERT_TRUE(waitFor([&] {
        return frmPlayer->VideoRect() != before && frmPlayer->FVideo->FrameSize() == frmPlayer->VideoRect().size();
    }));
    EXPECT_EQ(frmPlayer->FVideo->FrameCount(), frames);
    const QImage shot = frmPlayer->OSDPanel->grab().toImage();
    const QRect blue = boxWhere(shot, isBlue);
    const QRect shown = frmPlayer->VideoRect() & frmPlayer->OSDPanel->rect();
    EXPECT_EQ(blue, shown);
    frmMain->resize(window);
    ASSERT_TRUE(waitFor([&] { return frmPlayer->VideoRect() == before; }));
}

// Playing, the film's frames come at the picture's size after a resize, and at full screen the
// picture (and so the frame) is laid out in the screen's size.
TEST_F(PlayerLayout, APlayingFilmsFramesComeAtThePicturesSizeInAWindowAndAtFullScreen)
{
    ASSERT_NO_FATAL_FAILURE(loadAndShow(QStringLiteral("film25.avi")));
    PlayVideo();
    // Frames that came after the picture's size was asked for.
    auto framesFitThePicture = [] {
        const quint64 from = frmPlayer->FVideo->FrameCount();
        return waitFor([from] {
            return frmPlayer->FVideo->FrameCount() > from + 2
                   && frmPlayer->FVideo->FrameSize() == frmPlayer->VideoRect().size();
        });
    };
    ASSERT_TRUE(framesFitThePicture());
    const QSize window = frmMain->size();
    const QSize panel = frmPlayer->OSDPanel->size();
    frmMain->resize(window - QSize(200, 100));
    ASSERT_TRUE(waitFor([panel] { return frmPlayer->OSDPanel->size() != panel; }));
    ASSERT_TRUE(framesFitThePicture());

    frmPlayer->aToggleFullScreen->trigger();
    QScreen *screen = frmPlayer->Video->screen();
    ASSERT_NE(screen, nullptr);
    ASSERT_TRUE(waitFor([screen] { return frmPlayer->OSDPanel->size() == screen->size(); }));
    ASSERT_TRUE(framesFitThePicture());
    const QRect picture = frmPlayer->VideoRect();
    EXPECT_TRUE(picture.width() == screen->size().width() || picture.height() == screen->size().height());
    frmPlayer->aToggleFullScreen->trigger();
    frmMain->resize(window);
    PauseVideo();
}

// The window's own picture (what the screen shows of it), at full screen and back in the player's
// window after a resize: the frame's pixels where the display leaves the picture alone, the display's
// time line over it, all in one paint in which the frame was converted straight into the window.
TEST_F(PlayerLayout, AtFullScreenAndAfterAResizeTheWindowShowsTheFramesPixelsWithTheDisplayOverThem)
{
    ASSERT_NO_FATAL_FAILURE(loadAndShow(QStringLiteral("film25.avi")));
    frmPlayer->aOSDInfo->trigger();
    ASSERT_EQ(frmPlayer->OSD->DisplayState, 1);
    QScreen *screen = frmPlayer->Video->screen();
    ASSERT_NE(screen, nullptr);
    const QSize window = frmMain->size();
    auto checkPicture = [screen](const char *Where) {
        SCOPED_TRACE(Where);
        ASSERT_TRUE(waitFor([] { return frmPlayer->FVideo->FrameSize() == frmPlayer->VideoRect().size(); }));
        QWindow *shown = frmPlayer->Video->window()->windowHandle();
        ASSERT_TRUE(waitFor([shown] { return shown && shown->isExposed(); }));
        const quint64 direct = frmPlayer->FVideo->DirectPaints();
        frmPlayer->OSDPanel->repaint();
        EXPECT_GT(frmPlayer->FVideo->DirectPaints(), direct) << "the frame was not painted straight into the window";
        const QImage shot = screen->grabWindow(frmPlayer->Video->window()->winId()).toImage();
        const QPoint panelAt = frmPlayer->OSDPanel->mapTo(frmPlayer->Video->window(), QPoint(0, 0));
        const QImage panel = shot.copy(QRect(panelAt, frmPlayer->OSDPanel->size())).convertToFormat(QImage::Format_RGB32);
        ASSERT_EQ(panel.size(), frmPlayer->OSDPanel->size());
        const QImage frame = frmPlayer->FVideo->Frame();
        const QRect picture = frmPlayer->VideoRect();
        ASSERT_TRUE(frmPlayer->OSDPanel->rect().contains(picture));
        const QRegion display = frmPlayer->OSD->PaintedRegion();
        int framePixels = 0, wrong = 0, displayPixels = 0;
        for (int y = picture.top(); y <= picture.bottom(); y += 3)
            for (int x = picture.left(); x <= picture.right(); x += 3) {
                const QRgb shown = panel.pixel(x, y) | 0xff000000;
                const QRgb film = frame.pixel(x - picture.left(), y - picture.top()) | 0xff000000;
                if (display.contains(QPoint(x, y))) {
                    displayPixels += shown != film;
                } else {
                    ++framePixels;
                    wrong += shown != film;
                }
            }
        // (every third pixel of every third row)
        EXPECT_GT(framePixels, picture.width() * picture.height() / 9 / 2);
        EXPECT_EQ(wrong, 0) << "pixels of the picture that are not the frame's";
        EXPECT_GT(displayPixels, 20) << "the time line is not over the picture";
    };

    frmPlayer->aToggleFullScreen->trigger();
    ASSERT_TRUE(waitFor([screen] { return frmPlayer->OSDPanel->size() == screen->size(); }));
    checkPicture("at full screen");
    frmPlayer->aToggleFullScreen->trigger();
    frmMain->resize(window + QSize(120, 60));
    ASSERT_TRUE(waitFor([] { return !frmPlayer->VideoFullScreen() && frmPlayer->OSDPanel->size() != frmPlayer->Video->screen()->size(); }));
    checkPicture("in the window, resized");
    frmMain->resize(window);
    frmPlayer->HideOSD();
}

// Records the regions of the paints of a widget.
class PaintRegions : public QObject
{
public:
    QList<QRegion> Regions;
    bool eventFilter(QObject *, QEvent *Event) override
    {
        if (Event->type() == QEvent::Paint)
            Regions.append(static_cast<QPaintEvent *>(Event)->region());
        return false;
    }
};

TEST_F(PlayerLayout, ANewFrameRepaintsThePictureOnlyAndLeavesTheBars)
{
    ASSERT_NO_FATAL_FAILURE(loadAndShow(QStringLiteral("blue.mkv")));
    UpdatePlayerOSD();
    const QRect picture = frmPlayer->VideoRect() & frmPlayer->OSDPanel->rect();
    ASSERT_LT(picture.width(), frmPlayer->OSDPanel->width()); // bars left and right
    // The paints the layout asked for are done first.
    QCoreApplication::sendPostedEvents();
    QCoreApplication::sendPostedEvents();
    PaintRegions paints;
    frmPlayer->OSDPanel->installEventFilter(&paints);
    emit frmPlayer->FVideo->FrameReady();
    const bool painted = waitFor([&] { return !paints.Regions.isEmpty(); });
    frmPlayer->OSDPanel->removeEventFilter(&paints);
    ASSERT_TRUE(painted);
    EXPECT_EQ(paints.Regions.first(), QRegion(picture));
}

// The first element of Bin (at any depth) made by the factory Name.
GstElement *findByFactory(GstElement *Bin, const char *Name)
{
    GstElement *found = nullptr;
    GstIterator *it = gst_bin_iterate_recurse(GST_BIN(Bin));
    GValue item = G_VALUE_INIT;
    while (!found && gst_iterator_next(it, &item) == GST_ITERATOR_OK) {
        auto *element = GST_ELEMENT(g_value_get_object(&item));
        GstElementFactory *factory = gst_element_get_factory(element);
        if (factory && g_strcmp0(GST_OBJECT_NAME(factory), Name) == 0)
            found = element;
        g_value_reset(&item);
    }
    g_value_unset(&item);
    gst_iterator_free(it);
    return found;
}

TEST_F(PlayerLayout, TheRefreshHandsVolumeAndColourToTheGraph)
{
    loadAndShow(QStringLiteral("blue.mkv"));
    GstElement *balance = findByFactory(frmPlayer->FGraph->Pipeline(), "videobalance");
    ASSERT_NE(balance, nullptr);
    struct Case {
        int volume, level;       // the player's volume, the level the graph gets (square law)
        int brightness;          // the player's brightness
        double balanceBrightness;
    };
    for (const Case c : {Case{0, 0, 0, 0.0}, Case{-5000, -7499, 10000, 1.0}, Case{-10000, -10000, 0, 0.0}}) {
        frmPlayer->FVolume = c.volume;
        frmPlayer->FBrightness = c.brightness;
        UpdatePlayerOSD();
        double volume = -1;
        g_object_get(frmPlayer->FGraph->Pipeline(), "volume", &volume, nullptr);
        EXPECT_NEAR(volume, MediaGraph::VolumeFactor(c.level), 1e-9) << c.volume;
        double brightness = -9;
        g_object_get(balance, "brightness", &brightness, nullptr);
        // The player's default brightness shows the picture as it is.
        EXPECT_NEAR(brightness, c.balanceBrightness, 1e-9) << c.brightness;
    }
    frmPlayer->FVolume = 0;
    frmPlayer->FBrightness = 0;
    UpdatePlayerOSD();
}

} // namespace
