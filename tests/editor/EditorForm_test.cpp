// The editor window in the running program: a file opened into the main list shows in the grid, the
// line editor changes the subtitle of the row the user worked on, commits and refreshes, the property
// edits, the row fonts, dragging rows in time and the select and mark actions, driven by real key and
// mouse events.
#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QFileDialog>
#include <QTimer>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QTemporaryDir>
#include <QToolButton>
#include <QTest>
#include <gtest/gtest.h>

#include "ProgramWindows.h"
#include "EditorFormUnit.h"
#include "EditorViews.h"
#include "GlobalUnit.h"
#include "MainUnit.h"
#include "ScriptedMessageBox.h"
#include "StyleGeneralUnit.h"
#include "SubtitlesUnit.h"
#include "ValEditCommon.h"
#include "VokButtonValEdit.h"
#include "VokValEdit.h"
#include "VokCommonDialogs.h"
#include "SharedSettings.h"

namespace {

const char *const ThreeSrt = "1\r\n00:00:01,000 --> 00:00:02,000\r\nFirst\r\n\r\n"
                             "2\r\n00:00:03,000 --> 00:00:04,000\r\nSecond\r\nline two\r\n\r\n"
                             "3\r\n00:00:05,000 --> 00:00:06,000\r\nThird\r\n\r\n";

class EditorForm : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        ShowProgramWindowsOnce(true);
    }

    void SetUp() override
    {
        StartInFramesAt25Fps();
        SharedSettings().RefWidth = 1024;
        frmEditor->UseOldVal = false;
        frmEditor->GlobalOverlap = false;
        frmEditor->ShowLayer = false;
        frmMain->mainPageControl->setCurrentIndex(0);
        ASSERT_TRUE(dir.isValid());
    }

    void TearDown() override
    {
        // Leave the lists unmodified, so that no save question waits on the next load.
        MainSubtitles->SetModified(false);
        SecondSubtitles->SetModified(false);
    }

    QString writeFile(const QString &Name, const QByteArray &Bytes)
    {
        const QString path = dir.filePath(Name);
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(Bytes);
        return path;
    }

    static QByteArray readFile(const QString &Path)
    {
        QFile f(Path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    // A document in frame mode built directly: (start, end, text) per subtitle, then the refresh.
    static void makeFrames(std::initializer_list<std::tuple<Int64, Int64, const char *>> Rows)
    {
        MainSubtitles->Clear();
        MainSubtitles->SetTimeMode(0);
        for (const auto &[start, end, text] : Rows) {
            TSubtitle *s = MainSubtitles->Add();
            s->SetFrame(stStart, start);
            s->SetFrame(stEnd, end);
            const QStringList lines = QString::fromUtf8(text).split(QLatin1Char('|'));
            for (int i = 0; i < lines.size(); ++i)
                s->SetLineValue(i, 0, lines.at(i));
        }
        MainSubtitles->SetModified(false);
        RefreshSubtitleViews();
    }

    static TVirtualEditTreeExt *grid() { return frmEditor->SubtitleTree; }

    static QPoint rowPoint(int Row, int Column = 5)
    {
        // The editor's tool panel shares the window with the grid: the row is scrolled into view first.
        grid()->scrollTo(grid()->CellIndex(grid()->RootNode(Row), Column));
        return grid()->visualRect(grid()->CellIndex(grid()->RootNode(Row), Column)).center();
    }

    static void clickRow(int Row, Qt::KeyboardModifiers Modifiers = Qt::NoModifier)
    {
        QTest::mouseClick(grid()->viewport(), Qt::LeftButton, Modifiers, rowPoint(Row));
    }

    // A mouse move with the left button held (QTest's own move carries no buttons).
    static void dragTo(const QPoint &Pos, Qt::KeyboardModifiers Modifiers = Qt::NoModifier)
    {
        QWidget *vp = grid()->viewport();
        QMouseEvent move(QEvent::MouseMove, QPointF(Pos), QPointF(vp->mapToGlobal(Pos)), Qt::NoButton, Qt::LeftButton,
                         Modifiers);
        QApplication::sendEvent(vp, &move);
    }

    static void selectRows(std::initializer_list<int> Rows)
    {
        QVector<bool> flags(MainSubtitles->Count(), false);
        for (int r : Rows)
            flags[r] = true;
        grid()->SelectByFlags(flags);
    }

    QTemporaryDir dir;
};

} // namespace

