// The editor's text tools on documents built in the test: line reform (wrap, split with the
// original lines kept together, joining close neighbours, leftover dialog separators), the
// text-recognition repair with its question and statistics windows answered by a scripted runner,
// bracketed text removal with and without questions, and the error-list editor.
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QTabWidget>
#include <QTest>
#include <gtest/gtest.h>

#include "ProgramWindows.h"
#include "AskOCRUnit.h"
#include "EditorFormUnit.h"
#include "GlobalUnit.h"
#include "GlobalUnitWidgets.h"
#include "MainUnit.h"
#include "ModalDialogAnswerer.h"
#include "OcrErrorListUnit.h"
#include "ScriptedMessageBox.h"
#include "SubtitlesUnit.h"
#include "VokButtonValEdit.h"
#include "VokValEdit.h"

namespace {

// Each test fills the shared subtitle list, triggers an editor action and reads the lines back
// from the list. The form, the list and the rule table OcrErrors are global and outlive a test, so
// SetUp puts the options at known values and empties the rules, and TearDown gives the saved rules
// back. Windows that would wait for a user are answered in code: the repair's windows through a
// dialog runner, message boxes through ScriptedMessageBox. Both have to be in place before the
// action is triggered, and a change of the time mode has to come before the list is built.
class EditorTextTools : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        ShowProgramWindowsOnce();
    }

    void SetUp() override
    {
        // Starts in frame mode again, since a test may switch the main mode and TearDown does not
        // switch it back.
        StartInFramesAt25Fps();
        savedRules = OcrErrors.Items;
        // With the table empty, the first rule a test adds is Items[0], which the checks on Used
        // and on the statistics rows count on.
        OcrErrors.Items.clear();
        e = frmEditor;
        // The tab defaults.
        e->cmbWrapPreparation->setCurrentIndex(0);
        e->rbWBCharacters->setChecked(true);
        // The wrap tests are built around this limit: a line of 30 characters stays whole, one of
        // 50 has to break.
        e->edWBCharCount->SetInt64Value(40);
        e->cbWBPad->setChecked(false);
        e->cbWASplit->setChecked(false);
        e->edWALineCount->SetInt64Value(2);
        e->cbWWKeepTogether->setChecked(true);
        e->cbWAMerge->setChecked(false);
        // The limit is given in seconds. A test that changes the main mode sets it again
        // afterwards.
        SetButtonValEditTime(e->edWATime, true, 5.0);
        e->cmbLineBreakType->setCurrentIndex(0);
        e->cbWWMarkChanged->setChecked(true);
        e->cbRemoveLeftoverDSeps->setChecked(false);
        e->cbAskAlways->setChecked(false);
        e->cbFixList->setChecked(true);
        e->cbRemoveMultiSpaces->setChecked(true);
        e->cbRemoveNumberSpace->setChecked(true);
        e->edOBracketStart->setText(QStringLiteral("["));
        e->edOBracketEnd->setText(QStringLiteral("]"));
        e->cbOBracketAsk->setChecked(false);
    }

    void TearDown() override
    {
        // The runners are lambdas that hold references to locals of the test body. They have to be
        // dropped here, as those locals are already gone.
        SetOcrDialogRunner({});
        // Runs after a failed ASSERT too, so a test that stops early still leaves the rules as it
        // found them.
        OcrErrors.Items = savedRules;
        MainSubtitles->SetModified(false);
        SecondSubtitles->SetModified(false);
    }

    // (start, end, text with "|" between lines) per subtitle; frames in frame mode, seconds in time mode.
    static void makeList(std::initializer_list<std::tuple<double, double, const char *>> Rows)
    {
        MainSubtitles->Clear();
        // The list takes the program's mode before any row is added, as the branch below writes
        // frames or seconds by that same mode.
        MainSubtitles->SetTimeMode(ProgramTimeMode);
        for (const auto &[start, end, text] : Rows) {
            TSubtitle *s = MainSubtitles->Add();
            // Numbers are doubles for both modes. In mode 0 they are cut to whole frames, so 135
            // means frame 135; otherwise 1.0 means one second.
            if (ProgramTimeMode == 0) {
                s->SetFrame(stStart, Int64(start));
                s->SetFrame(stEnd, Int64(end));
            } else {
                s->SetTime(stStart, start);
                s->SetTime(stEnd, end);
            }
            // Empty parts are kept, so an empty text still gives one empty line.
            const QStringList lines = QString::fromUtf8(text).split(QLatin1Char('|'));
            for (int i = 0; i < lines.size(); ++i)
                s->SetLineValue(i, 0, lines.at(i));
        }
        // Building the list must not count as a change: tests later read Modified() to learn
        // whether a tool changed something.
        MainSubtitles->SetModified(false);
        RefreshSubtitleViews();
    }

    static QStringList lines(int Index)
    {
        // Reads line by line through the subtitle instead of splitting its text, so the result
        // does not hang on the separator the subtitle uses.
        QStringList l;
        const TSubtitle *s = MainSubtitles->Items(Index);
        for (int i = 0; i < s->GetLineCount(); ++i)
            l.append(s->GetLineValue(i, 0));
        return l;
    }

    TfrmEditor *e = nullptr;
    std::vector<tOcrItem> savedRules;
};

