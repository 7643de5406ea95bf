// The editor's views without the window: grid cell texts, row fonts, drag feedback, two-character
// line-break positions and the line editor's text box.
#include <QKeyEvent>
#include <QTest>
#include <gtest/gtest.h>

#include "EditorViews.h"
#include "GlobalUnit.h"
#include "StyleGeneralUnit.h"
#include "SubtitlesUnit.h"
#include "ValEditCommon.h"
#include "SharedSettings.h"

namespace {

// A document at 25 fps in frame mode from (start, end, text with "|" between lines) triples.
struct Row {
    Int64 Start;
    // 0 stands for no end.
    Int64 End;
    const char *Text;
};

// Fills the list from scratch, so a test can call it on a fresh or a used document.
void fill(TSubtitles &Subs, std::initializer_list<Row> Rows)
{
    Subs.Clear();
    // The rate is set before the frames, and the expected times depend on it: frame 50 is 2
    // seconds.
    Subs.SetFPS(25.0L);
    for (const Row &r : Rows) {
        TSubtitle *s = Subs.Add();
        s->SetFrame(stStart, r.Start);
        s->SetFrame(stEnd, r.End);
        const QStringList lines = QString::fromUtf8(r.Text).split(QLatin1Char('|'));
        // The lines have to exist before their texts are set by index.
        s->SetLineCount(int(lines.size()));
        for (int i = 0; i < lines.size(); ++i)
            s->SetLineValue(i, 0, lines.at(i));
    }
    // Built last, from the finished times. The overlap fonts are looked up for lists filled here,
    // so times changed afterwards would need a new table.
    Subs.BuildCollisionTable();
}

// The decimal sign depends on the system's regional settings, so expected times are put together
// with it and not written out.
QString dec()
{
    return RegionalDecimalSeparator();
}

} // namespace

TEST(EditorGridText, CellsOfEveryColumn)
{
    TSubtitles subs;
    fill(subs, {{50, 100, "one|two"}, {150, 0, "open"}});
    TSubtitle *s = subs.Items(0);
    s->SetStyle(QStringLiteral("Sign"));
    s->SetLayer(2);
    s->SetSubType(9); // beyond the list: the last type
    // Four different values, 10 to 13, so that a column showing the wrong margin is noticed.
    for (int m = 0; m < 4; ++m)
        s->SetMargin(m, 10 + m);
    s->SetStrProp(0, QStringLiteral("Ann"));
    s->SetStrProp(1, QStringLiteral("Fade"));
    const QStringList types = SubtitleTypeNames();

    struct Case {
        int Row;
        int Column;
        // Adds the layer in brackets to the flags: "S--" becomes "S-- (2)".
        bool ShowLayer;
        QString Expected;
    };
    // Row 0 has its properties set and row 1 is open-ended, which gives six dashes in the end
    // column. Rows 2 and -1 lie outside the list and give four. Column 16 counts 3 + 3 = 6
    // characters without the line break, and column 19 is past the last known one.
    const Case cases[] = {
        {0, 0, false, QStringLiteral("1")},
        {0, 1, false, QStringLiteral("50 / 0:00:02") + dec() + QStringLiteral("000")},
        {0, 2, false, QStringLiteral("100 / 0:00:04") + dec() + QStringLiteral("000")},
        {1, 2, false, QStringLiteral("------")},
        {0, 3, false, QStringLiteral("2")},
        {0, 4, false, QStringLiteral("S--")},
        {0, 4, true, QStringLiteral("S-- (2)")},
        {0, 5, false, QStringLiteral("one|two")},
        {0, 6, false, QStringLiteral("50 / 0:00:02") + dec() + QStringLiteral("000")},
        {0, 7, false, QStringLiteral("Sign")},
        {0, 8, false, QStringLiteral("2")},
        {0, 9, false, QStringLiteral("Command")},
        {1, 9, false, QStringLiteral("Dialogue")},
        {0, 10, false, QStringLiteral("10")},
        {0, 13, false, QStringLiteral("13")},
        {0, 14, false, QStringLiteral("Ann")},
        {0, 15, false, QStringLiteral("Fade")},
        {0, 16, false, QStringLiteral("6")},
        {0, 17, false, QStringLiteral("10, 11, 12, 13")},
        {0, 18, false, QStringLiteral("1:3, 2:3")},
        {0, 19, false, QStringLiteral("Not implemented!")},
        {2, 0, false, QStringLiteral("----")},
        {-1, 3, false, QStringLiteral("----")},
    };
    for (const Case &c : cases)
        EXPECT_EQ(SubtitleGridText(&subs, c.Row, c.Column, c.ShowLayer, types), c.Expected)
            << "row " << c.Row << " column " << c.Column;
    // The text column leaves the subtitle's own line separator alone.
    EXPECT_EQ(s->LineSeparator(), QChar(13));
    // A missing list is treated like a row outside the list.
    EXPECT_EQ(SubtitleGridText(nullptr, 0, 0, false, types), QStringLiteral("----"));
}

