#pragma once
// The program's table of 106 named text encodings in seven groups, from which the encoding menus
// are built. Display names and group names are named texts: built-in English wording, replaced by
// name when a language file is applied (the display names under the charset names, the group
// names under icUnicode .. icOthers, in the language file's EncodingNames element).
#include <QString>

#include <array>
#include <cstdint>

class TVokTranslatorStrings;

struct TEncodingTableEntry {
    std::uint8_t Group;    // 0..6, named by EncodingGroupName
    QString DisplayName;   // the row's named text; empty for 13 rows
    int Id;                // the encoding id, unique in the table (-1, "detect", is never in it)
    QString CharsetName;   // the standard charset name, also the key of the display name
};

constexpr int EncodingTableCount = 106;
constexpr int EncodingGroupCount = 7;

extern std::array<TEncodingTableEntry, EncodingTableCount> EncodingTable;

// The group names, named texts of their own.
extern QString icUnicode;
extern QString icWestE;
extern QString icEastE;
extern QString icMiddleEast;
extern QString icAsia;
extern QString icFarEast;
extern QString icOthers;

// The current name of a group; empty for a group outside 0..6.
QString EncodingGroupName(int Group);
// Position in EncodingTable of the first row with that id; -1 when none has it.
int EncodingTableIndexOfId(int Id);
// The id of the row whose charset name is Charset (without regard to case); -1 when none is.
int EncodingTableIdOfCharset(const QString &Charset);

// Registers with the main window's EncodingNames string table every row's display name under
// its charset name (table order), then the seven group names under their own names.
// Nothing when Strings is null.
void RegisterEncodingTexts(TVokTranslatorStrings *Strings);
