#pragma once
// Reading and writing subtitle files for subtool and the conversion benchmark: text decoding,
// line splitting, the call of each format's reader and writer, and the atomic write.
//
// Text files are read as UTF-8 (a byte-order mark removed; UTF-16 and UTF-32 with a mark are
// understood; text that is not valid UTF-8 is read as windows-1252) and written as UTF-8 with CR LF
// line ends.
#include <QByteArray>
#include <QFile>
#include <QSaveFile>
#include <QString>
#include <QStringDecoder>
#include <QStringEncoder>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <list>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#include <QStringList>

#include "MemIniFile.h"
#include "NativeSubtitleUnit.h"
#include "SSALoaderUnit.h"
#include "SubtitleGeneralUnit.h"
#include "SubtitlesIOUnit.h"
#include "ProgramTexts.h"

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

// True when the bytes are well-formed UTF-8.
inline bool isValidUtf8(const char *data, qsizetype n)
{
    const auto *p = reinterpret_cast<const unsigned char *>(data);
    qsizetype i = 0;
    while (i < n) {
        // Runs of ASCII go eight bytes at a time.
        while (i + 8 <= n) {
            std::uint64_t w;
            std::memcpy(&w, p + i, 8);
            if (w & 0x8080808080808080ull)
                break;
            i += 8;
        }
        if (i >= n)
            break;
        const unsigned char c = p[i];
        if (c < 0x80) {
            ++i;
            continue;
        }
        int len;
        unsigned cp;
        if (c >= 0xC2 && c <= 0xDF) {
            len = 2;
            cp = c & 0x1F;
        } else if (c >= 0xE0 && c <= 0xEF) {
            len = 3;
            cp = c & 0x0F;
        } else if (c >= 0xF0 && c <= 0xF4) {
            len = 4;
            cp = c & 0x07;
        } else {
            return false;
        }
        if (i + len > n)
            return false;
        for (int k = 1; k < len; ++k) {
            if ((p[i + k] & 0xC0) != 0x80)
                return false;
            cp = cp << 6 | (p[i + k] & 0x3F);
        }
        if ((len == 3 && (cp < 0x800 || (cp >= 0xD800 && cp <= 0xDFFF))) || (len == 4 && (cp < 0x10000 || cp > 0x10FFFF)))
            return false;
        i += len;
    }
    return true;
}

// Lines that view one decoded text: no line has storage of its own. A QString copied from a
// line (into a document) still views the text, so the text must outlive every such copy; a
// copy that is changed gets storage of its own.
struct TextLines {
    QString text;
    QStringList lines;
};

// Position of the next CR or LF at or after i, or n. Eight characters are tested at a time.
inline qsizetype nextBreak(const char16_t *p, qsizetype i, qsizetype n)
{
#if defined(__SSE2__)
    const __m128i lf = _mm_set1_epi16(u'\n'), cr = _mm_set1_epi16(u'\r');
    for (; i + 8 <= n; i += 8) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i *>(p + i));
        const int mask = _mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi16(v, lf), _mm_cmpeq_epi16(v, cr)));
        if (mask)
            return i + (__builtin_ctz(unsigned(mask)) >> 1);
    }
#endif
    for (; i < n; ++i)
        if (p[i] == u'\n' || p[i] == u'\r')
            return i;
    return n;
}

// Number of line breaks (CR LF, CR or LF) in p[0..n): every LF and every CR, less the CRs that an
// LF follows. Eight characters are counted at a time, each in its own 16-bit counter.
inline qsizetype countBreaks(const char16_t *p, qsizetype n)
{
    qsizetype count = 0, i = 0;
#if defined(__SSE2__)
    const __m128i lf = _mm_set1_epi16(u'\n'), cr = _mm_set1_epi16(u'\r'), ones = _mm_set1_epi16(1);
    while (i + 9 <= n) {
        // A counter grows by at most one a step: emptied before it can overflow.
        __m128i counters = _mm_setzero_si128();
        for (int steps = 0; steps < 32767 && i + 9 <= n; ++steps, i += 8) {
            const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i *>(p + i));
            const __m128i next = _mm_loadu_si128(reinterpret_cast<const __m128i *>(p + i + 1));
            const __m128i crs = _mm_cmpeq_epi16(v, cr);
            // A match is -1: subtracting counts it.
            counters = _mm_sub_epi16(counters, _mm_or_si128(_mm_cmpeq_epi16(v, lf), crs));
            counters = _mm_add_epi16(counters, _mm_and_si128(crs, _mm_cmpeq_epi16(next, lf)));
        }
        alignas(16) std::int32_t sums[4];
        _mm_store_si128(reinterpret_cast<__m128i *>(sums), _mm_madd_epi16(counters, ones));
        count += qsizetype(sums[0]) + sums[1] + sums[2] + sums[3];
    }
#endif
    for (; i < n; ++i) {
        if (p[i] == u'\n' || p[i] == u'\r')
            ++count;
        if (p[i] == u'\r' && i + 1 < n && p[i + 1] == u'\n')
            --count;
    }
    return count;
}

