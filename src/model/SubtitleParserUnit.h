#pragma once
// User-defined subtitle formats: each format is one XML definition (how to recognise a file, how
// to cut it into credits, styles and subtitles with regular expressions, and a template to write
// it). The definitions are the members of the archive "data/SubtitleFormats.zip" beside the
// program, loaded into the program-wide collection SubtitleParsers.
//
// Regular expressions are PCRE2 expressions run with the program's matching rules (RegexSearch.h).
// Only valid definitions take part in look-ups; a definition is valid when it was read completely,
// passed every check, every expression in it compiles and its id lies in 7..255 (ids 1..6 belong
// to the built-in formats, 0 to plain text). Every definition that is not valid says why in
// ErrorText, and the archive loader reports it.
//
// The reader (LoadUserFormat) and the writer (SaveUserFormat) work on QString text.
#include <QByteArray>
#include <QIODevice>
#include <QList>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <memory>
#include <vector>

#include "DelphiTypes.h"

class TGenSubtitles;
class TStyleCol;

// An expression and the sub-match whose text is taken; an empty expression is not used.
struct TRERec {
    QString Expression;
    int Index = 0;
};

// The same with a name (kept, used by nothing) and whether the expression is not empty.
struct TNRERec {
    QString Expression;
    int Index = 0;
    bool Enabled = false;
    QString Name;
};

struct TTimestampIndex {
    int Index = 0;          // sub-match number
    bool Enabled = false;   // the element was present
};

struct TTimestampRec {
    QString Expression;
    int TimestampType = 2;  // 0 frame, 1 time, 2 none
    TTimestampIndex FrameVal;
    TTimestampIndex TimeH;
    TTimestampIndex TimeM;
    TTimestampIndex TimeS;
    TTimestampIndex TimeFrac;
    TTimestampIndex TimeFrame;
};

struct TCreditsRec {
    TRERec Block;
    TNRERec Title;
    TNRERec Author;
    TNRERec TranslatedBy;
    TNRERec EditedBy;
    TNRERec TimedBy;
    TNRERec CheckedBy;
    TNRERec SynchPoint;
    TNRERec UpdateAuthor;
    TNRERec UpdateDetails;
    TNRERec TimerShift;
};

// Bold ("be"), italic ("ie"), underline ("ue") and strike-out ("se"): expressions when reading,
// texts when writing.
struct TFontStyleRec {
    QString Bold;
    QString Italic;
    QString Underline;
    QString StrikeOut;
};

struct TStylesRec {
    TRERec Block;
    TRERec Style;
    TRERec Name;
    QString DefaultStyle;   // style of subtitles whose own style is not found
    QString NameDefault;    // name of a style whose name is not found
    TRERec FontName;
    TRERec FontColor;
    TRERec FontSize;
    TFontStyleRec FontStyle;
};

struct TSubtitlesRec {
    TRERec Block;
    TRERec Subtitle;
    TTimestampRec StartTime;
    TTimestampRec EndTime;
    TRERec Lines;
    TRERec Line;
    TRERec Style;
};

struct TTSTemplateRec {
    QString Template;
    QString PublicName;
};

struct TSaveStyleOptsRec {
    QString LimitStyle;
    TFontStyleRec FontStyle;
    QString ColorTemplate;
};

// One definition.
class TSubtitleParser
{
public:
    TSubtitleParser();

    bool Valid = false;
    QString ErrorText;        // why the definition is not valid; empty when it is
    QString Name;
    QString Extension;
    std::uint8_t FormatType = 0;  // 1 time-based, 0 frame-based
    int Id = 0;
    bool RemoveEmpty = true;
    bool FillEndTimes = false;
    QString AutoDetect;
    int Priority = 0;
    TCreditsRec Credits;
    TStylesRec Styles;
    TSubtitlesRec Subtitles;
    QString Template;
    QString LineBreak;
    int TimeRoundoff = 0;
    int TimestampIndex = 0;
    QList<TTSTemplateRec> TimestampTemplates;
    bool TimestampsPublic = false;
    TSaveStyleOptsRec StyleOptions;
    bool EmptySubEndsPublic = false;
    bool EmptySubEnds = false;
    Int64 EmptySubEndsTolerance = 1;

    void Assign(const TSubtitleParser &Source);

    // Reads the definition from XML text; returns Valid.
    bool LoadFromString(const QString &Text);
    // Reads the definition from XML bytes (the encoding the XML declaration names); returns Valid.
    bool LoadFromBytes(const QByteArray &Bytes);
    // Reads the rest of Stream; nullptr changes nothing and returns the current Valid.
    bool LoadFromStream(QIODevice *Stream);
};

// Checks the block tags of the definition's Template; false with the reason in *Error (when
// given) at the first fault.
bool CheckSaverTemplate(const TSubtitleParser &Definition, QString *Error = nullptr);

// The collection of definitions, in archive order.
class TSubtitleParsers
{
public:
    TSubtitleParsers() = default;
    TSubtitleParsers(const TSubtitleParsers &) = delete;
    TSubtitleParsers &operator=(const TSubtitleParsers &) = delete;

    int Count() const { return int(FItems.size()); }
    // nullptr outside 0..Count-1.
    TSubtitleParser *Items(int Index) const;
    TSubtitleParser *Add();
    void Clear();
    void Assign(const TSubtitleParsers &Source);

