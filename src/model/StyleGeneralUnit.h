#pragma once
// Styles of subtitle text: the style record with its unset markers, the style with inheritance
// from the default style "*Default" (item 0 of its collection), the style collection shared by the
// whole program (GlobalStyles) and the style file (an INI text) it is saved to and loaded from.
#include <QList>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <memory>
#include <vector>

#include "DelphiTypes.h"
#include "VokTools.h"  // TFontStyles: 1 bold, 2 italic, 4 underline, 8 strike-out

class TMemIniFile;
class TStyleCol;

// Unset markers of the style values.
constexpr std::int32_t StyleUnsetInt = INT32_MIN;        // 0x80000000
constexpr std::uint32_t StyleUnsetColor = 0x1FFFFFFFu;   // also clNone
constexpr std::int32_t StyleUnsetChoice = -1;            // BorderStyle, SubPosition, SubAlign
constexpr std::uint8_t StyleDefaultCharset = 1;          // the platform's default character set

// Bits of a font style set (FontOptions), the same as TFontStyles.
constexpr std::uint8_t StyleFontBold = fsBold;
constexpr std::uint8_t StyleFontItalic = fsItalic;
constexpr std::uint8_t StyleFontUnderline = fsUnderline;
constexpr std::uint8_t StyleFontStrikeOut = fsStrikeOut;

// Every value of a style. Colours are Windows colour values 0x00BBGGRR.
struct TStyleRec {
    QString Name;
    QString FontName;
    std::int32_t FontSize = 0;                 // 0 or less: unset
    std::uint8_t FontOptions = 0;              // TFontStyles bits; empty: unset
    std::uint8_t FontCharset = StyleDefaultCharset;
    std::uint32_t FontColor = StyleUnsetColor;
    std::uint32_t Color2 = StyleUnsetColor;
    std::uint32_t Color3 = StyleUnsetColor;
    std::uint32_t ColorS = StyleUnsetColor;
    std::int32_t BorderStyle = StyleUnsetChoice;    // 1 outline with shadow, 3 opaque box
    std::int32_t OutlineWidth = StyleUnsetInt;
    std::int32_t ShadowWidth = StyleUnsetInt;
    std::int32_t SubPosition = StyleUnsetChoice;    // 0 bottom, 1 middle, 2 top
    std::int32_t SubAlign = StyleUnsetChoice;       // 1 left, 2 centre, 3 right
    std::int32_t MarginL = StyleUnsetInt;
    std::int32_t MarginR = StyleUnsetInt;
    std::int32_t MarginV = StyleUnsetInt;
    std::int32_t MarginV2 = StyleUnsetInt;
    std::int32_t AlphaLevel = StyleUnsetInt;
    std::int32_t ASSScaleX = StyleUnsetInt;
    std::int32_t ASSScaleY = StyleUnsetInt;
    std::int32_t ASSAngle = StyleUnsetInt;
    Extended ASSSpacing = 0.0L;
    std::int32_t Color1Alpha = StyleUnsetInt;
    std::int32_t Color2Alpha = StyleUnsetInt;
    std::int32_t Color3Alpha = StyleUnsetInt;
    std::int32_t ColorSAlpha = StyleUnsetInt;
};

// Every value unset, Name "------".
extern const TStyleRec BlankStyleRec;
// The built-in default style "*Default" (Verdana 24, yellow, outline 2, ...).
extern const TStyleRec DefaultStyleRec;

// The name of the default style.
extern const QString DefaultStyleName;

// Character sets of the style organizer's picker, in index order (19 entries).
extern const std::uint8_t StyleCharsets[19];

// Value indexes. Strings: 0 Name, 1 FontName. Integers: 0 FontSize, 1 BorderStyle, 2 OutlineWidth,
// 3 ShadowWidth, 4 SubPosition, 5 SubAlign, 6 MarginL, 7 MarginR, 8 MarginV, 9 MarginV2,
// 10 AlphaLevel, 11 ASSScaleX, 12 ASSScaleY, 13 ASSAngle, 14 Color1Alpha, 15 Color2Alpha,
// 16 Color3Alpha, 17 ColorSAlpha. Colours: 0 FontColor, 1 Color2, 2 Color3, 3 ColorS.
class TStyle
{
public:
    // Created blank (Clear) by its collection; a style with no collection never inherits.
    explicit TStyle(TStyleCol *Collection = nullptr);

