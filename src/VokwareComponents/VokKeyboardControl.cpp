// The keyboard shortcut manager, the key names, the stored form of the keys and the HTML table.
#include "VokKeyboardControl.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPointer>
#include <QSaveFile>
#include <QWheelEvent>

#include "JclWideStringTranslation.h"
#include "LogFile.h"
#include "MemIniFile.h"
#include "VirtualKeys.h"
#include "VokTranslator.h"

// Saving and loading share this section name; under another name, keys stored earlier would not be
// found and the actions would keep the keys they have.
const char *const KeyboardIniSection = "Keyboard Controls";

// These texts are filled by InitKeyboardTexts and registered by address in RegisterKeyboardTexts,
// so they have to live as long as the program. ShortcutText and the HTML export read them at the
// moment of use, so a changed text shows at the next call.
QString KEY_MOD_SHIFT;
QString KEY_MOD_ALT;
QString KEY_MOD_CTRL;
QString KEY_MOD_WIN;
QString S_EXPORT_KeyboardControls;
QString S_EXPORT_Action;

namespace {

// The control created last. It is the only one whose event filter acts; when it is destroyed, an
// older control does not take its place again.
TVokKeyboardControl *currentControl = nullptr;

struct BuiltInKey {
    std::uint16_t Code;
    const char *Text;
};

// The key-name table in its order.
constexpr BuiltInKey builtInKeys[KeyNameCount] = {
    {0, "-NONE-"},
    {48, "0"}, {49, "1"}, {50, "2"}, {51, "3"}, {52, "4"}, {53, "5"}, {54, "6"}, {55, "7"}, {56, "8"}, {57, "9"},
    {65, "A"}, {66, "B"}, {67, "C"}, {68, "D"}, {69, "E"}, {70, "F"}, {71, "G"}, {72, "H"}, {73, "I"}, {74, "J"},
    {75, "K"}, {76, "L"}, {77, "M"}, {78, "N"}, {79, "O"}, {80, "P"}, {81, "Q"}, {82, "R"}, {83, "S"}, {84, "T"},
    {85, "U"}, {86, "V"}, {87, "W"}, {88, "X"}, {89, "Y"}, {90, "Z"},
    {192, "~"}, {189, "-"}, {187, "="}, {220, "\\"}, {219, "["}, {221, "]"}, {186, "Semicolon"}, {222, "Apostrophe"},
    {188, ","}, {190, "."}, {191, "/"},
    {9, "Tab"}, {32, "Space"}, {13, "Enter"}, {27, "Esc"}, {37, "Left arrow"}, {39, "Right arrow"}, {38, "Up arrow"},
    {40, "Down arrow"}, {36, "Home"}, {35, "End"}, {33, "PgUp"}, {34, "PgDn"}, {45, "Ins"}, {46, "Del"}, {8, "BkSp"},
    {144, "Num Lock"}, {20, "Caps Lock"}, {145, "Scroll Lock"}, {91, "Win Left"}, {92, "Win Right"}, {93, "Menu"},
    {19, "Pause"},
    {96, "Numpad 0"}, {97, "Numpad 1"}, {98, "Numpad 2"}, {99, "Numpad 3"}, {100, "Numpad 4"}, {101, "Numpad 5"},
    {102, "Numpad 6"}, {103, "Numpad 7"}, {104, "Numpad 8"}, {105, "Numpad 9"}, {106, "Numpad *"}, {107, "Numpad +"},
    {109, "Numpad -"}, {110, "Numpad ."}, {111, "Numpad /"},
    {112, "F1"}, {113, "F2"}, {114, "F3"}, {115, "F4"}, {116, "F5"}, {117, "F6"}, {118, "F7"}, {119, "F8"},
    {120, "F9"}, {121, "F10"}, {122, "F11"}, {123, "F12"},
    {16, "Shift"}, {17, "Ctrl"}, {18, "Alt"},
    {179, "Media PlayPause"}, {178, "Media Stop"}, {177, "Media PrevTrack"}, {176, "Media NextTrack"},
    {175, "Volume Up"}, {174, "Volume Down"}, {173, "Volume Mute"},
    {KeyMouseLeftClick, "Mouse Left Click"}, {KeyMouseRightClick, "Mouse Right Click"},
    {KeyMouseMiddleClick, "Mouse Middle Click"}, {KeyMouseLeftDblClick, "Mouse Left DblClick"},
    {KeyMouseRightDblClick, "Mouse Right DblClick"}, {KeyMouseMiddleDblClick, "Mouse Middle DblClick"},
    {KeyMouseWheelUp, "Mouse Wheel Up"}, {KeyMouseWheelDown, "Mouse Wheel Down"},
};

// The current wording of each key, parallel to builtInKeys by index. KeyNameTable hands out
// pointers to these elements, so the array must not move or change its order on its own.
QString keyTexts[KeyNameCount];

// Ties a text variable to the name it is registered under and to its initial wording.
struct OtherText {
    QString *Variable;
    const char *Name;
    const char *Wording;
};

// In the order of their registration.
const OtherText otherTexts[] = {
    {&KEY_MOD_SHIFT, "KEY_MOD_SHIFT", "Shift"},
    {&KEY_MOD_CTRL, "KEY_MOD_CTRL", "Ctrl"},
    {&KEY_MOD_ALT, "KEY_MOD_ALT", "Alt"},
    {&KEY_MOD_WIN, "KEY_MOD_WIN", "Win"},
    {&S_EXPORT_KeyboardControls, "S_EXPORT_KeyboardControls", "Keyboard controls"},
    {&S_EXPORT_Action, "S_EXPORT_Action", "Action"},
};

// Fills the texts during static initialisation. It has to stay below keyTexts and the text
// variables: objects of one source file are initialised in order of definition, so higher up it
// would assign to strings not yet constructed.
[[maybe_unused]] const bool keyboardTextsInitialised = (InitKeyboardTexts(), true);

// Number of a key name: an optional "#", then a whole number cut to 16 bits; 0 when not a number.
std::uint16_t keyNumber(const QString &Name)
{
    // "#65" and "65" both give 65. A larger number keeps its low 16 bits: "#70000" gives 70000 -
    // 65536 = 4464.
    QString text = Name;
    if (text.startsWith(QLatin1Char('#')))
        text.remove(0, 1);
    bool ok = false;
    const qlonglong value = text.toLongLong(&ok, 10);
    // The 0 for an unreadable text is also the code of the "-NONE-" row, so an unknown name ends
    // up as no key.
    return ok ? std::uint16_t(value & 0xFFFF) : 0;
}

// Key name to code with a preference: the built-in texts first (stored texts) or the current ones first
// (what the user typed or picked).
std::uint16_t keyCodeOf(const QString &Name, bool BuiltInFirst)
{
    if (Name.isEmpty())
        return 0;
    const auto &table = KeyNameTable();
    // Each pass goes through the whole table with one kind of text, so a match of the preferred
    // kind in the last row still beats a match of the other kind in the first. With BuiltInFirst
    // true the passes compare built-in then current texts, with false the reverse.
    for (int pass = 0; pass < 2; ++pass) {
        const bool builtIn = (pass == 0) == BuiltInFirst;
        for (const TKeyNameRow &row : table) {
            if (builtIn ? Name == QLatin1String(row.BuiltIn) : Name == *row.Text)
                return row.Code;
        }
    }
    // Numbers come last because the digit keys have digits as names: "5" has already matched the
    // row with code 53, while "#5" matches no built-in text and gives code 5.
    return keyNumber(Name);
}

// Stored keys use the built-in wording, so they do not depend on the language in use when they
// were saved. A code without a row becomes "#" and its decimal number, which keyNumber reads back.
QString storedKeyName(std::uint16_t Code)
{
    for (const TKeyNameRow &row : KeyNameTable()) {
        if (row.Code == Code)
            return QString::fromLatin1(row.BuiltIn);
    }
    return QLatin1Char('#') + QString::number(Code);
}

// Writes one letter for each of the bits 0 to 3, so a set of bits 0 and 2 gives "TFTF". The
// numeric order of the enum values is therefore part of the stored format; reordering them would
// change the meaning of saved keys.
template <typename E>
QString flagsText(TSet<E> Set)
{
    QString text;
    for (unsigned bit = 0; bit < 4; ++bit)
        text += Set.Contains(E(bit)) ? QLatin1Char('T') : QLatin1Char('F');
    return text;
}

// Reverse of flagsText. Only a capital T switches a flag on; whatever else stands in its place
// reads as off.
template <typename E>
TSet<E> flagsFromToken(QString Token)
{
    // The padding makes positions 0 to 3 exist for a token of any length, even an empty one. "TF"
    // becomes "TFFFFF", which sets bit 0 only.
    Token += QStringLiteral("FFFF");
    TSet<E> set;
    for (unsigned bit = 0; bit < 4; ++bit)
        set.Set(E(bit), Token.at(bit) == QLatin1Char('T'));
    return set;
}

// Reduces Qt's modifiers to the four an action can store. Others, such as the keypad flag, must be
// dropped here because FindActionByKey compares whole sets for equality.
TKeyModifiers modifiersOf(Qt::KeyboardModifiers Modifiers)
{
    TKeyModifiers m;
    m.Set(TKeyModifier::kmShift, Modifiers & Qt::ShiftModifier);
    m.Set(TKeyModifier::kmAlt, Modifiers & Qt::AltModifier);
    m.Set(TKeyModifier::kmCtrl, Modifiers & Qt::ControlModifier);
    m.Set(TKeyModifier::kmWin, Modifiers & Qt::MetaModifier);
    return m;
}

// A modifier key counts as held while it is down, as Windows reports it: its own modifier is added on the
// press (X11 reports the state before it) and dropped on the release.
void ownModifier(std::uint16_t Key, bool Down, TKeyModifiers &Modifiers)
{
    // Pressing Shift alone is thus looked up as the Shift key with kmShift, and releasing it as
    // the Shift key without kmShift. Keys that are no modifiers leave the set as it is.
    switch (Key) {
    case VK::Shift:
        Modifiers.Set(TKeyModifier::kmShift, Down);
        break;
    case VK::Control:
        Modifiers.Set(TKeyModifier::kmCtrl, Down);
        break;
    case VK::Menu:
        Modifiers.Set(TKeyModifier::kmAlt, Down);
        break;
    case VK::LWin:
    case VK::RWin:
        Modifiers.Set(TKeyModifier::kmWin, Down);
        break;
    default:
        break;
    }
}

QString htmlText(const QString &Text)
{
    return Text.toHtmlEscaped();
}

} // namespace

