/*
 * Finds and replaces typical recognition mistakes in subtitle lines, driven by one program-wide
 * rule list. The list starts with built-in rules, can be edited in place, and can be swapped for
 * rules read from an INI section. A repair run walks subtitles, then lines, then rules in list
 * order, and each rule works on the text the earlier ones left. Position tests decide whether a
 * found place is replaced, asked about or passed over. Counters gather in the rules themselves, so
 * they must be cleared before a run whose figures should stand alone.
 */
#include "OcrErrorListUnit.h"

#include <QStringList>
#include <algorithm>

#include "JclWideStringTranslation.h"
#include "MemIniFile.h"
#include "SubtitleGeneralUnit.h"
#include "ProgramTexts.h"

namespace {

tOcrErrors builtInOcrErrors()
{
    struct Row {
        const char16_t *search;
        const char16_t *replace;
        TOcrPosition where;
        TOcrPosition ask;
    };
    // Row order matters, since each rule sees what the rows above it left. Longer runs of U+2026
    // come first: two of them become "..." through their own row, but would become ".." if the
    // single-character row ran before it.
    static const Row rows[] = {
        {u"I", u"l", wpExceptCaps, wpBeginning},
        {u"''", u"\u201C", wpAnywhere, wpNoWhere},
        {u"?.", u"?", wpAnywhere, wpNoWhere},
        {u"!.", u"!", wpAnywhere, wpNoWhere},
        {u"t'", u"\u0165", wpAnywhere, wpNoWhere},
        {u"d'", u"\u010F", wpAnywhere, wpNoWhere},
        {u"\u2026\u2026\u2026", u"...", wpAnywhere, wpNoWhere},
        {u"\u2026\u2026", u"...", wpAnywhere, wpNoWhere},
        {u"\u2026", u".", wpAnywhere, wpNoWhere},
        {u"\u2013", u"-", wpAnywhere, wpNoWhere},
        {u" ?", u"?", wpAnywhere, wpNoWhere},
        {u" !", u"!", wpAnywhere, wpNoWhere},
        {u" , ", u", ", wpAnywhere, wpNoWhere},
        {u",,", u"\u201E", wpAnywhere, wpNoWhere},
        {u"I", u"l", wpBetweenCaps, wpAnywhere},
    };
    tOcrErrors list;
    for (const Row &r : rows)
        list.Items.push_back(tOcrItem{QString::fromUtf16(r.search), QString::fromUtf16(r.replace), r.where, r.ask, 0, 0});
    return list;
}

const QString countKey = QStringLiteral("OCR_Count");

// Rule 3 gets keys such as "OCR_3_AskWhere". Saving, deleting and loading all build their key
// names here, so a changed pattern would no longer find rules stored earlier.
QString itemKey(int n, const char *field)
{
    return QStringLiteral("OCR_%1_%2").arg(n).arg(QLatin1String(field));
}


bool isUpperChar(QChar c)
{
    return c.toUpper() == c;
}

bool isDigit09(QChar c)
{
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

// A number outside 1..5 becomes wpNoWhere, so a damaged ReplaceWhere switches its rule off and a
// damaged AskWhere asks nothing.
TOcrPosition positionFrom(int value)
{
    return (value >= 1 && value <= 5) ? TOcrPosition(value) : wpNoWhere;
}

} // namespace

tOcrErrors OcrErrors = builtInOcrErrors();
std::int32_t OcrTotalUsed = 0;
std::int32_t OcrTotalRejected = 0;
const QString OcrSection = QStringLiteral("OCR_Errors");
const QString OcrDefaultFileName = QStringLiteral("cw_ocr.oce");

// The new rule goes to the end and so runs after the others; duplicates are not looked for.
void AddOcrError(const QString &SearchFor, const QString &ReplaceWith, TOcrPosition ReplaceWhere, TOcrPosition AskWhere)
{
    OcrErrors.Items.push_back(tOcrItem{SearchFor, ReplaceWith, ReplaceWhere, AskWhere, 0, 0});
}

void AddOcrErrorAnywhere(const QString &SearchFor, const QString &ReplaceWith)
{
    AddOcrError(SearchFor, ReplaceWith, wpAnywhere, wpNoWhere);
}

void AddEmptyOcrError()
{
    AddOcrError(QString(), QString(), wpAnywhere, wpNoWhere);
}

void DeleteOcrError(int Index)
{
    if (Index < 0 || Index >= OcrErrors.Count())
        return;
    // Later rules move down one place, so an index a caller still holds for one of them is then
    // off by one.
    OcrErrors.Items.erase(OcrErrors.Items.begin() + Index);
}

void SetDefaultOcrErrors()
{
    OcrErrors = builtInOcrErrors();
}

void ClearOcrStats()
{
    for (tOcrItem &i : OcrErrors.Items) {
        i.Used = 0;
        i.Rejected = 0;
    }
}

void OcrWhereText(int Value, QString &Text)
{
    switch (Value) {
    case wpNoWhere: Text = S_OCRPOSITEM_wpNoWhere; break;
    case wpBeginning: Text = S_OCRPOSITEM_wpBeginning; break;
    case wpAnywhere: Text = S_OCRPOSITEM_wpAnywhere; break;
    case wpExceptBeginning: Text = S_OCRPOSITEM_wpExceptBeginning; break;
    case wpBetweenCaps: Text = S_OCRPOSITEM_wpBetweenCaps; break;
    case wpExceptCaps: Text = S_OCRPOSITEM_wpExceptCaps; break;
    default: Text.clear(); break;
    }
}

QString OcrWhereText(int Value)
{
    QString t;
    OcrWhereText(Value, t);
    return t;
}

TOcrPosition OcrWhereFromText(const QString &Text)
{
    const QString wanted = WideUpperCase(Text);
    // The text of wpNoWhere is not compared: it would give the same result as an unknown text.
    for (int v = wpBeginning; v <= wpExceptCaps; ++v)
        if (WideUpperCase(OcrWhereText(v)) == wanted)
            return TOcrPosition(v);
    return wpNoWhere;
}

// Looks only at the characters directly beside Pos. At a word's start the next one decides, at its
// end the previous one: "IT" at 1 is true, "It" at 1 false. Inside a word exactly one neighbour
// must be a capital: "AIb" at 2 is true, "aIb" false. For a longer found text, the next character
// is that text's own second one.
bool IsAtCapsBoundary(int Pos, const QString &Text)
{
    const int len = int(Text.size());
    if (Pos < 1 || Pos > len || len < 2)
        return false;
    const QChar space(QLatin1Char(' '));
    // Beyond either end stands no letter (a null character, which counts as a capital).
    const QChar prev = Pos > 1 ? Text.at(Pos - 2) : QChar();
    const QChar next = Pos < len ? Text.at(Pos) : QChar();
    if (Pos == 1 || prev == space)
        return isUpperChar(next);
    if (Pos == len || next == space)
        return isUpperChar(prev);
    return isUpperChar(prev) != isUpperChar(next);
}

void OcrRemoveSpaces(QString &Text, bool RemoveNumberSpaces, bool RemoveMultiSpaces, bool &Changed)
{
    const QChar space(QLatin1Char(' '));
    if (RemoveMultiSpaces) {
        // Trimming alone does not set Changed.
        Text = WideTrim(Text);
        // Only a text with two spaces in a row is rebuilt.
        if (Text.contains(QLatin1String("  "))) {
            QString out;
            out.reserve(Text.size());
            for (QChar c : std::as_const(Text)) {
                if (c == space && !out.isEmpty() && out.back() == space) {
                    Changed = true;
                    continue;
                }
                out.append(c);
            }
            Text = out;
        }
    }
    if (RemoveNumberSpaces) {
        // A space after a digit goes when a digit or another space follows it.
        auto goes = [&](qsizetype i, QChar before) {
            return Text.at(i) == space && isDigit09(before) && i + 1 < Text.size()
                   && (isDigit09(Text.at(i + 1)) || Text.at(i + 1) == space);
        };
        // The first removable space is looked for before anything is copied, so a text without one
        // keeps its shared data.
        qsizetype first = -1;
        for (qsizetype i = 1; i < Text.size() && first < 0; ++i)
            if (goes(i, Text.at(i - 1)))
                first = i;
        if (first >= 0) {
            QString out = Text.left(first);
            for (qsizetype i = first; i < Text.size(); ++i) {
                // The test uses the last character kept, not the one before in Text, so a run of
                // spaces shrinks from its front: "1  2" becomes "12", while "1  a" keeps one space
                // and becomes "1 a".
                if (!out.isEmpty() && goes(i, out.back()))
                    continue;
                out.append(Text.at(i));
            }
            Text = out;
        }
    }
}

void IniWriteQuotedString(TMemIniFile *Ini, const QString &Section, const QString &Key, const QString &Value, QChar Quote)
{
    if (!Ini)
        return;
    // Quotes inside the value are not escaped; the reader takes off one at each end only, so "a"
    // with its own quotes comes back with them.
    Ini->WriteString(Section, Key, Quote + Value + Quote);
}

void IniReadQuotedString(TMemIniFile *Ini, const QString &Section, const QString &Key, QString &Value, QChar Quote,
                         const QString &Default)
{
    if (!Ini) {
        Value = Default;
        return;
    }
    Value = Ini->ReadString(Section, Key, Default);
    // Each end is checked separately, so an unquoted value passes through whole. A lone quote mark
    // is too short to be a pair and stays.
    if (Value.size() >= 2) {
        if (Value.front() == Quote)
            Value.remove(0, 1);
        if (!Value.isEmpty() && Value.back() == Quote)
            Value.chop(1);
    }
}

void SaveOcrErrorsToIni(TMemIniFile &ini)
{
    if (OcrErrors.Count() < 1)
        return;
    // The old count is needed before it is overwritten. The old rules' keys go first, or 12 rules
    // saved over 15 would leave the keys of 13 to 15 behind.
    const int oldCount = ini.ReadInteger(OcrSection, countKey, 0);
    for (int n : StoredListNumbers(ini, OcrSection, QStringLiteral("OCR_"), oldCount)) {
        ini.DeleteKey(OcrSection, itemKey(n, "SearchFor"));
        ini.DeleteKey(OcrSection, itemKey(n, "ReplaceWith"));
        ini.DeleteKey(OcrSection, itemKey(n, "ReplaceWhere"));
        ini.DeleteKey(OcrSection, itemKey(n, "AskWhere"));
    }
    ini.WriteInteger(OcrSection, countKey, OcrErrors.Count());
    const QChar quote(QLatin1Char('"'));
    for (int i = 0; i < OcrErrors.Count(); ++i) {
        const tOcrItem &r = OcrErrors.Items[size_t(i)];
        IniWriteQuotedString(&ini, OcrSection, itemKey(i + 1, "SearchFor"), r.SearchFor, quote);
        IniWriteQuotedString(&ini, OcrSection, itemKey(i + 1, "ReplaceWith"), r.ReplaceWith, quote);
        ini.WriteInteger(OcrSection, itemKey(i + 1, "ReplaceWhere"), r.ReplaceWhere);
        ini.WriteInteger(OcrSection, itemKey(i + 1, "AskWhere"), r.AskWhere);
    }
}

bool SaveOcrErrors(const QString &FileName)
{
    if (OcrErrors.Count() < 1)
        return false;
    TMemIniFile ini(FileName);
    // A file that is there but could not be read must not be replaced by our section alone.
    if (ini.LoadFailed()) {
        ShowMessageBoxFmt(S_MSG_ErrorIniFile, {FileWithReason(FileName, ini.ErrorString())}, MK_Error, MB_OK);
        return false;
    }
    SaveOcrErrorsToIni(ini);
    // Up to here only the in-memory object has changed; this call writes the file.
    if (!ini.UpdateFile()) {
        ShowMessageBoxFmt(S_MSG_ErrorIniFile, {FileWithReason(FileName, ini.ErrorString())}, MK_Error, MB_OK);
        return false;
    }
    return true;
}

bool LoadOcrErrorsFromIni(TMemIniFile &ini)
{
    const int count = ini.ReadInteger(OcrSection, countKey, 0);
    if (count <= 0) {
        SetDefaultOcrErrors();
        return false;
    }
    // Rules are gathered in a local list and replace the global one only when at least one is
    // usable, so a half-read list is never in force.
    tOcrErrors list;
    const QChar quote(QLatin1Char('"'));
    // Rule numbers without keys would give empty search texts and be skipped: only those present count.
    for (int n : StoredListNumbers(ini, OcrSection, QStringLiteral("OCR_"), count)) {
        tOcrItem r;
        IniReadQuotedString(&ini, OcrSection, itemKey(n, "SearchFor"), r.SearchFor, quote, QString());
        if (r.SearchFor.isEmpty())
            continue;
        IniReadQuotedString(&ini, OcrSection, itemKey(n, "ReplaceWith"), r.ReplaceWith, quote, QString());
        // A missing position reads as 0, so a rule without ReplaceWhere is loaded but stays
        // switched off.
        r.ReplaceWhere = positionFrom(ini.ReadInteger(OcrSection, itemKey(n, "ReplaceWhere"), 0));
        r.AskWhere = positionFrom(ini.ReadInteger(OcrSection, itemKey(n, "AskWhere"), 0));
        list.Items.push_back(r);
    }
    if (list.Items.empty()) {
        SetDefaultOcrErrors();
        return false;
    }
    OcrErrors = std::move(list);
    return true;
}

bool LoadOcrErrors(const QString &FileName)
{
    TMemIniFile ini(FileName);
    if (ini.LoadFailed())
        return false;
    return LoadOcrErrorsFromIni(ini);
}

bool OcrPlaceQualifies(TOcrPosition Where, int Pos, const QString &Text)
{
    // Only a space starts a word here; a letter after a hyphen or an opening quote is not at a
    // beginning.
    const bool wordStart = Pos == 1 || (Pos >= 2 && Pos - 2 < Text.size() && Text.at(Pos - 2) == QLatin1Char(' '));
    switch (Where) {
    case wpBeginning: return wordStart;
    case wpAnywhere: return true;
    case wpExceptBeginning: return !wordStart;
    case wpBetweenCaps: return IsAtCapsBoundary(Pos, Text);
    case wpExceptCaps: return !IsAtCapsBoundary(Pos, Text);
    // Covers wpNoWhere: as AskWhere it means that no question is asked.
    default: return false;
    }
}

bool OcrRepairText(QString &Text, bool ConfirmAll, const TOcrAsk &Ask)
{
    bool changed = false;
    // Ask is called while this loop holds a reference into the list, so it must not add, delete or
    // reload rules.
    for (tOcrItem &rule : OcrErrors.Items) {
        // An empty search text would be found at every position, and with a non-empty replacement
        // the search would never reach the end of the growing text.
        if (rule.SearchFor.isEmpty() || rule.ReplaceWhere == wpNoWhere)
            continue;
        qsizetype at = Text.indexOf(rule.SearchFor);
        while (at >= 0) {
            const int pos = int(at) + 1;
            // After a place that is passed over or declined the search moves on by one character,
            // so overlapping finds count: in "'''" the pair at 2 is still tried after the one at
            // 1.
            qsizetype from = at + 1;
            if (OcrPlaceQualifies(rule.ReplaceWhere, pos, Text)) {
                const bool ask = ConfirmAll || OcrPlaceQualifies(rule.AskWhere, pos, Text);
                if (!ask || (Ask && Ask(rule, Text, pos))) {
                    Text.replace(at, rule.SearchFor.size(), rule.ReplaceWith);
                    // Inserted text is not searched again by the same rule: "?.." becomes "?." and
                    // keeps that dot.
                    from = at + rule.ReplaceWith.size();
                    ++rule.Used;
                    changed = true;
                } else {
                    ++rule.Rejected;
                }
            }
            at = Text.indexOf(rule.SearchFor, from);
        }
    }
    return changed;
}

int OcrRepairSubtitles(TGenSubtitles &Subs, bool ConfirmAll, const TOcrAsk &Ask, bool RemoveNumberSpaces,
                       bool RemoveMultiSpaces)
{
    int changedSubs = 0;
    for (int i = 0; i < Subs.Count(); ++i) {
        TSubtitle *sub = Subs.Items(i);
        bool subChanged = false;
        for (int l = 0; l < sub->GetLineCount(); ++l) {
            QString text = sub->Lines().at(l).Text;
            bool changed = OcrRepairText(text, ConfirmAll, Ask);
            if (RemoveNumberSpaces || RemoveMultiSpaces) {
                const QString before = text;
                // The flag misses trimming and spaces removed between digits, so the texts are
                // compared instead.
                bool dummy = false;
                OcrRemoveSpaces(text, RemoveNumberSpaces, RemoveMultiSpaces, dummy);
                // An unchanged text is the same shared string: compare cheaply first.
                changed = changed || !(text.isSharedWith(before) || text == before);
            }
            // Only changed lines are stored back, and a subtitle counts once however many of its
            // lines changed.
            if (changed) {
                sub->SetLineValue(l, 0, text);
                subChanged = true;
            }
        }
        if (subChanged)
            ++changedSubs;
    }
    return changedSubs;
}