TEST_F(EditorForm, OpenedFileShowsAndTypingChangesTheRowWorkedOn)
{
    const QString path = writeFile(QStringLiteral("three.srt"), ThreeSrt);
    ASSERT_TRUE(frmMain->OpenSubFile(path, 0, -1));
    EXPECT_EQ(grid()->RootNodeCount(), 3);
    EXPECT_EQ(grid()->Text(grid()->RootNode(1), 5), QStringLiteral("Second|line two"));

    clickRow(1);
    EXPECT_EQ(CurrentSubtitleIndex, 1);
    EXPECT_EQ(frmEditor->memoText->toPlainText(), QStringLiteral("Second\nline two"));
    EXPECT_EQ(frmEditor->lblShowSelection->text(),
              QStringLiteral("Subtitles count: 3.   Selection count: 1.   Edited subtitle: 2."));

    frmEditor->memoText->setFocus();
    frmEditor->memoText->moveCursor(QTextCursor::End);
    QTest::keyClicks(frmEditor->memoText, QStringLiteral(" X"));
    // Enter at the end adds no empty line to the subtitle.
    QTest::keyClick(frmEditor->memoText, Qt::Key_Return);
    EXPECT_EQ(frmEditor->lblCharCount->text(), QStringLiteral("16 chr."));
    clickRow(2);
    EXPECT_EQ(CurrentSubtitleIndex, 2);
    EXPECT_EQ(MainSubtitles->Items(1)->GetLineCount(), 2);
    EXPECT_EQ(MainSubtitles->Items(1)->GetLineValue(1, 0), QStringLiteral("line two X"));

    // Typing and Esc changes nothing.
    frmEditor->memoText->setFocus();
    frmEditor->memoText->moveCursor(QTextCursor::End);
    QTest::keyClicks(frmEditor->memoText, QStringLiteral("abc"));
    QTest::keyClick(frmEditor->memoText, Qt::Key_Escape);
    clickRow(0);

    frmMain->aSave1SubQuick->trigger();
    const QByteArray saved = readFile(path);
    QByteArray expected(ThreeSrt);
    expected.replace("line two\r\n", "line two X\r\n");
    EXPECT_EQ(saved, expected);
}

TEST_F(EditorForm, FileNamedOnTheCommandLineShowsInTheGrid)
{
    const QString path = writeFile(QStringLiteral("cmd.srt"), ThreeSrt);
    MainSubtitles->Clear();
    RefreshSubtitleViews();
    frmMain->CommandLineParams = {path};
    frmMain->OpenCommandLineFiles();
    frmMain->CommandLineParams.clear();
    EXPECT_EQ(MainSubtitles->FileName, path);
    EXPECT_EQ(grid()->RootNodeCount(), 3);
    EXPECT_EQ(grid()->Text(grid()->RootNode(2), 5), QStringLiteral("Third"));
    EXPECT_EQ(grid()->Text(grid()->RootNode(0), 2), QStringLiteral("50 / 0:00:02") + RegionalDecimalSeparator() + QStringLiteral("000"));
}

