// The 97 keyboard actions: the table as the keyboard manager holds it, and what each default key does
// in the situations its gate looks at (full screen, tab, DVD, DVD menu, OSD state, focus, open file
// dialogs), including the keys that several actions share, which the list order and the gates resolve.
// The player is a fake that records what it is asked to do; the editor, translator and main window are
// the real ones.
#include <QApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QTest>
#include <QWindow>
#include <gtest/gtest.h>

#include <map>
#include <set>

#include "EditorFormUnit.h"
#include "EditorViews.h"
#include "GlobalUnit.h"
#include "KeyboardActions.h"
#include "KeyboardSpy.h"
#include "MainUnit.h"
#include "ModalDialogAnswerer.h"
#include "ProgramWindows.h"
#include "QStringPrinter.h"
#include "ScriptedMessageBox.h"
#include "SearchUnit.h"
#include "SplitSubtitleUnit.h"
#include "SubtitlesUnit.h"
#include "TranslatorFormUnit.h"
#include "VirtualKeys.h"
#include "VokCommonDialogs.h"

namespace {

using M = TKeyModifier;

enum class Tab { Editor = 0, Player = 1, Translator = 2 };
enum class Focus { None, EditorGrid, TopPane, Edit, Memo };

struct Situation {
    TKeyboardSituation Player;
    Tab Shown = Tab::Editor;
    Focus Focused = Focus::None;
    int OpenDialogs = 0;
    bool NothingLoaded = false; // else the fake player has a film (and a quick disc drive)
};

class KeyboardActions : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { ShowProgramWindowsOnce(true); }
    // The tab of an action's gate and the focus are real: the keys below go to the main window.

    void SetUp() override
    {
        SetGlobalFPS(25.0L);
        MainSubtitles->Clear();
        SecondSubtitles->Clear();
        RefreshSubtitleViews();
        commands.clear();
        failing.clear();
        spy = std::make_unique<KeyboardSpy>(); // which action acted (cleared Continue) for each key
        savedSituation = KeyboardSituation;
        savedCommand = PlayerKeyboardCommand;
        KeyboardSituation = [this] { return situation.Player; };
        PlayerKeyboardCommand = [this](const QString &Command, const QVariantList &Args) {
            if (failing.count(Command))
                return false;
            QStringList args;
            for (const QVariant &a : Args)
                args << a.toString();
            commands << Command + QLatin1Char('(') + args.join(QLatin1Char(',')) + QLatin1Char(')');
            return true;
        };
    }

    void TearDown() override
    {
        spy.reset();
        KeyboardSituation = savedSituation;
        PlayerKeyboardCommand = savedCommand;
        OpenDialogCount = 0;
        MainSubtitles->SetModified(false);
        SecondSubtitles->SetModified(false);
    }

    void apply(const Situation &S)
    {
        situation = S;
        situation.Player.MediaLoaded = !S.NothingLoaded;
        situation.Player.QuickDisc = !S.NothingLoaded;
        frmMain->mainPageControl->setCurrentIndex(int(S.Shown));
        OpenDialogCount = S.OpenDialogs;
        QWidget *target = nullptr;
        switch (S.Focused) {
        case Focus::None:
            break;
        case Focus::EditorGrid:
            target = frmEditor->SubtitleTree;
            break;
        case Focus::TopPane:
            target = frmTranslator->trTreeTop;
            break;
        case Focus::Edit:
            target = frmEditor->findChild<QLineEdit *>(QStringLiteral("edEffect"));
            break;
        case Focus::Memo:
            target = frmEditor->memoText;
            break;
        }
        if (QWidget *f = QApplication::focusWidget())
            f->clearFocus();
        // A modal window opened by an earlier key took the activation with it when it closed.
        if (QApplication::activeWindow() != frmMain)
            QApplication::setActiveWindow(frmMain);
        if (target) {
            target->setFocus();
            ASSERT_EQ(QApplication::focusWidget(), target);
        }
    }

