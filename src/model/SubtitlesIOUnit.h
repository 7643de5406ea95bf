#pragma once
// Line-based subtitle formats: SubRip (format 2), MicroDVD (format 1) and the time-prefixed
// "SimpleTime" text (format 3). Readers turn decoded text lines into a document; writers append
// the lines of a document. Readers never throw: bad lines are complaints in the caller's list.
#include <QByteArrayView>
#include <QString>
#include <QStringList>

#include "DelphiTypes.h"
#include "StyleGeneralUnit.h"
#include "SubtitleGeneralUnit.h"

// ---- SubRip ---------------------------------------------------------------------------------

void LoadSRTFromLines(TGenSubtitles *Subs, const QStringList &Lines, bool ConvertTags);
// The same reading of a file's valid UTF-8 bytes, split into lines as StoreUtf8Lines splits them:
// only the lines the subtitles keep are decoded into texts.
void LoadSRTFromUtf8(TGenSubtitles *Subs, QByteArrayView Bytes, bool ConvertTags);
bool ParseSRTTimeLine(QStringView Line, double &StartTime, double &EndTime);
// Counts in the order "<i>", "</i>", "<b>", "</b>", "<u>", "</u>".
void ExtractSRTTags(const QString &Line, int Counts[6], QString &Text);
// The writers append the document's lines to Lines and, with Starts, where each subtitle's lines begin.
void SaveSRTToLines(TGenSubtitles *Subs, QStringList &Lines, bool ConvertTags, TSubtitleLineStarts *Starts = nullptr);
void SRTSubtitleToLines(TGenSubtitles *Subs, TSubtitle *Sub, QStringList &Lines, bool ConvertTags);
QString FormatSRTTimeLine(double StartTime, double EndTime);

// ---- MicroDVD -------------------------------------------------------------------------------

struct TMicroDVDFlags {
    bool SaveDefault = false;
    bool SaveStyles = false;
    bool SaveLineStyles = false;
    bool SaveLineXY = false;
};

void LoadMicroDVDFromLines(TGenSubtitles *Subs, const QStringList &Lines, QStringList *Errors);
bool ParseMicroDVDLine(TGenSubtitles *Subs, const QString &Line);
void SaveMicroDVDToLines(TGenSubtitles *Subs, QStringList &Lines, const TMicroDVDFlags &Flags,
                         TSubtitleLineStarts *Starts = nullptr);
void MicroDVDSubtitleToLine(TGenSubtitles *Subs, TSubtitle *Sub, QStringList &Lines, const TMicroDVDFlags &Flags);
QString ColorToHex6(int Color);
QString FontStyleLetters(TStyle *Style);

// ---- Time-prefixed text ---------------------------------------------------------------------

void LoadSimpleTimeFromLines(TGenSubtitles *Subs, const QStringList &Lines, QStringList *Errors);
bool ParseSimpleTimeLine(TGenSubtitles *Subs, const QString &Line);
// Seconds, or -1.0 when the line does not start with a time; Position (0-based) is where the
// text begins.
double ParseSimpleTimeStamp(const QString &Line, int &Position);
void SaveSimpleTimeToLines(TGenSubtitles *Subs, QStringList &Lines, quint8 TimeFormat,
                           TSubtitleLineStarts *Starts = nullptr);
void SimpleTimeSubtitleToLine(TSubtitle *Sub, QStringList &Lines, quint8 TimeFormat);
QString FormatSimpleTime(double Time, quint8 TimeFormat);

// ---- The file layer: format detection and dispatch ------------------------------------------
//
// Format ids: 0 plain text (reading only), 1 MicroDVD, 2 SubRip, 3 time-prefixed text, 4 SSA,
// 5 ASS, 6 the native ".cw" file, 7..255 the user-defined format of that id (SubtitleParserUnit).
// Encoding ids are those of EncodingTable; -1 means automatic when reading and "keep the
// document's" when writing.
//
// Reading decodes the file: with automatic encoding a byte order mark decides, otherwise valid
// UTF-8 is UTF-8 and anything else the system code page (the legacy code page of the user's locale,
// SystemCodePageCharset: windows-1250 for a Czech user, windows-1252 for an English one), which the
// list keeps as its encoding; with a chosen encoding a byte order mark at the start is removed first.
// Writing puts a UTF-8 mark only when the file read had one; UTF-16 and UTF-32 (and UCS-2, UCS-4) are
// always written with their mark; the native file is always UTF-8 without a mark. Files are written
// through QSaveFile: a failed save leaves the old file as it was.

// The readers and writers of the built-in formats 1..6, chosen by Format. Loading records nothing
// else (no format, no lock, no modified flag); false, with nothing done, for any other Format. Saving
// gives where each subtitle's lines begin in Starts, when asked, for the formats 1..5.
bool LoadBuiltInFormatFromLines(TGenSubtitles *Subs, const QStringList &Lines, const TSubtitleOptions &Options,
                                std::uint8_t Format, QStringList *Errors);
