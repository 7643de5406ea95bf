// The playback control routines on real films: frame and time seeks read back what they sought (at
// 23.976, 25 and 29.97 frames a second), relative seeks are clamped to the film, the after-seek rule,
// subtitle jumps, rates that later seeks keep (and backward rates, refused at once on every film), pause
// and the player's stop, the seek edits and seek bars; and what the routines do without a film.
#include <QLabel>
#include <QMenu>
#include <QProgressBar>
#include <QTimer>
#include <gst/gst.h>

#include <QDeadlineTimer>

#include "GeneralUnit.h"
#include "GlobalUnitWidgets.h"
#include "ModalDialogAnswerer.h"
#include "VokButtonValEdit.h"
#include "PlayerTestSupport.h"

using namespace playertest;

namespace {

class PlayerControl : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { startProgram(); }
    void SetUp() override { resetPlayer(); }
    void TearDown() override { resetPlayer(); }

    static bool load(const char *Name) { return loadFilm(MediaFixture::instance().path(QString::fromLatin1(Name))); }
    static bool paused() { return !frmPlayer->PlayTimer->isActive() && frmPlayer->FGraph->TargetState() == GST_STATE_PAUSED; }
};

} // namespace

TEST_F(PlayerControl, FrameSeeksReadBackTheirFrameAtEveryRate)
{
    struct Case {
        const char *film;
        Extended fps;
    } cases[] = {{"rate23976.mkv", 24000.0L / 1001.0L}, {"rate25.mkv", 25.0L}, {"rate2997.mkv", 30000.0L / 1001.0L}};
    for (const Case &c : cases) {
        ASSERT_TRUE(load(c.film)) << c.film;
        EXPECT_NEAR(double(GlobalFPS), double(c.fps), 1e-9) << c.film;
        for (std::uint8_t mode : {std::uint8_t(0), std::uint8_t(1)}) {
            frmMain->ChangeMainMode(mode);
            for (Int64 frame : {Int64(0), Int64(1), Int64(74), Int64(75), Int64(239)}) {
                SeekToFrame(frame);
                EXPECT_EQ(CurrentPlayFrame, frame) << c.film << " mode " << int(mode);
                EXPECT_TRUE(paused());
            }
        }
        frmMain->ChangeMainMode(0);
    }
}

TEST_F(PlayerControl, RelativeSeeksStayWithinTheFilm)
{
    ASSERT_TRUE(load("rate25.mkv"));  // 11 s: pictures 0..274
    Extended length = 0;
    ASSERT_TRUE(frmPlayer->FGraph->QueryDuration(length));
    // A seek past the last picture lands on it: a frame before the length, where there is no picture.
    const Int64 last = SecondsToFrames(length, 25) - 1;

    SeekToFrame(30);
    SeekDeltaFrame(-100);
    EXPECT_EQ(CurrentPlayFrame, 0);
    SeekToFrame(last - 30);
    SeekDeltaFrame(100);
    EXPECT_EQ(CurrentPlayFrame, last);
    SeekToFrame(100);
    SeekDeltaFrame(-25);
    EXPECT_EQ(CurrentPlayFrame, 75);

    frmMain->ChangeMainMode(1);
    SeekToTime(2.0);
    SeekDeltaTime(-5.0);
    EXPECT_EQ(double(CurrentPlayTime), 0.0);
    SeekDeltaTime(3.25);
    EXPECT_NEAR(double(CurrentPlayTime), 3.25, 1e-6);
    SeekDeltaTime(100.0);
    EXPECT_NEAR(double(CurrentPlayTime), double(length) - 0.04, 1e-6);
    EXPECT_TRUE(paused());
}

TEST_F(PlayerControl, SeekByRoundsHalvesToEvenAndFollowsTheAfterSeekRule)
{
    ASSERT_TRUE(load("film25.avi"));
    SeekToFrame(100);
    SeekBy(0, 2.5);  // two frames
    EXPECT_EQ(CurrentPlayFrame, 102);
    SeekBy(0, 3.5);  // four
    EXPECT_EQ(CurrentPlayFrame, 106);
    SeekBy(1, -2.0);
    EXPECT_EQ(CurrentPlayFrame, 56);
    SeekBy(7, 10);  // no such kind: no seek
    EXPECT_EQ(CurrentPlayFrame, 56);

    struct Case {
        TAfterSeekMode mode;
        bool playingBefore;
        bool playingAfter;
    } cases[] = {{2, false, false}, {2, true, true}, {1, true, false}, {0, false, true}};
    for (const Case &c : cases) {
        frmPlayer->FAfterSeekMode = c.mode;
        if (c.playingBefore)
            PlayVideo();
        else
            PauseVideo();
        SeekBy(1, 1.0);
        EXPECT_EQ(frmPlayer->Playing(), c.playingAfter) << "mode " << c.mode << " playing " << c.playingBefore;
    }
    PauseVideo();
}

