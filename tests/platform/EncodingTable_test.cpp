/*
 * Checks the table of encodings offered to the user, and that its rows work with the text
 * converters. One test pins the order, group sizes and ids of the rows; another sends a sample
 * text through every row, to bytes and back. The rest cover the translation of display names and
 * the way from a locale to its row. Display and group names are shared state, so the test that
 * changes them has to put them back.
 */
#include "EncodingTable.h"

#include "TextCodec.h"
#include "VokTranslator.h"

#include <gtest/gtest.h>

#include <QSet>

namespace {

// A text each charset can hold, with line breaks where the charset has them.
QString sampleFor(const QString &charset)
{
    // The samples hold characters outside plain ASCII, so a converter that handles nothing but
    // ASCII would not pass. Charsets that can hold the same text share a row.
    struct { const char *charsets; const char *text; } samples[] = {
        {"UTF-8 UTF-16BE UTF-16LE UTF-32BE UTF-32LE UCS-2BE UCS-2LE UCS-4BE UCS-4LE UTF-7 C99 JAVA",
         "Žluťoučký kůň 😀 日本\r\n"},
        {"ISO-8859-1 MacRoman MAC ROMAN8 NEXTSTEP", "Café déjà vu\r\n"},
        {"ISO-8859-15 Windows-1252 CP858", "Café €\r\n"},
        {"ISO-8859-14", "Ŵales café\r\n"},
        {"MacIceland IBM861", "Þú ert ð\r\n"},
        {"ISO-8859-7 Windows-1253 MacGreek CP737 IBM869", "Καλημερα κοσμε\r\n"},
        {"ISO-8859-10 IBM865", "Åse Øre æ\r\n"},
        {"IBM860", "Ação São\r\n"},
        {"ISO-8859-3", "Ĉu ĝi ŝaltas\r\n"},
        {"Windows-1250 ISO-8859-2 MacCE IBM852", "Žluťoučký kůň\r\n"},
        {"IBM775 ISO-8859-4 ISO-8859-13 Windows-1257", "Ąžuolas ėjo\r\n"},
        {"MacCroatian", "Đuro Čović\r\n"},
        {"Windows-1251 ISO-8859-5 KOI8-R KOI8-RU MacCyrillic IBM855 IBM866", "Привет мир\r\n"},
        {"KOI8-U MacUkraine CP1125", "Привіт їжак\r\n"},
        {"ISO-8859-16", "Științe\r\n"},
        {"ISO-8859-6 Windows-1256 MacArabic", "مرحبا\r\n"},
        {"IBM864", "٠١٢ ؟ ﻡ\r\n"},  // Arabic letters in their presentation forms
        {"Windows-1255 IBM862 MacHebrew ISO_8859-8", "שלום\r\n"},
        {"ISO-8859-9 Windows-1254 MacTurkish IBM857", "Günaydın ĞŞİ\r\n"},
        {"Windows-1258", "Đôi ơ ư\r\n"},
        {"VISCII TCVN", "Việt Nam\r\n"},
        {"MacThai TIS-620 Windows-874", "สวัสดี\r\n"},
        {"KOI8-T", "Тоҷикистон\r\n"},
        {"CP932 EUC-JP Shift-JIS ISO-2022-JP ISO-2022-JP-1 ISO-2022-JP-2", "日本語テキスト\r\n"},
        {"JIS_X0201", "ｱｲｳ ABC\r\n"},
        {"ISO-IR-14 GB_1988-80/iso-ir-57", "ABC ¥\r\n"},
        {"JIS_X0208/JIS_C6226-1983 GB_2312-80/iso-ir-58", "中文"},
        {"JIS_X0212", "丂"},
        {"CP936 GB2312 GB18030 ISO-2022-CN ISO-2022-CN-EXT HZ-GB-2312", "中文字幕\r\n"},
        {"EUC-TW BIG5 BIG5-HKSCS CP950", "繁體中文\r\n"},
        {"CP949 ISO-IR-149/KSC_5601 EUC-KR CP1361 JOHAB ISO-2022-KR", "한국어 자막\r\n"},
        {"ARMSCII-8", "Բարեւ\r\n"},
        {"GEORGIAN-ACADEMY GEORGIAN-PS", "გამარჯობა\r\n"},
        {"CP853", "Ĝis ŝi\r\n"},
        {"IBM863", "Québec\r\n"},
        {"IBM-CP1133 MULELAO-1", "ສະບາຍດີ\r\n"},
        {"ISO-IR-165", "中文"},
    };
    for (const auto &s : samples) {
        // Charset names may hold a blank ("CP1361 JOHAB"): match whole names from a list of them.
        const QString list = QString::fromUtf8(s.charsets);
        // Blanks around both the list and the name keep a name from matching inside a longer one:
        // "ISO-8859-1" is not found in "ISO-8859-15 Windows-1252 CP858".
        if ((QLatin1Char(' ') + list + QLatin1Char(' ')).contains(QLatin1Char(' ') + charset + QLatin1Char(' ')))
            return QString::fromUtf8(s.text);
    }
    // An empty result means that no sample is listed, which the conversion test reports as a
    // failure.
    return QString();
}

}  // namespace

