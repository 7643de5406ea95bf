// The on-screen display over the picture: the subtitles of both lists painted by the player in their
// styles and places (both lists, the first list's position, synchronisation mode, subtitles off), and
// the refresh rule: the subtitles are painted anew when a current subtitle changes or the picture is
// laid out again, never merely because a frame arrived. The player controls' row keeps below the subtitle
// line and shows its images; value bars mark their neutral value.
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTabWidget>

#include "HangDeadline.h"
#include "PixelBox.h"
#include "PlayerTestSupport.h"
#include "VokOSDPanel.h"
#include "StyleGeneralUnit.h"
#include "VideoOutput.h"
#include "VokOSDMenu.h"
#include "VokOSDMenuPages.h"
#include "VokProgressBar.h"

using namespace playertest;

namespace {

// Style colours (Windows 0x00BBGGRR) and the pixels they give.
constexpr std::uint32_t yellow = 0x00FFFF, magenta = 0xFF00FF, green = 0x00FF00, red = 0x0000FF;
const QRgb yellowPx = qRgb(255, 255, 0), magentaPx = qRgb(255, 0, 255), greenPx = qRgb(0, 255, 0), redPx = qRgb(255, 0, 0);

// A style of GlobalStyles with a solid colour, a large font and black outline at the given place
// (0 bottom, 2 top).
void makeStyle(const QString &Name, std::uint32_t Colour, int Position)
{
    TStyle *s = GlobalStyles->FindStyle(Name);
    if (!s) {
        s = GlobalStyles->Add();
        s->SetStrValue(0, Name);
    }
    s->SetIntValue(0, 30);
    s->SetIntValue(4, Position);
    s->SetColor(0, Colour);
    s->SetColor(2, 0);
    s->SetColor(3, 0);
}

void addStyled(TSubtitles *Subs, double Start, double End, const QString &Text, const QString &Style)
{
    addSub(Subs, Start, End, Text);
    Subs->Items(Subs->Count() - 1)->SetStyle(Style);
}

class PlayerOSD : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        startProgram();
        // Paints reach the panel once the window is on the screen.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(frmMain, HangDeadlineMs));
        makeStyle(QStringLiteral("OsdMain"), yellow, 2); // the style puts it at the top
        makeStyle(QStringLiteral("OsdSecond"), magenta, 0);
        makeStyle(QStringLiteral("OsdPrev"), red, 0);
        makeStyle(QStringLiteral("OsdNext"), green, 0);
    }
    void SetUp() override
    {
        resetPlayer();
        frmMain->mainPageControl->setCurrentWidget(frmMain->TabSheetPlayerX);
    }
    void TearDown() override
    {
        frmPlayer->FShowSubs = true;
        frmPlayer->FFirstSubPos = 0;
        frmPlayer->FSyncCountPrev = 0;
        frmPlayer->FSyncCountNext = 2;
        frmPlayer->FSyncStylePrev.clear();
        frmPlayer->FSyncStyleNext.clear();
        frmPlayer->OSD->OnSubtitlesRender = [](QObject *Sender, QPainter *Canvas, const QRect &Rect) {
            frmPlayer->OSDSubtitlesRender(Sender, Canvas, Rect);
        };
        resetPlayer();
    }

    // The blue film paused at Seconds, its frame on the panel and the tick done there.
    static void showBlueAt(double Seconds)
    {
        ASSERT_TRUE(loadFilm(MediaFixture::instance().path(QStringLiteral("blue.mkv"))));
        const quint64 before = frmPlayer->FVideo->FrameCount();
        SeekToTime(Seconds);
        ASSERT_TRUE(waitFor([&] { return frmPlayer->FVideo->FrameCount() > before; }));
    }

    static QImage shot()
    {
        frmPlayer->InvalidateOSD();
        return frmPlayer->OSDPanel->grab().toImage();
    }
};

