// The translator window in the running program: two files opened into the main and the second list,
// the commands of both panes (copy times and texts, add, remove, join, split), editing in place, the
// order of the panes, and the selection of the two panes and the editor grid moving together.
#include <QApplication>
#include <QFile>
#include <QLineEdit>
#include <QPalette>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <gtest/gtest.h>

#include "ProgramWindows.h"
#include "EditorFormUnit.h"
#include "EditorViews.h"
#include "GlobalUnit.h"
#include "GlobalUnitWidgets.h"
#include "MainUnit.h"
#include "ModalDialogAnswerer.h"
#include "ScratchFolder.h"
#include "ScriptedMessageBox.h"
#include "SearchUnit.h"
#include "SplitSubtitleUnit.h"
#include "SubtitlesUnit.h"
#include "TranslatorFormUnit.h"
#include "ValEditCommon.h"
#include "VokValEdit.h"

namespace {

// MicroDVD keeps the frames in the file, so every change of timing shows in the bytes.
const char *const MainSub = "{100}{200}One|uno\r\n"
                            "{300}{400}Two\r\n"
                            "{500}{600}Three|tres\r\n"
                            "{700}{800}Four\r\n"
                            "{900}{1000}Five\r\n";
const char *const SecondSub = "{110}{190}Eins\r\n"
                              "{310}{390}Zwei|zwei\r\n"
                              "{510}{590}Drei\r\n"
                              "{710}{790}Vier\r\n";

class TranslatorForm : public ::testing::Test, protected ScratchFolder
{
protected:
    static void SetUpTestSuite()
    {
        ShowProgramWindowsOnce(true);
    }

    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        StartInFramesAt25Fps();
        CurrentPlayFrame = 0;
        CurrentPlayTime = 0.0L;
        frmMain->mainPageControl->setCurrentIndex(2);
        // No save question on the loads (an earlier test may have left a list changed).
        MainSubtitles->SetModified(false);
        SecondSubtitles->SetModified(false);
        if (!tr()->FirstSubOnTop) {
            tr()->FirstSubOnTop = true;
            tr()->FormShow();
        }
        tr()->btnAsk->setChecked(true);
        tr()->btnFrameEditMode->setChecked(true);
        tr()->btnSelectedLine->setChecked(true);
    }

    void TearDown() override
    {
        // Leave the lists unmodified, so that no save question waits on the next load.
        MainSubtitles->SetModified(false);
        SecondSubtitles->SetModified(false);
        EXPECT_EQ(tr()->PaneSelectTag, 0);
        EXPECT_EQ(frmEditor->SubtitleTreeTag, 0);
    }

    static TfrmTranslator *tr() { return frmTranslator; }
    static TVirtualEditTreeExt *top() { return frmTranslator->trTreeTop; }
    static TVirtualEditTreeExt *bottom() { return frmTranslator->trTreeBottom; }

