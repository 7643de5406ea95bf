// A DVD's playlist saved and read back as the user does it: the disc's list saved as M3U or PLS and
// opened again while the disc is in the player (Open > Playlist, or dropped, the road of the command
// line), and the disc's list kept as its DVD patch (Save Patch > PlayList for DVD of a disc image with a
// volume label) and read in place of the disc's own when the disc is opened again. Each title's entry
// comes back as that title (its code, not a file beside the list), with the name, note and loop the user
// gave it and the disc's chapters below it, and a double click on it jumps to the title. A chapter moved
// out of its title (Move one level up) is saved as that chapter and plays it on the disc when the list is
// opened again. A list opened on a disc that stands paused (played to its end, or paused by the user)
// plays its first entry. Without a disc in the player, a title's entry says to open the disc first. A disc's
// list played through plays each entry once in its turn, also where the disc goes on by its own commands
// into a title the list played already.
#include <QAction>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>
#include <functional>

#include "AllDragDropUnit.h"
#include "DelphiFormat.h"
#include "FilmDataUnit.h"
#include "GlobalUnit.h"
#include "HangDeadline.h"
#include "JclFileUtilsWide.h"
#include "MainUnit.h"
#include "MediaFixture.h"
#include "MediaState.h"
#include "MediaWait.h"
#include "ModalDialogAnswerer.h"
#include "PlayListGeneralUnit.h"
#include "PlayListProperties.h"
#include "PlayListUnit.h"
#include "PlayerControlUnit.h"
#include "PlayerFormUnit.h"
#include "ProgramTexts.h"
#include "ProgramWindows.h"
#include "QStringPrinter.h"
#include "ScriptedMessageBox.h"
#include "StartedProgram.h"
#include "TestFiles.h"
#include "VTEditors.h"
#include "VirtualEditTreeExt.h"

namespace {

// The property code of the note in the playlist window's property grid.
constexpr int noteProperty = 16;

QString seamlessDisc;
QString seamlessImage;
QString shortSeamlessDisc;
QString shortIndependentDisc;

class DVDPlayLists : public ::testing::Test
{
protected:
    // The discs are made before the program starts (outside programs run later upset the next film's start).
    static void SetUpTestSuite()
    {
        seamlessDisc = MediaFixture::instance().dvdSeamless();
        seamlessImage = MediaFixture::instance().dvdSeamlessImage();
        shortSeamlessDisc = MediaFixture::instance().dvdOfShortTitles(true);
        shortIndependentDisc = MediaFixture::instance().dvdOfShortTitles(false);
        qputenv("CW_AUDIO_SINK", "fakesink sync=true");
        CreateFreshProgramWindows();
    }
    static void TearDownTestSuite() { DestroyProgramWindows(); }

    void SetUp() override
    {
        ASSERT_TRUE(program.isValid() && work.isValid());
        ASSERT_TRUE(QFileInfo(seamlessDisc + QStringLiteral("/VIDEO_TS/VIDEO_TS.IFO")).isFile());
        ASSERT_TRUE(QFileInfo(seamlessImage).isFile());
        ProgramFolder = WidePathAddSeparator(program.path());
        frmMain->DVDPatchEnabled = true;
        frmMain->DVDPatchPath = QStringLiteral("patches/dvd/");
        frmMain->PlayListRoot->Clear();
        frmMain->PlayListRoot->ClearOwnData();
        frmMain->PlayListRoot->Modified = false;
        PlayListFileName.clear();
        frmMain->resize(1000, 700);
        frmMain->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(frmMain, HangDeadlineMs));
        frmMain->mainPageControl->setCurrentWidget(frmMain->TabSheetPlayerX);
    }
    void TearDown() override
    {
        frmPlayList->hide();
        UnloadFilm();
        frmMain->PlayListRoot->Clear();
        frmMain->PlayListRoot->Modified = false;
        PlayListFileName.clear();
    }

    static TPlayListItem *root() { return frmMain->PlayListRoot; }

    // The disc opened as a user opens one: Open > DVD, Disc (its VIDEO_TS.IFO, or an image) typed into the
    // file dialog. True once the disc plays in the player with a list of its two titles.
    static bool openDisc(const QString &Disc)
    {
        ScriptedMessageBox quiet;
        ModalDialogAnswerer user({ModalDialogAnswerer::fileDialog(0, Disc)});
        frmMain->aOpenDVD->trigger();
        EXPECT_TRUE(quiet.Texts().isEmpty()) << quiet.Texts().join(QLatin1Char('\n')).toStdString();
        return user.seen.size() == 1 && frmPlayer->DVDMode() && root()->Count() == 2;
    }

