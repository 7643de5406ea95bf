#pragma once
// The typed value that every page of a settings or menu tree carries: its kind, value and default,
// limits, pick list and the flags that decide whether it is stored, reset or edited. For the leaves of
// the settings tree it is the setting itself; the program reads it directly
// (FindPage(path)->Config()->BoolValue) and learns of changes through the owning page's
// CfgOnChangeValue.
//
// In the configuration file a value lives in the section named by its page's GetParentPath (the tree's
// root item name and the names of the page's ancestors, joined by ".") under the key of the page's own
// name: the leaf "WLPort" under "WinLirc" under "General" of the tree "CW_Config" is
// [CW_Config.General.WinLirc] WLPort=8765.
//
// Stored forms: booleans "1"/"0"; integers whole, in decimal, clamped to the value's limits first;
// floats with "." (read back with either "." or ","); texts in double quotes, UTF-8; string lists as
// one quoted value (StringsTextToIniValue). File and folder values read back with "\" turned into "/"
// (paths of a configuration written on Windows). The INI object writes a line break inside a value as a
// blank, so no value can break its line or add keys.
#include <QString>
#include <QStringList>
#include <functional>

#include "DelphiTypes.h"

class TMemIniFile;
class TVokOSDMenuPage;
class TVokConfigObject;

enum TConfigType : int {
    ctBool,        // BoolValue
    ctInt,         // IntValue
    ctIntPick,     // IntValue, an index into PickList
    ctFloat,       // FloatValue
    ctStr,         // StrValue
    ctStrFile,     // StrValue, a file path
    ctStrFolder,   // StrValue, a folder path (ends with "/" when picked in the folder dialog)
    ctStrFilePick, // StrValue = FilePrefix + a file name of PickList
    ctStrReadOnly, // StrValue, shown only, never stored
    ctStrFont,     // StrValue, a font as text (FontToText)
    ctSpecial,     // kept by the owning page's events
    ctStringList,  // Strings
    ctUserInit,    // nothing here: the settings view fills the subtree through callbacks
};

enum TConfigPickListType : int {
    cpNone,         // no pick list
    cpDropDown,     // pick list offered, free text allowed
    cpDropDownList, // only pick-list entries
};

// The events; they are properties of the owning page.
using TConfigEvent = std::function<void(TVokConfigObject *Sender)>;
using TInitPickListEvent = std::function<void(TVokConfigObject *Sender, QStringList &PickList)>;
using TCfgSpecialIniEvent = std::function<void(TVokConfigObject *Sender, TMemIniFile *Ini)>;

class TVokConfigObject {
public:
    explicit TVokConfigObject(TVokOSDMenuPage *Owner);
    TVokConfigObject(const TVokConfigObject &) = delete;
    TVokConfigObject &operator=(const TVokConfigObject &) = delete;

    TVokOSDMenuPage *Owner() const { return FOwner; }
    // The owner's Name, empty without an owner.
    QString OwnerName() const;

    // Copies PickType, the values and defaults, Min, Max, CfgType, Tag, ResetDefault, FontLimitSize,
    // ImageIndex, ReadOnly, NoSave and NoReset; not the owner, the three lists, FileFilter or
    // FilePrefix.
    void Assign(const TVokConfigObject &Source);

    // Store or read the value (nothing without an INI object or owner page, or with NoSave). Loading
    // fires the owning page's CfgOnChangeValue afterwards, for every kind.
    void SaveToIni(TMemIniFile *Ini) const;
    void LoadFromIni(TMemIniFile *Ini);

    // The text of Strings (each line followed by CR LF), and its inverse.
    QString StringsText() const;
    void SetStringsText(const QString &Text);

    TConfigType CfgType = ctBool;
    TConfigPickListType PickType = cpNone;
    QStringList PickList;
    bool BoolValue = false;
    bool BoolDefault = false;
    Int64 IntValue = 0;
    Int64 IntDefault = 0;
    Extended FloatValue = 0;
    Extended FloatDefault = 0;
    QString StrValue;
    QString StrDefault;
    QStringList Strings;
    QStringList StringsDefault;
    // Limits of ctInt and ctFloat values (whole-number kinds use them rounded, halves to even).
    Extended Min = -2147483647.0L;
    Extended Max = 2147483647.0L;
    QString FileFilter;  // filter of the file dialog ("Text|*.txt|All|*.*")
    QString FilePrefix;  // folder of ctStrFilePick names, initial folder of the file dialog
    int Tag = 0;         // lets one change handler serve many items
    int ImageIndex = -1; // image of the row in the settings grid (-1: the default image)
    bool ReadOnly = false;
    bool NoSave = false;       // neither stored nor read
    bool NoReset = false;      // left alone by a reset
    bool ResetDefault = true;  // the editor offers a button that restores the default
    bool FontLimitSize = true; // the font dialog keeps the font's size

private:
    TVokOSDMenuPage *FOwner;
};

// Lines as the text of a string list: each line followed by CR LF.
QString LinesToStringsText(const QStringList &Lines);
// A text split into lines at CR LF, LF or a lone CR; a line break at the very end adds no empty line.
QStringList StringsTextToLines(const QString &Text);
