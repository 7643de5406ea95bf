// Common tools: multi-line INI values, font text, hexadecimal, relative and absolute paths (Linux),
// HTML references, the language table and the system's names, tokens, drive kinds, date-time
// addition and insertion at a memo's caret.
#include "VokTools.h"

#include "JclFileUtilsWide.h"
#include "MemIniFile.h"

#include <QLocale>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <limits>

#include "QStringPrinter.h"

namespace {

const QString CR = QStringLiteral("\r");
const QString LF = QStringLiteral("\n");

// Texts that a multi-line value must bring back exactly.
QStringList hostileTexts()
{
    // The texts mix real line breaks with the two-character sequences that stand for them in a
    // value. A literal backslash-n must not come back as a line break, nor a real CR as a
    // backslash and an n. The INI file test uses the position in this list as the key, and takes
    // one copy of the list for both writing and reading.
    return {
        QString(),
        QStringLiteral("plain"),
        QStringLiteral("a") + CR + LF + QStringLiteral("b"),
        QStringLiteral("a") + LF + QStringLiteral("b") + CR,
        CR + CR + LF + LF,
        QStringLiteral("C:\\new\\report.txt"),      // backslash n, backslash r in a path
        QStringLiteral("\\n\\r"),                   // the escapes written out literally
        QStringLiteral("\\\\server\\share"),
        QStringLiteral("ends with a backslash\\"),
        QStringLiteral("\\"),
        QStringLiteral("\"quoted\""),
        QStringLiteral("\""),
        QStringLiteral("\"\""),
        QStringLiteral("\\\"looks escaped\""),      // the escaped form's own shape as a text
        QStringLiteral("\\\\n") + CR,
        QStringLiteral("  blanks and\ttabs  "),
        QStringLiteral("line\\") + CR + QStringLiteral("n"),
        QStringLiteral("Žluťoučký kůň \\nový"),
        QStringLiteral("{\\an8}\\N text"),
    };
}

TEST(VokToolsIniValue, ClassicFormIsKeptWhereItWorks)
{
    struct Case { QString text; QString value; };
    // CR is written as backslash-n and LF as backslash-r, so "a", CR, LF, "b" becomes a\n\rb
    // inside quotes. Inner quotes and backslashes are not escaped in this form: the server path
    // keeps its two leading backslashes, and a lone quote becomes three.
    const Case cases[] = {
        {QStringLiteral("a") + CR + LF + QStringLiteral("b"), QStringLiteral("\"a\\n\\rb\"")},
        {QString(), QStringLiteral("\"\"")},
        {QStringLiteral("\""), QStringLiteral("\"\"\"")},
        {QStringLiteral("\\\\server\\share"), QStringLiteral("\"\\\\server\\share\"")},
        {QStringLiteral("x\\") + CR, QStringLiteral("\"x\\\\n\"")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        EXPECT_EQ(StringsTextToIniValue(c.text), c.value);
    }
}

TEST(VokToolsIniValue, ValuesOfEarlierVersionsReadAsBefore)
{
    struct Case { QString value; QString text; };
    // Only the outer pair of quotes is removed, and a value without them is still decoded. In x\\n
    // the first backslash stays as text and the following backslash-n becomes CR. C:\new loses its
    // path here, since the classic form cannot tell a literal backslash-n from a written CR.
    const Case cases[] = {
        {QStringLiteral("\"a\\n\\rb\""), QStringLiteral("a") + CR + LF + QStringLiteral("b")},
        {QStringLiteral("\""), QStringLiteral("\"")},                 // a lone quote stays
        {QStringLiteral("\"\""), QString()},
        {QStringLiteral("abc\\n"), QStringLiteral("abc") + CR},       // unquoted
        {QStringLiteral("\"C:\\new\""), QStringLiteral("C:") + CR + QStringLiteral("ew")},
        {QStringLiteral("\"\\\\server\\share\""), QStringLiteral("\\\\server\\share")},
        {QStringLiteral("\"x\\\\n\""), QStringLiteral("x\\") + CR},
        {QStringLiteral("\"in \"quotes\"\""), QStringLiteral("in \"quotes\"")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.value.toStdString());
        EXPECT_EQ(IniValueToStringsText(c.value), c.text);
    }
}

// A text such as C:\new would be read back with a CR in the classic form. It is therefore written
// with a backslash before the opening quote and with its own backslashes doubled, and the reader
// must recognise that start to undo the doubling.
TEST(VokToolsIniValue, EveryTextComesBack)
{
    for (const QString &text : hostileTexts()) {
        SCOPED_TRACE(text.toStdString());
        const QString value = StringsTextToIniValue(text);
        // An INI value occupies one line, so a raw CR or LF left in it would cut the value short
        // in the file.
        EXPECT_FALSE(value.contains(CR) || value.contains(LF));
        EXPECT_EQ(IniValueToStringsText(value), text);
    }
    // The form that a backslash-n text needs.
    EXPECT_EQ(StringsTextToIniValue(QStringLiteral("C:\\new")), QStringLiteral("\\\"C:\\\\new\""));
}

// This adds the INI reader and writer to the round trip: quotes, leading blanks and backslashes
// also have to survive their handling of a value, not just the two conversion functions.
TEST(VokToolsIniValue, EveryTextComesBackThroughAnIniFile)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString fileName = dir.filePath(QStringLiteral("values.ini"));
    const QStringList texts = hostileTexts();
    {
        // The writing object lives in its own block and is gone before a second one opens the same
        // file, so the values read below come from the disk and not from the writer's memory.
        TMemIniFile ini(fileName);
        for (int i = 0; i < texts.size(); ++i)
            ini.WriteString(QStringLiteral("Lists"), QString::number(i), StringsTextToIniValue(texts[i]));
        // Reading back makes no sense if the file was not written, so a failure here ends the
        // test.
        ASSERT_TRUE(ini.UpdateFile());
    }
    TMemIniFile ini(fileName);
    for (int i = 0; i < texts.size(); ++i) {
        SCOPED_TRACE(texts[i].toStdString());
        EXPECT_EQ(IniValueToStringsText(ini.ReadString(QStringLiteral("Lists"), QString::number(i), QString())),
                  texts[i]);
    }
}

TEST(VokToolsFont, FontToText)
{
    TFont font;
    font.Font.setFamily(QStringLiteral("Arial"));
    font.Font.setPointSize(12);
    SetFontStyles(font.Font, fsBold | fsItalic);
    font.Color = clRed;
    font.Charset = 238;
    // The fields are name, colour as eight hexadecimal digits, point size, style letters and
    // character set, parted by "|". The colour has red in its lowest byte, so clRed is 000000FF.
    EXPECT_EQ(FontToText(&font), QStringLiteral("Arial|000000FF|12|bi|238"));

    font.Color = clWindowText; // a system colour keeps its high byte
    // The new set replaces the old one: bold and italic are gone from the next text, which has
    // "us" and not "bius".
    SetFontStyles(font.Font, fsUnderline | fsStrikeOut);
    EXPECT_EQ(FontToText(&font), QStringLiteral("Arial|FF000008|12|us|238"));

    EXPECT_EQ(FontToText(nullptr), QString());
}

TEST(VokToolsFont, TextToFont)
{
    struct Case { const char *text; const char *name; TColor color; int size; TFontStyles style; int charset; };
    // A size that is no number, is missing or is negative becomes 8, and an unreadable or missing
    // character set becomes 1. The character set keeps its low byte, so 300 gives 300 - 256 = 44.
    // Style letters may come in either case and in mixed order, and a sixth field is ignored.
    const Case cases[] = {
        {"Arial|000000FF|12|bi|238", "Arial", clRed, 12, fsBold | fsItalic, 238},
        {"Arial|000000FF|x|bi|y", "Arial", clRed, 8, fsBold | fsItalic, 1},
        {"Verdana", "Verdana", 0, 8, 0, 1},                       // missing fields are empty
        {"Verdana|FF000008|20|SUBI|0", "Verdana", clWindowText, 20, fsBold | fsItalic | fsUnderline | fsStrikeOut, 0},
        {"Liberation Sans|0000FF00|-3|u|300", "Liberation Sans", clLime, 8, fsUnderline, 44},
        {"Ěščř|1|9||1|extra", "Ěščř", 1, 9, 0, 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        TFont font;
        // Starting from bold and strikeout shows that an empty style field clears the styles:
        // "Verdana" alone must end with none.
        SetFontStyles(font.Font, fsBold | fsStrikeOut); // overwritten by the text
        TextToFont(QString::fromUtf8(c.text), &font);
        EXPECT_EQ(font.Font.family(), QString::fromUtf8(c.name));
        EXPECT_EQ(font.Color, c.color);
        EXPECT_EQ(font.Font.pointSize(), c.size);
        EXPECT_EQ(FontStylesOf(font.Font), c.style);
        EXPECT_EQ(font.Charset, c.charset);
    }
    TextToFont(QStringLiteral("Arial|0|12||1"), nullptr); // no font: nothing happens
}

TEST(VokToolsFont, StyleLetters)
{
    // Letters that stand for no style add nothing, so "xyz" gives an empty set and not an error.
    EXPECT_EQ(TextToFontStyle(QStringLiteral("us")), fsUnderline | fsStrikeOut);
    EXPECT_EQ(TextToFontStyle(QStringLiteral("xyz")), 0u);
    // The letters come out in the fixed order b, i, u, s whatever the order of the flags. With
    // false as the second argument the strikeout is left out, so strikeout with italic gives just
    // "i".
    EXPECT_EQ(FontStyleToText(fsBold | fsItalic | fsUnderline | fsStrikeOut, true), QStringLiteral("bius"));
    EXPECT_EQ(FontStyleToText(fsStrikeOut | fsItalic, false), QStringLiteral("i"));
    EXPECT_EQ(FontStyleToText(0, true), QString());
}

TEST(VokToolsHex, Conversions)
{
    struct Case { const char *text; std::int32_t value; };
    // A character that is no hexadecimal digit counts as a zero digit and does not end the number:
    // "1G" is 1 * 16 + 0 = 16. Nine digits overflow and keep the low 32 bits, so the leading 1 of
    // 123456789 is lost. Values from 80000000 up come out negative.
    const Case cases[] = {
        {"", 0}, {"1G", 16}, {"ff", 255}, {"000000FF", 255}, {"FFFFFFFF", -1},
        {"123456789", 0x23456789}, {"FF000008", static_cast<std::int32_t>(0xFF000008u)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(WideHexToInt(QString::fromLatin1(c.text)), c.value);
    }
    EXPECT_EQ(IntToHex8(255), QStringLiteral("000000FF"));
    // A negative number is written by its 32-bit pattern, so -1 gives eight F digits, which
    // WideHexToInt turns back into -1.
    EXPECT_EQ(IntToHex8(-1), QStringLiteral("FFFFFFFF"));
    EXPECT_EQ(IntToHex8(0x1FFFFFFF), QStringLiteral("1FFFFFFF"));
}

TEST(VokToolsPaths, RelativeFolderPath)
{
    struct Case { const char *base, *target, *expected; };
    // Both arguments are file paths, and their last part is dropped before the folders are
    // compared part by part. For /a/b/f.txt and /a/c/d/g.txt the folders /a/b and /a/c/d share /a,
    // so the result goes up once and then down: ../c/d. The same folder gives ".", and no result
    // ends with a separator.
    const Case cases[] = {
        {"/a/b/f.txt", "/a/b/g.txt", "."},
        {"/a/f.txt", "/a/b/c/g.txt", "b/c"},
        {"/a/b/c/f.txt", "/a/g.txt", "../.."},
        {"/a/b/f.txt", "/a/c/d/g.txt", "../c/d"},
        {"/x/f.txt", "/y/g.txt", "../y"},            // only the root in common
        {"/f.txt", "/x/g.txt", "x"},
        {"/a/b/f.txt", "/g.txt", "../.."},
        {"/A/f.txt", "/a/g.txt", "../a"},            // names compare with exact case
        {"/a/bc/f.txt", "/a/b/g.txt", "../b"},       // "b" is no prefix of "bc"
        {"/a/b/f.txt", "/a/bc/g.txt", "../bc"},
        {"/a/b:c/f.txt", "/a/b:c/d/g.txt", "d"},     // ":" is an ordinary character
        // Nothing in common (a relative folder against an absolute one): the target's folder.
        {"a/b/f.txt", "/x/g.txt", "/x"},
        {"/pl/f.txt", "x/g.txt", "x"},
        // Two folders relative to the current folder.
        {"f.txt", "g.txt", "."},
        {"f.txt", "sub/g.txt", "sub"},
        {"a/b/f.txt", "g.txt", "../.."},
        {"a/f.txt", "b/g.txt", "../b"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.base << " -> " << c.target);
        EXPECT_EQ(RelativeFolderPath(QString::fromUtf8(c.base), QString::fromUtf8(c.target)),
                  QString::fromUtf8(c.expected));
    }
}

TEST(VokToolsPaths, MakeRelativeAndAbsolute)
{
    struct Case { const char *base, *target, *relative; };
    // The result is the relative folder, a separator and the target's file name, so a file beside
    // the playlist becomes ./m.avi through the "." of the equal folders.
    const Case cases[] = {
        {"/pl/list.m3u", "/pl/m.avi", "./m.avi"},
        {"/pl/list.m3u", "/pl/sub/m.avi", "sub/m.avi"},
        {"/pl/list.m3u", "/media/film/m.avi", "../media/film/m.avi"},
        {"/home/u/pl/list.m3u", "/home/u/m.avi", "../m.avi"},
        {"/home/u/pl/list.m3u", "/home/m.avi", "../../m.avi"},
        {"/list.m3u", "/m.avi", "./m.avi"},
        {"/pl/list.m3u", "/m.avi", "../m.avi"},
        {"/pl/list.m3u", "/pl/a b/ů.avi", "a b/ů.avi"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.base << " -> " << c.target);
        const QString base = QString::fromUtf8(c.base);
        const QString relative = MakeRelativePath(base, QString::fromUtf8(c.target));
        EXPECT_EQ(relative, QString::fromUtf8(c.relative));
        // Resolving the relative path against the same base must give the target back, which ties
        // the two functions together: a change to the form one writes has to be understood by the
        // other.
        EXPECT_EQ(MakeAbsolutePath(relative, base), QString::fromUtf8(c.target));
    }
    // A target that shares nothing with the base stays absolute.
    EXPECT_EQ(MakeRelativePath(QStringLiteral("pl/list.m3u"), QStringLiteral("/x/m.avi")), QStringLiteral("/x/m.avi"));
}

TEST(VokToolsPaths, MakeAbsolutePath)
{
    struct Case { const char *path, *base, *expected; };
    // The path is joined to the base's folder and its "." and ".." parts are resolved:
    // sub/../m.avi ends as /pl/m.avi. With three steps up from /pl the first reaches the root and
    // the others have no effect. An empty path gives the folder with its separator, and "C:" is an
    // ordinary part of a name here.
    const Case cases[] = {
        {"./movie.avi", "/pl/list.m3u", "/pl/movie.avi"},
        {"../movie.avi", "/pl/list.m3u", "/movie.avi"},
        {"../../../movie.avi", "/pl/list.m3u", "/movie.avi"},   // no higher than the root
        {"sub/../m.avi", "/pl/list.m3u", "/pl/m.avi"},
        {"m.avi", "/pl/list.m3u", "/pl/m.avi"},
        {"/abs/m.avi", "/pl/list.m3u", "/abs/m.avi"},
        {"m.avi", "/list.m3u", "/m.avi"},                       // the root is a folder
        {"m.avi", "list.m3u", "./m.avi"},                        // a base without folder
        {"", "/pl/list.m3u", "/pl/"},
        {"C:m.avi", "/pl/list.m3u", "/pl/C:m.avi"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.path << " against " << c.base);
        EXPECT_EQ(MakeAbsolutePath(QString::fromUtf8(c.path), QString::fromUtf8(c.base)),
                  QString::fromUtf8(c.expected));
    }
    // A path from a playlist written on Windows, once its separators are turned.
    EXPECT_EQ(MakeAbsolutePath(WidePathFromWindows(QStringLiteral(".\\sub\\m.avi")), QStringLiteral("/pl/list.m3u")),
              QStringLiteral("/pl/sub/m.avi"));
}

TEST(VokToolsHtml, DecodeHtmlEntities)
{
    struct Case { const char *html, *text; };
    // A reference needs its semicolon. Without one, "&b" and "&#12a" stay as text, while a bare
    // "&" or a number that runs into the end of the text is dropped. Zero, half of a surrogate
    // pair (55357) and a number too large to hold each give the replacement character U+FFFD.
    // 128512 lies beyond 16 bits and takes two QChars.
    const Case cases[] = {
        {"caf&eacute;", "café"},
        {"a&b", "a&b"},
        {"&#65;&#x42;", "A&#x42;"},          // hexadecimal stays text
        {"x&#12", "x"},                      // an unfinished reference is dropped
        {"x&", "x"},
        {"&#12a", "&#12a"},
        {"&#;", "&#;"},                      // no number, no character
        {"&amp;lt;", "&lt;"},               // decoded once
        {"&euro; &EACUTE;", "&euro; &EACUTE;"}, // outside the table, exact case
        {"&#8364; &#269;", "€ č"},          // beyond 8 bits nothing is lost
        {"&#128512;", "\xF0\x9F\x98\x80"},   // beyond 16 bits too
        {"&#150;&#146;", "\xE2\x80\x93\xE2\x80\x99"}, // windows-1252 numbers as pages mean them
        {"&#0;&#55357;&#99999999999999999999;", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},
        {"&quot;Žluťoučký&quot; &lt;b&gt;", "\"Žluťoučký\" <b>"},
        {"&nbsp;&copy;&szlig;", "\xC2\xA0©ß"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.html);
        EXPECT_EQ(DecodeHtmlEntities(QString::fromUtf8(c.html)), QString::fromUtf8(c.text));
    }
}

TEST(VokToolsLanguages, Table)
{
    struct Case { int index; const char *text; std::uint16_t id; };
    // Different entries may share a text (1 and 34) or an identifier (30 and 77), so neither of
    // them identifies a table entry by itself.
    const Case cases[] = {
        {0, "DEF Default", 0x0800}, {1, "ENG English", 0x0409}, {34, "ENG English", 0x0409},
        {30, "SCR Croatian", 0x041A}, {77, "SCC Serbian", 0x041A}, {101, "SPA Spanish", 0x500A},
        {107, "VIE Vietnamese", 0x042A},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.index);
        EXPECT_EQ(LangTableEntryText(c.index), QString::fromLatin1(c.text));
        EXPECT_EQ(LangTable[c.index].Id, c.id);
    }
    // 107 is the last valid index. 108 and -1 give the dashes instead of reading outside the
    // table.
    EXPECT_EQ(LangTableEntryText(108), QStringLiteral("---"));
    EXPECT_EQ(LangTableEntryText(-1), QStringLiteral("---"));
    EXPECT_EQ(LangTableLocaleName(108), QStringLiteral("---"));
    // The whole entry text is compared with exact case, and 0 reports that nothing matched.
    EXPECT_EQ(LangTableTextToLCID(QStringLiteral("ENG English")), 0x0409);
    EXPECT_EQ(LangTableTextToLCID(QStringLiteral("SCC Serbian")), 0x041A);
    EXPECT_EQ(LangTableTextToLCID(QStringLiteral("eng English")), 0);

    // The code is the entry's three-letter prefix in lower case. 0x041A belongs to both SCR (30)
    // and SCC (77), so the order of the table decides the answer. Three blanks, not an empty
    // string, mean that nothing was found.
    EXPECT_EQ(LCIDToLangCode(0x041A), QStringLiteral("scr"));   // the first entry wins
    EXPECT_EQ(LCIDToLangCode(0x0C1A), QStringLiteral("scc"));
    EXPECT_EQ(LCIDToLangCode(0x0404), QStringLiteral("chi"));
    EXPECT_EQ(LCIDToLangCode(0x10409), QStringLiteral("   "));  // a sort identifier matches nothing
    EXPECT_EQ(LCIDToLangCode(0x0000), QStringLiteral("   "));
}

// QLocale::setDefault changes the whole process. The fixture puts the earlier default back in
// TearDown, which runs even after a failed check, so later tests do not inherit the language.
class VokToolsLocaleNames : public ::testing::Test {
protected:
    // A QLocale built without arguments is a copy of the current default, which makes it the value
    // to restore.
    void SetUp() override { saved = QLocale(); }
    void TearDown() override { QLocale::setDefault(saved); }
    QLocale saved;
};

TEST_F(VokToolsLocaleNames, InTheUsersLanguage)
{
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    EXPECT_EQ(LangTableLocaleName(2), QStringLiteral("Czech (Czechia)"));
    EXPECT_EQ(LangTableLocaleName(35), QStringLiteral("English (United Kingdom)"));
    // The bits above the low 16 are ignored here: 0x10405 is read as 0x0405. LCIDToLangCode
    // differs and finds nothing for such a value.
    EXPECT_EQ(LocaleCountryName(0x10405), QStringLiteral("Czechia"));
    EXPECT_EQ(LocaleCountryName(0x0407), QStringLiteral("Germany"));
    EXPECT_EQ(LocaleCountryName(0xFFFF), QString());

    QLocale::setDefault(QLocale(QLocale::Czech, QLocale::Czechia));
    EXPECT_EQ(LangTableLocaleName(2), QStringLiteral("čeština (Česko)"));
    EXPECT_EQ(LocaleCountryName(0x10407), QStringLiteral("Německo"));
    // What this name says depends on the machine that runs the test, so it is checked just for not
    // being empty.
    EXPECT_FALSE(LangTableLocaleName(0).isEmpty()); // the system's own language
}

TEST_F(VokToolsLocaleNames, CountryNameList)
{
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    const QStringList names = CountryNameList().split(QLatin1Char(','));
    // Counting instead of searching also catches a country listed twice, which matters because one
    // country can belong to several languages.
    for (const char *country : {"Czechia", "United States", "Spain", "Mexico", "Saudi Arabia", "Switzerland"})
        EXPECT_EQ(names.count(QString::fromLatin1(country)), 1) << country;
    // An empty part would mean a leading, trailing or doubled comma in the list.
    EXPECT_FALSE(names.contains(QString()));
}

TEST(VokToolsTokens, NextTrimmedToken)
{
    const QString s = QStringLiteral("a, b ,c");
    // The index counts from 1 and is moved past the delimiter. "a" ends at the comma in position
    // 2, so the index becomes 3; " b " ends at the comma in position 6, so it becomes 7. The last
    // token ends the text of length 7 and leaves 9, as if a delimiter stood at position 8.
    int index = 1;
    EXPECT_EQ(NextTrimmedToken(s, index, QLatin1Char(',')), QStringLiteral("a"));
    EXPECT_EQ(index, 3);
    EXPECT_EQ(NextTrimmedToken(s, index, QLatin1Char(',')), QStringLiteral("b"));
    EXPECT_EQ(index, 7);
    EXPECT_EQ(NextTrimmedToken(s, index, QLatin1Char(',')), QStringLiteral("c"));
    EXPECT_EQ(index, 9);
    EXPECT_EQ(NextTrimmedToken(s, index, QLatin1Char(',')), QString());
    EXPECT_EQ(index, 9);

    struct Case { const char *text; int index; const char *token; int next; };
    // An index of 0 or beyond the length gives an empty token and does not move, unlike an empty
    // token inside the text, which moves past its delimiter. "abc," shows both sides: from 4 the
    // empty token before the comma moves the index to 5, one past the end.
    const Case cases[] = {
        {"a,,b", 3, "", 4},
        {"\t x \x01;y", 1, "x", 7},
        {"abc", 0, "", 0},
        {"abc", 4, "", 4},
        {"abc,", 4, "", 5},
        {"\xC2\xA0x\xC2\xA0", 1, "\xC2\xA0x\xC2\xA0", 5}, // only characters up to the blank are trimmed
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        int i = c.index;
        // The delimiter is taken from the text itself: a semicolon anywhere in a case makes it the
        // delimiter, otherwise the comma is used.
        const QChar delimiter = QString::fromUtf8(c.text).contains(QLatin1Char(';')) ? QLatin1Char(';') : QLatin1Char(',');
        EXPECT_EQ(NextTrimmedToken(QString::fromUtf8(c.text), i, delimiter), QString::fromUtf8(c.token));
        EXPECT_EQ(i, c.next);
    }
}

TEST(VokToolsDrives, DriveTypeInSet)
{
    // The full set shows that DRIVE_NO_ROOT_DIR and a number outside the known types, such as 7,
    // belong to no kind. In particular, a missing root does not count as dkUnknown.
    const TDriveKinds all = DriveKindBit(dkUnknown) | DriveKindBit(dkRemovable) | DriveKindBit(dkFixed)
                            | DriveKindBit(dkRemote) | DriveKindBit(dkCDROM) | DriveKindBit(dkRAMDisk);
    struct Case { TDriveKinds kinds; int type; bool in; };
    const Case cases[] = {
        {DriveKindBit(dkCDROM), DRIVE_CDROM, true},     {DriveKindBit(dkCDROM), DRIVE_FIXED, false},
        {DriveKindBit(dkUnknown), DRIVE_UNKNOWN, true}, {DriveKindBit(dkRemovable), DRIVE_REMOVABLE, true},
        {DriveKindBit(dkFixed), DRIVE_FIXED, true},     {DriveKindBit(dkRemote), DRIVE_REMOTE, true},
        {DriveKindBit(dkRAMDisk), DRIVE_RAMDISK, true}, {all, DRIVE_NO_ROOT_DIR, false},
        {all, 7, false},                                {0, DRIVE_CDROM, false},
        {DriveKindBit(dkUnknown), DRIVE_NO_ROOT_DIR, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.kinds << " / " << c.type);
        EXPECT_EQ(DriveTypeInSet(c.kinds, c.type), c.in);
    }
}

TEST(VokToolsMemo, MemoInsertAtCaret)
{
    struct Case { QStringList lines; int line, column; QStringList expected; };
    const QString br = QStringLiteral("\\N");
    const Case cases[] = {
        {{"ab cd"}, 0, 2, {"ab\\N", " cd"}},
        {{"one", "two"}, 1, 0, {"one", "\\N", "two"}},
        {{"one", "two"}, 0, 3, {"one\\N", "", "two"}},
        {{"one"}, 0, 99, {"one\\N", ""}},
        {{}, 0, 0, {"\\N", ""}},
        {{"one"}, 5, 0, {"one"}},
        {{"one"}, -1, 0, {"one"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.lines.join('|').toStdString());
        QStringList lines = c.lines;
        MemoInsertAtCaret(lines, c.line, c.column, br);
        EXPECT_EQ(lines, c.expected);
    }
}

TEST(VokToolsText, CommonPrefixAndAnsiCharacters)
{
    // The first five characters, "2.06.", agree. Equal texts give their full length, and letters
    // of different case do not match.
    EXPECT_EQ(CommonPrefixLength(QStringLiteral("2.06.1"), QStringLiteral("2.06.4")), 5);
    EXPECT_EQ(CommonPrefixLength(QStringLiteral("abc"), QStringLiteral("abc")), 3);
    EXPECT_EQ(CommonPrefixLength(QStringLiteral("Ab"), QStringLiteral("ab")), 0);
    EXPECT_EQ(CommonPrefixLength(QString(), QStringLiteral("x")), 0);

    EXPECT_EQ(AnsiCharToWideChar('A'), QLatin1Char('A'));
    EXPECT_EQ(AnsiCharToWideChar(','), QLatin1Char(','));
    // Bytes from 80 to 9F follow windows-1252, so 80 is the euro sign and 96 the en dash. 81 has
    // no character there and keeps its own number. Where char is signed these bytes are negative,
    // so the conversion has to treat them as unsigned before any lookup.
    EXPECT_EQ(AnsiCharToWideChar('\x80'), QChar(0x20AC));
    EXPECT_EQ(AnsiCharToWideChar('\x96'), QChar(0x2013));
    EXPECT_EQ(AnsiCharToWideChar('\xE9'), QChar(0xE9));
    EXPECT_EQ(AnsiCharToWideChar('\x81'), QChar(0x81));
}

TEST(VokToolsDateTime, AddSecondsToDateTime)
{
    // UTC has no daylight saving changes, so the sums below hold on a machine in any time zone.
    const QDateTime start(QDate(2026, 1, 1), QTime(0, 0), Qt::UTC);
    struct Case { Extended seconds; QDateTime expected; };
    // 90061.5 seconds are one day, one hour, one minute and 1.5 seconds. The amount is rounded to
    // whole milliseconds: 1.0004 gives 1000 and 1.0006 gives 1001, while 59.9996 rounds to 60000
    // and moves on to the next minute. 400 days are 365 to the new year and 35 more to 5 February.
    // Not-a-number leaves the time as it was.
    const Case cases[] = {
        {90061.5L, QDateTime(QDate(2026, 1, 2), QTime(1, 1, 1, 500), Qt::UTC)},
        {1.0004L, QDateTime(QDate(2026, 1, 1), QTime(0, 0, 1, 0), Qt::UTC)},
        {1.0006L, QDateTime(QDate(2026, 1, 1), QTime(0, 0, 1, 1), Qt::UTC)},
        {59.9996L, QDateTime(QDate(2026, 1, 1), QTime(0, 1, 0, 0), Qt::UTC)},   // carried
        {86400.0L * 400, QDateTime(QDate(2027, 2, 5), QTime(0, 0), Qt::UTC)},
        {-1.5L, QDateTime(QDate(2025, 12, 31), QTime(23, 59, 58, 500), Qt::UTC)},
        {std::numeric_limits<Extended>::quiet_NaN(), start},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(static_cast<double>(c.seconds));
        EXPECT_EQ(AddSecondsToDateTime(start, c.seconds), c.expected);
    }
}

} // namespace