TEST(EncodingTable, RowsGroupsAndIds)
{
    int groupSizes[EncodingGroupCount] = {};
    QSet<int> ids;
    int emptyNames = 0;
    int lastGroup = 0;
    for (const TEncodingTableEntry &e : EncodingTable) {
        // Fatal, because a group at or above the count would index past groupSizes below.
        ASSERT_LT(e.Group, EncodingGroupCount);
        // Groups that never go down keep the rows of one group next to each other.
        EXPECT_GE(e.Group, lastGroup) << "groups in order";
        lastGroup = e.Group;
        ++groupSizes[e.Group];
        EXPECT_FALSE(ids.contains(e.Id)) << e.Id;
        ids.insert(e.Id);
        EXPECT_TRUE(e.Id >= 0 && e.Id <= 255);
        // Adds 1 for a row without a display name and 0 otherwise.
        emptyNames += e.DisplayName.isEmpty();
    }
    // Adding or moving a row changes these sizes, so they must be updated along with the table.
    EXPECT_EQ(std::vector<int>(groupSizes, groupSizes + 7), (std::vector<int>{10, 16, 19, 8, 9, 27, 17}));
    EXPECT_EQ(emptyNames, 13);
    EXPECT_EQ(EncodingTable[0].CharsetName, "UTF-8");
    EXPECT_EQ(EncodingTable[0].Id, 27);
    // An id is not a row position: row 0 has id 27, and id 15 belongs to row 12.
    EXPECT_EQ(EncodingTableIndexOfId(15), 12);
    EXPECT_EQ(EncodingTable[12].DisplayName, "Western");
    EXPECT_EQ(EncodingTable[EncodingTableIndexOfId(89)].DisplayName, "Chinesse/Hong Kong/Taiwan");
    EXPECT_EQ(EncodingTable[EncodingTableIndexOfId(7)].CharsetName, "ISO_8859-8");
    EXPECT_EQ(EncodingTableIndexOfId(-1), -1);
    // An id that no row has gives -1, the same as a negative one.
    EXPECT_EQ(EncodingTableIndexOfId(23), -1);
    EXPECT_EQ(EncodingGroupName(0), "Unicode");
    EXPECT_EQ(EncodingGroupName(3), "Middle Eastern");
    EXPECT_EQ(EncodingGroupName(7), "");
}

// Every row either converts its sample text both ways or is refused with a clear error; the list
// of refused rows is fixed here so that a converter that goes missing shows.
TEST(EncodingTable, EveryRowConvertsOrIsRefused)
{
    QStringList refused;
    for (const TEncodingTableEntry &e : EncodingTable) {
        const QString sample = sampleFor(e.CharsetName);
        // A row added to the table needs a sample in sampleFor, or the test stops here.
        ASSERT_FALSE(sample.isEmpty()) << "no sample for " << e.CharsetName.toStdString();
        if (!CharsetAvailable(e.CharsetName)) {
            refused << e.CharsetName;
            QString error;
            // A refused charset must give no bytes at all and an error that names it, not a partly
            // converted text.
            EXPECT_TRUE(EncodeText(sample, e.CharsetName, &error).isEmpty());
            EXPECT_TRUE(error.contains(e.CharsetName));
            continue;
        }
        QString error;
        const QByteArray encoded = EncodeText(sample, e.CharsetName, &error);
        EXPECT_TRUE(error.isEmpty()) << e.CharsetName.toStdString();
        EXPECT_FALSE(encoded.contains('?')) << e.CharsetName.toStdString() << " lost characters";
        EXPECT_EQ(DecodeText(encoded, e.CharsetName, &error), sample) << e.CharsetName.toStdString();
        EXPECT_TRUE(error.isEmpty());
    }
    // The names are collected in table order, so this list depends on the order of the rows too.
    EXPECT_EQ(refused, (QStringList{"MULELAO-1", "ISO-IR-165", "CP853"}));
}