TEST_F(PlayerControl, SubtitleJumpsLandOnTheSubtitles)
{
    addSub(MainSubtitles, 2.0, 3.0, QStringLiteral("a"));
    addSub(MainSubtitles, 5.0, 6.0, QStringLiteral("b"));
    RefreshSubtitleViews();
    ASSERT_TRUE(load("film25.avi"));

    // Frame mode: one frame before the subtitle's start.
    SeekToFrame(80);
    JumpToNextSub(MainSubtitles, CurrentPlayFrame);
    EXPECT_EQ(CurrentPlayFrame, 124);
    JumpToPrevSub(MainSubtitles, CurrentPlayFrame);
    EXPECT_EQ(CurrentPlayFrame, 49);
    // With a delay, the delay in frames (truncated) after it.
    frmPlayer->FNextSubDelay = 0.5L;
    JumpToNextSub(MainSubtitles, 80);
    EXPECT_EQ(CurrentPlayFrame, 124 + 12);

    // Time mode: the start plus the delay.
    frmMain->ChangeMainMode(1);
    frmPlayer->FNextSubDelay = -0.25L;
    JumpToNextSub(MainSubtitles, 80);
    EXPECT_NEAR(double(CurrentPlayTime), 4.75, 1e-6);

    // After the last subtitle nothing happens (no seek, no resume).
    SeekToTime(7.0);
    frmPlayer->FAfterSeekMode = 0;
    JumpToNextSub(MainSubtitles, CurrentPlayFrame);
    EXPECT_NEAR(double(CurrentPlayTime), 7.0, 1e-6);
    EXPECT_FALSE(frmPlayer->Playing());
    // The after-seek rule applies to a jump.
    JumpToPrevSub(MainSubtitles, CurrentPlayFrame);
    EXPECT_TRUE(frmPlayer->Playing());
    PauseVideo();
}

