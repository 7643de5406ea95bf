// Movie description files: a description opens its film and subtitle file through the playlist with
// its folders relative to itself, gives the entry its title, language and catalogue data, and is
// written back the same; bad descriptions are refused with the program's messages.
#include <QLineEdit>
#include <QAction>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cerrno>
#include <cstring>
#include <gtest/gtest.h>

#include "FilmDataUnit.h"
#include "FilmNotOpened.h"
#include "GlobalUnit.h"
#include "MainUnit.h"
#include "MediaFixture.h"
#include "MemIniFile.h"
#include "ModalDialogAnswerer.h"
#include "PlayListGeneralUnit.h"
#include "PlayerControlUnit.h"
#include "PlayerFormUnit.h"
#include "ProgramTexts.h"
#include "ProgramWindows.h"
#include "QStringPrinter.h"
#include "ScriptedMessageBox.h"
#include "TestFiles.h"
#include "SubtitlesUnit.h"

namespace {

const QByteArray goodDescription = "[MAIN]\r\nTitle=film\r\n[MOVIE]\r\nDirectory=.\r\nAVIName=film.avi\r\n";
const QByteArray twoSubs = "1\r\n00:00:00,500 --> 00:00:01,000\r\nOne\r\n\r\n2\r\n00:00:01,200 --> 00:00:01,800\r\nTwo\r\n\r\n";

class MovieDescription : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        qputenv("CW_AUDIO_SINK", "fakesink sync=true");
        ShowProgramWindowsOnce();
    }

    void SetUp() override
    {
        ASSERT_TRUE(work.isValid());
        UnloadFilm();
        frmMain->MVDPatchEnabled = false;
        frmMain->AutoLoadSubtitles = false;
        frmMain->PlayListRoot->Clear();
        MainSubtitles->Clear();
        MainSubtitles->FileName.clear();
        MainSubtitles->SetModified(false);
        MvdFileName.clear();
        film = work.filePath(QStringLiteral("A/film.avi"));
        QDir().mkpath(work.filePath(QStringLiteral("A")));
        ASSERT_TRUE(QFile::copy(MediaFixture::instance().path(QStringLiteral("short.avi")), film));
        writeFile(work.filePath(QStringLiteral("A/film.srt")), twoSubs);
    }

    void TearDown() override
    {
        UnloadFilm();
        frmMain->MVDPatchEnabled = true;
        MvdFileName.clear();
    }

    QString description(const QString &Name, const QByteArray &Text) { return writeFile(work.filePath(Name), Text); }

    QTemporaryDir work;
    QString film;
};

TEST_F(MovieDescription, ADescriptionOpensItsFilmAndSubtitlesAndNamesTheEntry)
{
    const QString mvd = description(QStringLiteral("A/film.mvd"),
                                    "[Micro DVD Ini File]\r\n;WCI_V2|Name|||||||||||*|ENG English|seen|cs|note\r\n\r\n"
                                    "[MAIN]\r\nTitle=Name (Original)\r\n\r\n[MOVIE]\r\nDirectory=.\r\n"
                                    "AVIName=film.avi ; the film\r\n\r\n[SUBTITLES]\r\nDirectory=.\r\n001=CZE Czech\r\nFile=film.srt\r\n");
    ScriptedMessageBox box;
    ASSERT_TRUE(frmMain->OpenMVDQueue(mvd, false)) << box.Texts().join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(box.Texts().isEmpty()) << box.Texts().join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(MovieFileName, film);
    EXPECT_EQ(MainSubtitles->FileName, work.filePath(QStringLiteral("A/film.srt")));
    EXPECT_EQ(MainSubtitles->Count(), 2);
    EXPECT_EQ(MvdFileName, mvd);
    TPlayListItem *item = frmMain->PlayListRoot->GetItem(0);
    ASSERT_TRUE(item);
    EXPECT_EQ(item->GetName(), QStringLiteral("Name "));
    EXPECT_EQ(item->MovieData().Field(mdOriginalName), QStringLiteral("Original"));
    EXPECT_EQ(item->GetSubtitles(), work.filePath(QStringLiteral("A/film.srt")));
    // The catalogue line is read after the language, so the root's language is the catalogue's.
    EXPECT_EQ(frmMain->PlayListRoot->History(), QStringLiteral("seen"));
    EXPECT_EQ(frmMain->PlayListRoot->SubLanguage(), QStringLiteral("ENG English"));
}

