#pragma once
// Re-breaking the lines of a subtitle so that none exceeds a limit in characters or in painted
// pixels: greedily (fill each line) or balanced (similar line lengths), keeping dialog parts apart
// when asked.
#include <QList>
#include <QString>
#include <cstdint>

#include "DelphiTypes.h"

class TSubtitle;

// The editor's line-reform parameters (all fields zero first; the editor fills them).
struct TWordWrapParams {
    std::int32_t Mode = 0;        // 0 merge lines, new paragraph at each dialog separator; 1 every line a
                                  // paragraph; 2 merge all lines
    QString DialogSeparator;      // opens a dialog part (the editor's default "-")
    std::int32_t LimitKind = 0;   // 0 painted width in pixels, 1 number of characters
    std::int32_t CharLimit = 0;   // characters per line
    std::int32_t WidthLimit = 0;  // pixels per line
    bool Pad = false;             // pad short lines (character limit only)
    QChar PadChar;
    bool SplitLong = false;       // the line-count limit is on
    std::int32_t MaxLines = 0;
    bool MergeAdjacent = false;   // editor option
    Extended AdjacentTime = 0.0L; // editor option
    Int64 AdjacentFrames = 0;     // editor option
    std::int32_t LineBreakType = 0; // 0 similar line lengths (balanced), 1 fill up to the limit (greedy)
    bool MarkChanged = false;     // editor option
    bool RemoveLeftoverSeparators = false; // editor option
};

// For each line made by WordWrap, the 0-based number of the paragraph it came from.
using TWordWrapResults = QList<std::int32_t>;

// True when the line-count limit is on and exceeded, when lines would be merged (Mode other than 1)
// and there are several, or when a line's measure exceeds the limit (each line measured in its own
// style when that exists, else in the subtitle's).
bool NeedsWordWrap(const TSubtitle &Sub, const TWordWrapParams &Params);

// Re-breaks the subtitle's lines in place, measured in the subtitle's style; Results is emptied and
// receives one entry per new line. A subtitle without lines is left alone. Nothing divides by zero:
// the balanced break takes a limit below 1 as 1 and a paragraph that measures 0 as one line.
void WordWrap(TSubtitle &Sub, const TWordWrapParams &Params, TWordWrapResults &Results);
