#pragma once
// The virtual grid with in-place editors under every list the user reads and edits in rows and
// columns. A QTreeView over a model that keeps no data: every cell's text is asked from the owner
// (OnGetText) when it is painted, so a grid over the largest document copies nothing of it.
//
// A node is a row, identified by its index among its siblings (in a flat list, its row). Grids with
// levels give a node children with SetChildCount. Columns choose their in-place editor (edit link)
// by a registered link name; a grid without columns edits through the header's link. Typing a
// printable character on the focused cell starts editing it, and the character lands in the editor.
#include <QAbstractItemModel>
#include <QList>
#include <QPersistentModelIndex>
#include <QPixmap>
#include <QPointer>
#include <QStyledItemDelegate>
#include <QTreeView>

#include <functional>
#include <memory>

class QStyleOptionHeader;
class TCustomEditLink;
class TVirtualEditTree;

using PVirtualNode = QModelIndex; // a row (column 0); invalid for "no node"
using TColumnIndex = int;         // -1 (NoColumn) in a grid without columns
constexpr TColumnIndex NoColumn = -1;
using TEditLinkName = QString;

enum TVSTTextType { ttNormal, ttStatic };

// The edit link of a column or of the header: owned (a new one frees the old, and an edit running
// through the old one is cancelled first); while there is none, a plain text link made on first use
// edits instead.
class TEditLinkSlot {
public:
    TEditLinkSlot() = default;
    TEditLinkSlot(const TEditLinkSlot &) = delete;
    TEditLinkSlot &operator=(const TEditLinkSlot &) = delete;
    ~TEditLinkSlot();

    TCustomEditLink *Link() const { return m_link; }
    TEditLinkName Name() const; // the registered name of the link, empty without one
    void Set(TVirtualEditTree *tree, TCustomEditLink *link);
    TCustomEditLink *LinkOrDefault();

private:
    TCustomEditLink *m_link = nullptr;
    std::unique_ptr<TCustomEditLink> m_defaultLink;
};

// A column of the grid: caption, width, visibility, alignment, whether its cells may be edited,
// and the edit link its cells are edited with (owned by the column).
class TVirtualEditableColumn : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString Text READ Text WRITE SetText)
    Q_PROPERTY(int Width READ Width WRITE SetWidth)
    Q_PROPERTY(bool Editable READ GetEditable WRITE SetEditable)
    Q_PROPERTY(QString EditLinkName READ EditLinkName WRITE SetEditLinkName)

public:
    TVirtualEditableColumn(TVirtualEditTree *tree, int index);
    ~TVirtualEditableColumn() override;

    int Index() const { return m_index; }
    QString Text() const { return m_text; }
    void SetText(const QString &t);
    int Width() const;
    void SetWidth(int w);
    bool Visible() const;
    void SetVisible(bool v);
    Qt::Alignment Alignment() const { return m_alignment; }
    void SetAlignment(Qt::Alignment a);
    int Position() const; // visual position
    void SetPosition(int p);

    virtual bool GetEditable() const { return m_editable; }
    void SetEditable(bool v) { m_editable = v; }
    // The registered name of the current link, empty without one. Writing frees the current link
    // and creates one of the class registered under the name (none for an unknown name).
    TEditLinkName EditLinkName() const;
    void SetEditLinkName(const TEditLinkName &name);
    TCustomEditLink *EditLink() const { return m_link.Link(); }
    // Takes ownership of a link made by the window (the previous link is freed).
    void SetEditLink(TCustomEditLink *link);
    // The link to edit a cell of this column with: its own, or the grid's plain text editor.
    virtual TCustomEditLink *GetEditLink();
    // From another editable column: Editable and EditLinkName (and the caption, width, alignment).
    void Assign(const TVirtualEditableColumn &source);