    static QByteArray readFile(const QString &Path)
    {
        QFile f(Path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    // The two files opened into the two lists.
    void openPair(const QByteArray &Main = MainSub, const QByteArray &Second = SecondSub)
    {
        mainPath = write(QStringLiteral("main.sub"), Main);
        secondPath = write(QStringLiteral("second.sub"), Second);
        ASSERT_TRUE(frmMain->OpenSubFile(mainPath, 0, -1));
        ASSERT_TRUE(frmMain->OpenSubFile(secondPath, 1, -1));
    }

    // A list built directly: n subtitles of one line each, "<prefix> i".
    static void fill(TSubtitles *List, int Count, const QString &Prefix)
    {
        List->Clear();
        List->SetTimeMode(0);
        for (int i = 0; i < Count; ++i) {
            TSubtitle *s = List->Add();
            s->SetFrame(stStart, Int64(i) * 100 + 10);
            s->SetFrame(stEnd, Int64(i) * 100 + 60);
            s->SetLineValue(0, 0, Prefix + QLatin1Char(' ') + QString::number(i));
        }
        List->SetModified(false);
    }

    // Every row of a pane as it shows it: "start|end|text".
    static QStringList paneRows(TVirtualEditTreeExt *Pane)
    {
        QStringList rows;
        for (int r = 0; r < Pane->RootNodeCount(); ++r) {
            const PVirtualNode n = Pane->RootNode(r);
            rows.append(Pane->Text(n, 1).section(QLatin1Char(' '), 0, 0) + QLatin1Char('|')
                        + Pane->Text(n, 2).section(QLatin1Char(' '), 0, 0) + QLatin1Char('|') + Pane->Text(n, 3));
        }
        return rows;
    }

    // Every subtitle of a list the same way (frames and lines joined by "|").
    static QStringList listRows(const TSubtitles *List)
    {
        QStringList rows;
        for (int i = 0; i < List->Count(); ++i) {
            const TSubtitle *s = List->Items(i);
            QStringList lines;
            for (const TSubLine &l : s->Lines())
                lines.append(l.Text);
            rows.append(QString::number(s->StartFrame()) + QLatin1Char('|')
                        + (s->EndFrame() > 0 ? QString::number(s->EndFrame()) : QStringLiteral("------"))
                        + QLatin1Char('|') + lines.join(QLatin1Char('|')));
        }
        return rows;
    }

    // Both panes show exactly what their lists hold.
    static void expectPanesShowLists()
    {
        EXPECT_EQ(paneRows(top()), listRows(tr()->UpperList()));
        EXPECT_EQ(paneRows(bottom()), listRows(tr()->LowerList()));
    }

    static void clickRow(TVirtualEditTreeExt *Pane, int Row, int Column = 3)
    {
        Pane->scrollTo(Pane->CellIndex(Pane->RootNode(Row), Column));
        const QPoint at = Pane->visualRect(Pane->CellIndex(Pane->RootNode(Row), Column)).center();
        QTest::mouseClick(Pane->viewport(), Qt::LeftButton, Qt::NoModifier, at);
    }

    static bool rowVisible(TVirtualEditTreeExt *Pane, int Row)
    {
        const QRect r = Pane->visualRect(Pane->RootNode(Row));
        return r.isValid() && Pane->viewport()->rect().contains(r.center());
    }

    // Edits a cell in place as the user does: the editor opens, the text is replaced, Enter.
    static void editCell(TVirtualEditTreeExt *Pane, int Row, int Column, const QString &Text)
    {
        ASSERT_TRUE(Pane->EditNode(Pane->RootNode(Row), Column));
        auto *line = qobject_cast<QLineEdit *>(Pane->EditorControl());
        ASSERT_NE(line, nullptr);
        line->selectAll();
        QTest::keyClicks(line, Text);
        QTest::keyClick(line, Qt::Key_Return);
        EXPECT_FALSE(Pane->IsEditing());
    }

    QString mainPath;
    QString secondPath;
};

} // namespace

TEST_F(TranslatorForm, CommandsOnTwoOpenedFilesChangeTheirListsAndBothPanes)
{
    openPair();
    EXPECT_EQ(top()->Header()->Column(3)->Text(), QStringLiteral("First subtitles"));
    EXPECT_EQ(bottom()->Header()->Column(3)->Text(), QStringLiteral("Second subtitles"));
    EXPECT_EQ(paneRows(top()).at(0), QStringLiteral("100|200|One|uno"));
    EXPECT_EQ(paneRows(bottom()).at(1), QStringLiteral("310|390|Zwei|zwei"));
    expectPanesShowLists();

    // Copy times down, selected line 1, asked and answered Yes.
    clickRow(top(), 1);
    {
        ScriptedMessageBox box({IDYES});
        tr()->btnTimesDown->trigger();
        ASSERT_EQ(box.calls.size(), 1);
        EXPECT_EQ(box.calls[0].Text, QStringLiteral("Do you want to copy the timestamps?"));
    }
    EXPECT_EQ(listRows(SecondSubtitles).at(1), QStringLiteral("300|400|Zwei|zwei"));
    EXPECT_EQ(listRows(MainSubtitles).at(1), QStringLiteral("300|400|Two"));
    expectPanesShowLists();

    // Copy text up, all subtitles: only the four rows both lists have.
    tr()->btnAllLines->setChecked(true);
    {
        ScriptedMessageBox box({IDYES});
        tr()->btnTxtUp->trigger();
        ASSERT_EQ(box.calls.size(), 1);
        EXPECT_EQ(box.calls[0].Text, QStringLiteral("Do you want to copy the text?"));
    }
    EXPECT_EQ(listRows(MainSubtitles),
              QStringList({"100|200|Eins", "300|400|Zwei|zwei", "500|600|Drei", "700|800|Vier", "900|1000|Five"}));
    expectPanesShowLists();
    tr()->btnSelectedLine->setChecked(true);

    // Add to bottom at the focused row 2: the new subtitle starts where the one before it ends.
    clickRow(bottom(), 2);
    tr()->btnAddLine->trigger();
    EXPECT_EQ(SecondSubtitles->Count(), 5);
    EXPECT_EQ(listRows(SecondSubtitles).at(2), QStringLiteral("400|------|New subtitle"));
    EXPECT_EQ(bottom()->GetFocusedIndex(), 2);
    EXPECT_EQ(top()->GetFocusedIndex(), 2);
    expectPanesShowLists();

    // Remove from top, row 2, asked.
    clickRow(top(), 2);
    {
        ScriptedMessageBox box({IDYES});
        tr()->btnDelLineTop->trigger();
        ASSERT_EQ(box.calls.size(), 1);
        EXPECT_EQ(box.calls[0].Text, QStringLiteral("Do you want to remove subtitle?"));
    }
    EXPECT_EQ(listRows(MainSubtitles),
              QStringList({"100|200|Eins", "300|400|Zwei|zwei", "700|800|Vier", "900|1000|Five"}));
    EXPECT_EQ(top()->RootNodeCount(), 4);
    expectPanesShowLists();

    // Join (bottom) rows 3 and 4, asked.
    clickRow(bottom(), 3);
    {
        ScriptedMessageBox box({IDYES});
        tr()->btnJoinLines->trigger();
        ASSERT_EQ(box.calls.size(), 1);
        EXPECT_EQ(box.calls[0].Text, QStringLiteral("Do you want to merge selected subtitle with the next one?"));
    }
    EXPECT_EQ(listRows(SecondSubtitles),
              QStringList({"110|190|Eins", "300|400|Zwei|zwei", "400|------|New subtitle", "510|790|Drei|Vier"}));
    expectPanesShowLists();

    // Split (top) without asking: the two lines of row 1 share its time by their lengths.
    tr()->btnAsk->setChecked(false);
    clickRow(top(), 1);
    tr()->btnSplitLinesTop->trigger();
    EXPECT_EQ(listRows(MainSubtitles),
              QStringList({"100|200|Eins", "300|350|Zwei", "351|400|zwei", "700|800|Vier", "900|1000|Five"}));
    EXPECT_EQ(top()->GetFocusedIndex(), 1);
    expectPanesShowLists();

    // Both files as saved.
    frmMain->aSave1SubQuick->trigger();
    frmMain->aSave2SubQuick->trigger();
    const QByteArray savedMain = readFile(mainPath);
    const QByteArray savedSecond = readFile(secondPath);
    EXPECT_TRUE(savedMain.contains("{300}{350}Zwei\r\n{351}{400}zwei\r\n{700}{800}Vier")) << savedMain.constData();
    EXPECT_TRUE(savedSecond.contains("{110}{190}Eins\r\n{300}{400}Zwei|zwei\r\n")) << savedSecond.constData();
    EXPECT_TRUE(savedSecond.contains("{510}{790}Drei|Vier")) << savedSecond.constData();
}

TEST_F(TranslatorForm, SelectionMovesTheOtherPaneTheEditorAndScrollsAlong)
{
    fill(MainSubtitles, 400, QStringLiteral("main"));
    fill(SecondSubtitles, 400, QStringLiteral("second"));
    RefreshSubtitleViews();
    clickRow(top(), 0);
    top()->setFocus();
    EXPECT_EQ(bottom()->GetFocusedIndex(), 0);
    EXPECT_EQ(frmEditor->SubtitleTree->GetFocusedIndex(), 0);
    EXPECT_EQ(CurrentSubtitleIndex, 0);

    // Keys in the upper pane: the lower pane follows and shows the row.
    QTest::keyClick(top(), Qt::Key_PageDown);
    QTest::keyClick(top(), Qt::Key_PageDown);
    const int afterPages = top()->GetFocusedIndex();
    EXPECT_GT(afterPages, 10);
    EXPECT_EQ(bottom()->GetFocusedIndex(), afterPages);
    EXPECT_TRUE(rowVisible(bottom(), afterPages));
    EXPECT_EQ(CurrentSubtitleIndex, afterPages);
    QTest::keyClick(top(), Qt::Key_End);
    EXPECT_EQ(bottom()->GetFocusedIndex(), 399);
    EXPECT_TRUE(rowVisible(bottom(), 399));
    EXPECT_EQ(frmEditor->SubtitleTree->GetFocusedIndex(), 399);

    // The lower pane leads the same way; the focused column goes along.
    clickRow(bottom(), 250, 2);
    EXPECT_EQ(top()->GetFocusedIndex(), 250);
    EXPECT_EQ(top()->GetFocusedColumn(), 2);
    EXPECT_TRUE(rowVisible(top(), 250));
    EXPECT_EQ(CurrentSubtitleIndex, 250);
    EXPECT_EQ(top()->GetSelectedIndexes(), TIndexSelection({250}));

    // The editor grid leads: both panes follow.
    frmEditor->SubtitleTree->SelectNodeByIndex(30, 0);
    EXPECT_EQ(top()->GetFocusedIndex(), 30);
    EXPECT_EQ(bottom()->GetFocusedIndex(), 30);
    EXPECT_TRUE(rowVisible(top(), 30));
    EXPECT_TRUE(rowVisible(bottom(), 30));

    // Entering a pane tells the search window which one to search.
    bottom()->setFocus();
    EXPECT_FALSE(frmSearch->SearchTopPane);
    top()->setFocus();
    EXPECT_TRUE(frmSearch->SearchTopPane);
}

TEST_F(TranslatorForm, ReversedOrderPutsTheSecondListOnTop)
{
    fill(MainSubtitles, 3, QStringLiteral("main"));
    fill(SecondSubtitles, 5, QStringLiteral("second"));
    RefreshSubtitleViews();
    tr()->FirstSubOnTop = false;
    tr()->FormShow();
    // The panes take the other lists at once, with their headers.
    EXPECT_EQ(top()->RootNodeCount(), 5);
    EXPECT_EQ(bottom()->RootNodeCount(), 3);
    EXPECT_EQ(top()->Header()->Column(3)->Text(), QStringLiteral("Second subtitles"));
    expectPanesShowLists();

    clickRow(top(), 4);
    tr()->btnAddLineTop->trigger();
    EXPECT_EQ(SecondSubtitles->Count(), 6);
    EXPECT_EQ(SecondSubtitles->Items(4)->GetLineValue(0, 0), QStringLiteral("New subtitle"));
    EXPECT_EQ(MainSubtitles->Count(), 3);

    // The main list is below: selecting there moves the editor.
    clickRow(bottom(), 2);
    EXPECT_EQ(CurrentSubtitleIndex, 2);
    EXPECT_EQ(top()->GetFocusedIndex(), 2);
    expectPanesShowLists();

    tr()->FirstSubOnTop = true;
    tr()->FormShow();
    EXPECT_EQ(top()->RootNodeCount(), 3);
    EXPECT_EQ(bottom()->RootNodeCount(), 6);
}

TEST_F(TranslatorForm, EditingInPlaceStoresTimesAndTextsOrSaysWhatIsWrong)
{
    fill(MainSubtitles, 3, QStringLiteral("main"));
    fill(SecondSubtitles, 3, QStringLiteral("second"));
    SecondSubtitles->SetFPS(30.0L);
    RefreshSubtitleViews();

    // Frame mode: the time follows at the list's own rate.
    editCell(bottom(), 1, 1, QStringLiteral("150"));
    EXPECT_EQ(SecondSubtitles->Items(1)->StartFrame(), 150);
    EXPECT_DOUBLE_EQ(double(SecondSubtitles->Items(1)->StartTime()), 5.0);
    EXPECT_TRUE(SecondSubtitles->Modified());

    // Time mode.
    tr()->btnTimeEditMode->trigger();
    ASSERT_TRUE(bottom()->EditNode(bottom()->RootNode(0), 2));
    EXPECT_EQ(qobject_cast<QLineEdit *>(bottom()->EditorControl())->text(),
              QStringLiteral("0:00:02") + RegionalDecimalSeparator() + QStringLiteral("000"));
    bottom()->CancelEditNode();
    editCell(top(), 2, 2, QStringLiteral("1:00:00.5"));
    EXPECT_EQ(MainSubtitles->Items(2)->EndFrame(), 90012);
    EXPECT_EQ(top()->Text(top()->RootNode(2), 2).section(QLatin1Char(' '), 0, 0), QStringLiteral("90012"));

    // What is not a timestamp changes nothing.
    struct BadCase {
        bool Time;
        const char *Text;
    };
    for (const BadCase &c : {BadCase{false, "-5"}, BadCase{false, "12x"}, BadCase{false, "1:00"},
                             BadCase{true, "-0:00:01"}, BadCase{true, "abc"}}) {
        (c.Time ? tr()->btnTimeEditMode : tr()->btnFrameEditMode)->trigger();
        ScriptedMessageBox box;
        editCell(top(), 0, 1, QString::fromLatin1(c.Text));
        ASSERT_EQ(box.calls.size(), 1) << c.Text;
        EXPECT_EQ(box.calls[0].Text, QStringLiteral("Incorrect timestamp value!"));
        EXPECT_EQ(MainSubtitles->Items(0)->StartFrame(), 10) << c.Text;
    }

    // A mode button pressed while a time is being edited: the text is read in the unit it was shown in.
    tr()->btnFrameEditMode->trigger();
    ASSERT_TRUE(top()->EditNode(top()->RootNode(1), 1));
    auto *line = qobject_cast<QLineEdit *>(top()->EditorControl());
    ASSERT_NE(line, nullptr);
    line->setText(QStringLiteral("125"));
    {
        ScriptedMessageBox box;
        tr()->btnTimeEditMode->trigger();
        EXPECT_TRUE(box.calls.isEmpty());
    }
    EXPECT_FALSE(top()->IsEditing());
    EXPECT_EQ(MainSubtitles->Items(1)->StartFrame(), 125);

    // Text: "|" separates lines, two in a row give an empty line.
    editCell(top(), 0, 3, QStringLiteral("one|two||four"));
    EXPECT_EQ(MainSubtitles->Items(0)->GetLineCount(), 4);
    EXPECT_EQ(MainSubtitles->Items(0)->GetLineValue(1, 0), QStringLiteral("two"));
    EXPECT_EQ(MainSubtitles->Items(0)->GetLineValue(2, 0), QString());
    EXPECT_EQ(top()->Text(top()->RootNode(0), 3), QStringLiteral("one|two||four"));
    // The editor's line editor shows the new lines of its subtitle.
    clickRow(top(), 0);
    EXPECT_EQ(frmEditor->memoText->toPlainText(), QStringLiteral("one\ntwo\n\nfour"));

    // The number column and rows beyond the list are not edited.
    EXPECT_FALSE(top()->EditNode(top()->RootNode(0), 0));

    // The text being edited shows its selection as any edit does, not in the grid's pale colours
    // (white on pale blue or grey could not be read).
    ASSERT_TRUE(top()->EditNode(top()->RootNode(0), 3));
    auto *editor = qobject_cast<QLineEdit *>(top()->EditorControl());
    ASSERT_NE(editor, nullptr);
    const QPalette own = QApplication::palette(editor);
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
        EXPECT_EQ(editor->palette().color(group, QPalette::Highlight), own.color(group, QPalette::Highlight));
        EXPECT_EQ(editor->palette().color(group, QPalette::HighlightedText), own.color(group, QPalette::HighlightedText));
        EXPECT_NE(editor->palette().color(group, QPalette::Highlight), top()->palette().color(group, QPalette::Highlight));
    }
    top()->CancelEditNode();
}

