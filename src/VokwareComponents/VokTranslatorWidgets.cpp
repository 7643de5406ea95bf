// The translator's view of the widgets.
#include "VokTranslatorWidgets.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QStackedWidget>
#include <QTabBar>
#include <QTabWidget>
#include <QTextBlock>
#include <QTextCursor>
#include <QToolButton>
#include <QTreeWidget>

#include "VokSimpleXml.h"
#include "VokTranslator.h"

namespace {

// Reads the row's "Value" as UTF-8 bytes. The combo, list, tree, memo and tab writers all take
// their text through here, so a change of encoding is made in one place.
QString rowValue(const TVokSimpleXmlElem &Row)
{
    return QString::fromUtf8(Row.PropertyValue("Value"));
}

// Calls Set(index, text) for every row whose "Index" is within 0..Count-1.
template <typename Setter>
void eachRow(const TVokSimpleXmlElem &Element, int Count, Setter Set)
{
    for (int i = 0; i < Element.ItemCount(); ++i) {
        // A row without an "Index" addresses nothing and is passed over, so it can't overwrite row
        // 0 by default.
        const TVokSimpleXmlElem &row = *Element.ItemAt(i);
        if (!row.HasProperty("Index"))
            continue;
        // The index stays 64-bit until its range is checked. Narrowed to int first, 4294967296
        // would wrap to 0 and change the first row.
        const Int64 index = row.PropertyIntValue("Index");
        if (index >= 0 && index < Count)
            Set(int(index), row);
    }
}

// The tab widget whose page Widget is, and the page's index there.
QTabWidget *tabWidgetOf(QObject *Object, int &Index)
{
    auto *page = qobject_cast<QWidget *>(Object);
    // QTabWidget keeps its pages in an inner QStackedWidget, so a page's parent is that stack and
    // its grandparent the tab widget. Anything else gives null, with Index left as the caller set
    // it.
    if (!page || !qobject_cast<QStackedWidget *>(page->parentWidget()))
        return nullptr;
    auto *tabs = qobject_cast<QTabWidget *>(page->parentWidget()->parentWidget());
    if (!tabs)
        return nullptr;
    Index = tabs->indexOf(page);
    return Index >= 0 ? tabs : nullptr;
}

void treeRows(QTreeWidget *Tree, const TVokSimpleXmlElem &Element)
{
    // Rows with a "Column" address a list view's item and column; rows without it a tree node by its
    // absolute index (every node in display order).
    QList<QTreeWidgetItem *> nodes;
    // The nodes are listed once before any row is applied. The iterator goes depth first, so with
    // A holding A1 and A2, followed by B, index 3 is B here, while for a row with a "Column" B is
    // top-level item 1.
    for (QTreeWidgetItemIterator it(Tree); *it; ++it)
        nodes.append(*it);
    for (int i = 0; i < Element.ItemCount(); ++i) {
        const TVokSimpleXmlElem &row = *Element.ItemAt(i);
        if (!row.HasProperty("Index"))
            continue;
        const Int64 index = row.PropertyIntValue("Index");
        if (row.HasProperty("Column")) {
            const Int64 column = row.PropertyIntValue("Column");
            // Both numbers are checked against the view before they are narrowed, and a row that
            // is out of range is skipped without stopping the ones after it.
            if (index < 0 || index >= Tree->topLevelItemCount() || column < 0 || column >= Tree->columnCount())
                continue;
            Tree->topLevelItem(int(index))->setText(int(column), rowValue(row));
        } else if (index >= 0 && index < nodes.size()) {
            // A tree node takes its text in column 0; further columns can be reached with a
            // "Column" row.
            nodes[qsizetype(index)]->setText(0, rowValue(row));
        }
    }
}

void memoLines(QPlainTextEdit *Memo, const TVokSimpleXmlElem &Element)
{
    QTextDocument *document = Memo->document();
    eachRow(Element, document->blockCount(), [&](int Index, const TVokSimpleXmlElem &Row) {
        // The cursor starts at the beginning of the block and its selection is stretched to the
        // block's end. insertText then replaces the selection and leaves the separator to the next
        // line alone; an empty line simply receives the text.
        QTextCursor cursor(document->findBlockByNumber(Index));
        cursor.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
        cursor.insertText(rowValue(Row));
    });
}

// In SetDisplayProperty and ApplyRows a result of true means the object and name were recognised,
// even when no row matched; false means nothing was touched.
class WidgetToolkit : public TVokTranslatorToolkit
{
public:
    QList<QObject *> Forms() const override
    {
        QList<QObject *> forms;
        const QWidgetList widgets = QApplication::allWidgets();
        for (QWidget *widget : widgets) {
            // allWidgets also returns child widgets and hidden windows, so this test is what
            // narrows the list down to forms.
            if (IsTranslatorForm(widget))
                forms.append(widget);
        }
        return forms;
    }

