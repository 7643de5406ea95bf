#pragma once
// Character-set conversion of file text and byte order marks.
//
// Converters are tried in this order: ICU (ucnv), then glibc iconv, then the few tables of our
// own (C99 and JAVA escapes, the JIS X 0201/0208/0212 sets on their own, MacArabic, MacHebrew,
// MacIceland (glibc maps its eth to D with stroke),
// MacThai, MacCroatian, NEXTSTEP). A charset that none of them has is refused with a clear error,
// never guessed. UCS-2 and UCS-4 are UTF-16 and UTF-32. The converters never read or write a byte
// order mark themselves: that is up to the file layer (DetectBom, BomBytes).
//
// Bytes that are not valid in the charset decode to U+FFFD; characters that the charset cannot
// hold are written as "?" (or the charset's own substitute where "?" does not exist).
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

// 8-bit text "in the system code page": UTF-8 when the bytes are valid UTF-8, else windows-1252.
QString DecodeSystemCodePage(const QByteArray &bytes);
// Text written in the system code page is UTF-8.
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
