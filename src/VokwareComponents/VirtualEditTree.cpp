/*
 * Implements a tree grid over QTreeView that keeps the shape of its rows but none of their texts:
 * cell texts, images and paint changes are asked from the grid's owner through callbacks. The
 * model answers the view from a sparse tree of child counts, and the delegate hands painting and
 * editor creation back to the grid. Columns and header own edit links, the objects that supply the
 * editor widgets. One edit runs at a time, described by m_editing, m_activeLink, m_editNode and
 * m_editColumn: createEditorFor sets them, edit starts the link once the view has opened the
 * editor, and finishEditing clears the edit and notifies the owner.
 */
#include "VirtualEditTree.h"

#include <utility>

#include <QApplication>
#include <QFontMetricsF>
#include <QHeaderView>
#include <QKeyEvent>
#include <QPainter>
#include <QStyleOptionHeader>

#include <algorithm>
#include <cmath>
#include <unordered_map>

#include "VTEditors.h"

namespace {

// Pixels kept free on the left and right of a cell's text. PaintCell and CellWidthNeeded both
// count it, so a column given the measured width shows the text without cutting it.
constexpr int textMargin = 4;

// The path of rows from the top level down to a node: the order of nodes in the tree.
std::vector<int> pathOf(QModelIndex index)
{
    std::vector<int> path;
    while (index.isValid()) {
        path.push_back(index.row());
        index = index.parent();
    }
    // The walk collects rows from the node upwards. Reversed, the second child of the fourth
    // top-level row reads {3, 1}, so front() is its top-level row. An invalid index gives an empty
    // path, on which front() must not be called.
    std::reverse(path.begin(), path.end());
    return path;
}

// The header: each section's background painted by the grid's owner when it asks to (the design's
// owner-drawn header), the rest as the look paints headers.
class headerView : public QHeaderView {
public:
    explicit headerView(TVirtualEditTree *Tree) : QHeaderView(Qt::Horizontal, Tree), m_tree(Tree) {}

protected:
    void paintSection(QPainter *Painter, const QRect &Rect, int LogicalIndex) const override
    {
        // Owner drawing needs both callbacks and a yes from the query; in every other case the
        // style paints the whole section.
        if (!Rect.isValid() || !m_tree->OnHeaderDrawQueryElements || !m_tree->OnAdvancedHeaderDraw
            || !m_tree->OnHeaderDrawQueryElements(m_tree)) {
            QHeaderView::paintSection(Painter, Rect, LogicalIndex);
            return;
        }
        QStyleOptionHeader option;
        initStyleOption(&option);
        initStyleOptionForIndex(&option, LogicalIndex);
        option.rect = Rect;
        const QPointF brushOrigin = Painter->brushOrigin();
        Painter->save();
        // A textured brush of the owner then starts at the section's own corner, wherever the
        // section stands in the header.
        Painter->setBrushOrigin(Rect.topLeft());
        m_tree->OnAdvancedHeaderDraw(m_tree, Painter, option);
        Painter->restore();
        Painter->save();
        // The rectangle is narrowed to the label area and only the label is drawn, because drawing
        // the whole section here would cover the background the owner has just painted.
        option.rect = style()->subElementRect(QStyle::SE_HeaderLabel, &option, this);
        style()->drawControl(QStyle::CE_HeaderLabel, &option, Painter, this);
        Painter->restore();
        Painter->setBrushOrigin(brushOrigin);
    }

private:
    TVirtualEditTree *m_tree;
};

} // namespace

// ---------------------------------------------------------------------------------------------
// The model: rows and columns without data; every cell is asked from the grid's owner.

class TVirtualEditTree::Model : public QAbstractItemModel {
public:
    // A node that has children (the invisible root included). Nodes without children have no
    // record: a flat grid over any number of rows keeps one record in all.
    struct Rec {
        // Null in the root record. Any other record gets it when setNodeChildCount creates it.
        Rec *parent = nullptr;
        // The node's row under its parent. It never has to be renumbered, because setChildCount
        // adds and removes rows only at the end.
        int row = 0;
        int childCount = 0;
        // Keyed by row and holding only children that were given a record. Model indexes carry raw
        // pointers to records, so a record has to stay at its address for as long as its row
        // exists.
        std::unordered_map<int, std::unique_ptr<Rec>> kids;
    };

    explicit Model(TVirtualEditTree *tree) : QAbstractItemModel(tree), m_tree(tree) {}

    // An index carries the record of its parent, not its own; its own is looked up there by row. A
    // node without a record gives null, which callers treat as having no children.
    Rec *recOf(const QModelIndex &index) const
    {
        if (!index.isValid())
            return const_cast<Rec *>(&m_root);
        auto *p = static_cast<Rec *>(index.internalPointer());
        if (!p || p->kids.empty())
            return nullptr;
        auto it = p->kids.find(index.row());
        return it == p->kids.end() ? nullptr : it->second.get();
    }

    QModelIndex index(int row, int column, const QModelIndex &parent = QModelIndex()) const override
    {
        if (row < 0 || column < 0 || column >= columnCount())
            return QModelIndex();
        Rec *p = recOf(parent.isValid() ? parent.sibling(parent.row(), 0) : parent);
        // A node without a record has no children, so no row under it is valid.
        if (!p || row >= p->childCount)
            return QModelIndex();
        return createIndex(row, column, p);
    }

    QModelIndex parent(const QModelIndex &child) const override
    {
        if (!child.isValid())
            return QModelIndex();
        auto *p = static_cast<Rec *>(child.internalPointer());
        if (!p || p == &m_root)
            return QModelIndex();
        // The carried record is the parent node itself, so its row and its own parent are enough
        // to build the index. For a child of top-level row 3 the record holds row 3 and the root
        // record, which gives index (3, 0) at the top level.
        return createIndex(p->row, 0, p->parent);
    }

    int rowCount(const QModelIndex &parent = QModelIndex()) const override
    {
        if (!parent.isValid())
            return m_root.childCount;
        // Only the first column carries children, as Qt's tree models have it; the other cells of
        // a row report none.
        if (parent.column() != 0)
            return 0;
        const Rec *r = recOf(parent);
        return r ? r->childCount : 0;
    }

