// The player's commands on real films: speed steps, each from where the film stands however quickly
// they follow one another (and a faster rate that plays faster at the same pitch), play/pause at
// another rate, loop marks from the seek bar and the loop edits, the modes with their messages, volume
// and picture steps clamped to their ranges, aspect modes, the subtitle offset, full screen; the
// keyboard's player commands reach them by name; without a film nothing happens.
#include <QAction>
#include <QGuiApplication>
#include <QLabel>
#include <QProgressBar>
#include <QToolButton>
#include <gst/gst.h>

#include <cmath>

#include "GeneralUnit.h"
#include "GlobalUnitWidgets.h"
#include "KeyboardActions.h"
#include "PlayerSound.h"
#include "PlayerTestSupport.h"
#include "ProgramTexts.h"
#include "VokButtonValEdit.h"
#include "VokOSDMenu.h"
#include "VokProgressBar.h"

using namespace playertest;

namespace {

class PlayerCommands : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { startProgram(); }
    void SetUp() override
    {
        resetPlayer();
        frmPlayer->FVolume = 0;
        frmPlayer->FGamma = 1;
        frmPlayer->FBrightness = 0;
        frmPlayer->FContrast = 10000;
        frmPlayer->ResetPicture();
        frmPlayer->SetIgnoreLoops(false, false);
        frmPlayer->SetEnqueue(false, false);
        frmPlayer->SetShowSubs(true, false);
        frmPlayer->ChgRepeatMode(0, false, false);
    }
    void TearDown() override
    {
        frmPlayer->EndFullScreen(false);
        resetPlayer();
    }

    static bool load(const char *Name) { return loadFilm(MediaFixture::instance().path(QString::fromLatin1(Name))); }
    static bool paused() { return !frmPlayer->PlayTimer->isActive() && frmPlayer->FGraph->TargetState() == GST_STATE_PAUSED; }
};

QString rateText(Extended Rate)
{
    return Format(QStringLiteral("%.3f"), {Rate});
}

} // namespace

TEST_F(PlayerCommands, SpeedStepsStayWithinTheTableAndTheBackwardStepsAreRefused)
{
    // The backward steps ask for the rate in effect backwards, which the player refuses (it plays forwards
    // only): the rate in effect stays and is shown again.
    ASSERT_TRUE(load("film25.avi"));
    SeekToTime(3.0);
    struct Case {
        Extended from;
        QAction *TfrmPlayer::*action;
        Extended to;
    } cases[] = {
        {1.0L, &TfrmPlayer::aSpeedFwdInc, 1.25L},  {32.0L, &TfrmPlayer::aSpeedFwdInc, 32.0L},
        {1.0L, &TfrmPlayer::aSpeedFwdDec, 0.75L},  {0.04L, &TfrmPlayer::aSpeedFwdDec, 0.04L},
        {1.0L, &TfrmPlayer::aSpeedBackInc, 1.0L},  {0.5L, &TfrmPlayer::aSpeedBackInc, 0.5L},
        {2.0L, &TfrmPlayer::aSpeedBackDec, 2.0L},  {32.0L, &TfrmPlayer::aSpeedBackDec, 32.0L},
        {4.0L, &TfrmPlayer::aSpeedSet1, 1.0L},
    };
    for (const Case &c : cases) {
        SetPlaySpeed(c.from);
        ASSERT_EQ(frmPlayer->FPlaySpeed, c.from);
        frmPlayer->ShowOSDMessage(QStringLiteral("(before the step)"));
        (frmPlayer->*c.action)->trigger();
        EXPECT_EQ(frmPlayer->FPlaySpeed, c.to) << double(c.from) << " " << qPrintable((frmPlayer->*c.action)->objectName());
        EXPECT_EQ(frmPlayer->lblSpeed->text(), rateText(c.to));
        EXPECT_EQ(frmPlayer->LastOSDMessage(), rateText(c.to));
        // Each rate starts where the film stands, also one chosen before the picture of the last is there.
        UpdatePlayPosition();
        EXPECT_NEAR(double(CurrentPlayTime), 3.0, 0.1) << double(c.from) << " " << qPrintable((frmPlayer->*c.action)->objectName());
    }
    SetPlaySpeed(1.0L);

    // Play/pause at another rate only brings the rate back to 1; pressed again it pauses or plays.
    SetPlaySpeed(2.0L);
    frmPlayer->aPlayPause->trigger();
    EXPECT_EQ(frmPlayer->FPlaySpeed, 1.0L);
    EXPECT_TRUE(paused());
    frmPlayer->aPlayPause->trigger();
    EXPECT_TRUE(frmPlayer->Playing());
    SetPlaySpeed(2.0L);
    frmPlayer->aPlayPause->trigger();
    EXPECT_EQ(frmPlayer->FPlaySpeed, 1.0L);
    EXPECT_TRUE(frmPlayer->Playing());
    frmPlayer->aPlayPause->trigger();
    EXPECT_TRUE(paused());

    // Stop goes back to the start, paused.
    frmPlayer->aPlayPause->trigger();
    frmPlayer->aStop->trigger();
    EXPECT_TRUE(paused());
    EXPECT_EQ(CurrentPlayFrame, 0);
}

