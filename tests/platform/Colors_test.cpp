/*
 * Checks the conversions between colour values, their text and QColor. Tables of cases run through
 * ColorToString and StringToColor, then single checks cover the QColor mapping and the system
 * colours as they resolve with no GUI application.
 */
#include "Colors.h"

#include <gtest/gtest.h>

TEST(Colors, IdentifierTextBothWays)
{
    // Rows are checked in both directions, so the text must be exactly what ColorToString writes.
    // A value with no identifier becomes "$" and eight hex digits: index 25 is 0x19, hence
    // "$FF000019".
    struct { TColor color; const char *text; } cases[] = {
        {clRed, "clRed"}, {clBlack, "clBlack"}, {clMoneyGreen, "clMoneyGreen"}, {clBtnFace, "clBtnFace"},
        {clNone, "clNone"}, {clDefault, "clDefault"}, {clInfoBk, "clInfoBk"},
        {clSilver, "clSilver"},  // clLtGray has the same value and no identifier of its own
        {0x00FF8000, "$00FF8000"}, {0x12345678, "$12345678"}, {clSystemColor | 25, "$FF000019"},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(ColorToString(c.color), QString::fromLatin1(c.text));
        bool ok = false;
        EXPECT_EQ(StringToColor(QString::fromLatin1(c.text), &ok), c.color) << c.text;
        EXPECT_TRUE(ok) << c.text;
    }
}

TEST(Colors, StringToColorAcceptsWhatStrToIntDoes)
{
    // -16777201 is 0xFF00000F read as a signed 32-bit number, so it names clBtnFace. 2147483648 is
    // one past the signed maximum and fails; a failed text gives clBlack.
    struct { const char *text; bool ok; TColor color; } cases[] = {
        {"CLRED", true, clRed}, {"255", true, 255}, {"0xFF", true, 255}, {"-16777201", true, clBtnFace},
        {"$FF00000F", true, clBtnFace}, {"2147483648", false, clBlack}, {"$1FFFFFFFF", false, clBlack},
        {"", false, clBlack}, {"red", false, clBlack}, {"12 ", false, clBlack}, {"$", false, clBlack},
    };
    for (const auto &c : cases) {
        // Starts as the opposite of the expected flag, so a call that never sets it fails the
        // check.
        bool ok = !c.ok;
        EXPECT_EQ(StringToColor(QString::fromLatin1(c.text), &ok), c.color) << c.text;
        EXPECT_EQ(ok, c.ok) << c.text;
    }
}

TEST(Colors, QColorMapping)
{
    EXPECT_EQ(ColorToQColor(clRed), QColor(255, 0, 0));
    // Red sits in the lowest byte: 0x00336699 has red 0x99, green 0x66 and blue 0x33.
    EXPECT_EQ(ColorToQColor(0x00336699), QColor(0x99, 0x66, 0x33));
    EXPECT_EQ(QColorToColor(QColor(0x99, 0x66, 0x33)), 0x00336699u);
    EXPECT_EQ(QColorToColor(QColor()), clNone);
    EXPECT_EQ(ColorToQColor(clNone).alpha(), 0);
    EXPECT_FALSE(ColorToQColor(clDefault).isValid());
    // Without a GUI application system colours have fixed Windows-like values.
    EXPECT_EQ(ColorToRGB(clWindow), clWhite);
    EXPECT_EQ(ColorToRGB(clWindowText), clBlack);
    EXPECT_EQ(ColorToRGB(clInfoBk), 0x00E1FFFFu);
    EXPECT_EQ(ColorToRGB(clSkyBlue), clSkyBlue);
    EXPECT_EQ(ColorToRGB(clNone), clNone);
    EXPECT_EQ(ColorToQColor(clSystemColor | 200), QColor(Qt::black));
}
