// Playlists opened by the main window's road (the dropped and command-line files take it too): the list
// is read into the program's playlist, remembered in the recent list and as the list in use, and its
// first entry is played; a copy in the playlist patch folder replaces the list; a list that cannot be
// read is told.
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTabWidget>
#include <QTest>
#include <gtest/gtest.h>
#include <functional>
#include <optional>

#include "AllDragDropUnit.h"
#include "DelphiFormat.h"
#include "FilmDataUnit.h"
#include "GlobalUnit.h"
#include "HangDeadline.h"
#include "JclFileUtilsWide.h"
#include "MainUnit.h"
#include "MediaFixture.h"
#include "ProgramWindows.h"
#include "ModalDialogAnswerer.h"
#include "MruUnit.h"
#include "PlayListGeneralUnit.h"
#include "PlayListProperties.h"
#include "PlayListUnit.h"
#include "PlayerControlUnit.h"
#include "PlayerFormUnit.h"
#include "ProgramTexts.h"
#include "SubtitlesUnit.h"
#include "VTEditors.h"
#include "VokButtonValEdit.h"
#include "VirtualEditTreeExt.h"
#include "QStringPrinter.h"
#include "ReadOnlyFolder.h"
#include "ScriptedMessageBox.h"
#include "TestFiles.h"

namespace {

class PlayListOpenTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        qputenv("CW_AUDIO_SINK", "fakesink sync=true");
        CreateFreshProgramWindows();
    }
    static void TearDownTestSuite() { DestroyProgramWindows(); }
    void SetUp() override
    {
        ASSERT_TRUE(program.isValid());
        ASSERT_TRUE(work.isValid());
        ProgramFolder = WidePathAddSeparator(program.path());
        QDir(program.path()).mkpath(QStringLiteral("patches/pls"));
        frmMain->PLSPatchEnabled = true;
        frmMain->PLSPatchPath = QStringLiteral("patches/pls/");
        frmMain->mruPLS->Clear();
        frmMain->PlayListRoot->Clear();
        frmMain->PlayListRoot->ClearOwnData();
        frmMain->PlayListRoot->Modified = false;
        PlayListFileName.clear();
        MainSubtitles->Clear();
        MainSubtitles->FileName.clear();
        MainSubtitles->SetModified(false);
    }
    void TearDown() override { UnloadFilm(); }

    QString file(const QString &path, const QByteArray &content)
    {
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(content);
        return path;
    }

    QStringList entryFiles() const
    {
        QStringList files;
        for (int i = 0; i < frmMain->PlayListRoot->Count(); ++i)
            files << frmMain->PlayListRoot->GetItem(i)->FileName();
        return files;
    }

    QTemporaryDir program;
    QTemporaryDir work;
};

TEST_F(PlayListOpenTest, ADroppedPlayListIsOpenedIntoTheProgramsPlaylist)
{
    const QString list = file(work.filePath(QStringLiteral("list.m3u")), "#EXTM3U\r\na.avi\r\nsub/b.avi\r\n");
    const QString notes = file(work.filePath(QStringLiteral("notes.doc")), "text");
    ScriptedMessageBox box;
    ModalDialogAnswerer user({ModalDialogAnswerer::accept()});
    QStringList files{list, notes};
    EXPECT_TRUE(AskDragDropMore(files));
    EXPECT_EQ(files, QStringList{notes});
    const QString a = work.filePath(QStringLiteral("a.avi"));
    const QString b = work.filePath(QStringLiteral("sub/b.avi"));
    EXPECT_EQ(entryFiles(), QStringList({a, b}));
    EXPECT_EQ(frmMain->PlayListRoot->PlayItemCount(), 2);
    EXPECT_EQ(PlayListFileName, list);
    EXPECT_EQ(frmMain->mruPLS->Files().value(0), list);
    // Its films are not there: each entry is told (in the quiet batch too), and the list plays on past
    // it, to its end.
    ASSERT_TRUE(QTest::qWaitFor([&] { return box.calls.size() >= 2; }, HangDeadlineMs)) << box.Texts().join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(box.Texts(), (QStringList{Format(S_MSG_FileNotExist, {a}), Format(S_MSG_FileNotExist, {b})}));
    EXPECT_EQ(frmMain->PlayListRoot->GetCurrentItem(), frmMain->PlayListRoot->GetItem(1));
    // The player's playlist menu follows the list opened, its current entry checked.
    const QList<QAction *> entries = frmPlayer->miPlayListMenu->actions();
    ASSERT_EQ(entries.size(), 2);
    EXPECT_FALSE(entries[0]->isChecked());
    EXPECT_TRUE(entries[1]->isChecked());
}