private:
    friend class TVirtualEditTree;
    friend class TVTEditHeader;
    TVirtualEditTree *m_tree;
    int m_index;
    QString m_text;
    Qt::Alignment m_alignment = Qt::AlignLeft | Qt::AlignVCenter;
    bool m_editable = true;
    TEditLinkSlot m_link;
};

// The header: the columns, and the edit link of a grid without columns.
class TVTEditHeader : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString EditLinkName READ EditLinkName WRITE SetEditLinkName)
    // The columns as a collection (their Text is what a language file sets).
    Q_PROPERTY(QList<QObject *> Columns READ ColumnObjects)
public:
    explicit TVTEditHeader(TVirtualEditTree *tree);
    ~TVTEditHeader() override;

    // Columns.
    TVirtualEditableColumn *AddColumn(const QString &text = QString(), int width = 100);
    int ColumnCount() const { return static_cast<int>(m_columns.size()); }
    TVirtualEditableColumn *Column(int index) const;
    QList<QObject *> ColumnObjects() const { return QList<QObject *>(m_columns.begin(), m_columns.end()); }
    void ClearColumns();
    bool Visible() const;
    void SetVisible(bool v);
    int Height() const;

    TEditLinkName EditLinkName() const;
    void SetEditLinkName(const TEditLinkName &name);
    TCustomEditLink *EditLink() const { return m_link.Link(); }
    void SetEditLink(TCustomEditLink *link);
    virtual TCustomEditLink *GetEditLink();

private:
    friend class TVirtualEditTree;
    TVirtualEditTree *m_tree;
    QList<TVirtualEditableColumn *> m_columns;
    TEditLinkSlot m_link;
};

// The options of the string tree the program uses.
struct TVirtualTreeOptions {
    bool Editable = false;        // cells may be edited (toEditable)
    bool EditOnClick = false;     // a click on the focused cell starts editing (toEditOnClick)
    bool EditOnDblClick = false;  // a double click starts editing (toEditOnDblClick)
    bool ReadOnly = false;        // nothing is edited (toReadOnly)
    bool GridExtensions = false;  // editors keep the bounds the grid gives (toGridExtensions)
    bool ExtendedFocus = true;    // the focus moves between columns (toExtendedFocus)
    bool FullRowSelect = true;
    bool MultiSelect = true;
    bool HotTrack = true;
    bool ShowHorzGridLines = true;
    bool ShowVertGridLines = true;
    bool HideFocusRect = false;
    bool ShowRoot = false;        // tree lines and buttons of a grid with levels
};

class TVirtualEditTree : public QTreeView {
    Q_OBJECT
    // The header with its columns (language files name it "Header").
    Q_PROPERTY(TVTEditHeader *Header READ Header)
public:
    explicit TVirtualEditTree(QWidget *parent = nullptr);
    ~TVirtualEditTree() override;