    // Offers a key as the keyboard manager's event filter does; true when an action swallowed it.
    bool press(std::uint16_t Key, TKeyModifiers Modifiers, bool Mouse = false)
    {
        spy->Clear();
        commands.clear();
        TKeyFlags flags;
        if (Mouse)
            flags.Include(TKeyFlag::kfMouse);
        return frmMain->Keyboard->DispatchKey(Key, Modifiers, TKeyPressType::kpDown, flags, true, true);
    }

    QString firstFired() const { return spy->First(); }

    Situation situation;
    std::unique_ptr<KeyboardSpy> spy;
    QStringList commands;
    std::set<QString> failing;
    std::function<TKeyboardSituation()> savedSituation;
    std::function<bool(const QString &, const QVariantList &)> savedCommand;
    // The windows the window keys open modally (style organizer, subtitle properties) are closed again.
    ModalDialogAnswerer modalDialogs;
};

TEST_F(KeyboardActions, TheKeyboardManagerHoldsTheTableInListOrder)
{
    const auto &table = KeyboardActionTable();
    TVokKbdItems *actions = frmMain->Keyboard->Actions();
    ASSERT_EQ(actions->Count(), 97);
    ASSERT_EQ(frmMain->Keyboard->CategoryNames()->Count(), 12);
    std::set<QString> names;
    int disabledInEdits = 0;
    for (int i = 0; i < 97; ++i) {
        const TVokKbdItem *a = actions->Items(i);
        SCOPED_TRACE(a->Name.toStdString());
        EXPECT_EQ(a->Name, QLatin1String(table[size_t(i)].Name));
        EXPECT_TRUE(names.insert(a->Name).second);
        EXPECT_FALSE(frmMain->Keyboard->CategoryNames()->GetCategoryText(a->Category, 0).isEmpty());
        EXPECT_FALSE(a->DisplayName.isEmpty());
        disabledInEdits += a->AllowConditions.Contains(TKbdAllowCondition::kaC1);
    }
    EXPECT_EQ(disabledInEdits, 42);
    // A few rows as the user sees them.
    const TVokKbdItem *play = actions->Items(0);
    EXPECT_EQ(play->ShortcutText(0), QStringLiteral("Ctrl + Space"));
    EXPECT_EQ(play->ShortcutText(1), QStringLiteral("Space"));
    const TVokKbdItem *times = actions->Items(88);
    EXPECT_EQ(times->Name, QStringLiteral("TimesTopBottom"));
    EXPECT_FALSE(times->Active.Contains(TPrimSec::kaSecondary));
    EXPECT_EQ(actions->Items(14)->Description, QStringLiteral("Editor window and focused subtitle grids"));
    // An action without availability texts of its own shows its category's.
    EXPECT_TRUE(actions->Items(0)->AltDescription.isEmpty());
    EXPECT_EQ(frmMain->Keyboard->CategoryNames()->GetCategoryText(actions->Items(0)->Category, 2),
              QStringLiteral("Full-screen mode"));
    EXPECT_EQ(actions->Items(71)->AltKeyCode, KeyMouseWheelDown);
    // The stored form survives a round trip and the defaults come back.
    TVokKbdItem *stop = actions->Items(1);
    stop->KeyCode = std::uint16_t('X');
    frmMain->Keyboard->RestoreDefaults();
    EXPECT_EQ(stop->KeyCode, std::uint16_t('S'));
    EXPECT_EQ(KeyConfigToText(*stop).left(15), QStringLiteral("FFTF-FFFF-FFFF-"));
}