TEST_F(PlayListOpenTest, APatchCopyReplacesTheListWithItsEntriesTakenBesideTheOriginal)
{
    const QString original = file(work.filePath(QStringLiteral("films/list.pls")), "[playlist]\nFile1=old.avi\nNumberOfEntries=1\n");
    const QString patch = file(program.filePath(QStringLiteral("patches/pls/list.pls")),
                               "[playlist]\nFile1=new.avi\nFile2=../other.avi\nNumberOfEntries=2\n");
    ASSERT_TRUE(frmMain->openPlayList(original, false));
    EXPECT_EQ(entryFiles(), QStringList({work.filePath(QStringLiteral("films/new.avi")), work.filePath(QStringLiteral("other.avi"))}));
    EXPECT_EQ(PlayListFileName, original);
    EXPECT_EQ(frmMain->mruPLS->Files().value(0), patch);

    // Appending adds to what is there; patches off read the list itself.
    frmMain->PLSPatchEnabled = false;
    ASSERT_TRUE(frmMain->openPlayList(original, true));
    EXPECT_EQ(frmMain->PlayListRoot->Count(), 3);
    EXPECT_EQ(frmMain->PlayListRoot->GetItem(2)->FileName(), work.filePath(QStringLiteral("films/old.avi")));
}

TEST_F(PlayListOpenTest, AListThatDoesNotLoadIsToldAndLeavesTheRecentListAndTheNameInUse)
{
    ScriptedMessageBox box;
    const QString good = file(work.filePath(QStringLiteral("good.m3u")), "a.avi\r\nb.avi\r\n");
    ASSERT_TRUE(frmMain->openPlayList(good, false));
    ASSERT_EQ(frmPlayer->miPlayListMenu->actions().size(), 2);
    // (Its films are missing: told, and played past.)
    const QStringList missingFilms{Format(S_MSG_FileNotExist, {work.filePath(QStringLiteral("a.avi"))}),
                                   Format(S_MSG_FileNotExist, {work.filePath(QStringLiteral("b.avi"))})};
    ASSERT_TRUE(QTest::qWaitFor([&] { return box.calls.size() >= 2; }, HangDeadlineMs));
    ASSERT_EQ(box.Texts(), missingFilms);
    frmMain->mruPLS->Clear();
    PlayListFileName = QStringLiteral("/somewhere/in use.m3u");
    const QString missing = work.filePath(QStringLiteral("missing.m3u"));
    const QString blank = file(work.filePath(QStringLiteral("blank.m3u")), "\r\n \r\n");
    // A PLS list of no entries, with a subtitle file and movie data of its own.
    const QString empty = file(work.filePath(QStringLiteral("empty.pls")),
                               "[playlist]\nNumberOfEntries=0\nCW_MainSubFile=other.srt\nCW_MainMoviedata=||Other|||||||||*||||\n");
    TPlayListItem *root = frmMain->PlayListRoot;
    root->SetName(QStringLiteral("In use"));
    root->SetSubtitles(work.filePath(QStringLiteral("in use.srt")));
    // A file that is missing or holds no playlist (none at all, or one of no entries) is told and leaves
    // the playlist in use as it was, its name and subtitle file too.
    for (const QString &list : {missing, blank, empty}) {
        SCOPED_TRACE(list.toStdString());
        EXPECT_FALSE(frmMain->openPlayList(list, false));
        EXPECT_EQ(root->Count(), 2);
        EXPECT_EQ(root->PlayListFormat, 1);
        EXPECT_EQ(root->GetName(), QStringLiteral("In use"));
        EXPECT_EQ(root->SubtitleFile, work.filePath(QStringLiteral("in use.srt")));
        EXPECT_EQ(frmPlayer->miPlayListMenu->actions().size(), 2);
    }
    EXPECT_EQ(box.Texts(), (missingFilms + QStringList{Format(S_MSG_ErrorLoadingFile, {missing}), Format(S_MSG_ErrorLoadingFile, {blank}),
                                                       Format(S_MSG_ErrorLoadingFile, {empty})}));
    EXPECT_EQ(PlayListFileName, "/somewhere/in use.m3u");
    EXPECT_TRUE(frmMain->mruPLS->Files().isEmpty());
    // Appended, it adds nothing either.
    EXPECT_FALSE(frmMain->openPlayList(empty, true));
    EXPECT_EQ(root->Count(), 2);
    EXPECT_EQ(root->GetName(), QStringLiteral("In use"));
}

TEST_F(PlayListOpenTest, APathLineThatIsNoFileNameTakesTheLinesAboutItAlong)
{
    // The entry between two good ones has a path line with a control character: its data, loop, title
    // and subtitle file go with it and make no entry of their own, nor do they reach the entry after it.
    const QByteArray list = "#EXTM3U\r\n"
                            "#DATAINF:||First|||||||||*||||\r\n#EXTINF:10,First\r\nfirst.avi\r\n"
                            "#SUBINF:ghost.srt\r\n#LOOPINF:B1|0:00:01.000|E1|0:00:02.000\r\n"
                            "#DATAINF:||Ghost|||||||||*||||\r\n#EXTINF:20,Ghost\r\nghost\x01.avi\r\n"
                            "#DATAINF:||Last|||||||||*||||\r\nlast.avi\r\n";
    ScriptedMessageBox box;
    ASSERT_TRUE(frmMain->openPlayList(file(work.filePath(QStringLiteral("list.m3u")), list), false));
    ASSERT_EQ(entryFiles(), QStringList({work.filePath(QStringLiteral("first.avi")), work.filePath(QStringLiteral("last.avi"))}));
    TPlayListItem *last = frmMain->PlayListRoot->GetItem(1);
    EXPECT_EQ(last->GetName(), QStringLiteral("Last"));
    EXPECT_EQ(last->GetLength(), 0);
    EXPECT_EQ(last->GetLoop(), EmptyLoopInfo);
    EXPECT_TRUE(last->SubtitleFile.isEmpty());
    EXPECT_EQ(frmMain->PlayListRoot->GetItem(0)->GetName(), QStringLiteral("First"));
    EXPECT_EQ(frmPlayer->miPlayListMenu->actions().size(), 2);
    // (Both films are missing: told, and played past.)
    ASSERT_TRUE(QTest::qWaitFor([&] { return box.calls.size() >= 2; }, HangDeadlineMs));
    EXPECT_EQ(box.Texts(), (QStringList{Format(S_MSG_FileNotExist, {work.filePath(QStringLiteral("first.avi"))}),
                                       Format(S_MSG_FileNotExist, {work.filePath(QStringLiteral("last.avi"))})}));
}

