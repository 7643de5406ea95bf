// The editor's grid commands on a five-subtitle document (what the list and the selection are after
// insert, remove, split and merge, with the questions answered both ways) and the tool tabs of the function
// panel as their tool windows float, hide and come back.
#include <QApplication>
#include <QCursor>
#include <QDockWidget>
#include <QMenu>
#include <QPushButton>
#include <QTabWidget>
#include <QToolBar>
#include <QTest>
#include <gtest/gtest.h>

#include <memory>

#include "EditorFormUnit.h"
#include "GlobalUnit.h"
#include "HangDeadline.h"
#include "MainUnit.h"
#include "ModalDialogAnswerer.h"
#include "ProgramWindows.h"
#include "QStringPrinter.h"
#include "ScriptedMessageBox.h"
#include "SplitSubtitleUnit.h"
#include "SubtitlesUnit.h"

namespace {

// These tests trigger the editor's own actions and then read the result from shared state: the
// subtitle list, the grid's selection and focus, and the index of the edited row. The program's
// windows outlive each test, so setting up rebuilds the document and tearing down gives activation
// back to the main window. Tests that run several cases call the set-up again between them, so it
// must also work on a document that a command has already changed. Scripted answers have to exist
// before the action that asks is triggered. The second fixture builds on the first and also
// restores the tool windows.
class EditorCommands : public ::testing::Test
{
protected:
    // gtest runs this once per suite, and FunctionPanel inherits it, so it runs for that suite
    // too.
    static void SetUpTestSuite()
    {
        ShowProgramWindowsOnce(true);
    }

    // Tests also call this directly to start a new case. Clearing before adding keeps the count at
    // five however often it runs.
    void SetUp() override
    {
        StartInFramesAt25Fps();
        frmMain->mainPageControl->setCurrentIndex(0);
        // Five subtitles in frames: a 10-20, b 30-40, c 50-60, d 70-80, e 90-100.
        MainSubtitles->Clear();
        MainSubtitles->SetTimeMode(0);
        const char *texts[] = {"a", "b", "c", "d", "e"};
        for (int i = 0; i < 5; ++i) {
            TSubtitle *s = MainSubtitles->Add();
            // For i = 2 this gives 50 and 60. The ten-frame gap before the next start at 70 lets a
            // test tell "starts where the previous one ends" from "starts where the next one
            // begins".
            s->SetFrame(stStart, 10 + 20 * i);
            s->SetFrame(stEnd, 20 + 20 * i);
            s->SetLineValue(0, 0, QString::fromLatin1(texts[i]));
        }
        // Cleared after the filling, so that a flag found set later in a test comes from the
        // command under test.
        MainSubtitles->SetModified(false);
        // The list was changed directly, so the views are brought into line before a test selects
        // rows by index.
        RefreshSubtitleViews();
    }

    void TearDown() override
    {
        MainSubtitles->SetModified(false);
        SecondSubtitles->SetModified(false);
        // A dialog or a floating tool window took the activation; the tests after these type into the
        // main window.
        frmMain->activateWindow();
        QApplication::setActiveWindow(frmMain);
        // A failed assertion leaves only this function, so the focus below is cleared only once
        // the window is active.
        ASSERT_TRUE(QTest::qWaitForWindowActive(frmMain, HangDeadlineMs));
        // The window gives its focus back to the control that had it; the tests after these start
        // with none focused, as they do when run alone.
        if (QWidget *focused = QApplication::focusWidget())
            focused->clearFocus();
    }

    static TVirtualEditTreeExt *grid() { return frmEditor->SubtitleTree; }

    // Builds one flag per subtitle: {1, 3} becomes no, yes, no, yes, no. Every row must be below
    // Count(), as the vector does not grow on access. An empty list selects nothing.
    static void selectRows(std::initializer_list<int> Rows)
    {
        QVector<bool> flags(MainSubtitles->Count(), false);
        for (int r : Rows)
            flags[r] = true;
        grid()->SelectByFlags(flags);
    }

