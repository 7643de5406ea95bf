// Files dropped on the main window or named on the command line: each opened by the kind of its
// extension, a film with the subtitle file of its name, the rest offered in the drop dialog, where the
// user gives each a kind by a button. Missing and odd paths are told in one message; unsaved work is kept.
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QElapsedTimer>
#include <QFile>
#include <QListWidget>
#include <QMimeData>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "AllDragDropUnit.h"
#include "GlobalUnit.h"
#include "HangDeadline.h"
#include "InputFormUnit.h"
#include "JclFileUtilsWide.h"
#include "LogFile.h"
#include "MainUnit.h"
#include "MediaFixture.h"
#include "ModalDialogAnswerer.h"
#include "PlayListGeneralUnit.h"
#include "PlayerControlUnit.h"
#include "PlayerFormUnit.h"
#include "ProgramProcess.h"
#include "ProgramTexts.h"
#include "ProgramWindows.h"
#include "QStringPrinter.h"
#include "ScriptedMessageBox.h"
#include "SubtitlesUnit.h"
#include "TestFiles.h"

namespace {

const char *const twoSubs = "1\r\n00:00:00,500 --> 00:00:01,500\r\nHello\r\n\r\n2\r\n00:00:02,000 --> 00:00:03,000\r\nWorld\r\n";
const char *const threeSubs = "1\r\n00:00:01,000 --> 00:00:02,000\r\nOne\r\n\r\n2\r\n00:00:03,000 --> 00:00:04,000\r\n"
                              "Two\r\n\r\n3\r\n00:00:05,000 --> 00:00:06,000\r\nThree\r\n";

MediaFixture &media()
{
    return MediaFixture::instance();
}

QString filmCopy(const QString &Path)
{
    QDir().mkpath(QFileInfo(Path).absolutePath());
    EXPECT_TRUE(QFile::copy(media().path(QStringLiteral("short.avi")), Path)) << Path.toStdString();
    return Path;
}

// The program's log, switched on in Folder for as long as this lives.
class ProgramLog
{
public:
    explicit ProgramLog(const QString &Folder) : old_(QDir::currentPath()), file_(Folder + QStringLiteral("/Cuewright.log"))
    {
        QDir::setCurrent(Folder);
        LogFileInit({QStringLiteral("-LOG")});
        QDir::setCurrent(old_);
    }
    ~ProgramLog() { LogFileDone(); }
    QString read() const { return QString::fromUtf8(bytesOf(file_)); }

private:
    QString old_;
    QString file_;
};

// Whether Log holds Lines as whole lines, in this order (other lines between them).
bool holdsInOrder(const QString &Log, const QStringList &Lines)
{
    qsizetype from = 0;
    for (const QString &line : Lines) {
        const qsizetype at = Log.indexOf(QStringLiteral("]: ") + line + QStringLiteral("\r\n"), from);
        if (at < 0)
            return false;
        from = at + 1;
    }
    return true;
}

QString opening(int Position, const QString &Name)
{
    return QStringLiteral("AutoOpenFiles opening file %1 (fn:%2)...").arg(Position).arg(Name);
}

// The names the drop dialog listed when it was shown.
QStringList listed(QDialog *Dialog)
{
    auto *dialog = qobject_cast<TfrmAllDragDrop *>(Dialog);
    return dialog ? dialog->Files() : QStringList{QStringLiteral("<not the drop dialog>")};
}

void clearLists()
{
    for (TSubtitles *list : {MainSubtitles, SecondSubtitles}) {
        list->Clear();
        list->FileName.clear();
        list->SetModified(false);
    }
}

} // namespace

