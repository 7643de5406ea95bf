// The player on a real DVD-Video folder: the state follows the DVD source (title and chapter events
// logged with the status line, the toolbars' "T:01" and "C:01"), the next chapter, the menu and button
// commands reaching the source, and commands without a DVD or on a disc without menus; the quick disc
// change between drives whose names begin alike, the angle items, and the mouse over the display's seek
// bar.
#include <QAction>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLockFile>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QProcess>
#include <QToolButton>
#include <gst/gst.h>

#include "HangDeadline.h"
#include "LogFile.h"
#include "VokOSDPanel.h"
#include "VideoOutput.h"
#include "VokOSDMenu.h"
#include "PlayerTestSupport.h"
#include "ScratchFolder.h"

using namespace playertest;

namespace {

bool run(const QString &Program, const QStringList &Args, const QProcessEnvironment &Env = QProcessEnvironment::systemEnvironment())
{
    QProcess p;
    p.setProcessEnvironment(Env);
    p.start(Program, Args);
    if (p.waitForFinished(HangDeadlineMs) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0)
        return true;
    ADD_FAILURE() << qPrintable(Program) << " failed: " << p.readAllStandardError().constData();
    return false;
}

// A PAL DVD-Video folder of two titles: title 1 of 12 s with chapters at 0, 5 and 10 s, title 2 of
// 2 s. Made once per build folder (beside the other test media), before the program starts.
QString chapterDVD()
{
    const QString dir = MediaFixture::instance().dir();
    const QString folder = dir + QStringLiteral("/dvd-chapters");
    QLockFile lock(dir + QStringLiteral("/.lock"));
    lock.setStaleLockTime(0);
    lock.lock();
    const QString done = folder + QStringLiteral("/made-0-5-10");
    if (QFile::exists(done) && QFile::exists(folder + QStringLiteral("/VIDEO_TS/VIDEO_TS.IFO")))
        return folder;
    QDir(folder).removeRecursively();
    QDir().mkpath(folder);
    const QString title1 = dir + QStringLiteral("/dvd-chapters-t1.mpg");
    const QString title2 = dir + QStringLiteral("/dvd-chapters-t2.mpg");
    auto make = [](const QString &Out, const char *Picture, const char *Seconds) {
        return run(QStringLiteral("ffmpeg"),
                   {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-y"), QStringLiteral("-f"),
                    QStringLiteral("lavfi"), QStringLiteral("-i"), QString::fromLatin1(Picture), QStringLiteral("-f"),
                    QStringLiteral("lavfi"), QStringLiteral("-i"), QStringLiteral("sine=frequency=440:sample_rate=48000"),
                    QStringLiteral("-t"), QString::fromLatin1(Seconds), QStringLiteral("-target"), QStringLiteral("pal-dvd"),
                    QStringLiteral("-aspect"), QStringLiteral("4:3"), Out});
    };
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("VIDEO_FORMAT"), QStringLiteral("PAL"));
    if (make(title1, "testsrc=size=720x576:rate=25", "12") && make(title2, "smptebars=size=720x576:rate=25", "2")
        && run(QStringLiteral("dvdauthor"), {QStringLiteral("-o"), folder, QStringLiteral("-t"), QStringLiteral("-c"),
                                             QStringLiteral("0,5,10"), title1}, env)
        && run(QStringLiteral("dvdauthor"), {QStringLiteral("-o"), folder, QStringLiteral("-t"), title2}, env)
        && run(QStringLiteral("dvdauthor"), {QStringLiteral("-o"), folder, QStringLiteral("-T")}, env)) {
        QFile marker(done);
        marker.open(QIODevice::WriteOnly);
    }
    return folder;
}

QString dvdFolder;
QString otherDVDFolder;

class PlayerDVD : public ::testing::Test, protected ScratchFolder
{
protected:
    // The disc is made before the program starts (outside programs run later upset the next film's
    // start, see PlayerStreams_test.cpp).
    static void SetUpTestSuite()
    {
        dvdFolder = chapterDVD();
        otherDVDFolder = MediaFixture::instance().dvd();
        startProgram();
    }
    void SetUp() override { resetPlayer(); }
    void TearDown() override { resetPlayer(); }