    // The texts of the list, one letter per subtitle, lines joined by "|".
    static QString texts()
    {
        // A subtitle with the lines "c" and "c2" comes out as "c|c2", and an empty document as an
        // empty string.
        QStringList all;
        for (int i = 0; i < MainSubtitles->Count(); ++i) {
            QStringList lines;
            for (int l = 0; l < MainSubtitles->Items(i)->GetLineCount(); ++l)
                lines << MainSubtitles->Items(i)->GetLineValue(l, 0);
            all << lines.join(QLatin1Char('|'));
        }
        return all.join(QLatin1Char(' '));
    }

    static QVector<int> selection()
    {
        // Held in a local so that begin() and end() belong to the same container.
        const TIndexSelection sel = grid()->GetSelectedIndexes();
        return QVector<int>(sel.begin(), sel.end());
    }
};

TEST_F(EditorCommands, InsertPutsANewSubtitleBeforeOrAfterTheFocusedRowAndSelectsIt)
{
    struct Case {
        const char *Name;
        int Focused; // -1: no row focused
        bool After;
        int Row;     // where the new subtitle lands and what is selected after
        Int64 Start; // it starts where the one before it ends
    };
    // The start follows from the row above the landing place. Before row 2 that is b, ending at
    // 40; after row 2 it is c, ending at 60; after the last row it is e, ending at 100. At row 0
    // nothing comes before, so the start is 0, and with no row focused both commands land there.
    const Case cases[] = {
        {"before row 2", 2, false, 2, 40},
        {"after row 2", 2, true, 3, 60},
        {"before the first row", 0, false, 0, 0},
        {"after the last row appends", 4, true, 5, 100},
        {"after, no row focused", -1, true, 0, 0},
        {"before, no row focused", -1, false, 0, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.Name);
        SetUp();
        if (c.Focused >= 0)
            grid()->SelectNodeByIndex(c.Focused, 5);
        else
            grid()->SetFocusedNode(PVirtualNode());
        // The command works from the focused row, so a wrong focus would make the remaining checks
        // meaningless. No focus reads as -1.
        ASSERT_EQ(grid()->GetFocusedIndex(), c.Focused);
        (c.After ? frmEditor->aInsertAfter : frmEditor->aInsertBefore)->trigger();
        // Fatal on a mismatch, because the append case goes on to read index 5.
        ASSERT_EQ(MainSubtitles->Count(), 6);
        EXPECT_EQ(grid()->RootNodeCount(), 6);
        TSubtitle *s = MainSubtitles->Items(c.Row);
        EXPECT_EQ(s->GetText(), QStringLiteral("New subtitle"));
        EXPECT_EQ(s->GetFrame(stStart), c.Start);
        EXPECT_EQ(selection(), QVector<int>{c.Row});
        EXPECT_EQ(grid()->GetFocusedIndex(), c.Row);
        // The row in the line editor has to move along with the selection and the focus.
        EXPECT_EQ(CurrentSubtitleIndex, c.Row);
        EXPECT_TRUE(MainSubtitles->Modified());
    }
}

TEST_F(EditorCommands, RemoveAsksThenDeletesTheSelectedRowsAndSelectsTheFirstOfThem)
{
    struct Case {
        const char *Name;
        std::initializer_list<int> Rows;
        int Answer;
        const char *Left;
        // -1 is already taken for "nothing selected", hence a separate value here.
        int Selected; // -2: the row that was in the line editor
    };
    // The row selected afterwards is the first removed index, limited to the last row left.
    // Removing 1, 3 and 4 leaves two rows, so index 1 still exists and is selected. Removing 3 and
    // 4 leaves three, so index 3 falls back to 2.
    const Case cases[] = {
        {"rows 1, 3 and 4", {1, 3, 4}, IDYES, "a c", 1},
        {"rows 0 and 2", {0, 2}, IDYES, "b d e", 0},
        {"fewer rows remain than the first index: the new last row", {3, 4}, IDYES, "a b c", 2},
        {"every row", {0, 1, 2, 3, 4}, IDYES, "", -1},
        {"answered No", {1, 3}, IDNO, "a b c d e", -2},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.Name);
        SetUp();
        grid()->SelectNodeByIndex(2, 0); // the row in the line editor
        selectRows(c.Rows);
        // Read after the rows are selected and before the command runs, so it is the row being
        // edited when the question appears.
        const int edited = CurrentSubtitleIndex;
        ScriptedMessageBox box({c.Answer});
        frmEditor->aRemove->trigger();
        ASSERT_EQ(box.calls.size(), 1);
        EXPECT_EQ(box.calls[0].Text, QStringLiteral("Do you want to remove selected subtitles?"));
        EXPECT_EQ(box.calls[0].Kind, MK_Information);
        // The mask drops the icon and default-button bits and compares only the set of buttons.
        EXPECT_EQ(box.calls[0].Buttons & MB_TYPEMASK, MB_YESNO);
        EXPECT_EQ(texts(), QString::fromLatin1(c.Left));
        EXPECT_EQ(grid()->RootNodeCount(), MainSubtitles->Count());
        const int selected = c.Selected == -2 ? edited : c.Selected;
        // A negative expectation stands for an empty selection, as after removing every row.
        EXPECT_EQ(selection(), selected < 0 ? QVector<int>{} : QVector<int>{selected});
        EXPECT_EQ(MainSubtitles->Modified(), c.Answer == IDYES);
    }
}

