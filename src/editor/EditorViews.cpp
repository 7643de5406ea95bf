/*
 * Turns one row of a subtitle list into what the grids show (cell text, flags, font kind) and
 * implements the text box of the line editor. The grid functions check the list and the row before
 * they read anything, and they leave the list unchanged. Overlaps come from the collision table,
 * which is addressed by a subtitle's order index and not by its list index. The text box reports
 * only changes made by the user, with a flag that silences the ones made by code, and relies on
 * the position converters to select ranges counted with two-character line breaks.
 */
#include "EditorViews.h"

#include <QKeyEvent>
#include <QTextBlock>

#include "DelphiFormat.h"
#include "StyleGeneralUnit.h"
#include "SubtitleGeneralUnit.h"
#include "ValEditCommon.h"
#include "SharedSettings.h"

namespace {

// Starts from three dashes and overwrites fixed places, so the result keeps its length: a
// non-default style and a placed line give "S-P". The subtitle must not be null; both callers
// check the row first.
QString flagsOf(const TSubtitle *sub)
{
    QString flags = QStringLiteral("---");
    if (!IsDefaultStyleName(sub->Style()))
        flags[0] = QLatin1Char('S');
    const QList<TSubLine> &lines = sub->Lines();
    for (const TSubLine &l : lines) {
        if (!IsDefaultStyleName(l.Style)) {
            flags[1] = QLatin1Char('L');
            break;
        }
    }
    // One coordinate is enough: (0, 5) counts as a position, (0, 0) does not.
    for (const TSubLine &l : lines) {
        if (l.PosX >= 1 || l.PosY >= 1) {
            flags[2] = QLatin1Char('P');
            break;
        }
    }
    return flags;
}

// Whether the subtitle at Index stands in a collision list with more than one entry: its own row of
// the collision table (its start-order position).
bool hasCollisions(const TGenSubtitles *subs, int index)
{
    // The table is in start order, so the list index has to be translated through OrderIndex
    // before the lookup. An order index outside the table counts as no collision.
    const TSearchIndex &table = subs->CollisionTable();
    const int p = subs->Items(index)->OrderIndex();
    if (p < 0 || p >= table.Count())
        return false;
    const TSearchIndex::Row row = table[p];
    // A list with one entry holds only the subtitle itself. A row that begins with another index
    // is not this subtitle's list and is not used.
    return row.size() > 1 && row[0] == index;
}

} // namespace

QStringList SubtitleTypeNames()
{
    return {QStringLiteral("Dialogue"), QStringLiteral("Comment"), QStringLiteral("Picture"),
            QStringLiteral("Sound"),    QStringLiteral("AVI"),     QStringLiteral("Command")};
}

QString GridTimeText(Int64 Frame, Extended Time)
{
    return QString::number(Frame) + QStringLiteral(" / ") + SecondsToHMSMs(Time);
}

QString SubtitleFlagsText(const TGenSubtitles *Subs, int Row)
{
    if (!Subs || Row < 0 || Row >= Subs->Count())
        return QStringLiteral("----");
    return flagsOf(Subs->Items(Row));
}

