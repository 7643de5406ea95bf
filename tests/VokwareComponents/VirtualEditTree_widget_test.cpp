// The editable grid under real key and mouse events: editing started by typing (any printable
// character), committed with Enter, cancelled with Esc, moving between cells, each kind of in-place
// editor, the separate edit text, and the index-based selection routines.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QTest>

#include "GlobalUnit.h"
#include "GlobalUnitWidgets.h"
#include "HangDeadline.h"
#include "VTEditors.h"
#include "VirtualEditTreeExt.h"
#include "VokButtonEditOld.h"
#include "VokButtonValEditOld.h"
#include "VokwareCombo.h"

namespace {

// Types one character as the keyboard would, also outside ASCII.
void typeChar(QWidget *w, const QString &ch)
{
    // Qt's key codes for Latin letters are the upper-case code points, so "j" is sent as 0x4A,
    // Qt::Key_J, while the text of the event stays "j". A character such as "ж" has no such code
    // here and goes out as Key_unknown, leaving the text as the part that identifies it. The
    // string must not be empty, since its first character is read.
    const char16_t u = ch.at(0).toUpper().unicode();
    const Qt::Key key = u < 128 ? static_cast<Qt::Key>(u) : Qt::Key_unknown;
    QTest::sendKeyEvent(QTest::Click, w, key, ch, Qt::NoModifier);
}

// One call of the grid's new-text event as the fixture recorded it. The column is kept as the grid
// passed it, so it can be NoColumn.
struct newText {
    int row;
    int column;
    QString text;
};

// A window with a grid of rows x 2 columns over a table of texts the "window" keeps.
struct gridFixture {
    // Declared before the grid because the grid's initializer needs a constructed parent. The
    // window owns the grid and deletes it, so the fixture has no delete of its own.
    QWidget window;
    TVirtualEditTreeExt *grid = new TVirtualEditTreeExt(&window);
    QVector<QStringList> cells; // [column][row]
    // Its size is the number of commits, which is how the tests tell a stored edit from a
    // cancelled or unchanged one.
    QList<newText> stored;
    // The pairs are {column, row}, the reverse of the argument order of focusCell().
    QList<QPair<int, int>> selectCells;

    // The handlers set below capture this, so a fixture must stay where it was built and not be
    // copied. Zero rows and zero columns are both valid arguments.
    explicit gridFixture(int rows = 5, int columns = 2)
    {
        window.resize(400, 300);
        grid->setGeometry(0, 0, 400, 300);
        for (int c = 0; c < columns; ++c) {
            grid->Header()->AddColumn(QStringLiteral("Col %1").arg(c), 150);
            QStringList col;
            for (int r = 0; r < rows; ++r)
                col << QStringLiteral("r%1c%2").arg(r).arg(c);
            cells << col;
        }
        // A grid without columns still needs one list of texts: the handlers turn a negative
        // column into index 0 with std::max, so cells[0] has to exist.
        if (columns == 0) {
            QStringList col;
            for (int r = 0; r < rows; ++r)
                col << QStringLiteral("row %1").arg(r);
            cells << col;
        }
        // The text is looked up on each request, so a test can change cells after the fixture is
        // built and the next editor opens on the new text.
        grid->OnGetText = [this](TVirtualEditTree *, const PVirtualNode &node, TColumnIndex column, TVSTTextType,
                                 QString &text) { text = cells[std::max(0, column)][node.row()]; };
        // Does what a window would do, writing the text back to its table, and also records the
        // call. A test that installs its own handler loses both, and has to append to stored
        // itself if it wants to count commits.
        grid->OnNewText = [this](TVirtualEditTree *, const PVirtualNode &node, TColumnIndex column,
                                 const QString &text) {
            stored.append({node.row(), column, text});
            cells[std::max(0, column)][node.row()] = text;
        };
        grid->OnSelectCell = [this](TVirtualEditTreeExt *, int col, int row) { selectCells.append({col, row}); };
        grid->TreeOptions().Editable = true;
        grid->ApplyTreeOptions();
        grid->SetRootNodeCount(rows);
        window.show();
        window.activateWindow();
        // Focus and key handling depend on an active window, because QApplication::focusWidget()
        // reports a widget only for that one. EXPECT is used since the ASSERT macros return a
        // value expression, which a constructor does not allow.
        EXPECT_TRUE(QTest::qWaitForWindowActive(&window, HangDeadlineMs));
        grid->setFocus();
    }