TEST_F(EditorCommands, SplitCutsTheFocusedRowInTwoAndKeepsItSelected)
{
    // A second line gives the split a place to divide the text: "c|c2" becomes "c" and "c2".
    MainSubtitles->Items(2)->SetLineValue(1, 0, QStringLiteral("c2"));
    RefreshSubtitleViews();
    grid()->SelectNodeByIndex(2, 0);
    {
        // The handler is in place before the trigger, because a modal dialog holds up the caller
        // until it closes. OK is clicked without touching the settings, so the split uses those
        // the dialog opened with.
        ModalDialogAnswerer user({[](QDialog *d) {
            auto *dlg = qobject_cast<TfrmSplitSubtitle *>(d);
            ASSERT_NE(dlg, nullptr);
            dlg->btnOK->click();
        }});
        frmEditor->aSplitSubtitle->trigger();
        ASSERT_EQ(user.seen.size(), 1);
    }
    EXPECT_EQ(texts(), QStringLiteral("a b c c2 d e"));
    EXPECT_EQ(MainSubtitles->Items(2)->GetFrame(stStart), 50);
    EXPECT_EQ(MainSubtitles->Items(3)->GetFrame(stEnd), 60);
    // The outer times 50 and 60 stay. The frame of the cut itself is left open; only the second
    // half starting one frame after the first ends is required.
    EXPECT_EQ(MainSubtitles->Items(3)->GetFrame(stStart), MainSubtitles->Items(2)->GetFrame(stEnd) + 1);
    EXPECT_EQ(selection(), QVector<int>{2});
}

TEST_F(EditorCommands, RemoveAndMergeWithoutASelectedRowDoNothing)
{
    selectRows({});
    ASSERT_TRUE(selection().isEmpty());
    // An answer is ready for each command, so an unwanted question would show up as a recorded
    // call.
    ScriptedMessageBox box({IDYES, IDYES});
    frmEditor->aRemove->trigger();
    frmEditor->aMerge2Subs->trigger();
    EXPECT_TRUE(box.calls.isEmpty());
    EXPECT_EQ(texts(), QStringLiteral("a b c d e"));
}

