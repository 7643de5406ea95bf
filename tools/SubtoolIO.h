#pragma once
// Reading and writing subtitle files for subtool and the conversion benchmark: text decoding,
// line splitting, the call of each format's reader and writer, and the atomic write.
//
// Text files are read as UTF-8 (a byte-order mark removed; UTF-16 with a mark is understood; text
// that is not valid UTF-8 is read as windows-1252) and written as UTF-8 with CR LF line ends.
#include <QByteArray>
#include <QFile>
#include <QSaveFile>
#include <QString>
#include <QStringDecoder>
#include <QStringList>

#include "MemIniFile.h"
#include "NativeSubtitleUnit.h"
#include "SSALoaderUnit.h"
#include "SubtitleGeneralUnit.h"
#include "SubtitlesIOUnit.h"
#include "app/ProgramTexts.h"

namespace subtool {

inline QString decodeWindows1252(const QByteArray &bytes)
{
    static const char16_t high[32] = {0x20AC, 0x81, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                      0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x8D, 0x017D, 0x8F,
                                      0x90, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                      0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x9D, 0x017E, 0x0178};
    QString s(bytes.size(), Qt::Uninitialized);
    QChar *d = s.data();
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const uchar c = uchar(bytes[i]);
        d[i] = (c >= 0x80 && c < 0xA0) ? QChar(high[c - 0x80]) : QChar(c);
    }
    return s;
}

// Splits at CR LF, CR or LF; a break at the very end gives no extra empty line.
inline QStringList splitLines(const QString &text)
{
    QStringList lines;
    const QChar *p = text.constData();
    const qsizetype n = text.size();
    qsizetype start = 0;
    for (qsizetype i = 0; i < n; ++i) {
        const ushort c = p[i].unicode();
        if (c == '\n' || c == '\r') {
            lines.append(QString(p + start, i - start));
            if (c == '\r' && i + 1 < n && p[i + 1].unicode() == '\n')
                ++i;
            start = i + 1;
        }
    }
    if (start < n)
        lines.append(QString(p + start, n - start));
    return lines;
}

// Reads a text file into lines. Encoding: -1 automatic, 27 UTF-8, 33 UTF-16 LE, 32 UTF-16 BE;
// UsedEncoding receives the encoding id that was used.
inline bool readTextLines(const QString &path, int encoding, QStringList &lines, int &usedEncoding, QString &error)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        error = QStringLiteral("cannot open %1: %2").arg(path, f.errorString());
        return false;
    }
    QByteArray bytes = f.readAll();
    if (f.error() != QFileDevice::NoError) {
        error = QStringLiteral("cannot read %1: %2").arg(path, f.errorString());
        return false;
    }
    f.close();
    QString text;
    auto startsWith = [&](const char *mark, int len) { return bytes.size() >= len && memcmp(bytes.constData(), mark, size_t(len)) == 0; };
    if (encoding != -1 && encoding != 27 && encoding != 32 && encoding != 33) {
        error = QStringLiteral("encoding %1 is not supported yet (UTF-8 27, UTF-16 33 and 32)").arg(encoding);
        return false;
    }
    if ((encoding == -1 && startsWith("\xFF\xFE", 2)) || encoding == 33) {
        QStringDecoder dec(QStringConverter::Utf16LE);
        text = dec(startsWith("\xFF\xFE", 2) ? bytes.mid(2) : bytes);
        usedEncoding = 33;
    } else if ((encoding == -1 && startsWith("\xFE\xFF", 2)) || encoding == 32) {
        QStringDecoder dec(QStringConverter::Utf16BE);
        text = dec(startsWith("\xFE\xFF", 2) ? bytes.mid(2) : bytes);
        usedEncoding = 32;
    } else {
        const qsizetype skip = startsWith("\xEF\xBB\xBF", 3) ? 3 : 0;
        QStringDecoder dec(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
        text = dec(QByteArrayView(bytes.constData() + skip, bytes.size() - skip));
        if (dec.hasError())
            text = decodeWindows1252(bytes.mid(skip));
        usedEncoding = 27;
    }
    bytes = QByteArray();
    if (!text.isEmpty() && text.front() == QChar(0xFEFF))
        text.remove(0, 1);
    lines = splitLines(text);
    return true;
}

