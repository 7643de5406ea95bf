// The player's panels for making and timing subtitles on a real film: the text-synchronisation panel
// cuts timed subtitles out of a prepared text, the synchronisation commands time the editor's subtitle
// and its neighbour from the position, the first panel mirrors the editor's line editor and the second
// panel edits the second list's subtitle while the film plays.
#include <QAction>
#include <QDockWidget>
#include <QFile>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextCursor>
#include <QToolBar>
#include <QToolButton>

#include "EditorViews.h"
#include "GlobalUnitWidgets.h"
#include "KeyboardActions.h"
#include "ModalDialogAnswerer.h"
#include "PlayerTestSupport.h"
#include "VokOSDPanel.h"
#include "ProgramTexts.h"
#include "ScriptedMessageBox.h"
#include "VirtualEditTreeExt.h"
#include "VirtualKeys.h"
#include "VokButtonValEdit.h"
#include "VokOSDMenu.h"

using namespace playertest;

namespace {

class PlayerEditPanels : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { startProgram(); }
    void SetUp() override
    {
        resetPlayer();
        resetPanels();
    }
    void TearDown() override
    {
        resetPlayer();
        resetPanels();
    }

    static void resetPanels()
    {
        frmPlayer->SetSyncMode(false);
        frmPlayer->memoTextSync->clear();
        // The bookmark unset, as after start.
        frmPlayer->edLoopBeginButtonClick(frmPlayer->edBookmark1, 4);
    }

    static bool loadFilm25() { return loadFilm(MediaFixture::instance().path(QStringLiteral("film25.avi"))); }
};

// Selects Length characters from Start of a text box, as the mouse would.
void selectText(QPlainTextEdit *Memo, int Start, int Length)
{
    QTextCursor c(Memo->document());
    c.setPosition(Start);
    c.setPosition(Start + Length, QTextCursor::KeepAnchor);
    Memo->setTextCursor(c);
}

struct Timing {
    QString Text;
    Int64 Start;
    Int64 End;
};

QList<Timing> mainList()
{
    QList<Timing> out;
    for (int i = 0; i < MainSubtitles->Count(); ++i) {
        const TSubtitle *s = MainSubtitles->Items(i);
        out.append({s->GetText(), s->StartFrame(), s->EndFrame()});
    }
    return out;
}

void PrintTo(const Timing &T, std::ostream *Os)
{
    *Os << '"' << T.Text.toStdString() << "\" " << T.Start << ".." << T.End;
}

bool operator==(const Timing &A, const Timing &B)
{
    return A.Text == B.Text && A.Start == B.Start && A.End == B.End;
}

} // namespace

// ---- Text synchronisation ------------------------------------------------------------------------------------

TEST_F(PlayerEditPanels, NewSubCutsTheSelectionIntoASubtitleAtThePosition)
{
    ASSERT_TRUE(loadFilm25());
    QPlainTextEdit *memo = frmPlayer->memoTextSync;
    memo->setPlainText(QStringLiteral("one two"));
    SeekToTime(2.0);

    // Without a selection nothing happens.
    frmPlayer->aTextSyncCreateSub->trigger();
    EXPECT_EQ(MainSubtitles->Count(), 0);
    EXPECT_EQ(memo->toPlainText(), QStringLiteral("one two"));

    selectText(memo, 0, 3);
    frmPlayer->aTextSyncCreateSub->trigger();
    ASSERT_EQ(MainSubtitles->Count(), 1);
    EXPECT_EQ(MainSubtitles->Items(0)->GetText(), QStringLiteral("one"));
    EXPECT_EQ(MainSubtitles->Items(0)->StartFrame(), 50);
    // The blank between the words went with the trimming.
    EXPECT_EQ(memo->toPlainText(), QStringLiteral("two"));
    EXPECT_EQ(CurrentSubtitleIndex, 0);
    EXPECT_EQ(frmEditor->memoText->Lines(), QStringList{QStringLiteral("one")});

    // A selection over two lines becomes a subtitle of two lines; the text round it closes up.
    memo->setPlainText(QStringLiteral("\tA first\nline and\n the rest "));
    selectText(memo, 3, 14);  // "first\nline and"
    SeekToTime(5.0);
    frmPlayer->aTextSyncCreateSub->trigger();
    ASSERT_EQ(MainSubtitles->Count(), 2);
    const TSubtitle *two = MainSubtitles->Items(1);
    EXPECT_EQ(two->StartFrame(), 125);
    ASSERT_EQ(two->GetLineCount(), 2);
    EXPECT_EQ(two->GetLineValue(0, 0), QStringLiteral("first"));
    EXPECT_EQ(two->GetLineValue(1, 0), QStringLiteral("line and"));
    EXPECT_EQ(memo->toPlainText(), QStringLiteral("A \n the rest"));
}

