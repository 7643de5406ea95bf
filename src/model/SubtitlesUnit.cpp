/*
 * Edits, retimes, merges and splits a whole list of subtitles. Operations that take positions
 * check them against the current count first, then work on a copied TSubRec that is stored back,
 * or directly on the item. Larger changes hold an UpdateGuard for their whole run. Where many
 * subtitles have to go, the loops only set a flag per position and leave the removal to
 * deleteFlagged at the end, so positions keep their meaning while the loop runs. A frame and a
 * time are kept side by side for each start and end, and an end of 0 means that no end is set.
 */
#include "SubtitlesUnit.h"

#include <algorithm>
#include <cstdint>
#include <limits>

#include "DelphiMath.h"
#include "JclWideStringTranslation.h"
#include "StyleGeneralUnit.h"
#include "ProgramTexts.h"

namespace {

// a + b, held at the ends of the Int64 range instead of wrapping.
Int64 addFrames(Int64 a, Int64 b)
{
    Int64 r = 0;
    // The sign of b alone tells which end was passed: adding a positive b can only overflow
    // upwards. The largest Int64 plus 1 therefore stays the largest Int64.
    if (__builtin_add_overflow(a, b, &r))
        return b > 0 ? std::numeric_limits<Int64>::max() : std::numeric_limits<Int64>::min();
    return r;
}

// a - b, held at the ends of the Int64 range instead of wrapping.
Int64 subFrames(Int64 a, Int64 b)
{
    Int64 r = 0;
    // The signs are reversed here: only taking away a negative b can overflow upwards.
    if (__builtin_sub_overflow(a, b, &r))
        return b < 0 ? std::numeric_limits<Int64>::max() : std::numeric_limits<Int64>::min();
    return r;
}

bool validIndex(const TGenSubtitles &subs, int i)
{
    return i >= 0 && i < subs.Count();
}

} // namespace

// With A B C D E and flags on B and D, C changes places with B, then E with B again, which gives A
// C E D B. The last two positions are then deleted and A C E remain in their old order.
void TSubtitles::deleteFlagged(const std::vector<char> &Flags)
{
    const int n = Count();
    // Kept records move forward over the deleted ones (the positions between w and r always hold
    // records to delete); then the tail goes, which costs nothing to renumber.
    int w = 0;
    for (int r = 0; r < n; ++r) {
        // Positions beyond the end of Flags count as not flagged, so a short vector keeps the
        // rest.
        if (size_t(r) < Flags.size() && Flags[size_t(r)])
            continue;
        if (w != r)
            Items(w)->Exchange(Items(r));
        ++w;
    }
    // Going from the last position down to w means no deletion shifts a record that is still to be
    // deleted.
    for (int i = n - 1; i >= w; --i)
        Delete(i);
}

// ---- Editing ------------------------------------------------------------------------------------

void TSubtitles::CopyTimesAndTexts(TSubtitles *Other, const TIntArray &Indexes, bool CopyTexts, bool CopyTimes)
{
    if (!Other || Indexes.isEmpty())
        return;
    UpdateGuard guard(this);
    for (const int j : Indexes) {
        if (!validIndex(*this, j) || !validIndex(*Other, j))
            continue;
        // Starting from this document's own record keeps whatever the two switches do not select.
        TSubRec rec = Items(j)->SubRec();
        const TSubRec src = Other->Items(j)->SubRec();
        if (CopyTexts) {
            rec.Style = src.Style;
            rec.Lines = src.Lines;
        }
        if (CopyTimes) {
            // Frames and times are both taken over as stored, without converting one into the
            // other through a frame rate.
            rec.StartFrame = src.StartFrame;
            rec.EndFrame = src.EndFrame;
            rec.StartTime = src.StartTime;
            rec.EndTime = src.EndTime;
        }
        Items(j)->SetSubRec(rec);
        if (CopyTexts || CopyTimes)
            SetModified(true);
    }
}