TEST_F(PlayListOpenTest, AListOpenedByAnyRoadPlaysItsFirstEntry)
{
    ScriptedMessageBox box;
    const QString a = work.filePath(QStringLiteral("a.avi"));
    const QString b = work.filePath(QStringLiteral("b.avi"));
    ASSERT_TRUE(QFile::copy(MediaFixture::instance().path(QStringLiteral("short.avi")), a));
    ASSERT_TRUE(QFile::copy(MediaFixture::instance().path(QStringLiteral("short.avi")), b));
    const QString list = file(work.filePath(QStringLiteral("list.m3u")), "a.avi\r\nb.avi\r\n");
    const auto expectFirstEntryPlays = [&] {
        EXPECT_EQ(MovieFileName, a);
        EXPECT_TRUE(frmPlayer->Playing());
        EXPECT_EQ(frmMain->PlayListRoot->GetCurrentItem(), frmMain->PlayListRoot->GetItem(0));
        UnloadFilm();
    };

    {
        SCOPED_TRACE("Open > Playlist");
        ModalDialogAnswerer user({ModalDialogAnswerer::fileDialog(0, list)});
        frmMain->aOpenPlaylist->trigger();
        ASSERT_EQ(user.seen.size(), 1);
        expectFirstEntryPlays();
    }
    {
        SCOPED_TRACE("dropped");
        QStringList files{list};
        EXPECT_TRUE(AskDragDropMore(files));
        expectFirstEntryPlays();
    }
    {
        SCOPED_TRACE("recent");
        QAction *entry = nullptr;
        for (QAction *action : frmMain->mruPLS->OwnerMenuItem()->actions())
            if (!action->isSeparator() && action->property("cwTag").toInt() == TMostRecentFiles::MruTag && !entry)
                entry = action;
        ASSERT_TRUE(entry);
        entry->trigger();
        expectFirstEntryPlays();
    }
    {
        SCOPED_TRACE("in place of a DVD");
        frmMain->OpenFilm(MediaFixture::instance().dvd(), true, false, false);
        ASSERT_TRUE(frmPlayer->DVDMode());
        ASSERT_TRUE(frmMain->openPlayList(list, false));
        EXPECT_FALSE(frmPlayer->DVDMode());
        expectFirstEntryPlays();
    }
    // A list added to one that plays lets it play on.
    ASSERT_TRUE(frmMain->openPlayList(list, false));
    ASSERT_TRUE(frmPlayer->Playing());
    frmMain->PlayListRoot->SetCurrentItem(frmMain->PlayListRoot->GetItem(1));
    ASSERT_TRUE(frmMain->openPlayList(list, true));
    EXPECT_EQ(frmMain->PlayListRoot->Count(), 4);
    EXPECT_EQ(frmMain->PlayListRoot->GetCurrentItem(), frmMain->PlayListRoot->GetItem(1));
    EXPECT_TRUE(frmPlayer->Playing());
    EXPECT_TRUE(box.Texts().isEmpty()) << box.Texts().join(QLatin1Char('\n')).toStdString();
}

}  // namespace

namespace {

// A list of two films that play, opened through the main window's road.
QString twoFilmList(const QTemporaryDir &Work)
{
    for (const char *name : {"a.avi", "b.avi"}) {
        const QString film = Work.filePath(QString::fromLatin1(name));
        if (!QFile::exists(film)) {
            EXPECT_TRUE(QFile::copy(MediaFixture::instance().path(QStringLiteral("short.avi")), film));
        }
    }
    const QString list = Work.filePath(QStringLiteral("films.m3u"));
    QFile f(list);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write("#EXTM3U\r\na.avi\r\nb.avi\r\n");
    return list;
}

} // namespace