    // Empties the collection and loads every member of the archive whose name, in upper case,
    // contains "XML". Complaints about the archive, damaged members and invalid definitions go to
    // Errors (when given) and to the log, followed by the log line "XCW Loaded (%d formats)".
    void LoadFromZip(const QString &FileName, QStringList *Errors);

    // The first valid definition with that id; nullptr when none has it.
    TSubtitleParser *FindById(int Id) const;
    // Its Name, or S_FMT_Unknown.
    void GetFormatName(std::uint8_t Id, QString &Name) const;
    // Its Extension, or "sub".
    void GetFormatExtension(std::uint8_t Id, QString &Ext) const;
    // "|Name (*.ext)|*.ext" for every valid definition, joined.
    void GetFilter(QString &Filter) const;
    // 1-based position of the definition with that id among the valid ones; 0 when none.
    int FilterPosOfFormat(std::uint8_t Id) const;
    // The Pos-th valid definition's id (low byte) and extension; 0 and "sub" when there is none.
    void FormatOfFilterPos(int Pos, std::uint8_t &Id, QString &Ext) const;
    // The id of the first valid definition of the highest priority (0 or more) whose detection
    // expression matches the lines' text; 0 when none does.
    std::uint8_t DetectFormat(const QStringList *Lines) const;
    // Reads the lines into Subs with the definition of that id and GlobalStyles; true when a
    // definition with that id exists.
    bool LoadSubtitles(const QStringList *Lines, TGenSubtitles *Subs, QStringList *Errors, std::uint8_t Id) const;
    // Replaces Lines by Subs written in the format of that id; true when a definition with that id
    // exists (Lines is untouched otherwise).
    bool SaveSubtitles(QStringList *Lines, TGenSubtitles *Subs, std::uint8_t Id) const;

private:
    std::vector<std::unique_ptr<TSubtitleParser>> FItems;
};

// The program-wide collection.
extern TSubtitleParsers *SubtitleParsers;

// Lines as the program's string lists give them: split at CR LF, CR or LF; a final line break
// makes no empty last line. The lines are kept together in one store (see TextStore.h).
QStringList SplitTextLines(const QString &Text);
// Every line followed by CR LF.
QString JoinTextLines(const QStringList &Lines);

// ---- reader -------------------------------------------------------------------------------------

class TRegexSearch;

void LoadUserFormat(const TSubtitleParser &Definition, const QString &Text, TGenSubtitles *Subs, QStringList *Errors,
                    TStyleCol *Styles);
void MatchRERec(const TRERec &Rec, TRegexSearch &RE, const QString &Input, QString &Result);
void MatchNRERec(const TNRERec &Rec, TRegexSearch &RE, const QString &Default, QString &Result);
QString MatchText(const TRERec &Rec, TRegexSearch &RE, const QString &Default);
std::int32_t MatchInteger(const TRERec &Rec, TRegexSearch &RE, std::int32_t Default);
std::uint32_t MatchColor(const TRERec &Rec, TRegexSearch &RE, std::uint32_t Default);
std::uint8_t MatchFontStyle(const TFontStyleRec &Rec, TRegexSearch &RE, std::uint8_t Default);
void ReadParserStyles(const QString &StylesText, const TStylesRec &Rec, TRegexSearch &BlockRE, TStyleCol *Styles,
                      TRegexSearch &FieldRE);
struct TSubRec;
// -1 when the subtitle was read, else the 1-based position in SubtitleText where reading failed,
// or 0 when the failing expression found nothing.
int ReadParserSubtitle(const QString &SubtitleText, const QString &DefaultStyle, TRegexSearch &StartRE,
                       TRegexSearch &EndRE, TRegexSearch &LinesRE, TRegexSearch &LineRE, TRegexSearch &StyleRE,
                       Extended FPS, TSubRec &Rec, const TSubtitlesRec &Def);
bool ReadTimestamp(TRegexSearch &RE, const TTimestampRec &Def, Extended FPS, Int64 &Frame, Extended &Time);
bool ReadTimestampPart(TRegexSearch &RE, const TTimestampIndex &Part, Int64 &Value, Int64 &Digits);
// 1 + the carriage returns in Text before the 1-based position Pos.
int LineNumberAtPos(int Pos, const QString &Text);

// ---- writer -------------------------------------------------------------------------------------

class TStyle;

void SaveUserFormat(const TSubtitleParser &Definition, QString &Text, TGenSubtitles *Subs, TStyleCol *Styles);
void ReplaceWhitespaceTags(QString &S, const QString &NewLine);
void ReplaceCreditsTags(QString &S, TGenSubtitles *Subs);
void ExpandStyleBlock(QString &S, TGenSubtitles *Subs, TStyleCol *Styles, const TSaveStyleOptsRec &Options);
void FillStyleTags(QString &S, TStyle *Style, const TSaveStyleOptsRec &Options);
void FillColorTags(QString &S, std::uint32_t Color);
void FillSubtitleTemplate(QString &S, const TSubRec &Rec, const QString &TimestampTemplate, int Roundoff,
                          Extended FPS);
void FillTimestampTemplate(QString &S, int Roundoff, Extended FPS, Extended Time, Int64 Frame);
void ExpandWidthTag(QString &S, const QString &Prefix, Int64 Value, bool ZeroPad, bool IsFraction,
                    Extended Fraction);