bool TSubtitles::SplitSubtitle(int Index, const QStringList &FirstLines, const QStringList &SecondLines, Extended Point,
                               std::uint8_t Mode)
{
    if (!validIndex(*this, Index))
        return false;
    UpdateGuard guard(this);
    TSubtitle *s = Items(Index);
    TSubRec a = s->SubRec();
    // The second part starts as a full copy, so it has the same style and the old end. In a Mode
    // other than 0 and 1 both parts keep the original start and end.
    TSubRec b = a;
    a.Lines.clear();
    b.Lines.clear();
    for (const QString &t : FirstLines)
        SubRecAddLine(a, t);
    for (const QString &t : SecondLines)
        SubRecAddLine(b, t);
    const Extended rate = FPS();
    if (Mode == 0) {
        // Raised first, lowered afterwards: for a subtitle shorter than 3 frames the upper bound wins.
        Int64 p = DelphiRound(Point);
        // The first part lasts at least one frame, and the upper bound leaves room for the second.
        // A subtitle from 100 to 200 accepts points from 101 to 198; at 198 the second part runs
        // from 199 to 200.
        p = std::max(p, addFrames(a.StartFrame, 1));
        p = std::min(p, addFrames(s->GetFrame(stEndOrNext), -2));
        SubRecSetFrame(a, false, p, rate);
        SubRecSetFrame(b, true, addFrames(p, 1), rate);
    } else if (Mode == 1) {
        const Extended frame = 1.0L / rate;
        // The same bounds as in frame mode, with one frame expressed as seconds: 0.04 at a rate of
        // 25.
        Extended t = std::max(Point, a.StartTime + frame);
        t = std::min(t, s->GetTime(stEndOrNext) - 2 * frame);
        SubRecSetTime(a, false, t, rate);
        SubRecSetTime(b, true, t + frame, rate);
    }
    // The limits above were read from s while the list was unchanged. The first part overwrites
    // the old subtitle in place, and only then does the second go in behind it.
    s->SetSubRec(a);
    InsertSubRec(Index + 1, b);
    return true;
}

bool TSubtitles::SplitAtLine(int Index, int LineNo)
{
    // A negative line number would take lines before the first one.
    if (!validIndex(*this, Index) || LineNo < 0)
        return false;
    TSubtitle *s = Items(Index);
    // LineNo must name an existing line, so the second part gets at least one line. LineNo 0 is
    // accepted and leaves the first part without lines.
    if (s->GetLineCount() <= LineNo)
        return false;
    QStringList first, second;
    Int64 c1 = 0, c2 = 0;
    // Each line counts with a two-character line break (CR LF).
    for (int k = 0; k < s->GetLineCount(); ++k) {
        const QString &t = s->Lines().at(k).Text;
        if (k < LineNo) {
            first.append(t);
            c1 += t.size() + 2;
        } else {
            second.append(t);
            c2 += t.size() + 2;
        }
    }
    const Int64 start = s->GetFrame(stStart);
    const Int64 d = s->GetFrame(stEndOrNext) - start;
    const Int64 p = addFrames(start, DelphiRound(Extended(d) / Extended(c1 + c2) * Extended(c1)));
    // The point may still lie on the start or close to the end; SplitSubtitle moves it inside the
    // bounds.
    return SplitSubtitle(Index, first, second, Extended(p), 0);
}

bool TSubtitles::SplitInHalf(int Index)
{
    if (!validIndex(*this, Index))
        return false;
    const int lines = Items(Index)->GetLineCount();
    if (lines < 2)
        return false;
    // An odd count gives the extra line to the first part: three lines split into two and one.
    return SplitAtLine(Index, (lines + 1) / 2);
}

