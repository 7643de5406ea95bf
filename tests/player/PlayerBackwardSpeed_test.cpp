// Backward speeds on a film. The player plays forwards only: every backward speed, from the backward speed
// button's menu ("<<") or the backward speed keys, is refused at once on every film, as on a DVD. The speed
// shown stays the speed in effect, the film goes on as it was, playing or paused, no seek is sent to its
// graph, and afterwards it plays forwards to its own end. Films with sound opened as a user opens them
// (Open > Movie): H.264 and AAC in MP4 and in Matroska, MPEG-4 and MP3 in AVI, MPEG-2 and MP2 in an MPEG
// transport stream. And no seek keeps the stop of an earlier one: a film whose graph was given a stop plays
// past it after the player's next seek, whichever road that seek takes.
#include <QDeadlineTimer>
#include <QLabel>
#include <QMenu>
#include <QProgressBar>
#include <QSignalSpy>
#include <QWindow>
#include <gst/gst.h>

#include <algorithm>
#include <functional>

#include "GeneralUnit.h"
#include "PlayerTestSupport.h"
#include "SeekCounter.h"

using namespace playertest;

namespace {

// The films, each with sound.
const char *const films[] = {"h264.mp4", "h264.mkv", "film25.avi", "forward.ts"};

// The indexes of the speed menus' items (PlaySpeeds).
constexpr int speed004 = 0, speed025 = 2, speed05 = 3, speed1 = 5, speed2 = 8, speed32 = 16;

class PlayerBackwardSpeed : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { startProgram(); }
    void SetUp() override { resetPlayer(); }
    void TearDown() override
    {
        if (frmPlayer->VideoFullScreen())
            frmPlayer->EndFullScreen(true);
        resetPlayer();
    }

    // Opens the film as a user does (Open > Movie).
    static void open(const char *Film)
    {
        openFilmAsTheUserDoes(MediaFixture::instance().path(QString::fromLatin1(Film)));
    }

    static Extended length() { return filmLength(); }
    static Extended position() { return graphPosition(); }

    static QString shown(Extended Speed) { return Format(QStringLiteral("%.3f"), {Speed}); }

    // The film opened and sought, paused, to Fraction of its length.
    static void openPausedAt(const char *Film, Extended Fraction, Extended &End, Extended &At)
    {
        open(Film);
        if (::testing::Test::HasFatalFailure())
            return;
        End = length();
        At = End * Fraction;
        SeekToTime(double(At));
        ASSERT_FALSE(frmPlayer->Playing());
    }

