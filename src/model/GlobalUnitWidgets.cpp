/*
 * Moves times and frame numbers into and out of the value edits, with the edit's own ValType
 * telling which unit it shows. The whole-frame functions are thin wrappers over templates, so the
 * three control classes share one set of rules; the fractional-frame functions are written out
 * because they use etExtended instead of etInt64. All conversions go through GlobalFPS at the
 * moment of the call, so a later change of the rate does not touch a value already shown.
 */
#include "GlobalUnitWidgets.h"

#include "DelphiMath.h"
#include "GlobalUnit.h"
#include "VokButtonValEdit.h"
#include "VokButtonValEditOld.h"
#include "VokValEdit.h"
#include "ProgramTexts.h"

namespace {

// Frames from a time: rounded to the nearest frame (halves to even), within the Int64 range.
Int64 framesOf(Extended seconds)
{
    // At 25 frames per second 0.5 s is 12.5 and gives 12, while 1.5 s is 37.5 and gives 38.
    return DelphiRound(seconds * static_cast<Extended>(GlobalFPS));
}

// A time from frames; 0 while there is no frame rate.
Extended secondsOf(Extended frames)
{
    // Without this test the division would hand the edits an infinity or a NaN.
    if (GlobalFPS == 0.0)
        return 0;
    return frames / static_cast<Extended>(GlobalFPS);
}

// The unit caption: on the unit label of a value edit, on the first button of a button edit.
void setUnitCaption(TVokValEdit *e, const QString &caption)
{
    e->SetUnitValue(caption);
}

// Taken for the button edits. For a TVokValEdit the plain function above is the better match and
// wins, so the templates below can call setUnitCaption for either sort of control.
template <typename Edit> void setUnitCaption(Edit *e, const QString &caption)
{
    e->SetBtn1Caption(caption);
}

// Changes unit and converts the value shown. Going to frames rounds, so switching there and back
// can move a time: at 25 frames per second 1.01 s becomes frame 25 and returns as 1 s.
template <typename Edit> void switchUnit(Edit *e)
{
    if (!e)
        return;
    switch (e->ValType()) {
    case etHMS: {
        // The old value is read while the edit still has its old type; the new type is set before
        // the new value is stored.
        const Int64 frames = framesOf(e->GetFloatValue());
        e->SetValType(etInt64);
        e->SetInt64Value(frames);
        setUnitCaption(e, UNIT_Frame);
        break;
    }
    case etInt64: {
        const Extended seconds = secondsOf(static_cast<Extended>(e->GetInt64Value()));
        e->SetValType(etHMS);
        e->SetFloatValue(seconds);
        setUnitCaption(e, UNIT_Time);
        break;
    }
    default:
        e->SetValType(etInt64);
        e->SetInt64Value(0);
        break;
    }
}

// With toTime false the edit keeps its type, and the seconds are converted to suit it.
template <typename Edit> void setTime(Edit *e, bool toTime, double seconds)
{
    if (!e)
        return;
    if (e->ValType() == etHMS || toTime) {
        e->SetValType(etHMS);
        setUnitCaption(e, UNIT_Time);
        e->SetFloatValue(seconds);
    } else {
        e->SetInt64Value(framesOf(seconds));
        setUnitCaption(e, UNIT_Frame);
    }
}

// The mirror of setTime: at 25 frames per second, frame 30 goes into a time edit as 1.2 s.
template <typename Edit> void setFrames(Edit *e, bool toFrames, Int64 frames)
{
    if (!e)
        return;
    if (e->ValType() == etInt64 || toFrames) {
        e->SetValType(etInt64);
        setUnitCaption(e, UNIT_Frame);
        e->SetInt64Value(frames);
    } else {
        e->SetFloatValue(secondsOf(static_cast<Extended>(frames)));
        setUnitCaption(e, UNIT_Time);
    }
}

// A type other than etInt64 is taken to hold a time. A null edit counts as frame 0.
template <typename Edit> Int64 framesIn(Edit *e)
{
    if (!e)
        return 0;
    if (e->ValType() == etInt64)
        return e->GetInt64Value();
    return framesOf(e->GetFloatValue());
}

} // namespace

