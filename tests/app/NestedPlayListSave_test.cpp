// Nested playlists saved by the Yes to "The playlist has changes that are not saved…", the program
// started as a user starts it with a list on its command line and changed in the playlist window.
// With "Save nested playlists" off (Player.PlayList.SaveIterate), a name and a loop changed inside one
// nested list are written to that list's file, and the other nested list keeps its file as it is. A list
// file that the playlist holds twice is written once, from the copy the user changed, and the other copy
// then shows what the file holds; a change no file can take (two copies changed apart, a change inside
// an entry that names the list's own file, or inside a list that names itself and so was not read there)
// makes the save fail and say which file and why, and every file keeps its bytes. The failure is told also
// when the Yes comes in a batch of dropped files, which runs with message boxes switched off.
#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>
#include <functional>

#include "DelphiFormat.h"
#include "MainUnit.h"
#include "MediaFixture.h"
#include "ModalDialogAnswerer.h"
#include "PlayListGeneralUnit.h"
#include "PlayListUnit.h"
#include "PlayerControlUnit.h"
#include "ProgramTexts.h"
#include "QStringPrinter.h"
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
    const QByteArray aList = "a1.avi\r\na2.avi\r\n";
    const QByteArray twice = "#EXTM3U\r\na.m3u\r\na.m3u\r\n";
    const QByteArray cycleA = "#EXTM3U\r\na1.avi\r\nb.pls\r\n";
    const QByteArray cycleB = "[playlist]\r\nFile1=b1.avi\r\nFile2=a.m3u\r\nNumberOfEntries=2\r\n";
    const QByteArray cycleTop = "#EXTM3U\r\nfilm.avi\r\na.m3u\r\n";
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
    copyFilms(work, {"film.avi", "b1.avi"});
    // A nested list whose file holds no list: an entry put into it cannot be written there.
    const QString broken = writeFile(work.filePath(QStringLiteral("broken.m3u")), "\r\n");
    const QString top = writeFile(work.filePath(QStringLiteral("top.m3u")), "#EXTM3U\r\nfilm.avi\r\nbroken.m3u\r\n");
    const QByteArray topBytes = bytesOf(top);
    const QString other = writeFile(work.filePath(QStringLiteral("other.m3u")), "#EXTM3U\r\nb1.avi\r\n");
    ScriptedMessageBox quiet;
    StartedProgram started({top});
    TPlayListItem *root = frmMain->PlayListRoot;
    ASSERT_EQ(root->Count(), 2);
    PauseVideo();
    frmPlayList->show();
    frmPlayList->RefreshPlayList();
    dropOnto(root->GetItem(0), root->GetItem(1));
    ASSERT_EQ(root->Count(), 1);
    ASSERT_TRUE(root->Modified);

    // Another list dropped on the window: the question, Yes, and the save that cannot be done.
    ScriptedMessageBox box({IDYES});
    QStringList files{other};
    AskDragDropMore(files);
    EXPECT_EQ(box.Texts(), (QStringList{S_MSG_PlayListNotSaved,
                                        Format(S_MSG_ErrorSavingFile, {FileWithReason(top, broken + QStringLiteral(": ")
                                                                                           + S_MSG_PlayListNotReadNotWritten)})}));
    EXPECT_EQ(box.calls.value(1).Kind, MK_Error);
    // The list stays as the user left it, to be saved another way; its files are as they were.
    EXPECT_EQ(PlayListFileName, top);
    ASSERT_EQ(root->Count(), 1);
    EXPECT_EQ(root->GetItem(0)->Count(), 1);
    EXPECT_TRUE(root->Modified);
    EXPECT_EQ(bytesOf(top), topBytes);
    EXPECT_EQ(bytesOf(broken), QByteArray("\r\n"));
}
