#pragma once
// The playback control routines: the one road by which every window starts, pauses, rewinds, seeks
// and changes the rate of the player's media graph, and reads the position into CurrentPlayTime and
// CurrentPlayFrame. They work on frmPlayer's graph and fields; without a player or a film they do
// what an inactive graph allows (nothing, mostly).
//
// Positions are read in time and turned into frames with the program frame rate (GlobalFPS); a
// successful seek of a file leaves the player paused, the graph's answer awaited on its bus.
#include <array>
#include <cstdint>

#include "DelphiTypes.h"

class TSubtitles;

// The playback rates offered, ascending; a backward rate is the negative of one of them.
extern const std::array<Extended, 17> PlaySpeeds;

// Index of Speed in PlaySpeeds (exact comparison), -1 when absent.
int PlaySpeedIndex(Extended Speed);
// The next higher / lower rate of the table (32 and 0.04 stay); 1.0 for a rate not in the table.
Extended GetFasterPlaySpeed(Extended Speed);
Extended GetSlowerPlaySpeed(Extended Speed);
// Sets the graph's rate (negative plays backwards where the graph can) and shows the rate in effect.
void SetPlaySpeed(Extended Speed);
// Fills the player's two speed submenus with the rates of the table.
void BuildPlaySpeedMenus();

void PlayVideo();
void PauseVideo();
// The player's stop: back to the loop begin (or 0), paused; the graph is never stopped.
void StopVideo();
// Stops and empties the graph.
void UnloadFilm();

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

// The player's subtitle-stream and DVD-angle menus, rebuilt from the graph's streams (deferred by the
// player's SubMenuTimer while a menu is open).
void BuildSubtitleMenu();
void BuildAngleMenu();
