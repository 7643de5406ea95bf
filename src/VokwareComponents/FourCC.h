#pragma once
// Names of video compression codes (FourCC) and of WAVE audio format tags.
#include <QString>
#include <QtGlobal>

// The description of a video compression code (four characters, the first in the low byte) or of
// one of the container markers 0xFFFFFF00 (MPEG 2), 0xFFFFFF02 (MPEG 1), 0xFFFFFF03 (Ogg);
// "Unknown" when the code has no row. Codes are compared exactly (no case folding).
QString FourCCDescription(qint32 code);
// The name of a WAVE format tag; "Unknown (<tag in decimal>)" when the tag has no row.
QString WaveFormatTagName(qint32 tag);
// Four upper-case hexadecimal digits of the value's low 16 bits.
QString IntToHex4(quint32 value);