    bool hasChildren(const QModelIndex &parent = QModelIndex()) const override { return rowCount(parent) > 0; }

    int columnCount(const QModelIndex & = QModelIndex()) const override
    {
        // At least one column is reported even before any is added, since index() refuses every
        // cell when there are no columns and the rows could not be addressed.
        return std::max(1, m_tree->m_header ? m_tree->m_header->ColumnCount() : 0);
    }

    QVariant data(const QModelIndex &index, int role) const override
    {
        if (!index.isValid())
            return QVariant();
        const PVirtualNode node = index.sibling(index.row(), 0);
        const TColumnIndex column = m_tree->DesignColumn(index.column());
        switch (role) {
        case Qt::DisplayRole:
        case Qt::EditRole:
            // Nothing is cached: each query goes through to OnGetText, so changed data shows after
            // a repaint, without a model signal.
            return m_tree->Text(node, column);
        case Qt::TextAlignmentRole:
            if (column >= 0)
                return QVariant::fromValue(m_tree->m_header->Column(column)->Alignment());
            return QVariant();
        default:
            return QVariant();
        }
    }

    Qt::ItemFlags flags(const QModelIndex &index) const override
    {
        if (!index.isValid())
            return Qt::NoItemFlags;
        Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
        const TColumnIndex column = m_tree->DesignColumn(index.column());
        // This only lets the view try to start an edit. createEditorFor decides through CanEdit,
        // where the owner is asked too.
        if (!m_tree->m_options.ReadOnly && (column < 0 || m_tree->m_header->Column(column)->GetEditable()))
            f |= Qt::ItemIsEditable;
        // Spares the view the search for children in a flat grid. It holds only while the root has
        // no child records, which is why setNodeChildCount announces a layout change when it
        // creates a record.
        if (m_root.kids.empty())
            f |= Qt::ItemNeverHasChildren;
        return f;
    }

    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        // The single column reported for a grid without columns ends here as well: ColumnCount()
        // is 0, so section 0 has no caption.
        if (orientation != Qt::Horizontal || section < 0 || section >= m_tree->m_header->ColumnCount())
            return QVariant();
        TVirtualEditableColumn *c = m_tree->m_header->Column(section);
        if (role == Qt::DisplayRole)
            return c->Text();
        if (role == Qt::TextAlignmentRole)
            return QVariant::fromValue(c->Alignment());
        return QVariant();
    }

    void setRootCount(int count)
    {
        setChildCount(&m_root, QModelIndex(), count);
    }

    // Grows or shrinks a node at its end only: from 5 to 8 inserts rows 5 to 7, from 8 to 5
    // removes the same rows. A negative count works as 0, and an unchanged count emits nothing.
    void setChildCount(Rec *r, const QModelIndex &parent, int count)
    {
        count = std::max(0, count);
        const int old = r->childCount;
        if (count > old) {
            beginInsertRows(parent, old, count - 1);
            r->childCount = count;
            endInsertRows();
        } else if (count < old) {
            beginRemoveRows(parent, count, old - 1);
            r->childCount = count;
            // The records of the removed rows go with everything below them. They are erased only
            // after beginRemoveRows, because Qt and the view still follow the parents of those
            // rows during that call.
            for (auto it = r->kids.begin(); it != r->kids.end();) {
                if (it->first >= count)
                    it = r->kids.erase(it);
                else
                    ++it;
            }
            endRemoveRows();
        }
    }

    void setNodeChildCount(const QModelIndex &node, int count)
    {
        if (!node.isValid()) {
            setRootCount(count);
            return;
        }
        const QModelIndex n = node.sibling(node.row(), 0);
        auto *p = static_cast<Rec *>(n.internalPointer());
        // The record is created even for a count of 0 and stays when the count later drops to 0,
        // so having a record does not prove that a node has children.
        std::unique_ptr<Rec> &slot = p->kids[n.row()];
        if (!slot) {
            slot = std::make_unique<Rec>();
            slot->parent = p;
            slot->row = n.row();
            // The grid now has levels: nodes may have children.
            emit layoutAboutToBeChanged();
            emit layoutChanged();
        }
        setChildCount(slot.get(), n, count);
    }

    void resetColumns()
    {
        // The rows and their records in m_root survive the reset, but the view drops its current
        // cell, selection and expanded nodes.
        beginResetModel();
        endResetModel();
    }

    void headerChanged() { emit headerDataChanged(Qt::Horizontal, 0, columnCount() - 1); }

    // The invisible root. Its address marks the top level: parent() compares the carried pointer
    // with it to know when to stop.
    Rec m_root;

private:
    TVirtualEditTree *m_tree;
};

// ---------------------------------------------------------------------------------------------
// The delegate: paints cells through the grid and hands editing to the edit links.

class TVirtualEditTree::Delegate : public QStyledItemDelegate {
public:
    explicit Delegate(TVirtualEditTree *tree) : QStyledItemDelegate(tree), m_tree(tree) {}

    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &, const QModelIndex &index) const override
    {
        return m_tree->createEditorFor(parent, index);
    }
    void setEditorData(QWidget *, const QModelIndex &) const override {}                    // the link filled it
    void setModelData(QWidget *, QAbstractItemModel *, const QModelIndex &) const override {} // the link stores
    void updateEditorGeometry(QWidget *editor, const QStyleOptionViewItem &option, const QModelIndex &) const override
    {
        // The active link places its own control, which may need more than a plain setGeometry; a
        // widget that is not the active link's simply fills the cell.
        TCustomEditLink *link = m_tree->m_activeLink;
        if (link && link->EditControl() == editor)
            link->SetBounds(option.rect);
        else
            editor->setGeometry(option.rect);
    }
    // The base version would delete the widget. The control belongs to its link, so the grid is
    // only told that the view has let it go.
    void destroyEditor(QWidget *editor, const QModelIndex &) const override { m_tree->editorReleased(editor); }
    bool eventFilter(QObject *, QEvent *) override { return false; } // the links handle keys and focus
    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        m_tree->PaintCell(painter, option, index);
    }
    QSize sizeHint(const QStyleOptionViewItem &, const QModelIndex &) const override
    {
        // Uniform row heights are on, so this height serves for the whole grid. The width is a
        // fixed figure that measures nothing; CellWidthNeeded gives the real need of a cell.
        return QSize(100, m_tree->m_nodeHeight);
    }