TEST_F(TranslatorForm, MisuseIsRefusedWithThePartMessagesAndChangesNothing)
{
    fill(MainSubtitles, 12, QStringLiteral("main"));
    fill(SecondSubtitles, 8, QStringLiteral("second"));
    RefreshSubtitleViews();
    const QStringList mainBefore = listRows(MainSubtitles);
    const QStringList secondBefore = listRows(SecondSubtitles);

    // Copy down the selected line 10 when the lower list has 8.
    clickRow(top(), 10);
    {
        ScriptedMessageBox box;
        tr()->btnTimesDown->trigger();
        ASSERT_EQ(box.calls.size(), 1);
        EXPECT_EQ(box.calls[0].Text,
                  QStringLiteral("Index of selected subtitle is greater than count of destination subtitles"));
        EXPECT_EQ(box.calls[0].Kind, MK_Error);
    }
    // Join at the last row.
    clickRow(bottom(), 7);
    {
        ScriptedMessageBox box;
        tr()->btnJoinLines->trigger();
        ASSERT_EQ(box.calls.size(), 1);
        EXPECT_EQ(box.calls[0].Text, QStringLiteral("Bad subtitle selection. Last subtitle can't be merged"));
    }
    // Split of a one-line subtitle without asking.
    tr()->btnAsk->setChecked(false);
    {
        ScriptedMessageBox box;
        tr()->btnSplitLines->trigger();
        ASSERT_EQ(box.calls.size(), 1);
        EXPECT_EQ(box.calls[0].Text,
                  QStringLiteral("Bad subtitle selection. Only subtitles with 2 or more lines can be split"));
    }
    // Questions answered No.
    tr()->btnAsk->setChecked(true);
    {
        ScriptedMessageBox box({IDNO, IDNO, IDNO});
        tr()->btnDelLine->trigger();
        clickRow(bottom(), 3);
        tr()->btnJoinLines->trigger();
        tr()->btnTxtUp->trigger();
        EXPECT_EQ(box.calls.size(), 3);
    }
    EXPECT_EQ(listRows(MainSubtitles), mainBefore);
    EXPECT_EQ(listRows(SecondSubtitles), secondBefore);
    EXPECT_FALSE(MainSubtitles->Modified());
    EXPECT_FALSE(SecondSubtitles->Modified());

    // "All subtitles" always asks, also with "Ask" off; only rows both lists have are copied.
    tr()->btnAsk->setChecked(false);
    tr()->btnAllLines->setChecked(true);
    {
        ScriptedMessageBox box({IDYES});
        tr()->btnTxtDown->trigger();
        EXPECT_EQ(box.calls.size(), 1);
    }
    EXPECT_EQ(SecondSubtitles->Count(), 8);
    EXPECT_EQ(SecondSubtitles->Items(7)->GetLineValue(0, 0), QStringLiteral("main 7"));
    EXPECT_EQ(MainSubtitles->Items(11)->GetLineValue(0, 0), QStringLiteral("main 11"));
    expectPanesShowLists();
}

