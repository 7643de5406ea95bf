// Workspace files on the real windows: a workspace with a film, both lists and a selected row reopens all
// three on a fresh start; a save keeps the other keys of the file and never leaves it half written; lists
// with unsaved changes are asked about also in a batch, and a Cancel stops the file with nothing changed;
// files that are missing, no plain files or no workspaces are reported and nothing is lost; the tool
// values, the player's modes and the resynchronisation points come back, value edits with the type stored
// for each, the time mode only from the configuration file, and the script expression is not run.
#include <QAction>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QTemporaryDir>
#include <cerrno>
#include <cstring>
#include <gtest/gtest.h>
#include <optional>
#include <sys/stat.h>

#include "EditorFormUnit.h"
#include "GlobalUnit.h"
#include "InputFormUnit.h"
#include "JclFileUtilsWide.h"
#include "JunkBytes.h"
#include "MainUnit.h"
#include "MediaState.h"
#include "MediaFixture.h"
#include "MemIniFile.h"
#include "ModalDialogAnswerer.h"
#include "ResyncUnit.h"
#include "ValEditCommon.h"
#include "VokButtonValEdit.h"
#include "VokValEdit.h"
#include "MruUnit.h"
#include "PlayListGeneralUnit.h"
#include "PlayerControlUnit.h"
#include "PlayerFormUnit.h"
#include "ProgramWindows.h"
#include "QStringPrinter.h"
#include "ScriptedMessageBox.h"
#include "SubtitlesUnit.h"
#include "TestFiles.h"
#include "UnreadableFile.h"
#include "VirtualEditTreeExt.h"
#include "VokOSDMenuPages.h"

