// SSA and ASS writer: the event of a subtitle whose lines are in styles of their own or keep SubRip's
// tags in their texts (SSALoaderUnit.h).
#include "SSALoaderUnit.h"

#include "JclWideStringTranslation.h"
#include "SubRipTags.h"

namespace {

// Whether a line is drawn in a style of its own (one the style list holds), not its subtitle's.
bool ownLineStyle(const TSubLine &Line)
{
    return !IsDefaultStyleName(Line.Style) && GlobalStyles && GlobalStyles->FindStyle(Line.Style);
}

// Whether a subtitle's event is more than its lines joined: lines in styles of their own, or SubRip
// tags kept in their texts.
bool formattedEvent(const QList<TSubLine> &Lines)
{
    for (const TSubLine &l : Lines)
        if (ownLineStyle(l) || (l.Text.contains(QLatin1Char('<')) && HasSubRipTag(l.Text)))
            return true;
    return false;
}

// The font styles of the style of a name as the painter draws it: the default names, and "Default"
// in a document read from a script, stand for the document's own default style when it has one.
TFontStyles fontStylesOf(const TSubtitle *Sub, const QString &Name)
{
    if (!GlobalStyles)
        return 0;
    QString name = Name;
    const TGenSubtitles *subs = Sub->Collection();
    if (subs && !subs->DefaultStyleOverride.isEmpty() && (IsDefaultStyleName(name) || IsFileDefaultStyleName(name)))
        name = subs->DefaultStyleOverride;
    const TStyle *style = GlobalStyles->GetStyleOrDefault(name);
    return style ? style->GetFontOptions() : 0;
}

}  // namespace

QString SSAStyleName(const QString &Name)
{
    QString name = IsDefaultStyleName(Name) ? DefaultStyleName : WideTrimView(Name).toString();
    if (name.startsWith(QLatin1String("SSA_Default"), Qt::CaseInsensitive))
        name = QStringLiteral("Default");
    return name;
}

bool SSAFormattedEvent(const TSubtitle *Sub, QString &Style, QString &Text)
{
    if (!Sub || !formattedEvent(Sub->Lines()))
        return false;
    const QList<TSubLine> &lines = Sub->Lines();
    QString common = lines.isEmpty() || !IsDefaultStyleName(Sub->Style()) || !ownLineStyle(lines.first())
                         ? QString()
                         : lines.first().Style;
    for (const TSubLine &l : lines)
        if (!common.isEmpty() && (!ownLineStyle(l) || l.Style != common))
            common.clear();
    Style = common.isEmpty() ? (IsDefaultStyleName(Sub->Style()) ? DefaultStyleName : WideTrimView(Sub->Style()).toString())
                             : SSAStyleName(common);
    Text.clear();
    // A line's own style, or empty for the event's (that of the subtitle).
    QString previous = common;
    TFontStyles current = 0;  // the font styles switched on in the text
    TSubRipTagCounts counts;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const TSubLine &l = lines[i];
        if (i > 0 && !lines[i - 1].Text.endsWith(QLatin1String("\\N")))
            Text += QStringLiteral("\\N");
        const QString own = ownLineStyle(l) ? l.Style : QString();
        const TFontStyles base = fontStylesOf(Sub, own.isEmpty() ? Sub->Style() : own);
        if (own != previous) {
            Text += QStringLiteral("{\\r") + (own.isEmpty() ? QString() : SSAStyleName(own)) + QLatin1Char('}');
            current = 0;
            previous = own;
        }
        AppendSubRipTextAsOverrides(Text, l.Text, base, current, counts);
    }
    return true;
}
