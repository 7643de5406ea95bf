// User-defined subtitle formats, writing: a definition's templates filled from a subtitle list (the
// definitions and their collection are in SubtitleParserUnit.cpp, reading in SubtitleParserReading.cpp).
#include "SubtitleParserUnit.h"

#include <QStringList>
#include <cmath>
#include <limits>

#include "DelphiFormat.h"
#include "DelphiMath.h"
#include "GeneralUnit.h"
#include "LogFile.h"
#include "RegexSearch.h"
#include "StyleGeneralUnit.h"
#include "SubtitleGeneralUnit.h"
#include "VokTools.h"
#include "ProgramTexts.h"

// Values taken from the document are put into the text in an escaped form, so no tag search of a
// later step can find a tag inside them: U+E000 stands for "{#" and U+E000 U+E001 for a U+E000 of
// their own. SaveUserFormat resolves the escapes at its end.
namespace {

constexpr char16_t escTag = 0xE000;
constexpr char16_t escSelf = 0xE001;

// For text from the definition, whose tags must still be filled: only a U+E000 of its own is
// escaped, and "{#" stays as it is.
QString escapeTemplate(const QString &s)
{
    if (!s.contains(QChar(escTag)))
        return s;
    QString r = s;
    {
        const QChar pair[2] = {QChar(escTag), QChar(escSelf)};
        r.replace(QChar(escTag), QString(pair, 2));
    }
    return r;
}

QString escapeValue(const QString &s)
{
    // The U+E000 already in the value must be escaped first. In the other order the marks made
    // from "{#" would be paired too, and unescape would turn them into U+E000 instead of "{#".
    QString r = escapeTemplate(s);
    r.replace(QLatin1String("{#"), QString(QChar(escTag)));
    return r;
}

QString unescape(const QString &s)
{
    if (!s.contains(QChar(escTag)))
        return s;
    QString r;
    r.reserve(s.size() + 16);
    // One pass from left to right, so restored characters are not examined again. A U+E000 without
    // U+E001 behind it, also at the very end, gives "{#".
    for (qsizetype i = 0; i < s.size(); ++i) {
        if (s[i].unicode() != escTag) {
            r += s[i];
        } else if (i + 1 < s.size() && s[i + 1].unicode() == escSelf) {
            r += QChar(escTag);
            ++i;
        } else {
            r += QLatin1String("{#");
        }
    }
    return r;
}

// Only the low byte counts, so callers can shift a colour without masking it: 0x1200A gives "0A".
QString hex2(unsigned v)
{
    return QString::number(v & 0xFF, 16).toUpper().rightJustified(2, QLatin1Char('0'));
}

// With zeros, Width counts the digits alone and the sign comes before them: -5 in width 3 gives
// "-005". With spaces the sign counts too: " -5". A number longer than Width is kept whole.
QString padded(Int64 v, int width, QChar fill)
{
    if (fill == QLatin1Char('0')) {
        // Subtracting as unsigned also gives the right magnitude for the smallest Int64, whose
        // negation would overflow.
        const std::uint64_t magnitude = v < 0 ? std::uint64_t(0) - std::uint64_t(v) : std::uint64_t(v);
        const QString digits = QString::number(magnitude);
        return (v < 0 ? QStringLiteral("-") : QString()) + digits.rightJustified(width, QLatin1Char('0'));
    }
    return QString::number(v).rightJustified(width, QLatin1Char(' '));
}

// Cuts the first Begin..End block out of S: returns its inner text and where it stood.
bool cutBlock(QString &S, QLatin1String begin, QLatin1String end, QString &block, qsizetype &at)
{
    // After the cut, At is the place where the callers insert the filled copies. When Begin is
    // missing, S and Block stay untouched.
    at = S.indexOf(begin);
    if (at < 0)
        return false;
    const qsizetype inner = at + begin.size();
    qsizetype e = S.indexOf(end, inner);
    if (e < 0) {
        // Cannot happen in a checked template; take the rest as the block.
        block = S.mid(inner);
        S.truncate(at);
        return true;
    }
    block = S.mid(inner, e - inner);
    S.remove(at, e + end.size() - at);
    return true;
}

}  // namespace

