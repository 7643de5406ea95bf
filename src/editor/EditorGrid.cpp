// The editor's grid of the main list: its texts and paint, the cell that follows the current subtitle,
// its keys, the moving of subtitles by dragging, and the select and mark commands over its rows. A share
// of TfrmEditor (EditorFormUnit.h).
#include "EditorFormUnit.h"


#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QFileInfo>
#include <QHeaderView>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QProgressBar>
#include <QScopedValueRollback>
#include <QStyleOption>
#include <QToolButton>

#include "EditorViews.h"
#include "GlobalUnit.h"
#include "MainUnit.h"
#include "PlayerFormUnit.h"
#include "SearchUnit.h"
#include "SplitSubtitleUnit.h"
#include "TranslatorFormUnit.h"
#include "VokCommonDialogs.h"
#include "VokValEdit.h"
#include "ProgramTexts.h"
#include "SharedSettings.h"
#include "VokTBXPanel.h"

namespace {

// The translator's order flag: the main list in the upper pane.
bool firstSubOnTop()
{
    // Without a translator window there is no order to ask for, so the main list counts as the
    // upper pane.
    return frmTranslator ? frmTranslator->FirstSubOnTop : true;
}

} // namespace

// ---------------------------------------------------------------------------------------------------
// Grid

void TfrmEditor::SubtitleTreeGetText(TVirtualEditTree *, const PVirtualNode &Node, TColumnIndex Column,
                                     TVSTTextType, QString &CellText)
{
    // An invalid node is passed on as row -1, so SubtitleGridText must accept a row outside the
    // list.
    CellText = SubtitleGridText(MainSubtitles, Node.isValid() ? Node.row() : -1, Column, ShowLayer, FTypeNames);
}

void TfrmEditor::SubtitleTreePaintText(TVirtualEditTree *, const PVirtualNode &Node, TColumnIndex,
                                       TVSTTextType, QFont &Font, QColor &TextColor)
{
    const int row = Node.isValid() ? Node.row() : -1;
    // Font and TextColor are changed in place. A row outside the list returns here and leaves both
    // as the grid set them.
    if (row < 0 || row >= MainSubtitles->Count())
        return;
    ApplyGridFont(SubtitleGridFontKind(MainSubtitles, row, GlobalOverlap, CurrentSubtitleIndex, SubtitleWidthLimit()),
                  Font, TextColor);
}

bool TfrmEditor::SubtitleTreeHeaderDrawQueryElements(TVirtualEditTree *)
{
    // The point grid of the resynchronization tab is given this same handler, so a different
    // answer here changes both headers.
    return TVokTBXPanel::CurrentTheme != QLatin1String("Default");
}

// Draws one header section from back to front: the button-coloured ground, a raised button when
// the mouse is over it, and the separator lines last, so that nothing covers them.
void TfrmEditor::SubtitleTreeAdvancedHeaderDraw(TVirtualEditTree *Sender, QPainter *Painter, const QStyleOptionHeader &Option)
{
    QStyle *look = QApplication::style();
    const QRect r = Option.rect;
    Painter->fillRect(r, Option.palette.brush(QPalette::Button));
    if (Option.state & QStyle::State_MouseOver) {
        QStyleOptionToolButton hot;
        // Takes the palette and the other common settings from the header's option through the
        // shared base class. The rectangle and state come along too and are replaced right below.
        hot.QStyleOption::operator=(Option);
        // One pixel stays free at the right and at the bottom, where the separator lines are drawn
        // afterwards.
        hot.rect = r.adjusted(0, 0, -1, -1);
        hot.state = QStyle::State_Enabled | QStyle::State_Raised | QStyle::State_AutoRaise | QStyle::State_MouseOver;
        look->drawPrimitive(QStyle::PE_PanelButtonTool, &hot, Painter, Sender ? Sender->header() : nullptr);
    }
    // The line between sections and under the header.
    Painter->setPen(Option.palette.color(QPalette::Mid));
    Painter->drawLine(r.topRight(), r.bottomRight());
    Painter->drawLine(r.bottomLeft(), r.bottomRight());
}

