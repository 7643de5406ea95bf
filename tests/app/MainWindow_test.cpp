// The main window's roads for subtitle files, driven as a user would: scripted answers to the message
// box, the real file dialogs answered by a scripted user, files in a scratch program folder.
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QMenu>
#include <QSignalSpy>
#include <QTest>
#include <QFile>
#include <QTabWidget>
#include <QTemporaryDir>
#include <cerrno>
#include <cstring>
#include <gtest/gtest.h>

#include "AllDragDropUnit.h"
#include <QListWidget>
#include "EditorFormUnit.h"
#include "GlobalUnit.h"
#include "InputFormUnit.h"
#include "JclFileUtilsWide.h"
#include "MainUnit.h"
#include "ProgramWindows.h"
#include "MemIniFile.h"
#include "ModalDialogAnswerer.h"
#include "MruUnit.h"
#include "PlayerFormUnit.h"
#include "ScriptedMessageBox.h"
#include "SubtitlesUnit.h"
#include "TranslatorFormUnit.h"
#include "ValEditCommon.h"
#include "VokButtonValEdit.h"
#include "VokValEdit.h"
#include "VokCommonDialogs.h"
#include "ProgramTexts.h"

namespace {

// Both texts are SubRip with CRLF line ends. Their counts differ on purpose: a test that offers
// two files tells from Count(), 2 or 3, which one was really loaded.
const char *const twoSubs = "1\r\n00:00:01,000 --> 00:00:02,000\r\nHello\r\n\r\n2\r\n00:00:03,000 --> 00:00:04,000\r\nWorld\r\n";
const char *const threeSubs = "1\r\n00:00:01,000 --> 00:00:02,000\r\nOne\r\n\r\n2\r\n00:00:03,000 --> 00:00:04,000\r\n"
                              "Two\r\n\r\n3\r\n00:00:05,000 --> 00:00:06,000\r\nThree\r\n";

// Gives an empty array when the file can't be opened, so a file that was not written fails the
// startsWith and contains checks below like one with the wrong content.
QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The windows are built once for the whole suite, and both subtitle lists, the settings and the
// recent list outlive a test. SetUp therefore puts back what the tests change, while GoogleTest
// makes a new fixture object, and with it two new scratch folders, for each test. A test that
// changes shared state not reset in SetUp, such as AutoOpenEnabled, has to restore it itself.
class MainWindowTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        CreateFreshProgramWindows();
        frmInput->ShowPlacesBar = true;
    }
    static void TearDownTestSuite() { DestroyProgramWindows(); }

    void SetUp() override
    {
        // A failed ASSERT in SetUp makes GoogleTest skip the test body, so no test runs without
        // its folders.
        ASSERT_TRUE(program.isValid());
        ASSERT_TRUE(work.isValid());
        // Points the program at this test's own folder: the patch test puts its patch file below
        // it, and the closing test expects "./Cuewright.ini" to be written into it.
        ProgramFolder = WidePathAddSeparator(program.path());
        // Made in advance because QFile creates a file but not the folders above it.
        QDir(program.path()).mkpath(QStringLiteral("patches/subs"));
        MainSubtitles->Clear();
        MainSubtitles->FileName.clear();
        MainSubtitles->Format = 0;
        // Reset last, after the list has been emptied, so no step of the clearing can leave the
        // flag set. A modified list would raise the question about unsaved edits.
        MainSubtitles->SetModified(false);
        SecondSubtitles->Clear();
        SecondSubtitles->FileName.clear();
        SecondSubtitles->Format = 0;
        SecondSubtitles->SetModified(false);
        // Tests look up recent files by position, such as GetFileName(0), and count the menu
        // entries, so leftovers from an earlier test would shift them.
        frmMain->mruSub1->Clear();
        // The patch test switches this off and leaves it off.
        frmMain->SubPatchEnabled = true;
        DefaultSaveFormat = 0;
    }

    // Creates or overwrites a file in the work folder and returns its full path. The QFile closes
    // when it goes out of scope, so the bytes are on disk before the caller passes the path on.
    // The check is an EXPECT because GoogleTest's ASSERT macros can't be used in a function that
    // returns a value.
    QString file(const QString &name, const QByteArray &content)
    {
        const QString path = work.filePath(name);
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(content);
        return path;
    }

    // Two separate folders let a file and its patch carry the same name. Both are deleted with the
    // fixture object.
    QTemporaryDir program;
    QTemporaryDir work;
};