void TSubtitles::JoinSubtitles(const TIntArray &Indexes)
{
    if (Indexes.size() < 2)
        return;
    // The first entry of the list receives the others, even if it is not the lowest index. Its
    // style is the one that remains.
    const int f = Indexes.at(0);
    if (!validIndex(*this, f))
        return;
    UpdateGuard guard(this);
    TSubtitle *first = Items(f);
    // Each subtitle joins once and is deleted once; the first one never joins itself. Deleting by
    // index (highest first) also holds when the entries are not ascending.
    std::vector<char> joined(size_t(Count()), 0);
    // The lines are collected and stored once at the end, so joining many subtitles stays linear.
    QList<TSubLine> lines = first->Lines();
    bool any = false;
    for (qsizetype k = 1; k < Indexes.size(); ++k) {
        // Entries that are out of range, repeated or equal to the first are passed over, so the
        // list may come in unchecked order.
        const int j = Indexes.at(k);
        if (!validIndex(*this, j) || j == f || joined[size_t(j)])
            continue;
        joined[size_t(j)] = 1;
        TSubtitle *other = Items(j);
        first->SetFrame(stStart, std::min(first->GetFrame(stStart), other->GetFrame(stStart)));
        first->SetTime(stStart, std::min(first->GetTime(stStart), other->GetTime(stStart)));
        // Once the end is unset it stays so: this test then fails for the remaining entries, and
        // none of them can set an end again.
        if (first->GetFrame(stEnd) != 0) {
            if (other->GetFrame(stEnd) == 0) {
                first->SetFrame(stEnd, 0);
            } else {
                first->SetFrame(stEnd, std::max(first->GetFrame(stEnd), other->GetFrame(stEnd)));
                first->SetTime(stEnd, std::max(first->GetTime(stEnd), other->GetTime(stEnd)));
            }
        }
        // Lines follow the order of the entries in Indexes, not the order of start times.
        lines.append(other->Lines());
        any = true;
    }
    // The record is read again here because the loop has changed its start and end; only the lines
    // are replaced. Without a valid second entry the first subtitle is left as it was.
    if (any) {
        TSubRec rec = first->SubRec();
        rec.Lines = lines;
        first->SetSubRec(rec);
    }
    // Deletion waits until now because the entries of Indexes refer to the positions before
    // joining.
    deleteFlagged(joined);
}

void TSubtitles::JoinTwo(int IndexA, int IndexB)
{
    if (!validIndex(*this, IndexA) || !validIndex(*this, IndexB) || IndexA == IndexB)
        return;
    // The lower index becomes the receiving subtitle, so its lines come first whichever way round
    // the arguments are given.
    JoinSubtitles(TIntArray{std::min(IndexA, IndexB), std::max(IndexA, IndexB)});
}

TSubtitle *TSubtitles::InsertSubtitle(int Index, const QString &Text)
{
    const int i = std::clamp(Index, 0, Count());
    TSubRec rec;
    SubRecAddLine(rec, Text);
    // At position 0 there is no subtitle before it, so the start keeps the default of TSubRec.
    if (i > 0) {
        const TSubtitle *prev = Items(i - 1);
        rec.StartFrame = prev->GetFrame(stEndOrNext);
        rec.StartTime = prev->GetTime(stEndOrNext);
    }
    return InsertSubRec(i, rec);
}

int TSubtitles::InsertAtFrame(const QString &Text, Int64 Frame)
{
    if (Frame < 0)
        return -1;
    UpdateGuard guard(this);
    // The new subtitle goes directly behind the one found to precede Frame.
    const int p = FindPrevAtFrame(Frame) + 1;
    TSubtitle *s = InsertSubtitle(p, Text);
    if (!s)
        return -1;
    // InsertSubtitle has set the start from the previous subtitle's end, so the requested frame
    // must be stored afterwards.
    s->SetFrame(stStart, Frame);
    return s->Index();
}

void TSubtitles::RenameStyle(const QString &OldName, const QString &NewName)
{
    if (IsDefaultStyleName(OldName))
        return;
    // The document counts as modified even if no subtitle or line uses the old name.
    SetModified(true);
    for (int i = 0; i < Count(); ++i) {
        TSubtitle *s = Items(i);
        if (s->Style() == OldName)
            s->SetStyle(NewName);
        // A line can carry a style of its own, so it is compared separately from the subtitle's
        // style. In SetLineValue column 1 is the style and column 0 the text.
        for (int k = 0; k < s->GetLineCount(); ++k)
            if (s->Lines().at(k).Style == OldName)
                s->SetLineValue(k, 1, NewName);
    }
}

// ---- Timing -------------------------------------------------------------------------------------