inline void splitIntoViews(TextLines &file)
{
    const char16_t *p = reinterpret_cast<const char16_t *>(file.text.constData());
    const qsizetype n = file.text.size();
    // One scan counts the lines, a second one makes them.
    const qsizetype count = countBreaks(p, n);
    file.lines.resize(count + 1);
    QString *out = file.lines.data();
    qsizetype k = 0, start = 0;
    for (qsizetype i = nextBreak(p, 0, n); i < n; i = nextBreak(p, i + 1, n)) {
        if (i > start)
            out[k] = QString::fromRawData(reinterpret_cast<const QChar *>(p + start), i - start);
        ++k;
        if (p[i] == u'\r' && i + 1 < n && p[i + 1] == u'\n')
            ++i;
        start = i + 1;
    }
    if (start < n)
        out[k++] = QString::fromRawData(reinterpret_cast<const QChar *>(p + start), n - start);
    file.lines.resize(k);
}

// Reads a text file into lines. Encoding: -1 automatic (a UTF-32 or UTF-16 mark decides, else
// UTF-8, else windows-1252), 27 UTF-8, 33 UTF-16 LE, 32 UTF-16 BE; UsedEncoding receives the
// encoding id that was used (35 and 34 for UTF-32 LE and BE).
inline bool readTextLines(const QString &path, int encoding, TextLines &file, int &usedEncoding, QString &error,
                          bool *hadMark = nullptr)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        error = QStringLiteral("cannot open %1: %2").arg(path, f.errorString());
        return false;
    }
    // The file is mapped rather than copied when it can be.
    QByteArray bytes;
    if (const qint64 size = f.size(); size > 0) {
        if (uchar *m = f.map(0, size))
            bytes = QByteArray::fromRawData(reinterpret_cast<const char *>(m), qsizetype(size));
    }
    if (bytes.isNull()) {
        bytes = f.readAll();
        if (f.error() != QFileDevice::NoError) {
            error = QStringLiteral("cannot read %1: %2").arg(path, f.errorString());
            return false;
        }
    }
    QString text;
    auto startsWith = [&](const char *mark, int len) { return bytes.size() >= len && memcmp(bytes.constData(), mark, size_t(len)) == 0; };
    if (hadMark)
        *hadMark = startsWith("\xEF\xBB\xBF", 3) || startsWith("\xFF\xFE", 2) || startsWith("\xFE\xFF", 2)
                   || startsWith("\x00\x00\xFE\xFF", 4);
    if (encoding != -1 && encoding != 27 && encoding != 32 && encoding != 33) {
        error = QStringLiteral("encoding %1 is not supported yet (UTF-8 27, UTF-16 33 and 32)").arg(encoding);
        return false;
    }
    if (encoding == -1 && (startsWith("\xFF\xFE\x00\x00", 4) || startsWith("\x00\x00\xFE\xFF", 4))) {
        const bool le = startsWith("\xFF\xFE\x00\x00", 4);
        QStringDecoder dec(le ? QStringConverter::Utf32LE : QStringConverter::Utf32BE);
        text = dec(bytes.mid(4));
        usedEncoding = le ? 35 : 34;
    } else if ((encoding == -1 && startsWith("\xFF\xFE", 2)) || encoding == 33) {
        QStringDecoder dec(QStringConverter::Utf16LE);
        text = dec(startsWith("\xFF\xFE", 2) ? bytes.mid(2) : bytes);
        usedEncoding = 33;
    } else if ((encoding == -1 && startsWith("\xFE\xFF", 2)) || encoding == 32) {
        QStringDecoder dec(QStringConverter::Utf16BE);
        text = dec(startsWith("\xFE\xFF", 2) ? bytes.mid(2) : bytes);
        usedEncoding = 32;
    } else {
        const qsizetype skip = startsWith("\xEF\xBB\xBF", 3) ? 3 : 0;
        usedEncoding = 27;
        if (isValidUtf8(bytes.constData() + skip, bytes.size() - skip))
            text = QString::fromUtf8(bytes.constData() + skip, bytes.size() - skip);
        else
            text = decodeWindows1252(bytes.mid(skip));
    }
    bytes = QByteArray();
    f.close();
    if (!text.isEmpty() && text.front() == QChar(0xFEFF))
        text.remove(0, 1);
    file.lines = QStringList();
    file.text = std::move(text);
    splitIntoViews(file);
    return true;
}

// Writes lines as UTF-8, CR LF after every line, through a temporary file that replaces the
// target only when everything was written (Finish). Lines may come in several pieces (Write).
class TextFileWriter
{
public:
    bool Open(const QString &path, QString &error, bool utf8Mark = false)
    {
        fFile.setFileName(path);
        if (!fFile.open(QIODevice::WriteOnly)) {
            error = QStringLiteral("cannot create %1: %2").arg(path, fFile.errorString());
            return false;
        }
        fBuf.resize(chunk + 16);
        fOut = fBuf.data();
        if (utf8Mark) {
            std::memcpy(fOut, "\xEF\xBB\xBF", 3);
            fOut += 3;
        }
        return true;
    }