TEST_F(PlayerCommands, AFasterRateAdvancesFasterAndKeepsThePitch)
{
    ASSERT_TRUE(loadMeasured(MediaFixture::instance().path(QStringLiteral("film25.avi"))));  // 14 s, 440 Hz
    GstElement *sink = measuringSink();
    ASSERT_TRUE(sink);

    SeekToTime(1.0);
    frmPlayer->aSpeedFwdInc->trigger();
    ASSERT_EQ(frmPlayer->FPlaySpeed, 1.25L);
    EXPECT_EQ(frmPlayer->lblSpeed->text(), QStringLiteral("1.250"));
    PlayVideo();
    // Two positions read while it plays, the second once 2.5 s of film more have passed, each with the
    // time of the clock the graph plays by: the film advances 1.25 s for each second of that clock, however
    // busy the machine is (a wall clock would count the moments the machine kept the graph waiting).
    GstClock *clock = gst_pipeline_get_clock(GST_PIPELINE(frmPlayer->FGraph->Pipeline()));
    ASSERT_TRUE(clock);
    Extended p0 = 0;
    GstClockTime c0 = 0;
    ASSERT_TRUE(waitFor([&] {
        c0 = gst_clock_get_time(clock);
        return frmPlayer->FGraph->QueryPosition(p0) && p0 > 1.2L;
    }));
    Extended p1 = 0;
    GstClockTime c1 = 0;
    ASSERT_TRUE(waitFor([&] {
        c1 = gst_clock_get_time(clock);
        return frmPlayer->FGraph->QueryPosition(p1) && p1 >= p0 + 2.5L;
    }));
    gst_object_unref(clock);
    const double speed = double(p1 - p0) / (double(c1 - c0) / 1e9);
    EXPECT_GT(speed, 1.1);
    EXPECT_LT(speed, 1.45);
    // The sound of the faster rate has the film's pitch (not 550 Hz).
    EXPECT_NEAR(toneFrequency(sink, 0.3, 0.5), 440.0, 25.0);
    gst_object_unref(sink);
    PauseVideo();
}