// Given a group number for each line, the result is how many lines stay in the first subtitle.
// Whole groups are taken while they fit: {0, 1, 1, 2} with a limit of 3 keeps 1 + 2 = 3 lines and
// leaves group 2 for later. An empty list still gives 1, and numbering need not start at 0, as {5}
// shows.
TEST(WrapLinesToKeep, GroupsStayTogetherWhenTheyFit)
{
    struct Case {
        // One entry per line; equal neighbours are pieces of the same original line.
        QList<std::int32_t> R;
        int MaxLines;
        int Expected;
    };
    const Case cases[] = {
        {{0, 1, 1}, 2, 1},        // the second group does not fit beside the first
        {{0, 0, 0, 1}, 2, 2},     // a group longer than the limit is cut at it
        {{0, 1, 2}, 2, 2},        // single-line groups fill up
        {{0, 0, 1, 1}, 3, 2},     // the second group (2) does not fit beside 2
        {{0, 1, 1, 2}, 3, 3},
        {{5}, 2, 1},
        {{}, 2, 1},
    };
    for (const Case &c : cases)
        EXPECT_EQ(WrapLinesToKeep(c.R, c.MaxLines), c.Expected) << c.R.size() << " " << c.MaxLines;
}

// The first subtitle has 60 letters in all but no line above 40, so it has to come back untouched
// and unmarked. This shows that the limit is held against single lines, not against the whole
// text.
TEST_F(EditorTextTools, WrapBreaksOnlyLongLinesAndMarksThem)
{
    const QByteArray thirty(30, 'a');
    const QByteArray fifty = "one two three four five six seven eight nine tenth";  // 50 characters
    // Guards the sample itself: with 40 characters or fewer nothing would wrap and the checks
    // below would lose their meaning.
    ASSERT_EQ(fifty.size(), 50);
    const QByteArray twoLines = thirty + "|" + thirty;
    makeList({{10, 20, twoLines.constData()}, {30, 40, fifty.constData()}});
    e->cmbWrapPreparation->setCurrentIndex(1);  // do not merge
    e->aWordWrap->trigger();

    EXPECT_EQ(lines(0), (QStringList{QString(thirty), QString(thirty)}));
    EXPECT_FALSE(MainSubtitles->Items(0)->Marked());
    const QStringList wrapped = lines(1);
    ASSERT_EQ(wrapped.size(), 2);
    for (const QString &l : wrapped)
        EXPECT_LE(l.size(), 40);
    // Where the line breaks, exactly one blank gives way to the break. Joining the pieces with a
    // blank therefore has to restore the text, with no word cut or lost.
    EXPECT_EQ(wrapped.join(QLatin1Char(' ')), QString::fromLatin1(fifty));
    EXPECT_TRUE(MainSubtitles->Items(1)->Marked());
    EXPECT_TRUE(MainSubtitles->Modified());
}