QString SubtitleGridText(const TGenSubtitles *Subs, int Row, int Column, bool ShowLayer,
                         const QStringList &TypeNames)
{
    if (!Subs || Row < 0 || Row >= Subs->Count())
        return QStringLiteral("----");
    const TSubtitle *sub = Subs->Items(Row);
    switch (Column) {
    case 0:
        return QString::number(Row + 1);
    case 1:
        return GridTimeText(sub->StartFrame(), sub->StartTime());
    case 2:
        // An end frame of 0 or less is shown as dashes, not as a time.
        return sub->EndFrame() > 0 ? GridTimeText(sub->EndFrame(), sub->EndTime()) : QStringLiteral("------");
    case 3:
        return QString::number(sub->GetLineCount());
    case 4: {
        QString flags = flagsOf(sub);
        // The layer follows the flags, for example "S-- (2)".
        if (ShowLayer)
            flags += Format(QStringLiteral(" (%d)"), {int(sub->Layer())});
        return flags;
    }
    case 5: {
        // The lines joined by "|" (the subtitle's own separator stays as it is).
        QString text;
        const QList<TSubLine> &lines = sub->Lines();
        for (int i = 0; i < lines.size(); ++i) {
            if (i > 0)
                text += QLatin1Char('|');
            text += lines.at(i).Text;
        }
        return text;
    }
    case 6:
        return GridTimeText(sub->GetFrame(stDuration), sub->GetTime(stDuration));
    case 7:
        return sub->Style();
    case 8:
        return QString::number(sub->Layer());
    case 9: {
        // This test has to come before the clamp, whose upper bound would be -1 for an empty list.
        if (TypeNames.isEmpty())
            return QString();
        // A type outside the names shows the nearest one: with six names, a value of 7 gives the
        // name at index 5.
        const int t = std::clamp(int(sub->SubType()), 0, int(TypeNames.size()) - 1);
        return TypeNames.at(t);
    }
    case 10:
    case 11:
    case 12:
    case 13:
        // Columns 10 to 13 are margins 0 to 3.
        return QString::number(sub->GetMargin(Column - 10));
    case 14:
        return sub->CharName();
    case 15:
        return sub->Effect();
    case 16:
        return QString::number(sub->GetTextLength());
    case 17:
        return Format(QStringLiteral("%d, %d, %d, %d"),
                      {int(sub->GetMargin(0)), int(sub->GetMargin(1)), int(sub->GetMargin(2)), int(sub->GetMargin(3))});
    case 18:
        return sub->GetLineLengths();
    default:
        return QStringLiteral("Not implemented!");
    }
}

int SubtitleGridFontKind(const TGenSubtitles *Subs, int Row, bool GlobalOverlap, int CurrentIndex, int MaxWidth)
{
    if (!Subs || Row < 0 || Row >= Subs->Count())
        return gfRegular;
    const TSubtitle *sub = Subs->Items(Row);
    const bool oversize = sub->IndexOfWideLine(MaxWidth) >= 0;
    const bool marked = sub->Marked();
    bool overlap = false;
    // Here the current subtitle plays no part; in the other branch an invalid CurrentIndex simply
    // leaves every row without overlap.
    if (GlobalOverlap) {
        overlap = hasCollisions(Subs, Row);
    } else if (CurrentIndex >= 0 && CurrentIndex < Subs->Count()) {
        const TSearchIndex &table = Subs->CollisionTable();
        const int p = Subs->Items(CurrentIndex)->OrderIndex();
        if (p >= 0 && p < table.Count()) {
            const TSearchIndex::Row row = table[p];
            // The current subtitle is the first entry of its own list, so it is painted as
            // overlapping together with the rows it collides with.
            if (row.size() > 1 && row[0] == CurrentIndex)
                overlap = std::find(row.begin(), row.end(), Row) != row.end();
        }
    }
    const int kind = marked && oversize ? gfMarkedOversize : oversize ? gfOversize : marked ? gfMarked : gfRegular;
    // The sum needs the overlapping kinds to stand in the same order as the four plain ones,
    // starting at gfOverlapRegular. Reordering the enumeration would pick wrong fonts.
    return overlap ? kind + gfOverlapRegular : kind;
}

void ApplyGridFont(int Kind, QFont &Font, QColor &TextColor)
{
    const TFont &font = SharedSettings().GridFonts[size_t(std::clamp(Kind, 0, GridFontCount - 1))];
    Font = font.Font;
    if (font.Color != clWindowText)
        TextColor = ColorToQColor(font.Color);
}

QString DragMoveText(const QString &Template, int DeltaPixels, std::uint8_t TimeMode, double FPS,
                     const QString &UnitFrame, const QString &UnitTime)
{
    // In frame mode one pixel of dragging counts as one frame.
    if (TimeMode == 0)
        return Format(Template, {QString::number(DeltaPixels), UnitFrame});
    // 50 pixels at 25 FPS give 2 seconds. A rate of 0 or less gives zero time instead of a
    // division by zero.
    const Extended seconds = FPS > 0 ? Extended(DeltaPixels) / Extended(FPS) : 0.0L;
    return Format(Template, {SecondsToHMSMs(seconds), UnitTime});
}

// ---- Two-character line breaks ---------------------------------------------------------------------

int WinPosToQtPos(const QString &Text, int WinPos)
{
    // Walks the text and stops at the first character that would end behind WinPos. In "ab\ncd", 3
    // lies inside the break and gives 2, while 4 gives 3; a position past the end gives the text's
    // length.
    if (WinPos <= 0)
        return 0;
    int win = 0;
    for (int i = 0; i < Text.size(); ++i) {
        const int step = Text.at(i) == QLatin1Char('\n') ? 2 : 1;
        if (win + step > WinPos)
            return i;
        win += step;
    }
    return int(Text.size());
}