private:
    TVirtualEditTree *m_tree;
};

// ---------------------------------------------------------------------------------------------
// Columns and header

TEditLinkSlot::~TEditLinkSlot()
{
    delete m_link;
}

TEditLinkName TEditLinkSlot::Name() const
{
    return m_link ? m_link->GetLinkName() : QString();
}

// Takes ownership of the link. Setting the same link again must do nothing, since it would
// otherwise be deleted and then kept. Null is accepted and brings the default link back into use.
void TEditLinkSlot::Set(TVirtualEditTree *tree, TCustomEditLink *link)
{
    if (link == m_link)
        return;
    // The edit is cancelled while its link still exists; deleting first would leave m_activeLink
    // pointing at a freed object.
    if (m_link && tree->m_activeLink == m_link)
        tree->CancelEditNode();
    delete m_link;
    m_link = link;
}

TCustomEditLink *TEditLinkSlot::LinkOrDefault()
{
    if (m_link)
        return m_link;
    // Created at the first need and kept apart from m_link, so Name() goes on reporting that no
    // link was chosen.
    if (!m_defaultLink)
        m_defaultLink = std::make_unique<TStringEditLink>();
    return m_defaultLink.get();
}

TVirtualEditableColumn::TVirtualEditableColumn(TVirtualEditTree *tree, int index)
    : QObject(tree->m_header), m_tree(tree), m_index(index)
{
}

TVirtualEditableColumn::~TVirtualEditableColumn() = default;

void TVirtualEditableColumn::SetText(const QString &t)
{
    // Stored before the calls below, because the header reads the caption back through the model
    // both to repaint and to work out the section's size hint.
    m_text = t;
    m_tree->m_model->headerChanged();
    // A caption is read whole: a column narrower than its new caption (another language's) widens to it.
    if (!t.isEmpty() && m_index < m_tree->header()->count()) {
        const int needs = m_tree->header()->sectionSizeHint(m_index);
        if (Width() < needs)
            SetWidth(needs);
    }
}

int TVirtualEditableColumn::Width() const
{
    return m_tree->header()->sectionSize(m_index);
}

void TVirtualEditableColumn::SetWidth(int w)
{
    m_tree->header()->resizeSection(m_index, std::max(0, w));
}

bool TVirtualEditableColumn::Visible() const
{
    return !m_tree->isColumnHidden(m_index);
}

void TVirtualEditableColumn::SetVisible(bool v)
{
    m_tree->setColumnHidden(m_index, !v);
}

void TVirtualEditableColumn::SetAlignment(Qt::Alignment a)
{
    m_alignment = a;
    m_tree->m_model->headerChanged();
    m_tree->viewport()->update();
}

int TVirtualEditableColumn::Position() const
{
    return m_tree->header()->visualIndex(m_index);
}

void TVirtualEditableColumn::SetPosition(int p)
{
    // The column is named by its fixed index while moveSection works with visual places, hence the
    // lookup. Sections set as not movable stop only the user's dragging, not this call.
    m_tree->header()->moveSection(m_tree->header()->visualIndex(m_index), p);
}

TEditLinkName TVirtualEditableColumn::EditLinkName() const
{
    return m_link.Name();
}

void TVirtualEditableColumn::SetEditLinkName(const TEditLinkName &name)
{
    SetEditLink(CreateEditLink(FindEditLinkClass(name), nullptr));
}

void TVirtualEditableColumn::SetEditLink(TCustomEditLink *link)
{
    m_link.Set(m_tree, link);
}

TCustomEditLink *TVirtualEditableColumn::GetEditLink()
{
    return m_link.LinkOrDefault();
}

void TVirtualEditableColumn::Assign(const TVirtualEditableColumn &source)
{
    SetText(source.Text());
    // Comes after SetText, which may widen the column to its caption, so that the source's width
    // is the one that remains.
    SetWidth(source.Width());
    SetAlignment(source.Alignment());
    m_editable = source.m_editable;
    // The link is copied by name, which gives this column a link of its own; sharing the pointer
    // would have both columns delete it.
    SetEditLinkName(source.EditLinkName());
}

TVTEditHeader::TVTEditHeader(TVirtualEditTree *tree) : QObject(tree), m_tree(tree)
{
}

TVTEditHeader::~TVTEditHeader() = default;

TVirtualEditableColumn *TVTEditHeader::AddColumn(const QString &text, int width)
{
    auto *c = new TVirtualEditableColumn(m_tree, static_cast<int>(m_columns.size()));
    // Written straight to the field: the header has no section for the column yet, and the width
    // asked for below stands even when the caption would need more.
    c->m_text = text;
    m_columns.append(c);
    // The model reset gives the header view its new section, which SetWidth on the next line needs
    // to exist. It also cancels a running edit.
    m_tree->columnsChanged();
    c->SetWidth(width);
    return c;
}

TVirtualEditableColumn *TVTEditHeader::Column(int index) const
{
    return (index >= 0 && index < m_columns.size()) ? m_columns.at(index) : nullptr;
}

void TVTEditHeader::ClearColumns()
{
    // Has to come before the deletion: the active link may belong to one of these columns, and the
    // cancel inside columnsChanged would then reach a deleted link.
    m_tree->CancelEditNode();
    qDeleteAll(m_columns);
    m_columns.clear();
    m_tree->columnsChanged();
}

bool TVTEditHeader::Visible() const
{
    return !m_tree->isHeaderHidden();
}

void TVTEditHeader::SetVisible(bool v)
{
    m_tree->setHeaderHidden(!v);
}

int TVTEditHeader::Height() const
{
    return m_tree->header()->height();
}

