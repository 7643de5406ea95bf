#pragma once
// A wide-text edit box with a drop-down button drawn inside its right end and its own pop-up list.
// Typed text equal to an item selects it, the list drops down under (or above) the box, typing in
// the open list searches it, and a double click on the text steps to the next item. It is the
// editor of the grid's combo edit links.
#include <QElapsedTimer>
#include <QLineEdit>
#include <QListWidget>
#include <QStringList>

class TVokCombo;

enum TVokComboStyle { csDropDown, csDropDownList };

// The pop-up list of a TVokCombo: a frameless pop-up window that never takes the activation away
// from the combo's window for good; moving the mouse over it selects the item under the pointer.
class TPopupListbox : public QListWidget {
    Q_OBJECT
public:
    explicit TPopupListbox(TVokCombo *combo);

    // Type-ahead search: Backspace and Esc clear it; a printable character starts a new search
    // after 2000 ms, is appended while the search is shorter than 32 characters, and selects the
    // first item beginning with the search text (ignoring case).
    void SearchKey(const QString &text);
    QString SearchText() const { return m_searchText; }
    // Handles a key meant for the open list (also called by the combo for keys it forwards).
    void HandleKey(QKeyEvent *e);

protected:
    bool event(QEvent *e) override;
    void keyPressEvent(QKeyEvent *e) override;
    void mouseMoveEvent(QMouseEvent *e) override;
    void mousePressEvent(QMouseEvent *e) override;
    void mouseReleaseEvent(QMouseEvent *e) override;
    void hideEvent(QHideEvent *e) override;

private:
    TVokCombo *m_combo;
    QString m_searchText;
    QElapsedTimer m_lastKey;
    bool m_pressedInside = false;
};

class TVokCombo : public QLineEdit {
    Q_OBJECT
    Q_PROPERTY(QStringList Items READ Items WRITE SetItems)
    Q_PROPERTY(int ItemIndex READ ItemIndex WRITE SetItemIndex)
    Q_PROPERTY(int DropDownCount READ DropDownCount WRITE SetDropDownCount)

public:
    explicit TVokCombo(QWidget *parent = nullptr);
    ~TVokCombo() override;

    QStringList Items() const { return m_items; }
    // Copies the items (also into an existing list), then applies ItemIndex again, or selects the
    // last item when ItemIndex is not below the new count.
    void SetItems(const QStringList &items);
    int ItemIndex() const { return m_itemIndex; }
    // Accepted for -1 <= value < item count; an index of 0 or more puts the item's text in the box.
    void SetItemIndex(int value);
    TVokComboStyle Style() const { return m_style; }
    void SetStyle(TVokComboStyle style);
    int DropDownCount() const { return m_dropDownCount; } // 0: as many rows as items
    void SetDropDownCount(int v) { m_dropDownCount = v; }
    int ButtonWidth() const { return m_buttonWidth; }
    bool DroppedDown() const { return m_droppedDown; }
    bool HasBorder() const { return hasFrame(); }

    void DropDown();
    void CloseUp(bool accept);

    TPopupListbox *PopupList() const { return m_popup; }
    QRect ButtonRect() const;
    int ItemHeight() const;

signals:
    void changed(); // OnChange: the user changed the text (typing, a chosen item, a double click)

protected:
    void paintEvent(QPaintEvent *e) override;
    void resizeEvent(QResizeEvent *e) override;
    void mousePressEvent(QMouseEvent *e) override;
    void mouseMoveEvent(QMouseEvent *e) override;
    void mouseReleaseEvent(QMouseEvent *e) override;
    void mouseDoubleClickEvent(QMouseEvent *e) override;
    void keyPressEvent(QKeyEvent *e) override;
    void focusInEvent(QFocusEvent *e) override;
    void focusOutEvent(QFocusEvent *e) override;
    void enterEvent(QEnterEvent *e) override;
    void leaveEvent(QEvent *e) override;
    bool event(QEvent *e) override;

private:
    friend class TPopupListbox;
    void ensurePopup();
    void onTextChanged(const QString &text);
    void updateTextMargins();
    void popupHidden();

    QStringList m_items;
    int m_itemIndex = -1;
    int m_buttonWidth = 16;
    TPopupListbox *m_popup = nullptr;
    int m_dropDownCount = 8;
    bool m_droppedDown = false;
    bool m_tracking = false;
    bool m_buttonPressed = false;
    bool m_hot = false;
    TVokComboStyle m_style = csDropDown;
    bool m_closing = false;
};
