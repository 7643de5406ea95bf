// The "Save Patch" commands of the main window: subtitle, playlist and movie-description patches written
// into their folders below the program folder with the documents left as they were, the DVD patches
// named by the volume label of a real authored disc in the player (asked before one is replaced, refused
// for a label that could name another folder), and the refusals of each command.
#include <QAction>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QMenu>
#include <QTemporaryDir>
#include <cerrno>
#include <cstring>
#include <gtest/gtest.h>

#include "GlobalUnit.h"
#include "JclFileUtilsWide.h"
#include "MainUnit.h"
#include "MediaFixture.h"
#include "MediaGraph.h"
#include "PlayListGeneralUnit.h"
#include "PlayerControlUnit.h"
#include "PlayerFormUnit.h"
#include "ProgramTexts.h"
#include "DelphiFormat.h"
#include "ProgramWindows.h"
#include "QStringPrinter.h"
#include "ReadOnlyFolder.h"
#include "ScriptedMessageBox.h"
#include "TestFiles.h"
#include "SubtitlesUnit.h"

namespace {

const QByteArray twoSubs = "1\r\n00:00:01,000 --> 00:00:02,000\r\nOne\r\n\r\n2\r\n00:00:03,000 --> 00:00:04,000\r\nTwo\r\n\r\n";

// Every file below Folder, relative to it.
QStringList filesBelow(const QString &Folder)
{
    QStringList out;
    QDir dir(Folder);
    for (const QFileInfo &f : dir.entryInfoList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot)) {
        if (f.isDir()) {
            for (const QString &inner : filesBelow(f.absoluteFilePath()))
                out << f.fileName() + QLatin1Char('/') + inner;
        } else {
            out << f.fileName();
        }
    }
    out.sort();
    return out;
}

class PatchSaves : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        qputenv("CW_AUDIO_SINK", "fakesink sync=true");
        ShowProgramWindowsOnce();
    }

    void SetUp() override
    {
        ASSERT_TRUE(program.isValid() && work.isValid());
        savedProgramFolder = ProgramFolder;
        ProgramFolder = WidePathAddSeparator(program.path());
        UnloadFilm();
        frmMain->AutoLoadSubtitles = false;
        frmMain->SubPatchPath = QStringLiteral("patches/subs/");
        frmMain->MVDPatchPath = QStringLiteral("patches/mvd/");
        frmMain->DVDPatchPath = QStringLiteral("patches/dvd/");
        frmMain->PLSPatchPath = QStringLiteral("patches/pls/");
        for (TSubtitles *subs : {MainSubtitles, SecondSubtitles}) {
            subs->Clear();
            subs->FileName.clear();
            subs->SetModified(false);
        }
        frmMain->PlayListRoot->Clear();
        PlayListFileName.clear();
        MvdFileName.clear();
        SetVolumeLabelReader(nullptr);
    }

    void TearDown() override
    {
        UnloadFilm();
        SetVolumeLabelReader(nullptr);
        frmMain->SubPatchEnabled = true;
        PlayListFileName.clear();
        MvdFileName.clear();
        ProgramFolder = savedProgramFolder;
    }

    QString patch(const QString &Name) const { return program.filePath(QStringLiteral("patches/") + Name); }

    void loadList(TSubtitles *Subs, const QString &File)
    {
        ScriptedMessageBox quiet;
        ASSERT_TRUE(frmMain->OpenSubFile(File, Subs == MainSubtitles ? 0 : 1, -1));
        ASSERT_EQ(Subs->FileName, File);
    }

    void openDisc(const QString &Label)
    {
        SetVolumeLabelReader([Label](const QString &) { return Label; });
        ScriptedMessageBox quiet;
        frmMain->DVDPatchEnabled = false;
        frmMain->OpenFilm(MediaFixture::instance().dvd(), true, false, false);
        frmMain->DVDPatchEnabled = true;
        ASSERT_TRUE(frmPlayer->DVDMode()) << quiet.Texts().join(QLatin1Char('\n')).toStdString();
    }

    QTemporaryDir program;
    QTemporaryDir work;
    QString savedProgramFolder;
};

TEST_F(PatchSaves, TheSaveMenuHoldsTheSevenCommands)
{
    ASSERT_TRUE(frmMain->miSavePatch);
    QStringList names;
    for (QAction *a : frmMain->miSavePatch->actions())
        names << a->objectName();
    EXPECT_EQ(names, (QStringList{"apSave1Sub", "apSave2Sub", "apSave1SubDVD", "apSave2SubDVD", "apSaveMVD",
                                  "apSavePLS", "apSaveDVDPls"}));
}