    // Title 2's entry gets a name, a note and a loop in the playlist window, as the user gives them.
    static void nameTheSecondTitle()
    {
        TPlayListItem *title = root()->GetItem(1);
        ASSERT_TRUE(title);
        frmPlayList->show();
        frmPlayList->RefreshPlayList();
        frmPlayList->SelectPlayListItem(title);
        frmPlayList->tcMovieData->setCurrentIndex(0);
        ASSERT_EQ(frmPlayList->PropertyTarget(), title);
        typeProperty(mdName, QStringLiteral("Finale"));
        typeProperty(noteProperty, QStringLiteral("Seen twice"));
        ASSERT_TRUE(frmPlayList->btnLoopBegin->isEnabled());
        frmPlayList->btnLoopBegin->click();
        ASSERT_EQ(title->GetName(), QStringLiteral("Finale"));
        ASSERT_TRUE(title->GetLoop().LoopBEnabled);
        ASSERT_TRUE(root()->Modified);
    }

    // The playlist is the disc's titles as the user kept them: title 1 as the disc names it, title 2 with
    // its name, note and loop; each title's entry is its code, with the disc's two chapters below it.
    static void expectTheTitlesKept()
    {
        ASSERT_EQ(root()->Count(), 2);
        for (int t = 0; t < 2; ++t) {
            SCOPED_TRACE(t + 1);
            const TPlayListItem *title = root()->GetItem(t);
            ASSERT_EQ(title->FileName(), QStringLiteral("t%1").arg(t + 1));
            ASSERT_TRUE(title->IsDVDTitle());
            ASSERT_EQ(title->Count(), 2);
            EXPECT_EQ(title->GetItem(1)->FileName(), QStringLiteral("c2"));
        }
        EXPECT_EQ(root()->GetItem(0)->GetName(), Format(S_DVD_Title, {1}));
        const TPlayListItem *finale = root()->GetItem(1);
        EXPECT_EQ(finale->GetName(), QStringLiteral("Finale"));
        EXPECT_EQ(finale->Note(), QStringLiteral("Seen twice"));
        EXPECT_TRUE(finale->GetLoop().LoopBEnabled);
        EXPECT_FALSE(finale->GetLoop().LoopEEnabled);
        EXPECT_EQ(root()->PlayItemCount(), 4);
        EXPECT_FALSE(root()->Modified);
    }

    // The title the disc plays now, as the player reads it.
    static quint32 titlePlaying()
    {
        UpdatePlayPosition();
        return DVDLocation.Title;
    }

    // A double click on the entry of title Title in the playlist window (the row chosen, then
    // double-clicked) plays that title. Title 2 is played first: the disc goes on from title 1 into title
    // 2 by itself, never from title 2 into title 1.
    static void doubleClickEachTitle()
    {
        ASSERT_NO_FATAL_FAILURE(showThePlayList());
        TVirtualEditTreeExt *grid = frmPlayList->treePlayList;
        for (int title : {2, 1}) {
            SCOPED_TRACE(title);
            TPlayListItem *entry = root()->GetItem(title - 1);
            frmPlayList->treePlayList->FullCollapse();
            const QRect row = grid->visualRect(frmPlayList->ItemNode(entry));
            ASSERT_FALSE(row.isEmpty());
            QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, row.center());
            QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, row.center());
            EXPECT_EQ(root()->GetCurrentItem(), entry);
            ASSERT_TRUE(QTest::qWaitFor([&] { return titlePlaying() == quint32(title); }, MediaDeadlineMs))
                << "title " << titlePlaying() << " plays";
        }
    }

    // The button Name of the playlist window's toolbar.
    static QToolButton *toolButton(const char *Name)
    {
        return frmPlayList->findChild<QToolButton *>(QLatin1String(Name));
    }

    // The row of Entry in the playlist window, every row shown.
    static QRect rowOf(const TPlayListItem *Entry)
    {
        frmPlayList->treePlayList->FullExpand();
        return frmPlayList->treePlayList->visualRect(frmPlayList->ItemNode(Entry));
    }

    // The playlist window shown with the playlist, as the user has it in view.
    static void showThePlayList()
    {
        frmPlayList->show();
        frmPlayList->RefreshPlayList();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(frmPlayList, HangDeadlineMs));
    }

    // The user clicks Entry's row in the playlist window, then the toolbar's button Name.
    static void clickRowThenButton(const TPlayListItem *Entry, const char *Name)
    {
        ASSERT_NO_FATAL_FAILURE(showThePlayList());
        const QRect row = rowOf(Entry);
        ASSERT_FALSE(row.isEmpty());
        QTest::mouseClick(frmPlayList->treePlayList->viewport(), Qt::LeftButton, {}, row.center());
        ASSERT_EQ(frmPlayList->FocusedItem(), Entry);
        QToolButton *button = toolButton(Name);
        ASSERT_TRUE(button && button->isEnabled()) << Name;
        QTest::mouseClick(button, Qt::LeftButton);
    }

    // The playlist saved with the playlist window's Save PlayList, the save dialog answered with List in
    // the format of its filter (1 M3U, 2 PLS); nothing is said.
    static void saveThePlayList(int Filter, const QString &List)
    {
        ScriptedMessageBox box;
        ModalDialogAnswerer user({ModalDialogAnswerer::fileDialog(Filter, List)});
        QTest::mouseClick(toolButton("btnSavePlayList"), Qt::LeftButton);
        EXPECT_EQ(user.seen.size(), 1);
        EXPECT_TRUE(box.Texts().isEmpty()) << box.Texts().join(QLatin1Char('\n')).toStdString();
        ASSERT_EQ(PlayListFileName, List);
    }

    // Where the disc plays now, as the player reads it.
    static bool discAt(quint32 Title, quint32 Chapter)
    {
        UpdatePlayPosition();
        return DVDLocation.Title == Title && DVDLocation.Chapter == Chapter;
    }

    QTemporaryDir program;
    QTemporaryDir work;
};

