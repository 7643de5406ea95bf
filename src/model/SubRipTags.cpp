#include "SubRipTags.h"

#include <algorithm>

namespace {

int kindOf(TFontStyles Style)
{
    switch (Style) {
    case fsBold: return 0;
    case fsItalic: return 1;
    case fsUnderline: return 2;
    default: return 3;
    }
}

const struct {
    char16_t Letter;
    TFontStyles Style;
    const char *Switch;  // the override tag's name
} kinds[4] = {{u'b', fsBold, "b"}, {u'i', fsItalic, "i"}, {u'u', fsUnderline, "u"}, {u's', fsStrikeOut, "s"}};

}  // namespace

bool SubRipTagAt(QStringView Text, qsizetype At, TSubRipTag &Tag)
{
    const qsizetype n = Text.size();
    if (At < 0 || At + 3 > n || Text[At] != QLatin1Char('<'))
        return false;
    qsizetype p = At + 1;
    const bool closing = Text[p] == QLatin1Char('/');
    if (closing)
        ++p;
    if (p + 2 > n || Text[p + 1] != QLatin1Char('>'))
        return false;
    const char16_t c = Text[p].unicode();
    const char16_t lower = c >= u'A' && c <= u'Z' ? char16_t(c + (u'a' - u'A')) : c;
    for (const auto &k : kinds) {
        if (k.Letter != lower)
            continue;
        Tag.Style = k.Style;
        Tag.Closing = closing;
        Tag.Length = p + 2 - At;
        Tag.Lower = c == lower;
        return true;
    }
    return false;
}

void TSubRipTagCounts::Take(const TSubRipTag &Tag)
{
    int &open = Open[kindOf(Tag.Style)];
    if (!Tag.Closing)
        ++open;
    else if (open > 0)
        --open;
}

TFontStyles TSubRipTagCounts::Styles() const
{
    TFontStyles styles = 0;
    for (int k = 0; k < 4; ++k)
        if (Open[k] > 0)
            styles |= kinds[k].Style;
    return styles;
}

bool HasSubRipTag(QStringView Text)
{
    TSubRipTag tag;
    for (qsizetype at = Text.indexOf(QLatin1Char('<')); at >= 0; at = Text.indexOf(QLatin1Char('<'), at + 1))
        if (SubRipTagAt(Text, at, tag))
            return true;
    return false;
}

void AppendSubRipTextAsOverrides(QString &Out, QStringView Text, TFontStyles Base, TFontStyles &Current,
                                 TSubRipTagCounts &Counts)
{
    const qsizetype n = Text.size();
    TSubRipTag tag;
    qsizetype at = 0;
    while (at < n) {
        if (SubRipTagAt(Text, at, tag)) {
            Counts.Take(tag);
            at += tag.Length;
            continue;
        }
        // Text up to the next tag, in the font styles drawn there.
        qsizetype end = Text.indexOf(QLatin1Char('<'), at + 1);
        while (end >= 0 && !SubRipTagAt(Text, end, tag))
            end = Text.indexOf(QLatin1Char('<'), end + 1);
        if (end < 0)
            end = n;
        const TFontStyles wanted = Base | Counts.Styles();
        if (wanted != Current) {
            Out += QLatin1Char('{');
            for (const auto &k : kinds) {
                if ((wanted & k.Style) == (Current & k.Style))
                    continue;
                Out += QLatin1Char('\\');
                Out += QLatin1String(k.Switch);
                Out += (wanted & k.Style) ? QLatin1Char('1') : QLatin1Char('0');
            }
            Out += QLatin1Char('}');
            Current = wanted;
        }
        Out += Text.mid(at, end - at);
        at = end;
    }
}

void TSubRipBlockTags::Restart()
{
    fLines.clear();
    fBold = fItalic = fUnderline = 0;
    fOpen = TSubRipTagCounts();
}

void TSubRipBlockTags::Add(const QString &Line)
{
    static const int none[6] = {0, 0, 0, 0, 0, 0};
    add(Line, nullptr, none);
}

void TSubRipBlockTags::Add(const QString &Line, const QString &WithoutTags, const int Counts[6])
{
    add(Line, &WithoutTags, Counts);
}

void TSubRipBlockTags::add(QStringView Line, const QString *WithoutTags, const int c[6])
{
    line t;
    // The style: a kind is on when the tags open before the line and in it are more than 0 (the
    // counts in the order "<i>", "</i>", "<b>", "</b>", "<u>", "</u>").
    if (fBold + c[2] > 0)
        t.styles |= fsBold;
    if (fItalic + c[0] > 0)
        t.styles |= fsItalic;
    if (fUnderline + c[4] > 0)
        t.styles |= fsUnderline;
    fItalic += c[0] - c[1];
    fBold += c[2] - c[3];
    fUnderline += c[4] - c[5];
    // What the tags draw, read from the left: every character of the line's text but blanks must
    // stand in one set of font styles, that of the style, and the text must be what is left of the
    // line once its tags are out (taking a tag out can join the characters around it into another
    // tag, which goes too). Only the tags the style can stand for count: "<i>" and not "<I>".
    bool text = false;
    TFontStyles drawn = fOpen.Styles();
    if (!WithoutTags) {
        for (QChar ch : Line)
            if (ch.unicode() > 32) {
                text = true;
                break;
            }
    } else {
        fScratch.resize(0);
        TSubRipTag tag;
        for (qsizetype at = 0; at < Line.size();) {
            if (SubRipTagAt(Line, at, tag) && tag.Lower && tag.Style != fsStrikeOut) {
                fOpen.Take(tag);
                at += tag.Length;
                continue;
            }
            const QChar ch = Line[at++];
            fScratch += ch;
            if (ch.unicode() <= 32)
                continue;
            if (text && fOpen.Styles() != drawn)
                t.whole = false;
            drawn = fOpen.Styles();
            text = true;
        }
        if (fScratch != QStringView(*WithoutTags))
            t.whole = false;
    }
    if (text && drawn != t.styles)
        t.whole = false;
    t.goesOn = fOpen.Styles() != 0 || fBold != 0 || fItalic != 0 || fUnderline != 0;
    fLines.push_back(t);
}

void TSubRipBlockTags::Settle(qsizetype N)
{
    N = std::min<qsizetype>(N, qsizetype(fLines.size()));
    for (qsizetype first = 0; first < N;) {
        qsizetype last = first;
        bool whole = fLines[size_t(first)].whole;
        while (last + 1 < N && fLines[size_t(last)].goesOn)
            whole = fLines[size_t(++last)].whole && whole;
        for (qsizetype k = first; k <= last; ++k)
            fLines[size_t(k)].keeps = !whole;
        first = last + 1;
    }
}
