// The grids of the text tools (text-recognition statistics and rules, resynchronisation points),
// and word wrap measured in painted pixels of the subtitle's style.
#include <gtest/gtest.h>

#include "OcrErrorListUnit.h"
#include "OcrErrorListUnitWidgets.h"
#include "ResyncUnit.h"
#include "ResyncUnitWidgets.h"
#include "StyleGeneralUnit.h"
#include "SubtitlesUnit.h"
#include "VirtualEditTreeExt.h"
#include "WordWrapUnit.h"
#include "ProgramTexts.h"

namespace {

// Each test sets up list or style data, hands it to a fill, refresh or wrap call, and checks the
// row counts, totals or lines that come out. The rule list, its totals, the resynchronisation list
// and the styles are globals shared between tests, so the tests that change the first three put
// them back or empty them.
TEST(TextToolsGrid, OcrStatisticsAndRules)
{
    SetDefaultOcrErrors();
    OcrErrors.Items[0].Used = 3;
    OcrErrors.Items[0].Rejected = 1;
    OcrErrors.Items[4].Used = 2;
    // A stale total that filling must replace: 3 + 2 gives 5, not 104.
    OcrTotalUsed = 99;

    TVirtualEditTreeExt grid;
    for (int c = 0; c < 3; ++c)
        grid.Header()->AddColumn(QStringLiteral("x"));
    FillOcrStats(&grid);
    EXPECT_EQ(grid.RootNodeCount(), 16);  // 15 rules and the total row
    EXPECT_EQ(grid.Header()->Column(0)->Text(), S_OCR_HEADER_Error);
    EXPECT_EQ(grid.Header()->Column(1)->Text(), S_OCR_HEADER_Used);
    EXPECT_EQ(grid.Header()->Column(2)->Text(), S_OCR_HEADER_Rejected);
    EXPECT_EQ(OcrTotalUsed, 5);
    EXPECT_EQ(OcrTotalRejected, 1);

    // A grid with fewer columns, and no grid: the totals are made all the same.
    TVirtualEditTreeExt narrow;
    narrow.Header()->AddColumn(QStringLiteral("x"));
    ClearOcrStats();
    FillOcrStats(&narrow);
    EXPECT_EQ(narrow.Header()->Column(0)->Text(), S_OCR_HEADER_Error);
    EXPECT_EQ(OcrTotalUsed, 0);
    OcrErrors.Items[1].Rejected = 4;
    FillOcrStats(nullptr);
    EXPECT_EQ(OcrTotalRejected, 4);

    // The 15 default rules and the empty one make 16 rows; this view has no total row.
    AddEmptyOcrError();
    RefreshOcrTree(&grid);
    EXPECT_EQ(grid.RootNodeCount(), 16);
    RefreshOcrTree(nullptr);
    SetDefaultOcrErrors();
}

TEST(TextToolsGrid, ResyncPoints)
{
    ClearResyncList();
    AddResyncPoint(5, 500, 20.0L);
    AddResyncPoint(2, 200, 8.0L);
    TVirtualEditTreeExt grid;
    // Refreshing must set the count to the list's size, here from 7 down to 2.
    grid.SetRootNodeCount(7);
    RefreshResyncTree(&grid);
    EXPECT_EQ(grid.RootNodeCount(), 2);
    ClearResyncList();
    RefreshResyncTree(&grid);
    EXPECT_EQ(grid.RootNodeCount(), 0);
    RefreshResyncTree(nullptr);
}

TEST(TextToolsGrid, WrapMeasuredInPixels)
{
    TSubtitles subs;
    TSubtitle *s = subs.Add();
    s->SetLineValue(0, 0, QStringLiteral("one two three"));
    TStyle *style = GlobalStyles->GetStyleOrDefault(s->Style());
    // Taking the limit from the measured text keeps the test independent of the installed font.
    const int width = TextWidthInStyle(QStringLiteral("one two"), style);
    ASSERT_GT(width, 0);
    // The space after "two" is wider than the limit, so the wrap must leave it out of the measure
    // to fit both words.
    ASSERT_GT(TextWidthInStyle(QStringLiteral("one two "), style), width);

    TWordWrapParams p;
    p.LimitKind = 0;
    p.WidthLimit = width;
    p.LineBreakType = 1;
    p.Mode = 1;
    EXPECT_TRUE(NeedsWordWrap(*s, p));
    TWordWrapResults results;
    WordWrap(*s, p, results);
    ASSERT_EQ(s->GetLineCount(), 2);
    EXPECT_EQ(s->GetLineValue(0, 0), QStringLiteral("one two"));
    EXPECT_EQ(s->GetLineValue(1, 0), QStringLiteral("three"));
    EXPECT_FALSE(NeedsWordWrap(*s, p));
}

} // namespace