TEST_F(TranslatorForm, EmptySecondListTakesAddsAndRefusesTheRest)
{
    fill(MainSubtitles, 4, QStringLiteral("main"));
    SecondSubtitles->Clear();
    SecondSubtitles->SetModified(false);
    RefreshSubtitleViews();
    EXPECT_EQ(bottom()->RootNodeCount(), 0);

    clickRow(top(), 2);
    // The lower pane has no row 2 to follow with.
    EXPECT_TRUE(bottom()->GetSelectedIndexes().isEmpty());
    {
        ScriptedMessageBox box({IDYES});
        tr()->btnTimesDown->trigger();            // selected line: no such row below
        tr()->btnDelLine->trigger();              // nothing to remove: not even asked
        tr()->btnSplitLines->trigger();           // nothing to split
        tr()->btnSubStart->trigger();             // nothing to jump to
        tr()->btnJoinLines->trigger();            // no row: refused
        ASSERT_EQ(box.calls.size(), 2);
        EXPECT_EQ(box.calls[0].Text,
                  QStringLiteral("Index of selected subtitle is greater than count of destination subtitles"));
        EXPECT_EQ(box.calls[1].Text, QStringLiteral("Bad subtitle selection. Last subtitle can't be merged"));
    }
    EXPECT_EQ(SecondSubtitles->Count(), 0);
    EXPECT_EQ(MainSubtitles->Count(), 4);

    // Copy all into the empty list: asked, nothing to copy into.
    tr()->btnAllLines->setChecked(true);
    {
        ScriptedMessageBox box({IDYES});
        tr()->btnTimesDown->trigger();
    }
    EXPECT_EQ(SecondSubtitles->Count(), 0);

    // Adding to the empty list gives its first subtitle, selected.
    tr()->btnAddLine->trigger();
    ASSERT_EQ(SecondSubtitles->Count(), 1);
    EXPECT_EQ(bottom()->RootNodeCount(), 1);
    EXPECT_EQ(bottom()->GetFocusedIndex(), 0);
    EXPECT_EQ(listRows(SecondSubtitles).at(0), QStringLiteral("0|------|New subtitle"));
}

