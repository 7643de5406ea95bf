// The playlist window over the program's playlist, offscreen: the grid shows the tree as it is (numbered
// rows of nested lists, durations, loops, subtitle files) and follows every change; entries move by drag
// and drop and the move commands; loops typed and toggled below the grid are the entry's loop (and the
// player's, for the playing entry); the property grid edits the entry or the whole list; movie
// description files are exported under names made from the entries, never outside the chosen folder;
// empty names, huge texts and entries whose files are gone are shown and nothing breaks.
#include <QApplication>
#include <QDir>
#include <QDragEnterEvent>
#include <QFile>
#include <QFileInfo>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QSplitter>
#include <QToolBar>
#include <QTest>
#include <QTabWidget>
#include <QToolButton>
#include <QWindow>
#include <gtest/gtest.h>
#include <algorithm>

#include "GlobalUnit.h"
#include "FilmDataUnit.h"
#include "GlobalUnitWidgets.h"
#include "HangDeadline.h"
#include "MainUnit.h"
#include "MediaFixture.h"
#include "ModalDialogAnswerer.h"
#include "PlayListGeneralUnit.h"
#include "PlayListUnit.h"
#include "PlayerControlUnit.h"
#include "PlayerFormUnit.h"
#include "ProgramTexts.h"
#include "ProgramWindows.h"
#include "QStringPrinter.h"
#include "ScratchFolder.h"
#include "ScriptedMessageBox.h"
#include "SubtitlesUnit.h"
#include "DelphiFormat.h"
#include "VTEditors.h"
#include "VirtualEditTreeExt.h"
#include "VokButtonValEdit.h"
#include "VokOSDPanel.h"
#include "VokValEdit.h"

namespace {

TPlayListItem *root()
{
    return frmMain->PlayListRoot;
}

class PlayListWindowTest : public ::testing::Test, protected ScratchFolder
{
protected:
    static void SetUpTestSuite() { ShowProgramWindowsOnce(); }

    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        StartInFramesAt25Fps();
        root()->SetCurrentItem(nullptr);
        root()->Clear();
        root()->ClearOwnData();
        // The list as at start: no changes of the user's (the tests before made some).
        root()->Modified = false;
        SetMvdWriter({});
        frmPlayList->tcMovieData->setCurrentIndex(1);
        frmPlayList->show();
        grid = frmPlayList->treePlayList;
    }
    void TearDown() override
    {
        frmPlayList->hide();
        root()->SetCurrentItem(nullptr);
        root()->Clear();
        SetMvdWriter({});
    }

    // A new entry below Parent: file, name and length.
    static TPlayListItem *add(TPlayListItem *Parent, const QString &File, const QString &Name, Extended Length = 0)
    {
        TPlayListItem *item = Parent->GetItem(Parent->AddFile(File));
        item->SetName(Name);
        item->SetLength(Length);
        return item;
    }
    // A nested playlist file with three films.
    QString nestedList()
    {
        return write(QStringLiteral("nested.m3u"), "one.avi\r\ntwo.avi\r\nthree.avi\r\n");
    }
    QString text(const TPlayListItem *Item, int Column)
    {
        return grid->Text(frmPlayList->ItemNode(Item), Column);
    }
    QFont font(const TPlayListItem *Item, int Column)
    {
        QFont f;
        QColor c;
        grid->OnPaintText(grid, frmPlayList->ItemNode(Item), Column, ttNormal, f, c);
        return f;
    }
    // The property row that shows Code on the present tab, -1 when none does.
    int propertyRow(int Code)
    {
        for (int r = 0; r < TfrmPlayList::PropertyRowCount; ++r)
            if (frmPlayList->PropertyCode(r) == Code)
                return r;
        return -1;
    }
    static void pressEnter(QWidget *Target)
    {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
        QCoreApplication::sendEvent(Target, &press);
    }

    TVirtualEditTreeExt *grid = nullptr;
};

TEST_F(PlayListWindowTest, ANestedListShowsItsEntriesNumberedBelowItInItalics)
{
    add(root(), path(QStringLiteral("a.avi")), QStringLiteral("A"), 100);
    TPlayListItem *nested = add(root(), nestedList(), QStringLiteral("Nested"));
    add(root(), path(QStringLiteral("c.avi")), QStringLiteral("C"), 30);
    ASSERT_EQ(nested->Count(), 3);
    nested->GetItem(1)->SetLength(60);
    frmPlayList->RefreshPlayList();

    EXPECT_EQ(grid->RootNodeCount(), 3);
    EXPECT_EQ(grid->ChildCount(frmPlayList->ItemNode(nested)), 3);
    EXPECT_EQ(text(nested, 1), QStringLiteral("2: Nested"));
    const QStringList expected = {QStringLiteral("2-1: one.avi"), QStringLiteral("2-2: two.avi"), QStringLiteral("2-3: three.avi")};
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(text(nested->GetItem(i), 1), expected[i]);
    EXPECT_EQ(text(root()->GetItem(2), 1), QStringLiteral("3: C"));
    EXPECT_TRUE(font(nested, 1).italic());
    EXPECT_FALSE(font(root()->GetItem(0), 1).italic());
    // A nested list plays as long as its entries; it has no loop of its own.
    EXPECT_EQ(text(nested, 2), QStringLiteral("0:01:00"));
    EXPECT_EQ(text(nested, 3), QString());
    // The loop as stored: none at all, then one of 10..50 s with both points switched off.
    EXPECT_EQ(text(root()->GetItem(0), 3), QStringLiteral("0:00:00 <-> 0:00:00"));
    EXPECT_TRUE(font(root()->GetItem(0), 3).italic()); // no loop point set
    root()->GetItem(0)->SetLoop(TLoopInfo{10, 50, false, false});
    EXPECT_EQ(text(root()->GetItem(0), 3), QStringLiteral("0:00:10 <-> 0:00:50"));
    EXPECT_TRUE(font(root()->GetItem(0), 3).italic());
    EXPECT_EQ(text(root()->GetItem(0), 2), QStringLiteral("0:01:40"));
    // Two levels: the image column is 2 x 18 + 16 pixels wide.
    EXPECT_EQ(grid->Header()->Column(0)->Width(), 52);
    EXPECT_EQ(frmPlayList->ImageColumnWidth(), 52);
    // A column made wider by the user takes its room from the name column.
    const int nameWidth = grid->Header()->Column(1)->Width();
    grid->header()->resizeSection(2, grid->Header()->Column(2)->Width() + 30);
    EXPECT_EQ(grid->Header()->Column(1)->Width(), nameWidth - 30);
    grid->header()->resizeSection(2, grid->Header()->Column(2)->Width() - 30);
    EXPECT_EQ(grid->Header()->Column(1)->Width(), nameWidth);

    // The playing entry is bold; an entry without entries below it has the single-entry image.
    root()->SetCurrentItem(nested->GetItem(1));
    EXPECT_TRUE(font(nested->GetItem(1), 1).bold());
    EXPECT_FALSE(font(nested->GetItem(0), 1).bold());
    int image = -1;
    grid->OnGetImageIndex(grid, frmPlayList->ItemNode(nested), 0, image);
    EXPECT_EQ(image, 8);
    grid->OnGetImageIndex(grid, frmPlayList->ItemNode(root()->GetItem(0)), 0, image);
    EXPECT_EQ(image, 9);
}