namespace {

// Count subtitles of SubRip text, each naming its list and number ("A3").
QByteArray srt(const char *Tag, int Count)
{
    // The second is a single digit put after "00:00:0", so Count may be at most 10. Subtitle i
    // starts at second i and lasts half a second: srt("A", 8) ends with number 8, 00:00:07,000 -->
    // 00:00:07,500, text A8. A Count of 0 gives an empty file.
    QByteArray out;
    for (int i = 0; i < Count; ++i)
        out += QByteArray::number(i + 1) + "\r\n00:00:0" + QByteArray::number(i) + ",000 --> 00:00:0"
               + QByteArray::number(i) + ",500\r\n" + Tag + QByteArray::number(i + 1) + "\r\n\r\n";
    return out;
}

// Asked for at each use instead of being kept in a variable, because startProgram replaces the
// windows and a stored pointer would go stale.
TVirtualEditTreeExt *grid()
{
    return frmEditor->SubtitleTree;
}

// No film in the player, as after a start: the player's own roads forget the film's information with it.
void unloadFilm()
{
    UnloadFilm();
    MediaInfo = EmptyMediaInfo;
}

// Stands in for a new process. The windows must exist before the main form is given its
// parameters, and the folder, the configuration name and the parameters must be in place before
// OnFirstExecute, which acts on them. Two starts with the same ProgramDir share whatever the first
// one left in that folder.
void startProgram(const QString &ProgramDir, const QStringList &Params)
{
    CreateFreshProgramWindows();
    ProgramFolder = WidePathAddSeparator(ProgramDir);
    ConfigFileName = QStringLiteral("./Cuewright.ini");
    frmMain->CommandLineParams = Params;
    frmMain->resize(1000, 700);
    frmMain->show();
    frmMain->OnFirstExecute();
}

// Runs the program twice within one process. The first run opens a film and two lists and saves
// them, then the file on disk is checked key by key, and the second run gets nothing but the
// file's name on its command line. The lists differ in length (8 and 7) and in text, so a mix-up
// of the two would show.
TEST(WorkspaceStart, AFilmBothListsAndTheSelectedRowComeBackOnAFreshStart)
{
    // A GStreamer sink that throws the sound away but, with sync=true, still keeps to the clock,
    // so the film plays at its normal pace on a machine without a sound device. It has to be set
    // before a film is opened.
    qputenv("CW_AUDIO_SINK", "fakesink sync=true");
    QTemporaryDir program;
    QTemporaryDir work;
    ASSERT_TRUE(program.isValid() && work.isValid());
    const QString film = work.filePath(QStringLiteral("film.avi"));
    ASSERT_TRUE(QFile::copy(MediaFixture::instance().path(QStringLiteral("short.avi")), film));
    const QString first = writeFile(work.filePath(QStringLiteral("first.srt")), srt("A", 8));
    const QString second = writeFile(work.filePath(QStringLiteral("second.srt")), srt("B", 7));
    // A file that holds keys of its own: they survive the save.
    const QString wsp = writeFile(work.filePath(QStringLiteral("my work.wsp")),
                                  "[Notes]\nkept=yes\n\n[Workspace]\nOwnKey=mine\nAVI_file=/old/film.avi\n");

    {
        // The block ends this box before the second start makes its own, so the messages of the
        // two runs stay apart.
        ScriptedMessageBox box;
        startProgram(program.path(), {});
        ASSERT_TRUE(frmMain->OpenFilmQueue(film, false)) << box.Texts().join(QLatin1Char('\n')).toStdString();
        ASSERT_TRUE(frmMain->OpenSubFile(first, 0, -1));
        ASSERT_TRUE(frmMain->OpenSubFile(second, 1, -1));
        // Rows count from 0, so this is the subtitle A5. A row in the middle, like tab 2 below,
        // can't be mistaken for the state of a start where nothing was restored.
        grid()->SelectNodeByIndex(4, 0);
        frmMain->mainPageControl->setCurrentIndex(2);
        frmMain->SaveWsp(wsp);
        EXPECT_TRUE(box.Texts().isEmpty()) << box.Texts().join(QLatin1Char('\n')).toStdString();
        EXPECT_EQ(WorkspaceFileName, wsp);
        // value(0) gives an empty text for an empty list, so a missing entry fails the comparison
        // instead of ending the test program.
        EXPECT_EQ(frmMain->mruWorkspace->Files().value(0), wsp);
        // The film goes first, while the player window it belongs to still exists.
        unloadFilm();
        DestroyProgramWindows();
        // Names a new process starts without (the last film's name outlives its unload).
        MovieFileName.clear();
        WorkspaceFileName.clear();
    }
    // Reads the saved file afresh from disk, so the checks below see what was written and not what
    // the program still holds in memory.
    TMemIniFile ini(wsp);
    const QString section = QStringLiteral("Workspace");
    EXPECT_EQ(ini.ReadString(section, QStringLiteral("AVI_file"), QString()), film);
    EXPECT_EQ(ini.ReadString(section, QStringLiteral("Sub1_file"), QString()), first);
    EXPECT_EQ(ini.ReadString(section, QStringLiteral("Sub2_file"), QString()), second);
    // The default -9 is no valid row or tab, so a missing key fails here and can't pass for a
    // stored value.
    EXPECT_EQ(ini.ReadInteger(section, QStringLiteral("Selected_sub"), -9), 4);
    EXPECT_EQ(ini.ReadInteger(section, QStringLiteral("mainPageControl_activeTabIndex"), -9), 2);
    // The folders of the dialogs in their order.
    QStringList keys;
    ini.ReadSection(section, keys);
    const QStringList dialogs{QStringLiteral("SaveSubDialog"),    QStringLiteral("OpenSubDialog"),
                              QStringLiteral("OpenAviDialog"),    QStringLiteral("OpenMovieDialog"),
                              QStringLiteral("SaveMovieDialog"),  QStringLiteral("SaveWspDialog"),
                              QStringLiteral("OpenWspDialog"),    QStringLiteral("OpenDVDDialog"),
                              QStringLiteral("OpenPlsDialog"),    QStringLiteral("OpenPlayableDialog"),
                              QStringLiteral("SavePlsDialog"),    QStringLiteral("OpenLayoutDialog"),
                              QStringLiteral("SaveLayoutDialog"), QStringLiteral("OpenFileDialog"),
                              QStringLiteral("SaveResyncDialog"), QStringLiteral("OpenResyncDialog"),
                              QStringLiteral("SaveStyleDialog"),  QStringLiteral("OpenStyleDialog"),
                              QStringLiteral("SaveKeysDialog"),   QStringLiteral("SaveFileDialog"),
                              QStringLiteral("OpenTextDialog"),   QStringLiteral("SaveTextDialog")};
    QStringList written;
    // "_initialDir" has 11 characters, so SaveSubDialog_initialDir becomes SaveSubDialog. The
    // result keeps the order in which ReadSection lists the keys, and comparing whole lists makes
    // a missing, additional or moved dialog fail. as_const keeps the loop from detaching the Qt
    // list.
    for (const QString &key : std::as_const(keys))
        if (key.endsWith(QLatin1String("_initialDir")))
            written << key.chopped(11);
    EXPECT_EQ(written, dialogs);
    // For these keys it is enough that they were written; their values depend on the state of the
    // windows and aren't fixed here.
    EXPECT_TRUE(ini.ValueExists(section, QStringLiteral("SelectedTimeMode")));
    EXPECT_TRUE(ini.ValueExists(QStringLiteral("MainWinDimensions"), QStringLiteral("WindowState")));
    EXPECT_TRUE(ini.ValueExists(QStringLiteral("Workspace.Values.Editor"), QStringLiteral("PageControlFunctions_activeTabIndex")));
    EXPECT_TRUE(ini.ValueExists(QStringLiteral("Workspace.Values.Player"), QStringLiteral("PlayerRepeatMode")));
    EXPECT_EQ(ini.ReadString(QStringLiteral("Notes"), QStringLiteral("kept"), QString()), QStringLiteral("yes"));
    EXPECT_EQ(ini.ReadString(section, QStringLiteral("OwnKey"), QString()), QStringLiteral("mine"));

    // A new start with the workspace on the command line, opened by the road of dropped files.
    ScriptedMessageBox box;
    // The switch stands before the file name, so the start has to step over it. If it were taken
    // for a file to open, the check for an empty message box at the end would show it.
    startProgram(program.path(), {QStringLiteral("-LOG"), wsp});
    EXPECT_TRUE(frmPlayer->GraphActive()) << box.Texts().join(QLatin1Char('\n')).toStdString();
    // The name was cleared between the two runs, so it can have come back only through the
    // workspace.
    EXPECT_EQ(MovieFileName, film);
    EXPECT_EQ(frmMain->PlayListRoot->Count(), 1);
    EXPECT_EQ(MainSubtitles->FileName, first);
    EXPECT_EQ(MainSubtitles->Count(), 8);
    EXPECT_EQ(SecondSubtitles->FileName, second);
    EXPECT_EQ(SecondSubtitles->Count(), 7);
    // Focus, selection and CurrentSubtitleIndex are three separate pieces of state. Restoring just
    // one would leave the grid showing one row while the program works on another.
    EXPECT_EQ(grid()->GetFocusedIndex(), 4);
    EXPECT_EQ(grid()->GetSelectedIndexes(), TIndexSelection{4});
    EXPECT_EQ(CurrentSubtitleIndex, 4);
    EXPECT_EQ(frmMain->mainPageControl->currentIndex(), 2);
    EXPECT_EQ(frmMain->mruWorkspace->Files().value(0), wsp);
    EXPECT_TRUE(box.Texts().isEmpty()) << box.Texts().join(QLatin1Char('\n')).toStdString();
    unloadFilm();
    DestroyProgramWindows();
}

// The windows are shared by the tests of this suite, while googletest makes a new fixture object,
// and with it a new work folder, for each test. What a test changes in the windows therefore
// outlives it, and SetUp has to bring back an empty program before the files are made.
class WorkspaceFiles : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        qputenv("CW_AUDIO_SINK", "fakesink sync=true");
        ShowProgramWindowsOnce();
    }

    void SetUp() override
    {
        // A failed ASSERT in SetUp makes googletest skip the test body, so no test runs without
        // its folder and files; TearDown still runs.
        ASSERT_TRUE(work.isValid());
        unloadFilm();
        frmMain->PlayListRoot->Clear();
        frmMain->SubPatchEnabled = false;
        for (TSubtitles *list : {MainSubtitles, SecondSubtitles}) {
            list->Clear();
            list->FileName.clear();
            // Comes after the clearing, so the list ends up unmarked whatever the steps before did
            // to the flag. A mark left over would make a later opening ask about saving.
            list->SetModified(false);
        }
        // The lists were emptied directly, so the views have to be told before a test works with
        // the grid.
        RefreshSubtitleViews();
        film = work.filePath(QStringLiteral("film.avi"));
        // QFile::copy refuses to overwrite. That is no hindrance here, because the folder is new
        // for each test.
        ASSERT_TRUE(QFile::copy(MediaFixture::instance().path(QStringLiteral("short.avi")), film));
        first = writeFile(work.filePath(QStringLiteral("first.srt")), srt("A", 6));
        second = writeFile(work.filePath(QStringLiteral("second.srt")), srt("B", 3));
    }

    void TearDown() override
    {
        unloadFilm();
        // Runs also after a failed ASSERT in the test, so the flag cleared in SetUp is on again
        // for whatever uses these windows next.
        frmMain->SubPatchEnabled = true;
    }

    // A workspace naming the film and the two subtitle files, with row Row selected.
    QString workspace(const QString &Name, const QString &Film, const QString &Sub1, const QString &Sub2, int Row = 1)
    {
        // The three paths go in with one arg call, which doesn't search an inserted path for
        // further place markers; the second call then fills %4. An empty name leaves its key in
        // the file without a value, as in "Sub2_file=".
        return writeFile(work.filePath(Name), QStringLiteral("[Workspace]\nAVI_file=%1\nSub1_file=%2\nSub2_file=%3\nSelected_sub=%4\n")
                                                   .arg(Film, Sub1, Sub2)
                                                   .arg(Row)
                                                   .toUtf8());
    }

    // The main list as the user left it: loaded from a file, then edited.
    void editedMainList()
    {
        // An ASSERT that fails in this helper leaves only the helper; the calling test goes on
        // with the failure recorded. The file holds M1 and M2, and no text is really changed: the
        // flag set at the end is what makes the list count as edited, and it has to follow the
        // load.
        const QString mine = writeFile(work.filePath(QStringLiteral("mine.srt")), srt("M", 2));
        ScriptedMessageBox box;
        MainSubtitles->SetModified(false); // the edits of the case before are given up
        ASSERT_TRUE(frmMain->OpenSubFile(mine, 0, -1));
        MainSubtitles->SetModified(true);
    }

    QTemporaryDir work;
    QString film, first, second;
};

