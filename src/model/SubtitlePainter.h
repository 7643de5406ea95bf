#pragma once
// Paints one subtitle into a rectangle of a canvas the way it is shown over the film: each line in
// the font of its style, centred, stacked at the bottom or the top of the rectangle (or at the
// line's own position), shrunk one point at a time while too wide (not below 5 points), with a
// 2-pixel outline.
//
// What is painted of a line is what the viewer reads: the hard-break mark "\N" an SSA/ASS line keeps
// at its end is not painted, and in lines of SSA and ASS documents the override blocks ("{...}") are
// not painted either; of their tags the font-style switches \b, \i, \u, \s (0 off, 1 on) and the
// reset \r (to the line's style, or with a name to that style's font styles) change the font of the
// text that follows, the others are passed over; "\h" is a hard space. SubRip's font tags kept in a
// text ("<i>", "</i>", ...: SubRipTags.h) are not painted either, in any document: the text they
// cover is painted in the font style they name. What the tags of a line switch goes on over the next
// line of the subtitle, as over the hard break of a script's event (a line in another style than the
// line before it begins afresh from its style).
//
// The player paints both lists on every repaint of its display and the editor paints a zoomed
// preview, so the painter keeps its per-line scratch record between calls: a call allocates no
// record unless a subtitle has more lines than any before.
#include <QFont>
#include <QList>
#include <QRect>
#include <QString>
#include <cstdint>
#include <vector>

class QPainter;
class TStyle;
class TSubtitle;

// A line's text as it is painted: pieces of text, each with the font styles it is drawn in (Base
// being the line style's); Tags is whether override blocks are read (SSA and ASS documents); SubRip's
// font tags are read always.
struct TTextRun {
    QString Text;
    unsigned FontStyles = 0;
};

// One line of the subtitle being painted.
struct TRenderLine {
    TStyle *Style = nullptr;       // the style the line is painted in
    std::int32_t FontSize = 0;     // the font size finally used, in points
    std::uint8_t Placement = 0;    // 0 stacked from the top, 1 from the bottom, 2 at its own position
    std::int32_t X = 0;            // left edge relative to the rectangle
    std::int32_t Y = 0;            // the line height while measuring; top edge after layout
    QList<TTextRun> Runs;          // what is painted of the line (kept between calls, like the record)
};

// The painter's scratch record: one entry per line, 10 at the start, lengthened to the largest
// line count met, never shortened.
struct TRenderInfo {
    std::vector<TRenderLine> Lines = std::vector<TRenderLine>(10);
    QFont Font;                    // the font object reused for every line
};
extern TRenderInfo tRenderInfo;

// Paints Sub into Rect of Canvas and returns the summed height of the lines not placed at their
// own position (0 for a subtitle without lines, which paints nothing).
// StyleName, when not empty, replaces the style of the subtitle and of all its lines; Scale
// multiplies every font size; Mode 0 stacks from the top, 1 from the bottom, other values as the
// base style says, and a negative Mode lets lines with a position be drawn there.
// The outline is the style's Color3 for a subtitle of an ASS document, else its ColorS; a text is
// never outlined in its own colour (the other of the two is taken, else black or white).
// A line whose style is "Default" in a document with a DefaultStyleOverride (the SSA/ASS file's own
// default style) is painted in the override, like the subtitle's own style (GetEffectiveStyleName).
std::int32_t PaintSubtitle(TSubtitle *Sub, QPainter *Canvas, const QRect &Rect, double Scale, std::int32_t Mode,
                           const QString &StyleName);

// The height PaintSubtitle would return, measured on the canvas without painting.
std::int32_t MeasureSubtitle(TSubtitle *Sub, QPainter *Canvas, const QRect &Rect, double Scale, std::int32_t Mode,
                             const QString &StyleName);

QList<TTextRun> SubtitleTextRuns(const QString &Text, unsigned Base, bool Tags);