// Wrapping gives three lines where two are allowed. With groups kept together the cut falls after
// "Short" (1 + 2 lines), because taking the second group as well would need 3. Without that option
// the first subtitle is simply filled up (2 + 1 lines).
TEST_F(EditorTextTools, SplitKeepsThePiecesOfOneLineTogether)
{
    // Line 2 wraps into two pieces: groups 0, 1, 1.
    const char *text = "Short|one two three four five six seven eight nine tenth";
    e->cmbWrapPreparation->setCurrentIndex(1);
    e->cbWASplit->setChecked(true);

    makeList({{0, 100, text}});
    e->aWordWrap->trigger();
    ASSERT_EQ(MainSubtitles->Count(), 2);
    EXPECT_EQ(lines(0), QStringList{QStringLiteral("Short")});
    EXPECT_EQ(lines(1).size(), 2);
    // For whole frames this says that the first part ends no later than the second begins: the new
    // subtitles may touch but not overlap.
    EXPECT_LT(MainSubtitles->Items(0)->GetFrame(stEnd), MainSubtitles->Items(1)->GetFrame(stStart) + 1);

    e->cbWWKeepTogether->setChecked(false);
    // The list is built anew because the first run has already split the subtitle in two.
    makeList({{0, 100, text}});
    e->aWordWrap->trigger();
    ASSERT_EQ(MainSubtitles->Count(), 2);
    EXPECT_EQ(lines(0).size(), 2);
    EXPECT_EQ(lines(0).at(0), QStringLiteral("Short"));
    EXPECT_EQ(lines(1).size(), 1);
}

TEST_F(EditorTextTools, CloseOneLineNeighboursAreJoined)
{
    // Comes before makeList, which then reads its numbers as seconds.
    frmMain->ChangeMainMode(1);
    e->cmbWrapPreparation->setCurrentIndex(1);
    e->cbWAMerge->setChecked(true);
    SetButtonValEditTime(e->edWATime, true, 5.0);

    makeList({{1.0, 2.0, "First"}, {6.0, 7.0, "Second"}});  // 4 s apart
    e->aWordWrap->trigger();
    ASSERT_EQ(MainSubtitles->Count(), 1);
    EXPECT_EQ(lines(0), (QStringList{QStringLiteral("First"), QStringLiteral("Second")}));

    makeList({{1.0, 2.0, "First"}, {8.0, 9.0, "Second"}});  // 6 s apart
    e->aWordWrap->trigger();
    EXPECT_EQ(MainSubtitles->Count(), 2);

    // Frame mode: the gap counts in frames (5 s = 125 frames at 25 fps).
    frmMain->ChangeMainMode(0);
    // Entered again after the switch to frames, so that the limit holds for the mode now in use.
    SetButtonValEditTime(e->edWATime, true, 5.0);
    // A ends at 10 and B starts at 135, a gap of exactly 125 frames, so a gap equal to the limit
    // still joins. From B's end at 140 to C at 400 it is 260 frames, and C stays alone.
    makeList({{0, 10, "A"}, {135, 140, "B"}, {400, 410, "C"}});
    e->aWordWrap->trigger();
    ASSERT_EQ(MainSubtitles->Count(), 2);
    EXPECT_EQ(lines(0), (QStringList{QStringLiteral("A"), QStringLiteral("B")}));
}

