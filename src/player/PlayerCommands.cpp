// The player's commands: its actions (toolbar buttons, menu items and the keyboard actions' player
// commands), the loop and bookmark edits' buttons, the modes with their messages on the display, the
// volume and picture steps, the aspect modes, the subtitle offset and full screen. A piece of TfrmPlayer
// (PlayerFormUnit.h); playback itself goes through the control routines of PlayerControlUnit.h.
#include <QAction>
#include <QApplication>
#include <QActionGroup>
#include <QGuiApplication>
#include <QMenu>
#include <QScreen>
#include <QSignalBlocker>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

#include "DelphiMath.h"
#include "GeneralUnit.h"
#include "GlobalUnit.h"
#include "GlobalUnitWidgets.h"
#include "LogFile.h"
#include "MainUnit.h"
#include "MediaState.h"
#include "NamedLookup.h"
#include "PlayListGeneralUnit.h"
#include "PlayListUnit.h"
#include "PlayerControlUnit.h"
#include "PlayerFormUnit.h"
#include "VokOSDPanel.h"
#include "ProgramTexts.h"
#include "ProgramTextsWidgets.h"
#include "SubtitlesUnit.h"
#include "ValEditCommon.h"
#include "VokButtonValEdit.h"
#include "VokMediaDetect.h"
#include "VokOSDMenu.h"
#include "VokProgressBar.h"

namespace {

// Captions of the repeat modes and their button images.
constexpr const char *repeatCaptions[] = {"1x PlayList", "1x Current file", "Repeat PlayList", "Repeat current file"};
// The index in these arrays is the mode number that ChgRepeatMode takes, 0 to 3, so captions,
// object names, images and the repeatActions array in createCommands must keep the same order.
constexpr const char *repeatNames[] = {"mirm1xPlayList", "mirm1xFile", "mirmRptPlayList", "mirmRptFile"};
constexpr int repeatImages[] = {51, 46, 48, 47};
// The index is the number cast to TAspectRatioMode in AspectMode. A new entry also needs the loop
// bound 7 in createCommands, the wrap and clamp at 6 in AspectMode, and room in AspectModeItems.
constexpr const char *aspectCaptions[] = {"Free", "4:3", "16:9", "1:85", "2:20", "2:35", "2:40"};
constexpr const char *aspectNames[] = {"miarmFree", "miarm43", "miarm169", "miarm1x85", "miarm2x20", "miarm2x35", "miarm2x40"};

// One step of Value by Step in the direction Up, kept within Min..Max.
int stepped(int Value, bool Up, int Step, int Min, int Max)
{
    // The limit cuts the last step short: -200 raised by 500 within -10000..0 gives 0, not 300.
    // Steps back then count from the limit, so the next one down is -500 and not -200.
    return std::clamp(Up ? Value + Step : Value - Step, Min, Max);
}

// Offset uses this to move one unit per call however large the given distance is: 5 becomes 1 and
// -5 becomes -1.
int sign(int Value)
{
    return Value > 0 ? 1 : (Value < 0 ? -1 : 0);
}

TPlayListItem *playListRoot()
{
    // The result is nullptr while there is no main window, so each caller tests it before using
    // the list.
    return frmMain ? frmMain->PlayListRoot : nullptr;
}

} // namespace