TEST_F(MovieDescription, FoldersAreRelativeToTheDescriptionWrittenWithEitherSeparator)
{
    for (const char *dir : {"..\\A", "../A"}) {
        SCOPED_TRACE(dir);
        const QString mvd = description(QStringLiteral("B/film.mvd"),
                                        QByteArray("[MAIN]\r\nTitle=T\r\n[MOVIE]\r\nDirectory=") + dir
                                            + "\r\nAVIName=film.avi\r\n");
        ScriptedMessageBox box;
        ASSERT_TRUE(frmMain->OpenMVDQueue(mvd, false)) << box.Texts().join(QLatin1Char('\n')).toStdString();
        EXPECT_EQ(MovieFileName, film);
        EXPECT_EQ(MainSubtitles->Count(), 0);
    }
}

TEST_F(MovieDescription, ValuesAndLanguageKeysAreReadAsTheFormatSays)
{
    const QString mvd = description(QStringLiteral("v.mvd"), "[MAIN]\r\nTitle=  A title ; said\t\r\n[SUBTITLES]\r\n0001=X ; y\r\n");
    const TMemIniFile ini(mvd);
    EXPECT_EQ(ReadMvdValue(ini, QStringLiteral("main"), QStringLiteral("title"), QStringLiteral("?")), QStringLiteral("A title"));
    EXPECT_EQ(ReadMvdValue(ini, QStringLiteral("MOVIE"), QStringLiteral("AVIName"), QStringLiteral("?")), QStringLiteral("?"));
}

TEST_F(MovieDescription, BadDescriptionsAreRefusedAndOpenNothing)
{
    struct Case {
        const char *Why;
        QByteArray Text;
        QString Message;
        bool FilmGoes;  // the film loaded before is unloaded (only a description that reads as one does)
    } cases[] = {
        {"no title", "[MOVIE]\r\nDirectory=.\r\nAVIName=film.avi\r\n", S_MSG_BadMVDFile, false},
        {"binary junk", QByteArray("\x00\xFF[MAIN\x01\n\xFE", 9), S_MSG_BadMVDFile, false},
        {"film missing", "[MAIN]\r\nTitle=T\r\n[MOVIE]\r\nDirectory=.\r\nAVIName=gone.avi\r\n",
         filmMissing(work.filePath(QStringLiteral("A/gone.avi"))), true},
        {"no film in the file", "[MAIN]\r\nTitle=T\r\n[MOVIE]\r\nDirectory=.\r\nAVIName=film.srt\r\n",
         filmNotOpened(work.filePath(QStringLiteral("A/film.srt"))), true},
    };
    const QString good = description(QStringLiteral("A/good.mvd"), goodDescription);
    int n = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.Why);
        // Alone, nothing opens.
        const QString mvd = description(QStringLiteral("A/bad%1.mvd").arg(++n), c.Text);
        {
            ScriptedMessageBox box;
            EXPECT_FALSE(frmMain->OpenMVDQueue(mvd, false));
            EXPECT_EQ(box.Texts(), QStringList{c.Message});
            EXPECT_FALSE(frmPlayer->GraphActive());
            EXPECT_TRUE(MvdFileName.isEmpty()) << MvdFileName.toStdString();
        }
        // After a good description: a refused file leaves it in use with its film; a description whose
        // film did not open ends it (its film is gone) and is no file the quick save writes to either.
        {
            ScriptedMessageBox quiet;
            ASSERT_TRUE(frmMain->OpenMVDQueue(good, false));
        }
        ScriptedMessageBox box;
        EXPECT_EQ(frmMain->OpenMVDQueue(mvd, false), !c.FilmGoes);
        EXPECT_EQ(box.Texts(), QStringList{c.Message});
        EXPECT_EQ(MvdFileName, c.FilmGoes ? QString() : good);
        UnloadFilm();
        MvdFileName.clear();
    }
}

