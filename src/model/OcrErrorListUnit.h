#pragma once
// The program-wide list of text-recognition (OCR) error rules: what to search for, what to put in
// its place, where in a word the replacement applies and where the user is asked first; its
// built-in content, its INI form (".oce" files and the configuration file), the text tests of the
// repair, the repair itself and its per-rule statistics.
#include <QString>
#include <cstdint>
#include <functional>
#include <vector>

class TMemIniFile;
class TGenSubtitles;

// Where a rule applies or asks; the names are also those of the position texts.
enum TOcrPosition : std::uint8_t {
    wpNoWhere = 0,          // never
    wpBeginning = 1,        // at the line's start or after a space
    wpAnywhere = 2,         // always
    wpExceptBeginning = 3,  // not at the line's start and not after a space
    wpBetweenCaps = 4,      // IsAtCapsBoundary holds
    wpExceptCaps = 5,       // IsAtCapsBoundary does not hold
};

// One rule.
struct tOcrItem {
    QString SearchFor;                   // exact, case-sensitive; an empty one is never applied
    QString ReplaceWith;
    TOcrPosition ReplaceWhere = wpAnywhere;  // wpNoWhere switches the rule off
    TOcrPosition AskWhere = wpNoWhere;
    std::int32_t Used = 0;               // replacements made in the current repair run
    std::int32_t Rejected = 0;           // replacements the user declined in the current run
};

// The rules in the order the repair applies them.
struct tOcrErrors {
    std::vector<tOcrItem> Items;
    int Count() const { return int(Items.size()); }
};

// The program-wide rules: the built-in list from the start of the program.
extern tOcrErrors OcrErrors;
// The sums that FillOcrStats makes.
extern std::int32_t OcrTotalUsed;
extern std::int32_t OcrTotalRejected;

// The section of the rules in an INI file.
extern const QString OcrSection;      // "OCR_Errors"
// The rule editor's default file name.
extern const QString OcrDefaultFileName;  // "cw_ocr.oce"

void AddOcrError(const QString &SearchFor, const QString &ReplaceWith, TOcrPosition ReplaceWhere, TOcrPosition AskWhere);
void AddOcrErrorAnywhere(const QString &SearchFor, const QString &ReplaceWith);
// An empty rule (the rule editor's add command).
void AddEmptyOcrError();
// Removes the rule at Index; nothing outside 0..Count-1.
void DeleteOcrError(int Index);
// The 15 built-in rules in place of the list.
void SetDefaultOcrErrors();
// Zero counters in every rule (at the start of every repair run).
void ClearOcrStats();

// The language text of a position (S_OCRPOSITEM_...); empty for other values.
void OcrWhereText(int Value, QString &Text);
QString OcrWhereText(int Value);
// 1 to 5 when Text is the text of wpBeginning ... wpExceptCaps, letter case aside; else 0.
TOcrPosition OcrWhereFromText(const QString &Text);

// Whether a text found at the 1-based position Pos stands at a boundary of capitals. Digits,
// spaces and punctuation count as capitals (upper-casing leaves them unchanged).
bool IsAtCapsBoundary(int Pos, const QString &Text);
// RemoveMultiSpaces: trims and leaves no two spaces in a row (Changed set when spaces go);
// RemoveNumberSpaces: removes the spaces between two digits (Changed not set by this).
void OcrRemoveSpaces(QString &Text, bool RemoveNumberSpaces, bool RemoveMultiSpaces, bool &Changed);

// Writes Quote + Value + Quote; nothing without an INI object.
void IniWriteQuotedString(TMemIniFile *Ini, const QString &Section, const QString &Key, const QString &Value, QChar Quote);
// The key's text (Default when absent) without one leading and one trailing Quote; Default without
// an INI object.
void IniReadQuotedString(TMemIniFile *Ini, const QString &Section, const QString &Key, QString &Value, QChar Quote,
                         const QString &Default);

// Writes the rules into the file's section "OCR_Errors" (other sections kept), as UTF-8. Nothing
// when the list is empty; a file that cannot be read or written shows S_MSG_ErrorIniFile as an
// error. Returns whether the file was written.
bool SaveOcrErrors(const QString &FileName);
// The same into an INI object the caller writes (the section "OCR_Errors" replaced; nothing when the
// list is empty).
void SaveOcrErrorsToIni(TMemIniFile &Ini);
// Reads the rules from the file. False, with the built-in rules in place, when it holds no usable
// rule; false with the list unchanged when the file is there but cannot be read.
bool LoadOcrErrors(const QString &FileName);
// The same from an INI object already read.
bool LoadOcrErrorsFromIni(TMemIniFile &Ini);

// The repair (the editor's text-recognition repair and subtool run it).
//
// Whether a place found at the 1-based position Pos of Text qualifies for Where.
bool OcrPlaceQualifies(TOcrPosition Where, int Pos, const QString &Text);
// Asked before a replacement that needs confirmation: the rule, the line as it stands and the
// 1-based position of the found text. True replaces.
using TOcrAsk = std::function<bool(const tOcrItem &Rule, const QString &Text, int Pos)>;
// Applies every rule of OcrErrors, in list order, to Text. In each rule every qualifying place is
// replaced without a question unless ConfirmAll is on or the place also qualifies for the rule's
// AskWhere; then Ask decides (no Ask: declined). Each replacement adds 1 to the rule's Used, each
// declined one 1 to Rejected; the search goes on after the inserted text, so a replacement that
// contains its own search text ends. Returns whether Text changed.
bool OcrRepairText(QString &Text, bool ConfirmAll, const TOcrAsk &Ask);
// OcrRepairText over every line of every subtitle (lines stored through SetLineValue), then
// OcrRemoveSpaces on each line with the two options. Counters are not cleared first. Returns the
// number of subtitles changed.
int OcrRepairSubtitles(TGenSubtitles &Subs, bool ConfirmAll, const TOcrAsk &Ask, bool RemoveNumberSpaces,
                       bool RemoveMultiSpaces);
