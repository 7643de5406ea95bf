// The keyboard shortcut manager without windows: matching (primary before secondary, shared keys, press
// types, allow and activate handlers), remote-control texts, category filter, defaults, key names, the
// stored form in the configuration file, and the HTML table checked by a real HTML parser (xmllint).
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <ostream>

#include "HangDeadline.h"
#include "MemIniFile.h"
#include "VirtualKeys.h"
#include "VokKeyboardControl.h"
#include "VokTranslator.h"

#include "QStringPrinter.h"

namespace {

using M = TKeyModifier;
using C = TKbdAllowCondition;

// A small table of actions of our own, with a log of what fired.
struct Fixture {
    TVokKeyboardControl control;
    // Each entry is the action's name, a colon and the flag bits in decimal, so "aSecond:1" says
    // that aSecond fired with bit 1 set. The order of the entries is the order in which the
    // handlers ran.
    QStringList fired;

    // Appends an action whose handler logs itself in fired. The order of the add() calls matters,
    // because the matching tests expect actions to be offered in list order. A key code of 0
    // leaves that shortcut unassigned, and the returned pointer lets a test change the action
    // afterwards.
    TVokKbdItem *add(const char *Name, const char *Category, std::uint16_t Key, TKeyModifiers Mods,
                     std::uint16_t AltKey = 0, TKeyModifiers AltMods = {}, bool Swallow = true)
    {
        TVokKbdItem *a = control.Actions()->Add();
        a->Name = QString::fromLatin1(Name);
        a->DisplayName = QStringLiteral("Display ") + a->Name;
        a->Category = QString::fromLatin1(Category);
        a->KeyCode = Key;
        a->KeyModifiers = Mods;
        a->AltKeyCode = AltKey;
        a->AltKeyModifiers = AltMods;
        // The handler keeps a pointer to the fixture and its own copy of Swallow. It writes
        // AllowKey in both cases, so the outcome does not depend on the value the control passes
        // in.
        a->OnActivate = [this, Swallow](TVokKbdItem *Sender, TKeyFlags Flags, bool &AllowKey) {
            fired.append(Sender->Name + QLatin1Char(':') + QString::number(Flags.Bits()));
            AllowKey = !Swallow;
        };
        return a;
    }
    // Derives the two last arguments from the press type: kpDown gives down and first key,
    // kpRepeat gives down but not first, kpUp gives neither. The flags go in empty, so bits seen
    // in fired were added by the control itself. The result is true when an action swallowed the
    // key.
    bool press(std::uint16_t Key, TKeyModifiers Mods, TKeyPressType Press = TKeyPressType::kpDown)
    {
        return control.DispatchKey(Key, Mods, Press, {}, Press != TKeyPressType::kpUp, Press == TKeyPressType::kpDown);
    }
};

TEST(VokKeyboardControl, MatchingOrderSharedKeysAndPressTypes)
{
    Fixture f;
    f.add("aFirst", "Player", 'S', {M::kmCtrl}, 0, {}, false); // lets the key go on
    // Ctrl+Space is the primary shortcut here and Ctrl+S only the secondary one, so a press of
    // Ctrl+S has to reach this action through its alternate key.
    f.add("aSecond", "Player", ' ', {M::kmCtrl}, 'S', {M::kmCtrl});
    f.add("aThird", "Player", 'S', {M::kmCtrl});

    // Both offered in order; the second matched by its secondary key and swallows, so the third is not.
    EXPECT_TRUE(f.press('S', {M::kmCtrl}));
    // The 0 stands for a match by the primary key, the 1 for a match by the secondary key.
    EXPECT_EQ(f.fired, (QStringList{"aFirst:0", "aSecond:1"}));

    // Modifiers must be equal, not merely contained.
    f.fired.clear();
    EXPECT_FALSE(f.press('S', {M::kmCtrl, M::kmShift}));
    EXPECT_TRUE(f.fired.isEmpty());

    // A press type the action does not take ends the search: the later action is not offered.
    f.fired.clear();
    // aFirst is the first action to match Ctrl+S, so limiting it to kpDown makes both the repeat
    // and the release below stop at it.
    f.control.Actions()->Items(0)->KeyPressType = TKeyPressTypeSet{TKeyPressType::kpDown};
    EXPECT_FALSE(f.press('S', {M::kmCtrl}, TKeyPressType::kpRepeat));
    EXPECT_TRUE(f.fired.isEmpty());
    EXPECT_FALSE(f.press('S', {M::kmCtrl}, TKeyPressType::kpUp));
    EXPECT_TRUE(f.fired.isEmpty());
}

TEST(VokKeyboardControl, AllowHandlerSkipsRefusedActionsAndKeysGoOn)
{
    Fixture f;
    TVokKbdItem *guarded = f.add("aGuarded", "Editor", 'A', {});
    // The condition has no effect by itself: the control hands it to OnAllow, and the handler
    // below decides whether it holds.
    guarded->AllowConditions = {C::kaC1};
    guarded->AllowOperator = TKbdAllowOperator::kaoOr;
    f.add("aOpen", "Editor", 'A', {});
    QList<std::pair<QString, int>> asked;
    bool focusInEdit = true;
    f.control.OnAllow = [&](TVokKbdItem *Sender, TKbdAllowConditions Conditions, TKbdAllowOperator Op, bool &Allow) {
        // Packs both arguments into one number, condition bits times ten plus the operator.
        // aGuarded has condition bit 1 and kaoOr, which gives 1 * 10 + 1 = 11, while aOpen with no
        // conditions gives 0.
        asked.append({Sender->Name, int(Conditions.Bits()) * 10 + int(Op)});
        // The handler only ever writes false. aOpen can fire only because Allow is already true
        // when the handler is called.
        if (Conditions.Contains(C::kaC1) && focusInEdit)
            Allow = false;
    };
    EXPECT_TRUE(f.press('A', {}));
    EXPECT_EQ(f.fired, QStringList{"aOpen:0"});
    // aOpen is in the list too, so the handler is asked even about an action without conditions.
    EXPECT_EQ(asked, (QList<std::pair<QString, int>>{{"aGuarded", 11}, {"aOpen", 0}}));

    // Refused everywhere: nothing swallowed, the key-down events see it (Win is not passed on).
    f.fired.clear();
    // Item 1 is aOpen. With the same condition as aGuarded it is now refused as well, and no
    // action is left to take the key.
    f.control.Actions()->Items(1)->AllowConditions = {C::kaC1};
    std::uint16_t seenKey = 0;
    Qt::KeyboardModifiers seenShift;
    QList<std::pair<bool, bool>> upDown;
    f.control.OnKeyDown = [&](TVokKeyboardControl *, std::uint16_t &Key, Qt::KeyboardModifiers Shift) {
        seenKey = Key;
        // Overwritten by each call, so the check below sees the modifiers of the last event, the
        // release without modifiers.
        seenShift = Shift;
        Key = 'B'; // a handler may change the key for the next event
    };
    f.control.OnKeyUpDown = [&](TVokKeyboardControl *, std::uint16_t Key, bool Down, bool FirstKey) {
        // Expects the key as OnKeyDown left it, which fixes the order of the two events. It holds
        // for the release as well as the press, so OnKeyDown has to run for both.
        EXPECT_EQ(Key, 'B');
        upDown.append({Down, FirstKey});
    };
    // Both actions are bound to plain A, and modifiers must be equal, so this press matches
    // neither of them. The release that follows carries no modifiers.
    EXPECT_FALSE(f.press('A', {M::kmCtrl, M::kmWin}));
    EXPECT_FALSE(f.press('A', {}, TKeyPressType::kpUp));
    EXPECT_TRUE(f.fired.isEmpty());
    EXPECT_EQ(seenKey, 'A');
    EXPECT_EQ(seenShift, Qt::KeyboardModifiers(Qt::NoModifier));
    // The press is reported as down and first key, the release as neither.
    EXPECT_EQ(upDown, (QList<std::pair<bool, bool>>{{true, true}, {false, false}}));

    // Mouse events never reach the key-down events.
    upDown.clear();
    // Calls DispatchKey() directly because press() cannot pass the kfMouse flag. The two key
    // handlers are still installed, so a call to OnKeyUpDown would show up in upDown.
    EXPECT_FALSE(f.control.DispatchKey(KeyMouseWheelDown, {}, TKeyPressType::kpDown, {TKeyFlag::kfMouse}, true, true));
    EXPECT_TRUE(upDown.isEmpty());
}

TEST(VokKeyboardControl, ActionsWithoutHandlerNeverSwallow)
{
    Fixture f;
    // The key matches, but with no handler there is nothing to swallow it, so the caller must be
    // told that the key is still free.
    f.add("aPlay", "Player", ' ', {})->OnActivate = nullptr;
    EXPECT_FALSE(f.press(' ', {}));
}

TEST(VokKeyboardControl, RemoteTextsFireWithTheStringFlag)
{
    Fixture f;
    // Key code 0 leaves both actions without a keyboard shortcut, so they can be reached only by
    // their remote-control texts.
    TVokKbdItem *menu = f.add("aMenu", "Player", 0, {});
    menu->KeyString = QStringLiteral("Menu");
    TVokKbdItem *play = f.add("aPlay", "Player", 0, {});
    play->AltKeyString = QStringLiteral("Menu");
    f.control.ExecuteKeyString(QStringLiteral("menu")); // exact comparison
    EXPECT_TRUE(f.fired.isEmpty());
    // aMenu has no alternate text and aPlay no primary one. An empty input compared like any other
    // text would match those empty fields and fire an action.
    f.control.ExecuteKeyString(QString());
    EXPECT_TRUE(f.fired.isEmpty());
    // The first swallows: the second is not offered.
    f.control.ExecuteKeyString(QStringLiteral("Menu"));
    // Bit 4 is kfString; the primary text matched, so the alternate bit is not set.
    EXPECT_EQ(f.fired, QStringList{"aMenu:4"});
    // With its text gone aMenu no longer matches, and the search gets as far as aPlay's alternate
    // text.
    menu->KeyString.clear();
    f.fired.clear();
    f.control.ExecuteKeyString(QStringLiteral("Menu"));
    EXPECT_EQ(f.fired, QStringList{"aPlay:5"}); // kfString + kfAlternate
}

TEST(VokKeyboardControl, CategoryFilterDefaultsAndCopies)
{
    Fixture f;
    f.add("a1", "Player", 'A', {});
    f.add("a2", "Editor", 'B', {});
    f.add("a3", "Player", 'C', {});
    TVokKbdItems &actions = *f.control.Actions();
    actions.SetCategoryFilter(QStringLiteral("Player"));
    // An ASSERT, because the next line dereferences an item that exists only if two actions passed
    // the filter.
    ASSERT_EQ(actions.GetFilteredCount(), 2);
    // The index counts within the filtered list: a1 is 0 and a3 is 1, since a2 belongs to another
    // category. An index past the end gives a null pointer, as the next line checks.
    EXPECT_EQ(actions.GetFilteredItem(1)->Name, QStringLiteral("a3"));
    EXPECT_EQ(actions.GetFilteredItem(2), nullptr);
    actions.SetCategoryFilter(QStringLiteral("player")); // exact comparison
    EXPECT_EQ(actions.GetFilteredCount(), 0);
    actions.SetCategoryFilter(QStringLiteral("Player"));
    actions.Add()->Name = QStringLiteral("a4"); // adding clears the filter
    EXPECT_EQ(actions.GetFilteredCount(), 4);
    EXPECT_EQ(actions.GetFilteredItem(3)->Name, QStringLiteral("a4"));

    // Defaults: keys, modifiers and conditions come back; texts stay.
    f.control.Loaded();
    TVokKbdItem &a1 = *actions.Items(0);
    a1.KeyCode = 'Z';
    a1.KeyModifiers = {M::kmAlt};
    a1.AltKeyCode = 'Y';
    a1.AllowConditions = {C::kaC3};
    a1.KeyString = QStringLiteral("Play");
    // The values restored are those held when Loaded() was called above, such as 'A' for a1.
    // Changes made before that call would have become the defaults themselves.
    f.control.RestoreDefaults();
    EXPECT_EQ(a1.KeyCode, 'A');
    EXPECT_TRUE(a1.KeyModifiers.Empty());
    EXPECT_EQ(a1.AltKeyCode, 0);
    EXPECT_TRUE(a1.AllowConditions.Empty());
    EXPECT_EQ(a1.KeyString, QStringLiteral("Play"));

    // Assign copies the listed fields only.
    TVokKbdItem copy(&actions);
    // Hidden and AllowConditions are given values that differ from those of a1, so that copying
    // either of them by mistake would show in the checks below.
    copy.Hidden = true;
    copy.AllowConditions = {C::kaC2};
    a1.Hidden = false;
    a1.Tag = 7;
    copy.Assign(a1);
    EXPECT_EQ(copy.Name, QStringLiteral("a1"));
    EXPECT_EQ(copy.Tag, 7);
    EXPECT_EQ(copy.KeyString, QStringLiteral("Play"));
    EXPECT_TRUE(copy.Hidden);
    EXPECT_EQ(copy.AllowConditions, TKbdAllowConditions{C::kaC2});

    // Texts by name, without regard to case.
    actions.SetDisplayNameByName(QStringLiteral("A2"), QStringLiteral("Second"));
    EXPECT_EQ(actions.Items(1)->DisplayName, QStringLiteral("Second"));
    // The text is put together from Name and Category with two blanks on each side of the dash. It
    // does not use the DisplayName field, which add() set to "Display a1".
    EXPECT_EQ(a1.GetDisplayName(), QStringLiteral("a1  -  Player"));
}

TEST(KeyNames, CodesAndTextsBothWays)
{
    // The key texts are shared by the whole program and another test renames some of them, so
    // tests that depend on them put the built-in texts back first.
    InitKeyboardTexts();
    const auto &table = KeyNameTable();
    // The fixed size guards the positions: the checks below read rows 106 and 114, and the string
    // table registered in the next test puts its modifier texts right after these 115 names.
    ASSERT_EQ(table.size(), 115u);
    for (const TKeyNameRow &row : table)
        ASSERT_NE(row.BuiltIn, nullptr);
    EXPECT_EQ(table[114].Code, KeyMouseWheelDown);
    EXPECT_STREQ(table[106].BuiltIn, "Volume Mute");

    EXPECT_EQ(KeyCodeToKeyName(65), QStringLiteral("A"));
    // A code without a name is written as "#" and its decimal number, a form that
    // KeyNameToKeyCode() reads back.
    EXPECT_EQ(KeyCodeToKeyName(250), QStringLiteral("#250"));
    EXPECT_EQ(KeyCodeToKeyName(0), QStringLiteral("-NONE-"));
    struct Case {
        const char *name;
        std::uint16_t code;
    };
    // Names are compared exactly, so "a" gives 0 although "A" is a key, and "-" is a key name of
    // its own. Numbers work with or without "#" and are cut to 16 bits: 65537 - 65536 = 1. Empty
    // and unknown names give 0, the code for no key.
    const Case cases[] = {{"#250", 250}, {"250", 250}, {"a", 0}, {"", 0}, {"Space", 32}, {"-", 189},
                          {"Numpad 1", 97}, {"#65537", 1}, {"Mouse Wheel Up", 20480}, {"nonsense", 0}};
    for (const Case &c : cases)
        EXPECT_EQ(KeyNameToKeyCode(QString::fromLatin1(c.name)), c.code) << c.name;
}

TEST(KeyNames, ShortcutTextsUseTheCurrentModifierAndKeyTexts)
{
    InitKeyboardTexts();
    TVokKeyboardControl control;
    TVokKbdItem &a = *control.Actions()->Add();
    a.KeyCode = 'S';
    a.KeyModifiers = {M::kmCtrl, M::kmShift};
    a.AltKeyCode = ' ';
    a.AltKeyModifiers = {M::kmWin, M::kmAlt};
    // The modifiers come out in a fixed order, whatever order the set was written in. Index 0 is
    // the primary shortcut, 1 the secondary one, and 2 gives the text for no key.
    EXPECT_EQ(a.ShortcutText(0), QStringLiteral("Shift + Ctrl + S"));
    EXPECT_EQ(a.ShortcutText(1), QStringLiteral("Alt + Win + Space"));
    EXPECT_EQ(a.ShortcutText(2), QStringLiteral("-NONE-"));

    // A language file renames "Space" and "Ctrl" through the registered string table.
    TVokTranslatorStrings keyNames;
    RegisterKeyboardTexts(&keyNames);
    // The 115 key names take positions 0 to 114, and six further texts follow, beginning with the
    // modifiers at 115 and 116.
    ASSERT_EQ(keyNames.Count(), 121);
    EXPECT_EQ(keyNames.GetName(115), QStringLiteral("KEY_MOD_SHIFT"));
    EXPECT_EQ(keyNames.GetName(116), QStringLiteral("KEY_MOD_CTRL"));
    // Keys are looked up by their built-in name and modifiers by their KEY_MOD_ name. The new
    // texts take effect at once, without changing the actions that use them.
    keyNames.ApplyTexts({{QStringLiteral("Space"), QStringLiteral("Mezerník")},
                         {QStringLiteral("KEY_MOD_ALT"), QStringLiteral("Levý Alt")}});
    EXPECT_EQ(a.ShortcutText(1), QStringLiteral("Levý Alt + Win + Mezerník"));
    EXPECT_EQ(KeyNameToKeyCode(QStringLiteral("Mezerník")), 32);
    // The stored form keeps the built-in names, and reads both forms.
    EXPECT_EQ(KeyConfigToText(a), QStringLiteral("TFTF-FTFT-FFFF-S|Space||"));
    TVokKbdItem b(control.Actions());
    // The first key is given by its current text and the second by its built-in one; both must
    // lead to code 32, so that a file stays readable after a change of language.
    KeyConfigFromText(b, QStringLiteral("FFFF-FFFF-FFFF-Mezerník|Space||"));
    EXPECT_EQ(b.KeyCode, 32);
    EXPECT_EQ(b.AltKeyCode, 32);
    // Besides checking that the built-in texts return, this keeps the renamed ones from reaching
    // later tests.
    InitKeyboardTexts();
    EXPECT_EQ(a.ShortcutText(1), QStringLiteral("Alt + Win + Space"));
}

TEST(KeyStorage, StoredTextsReadAndWrite)
{
    InitKeyboardTexts();
    TVokKeyboardControl control;
    TVokKbdItem &a = *control.Actions()->Add();
    // One row gives a stored text, the field values expected after reading it, and the text
    // expected when those values are written again.
    struct Case {
        const char *stored;
        std::uint16_t key, altKey;
        std::uint8_t mods, altMods, conditions;
        const char *keyString, *altKeyString;
        const char *written; // null: the stored text itself
    };
    // Three groups of T and F hold the primary modifiers, the secondary modifiers and the
    // conditions; the letters of a group count 1, 2, 4 and 8, so "FFTF" is 4. Two key names and
    // two remote texts follow, separated by "|". Only the first three dashes separate groups,
    // which leaves "-" usable as a key name. Short groups are filled up with F, and a fifth field
    // is dropped, as "T-FT-FFFT-#250|Unknown||x|y" shows.
    const Case cases[] = {
        {"TFFF-FFFF-TFFF-F5|Numpad 1|Menu|", 116, 97, 1, 0, 1, "Menu", "", nullptr},
        {"FFTF-FFFF-FFFF-S|-NONE-||", 'S', 0, 4, 0, 0, "", "", nullptr},
        {"FFFF-FFFF-FFFF--|=|a b|c", 189, 187, 0, 0, 0, "a b", "c", nullptr},
        {"T-FT-FFFT-#250|Unknown||x|y", 250, 0, 1, 2, 8, "", "x", "TFFF-FTFF-FFFT-#250|-NONE-||x"},
        {"TTTT-TTTT-TTTT-Mouse Wheel Down|Mouse Left DblClick|L|R", 20481, 515, 15, 15, 15, "L", "R", nullptr},
        // A last text ending in a blank or a control character is closed by a "|" of its own.
        {"FFFF-FFFF-FFFF-A|B|k |v \t|", 'A', 'B', 0, 0, 0, "k ", "v \t", nullptr},
        {"FFFF-FFFF-FFFF-A|B|| |", 'A', 'B', 0, 0, 0, "", " ", nullptr},
    };
    for (const Case &c : cases) {
        // The same action is used for all rows, so reading has to overwrite fields with empty
        // values too: the second row must clear the "Menu" left by the first.
        KeyConfigFromText(a, QString::fromUtf8(c.stored));
        EXPECT_EQ(a.KeyCode, c.key) << c.stored;
        EXPECT_EQ(a.AltKeyCode, c.altKey) << c.stored;
        EXPECT_EQ(a.KeyModifiers.Bits(), c.mods) << c.stored;
        EXPECT_EQ(a.AltKeyModifiers.Bits(), c.altMods) << c.stored;
        EXPECT_EQ(a.AllowConditions.Bits(), c.conditions) << c.stored;
        EXPECT_EQ(a.KeyString, QString::fromUtf8(c.keyString)) << c.stored;
        EXPECT_EQ(a.AltKeyString, QString::fromUtf8(c.altKeyString)) << c.stored;
        EXPECT_EQ(KeyConfigToText(a), QString::fromUtf8(c.written ? c.written : c.stored));
    }
    // Shorter than 11 characters (the default "///" among them): nothing changes.
    const QString before = KeyConfigToText(a);
    KeyConfigFromText(a, QStringLiteral("FFFF"));
    KeyConfigFromText(a, QStringLiteral("///"));
    EXPECT_EQ(KeyConfigToText(a), before);
}

TEST(KeyStorage, ConfigurationFileRoundTrip)
{
    InitKeyboardTexts();
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("Cuewright.ini"));
    {
        // The inner block closes the file, so that its content is on disk before the ini object
        // reads it.
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // The three actions each meet a different case: aPlay has a complete entry, the entry of
        // aStop is too short to be read, and aSeek has none.
        file.write("[Other]\nx=1\n[Keyboard Controls]\naPlay=FFTF-FFFF-TFFF-Space|Media PlayPause|Play|\n"
                   "aStop=broken\n");
    }
    // Gives a control the same three actions each time. The key 'X' serves as a marker: an action
    // that still has it after loading was left alone.
    auto define = [](TVokKeyboardControl &Control) {
        for (const char *name : {"aPlay", "aStop", "aSeek"}) {
            TVokKbdItem *a = Control.Actions()->Add();
            a->Name = QString::fromLatin1(name);
            a->KeyCode = 'X';
        }
        Control.Actions()->Items(2)->Hidden = true;
    };
    TVokKeyboardControl control;
    define(control);
    {
        TMemIniFile ini(path);
        control.LoadKeysFromIni(ini);
    }
    const TVokKbdItem &play = *control.Actions()->Items(0);
    EXPECT_EQ(play.KeyCode, 32);
    EXPECT_EQ(play.KeyModifiers, TKeyModifiers{M::kmCtrl});
    // 179 is the code behind the name "Media PlayPause" in the second key field.
    EXPECT_EQ(play.AltKeyCode, 179);
    EXPECT_EQ(play.AllowConditions, TKbdAllowConditions{C::kaC1});
    EXPECT_EQ(play.KeyString, QStringLiteral("Play"));
    EXPECT_EQ(control.Actions()->Items(1)->KeyCode, 'X'); // too short: unchanged
    EXPECT_EQ(control.Actions()->Items(2)->KeyCode, 'X'); // missing: unchanged