TEST_F(MovieDescription, ADescriptionIsNeverWrittenWithAnotherFilm)
{
    const QString good = description(QStringLiteral("A/good.mvd"), goodDescription);
    const QString moved = description(QStringLiteral("A/moved.mvd"),
                                      "[MAIN]\r\nTitle=T\r\n[MOVIE]\r\nDirectory=.\r\nAVIName=moved.avi\r\n");
    const QString other = work.filePath(QStringLiteral("B/other.avi"));
    QDir().mkpath(work.filePath(QStringLiteral("B")));
    ASSERT_TRUE(QFile::copy(film, other));
    frmMain->SaveAllItems[2] = true;

    // The description of a film that was moved away: its film does not open, and neither the quick
    // save, nor save all, nor the description patch writes the film loaded before into it.
    {
        ScriptedMessageBox quiet;
        ASSERT_TRUE(frmMain->OpenMVDQueue(good, false));
        EXPECT_FALSE(frmMain->OpenMVDQueue(moved, false));
    }
    {
        ScriptedMessageBox box;
        frmMain->aSaveMVDQuick->trigger();
        frmMain->aSaveAll->trigger();
        frmMain->apSaveMVD->trigger();
        EXPECT_EQ(box.Texts(), (QStringList{S_MSG_FilmNotLoaded, S_MSG_FilmNotLoaded, S_OriginalDoesNotExist}));
    }
    EXPECT_EQ(bytesOf(moved), QByteArray("[MAIN]\r\nTitle=T\r\n[MOVIE]\r\nDirectory=.\r\nAVIName=moved.avi\r\n"));
    EXPECT_EQ(bytesOf(good), goodDescription);

    // A description in use while another film was opened in its place: the quick save asks for a name,
    // and the patch is refused, both leaving the description as it was.
    {
        ScriptedMessageBox quiet;
        ASSERT_TRUE(frmMain->OpenMVDQueue(good, false));
        ASSERT_TRUE(frmMain->OpenFilmQueue(other, false));
    }
    {
        ScriptedMessageBox box;
        ModalDialogAnswerer user({ModalDialogAnswerer::reject()});
        frmMain->aSaveMVDQuick->trigger();
        EXPECT_EQ(user.seen.size(), 1);
        frmMain->apSaveMVD->trigger();
        EXPECT_EQ(box.Texts(), QStringList{S_MSG_FilmNotLoaded});
    }
    EXPECT_EQ(bytesOf(good), goodDescription);
    frmMain->SaveAllItems[2] = false;
}

TEST_F(MovieDescription, ADescriptionIsWrittenBackTheSame)
{
    const QString mvd = description(QStringLiteral("A/film.mvd"),
                                    "[MAIN]\r\nTitle=film\r\n\r\n[MOVIE]\r\nDirectory=.\r\nAVIName=film.avi\r\n\r\n"
                                    "[SUBTITLES]\r\nDirectory=.\r\n1=ENG English\r\nFile=film.srt\r\n");
    {
        ScriptedMessageBox box;
        ASSERT_TRUE(frmMain->OpenMVDQueue(mvd, false));
    }
    // Without a playlist entry: the loaded film and the main list's file.
    const QString copy = work.filePath(QStringLiteral("A/copy.mvd"));
    ASSERT_TRUE(frmMain->SaveMVD(copy, nullptr));
    const QByteArray written = bytesOf(copy);
    EXPECT_TRUE(written.startsWith("[Micro DVD Ini File]\r\n;Generated by "));
    EXPECT_TRUE(written.endsWith("[MAIN]\r\nTitle=film\r\n\r\n[MOVIE]\r\nDirectory=.\r\nAVIName=film.avi\r\n\r\n"
                                 "[SUBTITLES]\r\nDirectory=.\r\n1=ENG English\r\nFile=film.srt\r\n"))
        << written.constData();
    EXPECT_EQ(MvdFileName, copy);

    // Saved in another folder the folders climb; for an entry whose subtitle file is gone the subtitle
    // section is left out, and the catalogue line is written.
    TPlayListItem *item = frmMain->PlayListRoot->GetItem(0);
    ASSERT_TRUE(item);
    item->SetSubtitles(work.filePath(QStringLiteral("A/gone.srt")));
    const QString other = work.filePath(QStringLiteral("C/other.mvd"));
    QDir().mkpath(work.filePath(QStringLiteral("C")));
    ASSERT_TRUE(frmMain->SaveMVD(other, item));
    const QByteArray second = bytesOf(other);
    EXPECT_TRUE(second.contains("\r\nDirectory=../A\r\nAVIName=film.avi\r\n")) << second.constData();
    EXPECT_TRUE(second.contains(";WCI_V2|"));
    EXPECT_FALSE(second.contains("[SUBTITLES]"));

    // A folder that cannot be written: reported, the name forgotten.
    ScriptedMessageBox box;
    EXPECT_FALSE(frmMain->SaveMVD(work.filePath(QStringLiteral("no/such/folder/x.mvd")), nullptr));
    EXPECT_EQ(box.Texts(), QStringList{QStringLiteral("Error writing MVD file.\n\nThe file could not be written: %1 (%2)")
                                           .arg(work.filePath(QStringLiteral("no/such/folder/x.mvd")),
                                                QString::fromLocal8Bit(std::strerror(ENOENT)))});
    EXPECT_TRUE(MvdFileName.isEmpty());
}