    // Opens the DVD as the film opener does, and plays it.
    static bool openDVD()
    {
        UnloadFilm();
        if (!frmPlayer->FGraph->RenderDVD(dvdFolder))
            return false;
        GetDVDInfo(frmPlayer->FGraph, DVDInfo);
        PlayVideo();
        return true;
    }
};

} // namespace

TEST_F(PlayerDVD, TheStateFollowsTheDiscAndTheNextChapterIsPlayed)
{
    ASSERT_TRUE(dir.isValid());
    const QString previous = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(dir.path()));
    LogFileInit({QStringLiteral("-LOG")});
    ASSERT_TRUE(openDVD()) << qPrintable(frmPlayer->FGraph->LastError());
    ASSERT_TRUE(frmPlayer->DVDMode());
    ASSERT_TRUE(waitFor([] { return frmPlayer->lblDVDTitle->text() == QLatin1String("T:01"); }));
    ASSERT_TRUE(waitFor([] { return frmPlayer->lblDVDChapter->text() == QLatin1String("C:01"); }));
    EXPECT_EQ(DVDLocation.Title, 1u);
    EXPECT_FALSE(DVDLocation.InMenu);
    EXPECT_EQ(frmPlayer->lblDVDAudio->text(), QStringLiteral("Au:01"));
    // The title's picture and rate.
    EXPECT_EQ(GlobalFPS, 25.0);
    EXPECT_EQ(MediaInfo.Video.Width, 720);
    EXPECT_EQ(MediaInfo.Video.Height, 540);  // 4:3
    EXPECT_NEAR(double(MediaInfo.Duration), 12.0, 0.6);

    // The next chapter: chapter 2, about 5 s into the title.
    frmPlayer->aTrackNext->trigger();
    EXPECT_EQ(frmPlayer->lblDVDChapter->text(), QStringLiteral("C:02"));
    EXPECT_NEAR(double(CurrentPlayTime), 5.0, 0.8);
    EXPECT_TRUE(frmPlayer->GraphPlaying());
    frmPlayer->aTrackPrev->trigger();
    EXPECT_EQ(frmPlayer->lblDVDChapter->text(), QStringLiteral("C:01"));
    EXPECT_LT(double(CurrentPlayTime), 1.0);
    // Before the first chapter there is none.
    frmPlayer->aTrackPrev->trigger();
    EXPECT_EQ(frmPlayer->lblDVDChapter->text(), QStringLiteral("C:01"));

    UnloadFilm();
    LogFileDone();
    QDir::setCurrent(previous);
    QFile log(path(QStringLiteral("Cuewright.log")));
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(log.readAll());
    EXPECT_TRUE(text.contains(QStringLiteral("DVD: Title changed (title:1) [status: Ti:1, Ch:")));
    EXPECT_TRUE(text.contains(QStringLiteral("DVD: Chapter 2 started [status: Ti:1, Ch:2, Aud:0, Sub:0, Ang:")));
}

