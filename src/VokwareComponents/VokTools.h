#pragma once
// Small services shared by several windows and formats: multi-line text as one INI value, fonts as
// text, hexadecimal helpers, relative and absolute paths between a base file and a target file,
// decoding of HTML character references, the language table with its three-letter codes, the
// system's names of languages and countries, a token reader, the drive-type test, adding seconds
// to a date-time, a common-prefix count and inserting text at a memo's caret.
//
// Texts are QString throughout (the program's 8-bit code page is UTF-8, so nothing is narrowed).
// Paths are Linux paths: "/" separates, there are no drives, names compare with exact case. A path
// read from a file written on Windows is turned into this form first (WidePathFromWindows).
#include <QDateTime>
#include <QFont>
#include <QLocale>
#include <QString>
#include <QStringList>
#include <cstdint>

#include "Colors.h"
#include "DelphiTypes.h"

// ---- Multi-line text as one INI value -------------------------------------------------------

// The text as one INI value: in double quotes, each carriage return written as "\n" and each line
// feed as "\r". A text that this form would not bring back unchanged (one holding a backslash
// followed by "n" or "r") is written in the escaped form \"...", see VokTools.cpp.
QString StringsTextToIniValue(const QString &Text);
// The inverse of StringsTextToIniValue; values written by earlier versions read as they always did.
QString IniValueToStringsText(const QString &Value);

// ---- Characters and text --------------------------------------------------------------------

// An 8-bit character of the program's 8-bit code page as a wide character. A byte of its own is
// UTF-8 only when it is ASCII; the others are read as windows-1252, like every 8-bit text that is
// not valid UTF-8.
QChar AnsiCharToWideChar(char C);

// Splits the memo line Line (0-based) at column Column (characters from the line start): the line
// becomes its first Column characters followed by Text, and the rest of the line follows as a new
// line. Lines holds the memo's lines; the caret is the caller's and does not move. A Line equal to
// the number of lines stands for an empty last line; a Line beyond that does nothing.
void MemoInsertAtCaret(QStringList &Lines, int Line, int Column, const QString &Text);

// Number of leading characters that A and B have in common (exact comparison).
int CommonPrefixLength(const QString &A, const QString &B);

// DateTime plus Seconds, added as whole days, hours, minutes, seconds and milliseconds (the
// milliseconds rounded, halves to even). Negative seconds are subtracted the same way; a value
// that is not a number leaves DateTime as it is.
QDateTime AddSecondsToDateTime(const QDateTime &DateTime, Extended Seconds);

// ---- Hexadecimal ----------------------------------------------------------------------------

// Hexadecimal digits to a 32-bit value: each character shifts the value four bits left and adds
// its digit (0-9, A-F, a-f; any other character adds 0). Only the last eight digits count.
std::int32_t WideHexToInt(const QString &Text);
// Eight upper-case hexadecimal digits of the 32-bit value.
QString IntToHex8(std::int32_t Value);

// ---- Fonts ----------------------------------------------------------------------------------

// Font styles as a set of bits, the layout the styles store: 1 bold, 2 italic, 4 underline,
// 8 strike-out.
enum TFontStyle : unsigned { fsBold = 1u, fsItalic = 2u, fsUnderline = 4u, fsStrikeOut = 8u };
using TFontStyles = unsigned;

// A font as the program keeps it: Qt's font plus what QFont does not hold, the colour and the
// Windows character set (1 = the platform's default).
struct TFont {
    QFont Font;
    TColor Color = clWindowText;
    std::uint8_t Charset = 1;
};

// "b" bold, "i" italic, "u" underline and, with AllowStrikeOut, "s" strike-out, in this order.
QString FontStyleToText(TFontStyles Style, bool AllowStrikeOut);
// The styles of the letters B, I, U and S found anywhere in Text, in either case.
TFontStyles TextToFontStyle(const QString &Text);
// The styles a QFont shows.
TFontStyles FontStylesOf(const QFont &Font);
// Sets bold, italic, underline and strike-out of Font from Style.
void SetFontStyles(QFont &Font, TFontStyles Style);
// "name|colour as 8 hex digits|size in points|style letters|character set"; empty without a font.
QString FontToText(const TFont *Font);
// Reads such a text into Font (nothing without a font). An unreadable size gives 8 points and an
// unreadable character set 1; missing fields count as empty texts.
void TextToFont(const QString &Text, TFont *Font);

