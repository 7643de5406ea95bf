// The editor's resynchronisation tab on lists built in the test: automatic points (with and without
// the first and last subtitle) saved to a point file and read back, points added, removed, moved and
// cleared, new starts typed in both units, the run through the points, and the messages of bad input.
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "EditorFormUnit.h"
#include "DelphiFormat.h"
#include "GeneralUnit.h"
#include "GlobalUnit.h"
#include "MainUnit.h"
#include "MemIniFile.h"
#include "ModalDialogAnswerer.h"
#include "ProgramTexts.h"
#include "ProgramWindows.h"
#include "QStringPrinter.h"
#include "ResyncUnit.h"
#include "ScriptedMessageBox.h"
#include "SubtitlesUnit.h"
#include "ValEditCommon.h"
#include "VirtualEditTreeExt.h"

namespace {

class EditorResync : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { ShowProgramWindowsOnce(); }

    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        StartInFramesAt25Fps();
        e = frmEditor;
        e->ResyncAddFirstLast = false;
        e->cmbOuterSubs->setCurrentIndex(0);
        e->cbFixOverlappingTS->setChecked(false);
        ClearResyncList();
        e->RefreshResyncTree();
    }

    void TearDown() override
    {
        ClearResyncList();
        e->RefreshResyncTree();
        MainSubtitles->SetModified(false);
    }

    // Count subtitles of 2 s every 4 s (frames at 25 fps), texts "S<n>".
    static void makeList(int Count)
    {
        MainSubtitles->Clear();
        MainSubtitles->SetTimeMode(0);
        for (int i = 0; i < Count; ++i) {
            TSubtitle *s = MainSubtitles->Add();
            s->SetFrame(stStart, Int64(i) * 100);
            s->SetFrame(stEnd, Int64(i) * 100 + 50);
            s->SetLineValue(0, 0, QStringLiteral("S%1").arg(i + 1));
        }
        MainSubtitles->SetModified(false);
        CurrentSubtitleIndex = -1;
        RefreshSubtitleViews();
    }

    static QList<int> pointSubtitles()
    {
        QList<int> r;
        for (const TResyncPoint &p : ResyncPoints.Points)
            r.append(p.SubtitleNo);
        return r;
    }

    QString cell(int Row, int Column) const { return e->ResyncTree->Text(e->ResyncTree->RootNode(Row), Column); }

    QTemporaryDir dir;
    TfrmEditor *e = nullptr;
};

TEST_F(EditorResync, AutomaticPointsAreSavedAndReadBack)
{
    struct Case {
        int Count;
        bool FirstLast;
        int Tag;
        QList<int> Points;
    };
    const Case cases[] = {
        {100, true, 12, {0, 5, 15, 25, 35, 45, 55, 65, 75, 85, 95, 99}},
        {100, false, 12, {4, 12, 20, 28, 36, 44, 52, 60, 68, 76, 84, 92}},
        // N = 10, k = 8, step 1: the first automatic point falls on subtitle 0 and is refused.
        {10, true, 64, {0, 1, 2, 3, 4, 5, 6, 7, 9}},
        {2, true, 4, {}},
    };
    for (const Case &c : cases) {
        makeList(c.Count);
        ClearResyncList();
        e->RefreshResyncTree();
        e->ResyncAddFirstLast = c.FirstLast;
        e->mitRL4Click(c.Tag);
        EXPECT_EQ(pointSubtitles(), c.Points) << c.Count << " " << c.FirstLast << " " << c.Tag;
        EXPECT_EQ(e->ResyncTree->RootNodeCount(), int(c.Points.size()));
    }

    // Twelve points saved to a file and read back after clearing.
    makeList(100);
    ClearResyncList();
    e->ResyncAddFirstLast = true;
    e->mitRL4Click(12);
    ResyncPoints.Points[3].NewPosF = 2600; // subtitle 25 really starts 100 frames later
    ResyncPoints.Points[3].NewPosT = 104.0L;
    const QString file = dir.filePath(QStringLiteral("points.rls"));
    {
        ModalDialogAnswerer user({ModalDialogAnswerer::fileDialog(0, file)});
        e->aResyncSave->trigger();
    }
    TMemIniFile ini(file);
    EXPECT_EQ(ini.ReadInteger(ResyncSection, QStringLiteral("Resync_pts_count"), 0), 12);
    EXPECT_EQ(ini.ReadInteger(ResyncSection, QStringLiteral("Resync_pt_12_SubtitleNo"), -1), 99);
    {
        ScriptedMessageBox box({IDYES});
        e->aResyncClear->trigger();
        EXPECT_EQ(box.calls.size(), 1);
    }
    EXPECT_EQ(ResyncPoints.Count(), 0);
    {
        ModalDialogAnswerer user({ModalDialogAnswerer::fileDialog(0, file)});
        e->aResyncLoad->trigger();
    }
    EXPECT_EQ(pointSubtitles(), (QList<int>{0, 5, 15, 25, 35, 45, 55, 65, 75, 85, 95, 99}));
    EXPECT_EQ(ResyncPoints.Points[3].NewPosF, 2600);
    EXPECT_EQ(cell(3, 1), QStringLiteral("26"));
    EXPECT_EQ(cell(3, 3), QStringLiteral("2500"));
    EXPECT_EQ(cell(3, 5), QStringLiteral("100"));

    // Loading over points asks first; No keeps them and shows no file dialog.
    {
        ScriptedMessageBox box({IDNO});
        ModalDialogAnswerer user;
        e->aResyncLoad->trigger();
        EXPECT_TRUE(user.seen.isEmpty());
    }
    EXPECT_EQ(ResyncPoints.Count(), 12);
    // A file without points: the error message, and the list is empty.
    const QString empty = dir.filePath(QStringLiteral("empty.rls"));
    QFile(empty).open(QIODevice::WriteOnly);
    {
        ScriptedMessageBox box({IDYES, IDOK});
        ModalDialogAnswerer user({ModalDialogAnswerer::fileDialog(0, empty)});
        e->aResyncLoad->trigger();
        ASSERT_EQ(box.calls.size(), 2);
        EXPECT_EQ(box.calls.at(1).Text, S_MSG_ErrorLoadingResync);
    }
    EXPECT_EQ(e->ResyncTree->RootNodeCount(), ResyncPoints.Count());
}

