// Nested playlists saved by the Yes to "The playlist has changes that are not saved…", the program
// started as a user starts it with a list on its command line and changed in the playlist window.
// With "Save nested playlists" off (Player.PlayList.SaveIterate), a name and a loop changed inside one
// nested list are written to that list's file, and the other nested list keeps its file as it is. A list
// file that the playlist holds twice is written once, from the copy the user changed, and the other copy
// then shows what the file holds; a change no file can take (two copies changed apart, a change inside
// an entry that names the list's own file, or inside a list that names itself and so was not read there)
// makes the save fail and say which file and why, and every file keeps its bytes. The failure is told also
// when the Yes comes in a batch of dropped files, which runs with message boxes switched off. A refused
// save has a way out: the change undone or made alike saves. A nested list that nobody changed is never
// a reason for the save to fail: one that is not there makes no file, one that cannot be written (a
// write-protected file, a read-only folder, another user's file, a folder named like a list) is left as it
// is. One the user changed that cannot be written fails the save, which names the way out and writes no
// file at all. A nested list read empty is filled and saved; one not there yet is one list under every
// name. A copy read again after a save keeps its own name and data, and each copy keeps the subtitle file
// its list gives it; and an entry is not dropped among a film's chapters, which no list file holds.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>
#include <cerrno>
#include <cstring>
#include <functional>
#include <iostream>
#include <optional>

#include "DelphiFormat.h"
#include "FilmDataUnit.h"
#include "GeneralUnit.h"
#include "GlobalUnit.h"
#include "HangDeadline.h"
#include "MainUnit.h"
#include "MediaFixture.h"
#include "MediaWait.h"
#include "ModalDialogAnswerer.h"
#include "PlayListGeneralUnit.h"
#include "PlayListUnit.h"
#include "PlayerControlUnit.h"
#include "ProgramGlobals.h"
#include "ProgramTexts.h"
#include "QStringPrinter.h"
#include "ReadOnlyFile.h"
#include "ReadOnlyFolder.h"
#include "ScriptedMessageBox.h"
#include "StartedProgram.h"
#include "TestFiles.h"
#include "VTEditors.h"
#include "VirtualEditTreeExt.h"

TEST(NestedPlayListSave, WithoutNestedSavesYesWritesTheNestedListThatHoldsTheChangesAndNoOther)
{
    QTemporaryDir work;
    ASSERT_TRUE(work.isValid());
    for (const char *name : {"a1.avi", "a2.avi", "b1.avi"})
        ASSERT_TRUE(QFile::copy(MediaFixture::instance().path(QStringLiteral("short.avi")), work.filePath(QString::fromLatin1(name))));
    // Lists as another program writes them: a save of this program would write them otherwise.
    const QByteArray a = "a1.avi\r\na2.avi\r\n";
    const QByteArray b = "b1.avi\r\n";
    const QString listA = writeFile(work.filePath(QStringLiteral("a.m3u")), a);
    const QString listB = writeFile(work.filePath(QStringLiteral("b.m3u")), b);
    const QString top = writeFile(work.filePath(QStringLiteral("top.m3u")), "#EXTM3U\r\nb.m3u\r\na.m3u\r\n");

    ScriptedMessageBox quiet;
    StartedProgram started({top}, false, "[CW_Config.Player.PlayList]\r\nSaveIterate=0\r\n");
    ASSERT_FALSE(frmMain->SaveIterate);
    TPlayListItem *root = frmMain->PlayListRoot;
    ASSERT_EQ(root->Count(), 2);
    TPlayListItem *nested = root->GetItem(1);
    ASSERT_EQ(nested->FileName(), listA);
    ASSERT_EQ(nested->Count(), 2);
    ASSERT_FALSE(root->Modified);
    PauseVideo();

    // In the playlist window: the second entry of a renamed in the grid, the first one's loop end set.
    frmPlayList->show();
    frmPlayList->RefreshPlayList();
    TVirtualEditTreeExt *grid = frmPlayList->treePlayList;
    TPlayListItem *renamed = nested->GetItem(1);
    frmPlayList->SelectPlayListItem(renamed);
    ASSERT_TRUE(grid->EditNode(frmPlayList->ItemNode(renamed), 1));
    grid->CurrentEditLink()->SetEditText(QStringLiteral("Second half"));
    grid->EndEditNode();
    ASSERT_EQ(renamed->GetName(), QStringLiteral("Second half"));
    TPlayListItem *looped = nested->GetItem(0);
    frmPlayList->SelectPlayListItem(looped);
    ASSERT_TRUE(frmPlayList->btnLoopEnd->isEnabled());
    frmPlayList->btnLoopEnd->click();
    ASSERT_TRUE(looped->GetLoop().LoopEEnabled);
    ASSERT_TRUE(root->Modified);

    {
        ScriptedMessageBox box({IDYES});
        ModalDialogAnswerer user;
        EXPECT_TRUE(frmMain->FormCloseQuery());
        EXPECT_EQ(box.Texts(), QStringList{S_MSG_PlayListNotSaved});
        EXPECT_TRUE(user.seen.isEmpty());
    }
    EXPECT_FALSE(root->Modified);
    EXPECT_EQ(bytesOf(listB), b);
    const QByteArray written = bytesOf(listA);
    EXPECT_TRUE(written.contains("||Second half|")) << written.toStdString();
    EXPECT_TRUE(written.contains("#LOOPINF:B0|0:00:00.000|E1|")) << written.toStdString();

    // Read back, the list gives both changes.
    TPlayListItem reread;
    ASSERT_TRUE(LoadPlayList(&reread, top, false, QString(), 0));
    ASSERT_EQ(reread.GetItem(1)->Count(), 2);
    EXPECT_EQ(reread.GetItem(1)->GetItem(1)->GetName(), QStringLiteral("Second half"));
    EXPECT_TRUE(reread.GetItem(1)->GetItem(0)->GetLoop().LoopEEnabled);
}

namespace {

// The films of the lists: one short film under each name.
void copyFilms(const QTemporaryDir &Work, std::initializer_list<const char *> Names)
{
    for (const char *name : Names) {
        const QString target = Work.filePath(QString::fromLatin1(name));
        if (!QFile::exists(target)) {
            ASSERT_TRUE(QFile::copy(MediaFixture::instance().path(QStringLiteral("short.avi")), target));
        }
    }
}

// The lists of the held-twice and cycle roads: a.m3u of two films, held twice by top.m3u (twice), or inside
// b.pls, which a.m3u names in turn (the cycle, below cycleTop).
const QByteArray aList = "a1.avi\r\na2.avi\r\n";
const QByteArray twice = "#EXTM3U\r\na.m3u\r\na.m3u\r\n";
const QByteArray cycleA = "#EXTM3U\r\na1.avi\r\nb.pls\r\n";
const QByteArray cycleB = "[playlist]\r\nFile1=b1.avi\r\nFile2=a.m3u\r\nNumberOfEntries=2\r\n";
const QByteArray cycleTop = "#EXTM3U\r\nfilm.avi\r\na.m3u\r\n";

// In the playlist window: Item's row selected and one of its loop buttons clicked.
void clickLoopButton(TPlayListItem *Item, bool Begin)
{
    frmPlayList->SelectPlayListItem(Item);
    QToolButton *button = Begin ? frmPlayList->btnLoopBegin : frmPlayList->btnLoopEnd;
    ASSERT_TRUE(button->isEnabled());
    button->click();
    ASSERT_TRUE(Begin ? Item->GetLoop().LoopBEnabled : Item->GetLoop().LoopEEnabled);
}

// In the playlist window: Dragged's row dragged and dropped onto Target's.
void dropOnto(TPlayListItem *Dragged, TPlayListItem *Target)
{
    frmPlayList->SelectPlayListItem(Dragged);
    frmPlayList->DropOnto(Target);
}

// The bytes of every list file of the folder.
QMap<QString, QByteArray> listFiles(const QTemporaryDir &Work)
{
    QMap<QString, QByteArray> files;
    for (const QString &name : QDir(Work.path()).entryList({QStringLiteral("*.m3u"), QStringLiteral("*.pls")}, QDir::Files))
        files.insert(name, bytesOf(Work.filePath(name)));
    return files;
}

}  // namespace