    TStyleCol *Collection() const { return FCollection; }
    // Position in the collection; -1 without one.
    int Index() const;

    // Reads, with the default style's value in place of an unset one while InheritDefault is on.
    void GetStrValue(int Index, QString &Value) const;
    QString GetStrValue(int Index) const;
    std::int32_t GetIntValue(int Index) const;
    TFontStyles GetFontOptions() const;
    std::uint8_t GetFontCharset() const;
    std::uint32_t GetColor(int Index) const;
    // Every value through the reads above, Name included; ASSSpacing as stored.
    void GetStyleRec(TStyleRec &Rec) const;
    TStyleRec GetStyleRec() const;
    // The stored values, without inheritance.
    const TStyleRec &StoredRec() const { return FRec; }

    // Writes store the value unchanged; a bad index writes nothing.
    void SetStrValue(int Index, const QString &Value);
    void SetIntValue(int Index, std::int32_t Value);
    void SetFontOptions(TFontStyles Value);
    void SetFontCharset(std::uint8_t Value);
    void SetColor(int Index, std::uint32_t Value);
    void SetStyleRec(const TStyleRec &Rec);

    // Name and ASSSpacing as stored (shortcuts of the reads above).
    const QString &Name() const { return FRec.Name; }
    Extended ASSSpacing() const { return FRec.ASSSpacing; }

    bool InheritDefault() const { return FInheritDefault; }
    // Stores Value; always false for a style that belongs to no collection.
    void SetInheritDefault(bool Value);
    bool Local = false;       // kept in the user's own style store (the configuration file)
    bool Embedable = false;   // stored with the style; shown by the style organizer

    // Every value unset, Name "------", InheritDefault, Local and Embedable off.
    void Clear();
    // The built-in default values; InheritDefault off, Local on, Embedable off.
    void SetDefaultValues();
    // Copies Source's values as Source reads them (inherited values become this style's own).
    void Assign(const TStyle &Source);
    // Both switch this style's InheritDefault off first (the change stays); Name is not compared.
    bool SameValues(const TStyle &Other);
    bool SameAsRec(const TStyleRec &Rec);
    // StyleRecIsEmpty of GetStyleRec (inherited values count as set).
    bool IsEmpty() const;
    // InheritDefault off; values equal to the default style of Styles become unset.
    void ClearDefaultValues(TStyleCol *Styles);

private:
    friend class TStyleCol;
    const TStyle *defaultStyle() const;

    TStyleCol *FCollection;
    int FIndex = -1;
    bool FInheritDefault = false;
    TStyleRec FRec;
};

// Values of Rec equal to the default style's of Styles become unset (Name, FontOptions and
// ASSSpacing stay).
void StyleRecClearDefaults(TStyleRec &Rec, TStyleCol *Styles);
// True when every value but Name and ASSSpacing is unset.
bool StyleRecIsEmpty(const TStyleRec &Rec);
// True for the empty name and for "*Default" (exact case).
bool IsDefaultStyleName(const QString &Name);
// True for "Default" (exact case): the name an SSA or ASS script gives its own default style. The
// reader keeps that name in the events and adds the style under a name of its own, which becomes the
// document's DefaultStyleOverride; in a document with an override, "Default" stands for it.
bool IsFileDefaultStyleName(const QString &Name);
// One style as a section of a style file: its name, its font options and every value it has set,
// under the keys the style file uses (TStyleCol::SaveToIni). Reading takes the name and the values
// the section has into Rec; the others stay as Rec has them.
void WriteStyleRecSection(TMemIniFile &Ini, const QString &Section, const TStyleRec &Rec, bool Embedable);
void ReadStyleRecSection(TMemIniFile &Ini, const QString &Section, TStyleRec &Rec, bool &Embedable);
// Index of Code in StyleCharsets; 1 when it is not there.
int CharsetToIndex(std::uint8_t Code);
// The code at Index of StyleCharsets; 1 outside 0..18.
std::uint8_t IndexToCharset(int Index);