// The program has to ask before it touches anything. The cases run through the three answers, with
// Yes once cancelled in the save dialog and once carried out, and Replaced decides which state is
// expected afterwards: the workspace's film and lists, or the user's own.
TEST_F(WorkspaceFiles, AListWithUnsavedChangesIsAskedAboutAlsoInABatch)
{
    const QString wsp = workspace(QStringLiteral("w.wsp"), film, first, second);
    const QString saved = work.filePath(QStringLiteral("saved.srt"));
    struct Case {
        const char *Why;
        int Answer;
        QString SaveAs; // the save dialog's answer after Yes (empty cancels it)
        bool Replaced;
    } cases[] = {{"Cancel stops the whole file with nothing changed", IDCANCEL, QString(), false},
                 {"Yes with the save cancelled stops it too", IDYES, QString(), false},
                 {"Yes saves the edits first", IDYES, saved, true},
                 {"No gives the edits up", IDNO, QString(), true}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.Why);
        unloadFilm();
        // A case that replaced the lists leaves the three subtitles of second.srt behind. Emptying
        // the list gives the next case a count of 0 to start from.
        SecondSubtitles->Clear();
        SecondSubtitles->FileName.clear();
        editedMainList();
        ScriptedMessageBox box({c.Answer});
        ModalDialogAnswerer dialogs({ModalDialogAnswerer::fileDialog(3, c.SaveAs)});
        // Silencing messages must not silence this question, since an unanswered one would cost
        // the user the edits. The box has to record exactly one call all the same.
        DisableMessageBoxes(); // as in a batch of dropped files
        EXPECT_EQ(frmInput->OpenWorkspace(wsp), c.Replaced);
        // An ASSERT, because the next lines read calls[0]. Exactly one question also means that
        // the second list, which is empty and unchanged, wasn't asked about.
        ASSERT_EQ(box.calls.size(), 1) << box.Texts().join(QLatin1Char('\n')).toStdString();
        EXPECT_EQ(box.calls[0].Text, QStringLiteral("%1 subtitles not saved. Do you want to save them?").arg(S_SUB_Main));
        EXPECT_EQ(box.calls[0].Buttons, MB_YESNOCANCEL);
        EXPECT_EQ(dialogs.seen.size(), c.Answer == IDYES ? 1 : 0);
        // With Yes and a cancelled save dialog, for example, the name stays mine.srt, the list
        // stays modified, the second list has 0 entries and no film is open. With Yes and a name,
        // the edits go to saved.srt and first.srt takes their place unmodified.
        EXPECT_EQ(MainSubtitles->FileName, c.Replaced ? first : work.filePath(QStringLiteral("mine.srt")));
        EXPECT_EQ(MainSubtitles->Modified(), !c.Replaced);
        EXPECT_EQ(SecondSubtitles->Count(), c.Replaced ? 3 : 0);
        EXPECT_EQ(frmPlayer->GraphActive(), c.Replaced);
        if (!c.SaveAs.isEmpty()) {
            EXPECT_TRUE(bytesOf(c.SaveAs).contains("M2")) << "the edited list was not saved";
        }
    }
    MainSubtitles->SetModified(false);
}

