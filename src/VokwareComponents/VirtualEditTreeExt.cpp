/*
 * Extends a tree grid with index-based row selection, a separate text while a cell is edited, and
 * its own focused-cell colours and selection frame. Painting reads its colours from an options
 * object that the grid creates for itself, and a changed option queues a repaint. The edit text is
 * filled in by DoStartEditing, read by Text and switched off by DoEndEditing. The selection
 * routines build ranges first, hand them to the selection model, and then move the current index
 * without touching the selection.
 */
#include <algorithm>
#include "VirtualEditTreeExt.h"

#include <QApplication>
#include <QHeaderView>
#include <QPainter>

// ---------------------------------------------------------------------------------------------
// TVTVokwareTreeOptions

TVTVokwareTreeOptions::TVTVokwareTreeOptions(TVirtualEditTreeExt *owner) : QObject(owner), m_owner(owner)
{
}

void TVTVokwareTreeOptions::repaint()
{
    if (m_owner)
        m_owner->viewport()->update();
}

// Writes the fields directly instead of through the setters, so the grid is asked to repaint once
// and not per changed option. m_owner is not copied.
void TVTVokwareTreeOptions::Assign(const TVTVokwareTreeOptions &source)
{
    m_selBorder = source.m_selBorder;
    m_selBorderColor = source.m_selBorderColor;
    m_selBorderColorInactive = source.m_selBorderColorInactive;
    m_selTextColor = source.m_selTextColor;
    m_selTextInvertColor = source.m_selTextInvertColor;
    m_underlineHotItem = source.m_underlineHotItem;
    m_focusColor = source.m_focusColor;
    m_focusColorInactive = source.m_focusColorInactive;
    m_focusTextColor = source.m_focusTextColor;
    m_focusTextColorInactive = source.m_focusTextColorInactive;
    m_focusHandled = source.m_focusHandled;
    repaint();
}

// ---------------------------------------------------------------------------------------------
// TVirtualEditTreeExt

TVirtualEditTreeExt::TVirtualEditTreeExt(QWidget *parent)
    : TVirtualEditTree(parent), m_vokOptions(new TVTVokwareTreeOptions(this))
{
    // Selected rows: RGB(166, 203, 240) while the grid has the focus, the button face without.
    QPalette pal = palette();
    const QColor selection = ColorToQColor(0xF0CBA6);
    pal.setColor(QPalette::Active, QPalette::Highlight, selection);
    pal.setColor(QPalette::Inactive, QPalette::Highlight, ColorToQColor(clBtnFace));
    setPalette(pal);
    // Has to follow setPalette: SetHotColor reads the palette back and adds its colour, which a
    // later setPalette(pal) would overwrite.
    SetHotColor(clBlue);
    QFont f(QStringLiteral("Arial"));
    f.setPointSize(8);
    setFont(f);
    header()->setSectionsClickable(true);
    header()->setHighlightSections(false);
    header()->setSectionResizeMode(QHeaderView::Interactive);
    setHeaderHidden(false);
    m_options.ExtendedFocus = true;
    m_options.FullRowSelect = true;
    m_options.MultiSelect = true;
    m_options.HotTrack = true;
    m_options.ShowHorzGridLines = true;
    m_options.ShowVertGridLines = true;
    m_options.ShowRoot = false;
    ApplyTreeOptions();
}

void TVirtualEditTreeExt::SetHotColor(TColor c)
{
    m_hotColor = c;
    QPalette pal = palette();
    pal.setColor(QPalette::Link, ColorToQColor(c));
    setPalette(pal);
}

// Counts the focus of a child widget, such as a cell editor, as the grid's own, so the active
// colours stay while a cell is edited.
bool TVirtualEditTreeExt::gridActive() const
{
    const QWidget *fw = QApplication::focusWidget();
    return hasFocus() || (fw && isAncestorOf(fw));
}

// Gives the edit text for the one cell being edited. The row is compared through its column 0
// index, so node may arrive with another column.
QString TVirtualEditTreeExt::Text(const PVirtualNode &node, TColumnIndex column)
{
    if (m_editTextValid && node.isValid() && column == m_editTextColumn
        && node.sibling(node.row(), 0) == QModelIndex(m_editTextNode))
        return m_editText;
    return TVirtualEditTree::Text(node, column);
}

// The edit text is stored before the base class starts the edit, so a Text call made from there
// already gets it. Without a handler nothing is stored.
void TVirtualEditTreeExt::DoStartEditing(const PVirtualNode &node, TColumnIndex column)
{
    if (OnGetEditText && node.isValid()) {
        QString text;
        OnGetEditText(this, node, column, ttNormal, text);
        m_editText = text;
        m_editTextValid = true;
        m_editTextNode = node;
        m_editTextColumn = column;
        InvalidateNode(node);
    }
    TVirtualEditTree::DoStartEditing(node, column);
}