    bool SetDisplayProperty(QObject *Object, const QString &Name, const QString &Value) override
    {
        if (Name != QLatin1String("caption") && Name != QLatin1String("hint"))
            return false;
        QString text = Value;
        // Qt texts break lines with a bare line feed; a carriage return left in would become part
        // of the shown text.
        text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
        // A tool button shows its action: the action takes the text, or the button would lose it again
        // at the action's next change.
        if (auto *button = qobject_cast<QToolButton *>(Object); button && button->defaultAction()) {
            QAction *action = button->defaultAction();
            if (Name == QLatin1String("caption")) {
                action->setText(text);
            } else {
                // A hint can hold a short and a long part split at the first bar: "Save|Saves the
                // file" gives the tool tip "Save" and the status tip "Saves the file". Without a
                // bar the whole hint also replaces a status tip that is already there, but an
                // action that has none doesn't gain one.
                action->setToolTip(text.section(QLatin1Char('|'), 0, 0));
                if (text.contains(QLatin1Char('|')))
                    action->setStatusTip(text.section(QLatin1Char('|'), 1));
                else if (!action->statusTip().isEmpty())
                    action->setStatusTip(text);
            }
            return true;
        }
        int index = -1;
        QTabWidget *tabs = tabWidgetOf(Object, index);
        if (!tabs)
            return false;
        // A tab has no status tip, so of a hint with a bar just the short part is used.
        if (Name == QLatin1String("caption"))
            tabs->setTabText(index, text);
        else
            tabs->setTabToolTip(index, text.section(QLatin1Char('|'), 0, 0));
        return true;
    }

    bool ApplyRows(QObject *Object, const QString &Name, const TVokSimpleXmlElem &Element) override
    {
        if (Name == QLatin1String("items")) {
            if (auto *combo = qobject_cast<QComboBox *>(Object)) {
                // The rows are renamed in place and not added or removed, so the count stays valid
                // during the loop and the current selection is kept.
                eachRow(Element, combo->count(), [&](int Index, const TVokSimpleXmlElem &Row) {
                    combo->setItemText(Index, rowValue(Row));
                });
                return true;
            }
            if (auto *list = qobject_cast<QListWidget *>(Object)) {
                eachRow(Element, list->count(), [&](int Index, const TVokSimpleXmlElem &Row) {
                    list->item(Index)->setText(rowValue(Row));
                });
                return true;
            }
            if (auto *tree = qobject_cast<QTreeWidget *>(Object)) {
                treeRows(tree, Element);
                return true;
            }
        } else if (Name == QLatin1String("lines")) {
            if (auto *memo = qobject_cast<QPlainTextEdit *>(Object)) {
                memoLines(memo, Element);
                return true;
            }
        } else if (Name == QLatin1String("tabs")) {
            QTabBar *bar = qobject_cast<QTabBar *>(Object);
            // A QTabWidget is not itself a QTabBar, so its inner bar is fetched; a standalone bar
            // was already found by the cast above.
            if (auto *tabs = qobject_cast<QTabWidget *>(Object))
                bar = tabs->tabBar();
            if (bar) {
                eachRow(Element, bar->count(), [&](int Index, const TVokSimpleXmlElem &Row) {
                    bar->setTabText(Index, rowValue(Row));
                });
                return true;
            }
        }
        return false;
    }
};

} // namespace

void InstallTranslatorWidgets()
{
    // The static object lives until the program ends, so the pointer handed over stays valid, and
    // a second call installs the same object again.
    static WidgetToolkit toolkit;
    SetTranslatorToolkit(&toolkit);
}