// For every action with a default primary key: a situation its gate lets through, in which that key
// reaches this action first (the list order gives a shared key to the first action whose gate passes).
TEST_F(KeyboardActions, EveryPrimaryKeyReachesItsActionWhereItsGateLetsItThrough)
{
    const auto &table = KeyboardActionTable();
    ScriptedMessageBox box; // every question answered Cancel
    for (const TKeyboardActionRow &row : table) {
        if (row.Key == 0)
            continue;
        const QString name = QString::fromLatin1(row.Name);
        SCOPED_TRACE(row.Name);
        Situation s;
        switch (row.Gate) {
        case TKeyGate::Picture:
            s.Player.FullScreen = true;
            break;
        case TKeyGate::OSDMenu:
            s.Player.OSDState = 3;
            s.Shown = Tab::Player;
            break;
        case TKeyGate::Grid:
            s.Focused = Focus::EditorGrid;
            break;
        case TKeyGate::Translator:
            s.Shown = Tab::Translator;
            break;
        case TKeyGate::DVD:
            s.Player.DVDMode = true;
            break;
        case TKeyGate::DVDMenu:
            s.Player.DVDMode = true;
            s.Player.DVDInMenu = true;
            break;
        case TKeyGate::Sync:
            s.Player.SyncMode = true;
            break;
        default:
            break;
        }
        // The speed keys share their primary keys with the 30- and 5-second jumps, which give way in DVD mode.
        if (name.startsWith(QLatin1String("Speed")))
            s.Player.DVDMode = true;
        // Ctrl+Home is "Next subtitles" first; the translator's copy has it when the player cannot switch.
        if (name == QLatin1String("TimesBottomTop"))
            failing.insert(QStringLiteral("aSubtitleStreamSwitch"));
        // The search key on a translator pane (its road on the Editor tab: tests/editor/SearchReplace_test.cpp).
        if (name == QLatin1String("SearchText")) {
            s.Shown = Tab::Translator;
            s.Focused = Focus::TopPane;
        }
        // The grid keys on an empty list (no row to split or ask about); the memo with a subtitle in it.
        MainSubtitles->Clear();
        if (name == QLatin1String("InsertLineBreakN")) {
            s.Focused = Focus::Memo;
            MainSubtitles->Add()->SetLineValue(0, 0, QStringLiteral("x"));
        }
        RefreshSubtitleViews();
        if (name == QLatin1String("InsertLineBreakN"))
            frmEditor->SubtitleTree->SelectNodeByIndex(0, 0);
        if (name == QLatin1String("CloseDialog"))
            frmSplitSubtitle->show();
        apply(s);
        EXPECT_TRUE(press(row.Key, row.Modifiers)) << "fired: " << spy->Fired.join(QLatin1Char(' ')).toStdString();
        EXPECT_EQ(firstFired(), name);
        failing.clear();
        if (QWidget *w = QApplication::activeModalWidget())
            w->close();
        for (QWidget *w : {static_cast<QWidget *>(frmSplitSubtitle), static_cast<QWidget *>(frmSearch)})
            if (w)
                w->hide();
        for (const char *form : {"frmPlayList", "frmStyleOrganizer", "frmSubSettings"})
            for (QWidget *w : QApplication::topLevelWidgets())
                if (w->objectName() == QLatin1String(form))
                    w->hide();
    }
}

