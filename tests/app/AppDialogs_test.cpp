// The program's dialogs as a user meets them. Typing into a file dialog while a film plays: the dialog as
// the program makes it (Qt's own file dialog), the keys typed into its name box through the window, as a
// keyboard types them. What is typed stays in the dialog (a "/" of a path splits no playlist entry), keys
// held with Ctrl still reach their actions, and the name box's completer list goes with its dialog (it
// would take the next click in the main window only to close). Esc closes the dialog on top first. The
// drop dialog stands in the middle of the screen. A disc that fails with an exception while it opens
// leaves the main window tidied up as any failure does.
#include <QAbstractItemView>
#include <QApplication>
#include <QCompleter>
#include <QDir>
#include <QFileDialog>
#include <QLabel>
#include <QListWidget>
#include <QScreen>
#include <QToolButton>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QWindow>
#include <gtest/gtest.h>

#include "AllDragDropUnit.h"
#include "GlobalUnit.h"
#include "MediaGraph.h"
#include "MediaState.h"
#include "OpticalVolumes.h"
#include "MainUnit.h"
#include "MediaFixture.h"
#include "MediaWait.h"
#include "PlayListGeneralUnit.h"
#include "PlayerControlUnit.h"
#include "PlayListUnit.h"
#include "PlayerFormUnit.h"
#include "ProgramTexts.h"
#include "ProgramWindows.h"
#include "QStringPrinter.h"
#include "ScriptedMessageBox.h"
#include "StyleOrganizerUnit.h"
#include "SubtitlesUnit.h"
#include "TestFiles.h"
#include "VokCommonDialogs.h"
#include "VokConfigObject.h"
#include "VokOSDMenu.h"
#include "VokOSDMenuPages.h"

namespace {

const char *const twoSubs = "1\r\n00:00:00,500 --> 00:00:01,500\r\nHello\r\n\r\n2\r\n00:00:02,000 --> 00:00:03,000\r\nWorld\r\n";

// The completer lists of the program's windows that are on the screen.
QWidgetList completerListsShown()
{
    QWidgetList shown;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w->isVisible() && qobject_cast<QAbstractItemView *>(w) && (w->windowFlags() & Qt::Popup) == Qt::Popup)
            shown.append(w);
    return shown;
}

class FileDialogKeys : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        qputenv("CW_AUDIO_SINK", "fakesink sync=true");
        ShowProgramWindowsOnce(true);
    }

    void SetUp() override
    {
        ASSERT_TRUE(work.isValid());
        UnloadFilm();
        StartInFramesAt25Fps();
        frmMain->PlayListRoot->Clear();
        MainSubtitles->Clear();
        MainSubtitles->FileName.clear();
        MainSubtitles->SetModified(false);
    }

    void TearDown() override
    {
        UnloadFilm();
        frmMain->PlayListRoot->Clear();
        frmMain->mainPageControl->setCurrentIndex(0);
    }

    // A film of the playlist playing on the Player tab, the main window active, as a user has it.
    void playFilmOnThePlayerTab()
    {
        ASSERT_TRUE(frmMain->OpenFilmQueue(MediaFixture::instance().path(QStringLiteral("film25.avi")), false));
        ASSERT_EQ(frmMain->PlayListRoot->Count(), 1);
        ASSERT_TRUE(frmPlayer->Playing());
        frmMain->mainPageControl->setCurrentWidget(frmMain->TabSheetPlayerX);
        ShowProgramWindowsOnce(true);
        ASSERT_TRUE(frmMain->isActiveWindow());
    }

    // Runs Command, which opens a file dialog, and User on the dialog once it is on the screen. False when
    // no file dialog came.
    static bool inFileDialog(QAction *Command, const std::function<void(QFileDialog *)> &User)
    {
        bool seen = false;
        QTimer::singleShot(0, [&] {
            QFileDialog *dialog = nullptr;
            if (!QTest::qWaitFor([&] {
                    dialog = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
                    return dialog && dialog->isVisible() && dialog->windowHandle() && dialog->isActiveWindow();
                })) {
                if (QWidget *other = QApplication::activeModalWidget())
                    other->close();
                return;
            }
            seen = true;
            User(dialog);
            if (dialog->isVisible())
                dialog->reject();
        });
        Command->trigger();
        return seen;
    }

    // Types Text into the window of the dialog, one key after the other, as a keyboard does.
    static void type(QFileDialog *Dialog, const QString &Text)
    {
        for (const QChar c : Text)
            QTest::keyClick(Dialog->windowHandle(), c.toLatin1());
    }

    QTemporaryDir work;
};

} // namespace