// A separator is left over when it stands on one line only. With "- One" and "- Two" both lines
// carry one, which is a real dialog, and both stay.
TEST_F(EditorTextTools, LeftoverDialogSeparatorGoes)
{
    e->cmbWrapPreparation->setCurrentIndex(1);
    e->cbRemoveLeftoverDSeps->setChecked(true);
    makeList({{0, 10, "- Words alone"}, {20, 30, "- One|- Two"}, {40, 50, "No separator"}});
    e->aWordWrap->trigger();
    EXPECT_EQ(lines(0), QStringList{QStringLiteral("Words alone")});
    EXPECT_EQ(lines(1), (QStringList{QStringLiteral("- One"), QStringLiteral("- Two")}));
    EXPECT_EQ(lines(2), QStringList{QStringLiteral("No separator")});
}

// Each "c" becomes "cc", which again holds a "c". The search has to go on behind the inserted
// text, or the run would never end. "abc  c" has two finds, hence "abcc cc" and a Used count of 2.
TEST_F(EditorTextTools, RepairWithoutQuestionsEndsWhenTheReplacementHoldsTheSearch)
{
    // The third argument says where to replace without asking, the fourth where to ask. With
    // wpNoWhere as the fourth no question may come up.
    AddOcrError(QStringLiteral("c"), QStringLiteral("cc"), wpAnywhere, wpNoWhere);
    int shown = 0;
    SetOcrDialogRunner([&](QDialog *Form) {
        // The runner is called for every window of the repair, so a question window would fail
        // here.
        EXPECT_NE(qobject_cast<TfrmOcrStats *>(Form), nullptr);
        ++shown;
        return int(QDialog::Accepted);
    });
    makeList({{0, 10, "abc  c"}, {20, 30, "1 000 and  x"}});
    e->aDoOCRCorrection->trigger();
    EXPECT_EQ(lines(0), QStringList{QStringLiteral("abcc cc")});
    // Two options work together here: the blank inside the number goes, and the double blank
    // before "x" shrinks to one.
    EXPECT_EQ(lines(1), QStringList{QStringLiteral("1000 and x")});
    EXPECT_EQ(OcrErrors.Items[0].Used, 2);
    EXPECT_EQ(shown, 1);
    EXPECT_TRUE(MainSubtitles->Modified());
}

TEST_F(EditorTextTools, RepairAsksWithTheFoundTextMarked)
{
    AddOcrError(QStringLiteral("rn"), QStringLiteral("m"), wpAnywhere, wpAnywhere);
    QStringList memos;
    QString statsRow, statsSum;
    SetOcrDialogRunner([&](QDialog *Form) {
        if (auto *ask = qobject_cast<TfrmAskOCR *>(Form)) {
            memos.append(ask->memo->toPlainText());
            EXPECT_EQ(ask->captAskWhat->text(), QStringLiteral("rn --> m"));
            // The current memo is already appended, so a size of 1 means the first question:
            // "modern" is accepted and "turn" declined.
            return memos.size() == 1 ? IDYES : IDNO;
        }
        if (auto *s = qobject_cast<TfrmOcrStats *>(Form)) {
            // With a single rule, row 0 is that rule and row 1 the sum.
            s->StatsTreeGetText(0, 1, statsRow);
            s->StatsTreeGetText(1, 2, statsSum);
        }
        return int(QDialog::Accepted);
    });
    makeList({{0, 10, "first|modern"}, {20, 30, "turn"}});
    e->aDoOCRCorrection->trigger();
    ASSERT_EQ(memos.size(), 2);
    EXPECT_EQ(memos.at(0), QStringLiteral("first\nmode==>rn<=="));
    EXPECT_EQ(memos.at(1), QStringLiteral("tu==>rn<=="));
    EXPECT_EQ(lines(0).at(1), QStringLiteral("modem"));
    EXPECT_EQ(lines(1), QStringList{QStringLiteral("turn")});
    EXPECT_EQ(statsRow, QStringLiteral("1"));  // used
    EXPECT_EQ(statsSum, QStringLiteral("1"));  // declined in the sum row
}