bool SaveBuiltInFormatToLines(TGenSubtitles *Subs, QStringList &Lines, const TSubtitleOptions &Options,
                              std::uint8_t Format, const TLinesSink &Sink = {}, TSubtitleLineStarts *Starts = nullptr);

// Why a file was not read or written, in parts, so that the windows can word it in the user's language.
struct TIOFailure {
    enum TKind {
        None,
        NoFormat,        // the list has no format to be written in (plain text is only read)
        UnknownFormat,   // Format: no valid user-defined format has the id
        UnknownEncoding, // Encoding: no converter has the id
        Conversion,      // Charset, Reason: the converter refused the text or the bytes
        NotHeld,         // Charset, Character, Line: a character that the encoding cannot hold
        File,            // FileName, Reason: the file could not be read or written (the system's reason)
        Stopped          // Reason: the format's reader or writer stopped (a file to embed that cannot be read, …)
    };
    // File: the step that failed.
    enum TStep { Opening, Reading, Creating, Writing };

    TKind Kind = None;
    TStep Step = Opening;
    int Format = 0;
    int Encoding = -1;      // the encoding id, as in EncodingTable
    QString Charset{};      // its charset name
    char32_t Character = 0; // NotHeld: the first character the encoding cannot hold
    int Line = 0;           // NotHeld: its line in the file as written, from 1
    int Subtitle = 0;       // NotHeld: the subtitle whose lines hold it, from 1 as the grid numbers them; 0
                            // when it lies outside every subtitle (a script's head) or the writer does not tell
    QString FileName{};
    QString Reason{};

    // The failure in English, as the log writes it.
    QString Text() const;
};

class TIOSubtitles : public TGenSubtitles
{
public:
    TIOSubtitles() = default;

    // False when the file could not be read or decoded (LastIOError says why); reader complaints go
    // to Errors (which may be nullptr) and do not make the result false.
    bool LoadFromFile(const QString &FileName, const TSubtitleOptions &Options, std::uint8_t Format, int Encoding,
                      QStringList *Errors);
    // Parses lines into the document (format 0: detect). Nothing at all for no lines.
    void LoadFromLines(const QStringList *Lines, const TSubtitleOptions &Options, std::uint8_t Format,
                       QStringList *Errors);
    // The built-in detection: 0 plain text, 1..6.
    static std::uint8_t DetectFormat(const QStringList *Lines);
    // False, with LastIOError, when the format cannot be written (0, or a user format id that no
    // valid definition has), the encoding has no converter, or the file cannot be written. A file
    // written makes Format the document's own format, as FileName its name.
    bool SaveToFile(const QString &FileName, const TSubtitleOptions &Options, std::uint8_t Format, int Encoding);
    // Appends the document's text in a format; nothing for a format that cannot be written. With a
    // Sink, the SSA and ASS writers hand Lines over in pieces while they write (see SaveSSAToLines);
    // the lines after the last piece, and everything in other formats, stay in Lines. With Starts, where
    // each subtitle's lines begin (the built-in formats; user-defined formats leave it empty).
    void SaveToLines(QStringList *Lines, const TSubtitleOptions &Options, std::uint8_t Format,
                     const TLinesSink &Sink = {}, TSubtitleLineStarts *Starts = nullptr);

    // Whether a document can be written in Format (1..6, or a user format with a valid definition).
    static bool CanSaveFormat(std::uint8_t Format);

    // The file last read began with a byte order mark.
    bool FileHadBOM = false;
    // Why the last LoadFromFile or SaveToFile failed: its parts, and the same in English (for the log);
    // Kind None and an empty text after a success.
    TIOFailure LastIOFailure;
    QString LastIOError;

private:
    // Fills the document, as Format, by ReadLines: under the update lock, with room made for about
    // one subtitle per line of LineCount. The document is unmodified after.
    template <class Read>
    void fill(std::uint8_t Format, qsizetype LineCount, Read &&ReadLines);
};

// Display name of a format id (user formats: their name, or S_FMT_Unknown).
void FormatName(std::uint8_t Id, QString &Name);
QString FormatName(std::uint8_t Id);
// Default extension of a format id, without the dot.
void FormatExtension(std::uint8_t Id, QString &Ext);
// The save dialog's filter, "name (*.ext)|*.ext|..." (see ToQtFileFilter).
void SaveDialogFilter(QString &Filter);
// 1-based filter index of a format id (1 for a format the filter does not list).
int FormatToFilterIndex(std::uint8_t Id);
void FilterIndexToFormat(int Index, std::uint8_t &Id, QString &Ext);
// A "desc|patterns|desc|patterns" filter as a list of QFileDialog name filters, one per entry in
// the same order (filter index N is entry N - 1).
QStringList ToQtFileFilter(const QString &Filter);
