#pragma once
// The roads a user takes through the main window to a subtitle list: the items of the Open and Save
// menus, a file opened through one of them (its file dialog answered with the file), a text typed into a
// subtitle in the editor's line editor, a tab clicked, a value typed into a field, and a line's position
// reached on the editor's "Advanced subtitle editor" tab.
#include <QAbstractItemModel>
#include <QAction>
#include <QApplication>
#include <QInputMethodEvent>
#include <QMenu>
#include <QString>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <gtest/gtest.h>

#include "EditorFormUnit.h"
#include "EditorViews.h"
#include "GlobalUnit.h"
#include "ModalDialogAnswerer.h"
#include "TypedKeys.h"
#include "VirtualEditTreeExt.h"
#include "VokValEdit.h"

// The submenu of Menu whose caption is Text, or nullptr.
inline QMenu *SubMenu(QMenu *Menu, const QString &Text)
{
    if (!Menu)
        return nullptr;
    for (QAction *a : Menu->actions())
        if (a->menu() && a->text() == Text)
            return a->menu();
    return nullptr;
}

// The command of Menu (not a submenu) whose caption is Text, or nullptr.
inline QAction *MenuItem(QMenu *Menu, const QString &Text)
{
    if (!Menu)
        return nullptr;
    for (QAction *a : Menu->actions())
        if (!a->menu() && a->text() == Text)
            return a;
    return nullptr;
}

// Opens Path into a list with an Open command, as the user does (the file dialog answered with it).
inline void OpenFromMenu(QAction *Command, const QString &Path)
{
    ModalDialogAnswerer answerer({ModalDialogAnswerer::fileDialog(0, Path)});
    Command->trigger();
    ASSERT_EQ(answerer.seen.size(), 1);
}

// Clicks the row of subtitle Row of the main list in the editor's grid, as a user picks a subtitle.
inline void ClickSubtitleRow(int Row)
{
    TVirtualEditTreeExt *grid = frmEditor->SubtitleTree;
    const QModelIndex cell = grid->CellIndex(grid->RootNode(Row), 5);
    grid->scrollTo(cell);
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, Qt::NoModifier, grid->visualRect(cell).center());
    ASSERT_EQ(CurrentSubtitleIndex, Row);
}

// Types Text at the end of a subtitle of the main list in the editor's line editor, the way an input
// method hands over what it composed: the subtitle's row clicked in the grid first.
inline void TypeIntoSubtitle(int Row, const QString &Text)
{
    ASSERT_NO_FATAL_FAILURE(ClickSubtitleRow(Row));
    frmEditor->memoText->setFocus();
    frmEditor->memoText->moveCursor(QTextCursor::End);
    QInputMethodEvent typed;
    typed.setCommitString(Text);
    QApplication::sendEvent(frmEditor->memoText, &typed);
}

// Clicks the tab of Tabs that holds the page named Page, as a user clicks it.
inline void ClickTab(QTabWidget *Tabs, const char *Page)
{
    const int tab = Tabs->indexOf(Tabs->findChild<QWidget *>(QLatin1String(Page)));
    ASSERT_GE(tab, 0) << Page;
    QTabBar *bar = Tabs->tabBar();
    ASSERT_FALSE(bar->tabRect(tab).isEmpty()) << Page;
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(tab).center());
    ASSERT_EQ(Tabs->currentIndex(), tab) << Page;
}

// Clicks into the box of Field and types Keys (TypeKeys), as a user does.
inline void TypeIntoField(TVokValEdit *Field, const char *Keys)
{
    QWidget *box = Field->EditBox();
    QTest::mouseClick(box, Qt::LeftButton);
    ASSERT_TRUE(box->hasFocus());
    TypeKeys(box, QString::fromLatin1(Keys));
}

// Clicks the row of subtitle Row of the main list in the editor's grid and the "Advanced subtitle editor"
// tab, as a user does to reach the position of the subtitle's first line.
inline void ShowLinePosition(int Row = 0)
{
    ASSERT_NO_FATAL_FAILURE(ClickSubtitleRow(Row));
    ASSERT_NO_FATAL_FAILURE(ClickTab(frmEditor->PageControlFunctions, "TabSheetAdvancedEditor"));
    ASSERT_TRUE(frmEditor->edLinePosX->isVisible());
}