TEST_F(MainWindowTest, WindowsExistInOrderWithFourEmbeddedInTheTabs)
{
    ASSERT_NE(frmMain, nullptr);
    EXPECT_EQ(frmMain->objectName(), QStringLiteral("frmMain"));
    const QTabWidget *tabs = frmMain->mainPageControl;
    // The loop below indexes the pages up to 3, so another count must end the test here.
    ASSERT_EQ(tabs->count(), 4);
    const QStringList captions{QStringLiteral("Editor"), QStringLiteral("Player"), QStringLiteral("Translator"),
                               QStringLiteral("Settings")};
    const QList<QWidget *> embedded{frmEditor, frmPlayer, frmTranslator, frmInput};
    const QStringList names{QStringLiteral("frmEditor"), QStringLiteral("frmPlayer"), QStringLiteral("frmTranslator"),
                            QStringLiteral("frmInput")};
    // The three lists run in parallel: index i is the tab's caption, the form and the form's
    // object name.
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(tabs->tabText(i), captions[i]);
        EXPECT_EQ(embedded[i]->objectName(), names[i]);
        // The form has to be a child of its tab page and not a top-level window, otherwise it
        // would float beside the main window.
        EXPECT_EQ(embedded[i]->parentWidget(), tabs->widget(i)) << names[i].toStdString();
        EXPECT_FALSE(embedded[i]->isWindow());
    }
    EXPECT_GE(frmMain->minimumWidth(), 800);
    EXPECT_GE(frmMain->minimumHeight(), 600);
}

TEST_F(MainWindowTest, OpenReportsMissingAndEmptyFilesAsNothingLoaded)
{
    ScriptedMessageBox box({IDOK});
    // The second argument picks the list: 0 loads into MainSubtitles, 1 into SecondSubtitles. A
    // missing file returns false without a message, so the scripted IDOK is still unused when the
    // empty file needs it.
    EXPECT_FALSE(frmMain->OpenSubFile(work.filePath(QStringLiteral("missing.srt")), 0, -1));
    EXPECT_TRUE(box.calls.isEmpty());

    const QString empty = file(QStringLiteral("empty.srt"), QByteArray());
    EXPECT_FALSE(frmMain->OpenSubFile(empty, 0, -1));
    ASSERT_EQ(box.calls.size(), 1);
    EXPECT_EQ(box.calls[0].Text, QStringLiteral("Error reading subtitles from file %1: No subtitles loaded").arg(empty));
    EXPECT_EQ(box.calls[0].Kind, MK_Warning);
    EXPECT_EQ(MainSubtitles->Count(), 0);
}

TEST_F(MainWindowTest, EmptyFileReplacesAListThatHadSubtitles)
{
    ScriptedMessageBox box({IDOK});
    ASSERT_TRUE(frmMain->OpenSubFile(file(QStringLiteral("a.srt"), twoSubs), 0, -1));
    ASSERT_EQ(MainSubtitles->Count(), 2);
    // A failed read does not bring the old list back: the two subtitles are gone and the count is
    // 0. The list was unmodified, so no question about saving comes first and the one box is the
    // read error.
    EXPECT_FALSE(frmMain->OpenSubFile(file(QStringLiteral("empty.srt"), "\r\n"), 0, -1));
    EXPECT_EQ(MainSubtitles->Count(), 0);
    ASSERT_EQ(box.calls.size(), 1);
}

TEST_F(MainWindowTest, PatchFolderFileReplacesTheOneOpenedAndGoesToTheRecentList)
{
    // The patch is found by file name: work/a.srt is opened, and patches/subs/a.srt below the
    // program folder is taken instead. The count of 3 proves the content came from the patch, and
    // the list, the recent files and the label's tooltip carry the patch's path.
    const QString patch = program.filePath(QStringLiteral("patches/subs/a.srt"));
    {
        // The inner block closes the file, and so flushes it, before the program reads it.
        QFile f(patch);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(threeSubs);
    }
    const QString original = file(QStringLiteral("a.srt"), twoSubs);
    ScriptedMessageBox box;
    ASSERT_TRUE(frmMain->OpenSubFile(original, 0, -1));
    EXPECT_EQ(MainSubtitles->Count(), 3);
    EXPECT_EQ(MainSubtitles->FileName, patch);
    EXPECT_EQ(frmMain->mruSub1->GetFileName(0), patch);
    EXPECT_EQ(frmMain->lblSub1File->toolTip(), patch);

    // Without patches the file itself; the second list is opened the same way.
    frmMain->SubPatchEnabled = false;
    ASSERT_TRUE(frmMain->OpenSubFile(original, 1, -1));
    EXPECT_EQ(SecondSubtitles->Count(), 2);
    EXPECT_EQ(SecondSubtitles->FileName, original);
    EXPECT_TRUE(box.calls.isEmpty());
}