TEST_F(PlayerEditPanels, NewSubWithoutAFilmChangesNothing)
{
    QPlainTextEdit *memo = frmPlayer->memoTextSync;
    memo->setPlainText(QStringLiteral("one two"));
    selectText(memo, 0, 3);
    frmPlayer->aTextSyncCreateSub->trigger();
    frmPlayer->aTextSyncWholeSub->trigger();
    EXPECT_EQ(MainSubtitles->Count(), 0);
    EXPECT_EQ(memo->toPlainText(), QStringLiteral("one two"));
}

TEST_F(PlayerEditPanels, CompleteSubsInARowRunBackToBack)
{
    ASSERT_TRUE(loadFilm25());
    QPlainTextEdit *memo = frmPlayer->memoTextSync;
    memo->setPlainText(QStringLiteral("one two three"));
    SeekToTime(1.0);
    frmPlayer->aTextSyncRemember->trigger();
    EXPECT_EQ(frmPlayer->edBookmark1->GetText(), QStringLiteral("25"));
    auto *remember = frmPlayer->findChild<QToolButton *>(QStringLiteral("btnTextSyncRemember"));
    ASSERT_TRUE(remember);
    EXPECT_EQ(remember->toolTip(), QStringLiteral("25"));

    selectText(memo, 0, 3);
    SeekToTime(2.0);
    frmPlayer->aTextSyncWholeSub->trigger();
    selectText(memo, 0, 3);
    SeekToTime(3.0);
    frmPlayer->aTextSyncWholeSub->trigger();

    EXPECT_EQ(mainList(), (QList<Timing>{{QStringLiteral("one"), 25, 50}, {QStringLiteral("two"), 50, 75}}));
    EXPECT_EQ(memo->toPlainText(), QStringLiteral("three"));
    // The bookmark waits at the end of the last cut.
    EXPECT_EQ(frmPlayer->edBookmark1->GetText(), QStringLiteral("75"));
    EXPECT_EQ(CurrentSubtitleIndex, 1);
}

TEST_F(PlayerEditPanels, ACutAtTheWrongPlaceComesBackWithOneUndo)
{
    ASSERT_TRUE(loadFilm25());
    QPlainTextEdit *memo = frmPlayer->memoTextSync;
    const QString text = QStringLiteral(" one two\nthree ");
    memo->setPlainText(text);
    memo->document()->clearUndoRedoStacks();
    SeekToTime(1.0);
    frmPlayer->aTextSyncRemember->trigger();

    // "New sub" and "Complete sub" each cut and trim in one step of the box's own undo (Ctrl+Z).
    for (QAction *command : {frmPlayer->aTextSyncCreateSub, frmPlayer->aTextSyncWholeSub}) {
        SCOPED_TRACE(command->objectName().toStdString());
        selectText(memo, 1, 3);  // "one"
        SeekToTime(2.0);
        command->trigger();
        EXPECT_EQ(memo->toPlainText(), QStringLiteral("two\nthree"));
        ASSERT_TRUE(memo->document()->isUndoAvailable());
        memo->setFocus();
        QTest::keyClick(memo, Qt::Key_Z, Qt::ControlModifier);
        EXPECT_EQ(memo->toPlainText(), text);
        EXPECT_FALSE(memo->document()->isUndoAvailable());
    }
    // The subtitles stay: the undo is the text's only.
    EXPECT_EQ(MainSubtitles->Count(), 2);

    // A cut that leaves only blanks empties the box, and one undo brings the text back too.
    memo->setPlainText(QStringLiteral(" word "));
    memo->document()->clearUndoRedoStacks();
    selectText(memo, 1, 4);
    frmPlayer->aTextSyncCreateSub->trigger();
    EXPECT_TRUE(memo->toPlainText().isEmpty());
    memo->undo();
    EXPECT_EQ(memo->toPlainText(), QStringLiteral(" word "));
}