TEST_F(PlayerDVD, MenuButtonAndMouseCommandsReachTheDiscAndADiscWithoutMenusPlaysOn)
{
    // Without a DVD nothing is sent anywhere and nothing breaks.
    for (QAction *a : {frmPlayer->aDVDMenu, frmPlayer->aDVDMenuTitle, frmPlayer->aDVDMenuUp, frmPlayer->aDVDMenuOK,
                       frmPlayer->aDVDAngle})
        a->trigger();
    frmPlayer->VideoMouseUp(QPoint(10, 10));
    EXPECT_FALSE(frmPlayer->SkipDVDChapter(1));

    ASSERT_TRUE(openDVD());
    ASSERT_TRUE(waitFor([] { return frmPlayer->lblDVDTitle->text() == QLatin1String("T:01"); }));
    NavigationCounter counter(frmPlayer->FGraph->Pipeline());
    ASSERT_TRUE(counter.pad);
    // Each command goes up once (not once through every sink).
    const QList<QAction *> commands = {frmPlayer->aDVDMenuTitle, frmPlayer->aDVDMenuRoot, frmPlayer->aDVDMenuSubs,
                                       frmPlayer->aDVDMenuAudio, frmPlayer->aDVDMenuAngle, frmPlayer->aDVDMenuChapters,
                                       frmPlayer->aDVDMenuUp,    frmPlayer->aDVDMenuDown,  frmPlayer->aDVDMenuLeft,
                                       frmPlayer->aDVDMenuRight, frmPlayer->aDVDMenuOK};
    for (QAction *a : commands)
        a->trigger();
    EXPECT_EQ(counter.commands.load(), commands.size());
    // The mouse over the picture, in the video's pixels.
    frmPlayer->OSDPanel->resize(360, 288);
    ASSERT_TRUE(waitFor([] { return !frmPlayer->FVideo->FrameSize().isEmpty(); }));
    const QRect picture = frmPlayer->VideoRect();
    frmPlayer->VideoMouseMove(picture.center());
    frmPlayer->VideoMouseUp(picture.center());
    EXPECT_EQ(counter.mouse.load(), 2);
    // The disc has no menus: it plays on in its title.
    const Extended before = CurrentPlayTime;
    ASSERT_TRUE(waitFor([before] {
        UpdatePlayPosition();
        return CurrentPlayTime > before + 0.5L;
    }));
    EXPECT_EQ(DVDLocation.Title, 1u);
    EXPECT_FALSE(DVDLocation.InMenu);
    // One angle: the next angle changes nothing.
    frmPlayer->aDVDAngle->trigger();
    EXPECT_LE(DVDLocation.Angle, 1u);
}

TEST_F(PlayerDVD, TheQuickDiscChangeOpensTheDriveThatDoesNotPlay)
{
    frmPlayer->FQuickDiscDrive1 = dvdFolder;
    frmPlayer->FQuickDiscDrive2 = otherDVDFolder;
    EXPECT_EQ(TfrmPlayer::QuickDiscPath(dvdFolder), dvdFolder + QStringLiteral("/VIDEO_TS/VIDEO_TS.IFO"));
    EXPECT_EQ(TfrmPlayer::QuickDiscPath(QStringLiteral("/dev/sr7")), QStringLiteral("/dev/sr7"));
    // Nothing plays: the first drive; it plays: the second; that plays: the first again.
    frmPlayer->aDVDChangeDisc->trigger();
    ASSERT_TRUE(frmPlayer->DVDMode());
    EXPECT_TRUE(MovieFileName.startsWith(dvdFolder)) << qPrintable(MovieFileName);
    frmPlayer->aDVDChangeDisc->trigger();
    ASSERT_TRUE(frmPlayer->DVDMode());
    EXPECT_TRUE(MovieFileName.startsWith(otherDVDFolder)) << qPrintable(MovieFileName);
    frmPlayer->aDVDChangeDisc->trigger();
    EXPECT_TRUE(MovieFileName.startsWith(dvdFolder)) << qPrintable(MovieFileName);
    // Drives whose names begin alike ("/media/cd" and "/media/cd1"): the disc of the second plays, so the
    // first is opened.
    const QString cd = path(QStringLiteral("cd")), cd1 = path(QStringLiteral("cd1"));
    ASSERT_TRUE(QFile::link(dvdFolder, cd));
    ASSERT_TRUE(QFile::link(otherDVDFolder, cd1));
    frmPlayer->FQuickDiscDrive1 = cd;
    frmPlayer->FQuickDiscDrive2 = cd1 + QLatin1Char('/');
    frmPlayer->aDVDChangeDisc->trigger();
    ASSERT_TRUE(frmPlayer->DVDMode());
    EXPECT_TRUE(TfrmPlayer::FilmIsOnDrive(MovieFileName, cd)) << qPrintable(MovieFileName);
    frmPlayer->aDVDChangeDisc->trigger();
    EXPECT_TRUE(TfrmPlayer::FilmIsOnDrive(MovieFileName, cd1)) << qPrintable(MovieFileName);
    EXPECT_FALSE(TfrmPlayer::FilmIsOnDrive(MovieFileName, cd)) << qPrintable(MovieFileName);
    frmPlayer->aDVDChangeDisc->trigger();
    EXPECT_TRUE(TfrmPlayer::FilmIsOnDrive(MovieFileName, cd)) << qPrintable(MovieFileName);
    EXPECT_TRUE(TfrmPlayer::FilmIsOnDrive(QStringLiteral("/dev/sr0"), QStringLiteral("/dev/sr0")));
    EXPECT_FALSE(TfrmPlayer::FilmIsOnDrive(QStringLiteral("/dev/sr01"), QStringLiteral("/dev/sr0")));
    // A drive with no disc: the film opener's message, nothing else.
    UnloadFilm();
    frmPlayer->FQuickDiscDrive1 = dir.path();
    frmPlayer->aDVDChangeDisc->trigger();
    EXPECT_FALSE(frmPlayer->DVDMode());
    frmPlayer->FQuickDiscDrive1.clear();
    frmPlayer->FQuickDiscDrive2.clear();
    frmPlayer->aDVDChangeDisc->trigger();
    EXPECT_FALSE(frmPlayer->GraphActive());
}