void TfrmEditor::SubtitleTreeSelectCell(TVirtualEditTreeExt *, int, int ARow)
{
    // A cell change during a view refresh is ignored, so that the refresh neither moves the
    // translator's panes nor loads another subtitle into the line editor.
    if (SubtitleViewsRefreshing())
        return;
    if (frmTranslator) {
        // The translator's panes follow without echoing back (released however this ends).
        const QScopedValueRollback<int> guard(SubtitleTreeTag, 1);
        // The panes share just the row with this grid; each keeps the column it had in focus.
        for (TVirtualEditTreeExt *tree : {frmTranslator->trTreeTop, frmTranslator->trTreeBottom})
            tree->SelectNodeByIndex(ARow, tree->GetFocusedColumn());
    }
    if (MainSubtitles->Count() > 0)
        FillEditor(ARow);
}

void TfrmEditor::SubtitleTreeClick()
{
    if (MainSubtitles->Count() > 0)
        ShowSubStats();
}

void TfrmEditor::SubtitleTreeEnter()
{
    // The search window searches the upper pane of the translator as the translator's order says.
    if (frmSearch)
        frmSearch->SearchTopPane = firstSubOnTop();
}

bool TfrmEditor::eventFilter(QObject *Watched, QEvent *Event)
{
    // Sees the event before the grid's own handling and cannot stop it: the code below runs
    // whatever happens in this call.
    functionPanelEvent(Watched, Event);
    if (Watched == ResyncTree && Event->type() == QEvent::Resize)
        ResyncTreeResize();
    if (Watched == cbRemoveNumberSpace && Event->type() == QEvent::KeyPress)
        cbRemoveMultiSpacesClick();
    // The text column fills what the grid's other columns leave, also when the panels around the grid
    // change its width.
    if (Watched == SubtitleTree && Event->type() == QEvent::Resize)
        FormResize();
    if (Watched == SubtitleTree && Event->type() == QEvent::FocusIn) {
        SubtitleTreeEnter();
    } else if (Watched == SubtitleTree->viewport()) {
        // Press, move and release are followed as one gesture. The press records the place and
        // arms it, a move past the start distance turns it into a drag, and the release drops,
        // cancels or completes a click. Returning true keeps the event from the grid; a break lets
        // the grid handle it as usual.
        switch (Event->type()) {
        case QEvent::MouseButtonPress: {
            auto *e = static_cast<QMouseEvent *>(Event);
            if (e->button() != Qt::LeftButton)
                break;
            const QPoint p = e->position().toPoint();
            const QModelIndex at = SubtitleTree->indexAt(p);
            DragX = p.x();
            DragY = p.y();
            DragDelta = 0;
            Dragging = false;
            DragIndexes.clear();
            // A press on empty ground has no valid index and leaves the gesture unarmed, so the
            // moves that follow go on to the grid.
            FDragArmed = at.isValid();
            FPressedOnSelected = false;
            // A press on a selected row keeps the selection, so that it can be dragged; without a
            // drag the release selects the row alone, as a click does.
            if (at.isValid() && !(e->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier))
                && SubtitleTree->Selected(at.sibling(at.row(), 0))) {
                FPressedOnSelected = true;
                FPressedRow = at.row();
                FPressedColumn = at.column();
                DragIndexes = SubtitleTree->GetSelectedIndexes();
                // The grid does not get this press, so the keyboard focus it would have brought
                // has to be set here.
                SubtitleTree->setFocus(Qt::MouseFocusReason);
                return true;
            }
            break;
        }
        case QEvent::MouseMove: {
            auto *e = static_cast<QMouseEvent *>(Event);
            if (!(e->buttons() & Qt::LeftButton) || !FDragArmed)
                break;
            const QPoint p = e->position().toPoint();
            if (!Dragging) {
                // The distance is the sum of both directions. With a start distance of 10, a move
                // of 6 right and 3 down gives 9 and is no drag yet, while 7 and 3 give 10 and
                // start one. Until then the grid gets the moves unless the press was on a selected
                // row.
                if ((p - QPoint(DragX, DragY)).manhattanLength() < QApplication::startDragDistance())
                    return FPressedOnSelected;
                dragBegin();
            }
            dragOver(p.x());
            return true; // the grid does not select while rows are dragged
        }
        case QEvent::MouseButtonRelease: {
            auto *e = static_cast<QMouseEvent *>(Event);
            if (e->button() != Qt::LeftButton)
                break;
            FDragArmed = false;
            const bool pressedOnSelected = FPressedOnSelected;
            FPressedOnSelected = false;
            if (Dragging) {
                Dragging = false;
                // Letting go outside the viewport is the way to give a drag up: dragCancel leaves
                // the times alone.
                if (SubtitleTree->viewport()->rect().contains(e->position().toPoint()))
                    dragDrop(e->modifiers());
                else
                    dragCancel();
                return true;
            }
            if (pressedOnSelected) {
                DragIndexes.clear();
                // The cell recorded at the press is selected, not the one under the pointer now,
                // which may have moved by less than the drag distance.
                SubtitleTree->SelectNodeByIndex(FPressedRow, FPressedColumn);
                SubtitleTreeClick();
                return true;
            }
            break;
        }
        default:
            break;
        }
    } else if (Watched == editorProgress && Event->type() == QEvent::MouseButtonPress) {
        auto *e = static_cast<QMouseEvent *>(Event);
        if (frmPlayer)
            frmPlayer->ProgressSeekMouseDown(editorProgress, e->button(), e->modifiers(), e->position().toPoint().x());
    }
    return QMainWindow::eventFilter(Watched, Event);
}