// Saves one set of values, changes them all, and reads the file back in two steps: first the tool
// values alone, then the whole workspace with its list. Only the second step may bring the
// resynchronisation point.
TEST_F(WorkspaceFiles, ThePlayersModesAndTheResynchronisationPointsComeBack)
{
    ASSERT_TRUE(frmMain->OpenSubFile(first, 0, -1));
    TfrmPlayer *p = frmPlayer;
    // SetShowSubs gets the opposite of On, so the switches don't all hold the same value and one
    // read from a neighbour's key can be noticed.
    const auto setModes = [p](int Repeat, int Aspect, bool On) {
        p->ChgRepeatMode(Repeat, false, false);
        p->AspectMode(Aspect, false);
        p->SetEnqueue(On, false);
        p->SetIgnoreLoops(On, false);
        p->SetShowSubs(!On, false);
        p->SetSyncMode(On);
    };
    auto *seekJump = p->findChild<TVokButtonValEdit *>(QStringLiteral("editSeekJmp"));
    ASSERT_TRUE(seekJump);
    setModes(2, 3, true);
    p->edBookmark1->SetText(QStringLiteral("123"));
    seekJump->SetText(QStringLiteral("456"));
    ClearResyncList();
    // Frame 80 and 3.2 seconds are the same moment at 25 frames a second (80 / 25 = 3.2). Subtitle
    // 3 exists in the main list of six loaded above.
    AddResyncPoint(3, 80, 3.2L);
    const QString wsp = work.filePath(QStringLiteral("modes.wsp"));
    ASSERT_TRUE(frmInput->SaveWorkspace(wsp));

    // Every value now differs from the saved one, so a match below can't be a leftover.
    setModes(0, 0, false);
    p->edBookmark1->SetText(QStringLiteral("7"));
    seekJump->SetText(QStringLiteral("8"));
    ClearResyncList();
    ScriptedMessageBox box;
    TMemIniFile ini(wsp);
    // Without the main list among the items the points are not read: they belong to that list.
    ASSERT_TRUE(frmInput->ReadWorkspaceValues(&ini, wiPlayerValues | wiEditorValues));
    EXPECT_TRUE(ResyncPoints.Points.empty());
    EXPECT_EQ(int(p->FRepeatMode), 2);
    EXPECT_EQ(int(p->FAspectMode), 3);
    EXPECT_TRUE(p->FEnqueue);
    EXPECT_TRUE(p->FIgnoreLoops);
    EXPECT_FALSE(p->FShowSubs);
    EXPECT_TRUE(p->FSyncMode);
    // The menu action has its own check mark, which must follow the restored field.
    EXPECT_TRUE(p->aSubSyncToggle->isChecked());
    EXPECT_EQ(p->edBookmark1->GetText(), QStringLiteral("123"));
    EXPECT_EQ(seekJump->GetText(), QStringLiteral("456"));

    ASSERT_TRUE(frmInput->OpenWorkspace(wsp));
    ASSERT_EQ(ResyncPoints.Points.size(), 1u);
    EXPECT_EQ(ResyncPoints.Points[0].SubtitleNo, 3);
    EXPECT_EQ(ResyncPoints.Points[0].NewPosF, 80);
    EXPECT_TRUE(box.Texts().isEmpty()) << box.Texts().join(QLatin1Char('\n')).toStdString();
    setModes(0, 0, false);
    ClearResyncList();
}

