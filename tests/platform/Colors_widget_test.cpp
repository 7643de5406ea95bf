/*
 * Checks that system colours come from the application's palette: known colours are put into it,
 * converted values are compared, and the saved palette is set again at the end.
 */
#include "Colors.h"

#include <QApplication>
#include <QPalette>
#include <gtest/gtest.h>

// With a GUI application, system colours follow its palette.
TEST(ColorsWithPalette, SystemColoursFollowThePalette)
{
    QPalette pal = QGuiApplication::palette();
    const QPalette saved = pal;
    pal.setColor(QPalette::Active, QPalette::Highlight, QColor(1, 2, 3));
    pal.setColor(QPalette::Active, QPalette::Button, QColor(10, 20, 30));
    pal.setColor(QPalette::Active, QPalette::ToolTipBase, QColor(200, 201, 202));
    QApplication::setPalette(pal);
    EXPECT_EQ(ColorToQColor(clHighlight), QColor(1, 2, 3));
    // Red 10, green 20, blue 30 are 0x0A, 0x14, 0x1E, stored with blue highest.
    EXPECT_EQ(ColorToRGB(clBtnFace), 0x001E140Au);
    EXPECT_EQ(ColorToRGB(clInfoBk), QColorToColor(QColor(200, 201, 202)));
    EXPECT_EQ(ColorToRGB(clRed), clRed);
    QApplication::setPalette(saved);
}
