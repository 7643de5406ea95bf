/*
 * Turns SSA and ASS scripts into the records of a document and its program-wide styles, and writes
 * them back. Reading goes line by line through a section state: a Format line becomes a list of
 * field ids, and Style and event lines are split by position against that list, so their Format
 * line must come first. Writing puts the columns out in a fixed order that must match the Format
 * lines it prints. Embedded files pass through a 6-bit text coding both ways. A list of registered
 * fonts outlives each load and is emptied when the next one starts.
 */
#include "SSALoaderUnit.h"

#include <algorithm>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSaveFile>
#include <cmath>
#include <cstring>
#include <limits>
#include <stdexcept>
#include <string>
#include <memory>

#include "DelphiFormat.h"
#include "FontAccess.h"
#include "GeneralUnit.h"
#include "GlobalUnit.h"
#include "JclWideStringTranslation.h"

namespace {

enum StyleField {
    sfName, sfFontname, sfFontsize, sfPrimary, sfSecondary, sfTertiary, sfBack, sfBold, sfItalic,
    sfUnderline, sfStrikeOut, sfBorderStyle, sfOutline, sfShadow, sfAlignment, sfMarginL, sfMarginR,
    sfMarginV, sfAlphaLevel, sfEncoding, sfScaleX, sfScaleY, sfSpacing, sfAngle, sfUnknown
};

enum EventField {
    efMarked, efLayer, efStart, efEnd, efStyle, efName, efMarginL, efMarginR, efMarginV, efEffect,
    efText, efUnknown
};

// Limit for times in both directions. It keeps the whole seconds of a written time far below 2^52,
// the range that truncNonNegative needs.
constexpr long double maxTimeSeconds = 1.0e10L;

bool startsWithNoCase(QStringView s, QLatin1String key)
{
    return s.startsWith(key, Qt::CaseInsensitive);
}

// An integer as other editors write it: a whole number, or a decimal number (either mark)
// rounded half to even. Anything else, or a value outside 32 bits, gives Default.
int ssaInt(QStringView text, int Default)
{
    QStringView t = WideTrimView(text);
    if (t.isEmpty())
        return Default;
    bool ok = false;
    // A plain whole number is settled here and never reaches the decimal path, so 3000000000 gives
    // Default instead of being cut to 32 bits.
    const qlonglong v = t.toLongLong(&ok);
    if (ok)
        return (v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max()) ? Default : int(v);
    QString s = t.toString();
    s.replace(QLatin1Char(','), QLatin1Char('.'));
    for (QChar c : s)
        if (!(c.isDigit() || c == QLatin1Char('.') || c == QLatin1Char('-') || c == QLatin1Char('+')))
            return Default;
    const double d = s.toDouble(&ok);
    if (!ok || !std::isfinite(d))
        return Default;
    // Under the default rounding mode a half goes to the even neighbour: "2,5" gives 2 and "3.5"
    // gives 4. The range is tested on the double, since converting one that does not fit in an int
    // is undefined.
    const double r = std::nearbyint(d);
    if (r < std::numeric_limits<int>::min() || r > std::numeric_limits<int>::max())
        return Default;
    return int(r);
}

// Reads a decimal number with either decimal mark, exponent allowed: "0,5" gives 0.5 and "1e2"
// gives 100. Empty text, other characters or a result that is not finite give Default.
Extended ssaFloat(QStringView text, Extended Default)
{
    QString s = WideTrimView(text).toString();
    if (s.isEmpty())
        return Default;
    s.replace(QLatin1Char(','), QLatin1Char('.'));
    for (QChar c : s)
        if (!(c.isDigit() || c == QLatin1Char('.') || c == QLatin1Char('-') || c == QLatin1Char('+')
              || c == QLatin1Char('e') || c == QLatin1Char('E')))
            return Default;
    bool ok = false;
    const double d = s.toDouble(&ok);
    return ok && std::isfinite(d) ? Extended(d) : Default;
}

int clampInt(int v, int lo, int hi)
{
    return v < lo ? lo : (v > hi ? hi : v);
}

// Looks a column name up exactly, letter case included. TertiaryColour of SSA and OutlineColour of
// ASS share one id, so both formats fill the same member of the style record.
int styleFieldId(const QString &name)
{
    static const struct { const char *n; int id; } table[] = {
        {"Name", sfName}, {"Fontname", sfFontname}, {"Fontsize", sfFontsize},
        {"PrimaryColour", sfPrimary}, {"SecondaryColour", sfSecondary},
        {"TertiaryColour", sfTertiary}, {"OutlineColor", sfTertiary}, {"OutlineColour", sfTertiary},
        {"BackColour", sfBack}, {"Bold", sfBold}, {"Italic", sfItalic}, {"Underline", sfUnderline},
        {"StrikeOut", sfStrikeOut}, {"BorderStyle", sfBorderStyle}, {"Outline", sfOutline},
        {"Shadow", sfShadow}, {"Alignment", sfAlignment}, {"MarginL", sfMarginL},
        {"MarginR", sfMarginR}, {"MarginV", sfMarginV}, {"AlphaLevel", sfAlphaLevel},
        {"Encoding", sfEncoding}, {"ScaleX", sfScaleX}, {"ScaleY", sfScaleY},
        {"Spacing", sfSpacing}, {"Angle", sfAngle}};
    for (const auto &e : table)
        if (name == QLatin1String(e.n))
            return e.id;
    return sfUnknown;
}

int eventFieldId(const QString &name)
{
    static const struct { const char *n; int id; } table[] = {
        {"Marked", efMarked}, {"Layer", efLayer}, {"Start", efStart}, {"End", efEnd},
        {"Style", efStyle}, {"Name", efName}, {"Actor", efName}, {"MarginL", efMarginL},
        {"MarginR", efMarginR}, {"MarginV", efMarginV}, {"Effect", efEffect}, {"Text", efText}};
    for (const auto &e : table)
        if (name == QLatin1String(e.n))
            return e.id;
    return efUnknown;
}

// Builds the position-to-id list of a Format line. A name that idOf does not know still gets an
// entry, because dropping it would shift the later columns onto the wrong values.
void mapFields(const QString &value, TSSAFieldList &fields, int (*idOf)(const QString &))
{
    fields.clear();
    const QStringList names = value.split(QLatin1Char(','));
    for (const QString &n : names) {
        const QString name = WideTrimView(n).toString();
        fields.append(qMakePair(name, idOf(name)));
    }
}

// The value after a "Key:" prefix (the prefix ends at the first ":").
QString valueAfterColon(QStringView line)
{
    const qsizetype p = line.indexOf(QLatin1Char(':'));
    return p < 0 ? QString() : line.mid(p + 1).toString();
}

// ---- registered fonts ----

struct RegisteredFont {
    QString path;
    int id;
};

// The one list behind loading, RegisteredSSAFonts and UnregisterSSAFonts. As a function-local
// static it is created at first use, whatever the order in which other globals are set up.
QList<RegisteredFont> &registeredFonts()
{
    static QList<RegisteredFont> list;
    return list;
}

// Fonts are added to the program's fonts for the run; without a window system only the list is kept.
int registerFontFile(const QString &path)
{
    const TFontAccess *fonts = FontAccess();
    return fonts ? fonts->AddFontFile(path) : -1;
}

// ---- extraction of embedded files ----

// The name an embedded item gets inside the extraction folder: its base name only.
QString safeEmbeddedName(const QString &name)
{
    // Backslashes count as separators too, so "..\fonts\a.ttf" ends up as "a.ttf". Trimming comes
    // before the test for "." and ".." so that blanks around them do not hide them. An empty
    // result makes the loader skip the item.
    QString n = name;
    n.replace(QLatin1Char('\\'), QLatin1Char('/'));
    n = n.mid(n.lastIndexOf(QLatin1Char('/')) + 1);
    n = WideTrimView(n).toString();
    if (n.isEmpty() || n == QLatin1String(".") || n == QLatin1String(".."))
        return QString();
    return n;
}

QString extractionFolder(const TSSASettings &settings)
{
    QString folder = settings.ExtractFolder;
    if (folder.isEmpty())
        folder = QStringLiteral("extracted");
    folder.replace(QLatin1Char('\\'), QLatin1Char('/'));
    if (QDir::isRelativePath(folder))
        folder = QDir(ProgramFolder).absoluteFilePath(folder);
    return QDir::cleanPath(folder);
}

}  // namespace

