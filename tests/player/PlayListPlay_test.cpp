// Playing the entries of the program's playlist on real films: an entry opens its film and its subtitle
// file, hands its loop to the player, seeks and plays; next and previous follow the play order; the end
// of an item goes on as the repeat mode says; a main list with unsaved work is never let go unsaved
// when the user wants it saved.
#include <QAction>
#include <QDir>
#include <QFile>
#include <QItemSelectionModel>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTemporaryDir>

#include "FilmNotOpened.h"
#include "LogFile.h"
#include "MediaGraph.h"
#include "ModalDialogAnswerer.h"
#include "VokOSDMenu.h"
#include "PlayListUnit.h"
#include "VirtualEditTreeExt.h"
#include "PlayerTestSupport.h"
#include "ProgramTexts.h"
#include "ScriptedMessageBox.h"

using namespace playertest;

namespace {

MediaFixture &media()
{
    return MediaFixture::instance();
}

const char *const twoSubs = "1\r\n00:00:00,500 --> 00:00:01,500\r\nHello\r\n\r\n2\r\n00:00:02,000 --> 00:00:03,000\r\nWorld\r\n";
const char *const threeSubs = "1\r\n00:00:01,000 --> 00:00:02,000\r\nOne\r\n\r\n2\r\n00:00:03,000 --> 00:00:04,000\r\n"
                              "Two\r\n\r\n3\r\n00:00:05,000 --> 00:00:06,000\r\nThree\r\n";

TLoopInfo loopOf(double Begin, bool BEnabled, double End, bool EEnabled)
{
    TLoopInfo loop;
    loop.LoopBegin = Begin;
    loop.LoopBEnabled = BEnabled;
    loop.LoopEnd = End;
    loop.LoopEEnabled = EEnabled;
    return loop;
}

QStringList texts(const ScriptedMessageBox &Box)
{
    QStringList result;
    for (const ScriptedMessageBox::Call &call : Box.calls)
        result.append(call.Text);
    return result;
}

// The program's log, switched on in Folder for as long as this lives.
class LogLines
{
public:
    explicit LogLines(const QString &Folder) : old_(QDir::currentPath()), file_(Folder + QStringLiteral("/Cuewright.log"))
    {
        QDir::setCurrent(Folder);
        LogFileInit({QStringLiteral("-LOG")});
    }
    ~LogLines()
    {
        LogFileDone();
        QDir::setCurrent(old_);
    }
    QString read() const
    {
        QFile f(file_);
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }

private:
    QString old_;
    QString file_;
};

class PlayListPlay : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { startProgram(); }

    void SetUp() override
    {
        ASSERT_TRUE(work.isValid());
        resetPlayer();
        frmMain->AutoLoadSubtitles = false;
        MainSubtitles->FileName.clear();
        root = frmMain->PlayListRoot;
    }

    void TearDown() override
    {
        resetPlayer();
        MainSubtitles->FileName.clear();
    }

    QString writeFile(const QString &Name, const QByteArray &Content)
    {
        const QString path = work.filePath(Name);
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly)) << path.toStdString();
        f.write(Content);
        return path;
    }

    // A top-level entry of File with Loop and its own subtitle file.
    TPlayListItem *addEntry(const QString &File, const TLoopInfo &Loop = EmptyLoopInfo, const QString &Subtitles = {})
    {
        TPlayListItem *item = root->GetItem(root->AddFile(File));
        item->SetLoop(Loop);
        item->SetSubtitles(Subtitles);
        return item;
    }

    QTemporaryDir work;
    TPlayListItem *root = nullptr;
};

TEST_F(PlayListPlay, AnEntryOpensItsFilmAndSubtitlesAppliesItsLoopAndPlays)
{
    ScriptedMessageBox box;
    const QString film = media().path(QStringLiteral("film25.avi"));
    const QString subs = writeFile(QStringLiteral("entry.srt"), twoSubs);
    TPlayListItem *item = addEntry(film, loopOf(3, true, 6, true), subs);

    PLSPlayItem(item, true, false);
    EXPECT_EQ(root->GetCurrentItem(), item);
    ASSERT_TRUE(frmPlayer->GraphActive());
    EXPECT_EQ(MovieFileName, film);
    EXPECT_EQ(MainSubtitles->FileName, subs);
    EXPECT_EQ(MainSubtitles->Count(), 2);
    EXPECT_NEAR(double(item->GetLength()), double(MediaInfo.Duration), 1e-9);
    EXPECT_NEAR(double(MediaInfo.Duration), 14.0, 0.2);
    // The loop reaches the player's toggles and display.
    EXPECT_TRUE(frmPlayer->aLoopBegin->isChecked());
    EXPECT_TRUE(frmPlayer->aLoopEnd->isChecked());
    EXPECT_EQ(frmPlayer->OSD->LoopInfo, loopOf(3, true, 6, true));
    // Sought to the loop's begin, and playing from there.
    EXPECT_TRUE(frmPlayer->Playing());
    ASSERT_TRUE(waitFor([] { return CurrentPlayTime > 3.2L; }));
    EXPECT_LT(double(CurrentPlayTime), 5.5);
    PauseVideo();
    EXPECT_TRUE(texts(box).isEmpty()) << texts(box).join(QLatin1Char('\n')).toStdString();
}