TEST_F(EditorForm, CommandCommitsTheFocusedMemoAndRefreshKeepsTheFocusedRow)
{
    makeFrames({{10, 20, "a"}, {30, 40, "b"}, {50, 60, "c"}});
    clickRow(2);
    frmEditor->memoText->setFocus();
    frmEditor->memoText->selectAll();
    QTest::keyClicks(frmEditor->memoText, QStringLiteral("changed"));
    // A command commits before it reads the list: the memo's exit runs now and again at its real
    // focus loss, which does no harm.
    frmEditor->UpdateSubtitles(CurrentSubtitleIndex);
    EXPECT_EQ(MainSubtitles->Items(2)->GetText(), QStringLiteral("changed"));
    frmEditor->UpdateSubtitles(CurrentSubtitleIndex);
    EXPECT_EQ(MainSubtitles->Items(2)->GetText(), QStringLiteral("changed"));

    // The list changes under the grid: rows past the list show the placeholder until the refresh.
    MainSubtitles->Delete(2);
    MainSubtitles->Delete(1);
    CurrentSubtitleIndex = -1;
    EXPECT_EQ(grid()->RootNodeCount(), 3);
    EXPECT_EQ(grid()->Text(grid()->RootNode(2), 1), QStringLiteral("----"));
    grid()->viewport()->repaint();
    RefreshSubtitleViews();
    EXPECT_EQ(grid()->RootNodeCount(), 1);
    EXPECT_EQ(CurrentSubtitleIndex, grid()->GetFocusedIndex());
}

TEST_F(EditorForm, ClearedLineEditorShowsZeroInTheTimeMode)
{
    makeFrames({{100, 200, "a"}});
    clickRow(0);
    EXPECT_EQ(frmEditor->edSub1Start->GetText(), QStringLiteral("100"));
    frmEditor->FillEditor(-1);
    EXPECT_TRUE(frmEditor->memoText->toPlainText().isEmpty());
    EXPECT_EQ(frmEditor->edSub1Start->GetText(), QStringLiteral("0"));
    EXPECT_EQ(frmEditor->edSub1End->ValType(), etInt64);
    EXPECT_EQ(frmEditor->cmbSubtitleType->currentIndex(), -1);
}

TEST_F(EditorForm, StartEditWritesTheSubtitleAndUnitButtonUsesStoredValues)
{
    makeFrames({{100, 200, "a"}, {300, 400, "b"}});
    clickRow(0);
    TVokButtonValEdit *start = frmEditor->edSub1Start;
    start->InnerEdit()->setFocus();
    start->InnerEdit()->selectAll();
    QTest::keyClicks(start->InnerEdit(), QStringLiteral("120"));
    EXPECT_EQ(MainSubtitles->Items(0)->StartFrame(), 120);
    // Leaving the edit commits and refreshes.
    grid()->setFocus();
    EXPECT_EQ(grid()->Text(grid()->RootNode(0), 1).section(QLatin1Char(' '), 0, 0), QStringLiteral("120"));

    // Unit button with the stored value: time shows the stored start time, frames the stored frame.
    clickRow(1);
    frmEditor->UseOldVal = true;
    start->ClickButton(1);
    EXPECT_EQ(start->ValType(), etHMS);
    EXPECT_EQ(start->GetText(), QStringLiteral("0:00:12") + RegionalDecimalSeparator() + QStringLiteral("000"));
    start->ClickButton(1);
    EXPECT_EQ(start->ValType(), etInt64);
    EXPECT_EQ(start->GetText(), QStringLiteral("300"));
    EXPECT_EQ(MainSubtitles->Items(1)->StartFrame(), 300);

    // Without it the shown value is converted.
    frmEditor->UseOldVal = false;
    start->ClickButton(1);
    EXPECT_EQ(start->ValType(), etHMS);
    EXPECT_EQ(start->GetText(), QStringLiteral("0:00:12") + RegionalDecimalSeparator() + QStringLiteral("000"));

    // The playback position button takes the position in the unit of the time mode and commits.
    frmMain->ChangeMainMode(0);
    clickRow(1);
    const Int64 savedFrame = CurrentPlayFrame;
    CurrentPlayFrame = 321;
    frmEditor->edSub1End->ClickButton(3);
    CurrentPlayFrame = savedFrame;
    EXPECT_EQ(MainSubtitles->Items(1)->EndFrame(), 321);
    EXPECT_EQ(frmEditor->edSub1End->GetText(), QStringLiteral("321"));
    // The seek button has no player to ask yet: nothing changes.
    frmEditor->edSub1End->ClickButton(2);
    EXPECT_EQ(MainSubtitles->Items(1)->EndFrame(), 321);
}

