/*
 * Tests subtitles against a set of conditions, locates the text hit, walks a list to the first
 * match and replaces a single occurrence. The list search calls the single-subtitle Search with N
 * = 0, which leaves at the first condition that fails. Without case, needle and line are both
 * upper-cased character by character, so an offset found in the compared text also fits the
 * original. comparedInto may return a reference to its buffer, which the next call with that
 * buffer overwrites; needle and line therefore have separate buffers, one pair per thread.
 */
#include "SubtitleSearchUnit.h"

#include <algorithm>

#include "JclWideStringTranslation.h"
#include "SubtitleGeneralUnit.h"

namespace {

const QString defaultStyleName = QStringLiteral("*Default");

// A subtitle or line without a style name counts as having the default style.
bool isDefaultStyle(const QString &style)
{
    return style.isEmpty() || style == defaultStyleName;
}

// A line's text under the case rule.
QString compared(const QString &text, bool caseSensitive)
{
    return caseSensitive ? text : WideUpperCase(text);
}

// The same into Buffer, whose storage serves call after call (a search over a whole list upper-cases
// every line of it): the text itself when case counts. Upper-cased one character at a time, as
// WideUpperCase does.
const QString &comparedInto(const QString &text, bool caseSensitive, QString &buffer)
{
    if (caseSensitive)
        return text;
    buffer.resize(text.size());
    const QChar *from = text.constData();
    QChar *to = buffer.data();
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = from[i].unicode();
        // ASCII letters are converted directly (97 "a" to 65 "A"); other characters go through
        // toUpper, which gives one unit for one unit and so keeps the length.
        to[i] = c < 0x80 ? QChar(c >= u'a' && c <= u'z' ? char16_t(c - 32) : c) : from[i].toUpper();
    }
    return buffer;
}

// The buffers of the needle and of the line being searched.
QString &needleBuffer()
{
    thread_local QString buffer;
    return buffer;
}
QString &lineBuffer()
{
    thread_local QString buffer;
    return buffer;
}

// Finds the N-th occurrence of Needle (already under the case rule) over the lines in order, the
// next occurrence in a line searched from one character after the previous one. An empty needle
// occurs nowhere.
bool findNth(const TSubtitle &sub, const QString &needle, bool caseSensitive, int n, int &line, int &offset)
{
    // An empty needle has to be stopped here, since indexOf would find it at every position.
    if (needle.isEmpty() || n < 0)
        return false;
    for (int l = 0; l < sub.GetLineCount(); ++l) {
        const QString &text = comparedInto(sub.Lines().at(l).Text, caseSensitive, lineBuffer());
        qsizetype at = text.indexOf(needle, 0);
        while (at >= 0) {
            if (n == 0) {
                line = l;
                offset = int(at);
                return true;
            }
            // N counts down across the lines, and the search resumes one character on, so hits may
            // overlap: "aa" occurs in "aaaa" at 0, 1 and 2. A hit never spans two lines.
            --n;
            at = text.indexOf(needle, at + 1);
        }
    }
    return false;
}

// The style condition: the subtitle's own style, then each line's style in line order.
bool styleHolds(const TSubtitle &sub, const TSubSearchData &data)
{
    bool s;
    const QString &own = sub.Style();
    switch (data.StyleTest) {
    case 1: s = isDefaultStyle(own); break;
    case 2: s = !isDefaultStyle(own); break;
    case 3: s = own == data.StyleName; break;
    case 4: s = own != data.StyleName; break;
    default: return true;
    }
    // Tests 1 and 4 need the subtitle and all its lines to agree, while 2 and 3 are met by a
    // single one. This makes 2 the exact opposite of 1, and 4 of 3.
    for (const TSubLine &l : sub.Lines()) {
        switch (data.StyleTest) {
        case 1: s = s && isDefaultStyle(l.Style); break;
        case 2: s = s || !isDefaultStyle(l.Style); break;
        case 3: s = s || l.Style == data.StyleName; break;
        case 4: s = s && l.Style != data.StyleName; break;
        }
    }
    return s;
}

// A table entry with one member is no overlap; it takes more than one. A subtitle without a
// collection or a place in the table overlaps nothing, so it passes the "must not overlap" test.
bool overlapsOthers(const TSubtitle &sub)
{
    const TGenSubtitles *subs = sub.Collection();
    if (!subs)
        return false;
    const TSearchIndex &table = subs->CollisionTable();
    const int p = sub.OrderIndex();
    if (p < 0 || p >= table.Count())
        return false;
    return table[p].size() > 1;
}

// A three-way test (0 ignore, 1 must hold, 2 must not hold).
bool testHolds(int test, bool value)
{
    return test == 1 ? value : test == 2 ? !value : true;
}

} // namespace