TEST_F(PlayerDVD, AngleItemsAreCheckedByTheDiscNotByTheClick)
{
    ASSERT_TRUE(openDVD());
    ASSERT_TRUE(waitFor([] { return frmPlayer->lblDVDTitle->text() == QLatin1String("T:01"); }));
    // The menu as a disc of three angles at angle 1 would have it; this disc has one, so a change fails.
    DVDLocation.AngleCount = 3;
    DVDLocation.Angle = 1;
    BuildAngleMenu();
    const QList<QAction *> items = frmPlayer->btnDVDAngle->menu()->actions();
    ASSERT_EQ(items.size(), 3);
    ASSERT_TRUE(items[0]->isChecked());
    items[2]->trigger();
    EXPECT_TRUE(items[0]->isChecked());
    EXPECT_FALSE(items[2]->isChecked());
    EXPECT_EQ(frmPlayer->LastOSDMessage(), QStringLiteral("Angle 3"));
}

TEST_F(PlayerDVD, AMoveTakenByTheDisplaysSeekBarDoesNotReachTheDiscMenuWhilePaused)
{
    ASSERT_TRUE(openDVD());
    ASSERT_TRUE(waitFor([] { return frmPlayer->lblDVDTitle->text() == QLatin1String("T:01"); }));
    ASSERT_TRUE(waitFor([] { return !frmPlayer->FVideo->FrameSize().isEmpty(); }));
    PauseVideo();
    frmPlayer->OSDPanel->resize(640, 480);
    frmPlayer->ShowOSD();
    // One paint of the panel places the display's seek bar.
    QImage panel(frmPlayer->OSDPanel->size(), QImage::Format_ARGB32_Premultiplied);
    {
        QPainter painter(&panel);
        frmPlayer->OSDPanelPaint(painter);
    }
    const QRect bar = frmPlayer->OSD->SeekRect();
    ASSERT_FALSE(bar.isEmpty());
    NavigationCounter counter(frmPlayer->FGraph->Pipeline());
    ASSERT_TRUE(counter.pad);
    // Over the seek bar: the bar's hint, nothing for the disc.
    frmPlayer->OSDPanelMouseMove(Qt::NoModifier, bar.center().x(), bar.center().y());
    EXPECT_EQ(counter.mouse.load(), 0);
    EXPECT_FALSE(frmPlayer->OSD->SeekHoverText.isEmpty());
    // Over the picture below it: the disc's menu buttons hear of it.
    const QPoint below(frmPlayer->VideoRect().center().x(), frmPlayer->VideoRect().bottom() - 20);
    frmPlayer->OSDPanelMouseMove(Qt::NoModifier, below.x(), below.y());
    EXPECT_EQ(counter.mouse.load(), 1);
    frmPlayer->HideOSD();
}