void TSubtitles::MoveScale(std::uint8_t Mode, const TIntArray &Indexes, int Part, double Factor, Int64 FrameOffset,
                           double TimeOffset, bool OnlySelected)
{
    if (OnlySelected && Indexes.isEmpty())
        return;
    UpdateGuard guard(this);
    const Extended factor = Factor;
    // The offset is added before scaling: frame 100 with offset 50 and factor 2 becomes 300, not
    // 250. Start and end are handled separately, so Part can leave either alone, and an end of 0
    // is not moved because that would turn an unset end into a real one.
    auto move = [&](TSubtitle *s) {
        if (Mode == 0) {
            // Summed in extended precision: an offset near the ends of the range does not wrap.
            if (Part != 2)
                s->SetFrame(stStart, DelphiRound((Extended(s->GetFrame(stStart)) + Extended(FrameOffset)) * factor));
            if (Part != 1 && s->GetFrame(stEnd) > 0)
                s->SetFrame(stEnd, DelphiRound((Extended(s->GetFrame(stEnd)) + Extended(FrameOffset)) * factor));
        } else if (Mode == 1) {
            if (Part != 2)
                s->SetTime(stStart, (s->GetTime(stStart) + Extended(TimeOffset)) * factor);
            if (Part != 1 && s->GetTime(stEnd) > 0.0L)
                s->SetTime(stEnd, (s->GetTime(stEnd) + Extended(TimeOffset)) * factor);
        }
    };
    if (Indexes.isEmpty()) {
        for (int i = 0; i < Count(); ++i)
            move(Items(i));
    } else {
        // A subtitle named twice still moves once.
        std::vector<char> moved(size_t(Count()), 0);
        for (const int j : Indexes) {
            // The range test has to come first, since moved has one entry per existing subtitle.
            if (!validIndex(*this, j) || moved[size_t(j)])
                continue;
            moved[size_t(j)] = 1;
            move(Items(j));
        }
    }
    // This is reached even when every given index was out of range.
    SetModified(true);
}

void TSubtitles::MoveScaleTime(const TIntArray &Indexes, int Part, double Factor, double TimeOffset, bool OnlySelected)
{
    MoveScale(1, Indexes, Part, Factor, 0, TimeOffset, OnlySelected);
}

void TSubtitles::MoveScaleFrames(const TIntArray &Indexes, int Part, double Factor, Int64 FrameOffset, bool OnlySelected)
{
    MoveScale(0, Indexes, Part, Factor, FrameOffset, 0.0, OnlySelected);
}

void TSubtitles::CalculateTimestamps(const TTimestampCalcParams &Params)
{
    if (Count() == 0)
        return;
    UpdateGuard guard(this);
    // The limit of each subtitle comes from the one at the next position, which is the next to
    // start only in ascending order.
    Sort(true);
    const int n = Count();
    for (int i = 0; i < n; ++i) {
        TSubtitle *s = Items(i);
        // The limit is the last frame before the next start: with the next one at 200 it is 199.
        // The last subtitle has no successor and uses its own value instead.
        Int64 limit = (i + 1 < n) ? addFrames(Items(i + 1)->GetFrame(stStart), -1) : s->GetFrame(stEndOrNext);
        const Int64 end = s->GetFrame(stEnd);
        // An unset end is always computed. A set end is touched only with RecalcAll, or with
        // FixOverlapping when it lies beyond the limit, which at this point does not yet include
        // MaxDuration.
        const bool process = end == 0 || Params.RecalcAll || (Params.FixOverlapping && end > limit);
        if (!process)
            continue;
        const Int64 start = s->GetFrame(stStart);
        // The maximum lowers the limit and never raises it, so a far-off next start does not
        // stretch the subtitle.
        if (Params.UseMax)
            limit = std::min(addFrames(start, Params.MaxDuration), limit);
        Int64 minEnd = addFrames(start, 1);
        if (Params.UseMin) {
            minEnd = std::max(addFrames(start, Params.MinDuration), addFrames(start, 1));
            // The minimum duration gives way to the limit, so it does not push the end into the
            // next subtitle.
            if (minEnd > limit)
                minEnd = limit;
        }
        Int64 newEnd = limit;
        // Start 100, BaseDuration 10 and 20 characters at 1.5 frames each give 100 + 10 + 30 =
        // 140; a limit of 130 cuts that to 130. With Method 0 the end is simply the limit and
        // minEnd plays no part.
        if (Params.Method != 0) {
            const Int64 calc = DelphiRound(Extended(s->GetTextLength()) * Params.PerChar);
            newEnd = addFrames(addFrames(start, Params.BaseDuration), calc);
            if (newEnd < minEnd)
                newEnd = minEnd;
            else if (newEnd > limit)
                newEnd = limit;
        }
        // A skipped subtitle is neither marked nor counted as a modification.
        if (Params.OnlyShort && end >= newEnd)
            continue;
        s->SetFrame(stEnd, newEnd);
        if (Params.MarkResults)
            s->SetMarked(true);
        SetModified(true);
    }
}

