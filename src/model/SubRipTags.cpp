#include "SubRipTags.h"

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
