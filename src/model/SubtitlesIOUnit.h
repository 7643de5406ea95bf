#pragma once
// Line-based subtitle formats: SubRip (format 2), MicroDVD (format 1) and the time-prefixed
// "SimpleTime" text (format 3). Readers turn decoded text lines into a document; writers append
// the lines of a document. Readers never throw: bad lines are complaints in the caller's list.
#include <QString>
#include <QStringList>

#include "DelphiTypes.h"
#include "StyleGeneralUnit.h"
#include "SubtitleGeneralUnit.h"

// ---- SubRip ---------------------------------------------------------------------------------

void LoadSRTFromLines(TGenSubtitles *Subs, const QStringList &Lines, bool ConvertTags);
bool ParseSRTTimeLine(const QString &Line, double &StartTime, double &EndTime);
// Counts in the order "<i>", "</i>", "<b>", "</b>", "<u>", "</u>".
void ExtractSRTTags(const QString &Line, int Counts[6], QString &Text);
void SaveSRTToLines(TGenSubtitles *Subs, QStringList &Lines, bool ConvertTags);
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
void SaveMicroDVDToLines(TGenSubtitles *Subs, QStringList &Lines, const TMicroDVDFlags &Flags);
void MicroDVDSubtitleToLine(TGenSubtitles *Subs, TSubtitle *Sub, QStringList &Lines, const TMicroDVDFlags &Flags);
QString ColorToHex6(int Color);
QString FontStyleLetters(TStyle *Style);

// ---- Time-prefixed text ---------------------------------------------------------------------

void LoadSimpleTimeFromLines(TGenSubtitles *Subs, const QStringList &Lines, QStringList *Errors);
bool ParseSimpleTimeLine(TGenSubtitles *Subs, const QString &Line);
// Seconds, or -1.0 when the line does not start with a time; Position (0-based) is where the
// text begins.
double ParseSimpleTimeStamp(const QString &Line, int &Position);
void SaveSimpleTimeToLines(TGenSubtitles *Subs, QStringList &Lines, quint8 TimeFormat);
void SimpleTimeSubtitleToLine(TSubtitle *Sub, QStringList &Lines, quint8 TimeFormat);
QString FormatSimpleTime(double Time, quint8 TimeFormat);
