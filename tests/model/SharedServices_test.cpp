// Small services of the subtitle model that the windows lean on: the style a subtitle is painted
// with, times and frames brought back in step after a rate change, and a style reduced to what
// differs from the default style.
#include <gtest/gtest.h>

#include "StyleGeneralUnit.h"
#include "SubtitleGeneralUnit.h"

namespace {

TEST(SharedServices, EffectiveStyleNameTakesTheOverrideOnlyForTheDefaultStyle)
{
    struct Case { const char *style; const char *override; const char *expected; };
    const Case cases[] = {
        {"", "", ""},
        {"*Default", "", "*Default"},
        {"", "Signs", "Signs"},
        {"*Default", "Signs", "Signs"},
        {"Title", "Signs", "Title"},
        {"*default", "Signs", "*default"},  // the default name is matched exactly
        // "Default" is the SSA/ASS file's own default style, which the document keeps as its override.
        {"Default", "SSA_Default_0", "SSA_Default_0"},
        {"Default", "", "Default"},
        {"default", "SSA_Default_0", "default"},
    };
    for (const Case &c : cases) {
        TGenSubtitles subs;
        subs.DefaultStyleOverride = QString::fromUtf8(c.override);
        TSubtitle *sub = subs.Add();
        sub->SetStyle(QString::fromUtf8(c.style));
        EXPECT_EQ(sub->GetEffectiveStyleName(), QString::fromUtf8(c.expected)) << c.style << " / " << c.override;
    }
    TSubtitle loose;  // a subtitle outside any list has no override to take
    EXPECT_EQ(loose.GetEffectiveStyleName(), QString());
}

TEST(SharedServices, RecalcFromFpsFollowsTheListsTimeMode)
{
    TGenSubtitles frames;
    TSubtitle *f = frames.Add();
    f->SetFrame(0, 250);
    f->SetFrame(1, 0);
    frames.SetFPSValue(50);  // the rate alone, nothing recomputed yet
    f->RecalcFromFPS();
    EXPECT_EQ(f->GetFrame(0), 250);
    EXPECT_EQ(double(f->GetTime(0)), 5.0);
    EXPECT_EQ(double(f->StartTime()), 5.0);
    EXPECT_EQ(double(f->EndTime()), 0.0);  // no end stays no end

    TGenSubtitles times;
    ASSERT_TRUE(times.SetTimeMode(1));
    TSubtitle *t = times.Add();
    t->SetTime(0, 1.999L);
    t->SetTime(1, 3.0L);
    times.SetFPSValue(10);
    t->RecalcFromFPS();
    EXPECT_EQ(double(t->StartTime()), double(1.999L));
    EXPECT_EQ(t->StartFrame(), 19);  // truncated, never rounded up
    EXPECT_EQ(t->EndFrame(), 30);
}

TEST(SharedServices, ClearDefaultValuesKeepsOnlyWhatDiffers)
{
    TStyleCol styles;
    const TStyle *def = styles.GetDefaultStyle();
    TStyle *s = styles.Add();
    s->SetStrValue(0, QStringLiteral("Sign"));
    s->SetStrValue(1, def->GetStrValue(1));          // same font as the default
    s->SetIntValue(0, def->GetIntValue(0) + 6);      // a bigger size
    s->SetIntValue(5, def->GetIntValue(5));          // same alignment
    s->SetIntValue(6, def->GetIntValue(6));          // same left margin
    s->SetColor(0, def->GetColor(0));                // same colour
    s->SetColor(3, 0x00123456u);                     // another shadow colour
    s->SetInheritDefault(true);

    s->ClearDefaultValues(&styles);

    EXPECT_FALSE(s->InheritDefault());
    EXPECT_EQ(s->GetStrValue(0), QStringLiteral("Sign"));
    EXPECT_EQ(s->GetStrValue(1), QString());
    EXPECT_EQ(s->GetIntValue(0), def->GetIntValue(0) + 6);
    EXPECT_EQ(s->GetIntValue(5), StyleUnsetChoice);
    EXPECT_EQ(s->GetIntValue(6), StyleUnsetInt);
    EXPECT_EQ(s->GetColor(0), StyleUnsetColor);
    EXPECT_EQ(s->GetColor(3), 0x00123456u);

    // With inheritance on again, the cleared values read as the default style's.
    s->SetInheritDefault(true);
    EXPECT_EQ(s->GetStrValue(1), def->GetStrValue(1));
    EXPECT_EQ(s->GetColor(0), def->GetColor(0));
}

} // namespace