// Builds the actions first and then the buttons and menus that trigger them. The loop and audio
// panels, the loop and bookmark edits and the on-screen display actions are used here but not made
// here, so they have to exist before the call. The mode setters use items made here and can run
// only afterwards.
void TfrmPlayer::createCommands()
{
    // Field is a reference to the member, so the action is stored there before the handler is
    // connected. A handler may take the checked state or leave it out, as Qt drops signal
    // arguments a functor does not accept. Adding the action to the window lets its shortcut work
    // without a button or menu showing it.
    auto makeAction = [this](QAction *&Field, const char *Name, const QString &Caption, auto Handler) {
        Field = new QAction(Caption, this);
        Field->setObjectName(QString::fromLatin1(Name));
        connect(Field, &QAction::triggered, this, Handler);
        addAction(Field);
    };
    // Playback.
    makeAction(aPlayPause, "aPlayPause", QStringLiteral("Play/Pause"), [this] {
        // At any other speed the first press only returns to normal speed. Playing at 2x, one
        // press gives 1x and the next one pauses.
        if (FPlaySpeed != 1.0L)
            SetPlaySpeed(1.0L);
        else if (GraphPlaying())
            PauseVideo();
        else
            PlayVideo();
    });
    // The leading :: picks the free routine. The plain name would find the member StopVideo, which
    // this lambda cannot call because it does not capture this.
    makeAction(aStop, "aStop", QStringLiteral("Stop"), [] { ::StopVideo(); });
    makeAction(aTrackPrev, "aTrackPrev", QStringLiteral("Previous"), [this] {
        if (DVDMode())
            SkipDVDChapter(-1);
        else if (playListRoot())
            PLSPlayPrev(playListRoot(), true);
    });
    // On a DVD the step goes by chapters, otherwise by playlist entries. The last argument is
    // false, so a press opens the next entry anew even when it continues the same film's loop.
    makeAction(aTrackNext, "aTrackNext", QStringLiteral("Next"), [this] {
        if (DVDMode())
            SkipDVDChapter(1);
        else if (playListRoot())
            PLSPlayNext(playListRoot(), true, false);
    });
    makeAction(aJumpToPrevSub, "aJumpToPrevSub", QStringLiteral("Jump to previous subtitle"), [this] { JumpToPrevSub(); });
    makeAction(aJumpToNextSub, "aJumpToNextSub", QStringLiteral("Jump to next subtitle"), [this] { JumpToNextSub(); });

    // Speed: forward steps from a backward rate turn it forward, and the other way round.
    makeAction(aSpeedFwdInc, "aSpeedFwdInc", QStringLiteral("Faster"), [this] {
        // Turning round keeps the rate: from -2 the first press gives 2, and only the next press
        // asks for a faster one.
        SetPlaySpeed(FPlaySpeed > 0 ? GetFasterPlaySpeed(FPlaySpeed) : -FPlaySpeed);
    });
    makeAction(aSpeedFwdDec, "aSpeedFwdDec", QStringLiteral("Slower"), [this] {
        SetPlaySpeed(FPlaySpeed > 0 ? GetSlowerPlaySpeed(FPlaySpeed) : -FPlaySpeed);
    });
    makeAction(aSpeedBackInc, "aSpeedBackInc", QStringLiteral("Faster backwards"), [this] {
        // GetFasterPlaySpeed is given the rate without its sign, and the sign is put back on the
        // result: -2 is looked up as 2 and the faster rate is negated. From normal speed the first
        // press gives -1.
        SetPlaySpeed(FPlaySpeed >= 0 ? -FPlaySpeed : -GetFasterPlaySpeed(-FPlaySpeed));
    });
    makeAction(aSpeedBackDec, "aSpeedBackDec", QStringLiteral("Slower backwards"), [this] {
        SetPlaySpeed(FPlaySpeed >= 0 ? -FPlaySpeed : -GetSlowerPlaySpeed(-FPlaySpeed));
    });
    makeAction(aSpeedSet1, "aSpeedSet1", QStringLiteral("Normal speed"), [] { SetPlaySpeed(1.0L); });

    // Loops: the toggles check themselves; the edit's value is the point.
    makeAction(aLoopBegin, "aLoopBegin", QStringLiteral("Loop begin"), [this](bool Checked) {
        // A checkable action flips before it emits triggered, so Checked is already the new state:
        // true sets the loop point at the edit's time, false turns it off.
        SetLoop(true, true, Extended(GetButtonValEditTime(edLoopBegin)), Checked, true);
    });
    makeAction(aLoopEnd, "aLoopEnd", QStringLiteral("Loop end"), [this](bool Checked) {
        SetLoop(false, true, Extended(GetButtonValEditTime(edLoopEnd)), Checked, true);
    });
    aLoopBegin->setCheckable(true);
    aLoopEnd->setCheckable(true);
    makeAction(aLoopSplit, "aLoopSplit", QStringLiteral("Split loop"), [] {
        if (playListRoot())
            playListRoot()->SplitItem(-1, CurrentPlayTime);
    });
    tbLoopBegin = new QToolButton(panelLoop);
    tbLoopBegin->setObjectName(QStringLiteral("tbLoopBegin"));
    tbLoopBegin->setDefaultAction(aLoopBegin);
    tbLoopEnd = new QToolButton(panelLoop);
    tbLoopEnd->setObjectName(QStringLiteral("tbLoopEnd"));
    tbLoopEnd->setDefaultAction(aLoopEnd);
    // The begin button goes in front of what the panel holds and the end button behind it. With an
    // empty panel value(0) is nullptr, and insertWidget then appends.
    panelLoop->insertWidget(panelLoop->actions().value(0), tbLoopBegin);
    panelLoop->addWidget(tbLoopEnd);
    // One handler serves the three edits. Each connection captures its own edit, and the handler
    // compares that pointer to tell loop begin, loop end and bookmark apart.
    for (TVokButtonValEdit *edit : {edLoopBegin, edLoopEnd, edBookmark1})
        connect(edit, &TVokButtonEdit::buttonClicked, this, [this, edit](int Button) { edLoopBeginButtonClick(edit, Button); });

    // Modes.
    makeAction(aToggleFullScreen, "aToggleFullScreen", QStringLiteral("Full screen"), [this] {
        // The choice rests on the real state of the video window, not on the action's check mark,
        // which the click has already flipped. StartFullScreen and EndFullScreen set the mark
        // again to match.
        if (VideoFullScreen())
            EndFullScreen(true);
        else
            StartFullScreen(true);
    });
    makeAction(aQueueToggle, "aQueueToggle", QStringLiteral("Enqueue files"), [this] { ToggleEnqueue(); });
    makeAction(aIgnoreLoopsToggle, "aIgnoreLoopsToggle", QStringLiteral("Ignore loops"), [this] { ToggleIgnoreLoops(); });
    makeAction(aShowSubsToggle, "aShowSubsToggle", QStringLiteral("Show subtitles"),
               [this] { SetShowSubs(!FShowSubs, true); });
    makeAction(aRepeatMode1xPLS, "aRepeatMode1xPLS", QString::fromLatin1(repeatCaptions[0]), [this] { ChgRepeatMode(0, false, true); });
    makeAction(aRepeatMode1xFile, "aRepeatMode1xFile", QString::fromLatin1(repeatCaptions[1]), [this] { ChgRepeatMode(1, false, true); });
    makeAction(aRepeatModeRptPls, "aRepeatModeRptPls", QString::fromLatin1(repeatCaptions[2]), [this] { ChgRepeatMode(2, false, true); });
    makeAction(aRepeatModeRptFile, "aRepeatModeRptFile", QString::fromLatin1(repeatCaptions[3]), [this] { ChgRepeatMode(3, false, true); });
    makeAction(aRepeatModeToggle, "aRepeatModeToggle", QStringLiteral("Repeat mode"), [this] { ChgRepeatModeNext(); });

    // The mode toolbar: enqueue, repeat mode (with its menu of modes), full screen.
    panelMainToolbar = new QToolBar(this);
    panelMainToolbar->setObjectName(QStringLiteral("panelMainToolbar"));
    addToolBar(Qt::TopToolBarArea, panelMainToolbar);
    // The click flips the check mark, and SetEnqueue then sets it from FEnqueue, so the button is
    // also right when the mode is changed by something other than a click.
    aQueueToggle->setCheckable(true);
    btnPlayQueue = new QToolButton(panelMainToolbar);
    btnPlayQueue->setObjectName(QStringLiteral("btnPlayQueue"));
    btnPlayQueue->setDefaultAction(aQueueToggle);
    panelMainToolbar->addWidget(btnPlayQueue);
    btnRepeatMode = new QToolButton(panelMainToolbar);
    btnRepeatMode->setObjectName(QStringLiteral("btnRepeatMode"));
    btnRepeatMode->setDefaultAction(aRepeatModeToggle);
    // The button itself steps to the next mode through its default action, while its arrow opens
    // the menu to choose one directly.
    btnRepeatMode->setPopupMode(QToolButton::MenuButtonPopup);
    auto *repeatMenu = new QMenu(btnRepeatMode);
    auto *repeatGroup = new QActionGroup(repeatMenu);
    QAction *repeatActions[] = {aRepeatMode1xPLS, aRepeatMode1xFile, aRepeatModeRptPls, aRepeatModeRptFile};
    for (int m = 0; m < 4; ++m) {
        QAction *item = repeatMenu->addAction(QString::fromLatin1(repeatCaptions[m]));
        item->setObjectName(QString::fromLatin1(repeatNames[m]));
        item->setProperty("Tag", m);
        item->setCheckable(true);
        repeatGroup->addAction(item);
        // The menu item triggers the mode's action instead of changing the mode itself, so both
        // end in ChgRepeatMode. That routine checks the item with setChecked, which emits toggled
        // but not triggered, so the two do not call each other in a circle.
        connect(item, &QAction::triggered, repeatActions[m], &QAction::trigger);
        RepeatModeItems[size_t(m)] = item;
    }
    btnRepeatMode->setMenu(repeatMenu);
    panelMainToolbar->addWidget(btnRepeatMode);
    aToggleFullScreen->setCheckable(true);
    btnFullScreen = new QToolButton(panelMainToolbar);
    btnFullScreen->setObjectName(QStringLiteral("btnFullScreen"));
    btnFullScreen->setDefaultAction(aToggleFullScreen);
    panelMainToolbar->addWidget(btnFullScreen);
    // The on-screen display: the button repeats the display command chosen last (information at first),
    // its menu offers all three.
    btnOSD = new QToolButton(panelMainToolbar);
    btnOSD->setObjectName(QStringLiteral("btnOSD"));
    btnOSD->setDefaultAction(aOSDInfo);
    btnOSD->setPopupMode(QToolButton::MenuButtonPopup);
    auto *osdMenu = new QMenu(btnOSD);
    osdMenu->addActions({aOSDInfo, aOSDMenu, aOSDPlayer});
    btnOSD->setMenu(osdMenu);
    panelMainToolbar->addWidget(btnOSD);

    // Menu items of the modes and the aspect modes (shown in the player's menus).
    auto *modeMenu = new QMenu(this);
    modeMenu->setObjectName(QStringLiteral("menuPlayerModes"));
    miPlsLoops = modeMenu->addAction(QStringLiteral("Ignore loops"));
    miPlsLoops->setObjectName(QStringLiteral("miPlsLoops"));
    miPlsLoops->setCheckable(true);
    // The item forwards to the action, whose handler inverts FIgnoreLoops. SetIgnoreLoops then
    // writes the item's check mark from the field, so the mark and the mode agree.
    connect(miPlsLoops, &QAction::triggered, aIgnoreLoopsToggle, &QAction::trigger);
    miShowSubs = modeMenu->addAction(QStringLiteral("Show subtitles"));
    miShowSubs->setObjectName(QStringLiteral("miShowSubs"));
    miShowSubs->setCheckable(true);
    miShowSubs->setChecked(FShowSubs);
    connect(miShowSubs, &QAction::triggered, aShowSubsToggle, &QAction::trigger);
    auto *aspectMenu = modeMenu->addMenu(QStringLiteral("Aspect ratio"));
    aspectMenu->setObjectName(QStringLiteral("menuAspectMode"));
    auto *aspectGroup = new QActionGroup(aspectMenu);
    for (int m = 0; m < 7; ++m) {
        QAction *item = aspectMenu->addAction(QString::fromLatin1(aspectCaptions[m]));
        item->setObjectName(QString::fromLatin1(aspectNames[m]));
        item->setProperty("Tag", m);
        item->setCheckable(true);
        aspectGroup->addAction(item);
        connect(item, &QAction::triggered, this, [this, m] { miarmFreeClick(m); });
        AspectModeItems[size_t(m)] = item;
    }
    // The menus start from the modes the fields hold now. A number beyond the arrays shows the
    // first item instead of reading past the end, and the field keeps its value. No message
    // appears, since setChecked does not trigger the items.
    AspectModeItems[FAspectMode < 7 ? FAspectMode : 0]->setChecked(true);
    RepeatModeItems[FRepeatMode < 4 ? FRepeatMode : 0]->setChecked(true);
    btnRepeatMode->setProperty("ImageIndex", repeatImages[FRepeatMode < 4 ? FRepeatMode : 0]);

    tlbMonitor = new QToolBar(this);
    tlbMonitor->setObjectName(QStringLiteral("tlbMonitor"));
    addToolBar(Qt::TopToolBarArea, tlbMonitor);
    BuildMonitorMenu();
    // FMonitor is an index into the list of screens, and that list changes when a screen is
    // plugged in or removed, so the menu is built again each time.
    connect(qApp, &QGuiApplication::screenAdded, this, [] { BuildMonitorMenu(); });
    connect(qApp, &QGuiApplication::screenRemoved, this, [] { BuildMonitorMenu(); });

    // Stream choices: the next audio stream, the next subtitle choice, and their menus.
    makeAction(aAudioStreamSwitch, "aAudioStreamSwitch", QStringLiteral("Next audio stream"), [this] {
        // The number of streams is the number of menu items. With three streams the step from 2
        // wraps to 0, and a current stream of -1 counts as 0 and leads to 1. Without a menu or
        // items nothing happens.
        const int count = btnAudioSwitch->menu() ? int(btnAudioSwitch->menu()->actions().size()) : 0;
        if (count > 0)
            AudioSwitchClick((std::clamp(CurrentAudioStream, 0, count - 1) + 1) % count);
    });
    makeAction(aSubtitleStreamSwitch, "aSubtitleStreamSwitch", QStringLiteral("Next subtitles"),
               [] { CycleSubtitleChoice(true); });
    btnDVDSubPicture = new QToolButton(panelAudio);
    btnDVDSubPicture->setObjectName(QStringLiteral("btnDVDSubPicture"));
    panelAudio->addWidget(btnDVDSubPicture);
    btnDVDAngle = new QToolButton(panelAudio);
    btnDVDAngle->setObjectName(QStringLiteral("btnDVDAngle"));
    btnDVDAngle->setText(QStringLiteral("Angle"));
    panelAudio->addWidget(btnDVDAngle);
    miFilters = new QMenu(QStringLiteral("Filters"), this);
    miFilters->setObjectName(QStringLiteral("miFilters"));
    miFilters->setEnabled(false);
    miPlayListMenu = new QMenu(QStringLiteral("PlayList"), this);
    miPlayListMenu->setObjectName(QStringLiteral("miPlayListMenu"));
    BuildSubtitleMenu();
    BuildAngleMenu();
}

