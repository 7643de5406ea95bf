#include "PlayerControlUnit.h"

#include <QAction>
#include <QFont>
#include <QLabel>
#include <QMenu>
#include <QTimer>
#include <QToolButton>

#include "DelphiMath.h"
#include "GeneralUnit.h"
#include "GlobalUnit.h"
#include "LogFile.h"
#include "MainUnit.h"
#include "MediaGraph.h"
#include "MediaState.h"
#include "PlayListGeneralUnit.h"
#include "PlayerFormUnit.h"
#include "VokOSDPanel.h"
#include "SubtitlesUnit.h"
#include "ValEditCommon.h"
#include "VideoOutput.h"

const std::array<Extended, 17> PlaySpeeds = {0.04L, 0.125L, 0.25L, 0.5L, 0.75L, 1.0L, 1.25L, 1.5L, 2.0L,
                                             3.0L,  4.0L,   6.0L,  8.0L, 12.0L, 16.0L, 24.0L, 32.0L};

namespace {

MediaGraph *graph()
{
    return frmPlayer ? frmPlayer->FGraph : nullptr;
}

bool graphActive()
{
    return frmPlayer && frmPlayer->GraphActive();
}

bool dvdMode()
{
    return frmPlayer && frmPlayer->DVDMode();
}

// After a seek or start the play timer follows the current subtitles afresh.
void resetFollowed()
{
    if (!frmPlayer)
        return;
    frmPlayer->FFollowedSub1 = -1;
    frmPlayer->FFollowedSub2 = -1;
}

Extended programRate()
{
    return Extended(GlobalFPS);
}

// The loop of the playlist's current item (a nested playlist has none), or no loop.
TLoopInfo currentLoop()
{
    TPlayListItem *root = frmMain ? frmMain->PlayListRoot : nullptr;
    TPlayListItem *item = root ? root->CurrentPlayItem() : nullptr;
    return item ? item->GetLoop() : EmptyLoopInfo;
}

// The seek of a file or a DVD title. A file is left paused with the play timer off; on a DVD only
// the graph pauses, and while the play timer is off its handler runs once, so that the displays show
// where the seek landed. A position before the start is the start: the graph knows no negative time.
bool pausedSeek(Extended Seconds)
{
    MediaGraph *g = graph();
    if (!g->PausedSeek(std::max(Seconds, Extended(0))))
        return false;
    if (!dvdMode()) {
        PauseVideo();
        return true;
    }
    // The place sought is the user's: the playlist's entry of it plays.
    frmPlayer->DVDPlaceChosen();
    if (!frmPlayer->PlayTimer->isActive())
        frmPlayer->PlayTimerTimer();
    return true;
}

// Where the graph stands and where the film ends, in seconds; false when the graph cannot tell.
bool positionAndStop(Extended &Position, Extended &Stop)
{
    MediaGraph *g = graph();
    if (!g->QueryPosition(Position))
        return false;
    if (!g->QueryDuration(Stop))
        Stop = Position;
    return true;
}

// A relative seek on a DVD, within the title shown: the DVD source takes no time outside its title (the
// seek fails after the picture was flushed away), so a step past the title's end is a step to its last
// frame, and one before its start a step to its start. The source seeks by the title's time map, which
// lands at the start of the piece of picture that holds the whole second before the target: a small step
// forward (+1 s at 0.69 s) lands before where it started (0.60 s). A step forward that did not move
// forward asks again for a later time, a second more at first and twice as much each time, up to the
// title's last frame. In the title's last piece of picture there is no later place to land: the step
// stays there.
void dvdDeltaSeek(Extended Position, Extended Stop, Extended Delta)
{
    const Extended last = std::max(Stop - 1 / std::max(programRate(), Extended(1)), Extended(0));
    Extended target = ClampFloat(Position + Delta, 0, last);
    if (!pausedSeek(target) || Delta <= 0)
        return;
    Extended step = 1;
    for (int tries = 0; tries < 6 && target < last; ++tries) {
        Extended landed = 0;
        if (!graph()->QueryPosition(landed) || landed > Position)
            return;
        target = std::min(target + step, last);
        step *= 2;
        if (!pausedSeek(target))
            return;
    }
}

bool graphIsPlaying()
{
    return frmPlayer && frmPlayer->GraphPlaying();
}

// The frame a jump to Sub shows: in frames one frame before its start, in time its start, each shifted
// by the jump delay.
Int64 jumpLanding(const TSubtitle *Sub)
{
    if (ProgramTimeMode == 0)
        return Sub->GetFrame(0) - 1 + DelphiTrunc(frmPlayer->FNextSubDelay * programRate());
    return SecondsToFrames(Sub->GetTime(0) + frmPlayer->FNextSubDelay, programRate());
}

// The next subtitle after Frame that a jump moves the picture forward to. A jump lands one frame before
// its subtitle (or a delay before it), where that subtitle still starts after the picture: a repeated
// press must go on to the subtitle after it, not find the one it stands before again. The look-up's
// answer when its jump moves the picture; else the subtitle that starts first of those that start after
// Frame and whose jump lands after it.
int nextJumpTarget(const TSubtitles *Subtitles, Int64 Frame)
{
    const int found = Subtitles->FindNextAtFrame(Frame);
    if (found >= 0 && found < Subtitles->Count() && jumpLanding(Subtitles->Items(found)) > Frame)
        return found;
    int next = -1;
    Int64 nextStart = 0;
    for (int i = 0; i < Subtitles->Count(); ++i) {
        const TSubtitle *sub = Subtitles->Items(i);
        const Int64 start = sub->GetFrame(0);
        if (start > Frame && jumpLanding(sub) > Frame && (next < 0 || start < nextStart)) {
            next = i;
            nextStart = start;
        }
    }
    return next;
}

// The previous subtitle before Frame that a jump moves the picture back to, the mirror of the next one:
// the subtitle the picture stands at is the latest starting of those shown at Frame and of those whose
// jump landed at or before Frame while they have yet to start (a jump lands one frame before its
// subtitle, inside the one before it where the two touch, or earlier still with a negative delay). The
// target is the latest starting subtitle but that one whose jump lands before Frame; when no other one
// does, the subtitle the picture stands at, when its jump lands before Frame.
int prevJumpTarget(const TSubtitles *Subtitles, Int64 Frame)
{
    // Start order, equal starts by index.
    auto later = [Subtitles](int A, int B) {
        const Int64 a = Subtitles->Items(A)->GetFrame(0), b = Subtitles->Items(B)->GetFrame(0);
        return a != b ? a > b : A > B;
    };
    int here = -1;
    for (int i = 0; i < Subtitles->Count(); ++i) {
        const TSubtitle *sub = Subtitles->Items(i);
        const Int64 start = sub->GetFrame(0);
        const bool shown = start <= Frame && Frame <= sub->GetFrame(2);
        const bool landedBefore = Frame < start && jumpLanding(sub) <= Frame;
        if ((shown || landedBefore) && (here < 0 || later(i, here)))
            here = i;
    }
    int target = -1;
    for (int i = 0; i < Subtitles->Count(); ++i)
        if (i != here && jumpLanding(Subtitles->Items(i)) < Frame && (target < 0 || later(i, target)))
            target = i;
    if (target < 0 && here >= 0 && jumpLanding(Subtitles->Items(here)) < Frame)
        target = here;
    return target;
}

void jumpToSub(TSubtitles *Subtitles, Int64 Frame, bool Next)
{
    if (!graphActive() || dvdMode() || !Subtitles)
        return;
    const bool stayPaused = !graphIsPlaying();
    const int index = Next ? nextJumpTarget(Subtitles, Frame) : prevJumpTarget(Subtitles, Frame);
    if (index < 0 || index >= Subtitles->Count())
        return;
    TSubtitle *sub = Subtitles->Items(index);
    if (ProgramTimeMode == 0)
        SeekToFrame(jumpLanding(sub));
    else if (ProgramTimeMode == 1)
        SeekToTime(double(sub->GetTime(0) + frmPlayer->FNextSubDelay));
    ResumeAfterSeek(stayPaused);
    LogFormat(Next ? QStringLiteral("JumpToNextSub (frame=%d)") : QStringLiteral("JumpToPrevSub (frame=%d)"), {Frame});
}

} // namespace