    // Events the owning window answers (the data stays in the window).
    std::function<void(TVirtualEditTree *Sender, const PVirtualNode &Node, TColumnIndex Column,
                       TVSTTextType TextType, QString &CellText)> OnGetText;
    std::function<void(TVirtualEditTree *Sender, const PVirtualNode &Node, TColumnIndex Column,
                       const QString &NewText)> OnNewText;
    std::function<void(TVirtualEditTree *Sender, const PVirtualNode &Node, TColumnIndex Column,
                       bool &Allowed)> OnEditing;
    // Supplies a link of the window's own for this cell (the window keeps owning it).
    std::function<void(TVirtualEditTree *Sender, const PVirtualNode &Node, TColumnIndex Column,
                       TCustomEditLink *&EditLink)> OnCreateEditor;
    std::function<void(TVirtualEditTree *Sender, const PVirtualNode &Node, TColumnIndex Column)> OnEdited;
    std::function<void(TVirtualEditTree *Sender, TColumnIndex Column)> OnEditCancelled;
    // Font and colour of a cell's text (the design's paint-text event).
    std::function<void(TVirtualEditTree *Sender, const PVirtualNode &Node, TColumnIndex Column,
                       TVSTTextType TextType, QFont &Font, QColor &TextColor)> OnPaintText;
    // Paints a cell's background before its text.
    std::function<void(TVirtualEditTree *Sender, QPainter *Painter, const PVirtualNode &Node,
                       TColumnIndex Column, const QRect &CellRect)> OnBeforeCellPaint;
    std::function<void(TVirtualEditTree *Sender, const PVirtualNode &Node, TColumnIndex Column,
                       int &ImageIndex)> OnGetImageIndex;
    std::function<void(TVirtualEditTree *Sender, const PVirtualNode &Node, TColumnIndex Column)> OnFocusChanged;
    // A button of an in-place editor was clicked (Sender: the editor control, Button 1 .. 5).
    std::function<void(QObject *Sender, int Button, TColumnIndex Column)> OnEditorButtonClick;
    // Header painting handed to the owner: asked for each section whether it paints the section's
    // background itself (else the look's own header is painted); then it paints it into Option.rect,
    // Option.state telling whether the mouse is over the section. The caption is painted after it.
    std::function<bool(TVirtualEditTree *Sender)> OnHeaderDrawQueryElements;
    std::function<void(TVirtualEditTree *Sender, QPainter *Painter, const QStyleOptionHeader &Option)> OnAdvancedHeaderDraw;

    TVTEditHeader *Header() const { return m_header; }
    TVTEditHeader *GetHeader() const { return m_header; }
    TVirtualTreeOptions &TreeOptions() { return m_options; }
    void ApplyTreeOptions(); // after changing TreeOptions()
    QList<QPixmap> Images;   // the images OnGetImageIndex picks from
    // Makes Images when a row first asks for one, so that a grid that is never shown decodes no image.
    std::function<QList<QPixmap>()> ImagesSource;

    // Rows.
    int RootNodeCount() const;
    void SetRootNodeCount(int count);
    int ChildCount(const PVirtualNode &node) const;
    // Whether any top-level node has children (a grid with levels); a flat grid answers at once,
    // whatever its number of rows.
    bool HasChildNodes() const;
    void SetChildCount(const PVirtualNode &node, int count);
    PVirtualNode RootNode(int index) const; // the top-level node at index
    PVirtualNode GetFirst() const;
    PVirtualNode GetNext(const PVirtualNode &node) const; // tree order, into children
    int DefaultNodeHeight() const { return m_nodeHeight; }
    void SetDefaultNodeHeight(int h);
    void FullExpand(const PVirtualNode &node = PVirtualNode());
    void FullCollapse(const PVirtualNode &node = PVirtualNode());
    void Clear() { SetRootNodeCount(0); }

    // Repainting: the window's data changed.
    void Invalidate();
    void InvalidateNode(const PVirtualNode &node);

    // Focus and selection.
    PVirtualNode FocusedNode() const;
    void SetFocusedNode(const PVirtualNode &node);
    TColumnIndex FocusedColumn() const;
    void SetFocusedColumn(TColumnIndex column);
    bool Selected(const PVirtualNode &node) const;
    void SetSelected(const PVirtualNode &node, bool value);
    int SelectedCount() const;
    void SelectAllNodes();
    void ClearSelection();
    PVirtualNode HotNode() const { return m_hotNode; }

    // The text of a cell as the grid shows it (OnGetText).
    virtual QString Text(const PVirtualNode &node, TColumnIndex column);
    // Stores a cell's new text: raises OnNewText.
    void SetText(const PVirtualNode &node, TColumnIndex column, const QString &text);