// A list file held twice in the playlist, or inside itself: the roads of the user's edits in the playlist
// window, then Yes to the question at the close (or before another list is opened). Either each file the
// user changed holds the change, written once, or the save says which file cannot take it and why, and no
// file changes.
TEST(NestedPlayListSave, AListFileHeldTwiceIsWrittenOnceFromTheCopyChangedOrTheSaveSaysWhyNot)
{
    const QByteArray selfTop = "#EXTM3U\r\nfilm.avi\r\ntop.m3u\r\nb1.avi\r\n";
    const QByteArray off = "[CW_Config.Player.PlayList]\r\nSaveIterate=0\r\n";
    enum TYes { AtClose, BeforeAnotherList };
    const struct {
        const char *name;
        QByteArray configuration;  // empty: the default settings ("Save nested playlists" on)
        std::vector<std::pair<const char *, QByteArray>> lists;  // top.m3u first
        std::function<void(TPlayListItem *Root)> edit;
        TYes yes;
        // Saved: the nested list whose first entry's end point the file holds, in each of its copies
        // (their indices among the top entries). Not saved: the file and the reason the save names.
        const char *written;
        std::vector<int> copies;
        const char *failedFile;
        const QString *reason;
    } roads[] = {
        {"a loop on the first copy", {}, {{"top.m3u", twice}, {"a.m3u", aList}},
         [](TPlayListItem *Root) { clickLoopButton(Root->GetItem(0)->GetItem(0), false); }, AtClose, "a.m3u", {0, 1},
         nullptr, nullptr},
        {"a loop on the first copy, nested lists not saved", off, {{"top.m3u", twice}, {"a.m3u", aList}},
         [](TPlayListItem *Root) { clickLoopButton(Root->GetItem(0)->GetItem(0), false); }, AtClose, "a.m3u", {0, 1},
         nullptr, nullptr},
        {"a loop on the first copy, then another list opened", {}, {{"top.m3u", twice}, {"a.m3u", aList}},
         [](TPlayListItem *Root) { clickLoopButton(Root->GetItem(0)->GetItem(0), false); }, BeforeAnotherList, "a.m3u",
         {}, nullptr, nullptr},
        {"both copies changed apart, nested lists not saved", off, {{"top.m3u", twice}, {"a.m3u", aList}},
         [](TPlayListItem *Root) {
             clickLoopButton(Root->GetItem(0)->GetItem(0), false);
             clickLoopButton(Root->GetItem(1)->GetItem(1), true);
         },
         AtClose, nullptr, {}, "a.m3u", &S_MSG_PlayListChangedApartNotWritten},
        {"the second copy dropped into the first and changed there", {}, {{"top.m3u", twice}, {"a.m3u", aList}},
         [](TPlayListItem *Root) {
             TPlayListItem *second = Root->GetItem(1);
             dropOnto(second, Root->GetItem(0));
             ASSERT_EQ(Root->GetItem(0)->GetItem(0), second);
             ASSERT_EQ(second->Count(), 2);
             clickLoopButton(second->GetItem(0), false);
         },
         AtClose, nullptr, {}, "a.m3u", &S_MSG_PlayListChangedApartNotWritten},
        {"an entry dropped into the entry that names the list's own file", {}, {{"top.m3u", selfTop}},
         [](TPlayListItem *Root) {
             TPlayListItem *self = Root->GetItem(1);
             ASSERT_EQ(self->Count(), 0);
             dropOnto(Root->GetItem(2), self);
             ASSERT_EQ(self->Count(), 1);
         },
         AtClose, nullptr, {}, "top.m3u", &S_MSG_PlayListOwnEntryNotWritten},
        {"an entry dropped onto a list inside itself, nested lists not saved", off,
         {{"top.m3u", cycleTop}, {"a.m3u", cycleA}, {"b.pls", cycleB}},
         [](TPlayListItem *Root) {
             TPlayListItem *inner = Root->GetItem(1)->GetItem(1)->GetItem(1);  // top > a.m3u > b.pls > a.m3u
             ASSERT_EQ(inner->Count(), 0);
             dropOnto(Root->GetItem(0), inner);
             ASSERT_EQ(inner->Count(), 1);
         },
         AtClose, nullptr, {}, "a.m3u", &S_MSG_PlayListNotReadInsideItself},
        {"an entry dropped onto a list inside itself", {}, {{"top.m3u", cycleTop}, {"a.m3u", cycleA}, {"b.pls", cycleB}},
         [](TPlayListItem *Root) {
             TPlayListItem *inner = Root->GetItem(1)->GetItem(1)->GetItem(1);
             dropOnto(Root->GetItem(0), inner);
             ASSERT_EQ(inner->Count(), 1);
         },
         AtClose, nullptr, {}, "a.m3u", &S_MSG_PlayListNotReadInsideItself},
    };
    for (const auto &road : roads) {
        SCOPED_TRACE(road.name);
        QTemporaryDir work;
        ASSERT_TRUE(work.isValid());
        copyFilms(work, {"film.avi", "a1.avi", "a2.avi", "b1.avi"});
        for (const auto &[name, bytes] : road.lists)
            writeFile(work.filePath(QString::fromLatin1(name)), bytes);
        const QString top = work.filePath(QStringLiteral("top.m3u"));
        const QString other = writeFile(work.filePath(QStringLiteral("other.m3u")), "#EXTM3U\r\nb1.avi\r\n");
        const QMap<QString, QByteArray> before = listFiles(work);

        ScriptedMessageBox quiet;
        StartedProgram started({top}, false, road.configuration);
        TPlayListItem *root = frmMain->PlayListRoot;
        ASSERT_EQ(PlayListFileName, top);
        ASSERT_FALSE(root->Modified);
        PauseVideo();
        frmPlayList->show();
        frmPlayList->RefreshPlayList();
        road.edit(root);
        if (::testing::Test::HasFatalFailure())
            return;
        ASSERT_TRUE(root->Modified);

        ScriptedMessageBox box({IDYES});
        ModalDialogAnswerer user({ModalDialogAnswerer::fileDialog(0, other)});
        bool released = false;
        if (road.yes == AtClose) {
            released = frmMain->FormCloseQuery();
        } else {
            frmMain->aOpenPlaylist->trigger();
            released = PlayListFileName == other;
        }
        if (road.written) {
            EXPECT_TRUE(released);
            EXPECT_EQ(box.Texts(), QStringList{S_MSG_PlayListNotSaved});
            const QByteArray written = bytesOf(work.filePath(QString::fromLatin1(road.written)));
            EXPECT_TRUE(written.contains("#LOOPINF:B0|0:00:00.000|E1|")) << written.toStdString();
            // Read back, the list has the loop in every copy; so has the tree in the program, and its window.
            TPlayListItem reread;
            ASSERT_TRUE(LoadPlayList(&reread, top, false, QString(), 0));
            for (int copy : {0, 1}) {
                ASSERT_EQ(reread.GetItem(copy)->Count(), 2);
                EXPECT_TRUE(reread.GetItem(copy)->GetItem(0)->GetLoop().LoopEEnabled) << "copy " << copy;
                EXPECT_FALSE(reread.GetItem(copy)->GetItem(1)->GetLoop().LoopEEnabled) << "copy " << copy;
            }
            for (int copy : road.copies) {
                TPlayListItem *entry = root->GetItem(copy)->GetItem(0);
                EXPECT_TRUE(entry->GetLoop().LoopEEnabled) << "copy " << copy;
                EXPECT_TRUE(frmPlayList->treePlayList->Text(frmPlayList->ItemNode(entry), 3).endsWith(QLatin1Char(']')))
                    << "copy " << copy;
            }
            if (road.yes == AtClose) {
                EXPECT_FALSE(root->Modified);
            }
        } else {
            // The program stays, with the changes still to be saved; no file changed.
            EXPECT_FALSE(released);
            const QString failed = work.filePath(QString::fromLatin1(road.failedFile));
            const QString reason = failed == top ? *road.reason : failed + QStringLiteral(": ") + *road.reason;
            EXPECT_EQ(box.Texts(), (QStringList{S_MSG_PlayListNotSaved, Format(S_MSG_ErrorSavingFile, {FileWithReason(top, reason)})}));
            EXPECT_EQ(listFiles(work), before);
            EXPECT_TRUE(root->Modified);
            EXPECT_EQ(PlayListFileName, top);
        }
    }
}

