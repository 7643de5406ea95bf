/*
 * Writes a subtitle list to an ini file and reads it back: a header section, one numbered section
 * per subtitle, then the styles the document names. Loading follows the same order because the
 * steps depend on each other: the frame rate and time mode must stand before subtitles are read,
 * and the styles come last since adding them to the shared GlobalStyles may rename what the
 * subtitles refer to. Prefix goes before the section names, so saving and loading must use the
 * same one. Problems are reported as the name of the key or section concerned.
 */
#include "NativeSubtitleUnit.h"

#include <QHash>
#include <QPoint>
#include <QSet>
#include <cmath>
#include <exception>
#include <limits>

#include "DelphiFormat.h"
#include "MemIniFile.h"
#include "StyleGeneralUnit.h"

namespace {

// These section names are part of the file format. If this one changed, existing files would seem
// to have no header, read as version 0 and be refused.
const QString headerSection = QStringLiteral("CuewrightSubtitles");
// The styles the document names, after its subtitles: "StyleCount" here, each style in a section of
// its own numbered from 0. A document that names no style has neither.
const QString stylesSection = QStringLiteral("CuewrightStyles");
const QString styleSectionBase = QStringLiteral("CuewrightStyle_");

// Times and rates beyond this are not read (they would overflow every later conversion).
constexpr long double maxNumber = 1.0e12L;

// A number with "." as decimal mark only: [sign] digits [. digits] [e [sign] digits].
bool parseDotNumber(const QString &text, Extended &value)
{
    // The whole text must be used up for the parse to succeed, and value is assigned only at the
    // very end, so a failure leaves the caller's number as it was.
    const QString t = text.trimmed();
    qsizetype i = 0;
    const qsizetype n = t.size();
    bool neg = false;
    if (i < n && (t[i] == QLatin1Char('+') || t[i] == QLatin1Char('-')))
        neg = t[i++] == QLatin1Char('-');
    // The digits are gathered as one whole number, with scale as the power of ten still to apply.
    // "-12.5e1" gives mant 125, scale -1 and then 0 after the exponent, so the result is -125.
    long double mant = 0;
    int digits = 0;
    int scale = 0;
    // isDigit also accepts the digits of other scripts, which subtracting '0' would turn into
    // wrong values; the limit of 128 keeps them out.
    while (i < n && t[i].isDigit() && t[i].unicode() < 128) {
        mant = mant * 10 + (t[i++].unicode() - '0');
        ++digits;
    }
    if (i < n && t[i] == QLatin1Char('.')) {
        ++i;
        while (i < n && t[i].unicode() >= '0' && t[i].unicode() <= '9') {
            // Once 30 digits have been counted, further decimals are passed over without changing
            // the value, which keeps scale from growing with the length of the text.
            if (digits < 30) {
                mant = mant * 10 + (t[i].unicode() - '0');
                --scale;
            }
            ++digits;
            ++i;
        }
    }
    // Refuses an empty text, a lone sign and a lone "."; both ".5" and "5." pass.
    if (digits == 0)
        return false;
    if (i < n && (t[i] == QLatin1Char('e') || t[i] == QLatin1Char('E'))) {
        ++i;
        bool eneg = false;
        if (i < n && (t[i] == QLatin1Char('+') || t[i] == QLatin1Char('-')))
            eneg = t[i++] == QLatin1Char('-');
        int e = 0, ed = 0;
        while (i < n && t[i].unicode() >= '0' && t[i].unicode() <= '9') {
            // The exponent stops growing once it reaches 10000, so it stays at 99999 or less and
            // cannot overflow the int. The remaining digits are still consumed.
            if (e < 10000)
                e = e * 10 + (t[i].unicode() - '0');
            ++i;
            ++ed;
        }
        // An "e" with no digits after it, as in "1e", makes the whole text invalid.
        if (ed == 0)
            return false;
        scale += eneg ? -e : e;
    }
    // Anything left over is an error: "12,5" stops at the comma and is refused rather than read as
    // 12.
    if (i != n)
        return false;
    long double v = mant;
    // A negative scale divides by a positive power because 0.1 has no exact binary form while 10
    // has: 125 / 10 gives 12.5 exactly.
    if (scale != 0)
        v = scale > 0 ? v * std::pow(10.0L, scale) : v / std::pow(10.0L, -scale);
    // v has no sign yet, so one upper limit covers both directions. The finite test also catches
    // "0e99999", where zero times infinity gives a NaN.
    if (!std::isfinite(v) || v > maxNumber)
        return false;
    value = neg ? -v : v;
    return true;
}

// toInt fails on text that is empty, not a decimal integer or outside the range of int. value then
// keeps what the caller had put there.
bool parseInt32(const QString &text, int &value)
{
    bool ok = false;
    const int v = text.trimmed().toInt(&ok);
    if (ok)
        value = v;
    return ok;
}

int clampInt(int v, int lo, int hi)
{
    return v < lo ? lo : (v > hi ? hi : v);
}

QString fixed(Extended v, int decimals)
{
    // parseDotNumber reads this text back, so it has to carry "." as the decimal mark. With 3
    // decimals 1.23456 is stored as 1.235.
    return Format(QStringLiteral("%.*f"), {decimals, v});
}

// The styles of the style list that the document names (its default-style override, its subtitles'
// styles and their lines' styles), in the list's order; the default style is no style of its own.
QList<const TStyle *> namedStyles(const TGenSubtitles &Subs)
{
    QList<const TStyle *> styles;
    if (!GlobalStyles)
        return styles;
    QSet<QString> names;
    if (!Subs.DefaultStyleOverride.isEmpty())
        names.insert(Subs.DefaultStyleOverride);
    QString last;  // names mostly repeat from one subtitle to the next
    auto name = [&](const QString &n) {
        if (IsDefaultStyleName(n) || n == last)
            return;
        last = n;
        names.insert(n);
    };
    for (int i = 0; i < Subs.Count(); ++i) {
        const TSubtitle *sub = Subs.Items(i);
        name(sub->Style());
        for (const TSubLine &l : sub->Lines())
            name(l.Style);
    }
    // Walking the style list instead of the set gives the list's order, and a name with no style
    // in the list is left out. Item 0 is passed over.
    for (int i = 1; !names.isEmpty() && i < GlobalStyles->Count(); ++i)
        if (names.contains(GlobalStyles->Items(i)->Name()))
            styles.append(GlobalStyles->Items(i));
    return styles;
}

// Each style of the file joins the style list: under its name when the list has no style of that
// name or one with the same values; else as the style of the list with its values, or a new one of a
// name made unique, and the document then names that one.
void loadStyles(TGenSubtitles *Subs, TMemIniFile &Ini, const QString &Prefix)
{
    if (!GlobalStyles)
        return;
    QStringList sections;
    Ini.ReadSections(sections);
    // The count is held to the number of sections in the file, so a StyleCount of a million in a
    // file of ten sections makes ten passes, and a negative one makes none.
    const int count = clampInt(Ini.ReadInteger(Prefix + stylesSection, QStringLiteral("StyleCount"), 0), 0,
                               int(qMin<qsizetype>(sections.size(), std::numeric_limits<int>::max())));
    // Maps a style name as the file has it to the name its style ended up with in the list.
    QHash<QString, QString> renamed;
    for (int i = 0; i < count; ++i) {
        // A fresh record on each pass, so no value of the previous style can carry over.
        TStyleRec rec = BlankStyleRec;
        rec.Name.clear();
        bool embedable = false;
        ReadStyleRecSection(Ini, Prefix + styleSectionBase + QString::number(i), rec, embedable);
        if (IsDefaultStyleName(rec.Name))
            continue;
        TStyle *style = GlobalStyles->FindStyle(rec.Name);
        // Same name and same values: the names in the document already fit, so nothing is added or
        // renamed.
        if (style && style->SameAsRec(rec))
            continue;
        // The count tells whether the next line added a style or found an existing one. Only an
        // added style takes the Embedable flag from the file; a reused one keeps its own.
        const int before = GlobalStyles->Count();
        style = style ? GlobalStyles->FindOrAddStyle(rec, rec.Name) : GlobalStyles->AddStyleRec(rec);
        if (GlobalStyles->Count() > before)
            style->Embedable = embedable;
        // If the file's style A was stored as B, the subtitles just loaded still say A and must be
        // changed to B below.
        if (style->Name() != rec.Name)
            renamed.insert(rec.Name, style->Name());
    }
    if (renamed.isEmpty())
        return;
    // Renaming waits until all styles are in, and each name is looked up once. Were A now B and B
    // now C, a subtitle using A gets B and is not carried on to C. A name that was not renamed is
    // its own default and stays.
    Subs->DefaultStyleOverride = renamed.value(Subs->DefaultStyleOverride, Subs->DefaultStyleOverride);
    for (int i = 0; i < Subs->Count(); ++i) {
        TSubtitle *sub = Subs->Items(i);
        sub->SetStyle(renamed.value(sub->Style(), sub->Style()));
        for (int l = 0; l < sub->GetLineCount(); ++l) {
            // Index 1 is the line's style and index 0 its text, as in LoadSubtitleFromIni.
            const QString style = sub->GetLineValue(l, 1);
            sub->SetLineValue(l, 1, renamed.value(style, style));
        }
    }
}

void saveStyles(const TGenSubtitles &Subs, TMemIniFile &Ini, const QString &Prefix)
{
    const QList<const TStyle *> styles = namedStyles(Subs);
    if (styles.isEmpty())
        return;
    // The sections that follow are numbered from 0 without gaps, which loadStyles relies on when
    // it reads this many of them.
    Ini.WriteInteger(Prefix + stylesSection, QStringLiteral("StyleCount"), int(styles.size()));
    // What the style holds itself: the values it takes from the default style are left out, so that it
    // takes them from the default style of the run that reads the file, as it does here.
    for (qsizetype i = 0; i < styles.size(); ++i)
        WriteStyleRecSection(Ini, Prefix + styleSectionBase + QString::number(i), styles[i]->StoredRec(),
                             styles[i]->Embedable);
}

}  // namespace

