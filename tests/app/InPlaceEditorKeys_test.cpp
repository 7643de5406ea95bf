// Keys typed into an in-place editor of the main window's grids (the settings grid, the translator's
// grids) while the playlist window is open, as a user types them: into the main window, the editor
// opened with F2 on the clicked cell. The editor's own keys are its: Esc cancels the edit (an open
// pick list first closes the list), Enter ends it; no keyboard action takes them, and no window closes.
// Esc with no edit open is the dialog key as before: it closes the playlist window.
#include <QApplication>
#include <QDockWidget>
#include <QScopeGuard>
#include <QTest>
#include <QWindow>
#include <gtest/gtest.h>

#include <functional>

#include "EditorFormUnit.h"
#include "GlobalUnit.h"
#include "HangDeadline.h"
#include "InputFormUnit.h"
#include "KeyboardSpy.h"
#include "MainUnit.h"
#include "MediaFixture.h"
#include "PlayListGeneralUnit.h"
#include "PlayListUnit.h"
#include "PlayerControlUnit.h"
#include "PlayerFormUnit.h"
#include "ProgramWindows.h"
#include "QStringPrinter.h"
#include "ResyncUnit.h"
#include "ScriptedMessageBox.h"
#include "SubtitlesUnit.h"
#include "TestFiles.h"
#include "TranslatorFormUnit.h"
#include "VirtualEditTreeExt.h"
#include "VokOSDMenuPages.h"
#include "VokwareCombo.h"

namespace {

const char *const twoSubs = "1\r\n00:00:00,500 --> 00:00:01,500\r\nHello\r\n\r\n2\r\n00:00:02,000 --> 00:00:03,000\r\nWorld\r\n";

// The settings grid's row of the setting at Path (the grid's branches opened).
PVirtualNode settingsRow(const char *Path)
{
    TVirtualEditTreeExt *grid = frmInput->tree;
    const TVokOSDMenuPage *wanted = frmInput->Config->FindPage(QLatin1String(Path));
    grid->FullExpand();
    for (PVirtualNode n = grid->GetFirst(); n.isValid(); n = grid->GetNext(n)) {
        PCfgNodeData d = frmInput->Config->GetNodeData(n);
        if (d && d->IsPage && d->Page == wanted && wanted != frmInput->Config->RootItem())
            return n;
    }
    ADD_FAILURE() << "the settings grid has no row " << Path;
    return PVirtualNode();
}

class InPlaceEditorKeys : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        qputenv("CW_AUDIO_SINK", "fakesink sync=true");
        ShowProgramWindowsOnce(true);
    }

    void SetUp() override
    {
        ASSERT_TRUE(work.isValid());
        UnloadFilm();
        StartInFramesAt25Fps();
        frmMain->PlayListRoot->Clear();
        openSubtitles();
        // The playlist window opened from the main window's menu; then the user goes back to the main window.
        frmMain->aWndPlayList->trigger();
        ASSERT_TRUE(QTest::qWaitForWindowActive(frmPlayList, HangDeadlineMs));
        ShowProgramWindowsOnce(true);
        ASSERT_TRUE(frmMain->isActiveWindow());
        ASSERT_TRUE(frmPlayList->isVisible());
    }

    void TearDown() override
    {
        for (TVirtualEditTree *grid : {static_cast<TVirtualEditTree *>(frmInput->tree),
                                       static_cast<TVirtualEditTree *>(frmTranslator->trTreeTop)})
            if (grid->IsEditing())
                grid->CancelEditNode();
        frmPlayList->close();
        frmPlayer->SetSyncMode(false);
        UnloadFilm();
        MainSubtitles->Clear();
        MainSubtitles->FileName.clear();
        MainSubtitles->SetModified(false);
        frmMain->mainPageControl->setCurrentIndex(0);
    }

    // Opens the in-place editor of a grid's cell as a user does: a click on the cell, then F2 typed into
    // the grid's window. The control that has the keyboard then (inside the grid), or nullptr.
    static QWidget *editCell(TVirtualEditTree *Grid, const PVirtualNode &Node, int Column)
    {
        const QModelIndex cell = Grid->CellIndex(Node, Column);
        Grid->scrollTo(cell);
        QTest::mouseClick(Grid->viewport(), Qt::LeftButton, Qt::NoModifier, Grid->visualRect(cell).center());
        QTest::keyClick(Grid->window()->windowHandle(), Qt::Key_F2);
        QWidget *editor = QApplication::focusWidget();
        return Grid->IsEditing() && editor && Grid->viewport()->isAncestorOf(editor) ? editor : nullptr;
    }

    static QWindow *window() { return frmMain->windowHandle(); }

    // The user's subtitles, opened from a file.
    void openSubtitles()
    {
        writeFile(work.filePath(QStringLiteral("film.srt")), twoSubs);
        ASSERT_TRUE(frmMain->OpenSubFile(work.filePath(QStringLiteral("film.srt")), 0, -1));
        ASSERT_EQ(MainSubtitles->Count(), 2);
    }

    QTemporaryDir work;
};

} // namespace