TEST_F(PlayerOSD, BothListsArePaintedInTheirStylesAndPlaces)
{
    addStyled(MainSubtitles, 0.5, 1.5, QStringLiteral("MAIN LINE"), QStringLiteral("OsdMain"));
    addStyled(SecondSubtitles, 0.5, 1.5, QStringLiteral("SECOND LINE"), QStringLiteral("OsdSecond"));
    frmPlayer->FShowBothSubs = true;
    showBlueAt(1.0);
    ASSERT_EQ(frmPlayer->FCurrentSub1, 0);
    ASSERT_EQ(frmPlayer->FCurrentSub2, 0);
    const QRect picture = frmPlayer->VideoRect();
    const int middle = frmPlayer->OSDPanel->height() / 2;

    struct Case {
        int firstSubPos;
        bool mainAtBottom;
    };
    for (const Case c : {Case{1, true}, Case{0, false}}) {
        frmPlayer->FFirstSubPos = c.firstSubPos;
        const QImage image = shot();
        const QRect main = boxOf(image, yellowPx);
        const QRect second = boxOf(image, magentaPx);
        ASSERT_FALSE(main.isEmpty()) << c.firstSubPos;
        ASSERT_FALSE(second.isEmpty()) << c.firstSubPos;
        // Over the picture, each list in its half whatever the main style says.
        EXPECT_TRUE(picture.contains(main)) << c.firstSubPos;
        EXPECT_TRUE(picture.contains(second)) << c.firstSubPos;
        const QRect bottom = c.mainAtBottom ? main : second;
        const QRect top = c.mainAtBottom ? second : main;
        EXPECT_GT(bottom.top(), middle) << c.firstSubPos;
        EXPECT_LT(top.bottom(), middle) << c.firstSubPos;
        // Centred text.
        EXPECT_LE(std::abs(main.center().x() - frmPlayer->OSDPanel->width() / 2), 8);
        // The picture shows round the text.
        const QColor beside = image.pixelColor(picture.left() + 3, (main.top() + main.bottom()) / 2);
        EXPECT_GT(beside.blue(), 180);
    }

    // Without both lists the main list goes where its style puts it (the top) and the second list is
    // not painted; with subtitles off neither is.
    frmPlayer->FShowBothSubs = false;
    QImage image = shot();
    EXPECT_LT(boxOf(image, yellowPx).bottom(), middle);
    EXPECT_TRUE(boxOf(image, magentaPx).isEmpty());
    frmPlayer->FShowBothSubs = true;
    frmPlayer->FShowSubs = false;
    image = shot();
    EXPECT_TRUE(boxOf(image, yellowPx).isEmpty());
    EXPECT_TRUE(boxOf(image, magentaPx).isEmpty());
}

TEST_F(PlayerOSD, AnEmptySecondListAndStaleIndicesPaintNothingOfThem)
{
    addStyled(MainSubtitles, 0.5, 1.5, QStringLiteral("MAIN LINE"), QStringLiteral("OsdMain"));
    frmPlayer->FShowBothSubs = true;
    showBlueAt(1.0);
    // The second list is shown but empty: the main list alone is painted.
    ASSERT_EQ(frmPlayer->FCurrentSub1, 0);
    QImage alone = shot();
    EXPECT_FALSE(boxOf(alone, yellowPx).isEmpty());
    EXPECT_TRUE(boxOf(alone, magentaPx).isEmpty());
    // A stale index of either list is not painted.
    for (const auto &[first, second] : {std::pair{5, 0}, std::pair{-7, 3}, std::pair{1, -2}}) {
        frmPlayer->FCurrentSub1 = first;
        frmPlayer->FCurrentSub2 = second;
        const QImage image = shot();
        EXPECT_TRUE(boxOf(image, yellowPx).isEmpty()) << first;
        EXPECT_TRUE(boxOf(image, magentaPx).isEmpty()) << second;
    }
}

TEST_F(PlayerOSD, SynchronisationModeStacksTheNeighboursAboveTheCurrentSubtitle)
{
    makeStyle(QStringLiteral("OsdCurrent"), yellow, 0);
    for (int i = 0; i < 4; ++i)
        addStyled(MainSubtitles, 0.2 + 0.4 * i, 0.5 + 0.4 * i, QStringLiteral("LINE %1").arg(i), QStringLiteral("OsdCurrent"));
    frmPlayer->FSyncMode = true;
    frmPlayer->FSyncCountPrev = 1;
    frmPlayer->FSyncCountNext = 2;
    frmPlayer->FSyncStylePrev = QStringLiteral("OsdPrev");
    frmPlayer->FSyncStyleNext = QStringLiteral("OsdNext");

    // At the start of the list: no previous one; the current one lowest, the next two above it.
    showBlueAt(0.3);
    ASSERT_EQ(frmPlayer->FCurrentSub1, 0);
    QImage image = shot();
    const QRect current = boxOf(image, yellowPx);
    const QRect next = boxOf(image, greenPx);
    ASSERT_FALSE(current.isEmpty());
    ASSERT_FALSE(next.isEmpty());
    EXPECT_TRUE(boxOf(image, redPx).isEmpty());
    EXPECT_LT(next.bottom(), current.top());
    // Two next subtitles one above the other: about twice the height of the current one.
    EXPECT_GT(next.height(), current.height() * 3 / 2);

    // At the end of the list: the previous one lowest, then the current one, no next one.
    SeekToTime(1.5);
    ASSERT_EQ(frmPlayer->FCurrentSub1, 3);
    image = shot();
    const QRect previous = boxOf(image, redPx);
    const QRect last = boxOf(image, yellowPx);
    ASSERT_FALSE(previous.isEmpty());
    ASSERT_FALSE(last.isEmpty());
    EXPECT_TRUE(boxOf(image, greenPx).isEmpty());
    EXPECT_LT(last.bottom(), previous.top());
}