    // A click on the position bar where the time At lies; the time the bar seeks to for that pixel.
    static Extended clickThePositionBar(Extended At)
    {
        QProgressBar *bar = frmPlayer->ProgressSeek;
        EXPECT_TRUE(bar->isVisible());
        EXPECT_GT(bar->maximum(), 1);
        const int x = int(double(At) * (bar->width() - 4) / bar->maximum());
        QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, QPoint(x, bar->height() / 2));
        return Extended(bar->maximum()) * x / (bar->width() - 4);
    }

    // Ctrl+Space, the play/pause key, typed into the main window on the Player tab.
    static void ctrlSpace() { QTest::keyClick(frmMain->windowHandle(), Qt::Key_Space, Qt::ControlModifier); }

    // The film plays on until its graph says it has come to its end; the latest position seen before that.
    // Every position read is no earlier than the one before: the film plays forwards only.
    static Extended playedTo(const QDeadlineTimer &Hang)
    {
        QSignalSpy ended(frmPlayer->FGraph, &MediaGraph::EndOfStream);
        Extended latest = -1;
        Extended back = 0;
        const bool seen = waitFor([&] {
            if (ended.count() > 0)
                return true;
            Extended at = 0;
            if (frmPlayer->FGraph->QueryPosition(at)) {
                back = std::max(back, latest - at);
                latest = std::max(latest, at);
            }
            return false;
        }, int(std::max<qint64>(Hang.remainingTime(), 1)));
        EXPECT_TRUE(seen) << "the film did not come to its end; it stood at " << double(latest);
        EXPECT_LT(double(back), 0.05) << "the film went back";
        return latest;
    }

    // The film played to its own end: its latest position was within a second of its length. The position
    // is read in the event loop while the film plays, and the end's message comes a moment after the last
    // picture; a loaded machine may keep the loop away a little longer. The fault this looks for ended a film
    // where a backward speed had been chosen, seconds before its end.
    static void expectTheRealEnd(Extended Reached, Extended Length)
    {
        EXPECT_GT(double(Reached), double(Length) - 1.0) << "length " << double(Length);
    }

    // Every backward speed, from the menu and from the keys, on the film opened, playing or paused at a speed
    // of the forward menu: each is refused at once, and the film goes on as it was. Then it plays on to its end.
    static void refuseEveryBackwardSpeed(const char *Film, bool Playing)
    {
        SCOPED_TRACE(QStringLiteral("%1, %2").arg(QLatin1String(Film), QLatin1String(Playing ? "playing" : "paused")).toStdString());
        open(Film);
        if (::testing::Test::HasFatalFailure())
            return;
        const Extended end = length();
        SeekToTime(double(end - 5));
        const int forward = Playing ? speed2 : speed05;
        const Extended speed = PlaySpeeds[size_t(forward)];
        if (Playing) {
            ctrlSpace();
            ASSERT_TRUE(frmPlayer->Playing());
        }
        frmPlayer->menuPlaySpeedFwd->actions()[forward]->trigger();
        ASSERT_EQ(frmPlayer->FPlaySpeed, speed);
        ASSERT_TRUE(waitFor([speed] { return segmentRate() == double(speed); }));
        ASSERT_EQ(frmPlayer->Playing(), Playing);

        const QDeadlineTimer hang(MediaDeadlineMs);
        SeekCounter seeks(frmPlayer->FGraph->Pipeline());
        ASSERT_TRUE(seeks.Watching());
        const Extended pausedAt = Playing ? 0 : position();
        const auto refused = [&](const QString &Road) {
            SCOPED_TRACE(Road.toStdString());
            EXPECT_EQ(frmPlayer->FPlaySpeed, speed);
            EXPECT_EQ(frmPlayer->FGraph->Rate(), speed);
            EXPECT_EQ(frmPlayer->lblSpeed->text(), shown(speed));
            EXPECT_EQ(frmPlayer->LastOSDMessage(), shown(speed));
            EXPECT_EQ(frmPlayer->Playing(), Playing);
            EXPECT_EQ(frmPlayer->FGraph->TargetState(), Playing ? GST_STATE_PLAYING : GST_STATE_PAUSED);
            EXPECT_EQ(seeks.Count(), 0);
            if (!Playing) {
                EXPECT_NEAR(double(position()), double(pausedAt), 1e-6);
            }
        };
        for (int item : {speed004, speed025, speed1, speed2, speed32}) {
            // The message before is another than the speed, so that the speed's own is seen.
            frmPlayer->ShowOSDMessage(QStringLiteral("(before)"));
            QAction *back = frmPlayer->menuPlaySpeedBack->actions()[item];
            back->trigger();
            refused(QStringLiteral("\"<<\" ") + back->text());
        }
        // The backward speed keys of a film are the secondary ones, in full screen (the primary ones seek
        // there: 30 and 5 seconds back).
        frmPlayer->StartFullScreen(true);
        QWidget *video = frmPlayer->Video;
        video->activateWindow();
        QApplication::setActiveWindow(video);
        ASSERT_TRUE(video->windowHandle());
        struct Key {
            const char *name;
            QAction *action;
            Qt::Key key;
            Qt::KeyboardModifiers modifiers;
        } keys[] = {{"Shift+Left", frmPlayer->aSpeedBackInc, Qt::Key_Left, Qt::ShiftModifier},
                    {"Shift+Num /", frmPlayer->aSpeedBackDec, Qt::Key_Slash, Qt::ShiftModifier | Qt::KeypadModifier}};
        for (const Key &k : keys) {
            frmPlayer->ShowOSDMessage(QStringLiteral("(before)"));
            QSignalSpy acted(k.action, &QAction::triggered);
            QTest::keyClick(video->windowHandle(), k.key, k.modifiers);
            EXPECT_EQ(acted.count(), 1) << k.name << " did not reach its action";
            refused(QString::fromLatin1(k.name));
        }
        frmPlayer->EndFullScreen(true);
        QApplication::setActiveWindow(frmMain);

        // A paused film is played with Ctrl+Space: the first press at a speed other than 1 sets 1, the
        // second plays.
        if (!Playing) {
            ctrlSpace();
            EXPECT_EQ(frmPlayer->FPlaySpeed, 1.0L);
            ctrlSpace();
            EXPECT_TRUE(frmPlayer->Playing());
        }
        expectTheRealEnd(playedTo(hang), end);
    }
};

} // namespace