// "cuewright -LOG Movie.avi movie.SRT notes.doc": the film opens, the subtitle file of its name goes with
// it (names compared without letter case), and the drop dialog offers notes.doc alone.
TEST(DroppedFilesStart, TheCommandLineOpensTheFilmWithItsSubtitlesAndOffersTheRest)
{
    qputenv("CW_AUDIO_SINK", "fakesink sync=true");
    QTemporaryDir program;
    QTemporaryDir work;
    ASSERT_TRUE(program.isValid() && work.isValid());
    const QString film = filmCopy(work.filePath(QStringLiteral("Movie.avi")));
    const QString subtitles = writeFile(work.filePath(QStringLiteral("movie.SRT")), threeSubs);
    const QString notes = writeFile(work.filePath(QStringLiteral("notes.doc")), "notes");
    ProgramLog log(work.path());
    ScriptedMessageBox box;

    CreateFreshProgramWindows();
    ProgramFolder = WidePathAddSeparator(program.path());
    ConfigFileName = QStringLiteral("./Cuewright.ini");
    frmMain->CommandLineParams = {QStringLiteral("-LOG"), film, subtitles, notes};
    frmMain->resize(1000, 700);
    frmMain->show();
    QStringList offered;
    {
        ModalDialogAnswerer user({[&offered](QDialog *d) {
            offered = listed(d);
            d->accept();
        }});
        frmMain->OnFirstExecute();
        ASSERT_EQ(user.seen.size(), 1);
        EXPECT_EQ(user.seen[0].Title, QStringLiteral("Cuewright - Drag & Drop"));
    }
    EXPECT_EQ(offered, QStringList{notes});
    EXPECT_TRUE(frmPlayer->GraphActive()) << box.Texts().join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(MovieFileName, film);
    EXPECT_EQ(MainSubtitles->FileName, subtitles);
    EXPECT_EQ(MainSubtitles->Count(), 3);
    EXPECT_TRUE(box.Texts().isEmpty()) << box.Texts().join(QLatin1Char('\n')).toStdString();
    const QString text = log.read();
    EXPECT_TRUE(holdsInOrder(text, {QStringLiteral("AskDragDropMore starting (files: 3)..."),
                                    QStringLiteral("AutoOpenFiles starting (files: 3)..."),
                                    QStringLiteral("MessageBox messages disabled"),
                                    QStringLiteral("Subtitles 1 (file \"%1\") loaded").arg(subtitles),
                                    opening(1, notes), opening(1, notes), QStringLiteral("AutoOpenFiles done."),
                                    QStringLiteral("AskDragDropMore done.")}))
        << text.toStdString();
    UnloadFilm();
    DestroyProgramWindows();
}

// The same with the program itself, started in the folder of the files with their bare names.
TEST(DroppedFilesStart, TheProgramStartedWithRelativeNamesOpensThemAndWaitsInTheDialog)
{
    QTemporaryDir work;
    ASSERT_TRUE(work.isValid());
    const QString film = filmCopy(work.filePath(QStringLiteral("Movie.avi")));
    const QString subtitles = writeFile(work.filePath(QStringLiteral("movie.SRT")), threeSubs);
    const QString notes = writeFile(work.filePath(QStringLiteral("notes.doc")), "notes");
    const QString logFile = work.filePath(QStringLiteral("Cuewright.log"));

    ProgramProcess p;
    ASSERT_TRUE(p.start(work.path(), {QStringLiteral("-LOG"), QStringLiteral("Movie.avi"), QStringLiteral("movie.SRT"),
                                      QStringLiteral("notes.doc")}));
    const QStringList expected{QStringLiteral("AskDragDropMore starting (files: 3)..."),
                               QStringLiteral("AutoOpenFiles starting (files: 3)..."),
                               QStringLiteral("Subtitles 1 (file \"%1\") loaded").arg(subtitles), opening(1, notes),
                               QStringLiteral("AutoOpenFiles done.")};
    const bool done = QTest::qWaitFor([&] { return holdsInOrder(QString::fromUtf8(bytesOf(logFile)), expected); }, HangDeadlineMs);
    // The drop dialog waits for the user once the automatic opening is done. A line sent to the remote
    // control now is read in the event loop the program is in, and dropped (it names no button): had
    // AskDragDropMore ended, its last line would come before that one.
    const QString dropped = QStringLiteral("WinLIRC: a line without a usable button name was dropped");
    const bool read = done && p.send("BEGIN\n")
                      && QTest::qWaitFor([&] { return holdsInOrder(QString::fromUtf8(bytesOf(logFile)), {dropped}); },
                                         HangDeadlineMs);
    const QString text = QString::fromUtf8(bytesOf(logFile));
    p.stop();
    EXPECT_TRUE(done) << text.toStdString();
    EXPECT_TRUE(read) << "the program did not read the remote control's line\n" << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("AskDragDropMore done."))) << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("MessageBox:"))) << text.toStdString();
    (void)film;
}