// The shared keys and the gates, case by case.
TEST_F(KeyboardActions, SharedKeysGoWhereTheGatesSay)
{
    struct Case {
        const char *Name;
        Situation S;
        std::uint16_t Key;
        TKeyModifiers Modifiers;
        const char *Fired;   // nullptr: the key goes on to the focused control
        const char *Command; // what the player was asked, nullptr: nothing
    };
    TKeyboardSituation fullScreen;
    fullScreen.FullScreen = true;
    TKeyboardSituation dvd;
    dvd.DVDMode = true;
    TKeyboardSituation dvdMenu = dvd;
    dvdMenu.DVDInMenu = true;
    TKeyboardSituation osdMenu;
    osdMenu.OSDState = 3;
    TKeyboardSituation sync;
    sync.SyncMode = true;
    const TKeyModifiers none{}, ctrl{M::kmCtrl}, ctrlAlt{M::kmCtrl, M::kmAlt};
    const Case cases[] = {
        {"Ctrl+Space plays anywhere", {}, VK::Space, ctrl, "PlayPause", "aPlayPause()"},
        {"Space outside full screen goes on", {}, VK::Space, none, nullptr, nullptr},
        {"Space in full screen plays", {fullScreen}, VK::Space, none, "PlayPause", "aPlayPause()"},
        {"Space in an edit plays in full screen (the action is not disabled in edits)",
         {fullScreen, Tab::Editor, Focus::Edit}, VK::Space, none, "PlayPause", "aPlayPause()"},
        {"Ctrl+Left with the OSD menu up on the Player tab", {osdMenu, Tab::Player}, VK::Left, ctrl, "OSDMenuLeft",
         "OSDMenuKey(0)"},
        {"Ctrl+Left with the OSD menu up on another tab", {osdMenu, Tab::Editor}, VK::Left, ctrl, nullptr, nullptr},
        {"Ctrl+Left in a DVD menu", {dvdMenu, Tab::Player}, VK::Left, ctrl, "DVDMenuLeft", "aDVDMenuLeft()"},
        {"Ctrl+Left in full screen moves the picture", {fullScreen}, VK::Left, ctrl, "DecOffsetX", "Offset(-1,0)"},
        {"Ctrl+Up on the Player tab moves the picture up", {{}, Tab::Player}, VK::Up, ctrl, "DecOffsetY",
         "Offset(0,-1)"},
        {"Ctrl+Left on the Editor tab goes on", {}, VK::Left, ctrl, nullptr, nullptr},
        {"Ctrl+Enter in the OSD menu", {osdMenu, Tab::Player}, VK::Return, ctrl, "OSDMenuEnter", "OSDMenuKey(4)"},
        {"Ctrl+Enter in a DVD menu", {dvdMenu}, VK::Return, ctrl, "DVDMenuOK", "aDVDMenuOK()"},
        {"Ctrl+. without a DVD: next track", {}, VK::OemPeriod, ctrl, "NextTrack", "aTrackNext()"},
        {"Ctrl+. with a DVD: next chapter", {dvd}, VK::OemPeriod, ctrl, "ChapterFwd", "aTrackNext()"},
        {"Ctrl+Numpad * without a DVD jumps 5 s", {}, VK::Multiply, ctrl, "Fwd5S", "SeekBy(1,5)"},
        {"Ctrl+Numpad * with a DVD slows down", {dvd}, VK::Multiply, ctrl, "SpeedDecFwd", "aSpeedFwdDec()"},
        {"Ctrl+Numpad / with a DVD slows backward play", {dvd}, VK::Divide, ctrl, "SpeedDecBack", "aSpeedBackDec()"},
        {"Ctrl+Alt+Right without a DVD jumps 30 s", {}, VK::Right, ctrlAlt, "Fwd30S", "SeekBy(1,30)"},
        {"Ctrl+Alt+Right with a DVD speeds up", {dvd}, VK::Right, ctrlAlt, "SpeedIncFwd", "aSpeedFwdInc()"},
        {"Numpad + in full screen raises the subtitle offset", {fullScreen, Tab::Editor, Focus::EditorGrid}, VK::Add,
         none, "IncSubOffset", "ChangeSubOffset(0.25)"},
        {"Numpad + outside a grid goes on", {}, VK::Add, none, nullptr, nullptr},
        {"F5 (4 seconds back) jumps 5 s in full screen", {fullScreen}, std::uint16_t(VK::F1 + 4), none, "Back4S",
         "SeekBy(1,-5)"},
        {"Ctrl+F8 steps one frame back", {}, std::uint16_t(VK::F1 + 7), ctrl, "Back1F", "SeekBy(1,-0.04)"},
        {"F8 outside full screen goes on", {}, std::uint16_t(VK::F1 + 7), none, nullptr, nullptr},
        {"Ctrl+F8 while a file dialog is open", {{}, Tab::Editor, Focus::None, 1}, std::uint16_t(VK::F1 + 7), ctrl,
         "Back1F", "SeekBy(1,-0.04)"},
        {"Ctrl+PgDn while a file dialog is open is refused", {{}, Tab::Editor, Focus::None, 1}, VK::Next, ctrl, nullptr,
         nullptr},
        {"Ctrl+PgDn in an edit is refused", {{}, Tab::Editor, Focus::Edit}, VK::Next, ctrl, nullptr, nullptr},
        {"Ctrl+PgDn jumps to the next subtitle", {}, VK::Next, ctrl, "NextSub", "JumpToNextSub()"},
        {"Enter with synchronisation on", {sync}, VK::Return, none, "SyncSetStart", "aSyncSetStart()"},
        {"Enter with synchronisation off goes on", {}, VK::Return, none, nullptr, nullptr},
        {"M on the Editor tab goes on", {}, std::uint16_t('M'), none, nullptr, nullptr},
        {"M on the Player tab toggles the OSD menu", {{}, Tab::Player}, std::uint16_t('M'), none, "OSDMenuToggle",
         "ShowOSDMenu()"},
        {"Tab outside full screen and the Player tab goes on", {}, VK::Tab, none, nullptr, nullptr},
        {"Tab on the Player tab toggles full screen", {{}, Tab::Player}, VK::Tab, none, "FullScreenToggle",
         "aToggleFullScreen()"},
        {"Ctrl+/ with a DVD does not split the playlist item", {dvd}, VK::Oem2, ctrl, nullptr, nullptr},
        {"Ctrl+2 without a DVD goes on", {}, std::uint16_t('2'), ctrl, nullptr, nullptr},
        {"Ctrl+Up in a DVD that shows no menu", {dvd}, VK::Up, ctrl, nullptr, nullptr},
        {"Ctrl+End outside the Translator tab", {}, VK::End, ctrl, nullptr, nullptr},
        {"Esc without a closable dialog goes on", {}, VK::Escape, none, nullptr, nullptr},
        // With nothing in the player its keys go on to the focused control (an edit deletes the word
        // before the caret on Ctrl+Backspace, the translator takes Ctrl+Home).
        {"Ctrl+S with nothing loaded goes on", {{}, Tab::Editor, Focus::Edit, 0, true}, std::uint16_t('S'), ctrl, nullptr,
         nullptr},
        {"Ctrl+PgDn with nothing loaded goes on", {{}, Tab::Editor, Focus::None, 0, true}, VK::Next, ctrl, nullptr, nullptr},
        {"Ctrl+F8 with nothing loaded goes on", {{}, Tab::Editor, Focus::None, 0, true}, std::uint16_t(VK::F1 + 7), ctrl,
         nullptr, nullptr},
        {"Ctrl+Space with nothing loaded goes on", {{}, Tab::Player, Focus::None, 0, true}, VK::Space, ctrl, nullptr, nullptr},
        // The picture's values step without a film too (they reach the film that comes).
        {"Numpad 3 with nothing loaded still zooms", {{}, Tab::Player, Focus::None, 0, true}, std::uint16_t(VK::Numpad0 + 3),
         none, "IncZoom", "Zoom(true)"},
        {"Ctrl+Backspace with nothing loaded goes on", {{}, Tab::Editor, Focus::Edit, 0, true}, VK::Back, ctrl, nullptr,
         nullptr},
        {"Ctrl+Home with nothing loaded copies the translator's timestamps up", {{}, Tab::Translator, Focus::None, 0, true},
         VK::Home, ctrl, "TimesBottomTop", nullptr},
        {"Ctrl+Home with a film switches the subtitles", {{}, Tab::Translator}, VK::Home, ctrl, "NextSubPic",
         "aSubtitleStreamSwitch()"},
        {"M with nothing loaded still toggles the OSD menu", {{}, Tab::Player, Focus::None, 0, true}, std::uint16_t('M'),
         none, "OSDMenuToggle", "ShowOSDMenu()"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.Name);
        apply(c.S);
        EXPECT_EQ(press(c.Key, c.Modifiers), c.Fired != nullptr);
        EXPECT_EQ(firstFired(), c.Fired ? QString::fromLatin1(c.Fired) : QString());
        EXPECT_EQ(commands, c.Command ? QStringList{QString::fromLatin1(c.Command)} : QStringList{});
    }
}