// An edit whose type follows the time mode must come back with its stored type and text, while one
// with a fixed type must ignore a stored type that doesn't fit it.
TEST_F(WorkspaceFiles, ValueEditsEndWithTheTypeStoredForEach)
{
    auto *moveBy = frmEditor->findChild<TVokValEdit *>(QStringLiteral("edMoveBy"));
    auto *speed = frmEditor->findChild<TVokValEdit *>(QStringLiteral("edSpeedChange"));
    ASSERT_TRUE(moveBy && speed);
    StartInFramesAt25Fps();
    // In frames the edit holds a whole number; after ChangeMainMode(1) below it holds a time. The
    // saved pair is therefore etInt64 with "50", and it has to replace an edit that is of type
    // etHMS by then.
    ASSERT_EQ(moveBy->ValType(), etInt64);
    moveBy->SetTextValue(QStringLiteral("50"));
    const TValidateType speedType = speed->ValType();
    const QString speedText = speed->TextValue();
    const QString wsp = work.filePath(QStringLiteral("types.wsp"));
    ASSERT_TRUE(frmInput->SaveWorkspace(wsp));
    {
        // A type the edit of fixed type must not take.
        TMemIniFile ini(wsp);
        ini.WriteInteger(QStringLiteral("Workspace.Values.Editor"), QStringLiteral("edSpeedChange_valType"), int(etHMS));
        // TMemIniFile keeps changes in memory until UpdateFile writes them, and the object made
        // further down reads from disk.
        ASSERT_TRUE(ini.UpdateFile());
    }

    frmMain->ChangeMainMode(1);
    ASSERT_EQ(moveBy->ValType(), etHMS);
    // The time mode is read before the values: the edit ends in frames with its frames.
    TMemIniFile ini(wsp);
    ASSERT_TRUE(frmInput->ReadWorkspaceValues(&ini, wiTimeMode | wiEditorValues));
    EXPECT_EQ(ProgramTimeMode, 0);
    EXPECT_EQ(moveBy->ValType(), etInt64);
    EXPECT_EQ(moveBy->TextValue(), QStringLiteral("50"));
    EXPECT_EQ(speed->ValType(), speedType);
    EXPECT_EQ(speed->TextValue(), speedText);
}