TEST_F(PlayerOSD, SubtitlesArePaintedAnewWhenTheyChangeNotForEveryFrame)
{
    // Main list: one subtitle from 1.0 to 2.0 s; second list: one from 2.2 to 3.2 s.
    addStyled(MainSubtitles, 1.0, 2.0, QStringLiteral("MAIN"), QStringLiteral("OsdMain"));
    addStyled(SecondSubtitles, 2.2, 3.2, QStringLiteral("SECOND"), QStringLiteral("OsdSecond"));
    frmPlayer->FShowBothSubs = true;
    ASSERT_TRUE(loadFilm(MediaFixture::instance().path(QStringLiteral("film25.avi"))));
    const quint64 loaded = frmPlayer->FVideo->FrameCount();
    SeekToTime(0.2);
    // The first frame lays the picture out for the film (a new layout, painted anew).
    ASSERT_TRUE(waitFor([&] { return frmPlayer->FVideo->FrameCount() > loaded; }));
    frmPlayer->OSDPanel->repaint();
    ASSERT_FALSE(frmPlayer->OSDInvalid());

    // Every painting of the subtitles, with the current subtitles it painted.
    QList<std::pair<int, int>> painted;
    frmPlayer->OSD->OnSubtitlesRender = [&painted](QObject *Sender, QPainter *Canvas, const QRect &Rect) {
        painted.append({frmPlayer->FCurrentSub1, frmPlayer->FCurrentSub2});
        frmPlayer->OSDSubtitlesRender(Sender, Canvas, Rect);
    };
    const quint64 framesBefore = frmPlayer->FVideo->FrameCount();
    PlayVideo();
    ASSERT_TRUE(waitFor([] { return CurrentPlayTime > 3.6L; }));
    PauseVideo();
    frmPlayer->OSDPanel->repaint();
    const quint64 frames = frmPlayer->FVideo->FrameCount() - framesBefore;

    // Each painting shows something other than the one before it, and the subtitles of both lists
    // were painted while the frames kept coming.
    std::pair<int, int> last{-1, -1};
    for (const auto &p : painted) {
        EXPECT_NE(p, last) << p.first << "," << p.second;
        last = p;
    }
    EXPECT_TRUE(painted.contains(std::pair{0, -1}));
    EXPECT_TRUE(painted.contains(std::pair{-1, 0}));
    EXPECT_EQ(painted.last(), (std::pair{-1, -1}));
    EXPECT_GT(frames, quint64(painted.size()));

    // A new layout paints them anew once, the same subtitles.
    painted.clear();
    UpdatePlayerOSD();
    frmPlayer->OSDPanel->repaint();
    frmPlayer->OSDPanel->repaint();
    EXPECT_EQ(painted, (QList<std::pair<int, int>>{{-1, -1}}));
}

TEST_F(PlayerOSD, MessagesShowOverThePictureAndGoWithTheirTimer)
{
    showBlueAt(1.0);
    const QImage plain = shot();
    frmPlayer->ShowOSDMessage(QStringLiteral("Volume"));
    EXPECT_TRUE(frmPlayer->OSD->MessageVisible());
    EXPECT_TRUE(frmPlayer->TimerOSD->isActive());
    EXPECT_NE(shot(), plain);
    // The timer's tick hides it.
    ASSERT_TRUE(waitFor([] { return !frmPlayer->OSD->MessageVisible(); }));
    EXPECT_FALSE(frmPlayer->TimerOSD->isActive());
    EXPECT_EQ(shot(), plain);
}