// ---------------------------------------------------------------------------------------------------------
// Actions and categories

int TVokKbdItem::Index() const
{
    // The position is searched by address on each call rather than stored in the item; -1 means
    // that the collection does not hold it.
    for (int i = 0; i < FCollection->Count(); ++i)
        if (FCollection->Items(i) == this)
            return i;
    return -1;
}

QString TVokKbdItem::GetDisplayName() const
{
    return Name + QStringLiteral("  -  ") + Category;
}

// Copies names, texts, keys, tag and active state. OnActivate, KeyPressType, AllowConditions,
// AllowOperator and Hidden are not copied, so the receiver keeps its own.
void TVokKbdItem::Assign(const TVokKbdItem &Source)
{
    Name = Source.Name;
    DisplayName = Source.DisplayName;
    KeyCode = Source.KeyCode;
    KeyModifiers = Source.KeyModifiers;
    KeyString = Source.KeyString;
    AltKeyString = Source.AltKeyString;
    AltKeyCode = Source.AltKeyCode;
    AltKeyModifiers = Source.AltKeyModifiers;
    Description = Source.Description;
    AltDescription = Source.AltDescription;
    Category = Source.Category;
    Tag = Source.Tag;
    Active = Source.Active;
}

// Which selects the main shortcut (0) or the alternative one (1); any other value leaves code 0
// without modifiers and yields the text of the "-NONE-" row.
QString TVokKbdItem::ShortcutText(int Which) const
{
    std::uint16_t code = 0;
    TKeyModifiers modifiers;
    if (Which == 0) {
        code = KeyCode;
        modifiers = KeyModifiers;
    } else if (Which == 1) {
        code = AltKeyCode;
        modifiers = AltKeyModifiers;
    }
    QString text;
    // The order of this list is the order in the text, whatever order the keys were pressed in: S
    // with Ctrl and Shift reads "Shift + Ctrl + S" in the initial wording.
    const std::pair<TKeyModifier, const QString *> names[] = {{TKeyModifier::kmShift, &KEY_MOD_SHIFT},
                                                              {TKeyModifier::kmAlt, &KEY_MOD_ALT},
                                                              {TKeyModifier::kmCtrl, &KEY_MOD_CTRL},
                                                              {TKeyModifier::kmWin, &KEY_MOD_WIN}};
    for (const auto &[modifier, name] : names) {
        if (modifiers.Contains(modifier))
            text += *name + QStringLiteral(" + ");
    }
    return text + KeyCodeToKeyName(code);
}

