// The key picker: the list of key texts with or without the mouse entries, Key and KeyString both ways,
// unknown codes, a language change, and change signals for user input only.
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>
#include <ostream>

#include "VokKeyboardControl.h"
#include "VokTBXkeyComboBox.h"
#include "VokTranslator.h"

#include "QStringPrinter.h"

namespace {

TEST(VokTBXKeyComboBox, ListsTheKeyTexts)
{
    InitKeyboardTexts();
    TVokTBXKeyComboBox combo;
    EXPECT_EQ(combo.count(), 115);
    EXPECT_EQ(combo.itemText(0), QStringLiteral("-NONE-"));
    EXPECT_EQ(combo.itemText(114), QStringLiteral("Mouse Wheel Down"));
    combo.SetShowMouseActions(false);
    EXPECT_EQ(combo.count(), 107);
    EXPECT_EQ(combo.itemText(106), QStringLiteral("Volume Mute"));
}

TEST(VokTBXKeyComboBox, KeyAndKeyStringBothWays)
{
    InitKeyboardTexts();
    TVokTBXKeyComboBox combo;
    QSignalSpy changes(&combo, &TVokTBXKeyComboBox::changed);

    combo.SetKey(65);
    EXPECT_EQ(combo.currentText(), QStringLiteral("A"));
    EXPECT_EQ(combo.currentIndex(), 11);
    combo.SetKey(250);
    EXPECT_EQ(combo.currentText(), QStringLiteral("#250"));
    EXPECT_EQ(combo.Key(), 250);

    combo.SetKeyString(QStringLiteral("#32"));
    EXPECT_EQ(combo.currentText(), QStringLiteral("Space"));
    combo.SetKeyString(QStringLiteral("no such key"));
    EXPECT_EQ(combo.currentText(), QStringLiteral("-NONE-"));
    EXPECT_EQ(combo.currentIndex(), 0);

    // A mouse code while the mouse entries are hidden: its name in the edit field, and back.
    combo.SetShowMouseActions(false);
    combo.SetKey(KeyMouseLeftClick);
    EXPECT_EQ(combo.currentText(), QStringLiteral("Mouse Left Click"));
    EXPECT_EQ(combo.Key(), KeyMouseLeftClick);
    EXPECT_EQ(changes.count(), 0); // written by code

    // Typed by the user.
    combo.lineEdit()->clear();
    QTest::keyClicks(combo.lineEdit(), QStringLiteral("F5"));
    EXPECT_EQ(combo.Key(), 116);
    EXPECT_EQ(changes.count(), 2);
}

TEST(VokTBXKeyComboBox, ALanguageChangeShowsOnceTheListIsFilledAgain)
{
    InitKeyboardTexts();
    TVokTBXKeyComboBox combo;
    TVokTranslatorStrings keyNames;
    RegisterKeyboardTexts(&keyNames);
    keyNames.ApplyTexts({{QStringLiteral("Space"), QStringLiteral("Mezerník")}});
    EXPECT_EQ(combo.itemText(49), QStringLiteral("Space"));
    combo.Loaded();
    EXPECT_EQ(combo.itemText(49), QStringLiteral("Mezerník"));
    combo.SetKeyString(QStringLiteral("Mezerník"));
    EXPECT_EQ(combo.currentIndex(), 49);
    EXPECT_EQ(combo.Key(), 32);
    InitKeyboardTexts();
}

} // namespace