bool LoadSubtitleFromIni(TSubtitle *Sub, TMemIniFile &Ini, int Index, const QString &Prefix)
{
    // The result tells whether the times and frames were readable. A bad one does not stop the
    // load: the other fields are still filled, and mostly keep the subtitle's present value where
    // a key is missing.
    if (!Sub)
        return false;
    const QString sec = Prefix + QStringLiteral("Subtitle_Item_") + QString::number(Index);
    bool ok = true;
    try {
        // In frame mode the frame keys decide where they hold a valid frame, so a document saved and
        // read any number of times keeps every frame; in time mode the time keys decide.
        const bool frameMode = Sub->Collection() && Sub->Collection()->TimeMode() == 0;
        // Kind 0 is the start and 1 the end. The frame is set first and the time, if used,
        // replaces it. In frame mode with SF=50 and ST=2.000 only the frame is set; without an SF
        // key the default still parses, so ValueExists is what lets ST decide.
        for (int kind = 0; kind <= 1; ++kind) {
            const QString fKey = kind == 0 ? QStringLiteral("SF") : QStringLiteral("EF");
            const QString tKey = kind == 0 ? QStringLiteral("ST") : QStringLiteral("ET");
            int frame = 0;
            const bool frameOk = parseInt32(Ini.ReadString(sec, fKey, QString::number(Sub->GetFrame(kind))), frame);
            if (frameOk)
                Sub->SetFrame(kind, frame);
            else
                ok = false;
            Extended t = 0;
            const bool timeOk = parseDotNumber(Ini.ReadString(sec, tKey, QStringLiteral("0")), t);
            if (!timeOk)
                ok = false;
            else if (!(frameMode && frameOk && Ini.ValueExists(sec, fKey)))
                Sub->SetTime(kind, t);
        }
        Sub->SetStyle(Ini.ReadString(sec, QStringLiteral("Style"), Sub->Style()));
        Sub->SetMarked(Ini.ReadBool(sec, QStringLiteral("Marked"), Sub->Marked()));
        Sub->SetLayer(Ini.ReadInteger(sec, QStringLiteral("Layer"), Sub->Layer()));
        // Held to 0 to 5, so a stored 7 becomes 5.
        Sub->SetSubType(clampInt(Ini.ReadInteger(sec, QStringLiteral("SubType"), Sub->SubType()), 0, 5));
        Sub->SetStrProp(0, Ini.ReadString(sec, QStringLiteral("CharName"), Sub->CharName()));
        static const char *margins[4] = {"MarginL", "MarginR", "MarginV", "MarginV2"};
        for (int m = 0; m < 4; ++m)
            Sub->SetMargin(m, Ini.ReadInteger(sec, QLatin1String(margins[m]), Sub->GetMargin(m)));
        Sub->SetStrProp(1, Ini.ReadString(sec, QStringLiteral("Effect"), Sub->Effect()));

        // A line count never asks for more lines than the section has keys.
        int lineCount = Ini.ReadInteger(sec, QStringLiteral("LineCount"), 0);
        QStringList keys;
        Ini.ReadSection(sec, keys);
        // Saving writes four keys for each line besides the subtitle's own, so a true count stays
        // below this limit. A count of two thousand million in a section of 20 keys becomes 20.
        lineCount = clampInt(lineCount, 0, int(qMin<qsizetype>(keys.size(), std::numeric_limits<int>::max())));
        for (int i = 0; i < lineCount; ++i) {
            const QString base = QStringLiteral("Line_%1_").arg(i);
            QString text = Ini.ReadString(sec, base + QStringLiteral("Text"), QString());
            // Takes off the first and last character without looking at them: "Hi" in its quotes
            // has four characters and leaves two. A missing or one-character value gives an empty
            // text.
            text = text.size() >= 2 ? text.mid(1, text.size() - 2) : QString();  // the enclosing quotes
            Sub->SetLineValue(i, 0, text);
            Sub->SetLineValue(i, 1, Ini.ReadString(sec, base + QStringLiteral("Style"), Sub->GetLineValue(i, 1)));
            const QPoint p = Sub->GetLinePos(i);
            Sub->SetLinePos(i, QPoint(Ini.ReadInteger(sec, base + QStringLiteral("PosX"), p.x()),
                                      Ini.ReadInteger(sec, base + QStringLiteral("PosY"), p.y())));
        }
        // Makes up the number of lines if the setters above left the subtitle with fewer than the
        // file gives.
        if (Sub->GetLineCount() < lineCount)
            Sub->SetLineCount(lineCount);
    } catch (const std::exception &) {
        // What was read before the exception stays in the subtitle; the caller learns of the
        // failure from the result.
        return false;
    }
    return ok;
}