TEST_F(PlayerControl, RatesAreTheTablesAndLaterSeeksKeepThem)
{
    // The table's steps.
    EXPECT_EQ(GetFasterPlaySpeed(24.0L), 32.0L);
    EXPECT_EQ(GetFasterPlaySpeed(32.0L), 32.0L);
    EXPECT_EQ(GetSlowerPlaySpeed(0.04L), 0.04L);
    EXPECT_EQ(GetSlowerPlaySpeed(1.0L), 0.75L);
    EXPECT_EQ(GetFasterPlaySpeed(0.3L), 1.0L);
    EXPECT_EQ(GetSlowerPlaySpeed(0.3L), 1.0L);
    EXPECT_EQ(PlaySpeedIndex(0.125L), 1);
    EXPECT_EQ(PlaySpeedIndex(5.0L), -1);
    // The speed menus: one item per rate, "%g" captions, 1 in bold.
    const QList<QAction *> items = frmPlayer->menuPlaySpeedFwd->actions();
    ASSERT_EQ(items.size(), 17);
    EXPECT_EQ(items[0]->text(), QStringLiteral("0.04"));
    EXPECT_EQ(items[1]->text(), QStringLiteral("0.125"));
    EXPECT_EQ(items[5]->text(), QStringLiteral("1"));
    EXPECT_TRUE(items[5]->font().bold());
    EXPECT_FALSE(items[6]->font().bold());
    EXPECT_EQ(frmPlayer->menuPlaySpeedBack->actions().size(), 17);

    // Without a film the rate stays and is shown.
    SetPlaySpeed(2.0L);
    EXPECT_EQ(frmPlayer->FPlaySpeed, 1.0L);
    EXPECT_EQ(frmPlayer->lblSpeed->text(), QStringLiteral("1.000"));
    EXPECT_EQ(frmPlayer->LastOSDMessage(), QStringLiteral("1.000"));

    ASSERT_TRUE(load("film25.avi"));
    SeekToTime(3.0);
    frmPlayer->menuPlaySpeedFwd->actions()[8]->trigger();  // 2
    EXPECT_EQ(frmPlayer->FPlaySpeed, 2.0L);
    EXPECT_EQ(frmPlayer->lblSpeed->text(), QStringLiteral("2.000"));
    // The picture of the new rate follows in the background.
    EXPECT_TRUE(waitFor([] { return segmentRate() == 2.0; }));
    // Seeks keep the rate (a plain seek would set it back to 1).
    SeekToTime(5.0);
    EXPECT_EQ(segmentRate(), 2.0);
    EXPECT_EQ(CurrentPlayFrame, 125);
    SeekDeltaFrame(-10);
    EXPECT_EQ(segmentRate(), 2.0);
    // A rate of 0 is refused: the rate in effect stays and is shown.
    SetPlaySpeed(0.0L);
    EXPECT_EQ(frmPlayer->FPlaySpeed, 2.0L);
    EXPECT_EQ(frmPlayer->lblSpeed->text(), QStringLiteral("2.000"));
    // A backward rate is refused: the rate in effect stays and is shown, and the film plays on forwards.
    frmPlayer->menuPlaySpeedBack->actions()[5]->trigger();
    EXPECT_EQ(frmPlayer->FPlaySpeed, 2.0L);
    EXPECT_EQ(frmPlayer->lblSpeed->text(), QStringLiteral("2.000"));
    EXPECT_EQ(segmentRate(), 2.0);
    PlayVideo();
    const Extended from = CurrentPlayTime;
    ASSERT_TRUE(waitFor([from] { return CurrentPlayTime > from + 0.3L; }));
    PauseVideo();
    SetPlaySpeed(1.0L);
    EXPECT_TRUE(waitFor([] { return segmentRate() == 1.0; }));
}

TEST_F(PlayerControl, PauseStopAndUnload)
{
    ASSERT_TRUE(load("film25.avi"));
    PlayVideo();
    ASSERT_TRUE(waitFor([] { return CurrentPlayTime > 0.5L; }));
    PauseVideo();
    EXPECT_TRUE(paused());
    // The pause refreshed the position once.
    Extended position = 0;
    ASSERT_TRUE(frmPlayer->FGraph->QueryPosition(position));
    EXPECT_NEAR(double(CurrentPlayTime), double(position), 0.05);

    // Stop without a playlist entry: back to 0, paused.
    PlayVideo();
    StopVideo();
    EXPECT_EQ(CurrentPlayFrame, 0);
    EXPECT_TRUE(paused());
    // With an entry whose loop begins at 12.5 s: there; with loops ignored: 0.
    TPlayListItem *item = frmMain->PlayListRoot->AddChild();
    TLoopInfo loop;
    loop.LoopBegin = 12.5L;
    loop.LoopBEnabled = true;
    item->SetLoop(loop);
    frmMain->PlayListRoot->SetCurrentItem(item);
    PlayVideo();
    StopVideo();
    EXPECT_EQ(CurrentPlayFrame, 312);
    EXPECT_TRUE(paused());
    frmPlayer->FIgnoreLoops = true;
    StopVideo();
    EXPECT_EQ(CurrentPlayFrame, 0);
    frmMain->PlayListRoot->SetCurrentItem(nullptr);
    TPlayListItem::DeleteItem(item);

    // A time beyond the end is passed on unchanged; the film stays usable.
    SeekToTime(60.0);
    SeekToTime(1.0);
    EXPECT_EQ(CurrentPlayFrame, 25);

    UnloadFilm();
    EXPECT_FALSE(frmPlayer->GraphActive());
    UpdatePlayPosition();
    EXPECT_EQ(CurrentPlayFrame, 0);
    EXPECT_EQ(CurrentPlayTime, 0.0L);
}