// ---- Rates ------------------------------------------------------------------------------------------

int PlaySpeedIndex(Extended Speed)
{
    for (size_t i = 0; i < PlaySpeeds.size(); ++i)
        if (PlaySpeeds[i] == Speed)
            return int(i);
    return -1;
}

Extended GetFasterPlaySpeed(Extended Speed)
{
    const int i = PlaySpeedIndex(Speed);
    if (i < 0)
        return 1.0L;
    return PlaySpeeds[size_t(std::min(i + 1, int(PlaySpeeds.size()) - 1))];
}

Extended GetSlowerPlaySpeed(Extended Speed)
{
    const int i = PlaySpeedIndex(Speed);
    if (i < 0)
        return 1.0L;
    return PlaySpeeds[size_t(std::max(i - 1, 0))];
}

void SetPlaySpeed(Extended Speed)
{
    if (!frmPlayer)
        return;
    // The player plays forwards only, a film as a DVD (whose source cannot play backwards): a backward
    // rate is refused at once, and nothing is sent to the graph; the film goes on as it was, playing or
    // paused. The graph answers a forward rate at once. A refused rate leaves the rate as it was, and the
    // rate in effect is shown.
    if (graphActive() && Speed > 0 && graph()->SetRate(Speed))
        frmPlayer->FPlaySpeed = Speed;
    const QString text = Format(QStringLiteral("%.3f"), {frmPlayer->FPlaySpeed});
    if (frmPlayer->lblSpeed)
        frmPlayer->lblSpeed->setText(text);
    frmPlayer->ShowOSDMessage(text);
}

