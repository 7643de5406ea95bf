/*
 * Holds the list of character encodings the program knows, grouped by region, with the texts shown
 * for them and lookups by number and by charset name. A row's group number leads through
 * EncodingGroupName to its heading, while its Id and charset name lead back to the row. The
 * display texts and headings are plain global variables. RegisterEncodingTexts hands their
 * addresses to a translator, so whoever reads them later sees whatever text they hold at that
 * moment.
 */
#include "EncodingTable.h"

#include "TranslatorStrings.h"

// Each row is group number, display text, Id and charset name. The Id is not the position: UTF-8
// stands at index 0 with Id 27, and ISO-8859-1 at index 10 with Id 0. Ids and charset names must
// stay unique, because both lookups stop at the first match. The array is not const since the
// display texts are registered by address; reordering rows after registration would leave those
// addresses pointing at other encodings' texts. Rows of group 6 may have an empty display text.
std::array<TEncodingTableEntry, EncodingTableCount> EncodingTable = {{
    {0, QStringLiteral("Unicode"), 27, QStringLiteral("UTF-8")},
    {0, QStringLiteral("Unicode"), 32, QStringLiteral("UTF-16BE")},
    {0, QStringLiteral("Unicode"), 33, QStringLiteral("UTF-16LE")},
    {0, QStringLiteral("Unicode"), 34, QStringLiteral("UTF-32BE")},
    {0, QStringLiteral("Unicode"), 35, QStringLiteral("UTF-32LE")},
    {0, QStringLiteral("Unicode"), 25, QStringLiteral("UCS-2BE")},
    {0, QStringLiteral("Unicode"), 30, QStringLiteral("UCS-2LE")},
    {0, QStringLiteral("Unicode"), 26, QStringLiteral("UCS-4BE")},
    {0, QStringLiteral("Unicode"), 31, QStringLiteral("UCS-4LE")},
    {0, QStringLiteral("Unicode"), 28, QStringLiteral("UTF-7")},
    {1, QStringLiteral("Western"), 0, QStringLiteral("ISO-8859-1")},
    {1, QStringLiteral("Western"), 12, QStringLiteral("ISO-8859-15")},
    {1, QStringLiteral("Western"), 15, QStringLiteral("Windows-1252")},
    {1, QStringLiteral("Western"), 47, QStringLiteral("MacRoman")},
    {1, QStringLiteral("Celtic"), 11, QStringLiteral("ISO-8859-14")},
    {1, QStringLiteral("Icelandic"), 45, QStringLiteral("MacIceland")},
    {1, QStringLiteral("Icelandic"), 102, QStringLiteral("IBM861")},
    {1, QStringLiteral("Greek"), 6, QStringLiteral("ISO-8859-7")},
    {1, QStringLiteral("Greek"), 16, QStringLiteral("Windows-1253")},
    {1, QStringLiteral("Greek"), 50, QStringLiteral("MacGreek")},
    {1, QStringLiteral("Greek"), 95, QStringLiteral("CP737")},
    {1, QStringLiteral("Greek"), 106, QStringLiteral("IBM869")},
    {1, QStringLiteral("Nordic"), 9, QStringLiteral("ISO-8859-10")},
    {1, QStringLiteral("Nordic"), 105, QStringLiteral("IBM865")},
    {1, QStringLiteral("Portuguese"), 101, QStringLiteral("IBM860")},
    {1, QStringLiteral("South European"), 2, QStringLiteral("ISO-8859-3")},
    {2, QStringLiteral("Central European"), 13, QStringLiteral("Windows-1250")},
    {2, QStringLiteral("Central European"), 1, QStringLiteral("ISO-8859-2")},
    {2, QStringLiteral("Central European"), 44, QStringLiteral("MacCE")},
    {2, QStringLiteral("Central European"), 24, QStringLiteral("IBM852")},
    {2, QStringLiteral("Baltic"), 96, QStringLiteral("IBM775")},
    {2, QStringLiteral("Baltic"), 3, QStringLiteral("ISO-8859-4")},
    {2, QStringLiteral("Baltic"), 10, QStringLiteral("ISO-8859-13")},
    {2, QStringLiteral("Baltic"), 20, QStringLiteral("Windows-1257")},
    {2, QStringLiteral("Croatian"), 46, QStringLiteral("MacCroatian")},
    {2, QStringLiteral("Cyrillic"), 14, QStringLiteral("Windows-1251")},
    {2, QStringLiteral("Cyrillic"), 4, QStringLiteral("ISO-8859-5")},
    {2, QStringLiteral("Cyrillic"), 22, QStringLiteral("KOI8-R")},
    {2, QStringLiteral("Cyrillic"), 40, QStringLiteral("KOI8-RU")},
    {2, QStringLiteral("Cyrillic"), 48, QStringLiteral("MacCyrillic")},
    {2, QStringLiteral("Cyrillic"), 98, QStringLiteral("IBM855")},
    {2, QStringLiteral("Cyrillic/Russian"), 42, QStringLiteral("IBM866")},
    {2, QStringLiteral("Cyrillic/Ukraine"), 39, QStringLiteral("KOI8-U")},
    {2, QStringLiteral("Cyrillic/Ukraine"), 49, QStringLiteral("MacUkraine")},
    {2, QStringLiteral("Romanian"), 38, QStringLiteral("ISO-8859-16")},
    {3, QStringLiteral("Arabic"), 5, QStringLiteral("ISO-8859-6")},
    {3, QStringLiteral("Arabic"), 19, QStringLiteral("Windows-1256")},
    {3, QStringLiteral("Arabic"), 53, QStringLiteral("MacArabic")},
    {3, QStringLiteral("Arabic"), 104, QStringLiteral("IBM864")},
    {3, QStringLiteral("Hebrew"), 18, QStringLiteral("Windows-1255")},
    {3, QStringLiteral("Hebrew"), 41, QStringLiteral("IBM862")},
    {3, QStringLiteral("Hebrew"), 52, QStringLiteral("MacHebrew")},
    {3, QStringLiteral("Hebrew Visual"), 7, QStringLiteral("ISO_8859-8")},
    {4, QStringLiteral("Turkish"), 8, QStringLiteral("ISO-8859-9")},
    {4, QStringLiteral("Turkish"), 17, QStringLiteral("Windows-1254")},
    {4, QStringLiteral("Turkish"), 51, QStringLiteral("MacTurkish")},
    {4, QStringLiteral("Turkish"), 99, QStringLiteral("IBM857")},
    {4, QStringLiteral("Vietnamese"), 21, QStringLiteral("Windows-1258")},
    {4, QStringLiteral("Thai"), 54, QStringLiteral("MacThai")},
    {4, QStringLiteral("Thai"), 63, QStringLiteral("TIS-620")},
    {4, QStringLiteral("Thai"), 64, QStringLiteral("Windows-874")},
    {4, QStringLiteral("Tajikistan"), 60, QStringLiteral("KOI8-T")},
    {5, QStringLiteral("Japanese"), 77, QStringLiteral("CP932")},
    {5, QStringLiteral("Japanese"), 67, QStringLiteral("ISO-IR-14")},
    {5, QStringLiteral("Japanese"), 68, QStringLiteral("JIS_X0201")},
    {5, QStringLiteral("Japanese"), 69, QStringLiteral("JIS_X0208/JIS_C6226-1983")},
    {5, QStringLiteral("Japanese"), 70, QStringLiteral("JIS_X0212")},
    {5, QStringLiteral("Japanese"), 75, QStringLiteral("EUC-JP")},
    {5, QStringLiteral("Japanese"), 76, QStringLiteral("Shift-JIS")},
    {5, QStringLiteral("Japanese"), 78, QStringLiteral("ISO-2022-JP")},
    {5, QStringLiteral("Japanese"), 79, QStringLiteral("ISO-2022-JP-1")},
    {5, QStringLiteral("Japanese"), 80, QStringLiteral("ISO-2022-JP-2")},
    {5, QStringLiteral("Chinesse"), 82, QStringLiteral("CP936")},
    {5, QStringLiteral("Chinesse"), 71, QStringLiteral("GB_1988-80/iso-ir-57")},
    {5, QStringLiteral("Chinesse"), 72, QStringLiteral("GB_2312-80/iso-ir-58")},
    {5, QStringLiteral("Chinesse"), 81, QStringLiteral("GB2312")},
    {5, QStringLiteral("Chinesse"), 83, QStringLiteral("GB18030")},
    {5, QStringLiteral("Chinesse"), 84, QStringLiteral("ISO-2022-CN")},
    {5, QStringLiteral("Chinesse"), 85, QStringLiteral("ISO-2022-CN-EXT")},
    {5, QStringLiteral("Chinesse"), 86, QStringLiteral("HZ-GB-2312")},
    {5, QStringLiteral("Chinesse Traditional"), 87, QStringLiteral("EUC-TW")},
    {5, QStringLiteral("Chinesse Traditional"), 88, QStringLiteral("BIG5")},
    {5, QStringLiteral("Chinesse Traditional"), 90, QStringLiteral("BIG5-HKSCS")},
    {5, QStringLiteral("Chinesse/Hong Kong/Taiwan"), 89, QStringLiteral("CP950")},
    {5, QStringLiteral("Korean"), 92, QStringLiteral("CP949")},
    {5, QStringLiteral("Korean"), 74, QStringLiteral("ISO-IR-149/KSC_5601")},
    {5, QStringLiteral("Korean"), 91, QStringLiteral("EUC-KR")},
    {5, QStringLiteral("Korean"), 93, QStringLiteral("CP1361 JOHAB")},
    {5, QStringLiteral("Korean"), 94, QStringLiteral("ISO-2022-KR")},
    {6, QString(), 36, QStringLiteral("C99")},
    {6, QString(), 37, QStringLiteral("JAVA")},
    {6, QString(), 43, QStringLiteral("MAC")},
    {6, QString(), 56, QStringLiteral("NEXTSTEP")},
    {6, QString(), 57, QStringLiteral("ARMSCII-8")},
    {6, QString(), 61, QStringLiteral("MULELAO-1")},
    {6, QString(), 58, QStringLiteral("GEORGIAN-ACADEMY")},
    {6, QString(), 59, QStringLiteral("GEORGIAN-PS")},
    {6, QString(), 107, QStringLiteral("CP1125")},
    {6, QString(), 55, QStringLiteral("ROMAN8")},
    {6, QString(), 65, QStringLiteral("VISCII")},
    {6, QString(), 66, QStringLiteral("TCVN")},
    {6, QString(), 73, QStringLiteral("ISO-IR-165")},
    {6, QStringLiteral("Multilingual Latin"), 97, QStringLiteral("CP853")},
    {6, QStringLiteral("Canadian French"), 103, QStringLiteral("IBM863")},
    {6, QStringLiteral("850 with Euro"), 100, QStringLiteral("CP858")},
    {6, QStringLiteral("IBM CP1133 Lao"), 62, QStringLiteral("IBM-CP1133")},
}};

