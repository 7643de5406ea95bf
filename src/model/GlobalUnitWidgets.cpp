#include "GlobalUnitWidgets.h"

#include "DelphiMath.h"
#include "GlobalUnit.h"
#include "VokButtonValEdit.h"
#include "VokButtonValEditOld.h"
#include "VokValEdit.h"
#include "app/ProgramTexts.h"

namespace {

// Frames from a time: rounded to the nearest frame (halves to even), within the Int64 range.
Int64 framesOf(Extended seconds)
{
    return DelphiRound(seconds * static_cast<Extended>(GlobalFPS));
}

// A time from frames; 0 while there is no frame rate.
Extended secondsOf(Extended frames)
{
    if (GlobalFPS == 0.0)
        return 0;
    return frames / static_cast<Extended>(GlobalFPS);
}

template <typename Edit> void switchButtonUnit(Edit *e)
{
    if (!e)
        return;
    switch (e->ValType()) {
    case etHMS: {
        const Int64 frames = framesOf(e->GetFloatValue());
        e->SetValType(etInt64);
        e->SetInt64Value(frames);
        e->SetBtn1Caption(UNIT_Frame);
        break;
    }
    case etInt64: {
        const Extended seconds = secondsOf(static_cast<Extended>(e->GetInt64Value()));
        e->SetValType(etHMS);
        e->SetFloatValue(seconds);
        e->SetBtn1Caption(UNIT_Time);
        break;
    }
    default:
        e->SetValType(etInt64);
        e->SetInt64Value(0);
        break;
    }
}

} // namespace

void SwitchValEditUnit(TVokValEdit *Edit)
{
    if (!Edit)
        return;
    switch (Edit->ValType()) {
    case etHMS: {
        const Int64 frames = framesOf(Edit->GetFloatValue());
        Edit->SetValType(etInt64);
        Edit->SetInt64Value(frames);
        Edit->SetUnitValue(UNIT_Frame);
        break;
    }
    case etInt64: {
        const Extended seconds = secondsOf(static_cast<Extended>(Edit->GetInt64Value()));
        Edit->SetValType(etHMS);
        Edit->SetFloatValue(seconds);
        Edit->SetUnitValue(UNIT_Time);
        break;
    }
    default:
        Edit->SetValType(etInt64);
        Edit->SetInt64Value(0);
        break;
    }
}

void SwitchButtonValEditUnit(TVokButtonValEdit *Edit)
{
    switchButtonUnit(Edit);
}

void SwitchButtonValEditOldUnit(TVokButtonValEditOld *Edit)
{
    switchButtonUnit(Edit);
}

void SwitchButtonValEditFloatUnit(TVokButtonValEdit *Edit)
{
    if (!Edit)
        return;
    switch (Edit->ValType()) {
    case etHMS: {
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
    if (!Edit)
        return;
    if (Edit->ValType() == etHMS || Switch) {
        Edit->SetValType(etHMS);
        Edit->SetUnitValue(UNIT_Time);
        Edit->SetFloatValue(Seconds);
    } else {
        Edit->SetInt64Value(framesOf(Seconds));
        Edit->SetUnitValue(UNIT_Frame);
    }
}

void SetButtonValEditTime(TVokButtonValEdit *Edit, bool Switch, double Seconds)
{
    if (!Edit)
        return;
    if (Edit->ValType() == etHMS || Switch) {
        Edit->SetValType(etHMS);
        Edit->SetBtn1Caption(UNIT_Time);
        Edit->SetFloatValue(Seconds);
    } else {
        Edit->SetInt64Value(framesOf(Seconds));
        Edit->SetBtn1Caption(UNIT_Frame);
    }
}

void SetValEditFrames(TVokValEdit *Edit, bool Switch, Int64 Frames)
{
    if (!Edit)
        return;
    if (Edit->ValType() == etInt64 || Switch) {
        Edit->SetValType(etInt64);
        Edit->SetUnitValue(UNIT_Frame);
        Edit->SetInt64Value(Frames);
    } else {
        Edit->SetFloatValue(secondsOf(static_cast<Extended>(Frames)));
        Edit->SetUnitValue(UNIT_Time);
    }
}

void SetButtonValEditFrames(TVokButtonValEdit *Edit, bool Switch, Int64 Frames)
{
    if (!Edit)
        return;
    if (Edit->ValType() == etInt64 || Switch) {
        Edit->SetValType(etInt64);
        Edit->SetBtn1Caption(UNIT_Frame);
        Edit->SetInt64Value(Frames);
    } else {
        Edit->SetFloatValue(secondsOf(static_cast<Extended>(Frames)));
        Edit->SetBtn1Caption(UNIT_Time);
    }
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
    if (!Edit)
        return 0;
    if (Edit->ValType() == etInt64)
        return Edit->GetInt64Value();
    return framesOf(Edit->GetFloatValue());
}

Int64 GetButtonValEditFrames(TVokButtonValEdit *Edit)
{
    if (!Edit)
        return 0;
    if (Edit->ValType() == etInt64)
        return Edit->GetInt64Value();
    return framesOf(Edit->GetFloatValue());
}

Extended GetButtonValEditFloatFrames(TVokButtonValEdit *Edit)
{
    if (!Edit)
        return 0;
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
    return 0.0;
}