TEST_F(MainWindowTest, RejectedLinesAreShownInTheComplaintsWindow)
{
    const QString broken = file(QStringLiteral("broken.sub"), "{10}{20}One\r\nthis is no subtitle\r\n{30}{40}Two\r\n{x}{y}bad\r\n");
    ScriptedMessageBox box;
    ModalDialogAnswerer user({ModalDialogAnswerer::accept()});
    ASSERT_TRUE(frmMain->OpenSubFile(broken, 0, -1));
    EXPECT_EQ(MainSubtitles->Count(), 2);
    ASSERT_EQ(user.seen.size(), 1);
    EXPECT_EQ(user.seen[0].Name, QStringLiteral("InputTextDialog"));
    EXPECT_EQ(user.seen[0].Title, S_MSG_Warning);
    EXPECT_EQ(user.seen[0].Prompt, QStringLiteral("2 errors (warnings) found on lines:"));
    EXPECT_TRUE(user.seen[0].Text.contains(QStringLiteral("this is no subtitle"))) << user.seen[0].Text.toStdString();
    // Complaints about single lines go to the text window; a message box is not used for them.
    EXPECT_TRUE(box.calls.isEmpty());
}

// The question before loading over unsaved edits: the edits survive unless the user lets them go.
TEST_F(MainWindowTest, UnsavedEditsSurviveACancelledOrFailedSaveBeforeLoading)
{
    const QString first = file(QStringLiteral("first.srt"), twoSubs);
    const QString second = file(QStringLiteral("second.srt"), threeSubs);
    // One row is one way through the question: the answer given, what happens in the save dialog,
    // and whether the new file may then replace the edited list.
    struct Case {
        const char *Name;
        int Answer;
        QString SaveAs; // empty: the save dialog is cancelled
        bool BoxesOff;
        bool Loaded;
    };
    // No folder can be created below /proc, so writing there fails even for root, which a folder
    // with its permissions removed would not guarantee.
    const QString readOnlyTarget = QStringLiteral("/proc/no-such-dir/out.srt");
    const Case cases[] = {
        {"No discards", IDNO, QString(), false, true},
        {"Yes, dialog cancelled", IDYES, QString(), false, false},
        {"Yes, save fails", IDYES, readOnlyTarget, false, false},
        {"Yes, saved", IDYES, work.filePath(QStringLiteral("saved.srt")), false, true},
        {"Boxes off for a batch: still asked", IDYES, QString(), true, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.Name);
        // The first answer goes to the question about saving; IDOK is there for the error message
        // that follows when the save fails.
        ScriptedMessageBox box({c.Answer, IDOK});
        {
            ModalDialogAnswerer quiet;
            ASSERT_TRUE(frmMain->OpenSubFile(first, 0, -1));
        }
        // Changing a text is what sets the modified flag, as the next line confirms. Without it
        // the second load would ask nothing.
        MainSubtitles->Items(0)->SetText(QStringLiteral("edited"));
        ASSERT_TRUE(MainSubtitles->Modified());
        // Entry 3 is the .srt entry of the save dialog. An empty path makes the scripted user
        // cancel.
        ModalDialogAnswerer user({ModalDialogAnswerer::fileDialog(3, c.SaveAs)});
        // With boxes switched off the question must still appear, because a silent default answer
        // could throw the edits away.
        if (c.BoxesOff)
            DisableMessageBoxes();
        const bool loaded = frmMain->OpenSubFile(second, 0, -1);
        // The switch is global. It goes back on right after the call, before an ASSERT below can
        // leave the test with it off.
        if (c.BoxesOff)
            EnableMessageBoxes();
        EXPECT_EQ(loaded, c.Loaded);
        ASSERT_GE(box.calls.size(), 1);
        EXPECT_EQ(box.calls[0].Text, QStringLiteral("First subtitles not saved. Do you want to save them before loading the new subtitles?"));
        EXPECT_EQ(box.calls[0].Buttons & MB_TYPEMASK, MB_YESNO);
        // Three subtitles mean the second file was loaded. Otherwise the two old ones must be
        // there with the edit, still marked as unsaved so that the user is asked again next time.
        if (c.Loaded) {
            EXPECT_EQ(MainSubtitles->Count(), 3);
        } else {
            EXPECT_EQ(MainSubtitles->Count(), 2);
            EXPECT_EQ(MainSubtitles->Items(0)->GetText(), QStringLiteral("edited"));
            EXPECT_TRUE(MainSubtitles->Modified());
        }
        if (c.Answer == IDYES) {
            EXPECT_EQ(user.seen.size(), 1);
        }
        // The refused cases leave the list modified. Without this, the next round's load of the
        // first file would raise the question and use up the answer meant for the second.
        MainSubtitles->SetModified(false);
    }
    // Loading the new file after Yes is not enough: the saved file must hold the edit.
    EXPECT_TRUE(readAll(work.filePath(QStringLiteral("saved.srt"))).contains("edited"));
}

