// The table from Qt's key events to Windows virtual-key codes.
#include "VirtualKeys.h"

#include <QGuiApplication>
#include <QKeyEvent>

namespace {

// Keys whose code does not depend on the layout or on Shift.
struct KeyCode {
    int QtKey;
    // Must differ from VK::None: callers read that value as "not found", testing it as false, and
    // go on to the next step.
    std::uint16_t Code;
};

// Several Qt keys may share one code: Backtab, which Qt reports for Shift+Tab, gives Tab, so the
// Shift has to be read from the modifiers. Each Qt key stands here once, as the search stops at
// the first match.
constexpr KeyCode fixedKeys[] = {
    {Qt::Key_Backspace, VK::Back},
    {Qt::Key_Tab, VK::Tab},
    {Qt::Key_Backtab, VK::Tab},
    {Qt::Key_Clear, VK::Clear},
    {Qt::Key_Return, VK::Return},
    {Qt::Key_Enter, VK::Return},
    {Qt::Key_Shift, VK::Shift},
    {Qt::Key_Control, VK::Control},
    {Qt::Key_Alt, VK::Menu},
    {Qt::Key_AltGr, VK::Menu},
    {Qt::Key_Pause, VK::Pause},
    {Qt::Key_CapsLock, VK::Capital},
    {Qt::Key_Escape, VK::Escape},
    {Qt::Key_Space, VK::Space},
    {Qt::Key_PageUp, VK::Prior},
    {Qt::Key_PageDown, VK::Next},
    {Qt::Key_End, VK::End},
    {Qt::Key_Home, VK::Home},
    {Qt::Key_Left, VK::Left},
    {Qt::Key_Up, VK::Up},
    {Qt::Key_Right, VK::Right},
    {Qt::Key_Down, VK::Down},
    {Qt::Key_Print, VK::Snapshot},
    {Qt::Key_SysReq, VK::Snapshot},
    {Qt::Key_Insert, VK::Insert},
    {Qt::Key_Delete, VK::Delete},
    {Qt::Key_Meta, VK::LWin},
    {Qt::Key_Super_L, VK::LWin},
    {Qt::Key_Super_R, VK::RWin},
    {Qt::Key_Menu, VK::Apps},
    {Qt::Key_NumLock, VK::NumLock},
    {Qt::Key_ScrollLock, VK::Scroll},
    {Qt::Key_VolumeMute, VK::VolumeMute},
    {Qt::Key_VolumeDown, VK::VolumeDown},
    {Qt::Key_VolumeUp, VK::VolumeUp},
    {Qt::Key_MediaNext, VK::MediaNextTrack},
    {Qt::Key_MediaPrevious, VK::MediaPrevTrack},
    {Qt::Key_MediaStop, VK::MediaStop},
    {Qt::Key_MediaTogglePlayPause, VK::MediaPlayPause},
    {Qt::Key_MediaPlay, VK::MediaPlayPause},
    {Qt::Key_MediaPause, VK::MediaPlayPause},
};

// Digits and punctuation by the US symbols on either level of the key.
constexpr KeyCode usSymbols[] = {
    {Qt::Key_Exclam, '1'},          {Qt::Key_At, '2'},
    {Qt::Key_NumberSign, '3'},      {Qt::Key_Dollar, '4'},
    {Qt::Key_Percent, '5'},         {Qt::Key_AsciiCircum, '6'},
    {Qt::Key_Ampersand, '7'},       {Qt::Key_Asterisk, '8'},
    {Qt::Key_ParenLeft, '9'},       {Qt::Key_ParenRight, '0'},
    {Qt::Key_Minus, VK::OemMinus},  {Qt::Key_Underscore, VK::OemMinus},
    {Qt::Key_Equal, VK::OemPlus},   {Qt::Key_Plus, VK::OemPlus},
    {Qt::Key_BracketLeft, VK::Oem4}, {Qt::Key_BraceLeft, VK::Oem4},
    {Qt::Key_BracketRight, VK::Oem6}, {Qt::Key_BraceRight, VK::Oem6},
    {Qt::Key_Semicolon, VK::Oem1},  {Qt::Key_Colon, VK::Oem1},
    {Qt::Key_Apostrophe, VK::Oem7}, {Qt::Key_QuoteDbl, VK::Oem7},
    {Qt::Key_QuoteLeft, VK::Oem3},  {Qt::Key_AsciiTilde, VK::Oem3},
    {Qt::Key_Backslash, VK::Oem5},  {Qt::Key_Bar, VK::Oem5},
    {Qt::Key_Comma, VK::OemComma},  {Qt::Key_Less, VK::OemComma},
    {Qt::Key_Period, VK::OemPeriod}, {Qt::Key_Greater, VK::OemPeriod},
    {Qt::Key_Slash, VK::Oem2},      {Qt::Key_Question, VK::Oem2},
};

// Positions on the US layout by X11 key code (the Linux input code plus 8), for the keys whose symbol
// depends on the layout and on Shift.
struct ScanCode {
    quint32 Code;
    std::uint16_t VirtualKey;
};

// On a French layout the key with code 11 types "é" unshifted and "2" with Shift; both give '2'
// here. Oem102 can come only from this table, since no symbol maps to it.
constexpr ScanCode positions[] = {
    {10, '1'}, {11, '2'}, {12, '3'}, {13, '4'}, {14, '5'}, {15, '6'}, {16, '7'}, {17, '8'}, {18, '9'}, {19, '0'},
    {20, VK::OemMinus}, {21, VK::OemPlus}, {34, VK::Oem4}, {35, VK::Oem6}, {47, VK::Oem1}, {48, VK::Oem7},
    {49, VK::Oem3}, {51, VK::Oem5}, {59, VK::OemComma}, {60, VK::OemPeriod}, {61, VK::Oem2}, {94, VK::Oem102},
};

// Letter positions, for layouts whose keys give no Latin letter.
constexpr ScanCode letterPositions[] = {
    {24, 'Q'}, {25, 'W'}, {26, 'E'}, {27, 'R'}, {28, 'T'}, {29, 'Y'}, {30, 'U'}, {31, 'I'}, {32, 'O'}, {33, 'P'},
    {38, 'A'}, {39, 'S'}, {40, 'D'}, {41, 'F'}, {42, 'G'}, {43, 'H'}, {44, 'J'}, {45, 'K'}, {46, 'L'},
    {52, 'Z'}, {53, 'X'}, {54, 'C'}, {55, 'V'}, {56, 'B'}, {57, 'N'}, {58, 'M'},
};

std::uint16_t lookup(const KeyCode *Begin, const KeyCode *End, int QtKey)
{
    for (const KeyCode *k = Begin; k != End; ++k)
        if (k->QtKey == QtKey)
            return k->Code;
    return VK::None;
}

std::uint16_t lookupScan(const ScanCode *Begin, const ScanCode *End, quint32 Code)
{
    for (const ScanCode *k = Begin; k != End; ++k)
        if (k->Code == Code)
            return k->VirtualKey;
    return VK::None;
}

// Gives VK::None for keypad keys not named here, such as Enter or the arrows with NumLock off; the
// caller then finds them among the fixed keys.
std::uint16_t keypadKey(int QtKey)
{
    // Counts on the digits being consecutive in both sets: Key_7 gives Numpad0 + 7.
    if (QtKey >= Qt::Key_0 && QtKey <= Qt::Key_9)
        return std::uint16_t(VK::Numpad0 + (QtKey - Qt::Key_0));
    switch (QtKey) {
    case Qt::Key_Asterisk:
        return VK::Multiply;
    case Qt::Key_Plus:
        return VK::Add;
    case Qt::Key_Minus:
        return VK::Subtract;
    case Qt::Key_Period:
    case Qt::Key_Comma: // the keypad's decimal key gives a comma in some layouts
        return VK::Decimal;
    case Qt::Key_Slash:
        return VK::Divide;
    default:
        return VK::None;
    }
}

} // namespace