namespace {

class DroppedFiles : public ::testing::Test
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
        ProgramFolder = WidePathAddSeparator(program.path());
        UnloadFilm();
        frmMain->PlayListRoot->Clear();
        frmMain->AutoLoadSubtitles = false;
        frmInput->AutoOpenEnabled = true;
        frmPlayer->FEnqueue = false;
        clearLists();
    }

    void TearDown() override
    {
        UnloadFilm();
        frmInput->AutoOpenEnabled = true;
        clearLists();
    }

    QString file(const QString &Name, const QByteArray &Bytes) { return writeFile(work.filePath(Name), Bytes); }

    // The main list holds unsaved work.
    void loadUnsavedWork()
    {
        ScriptedMessageBox quiet;
        ASSERT_TRUE(frmMain->OpenSubFile(file(QStringLiteral("work.srt"), threeSubs), 0, -1));
        MainSubtitles->Items(0)->SetText(QStringLiteral("changed"));
        MainSubtitles->SetModified(true);
    }

    void expectUnsavedWorkKept()
    {
        EXPECT_EQ(MainSubtitles->FileName, work.filePath(QStringLiteral("work.srt")));
        ASSERT_EQ(MainSubtitles->Count(), 3);
        EXPECT_EQ(MainSubtitles->Items(0)->GetText(), QStringLiteral("changed"));
        EXPECT_TRUE(MainSubtitles->Modified());
    }

    QTemporaryDir program;
    QTemporaryDir work;
};

} // namespace

