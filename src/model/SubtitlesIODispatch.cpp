// The file layer of SubtitlesIOUnit (TIOSubtitles): decoding and encoding of subtitle files,
// format detection, the dispatch to each format's reader and writer, and the format names,
// extensions and save-dialog filter entries.
#include <QFile>
#include <QSaveFile>
#include <QStringDecoder>
#include <algorithm>
#include <cstring>
#include <exception>
#include <limits>

#include "DelphiFormat.h"
#include "GeneralUnit.h"
#include "GlobalUnit.h"
#include "MemIniFile.h"
#include "NativeSubtitleUnit.h"
#include "RegexSearch.h"
#include "SSALoaderUnit.h"
#include "SubtitleParserUnit.h"
#include "SubtitlesIOUnit.h"
#include "TextCodec.h"
#include "TextStore.h"
#include "EncodingTable.h"
#include "ProgramTexts.h"

namespace {

constexpr int encWindows1252 = 15;
constexpr int encUtf8 = 27;
constexpr int encUcs2BE = 25;
constexpr int encUcs2LE = 30;
constexpr int encUcs4BE = 26;
constexpr int encUcs4LE = 31;
constexpr int encUtf16BE = 32;
constexpr int encUtf16LE = 33;
constexpr int encUtf32BE = 34;
constexpr int encUtf32LE = 35;

// The built-in detection expressions, in the order they are tried. AtStart: the expression can
// only match at the very start of the text (it begins with "^", which never means a line start
// here).
struct Detector {
    TRegexSearch re;
    std::uint8_t format;
    bool atStart;
};

std::vector<Detector> &detectors()
{
    static std::vector<Detector> list = [] {
        const struct {
            const char *expr;
            std::uint8_t format;
            bool atStart;
        } table[] = {
            {R"((?i)^\[CuewrightSubtitles\])", 6, true},
            {R"((?i)^\[Script Info\])", 4, true},
            {R"((\d+)[\n|\r]*(\d{2}:\d{2}:\d{2},\d{3}\s-->\s\d{2}:\d{2}:\d{2},\d{3}))", 2, false},
            {R"(\{\d+?\}\{.*?\})", 1, false},
            {R"((\d\d:\d\d:\d\d:)|(\d:\d\d:\d\d:)|(\d\d:\d\d:\d\d\.\d)|(\d:\d\d:\d\d\.\d))", 3, false}};
        std::vector<Detector> v;
        for (const auto &d : table)
            v.push_back({TRegexSearch(QString::fromLatin1(d.expr)), d.format, d.atStart});
        return v;
    }();
    return list;
}

// The lines that detection looks at first: about this many characters.
constexpr qsizetype detectionStartSize = 16384;

// The charset name of an encoding id; empty when the table has no such id.
QString charsetOf(int encoding)
{
    const int i = EncodingTableIndexOfId(IntToMimeChar(encoding));
    return i < 0 ? QString() : EncodingTable[size_t(i)].CharsetName;
}

// The byte order mark written before text in an encoding.
QByteArray markFor(int encoding, bool fileHadBom)
{
    switch (encoding) {
    case encUtf8: return fileHadBom ? BomBytes(TBomKind::Utf8) : QByteArray();
    case encUcs2BE:
    case encUtf16BE: return BomBytes(TBomKind::Utf16BE);
    case encUcs2LE:
    case encUtf16LE: return BomBytes(TBomKind::Utf16LE);
    case encUcs4BE:
    case encUtf32BE: return BomBytes(TBomKind::Utf32BE);
    case encUcs4LE:
    case encUtf32LE: return BomBytes(TBomKind::Utf32LE);
    default: return QByteArray();
    }
}

bool decodeUtf8Strict(const QByteArray &bytes, qsizetype from, QString &text)
{
    QStringDecoder decoder(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
    text = decoder(QByteArrayView(bytes).sliced(from));
    return !decoder.hasError();
}

// The text after a UTF-16 or UTF-32 byte order mark. The charset's converter reads a surrogate without
// its other half, or a UTF-32 value that is no character, as U+FFFD (Qt's decoders hand both on as
// code units). A second mark right after the first is dropped, as the UTF-8 road drops it.
QString decodeAfterMark(const char *charset, const QByteArray &bytes, qsizetype from)
{
    QString text = DecodeText(QByteArray::fromRawData(bytes.constData() + from, bytes.size() - from),
                              QLatin1String(charset));
    if (text.startsWith(QChar(QChar::ByteOrderMark)))
        text.remove(0, 1);
    return text;
}

// The whole content of a file, read into one block of fresh memory.
class fileBytes
{
public:
    fileBytes() = default;
    fileBytes(const fileBytes &) = delete;
    fileBytes &operator=(const fileBytes &) = delete;
    ~fileBytes() { FreeFillBlock(fData, fCapacity); }

    // False, with the step that failed and the system's reason, when the file cannot be opened or read.
    bool read(const QString &fileName, TIOFailure::TStep &step, QString &reason)
    {
        QFile file(fileName);
        if (!file.open(QIODevice::ReadOnly)) {
            step = TIOFailure::Opening;
            reason = file.errorString();
            return false;
        }
        const qint64 size = file.size();
        if (size > 0 && size < qint64(std::numeric_limits<qsizetype>::max() / 2)) {
            fCapacity = std::size_t(size);
            fData = static_cast<char *>(AllocateFillBlock(fCapacity));
            while (fSize < size) {
                const qint64 got = file.read(fData + fSize, size - fSize);
                if (got <= 0)
                    break;
                fSize += qsizetype(got);
            }
        }
        // A file without a size (or one that grew meanwhile) is read to its end.
        if (file.error() == QFileDevice::NoError && !file.atEnd())
            fRest = file.readAll();
        if (file.error() != QFileDevice::NoError) {
            step = TIOFailure::Reading;
            reason = file.errorString();
            return false;
        }
        return true;
    }

    // Frees the bytes now (bytes() gave views into them).
    void release()
    {
        FreeFillBlock(fData, fCapacity);
        fData = nullptr;
        fCapacity = 0;
        fSize = 0;
        fRest.clear();
    }

    // The bytes, valid while this object lives (and until release).
    QByteArray bytes() const
    {
        if (fRest.isEmpty())
            return QByteArray::fromRawData(fData ? fData : "", fSize);
        return QByteArray(fData, fSize) + fRest;
    }

private:
    char *fData = nullptr;
    std::size_t fCapacity = 0;
    qsizetype fSize = 0;
    QByteArray fRest;
};

// Writes lines into a file being saved as UTF-8, CR LF after every line, in pieces of 256 KiB.
class utf8LineWriter
{
public:
    explicit utf8LineWriter(QSaveFile &file) : fFile(file) {}

    void write(QByteArrayView bytes)
    {
        if (bytes.isEmpty())
            return;
        if (fOut + bytes.size() > fBuffer.size())
            flush();
        if (bytes.size() > fBuffer.size())
            fBuffer.resize(bytes.size());
        std::memcpy(fBuffer.data() + fOut, bytes.data(), std::size_t(bytes.size()));
        fOut += bytes.size();
    }

    void write(const QStringList &lines)
    {
        for (const QString &line : lines) {
            const qsizetype need = line.size() * 3 + 2;  // AppendUtf8 writes at most 3 bytes a unit
            if (fOut + need > fBuffer.size()) {
                flush();
                if (need > fBuffer.size())
                    fBuffer.resize(need);
            }
            char *out = AppendUtf8(fBuffer.data() + fOut, line);
            *out++ = '\r';
            *out++ = '\n';
            fOut = out - fBuffer.data();
        }
    }

    // False when a write failed (the file's errorString says why).
    bool finish()
    {
        flush();
        return !fFailed;
    }

private:
    void flush()
    {
        if (fOut > 0 && !fFailed && fFile.write(fBuffer.constData(), fOut) != fOut)
            fFailed = true;
        fOut = 0;
    }

    QSaveFile &fFile;
    QByteArray fBuffer{256 << 10, Qt::Uninitialized};
    qsizetype fOut = 0;
    bool fFailed = false;
};

// The plain-text reader: one subtitle per non-empty line, start and end 0, frame mode.
void loadPlainText(TGenSubtitles *subs, const QStringList &lines)
{
    subs->Clear();
    subs->SetTimeMode(0);
    subs->Info = DefaultSubtitleInfo;
    subs->Format = 0;
    for (const QString &line : lines) {
        if (line.isEmpty())
            continue;
        TSubRec rec;
        SubRecAddLine(rec, line);
        subs->InsertSubRec(subs->Count(), rec);
    }
}

// Ends a save through Out: commits it when everything was Written, else drops it, so the old file stays
// as it was. Empty when the new file is in place, otherwise the system's reason why it is not.
QString finishSave(QSaveFile &Out, bool Written)
{
    if (!Written) {
        const QString why = Out.errorString();
        Out.cancelWriting();
        return why.isEmpty() ? QStringLiteral("Unknown error") : why;
    }
    if (!Out.commit()) {
        const QString why = Out.errorString();
        return why.isEmpty() ? QStringLiteral("Unknown error") : why;
    }
    return QString();
}

}  // namespace

namespace {

// How many of the first lines detection looks at first (about detectionStartSize characters).
qsizetype detectionStartLines(const QStringList &Lines)
{
    qsizetype startLines = 0, startSize = 0;
    while (startLines < Lines.size() && startSize < detectionStartSize)
        startSize += Lines[startLines++].size() + 2;
    return startLines;
}

// What the first StartLines lines tell: true with the format when they decide, false when the
// whole text must be searched from expression First on.
bool detectAtStart(const QStringList &Lines, qsizetype StartLines, std::uint8_t &Format, size_t &First)
{
    std::vector<Detector> &list = detectors();
    const QString start = JoinTextLines(Lines.mid(0, StartLines));
    for (First = 0; First < list.size(); ++First) {
        const TRegexSearch::TStartVerdict verdict = list[First].re.ExecOnStart(start);
        if (verdict == TRegexSearch::TStartVerdict::Match) {
            Format = list[First].format;
            return true;
        }
        if (verdict != TRegexSearch::TStartVerdict::NoneBegins || !list[First].atStart)
            return false;
    }
    Format = 0;
    return true;
}

// The format DetectFormat finds in valid UTF-8 bytes when their first lines decide it; 0 when they
// do not (or the bytes are too short to tell by their start).
std::uint8_t detectUtf8AtStart(QByteArrayView Bytes)
{
    // The lines of at least detectionStartSize characters (UTF-8 takes at most 4 bytes for one
    // UTF-16 unit), up to a line end.
    qsizetype end = 4 * detectionStartSize + 1024;
    if (end >= Bytes.size())
        return 0;
    while (end < Bytes.size() && Bytes[end] != '\n' && Bytes[end] != '\r')
        ++end;
    if (end >= Bytes.size())
        return 0;
    const QStringList start = StoreUtf8Lines(Bytes.first(end + 1));
    const qsizetype startLines = detectionStartLines(start);
    if (startLines >= start.size())
        return 0;
    std::uint8_t format = 0;
    size_t first = 0;
    return detectAtStart(start, startLines, format, first) ? format : 0;
}

}  // namespace

std::uint8_t TIOSubtitles::DetectFormat(const QStringList *Lines)
{
    if (!Lines || Lines->isEmpty())
        return 0;
    // The expressions search the lines joined into one text, and the first that matches decides.
    // The first lines usually decide already: the whole text is joined only for an expression
    // about which they cannot tell (and those after it).
    std::vector<Detector> &list = detectors();
    size_t first = 0;  // the first expression not yet decided
    const qsizetype startLines = detectionStartLines(*Lines);
    if (startLines < Lines->size()) {
        std::uint8_t format = 0;
        if (detectAtStart(*Lines, startLines, format, first))
            return format;
    }
    const QString text = JoinTextLines(*Lines);
    std::uint8_t format = 0;
    for (; first < list.size(); ++first) {
        Detector &d = list[first];
        const bool found = d.re.Exec(text);
        d.re.SetInput(QString());  // the text is not kept
        if (found) {
            format = d.format;
            break;
        }
    }
    return format;
}

bool LoadBuiltInFormatFromLines(TGenSubtitles *Subs, const QStringList &Lines, const TSubtitleOptions &Options,
                                std::uint8_t Format, QStringList *Errors)
{
    switch (Format) {
    case 1: LoadMicroDVDFromLines(Subs, Lines, Errors); break;
    case 2: LoadSRTFromLines(Subs, Lines, Options.ConvertTags); break;
    case 3: LoadSimpleTimeFromLines(Subs, Lines, Errors); break;
    case 4:
    case 5: LoadSSAFromLines(Subs, Lines, Options.SSA, Errors); break;
    case 6: {
        TMemIniFile ini{QString()};  // in memory only: no file is read or written
        ini.SetStrings(Lines);
        LoadSubtitlesFromIni(Subs, ini, Errors, QString());
        break;
    }
    default: return false;
    }
    return true;
}

bool SaveBuiltInFormatToLines(TGenSubtitles *Subs, QStringList &Lines, const TSubtitleOptions &Options,
                              std::uint8_t Format, const TLinesSink &Sink, TSubtitleLineStarts *Starts)
{
    switch (Format) {
    case 1: {
        TMicroDVDFlags flags;
        flags.SaveDefault = Options.SaveDefault;
        flags.SaveStyles = Options.SaveStyles;
        flags.SaveLineStyles = Options.SaveLineStyles;
        flags.SaveLineXY = Options.SaveLineXY;
        SaveMicroDVDToLines(Subs, Lines, flags, Starts);
        break;
    }
    case 2: SaveSRTToLines(Subs, Lines, Options.ConvertTags, Starts); break;
    case 3: SaveSimpleTimeToLines(Subs, Lines, Options.TimeFormat, Starts); break;
    case 4: SaveSSAToLines(Subs, Lines, Options.SSA, false, Sink, Starts); break;
    case 5: SaveSSAToLines(Subs, Lines, Options.SSA, true, Sink, Starts); break;
    case 6: {
        TMemIniFile ini{QString()};  // in memory only: no file is read or written
        SaveSubtitlesToIni(Subs, ini, QString());
        QStringList iniLines;
        ini.GetStrings(iniLines);
        Lines += iniLines;
        break;
    }
    default: return false;
    }
    return true;
}

template <class Read>
void TIOSubtitles::fill(std::uint8_t Format, qsizetype LineCount, Read &&ReadLines)
{
    {
        UpdateGuard lock(this);
        // The readers make at most about one subtitle per line.
        BulkLoad bulk(this, LineCount);
        this->Format = Format;
        ReadLines();
    }
    SetModified(false);
}

void TIOSubtitles::LoadFromLines(const QStringList *Lines, const TSubtitleOptions &Options, std::uint8_t Format,
                                 QStringList *Errors)
{
    if (!Lines || Lines->isEmpty())
        return;
    if (Format == 0) {
        Format = DetectFormat(Lines);
        if ((Format == 0 || Format == 3) && SubtitleParsers) {
            const std::uint8_t user = SubtitleParsers->DetectFormat(Lines);
            if (user != 0)
                Format = user;
        }
    }
    fill(Format, Lines->size(), [&] {
        if (Format == 0)
            loadPlainText(this, *Lines);
        else if (!LoadBuiltInFormatFromLines(this, *Lines, Options, Format, Errors) && SubtitleParsers)
            SubtitleParsers->LoadSubtitles(Lines, this, Errors, Format);
    });
}

QString TIOFailure::Text() const
{
    switch (Kind) {
    case None: return QString();
    case NoFormat:
        return QStringLiteral("The subtitles have no format to be saved in (plain text is only read): choose a format.");
    case UnknownFormat:
        return QStringLiteral("No valid user-defined format has the id %1: the subtitles were not saved.").arg(Format);
    case UnknownEncoding: return QStringLiteral("Unknown encoding id %1").arg(Encoding);
    case Conversion: return QStringLiteral("%1: %2").arg(Charset, Reason);
    case NotHeld:
        return QStringLiteral("%1 cannot hold every character of the subtitles (the first is U+%2 on line %3 of the "
                              "file as written%4): choose another encoding, for example UTF-8.")
            .arg(Charset)
            .arg(QString::number(uint(Character), 16).toUpper().rightJustified(4, QLatin1Char('0')))
            .arg(Line)
            .arg(Subtitle > 0 ? QStringLiteral(", in subtitle %1").arg(Subtitle) : QString());
    case File: {
        static const char *const steps[] = {"Cannot open %1: %2", "Cannot read %1: %2", "Cannot create %1: %2",
                                            "Cannot write %1: %2"};
        return QString::fromLatin1(steps[Step]).arg(FileName, Reason);
    }
    case Stopped: return Reason;
    }
    return QString();
}

namespace {

// Records why Subs failed; false, for the caller to return.
bool failed(TIOSubtitles &Subs, TIOFailure Failure)
{
    Subs.LastIOError = Failure.Text();
    Subs.LastIOFailure = std::move(Failure);
    return false;
}

// The subtitle (from 1) whose lines hold Line (from 0), by where the writer put each subtitle; 0 for a
// line outside them all.
int subtitleOfLine(const TSubtitleLineStarts &Starts, qsizetype Line)
{
    if (Starts.size() < 2 || Line < Starts.front() || Line >= Starts.back())
        return 0;
    // The last start at or before the line.
    const auto after = std::upper_bound(Starts.cbegin(), Starts.cend() - 1, Line);
    return int(after - Starts.cbegin());
}

} // namespace

bool TIOSubtitles::LoadFromFile(const QString &FileName, const TSubtitleOptions &Options, std::uint8_t Format,
                                int Encoding, QStringList *Errors)
{
    LastIOError.clear();
    LastIOFailure = TIOFailure();
    QStringList lines;
    int used = Encoding;
    TBomKind bom = TBomKind::None;
    fileBytes file;
    TIOFailure::TStep step = TIOFailure::Opening;
    if (QString reason; !file.read(FileName, step, reason))
        return failed(*this, {.Kind = TIOFailure::File, .Step = step, .FileName = FileName, .Reason = reason});
    QByteArray bytes = file.bytes();
    // Text in valid UTF-8: a view into the bytes, decoded line by line later.
    QByteArrayView utf8;
    {
        int bomLength = 0;
        bom = DetectBom(bytes, &bomLength);
        auto utf8Lines = [&utf8](QByteArrayView rest) {
            if (!IsValidUtf8(rest))
                return false;
            utf8 = rest;
            return true;
        };
        QString text;
        if (Encoding == -1) {
            switch (bom) {
            case TBomKind::Utf8: {
                // Qt's decoder removes a second mark right after the first.
                QByteArrayView rest = QByteArrayView(bytes).sliced(bomLength);
                if (!utf8Lines(rest.startsWith("\xEF\xBB\xBF") ? rest.sliced(3) : rest))
                    decodeUtf8Strict(bytes, bomLength, text);
                used = encUtf8;
                break;
            }
            case TBomKind::Utf16LE: text = decodeAfterMark("UTF-16LE", bytes, bomLength); used = encUtf16LE; break;
            case TBomKind::Utf16BE: text = decodeAfterMark("UTF-16BE", bytes, bomLength); used = encUtf16BE; break;
            case TBomKind::Utf32LE: text = decodeAfterMark("UTF-32LE", bytes, bomLength); used = encUtf32LE; break;
            case TBomKind::Utf32BE: text = decodeAfterMark("UTF-32BE", bytes, bomLength); used = encUtf32BE; break;
            case TBomKind::None:
                if (utf8Lines(bytes)) {
                    used = encUtf8;
                } else {
                    // The system code page: the legacy code page of the user's locale. The list keeps
                    // it, so that saving writes the bytes it read.
                    QString charset = SystemCodePageCharset();
                    used = EncodingTableIdOfCharset(charset);
                    if (used < 0) {
                        charset = QStringLiteral("windows-1252");
                        used = encWindows1252;
                    }
                    QString error;
                    text = DecodeText(bytes, charset, &error);
                    if (!error.isEmpty())
                        return failed(*this,
                                      {.Kind = TIOFailure::Conversion, .Encoding = used, .Charset = charset, .Reason = error});
                }
                break;
            }
        } else {
            const QString charset = charsetOf(Encoding);
            if (charset.isEmpty())
                return failed(*this, {.Kind = TIOFailure::UnknownEncoding, .Encoding = Encoding});
            // A mark at the start is not text, whatever the chosen encoding. FF FE 00 00 read as
            // UTF-16 little-endian is the mark and a first character U+0000.
            if (bom == TBomKind::Utf32LE && (IntToMimeChar(Encoding) == encUtf16LE || IntToMimeChar(Encoding) == encUcs2LE))
                bomLength = 2;
            // Valid UTF-8 reads the same through any converter; the rest goes through the one of the
            // character set.
            if (IntToMimeChar(Encoding) != encUtf8 || !utf8Lines(QByteArrayView(bytes).sliced(bomLength))) {
                QString error;
                text = DecodeText(bytes.mid(bomLength), charset, &error);
                if (!error.isEmpty())
                    return failed(*this, {.Kind = TIOFailure::Conversion,
                                          .Encoding = IntToMimeChar(Encoding),
                                          .Charset = charset,
                                          .Reason = error});
            }
            used = IntToMimeChar(Encoding);
        }
        if (!text.isEmpty())
            lines = SplitTextLines(text);
    }
    this->Encoding = used;
    FileHadBOM = bom != TBomKind::None;

    try {
        // SubRip in UTF-8 (the common case, and files of many subtitles) is read straight from the
        // bytes: its counters and time lines never become texts. Everything else is read from
        // its lines.
        if (!utf8.isEmpty() && (Format == 2 || (Format == 0 && detectUtf8AtStart(utf8) == 2))) {
            fill(2, TUtf8LineSplitter::Count(utf8), [&] { LoadSRTFromUtf8(this, utf8, Options.ConvertTags); });
        } else {
            if (!utf8.isEmpty())
                lines = StoreUtf8Lines(utf8);
            // The file's bytes go before the readers fill the document.
            utf8 = QByteArrayView();
            bytes = QByteArray();
            file.release();
            LoadFromLines(&lines, Options, Format, Errors);
        }
    } catch (const std::exception &e) {
        return failed(*this, {.Kind = TIOFailure::Stopped, .Reason = QString::fromUtf8(e.what())});
    }
    // The lines the document did not keep go now, not with the next file.
    lines = QStringList();
    FreeUnusedTextBlocks();
    this->FileName = FileName;
    return true;
}

bool TIOSubtitles::CanSaveFormat(std::uint8_t Format)
{
    if (Format >= 1 && Format <= 6)
        return true;
    return SubtitleParsers && SubtitleParsers->FindById(Format) != nullptr;
}

void TIOSubtitles::SaveToLines(QStringList *Lines, const TSubtitleOptions &Options, std::uint8_t Format,
                               const TLinesSink &Sink, TSubtitleLineStarts *Starts)
{
    if (!Lines)
        return;
    // Nothing is written, and the document stays modified, for a format without a writer.
    if (!SaveBuiltInFormatToLines(this, *Lines, Options, Format, Sink, Starts)
        && (!SubtitleParsers || !SubtitleParsers->SaveSubtitles(Lines, this, Format)))
        return;
    SetModified(false);
}

bool TIOSubtitles::SaveToFile(const QString &FileName, const TSubtitleOptions &Options, std::uint8_t Format,
                              int Encoding)
{
    LastIOError.clear();
    LastIOFailure = TIOFailure();
    if (!CanSaveFormat(Format)) {
        return failed(*this,
                      {.Kind = Format == 0 ? TIOFailure::NoFormat : TIOFailure::UnknownFormat, .Format = Format});
    }
    const bool wasModified = Modified();
    auto refused = [&](TIOFailure Failure) {
        SetModified(wasModified);
        return failed(*this, std::move(Failure));
    };
    auto stopped = [&](const std::exception &e) {
        return refused({.Kind = TIOFailure::Stopped, .Reason = QString::fromUtf8(e.what())});
    };
    // The encoding and the name are the document's once its lines are made.
    int encoding = Encoding != -1 ? IntToMimeChar(Encoding) : this->Encoding;
    if (encoding == -1)
        encoding = SystemEncodingId;
    auto record = [&]() {
        this->Encoding = encoding;
        this->FileName = FileName;
    };
    // A document written in a format is one of that format from then on: its next save (the quick
    // save, the entry the save dialog offers) writes that format again. A save that fails leaves the
    // format it had.
    auto written = [&]() {
        this->Format = Format;
        return true;
    };

    if (Format == 6 || encoding == encUtf8) {
        // UTF-8 is written while the lines are made (the SSA and ASS writers hand them over in
        // pieces): the whole text is never held at once. The native file is always written in the
        // system code page (UTF-8), without a mark.
        QSaveFile out(FileName);
        if (!out.open(QIODevice::WriteOnly)) {
            record();
            return refused(
                {.Kind = TIOFailure::File, .Step = TIOFailure::Creating, .FileName = FileName, .Reason = out.errorString()});
        }
        utf8LineWriter writer(out);
        if (Format != 6)
            writer.write(markFor(encUtf8, FileHadBOM));
        QStringList lines;
        try {
            SaveToLines(&lines, Options, Format, [&writer](const QStringList &piece) { writer.write(piece); });
        } catch (const std::exception &e) {
            out.cancelWriting();
            return stopped(e);
        }
        record();
        writer.write(lines);
        const QString unsaved = finishSave(out, writer.finish());
        if (!unsaved.isEmpty())
            return refused(
                {.Kind = TIOFailure::File, .Step = TIOFailure::Writing, .FileName = FileName, .Reason = unsaved});
        return written();
    }

    QStringList lines;
    TSubtitleLineStarts starts;
    try {
        SaveToLines(&lines, Options, Format, {}, &starts);
    } catch (const std::exception &e) {
        return stopped(e);
    }
    record();

    const QString text = JoinTextLines(lines);
    lines = QStringList();
    const QString charset = charsetOf(this->Encoding);
    if (charset.isEmpty())
        return refused({.Kind = TIOFailure::UnknownEncoding, .Encoding = this->Encoding});
    QString error;
    QByteArray encoded = EncodeText(text, charset, &error);
    if (!error.isEmpty())
        return refused(
            {.Kind = TIOFailure::Conversion, .Encoding = this->Encoding, .Charset = charset, .Reason = error});
    // A character the encoding cannot hold would be written as a substitute: the text would be
    // lost without a word. The save is refused instead.
    const qsizetype i = FirstCharacterNotReadBack(text, DecodeText(encoded, charset), charset);
    if (i >= 0) {
        // The character at i: a pair of surrogates is one, any other unit is one on its own.
        const bool pair = i + 1 < text.size() && text[i].isHighSurrogate() && text[i + 1].isLowSurrogate();
        const char32_t c = i >= text.size() ? 0
                           : pair           ? QChar::surrogateToUcs4(text[i], text[i + 1])
                                            : char32_t(text[i].unicode());
        const qsizetype line = QStringView(text).left(i).count(QLatin1Char('\n'));
        return refused({.Kind = TIOFailure::NotHeld,
                        .Encoding = this->Encoding,
                        .Charset = charset,
                        .Character = c,
                        .Line = int(line) + 1,
                        .Subtitle = subtitleOfLine(starts, line)});
    }
    QByteArray bytes = markFor(this->Encoding, FileHadBOM);
    bytes += encoded;
    encoded = QByteArray();

    QSaveFile out(FileName);
    if (!out.open(QIODevice::WriteOnly))
        return refused(
            {.Kind = TIOFailure::File, .Step = TIOFailure::Creating, .FileName = FileName, .Reason = out.errorString()});
    const QString unsaved = finishSave(out, out.write(bytes) == bytes.size());
    if (!unsaved.isEmpty())
        return refused({.Kind = TIOFailure::File, .Step = TIOFailure::Writing, .FileName = FileName, .Reason = unsaved});
    return written();
}

// ---- names, extensions and the save dialog's filter -------------------------------------------

void FormatName(std::uint8_t Id, QString &Name)
{
    switch (Id) {
    case 1: Name = S_FMT_MDVD; break;
    case 2: Name = S_FMT_SRT; break;
    case 3: Name = S_FMT_SimpleTime; break;
    case 4: Name = S_FMT_SSAv4; break;
    case 5: Name = S_FMT_ASS; break;
    case 6: Name = QStringLiteral("Cuewright"); break;
    default:
        if (SubtitleParsers)
            SubtitleParsers->GetFormatName(Id, Name);
        else
            Name = S_FMT_Unknown;
        break;
    }
}

QString FormatName(std::uint8_t Id)
{
    QString name;
    FormatName(Id, name);
    return name;
}

void FormatExtension(std::uint8_t Id, QString &Ext)
{
    switch (Id) {
    case 1:
    case 3: Ext = QStringLiteral("sub"); break;
    case 2: Ext = QStringLiteral("srt"); break;
    case 4: Ext = QStringLiteral("ssa"); break;
    case 5: Ext = QStringLiteral("ass"); break;
    case 6: Ext = QStringLiteral("cw"); break;
    default:
        if (SubtitleParsers)
            SubtitleParsers->GetFormatExtension(Id, Ext);
        else
            Ext = QStringLiteral("sub");
        break;
    }
}

void SaveDialogFilter(QString &Filter)
{
    Filter = S_FMT_MDVD + QLatin1String(" (*.sub)|*.sub|") + S_FMT_MDVD + QLatin1String(" (*.txt)|*.txt|") + S_FMT_SRT
             + QLatin1String(" (*.srt)|*.srt|") + S_FMT_SimpleTime + QLatin1String(" (*.sub)|*.sub|") + S_FMT_SSAv4
             + QLatin1String(" (*.ssa)|*.ssa|") + S_FMT_ASS + QLatin1String(" (*.ass)|*.ass|")
             + QLatin1String("Cuewright (*.cw)|*.cw");
    if (SubtitleParsers) {
        QString user;
        SubtitleParsers->GetFilter(user);
        Filter += user;
    }
}

int FormatToFilterIndex(std::uint8_t Id)
{
    switch (Id) {
    case 1: return 1;
    case 2: return 3;
    case 3: return 4;
    case 4: return 5;
    case 5: return 6;
    case 6: return 7;
    default: {
        const int pos = SubtitleParsers ? SubtitleParsers->FilterPosOfFormat(Id) : 0;
        return pos > 0 ? 7 + pos : 1;
    }
    }
}

void FilterIndexToFormat(int Index, std::uint8_t &Id, QString &Ext)
{
    static const std::pair<std::uint8_t, const char *> fixed[] = {{1, "sub"}, {1, "txt"}, {2, "srt"}, {3, "sub"},
                                                                  {4, "ssa"}, {5, "ass"}, {6, "cw"}};
    if (Index >= 1 && Index <= 7) {
        Id = fixed[Index - 1].first;
        Ext = QString::fromLatin1(fixed[Index - 1].second);
        return;
    }
    if (Index > 7 && SubtitleParsers) {
        SubtitleParsers->FormatOfFilterPos(Index - 7, Id, Ext);
        return;
    }
    Id = Index > 7 ? 0 : 1;
    Ext = QStringLiteral("sub");
}

QStringList ToQtFileFilter(const QString &Filter)
{
    QStringList out;
    const QStringList parts = Filter.split(QLatin1Char('|'));
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        const QString &desc = parts[i];
        const QString patterns = QString(parts[i + 1]).replace(QLatin1Char(';'), QLatin1Char(' '));
        out.append(desc.contains(QLatin1Char('(') + patterns + QLatin1Char(')'))
                       ? desc
                       : desc + QLatin1String(" (") + patterns + QLatin1Char(')'));
    }
    return out;
}