// The save dialog: the entry preselected, the extension rule, and the format written.
TEST_F(MainWindowTest, SaveDialogWritesTheFormatOfTheChosenEntry)
{
    ScriptedMessageBox box;
    {
        ModalDialogAnswerer quiet;
        ASSERT_TRUE(frmMain->OpenSubFile(file(QStringLiteral("movie.srt"), twoSubs), 0, -1));
    }
    struct Case {
        const char *Name;
        int DefaultFormat;
        int PickedEntry; // 0 keeps the preselected one
        const char *Typed;
        int ShownIndex;   // the entry the dialog opened with
        const char *Written;
        const char *Begins;
    };
    // Entries count from 1 and formats from 0, so format 2 opens the dialog at entry 3 and a
    // default save format of 5 at entry 6. A default of 0 leaves the choice to the list's own
    // format. The entry decides the content, the typed extension does not: "keep.srt" saved
    // through entry 1 keeps its name but begins with "{" as MicroDVD does. "toolong" is not taken
    // for an extension, so ".ssa" is added after it.
    const Case cases[] = {
        {"list's own format, name as typed", 0, 0, "own", 3, "own.srt", "1\r\n00:00:01,000"},
        {"ASS entry, no extension typed", 0, 6, "out", 3, "out.ass", "[Script Info]"},
        {"MicroDVD entry, .srt typed stays", 0, 1, "keep.srt", 3, "keep.srt", "{"},
        {"long extension counts as name", 0, 5, "name.toolong", 3, "name.toolong.ssa", "[Script Info]"},
        {"default save format preselected", 5, 0, "def", 6, "def.ass", "[Script Info]"},
        {"native entry", 0, 7, "nat", 3, "nat.cw", "[CuewrightSubtitles]"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.Name);
        DefaultSaveFormat = std::uint8_t(c.DefaultFormat);
        // Set again for every case, so the preselected entry doesn't depend on the format the case
        // before wrote.
        MainSubtitles->Format = 2;
        ModalDialogAnswerer user({ModalDialogAnswerer::fileDialog(c.PickedEntry, work.filePath(QString::fromLatin1(c.Typed)))});
        frmMain->SaveSubtitlesDialog(MainSubtitles, -1);
        // The outcome of the dialog is read from LastSaveOK, which the tests of a cancelled dialog
        // below expect to be false.
        EXPECT_TRUE(frmMain->LastSaveOK);
        ASSERT_EQ(user.seen.size(), 1);
        EXPECT_EQ(user.seen[0].Title, QStringLiteral("Save first subtitles"));
        EXPECT_EQ(user.seen[0].FilterIndex, c.ShownIndex);
        EXPECT_EQ(user.seen[0].Filters.size(), 7);
        const QString written = work.filePath(QString::fromLatin1(c.Written));
        // The first bytes tell the formats apart; the file name alone would not show which one was
        // written.
        EXPECT_TRUE(readAll(written).startsWith(c.Begins)) << readAll(written).left(40).toStdString();
        EXPECT_EQ(MainSubtitles->FileName, written);
        EXPECT_EQ(frmMain->mruSub1->GetFileName(0), written);
    }
    EXPECT_TRUE(box.calls.isEmpty());
}

TEST_F(MainWindowTest, PickingAnotherEntryChangesTheExtensionInTheNameBox)
{
    ScriptedMessageBox box;
    {
        ModalDialogAnswerer quiet;
        ASSERT_TRUE(frmMain->OpenSubFile(file(QStringLiteral("movie.sub"), "{10}{20}One\r\n{30}{40}Two\r\n"), 0, -1));
    }
    struct Case {
        const char *Typed; // typed into the name box before the entry is picked (nullptr: as shown)
        int Entry;
        const char *After;
    };
    // A known extension is replaced, so "x.cw" with entry 1 becomes "x.sub". A missing or overlong
    // one is treated as part of the name and the entry's extension is added: "noext" becomes
    // "noext.srt" and "name.toolong" becomes "name.toolong.ssa".
    const Case cases[] = {
        {nullptr, 6, "movie.ass"},
        {nullptr, 2, "movie.txt"},
        {"name.toolong", 5, "name.toolong.ssa"},
        {"noext", 3, "noext.srt"},
        {"x.cw", 1, "x.sub"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.Entry);
        QString nameBox;
        const QString typed = c.Typed ? QString::fromLatin1(c.Typed) : QString();
        const ModalDialogAnswerer::Handler pick = ModalDialogAnswerer::pickFilterAndCancel(c.Entry, &nameBox);
        // The handler runs while the dialog is open: it types the name first and then picks the
        // entry, since the change of entry is what rewrites the extension. The wrapped handler
        // stores the resulting name in nameBox and cancels.
        ModalDialogAnswerer user({[typed, pick](QDialog *d) {
            if (!typed.isEmpty()) {
                if (auto *edit = d->findChild<QLineEdit *>(QStringLiteral("fileNameEdit")))
                    edit->setText(typed);
            }
            pick(d);
        }});
        // Set to true beforehand, so the false expected below can come from nothing but the
        // cancelled dialog.
        frmMain->LastSaveOK = true;
        frmMain->SaveSubtitlesDialog(MainSubtitles, -1);
        ASSERT_EQ(user.seen.size(), 1);
        // This is the name the dialog opened with, also in the cases that type another. It stays
        // "movie.sub" through the loop because a cancelled save leaves the list's file name alone.
        EXPECT_EQ(user.seen[0].Text, QStringLiteral("movie.sub"));
        EXPECT_EQ(nameBox, QString::fromLatin1(c.After));
        EXPECT_FALSE(frmMain->LastSaveOK);
    }
}

