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
// One event. Line styles and SubRip tags kept in the texts reach the script (SSAFormattedEvent).
void SSAEventLine(TSubtitle *Sub, bool IsASS, QString &Line);
// The style field and the text of the event of a subtitle whose lines are in styles of their own or
// keep SubRip tags in their texts; false, and nothing set, for any other subtitle (its event names its
// style and joins its lines). Lines all in one style of their own, in a subtitle of the default style,
// make that the event's style. A line in another style than the line before it (the first: than the
// event) begins with \r: "\rName" for a style of its own, "\r" back to the event's. The font styles
// drawn are switched on by override tags from the event's start and from each \r on, also those the
// style named has (so that a reader that does not take the script's styles draws them too), and
// SubRip tags become the override tags that draw them, each written where the font styles drawn change.
bool SSAFormattedEvent(const TSubtitle *Sub, QString &Style, QString &Text);
// The name a style is written under: "*Default" for the default style, "Default" for the one an SSA
// or ASS script called so (its name begins with "SSA_Default"), else the trimmed name.
QString SSAStyleName(const QString &Name);
QString SSAColorText(std::uint32_t Color, int Alpha, bool IsASS);
QString FormatSSATime(Extended Seconds);
// One data line from up to 60 bytes.
QString EncodeSSALine(const char *Data, int Count);