void TSubtitles::FixSubtitles(const TFixSubtitlesOptions &Options)
{
    if (Count() == 0)
        return;
    UpdateGuard guard(this);
    // Sorting comes before the flags are set, because they are kept by position and would point at
    // other subtitles afterwards.
    if (Options.Sort)
        Sort(Options.SortAscending);
    // Whether a subtitle goes depends on itself only, so the empty ones are collected and removed
    // together at the end (the survivors keep their order).
    std::vector<char> empty(size_t(Count()), 0);
    for (int i = 0; i < Count(); ++i) {
        TSubtitle *s = Items(i);
        // The order of the steps matters: trimming turns a line of blanks into an empty one, which
        // the next step can then remove, and the test for an empty subtitle sees the result of
        // both.
        if (Options.TrimSpaces) {
            for (int k = 0; k < s->GetLineCount(); ++k)
                s->SetLineValue(k, 0, WideTrim(s->Lines().at(k).Text));
            // Set for each subtitle whether or not trimming changed its text.
            SetModified(true);
        }
        if (Options.RemoveEmptyLines) {
            // Walking from the last line backwards keeps the numbers of the lines still to be
            // checked valid after DeleteLine.
            for (int k = s->GetLineCount() - 1; k >= 0; --k) {
                if (s->Lines().at(k).Text.isEmpty()) {
                    s->DeleteLine(k);
                    SetModified(true);
                }
            }
        }
        if (Options.RemoveEmptySubs && s->GetTextLength() == 0)
            empty[size_t(i)] = 1;
    }
    deleteFlagged(empty);
}

