// The about window (the product and version from the build, the picture's click areas, the libraries'
// help page, Esc) and the file list editor behind the auto-load scripts setting (entries relative to the
// program's folder, no duplicates, scattered removal, OK and Cancel through the real dialogs).
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QUrl>
#include <gtest/gtest.h>

#include "AboutUnit.h"
#include "BuildInfo.h"
#include "CWHTMLHelp.h"
#include "FileListEditorUnit.h"
#include "GeneralUnit.h"
#include "GlobalUnit.h"
#include "HangDeadline.h"
#include "InputFormUnit.h"
#include "ModalDialogAnswerer.h"
#include "ProgramTexts.h"
#include "ProgramWindows.h"
#include "QStringPrinter.h"
#include "ScratchFolder.h"
#include "ScriptedMessageBox.h"
#include "VokCommonDialogs.h"
#include "VokValEdit.h"

namespace {

// Fixture that points two pieces of shared state, the help file's path and the help viewer's
// Opener, at the test's own values. The pages the about window asks for are then recorded in
// opened, in the order of the clicks, and no browser is involved.
class AboutWindow : public ::testing::Test
{
protected:
    // Runs once, before the first test of the suite. The about window takes frmMain as its parent,
    // so the program's windows must exist by then.
    static void SetUpTestSuite() { ShowProgramWindowsOnce(); }
    void SetUp() override
    {
        // The help as it ships.
        previousHelp = ApplicationHelpFile;
        ApplicationHelpFile = QStringLiteral(CW_SOURCE_DIR "/docs/CW_Help.html");
        TCWHelpViewer::Instance()->Opener = [this](const QUrl &Url) {
            opened.append(Url);
            return true;
        };
    }
    void TearDown() override
    {
        // The Opener holds this fixture's address and the viewer outlives the fixture. Left in
        // place, it would append to a destroyed list at the next help request.
        TCWHelpViewer::Instance()->Opener = nullptr;
        ApplicationHelpFile = previousHelp;
    }
    QList<QUrl> opened;
    QString previousHelp;
};

TEST_F(AboutWindow, ShowsTheBuildsNameAndVersionAnswersItsPictureAndOpensTheLibrariesPage)
{
    TAboutForm form(frmMain);
    EXPECT_EQ(form.windowTitle(), QStringLiteral(CW_PRODUCT_NAME));
    EXPECT_EQ(form.lblNazev->text(), QStringLiteral("Cuewright"));
    EXPECT_EQ(form.lblVerze->text(), QStringLiteral("v %1.%2.%3.%4")
                                         .arg(CW_VERSION_MAJOR)
                                         .arg(CW_VERSION_MINOR)
                                         .arg(CW_VERSION_PATCH)
                                         .arg(CW_VERSION_BUILD));

    const struct {
        TVokClickLabel *Area;
        const QString *Text;
        int Kind;
    } areas[] = {{form.lblEar1, &S_MSG_HUF_Ear, MK_Information}, {form.lblEar2, &S_MSG_HUF_Ear, MK_Information},
                 {form.lblEye1, &S_MSG_HUF_Eye, MK_Error},       {form.lblEye2, &S_MSG_HUF_Eye, MK_Error},
                 {form.lblSnout, &S_MSG_HUF_Snout, MK_Error}};
    for (const auto &a : areas) {
        // A new box for each area, so that calls holds the messages of this one click and the
        // index 0 below is the message just shown.
        ScriptedMessageBox box({IDOK});
        QTest::mouseClick(a.Area, Qt::LeftButton);
        ASSERT_EQ(box.calls.size(), 1) << a.Area->objectName().toStdString();
        EXPECT_EQ(box.calls[0].Text, *a.Text);
        EXPECT_EQ(box.calls[0].Kind, a.Kind);
    }

    form.btnLibraries->click();
    QTest::mouseClick(form.lblTracker, Qt::LeftButton);
    // The button's page comes first and the tracker label's second. Only the ends of the addresses
    // are compared, because what precedes them depends on where the sources lie.
    ASSERT_EQ(opened.size(), 2);
    EXPECT_TRUE(opened[0].toString().endsWith(QLatin1String("about.html#context-8510"))) << opened[0].toString().toStdString();
    EXPECT_TRUE(opened[1].toString().endsWith(QLatin1String("about.html#bugs"))) << opened[1].toString().toStdString();

    form.show();
    // Without this wait a form that never came up would pass the last check, being invisible
    // whether or not Esc worked.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form, HangDeadlineMs));
    QTest::keyClick(&form, Qt::Key_Escape);
    EXPECT_FALSE(form.isVisible());
}

// Fixture with a small tree in a scratch folder: prog, which stands in as the program's folder,
// and sib beside it. Entries can thus be expected both below the program's folder and outside it.
class FileListEditor : public ::testing::Test, protected ScratchFolder
{
protected:
    static void SetUpTestSuite() { ShowProgramWindowsOnce(); }
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        previousFolder = ProgramFolder;
        ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("prog/data/script")));
        ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("sib")));
        ProgramFolder = path(QStringLiteral("prog"));
    }
    void TearDown() override { ProgramFolder = previousFolder; }
    QString file(const QString &Name)
    {
        return write(Name, "# a script\n");
    }
    QString previousFolder;
};

