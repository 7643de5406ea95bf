#pragma once
// The pieces of the editor's views that do not need the editor window: the text of every cell of the
// subtitle grid, the font a subtitle row is painted in, the drag-move feedback text, and the line
// editor's text box with the behaviours of a Windows multi-line edit that the editor relies on.
#include <QColor>
#include <QFont>
#include <QPlainTextEdit>
#include <QString>
#include <QStringList>

#include "ControlExit.h"
#include "DelphiTypes.h"

class TGenSubtitles;

// Number of columns of the subtitle grid.
constexpr int SubtitleGridColumns = 19;
// The text column (its Tag in the window) and its index.
constexpr int SubtitleTextColumn = 5;

// The names of the six subtitle types, as the type drop-down lists them.
QStringList SubtitleTypeNames();

// "frame / h:mm:ss" plus the regional decimal mark and three decimals.
QString GridTimeText(Int64 Frame, Extended Time);

// The text of cell (Row, Column) of the subtitle grid over Subs: "----" for a row not below the list's
// count (or no list), "Not implemented!" for a column of 19 or more. TypeNames names the types
// (column 9); ShowLayer adds " (layer)" to the flags.
QString SubtitleGridText(const TGenSubtitles *Subs, int Row, int Column, bool ShowLayer,
                         const QStringList &TypeNames);
// The three flag characters: "S" the subtitle's style is not the default, "L" a line has a style that
// is not the default, "P" a line has a position with X >= 1 or Y >= 1; "-" otherwise.
QString SubtitleFlagsText(const TGenSubtitles *Subs, int Row);

// Which of the eight grid fonts (TGridFontKind) paints Row: marked, oversize (a line wider than
// MaxWidth in its style's font) and overlapping. Overlapping: with GlobalOverlap, the row's collision
// list has more than one entry; without it, only rows in the collision list of the current subtitle
// CurrentIndex when that list has more than one entry.
int SubtitleGridFontKind(const TGenSubtitles *Subs, int Row, bool GlobalOverlap, int CurrentIndex, int MaxWidth);
// The grid font of that kind (the "Editor.GridFonts" settings) into a cell's font; its colour too,
// unless it is the window-text colour, which leaves the grid's own (selection, focus) colour.
void ApplyGridFont(int Kind, QFont &Font, QColor &TextColor);

// The drag-move feedback: frame mode "delta UnitFrame", time mode the delta / FPS as h:mm:ss with three
// decimals and UnitTime, both through Template ("Change timstamps by %s %s").
QString DragMoveText(const QString &Template, int DeltaPixels, std::uint8_t TimeMode, double FPS,
                     const QString &UnitFrame, const QString &UnitTime);

// ---- Positions in a text whose line breaks count two characters ------------------------------------
// The model's search hits and the design's edit positions count a line break as two characters (CR LF);
// Qt's text boxes count one. Text is the box's text with "\n" line breaks.

// A two-character-break position to the box's position (a position inside a break goes to its start).
int WinPosToQtPos(const QString &Text, int WinPos);
// The box's position to a two-character-break position.
int QtPosToWinPos(const QString &Text, int QtPos);

// ---- The line editor's text box ---------------------------------------------------------------------

// The lines of a multi-line text box's text as a subtitle takes them: a trailing empty line (the text
// ends with a line break) and an empty text give no line.
QStringList MemoTextLines(const QString &Text);

// A plain multi-line text box, no word wrap, that behaves as the line editor expects:
// - its lines are the subtitle's lines: a trailing empty line (the text ends with a line break) and an
//   empty text give no line;
// - Esc undoes the last edit once and empties the undo buffer (a second Esc does nothing); text set by
//   code cannot be undone;
// - it reports leaving it (exited), also when the main window's commit fires it.
class TLineEditorMemo : public QPlainTextEdit, public TControlExit
{
    Q_OBJECT

public:
    explicit TLineEditorMemo(QWidget *Parent = nullptr);

    // The lines as the subtitle takes them.
    QStringList Lines() const;
    int LineCount() const;
    // Replaces the text by Lines (one line each); no change signal reaches the editor (textEdited),
    // and the undo buffer is emptied.
    void SetLines(const QStringList &Lines);
    // The line of the caret (0-based).
    int CaretLine() const;
    bool CanUndo() const;
    void ClearUndo();
    // Selects SelLength characters from SelStart, both counted with two-character line breaks.
    void SelectWin(int SelStart, int SelLength);
    // The Tag of the design: set while the player's own text box is being copied into this one.
    int Tag = 0;
    // Leaving the box: exited() (the editor takes the text over).
    void DoExit() override { emit exited(); }

signals:
    // The text was changed by the user (typing, paste, Esc undo); not by SetLines.
    void textEdited();
    void exited();

protected:
    void keyPressEvent(QKeyEvent *Event) override;
    void focusOutEvent(QFocusEvent *Event) override;

private:
    bool FSetting = false;
};
