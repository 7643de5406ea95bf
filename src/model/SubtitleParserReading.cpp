// User-defined subtitle formats, reading: a document's text searched with a definition's regular
// expressions, subtitle by subtitle, into a subtitle list (the definitions and their collection are in
// SubtitleParserUnit.cpp, writing in SubtitleParserWriting.cpp).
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

namespace {

// Strict decimal conversion: false for empty text, for text with other characters in it and for a
// number too large for 64 bits. Value is overwritten with 0 on failure, so callers must look at
// the result before using it.
bool toInt64(const QString &text, Int64 &value)
{
    bool ok = false;
    value = text.toLongLong(&ok, 10);
    return ok && !text.isEmpty();
}

}  // namespace

int LineNumberAtPos(int Pos, const QString &Text)
{
    const qsizetype end = qMin<qsizetype>(qMax(Pos - 1, 0), Text.size());
    int line = 1;
    const QChar *d = Text.constData();
    for (qsizetype i = 0; i < end; ++i)
        if (d[i].unicode() == u'\r')
            ++line;
    return line;
}

// An empty expression clears Result, but an expression that finds nothing leaves it as it was, so
// callers pass an empty string to tell a hit from a miss. After a hit RE still holds the match,
// and LoadUserFormat relies on this to ask for the block's position.
void MatchRERec(const TRERec &Rec, TRegexSearch &RE, const QString &Input, QString &Result)
{
    if (Rec.Expression.isEmpty()) {
        Result.clear();
        return;
    }
    RE.SetExpression(Rec.Expression);
    if (RE.Exec(Input))
        Result = RE.Match(Rec.Index);
}

// Searches the input RE already holds, so SetInput must have been called before. Default is the
// outcome for a disabled record, an empty expression and a search without a match alike.
void MatchNRERec(const TNRERec &Rec, TRegexSearch &RE, const QString &Default, QString &Result)
{
    Result = Default;
    if (!Rec.Enabled || Rec.Expression.isEmpty())
        return;
    RE.SetExpression(Rec.Expression);
    if (RE.Exec())
        Result = RE.Match(Rec.Index);
}

QString MatchText(const TRERec &Rec, TRegexSearch &RE, const QString &Default)
{
    if (Rec.Expression.isEmpty())
        return Default;
    RE.SetExpression(Rec.Expression);
    return RE.Exec() ? RE.Match(Rec.Index) : Default;
}

std::int32_t MatchInteger(const TRERec &Rec, TRegexSearch &RE, std::int32_t Default)
{
    if (Rec.Expression.isEmpty())
        return Default;
    RE.SetExpression(Rec.Expression);
    if (!RE.Exec())
        return Default;
    // Matched text that is no 32-bit decimal number counts as not found.
    bool ok = false;
    const int v = RE.Match(Rec.Index).toInt(&ok, 10);
    return ok ? v : Default;
}

std::uint32_t MatchColor(const TRERec &Rec, TRegexSearch &RE, std::uint32_t Default)
{
    if (Rec.Expression.isEmpty())
        return Default;
    RE.SetExpression(Rec.Expression);
    if (!RE.Exec())
        return Default;
    return std::uint32_t(WideHexToInt(RE.Match(Rec.Index)));
}

// Each expression is a mere presence test whose matched text is not looked at. Bits are only
// added, so a style already in Default stays on when its expression finds nothing.
std::uint8_t MatchFontStyle(const TFontStyleRec &Rec, TRegexSearch &RE, std::uint8_t Default)
{
    std::uint8_t result = Default;
    const std::pair<const QString *, std::uint8_t> parts[] = {{&Rec.Bold, StyleFontBold},
                                                              {&Rec.Italic, StyleFontItalic},
                                                              {&Rec.Underline, StyleFontUnderline},
                                                              {&Rec.StrikeOut, StyleFontStrikeOut}};
    for (const auto &[expr, bit] : parts) {
        if (expr->isEmpty())
            continue;
        RE.SetExpression(*expr);
        if (RE.Exec())
            result |= bit;
    }
    return result;
}

