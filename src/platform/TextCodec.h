#pragma once
// Character-set conversion of file text and byte order marks.
//
// Converters are tried in this order: ICU (ucnv), then glibc iconv, then the few tables of our
// own (C99 and JAVA escapes, the JIS X 0201/0208/0212 sets on their own, MacArabic, MacHebrew,
// MacIceland (glibc maps its eth to D with stroke),
// MacThai, MacCroatian, NEXTSTEP). A charset that none of them has is refused with a clear error,
// never guessed. The code pages of Windows in East Asia (CP932, CP936, CP949, CP950) are Windows' own
// tables, as its MultiByteToWideChar reads them, not IBM's of the same numbers. UCS-2 and UCS-4 are UTF-16
// and UTF-32. The converters never read or write a byte
// order mark themselves: that is up to the file layer (DetectBom, BomBytes).
//
// Bytes that the charset does not define or that are not valid in it decode to U+FFFD, whichever
// converter reads them, and so does a surrogate without its other half: decoded text holds only
// characters. Characters that the charset cannot hold are written as "?" (or the charset's own
// substitute where "?" does not exist); ICU's East Asian tables write a few invisible formatting
// characters (the soft hyphen, variation selectors) as nothing at all. The subtitle and text-editor
// saves read the bytes back and refuse to write what does not read back as the text.
#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>

enum class TBomKind { None, Utf8, Utf16LE, Utf16BE, Utf32LE, Utf32BE };

// The byte order mark at the start of bytes, and its length in bytes (0 when there is none).
TBomKind DetectBom(const QByteArray &bytes, int *bomLength = nullptr);
QByteArray BomBytes(TBomKind kind);

// True when some converter handles the charset (names are matched without regard to case).
bool CharsetAvailable(const QString &charsetName);
// On refusal the result is empty and *error says why; *error is emptied on success.
QString DecodeText(const QByteArray &bytes, const QString &charsetName, QString *error = nullptr);
QByteArray EncodeText(const QString &text, const QString &charsetName, QString *error = nullptr);
// A save's check of what it wrote: where text written in the charset and read back (readBack) first
// differs from the text (written), as the index in written of the first character that did not come
// back as itself; -1 when every character did. A character of the national standard behind the code page
// that the converter writes as the code of its twin and so comes back as the twin (CP932 writes the wave
// dash U+301C at 81 60, which reads as the fullwidth tilde U+FF5E) counts as come back.
qsizetype FirstCharacterNotReadBack(QStringView written, QStringView readBack, const QString &charsetName);

// The system code page, as the Windows platform had it, on Linux: bytes that are valid UTF-8 are
// UTF-8; other bytes are in the legacy Windows code page of the user's locale (SystemCodePageCharset):
// windows-1250 for a Czech user, windows-1252 for an English one.
//
// The locale that names the character type: LC_ALL, LC_CTYPE, LANG, the first that is set and not
// empty (as POSIX orders them); empty when none is.
QString CharacterTypeLocale();
// The legacy Windows code page of a POSIX locale name ("cs_CZ.UTF-8", "sr_RS@latin", "zh_TW"), as Windows
// gives the ANSI code page of the locale's language: Central European languages windows-1250, Cyrillic
// windows-1251, Greek 1253, Turkish 1254, Hebrew 1255, Arabic script 1256, Baltic 1257, Vietnamese
// 1258, Thai windows-874, Japanese CP932, Chinese CP936 (CP950 in Taiwan, Hong Kong and Macao), Korean
// CP949; every other locale ("C", "POSIX", "en_US", none) windows-1252.
QString LegacyCodePageOfLocale(const QString &locale);
// The legacy code page of the user's locale (CharacterTypeLocale); read from the environment each time.
QString SystemCodePageCharset();
// 8-bit text "in the system code page": UTF-8 when the bytes are valid UTF-8, else the bytes in
// SystemCodePageCharset().
QString DecodeSystemCodePage(const QByteArray &bytes);
// Text written in the system code page is UTF-8 (it holds every character). A file read in the legacy
// code page and written back unchanged is written in that code page by whoever remembers it (a subtitle
// list keeps the encoding it was read in).
QByteArray EncodeSystemCodePage(const QString &text);

// UTF-8 bytes as text with every character kept: a U+FEFF at the start is a character like any other.
// Only a file's first bytes are a byte order mark; whoever reads the file drops those before.
QString DecodeUtf8(QByteArrayView bytes);

// True when the bytes are well-formed UTF-8, as Qt's UTF-8 decoder sees it (no overlong forms, no
// surrogates, nothing above U+10FFFF, no sequence cut off at the end).
bool IsValidUtf8(QByteArrayView bytes);
// Writes text as UTF-8 at out, exactly as QString::toUtf8 does (a lone surrogate becomes "?"), and
// returns the end of what it wrote; out needs room for 3 bytes per UTF-16 code unit.
char *AppendUtf8(char *out, QStringView text);
