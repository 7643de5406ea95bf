#pragma once
// The program's own subtitle file (format 6, ".cw"): an INI text that keeps a whole document —
// frame rate, time mode, header, default-style override and every subtitle with all attributes,
// line styles and positions, and the styles it names (what each holds of its own), so that a later
// run that reads the file draws it as this one. The file layer turns the file into an in-memory INI
// object and back; these routines read the document from such an object and write it into one.
#include <QString>
#include <QStringList>

#include "SubtitleGeneralUnit.h"

class TMemIniFile;

// The document's LoadFromIni and SaveToIni. Complaints (key names, "Subtitle_Item_%d" of a faulty
// subtitle, or the message of an error) go to Errors, which may be nullptr. Prefix goes before
// every section name (empty for a native subtitle file).
void LoadSubtitlesFromIni(TGenSubtitles *Subs, TMemIniFile &Ini, QStringList *Errors, const QString &Prefix);
void SaveSubtitlesToIni(TGenSubtitles *Subs, TMemIniFile &Ini, const QString &Prefix);

// One subtitle's section "Subtitle_Item_<Index>"; false when a value was faulty.
bool LoadSubtitleFromIni(TSubtitle *Sub, TMemIniFile &Ini, int Index, const QString &Prefix);
void SaveSubtitleToIni(TSubtitle *Sub, TMemIniFile &Ini, int Index, const QString &Prefix);