// Two search objects are needed: BlockRE keeps its place among the style blocks for ExecNext,
// while FieldRE is given a new expression for each field of the current block.
void ReadParserStyles(const QString &StylesText, const TStylesRec &Rec, TRegexSearch &BlockRE, TStyleCol *Styles,
                      TRegexSearch &FieldRE)
{
    // A styles block without a style expression reads no styles.
    if (!Styles || Rec.Style.Expression.isEmpty())
        return;
    // Declared outside the loop, this record supplies the fallback for every field but the name:
    // BlankStyleRec's values at first, then whatever the block before left there.
    TStyleRec style = BlankStyleRec;
    BlockRE.SetExpression(Rec.Style.Expression);
    if (!BlockRE.Exec(StylesText))
        return;
    do {
        FieldRE.SetInput(BlockRE.Match(Rec.Style.Index));
        style.Name = MatchText(Rec.Name, FieldRE, Rec.NameDefault);
        style.FontName = MatchText(Rec.FontName, FieldRE, style.FontName);
        style.FontSize = MatchInteger(Rec.FontSize, FieldRE, style.FontSize);
        style.FontColor = MatchColor(Rec.FontColor, FieldRE, style.FontColor);
        style.FontOptions = MatchFontStyle(Rec.FontStyle, FieldRE, style.FontOptions);
        // A nameless style could never be picked by a subtitle: it is not added.
        if (!style.Name.isEmpty() && !Styles->FindStyle(style.Name)) {
            TStyle *s = Styles->Add();
            s->SetStyleRec(style);
            s->ClearDefaultValues(Styles);
        }
    } while (BlockRE.ExecNext());
}

// Digits is the length of the matched text, which keeps the leading zeros that Value loses: "05"
// gives 5 and 2, so a fraction can be read as 0.05 and not 0.5. A disabled part reports false with
// Value 0 and Digits 1.
bool ReadTimestampPart(TRegexSearch &RE, const TTimestampIndex &Part, Int64 &Value, Int64 &Digits)
{
    Value = 0;
    Digits = 1;
    if (!Part.Enabled)
        return false;
    const QString text = RE.Match(Part.Index);
    Int64 v = 0;
    if (!toInt64(text, v))
        return false;
    Value = v;
    Digits = qMax<Int64>(1, text.size());
    return true;
}

// Frame and Time are written only on success, always both, the one not read being derived from the
// other through FPS. RE must already hold the subtitle's text.
bool ReadTimestamp(TRegexSearch &RE, const TTimestampRec &Def, Extended FPS, Int64 &Frame, Extended &Time)
{
    if (!RE.Exec())
        return false;
    Int64 value = 0, digits = 1;
    switch (Def.TimestampType) {
    case 0:
        if (!ReadTimestampPart(RE, Def.FrameVal, value, digits))
            return false;
        Frame = value;
        Time = FramesToSeconds(Frame, FPS);
        return true;
    // The enabled parts are summed in seconds: 1 h, 2 min, 3 s and the fraction "5" give 3600 +
    // 120 + 3 + 0.5 = 3723.5. A disabled part adds nothing, but an enabled one that is no number
    // fails the whole timestamp.
    case 1: {
        Extended t = 0.0L;
        const std::pair<const TTimestampIndex *, int> parts[] = {{&Def.TimeH, 0}, {&Def.TimeM, 1}, {&Def.TimeS, 2},
                                                                 {&Def.TimeFrac, 3}, {&Def.TimeFrame, 4}};
        for (const auto &[part, kind] : parts) {
            if (!part->Enabled)
                continue;
            if (!ReadTimestampPart(RE, *part, value, digits))
                return false;
            switch (kind) {
            case 0: t += Extended(value) * 3600; break;
            case 1: t += Extended(value) * 60; break;
            case 2: t += Extended(value); break;
            case 3: t += Extended(value) / std::pow(10.0L, Extended(digits)); break;
            // A frame part counts frames within the second, so 12 at 25 FPS adds 0.48. Without a
            // positive FPS it adds nothing, which avoids a division by zero.
            default: t += FPS > 0 ? Extended(value) / FPS : 0.0L; break;
            }
        }
        Time = t;
        Frame = SecondsToFrames(t, FPS);
        return true;
    }
    default: return false;
    }
}