TEST_F(MainWindowTest, RecentFileMenusOpenIntoTheirListAndReportMissingFiles)
{
    const QString a = file(QStringLiteral("r.srt"), twoSubs);
    const QString gone = file(QStringLiteral("gone.srt"), twoSubs);
    ScriptedMessageBox box({IDOK});
    // The newest file comes first, so after these two calls "gone" is entry 1 and "r.srt" entry 2.
    frmMain->mruSub1->AddFile(a);
    frmMain->mruSub1->AddFile(gone);
    // Removed after it was added, so that the menu holds an entry whose file no longer exists.
    QFile::remove(gone);
    // Second menu, entry 2 (after the open command and the separator): into the second list.
    QList<QAction *> entries;
    for (QAction *action : frmMain->miOpen2ndSub->actions()) {
        // Leaves just the recent files: separators, the open command and submenus are skipped.
        if (!action->isSeparator() && action != frmMain->aOpen2ndSub && !action->menu())
            entries << action;
    }
    ASSERT_EQ(entries.size(), 2);
    entries[1]->trigger();
    EXPECT_EQ(SecondSubtitles->FileName, a);
    // Both menus show the same recent files, but an entry of the second one must not touch the
    // main list.
    EXPECT_EQ(MainSubtitles->Count(), 0);

    QAction *missing = nullptr;
    for (QAction *action : frmMain->miOpenMainSub->actions()) {
        // The tooltip is compared because it holds the full path.
        if (action->toolTip() == gone)
            missing = action;
    }
    ASSERT_NE(missing, nullptr);
    missing->trigger();
    ASSERT_EQ(box.calls.size(), 1);
    EXPECT_EQ(box.calls[0].Text, QStringLiteral("Subtitle file %1 does not exist").arg(gone));
    // Choosing a file that is gone also takes it off the recent list; the other entry stays.
    EXPECT_EQ(frmMain->mruSub1->Files(), QStringList{a});
}

// A command first takes over what is typed into the focused control, except in a grid's in-place editor.
TEST_F(MainWindowTest, KillFocusEndsTheEditOfTheFocusedControlButNotOfTheGridEditor)
{
    // A panel of the main window, floating.
    QWidget window(frmMain, Qt::Tool);
    auto *edit = new QLineEdit(&window);
    auto *treeEditor = new QLineEdit(&window);
    // Both edits are plain QLineEdits, so this object name is what marks the second as a grid's
    // in-place editor, which KillFocus must not end.
    treeEditor->setObjectName(QStringLiteral("__TreeEditor"));
    window.show();
    // A widget gets the keyboard focus only in the active window, hence the activation here and
    // the processEvents calls after each setFocus.
    QApplication::setActiveWindow(&window);
    int ended = 0;
    // The edits add different amounts, 1, 100 and 10, to one counter, so a wrong total shows which
    // of them was ended by mistake.
    QObject::connect(edit, &QLineEdit::editingFinished, [&] { ++ended; });
    QObject::connect(treeEditor, &QLineEdit::editingFinished, [&] { ended += 100; });

    edit->setFocus();
    QApplication::processEvents();
    ASSERT_EQ(QApplication::focusWidget(), edit);
    EXPECT_TRUE(frmMain->EditIsFocused());
    frmMain->KillFocus();
    EXPECT_EQ(ended, 1);

    treeEditor->setFocus();
    QApplication::processEvents();
    frmMain->KillFocus();
    EXPECT_EQ(ended, 1);
    // The busy flag must be down again after the call, including the one that skipped the grid
    // editor.
    EXPECT_FALSE(frmMain->KillFocusBusy);

    // A field of another window (a dialog, the playlist window) is left alone: it takes over what is
    // typed into it when the user leaves it.
    QWidget other;
    auto *otherEdit = new QLineEdit(&other);
    other.show();
    QApplication::setActiveWindow(&other);
    QObject::connect(otherEdit, &QLineEdit::editingFinished, [&] { ended += 10; });
    otherEdit->setFocus();
    QApplication::processEvents();
    ASSERT_EQ(QApplication::focusWidget(), otherEdit);
    // The field has the focus but its window does not belong to the main window, so the counter
    // must stay at 1 and not reach 11.
    frmMain->KillFocus();
    EXPECT_EQ(ended, 1);
}