TEST_F(PlayerCommands, RightClicksOnTheSeekBarAndTheLoopEditsSetTheLoop)
{
    ASSERT_TRUE(load("film25.avi"));
    TPlayListItem *item = frmMain->PlayListRoot->AddChild();
    item->SetFileName(MediaFixture::instance().path(QStringLiteral("film25.avi")));
    frmMain->PlayListRoot->SetCurrentItem(item);
    QProgressBar bar;
    bar.resize(144, 10);
    bar.setRange(0, 14);

    // Begin, end, both cleared: the entry's loop, the toggles and the display's seek bar marks.
    frmPlayer->ProgressSeekMouseDown(&bar, Qt::RightButton, Qt::NoModifier, 20);  // 2 s
    EXPECT_TRUE(frmPlayer->tbLoopBegin->isChecked());
    EXPECT_FALSE(frmPlayer->tbLoopEnd->isChecked());
    EXPECT_TRUE(frmPlayer->FSProgressSeek->LoopBEnabled());
    EXPECT_EQ(double(frmPlayer->FSProgressSeek->LoopBegin()), 2.0);
    frmPlayer->ProgressSeekMouseDown(&bar, Qt::RightButton, Qt::NoModifier, 60);  // 6 s
    EXPECT_TRUE(frmPlayer->tbLoopEnd->isChecked());
    EXPECT_TRUE(frmPlayer->FSProgressSeek->LoopEEnabled());
    EXPECT_EQ(double(frmPlayer->FSProgressSeek->LoopEnd()), 6.0);
    EXPECT_TRUE(frmPlayer->OSD->LoopInfo.LoopBEnabled && frmPlayer->OSD->LoopInfo.LoopEEnabled);
    EXPECT_EQ(double(item->GetLoop().LoopEnd), 6.0);
    frmPlayer->ProgressSeekMouseDown(&bar, Qt::RightButton, Qt::NoModifier, 30);
    EXPECT_FALSE(frmPlayer->tbLoopBegin->isChecked() || frmPlayer->tbLoopEnd->isChecked());
    EXPECT_FALSE(frmPlayer->FSProgressSeek->LoopBEnabled() || frmPlayer->FSProgressSeek->LoopEEnabled());
    EXPECT_FALSE(item->GetLoop().LoopBEnabled || item->GetLoop().LoopEEnabled);

    // The loop begin edit: button 5 takes the position, its toggle switches the point off and on.
    SeekToTime(3.0);
    frmPlayer->edLoopBeginButtonClick(frmPlayer->edLoopBegin, 5);
    EXPECT_EQ(frmPlayer->edLoopBegin->property("Tag").toInt(), 0);
    EXPECT_EQ(GetButtonValEditFrames(frmPlayer->edLoopBegin), 75);
    EXPECT_TRUE(item->GetLoop().LoopBEnabled);
    EXPECT_EQ(double(item->GetLoop().LoopBegin), 3.0);
    frmPlayer->aLoopBegin->trigger();
    EXPECT_FALSE(item->GetLoop().LoopBEnabled);
    EXPECT_FALSE(frmPlayer->tbLoopBegin->isChecked());
    frmPlayer->aLoopBegin->trigger();
    EXPECT_TRUE(item->GetLoop().LoopBEnabled);
    // Button 3 seeks to it, button 2 seeks and plays.
    SeekToTime(8.0);
    frmPlayer->edLoopBeginButtonClick(frmPlayer->edLoopBegin, 3);
    EXPECT_EQ(CurrentPlayFrame, 75);
    EXPECT_TRUE(paused());
    SeekToTime(8.0);
    frmPlayer->edLoopBeginButtonClick(frmPlayer->edLoopBegin, 2);
    EXPECT_TRUE(frmPlayer->Playing());
    PauseVideo();
    // Button 4 unsets the edit and the point; then the seek buttons do nothing.
    frmPlayer->edLoopBeginButtonClick(frmPlayer->edLoopBegin, 4);
    EXPECT_EQ(frmPlayer->edLoopBegin->property("Tag").toInt(), 1);
    EXPECT_EQ(frmPlayer->edLoopBegin->Btn1Caption(), UNIT_None);
    EXPECT_FALSE(item->GetLoop().LoopBEnabled);
    SeekToTime(8.0);
    frmPlayer->edLoopBeginButtonClick(frmPlayer->edLoopBegin, 3);
    EXPECT_EQ(CurrentPlayFrame, 200);
    // The bookmark: set and sought, no loop point.
    SeekToTime(5.0);
    frmPlayer->edLoopBeginButtonClick(frmPlayer->edBookmark1, 5);
    SeekToTime(1.0);
    frmPlayer->edLoopBeginButtonClick(frmPlayer->edBookmark1, 3);
    EXPECT_EQ(CurrentPlayFrame, 125);
    EXPECT_FALSE(item->GetLoop().LoopBEnabled || item->GetLoop().LoopEEnabled);

    // The loop is split at the position into two entries.
    frmPlayer->ProgressSeekMouseDown(&bar, Qt::RightButton, Qt::ShiftModifier, 20);
    frmPlayer->ProgressSeekMouseDown(&bar, Qt::RightButton, Qt::ControlModifier, 100);
    SeekToTime(4.0);
    frmPlayer->aLoopSplit->trigger();
    EXPECT_EQ(frmMain->PlayListRoot->Count(), 2);
    frmMain->PlayListRoot->SetCurrentItem(nullptr);
}

TEST_F(PlayerCommands, ALoopEditWithoutAValueNeitherSeeksNorPlays)
{
    ASSERT_TRUE(load("film25.avi"));
    SeekToTime(8.0);
    // The loop begins at 0: its edit is set but holds no time to go to.
    frmPlayer->SetLoop(true, true, 0, true, false);
    ASSERT_EQ(frmPlayer->edLoopBegin->property("Tag").toInt(), 0);
    frmPlayer->edLoopBeginButtonClick(frmPlayer->edLoopBegin, 2);
    EXPECT_TRUE(paused());
    EXPECT_EQ(CurrentPlayFrame, 200);
}