TEST(EditorGridText, Flags)
{
    TSubtitles subs;
    fill(subs, {{0, 10, "a|b"}, {20, 30, "c"}, {40, 50, "d"}, {60, 70, "e"}});
    // The flags have fixed places, with a dash where one is not set. A position of (1, 0) is
    // enough for the P in the third place.
    subs.Items(0)->SetLinePos(0, QPoint(1, 0));
    subs.Items(1)->SetLineValue(0, 1, QStringLiteral("Other"));
    // "*Default" counts as no style of its own, and (0, 0) below as no position, so this row stays
    // "---".
    subs.Items(2)->SetStyle(QStringLiteral("*Default"));
    subs.Items(2)->SetLinePos(0, QPoint(0, 0));
    // A negative coordinate is still a position.
    subs.Items(3)->SetLinePos(0, QPoint(-5, 1));
    EXPECT_EQ(SubtitleFlagsText(&subs, 0), QStringLiteral("--P"));
    EXPECT_EQ(SubtitleFlagsText(&subs, 1), QStringLiteral("-L-"));
    EXPECT_EQ(SubtitleFlagsText(&subs, 2), QStringLiteral("---"));
    EXPECT_EQ(SubtitleFlagsText(&subs, 3), QStringLiteral("--P"));
}

TEST(EditorGridFonts, MarkOversizeAndOverlap)
{
    TSubtitles subs;
    // 0 and 1 overlap; 2 stands alone; 3 overlaps nothing but is marked.
    fill(subs, {{0, 100, "short"}, {50, 150, "short"}, {200, 250, "short"}, {300, 350, "short"}});
    subs.Items(3)->SetMarked(true);
    // A limit far above the width of these texts keeps the oversize kinds out until the narrow
    // limit of 2 is used.
    const int wide = 100000;

    // Without the global rule and without a current subtitle nothing counts as overlapping.
    for (int row = 0; row < 4; ++row)
        EXPECT_LT(SubtitleGridFontKind(&subs, row, false, -1, wide), gfOverlapRegular) << row;
    // The current subtitle and its partner.
    EXPECT_EQ(SubtitleGridFontKind(&subs, 0, false, 1, wide), gfOverlapRegular);
    // The first two rows share the frames 50 to 100, so with row 1 current both are lit, the
    // current row included.
    EXPECT_EQ(SubtitleGridFontKind(&subs, 1, false, 1, wide), gfOverlapRegular);
    EXPECT_EQ(SubtitleGridFontKind(&subs, 2, false, 1, wide), gfRegular);
    // A current subtitle without partners lights nothing.
    EXPECT_EQ(SubtitleGridFontKind(&subs, 0, false, 2, wide), gfRegular);
    // The global rule.
    EXPECT_EQ(SubtitleGridFontKind(&subs, 0, true, -1, wide), gfOverlapRegular);
    EXPECT_EQ(SubtitleGridFontKind(&subs, 2, true, -1, wide), gfRegular);
    // Row 3 meets no other row, so only its mark shows under the global rule.
    EXPECT_EQ(SubtitleGridFontKind(&subs, 3, true, -1, wide), gfMarked);
    // Over-long lines against a narrow limit.
    subs.Items(2)->SetLineValue(0, 0, QStringLiteral("a line that is far too long for a screen two pixels wide"));
    // The new text is wider than two pixels. The limit belongs to the call, so the same row can be
    // tested against either width.
    EXPECT_EQ(SubtitleGridFontKind(&subs, 2, true, -1, 2), gfOversize);
    subs.Items(2)->SetMarked(true);
    EXPECT_EQ(SubtitleGridFontKind(&subs, 2, true, -1, 2), gfMarkedOversize);
    subs.Items(0)->SetMarked(true);
    // Three conditions meet in one kind: row 0 still overlaps row 1, is marked, and even "short"
    // is wider than 2.
    EXPECT_EQ(SubtitleGridFontKind(&subs, 0, true, -1, 2), gfOverlapMarkedOversize);
    // Past the list.
    EXPECT_EQ(SubtitleGridFontKind(&subs, 9, true, -1, 2), gfRegular);
}