void TVokKbdCategoryItem::Assign(const TVokKbdCategoryItem &Source)
{
    Name = Source.Name;
    DisplayName = Source.DisplayName;
    Description = Source.Description;
    AltDescription = Source.AltDescription;
}

// The collections have no object name: they are properties of the control, not components.
TVokKbdItems::TVokKbdItems(TVokKeyboardControl *Owner) : QObject(Owner), FOwner(Owner)
{
}

TVokKbdItems::~TVokKbdItems() = default;

// An index out of range gives null, so callers that dereference the result directly have to stay
// below Count().
TVokKbdItem *TVokKbdItems::Items(int Index) const
{
    if (Index < 0 || Index >= Count())
        return nullptr;
    return FItems[size_t(Index)].get();
}

TVokKbdItem *TVokKbdItems::Add()
{
    FItems.push_back(std::make_unique<TVokKbdItem>(this));
    // The filter holds indexes taken from the earlier list, so a change of the list drops it. The
    // new action has yet to get its category and could not be sorted in here anyway.
    SetCategoryFilter(QString());
    // Items are held through unique_ptr, so this pointer stays valid while further actions are
    // added, until the list is cleared.
    return FItems.back().get();
}

void TVokKbdItems::Clear()
{
    FItems.clear();
    SetCategoryFilter(QString());
}

void TVokKbdItems::Assign(const TVokKbdItems &Source)
{
    // Without this test, assigning a collection to itself would clear the source before it is
    // copied.
    if (&Source == this)
        return;
    Clear();
    for (int i = 0; i < Source.Count(); ++i)
        Add()->Assign(*Source.Items(i));
}