// Returns -1 on success, 0 when a needed expression matches nothing, and otherwise the 1-based
// position in SubtitleText of a timestamp that matched but could not be read. The caller turns
// this into a line number.
int ReadParserSubtitle(const QString &SubtitleText, const QString &DefaultStyle, TRegexSearch &StartRE,
                       TRegexSearch &EndRE, TRegexSearch &LinesRE, TRegexSearch &LineRE, TRegexSearch &StyleRE,
                       Extended FPS, TSubRec &Rec, const TSubtitlesRec &Def)
{
    StartRE.SetInput(SubtitleText);
    // ReadTimestamp searches again and answers only true or false. This search beforehand
    // separates no match, returned as 0, from a match with unreadable parts, whose position can be
    // reported.
    if (!StartRE.Exec())
        return 0;
    Int64 frame = 0;
    Extended time = 0.0L;
    if (!ReadTimestamp(StartRE, Def.StartTime, FPS, frame, time))
        return StartRE.MatchPos(0);
    Rec.StartFrame = frame;
    Rec.StartTime = time;
    // Type 2 means the format has no end times: EndRE is not used and Rec keeps its initial end,
    // which LoadUserFormat may fill from the next start.
    if (Def.EndTime.TimestampType != 2) {
        EndRE.SetInput(SubtitleText);
        if (!EndRE.Exec())
            return 0;
        if (!ReadTimestamp(EndRE, Def.EndTime, FPS, frame, time))
            return EndRE.MatchPos(0);
        Rec.EndFrame = frame;
        Rec.EndTime = time;
    }
    if (!LinesRE.Exec(SubtitleText))
        return 0;
    // Finding no line here is not a failure: the subtitle is returned without lines, and
    // RemoveEmpty decides whether it is kept.
    if (LineRE.Exec(LinesRE.Match(Def.Lines.Index))) {
        do {
            const QString line = LineRE.Match(Def.Line.Index);
            if (!line.isEmpty())
                SubRecAddLine(Rec, line);
        } while (LineRE.ExecNext());
    }
    if (!Def.Style.Expression.isEmpty() && StyleRE.Exec(SubtitleText))
        Rec.Style = StyleRE.Match(Def.Style.Index);
    else
        Rec.Style = DefaultStyle;
    return -1;
}

