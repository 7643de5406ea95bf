#pragma once
// The program-wide description of the loaded media and of the DVD being played, beside the other
// program-wide globals: the player and the main window write it, the editor, main window and
// playlist read it.
#include <QString>
#include <QtGlobal>
#include <initializer_list>

#include "DelphiFormat.h"
#include "VokMediaDetect.h"

// Where DVD playback stands.
struct TDVDLocation
{
    quint32 Title = 0;
    quint32 Chapter = 0;
    quint32 AudioStream = 0;
    quint32 SubpictureStream = 0;
    quint32 Angle = 0;
    quint32 AngleCount = 0;
    bool InMenu = false;
};

extern TVokMediaInfo MediaInfo;    // a copy of EmptyMediaInfo at start
extern TVokDVDInfo DVDInfo;        // empty until a DVD is opened
extern TDVDLocation DVDLocation;   // all zero until a DVD is opened
extern int CurrentAudioStream;     // the audio stream in use, kept by the player

// "Ti:%d, Ch:%d, Aud:%d, Sub:%d, Ang:%d, Menu:%s" of DVDLocation, "true" or "false" for InMenu.
QString DVDStatusText();
// Logs "DVD: <Msg> [status: <DVDStatusText>]"; nothing when logging is off.
void LogDVDEvent(const QString &Msg);
// Formats Fmt with Args, then LogDVDEvent.
void LogDVDEventFmt(const QString &Fmt, std::initializer_list<FormatArg> Args);