void ReplaceWhitespaceTags(QString &S, const QString &NewLine)
{
    S.replace(QLatin1String("{#newline}"), NewLine);
    S.replace(QLatin1String("{#space}"), QLatin1String(" "));
    S.replace(QLatin1String("{#tab}"), QLatin1String("\t"));
}

void ReplaceCreditsTags(QString &S, TGenSubtitles *Subs)
{
    if (!Subs)
        return;
    const TSubtitleInfo &i = Subs->Info;
    const std::pair<const char *, const QString *> tags[] = {
        {"{#c_title}", &i.Title},           {"{#c_author}", &i.Author},         {"{#c_translatedby}", &i.TranslatedBy},
        {"{#c_editedby}", &i.EditedBy},     {"{#c_timedby}", &i.TimedBy},       {"{#c_checkedby}", &i.CheckedBy},
        {"{#c_synchpoint}", &i.SynchPoint}, {"{#c_updateauthor}", &i.UpdateAuthor},
        {"{#c_updatedetails}", &i.UpdateDetails}};
    // Escaping matters within this loop already: a title that contains "{#c_author}" would
    // otherwise have the author put into it by the next round.
    for (const auto &[tag, value] : tags)
        S.replace(QLatin1String(tag), escapeValue(*value));
    S.replace(QLatin1String("{#c_timershift}"), QString::number(DelphiRound(i.TimerShift)));
}

// Red is in the lowest byte, then green, then blue: 0x00FF80 gives r "80", g "FF" and b "00".
void FillColorTags(QString &S, std::uint32_t Color)
{
    S.replace(QLatin1String("{#col_hex_r}"), hex2(Color));
    S.replace(QLatin1String("{#col_hex_g}"), hex2(Color >> 8));
    S.replace(QLatin1String("{#col_hex_b}"), hex2(Color >> 16));
}

void FillStyleTags(QString &S, TStyle *Style, const TSaveStyleOptsRec &Options)
{
    if (!Style)
        return;
    S.replace(QLatin1String("{#s_name}"), escapeValue(Style->GetStrValue(0)));
    S.replace(QLatin1String("{#s_fontname}"), escapeValue(Style->GetStrValue(1)));
    // The colour text is built on its own from the definition's template, so its tags must stay
    // live until FillColorTags has run; the finished text then replaces the style's tag.
    QString color = escapeTemplate(Options.ColorTemplate);
    FillColorTags(color, Style->GetColor(0));
    S.replace(QLatin1String("{#s_fontcolor}"), color);
    S.replace(QLatin1String("{#s_fontsize}"), QString::number(Style->GetIntValue(0)));
    const TFontStyles f = Style->GetFontOptions();
    // The marks of all set options are joined in a fixed order; a style with none of them leaves
    // the tag's place empty.
    QString fs;
    if (f & StyleFontBold)
        fs += Options.FontStyle.Bold;
    if (f & StyleFontItalic)
        fs += Options.FontStyle.Italic;
    if (f & StyleFontUnderline)
        fs += Options.FontStyle.Underline;
    if (f & StyleFontStrikeOut)
        fs += Options.FontStyle.StrikeOut;
    S.replace(QLatin1String("{#s_fontstyle}"), escapeTemplate(fs));
}

// Writes the block once for each style with a positive use count, in collection order. The block
// is cut out before the null checks, so without subtitles or styles it disappears from the text.
void ExpandStyleBlock(QString &S, TGenSubtitles *Subs, TStyleCol *Styles, const TSaveStyleOptsRec &Options)
{
    QString block;
    qsizetype at = 0;
    if (!cutBlock(S, QLatin1String("{#s_begin}"), QLatin1String("{#s_end}"), block, at))
        return;
    if (!Subs || !Styles)
        return;
    TIntArray counts(Styles->Count(), 0);
    Subs->CountStyleUse(counts, true);
    if (!Options.LimitStyle.isEmpty()) {
        // A limit style that exists replaces the counts: it is written once, even if no subtitle
        // uses it, and the others are left out. A name that is not found leaves the counts in
        // force.
        if (TStyle *limit = Styles->FindStyle(Options.LimitStyle)) {
            counts.fill(0);
            counts[limit->Index()] = 1;
        }
    }
    QString out;
    for (int i = 0; i < Styles->Count() && i < counts.size(); ++i) {
        if (counts[i] <= 0)
            continue;
        QString copy = block;
        FillStyleTags(copy, Styles->Items(i), Options);
        out += copy;
    }
    S.insert(at, out);
}