    {
        // A new ini object reads the existing file first, so the section [Other] is there to be
        // written back along with the keys.
        TMemIniFile ini(path);
        control.SaveKeysToIni(ini);
        ASSERT_TRUE(ini.UpdateFile());
    }
    TMemIniFile saved(path);
    EXPECT_EQ(saved.ReadString(QStringLiteral("Other"), QStringLiteral("x"), QString()), QStringLiteral("1"));
    EXPECT_EQ(saved.ReadString(QStringLiteral("Keyboard Controls"), QStringLiteral("aSeek"), QString()),
              QStringLiteral("FFFF-FFFF-FFFF-X|-NONE-||")); // hidden actions are written too
    TVokKeyboardControl again;
    define(again);
    again.LoadKeysFromIni(saved);
    // Comparing the stored form checks keys, modifiers, conditions and remote texts in one step.
    // aStop takes part as well, since saving replaced its broken entry with a complete one.
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(KeyConfigToText(*again.Actions()->Items(i)), KeyConfigToText(*control.Actions()->Items(i)));
}

// Remote-control texts keep their blanks and control characters at either end through the
// configuration file, whose values are trimmed.
TEST(KeyStorage, RemoteTextsKeepTheirEndsThroughTheConfigurationFile)
{
    InitKeyboardTexts();
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("Cuewright.ini"));
    // The second text of a pair ends the stored value, so a blank, a tab or the character 1 at its
    // end would be lost to trimming without the closing "|". For example " KEY_OK" and "KEY_OK\t"
    // are stored as "| KEY_OK|KEY_OK\t|" after the key names. The last pair is the ordinary case
    // that needs no such mark.
    const std::pair<QString, QString> texts[] = {
        {QStringLiteral("Play "), QStringLiteral("Pause ")},
        {QStringLiteral(" KEY_OK"), QStringLiteral("KEY_OK\t")},
        {QString(), QStringLiteral(" ")},
        {QStringLiteral("a"), QString(QChar(1))},
        {QStringLiteral("plain"), QStringLiteral("text")},
    };
    TVokKeyboardControl control;
    for (const auto &[keyString, altKeyString] : texts) {
        TVokKbdItem *a = control.Actions()->Add();
        // Add() has already raised the count, so the names run from a1 upwards. They have to
        // differ because each name is the action's key in the file.
        a->Name = QStringLiteral("a%1").arg(control.Actions()->Count());
        a->KeyString = keyString;
        a->AltKeyString = altKeyString;
    }
    {
        TMemIniFile ini(path);
        control.SaveKeysToIni(ini);
        ASSERT_TRUE(ini.UpdateFile());
    }
    TVokKeyboardControl again;
    // Only the names are taken over, so any remote text found later must have come from the file.
    for (int i = 0; i < control.Actions()->Count(); ++i)
        again.Actions()->Add()->Name = control.Actions()->Items(i)->Name;
    again.LoadKeysFromIni(TMemIniFile(path));
    for (int i = 0; i < control.Actions()->Count(); ++i) {
        SCOPED_TRACE(i);
        const TVokKbdItem &a = *again.Actions()->Items(i);
        // The actions were added in the order of texts, so the same index fits both.
        EXPECT_EQ(a.KeyString, texts[i].first);
        EXPECT_EQ(a.AltKeyString, texts[i].second);
    }
}