TEditLinkName TVTEditHeader::EditLinkName() const
{
    return m_link.Name();
}

void TVTEditHeader::SetEditLinkName(const TEditLinkName &name)
{
    SetEditLink(CreateEditLink(FindEditLinkClass(name), nullptr));
}

void TVTEditHeader::SetEditLink(TCustomEditLink *link)
{
    m_link.Set(m_tree, link);
}

TCustomEditLink *TVTEditHeader::GetEditLink()
{
    return m_link.LinkOrDefault();
}

// ---------------------------------------------------------------------------------------------
// The grid

TVirtualEditTree::TVirtualEditTree(QWidget *parent) : QTreeView(parent)
{
    setHeader(new headerView(this));
    m_header = new TVTEditHeader(this);
    m_model = new Model(this);
    m_delegate = new Delegate(this);
    setModel(m_model);
    setItemDelegate(m_delegate);
    setUniformRowHeights(true);
    // Without tracking, the mouse reports moves only while a button is held, and the hot row would
    // not follow the pointer.
    setMouseTracking(true);
    setAllColumnsShowFocus(false); // the cells paint the focus themselves
    header()->setStretchLastSection(false);
    header()->setSectionsMovable(false);
    header()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    // Connected after setModel, because that call gives the view a new selection model and a
    // connection to an earlier one would be lost.
    connect(selectionModel(), &QItemSelectionModel::selectionChanged, this,
            [this] { emit selectionChanged(); });
    ApplyTreeOptions();
}

TVirtualEditTree::~TVirtualEditTree()
{
    // Links (owned by the columns and the header) must not call back into a half-destroyed grid.
    m_editing = false;
    // With these two cleared, finishEditing, EndEditNode and CancelEditNode return at once if a
    // link calls them while the child objects are being deleted.
    m_activeLink = nullptr;
}

void TVirtualEditTree::ApplyTreeOptions()
{
    // Passes on the options that the Qt view holds for itself, so it has to run again when one of
    // them changes. Others, such as ReadOnly and HotTrack, are read from m_options where they are
    // used.
    EditTriggers t = EditKeyPressed;
    if (m_options.EditOnDblClick)
        t |= DoubleClicked;
    if (m_options.EditOnClick)
        t |= SelectedClicked;
    setEditTriggers(t);
    setSelectionBehavior(m_options.FullRowSelect ? SelectRows : SelectItems);
    setSelectionMode(m_options.MultiSelect ? ExtendedSelection : SingleSelection);
    setRootIsDecorated(m_options.ShowRoot);
    setItemsExpandable(true);
    setIndentation(m_options.ShowRoot ? 16 : 0);
    viewport()->update();
}

void TVirtualEditTree::columnsChanged()
{
    CancelEditNode();
    m_model->resetColumns();
}

int TVirtualEditTree::RootNodeCount() const
{
    return m_model->m_root.childCount;
}

void TVirtualEditTree::SetRootNodeCount(int count)
{
    // An edit under a row about to go is cancelled while its node is still there. Editing a child
    // of top-level row 7 when the count drops to 5 gives a path starting with 7, and 7 >= 5
    // cancels. The validity test also keeps front() off an empty path.
    if (m_editing && m_editNode.isValid() && pathOf(m_editNode).front() >= count)
        CancelEditNode();
    m_model->setRootCount(count);
}

int TVirtualEditTree::ChildCount(const PVirtualNode &node) const
{
    return m_model->rowCount(node.isValid() ? node.sibling(node.row(), 0) : node);
}

bool TVirtualEditTree::HasChildNodes() const
{
    // Only nodes that were given children have a record.
    const auto &kids = m_model->m_root.kids;
    // The count is tested as well because a record outlives its last child. Looking at the top
    // level is enough, since a deeper node with children needs a top-level ancestor that has some.
    return std::any_of(kids.begin(), kids.end(), [](const auto &k) { return k.second && k.second->childCount > 0; });
}

void TVirtualEditTree::SetChildCount(const PVirtualNode &node, int count)
{
    m_model->setNodeChildCount(node, count);
}

PVirtualNode TVirtualEditTree::RootNode(int index) const
{
    return m_model->index(index, 0);
}

PVirtualNode TVirtualEditTree::GetFirst() const
{
    return m_model->index(0, 0);
}

// Walks the tree depth first, whether nodes are expanded or not: the first child, else the next
// sibling, else the next sibling of the nearest ancestor that has one. With two top-level rows and
// two children under the first, the order is 0, 0/0, 0/1, 1, and then an invalid node ends the
// loop.
PVirtualNode TVirtualEditTree::GetNext(const PVirtualNode &node) const
{
    if (!node.isValid())
        return PVirtualNode();
    const QModelIndex n = node.sibling(node.row(), 0);
    if (m_model->rowCount(n) > 0)
        return m_model->index(0, 0, n);
    QModelIndex cur = n;
    while (cur.isValid()) {
        const QModelIndex parent = cur.parent();
        if (cur.row() + 1 < m_model->rowCount(parent))
            return m_model->index(cur.row() + 1, 0, parent);
        cur = parent;
    }
    return PVirtualNode();
}

void TVirtualEditTree::SetDefaultNodeHeight(int h)
{
    m_nodeHeight = std::max(1, h);
    // The view takes the height from the delegate only when it lays out the rows, so a new height
    // needs a new layout.
    doItemsLayout();
}

void TVirtualEditTree::FullExpand(const PVirtualNode &node)
{
    if (node.isValid())
        expandRecursively(node.sibling(node.row(), 0));
    else
        expandAll();
}

void TVirtualEditTree::FullCollapse(const PVirtualNode &node)
{
    if (!node.isValid()) {
        collapseAll();
        return;
    }
    const QModelIndex n = node.sibling(node.row(), 0);
    // The node is collapsed together with all the levels below it, so expanding it again shows its
    // children closed.
    collapse(n);
    for (int i = 0; i < m_model->rowCount(n); ++i)
        FullCollapse(m_model->index(i, 0, n));
}

