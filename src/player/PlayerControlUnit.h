#pragma once
// The playback control routines: the one road by which every window starts, pauses, rewinds, seeks
// and changes the rate of the player's media graph, and reads the position into CurrentPlayTime and
// CurrentPlayFrame. They work on frmPlayer's graph and fields; without a player or a film they do
// what an inactive graph allows (nothing, mostly).
//
// Positions are read in time and turned into frames with the program frame rate (GlobalFPS); a
// successful seek of a file leaves the player paused, the graph's answer awaited on its bus.
#include <QRect>
#include <QSize>
#include <array>
#include <cstdint>

#include "DelphiTypes.h"

class TSubtitles;

// The playback rates offered, ascending; a backward rate (refused) is the negative of one of them.
extern const std::array<Extended, 17> PlaySpeeds;

// Index of Speed in PlaySpeeds (exact comparison), -1 when absent.
int PlaySpeedIndex(Extended Speed);
// The next higher / lower rate of the table (32 and 0.04 stay); 1.0 for a rate not in the table.
Extended GetFasterPlaySpeed(Extended Speed);
Extended GetSlowerPlaySpeed(Extended Speed);
// Sets the graph's rate and shows the rate in effect. Rates run forwards only: a backward (negative) rate is
// refused at once, and nothing is sent to the graph.
void SetPlaySpeed(Extended Speed);
// Fills the player's two speed submenus with the rates of the table.
void BuildPlaySpeedMenus();

void PlayVideo();
void PauseVideo();
// The player's stop: back to the loop begin (or 0), paused; the graph is never stopped.
void StopVideo();
// Stops and empties the graph.
void UnloadFilm();
// A film that did not open, or broke while it played, leaves nothing of itself: the graph is emptied, the
// film's description forgotten, and its streams leave the audio and subtitle menus.
void ForgetFilm();

void SeekToFrame(Int64 Frame);
void SeekDeltaFrame(Int64 Delta);
void SeekToTime(double Time);
void SeekDeltaTime(double Delta);
// A relative seek (Kind 0 frames, 1 seconds), then playback resumes by the after-seek rule.
void SeekBy(std::uint8_t Kind, Extended Amount);
// The after-seek rule: playback resumes unless StayPaused (the film was not playing before the seek),
// as the player's after-seek mode decides (0 always plays, 1 never, 2 keeps StayPaused).
void ResumeAfterSeek(bool StayPaused);
// To the subtitle of Subtitles before / after Frame, then the after-seek rule.
void JumpToPrevSub(TSubtitles *Subtitles, Int64 Frame);
void JumpToNextSub(TSubtitles *Subtitles, Int64 Frame);

// The program's time mode changed: positions are read in the new unit from now on.
void SetProperTimeMode();
// Reads the position into CurrentPlayTime and CurrentPlayFrame.
void UpdatePlayPosition();

// ---- Stream choices and the selection menus (PlayerStreams.cpp) ------------------------------------------

// What subtitles are shown: 0 none, 1 the program's own (painted on the display), 2 + n the film's
// embedded stream n (on a DVD its subpicture stream n).
using TSubtitleChoice = int;

// The audio stream heard: stream AudioIndex (0-based) of the film from now on, in the same position,
// play state and rate (the graph switches it as it plays, so RunOnly changes nothing but the log
// line). CurrentAudioStream follows a switch that succeeded. Nothing without a film.
void DisableSoundStreams(int AudioIndex, bool RunOnly);
// The next subtitle choice in the cycle none, own, stream 0, stream 1, ..., none.
void CycleSubtitleChoice(bool ShowMsg);
// Applies a subtitle choice; with ShowMsg the display names it ("Subtitles: None").
void SelectSubtitleChoice(TSubtitleChoice Choice, bool ShowMsg);
// The player's selection menus and the matching pages of its on-screen menu, rebuilt from the media
// information, the DVD state, the playlist and the screens (the subtitle and angle menus are deferred
// by the player's SubMenuTimer while a menu is open).
void BuildAngleMenu();
void BuildAudioMenu();
void BuildFilterMenu();
void BuildPlayListMenu();
void BuildMonitorMenu();
void BuildSubtitleMenu();

// ---- Picture layout and the on-screen display refresh ----------------------------------------------------

// Where the picture goes inside the video window, and how far it may be moved.
struct TPictureLayout {
    // The picture's rectangle in the window (truncated pixels); it may reach beyond the window.
    QRect Picture;
    // The offset limits in steps of 100 pixels: left() and right() the least and greatest horizontal
    // offset, top() and bottom() the vertical ones.
    QRect OffsetLimits;
    // The offsets asked for, clamped to the limits.
    int OffsetX = 0;
    int OffsetY = 0;
};

// The picture of a film of FilmSize pixels in a window of WindowSize: the aspect ratio of AspectMode
// (0 Free: the film's own pixel proportions stretched by SideRatio percent; 1 4:3, 2 16:9, 3 1.85,
// 4 2.20, 5 2.35, 6 2.40; other values as Free), fitted to the window's height or width, scaled by
// 1.15 to the power Zoom (at least 10 pixels a side), centred, then moved by OffsetX and OffsetY
// steps of 100 pixels within limits that let it reach just outside the window. Zoom is taken within
// -20..20 and SideRatio within 50..200, the ranges of the player's settings. FilmSize must not be empty.
TPictureLayout PictureLayout(const QSize &WindowSize, const QSize &FilmSize, int AspectMode, int SideRatio, int Zoom,
                             int OffsetX, int OffsetY);

// The size the video output makes the film's frames at for a picture of PictureSize in a window of
// WindowSize: the picture's own, so that the frame is painted 1:1, unless the picture reaches past the
// window with more pixels than the film has (a zoomed picture): then the film's own (an empty size), and
// the paint scales the part that is seen.
QSize ShownFrameSize(const QSize &PictureSize, const QSize &WindowSize, const QSize &FilmSize);

// The one refresh every change of the picture or the on-screen display ends in: while the player's
// tab is in front (or the picture is in full screen) it lays the picture out for the loaded film,
// clamps the player's offsets, hands the colour values and the volume to the graph, gives the display
// the picture's rectangle, and has the display rendered anew (subtitles included) at the next paint.
// Without a film only the display is refreshed; a film without a picture leaves the whole window to
// the display.
void UpdatePlayerOSD();
