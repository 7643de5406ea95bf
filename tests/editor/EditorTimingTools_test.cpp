// The editor's timing tools on documents built in the test: moving, scaling by speed and by frame
// rates, only the selected rows, merging the second list in, splitting the main list into the second
// (with the save question answered by a script), transitions and end timestamps, and the messages of
// bad input.
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QRadioButton>
#include <QTest>
#include <gtest/gtest.h>

#include "ProgramWindows.h"
#include "EditorFormUnit.h"
#include "GlobalUnit.h"
#include "GlobalUnitWidgets.h"
#include "MainUnit.h"
#include "ScriptedMessageBox.h"
#include "SubtitlesUnit.h"
#include "VokButtonValEdit.h"
#include "VokValEdit.h"

namespace {

// The tests share one editor window and the global lists MainSubtitles and SecondSubtitles. Each
// fills the lists with makeList, sets the edit fields, triggers an action as a menu click would
// and reads the result back with frames(). Settings stay in the window between tests, so whatever
// a test relies on must be set in SetUp or in the test itself.
class EditorTimingTools : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        ShowProgramWindowsOnce();
    }

    // Runs before each test. The editor pointer is fetched here and not at construction of the
    // suite, because SetUpTestSuite has to show the windows first.
    void SetUp() override
    {
        StartInFramesAt25Fps();
        e = frmEditor;
        // With these boxes left on by an earlier test, move and scale would skip the rows that are
        // not selected.
        e->cbOnlySelectedMove->setChecked(false);
        e->cbOnlySelectedSpeed->setChecked(false);
        e->edSpeedChange->SetFloatValue(100);
        // The transitions as the window starts with them (an earlier test may have set others).
        e->edTrSteps->SetInt64Value(10);
        SetValEditFrames(e->edTrTimePerStep, true, 0);
        e->cbTrMarquee->setChecked(false);
        e->cbTrStyle->setChecked(false);
        // The merge test counts on an empty second list for its first message, and a split asks
        // its save question when this list is modified.
        SecondSubtitles->Clear();
        SecondSubtitles->SetModified(false);
    }

    void TearDown() override
    {
        // The tools leave the lists modified, and a modified list can bring up the save question,
        // so no test hands one on.
        MainSubtitles->SetModified(false);
        SecondSubtitles->SetModified(false);
    }

    // (start, end) per subtitle, frames in frame mode and seconds in time mode; texts "S<n>".
    static void makeList(TSubtitles *Subs, std::initializer_list<std::pair<double, double>> Rows)
    {
        Subs->Clear();
        // The mode is copied from the program before rows are added, since the values below are
        // entered in that mode's unit. A test that wants seconds must therefore change the main
        // mode before it calls makeList.
        Subs->SetTimeMode(ProgramTimeMode);
        int n = 0;
        for (const auto &[start, end] : Rows) {
            TSubtitle *s = Subs->Add();
            // The same pair means different things by mode: {100, 150} is frames 100 to 150 in
            // mode 0, {60.0, 62.0} is seconds otherwise. An end of 0 gives a subtitle without an
            // end.
            if (ProgramTimeMode == 0) {
                s->SetFrame(stStart, Int64(start));
                s->SetFrame(stEnd, Int64(end));
            } else {
                s->SetTime(stStart, start);
                s->SetTime(stEnd, end);
            }
            s->SetLineValue(0, 0, QStringLiteral("S%1").arg(++n));
        }
        // Filling the list is not a user's change, so the flag is cleared after the last row.
        Subs->SetModified(false);
        // The old current index could point past the end of the new list, so it is dropped before
        // the views are drawn again.
        CurrentSubtitleIndex = -1;
        RefreshSubtitleViews();
    }

    // Returns the list as pairs, so that one comparison checks the number of rows, their order and
    // both times.
    static QList<std::pair<Int64, Int64>> frames(TSubtitles *Subs)
    {
        QList<std::pair<Int64, Int64>> f;
        for (int i = 0; i < Subs->Count(); ++i)
            f.append({Subs->Items(i)->GetFrame(stStart), Subs->Items(i)->GetFrame(stEnd)});
        return f;
    }

    using Frames = QList<std::pair<Int64, Int64>>;
    TfrmEditor *e = nullptr;
};