TEST_F(TranslatorForm, RowFontsFollowTheFocusedRowsCollisions)
{
    MainSubtitles->Clear();
    for (auto [s, e] : {std::pair{10, 100}, std::pair{50, 150}, std::pair{200, 300}}) {
        TSubtitle *sub = MainSubtitles->Add();
        sub->SetFrame(stStart, s);
        sub->SetFrame(stEnd, e);
        sub->SetLineValue(0, 0, QStringLiteral("x"));
    }
    MainSubtitles->Items(2)->SetMarked(true);
    fill(SecondSubtitles, 3, QStringLiteral("second"));
    RefreshSubtitleViews();
    auto fontOf = [](TVirtualEditTreeExt *Pane, int Row, int Column) {
        QFont f = Pane->font();
        QColor c;
        Pane->OnPaintText(Pane, Pane->RootNode(Row), Column, ttNormal, f, c);
        return f;
    };
    clickRow(top(), 2, 0);
    // Row 2 is marked (bold); nothing overlaps row 2.
    EXPECT_TRUE(fontOf(top(), 2, 3).bold());
    EXPECT_FALSE(fontOf(top(), 0, 3).italic());
    clickRow(top(), 0, 0);
    // Rows 0 and 1 overlap: italic, except the focused cell, which keeps the grid's own font.
    EXPECT_TRUE(fontOf(top(), 1, 3).italic());
    EXPECT_TRUE(fontOf(top(), 0, 3).italic());
    EXPECT_FALSE(fontOf(top(), 0, 0).italic());
    EXPECT_FALSE(fontOf(top(), 2, 3).italic());
}