void LoadSubtitlesFromIni(TGenSubtitles *Subs, TMemIniFile &Ini, QStringList *Errors, const QString &Prefix)
{
    if (!Subs)
        return;
    auto complain = [Errors](const QString &text) {
        if (Errors)
            Errors->append(text);
    };
    // Must be matched by one EndUpdate on every way out. Each early return below calls it itself,
    // while the normal end and the catch share the call at the bottom, so a new return needs its
    // own.
    Subs->BeginUpdate();
    try {
        // Clearing comes before the version check, so a refused file leaves the list without its
        // former subtitles.
        Subs->Clear();
        const QString sec = Prefix + headerSection;
        // A missing key or section reads as 0 and is refused like an unknown version.
        if (Ini.ReadInteger(sec, QStringLiteral("Version"), 0) != 1) {
            complain(QStringLiteral("Version"));
            Subs->EndUpdate();
            return;
        }
        Extended fps = 0;
        // A missing rate falls back to 25, but a rate that is present and unreadable ends the
        // load.
        if (!parseDotNumber(Ini.ReadString(sec, QStringLiteral("FPS"), QStringLiteral("25.0")), fps)) {
            complain(QStringLiteral("FPS"));
            Subs->EndUpdate();
            return;
        }
        // Rate and time mode are set before the first subtitle is added, because
        // LoadSubtitleFromIni asks the collection for its time mode to choose between frame and
        // time keys.
        Subs->SetFPS(fps);
        const int mode = Ini.ReadInteger(sec, QStringLiteral("TimeMode"), 1);
        // Only 0 and 1 exist: any other value would make every time and frame read as 0.
        if (mode < 0 || mode > 1 || !Subs->SetTimeMode(std::uint8_t(mode))) {
            complain(QStringLiteral("TimeMode"));
            Subs->EndUpdate();
            return;
        }
        Subs->DefaultStyleOverride = Ini.ReadString(sec, QStringLiteral("DefaultStyleOverride"), Subs->DefaultStyleOverride);
        // A reference, so the values go straight into the list's Info. A missing text or
        // whole-number key keeps the present value, and an early return further down leaves the
        // fields read so far in place.
        TSubtitleInfo &inf = Subs->Info;
        inf.Title = Ini.ReadString(sec, QStringLiteral("InfoTitle"), inf.Title);
        inf.Author = Ini.ReadString(sec, QStringLiteral("InfoAuthor"), inf.Author);
        inf.TranslatedBy = Ini.ReadString(sec, QStringLiteral("InfoTranslatedBy"), inf.TranslatedBy);
        inf.EditedBy = Ini.ReadString(sec, QStringLiteral("InfoEditedBy"), inf.EditedBy);
        inf.TimedBy = Ini.ReadString(sec, QStringLiteral("InfoTimedBy"), inf.TimedBy);
        inf.CheckedBy = Ini.ReadString(sec, QStringLiteral("InfoCheckedBy"), inf.CheckedBy);
        inf.SynchPoint = Ini.ReadString(sec, QStringLiteral("InfoSynchPoint"), inf.SynchPoint);
        inf.UpdateAuthor = Ini.ReadString(sec, QStringLiteral("InfoUpdateAuthor"), inf.UpdateAuthor);
        inf.UpdateDetails = Ini.ReadString(sec, QStringLiteral("InfoUpdateDetails"), inf.UpdateDetails);
        inf.Collisions = clampInt(Ini.ReadInteger(sec, QStringLiteral("InfoCollisions"), inf.Collisions), 0, 1);
        inf.PlayResX = clampInt(Ini.ReadInteger(sec, QStringLiteral("InfoPlayResX"), inf.PlayResX), 0, std::numeric_limits<int>::max());
        inf.PlayResY = clampInt(Ini.ReadInteger(sec, QStringLiteral("InfoPlayResY"), inf.PlayResY), 0, std::numeric_limits<int>::max());
        Extended v = 0;
        if (!parseDotNumber(Ini.ReadString(sec, QStringLiteral("InfoTimerSpeed"), QStringLiteral("100.0")), v)) {
            complain(QStringLiteral("InfoTimerSpeed"));
            Subs->EndUpdate();
            return;
        }
        inf.TimerSpeed = v;
        if (!parseDotNumber(Ini.ReadString(sec, QStringLiteral("InfoTimerShift"), QStringLiteral("0.0")), v)) {
            complain(QStringLiteral("InfoTimerShift"));
            Subs->EndUpdate();
            return;
        }
        inf.TimerShift = v;
        inf.WordWrap = clampInt(Ini.ReadInteger(sec, QStringLiteral("InfoWordWrap"), inf.WordWrap), 0, 3);
        // The default of -1 tells a missing key, which is an error, from a stored 0, which is a
        // valid empty document.
        int count = Ini.ReadInteger(sec, QStringLiteral("SubtitleCount"), -1);
        if (count < 0) {
            complain(QStringLiteral("SubtitleCount"));
            Subs->EndUpdate();
            return;
        }
        // The count never asks for more subtitles than the file has sections.
        QStringList sections;
        Ini.ReadSections(sections);
        // Saving gives each subtitle a section of its own, so a true count fits within this limit.
        count = int(qMin<qsizetype>(count, sections.size()));
        for (int i = 0; i < count; ++i) {
            // A subtitle that fails to load stays in the list with what could be read, and the
            // loop goes on, so the later ones keep their positions. The fourth one is reported as
            // Subtitle_Item_3.
            TSubtitle *sub = Subs->Add();
            if (!LoadSubtitleFromIni(sub, Ini, i, Prefix))
                complain(Format(QStringLiteral("Subtitle_Item_%d"), {i}));
        }
        // Has to follow the loop: it rewrites the style names inside the subtitles already loaded.
        loadStyles(Subs, Ini, Prefix);
    } catch (const std::exception &e) {
        // The subtitles loaded before the exception remain, and control goes on to the shared
        // EndUpdate.
        complain(QString::fromUtf8(e.what()));
    }
    Subs->EndUpdate();
}