// "Save as" is the user's own choice of name: onto the description in use, after another film was opened,
// it writes that film (the quick save still asks for a name first).
TEST_F(MovieDescription, SaveAsOntoTheDescriptionInUseWritesTheFilmThatIsLoaded)
{
    const QString good = description(QStringLiteral("A/good.mvd"), goodDescription);
    const QString other = work.filePath(QStringLiteral("B/other.avi"));
    QDir().mkpath(work.filePath(QStringLiteral("B")));
    ASSERT_TRUE(QFile::copy(film, other));
    {
        ScriptedMessageBox quiet;
        ModalDialogAnswerer user({ModalDialogAnswerer::fileDialog(0, good)});
        frmMain->aOpenMovieDescription->trigger();
        ASSERT_EQ(MvdFileName, good);
        // In place of the film playing (the menu's command would add it to the playlist behind it).
        ASSERT_TRUE(frmMain->OpenFilmQueue(other, false));
        ASSERT_EQ(MovieFileName, other);
    }
    ScriptedMessageBox box({IDYES});
    ModalDialogAnswerer user({ModalDialogAnswerer::fileDialog(1, good)});
    frmMain->aSaveMVD->trigger();
    EXPECT_EQ(user.seen.size(), 1);
    EXPECT_EQ(box.Texts(), QStringList{S_MSG_MVDWarning}); // the overwrite question, answered Yes
    const QByteArray written = bytesOf(good);
    EXPECT_TRUE(written.contains("\r\n[MOVIE]\r\nDirectory=../B\r\nAVIName=other.avi\r\n")) << written.constData();
    EXPECT_EQ(MvdFileName, good);

    // It is now the description of that film: the quick save writes it again without asking.
    ModalDialogAnswerer none;
    ScriptedMessageBox again;
    frmMain->aSaveMVDQuick->trigger();
    EXPECT_TRUE(none.seen.isEmpty());
    EXPECT_TRUE(again.Texts().isEmpty()) << again.Texts().join(QLatin1Char('\n')).toStdString();
}