TEST_F(KeyboardActions, TheWheelInFullScreenZoomsAndTheCtrlWheelChangesContrast)
{
    Situation s;
    s.Player.FullScreen = true;
    apply(s);
    EXPECT_TRUE(press(KeyMouseWheelDown, {}, true));
    EXPECT_EQ(commands, QStringList{"Zoom(true)"});
    EXPECT_TRUE(press(KeyMouseWheelUp, TKeyModifiers{M::kmCtrl}, true));
    EXPECT_EQ(commands, QStringList{"Contrast(false)"});
    // Outside full screen and the Player tab the wheel scrolls.
    apply(Situation());
    EXPECT_FALSE(press(KeyMouseWheelDown, {}, true));
}

TEST_F(KeyboardActions, GridKeysWorkOnTheFocusedGridAndTheSecondaryKeyWhileItEdits)
{
    for (int i = 0; i < 3; ++i) {
        TSubtitle *sub = MainSubtitles->Add();
        sub->SetFrame(stStart, 10 * i);
        sub->SetFrame(stEnd, 10 * i + 5);
        sub->SetLineValue(0, 0, QStringLiteral("x"));
    }
    RefreshSubtitleViews();
    frmEditor->SubtitleTree->SelectNodeByIndex(1, 0);
    apply({{}, Tab::Editor, Focus::EditorGrid});
    EXPECT_TRUE(press(VK::Add, {}));
    EXPECT_EQ(firstFired(), QStringLiteral("AddSub"));
    EXPECT_EQ(MainSubtitles->Count(), 4);
    EXPECT_EQ(MainSubtitles->Items(1)->GetText(), QStringLiteral("New subtitle"));

    // Ctrl+M toggles the marks of the selected rows.
    frmEditor->SubtitleTree->SelectNodeByIndex(2, 0);
    apply({{}, Tab::Editor, Focus::EditorGrid});
    EXPECT_TRUE(press(std::uint16_t('M'), TKeyModifiers{M::kmCtrl}));
    EXPECT_TRUE(MainSubtitles->Items(2)->Marked());

    // On the translator's upper pane the secondary key (Alt+Numpad +) works while the pane edits a cell
    // in place; the primary key then goes to the cell's editor.
    apply({{}, Tab::Translator, Focus::TopPane});
    TVirtualEditTreeExt *top = frmTranslator->trTreeTop;
    top->SelectNodeByIndex(0, 0);
    bool editing = false;
    for (int column = 0; column < 4 && !editing; ++column)
        editing = top->EditNode(top->GetFirst(), column);
    ASSERT_TRUE(editing);
    const int before = MainSubtitles->Count() + SecondSubtitles->Count();
    EXPECT_FALSE(press(VK::Add, {}));
    EXPECT_TRUE(press(VK::Add, TKeyModifiers{M::kmAlt}));
    EXPECT_EQ(firstFired(), QStringLiteral("AddSub"));
    EXPECT_EQ(MainSubtitles->Count() + SecondSubtitles->Count(), before + 1);
    top->CancelEditNode();
}