// ---- Loop and bookmark edits ---------------------------------------------------------------------------

void TfrmPlayer::edLoopBeginButtonClick(QObject *Sender, int Button)
{
    // Button 1 switches the unit shown, 2 seeks to the value and plays, 3 only seeks, 4 clears the
    // point and 5 takes the current position. A sender that is not such an edit gives nullptr here
    // and is ignored.
    auto *edit = qobject_cast<TVokButtonValEdit *>(Sender);
    if (!edit)
        return;
    const bool loop = edit == edLoopBegin || edit == edLoopEnd;
    const bool isBegin = edit == edLoopBegin;
    // Tag 0 means the edit holds a point. Button 4 sets it to 1, which keeps buttons 2 and 3 from
    // seeking until button 5 sets it back to 0.
    const bool set = AttachedData(edit, "Tag").toInt() == 0;
    switch (Button) {
    case 1:
        SwitchButtonValEditUnit(edit);
        break;
    case 2:
    case 3: {
        if (!set)
            break;
        // Button 2 plays from the value it sought; an edit without a value (0 or less) seeks nothing
        // and so plays nothing either.
        bool sought = false;
        // In mode 0 positions are handled as frames, in the other modes as times. Button 5 below
        // follows the same split when it stores the position.
        if (ProgramTimeMode == 0) {
            const Int64 frame = GetButtonValEditFrames(edit);
            sought = frame > 0;
            if (sought)
                SeekToFrame(frame);
        } else {
            const double time = GetButtonValEditTime(edit);
            sought = time > 0;
            if (sought)
                SeekToTime(time);
        }
        if (Button == 2 && sought)
            PlayVideo();
        break;
    }
    case 4:
        edit->setProperty("Tag", 1);
        SetButtonValEditFrames(edit, true, 0);
        edit->SetBtn1Caption(UNIT_None);
        // For the bookmark edit only the shown value is cleared. A loop edit also has to switch
        // its loop point off in the player, which the false does.
        if (loop)
            SetLoop(isBegin, true, CurrentPlayTime, false, true);
        break;
    case 5:
        if (ProgramTimeMode == 0)
            SetButtonValEditFrames(edit, true, CurrentPlayFrame);
        else
            SetButtonValEditTime(edit, true, double(CurrentPlayTime));
        // The tag is reset after the value is stored, so the edit counts as set again. A loop edit
        // then switches its point on at the current time, whichever unit the edit was filled in.
        edit->setProperty("Tag", 0);
        if (loop)
            SetLoop(isBegin, true, CurrentPlayTime, true, true);
        break;
    default:
        break;
    }
    // The text-sync panel's "Remember" button names the bookmark.
    if (auto *remember = FindNamed<QWidget>(tlbTextSync, QStringLiteral("btnTextSyncRemember")))
        remember->setToolTip(edBookmark1->GetText());
}