// Every kind the settings name: playlists, movie descriptions and workspaces open first (last to first),
// then the subtitle files last to first, so that the first one named stays loaded; what has no kind and
// a DVD's IFO file stay for the dialog. Each existing file is logged with its place in the list.
TEST_F(DroppedFiles, EachFileOpensAsTheKindOfItsExtension)
{
    const QString a = file(QStringLiteral("a.srt"), twoSubs);
    const QString b = file(QStringLiteral("b.srt"), threeSubs);
    const QString notes = file(QStringLiteral("notes.doc"), "notes");
    const QString list = file(QStringLiteral("list.m3u"), "#EXTM3U\r\none.avi\r\ntwo.avi\r\n");
    const QString workspace = file(QStringLiteral("state.wsp"), "[Workspace]\r\n");
    const QString ifo = file(QStringLiteral("VIDEO_TS.IFO"), "not a disc");
    ProgramLog log(work.path());
    QStringList files{a, notes, list, b, workspace, ifo};
    {
        // The workspace goes to the workspace opener, which tells whether it opened. The list's films are
        // missing: each is told, the first in the batch, the second when the list plays on past the first.
        ScriptedMessageBox box;
        AutoOpenFiles(files);
        const QStringList missingFilms{Format(S_MSG_FileNotExist, {work.filePath(QStringLiteral("one.avi"))}),
                                       Format(S_MSG_FileNotExist, {work.filePath(QStringLiteral("two.avi"))})};
        ASSERT_TRUE(QTest::qWaitFor([&] { return box.Texts().contains(missingFilms[1]); }, HangDeadlineMs));
        QStringList others = box.Texts();
        for (const QString &missing : missingFilms)
            EXPECT_EQ(others.removeAll(missing), 1) << missing.toStdString();
        for (const QString &text : std::as_const(others)) {
            EXPECT_EQ(text, QStringLiteral("These files could not be opened.\n") + workspace);
        }
    }
    ScriptedMessageBox box;
    EXPECT_EQ(files, (QStringList{notes, ifo}));
    EXPECT_EQ(MainSubtitles->FileName, a);
    EXPECT_EQ(MainSubtitles->Count(), 2);
    EXPECT_EQ(SecondSubtitles->Count(), 0);
    EXPECT_EQ(PlayListFileName, list);
    EXPECT_EQ(frmMain->PlayListRoot->Count(), 2);
    EXPECT_TRUE(MessageBoxesEnabled);
    const QString text = log.read();
    EXPECT_TRUE(holdsInOrder(text, {QStringLiteral("AutoOpenFiles starting (files: 6)..."), opening(6, ifo),
                                    opening(5, workspace), opening(4, b), opening(3, list), opening(2, notes),
                                    opening(1, a), opening(4, ifo), opening(3, b),
                                    QStringLiteral("Subtitles 1 (file \"%1\") loaded").arg(b), opening(2, notes),
                                    opening(1, a), QStringLiteral("Subtitles 1 (file \"%1\") loaded").arg(a),
                                    QStringLiteral("AutoOpenFiles done.")}))
        << text.toStdString();

    // A movie description opens its film and subtitles; a film pairs with the subtitle file of its
    // name in any folder and letter case, and a second film replaces the first.
    UnloadFilm();
    clearLists();
    const QString described = filmCopy(work.filePath(QStringLiteral("D/described.avi")));
    file(QStringLiteral("D/described.srt"), twoSubs);
    const QString mvd = file(QStringLiteral("D/described.mvd"), "[MAIN]\r\nTitle=Described\r\n[MOVIE]\r\nDirectory=.\r\n"
                                                                "AVIName=described.avi\r\n\r\n[SUBTITLES]\r\n"
                                                                "Directory=.\r\nFile=described.srt\r\n");
    QStringList descriptions{mvd};
    AutoOpenFiles(descriptions);
    EXPECT_TRUE(descriptions.isEmpty());
    EXPECT_EQ(MovieFileName, described);
    EXPECT_EQ(MainSubtitles->FileName, work.filePath(QStringLiteral("D/described.srt")));

    const QString first = filmCopy(work.filePath(QStringLiteral("first.avi")));
    const QString second = filmCopy(work.filePath(QStringLiteral("second.avi")));
    const QString paired = file(QStringLiteral("elsewhere/SECOND.srt"), threeSubs);
    QStringList films{paired, first, notes, second};
    AutoOpenFiles(films);
    EXPECT_EQ(films, QStringList{notes});
    EXPECT_EQ(MovieFileName, second);
    EXPECT_EQ(MainSubtitles->FileName, paired);
    EXPECT_TRUE(box.Texts().isEmpty()) << box.Texts().join(QLatin1Char('\n')).toStdString();
}

// With automatic detection off, every file goes to the dialog in the order dropped.
TEST_F(DroppedFiles, WithDetectionOffEveryFileGoesToTheDialog)
{
    const QString a = file(QStringLiteral("a.srt"), twoSubs);
    const QString notes = file(QStringLiteral("notes.doc"), "notes");
    frmInput->AutoOpenEnabled = false;
    ScriptedMessageBox box;
    QStringList offered;
    ModalDialogAnswerer user({[&offered](QDialog *d) {
        offered = listed(d);
        d->accept();
    }});
    QStringList files{notes, work.filePath(QStringLiteral("gone.srt")), a};
    EXPECT_TRUE(AskDragDropMore(files));
    EXPECT_EQ(offered, (QStringList{notes, work.filePath(QStringLiteral("gone.srt")), a}));
    EXPECT_EQ(MainSubtitles->Count(), 0);
    EXPECT_TRUE(box.calls.isEmpty());
}