void TVirtualEditTreeExt::DoEndEditing()
{
    if (m_editTextValid) {
        // Cleared before the node is invalidated, so the repaint gets the normal text again.
        m_editTextValid = false;
        InvalidateNode(m_editTextNode);
    }
    TVirtualEditTree::DoEndEditing();
}

// The row passed on is the position under the node's own parent. An invalid node, meaning no
// focus, raises no notification.
void TVirtualEditTreeExt::DoFocusChange(const PVirtualNode &node, TColumnIndex column)
{
    TVirtualEditTree::DoFocusChange(node, column);
    if (OnSelectCell && node.isValid())
        OnSelectCell(this, column, node.row());
}

// Adjusts paint and hands it to the base class last. The focused-cell colours come after the
// selection colour and so win over it: with the default options a focused cell in an active grid
// gets white text on blue, selected or not.
void TVirtualEditTreeExt::DoPaintText(const PVirtualNode &node, TColumnIndex column, TCellPaint &paint)
{
    const bool active = gridActive();
    if (!m_vokOptions->SelTextInvertColor() && paint.selected)
        paint.textColor = ColorToQColor(m_vokOptions->SelTextColor());
    if (!m_vokOptions->UnderlineHotItem() && paint.hot)
        paint.font.setUnderline(false);
    if (m_vokOptions->FocusHandled() && !m_options.HideFocusRect && paint.focusedCell) {
        paint.textColor = ColorToQColor(active ? m_vokOptions->FocusTextColor() : m_vokOptions->FocusTextColorInactive());
        paint.fill = ColorToQColor(active ? m_vokOptions->FocusColor() : m_vokOptions->FocusColorInactive());
    }
    TVirtualEditTree::DoPaintText(node, column, paint);
}

void TVirtualEditTreeExt::drawRow(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    TVirtualEditTree::drawRow(painter, option, index);
    if (!m_vokOptions->SelBorder() || !selectionModel()->isRowSelected(index.row(), index.parent()))
        return;
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing, false);
    painter->setBrush(Qt::NoBrush);
    painter->setPen(ColorToQColor(gridActive() ? m_vokOptions->SelBorderColor() : m_vokOptions->SelBorderColorInactive()));
    QRect r = option.rect;
    r.setLeft(0);
    // The frame ends at the last column and follows horizontal scrolling: with sections 300 pixels
    // long and an offset of 40 the right edge is 300 - 40 - 1 = 259.
    r.setRight(std::max(0, header()->length() - header()->offset() - 1));
    // A one-pixel outline reaches one pixel beyond the rectangle's height, so a 20 pixel row is
    // framed with a height of 19 to stay inside it.
    painter->drawRoundedRect(r.adjusted(0, 0, 0, -1), m_curveRadius, m_curveRadius);
    painter->restore();
}

QList<PVirtualNode> TVirtualEditTreeExt::allNodesInTreeOrder(int limit) const
{
    QList<PVirtualNode> nodes;
    for (PVirtualNode n = GetFirst(); n.isValid() && (limit < 0 || nodes.size() < limit); n = GetNext(n))
        nodes.append(n);
    return nodes;
}