// Esc in an edit of the settings grid's value or of a translator's text: the edit is cancelled (the value
// as it was), the playlist window stays open and no keyboard action acts. The next Esc, with no edit
// open, closes the playlist window.
TEST_F(InPlaceEditorKeys, EscCancelsAnEditOfTheMainWindowAndClosesNoWindow)
{
    ScriptedMessageBox box;
    struct Case {
        const char *what;
        QWidget *tab;
        TVirtualEditTree *grid;
        std::function<PVirtualNode()> cell;
        int column;
        std::function<QString()> value; // what the edit would change
    } cases[] = {
        {"a number of the settings grid", frmMain->TabSheetSettingsX, frmInput->tree,
         [] { return settingsRow("General.MRUCount"); }, 1,
         [] { return QString::number(frmInput->MRUCount) + QLatin1Char(' ') + frmInput->tree->Text(settingsRow("General.MRUCount"), 1); }},
        {"a text of the translator's grid", frmMain->TabSheetTranslatorX, frmTranslator->trTreeTop,
         [] { return frmTranslator->trTreeTop->RootNode(1); }, 3,
         [] { return MainSubtitles->Items(1)->GetLineValue(0, 0) + (MainSubtitles->Modified() ? " modified" : ""); }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        if (!frmPlayList->isVisible()) {
            frmMain->aWndPlayList->trigger();
            ASSERT_TRUE(QTest::qWaitForWindowActive(frmPlayList, HangDeadlineMs));
            ShowProgramWindowsOnce(true);
        }
        frmMain->mainPageControl->setCurrentWidget(c.tab);
        const QString before = c.value();
        ASSERT_TRUE(editCell(c.grid, c.cell(), c.column));
        KeyboardSpy spy;
        for (const char k : {'7', '8'})
            QTest::keyClick(window(), k);
        QTest::keyClick(window(), Qt::Key_Escape);
        EXPECT_FALSE(c.grid->IsEditing());
        EXPECT_EQ(c.value(), before);
        EXPECT_TRUE(frmPlayList->isVisible()) << "Esc closed the playlist window, not the edit";
        EXPECT_TRUE(spy.Fired.isEmpty()) << spy.Fired.join(QLatin1Char(' ')).toStdString();

        QTest::keyClick(window(), Qt::Key_Escape);
        EXPECT_FALSE(frmPlayList->isVisible());
        EXPECT_EQ(spy.Fired, QStringList{QStringLiteral("CloseDialog")});
    }
    EXPECT_TRUE(box.Texts().isEmpty()) << box.Texts().join(QLatin1Char('\n')).toStdString();
}

// A pick-list value of the settings grid with its list open: Esc closes the list, the next Esc cancels
// the edit, and only the Esc after that closes the playlist window.
TEST_F(InPlaceEditorKeys, EscClosesAnOpenPickListThenCancelsTheEdit)
{
    ScriptedMessageBox box;
    frmMain->mainPageControl->setCurrentWidget(frmMain->TabSheetSettingsX);
    const PVirtualNode row = settingsRow("Player.SeekBar");
    const QString before = frmInput->tree->Text(row, 1);
    auto *combo = qobject_cast<TVokCombo *>(editCell(frmInput->tree, row, 1));
    ASSERT_TRUE(combo);
    KeyboardSpy spy;
    QTest::keyClick(window(), Qt::Key_Down, Qt::AltModifier); // opens the list
    ASSERT_TRUE(QTest::qWaitFor([&] { return combo->DroppedDown() && QApplication::activePopupWidget(); }, HangDeadlineMs));
    QWidget *list = QApplication::activePopupWidget();
    QTest::keyClick(window(), Qt::Key_Down); // the next entry, not taken yet
    QTest::keyClick(window(), Qt::Key_Escape);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !list->isVisible() && !combo->DroppedDown(); }, HangDeadlineMs));
    EXPECT_TRUE(frmInput->tree->IsEditing());
    EXPECT_TRUE(frmPlayList->isVisible()) << "Esc closed the playlist window, not the list";
    EXPECT_TRUE(spy.Fired.isEmpty()) << spy.Fired.join(QLatin1Char(' ')).toStdString();

    QTest::keyClick(window(), Qt::Key_Escape);
    EXPECT_FALSE(frmInput->tree->IsEditing());
    EXPECT_EQ(frmInput->tree->Text(row, 1), before);
    EXPECT_TRUE(frmPlayList->isVisible()) << "Esc closed the playlist window, not the edit";
    EXPECT_TRUE(spy.Fired.isEmpty()) << spy.Fired.join(QLatin1Char(' ')).toStdString();

    QTest::keyClick(window(), Qt::Key_Escape);
    EXPECT_FALSE(frmPlayList->isVisible());
    EXPECT_TRUE(box.Texts().isEmpty()) << box.Texts().join(QLatin1Char('\n')).toStdString();
}