TEST_F(PlayerCommands, ModesAreAnnouncedOnTheDisplay)
{
    struct Case {
        QAction *TfrmPlayer::*action;
        QString message;
        std::function<bool()> state;
    } cases[] = {
        {&TfrmPlayer::aIgnoreLoopsToggle, "Ignore loops: On", [] { return frmPlayer->FIgnoreLoops && frmPlayer->miPlsLoops->isChecked(); }},
        {&TfrmPlayer::aIgnoreLoopsToggle, "Ignore loops: Off", [] { return !frmPlayer->FIgnoreLoops && !frmPlayer->miPlsLoops->isChecked(); }},
        {&TfrmPlayer::aQueueToggle, "Enqueue files: On", [] { return frmPlayer->Enqueue() && frmPlayer->btnPlayQueue->isChecked(); }},
        {&TfrmPlayer::aShowSubsToggle, "Show subtitles: Off", [] { return !frmPlayer->FShowSubs && !frmPlayer->miShowSubs->isChecked(); }},
        {&TfrmPlayer::aShowSubsToggle, "Show subtitles: On", [] { return frmPlayer->FShowSubs; }},
        {&TfrmPlayer::aRepeatModeRptFile, "Repeat mode: Repeat current file",
         [] { return frmPlayer->FRepeatMode == 3 && frmPlayer->btnRepeatMode->property("ImageIndex").toInt() == 47; }},
        {&TfrmPlayer::aRepeatModeToggle, "Repeat mode: 1x PlayList",
         [] { return frmPlayer->FRepeatMode == 0 && frmPlayer->RepeatModeItems[0]->isChecked(); }},
        {&TfrmPlayer::aRepeatModeToggle, "Repeat mode: 1x Current file",
         [] { return frmPlayer->FRepeatMode == 1 && frmPlayer->btnRepeatMode->property("ImageIndex").toInt() == 46; }},
        {&TfrmPlayer::aRepeatModeRptPls, "Repeat mode: Repeat PlayList", [] { return frmPlayer->FRepeatMode == 2; }},
    };
    for (const Case &c : cases) {
        (frmPlayer->*c.action)->trigger();
        EXPECT_EQ(frmPlayer->LastOSDMessage(), c.message);
        EXPECT_TRUE(c.state()) << qPrintable(c.message);
    }
    // Set quietly, nothing is announced.
    frmPlayer->ShowOSDMessage(QString());
    frmPlayer->SetIgnoreLoops(true, false);
    frmPlayer->ChgRepeatMode(3, true, false);
    EXPECT_EQ(frmPlayer->FRepeatMode, 0);
    EXPECT_TRUE(frmPlayer->LastOSDMessage().isEmpty());
}