// Movie data typed into the playlist window and not saved: closing the program or replacing the list
// asks, as for the two lists; Cancel keeps everything, Yes saves the list through its save dialog, No
// lets the changes go. A list the user did not change is not asked about.
TEST_F(PlayListOpenTest, ChangesTypedIntoThePlayListWindowAreAskedAboutBeforeTheyGo)
{
    ConfigFileName = QStringLiteral("./Cuewright.ini");
    const QString list = twoFilmList(work);
    const QString otherList = file(work.filePath(QStringLiteral("other.m3u")), "#EXTM3U\r\nb.avi\r\n");
    const QString question = S_MSG_PlayListNotSaved;
    TPlayListItem *root = frmMain->PlayListRoot;
    const auto openAndType = [&] {
        ScriptedMessageBox quiet;
        ASSERT_TRUE(frmMain->openPlayList(list, false)) << quiet.Texts().join(QLatin1Char('\n')).toStdString();
        ASSERT_FALSE(root->Modified);
        frmPlayList->show();
        frmPlayList->tcMovieData->setCurrentIndex(1);
        typeProperty(mdGenre, QStringLiteral("Drama"));
        ASSERT_EQ(root->MovieData().Field(mdGenre), QStringLiteral("Drama"));
        ASSERT_TRUE(root->Modified);
    };
    const auto expectKept = [&] {
        EXPECT_EQ(root->MovieData().Field(mdGenre), QStringLiteral("Drama"));
        EXPECT_EQ(entryFiles(), QStringList({work.filePath(QStringLiteral("a.avi")), work.filePath(QStringLiteral("b.avi"))}));
        EXPECT_EQ(PlayListFileName, list);
        EXPECT_TRUE(root->Modified);
    };

    openAndType();
    // Each road that would let the changes go asks; Cancel (as Esc) keeps the list as it is.
    const struct {
        const char *name;
        std::function<void()> road;
    } roads[] = {
        {"closing the program", [] { EXPECT_FALSE(frmMain->FormCloseQuery()); }},
        {"Open > Playlist", [&] {
             ModalDialogAnswerer user({ModalDialogAnswerer::fileDialog(0, otherList)});
             frmMain->aOpenPlaylist->trigger();
         }},
        {"Open > Media file > Movie", [&] {
             ModalDialogAnswerer user({ModalDialogAnswerer::fileDialog(0, work.filePath(QStringLiteral("b.avi")))});
             frmMain->aOpenMovie->trigger();
         }},
        {"a playlist dropped", [&] {
             QStringList files{otherList};
             AskDragDropMore(files);
         }},
    };
    for (const auto &r : roads) {
        SCOPED_TRACE(r.name);
        ScriptedMessageBox box({IDCANCEL});
        r.road();
        ASSERT_EQ(box.calls.size(), 1) << box.Texts().join(QLatin1Char('\n')).toStdString();
        EXPECT_EQ(box.calls[0].Text, question);
        EXPECT_EQ(box.calls[0].Buttons & MB_TYPEMASK, MB_YESNOCANCEL);
        expectKept();
    }

    // Yes at the close saves the list to its own file, with what was typed, as the quick save does: no
    // dialog asks for a name.
    {
        ScriptedMessageBox box({IDYES});
        ModalDialogAnswerer user;
        EXPECT_TRUE(frmMain->FormCloseQuery());
        EXPECT_EQ(box.Texts(), QStringList{question});
        EXPECT_TRUE(user.seen.isEmpty());
    }
    QFile savedFile(list);
    ASSERT_TRUE(savedFile.open(QIODevice::ReadOnly));
    const QByteArray written = savedFile.readAll();
    EXPECT_TRUE(written.contains("#PLSMDATA:||||Drama|")) << written.toStdString();
    EXPECT_TRUE(written.contains("a.avi") && written.contains("b.avi")) << written.toStdString();
    EXPECT_EQ(PlayListFileName, list);
    EXPECT_FALSE(root->Modified);
    // Saved, it is not asked about again.
    {
        ScriptedMessageBox box;
        EXPECT_TRUE(frmMain->FormCloseQuery());
        EXPECT_TRUE(box.calls.isEmpty()) << box.Texts().join(QLatin1Char('\n')).toStdString();
    }

    // No lets the changes go: the other list replaces it, and its file keeps nothing of them.
    twoFilmList(work);
    openAndType();
    {
        ScriptedMessageBox box({IDNO});
        ASSERT_TRUE(frmMain->openPlayList(otherList, false));
        EXPECT_EQ(box.Texts(), QStringList{question});
    }
    EXPECT_EQ(entryFiles(), QStringList{work.filePath(QStringLiteral("b.avi"))});
    EXPECT_TRUE(root->MovieData().Field(mdGenre).isEmpty());
    EXPECT_FALSE(root->Modified);
    EXPECT_EQ(PlayListFileName, otherList);
    frmPlayList->hide();
}

