/*
 * Breaks the text of one subtitle into lines that suit a limit, counted in characters or measured
 * as text width in a style. WordWrap first gathers the existing lines into paragraphs, breaks each
 * one either greedily or evenly, and then writes the new lines back over the old ones. Both ways
 * of breaking use the same measuring function, so they need not know which kind of limit applies.
 * NeedsWordWrap is a separate test that changes nothing.
 */
#include "WordWrapUnit.h"

#include <QStringList>
#include <algorithm>
#include <functional>

#include "JclWideStringTranslation.h"
#include "StyleGeneralUnit.h"
#include "SubtitleGeneralUnit.h"

namespace {

// The measure of the first I characters of R (1-based I).
using Measure = std::function<int(const QString &r, qsizetype i)>;

Measure makeMeasure(const TWordWrapParams &params, TStyle *style)
{
    if (params.LimitKind == 1)
        return [](const QString &, qsizetype i) { return int(i); };
    // The function keeps only the style pointer, so the style has to outlive it.
    return [style](const QString &r, qsizetype i) { return TextWidthInStyle(r.left(i), style); };
}

int limitOf(const TWordWrapParams &params)
{
    // The choice must follow the same LimitKind test as makeMeasure, or widths would be compared
    // with character counts.
    return params.LimitKind == 1 ? params.CharLimit : params.WidthLimit;
}

// Paragraphs of the subtitle's lines, by the preparation mode.
QStringList paragraphs(const TSubtitle &sub, const TWordWrapParams &params)
{
    QStringList result;
    QString current;
    for (const TSubLine &l : sub.Lines()) {
        const QString t = WideTrim(l.Text);
        if (t.isEmpty())
            continue;
        if (params.Mode == 1) {
            result.append(t);
            continue;
        }
        // With separator "-" the lines "- Hi", "there" and "- Yes" give the paragraphs "- Hi
        // there" and "- Yes". Mode 2 ignores separators and joins everything.
        if (params.Mode != 2 && !params.DialogSeparator.isEmpty() && t.startsWith(params.DialogSeparator)) {
            if (!current.isEmpty())
                result.append(current);
            current = t;
            continue;
        }
        current = current.isEmpty() ? t : WideTrim(current + QLatin1Char(' ') + t);
    }
    if (!current.isEmpty())
        result.append(current);
    return result;
}

bool blankAt(const QString &r, qsizetype i)  // 1-based
{
    return i >= 1 && i <= r.size() && r.at(i - 1) == QLatin1Char(' ');
}

// Fills each line up to the limit; a word longer than the limit stays whole on a line of its own.
void greedyBreak(QString r, int limit, const Measure &measure, QStringList &lines)
{
    qsizetype i = 1;
    qsizetype blank = 0;
    while (i <= r.size()) {
        // The blank is noted before measuring, so one just past the limit still serves: "aa bb cc"
        // with limit 5 breaks at position 6 into "aa bb" and "cc".
        if (blankAt(r, i))
            blank = i;
        if (measure(r, i) > limit) {
            qsizetype brk = blank;
            if (blank == 0) {
                while (i <= r.size() && !blankAt(r, i))
                    ++i;
                brk = i;
            }
            lines.append(r.left(brk - 1));
            r = r.mid(brk);
            // The first character of the rest is not measured, so each line takes at least one and
            // the loop always advances.
            i = 2;
            blank = 0;
            continue;
        }
        ++i;
    }
    if (!r.isEmpty())
        lines.append(r);
}

// Breaks near an even share of the paragraph's measure, a longer line making the next one shorter.
void balancedBreak(QString r, int limit, const Measure &measure, QStringList &lines)
{
    limit = std::max(limit, 1);
    const int total = measure(r, r.size());
    int n = total / limit + (total % limit ? 1 : 0);
    n = std::max(n, 1);
    int target = total / n;
    // A seventh is kept as room for finishing a word. A total of 40 with limit 20 gives two lines
    // of 20, which leaves none, so it becomes three with target 13.
    if (target + target / 7 > limit) {
        ++n;
        target = total / n;
    }
    int t = target;
    qsizetype i = 1;
    qsizetype blank = 0;
    while (i < r.size()) {
        if (blankAt(r, i))
            blank = i;
        if (measure(r, i) > t) {
            while (i <= r.size() && !blankAt(r, i) && measure(r, i) < limit)
                ++i;
            // Without an earlier blank the break falls inside the word, unlike in greedyBreak.
            qsizetype brk = (blankAt(r, i) || blank == 0) ? i : blank;
            // At least one character per line, whatever a character measures.
            brk = std::max<qsizetype>(brk, 2);
            const QString line = r.left(brk - 1);
            lines.append(line);
            // With target 13, a line measuring 16 lowers the next target to 10.
            t = target - (measure(line, line.size()) - target);
            // Only a blank is dropped at the break; any other character starts the next line.
            r = blankAt(r, brk) ? r.mid(brk) : r.mid(brk - 1);
            i = 2;
            blank = 0;
            continue;
        }
        ++i;
    }
    if (!r.isEmpty())
        lines.append(r);
}

} // namespace

bool NeedsWordWrap(const TSubtitle &Sub, const TWordWrapParams &Params)
{
    if (Params.SplitLong && Sub.GetLineCount() > Params.MaxLines)
        return true;
    // Outside mode 1 lines can be merged, so several lines already call for wrapping.
    if (Params.Mode != 1 && Sub.GetLineCount() > 1)
        return true;
    const int limit = limitOf(Params);
    for (const TSubLine &l : Sub.Lines()) {
        int m;
        if (Params.LimitKind == 1) {
            m = int(l.Text.size());
        } else {
            TStyle *style = GlobalStyles ? GlobalStyles->FindStyle(l.Style) : nullptr;
            if (!style && GlobalStyles)
                style = GlobalStyles->GetStyleOrDefault(Sub.Style());
            m = TextWidthInStyle(l.Text, style);
        }
        if (m > limit)
            return true;
    }
    return false;
}

void WordWrap(TSubtitle &Sub, const TWordWrapParams &Params, TWordWrapResults &Results)
{
    Results.clear();
    if (Sub.GetLineCount() == 0)
        return;
    TStyle *style = nullptr;
    if (Params.LimitKind != 1 && GlobalStyles)
        style = GlobalStyles->GetStyleOrDefault(Sub.Style());
    const Measure measure = makeMeasure(Params, style);
    const int limit = limitOf(Params);
    // A pad character that was never set pads with blanks.
    const QChar pad = Params.PadChar.isNull() ? QChar(QLatin1Char(' ')) : Params.PadChar;

    QStringList out;
    const QStringList paras = paragraphs(Sub, Params);
    for (qsizetype p = 0; p < paras.size(); ++p) {
        QStringList lines;
        if (Params.LineBreakType == 1)
            greedyBreak(paras.at(p), limit, measure, lines);
        else
            balancedBreak(paras.at(p), limit, measure, lines);
        for (QString &l : lines) {
            // Padding needs a character limit: with 10, "Hello" gets 5 pad characters.
            if (Params.Pad && Params.LimitKind == 1 && l.size() < Params.CharLimit)
                l += QString(Params.CharLimit - l.size(), pad);
            out.append(l);
            // Results gets one entry per output line, holding the number of its paragraph from 0.
            Results.append(std::int32_t(p));
        }
    }
    // The old lines are overwritten only now, after paragraphs has read them. If they were all
    // blank, none remain.
    Sub.SetLineCount(int(out.size()));
    for (qsizetype i = 0; i < out.size(); ++i)
        Sub.SetLineValue(int(i), 0, out.at(i));
}