// The dialog's buttons, each on a file whose extension tells nothing: the first selected file opens as
// the kind of the button and leaves the list, the next one is selected, and the dialog closes with OK
// when the list is empty. A missing file and one that does not open are told.
TEST_F(DroppedFiles, TheDialogsButtonsOpenTheSelectedFileAsTheirKind)
{
    const QString subs = file(QStringLiteral("subs.text"), twoSubs);
    const QString film = filmCopy(work.filePath(QStringLiteral("film.video")));
    const QString junkFilm = file(QStringLiteral("junk.video"), "this is no film");
    const QString described = filmCopy(work.filePath(QStringLiteral("D/described.avi")));
    // A movie description opens through the playlist, which tells descriptions by their extension.
    const QString mvd = file(QStringLiteral("D/described.mvd"),
                             "[MAIN]\r\nTitle=Described\r\n[MOVIE]\r\nDirectory=.\r\nAVIName=described.avi\r\n");
    const QString list = file(QStringLiteral("list.lst"), "#EXTM3U\r\none.avi\r\n");
    const QString a = file(QStringLiteral("a.srt"), threeSubs);
    const QString notes = file(QStringLiteral("notes.doc"), "notes");
    const QString gone = work.filePath(QStringLiteral("gone.text"));

    struct Case {
        const char *Name;
        QStringList Files;
        QAction *TfrmAllDragDrop::*Button;
        QStringList Left;   // what the list holds afterwards
        QString Message;    // the message told, if any
        std::function<bool()> Opened;
    };
    const Case cases[] = {
        {"1. sub", {subs, notes}, &TfrmAllDragDrop::aSubtitles, {notes}, QString(),
         [&] { return MainSubtitles->FileName == subs && MainSubtitles->Count() == 2; }},
        {"2. sub", {subs}, &TfrmAllDragDrop::aSubtitles2, {}, QString(),
         [&] { return SecondSubtitles->FileName == subs && SecondSubtitles->Count() == 2; }},
        {"A/V", {film}, &TfrmAllDragDrop::aFilm, {}, QString(),
         [&] { return MovieFileName == film && frmPlayer->GraphActive(); }},
        {"A/V on something that is no film", {junkFilm, notes}, &TfrmAllDragDrop::aFilm, {notes},
         QStringLiteral("These files could not be opened.\n") + junkFilm, [] { return !frmPlayer->GraphActive(); }},
        {"MVD", {mvd}, &TfrmAllDragDrop::aMVD, {}, QString(), [&] { return MovieFileName == described; }},
        // (The list's film is missing: that is told.)
        {"PLS", {list}, &TfrmAllDragDrop::aPLS, {}, Format(S_MSG_FileNotExist, {work.filePath(QStringLiteral("one.avi"))}),
         [&] { return PlayListFileName == list && frmMain->PlayListRoot->Count() == 1; }},
        {"a missing file", {gone, notes}, &TfrmAllDragDrop::aSubtitles, {notes},
         QStringLiteral("These files were not opened: they do not exist or are not ordinary files.\n") + gone,
         [] { return MainSubtitles->Count() == 0; }},
        {"Auto", {notes, a}, &TfrmAllDragDrop::aAutoOpen, {notes}, QString(),
         [&] { return MainSubtitles->FileName == a; }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.Name);
        UnloadFilm();
        frmMain->PlayListRoot->Clear();
        clearLists();
        ScriptedMessageBox box;
        TfrmAllDragDrop dialog;
        dialog.SetFiles(c.Files);
        ASSERT_TRUE(dialog.FileList->item(0)->isSelected());
        (dialog.*c.Button)->trigger();
        EXPECT_EQ(dialog.Files(), c.Left);
        EXPECT_TRUE(c.Opened());
        EXPECT_EQ(box.Texts(), c.Message.isEmpty() ? QStringList() : QStringList{c.Message});
        EXPECT_EQ(dialog.result(), int(c.Left.isEmpty() ? QDialog::Accepted : QDialog::Rejected));
        if (!c.Left.isEmpty()) {
            EXPECT_TRUE(dialog.FileList->item(0)->isSelected());
        }
        EXPECT_TRUE(MessageBoxesEnabled);
        EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    }

    // A changed list kept by the user: the file is not opened, and that is not a failure to tell.
    {
        loadUnsavedWork();
        ScriptedMessageBox keep({IDCANCEL});
        TfrmAllDragDrop dialog;
        dialog.SetFiles({subs});
        dialog.aSubtitles->trigger();
        EXPECT_EQ(keep.Texts(), QStringList{QStringLiteral("First subtitles not saved. Do you want to save them before loading the new subtitles?")});
        expectUnsavedWorkKept();
        MainSubtitles->SetModified(false);
    }

    // Nothing selected: the buttons do nothing; OK closes, and what is listed is not opened.
    clearLists();
    ScriptedMessageBox box;
    TfrmAllDragDrop dialog;
    dialog.SetFiles({a});
    dialog.FileList->clearSelection();
    dialog.aSubtitles->trigger();
    EXPECT_EQ(dialog.Files(), QStringList{a});
    dialog.btnCLose->click();
    EXPECT_EQ(dialog.result(), int(QDialog::Accepted));
    EXPECT_EQ(MainSubtitles->Count(), 0);
}