// Returns the first match at or after StartIndex. The main shortcut is tested before the
// alternative one, so an action with the same key in both is reported once, as the main one. Flags
// only ever gains kfAlternate and is not reset, so a caller searching repeatedly must pass fresh
// flags each time.
int TVokKbdItems::FindActionByKey(TKeyModifiers Modifiers, std::uint16_t Key, int StartIndex, TKeyFlags &Flags) const
{
    for (int i = std::max(StartIndex, 0); i < Count(); ++i) {
        const TVokKbdItem &a = *FItems[size_t(i)];
        if (a.KeyCode == Key && a.KeyModifiers == Modifiers)
            return i;
        if (a.AltKeyCode == Key && a.AltKeyModifiers == Modifiers) {
            Flags.Include(TKeyFlag::kfAlternate);
            return i;
        }
    }
    return -1;
}

// The strings are compared exactly, including case. An empty Text would match actions that have no
// string, which is why ExecuteKeyString turns it away first.
int TVokKbdItems::FindActionByKeyString(const QString &Text, TKeyFlags &Flags, int StartIndex) const
{
    for (int i = std::max(StartIndex, 0); i < Count(); ++i) {
        const TVokKbdItem &a = *FItems[size_t(i)];
        if (a.KeyString == Text)
            return i;
        if (a.AltKeyString == Text) {
            Flags.Include(TKeyFlag::kfAlternate);
            return i;
        }
    }
    return -1;
}

// Takes a snapshot of the indexes whose category equals Name exactly. An action whose category
// changes later is not moved until the filter is set again. An empty name means no filter.
void TVokKbdItems::SetCategoryFilter(const QString &Name)
{
    FFilter = Name;
    FFiltered.clear();
    if (Name.isEmpty())
        return;
    for (int i = 0; i < Count(); ++i)
        if (FItems[size_t(i)]->Category == Name)
            FFiltered.append(i);
}

int TVokKbdItems::GetFilteredCount() const
{
    // The name, not the list, tells whether a filter is on: a filter without matches has to count
    // 0, not the whole list.
    return FFilter.isEmpty() ? Count() : int(FFiltered.size());
}

TVokKbdItem *TVokKbdItems::GetFilteredItem(int Index) const
{
    if (FFilter.isEmpty())
        return Items(Index);
    if (Index < 0 || Index >= FFiltered.size())
        return nullptr;
    // Translates a position in the filtered view to one in the full list: with FFiltered holding 2
    // and 5, Index 1 gives action 5.
    return Items(FFiltered[Index]);
}

// Names are compared without regard to case, and every action of that name gets the text. An
// unknown name changes nothing.
void TVokKbdItems::SetDisplayNameByName(const QString &Name, const QString &Text)
{
    for (auto &a : FItems)
        if (a->Name.compare(Name, Qt::CaseInsensitive) == 0)
            a->DisplayName = Text;
}

void TVokKbdItems::SetDescriptionByName(const QString &Name, const QString &Text)
{
    for (auto &a : FItems)
        if (a->Name.compare(Name, Qt::CaseInsensitive) == 0)
            a->Description = Text;
}

void TVokKbdItems::SetAltDescriptionByName(const QString &Name, const QString &Text)
{
    for (auto &a : FItems)
        if (a->Name.compare(Name, Qt::CaseInsensitive) == 0)
            a->AltDescription = Text;
}

TVokKbdCategoryItems::TVokKbdCategoryItems(TVokKeyboardControl *Owner) : QObject(Owner)
{
}

TVokKbdCategoryItems::~TVokKbdCategoryItems() = default;

TVokKbdCategoryItem *TVokKbdCategoryItems::GetItem(int Index) const
{
    if (Index < 0 || Index >= Count())
        return nullptr;
    return FItems[size_t(Index)].get();
}

TVokKbdCategoryItem *TVokKbdCategoryItems::Add()
{
    FItems.push_back(std::make_unique<TVokKbdCategoryItem>());
    return FItems.back().get();
}

void TVokKbdCategoryItems::Clear()
{
    FItems.clear();
}

void TVokKbdCategoryItems::Assign(const TVokKbdCategoryItems &Source)
{
    if (&Source == this)
        return;
    Clear();
    for (int i = 0; i < Source.Count(); ++i)
        Add()->Assign(*Source.GetItem(i));
}

// Kind picks the text: 0 display name, 1 description, 2 alternative description. The first
// category of that name decides, even when its text is empty; an unknown name or kind gives an
// empty string.
QString TVokKbdCategoryItems::GetCategoryText(const QString &Name, int Kind) const
{
    for (const auto &c : FItems) {
        if (c->Name.compare(Name, Qt::CaseInsensitive) != 0)
            continue;
        switch (Kind) {
        case 0:
            return c->DisplayName;
        case 1:
            return c->Description;
        case 2:
            return c->AltDescription;
        default:
            return QString();
        }
    }
    return QString();
}

// Unlike the reading side, this writes to every category of that name rather than only the first.
// An unknown kind changes nothing.
void TVokKbdCategoryItems::SetCategoryText(const QString &Name, int Kind, const QString &Text)
{
    for (auto &c : FItems) {
        if (c->Name.compare(Name, Qt::CaseInsensitive) != 0)
            continue;
        if (Kind == 0)
            c->DisplayName = Text;
        else if (Kind == 1)
            c->Description = Text;
        else if (Kind == 2)
            c->AltDescription = Text;
    }
}

// ---------------------------------------------------------------------------------------------------------
// The control

