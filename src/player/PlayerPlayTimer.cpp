// The player's timers: the play timer's tick (position, progress displays, the current subtitles of
// both lists, the editor following playback, loop ends), the end of the media by repeat mode, the
// clock and the deferred rebuild of the stream menus; members of TfrmPlayer (PlayerFormUnit.h).
//
// While a script runs (its pauses let the timers fire), the timers only show: the editor follows and
// a loop's or the film's end is handled once the script has ended, since both may change the lists
// the script is in the middle of changing.
#include <QRegion>
#include <QTimer>
#include <QToolButton>

#include "EditorFormUnit.h"
#include "GeneralUnit.h"
#include "GlobalUnit.h"
#include "GlobalUnitWidgets.h"
#include "MainUnit.h"
#include "MediaState.h"
#include "PlayListGeneralUnit.h"
#include "PlayListUnit.h"
#include "PlayerControlUnit.h"
#include "PlayerFormUnit.h"
#include "VokOSDPanel.h"
#include "RubyEval.h"
#include "SubtitlesUnit.h"
#include "VirtualEditTreeExt.h"
#include "VideoOutput.h"
#include "VokOSDMenu.h"
#include "VokProgressBar.h"

namespace {

// Holds a component's Tag as a re-entry guard for a scope: set while it lives, cleared on every way
// out (an exception included), so that one failed tick never silences the timer for good.
class TagGuard
{
public:
    explicit TagGuard(int &Tag) : fTag(Tag) { fTag = 1; }
    ~TagGuard() { fTag = 0; }
    TagGuard(const TagGuard &) = delete;
    TagGuard &operator=(const TagGuard &) = delete;

private:
    int &fTag;
};

TPlayListItem *playListRoot()
{
    return frmMain ? frmMain->PlayListRoot : nullptr;
}

// The loop of the playlist's current item, or no loop when there is none.
TLoopInfo currentItemLoop()
{
    TPlayListItem *root = playListRoot();
    TPlayListItem *item = root ? root->CurrentPlayItem() : nullptr;
    return item ? item->GetLoop() : EmptyLoopInfo;
}

Extended frameDurationMs()
{
    return frmMain ? frmMain->FrameDurationMs : 100.0L;
}

// The end of the media came while a script ran: it is handled once, when the script has ended.
bool graphCompleteWaiting = false;

} // namespace