// Missing files, folders, a pipe (reading it would wait for ever), a path too long for the system and
// names with line breaks: one message names them, the rest of the drop opens, unsaved work stays.
TEST_F(DroppedFiles, MissingAndOddPathsAreToldOnceAndNothingIsLost)
{
    loadUnsavedWork();
    const QString pipe = work.filePath(QStringLiteral("pipe.srt"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    const QString folder = work.filePath(QStringLiteral("folder.avi"));
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString tooLong = work.filePath(QString(5000, QLatin1Char('x')) + QStringLiteral(".srt"));
    const QString broken = work.filePath(QStringLiteral("two\nlines.mvd"));
    const QString gone = work.filePath(QStringLiteral("gone.m3u"));
    const QString climbing = work.filePath(QStringLiteral("../../../../no/such/place.wsp"));
    const QString junk = file(QStringLiteral("junk.avi"), "this is no film");
    const QString second = file(QStringLiteral("second.srt"), twoSubs);
    ScriptedMessageBox box;
    QStringList files{pipe, folder, tooLong, junk, broken, QString(), gone, climbing};
    AutoOpenFiles(files);
    EXPECT_TRUE(files.isEmpty());
    // The film would replace the changed list: asked first, and kept (the box answers Cancel), so the
    // film is not tried and there is nothing more to tell about it.
    ASSERT_EQ(box.calls.size(), 2) << box.Texts().join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(box.calls[0].Text, QStringLiteral("First subtitles not saved. Do you want to save them?"));
    EXPECT_EQ(box.calls[1].Text,
              QStringList({QStringLiteral("These files were not opened: they do not exist or are not ordinary files."),
                           pipe, folder, tooLong, broken, QString(), gone, climbing})
                  .join(QLatin1Char('\n')));
    EXPECT_EQ(box.calls[1].Kind, MK_Warning);
    expectUnsavedWorkKept();
    EXPECT_FALSE(frmPlayer->GraphActive());

    QStringList more{second, work.filePath(QStringLiteral("also gone.srt"))};
    {
        ScriptedMessageBox keep({IDCANCEL});
        AutoOpenFiles(more);
        expectUnsavedWorkKept();
        EXPECT_EQ(SecondSubtitles->Count(), 0);
    }

    // The work let go, the junk film is tried, and told.
    ScriptedMessageBox letGo({IDNO});
    QStringList films{junk};
    AutoOpenFiles(films);
    ASSERT_EQ(letGo.calls.size(), 2) << letGo.Texts().join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(letGo.calls[1].Text, QStringLiteral("These files could not be opened.\n") + junk);
    EXPECT_FALSE(frmPlayer->GraphActive());
}

// A changed list is asked about before a dropped subtitle file replaces it, also in the middle of the
// batch; a box closed without an answer keeps the work and stops that file only.
TEST_F(DroppedFiles, AChangedListIsAskedAboutAndCancelStopsThatFileOnly)
{
    loadUnsavedWork();
    const QString b = file(QStringLiteral("b.srt"), twoSubs);
    const QString c = file(QStringLiteral("c.srt"), twoSubs);
    {
        ScriptedMessageBox box({IDCANCEL, IDCANCEL});
        QStringList files{b, c};
        AutoOpenFiles(files);
        EXPECT_TRUE(files.isEmpty());
        ASSERT_EQ(box.calls.size(), 2);
        EXPECT_EQ(box.calls[0].Text, QStringLiteral("First subtitles not saved. Do you want to save them before loading the new subtitles?"));
        expectUnsavedWorkKept();
    }
    // No lets the work go for the file asked about; the next one loads over an unchanged list.
    ScriptedMessageBox box({IDNO});
    QStringList files{b, c};
    AutoOpenFiles(files);
    EXPECT_EQ(box.calls.size(), 1);
    EXPECT_EQ(MainSubtitles->FileName, b);
    EXPECT_FALSE(MainSubtitles->Modified());
}

// A drop on the window: only local files are taken, names of any length, and they open once the drop
// is over; a drop that comes while another is being opened waits for it.
TEST_F(DroppedFiles, ADropOnTheWindowOpensItsLocalFilesAfterTheDrop)
{
    // A name of exactly 260 characters, and one far beyond what the old shell allowed.
    QString name260 = work.filePath(QStringLiteral("a"));
    name260 = work.filePath(QString(260 - name260.size() - 4 + 1, QLatin1Char('n')) + QStringLiteral(".srt"));
    ASSERT_EQ(name260.size(), 260);
    file(QFileInfo(name260).fileName(), twoSubs);
    QString deep = work.path();
    while (deep.size() < 1200)
        deep += QLatin1Char('/') + QString(200, QLatin1Char('d'));
    const QString deepFile = writeFile(deep + QStringLiteral("/deep.m3u"), "#EXTM3U\r\nx.avi\r\n");

    QMimeData data;
    data.setUrls({QUrl(QStringLiteral("https://example.com/remote.srt")), QUrl::fromLocalFile(name260),
                  QUrl(QStringLiteral("ftp://example.com/other.avi")), QUrl::fromLocalFile(deepFile)});
    QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(frmMain, &enter);
    EXPECT_TRUE(enter.isAccepted());
    QMimeData remoteOnly;
    remoteOnly.setUrls({QUrl(QStringLiteral("https://example.com/remote.srt"))});
    QDragEnterEvent refused(QPoint(10, 10), Qt::CopyAction, &remoteOnly, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(frmMain, &refused);
    EXPECT_FALSE(refused.isAccepted());

    ProgramLog log(work.path());
    ScriptedMessageBox box;
    QDropEvent drop(QPointF(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(frmMain, &drop);
    EXPECT_TRUE(drop.isAccepted());
    EXPECT_EQ(MainSubtitles->Count(), 0); // not yet: the drop is not over
    const QString second = file(QStringLiteral("second.srt"), threeSubs);
    QMimeData secondData;
    secondData.setUrls({QUrl::fromLocalFile(second)});
    QDragEnterEvent secondEnter(QPoint(10, 10), Qt::CopyAction, &secondData, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(frmMain, &secondEnter);
    QDropEvent secondDrop(QPointF(10, 10), Qt::CopyAction, &secondData, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(frmMain, &secondDrop);
    EXPECT_EQ(frmMain->DroppedFilesWaiting.size(), 2);
    ASSERT_TRUE(QTest::qWaitFor([] { return frmMain->DroppedFilesWaiting.isEmpty() && !frmMain->DroppedFilesBusy; }, HangDeadlineMs));
    EXPECT_EQ(PlayListFileName, deepFile);
    EXPECT_EQ(MainSubtitles->FileName, second);
    // The list's one film is missing: that is told, nothing else.
    EXPECT_EQ(box.Texts(), QStringList{Format(S_MSG_FileNotExist, {deep + QStringLiteral("/x.avi")})});
    const QString text = log.read();
    EXPECT_TRUE(holdsInOrder(text, {QStringLiteral("AskDragDropMore starting (files: 2)..."),
                                    QStringLiteral("Subtitles 1 (file \"%1\") loaded").arg(name260),
                                    QStringLiteral("AskDragDropMore done."),
                                    QStringLiteral("AskDragDropMore starting (files: 1)..."),
                                    QStringLiteral("Subtitles 1 (file \"%1\") loaded").arg(second),
                                    QStringLiteral("AskDragDropMore done.")}))
        << text.toStdString();
}

// A thousand files at once: the missing ones in one message that fits the screen, the others of no kind
// in the dialog, in their order.
TEST_F(DroppedFiles, AThousandFilesGiveOneMessageAndOneDialog)
{
    QStringList files;
    QStringList docs;
    QStringList missing;
    for (int i = 0; i < 500; ++i) {
        docs.append(file(QStringLiteral("notes%1.doc").arg(i), "notes"));
        missing.append(work.filePath(QStringLiteral("gone%1.srt").arg(i)));
        files << docs.last() << missing.last();
    }
    ScriptedMessageBox box;
    QStringList offered;
    ModalDialogAnswerer user({[&offered](QDialog *d) {
        offered = listed(d);
        d->accept();
    }});
    QElapsedTimer took;
    took.start();
    EXPECT_TRUE(AskDragDropMore(files));
    std::printf("A drop of 1000 files reached the dialog in %lld ms\n", static_cast<long long>(took.elapsed()));
    EXPECT_EQ(offered, docs);
    ASSERT_EQ(box.calls.size(), 1);
    const QStringList lines = box.calls[0].Text.split(QLatin1Char('\n'));
    EXPECT_EQ(lines, QStringList{QStringLiteral("These files were not opened: they do not exist or are not ordinary files.")}
                         + missing.mid(0, 10) + QStringList{QStringLiteral("... and 490 more")});
}

// Many subtitle files, most of them broken: the first named stays loaded and speaks for itself (its
// complaints window); the ones it replaces load quietly and those that loaded nothing are named in one
// message, so the user answers once, not once a file.
TEST_F(DroppedFiles, ManyBrokenSubtitleFilesAskForOneAnswer)
{
    const char *const brokenLines = "{10}{20}One\r\nthis is no subtitle\r\n{30}{40}Two\r\n";
    const QString first = file(QStringLiteral("first.sub"), brokenLines);
    QStringList files{first};
    QStringList empty;
    for (int i = 0; i < 200; ++i) {
        empty.append(file(QStringLiteral("empty%1.srt").arg(i), QByteArray()));
        files.append(empty.last());
        if (i % 50 == 0)
            files.append(file(QStringLiteral("lines%1.sub").arg(i), brokenLines));
    }
    ProgramLog log(work.path());
    ScriptedMessageBox box;
    ModalDialogAnswerer user({ModalDialogAnswerer::accept()});
    AutoOpenFiles(files);
    EXPECT_TRUE(files.isEmpty());
    EXPECT_EQ(MainSubtitles->FileName, first);
    EXPECT_EQ(MainSubtitles->Count(), 2);
    ASSERT_EQ(user.seen.size(), 1);
    EXPECT_EQ(user.seen[0].Prompt, QStringLiteral("1 errors (warnings) found on lines:"));
    ASSERT_EQ(box.calls.size(), 1);
    EXPECT_EQ(box.calls[0].Text.split(QLatin1Char('\n')),
              QStringList{QStringLiteral("These files could not be opened.")} + empty.mid(0, 10)
                  + QStringList{QStringLiteral("... and 190 more")});
    EXPECT_TRUE(log.read().contains(
        QStringLiteral("Subtitles 1 (file \"%1\") loaded with 1 errors (warnings)").arg(work.filePath(QStringLiteral("lines0.sub")))));
}