TEST_F(PlayerCommands, VolumeAndPictureStepsAreClampedAndShownAsBars)
{
    ASSERT_TRUE(load("film25.avi"));
    TfrmPlayer *p = frmPlayer;
    struct Case {
        int *field;
        int from;
        std::function<void()> step;
        int to;
        QString caption;
        int min, max, mark;
    } cases[] = {
        {&p->FVolume, -10000, [p] { p->Volume(false); }, -10000, "Volume", -10000, 0, 0},
        {&p->FVolume, -10000, [p] { p->Volume(true); }, -9500, "Volume", -10000, 0, 0},
        {&p->FVolume, -200, [p] { p->Volume(true); }, 0, "Volume", -10000, 0, 0},
        {&p->FGamma, 490, [p] { p->Gamma(true); }, 500, "Gamma", 1, 500, 1},
        {&p->FGamma, 10, [p] { p->Gamma(false); }, 1, "Gamma", 1, 500, 1},
        {&p->FBrightness, 9800, [p] { p->Brightness(true); }, 10000, "Brightness", 0, 10000, 0},
        {&p->FBrightness, 300, [p] { p->Brightness(false); }, 0, "Brightness", 0, 10000, 0},
        {&p->FContrast, 19500, [p] { p->Contrast(true); }, 20000, "Contrast", 0, 20000, 10000},
        {&p->FContrast, 500, [p] { p->Contrast(false); }, 0, "Contrast", 0, 20000, 10000},
        {&p->FZoom, 20, [p] { p->Zoom(true); }, 20, "Zoom", -20, 20, 0},
        {&p->FZoom, -20, [p] { p->Zoom(false); }, -20, "Zoom", -20, 20, 0},
        {&p->FSideRatio, 200, [p] { p->SideRatio(true); }, 200, "Aspect ratio", 50, 200, 100},
        {&p->FSideRatio, 51, [p] { p->SideRatio(false); }, 50, "Aspect ratio", 50, 200, 100},
    };
    for (const Case &c : cases) {
        *c.field = c.from;
        c.step();
        EXPECT_EQ(*c.field, c.to) << qPrintable(c.caption) << " from " << c.from;
        EXPECT_TRUE(p->OSD->MessageVisible());
        EXPECT_EQ(p->OSD->MessageText(), c.caption);
        EXPECT_EQ(double(p->OSDMsgProgress->Min()), c.min);
        EXPECT_EQ(double(p->OSDMsgProgress->Max()), c.max);
        EXPECT_EQ(double(p->OSDMsgProgress->Position()), c.to);
        EXPECT_EQ(double(p->OSDMsgProgress->PositionDefault()), c.mark);
    }
    // The volume reaches the graph along the square-law curve: -9500 is heard at -9975.
    p->FVolume = -10000;
    p->Volume(true);
    double volume = -1;
    g_object_get(p->FGraph->Pipeline(), "volume", &volume, nullptr);
    EXPECT_NEAR(volume, MediaGraph::VolumeFactor(-9975), 1e-9);
    // A side ratio step makes the aspect free.
    p->AspectMode(2, false);
    p->SideRatio(true);
    EXPECT_EQ(p->FAspectMode, 0);
    EXPECT_FALSE(p->FAutoAspect);
    EXPECT_TRUE(p->AspectModeItems[0]->isChecked());

    // Offsets move one step by the sign and stay within the limits of the layout.
    // (limits of our own: the picture is not laid out again while another tab than the player's shows)
    frmMain->mainPageControl->setCurrentWidget(frmMain->TabSheetEditorX);
    p->ResetPicture();
    p->FOffsetLimits = QRect(QPoint(-2, -1), QPoint(2, 1));
    p->Offset(5, 0);
    EXPECT_EQ(p->FOffsetX, 1);
    EXPECT_EQ(p->OSD->MessageText(), QStringLiteral("X Position"));
    p->Offset(1, 0);
    p->Offset(1, 0);
    EXPECT_EQ(p->FOffsetX, 2);
    p->Offset(0, -3);
    p->Offset(0, -3);
    EXPECT_EQ(p->FOffsetY, -1);
    EXPECT_EQ(p->OSD->MessageText(), QStringLiteral("Y Position"));
    EXPECT_EQ(double(p->OSDMsgProgress->Min()), -1);
    EXPECT_EQ(double(p->OSDMsgProgress->Max()), 1);

    // Aspect modes: the next after the last is Free; the items follow.
    p->AspectMode(6, true);
    EXPECT_EQ(p->FAspectMode, 0);
    EXPECT_EQ(p->LastOSDMessage(), QStringLiteral("Aspect ratio Free"));
    p->AspectModeItems[2]->trigger();
    EXPECT_EQ(p->FAspectMode, 2);
    EXPECT_EQ(p->LastOSDMessage(), QStringLiteral("Aspect ratio 16:9"));
    p->FZoom = 3;
    p->ResetPicture();
    EXPECT_EQ(p->FAspectMode, 0);
    EXPECT_EQ(p->FZoom, 0);
    EXPECT_EQ(p->FSideRatio, 100);
    EXPECT_EQ(p->FOffsetX, 0);
    EXPECT_TRUE(p->AspectModeItems[0]->isChecked());
}

TEST_F(PlayerCommands, SubtitleOffsetFullScreenAndMonitors)
{
    frmPlayer->ChangeSubOffset(0.25);
    frmPlayer->ChangeSubOffset(0.25);
    EXPECT_EQ(double(frmPlayer->FSubOffset), 0.5);
    EXPECT_EQ(frmPlayer->FSubOffsetFrames, 12);  // 12.5 frames, truncated
    EXPECT_EQ(frmPlayer->LastOSDMessage(), QStringLiteral("Subtitle offset: 0:00:00.500"));
    frmPlayer->ChangeSubOffset(-1.0);
    EXPECT_EQ(frmPlayer->FSubOffsetFrames, -12);
    EXPECT_EQ(frmPlayer->LastOSDMessage(), QStringLiteral("Subtitle offset: -0:00:00.500"));

    // Full screen and back: the picture's margins, the button, the video window back in its place.
    frmPlayer->FOverscanX = 30;
    frmPlayer->FOverscanY = 40;
    frmPlayer->aToggleFullScreen->trigger();
    EXPECT_TRUE(frmPlayer->VideoFullScreen());
    EXPECT_TRUE(frmPlayer->btnFullScreen->isChecked());
    EXPECT_EQ(frmPlayer->OSD->OverscanX, 30);
    EXPECT_EQ(frmPlayer->OSD->OverscanY, 40);
    // Another monitor (there is one only: the index stays within the monitors there are).
    frmPlayer->ChangeMonitor(5, false);
    EXPECT_EQ(frmPlayer->FMonitor, int(QGuiApplication::screens().size()) - 1);
    EXPECT_TRUE(frmPlayer->VideoFullScreen());
    frmPlayer->ChangeMonitorNext();
    EXPECT_EQ(frmPlayer->FMonitor, 0);
    frmPlayer->aToggleFullScreen->trigger();
    EXPECT_FALSE(frmPlayer->VideoFullScreen());
    EXPECT_FALSE(frmPlayer->btnFullScreen->isChecked());
    EXPECT_EQ(frmPlayer->OSD->OverscanX, 10);
    EXPECT_EQ(frmPlayer->OSD->OverscanY, 10);
    EXPECT_EQ(frmPlayer->centralWidget(), frmPlayer->Video);
    frmPlayer->FOverscanX = 20;
    frmPlayer->FOverscanY = 20;
}