TEST_F(PlayerEditPanels, TextFilesAreReadInTheirEncodingAndWrittenAsUtf8)
{
    const QString dir = MediaFixture::instance().scratch();
    struct Case {
        const char *Name;
        QByteArray Bytes;
        QString Text;
    };
    const QString accents = QStringLiteral("caf\u00e9\nna\u00efve");
    const Case cases[] = {
        {"utf8.txt", QByteArray("caf\xc3\xa9\nna\xc3\xafve\n"), accents},
        {"utf8bom.txt", QByteArray("\xef\xbb\xbf" "caf\xc3\xa9\r\nna\xc3\xafve"), accents},
        {"cp1252.txt", QByteArray("caf\xe9\r\nna\xefve\r\n"), accents},
        {"utf16.txt", QByteArray("\xff\xfe" "c\0a\0f\0\xe9\0\n\0n\0a\0\xef\0v\0e\0", 22), accents},
    };
    for (const Case &c : cases) {
        const QString file = dir + QLatin1Char('/') + QLatin1String(c.Name);
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(c.Bytes);
        f.close();
        ModalDialogAnswerer answerer({ModalDialogAnswerer::fileDialog(0, file)});
        frmPlayer->aTextSyncOpen->trigger();
        EXPECT_EQ(frmPlayer->memoTextSync->toPlainText(), c.Text) << c.Name;
        ASSERT_EQ(answerer.seen.size(), 1);
        EXPECT_EQ(answerer.seen[0].Title, QStringLiteral("Open text"));
        EXPECT_EQ(answerer.seen[0].FilterIndex, 2);  // "All files"
    }

    // Saved as UTF-8, one line each; an existing file is replaced only when the user agrees.
    const QString out = dir + QStringLiteral("/saved.txt");
    QFile::remove(out);
    frmPlayer->memoTextSync->setPlainText(QStringLiteral("\u010dtvrt\nhodiny"));
    {
        ModalDialogAnswerer answerer({ModalDialogAnswerer::fileDialog(0, out)});
        frmPlayer->aTextSyncSave->trigger();
    }
    auto contents = [&out] {
        QFile f(out);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    };
    EXPECT_EQ(contents(), QByteArray("\xc4\x8dtvrt\nhodiny\n"));

    auto answerBox = [](QMessageBox::StandardButton Button) {
        return [Button](QDialog *d) {
            auto *box = qobject_cast<QMessageBox *>(d);
            ASSERT_TRUE(box) << "a question before overwriting";
            box->button(Button)->click();
        };
    };
    frmPlayer->memoTextSync->setPlainText(QStringLiteral("new"));
    {
        ModalDialogAnswerer answerer(
            {ModalDialogAnswerer::fileDialog(0, out), answerBox(QMessageBox::No), ModalDialogAnswerer::reject()});
        frmPlayer->aTextSyncSave->trigger();
    }
    EXPECT_EQ(contents(), QByteArray("\xc4\x8dtvrt\nhodiny\n"));
    {
        ModalDialogAnswerer answerer({ModalDialogAnswerer::fileDialog(0, out), answerBox(QMessageBox::Yes)});
        frmPlayer->aTextSyncSave->trigger();
    }
    EXPECT_EQ(contents(), QByteArray("new\n"));
}