TEST_F(EditorForm, PropertyEdits)
{
    makeFrames({{0, 10, "a"}, {20, 30, "b"}, {40, 50, "c"}, {60, 70, "d"}, {80, 90, "e"}, {100, 110, "f"}});
    if (!GlobalStyles->FindStyle(QStringLiteral("Sign")))
        GlobalStyles->AddNewStyle()->SetStrValue(0, QStringLiteral("Sign"));
    frmMain->UpdateStyleStrings();

    // A style chosen with five rows selected goes to all five.
    clickRow(0);
    QTest::mouseClick(grid()->viewport(), Qt::LeftButton, Qt::ShiftModifier, rowPoint(4));
    EXPECT_EQ(grid()->SelectedCount(), 5);
    QComboBox *styles = frmEditor->cmbSubtitleStyle;
    const int sign = styles->findText(QStringLiteral("Sign"));
    ASSERT_GE(sign, 0);
    styles->setFocus();
    styles->setCurrentIndex(sign == 0 ? 1 : 0);
    while (styles->currentIndex() != sign)
        QTest::keyClick(styles, styles->currentIndex() < sign ? Qt::Key_Down : Qt::Key_Up);
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(MainSubtitles->Items(i)->Style(), QStringLiteral("Sign")) << i;
    EXPECT_NE(MainSubtitles->Items(5)->Style(), QStringLiteral("Sign"));
    EXPECT_EQ(CurrentSubtitleIndex, 4); // the current subtitle is loaded again
    EXPECT_EQ(styles->currentText(), QStringLiteral("Sign"));

    // Effect and character name lose their commas.
    clickRow(5);
    frmEditor->edEffect->setFocus();
    QTest::keyClicks(frmEditor->edEffect, QStringLiteral("Fade,in"));
    EXPECT_EQ(frmEditor->edEffect->text(), QStringLiteral("Fadein"));
    EXPECT_EQ(MainSubtitles->Items(5)->Effect(), QStringLiteral("Fadein"));
    frmEditor->edCharName->setFocus();
    QTest::keyClicks(frmEditor->edCharName->lineEdit(), QStringLiteral("Ann,Bob"));
    EXPECT_EQ(MainSubtitles->Items(5)->CharName(), QStringLiteral("AnnBob"));
    grid()->setFocus(); // the names list is filled on leaving
    EXPECT_GE(frmEditor->edCharName->findText(QStringLiteral("AnnBob")), 0);

    // Margins and type.
    frmEditor->edMarginL->EditLine()->setFocus();
    QTest::keyClicks(frmEditor->edMarginL->EditLine(), QStringLiteral("12"));
    EXPECT_EQ(MainSubtitles->Items(5)->GetMargin(0), 12);
    frmEditor->cmbSubtitleType->setFocus();
    QTest::keyClick(frmEditor->cmbSubtitleType, Qt::Key_Down);
    EXPECT_EQ(MainSubtitles->Items(5)->SubType(), 1);
    EXPECT_EQ(grid()->Text(grid()->RootNode(5), 9), QStringLiteral("Comment"));
}