TEST_F(EditorResync, PointsAreAddedRemovedAndMoved)
{
    makeList(5);
    // Nothing without a focused row.
    e->SubtitleTree->UnselectAll();
    e->aResyncAdd->trigger();
    EXPECT_EQ(ResyncPoints.Count(), 0);

    e->SubtitleTree->SelectNodeByIndex(3, 0);
    e->aResyncAdd->trigger();
    e->SubtitleTree->SelectNodeByIndex(1, 0);
    e->aResyncAdd->trigger();
    ASSERT_EQ(pointSubtitles(), (QList<int>{1, 3}));
    EXPECT_EQ(ResyncPoints.Points[0].NewPosF, 100);
    EXPECT_EQ(cell(0, 2), QStringLiteral("S2"));
    // A second add for subtitle 4 (row 3) only selects its point.
    e->SubtitleTree->SelectNodeByIndex(3, 0);
    e->aResyncAdd->trigger();
    EXPECT_EQ(ResyncPoints.Count(), 2);
    EXPECT_EQ(e->ResyncTree->GetFocusedIndex(), 1);

    // Button 1 of the subtitle cell moves the focused point to the editor's row, keeping its start;
    // onto a subtitle that has a point of its own it does not move.
    e->ResyncTree->SelectNodeByIndex(1, 0);
    ResyncPoints.Points[1].NewPosF = 777;
    e->SubtitleTree->SelectNodeByIndex(4, 0);
    e->ResyncTreeEditorButtonClick(nullptr, 1, 1);
    ASSERT_EQ(pointSubtitles(), (QList<int>{1, 4}));
    EXPECT_EQ(ResyncPoints.Points[1].NewPosF, 777);
    EXPECT_EQ(e->ResyncTree->GetFocusedIndex(), 1);
    e->SubtitleTree->SelectNodeByIndex(1, 0);
    e->ResyncTreeEditorButtonClick(nullptr, 1, 1);
    EXPECT_EQ(pointSubtitles(), (QList<int>{1, 4}));
    // Button 2 takes the editor to the point's subtitle.
    e->ResyncTreeEditorButtonClick(nullptr, 2, 1);
    EXPECT_EQ(e->SubtitleTree->GetFocusedIndex(), 4);

    // Remove asks: No keeps the point, Yes removes it.
    e->ResyncTree->SelectNodeByIndex(0, 0);
    {
        ScriptedMessageBox box({IDNO});
        e->aResyncRemove->trigger();
        ASSERT_EQ(box.calls.size(), 1);
        EXPECT_EQ(box.calls.at(0).Text, S_MSG_DoYouWantDeleteResync);
    }
    EXPECT_EQ(ResyncPoints.Count(), 2);
    {
        ScriptedMessageBox box({IDYES});
        e->aResyncRemove->trigger();
    }
    EXPECT_EQ(pointSubtitles(), (QList<int>{4}));
    EXPECT_EQ(e->ResyncTree->RootNodeCount(), 1);
    // Clear asks too; No keeps the points.
    {
        ScriptedMessageBox box({IDNO});
        e->aResyncClear->trigger();
        EXPECT_EQ(box.calls.size(), 1);
    }
    EXPECT_EQ(ResyncPoints.Count(), 1);
}