TVokKeyboardControl *CurrentKeyboardControl()
{
    return currentControl;
}

// Both collections are children of the control and are destroyed with it. The filter goes on the
// application object, which lets the control see the events of all windows; without an application
// object it receives none by itself.
TVokKeyboardControl::TVokKeyboardControl(QObject *Owner)
    : QObject(Owner), FActions(new TVokKbdItems(this)), FCategories(new TVokKbdCategoryItems(this))
{
    currentControl = this;
    if (QCoreApplication *app = QCoreApplication::instance())
        app->installEventFilter(this);
}

TVokKeyboardControl::~TVokKeyboardControl()
{
    if (QCoreApplication *app = QCoreApplication::instance())
        app->removeEventFilter(this);
    // A newer control may have taken over in the meantime, and the end of an older one must not
    // unset it.
    if (currentControl == this)
        currentControl = nullptr;
}

// Records the present keys and conditions as the defaults. It has to run after the actions are set
// up and before LoadKeysFromIni, or the user's keys would become the defaults.
void TVokKeyboardControl::Loaded()
{
    FDefaults.clear();
    for (int i = 0; i < FActions->Count(); ++i) {
        const TVokKbdItem &a = *FActions->Items(i);
        FDefaults.push_back({a.KeyCode, a.AltKeyCode, a.KeyModifiers, a.AltKeyModifiers, a.AllowConditions});
    }
}

void TVokKeyboardControl::RestoreDefaults()
{
    // Defaults belong to actions by position, so the order must not change after Loaded. The
    // smaller count guards against a list that has grown or shrunk since; actions beyond it keep
    // their keys.
    const int n = std::min(int(FDefaults.size()), FActions->Count());
    for (int i = 0; i < n; ++i) {
        TVokKbdItem &a = *FActions->Items(i);
        const Defaults &d = FDefaults[size_t(i)];
        a.KeyCode = d.KeyCode;
        a.AltKeyCode = d.AltKeyCode;
        a.KeyModifiers = d.KeyModifiers;
        a.AltKeyModifiers = d.AltKeyModifiers;
        a.AllowConditions = d.AllowConditions;
    }
}

// Runs one action and tells whether it used up the key. A refused action, one without a handler
// and one whose handler leaves allowKey true all give false, and the caller goes on to the next
// match.
bool TVokKeyboardControl::offer(TVokKbdItem *Action, TKeyFlags Flags)
{
    bool allow = true;
    if (OnAllow)
        OnAllow(Action, Action->AllowConditions, Action->AllowOperator, allow);
    if (!allow || !Action->OnActivate)
        return false;
    bool allowKey = true;
    // A copy: the handler may change or remove its own action.
    const TVokKeyboardActionEvent handler = Action->OnActivate;
    handler(Action, Flags, allowKey);
    // Only the local variable may be read here: after the handler has run, the action and even the
    // control may no longer exist.
    return !allowKey;
}

void TVokKeyboardControl::ExecuteKeyString(const QString &Text)
{
    if (Text.isEmpty())
        return;
    // A handler may delete this control. The guarded pointer then becomes null, and the loop ends
    // before it touches FActions again.
    const QPointer<TVokKeyboardControl> self(this);
    int index = 0;
    for (;;) {
        // Made anew each round, so that kfAlternate from one match does not stick to the next.
        TKeyFlags flags{TKeyFlag::kfString};
        const int found = FActions->FindActionByKeyString(Text, flags, index);
        if (found < 0)
            return;
        if (offer(FActions->Items(found), flags) || !self)
            return;
        index = found + 1;
    }
}

// Offers the key to each matching action in list order until one uses it up. True makes the event
// filter swallow the event. A keyboard key that no action used up goes on to OnKeyDown and
// OnKeyUpDown, and the result false still lets the widget have it.
bool TVokKeyboardControl::DispatchKey(std::uint16_t Key, TKeyModifiers Modifiers, TKeyPressType Press, TKeyFlags Flags,
                                      bool Down, bool FirstKey)
{
    const QPointer<TVokKeyboardControl> self(this);
    int index = 0;
    for (;;) {
        TKeyFlags flags = Flags;
        const int found = FActions->FindActionByKey(Modifiers, Key, index, flags);
        if (found < 0)
            break;
        TVokKbdItem *action = FActions->Items(found);
        // A match that does not want this kind of press ends the search altogether: later actions
        // with the same shortcut are not tried, and the general key handlers follow.
        if (!action->KeyPressType.Contains(Press))
            break;
        if (offer(action, flags))
            return true;
        // The handler has deleted the control, so no member may be used from here on.
        if (!self)
            return false;
        // Continues behind the match; starting at the same index would find the same action
        // forever.
        index = found + 1;
    }
    // Mouse clicks and wheel turns are offered to the actions only, not to the general key
    // handlers.
    if (Flags.Contains(TKeyFlag::kfMouse))
        return false;
    std::uint16_t key = Key;
    if (OnKeyDown) {
        Qt::KeyboardModifiers shift;
        if (Modifiers.Contains(TKeyModifier::kmShift))
            shift |= Qt::ShiftModifier;
        if (Modifiers.Contains(TKeyModifier::kmAlt))
            shift |= Qt::AltModifier;
        if (Modifiers.Contains(TKeyModifier::kmCtrl))
            shift |= Qt::ControlModifier;
        OnKeyDown(this, key, shift);
    }
    // OnKeyDown may have ended the control as well, so self is tested before the next member is
    // read.
    if (self && OnKeyUpDown)
        OnKeyUpDown(this, key, Down, FirstKey);
    return false;
}

