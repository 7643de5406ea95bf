#include "SubtitlesIOUnit.h"

#include <cmath>
#include <limits>

#include "DelphiFormat.h"
#include "GlobalUnit.h"
#include "JclWideStringTranslation.h"
#include "ProgramTexts.h"
#include "SubRipTags.h"
#include "TextStore.h"

namespace {

// Frame numbers and times read from files are kept within a range where every later
// conversion (frames, seconds, hours) stays exact and free of overflow.
constexpr Int64 maxFileFrame = Int64(1) << 40;
constexpr long double maxFileSeconds = 1.0e10L;

// A run of ASCII decimal digits, nothing else; false for an empty or non-digit text.
bool strictDecimal(QStringView s, int &value)
{
    if (s.isEmpty() || s.size() > 9)
        return false;
    int v = 0;
    for (QChar c : s) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
        v = v * 10 + (c.unicode() - '0');
    }
    value = v;
    return true;
}

void appendPadded(QString &out, Int64 v, int width)
{
    char buf[24];
    int n = 0;
    bool neg = v < 0;
    std::uint64_t u = neg ? std::uint64_t(0) - std::uint64_t(v) : std::uint64_t(v);
    do {
        buf[n++] = char('0' + u % 10);
        u /= 10;
    } while (u);
    if (neg)
        out += QLatin1Char('-');
    for (int i = n; i < width; ++i)
        out += QLatin1Char('0');
    while (n)
        out += QLatin1Char(buf[--n]);
}

long double saneSeconds(long double t)
{
    if (!(t > 0))  // negative or NaN
        return 0;
    return t > maxFileSeconds ? maxFileSeconds : t;
}

// Round half to even, as the program's Round does (for the small non-negative values here).
Int64 truncL(long double v);

Int64 roundEven(long double v)
{
    Int64 r = truncL(v);
    const long double d = v - r;
    if (d > 0.5L || (d == 0.5L && (r & 1)))
        ++r;
    return r;
}

// Trunc of a value in 0..2^52, through double: the 80-bit conversion to an integer is slow on
// this processor family, and a double that came out one above is set right.
Int64 truncL(long double v)
{
    Int64 w = static_cast<Int64>(static_cast<double>(v));
    if (static_cast<long double>(w) > v)
        --w;
    return w;
}

void appendComplaint(QStringList *errors, int lineNo, const QString &word, const QString *line)
{
    if (!errors)
        return;
    if (line)
        errors->append(Format(QStringLiteral("%d: %s %s"), {lineNo, word, *line}));
    else
        errors->append(Format(QStringLiteral("%d: %s"), {lineNo, word}));
}

QString styleNameFor(TStyleRec &rec, const QString &baseName)
{
    StyleRecClearDefaults(rec, GlobalStyles);
    TStyle *style = GlobalStyles->FindOrAddStyle(rec, baseName);
    return style ? style->Name() : QString();
}

}  // namespace

// =============================================================================================
// SubRip
// =============================================================================================

bool ParseSRTTimeLine(QStringView Line, double &StartTime, double &EndTime)
{
    if (Line.size() < 29)  // trimming only shortens
        return false;
    QStringView s = WideTrimView(Line);
    if (s.size() != 29 || s[2] != QLatin1Char(':') || s[5] != QLatin1Char(':') || s[8] != QLatin1Char(','))
        return false;
    // The first "-->" must begin at position 14 (1-based).
    auto arrowAt = [&s](qsizetype i) {
        return s[i] == QLatin1Char('-') && s[i + 1] == QLatin1Char('-') && s[i + 2] == QLatin1Char('>');
    };
    if (!arrowAt(13))
        return false;
    for (qsizetype i = 0; i < 13; ++i)
        if (arrowAt(i))
            return false;
    int f[8];
    static const int pos[8][2] = {{0, 2}, {3, 2}, {6, 2}, {9, 3}, {17, 2}, {20, 2}, {23, 2}, {26, 3}};
    for (int i = 0; i < 8; ++i) {
        // ASCII digits only (as strictDecimal), read in place.
        int v = 0;
        for (int k = pos[i][0]; k < pos[i][0] + pos[i][1]; ++k) {
            const char16_t c = s[k].unicode();
            if (c < u'0' || c > u'9')
                return false;
            v = v * 10 + (c - u'0');
        }
        f[i] = v;
    }
    StartTime = f[0] * 3600.0 + f[1] * 60.0 + f[2] + f[3] * 0.001;
    EndTime = f[4] * 3600.0 + f[5] * 60.0 + f[6] + f[7] * 0.001;
    return true;
}