TEST_F(EditorForm, RowFontsForOverlapAndOverLongLines)
{
    makeFrames({{0, 100, "one"}, {50, 150, "two"}, {200, 300, "three, a long line"}});
    auto paint = [](int Row) {
        QFont font;
        QColor color(Qt::black);
        frmEditor->SubtitleTreePaintText(grid(), grid()->RootNode(Row), 1, ttNormal, font, color);
        return std::make_pair(font, color);
    };
    frmEditor->FillEditor(-1);
    EXPECT_FALSE(paint(0).first.italic());
    clickRow(0);
    EXPECT_TRUE(paint(0).first.italic());
    EXPECT_TRUE(paint(1).first.italic());
    EXPECT_FALSE(paint(2).first.italic());
    EXPECT_EQ(paint(2).second, QColor(Qt::black));

    // A narrow reference screen makes the long line over-long: red in the grid and in the memo.
    SharedSettings().RefWidth = 40;
    EXPECT_EQ(paint(2).second, QColor(255, 0, 0));
    clickRow(2);
    EXPECT_EQ(frmEditor->memoText->palette().color(QPalette::Text), QColor(255, 0, 0));
    SharedSettings().RefWidth = 1024;
    clickRow(1);
    EXPECT_NE(frmEditor->memoText->palette().color(QPalette::Text), QColor(255, 0, 0));

    frmEditor->GlobalOverlap = true;
    frmEditor->FillEditor(-1);
    EXPECT_TRUE(paint(0).first.italic());
    EXPECT_FALSE(paint(2).first.italic());
}

TEST_F(EditorForm, DraggingSelectedRowsMovesTheirTimes)
{
    makeFrames({{100, 150, "a"}, {200, 0, "b"}, {300, 350, "c"}, {400, 450, "d"}});
    clickRow(1);
    QTest::mouseClick(grid()->viewport(), Qt::LeftButton, Qt::ShiftModifier, rowPoint(2));
    ASSERT_EQ(grid()->SelectedCount(), 2);
    // Ctrl held at the drop: 25 pixels to the right move only the ends, by 25 frames.
    const QPoint from = rowPoint(1);
    QTest::mousePress(grid()->viewport(), Qt::LeftButton, Qt::NoModifier, from);
    for (int dx = 5; dx <= 25; dx += 5)
        dragTo(from + QPoint(dx, 0));
    EXPECT_EQ(frmEditor->lblShowSelection->text(), QStringLiteral("Change timstamps by 25 Fr."));
    QTest::mouseRelease(grid()->viewport(), Qt::LeftButton, Qt::ControlModifier, from + QPoint(25, 0));
    EXPECT_EQ(MainSubtitles->Items(1)->StartFrame(), 200);
    EXPECT_EQ(MainSubtitles->Items(1)->EndFrame(), 0); // no end stays none
    EXPECT_EQ(MainSubtitles->Items(2)->StartFrame(), 300);
    EXPECT_EQ(MainSubtitles->Items(2)->EndFrame(), 375);
    EXPECT_EQ(MainSubtitles->Items(0)->EndFrame(), 150);
    EXPECT_EQ(grid()->SelectedCount(), 2); // the drag did not change the selection

    // Without modifiers both ends move, to the left as well.
    QTest::mousePress(grid()->viewport(), Qt::LeftButton, Qt::NoModifier, from);
    for (int dx = -5; dx >= -10; dx -= 5)
        dragTo(from + QPoint(dx, 0));
    QTest::mouseRelease(grid()->viewport(), Qt::LeftButton, Qt::NoModifier, from + QPoint(-10, 0));
    EXPECT_EQ(MainSubtitles->Items(1)->StartFrame(), 190);
    EXPECT_EQ(MainSubtitles->Items(2)->StartFrame(), 290);
    EXPECT_EQ(MainSubtitles->Items(2)->EndFrame(), 365);
    EXPECT_EQ(MainSubtitles->Items(3)->StartFrame(), 400);
}