TEST_F(PlayListWindowTest, DroppingOntoANestedListMakesTheEntryItsFirstEntry)
{
    TPlayListItem *a = add(root(), path(QStringLiteral("a.avi")), QStringLiteral("A"), 10);
    TPlayListItem *nested = add(root(), nestedList(), QStringLiteral("Nested"));
    TPlayListItem *c = add(root(), path(QStringLiteral("c.avi")), QStringLiteral("C"), 30);
    frmPlayList->RefreshPlayList();
    const Extended nestedLength = nested->GetLength();

    frmPlayList->SelectPlayListItem(c);
    frmPlayList->DropOnto(nested);
    ASSERT_EQ(nested->Count(), 4);
    EXPECT_EQ(nested->GetItem(0), c);
    EXPECT_EQ(root()->Count(), 2);
    EXPECT_EQ(nested->GetLength(), nestedLength + 30);
    EXPECT_EQ(text(c, 1), QStringLiteral("2-1: C"));
    EXPECT_EQ(frmPlayList->FocusedItem(), c);
    EXPECT_EQ(grid->SelectedCount(), 1);
    EXPECT_TRUE(grid->isExpanded(frmPlayList->ItemNode(nested))); // the moved entry is in sight

    // Onto another entry: just before it, in its list.
    frmPlayList->DropOnto(a);
    EXPECT_EQ(root()->GetItem(0), c);
    EXPECT_EQ(root()->GetItem(1), a);
    EXPECT_EQ(text(a, 1), QStringLiteral("2: A"));

    // A nested list dropped onto one of its own entries stays where it is.
    frmPlayList->SelectPlayListItem(nested);
    frmPlayList->DropOnto(nested->GetItem(0));
    EXPECT_EQ(root()->GetItem(2), nested);
    EXPECT_EQ(nested->Count(), 3);

    // Drags from outside the program are not taken.
    QMimeData outside;
    outside.setData(QStringLiteral("application/x-cuewright-playlist-row"), QByteArray());
    const QPoint onA = grid->visualRect(frmPlayList->ItemNode(a)).center();
    QDragEnterEvent enter(onA, Qt::MoveAction, &outside, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(grid->viewport(), &enter);
    EXPECT_FALSE(enter.isAccepted());
}

TEST_F(PlayListWindowTest, LoopsTypedAndToggledBelowTheGridAreTheEntrysLoop)
{
    TPlayListItem *film = add(root(), path(QStringLiteral("film.avi")), QStringLiteral("Film"), 100);
    TPlayListItem *other = add(root(), path(QStringLiteral("other.avi")), QStringLiteral("Other"), 50);
    frmPlayList->RefreshPlayList();
    root()->SetCurrentItem(film);
    frmPlayList->SelectPlayListItem(film);
    EXPECT_FALSE(frmPlayList->edLoopBegin->ReadOnly());
    EXPECT_TRUE(frmPlayList->btnLoopBegin->isEnabled());

    // 10 s typed as frames (250 at 25 fps), Enter; then the begin switched on.
    SetButtonValEditFrames(frmPlayList->edLoopBegin, true, 250);
    pressEnter(frmPlayList->edLoopBegin->InnerEdit());
    EXPECT_EQ(film->Loop().LoopBegin, 10);
    EXPECT_FALSE(film->Loop().LoopBEnabled);
    EXPECT_EQ(film->PlayDuration(), 100);
    frmPlayList->btnLoopBegin->click();
    EXPECT_TRUE(film->Loop().LoopBEnabled);
    EXPECT_EQ(film->PlayDuration(), 90);
    EXPECT_EQ(root()->GetLength(), 140);
    EXPECT_EQ(text(film, 2), QStringLiteral("0:01:30"));
    EXPECT_EQ(text(film, 3), QStringLiteral("[0:00:10 <-> 0:00:00"));
    EXPECT_FALSE(font(film, 3).italic());
    // The playing entry's loop is the player's at once.
    EXPECT_EQ(GetButtonValEditTime(frmPlayer->edLoopBegin), 10.0);
    EXPECT_EQ(root()->GetCurrentItem()->Loop().LoopBegin, 10);

    // The entries after it start earlier in the playlist's time.
    root()->SetCurrentItem(other);
    EXPECT_EQ(root()->PlayOffset(), 90);
    root()->SetCurrentItem(film);

    // The end: 80 s in time units, switched on.
    SetButtonValEditTime(frmPlayList->edloopEnd, true, 80);
    pressEnter(frmPlayList->edloopEnd->InnerEdit());
    frmPlayList->btnLoopEnd->click();
    EXPECT_EQ(film->Loop(), (TLoopInfo{10, 80, true, true}));
    EXPECT_EQ(film->PlayDuration(), 70);
    EXPECT_EQ(text(film, 3), QStringLiteral("[0:00:10 <-> 0:01:20]"));

    // Another entry's loop leaves the player alone.
    SetButtonValEditTime(frmPlayer->edLoopBegin, true, 3);
    frmPlayList->SelectPlayListItem(other);
    EXPECT_FALSE(frmPlayList->btnLoopBegin->isChecked());
    SetButtonValEditTime(frmPlayList->edLoopBegin, true, 5);
    pressEnter(frmPlayList->edLoopBegin->InnerEdit());
    frmPlayList->btnLoopBegin->click();
    EXPECT_EQ(other->Loop(), (TLoopInfo{5, 0, true, false}));
    EXPECT_EQ(GetButtonValEditTime(frmPlayer->edLoopBegin), 3.0);
    EXPECT_EQ(film->Loop(), (TLoopInfo{10, 80, true, true}));

    // Selecting the film again shows its loop; deleting it clears it.
    frmPlayList->SelectPlayListItem(film);
    EXPECT_TRUE(frmPlayList->btnLoopBegin->isChecked());
    EXPECT_TRUE(frmPlayList->btnLoopEnd->isChecked());
    EXPECT_EQ(GetButtonValEditTime(frmPlayList->edloopEnd), 80.0);
    frmPlayList->aDeleteLoop->trigger();
    EXPECT_EQ(film->Loop(), EmptyLoopInfo);
    EXPECT_EQ(root()->GetLength(), 145);
    EXPECT_FALSE(frmPlayList->btnLoopBegin->isChecked());

    // Without a selected entry the loop controls are off.
    grid->UnselectAll();
    EXPECT_TRUE(frmPlayList->edLoopBegin->ReadOnly());
    EXPECT_FALSE(frmPlayList->btnLoopEnd->isEnabled());
}

// With no entry selected the loop fields are read-only: what is typed there changes nothing, and Tab and
// Shift+Tab typed into them move the keyboard on to the next field and back, as in any field.
TEST_F(PlayListWindowTest, TabAndShiftTabMoveOnFromAReadOnlyLoopField)
{
    add(root(), path(QStringLiteral("film.avi")), QStringLiteral("Film"), 100);
    frmPlayList->RefreshPlayList();
    // The window as the user opens it, from the main window's menu.
    frmPlayList->hide();
    ShowProgramWindowsOnce(true);
    frmMain->aWndPlayList->trigger();
    ASSERT_TRUE(QTest::qWaitForWindowActive(frmPlayList, HangDeadlineMs));
    grid->UnselectAll();
    QWindow *window = frmPlayList->windowHandle();
    for (TVokButtonValEdit *field : {frmPlayList->edLoopBegin, frmPlayList->edloopEnd}) {
        SCOPED_TRACE(field->objectName().toStdString());
        ASSERT_TRUE(field->ReadOnly());
        QLineEdit *box = field->InnerEdit();
        QTest::mouseClick(box, Qt::LeftButton);
        ASSERT_TRUE(QTest::qWaitFor([&] { return box->hasFocus(); }, HangDeadlineMs));
        const QString shown = box->text();
        QTest::keyClick(window, '5');
        EXPECT_EQ(box->text(), shown);
        QTest::keyClick(window, Qt::Key_Tab);
        EXPECT_FALSE(box->hasFocus()) << "Tab stayed in the read-only field";
        EXPECT_TRUE(frmPlayList->isAncestorOf(QApplication::focusWidget()));
        QTest::keyClick(window, Qt::Key_Backtab, Qt::ShiftModifier);
        EXPECT_TRUE(box->hasFocus()) << "Shift+Tab did not come back to the field";
        EXPECT_EQ(box->text(), shown);
    }
    EXPECT_TRUE(frmPlayList->isVisible());
}

TEST_F(PlayListWindowTest, TheExportNamesFilesAfterTheEntriesInsideTheChosenFolder)
{
    root()->SetName(QStringLiteral("Series"));
    add(root(), path(QStringLiteral("a.avi")), QStringLiteral("A"));
    add(root(), path(QStringLiteral("a.srt")), QStringLiteral("Subtitles"));
    add(root(), path(QStringLiteral("b.mkv")), QStringLiteral("B"));
    add(root(), path(QStringLiteral("c.avi")), QStringLiteral("../x"));
    add(root(), path(QStringLiteral("d.avi")), QStringLiteral("Who? <Me>: \"yes\"|no"));
    frmPlayList->RefreshPlayList();
    QStringList written;
    SetMvdWriter([&](const QString &FileName, TPlayListItem *) {
        written.append(FileName);
        QFile file(FileName);
        return file.open(QIODevice::WriteOnly) && file.write("[Micro DVD Ini File]\r\n") > 0;
    });
    const QString folder = path(QStringLiteral("out"));
    ASSERT_TRUE(QDir().mkpath(folder));

    ScriptedMessageBox box;
    {
        ModalDialogAnswerer answers({ModalDialogAnswerer::fileDialog(0, folder)});
        frmPlayList->btnExportMVD->click();
    }
    const QStringList expected = {QStringLiteral("Series - A.CD1.mvd"), QStringLiteral("Series - B.CD3.mvd"),
                                  QStringLiteral("Series - ..x.CD4.mvd"), QStringLiteral("Series - Who Me yes no.CD5.mvd")};
    ASSERT_EQ(written.size(), expected.size());
    for (int i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(QFileInfo(written[i]).fileName(), expected[i]);
        EXPECT_EQ(QFileInfo(written[i]).absolutePath(), QDir(folder).absolutePath());
    }
    EXPECT_EQ(QDir(folder).entryList(QDir::Files, QDir::Name).size(), 4);
    EXPECT_FALSE(QFileInfo::exists(path(QStringLiteral("x.CD4.mvd"))));
    ASSERT_EQ(box.calls.size(), 1);
    EXPECT_EQ(box.calls[0].Text, QStringLiteral("4 files exported."));

    // Without a name of the list, a name that climbs is still a name in the folder; a name too long for
    // the file system is cut to fit it.
    root()->SetName(QString());
    root()->GetItem(3)->SetName(QStringLiteral("../../etc/x"));
    root()->GetItem(4)->SetName(QString(100000, QChar(0x017E)));
    written.clear();
    EXPECT_EQ(frmPlayList->ExportMVDs(folder), 4);
    EXPECT_EQ(QFileInfo(written[2]).fileName(), QStringLiteral("....etcx.CD4.mvd"));
    EXPECT_LE(QFileInfo(written[3]).fileName().toUtf8().size(), 255);
    EXPECT_TRUE(QFileInfo::exists(written[3]));
    for (const QString &file : written)
        EXPECT_EQ(QFileInfo(file).absolutePath(), QDir(folder).absolutePath());

    // A typed folder that is not there keeps the dialog open, and the user is told why; the folder then
    // chosen gets the files.
    written.clear();
    const QString nowhere = path(QStringLiteral("not/there"));
    bool keptOpen = false;
    {
        ModalDialogAnswerer answers({[&](QDialog *d) {
            auto *name = d->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
            ASSERT_TRUE(name);
            name->setText(nowhere);
            d->accept();
            keptOpen = d->isVisible() && d->result() != QDialog::Accepted;
            name->setText(folder);
            d->accept();
        }});
        frmPlayList->btnExportMVD->click();
    }
    EXPECT_TRUE(keptOpen);
    ASSERT_EQ(box.calls.size(), 3);
    EXPECT_EQ(box.calls[1].Text, Format(S_MSG_FolderNotExist, {nowhere}));
    EXPECT_EQ(box.calls[1].Kind, MK_Error);
    EXPECT_EQ(box.calls[2].Text, QStringLiteral("4 files exported."));
    EXPECT_EQ(written.size(), 4);
    EXPECT_FALSE(QFileInfo::exists(nowhere));

    // Cancelling the folder choice exports nothing.
    written.clear();
    {
        ModalDialogAnswerer answers({ModalDialogAnswerer::reject()});
        frmPlayList->btnExportMVD->click();
    }
    EXPECT_TRUE(written.isEmpty());
    EXPECT_EQ(box.calls.size(), 3);
}

TEST_F(PlayListWindowTest, ThePropertyGridEditsTheEntryOrTheWholeList)
{
    TPlayListItem *film = add(root(), path(QStringLiteral("film.avi")), QStringLiteral("Film"));
    frmPlayList->RefreshPlayList();
    TVirtualEditTreeExt *props = frmPlayList->treeProps;

    // The "PlayList" tab shows the list's own data and has no file name row.
    frmPlayList->tcMovieData->setCurrentIndex(1);
    EXPECT_EQ(propertyRow(11), -1);
    EXPECT_EQ(props->Text(props->RootNode(0), 0), S_MD_Name);
    ASSERT_TRUE(props->EditNode(props->RootNode(0), 1));
    props->CurrentEditLink()->SetEditText(QStringLiteral("My | list\r\nof films"));
    props->EndEditNode();
    EXPECT_EQ(root()->GetName(), QStringLiteral("My   list of films"));
    EXPECT_EQ(film->GetName(), QStringLiteral("Film"));

    // The "Selected item" tab shows the focused entry; its file name is changed through the button only.
    frmPlayList->SelectPlayListItem(film);
    frmPlayList->tcMovieData->setCurrentIndex(0);
    EXPECT_EQ(frmPlayList->PropertyTarget(), film);
    EXPECT_EQ(propertyRow(14), -1);
    const int fileRow = propertyRow(11);
    ASSERT_GE(fileRow, 0);
    EXPECT_EQ(props->Text(props->RootNode(fileRow), 1), film->FileName());
    ASSERT_TRUE(props->EditNode(props->RootNode(fileRow), 1));
    props->CurrentEditLink()->SetEditText(QStringLiteral("typed.avi"));
    props->EndEditNode();
    EXPECT_EQ(film->FileName(), path(QStringLiteral("film.avi")));
    // A language picked from the list.
    const int languageRow = propertyRow(15);
    ASSERT_TRUE(props->EditNode(props->RootNode(languageRow), 1));
    props->CurrentEditLink()->SetEditText(QStringLiteral("Esperanto"));
    props->EndEditNode();
    EXPECT_EQ(film->Language(), QStringLiteral("Esperanto"));

    // The note's "..." button opens the memo editor; its text comes back as one line.
    const int noteRow = propertyRow(16);
    ASSERT_TRUE(props->EditNode(props->RootNode(noteRow), 1));
    {
        ModalDialogAnswerer answers({[](QDialog *d) {
            d->findChild<QPlainTextEdit *>(QStringLiteral("memo"))->setPlainText(QStringLiteral("first\nsecond|third\n"));
            d->accept();
        }});
        frmPlayList->treePropsButtonClick(1);
    }
    EXPECT_FALSE(props->IsEditing());
    EXPECT_EQ(film->Note(), QStringLiteral("first second third"));

    // With no row focused the tab shows no entry: the labels with empty values, none of them editable,
    // and the list's own data is not reached through it.
    grid->UnselectAll();
    EXPECT_EQ(frmPlayList->PropertyTarget(), nullptr);
    const int nameRow = propertyRow(2);
    EXPECT_EQ(props->Text(props->RootNode(nameRow), 0), S_MD_Name);
    EXPECT_TRUE(props->Text(props->RootNode(nameRow), 1).isEmpty());
    EXPECT_FALSE(props->EditNode(props->RootNode(nameRow), 1));
    EXPECT_FALSE(props->EditNode(props->RootNode(fileRow), 1));
    EXPECT_FALSE(props->EditNode(props->RootNode(noteRow), 1));
    {
        ModalDialogAnswerer answers;
        frmPlayList->treePropsButtonClick(1);
        frmPlayList->btnParser->click();
        EXPECT_TRUE(answers.seen.isEmpty());
    }
    EXPECT_EQ(root()->GetName(), QStringLiteral("My   list of films"));
    EXPECT_TRUE(root()->Note().isEmpty());
    // The "PlayList" tab still shows the list.
    frmPlayList->tcMovieData->setCurrentIndex(1);
    EXPECT_EQ(frmPlayList->PropertyTarget(), root());
    EXPECT_EQ(props->Text(props->RootNode(0), 1), QStringLiteral("My   list of films"));
}

TEST_F(PlayListWindowTest, APropertyEditGoesToTheEntryItWasReadFromAndFilesChangeThroughTheirButtons)
{
    TPlayListItem *a = add(root(), path(QStringLiteral("a.avi")), QStringLiteral("A"));
    TPlayListItem *b = add(root(), path(QStringLiteral("b.avi")), QStringLiteral("B"));
    frmPlayList->RefreshPlayList();
    TVirtualEditTreeExt *props = frmPlayList->treeProps;
    frmPlayList->tcMovieData->setCurrentIndex(0);
    frmPlayList->SelectPlayListItem(a);

    // Focusing a value starts its editing.
    QSignalSpy started(props, &TVirtualEditTree::editingStarted);
    props->SetFocusedNode(props->RootNode(propertyRow(16)));
    props->SetFocusedColumn(1);
    ASSERT_TRUE(started.wait(HangDeadlineMs));
    ASSERT_TRUE(props->IsEditing());
    props->CurrentEditLink()->SetEditText(QStringLiteral("Note of A"));
    // Another entry chosen meanwhile: the note still goes to A.
    frmPlayList->SelectPlayListItem(b);
    EXPECT_FALSE(props->IsEditing());
    EXPECT_EQ(a->Note(), QStringLiteral("Note of A"));
    EXPECT_TRUE(b->Note().isEmpty());

    // An edit whose entry was removed meanwhile is dropped.
    ASSERT_TRUE(props->EditNode(props->RootNode(propertyRow(16)), 1));
    props->CurrentEditLink()->SetEditText(QStringLiteral("lost"));
    TPlayListItem::DeleteItem(b);
    props->EndEditNode();
    EXPECT_EQ(a->Note(), QStringLiteral("Note of A"));
    frmPlayList->RefreshPlayList();

    // The file name's button: a playlist chosen becomes the entry's entries at once.
    frmPlayList->SelectPlayListItem(a);
    const QString list = nestedList();
    ASSERT_TRUE(props->EditNode(props->RootNode(propertyRow(11)), 1));
    {
        ModalDialogAnswerer answers({ModalDialogAnswerer::fileDialog(0, list)});
        frmPlayList->treePropsButtonClick(1);
    }
    EXPECT_EQ(a->FileName(), list);
    EXPECT_EQ(a->Count(), 3);
    EXPECT_EQ(grid->ChildCount(frmPlayList->ItemNode(a)), 3);
    EXPECT_EQ(frmPlayList->FocusedItem(), a);

    // The subtitle file's second button clears it; the playing entry's main list follows.
    TPlayListItem *one = a->GetItem(0);
    one->SubtitleFile = path(QStringLiteral("one.srt"));
    root()->SetCurrentItem(one);
    frmPlayList->SelectPlayListItem(one);
    const int subtitleRow = propertyRow(12);
    EXPECT_EQ(props->Text(props->RootNode(subtitleRow), 1), one->SubtitleFile);
    ASSERT_TRUE(props->EditNode(props->RootNode(subtitleRow), 1));
    frmPlayList->treePropsButtonClick(2);
    EXPECT_TRUE(one->SubtitleFile.isEmpty());
    EXPECT_EQ(text(one, 4), QString());
}

TEST_F(PlayListWindowTest, AListOpenedInTheWindowReplacesOrJoinsTheEntries)
{
    add(root(), path(QStringLiteral("old.avi")), QStringLiteral("Old"));
    frmPlayList->RefreshPlayList();
    const QString list = nestedList();
    frmPlayList->btnListQueue->setChecked(true);
    {
        ModalDialogAnswerer answers({ModalDialogAnswerer::fileDialog(0, list)});
        frmPlayList->aOpenPls->trigger();
    }
    ASSERT_EQ(root()->Count(), 4);
    EXPECT_EQ(text(root()->GetItem(3), 1), QStringLiteral("4: three.avi"));
    frmPlayList->btnListQueue->setChecked(false);
    {
        ModalDialogAnswerer answers({ModalDialogAnswerer::fileDialog(0, list)});
        frmPlayList->aOpenPls->trigger();
    }
    EXPECT_EQ(root()->Count(), 3);
    EXPECT_EQ(grid->RootNodeCount(), 3);
    EXPECT_EQ(text(root()->GetItem(0), 1), QStringLiteral("1: one.avi"));
    {
        ModalDialogAnswerer answers({ModalDialogAnswerer::reject()});
        frmPlayList->aOpenPls->trigger();
    }
    EXPECT_EQ(root()->Count(), 3);
}

TEST_F(PlayListWindowTest, TheNameIsEditedInTheGridAndEmptyOrHugeNamesAreShown)
{
    TPlayListItem *film = add(root(), path(QStringLiteral("gone.avi")), QString());
    TPlayListItem *other = add(root(), path(QStringLiteral("other.avi")), QStringLiteral("Other"));
    frmPlayList->RefreshPlayList();
    EXPECT_EQ(text(film, 1), QStringLiteral("1: "));

    const QModelIndex node = frmPlayList->ItemNode(film);
    ASSERT_TRUE(grid->EditNode(node, 1));
    EXPECT_EQ(grid->CurrentEditLink()->GetEditText(), QString()); // the name, not the caption
    grid->CurrentEditLink()->SetEditText(QStringLiteral("Pasted|name"));
    grid->EndEditNode();
    EXPECT_EQ(film->GetName(), QStringLiteral("Pasted name"));
    EXPECT_EQ(text(film, 1), QStringLiteral("1: Pasted name"));

    // A huge name (as a playlist file may bring) is shown and edited without harm.
    const QString huge = QString(1000000, QLatin1Char('x'));
    other->SetName(huge);
    EXPECT_TRUE(text(other, 1).startsWith(QStringLiteral("2: xxx")));
    grid->viewport()->repaint();
    ASSERT_TRUE(grid->EditNode(frmPlayList->ItemNode(other), 1));
    grid->CancelEditNode();
    EXPECT_EQ(other->GetName(), huge);

    // An entry whose film is gone is played as any other and nothing breaks.
    frmPlayList->SelectPlayListItem(film);
    frmPlayList->treePlayListDblClick(node);
    EXPECT_EQ(root()->GetCurrentItem(), film);
    EXPECT_TRUE(font(film, 1).bold());
}

TEST_F(PlayListWindowTest, MovingAndRemovingEntries)
{
    TPlayListItem *a = add(root(), path(QStringLiteral("a.avi")), QStringLiteral("A"), 10);
    TPlayListItem *film = add(root(), path(QStringLiteral("film.mkv")), QStringLiteral("Film"), 60);
    TPlayListItem *c = add(root(), path(QStringLiteral("c.avi")), QStringLiteral("C"), 30);
    // The film in two chapters, which inherit its subtitles.
    for (int i = 0; i < 2; ++i) {
        TPlayListItem *chapter = add(film, path(QStringLiteral("film.mkv")), QStringLiteral("Chapter %1").arg(i + 1), 30);
        chapter->InheritSubtitles = true;
    }
    frmPlayList->RefreshPlayList();

    frmPlayList->SelectPlayListItem(c);
    frmPlayList->aMoveUp->trigger();
    EXPECT_EQ(root()->GetItem(1), c);
    EXPECT_EQ(frmPlayList->FocusedItem(), c);
    frmPlayList->SelectPlayListItem(a);
    frmPlayList->aMoveUp->trigger(); // already first
    EXPECT_EQ(root()->GetItem(0), a);
    frmPlayList->aMoveDown->trigger();
    EXPECT_EQ(root()->GetItem(1), a);

    // A chapter moved one level up lands just before its film.
    TPlayListItem *second = film->GetItem(1);
    frmPlayList->SelectPlayListItem(second);
    frmPlayList->aMoveLevelUp->trigger();
    EXPECT_EQ(root()->IndexOf(second), root()->IndexOf(film) - 1);
    EXPECT_EQ(film->Count(), 1);
    EXPECT_EQ(text(second, 1), QStringLiteral("%1: Chapter 2").arg(root()->IndexOf(second) + 1));

    // The film selected with its chapter goes once, with its chapter; a chapter alone stays.
    TPlayListItem *first = film->GetItem(0);
    grid->FullExpand();
    frmPlayList->SelectPlayListItem(first);
    frmPlayList->aRemoveFile->trigger();
    EXPECT_EQ(film->Count(), 1);
    frmPlayList->SelectPlayListItem(film);
    grid->SetSelected(frmPlayList->ItemNode(first), true);
    root()->SetCurrentItem(first);
    const int before = root()->Count();
    frmPlayList->aRemoveFile->trigger();
    EXPECT_EQ(root()->Count(), before - 1);
    for (int i = 0; i < root()->Count(); ++i)
        EXPECT_NE(root()->GetItem(i), film); // gone (compared by address only)
    EXPECT_EQ(root()->GetCurrentItem(), nullptr);
    EXPECT_EQ(grid->RootNodeCount(), root()->Count());
}

TEST_F(PlayListWindowTest, ClearingTheNamesAsksFirst)
{
    add(root(), path(QStringLiteral("a.avi")), QStringLiteral("A"));
    TPlayListItem *nested = add(root(), nestedList(), QStringLiteral("Nested"));
    frmPlayList->RefreshPlayList();
    {
        ScriptedMessageBox box({IDNO});
        frmPlayList->aClearNames->trigger();
        ASSERT_EQ(box.calls.size(), 1);
        EXPECT_EQ(box.calls[0].Text, S_MSG_ClearAllNames);
    }
    EXPECT_EQ(text(root()->GetItem(0), 1), QStringLiteral("1: A"));
    {
        ScriptedMessageBox box({IDYES});
        frmPlayList->aClearNames->trigger();
    }
    EXPECT_EQ(text(root()->GetItem(0), 1), QStringLiteral("1: "));
    EXPECT_EQ(text(nested->GetItem(2), 1), QStringLiteral("2-3: "));
    EXPECT_EQ(nested->GetName(), QStringLiteral("Nested")); // not a play-order entry
}

TEST_F(PlayListWindowTest, TheContextMenuActsOnTheSelectedTopLevelEntries)
{
    TPlayListItem *a = add(root(), path(QStringLiteral("a.avi")), QStringLiteral("A"), 100);
    TPlayListItem *b = add(root(), path(QStringLiteral("b.avi")), QStringLiteral("B"), 100);
    TPlayListItem *c = add(root(), path(QStringLiteral("c.avi")), QStringLiteral("C"), 100);
    a->SetLoop({10, 50, true, true});
    c->SetLoop({20, 0, true, false});
    frmPlayList->RefreshPlayList();
    frmPlayList->SelectPlayListItem(a);
    grid->SetSelected(frmPlayList->ItemNode(c), true);

    {
        ModalDialogAnswerer answers({[](QDialog *d) {
            auto *edit = d->findChild<TVokValEdit *>(QStringLiteral("edTime"));
            edit->SetFloatValue(-15);
            d->accept();
        }});
        frmPlayList->miOffsetLoop->trigger();
    }
    EXPECT_EQ(a->Loop(), (TLoopInfo{0, 35, true, true}));
    EXPECT_EQ(c->Loop(), (TLoopInfo{5, 0, true, false}));
    EXPECT_EQ(b->Loop(), EmptyLoopInfo);

    {
        ModalDialogAnswerer answers({ModalDialogAnswerer::reject()});
        frmPlayList->miOffsetLoop->trigger();
    }
    EXPECT_EQ(a->Loop(), (TLoopInfo{0, 35, true, true}));

    a->SubtitleFile = path(QStringLiteral("a.srt"));
    c->SubtitleFile = path(QStringLiteral("c.srt"));
    b->SubtitleFile = path(QStringLiteral("b.srt"));
    frmPlayList->miSubtitlesRemove->trigger();
    EXPECT_TRUE(a->SubtitleFile.isEmpty());
    EXPECT_TRUE(c->SubtitleFile.isEmpty());
    EXPECT_EQ(text(b, 4), QStringLiteral("b.srt"));
}

TEST_F(PlayListWindowTest, RemovedSubtitlesEmptyTheMainListOnlyForThePlayingEntryAndAskFirst)
{
    TPlayListItem *a = add(root(), path(QStringLiteral("a.avi")), QStringLiteral("A"));
    TPlayListItem *b = add(root(), path(QStringLiteral("b.avi")), QStringLiteral("B"));
    a->SubtitleFile = write(QStringLiteral("a.srt"), "1\r\n00:00:01,000 --> 00:00:02,000\r\nA\r\n");
    b->SubtitleFile = write(QStringLiteral("b.srt"), "1\r\n00:00:01,000 --> 00:00:02,000\r\nB\r\n");
    frmPlayList->RefreshPlayList();
    root()->SetCurrentItem(b);
    // The playing entry's subtitles are in the main list, with unsaved work.
    {
        ScriptedMessageBox quiet;
        ASSERT_TRUE(frmMain->OpenSubFile(b->SubtitleFile, 0, -1));
    }
    MainSubtitles->Items(0)->SetText(QStringLiteral("unsaved work"));
    MainSubtitles->SetModified(true);
    const auto workKept = [] {
        return MainSubtitles->Count() == 1 && MainSubtitles->Items(0)->GetText() == QStringLiteral("unsaved work")
            && MainSubtitles->Modified();
    };

    // Another entry loses its file: the main list is none of its business.
    {
        ScriptedMessageBox box;
        frmPlayList->SelectPlayListItem(a);
        frmPlayList->miSubtitlesRemove->trigger();
        EXPECT_TRUE(a->SubtitleFile.isEmpty());
        EXPECT_TRUE(box.Texts().isEmpty()) << box.Texts().join(QLatin1Char('\n')).toStdString();
        EXPECT_TRUE(workKept());
    }
    // The playing entry loses its file: the user is asked first, and Cancel keeps the list and the
    // entry's file.
    {
        ScriptedMessageBox box({IDCANCEL});
        frmPlayList->SelectPlayListItem(b);
        frmPlayList->miSubtitlesRemove->trigger();
        EXPECT_EQ(b->SubtitleFile, path(QStringLiteral("b.srt")));
        ASSERT_EQ(box.calls.size(), 1);
        EXPECT_EQ(box.calls[0].Text, Format(S_MSG_SubtitlesNotSaved, {S_SUB_Main}));
        EXPECT_EQ(box.calls[0].Buttons, MB_YESNOCANCEL);
        EXPECT_TRUE(workKept());
    }
    // The whole list's own file cleared in the property grid: the playing entry does not take its file
    // from the list, so nothing is asked.
    root()->SubtitleFile = path(QStringLiteral("a.srt"));
    TVirtualEditTreeExt *props = frmPlayList->treeProps;
    frmPlayList->tcMovieData->setCurrentIndex(1);
    ASSERT_TRUE(props->EditNode(props->RootNode(propertyRow(12)), 1));
    {
        ScriptedMessageBox box;
        frmPlayList->treePropsButtonClick(2);
        EXPECT_TRUE(root()->SubtitleFile.isEmpty());
        EXPECT_TRUE(box.Texts().isEmpty()) << box.Texts().join(QLatin1Char('\n')).toStdString();
        EXPECT_TRUE(workKept());
    }
    // The playing entry's file cleared by the grid's button: asked again, No lets the work go.
    b->SubtitleFile = path(QStringLiteral("b.srt"));
    frmPlayList->tcMovieData->setCurrentIndex(0);
    frmPlayList->SelectPlayListItem(b);
    ASSERT_TRUE(props->EditNode(props->RootNode(propertyRow(12)), 1));
    {
        ScriptedMessageBox box({IDNO});
        frmPlayList->treePropsButtonClick(2);
        EXPECT_EQ(box.calls.size(), 1);
    }
    EXPECT_TRUE(b->SubtitleFile.isEmpty());
    EXPECT_EQ(MainSubtitles->Count(), 0);
    EXPECT_TRUE(MainSubtitles->FileName.isEmpty());
    MainSubtitles->SetModified(false);
}

} // namespace