namespace {

// Removes the SubRip font tags from Text in place, counting them (see ExtractSRTTags). A text of its
// own (not shared) is changed without a new allocation.
void stripSRTTags(QString &Text, int Counts[6])
{
    static const QLatin1String tags[6] = {QLatin1String("<i>"), QLatin1String("</i>"), QLatin1String("<b>"),
                                          QLatin1String("</b>"), QLatin1String("<u>"), QLatin1String("</u>")};
    // Removal order of the format: b, /b, i, /i, u, /u; counting order: i, /i, b, /b, u, /u.
    static const int order[6] = {2, 3, 0, 1, 4, 5};
    for (int k = 0; k < 6; ++k)
        Counts[k] = 0;
    if (!Text.contains(QLatin1Char('<')))
        return;
    // Leftmost occurrence of a tag: the first "<" whose following characters spell it (lines are
    // short: a plain walk costs less than repeated searches).
    auto find = [&Text](QLatin1String tag) {
        const QStringView text(Text);
        for (qsizetype p = 0; p + tag.size() <= text.size(); ++p)
            if (text[p] == QLatin1Char('<') && text.mid(p, tag.size()) == tag)
                return p;
        return qsizetype(-1);
    };
    for (int k : order) {
        qsizetype p;
        while ((p = find(tags[k])) >= 0) {
            Text.remove(p, tags[k].size());
            ++Counts[k];
        }
    }
}

}  // namespace

void ExtractSRTTags(const QString &Line, int Counts[6], QString &Text)
{
    Text = Line;
    stripSRTTags(Text, Counts);
}

namespace {

// The SubRip reader, fed one line at a time: a time line starts a subtitle, the lines after it are
// its text up to the next time line (whose counter is dropped) or the end. The texts it makes (a
// line without its tags) go into Store.
//
// With ConvertTags, a line's font tags become its style where they cover the line whole: all of its
// text but blanks is drawn in one set of font styles (a tag opened on an earlier line of the
// subtitle and closed on a later one covers the lines between), which the style the counts of tags
// give it has. Lines joined by a tag open from one to the next are one piece: when the tags cover
// only part of one of them, every line of the piece keeps its tags in its text and has no style of
// them, as with ConvertTags off, so that a save writes them as they were and they are drawn as they
// read.
class SRTReader
{
public:
    SRTReader(TGenSubtitles *Subs, bool ConvertTags, TTextStore &Store)
        : fSubs(Subs), fConvertTags(ConvertTags), fStore(Store)
    {
        Subs->Clear();
        Subs->SetTimeMode(1);
        Subs->Info = DefaultSubtitleInfo;
        fFps = Subs->FPS();
        fPending.Lines.reserve(8);
    }

    void TimeLine(double st, double et)
    {
        flush(true);
        // The pending record starts blank; its line list keeps its room for the next block.
        QList<TSubLine> lines = std::move(fPending.Lines);
        lines.clear();
        fPending = TSubRec();
        fPending.Lines = std::move(lines);
        SubRecSetTime(fPending, true, saneSeconds(st), fFps);
        SubRecSetTime(fPending, false, saneSeconds(et), fFps);
        fHavePending = true;
        fTags.Restart();
        fRaw.resize(0);
    }

    // Whether a line that is not a time line is kept (text before the first time line is not).
    bool Wants() const { return fHavePending; }

    void TextLine(const QString &line)
    {
        if (!fHavePending)
            return;
        if (fConvertTags && line.contains(QLatin1Char('<'))) {
            // The tags are taken out of a copy in a text kept for the purpose (no allocation per
            // line), and what is left goes into the store.
            fScratch.resize(0);
            fScratch.append(QStringView(line));
            taggedLine(line);
        } else {
            addLine(line, nullptr, QString());
        }
    }

    // A line of ASCII bytes; made a text only when it is kept.
    void AsciiLine(QByteArrayView line)
    {
        if (!fHavePending)
            return;
        if (fConvertTags && line.contains('<')) {
            const QString raw = fStore.AddUtf8(line, true);
            fScratch.resize(0);
            fScratch.append(QStringView(raw));
            taggedLine(raw);
        } else {
            addLine(fStore.AddUtf8(line, true), nullptr, QString());
        }
    }