TEST_F(EditorResync, NewStartsAreTypedInTheUnitOfTheTimeMode)
{
    makeList(3);
    AddResyncPoint(1, 100, 4.0L);
    e->RefreshResyncTree();
    const PVirtualNode node = e->ResyncTree->RootNode(0);

    // Frame mode: a whole number of frames; the time follows at the program's rate.
    e->ResyncTree->SetText(node, 4, QStringLiteral("250"));
    EXPECT_EQ(ResyncPoints.Points[0].NewPosF, 250);
    EXPECT_EQ(double(ResyncPoints.Points[0].NewPosT), 10.0);
    EXPECT_EQ(cell(0, 5), QStringLiteral("150"));

    // Time mode: 1 h 2 min 3.5 s; text that is not a time changes nothing.
    frmMain->ChangeMainMode(1);
    bool allowed = false;
    e->ResyncTreeEditing(node, 4, allowed); // the in-place edit takes the unit of the mode
    EXPECT_TRUE(allowed);
    e->ResyncTree->SetText(node, 4, QStringLiteral("1:02:03.5"));
    EXPECT_EQ(double(ResyncPoints.Points[0].NewPosT), 3723.5);
    EXPECT_EQ(ResyncPoints.Points[0].NewPosF, SecondsToFrames(3723.5L, 25.0L));
    e->ResyncTree->SetText(node, 4, QStringLiteral("soon"));
    EXPECT_EQ(double(ResyncPoints.Points[0].NewPosT), 3723.5);
    EXPECT_EQ(cell(0, 4), SecondsToHMSMs(3723.5L));

    // Only the subtitle number and the new start are edited, and only on a point's row.
    for (int column : {0, 2, 3, 5}) {
        e->ResyncTreeEditing(node, column, allowed);
        EXPECT_FALSE(allowed) << column;
    }
    e->ResyncTreeEditing(e->ResyncTree->RootNode(5), 4, allowed);
    EXPECT_FALSE(allowed);
}

TEST_F(EditorResync, TheRunMovesTheListThroughThePoints)
{
    // Points on subtitles 0 (+10 s) and 50 (+20 s), outer subtitles at the nearest point's offset.
    makeList(100);
    AddResyncPoint(0, 0 + 250, 10.0L);
    AddResyncPoint(50, 5000 + 500, 220.0L);
    e->RefreshResyncTree();
    e->cmbOuterSubs->setCurrentIndex(1);
    e->aResyncSubtitles->trigger();
    EXPECT_TRUE(MainSubtitles->Modified());
    EXPECT_EQ(MainSubtitles->Items(0)->StartFrame(), 250);
    EXPECT_EQ(MainSubtitles->Items(25)->StartFrame(), 2500 + 375); // half way: +15 s
    EXPECT_EQ(MainSubtitles->Items(50)->StartFrame(), 5500);
    EXPECT_EQ(MainSubtitles->Items(99)->StartFrame(), 9900 + 500);
    EXPECT_EQ(MainSubtitles->Items(99)->EndFrame(), 9950 + 500);

    // One point changes nothing.
    makeList(10);
    ClearResyncList();
    AddResyncPoint(5, 9999, 399.96L);
    e->aResyncSubtitles->trigger();
    EXPECT_EQ(MainSubtitles->Items(5)->StartFrame(), 500);
    EXPECT_FALSE(MainSubtitles->Modified());

    // With the overlap fix, an end that reaches past the next start is cut back to it and marked.
    makeList(3);
    ClearResyncList();
    AddResyncPoint(0, 0, 0.0L);
    AddResyncPoint(1, 40, 1.6L); // subtitle 1 moves 60 frames earlier, into subtitle 0
    e->cbFixOverlappingTS->setChecked(true);
    e->aResyncSubtitles->trigger();
    EXPECT_EQ(MainSubtitles->Items(1)->StartFrame(), 40);
    EXPECT_LT(MainSubtitles->Items(0)->EndFrame(), 40);
    EXPECT_TRUE(MainSubtitles->Items(0)->Marked());

    // Tools on an empty list do nothing.
    makeList(0);
    ClearResyncList();
    e->aResyncAdd->trigger();
    e->mitRL4Click(12);
    e->aResyncSubtitles->trigger();
    EXPECT_EQ(ResyncPoints.Count(), 0);
    EXPECT_EQ(MainSubtitles->Count(), 0);
}