TEST_F(PlayListWindowTest, HidingTheWindowShowsTheEditedMovieDataOnThePlayersMoviePage)
{
    TPlayListItem *film = add(root(), path(QStringLiteral("film.avi")), QStringLiteral("Film"));
    root()->RebuildPlayOrder();
    root()->SetCurrentItem(film);
    frmPlayList->show();
    film->MovieData().SetField(mdOriginalName, QStringLiteral("Edited in the window"));
    frmPlayList->hide();
    EXPECT_EQ(frmPlayer->osdMovieInfo->Values()[0], QStringLiteral("Edited in the window"));
    root()->SetCurrentItem(nullptr);
}

// The splitter between the entry grid and the editor panel keeps 35 pixels for either of them, however
// the user drags it and however small the window gets; a window made smaller takes the grid's room first.
TEST_F(PlayListWindowTest, TheSplitterKeeps35PixelsForTheGridAndForTheEditorPanel)
{
    QSplitter *splitter = frmPlayList->Splitter;
    const auto sized = [&](int Height) {
        frmPlayList->resize(700, Height);
        return QTest::qWaitFor([&] { return frmPlayList->height() == Height && splitter->height() + frmPlayList->tlbPlayList->height() <= Height; }, HangDeadlineMs);
    };
    // The user drags the splitter's handle to the window's Y (in the splitter's own pixels).
    const auto drag = [&](int Y) {
        QSplitterHandle *handle = splitter->handle(1);
        const QPoint from = handle->rect().center();
        const QPoint to(from.x(), from.y() + Y - handle->y());
        auto send = [&](QEvent::Type Type, const QPoint &At, Qt::MouseButtons Buttons) {
            QMouseEvent e(Type, QPointF(At), QPointF(handle->mapToGlobal(At)), Qt::LeftButton, Buttons, Qt::NoModifier);
            QCoreApplication::sendEvent(handle, &e);
        };
        send(QEvent::MouseButtonPress, from, Qt::LeftButton);
        send(QEvent::MouseMove, to, Qt::LeftButton);
        send(QEvent::MouseButtonRelease, to, Qt::NoButton);
    };
    const int handleWidth = splitter->handleWidth();
    ASSERT_TRUE(sized(500));

    drag(0);
    EXPECT_EQ(splitter->sizes().at(0), 35);
    EXPECT_EQ(frmPlayList->treePlayList->height(), 35);
    drag(splitter->height());
    EXPECT_EQ(splitter->sizes().at(1), 35);
    EXPECT_EQ(frmPlayList->panelEditor->height(), 35);

    // A tall editor panel: the window made small leaves the grid its 35 pixels, and the panel the rest.
    drag(100);
    const int panel = frmPlayList->panelEditor->height();
    ASSERT_GT(panel, 200);
    ASSERT_TRUE(sized(180));
    EXPECT_EQ(frmPlayList->treePlayList->height(), 35);
    EXPECT_EQ(frmPlayList->panelEditor->height(), splitter->height() - 35 - handleWidth);
    // Made taller again, the grid grows; the panel keeps what it had.
    const int small = frmPlayList->panelEditor->height();
    ASSERT_TRUE(sized(600));
    EXPECT_EQ(frmPlayList->panelEditor->height(), small);
    EXPECT_EQ(frmPlayList->treePlayList->height(), splitter->height() - small - handleWidth);

    // A small editor panel: the window made small takes the grid's room down to 35 pixels, then the
    // panel's down to 35.
    drag(splitter->height());
    ASSERT_TRUE(sized(170));
    EXPECT_EQ(frmPlayList->panelEditor->height(), 35);
    EXPECT_GE(frmPlayList->treePlayList->height(), 35);
    EXPECT_EQ(frmPlayList->treePlayList->height() + 35 + handleWidth, splitter->height());
    ASSERT_TRUE(sized(500));
}