// A list that was never saved (a film opened from the menu makes it) and then changed: Yes to the
// question goes through the save dialog, which offers the film's folder and the list's name (the film's
// while the list has none); what it writes becomes the list's file.
TEST_F(PlayListOpenTest, AListNeverSavedIsSavedThroughTheDialogWithItsNameAndFolderOffered)
{
    const QString film = work.filePath(QStringLiteral("films/Holiday.avi"));
    QDir().mkpath(QFileInfo(film).absolutePath());
    ASSERT_TRUE(QFile::copy(MediaFixture::instance().path(QStringLiteral("short.avi")), film));
    TPlayListItem *root = frmMain->PlayListRoot;
    const struct {
        const char *name;
        QString listName; // typed into the list's Name before the question
        QString offered;  // the name the dialog offers
    } cases[] = {
        {"a list without a name", QString(), QStringLiteral("Holiday")},
        {"a named list", QStringLiteral("Summer films"), QStringLiteral("Summer films")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        {
            ScriptedMessageBox quiet;
            ModalDialogAnswerer user({ModalDialogAnswerer::fileDialog(0, film)});
            frmMain->aOpenMovie->trigger();
        }
        ASSERT_EQ(MovieFileName, film);
        ASSERT_TRUE(PlayListFileName.isEmpty());
        ASSERT_FALSE(root->Modified);
        frmPlayList->show();
        frmPlayList->tcMovieData->setCurrentIndex(1);
        typeProperty(mdGenre, QStringLiteral("Drama"));
        if (!c.listName.isEmpty())
            typeProperty(mdName, c.listName);
        ASSERT_TRUE(root->Modified);

        const QString saved = work.filePath(QStringLiteral("%1.m3u").arg(c.offered));
        QString folder, offered;
        {
            ScriptedMessageBox box({IDYES});
            ModalDialogAnswerer user({ModalDialogAnswerer::fileDialog(1, saved)});
            EXPECT_TRUE(frmMain->FormCloseQuery());
            EXPECT_EQ(box.Texts(), QStringList{S_MSG_PlayListNotSaved});
            ASSERT_EQ(user.seen.size(), 1);
            folder = user.seen[0].Folder;
            offered = user.seen[0].Text;
        }
        EXPECT_EQ(folder, QFileInfo(film).absolutePath());
        EXPECT_EQ(offered, c.offered);
        EXPECT_TRUE(bytesOf(saved).contains("Drama")) << saved.toStdString();
        EXPECT_EQ(PlayListFileName, saved);
        EXPECT_FALSE(root->Modified);
        frmPlayList->hide();
        UnloadFilm();
    }
}

// A DVD's list never saved: Save As offers the disc's name (its folder's, whichever form the disc was
// opened by; an image's, or its label where the image's name is its extension alone) and the folder
// holding the disc. Where the folder a list would be offered
// cannot be written (a disc, a write-protected copy or share), the folder of the newest list in the
// recent list is offered when it can be written, else the home folder. Every road to Save As offers the
// same: Yes to the question at close, the menu's command, the playlist window's button. The list is
// written where the user then says.
TEST_F(PlayListOpenTest, AListOfADVDIsOfferedTheDiscsNameAndEveryListAFolderThatCanBeWritten)
{
    // A copy of the test disc in a folder of its own name, one as an image, and a film on a shelf.
    const QString disc = work.filePath(QStringLiteral("MyDisc"));
    const QString source = MediaFixture::instance().dvd() + QStringLiteral("/VIDEO_TS");
    ASSERT_TRUE(QDir().mkpath(disc + QStringLiteral("/VIDEO_TS")));
    for (const QString &name : QDir(source).entryList(QDir::Files))
        ASSERT_TRUE(QFile::copy(source + QLatin1Char('/') + name, disc + QStringLiteral("/VIDEO_TS/") + name));
    const QString image = work.filePath(QStringLiteral("images/Film night.iso"));
    ASSERT_TRUE(QDir().mkpath(QFileInfo(image).absolutePath()));
    ASSERT_TRUE(QFile::copy(MediaFixture::instance().dvdImage(), image));
    // An image whose name is its extension alone: its label names it (never an empty name, nor the image's
    // own, which the save would write over).
    const QString bareImage = work.filePath(QStringLiteral("images/.iso"));
    ASSERT_TRUE(QFile::copy(MediaFixture::instance().dvdImage(), bareImage));
    const QString shelf = work.filePath(QStringLiteral("shelf"));
    const QString film = shelf + QStringLiteral("/Holiday.avi");
    ASSERT_TRUE(QDir().mkpath(shelf));
    ASSERT_TRUE(QFile::copy(MediaFixture::instance().path(QStringLiteral("short.avi")), film));
    // The places offered instead, and the program's folder, where closing writes the configuration; made
    // writable for everyone, as the read-only folders are tried by a user who is not their owner.
    const QString lists = work.filePath(QStringLiteral("lists"));
    const QString home = work.filePath(QStringLiteral("home"));
    for (const QString &folder : {lists, home, program.path()}) {
        ASSERT_TRUE(QDir().mkpath(folder));
        ASSERT_TRUE(QFile::setPermissions(folder, QFileDevice::Permissions(0x7777)));
    }
    const QString lastList = file(lists + QStringLiteral("/last.m3u"), "#EXTM3U\r\n");
    const QByteArray previousHome = qgetenv("HOME");
    qputenv("HOME", QFile::encodeName(home));
    struct HomeBack {
        QByteArray value;
        ~HomeBack() { qputenv("HOME", value); }
    } homeBack{previousHome};

    enum Road { Close, Menu, Window };
    const QString ifo = disc + QStringLiteral("/VIDEO_TS/VIDEO_TS.IFO");
    const QString gone = work.filePath(QStringLiteral("gone/old.m3u"));
    const struct {
        const char *name;
        QString form;    // the disc or film opened
        QString locked;  // a folder made read-only before the list is saved (none when empty)
        QString recent;  // the newest entry of the recent playlists (none when empty)
        Road road;
        QString folder;  // the folder offered
        QString offered; // the name offered
    } cases[] = {
        {"the disc's folder", disc, QString(), QString(), Close, disc, QStringLiteral("MyDisc")},
        {"its VIDEO_TS folder", disc + QStringLiteral("/VIDEO_TS"), QString(), lastList, Close, disc, QStringLiteral("MyDisc")},
        {"its VIDEO_TS.IFO from the menu", ifo, QString(), QString(), Close, disc, QStringLiteral("MyDisc")},
        {"an image", image, QString(), QString(), Close, QFileInfo(image).absolutePath(), QStringLiteral("Film night")},
        {"an image named \".iso\"", bareImage, QString(), QString(), Close, QFileInfo(image).absolutePath(), QStringLiteral("CW_TEST_DISC")},
        {"a read-only disc, a recent list", ifo, disc, lastList, Close, lists, QStringLiteral("MyDisc")},
        {"a read-only disc, no recent list", disc, disc, QString(), Close, home, QStringLiteral("MyDisc")},
        {"a read-only disc, a recent list whose folder is gone", disc, disc, gone, Close, home, QStringLiteral("MyDisc")},
        {"a read-only disc, the menu's Save As", disc, disc, lastList, Menu, lists, QStringLiteral("MyDisc")},
        {"a read-only disc, the playlist window's save", ifo, disc, QString(), Window, home, QStringLiteral("MyDisc")},
        {"a film on a read-only shelf", film, shelf, lastList, Close, lists, QStringLiteral("Holiday")},
    };
    TPlayListItem *root = frmMain->PlayListRoot;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        {
            ScriptedMessageBox quiet;
            if (c.form == film) {
                ModalDialogAnswerer user({ModalDialogAnswerer::fileDialog(0, film)});
                frmMain->aOpenMovie->trigger();
            } else if (c.form == ifo) {
                ModalDialogAnswerer user({ModalDialogAnswerer::fileDialog(0, ifo)});
                frmMain->aOpenDVD->trigger();
            } else {
                frmMain->OpenFilm(c.form, true, true, false);
            }
            ASSERT_EQ(frmPlayer->DVDMode(), c.form != film) << quiet.Texts().join(QLatin1Char('\n')).toStdString();
        }
        ASSERT_EQ(MovieFileName, c.form);
        ASSERT_TRUE(PlayListFileName.isEmpty());
        ASSERT_GT(root->Count(), 0);
        frmMain->mruPLS->Clear();
        if (!c.recent.isEmpty())
            frmMain->mruPLS->AddFile(c.recent);
        frmPlayList->show();
        frmPlayList->tcMovieData->setCurrentIndex(1);
        typeProperty(mdGenre, QStringLiteral("Drama"));
        ASSERT_TRUE(root->Modified);

        const QString saved = c.folder + QStringLiteral("/saved.m3u");
        QString folder, offered;
        {
            std::optional<ReadOnlyFolder> readOnly;
            if (!c.locked.isEmpty())
                readOnly.emplace(c.locked);
            ScriptedMessageBox box({IDYES});
            ModalDialogAnswerer user({ModalDialogAnswerer::fileDialog(1, saved)});
            switch (c.road) {
            case Close:
                EXPECT_TRUE(frmMain->FormCloseQuery());
                EXPECT_EQ(box.Texts(), QStringList{S_MSG_PlayListNotSaved});
                break;
            case Menu:
                frmMain->aSavePlaylist->trigger();
                EXPECT_TRUE(box.Texts().isEmpty()) << box.Texts().join(QLatin1Char('\n')).toStdString();
                break;
            case Window:
                frmPlayList->aSavePls->trigger();
                EXPECT_TRUE(box.Texts().isEmpty()) << box.Texts().join(QLatin1Char('\n')).toStdString();
                break;
            }
            ASSERT_EQ(user.seen.size(), 1);
            folder = user.seen[0].Folder;
            offered = user.seen[0].Text;
        }
        EXPECT_EQ(folder, c.folder);
        EXPECT_EQ(offered, c.offered);
        EXPECT_TRUE(bytesOf(saved).contains("Drama")) << saved.toStdString();
        EXPECT_EQ(PlayListFileName, saved);
        EXPECT_FALSE(root->Modified);
        // (A close wrote the configuration, which the next one, by another user, writes anew.)
        QFile::remove(program.filePath(QStringLiteral("Cuewright.ini")));
        QFile::remove(saved);
        frmPlayList->hide();
        UnloadFilm();
    }
}