    void Write(const QStringList &lines)
    {
        for (const QString &l : lines) {
            if (fFailed)
                return;
            const qsizetype need = fEncoder.requiredSpace(l.size()) + 2;
            if ((fOut - fBuf.data()) + need > fBuf.size()) {
                flush();
                if (need > fBuf.size()) {
                    fBuf.resize(need);
                    fOut = fBuf.data();
                }
            }
            fOut = fEncoder.appendToBuffer(fOut, l);
            *fOut++ = '\r';
            *fOut++ = '\n';
        }
    }

    bool Finish(QString &error)
    {
        if (!fFailed)
            flush();
        if (fFailed) {
            error = QStringLiteral("cannot write %1: %2").arg(fFile.fileName(), fFile.errorString());
            fFile.cancelWriting();
            return false;
        }
        if (!fFile.commit()) {
            error = QStringLiteral("cannot write %1: %2").arg(fFile.fileName(), fFile.errorString());
            return false;
        }
        return true;
    }

private:
    static constexpr qsizetype chunk = 256 << 10;

    void flush()
    {
        const qsizetype used = fOut - fBuf.data();
        if (used > 0 && fFile.write(fBuf.constData(), used) != used)
            fFailed = true;
        fOut = fBuf.data();
    }

    QSaveFile fFile;
    QByteArray fBuf;
    char *fOut = nullptr;
    bool fFailed = false;
    QStringEncoder fEncoder{QStringConverter::Utf8, QStringConverter::Flag::Stateless};
};

// Writes the lines as UTF-8, CR LF after every line, through a temporary file that replaces the
// target only when everything was written.
inline bool writeTextLines(const QString &path, const QStringList &lines, QString &error, bool utf8Mark = false)
{
    TextFileWriter writer;
    if (!writer.Open(path, error, utf8Mark))
        return false;
    writer.Write(lines);
    return writer.Finish(error);
}

// Prints Message as subtool's error on stderr; returns the exit code for a failed command (2).
inline int fail(const QString &message)
{
    std::fprintf(stderr, "subtool: %s\n", message.toUtf8().constData());
    return 2;
}

inline QString formatName(int id)
{
    return FormatName(std::uint8_t(id));
}

inline bool knownFormat(int id)
{
    return id >= 1 && id <= 6;
}

// Parses lines into the document: through its file layer when it has one (format 0 detects), else
// the way the file layer does it: under the update lock, the format recorded first (the SSA/ASS
// reader may change it), the modified flag cleared afterwards.
inline void loadDocument(TGenSubtitles &subs, const QStringList &lines, int format, const TSubtitleOptions &options,
                         QStringList *errors)
{
    if (auto *io = dynamic_cast<TIOSubtitles *>(&subs)) {
        // The file layer: format 0 is detected, user-defined formats are read too.
        io->LoadFromLines(&lines, options, std::uint8_t(format), errors);
        return;
    }
    if (lines.isEmpty())
        return;
    subs.BeginUpdate();
    subs.Format = std::uint8_t(format);
    if (knownFormat(format))
        LoadBuiltInFormatFromLines(&subs, lines, options, std::uint8_t(format), errors);
    subs.EndUpdate();
    subs.SetModified(false);
}

// Reads the file at Path into Subs as Format (a negative Format: unknown, an error), after setting
// the frame rate when HaveFps. The reader's complaints go to stderr. The modified flag is left to the
// caller.
inline bool loadFile(TGenSubtitles &subs, const QString &path, int format, bool haveFps, Extended fps,
                     const TSubtitleOptions &options, QString &error)
{
    if (format < 0) {
        error = QStringLiteral("the format of %1 is unknown: give --from N").arg(path);
        return false;
    }
    if (haveFps)
        subs.SetFPS(fps);
    // The document's texts view the decoded file, which therefore lives until the process ends.
    static std::list<TextLines> files;
    TextLines &file = files.emplace_back();
    int used = -1;
    if (!readTextLines(path, -1, file, used, error))
        return false;
    subs.Encoding = used;
    QStringList complaints;
    loadDocument(subs, file.lines, format, options, &complaints);
    for (const QString &m : complaints)
        std::fprintf(stderr, "complaint: %s: %s\n", path.toUtf8().constData(), m.toUtf8().constData());
    subs.FileName = path;
    return true;
}

// Sink (when given) may receive the lines in pieces while they are made (see SaveToLines); the rest
// stays in Lines.
inline void saveDocument(TGenSubtitles &subs, QStringList &lines, int format, const TSubtitleOptions &options,
                         const TLinesSink &sink = {})
{
    if (auto *io = dynamic_cast<TIOSubtitles *>(&subs)) {
        io->SaveToLines(&lines, options, std::uint8_t(format), sink);
        subs.SetModified(false);
        return;
    }
    if (knownFormat(format))
        SaveBuiltInFormatToLines(&subs, lines, options, std::uint8_t(format));
    subs.SetModified(false);
}

}  // namespace subtool