void Search(const TSubtitle &Sub, const TSubSearchData &Data, int MaxWidth, int N, TSubSearchResult &Res)
{
    // Res starts as "not found", so each early return below reports no match.
    Res = TSubSearchResult();
    if (!styleHolds(Sub, Data))
        return;
    int pos = 0;
    int len = 0;
    if (Data.SearchFor) {
        int line = 0;
        int offset = 0;
        if (!findNth(Sub, comparedInto(Data.SearchText, Data.CaseSensitive, needleBuffer()), Data.CaseSensitive, N, line,
                     offset))
            return;
        pos = offset;
        // Turns the offset in a line into a position in the whole text, with two characters per
        // line break. With the lines "Hello" and "you", a hit on "o" in the second is at 5 + 2 + 1
        // = 8.
        for (int l = 0; l < line; ++l)
            pos += int(Sub.Lines().at(l).Text.size()) + 2;
        len = int(Data.SearchText.size());
    }
    // An empty text is contained in every line, so it is ignored here instead of ruling the
    // subtitles out.
    if (Data.Exclude && !Data.ExcludeText.isEmpty()) {
        // The needle buffer can be used again because the search for the wanted text is over.
        const QString &needle = comparedInto(Data.ExcludeText, Data.CaseSensitive, needleBuffer());
        for (const TSubLine &l : Sub.Lines())
            if (comparedInto(l.Text, Data.CaseSensitive, lineBuffer()).contains(needle))
                return;
    }
    if (Data.MarkedTest != 0 && !testHolds(Data.MarkedTest, Sub.Marked()))
        return;
    // The check for 0 comes first so that line widths, and below it the overlaps, are looked up
    // only when the condition is on.
    if (Data.OversizeTest != 0 && !testHolds(Data.OversizeTest, Sub.IndexOfWideLine(MaxWidth) >= 0))
        return;
    if (Data.OverlapTest != 0 && !testHolds(Data.OverlapTest, overlapsOthers(Sub)))
        return;
    switch (Data.LineCountTest) {
    case 1:
        if (!(Sub.GetLineCount() == Data.LineCount))
            return;
        break;
    case 2:
        if (!(Sub.GetLineCount() < Data.LineCount))
            return;
        break;
    case 3:
        if (!(Sub.GetLineCount() > Data.LineCount))
            return;
        break;
    default: break;
    }
    Res.Found = 1;
    Res.Pos = pos;
    Res.Len = len;
}

void Search(const TGenSubtitles &Subs, const TSubSearchData &Data, int From, int MaxWidth, TDocSearchResult &Res)
{
    Res = TDocSearchResult();
    TSubSearchResult one;
    if (Data.Forward) {
        for (int i = std::max(From, 0); i < Subs.Count(); ++i) {
            Search(*Subs.Items(i), Data, MaxWidth, 0, one);
            if (one.Found == 1) {
                Res = TDocSearchResult{i, one.Pos, one.Len};
                return;
            }
        }
    } else {
        if (From < 0 || From >= Subs.Count())
            return;
        for (int i = From; i >= 0; --i) {
            Search(*Subs.Items(i), Data, MaxWidth, 0, one);
            if (one.Found == 1) {
                Res = TDocSearchResult{i, one.Pos, one.Len};
                return;
            }
        }
    }
}

// The result is also the N of the first occurrence that begins at End or later: for "aa" in "aaaa"
// and End 1 it is 1, and occurrence 1 begins at offset 1.
int CountOccurrencesBefore(const TSubtitle &Sub, const TSubSearchData &Data, int End)
{
    const QString needle = compared(Data.SearchText, Data.CaseSensitive);
    if (needle.isEmpty())
        return 0;
    int count = 0;
    qsizetype lineStart = 0;
    for (const TSubLine &l : Sub.Lines()) {
        // Hits in this line and those after it would begin at End or later.
        if (lineStart >= End)
            break;
        const QString &text = comparedInto(l.Text, Data.CaseSensitive, lineBuffer());
        for (qsizetype at = text.indexOf(needle, 0); at >= 0 && lineStart + at < End; at = text.indexOf(needle, at + 1))
            ++count;
        lineStart += l.Text.size() + 2;
    }
    return count;
}

void ReplaceNth(TSubtitle &Sub, const TSubSearchData &Data, int N)
{
    int line = 0;
    int offset = 0;
    if (!findNth(Sub, compared(Data.SearchText, Data.CaseSensitive), Data.CaseSensitive, N, line, offset))
        return;
    // The occurrence is found in the upper-cased line but replaced in a copy of the original, so
    // the rest of the line keeps its case.
    QString text = Sub.Lines().at(line).Text;
    text.replace(offset, Data.SearchText.size(), Data.ReplaceText);
    Sub.SetLineValue(line, 0, text);
}