TEST_F(EditorTimingTools, MoveAndScaleInFrames)
{
    makeList(MainSubtitles, {{100, 150}, {200, 0}, {1000, 1040}});
    SetValEditFrames(e->edMoveBy, true, 10);
    e->aMoveSubtitles->trigger();
    // The open end of the second row stays 0. Moving it to 10 would turn it into a real end before
    // its own start.
    EXPECT_EQ(frames(MainSubtitles), (Frames{{110, 160}, {210, 0}, {1010, 1050}}));

    // 25 -> 23.976 fps: the speed 95.904 %, every frame times 25 / 23.976.
    makeList(MainSubtitles, {{100, 150}, {200, 0}, {1000, 1040}});
    // The list was built anew because the move changed it. The action fills the speed field from
    // the two rates: 23.976 / 25 * 100 = 95.904.
    e->cmbOldFPS->SetFloatValue(25.0L);
    e->cmbNewFPS->SetFloatValue(23.976L);
    e->aChangeFPS->trigger();
    EXPECT_NEAR(double(e->edSpeedChange->GetFloatValue()), 95.904, 1e-6);
    // The factor is about 1.0427. Frame 100 becomes 104.27 and rounds to 104, frame 200 becomes
    // 208.54 and rounds to 209, and the open end is again left at 0.
    const double k = 25.0 / 23.976;
    EXPECT_EQ(frames(MainSubtitles), (Frames{{qRound64(100 * k), qRound64(150 * k)}, {qRound64(200 * k), 0},
                                             {qRound64(1000 * k), qRound64(1040 * k)}}));

    // 100 % and 0 % leave the times alone.
    makeList(MainSubtitles, {{100, 150}});
    // Times are multiplied by 100 / speed, so 100 gives a factor of one, while 0 has no usable
    // factor and has to be ignored.
    for (double speed : {100.0, 0.0}) {
        e->edSpeedChange->SetFloatValue(speed);
        e->aScaleSubtitles->trigger();
        EXPECT_EQ(frames(MainSubtitles), (Frames{{100, 150}})) << speed;
    }
    // 200 % halves the times.
    e->edSpeedChange->SetFloatValue(200.0);
    e->aScaleSubtitles->trigger();
    EXPECT_EQ(frames(MainSubtitles), (Frames{{50, 75}}));
}

TEST_F(EditorTimingTools, OnlySelectedMovesOnlyTheSelectionAndNothingWithoutOne)
{
    makeList(MainSubtitles, {{5, 20}, {100, 150}, {300, 350}});
    // Row 0 starts at 5, closer to zero than the shift of -10, so the test also shows what happens
    // at the lower limit.
    e->cbOnlySelectedMove->setChecked(true);
    SetValEditFrames(e->edMoveBy, true, -10);
    // An empty selection means no rows, not the whole list.
    e->SubtitleTree->ClearSelection();
    e->aMoveSubtitles->trigger();
    EXPECT_EQ(frames(MainSubtitles), (Frames{{5, 20}, {100, 150}, {300, 350}}));

    e->SubtitleTree->SelectNodeByIndex(0, 0);
    e->aMoveSubtitles->trigger();
    // The start would be 5 - 10 = -5 and stops at 0, while the end takes the full shift from 20 to
    // 10. The subtitle gets shorter, from 15 frames to 10.
    EXPECT_EQ(frames(MainSubtitles), (Frames{{0, 10}, {100, 150}, {300, 350}}));
}