void SaveSubtitleToIni(TSubtitle *Sub, TMemIniFile &Ini, int Index, const QString &Prefix)
{
    if (!Sub)
        return;
    const QString sec = Prefix + QStringLiteral("Subtitle_Item_") + QString::number(Index);
    const TSubRec &rec = Sub->SubRec();
    // Both the frame and the time are written, so the loader can pick the one that suits the time
    // mode. The time is rounded to three decimals, whereas the frame is stored whole.
    Ini.WriteInt64(sec, QStringLiteral("SF"), Sub->GetFrame(0));
    Ini.WriteString(sec, QStringLiteral("ST"), fixed(Sub->GetTime(0), 3));
    Ini.WriteInt64(sec, QStringLiteral("EF"), Sub->GetFrame(1));
    Ini.WriteString(sec, QStringLiteral("ET"), fixed(Sub->GetTime(1), 3));
    Ini.WriteString(sec, QStringLiteral("Style"), rec.Style);
    Ini.WriteString(sec, QStringLiteral("Marked"), rec.Marked ? QStringLiteral("1") : QStringLiteral("0"));
    Ini.WriteInteger(sec, QStringLiteral("Layer"), rec.Layer);
    Ini.WriteInteger(sec, QStringLiteral("SubType"), rec.SubType);
    Ini.WriteString(sec, QStringLiteral("CharName"), rec.CharName);
    Ini.WriteInteger(sec, QStringLiteral("MarginL"), rec.MarginL);
    Ini.WriteInteger(sec, QStringLiteral("MarginR"), rec.MarginR);
    Ini.WriteInteger(sec, QStringLiteral("MarginV"), rec.MarginV);
    Ini.WriteInteger(sec, QStringLiteral("MarginV2"), rec.MarginV2);
    Ini.WriteString(sec, QStringLiteral("Effect"), rec.Effect);
    Ini.WriteInteger(sec, QStringLiteral("LineCount"), int(rec.Lines.size()));
    for (qsizetype i = 0; i < rec.Lines.size(); ++i) {
        const TSubLine &l = rec.Lines[i];
        const QString base = QStringLiteral("Line_%1_").arg(i);
        // Quotes inside the text need no escaping, since the loader removes just the outer pair by
        // position: a text that itself ends in a quote comes back unchanged.
        Ini.WriteString(sec, base + QStringLiteral("Text"), QLatin1Char('"') + l.Text + QLatin1Char('"'));
        Ini.WriteString(sec, base + QStringLiteral("Style"), l.Style);
        Ini.WriteInteger(sec, base + QStringLiteral("PosX"), l.PosX);
        Ini.WriteInteger(sec, base + QStringLiteral("PosY"), l.PosY);
    }
}

