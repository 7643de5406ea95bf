// The playlist window shows the list the player plays, whichever window changed it: a list opened from the
// main window (Open > Playlist, a drop) while the window is open, the list moving on at an entry's end (a
// Matroska film's chapters coming in as it plays), a disc playing on into its next title. The rows and the
// entry in bold are the list's as it is, on the screen, with no click to repaint them, and a row
// double-clicked plays the entry it shows.
#include <QAction>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QLineEdit>
#include <QMimeData>
#include <QScreen>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QUrl>
#include <QWindow>

#include "ModalDialogAnswerer.h"
#include "PlayListUnit.h"
#include "PlayerTestSupport.h"
#include "ScriptedMessageBox.h"
#include "VirtualEditTreeExt.h"

using namespace playertest;

namespace {

QString seamlessDisc;
QString chapterFilm;

// The grid's columns: the duration's cells start no editing when clicked.
constexpr int colName = 1;
constexpr int colDuration = 2;

class PlayListWindowFollows : public ::testing::Test
{
protected:
    // The disc and the film of chapters are made before the program starts.
    static void SetUpTestSuite()
    {
        seamlessDisc = MediaFixture::instance().dvdSeamless();
        chapterFilm = MediaFixture::instance().chapterFilm();
        startProgram();
    }
    void SetUp() override
    {
        ASSERT_TRUE(work.isValid());
        resetPlayer();
        grid = frmPlayList->treePlayList;
        frmPlayList->aStayExpanded->setChecked(false);
    }
    void TearDown() override
    {
        frmPlayList->hide();
        resetPlayer();
    }

    // A copy of the fixture's film Source in the test's folder, named Name.
    QString film(const char *Source, const char *Name)
    {
        const QString copy = work.filePath(QString::fromLatin1(Name));
        if (!QFile::exists(copy)) {
            EXPECT_TRUE(QFile::copy(MediaFixture::instance().path(QString::fromLatin1(Source)), copy)) << Name;
        }
        return copy;
    }
    // A playlist file in the test's folder naming Entries (beside it).
    QString list(const char *Name, const QByteArray &Entries)
    {
        const QString file = work.filePath(QString::fromLatin1(Name));
        QFile f(file);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write("#EXTM3U\r\n" + Entries);
        return file;
    }

    // The list File opened as the user opens one from the main window: Open > Playlist.
    static void openFromTheMainWindow(const QString &File)
    {
        ModalDialogAnswerer user({ModalDialogAnswerer::fileDialog(0, File)});
        frmMain->aOpenPlaylist->trigger();
        ASSERT_EQ(user.seen.size(), 1);
    }

    static void showTheWindow()
    {
        frmPlayList->ShowPlayList();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(frmPlayList, HangDeadlineMs));
    }

    // The grid as the screen shows it (what the window last painted), and as the grid paints the tree now.
    QImage shown() const
    {
        QWidget *viewport = grid->viewport();
        const QPoint at = viewport->mapTo(frmPlayList, QPoint(0, 0));
        return frmPlayList->screen()
            ->grabWindow(frmPlayList->winId(), at.x(), at.y(), viewport->width(), viewport->height())
            .toImage()
            .convertToFormat(QImage::Format_RGB32);
    }
    QImage painted() const { return grid->viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32); }
    // Waits until the screen shows the list as it is: what the window shows is what its grid paints from
    // the tree now, while State (when given) holds.
    ::testing::AssertionResult screenShowsTheList(const std::function<bool()> &State = {}) const
    {
        if (waitFor([&] { return (!State || State()) && shown() == painted(); }, HangDeadlineMs))
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << "the window does not show the list as it is";
    }

    // The caption of Item's row and whether the row paints Item in bold.
    QString caption(const TPlayListItem *Item) const { return grid->Text(frmPlayList->ItemNode(Item), colName); }
    bool bold(const TPlayListItem *Item) const
    {
        QFont font;
        QColor colour;
        grid->OnPaintText(grid, frmPlayList->ItemNode(Item), colName, ttNormal, font, colour);
        return font.bold();
    }

    // The user's click on the cell of Item's row in Column, with Modifiers held.
    void clickCell(const TPlayListItem *Item, int Column, Qt::KeyboardModifiers Modifiers = Qt::NoModifier) const
    {
        const QModelIndex row = frmPlayList->ItemNode(Item);
        ASSERT_TRUE(row.isValid()) << "the grid shows no row of " << Item->GetName().toStdString();
        const QPoint at = grid->visualRect(row.siblingAtColumn(Column)).center();
        ASSERT_TRUE(grid->viewport()->rect().contains(at)) << "the row of " << Item->GetName().toStdString() << " is not in sight";
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, Modifiers, at);
    }

    // The user's double click on the grid's top-level row Row (on its duration, which starts no editing):
    // the row is chosen, then double-clicked.
    void doubleClickRow(int Row) const
    {
        const QModelIndex cell = grid->model()->index(Row, colDuration);
        ASSERT_TRUE(cell.isValid()) << "the grid has no row " << Row + 1;
        const QPoint at = grid->visualRect(cell).center();
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, Qt::NoModifier, at);
        QTest::mouseDClick(grid->viewport(), Qt::LeftButton, Qt::NoModifier, at);
    }

    static TPlayListItem *root() { return frmMain->PlayListRoot; }

    // The entry Index of the list plays its film File.
    static bool plays(int Index, const QString &File)
    {
        return waitFor([&] {
            return root()->GetCurrentItem() == root()->GetItem(Index) && frmPlayer->GraphActive()
                   && MediaInfo.FileName == File && frmPlayer->Playing();
        });
    }

    QTemporaryDir work;
    TVirtualEditTreeExt *grid = nullptr;
};

} // namespace