TEST_F(PlayerEditPanels, AnUnreadableTextFileIsReportedAndTheTextKept)
{
    frmPlayer->memoTextSync->setPlainText(QStringLiteral("kept"));
    // A file that exists and that no one can read from its start.
    const QString file = QStringLiteral("/proc/self/mem");
    ScriptedMessageBox box;
    ModalDialogAnswerer answerer({ModalDialogAnswerer::fileDialog(0, file)});
    frmPlayer->aTextSyncOpen->trigger();
    ASSERT_EQ(box.calls.size(), 1);
    EXPECT_TRUE(box.calls[0].Text.contains(file));
    EXPECT_EQ(box.calls[0].Kind, MK_Error);
    EXPECT_EQ(frmPlayer->memoTextSync->toPlainText(), QStringLiteral("kept"));
}

TEST_F(PlayerEditPanels, TheTextPanelsToolbarSitsBesideTheTextAboveOrBelowThePicture)
{
    QDockWidget *panel = frmPlayer->panelTextSync;
    frmPlayer->addDockWidget(Qt::BottomDockWidgetArea, panel);
    EXPECT_EQ(frmPlayer->tlbTextSync->orientation(), Qt::Vertical);
    frmPlayer->addDockWidget(Qt::LeftDockWidgetArea, panel);
    EXPECT_EQ(frmPlayer->tlbTextSync->orientation(), Qt::Horizontal);
    frmPlayer->addDockWidget(Qt::TopDockWidgetArea, panel);
    EXPECT_EQ(frmPlayer->tlbTextSync->orientation(), Qt::Vertical);
    panel->setFloating(true);
    EXPECT_EQ(frmPlayer->tlbTextSync->orientation(), Qt::Horizontal);
    panel->setFloating(false);
    frmPlayer->addDockWidget(Qt::RightDockWidgetArea, panel);
    panel->hide();
}

// ---- Synchronisation ----------------------------------------------------------------------------------------

TEST_F(PlayerEditPanels, SyncCommandsTimeTheCurrentSubtitleAndItsPredecessor)
{
    addSub(MainSubtitles, 0.4, 0.8, QStringLiteral("first"));
    addSub(MainSubtitles, 1.0, 3.0, QStringLiteral("second"));
    RefreshSubtitleViews();
    ASSERT_TRUE(loadFilm25());

    SeekToFrame(38);
    ASSERT_EQ(frmPlayer->FCurrentSub1, 1);
    frmPlayer->aSyncSetStartEnd->trigger();
    EXPECT_EQ(mainList(), (QList<Timing>{{QStringLiteral("first"), 10, 37}, {QStringLiteral("second"), 38, 75}}));
    EXPECT_EQ(frmEditor->edSub1Start->GetText(), QStringLiteral("38"));
    SeekToTime(2.0);
    frmPlayer->aSyncSetEnd->trigger();
    SeekToFrame(40);
    frmPlayer->aSyncSetPrevEnd->trigger();
    EXPECT_EQ(mainList(), (QList<Timing>{{QStringLiteral("first"), 10, 40}, {QStringLiteral("second"), 38, 50}}));

    // In time mode the previous end is one frame's time before the position.
    frmMain->ChangeMainMode(1);
    SeekToTime(1.8);
    ASSERT_EQ(frmPlayer->FCurrentSub1, 1);
    frmPlayer->aSyncSetStartEnd->trigger();
    EXPECT_NEAR(double(MainSubtitles->Items(1)->StartTime()), 1.8, 1e-9);
    EXPECT_NEAR(double(MainSubtitles->Items(0)->EndTime()), 1.76, 1e-9);
    SeekToTime(1.9);
    frmPlayer->aSyncSetEnd->trigger();
    EXPECT_NEAR(double(MainSubtitles->Items(1)->EndTime()), 1.9, 1e-9);
}

