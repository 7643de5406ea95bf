// With "Save nested playlists" off (Player.PlayList.SaveIterate), the program as a user starts it with a
// list of two nested lists on its command line: a name and a loop changed in the playlist window inside
// one nested list are asked about when the program closes, and Yes writes that list's file with them, as
// well as the list's own; the other nested list, which the user did not change, keeps its file as it is.
#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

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