TEST_F(KeyboardActions, ShiftEnterPutsALineBreakMarkIntoTheSubtitleMemo)
{
    TSubtitle *sub = MainSubtitles->Add();
    sub->SetFrame(stStart, 0);
    sub->SetFrame(stEnd, 10);
    sub->SetLineValue(0, 0, QStringLiteral("ab"));
    RefreshSubtitleViews();
    frmEditor->SubtitleTree->SelectNodeByIndex(0, 0);
    apply({{}, Tab::Editor, Focus::Memo});
    QTextCursor caret = frmEditor->memoText->textCursor();
    caret.setPosition(1);
    frmEditor->memoText->setTextCursor(caret);
    EXPECT_TRUE(press(VK::Return, TKeyModifiers{M::kmShift}));
    EXPECT_EQ(frmEditor->memoText->toPlainText(), QStringLiteral("a\\N\nb"));
    // Elsewhere the key goes on.
    apply({{}, Tab::Editor, Focus::EditorGrid});
    EXPECT_FALSE(press(VK::Return, TKeyModifiers{M::kmShift}));
}

// The real road: a key typed into the window goes through the keyboard manager's event filter.
TEST_F(KeyboardActions, TypedKeysGoThroughTheFilterBeforeTheFocusedControl)
{
    apply({{}, Tab::Editor, Focus::Edit});
    auto *edit = qobject_cast<QLineEdit *>(QApplication::focusWidget());
    ASSERT_TRUE(edit);
    edit->clear();
    QWindow *window = frmMain->windowHandle();
    ASSERT_TRUE(window);
    QTest::keyClick(window, Qt::Key_Space);
    EXPECT_EQ(edit->text(), QStringLiteral(" "));
    EXPECT_TRUE(commands.isEmpty());
    QTest::keyClick(window, Qt::Key_Space, Qt::ControlModifier);
    EXPECT_EQ(commands, QStringList{"aPlayPause()"});
    EXPECT_EQ(edit->text(), QStringLiteral(" "));
}

} // namespace