// A list opened as the user opens one: Open > Playlist, the file picked in the dialog.
void openPlayListByMenu(const QString &List)
{
    ModalDialogAnswerer user({ModalDialogAnswerer::fileDialog(0, List)});
    frmMain->aOpenPlaylist->trigger();
    EXPECT_EQ(user.seen.size(), 1);
}

// A list dropped on the main window (the road of the files named on the command line).
void dropPlayList(const QString &List)
{
    QStringList files{List};
    EXPECT_TRUE(AskDragDropMore(files));
    EXPECT_TRUE(files.isEmpty());
}

} // namespace

// The disc's list, saved from the program as M3U or PLS, is opened again while the disc is in the player:
// by Open > Playlist, or dropped on the window (the road of the files named on the command line). The
// disc stays, nothing is said, the titles come back as the user kept them and play.
TEST_F(DVDPlayLists, ADiscsListSavedAndOpenedAgainPlaysItsTitlesOnTheDisc)
{
    const QString ifo = seamlessDisc + QStringLiteral("/VIDEO_TS/VIDEO_TS.IFO");
    const QString m3u = work.filePath(QStringLiteral("lists/Seamless.m3u"));
    const QString pls = work.filePath(QStringLiteral("lists/Seamless.pls"));
    ASSERT_TRUE(QDir().mkpath(work.filePath(QStringLiteral("lists"))));
    const std::function<void(const QString &)> openPlayList = [](const QString &List) {
        ModalDialogAnswerer user({ModalDialogAnswerer::fileDialog(0, List)});
        frmMain->aOpenPlaylist->trigger();
        EXPECT_EQ(user.seen.size(), 1);
    };
    const std::function<void(const QString &)> drop = [](const QString &List) {
        QStringList files{List};
        EXPECT_TRUE(AskDragDropMore(files));
        EXPECT_TRUE(files.isEmpty());
    };
    const struct {
        const char *name;
        int filter;  // of the save dialog: 1 M3U, 2 PLS
        QString list;
        QByteArray code;  // how the list names title 2
        const std::function<void(const QString &)> &open;
    } cases[] = {
        {"M3U, Open > Playlist", 1, m3u, "\r\n#DVDINF:t2\r\nt2\r\n", openPlayList},
        {"PLS, Open > Playlist", 2, pls, "\r\nFile2=t2\r\n", openPlayList},
        {"M3U, dropped", 1, m3u, "\r\n#DVDINF:t2\r\nt2\r\n", drop},
        {"PLS, dropped", 2, pls, "\r\nFile2=t2\r\n", drop},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(openDisc(ifo));
        nameTheSecondTitle();
        {
            ScriptedMessageBox box;
            ModalDialogAnswerer user({ModalDialogAnswerer::fileDialog(c.filter, c.list)});
            frmMain->aSavePlaylist->trigger();
            EXPECT_TRUE(box.Texts().isEmpty()) << box.Texts().join(QLatin1Char('\n')).toStdString();
        }
        ASSERT_EQ(PlayListFileName, c.list);
        EXPECT_TRUE(bytesOf(c.list).contains(c.code)) << bytesOf(c.list).toStdString();
        // The disc opened anew has its own list again.
        ASSERT_TRUE(openDisc(ifo));
        ASSERT_EQ(root()->GetItem(1)->GetName(), Format(S_DVD_Title, {2}));

        {
            ScriptedMessageBox box;
            c.open(c.list);
            EXPECT_TRUE(box.Texts().isEmpty()) << box.Texts().join(QLatin1Char('\n')).toStdString();
        }
        ASSERT_TRUE(frmPlayer->DVDMode());
        EXPECT_EQ(PlayListFileName, c.list);
        ASSERT_NO_FATAL_FAILURE(expectTheTitlesKept());
        ASSERT_NO_FATAL_FAILURE(doubleClickEachTitle());
        QFile::remove(c.list);
    }
}