TEST_F(FileDialogKeys, APathTypedIntoTheOpenDialogStaysThereWhileAFilmPlays)
{
    ScriptedMessageBox box;
    playFilmOnThePlayerTab();
    const QString subtitles = writeFile(work.filePath(QStringLiteral("subs/new/film.srt")), twoSubs);
    TPlayListItem *root = frmMain->PlayListRoot;
    TPlayListItem *entry = root->GetItem(0);

    QString typed;
    const bool seen = inFileDialog(frmMain->aOpenMainSub, [&](QFileDialog *Dialog) {
        EXPECT_EQ(Dialog->objectName(), QStringLiteral("OpenSubDialog"));
        EXPECT_TRUE(Dialog->testOption(QFileDialog::DontUseNativeDialog));
        auto *name = Dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
        ASSERT_TRUE(name);
        ASSERT_TRUE(name->hasFocus());
        name->clear();
        type(Dialog, subtitles);
        typed = name->text();
        // The film went on, its playlist whole.
        EXPECT_EQ(root->Count(), 1);
        EXPECT_EQ(root->GetItem(0), entry);
        QTest::keyClick(Dialog->windowHandle(), Qt::Key_Return);
    });
    ASSERT_TRUE(seen);
    EXPECT_EQ(typed, subtitles);
    EXPECT_EQ(root->Count(), 1);
    EXPECT_EQ(root->GetItem(0)->Count(), 0);
    EXPECT_EQ(MainSubtitles->FileName, subtitles);
    EXPECT_EQ(MainSubtitles->Count(), 2);
    EXPECT_TRUE(box.Texts().isEmpty()) << box.Texts().join(QLatin1Char('\n')).toStdString();

    // Keys that type nothing into the dialog follow the keys' own rules: Ctrl+/ still splits the entry
    // that plays, as it does everywhere.
    const bool again = inFileDialog(frmMain->aOpenMainSub, [&](QFileDialog *Dialog) {
        auto *name = Dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
        ASSERT_TRUE(name);
        const QString before = name->text();
        QTest::keyClick(Dialog->windowHandle(), Qt::Key_Slash, Qt::ControlModifier);
        EXPECT_EQ(name->text(), before);
    });
    ASSERT_TRUE(again);
    EXPECT_GT(root->Count() + root->GetItem(0)->Count(), 1);
}

TEST_F(FileDialogKeys, TheNameCompleterGoesWithItsDialog)
{
    ScriptedMessageBox box;
    playFilmOnThePlayerTab();
    const QString folder = work.filePath(QStringLiteral("subtitles"));
    for (const char *name : {"film one.srt", "film two.srt", "other.srt"})
        writeFile(folder + QLatin1Char('/') + QLatin1String(name), twoSubs);

    // The user types the first letters of a name in a folder the dialog has not read yet, sees the
    // completer's list, and takes the name with Enter.
    bool listSeen = false;
    const bool seen = inFileDialog(frmMain->aOpenMainSub, [&](QFileDialog *Dialog) {
        auto *name = Dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
        ASSERT_TRUE(name);
        name->clear();
        type(Dialog, folder + QStringLiteral("/fi"));
        listSeen = QTest::qWaitFor([] { return !completerListsShown().isEmpty(); });
        type(Dialog, QStringLiteral("lm one.srt"));
        QTest::keyClick(Dialog->windowHandle(), Qt::Key_Return);
    });
    ASSERT_TRUE(seen);
    EXPECT_TRUE(listSeen);
    EXPECT_EQ(MainSubtitles->FileName, folder + QStringLiteral("/film one.srt"));
    QApplication::processEvents();
    EXPECT_TRUE(completerListsShown().isEmpty());
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
}

// The playlist window is open and the style organizer over it: Esc closes the organizer, the window on
// top, and the next Esc the playlist window.
TEST(DialogKey, EscClosesTheWindowOnTopFirst)
{
    ShowProgramWindowsOnce(true);
    frmMain->aWndPlayList->trigger();
    ASSERT_TRUE(frmPlayList->isVisible());
    bool organizerShown = false;
    bool organizerClosed = false;
    bool playListOpen = false;
    QTimer::singleShot(0, [&] {
        organizerShown = QTest::qWaitFor([] {
            return QApplication::activeModalWidget() == frmStyleOrganizer && frmStyleOrganizer->isActiveWindow();
        });
        if (organizerShown)
            QTest::keyClick(frmStyleOrganizer->windowHandle(), Qt::Key_Escape);
        organizerClosed = !frmStyleOrganizer->isVisible();
        playListOpen = frmPlayList->isVisible();
        if (frmStyleOrganizer->isVisible())
            frmStyleOrganizer->reject();
    });
    frmMain->aWndStyles->trigger();
    ASSERT_TRUE(organizerShown);
    EXPECT_TRUE(organizerClosed);
    EXPECT_EQ(frmStyleOrganizer->result(), int(QDialog::Rejected));
    EXPECT_TRUE(playListOpen);
    // The user is back in the playlist window.
    QApplication::setActiveWindow(frmPlayList);
    QTest::keyClick(frmPlayList->windowHandle(), Qt::Key_Escape);
    EXPECT_FALSE(frmPlayList->isVisible());
}