// The commit runs the focused control's own leave handling (validation, undo text), not only its exit
// signal: a value typed into a value edit is taken over as when the focus leaves it.
TEST_F(MainWindowTest, KillFocusRunsTheFocusedControlsOwnLeaveHandling)
{
    // A panel of the main window, floating.
    QWidget window(frmMain, Qt::Tool);
    auto *value = new TVokValEdit(&window);
    value->SetValType(etExtended);
    auto *button = new TVokButtonValEdit(&window);
    // Moved below the value edit so that the two don't lie on top of each other.
    button->move(0, 60);
    window.show();
    QApplication::setActiveWindow(&window);
    QSignalSpy valueExited(value, &TVokValEdit::exited);
    QSignalSpy buttonExited(button, &TVokButtonEdit::exited);

    value->EditLine()->setFocus();
    QApplication::processEvents();
    ASSERT_EQ(QApplication::focusWidget(), value->EditLine());
    // Selecting everything makes the typed keys replace the old text instead of being inserted
    // into it.
    value->EditLine()->selectAll();
    QTest::keyClicks(value->EditLine(), QStringLiteral("1.5"));
    frmMain->KillFocus();
    // Leaving the edit rewrites the number with the regional separator and three decimals: "1.5"
    // becomes "1,500" where the comma is the separator. Seeing this form proves that the control's
    // own validation ran.
    const QString canonical = QStringLiteral("1") + RegionalDecimalSeparator() + QStringLiteral("500");
    EXPECT_EQ(value->TextValue(), canonical);  // rewritten as on leaving
    EXPECT_EQ(valueExited.count(), 1);
    QTest::keyClick(value->EditLine(), Qt::Key_Escape);
    EXPECT_EQ(value->TextValue(), canonical);  // what was taken over is what Esc goes back to

    button->InnerEdit()->setFocus();
    QApplication::processEvents();
    button->InnerEdit()->selectAll();
    QTest::keyClicks(button->InnerEdit(), QStringLiteral("42"));
    frmMain->KillFocus();
    EXPECT_EQ(buttonExited.count(), 1);
    // As above, Esc returns to the last text taken over. It would bring back the text from before
    // the typing if KillFocus had sent the exit signal without storing the new value.
    QTest::keyClick(button->InnerEdit(), Qt::Key_Escape);
    EXPECT_EQ(button->GetText(), QStringLiteral("42"));
    EXPECT_FALSE(frmMain->KillFocusBusy);
}

TEST_F(MainWindowTest, EmptyListShowsNoSaveDialog)
{
    ModalDialogAnswerer user;
    // Nothing to save must not look like a failed save, so the flag has to be true afterwards as
    // well.
    frmMain->LastSaveOK = true;
    frmMain->SaveSubtitlesDialog(MainSubtitles, -1);
    EXPECT_TRUE(user.seen.isEmpty());
    EXPECT_TRUE(frmMain->LastSaveOK);
}

TEST_F(MainWindowTest, QuickSaveWritesTheListsOwnFormatAndNativeWithoutOne)
{
    ScriptedMessageBox box;
    ModalDialogAnswerer quiet;
    const QString srt = file(QStringLiteral("q.srt"), twoSubs);
    ASSERT_TRUE(frmMain->OpenSubFile(srt, 0, -1));
    MainSubtitles->Items(1)->SetText(QStringLiteral("Changed"));
    // Quick save writes to the list's own file without a dialog. The content must still begin as
    // SubRip, and the list then counts as saved.
    frmMain->aSave1SubQuick->trigger();
    EXPECT_TRUE(readAll(srt).contains("Changed"));
    EXPECT_TRUE(readAll(srt).startsWith("1\r\n"));
    EXPECT_FALSE(MainSubtitles->Modified());

    // Plain text has no format of its own: quick save writes the native format.
    const QString plain = file(QStringLiteral("plain.txt"), "first line\r\nsecond line\r\n");
    ASSERT_TRUE(frmMain->OpenSubFile(plain, 1, -1));
    // Format 0 means the list has no format of its own, which is the condition for the native
    // format to be chosen below.
    ASSERT_EQ(SecondSubtitles->Format, 0);
    frmMain->QuickSaveSubtitles(SecondSubtitles, work.filePath(QStringLiteral("plain.cw")));
    EXPECT_TRUE(readAll(work.filePath(QStringLiteral("plain.cw"))).startsWith("[CuewrightSubtitles]"));
    EXPECT_TRUE(box.calls.isEmpty());
    EXPECT_TRUE(quiet.seen.isEmpty());
}