TEST_F(PlayerBackwardSpeed, EveryBackwardSpeedOnAPlayingFilmIsRefusedAtOnceAndTheFilmPlaysOnToItsEnd)
{
    for (const char *film : films)
        refuseEveryBackwardSpeed(film, true);
}

TEST_F(PlayerBackwardSpeed, EveryBackwardSpeedOnAPausedFilmIsRefusedAtOnceAndTheFilmStaysWhereItIs)
{
    for (const char *film : films)
        refuseEveryBackwardSpeed(film, false);
}

TEST_F(PlayerBackwardSpeed, PausedAtTwoThirdsThenBackwardsAtTwoAndCtrlSpaceThreeTimes)
{
    // The film paused at 70 % of its length (21 s of 30), "<<" 2 from the backward speed button's menu, then
    // Ctrl+Space three times: the speed stays 1.000, the keys play, pause and play, and the film plays on
    // from where it was to its own end.
    for (const char *film : films) {
        SCOPED_TRACE(film);
        Extended end = 0, at = 0;
        ASSERT_NO_FATAL_FAILURE(openPausedAt(film, 0.7L, end, at));
        const QDeadlineTimer hang(MediaDeadlineMs);
        frmPlayer->menuPlaySpeedBack->actions()[speed2]->trigger();
        EXPECT_EQ(frmPlayer->FPlaySpeed, 1.0L);
        EXPECT_EQ(frmPlayer->lblSpeed->text(), QStringLiteral("1.000"));
        EXPECT_FALSE(frmPlayer->Playing());
        EXPECT_NEAR(double(position()), double(at), 0.001);
        ctrlSpace();
        EXPECT_TRUE(frmPlayer->Playing());
        ctrlSpace();
        EXPECT_FALSE(frmPlayer->Playing());
        ctrlSpace();
        EXPECT_TRUE(frmPlayer->Playing());
        EXPECT_EQ(frmPlayer->FPlaySpeed, 1.0L);
        const Extended from = position();
        EXPECT_GT(double(from), double(at) - 0.1);
        expectTheRealEnd(playedTo(hang), end);
    }
}

TEST_F(PlayerBackwardSpeed, PausedThenBackwardsTwiceForwardsAtOnePlayAndAClickOnThePositionBar)
{
    // Paused, "<<" 0.25, "<<" 2, ">>" 1, Play: the film plays on from where it stood (it does not jump to its
    // end); a click on the position bar at 80 % then plays from there to the film's own end.
    for (const char *film : films) {
        SCOPED_TRACE(film);
        Extended end = 0, at = 0;
        ASSERT_NO_FATAL_FAILURE(openPausedAt(film, 0.3L, end, at));
        const QDeadlineTimer hang(MediaDeadlineMs);
        frmPlayer->menuPlaySpeedBack->actions()[speed025]->trigger();
        frmPlayer->menuPlaySpeedBack->actions()[speed2]->trigger();
        EXPECT_EQ(frmPlayer->FPlaySpeed, 1.0L);
        EXPECT_FALSE(frmPlayer->Playing());
        frmPlayer->menuPlaySpeedFwd->actions()[speed1]->trigger();
        EXPECT_EQ(frmPlayer->FPlaySpeed, 1.0L);
        EXPECT_EQ(frmPlayer->lblSpeed->text(), QStringLiteral("1.000"));
        frmPlayer->aPlayPause->trigger();
        ASSERT_TRUE(frmPlayer->Playing());
        // It plays on from where it stood.
        Extended now = 0;
        EXPECT_TRUE(waitFor([&] { return frmPlayer->FGraph->QueryPosition(now) && now > at + 0.5L; },
                            int(hang.remainingTime())));
        EXPECT_LT(double(now), double(at) + 3) << "the film jumped";
        // The click on the position bar, where 80 % of the film lies.
        const Extended sought = clickThePositionBar(end * 8 / 10);
        EXPECT_TRUE(frmPlayer->Playing());
        const Extended landed = position();
        EXPECT_NEAR(double(landed), double(sought), 0.1);
        expectTheRealEnd(playedTo(hang), end);
    }
}

