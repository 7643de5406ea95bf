// A DVD opened as the user opens one, played on without a break from its first title into its second and
// to its end: the position counts from the start of each title, the display's title follows the chapters,
// and a disc that has ended comes back with the playlist, with Play/Pause and with a title chosen. A
// paused disc's position stands still, a small step forward lands later than it started, Play/Pause works
// in a disc menu after a rate change, and the disc's audio streams have their format, rate and channels.
#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QSignalSpy>
#include <QTimer>
#include <QToolButton>
#include <gst/gst.h>

#include <algorithm>

#include "FourCC.h"
#include "MediaChapters.h"
#include "PlayListUnit.h"
#include "PlayerTestSupport.h"
#include "ProgramTexts.h"
#include "VokOSDMenu.h"
#include "VokOSDPanel.h"

using namespace playertest;

namespace {

QString seamlessDisc;
QString menuDisc;

// What the player showed at each tick of its play timer.
struct Tick {
    quint32 Title;
    Extended Time;
    Extended Duration;
    QString OSDTitle;
};

struct TickLog {
    QList<Tick> ticks;
    QMetaObject::Connection connection;
    TickLog()
    {
        // Connected after the player's own handler: it runs right after each tick.
        connection = QObject::connect(frmPlayer->PlayTimer, &QTimer::timeout, [this] {
            ticks.append({DVDLocation.Title, CurrentPlayTime, MediaInfo.Duration, frmPlayer->OSD->TitleText()});
        });
    }
    ~TickLog() { QObject::disconnect(connection); }
    bool titleSeen(const QString &Ending) const
    {
        return std::any_of(ticks.begin(), ticks.end(), [&](const Tick &t) { return t.OSDTitle.endsWith(Ending); });
    }
};

class PlayerDVDRoad : public ::testing::Test
{
protected:
    // The discs are made before the program starts (outside programs run later upset the next film's start).
    static void SetUpTestSuite()
    {
        seamlessDisc = MediaFixture::instance().dvdSeamless();
        menuDisc = MediaFixture::instance().dvdOfStreams();
        startProgram();
    }
    void SetUp() override { resetPlayer(); }
    void TearDown() override { resetPlayer(); }

    // The disc opened through the main window's DVD road (which plays it), its first title playing.
    static bool open(const QString &Disc)
    {
        frmMain->OpenFilm(Disc, true, true, false);
        return frmPlayer->DVDMode() && waitFor([] { return frmPlayer->lblDVDTitle->text() == QLatin1String("T:01"); });
    }

    static Extended position()
    {
        UpdatePlayPosition();
        return CurrentPlayTime;
    }

    // The index in the play order of the playlist's entry for chapter Chapter of title Title.
    static int playIndexOf(int Title, int Chapter)
    {
        TPlayListItem *root = frmMain->PlayListRoot;
        for (int i = 0; i < root->PlayItemCount(); ++i) {
            TPlayListItem *item = root->GetPlayItem(i);
            if (item->FileName() == QStringLiteral("c%1").arg(Chapter) && item->Parent()
                && item->Parent()->FileName() == QStringLiteral("t%1").arg(Title))
                return i;
        }
        return -1;
    }
};

} // namespace