TEST_F(PlayerControl, WithoutAFilmOnlyTheTimerFollowersAndTheLogChange)
{
    frmPlayer->FFollowedSub1 = 4;
    frmPlayer->FFollowedSub2 = 5;
    frmPlayer->PlayTimer->start();
    PauseVideo();
    EXPECT_FALSE(frmPlayer->PlayTimer->isActive());
    PlayVideo();
    EXPECT_FALSE(frmPlayer->PlayTimer->isActive());
    EXPECT_EQ(frmPlayer->FFollowedSub1, 4);
    SeekToFrame(10);
    EXPECT_EQ(frmPlayer->FFollowedSub1, -1);
    EXPECT_EQ(frmPlayer->FFollowedSub2, -1);
    SeekDeltaTime(1.0);
    SeekBy(0, 5);
    JumpToNextSub(MainSubtitles, 0);
    StopVideo();
    EXPECT_FALSE(frmPlayer->PlayTimer->isActive());
    CurrentPlayFrame = 7;
    UpdatePlayPosition();
    EXPECT_EQ(CurrentPlayFrame, 0);
}

TEST_F(PlayerControl, ABackwardRateIsRefusedAtOnceAndTheFilmPlaysOnForwards)
{
    // Films opened as a user opens one (Open > Movie), playing at 2x from their first seconds, when "<<" 1
    // is chosen in the speed menu: the player plays forwards only, whatever the film's demuxer could do, so
    // it shows the rate in effect at once and the film plays on forwards as it did.
    for (const char *film : {"film25.avi", "rate25.mkv", "forward.ts"}) {
        SCOPED_TRACE(film);
        {
            ModalDialogAnswerer user({ModalDialogAnswerer::fileDialog(0, MediaFixture::instance().path(QString::fromLatin1(film)))});
            frmMain->aOpenMovie->trigger();
            ASSERT_EQ(user.seen.size(), 1);
        }
        ASSERT_TRUE(frmPlayer->GraphActive());
        ASSERT_EQ(frmPlayer->FGraph->FileName(), MediaFixture::instance().path(QString::fromLatin1(film)));
        SeekToTime(1.0);
        frmPlayer->menuPlaySpeedFwd->actions()[8]->trigger();  // 2
        ASSERT_EQ(frmPlayer->FPlaySpeed, 2.0L);
        PlayVideo();
        ASSERT_TRUE(waitFor([] {
            Extended at = 0;
            return frmPlayer->FGraph->QueryPosition(at) && at > 1.5L;
        }));

        const QDeadlineTimer hang(MediaDeadlineMs);
        frmPlayer->menuPlaySpeedBack->actions()[5]->trigger();  // "<<" 1
        EXPECT_EQ(frmPlayer->FPlaySpeed, 2.0L);
        EXPECT_EQ(frmPlayer->FGraph->Rate(), 2.0L);
        EXPECT_EQ(frmPlayer->lblSpeed->text(), QStringLiteral("2.000"));
        EXPECT_EQ(frmPlayer->LastOSDMessage(), QStringLiteral("2.000"));
        EXPECT_TRUE(frmPlayer->Playing());
        Extended from = 0;
        ASSERT_TRUE(frmPlayer->FGraph->QueryPosition(from));
        EXPECT_TRUE(waitFor([&] {
            Extended at = 0;
            return frmPlayer->FGraph->QueryPosition(at) && at > from + 0.5L;
        }, int(hang.remainingTime()))) << double(from);
        EXPECT_EQ(segmentRate(), 2.0);
        PauseVideo();
        // The backward speed keys are answered the same way.
        frmPlayer->aSpeedBackDec->trigger();
        EXPECT_EQ(frmPlayer->FPlaySpeed, 2.0L);
        SetPlaySpeed(1.0L);
        EXPECT_EQ(frmPlayer->FPlaySpeed, 1.0L);
    }
    // The film goes on as it was: seeks land and keep the rate in effect.
    SetPlaySpeed(2.0L);
    frmPlayer->aSpeedBackInc->trigger();
    EXPECT_EQ(frmPlayer->FPlaySpeed, 2.0L);
    SeekToTime(1.0);
    EXPECT_EQ(CurrentPlayFrame, 25);
    EXPECT_EQ(segmentRate(), 2.0);
    EXPECT_TRUE(paused());
}

