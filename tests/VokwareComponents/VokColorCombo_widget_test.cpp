// The colour picker combo: the list by options, names and hexadecimal texts, colours from outside the
// list, the dialog entry, the drawing of an entry, and a colour kept in the configuration file.
#include "VokColorCombo.h"

#include <QColorDialog>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "MemIniFile.h"
#include "ModalDialogAnswerer.h"

#include "QStringPrinter.h"

namespace {

// A colour dialog answer: that colour, confirmed.
ModalDialogAnswerer::Handler pickColor(QColor Color)
{
    return [Color](QDialog *d) {
        if (auto *dialog = qobject_cast<QColorDialog *>(d))
            dialog->setCurrentColor(Color);
        d->accept();
    };
}

void userPicks(TVokColorComboBox &Combo, int Index)
{
    Combo.setCurrentIndex(Index);
    emit Combo.activated(Index);
}

TEST(ColorCombo, ListByOptionsAndItsTexts)
{
    TVokColorComboBox combo;
    EXPECT_EQ(combo.count(), 20);
    EXPECT_EQ(combo.DisplayText(9), QStringLiteral("Red"));
    EXPECT_EQ(combo.DisplayText(16), QStringLiteral("Money Green"));
    EXPECT_EQ(combo.currentIndex(), 0) << "black is the first value";

    combo.SetOptions(coHex | coCustomColors | coNone);
    combo.GetColors();
    ASSERT_EQ(combo.count(), 22);
    EXPECT_EQ(combo.ColorOf(0), clNone);
    EXPECT_EQ(combo.DisplayText(0), QStringLiteral("None"));
    EXPECT_EQ(combo.ColorOf(10), clRed);
    EXPECT_EQ(combo.DisplayText(10), QStringLiteral("0x0000FF"));
    EXPECT_EQ(combo.DisplayText(13), QStringLiteral("0xFF0000")) << "clBlue, in stored byte order";
    EXPECT_EQ(combo.ColorOf(21), TVokColorComboBox::DialogEntryColor);
    EXPECT_EQ(combo.DisplayText(21), QStringLiteral("Custom..."));
    EXPECT_EQ(combo.IndexOfColor(TVokColorComboBox::DialogEntryColor), -1);

    combo.SetOptions(coRGB | coSysColors);
    combo.GetColors();
    ASSERT_EQ(combo.count(), 45);
    EXPECT_EQ(combo.DisplayText(6), QStringLiteral("(0,128,128)")) << "clTeal 0x808000";
    EXPECT_EQ(combo.DisplayText(20), QStringLiteral("(0,0,0)")) << "system colours are not resolved";
    combo.SetOptions(coText | coSysColors);
    EXPECT_EQ(combo.DisplayText(20), QStringLiteral("ScrollBar"));
    EXPECT_EQ(combo.DisplayText(35), QStringLiteral("Button Face"));

    // Names: the map, else the identifier without "cl"; a translated none name rebuilds the list.
    EXPECT_EQ(combo.GetColorName(clHotLight, QString()), QStringLiteral("Hot Light"));
    EXPECT_EQ(combo.GetColorName(0x123456, QString()), QStringLiteral("$00123456"));
    EXPECT_EQ(combo.GetColorName(clRed, QStringLiteral("Mine")), QStringLiteral("Mine"));
    combo.SetColorNameMap({});
    EXPECT_EQ(combo.GetColorName(clMoneyGreen, QString()), QStringLiteral("MoneyGreen"));
    combo.OnGetDisplayName = [](TVokColorComboBox *, int Index, TColor, QString &Name) {
        Name = QStringLiteral("#%1").arg(Index);
    };
    EXPECT_EQ(combo.DisplayText(3), QStringLiteral("#3"));
}

TEST(ColorCombo, ColoursFromOutsideTheList)
{
    TVokColorComboBox combo;
    combo.SetOptions(coHex | coCustomColors | coNone);
    combo.GetColors();
    QSignalSpy change(&combo, &TVokColorComboBox::Change);

    combo.SetColorValue(0x123456);
    EXPECT_EQ(change.count(), 0);
    ASSERT_EQ(combo.count(), 23);
    EXPECT_EQ(combo.itemText(21), QStringLiteral("Custom"));
    EXPECT_EQ(combo.ColorOf(21), 0x123456u);
    EXPECT_EQ(combo.currentIndex(), 21);
    EXPECT_EQ(combo.ColorValue(), 0x123456u);

    combo.SetColorValue(clRed);
    EXPECT_EQ(change.count(), 1);
    EXPECT_EQ(combo.currentIndex(), 10);

    // Without the dialog entry the colour goes to the end, asked through OnNewColor.
    TVokColorComboBox plain;
    QList<TColor> asked;
    plain.OnNewColor = [&](TVokColorComboBox *, TColor Color, QString &Name, bool &Allow) {
        asked << Color;
        Name = QStringLiteral("Mine %1").arg(asked.size());
        Allow = true;
    };
    plain.SetColorValue(0xABCDEF);
    EXPECT_EQ(asked, QList<TColor>{0xABCDEF});
    EXPECT_EQ(plain.itemText(20), QStringLiteral("Mine 1"));
    EXPECT_EQ(plain.currentIndex(), 20);
    EXPECT_EQ(plain.AddedColorCount(), 1);
    plain.GetColors();
    EXPECT_EQ(plain.AddedColorCount(), 1) << "the value is added again when the list is rebuilt";
    EXPECT_EQ(plain.count(), 21);
}

TEST(ColorCombo, TheDialogEntry)
{
    TVokColorComboBox combo;
    combo.SetOptions(coText | coCustomColors);
    combo.GetColors();
    combo.SetColorValue(clGreen);
    QSignalSpy clicks(&combo, &TVokColorComboBox::Click);
    ModalDialogAnswerer answers({ModalDialogAnswerer::reject(), pickColor(QColor(255, 0, 0)),
                                 pickColor(QColor(0x12, 0x34, 0x56))});

    userPicks(combo, combo.count() - 1); // cancelled: the old colour stays selected
    EXPECT_EQ(combo.ColorValue(), clGreen);
    EXPECT_EQ(combo.currentIndex(), 2);
    userPicks(combo, combo.count() - 1); // a listed colour selects its entry, nothing added
    EXPECT_EQ(combo.ColorValue(), clRed);
    EXPECT_EQ(combo.currentIndex(), 9);
    EXPECT_EQ(combo.count(), 21);
    userPicks(combo, combo.count() - 1); // a new colour is added before the dialog entry
    EXPECT_EQ(combo.count(), 22);
    EXPECT_EQ(combo.ColorValue(), 0x563412u);
    EXPECT_EQ(combo.currentIndex(), 20);
    EXPECT_EQ(combo.itemText(20), QStringLiteral("Custom"));
    EXPECT_EQ(clicks.count(), 3);
    EXPECT_EQ(answers.seen.size(), 3);

    userPicks(combo, 4);
    EXPECT_EQ(combo.ColorValue(), clNavy);

    // Options: the dialog entry goes and comes back at once; its text can be translated.
    combo.SetOptions(coText);
    EXPECT_EQ(combo.count(), 21);
    combo.SetOptions(coText | coCustomColors);
    EXPECT_EQ(combo.itemText(combo.count() - 1), QStringLiteral("Custom..."));
    combo.SetColorDialogText(QStringLiteral("Vlastní..."));
    EXPECT_EQ(combo.DisplayText(combo.count() - 1), QStringLiteral("Vlastní..."));
}

TEST(ColorCombo, EntryDrawing)
{
    QWidget window;
    TVokColorComboBox combo(&window);
    combo.SetOptions(coHex | coCustomColors | coNone);
    combo.GetColors();
    combo.SetColorValue(clRed);
    combo.resize(160, 24);
    window.resize(200, 40);
    window.show();
    const QImage image = combo.grab().toImage();
    // The colour box, red with a black frame, and its grey shadow two pixels lower right.
    int red = 0, gray = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < 40; ++x) {
            const QRgb p = image.pixel(x, y);
            red += p == qRgb(255, 0, 0);
            gray += p == qRgb(128, 128, 128);
        }
    }
    EXPECT_GT(red, 100);
    EXPECT_GT(gray, 10);
    // The entry height follows the font.
    QStyleOptionViewItem option;
    EXPECT_EQ(combo.itemDelegate()->sizeHint(option, combo.model()->index(0, 0)).height(),
              std::max(9, combo.fontMetrics().height() + 1));
}

TEST(ColorCombo, AColourComesBackFromTheConfigurationFile)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("Cuewright.ini"));
    for (TColor value : {clRed, TColor(0x123456), clNone, clBtnFace}) {
        TVokColorComboBox before;
        before.SetOptions(coHex | coCustomColors | coNone | coSysColors);
        before.GetColors();
        before.SetColorValue(value);
        {
            TMemIniFile ini(file);
            ini.WriteInteger(QStringLiteral("Colours"), QStringLiteral("Primary"), int(before.ColorValue()));
            ASSERT_TRUE(ini.UpdateFile());
        }
        TVokColorComboBox after;
        after.SetOptions(coHex | coCustomColors | coNone | coSysColors);
        after.GetColors();
        after.SetColorValue(TColor(TMemIniFile(file).ReadInteger(QStringLiteral("Colours"), QStringLiteral("Primary"), 0)));
        EXPECT_EQ(after.ColorValue(), value);
        EXPECT_EQ(after.currentIndex(), before.currentIndex());
        EXPECT_EQ(after.DisplayText(after.currentIndex()), before.DisplayText(before.currentIndex()));
    }
}

} // namespace