TEST_F(PlayerOSD, DisplayStatesCycleAndEachRefreshesThePicture)
{
    showBlueAt(1.0);
    TVokOSD *osd = frmPlayer->OSD;
    QList<int> states;
    for (int i = 0; i < 4; ++i) {
        frmPlayer->ShowOSD();
        EXPECT_TRUE(frmPlayer->OSDInvalid());
        states << osd->DisplayState;
    }
    EXPECT_EQ(states, (QList<int>{1, 2, 0, 1}));
    frmPlayer->ShowOSDMenu();
    EXPECT_EQ(osd->DisplayState, 3);
    frmPlayer->ShowOSDPlayer();
    EXPECT_EQ(osd->DisplayState, 4);
    frmPlayer->ShowOSDPlayer();
    EXPECT_EQ(osd->DisplayState, 0);
    frmPlayer->ShowOSDMenu();
    frmPlayer->ShowOSDMenu();
    EXPECT_EQ(osd->DisplayState, 0);
    // The commands remember themselves on the display button and switch the same way.
    frmPlayer->aOSDInfo->trigger();
    EXPECT_EQ(osd->DisplayState, 1);
    frmPlayer->HideOSD();
    EXPECT_EQ(osd->DisplayState, 0);
    // With the seek bar and time shown the picture still shows below them.
    frmPlayer->ShowOSD();
    const QImage image = shot();
    EXPECT_FALSE(osd->SeekRect().isEmpty());
    EXPECT_GT(image.pixelColor(frmPlayer->VideoRect().center()).blue(), 180);
    frmPlayer->HideOSD();
}

TEST_F(PlayerOSD, TheDisplaysSeekBarSeeksAndTellsThePositionUnderTheMouse)
{
    ASSERT_TRUE(loadFilm(MediaFixture::instance().path(QStringLiteral("film25.avi"))));
    SeekToTime(1.0);
    // The tick gave the display the film's times.
    EXPECT_EQ(frmPlayer->OSD->ItemPosition, CurrentPlayTime);
    EXPECT_EQ(frmPlayer->OSD->ItemLength, MediaInfo.Duration);
    frmPlayer->ShowOSD();
    frmPlayer->OSDPanel->repaint();
    const QRect bar = frmPlayer->OSD->SeekRect();
    ASSERT_FALSE(bar.isEmpty());
    const QPoint half(bar.left() + (bar.width() - 4) / 2, bar.center().y());

    // Hovering names the frame and the time there.
    QTest::mouseMove(frmPlayer->OSDPanel, half);
    const QRegularExpressionMatch hint =
        QRegularExpression(QStringLiteral("^(\\d+) / 0:00:(\\d\\d)$")).match(frmPlayer->OSD->SeekHoverText);
    ASSERT_TRUE(hint.hasMatch()) << frmPlayer->OSD->SeekHoverText.toStdString();
    EXPECT_NEAR(hint.captured(1).toDouble() / 25, double(MediaInfo.Duration) / 2, 1.0);
    EXPECT_EQ(hint.captured(2).toInt(), int(hint.captured(1).toInt() / 25));

    // A press there seeks to the middle of the film and stays paused.
    QTest::mousePress(frmPlayer->OSDPanel, Qt::LeftButton, {}, half);
    EXPECT_NEAR(double(CurrentPlayTime), double(MediaInfo.Duration) / 2, 0.2);
    EXPECT_FALSE(frmPlayer->Playing());
    // Off the bar a press seeks nowhere.
    const Extended at = CurrentPlayTime;
    QTest::mousePress(frmPlayer->OSDPanel, Qt::LeftButton, {}, frmPlayer->VideoRect().center());
    EXPECT_EQ(CurrentPlayTime, at);
    frmPlayer->HideOSD();
}