// A Yes in a batch of dropped files (which runs with message boxes switched off) whose save fails: the
// failure is shown, and the list stays with its changes.
TEST(NestedPlayListSave, AFailedSaveBehindYesInABatchOfDroppedFilesIsShown)
{
    QTemporaryDir work;
    ASSERT_TRUE(work.isValid());
    copyFilms(work, {"film.avi", "a1.avi", "a2.avi", "b1.avi"});
    // A list held twice and changed apart in its two copies: no file can take both changes.
    const QString listA = writeFile(work.filePath(QStringLiteral("a.m3u")), aList);
    const QString top = writeFile(work.filePath(QStringLiteral("top.m3u")), "#EXTM3U\r\nfilm.avi\r\na.m3u\r\na.m3u\r\n");
    const QByteArray topBytes = bytesOf(top);
    const QString other = writeFile(work.filePath(QStringLiteral("other.m3u")), "#EXTM3U\r\nb1.avi\r\n");
    ScriptedMessageBox quiet;
    StartedProgram started({top});
    TPlayListItem *root = frmMain->PlayListRoot;
    ASSERT_EQ(root->Count(), 3);
    PauseVideo();
    frmPlayList->show();
    frmPlayList->RefreshPlayList();
    clickLoopButton(root->GetItem(1)->GetItem(0), false);
    clickLoopButton(root->GetItem(2)->GetItem(1), true);
    ASSERT_TRUE(root->Modified);

    // Another list dropped on the window: the question, Yes, and the save that cannot be done.
    ScriptedMessageBox box({IDYES});
    QStringList files{other};
    AskDragDropMore(files);
    EXPECT_EQ(box.Texts(), (QStringList{S_MSG_PlayListNotSaved,
                                        Format(S_MSG_ErrorSavingFile, {FileWithReason(top, listA + QStringLiteral(": ")
                                                                                           + S_MSG_PlayListChangedApartNotWritten)})}));
    EXPECT_EQ(box.calls.value(1).Kind, MK_Error);
    // The list stays as the user left it, to be saved another way; its files are as they were.
    EXPECT_EQ(PlayListFileName, top);
    ASSERT_EQ(root->Count(), 3);
    EXPECT_TRUE(root->GetItem(1)->GetItem(0)->GetLoop().LoopEEnabled);
    EXPECT_TRUE(root->GetItem(2)->GetItem(1)->GetLoop().LoopBEnabled);
    EXPECT_TRUE(root->Modified);
    EXPECT_EQ(bytesOf(top), topBytes);
    EXPECT_EQ(bytesOf(listA), aList);
}

namespace {

// The playlist window shown with the playlist, as the user has it in view.
void showThePlayList()
{
    frmPlayList->show();
    frmPlayList->RefreshPlayList();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(frmPlayList, HangDeadlineMs));
}

// The row of Entry in the playlist window, every row shown.
QRect rowOf(const TPlayListItem *Entry)
{
    frmPlayList->treePlayList->FullExpand();
    return frmPlayList->treePlayList->visualRect(frmPlayList->ItemNode(Entry));
}

// The user clicks Entry's row in the playlist window, then the toolbar's button Name.
void clickRowThenButton(const TPlayListItem *Entry, const char *Name)
{
    const QRect row = rowOf(Entry);
    ASSERT_FALSE(row.isEmpty());
    QTest::mouseClick(frmPlayList->treePlayList->viewport(), Qt::LeftButton, {}, row.center());
    ASSERT_EQ(frmPlayList->FocusedItem(), Entry);
    auto *button = frmPlayList->findChild<QToolButton *>(QLatin1String(Name));
    ASSERT_TRUE(button && button->isEnabled()) << Name;
    QTest::mouseClick(button, Qt::LeftButton);
}

// The user types Name over Entry's name in the playlist window's grid.
void rename(TPlayListItem *Entry, const QString &Name)
{
    TVirtualEditTreeExt *grid = frmPlayList->treePlayList;
    frmPlayList->SelectPlayListItem(Entry);
    ASSERT_TRUE(grid->EditNode(frmPlayList->ItemNode(Entry), 1));
    grid->CurrentEditLink()->SetEditText(Name);
    grid->EndEditNode();
    ASSERT_EQ(Entry->GetName(), Name);
}

// The user double-clicks Entry's row, which plays it; true once the player has learned its length.
bool playUntilItsLengthIsKnown(TPlayListItem *Entry)
{
    const QRect row = rowOf(Entry);
    EXPECT_FALSE(row.isEmpty());
    QTest::mouseClick(frmPlayList->treePlayList->viewport(), Qt::LeftButton, {}, row.center());
    QTest::mouseDClick(frmPlayList->treePlayList->viewport(), Qt::LeftButton, {}, row.center());
    return QTest::qWaitFor([Entry] { return Entry->GetLength() > 0; }, MediaDeadlineMs);
}

// The text of Entry's name cell in the playlist window.
QString rowText(const TPlayListItem *Entry)
{
    return frmPlayList->treePlayList->Text(frmPlayList->ItemNode(Entry), 1);
}

// The program started on Top (the folder's top.m3u), the list in the playlist window.
struct TListInTheWindow {
    explicit TListInTheWindow(const QString &Top, const QByteArray &Configuration = {})
        : started({Top}, false, Configuration)
    {
        PauseVideo();
    }
    ScriptedMessageBox quiet;
    StartedProgram started;
};

// Yes to the question at the close: whether the program may close, and the messages shown.
bool closeWithYes(QStringList &Shown)
{
    ScriptedMessageBox box({IDYES});
    ModalDialogAnswerer user;
    const bool released = frmMain->FormCloseQuery();
    Shown = box.Texts();
    EXPECT_TRUE(user.seen.isEmpty());
    return released;
}

// The message of a save of Top that failed for List's sake, for Reason.
QString failedSave(const QString &Top, const QString &List, const QString &Reason)
{
    return Format(S_MSG_ErrorSavingFile, {FileWithReason(Top, List + QStringLiteral(": ") + Reason)});
}

}  // namespace