// Loop points and splits made from the player change the playing entry of the list as the playlist
// window's edits do: each marks the list changed, so that closing the program asks about it. A point set
// where it already stands changes nothing.
TEST_F(PlayListOpenTest, LoopPointsSetFromThePlayerAreChangesOfTheList)
{
    const QString list = twoFilmList(work);
    TPlayListItem *root = frmMain->PlayListRoot;
    {
        ScriptedMessageBox quiet;
        ASSERT_TRUE(frmMain->openPlayList(list, false));
    }
    ASSERT_EQ(MovieFileName, work.filePath(QStringLiteral("a.avi")));
    frmMain->resize(1000, 700);
    frmMain->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(frmMain, HangDeadlineMs));
    frmMain->mainPageControl->setCurrentWidget(frmMain->TabSheetPlayerX);
    ASSERT_TRUE(QTest::qWaitFor([] { return frmPlayer->edLoopBegin->isVisible(); }, HangDeadlineMs));
    PauseVideo();
    SeekToTime(1.0);
    UpdatePlayPosition();
    ASSERT_FALSE(root->Modified);
    auto button = [](TVokButtonValEdit *Edit, int N) {
        return [Edit, N] {
            QWidget *b = Edit->Button(N);
            ASSERT_TRUE(b && b->isVisible());
            QTest::mouseClick(b, Qt::LeftButton);
        };
    };
    const struct {
        const char *name;
        std::function<void()> road;
        bool changes;
    } roads[] = {
        {"loop begin at the picture (its edit's button)", button(frmPlayer->edLoopBegin, 5), true},
        {"the same loop begin again", button(frmPlayer->edLoopBegin, 5), false},
        {"loop end at the picture", button(frmPlayer->edLoopEnd, 5), true},
        {"loop end switched off", [] { frmPlayer->aLoopEnd->trigger(); }, true},
        {"loop begin cleared", button(frmPlayer->edLoopBegin, 4), true},
        {"the entry split at the picture (the player's Split loop)", [] { frmPlayer->aLoopSplit->trigger(); }, true},
    };
    for (const auto &r : roads) {
        SCOPED_TRACE(r.name);
        const int entries = root->Count();
        const TLoopInfo before = root->GetCurrentItem()->GetLoop();
        r.road();
        EXPECT_TRUE(r.changes ? root->Count() != entries || !(root->GetCurrentItem()->GetLoop() == before)
                              : root->GetCurrentItem()->GetLoop() == before);
        EXPECT_EQ(root->Modified, r.changes);
        ScriptedMessageBox box({IDCANCEL});
        EXPECT_EQ(frmMain->FormCloseQuery(), !r.changes);
        EXPECT_EQ(box.Texts(), r.changes ? QStringList{S_MSG_PlayListNotSaved} : QStringList());
        root->Modified = false;
    }
    frmMain->hide();
}