    void Finish() { flush(false); }

private:
    void taggedLine(const QString &raw)
    {
        int c[6];
        stripSRTTags(fScratch, c);
        addLine(fStore.Add(fScratch), c, raw);
    }

    // Appends a line of the pending block: Text without its tags, Counts (nullptr: none) the tags
    // taken out of it, Raw the line as written when it has tags.
    void addLine(const QString &text, const int *c, const QString &raw)
    {
        TSubLine sl;
        sl.Text = text;
        if (fConvertTags) {
            if (c) {
                fTags.Add(raw, text, c);
                fRaw.append(raw);
            } else {
                fTags.Add(text);
                fRaw.append(text);
            }
        }
        fPending.Lines.append(std::move(sl));
    }

    // The lines of the pending block (the first N) with their tags settled: a style for the lines
    // that the tags cover whole, the lines as written for the others.
    void settleTags(QList<TSubLine> &lines, qsizetype n)
    {
        fTags.Settle(n);
        for (qsizetype k = 0; k < n; ++k) {
            if (fTags.KeepsTags(k))
                lines[k].Text = fRaw[k];
            else if (const std::uint8_t styles = fTags.Styles(k))
                lines[k].Style = styleName(styles);
        }
    }

    // A blank record with no font style is empty: only a set style bit makes a style. Within one
    // read the same bits always find the same style (the list only grows at its end), so each
    // combination is looked up once.
    const QString &styleName(std::uint8_t opts)
    {
        if (!fStyleFound[opts]) {
            TStyleRec rec = BlankStyleRec;
            rec.FontOptions = opts;
            fStyleNames[opts] = styleNameFor(rec, S_SRTStyle);
            fStyleFound[opts] = true;
        }
        return fStyleNames[opts];
    }

    // The block being read is kept bare and appended when the next time line (or the end) closes
    // it; the result is the same as appending first and tidying the last subtitle.
    void flush(bool dropCounter)
    {
        if (!fHavePending)
            return;
        QList<TSubLine> &lines = fPending.Lines;
        qsizetype n = lines.size();
        if (dropCounter && n >= 2)
            --n;
        if (fConvertTags)
            settleTags(lines, n);
        while (n >= 2 && lines[n - 1].Text.isEmpty())
            --n;
        lines.resize(n);
        fSubs->InsertSubRec(fSubs->Count(), fPending);
    }

    TGenSubtitles *fSubs;
    bool fConvertTags;
    TTextStore &fStore;
    Extended fFps;
    TSubRec fPending;   // its lines are those of the pending block
    QString fScratch;   // a line whose tags are being taken out
    bool fHavePending = false;
    TSubRipBlockTags fTags;  // those of the pending lines
    QStringList fRaw;        // the pending lines as written
    QString fStyleNames[8];
    bool fStyleFound[8] = {};
};

}  // namespace

void LoadSRTFromLines(TGenSubtitles *Subs, const QStringList &Lines, bool ConvertTags)
{
    TTextStore store;
    SRTReader reader(Subs, ConvertTags, store);
    for (const QString &line : Lines) {
        double st, et;
        if (ParseSRTTimeLine(line, st, et))
            reader.TimeLine(st, et);
        else
            reader.TextLine(line);
    }
    reader.Finish();
}

void LoadSRTFromUtf8(TGenSubtitles *Subs, QByteArrayView Bytes, bool ConvertTags)
{
    // Only the lines a subtitle keeps become texts; the others are looked at in place. The store's
    // first block is sized from the bytes (about one kept text in 32 bytes) rather than from a count
    // of the lines, which would be one more pass over the whole file.
    TTextStore store(Bytes.size(), Bytes.size() / 32);
    SRTReader reader(Subs, ConvertTags, store);
    TUtf8LineSplitter lines(Bytes);
    QByteArrayView line;
    bool ascii = true;
    char16_t wide[29];
    while (lines.Next(line, ascii)) {
        double st, et;
        if (ascii) {
            // A time line is 29 characters once blanks and control characters (up to 32) around it
            // go, as ParseSRTTimeLine trims.
            qsizetype b = 0, e = line.size();
            while (b < e && static_cast<unsigned char>(line[b]) <= 32)
                ++b;
            while (e > b && static_cast<unsigned char>(line[e - 1]) <= 32)
                --e;
            if (e - b == 29) {
                for (qsizetype k = 0; k < 29; ++k)
                    wide[k] = char16_t(static_cast<unsigned char>(line[b + k]));
                if (ParseSRTTimeLine(QStringView(wide, 29), st, et)) {
                    reader.TimeLine(st, et);
                    continue;
                }
            }
            reader.AsciiLine(line);
            continue;
        }
        const QString text = store.AddUtf8(line, false);
        if (ParseSRTTimeLine(text, st, et))
            reader.TimeLine(st, et);
        else
            reader.TextLine(text);
    }
    reader.Finish();
}