// A save refused for a list held in two places, or for a change inside a list named inside itself, has a
// way out on the user's road: the change undone or made alike (a length learned while playing is no
// change), or the entry dropped into the inner list moved out again with Move one level up. The next Yes
// at the close saves, each file once, and the program may close.
TEST(NestedPlayListSave, ARefusedSaveIsSavedOnceTheChangeIsUndoneOrMadeAlike)
{
    // The first change of the held-twice roads: a name typed in the first copy, a loop in the second.
    const auto changedApart = [](TPlayListItem *Root) {
        ASSERT_NO_FATAL_FAILURE(rename(Root->GetItem(0)->GetItem(0), QStringLiteral("Opening")));
        clickLoopButton(Root->GetItem(1)->GetItem(1), false);
    };
    const struct {
        const char *name;
        std::vector<std::pair<const char *, QByteArray>> lists;  // top.m3u first
        std::function<void(TPlayListItem *Root)> change, wayOut;
        const QString *reason;  // of the refusal, for a.m3u
        std::function<void(const QTemporaryDir &Work, TPlayListItem *Root)> saved;
    } roads[] = {
        {"the loop on the second copy deleted again", {{"top.m3u", twice}, {"a.m3u", aList}}, changedApart,
         [](TPlayListItem *Root) { clickRowThenButton(Root->GetItem(1)->GetItem(1), "btnDeleteLoop"); },
         &S_MSG_PlayListChangedApartNotWritten,
         [](const QTemporaryDir &Work, TPlayListItem *Root) {
             const QByteArray a = bytesOf(Work.filePath(QStringLiteral("a.m3u")));
             EXPECT_TRUE(a.contains("||Opening|")) << a.toStdString();
             EXPECT_FALSE(a.contains("#LOOPINF:")) << a.toStdString();
             for (int copy : {0, 1}) {
                 EXPECT_EQ(Root->GetItem(copy)->GetItem(0)->GetName(), QStringLiteral("Opening")) << copy;
                 EXPECT_EQ(rowText(Root->GetItem(copy)->GetItem(0)), QStringLiteral("%1-1: Opening").arg(copy + 1));
                 EXPECT_FALSE(Root->GetItem(copy)->GetItem(1)->GetLoop().LoopEEnabled) << copy;
             }
         }},
        {"the loop deleted and the same name typed into the second copy, one of whose entries played",
         {{"top.m3u", twice}, {"a.m3u", aList}}, changedApart,
         [](TPlayListItem *Root) {
             TPlayListItem *second = Root->GetItem(1);
             clickRowThenButton(second->GetItem(1), "btnDeleteLoop");
             ASSERT_NO_FATAL_FAILURE(rename(second->GetItem(0), QStringLiteral("Opening")));
             ASSERT_TRUE(playUntilItsLengthIsKnown(second->GetItem(1)));
             PauseVideo();
         },
         &S_MSG_PlayListChangedApartNotWritten,
         [](const QTemporaryDir &Work, TPlayListItem *Root) {
             const QByteArray a = bytesOf(Work.filePath(QStringLiteral("a.m3u")));
             EXPECT_TRUE(a.contains("||Opening|")) << a.toStdString();
             EXPECT_FALSE(a.contains("#LOOPINF:")) << a.toStdString();
             for (int copy : {0, 1}) {
                 EXPECT_EQ(Root->GetItem(copy)->GetItem(0)->GetName(), QStringLiteral("Opening")) << copy;
             }
         }},
        {"the entry dropped onto the list inside itself moved one level up",
         {{"top.m3u", cycleTop}, {"a.m3u", cycleA}, {"b.pls", cycleB}},
         [](TPlayListItem *Root) {
             TPlayListItem *inner = Root->GetItem(1)->GetItem(1)->GetItem(1);  // top > a.m3u > b.pls > a.m3u
             ASSERT_EQ(inner->Count(), 0);
             dropOnto(Root->GetItem(0), inner);
             ASSERT_EQ(inner->Count(), 1);
         },
         [](TPlayListItem *Root) {
             TPlayListItem *inner = Root->GetItem(0)->GetItem(1)->GetItem(1);
             ASSERT_EQ(inner->Count(), 1);
             clickRowThenButton(inner->GetItem(0), "btnLevelUp");
             ASSERT_EQ(inner->Count(), 0);
         },
         &S_MSG_PlayListNotReadInsideItself,
         [](const QTemporaryDir &Work, TPlayListItem *Root) {
             // The film is where the user put it: in b.pls, before the list that names a.m3u.
             const QByteArray b = bytesOf(Work.filePath(QStringLiteral("b.pls")));
             EXPECT_TRUE(b.contains("\r\nFile2=./film.avi\r\n")) << b.toStdString();
             EXPECT_TRUE(b.contains("\r\nFile3=./a.m3u\r\n")) << b.toStdString();
             EXPECT_FALSE(bytesOf(Work.filePath(QStringLiteral("top.m3u"))).contains("film.avi"));
             EXPECT_EQ(Root->Count(), 1);
             TPlayListItem reread;
             ASSERT_TRUE(LoadPlayList(&reread, Work.filePath(QStringLiteral("top.m3u")), false, QString(), 0));
             ASSERT_EQ(reread.Count(), 1);
             const TPlayListItem *listB = reread.GetItem(0)->GetItem(1);
             ASSERT_TRUE(listB);
             ASSERT_EQ(listB->Count(), 3);
             EXPECT_EQ(listB->GetItem(1)->FileName(), Work.filePath(QStringLiteral("film.avi")));
         }},
    };
    for (const auto &road : roads) {
        SCOPED_TRACE(road.name);
        QTemporaryDir work;
        ASSERT_TRUE(work.isValid());
        copyFilms(work, {"film.avi", "a1.avi", "a2.avi", "b1.avi"});
        for (const auto &[name, bytes] : road.lists)
            writeFile(work.filePath(QString::fromLatin1(name)), bytes);
        const QString top = work.filePath(QStringLiteral("top.m3u"));
        const QMap<QString, QByteArray> before = listFiles(work);
        TListInTheWindow program(top);
        TPlayListItem *root = frmMain->PlayListRoot;
        ASSERT_NO_FATAL_FAILURE(showThePlayList());

        road.change(root);
        if (::testing::Test::HasFatalFailure())
            return;
        QStringList shown;
        EXPECT_FALSE(closeWithYes(shown));
        EXPECT_EQ(shown, (QStringList{S_MSG_PlayListNotSaved, failedSave(top, work.filePath(QStringLiteral("a.m3u")), *road.reason)}));
        EXPECT_EQ(listFiles(work), before);
        ASSERT_TRUE(root->Modified);

        road.wayOut(root);
        if (::testing::Test::HasFatalFailure())
            return;
        EXPECT_TRUE(closeWithYes(shown));
        EXPECT_EQ(shown, QStringList{S_MSG_PlayListNotSaved});
        EXPECT_FALSE(root->Modified);
        road.saved(work, root);
        // Nothing is left to be saved: the next close asks nothing.
        EXPECT_TRUE(closeWithYes(shown));
        EXPECT_TRUE(shown.isEmpty()) << shown.join(QLatin1Char('\n')).toStdString();
    }
}

// A list names a nested list in a folder that was removed and one that was never there; nobody changed
// either. A change of the list's own entry, Yes at the close: the list is saved, no file is made for the
// two, nothing fails, and the program may close.
TEST(NestedPlayListSave, ANestedListThatIsNotThereAndThatNobodyChangedMakesNoFileAndFailsNothing)
{
    for (const char *configuration : {"", "[CW_Config.Player.PlayList]\r\nSaveIterate=0\r\n"}) {
        SCOPED_TRACE(configuration);
        QTemporaryDir work;
        ASSERT_TRUE(work.isValid());
        copyFilms(work, {"film.avi"});
        const QString top =
            writeFile(work.filePath(QStringLiteral("top.m3u")), "#EXTM3U\r\nfilm.avi\r\ngone/x.m3u\r\nmissing.m3u\r\n");
        TListInTheWindow program(top, configuration);
        TPlayListItem *root = frmMain->PlayListRoot;
        ASSERT_EQ(root->Count(), 3);
        ASSERT_NO_FATAL_FAILURE(showThePlayList());
        ASSERT_NO_FATAL_FAILURE(rename(root->GetItem(0), QStringLiteral("The film")));

        QStringList shown;
        EXPECT_TRUE(closeWithYes(shown));
        EXPECT_EQ(shown, QStringList{S_MSG_PlayListNotSaved});
        EXPECT_TRUE(bytesOf(top).contains("The film"));
        EXPECT_FALSE(QFile::exists(work.filePath(QStringLiteral("missing.m3u"))));
        EXPECT_FALSE(QFile::exists(work.filePath(QStringLiteral("gone"))));
        // Saved again, as it stands: nothing fails.
        ScriptedMessageBox box;
        frmMain->aSavePlaylistQuick->trigger();
        EXPECT_TRUE(box.Texts().isEmpty()) << box.Texts().join(QLatin1Char('\n')).toStdString();
        EXPECT_FALSE(QFile::exists(work.filePath(QStringLiteral("missing.m3u"))));
    }
}

namespace {

// Where the nested list shelf/x.m3u of the shelf roads lies, and why the user cannot write it.
enum TShelfPlace { ShelfRemoved, ReadOnlyShelf, WriteProtectedFile, AnotherUsersFile, AFolderNamedLikeAList };

// Whether the road of Place can be taken here (another user's file is made only when the tests run as
// root); says so when it cannot.
bool shelfRoadHere(TShelfPlace Place, const char *Name)
{
    if (Place != AnotherUsersFile || ReadOnlyFile::AnotherUsersFilePossible())
        return true;
    std::cout << "[   NOTE   ] " << Name << ": made only when the tests run as root\n";
    return false;
}

// What shelf/x.m3u holds on the shelf roads.
const QByteArray shelfList = "#EXTM3U\r\n../b1.avi\r\n";

// The shelf roads' lists in Work: top.m3u names film.avi and shelf/x.m3u, which names b1.avi (or is a
// folder named so, or is not there when the shelf goes later). The user can write top.m3u and its folder,
// also when the process becomes another user. Gives top.m3u.
QString shelfLists(const QTemporaryDir &Work, TShelfPlace Place)
{
    copyFilms(Work, {"film.avi", "b1.avi"});
    const QString nested = Work.filePath(QStringLiteral("shelf/x.m3u"));
    if (Place == AFolderNamedLikeAList)
        EXPECT_TRUE(QDir().mkpath(nested));
    else if (Place != ShelfRemoved)
        writeFile(nested, shelfList);
    const QString top = writeFile(Work.filePath(QStringLiteral("top.m3u")), "#EXTM3U\r\nfilm.avi\r\nshelf/x.m3u\r\n");
    QFile::setPermissions(Work.path(), QFileDevice::Permissions(0x7777));
    QFile::setPermissions(top, QFileDevice::Permissions(0x6666));
    return top;
}

// While it lives, the user cannot write shelf/x.m3u in Work, as Place has it.
struct TShelfOutOfReach {
    TShelfOutOfReach(const QTemporaryDir &Work, TShelfPlace Place)
    {
        const QString shelf = Work.filePath(QStringLiteral("shelf"));
        switch (Place) {
        case ShelfRemoved: EXPECT_TRUE(QDir(shelf).removeRecursively()); break;
        case ReadOnlyShelf: folder.emplace(shelf); break;
        case WriteProtectedFile: file.emplace(shelf + QStringLiteral("/x.m3u")); break;
        case AnotherUsersFile: file.emplace(shelf + QStringLiteral("/x.m3u"), ReadOnlyFile::AnotherUsers); break;
        case AFolderNamedLikeAList: break;  // so from the start
        }
    }
    std::optional<ReadOnlyFolder> folder;
    std::optional<ReadOnlyFile> file;
};

}  // namespace