void BuildPlaySpeedMenus()
{
    if (!frmPlayer)
        return;
    for (auto [button, menu, back] : {std::tuple{frmPlayer->btnSelectPlaySpeedBack, frmPlayer->menuPlaySpeedBack, true},
                                      std::tuple{frmPlayer->btnSelectPlaySpeedFwd, frmPlayer->menuPlaySpeedFwd, false}}) {
        if (!menu)
            continue;
        menu->clear();
        if (button)
            button->setEnabled(true);
        for (int i = 0; i < int(PlaySpeeds.size()); ++i) {
            QAction *item = menu->addAction(Format(QStringLiteral("%g"), {PlaySpeeds[size_t(i)]}));
            item->setProperty("Tag", i);
            if (PlaySpeeds[size_t(i)] == 1.0L) {
                QFont bold = item->font();
                bold.setBold(true);
                item->setFont(bold);
            }
            QObject::connect(item, &QAction::triggered, frmPlayer, [i, back] {
                if (back)
                    frmPlayer->MenuItemSpeedBackClick(i);
                else
                    frmPlayer->MenuItemForwardClick(i);
            });
        }
    }
}

// ---- Play, pause, stop, unload ------------------------------------------------------------------------

void PlayVideo()
{
    if (!graphActive())
        return;
    // A DVD that has played to its end plays its last title again (its source has stopped).
    if (dvdMode() && graph()->DVDEnded())
        graph()->RestartEndedDVD();
    graph()->SetState(GST_STATE_PLAYING);
    frmPlayer->PlayTimer->start();
    resetFollowed();
    LogWrite(QStringLiteral("DirectShow: PlayVideo"));
}

void PauseVideo()
{
    if (!frmPlayer)
        return;
    frmPlayer->PlayTimer->stop();
    if (!graphActive())
        return;
    // The graph stands where its picture is once the call returns, so that the displays show the
    // picture's time and the next step starts from there.
    graph()->Pause();
    frmPlayer->PlayTimerTimer();
    LogWrite(QStringLiteral("DirectShow: PauseVideo"));
}

void StopVideo()
{
    const TLoopInfo loop = currentLoop();
    if (loop.LoopBEnabled && frmPlayer && !frmPlayer->FIgnoreLoops)
        SeekToTime(double(loop.LoopBegin));
    else
        SeekToTime(0);
    if (graphIsPlaying())
        PauseVideo();
    LogWrite(QStringLiteral("DirectShow: StopVideo"));
}

void UnloadFilm()
{
    if (frmPlayer) {
        frmPlayer->PlayTimer->stop();
        frmPlayer->FGraph->Clear();
        frmPlayer->FVobSubFilter.reset();
        frmPlayer->DVDClosed();
        frmPlayer->FVideo->Clear();
        frmPlayer->ResetPictureLayout();
        frmPlayer->InvalidateOSD();
        if (frmPlayer->OSDPanel)
            frmPlayer->OSDPanel->update();
    }
    LogWrite(QStringLiteral("UnLoad film"));
}

void ForgetFilm()
{
    UnloadFilm();
    MediaInfo = EmptyMediaInfo;
    BuildAudioMenu();
    BuildSubtitleMenu();
}

// ---- Seeks ---------------------------------------------------------------------------------------------