// Headings of the groups 0 to 6, in that order. They are variables rather than constants because
// their addresses are given to the translator.
QString icUnicode = QStringLiteral("Unicode");
QString icWestE = QStringLiteral("West European");
QString icEastE = QStringLiteral("East European");
QString icMiddleEast = QStringLiteral("Middle Eastern");
QString icAsia = QStringLiteral("Asian");
QString icFarEast = QStringLiteral("Far Eastern");
QString icOthers = QStringLiteral("Others");

namespace {

// Ties a heading's translation key to the variable that holds its text. It stores the address and
// not the text, so a heading changed later is seen without touching this list.
struct GroupText {
    const char *name;
    QString *variable;
};

// The position here is the group number used in the first column of EncodingTable, so the order
// must follow that column: a Hebrew row has group 3 and finds "Middle Eastern". A new group needs
// its entry at the matching position.
const GroupText groupTexts[EncodingGroupCount] = {
    {"icUnicode", &icUnicode}, {"icWestE", &icWestE}, {"icEastE", &icEastE},
    {"icMiddleEast", &icMiddleEast}, {"icAsia", &icAsia}, {"icFarEast", &icFarEast},
    {"icOthers", &icOthers},
};

}  // namespace

// Returns a copy of the heading as it is now; a caller that keeps the copy must ask again after
// the texts have changed.
QString EncodingGroupName(int Group)
{
    // Both ends are checked because the number indexes a plain array; a number outside the range
    // gives an empty string.
    if (Group < 0 || Group >= EncodingGroupCount)
        return QString();
    return *groupTexts[Group].variable;
}