// The disc's list kept as its DVD patch (Save Patch > PlayList for DVD) of a disc image with a volume
// label is read in place of the disc's own when the image is opened again: the titles come back as the
// user kept them, with the disc's chapters, and play. So is a patch written before the list marked a
// title's code as one (its path lines the bare codes).
TEST_F(DVDPlayLists, ADiscImagesPlayListPatchIsReadInPlaceOfTheDiscsListAndItsTitlesPlay)
{
    const QString patch = program.filePath(QStringLiteral("patches/dvd/CW_SEAMLESS.m3u"));
    const struct {
        const char *name;
        bool unmarked;  // the lines that mark the codes taken out, as the patches written before them
    } cases[] = {{"the patch as the program writes it", false}, {"a patch written before codes were marked", true}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(openDisc(seamlessImage));
        nameTheSecondTitle();
        {
            ScriptedMessageBox box;
            frmMain->apSaveDVDPls->trigger();
            EXPECT_TRUE(box.Texts().isEmpty()) << box.Texts().join(QLatin1Char('\n')).toStdString();
        }
        ASSERT_TRUE(QFile::exists(patch));
        EXPECT_TRUE(bytesOf(patch).contains("\r\nt2\r\n")) << bytesOf(patch).toStdString();
        if (c.unmarked) {
            QByteArray bytes = bytesOf(patch);
            bytes.replace("#DVDINF:t1\r\n", "");
            bytes.replace("#DVDINF:t2\r\n", "");
            ASSERT_FALSE(bytes.contains("#DVDINF"));
            writeFile(patch, bytes);
        }
        UnloadFilm();

        ASSERT_TRUE(openDisc(seamlessImage));
        ASSERT_NO_FATAL_FAILURE(expectTheTitlesKept());
        ASSERT_NO_FATAL_FAILURE(doubleClickEachTitle());
        QFile::remove(patch);
    }
}

// The disc's list opened with no disc in the player (named alone on the command line): its entries have
// nothing to play on, and the first one says to open the disc first, naming itself; no file beside the
// list is looked for. The first entry a title, or a chapter moved out of its title to the list's head.
TEST(DVDPlayListWithoutDisc, ATitlesOrAMovedChaptersEntryPlayedWithoutTheDiscSaysToOpenTheDiscFirst)
{
    const struct {
        const char *name;
        bool movedChapter;  // title 1's second chapter moved to the head of the list
        int entries;
        QString said;
    } cases[] = {
        {"a title first", false, 2, Format(S_MSG_DVDTitleWithoutDisc, {Format(S_DVD_Title, {1})})},
        {"a moved chapter first", true, 3, Format(S_MSG_DVDChapterWithoutDisc, {Format(S_DVD_Chapter, {2})})},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir work;
        ASSERT_TRUE(work.isValid());
        const QString list = work.filePath(QStringLiteral("Seamless.m3u"));
        {
            TPlayListItem disc;
            disc.LoadDVDTitles({2, 2});
            if (c.movedChapter)
                disc.GetItem(0)->GetItem(1)->MoveTo(&disc, 0);
            ASSERT_TRUE(SavePlayList(&disc, list, false, 1));
        }
        ScriptedMessageBox box;
        StartedProgram program({list});
        EXPECT_EQ(box.Texts(), QStringList{c.said});
        ASSERT_EQ(frmMain->PlayListRoot->Count(), c.entries);
        const TPlayListItem *first = frmMain->PlayListRoot->GetItem(0);
        EXPECT_TRUE(c.movedChapter ? first->IsDVDChapter() : first->IsDVDTitle());
        EXPECT_EQ(frmMain->PlayListRoot->GetCurrentItem(), first);
        EXPECT_FALSE(frmPlayer->GraphActive());
    }
}