QString FormatSRTTimeLine(double StartTime, double EndTime)
{
    QString out;
    out.reserve(29);
    const double times[2] = {StartTime, EndTime};
    for (int i = 0; i < 2; ++i) {
        // Whole seconds split into hours, minutes and seconds; the fraction is exact.
        const long double t = saneSeconds(times[i]);
        const Int64 whole = truncL(t);
        Int64 h = whole / 3600;
        Int64 m = whole / 60 % 60;
        Int64 s = whole % 60;
        Int64 ms = roundEven((t - whole) * 1000);
        if (ms > 999) {
            ms = 0;
            if (s < 59)
                ++s;
            else {
                s = 0;
                if (m < 59)
                    ++m;
                else {
                    m = 0;
                    ++h;
                }
            }
        }
        appendPadded(out, h, 2);
        out += QLatin1Char(':');
        appendPadded(out, m, 2);
        out += QLatin1Char(':');
        appendPadded(out, s, 2);
        out += QLatin1Char(',');
        appendPadded(out, ms, 3);
        if (i == 0)
            out += QLatin1String(" --> ");
    }
    return out;
}

namespace {

void srtBlock(TSubtitle *sub, int index, QStringList &lines, bool convertTags)
{
    lines.append(QString::number(index + 1));
    lines.append(FormatSRTTimeLine(double(sub->GetTime(0)), double(sub->GetTime(2))));
    TSubRec rec;
    sub->GetSubRec(rec);
    for (const TSubLine &l : rec.Lines) {
        const QString text = WithoutHardBreakMark(l.Text);
        if (text.isEmpty())
            continue;
        int opts = 0;
        if (convertTags && !l.Style.isEmpty()) {
            if (TStyle *style = GlobalStyles->FindStyle(l.Style))
                opts = style->GetFontOptions();
        }
        if (!opts) {
            lines.append(text);
            continue;
        }
        QString t;
        if (opts & 1)
            t += QLatin1String("<b>");
        if (opts & 2)
            t += QLatin1String("<i>");
        if (opts & 4)
            t += QLatin1String("<u>");
        t += text;
        if (opts & 4)
            t += QLatin1String("</u>");
        if (opts & 2)
            t += QLatin1String("</i>");
        if (opts & 1)
            t += QLatin1String("</b>");
        lines.append(t);
    }
    lines.append(QString());
}

}  // namespace

void SRTSubtitleToLines(TGenSubtitles *Subs, TSubtitle *Sub, QStringList &Lines, bool ConvertTags)
{
    if (!Sub)
        return;
    int index = Sub->Index();
    (void)Subs;
    srtBlock(Sub, index, Lines, ConvertTags);
}

void SaveSRTToLines(TGenSubtitles *Subs, QStringList &Lines, bool ConvertTags, TSubtitleLineStarts *Starts)
{
    const int n = Subs->Count();
    Lines.reserve(Lines.size() + n * 4);
    for (int i = 0; i < n; ++i) {
        if (Starts)
            Starts->push_back(Lines.size());
        srtBlock(Subs->Items(i), i, Lines, ConvertTags);
    }
    if (Starts)
        Starts->push_back(Lines.size());
}

// =============================================================================================
// MicroDVD
// =============================================================================================

namespace {

struct CodeReader {
    const QString &line;
    qsizetype pos;

    QChar at(qsizetype i) const { return i < line.size() ? line[i] : QChar(); }