// =============================================================================================
// Reading
// =============================================================================================

void MapSSAStyleFields(const QString &Value, TSSAFieldList &Fields)
{
    mapFields(Value, Fields, styleFieldId);
}

void MapSSAEventFields(const QString &Value, TSSAFieldList &Fields)
{
    mapFields(Value, Fields, eventFieldId);
}

std::uint32_t ParseSSAColor(const QString &Text, int &Alpha)
{
    QString t = WideTrimView(Text).toString().toUpper();
    Alpha = 0;
    if (t.startsWith(QLatin1String("&H"))) {
        t.remove(0, 2);
        if (t.endsWith(QLatin1Char('&')))  // the closing "&" of the override-tag form
            t.chop(1);
        // Short hex is padded on the left, so that the first two digits are the alpha and the last
        // six the colour: "&HFF" becomes 000000FF, alpha 0 and colour FF, and "&H80FFFFFF" gives
        // alpha 128.
        while (t.size() < 8)
            t.prepend(QLatin1Char('0'));
        bool okA = false, okC = false;
        const uint a = t.left(2).toUInt(&okA, 16);
        const uint c = t.right(6).toUInt(&okC, 16);
        if (!okA || !okC)
            return 0;
        Alpha = int(a);
        return c;
    }
    bool ok = false;
    const qlonglong v = t.toLongLong(&ok);
    if (!ok)
        return 0;
    // Keeps the low 32 bits, which also handles a colour written as a signed number: -2147483640
    // becomes 80000008 hex, alpha 128 and colour 8.
    const quint32 u = quint32(v);
    Alpha = int(u >> 24);
    return u & 0xFFFFFFu;
}

// Converts a script time to seconds by fixed positions. A part that does not read as a number
// counts as 0, and the other parts still count.
Extended ParseSSATime(const QString &Text)
{
    const QStringView t = WideTrimView(Text);
    auto num = [](QStringView s) {
        s = WideTrimView(s);
        bool ok = false;
        const int v = s.toInt(&ok);
        return ok ? v : 0;
    };
    // H:MM:SS.CC with an hour of any width (other tools write ten hours and more this way).
    const qsizetype colon = t.indexOf(QLatin1Char(':'));
    // Only hours of two to six characters followed by exactly nine more take this branch:
    // "10:00:00.50" has its colon at 2 and 11 characters, and gives 36000.5. One-digit hours go on
    // to the fixed form below.
    if (colon > 1 && t.size() == colon + 9 && colon <= 6) {
        const Extended h = num(t.left(colon));
        const QStringView r = t.mid(colon);
        return h * 3600 + num(r.mid(1, 2)) * 60 + num(r.mid(4, 2)) + num(r.mid(7, 2)) / Extended(100);
    }
    QString p = t.toString();
    // The fixed form is ten characters wide; shorter text is padded on the left so that its end
    // lines up. "1:02.50" gets three blanks, which makes the hour 0, the minutes 1 and the seconds
    // 2, together 62.5.
    while (p.size() < 10)
        p.prepend(QLatin1Char(' '));
    const QStringView v(p);
    return num(v.mid(0, 1)) * Extended(3600) + num(v.mid(2, 2)) * 60 + num(v.mid(5, 2))
           + num(v.mid(8, 2)) / Extended(100);
}