TEST_F(PlayListPlay, AMovieDescriptionEntryOpensTheFilmAndSubtitlesItNames)
{
    ScriptedMessageBox box;
    frmMain->MVDPatchEnabled = false;
    ASSERT_TRUE(QFile::copy(media().path(QStringLiteral("film25.avi")), work.filePath(QStringLiteral("film.avi"))));
    writeFile(QStringLiteral("film.srt"), threeSubs);
    const QString mvd = writeFile(QStringLiteral("film.mvd"),
                                  "[MAIN]\r\nTitle=Film\r\n\r\n[MOVIE]\r\nDirectory=.\r\nAVIName=film.avi\r\n\r\n"
                                  "[SUBTITLES]\r\nDirectory=.\r\n1=ENG English\r\nFile=film.srt\r\n");
    TPlayListItem *item = addEntry(mvd, loopOf(3, true, 6, true));

    PLSPlayItem(item, true, false);
    EXPECT_EQ(root->GetCurrentItem(), item);
    ASSERT_TRUE(frmPlayer->GraphActive()) << texts(box).join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(MovieFileName, work.filePath(QStringLiteral("film.avi")));
    EXPECT_EQ(MainSubtitles->FileName, work.filePath(QStringLiteral("film.srt")));
    EXPECT_EQ(MainSubtitles->Count(), 3);
    EXPECT_NEAR(double(item->GetLength()), 14.0, 0.2);
    EXPECT_TRUE(frmPlayer->Playing());
    ASSERT_TRUE(waitFor([] {
        UpdatePlayPosition();
        return CurrentPlayTime > 3.1L;
    }));
    EXPECT_LT(double(CurrentPlayTime), 5.5);
    PauseVideo();
    EXPECT_TRUE(texts(box).isEmpty()) << texts(box).join(QLatin1Char('\n')).toStdString();
}

TEST_F(PlayListPlay, TheLoopDecidesWhereAnEntryStartsAndWhetherItPlays)
{
    struct Case
    {
        const char *name;
        TLoopInfo loop;
        bool ignoreLoops;
        double seekTo;
        bool plays;
    } cases[] = {
        {"a begin only", loopOf(4, true, 0, false), false, 4, true},
        {"a disabled begin starts at 0", loopOf(4, false, 8, true), false, 0, true},
        {"a begin after the end is sought, not played", loopOf(9, true, 5, true), false, 9, false},
        {"ignored loops start at 0 and play", loopOf(9, true, 5, true), true, 0, true},
    };
    const QString film = media().path(QStringLiteral("film25.avi"));
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        root->Clear();
        PauseVideo();
        frmPlayer->FIgnoreLoops = c.ignoreLoops;
        TPlayListItem *item = addEntry(film, c.loop);
        // Played from elsewhere in the film, so that the seek shows.
        SeekToTime(2.0);
        PLSPlayItem(item, true, false);
        EXPECT_EQ(frmPlayer->Playing(), c.plays);
        if (!c.plays) {
            UpdatePlayPosition();
            EXPECT_NEAR(double(CurrentPlayTime), c.seekTo, 0.1);
        } else {
            // The entry's seek is done when PLSPlayItem returns: read where it starts at once, before
            // a loaded machine lets the clock run on, then see it play on from there.
            UpdatePlayPosition();
            const double started = double(CurrentPlayTime);
            EXPECT_GE(started, c.seekTo - 0.1);
            EXPECT_LT(started, c.seekTo + 1.5);
            ASSERT_TRUE(waitFor([&] {
                UpdatePlayPosition();
                return CurrentPlayTime > started + 0.1;
            }));
        }
    }
    PauseVideo();
}