void TSubtitles::MakeTransition(int Index, int LineNo, double TimePerStep, int Steps, std::uint8_t TimeMode, bool Marquee,
                                bool MarqueeIn, bool ChangeStyle, bool SingleLine, const QString &TargetStyle)
{
    // Fewer than one step would delete the subtitle and insert nothing in its place.
    if (Steps < 1 || Count() == 0 || !validIndex(*this, Index) || !(Marquee || ChangeStyle))
        return;
    TSubtitle *sub = Items(Index);
    if (sub->GetLineCount() < 1 || LineNo < 0 || LineNo >= sub->GetLineCount())
        return;
    if (ChangeStyle && (!GlobalStyles || !GlobalStyles->FindStyle(TargetStyle)))
        return;

    // A copy is needed because the subtitle itself is deleted before the steps are built from it.
    const TSubRec rec = sub->SubRec();
    TStyleRec source, target;
    bool colorChanges = false, sizeChanges = false;
    Extended r0 = 0, g0 = 0, b0 = 0, rStep = 0, gStep = 0, bStep = 0, sizeStep = 0;
    if (ChangeStyle) {
        // For a single line the fade starts from that line's own style, unless it is the default,
        // in which case the subtitle's style applies.
        QString sourceName = rec.Style;
        if (SingleLine && !IsDefaultStyleName(rec.Lines.at(LineNo).Style))
            sourceName = rec.Lines.at(LineNo).Style;
        GlobalStyles->GetStyleOrDefault(sourceName)->GetStyleRec(source);
        GlobalStyles->GetStyleOrDefault(TargetStyle)->GetStyleRec(target);
        colorChanges = source.FontColor != target.FontColor;
        sizeChanges = source.FontSize != target.FontSize;
        if (colorChanges) {
            // The three colour channels are faded separately, lowest byte first. A channel going
            // from 0 to 200 in 4 steps changes by 50 each time.
            r0 = source.FontColor & 0xFF;
            g0 = (source.FontColor >> 8) & 0xFF;
            b0 = (source.FontColor >> 16) & 0xFF;
            rStep = (Extended(target.FontColor & 0xFF) - r0) / Steps;
            gStep = (Extended((target.FontColor >> 8) & 0xFF) - g0) / Steps;
            bStep = (Extended((target.FontColor >> 16) & 0xFF) - b0) / Steps;
        }
        if (sizeChanges)
            sizeStep = (Extended(target.FontSize) - Extended(source.FontSize)) / Steps;
        // When source and target agree in colour and size there is nothing to fade, and the steps
        // keep their original style. The subtitle is still replaced by Steps copies.
        if (!colorChanges && !sizeChanges)
            ChangeStyle = false;
    }
    QString marqueeText;
    Extended chars = 0;
    if (Marquee) {
        marqueeText = rec.Lines.at(LineNo).Text;
        chars = Extended(marqueeText.size()) / Steps;
    }

    UpdateGuard guard(this);
    Delete(Index);
    const Extended rate = FPS();
    // The step length is rounded once, so all steps are equally long: 12.4 frames become 12, and
    // the steps start 0, 12, 24 frames after the original start.
    const Int64 framesPerStep = DelphiRound(TimePerStep);
    for (int k = 0; k < Steps; ++k) {
        TSubRec r = rec;
        if (TimeMode == 0) {
            SubRecSetFrame(r, true, addFrames(rec.StartFrame, DelphiRound(Extended(k) * Extended(framesPerStep))), rate);
            // The end is cleared on each step, so the original end is not carried over, not even
            // to the last one.
            SubRecSetFrame(r, false, 0, rate);
        } else if (TimeMode == 1) {
            SubRecSetTime(r, true, rec.StartTime + Extended(k) * Extended(TimePerStep), rate);
            SubRecSetTime(r, false, 0.0L, rate);
        }
        if (ChangeStyle) {
            TStyleRec st = source;
            if (colorChanges) {
                auto channel = [k](Extended base, Extended step) {
                    return std::uint32_t(std::clamp<Int64>(Int64(base) + DelphiRound(k * step), 0, 255));
                };
                st.FontColor = channel(r0, rStep) + 256u * channel(g0, gStep) + 65536u * channel(b0, bStep);
            }
            if (sizeChanges)
                st.FontSize = std::int32_t(source.FontSize + DelphiRound(k * sizeStep));
            // The name text is used as it stands: its "%d" is not filled in.
            const QString name = (k < Steps - 1) ? GlobalStyles->FindOrAddStyle(st, S_TransitionStyle)->Name() : TargetStyle;
            if (SingleLine)
                r.Lines[LineNo].Style = name;
            else
                r.Style = name;
        }
        if (Marquee) {
            const Int64 len = marqueeText.size();
            // With MarqueeIn, 12 characters in 4 steps show 3, 6, 9 and 12 characters, so the last
            // step has the full text.
            const Int64 shown = MarqueeIn ? DelphiRound((k + 1) * chars) : DelphiRound(k * chars);
            // At least one character is asked for, even when rounding gives 0; on an empty text
            // left(1) is still empty.
            const Int64 n = std::max<Int64>(1, std::min(shown, len));
            r.Lines[LineNo].Text = marqueeText.left(qsizetype(n));
        }
        // Adding k puts the steps in order, beginning at the position the original had.
        InsertSubRec(Index + k, r);
    }
}

// ---- Merging and splitting files ----------------------------------------------------------------