    // Decimal digits at the position (no sign); none gives 0. Long runs saturate.
    Int64 number()
    {
        Int64 v = 0;
        while (pos < line.size() && line[pos] >= QLatin1Char('0') && line[pos] <= QLatin1Char('9')) {
            if (v < maxFileFrame)
                v = v * 10 + (line[pos].unicode() - '0');
            ++pos;
        }
        return v > maxFileFrame ? maxFileFrame : v;
    }

    // A number that may carry a minus, as the writer puts a line's position: "-" counts only before a
    // digit. The value is kept within an int.
    int signedNumber()
    {
        const bool negative = at(pos) == QLatin1Char('-') && at(pos + 1) >= QLatin1Char('0')
                              && at(pos + 1) <= QLatin1Char('9');
        if (negative)
            ++pos;
        const Int64 v = qMin<Int64>(number(), std::numeric_limits<int>::max());
        return int(negative ? -v : v);
    }

    QString text()
    {
        qsizetype end = line.indexOf(QLatin1Char('}'), pos);
        if (end < 0)
            end = line.size();
        QString t = line.mid(pos, end - pos);
        pos = end;
        return t;
    }

    // Skips the "$", then six characters (fewer at the end of the line) as hexadecimal digits;
    // any other character counts as 0.
    quint32 color()
    {
        ++pos;
        quint32 v = 0;
        for (int i = 0; i < 6 && pos < line.size(); ++i, ++pos) {
            const ushort c = line[pos].unicode();
            int d = 0;
            if (c >= '0' && c <= '9')
                d = c - '0';
            else if (c >= 'A' && c <= 'F')
                d = c - 'A' + 10;
            else if (c >= 'a' && c <= 'f')
                d = c - 'a' + 10;
            v = (v << 4) | quint32(d);
        }
        return v;
    }
};

int textToFontStyleBits(const QString &text)
{
    int bits = 0;
    for (QChar c : text) {
        switch (c.toUpper().unicode()) {
        case 'B': bits |= 1; break;
        case 'I': bits |= 2; break;
        case 'U': bits |= 4; break;
        case 'S': bits |= 8; break;
        default: break;
        }
    }
    return bits;
}

// Reads the value of one code letter into a style record; returns false for a letter that is
// not a code of this level.
void readCodeValue(CodeReader &r, QChar letter, TStyleRec &rec)
{
    switch (letter.toUpper().unicode()) {
    case 'C': rec.FontColor = r.color(); break;
    case 'F': rec.FontName = r.text(); break;
    case 'S': {
        Int64 v = r.number();
        // A fractional size (other editors write them) is rounded half to even.
        auto digit = [&r](qsizetype i) { return r.at(i) >= QLatin1Char('0') && r.at(i) <= QLatin1Char('9'); };
        if (r.at(r.pos) == QLatin1Char('.') && digit(r.pos + 1)) {
            const int first = r.at(r.pos + 1).unicode() - '0';
            r.pos += 2;
            bool beyondHalf = false;
            for (; digit(r.pos); ++r.pos)
                beyondHalf = beyondHalf || r.at(r.pos) != QLatin1Char('0');
            if (first > 5 || (first == 5 && (beyondHalf || (v & 1))))
                ++v;
        }
        rec.FontSize = int(v > std::numeric_limits<int>::max() ? std::numeric_limits<int>::max() : v);
        break;
    }
    case 'Y': rec.FontOptions = std::uint8_t(textToFontStyleBits(r.text())); break;
    case 'P': {
        Int64 v = r.number();
        if (v == 0)
            rec.SubPosition = 0;
        else if (v == 1)
            rec.SubPosition = 2;
        break;
    }
    default: break;
    }
}

}  // namespace