bool TVokKeyboardControl::eventFilter(QObject *Watched, QEvent *Event)
{
    // Every input event reaches its window first and is then handed to a widget: looking at the window's
    // copy sees each event once, before the widget or the focus chain does.
    if (currentControl != this || !Watched->isWindowType())
        return false;
    // Other events leave here, before the scope object below touches FKeyWindow.
    switch (Event->type()) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::Wheel:
        break;
    default:
        return false;
    }
    // The window is known to the handlers while the event is offered (an action may open a window whose
    // own events are offered in between: each offer restores the window of the one around it). A handler
    // may end the control itself.
    struct keyWindowScope {
        // Both pointers are guarded: the control may be deleted during the offer, and the outer
        // window may be closed by then, in which case null is restored instead of a dangling
        // pointer.
        QPointer<TVokKeyboardControl> Control;
        QPointer<QWindow> Outer;
        // Example: a key in window A opens window B. FKeyWindow goes from null to A, an event of B
        // saves A and sets B, its end restores A, and the end of the first event restores null.
        keyWindowScope(TVokKeyboardControl *C, QWindow *W) : Control(C), Outer(C->FKeyWindow) { C->FKeyWindow = W; }
        ~keyWindowScope()
        {
            if (Control)
                Control->FKeyWindow = Outer;
        }
    } scope(this, static_cast<QWindow *>(Watched));
    switch (Event->type()) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease: {
        const auto *key = static_cast<QKeyEvent *>(Event);
        const bool down = Event->type() == QEvent::KeyPress;
        // X11 repeats a held key as release and press pairs; Windows repeats presses only.
        if (!down && key->isAutoRepeat())
            return false;
        // Qt's key event is turned into the Windows-style code that the key table and the actions
        // use.
        const std::uint16_t code = VirtualKeyOfKeyEvent(*key);
        if (code == 0)
            return false; // a key without a code must not match the actions that have no key
        TKeyModifiers modifiers = modifiersOf(key->modifiers());
        ownModifier(code, down, modifiers);
        // A held key thus gives kpDown once with FirstKey true, then kpRepeat with FirstKey false,
        // and on its real release kpUp with Down false.
        const TKeyPressType press = !down ? TKeyPressType::kpUp
                                    : key->isAutoRepeat() ? TKeyPressType::kpRepeat
                                                          : TKeyPressType::kpDown;
        return DispatchKey(code, modifiers, press, TKeyFlags(), down, down && !key->isAutoRepeat());
    }
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick: {
        const auto *mouse = static_cast<QMouseEvent *>(Event);
        // Qt sends an ordinary press before the double-click event, so the single-click action is
        // offered first and the double-click action after it.
        const bool dbl = Event->type() == QEvent::MouseButtonDblClick;
        std::uint16_t code = 0;
        switch (mouse->button()) {
        case Qt::LeftButton:
            code = dbl ? KeyMouseLeftDblClick : KeyMouseLeftClick;
            break;
        case Qt::RightButton:
            code = dbl ? KeyMouseRightDblClick : KeyMouseRightClick;
            break;
        case Qt::MiddleButton:
            code = dbl ? KeyMouseMiddleDblClick : KeyMouseMiddleClick;
            break;
        default:
            return false;
        }
        return DispatchKey(code, modifiersOf(mouse->modifiers()), TKeyPressType::kpDown, TKeyFlags{TKeyFlag::kfMouse},
                           true, true);
    }
    case QEvent::Wheel: {
        const auto *wheel = static_cast<QWheelEvent *>(Event);
        // Only the sign of the vertical turn counts: one event is one step, so a delta of 240
        // triggers an action once, just as 120 does.
        const int delta = wheel->angleDelta().y();
        if (delta == 0)
            return false; // a sideways turn, or the end of a scroll gesture: no wheel message on Windows
        return DispatchKey(delta > 0 ? KeyMouseWheelUp : KeyMouseWheelDown, modifiersOf(wheel->modifiers()),
                           TKeyPressType::kpDown, TKeyFlags{TKeyFlag::kfMouse}, true, true);
    }
    default:
        return false;
    }
}

// Writes one entry per action under its name, so names have to be unique within the list for each
// action to keep its own keys.
void TVokKeyboardControl::SaveKeysToIni(TMemIniFile &Ini) const
{
    const QString section = QString::fromLatin1(KeyboardIniSection);
    for (int i = 0; i < FActions->Count(); ++i) {
        const TVokKbdItem &a = *FActions->Items(i);
        Ini.WriteString(section, a.Name, KeyConfigToText(a));
    }
}

