#pragma once
// The keyboard shortcut manager: the table of keyboard actions of the whole program, each with a primary
// and a secondary key (a key or mouse code plus modifiers), two remote-control button texts, a category
// and the conditions under which it may fire; the matching of every key and mouse event of the program
// against it; the key names, the stored form of the keys in the configuration file and the HTML table.
//
// The control watches the program's input through an event filter on the application object. It looks
// at events addressed to windows (QWindow), which is where every key, mouse button and wheel event
// arrives first, before it reaches a widget or moves the focus: each key press, key release, mouse
// button press, double click and wheel turn is turned into a key code (see VirtualKeys.h), offered to
// every matching action in order (OnAllow, then the action's OnActivate) and swallowed when a handler
// says it has dealt with it; otherwise it goes on to the focused control unchanged.
//
// Managed actions must not carry a Qt shortcut of the same key: Qt's shortcut map sees a key before the
// window does.
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QWindow>
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "DelphiTypes.h"

class QKeyEvent;
class TMemIniFile;
class TVokTranslatorStrings;
class TVokKbdItems;
class TVokKeyboardControl;

enum class TKeyModifier : std::uint8_t { kmShift, kmAlt, kmCtrl, kmWin };
using TKeyModifiers = TSet<TKeyModifier>;
// kfAlternate: the secondary key or text matched; kfMouse: a mouse event; kfString: a remote-control text.
enum class TKeyFlag : std::uint8_t { kfAlternate, kfMouse, kfString };
using TKeyFlags = TSet<TKeyFlag>;
// The meaning of the conditions belongs to the OnAllow handler.
enum class TKbdAllowCondition : std::uint8_t { kaC1, kaC2, kaC3, kaC4 };
using TKbdAllowConditions = TSet<TKbdAllowCondition>;
// How the OnAllow handler is to combine the conditions; the control only passes it on.
enum class TKbdAllowOperator : std::uint8_t { kaoAnd, kaoOr, kaoXor };
// Which of the two keys the key editor may change (the dispatch ignores it).
enum class TPrimSec : std::uint8_t { kaPrimary, kaSecondary };
using TPrimSecSet = TSet<TPrimSec>;
enum class TKeyPressType : std::uint8_t { kpDown, kpUp, kpRepeat };
using TKeyPressTypeSet = TSet<TKeyPressType>;

// The mouse codes: the Windows message numbers of the button presses and double clicks, and two pseudo
// codes for the wheel.
constexpr std::uint16_t KeyMouseLeftClick = 513;
constexpr std::uint16_t KeyMouseLeftDblClick = 515;
constexpr std::uint16_t KeyMouseRightClick = 516;
constexpr std::uint16_t KeyMouseRightDblClick = 518;
constexpr std::uint16_t KeyMouseMiddleClick = 519;
constexpr std::uint16_t KeyMouseMiddleDblClick = 521;
constexpr std::uint16_t KeyMouseWheelUp = 20480;
constexpr std::uint16_t KeyMouseWheelDown = 20481;

// The work of an action: Flags say how it matched; leaving AllowKey false swallows the event and ends
// the search for further actions.
using TVokKeyboardActionEvent = std::function<void(class TVokKbdItem *Sender, TKeyFlags Flags, bool &AllowKey)>;
// Whether an action may fire now: Allow starts true.
using TVokKeyboardAllowEvent = std::function<void(TVokKbdItem *Sender, TKbdAllowConditions Conditions,
                                                  TKbdAllowOperator KbdOperator, bool &Allow)>;

// One keyboard action.
class TVokKbdItem
{
public:
    explicit TVokKbdItem(TVokKbdItems *Collection) : FCollection(Collection) {}

    QString Name; // identifier: key of the stored configuration and of language-file rows
    TPrimSecSet Active{TPrimSec::kaPrimary, TPrimSec::kaSecondary};
    QString DisplayName;
    QString Description;    // where the primary key works
    QString AltDescription; // where the secondary key works
    QString Category;       // Name of a category
    std::uint16_t KeyCode = 0; // 0: none
    TKeyModifiers KeyModifiers;
    QString KeyString; // remote-control button text
    std::uint16_t AltKeyCode = 0;
    TKeyModifiers AltKeyModifiers;
    QString AltKeyString;
    int Tag = 0;
    TKbdAllowConditions AllowConditions;
    TKbdAllowOperator AllowOperator = TKbdAllowOperator::kaoAnd;
    bool Hidden = false; // left out of the HTML table
    TKeyPressTypeSet KeyPressType{TKeyPressType::kpDown, TKeyPressType::kpRepeat};
    TVokKeyboardActionEvent OnActivate;