TEST_F(EditorCommands, MergeAsksWithTheCountThenJoinsTheSelectedRowsIntoTheFirst)
{
    {
        SCOPED_TRACE("rows 1 to 3");
        selectRows({1, 2, 3});
        ScriptedMessageBox box({IDYES});
        frmEditor->aMerge2Subs->trigger();
        ASSERT_EQ(box.calls.size(), 1);
        EXPECT_EQ(box.calls[0].Text, QStringLiteral("Do you want to merge selected subtitles (3)?"));
        EXPECT_EQ(box.calls[0].Kind, MK_Confirmation);
        // The texts become lines of the first row in list order, and the times run from the start
        // of b at 30 to the end of d at 80.
        EXPECT_EQ(texts(), QStringLiteral("a b|c|d e"));
        TSubtitle *joined = MainSubtitles->Items(1);
        EXPECT_EQ(joined->GetFrame(stStart), 30);
        EXPECT_EQ(joined->GetFrame(stEnd), 80);
        EXPECT_EQ(selection(), QVector<int>{1});
        EXPECT_EQ(CurrentSubtitleIndex, 1);
    }
    {
        SCOPED_TRACE("rows apart: 0 and 4");
        SetUp();
        selectRows({0, 4});
        ScriptedMessageBox box({IDYES});
        frmEditor->aMerge2Subs->trigger();
        // Rows in between stay separate: e moves up into a, whose end becomes 100, although b, c
        // and d still lie before that frame.
        EXPECT_EQ(texts(), QStringLiteral("a|e b c d"));
        EXPECT_EQ(MainSubtitles->Items(0)->GetFrame(stEnd), 100);
        EXPECT_EQ(selection(), QVector<int>{0});
    }
    {
        SCOPED_TRACE("one row still asks, with 1, and changes nothing");
        SetUp();
        selectRows({2});
        ScriptedMessageBox box({IDYES});
        frmEditor->aMerge2Subs->trigger();
        ASSERT_EQ(box.calls.size(), 1);
        EXPECT_EQ(box.calls[0].Text, QStringLiteral("Do you want to merge selected subtitles (1)?"));
        EXPECT_EQ(texts(), QStringLiteral("a b c d e"));
        // Even with Yes, merging a single row must not mark the document as changed.
        EXPECT_FALSE(MainSubtitles->Modified());
        EXPECT_EQ(selection(), QVector<int>{2});
    }
    {
        SCOPED_TRACE("answered No");
        SetUp();
        selectRows({1, 2});
        ScriptedMessageBox box({IDNO});
        frmEditor->aMerge2Subs->trigger();
        EXPECT_EQ(texts(), QStringLiteral("a b c d e"));
        EXPECT_FALSE(MainSubtitles->Modified());
        // Answering No still narrows the selection from rows 1 and 2 to the first of them.
        EXPECT_EQ(selection(), QVector<int>{1});
    }
}

// Adds the state of the tool tabs to the fixture. The tool windows are shared by all its tests, so
// whatever a test floats or hides is put back afterwards.
class FunctionPanel : public EditorCommands
{
protected:
    // The script log's tab (after the nine) is closed, so that only the nine count.
    void SetUp() override
    {
        EditorCommands::SetUp();
        // isHidden() reads the tab's own state and does not depend on whether its parents are on
        // screen.
        FLogShown = !frmEditor->tlbtabshetScriptLogIn->isHidden();
        frmEditor->tlbtabshetScriptLogIn->hide();
    }

    void TearDown() override
    {
        // Every tool window back in its tab.
        for (int t = 0; t < 9; ++t) {
            QDockWidget *toolbar = frmEditor->FunctionsToolbar(t);
            toolbar->setFloating(false);
            toolbar->show();
        }
        frmEditor->tlbtabshetScriptLogIn->setVisible(FLogShown);
        // Runs last, so that activation returns to the main window after the tool windows have
        // been moved.
        EditorCommands::TearDown();
    }

    static QTabWidget *tabs() { return frmEditor->PageControlFunctions; }

    bool FLogShown = false;

    // The visible ones of the nine tool tabs (the script log after them is not theirs).
    static QStringList visibleTabs()
    {
        QStringList names;
        for (int i = 0; i < 9; ++i)
            if (tabs()->isTabVisible(i))
                names << tabs()->tabText(i);
        return names;
    }
};