// Keys that type into a text box, which a file dialog keeps for itself: no Ctrl, Alt or Win, and a key that
// gives a character (Shift gives its other character).
TEST(KeyboardTyping, KeysThatTypeACharacter)
{
    const struct {
        const char *what;
        std::uint16_t key;
        TKeyModifiers modifiers;
        bool types;
    } cases[] = {
        {"/", VK::Oem2, {}, true},
        {"Shift+/ (a question mark)", VK::Oem2, {M::kmShift}, true},
        {"keypad /", VK::Divide, {}, true},
        {"a letter", 'S', {}, true},
        {"a digit", '7', {}, true},
        {"blank", VK::Space, {}, true},
        {"the European extra key", VK::Oem102, {}, true},
        {"Ctrl+/", VK::Oem2, {M::kmCtrl}, false},
        {"Alt+S", 'S', {M::kmAlt}, false},
        {"Win+S", 'S', {M::kmWin}, false},
        {"Ctrl+Shift+S", 'S', {M::kmCtrl, M::kmShift}, false},
        {"Enter", VK::Return, {}, false},
        {"Left", VK::Left, {}, false},
        {"F5", std::uint16_t(VK::F1 + 4), {}, false},
        {"Delete", VK::Delete, {}, false},
        {"a media key", VK::MediaPlayPause, {}, false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(KeyTypesCharacter(c.key, c.modifiers), c.types) << c.what;
}

// Keys with which a user moves and edits in a dialog, which a dialog keeps for itself: no Ctrl, Alt or Win
// (Shift selects, and Shift+Tab goes back).
TEST(KeyboardTyping, KeysThatMoveOrEditInADialog)
{
    const struct {
        const char *what;
        std::uint16_t key;
        TKeyModifiers modifiers;
        bool moves;
    } cases[] = {
        {"Tab", VK::Tab, {}, true},
        {"Shift+Tab", VK::Tab, {M::kmShift}, true},
        {"Home", VK::Home, {}, true},
        {"Shift+End", VK::End, {M::kmShift}, true},
        {"Left", VK::Left, {}, true},
        {"Down", VK::Down, {}, true},
        {"Page Up", VK::Prior, {}, true},
        {"Page Down", VK::Next, {}, true},
        {"Backspace", VK::Back, {}, true},
        {"Delete", VK::Delete, {}, true},
        {"Enter", VK::Return, {}, true},
        {"Esc", VK::Escape, {}, true},
        {"Ctrl+Tab", VK::Tab, {M::kmCtrl}, false},
        {"Ctrl+Home", VK::Home, {M::kmCtrl}, false},
        {"Alt+Left", VK::Left, {M::kmAlt}, false},
        {"Win+Up", VK::Up, {M::kmWin}, false},
        {"Ctrl+Page Down", VK::Next, {M::kmCtrl}, false},
        {"Insert", VK::Insert, {}, false},
        {"F8", std::uint16_t(VK::F1 + 7), {}, false},
        {"a letter", 'S', {}, false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(KeyMovesInDialog(c.key, c.modifiers), c.moves) << c.what;
}