void LoadUserFormat(const TSubtitleParser &Definition, const QString &Text, TGenSubtitles *Subs, QStringList *Errors,
                    TStyleCol *Styles)
{
    // Checked before Clear, so a call that cannot be carried out leaves the list's contents alone.
    if (Text.isEmpty() || !Subs || !Styles || !Definition.Valid)
        return;
    Subs->Clear();
    const TSubtitlesRec &sd = Definition.Subtitles;
    TRegexSearch main, field, startRE(sd.StartTime.Expression), endRE, linesRE(sd.Lines.Expression),
        lineRE(sd.Line.Expression), styleRE;
    if (sd.EndTime.TimestampType != 2)
        endRE.SetExpression(sd.EndTime.Expression);
    if (!sd.Style.Expression.isEmpty())
        styleRE.SetExpression(sd.Style.Expression);

    UpdateGuard lock(Subs);
    // Set before any subtitle is read, because the filling of end times below asks TimeMode
    // whether to copy a time or a frame.
    Subs->SetTimeMode(Definition.FormatType == 1 ? 1 : 0);

    // Credits.
    QString credits;
    MatchRERec(Definition.Credits.Block, main, Text, credits);
    if (!credits.isEmpty()) {
        main.SetInput(credits);
        TSubtitleInfo &info = Subs->Info;
        const TCreditsRec &c = Definition.Credits;
        const std::pair<const TNRERec *, QString *> texts[] = {
            {&c.Title, &info.Title},         {&c.Author, &info.Author},       {&c.TranslatedBy, &info.TranslatedBy},
            {&c.EditedBy, &info.EditedBy},   {&c.TimedBy, &info.TimedBy},     {&c.CheckedBy, &info.CheckedBy},
            {&c.SynchPoint, &info.SynchPoint}, {&c.UpdateAuthor, &info.UpdateAuthor},
            {&c.UpdateDetails, &info.UpdateDetails}};
        for (const auto &[rec, value] : texts) {
            QString v;
            // The field's present value is the default, so a credit that is disabled or not found
            // stays as it is.
            MatchNRERec(*rec, main, *value, v);
            *value = v;
        }
        QString shift;
        MatchNRERec(c.TimerShift, main, QString(), shift);
        if (!shift.isEmpty()) {
            bool ok = false;
            const int v = shift.trimmed().toInt(&ok, 10);
            // Only a whole number is taken as shift; text such as "1.5" gives 0.
            info.TimerShift = ok ? Extended(v) : 0.0L;
        }
    }

    // Styles.
    QString styles;
    MatchRERec(Definition.Styles.Block, main, Text, styles);
    if (!styles.isEmpty())
        ReadParserStyles(styles, Definition.Styles, main, Styles, field);

    // Subtitles.
    auto noSubtitles = [Errors]() {
        if (Errors)
            Errors->append(Format(QStringLiteral("%s: %s"), {S_MSG_Error, S_ERR_NoSubtitles}));
    };
    QString subsText;
    MatchRERec(sd.Block, main, Text, subsText);
    if (subsText.isEmpty()) {
        noSubtitles();
        return;
    }
    // 0-based offset of the subtitles text in Text.
    const int base = main.MatchPos(sd.Block.Index) - 1;
    main.SetExpression(sd.Subtitle.Expression);
    if (!main.Exec(subsText)) {
        noSubtitles();
        return;
    }
    const Extended fps = Subs->FPS();
    // Complaints name lines; positions only grow, so the carriage returns are counted once.
    qsizetype countedTo = 0;
    int crsBefore = 0;
    auto lineAt = [&](int at) {
        const qsizetype end = qBound<qsizetype>(0, qsizetype(at) - 1, Text.size());
        if (end < countedTo) {
            countedTo = 0;
            crsBefore = 0;
        }
        for (const QChar *d = Text.constData(); countedTo < end; ++countedTo)
            if (d[countedTo].unicode() == u'\r')
                ++crsBefore;
        return crsBefore + 1;
    };
    do {
        // 1-based position of this subtitle's text in Text.
        const int pos = base + main.MatchPos(sd.Subtitle.Index);
        TSubRec rec;
        const int failed = ReadParserSubtitle(main.Match(sd.Subtitle.Index), Definition.Styles.DefaultStyle, startRE,
                                              endRE, linesRE, lineRE, styleRE, fps, rec, sd);
        if (failed >= 0) {
            // The line of the failing match, or of the subtitle when nothing matched.
            const int at = failed > 0 ? pos + failed - 1 : pos;
            if (Errors)
                Errors->append(Format(QStringLiteral("%d: %s"), {lineAt(at), S_MSG_Error}));
            continue;
        }
        // Done before the RemoveEmpty test, so a subtitle without lines still ends the one before
        // it and is then dropped. An end frame of 0 counts as not set; the last subtitle has no
        // successor and gets no end here.
        if (Definition.FillEndTimes && Subs->Count() > 0) {
            TSubtitle *last = Subs->Items(Subs->Count() - 1);
            if (last->GetFrame(stEnd) == 0) {
                // A time-based document keeps the exact time of the next start.
                if (Subs->TimeMode() == 1)
                    last->SetTime(stEnd, rec.StartTime);
                else
                    last->SetFrame(stEnd, rec.StartFrame);
            }
        }
        if (Definition.RemoveEmpty && rec.Lines.isEmpty())
            continue;
        Subs->InsertSubRec(Subs->Count(), rec);
    } while (main.ExecNext());
}