TEST_F(EditorTimingTools, MergeAppendsTheSecondListShifted)
{
    makeList(MainSubtitles, {{10, 20}});
    SetValEditFrames(e->edFirstSubLenght, true, 1000);
    SetValEditFrames(e->edOffset, true, 5);
    {
        // The scripted box answers messages in the listed order and records them in calls. Its
        // block ends before the next step, so each step has its own script and count.
        ScriptedMessageBox box({IDOK});
        e->aMergeSubtitles->trigger();
        ASSERT_EQ(box.calls.size(), 1);
        EXPECT_EQ(box.calls.at(0).Text, S_MSG_NoSecondSubtitles);
    }
    makeList(SecondSubtitles, {{0, 30}, {40, 0}});
    // A length of 0 for the first part is refused before anything is appended, which the count of
    // 1 below confirms.
    SetValEditFrames(e->edFirstSubLenght, true, 0);
    {
        ScriptedMessageBox box({IDOK});
        e->aMergeSubtitles->trigger();
        ASSERT_EQ(box.calls.size(), 1);
        EXPECT_EQ(box.calls.at(0).Text, S_MSG_FirstSubLenError);
        EXPECT_EQ(MainSubtitles->Count(), 1);
    }
    SetValEditFrames(e->edFirstSubLenght, true, 1000);
    e->aMergeSubtitles->trigger();
    // The shift is length plus offset, 1000 + 5 = 1005: {0, 30} becomes {1005, 1035}, and {40, 0}
    // becomes {1045, 0} with its end still open.
    EXPECT_EQ(frames(MainSubtitles), (Frames{{10, 20}, {1005, 1035}, {1045, 0}}));
    // Merging leaves the second list as it was, with both rows.
    EXPECT_EQ(SecondSubtitles->Count(), 2);
}

TEST_F(EditorTimingTools, SplitNeverLosesTheSecondListAndNamesItsPartApart)
{
    makeList(MainSubtitles, {{10, 20}, {100, 150}, {300, 350}});
    // The main list gets a name so that the names of the two parts can be compared after the
    // split.
    MainSubtitles->FileName = QStringLiteral("/tmp/film.srt");
    makeList(SecondSubtitles, {{1, 2}});
    // Splitting overwrites the second list, so unsaved changes in it make the action ask first.
    SecondSubtitles->SetModified(true);
    SetValEditFrames(e->edSplit, true, 100);
    {
        ScriptedMessageBox box({IDCANCEL});
        e->aSplitSubtitles->trigger();
        EXPECT_EQ(box.calls.size(), 1);
    }
    // Cancel stops the split before either list is touched.
    EXPECT_EQ(MainSubtitles->Count(), 3);
    EXPECT_EQ(frames(SecondSubtitles), (Frames{{1, 2}}));

    // The last subtitle's start is no split point.
    SetValEditFrames(e->edSplit, true, 300);
    {
        // The first answer declines to save, the second closes the message about the split point.
        // The question therefore comes before the check of the point.
        ScriptedMessageBox box({IDNO, IDOK});
        e->aSplitSubtitles->trigger();
        ASSERT_EQ(box.calls.size(), 2);
        EXPECT_EQ(box.calls.at(1).Text, S_MSG_BadSplitTime);
    }
    EXPECT_EQ(MainSubtitles->Count(), 3);

    SetValEditFrames(e->edSplit, true, 100);
    {
        ScriptedMessageBox box({IDNO});
        e->aSplitSubtitles->trigger();
    }
    // A row that starts exactly at the split point goes to the second part, so the row at 100
    // leaves the main list.
    EXPECT_EQ(frames(MainSubtitles), (Frames{{10, 20}}));
    // The second part counts from the split point: 100 to 150 becomes 0 to 50, and 300 to 350
    // becomes 200 to 250. The old row {1, 2} is gone, as the answer was No.
    EXPECT_EQ(frames(SecondSubtitles), (Frames{{0, 50}, {200, 250}}));
    // With equal names, saving one part would write over the other.
    EXPECT_NE(SecondSubtitles->FileName, MainSubtitles->FileName);
    EXPECT_TRUE(SecondSubtitles->Modified());
}

