#pragma once
// Moving values into and out of the value-edit controls in either unit, and switching them
// between time and frames when the program's time unit changes. Every conversion uses the
// program-wide frame rate GlobalFPS: frames from a time are the time x GlobalFPS rounded to the
// nearest whole frame (halves to the even neighbour), a time from frames is frames / GlobalFPS
// (0 while the rate is 0). The unit caption is UNIT_Frame or UNIT_Time: the unit label of a value
// edit, the first button of a button value edit.
#include "DelphiTypes.h"

class TVokValEdit;
class TVokButtonValEdit;
class TVokButtonValEditOld;

// etHMS -> frames (etInt64), etInt64 -> time (etHMS); any other kind becomes etInt64 holding 0
// with the caption unchanged.
void SwitchValEditUnit(TVokValEdit *Edit);
void SwitchButtonValEditUnit(TVokButtonValEdit *Edit);
void SwitchButtonValEditOldUnit(TVokButtonValEditOld *Edit);
// etHMS -> fractional frames (etExtended, not rounded), etExtended -> time; any other kind becomes
// etExtended holding 0.
void SwitchButtonValEditFloatUnit(TVokButtonValEdit *Edit);

// A time in seconds: as time when the edit shows time, or when Switch is set (the edit is then
// switched to time); else as rounded frames.
void SetValEditTime(TVokValEdit *Edit, bool Switch, double Seconds);
void SetButtonValEditTime(TVokButtonValEdit *Edit, bool Switch, double Seconds);
// A frame number: as frames when the edit shows frames, or when Switch is set; else as time.
void SetValEditFrames(TVokValEdit *Edit, bool Switch, Int64 Frames);
void SetButtonValEditFrames(TVokButtonValEdit *Edit, bool Switch, Int64 Frames);
// Fractional frames: as etExtended frames when the edit shows them or Switch is set; else as time.
void SetButtonValEditFloatFrames(TVokButtonValEdit *Edit, bool Switch, Extended Frames);

// The value as frames: the frames shown, or the time shown x GlobalFPS rounded.
Int64 GetValEditFrames(TVokValEdit *Edit);
Int64 GetButtonValEditFrames(TVokButtonValEdit *Edit);
// etExtended: the value shown; otherwise the value x GlobalFPS rounded to a whole frame.
Extended GetButtonValEditFloatFrames(TVokButtonValEdit *Edit);
// The value as seconds: the time shown, or the frames shown / GlobalFPS.
double GetValEditTime(TVokValEdit *Edit);
// etExtended: value / GlobalFPS; etHMS: the value; etInt64: frames / GlobalFPS.
double GetButtonValEditTime(TVokButtonValEdit *Edit);