void TSubtitles::AppendWithOffsets(TSubtitles *Other, std::uint8_t Mode, Int64 FrameOffset1, Int64 FrameOffset2,
                                   double TimeOffset1, double TimeOffset2)
{
    if (!Other || Other->Count() == 0)
        return;
    UpdateGuard guard(this);
    // Both offsets are added up beforehand, so each start and end moves by the same amount.
    const Int64 frames = addFrames(FrameOffset1, FrameOffset2);
    const Extended seconds = Extended(TimeOffset1) + Extended(TimeOffset2);
    // Counted first: appending a document to itself copies each subtitle once.
    const int n = Other->Count();
    for (int i = 0; i < n; ++i) {
        TSubtitle *s = Add();
        s->Assign(*Other->Items(i));
        if (Mode == 0) {
            s->SetFrame(stStart, addFrames(s->GetFrame(stStart), frames));
            const Int64 end = s->GetFrame(stEnd);
            // An unset end stays 0; adding the offset would turn it into a real end.
            s->SetFrame(stEnd, end > 0 ? addFrames(end, frames) : 0);
        } else if (Mode == 1) {
            s->SetTime(stStart, s->GetTime(stStart) + seconds);
            const Extended end = s->GetTime(stEnd);
            s->SetTime(stEnd, end > 0.0L ? end + seconds : 0.0L);
        }
    }
    SetModified(true);
}

void TSubtitles::AppendWithFrameOffset(TSubtitles *Other, Int64 FrameOffset1, Int64 FrameOffset2)
{
    AppendWithOffsets(Other, 0, FrameOffset1, FrameOffset2, 0.0, 0.0);
}

void TSubtitles::AppendWithTimeOffset(TSubtitles *Other, double TimeOffset1, double TimeOffset2)
{
    AppendWithOffsets(Other, 1, 0, 0, TimeOffset1, TimeOffset2);
}

void TSubtitles::SplitInto(TSubtitles *Second, std::uint8_t Mode, double Time, Int64 Frame)
{
    // A document cannot be split into itself: the two halves would delete each other.
    if (!Second || Second == this)
        return;
    UpdateGuard guardHere(this);
    UpdateGuard guardSecond(Second);
    // After the copy, position i means the same subtitle in both documents, which the loop relies
    // on.
    Second->Assign(*this);
    const int n = std::min(Count(), Second->Count());
    std::vector<char> leaveHere(size_t(Count()), 0);
    std::vector<char> leaveSecond(size_t(Second->Count()), 0);
    const Extended point = Time;
    for (int i = n - 1; i >= 0; --i) {
        TSubtitle *here = Items(i);
        TSubtitle *there = Second->Items(i);
        if (Mode == 0) {
            // Only the start decides. With Frame 1000 a subtitle from 990 to 1010 stays here
            // whole, while one from 1000 to 1050 goes to Second as 0 to 50. The two tests are
            // opposites, so each subtitle stays in exactly one document.
            if (here->GetFrame(stStart) >= Frame)
                leaveHere[size_t(i)] = 1;
            if (there->GetFrame(stStart) < Frame) {
                leaveSecond[size_t(i)] = 1;
            } else {
                there->SetFrame(stStart, subFrames(there->GetFrame(stStart), Frame));
                const Int64 end = there->GetFrame(stEnd);
                // An unset end is left alone; moving it back would make it negative.
                if (end > 0)
                    there->SetFrame(stEnd, subFrames(end, Frame));
            }
        } else if (Mode == 1) {
            if (here->GetTime(stStart) >= point)
                leaveHere[size_t(i)] = 1;
            if (there->GetTime(stStart) < point) {
                leaveSecond[size_t(i)] = 1;
            } else {
                there->SetTime(stStart, there->GetTime(stStart) - point);
                const Extended end = there->GetTime(stEnd);
                if (end > 0.0L)
                    there->SetTime(stEnd, end - point);
            }
        }
    }
    // Both lists shrink only now, as deleting inside the loop would break the matching positions.
    deleteFlagged(leaveHere);
    Second->deleteFlagged(leaveSecond);
}

void TSubtitles::SplitAtFrame(TSubtitles *Second, Int64 Frame)
{
    SplitInto(Second, 0, 0.0, Frame);
}

void TSubtitles::SplitAtTime(TSubtitles *Second, double Time)
{
    SplitInto(Second, 1, Time, 0);
}

TMaxStart TSubtitles::GetMaxStart() const
{
    TMaxStart m;
    // All subtitles are scanned, so the result does not depend on the document being sorted.
    for (int i = 0; i < Count(); ++i) {
        const TSubtitle *s = Items(i);
        m.Frame = std::max(m.Frame, s->GetFrame(stStart));
        m.Time = std::max(m.Time, s->GetTime(stStart));
    }
    return m;
}