TEST_F(EditorTimingTools, TransitionEditsKeepEachOtherConsistent)
{
    // The mode changes before makeList, so the row is entered as 60 to 62 seconds.
    frmMain->ChangeMainMode(1);
    makeList(MainSubtitles, {{60.0, 62.0}});
    e->SubtitleTree->SelectNodeByIndex(0, 0);
    // Selecting the row has filled the start field from the subtitle.
    EXPECT_NEAR(GetValEditTime(e->edTrStart), 60.0, 1e-9);
    e->edTrSteps->SetInt64Value(10);
    SetValEditTime(e->edTrTimePerStep, true, 0.5);
    // The end follows from start, steps and time per step: 60 + 10 * 0.5 = 65.
    e->edTrStepsChange();
    EXPECT_NEAR(GetValEditTime(e->edTrEnd), 65.0, 1e-9);
    SetValEditTime(e->edTrEnd, true, 61.0);
    // Editing the end works backwards to the time per step and keeps the steps: (61 - 60) / 10 =
    // 0.1.
    e->edTrEndChange();
    EXPECT_NEAR(GetValEditTime(e->edTrTimePerStep), 0.1, 1e-9);

    // No kind chosen: the message, nothing made.
    e->cbTrMarquee->setChecked(false);
    e->cbTrStyle->setChecked(false);
    {
        ScriptedMessageBox box({IDOK});
        e->aMakeTransitions->trigger();
        ASSERT_EQ(box.calls.size(), 1);
        EXPECT_EQ(box.calls.at(0).Text, S_MSG_NoTransitionSelected);
    }
    EXPECT_EQ(MainSubtitles->Count(), 1);

    // Rolling text in 4 steps: the subtitle becomes 4.
    e->cbTrMarquee->setChecked(true);
    e->edTrSteps->SetInt64Value(4);
    SetValEditTime(e->edTrTimePerStep, true, 0.25);
    e->SubtitleTree->SelectNodeByIndex(0, 0);
    e->aMakeTransitions->trigger();
    // The four steps take the place of the original subtitle; had it been kept beside them, the
    // count would be 5.
    EXPECT_EQ(MainSubtitles->Count(), 4);
}

TEST_F(EditorTimingTools, EndTimestampsFromTheNextStart)
{
    makeList(MainSubtitles, {{10, 0}, {100, 0}, {400, 0}});
    {
        // A minimum of 200 above the maximum of 100 leaves no valid duration, so the tool reports
        // it.
        SetButtonValEditFrames(e->edTSMin, true, 200);
        SetButtonValEditFrames(e->edTSMax, true, 100);
        ScriptedMessageBox box({IDOK});
        e->aTimestampCalculate->trigger();
        ASSERT_EQ(box.calls.size(), 1);
        EXPECT_EQ(box.calls.at(0).Text, S_MSG_MinGreaterMax);
    }
    SetButtonValEditFrames(e->edTSMin, true, 15);
    SetButtonValEditFrames(e->edTSMax, true, 150);
    e->rbTSStart->setChecked(true);
    e->aTimestampCalculate->trigger();
    const Frames f = frames(MainSubtitles);
    // 100 - 1 = 99 makes a duration of 89 frames, inside the limits of 15 and 150.
    EXPECT_EQ(f.at(0).second, 99);     // the next start - 1
    // The next start would allow an end of 399, a duration of 299 frames, so the maximum decides:
    // 100 + 150 = 250.
    EXPECT_EQ(f.at(1).second, 250);    // the maximum of 150 frames
    EXPECT_TRUE(MainSubtitles->Items(0)->Marked());
}

TEST_F(EditorTimingTools, ToolsOnAnEmptyListChangeNothing)
{
    makeList(MainSubtitles, {});
    // There are more answers than the test expects to use, and the recorded calls show which tools
    // spoke up.
    ScriptedMessageBox box({IDOK, IDOK, IDOK});
    for (QAction *a : {e->aMoveSubtitles, e->aScaleSubtitles, e->aChangeFPS, e->aMakeTransitions, e->aTimestampCalculate})
        a->trigger();
    EXPECT_TRUE(box.calls.isEmpty());
    // Splitting is the exception among these tools: it reports the empty list.
    e->aSplitSubtitles->trigger();
    ASSERT_EQ(box.calls.size(), 1);
    EXPECT_EQ(box.calls.at(0).Text, S_MSG_NoSubtitles);
    EXPECT_EQ(MainSubtitles->Count(), 0);
}