// The collection of styles. Item 0 is the default style.
class TStyleCol
{
public:
    TStyleCol();
    ~TStyleCol();
    TStyleCol(const TStyleCol &) = delete;
    TStyleCol &operator=(const TStyleCol &) = delete;

    int Count() const { return int(FItems.size()); }
    // The style at Index; nullptr outside 0..Count-1.
    TStyle *GetItem(int Index) const;
    TStyle *Items(int Index) const { return GetItem(Index); }
    TStyle *GetDefaultStyle() const { return GetItem(0); }

    // Appends a style with the built-in default values (Local on).
    TStyle *AddDefaultStyle();
    // Appends a blank style.
    TStyle *Add();
    // Deletes the style at Index (nothing outside 0..Count-1). Item 0 is not guarded.
    void Delete(int Index);
    // Removes every style (the default one too).
    void Clear();
    // Becomes a copy of Source, style by style.
    void Assign(const TStyleCol &Source);

    // The first style of that name (exact case); nullptr when none.
    TStyle *FindStyle(const QString &Name) const;
    // Base + "_0", "_1", ...: the first name no style has (never Base itself).
    QString MakeUniqueName(const QString &Base) const;
    // A blank style named MakeUniqueName(S_NewStyle).
    TStyle *AddNewStyle();
    // AddNewStyle, then Rec's values, Name included.
    TStyle *AddStyleRec(const TStyleRec &Rec);
    // The first style whose own values equal Rec (FindSameRec); else a new style with Rec's values
    // named MakeUniqueName(Name).
    TStyle *FindOrAddStyle(const TStyleRec &Rec, const QString &Name);
    // The first item S with Style.SameValues(S); Style's InheritDefault is off afterwards.
    TStyle *FindSameStyle(TStyle *Style) const;
    // The first item with SameAsRec(Rec); every item tested has InheritDefault off afterwards.
    TStyle *FindSameRec(const TStyleRec &Rec) const;
    // The first item whose font name, options and charset (read with inheritance) match; every
    // item tested has InheritDefault on afterwards.
    TStyle *FindByFont(const QString &FontName, TFontStyles Options, std::uint8_t Charset) const;
    TStyle *FindByFontName(const QString &FontName) const;
    // FindByFontName of the part of FileName before its first "_".
    TStyle *FindByEmbeddedFontName(const QString &FileName) const;
    // The style of that name, else the default style; its InheritDefault is switched on.
    TStyle *GetStyleOrDefault(const QString &Name) const;
    // Clears List and adds every style's name in order.
    void GetStyleNames(QStringList &List) const;
    // Deletes the first style of that name, if any.
    void DeleteStyle(const QString &Name);
    // Deletes every style above index 0 whose Local flag is off.
    void DeleteNonLocalStyles();

    // The style file. SaveToIni writes the local styles (all with SaveAll) into Ini.
    void SaveToIni(TMemIniFile &Ini, bool SaveAll);
    // Rebuilds the collection from Ini; false when the file holds no styles (only the built-in
    // default style is left).
    bool LoadFromIni(TMemIniFile &Ini);
    // Kind 1 only: the style sections of FileName are replaced, its other sections kept. A file that
    // is there but cannot be read is not written over (its other sections would be lost). On failure
    // the error text S_MSG_ErrorIniFile goes to the message box and FileError says why; returns
    // whether the file was written.
    bool SaveToFile(const QString &FileName, int Kind, bool SaveAll);
    bool SaveToIniFile(const QString &FileName, bool SaveAll);
    // LoadFromIni over the file. A file that is there but cannot be read leaves the collection as it
    // was: false, with FileError saying why (FileError is empty when the file was read, also when it
    // held no styles).
    bool LoadFromFile(const QString &FileName);
    bool LoadFromIniFile(const QString &FileName);
    // Why the last load or save of a style file failed to read or write it; empty otherwise.
    QString FileError;

private:
    friend class TStyle;
    void renumber(int From);
    std::vector<std::unique_ptr<TStyle>> FItems;
};

// The program-wide style list.
extern TStyleCol *GlobalStyles;