// Title 2's second chapter moved one level up in the playlist window (the row clicked, then Move one level
// up) plays chapter 2 of title 1, as a chapter below no title does. The list saved with the window's Save
// PlayList (M3U or PLS) holds the chapter's code marked as one, and opened again while the disc is in the
// player (Open > Playlist, or dropped) it is a list of the disc's titles and chapters: the disc stays,
// nothing is said, the moved chapter's entry comes back as that chapter and plays it, and the titles and
// their chapters play.
TEST_F(DVDPlayLists, AChapterMovedOutOfItsTitleIsSavedAndPlaysOnTheDiscWhenTheListIsOpenedAgain)
{
    const QString ifo = seamlessDisc + QStringLiteral("/VIDEO_TS/VIDEO_TS.IFO");
    ASSERT_TRUE(QDir().mkpath(work.filePath(QStringLiteral("lists"))));
    const struct {
        const char *name;
        int filter;  // of the save dialog: 1 M3U, 2 PLS
        QString list;
        QByteArrayList code;  // how the list names the moved chapter
        void (*open)(const QString &);
    } cases[] = {
        {"M3U, Open > Playlist", 1, work.filePath(QStringLiteral("lists/Moved.m3u")), {"\r\n#DVDINF:c2\r\nc2\r\n"}, openPlayListByMenu},
        {"PLS, dropped", 2, work.filePath(QStringLiteral("lists/Moved.pls")), {"\r\nFile2=c2\r\n", "\r\nCW_DVDInfo2=c2\r\n"}, dropPlayList},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(openDisc(ifo));
        TPlayListItem *chapter = root()->GetItem(1)->GetItem(1);
        ASSERT_EQ(chapter->FileName(), QStringLiteral("c2"));
        ASSERT_NO_FATAL_FAILURE(clickRowThenButton(chapter, "btnLevelUp"));
        ASSERT_EQ(root()->Count(), 3);
        ASSERT_EQ(root()->GetItem(1), chapter);
        ASSERT_TRUE(root()->Modified);
        ASSERT_NO_FATAL_FAILURE(saveThePlayList(c.filter, c.list));
        for (const QByteArray &line : c.code)
            EXPECT_TRUE(bytesOf(c.list).contains(line)) << line.toStdString() << " in\n" << bytesOf(c.list).toStdString();
        // The disc opened anew has its own list again.
        ASSERT_TRUE(openDisc(ifo));
        ASSERT_EQ(root()->GetItem(1)->FileName(), QStringLiteral("t2"));

        {
            ScriptedMessageBox box;
            c.open(c.list);
            EXPECT_TRUE(box.Texts().isEmpty()) << box.Texts().join(QLatin1Char('\n')).toStdString();
        }
        ASSERT_TRUE(frmPlayer->DVDMode());
        EXPECT_EQ(PlayListFileName, c.list);
        // Title 1 with the disc's chapters, the moved chapter, title 2 with the disc's chapters.
        ASSERT_EQ(root()->Count(), 3);
        TPlayListItem *moved = root()->GetItem(1);
        EXPECT_EQ(moved->FileName(), QStringLiteral("c2"));
        EXPECT_TRUE(moved->IsDVDChapter());
        EXPECT_EQ(moved->Count(), 0);
        TPlayListItem *title1 = root()->GetItem(0);
        TPlayListItem *title2 = root()->GetItem(2);
        ASSERT_TRUE(title1->IsDVDTitle() && title2->IsDVDTitle());
        ASSERT_EQ(title1->Count(), 2);
        ASSERT_EQ(title2->Count(), 2);
        EXPECT_EQ(root()->PlayItemCount(), 5);
        EXPECT_FALSE(root()->Modified);

        // A double click on each row plays it on the disc. The moved chapter is played after a chapter of
        // title 2, from which the disc never goes into title 1's second chapter by itself.
        ASSERT_NO_FATAL_FAILURE(showThePlayList());
        TVirtualEditTreeExt *grid = frmPlayList->treePlayList;
        const struct {
            TPlayListItem *entry;
            quint32 title, chapter;
        } rows[] = {{title2->GetItem(1), 2, 2}, {moved, 1, 2}, {title1, 1, 1}, {title2, 2, 1}};
        for (const auto &r : rows) {
            SCOPED_TRACE(r.entry->NumberedCaption().toStdString());
            const QRect row = rowOf(r.entry);
            ASSERT_FALSE(row.isEmpty());
            ScriptedMessageBox box;
            QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, row.center());
            QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, row.center());
            EXPECT_TRUE(box.Texts().isEmpty()) << box.Texts().join(QLatin1Char('\n')).toStdString();
            EXPECT_EQ(root()->GetCurrentItem(), r.entry);
            ASSERT_TRUE(QTest::qWaitFor([&] { return discAt(r.title, r.chapter); }, MediaDeadlineMs))
                << "title " << DVDLocation.Title << ", chapter " << DVDLocation.Chapter << " plays";
        }
        frmPlayList->hide();
        QFile::remove(c.list);
    }
}