// The window open on a list of six films, the second one playing; another list of two films opened from
// the main window (Open > Playlist, then a drop on it): at once the window shows the two entries, the first
// in bold, and a double click on the second row plays the second film of the new list.
TEST_F(PlayListWindowFollows, AListOpenedFromTheMainWindowIsShownAtOnceAndItsRowsPlayTheirEntries)
{
    QByteArray six;
    for (const char *name : {"e1.avi", "e2.avi", "e3.avi", "e4.avi", "e5.avi", "e6.avi"}) {
        film("film25.avi", name);
        six += QByteArray(name) + "\r\n";
    }
    const QString first = list("list.m3u", six);
    const QString f1 = film("film25.avi", "f1.avi");
    const QString f2 = film("forward.ts", "f2.ts");
    const QString second = list("list2.m3u", "f1.avi\r\nf2.ts\r\n");
    ScriptedMessageBox box;

    const std::pair<const char *, std::function<void()>> roads[] = {
        {"Open > Playlist", [&] { openFromTheMainWindow(second); }},
        {"dropped on the main window",
         [&] {
             QMimeData data;
             data.setUrls({QUrl::fromLocalFile(second)});
             QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
             QApplication::sendEvent(frmMain, &enter);
             ASSERT_TRUE(enter.isAccepted());
             QDropEvent drop(QPointF(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
             QApplication::sendEvent(frmMain, &drop);
             ASSERT_TRUE(drop.isAccepted());
             ASSERT_TRUE(waitFor([] { return frmMain->DroppedFilesWaiting.isEmpty() && !frmMain->DroppedFilesBusy; }));
         }},
    };
    for (const auto &[road, open] : roads) {
        SCOPED_TRACE(road);
        // The window open on the six films, as its own Open PlayList opened them; the second one played
        // from its row.
        showTheWindow();
        {
            ModalDialogAnswerer user({ModalDialogAnswerer::fileDialog(0, first)});
            frmPlayList->aOpenPls->trigger();
            ASSERT_EQ(user.seen.size(), 1);
        }
        ASSERT_EQ(root()->Count(), 6);
        ASSERT_TRUE(plays(0, work.filePath(QStringLiteral("e1.avi"))));
        ASSERT_NO_FATAL_FAILURE(doubleClickRow(1));
        ASSERT_EQ(root()->GetCurrentItem(), root()->GetItem(1));
        ASSERT_TRUE(plays(1, work.filePath(QStringLiteral("e2.avi"))));
        ASSERT_TRUE(screenShowsTheList());
        EXPECT_EQ(grid->RootNodeCount(), 6);
        EXPECT_TRUE(bold(root()->GetItem(1)));

        ASSERT_NO_FATAL_FAILURE(open());
        ASSERT_TRUE(plays(0, f1));
        ASSERT_EQ(root()->Count(), 2);
        // The window shows the new list: its two rows, the playing first entry in bold.
        ASSERT_TRUE(screenShowsTheList());
        EXPECT_EQ(grid->RootNodeCount(), 2);
        EXPECT_EQ(caption(root()->GetItem(0)), QStringLiteral("1: f1.avi"));
        EXPECT_EQ(caption(root()->GetItem(1)), QStringLiteral("2: f2.ts"));
        EXPECT_TRUE(bold(root()->GetItem(0)));
        EXPECT_FALSE(bold(root()->GetItem(1)));

        // The second row plays the second film of the new list.
        ASSERT_NO_FATAL_FAILURE(doubleClickRow(1));
        EXPECT_EQ(root()->GetCurrentItem(), root()->GetItem(1));
        EXPECT_TRUE(plays(1, f2));
        EXPECT_TRUE(screenShowsTheList());
        EXPECT_TRUE(bold(root()->GetItem(1)));
        UnloadFilm();
    }
    EXPECT_TRUE(box.Texts().isEmpty()) << box.Texts().join(QLatin1Char('\n')).toStdString();
}

// A film of 2 s, then a Matroska film of three chapters: at the first one's end the list moves on, the second
// film's chapters come in below its entry and its first chapter plays. The open window shows that at once:
// the chapters' rows (the window stays expanded), the first chapter in bold and the first film no longer.
TEST_F(PlayListWindowFollows, AtAnEntrysEndTheRowsAndTheBoldEntryFollowTheList)
{
    film("short.avi", "a.avi");
    ASSERT_TRUE(QFile::copy(chapterFilm, work.filePath(QStringLiteral("chapters.mkv"))));
    const QString films = list("films.m3u", "a.avi\r\nchapters.mkv\r\n");
    ScriptedMessageBox box;
    ASSERT_NO_FATAL_FAILURE(openFromTheMainWindow(films));
    ASSERT_TRUE(plays(0, work.filePath(QStringLiteral("a.avi"))));
    // The window shown while the first film plays, kept expanded.
    showTheWindow();
    frmPlayList->aStayExpanded->trigger();
    ASSERT_TRUE(frmPlayList->aStayExpanded->isChecked());
    ASSERT_TRUE(screenShowsTheList());
    TPlayListItem *a = root()->GetItem(0);
    TPlayListItem *chapters = root()->GetItem(1);
    ASSERT_EQ(grid->RootNodeCount(), 2);
    EXPECT_TRUE(bold(a));

    // The list moves on at the first film's end.
    ASSERT_TRUE(waitFor([&] { return chapters->Count() == 3 && root()->GetCurrentItem() == chapters->GetItem(0); }));
    ASSERT_TRUE(screenShowsTheList());
    EXPECT_EQ(grid->RootNodeCount(), 2);
    EXPECT_EQ(grid->ChildCount(frmPlayList->ItemNode(chapters)), 3);
    EXPECT_TRUE(grid->isExpanded(frmPlayList->ItemNode(chapters)));
    EXPECT_EQ(caption(chapters->GetItem(2)), QStringLiteral("2-3: ") + chapters->GetItem(2)->GetName());
    EXPECT_TRUE(bold(chapters->GetItem(0)));
    EXPECT_FALSE(bold(a));
    EXPECT_TRUE(box.Texts().isEmpty()) << box.Texts().join(QLatin1Char('\n')).toStdString();
}

// A disc opened as the user opens one, the window shown and expanded while its first title plays: as the
// disc plays on into its second title, the window shows that title's first chapter in bold at once.
TEST_F(PlayListWindowFollows, ADiscsNextTitleIsShownInBoldAtOnce)
{
    {
        ModalDialogAnswerer user({ModalDialogAnswerer::fileDialog(0, seamlessDisc + QStringLiteral("/VIDEO_TS/VIDEO_TS.IFO"))});
        frmMain->aOpenDVD->trigger();
        ASSERT_EQ(user.seen.size(), 1);
    }
    ASSERT_TRUE(frmPlayer->DVDMode());
    ASSERT_EQ(root()->Count(), 2);
    TPlayListItem *title1 = root()->GetItem(0);
    TPlayListItem *title2 = root()->GetItem(1);
    ASSERT_GT(title2->Count(), 0);
    ASSERT_TRUE(waitFor([&] { return title1->Contains(root()->GetCurrentItem()); }));
    showTheWindow();
    frmPlayList->aFullExpand->trigger();
    ASSERT_TRUE(screenShowsTheList());
    EXPECT_FALSE(bold(title2->GetItem(0)));

    // (The window is looked at while the title's first chapter plays: the disc plays on.)
    const auto titleTwoBold = [&] {
        bool others = false;
        for (int i = 0; i < title1->Count(); ++i)
            others = others || bold(title1->GetItem(i));
        return root()->GetCurrentItem() == title2->GetItem(0) && bold(title2->GetItem(0)) && !others;
    };
    ASSERT_TRUE(waitFor([&] { return root()->GetCurrentItem() == title2->GetItem(0); }));
    EXPECT_TRUE(screenShowsTheList(titleTwoBold));
}

// The window open on a list of a film, a Matroska film of chapters and a nested list of 40 films. The user
// paused the first film, opened the nested list's row in the window, scrolled down to its entries, picked two
// of them and is typing a new name into the second one's row ("My flm", the cursor moved back to mend it)
// when the film plays on and the list moves on into the Matroska film, whose chapters come in below its row.
// The window fills its rows again, and the name being typed, its cursor, the two rows picked, the nested
// list's open row and the rows in sight stay as they were; the name typed on goes to its entry.
TEST_F(PlayListWindowFollows, ANameBeingTypedAndTheRowsPickedOpenAndInSightStayAsTheListMovesOn)
{
    film("short.avi", "a.avi");
    ASSERT_TRUE(QFile::copy(chapterFilm, work.filePath(QStringLiteral("chapters.mkv"))));
    QByteArray forty;
    for (int i = 1; i <= 40; ++i)
        forty += QStringLiteral("n%1.avi\r\n").arg(i, 2, 10, QLatin1Char('0')).toLatin1();
    list("more.m3u", forty);
    const QString films = list("films.m3u", "a.avi\r\nchapters.mkv\r\nmore.m3u\r\n");
    ScriptedMessageBox box;
    ASSERT_NO_FATAL_FAILURE(openFromTheMainWindow(films));
    ASSERT_TRUE(plays(0, work.filePath(QStringLiteral("a.avi"))));
    PauseVideo();
    ASSERT_TRUE(waitFor([] { return !frmPlayer->Playing(); }));
    TPlayListItem *chapters = root()->GetItem(1);
    TPlayListItem *more = root()->GetItem(2);
    ASSERT_EQ(more->Count(), 40);

    showTheWindow();
    ASSERT_FALSE(frmPlayList->aStayExpanded->isChecked());
    ASSERT_NO_FATAL_FAILURE(doubleClickRow(2));
    ASSERT_TRUE(grid->isExpanded(frmPlayList->ItemNode(more)));
    grid->verticalScrollBar()->setValue(grid->verticalScrollBar()->maximum() / 2);
    TPlayListItem *top = frmPlayList->NodeItem(grid->indexAt(QPoint(0, 0)));
    ASSERT_TRUE(top && top->Parent() == more && more->IndexOf(top) > 0) << "the nested list's entries are not in sight";
    TPlayListItem *first = more->GetItem(more->IndexOf(top) + 1);
    TPlayListItem *second = more->GetItem(more->IndexOf(top) + 2);
    ASSERT_NO_FATAL_FAILURE(clickCell(first, colDuration));
    ASSERT_NO_FATAL_FAILURE(clickCell(second, colDuration, Qt::ControlModifier));
    // A click on the picked row's name starts its edit.
    ASSERT_NO_FATAL_FAILURE(clickCell(second, colName));
    ASSERT_TRUE(waitFor([&] { return grid->IsEditing(); }, HangDeadlineMs));
    auto *editor = qobject_cast<QLineEdit *>(grid->EditorControl());
    ASSERT_NE(editor, nullptr);
    QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(editor, QStringLiteral("My flm"));
    QTest::keyClick(editor, Qt::Key_Left);
    QTest::keyClick(editor, Qt::Key_Left);
    ASSERT_EQ(editor->text(), QStringLiteral("My flm"));
    ASSERT_EQ(chapters->Count(), 0);
    const std::vector<TPlayListItem *> picked{first, second};
    ASSERT_EQ(frmPlayList->SelectedItems(), picked);

    // The film plays on (the player's Play, from a remote control: the keyboard stays in the name) and the
    // list moves on at its end; the window fills its rows again.
    PlayVideo();
    ASSERT_TRUE(waitFor([&] {
        return chapters->Count() == 3 && root()->GetCurrentItem() == chapters->GetItem(0) && frmPlayList->ItemNode(chapters).isValid();
    }));
    EXPECT_EQ(grid->ChildCount(frmPlayList->ItemNode(chapters)), 3);
    EXPECT_TRUE(grid->isExpanded(frmPlayList->ItemNode(more)));
    EXPECT_EQ(frmPlayList->NodeItem(grid->indexAt(QPoint(0, 0))), top);
    EXPECT_EQ(frmPlayList->SelectedItems(), picked);
    EXPECT_EQ(frmPlayList->FocusedItem(), second);
    ASSERT_TRUE(grid->IsEditing());
    EXPECT_EQ(grid->EditNodeIndex(), frmPlayList->ItemNode(second));
    editor = qobject_cast<QLineEdit *>(grid->EditorControl());
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->text(), QStringLiteral("My flm"));
    EXPECT_EQ(editor->cursorPosition(), 4);

    // The name typed on, and Enter: it is the second entry's.
    QTest::keyClick(editor, Qt::Key_I);
    QTest::keyClick(editor, Qt::Key_Return);
    EXPECT_FALSE(grid->IsEditing());
    EXPECT_EQ(second->GetName(), QStringLiteral("My film"));
    EXPECT_EQ(first->GetName(), QStringLiteral("n%1.avi").arg(more->IndexOf(first) + 1, 2, 10, QLatin1Char('0')));
    EXPECT_TRUE(screenShowsTheList());
    EXPECT_TRUE(box.Texts().isEmpty()) << box.Texts().join(QLatin1Char('\n')).toStdString();
}