// A tag is Prefix, one digit for the width and "}": "{#tt_t_h_2}" with the value 5 becomes "05".
// Only the first occurrence is filled.
void ExpandWidthTag(QString &S, const QString &Prefix, Int64 Value, bool ZeroPad, bool IsFraction, Extended Fraction)
{
    const qsizetype at = S.indexOf(Prefix);
    if (at < 0)
        return;
    const qsizetype c = at + Prefix.size();
    int width = 1;
    if (c < S.size() && S[c].unicode() >= u'0' && S[c].unicode() <= u'9')
        width = S[c].unicode() - u'0';
    // Two characters go besides the prefix, the digit and the brace; the limit keeps the removal
    // inside a text that ends early.
    S.remove(at, qMin<qsizetype>(Prefix.size() + 2, S.size() - at));
    QString text;
    if (IsFraction) {
        const Extended scaled = Fraction * std::pow(10.0L, Extended(width));
        const QString rounded = padded(DelphiRound(scaled), width, QLatin1Char('0'));
        const QString truncated = padded(DelphiTrunc(scaled), width, QLatin1Char('0'));
        // Rounding can carry into an extra digit, which would not fit behind the decimal
        // separator. 0.999 in width 2 scales to 99.9 and rounds to "100", so the truncated "99" is
        // used.
        text = rounded.size() > truncated.size() ? truncated : rounded;
    } else {
        text = padded(Value, width, ZeroPad ? QLatin1Char('0') : QLatin1Char(' '));
    }
    S.insert(at, text);
}

// Hours, minutes and seconds are taken off the time in turn, and each step needs the rest the
// previous one left. 3725.5 gives 1, 2 and 5 with 0.5 remaining, which "{#tt_t_frac_3}" shows as
// "500".
void FillTimestampTemplate(QString &S, int Roundoff, Extended FPS, Extended Time, Int64 Frame)
{
    S.replace(QLatin1String("{#tt_f}"), QString::number(Frame));
    ExpandWidthTag(S, QStringLiteral("{#tt_f_zero_"), Frame, true, false, 0.0L);
    ExpandWidthTag(S, QStringLiteral("{#tt_f_spaces_"), Frame, false, false, 0.0L);
    // Roundoff is a power of ten in seconds: -3 rounds to milliseconds. The bounds keep the unit
    // finite and above zero.
    const int r = qBound(-37, Roundoff, 37);
    const double unit = std::pow(10.0, double(r));
    // Rounding comes before the split so that a carry reaches the larger units: 59.9996 at -3
    // becomes minute 1, second 0, not second 59 with a fraction that has run over.
    double t = std::nearbyint(double(Time) / unit) * unit;
    const Int64 hours = Int64(std::trunc(t / 3600));
    ExpandWidthTag(S, QStringLiteral("{#tt_t_h_"), hours, true, false, 0.0L);
    t -= double(hours) * 3600;
    const Int64 minutes = Int64(std::trunc(t / 60));
    ExpandWidthTag(S, QStringLiteral("{#tt_t_m_"), minutes, true, false, 0.0L);
    t -= double(minutes) * 60;
    const Int64 seconds = Int64(std::trunc(t));
    ExpandWidthTag(S, QStringLiteral("{#tt_t_s_"), seconds, true, false, 0.0L);
    t -= double(seconds);
    ExpandWidthTag(S, QStringLiteral("{#tt_t_frac_"), 0, true, true, Extended(t));
    // The frame number within the second, from the fraction left over; the "{#tt_f" tags above use
    // the subtitle's own frame instead.
    ExpandWidthTag(S, QStringLiteral("{#tt_t_frame_"), SecondsToFrames(Extended(t), FPS), true, false, 0.0L);
}