// Points set on an opened list whose subtitle was deleted afterwards: the run is refused with a message
// naming the point, and the list (saved since) is neither moved nor marked modified. Once the point is
// removed, the run goes ahead.
TEST_F(EditorResync, APointWhoseSubtitleWasDeletedRefusesTheRun)
{
    QString srt;
    for (int i = 0; i < 10; ++i)
        srt += QStringLiteral("%1\n00:00:%2,000 --> 00:00:%3,000\nS%1\n\n").arg(i + 1).arg(i * 4, 2, 10, QLatin1Char('0'))
                   .arg(i * 4 + 2, 2, 10, QLatin1Char('0'));
    const QString path = dir.filePath(QStringLiteral("ten.srt"));
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(srt.toUtf8());
    }
    ASSERT_TRUE(frmMain->OpenSubFile(path, 0, -1));
    ASSERT_EQ(MainSubtitles->Count(), 10);
    // Points on subtitles 3 and 10, both moved one second later in the new-start cell.
    for (int row : {2, 9}) {
        e->SubtitleTree->SelectNodeByIndex(row, 0);
        e->aResyncAdd->trigger();
    }
    ASSERT_EQ(pointSubtitles(), (QList<int>{2, 9}));
    for (int point : {0, 1}) {
        const PVirtualNode node = e->ResyncTree->RootNode(point);
        e->ResyncTree->SetText(node, 4, QString::number(ResyncPoints.Points[size_t(point)].NewPosF + 25));
    }
    ASSERT_EQ(ResyncPoints.Points[1].NewPosF, 36 * 25 + 25);

    // Subtitle 10 is removed and the list saved.
    {
        ScriptedMessageBox yes({IDYES});
        e->SubtitleTree->SelectNodeByIndex(9, 0);
        e->aRemove->trigger();
    }
    ASSERT_EQ(MainSubtitles->Count(), 9);
    frmMain->aSave1SubQuick->trigger();
    ASSERT_FALSE(MainSubtitles->Modified());
    EXPECT_TRUE(cell(1, 2).isEmpty()); // the point's row shows no subtitle

    QList<Int64> starts;
    for (int i = 0; i < MainSubtitles->Count(); ++i)
        starts.append(MainSubtitles->Items(i)->StartFrame());
    for (const int mode : {0, 1, 2, 3}) {
        SCOPED_TRACE(mode);
        e->cmbOuterSubs->setCurrentIndex(mode);
        e->cbFixOverlappingTS->setChecked(mode == 3);
        ScriptedMessageBox box;
        e->aResyncSubtitles->trigger();
        ASSERT_EQ(box.calls.size(), 1);
        EXPECT_EQ(box.calls[0].Kind, MK_Error);
        EXPECT_EQ(box.calls[0].Text, Format(S_MSG_ResyncPointNoSubtitle, {2, 10}));
        EXPECT_FALSE(MainSubtitles->Modified());
        for (int i = 0; i < MainSubtitles->Count(); ++i)
            EXPECT_EQ(MainSubtitles->Items(i)->StartFrame(), starts[i]) << i;
    }

    // The point removed, a point on subtitle 9 instead: the run goes ahead.
    {
        ScriptedMessageBox yes({IDYES});
        e->ResyncTree->SelectNodeByIndex(1, 0);
        e->aResyncRemove->trigger();
    }
    ASSERT_EQ(pointSubtitles(), QList<int>{2});
    e->SubtitleTree->SelectNodeByIndex(8, 0);
    e->aResyncAdd->trigger();
    e->cmbOuterSubs->setCurrentIndex(0);
    e->cbFixOverlappingTS->setChecked(false);
    ScriptedMessageBox box;
    e->aResyncSubtitles->trigger();
    EXPECT_TRUE(box.calls.isEmpty());
    EXPECT_TRUE(MainSubtitles->Modified());
    EXPECT_EQ(MainSubtitles->Items(2)->StartFrame(), starts[2] + 25);
}

} // namespace