// A list of the disc's titles opened on the disc while it stands paused, after it played to its end (its
// own list then waits at its first entry) or paused by the user, plays the list's first entry, as opening
// a list does: here title 2, which the user moved first (Move up) before saving the list.
// Title 2's entry dragged onto a chapter of title 1 in the playlist window is not taken: no list file holds
// a title's chapters, and the title would be in none. Both titles stay in the list, and the list saved
// holds both.
TEST_F(DVDPlayLists, ATitleIsNotDroppedAmongTheChaptersOfAnother)
{
    ASSERT_TRUE(openDisc(seamlessDisc + QStringLiteral("/VIDEO_TS/VIDEO_TS.IFO")));
    ASSERT_NO_FATAL_FAILURE(showThePlayList());
    TPlayListItem *first = root()->GetItem(0);
    TPlayListItem *second = root()->GetItem(1);
    ASSERT_EQ(first->Count(), 2);
    frmPlayList->SelectPlayListItem(second);
    EXPECT_FALSE(frmPlayList->MayDropOnto(first->GetItem(0)));
    EXPECT_TRUE(frmPlayList->MayDropOnto(first));  // before title 1, in the list
    frmPlayList->DropOnto(first->GetItem(0));
    ASSERT_EQ(root()->Count(), 2);
    EXPECT_EQ(root()->GetItem(1), second);
    EXPECT_EQ(first->Count(), 2);
    EXPECT_FALSE(root()->Modified);

    const QString list = work.filePath(QStringLiteral("Titles.m3u"));
    ASSERT_NO_FATAL_FAILURE(saveThePlayList(1, list));
    for (const QByteArray line : {"\r\n#DVDINF:t1\r\nt1\r\n", "\r\n#DVDINF:t2\r\nt2\r\n"})
        EXPECT_TRUE(bytesOf(list).contains(line)) << line.toStdString() << " in\n" << bytesOf(list).toStdString();
}

TEST_F(DVDPlayLists, AListOpenedOnAPausedDiscPlaysItsFirstEntry)
{
    const QString ifo = seamlessDisc + QStringLiteral("/VIDEO_TS/VIDEO_TS.IFO");
    const QString list = work.filePath(QStringLiteral("SecondFirst.m3u"));
    ASSERT_TRUE(openDisc(ifo));
    ASSERT_NO_FATAL_FAILURE(clickRowThenButton(root()->GetItem(1), "btnMoveUp"));
    ASSERT_EQ(root()->GetItem(0)->FileName(), QStringLiteral("t2"));
    ASSERT_NO_FATAL_FAILURE(saveThePlayList(1, list));
    frmPlayList->hide();

    const struct {
        const char *name;
        bool toItsEnd;  // else paused by the user
        void (*open)(const QString &);
    } cases[] = {
        {"played to its end, Open > Playlist", true, openPlayListByMenu},
        {"played to its end, dropped", true, dropPlayList},
        {"paused by the user, Open > Playlist", false, openPlayListByMenu},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(openDisc(ifo));
        if (c.toItsEnd) {
            QSignalSpy ended(frmPlayer->FGraph, &MediaGraph::EndOfStream);
            ASSERT_TRUE(QTest::qWaitFor([&] { return ended.count() > 0; }, MediaDeadlineMs));
            // The disc's list starts over at its first entry, waiting there.
            ASSERT_TRUE(QTest::qWaitFor([] { return discAt(1, 1) && !frmPlayer->GraphPlaying(); }, MediaDeadlineMs));
        } else {
            ASSERT_TRUE(frmPlayer->GraphPlaying());
            frmPlayer->aPlayPause->trigger();
            ASSERT_FALSE(frmPlayer->GraphPlaying());
        }

        {
            ScriptedMessageBox box;
            c.open(list);
            EXPECT_TRUE(box.Texts().isEmpty()) << box.Texts().join(QLatin1Char('\n')).toStdString();
        }
        ASSERT_TRUE(frmPlayer->DVDMode());
        ASSERT_EQ(root()->GetItem(0)->FileName(), QStringLiteral("t2"));
        EXPECT_EQ(root()->GetCurrentItem(), root()->GetItem(0)->FirstLeaf());
        // Title 2 plays: its time runs.
        ASSERT_TRUE(QTest::qWaitFor(
            [] {
                UpdatePlayPosition();
                return DVDLocation.Title == 2 && CurrentPlayTime > 0.5L;
            },
            MediaDeadlineMs))
            << "title " << DVDLocation.Title << " at " << double(CurrentPlayTime) << " s";
        EXPECT_TRUE(frmPlayer->GraphPlaying());
    }
}