TEST(EditorGridFonts, MadeFromTheGridFont)
{
    QFont base(QStringLiteral("Arial"));
    base.setPointSize(8);
    // Underlined but not bold, so the test can tell a style that is kept from one that is
    // replaced.
    base.setUnderline(true);
    InitGridFonts(base, true);
    // The fonts are stored in the shared settings, indexed by font kind. They stay there after
    // this test.
    const auto &f = SharedSettings().GridFonts;
    EXPECT_FALSE(f[gfRegular].Font.bold());
    EXPECT_TRUE(f[gfRegular].Font.underline());
    EXPECT_TRUE(f[gfMarked].Font.bold());
    EXPECT_FALSE(f[gfMarked].Font.underline()); // exactly bold
    EXPECT_EQ(f[gfOversize].Color, TColor(255));
    EXPECT_EQ(f[gfMarkedOversize].Color, TColor(255));
    EXPECT_TRUE(f[gfMarkedOversize].Font.bold());
    // The overlap kinds follow the plain ones in the same order, four places on. Each repeats its
    // partner's weight and colour and adds italics.
    for (int k = 0; k < 4; ++k) {
        EXPECT_TRUE(f[size_t(k + 4)].Font.italic()) << k;
        EXPECT_EQ(f[size_t(k + 4)].Font.bold(), f[size_t(k)].Font.bold()) << k;
        EXPECT_EQ(f[size_t(k + 4)].Color, f[size_t(k)].Color) << k;
    }
}

TEST(EditorDragText, FramesAndTime)
{
    // The first %s takes the amount and the second the unit.
    const QString tmpl = QStringLiteral("Change timstamps by %s %s");
    EXPECT_EQ(DragMoveText(tmpl, 25, 0, 25.0, QStringLiteral("Fr."), QStringLiteral("HMS")),
              QStringLiteral("Change timstamps by 25 Fr."));
    // In time mode the frames are converted by the rate: -50 / 25 = -2 seconds, with the sign in
    // front of the whole time.
    EXPECT_EQ(DragMoveText(tmpl, -50, 1, 25.0, QStringLiteral("Fr."), QStringLiteral("HMS")),
              QStringLiteral("Change timstamps by -0:00:02") + dec() + QStringLiteral("000 HMS"));
    // Without a frame rate there is nothing to divide by, and the time is shown as zero.
    EXPECT_EQ(DragMoveText(tmpl, 5, 1, 0.0, QStringLiteral("Fr."), QStringLiteral("HMS")),
              QStringLiteral("Change timstamps by 0:00:00") + dec() + QStringLiteral("000 HMS"));
}

TEST(EditorLineBreakPositions, BothWays)
{
    // Eight characters in Qt, where a break counts one. With its three breaks counted as two each,
    // the length is 11.
    const QString text = QStringLiteral("ab\ncd\n\ne");
    struct Case {
        int Win;
        int Qt;
    };
    // Win positions: a0 b1 [CR2 LF3] c4 d5 [6 7] [8 9] e10 end11.
    const Case toQt[] = {{0, 0}, {2, 2}, {3, 2}, {4, 3}, {6, 5}, {8, 6}, {10, 7}, {11, 8}, {50, 8}, {-3, 0}};
    for (const Case &c : toQt)
        EXPECT_EQ(WinPosToQtPos(text, c.Win), c.Qt) << c.Win;
    // Runs to the size itself, as the place after the last character is valid too. The round trip
    // holds from this side; starting at 3 in the other counting would come back as 2.
    for (int q = 0; q <= text.size(); ++q)
        EXPECT_EQ(WinPosToQtPos(text, QtPosToWinPos(text, q)), q) << q;
    // One break lies before "c", so its position grows by one.
    EXPECT_EQ(QtPosToWinPos(text, 3), 4);
    EXPECT_EQ(QtPosToWinPos(text, 99), 11);
}

