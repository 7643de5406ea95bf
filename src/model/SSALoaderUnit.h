#pragma once
// Sub Station Alpha v4 (format 4) and Advanced Sub Station Alpha v4+ (format 5) scripts: one
// reader for both, one writer with two flavours. Styles go to and come from GlobalStyles; fonts
// and pictures embedded in a script can be written out to the extraction folder.
#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

#include "DelphiTypes.h"
#include "StyleGeneralUnit.h"
#include "SubtitleGeneralUnit.h"

// (field name, field id) pairs in column order, as a "Format:" line gives them.
using TSSAFieldList = QList<QPair<QString, int>>;

// ---- reading --------------------------------------------------------------------------------

// Errors is not used: the reader passes bad lines over.
void LoadSSAFromLines(TGenSubtitles *Subs, const QStringList &Lines, const TSSASettings &Settings,
                      QStringList *Errors);
void MapSSAStyleFields(const QString &Value, TSSAFieldList &Fields);
void MapSSAEventFields(const QString &Value, TSSAFieldList &Fields);
void ParseSSAStyleLine(const QString &Value, const TSSAFieldList &Fields, bool IsASS, TStyleRec &Rec);
void ParseSSAEventLine(const QString &Value, const TSSAFieldList &Fields, Extended FPS, TSubRec &Rec);
// Colour value 0x00BBGGRR; Alpha receives the transparency byte.
std::uint32_t ParseSSAColor(const QString &Text, int &Alpha);
Extended ParseSSATime(const QString &Text);
// Appends the bytes of one data line of the embedded-file encoding; returns their count.
int DecodeSSALine(const QString &Line, QByteArray &Buffer);
// Unregisters the fonts registered by the last read and forgets them.
void UnregisterSSAFonts();
// The font files registered by the last read (full paths).
QStringList RegisteredSSAFonts();

// ---- writing --------------------------------------------------------------------------------

// Appends the script to Lines. With a Sink, Lines (with whatever it held before) goes to the Sink
// every thousand events or so and is emptied; the rest of the script stays in Lines. With Starts, the
// line of each event (one line per subtitle).
void SaveSSAToLines(TGenSubtitles *Subs, QStringList &Lines, const TSSASettings &Settings, bool IsASS,
                    const TLinesSink &Sink = {}, TSubtitleLineStarts *Starts = nullptr);
void SSAStyleLine(TStyle *Style, bool IsASS, QString &Line);
// One event. Line styles and SubRip tags kept in the texts reach the script: lines all in one line
// style (in a subtitle of the default style) name it in the event, a line in a style of its own among
// others switches to it with \rName (and back with \r), the font styles drawn are switched on with
// override tags, and SubRip tags become the override tags that draw them.
void SSAEventLine(TSubtitle *Sub, bool IsASS, QString &Line);
QString SSAColorText(std::uint32_t Color, int Alpha, bool IsASS);
QString FormatSSATime(Extended Seconds);
// One data line from up to 60 bytes.
QString EncodeSSALine(const char *Data, int Count);