void TVirtualEditTreeExt::SelectNodeByIndex(int Index, int Column)
{
    const PVirtualNode focusedBefore = FocusedNode();
    QItemSelection selection;
    PVirtualNode newFocus;
    if (!HasChildNodes()) {
        if (Index >= 0 && Index < RootNodeCount()) {
            const QModelIndex n = RootNode(Index);
            selection.select(n, n);
            if (n != focusedBefore)
                newFocus = n;
        }
    } else {
        // Rows count from 0 under each parent, so one Index can match several nodes: with 2, the
        // third child of every parent that has one is selected.
        for (const PVirtualNode &n : allNodesInTreeOrder(-1)) {
            if (n.row() != Index)
                continue;
            selection.select(n, n);
            if (n != focusedBefore)
                newFocus = n; // each such node becomes the focused node in turn: the last one stays
        }
    }
    // An empty selection, as from an Index out of range, still clears what was selected; the focus
    // then stays where it was.
    selectionModel()->select(selection, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    if (newFocus.isValid()) {
        const int count = Header()->ColumnCount();
        // With 4 columns, 3 is kept while -1 and 4 become 0.
        TColumnIndex column = (Column < 0 || Column >= count) ? 0 : Column;
        if (count == 0)
            column = NoColumn;
        selectionModel()->setCurrentIndex(CellIndex(newFocus, column), QItemSelectionModel::NoUpdate);
        scrollTo(CellIndex(newFocus, column)); // the newly focused row is made visible
    }
    viewport()->update();
}

void TVirtualEditTreeExt::SelectByFlags(const QVector<bool> &Flags)
{
    QItemSelection select, deselect;
    // The walk stops at the number of flags. If the tree has fewer nodes the surplus flags are
    // ignored, so Flags.at(i) stays in range below.
    const QList<PVirtualNode> nodes = allNodesInTreeOrder(static_cast<int>(Flags.size()));
    PVirtualNode firstSelected;
    // Neighbouring rows of the same parent go into one range.
    // Ranges span whole rows already: asking Qt to widen them to rows merges each range into all the
    // others, which grows with the square of their number.
    QAbstractItemModel *m = model();
    auto addRange = [m](QItemSelection &sel, const PVirtualNode &from, const PVirtualNode &to) {
        if (!from.isValid())
            return;
        const int lastColumn = std::max(0, m->columnCount(to.parent()) - 1);
        sel.append(QItemSelectionRange(m->index(from.row(), 0, from.parent()), m->index(to.row(), lastColumn, to.parent())));
    };
    PVirtualNode runStart, runEnd;
    // -1 means no run is open; it equals neither flag value, so the first node opens one.
    int runFlag = -1;
    for (qsizetype i = 0; i < nodes.size(); ++i) {
        const PVirtualNode &n = nodes.at(i);
        const int flag = Flags.at(i) ? 1 : 0;
        if (flag && !firstSelected.isValid())
            firstSelected = n;
        // In a flat list the flags 1, 1, 0, 1 give the select ranges 0-1 and 3 and the deselect
        // range 2. Child nodes lying between two siblings in tree order end the run, since their
        // parent differs.
        if (flag == runFlag && runEnd.isValid() && n.parent() == runEnd.parent() && n.row() == runEnd.row() + 1) {
            runEnd = n;
            continue;
        }
        if (runFlag >= 0)
            addRange(runFlag ? select : deselect, runStart, runEnd);
        runStart = runEnd = n;
        runFlag = flag;
    }
    // The loop adds a run only when the next one begins, so the last is added here.
    if (runFlag >= 0)
        addRange(runFlag ? select : deselect, runStart, runEnd);
    // When the flags cover every row, the selection is replaced outright: Qt merges a partial change
    // into every range already selected.
    const bool coversAll = nodes.isEmpty() || !GetNext(nodes.last()).isValid();
    if (coversAll)
        selectionModel()->clearSelection();
    else
        selectionModel()->select(deselect, QItemSelectionModel::Deselect);
    selectionModel()->select(select, QItemSelectionModel::Select);
    if (firstSelected.isValid() && firstSelected != FocusedNode())
        selectionModel()->setCurrentIndex(CellIndex(firstSelected, Header()->ColumnCount() ? 0 : NoColumn),
                                          QItemSelectionModel::NoUpdate);
    viewport()->update();
}

int TVirtualEditTreeExt::GetFocusedIndex() const
{
    const PVirtualNode n = FocusedNode();
    return n.isValid() ? n.row() : -1;
}

TIndexSelection TVirtualEditTreeExt::GetSelectedIndexes() const
{
    const QItemSelection selection = selectionModel()->selection();
    bool flat = true;
    for (const QItemSelectionRange &r : selection)
        if (r.parent().isValid()) {
            flat = false;
            break;
        }
    TIndexSelection result;
    if (flat) {
        // Straight from the selection's ranges: no index object per row.
        std::vector<bool> marked(static_cast<size_t>(RootNodeCount()), false);
        int count = 0;
        // Ranges come in no fixed order: 5-6 followed by 2-3 is marked first and then read upwards
        // as 2, 3, 5, 6. A row met in several ranges counts once.
        for (const QItemSelectionRange &r : selection)
            for (int row = std::max(0, r.top()); row <= r.bottom() && row < RootNodeCount(); ++row)
                if (!marked[static_cast<size_t>(row)]) {
                    marked[static_cast<size_t>(row)] = true;
                    ++count;
                }
        result.reserve(count);
        for (int row = 0; row < RootNodeCount(); ++row)
            if (marked[static_cast<size_t>(row)])
                result.append(row);
        return result;
    }
    QModelIndexList rows = selectionModel()->selectedRows();
    // The path lists the rows from the root down, and comparing paths gives tree order: {1}, {1,
    // 2}, {2} puts a parent before its child. Only the last step is returned, so these three nodes
    // give 1, 2, 2.
    auto path = [](QModelIndex i) {
        std::vector<int> p;
        for (; i.isValid(); i = i.parent())
            p.push_back(i.row());
        std::reverse(p.begin(), p.end());
        return p;
    };
    std::sort(rows.begin(), rows.end(), [&](const QModelIndex &a, const QModelIndex &b) { return path(a) < path(b); });
    result.reserve(rows.size());
    for (const QModelIndex &r : rows)
        result.append(r.row());
    return result;
}

void TVirtualEditTreeExt::UnselectAll()
{
    // NoUpdate takes away the focus alone, so the selection needs its own call.
    selectionModel()->setCurrentIndex(QModelIndex(), QItemSelectionModel::NoUpdate);
    selectionModel()->clearSelection();
    viewport()->update();
}