// ---- Modes ---------------------------------------------------------------------------------------------

void TfrmPlayer::showModeMessage(const QString &Caption, bool Value)
{
    ShowOSDMessage(Caption + QStringLiteral(": ") + (Value ? S_MSG_On : S_MSG_Off));
    UpdatePlayerOSD();
}

// The field is what the player goes by and the check mark only mirrors it. With ShowMsg false the
// mode changes without a message on the display.
void TfrmPlayer::SetIgnoreLoops(bool Value, bool ShowMsg)
{
    FIgnoreLoops = Value;
    miPlsLoops->setChecked(Value);
    if (ShowMsg)
        showModeMessage(miPlsLoops->text(), Value);
}

void TfrmPlayer::SetEnqueue(bool Value, bool ShowMsg)
{
    FEnqueue = Value;
    aQueueToggle->setChecked(Value);
    if (ShowMsg)
        showModeMessage(aQueueToggle->text(), Value);
}

void TfrmPlayer::SetShowSubs(bool Value, bool ShowMsg)
{
    FShowSubs = Value;
    miShowSubs->setChecked(Value);
    // The subtitles are painted anew (or no more).
    InvalidateOSD();
    OSDPanel->update();
    if (ShowMsg)
        showModeMessage(miShowSubs->text(), Value);
}