// Enter, the key that sets a subtitle's start while a film is synchronised, ends an edit of the settings
// grid instead (here a switch, toggled with Space): the setting takes the new value and the subtitles stay
// as they were.
TEST_F(InPlaceEditorKeys, EnterEndsAnEditOfTheSettingsGridWhileAFilmIsSynchronised)
{
    ScriptedMessageBox box;
    ASSERT_TRUE(frmMain->OpenFilmQueue(MediaFixture::instance().path(QStringLiteral("film25.avi")), false));
    openSubtitles(); // the film's subtitles again: a film opened takes those of the film before it away
    ASSERT_FALSE(HasFatalFailure());
    frmPlayer->SetSyncMode(true);
    ASSERT_TRUE(KeyboardSituation().SyncMode);
    ASSERT_TRUE(KeyboardSituation().MediaLoaded);
    ShowProgramWindowsOnce(true);
    frmMain->mainPageControl->setCurrentWidget(frmMain->TabSheetSettingsX);
    const auto times = [] {
        QList<Int64> frames;
        for (int i = 0; i < MainSubtitles->Count(); ++i)
            frames << MainSubtitles->Items(i)->StartFrame() << MainSubtitles->Items(i)->EndFrame();
        return frames;
    };
    const QList<Int64> before = times();
    const PVirtualNode row = settingsRow("General.SaveAll.MVD");
    const bool was = frmInput->Config->FindPage(QStringLiteral("General.SaveAll.MVD"))->Config()->BoolValue;
    ASSERT_TRUE(editCell(frmInput->tree, row, 1));
    KeyboardSpy spy;
    QTest::keyClick(window(), Qt::Key_Space);
    QTest::keyClick(window(), Qt::Key_Return);
    EXPECT_FALSE(frmInput->tree->IsEditing());
    EXPECT_EQ(frmInput->Config->FindPage(QStringLiteral("General.SaveAll.MVD"))->Config()->BoolValue, !was);
    EXPECT_EQ(times(), before);
    EXPECT_TRUE(spy.Fired.isEmpty()) << spy.Fired.join(QLatin1Char(' ')).toStdString();
    EXPECT_TRUE(frmPlayList->isVisible());
    // The setting back as it was.
    ASSERT_TRUE(editCell(frmInput->tree, row, 1));
    QTest::keyClick(window(), Qt::Key_Space);
    QTest::keyClick(window(), Qt::Key_Return);
    EXPECT_EQ(frmInput->Config->FindPage(QStringLiteral("General.SaveAll.MVD"))->Config()->BoolValue, was);
    EXPECT_TRUE(box.Texts().isEmpty()) << box.Texts().join(QLatin1Char('\n')).toStdString();
}