TEST_F(MainWindowTest, FailedWriteIsReportedAndTheOldFileSurvives)
{
    ScriptedMessageBox box({IDOK});
    ModalDialogAnswerer quiet;
    const QString srt = file(QStringLiteral("keep.srt"), twoSubs);
    ASSERT_TRUE(frmMain->OpenSubFile(srt, 0, -1));
    // Format 2 is SubRip, the format the list was read in, so the folder is the one thing wrong
    // with this save.
    EXPECT_FALSE(frmMain->SaveSubFile(MainSubtitles, QStringLiteral("/proc/no-such-dir/x.srt"), 2, -1));
    ASSERT_EQ(box.calls.size(), 1);
    // The reason is built with strerror at run time, because its wording depends on the system and
    // its language.
    EXPECT_EQ(box.calls[0].Text, QStringLiteral("Error writing subtitles\n\nThe first subtitles were not saved to "
                                                "/proc/no-such-dir/x.srt.\nThe file could not be written: %1")
                                     .arg(QString::fromLocal8Bit(std::strerror(ENOENT))));
    EXPECT_EQ(box.calls[0].Kind, MK_Error);
    // A failed save must not move the list to the new name, or the next quick save would go to a
    // path that can't be written.
    EXPECT_EQ(MainSubtitles->FileName, srt);
    EXPECT_EQ(readAll(srt), QByteArray(twoSubs));
}

// Closing: main list first, then the second; Cancel keeps the program; a failed save too.
TEST_F(MainWindowTest, CloseAsksForEachModifiedListAndWritesTheConfiguration)
{
    ConfigFileName = QStringLiteral("./Cuewright.ini");
    const QString config = program.filePath(QStringLiteral("Cuewright.ini"));
    const QString first = file(QStringLiteral("c1.srt"), twoSubs);
    const QString second = file(QStringLiteral("c2.srt"), threeSubs);
    // Brings both lists to the same state before each case: freshly loaded, then edited. Its
    // scripted boxes and dialogs end with the lambda, so they can't answer the questions the case
    // itself is about.
    auto load = [&] {
        // The edits of the case before are let go.
        ScriptedMessageBox box({IDNO, IDNO});
        ModalDialogAnswerer quiet;
        ASSERT_TRUE(frmMain->OpenSubFile(first, 0, -1));
        ASSERT_TRUE(frmMain->OpenSubFile(second, 1, -1));
        MainSubtitles->Items(0)->SetText(QStringLiteral("m"));
        SecondSubtitles->Items(0)->SetText(QStringLiteral("s"));
    };
    struct Case {
        const char *Name;
        QList<int> Answers;
        QList<ModalDialogAnswerer::Handler> Dialogs;
        int Questions;
        bool Closes;
    };
    // In the second case the main list's dialog is cancelled while the second list is saved to
    // s2.srt. Both questions are still asked, but the one failed save is enough to keep the
    // program open. Cancel works differently: it stops at once, before the second question.
    const Case cases[] = {
        {"Cancel on the first keeps the second unasked", {IDCANCEL}, {}, 1, false},
        {"failed main save keeps the program open", {IDYES, IDYES}, {ModalDialogAnswerer::fileDialog(3, QString()), ModalDialogAnswerer::fileDialog(3, work.filePath(QStringLiteral("s2.srt")))}, 2, false},
        {"No to both closes", {IDNO, IDNO}, {}, 2, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.Name);
        // Deleted before each case, so that a file found afterwards was written by this very close
        // query.
        QFile::remove(config);
        load();
        ScriptedMessageBox box(c.Answers);
        ModalDialogAnswerer user(c.Dialogs);
        EXPECT_EQ(frmMain->FormCloseQuery(), c.Closes);
        ASSERT_EQ(box.calls.size(), c.Questions);
        EXPECT_EQ(box.calls[0].Text, QStringLiteral("First subtitles not saved. Do you want to save them?"));
        EXPECT_EQ(box.calls[0].Buttons & MB_TYPEMASK, MB_YESNOCANCEL);
        if (c.Questions > 1) {
            EXPECT_EQ(box.calls[1].Text, QStringLiteral("Second subtitles not saved. Do you want to save them?"));
        }
        // The configuration is written when the program really closes and not when the user stays.
        EXPECT_EQ(QFile::exists(config), c.Closes);
    }
    // The configuration holds the recent subtitle files, newest first.
    TMemIniFile ini(config);
    // The second file was opened after the first in every load, so it stands at number 1.
    EXPECT_EQ(ini.ReadString(QStringLiteral("MRU List mruSub1"), QStringLiteral("1"), QString()), second);
    EXPECT_EQ(ini.ReadString(QStringLiteral("MRU List mruSub1"), QStringLiteral("2"), QString()), first);
    QStringList sections;
    ini.ReadSections(sections);
    // The section of mruMVD must directly follow that of mruSub1.
    EXPECT_EQ(sections.indexOf(QStringLiteral("MRU List mruSub1")) + 1, sections.indexOf(QStringLiteral("MRU List mruMVD")));
    MainSubtitles->SetModified(false);
    SecondSubtitles->SetModified(false);
}

