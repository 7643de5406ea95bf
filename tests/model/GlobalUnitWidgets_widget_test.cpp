// Unit switching of the value edits: every time control goes between time and frames at the
// program-wide frame rate and back without drift; captions follow; values set and read in either
// unit; no frame rate yet (0) gives time 0 instead of a division by zero.
#include <gtest/gtest.h>

#include <QLocale>

#include "GlobalUnit.h"
#include "GlobalUnitWidgets.h"
#include "VokButtonValEdit.h"
#include "VokButtonValEditOld.h"
#include "VokValEdit.h"
#include "ProgramTexts.h"

namespace {

// Holds the program-wide frame rate and an English default locale for one scope. Both old values
// are member initialisers, so they are read before the constructor body changes anything, and the
// destructor puts them back even when a fatal assertion leaves the test early.
struct rateGuard {
    double old = GlobalFPS;
    QLocale oldLocale;
    explicit rateGuard(double fps)
    {
        QLocale::setDefault(QLocale(QLocale::English));
        SetGlobalFPS(fps);
    }
    ~rateGuard()
    {
        SetGlobalFPS(old);
        QLocale::setDefault(oldLocale);
    }
};

TEST(ValEditUnitSwitching, TimeToFramesRoundsHalvesToEven)
{
    rateGuard rate(25);
    struct row { double seconds; Int64 frames; };
    // Seconds times 25: 0.5 s is 12.5 frames and becomes 12, 1.5 s is 37.5 and becomes 38, so
    // halves go to the even frame. The other two rows come out whole: 13 and 90000.
    for (const row r : {row{0.5, 12}, row{1.5, 38}, row{0.52, 13}, row{3600, 90000}}) {
        TVokValEdit edit;
        // With true the edit takes on the unit of the value, here time and its caption. With false
        // it keeps its own unit and the value is converted, as SetAndGetInTheOtherUnit checks.
        SetValEditTime(&edit, true, r.seconds);
        EXPECT_EQ(edit.ValType(), etHMS);
        EXPECT_EQ(edit.UnitValue(), UNIT_Time);
        SwitchValEditUnit(&edit);
        EXPECT_EQ(edit.ValType(), etInt64);
        EXPECT_EQ(edit.GetInt64Value(), r.frames) << r.seconds;
        EXPECT_EQ(edit.UnitValue(), UNIT_Frame);

        TVokButtonValEdit button;
        SetButtonValEditTime(&button, true, r.seconds);
        EXPECT_EQ(button.Btn1Caption(), UNIT_Time);
        SwitchButtonValEditUnit(&button);
        EXPECT_EQ(button.GetInt64Value(), r.frames) << r.seconds;
        EXPECT_EQ(button.Btn1Caption(), UNIT_Frame);

        TVokButtonValEditOld old;
        old.SetValType(etHMS);
        old.SetFloatValue(r.seconds);
        SwitchButtonValEditOldUnit(&old);
        EXPECT_EQ(old.GetInt64Value(), r.frames) << r.seconds;
    }
}

TEST(ValEditUnitSwitching, FramesSurviveAnyNumberOfSwitchesAtEveryRate)
{
    // 23.976 and 24000/1001 differ by about one part in a million. That is more than one frame at
    // frame 1234567, so a conversion that mixed the two rates would show.
    for (double fps : {25.0, 23.976, 29.97, 24000.0 / 1001.0, 59.94}) {
        rateGuard rate(fps);
        for (Int64 frames : {Int64(0), Int64(1), Int64(53), Int64(1001), Int64(35999), Int64(215784), Int64(1234567)}) {
            TVokValEdit edit;
            TVokButtonValEdit button;
            TVokButtonValEditOld old;
            SetValEditFrames(&edit, true, frames);
            SetButtonValEditFrames(&button, true, frames);
            old.SetInt64Value(frames);
            // The value is seeded once and then goes through eight conversions, so an error made
            // in one switch would be carried into the next.
            for (int round = 0; round < 4; ++round) {
                SwitchValEditUnit(&edit);
                SwitchButtonValEditUnit(&button);
                SwitchButtonValEditOldUnit(&old);
                EXPECT_EQ(edit.ValType(), etHMS);
                // Read back as frames while showing time: the same frame.
                EXPECT_EQ(GetValEditFrames(&edit), frames) << fps;
                EXPECT_EQ(GetButtonValEditFrames(&button), frames) << fps;
                SwitchValEditUnit(&edit);
                SwitchButtonValEditUnit(&button);
                SwitchButtonValEditOldUnit(&old);
                EXPECT_EQ(edit.GetInt64Value(), frames) << fps;
                EXPECT_EQ(button.GetInt64Value(), frames) << fps;
                EXPECT_EQ(old.GetInt64Value(), frames) << fps;
            }
        }
    }
}

TEST(ValEditUnitSwitching, SetAndGetInTheOtherUnit)
{
    rateGuard rate(25);
    TVokValEdit edit; // frames
    SetValEditTime(&edit, false, 2.0);
    EXPECT_EQ(edit.ValType(), etInt64);
    EXPECT_EQ(edit.GetInt64Value(), 50);
    EXPECT_EQ(edit.UnitValue(), UNIT_Frame);
    EXPECT_DOUBLE_EQ(GetValEditTime(&edit), 2.0);
    SwitchValEditUnit(&edit);
    SetValEditFrames(&edit, false, 75); // shows time: 3 s
    EXPECT_EQ(edit.ValType(), etHMS);
    EXPECT_EQ(edit.TextValue(), QStringLiteral("0:00:03.000"));
    EXPECT_EQ(GetValEditFrames(&edit), 75);

    TVokButtonValEdit button;
    button.SetValType(etExtended);
    button.SetFloatValue(50);
    EXPECT_DOUBLE_EQ(GetButtonValEditTime(&button), 2.0);
    // The float switch pairs time with etExtended, where the plain switch pairs it with the whole
    // frames of etInt64.
    SwitchButtonValEditFloatUnit(&button); // fractional frames -> time
    EXPECT_EQ(button.ValType(), etHMS);
    EXPECT_DOUBLE_EQ(GetButtonValEditTime(&button), 2.0);
    // The edit shows time here, so 1.01 goes in as it is. The switch then gives 1.01 * 25 = 25.25
    // frames, which whole frames would have cut to 25.
    SetButtonValEditTime(&button, false, 1.01);
    SwitchButtonValEditFloatUnit(&button); // time -> fractional frames, not rounded
    EXPECT_EQ(button.ValType(), etExtended);
    EXPECT_NEAR(static_cast<double>(GetButtonValEditFloatFrames(&button)), 25.25, 1e-9);
    SetButtonValEditFloatFrames(&button, false, 12.5);
    EXPECT_NEAR(static_cast<double>(button.GetFloatValue()), 12.5, 1e-9);
}

TEST(ValEditUnitSwitching, OtherKindsBecomeFramesHoldingZero)
{
    rateGuard rate(25);
    TVokValEdit edit;
    edit.SetValType(etExtended);
    edit.SetFloatValue(7.5);
    // A caption that is neither unit shows that switching from another kind leaves the caption
    // alone. The 7.5 is dropped, not rounded.
    edit.SetUnitValue(QStringLiteral("x"));
    SwitchValEditUnit(&edit);
    EXPECT_EQ(edit.ValType(), etInt64);
    EXPECT_EQ(edit.GetInt64Value(), 0);
    EXPECT_EQ(edit.UnitValue(), QStringLiteral("x"));
}

TEST(ValEditUnitSwitching, NoFrameRateYetGivesTimeZero)
{
    rateGuard rate(0);
    TVokValEdit edit;
    // Setting frames needs no rate; only the switch to time would divide 250 by 0.
    SetValEditFrames(&edit, true, 250);
    SwitchValEditUnit(&edit);
    EXPECT_EQ(edit.ValType(), etHMS);
    EXPECT_EQ(edit.GetFloatValue(), 0);
    EXPECT_EQ(GetValEditTime(&edit), 0.0);
    TVokButtonValEdit button;
    button.SetInt64Value(10);
    EXPECT_EQ(GetButtonValEditTime(&button), 0.0);
}

} // namespace