    // Takes row first, then column; NoColumn is passed for a grid without columns. Only the focus
    // is set here, no edit is started.
    void focusCell(int row, int column)
    {
        grid->SetFocusedNode(grid->RootNode(row));
        grid->SetFocusedColumn(column);
    }
    // While an edit is open this is the widget that really receives the keyboard, which can be a
    // line inside the editor control and not the control itself. Tests send their keys here for
    // that reason.
    QWidget *focus() const { return QApplication::focusWidget(); }
    QLineEdit *editorLine() const
    {
        QWidget *w = grid->EditorControl();
        // A compound editor passes its focus on to an inner line, so the chain of focus proxies is
        // followed to its end. The result is null when no editor is open or when the last widget
        // is not a QLineEdit, as with a check box.
        while (w && w->focusProxy())
            w = w->focusProxy();
        return qobject_cast<QLineEdit *>(w);
    }
};

TEST(VirtualEditTree, TypingStartsAnEditWithThatCharacterAndEnterCommits)
{
    // Letters the old start set left out, non-Latin text and digits all start an edit.
    for (const QString &first : {QStringLiteral("j"), QStringLiteral("ж"), QStringLiteral("7"), QStringLiteral("+")}) {
        // A fresh grid for each character, so stored starts empty and the focus starts in the grid
        // on every pass.
        gridFixture f;
        f.focusCell(2, 0);
        typeChar(f.grid, first);
        ASSERT_TRUE(f.grid->IsEditing()) << first.toStdString();
        EXPECT_EQ(f.grid->EditorControl()->objectName(), QStringLiteral("__TreeEditor"));
        ASSERT_NE(f.editorLine(), nullptr);
        EXPECT_EQ(f.editorLine()->text(), first); // the character replaced the cell's text
        // The second character goes to the editor, not the grid, and must land after the first:
        // "j" then "x" gives "jx". Were the first character left selected, "x" would replace it.
        QTest::keyClicks(f.focus(), QStringLiteral("x"));
        QTest::keyClick(f.focus(), Qt::Key_Return);
        EXPECT_FALSE(f.grid->IsEditing());
        ASSERT_EQ(f.stored.size(), 1);
        EXPECT_EQ(f.stored[0].row, 2);
        EXPECT_EQ(f.stored[0].column, 0);
        EXPECT_EQ(f.stored[0].text, first + QStringLiteral("x"));
        // Focus has to come back to the grid after a commit, or the next key would not reach it.
        EXPECT_TRUE(f.grid->hasFocus());
    }
}

// A space does carry text, yet it must not open an editor, and neither may a letter pressed
// together with Ctrl. The cell is editable, so it is the key alone that decides here.
TEST(VirtualEditTree, BlanksAndShortcutsDoNotStartAnEdit)
{
    gridFixture f;
    f.focusCell(1, 0);
    QTest::keyClick(f.grid, Qt::Key_Space);
    EXPECT_FALSE(f.grid->IsEditing());
    QTest::keyClick(f.grid, Qt::Key_A, Qt::ControlModifier);
    EXPECT_FALSE(f.grid->IsEditing());
}

TEST(VirtualEditTree, EscCancelsAndAnUnchangedEditStoresNothing)
{
    gridFixture f;
    f.focusCell(1, 0);
    QTest::keyClicks(f.grid, QStringLiteral("q"));
    ASSERT_TRUE(f.grid->IsEditing());
    // The editor holds "q" at this point, a real change from "r1c0", so the empty stored list
    // shows that Esc discards it and not that there was nothing to store.
    QTest::keyClick(f.focus(), Qt::Key_Escape);
    EXPECT_FALSE(f.grid->IsEditing());
    EXPECT_TRUE(f.stored.isEmpty());
    EXPECT_EQ(f.cells[0][1], QStringLiteral("r1c0"));

    // F2 opens the editor on the cell's own text; Enter without a change stores nothing.
    QTest::keyClick(f.grid, Qt::Key_F2);
    ASSERT_TRUE(f.grid->IsEditing());
    EXPECT_EQ(f.editorLine()->text(), QStringLiteral("r1c0"));
    QTest::keyClick(f.focus(), Qt::Key_Return);
    EXPECT_FALSE(f.grid->IsEditing());
    EXPECT_TRUE(f.stored.isEmpty());
}

// Guards against re-entry. Storing a text runs window code, which may move the focus and so
// trigger the editor's own exit, or may call EndEditNode() directly; neither may store the same
// edit a second time.
TEST(VirtualEditTree, EndingWhileEndingStoresOnce)
{
    gridFixture f;
    // A child of the fixture's window but living on the stack. It is declared after the fixture,
    // so it is destroyed first and takes itself off the window's child list before the window
    // deletes its children.
    QLineEdit elsewhere(&f.window);
    elsewhere.show();
    // The window's new-text handler moves the focus away (the editor's exit) and ends again.
    f.grid->OnNewText = [&](TVirtualEditTree *, const PVirtualNode &node, TColumnIndex column, const QString &text) {
        f.stored.append({node.row(), column, text});
        elsewhere.setFocus();
        // An edit that is already ending refuses to be ended again and says so by returning false.
        EXPECT_FALSE(f.grid->EndEditNode());
    };
    f.focusCell(0, 0);
    QTest::keyClicks(f.grid, QStringLiteral("n"));
    ASSERT_TRUE(f.grid->IsEditing());
    QTest::keyClick(f.focus(), Qt::Key_Return);
    EXPECT_FALSE(f.grid->IsEditing());
    EXPECT_EQ(f.stored.size(), 1);

    // Leaving the editor by focus change accepts the text.
    f.grid->setFocus();
    QTest::keyClicks(f.grid, QStringLiteral("m"));
    ASSERT_TRUE(f.grid->IsEditing());
    // The same handler runs again here, nested EndEditNode() included, and the count goes from 1
    // to 2 and not to 3.
    elsewhere.setFocus();
    EXPECT_FALSE(f.grid->IsEditing());
    EXPECT_EQ(f.stored.size(), 2);
    EXPECT_EQ(f.stored.last().text, QStringLiteral("m"));
}

TEST(VirtualEditTree, ShiftEnterAndArrowKeysStayInTheEditor)
{
    gridFixture f;
    f.grid->Header()->Column(0)->SetEditLinkName(QStringLiteral("VokEdit"));
    f.focusCell(3, 0);
    QTest::keyClick(f.grid, Qt::Key_F2);
    ASSERT_TRUE(f.grid->IsEditing());
    QLineEdit *line = f.editorLine();
    // A caret in the middle of "r3c0" leaves room on both sides: Up takes it from 2 to 1 and Down
    // back to 2. At either end one of the two moves could not be seen.
    line->setCursorPosition(2);
    QTest::keyClick(f.focus(), Qt::Key_Return, Qt::ShiftModifier);
    EXPECT_TRUE(f.grid->IsEditing());
    QTest::keyClick(f.focus(), Qt::Key_Up); // moves the caret left, not the grid's focus
    EXPECT_TRUE(f.grid->IsEditing());
    EXPECT_EQ(line->cursorPosition(), 1);
    QTest::keyClick(f.focus(), Qt::Key_Down);
    EXPECT_EQ(line->cursorPosition(), 2);
    // The row is still 3, so neither arrow key got through to the grid behind the editor.
    EXPECT_EQ(f.grid->GetFocusedIndex(), 3);
    QTest::keyClick(f.focus(), Qt::Key_Tab); // Tab stays in the editor
    EXPECT_TRUE(f.grid->IsEditing());
    QTest::keyClick(f.focus(), Qt::Key_Escape);
}

TEST(VirtualEditTree, ArrowKeysMoveBetweenCellsAndReportTheSelectedCell)
{
    gridFixture f;
    f.focusCell(0, 0);
    // Placing the start cell can itself report a selected cell. The list is emptied so that it
    // holds just what the arrow keys cause.
    f.selectCells.clear();
    QTest::keyClick(f.grid, Qt::Key_Right);
    EXPECT_EQ(f.grid->GetFocusedColumn(), 1);
    EXPECT_EQ(f.grid->GetFocusedIndex(), 0);
    QTest::keyClick(f.grid, Qt::Key_Right); // no column further right: stays
    EXPECT_EQ(f.grid->GetFocusedColumn(), 1);
    QTest::keyClick(f.grid, Qt::Key_Down);
    EXPECT_EQ(f.grid->GetFocusedIndex(), 1);
    EXPECT_EQ(f.grid->GetFocusedColumn(), 1);
    QTest::keyClick(f.grid, Qt::Key_Left);
    EXPECT_EQ(f.grid->GetFocusedColumn(), 0);
    // Pairs of {column, row}. Four arrow keys give three entries: Right reports {1, 0}, the second
    // Right moves nowhere and reports nothing, Down gives {1, 1} and Left {0, 1}.
    const QList<QPair<int, int>> expected{{1, 0}, {1, 1}, {0, 1}};
    EXPECT_EQ(f.selectCells, expected);

    // Moving to another cell with the mouse while editing ends the edit and keeps the text.
    QTest::keyClicks(f.grid, QStringLiteral("z"));
    ASSERT_TRUE(f.grid->IsEditing());
    // The edit runs in row 1, column 0, where the arrow keys ended, and the click goes to row 4.
    // The text must therefore land in cells[0][1], the cell being left, and not in the one
    // clicked.
    const QRect other = f.grid->visualRect(f.grid->CellIndex(f.grid->RootNode(4), 0));
    QTest::mouseClick(f.grid->viewport(), Qt::LeftButton, Qt::NoModifier, other.center());
    EXPECT_FALSE(f.grid->IsEditing());
    EXPECT_EQ(f.cells[0][1], QStringLiteral("z"));
    EXPECT_EQ(f.grid->GetFocusedIndex(), 4);
}

TEST(VirtualEditTree, ColumnsThatAreNotEditableAndGridsWithoutColumns)
{
    gridFixture f;
    // The grid as a whole is editable, set by the fixture, so this shows that a single column can
    // still opt out.
    f.grid->Header()->Column(1)->SetEditable(false);
    f.focusCell(2, 1);
    QTest::keyClicks(f.grid, QStringLiteral("7"));
    EXPECT_FALSE(f.grid->IsEditing());

    // The window's editing event is asked and may refuse.
    int asked = 0;
    // The answer goes back through the reference. One key press must ask exactly once, which the
    // counter checks, and a refusal leaves the grid without an editor.
    f.grid->OnEditing = [&](TVirtualEditTree *, const PVirtualNode &, TColumnIndex, bool &allowed) {
        ++asked;
        allowed = false;
    };
    f.focusCell(2, 0);
    QTest::keyClicks(f.grid, QStringLiteral("7"));
    EXPECT_FALSE(f.grid->IsEditing());
    EXPECT_EQ(asked, 1);

    // Without columns the header's link edits (here a check box).
    gridFixture g(3, 0);
    // The box starts checked from "True", Space clears it and Enter stores "False". Without the
    // toggle there would be no change and so nothing to store.
    g.cells[0][1] = QStringLiteral("True");
    g.grid->Header()->SetEditLinkName(QStringLiteral("Check"));
    g.focusCell(1, NoColumn);
    ASSERT_TRUE(g.grid->EditNode(g.grid->RootNode(1), NoColumn));
    auto *box = qobject_cast<QCheckBox *>(g.grid->EditorControl());
    ASSERT_NE(box, nullptr);
    EXPECT_TRUE(box->isChecked());
    QTest::keyClick(box, Qt::Key_Space);
    QTest::keyClick(box, Qt::Key_Return);
    ASSERT_EQ(g.stored.size(), 1);
    // The event reports NoColumn itself, not column 0, although the fixture keeps the text in
    // cells[0].
    EXPECT_EQ(g.stored[0].column, NoColumn);
    EXPECT_EQ(g.stored[0].text, QStringLiteral("False"));
}

TEST(VirtualEditTree, CheckLinkReadsItsTextsIgnoringCase)
{
    // Text that is neither of the two known words falls back to unchecked, or to the grey third
    // state if the link allows it: "maybe" gives Unchecked in one row and PartiallyChecked in the
    // other.
    struct row { QString text; bool allowGrayed; Qt::CheckState state; };
    const row rows[] = {
        {"TRUE", false, Qt::Checked},   {"false", false, Qt::Unchecked},
        {"maybe", false, Qt::Unchecked}, {"maybe", true, Qt::PartiallyChecked},
    };
    for (const row &r : rows) {
        gridFixture f;
        f.grid->Header()->Column(0)->SetEditLinkName(QStringLiteral("Check"));
        auto *link = qobject_cast<TCheckEditLink *>(f.grid->Header()->Column(0)->EditLink());
        ASSERT_NE(link, nullptr);
        // Set before EditNode(), because the state of the box is worked out from the cell's text
        // when the editor opens.
        link->AllowGrayed = r.allowGrayed;
        f.cells[0][0] = r.text;
        ASSERT_TRUE(f.grid->EditNode(f.grid->RootNode(0), 0));
        EXPECT_EQ(link->CheckBox()->checkState(), r.state) << r.text.toStdString();
        QTest::keyClick(f.focus(), Qt::Key_Escape);
        // Opening an editor on "maybe" and leaving with Esc must not turn the cell into one of the
        // check box's own texts.
        EXPECT_TRUE(f.stored.isEmpty());
    }
}

TEST(VirtualEditTree, ComboLinkListTakesEnterWhileOpen)
{
    gridFixture f;
    f.grid->Header()->Column(1)->SetEditLinkName(QStringLiteral("VokCombo"));
    auto *link = qobject_cast<TVokComboEditLink *>(f.grid->Header()->Column(1)->EditLink());
    ASSERT_NE(link, nullptr);
    link->SetPickList({QStringLiteral("alpha"), QStringLiteral("beta"), QStringLiteral("gamma")});
    // The cell starts on the first item of the list, which fixes where the Down keys below begin:
    // alpha, beta, gamma.
    f.cells[1][0] = QStringLiteral("alpha");
    f.focusCell(0, 1);
    QTest::keyClick(f.grid, Qt::Key_F2);
    ASSERT_TRUE(f.grid->IsEditing());
    TVokCombo *combo = link->Combo();
    // Alt+Down opens the list. From then until it closes, Enter belongs to the list; only the next
    // Enter reaches the edit and commits it. A grid that took the first one would end the edit
    // before the picked item was accepted.
    QTest::keyClick(combo, Qt::Key_Down, Qt::AltModifier);
    ASSERT_TRUE(combo->DroppedDown());
    QTest::keyClick(combo, Qt::Key_Down);
    QTest::keyClick(combo, Qt::Key_Down);
    QTest::keyClick(combo, Qt::Key_Return); // picks the item, the edit goes on
    EXPECT_FALSE(combo->DroppedDown());
    EXPECT_TRUE(f.grid->IsEditing());
    EXPECT_EQ(combo->text(), QStringLiteral("gamma"));
    QTest::keyClick(combo, Qt::Key_Return);
    EXPECT_FALSE(f.grid->IsEditing());
    ASSERT_EQ(f.stored.size(), 1);
    EXPECT_EQ(f.stored[0].text, QStringLiteral("gamma"));
}

TEST(VirtualEditTree, ButtonLinkReportsButtonsAndADialogsChoiceWinsOverTypedText)
{
    gridFixture f;
    f.grid->Header()->Column(0)->SetEditLinkName(QStringLiteral("VokButtonEdit"));
    auto *link = qobject_cast<TVokButtonEditEditLink *>(f.grid->Header()->Column(0)->EditLink());
    ASSERT_NE(link, nullptr);
    // The settings are made on the link before an editor exists. BtnTxt counts from 0 while the
    // buttons are numbered from 1, so BtnTxt[0] is the caption of button 1.
    link->Settings.BtnCount = 2;
    link->Settings.BtnTxt[0] = QStringLiteral("...");
    link->Settings.BtnTxt[1] = QStringLiteral("X");
    QList<int> clicks;
    f.grid->OnEditorButtonClick = [&](QObject *sender, int button, TColumnIndex column) {
        EXPECT_EQ(sender->objectName(), QStringLiteral("__TreeEditor"));
        EXPECT_EQ(column, 0);
        clicks << button;
        // Writes straight to the table, past the new-text event, so stored stays empty although
        // the cell changes. Button 2 only reports its click.
        if (button == 1)
            f.cells[0][f.grid->GetFocusedIndex()] = QStringLiteral("/chosen/by/dialog.srt"); // what a dialog stores
    };
    f.focusCell(1, 0);
    QTest::keyClicks(f.grid, QStringLiteral("typed"));
    ASSERT_TRUE(f.grid->IsEditing());
    QTest::keyClicks(f.focus(), QStringLiteral("more"));
    auto *edit = qobject_cast<TVokButtonEditOld *>(f.grid->EditorControl());
    ASSERT_NE(edit, nullptr);
    // Button 2 comes first to show that a click alone does not end the edit; button 1 then changes
    // the cell underneath the typed "typedmore".
    QTest::mouseClick(edit->Button(2), Qt::LeftButton);
    QTest::mouseClick(edit->Button(1), Qt::LeftButton);
    EXPECT_EQ((QList<int>{2, 1}), clicks);
    // The editor shows the dialog's choice; ending the edit does not overwrite it with the typing.
    EXPECT_EQ(edit->GetText(), QStringLiteral("/chosen/by/dialog.srt"));
    QTest::keyClick(f.focus(), Qt::Key_Return);
    EXPECT_FALSE(f.grid->IsEditing());
    // If the end of the edit had stored the editor's text, there would be one entry here, even
    // with the right path in it.
    EXPECT_TRUE(f.stored.isEmpty());
    EXPECT_EQ(f.cells[0][1], QStringLiteral("/chosen/by/dialog.srt"));
}

TEST(VirtualEditTree, ValidatingButtonLinkKeepsTheUnitTheUserSwitchedTo)
{
    // The frame rate is a global that the conversion between time and frames uses, so it is set to
    // a known value and put back at the end for the tests that follow.
    const double oldRate = GlobalFPS;
    SetGlobalFPS(25);
    gridFixture f;
    f.grid->Header()->Column(0)->SetEditLinkName(QStringLiteral("VokButtonEdit"));
    auto *link = qobject_cast<TVokButtonEditEditLink *>(f.grid->Header()->Column(0)->EditLink());
    // With Validate set the link creates a TVokButtonValEditOld, the class that both the button
    // handler and the cast below expect.
    link->Validate = true;
    link->Settings.ValType = etHMS;
    // Far above both values that occur here, 2.5 and 62, so the limit plays no part in the result.
    link->Settings.ValMaxValue = 100000;
    link->Settings.BtnCount = 1;
    link->Settings.BtnTxt[0] = QStringLiteral("HMS");
    // The unit button switches the editor between time and frames.
    f.grid->OnEditorButtonClick = [](QObject *sender, int, TColumnIndex) {
        SwitchButtonValEditOldUnit(qobject_cast<TVokButtonValEditOld *>(sender));
    };
    f.cells[0][0] = QStringLiteral("0:00:02.500");
    ASSERT_TRUE(f.grid->EditNode(f.grid->RootNode(0), 0));
    auto *edit = qobject_cast<TVokButtonValEditOld *>(f.grid->EditorControl());
    ASSERT_NE(edit, nullptr);
    QTest::mouseClick(edit->Button(1), Qt::LeftButton);
    // 2.5 seconds at 25 frames a second are 62.5 frames. Rounding halves upwards would show 63.
    EXPECT_EQ(edit->GetText(), QStringLiteral("62")); // 62.5 frames, halves to even
    QTest::keyClick(f.focus(), Qt::Key_Return);
    ASSERT_EQ(f.stored.size(), 1);
    EXPECT_EQ(f.stored[0].text, QStringLiteral("62"));
    // The link started with etHMS and now holds etInt64: the unit picked in the editor was written
    // back to the settings that a later editor is set up from.
    EXPECT_EQ(link->Settings.ValType, etInt64);
    SetGlobalFPS(oldRate);
}

TEST(VirtualEditTree, MultiTypeLinkChangesKindPerRow)
{
    gridFixture f;
    f.grid->Header()->Column(1)->SetEditLinkName(QStringLiteral("VokMultiTypeEditlink"));
    auto *link = qobject_cast<TVokMultiTypeEditlink *>(f.grid->Header()->Column(1)->EditLink());
    ASSERT_NE(link, nullptr);
    // The event comes before the editor is created, which is what lets it choose the kind for each
    // row. All rows of the column share this one link, so ButtonImmediately is cleared first;
    // otherwise the value set for row 2 would carry over to the next row edited.
    f.grid->OnEditing = [&](TVirtualEditTree *, const PVirtualNode &node, TColumnIndex, bool &) {
        link->ButtonImmediately = false;
        switch (node.row()) {
        case 0: link->EditType = meCheck; link->CheckValueFalse = "No"; link->CheckValueTrue = "Yes"; break;
        case 1: link->EditType = meButtonValEdit; link->ValType = etInt64; link->ValMaxValue = 100; break;
        case 2: link->EditType = meButtonEdit; link->ButtonImmediately = true; break;
        default: link->EditType = meEdit; break;
        }
    };
    QList<int> clicks;
    f.grid->OnEditorButtonClick = [&](QObject *, int button, TColumnIndex) { clicks << button; };

    // Lower case on purpose: "yes" has to match the link's own "Yes" and check the box.
    f.cells[1][0] = QStringLiteral("yes");
    ASSERT_TRUE(f.grid->EditNode(f.grid->RootNode(0), 1));
    ASSERT_NE(qobject_cast<QCheckBox *>(f.grid->EditorControl()), nullptr);
    EXPECT_TRUE(qobject_cast<QCheckBox *>(f.grid->EditorControl())->isChecked());
    QTest::keyClick(f.focus(), Qt::Key_Escape);

    // A validating editor refuses letters and clamps to its limits.
    f.cells[1][1] = QStringLiteral("5");
    f.focusCell(1, 1);
    QTest::keyClicks(f.grid, QStringLiteral("2"));
    ASSERT_TRUE(f.grid->IsEditing());
    ASSERT_NE(qobject_cast<TVokButtonValEditOld *>(f.grid->EditorControl()), nullptr);
    // The "2" that opened the editor replaced the "5", the "a" is refused, and "50" makes it 250,
    // which is over the limit of 100. The stored text is therefore "100".
    QTest::keyClicks(f.focus(), QStringLiteral("a50"));
    QTest::keyClick(f.focus(), Qt::Key_Return);
    ASSERT_EQ(f.stored.size(), 1);
    EXPECT_EQ(f.stored.last().text, QStringLiteral("100"));

    // ButtonImmediately: button 1 as soon as the editor is filled.
    ASSERT_TRUE(f.grid->EditNode(f.grid->RootNode(2), 1));
    // No button was clicked in this test, so the single 1 comes from opening row 2. It also shows
    // that the editors of rows 0 and 1 pressed nothing.
    EXPECT_EQ(clicks, QList<int>{1});
    QTest::keyClick(f.focus(), Qt::Key_Escape);
}

TEST(VirtualEditTree, EditTextIsWhatTheEditorStartsFromAndWhatTheCellShows)
{
    gridFixture f;
    // The edit text is separate from the display text that OnGetText keeps supplying, for instance
    // "raw2" against "r2c0" in row 2.
    f.grid->OnGetEditText = [](TVirtualEditTree *, const PVirtualNode &node, TColumnIndex, TVSTTextType,
                               QString &text) { text = QStringLiteral("raw%1").arg(node.row()); };
    f.focusCell(2, 0);
    QTest::keyClick(f.grid, Qt::Key_F2);
    ASSERT_TRUE(f.grid->IsEditing());
    EXPECT_EQ(f.editorLine()->text(), QStringLiteral("raw2"));
    // Only the cell being edited shows its edit text. Row 3 keeps its display text meanwhile, and
    // row 2 goes back to "r2c0" once the edit is cancelled.
    EXPECT_EQ(f.grid->model()->data(f.grid->CellIndex(f.grid->RootNode(2), 0)).toString(), QStringLiteral("raw2"));
    EXPECT_EQ(f.grid->Text(f.grid->RootNode(3), 0), QStringLiteral("r3c0"));
    QTest::keyClick(f.focus(), Qt::Key_Escape);
    EXPECT_EQ(f.grid->Text(f.grid->RootNode(2), 0), QStringLiteral("r2c0"));
}

TEST(VirtualEditTree, LinkRegistryByName)
{
    // A link class is identified by its QMetaObject, so the comparisons below are between
    // addresses. The names are the ones that SetEditLinkName() is given elsewhere in these tests.
    const struct { TEditLinkClass cls; const char *name; } rows[] = {
        {&TCheckEditLink::staticMetaObject, "Check"},
        {&TVokEditEditLink::staticMetaObject, "VokEdit"},
        {&TVokComboEditLink::staticMetaObject, "VokCombo"},
        {&TVokButtonEditEditLink::staticMetaObject, "VokButtonEdit"},
        {&TVokMultiTypeEditlink::staticMetaObject, "VokMultiTypeEditlink"},
    };
    for (const auto &r : rows) {
        EXPECT_EQ(GetLinkName(r.cls), QLatin1String(r.name));
        EXPECT_EQ(FindEditLinkClass(QLatin1String(r.name)), r.cls);
        EXPECT_EQ(FindEditLinkClass(QString::fromLatin1(r.name).toLower()), r.cls);
        // Registering a class twice is refused with false, which keeps each name tied to one
        // class.
        EXPECT_FALSE(RegisterEditLink(r.cls)); // already there
    }
    EXPECT_EQ(FindEditLinkClass(QStringLiteral("Nothing")), nullptr);

    gridFixture f;
    TVirtualEditableColumn *c = f.grid->Header()->Column(0);
    c->SetEditLinkName(QStringLiteral("VokEdit"));
    EXPECT_EQ(c->EditLinkName(), QStringLiteral("VokEdit"));
    // An unknown name does not leave the earlier link in place: the column ends up without one,
    // and its name reads back empty.
    c->SetEditLinkName(QStringLiteral("Unknown"));
    EXPECT_EQ(c->EditLink(), nullptr);
    EXPECT_EQ(c->EditLinkName(), QString());
}

TEST(VirtualEditTree, SelectionRoutinesByIndex)
{
    // With no rows the focus index is -1, not 0, so callers can tell "no row" from the first row.
    gridFixture empty(0);
    EXPECT_EQ(empty.grid->GetFocusedIndex(), -1);
    EXPECT_TRUE(empty.grid->GetSelectedIndexes().isEmpty());

    gridFixture f;
    f.grid->SetSelected(f.grid->RootNode(4), true);
    // Three flags for five rows: rows 0 to 2 are set from the list, and row 4 keeps the selection
    // made just before. The focus goes to row 0, the first row selected.
    f.grid->SelectByFlags({true, false, true}); // rows 3 and 4 keep their state
    EXPECT_EQ(f.grid->GetSelectedIndexes(), (TIndexSelection{0, 2, 4}));
    EXPECT_EQ(f.grid->GetFocusedIndex(), 0);
    EXPECT_EQ(f.grid->GetFocusedColumn(), 0);

    f.grid->SelectNodeByIndex(3, 1);
    EXPECT_EQ(f.grid->GetSelectedIndexes(), TIndexSelection{3});
    EXPECT_EQ(f.grid->GetFocusedIndex(), 3);
    EXPECT_EQ(f.grid->GetFocusedColumn(), 1);
    f.grid->SelectNodeByIndex(2, 7); // a column beyond the count gives 0
    EXPECT_EQ(f.grid->GetFocusedColumn(), 0);
    f.grid->SelectNodeByIndex(99, 1); // nothing at 99: all unselected, the focus stays
    EXPECT_TRUE(f.grid->GetSelectedIndexes().isEmpty());
    EXPECT_EQ(f.grid->GetFocusedIndex(), 2);

    gridFixture tall(100);
    // A hundred rows do not fit in the 300 pixels of the grid, so row 90 can only meet the
    // viewport after scrolling. Intersecting is enough; the row need not be wholly visible.
    tall.grid->SelectNodeByIndex(90, 0); // the newly focused row is scrolled into view
    EXPECT_TRUE(tall.grid->viewport()->rect().intersects(tall.grid->CellRect(tall.grid->RootNode(90), 0)));

    f.grid->SelectAllNodes();
    EXPECT_EQ(f.grid->SelectedCount(), 5);
    // Clears the focus as well as the selection, unlike SelectNodeByIndex() with a missing row,
    // which leaves the focus where it was.
    f.grid->UnselectAll();
    EXPECT_EQ(f.grid->GetFocusedIndex(), -1);
    EXPECT_EQ(f.grid->SelectedCount(), 0);
}

TEST(VirtualEditTree, MouseSelectionAndDoubleClickEditing)
{
    gridFixture f;
    // Options are changed in place and then handed to the grid with ApplyTreeOptions(), the same
    // two steps the fixture takes for Editable.
    f.grid->TreeOptions().EditOnDblClick = true;
    f.grid->ApplyTreeOptions();
    const QRect r1 = f.grid->visualRect(f.grid->CellIndex(f.grid->RootNode(1), 0));
    const QRect r3 = f.grid->visualRect(f.grid->CellIndex(f.grid->RootNode(3), 1));
    QTest::mouseClick(f.grid->viewport(), Qt::LeftButton, Qt::NoModifier, r1.center());
    // The range runs from the row clicked before, 1, to row 3. The second click is in column 1,
    // which is where the focused column goes.
    QTest::mouseClick(f.grid->viewport(), Qt::LeftButton, Qt::ShiftModifier, r3.center());
    EXPECT_EQ(f.grid->GetSelectedIndexes(), (TIndexSelection{1, 2, 3}));
    EXPECT_EQ(f.grid->GetFocusedColumn(), 1);
    // A double click: press and release, then the double-click event.
    QTest::mouseClick(f.grid->viewport(), Qt::LeftButton, Qt::NoModifier, r1.center());
    QTest::mouseDClick(f.grid->viewport(), Qt::LeftButton, Qt::NoModifier, r1.center());
    EXPECT_TRUE(f.grid->IsEditing());
    EXPECT_EQ(f.grid->EditNodeIndex().row(), 1);
}

TEST(VirtualEditTree, RowsGoingAwayWhileEditingCancelTheEdit)
{
    gridFixture f;
    f.focusCell(4, 0);
    QTest::keyClicks(f.grid, QStringLiteral("k"));
    ASSERT_TRUE(f.grid->IsEditing());
    // Going from 5 rows to 2 removes row 4, the one being edited. The typed "k" must be dropped,
    // because its row no longer exists when the edit ends.
    f.grid->SetRootNodeCount(2);
    EXPECT_FALSE(f.grid->IsEditing());
    EXPECT_TRUE(f.stored.isEmpty());
    EXPECT_EQ(f.grid->model()->rowCount(), 2);
}

TEST(VirtualEditTree, NodesWithChildrenAreIndexedWithinTheirParent)
{
    gridFixture f(3);
    // Replaces the fixture's handler, which looks only at node.row() and would give a child the
    // text of a top-level row. Here the text is parent/row/column, with -1 as the parent of a
    // top-level node.
    f.grid->OnGetText = [](TVirtualEditTree *, const PVirtualNode &node, TColumnIndex column, TVSTTextType,
                           QString &text) {
        text = QStringLiteral("%1/%2/%3").arg(node.parent().isValid() ? node.parent().row() : -1).arg(node.row()).arg(column);
    };
    f.grid->SetChildCount(f.grid->RootNode(1), 2);
    f.grid->FullExpand();
    // Tree order: 0, 1, 1.0, 1.1, 2
    QStringList order;
    for (PVirtualNode n = f.grid->GetFirst(); n.isValid(); n = f.grid->GetNext(n))
        order << f.grid->Text(n, 0);
    EXPECT_EQ(order, (QStringList{"-1/0/0", "-1/1/0", "1/0/0", "1/1/0", "-1/2/0"}));
    f.grid->SelectNodeByIndex(1, 0); // row 1 of the top level and of node 1
    // The index is a row within its parent, so two nodes match and the result holds 1 twice. Equal
    // entries are kept, and the list alone does not tell which parent each belongs to.
    EXPECT_EQ(f.grid->GetSelectedIndexes(), (TIndexSelection{1, 1}));
}

TEST(VirtualEditTree, FocusedCellAndSelectedRowsArePaintedInTheProgramsColours)
{
    gridFixture f;
    f.grid->SelectByFlags({false, true, true});
    // The focus moves after the selection is made, and row 1 must stay selected, since its colour
    // is probed below. Row 2 is both selected and focused, and there the focus colour has to win.
    f.focusCell(2, 1);
    f.grid->setFocus();
    // The cell rectangles are used directly as positions in this image, which holds at a device
    // pixel ratio of 1.
    const QImage image = f.grid->viewport()->grab().toImage();
    const QRect focused = f.grid->CellRect(f.grid->RootNode(2), 1);
    const QRect selected = f.grid->CellRect(f.grid->RootNode(1), 1);
    const QRect plain = f.grid->CellRect(f.grid->RootNode(4), 1);
    // Away from the text and the frame: the right end of each cell, vertically centred.
    auto probe = [&](const QRect &r) { return image.pixelColor(r.right() - 6, r.center().y()); };
    EXPECT_EQ(probe(focused), QColor(0, 0, 255));           // FocusColor
    EXPECT_EQ(probe(selected), QColor(166, 203, 240));      // the selected rows' colour
    EXPECT_NE(probe(plain), QColor(166, 203, 240));
    // The selection frame (SelBorderColor) runs along the top of the first selected row.
    EXPECT_EQ(image.pixelColor(selected.center().x(), selected.top()), QColor(0, 0, 255));

    // The second grab paints the viewport anew, so the new colour shows without an explicit
    // repaint.
    f.grid->VETVokOptions()->SetFocusColor(clRed);
    const QImage again = f.grid->viewport()->grab().toImage();
    EXPECT_EQ(again.pixelColor(focused.right() - 6, focused.center().y()), QColor(255, 0, 0));
}

} // namespace