// The page parsed by libxml2's HTML parser: no complaint, and the numbers XPath gives.
struct HtmlCheck {
    // Holds what xmllint printed to its error output, plus "exit" if its exit code was not 0. An
    // empty string therefore means that the page parsed without complaint.
    QString errors;
    // One result per XPath expression, in the order they were given.
    QStringList values;
};

// Runs xmllint once to parse the page and once more for each expression, so the program must be
// installed where the tests run. The waits use EXPECT because ASSERT cannot be used in a function
// that returns a value.
HtmlCheck checkHtml(const QString &File, const QStringList &XPaths)
{
    HtmlCheck result;
    QProcess parse;
    parse.start(QStringLiteral("xmllint"), {QStringLiteral("--html"), QStringLiteral("--noout"), File});
    EXPECT_TRUE(parse.waitForFinished(HangDeadlineMs)) << "xmllint did not end";
    result.errors = QString::fromUtf8(parse.readAllStandardError()) + (parse.exitCode() ? QStringLiteral("exit") : QString());
    for (const QString &xpath : XPaths) {
        QProcess query;
        query.start(QStringLiteral("xmllint"), {QStringLiteral("--html"), QStringLiteral("--xpath"), xpath, File});
        EXPECT_TRUE(query.waitForFinished(HangDeadlineMs)) << "xmllint did not end";
        // Trimmed because the printed result may end in a line break, which would spoil the
        // comparison.
        result.values.append(QString::fromUtf8(query.readAllStandardOutput()).trimmed());
    }
    return result;
}