    TVokKbdItems *Collection() const { return FCollection; }
    int Index() const;
    // Name, "  -  " and Category.
    QString GetDisplayName() const;
    // Copies Name, DisplayName, the keys, their modifiers and texts, Description, AltDescription, Category,
    // Tag and Active; AllowConditions, AllowOperator, Hidden, KeyPressType and OnActivate stay.
    void Assign(const TVokKbdItem &Source);
    // Which 0: the primary key, 1: the secondary key, as "Shift + Ctrl + S" (the current modifier and key
    // texts); any other Which gives the text of key 0.
    QString ShortcutText(int Which) const;

private:
    TVokKbdItems *FCollection;
};

// One category of actions.
class TVokKbdCategoryItem
{
public:
    QString Name;
    QString DisplayName;
    QString Description;
    QString AltDescription;
    QString GetDisplayName() const { return Name; }
    void Assign(const TVokKbdCategoryItem &Source);
};

// The actions in order, with a category filter.
class TVokKbdItems : public QObject
{
    Q_OBJECT

public:
    explicit TVokKbdItems(TVokKeyboardControl *Owner);
    ~TVokKbdItems() override;

    TVokKeyboardControl *Owner() const { return FOwner; }
    int Count() const { return int(FItems.size()); }
    // The action at Index; null outside 0..Count()-1.
    TVokKbdItem *Items(int Index) const;
    // Appends a new action (the category filter is cleared).
    TVokKbdItem *Add();
    void Clear();
    // Empties this list and appends a copy of each action of Source.
    void Assign(const TVokKbdItems &Source);

    // The next action from StartIndex whose primary key and modifiers equal Key and Modifiers exactly, or
    // else (for the same action) whose secondary ones do, which adds kfAlternate to Flags; -1 when none.
    int FindActionByKey(TKeyModifiers Modifiers, std::uint16_t Key, int StartIndex, TKeyFlags &Flags) const;
    // The same with KeyString and AltKeyString against Text (exact comparison).
    int FindActionByKeyString(const QString &Text, TKeyFlags &Flags, int StartIndex) const;

    // Keeps the actions whose Category equals Name (exact); an empty Name removes the filter.
    void SetCategoryFilter(const QString &Name);
    QString CategoryFilter() const { return FFilter; }
    // Without a filter, the number of actions.
    int GetFilteredCount() const;
    // With a filter: null for an index outside the filtered list; without one: the action at Index.
    TVokKbdItem *GetFilteredItem(int Index) const;

    // Sets the text on every action whose Name equals Name without regard to case (language files).
    void SetDisplayNameByName(const QString &Name, const QString &Text);
    void SetDescriptionByName(const QString &Name, const QString &Text);
    void SetAltDescriptionByName(const QString &Name, const QString &Text);

private:
    TVokKeyboardControl *FOwner;
    std::vector<std::unique_ptr<TVokKbdItem>> FItems;
    QString FFilter;
    QList<int> FFiltered;
};

// The categories in order.
class TVokKbdCategoryItems : public QObject
{
    Q_OBJECT

public:
    explicit TVokKbdCategoryItems(TVokKeyboardControl *Owner);
    ~TVokKbdCategoryItems() override;

    int Count() const { return int(FItems.size()); }
    // The category at Index; null outside 0..Count()-1.
    TVokKbdCategoryItem *GetItem(int Index) const;
    TVokKbdCategoryItem *Add();
    void Clear();
    void Assign(const TVokKbdCategoryItems &Source);
    // Kind 0 DisplayName, 1 Description, 2 AltDescription of the first category whose Name equals Name
    // without regard to case; empty when none or for another Kind.
    QString GetCategoryText(const QString &Name, int Kind) const;
    // Sets that text on every category of that Name.
    void SetCategoryText(const QString &Name, int Kind, const QString &Text);

private:
    std::vector<std::unique_ptr<TVokKbdCategoryItem>> FItems;
};

// The component. One exists in the program (the main window's "Keyboard"); the last one created is the
// current one, and only the current one dispatches.
class TVokKeyboardControl : public QObject
{
    Q_OBJECT
    Q_PROPERTY(TVokKbdItems *Actions READ Actions)
    Q_PROPERTY(TVokKbdCategoryItems *CategoryNames READ CategoryNames)

public:
    explicit TVokKeyboardControl(QObject *Owner = nullptr);
    ~TVokKeyboardControl() override;

    TVokKbdItems *Actions() const { return FActions; }
    TVokKbdCategoryItems *CategoryNames() const { return FCategories; }

    // Records the keys of the actions as their defaults (the end of the owner's definition of them).
    void Loaded();
    // Sets KeyCode, AltKeyCode, KeyModifiers, AltKeyModifiers and AllowConditions of the first
    // min(defaults, actions) actions back to their recorded defaults.
    void RestoreDefaults();

    // Offers a remote-control button text to the actions whose KeyString or AltKeyString equals it.
    void ExecuteKeyString(const QString &Text);