// An entry moved into a nested list whose file cannot be written (its folder was removed, or cannot be
// written; the file is write-protected, or another user's): Yes at the close fails, names that file, why,
// and the way out, and writes no file at all: the entry is still in the list's file, which the save would
// have rewritten without it.
TEST(NestedPlayListSave, AFailedNestedWriteLeavesEveryFileAsItWas)
{
    const auto qtsReason = [](const QString &Nested) { return QStringLiteral("Existing file %1 is not writable").arg(Nested); };
    const struct {
        const char *name;
        TShelfPlace place;
        std::function<QString(const QString &Nested)> reason;  // the system's
    } roads[] = {
        {"the nested list's folder removed", ShelfRemoved,
         [](const QString &) { return QString::fromLocal8Bit(std::strerror(ENOENT)); }},
        {"the nested list's folder read-only", ReadOnlyShelf,
         [](const QString &) { return QString::fromLocal8Bit(std::strerror(EACCES)); }},
        {"the nested list write-protected", WriteProtectedFile, qtsReason},
        {"the nested list another user's", AnotherUsersFile, qtsReason},
    };
    for (const auto &road : roads) {
        SCOPED_TRACE(road.name);
        if (!shelfRoadHere(road.place, road.name))
            continue;
        QTemporaryDir work;
        ASSERT_TRUE(work.isValid());
        const QString top = shelfLists(work, road.place);
        const QString nested = work.filePath(QStringLiteral("shelf/x.m3u"));
        const QMap<QString, QByteArray> before = listFiles(work);
        const QByteArray nestedBefore = bytesOf(nested);

        TListInTheWindow program(top);
        TPlayListItem *root = frmMain->PlayListRoot;
        ASSERT_EQ(root->Count(), 2);
        ASSERT_NO_FATAL_FAILURE(showThePlayList());
        TPlayListItem *film = root->GetItem(0);
        TPlayListItem *list = root->GetItem(1);
        dropOnto(film, list);
        ASSERT_EQ(list->GetItem(0), film);

        QStringList shown;
        {
            const TShelfOutOfReach outOfReach(work, road.place);
            EXPECT_FALSE(closeWithYes(shown));
        }
        EXPECT_EQ(shown, (QStringList{S_MSG_PlayListNotSaved,
                                      failedSave(top, nested, road.reason(nested) + QStringLiteral(", ")
                                                                  + S_MSG_PlayListChangesNotWritable)}));
        // Every file as it was; the change still to be saved.
        EXPECT_EQ(listFiles(work), before);
        EXPECT_EQ(bytesOf(nested), nestedBefore);
        EXPECT_EQ(QFileInfo::exists(work.filePath(QStringLiteral("shelf"))), road.place != ShelfRemoved);
        EXPECT_TRUE(root->Modified);
        EXPECT_EQ(list->GetItem(0), film);
    }
}

namespace {

// The data text of an entry named Name, of Genre, with Note, seen on a fixed day.
QByteArray entryData(const char *Name, const char *Genre, const char *Note)
{
    TPlayListItem entry;
    entry.SetName(QString::fromLatin1(Name));
    entry.MovieData().SetField(mdGenre, QString::fromLatin1(Genre));
    entry.SetNote(QString::fromLatin1(Note));
    entry.SetHistory(QStringLiteral("2026-01-02"));
    return entry.GetDataInfo().toUtf8();
}

// The canonical path of a file, as every name of it leads there.
QString realPath(const QString &File)
{
    return QFileInfo(File).canonicalFilePath();
}

}  // namespace

// A list names a.m3u twice, the first entry "One" (with its genre, note and subtitle file), the second
// "Two" (with its own). A loop set inside the first copy, the list saved twice (the main window's Save
// playlist): a.m3u holds the loop, the second copy shows it, and each entry keeps its own name and data,
// in the program and in the list's file.
TEST(NestedPlayListSave, TwoCopiesOfAListUnderTwoNamesKeepTheirNamesThroughTwoSaves)
{
    const QByteArray one = entryData("One", "Drama", "the first");
    const QByteArray two = entryData("Two", "Comedy", "the second");
    for (const char *configuration : {"", "[CW_Config.Player.PlayList]\r\nSaveIterate=0\r\n"}) {
        SCOPED_TRACE(configuration);
        QTemporaryDir work;
        ASSERT_TRUE(work.isValid());
        copyFilms(work, {"a1.avi", "a2.avi"});
        writeFile(work.filePath(QStringLiteral("one.srt")), "1\r\n00:00:00,000 --> 00:00:01,000\r\nOne\r\n");
        writeFile(work.filePath(QStringLiteral("a.m3u")), "a1.avi\r\na2.avi\r\n");
        const QString top = writeFile(work.filePath(QStringLiteral("top.m3u")),
                                      "#EXTM3U\r\n#SUBINF:one.srt\r\n#DATAINF:" + one + "\r\na.m3u\r\n#DATAINF:" + two + "\r\na.m3u\r\n");
        TListInTheWindow program(top, configuration);
        TPlayListItem *root = frmMain->PlayListRoot;
        ASSERT_EQ(root->Count(), 2);
        ASSERT_EQ(root->GetItem(0)->GetName(), QStringLiteral("One"));
        ASSERT_EQ(root->GetItem(1)->GetName(), QStringLiteral("Two"));
        const QString oneData = root->GetItem(0)->GetDataInfo();
        const QString twoData = root->GetItem(1)->GetDataInfo();
        ASSERT_NO_FATAL_FAILURE(showThePlayList());
        clickLoopButton(root->GetItem(0)->GetItem(0), false);

        for (int save = 1; save <= 2; ++save) {
            SCOPED_TRACE(save);
            ScriptedMessageBox box;
            frmMain->aSavePlaylistQuick->trigger();
            EXPECT_TRUE(box.Texts().isEmpty()) << box.Texts().join(QLatin1Char('\n')).toStdString();
            EXPECT_TRUE(bytesOf(work.filePath(QStringLiteral("a.m3u"))).contains("#LOOPINF:B0|0:00:00.000|E1|"));
            EXPECT_TRUE(root->GetItem(1)->GetItem(0)->GetLoop().LoopEEnabled);
            EXPECT_EQ(root->GetItem(0)->GetDataInfo(), oneData);
            EXPECT_EQ(root->GetItem(1)->GetDataInfo(), twoData);
            EXPECT_EQ(root->GetItem(0)->SubtitleFile, work.filePath(QStringLiteral("one.srt")));
            EXPECT_TRUE(root->GetItem(1)->SubtitleFile.isEmpty()) << root->GetItem(1)->SubtitleFile.toStdString();
            EXPECT_EQ(rowText(root->GetItem(1)), QStringLiteral("2: Two"));
        }
        TPlayListItem reread;
        ASSERT_TRUE(LoadPlayList(&reread, top, false, QString(), 0));
        ASSERT_EQ(reread.Count(), 2);
        EXPECT_EQ(reread.GetItem(0)->GetDataInfo(), oneData);
        EXPECT_EQ(reread.GetItem(1)->GetDataInfo(), twoData);
        EXPECT_EQ(reread.GetItem(0)->SubtitleFile, work.filePath(QStringLiteral("one.srt")));
    }
}