TEST_F(PlayerDVDRoad, TheDiscPlaysThroughItsTitleChangeToItsEndAndComesBack)
{
    ASSERT_TRUE(open(seamlessDisc)) << qPrintable(frmPlayer->FGraph->LastError());
    TickLog log;
    QSignalSpy ended(frmPlayer->FGraph, &MediaGraph::EndOfStream);
    ASSERT_TRUE(waitFor([&] { return ended.count() == 1; }, 60000));

    // In title 2 (5 s) the position counts from its start: never past its length, and from near 0.
    QStringList faults;
    Extended earliest = 100;
    for (const Tick &t : log.ticks) {
        if (t.Title != 2)
            continue;
        if (t.Time > t.Duration + 0.3L)
            faults << QStringLiteral("%1 s of a title of %2 s").arg(double(t.Time)).arg(double(t.Duration));
        earliest = std::min(earliest, t.Time);
    }
    EXPECT_TRUE(faults.isEmpty()) << faults.join(QLatin1Char('\n')).toStdString();
    EXPECT_LT(double(earliest), 1.0);
    // The display's title followed the chapters: the second of title 1, then title 2's one.
    EXPECT_TRUE(log.titleSeen(QStringLiteral(" (DVD - Chapter 2/2)")));
    EXPECT_TRUE(log.titleSeen(QStringLiteral(" (DVD - Chapter 1/1)")));

    // The end of the disc: the playlist starts over at its first entry, waiting there.
    ASSERT_TRUE(waitFor([] { return frmPlayer->lblDVDTitle->text() == QLatin1String("T:01"); }));
    EXPECT_FALSE(frmPlayer->GraphPlaying());
    EXPECT_LT(double(position()), 0.7);
    // Play/Pause plays it.
    frmPlayer->aPlayPause->trigger();
    ASSERT_TRUE(waitFor([] { return position() > 0.8L; }));
    EXPECT_TRUE(frmPlayer->Playing());
    // A title chosen in the player's playlist menu plays.
    const int second = playIndexOf(2, 1);
    ASSERT_GE(second, 0);
    frmPlayer->PlayListMenuClick(second);
    ASSERT_TRUE(waitFor([] { return frmPlayer->lblDVDTitle->text() == QLatin1String("T:02"); }));
    EXPECT_TRUE(frmPlayer->GraphPlaying());
    PauseVideo();
}

TEST_F(PlayerDVDRoad, WithoutAPlaylistAnEndedDiscStandsAtItsEndAndPlayPauseOrATitleBringsItBack)
{
    ASSERT_TRUE(open(seamlessDisc));
    frmMain->PlayListRoot->Clear();
    QSignalSpy ended(frmPlayer->FGraph, &MediaGraph::EndOfStream);
    ASSERT_TRUE(waitFor([&] { return ended.count() == 1; }, 60000));
    ASSERT_TRUE(frmPlayer->FGraph->DVDEnded());
    // At the end of its last title, not at 0, and not playing.
    EXPECT_EQ(frmPlayer->lblDVDTitle->text(), QStringLiteral("T:02"));
    EXPECT_NEAR(double(position()), 5.0, 0.6);
    EXPECT_FALSE(frmPlayer->GraphPlaying());
    // Play/Pause plays the last title again.
    frmPlayer->aPlayPause->trigger();
    ASSERT_TRUE(waitFor([] { return position() > 0.3L && position() < 3.0L; }));
    EXPECT_TRUE(frmPlayer->Playing());
    EXPECT_EQ(DVDLocation.Title, 2u);

    // Played to the end again, a title jump brings it back too.
    ASSERT_TRUE(waitFor([&] { return ended.count() == 2; }, 60000));
    ASSERT_TRUE(PlayDVDTitle(frmPlayer->FGraph, 1));
    ASSERT_TRUE(waitFor([] { return frmPlayer->lblDVDTitle->text() == QLatin1String("T:01"); }));
    EXPECT_FALSE(frmPlayer->FGraph->DVDEnded());
    ASSERT_TRUE(waitFor([] { return position() > 0.3L; }));
    PauseVideo();
}

TEST_F(PlayerDVDRoad, APausedDiscStandsStillAndASmallStepForwardLandsLater)
{
    ASSERT_TRUE(open(seamlessDisc));
    // Paused where the disc's time map puts 1 s (the piece of picture that starts at 0.6 s), one second on
    // lands later, never back where it started.
    PauseVideo();
    SeekToTime(1.0);
    const Extended start = position();
    frmPlayer->SeekBy(1, 1.0);
    const Extended landed = position();
    EXPECT_GT(double(landed), double(start));
    EXPECT_LT(double(landed), double(start) + 2.0);

    // Playing, a step with "stay paused": the picture stands, and so does the position the player shows.
    frmPlayer->FAfterSeekMode = 1;
    SeekToTime(0.0);
    PlayVideo();
    ASSERT_TRUE(waitFor([] { return position() > 0.3L; }));
    frmPlayer->SeekBy(1, 1.0);
    EXPECT_EQ(frmPlayer->FGraph->TargetState(), GST_STATE_PAUSED);
    QList<Extended> times;
    QMetaObject::Connection tick = QObject::connect(frmPlayer->PlayTimer, &QTimer::timeout, [&] { times.append(CurrentPlayTime); });
    frmPlayer->PlayTimer->start();  // the play timer runs on, as a seek on a DVD leaves it
    ASSERT_TRUE(waitFor([&] { return times.size() >= 6; }));
    QObject::disconnect(tick);
    for (const Extended t : times)
        EXPECT_EQ(double(t), double(times.first()));
    PauseVideo();
}