void SwitchValEditUnit(TVokValEdit *Edit)
{
    switchUnit(Edit);
}

void SwitchButtonValEditUnit(TVokButtonValEdit *Edit)
{
    switchUnit(Edit);
}

void SwitchButtonValEditOldUnit(TVokButtonValEditOld *Edit)
{
    switchUnit(Edit);
}

void SwitchButtonValEditFloatUnit(TVokButtonValEdit *Edit)
{
    if (!Edit)
        return;
    switch (Edit->ValType()) {
    case etHMS: {
        // Not rounded, unlike switchUnit: 1.01 s at 25 frames per second becomes 25.25 frames, so
        // switching back restores the time.
        const Extended frames = Edit->GetFloatValue() * static_cast<Extended>(GlobalFPS);
        Edit->SetValType(etExtended);
        Edit->SetFloatValue(frames);
        Edit->SetBtn1Caption(UNIT_Frame);
        break;
    }
    case etExtended: {
        const Extended seconds = secondsOf(Edit->GetFloatValue());
        Edit->SetValType(etHMS);
        Edit->SetFloatValue(seconds);
        Edit->SetBtn1Caption(UNIT_Time);
        break;
    }
    default:
        Edit->SetValType(etExtended);
        Edit->SetFloatValue(0);
        break;
    }
}

void SetValEditTime(TVokValEdit *Edit, bool Switch, double Seconds)
{
    setTime(Edit, Switch, Seconds);
}

void SetButtonValEditTime(TVokButtonValEdit *Edit, bool Switch, double Seconds)
{
    setTime(Edit, Switch, Seconds);
}

void SetValEditFrames(TVokValEdit *Edit, bool Switch, Int64 Frames)
{
    setFrames(Edit, Switch, Frames);
}

void SetButtonValEditFrames(TVokButtonValEdit *Edit, bool Switch, Int64 Frames)
{
    setFrames(Edit, Switch, Frames);
}

void SetButtonValEditFloatFrames(TVokButtonValEdit *Edit, bool Switch, Extended Frames)
{
    if (!Edit)
        return;
    if (Edit->ValType() == etExtended || Switch) {
        Edit->SetValType(etExtended);
        Edit->SetBtn1Caption(UNIT_Frame);
        Edit->SetFloatValue(Frames);
    } else {
        Edit->SetFloatValue(secondsOf(Frames));
        Edit->SetBtn1Caption(UNIT_Time);
    }
}

Int64 GetValEditFrames(TVokValEdit *Edit)
{
    return framesIn(Edit);
}

Int64 GetButtonValEditFrames(TVokButtonValEdit *Edit)
{
    return framesIn(Edit);
}

Extended GetButtonValEditFloatFrames(TVokButtonValEdit *Edit)
{
    if (!Edit)
        return 0;
    // Only an etExtended edit can return a fraction. A time of 1.01 s at 25 frames per second
    // gives 25 here, not 25.25.
    if (Edit->ValType() == etExtended)
        return Edit->GetFloatValue();
    const Extended value = Edit->ValType() == etInt64 ? static_cast<Extended>(Edit->GetInt64Value())
                                                      : Edit->GetFloatValue();
    return static_cast<Extended>(framesOf(value));
}

double GetValEditTime(TVokValEdit *Edit)
{
    if (!Edit)
        return 0.0;
    if (Edit->ValType() == etHMS)
        return static_cast<double>(Edit->GetFloatValue());
    return static_cast<double>(secondsOf(static_cast<Extended>(Edit->GetInt64Value())));
}

double GetButtonValEditTime(TVokButtonValEdit *Edit)
{
    if (!Edit)
        return 0.0;
    switch (Edit->ValType()) {
    case etExtended:
        return static_cast<double>(secondsOf(Edit->GetFloatValue()));
    case etHMS:
        return static_cast<double>(Edit->GetFloatValue());
    case etInt64:
        return static_cast<double>(secondsOf(static_cast<Extended>(Edit->GetInt64Value())));
    }
    // Reached only for a type outside the three cases above.
    return 0.0;
}