void TVokKeyboardControl::LoadKeysFromIni(const TMemIniFile &Ini)
{
    const QString section = QString::fromLatin1(KeyboardIniSection);
    for (int i = 0; i < FActions->Count(); ++i) {
        TVokKbdItem &a = *FActions->Items(i);
        // The default "///" is shorter than KeyConfigFromText accepts, so an action without an
        // entry keeps its present keys.
        KeyConfigFromText(a, Ini.ReadString(section, a.Name, QStringLiteral("///")));
    }
}

bool TVokKeyboardControl::ExportKeysToHtml(const QString &FileName, TKbdAllowConditions Conditions, QString *Error) const
{
    // Width of the heading rows: action, main shortcut and alternative shortcut, plus one column
    // per requested condition. Two conditions make 5.
    const int columns = 3 + Conditions.Count();
    QStringList lines;
    lines << QStringLiteral("<html>") << QStringLiteral("<head>")
          << QStringLiteral("<meta http-equiv=\"Content-Type\" content=\"text/html; charset=utf-8\">")
          << QStringLiteral("<title>") + htmlText(S_EXPORT_KeyboardControls) + QStringLiteral("</title>")
          << QStringLiteral("</head>") << QStringLiteral("<body>") << QStringLiteral("<font face=\"Arial\">")
          << QStringLiteral("<table border=\"1\" cellpadding=\"2\" cellspacing=\"0\" style=\"border-collapse: collapse\" "
                            "bordercolor=\"#111111\" id=\"AutoNumber1\" width=\"0\">");
    const QString spanCell = QStringLiteral("    <td colspan=\"%1\">").arg(columns);
    lines << QStringLiteral("  <tr>") << spanCell
          << QStringLiteral("    <p align=\"center\"><b><font size=\"4\">") + htmlText(S_EXPORT_KeyboardControls)
                 + QStringLiteral("</font></b></td>")
          << QStringLiteral("  </tr>");
    auto headingCell = [](const QString &Text) {
        return QStringLiteral("    <td><p align=\"center\"><b><i>") + htmlText(Text) + QStringLiteral("</i></b></p></td>");
    };
    // Joins shortcut, description and remote text, leaving out empty parts: "Ctrl + S", "Save" and
    // "SV" read Ctrl + S (Save) with [SV] on a line below. Each part is escaped by itself, so that
    // the tags added here stay tags.
    auto keyCell = [](const QString &Shortcut, const QString &Description, const QString &RemoteText) {
        QString cell = QStringLiteral("    <td>") + htmlText(Shortcut);
        if (!Description.isEmpty())
            cell += QStringLiteral(" (") + htmlText(Description) + QLatin1Char(')');
        if (!RemoteText.isEmpty())
            cell += QStringLiteral("<br>[") + htmlText(RemoteText) + QLatin1Char(']');
        return cell + QStringLiteral("</td>");
    };
    for (int c = 0; c < FCategories->Count(); ++c) {
        const TVokKbdCategoryItem &category = *FCategories->GetItem(c);
        lines << QStringLiteral("  <tr>") << spanCell
              << QStringLiteral("    <p align=\"center\"><b>") + htmlText(category.DisplayName) + QStringLiteral("</b></td>")
              << QStringLiteral("  </tr>");
        // The rows come from the collection's own filter, which replaces one set before. Actions
        // whose category has no entry in FCategories do not appear in the table.
        FActions->SetCategoryFilter(category.Name);
        lines << QStringLiteral("  <tr>") << headingCell(S_EXPORT_Action) << headingCell(category.Description)
              << headingCell(category.AltDescription) << QStringLiteral("  </tr>");
        for (int i = 0; i < FActions->GetFilteredCount(); ++i) {
            const TVokKbdItem &a = *FActions->GetFilteredItem(i);
            if (a.Hidden)
                continue;
            lines << QStringLiteral("  <tr>") << QStringLiteral("    <td>") + htmlText(a.DisplayName) + QStringLiteral("</td>")
                  << keyCell(a.ShortcutText(0), a.Description, a.KeyString)
                  << keyCell(a.ShortcutText(1), a.AltDescription, a.AltKeyString);
            // The cells follow the bit order of the conditions, and only requested ones get a
            // cell, which keeps the row as wide as columns says.
            for (unsigned bit = 0; bit < 4; ++bit) {
                const auto condition = TKbdAllowCondition(bit);
                if (Conditions.Contains(condition))
                    lines << QStringLiteral("<td><p align=\"center\">")
                                 + (a.AllowConditions.Contains(condition) ? QLatin1Char('+') : QLatin1Char('-'))
                                 + QStringLiteral("</p></td>");
            }
            lines << QStringLiteral("  </tr>");
        }
    }
    lines << QStringLiteral("</table>") << QStringLiteral("</font>") << QStringLiteral("</body>") << QStringLiteral("</html>");

    // QSaveFile writes to a temporary file and replaces the target on commit, so an existing file
    // survives a failed export.
    QSaveFile file(FileName);
    if (!file.open(QIODevice::WriteOnly)) {
        LogFormat(QStringLiteral("Keyboard controls not exported to %s: %s"), {FileName, file.errorString()});
        if (Error)
            *Error = file.errorString();
        return false;
    }
    file.write(lines.join(QStringLiteral("\r\n")).toUtf8() + "\r\n");
    // Commit also fails when an earlier write went wrong, so this one test covers the write above.
    if (!file.commit()) {
        LogFormat(QStringLiteral("Keyboard controls not exported to %s: %s"), {FileName, file.errorString()});
        if (Error)
            *Error = file.errorString();
        return false;
    }
    return true;
}