// One edited list goes through all the cases without being set up again, so damage done by any of
// them shows in that case or a later one.
TEST_F(WorkspaceFiles, BadFilesAreReportedAndNothingIsLost)
{
    editedMainList();
    const QString mine = MainSubtitles->FileName;
    const QString fifo = work.filePath(QStringLiteral("pipe.srt"));
    // Opening a named pipe for reading normally waits until something writes to it. A loader that
    // doesn't check the kind of file first would hang here instead of reporting an error.
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const QString gone = work.filePath(QStringLiteral("gone.srt"));
    const QString folder = work.filePath(QStringLiteral("folder.wsp"));
    QDir().mkpath(folder);
    const QString missingWsp = work.filePath(QStringLiteral("missing.wsp"));

    // Messages are compared as a whole and in order: the subtitle file is reported before the
    // film. The list is modified all the while, yet no question about saving is among the expected
    // texts.
    struct Case {
        const char *Why;
        QString File;
        QStringList Messages;
    } cases[] = {
        {"binary junk", writeFile(work.filePath(QStringLiteral("junk.wsp")), junkBytes(4000, 7)),
         {QStringLiteral("Error loading file %1.").arg(work.filePath(QStringLiteral("junk.wsp")))}},
        {"a folder", folder, {QStringLiteral("Error loading file %1.").arg(folder)}},
        {"a pipe as workspace", fifo, {QStringLiteral("Error loading file %1.").arg(fifo)}},
        {"missing files named", workspace(QStringLiteral("gone.wsp"), work.filePath(QStringLiteral("gone.avi")), gone, QString()),
         {QStringLiteral("File %1 does not exist.").arg(gone),
          QStringLiteral("File %1 does not exist.").arg(work.filePath(QStringLiteral("gone.avi")))}},
        {"a device and a pipe named", workspace(QStringLiteral("hostile.wsp"), QStringLiteral("/dev/zero"), fifo, QString()),
         {QStringLiteral("Error loading file %1.").arg(fifo), QStringLiteral("Error loading file /dev/zero.")}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.Why);
        ScriptedMessageBox box;
        frmInput->OpenWorkspace(c.File);
        EXPECT_EQ(box.Texts(), c.Messages);
        EXPECT_EQ(MainSubtitles->FileName, mine);
        EXPECT_TRUE(MainSubtitles->Modified());
        EXPECT_EQ(MainSubtitles->Count(), 2);
        EXPECT_FALSE(frmPlayer->GraphActive());
    }
    // A workspace file that is not there does nothing and is not remembered.
    ScriptedMessageBox box;
    EXPECT_FALSE(frmInput->OpenWorkspace(missingWsp));
    EXPECT_TRUE(box.Texts().isEmpty());
    EXPECT_FALSE(frmMain->mruWorkspace->Files().contains(missingWsp));
    MainSubtitles->SetModified(false);
}

