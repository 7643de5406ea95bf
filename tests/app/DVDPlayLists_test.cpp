// A DVD's playlist saved and read back as the user does it: the disc's list saved as M3U or PLS and
// opened again while the disc is in the player (Open > Playlist, or dropped, the road of the command
// line), and the disc's list kept as its DVD patch (Save Patch > PlayList for DVD of a disc image with a
// volume label) and read in place of the disc's own when the disc is opened again. Each title's entry
// comes back as that title (its code, not a file beside the list), with the name, note and loop the user
// gave it and the disc's chapters below it, and a double click on it jumps to the title. A chapter moved
// out of its title (Move one level up) is saved as that chapter and plays it on the disc when the list is
// opened again. A list opened on a disc that stands paused (played to its end, or paused by the user)
// plays its first entry. Without a disc in the player, a title's entry says to open the disc first. A disc's
// list leads the disc: played through, each entry plays its place once in its turn, and where the disc goes on
// by its own doing out of the entry's place (a chapter or title ends, a jump of the disc), the list goes on to
// its next entry, or at its end does what the repeat mode says; a place the user chooses plays its entry.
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
#include <algorithm>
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

// A turn of a disc's list played through: the entry current, by its positions from the top level down (a
// title's chapter: the title's, then the chapter's), and the place of the disc it stands for.
struct Turn {
    QList<int> entry;
    quint32 title, chapter;
};

// A disc's list made and played as the user does it, and the turns it plays, by the repeat mode (set with
// the player's repeat-mode command): the entries of the play order one after the other, each once, then
// what the mode says: once through the list (0) starts over at the first entry and waits there; the list
// over and over (2) plays the first entry again; the entry once (1) waits at the entry's start when it has
// played; the entry over and over (3) plays it again. The last turn is what it waits at or plays again.
struct ListRoad {
    const char *name;
    QString disc;
    QString list;  // the text of a list file opened on the disc (Open > Playlist), which plays its first entry
    QList<std::pair<QList<int>, const char *>> moves;  // else the disc's own list: rows clicked, each then a button
    QList<int> start;  // and the row double-clicked to play the list
    int repeatMode;
    QList<Turn> turns;
    int choiceAt = -1;  // the turn at which the user chooses a place of the disc (choice), once its place is shown
    std::function<void()> choice = {};
};

// The M3U text of a disc's list of DVD codes.
QString discList(const QStringList &Codes)
{
    QString text = QStringLiteral("#EXTM3U\r\n");
    for (const QString &code : Codes)
        text += QStringLiteral("#DVDINF:%1\r\n%1\r\n").arg(code);
    return text;
}

// The entry at Path: positions from the top level down; null when there is none.
TPlayListItem *entryAt(const QList<int> &Path)
{
    TPlayListItem *item = frmMain->PlayListRoot;
    for (int i : Path)
        item = item ? item->GetItem(i) : nullptr;
    return item == frmMain->PlayListRoot ? nullptr : item;
}