TEST_F(EditorTextTools, CancelStopsTheRunButStatisticsStillShow)
{
    AddOcrError(QStringLiteral("l"), QStringLiteral("I"), wpAnywhere, wpNoWhere);
    // Asks even though the rule itself names no place for questions (wpNoWhere).
    e->cbAskAlways->setChecked(true);
    QStringList shown;
    SetOcrDialogRunner([&](QDialog *Form) {
        shown.append(QString::fromLatin1(Form->metaObject()->className()));
        return qobject_cast<TfrmAskOCR *>(Form) ? IDCANCEL : int(QDialog::Accepted);
    });
    makeList({{0, 10, "lt"}, {20, 30, "ls"}});
    e->aDoOCRCorrection->trigger();
    // Just one question is expected: after Cancel the second subtitle is no longer offered,
    // although it has a find of its own.
    EXPECT_EQ(shown, (QStringList{QStringLiteral("TfrmAskOCR"), QStringLiteral("TfrmOcrStats")}));
    EXPECT_EQ(lines(0), QStringList{QStringLiteral("lt")});
    EXPECT_EQ(lines(1), QStringList{QStringLiteral("ls")});
}

// The first two cases complement each other on the same text: the "l" that opens "ll" is replaced
// by one rule and spared by the other. In "Al al" only the "l" behind the capital changes, though
// no capital follows it.
TEST_F(EditorTextTools, PlaceRulesDecideWhereToReplace)
{
    struct Case {
        TOcrPosition Where;
        const char *Text;
        const char *Expected;
    };
    const Case cases[] = {
        {wpBeginning, "ll all", "xl all"},
        {wpExceptBeginning, "ll all", "lx axx"},
        {wpBetweenCaps, "Al al", "Ax al"},
    };
    for (const Case &c : cases) {
        // Leaves one rule per case; otherwise the rules of earlier cases would replace letters as
        // well.
        OcrErrors.Items.clear();
        AddOcrError(QStringLiteral("l"), QStringLiteral("x"), c.Where, wpNoWhere);
        makeList({{0, 10, c.Text}});
        bool modified = false;
        ASSERT_TRUE(RepairOCRErrors(MainSubtitles->Items(0), 0, 1, false, false, true, false, modified));
        EXPECT_EQ(lines(0).at(0), QString::fromLatin1(c.Expected)) << int(c.Where);
    }
}

TEST_F(EditorTextTools, BracketedTextIsRemovedAndCleanedUp)
{
    makeList({{0, 10, "[music] Hello [x]"}, {20, 30, "] closed before [open"}, {40, 50, "[a] keep [b]"}});
    e->aOtherBrackets->trigger();
    // Only the brackets and their content go. The blanks around them stay until the separate fix
    // action trims them.
    EXPECT_EQ(lines(0), QStringList{QStringLiteral(" Hello ")});
    // The closing bracket stands before the opening one, so there is no pair and nothing to
    // remove.
    EXPECT_EQ(lines(1), QStringList{QStringLiteral("] closed before [open")});
    e->aOtherFix->trigger();
    EXPECT_EQ(lines(0), QStringList{QStringLiteral("Hello")});

    // Asking: No keeps the span (never offered again), Yes removes the next one.
    e->cbOBracketAsk->setChecked(true);
    makeList({{0, 10, "[a] keep [b]"}, {20, 30, "[c]"}});
    {
        // One answer per span in reading order: No for "[a]", Yes for "[b]", Cancel for "[c]".
        ScriptedMessageBox box({IDNO, IDYES, IDCANCEL});
        e->aOtherBrackets->trigger();
        ASSERT_EQ(box.calls.size(), 3);
        EXPECT_TRUE(box.calls.at(0).Text.contains(QStringLiteral("[a]")));
        EXPECT_TRUE(box.calls.at(1).Text.contains(QStringLiteral("[b]")));
    }
    EXPECT_EQ(lines(0), QStringList{QStringLiteral("[a] keep ")});
    EXPECT_EQ(lines(1), QStringList{QStringLiteral("[c]")});  // cancelled: not written
    // A span the user keeps has to stay as ordinary text, so no character with code 1 may remain
    // in a subtitle after the run.
    for (int i = 0; i < MainSubtitles->Count(); ++i)
        EXPECT_FALSE(MainSubtitles->Items(i)->GetText().contains(QChar(1)));

    e->edOBracketEnd->clear();
    ScriptedMessageBox box({IDOK});
    e->aOtherBrackets->trigger();
    // With no closing bracket given, the tool shows this one message even though it was set to ask
    // about spans.
    ASSERT_EQ(box.calls.size(), 1);
    EXPECT_EQ(box.calls.at(0).Text, S_MSG_Bracket);
}

