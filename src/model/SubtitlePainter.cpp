#include "SubtitlePainter.h"

#include <QPainter>

#include <cmath>
#include <functional>

#include "StyleGeneralUnit.h"
#include "SubRipTags.h"
#include "SubtitleGeneralUnit.h"
#include "VokExtTextDraw.h"
#include "VokTools.h"

TRenderInfo tRenderInfo;

namespace {

constexpr std::uint8_t formatSSA = 4;   // the document format id of SSA v4
constexpr std::uint8_t formatASS = 5;   // the document format id of ASS v4+
constexpr std::int32_t smallestShrink = 5;

// The font styles of the style of a name.
using TNamedStyles = std::function<TFontStyles(QStringView)>;

// The canvas font from a style at a size in points: name, size, font styles (the character set
// has no meaning for Qt fonts).
void setCanvasFont(QPainter *canvas, QFont &font, TStyle *style, std::int32_t size, TFontStyles styles)
{
    const QString name = style->GetStrValue(1);
    if (font.family() != name)
        font.setFamily(name);
    SetFontPointSize(font, size);
    SetFontStyles(font, styles);
    canvas->setFont(font);
}

// The outline colour of a line: the style's Color3 in an ASS document, otherwise its ColorS. The
// outline is there to keep the text readable over any picture, so a text is never outlined in its
// own colour (the built-in default style's Color3 is its yellow text colour): then the style's other
// colour of the two is taken, and when that too is the text's, black (white round black text).
TColor outlineColour(TStyle *style, bool ass)
{
    const QRgb text = ColorToQColor(style->GetColor(0)).rgb();
    const TColor chosen = style->GetColor(ass ? 2 : 3);
    if (ColorToQColor(chosen).rgb() != text)
        return chosen;
    const TColor other = style->GetColor(ass ? 3 : 2);
    if (ColorToQColor(other).rgb() != text)
        return other;
    return qGray(text) < 128 ? TColor(0xFFFFFF) : TColor(0x000000);
}

bool allDigits(QStringView text)
{
    if (text.isEmpty())
        return false;
    for (QChar c : text)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    return true;
}

// One font-style switch of an override block: the tag's letter, then nothing (back to the style's
// value), 0 (off) or 1 (on); a bold weight above 1 is bold from 600 on. Tags that only begin with
// the letter (\bord, \blur, \shad, \iclip, ...) are other tags.
bool applySwitch(QStringView tag, QChar letter, TFontStyles bit, TFontStyles base, TFontStyles &styles)
{
    if (tag.isEmpty() || tag.front() != letter)
        return false;
    const QStringView value = tag.mid(1);
    if (value.isEmpty()) {
        styles = (styles & ~bit) | (base & bit);
        return true;
    }
    if (!allDigits(value))
        return false;
    const int n = value.size() > 4 ? 1000 : value.toInt();
    const bool on = n == 1 || (letter == QLatin1Char('b') && n >= 600);
    styles = on ? (styles | bit) : (styles & ~bit);
    return true;
}

// The tags of one override block (the text between its braces). Named gives the font styles of a
// style named by \rStyle (nullptr: the line's).
void applyOverrides(QStringView block, TFontStyles base, const TNamedStyles *named, TFontStyles &styles)
{
    qsizetype at = block.indexOf(QLatin1Char('\\'));
    while (at >= 0) {
        const qsizetype next = block.indexOf(QLatin1Char('\\'), at + 1);
        const QStringView tag = block.mid(at + 1, (next < 0 ? block.size() : next) - at - 1).trimmed();
        if (!tag.isEmpty() && tag.front() == QLatin1Char('r')) {
            // \r: back to the line's style; \rStyle: to that style's
            const QStringView name = tag.mid(1);
            styles = name.isEmpty() || !named ? base : (*named)(name);
        } else {
            applySwitch(tag, QLatin1Char('b'), fsBold, base, styles) || applySwitch(tag, QLatin1Char('i'), fsItalic, base, styles)
                || applySwitch(tag, QLatin1Char('u'), fsUnderline, base, styles)
                || applySwitch(tag, QLatin1Char('s'), fsStrikeOut, base, styles);
        }
        at = next;
    }
}

// Fills Runs with what is painted of Text (see SubtitleTextRuns), reusing the list's room. Styles are
// the font styles the override tags have set where the line begins, Counts the SubRip tags open
// there; both are brought to where it ends.
void fillRuns(const QString &Text, TFontStyles Base, bool Tags, const TNamedStyles *Named, TFontStyles &Styles,
              TSubRipTagCounts &Counts, QList<TTextRun> &Runs)
{
    Runs.clear();
    const QString text = WithoutHardBreakMark(Text);
    const bool overrides = Tags && (text.contains(QLatin1Char('{')) || text.contains(QLatin1Char('\\')));
    if (!overrides && !text.contains(QLatin1Char('<'))) {
        if (!text.isEmpty())
            Runs.append(TTextRun{text, Styles | Counts.Styles()});
        return;
    }
    TFontStyles &styles = Styles;
    QString piece;
    auto flush = [&] {
        if (piece.isEmpty())
            return;
        const TFontStyles drawn = styles | Counts.Styles();
        if (!Runs.isEmpty() && Runs.last().FontStyles == drawn)
            Runs.last().Text += piece;
        else
            Runs.append(TTextRun{piece, drawn});
        piece.clear();
    };
    const qsizetype n = text.size();
    TSubRipTag tag;
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = text.at(i);
        if (c == QLatin1Char('<') && SubRipTagAt(text, i, tag)) {
            flush();
            Counts.Take(tag);
            i += tag.Length - 1;
            continue;
        }
        if (overrides && c == QLatin1Char('{')) {
            const qsizetype close = text.indexOf(QLatin1Char('}'), i + 1);
            if (close >= 0) {
                flush();
                applyOverrides(QStringView(text).mid(i + 1, close - i - 1), Base, Named, styles);
                i = close;
                continue;
            }
        } else if (overrides && c == QLatin1Char('\\') && i + 1 < n && text.at(i + 1) == QLatin1Char('h')) {
            piece += QChar(0x00A0);
            ++i;
            continue;
        }
        piece += c;
    }
    flush();
}