// Fills Rec from a Style line by pairing each piece with the field at the same position in the
// Format line. Rec starts from the blank record, so a missing or unknown column leaves the blank
// value; surplus pieces are ignored. IsASS matters for the alignment numbering alone.
void ParseSSAStyleLine(const QString &Value, const TSSAFieldList &Fields, bool IsASS, TStyleRec &Rec)
{
    Rec = BlankStyleRec;
    const QStringList pieces = Value.split(QLatin1Char(','));
    const qsizetype n = qMin(pieces.size(), Fields.size());
    for (qsizetype i = 0; i < n; ++i) {
        const QStringView v = WideTrimView(pieces[i]);
        int alpha = 0;
        switch (Fields[i].second) {
        case sfName: Rec.Name = v.toString(); break;
        case sfFontname: Rec.FontName = v.toString(); break;
        case sfFontsize: Rec.FontSize = ssaInt(v, 0); break;
        case sfPrimary: Rec.FontColor = ParseSSAColor(v.toString(), alpha); Rec.Color1Alpha = alpha; break;
        case sfSecondary: Rec.Color2 = ParseSSAColor(v.toString(), alpha); Rec.Color2Alpha = alpha; break;
        case sfTertiary: Rec.Color3 = ParseSSAColor(v.toString(), alpha); Rec.Color3Alpha = alpha; break;
        case sfBack: Rec.ColorS = ParseSSAColor(v.toString(), alpha); Rec.ColorSAlpha = alpha; break;
        case sfBold: if (ssaInt(v, 0) != 0) Rec.FontOptions |= StyleFontBold; break;
        case sfItalic: if (ssaInt(v, 0) != 0) Rec.FontOptions |= StyleFontItalic; break;
        case sfUnderline: if (ssaInt(v, 0) != 0) Rec.FontOptions |= StyleFontUnderline; break;
        case sfStrikeOut: if (ssaInt(v, 0) != 0) Rec.FontOptions |= StyleFontStrikeOut; break;
        // Only 3 is kept apart; every other value, unreadable text included, becomes 1. The two
        // widths below are forced into 0..4, the range that SSAStyleLine writes.
        case sfBorderStyle: Rec.BorderStyle = ssaInt(v, 1) == 3 ? 3 : 1; break;
        case sfOutline: Rec.OutlineWidth = clampInt(ssaInt(v, 0), 0, 4); break;
        case sfShadow: Rec.ShadowWidth = clampInt(ssaInt(v, 0), 0, 4); break;
        case sfAlignment: {
            int a = ssaInt(v, 2);
            if (IsASS) {
                if (a < 1 || a > 9)
                    a = 2;
                // ASS numbers positions like a numeric keypad, from the bottom row up. For 8,
                // (8-1)/3 is 2, the top row, and (8-1)%3+1 is 2, the middle column.
                Rec.SubPosition = (a - 1) / 3 == 0 ? 0 : ((a - 1) / 3 == 1 ? 1 : 2);
                Rec.SubAlign = (a - 1) % 3 + 1;
            } else {
                // SSA uses 1 to 3 for the bottom and adds 4 for the top and 8 for the middle: 6
                // becomes position 2 with alignment 2, and 10 becomes position 1 with alignment 2.
                // The test for more than 8 must come first, since those values also exceed 4.
                if (a > 8) {
                    a -= 8;
                    Rec.SubPosition = 1;
                } else if (a > 4) {
                    a -= 4;
                    Rec.SubPosition = 2;
                } else {
                    Rec.SubPosition = 0;
                }
                Rec.SubAlign = a == 1 ? 1 : (a == 3 ? 3 : 2);
            }
            break;
        }
        case sfMarginL: Rec.MarginL = ssaInt(v, 0); break;
        case sfMarginR: Rec.MarginR = ssaInt(v, 0); break;
        case sfMarginV: Rec.MarginV = ssaInt(v, 0); break;
        case sfAlphaLevel: Rec.AlphaLevel = clampInt(ssaInt(v, 0), 0, 255); break;
        case sfEncoding: Rec.FontCharset = std::uint8_t(ssaInt(v, 1) & 0xFF); break;
        case sfScaleX: Rec.ASSScaleX = ssaInt(v, 100); break;
        case sfScaleY: Rec.ASSScaleY = ssaInt(v, 100); break;
        case sfSpacing: Rec.ASSAngle = ssaInt(v, 0); break;     // the columns cross, as in the style file
        case sfAngle: Rec.ASSSpacing = ssaFloat(v, 0.0L); break;
        default: break;
        }
    }
}

namespace {

// Splits an event's text into lines at "\N" and "\n"; a hard break stays at the end of its line.
void eventTextToLines(QStringView text, TSubRec &rec)
{
    // The last line is added even when it is empty, so empty text gives one empty line, and text
    // ending in "\N" gives an empty line after the break. For example, "a\Nb\nc" gives "a\N", "b"
    // and "c".
    TSubLine current;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c != QLatin1Char('\\')) {
            current.Text += c;
            continue;
        }
        if (i + 1 >= text.size())
            break;  // a backslash at the very end is dropped
        const QChar n = text[++i];
        if (n == QLatin1Char('N') || n == QLatin1Char('n')) {
            if (n == QLatin1Char('N'))
                current.Text += QLatin1String("\\N");
            rec.Lines.append(current);
            current = TSubLine();
        } else {
            current.Text += c;
            current.Text += n;
        }
    }
    rec.Lines.append(current);
}

}  // namespace

// Walks through the fields of the Format line with start as the position of the next value. Rec is
// reset first, and fields that the line does not reach keep the defaults of a new record.
void ParseSSAEventLine(const QString &Value, const TSSAFieldList &Fields, Extended FPS, TSubRec &Rec)
{
    Rec = TSubRec();
    qsizetype start = 0;
    // After the last value start is one past the size, which ends the loop; start equal to the
    // size still means an empty last field, as after a closing comma.
    for (qsizetype i = 0; i < Fields.size() && start <= Value.size(); ++i) {
        const int id = Fields[i].second;
        // The text takes the rest of the line untrimmed, commas included, so fields named after it
        // in the Format line are not read.
        if (id == efText) {
            eventTextToLines(QStringView(Value).mid(start), Rec);
            break;
        }
        qsizetype end = Value.indexOf(QLatin1Char(','), start);
        if (end < 0)
            end = Value.size();
        const QStringView v = WideTrimView(QStringView(Value).mid(start, end - start));
        start = end + 1;
        switch (id) {
        case efMarked: {
            QStringView m = v;
            if (m.startsWith(QLatin1String("Marked="), Qt::CaseInsensitive))
                m = m.mid(7);
            Rec.Marked = ssaInt(m, 0) > 0;
            break;
        }
        case efLayer: Rec.Layer = ssaInt(v, 0); break;
        case efStart: {
            // The parser can give a negative time, since a part such as "-1" is a number to it, so
            // the time is brought into 0..maxTimeSeconds before it is stored.
            Extended t = ParseSSATime(v.toString());
            SubRecSetTime(Rec, true, t < 0 ? 0 : (t > maxTimeSeconds ? maxTimeSeconds : t), FPS);
            break;
        }
        case efEnd: {
            Extended t = ParseSSATime(v.toString());
            SubRecSetTime(Rec, false, t < 0 ? 0 : (t > maxTimeSeconds ? maxTimeSeconds : t), FPS);
            break;
        }
        case efStyle: Rec.Style = v.toString(); break;
        case efName: Rec.CharName = v.toString(); break;
        case efMarginL: Rec.MarginL = ssaInt(v, 0); break;
        case efMarginR: Rec.MarginR = ssaInt(v, 0); break;
        case efMarginV: Rec.MarginV = ssaInt(v, 0); break;
        case efEffect: Rec.Effect = v.toString(); break;
        default: break;
        }
    }
}

// Appends the bytes of one coded line to Buffer and returns how many were added. Each character
// holds 6 bits as its code minus 33, so four characters make three bytes, and a full line of 80
// characters makes 60.
int DecodeSSALine(const QString &Line, QByteArray &Buffer)
{
    const qsizetype before = Buffer.size();
    const qsizetype n = Line.size();
    qsizetype i = 0;
    auto bits = [&](qsizetype k) { return quint32((Line[k].unicode() - 33) & 0x3F); };
    for (; i + 4 <= n; i += 4) {
        const quint32 v = bits(i) << 18 | bits(i + 1) << 12 | bits(i + 2) << 6 | bits(i + 3);
        Buffer.append(char(v >> 16));
        Buffer.append(char(v >> 8));
        Buffer.append(char(v));
    }
    // Three leftover characters give two bytes and two give one; a lone character holds too few
    // bits for a byte and is dropped. Example: "11" is 16 and 16, 16 << 6 | 16 is 410 hex, and the
    // shift by 4 leaves the byte 41 hex.
    if (n - i == 3) {
        const quint32 v = bits(i) << 12 | bits(i + 1) << 6 | bits(i + 2);  // 18 bits: two bytes << 2
        Buffer.append(char(v >> 10));
        Buffer.append(char(v >> 2));
    } else if (n - i == 2) {
        const quint32 v = bits(i) << 6 | bits(i + 1);  // 12 bits: one byte << 4
        Buffer.append(char(v >> 4));
    }
    return int(Buffer.size() - before);
}

