#pragma once
// The program's grid: the editable grid with the program's look (selection frame, focused-cell
// colours, grid lines, hot tracking), a separate text for editing (OnGetEditText), a cell-selection
// notification (OnSelectCell) and the index-based selection routines through which the windows
// select rows and read the current row.
#include <QObject>
#include <QVector>

#include "Colors.h"
#include "VirtualEditTree.h"

class TVirtualEditTreeExt;

using TIndexSelection = QVector<int>;

class TVTVokwareTreeOptions : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool SelBorder READ SelBorder WRITE SetSelBorder)
    Q_PROPERTY(bool SelTextInvertColor READ SelTextInvertColor WRITE SetSelTextInvertColor)
    Q_PROPERTY(bool UnderlineHotItem READ UnderlineHotItem WRITE SetUnderlineHotItem)
    Q_PROPERTY(bool FocusHandled READ FocusHandled WRITE SetFocusHandled)
public:
    explicit TVTVokwareTreeOptions(TVirtualEditTreeExt *owner);

    bool SelBorder() const { return m_selBorder; }
    void SetSelBorder(bool v) { set(m_selBorder, v); }
    TColor SelBorderColor() const { return m_selBorderColor; }
    void SetSelBorderColor(TColor v) { set(m_selBorderColor, v); }
    TColor SelBorderColorInactive() const { return m_selBorderColorInactive; }
    void SetSelBorderColorInactive(TColor v) { set(m_selBorderColorInactive, v); }
    TColor SelTextColor() const { return m_selTextColor; }
    void SetSelTextColor(TColor v) { set(m_selTextColor, v); }
    bool SelTextInvertColor() const { return m_selTextInvertColor; }
    void SetSelTextInvertColor(bool v) { set(m_selTextInvertColor, v); }
    bool UnderlineHotItem() const { return m_underlineHotItem; }
    void SetUnderlineHotItem(bool v) { set(m_underlineHotItem, v); }
    TColor FocusColor() const { return m_focusColor; }
    void SetFocusColor(TColor v) { set(m_focusColor, v); }
    TColor FocusColorInactive() const { return m_focusColorInactive; }
    void SetFocusColorInactive(TColor v) { set(m_focusColorInactive, v); }
    TColor FocusTextColor() const { return m_focusTextColor; }
    void SetFocusTextColor(TColor v) { set(m_focusTextColor, v); }
    TColor FocusTextColorInactive() const { return m_focusTextColorInactive; }
    void SetFocusTextColorInactive(TColor v) { set(m_focusTextColorInactive, v); }
    bool FocusHandled() const { return m_focusHandled; }
    void SetFocusHandled(bool v) { set(m_focusHandled, v); }

    // Copies all eleven options and repaints the grid.
    void Assign(const TVTVokwareTreeOptions &source);

private:
    template <typename T> void set(T &field, T value)
    {
        if (field != value) {
            field = value;
            repaint();
        }
    }
    void repaint();

    TVirtualEditTreeExt *m_owner;
    bool m_selBorder = true;
    TColor m_selBorderColor = clBlue;
    TColor m_selBorderColorInactive = clBtnFace;
    TColor m_selTextColor = clWindowText;
    bool m_selTextInvertColor = false;
    bool m_underlineHotItem = false;
    TColor m_focusColor = clBlue;
    TColor m_focusColorInactive = clBtnShadow;
    TColor m_focusTextColor = clWhite;
    TColor m_focusTextColorInactive = clBlack;
    bool m_focusHandled = true;
};

class TVirtualEditTreeExt : public TVirtualEditTree {
    Q_OBJECT
public:
    explicit TVirtualEditTreeExt(QWidget *parent = nullptr);

    TVTVokwareTreeOptions *VETVokOptions() const { return m_vokOptions; }
    void SetVETVokOptions(const TVTVokwareTreeOptions &options) { m_vokOptions->Assign(options); }

    // ACol: the new focused column; ARow: the focused node's index.
    std::function<void(TVirtualEditTreeExt *Sender, int ACol, int ARow)> OnSelectCell;
    // The text an editor starts from (the cell may show a formatted value).
    std::function<void(TVirtualEditTree *Sender, const PVirtualNode &Node, TColumnIndex Column,
                       TVSTTextType TextType, QString &CellText)> OnGetEditText;

    // Selects every node whose index equals Index and unselects every other; a selected node that
    // is not focused becomes the focused node, and only when the focus moved the focused column
    // becomes Column (0 for a negative Column or one not below the column count). Repaints.
    void SelectNodeByIndex(int Index, int Column);
    // The first Length(Flags) nodes in tree order are selected where their flag is set and
    // unselected where not (later nodes stay as they are); the first selected node that is not
    // focused becomes the focused node, and then the focused column becomes 0. Repaints.
    void SelectByFlags(const QVector<bool> &Flags);
    int GetFocusedIndex() const; // -1 without a focused node
    int GetFocusedColumn() const { return FocusedColumn(); }
    TIndexSelection GetSelectedIndexes() const; // in tree order (ascending in a flat list)
    // Removes the focus (no focused node), then unselects every node.
    void UnselectAll();

    // The rounding of the selection frame's corners.
    int SelectionCurveRadius() const { return m_curveRadius; }
    void SetSelectionCurveRadius(int r) { m_curveRadius = std::max(0, r); viewport()->update(); }
    TColor HotColor() const { return m_hotColor; }
    void SetHotColor(TColor c);

    QString Text(const PVirtualNode &node, TColumnIndex column) override;

protected:
    void DoStartEditing(const PVirtualNode &node, TColumnIndex column) override;
    void DoEndEditing() override;
    void DoFocusChange(const PVirtualNode &node, TColumnIndex column) override;
    void DoPaintText(const PVirtualNode &node, TColumnIndex column, TCellPaint &paint) override;
    void drawRow(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;

private:
    bool gridActive() const;
    QList<PVirtualNode> allNodesInTreeOrder(int limit) const;

    TVTVokwareTreeOptions *m_vokOptions;
    bool m_editTextValid = false;
    QString m_editText;
    QPersistentModelIndex m_editTextNode;
    TColumnIndex m_editTextColumn = NoColumn;
    int m_curveRadius = 3;
    TColor m_hotColor = clBlue;
};
