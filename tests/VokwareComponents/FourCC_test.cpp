// Codec and WAVE format names.
#include "FourCC.h"

#include <gtest/gtest.h>

TEST(FourCC, DescriptionsByExactCode)
{
    struct Case
    {
        quint32 code;
        const char *description;
    } cases[] = {
        {0x44495658, "XviD MPEG-4 codec"},           // XVID, first character in the low byte
        {0x64697678, "Unknown"},                     // xvid in lower case is another code
        {0, "Unknown"},
        {0xFFFFFF02, "MPEG 1"},
        {0xFFFFFF00, "MPEG 2"},
        {0xFFFFFF03, "OggS"},
        {0xFFFFFF01, "Unknown"},
        {0x00424752, "Full Frames (Uncompressed)"},  // R G B and a zero byte
        {0x20003859, "Simple grayscale video"},
        {0x30303859, "Simple grayscale video"},      // Y800
        {0x58564944, "OpenDivX (DivX 4.0 and later)"},
        {0x31435047, "Unknown"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(FourCCDescription(qint32(c.code)), QString::fromUtf8(c.description)) << std::hex << c.code;
}

TEST(FourCC, WaveTagNamesFirstRowWins)
{
    struct Case
    {
        qint32 tag;
        const char *name;
    } cases[] = {
        {85, "MP3 (MPEG1 Layer-3)"},
        {0x2000, "Dolby AC3"},
        {4660, "Unknown (4660)"},
        {65290, "Vorbis"},
        {0, "Unknown Audio"},
        {0x10055, "Unknown (65621)"},  // the whole value is compared
        {-1, "Unknown (-1)"},
        {0xFFFF, "In Development / Unregistered"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(WaveFormatTagName(c.tag), QString::fromUtf8(c.name)) << c.tag;
}

TEST(FourCC, IntToHex4UsesLow16Bits)
{
    EXPECT_EQ(IntToHex4(85), QStringLiteral("0055"));
    EXPECT_EQ(IntToHex4(0x1FFFF), QStringLiteral("FFFF"));
    EXPECT_EQ(IntToHex4(0xFF0A), QStringLiteral("FF0A"));
    EXPECT_EQ(IntToHex4(0), QStringLiteral("0000"));
}