int QtPosToWinPos(const QString &Text, int QtPos)
{
    // Positions outside the text are moved to its nearest end. In "ab\ncd", 3 gives 4, because the
    // break before it counts twice.
    const int end = std::clamp(QtPos, 0, int(Text.size()));
    int win = 0;
    for (int i = 0; i < end; ++i)
        win += Text.at(i) == QLatin1Char('\n') ? 2 : 1;
    return win;
}

// ---- The line editor's text box ---------------------------------------------------------------------

TLineEditorMemo::TLineEditorMemo(QWidget *Parent) : QPlainTextEdit(Parent)
{
    setLineWrapMode(QPlainTextEdit::NoWrap);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setTabChangesFocus(true);
    // textChanged also fires when code sets the text, so the flag decides whether the editor hears
    // of it.
    connect(this, &QPlainTextEdit::textChanged, this, [this] {
        if (!FSetting)
            emit textEdited();
    });
}

QStringList MemoTextLines(const QString &Text)
{
    // Splitting an empty text would give one empty line, so it is handled apart.
    if (Text.isEmpty())
        return {};
    QString text = Text;
    // Only one final break is dropped: "a\n\n" still gives "a" and an empty line.
    if (text.endsWith(QLatin1Char('\n')))
        text.chop(1);
    return text.split(QLatin1Char('\n'));
}

QStringList TLineEditorMemo::Lines() const
{
    return MemoTextLines(toPlainText());
}

// Counts without building the list, but must agree with MemoTextLines: "a\nb" and "a\nb\n" both
// give 2.
int TLineEditorMemo::LineCount() const
{
    const QString text = toPlainText();
    if (text.isEmpty())
        return 0;
    const int breaks = int(text.count(QLatin1Char('\n')));
    return text.endsWith(QLatin1Char('\n')) ? breaks : breaks + 1;
}

void TLineEditorMemo::SetLines(const QStringList &Lines)
{
    // The flag must be up before setPlainText, which sends textChanged before it returns.
    FSetting = true;
    setPlainText(Lines.join(QLatin1Char('\n')));
    FSetting = false;
    ClearUndo();
}

int TLineEditorMemo::CaretLine() const
{
    // With the caret behind a final line break this equals LineCount(), one past the last index of
    // Lines().
    return textCursor().blockNumber();
}

bool TLineEditorMemo::CanUndo() const
{
    return document()->isUndoAvailable();
}

void TLineEditorMemo::ClearUndo()
{
    document()->clearUndoRedoStacks();
}

void TLineEditorMemo::SelectWin(int SelStart, int SelLength)
{
    // Both ends are converted separately, since a length differs between the two ways of counting.
    // In "ab\ncd", start 1 and length 4 select three characters, from 1 to 4.
    const QString text = toPlainText();
    const int start = WinPosToQtPos(text, SelStart);
    const int end = WinPosToQtPos(text, SelStart + std::max(0, SelLength));
    QTextCursor c(document());
    c.setPosition(start);
    c.setPosition(std::max(start, end), QTextCursor::KeepAnchor);
    setTextCursor(c);
    ensureCursorVisible();
}

void TLineEditorMemo::keyPressEvent(QKeyEvent *Event)
{
    if (Event->key() == Qt::Key_Escape && Event->modifiers() == Qt::NoModifier) {
        // Only the text box's own last edit goes back; nothing else is reverted.
        if (CanUndo()) {
            undo();
            // Empties the redo stack as well, so the undone edit cannot come back.
            ClearUndo();
        }
        // Accepted even when there was nothing to undo, so that Esc does not travel on to a parent
        // widget.
        Event->accept();
        return;
    }
    QPlainTextEdit::keyPressEvent(Event);
}

void TLineEditorMemo::focusOutEvent(QFocusEvent *Event)
{
    QPlainTextEdit::focusOutEvent(Event);
    // A context menu or another window taking the focus for a moment is not leaving the box.
    if (Event->reason() != Qt::PopupFocusReason && Event->reason() != Qt::ActiveWindowFocusReason)
        DoExit();
}