void TfrmPlayer::ChgRepeatMode(int Mode, bool Next, bool ShowMsg)
{
    // With Next, Mode is the mode to step on from, and 3 wraps to 0. Without it Mode is the wanted
    // mode itself, and the clamp below keeps it a valid index for the arrays.
    if (Next)
        Mode = (Mode + 1) % 4;
    Mode = std::clamp(Mode, 0, 3);
    FRepeatMode = TRepeatMode(Mode);
    QAction *item = RepeatModeItems[size_t(Mode)];
    // The items share an exclusive action group, so checking this one unchecks the mode before it.
    item->setChecked(true);
    btnRepeatMode->setProperty("ImageIndex", repeatImages[Mode]);
    btnRepeatMode->setToolTip(item->text());
    if (ShowMsg) {
        ShowOSDMessage(aRepeatModeToggle->text() + QStringLiteral(": ") + item->text());
        UpdatePlayerOSD();
    }
}

void TfrmPlayer::ToggleEnqueue()
{
    SetEnqueue(!FEnqueue, true);
}

void TfrmPlayer::ToggleIgnoreLoops()
{
    SetIgnoreLoops(!FIgnoreLoops, true);
}

void TfrmPlayer::ChgRepeatModeNext()
{
    ChgRepeatMode(FRepeatMode, true, true);
}