// ---- The split dialog -------------------------------------------------------------------------------

TEST_F(TranslatorForm, SplitDialogSplitsAtTheChosenLineAndPointFromEditorAndTranslator)
{
    openPair("{100}{200}one|two|three\r\n{300}{400}x\r\n", "{100}{200}a|b|c|d\r\n{300}{400}y\r\n");

    // From the translator's lower pane, asked: the marker one line down, a point typed.
    clickRow(bottom(), 0);
    {
        ModalDialogAnswerer user({[](QDialog *d) {
            auto *dlg = qobject_cast<TfrmSplitSubtitle *>(d);
            ASSERT_NE(dlg, nullptr);
            EXPECT_EQ(dlg->SplitLine, 2);
            EXPECT_EQ(dlg->MaxSplitLine, 3);
            QTest::keyClick(dlg->memoSubtitle, Qt::Key_PageDown);
            dlg->edSplitPoint->SetInt64Value(170);
            dlg->btnOK->click();
        }});
        tr()->btnSplitLines->trigger();
        ASSERT_EQ(user.seen.size(), 1);
        EXPECT_EQ(user.seen[0].Title, QStringLiteral("Split subtitle"));
    }
    EXPECT_EQ(listRows(SecondSubtitles), QStringList({"100|170|a|b|c", "171|200|d", "300|400|y"}));
    EXPECT_EQ(bottom()->GetFocusedIndex(), 0);
    expectPanesShowLists();

    // From the editor: the focused row, the marker left where it starts, the point it proposes (the
    // middle of 101 .. 198 without a film).
    frmMain->mainPageControl->setCurrentIndex(0);
    frmEditor->SubtitleTree->SelectNodeByIndex(0, 0);
    {
        ModalDialogAnswerer user({[](QDialog *d) {
            auto *dlg = qobject_cast<TfrmSplitSubtitle *>(d);
            ASSERT_NE(dlg, nullptr);
            EXPECT_EQ(dlg->edSplitPoint->GetInt64Value(), 149);
            dlg->btnOK->click();
        }});
        frmEditor->aSplitSubtitle->trigger();
        ASSERT_EQ(user.seen.size(), 1);
    }
    EXPECT_EQ(listRows(MainSubtitles), QStringList({"100|149|one", "150|200|two|three", "300|400|x"}));
    EXPECT_EQ(frmEditor->SubtitleTree->GetFocusedIndex(), 0);
    EXPECT_EQ(frmEditor->SubtitleTree->RootNodeCount(), 3);

    // Cancel leaves the list as it was.
    {
        ModalDialogAnswerer user({ModalDialogAnswerer::reject()});
        frmEditor->aSplitSubtitle->trigger();
    }
    EXPECT_EQ(MainSubtitles->Count(), 3);
}