void TfrmPlayer::PlayTimerTimer()
{
    // 1. One tick at a time.
    if (PlayTimerTag != 0)
        return;
    const TagGuard guard(PlayTimerTag);

    // 2. The information panels and the audio button.
    ShowMediaInfo();
    if (btnAudioSwitch && !btnAudioSwitch->isEnabled())
        btnAudioSwitch->setEnabled(true);

    // 3. The position.
    UpdatePlayPosition();

    // 4. Between two changes of the DVD's position the time runs on by estimate, but only while the
    // picture really plays: a paused DVD, a still, a menu and a picture whose sink has yet to take the next
    // one (a slow machine) stand still (and the DVD source tells its position exactly, so a playing title
    // changes it at every tick anyway).
    if (DVDMode()) {
        if (CurrentPlayTime == FLastDVDTime && CurrentPlayTime != 0 && FGraph->CurrentState() == GST_STATE_PLAYING
            && FGraph->TargetState() == GST_STATE_PLAYING && !DVDLocation.InMenu && !FGraph->DVDEnded()
            && FGraph->DVDPictureRuns()) {
            ++FDVDTickCount;
            CurrentPlayTime = FLastDVDTime + Extended(FDVDTickCount) * (frameDurationMs() * 0.6L / 1000.0L);
            CurrentPlayFrame = SecondsToFrames(CurrentPlayTime, Extended(GlobalFPS));
        } else {
            FLastDVDTime = CurrentPlayTime;
            FDVDTickCount = 0;
        }
    }

    // 5. The main window's position bars; its label shows the display's times, once they are this tick's
    // (after step 13).
    if (frmMain) {
        frmMain->SetProgressMax(MediaInfo.Duration);
        frmMain->SetProgressPos(CurrentPlayTime);
    }

    // 6. The display's item times, and its seek bar.
    OSD->ItemLength = MediaInfo.Duration;
    OSD->ItemPosition = CurrentPlayTime;
    OSD->ItemFrameCount = MediaInfo.FrameCount;
    OSD->ItemFrame = CurrentPlayFrame;
    FSProgressSeek->SetMax(MediaInfo.Duration);
    FSProgressSeek->SetPosition(CurrentPlayTime);

    // 7. The second list, while both lists are shown.
    const Int64 frame = CurrentPlayFrame - FSubOffsetFrames;
    if (FShowBothSubs && SecondSubtitles && SecondSubtitles->Count() > 0) {
        const int i = SecondSubtitles->FindAtFrame(frame);
        if (i != FCurrentSub2) {
            InvalidateOSD();
            SetSub2EditIndex(i);
        }
        FCurrentSub2 = i;
        if (i >= 0 && i != FFollowedSub2)
            FFollowedSub2 = i;
    }

    // 8. The main list; in synchronisation mode a gap shows the first subtitle not yet timed.
    int i = -1;
    if (MainSubtitles) {
        int before = -1, after = -1;
        i = MainSubtitles->FindAtFrameEx(frame, before, after);
        if (i < 0 && FSyncMode)
            i = MainSubtitles->GetFirstUnsynced();
    }
    if (i != FCurrentSub1)
        InvalidateOSD();
    FCurrentSub1 = i;
    // The panels' "Current subtitle" rows name the subtitles just found, not those of the last tick.
    ShowSubtitlesInfo();

    // 9. The editor follows playback row by row, and selects again after every seek. It commits the
    // line editor: not under a running script (the first tick after it follows).
    if (!ScriptRunning()) {
        if (i < 0) {
            SetEditor1Enabled(false);
            CurrentSubtitleIndex = -1;
            if (frmEditor) {
                frmEditor->UpdateSubtitles(-1);
                frmEditor->FillEditor(-1);
                frmEditor->SubtitleTree->ClearSelection();
            }
        } else {
            SetEditor1Enabled(true);
        }
        if (i != FFollowedSub1) {
            FFollowedSub1 = i;
            if (i >= 0 && frmEditor) {
                frmEditor->SubtitleTree->SelectNodeByIndex(i, 0);
                // Selecting the row that kept the focus through a gap loads nothing by itself.
                if (CurrentSubtitleIndex != i)
                    frmEditor->FillEditor(i);
            }
        }
    }

    // 10, 11. The loop of the current playlist item, marked on the display's seek bar.
    const TLoopInfo loop = currentItemLoop();
    OSD->LoopInfo = loop;
    FSProgressSeek->SetLoopBegin(loop.LoopBegin);
    FSProgressSeek->SetLoopBEnabled(loop.LoopBEnabled);
    FSProgressSeek->SetLoopEnd(loop.LoopEnd);
    FSProgressSeek->SetLoopEEnabled(loop.LoopEEnabled);

    // 12. The next subtitle of the main list.
    FNextSubTime = 0;
    FNextSubFrame = 0;
    if (MainSubtitles) {
        const int next = MainSubtitles->FindNextAtFrame(frame);
        if (next >= 0 && next < MainSubtitles->Count()) {
            const TSubtitle *sub = MainSubtitles->Items(next);
            FNextSubTime = sub->GetTime(0);
            FNextSubFrame = sub->GetFrame(0);
        }
    }

    OSD->NextSubtitleTime = FNextSubTime;
    OSD->NextSubtitleFrame = FNextSubFrame;

    // 13. Playlist times: the whole list, and how far into it playback is.
    TPlayListItem *root = playListRoot();
    if (DVDMode() || !root) {
        OSD->PlayListLength = OSD->ItemLength;
        OSD->PlayListPosition = OSD->ItemPosition;
    } else {
        OSD->PlayListLength = root->GetLength();
        OSD->PlayListPosition = CurrentPlayTime - (loop.LoopBEnabled ? loop.LoopBegin : 0) + root->PlayOffset();
    }
    if (frmMain)
        frmMain->DisplayPositions();

    // 14. The end of the loop counts as the end of the media (after a running script: the first tick
    // after it finds the loop's end again).
    if (!FIgnoreLoops && loop.LoopEEnabled && CurrentPlayTime >= loop.LoopEnd && !ScriptRunning())
        FGraphGraphComplete();

    // 15. The display's title follows what plays (the playlist's entry, the DVD's chapter), then the
    // picture with the on-screen display. Every frame repaints the picture with the display over it:
    // while frames come, the tick repaints only what lies round the picture (the display's parts over
    // the bars), so that a frame is not painted twice.
    InitOSDTitleCaption();
    const quint64 frames = FVideo->FrameCount();
    if (frames != FTickFrames && !FVideo->FrameSize().isEmpty())
        OSDPanel->update(QRegion(OSDPanel->rect()).subtracted(VideoRect()));
    else
        OSDPanel->update();
    FTickFrames = frames;
}

void TfrmPlayer::FGraphGraphComplete()
{
    // The next playlist entry would replace the lists under a running script.
    if (ScriptRunning()) {
        if (!graphCompleteWaiting) {
            graphCompleteWaiting = true;
            WhenNoScriptRuns(this, [this] {
                graphCompleteWaiting = false;
                FGraphGraphComplete();
            });
        }
        return;
    }
    // The conversion window runs its own pipeline and reports its own end: the player's graph ended
    // here whether that window is open or not. A DVD's entry ends where its place ends, and the disc may
    // be elsewhere by then: the entry is played again or waits at its start on the disc.
    if (DVDEntryEnded())
        return;
    switch (FRepeatMode) {
    case 0:
        PLSPlayNext(playListRoot(), false, true);
        break;
    case 1:
        StopVideo();
        break;
    case 2:
        PLSPlayNext(playListRoot(), true, true);
        break;
    case 3:
        StopVideo();
        PlayVideo();
        break;
    default:
        break;
    }
}

void TfrmPlayer::TimerClockTimer()
{
    // While playing, the play timer refreshes the displays; paused, the clock keeps the position label
    // (and an on-screen display that shows anything) current.
    if (!PlayTimer->isActive()) {
        if (OSD->DisplayState != 0)
            OSDPanel->update();
        if (frmMain)
            frmMain->DisplayPositions();
    }
    TimerClock->start();
}

void TfrmPlayer::SubMenuTimerTimer()
{
    // No menu is rebuilt while one is shown: the timer tries again at its next tick.
    if (FMenuLoopActive)
        return;
    SubMenuTimer->stop();
    BuildSubtitleMenu();
    BuildAngleMenu();
}

void TfrmPlayer::menuSubtitlesPopup()
{
    FMenuLoopActive = true;
}