// Takes back the registered fonts and forgets them. Entries with a negative id were never
// registered, so they are only dropped from the list.
void UnregisterSSAFonts()
{
    for (const RegisteredFont &f : registeredFonts())
        if (f.id >= 0)
            if (const TFontAccess *fonts = FontAccess())
                fonts->RemoveFontFile(f.id);
    registeredFonts().clear();
}

QStringList RegisteredSSAFonts()
{
    QStringList l;
    for (const RegisteredFont &f : registeredFonts())
        l.append(f.path);
    return l;
}

// Replaces the content of Subs with the script in Lines, in one pass from top to bottom. Styles go
// into GlobalStyles, which must not be null when the script has style or font entries; events go
// into Subs in script order. An embedded file that cannot be written throws std::runtime_error,
// and Subs then keeps what was read up to that line.
void LoadSSAFromLines(TGenSubtitles *Subs, const QStringList &Lines, const TSSASettings &Settings,
                      QStringList *Errors)
{
    (void)Errors;
    UnregisterSSAFonts();
    Subs->Clear();
    Subs->SetTimeMode(1);
    Subs->Info = BlankSSAInfo;
    Subs->DefaultStyleOverride.clear();

    enum Section { none, info, styles4, styles4p, events, fonts, graphics } section = none;
    TSSAFieldList styleFields, eventFields;
    bool haveStyleFields = false, haveEventFields = false;
    std::unique_ptr<QSaveFile> out;
    QString folder;
    QStringList fontPaths;
    const Extended fps = Subs->FPS();

    // A file that cannot be created is skipped; one that was begun but cannot be written fails the
    // load (what was written is not left behind as a whole file).
    auto writeFailed = [&]() {
        // The message is put together before the reset because it asks out for its name and error.
        // Dropping a QSaveFile without a commit discards what was written and leaves an existing
        // file of that name as it was.
        const QString why = QStringLiteral("Cannot write the embedded file %1: %2").arg(out->fileName(), out->errorString());
        out.reset();
        throw std::runtime_error(why.toStdString());
    };
    // Finishes the current embedded file, if there is one. QSaveFile puts the file under its real
    // name at commit, so every way of leaving a file must come through here: the next header, the
    // next entry, a blank line and the end of the script.
    auto closeFile = [&]() {
        if (out) {
            if (!out->commit())
                writeFailed();
            out.reset();
        }
    };

    static const struct { const char *header; Section s; } headers[] = {
        {"[Script Info]", info}, {"[v4 Styles]", styles4}, {"[v4+ Styles]", styles4p},
        {"[Events]", events}, {"[Fonts]", fonts}, {"[Graphics]", graphics}};
    static const struct { const char *kind; int type; } kinds[] = {
        {"Dialogue:", 0}, {"Comment:", 1}, {"Picture:", 2}, {"Sound:", 3}, {"Movie:", 4}, {"Command:", 5}};

    for (const QString &rawLine : Lines) {
        const QStringView line = WideTrimView(rawLine);
        // A line with a bracket is a header only when it matches the table. Coded data may itself
        // begin with "[" (code 91, the value 58), so anything else falls through to the current
        // section as an ordinary line.
        if (line.startsWith(QLatin1Char('['))) {
            bool isHeader = false;
            for (const auto &h : headers) {
                if (startsWithNoCase(line, QLatin1String(h.header))) {
                    section = h.s;
                    isHeader = true;
                    break;
                }
            }
            if (isHeader) {
                closeFile();
                continue;
            }
        }
        switch (section) {
        case none:
            break;
        case info: {
            // The position in this list is the case number in the switch below, and 16 is its
            // length, so a new key needs all three changed. The colon belongs to each key: it
            // keeps "Original Script:" from matching "Original Script Checking:".
            static const char *keys[] = {"Title:", "Original Script:", "Original Translation:",
                                         "Original Timing:", "Original Editing:", "Original Script Checking:",
                                         "Synch Point:", "Script Updated By:", "Update Details:", "Collisions:",
                                         "PlayResX:", "PlayResY:", "PlayDepth:", "Timer:", "ScriptType:",
                                         "WrapStyle:"};
            int k = 0;
            for (; k < 16; ++k)
                if (startsWithNoCase(line, QLatin1String(keys[k])))
                    break;
            if (k == 16)
                break;
            const QString v = WideTrimView(line.mid(qsizetype(qstrlen(keys[k])))).toString();
            TSubtitleInfo &inf = Subs->Info;
            switch (k) {
            case 0: inf.Title = v; break;
            case 1: inf.Author = v; break;
            case 2: inf.TranslatedBy = v; break;
            case 3: inf.TimedBy = v; break;
            case 4: inf.EditedBy = v; break;
            case 5: inf.CheckedBy = v; break;
            case 6: inf.SynchPoint = v; break;
            case 7: inf.UpdateAuthor = v; break;
            case 8: inf.UpdateDetails = v; break;
            case 9: inf.Collisions = v.startsWith(QLatin1String("Reverse"), Qt::CaseInsensitive) ? 1 : 0; break;
            case 10: inf.PlayResX = ssaInt(v, 0); break;
            case 11: inf.PlayResY = ssaInt(v, 0); break;
            case 12: inf.PlayResBpp = ssaInt(v, 0); break;
            case 13: inf.TimerSpeed = ssaFloat(v, 0.0L); break;
            case 14: Subs->Format = v.toUpper() == QLatin1String("V4.00+") ? 5 : 4; break;
            case 15: inf.WordWrap = clampInt(ssaInt(v, 0), 0, 3); break;
            }
            break;
        }
        case styles4:
        case styles4p:
            if (line.startsWith(QLatin1String("Format:"))) {
                // The first Format line holds for all styles of the script, even across a second
                // style section. Style lines before it are skipped, since their columns have no
                // meaning yet.
                if (!haveStyleFields) {
                    MapSSAStyleFields(valueAfterColon(line), styleFields);
                    haveStyleFields = true;
                }
            } else if (haveStyleFields && line.startsWith(QLatin1String("Style:"))) {
                TStyleRec rec;
                ParseSSAStyleLine(valueAfterColon(line), styleFields, section == styles4p, rec);
                // A script's "Default" is stored under a unique name based on "SSA_Default", so
                // that it does not meet a style already in the list, and the document remembers
                // that name. SSAStyleName turns it back into "Default" on writing.
                if (rec.Name == QLatin1String("Default")) {
                    rec.Name = GlobalStyles->MakeUniqueName(QStringLiteral("SSA_Default"));
                    Subs->DefaultStyleOverride = rec.Name;
                }
                StyleRecClearDefaults(rec, GlobalStyles);
                // A style already in the list under that name wins; the script's version of it is
                // dropped.
                if (!GlobalStyles->FindStyle(rec.Name))
                    GlobalStyles->AddStyleRec(rec);
            }
            break;
        case events:
            if (line.startsWith(QLatin1String("Format:"))) {
                MapSSAEventFields(valueAfterColon(line), eventFields);
                haveEventFields = true;
            } else if (haveEventFields) {
                // The kind's number becomes SubType, and SSAEventLine turns it back into the same
                // word, so the order of both tables must agree. Lines of no known kind are passed
                // over.
                for (const auto &k : kinds) {
                    const QLatin1String kind(k.kind);
                    if (startsWithNoCase(line, kind)) {
                        TSubRec rec;
                        ParseSSAEventLine(line.mid(kind.size()).toString(), eventFields, fps, rec);
                        rec.SubType = k.type;
                        Subs->InsertSubRec(Subs->Count(), rec);
                        break;
                    }
                }
            }
            break;
        case fonts:
        case graphics: {
            if (!Settings.ExtractEmbedded)
                break;
            const QLatin1String key(section == fonts ? "fontname:" : "filename:");
            // An entry line cannot be confused with coded data: the coding uses the codes 33 to
            // 96, and small letters lie above that.
            if (line.startsWith(key)) {
                // The file before this one is finished first, which leaves out null until the new
                // file opens. That is why each early break below also makes the loader ignore the
                // data lines of the entry.
                closeFile();
                const QString name = WideTrimView(line.mid(key.size())).toString();
                if (section == fonts) {
                    // The mark makes SaveSSAToLines embed the font again when EmbedFonts is set.
                    // It does not depend on whether the file can be extracted.
                    if (TStyle *s = GlobalStyles->FindByEmbeddedFontName(name))
                        s->Embedable = true;
                }
                const QString base = safeEmbeddedName(name);
                if (base.isEmpty())
                    break;
                if (folder.isEmpty()) {
                    folder = extractionFolder(Settings);
                    QDir().mkpath(folder);
                }
                const QString path = folder + QLatin1Char('/') + base;
                out = std::make_unique<QSaveFile>(path);
                if (!out->open(QIODevice::WriteOnly)) {
                    out.reset();
                    break;
                }
                if (section == fonts && Settings.RegisterFonts && !fontPaths.contains(path))
                    fontPaths.append(path);
            } else if (out) {
                // A blank line closes the file; data lines after it are ignored until the next
                // entry.
                if (line.isEmpty()) {
                    closeFile();
                } else {
                    QByteArray bytes;
                    DecodeSSALine(line.toString(), bytes);
                    if (out->write(bytes) != bytes.size())
                        writeFailed();
                }
            }
            break;
        }
        }
    }
    // The last file may run to the end of the script with nothing after it to close it.
    closeFile();
    // Registration waits until here because a font file has its real name and full content only
    // after its commit.
    if (Settings.RegisterFonts) {
        for (const QString &p : fontPaths)
            registeredFonts().append({p, registerFontFile(p)});
    }
}