// What a description says comes back the same after it is saved and opened again: the entry's name and
// its film's original name from "Name (Original)" (a bracket left open holds no original name), and a
// subtitle language read as every other value is, without its comment.
TEST_F(MovieDescription, TitleOriginalNameAndLanguageSurviveASaveAndOpen)
{
    // The name is what stands before the bracket pair that ends the title, its blank included (a title
    // without a closed pair at its end is cut at its first bracket); it comes back with that blank.
    const struct {
        const char *Title;
        QString Name, Original, NameSaved;
    } cases[] = {
        {"a (b)", QStringLiteral("a "), QStringLiteral("b"), QStringLiteral("a ")},
        {"Name (Orig", QStringLiteral("Name "), QString(), QStringLiteral("Name ")},
        {"Film (The (first) one)", QStringLiteral("Film "), QStringLiteral("The (first) one"), QStringLiteral("Film ")},
        {"plain", QStringLiteral("plain"), QString(), QStringLiteral("plain")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Title);
        const QString mvd = description(QStringLiteral("A/film.mvd"), QByteArray("[MAIN]\r\nTitle=") + c.Title
                                            + "\r\n[MOVIE]\r\nDirectory=.\r\nAVIName=film.avi\r\n"
                                              "[SUBTITLES]\r\nDirectory=.\r\n1=CZE ; note\r\nFile=film.srt\r\n");
        for (int round = 0; round < 2; ++round) {
            SCOPED_TRACE(round);
            UnloadFilm();
            frmMain->PlayListRoot->Clear();
            frmMain->PlayListRoot->SetSubLanguage(QString());
            MvdFileName.clear();
            {
                // The user who opens it goes before the one who saves: each answers every dialog it sees.
                ScriptedMessageBox box;
                ModalDialogAnswerer user({ModalDialogAnswerer::fileDialog(0, mvd)});
                frmMain->aOpenMovieDescription->trigger();
                ASSERT_EQ(MvdFileName, mvd) << box.Texts().join(QLatin1Char('\n')).toStdString();
            }
            TPlayListItem *item = frmMain->PlayListRoot->GetItem(0);
            ASSERT_TRUE(item);
            EXPECT_EQ(item->GetName(), round == 0 ? c.Name : c.NameSaved);
            EXPECT_EQ(item->MovieData().Field(mdOriginalName), c.Original);
            EXPECT_EQ(frmMain->PlayListRoot->SubLanguage(), QStringLiteral("CZE"));
            // Saved as itself, through the save command. The dialog offers no name (the command names
            // none), not the one typed the last time it showed.
            ModalDialogAnswerer save({ModalDialogAnswerer::fileDialog(1, mvd)});
            ScriptedMessageBox yes({IDYES});
            frmMain->aSaveMVD->trigger();
            ASSERT_EQ(save.seen.size(), 1);
            EXPECT_EQ(save.seen[0].Text, QString());
            EXPECT_EQ(yes.Texts(), QStringList{S_MSG_MVDWarning});
        }
    }
}

// An entry's name and original name, saved as a description's title through the save command and opened
// again, come back whole (the name with the blank written before the bracket, as opening has always
// given it), or the save is refused with the reason and nothing is written.
TEST_F(MovieDescription, AnEntrysTitleReadsBackWholeOrIsRefusedWithTheReason)
{
    const struct {
        QString Name, Original;
        const char *Written;  // the title line; nullptr: refused
        QString NameBack;
    } cases[] = {
        {QStringLiteral("Name"), QStringLiteral("Orig"), "Title=Name (Orig)", QStringLiteral("Name ")},
        {QStringLiteral("Film (2001)"), QStringLiteral("Orig"), "Title=Film (2001) (Orig)", QStringLiteral("Film (2001) ")},
        {QStringLiteral("Film"), QStringLiteral("The (first) one"), "Title=Film (The (first) one)", QStringLiteral("Film ")},
        {QString(), QStringLiteral("x"), "Title=(x)", QString()},
        {QStringLiteral("plain"), QString(), "Title=plain", QStringLiteral("plain")},
        {QStringLiteral("a "), QString(), "Title=a ()", QStringLiteral("a ")},
        {QStringLiteral("Open (bracket"), QString(), "Title=Open (bracket()", QStringLiteral("Open (bracket")},
        {QStringLiteral("Film (2001)"), QString(), "Title=Film (2001)()", QStringLiteral("Film (2001)")},
        {QStringLiteral("?"), QString(), "Title=?()", QStringLiteral("?")},
        {QStringLiteral("Part one; part two"), QStringLiteral("Original"), nullptr, {}},
        {QStringLiteral("Film"), QStringLiteral("a;b"), nullptr, {}},
        {QStringLiteral("a\x01" "b"), QStringLiteral("o"), nullptr, {}},
        {QStringLiteral(" lead"), QString(), nullptr, {}},
        {QStringLiteral("x"), QStringLiteral("a)b"), nullptr, {}},
        {QStringLiteral("x"), QStringLiteral("a(b"), nullptr, {}},
    };
    const QString target = work.filePath(QStringLiteral("A/titled.mvd"));
    for (const auto &c : cases) {
        SCOPED_TRACE((c.Name + QStringLiteral(" / ") + c.Original).toStdString());
        QFile::remove(target);
        MvdFileName.clear();
        {
            ScriptedMessageBox quiet;
            ASSERT_TRUE(frmMain->OpenFilmQueue(film, false)) << quiet.Texts().join(QLatin1Char('\n')).toStdString();
        }
        // What the user typed into the playlist window for the playing entry.
        TPlayListItem *item = frmMain->PlayListRoot->GetItem(0);
        item->SetName(c.Name);
        item->MovieData().SetField(mdOriginalName, c.Original);
        {
            ScriptedMessageBox box;
            ModalDialogAnswerer save({ModalDialogAnswerer::fileDialog(1, target)});
            frmMain->aSaveMVD->trigger();
            ASSERT_EQ(save.seen.size(), 1);
            if (!c.Written) {
                const QString shown = c.Original.isEmpty() ? c.Name : c.Name + QStringLiteral(" (") + c.Original + QLatin1Char(')');
                EXPECT_EQ(box.Texts(), QStringList{Format(S_MSG_MVDTitleNotKept, {shown})});
                EXPECT_FALSE(QFile::exists(target));
                EXPECT_TRUE(MvdFileName.isEmpty());
                continue;
            }
            EXPECT_TRUE(box.Texts().isEmpty()) << box.Texts().join(QLatin1Char('\n')).toStdString();
        }
        EXPECT_TRUE(bytesOf(target).contains(QByteArray("\r\n[MAIN]\r\n") + c.Written + "\r\n")) << bytesOf(target).constData();
        // Opened as a user opens it (the film stopped first: with the default enqueueing a description
        // opened while a film plays waits its turn in the list). The description just written is the one
        // in use, but its film is no longer loaded: it is opened again.
        UnloadFilm();
        {
            ScriptedMessageBox quiet;
            ModalDialogAnswerer open({ModalDialogAnswerer::fileDialog(0, target)});
            frmMain->aOpenMovieDescription->trigger();
            ASSERT_EQ(MvdFileName, target) << quiet.Texts().join(QLatin1Char('\n')).toStdString();
        }
        const TPlayListItem *opened = frmMain->PlayListRoot->GetCurrentItem();
        ASSERT_TRUE(opened);
        EXPECT_EQ(opened->FileName(), target);
        EXPECT_EQ(opened->GetName(), c.NameBack);
        EXPECT_EQ(opened->MovieData().Field(mdOriginalName), c.Original);
    }
}