TEST_F(PlayListPlay, NextAndPreviousFollowThePlayOrder)
{
    ScriptedMessageBox box;
    const QString shortFilm = media().path(QStringLiteral("short.avi"));
    const QString film = media().path(QStringLiteral("film25.avi"));
    const QString subs = writeFile(QStringLiteral("b.srt"), threeSubs);
    // A, then a parent with two entries (B1 with subtitles, B2), then C: the play order is A B1 B2 C.
    TPlayListItem *a = addEntry(shortFilm);
    TPlayListItem *parent = root->AddChild();
    TPlayListItem *b1 = parent->GetItem(parent->AddFile(film));
    b1->SetLoop(loopOf(5, true, 8, true));
    b1->SetSubtitles(subs);
    TPlayListItem *b2 = parent->GetItem(parent->AddFile(shortFilm));
    TPlayListItem *c = addEntry(film, loopOf(10, true, 0, false));
    root->RebuildPlayOrder();
    ASSERT_EQ(root->PlayItemCount(), 4);

    PLSPlayItem(nullptr, false, false);
    EXPECT_EQ(root->GetCurrentItem(), a);
    EXPECT_EQ(MovieFileName, shortFilm);
    EXPECT_FALSE(frmPlayer->Playing());

    struct Step
    {
        const char *name;
        std::function<void()> command;
        TPlayListItem *current;
        QString film;
        double at;
        bool playing;
        QString subtitles;
    } steps[] = {
        {"next", [&] { PLSPlayNext(root, false, false); }, b1, film, 5, true, subs},
        {"next", [&] { PLSPlayNext(root, false, false); }, b2, shortFilm, 0, true, QString()},
        {"next", [&] { PLSPlayNext(root, false, false); }, c, film, 10, true, QString()},
        // At the end the list starts over, playing only when asked.
        {"next at the end", [&] { PLSPlayNext(root, false, false); }, a, shortFilm, 0, false, QString()},
        {"previous at the start, wrapping", [&] { PLSPlayPrev(root, true); }, c, film, 10, true, QString()},
        {"previous", [&] { PLSPlayPrev(root, false); }, b2, shortFilm, 0, true, QString()},
        {"previous", [&] { PLSPlayPrev(root, false); }, b1, film, 5, true, subs},
        {"previous", [&] { PLSPlayPrev(root, false); }, a, shortFilm, 0, true, QString()},
        {"previous at the start, not wrapping", [&] { PLSPlayPrev(root, false); }, a, shortFilm, 0, false, QString()},
        {"next at the end, playing", [&] {
             root->SetCurrentItem(c);
             PLSPlayNext(root, true, false);
         }, a, shortFilm, 0, true, QString()},
    };
    for (const Step &s : steps) {
        SCOPED_TRACE(s.name);
        PauseVideo();
        s.command();
        EXPECT_EQ(root->GetCurrentItem(), s.current);
        EXPECT_EQ(MovieFileName, s.film);
        EXPECT_EQ(MainSubtitles->FileName, s.subtitles);
        EXPECT_EQ(frmPlayer->Playing(), s.playing);
        UpdatePlayPosition();
        EXPECT_NEAR(double(CurrentPlayTime), s.at, 0.3);
    }
    PauseVideo();
    EXPECT_TRUE(texts(box).isEmpty()) << texts(box).join(QLatin1Char('\n')).toStdString();
}