void TfrmEditor::dragBegin()
{
    Dragging = true;
    // The rows selected once the press was handled (a press on an unselected row selects it); a press
    // on a selected row took them already.
    if (!FPressedOnSelected)
        DragIndexes = SubtitleTree->GetSelectedIndexes();
}

void TfrmEditor::dragOver(int X)
{
    // The distance is signed and counted from the press, not from the last move: from x = 200 to x
    // = 170 it is -30, however the pointer got there.
    DragDelta = X - DragX;
    lblShowSelection->setText(
        DragMoveText(S_DragMoveBy, DragDelta, ProgramTimeMode, GlobalFPS, UNIT_Frame, UNIT_Time));
}

void TfrmEditor::dragDrop(Qt::KeyboardModifiers Modifiers)
{
    // The keys count as they are held at the release, so they can still be chosen during the drag.
    // With both held, Shift wins.
    int part = 0;
    if (Modifiers & Qt::ShiftModifier)
        part = 1;
    else if (Modifiers & Qt::ControlModifier)
        part = 2;
    const TIntArray indexes(DragIndexes.begin(), DragIndexes.end());
    // An empty selection would mean every subtitle to the model: nothing was dragged.
    if (!indexes.isEmpty() && DragDelta != 0) {
        // Runs while the line editor still belongs to CurrentSubtitleIndex and before the times
        // change; the reload below replaces what the editor shows.
        UpdateSubtitles(CurrentSubtitleIndex);
        // One pixel stands for one frame in both modes. Time mode divides by the frame rate, so 50
        // pixels at 25 frames per second move the rows by 2 seconds. A rate of zero or less moves
        // nothing.
        if (ProgramTimeMode == 0)
            MainSubtitles->MoveScaleFrames(indexes, part, 1.0, DragDelta, true);
        else if (GlobalFPS > 0)
            MainSubtitles->MoveScaleTime(indexes, part, 1.0, DragDelta / GlobalFPS, true);
        // The line editor shows the moved times.
        if (CurrentSubtitleIndex >= 0) {
            const int current = CurrentSubtitleIndex;
            // The index is dropped before the call, so that FillEditor finds no subtitle being
            // edited and loads the same row anew.
            CurrentSubtitleIndex = -1;
            FillEditor(current);
        }
    }
    DragIndexes.clear();
    SubtitleTree->Invalidate();
    ShowSubStats();
}

void TfrmEditor::dragCancel()
{
    // No times have to be put back: during the drag dragOver changes just DragDelta and the label,
    // and dragDrop alone moves subtitles.
    DragIndexes.clear();
    ShowSubStats();
}

// ---------------------------------------------------------------------------------------------------
// Select and mark actions