TEST_F(PlayerEditPanels, StartAndEndAtTheFilmsStartEndsThePreviousSubtitleAtZero)
{
    // In synchronisation mode a gap shows the first subtitle not yet timed: here the second one.
    addSub(MainSubtitles, 0.2, 0.32, QStringLiteral("timed"));
    TSubtitle *untimed = MainSubtitles->Add();
    untimed->SetText(QStringLiteral("untimed"));
    RefreshSubtitleViews();
    ASSERT_TRUE(loadFilm25());
    frmPlayer->SetSyncMode(true);
    SeekToTime(0.0);
    ASSERT_EQ(CurrentPlayFrame, 0);
    ASSERT_EQ(frmPlayer->FCurrentSub1, 1);
    frmPlayer->aSyncSetStartEnd->trigger();
    EXPECT_EQ(MainSubtitles->Items(0)->EndFrame(), 0);
}

TEST_F(PlayerEditPanels, PreviousEndWithoutACurrentSubtitleChangesNothing)
{
    addSub(MainSubtitles, 1.0, 2.0, QStringLiteral("one"));
    addSub(MainSubtitles, 3.0, 4.0, QStringLiteral("two"));
    RefreshSubtitleViews();
    MainSubtitles->SetModified(false);
    ASSERT_TRUE(loadFilm25());
    const QList<Timing> before = mainList();
    for (double at : {2.5, 1.5}) {  // a gap, and the first subtitle (which has no predecessor)
        SeekToTime(at);
        frmPlayer->aSyncSetPrevEnd->trigger();
        EXPECT_EQ(mainList(), before) << at;
    }
    EXPECT_FALSE(MainSubtitles->Modified());
}

TEST_F(PlayerEditPanels, TheSyncKeysActOnlyInSynchronisationMode)
{
    addSub(MainSubtitles, 1.0, 3.0, QStringLiteral("one"));
    RefreshSubtitleViews();
    ASSERT_TRUE(loadFilm25());
    SeekToTime(2.0);
    frmMain->mainPageControl->setCurrentIndex(1);  // the player's tab
    auto press = [](std::uint16_t Key) {
        frmMain->Keyboard->DispatchKey(Key, TKeyModifiers(), TKeyPressType::kpDown, TKeyFlags(), true, true);
    };
    press(VK::Return);
    EXPECT_EQ(MainSubtitles->Items(0)->StartFrame(), 25);
    frmPlayer->SetSyncMode(true);
    EXPECT_TRUE(KeyboardSituation().SyncMode);
    press(VK::Return);
    EXPECT_EQ(MainSubtitles->Items(0)->StartFrame(), 50);
    SeekToTime(2.4);
    press(VK::Decimal);
    EXPECT_EQ(MainSubtitles->Items(0)->EndFrame(), 60);
    frmMain->mainPageControl->setCurrentIndex(0);
}

TEST_F(PlayerEditPanels, SyncModeIsOneSwitchForTheTimerTheMenuAndTheDisplay)
{
    frmPlayer->aSubSyncToggle->trigger();
    EXPECT_TRUE(frmPlayer->FSyncMode);
    EXPECT_TRUE(frmPlayer->miSubSync->isChecked());
    EXPECT_TRUE(frmPlayer->aSubSyncToggle->isChecked());
    EXPECT_TRUE(frmPlayer->OSD->SyncMode);
    frmPlayer->miSubSync->trigger();
    EXPECT_FALSE(frmPlayer->FSyncMode);
    EXPECT_FALSE(frmPlayer->aSubSyncToggle->isChecked());
    EXPECT_FALSE(frmPlayer->OSD->SyncMode);
}

// ---- The first editing panel ---------------------------------------------------------------------------------

namespace {

// Types Text at the end of a text box, as the user would.
void typeAtEnd(QPlainTextEdit *Memo, const QString &Text)
{
    Memo->moveCursor(QTextCursor::End);
    QTest::keyClicks(Memo, Text);
}

// Replaces the value of a time edit by typing Text over it.
void typeValue(TVokButtonValEdit *Edit, const QString &Text)
{
    Edit->InnerEdit()->selectAll();
    QTest::keyClicks(Edit->InnerEdit(), Text);
}

} // namespace