TEST(LineEditorMemo, LinesIgnoreTheTrailingEmptyLine)
{
    TLineEditorMemo memo;
    struct Case {
        QString Text;
        QStringList Lines;
    };
    // One break at the end closes the last line and adds none, so "one\n" is one line and
    // "one\n\n" has an empty second. Empty text has no lines, while a single break is one empty
    // line.
    const Case cases[] = {
        {QString(), {}},
        {QStringLiteral("one"), {QStringLiteral("one")}},
        {QStringLiteral("one\n"), {QStringLiteral("one")}},
        {QStringLiteral("one\n\n"), {QStringLiteral("one"), QString()}},
        {QStringLiteral("\n"), {QString()}},
        {QStringLiteral("a\nb"), {QStringLiteral("a"), QStringLiteral("b")}},
    };
    for (const Case &c : cases) {
        memo.setPlainText(c.Text);
        EXPECT_EQ(memo.Lines(), c.Lines) << c.Text.toStdString();
        // The count must agree with the list, also for empty text, where it is 0.
        EXPECT_EQ(memo.LineCount(), c.Lines.size()) << c.Text.toStdString();
    }
}

TEST(LineEditorMemo, EscUndoesTheLastEditOnce)
{
    TLineEditorMemo memo;
    int edits = 0;
    QObject::connect(&memo, &TLineEditorMemo::textEdited, [&edits] { ++edits; });
    memo.SetLines({QStringLiteral("first"), QStringLiteral("second")});
    EXPECT_EQ(edits, 0); // text set by code is no edit
    memo.show();
    memo.setFocus();
    // Typing starts at the end, so the new characters join the last line.
    memo.moveCursor(QTextCursor::End);
    QTest::keyClicks(&memo, QStringLiteral(" X"));
    // The number of signals for the two typed characters is left open; what matters is that typing
    // is reported.
    EXPECT_GT(edits, 0);
    EXPECT_EQ(memo.Lines().last(), QStringLiteral("second X"));
    // A single Esc takes back both typed characters.
    QTest::keyClick(&memo, Qt::Key_Escape);
    EXPECT_EQ(memo.Lines(), (QStringList{QStringLiteral("first"), QStringLiteral("second")}));
    EXPECT_FALSE(memo.CanUndo());
    // A second Esc must neither bring the typed text back nor go behind the text that SetLines put
    // in.
    QTest::keyClick(&memo, Qt::Key_Escape);
    EXPECT_EQ(memo.Lines(), (QStringList{QStringLiteral("first"), QStringLiteral("second")}));
    // Text set by code cannot be undone.
    memo.SetLines({QStringLiteral("other")});
    QTest::keyClick(&memo, Qt::Key_Escape);
    EXPECT_EQ(memo.Lines(), QStringList{QStringLiteral("other")});
}

TEST(LineEditorMemo, SelectionInTwoCharacterPositions)
{
    TLineEditorMemo memo;
    memo.SetLines({QStringLiteral("abc"), QStringLiteral("defg")});
    // "de" starts at 5 when the line break counts two.
    memo.SelectWin(5, 2);
    EXPECT_EQ(memo.textCursor().selectedText(), QStringLiteral("de"));
    // The length counts the break as two as well: b, c, two for the break and d make 5.
    memo.SelectWin(1, 5); // "bc", the break, "d"
    // Qt gives a line break in selected text as the paragraph separator U+2029, not as "\n".
    EXPECT_EQ(memo.textCursor().selectedText(), QStringLiteral("bc") + QChar(0x2029) + QStringLiteral("d"));
}
