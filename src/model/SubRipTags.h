#pragma once
// SubRip's font tags in the text of a line: "<b>", "<i>", "<u>", "<s>" and their closing tags
// "</b>", "</i>", "</u>", "</s>".
//
// The SubRip reader turns the tags of a line they cover whole into the line's style (when the
// setting asks for it); a line they cover only in part keeps them in its text, as every line does
// with the setting off, so that a save writes the line as it was read. Tags kept in a text are
// drawn as the formatting they name, wherever the text is drawn or written: by the painter, in the
// script of the graph's subtitle renderer and in the SSA and ASS files the program writes, as the
// override tags that switch the same font styles.
//
// Drawn, a tag counts in either letter case (as other players read them): each kind counts the
// tags opened and not yet closed (a closing tag with none open does nothing), and its font style is
// on while that count is above 0 or the line's style has it. The counts go on from one line of a
// subtitle to the next, as a tag opened on one line and closed on a later one covers both.
#include <QString>
#include <QStringView>
#include <cstdint>
#include <vector>

#include "VokTools.h"

struct TSubRipTag {
    TFontStyles Style = 0;  // the font style it switches: fsBold, fsItalic, fsUnderline, fsStrikeOut
    bool Closing = false;
    qsizetype Length = 0;   // its characters
    bool Lower = false;     // written in lower case ("<i>", not "<I>")
};

// Whether a tag begins at At of Text; Tag tells which.
bool SubRipTagAt(QStringView Text, qsizetype At, TSubRipTag &Tag);

// The tags opened and not yet closed in the text drawn so far, by kind.
struct TSubRipTagCounts {
    int Open[4] = {0, 0, 0, 0};  // bold, italic, underline, strike-out

    void Take(const TSubRipTag &Tag);
    // The font styles with a tag open.
    TFontStyles Styles() const;
};

// Appends Text to Out as an SSA or ASS script draws it, the SubRip tags replaced by override tags:
// Base is the font styles of the line's style, Counts the tags open where the line begins and
// Current the font styles in effect at that place of the script; both are brought to where the
// line ends. A switch is written where the font styles drawn change, before the next character.
void AppendSubRipTextAsOverrides(QString &Out, QStringView Text, TFontStyles Base, TFontStyles &Current,
                                 TSubRipTagCounts &Counts);

// Whether Text holds a SubRip tag (of either letter case).
bool HasSubRipTag(QStringView Text);

// What the SubRip reader makes of the tags of one subtitle's lines when it makes them line styles.
// A line whose tags cover it whole (all of its text but blanks is drawn in one set of font styles, a
// tag opened on an earlier line and closed on a later one covering the lines between) gets the style
// the counts of its tags give it: a kind is on when its tags opened before the line and in it are
// more than 0. Lines joined by a tag open from one to the next are one piece: when the tags cover
// only part of one of them, every line of the piece keeps its tags in its text and gets no style.
class TSubRipBlockTags
{
public:
    // A new subtitle: no line, no tag open.
    void Restart();
    // The subtitle's next line as written. A line that holds a "<" comes with what is left of it once
    // its tags are taken out (ExtractSRTTags) and with the tags taken out (Counts, in its order).
    void Add(const QString &Line);
    void Add(const QString &Line, const QString &WithoutTags, const int Counts[6]);
    // Settles the first N lines (those the subtitle keeps); then each of them either keeps its tags
    // (KeepsTags: it stays as written) or gets a style of the font styles Styles gives (none for 0).
    void Settle(qsizetype N);
    bool KeepsTags(qsizetype Line) const { return fLines[size_t(Line)].keeps; }
    std::uint8_t Styles(qsizetype Line) const { return fLines[size_t(Line)].styles; }

private:
    struct line {
        std::uint8_t styles = 0;  // the font styles its style has when its tags become one
        bool whole = true;        // that style draws the line as its tags do
        bool goesOn = false;      // a tag is open at its end
        bool keeps = false;       // settled: it keeps its tags
    };
    void add(QStringView Line, const QString *WithoutTags, const int Counts[6]);

    std::vector<line> fLines;
    int fBold = 0, fItalic = 0, fUnderline = 0;  // tags opened less tags closed so far
    TSubRipTagCounts fOpen;                      // the tags open where the next line begins
    QString fScratch;                            // a line's text as its tags are read from the left
};