TEST(EncodingTable, LanguageFileReplacesNamesByCharsetName)
{
    TVokTranslatorStrings strings;
    RegisterEncodingTexts(&strings);
    // A null list must be accepted, and the count below shows that it adds nothing to the first
    // one.
    RegisterEncodingTexts(nullptr);
    // Rows are registered first and group names after them, so the groups start at index
    // EncodingTableCount.
    ASSERT_EQ(strings.Count(), EncodingTableCount + EncodingGroupCount);
    EXPECT_EQ(strings.GetName(0), "UTF-8");
    EXPECT_EQ(strings.GetName(EncodingTableCount), "icUnicode");
    EXPECT_EQ(strings.GetName(EncodingTableCount + 6), "icOthers");

    // ApplyTexts writes into the shared table and group names; the old texts are kept to undo that
    // at the end.
    const QString savedUtf16 = EncodingTable[1].DisplayName;
    const QString savedGroup = icWestE;
    const QString savedC99 = EncodingTable[EncodingTableIndexOfId(36)].DisplayName;
    // A row is looked up by its charset name and a group by its "ic" name, not by the wording
    // shown.
    strings.ApplyTexts({{"UTF-8", "Unikód"}, {"icWestE", "Západní Evropa"}, {"C99", "Escape C99"}});
    EXPECT_EQ(EncodingTable[0].DisplayName, "Unikód");
    EXPECT_EQ(EncodingTable[1].DisplayName, savedUtf16);  // the same wording, a row of its own
    EXPECT_EQ(EncodingGroupName(1), "Západní Evropa");
    EXPECT_EQ(EncodingTable[EncodingTableIndexOfId(36)].DisplayName, "Escape C99");
    // Later tests in the same process read the same table, so the changed names are set back.
    strings.ApplyTexts({{"UTF-8", "Unicode"}, {"icWestE", savedGroup}, {"C99", savedC99}});
}

// Every legacy code page a user's locale can give the system code page is a row of the table: a
// subtitle list read in it keeps it as its encoding and is written back in it.
TEST(EncodingTable, EveryLegacyCodePageOfALocaleIsARow)
{
    for (const char *locale : {"cs_CZ", "ru_RU", "en_US", "el_GR", "tr_TR", "he_IL", "ar_EG", "lt_LT", "vi_VN",
                               "th_TH", "ja_JP", "zh_CN", "zh_TW", "ko_KR"}) {
        const QString charset = LegacyCodePageOfLocale(QString::fromLatin1(locale));
        // The charset of the locale leads to an id and the id to a row; the name in that row must
        // then be the charset again, letter case aside.
        const int id = EncodingTableIdOfCharset(charset);
        EXPECT_GE(id, 0) << locale << " " << charset.toStdString();
        const int row = EncodingTableIndexOfId(id);
        // Fatal, since a row of -1 would be used as an index on the next line.
        ASSERT_GE(row, 0) << locale;
        EXPECT_EQ(EncodingTable[size_t(row)].CharsetName.compare(charset, Qt::CaseInsensitive), 0) << locale;
    }
    // Letter case does not matter in the lookup, and an unknown charset gives -1.
    EXPECT_EQ(EncodingTableIdOfCharset(QStringLiteral("windows-1250")), 13);
    EXPECT_EQ(EncodingTableIdOfCharset(QStringLiteral("no-such-set")), -1);
}