// Covers two ways a save can fail: a file that exists but can't be accessed, and a folder that
// doesn't exist. The message must carry the system's own reason, which differs between them.
TEST_F(WorkspaceFiles, ASaveThatCannotBeWrittenKeepsTheFileAsItWas)
{
    const QByteArray before = "[Workspace]\nAVI_file=kept\n";
    const QString locked = writeFile(work.filePath(QStringLiteral("locked.wsp")), before);
    const QString nowhere = work.filePath(QStringLiteral("no/such/folder/w.wsp"));
    for (const QString &file : {locked, nowhere}) {
        SCOPED_TRACE(file.toStdString());
        ScriptedMessageBox box;
        {
            // Optional, because only the existing file is to be locked. The inner block ends the
            // guard right after the save, before the file's bytes are read for the comparison.
            std::optional<UnreadableFile> guard;
            if (file == locked)
                guard.emplace(file);
            EXPECT_FALSE(frmInput->SaveWorkspace(file));
        }
        // With the reason: the file is locked, the folder is missing.
        EXPECT_EQ(box.Texts(), QStringList{QStringLiteral("Error creating INI file %1 (%2)")
                                               .arg(file, QString::fromLocal8Bit(std::strerror(file == locked ? EACCES : ENOENT)))});
    }
    EXPECT_EQ(bytesOf(locked), before);
    // A failed save doesn't create the missing folders either.
    EXPECT_FALSE(QFile::exists(nowhere));
}