void SeekToFrame(Int64 Frame)
{
    resetFollowed();
    if (!graphActive())
        return;
    pausedSeek(FramesToSeconds(Frame, programRate()));
    LogFormat(QStringLiteral("DirectShow: Seek to frame (frame=%d)"), {Frame});
}

void SeekDeltaFrame(Int64 Delta)
{
    resetFollowed();
    if (!graphActive())
        return;
    Extended position = 0, stop = 0;
    if (positionAndStop(position, stop)) {
        const Extended rate = programRate();
        if (dvdMode()) {
            dvdDeltaSeek(position, stop, FramesToSeconds(Delta, rate));
        } else {
            const Int64 current = SecondsToFrames(position, rate);
            const Int64 last = SecondsToFrames(stop, rate);
            pausedSeek(FramesToSeconds(ClampInt64(current + Delta, 0, last), rate));
        }
    }
    LogFormat(QStringLiteral("DirectShow: Seek delta frame (frame=%d)"), {Delta});
}

void SeekToTime(double Time)
{
    resetFollowed();
    if (!graphActive())
        return;
    pausedSeek(Time);
    LogFormat(QStringLiteral("DirectShow: Seek to time (time=%s)"), {SecondsToHMSMs(Time)});
}

void SeekDeltaTime(double Delta)
{
    resetFollowed();
    if (!graphActive())
        return;
    Extended position = 0, stop = 0;
    if (positionAndStop(position, stop)) {
        if (dvdMode())
            dvdDeltaSeek(position, stop, Delta);
        else
            pausedSeek(ClampFloat(position + Delta, 0, stop));
    }
    LogFormat(QStringLiteral("DirectShow: Seek delta time (time=%s)"), {SecondsToHMSMs(Delta)});
}

void SeekBy(std::uint8_t Kind, Extended Amount)
{
    const bool stayPaused = !graphIsPlaying();
    if (Kind == 0)
        SeekDeltaFrame(DelphiRound(Amount));
    else if (Kind == 1)
        SeekDeltaTime(double(Amount));
    ResumeAfterSeek(stayPaused);
}

void ResumeAfterSeek(bool StayPaused)
{
    const TAfterSeekMode mode = frmPlayer ? frmPlayer->FAfterSeekMode : 2;
    if (mode == 0)
        StayPaused = false;
    else if (mode == 1)
        StayPaused = true;
    if (!StayPaused)
        PlayVideo();
}

void JumpToPrevSub(TSubtitles *Subtitles, Int64 Frame)
{
    jumpToSub(Subtitles, Frame, false);
}

void JumpToNextSub(TSubtitles *Subtitles, Int64 Frame)
{
    jumpToSub(Subtitles, Frame, true);
}

// ---- Position ------------------------------------------------------------------------------------------

void SetProperTimeMode()
{
    // Positions are always read in time and turned into frames by the program time mode: nothing
    // of the graph changes.
    if (!graphActive() || dvdMode())
        return;
    LogWrite(QStringLiteral("SetProperTimeMode"));
}

void UpdatePlayPosition()
{
    if (!graphActive()) {
        CurrentPlayTime = 0;
        CurrentPlayFrame = 0;
        return;
    }
    MediaGraph *g = graph();
    const Extended rate = programRate();
    if (dvdMode()) {
        // Title, chapter and the time within the title of the picture shown (a DVD that has ended stands
        // at the end of its last title). A title or chapter that changed is told as its event first, so
        // that the toolbar, the length and the display belong to the same picture as the time.
        int title = 0, chapter = 0;
        Extended seconds = 0;
        if (!g->DVDPicture(title, chapter, seconds)) {
            CurrentPlayTime = 0;
            CurrentPlayFrame = 0;
            return;
        }
        frmPlayer->DVDCheckLocation(title, chapter);
        DVDLocation.Title = quint32(title);
        DVDLocation.Chapter = quint32(chapter);
        CurrentPlayTime = seconds;
        CurrentPlayFrame = SecondsToFrames(seconds, rate);
        return;
    }
    Extended seconds = 0;
    if (!g->QueryPosition(seconds))
        return;
    if (ProgramTimeMode == 0) {
        CurrentPlayFrame = SecondsToFrames(seconds, rate);
        CurrentPlayTime = FramesToSeconds(CurrentPlayFrame, rate);
    } else if (ProgramTimeMode == 1) {
        CurrentPlayTime = seconds;
        CurrentPlayFrame = SecondsToFrames(seconds, rate);
    }
}