TEST_F(PlayerEditPanels, TheFirstPanelIsASecondViewOfTheEditorsSubtitle)
{
    addSub(MainSubtitles, 1.0, 3.0, QStringLiteral("alpha"));
    RefreshSubtitleViews();
    ASSERT_TRUE(loadFilm25());
    SeekToTime(5.0);
    // No current subtitle: everything but the add button is off.
    EXPECT_FALSE(frmPlayer->memSubtitle->isEnabled());
    EXPECT_FALSE(frmPlayer->edSub1Start->isEnabled());
    EXPECT_FALSE(frmPlayer->btnRemove->isEnabled());
    EXPECT_FALSE(frmPlayer->btnSplitSubtitle->isEnabled());
    EXPECT_TRUE(frmPlayer->btnAdd->isEnabled());

    SeekToTime(2.0);
    ASSERT_TRUE(frmPlayer->memSubtitle->isEnabled());
    EXPECT_TRUE(frmPlayer->btnRemove->isEnabled());
    EXPECT_EQ(frmPlayer->memSubtitle->toPlainText(), QStringLiteral("alpha"));
    EXPECT_EQ(frmPlayer->edSub1Start->GetText(), QStringLiteral("25"));
    EXPECT_EQ(frmPlayer->edSub1End->GetText(), QStringLiteral("75"));

    // Typed text reaches the subtitle and the editor, and the box keeps its caret.
    typeAtEnd(frmPlayer->memSubtitle, QStringLiteral("X"));
    EXPECT_EQ(MainSubtitles->Items(0)->GetText(), QStringLiteral("alphaX"));
    EXPECT_EQ(frmEditor->memoText->toPlainText(), QStringLiteral("alphaX"));
    EXPECT_EQ(frmPlayer->memSubtitle->textCursor().position(), 6);
    // Esc takes back the typing, in the subtitle too.
    QTest::keyClick(frmPlayer->memSubtitle, Qt::Key_Y);
    QTest::keyClick(frmPlayer->memSubtitle, Qt::Key_Escape);
    EXPECT_EQ(frmPlayer->memSubtitle->toPlainText(), QStringLiteral("alpha"));
    EXPECT_EQ(MainSubtitles->Items(0)->GetText(), QStringLiteral("alpha"));
    // The editor's changes come back into the panel.
    frmEditor->memoText->moveCursor(QTextCursor::End);
    QTest::keyClicks(frmEditor->memoText, QStringLiteral("Z"));
    EXPECT_EQ(frmPlayer->memSubtitle->toPlainText(), QStringLiteral("alphaZ"));

    // The panel's times are the subtitle's, and the editor's edits show them.
    typeValue(frmPlayer->edSub1Start, QStringLiteral("30"));
    typeValue(frmPlayer->edSub1End, QStringLiteral("70"));
    EXPECT_EQ(MainSubtitles->Items(0)->StartFrame(), 30);
    EXPECT_EQ(MainSubtitles->Items(0)->EndFrame(), 70);
    EXPECT_EQ(frmEditor->edSub1Start->GetText(), QStringLiteral("30"));
    EXPECT_EQ(frmEditor->edSub1End->GetText(), QStringLiteral("70"));
    // Button 3 takes the position (the player's tab is not shown: the click is the button's signal).
    emit frmPlayer->edSub1End->buttonClicked(3);
    EXPECT_EQ(MainSubtitles->Items(0)->EndFrame(), 50);
}