// The title is the entry's own name: a description whose catalogue line names the playlist "P" keeps
// the title "t" through any number of saves, and a description without a catalogue line opened in its
// place is saved with none of the first one's catalogue data.
TEST_F(MovieDescription, TheTitleIsTheEntrysOwnNameAndAReplacedListKeepsNoData)
{
    // Each description opened replaces the playlist (the player's "Enqueue" switched off).
    const bool enqueue = frmPlayer->Enqueue();
    frmPlayer->SetEnqueue(false, false);
    const QString mvd = description(QStringLiteral("A/film.mvd"),
                                    "[Micro DVD Ini File]\r\n;WCI_V2|||P||||||||*|||||\r\n\r\n[MAIN]\r\nTitle=t\r\n\r\n"
                                    "[MOVIE]\r\nDirectory=.\r\nAVIName=film.avi\r\n");
    {
        ScriptedMessageBox quiet;
        ModalDialogAnswerer open({ModalDialogAnswerer::fileDialog(0, mvd)});
        frmMain->aOpenMovieDescription->trigger();
        ASSERT_EQ(MvdFileName, mvd) << quiet.Texts().join(QLatin1Char('\n')).toStdString();
    }
    EXPECT_EQ(frmMain->PlayListRoot->GetName(), QStringLiteral("P"));
    for (int save = 0; save < 3; ++save) {
        SCOPED_TRACE(save);
        ScriptedMessageBox box;
        ModalDialogAnswerer none;
        frmMain->aSaveMVDQuick->trigger();
        EXPECT_TRUE(none.seen.isEmpty());
        EXPECT_TRUE(box.Texts().isEmpty()) << box.Texts().join(QLatin1Char('\n')).toStdString();
        const QByteArray written = bytesOf(mvd);
        EXPECT_TRUE(written.contains("\r\n[MAIN]\r\nTitle=t\r\n")) << written.constData();
        EXPECT_TRUE(written.contains(";WCI_V2|||P|")) << written.constData();
    }

    // Another description, without a catalogue line, opened in its place.
    const QString plain = description(QStringLiteral("A/plain.mvd"), "[MAIN]\r\nTitle=u\r\n\r\n[MOVIE]\r\nDirectory=.\r\nAVIName=film.avi\r\n");
    {
        ScriptedMessageBox quiet;
        ModalDialogAnswerer open({ModalDialogAnswerer::fileDialog(0, plain)});
        frmMain->aOpenMovieDescription->trigger();
        ASSERT_EQ(MvdFileName, plain) << quiet.Texts().join(QLatin1Char('\n')).toStdString();
    }
    EXPECT_TRUE(frmMain->PlayListRoot->GetName().isEmpty());
    {
        ScriptedMessageBox box;
        frmMain->aSaveMVDQuick->trigger();
        EXPECT_TRUE(box.Texts().isEmpty()) << box.Texts().join(QLatin1Char('\n')).toStdString();
    }
    const QByteArray written = bytesOf(plain);
    EXPECT_TRUE(written.contains("\r\n[MAIN]\r\nTitle=u\r\n")) << written.constData();
    // The list's movie data is empty (its subtitle language is the one the description gave it).
    EXPECT_TRUE(written.contains(";WCI_V2|" + TMovieData().TextForm().toUtf8() + "|*|ENG English|")) << written.constData();
    frmPlayer->SetEnqueue(enqueue, false);
}