// Rec must have WriteEndTime and WriteEndFrame set, as the end timestamp is made from them.
// Timestamps go in before the subtitle's text, and the text goes in escaped.
void FillSubtitleTemplate(QString &S, const TSubRec &Rec, const QString &TimestampTemplate, int Roundoff, Extended FPS)
{
    QString start = TimestampTemplate;
    FillTimestampTemplate(start, Roundoff, FPS, Rec.StartTime, Rec.StartFrame);
    QString end = TimestampTemplate;
    FillTimestampTemplate(end, Roundoff, FPS, Rec.WriteEndTime, Rec.WriteEndFrame);
    S.replace(QLatin1String("{#sub_start_ts}"), start);
    S.replace(QLatin1String("{#sub_end_ts}"), end);
    bool firstLineUsed = false;
    if (S.contains(QLatin1String("{#sub_firstlinetext}"))) {
        firstLineUsed = true;
        S.replace(QLatin1String("{#sub_firstlinetext}"),
                  Rec.Lines.isEmpty() ? QString() : escapeValue(WithoutHardBreakMark(Rec.Lines.first().Text)));
    }
    QString block;
    qsizetype at = 0;
    if (!cutBlock(S, QLatin1String("{#sub_lines_begin}"), QLatin1String("{#sub_lines_end}"), block, at))
        return;
    QString out;
    // A template that places the first line by its own tag gets only the remaining lines here, so
    // that line is not written twice. With no lines left, the block yields nothing.
    for (qsizetype i = firstLineUsed ? 1 : 0; i < Rec.Lines.size(); ++i) {
        QString copy = block;
        copy.replace(QLatin1String("{#sub_linentext}"), escapeValue(WithoutHardBreakMark(Rec.Lines[i].Text)));
        out += copy;
    }
    S.insert(at, out);
}

void SaveUserFormat(const TSubtitleParser &Definition, QString &Text, TGenSubtitles *Subs, TStyleCol *Styles)
{
    Text = escapeTemplate(Definition.Template);
    if (!Subs)
        return;
    // Whitespace and credits are filled before the subtitle block is cut out, so this work is done
    // once and each copy of the block already contains the result.
    ReplaceWhitespaceTags(Text, Definition.LineBreak);
    ReplaceCreditsTags(Text, Subs);
    ExpandStyleBlock(Text, Subs, Styles, Definition.StyleOptions);
    // An index outside the list gives an empty template, and the start and end tags are then
    // replaced by nothing.
    const QString ts = Definition.TimestampIndex >= 0 && Definition.TimestampIndex < Definition.TimestampTemplates.size()
                           ? escapeTemplate(Definition.TimestampTemplates[Definition.TimestampIndex].Template)
                           : QString();
    QString block;
    qsizetype at = 0;
    if (cutBlock(Text, QLatin1String("{#sub_begin}"), QLatin1String("{#sub_end}"), block, at)) {
        const Extended fps = Subs->FPS();
        QString out;
        for (int i = 0; i < Subs->Count(); ++i) {
            const TSubtitle *s = Subs->Items(i);
            TSubRec rec;
            s->GetSubRec(rec);
            rec.WriteEndFrame = s->GetFrame(stEndOrNext);
            rec.WriteEndTime = s->GetTime(stEndOrNext);
            QString copy = block;
            FillSubtitleTemplate(copy, rec, ts, Definition.TimeRoundoff, fps);
            out += copy;
            // After each subtitle the block is written again for a record that starts where the
            // subtitle ends and is given no text, for formats that clear the screen with an entry
            // of its own.
            if (Definition.FillEndTimes) {
                TSubRec marker;
                marker.StartFrame = rec.WriteEndFrame;
                marker.StartTime = rec.WriteEndTime;
                copy = block;
                FillSubtitleTemplate(copy, marker, ts, Definition.TimeRoundoff, fps);
                out += copy;
            }
        }
        Text.insert(at, out);
    }
    // This must stay the last step: once "{#" is restored, a tag replacement could no longer tell
    // subtitle text from a tag.
    Text = unescape(Text);
}