TEST_F(PlayerEditPanels, TheFirstPanelAddsRemovesAndSplitsAtThePosition)
{
    addSub(MainSubtitles, 1.0, 3.0, QStringLiteral("alpha"));
    RefreshSubtitleViews();
    // Without a film there is no position to add at.
    frmPlayer->aEd1Add->trigger();
    EXPECT_EQ(MainSubtitles->Count(), 1);

    ASSERT_TRUE(loadFilm25());
    PlayVideo();
    ASSERT_TRUE(waitFor([] { return CurrentPlayTime > 0; }));
    PauseVideo();
    SeekToTime(5.0);
    PlayVideo();
    frmPlayer->aEd1Add->trigger();
    EXPECT_FALSE(frmPlayer->GraphPlaying());
    const Int64 at = CurrentPlayFrame;
    ASSERT_EQ(MainSubtitles->Count(), 2);
    EXPECT_EQ(MainSubtitles->Items(1)->GetText(), S_NewSubtitle);
    EXPECT_EQ(MainSubtitles->Items(1)->StartFrame(), at);
    EXPECT_EQ(CurrentSubtitleIndex, 1);
    EXPECT_EQ(frmPlayer->memSubtitle->toPlainText(), S_NewSubtitle);

    // Removing asks first.
    {
        ScriptedMessageBox box({IDNO});
        frmPlayer->aEd1Remove->trigger();
        EXPECT_EQ(box.Texts(), QStringList{S_MSG_DoYouWantRemoveSubtitle});
    }
    EXPECT_EQ(MainSubtitles->Count(), 2);
    {
        ScriptedMessageBox box({IDYES});
        frmPlayer->aEd1Remove->trigger();
    }
    ASSERT_EQ(MainSubtitles->Count(), 1);
    EXPECT_EQ(MainSubtitles->Items(0)->GetText(), QStringLiteral("alpha"));
    EXPECT_EQ(CurrentSubtitleIndex, -1);
    EXPECT_TRUE(frmPlayer->memSubtitle->toPlainText().isEmpty());

    // The split dialog opens for the current subtitle; cancelled, it changes nothing.
    SeekToTime(2.0);
    {
        ModalDialogAnswerer answerer({ModalDialogAnswerer::reject()});
        frmPlayer->aEd1Split->trigger();
        ASSERT_EQ(answerer.seen.size(), 1);
        EXPECT_EQ(answerer.seen[0].Name, QStringLiteral("frmSplitSubtitle"));
    }
    EXPECT_EQ(MainSubtitles->Count(), 1);
    EXPECT_EQ(CurrentSubtitleIndex, 0);
}

// ---- The second editing panel --------------------------------------------------------------------------------

TEST_F(PlayerEditPanels, TheSecondPanelCommitsEveryKeystrokeWhileTheFilmPlays)
{
    frmPlayer->FShowBothSubs = true;
    addSub(SecondSubtitles, 1.0, 3.0, QStringLiteral("beta"));
    RefreshSubtitleViews();
    SecondSubtitles->SetModified(false);
    ASSERT_TRUE(loadFilm25());
    SeekToTime(1.2);
    // Loading the panel changes nothing in the list.
    ASSERT_EQ(frmPlayer->FSub2EditIndex, 0);
    EXPECT_TRUE(frmPlayer->memSub2->isEnabled());
    EXPECT_EQ(frmPlayer->memSub2->toPlainText(), QStringLiteral("beta"));
    EXPECT_EQ(frmPlayer->edSub2Start->GetText(), QStringLiteral("25"));
    EXPECT_EQ(frmPlayer->edSub2End->GetText(), QStringLiteral("75"));
    EXPECT_FALSE(SecondSubtitles->Modified());

    PlayVideo();
    typeAtEnd(frmPlayer->memSub2, QStringLiteral("!"));
    EXPECT_EQ(SecondSubtitles->Items(0)->GetText(), QStringLiteral("beta!"));
    // The next tick finds the subtitle again (the display paints the new text) and leaves the box alone.
    EXPECT_EQ(frmPlayer->FCurrentSub2, -1);
    ASSERT_TRUE(waitFor([] { return frmPlayer->FCurrentSub2 == 0; }));
    EXPECT_TRUE(frmPlayer->GraphPlaying());
    QTest::keyClicks(frmPlayer->memSub2, QStringLiteral("?"));
    EXPECT_EQ(SecondSubtitles->Items(0)->GetText(), QStringLiteral("beta!?"));
    EXPECT_EQ(frmPlayer->memSub2->textCursor().position(), 6);
    typeValue(frmPlayer->edSub2Start, QStringLiteral("20"));
    EXPECT_EQ(SecondSubtitles->Items(0)->StartFrame(), 20);

    // Button 3 pauses and takes the position.
    emit frmPlayer->edSub2End->buttonClicked(3);
    EXPECT_FALSE(frmPlayer->GraphPlaying());
    EXPECT_GT(CurrentPlayFrame, 30);
    EXPECT_EQ(SecondSubtitles->Items(0)->EndFrame(), CurrentPlayFrame);
    EXPECT_EQ(frmPlayer->edSub2End->GetText(), QString::number(CurrentPlayFrame));

    // Letting go empties and switches off the panel.
    frmPlayer->SetSub2EditIndex(-1);
    EXPECT_FALSE(frmPlayer->memSub2->isEnabled());
    EXPECT_FALSE(frmPlayer->btnRemove2->isEnabled());
    EXPECT_TRUE(frmPlayer->btnAdd2->isEnabled());
    EXPECT_TRUE(frmPlayer->memSub2->toPlainText().isEmpty());
    EXPECT_EQ(frmPlayer->edSub2Start->GetText(), QStringLiteral("0"));
    EXPECT_EQ(SecondSubtitles->Items(0)->GetText(), QStringLiteral("beta!?"));
}

