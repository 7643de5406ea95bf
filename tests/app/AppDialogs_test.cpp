// The program's dialogs as a user meets them. Typing into a file dialog while a film plays: the dialog as
// the program makes it (Qt's own file dialog), the keys typed into its name box through the window, as a
// keyboard types them. What is typed stays in the dialog (a "/" of a path splits no playlist entry), and
// so do the keys that move and edit there (Tab, Home, the arrows, Esc), in the file dialogs as in the
// other dialogs a user types into while a film plays; keys held with Ctrl still reach their actions, and
// the name box's completer list goes with its dialog (it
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
#include <QSignalSpy>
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
#include "AskTimeUnit.h"
#include "EditorFormUnit.h"
#include "GlobalUnit.h"
#include "HangDeadline.h"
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
#include "KeyboardSpy.h"
#include "ScriptedMessageBox.h"
#include "SearchUnit.h"
#include "StyleOrganizerUnit.h"
#include "SubtitlesUnit.h"
#include "TestFiles.h"
#include "VokCommonDialogs.h"
#include "VokConfigObject.h"
#include "VokOSDMenu.h"
#include "VokOSDMenuPages.h"
#include "VokValEdit.h"
#include "VirtualEditTreeExt.h"
#include "VokwareCombo.h"
#include "VokButtonValEdit.h"
#include "FilmDataUnit.h"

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

    // The same with the film's subtitles opened from a file, and the film played on (opening them paused it).
    void playFilmWithSubtitlesOnThePlayerTab()
    {
        playFilmOnThePlayerTab();
        if (HasFatalFailure())
            return;
        writeFile(work.filePath(QStringLiteral("film.srt")), twoSubs);
        ASSERT_TRUE(frmMain->OpenSubFile(work.filePath(QStringLiteral("film.srt")), 0, -1));
        frmPlayer->aPlayPause->trigger();
        ASSERT_TRUE(frmPlayer->Playing());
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
                }, HangDeadlineMs)) {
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
        listSeen = QTest::qWaitFor([] { return !completerListsShown().isEmpty(); }, HangDeadlineMs);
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

namespace {

// What the keys of the player would change: full screen, the subtitles shown, the playlist's entries.
struct PlayerLook {
    bool fullScreen;
    bool showSubs;
    int subtitleStream;
    int entries;
    bool operator==(const PlayerLook &) const = default;
};

PlayerLook playerLook()
{
    const TPlayListItem *root = frmMain->PlayListRoot;
    int entries = root->Count();
    for (int i = 0; i < root->Count(); ++i)
        entries += root->GetItem(i)->Count();
    return {frmPlayer->VideoFullScreen(), frmPlayer->FShowSubs, frmPlayer->FSubtitleStream, entries};
}

std::ostream &operator<<(std::ostream &Out, const PlayerLook &L)
{
    return Out << "full screen " << L.fullScreen << ", subtitles shown " << L.showSubs << ", stream "
               << L.subtitleStream << ", entries " << L.entries;
}

} // namespace

// Keys with which a user moves and edits in the name box (Tab to the next field and back, Home and End,
// the arrows, Backspace and Delete) do that in the dialog while a film plays on the Player tab, and
// none of them reaches the player (Tab is its full-screen key, Home its subtitle key). Esc cancels the
// dialog and leaves the playlist window open under it.
TEST_F(FileDialogKeys, KeysThatMoveAndEditStayInTheOpenDialogWhileAFilmPlays)
{
    ScriptedMessageBox box;
    playFilmWithSubtitlesOnThePlayerTab();
    ASSERT_FALSE(HasFatalFailure());
    frmMain->aWndPlayList->trigger();
    ASSERT_TRUE(frmPlayList->isVisible());
    ShowProgramWindowsOnce(true);
    const PlayerLook before = playerLook();
    KeyboardSpy spy;

    bool escClosed = false;
    const bool seen = inFileDialog(frmMain->aOpenMainSub, [&](QFileDialog *Dialog) {
        auto *name = Dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
        ASSERT_TRUE(name);
        ASSERT_TRUE(name->hasFocus());
        name->clear();
        type(Dialog, QStringLiteral("abcd"));
        QWindow *window = Dialog->windowHandle();
        const struct {
            const char *what;
            Qt::Key key;
            Qt::KeyboardModifiers modifiers;
            std::function<bool()> done; // what the key did in the dialog
        } cases[] = {
            {"Home", Qt::Key_Home, {}, [&] { return name->cursorPosition() == 0; }},
            {"End", Qt::Key_End, {}, [&] { return name->cursorPosition() == 4; }},
            {"Left", Qt::Key_Left, {}, [&] { return name->cursorPosition() == 3; }},
            {"Backspace", Qt::Key_Backspace, {}, [&] { return name->text() == QStringLiteral("abd"); }},
            {"Right", Qt::Key_Right, {}, [&] { return name->cursorPosition() == 3; }},
            {"Shift+Left", Qt::Key_Left, Qt::ShiftModifier, [&] { return name->selectedText() == QStringLiteral("d"); }},
            {"Delete", Qt::Key_Delete, {}, [&] { return name->text() == QStringLiteral("ab"); }},
            {"Up", Qt::Key_Up, {}, [&] { return name->text() == QStringLiteral("ab"); }},
            {"Page Down", Qt::Key_PageDown, {}, [&] { return name->text() == QStringLiteral("ab"); }},
            {"Tab", Qt::Key_Tab, {}, [&] { return Dialog->isAncestorOf(QApplication::focusWidget()) && !name->hasFocus(); }},
            {"Shift+Tab", Qt::Key_Backtab, Qt::ShiftModifier, [&] { return name->hasFocus(); }},
        };
        for (const auto &c : cases) {
            QTest::keyClick(window, c.key, c.modifiers);
            EXPECT_TRUE(c.done()) << c.what << ": the name box holds \"" << name->text().toStdString() << "\" with the caret at "
                                  << name->cursorPosition();
            EXPECT_EQ(playerLook(), before) << c.what;
            EXPECT_TRUE(spy.Fired.isEmpty()) << c.what << ": " << spy.Fired.join(QLatin1Char(' ')).toStdString();
            spy.Clear();
        }
        QTest::keyClick(window, Qt::Key_Escape);
        escClosed = !Dialog->isVisible();
    });
    ASSERT_TRUE(seen);
    EXPECT_TRUE(escClosed);
    EXPECT_TRUE(frmPlayList->isVisible());
    EXPECT_EQ(playerLook(), before);
    EXPECT_TRUE(spy.Fired.isEmpty()) << spy.Fired.join(QLatin1Char(' ')).toStdString();
    EXPECT_TRUE(frmPlayer->Playing());
    frmPlayList->close();
    EXPECT_TRUE(box.Texts().isEmpty()) << box.Texts().join(QLatin1Char('\n')).toStdString();
}

// The other dialogs with a text field that a user types into while a film plays on the Player tab: the
// time prompt of the playlist window (the loop offset) and the search window. What is typed there
// stays there: a "/" splits no playlist entry, Tab goes to the next field and not to full screen, Home
// goes to the start of the text.
TEST_F(FileDialogKeys, KeysTypedIntoTheOtherDialogsStayThereWhileAFilmPlays)
{
    ScriptedMessageBox box;
    playFilmWithSubtitlesOnThePlayerTab();
    ASSERT_FALSE(HasFatalFailure());
    const PlayerLook before = playerLook();

    // The film plays on past its subtitles: at every tick of the play timer the editor commits its
    // pending edit (there is no subtitle to follow).
    SeekToTime(5.0);
    PlayVideo();
    ASSERT_TRUE(frmPlayer->Playing());
    // Types into Field of Dialog through its window, as a keyboard does, and checks what each key did.
    // The user is slower than the play timer: it ticks between the typing and the next key, and what is
    // typed stays as typed.
    auto typeInto = [&](QWidget *Dialog, QLineEdit *Field, const QString &Text, const char *What) {
        QWindow *window = Dialog->windowHandle();
        ASSERT_TRUE(Field->hasFocus()) << What;
        KeyboardSpy spy;
        for (const QChar c : Text)
            QTest::keyClick(window, c.toLatin1());
        const QString typed = Field->text();
        QSignalSpy ticks(frmPlayer->PlayTimer, &QTimer::timeout);
        EXPECT_TRUE(QTest::qWaitFor([&] { return ticks.size() >= 2; }, HangDeadlineMs)) << What;
        EXPECT_EQ(Field->text(), typed) << What;
        QTest::keyClick(window, Qt::Key_Home);
        EXPECT_EQ(Field->cursorPosition(), 0) << What;
        QTest::keyClick(window, Qt::Key_Tab);
        EXPECT_FALSE(Field->hasFocus()) << What;
        EXPECT_TRUE(Dialog->isAncestorOf(QApplication::focusWidget())) << What;
        EXPECT_EQ(playerLook(), before) << What;
        EXPECT_TRUE(spy.Fired.isEmpty()) << What << ": " << spy.Fired.join(QLatin1Char(' ')).toStdString();
    };

    // The time prompt, from the playlist window's menu on the selected entry.
    frmMain->aWndPlayList->trigger();
    ASSERT_TRUE(frmPlayList->isVisible());
    // The window's own activation comes first: arriving after the prompt had the keyboard, it would
    // take the keyboard from the prompt's field (which then writes its time out whole) on a busy machine.
    ASSERT_TRUE(QTest::qWaitForWindowActive(frmPlayList, HangDeadlineMs));
    frmPlayList->SelectPlayListItem(frmMain->PlayListRoot->GetItem(0));
    QString typed;
    bool asked = false;
    QTimer::singleShot(0, [&] {
        TfrmAskTime *dialog = nullptr;
        asked = QTest::qWaitFor([&] {
            dialog = qobject_cast<TfrmAskTime *>(QApplication::activeModalWidget());
            return dialog && dialog->isActiveWindow();
        }, HangDeadlineMs);
        if (!asked) {
            if (QWidget *other = QApplication::activeModalWidget())
                other->close();
            return;
        }
        QLineEdit *field = dialog->edTime->EditLine();
        if (field && !field->hasFocus())
            field->setFocus();
        if (field) {
            field->selectAll();
            typeInto(dialog, field, QStringLiteral("1/"), "time prompt");
            typed = field->text();
        }
        dialog->reject();
    });
    frmPlayList->miOffsetLoop->trigger();
    ASSERT_TRUE(asked);
    EXPECT_TRUE(typed.contains(QLatin1Char('1'))) << typed.toStdString();
    frmPlayList->close();

    // The search window, opened on the editor's list and typed into while the player shows.
    ShowProgramWindowsOnce(true);
    frmEditor->aSearch->trigger();
    ASSERT_TRUE(frmSearch->isVisible());
    QApplication::setActiveWindow(frmSearch);
    ASSERT_TRUE(QTest::qWaitForWindowActive(frmSearch, HangDeadlineMs));
    frmSearch->edSearchFor->clear();
    frmSearch->edSearchFor->setFocus();
    ASSERT_EQ(frmMain->mainPageControl->currentWidget(), frmMain->TabSheetPlayerX);
    typeInto(frmSearch, frmSearch->edSearchFor, QStringLiteral("a/b"), "search window");
    EXPECT_EQ(frmSearch->edSearchFor->text(), QStringLiteral("a/b"));
    frmSearch->close();
    EXPECT_TRUE(frmPlayer->Playing());
    EXPECT_TRUE(box.Texts().isEmpty()) << box.Texts().join(QLatin1Char('\n')).toStdString();
}

// The playlist window is no dialog, but its fields take what is typed into them as a dialog's do while a
// film plays on the Player tab: none of the keys that type, move or edit there reaches the player (Tab is
// its full-screen key, Enter a synchronisation key). The property grid's editor of the list's name keeps
// Tab and takes its text with Enter; Esc there cancels the edit (the old name back, the list not
// changed), leaves the keyboard in the grid and the window open. In the loop time field Tab goes on to
// the next field; Esc where no edit is open closes the window, as before.
TEST_F(FileDialogKeys, KeysTypedIntoThePlayListWindowsFieldsStayThereWhileAFilmPlays)
{
    ScriptedMessageBox box;
    playFilmOnThePlayerTab();
    ASSERT_FALSE(HasFatalFailure());
    TPlayListItem *root = frmMain->PlayListRoot;
    ASSERT_FALSE(root->Modified);
    frmMain->aWndPlayList->trigger();
    ASSERT_TRUE(QTest::qWaitForWindowActive(frmPlayList, HangDeadlineMs));
    QWindow *window = frmPlayList->windowHandle();
    const PlayerLook before = playerLook();
    KeyboardSpy spy;
    auto nothingElseHappened = [&](const char *What) {
        EXPECT_EQ(playerLook(), before) << What;
        EXPECT_TRUE(spy.Fired.isEmpty()) << What << ": " << spy.Fired.join(QLatin1Char(' ')).toStdString();
        EXPECT_TRUE(frmPlayList->isVisible()) << What;
        EXPECT_TRUE(frmPlayer->Playing()) << What;
        spy.Clear();
    };

    // The list's name, on the grid's "PlayList" tab.
    frmPlayList->tcMovieData->setCurrentIndex(1);
    TVirtualEditTreeExt *props = frmPlayList->treeProps;
    ASSERT_EQ(frmPlayList->PropertyCode(0), mdName);
    auto editName = [&]() -> QWidget * {
        if (!props->EditNode(props->RootNode(0), 1))
            return nullptr;
        QWidget *editor = nullptr;
        const bool focused = QTest::qWaitFor([&] {
            editor = QApplication::focusWidget();
            return editor && props->viewport()->isAncestorOf(editor);
        }, HangDeadlineMs);
        return focused ? editor : nullptr;
    };
    QWidget *editor = editName();
    ASSERT_TRUE(editor);
    for (const char c : {'a', 'b', 'c'})
        QTest::keyClick(window, c);
    QTest::keyClick(window, Qt::Key_Home);
    QTest::keyClick(window, Qt::Key_Escape);
    EXPECT_FALSE(props->IsEditing());
    EXPECT_EQ(QApplication::focusWidget(), props) << "the keyboard left the grid for another field";
    EXPECT_EQ(root->GetName(), QString());
    EXPECT_FALSE(root->Modified);
    nothingElseHappened("Esc in the name's editor");

    editor = editName();
    ASSERT_TRUE(editor);
    for (const char c : {'a', 'b', 'c'})
        QTest::keyClick(window, c);
    // The grid's editor keeps Tab (the text stays as typed); Enter takes the text.
    QTest::keyClick(window, Qt::Key_Tab);
    EXPECT_TRUE(props->IsEditing());
    EXPECT_EQ(editor->property("text").toString(), QStringLiteral("abc"));
    nothingElseHappened("Tab in the name's editor");
    QTest::keyClick(window, Qt::Key_Return);
    EXPECT_FALSE(props->IsEditing());
    EXPECT_EQ(QApplication::focusWidget(), props) << "the keyboard left the grid for another field";
    EXPECT_EQ(root->GetName(), QStringLiteral("abc"));
    EXPECT_TRUE(root->Modified);
    nothingElseHappened("Enter in the name's editor");

    // The list's language, picked from its editor's list: Esc closes the open list, the next Esc the edit.
    int languageRow = -1;
    for (int row = 0; row < TfrmPlayList::PropertyRowCount; ++row)
        if (frmPlayList->PropertyCode(row) == 15)
            languageRow = row;
    ASSERT_GE(languageRow, 0);
    root->Modified = false;
    ASSERT_TRUE(props->EditNode(props->RootNode(languageRow), 1));
    TVokCombo *combo = nullptr;
    ASSERT_TRUE(QTest::qWaitFor([&] {
        combo = qobject_cast<TVokCombo *>(QApplication::focusWidget());
        return combo && props->viewport()->isAncestorOf(combo);
    }, HangDeadlineMs));
    QTest::keyClick(window, Qt::Key_Down, Qt::AltModifier); // opens the list
    ASSERT_TRUE(QTest::qWaitFor([&] { return combo->DroppedDown() && QApplication::activePopupWidget(); }, HangDeadlineMs));
    QWidget *list = QApplication::activePopupWidget();
    QTest::keyClick(list->windowHandle(), Qt::Key_Escape);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !list->isVisible() && !combo->DroppedDown(); }, HangDeadlineMs));
    EXPECT_TRUE(props->IsEditing());
    nothingElseHappened("Esc in the language's open list");
    QTest::keyClick(window, Qt::Key_Escape);
    EXPECT_FALSE(props->IsEditing());
    EXPECT_EQ(root->Language(), QString());
    EXPECT_FALSE(root->Modified);
    nothingElseHappened("Esc in the language's editor");

    // The loop's begin of the playing entry, a time field of the window.
    frmPlayList->SelectPlayListItem(root->GetItem(0));
    QLineEdit *loop = frmPlayList->edLoopBegin->InnerEdit();
    ASSERT_TRUE(loop);
    loop->setFocus();
    ASSERT_TRUE(QTest::qWaitFor([&] { return loop->hasFocus(); }, HangDeadlineMs));
    loop->selectAll();
    for (const char c : {'1', '2'})
        QTest::keyClick(window, c);
    QTest::keyClick(window, Qt::Key_Home);
    EXPECT_EQ(loop->cursorPosition(), 0);
    QTest::keyClick(window, Qt::Key_Tab);
    EXPECT_FALSE(loop->hasFocus());
    EXPECT_TRUE(loop->text().contains(QStringLiteral("12"))) << loop->text().toStdString();
    nothingElseHappened("keys in the loop field");

    // Esc without an edit open is the window's: it closes.
    loop->setFocus();
    ASSERT_TRUE(QTest::qWaitFor([&] { return loop->hasFocus(); }, HangDeadlineMs));
    QTest::keyClick(window, Qt::Key_Escape);
    EXPECT_FALSE(frmPlayList->isVisible());
    EXPECT_EQ(playerLook(), before);
    EXPECT_TRUE(frmPlayer->Playing());
    EXPECT_TRUE(box.Texts().isEmpty()) << box.Texts().join(QLatin1Char('\n')).toStdString();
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
        }, HangDeadlineMs);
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
        if (!QTest::qWaitFor([] { return qobject_cast<TfrmAllDragDrop *>(QApplication::activeModalWidget()); }, HangDeadlineMs))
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
    // The disc is named, and what went wrong.
    const QStringList told{S_MSG_MovieLoadError, MediaFixture::instance().dvd(), QStringLiteral("the drive stopped answering")};
    EXPECT_EQ(box.Texts(), QStringList{told.join(QLatin1Char('\n'))});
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