TEST_F(PatchSaves, ASubtitlePatchIsWrittenBesideTheProgramAndTheOriginalStays)
{
    const QString a = writeFile(work.filePath(QStringLiteral("a.srt")), twoSubs);
    const QString b = writeFile(work.filePath(QStringLiteral("b.srt")), twoSubs);
    loadList(MainSubtitles, a);
    loadList(SecondSubtitles, b);
    MainSubtitles->Items(0)->SetText(QStringLiteral("Corrected"));
    // Switching patches off for opening does not stop the save.
    frmMain->SubPatchEnabled = false;
    ScriptedMessageBox box;
    frmMain->apSave1Sub->trigger();
    frmMain->apSave2Sub->trigger();
    EXPECT_TRUE(box.Texts().isEmpty()) << box.Texts().join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(bytesOf(a), twoSubs);
    EXPECT_EQ(bytesOf(b), twoSubs);
    EXPECT_TRUE(bytesOf(patch(QStringLiteral("subs/a.srt"))).contains("Corrected"));
    EXPECT_EQ(filesBelow(program.path()), (QStringList{"patches/subs/a.srt", "patches/subs/b.srt"}));
    // The list now carries its patch's name, as after any save.
    EXPECT_EQ(MainSubtitles->FileName, patch(QStringLiteral("subs/a.srt")));

    // An absolute patch folder is used as it is.
    frmMain->SubPatchPath = work.filePath(QStringLiteral("mine")) + QLatin1Char('/');
    frmMain->apSave2Sub->trigger();
    EXPECT_EQ(bytesOf(work.filePath(QStringLiteral("mine/b.srt"))), bytesOf(patch(QStringLiteral("subs/b.srt"))));
}

TEST_F(PatchSaves, CommandsWithoutTheirDocumentOrADiscRefuseAndWriteNothing)
{
    // A list made in the program and never saved, a list whose file went away, no playlist, no movie
    // description, no disc in the player.
    const QString gone = writeFile(work.filePath(QStringLiteral("gone.srt")), twoSubs);
    loadList(SecondSubtitles, gone);
    QFile::remove(gone);
    MainSubtitles->Add()->SetText(QStringLiteral("new"));
    ScriptedMessageBox box;
    for (QAction *a : {frmMain->apSave1Sub, frmMain->apSave2Sub, frmMain->apSaveMVD, frmMain->apSavePLS,
                       frmMain->apSave1SubDVD, frmMain->apSave2SubDVD, frmMain->apSaveDVDPls})
        a->trigger();
    EXPECT_EQ(box.Texts(), (QStringList{"Original file does not exist.", "Original file does not exist.",
                                       "Original file does not exist.", "Original file does not exist.",
                                       "Must be in DVD mode.", "Must be in DVD mode.", "Must be in DVD mode."}));
    EXPECT_TRUE(filesBelow(program.path()).isEmpty()) << filesBelow(program.path()).join(QLatin1Char(' ')).toStdString();
}