TEST_F(PlayerEditPanels, TheSecondPanelAddsAndRemovesInTheSecondList)
{
    frmPlayer->FShowBothSubs = true;
    addSub(SecondSubtitles, 1.0, 3.0, QStringLiteral("beta"));
    RefreshSubtitleViews();
    ASSERT_TRUE(loadFilm25());
    SeekToTime(5.0);
    EXPECT_EQ(frmPlayer->FSub2EditIndex, -1);
    frmPlayer->aEd2Add->trigger();
    ASSERT_EQ(SecondSubtitles->Count(), 2);
    EXPECT_EQ(SecondSubtitles->Items(1)->StartFrame(), 125);
    EXPECT_EQ(frmPlayer->FSub2EditIndex, 1);
    EXPECT_EQ(frmPlayer->memSub2->toPlainText(), S_NewSubtitle);
    EXPECT_EQ(MainSubtitles->Count(), 0);

    {
        ScriptedMessageBox box({IDNO});
        frmPlayer->aEd2Remove->trigger();
    }
    EXPECT_EQ(SecondSubtitles->Count(), 2);
    {
        ScriptedMessageBox box({IDYES});
        frmPlayer->aEd2Remove->trigger();
    }
    ASSERT_EQ(SecondSubtitles->Count(), 1);
    EXPECT_EQ(SecondSubtitles->Items(0)->GetText(), QStringLiteral("beta"));
    EXPECT_FALSE(frmPlayer->memSub2->isEnabled());
    // With no subtitle in the panel there is nothing to remove.
    {
        ScriptedMessageBox box({IDYES});
        frmPlayer->aEd2Remove->trigger();
        EXPECT_TRUE(box.calls.isEmpty());
    }
    EXPECT_EQ(SecondSubtitles->Count(), 1);
}

TEST_F(PlayerEditPanels, TheUnitButtonsSpeakTheChosenLanguage)
{
    // The time edits are among the main window's time controls, which a language switch sets anew.
    frmMain->Translate(QStringLiteral(CW_PROGRAM_DIR "/lang/Czech.lng"));
    const QString frames = UNIT_Frame;
    for (TVokButtonValEdit *e : {frmPlayer->edSub1Start, frmPlayer->edSub1End, frmPlayer->edSub2Start,
                                 frmPlayer->edSub2End, frmPlayer->editSeekJmp})
        EXPECT_EQ(e->BtnCaption(1), frames) << e->objectName().toStdString();
    EXPECT_EQ(frmPlayer->aSyncSetStart->text(), QStringLiteral("Nastavit začátek"));
    frmMain->Translate(QString());
    EXPECT_NE(frames, UNIT_Frame);
    EXPECT_EQ(frmPlayer->edSub1Start->BtnCaption(1), UNIT_Frame);
    EXPECT_EQ(frmPlayer->aSyncSetStart->text(), QStringLiteral("Set start"));
}