TEST_F(FileListEditor, EntriesAreRelativeToTheProgramFolderAndListedOnce)
{
    // File is the full path and Entry what the list should hold. With prog as the program's
    // folder, prog/data/script/x.rb loses everything up to prog, while sib/y.rb needs one step up
    // first.
    const struct {
        QString File;
        QString Entry;
    } cases[] = {
        {file(QStringLiteral("prog/top.rb")), QStringLiteral("top.rb")},
        {file(QStringLiteral("prog/data/script/x.rb")), QStringLiteral("data/script/x.rb")},
        {file(QStringLiteral("sib/y.rb")), QStringLiteral("../sib/y.rb")},
        {QStringLiteral("/z.rb"), QStringLiteral("/z.rb")}, // only the root in common
    };
    for (const auto &c : cases)
        EXPECT_EQ(FileListEntry(c.File), c.Entry) << c.File.toStdString();

    TfrmFileListEditor form;
    form.lbFileList->addItem(QStringLiteral("data/script/x.rb"));
    // Both kinds of duplicate are covered: cases[1] is already listed, but in its relative form,
    // so paths must be converted before they are compared, and cases[0] comes twice in the same
    // call. New entries follow the old one in the order given.
    form.AddFiles({cases[0].File, cases[1].File, cases[2].File, cases[0].File});
    EXPECT_EQ(form.Entries(), (QStringList{QStringLiteral("data/script/x.rb"), QStringLiteral("top.rb"),
                                           QStringLiteral("../sib/y.rb")}));

    form.lbFileList->clear();
    form.lbFileList->addItems({"a", "b", "c", "d", "e", "f"});
    // The rows are a, c and f. Removing by row number from the top would go wrong: once a is gone,
    // row 2 is d and no longer c.
    for (int row : {0, 2, 5})
        form.lbFileList->item(row)->setSelected(true);
    form.btnRemoveClick();
    EXPECT_EQ(form.Entries(), (QStringList{"b", "d", "e"}));
}

TEST_F(FileListEditor, AddTakesTheOpenDialogsFilesAndTheScriptSettingTakesTheListOnlyOnOk)
{
    const QString script = file(QStringLiteral("prog/data/script/new.rb"));
    {
        TfrmFileListEditor form;
        const QString folder = QFileInfo(script).absolutePath();
        // The user moves to the script's folder and picks it there; the next Add starts in that folder.
        ModalDialogAnswerer answers({[&](QDialog *d) {
            auto *dialog = qobject_cast<QFileDialog *>(d);
            ASSERT_TRUE(dialog);
            dialog->setDirectory(folder);
            emit dialog->directoryEntered(folder); // what the dialog says when the user enters a folder
            // fileDialog() returns an answer that is called at once on the same dialog. It comes
            // after the change of folder, as a user would do it.
            ModalDialogAnswerer::fileDialog(0, script)(d);
        }});
        form.btnAddClick();
        ASSERT_EQ(answers.seen.size(), 1);
        EXPECT_EQ(answers.seen[0].Filters.size(), 2); // Ruby files, all files
        EXPECT_EQ(form.Entries(), QStringList{QStringLiteral("data/script/new.rb")});
        // Canonical paths resolve symbolic links, so two spellings of the temporary folder still
        // compare equal. A missing path would give an empty string, but this folder exists, since
        // the script was written into it.
        EXPECT_EQ(QFileInfo(form.openFiles->InitialDir()).canonicalFilePath(), QFileInfo(folder).canonicalFilePath());
    }

    const QStringList before{QStringLiteral("data/script/script.rb"), QStringLiteral("data/script/move_lines_up.rb")};
    for (bool ok : {false, true}) {
        // Each pass starts from a new copy, so the result of one choice can't leak into the next.
        QStringList list = before;
        // The user adds a file, removes the first entry, then chooses OK or Cancel.
        ModalDialogAnswerer answers({[&](QDialog *d) {
            auto *editor = qobject_cast<TfrmFileListEditor *>(d);
            ASSERT_TRUE(editor);
            editor->AddFiles({script});
            // Added files go to the end, so row 0 is still script.rb. After OK, move_lines_up.rb
            // and new.rb are left.
            editor->lbFileList->item(0)->setSelected(true);
            editor->btnRemove->click();
            (ok ? editor->btnOK : editor->btnCancel)->click();
        }});
        // The answerer has to be in place before this call, which opens the editor as a modal
        // dialog and returns only once it is closed.
        frmInput->TVokOSDMenuPages0Items2Items2Items0EditStringList(nullptr, list);
        ASSERT_EQ(answers.seen.size(), 1);
        EXPECT_EQ(answers.seen[0].Name, QStringLiteral("frmFileListEditor"));
        if (ok) {
            EXPECT_EQ(list, (QStringList{QStringLiteral("data/script/move_lines_up.rb"), QStringLiteral("data/script/new.rb")}));
        } else {
            // The editor had already added and removed entries when Cancel was chosen, so this
            // shows that its changes stay in its own list until OK.
            EXPECT_EQ(list, before);
        }
    }
}

} // namespace