std::int32_t runsWidth(QPainter *canvas, QFont &font, const TRenderLine &r, std::int32_t size)
{
    std::int32_t width = 0;
    for (const TTextRun &run : r.Runs) {
        setCanvasFont(canvas, font, r.Style, size, run.FontStyles);
        width += WideTextWidth(canvas, run.Text);
    }
    return width;
}

// Measures and lays the lines out into the scratch record; returns the height of the stacked
// lines.
std::int32_t layoutSubtitle(TSubtitle *Sub, QPainter *Canvas, const QRect &Rect, double Scale, std::int32_t Mode,
                            const QString &StyleName)
{
    const QList<TSubLine> &lines = Sub->Lines();
    const std::size_t count = static_cast<std::size_t>(lines.size());
    if (tRenderInfo.Lines.size() < count)
        tRenderInfo.Lines.resize(count);
    TRenderLine *info = tRenderInfo.Lines.data();
    QFont &font = tRenderInfo.Font;

    const std::int32_t w = Rect.width();
    const std::int32_t h = Rect.height();
    const bool overridden = !StyleName.isEmpty();
    TStyle *base = GlobalStyles->GetStyleOrDefault(overridden ? StyleName : Sub->GetEffectiveStyleName());
    if (!base)
        return -1;
    const std::uint8_t format = Sub->Collection() ? Sub->Collection()->Format : 0;
    // A line of the file's own default style ("Default") takes the style the document keeps for it.
    const QString fileDefault = Sub->Collection() ? Sub->Collection()->DefaultStyleOverride : QString();
    const bool tags = format == formatSSA || format == formatASS;

    std::uint8_t stacking = base->GetIntValue(4) == 2 ? 0 : 1; // SubPosition 2: from the top
    if (Mode == 0)
        stacking = 0;
    else if (Mode == 1)
        stacking = 1;

    // A style named by an override tag (\rStyle): "Default" in a document with an override is the override.
    const TNamedStyles named = [&fileDefault](QStringView name) -> TFontStyles {
        QString styleName = name.toString();
        if (IsFileDefaultStyleName(styleName) && !fileDefault.isEmpty())
            styleName = fileDefault;
        const TStyle *style = GlobalStyles->GetStyleOrDefault(styleName);
        return style ? style->GetFontOptions() : 0;
    };
    // What the tags of one line switch goes on over the next, as over the hard break of a script's
    // event: the font styles override tags set (until a line in another style begins afresh) and the
    // SubRip tags open.
    TSubRipTagCounts counts;
    TFontStyles switched = 0;
    const TStyle *previous = nullptr;

    // Measuring.
    std::int32_t total = 0;
    for (std::size_t i = 0; i < count; ++i) {
        const TSubLine &line = lines.at(static_cast<qsizetype>(i));
        TRenderLine &r = info[i];
        if (overridden || IsDefaultStyleName(line.Style))
            r.Style = base;
        else if (IsFileDefaultStyleName(line.Style) && !fileDefault.isEmpty())
            r.Style = GlobalStyles->GetStyleOrDefault(fileDefault);
        else
            r.Style = GlobalStyles->GetStyleOrDefault(line.Style);
        if (!r.Style)
            r.Style = base;
        const TFontStyles styles = r.Style->GetFontOptions();
        if (r.Style != previous)
            switched = styles;
        previous = r.Style;
        fillRuns(line.Text, styles, tags, &named, switched, counts, r.Runs);
        std::int32_t size = static_cast<std::int32_t>(
            std::max(1.0L, std::nearbyint(static_cast<Extended>(r.Style->GetIntValue(0)) * Scale)));
        std::int32_t width = runsWidth(Canvas, font, r, size);
        while (width > w && size > smallestShrink) {
            --size;
            width = runsWidth(Canvas, font, r, size);
        }
        setCanvasFont(Canvas, font, r.Style, size, styles);
        r.FontSize = size;
        r.Placement = (Mode < 0 && (line.PosX != 0 || line.PosY != 0)) ? 2 : stacking;
        r.X = (w - width) / 2;
        r.Y = WideTextHeight(Canvas, line.Text);
        if (r.Placement != 2)
            total += r.Y;
    }

    // Layout.
    std::int32_t sum = 0;
    for (std::size_t i = 0; i < count; ++i) {
        const TSubLine &line = lines.at(static_cast<qsizetype>(i));
        TRenderLine &r = info[i];
        if (r.Placement == 2) {
            r.X = line.PosX;
            r.Y = line.PosY;
            continue;
        }
        const std::int32_t height = r.Y;
        sum += height;
        r.Y = (r.Placement == 1) ? h - 5 - total + sum - height : sum - height;
    }
    return total;
}

} // namespace