// A script may give a subtitle another line separator (a blank here): the tools still see its lines
// as lines, and the subtitle keeps the separator it was given.
TEST_F(EditorTextTools, TheToolsSeeLinesWhateverSeparatorTheSubtitleHas)
{
    // The lines hold blanks themselves. A tool that split the whole text at the subtitle's
    // separator would see nearly every word as a line, and "- x y" would no longer be one line
    // with a leftover separator.
    makeList({{0, 10, "[a] b c|d e"}, {20, 30, "- x y|z"}});
    for (int i = 0; i < 2; ++i)
        MainSubtitles->Items(i)->SetLineSeparator(QLatin1Char(' '));
    e->aOtherBrackets->trigger();
    EXPECT_EQ(lines(0), (QStringList{QStringLiteral(" b c"), QStringLiteral("d e")}));

    e->cmbWrapPreparation->setCurrentIndex(1);
    e->cbRemoveLeftoverDSeps->setChecked(true);
    e->aWordWrap->trigger();
    EXPECT_EQ(lines(1), (QStringList{QStringLiteral("x y"), QStringLiteral("z")}));
    for (int i = 0; i < 2; ++i)
        EXPECT_EQ(MainSubtitles->Items(i)->LineSeparator(), QLatin1Char(' '));
}

TEST_F(EditorTextTools, ToolsOnAnEmptyListChangeNothing)
{
    makeList({});
    // The rule is there so that the repair would have something to look for; only the lack of
    // subtitles keeps it quiet.
    AddOcrError(QStringLiteral("a"), QStringLiteral("b"), wpAnywhere, wpAnywhere);
    int shown = 0;
    SetOcrDialogRunner([&](QDialog *) { ++shown; return IDYES; });
    ScriptedMessageBox box;
    for (QAction *a : {e->aWordWrap, e->aDoOCRCorrection, e->aOtherBrackets, e->aOtherFix})
        a->trigger();
    EXPECT_EQ(MainSubtitles->Count(), 0);
    // Not even the statistics window comes up, unlike after a cancelled run.
    EXPECT_EQ(shown, 0);
    EXPECT_TRUE(box.calls.isEmpty());
    EXPECT_FALSE(MainSubtitles->Modified());
}