// ---- Volume and picture --------------------------------------------------------------------------------

void TfrmPlayer::showValueBar(const QString &Caption, int Min, int Max, int Value, int Default)
{
    // The last argument is the value's neutral setting, passed along with the range: 0 for the
    // volume, 10000 for the contrast.
    FOSDMessage = Caption;
    OSD->ShowProgressMessage(Caption, Min, Max, Value, Default);
}

void TfrmPlayer::Volume(bool Up)
{
    // The loudest value is 0 and lower ones are negative. From 0 it takes 20 steps down to reach
    // -10000, and further steps change nothing.
    FVolume = stepped(FVolume, Up, 500, -10000, 0);
    ApplyVolume();
    showValueBar(S_OSD_Volume, -10000, 0, FVolume, 0);
    InvalidateOSD();
    OSDPanel->update();
}

void TfrmPlayer::Gamma(bool Up)
{
    // The lowest value is 1, not 0, which shifts the steps after reaching it: 25 goes down to 1,
    // and the next step up gives 26.
    FGamma = stepped(FGamma, Up, 25, 1, 500);
    ApplyColorControl();
    showValueBar(S_OSD_Gamma, 1, 500, FGamma, 1);
    InvalidateOSD();
    OSDPanel->update();
}

void TfrmPlayer::Brightness(bool Up)
{
    FBrightness = stepped(FBrightness, Up, 500, 0, 10000);
    ApplyColorControl();
    showValueBar(S_OSD_Brightness, 0, 10000, FBrightness, 0);
    InvalidateOSD();
    OSDPanel->update();
}

void TfrmPlayer::Contrast(bool Up)
{
    FContrast = stepped(FContrast, Up, 1000, 0, 20000);
    ApplyColorControl();
    showValueBar(S_OSD_Contrast, 0, 20000, FContrast, 10000);
    InvalidateOSD();
    OSDPanel->update();
}

void TfrmPlayer::Zoom(bool In)
{
    FZoom = stepped(FZoom, In, 1, -20, 20);
    showValueBar(S_OSD_Zoom, -20, 20, FZoom, 0);
    UpdatePlayerOSD();
}

void TfrmPlayer::SideRatio(bool Up)
{
    FSideRatio = stepped(FSideRatio, Up, 1, 50, 200);
    // A ratio changed by hand replaces a fixed aspect mode, so the mode becomes Free and its menu
    // item is checked. The step counts from FSideRatio, not from the fixed mode shown before: with
    // 16:9 chosen and FSideRatio at 100, one step up gives 101.
    FAspectMode = 0;
    FAutoAspect = false;
    AspectModeItems[0]->setChecked(true);
    showValueBar(S_OSD_SideRatio, 50, 200, FSideRatio, 100);
    UpdatePlayerOSD();
}

void TfrmPlayer::Offset(int DX, int DY)
{
    // The limits are those of the last layout; the layout clamps again for the window as it is.
    FOffsetX = std::clamp(FOffsetX + sign(DX), FOffsetLimits.left(), std::max(FOffsetLimits.left(), FOffsetLimits.right()));
    // std::clamp requires the lower limit not to exceed the upper one. When the limits are the
    // wrong way round, as 0 and -1, std::max makes the range 0..0 and the offset becomes 0. The
    // same holds for the horizontal limits above.
    FOffsetY = std::clamp(FOffsetY + sign(DY), FOffsetLimits.top(), std::max(FOffsetLimits.top(), FOffsetLimits.bottom()));
    UpdatePlayerOSD();
    // Both directions may move in one call, but there is one bar: the horizontal offset is shown
    // whenever DX is not 0, the vertical one otherwise.
    if (DX != 0)
        showValueBar(S_OSD_OffsetX, FOffsetLimits.left(), FOffsetLimits.right(), FOffsetX, 0);
    else
        showValueBar(S_OSD_OffsetY, FOffsetLimits.top(), FOffsetLimits.bottom(), FOffsetY, 0);
    InvalidateOSD();
    OSDPanel->update();
}

