// The ISO 639-2 language table: names and Windows language identifiers, first row wins.
#include "DirectVobSubFilter.h"

#include <gtest/gtest.h>

// Looks up language names, and in the second test Windows language identifiers, by three-letter
// code; a code without a row gives a text with "Unknown" or the identifier 0.
TEST(LanguageTable, NamesByCode)
{
    struct Case
    {
        const char *code;
        const char *name;
    } cases[] = {
        {"ENG", "English"},      {"eng", "English"},
        {"VSF", "VSFilter"},     {"vsf", "Unknown (vsf)"},  // only the caller's upper-case VSF
        {"xx", "Unknown (xx)"},  {"english", "Unknown (english)"},
        {"dut", "Dutch; Flemish"}, {"nld", "Unknown nld"},
        {"   ", "English-based (Other)"},
        {"abk", "Abkhazian"},    {"zun", "Zuni"},
        {"cze", "Czech"},        {"ger", "German"},
        {"", "Unknown ()"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(Iso6392LanguageName(QString::fromLatin1(c.code)), QString::fromUtf8(c.name)) << c.code;
}

TEST(LanguageTable, IdentifiersByCode)
{
    // Letter case does not matter for the rows here: "DUT" finds 0x13 just as lower-case "ger"
    // finds 7. The two-letter "en" is not taken as "eng" and gives 0.
    struct Case
    {
        const char *code;
        quint32 lcid;
    } cases[] = {
        {"eng", 9}, {"cze", 5}, {"ces", 0}, {"spa", 0}, {"vsf", 0}, {"ger", 7},
        {"DUT", 0x13}, {"fre", 0x0C}, {"jpn", 0x11}, {"zul", 0x35}, {"en", 0},
    };
    for (const Case &c : cases)
        EXPECT_EQ(Iso6392Lcid(QString::fromLatin1(c.code)), c.lcid) << c.code;
}