TEST(KeyStorage, HtmlTableParsesAndHoldsOneRowPerVisibleAction)
{
    InitKeyboardTexts();
    Fixture f;
    TVokKbdCategoryItem *player = f.control.CategoryNames()->Add();
    player->Name = QStringLiteral("Player");
    // Contains characters that have a meaning in HTML, so the name comes back whole from the
    // parser only if the export escaped them.
    player->DisplayName = QStringLiteral("Player & <OSD>");
    player->Description = QStringLiteral("Everywhere");
    player->AltDescription = QStringLiteral("Full screen");
    TVokKbdCategoryItem *editor = f.control.CategoryNames()->Add();
    editor->Name = QStringLiteral("Editor");
    editor->DisplayName = QStringLiteral("Editor");
    TVokKbdItem *play = f.add("aPlay", "Player", ' ', {M::kmCtrl});
    play->Description = QStringLiteral("not in edits");
    play->KeyString = QStringLiteral("Play");
    play->AllowConditions = {C::kaC1};
    f.add("aStop", "Player", 'S', {});
    // This action and aNowhere, whose category is not in CategoryNames(), must both be missing
    // from the table.
    f.add("aHidden", "Player", 'H', {})->Hidden = true;
    f.add("aMark", "Editor", 'M', {M::kmCtrl});
    f.add("aNowhere", "NoSuchCategory", 'N', {});

    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString file = dir.filePath(QStringLiteral("keys.htm"));
    ASSERT_TRUE(f.control.ExportKeysToHtml(file, {C::kaC1}));
    // The export goes through the actions by setting the category filter and does not put the old
    // one back. Code that uses the filtered list afterwards has to set its own filter again.
    EXPECT_EQ(f.control.Actions()->CategoryFilter(), QStringLiteral("Editor")); // the last category stays

    // The row count of 8 is 1 title row, 2 + 2 rows for Player and 2 + 1 for Editor. The row of
    // aPlay has 4 cells, which the colspan of 4 matches. Its second cell joins the shortcut, the
    // description in round brackets and the remote text in square ones, and its fourth cell has
    // the "+" for an action that carries kaC1.
    const HtmlCheck html = checkHtml(file, {QStringLiteral("count(//tr)"), QStringLiteral("count(//tr[td[.='Display aPlay']]/td)"),
                                            QStringLiteral("string(//td[@colspan][1]/@colspan)"),
                                            QStringLiteral("string(//tr[2]/td)"),
                                            QStringLiteral("string(//tr[td[.='Display aPlay']]/td[2])"),
                                            QStringLiteral("string(//tr[td[.='Display aPlay']]/td[4])"),
                                            QStringLiteral("count(//td[.='Display aHidden' or .='Display aNowhere'])")});
    EXPECT_EQ(html.errors, QString());
    // Title row, then per category its name row and heading row, then its visible actions.
    EXPECT_EQ(html.values, (QStringList{"8", "4", "4", "Player & <OSD>", "Ctrl + Space (not in edits)[Play]", "+", "0"}));

    // Read as raw bytes, without the Text flag, so that the "\r\n" line ends can be checked
    // exactly.
    QFile bytes(file);
    ASSERT_TRUE(bytes.open(QIODevice::ReadOnly));
    const QByteArray text = bytes.readAll();
    EXPECT_TRUE(text.startsWith("<html>\r\n<head>\r\n"));
    EXPECT_TRUE(text.contains("    <td colspan=\"4\">\r\n"));
    EXPECT_TRUE(text.endsWith("</table>\r\n</font>\r\n</body>\r\n</html>\r\n"));

    // A folder that does not exist: no message, no file, false.
    EXPECT_FALSE(f.control.ExportKeysToHtml(dir.filePath(QStringLiteral("no/such/keys.htm")), {C::kaC1}));
}