bool ParseMicroDVDLine(TGenSubtitles *Subs, const QString &Line)
{
    if (Line.contains(QLatin1String("{DEFAULT}{}"))) {
        const QString rest = Line.mid(11);
        TStyleRec rec = BlankStyleRec;
        CodeReader r{rest, 0};
        while (r.pos < rest.size()) {
            if (rest[r.pos] == QLatin1Char('{') && r.pos + 1 < rest.size()
                && QStringLiteral("CcFfSsYyP").contains(rest[r.pos + 1])) {
                QChar letter = rest[r.pos + 1];
                r.pos += 2;
                if (r.at(r.pos) == QLatin1Char(':'))
                    ++r.pos;
                readCodeValue(r, letter, rec);
            }
            ++r.pos;
        }
        if (!StyleRecIsEmpty(rec))
            GlobalStyles->FindOrAddStyle(rec, S_MicroDVDStyle + QStringLiteral("{DEFAULT}"));
        return true;
    }

    CodeReader r{Line, Line.indexOf(QLatin1Char('{'))};
    if (r.pos < 0)
        return false;
    ++r.pos;
    const Int64 startFrame = r.number();
    if (r.at(r.pos) != QLatin1Char('}'))
        return false;
    r.pos = Line.indexOf(QLatin1Char('{'), r.pos + 1);
    if (r.pos < 0)
        return false;
    ++r.pos;
    const Int64 endFrame = r.number();
    if (r.at(r.pos) != QLatin1Char('}'))
        return false;
    ++r.pos;

    const Extended fps = Subs->FPS();
    TSubRec rec;
    SubRecSetFrame(rec, true, startFrame, fps);
    SubRecSetFrame(rec, false, endFrame, fps);
    TStyleRec subStyle = BlankStyleRec;
    TStyleRec lineStyle = BlankStyleRec;
    int posX = 0, posY = 0;
    TSubLine current;

    auto finishLine = [&]() {
        if (!StyleRecIsEmpty(lineStyle))
            current.Style = styleNameFor(lineStyle, S_MicroDVDStyle);
        current.PosX = posX;
        current.PosY = posY;
        rec.Lines.append(current);
        current = TSubLine();
        lineStyle = BlankStyleRec;
    };

    while (r.pos < Line.size()) {
        const QChar c = Line[r.pos];
        if (c == QLatin1Char('{')) {
            const QChar letter = r.at(r.pos + 1);
            const ushort u = letter.unicode();
            const bool upper = u == 'C' || u == 'F' || u == 'S' || u == 'Y' || u == 'P';
            const bool lower = u == 'c' || u == 'f' || u == 's' || u == 'y';
            if (upper || lower || u == 'o') {
                r.pos += 2;
                if (r.at(r.pos) == QLatin1Char(':'))
                    ++r.pos;
                if (u == 'o') {
                    // A line may stand left of or above the picture: the writer puts negative
                    // positions with their minus.
                    posX = r.signedNumber();
                    if (r.at(r.pos) == QLatin1Char(','))
                        ++r.pos;
                    posY = r.signedNumber();
                } else {
                    readCodeValue(r, letter, upper ? subStyle : lineStyle);
                }
                ++r.pos;  // the closing brace
            } else {
                r.pos += 2;  // an unknown code: its brace and letter are dropped
            }
            continue;
        }
        if (c == QLatin1Char('|'))
            finishLine();
        else
            current.Text += c;
        ++r.pos;
    }
    finishLine();
    if (!StyleRecIsEmpty(subStyle))
        rec.Style = styleNameFor(subStyle, S_MicroDVDStyle);
    Subs->InsertSubRec(Subs->Count(), rec);
    return true;
}

void LoadMicroDVDFromLines(TGenSubtitles *Subs, const QStringList &Lines, QStringList *Errors)
{
    Subs->Clear();
    Subs->SetTimeMode(0);
    Subs->Info = DefaultSubtitleInfo;
    int lineNo = 0;
    for (const QString &line : Lines) {
        ++lineNo;
        if (line.isEmpty())
            continue;
        if (!ParseMicroDVDLine(Subs, line))
            appendComplaint(Errors, lineNo, S_MSG_Error, &line);
    }
}

QString ColorToHex6(int Color)
{
    return QStringLiteral("%1").arg(uint(Color) & 0xFFFFFFu, 6, 16, QLatin1Char('0')).toUpper();
}

QString FontStyleLetters(TStyle *Style)
{
    if (!Style)
        return QString();
    Style->SetInheritDefault(true);
    const int bits = Style->GetFontOptions();
    QString s;
    if (bits & 1)
        s += QLatin1Char('b');
    if (bits & 2)
        s += QLatin1Char('i');
    if (bits & 4)
        s += QLatin1Char('u');
    return s;
}