QList<TTextRun> SubtitleTextRuns(const QString &Text, unsigned Base, bool Tags)
{
    QList<TTextRun> runs;
    TFontStyles styles = Base;
    TSubRipTagCounts counts;
    fillRuns(Text, Base, Tags, nullptr, styles, counts, runs);
    return runs;
}

std::int32_t MeasureSubtitle(TSubtitle *Sub, QPainter *Canvas, const QRect &Rect, double Scale, std::int32_t Mode,
                             const QString &StyleName)
{
    if (!Sub || !Canvas || !GlobalStyles || Sub->Lines().isEmpty())
        return 0;
    return std::max(0, layoutSubtitle(Sub, Canvas, Rect, Scale, Mode, StyleName));
}

std::int32_t PaintSubtitle(TSubtitle *Sub, QPainter *Canvas, const QRect &Rect, double Scale, std::int32_t Mode,
                           const QString &StyleName)
{
    if (!Sub || !Canvas || !GlobalStyles)
        return 0;
    const std::size_t count = static_cast<std::size_t>(Sub->Lines().size());
    if (count == 0)
        return 0;
    const std::int32_t total = layoutSubtitle(Sub, Canvas, Rect, Scale, Mode, StyleName);
    if (total < 0)
        return 0;

    // Drawing. A line in one font is one outlined text; a line whose font changes on the way gets
    // the outlines of all its pieces first and their texts over them, so that no piece's outline
    // covers its neighbour's letters.
    const bool ass = Sub->Collection() && Sub->Collection()->Format == formatASS;
    const TRenderLine *info = tRenderInfo.Lines.data();
    QFont &font = tRenderInfo.Font;
    TOutlinedTextExtent extent;
    for (std::size_t i = 0; i < count; ++i) {
        const TRenderLine &r = info[i];
        const TColor text = r.Style->GetColor(0);
        const TColor outline = outlineColour(r.Style, ass);
        const std::int32_t x = Rect.left() + r.X;
        const std::int32_t y = Rect.top() + r.Y;
        if (r.Runs.size() == 1) {
            setCanvasFont(Canvas, font, r.Style, r.FontSize, r.Runs.first().FontStyles);
            DrawOutlinedText(Canvas, r.Runs.first().Text, x, y, 2, 0, TA_LEFT, text, outline, clNone, true, TA_TOP,
                             extent);
            continue;
        }
        for (int pass = 0; pass < 2; ++pass) {
            std::int32_t at = x;
            for (const TTextRun &run : r.Runs) {
                setCanvasFont(Canvas, font, r.Style, r.FontSize, run.FontStyles);
                if (pass == 0)
                    DrawOutlinedText(Canvas, run.Text, at, y, 2, 0, TA_LEFT, outline, outline, clNone, true, TA_TOP,
                                     extent);
                else
                    DrawOutlinedText(Canvas, run.Text, at, y, 0, 0, TA_LEFT, text, outline, clNone, true, TA_TOP,
                                     extent);
                at += WideTextWidth(Canvas, run.Text);
            }
        }
    }
    return total;
}

std::int32_t TSubtitle::Render(QPainter *Canvas, const QRect &Rect, double Scale, std::int32_t Mode,
                               const QString &StyleName)
{
    return PaintSubtitle(this, Canvas, Rect, Scale, Mode, StyleName);
}