bool TfrmEditor::selectActionStart(QToolButton *Button, QAction *Action)
{
    // The drop-down button shows the action, so that a click on it repeats it; its menu stays.
    if (Button) {
        QMenu *menu = Button->menu();
        Button->setDefaultAction(Action);
        Button->setMenu(menu);
    }
    // With an empty list the command ends here, though the button has already taken over the
    // action.
    if (MainSubtitles->Count() == 0)
        return false;
    // The order matters: UpdateSubtitles needs the index that the next line drops, and
    // FillEditor(-1) then leaves the line editor without a subtitle. Callers go on to change the
    // selection or the marks with no line being edited.
    UpdateSubtitles(CurrentSubtitleIndex);
    CurrentSubtitleIndex = -1;
    FillEditor(-1);
    return true;
}

void TfrmEditor::selectFinish(bool Stats)
{
    SubtitleTree->setFocus(Qt::OtherFocusReason);
    if (Stats)
        ShowSubStats();
}

void TfrmEditor::markFinish()
{
    SubtitleTree->setFocus(Qt::OtherFocusReason);
    ShowSubStats();
    // The marks were set on the subtitles and not through the grid, so the grid has to be told to
    // repaint.
    SubtitleTree->Invalidate();
}

void TfrmEditor::selectByFlags(const QVector<bool> &Flags)
{
    SubtitleTree->SelectByFlags(Flags);
}

void TfrmEditor::aSelectAllExecute()
{
    if (!selectActionStart(btnSelect, aSelectAll))
        return;
    SubtitleTree->SelectAllNodes();
    selectFinish(true);
}

void TfrmEditor::aSelectNoneExecute()
{
    if (!selectActionStart(btnSelect, aSelectNone))
        return;
    selectByFlags(QVector<bool>(MainSubtitles->Count(), false));
    selectFinish(true);
}

void TfrmEditor::aSelectInvertExecute()
{
    if (!selectActionStart(btnSelect, aSelectInvert))
        return;
    // Starts with each row chosen and takes the selected ones out: of 5 rows with 1 and 3
    // selected, rows 0, 2 and 4 are selected afterwards.
    QVector<bool> flags(MainSubtitles->Count(), true);
    for (int row : SubtitleTree->GetSelectedIndexes())
        if (row >= 0 && row < flags.size())
            flags[row] = false;
    selectByFlags(flags);
    selectFinish(true);
}

void TfrmEditor::aSelectAllMarkedExecute()
{
    if (!selectActionStart(btnSelect, aSelectAllMarked))
        return;
    QVector<bool> flags(MainSubtitles->Count());
    for (int i = 0; i < flags.size(); ++i)
        flags[i] = MainSubtitles->Items(i)->Marked();
    selectByFlags(flags);
    selectFinish(true);
}

void TfrmEditor::aSelectAllNonMarkedExecute()
{
    if (!selectActionStart(btnSelect, aSelectAllNonMarked))
        return;
    QVector<bool> flags(MainSubtitles->Count());
    for (int i = 0; i < flags.size(); ++i)
        flags[i] = !MainSubtitles->Items(i)->Marked();
    selectByFlags(flags);
    selectFinish(true);
}

void TfrmEditor::aSelectNextMarkedExecute()
{
    // The focus is read before selectActionStart resets the line editor, so that the search starts
    // where the user stood.
    const int focused = SubtitleTree->GetFocusedIndex();
    if (!selectActionStart(btnSelect, aSelectNextMarked))
        return;
    const int count = MainSubtitles->Count();
    int from = focused + 1;
    // The search starts below the focused row, and at the top when nothing is focused or the focus
    // is on the last row: of 10 rows, focus 9 gives 10 and so 0. From other rows it ends at the
    // list's end, and without a marked row on the way the selection stays.
    if (focused < 0 || from >= count)
        from = 0;
    for (int i = from; i < count; ++i) {
        if (MainSubtitles->Items(i)->Marked()) {
            SubtitleTree->SelectNodeByIndex(i, 0);
            break;
        }
    }
    selectFinish(false);
}

void TfrmEditor::aSelectPrevMarkedExecute()
{
    const int focused = SubtitleTree->GetFocusedIndex();
    if (!selectActionStart(btnSelect, aSelectPrevMarked))
        return;
    int from = focused - 1;
    // With the focus on row 0, or nowhere, row 0 alone is looked at.
    if (from < 0)
        from = 0;
    // Holds the start inside the list should the focus lie past its end. The list has at least one
    // subtitle here, as selectActionStart refuses an empty one.
    from = std::min(from, MainSubtitles->Count() - 1);
    for (int i = from; i >= 0; --i) {
        if (MainSubtitles->Items(i)->Marked()) {
            SubtitleTree->SelectNodeByIndex(i, 0);
            break;
        }
    }
    selectFinish(false);
}

