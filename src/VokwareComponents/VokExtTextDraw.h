#pragma once
// Text that stays readable over moving video: a drop shadow, an outline and the text itself on a
// transparent background, placed at a point with Windows-style text-alignment flags. Also the
// measuring of wide text, a font from a fractional point size and the breaking of a text into
// lines that fit a pixel width.
//
// The "canvas" is a QPainter that is active on its device; its font is the canvas font. Font
// sizes are pixel sizes derived from points at 96 pixels per inch, so that sizes do not depend on
// the resolution the paint device reports (a QImage says 72 dpi).
//
// Only QtGui is used: the subtitle model paints through these routines too.
#include <QFont>
#include <QSize>
#include <QString>
#include <QStringList>
#include <cstdint>

#include "Colors.h"
#include "DelphiTypes.h"

class QPainter;

struct TOutlinedTextExtent {
    std::int32_t Width = 0;   // width of the whole text
    std::int32_t Height = 0;  // height of the text
    std::int32_t Ascent = 0;  // the font's ascent
    std::int32_t Descent = 0; // the font's descent plus the outline width used
};

// Text-alignment flags: one vertical part OR one horizontal part.
constexpr std::int32_t TA_TOP = 0;
constexpr std::int32_t TA_BOTTOM = 8;
constexpr std::int32_t TA_BASELINE = 24;
constexpr std::int32_t TA_LEFT = 0;
constexpr std::int32_t TA_RIGHT = 2;
constexpr std::int32_t TA_CENTER = 6;

// The resolution font point sizes are taken at.
constexpr int FontPixelsPerInch = 96;

// Extent of the text in the canvas font (0 by 0 without a canvas).
QSize WideTextExtent(QPainter *Canvas, const QString &Text);
std::int32_t WideTextWidth(QPainter *Canvas, const QString &Text);
std::int32_t WideTextHeight(QPainter *Canvas, const QString &Text);

// Sets the font's character height to Round(96 x Size / 72) pixels (halves to even); a size that
// comes out as 0 points is made 1 point.
void SetFontPointSize(QFont &Font, Extended Size);

// The font's size in whole points (at 96 pixels per inch), as the size of a Windows font reads.
std::int32_t FontWholePoints(const QFont &Font);

// Shadow (ShadowWidth + 1 copies from (w, w) to (w + s, w + s)), outline (the border of the square
// of half-side w) and the text at (X, Y) as the alignment flags place it. Negative widths count as
// 0. An underlined or struck-out canvas font draws its line with every copy, as part of the text.
// With Draw false nothing is painted; the extent is returned either way.
void DrawOutlinedText(QPainter *Canvas, const QString &Text, std::int32_t X, std::int32_t Y,
                      std::int32_t OutlineWidth, std::int32_t ShadowWidth, std::int32_t HorzAlign,
                      TColor TextColor, TColor OutlineColor, TColor ShadowColor, bool Draw,
                      std::int32_t VertAlign, TOutlinedTextExtent &Extent);

// DrawOutlinedText with the canvas font's size in whole points multiplied by Zoom. The zoom is
// applied for this call only: the canvas font is restored afterwards.
void DrawOutlinedTextZoomed(QPainter *Canvas, const QString &Text, std::int32_t X, std::int32_t Y,
                            double Zoom, std::int32_t OutlineWidth, std::int32_t ShadowWidth,
                            std::int32_t HorzAlign, TColor TextColor, TColor OutlineColor,
                            TColor ShadowColor, bool Draw, std::int32_t VertAlign,
                            TOutlinedTextExtent &Extent);

// Breaks the text into lines at spaces so that the summed widths of the characters of a line,
// each measured alone in the canvas font, stay within MaxWidth. The width test is made when the
// next character arrives; a line cut at a space keeps the space; a word without a space is cut
// after the character following the one that made it too wide. CR always ends a line, LF unless
// it directly follows a line end. The list is cleared first.
void WrapTextToLines(QPainter *Canvas, const QString &Text, std::int32_t MaxWidth, QStringList &Lines);

// The text wrapped to MaxWidth and drawn line under line from (X, Y), top-aligned, with outline
// and no shadow; the line height is that of "ŠSq". The zoom applies to wrapping, line height and
// drawing alike, for this call only.
void DrawOutlinedTextWrapped(QPainter *Canvas, const QString &Text, std::int32_t X, std::int32_t Y,
                             double Zoom, std::int32_t OutlineWidth, std::int32_t HorzAlign,
                             std::int32_t MaxWidth, TColor TextColor, TColor OutlineColor);