void SaveSubtitlesToIni(TGenSubtitles *Subs, TMemIniFile &Ini, const QString &Prefix)
{
    if (!Subs)
        return;
    const QString sec = Prefix + headerSection;
    const TSubtitleInfo &inf = Subs->Info;
    // Must be the number LoadSubtitlesFromIni tests for; raising it here alone would make new
    // files unreadable.
    Ini.WriteInteger(sec, QStringLiteral("Version"), 1);
    // Three decimals are kept, so a rate of 24000/1001 is stored as 23.976 and comes back as that.
    Ini.WriteString(sec, QStringLiteral("FPS"), fixed(Subs->FPS(), 3));
    Ini.WriteInteger(sec, QStringLiteral("TimeMode"), Subs->TimeMode());
    Ini.WriteString(sec, QStringLiteral("DefaultStyleOverride"), Subs->DefaultStyleOverride);
    Ini.WriteString(sec, QStringLiteral("InfoTitle"), inf.Title);
    Ini.WriteString(sec, QStringLiteral("InfoAuthor"), inf.Author);
    Ini.WriteString(sec, QStringLiteral("InfoTranslatedBy"), inf.TranslatedBy);
    Ini.WriteString(sec, QStringLiteral("InfoEditedBy"), inf.EditedBy);
    Ini.WriteString(sec, QStringLiteral("InfoTimedBy"), inf.TimedBy);
    Ini.WriteString(sec, QStringLiteral("InfoCheckedBy"), inf.CheckedBy);
    Ini.WriteString(sec, QStringLiteral("InfoSynchPoint"), inf.SynchPoint);
    Ini.WriteString(sec, QStringLiteral("InfoUpdateAuthor"), inf.UpdateAuthor);
    Ini.WriteString(sec, QStringLiteral("InfoUpdateDetails"), inf.UpdateDetails);
    Ini.WriteInteger(sec, QStringLiteral("InfoCollisions"), inf.Collisions);
    Ini.WriteInteger(sec, QStringLiteral("InfoPlayResX"), inf.PlayResX);
    Ini.WriteInteger(sec, QStringLiteral("InfoPlayResY"), inf.PlayResY);
    Ini.WriteString(sec, QStringLiteral("InfoTimerSpeed"), fixed(inf.TimerSpeed, 10));
    Ini.WriteString(sec, QStringLiteral("InfoTimerShift"), fixed(inf.TimerShift, 3));
    Ini.WriteInteger(sec, QStringLiteral("InfoWordWrap"), inf.WordWrap);
    // The loader reads sections 0 to this count minus 1, the same numbers the loop below writes.
    Ini.WriteInteger(sec, QStringLiteral("SubtitleCount"), Subs->Count());
    for (int i = 0; i < Subs->Count(); ++i)
        SaveSubtitleToIni(Subs->Items(i), Ini, i, Prefix);
    saveStyles(*Subs, Ini, Prefix);
}