// A loop set on a chapter plays, but no save of the list keeps it: a list's file holds its entries, and
// the chapters of a DVD's title or of a Matroska film are made anew from the disc or the film whenever it
// opens. So it is no change of the list, set from the player (the loop begin at the picture) or from the
// playlist window (the loop end's button), and closing the program does not ask about it. A change that
// the list's file holds is asked about as ever: Yes saves the list, and the list opened again gives that
// change back; the chapter's loop, never offered, is not in the file.
TEST_F(PlayListOpenTest, ALoopOfAChapterIsNoChangeOfTheListAndClosingDoesNotOfferToSaveIt)
{
    const QString dvd = MediaFixture::instance().dvd();
    const QString film = work.filePath(QStringLiteral("chapters.mkv"));
    ASSERT_TRUE(QFile::copy(MediaFixture::instance().chapterFilm(), film));
    const QString filmList = file(work.filePath(QStringLiteral("film.m3u")), "#EXTM3U\r\nchapters.mkv\r\n");
    ConfigFileName = QStringLiteral("./Cuewright.ini");
    const struct {
        const char *name;
        std::function<void()> open;  // as the user opens it
        QString title;               // the file name of the chapter's parent entry
    } roads[] = {
        {"a DVD, Open > DVD",
         [&] {
             ModalDialogAnswerer user({ModalDialogAnswerer::fileDialog(0, dvd + QStringLiteral("/VIDEO_TS/VIDEO_TS.IFO"))});
             frmMain->aOpenDVD->trigger();
             EXPECT_EQ(user.seen.size(), 1);
         },
         QStringLiteral("t1")},
        {"a Matroska film's list, Open > Playlist",
         [&] {
             ModalDialogAnswerer user({ModalDialogAnswerer::fileDialog(0, filmList)});
             frmMain->aOpenPlaylist->trigger();
             EXPECT_EQ(user.seen.size(), 1);
         },
         film},
    };
    TPlayListItem *root = frmMain->PlayListRoot;
    frmMain->resize(1000, 700);
    frmMain->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(frmMain, HangDeadlineMs));
    frmMain->mainPageControl->setCurrentWidget(frmMain->TabSheetPlayerX);
    ASSERT_TRUE(QTest::qWaitFor([] { return frmPlayer->edLoopBegin->isVisible(); }, HangDeadlineMs));
    for (const auto &r : roads) {
        SCOPED_TRACE(r.name);
        {
            ScriptedMessageBox quiet;
            r.open();
        }
        // The chapter playing is the list's current entry.
        ASSERT_TRUE(QTest::qWaitFor([&] {
            const TPlayListItem *current = root->GetCurrentItem();
            return current && current->Parent() && current->Parent()->FileName() == r.title;
        }, HangDeadlineMs)) << (root->GetCurrentItem() ? root->GetCurrentItem()->FileName().toStdString() : std::string("no entry"));
        TPlayListItem *chapter = root->GetCurrentItem();
        PauseVideo();
        SeekToTime(0.5);
        UpdatePlayPosition();
        ASSERT_EQ(root->GetCurrentItem(), chapter);
        ASSERT_FALSE(root->Modified);

        // From the player: the loop begin at the picture (its edit's button); the chapter plays with it.
        TLoopInfo before = chapter->GetLoop();
        QWidget *atPicture = frmPlayer->edLoopBegin->Button(5);
        ASSERT_TRUE(atPicture && atPicture->isVisible());
        QTest::mouseClick(atPicture, Qt::LeftButton);
        EXPECT_FALSE(chapter->GetLoop() == before);
        EXPECT_TRUE(chapter->GetLoop().LoopBEnabled);
        EXPECT_TRUE(frmPlayer->aLoopBegin->isChecked());
        // From the playlist window: the chapter's row, its loop end's button.
        frmPlayList->show();
        frmPlayList->SelectPlayListItem(chapter);
        ASSERT_TRUE(frmPlayList->btnLoopEnd->isEnabled());
        before = chapter->GetLoop();
        frmPlayList->btnLoopEnd->click();
        EXPECT_FALSE(chapter->GetLoop() == before);
        EXPECT_FALSE(root->Modified);
        {
            ScriptedMessageBox box({IDYES});
            ModalDialogAnswerer user;
            EXPECT_TRUE(frmMain->FormCloseQuery());
            EXPECT_TRUE(box.Texts().isEmpty()) << box.Texts().join(QLatin1Char('\n')).toStdString();
            EXPECT_TRUE(user.seen.isEmpty());
        }

        // Movie data typed for the list is a change its file holds: asked about, and Yes saves it.
        frmPlayList->tcMovieData->setCurrentIndex(1);
        typeProperty(mdGenre, QStringLiteral("Drama"));
        ASSERT_TRUE(root->Modified);
        const QString saved = work.filePath(QStringLiteral("saved.m3u"));
        {
            ScriptedMessageBox box({IDYES});
            ModalDialogAnswerer user({ModalDialogAnswerer::fileDialog(1, saved)});
            EXPECT_TRUE(frmMain->FormCloseQuery());
            EXPECT_EQ(box.Texts(), QStringList{S_MSG_PlayListNotSaved});
        }
        EXPECT_FALSE(root->Modified);
        const QString written = PlayListFileName;
        ASSERT_FALSE(written.isEmpty());
        EXPECT_TRUE(bytesOf(written).contains("Drama")) << bytesOf(written).toStdString();
        EXPECT_FALSE(bytesOf(written).contains("#LOOPINF")) << bytesOf(written).toStdString();
        // The list opened again gives the change back.
        root->MovieData().SetField(mdGenre, QString());
        {
            ScriptedMessageBox quiet;
            ModalDialogAnswerer user({ModalDialogAnswerer::fileDialog(0, written)});
            frmMain->aOpenPlaylist->trigger();
            EXPECT_EQ(user.seen.size(), 1);
        }
        EXPECT_EQ(root->MovieData().Field(mdGenre), QStringLiteral("Drama"));
        EXPECT_FALSE(root->Modified);

        // (A close wrote the configuration, which the next one writes anew.)
        QFile::remove(program.filePath(QStringLiteral("Cuewright.ini")));
        QFile::remove(saved);
        frmPlayList->hide();
        UnloadFilm();
        root->Clear();
        root->ClearOwnData();
        root->Modified = false;
        PlayListFileName.clear();
    }
    frmMain->hide();
}