TEST_F(TranslatorForm, SplitDialogMarkerAndPartsFollowTheText)
{
    TfrmSplitSubtitle *dlg = frmSplitSubtitle;
    ASSERT_NE(dlg, nullptr);
    // Shown (not modal), so that the text box lays its lines out for the marker.
    dlg->show();
    TSubtitles list;
    list.SetFPS(25.0L);
    auto add = [&list](Int64 Start, Int64 End, const QStringList &Lines) {
        TSubtitle *s = list.Add();
        s->SetFrame(stStart, Start);
        s->SetFrame(stEnd, End);
        for (int i = 0; i < Lines.size(); ++i)
            s->SetLineValue(i, 0, Lines.at(i));
    };
    add(100, 200, {QStringLiteral("only")});
    QStringList twelve;
    for (int i = 1; i <= 12; ++i)
        twelve.append(QString::number(i));
    add(300, 400, twelve);

    EXPECT_FALSE(dlg->Prepare(&list, 2));
    EXPECT_FALSE(dlg->Prepare(&list, -1));

    // One line: nothing to move; the second part is the new subtitle's text.
    ASSERT_TRUE(dlg->Prepare(&list, 0));
    EXPECT_EQ(dlg->SplitLine, 1);
    EXPECT_EQ(dlg->MaxSplitLine, 1);
    dlg->btnDownClick();
    EXPECT_EQ(dlg->SplitLine, 1);
    EXPECT_EQ(dlg->FirstPart(), QStringList({"only"}));
    EXPECT_EQ(dlg->SecondPart(), QStringList({"New subtitle"}));

    // Twelve lines: the marker starts after line 5 and goes no further down; PgUp moves it up.
    ASSERT_TRUE(dlg->Prepare(&list, 1));
    EXPECT_EQ(dlg->SplitLine, 5);
    EXPECT_EQ(dlg->MaxSplitLine, 5);
    const int markerAt5 = dlg->panelSplitter->y();
    QTest::keyClick(dlg->memoSubtitle, Qt::Key_PageDown);
    EXPECT_EQ(dlg->SplitLine, 5);
    QTest::keyClick(dlg->memoSubtitle, Qt::Key_PageUp);
    EXPECT_EQ(dlg->SplitLine, 4);
    EXPECT_LT(dlg->panelSplitter->y(), markerAt5);
    dlg->btnUpClick();
    dlg->btnUpClick();
    dlg->btnUpClick();
    dlg->btnUpClick();
    EXPECT_EQ(dlg->SplitLine, 1);

    // Empty lines after the marker are dropped, before it kept; editing moves the limit, not the marker.
    dlg->memoSubtitle->setPlainText(QStringLiteral("a\n\nb\n\nc\n"));
    dlg->SplitLine = 2;
    dlg->memoSubtitleChange();
    EXPECT_EQ(dlg->MaxSplitLine, 4);
    EXPECT_EQ(dlg->SplitLine, 2);
    EXPECT_EQ(dlg->FirstPart(), QStringList({"a", ""}));
    EXPECT_EQ(dlg->SecondPart(), QStringList({"b", "c"}));
    dlg->memoSubtitle->setPlainText(QStringLiteral("a"));
    EXPECT_EQ(dlg->MaxSplitLine, 1);
    EXPECT_EQ(dlg->SplitLine, 2);
    EXPECT_EQ(dlg->FirstPart(), QStringList({"a"}));
    EXPECT_EQ(dlg->SecondPart(), QStringList({"New subtitle"}));
    dlg->memoSubtitle->clear();
    EXPECT_EQ(dlg->FirstPart(), QStringList({"New subtitle"}));
    dlg->hide();
}

