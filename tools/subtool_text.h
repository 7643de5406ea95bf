#pragma once
// subtool's text tools: resync, search, replace, wrap and repair (see subtool_text.cpp), and the
// replace-everything loop that they and the benchmarks share.
#include <QString>
#include <QStringList>

#include "SubtitleGeneralUnit.h"
#include "SubtitleSearchUnit.h"

// Whether Command is one of the text tools.
bool isSubtoolTextCommand(const QString &Command);
// Arguments as the program received them (argument 1 is the command); the process exit code.
int runSubtoolText(const QStringList &Arguments);

namespace subtool {

// Replaces every occurrence of the search text in Sub, as the search window's "replace all" does
// with a subtitle that matches its conditions: each occurrence is replaced once and the search goes
// on after the inserted text, so a replacement that holds its own search text ends. The lines are
// stored through SetLineValue. Returns the number of replacements (none without a search text).
inline int replaceAllIn(TSubtitle &Sub, const TSubSearchData &Data)
{
    if (!Data.SearchFor || Data.SearchText.isEmpty())
        return 0;
    auto compared = [&Data](const QString &s) {
        if (Data.CaseSensitive)
            return s;
        QString u = s;
        for (QChar &c : u)   // one character at a time, so positions never shift
            c = c.toUpper();
        return u;
    };
    const QString needle = compared(Data.SearchText);
    int count = 0;
    for (int l = 0; l < Sub.GetLineCount(); ++l) {
        const QString text = Sub.Lines().at(l).Text;
        const QString cmp = compared(text);
        qsizetype at = cmp.indexOf(needle);
        if (at < 0)
            continue;
        QString result;
        qsizetype from = 0;
        while (at >= 0) {
            result += QStringView(text).mid(from, at - from);
            result += Data.ReplaceText;
            ++count;
            from = at + needle.size();
            at = cmp.indexOf(needle, from);
        }
        result += QStringView(text).mid(from);
        Sub.SetLineValue(l, 0, result);
    }
    return count;
}

// replaceAllIn over every subtitle of the document that matches, walking the document search forward.
// Returns the number of replacements (none without a search text).
inline int replaceAll(TGenSubtitles &Subs, TSubSearchData Data, int MaxWidth)
{
    Data.Forward = true;
    int count = 0;
    TDocSearchResult r;
    for (Search(Subs, Data, 0, MaxWidth, r); r.Index >= 0; Search(Subs, Data, r.Index + 1, MaxWidth, r))
        count += replaceAllIn(*Subs.Items(r.Index), Data);
    return count;
}

} // namespace subtool