// Files whose kind the program cannot tell go to the drop dialog, which stands in the middle of the
// screen wherever the main window is.
TEST(DropDialog, StandsInTheMiddleOfTheScreen)
{
    ShowProgramWindowsOnce(true);
    QTemporaryDir work;
    ASSERT_TRUE(work.isValid());
    const QString notes = writeFile(work.filePath(QStringLiteral("notes.doc")), "notes");
    const QRect screen = frmMain->screen()->availableGeometry();
    // The main window off to one side.
    const QPoint kept = frmMain->pos();
    frmMain->move(screen.topLeft() + QPoint(screen.width() / 3, screen.height() / 3));
    QRect shown;
    QStringList listed;
    QTimer::singleShot(0, [&] {
        if (!QTest::qWaitFor([] { return qobject_cast<TfrmAllDragDrop *>(QApplication::activeModalWidget()); }))
            return;
        auto *dialog = qobject_cast<TfrmAllDragDrop *>(QApplication::activeModalWidget());
        shown = dialog->frameGeometry();
        listed = dialog->Files();
        dialog->btnCLose->click();
    });
    QStringList files{notes};
    EXPECT_TRUE(AskDragDropMore(files));
    frmMain->move(kept);
    EXPECT_EQ(listed, QStringList{notes});
    ASSERT_FALSE(shown.isEmpty());
    EXPECT_LE((shown.center() - screen.center()).manhattanLength(), 2)
        << shown.center().x() << "," << shown.center().y() << " on a screen centred at " << screen.center().x() << ","
        << screen.center().y();
}

// A disc whose volume label cannot be read (the drive fails with an exception): the user is told that
// the film could not be opened, and the main window is tidied up as after any failure: the cursor and
// the audio button back, the path panel sized to the window again.
TEST(FilmOpeningFailure, AnExceptionWhileADiscOpensTidiesTheMainWindowUp)
{
    qputenv("CW_AUDIO_SINK", "fakesink sync=true");
    ShowProgramWindowsOnce(true);
    UnloadFilm();
    frmMain->DVDPatchEnabled = true;
    const int pathWidth = frmMain->panelPath->width();
    ASSERT_GT(pathWidth, 1);
    SetVolumeLabelReader([](const QString &) -> QString {
        // The failure comes while the window is in the middle of its work.
        frmMain->panelPath->setFixedWidth(1);
        throw std::runtime_error("the drive stopped answering");
    });
    ScriptedMessageBox box;
    frmMain->OpenFilm(MediaFixture::instance().dvd(), true, false, false);
    SetVolumeLabelReader(nullptr);
    EXPECT_EQ(box.Texts(), QStringList{S_MSG_MovieLoadError});
    EXPECT_FALSE(frmPlayer->GraphActive());
    EXPECT_EQ(MediaInfo.TimeUnits, 0);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    EXPECT_TRUE(frmPlayer->btnAudioSwitch->isEnabled());
    EXPECT_EQ(frmMain->panelPath->width(), pathWidth);
}

// The Open button's menu lists the discs in the optical drives, each with a disc's picture, and the
// player's on-screen menu lists them on its disc page with the player's picture of a disc. (No disc can
// be mounted here: the machine's volumes are replaced by two discs.)
TEST(DriveMenu, ListsTheDiscsWithTheirPictures)
{
    ShowProgramWindowsOnce();
    SetOpticalVolumeLister([] {
        return QList<TOpticalVolume>{{QStringLiteral("/media/cdrom0"), QStringLiteral("MY_FILM")},
                                     {QStringLiteral("/media/cdrom1"), QString()}};
    });
    QMenu *openMenu = frmMain->btnLoad->menu();
    ASSERT_TRUE(openMenu);
    emit openMenu->aboutToShow();
    SetOpticalVolumeLister(nullptr);
    const QList<QAction *> items = frmMain->miDVDSelectDrive->actions();
    ASSERT_EQ(items.size(), 2);
    EXPECT_EQ(items[0]->text(), QStringLiteral("MY_FILM"));
    EXPECT_EQ(items[1]->text(), QStringLiteral("/media/cdrom1"));
    for (QAction *item : items)
        EXPECT_FALSE(item->icon().isNull()) << item->text().toStdString();
    TVokOSDMenuPage *page = frmPlayer->OSDMenu->FindPage(QStringLiteral("OSDOpen.OSDODisc"));
    ASSERT_NE(page, frmPlayer->OSDMenu->RootItem());
    ASSERT_EQ(page->Items().Count(), 2);
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(page->Items().Items(i)->DisplayName, items[i]->text());
        EXPECT_EQ(page->Items().Items(i)->MenuPicture.data(), frmPlayer->PicDisc);
    }
    EXPECT_EQ(page->Items().Items(0)->Config()->StrValue, QStringLiteral("/media/cdrom0"));
    // The machine's own volumes again (none here).
    emit openMenu->aboutToShow();
}