TEST_F(EditorTimingTools, OneSubtitleWithZeroLengthOrReversedTimesLosesNothing)
{
    // Start 200 and end 100 (reversed), and start = end (zero length): every tool keeps the subtitle
    // and its text; the transition's reversed times give the design's message.
    for (const auto &[start, end] : {std::pair{200.0, 100.0}, std::pair{100.0, 100.0}}) {
        makeList(MainSubtitles, {{start, end}});
        SetValEditFrames(e->edMoveBy, true, 10);
        e->aMoveSubtitles->trigger();
        // Both times move by 10 and are not swapped, so 200 to 100 becomes 210 to 110.
        EXPECT_EQ(frames(MainSubtitles), (Frames{{Int64(start) + 10, Int64(end) + 10}}));
        e->edSpeedChange->SetFloatValue(200.0);
        e->aScaleSubtitles->trigger();
        // 210 and 110 halve to 105 and 55. The sums are even, so the whole-number division here
        // loses nothing.
        EXPECT_EQ(frames(MainSubtitles), (Frames{{(Int64(start) + 10) / 2, (Int64(end) + 10) / 2}}));
        e->cmbOldFPS->SetFloatValue(25.0L);
        e->cmbNewFPS->SetFloatValue(23.976L);
        e->aChangeFPS->trigger();
        // Messages may come from the transition and from the timestamp tools below; the script
        // answers up to four and their number is not checked.
        ScriptedMessageBox box({IDOK, IDOK, IDOK, IDOK});
        e->SubtitleTree->SelectNodeByIndex(0, 0);
        e->cbTrMarquee->setChecked(true);
        e->aMakeTransitions->trigger();
        e->cbTrMarquee->setChecked(false);
        e->rbTSCalc->setChecked(true);
        e->aTimestampCalculate->trigger();
        e->rbTSStart->setChecked(true);
        e->aTimestampCalculate->trigger();
        // Making transitions may leave several subtitles, so the count is a minimum. The test
        // stops here if the list is empty, because row 0 is read next.
        ASSERT_GE(MainSubtitles->Count(), 1) << start << " " << end;
        EXPECT_EQ(MainSubtitles->Items(0)->GetLineValue(0, 0), QStringLiteral("S1"));
        for (int i = 0; i < MainSubtitles->Count(); ++i)
            EXPECT_GE(MainSubtitles->Items(i)->StartFrame(), 0);
    }
}

} // namespace

TEST_F(EditorTimingTools, TheAutomaticValuesTakeThePlaybackPosition)
{
    makeList(MainSubtitles, {{100, 150}, {200, 250}});
    e->SubtitleTree->SelectNodeByIndex(1, 0);
    // Where the player stands (the play timer's last reading).
    CurrentPlayFrame = 260;
    // Frame and time describe one position, 260 / 25 = 10.4 seconds, so both modes must give
    // matching results.
    CurrentPlayTime = 10.4L;
    e->aMoveAutoDiff->trigger();
    // The shift that brings the selected start to the player: 260 - 200 = 60.
    EXPECT_EQ(GetValEditFrames(e->edMoveBy), 60);
    e->aMoveAutoSubStart->trigger();
    EXPECT_EQ(GetValEditFrames(e->edMoveBy), 200);
    e->aMoveAutoSubEnd->trigger();
    EXPECT_EQ(GetValEditFrames(e->edMoveBy), 250);
    e->aCalcMergePresetSecond->trigger();
    EXPECT_EQ(GetValEditFrames(e->edFirstSubLenght), 260);

    frmMain->ChangeMainMode(1);
    e->aMoveAutoDiff->trigger();
    // In time mode the start at frame 200 is 8 seconds, and 10.4 - 8 = 2.4.
    EXPECT_NEAR(GetValEditTime(e->edMoveBy), 2.4, 1e-9);
    // The mode and the position are global, so they are put back for the tests that follow.
    frmMain->ChangeMainMode(0);
    CurrentPlayFrame = 0;
    CurrentPlayTime = 0;
}