TEST_F(PlayerControl, SeekEditsAndSeekBarsSeekAndSetLoops)
{
    ASSERT_TRUE(load("film25.avi"));
    // A seek-jump edit: button 2 seeks to its value in the program's unit, button 1 switches its unit.
    TVokButtonValEdit edit;
    SetButtonValEditTime(&edit, true, 2.5);
    frmPlayer->editSeekJmpButtonClick(&edit, 2);
    EXPECT_EQ(CurrentPlayFrame, 62);  // 2.5 s x 25 rounded half to even
    frmPlayer->editSeekJmpButtonClick(&edit, 1);
    EXPECT_EQ(edit.ValType(), etInt64);
    EXPECT_EQ(edit.GetInt64Value(), 62);
    SetButtonValEditFrames(&edit, true, 100);
    frmMain->ChangeMainMode(1);
    frmPlayer->editSeekJmpButtonClick(&edit, 2);
    EXPECT_NEAR(double(CurrentPlayTime), 4.0, 1e-6);
    frmMain->ChangeMainMode(0);

    // A seek bar: the time under the mouse is maximum x X / (width - 4).
    QProgressBar bar;
    bar.resize(144, 10);
    bar.setRange(0, 14);
    frmPlayer->ProgressSeekMouseDown(&bar, Qt::LeftButton, Qt::NoModifier, 70);  // 14 x 70 / 140 = 7 s
    EXPECT_EQ(CurrentPlayFrame, 175);
    EXPECT_EQ(bar.value(), 7);
    EXPECT_TRUE(paused());  // paused before, paused after (after-seek mode 2)
    frmPlayer->FAfterSeekMode = 0;
    frmPlayer->ProgressSeekMouseDown(&bar, Qt::LeftButton, Qt::NoModifier, 20);
    EXPECT_TRUE(frmPlayer->Playing());
    PauseVideo();

    // The right button sets the loop marks of the current playlist entry.
    TPlayListItem *item = frmMain->PlayListRoot->AddChild();
    item->SetFileName(MediaFixture::instance().path(QStringLiteral("film25.avi")));
    frmMain->PlayListRoot->SetCurrentItem(item);
    frmPlayer->ProgressSeekMouseDown(&bar, Qt::RightButton, Qt::NoModifier, 20);  // 2 s: the begin
    frmPlayer->ProgressSeekMouseDown(&bar, Qt::RightButton, Qt::NoModifier, 60);  // 6 s: the end
    TLoopInfo loop = item->GetLoop();
    EXPECT_TRUE(loop.LoopBEnabled && loop.LoopEEnabled);
    EXPECT_EQ(double(loop.LoopBegin), 2.0);
    EXPECT_EQ(double(loop.LoopEnd), 6.0);
    EXPECT_EQ(frmPlayer->edLoopBegin->property("Tag").toInt(), 0);
    EXPECT_EQ(frmPlayer->edLoopEnd->property("Tag").toInt(), 0);
    frmPlayer->ProgressSeekMouseDown(&bar, Qt::RightButton, Qt::NoModifier, 30);  // both set: both cleared
    loop = item->GetLoop();
    EXPECT_FALSE(loop.LoopBEnabled || loop.LoopEEnabled);
    frmPlayer->ProgressSeekMouseDown(&bar, Qt::RightButton, Qt::ControlModifier, 100);  // Ctrl: the end
    loop = item->GetLoop();
    EXPECT_FALSE(loop.LoopBEnabled);
    EXPECT_TRUE(loop.LoopEEnabled);
    EXPECT_EQ(double(loop.LoopEnd), 10.0);
    frmPlayer->ProgressSeekMouseDown(&bar, Qt::RightButton, Qt::ShiftModifier, 10);  // Shift: the begin
    EXPECT_TRUE(item->GetLoop().LoopBEnabled);
    EXPECT_EQ(double(item->GetLoop().LoopBegin), 1.0);
    frmPlayer->ProgressSeekMouseDown(&bar, Qt::RightButton, Qt::AltModifier, 10);  // Alt: both cleared
    EXPECT_FALSE(item->GetLoop().LoopBEnabled || item->GetLoop().LoopEEnabled);
    frmMain->PlayListRoot->SetCurrentItem(nullptr);
    TPlayListItem::DeleteItem(item);

    // Without a film the bar does nothing.
    UnloadFilm();
    bar.setValue(1);
    frmPlayer->ProgressSeekMouseDown(&bar, Qt::LeftButton, Qt::NoModifier, 70);
    EXPECT_EQ(bar.value(), 1);
    EXPECT_FALSE(frmPlayer->PlayTimer->isActive());
}