TEST_F(FunctionPanel, NineToolTabsEachHoldTheirOwnToolWindow)
{
    const QStringList captions = {"Advanced subtitle editor", "Merge / Split", "Move / Scale", "Transitions",
                                  "Resynchronization", "End timestamp corrections", "Reformat lines",
                                  "Text corrections", "Other corrections"};
    // The nine, then the script log (hidden until asked for).
    ASSERT_EQ(tabs()->count(), 10);
    // The script log sits at index 9, directly after the tools, which is why the loops over tool
    // tabs stop at 9.
    EXPECT_EQ(tabs()->widget(9), frmEditor->tabshetScriptLog);
    EXPECT_EQ(visibleTabs(), captions);
    for (int t = 0; t < 9; ++t) {
        QDockWidget *toolbar = frmEditor->FunctionsToolbar(t);
        ASSERT_TRUE(toolbar);
        EXPECT_EQ(toolbar->windowTitle(), captions[t]);
        EXPECT_TRUE(tabs()->widget(t)->isAncestorOf(toolbar));
    }
    // The lookup by name returns the tool window's content widget, not the tab page around it.
    EXPECT_EQ(frmEditor->FunctionsTabSheet(QStringLiteral("tabsheetLineReform"), QString()), frmEditor->FunctionsToolbar(6)->widget());
    // An index past the last tool gives null.
    EXPECT_EQ(frmEditor->FunctionsToolbar(9), nullptr);
}

TEST_F(FunctionPanel, FloatingAToolWindowHidesItsTabUntilItDocksBack)
{
    QDockWidget *transitions = frmEditor->FunctionsToolbar(3);
    transitions->setFloating(true);
    EXPECT_FALSE(tabs()->isTabVisible(3));
    EXPECT_EQ(visibleTabs().size(), 8);
    // isVisibleTo() asks whether the panel would show along with the form, so the result does not
    // depend on the form being on screen.
    EXPECT_TRUE(frmEditor->panelFunctions->isVisibleTo(frmEditor));

    // Hiding and showing the tool window: the tab follows (it stays away while floating).
    transitions->setFloating(false);
    EXPECT_TRUE(tabs()->isTabVisible(3));
    transitions->hide();
    EXPECT_FALSE(tabs()->isTabVisible(3));
    transitions->show();
    EXPECT_TRUE(tabs()->isTabVisible(3));
    EXPECT_TRUE(tabs()->widget(3)->isAncestorOf(transitions));

    // All nine floating: the panel goes; one docking back brings it again.
    for (int t = 0; t < 9; ++t)
        frmEditor->FunctionsToolbar(t)->setFloating(true);
    EXPECT_FALSE(frmEditor->PageControlFunctionsAnyTabVisible());
    EXPECT_FALSE(frmEditor->panelFunctions->isVisibleTo(frmEditor));
    frmEditor->FunctionsToolbar(5)->setFloating(false);
    EXPECT_EQ(visibleTabs(), QStringList{"End timestamp corrections"});
    EXPECT_TRUE(frmEditor->panelFunctions->isVisibleTo(frmEditor));
}

TEST_F(FunctionPanel, DraggingAFloatingToolWindowOverThePanelBringsItsTabForward)
{
    // Starts on another tab, so that ending on index 2 proves a switch.
    tabs()->setCurrentIndex(0);
    QDockWidget *fps = frmEditor->FunctionsToolbar(2);
    fps->setFloating(true);
    ASSERT_FALSE(tabs()->isTabVisible(2));
    QWidget *panelWidget = frmEditor->panelFunctions;
    // In screen coordinates, as both the cursor and a floating window are positioned in them.
    const QRect panel(panelWidget->mapToGlobal(QPoint(0, 0)), panelWidget->size());
    // Dragged with the left button held, the cursor over the panel.
    QTest::mousePress(fps, Qt::LeftButton, {}, QPoint(5, 5));
    QCursor::setPos(panel.center());
    // Subtracting half the window's size puts its middle on the panel's centre, where the cursor
    // already is.
    fps->move(panel.center() - QPoint(fps->width() / 2, fps->height() / 2));
    // Lets pending move events be handled before the button is released.
    QApplication::processEvents();
    QTest::mouseRelease(fps, Qt::LeftButton, {}, QPoint(5, 5));
    // The tab is back although the test never docks the window itself.
    EXPECT_TRUE(tabs()->isTabVisible(2));
    EXPECT_EQ(tabs()->currentIndex(), 2);
}