TEST(VirtualKeys, QtKeysMapByPositionNotBySymbol)
{
    // A scan code of 0 stands for none, and the key is then found from the Qt key and the
    // modifiers alone.
    struct Case {
        int key;
        Qt::KeyboardModifiers mods;
        quint32 scan;
        std::uint16_t vk;
    };
    // With a scan code the position decides: code 38 gives 'A' although the symbol is Cyrillic.
    // The keypad modifier separates keys that share a symbol, so 5 becomes 101 there, while Home
    // with NumLock off gives the same 36 as the navigation key. Qt reports Shift+Tab as
    // Key_Backtab, which has to become plain Tab, 9. Keys without a counterpart give 0.
    const Case cases[] = {
        {Qt::Key_S, Qt::ControlModifier, 0, 'S'},
        {Qt::Key_Exclam, Qt::ShiftModifier, 0, '1'},    // Shift+1 without a scan code: the US symbol
        {0x011A /* E caron */, Qt::NoModifier, 11, '2'}, // Czech layout, the "2" key: its position
        {Qt::Key_Plus, Qt::KeypadModifier, 0, 107},
        {Qt::Key_5, Qt::KeypadModifier, 0, 101},
        {Qt::Key_Home, Qt::KeypadModifier, 0, 36},      // NumLock off
        {Qt::Key_Comma, Qt::KeypadModifier, 0, 110},
        {Qt::Key_Enter, Qt::KeypadModifier, 0, 13},
        {Qt::Key_Question, Qt::ShiftModifier, 0, 191},
        {Qt::Key_F12, Qt::NoModifier, 0, 123},
        {Qt::Key_Backtab, Qt::ShiftModifier, 0, 9},
        {Qt::Key_MediaTogglePlayPause, Qt::NoModifier, 0, 179},
        {Qt::Key_Meta, Qt::MetaModifier, 0, 91},
        {0x0436 /* Cyrillic zhe */, Qt::NoModifier, 47, 186},
        {0x0444 /* Cyrillic ef */, Qt::NoModifier, 38, 'A'},
        {Qt::Key_LaunchMail, Qt::NoModifier, 0, 0},
        {Qt::Key_unknown, Qt::NoModifier, 0, 0},
    };
    for (const Case &c : cases)
        EXPECT_EQ(VirtualKeyFromQt(c.key, c.mods, c.scan), c.vk) << std::hex << c.key;
}

} // namespace
