#pragma once
// The program's keyboard actions: one table of the 97 actions in 12 categories (name, category, display
// name, default primary and secondary keys, the "disabled in edit fields" flag, and the gate and effect
// that decide what a key does). The main window fills its keyboard manager ("Keyboard") from it at
// creation; the control editor, the settings window, the HTML export, the configuration file and the
// remote control all read the actions from that manager. Action names are never translated.
//
// What a key does depends on the player's situation (full screen, DVD mode and menu, on-screen display
// state, synchronisation mode). The player answers through KeyboardSituation and carries out its side of
// an action through PlayerKeyboardCommand; both are hooks, so the main window does not depend on the
// player's build.
#include <QString>
#include <QVariantList>

#include <array>
#include <cstdint>
#include <functional>

#include "VokKeyboardControl.h"

class TfrmMain;

// What the gates of the actions ask of the player.
struct TKeyboardSituation {
    bool FullScreen = false; // the video window is full screen
    bool DVDMode = false;    // the filter graph plays a DVD
    bool DVDInMenu = false;  // the DVD shows a menu
    int OSDState = 0;        // 2 second information level, 3 OSD menu, 4 player controls
    bool SyncMode = false;   // the player's synchronisation mode is on
    bool MediaLoaded = false; // a film or a DVD is open in the player
    bool QuickDisc = false;   // a quick disc drive is set, so the disc key has a disc to change to
};

// The player's situation; answers "nothing of that" until the player installs its own.
extern std::function<TKeyboardSituation()> KeyboardSituation;
// Carries out a player command of an action: a player action by its name (such as "aPlayPause"), or a
// player routine by its name with arguments (such as "SeekBy" with {1, seconds}, "ChangeSubOffset" with
// {0.25}, "OSDMenuKey" with {key}). True when done; false leaves the key to further actions and then to
// the focused control. The default runs the player window's action of that name (a name of "a" and a
// capital; when it is enabled) or its invokable function of that name and argument count; a name the
// player has neither of is a miss of a lookup by name (NamedLookup.h) and answers false.
extern std::function<bool(const QString &Command, const QVariantList &Args)> PlayerKeyboardCommand;

// Which rule decides whether an action's key applies now (see KeyboardActions.cpp).
enum class TKeyGate : std::uint8_t {
    Player,       // fails only for a secondary key outside full screen
    PlayerNoDVD,  // fails in DVD mode, else as Player
    Picture,      // full screen, or the Player tab shown in the active main window
    OSDMenu,      // the OSD shows state 2, 3 or 4 and the Player tab is shown
    Grid,         // the focused subtitle grid (or, for a secondary key, the one editing in place)
    Translator,   // the main tab control shows the Translator tab
    General,      // the action's own rule
    DVD,          // DVD mode, else fails; then as Player
    DVDMenu,      // DVD mode with a DVD menu shown, else fails; then as Player
    ModeToggle,   // a secondary key only on the Player tab or in full screen
    PlayList,     // fails in DVD mode; a secondary key only on the Player tab or in full screen
    Sync,         // synchronisation mode on, else fails; then as Player
};

// One row of the table. Keys are Windows virtual-key codes (or the mouse-wheel pseudo codes); 0 is no
// key.
struct TKeyboardActionRow {
    const char *Category;
    const char *Name;
    const char *DisplayName;
    std::uint16_t Key;
    TKeyModifiers Modifiers;
    std::uint16_t AltKey;
    TKeyModifiers AltModifiers;
    bool AltActive;       // false: the secondary key is switched off
    bool DisabledInEdits; // the condition "Disabled in edit fields" (kaC1)
    TKeyGate Gate;
    // Availability texts of the action's own; nullptr takes the category's.
    const char *Description = nullptr;
    const char *AltDescription = nullptr;
};

struct TKeyboardCategoryRow {
    const char *Name;
    const char *DisplayName;
    const char *Description;    // where the primary key works
    const char *AltDescription; // where the secondary key works
};

constexpr int KeyboardActionCount = 97;
constexpr int KeyboardCategoryCount = 12;
// The actions in list order: the order decides which of several actions sharing a key gets it first.
const std::array<TKeyboardActionRow, KeyboardActionCount> &KeyboardActionTable();
const std::array<TKeyboardCategoryRow, KeyboardCategoryCount> &KeyboardCategoryTable();

// Fills Keyboard with the categories and actions of the table, each action's handler calling
// KeyboardActionActivate of Main, and the allow rule as Keyboard's OnAllow. Keyboard's actions and
// categories are replaced.
void FillKeyboardActions(TVokKeyboardControl *Keyboard, TfrmMain *Main);
// Whether the key, held with these modifiers, types a character into a text box: no Ctrl, Alt or Win, and a
// letter, digit, blank, punctuation or numeric keypad key.
bool KeyTypesCharacter(std::uint16_t Key, TKeyModifiers Modifiers);
// Whether the key, held with these modifiers, is one that a dialog uses to move or edit: Tab (Shift+Tab
// too), Home, End, the arrows, Page Up and Down, Backspace, Delete, Enter and Esc, without Ctrl, Alt or
// Win. While a dialog has the keyboard, such a key and a key that types a character stay in it.
bool KeyMovesInDialog(std::uint16_t Key, TKeyModifiers Modifiers);