void TVirtualEditTree::Invalidate()
{
    viewport()->update();
}

void TVirtualEditTree::InvalidateNode(const PVirtualNode &node)
{
    if (!node.isValid())
        return;
    QRect r = visualRect(node.sibling(node.row(), 0));
    // The first cell's rectangle is stretched over the whole viewport width, so that every column
    // of the row is repainted. For a row hidden in a collapsed parent the height is 0 and nothing
    // is updated.
    r.setLeft(0);
    r.setRight(viewport()->width());
    viewport()->update(r);
}

QModelIndex TVirtualEditTree::CellIndex(const PVirtualNode &node, TColumnIndex column) const
{
    if (!node.isValid())
        return QModelIndex();
    return node.sibling(node.row(), ModelColumn(column));
}

PVirtualNode TVirtualEditTree::FocusedNode() const
{
    const QModelIndex cur = currentIndex();
    return cur.isValid() ? cur.sibling(cur.row(), 0) : PVirtualNode();
}

void TVirtualEditTree::SetFocusedNode(const PVirtualNode &node)
{
    if (!node.isValid()) {
        selectionModel()->setCurrentIndex(QModelIndex(), QItemSelectionModel::NoUpdate);
        return;
    }
    // NoUpdate moves the focus and leaves the selection as it is. The focused column is kept, or
    // the one remembered while no node had the focus is taken up.
    selectionModel()->setCurrentIndex(CellIndex(node, FocusedColumn()), QItemSelectionModel::NoUpdate);
}

TColumnIndex TVirtualEditTree::FocusedColumn() const
{
    const QModelIndex cur = currentIndex();
    if (cur.isValid())
        return DesignColumn(cur.column());
    if (m_header->ColumnCount() == 0)
        return NoColumn;
    // The remembered column may be out of range after columns were removed: 4 with three columns
    // left gives 2. The test for no columns has to come first, because clamp needs an upper bound
    // that is not below the lower one.
    return std::clamp(m_columnWithoutNode, 0, m_header->ColumnCount() - 1);
}

void TVirtualEditTree::SetFocusedColumn(TColumnIndex column)
{
    if (m_header->ColumnCount() == 0)
        return;
    if (column < 0 || column >= m_header->ColumnCount())
        return;
    const QModelIndex cur = currentIndex();
    if (!cur.isValid()) {
        // Without a focused node there is no cell to move to, so the column waits here until
        // SetFocusedNode reads it through FocusedColumn.
        m_columnWithoutNode = column;
        return;
    }
    if (cur.column() != column)
        selectionModel()->setCurrentIndex(cur.sibling(cur.row(), column), QItemSelectionModel::NoUpdate);
}

bool TVirtualEditTree::Selected(const PVirtualNode &node) const
{
    return node.isValid() && selectionModel()->isRowSelected(node.row(), node.parent());
}

void TVirtualEditTree::SetSelected(const PVirtualNode &node, bool value)
{
    if (!node.isValid())
        return;
    selectionModel()->select(node.sibling(node.row(), 0),
                             (value ? QItemSelectionModel::Select : QItemSelectionModel::Deselect)
                                 | QItemSelectionModel::Rows);
}

int TVirtualEditTree::SelectedCount() const
{
    // Rows of the selection ranges; a row is counted once however many of its cells are in.
    const QItemSelection sel = selectionModel()->selection();
    int n = 0;
    if (selectionBehavior() == SelectRows) {
        // A range that starts at column 0 adds its height, so rows 2 to 5 add 4. Ranges starting
        // further right are passed over, which keeps a row split over several ranges from being
        // counted twice.
        for (const QItemSelectionRange &r : sel)
            if (r.left() == 0)
                n += r.height();
        return n;
    }
    // When single cells can be selected, selectedRows returns only the rows whose cells are all
    // selected.
    return static_cast<int>(selectionModel()->selectedRows().size());
}

void TVirtualEditTree::SelectAllNodes()
{
    selectAll();
}

void TVirtualEditTree::ClearSelection()
{
    selectionModel()->clearSelection();
}

QString TVirtualEditTree::Text(const PVirtualNode &node, TColumnIndex column)
{
    QString text;
    if (OnGetText && node.isValid())
        OnGetText(this, node.sibling(node.row(), 0), column, ttNormal, text);
    return text;
}

// Stores nothing itself: the owner takes the text in OnNewText, and the repaint then asks for it
// again through OnGetText.
void TVirtualEditTree::SetText(const PVirtualNode &node, TColumnIndex column, const QString &text)
{
    if (OnNewText && node.isValid())
        OnNewText(this, node.sibling(node.row(), 0), column, text);
    InvalidateNode(node);
}

bool TVirtualEditTree::CanEdit(const PVirtualNode &node, TColumnIndex column)
{
    bool allowed = m_options.Editable && !m_options.ReadOnly;
    // The owner sees the answer of the options and may turn it either way. The column's own
    // editable flag is tested afterwards, so the owner cannot override that one.
    if (OnEditing)
        OnEditing(this, node, column, allowed);
    if (allowed && column >= 0) {
        TVirtualEditableColumn *c = m_header->Column(column);
        allowed = c && c->GetEditable();
    }
    return allowed;
}

// Picks the link in a fixed order: the one the owner supplies for this cell, else the column's,
// else the header's when there is no column. The grid never deletes the link it gets here.
TCustomEditLink *TVirtualEditTree::DoCreateEditor(const PVirtualNode &node, TColumnIndex column)
{
    if (OnCreateEditor) {
        TCustomEditLink *link = nullptr;
        OnCreateEditor(this, node, column, link); // asked once: a link it supplies is used as it is
        if (link)
            return link;
    }
    if (column >= 0) {
        TVirtualEditableColumn *c = m_header->Column(column);
        return c ? c->GetEditLink() : nullptr;
    }
    return m_header->GetEditLink();
}

// Runs with the edit state already set but before PrepareEdit. DoEndEditing follows at once when
// PrepareEdit refuses, otherwise when finishEditing runs.
void TVirtualEditTree::DoStartEditing(const PVirtualNode &, TColumnIndex)
{
}