// A folder or file name that the format cannot keep (the reader cuts a value at ";", trims it, reads one
// line and takes "\" in a folder for "/") is refused with the reason, and no file is written.
TEST_F(MovieDescription, NamesTheFormatCannotKeepAreRefused)
{
    const struct {
        const char *Why;
        QString Film, Subtitles, Shown;
    } cases[] = {
        {"semicolon in the film's name", QStringLiteral("A/a;b.avi"), QString(), QStringLiteral("a;b.avi")},
        {"film's name begins with a blank", QStringLiteral("A/ lead.avi"), QString(), QStringLiteral(" lead.avi")},
        {"film's name ends with a blank", QStringLiteral("A/trail.avi "), QString(), QStringLiteral("trail.avi ")},
        {"line break in the film's name", QStringLiteral("A/two\nlines.avi"), QString(), QStringLiteral("two\nlines.avi")},
        {"semicolon in the film's folder", QStringLiteral("A/x;y/film.avi"), QString(), QStringLiteral("x;y")},
        {"folder begins with a blank", QStringLiteral("A/ x/film.avi"), QString(), QStringLiteral(" x")},
        {"backslash in the film's folder", QStringLiteral("A/x\\y/film.avi"), QString(), QStringLiteral("x\\y")},
        {"semicolon in the subtitle file's name", QStringLiteral("A/ok.avi"), QStringLiteral("A/s;t.srt"), QStringLiteral("s;t.srt")},
        {"subtitle folder ends with a blank", QStringLiteral("A/ok.avi"), QStringLiteral("A/s /t.srt"), QStringLiteral("s ")},
    };
    const QString target = work.filePath(QStringLiteral("A/new.mvd"));
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Why);
        const QString movie = work.filePath(c.Film);
        QDir().mkpath(QFileInfo(movie).absolutePath());
        QFile::remove(movie);
        ASSERT_TRUE(QFile::copy(film, movie));
        {
            ScriptedMessageBox quiet;
            ASSERT_TRUE(frmMain->OpenFilmQueue(movie, false)) << quiet.Texts().join(QLatin1Char('\n')).toStdString();
            ASSERT_EQ(MovieFileName, movie);
            if (!c.Subtitles.isEmpty()) {
                const QString subs = writeFile(work.filePath(c.Subtitles), twoSubs);
                ASSERT_TRUE(frmMain->OpenSubFile(subs, 0, -1));
            }
        }
        ScriptedMessageBox box;
        ModalDialogAnswerer user({ModalDialogAnswerer::fileDialog(1, target)});
        frmMain->aSaveMVD->trigger();
        EXPECT_EQ(user.seen.size(), 1);
        EXPECT_EQ(box.Texts(), QStringList{Format(S_MSG_MVDNameNotKept, {c.Shown})});
        EXPECT_FALSE(QFile::exists(target));
        EXPECT_TRUE(MvdFileName.isEmpty());
        MainSubtitles->Clear();
        MainSubtitles->FileName.clear();
    }
}

TEST_F(MovieDescription, SavingWithoutAFilmSaysSo)
{
    ScriptedMessageBox box;
    frmMain->aSaveMVD->trigger();
    EXPECT_EQ(box.Texts(), QStringList{QStringLiteral("Movie not loaded.")});
}

} // namespace
