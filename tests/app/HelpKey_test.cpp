// F1 in the program's windows: the help page of the focused control's window (or of the control itself),
// the contents for a window without a help context, keys bound to actions served first, and a missing help
// file that shows nothing and stops nothing.
#include <QAction>
#include <QApplication>
#include <QTabWidget>
#include <QDir>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QToolBar>
#include <QUrl>
#include <gtest/gtest.h>

#include "AboutUnit.h"
#include "AskOCRUnit.h"
#include "CWHTMLHelp.h"
#include "ColumnEditorUnit.h"
#include "EditorFormUnit.h"
#include "FileListEditorUnit.h"
#include "HangDeadline.h"
#include "InputFormUnit.h"
#include "MainUnit.h"
#include "PlayListUnit.h"
#include "PlayerFormUnit.h"
#include "ProgramWindows.h"
#include "ScriptedMessageBox.h"
#include "SearchUnit.h"
#include "SplitSubtitleUnit.h"
#include "StyleOrganizerUnit.h"
#include "SubSettingsUnit.h"
#include "TranslatorFormUnit.h"
#include "VirtualEditTreeExt.h"
#include "VokCommonDialogs.h"

namespace {

const QString helpFolder = QStringLiteral(CW_SOURCE_DIR "/docs");

class HelpKey : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { ShowProgramWindowsOnce(true); }
    void SetUp() override
    {
        previousHelp = ApplicationHelpFile;
        ApplicationHelpFile = helpFolder + QStringLiteral("/CW_Help.html");
        TCWHelpViewer::Instance()->Opener = [this](const QUrl &Url) {
            opened.append(Url);
            return true;
        };
    }
    void TearDown() override
    {
        TCWHelpViewer::Instance()->Opener = nullptr;
        ApplicationHelpFile = previousHelp;
    }
    // F1 on Control; the page it opened, relative to the help's folder with its anchor, or "(nothing)".
    std::string pressF1(QWidget *Control, Qt::KeyboardModifiers Modifiers = Qt::NoModifier)
    {
        opened.clear();
        QTest::keyClick(Control, Qt::Key_F1, Modifiers);
        if (opened.isEmpty())
            return "(nothing)";
        EXPECT_EQ(opened.size(), 1);
        QString page = QDir(helpFolder).relativeFilePath(opened.last().toLocalFile());
        if (opened.last().hasFragment())
            page += QLatin1Char('#') + opened.last().fragment();
        return page.toStdString();
    }
    QList<QUrl> opened;
    QString previousHelp;
};

TEST_F(HelpKey, OpensThePageOfTheFocusedControlsWindow)
{
    TAboutForm about(frmMain);
    TfrmOcrStats stats;
    TfrmOCRErrorEditor ocrErrors;
    const struct {
        const char *what;
        QWidget *control;
        const char *page;
    } cases[] = {
        {"main window", frmMain->tlbMain, "main.html#context-3000"},
        {"main window's open dialog", frmMain->OpenSubDialog->FileDialog()->findChild<QLineEdit *>(), "files.html"},
        {"editor grid", frmEditor->SubtitleTree, "editor.html"},
        {"editor's script toolbar", frmEditor->tlbScript, "editor.html#context-4082"},
        {"editor's script log", frmEditor->memoLog, "editor.html#context-4393"},
        {"player", frmPlayer->Video, "player.html"},
        {"translator", frmTranslator->trTreeBottom, "translator.html"},
        {"settings", frmInput->tree, "settings.html"},
        {"search", frmSearch->edSearchFor, "search.html"},
        {"split subtitle", frmSplitSubtitle->memoSubtitle, "split.html"},
        {"subtitle properties", frmSubSettings->btnOK, "properties.html"},
        {"style organizer", frmStyleOrganizer->edStyleName, "styles.html"},
        {"recognition question", frmAskOCR->memo, "ocr.html#context-4362"},
        {"recognition statistics", stats.btnOK, "ocr.html#context-4363"},
        {"recognition errors", ocrErrors.btnOK, "ocr.html#context-4364"},
        {"column editor", frmColumnEditor->lbColumns, "columns.html"},
        {"playlist", frmPlayList->treePlayList, "playlist.html"},
        {"about window", about.btnOK, "about.html"},
        // No help context on the way up to its window: the contents.
        {"file list editor", frmFileListEditor->lbFileList, "CW_Help.html"},
    };
    for (const auto &c : cases) {
        ASSERT_NE(c.control, nullptr) << c.what;
        EXPECT_EQ(pressF1(c.control), c.page) << c.what;
    }
}

TEST_F(HelpKey, OnlyPlainF1AndNotAKeyAnActionHolds)
{
    EXPECT_EQ(pressF1(frmSearch->edSearchFor, Qt::ShiftModifier), "(nothing)");
    EXPECT_EQ(pressF1(frmSearch->edSearchFor, Qt::ControlModifier), "(nothing)");

    // A window shortcut answers in the active window.
    frmMain->activateWindow();
    QApplication::setActiveWindow(frmMain);
    ASSERT_TRUE(QTest::qWaitForWindowActive(frmMain, HangDeadlineMs));
    QAction action(frmMain);
    action.setShortcut(Qt::Key_F1);
    frmMain->addAction(&action);
    int triggered = 0;
    QObject::connect(&action, &QAction::triggered, [&triggered] { ++triggered; });
    EXPECT_EQ(pressF1(frmMain->tlbMain), "(nothing)");
    EXPECT_EQ(triggered, 1);
    frmMain->removeAction(&action);
    EXPECT_EQ(pressF1(frmMain->tlbMain), "main.html#context-3000");

    // As the desktop delivers it: to the window, past the keyboard actions, to the focused control.
    frmMain->mainPageControl->setCurrentWidget(frmMain->TabSheetEditorX);
    frmEditor->SubtitleTree->setFocus();
    opened.clear();
    QTest::keyClick(frmMain->windowHandle(), Qt::Key_F1);
    ASSERT_EQ(opened.size(), 1);
    EXPECT_EQ(QDir(helpFolder).relativeFilePath(opened.last().toLocalFile()), QStringLiteral("editor.html"));
}

TEST_F(HelpKey, WithoutTheHelpFileNothingIsShownAndTheWindowGoesOn)
{
    ScriptedMessageBox box;
    ApplicationHelpFile = QStringLiteral("/nowhere/CW_Help.html");
    EXPECT_EQ(pressF1(frmEditor->SubtitleTree), "(nothing)");
    EXPECT_EQ(pressF1(frmFileListEditor->lbFileList), "(nothing)");
    EXPECT_TRUE(box.calls.isEmpty());

    // The key went nowhere else: the search field took no text from it and still takes typing.
    frmSearch->edSearchFor->clear();
    EXPECT_EQ(pressF1(frmSearch->edSearchFor), "(nothing)");
    QTest::keyClicks(frmSearch->edSearchFor, QStringLiteral("ab"));
    EXPECT_EQ(frmSearch->edSearchFor->text(), QStringLiteral("ab"));
    frmSearch->edSearchFor->clear();
}

} // namespace