void TfrmPlayer::ResetPicture()
{
    // Only the shape and place of the picture go back to neutral. Volume, gamma, brightness and
    // contrast keep their values, and no message is shown.
    FSideRatio = 100;
    FZoom = 0;
    FOffsetX = 0;
    FOffsetY = 0;
    FAspectMode = 0;
    FAutoAspect = false;
    AspectModeItems[0]->setChecked(true);
    UpdatePlayerOSD();
}

void TfrmPlayer::AspectMode(int Mode, bool Next)
{
    FAutoAspect = false;
    // Mode is the present mode when Next is set, so 6 leads back to 0. A direct choice skips this
    // and is only clamped to 0..6.
    if (Next)
        Mode = Mode + 1 > 6 ? 0 : Mode + 1;
    Mode = std::clamp(Mode, 0, 6);
    FAspectMode = TAspectRatioMode(Mode);
    QAction *item = AspectModeItems[size_t(Mode)];
    item->setChecked(true);
    ShowOSDMessage(S_OSD_SideRatio + QLatin1Char(' ') + item->text());
    UpdatePlayerOSD();
}

void TfrmPlayer::AspectModeNext()
{
    AspectMode(FAspectMode, true);
}

void TfrmPlayer::miarmFreeClick(int Tag)
{
    AspectMode(Tag, false);
}

// ---- Subtitle offset -----------------------------------------------------------------------------------

void TfrmPlayer::ChangeSubOffset(double Delta)
{
    FSubOffset += Extended(Delta);
    // The frames are worked out from the whole offset each time, so the cut fractions do not add
    // up. At 25 frames per second three steps of 0.1 s make 7.5 and thus 7 frames, where adding 2
    // for each step would give 6.
    FSubOffsetFrames = DelphiTrunc(FSubOffset * Extended(GlobalFPS));
    ShowOSDMessage(Format(S_MSG_SubOffset, {SecondsToHMSMs(FSubOffset)}));
    UpdatePlayerOSD();
}

// ---- Full screen and monitors --------------------------------------------------------------------------

void TfrmPlayer::StartFullScreen(bool Resize)
{
    // The display takes the user's margins for full screen. EndFullScreen puts back the fixed
    // margins of 10 for the window.
    OSD->OverscanX = FOverscanX;
    OSD->OverscanY = FOverscanY;
    const QList<QScreen *> screens = QGuiApplication::screens();
    // The chosen monitor may be gone: with FMonitor 1 and a single screen left, the picture goes
    // to the screen the player window is on.
    QScreen *screen = FMonitor >= 0 && FMonitor < screens.size() ? screens[FMonitor] : this->screen();
    if (!VideoFullScreen()) {
        // The video window leaves the player window for a screen of its own.
        takeCentralWidget();
        // The video widget was taken out of the main window first, which releases it without
        // deleting it. Changing the parent hides a widget, so the showFullScreen below is needed
        // to bring it back. When it is already full screen this block is skipped, and the widget
        // is only placed and shown again.
        Video->setParent(nullptr, Qt::Window | Qt::FramelessWindowHint);
    }
    if (screen) {
        Video->setScreen(screen);
        Video->setGeometry(screen->geometry());
    }
    Video->showFullScreen();
    aToggleFullScreen->setChecked(true);
    if (Resize)
        FormResize();
}

void TfrmPlayer::EndFullScreen(bool Resize)
{
    if (VideoFullScreen()) {
        // The full-screen state is left while the widget is still a window. Then it becomes a
        // plain child again and the central widget, and show() is needed because setParent hid it.
        Video->showNormal();
        Video->setParent(this, Qt::Widget);
        setCentralWidget(Video);
        Video->show();
    }
    // This and the margins are set even when the video was not in full screen, so a call at any
    // time leaves the window's state.
    aToggleFullScreen->setChecked(false);
    OSD->OverscanX = 10;
    OSD->OverscanY = 10;
    if (Resize)
        FormResize();
}