TEST_F(PlayListPlay, TheEndOfAnItemGoesOnAsTheRepeatModeSays)
{
    ScriptedMessageBox box;
    const QString shortFilm = media().path(QStringLiteral("short.avi"));
    const QString film = media().path(QStringLiteral("film25.avi"));
    struct Case
    {
        const char *name;
        int mode;
        // After the end of the first entry (the whole of short.avi).
        bool secondPlays;
        // After the end of the second entry (its loop end at 1 s), for the modes that reach it.
        bool firstPlaysAgain;
    } cases[] = {
        {"once through the list", 0, true, false},
        {"once the current file", 1, false, false},
        {"the list over and over", 2, true, true},
        {"the current file over and over", 3, false, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        resetPlayer();
        frmPlayer->FRepeatMode = std::uint8_t(c.mode);
        TPlayListItem *first = addEntry(shortFilm);
        TPlayListItem *second = addEntry(film, loopOf(0, false, 1, true));
        PLSPlayItem(first, true, false);
        ASSERT_TRUE(frmPlayer->Playing());
        QSignalSpy ended(frmPlayer->FGraph, &MediaGraph::EndOfStream);
        ASSERT_TRUE(waitFor([&] { return ended.count() == 1; }));
        if (c.secondPlays) {
            EXPECT_EQ(root->GetCurrentItem(), second);
            EXPECT_EQ(MovieFileName, film);
            EXPECT_TRUE(frmPlayer->Playing());
            // The second entry ends at its loop's end: the list starts over.
            ASSERT_TRUE(waitFor([&] { return root->GetCurrentItem() == first; }));
            EXPECT_EQ(MovieFileName, shortFilm);
            EXPECT_EQ(frmPlayer->Playing(), c.firstPlaysAgain);
            UpdatePlayPosition();
            if (!c.firstPlaysAgain) {
                EXPECT_NEAR(double(CurrentPlayTime), 0, 0.1);
            }
        } else {
            // The list stays at the first entry: stopped at its start, or playing it again.
            EXPECT_EQ(root->GetCurrentItem(), first);
            EXPECT_EQ(MovieFileName, shortFilm);
            EXPECT_EQ(frmPlayer->Playing(), c.mode == 3);
        }
        PauseVideo();
    }
    EXPECT_TRUE(texts(box).isEmpty()) << texts(box).join(QLatin1Char('\n')).toStdString();
}

TEST_F(PlayListPlay, AnEntryThatContinuesTheFilmChangesOnlyTheLoopAndTheSubtitles)
{
    ScriptedMessageBox box;
    const QString film = media().path(QStringLiteral("film25.avi"));
    const QString subs = writeFile(QStringLiteral("second.srt"), threeSubs);
    // Two parts of one film, the second starting where the first ends.
    TPlayListItem *first = addEntry(film, loopOf(1, true, 2, true));
    TPlayListItem *second = addEntry(film, loopOf(2, true, 4, true), subs);
    PLSPlayItem(first, true, false);
    ASSERT_TRUE(frmPlayer->Playing());
    // The log tells what the play road did.
    LogLines log(work.path());
    // The first part ends in the play timer; the second takes over, the film neither opened nor sought.
    ASSERT_TRUE(waitFor([&] { return root->GetCurrentItem() == second; }));
    EXPECT_TRUE(frmPlayer->Playing());
    EXPECT_EQ(MainSubtitles->FileName, subs);
    EXPECT_EQ(frmPlayer->OSD->LoopInfo, loopOf(2, true, 4, true));
    ASSERT_TRUE(waitFor([] { return CurrentPlayTime > 2.5L; }));
    PauseVideo();
    const QString text = log.read();
    const qsizetype start = text.indexOf(QStringLiteral("PLSPlayItem starting (itemname:2: film25.avi, play:true)..."));
    ASSERT_GE(start, 0) << text.toStdString();
    const qsizetype done = text.indexOf(QStringLiteral("PLSPlayItem done."), start);
    ASSERT_GT(done, start) << text.toStdString();
    const QString road = text.mid(start, done - start);
    EXPECT_FALSE(road.contains(QStringLiteral("OpenFilm"))) << road.toStdString();
    EXPECT_FALSE(road.contains(QStringLiteral("Seek to time"))) << road.toStdString();
    EXPECT_FALSE(road.contains(QStringLiteral("Seek done"))) << road.toStdString();
    EXPECT_TRUE(texts(box).isEmpty()) << texts(box).join(QLatin1Char('\n')).toStdString();
}

TEST_F(PlayListPlay, UnsavedWorkIsSavedOrKeptBeforeAnEntryReplacesIt)
{
    const QString shortFilm = media().path(QStringLiteral("short.avi"));
    const QString film = media().path(QStringLiteral("film25.avi"));
    const QString entrySubs = writeFile(QStringLiteral("entry.srt"), twoSubs);
    const QString workSubs = writeFile(QStringLiteral("work.srt"), threeSubs);
    struct Case
    {
        const char *name;
        int answer;
        QString saveAs;  // the name given in the save dialog; empty cancels it
        bool played;
    } cases[] = {
        {"Yes, and the save is cancelled", IDYES, QString(), false},
        {"Yes, and the save fails", IDYES, work.filePath(QStringLiteral("missing/folder/saved.srt")), false},
        {"Yes, and the save succeeds", IDYES, work.filePath(QStringLiteral("saved.srt")), true},
        {"No: the work is let go", IDNO, QString(), true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        resetPlayer();
        MainSubtitles->FileName.clear();
        TPlayListItem *playing = addEntry(shortFilm);
        TPlayListItem *next = addEntry(film, EmptyLoopInfo, entrySubs);
        PLSPlayItem(playing, true, false);
        ASSERT_EQ(MovieFileName, shortFilm);
        {
            ScriptedMessageBox quiet;
            ASSERT_TRUE(frmMain->OpenSubFile(workSubs, 0, -1));
        }
        MainSubtitles->Items(0)->SetText(QStringLiteral("changed"));
        MainSubtitles->SetModified(true);

        ScriptedMessageBox box({c.answer});
        {
            ModalDialogAnswerer user({ModalDialogAnswerer::fileDialog(0, c.saveAs)});
            PLSPlayItem(next, true, false);
            EXPECT_EQ(user.seen.size(), c.answer == IDYES ? 1 : 0);
        }
        ASSERT_FALSE(box.calls.isEmpty());
        EXPECT_EQ(box.calls[0].Text, Format(S_MSG_SubtitlesNotSaved, {S_SUB_Main}));
        EXPECT_EQ(box.calls[0].Kind, MK_Confirmation);
        if (c.played) {
            EXPECT_EQ(root->GetCurrentItem(), next);
            EXPECT_EQ(MovieFileName, film);
            EXPECT_EQ(MainSubtitles->FileName, entrySubs);
            EXPECT_EQ(MainSubtitles->Count(), 2);
            EXPECT_TRUE(frmPlayer->Playing());
            if (!c.saveAs.isEmpty()) {
                QFile saved(c.saveAs);
                ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
                EXPECT_TRUE(saved.readAll().contains("changed"));
            }
        } else {
            // The work stays as it was, the playing entry with it; the player waits.
            EXPECT_EQ(MainSubtitles->Count(), 3);
            EXPECT_EQ(MainSubtitles->Items(0)->GetText(), QStringLiteral("changed"));
            EXPECT_TRUE(MainSubtitles->Modified());
            EXPECT_EQ(MainSubtitles->FileName, workSubs);
            EXPECT_EQ(root->GetCurrentItem(), playing);
            EXPECT_EQ(MovieFileName, shortFilm);
            EXPECT_FALSE(frmPlayer->Playing());
            if (!c.saveAs.isEmpty()) {
                // The error, and why under it (the folder is missing).
                EXPECT_TRUE(texts(box).join(QLatin1Char('\n')).contains(S_MSG_ErrorWritingSub + QStringLiteral("\n\n")))
                    << texts(box).join(QLatin1Char('\n')).toStdString();
            }
        }
        PauseVideo();
    }
}

TEST_F(PlayListPlay, NilAndMissingEntriesChangeNothingButTheCurrentEntry)
{
    ScriptedMessageBox box;
    // An empty list: nothing to play.
    {
        LogLines log(work.path());
        PLSPlayItem(nullptr, true, false);
        const QString text = log.read();
        EXPECT_TRUE(text.contains(QStringLiteral("PLSPlayItem:Tried to play a NIL item, using first item.")));
        EXPECT_TRUE(text.contains(QStringLiteral("PLSPlayItem:First item is also NIL!")));
    }
    PLSPlayNext(root, true, true);
    PLSPlayPrev(root, true);
    EXPECT_EQ(root->GetCurrentItem(), nullptr);
    EXPECT_FALSE(frmPlayer->GraphActive());

    // A missing file becomes current and is told; the film loaded stays, and so does the main list.
    const QString film = media().path(QStringLiteral("short.avi"));
    const QString subs = writeFile(QStringLiteral("kept.srt"), twoSubs);
    TPlayListItem *a = addEntry(film, EmptyLoopInfo, subs);
    const QString goneFile = work.filePath(QStringLiteral("gone.avi"));
    TPlayListItem *gone = addEntry(goneFile);
    PLSPlayItem(a, false, false);
    ASSERT_EQ(MainSubtitles->FileName, subs);
    PLSPlayNext(root, true, false);
    EXPECT_EQ(root->GetCurrentItem(), gone);
    EXPECT_EQ(MovieFileName, film);
    EXPECT_EQ(MainSubtitles->FileName, subs);
    EXPECT_EQ(MainSubtitles->Count(), 2);
    EXPECT_EQ(texts(box), QStringList{Format(S_MSG_FileNotExist, {goneFile})});
    // Then the list goes on as at the end of an entry (once through: back to its start, not playing).
    ASSERT_TRUE(waitFor([&] { return root->GetCurrentItem() == a; }));
    EXPECT_EQ(MovieFileName, film);
    EXPECT_FALSE(frmPlayer->Playing());
    EXPECT_EQ(MainSubtitles->FileName, subs);
    EXPECT_EQ(box.calls.size(), 1);
}

// A Matroska film played as an entry becomes the parent of its chapters: the playlist's total is then
// what the chapters play, also when the entry had a loop of its own before.
TEST_F(PlayListPlay, AFilmSplitIntoItsChaptersCountsThemInTheTotal)
{
    ScriptedMessageBox box;
    const QString film = media().chapterFilm();
    TPlayListItem *other = addEntry(media().path(QStringLiteral("short.avi")));
    other->SetLength(2);
    TPlayListItem *item = addEntry(film, loopOf(1, true, 3, true));

    PLSPlayItem(item, false, false);
    ASSERT_TRUE(frmPlayer->GraphActive());
    ASSERT_EQ(item->Count(), 3);
    EXPECT_EQ(root->GetCurrentItem(), item->GetItem(0));
    long double played = 0;
    for (int i = 0; i < root->PlayItemCount(); ++i)
        played += root->GetPlayItem(i)->PlayDuration();
    EXPECT_NEAR(double(played), 2.0 + double(MediaInfo.Duration), 1e-6);
    EXPECT_NEAR(double(MediaInfo.Duration), 6.0, 0.1);
    EXPECT_NEAR(double(item->GetLength()), double(MediaInfo.Duration), 1e-6);
    EXPECT_NEAR(double(root->GetLength()), double(played), 1e-6);
    EXPECT_TRUE(texts(box).isEmpty()) << texts(box).join(QLatin1Char('\n')).toStdString();
}

// Entries whose films do not open, in a list opened and played as the user does: each is told, keeps the
// length the list gave it (an entry of a film and one of a movie description alike), and the list saved
// afterwards still carries those lengths.
TEST_F(PlayListPlay, AnEntryWhoseFilmDoesNotOpenKeepsItsLengthInTheSavedList)
{
    writeFile(QStringLiteral("broken.avi"), "This is no film.\n");
    writeFile(QStringLiteral("broken.mvd"), "[MAIN]\r\nTitle=Broken\r\n\r\n[MOVIE]\r\nDirectory=.\r\nAVIName=broken.avi\r\n");
    ASSERT_TRUE(QFile::copy(media().path(QStringLiteral("film25.avi")), work.filePath(QStringLiteral("good.avi"))));
    const QString list = writeFile(QStringLiteral("list.m3u"), "#EXTM3U\r\n#EXTINF:50,Broken\r\nbroken.avi\r\n"
                                                              "#EXTINF:40,Described\r\n./broken.mvd\r\n"
                                                              "#EXTINF:50,Good\r\ngood.avi\r\n");
    ScriptedMessageBox box;
    {
        // Open > Playlist: the list is read and its first entry played.
        ModalDialogAnswerer user({ModalDialogAnswerer::fileDialog(0, list)});
        frmMain->aOpenPlaylist->trigger();
        ASSERT_EQ(user.seen.size(), 1);
    }
    ASSERT_EQ(root->Count(), 3);
    TPlayListItem *broken = root->GetItem(0);
    TPlayListItem *described = root->GetItem(1);
    TPlayListItem *good = root->GetItem(2);
    EXPECT_EQ(root->GetCurrentItem(), broken);
    EXPECT_EQ(texts(box), QStringList{filmNotOpened(broken->FileName())});
    EXPECT_EQ(broken->GetLength(), 50);

    // The playlist window's "Play next item": the description's film does not open either.
    frmPlayList->aPlayNext->trigger();
    EXPECT_EQ(root->GetCurrentItem(), described);
    EXPECT_EQ(texts(box), (QStringList{filmNotOpened(broken->FileName()), filmNotOpened(broken->FileName())}));
    EXPECT_EQ(described->GetLength(), 40);

    // A film that opens gives its entry its own length; going back to the description, whose film does
    // not open, leaves the description's entry as it was (not the length of the film played before).
    frmPlayList->aPlayNext->trigger();
    ASSERT_EQ(root->GetCurrentItem(), good);
    ASSERT_TRUE(frmPlayer->GraphActive());
    EXPECT_NEAR(double(good->GetLength()), 14.0, 0.2);
    frmPlayList->aPlayPrev->trigger();
    EXPECT_EQ(root->GetCurrentItem(), described);
    EXPECT_EQ(described->GetLength(), 40);
    EXPECT_EQ(broken->GetLength(), 50);
    EXPECT_EQ(box.calls.size(), 3);

    // The list saved in place still has both lengths.
    ASSERT_EQ(PlayListFileName, list);
    frmMain->aSavePlaylistQuick->trigger();
    QFile saved(list);
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    const QByteArray bytes = saved.readAll();
    EXPECT_TRUE(bytes.contains("#EXTINF:50,Broken\r\n./broken.avi\r\n")) << bytes.constData();
    EXPECT_TRUE(bytes.contains("#EXTINF:40,Described\r\n./broken.mvd\r\n")) << bytes.constData();
    EXPECT_EQ(box.calls.size(), 3) << texts(box).join(QLatin1Char('\n')).toStdString();
    PlayListFileName.clear();
}

// A list whose second film is missing and whose third is no film, opened through Open > Playlist: the
// first film plays to its end, the missing file is told by its name and the film that does not open as
// always, each once, and the list plays on to the fourth film. A list whose films are all missing, played
// over and over, tells each once and stops.
TEST_F(PlayListPlay, AMissingFilmIsToldAndTheListPlaysOnPastIt)
{
    ASSERT_TRUE(QFile::copy(media().path(QStringLiteral("short.avi")), work.filePath(QStringLiteral("one.avi"))));
    writeFile(QStringLiteral("three.avi"), "This is no film.\n");
    ASSERT_TRUE(QFile::copy(media().path(QStringLiteral("film25.avi")), work.filePath(QStringLiteral("four.avi"))));
    const QString list = writeFile(QStringLiteral("list.m3u"), "#EXTM3U\r\none.avi\r\ntwo.avi\r\nthree.avi\r\nfour.avi\r\n");
    ScriptedMessageBox box;
    {
        ModalDialogAnswerer user({ModalDialogAnswerer::fileDialog(0, list)});
        frmMain->aOpenPlaylist->trigger();
        ASSERT_EQ(user.seen.size(), 1);
    }
    ASSERT_EQ(root->Count(), 4);
    EXPECT_EQ(root->GetCurrentItem(), root->GetItem(0));
    EXPECT_TRUE(frmPlayer->Playing());
    EXPECT_TRUE(texts(box).isEmpty()) << texts(box).join(QLatin1Char('\n')).toStdString();
    // The first film ends in the play timer; the fourth one plays.
    ASSERT_TRUE(waitFor([&] { return root->GetCurrentItem() == root->GetItem(3) && frmPlayer->Playing(); }))
        << texts(box).join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(MovieFileName, work.filePath(QStringLiteral("four.avi")));
    EXPECT_EQ(texts(box), (QStringList{Format(S_MSG_FileNotExist, {work.filePath(QStringLiteral("two.avi"))}),
                                       filmNotOpened(work.filePath(QStringLiteral("three.avi")))}));
    PauseVideo();

    // All missing, the list over and over: each entry is told once, and the list stops at the last.
    resetPlayer();
    frmPlayer->FRepeatMode = 2;
    TPlayListItem *first = addEntry(work.filePath(QStringLiteral("gone1.avi")));
    TPlayListItem *second = addEntry(work.filePath(QStringLiteral("gone2.avi")));
    box.calls.clear();
    LogLines log(work.path());
    PLSPlayItem(first, true, false);
    ASSERT_TRUE(waitFor([&] { return log.read().contains(QStringLiteral("1: gone1.avi did not open before; the list stops.")); }));
    EXPECT_EQ(texts(box), (QStringList{Format(S_MSG_FileNotExist, {first->FileName()}), Format(S_MSG_FileNotExist, {second->FileName()})}));
    EXPECT_EQ(root->GetCurrentItem(), second);
    EXPECT_FALSE(frmPlayer->GraphActive());
}

// A subtitle file queued as a film through Open > Media file > Movie... while a film plays (the player
// enqueues by default): at the film's end the list moves on to it, and the user is told that it cannot be
// opened as a film, by its file and why (what GStreamer said of it), once. The list then goes on as at the
// end of any entry: played once through, it starts over at its first film, which waits at its start.
TEST_F(PlayListPlay, AnEntryThatIsNoFilmIsToldByItsFileAndWhy)
{
    const QString film = work.filePath(QStringLiteral("one.avi"));
    ASSERT_TRUE(QFile::copy(media().path(QStringLiteral("short.avi")), film));
    const QString notes = writeFile(QStringLiteral("notes.srt"), threeSubs);
    ASSERT_TRUE(frmPlayer->Enqueue());
    ScriptedMessageBox box;
    for (const QString &file : {film, notes}) {
        ModalDialogAnswerer user({ModalDialogAnswerer::fileDialog(0, file)});
        frmMain->aOpenMovie->trigger();
        ASSERT_EQ(user.seen.size(), 1);
    }
    ASSERT_EQ(root->Count(), 2);
    EXPECT_EQ(root->GetItem(1)->FileName(), notes);
    EXPECT_EQ(root->GetCurrentItem(), root->GetItem(0));
    EXPECT_TRUE(frmPlayer->Playing());
    EXPECT_TRUE(texts(box).isEmpty()) << texts(box).join(QLatin1Char('\n')).toStdString();

    // The film plays to its end; the subtitle file's entry is told; the list starts over.
    ASSERT_TRUE(waitFor([&] {
        return !box.calls.isEmpty() && root->GetCurrentItem() == root->GetItem(0) && frmPlayer->GraphActive()
               && MovieFileName == film;
    })) << texts(box).join(QLatin1Char('\n')).toStdString();
    EXPECT_FALSE(frmPlayer->Playing());
    ASSERT_EQ(box.calls.size(), 1) << texts(box).join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(box.calls[0].Kind, MK_Error);
    EXPECT_EQ(box.calls[0].Text, filmNotOpened(notes));
    EXPECT_EQ(box.calls[0].Text.count(QLatin1Char('\n')), 2) << "no reason given";
}

// The playing entry's subtitle file removed in the playlist window (its context menu, or the clear button
// of the property grid) while the main list holds unsaved work: Cancel keeps the work and the entry's
// file alike; No lets both go.
TEST_F(PlayListPlay, RemovingThePlayingEntrysSubtitlesAnsweredCancelKeepsEverything)
{
    const QString subs = writeFile(QStringLiteral("entry.srt"), threeSubs);
    TPlayListItem *item = addEntry(media().path(QStringLiteral("film25.avi")), EmptyLoopInfo, subs);
    TPlayListItem *other = addEntry(media().path(QStringLiteral("short.avi")), EmptyLoopInfo, subs);
    frmPlayList->tcMovieData->setCurrentIndex(0);
    frmPlayList->ShowPlayList();
    frmPlayList->SelectPlayListItem(item);
    {
        ScriptedMessageBox quiet;
        frmPlayList->aPlaySelected->trigger();
    }
    ASSERT_EQ(root->GetCurrentItem(), item);
    ASSERT_EQ(MainSubtitles->FileName, subs);
    PauseVideo();
    MainSubtitles->Items(0)->SetText(QStringLiteral("changed"));
    MainSubtitles->SetModified(true);
    const auto workKept = [&] {
        EXPECT_EQ(MainSubtitles->FileName, subs);
        EXPECT_EQ(MainSubtitles->Count(), 3);
        EXPECT_EQ(MainSubtitles->Items(0)->GetText(), QStringLiteral("changed"));
        EXPECT_TRUE(MainSubtitles->Modified());
    };

    int fileRow = -1;
    for (int r = 0; r < TfrmPlayList::PropertyRowCount; ++r)
        if (frmPlayList->PropertyCode(r) == 12)
            fileRow = r;
    ASSERT_GE(fileRow, 0);
    TVirtualEditTreeExt *props = frmPlayList->treeProps;
    for (const char *road : {"context menu", "clear button"}) {
        SCOPED_TRACE(road);
        ScriptedMessageBox box({IDCANCEL});
        frmPlayList->SelectPlayListItem(item);
        if (QLatin1String(road) == QLatin1String("context menu")) {
            frmPlayList->treePlayList->selectionModel()->select(frmPlayList->ItemNode(other),
                                                                QItemSelectionModel::Select | QItemSelectionModel::Rows);
            frmPlayList->miSubtitlesRemove->trigger();
        } else {
            ASSERT_TRUE(props->EditNode(props->RootNode(fileRow), 1));
            frmPlayList->treePropsButtonClick(2);
        }
        ASSERT_EQ(box.calls.size(), 1);
        EXPECT_EQ(box.calls[0].Text, Format(S_MSG_SubtitlesNotSaved, {S_SUB_Main}));
        EXPECT_EQ(box.calls[0].Buttons, unsigned(MB_YESNOCANCEL));
        EXPECT_EQ(item->SubtitleFile, subs);
        EXPECT_EQ(other->SubtitleFile, subs);
        EXPECT_EQ(frmPlayList->treePlayList->Text(frmPlayList->ItemNode(item), 4), QStringLiteral("entry.srt"));
        workKept();
    }

    // No: the work goes, and so do the files of the selected entries.
    {
        ScriptedMessageBox box({IDNO});
        frmPlayList->SelectPlayListItem(item);
        frmPlayList->miSubtitlesRemove->trigger();
        EXPECT_EQ(box.calls.size(), 1);
    }
    EXPECT_TRUE(item->SubtitleFile.isEmpty());
    EXPECT_EQ(other->SubtitleFile, subs);
    EXPECT_EQ(MainSubtitles->Count(), 0);
    frmPlayList->hide();
}

} // namespace