// The films of the table one at a time, each a test case of its own: every road plays the film to its end.
class EachFilm : public PlayerBackwardSpeed, public ::testing::WithParamInterface<const char *>
{
};

TEST_P(EachFilm, NoSeekKeepsTheStopOfAnEarlierOne)
{
    // The graph of a film opened as a user opens it is given a stop 1.6 s before the film's end (a seek of the
    // graph's own with a stop, which the demuxer keeps), then sought 3 s before the end by one of the
    // player's roads, and played: it plays past the stop to its own end.
    // Each road seeks near the time given, and says where it sought.
    struct Road {
        const char *name;
        std::function<Extended(Extended At)> seek;
    } roads[] = {
        {"the player's seek",
         [](Extended At) {
             SeekToTime(double(At));
             return At;
         }},
        {"a click on the position bar", clickThePositionBar},
        {"\">>\" 2 after the player's seek",
         [](Extended At) {
             SeekToTime(double(At));
             frmPlayer->menuPlaySpeedFwd->actions()[speed2]->trigger();
             return At;
         }},
    };
    const char *film = GetParam();
    for (const Road &road : roads) {
        SCOPED_TRACE(QStringLiteral("%1, %2").arg(QLatin1String(film), QLatin1String(road.name)).toStdString());
        open(film);
        if (HasFatalFailure())
            return;
        const Extended end = length();
        const QDeadlineTimer hang(MediaDeadlineMs);
        GstElement *pipeline = frmPlayer->FGraph->Pipeline();
        ASSERT_TRUE(gst_element_get_state(pipeline, nullptr, nullptr, GstClockTime(MediaDeadlineMs) * GST_MSECOND) == GST_STATE_CHANGE_SUCCESS);
        const gint64 stop = gint64(double(end - 1.6L) * GST_SECOND);
        ASSERT_TRUE(gst_element_seek(pipeline, 1.0, GST_FORMAT_TIME, GstSeekFlags(GST_SEEK_FLAG_FLUSH | GST_SEEK_FLAG_ACCURATE),
                                     GST_SEEK_TYPE_SET, 0, GST_SEEK_TYPE_SET, stop));
        ASSERT_TRUE(gst_element_get_state(pipeline, nullptr, nullptr, GstClockTime(MediaDeadlineMs) * GST_MSECOND) == GST_STATE_CHANGE_SUCCESS);
        const Extended sought = road.seek(end - 3.0L);
        EXPECT_NEAR(double(position()), double(sought), 0.05);
        if (!frmPlayer->Playing())
            PlayVideo();
        expectTheRealEnd(playedTo(hang), end);
        PauseVideo();
        SetPlaySpeed(1.0L);
    }
}

// Test names after the films: "h264_mp4".
INSTANTIATE_TEST_SUITE_P(PlayerBackwardSpeed, EachFilm, ::testing::ValuesIn(films),
                         [](const ::testing::TestParamInfo<const char *> &Info) {
                             std::string name = Info.param;
                             std::replace(name.begin(), name.end(), '.', '_');
                             return name;
                         });