// The user double-clicks the row of Entry in the playlist window.
void doubleClickRow(const TPlayListItem *Entry)
{
    frmPlayList->show();
    frmPlayList->RefreshPlayList();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(frmPlayList, HangDeadlineMs));
    TVirtualEditTreeExt *grid = frmPlayList->treePlayList;
    grid->FullExpand();
    const QRect row = grid->visualRect(frmPlayList->ItemNode(Entry));
    ASSERT_FALSE(row.isEmpty());
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, row.center());
    QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, row.center());
}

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

    // Makes the list of Road on its disc and plays it through: each turn's entry current in its order (a title's
    // entry with chapters of its own stands for them on its way), the disc showing its place meanwhile, and then
    // the last turn's entry waiting there or playing on, as the repeat mode says.
    void playThrough(const ListRoad &Road)
    {
        SCOPED_TRACE(Road.name);
        ASSERT_TRUE(openDisc(Road.disc + QStringLiteral("/VIDEO_TS/VIDEO_TS.IFO")));
        QAction *modes[] = {frmPlayer->aRepeatMode1xPLS, frmPlayer->aRepeatMode1xFile, frmPlayer->aRepeatModeRptPls,
                            frmPlayer->aRepeatModeRptFile};
        modes[Road.repeatMode]->trigger();
        ASSERT_EQ(int(frmPlayer->FRepeatMode), Road.repeatMode);
        {
            ScriptedMessageBox box;
            if (!Road.list.isEmpty()) {
                openPlayListByMenu(writeFile(work.filePath(QStringLiteral("Road.m3u")), Road.list.toUtf8()));
            } else {
                for (const auto &[row, button] : Road.moves) {
                    TPlayListItem *entry = entryAt(row);
                    ASSERT_TRUE(entry) << button;
                    ASSERT_NO_FATAL_FAILURE(clickRowThenButton(entry, button));
                }
                ASSERT_TRUE(entryAt(Road.start));
                ASSERT_NO_FATAL_FAILURE(doubleClickRow(entryAt(Road.start)));
            }
            EXPECT_TRUE(box.Texts().isEmpty()) << box.Texts().join(QLatin1Char('\n')).toStdString();
        }
        ASSERT_TRUE(frmPlayer->DVDMode());
        QList<const TPlayListItem *> inTurn;
        for (const Turn &t : Road.turns) {
            const TPlayListItem *entry = entryAt(t.entry);
            ASSERT_TRUE(entry && entry->Count() == 0 && entry->IsDVDEntry());
            inTurn.append(entry);
        }
        const int last = int(inTurn.size()) - 1;
        const bool waits = Road.repeatMode == 0 || Road.repeatMode == 1;

        // The turns played: the entry current, whether the disc showed its place meanwhile, the times of the
        // disc there, first and latest, and the places the disc showed after it, while the entry was still
        // current: at most the one the disc went on into by itself, before the list sent it on. An entry
        // played again as it stays current starts anew: the time of its place goes back.
        struct Played {
            const TPlayListItem *entry;
            bool shown;
            Extended first, latest;
            QList<std::pair<quint32, quint32>> away = {};
        };
        QList<Played> played;
        bool chosen = false;
        const auto atPlace = [&](int K) {
            return DVDLocation.Title == Road.turns[K].title && DVDLocation.Chapter == Road.turns[K].chapter;
        };
        const auto followed = [&] {
            UpdatePlayPosition();
            const TPlayListItem *current = root()->GetCurrentItem();
            if (current && current->Count() > 0)
                return false;
            const int k = int(played.size()) - 1;
            const bool again = k >= 0 && k <= last && current == inTurn[k] && atPlace(k) && played[k].shown
                               && CurrentPlayTime < played[k].latest - 0.3L;
            if (played.isEmpty() || played.last().entry != current || again)
                played.append({current, false, 0, 0});
            const int n = int(played.size()) - 1;
            if (n > last || current != inTurn[n])
                return true;  // off the list's road
            Played &p = played.last();
            if (atPlace(n)) {
                if (!p.shown)
                    p.first = CurrentPlayTime;
                p.shown = true;
                p.latest = CurrentPlayTime;
            } else if (p.shown && !p.away.contains(std::pair{DVDLocation.Title, DVDLocation.Chapter})) {
                p.away.append({DVDLocation.Title, DVDLocation.Chapter});
            }
            if (n == Road.choiceAt && p.shown && !chosen) {
                chosen = true;
                Road.choice();
            }
            return n == last && p.shown && frmPlayer->GraphPlaying() != waits && (waits || p.latest > p.first + 0.3L);
        };
        const bool ended = QTest::qWaitFor(followed, MediaDeadlineMs);
        QStringList road;
        for (const Played &p : played) {
            QStringList away;
            for (const auto &[title, chapter] : p.away)
                away.append(QStringLiteral("title %1, chapter %2").arg(title).arg(chapter));
            road.append((p.entry ? p.entry->NumberedCaption() : QStringLiteral("none"))
                        + (p.shown ? QString() : QStringLiteral(" (its place not shown)"))
                        + (away.isEmpty() ? QString() : QStringLiteral(" (then %1)").arg(away.join(QStringLiteral(", ")))));
        }
        const std::string told = road.join(QStringLiteral(" -> ")).toStdString();
        EXPECT_TRUE(ended) << "stopped at title " << DVDLocation.Title << ", chapter " << DVDLocation.Chapter
                           << (frmPlayer->GraphPlaying() ? " playing: " : " waiting: ") << told;
        QList<const TPlayListItem *> entries;
        for (const Played &p : played)
            entries.append(p.entry);
        QStringList expected;
        for (const TPlayListItem *entry : inTurn)
            expected.append(entry->NumberedCaption());
        EXPECT_TRUE(entries == inTurn) << "played: " << told << "\nnot: " << expected.join(QStringLiteral(" -> ")).toStdString();
        EXPECT_TRUE(std::all_of(played.cbegin(), played.cend(), [](const Played &p) { return p.shown && p.away.size() <= 1; }))
            << told;
        EXPECT_EQ(frmPlayer->GraphPlaying(), !waits);
        PauseVideo();
        frmPlayList->hide();
        // The list made is let go unsaved.
        root()->Modified = false;
    }

    QTemporaryDir program;
    QTemporaryDir work;
};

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