void TfrmEditor::aMarkAllExecute()
{
    if (!selectActionStart(btnMark, aMarkAll))
        return;
    for (int i = 0; i < MainSubtitles->Count(); ++i)
        MainSubtitles->Items(i)->SetMarked(true);
    markFinish();
}

void TfrmEditor::aMarkClearExecute()
{
    if (!selectActionStart(btnMark, aMarkClear))
        return;
    for (int i = 0; i < MainSubtitles->Count(); ++i)
        MainSubtitles->Items(i)->SetMarked(false);
    markFinish();
}

void TfrmEditor::aMarkInvertExecute()
{
    if (!selectActionStart(btnMark, aMarkInvert))
        return;
    for (int i = 0; i < MainSubtitles->Count(); ++i) {
        TSubtitle *s = MainSubtitles->Items(i);
        // Each row turns over by itself, unlike aMarkSelectedExecute, which gives the selected
        // rows one common mark.
        s->SetMarked(!s->Marked());
    }
    markFinish();
}

namespace {

// The new mark of the selected rows: the inverse of the first one's (false when none is selected).
void toggleSelectedMarks(const QVector<int> &Rows)
{
    QVector<int> valid;
    for (int row : Rows)
        if (row >= 0 && row < MainSubtitles->Count())
            valid.append(row);
    // The first row decides for all: if of rows 2, 5 and 7 just row 2 is marked, all three end up
    // unmarked, and a second run marks all three.
    const bool mark = valid.isEmpty() ? false : !MainSubtitles->Items(valid.first())->Marked();
    for (int row : valid)
        MainSubtitles->Items(row)->SetMarked(mark);
}

} // namespace

void TfrmEditor::aMarkSelectedExecute()
{
    if (!selectActionStart(btnMark, aMarkSelected))
        return;
    toggleSelectedMarks(SubtitleTree->GetSelectedIndexes());
    markFinish();
}

void TfrmEditor::aMarkOverlappingExecute()
{
    if (!selectActionStart(btnMark, aMarkOverlapping))
        return;
    const TSearchIndex &table = MainSubtitles->CollisionTable();
    for (int p = 0; p < table.Count(); ++p) {
        const TSearchIndex::Row row = table[p];
        // Marks the subtitle that heads an entry, provided the entry names others too: {4, 5, 6}
        // marks subtitle 4, and {7} marks nothing. Marks set earlier stay, as none is cleared
        // here.
        if (row.size() > 1 && row[0] >= 0 && row[0] < MainSubtitles->Count())
            MainSubtitles->Items(row[0])->SetMarked(true);
    }
    markFinish();
}

void TfrmEditor::aSubTypeFindFileExecute()
{
    if (frmMain)
        frmMain->SaveSubDialogShow(OpenDialog);
    if (!OpenDialog->Execute())
        return;
    OpenDialog->SetInitialDir(QFileInfo(OpenDialog->FileName()).absolutePath());
    memoText->SetLines({OpenDialog->FileName()});
    // Setting the text from code does not make the field lose the focus, so its exit handler is
    // called by hand to deal with the new path.
    memoTextExit();
}

void TfrmEditor::aSplitSubtitleExecute()
{
    UpdateSubtitles(CurrentSubtitleIndex);
    const int row = SubtitleTree->GetFocusedIndex();
    if (row < 0 || row >= MainSubtitles->Count())
        return;
    // The dialog may change the list, so no index into it is kept across the call. The views are
    // refreshed and the row selected again however the dialog ended.
    CurrentSubtitleIndex = -1;
    SplitSubtitleDialog(MainSubtitles, row);
    RefreshSubtitleViews();
    SubtitleTree->SelectNodeByIndex(row, 0);
}

// Changes the marks as aMarkSelectedExecute does, but keeps the current subtitle, leaves the mark
// button and the focus alone and refreshes the views.
void TfrmEditor::MarkSelSubs()
{
    UpdateSubtitles(CurrentSubtitleIndex);
    toggleSelectedMarks(SubtitleTree->GetSelectedIndexes());
    RefreshSubtitleViews();
}