TEST_F(MainWindowTest, EmptyOrUnmodifiedListsAreNeverAskedAbout)
{
    // A close query that succeeds writes the configuration, so it needs a name inside the scratch
    // folder here too.
    ConfigFileName = QStringLiteral("./Cuewright.ini");
    ScriptedMessageBox box;
    MainSubtitles->SetModified(true); // modified but empty
    EXPECT_TRUE(frmMain->FormCloseQuery());
    EXPECT_TRUE(box.calls.isEmpty());
    MainSubtitles->SetModified(false);
}

// Files named on the command line or dropped: subtitles last to first, so the first named stays
// loaded; what has no known kind goes to the drop dialog.
TEST_F(MainWindowTest, DroppedFilesOpenByKindAndTheRestGoesToTheDropDialog)
{
    const QString a = file(QStringLiteral("a.srt"), twoSubs);
    const QString b = file(QStringLiteral("b.srt"), threeSubs);
    const QString notes = file(QStringLiteral("notes.doc"), "text");
    ScriptedMessageBox box;
    {
        ModalDialogAnswerer user({ModalDialogAnswerer::accept()});
        // The list is passed by reference and trimmed: b.srt is opened before a.srt, which then
        // replaces it, and the missing gone.srt is dropped without a message. What remains is
        // notes.doc, whose kind is unknown.
        QStringList files{a, b, work.filePath(QStringLiteral("gone.srt")), notes};
        EXPECT_TRUE(AskDragDropMore(files));
        EXPECT_EQ(MainSubtitles->FileName, a);
        EXPECT_EQ(MainSubtitles->Count(), 2);
        ASSERT_EQ(user.seen.size(), 1);
        EXPECT_EQ(user.seen[0].Name, QStringLiteral("frmAllDragDrop"));
        EXPECT_EQ(user.seen[0].Title, QStringLiteral("Cuewright - Drag & Drop"));
        EXPECT_EQ(files, QStringList{notes});
        EXPECT_TRUE(MessageBoxesEnabled); // the switch is back as it was
    }

    // With automatic opening off, everything goes to the dialog in the order given.
    frmInput->AutoOpenEnabled = false;
    QStringList all{a, notes};
    ModalDialogAnswerer user2({ModalDialogAnswerer::accept()});
    EXPECT_TRUE(AskDragDropMore(all));
    // Accepting the dialog without giving a file its kind leaves the list as it was.
    EXPECT_EQ(all, (QStringList{a, notes}));
    frmInput->AutoOpenEnabled = true;
}

// In the drop dialog the user gives a file its kind: "2. sub" opens the selected one into the second
// list, and the dialog closes when nothing is left.
TEST_F(MainWindowTest, DropDialogOpensTheSelectedFileAsTheKindChosen)
{
    const QString notes = file(QStringLiteral("notes.doc"), "first line\r\nsecond line\r\n");
    ScriptedMessageBox box;
    // The handler acts as the user while the dialog is open. It doesn't close the dialog itself:
    // once the one file has been opened the list is empty, and the dialog has to end on its own
    // for AskDragDropMore to return.
    ModalDialogAnswerer user({[](QDialog *d) {
        auto *dialog = qobject_cast<TfrmAllDragDrop *>(d);
        ASSERT_NE(dialog, nullptr);
        dialog->FileList->item(0)->setSelected(true);
        dialog->aSubtitles2->trigger();
    }});
    QStringList files{notes};
    EXPECT_TRUE(AskDragDropMore(files));
    EXPECT_TRUE(files.isEmpty());
    EXPECT_EQ(SecondSubtitles->FileName, notes);
    // The .doc file is read as plain text, where each of its two lines becomes a subtitle.
    EXPECT_EQ(SecondSubtitles->Count(), 2);
    EXPECT_EQ(MainSubtitles->Count(), 0);
}

TEST_F(MainWindowTest, BrokenFileInABatchStillReportsItsComplaints)
{
    const QString empty = file(QStringLiteral("empty.srt"), QByteArray());
    ScriptedMessageBox box({IDOK});
    DisableMessageBoxes();
    QStringList files{empty};
    AutoOpenFiles(files);
    // AutoOpenFiles must leave the switch as its caller set it, and not turn the boxes on when it
    // is done.
    EXPECT_FALSE(MessageBoxesEnabled);
    EnableMessageBoxes();
    // An unreadable file is reported although boxes are off, otherwise a batch would lose it
    // without a word.
    ASSERT_EQ(box.calls.size(), 1);
    EXPECT_TRUE(box.calls[0].Text.startsWith(QStringLiteral("Error reading subtitles from file")));
    // The file's kind was known, so it leaves the list even though loading failed and is not
    // offered in the drop dialog.
    EXPECT_TRUE(files.isEmpty());
}

} // namespace