// A list saved in an earlier run opened on a disc (Open > Playlist) and played through: each entry plays once
// in its turn, the disc showing the place it stands for, and then the list starts over at its first entry and
// waits there (the default repeat mode plays the list once). The discs have two short titles in the shape of
// the seamless disc's (title 1 of two chapters, title 2 of two cells and chapters); on one, title 1 jumps to
// title 2 by its own command, on the other each title ends the disc. Where the disc goes on by itself out of
// the place of the entry playing (a chapter or a title ends, or the disc jumps), the list goes on to its next
// entry, sending the disc there. The lists: title 2, title 1's second chapter moved out of its title, then
// title 1; title 2, then title 1; the moved chapter, then title 1 (on the disc that jumps, title 1 follows the
// moved chapter where the disc would go on into title 2); and the first list played again from title 2's row
// in the playlist window once it came to its moved chapter (a double click plays the title's own entry).
TEST_F(DVDPlayLists, EachEntryOfADiscsListPlaysOnceInItsTurnThenTheListStartsOver)
{
    const QString withMoved = discList({QStringLiteral("t2"), QStringLiteral("c2"), QStringLiteral("t1")});
    const QString titles = discList({QStringLiteral("t2"), QStringLiteral("t1")});
    const QString movedFirst = discList({QStringLiteral("c2"), QStringLiteral("t1")});
    const QList<Turn> movedTurns{{{0, 0}, 2, 1}, {{0, 1}, 2, 2}, {{1}, 1, 2}, {{2, 0}, 1, 1}, {{2, 1}, 1, 2}, {{0, 0}, 2, 1}};
    const QList<Turn> movedFirstTurns{{{0}, 1, 2}, {{1, 0}, 1, 1}, {{1, 1}, 1, 2}, {{0}, 1, 2}};
    const ListRoad roads[] = {
        {"title 1 jumps to title 2; title 2, a moved chapter, title 1", shortSeamlessDisc, withMoved, {}, {}, 0, movedTurns},
        {"independent titles; title 2, a moved chapter, title 1", shortIndependentDisc, withMoved, {}, {}, 0, movedTurns},
        {"title 1 jumps to title 2; title 2, title 1", shortSeamlessDisc, titles, {}, {}, 0,
         {{{0, 0}, 2, 1}, {{0, 1}, 2, 2}, {{1, 0}, 1, 1}, {{1, 1}, 1, 2}, {{0, 0}, 2, 1}}},
        {"title 1 jumps to title 2; the moved chapter, title 1", shortSeamlessDisc, movedFirst, {}, {}, 0, movedFirstTurns},
        {"independent titles; the moved chapter, title 1", shortIndependentDisc, movedFirst, {}, {}, 0, movedFirstTurns},
        {"title 1 jumps to title 2; a moved chapter, played again from title 2's row", shortSeamlessDisc, withMoved, {}, {}, 0,
         movedTurns.mid(0, 3) + movedTurns, 2, [] { doubleClickRow(entryAt({0})); }},
    };
    for (const ListRoad &road : roads)
        ASSERT_NO_FATAL_FAILURE(playThrough(road));
}

// Lists made in the playlist window from the disc's own list (a chapter moved out of its title with Move one
// level up, entries moved with Move up and Move down), played from their first entry's row, on both discs:
// each entry once in its turn, then the list starts over and waits. Title 2, title 1, and title 1's first
// chapter moved after it: on the disc that jumps, the disc's jump from title 1 into title 2 sends the list on
// to the moved chapter, whose end (the disc going on into title 1's second chapter, which title 1's own entry
// stands for) ends the list. Title 1, title 2's first chapter moved out (it plays chapter 1 of title 1, as a
// chapter below no title does), then title 2. Title 1, its first chapter moved after it, then title 2.
TEST_F(DVDPlayLists, EachEntryOfAListMadeInThePlayListWindowPlaysOnceInItsTurn)
{
    using Moves = QList<std::pair<QList<int>, const char *>>;
    const Moves secondFirstMoved{{{1}, "btnMoveUp"}, {{1, 0}, "btnLevelUp"}, {{1}, "btnMoveDown"}};
    const QList<Turn> secondFirstTurns{{{0, 0}, 2, 1}, {{0, 1}, 2, 2}, {{1, 0}, 1, 2}, {{2}, 1, 1}, {{0, 0}, 2, 1}};
    const Moves outOfSecond{{{1, 0}, "btnLevelUp"}};
    const QList<Turn> outOfSecondTurns{{{0, 0}, 1, 1}, {{0, 1}, 1, 2}, {{1}, 1, 1}, {{2, 0}, 2, 2}, {{0, 0}, 1, 1}};
    const Moves firstMoved{{{0, 0}, "btnLevelUp"}, {{0}, "btnMoveDown"}};
    const QList<Turn> firstMovedTurns{{{0, 0}, 1, 2}, {{1}, 1, 1}, {{2, 0}, 2, 1}, {{2, 1}, 2, 2}, {{0, 0}, 1, 2}};
    for (const QString &disc : {shortSeamlessDisc, shortIndependentDisc}) {
        SCOPED_TRACE(disc == shortSeamlessDisc ? "title 1 jumps to title 2" : "independent titles");
        const ListRoad roads[] = {
            {"title 2, title 1, title 1's first chapter moved after it", disc, {}, secondFirstMoved, {0, 0}, 0, secondFirstTurns},
            {"title 1, title 2's first chapter moved out, title 2", disc, {}, outOfSecond, {0, 0}, 0, outOfSecondTurns},
            {"title 1, its first chapter moved after it, title 2", disc, {}, firstMoved, {0, 0}, 0, firstMovedTurns},
        };
        for (const ListRoad &road : roads)
            ASSERT_NO_FATAL_FAILURE(playThrough(road));
    }
}