TEST_F(FunctionPanel, PreviousAndNextTabSkipHiddenTabsAndWrapRound)
{
    // With 1 floating and 8 hidden, tabs 0 and 2 to 7 remain. Next from 0 therefore skips to 2,
    // previous from 0 wraps past 8 to 7, and next from 7 returns to 0.
    frmEditor->FunctionsToolbar(1)->setFloating(true);
    frmEditor->FunctionsToolbar(8)->hide();
    tabs()->setCurrentIndex(0);
    frmEditor->aFunctionsNextTab->trigger();
    EXPECT_EQ(tabs()->currentIndex(), 2);
    frmEditor->aFunctionsPrevtab->trigger();
    EXPECT_EQ(tabs()->currentIndex(), 0);
    frmEditor->aFunctionsPrevtab->trigger();
    EXPECT_EQ(tabs()->currentIndex(), 7);
    frmEditor->aFunctionsNextTab->trigger();
    EXPECT_EQ(tabs()->currentIndex(), 0);
}

TEST_F(FunctionPanel, ToolbarMenuTogglesToolbarsTheirItemsAndTheToolTabs)
{
    // The pop-up menu Qt shows over the toolbars holds the window's menu's items.
    std::unique_ptr<QMenu> popup(frmEditor->createPopupMenu());
    QMenu *menu = frmEditor->menuEditorWindowToolbars;
    // Compares the action pointers and their order, so both menus must share the same items and
    // not merely equal texts.
    EXPECT_EQ(popup->actions(), menu->actions());
    // Searches one menu level by exact text and gives null when nothing matches, so submenus are
    // reached step by step.
    auto find = [](QMenu *In, const QString &Text) -> QAction * {
        for (QAction *a : In->actions())
            if (a->text() == Text)
                return a;
        return nullptr;
    };
    ASSERT_TRUE(find(menu, QStringLiteral("Editor window")));

    // The tool tab's submenu hides its tool window and with it the tab.
    QAction *tab = find(menu, QStringLiteral("Reformat lines"));
    ASSERT_TRUE(tab && tab->menu());
    // value(0) yields null for an empty menu, which the assertion below then catches.
    QAction *toggle = tab->menu()->actions().value(0);
    ASSERT_TRUE(toggle && toggle->isChecked());
    toggle->trigger();
    EXPECT_FALSE(tabs()->isTabVisible(6));

    // The customising submenu of "Subtitle tools" hides one button.
    QAction *tools = find(menu, QStringLiteral("Subtitle tools"));
    ASSERT_TRUE(tools && tools->menu());
    QAction *controls = find(tools->menu(), S_Controls);
    ASSERT_TRUE(controls && controls->menu());
    // The submenu is never opened on screen, so the signal is sent by hand to run whatever
    // prepares its items on opening.
    emit controls->menu()->aboutToShow();
    QAction *remove = find(controls->menu(), QStringLiteral("Remove"));
    ASSERT_TRUE(remove && remove->isChecked());
    remove->trigger();
    auto *toolbar = frmEditor->findChild<QToolBar *>(QStringLiteral("panelTBSubToolbar"));
    ASSERT_TRUE(toolbar);
    QAction *item = nullptr;
    // A widget in a QToolBar is shown or hidden through its action, so the action that carries the
    // button is looked up first.
    for (QAction *a : toolbar->actions())
        if (toolbar->widgetForAction(a) == toolbar->findChild<QWidget *>(QStringLiteral("btnRemove")))
            item = a;
    ASSERT_TRUE(item);
    EXPECT_FALSE(item->isVisible());
    // The second trigger checks the way back and also restores the button, which the tear-down
    // does not do.
    remove->trigger();
    EXPECT_TRUE(item->isVisible());
}

} // namespace
