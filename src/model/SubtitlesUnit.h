#pragma once
// The subtitle document class of the program: the two program-wide documents are TSubtitles.
// Its document-wide editing, timing, resynchronisation, merging and splitting operations join it here.
//
// Every operation is one synchronous call. Those that change structure or timing run inside the
// document's update lock, so the collision table is rebuilt once at the end and is current after the
// call. Invalid indexes are skipped (or make the operation answer False); nothing here throws on its
// own.
#include <QString>
#include <QStringList>
#include <cstdint>
#include <vector>

#include "SubtitlesIOUnit.h"

// Parameters of TSubtitles::CalculateTimestamps; every duration is in frames.
struct TTimestampCalcParams {
    std::int32_t Method = 0;      // 0: end at the limit (next start - 1); 1 and above: from the characters
    bool RecalcAll = false;       // also subtitles whose end is set
    bool FixOverlapping = false;  // without RecalcAll: also set ends that reach beyond the limit
    bool OnlyShort = false;       // only lengthen: a new end not later than the current one is not stored
    bool UseMin = false;          // apply MinDuration
    bool UseMax = false;          // apply MaxDuration
    Int64 BaseDuration = 0;       // added to every computed duration
    Extended PerChar = 0.0L;      // frames per character
    Int64 MinDuration = 0;
    Int64 MaxDuration = 0;
    bool MarkResults = false;     // set Marked on every subtitle whose end was stored
};

// What TSubtitles::FixSubtitles cleans.
struct TFixSubtitlesOptions {
    bool Sort = false;
    bool SortAscending = true;
    bool RemoveEmptySubs = false;
    bool RemoveEmptyLines = false;
    bool TrimSpaces = false;
};

// The largest start frame and the largest start time of a document, each taken on its own.
struct TMaxStart {
    Int64 Frame = -1;
    Extended Time = -1.0L;
};

class TSubtitles : public TIOSubtitles
{
public:
    TSubtitles() = default;

    // ---- Editing --------------------------------------------------------------------------------

    // For each index valid in both documents: the style and lines (CopyTexts) and/or the four start
    // and end values (CopyTimes) of Other's subtitle replace this one's. Nothing for nullptr or no
    // indexes.
    void CopyTimesAndTexts(TSubtitles *Other, const TIntArray &Indexes, bool CopyTexts, bool CopyTimes);
    // Splits subtitle Index into two with the given lines. Mode 0: Point is a frame, 1: a time in
    // seconds; the first part ends at the point (kept inside the subtitle), the second starts one frame
    // later and keeps the old end. False, changing nothing, for an invalid index.
    bool SplitSubtitle(int Index, const QStringList &FirstLines, const QStringList &SecondLines, Extended Point,
                       std::uint8_t Mode);
    // Splits before line LineNo, sharing the duration in proportion to the text (in frames). True means
    // the second part was inserted at Index + 1.
    bool SplitAtLine(int Index, int LineNo);
    // SplitAtLine at (line count + 1) div 2; False for fewer than two lines.
    bool SplitInHalf(int Index);
    // Joins every later entry into the first one: earliest start, latest end (unset when either end
    // is unset), lines one after the other; the joined subtitles are deleted.
    void JoinSubtitles(const TIntArray &Indexes);
    void JoinTwo(int IndexA, int IndexB);
    // A one-line subtitle at Index (clamped to 0..Count) starting where the one before it ends, with
    // no end.
    TSubtitle *InsertSubtitle(int Index, const QString &Text);
    // A new subtitle starting at Frame after the one that precedes it; its index, -1 for a negative
    // frame.
    int InsertAtFrame(const QString &Text, Int64 Frame);
    // Every subtitle and line of style OldName gets NewName (empty: the default style). Nothing for a
    // default name; otherwise the document is marked modified.
    void RenameStyle(const QString &OldName, const QString &NewName);

    // ---- Timing ---------------------------------------------------------------------------------

    // Mode 0 frames: x := Round((x + FrameOffset) * Factor); mode 1 times: x := (x + TimeOffset) *
    // Factor. Part 0 both ends, 1 only the start, 2 only the end; an unset end stays unset. An empty
    // Indexes means every subtitle, unless OnlySelected is set: then it means none and nothing changes.
    void MoveScale(std::uint8_t Mode, const TIntArray &Indexes, int Part, double Factor, Int64 FrameOffset,
                   double TimeOffset, bool OnlySelected = false);
    void MoveScaleTime(const TIntArray &Indexes, int Part, double Factor, double TimeOffset, bool OnlySelected = false);
    void MoveScaleFrames(const TIntArray &Indexes, int Part, double Factor, Int64 FrameOffset, bool OnlySelected = false);
    // Sorts, then computes end frames from the next start or from the amount of text.
    void CalculateTimestamps(const TTimestampCalcParams &Params);
    // Sort, trim, remove empty lines and empty subtitles.
    void FixSubtitles(const TFixSubtitlesOptions &Options);
    // Replaces subtitle Index by Steps steps whose style (colour, size) and/or visible text (marquee
    // of line LineNo) change from step to step. TimeMode 0: TimePerStep in frames, 1 in seconds.
    // Nothing for fewer than one step, an invalid index or line, neither effect, or a target style
    // that does not exist.
    void MakeTransition(int Index, int LineNo, double TimePerStep, int Steps, std::uint8_t TimeMode, bool Marquee,
                        bool MarqueeIn, bool ChangeStyle, bool SingleLine, const QString &TargetStyle);

    // ---- Merging and splitting files ------------------------------------------------------------

    // Appends copies of Other's subtitles moved by FrameOffset1 + FrameOffset2 (mode 0) or
    // TimeOffset1 + TimeOffset2 (mode 1). Nothing for nullptr or an empty Other.
    void AppendWithOffsets(TSubtitles *Other, std::uint8_t Mode, Int64 FrameOffset1, Int64 FrameOffset2,
                           double TimeOffset1, double TimeOffset2);
    void AppendWithFrameOffset(TSubtitles *Other, Int64 FrameOffset1, Int64 FrameOffset2);
    void AppendWithTimeOffset(TSubtitles *Other, double TimeOffset1, double TimeOffset2);
    // Second becomes a copy of this document; then the subtitles starting at or after the point leave
    // this one, and Second keeps only those, moved back by the point. Mode 0 at Frame, 1 at Time.
    void SplitInto(TSubtitles *Second, std::uint8_t Mode, double Time, Int64 Frame);
    void SplitAtFrame(TSubtitles *Second, Int64 Frame);
    void SplitAtTime(TSubtitles *Second, double Time);
    // (-1, -1.0) for an empty document.
    TMaxStart GetMaxStart() const;

private:
    // Deletes the subtitles whose flag is set, keeping the order of the others, in linear time.
    void deleteFlagged(const std::vector<char> &Flags);
};