// The resynchronisation tool window floated off the main window, the film on the Player tab: Tab in an
// edit of a point's new start stays in the edit (Tab is also the player's full-screen key) and Esc
// cancels the edit (the point as it was, the playlist window open).
TEST_F(InPlaceEditorKeys, KeysOfAnEditInAFloatingToolWindowStayInTheEdit)
{
    ScriptedMessageBox box;
    ASSERT_TRUE(frmMain->OpenFilmQueue(MediaFixture::instance().path(QStringLiteral("film25.avi")), false));
    openSubtitles();
    ASSERT_FALSE(HasFatalFailure());
    ClearResyncList();
    frmEditor->SubtitleTree->SelectNodeByIndex(1, 0);
    frmEditor->aResyncAdd->trigger();
    ASSERT_EQ(ResyncPoints.Count(), 1);
    const Int64 start = ResyncPoints.Points[0].NewPosF;
    QDockWidget *tool = nullptr;
    for (int t = 0; frmEditor->FunctionsToolbar(t); ++t)
        if (frmEditor->FunctionsToolbar(t)->isAncestorOf(frmEditor->ResyncTree))
            tool = frmEditor->FunctionsToolbar(t);
    ASSERT_TRUE(tool);
    const auto dockBack = qScopeGuard([tool] {
        if (frmPlayer->VideoFullScreen())
            frmPlayer->EndFullScreen(true);
        tool->setFloating(false);
        ClearResyncList();
        frmEditor->RefreshResyncTree();
    });
    tool->setFloating(true);
    tool->show();
    frmMain->mainPageControl->setCurrentWidget(frmMain->TabSheetPlayerX);
    QApplication::setActiveWindow(tool);
    ASSERT_TRUE(QTest::qWaitForWindowActive(tool, HangDeadlineMs));
    ASSERT_TRUE(frmPlayList->isVisible());

    TVirtualEditTree *grid = frmEditor->ResyncTree;
    QWidget *editor = editCell(grid, grid->RootNode(0), 4);
    ASSERT_TRUE(editor);
    KeyboardSpy spy;
    QWindow *window = tool->windowHandle();
    QTest::keyClick(window, '9');
    QTest::keyClick(window, Qt::Key_Tab);
    EXPECT_TRUE(grid->IsEditing());
    EXPECT_EQ(QApplication::focusWidget(), editor);
    EXPECT_FALSE(frmPlayer->VideoFullScreen());
    QTest::keyClick(window, Qt::Key_Escape);
    EXPECT_FALSE(grid->IsEditing());
    EXPECT_EQ(ResyncPoints.Points[0].NewPosF, start);
    EXPECT_TRUE(frmPlayList->isVisible()) << "Esc closed the playlist window, not the edit";
    EXPECT_TRUE(spy.Fired.isEmpty()) << spy.Fired.join(QLatin1Char(' ')).toStdString();
    EXPECT_TRUE(box.Texts().isEmpty()) << box.Texts().join(QLatin1Char('\n')).toStdString();
}