// A film's chapters came in below its entry as it played; an entry of a nested list dragged onto one of
// them is not taken (no list file holds the chapters: the entry would be in none). It stays in its list,
// and nothing is left to be saved.
TEST(NestedPlayListSave, AnEntryIsNotDroppedAmongAFilmsChapters)
{
    QTemporaryDir work;
    ASSERT_TRUE(work.isValid());
    copyFilms(work, {"a1.avi", "a2.avi"});
    ASSERT_TRUE(QFile::copy(MediaFixture::instance().chapterFilm(), work.filePath(QStringLiteral("chapters.mkv"))));
    writeFile(work.filePath(QStringLiteral("a.m3u")), aList);
    const QString top = writeFile(work.filePath(QStringLiteral("top.m3u")), "#EXTM3U\r\nchapters.mkv\r\na.m3u\r\n");
    TListInTheWindow program(top);
    TPlayListItem *root = frmMain->PlayListRoot;
    ASSERT_NO_FATAL_FAILURE(showThePlayList());
    TPlayListItem *film = root->GetItem(0);
    TPlayListItem *list = root->GetItem(1);
    // The film played first, as the list opened: its chapters are below it.
    ASSERT_EQ(film->Count(), 3);
    frmPlayList->RefreshPlayList();

    TPlayListItem *entry = list->GetItem(0);
    frmPlayList->SelectPlayListItem(entry);
    EXPECT_FALSE(frmPlayList->MayDropOnto(film->GetItem(1)));
    EXPECT_TRUE(frmPlayList->MayDropOnto(film));  // before the film, in the list: a file holds it there
    dropOnto(entry, film->GetItem(1));
    EXPECT_EQ(list->GetItem(0), entry);
    EXPECT_EQ(film->Count(), 3);
    EXPECT_FALSE(root->Modified);
    EXPECT_FALSE(list->Modified);
    ScriptedMessageBox box;
    frmMain->aSavePlaylistQuick->trigger();
    EXPECT_TRUE(box.Texts().isEmpty()) << box.Texts().join(QLatin1Char('\n')).toStdString();
    TPlayListItem reread;
    ASSERT_TRUE(LoadPlayList(&reread, top, false, QString(), 0));
    ASSERT_EQ(reread.Count(), 2);
    EXPECT_EQ(reread.GetItem(1)->Count(), 2);
}

// A list names a nested list that nobody changed and that the user cannot write: a write-protected file,
// a file in a folder the user cannot write, another user's file, or a folder named like a list. A name
// typed in the list itself, Yes at the close: the list is saved, the nested one is left as it is, nothing
// fails, and the program may close.
TEST(NestedPlayListSave, ANestedListNobodyChangedThatCannotBeWrittenFailsNothing)
{
    const struct {
        const char *name;
        TShelfPlace place;
    } roads[] = {
        {"a write-protected file", WriteProtectedFile},
        {"a file in a folder the user cannot write", ReadOnlyShelf},
        {"another user's file", AnotherUsersFile},
        {"a folder named like a list", AFolderNamedLikeAList},
    };
    for (const auto &road : roads) {
        SCOPED_TRACE(road.name);
        if (!shelfRoadHere(road.place, road.name))
            continue;
        [&road] {
            QTemporaryDir work;
            ASSERT_TRUE(work.isValid());
            const QString top = shelfLists(work, road.place);
            const QString nested = work.filePath(QStringLiteral("shelf/x.m3u"));
            TListInTheWindow program(top);
            // The program's folder can be written too: the close writes the configuration there.
            QFile::setPermissions(ProgramFolder, QFileDevice::Permissions(0x7777));
            TPlayListItem *root = frmMain->PlayListRoot;
            ASSERT_EQ(root->Count(), 2);
            ASSERT_EQ(root->GetItem(1)->Count(), road.place == AFolderNamedLikeAList ? 0 : 1);
            ASSERT_NO_FATAL_FAILURE(showThePlayList());
            ASSERT_NO_FATAL_FAILURE(rename(root->GetItem(0), QStringLiteral("The film")));

            QStringList shown;
            {
                const TShelfOutOfReach outOfReach(work, road.place);
                EXPECT_TRUE(closeWithYes(shown));
            }
            EXPECT_EQ(shown, QStringList{S_MSG_PlayListNotSaved});
            EXPECT_TRUE(bytesOf(top).contains("The film")) << bytesOf(top).toStdString();
            EXPECT_FALSE(root->Modified);
            if (road.place == AFolderNamedLikeAList)
                EXPECT_TRUE(QFileInfo(nested).isDir());
            else
                EXPECT_EQ(bytesOf(nested), shelfList);
        }();
    }
}

// A nested list whose file holds no entry (an M3U of its first line, or of comments; a PLS of no
// entries; a file of nothing, as touch makes it, or of blank lines): a film dropped into it, Yes at the
// close. The list file holds the film in its own format (a file of nothing that of its name), and the list
// read back has it there.
TEST(NestedPlayListSave, ANestedListReadEmptyIsFilledAndSaved)
{
    const struct {
        const char *name;
        const char *file;
        QByteArray bytes;
        QByteArray written;  // what the file holds after the save
    } roads[] = {
        {"an M3U of its first line alone", "empty.m3u", "#EXTM3U\r\n", "\r\n./film.avi\r\n"},
        {"an M3U of comments", "empty.m3u", "#EXTM3U\r\n# to be filled\r\n", "\r\n./film.avi\r\n"},
        {"a PLS of no entries", "empty.pls", "[playlist]\r\nNumberOfEntries=0\r\n", "\r\nFile1=./film.avi\r\n"},
        {"an M3U of nothing", "empty.m3u", "", "\r\n./film.avi\r\n"},
        {"a PLS of nothing", "empty.pls", "", "\r\nFile1=./film.avi\r\n"},
        {"an M3U of blank lines", "empty.m3u", "\r\n \r\n", "\r\n./film.avi\r\n"},
    };
    for (const auto &road : roads) {
        SCOPED_TRACE(road.name);
        [&road] {
            QTemporaryDir work;
            ASSERT_TRUE(work.isValid());
            copyFilms(work, {"film.avi", "b1.avi"});
            const QString empty = writeFile(work.filePath(QString::fromLatin1(road.file)), road.bytes);
            const QString top = writeFile(work.filePath(QStringLiteral("top.m3u")),
                                          "#EXTM3U\r\nfilm.avi\r\nb1.avi\r\n" + QByteArray(road.file) + "\r\n");
            TListInTheWindow program(top);
            TPlayListItem *root = frmMain->PlayListRoot;
            ASSERT_EQ(root->Count(), 3);
            TPlayListItem *list = root->GetItem(2);
            ASSERT_EQ(list->Count(), 0);
            ASSERT_NO_FATAL_FAILURE(showThePlayList());
            TPlayListItem *film = root->GetItem(0);
            dropOnto(film, list);
            ASSERT_EQ(list->GetItem(0), film);

            QStringList shown;
            EXPECT_TRUE(closeWithYes(shown));
            EXPECT_EQ(shown, QStringList{S_MSG_PlayListNotSaved});
            EXPECT_TRUE(bytesOf(empty).contains(road.written)) << bytesOf(empty).toStdString();
            EXPECT_EQ(bytesOf(empty).startsWith("[playlist]"), QByteArray(road.file).endsWith(".pls"));
            TPlayListItem reread;
            ASSERT_TRUE(LoadPlayList(&reread, top, false, QString(), 0));
            ASSERT_EQ(reread.Count(), 2);
            ASSERT_EQ(reread.GetItem(1)->Count(), 1);
            EXPECT_EQ(reread.GetItem(1)->GetItem(0)->FileName(), work.filePath(QStringLiteral("film.avi")));
        }();
    }
}