// While a film of the list plays, the window's transport buttons (play, stop, previous, next) are enabled
// and look it: each picture is drawn as dark as the buttons' captions, and clearly darker than the same
// button disabled. Play pauses the film and plays it again, stop stops it.
TEST_F(PlayListWindowTest, TheTransportButtonsLookEnabledWhileAFilmPlays)
{
    qputenv("CW_AUDIO_SINK", "fakesink sync=true");
    ASSERT_TRUE(frmMain->OpenFilmQueue(MediaFixture::instance().path(QStringLiteral("film25.avi")), false));
    ASSERT_TRUE(frmPlayer->Playing());
    QApplication::processEvents();

    // The darkest shade (0 black .. 255 white) a button shows.
    const auto darkest = [](QWidget *Button) {
        const QImage image = Button->grab().toImage();
        int shade = 255;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                shade = std::min(shade, qGray(image.pixel(x, y)));
        return shade;
    };
    const int caption = qGray(QApplication::palette().color(QPalette::Active, QPalette::ButtonText).rgb());
    for (const char *name : {"btnPlaySelected", "btnStop", "btnPrevItem", "btnNextItem"}) {
        auto *button = frmPlayList->findChild<QToolButton *>(QLatin1String(name));
        ASSERT_TRUE(button) << name;
        ASSERT_TRUE(button->isVisible()) << name;
        EXPECT_TRUE(button->isEnabled()) << name;
        EXPECT_FALSE(button->icon().isNull()) << name;
        const int enabled = darkest(button);
        button->defaultAction()->setEnabled(false);
        const int disabled = darkest(button);
        button->defaultAction()->setEnabled(true);
        EXPECT_LE(enabled, caption + 40) << name << ": the picture is drawn in grey " << enabled << ", the captions in " << caption;
        EXPECT_GE(disabled - enabled, 40) << name << ": enabled " << enabled << ", disabled " << disabled;
    }

    // A desktop whose icon theme lacks a picture: the style's picture, drawn the same way.
    EXPECT_FALSE(ThemeButtonIcon(QStringLiteral("no-such-picture"), QStyle::SP_MediaStop).pixmap(16, 16).isNull());

    // They act.
    QTest::mouseClick(frmPlayList->findChild<QToolButton *>(QStringLiteral("btnPlaySelected")), Qt::LeftButton);
    EXPECT_FALSE(frmPlayer->Playing());
    QTest::mouseClick(frmPlayList->findChild<QToolButton *>(QStringLiteral("btnPlaySelected")), Qt::LeftButton);
    EXPECT_TRUE(frmPlayer->Playing());
    QTest::mouseClick(frmPlayList->findChild<QToolButton *>(QStringLiteral("btnStop")), Qt::LeftButton);
    EXPECT_FALSE(frmPlayer->Playing());
    UnloadFilm();
}