TEST_F(EditorForm, SelectAndMarkActions)
{
    makeFrames({{0, 10, "a"}, {20, 30, "b"}, {40, 50, "c"}, {60, 70, "d"}});
    MainSubtitles->Items(1)->SetMarked(true);

    // Next marked from the last row searches from the first row; no wrap-around after that.
    clickRow(3);
    frmEditor->aSelectNextMarked->trigger();
    EXPECT_EQ(grid()->GetFocusedIndex(), 1);
    EXPECT_EQ(grid()->SelectedCount(), 1);
    EXPECT_EQ(frmEditor->btnSelect->defaultAction(), frmEditor->aSelectNextMarked);
    frmEditor->aSelectNextMarked->trigger();
    EXPECT_EQ(grid()->GetFocusedIndex(), 1);
    clickRow(3);
    frmEditor->aSelectPrevMarked->trigger();
    EXPECT_EQ(grid()->GetFocusedIndex(), 1);

    // Mark selected: the first selected row's mark decides.
    selectRows({1, 2});
    frmEditor->aMarkSelected->trigger();
    EXPECT_FALSE(MainSubtitles->Items(1)->Marked());
    EXPECT_FALSE(MainSubtitles->Items(2)->Marked());
    frmEditor->aMarkSelected->trigger();
    EXPECT_TRUE(MainSubtitles->Items(1)->Marked());
    EXPECT_TRUE(MainSubtitles->Items(2)->Marked());
    frmEditor->MarkSelSubs();
    EXPECT_FALSE(MainSubtitles->Items(2)->Marked());

    frmEditor->aSelectAllNonMarked->trigger();
    EXPECT_EQ(grid()->GetSelectedIndexes(), (TIndexSelection{0, 1, 2, 3}));
    frmEditor->aMarkInvert->trigger();
    frmEditor->aSelectAllMarked->trigger();
    EXPECT_EQ(grid()->GetSelectedIndexes(), (TIndexSelection{0, 1, 2, 3}));
    frmEditor->aSelectInvert->trigger();
    EXPECT_TRUE(grid()->GetSelectedIndexes().isEmpty());
    EXPECT_EQ(CurrentSubtitleIndex, -1);

    makeFrames({{0, 100, "a"}, {50, 150, "b"}, {200, 250, "c"}});
    frmEditor->aMarkOverlapping->trigger();
    EXPECT_TRUE(MainSubtitles->Items(0)->Marked());
    EXPECT_TRUE(MainSubtitles->Items(1)->Marked());
    EXPECT_FALSE(MainSubtitles->Items(2)->Marked());
    frmEditor->aMarkClear->trigger();
    EXPECT_FALSE(MainSubtitles->Items(0)->Marked());

    // An empty list: the actions do nothing.
    makeFrames({});
    frmEditor->aMarkAll->trigger();
    frmEditor->aSelectAll->trigger();
    EXPECT_EQ(grid()->RootNodeCount(), 0);
}

TEST_F(EditorForm, MemoHighlightCountsTwoCharacterLineBreaks)
{
    makeFrames({{0, 10, "abc|defg"}});
    clickRow(0);
    frmEditor->MemoTextHighlight(5, 2);
    EXPECT_EQ(frmEditor->memoText->textCursor().selectedText(), QStringLiteral("de"));
}

TEST_F(EditorForm, FileChosenForTheSubtitleBecomesItsText)
{
    makeFrames({{0, 10, "picture"}});
    clickRow(0);
    const QString picture = writeFile(QStringLiteral("frame.png"), "not really a picture");
    QTimer::singleShot(0, [&picture] {
        auto *dialog = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        dialog->selectFile(picture);
        QMetaObject::invokeMethod(dialog, "accept", Qt::DirectConnection);
    });
    frmEditor->aSubTypeFindFile->trigger();
    EXPECT_EQ(MainSubtitles->Items(0)->GetText(), picture);
    EXPECT_EQ(frmEditor->OpenDialog->InitialDir(), dir.path());

    // Cancelled: nothing changes.
    QTimer::singleShot(0, [] {
        if (auto *dialog = qobject_cast<QFileDialog *>(QApplication::activeModalWidget()))
            dialog->reject();
    });
    frmEditor->aSubTypeFindFile->trigger();
    EXPECT_EQ(MainSubtitles->Items(0)->GetText(), picture);
}