// The other repeat modes: the list over and over plays its first entry again after its last; the entry once
// plays the first entry and waits at its start; the entry over and over plays it again. On both discs; the
// entry ends where the disc goes on by itself (into its next chapter) or where the disc ends.
TEST_F(DVDPlayLists, AfterAnEntryAndAfterTheListTheRepeatModeSaysWhatPlays)
{
    const QString titles = discList({QStringLiteral("t2"), QStringLiteral("t1")});
    const QString movedFirst = discList({QStringLiteral("c2"), QStringLiteral("t1")});
    const QString withMovedLast = discList({QStringLiteral("t2"), QStringLiteral("t1"), QStringLiteral("c1")});
    const ListRoad roads[] = {
        {"the list over and over; title 1 jumps to title 2; title 2, title 1, title 1's first chapter", shortSeamlessDisc,
         withMovedLast, {}, {}, 2, {{{0, 0}, 2, 1}, {{0, 1}, 2, 2}, {{1, 0}, 1, 1}, {{1, 1}, 1, 2}, {{2}, 1, 1}, {{0, 0}, 2, 1}}},
        {"the list over and over; independent titles; the moved chapter, title 1", shortIndependentDisc, movedFirst, {}, {}, 2,
         {{{0}, 1, 2}, {{1, 0}, 1, 1}, {{1, 1}, 1, 2}, {{0}, 1, 2}}},
        {"the entry once; title 1 jumps to title 2; title 2, title 1", shortSeamlessDisc, titles, {}, {}, 1,
         {{{0, 0}, 2, 1}, {{0, 0}, 2, 1}}},
        {"the entry once; independent titles; the moved chapter, title 1", shortIndependentDisc, movedFirst, {}, {}, 1,
         {{{0}, 1, 2}, {{0}, 1, 2}}},
        {"the entry over and over; title 1 jumps to title 2; title 2, title 1", shortSeamlessDisc, titles, {}, {}, 3,
         {{{0, 0}, 2, 1}, {{0, 0}, 2, 1}}},
        {"the entry over and over; independent titles; the moved chapter, title 1", shortIndependentDisc, movedFirst, {}, {}, 3,
         {{{0}, 1, 2}, {{0}, 1, 2}}},
    };
    for (const ListRoad &road : roads)
        ASSERT_NO_FATAL_FAILURE(playThrough(road));
}

// What the user chooses makes the entry of the place chosen current, and the list goes on from there: while
// title 1's second chapter plays, the player's previous-chapter command, or its key for a second back
// (Ctrl+F6), takes the disc to its first chapter, whose entry plays (not the list's next entry, nor its
// start), then title 1's second chapter once more, and the list starts over.
TEST_F(DVDPlayLists, ThePlaceTheUserChoosesPlaysItsEntryAndTheListGoesOnFromThere)
{
    const QString titles = discList({QStringLiteral("t2"), QStringLiteral("t1")});
    const QList<Turn> turns{{{0, 0}, 2, 1}, {{0, 1}, 2, 2}, {{1, 0}, 1, 1}, {{1, 1}, 1, 2},
                            {{1, 0}, 1, 1}, {{1, 1}, 1, 2}, {{0, 0}, 2, 1}};
    const ListRoad roads[] = {
        {"the previous chapter", shortSeamlessDisc, titles, {}, {}, 0, turns, 3, [] { frmPlayer->aTrackPrev->trigger(); }},
        {"a second back", shortSeamlessDisc, titles, {}, {}, 0, turns, 3,
         [] { QTest::keyClick(frmMain->windowHandle(), Qt::Key_F6, Qt::ControlModifier); }},
    };
    for (const ListRoad &road : roads)
        ASSERT_NO_FATAL_FAILURE(playThrough(road));
}