// A list saved in an earlier run, of title 1's second chapter moved out of its title, then title 1, opened on
// the disc (Open > Playlist): the chapter plays, and the disc plays on by its own commands past the title's
// end; the chapter's entry stays the one playing (title 1's own second chapter stands for the same place on
// the disc, but is a later entry). At the disc's end the list goes on to its next entry: title 1 plays from
// its first chapter.
TEST_F(DVDPlayLists, AMovedChaptersEntryGoesOnToTheNextEntryAtTheDiscsEnd)
{
    const QString ifo = seamlessDisc + QStringLiteral("/VIDEO_TS/VIDEO_TS.IFO");
    const QString list = writeFile(work.filePath(QStringLiteral("Moved.m3u")),
                                   "#EXTM3U\r\n#DVDINF:c2\r\nc2\r\n#DVDINF:t1\r\nt1\r\n");
    ASSERT_TRUE(openDisc(ifo));
    {
        ScriptedMessageBox box;
        openPlayListByMenu(list);
        EXPECT_TRUE(box.Texts().isEmpty()) << box.Texts().join(QLatin1Char('\n')).toStdString();
    }
    ASSERT_TRUE(frmPlayer->DVDMode());
    ASSERT_EQ(root()->Count(), 2);
    TPlayListItem *moved = root()->GetItem(0);
    TPlayListItem *title1 = root()->GetItem(1);
    ASSERT_TRUE(moved->IsDVDChapter());
    ASSERT_TRUE(title1->IsDVDTitle());
    ASSERT_EQ(title1->Count(), 2);
    EXPECT_EQ(root()->GetCurrentItem(), moved);
    ASSERT_TRUE(QTest::qWaitFor([] { return discAt(1, 2); }, MediaDeadlineMs))
        << "title " << DVDLocation.Title << ", chapter " << DVDLocation.Chapter << " plays";
    // The disc plays title 1's second chapter, then title 2, which the list does not name.
    ASSERT_TRUE(QTest::qWaitFor([] { return discAt(2, 1); }, MediaDeadlineMs))
        << "title " << DVDLocation.Title << ", chapter " << DVDLocation.Chapter << " plays";
    EXPECT_EQ(root()->GetCurrentItem(), moved);
    // At the disc's end, the next entry: title 1 from its first chapter.
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return root()->GetCurrentItem() == title1->GetItem(0) && discAt(1, 1) && frmPlayer->GraphPlaying(); },
        MediaDeadlineMs))
        << "entry " << root()->GetCurrentItem()->NumberedCaption().toStdString() << " current; title "
        << DVDLocation.Title << ", chapter " << DVDLocation.Chapter << (frmPlayer->GraphPlaying() ? " plays" : " stands");
}