// Goes from the surest source to the weakest: keypad, fixed keys, function keys, Latin letters,
// then the key's position, or its symbol when no scan code is given. The first match wins, and
// VK::None means the key has no code here.
std::uint16_t VirtualKeyFromQt(int QtKey, Qt::KeyboardModifiers Modifiers, quint32 NativeScanCode)
{
    // Has to come first: further down, a keypad 5 without a scan code would be taken for the digit
    // '5' of the main row.
    if (Modifiers & Qt::KeypadModifier) {
        if (const std::uint16_t code = keypadKey(QtKey))
            return code;
    }
    if (const std::uint16_t code = lookup(std::begin(fixedKeys), std::end(fixedKeys), QtKey))
        return code;
    if (QtKey >= Qt::Key_F1 && QtKey <= Qt::Key_F24)
        return std::uint16_t(VK::F1 + (QtKey - Qt::Key_F1));
    // Qt's letter keys have the values of the ASCII capitals, as the Windows codes do. Testing the
    // letter before the position keeps the layout's own letters: the key with code 24 gives 'A' on
    // a French layout, but 'Q' on a Cyrillic one, where it falls through to letterPositions.
    if (QtKey >= Qt::Key_A && QtKey <= Qt::Key_Z)
        return std::uint16_t(QtKey);
    if (NativeScanCode != 0) {
        if (const std::uint16_t code = lookupScan(std::begin(positions), std::end(positions), NativeScanCode))
            return code;
        if (const std::uint16_t code = lookupScan(std::begin(letterPositions), std::end(letterPositions), NativeScanCode))
            return code;
        // With a scan code at hand the US symbols are not consulted, as they hold only for a US
        // layout.
        return VK::None;
    }
    if (QtKey >= Qt::Key_0 && QtKey <= Qt::Key_9)
        return std::uint16_t(QtKey);
    // Reached only with a scan code of 0: Shift+1 arriving as Key_Exclam gives '1'.
    return lookup(std::begin(usSymbols), std::end(usSymbols), QtKey);
}

std::uint16_t VirtualKeyOfKeyEvent(const QKeyEvent &Event)
{
    // Worked out once, at the first call, and kept for the process, so that call must come after
    // the application object has been created and the platform name is known.
    static const bool x11 = QGuiApplication::platformName() == QLatin1String("xcb");
    // The position tables hold X11 key codes, so on other platforms 0 is passed and the symbol
    // decides.
    return VirtualKeyFromQt(Event.key(), Event.modifiers(), x11 ? Event.nativeScanCode() : 0);
}