TEST_F(PlayerDVDRoad, PlayPauseWorksInADiscMenuAfterARateChange)
{
    ASSERT_TRUE(open(menuDisc));
    frmPlayer->MenuItemForwardClick(8);  // 2x
    ASSERT_EQ(double(frmPlayer->FPlaySpeed), 2.0);
    frmPlayer->aDVDMenu->trigger();
    ASSERT_TRUE(waitFor([] { return DVDLocation.InMenu; }));
    // A menu plays at the normal rate: the player says so, and Play/Pause pauses and plays.
    EXPECT_EQ(double(frmPlayer->FPlaySpeed), 1.0);
    EXPECT_EQ(frmPlayer->lblSpeed->text(), QStringLiteral("1.000"));
    frmPlayer->aPlayPause->trigger();
    EXPECT_EQ(frmPlayer->FGraph->TargetState(), GST_STATE_PAUSED);
    frmPlayer->aPlayPause->trigger();
    EXPECT_EQ(frmPlayer->FGraph->TargetState(), GST_STATE_PLAYING);
    // The rate reset asked for in a menu is taken.
    frmPlayer->FPlaySpeed = 2.0L;
    SetPlaySpeed(1.0L);
    EXPECT_EQ(double(frmPlayer->FPlaySpeed), 1.0);
    PauseVideo();
}

TEST_F(PlayerDVDRoad, TheDiscsAudioStreamsHaveTheirFormatRateAndChannels)
{
    ASSERT_TRUE(open(menuDisc));
    ASSERT_TRUE(waitFor([] { return MediaInfo.AudioStreams.size() == 2 && CurrentAudioStream == 0; }));
    for (const TVokAudioInfo &audio : MediaInfo.AudioStreams) {
        EXPECT_EQ(audio.FormatTag, 0xFF00);  // AC-3 (ffmpeg's DVD sound)
        EXPECT_EQ(audio.SampleRate, 48000);
        EXPECT_EQ(audio.Channels, 2);
    }
    // The audio menu's images and the display's audio page show the two channels.
    const QList<QAction *> items = frmPlayer->btnAudioSwitch->menu()->actions();
    ASSERT_EQ(items.size(), 2);
    EXPECT_EQ(items[0]->property("ImageIndex").toInt(), 2);
    TVokOSDMenuPage *page = frmPlayer->OSDMenu->FindPage(QStringLiteral("OSDSelect.OSDSAudio"));
    ASSERT_TRUE(page);
    ASSERT_EQ(page->Items().Count(), 2);
    EXPECT_TRUE(page->Items().Items(0)->DisplayName.endsWith(QStringLiteral(" (2)"))) << qPrintable(page->Items().Items(0)->DisplayName);
    // The media page's sound panel.
    frmPlayer->ShowMediaInfo();
    const QStringList rows = frmPlayer->osdAudioInfo->Values().Lines();
    ASSERT_EQ(rows.size(), 4);
    EXPECT_EQ(rows[0], WaveFormatTagName(0xFF00));
    EXPECT_EQ(rows[1], QStringLiteral("0 kbit, 48000 Hz"));
    EXPECT_EQ(rows[2], QStringLiteral("1 / 2"));
    EXPECT_EQ(rows[3], QStringLiteral("2"));
    PauseVideo();
}