    // Editing.
    virtual bool CanEdit(const PVirtualNode &node, TColumnIndex column);
    bool EditNode(const PVirtualNode &node, TColumnIndex column);
    bool EndEditNode();    // accepts the editor's text
    bool CancelEditNode(); // drops it
    bool IsEditing() const { return m_editing; }
    TCustomEditLink *CurrentEditLink() const { return m_activeLink; }
    PVirtualNode EditNodeIndex() const { return m_editNode; }
    TColumnIndex EditColumn() const { return m_editColumn; }
    QWidget *EditorControl() const;
    // The display rectangle of a cell in viewport coordinates, and its column's full extent.
    QRect CellRect(const PVirtualNode &node, TColumnIndex column) const;
    QRect ColumnRect(TColumnIndex column) const;
    // The width the column needs to paint the cell's text whole, not cut short with "...": the
    // indentation of its level, its image and the margins included (whether or not the row is shown).
    int CellWidthNeeded(const PVirtualNode &node, TColumnIndex column);

    // Model column of a design column and back.
    int ModelColumn(TColumnIndex column) const { return column < 0 ? 0 : column; }
    TColumnIndex DesignColumn(int modelColumn) const { return m_header->ColumnCount() == 0 ? NoColumn : modelColumn; }
    QModelIndex CellIndex(const PVirtualNode &node, TColumnIndex column) const;

    // Whether a typed character starts editing: any printable character that is not a blank.
    static bool StartsEditing(const QString &typed);

signals:
    void focusChanged();     // the focused node or column changed
    void selectionChanged(); // OnChange: the selection changed
    void editingStarted();
    void editingEnded(bool accepted);

protected:
    // What to edit a cell with: OnCreateEditor, else the column's (header's) link.
    virtual TCustomEditLink *DoCreateEditor(const PVirtualNode &node, TColumnIndex column);
    // The grid gains / leaves the editing state.
    virtual void DoStartEditing(const PVirtualNode &node, TColumnIndex column);
    virtual void DoEndEditing();
    virtual void DoFocusChange(const PVirtualNode &node, TColumnIndex column);
    // Painting of one cell; descendants change colours and fills.
    struct TCellPaint {
        QFont font;
        QColor textColor;
        QColor fill;     // invalid: no own fill
        bool selected = false;
        bool focusedCell = false;
        bool hot = false;
    };
    virtual void DoPaintText(const PVirtualNode &node, TColumnIndex column, TCellPaint &paint);
    virtual void PaintCell(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index);
    // The image painted before a cell's text (OnGetImageIndex), none when the cell has none.
    const QPixmap *CellImage(const PVirtualNode &node, TColumnIndex column);
    // The text painted in a cell: one line.
    QString CellPaintText(const PVirtualNode &node, TColumnIndex column);

    bool edit(const QModelIndex &index, EditTrigger trigger, QEvent *event) override;
    void keyPressEvent(QKeyEvent *e) override;
    QModelIndex moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers modifiers) override;
    void mouseMoveEvent(QMouseEvent *e) override;
    void leaveEvent(QEvent *e) override;
    void currentChanged(const QModelIndex &current, const QModelIndex &previous) override;
    void commitData(QWidget *editor) override;
    void closeEditor(QWidget *editor, QAbstractItemDelegate::EndEditHint hint) override;
    void drawRow(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;

    TVirtualTreeOptions m_options;

private:
    friend class TVirtualEditableColumn;
    friend class TVTEditHeader;
    friend class TEditLinkSlot;
    friend class TCustomEditLink;
    class Model;
    class Delegate;

    // Called by the delegate.
    QWidget *createEditorFor(QWidget *parent, const QModelIndex &index);
    void editorReleased(QWidget *editor);
    void finishEditing(bool accepted); // the link ended or cancelled
    void columnsChanged();
    void headerSectionsChanged();

    Model *m_model = nullptr;
    TVTEditHeader *m_header = nullptr;
    int m_nodeHeight = 18;
    bool m_editing = false;
    bool m_closingEditor = false;
    TCustomEditLink *m_activeLink = nullptr;
    QPersistentModelIndex m_editNode;
    TColumnIndex m_editColumn = NoColumn;
    QPersistentModelIndex m_hotNode;
    TColumnIndex m_columnWithoutNode = 0;
    Delegate *m_delegate = nullptr;
};