// The editor works on the global rule table directly: an added row or an edited cell is in
// OcrErrors at once, before anything is saved. The handlers are called by hand, as the window
// would call them.
TEST_F(EditorTextTools, ErrorListEditorEditsTheRules)
{
    TfrmOCRErrorEditor editor;
    editor.FormShow();
    {
        ScriptedMessageBox box;
        editor.aRemoveExecute();  // nothing focused: nothing asked
        EXPECT_TRUE(box.calls.isEmpty());
    }
    editor.aAddExecute();
    ASSERT_EQ(OcrErrors.Count(), 1);
    editor.OcrTreeNewText(0, 0, QStringLiteral("rn"));
    editor.OcrTreeNewText(0, 1, QStringLiteral("m"));
    editor.OcrTreeNewText(0, 3, QStringLiteral("anywhere"));
    // Columns 2 and 3 take the name of a place. A name that is not known ends as wpNoWhere instead
    // of some other place.
    editor.OcrTreeNewText(0, 2, QStringLiteral("no such place"));
    EXPECT_EQ(OcrErrors.Items[0].SearchFor, QStringLiteral("rn"));
    EXPECT_EQ(OcrErrors.Items[0].AskWhere, wpAnywhere);
    EXPECT_EQ(OcrErrors.Items[0].ReplaceWhere, wpNoWhere);
    QString past;
    // Row 5 lies beyond the single rule; the editor answers with a filler text and does not read
    // past the list.
    editor.OcrTreeGetEditText(5, 0, past);
    EXPECT_EQ(past, QStringLiteral("---"));

    // Removal works on the focused row, so one has to be focused before the question can come up.
    editor.OcrTree->SetFocusedNode(editor.OcrTree->RootNode(0));
    {
        ScriptedMessageBox box({IDYES});
        editor.aRemoveExecute();
        EXPECT_EQ(OcrErrors.Count(), 0);
    }

    // An empty list is not saved (it would read back as the built-in list), and the user is told so
    // instead of being asked for a file.
    ModalDialogAnswerer dialogs;
    ScriptedMessageBox box;
    editor.aSaveExecute();
    EXPECT_TRUE(dialogs.seen.isEmpty());
    EXPECT_EQ(box.Texts(), QStringList{S_MSG_OcrListEmpty});
}

} // namespace

// The second option depends on the first. Clearing the first also clears and disables the second;
// ticking it again only enables the second and does not bring its tick back.
TEST_F(EditorTextTools, RemoveSpaceInNumbersGoesWithRemoveMultipleSpacesByMouseAndByKey)
{
    QTabWidget *tools = e->PageControlFunctions;
    // Finds the page by its object name, so the test does not hang on the order of the tabs. The
    // page has to be the current one, or the boxes are not visible to the key and mouse events.
    for (int i = 0; i < tools->count(); ++i)
        if (tools->widget(i)->objectName() == QLatin1String("tabsheetTextCorrections"))
            tools->setCurrentIndex(i);
    QApplication::processEvents();
    ASSERT_TRUE(e->cbRemoveMultiSpaces->isVisible());
    ASSERT_TRUE(e->cbRemoveNumberSpace->isEnabled());

    // The space bar on "Remove multiple spaces", as a user who tabs through the options.
    e->cbRemoveMultiSpaces->setFocus();
    QTest::keyClick(e->cbRemoveMultiSpaces, Qt::Key_Space);
    EXPECT_FALSE(e->cbRemoveMultiSpaces->isChecked());
    EXPECT_FALSE(e->cbRemoveNumberSpace->isChecked());
    EXPECT_FALSE(e->cbRemoveNumberSpace->isEnabled());
    QTest::keyClick(e->cbRemoveMultiSpaces, Qt::Key_Space);
    EXPECT_TRUE(e->cbRemoveMultiSpaces->isChecked());
    EXPECT_TRUE(e->cbRemoveNumberSpace->isEnabled());
    EXPECT_FALSE(e->cbRemoveNumberSpace->isChecked());
    QTest::keyClick(e->cbRemoveNumberSpace, Qt::Key_Space);
    // Ticked again by hand, so that the mouse part can show the tick being cleared once more.
    EXPECT_TRUE(e->cbRemoveNumberSpace->isChecked());

    // The mouse.
    QTest::mouseClick(e->cbRemoveMultiSpaces, Qt::LeftButton, {}, QPoint(6, e->cbRemoveMultiSpaces->height() / 2));
    EXPECT_FALSE(e->cbRemoveNumberSpace->isEnabled());
    EXPECT_FALSE(e->cbRemoveNumberSpace->isChecked());
    // Clicks near the left edge, where the box itself is drawn: a check box reacts only on its box
    // and label, and the middle of a wide one may lie beyond both.
    QTest::mouseClick(e->cbRemoveMultiSpaces, Qt::LeftButton, {}, QPoint(6, e->cbRemoveMultiSpaces->height() / 2));
    EXPECT_TRUE(e->cbRemoveNumberSpace->isEnabled());
}