// Turns an Id into a position in EncodingTable by linear search, since Ids do not follow the row
// order: Id 12 (ISO-8859-15) gives 11.
int EncodingTableIndexOfId(int Id)
{
    for (int k = 0; k < EncodingTableCount; ++k)
        if (EncodingTable[k].Id == Id)
            return k;
    // 0 cannot mean "not found", being the position of UTF-8. Callers must test for -1 before
    // indexing the table.
    return -1;
}

// Gives the Id, not the position, so indexing the table with the result needs
// EncodingTableIndexOfId as a second step: "utf-8" gives 27, and 27 then gives position 0.
int EncodingTableIdOfCharset(const QString &Charset)
{
    // Only case is ignored. The whole name must match as spelled in the table, with no aliases:
    // "koi8-r" finds Id 22, but "utf8" without the hyphen finds nothing.
    for (const TEncodingTableEntry &row : EncodingTable)
        if (row.CharsetName.compare(Charset, Qt::CaseInsensitive) == 0)
            return row.Id;
    // Here too 0 is a real answer, the Id of ISO-8859-1, so an unknown or empty name is reported
    // as -1.
    return -1;
}

// Registers the address of each display text and heading. The addresses stay valid because the
// table and the headings have static storage and the array never reallocates.
void RegisterEncodingTexts(TVokTranslatorStrings *Strings)
{
    // Without a translator the built-in English texts simply stay in place.
    if (!Strings)
        return;
    // The charset name is the key, as display texts repeat: "Western" stands in four rows, each
    // registered on its own. Renaming a charset therefore changes its translation key as well as
    // its lookup name. The loop variable must be a reference, or the address of a temporary copy
    // would be registered.
    for (TEncodingTableEntry &e : EncodingTable)
        Strings->RegisterText(e.CharsetName, &e.DisplayName);
    // Headings go to the same translator under their identifier as key, so a new key should not
    // equal a charset name.
    for (const GroupText &g : groupTexts)
        Strings->RegisterText(QString::fromLatin1(g.name), g.variable);
}