TEST_F(PlayerOSD, ThePlayerControlsShowTheirImagesBelowTheSubtitleLine)
{
    addStyled(MainSubtitles, 0.5, 1.5, QStringLiteral("BOTTOM LINE"), QStringLiteral("OsdSecond"));
    showBlueAt(1.0);
    ASSERT_EQ(frmPlayer->FCurrentSub1, 0);
    frmPlayer->ShowOSDPlayer();
    ASSERT_EQ(frmPlayer->OSD->DisplayState, 4);
    const QImage image = shot();
    // The controls' row at the bottom of the display; the subtitle line stands above it.
    TVokOSDMenuRoot *controls = frmPlayer->OSDPlayerControls;
    const int g = controls->Spacing;
    const int bottom = frmPlayer->OSDPanel->height() - frmPlayer->OSD->OverscanY;
    const int rowTop = bottom - (frmPlayer->PlayerControlsHeight() - g);
    const QRect line = boxOf(image, magentaPx);
    ASSERT_FALSE(line.isEmpty());
    EXPECT_LT(line.bottom(), rowTop);
    // The controls without a caption of their own show the icon theme's images, in the menu's white: the
    // first control's image square holds white.
    for (int i = 0; i < 4; ++i) {
        const TVokOSDMenuPage *item = controls->RootItem()->Items().Items(i);
        EXPECT_GE(item->MenuImage, 0) << qPrintable(item->Name);
        EXPECT_TRUE(item->DisplayName.isEmpty()) << qPrintable(item->Name);
    }
    const int side = rowTop + g;
    const QRect square(frmPlayer->OSD->OverscanX + g + 2, side + 2, bottom - g - side - 4, bottom - g - side - 4);
    int white = 0;
    for (int y = square.top(); y <= square.bottom(); ++y)
        for (int x = square.left(); x <= square.right(); ++x) {
            const QColor c = image.pixelColor(x, y);
            if (c.red() > 200 && c.green() > 200 && c.blue() > 200)
                ++white;
        }
    EXPECT_GT(white, 20);
    frmPlayer->HideOSD();
}

// The bounding box of the pixels in which two pictures differ.
QRect differing(const QImage &A, const QImage &B)
{
    QRect box;
    if (A.size() != B.size())
        return QRect(QPoint(0, 0), A.size().expandedTo(B.size()));
    for (int y = 0; y < A.height(); ++y)
        for (int x = 0; x < A.width(); ++x)
            if (A.pixel(x, y) != B.pixel(x, y))
                box |= QRect(x, y, 1, 1);
    return box;
}

TEST_F(PlayerOSD, ValueBarsMarkTheirNeutralValue)
{
    showBlueAt(1.0);
    const auto restore = qScopeGuard([] {
        frmPlayer->OSDMsgProgress->SetShowDefault(true);
        frmPlayer->FVolume = 0;
        frmPlayer->ApplyVolume();
    });
    // The player's value bars show the mark.
    EXPECT_TRUE(frmPlayer->OSDMsgProgress->ShowDefault());
    // A volume step's bar at no volume or at full volume (the step stays at the end), with or without
    // the mark.
    const auto volumeBar = [](int Volume, bool Mark) {
        frmPlayer->OSDMsgProgress->SetShowDefault(Mark);
        frmPlayer->FVolume = Volume;
        frmPlayer->Volume(Volume >= 0);
        return shot();
    };
    const QImage marked = volumeBar(-10000, true);
    const QImage plain = volumeBar(-10000, false);
    const QImage full = volumeBar(0, false);
    // The bar's length: what full volume fills. The mark: what it adds to the empty bar.
    const QRect bar = differing(plain, full);
    const QRect mark = differing(plain, marked);
    ASSERT_GT(bar.width(), 100);
    ASSERT_FALSE(mark.isEmpty());
    // Full volume is the volume's neutral value: the mark stands across the bar's right end (not at the
    // left, where the bar's value stands), a narrow mark over the bar's height.
    EXPECT_LE(mark.left(), bar.right());
    EXPECT_GE(mark.right(), bar.right());
    EXPECT_LT(mark.width(), bar.width() / 10);
    EXPECT_LE(mark.top(), bar.top() + 1);
    EXPECT_GE(mark.bottom(), bar.bottom() - 1);
}

TEST_F(PlayerOSD, TheDisplayIsThePanelComponentAndShowsMessagesOfSeveralLines)
{
    // The picture, display and all, is painted by the display panel component at the Player tab's size.
    auto *panel = frmPlayer->findChild<TVokOSDPanel *>(QStringLiteral("OSDPanel"));
    ASSERT_EQ(panel, frmPlayer->OSDPanel);
    EXPECT_EQ(panel->parentWidget(), frmPlayer->Video);
    EXPECT_EQ(panel->size(), frmPlayer->Video->size());

    // A message of two lines shows both, one under the other, in the middle of the picture.
    showBlueAt(1.0);
    frmPlayer->ShowOSDMessage(QStringLiteral("First line\nThe second line"));
    const QImage image = shot();
    const QRect middle(image.width() / 4, image.height() / 4, image.width() / 2, image.height() / 2);
    const QList<QPair<int, int>> bands = lightRowBands(
        image, [](QRgb Pixel) { return qRed(Pixel) > 200 && qGreen(Pixel) > 200 && qBlue(Pixel) > 200; }, middle);
    EXPECT_EQ(bands.size(), 2);
    frmPlayer->TimerOSDTimer();
}

} // namespace