void TVirtualEditTree::DoEndEditing()
{
}

QWidget *TVirtualEditTree::createEditorFor(QWidget *, const QModelIndex &index)
{
    if (m_editing || !index.isValid())
        return nullptr;
    const PVirtualNode node = index.sibling(index.row(), 0);
    const TColumnIndex column = DesignColumn(index.column());
    if (!CanEdit(node, column))
        return nullptr;
    TCustomEditLink *link = DoCreateEditor(node, column);
    if (!link)
        return nullptr;
    // The state is set before the link prepares, so that whatever PrepareEdit asks of the grid
    // already sees this edit. A refusal takes it back and the view gets no editor.
    m_activeLink = link;
    m_editNode = node;
    m_editColumn = column;
    m_editing = true;
    DoStartEditing(node, column);
    if (!link->PrepareEdit(this, node, column)) {
        m_editing = false;
        m_activeLink = nullptr;
        DoEndEditing();
        return nullptr;
    }
    return link->EditControl();
}

bool TVirtualEditTree::edit(const QModelIndex &index, EditTrigger trigger, QEvent *event)
{
    if (m_editing && trigger != AllEditTriggers && index.isValid() && CellIndex(m_editNode, m_editColumn) == index)
        return true; // already being edited
    const bool result = QTreeView::edit(index, trigger, event);
    // The link begins only after the base class has taken in and placed the editor. Qt calls
    // edit() for many clicks and keys, so the test on Editing() keeps a link that is already
    // running from being started twice.
    if (m_editing && m_activeLink && !m_activeLink->Editing() && state() == EditingState) {
        scrollTo(index);
        m_activeLink->BeginEdit();
        emit editingStarted();
    }
    return result;
}

bool TVirtualEditTree::EditNode(const PVirtualNode &node, TColumnIndex column)
{
    if (m_editing || !node.isValid())
        return false;
    const QModelIndex cell = CellIndex(node, column);
    if (!cell.isValid())
        return false;
    scrollTo(cell);
    // AllEditTriggers starts the edit whatever triggers the options allow, but the cell must still
    // be flagged editable and pass CanEdit.
    edit(cell, AllEditTriggers, nullptr);
    // The state is read again instead of using the result of edit(), so true means that the link
    // is really editing now.
    return m_editing && m_activeLink && m_activeLink->Editing();
}

QWidget *TVirtualEditTree::EditorControl() const
{
    return m_activeLink ? m_activeLink->EditControl() : nullptr;
}

bool TVirtualEditTree::EndEditNode()
{
    if (!m_editing || !m_activeLink)
        return false;
    // The link decides whether the edit may end and returns the answer. The grid's own state is
    // cleared in finishEditing, not here.
    return m_activeLink->EndEdit();
}

bool TVirtualEditTree::CancelEditNode()
{
    if (!m_editing || !m_activeLink)
        return false;
    return m_activeLink->CancelEdit();
}

void TVirtualEditTree::finishEditing(bool accepted)
{
    if (!m_editing)
        return;
    TCustomEditLink *link = m_activeLink;
    QWidget *editor = link ? link->EditControl() : nullptr;
    // Noted before the editor is closed, since closing it moves the focus away.
    const bool editorHadFocus = editor && (editor->hasFocus() || editor->isAncestorOf(QApplication::focusWidget()));
    const PVirtualNode node = m_editNode;
    const TColumnIndex column = m_editColumn;
    // Cleared first, so that a second call arriving while the editor closes, from a focus change
    // for example, returns at the top.
    m_editing = false;
    DoEndEditing();
    if (editor) {
        // The base class releases the editor through the delegate, which ends in editorReleased;
        // the flag tells it that this close is the grid's own and needs no cancel.
        m_closingEditor = true;
        QTreeView::closeEditor(editor, QAbstractItemDelegate::NoHint);
        m_closingEditor = false;
    }
    m_activeLink = nullptr;
    if (state() == EditingState)
        setState(NoState);
    // The grid takes the keyboard back only if the editor had it or nobody has it. A field the
    // user has clicked elsewhere keeps its focus.
    if (editorHadFocus || !QApplication::focusWidget())
        setFocus(Qt::OtherFocusReason);
    InvalidateNode(node);
    // The owner is told last, with the edit fully cleared, so it can start the next edit from
    // these callbacks.
    if (accepted) {
        if (OnEdited)
            OnEdited(this, node, column);
    } else if (OnEditCancelled) {
        OnEditCancelled(this, column);
    }
    emit editingEnded(accepted);
}

void TVirtualEditTree::editorReleased(QWidget *editor)
{
    if (m_closingEditor)
        return; // the link detached it; it goes with the next edit or with the link
    if (m_editing && m_activeLink && m_activeLink->EditControl() == editor) {
        m_closingEditor = true;
        m_activeLink->CancelEdit(); // the view dropped the editor (its row went away)
        m_closingEditor = false;
        return;
    }
    if (!m_activeLink || m_activeLink->EditControl() != editor) {
        // An editor no link owns any more.
        bool owned = false;
        for (int i = 0; i < m_header->ColumnCount(); ++i)
            if (TCustomEditLink *l = m_header->Column(i)->EditLink())
                owned |= l->EditControl() == editor;
        if (!owned)
            editor->hide();
    }
}

void TVirtualEditTree::commitData(QWidget *editor)
{
    // The delegate's setModelData does nothing, so a request from Qt to store the active editor
    // has to go to the link instead.
    if (m_editing && m_activeLink && m_activeLink->EditControl() == editor) {
        EndEditNode();
        return;
    }
    QTreeView::commitData(editor);
}

void TVirtualEditTree::closeEditor(QWidget *editor, QAbstractItemDelegate::EndEditHint hint)
{
    // A close requested by Qt becomes a cancel of the link. The grid's own close in finishEditing
    // calls the base class directly and does not pass here.
    if (!m_closingEditor && m_editing && m_activeLink && m_activeLink->EditControl() == editor) {
        CancelEditNode();
        return;
    }
    QTreeView::closeEditor(editor, hint);
}