TEST_F(PatchSaves, ThePlaylistAndTheMovieDescriptionAreWrittenInPlaceThenCopied)
{
    // A description opened the way a user opens one: its film plays, and the patch writes it anew in
    // place (the film's folder and name) before copying it.
    const QString film = work.filePath(QStringLiteral("film.avi"));
    ASSERT_TRUE(QFile::copy(MediaFixture::instance().path(QStringLiteral("short.avi")), film));
    const QString mvd = writeFile(work.filePath(QStringLiteral("movie.mvd")),
                                  "[MAIN]\r\nTitle=Mine\r\n[MOVIE]\r\nDirectory=.\r\nAVIName=film.avi\r\n");
    {
        ScriptedMessageBox quiet;
        frmMain->MVDPatchEnabled = false;
        ASSERT_TRUE(frmMain->OpenMVDQueue(mvd, false)) << quiet.Texts().join(QLatin1Char('\n')).toStdString();
        frmMain->MVDPatchEnabled = true;
    }
    const QString list = writeFile(work.filePath(QStringLiteral("list.m3u")), "old.avi\n");
    TPlayListItem *root = frmMain->PlayListRoot;
    root->PlayListFormat = 1;
    PlayListFileName = list;

    ScriptedMessageBox box;
    frmMain->apSavePLS->trigger();
    frmMain->apSaveMVD->trigger();
    EXPECT_TRUE(box.Texts().isEmpty()) << box.Texts().join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(bytesOf(list).contains("movie.mvd"));
    EXPECT_EQ(bytesOf(patch(QStringLiteral("pls/list.m3u"))), bytesOf(list));
    EXPECT_TRUE(bytesOf(mvd).startsWith("[Micro DVD Ini File]\r\n"));
    EXPECT_TRUE(bytesOf(mvd).contains("\r\n[MOVIE]\r\nDirectory=.\r\nAVIName=film.avi\r\n"));
    EXPECT_EQ(bytesOf(patch(QStringLiteral("mvd/movie.mvd"))), bytesOf(mvd));

    // A patch already there is replaced.
    writeFile(patch(QStringLiteral("mvd/movie.mvd")), "old patch");
    frmMain->apSaveMVD->trigger();
    EXPECT_EQ(bytesOf(patch(QStringLiteral("mvd/movie.mvd"))), bytesOf(mvd));
    EXPECT_TRUE(box.Texts().isEmpty()) << box.Texts().join(QLatin1Char('\n')).toStdString();
}

TEST_F(PatchSaves, APatchWhoseWriteOrCopyFailsSaysSoOnceAndCopiesNothing)
{
    const QString film = work.filePath(QStringLiteral("film.avi"));
    ASSERT_TRUE(QFile::copy(MediaFixture::instance().path(QStringLiteral("short.avi")), film));
    const QString shelf = work.filePath(QStringLiteral("shelf"));
    const QByteArray text = "[MAIN]\r\nTitle=Mine\r\n[MOVIE]\r\nDirectory=..\r\nAVIName=film.avi\r\n";
    const QString mvd = writeFile(shelf + QStringLiteral("/movie.mvd"), text);
    const QString list = writeFile(shelf + QStringLiteral("/list.m3u"), "old.avi\n");
    {
        ScriptedMessageBox quiet;
        ASSERT_TRUE(frmMain->OpenMVDQueue(mvd, false)) << quiet.Texts().join(QLatin1Char('\n')).toStdString();
    }
    frmMain->PlayListRoot->PlayListFormat = 1;
    PlayListFileName = list;
    // The patch folders are there already, so that nothing needs making while the shelf is read-only.
    QDir().mkpath(patch(QStringLiteral("mvd")));
    QDir().mkpath(patch(QStringLiteral("pls")));

    // The documents cannot be written in place: one message each, no copy of the old files.
    {
        ScriptedMessageBox box;
        ReadOnlyFolder readOnly(shelf);
        frmMain->apSaveMVD->trigger();
        frmMain->apSavePLS->trigger();
        // Each with the reason.
        const QString denied = QString::fromLocal8Bit(std::strerror(EACCES));
        EXPECT_EQ(box.Texts(), (QStringList{S_MSG_ErrorWritingMVD + QStringLiteral("\n\n")
                                                + Format(S_MSG_FileNotWritten, {FileWithReason(mvd, denied)}),
                                            Format(S_MSG_ErrorSavingFile, {FileWithReason(list, denied)})}));
    }
    EXPECT_EQ(bytesOf(mvd), text);
    EXPECT_EQ(bytesOf(list), QByteArray("old.avi\n"));
    EXPECT_TRUE(filesBelow(program.path()).isEmpty()) << filesBelow(program.path()).join(QLatin1Char(' ')).toStdString();

    // The in-place writes succeed but the copies cannot be made (a folder holds each patch's name).
    QDir().mkpath(patch(QStringLiteral("mvd/movie.mvd")));
    QDir().mkpath(patch(QStringLiteral("pls/list.m3u")));
    {
        // A failed write forgets the description in use: it is opened again.
        ScriptedMessageBox quiet;
        ASSERT_TRUE(frmMain->OpenMVDQueue(mvd, false)) << quiet.Texts().join(QLatin1Char('\n')).toStdString();
    }
    // (The description replaced the playlist, which is no longer the list of that file: it is made the
    // list in use again.)
    EXPECT_TRUE(PlayListFileName.isEmpty());
    frmMain->PlayListRoot->PlayListFormat = 1;
    PlayListFileName = list;
    ScriptedMessageBox box;
    frmMain->apSaveMVD->trigger();
    frmMain->apSavePLS->trigger();
    const QString folderThere = QStringLiteral("Filename refers to a directory"); // Qt's reason
    EXPECT_EQ(box.Texts(),
              (QStringList{S_MSG_ErrorWritingMVD + QStringLiteral("\n\n")
                               + Format(S_MSG_FileNotWritten, {FileWithReason(patch(QStringLiteral("mvd/movie.mvd")), folderThere)}),
                           Format(S_MSG_ErrorSavingFile, {FileWithReason(patch(QStringLiteral("pls/list.m3u")), folderThere)})}));
    EXPECT_TRUE(bytesOf(mvd).startsWith("[Micro DVD Ini File]"));
    EXPECT_TRUE(bytesOf(list).contains("movie.mvd"));
}