TEST_F(TranslatorForm, SplitPointIsThePlaybackPositionInsideTheSubtitleElseItsMiddle)
{
    TfrmSplitSubtitle *dlg = frmSplitSubtitle;
    TSubtitles list;
    list.SetFPS(25.0L);
    TSubtitle *s = list.Add();
    s->SetFrame(stStart, 100);
    s->SetFrame(stEnd, 200);
    s->SetLineValue(0, 0, QStringLiteral("a"));
    s->SetLineValue(1, 0, QStringLiteral("b"));

    struct Case {
        Int64 PlayFrame;
        Int64 Expected;
    };
    // Inside is one frame after the start to two frames before the end.
    for (const Case &c : {Case{150, 150}, Case{101, 101}, Case{198, 198}, Case{100, 149}, Case{199, 149}, Case{0, 149},
                          Case{5000, 149}}) {
        CurrentPlayFrame = c.PlayFrame;
        ASSERT_TRUE(dlg->Prepare(&list, 0));
        EXPECT_EQ(dlg->edSplitPoint->GetInt64Value(), c.Expected) << c.PlayFrame;
    }

    // Time mode: seconds, with the program frame rate.
    frmMain->ChangeMainMode(1);
    CurrentPlayTime = 5.0L;
    ASSERT_TRUE(dlg->Prepare(&list, 0));
    EXPECT_NEAR(double(GetValEditTime(dlg->edSplitPoint)), 5.0, 1e-9);
    CurrentPlayTime = 7.99L;
    ASSERT_TRUE(dlg->Prepare(&list, 0));
    EXPECT_NEAR(double(GetValEditTime(dlg->edSplitPoint)), (4.04 + 7.92) / 2, 1e-3);

    // A point typed outside the subtitle: the split stays inside it and nothing of the text is lost.
    dlg->edSplitPoint->SetFloatValue(99.0L);
    ASSERT_TRUE(dlg->Apply());
    ASSERT_EQ(list.Count(), 2);
    EXPECT_EQ(list.Items(0)->EndFrame(), 198);
    EXPECT_EQ(list.Items(1)->StartFrame(), 199);
    EXPECT_EQ(list.Items(1)->EndFrame(), 200);
    EXPECT_EQ(list.Items(0)->GetLineValue(0, 0), QStringLiteral("a"));
    EXPECT_EQ(list.Items(1)->GetLineValue(0, 0), QStringLiteral("b"));
    frmMain->ChangeMainMode(0);
}