bool TVirtualEditTree::StartsEditing(const QString &typed)
{
    if (typed.isEmpty())
        return false;
    // A character outside the basic plane arrives as two units and is judged as one: D83D DE00
    // becomes U+1F600. Spaces and control characters start no edit, so Space, Enter and Backspace
    // keep their usual meaning in the grid.
    const char32_t c = typed.at(0).isHighSurrogate() && typed.size() > 1
                           ? QChar::surrogateToUcs4(typed.at(0), typed.at(1))
                           : typed.at(0).unicode();
    return QChar::isPrint(c) && !QChar::isSpace(c);
}

void TVirtualEditTree::keyPressEvent(QKeyEvent *e)
{
    if (m_editing) {
        // Keys the editor leaves do not move the grid under it.
        QWidget *editor = EditorControl();
        QWidget *fw = QApplication::focusWidget();
        if (editor && fw && (fw == editor || editor->isAncestorOf(fw))) {
            e->accept();
            return;
        }
    }
    const bool command = e->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
    // If no edit can start, the key falls through to the base class, where typing searches the
    // rows. Keys with Ctrl, Alt or Meta go there directly.
    if (!m_editing && !command && StartsEditing(e->text())) {
        const PVirtualNode node = FocusedNode();
        if (node.isValid() && EditNode(node, FocusedColumn())) {
            // The typed character is the first one of the new editor.
            QWidget *target = EditorControl();
            // An event sent directly does not follow focus proxies, so the widget that really
            // takes the typing inside a composite editor is looked up first.
            while (target && target->focusProxy())
                target = target->focusProxy();
            if (target) {
                QKeyEvent typed(QEvent::KeyPress, e->key(), e->modifiers(), e->text(), e->isAutoRepeat(),
                                static_cast<ushort>(e->count()));
                QCoreApplication::sendEvent(target, &typed);
            }
            e->accept();
            return;
        }
    }
    QTreeView::keyPressEvent(e);
}

QModelIndex TVirtualEditTree::moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers modifiers)
{
    const QModelIndex cur = currentIndex();
    if (cur.isValid() && m_options.ExtendedFocus && m_header->ColumnCount() > 1
        && (cursorAction == MoveLeft || cursorAction == MoveRight)) {
        // The focus moves to the neighbouring visible column.
        QHeaderView *h = header();
        int visual = h->visualIndex(cur.column());
        const int step = cursorAction == MoveLeft ? -1 : 1;
        // Steps over hidden sections in visual order: with the middle one of three columns hidden,
        // Right goes from the first to the third.
        for (visual += step; visual >= 0 && visual < h->count(); visual += step) {
            const int logical = h->logicalIndex(visual);
            if (!h->isSectionHidden(logical))
                return cur.sibling(cur.row(), logical);
        }
        // At the left end of a tree, Left goes back to the base class, which collapses the node or
        // moves to its parent. At the right end the focus stays where it is.
        if (cursorAction == MoveLeft && m_options.ShowRoot)
            return QTreeView::moveCursor(cursorAction, modifiers);
        return cur;
    }
    return QTreeView::moveCursor(cursorAction, modifiers);
}

void TVirtualEditTree::currentChanged(const QModelIndex &current, const QModelIndex &previous)
{
    QTreeView::currentChanged(current, previous);
    // The row of the focused cell is repainted whole (the focused column's look moves with it).
    if (previous.isValid())
        InvalidateNode(previous);
    if (current.isValid())
        InvalidateNode(current);
    // Rows are numbered under each parent, so the parent is compared too: row 0 of one node and
    // row 0 of another are different places.
    if (current.row() != previous.row() || current.column() != previous.column() || current.parent() != previous.parent())
        DoFocusChange(FocusedNode(), FocusedColumn());
}

void TVirtualEditTree::DoFocusChange(const PVirtualNode &node, TColumnIndex column)
{
    if (OnFocusChanged)
        OnFocusChanged(this, node, column);
    emit focusChanged();
}

void TVirtualEditTree::mouseMoveEvent(QMouseEvent *e)
{
    const QModelIndex at = indexAt(e->position().toPoint());
    const QModelIndex hot = at.isValid() ? at.sibling(at.row(), 0) : QModelIndex();
    // Repaints only when the pointer enters another row: the old row loses the hot look and the
    // new one gets it. Moves within a row cost nothing.
    if (hot != QModelIndex(m_hotNode)) {
        InvalidateNode(m_hotNode);
        m_hotNode = hot;
        InvalidateNode(hot);
    }
    QTreeView::mouseMoveEvent(e);
}

void TVirtualEditTree::leaveEvent(QEvent *e)
{
    InvalidateNode(m_hotNode);
    m_hotNode = QPersistentModelIndex();
    QTreeView::leaveEvent(e);
}

QRect TVirtualEditTree::CellRect(const PVirtualNode &node, TColumnIndex column) const
{
    return visualRect(CellIndex(node, column));
}

QRect TVirtualEditTree::ColumnRect(TColumnIndex column) const
{
    // Without a column the whole viewport counts as the column's area.
    if (column < 0)
        return QRect(0, 0, viewport()->width(), viewport()->height());
    const int col = ModelColumn(column);
    return QRect(header()->sectionViewportPosition(col), 0, header()->sectionSize(col), viewport()->height());
}