TEST_F(WorkspaceFiles, ToolValuesComeBackAndTheScriptExpressionIsNotRun)
{
    auto *memo = frmEditor->memoLogExpression;
    auto *check = frmEditor->findChild<QCheckBox *>(QStringLiteral("cbTSMarkResults"));
    ASSERT_TRUE(memo && check);
    const QString ran = work.filePath(QStringLiteral("ran.txt"));
    // Evaluating this text would create ran.txt, which makes a run visible from outside. Its line
    // break is a test as well: an INI value takes one line, so the break has to survive being
    // stored.
    const QString expression = QStringLiteral("File.write('%1', 'x')\n1 + 1").arg(ran);
    memo->setPlainText(expression);
    check->setChecked(true);
    // Mode 0 goes into the file and mode 1 is set before the file is opened, so the two readings
    // below can be told apart.
    StartInFramesAt25Fps();
    const QString wsp = work.filePath(QStringLiteral("values.wsp"));
    ASSERT_TRUE(frmInput->SaveWorkspace(wsp));

    memo->clear();
    check->setChecked(false);
    frmMain->ChangeMainMode(1);
    ScriptedMessageBox box;
    ASSERT_TRUE(frmInput->OpenWorkspace(wsp));
    EXPECT_EQ(memo->toPlainText(), expression);
    EXPECT_TRUE(check->isChecked());
    EXPECT_FALSE(QFile::exists(ran));
    // A workspace file never changes the time mode; the workspace kept in the configuration file does.
    EXPECT_EQ(ProgramTimeMode, 1);
    // Asking for wiTimeMode by itself shows that the mode is in the file and that OpenWorkspace
    // left it out. In the last reading the default "?" would appear if the key were missing; an
    // empty text means it was written without a name.
    TMemIniFile ini(wsp);
    frmInput->ReadWorkspaceValues(&ini, wiTimeMode);
    EXPECT_EQ(ProgramTimeMode, 0);
    // Saved with nothing open, the names are empty and opening keeps what is open.
    EXPECT_EQ(ini.ReadString(QStringLiteral("Workspace"), QStringLiteral("Sub1_file"), QStringLiteral("?")), QString());
    EXPECT_TRUE(box.Texts().isEmpty()) << box.Texts().join(QLatin1Char('\n')).toStdString();
}

// Loads the same configuration twice. The first time the check box comes back and the list stays
// empty; the second time, with Sub1 switched on in the file, the list is opened too.
TEST_F(WorkspaceFiles, TheConfigurationFileKeepsTheWorkspaceAndOpensFilesOnlyWhenChosen)
{
    ASSERT_TRUE(frmMain->OpenSubFile(first, 0, -1));
    auto *check = frmEditor->findChild<QCheckBox *>(QStringLiteral("cbOSort"));
    ASSERT_TRUE(check);
    check->setChecked(true);
    const QString config = work.filePath(QStringLiteral("Cuewright.ini"));
    ASSERT_TRUE(frmInput->SaveConfiguration(config));
    EXPECT_EQ(TMemIniFile(config).ReadString(QStringLiteral("Workspace"), QStringLiteral("Sub1_file"), QString()), first);

    // With the default items: the tool values, but no files.
    MainSubtitles->Clear();
    MainSubtitles->FileName.clear();
    RefreshSubtitleViews();
    check->setChecked(false);
    ScriptedMessageBox box;
    frmInput->LoadConfiguration(config);
    EXPECT_TRUE(check->isChecked());
    EXPECT_EQ(MainSubtitles->Count(), 0);
    // With the first subtitles chosen as well (in the file's settings), the list is opened.
    {
        TMemIniFile ini(config);
        const QString section = QStringLiteral("CW_Config.General.PersistentWorkspace");
        // Proves that the program writes this key itself. Otherwise a misspelt name would just add
        // a key that is never read, and the test would fail far from the cause.
        ASSERT_TRUE(ini.ValueExists(section, QStringLiteral("Sub1")));
        ini.WriteBool(section, QStringLiteral("Sub1"), true);
        ASSERT_TRUE(ini.UpdateFile());
    }
    frmInput->LoadConfiguration(config);
    // Copied before the setting is switched off again, since firing it may change WorkspaceItems.
    // The option is put back at once because the windows and their settings are shared with other
    // tests.
    const TWorkspaceItems chosen = frmInput->WorkspaceItems;
    frmInput->Config->FindPage(QStringLiteral("General.PersistentWorkspace.Sub1"))->Config()->BoolValue = false;
    frmInput->FireSetting(QStringLiteral("General.PersistentWorkspace.Sub1"));
    EXPECT_TRUE(chosen & wiSub1);
    EXPECT_EQ(MainSubtitles->FileName, first);
    // The list was emptied before the first load, so these six subtitles come from the file named
    // in the configuration.
    EXPECT_EQ(MainSubtitles->Count(), 6);
    check->setChecked(false);
    EXPECT_TRUE(box.Texts().isEmpty()) << box.Texts().join(QLatin1Char('\n')).toStdString();
}

} // namespace