// A list names a nested list whose file is not there yet twice: by one name twice, by its folder's name
// and through a link to its folder, or by its name and through a link to the file (either first). A film
// dropped into the first copy, Yes at the close: the file is made where it is to be, its entry written
// relative to it, and the other copy shows the film too. A film dropped into each copy: two lists for one
// file, which the save refuses, making no file.
TEST(NestedPlayListSave, ANestedListNotThereYetIsOneListUnderEveryName)
{
    const struct {
        const char *name;
        const char *first;
        const char *second;
    } namings[] = {
        {"one name twice", "new/x.m3u", "new/x.m3u"},
        {"its folder's name and a link to its folder", "new/x.m3u", "link/x.m3u"},
        {"its name and a link to it", "new/x.m3u", "x-link.m3u"},
        {"a link to it and its name", "x-link.m3u", "new/x.m3u"},
    };
    for (const auto &naming : namings) {
        for (const bool intoBoth : {false, true}) {
            SCOPED_TRACE(naming.name);
            SCOPED_TRACE(intoBoth ? "a film dropped into each copy" : "a film dropped into the first copy");
            [&naming, intoBoth] {
                QTemporaryDir work;
                ASSERT_TRUE(work.isValid());
                copyFilms(work, {"film.avi", "b1.avi"});
                ASSERT_TRUE(QDir(work.path()).mkdir(QStringLiteral("new")));
                ASSERT_TRUE(QFile::link(QStringLiteral("new"), work.filePath(QStringLiteral("link"))));
                ASSERT_TRUE(QFile::link(QStringLiteral("new/x.m3u"), work.filePath(QStringLiteral("x-link.m3u"))));
                const QString nested = work.filePath(QStringLiteral("new/x.m3u"));
                const QString top = writeFile(work.filePath(QStringLiteral("top.m3u")),
                                              "#EXTM3U\r\nfilm.avi\r\nb1.avi\r\n" + QByteArray(naming.first) + "\r\n"
                                                  + QByteArray(naming.second) + "\r\n");
                const QByteArray topBytes = bytesOf(top);
                TListInTheWindow program(top);
                TPlayListItem *root = frmMain->PlayListRoot;
                ASSERT_EQ(root->Count(), 4);
                TPlayListItem *first = root->GetItem(2);
                TPlayListItem *second = root->GetItem(3);
                ASSERT_NO_FATAL_FAILURE(showThePlayList());
                dropOnto(root->GetItem(0), first);
                ASSERT_EQ(first->Count(), 1);
                if (intoBoth) {
                    dropOnto(root->GetItem(0), second);  // b1.avi, the list's first entry now
                    ASSERT_EQ(second->Count(), 1);
                }

                QStringList shown;
                const bool released = closeWithYes(shown);
                if (intoBoth) {
                    EXPECT_FALSE(released);
                    EXPECT_EQ(shown, (QStringList{S_MSG_PlayListNotSaved,
                                                  failedSave(top, work.filePath(QString::fromLatin1(naming.first)),
                                                             S_MSG_PlayListChangedApartNotWritten)}));
                    EXPECT_FALSE(QFile::exists(nested));
                    EXPECT_EQ(bytesOf(top), topBytes);
                    EXPECT_TRUE(root->Modified);
                    return;
                }
                EXPECT_TRUE(released);
                EXPECT_EQ(shown, QStringList{S_MSG_PlayListNotSaved});
                EXPECT_TRUE(bytesOf(nested).contains("\r\n../film.avi\r\n")) << bytesOf(nested).toStdString();
                ASSERT_EQ(root->Count(), 3);
                for (int copy : {1, 2}) {
                    ASSERT_EQ(root->GetItem(copy)->Count(), 1) << "copy " << copy;
                    EXPECT_EQ(QFileInfo(root->GetItem(copy)->GetItem(0)->FileName()).canonicalFilePath(),
                              QFileInfo(work.filePath(QStringLiteral("film.avi"))).canonicalFilePath());
                }
                TPlayListItem reread;
                ASSERT_TRUE(LoadPlayList(&reread, top, false, QString(), 0));
                ASSERT_EQ(reread.Count(), 3);
                EXPECT_EQ(reread.GetItem(1)->Count(), 1);
                EXPECT_EQ(reread.GetItem(2)->Count(), 1);
            }();
        }
    }
}

// A list names a.m3u twice. The user sets a subtitle file on one copy, or takes it off one copy of two
// that had it (Subtitles in the playlist window), saves, and opens the list again: each copy has the
// subtitle file the list gives it, and no other.
TEST(NestedPlayListSave, EachCopyOfAListKeepsTheSubtitleFileItsListGivesIt)
{
    const struct {
        const char *name;
        QByteArray top;      // the list as it was before
        QByteArray a;        // a.m3u as it was before
        int copy;            // the copy whose row is selected
        bool set;            // the file set on it (else taken off)
        bool first, second;  // the copies with the subtitle file after the save
    } roads[] = {
        {"set on the first copy", "#EXTM3U\r\na.m3u\r\na.m3u\r\n", "a1.avi\r\na2.avi\r\n", 0, true, true, false},
        {"set on the second copy", "#EXTM3U\r\na.m3u\r\na.m3u\r\n", "a1.avi\r\na2.avi\r\n", 1, true, false, true},
        // As a save of the program wrote them, the file set on both copies.
        {"taken off the second copy", "#EXTM3U\r\n#SUBINF:one.srt\r\na.m3u\r\n#SUBINF:one.srt\r\na.m3u\r\n",
         "#EXTM3U\r\nPLSSUBS:one.srt\r\na1.avi\r\na2.avi\r\n", 1, false, true, false},
    };
    for (const auto &road : roads) {
        SCOPED_TRACE(road.name);
        [&road] {
            QTemporaryDir work;
            ASSERT_TRUE(work.isValid());
            copyFilms(work, {"a1.avi", "a2.avi"});
            const QString subtitles =
                writeFile(work.filePath(QStringLiteral("one.srt")), "1\r\n00:00:00,000 --> 00:00:01,000\r\nOne\r\n");
            writeFile(work.filePath(QStringLiteral("a.m3u")), road.a);
            const QString top = writeFile(work.filePath(QStringLiteral("top.m3u")), road.top);
            TListInTheWindow program(top);
            TPlayListItem *root = frmMain->PlayListRoot;
            ASSERT_EQ(root->Count(), 2);
            ASSERT_NO_FATAL_FAILURE(showThePlayList());
            frmPlayList->SelectPlayListItem(root->GetItem(road.copy));
            if (road.set) {
                ModalDialogAnswerer user({ModalDialogAnswerer::fileDialog(0, subtitles)});
                frmPlayList->miSubtitlesOpen->trigger();
            } else {
                frmPlayList->miSubtitlesRemove->trigger();
            }
            ASSERT_EQ(root->GetItem(road.copy)->SubtitleFile.isEmpty(), !road.set);
            ASSERT_TRUE(root->Modified);
            const auto holds = [&subtitles](const TPlayListItem *Copy, bool Has) {
                EXPECT_EQ(Copy->SubtitleFile, Has ? subtitles : QString()) << Copy->NumberedCaption().toStdString();
            };

            // Saved, then opened again (twice): each copy as the user left it.
            for (int open = 1; open <= 2; ++open) {
                SCOPED_TRACE(open);
                {
                    ScriptedMessageBox box;
                    frmMain->aSavePlaylistQuick->trigger();
                    EXPECT_TRUE(box.Texts().isEmpty()) << box.Texts().join(QLatin1Char('\n')).toStdString();
                }
                holds(root->GetItem(0), road.first);
                holds(root->GetItem(1), road.second);
                {
                    ModalDialogAnswerer user({ModalDialogAnswerer::fileDialog(0, top)});
                    frmMain->aOpenPlaylist->trigger();
                }
                PauseVideo();
                root = frmMain->PlayListRoot;
                ASSERT_EQ(root->Count(), 2);
                ASSERT_FALSE(root->Modified);
                holds(root->GetItem(0), road.first);
                holds(root->GetItem(1), road.second);
            }
        }();
    }
}