namespace {

void appendStyleCodes(QString &out, TStyle *style, bool upper)
{
    style->SetInheritDefault(true);
    TStyleRec v;
    style->GetStyleRec(v);
    auto code = [upper](char c) { return QString(QLatin1Char('{')) + QLatin1Char(upper ? c : char(c + 32)) + QLatin1Char(':'); };
    if (!v.FontName.isEmpty())
        out += code('F') + v.FontName + QLatin1Char('}');
    if (v.FontSize > 0)
        out += code('S') + QString::number(v.FontSize) + QLatin1Char('}');
    if (style->GetFontOptions() != 0)
        out += code('Y') + FontStyleLetters(style) + QLatin1Char('}');
    if (quint32(v.FontColor) != 0x1FFFFFFFu)
        out += code('C') + QLatin1Char('$') + ColorToHex6(int(v.FontColor)) + QLatin1Char('}');
    if (upper && v.SubPosition != -1)
        out += Format(QStringLiteral("{P:%d}"), {v.SubPosition == 2 ? 1 : 0});
}

}  // namespace

void MicroDVDSubtitleToLine(TGenSubtitles *Subs, TSubtitle *Sub, QStringList &Lines, const TMicroDVDFlags &Flags)
{
    if (!Sub)
        return;
    (void)Subs;
    if (Sub->Index() == 0 && Flags.SaveDefault) {
        TStyle *def = GlobalStyles->GetDefaultStyle();
        TStyleRec v;
        def->GetStyleRec(v);
        QString d = QStringLiteral("{DEFAULT}{}{F:") + v.FontName + QStringLiteral("}{S:") + QString::number(v.FontSize)
                    + QStringLiteral("}{C:$") + ColorToHex6(int(v.FontColor)) + QLatin1Char('}');
        const QString letters = FontStyleLetters(def);
        if (!letters.isEmpty())
            d += QStringLiteral("{Y:") + letters + QLatin1Char('}');
        def->GetStyleRec(v);
        d += Format(QStringLiteral("{P:%d}"), {v.SubPosition == 2 ? 1 : 0});
        Lines.append(d);
    }
    QString out = QLatin1Char('{') + QString::number(Sub->GetFrame(0)) + QLatin1Char('}');
    const Int64 end = Sub->GetFrame(1);
    out += end > 0 ? QLatin1Char('{') + QString::number(end) + QLatin1Char('}') : QStringLiteral("{}");
    TSubRec rec;
    Sub->GetSubRec(rec);
    if (Flags.SaveStyles && !IsDefaultStyleName(rec.Style)) {
        if (TStyle *style = GlobalStyles->FindStyle(rec.Style))
            appendStyleCodes(out, style, true);
    }
    for (qsizetype i = 0; i < rec.Lines.size(); ++i) {
        const TSubLine &l = rec.Lines[i];
        if (Flags.SaveStyles && Flags.SaveLineStyles) {
            if (!IsDefaultStyleName(l.Style)) {
                if (TStyle *style = GlobalStyles->FindStyle(l.Style))
                    appendStyleCodes(out, style, false);
            }
            if (Flags.SaveLineXY && (l.PosX != 0 || l.PosY != 0))
                out += Format(QStringLiteral("{o:%d,%d}"), {l.PosX, l.PosY});
        }
        out += WithoutHardBreakMark(l.Text);
        if (i + 1 < rec.Lines.size())
            out += QLatin1Char('|');
    }
    Lines.append(out);
}

void SaveMicroDVDToLines(TGenSubtitles *Subs, QStringList &Lines, const TMicroDVDFlags &Flags,
                         TSubtitleLineStarts *Starts)
{
    const int n = Subs->Count();
    for (int i = 0; i < n; ++i) {
        const qsizetype before = Lines.size();
        MicroDVDSubtitleToLine(Subs, Subs->Items(i), Lines, Flags);
        // The line of the default style, which comes with the first subtitle, is no subtitle's.
        if (Starts)
            Starts->push_back(i == 0 && Flags.SaveDefault && Lines.size() - before > 1 ? before + 1 : before);
    }
    if (Starts)
        Starts->push_back(Lines.size());
}

// =============================================================================================
// Time-prefixed text
// =============================================================================================