TEST_F(PatchSaves, DVDPatchesAreNamedByTheVolumeLabelAndAskBeforeReplacing)
{
    openDisc(QStringLiteral("MOVIE_1"));
    const QString x = writeFile(work.filePath(QStringLiteral("x.sub")),
                                "{25}{50}First line\r\n{75}{100}Second line\r\n");
    loadList(MainSubtitles, x);
    const QString target = patch(QStringLiteral("dvd/MOVIE_1.sub"));
    {
        ScriptedMessageBox box;
        frmMain->apSave1SubDVD->trigger();
        EXPECT_TRUE(box.Texts().isEmpty()) << box.Texts().join(QLatin1Char('\n')).toStdString();
    }
    ASSERT_TRUE(QFile::exists(target));
    EXPECT_EQ(MainSubtitles->FileName, target);
    const QByteArray first = bytesOf(target);

    // A second save asks; No writes nothing.
    MainSubtitles->Items(0)->SetText(QStringLiteral("Changed"));
    {
        ScriptedMessageBox box({IDNO});
        frmMain->apSave1SubDVD->trigger();
        EXPECT_EQ(box.Texts(), QStringList{QStringLiteral("Patch for DVD labeled 'MOVIE_1' (%1) already exists. Overwrite?").arg(target)});
    }
    EXPECT_EQ(bytesOf(target), first);
    {
        ScriptedMessageBox box({IDYES});
        frmMain->apSave1SubDVD->trigger();
        EXPECT_EQ(box.calls.size(), 1);
    }
    EXPECT_TRUE(bytesOf(target).contains("Changed"));

    // The disc's playlist as an M3U of the label.
    {
        ScriptedMessageBox box;
        frmMain->apSaveDVDPls->trigger();
        EXPECT_TRUE(box.Texts().isEmpty()) << box.Texts().join(QLatin1Char('\n')).toStdString();
    }
    EXPECT_TRUE(QFile::exists(patch(QStringLiteral("dvd/MOVIE_1.m3u"))));

    // A DVD playlist patch that cannot be written (a folder holds its name) is told.
    ASSERT_TRUE(QFile::remove(patch(QStringLiteral("dvd/MOVIE_1.m3u"))));
    ASSERT_TRUE(QDir().mkpath(patch(QStringLiteral("dvd/MOVIE_1.m3u"))));
    {
        ScriptedMessageBox box;
        frmMain->apSaveDVDPls->trigger();
        EXPECT_EQ(box.Texts(), QStringList{Format(S_MSG_ErrorSavingFile, {patch(QStringLiteral("dvd/MOVIE_1.m3u"))
                                                                             + QStringLiteral(" (Filename refers to a directory)")})});
    }
}

TEST_F(PatchSaves, ALabelThatCouldNameAnotherFolderIsRefused)
{
    const QString x = writeFile(work.filePath(QStringLiteral("x.srt")), twoSubs);
    for (const char *label : {"", "../x", "a/b", "..", "bad\nname"}) {
        SCOPED_TRACE(label);
        openDisc(QString::fromUtf8(label));
        loadList(MainSubtitles, x);
        ScriptedMessageBox box;
        frmMain->apSave1SubDVD->trigger();
        frmMain->apSaveDVDPls->trigger();
        EXPECT_EQ(box.Texts(), (QStringList{"Disc volume label empty or not found.", "Disc volume label empty or not found."}));
    }
    EXPECT_TRUE(filesBelow(program.path()).isEmpty()) << filesBelow(program.path()).join(QLatin1Char(' ')).toStdString();
    EXPECT_EQ(filesBelow(work.path()), QStringList{"x.srt"});
}

} // namespace