// A list saved in an earlier run opened on a disc (Open > Playlist) and played through: each entry plays once
// in its turn, the disc showing the place it stands for, and then the list starts over at its first entry
// and waits there (the default repeat mode plays the list once). The list: title 2, title 1's second chapter
// moved out of its title, then title 1; or title 2, then title 1. The discs have two short titles in the
// shape of the seamless disc's (title 1 of two chapters, title 2 of two cells and chapters). On the disc
// whose title 1 jumps to title 2 by its own command, the disc carries on from title 1 into title 2, which
// the list played already: the list goes on instead, to its next entry (title 1, after the moved chapter),
// or to its end. On a disc of independent titles each title ends the disc, and the list goes on from there.
// So it does when the list is played again from title 2's row in the playlist window (a double click plays
// the title's own entry).
TEST_F(DVDPlayLists, EachEntryOfADiscsListPlaysOnceInItsTurnThenTheListStartsOver)
{
    const QString withMoved = writeFile(work.filePath(QStringLiteral("Moved.m3u")),
                                        "#EXTM3U\r\n#DVDINF:t2\r\nt2\r\n#DVDINF:c2\r\nc2\r\n#DVDINF:t1\r\nt1\r\n");
    const QString titles = writeFile(work.filePath(QStringLiteral("Titles.m3u")), "#EXTM3U\r\n#DVDINF:t2\r\nt2\r\n#DVDINF:t1\r\nt1\r\n");
    // A turn: the entry (the list's entry Entry, or its chapter's entry ChapterEntry unless that is -1) and the
    // place of the disc it stands for.
    struct Turn {
        int entry, chapterEntry;
        quint32 title, chapter;
    };
    const QList<Turn> movedTurns{{0, 0, 2, 1}, {0, 1, 2, 2}, {1, -1, 1, 2}, {2, 0, 1, 1}, {2, 1, 1, 2}, {0, 0, 2, 1}};
    const QList<Turn> titleTurns{{0, 0, 2, 1}, {0, 1, 2, 2}, {1, 0, 1, 1}, {1, 1, 1, 2}, {0, 0, 2, 1}};
    const struct {
        const char *name;
        QString disc, list;
        bool fromItsRow;  // played again from title 2's row once the list came to its moved chapter
        QList<Turn> turns;  // the last is the list started over, waiting
    } cases[] = {
        {"title 1 jumps to title 2; a moved chapter", shortSeamlessDisc, withMoved, false, movedTurns},
        {"independent titles; a moved chapter", shortIndependentDisc, withMoved, false, movedTurns},
        {"title 1 jumps to title 2; titles", shortSeamlessDisc, titles, false, titleTurns},
        {"title 1 jumps to title 2; a moved chapter, from title 2's row", shortSeamlessDisc, withMoved, true, movedTurns},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(openDisc(c.disc + QStringLiteral("/VIDEO_TS/VIDEO_TS.IFO")));
        {
            ScriptedMessageBox box;
            openPlayListByMenu(c.list);
            EXPECT_TRUE(box.Texts().isEmpty()) << box.Texts().join(QLatin1Char('\n')).toStdString();
        }
        ASSERT_TRUE(frmPlayer->DVDMode());
        QList<const TPlayListItem *> inTurn;
        for (const Turn &t : c.turns) {
            const TPlayListItem *entry = root()->GetItem(t.entry);
            ASSERT_TRUE(entry);
            if (t.chapterEntry >= 0) {
                ASSERT_TRUE(entry->IsDVDTitle());
                ASSERT_EQ(entry->Count(), 2);
                entry = entry->GetItem(t.chapterEntry);
            } else {
                ASSERT_TRUE(entry->IsDVDChapter());
            }
            inTurn.append(entry);
        }
        const int last = int(inTurn.size()) - 1;
        if (c.fromItsRow) {
            // Once the list came to its moved chapter.
            ASSERT_TRUE(QTest::qWaitFor([] { return root()->GetCurrentItem() == root()->GetItem(1) && discAt(1, 2); },
                                        MediaDeadlineMs))
                << "title " << DVDLocation.Title << ", chapter " << DVDLocation.Chapter << " plays";
            ASSERT_NO_FATAL_FAILURE(showThePlayList());
            TVirtualEditTreeExt *grid = frmPlayList->treePlayList;
            grid->FullCollapse();
            const QRect row = grid->visualRect(frmPlayList->ItemNode(root()->GetItem(0)));
            ASSERT_FALSE(row.isEmpty());
            QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, row.center());
            QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, row.center());
            ASSERT_EQ(root()->GetCurrentItem(), root()->GetItem(0));
        }

        // The entries of the play order current one after the other (a title's own entry, played from its
        // row, stands for its chapters'), and whether the disc showed each one's place meanwhile.
        QList<const TPlayListItem *> played;
        QList<bool> shown;
        const auto followed = [&] {
            UpdatePlayPosition();
            const TPlayListItem *current = root()->GetCurrentItem();
            if (current && current->Count() > 0)
                return false;
            if (played.isEmpty() || played.last() != current) {
                played.append(current);
                shown.append(false);
            }
            const int k = int(played.size()) - 1;
            if (k > last || current != inTurn[k])
                return true;  // off the list's road
            if (DVDLocation.Title == c.turns[k].title && DVDLocation.Chapter == c.turns[k].chapter)
                shown[k] = true;
            return k == last && shown[k] && !frmPlayer->GraphPlaying();
        };
        const bool ended = QTest::qWaitFor(followed, MediaDeadlineMs);
        QStringList road;
        for (int k = 0; k < played.size(); ++k)
            road.append((played[k] ? played[k]->NumberedCaption() : QStringLiteral("none"))
                        + (shown[k] ? QString() : QStringLiteral(" (its place not shown)")));
        const QString told = road.join(QStringLiteral(" -> "));
        EXPECT_TRUE(ended) << "stopped at title " << DVDLocation.Title << ", chapter " << DVDLocation.Chapter << ": "
                           << told.toStdString();
        EXPECT_EQ(played, inTurn) << told.toStdString();
        EXPECT_FALSE(shown.contains(false)) << told.toStdString();
        // Waiting at the first entry, on title 2.
        EXPECT_FALSE(frmPlayer->GraphPlaying());
        EXPECT_TRUE(discAt(2, 1)) << "title " << DVDLocation.Title << ", chapter " << DVDLocation.Chapter;
        frmPlayList->hide();
    }
}