double ParseSimpleTimeStamp(const QString &Line, int &Position)
{
    const qsizetype len = Line.size();
    if (len < 8)
        return -1.0;
    int h, m, s, tenths = 0;
    QStringView v(Line);
    if (Line[1] == QLatin1Char(':')) {
        if (!strictDecimal(v.mid(0, 1), h) || !strictDecimal(v.mid(2, 2), m) || !strictDecimal(v.mid(5, 2), s))
            return -1.0;
        if (len > 7 && Line[7] == QLatin1Char('.')) {
            if (!strictDecimal(v.mid(8, 1), tenths))
                return -1.0;
            Position = 10;
        } else {
            Position = 8;
        }
    } else {
        if (len < 9)
            return -1.0;
        if (!strictDecimal(v.mid(0, 2), h) || !strictDecimal(v.mid(3, 2), m) || !strictDecimal(v.mid(6, 2), s))
            return -1.0;
        if (Line[8] == QLatin1Char('.')) {
            if (!strictDecimal(v.mid(9, 1), tenths))
                return -1.0;
            Position = 11;
        } else {
            Position = 9;
        }
    }
    return h * 3600.0 + m * 60.0 + s + tenths * 0.1;
}

bool ParseSimpleTimeLine(TGenSubtitles *Subs, const QString &Line)
{
    if (Line.isEmpty())
        return true;
    int pos = 0;
    const double t = ParseSimpleTimeStamp(Line, pos);
    if (t < 0)
        return false;
    TSubRec rec;
    SubRecSetTime(rec, true, t, Subs->FPS());
    SubRecSetTime(rec, false, 0, Subs->FPS());
    TSubLine current;
    for (qsizetype i = pos; i < Line.size(); ++i) {
        if (Line[i] == QLatin1Char('|')) {
            rec.Lines.append(current);
            current = TSubLine();
        } else {
            current.Text += Line[i];
        }
    }
    rec.Lines.append(current);
    Subs->InsertSubRec(Subs->Count(), rec);
    return true;
}

void LoadSimpleTimeFromLines(TGenSubtitles *Subs, const QStringList &Lines, QStringList *Errors)
{
    Subs->Clear();
    Subs->SetTimeMode(1);
    Subs->Info = DefaultSubtitleInfo;
    int lineNo = 0;
    for (const QString &line : Lines) {
        ++lineNo;
        if (line.isEmpty())
            appendComplaint(Errors, lineNo, S_MSG_Warning, nullptr);
        else if (!ParseSimpleTimeLine(Subs, line))
            appendComplaint(Errors, lineNo, S_MSG_Error, &line);
    }
}

QString FormatSimpleTime(double Time, quint8 TimeFormat)
{
    if (TimeFormat > 3)
        return QString();
    const long double t = saneSeconds(Time);
    const Int64 whole = truncL(t);
    const Int64 h = whole / 3600;
    const Int64 m = whole / 60 % 60;
    const Int64 s = whole % 60;
    // Tenths are cut, after absorbing representation error: a time read as 0.7 s must not
    // come out as 0.6 s.
    Int64 tenths = truncL((t - whole) * 10 + 1e-6L);
    if (tenths > 9)
        tenths = 9;
    QString out;
    appendPadded(out, h, TimeFormat >= 2 ? 1 : 2);
    out += QLatin1Char(':');
    appendPadded(out, m, 2);
    out += QLatin1Char(':');
    appendPadded(out, s, 2);
    if (TimeFormat == 1 || TimeFormat == 3) {
        out += QLatin1Char('.');
        appendPadded(out, tenths, 1);
    }
    return out;
}

void SimpleTimeSubtitleToLine(TSubtitle *Sub, QStringList &Lines, quint8 TimeFormat)
{
    if (!Sub)
        return;
    QString out = FormatSimpleTime(double(Sub->GetTime(0)), TimeFormat) + QLatin1Char(':');
    const int n = Sub->GetLineCount();
    for (int i = 0; i < n; ++i) {
        if (i)
            out += QLatin1Char('|');
        out += WithoutHardBreakMark(Sub->GetLineValue(i, 0));
    }
    Lines.append(out);
}

void SaveSimpleTimeToLines(TGenSubtitles *Subs, QStringList &Lines, quint8 TimeFormat, TSubtitleLineStarts *Starts)
{
    const int n = Subs->Count();
    for (int i = 0; i < n; ++i) {
        if (Starts)
            Starts->push_back(Lines.size());
        SimpleTimeSubtitleToLine(Subs->Items(i), Lines, TimeFormat);
    }
    if (Starts)
        Starts->push_back(Lines.size());
}