void TfrmPlayer::ChangeMonitor(int Index, bool Next)
{
    const int count = int(QGuiApplication::screens().size());
    if (Next)
        Index = Index + 1 >= count ? 0 : Index + 1;
    // With two screens the step from 1 gives 0. Should no screen be listed, the upper limit is
    // held at 0 so that the clamp stays valid.
    FMonitor = std::clamp(Index, 0, std::max(count - 1, 0));
    // The monitor items (the toolbar holds nothing else).
    for (QAction *item : tlbMonitor->actions())
        if (AttachedData(item, "Tag").toInt() == FMonitor)
            item->setChecked(true);
    // StartFullScreen reads FMonitor, which is therefore set first. Leaving full screen passes
    // false because the layout for the new screen follows at once.
    if (VideoFullScreen()) {
        EndFullScreen(false);
        StartFullScreen(true);
    }
}

void TfrmPlayer::ChangeMonitorNext()
{
    ChangeMonitor(FMonitor, true);
}

// ---- Additional stream ---------------------------------------------------------------------------------

void TfrmPlayer::AddMediaStream(const QString &FileName)
{
    // The player's graph (playbin) takes one media file; a second file cannot be rendered into it.
    LogFormat(QStringLiteral("AddMediaStream (fn:\"%s\"): an extra media file cannot be added to the film"), {FileName});
    // Nothing is added in either case: the attempt is logged each time, but on a DVD no message
    // box appears.
    if (!DVDMode())
        ShowMessageBox(S_MSG_MediaStreamNotAdded, MK_Information, MB_OK);
}

// ---- Clicks on the selection menus ---------------------------------------------------------------------

void TfrmPlayer::AudioSwitchClick(int Tag)
{
    const QList<QAction *> items = btnAudioSwitch->menu() ? btnAudioSwitch->menu()->actions() : QList<QAction *>();
    if (items.isEmpty())
        return;
    // A stream number out of range (an on-screen page item left from another film) takes the nearest
    // stream the film has; the button, the default and the message name the stream that plays.
    const int stream = EnsureRangeInt(Tag, 0, int(items.size()) - 1);
    // The default is kept counting from 1, like the button's text, while stream counts from 0.
    // With two streams a Tag of 5 selects stream 1, and the default and the button both become 2.
    FDefaultAudioStream = stream + 1;
    btnAudioSwitch->setText(QString::number(stream + 1));
    btnAudioSwitch->setProperty("Tag", 0);
    DisableSoundStreams(stream, true);
    ShowOSDMessage(items[stream]->text());
    UpdatePlayerOSD();
}

void TfrmPlayer::SubtitleMenuItemClick(int Tag)
{
    SelectSubtitleChoice(Tag, true);
}

void TfrmPlayer::PlayListMenuClick(int Tag)
{
    // Tag is a position in the play order. The list may have become shorter since the menu was
    // built, so a position it no longer has is ignored.
    TPlayListItem *root = playListRoot();
    if (!root || Tag < 0 || Tag >= root->PlayItemCount())
        return;
    PLSPlayItem(root->GetPlayItem(Tag), true, false);
    RepaintOSD();
}

void TfrmPlayer::MonitorMenuClick(int Tag)
{
    ChangeMonitor(Tag, false);
}

void TfrmPlayer::FilterMenuClick(QAction *Item)
{
    if (!Item)
        return;
    // The graph's elements have no property pages: the element named by the item shows its settings
    // as they are now, read-only.
    const QString name = Item->text().left(128);
    const GstElementRef element = FindFilterByName(FGraph, name);
    // A missing element and one without settings both give an empty text, so the one message below
    // covers both.
    const QString settings = element ? ElementSettingsText(element.get()) : QString();
    if (settings.isEmpty()) {
        ShowMessageBoxFmt(S_FilterNoProperties, {name}, MK_Information, MB_OK);
        return;
    }
    QString shown = settings;
    // The dialog gets a separate copy for its result, and that copy is dropped afterwards: nothing
    // is written back to the element.
    InputTextDialog(name, Format(S_FilterProperties, {name}), settings, 500, 400, true, true, shown);
}

// ---- Routines the keyboard actions call -----------------------------------------------------------------

void TfrmPlayer::StopVideo()
{
    ::StopVideo();
}

void TfrmPlayer::SeekBy(int Kind, double Amount)
{
    ::SeekBy(std::uint8_t(std::clamp(Kind, 0, 1)), Extended(Amount));
}

// The free routine searches the main list from the frame being played. The :: is needed because
// the plain name finds this member, which takes no arguments.
void TfrmPlayer::JumpToNextSub()
{
    ::JumpToNextSub(MainSubtitles, CurrentPlayFrame);
}

void TfrmPlayer::JumpToPrevSub()
{
    ::JumpToPrevSub(MainSubtitles, CurrentPlayFrame);
}