// =============================================================================================
// Writing
// =============================================================================================

namespace {

// Writes the decimal digits of v, at least width of them, to buf (room for 32 characters, of
// either width); returns their count.
template <typename Char>
int formatNumber(Char *buf, Int64 v, int width)
{
    if (v >= 0 && v <= 9999 && width == 4) {
        // The usual margin, in short.
        const int x = int(v);
        buf[0] = Char('0' + x / 1000);
        buf[1] = Char('0' + x / 100 % 10);
        buf[2] = Char('0' + x / 10 % 10);
        buf[3] = Char('0' + x % 10);
        return 4;
    }
    int n = 0;
    const bool neg = v < 0;
    // The negation is done on the unsigned value because the smallest Int64 has no positive
    // counterpart; 0 minus it modulo 2^64 still gives its size.
    std::uint64_t u = neg ? std::uint64_t(0) - std::uint64_t(v) : std::uint64_t(v);
    char digits[24];
    int d = 0;
    do {
        digits[d++] = char('0' + u % 10);
        u /= 10;
    } while (u);
    // The width counts digits without the sign: -5 at width 4 becomes "-0005", while 20 becomes
    // "0020" on the short path above.
    if (neg)
        buf[n++] = '-';
    for (int i = d; i < width; ++i)
        buf[n++] = '0';
    while (d)
        buf[n++] = digits[--d];
    return n;
}

QString fontLettersUpper(std::uint8_t opts)
{
    QString s;
    if (opts & StyleFontBold)
        s += QLatin1Char('B');
    if (opts & StyleFontItalic)
        s += QLatin1Char('I');
    if (opts & StyleFontUnderline)
        s += QLatin1Char('U');
    if (opts & StyleFontStrikeOut)
        s += QLatin1Char('S');
    return s;
}

// The font file fontconfig picks for a style's font, or empty.
QString fontFileOf(const TStyleRec &v)
{
    QString family = v.FontName;
    QString pattern;
    // A backslash, hyphen, colon or comma has a meaning of its own in a fontconfig pattern, so it
    // is escaped: "Foo-Bar" becomes "Foo\-Bar".
    for (QChar c : family) {
        if (c == QLatin1Char('\\') || c == QLatin1Char('-') || c == QLatin1Char(':') || c == QLatin1Char(','))
            pattern += QLatin1Char('\\');
        pattern += c;
    }
    if (v.FontOptions & StyleFontBold)
        pattern += QLatin1String(":weight=bold");
    if (v.FontOptions & StyleFontItalic)
        pattern += QLatin1String(":slant=italic");
    QProcess p;
    // The pattern goes over as one argument without a shell, so blanks in a family name need no
    // quoting. A missing program, a wait over ten seconds, a crash or a non-zero exit code all
    // give an empty name.
    p.start(QStringLiteral("fc-match"), {QStringLiteral("-f"), QStringLiteral("%{file}"), pattern});
    if (!p.waitForFinished(10000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        return QString();
    return QString::fromUtf8(p.readAllStandardOutput()).trimmed();
}

// The whole of an opened file that is embedded; a read that fails fails the save.
QByteArray readEmbeddedFile(QFile &f)
{
    // readAll returns what it got even when it fails, so only the error state tells a cut-off file
    // from a whole one.
    QByteArray data = f.readAll();
    if (f.error() != QFileDevice::NoError)
        throw std::runtime_error(
            QStringLiteral("Cannot read %1 to embed it: %2").arg(f.fileName(), f.errorString()).toStdString());
    return data;
}

// Codes data in pieces of 60 bytes, one text line each. 60 is a multiple of 3, so only the last
// line can have a short group: 150 bytes give lines of 80, 80 and 40 characters.
void appendDataLines(QStringList &lines, const QByteArray &data)
{
    for (qsizetype i = 0; i < data.size(); i += 60)
        lines.append(EncodeSSALine(data.constData() + i, int(qMin<qsizetype>(60, data.size() - i))));
}

}  // namespace

namespace {

// Trunc of a value in 0..2^52, through double: the 80-bit conversion to an integer is slow on
// this processor family, and a double that came out one above is set right.
Int64 truncNonNegative(long double v)
{
    Int64 w = static_cast<Int64>(static_cast<double>(v));
    if (static_cast<long double>(w) > v)
        --w;
    return w;
}

// Writes the time as "h:mm:ss.cc" to buf (room for 40 characters, of either width); returns their
// count.
template <typename Char>
int formatSSATime(Char *buf, Extended seconds)
{
    long double t = seconds;
    // Written as a negated comparison so that a NaN also becomes 0, along with negative times.
    if (!(t > 0))
        t = 0;
    if (t > maxTimeSeconds)
        t = maxTimeSeconds;
    // Whole seconds split into hours, minutes and seconds; the fraction is exact. Hundredths are
    // rounded half to even.
    const Int64 whole = truncNonNegative(t);
    Int64 h = whole / 3600;
    Int64 m = whole / 60 % 60;
    Int64 s = whole % 60;
    const long double frac = (t - whole) * 100;
    Int64 cs = truncNonNegative(frac);
    const long double rest = frac - cs;
    // 1.125 seconds leave 12.5 hundredths: 12 is even and stays. 0.375 seconds leave 37.5: 37 is
    // odd and becomes 38.
    if (rest > 0.5L || (rest == 0.5L && (cs & 1)))
        ++cs;
    // A round-up can carry through all parts and must be handled from the smallest up: 59.996
    // gives 99.6 hundredths, rounded to 100, so the seconds become 60, then 0, and the minute 1:
    // "0:01:00.00".
    if (cs >= 100) {
        cs = 0;
        ++s;
    }
    if (s >= 60) {
        s = 0;
        ++m;
    }
    if (m >= 60) {
        m = 0;
        ++h;
    }
    int n = 0;
    char digits[24];
    int d = 0;
    do {
        digits[d++] = char('0' + h % 10);
        h /= 10;
    } while (h);
    while (d)
        buf[n++] = digits[--d];
    buf[n++] = ':';
    buf[n++] = char('0' + m / 10);
    buf[n++] = char('0' + m % 10);
    buf[n++] = ':';
    buf[n++] = char('0' + s / 10);
    buf[n++] = char('0' + s % 10);
    buf[n++] = '.';
    buf[n++] = char('0' + cs / 10);
    buf[n++] = char('0' + cs % 10);
    return n;
}

}  // namespace

QString FormatSSATime(Extended Seconds)
{
    char buf[40];
    return QString::fromLatin1(buf, formatSSATime(buf, Seconds));
}

// SSA gets the colour as a decimal number without its alpha. ASS gets "&H" and eight hex digits
// with the alpha in front: alpha 128 with colour FFFFFF hex gives "&H80ffffff".
QString SSAColorText(std::uint32_t Color, int Alpha, bool IsASS)
{
    if (!IsASS)
        return QString::number(Color & 0xFFFFFFu);
    static const char hex[] = "0123456789abcdef";
    const quint32 v = (quint32(Alpha) & 0xFF) << 24 | (Color & 0xFFFFFFu);
    QString s = QStringLiteral("&H");
    for (int i = 7; i >= 0; --i)
        s += QLatin1Char(hex[(v >> (i * 4)) & 0xF]);
    return s;
}

// Reverse of DecodeSSALine: three bytes become four characters of 6 bits each, moved up by 33 into
// the codes 33 to 96. At most 60 bytes are taken, so longer data must come in pieces, as from
// appendDataLines.
QString EncodeSSALine(const char *Data, int Count)
{
    QString s;
    if (!Data || Count <= 0)
        return s;
    if (Count > 60)
        Count = 60;
    const auto *d = reinterpret_cast<const unsigned char *>(Data);
    int i = 0;
    for (; i + 3 <= Count; i += 3) {
        const quint32 v = quint32(d[i]) << 16 | quint32(d[i + 1]) << 8 | d[i + 2];
        for (int k = 3; k >= 0; --k)
            s += QChar(ushort(((v >> (k * 6)) & 0x3F) + 33));
    }
    // Leftover bytes are shifted left until their bits fill whole characters: two bytes make 18
    // bits and three characters, one byte makes 12 bits and two characters. The byte 41 hex
    // becomes 410 hex, 16 and 16, written "11".
    if (Count - i == 2) {
        const quint32 v = (quint32(d[i]) << 8 | d[i + 1]) << 2;
        for (int k = 2; k >= 0; --k)
            s += QChar(ushort(((v >> (k * 6)) & 0x3F) + 33));
    } else if (Count - i == 1) {
        const quint32 v = quint32(d[i]) << 4;
        for (int k = 1; k >= 0; --k)
            s += QChar(ushort(((v >> (k * 6)) & 0x3F) + 33));
    }
    return s;
}

// Writes one style in the column order of the Format lines in SaveSSAToLines: 23 columns for ASS,
// 18 for SSA. A change of columns here needs the same change there. A null style gives an empty
// line.
void SSAStyleLine(TStyle *Style, bool IsASS, QString &Line)
{
    Line.clear();
    if (!Style)
        return;
    Style->SetInheritDefault(true);
    TStyleRec v;
    Style->GetStyleRec(v);
    const QString name = SSAStyleName(v.Name);
    QStringList f;
    f.reserve(23);
    f << name << (v.FontName.isEmpty() ? QStringLiteral("Arial") : v.FontName) << QString::number(v.FontSize);
    f << SSAColorText(v.FontColor, v.Color1Alpha, IsASS) << SSAColorText(v.Color2, v.Color2Alpha, IsASS)
      << SSAColorText(v.Color3, v.Color3Alpha, IsASS) << SSAColorText(v.ColorS, v.ColorSAlpha, IsASS);
    auto flag = [&](std::uint8_t bit) { return (v.FontOptions & bit) ? QStringLiteral("-1") : QStringLiteral("0"); };
    f << flag(StyleFontBold) << flag(StyleFontItalic);
    if (IsASS) {
        // ASSAngle goes into the Spacing column and ASSSpacing into the Angle column.
        // ParseSSAStyleLine crosses them the same way, so each value returns to its own member. A
        // decimal comma would split the column in two, hence the replacement.
        f << flag(StyleFontUnderline) << flag(StyleFontStrikeOut) << QString::number(v.ASSScaleX)
          << QString::number(v.ASSScaleY) << QString::number(v.ASSAngle)
          << Format(QStringLiteral("%.2f"), {v.ASSSpacing}).replace(QLatin1Char(','), QLatin1Char('.'));
    }
    f << QString::number(v.BorderStyle == 3 ? 3 : 1) << QString::number(clampInt(v.OutlineWidth, 0, 4))
      << QString::number(clampInt(v.ShadowWidth, 0, 4));
    // Reverse of the alignment code in ParseSSAStyleLine: top and centred gives 2 + 6 = 8 in ASS
    // and 2 + 4 = 6 in SSA, middle and centred gives 5 and 10.
    int align = v.SubAlign == 1 ? 1 : (v.SubAlign == 3 ? 3 : 2);
    if (IsASS)
        align += v.SubPosition == 2 ? 6 : (v.SubPosition == 1 ? 3 : 0);
    else
        align += v.SubPosition == 2 ? 4 : (v.SubPosition == 1 ? 8 : 0);
    f << QString::number(align) << QString::number(v.MarginL) << QString::number(v.MarginR)
      << QString::number(v.MarginV);
    if (!IsASS)
        f << QString::number(v.AlphaLevel);
    f << QString::number(v.FontCharset);
    Line = QStringLiteral("Style: ") + f.join(QLatin1Char(','));
}

// Writes one subtitle as an event line. When SSAFormattedEvent accepts the subtitle, its style and
// text replace the plain ones; otherwise the lines are joined as they are. A null subtitle gives
// an empty line.
void SSAEventLine(TSubtitle *Sub, bool IsASS, QString &Line)
{
    Line.clear();
    if (!Sub)
        return;
    const QList<TSubLine> &lines = Sub->Lines();
    const QString &style = Sub->Style();
    // Lines in styles of their own and SubRip tags make the style field and the text.
    QString formattedStyle, formattedText;
    const bool formatted = SSAFormattedEvent(Sub, formattedStyle, formattedText);
    // Written into a reused buffer of UTF-16 code units that the line cannot outgrow (the fixed
    // fields take at most 192), then copied at its exact size (documents have many events). The
    // fields are read in place (a copy of the record would cost more than the line).
    qsizetype bound = 192 + std::max({style.size(), DefaultStyleName.size(), formattedStyle.size()})
                      + Sub->CharName().size() + Sub->Effect().size() + formattedText.size();
    // Two more per line for the "\N" between lines. Whatever is added to the output below must be
    // counted in bound too, since the add functions do not check for room.
    if (!formatted)
        for (const TSubLine &l : lines)
            bound += l.Text.size() + 2;
    // One buffer per thread, which grows and never shrinks. Its old content does not matter,
    // because just the part up to out is copied.
    thread_local std::u16string buf;
    if (buf.size() < size_t(bound))
        buf.resize(size_t(bound));
    char16_t *out = buf.data();
    auto add = [&out](QStringView s) {
        if (s.isEmpty())
            return; // an empty field may have no storage at all: memcpy must not see its null pointer
        std::memcpy(out, s.data(), size_t(s.size()) * sizeof(char16_t));
        out += s.size();
    };
    auto addLatin1 = [&out](const char *s, int n) {
        for (int i = 0; i < n; ++i)
            *out++ = char16_t(static_cast<unsigned char>(s[i]));
    };
    auto addNumber = [&out](Int64 v, int width) { out += formatNumber(out, v, width); };  // up to 21
    auto addTime = [&out](Extended t) { out += formatSSATime(out, t); };                  // up to 40

    static const char *kinds[] = {"Dialogue: ", "Comment: ", "Picture: ", "Sound: ", "Movie: ", "Command: "};
    const std::int32_t kind = Sub->SubType();
    // A SubType outside 1..5 is written as a dialogue line.
    const char *kindText = kind >= 1 && kind <= 5 ? kinds[kind] : kinds[0];
    addLatin1(kindText, int(std::strlen(kindText)));
    if (IsASS)
        addNumber(Sub->Layer(), 1);
    else
        addLatin1(Sub->Marked() ? "Marked=1" : "Marked=0", 8);
    *out++ = u',';
    addTime(Sub->GetTime(0));
    *out++ = u',';
    addTime(Sub->GetTime(2));
    *out++ = u',';
    if (formatted)
        add(formattedStyle);
    else if (IsDefaultStyleName(style))
        add(DefaultStyleName);
    else
        add(WideTrimView(style));
    *out++ = u',';
    add(Sub->CharName());
    *out++ = u',';
    for (int margin = 0; margin < 3; ++margin) {
        addNumber(Sub->GetMargin(margin), 4);
        *out++ = u',';
    }
    add(Sub->Effect());
    *out++ = u',';
    // Lines are joined with the hard break "\N", which every reader of these scripts honours;
    // after a line that ends with the hard break the reader kept, no second one is written.
    if (formatted)
        add(formattedText);
    // The lines "a" and "b" give "a\Nb", and so do "a\N" and "b". A break that was read as "\n" is
    // therefore written as "\N".
    for (qsizetype i = 0; !formatted && i < lines.size(); ++i) {
        if (i > 0 && !lines[i - 1].Text.endsWith(QLatin1String("\\N"))) {
            *out++ = u'\\';
            *out++ = u'N';
        }
        add(lines[i].Text);
    }
    Line = QString(reinterpret_cast<const QChar *>(buf.data()), out - buf.data());
}

// Appends the script to Lines: info, styles, events, then pictures and fonts if wanted. With a
// Sink, the lines leave in pieces during the events and Lines is emptied each time; what follows
// the last full piece stays in Lines for the caller. Starts receives the line number of each
// event.
void SaveSSAToLines(TGenSubtitles *Subs, QStringList &Lines, const TSSASettings &Settings, bool IsASS,
                    const TLinesSink &Sink, TSubtitleLineStarts *Starts)
{
    const TSubtitleInfo &inf = Subs->Info;
    const QString generated = Format(QStringLiteral("; Generated by %s v %s"), {ProgramName, ProgramVersion});
    Lines.append(QStringLiteral("[Script Info]"));
    if (IsASS) {
        Lines.append(QStringLiteral("; This is an Advanced Sub Station Alpha v4+ script."));
        Lines.append(QStringLiteral("; Advanced Sub Station Alpha was developed by the authors of the"));
        Lines.append(QStringLiteral("; ASS/SSA subtitle renderers as the v4+ extension of Sub Station Alpha v4."));
        Lines.append(QStringLiteral("; The format is described in the documentation of those renderers and of"));
        Lines.append(QStringLiteral("; the subtitle editors that write it; ask their authors about details."));
        Lines.append(QStringLiteral("; "));
        Lines.append(generated);
        Lines.append(QStringLiteral("; ") + ContactText());
        Lines.append(QStringLiteral("; "));
    } else {
        Lines.append(QStringLiteral("; This is a Sub Station Alpha v4 script."));
        Lines.append(generated);
        Lines.append(QStringLiteral("; ") + ContactText());
    }
    Lines.append(QStringLiteral("Title: ") + (inf.Title.isEmpty() ? QStringLiteral("<untitled>") : inf.Title));
    Lines.append(QStringLiteral("Original Script: ") + (inf.Author.isEmpty() ? QStringLiteral("<unknown>") : inf.Author));
    const struct { const char *key; const QString &value; } optional[] = {
        {"Original Translation: ", inf.TranslatedBy}, {"Original Editing: ", inf.EditedBy},
        {"Original Timing: ", inf.TimedBy}, {"Original Script Checking: ", inf.CheckedBy},
        {"Synch Point: ", inf.SynchPoint}, {"Script Updated By: ", inf.UpdateAuthor},
        {"Update Details: ", inf.UpdateDetails}};
    for (const auto &o : optional)
        if (!o.value.isEmpty())
            Lines.append(QLatin1String(o.key) + o.value);
    Lines.append(IsASS ? QStringLiteral("ScriptType: V4.00+") : QStringLiteral("ScriptType: V4.00"));
    Lines.append(QStringLiteral("Collisions: ") + (inf.Collisions == 1 ? QStringLiteral("Reverse") : QStringLiteral("Normal")));
    Lines.append(Format(QStringLiteral("%s %d"), {QStringLiteral("PlayResX:"), inf.PlayResX}));
    Lines.append(Format(QStringLiteral("%s %d"), {QStringLiteral("PlayResY:"), inf.PlayResY}));
    Lines.append(Format(QStringLiteral("%s %d"), {QStringLiteral("PlayDepth:"), inf.PlayResBpp}));
    Lines.append(QStringLiteral("Timer: ") + Format(QStringLiteral("%.4f"), {inf.TimerSpeed}).replace(QLatin1Char(','), QLatin1Char('.')));
    if (IsASS)
        Lines.append(QStringLiteral("WrapStyle: ") + QString::number(clampInt(inf.WordWrap, 0, 3)));
    Lines.append(QString());

    // Styles: the document's default-style override first, then every style the events use.
    Lines.append(IsASS ? QStringLiteral("[v4+ Styles]") : QStringLiteral("[v4 Styles]"));
    Lines.append(IsASS ? QStringLiteral("Format: Name, Fontname, Fontsize, PrimaryColour, SecondaryColour, OutlineColour, "
                                        "BackColour, Bold, Italic, Underline, StrikeOut, ScaleX, ScaleY, Spacing, Angle, "
                                        "BorderStyle, Outline, Shadow, Alignment, MarginL, MarginR, MarginV, Encoding")
                       : QStringLiteral("Format: Name, Fontname, Fontsize, PrimaryColour, SecondaryColour, TertiaryColour, "
                                        "BackColour, Bold, Italic, BorderStyle, Outline, Shadow, Alignment, MarginL, "
                                        "MarginR, MarginV, AlphaLevel, Encoding"));
    QString line;
    if (!Subs->DefaultStyleOverride.isEmpty()) {
        SSAStyleLine(GlobalStyles->FindStyle(Subs->DefaultStyleOverride), IsASS, line);
        Lines.append(line);
    }
    TIntArray counts;
    // counts runs parallel to GlobalStyles by index. It is used again for the fonts at the end, so
    // the style list must keep its order until then.
    Subs->CountStyleUse(counts, false);
    for (int i = 0; i < GlobalStyles->Count() && i < counts.size(); ++i) {
        if (counts[i] > 0) {
            SSAStyleLine(GlobalStyles->Items(i), IsASS, line);
            Lines.append(line);
        }
    }
    Lines.append(QString());

    Lines.append(QStringLiteral("[Events]"));
    Lines.append(IsASS ? QStringLiteral("Format: Layer, Start, End, Style, Name, MarginL, MarginR, MarginV, Effect, Text")
                       : QStringLiteral("Format: Marked, Start, End, Style, Name, MarginL, MarginR, MarginV, Effect, Text"));
    QStringList pictures;
    const Int64 limit = Int64(Settings.EmbedSizeLimit);
    const int n = Subs->Count();
    constexpr int piece = 1024;  // events per piece given to the sink
    Lines.reserve(Lines.size() + (Sink ? std::min(n, piece) : n) + 4);
    qsizetype handedOver = 0;  // lines given to the sink
    for (int i = 0; i < n; ++i) {
        TSubtitle *sub = Subs->Items(i);
        SSAEventLine(sub, IsASS, line);
        // The number is taken before the append and counts from the start of the output: with 20
        // lines before the events, the first piece hands over 20 + 1024 lines, and the event after
        // it gets 1044 + 0.
        if (Starts)
            Starts->push_back(handedOver + Lines.size());
        Lines.append(line);
        if (Sink && (i + 1) % piece == 0) {
            Sink(Lines);
            handedOver += Lines.size();
            Lines.clear();
        }
        if (Settings.EmbedPictures && sub->SubType() == 2 && sub->GetLineCount() > 0) {
            // Paths keep their letter case: file names are case-sensitive here.
            const QString path = sub->GetLineValue(0, 0);
            const QFileInfo fi(path);
            // The size is compared in whole KiB, rounded down: a limit of 100 admits files of up
            // to 103423 bytes. A picture used by several events is embedded once.
            if (!path.isEmpty() && fi.isFile() && fi.size() / 1024 <= limit && !pictures.contains(path))
                pictures.append(path);
        }
    }
    // One entry more than there are events: the line after the last one, so that the last event
    // has an end like the others.
    if (Starts)
        Starts->push_back(handedOver + Lines.size());
    Lines.append(QString());

    if (!pictures.isEmpty()) {
        Lines.append(QStringLiteral("[Graphics]"));
        for (const QString &path : pictures) {
            QFile f(path);
            if (!f.open(QIODevice::ReadOnly))
                continue;  // a picture that cannot be opened is left out
            // Just the name without its folder is written, as the loader would drop the folder
            // anyway. The entry comes after the open, so a picture that cannot be opened leaves no
            // empty entry.
            Lines.append(QStringLiteral("filename: ") + QFileInfo(path).fileName());
            appendDataLines(Lines, readEmbeddedFile(f));
        }
    }
    if (Settings.EmbedFonts) {
        Lines.append(QStringLiteral("[Fonts]"));
        for (int i = 0; i < GlobalStyles->Count() && i < counts.size(); ++i) {
            TStyle *style = GlobalStyles->Items(i);
            if (counts[i] <= 0 || !style->Embedable)
                continue;
            style->SetInheritDefault(true);
            TStyleRec v;
            style->GetStyleRec(v);
            // Font name, underscore, style letters and charset: Arial in bold italic with charset
            // 0 gives "fontname:Arial_BI0.ttf".
            Lines.append(QStringLiteral("fontname:") + v.FontName + QLatin1Char('_') + fontLettersUpper(v.FontOptions)
                         + QString::number(v.FontCharset) + QStringLiteral(".ttf"));
            // A font whose file cannot be found or opened gets its entry without data. The size
            // limit is for pictures: a font is embedded whole, whatever its size.
            const QString file = fontFileOf(v);
            if (file.isEmpty())
                continue;
            QFile f(file);
            if (f.open(QIODevice::ReadOnly))
                appendDataLines(Lines, readEmbeddedFile(f));
        }
    }
}