// A file that holds no playlist, typed into the playlist dialog (a subtitle file), and an M3U without
// entries are refused with the playlist error before they touch the playlist in use, its unsaved
// changes included: nothing is asked about them.
TEST_F(PlayListOpenTest, AFileThatHoldsNoPlayListIsRefusedBeforeItTouchesTheList)
{
    const QString list = twoFilmList(work);
    {
        ScriptedMessageBox quiet;
        ASSERT_TRUE(frmMain->openPlayList(list, false));
    }
    TPlayListItem *root = frmMain->PlayListRoot;
    root->MovieData().SetField(mdGenre, QStringLiteral("Drama"));
    root->Modified = true;
    const QString styled = file(work.filePath(QStringLiteral("styled.ass")),
                                "[Script Info]\r\nScriptType: v4.00+\r\nTitle: styled\r\n\r\n[V4+ Styles]\r\n"
                                "Format: Name, Fontname, Fontsize\r\nStyle: Default,Arial,20\r\n\r\n[Events]\r\n"
                                "Format: Layer, Start, End, Style, Text\r\nDialogue: 0,0:00:01.00,0:00:02.00,Default,Hello\r\n");
    const QString empty = file(work.filePath(QStringLiteral("empty.m3u")), "#EXTM3U\r\n#PLSMDATA:||Other|||||||||*||||\r\n");
    for (const QString &bad : {styled, empty}) {
        SCOPED_TRACE(bad.toStdString());
        ScriptedMessageBox box({IDNO});
        ModalDialogAnswerer user({ModalDialogAnswerer::fileDialog(0, bad)});
        frmMain->aOpenPlaylist->trigger();
        EXPECT_EQ(box.Texts(), QStringList{Format(S_MSG_ErrorLoadingFile, {bad})});
        EXPECT_EQ(entryFiles(), QStringList({work.filePath(QStringLiteral("a.avi")), work.filePath(QStringLiteral("b.avi"))}));
        EXPECT_EQ(root->MovieData().Field(mdGenre), QStringLiteral("Drama"));
        EXPECT_TRUE(root->Modified);
        EXPECT_EQ(PlayListFileName, list);
        EXPECT_NE(frmMain->mruPLS->Files().value(0), bad);
    }
    root->Modified = false;
}
