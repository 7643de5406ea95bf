#pragma once
// Windows virtual-key codes, the form in which keys are stored (configuration file, keyboard actions),
// and the one table that maps Qt's key events onto them.
//
// The mapping follows what Windows reports for the same key press:
// - letters by the letter the key gives (Key_A .. Key_Z, whatever the layout), and by their position on
//   the US layout when the key gives no Latin letter;
// - digits and punctuation by their position on the US layout, never by the shifted symbol: Shift+1 is
//   "1" (49), not "!"; on X11 the position comes from the key's scan code, elsewhere from the US symbols;
// - the numeric keypad as NumLock makes it report: digits and operators as VK_NUMPAD0 .. VK_DIVIDE,
//   navigation keys (NumLock off) as the navigation keys;
// - modifier keys as VK_SHIFT, VK_CONTROL, VK_MENU (Alt), VK_LWIN/VK_RWIN (Meta);
// - media and volume keys as 173 .. 179.
// Keys with no Windows counterpart give 0, which never names a key.
#include <Qt>
#include <cstdint>

class QKeyEvent;

namespace VK {
constexpr std::uint16_t None = 0;
constexpr std::uint16_t Back = 8;
constexpr std::uint16_t Tab = 9;
constexpr std::uint16_t Clear = 12;
constexpr std::uint16_t Return = 13;
constexpr std::uint16_t Shift = 16;
constexpr std::uint16_t Control = 17;
constexpr std::uint16_t Menu = 18; // Alt
constexpr std::uint16_t Pause = 19;
constexpr std::uint16_t Capital = 20;
constexpr std::uint16_t Escape = 27;
constexpr std::uint16_t Space = 32;
constexpr std::uint16_t Prior = 33;
constexpr std::uint16_t Next = 34;
constexpr std::uint16_t End = 35;
constexpr std::uint16_t Home = 36;
constexpr std::uint16_t Left = 37;
constexpr std::uint16_t Up = 38;
constexpr std::uint16_t Right = 39;
constexpr std::uint16_t Down = 40;
constexpr std::uint16_t Snapshot = 44;
constexpr std::uint16_t Insert = 45;
constexpr std::uint16_t Delete = 46;
constexpr std::uint16_t LWin = 91;
constexpr std::uint16_t RWin = 92;
constexpr std::uint16_t Apps = 93;
constexpr std::uint16_t Numpad0 = 96;
constexpr std::uint16_t Multiply = 106;
constexpr std::uint16_t Add = 107;
constexpr std::uint16_t Subtract = 109;
constexpr std::uint16_t Decimal = 110;
constexpr std::uint16_t Divide = 111;
constexpr std::uint16_t F1 = 112;
constexpr std::uint16_t NumLock = 144;
constexpr std::uint16_t Scroll = 145;
constexpr std::uint16_t VolumeMute = 173;
constexpr std::uint16_t VolumeDown = 174;
constexpr std::uint16_t VolumeUp = 175;
constexpr std::uint16_t MediaNextTrack = 176;
constexpr std::uint16_t MediaPrevTrack = 177;
constexpr std::uint16_t MediaStop = 178;
constexpr std::uint16_t MediaPlayPause = 179;
constexpr std::uint16_t Oem1 = 186;      // ;:
constexpr std::uint16_t OemPlus = 187;   // =+
constexpr std::uint16_t OemComma = 188;  // ,<
constexpr std::uint16_t OemMinus = 189;  // -_
constexpr std::uint16_t OemPeriod = 190; // .>
constexpr std::uint16_t Oem2 = 191;      // /?
constexpr std::uint16_t Oem3 = 192;      // `~
constexpr std::uint16_t Oem4 = 219;      // [{
constexpr std::uint16_t Oem5 = 220;      // \|
constexpr std::uint16_t Oem6 = 221;      // ]}
constexpr std::uint16_t Oem7 = 222;      // '"
constexpr std::uint16_t Oem102 = 226;    // the extra key beside the left Shift of European keyboards
} // namespace VK

// The virtual-key code of a key: Qt's key code and modifiers (the keypad modifier decides the numeric
// keypad) and the native scan code (an X11 key code; 0 when the platform gives none).
std::uint16_t VirtualKeyFromQt(int QtKey, Qt::KeyboardModifiers Modifiers, quint32 NativeScanCode);
// The same for an event; the scan code is used only on X11 (xcb), where it names the key's position.
std::uint16_t VirtualKeyOfKeyEvent(const QKeyEvent &Event);