// Writes the lines as UTF-8, CR LF after every line, through a temporary file that replaces the
// target only when everything was written.
inline bool writeTextLines(const QString &path, const QStringList &lines, QString &error)
{
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly)) {
        error = QStringLiteral("cannot create %1: %2").arg(path, f.errorString());
        return false;
    }
    QByteArray buf;
    buf.reserve(1 << 20);
    for (const QString &l : lines) {
        buf += l.toUtf8();
        buf += "\r\n";
        if (buf.size() >= (1 << 20)) {
            if (f.write(buf) != buf.size())
                break;
            buf.clear();
        }
    }
    if (!buf.isEmpty() && f.write(buf) != buf.size()) {
        error = QStringLiteral("cannot write %1: %2").arg(path, f.errorString());
        f.cancelWriting();
        return false;
    }
    if (!f.commit()) {
        error = QStringLiteral("cannot write %1: %2").arg(path, f.errorString());
        return false;
    }
    return true;
}

inline QString formatName(int id)
{
    switch (id) {
    case 1: return S_FMT_MDVD;
    case 2: return S_FMT_SRT;
    case 3: return S_FMT_SimpleTime;
    case 4: return S_FMT_SSAv4;
    case 5: return S_FMT_ASS;
    case 6: return QStringLiteral("Cuewright");
    default: return S_FMT_Unknown;
    }
}

inline bool knownFormat(int id)
{
    return id >= 1 && id <= 6;
}

// Parses lines into the document in a built-in format, the way the file layer does: under the
// update lock, the format recorded first (the SSA/ASS reader may change it), the modified flag
// cleared afterwards.
inline void loadDocument(TGenSubtitles &subs, const QStringList &lines, int format, const TSubtitleOptions &options,
                         QStringList *errors)
{
    if (lines.isEmpty())
        return;
    subs.BeginUpdate();
    subs.Format = std::uint8_t(format);
    switch (format) {
    case 1: LoadMicroDVDFromLines(&subs, lines, errors); break;
    case 2: LoadSRTFromLines(&subs, lines, options.ConvertTags); break;
    case 3: LoadSimpleTimeFromLines(&subs, lines, errors); break;
    case 4:
    case 5: LoadSSAFromLines(&subs, lines, options.SSA, errors); break;
    case 6: {
        TMemIniFile ini(QString{});
        ini.SetStrings(lines);
        LoadSubtitlesFromIni(&subs, ini, errors, QString());
        break;
    }
    default: break;
    }
    subs.EndUpdate();
    subs.SetModified(false);
}

inline void saveDocument(TGenSubtitles &subs, QStringList &lines, int format, const TSubtitleOptions &options)
{
    switch (format) {
    case 1: {
        TMicroDVDFlags flags;
        flags.SaveDefault = options.SaveDefault;
        flags.SaveStyles = options.SaveStyles;
        flags.SaveLineStyles = options.SaveLineStyles;
        flags.SaveLineXY = options.SaveLineXY;
        SaveMicroDVDToLines(&subs, lines, flags);
        break;
    }
    case 2: SaveSRTToLines(&subs, lines, options.ConvertTags); break;
    case 3: SaveSimpleTimeToLines(&subs, lines, options.TimeFormat); break;
    case 4: SaveSSAToLines(&subs, lines, options.SSA, false); break;
    case 5: SaveSSAToLines(&subs, lines, options.SSA, true); break;
    case 6: {
        TMemIniFile ini(QString{});
        SaveSubtitlesToIni(&subs, ini, QString());
        QStringList iniLines;
        ini.GetStrings(iniLines);
        lines += iniLines;
        break;
    }
    default: break;
    }
    subs.SetModified(false);
}

}  // namespace subtool