int TVirtualEditTree::CellWidthNeeded(const PVirtualNode &node, TColumnIndex column)
{
    // The cell's font as painting makes it, in the row's plain state (neither selected nor hot).
    TCellPaint paint;
    paint.font = font();
    paint.textColor = palette().color(QPalette::Text);
    // The owner may change the font here, for instance to bold, so it has to run before the text
    // is measured.
    DoPaintText(node, column, paint);
    // The text's own width, not rounded down: painting cuts a text short by its fraction of a pixel too.
    int width = 2 * textMargin + int(std::ceil(QFontMetricsF(paint.font).horizontalAdvance(CellPaintText(node, column))));
    if (const QPixmap *pm = CellImage(node, column))
        width += pm->width() + 2;
    // The column that shows the levels gives each level its indentation (and the root's buttons one more).
    const int col = ModelColumn(column);
    // treePosition() is -1 while the levels follow the first visual column, hence the lower bound
    // of 0.
    if (header()->visualIndex(col) == std::max(0, treePosition())) {
        int depth = rootIsDecorated() ? 1 : 0;
        for (QModelIndex p = node.parent(); p.isValid(); p = p.parent())
            ++depth;
        // With an indentation of 16, text 50.3 pixels wide needs 8 + 51 = 59. A 16 pixel image
        // makes it 77, and a second-level node in a tree with root buttons has depth 2, which
        // gives 77 + 32 = 109.
        width += depth * indentation();
    }
    return width;
}

const QPixmap *TVirtualEditTree::CellImage(const PVirtualNode &node, TColumnIndex column)
{
    if (!OnGetImageIndex)
        return nullptr;
    int image = -1;
    OnGetImageIndex(this, node, column, image);
    // The images are fetched when the first cell asks for one. The source is emptied before it is
    // called, so it runs once even if it returns no images.
    if (image >= 0 && Images.isEmpty() && ImagesSource)
        Images = std::exchange(ImagesSource, nullptr)();
    return image >= 0 && image < Images.size() ? &Images.at(image) : nullptr;
}

QString TVirtualEditTree::CellPaintText(const PVirtualNode &node, TColumnIndex column)
{
    QString text = Text(node, column);
    // The cell shows a single line: "a\r\nb" becomes "a b". Measuring and painting share this
    // text, so the two agree.
    text.replace(QLatin1Char('\n'), QLatin1Char(' ')).remove(QLatin1Char('\r'));
    return text;
}

void TVirtualEditTree::DoPaintText(const PVirtualNode &node, TColumnIndex column, TCellPaint &paint)
{
    if (OnPaintText)
        OnPaintText(this, node, column, ttNormal, paint.font, paint.textColor);
}

void TVirtualEditTree::PaintCell(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index)
{
    const PVirtualNode node = index.sibling(index.row(), 0);
    const TColumnIndex column = DesignColumn(index.column());
    const QRect rect = option.rect;
    // An open editor inside the grid holds the focus itself; counting it keeps the rows in their
    // active colours during an edit.
    const bool active = hasFocus() || (m_editing && isAncestorOf(QApplication::focusWidget()));
    const QPalette::ColorGroup group = active ? QPalette::Active : QPalette::Inactive;

    TCellPaint paint;
    paint.font = font();
    paint.textColor = palette().color(group, QPalette::Text);
    // The view has looked the cell up in the selection already (rows are selected whole).
    paint.selected = option.state.testFlag(QStyle::State_Selected);
    paint.focusedCell = index == currentIndex();
    paint.hot = m_options.HotTrack && m_hotNode.isValid() && QModelIndex(m_hotNode) == node;

    painter->save();
    painter->fillRect(rect, palette().color(group, QPalette::Base));
    // The owner paints over the base colour but below the selection: a selected cell's fill covers
    // this background, while other cells leave it visible.
    if (OnBeforeCellPaint)
        OnBeforeCellPaint(this, painter, node, column, rect);
    if (paint.selected) {
        paint.fill = palette().color(group, QPalette::Highlight);
        paint.textColor = palette().color(group, QPalette::HighlightedText);
    }
    // Comes after the selection, so a hot row shows the link colour even when it is selected.
    if (paint.hot) {
        paint.textColor = palette().color(group, QPalette::Link);
        paint.font.setUnderline(true);
    }
    // Runs after the selected and hot looks are set, so the owner has the last word on font and
    // text colour.
    DoPaintText(node, column, paint);
    if (paint.fill.isValid())
        painter->fillRect(rect, paint.fill);

    int left = rect.left() + textMargin;
    if (const QPixmap *pm = CellImage(node, column)) {
        painter->drawPixmap(left, rect.top() + (rect.height() - pm->height()) / 2, *pm);
        left += pm->width() + 2;
    }
    // QRect::right() is the last pixel inside, hence the + 1: a cell at 100 with width 80 has
    // right() 179 and a text width of 179 - 4 - 104 + 1 = 72. The lower bound of 0 covers columns
    // narrower than the margins and the image.
    const QRect textRect(left, rect.top(), std::max(0, rect.right() - textMargin - left + 1), rect.height());
    const QString text = CellPaintText(node, column);
    painter->setFont(paint.font);
    painter->setPen(paint.textColor);
    const Qt::Alignment align = column >= 0 ? m_header->Column(column)->Alignment() : (Qt::AlignLeft | Qt::AlignVCenter);
    // The column's alignment decides only the horizontal place. The vertical one is forced to the
    // centre by clearing the top and bottom flags, which would conflict with it.
    painter->drawText(textRect, static_cast<int>(align | Qt::AlignVCenter) & ~Qt::AlignTop & ~Qt::AlignBottom,
                      QFontMetrics(paint.font).elidedText(text, Qt::ElideRight, textRect.width()));

    const QColor lines = palette().color(QPalette::Midlight);
    painter->setPen(lines);
    if (m_options.ShowHorzGridLines)
        painter->drawLine(rect.bottomLeft(), rect.bottomRight());
    if (m_options.ShowVertGridLines)
        painter->drawLine(rect.topRight(), rect.bottomRight());
    // The dotted frame marks the focused cell only where no fill sets it off, and only while the
    // grid or its editor has the keyboard.
    if (paint.focusedCell && active && !m_options.HideFocusRect && !paint.fill.isValid()) {
        QPen pen(palette().color(QPalette::WindowText));
        pen.setStyle(Qt::DotLine);
        painter->setPen(pen);
        // An outline drawn with a one pixel pen reaches one pixel beyond the rectangle's width and
        // height, so it is shrunk to stay inside the cell.
        painter->drawRect(rect.adjusted(0, 0, -1, -1));
    }
    painter->restore();
}

void TVirtualEditTree::drawRow(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    QTreeView::drawRow(painter, option, index);
}