// ---- Paths between a base file and a target file ---------------------------------------------

// The folder that leads from the folder of the file Base to the folder of the file Target: "."
// for the same folder, "b/c" below it, "../.." above it, "../c/d" beside it, and the target's
// folder unchanged when the two have nothing in common.
QString RelativeFolderPath(const QString &Base, const QString &Target);
// RelativeFolderPath with a trailing "/" (when not empty) and the file name of Target: "./m.avi"
// for a target in the base's folder.
QString MakeRelativePath(const QString &Base, const QString &Target);
// An absolute Path unchanged; a relative one joined to the folder of the file Base, with "." and
// ".." resolved: "./movie.avi" against "/pl/list.m3u" gives "/pl/movie.avi".
QString MakeAbsolutePath(const QString &Path, const QString &Base);

// ---- HTML -----------------------------------------------------------------------------------

// Decodes the named references of the entity table and decimal character references ("&#233;").
// Hexadecimal references and other named references stay as they are; a reference still open at
// the end of the text is dropped.
QString DecodeHtmlEntities(const QString &Html);

// ---- Languages and countries ------------------------------------------------------------------

constexpr int LangTableCount = 108;

struct TLangtableEntry {
    std::uint16_t Id;   // Windows language identifier
    char Code[4];       // three-letter code, lower case
    const char *Name;   // English name
};
// The language table, in its fixed order.
extern const TLangtableEntry LangTable[LangTableCount];

// The code of the first entry whose identifier equals Id (all 32 bits compared); three blanks
// when there is none.
QString LCIDToLangCode(std::uint32_t Id);
// The localised name of the entry's language (with its country, as the system names a locale), in
// the user's language; "---" for an index outside the table.
QString LangTableLocaleName(int Index);
// The localised name of the entry's language alone (no country), as the system names a language given
// without its country; "---" for an index outside the table.
QString LangTableLanguageName(int Index);
// "ENG English": the upper-cased code, a blank and the English name; "---" outside the table.
QString LangTableEntryText(int Index);
// The identifier of the first entry whose LangTableEntryText equals Text; 0 when none.
std::uint16_t LangTableTextToLCID(const QString &Text);
// The localised name of the locale's country; empty when the system names none.
QString LocaleCountryName(std::uint32_t Locale);
// The distinct LocaleCountryName texts of the locales of the language table, comma-separated.
QString CountryNameList();

// ---- Tokens and drives --------------------------------------------------------------------------

// From the 1-based Index up to the next Delimiter (or the end): the text with blanks and control
// characters trimmed at both ends; Index moves one past the delimiter (two past the end). Outside
// 1 .. length the result is empty and Index stays.
QString NextTrimmedToken(const QString &S, int &Index, QChar Delimiter);

// Windows drive types (the numbers stored and compared).
enum : int {
    DRIVE_UNKNOWN = 0,
    DRIVE_NO_ROOT_DIR = 1,
    DRIVE_REMOVABLE = 2,
    DRIVE_FIXED = 3,
    DRIVE_REMOTE = 4,
    DRIVE_CDROM = 5,
    DRIVE_RAMDISK = 6,
};
// Drive kinds of the drive test, standing for the drive types 0, 2, 3, 4, 5 and 6.
enum TDriveKind : unsigned { dkUnknown, dkRemovable, dkFixed, dkRemote, dkCDROM, dkRAMDisk };
using TDriveKinds = unsigned; // bit (1 << kind) per kind
constexpr TDriveKinds DriveKindBit(TDriveKind Kind) { return 1u << Kind; }
// True when a kind in Kinds stands for DriveType. The no-root-folder type is never in a set.
bool DriveTypeInSet(TDriveKinds Kinds, int DriveType);
// The optical drives of the machine as device paths ("/dev/sr0"), in the order of their numbers: the
// "sr" block devices the kernel lists in SysBlockFolder, whether a disc is in them or not.
QStringList OpticalDrives(const QString &SysBlockFolder = QStringLiteral("/sys/class/block"));