// A nested list that says what it is itself (its data and its subtitle file, as the program writes a list),
// M3U and PLS, names a film. The top list's film renamed (nested lists saved with it, the default), or,
// with "Save nested playlists" off, a loop set on the nested list's film; Yes at the close. The nested
// file keeps its own lines as they were: byte for byte when nobody changed it, and opened by itself it
// names its subtitle file and gives its data.
TEST(NestedPlayListSave, ANestedListKeepsItsOwnDataAndSubtitleFile)
{
    // The banner names the program as the started program has it.
    SetProgramVersionFromBuild();
    const QByteArray listData = entryData("Season", "Drama", "the list");
    const QByteArray filmData = entryData("Pilot", "Drama", "the film");
    const QByteArray m3u = "#EXTM3U\r\n#" + GeneratedByText().toUtf8() + "\r\n#PLSMDATA:" + listData
                           + "\r\nPLSSUBS:a.srt\r\n#DATAINF:" + filmData + "\r\n./a1.avi\r\n";
    const QByteArray pls = "[playlist]\r\nFile1=./a1.avi\r\nCW_MovieData1=" + filmData
                           + "\r\nTitle1=Pilot\r\nNumberOfEntries=1\r\nCW_MainSubFile=a.srt\r\nCW_MainMoviedata=" + listData + "\r\n";
    const QByteArray off = "[CW_Config.Player.PlayList]\r\nSaveIterate=0\r\n";
    const struct {
        const char *name;
        const char *file;
        QByteArray bytes;
        QByteArray configuration;
        bool loop;  // a loop set on the nested list's film; else the top list's film renamed
        QByteArray ownLines;
    } roads[] = {
        {"an M3U nobody changed", "a.m3u", m3u, {}, false, "\r\n#PLSMDATA:" + listData + "\r\nPLSSUBS:a.srt\r\n"},
        {"a PLS nobody changed", "a.pls", pls, {}, false, "\r\nCW_MainSubFile=a.srt\r\nCW_MainMoviedata=" + listData + "\r\n"},
        {"an M3U with a loop set inside, nested lists not saved", "a.m3u", m3u, off, true,
         "\r\n#PLSMDATA:" + listData + "\r\nPLSSUBS:a.srt\r\n"},
        {"a PLS with a loop set inside, nested lists not saved", "a.pls", pls, off, true,
         "\r\nCW_MainSubFile=a.srt\r\nCW_MainMoviedata=" + listData + "\r\n"},
    };
    for (const auto &road : roads) {
        SCOPED_TRACE(road.name);
        [&road, &listData] {
            QTemporaryDir work;
            ASSERT_TRUE(work.isValid());
            copyFilms(work, {"film.avi", "a1.avi"});
            const QString subtitles =
                writeFile(work.filePath(QStringLiteral("a.srt")), "1\r\n00:00:00,000 --> 00:00:01,000\r\nOne\r\n");
            const QString nested = writeFile(work.filePath(QString::fromLatin1(road.file)), road.bytes);
            const QString top = writeFile(work.filePath(QStringLiteral("top.m3u")),
                                          "#EXTM3U\r\nfilm.avi\r\n" + QByteArray(road.file) + "\r\n");
            TListInTheWindow program(top, road.configuration);
            TPlayListItem *root = frmMain->PlayListRoot;
            ASSERT_EQ(root->Count(), 2);
            ASSERT_EQ(root->GetItem(1)->Count(), 1);
            ASSERT_NO_FATAL_FAILURE(showThePlayList());
            if (road.loop)
                clickLoopButton(root->GetItem(1)->GetItem(0), false);
            else
                ASSERT_NO_FATAL_FAILURE(rename(root->GetItem(0), QStringLiteral("The film")));

            QStringList shown;
            EXPECT_TRUE(closeWithYes(shown));
            EXPECT_EQ(shown, QStringList{S_MSG_PlayListNotSaved});
            const QByteArray written = bytesOf(nested);
            if (road.loop)
                EXPECT_TRUE(written.contains(road.ownLines)) << written.toStdString();
            else
                EXPECT_EQ(written, road.bytes) << written.toStdString();
            TPlayListItem alone;
            ASSERT_TRUE(LoadPlayList(&alone, nested, false, QString(), 0));
            EXPECT_EQ(alone.SubtitleFile, subtitles);
            EXPECT_EQ(alone.GetDataInfo(), QString::fromUtf8(listData));
            ASSERT_EQ(alone.Count(), 1);
            EXPECT_EQ(alone.GetItem(0)->GetName(), QStringLiteral("Pilot"));
            EXPECT_EQ(alone.GetItem(0)->GetLoop().LoopEEnabled, road.loop);
        }();
    }
}

// A nested list is reached through a link: to its folder (beside its own name, or a folder deeper), or to
// its file. A film dropped into it under the link's name, Yes at the close: the list's file holds the film
// relative to where the file really is, read by its real name it gives the film, and every copy of the
// list, in the program and read again, holds it too.
TEST(NestedPlayListSave, ANestedListReachedThroughALinkIsWrittenRelativeToWhereItsFileIs)
{
    const struct {
        const char *name;
        const char *file;         // the list's file
        QByteArray bytes;         // what it holds before: the film b1.avi
        const char *link;         // the link made
        const char *linkTarget;   // what it points to
        QByteArray names;         // the list's names in the top list, the last one the film is dropped into
        QByteArray written;       // the film's line in the list's file
    } roads[] = {
        {"a link to its own folder, beside its name", "d.m3u", "#EXTM3U\r\n./b1.avi\r\n", "lnk", ".",
         "d.m3u\r\nlnk/d.m3u\r\n", "\r\n./film.avi\r\n"},
        {"a link to a folder deeper", "deep/er/d.m3u", "#EXTM3U\r\n../../b1.avi\r\n", "lnk", "deep/er", "lnk/d.m3u\r\n",
         "\r\n../../film.avi\r\n"},
        {"a link to the list's file", "lists/d.m3u", "#EXTM3U\r\n../b1.avi\r\n", "d-link.m3u", "lists/d.m3u",
         "lists/d.m3u\r\nd-link.m3u\r\n", "\r\n../film.avi\r\n"},
    };
    for (const auto &road : roads) {
        SCOPED_TRACE(road.name);
        [&road] {
            QTemporaryDir work;
            ASSERT_TRUE(work.isValid());
            copyFilms(work, {"film.avi", "b1.avi"});
            const QString film = realPath(work.filePath(QStringLiteral("film.avi")));
            const QString b1 = realPath(work.filePath(QStringLiteral("b1.avi")));
            const QString list = writeFile(work.filePath(QString::fromLatin1(road.file)), road.bytes);
            ASSERT_TRUE(QFile::link(QString::fromLatin1(road.linkTarget), work.filePath(QString::fromLatin1(road.link))));
            const QString top = writeFile(work.filePath(QStringLiteral("top.m3u")), "#EXTM3U\r\nfilm.avi\r\n" + road.names);
            TListInTheWindow program(top);
            TPlayListItem *root = frmMain->PlayListRoot;
            const int copies = root->Count() - 1;
            ASSERT_GE(copies, 1);
            for (int copy = 1; copy <= copies; ++copy) {
                ASSERT_EQ(root->GetItem(copy)->Count(), 1) << "copy " << copy;
                ASSERT_EQ(realPath(root->GetItem(copy)->GetItem(0)->FileName()), b1) << "copy " << copy;
            }
            ASSERT_NO_FATAL_FAILURE(showThePlayList());
            dropOnto(root->GetItem(0), root->GetItem(copies));
            ASSERT_EQ(root->GetItem(copies - 1)->GetItem(0)->FileName(), work.filePath(QStringLiteral("film.avi")));

            QStringList shown;
            EXPECT_TRUE(closeWithYes(shown));
            EXPECT_EQ(shown, QStringList{S_MSG_PlayListNotSaved});
            const QByteArray written = bytesOf(list);
            EXPECT_TRUE(written.contains(road.written)) << written.toStdString();
            const auto holdsBoth = [&film, &b1](const TPlayListItem *Copy) {
                ASSERT_EQ(Copy->Count(), 2) << Copy->FileName().toStdString();
                EXPECT_EQ(realPath(Copy->GetItem(0)->FileName()), film) << Copy->FileName().toStdString();
                EXPECT_EQ(realPath(Copy->GetItem(1)->FileName()), b1) << Copy->FileName().toStdString();
            };
            for (int copy = 0; copy < copies; ++copy)
                holdsBoth(root->GetItem(copy));
            TPlayListItem alone;
            ASSERT_TRUE(LoadPlayList(&alone, list, false, QString(), 0));
            holdsBoth(&alone);
            TPlayListItem reread;
            ASSERT_TRUE(LoadPlayList(&reread, top, false, QString(), 0));
            ASSERT_EQ(reread.Count(), copies);
            for (int copy = 0; copy < copies; ++copy)
                holdsBoth(reread.GetItem(copy));
        }();
    }
}

// A list names a nested list whose file holds no list: a folder named like a list. The playlist window
// does not let the user drop a film into it, which no save could write; nothing is left to be saved.
TEST(NestedPlayListSave, ANestedListWhoseFileHoldsNoListIsNotFilled)
{
    QTemporaryDir work;
    ASSERT_TRUE(work.isValid());
    copyFilms(work, {"film.avi", "b1.avi"});
    ASSERT_TRUE(QDir(work.path()).mkdir(QStringLiteral("shelf.m3u")));
    const QString top = writeFile(work.filePath(QStringLiteral("top.m3u")), "#EXTM3U\r\nfilm.avi\r\nb1.avi\r\nshelf.m3u\r\n");
    const QByteArray topBytes = bytesOf(top);
    TListInTheWindow program(top);
    TPlayListItem *root = frmMain->PlayListRoot;
    ASSERT_EQ(root->Count(), 3);
    TPlayListItem *shelf = root->GetItem(2);
    ASSERT_NO_FATAL_FAILURE(showThePlayList());
    frmPlayList->SelectPlayListItem(root->GetItem(0));
    EXPECT_FALSE(frmPlayList->MayDropOnto(shelf));
    EXPECT_TRUE(frmPlayList->MayDropOnto(root->GetItem(1)));
    dropOnto(root->GetItem(0), shelf);
    EXPECT_EQ(shelf->Count(), 0);
    EXPECT_EQ(root->Count(), 3);
    EXPECT_FALSE(root->Modified);
    QStringList shown;
    EXPECT_TRUE(closeWithYes(shown));
    EXPECT_TRUE(shown.isEmpty()) << shown.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(bytesOf(top), topBytes);
    EXPECT_TRUE(QFileInfo(work.filePath(QStringLiteral("shelf.m3u"))).isDir());
}