    // Offers one key or mouse event: Key with Modifiers, pressed as Press, with the event's Flags (kfMouse
    // for mouse events). Down and FirstKey are passed to OnKeyUpDown for keys. True when a handler
    // swallowed it. The event filter calls this; so can code that feeds keys of its own.
    bool DispatchKey(std::uint16_t Key, TKeyModifiers Modifiers, TKeyPressType Press, TKeyFlags Flags, bool Down,
                     bool FirstKey);
    // The window that the key or mouse event being offered now was sent to (so that a handler can tell a
    // key typed into a dialog from one typed into the main window); null while no event of a window is
    // being offered (a remote-control text, a key fed to DispatchKey by code).
    QWindow *KeyWindow() const { return FKeyWindow; }

    // The configuration file's section "Keyboard Controls": one value per action, named by the action.
    void SaveKeysToIni(TMemIniFile &Ini) const;
    void LoadKeysFromIni(const TMemIniFile &Ini);
    // Writes the table of actions as an HTML page, one part per category, with a "+"/"-" column for each
    // condition in Conditions. False (and nothing shown) when the file cannot be written; *Error (when
    // given) then says why.
    bool ExportKeysToHtml(const QString &FileName, TKbdAllowConditions Conditions, QString *Error = nullptr) const;

    TVokKeyboardAllowEvent OnAllow;
    // Every key event that no action swallowed (not mouse events): the key (a handler may change it) and
    // Shift, Alt and Ctrl.
    std::function<void(TVokKeyboardControl *Sender, std::uint16_t &Key, Qt::KeyboardModifiers Shift)> OnKeyDown;
    std::function<void(TVokKeyboardControl *Sender, std::uint16_t Key, bool Down, bool FirstKey)> OnKeyUpDown;

protected:
    bool eventFilter(QObject *Watched, QEvent *Event) override;

private:
    struct Defaults {
        std::uint16_t KeyCode, AltKeyCode;
        TKeyModifiers KeyModifiers, AltKeyModifiers;
        TKbdAllowConditions AllowConditions;
    };
    // Offers a match to OnAllow and OnActivate; true when its handler left AllowKey false.
    bool offer(TVokKbdItem *Action, TKeyFlags Flags);

    TVokKbdItems *FActions;
    TVokKbdCategoryItems *FCategories;
    std::vector<Defaults> FDefaults;
    QPointer<QWindow> FKeyWindow;
};

// The current keyboard control (null when none exists).
TVokKeyboardControl *CurrentKeyboardControl();

// ---------------------------------------------------------------------------------------------------------
// Key names and the stored form

// The section of the configuration file that holds the keys.
extern const char *const KeyboardIniSection; // "Keyboard Controls"

// The key-name table: 115 rows of a key code and its text, in a fixed order; the last eight are the mouse
// codes. The texts are program-wide variables that a language file's "KeyNames" element overwrites.
constexpr int KeyNameCount = 115;
constexpr int KeyNameMouseCount = 8;
struct TKeyNameRow {
    std::uint16_t Code;
    QString *Text;        // the current text
    const char *BuiltIn;  // the built-in (English) text, also the name under which it is registered
};
const std::array<TKeyNameRow, KeyNameCount> &KeyNameTable();

// The six other texts of the unit.
extern QString KEY_MOD_SHIFT;
extern QString KEY_MOD_ALT;
extern QString KEY_MOD_CTRL;
extern QString KEY_MOD_WIN;
extern QString S_EXPORT_KeyboardControls;
extern QString S_EXPORT_Action;

// Gives the key texts and the six texts their built-in wording (done once at start; again undoes a
// language file).
void InitKeyboardTexts();

// The current text of the first row with that code; "#" and the code for a code in no row.
QString KeyCodeToKeyName(std::uint16_t KeyCode);
// The code of the first row whose current text equals Name exactly, else of the first row whose built-in
// text does; else the decimal number Name holds after one leading "#" is dropped, cut to 16 bits; 0 for an
// empty Name or one that is not a number.
std::uint16_t KeyNameToKeyCode(const QString &Name);

// The stored text of an action's keys: "KM-AKM-AC-Key|AltKey|KeyString|AltKeyString", KM, AKM and AC four
// "T"/"F" each (Shift, Alt, Ctrl, Win; kaC1..kaC4). Key names are written in their built-in form, so a
// configuration reads back the same whatever language the program shows. An AltKeyString that ends in
// a blank or a control character is closed by one more "|": the configuration file trims its values,
// and the reader takes the AltKeyString up to a further "|".
QString KeyConfigToText(const TVokKbdItem &Action);
// Reads the stored text into Action; a text shorter than 11 characters changes nothing. Key names are
// read in their built-in form, in the current language's form, or as "#" and a number.
void KeyConfigFromText(TVokKbdItem &Action, const QString &Text);

// Registers with Strings the 115 key texts (each under its built-in text, in table order), then
// KEY_MOD_SHIFT, KEY_MOD_CTRL, KEY_MOD_ALT, KEY_MOD_WIN, S_EXPORT_KeyboardControls and S_EXPORT_Action
// under their own names. Nothing when Strings is null.
void RegisterKeyboardTexts(TVokTranslatorStrings *Strings);