// ---------------------------------------------------------------------------------------------------------
// Key names and the stored form

const std::array<TKeyNameRow, KeyNameCount> &KeyNameTable()
{
    // Built on first use, so it can also be called during static initialisation. Rows point to
    // keyTexts instead of copying them, so changed texts show without a rebuild. A key added to
    // builtInKeys needs KeyNameCount raised with it.
    static const std::array<TKeyNameRow, KeyNameCount> table = [] {
        std::array<TKeyNameRow, KeyNameCount> rows{};
        for (int i = 0; i < KeyNameCount; ++i)
            rows[size_t(i)] = TKeyNameRow{builtInKeys[i].Code, &keyTexts[i], builtInKeys[i].Text};
        return rows;
    }();
    return table;
}

// Puts back the built-in wording of all texts and so overwrites any translation they hold.
void InitKeyboardTexts()
{
    for (int i = 0; i < KeyNameCount; ++i)
        keyTexts[i] = QString::fromLatin1(builtInKeys[i].Text);
    for (const OtherText &t : otherTexts)
        *t.Variable = QString::fromLatin1(t.Wording);
}

// Gives the current wording, for display. Storing goes through storedKeyName instead, which does
// not change with the language.
QString KeyCodeToKeyName(std::uint16_t KeyCode)
{
    for (const TKeyNameRow &row : KeyNameTable()) {
        if (row.Code == KeyCode)
            return *row.Text;
    }
    return QLatin1Char('#') + QString::number(KeyCode);
}

std::uint16_t KeyNameToKeyCode(const QString &Name)
{
    // Current texts go first because this name is what the user saw or typed: if a translated name
    // equals the built-in name of another key, the translated one wins.
    return keyCodeOf(Name, false);
}

QString KeyConfigToText(const TVokKbdItem &Action)
{
    // S without modifiers, conditions, alternative key or strings gives
    // "FFFF-FFFF-FFFF-S|-NONE-||". If the last string ends in a space or control character, a
    // closing bar follows, so that the entry does not end in a blank.
    return flagsText(Action.KeyModifiers) + QLatin1Char('-') + flagsText(Action.AltKeyModifiers) + QLatin1Char('-')
           + flagsText(Action.AllowConditions) + QLatin1Char('-') + storedKeyName(Action.KeyCode) + QLatin1Char('|')
           + storedKeyName(Action.AltKeyCode) + QLatin1Char('|') + Action.KeyString + QLatin1Char('|')
           + Action.AltKeyString + (Action.AltKeyString.isEmpty() || Action.AltKeyString.back().unicode() > 32
                                        ? QString()
                                        : QStringLiteral("|"));
}

void KeyConfigFromText(TVokKbdItem &Action, const QString &Text)
{
    // Too short a text changes nothing at all; an action is not left half read.
    if (Text.size() < 11)
        return;
    // WideStrToken cuts each field off the front of this copy, so the statements below must keep
    // the field order of KeyConfigToText.
    QString rest = Text;
    // The three flag groups come first, so that the key "-" after them reads as a key.
    Action.KeyModifiers = flagsFromToken<TKeyModifier>(WideStrToken(rest, QLatin1Char('-')));
    Action.AltKeyModifiers = flagsFromToken<TKeyModifier>(WideStrToken(rest, QLatin1Char('-')));
    Action.AllowConditions = flagsFromToken<TKbdAllowCondition>(WideStrToken(rest, QLatin1Char('-')));
    // Built-in texts go first because storedKeyName wrote them; a translation that happens to
    // equal another key's built-in name cannot redirect a stored key. An unreadable name gives 0,
    // no key.
    Action.KeyCode = keyCodeOf(WideStrToken(rest, QLatin1Char('|')), true);
    Action.AltKeyCode = keyCodeOf(WideStrToken(rest, QLatin1Char('|')), true);
    Action.KeyString = WideStrToken(rest, QLatin1Char('|'));
    Action.AltKeyString = WideStrToken(rest, QLatin1Char('|'));
}

// Hands the translator the addresses of the text variables. Key names are registered under their
// built-in wording, the other texts under their variable names, so changing either changes what a
// translation has to refer to.
void RegisterKeyboardTexts(TVokTranslatorStrings *Strings)
{
    if (!Strings)
        return;
    for (const TKeyNameRow &row : KeyNameTable())
        Strings->RegisterText(QString::fromLatin1(row.BuiltIn), row.Text);
    for (const OtherText &t : otherTexts)
        Strings->RegisterText(QString::fromLatin1(t.Name), t.Variable);
}