TEST_F(PlayerCommands, TheKeyboardReachesTheCommandsAndWithoutAFilmNothingMoves)
{
    ASSERT_FALSE(frmPlayer->GraphActive());
    // Actions by name, routines by name with their arguments.
    EXPECT_TRUE(PlayerKeyboardCommand(QStringLiteral("aPlayPause"), {}));
    EXPECT_TRUE(PlayerKeyboardCommand(QStringLiteral("aTrackNext"), {}));
    EXPECT_TRUE(PlayerKeyboardCommand(QStringLiteral("aTrackPrev"), {}));
    EXPECT_TRUE(PlayerKeyboardCommand(QStringLiteral("aSpeedFwdInc"), {}));
    EXPECT_TRUE(PlayerKeyboardCommand(QStringLiteral("StopVideo"), {}));
    EXPECT_TRUE(PlayerKeyboardCommand(QStringLiteral("SeekBy"), {1, 5.0}));
    EXPECT_TRUE(PlayerKeyboardCommand(QStringLiteral("JumpToNextSub"), {}));
    EXPECT_TRUE(PlayerKeyboardCommand(QStringLiteral("aLoopSplit"), {}));
    EXPECT_FALSE(frmPlayer->GraphActive());
    EXPECT_FALSE(frmPlayer->PlayTimer->isActive());
    EXPECT_EQ(frmPlayer->FPlaySpeed, 1.0L);
    EXPECT_EQ(CurrentPlayTime, 0.0L);
    QProgressBar bar;
    bar.resize(144, 10);
    bar.setRange(0, 14);
    frmPlayer->ProgressSeekMouseDown(&bar, Qt::RightButton, Qt::NoModifier, 20);
    EXPECT_FALSE(frmPlayer->tbLoopBegin->isChecked());

    // Values step without a film too, and reach the film that comes.
    EXPECT_TRUE(PlayerKeyboardCommand(QStringLiteral("Volume"), {false}));
    EXPECT_EQ(frmPlayer->FVolume, -500);
    EXPECT_TRUE(PlayerKeyboardCommand(QStringLiteral("Offset"), {-1, 0}));
    EXPECT_EQ(frmPlayer->FOffsetX, -1);
    EXPECT_TRUE(PlayerKeyboardCommand(QStringLiteral("ChangeSubOffset"), {0.25}));
    EXPECT_EQ(double(frmPlayer->FSubOffset), 0.25);
    EXPECT_TRUE(PlayerKeyboardCommand(QStringLiteral("AspectModeNext"), {}));
    EXPECT_EQ(frmPlayer->FAspectMode, 1);
    EXPECT_TRUE(PlayerKeyboardCommand(QStringLiteral("ChgRepeatModeNext"), {}));
    EXPECT_EQ(frmPlayer->FRepeatMode, 1);
    EXPECT_TRUE(PlayerKeyboardCommand(QStringLiteral("ToggleEnqueue"), {}));
    EXPECT_TRUE(frmPlayer->Enqueue());
    EXPECT_TRUE(PlayerKeyboardCommand(QStringLiteral("ToggleIgnoreLoops"), {}));
    EXPECT_TRUE(frmPlayer->FIgnoreLoops);
    EXPECT_TRUE(PlayerKeyboardCommand(QStringLiteral("ResetPicture"), {}));
    EXPECT_EQ(frmPlayer->FOffsetX, 0);
}
