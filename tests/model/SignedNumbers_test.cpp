// Numbers that the program's writers put into a file with a minus sign: a document holding one is
// saved in a format by the program's writer and opened again as a user opens a file (the format
// detected from the text), and the number and the subtitle's text come back as they were. The
// built-in formats and the two user formats that ship in data/SubtitleFormats.zip.
#include <gtest/gtest.h>

#include <QPoint>

#include "ProgramTexts.h"
#include "StyleGeneralUnit.h"
#include "SubtitleParserUnit.h"
#include "SubtitlesIOUnit.h"
#include "SubtitlesUnit.h"

#include "ScratchFolder.h"

namespace {

// CW_PROGRAM_DIR has to expand to a string literal, because the path is joined to it by literal
// concatenation at compile time.
const QString shippedFormats = QStringLiteral(CW_PROGRAM_DIR "/data/SubtitleFormats.zip");

// The style the first subtitle has, whose values the style fields set.
const QString signsStyle = QStringLiteral("Signs");

// Finds or creates the tested style in GlobalStyles and gives it to the first subtitle, so Doc
// must already hold one. Only the put functions call it: a getter that did so would create a style
// the file had lost and hide the loss.
TStyle *styleOfFirst(TSubtitles &Doc)
{
    TStyle *s = GlobalStyles->FindStyle(signsStyle);
    if (!s) {
        // Starting from the blank record leaves everything but the name and the font unset, so the
        // value a case sets stands out from those taken from the default style.
        TStyleRec rec = BlankStyleRec;
        rec.Name = signsStyle;
        rec.FontName = QStringLiteral("Arial");
        s = GlobalStyles->AddStyleRec(rec);
    }
    Doc.Items(0)->SetStyle(signsStyle);
    return s;
}

// A style value as the writers take it: with the default style's in place of an unset one.
Extended styleValue(int Index)
{
    // Looks the style up by name in GlobalStyles, not through the document, so the result is
    // whatever the last load put there.
    TStyle *s = GlobalStyles->FindStyle(signsStyle);
    // No case expects 12345678, so a lost style shows up as a failed comparison instead of a null
    // pointer being used.
    if (!s)
        return 12345678;  // no style of that name came back
    // The switch stays on after the read; the next case begins with freshStyles(), which drops
    // this style.
    s->SetInheritDefault(true);
    return s->GetIntValue(Index);
}

// A font style bit as SSA and ASS write it: -1 for set.
Extended fontBit(std::uint8_t Bit)
{
    TStyle *s = GlobalStyles->FindStyle(signsStyle);
    if (!s)
        return 12345678;
    s->SetInheritDefault(true);
    // Maps the bit to the number the case table uses: a put of -1 sets the bit, and a bit that
    // survives reads as -1 again. A lost bit reads as 0 and fails.
    return (s->GetFontOptions() & Bit) ? -1 : 0;
}

// One number of a document that can be negative: how it is put in and read out.
struct Field {
    const char *name;
    // A plain function pointer, so the lambdas below cannot capture anything. It runs once both
    // subtitles are in the document and before the save.
    void (*put)(TSubtitles &Doc, Extended Value);
    // Runs on the document that was loaded back. The pointer conversion needs the exact return
    // type, which is why lambdas reading an integer spell out "-> Extended".
    Extended (*get)(TSubtitles &Doc);
};

// The other coordinate is a fixed positive number, so X is the only one with a sign and a mix-up
// of the two would show.
const Field lineX{"the first line's X position",
                  [](TSubtitles &d, Extended v) { d.Items(0)->SetLinePos(0, QPoint(int(v), 20)); },
                  [](TSubtitles &d) -> Extended { return d.Items(0)->GetLinePos(0).x(); }};
const Field lineY{"the first line's Y position",
                  [](TSubtitles &d, Extended v) { d.Items(0)->SetLinePos(0, QPoint(40, int(v))); },
                  [](TSubtitles &d) -> Extended { return d.Items(0)->GetLinePos(0).y(); }};
// Needs a subtitle with at least two lines, which the test's first subtitle has.
const Field secondLineY{"the second line's Y position (the first line unplaced)",
                        [](TSubtitles &d, Extended v) { d.Items(0)->SetLinePos(1, QPoint(15, int(v))); },
                        [](TSubtitles &d) -> Extended { return d.Items(0)->GetLinePos(1).y(); }};
const Field bothOfLine{"both positions of the first line",
                       [](TSubtitles &d, Extended v) { d.Items(0)->SetLinePos(0, QPoint(int(v), int(v))); },
                       [](TSubtitles &d) -> Extended {
                           // Folds two coordinates into one number: (-999, -999) gives -999, while
                           // an unequal pair such as (-999, 20) gives 12345678 and fails.
                           const QPoint p = d.Items(0)->GetLinePos(0);
                           return p.x() == p.y() ? p.x() : 12345678;
                       }};
const Field layer{"the layer", [](TSubtitles &d, Extended v) { d.Items(0)->SetLayer(std::int32_t(v)); },
                  [](TSubtitles &d) -> Extended { return d.Items(0)->Layer(); }};
const Field marginL{"the subtitle's left margin", [](TSubtitles &d, Extended v) { d.Items(0)->SetMargin(0, std::int32_t(v)); },
                    [](TSubtitles &d) -> Extended { return d.Items(0)->GetMargin(0); }};
const Field marginR{"the subtitle's right margin", [](TSubtitles &d, Extended v) { d.Items(0)->SetMargin(1, std::int32_t(v)); },
                    [](TSubtitles &d) -> Extended { return d.Items(0)->GetMargin(1); }};
const Field marginV{"the subtitle's vertical margin", [](TSubtitles &d, Extended v) { d.Items(0)->SetMargin(2, std::int32_t(v)); },
                    [](TSubtitles &d) -> Extended { return d.Items(0)->GetMargin(2); }};
const Field marginV2{"the subtitle's second vertical margin",
                     [](TSubtitles &d, Extended v) { d.Items(0)->SetMargin(3, std::int32_t(v)); },
                     [](TSubtitles &d) -> Extended { return d.Items(0)->GetMargin(3); }};
// The style fields use the same index for writing and reading, here 6 for the left margin. Their
// getters ignore the document, since the value lives in GlobalStyles.
const Field styleMarginL{"the style's left margin", [](TSubtitles &d, Extended v) { styleOfFirst(d)->SetIntValue(6, std::int32_t(v)); },
                         [](TSubtitles &) { return styleValue(6); }};
const Field styleMarginR{"the style's right margin", [](TSubtitles &d, Extended v) { styleOfFirst(d)->SetIntValue(7, std::int32_t(v)); },
                         [](TSubtitles &) { return styleValue(7); }};
const Field styleMarginV{"the style's vertical margin", [](TSubtitles &d, Extended v) { styleOfFirst(d)->SetIntValue(8, std::int32_t(v)); },
                         [](TSubtitles &) { return styleValue(8); }};
const Field styleScaleX{"the style's X scale", [](TSubtitles &d, Extended v) { styleOfFirst(d)->SetIntValue(11, std::int32_t(v)); },
                        [](TSubtitles &) { return styleValue(11); }};
const Field styleScaleY{"the style's Y scale", [](TSubtitles &d, Extended v) { styleOfFirst(d)->SetIntValue(12, std::int32_t(v)); },
                        [](TSubtitles &) { return styleValue(12); }};
const Field styleSpacing{"the style's spacing (the Spacing column)",
                         [](TSubtitles &d, Extended v) { styleOfFirst(d)->SetIntValue(13, std::int32_t(v)); },
                         [](TSubtitles &) { return styleValue(13); }};
// The value written to the Angle column is held in ASSSpacing, while the Spacing column goes
// through integer value 13. The names are crossed, so don't swap them here.
const Field styleAngle{"the style's angle (the Angle column)",
                       [](TSubtitles &d, Extended v) {
                           TStyle *s = styleOfFirst(d);
                           // Changes a copy of the stored record and puts it back whole, which
                           // keeps the name and font. SetIntValue would not do: its 32-bit integer
                           // would cut -45.5 to -45.
                           TStyleRec rec = s->StoredRec();
                           rec.ASSSpacing = v;
                           s->SetStyleRec(rec);
                       },
                       [](TSubtitles &) -> Extended {
                           TStyle *s = GlobalStyles->FindStyle(signsStyle);
                           // Inheritance is not switched on first, because ASSSpacing is not taken
                           // from the default style even while a style inherits.
                           return s ? s->ASSSpacing() : 12345678;
                       }};
// Any value other than 0 sets the flag, and SetFontOptions gets this one bit as the whole set.
const Field styleBold{"the style's bold flag",
                      [](TSubtitles &d, Extended v) { styleOfFirst(d)->SetFontOptions(v != 0 ? StyleFontBold : 0); },
                      [](TSubtitles &) { return fontBit(StyleFontBold); }};
const Field styleStrikeOut{"the style's strike-out flag",
                           [](TSubtitles &d, Extended v) { styleOfFirst(d)->SetFontOptions(v != 0 ? StyleFontStrikeOut : 0); },
                           [](TSubtitles &) { return fontBit(StyleFontStrikeOut); }};
const Field timerShift{"the header's timer shift", [](TSubtitles &d, Extended v) { d.Info.TimerShift = v; },
                       [](TSubtitles &d) { return d.Info.TimerShift; }};
const Field timerSpeed{"the header's timer speed", [](TSubtitles &d, Extended v) { d.Info.TimerSpeed = v; },
                       [](TSubtitles &d) { return d.Info.TimerSpeed; }};
const Field playResX{"the header's play resolution X", [](TSubtitles &d, Extended v) { d.Info.PlayResX = std::int32_t(v); },
                     [](TSubtitles &d) -> Extended { return d.Info.PlayResX; }};
// The program's own move of every subtitle by a time: one that would start before 0 starts at 0.
const Field movedStart{"the first start, after every subtitle is moved by the value in seconds",
                       [](TSubtitles &d, Extended v) { d.MoveScaleTime({}, 0, 1.0, double(v)); },
                       [](TSubtitles &d) { return d.Items(0)->GetTime(0); }};

struct Case {
    // Serves three times: as the format to save in, as the index for extensionOf() and as the
    // format that detection must report.
    int format;
    // Refers to one of the Field constants above, which live as long as the program; a temporary
    // Field here would leave the reference dangling.
    const Field &field;
    Extended value;
    Extended back;  // what comes back; the value itself where the format keeps it
};

// In the movedStart rows the first start of 1.0 s is moved by -2 to -1 and so comes back as 0. The
// value -2147483647.0L - 1 is -2147483648, the lowest a 32-bit layer can hold.
const Case cases[] = {
    {1, lineX, -50, -50},
    {1, lineY, -30, -30},
    {1, bothOfLine, -999, -999},
    {1, secondLineY, -1, -1},
    {1, movedStart, -2, 0},
    {2, movedStart, -2, 0},
    {3, movedStart, -2, 0},
    {4, marginL, -10, -10},
    {4, marginR, -1, -1},
    {4, marginV, -20000, -20000},
    {4, styleMarginL, -12, -12},
    {4, styleMarginV, -3, -3},
    {4, styleBold, -1, -1},
    {4, timerSpeed, -50, -50},
    {4, playResX, -384, -384},
    {4, movedStart, -2, 0},
    {5, layer, -3, -3},
    {5, layer, -2147483647.0L - 1, -2147483647.0L - 1},
    {5, marginV, -20, -20},
    {5, styleMarginR, -7, -7},
    {5, styleScaleX, -100, -100},
    {5, styleScaleY, -50, -50},
    {5, styleSpacing, -12, -12},
    {5, styleAngle, -45.5L, -45.5L},
    {5, styleStrikeOut, -1, -1},
    {5, movedStart, -2, 0},
    {6, lineX, -999, -999},
    {6, secondLineY, -30, -30},
    {6, layer, -2147483647.0L - 1, -2147483647.0L - 1},
    {6, marginL, -10, -10},
    {6, marginV2, -4, -4},
    {6, timerShift, -2.5L, -2.5L},
    {6, timerSpeed, -50, -50},
    {6, movedStart, -2, 0},
    {7, timerShift, -3, -3},
    {7, movedStart, -2, 0},
    {8, movedStart, -2, 0},
};

const char *extensionOf(int Format)
{
    // Indexed directly by format number, with entry 0 only filling the place before format 1.
    // There is no range check, so a new format in the table needs an entry here. Formats 1, 3 and
    // 7 share "sub", so the extension alone cannot tell them apart.
    static const char *ext[] = {"txt", "sub", "srt", "sub", "ssa", "ass", "cw", "sub", "aqt"};
    return ext[Format];
}

// The styles, the user formats and the program texts are global, so the fixture sets them up
// before the test and afterwards resets the styles and formats. The scratch folder base supplies
// dir and path().
class SignedNumbers : public ::testing::Test, protected ScratchFolder {
protected:
    void SetUp() override
    {
        for (const TProgramText &t : ProgramTextTable())
            *t.Variable = QString::fromUtf8(t.English);
        // A fatal failure in SetUp skips the test body, but TearDown still runs.
        ASSERT_TRUE(dir.isValid());
        freshStyles();
        QStringList errors;
        SubtitleParsers->LoadFromZip(shippedFormats, &errors);
        ASSERT_TRUE(errors.isEmpty()) << qPrintable(errors.join(QLatin1Char('\n')));
    }
    void TearDown() override
    {
        // Removes the loaded user formats, which would otherwise stay registered for later tests
        // in the same process.
        SubtitleParsers->Clear();
        freshStyles();
    }
    // The styles of a program that has just started.
    static void freshStyles()
    {
        // Clearing alone is not enough: the default style must be back before any style reads its
        // unset values through inheritance.
        GlobalStyles->Clear();
        GlobalStyles->AddDefaultStyle();
    }
    TSubtitleOptions options;  // the settings' defaults
};

// The texts of a subtitle's lines, without the hard-break mark the script reader keeps.
QStringList shownTexts(const TSubtitle *Sub)
{
    QStringList t;
    // Gives one entry per line, so a line that was split, merged or lost fails the comparison as
    // well as a changed text.
    for (const TSubLine &l : Sub->Lines())
        t << WithoutHardBreakMark(l.Text);
    return t;
}

}  // namespace

TEST_F(SignedNumbers, ComeBackWithTheirSignAndTheTextStaysText)
{
    // All rows run in one test. A failed EXPECT lets the loop go on, while a failed ASSERT returns
    // and leaves the remaining rows untried.
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << "format " << c.format << ", " << c.field.name << " " << double(c.value));
        // Drops the style that the previous row's load left behind, so styleOfFirst() builds a
        // blank one and no earlier value leaks in.
        freshStyles();
        TSubtitles doc;
        doc.SetTimeMode(1);
        TSubRec first;
        SubRecSetTime(first, true, 1.0L, doc.FPS());
        SubRecSetTime(first, false, 3.0L, doc.FPS());
        SubRecAddLine(first, QStringLiteral("Placed"));
        SubRecAddLine(first, QStringLiteral("second line"));
        doc.InsertSubRec(0, first);
        TSubRec second;
        SubRecSetTime(second, true, 5.0L, doc.FPS());
        SubRecSetTime(second, false, 7.0L, doc.FPS());
        SubRecAddLine(second, QStringLiteral("Next"));
        doc.InsertSubRec(1, second);
        // Comes after both inserts, because the put functions reach for Items(0) and the time move
        // has to cover both subtitles.
        c.field.put(doc, c.value);

        // Rows with the same extension reuse the same file name, so each save replaces the file of
        // an earlier row.
        const QString file = path(QStringLiteral("signs.") + QLatin1String(extensionOf(c.format)));
        ASSERT_TRUE(doc.SaveToFile(file, options, std::uint8_t(c.format), -1)) << qPrintable(doc.LastIOError);

        // Opened as a user opens a file: the program's styles as at its start, the format detected.
        freshStyles();
        // With the styles reset just before, a style value found after this load must come from
        // the file and not from the saved document.
        TSubtitles back;
        QStringList complaints;
        ASSERT_TRUE(back.LoadFromFile(file, options, 0, -1, &complaints));
        EXPECT_TRUE(complaints.isEmpty()) << qPrintable(complaints.join(QLatin1Char('\n')));
        EXPECT_EQ(back.Format, c.format);
        // Has to be an ASSERT, since the lines below read items 0 and 1.
        ASSERT_EQ(back.Count(), 2);
        // If a reader does not accept the minus sign, the tag or field around the number can end
        // up in the text, which this comparison catches.
        EXPECT_EQ(shownTexts(back.Items(0)), QStringList({"Placed", "second line"}));
        EXPECT_EQ(shownTexts(back.Items(1)), QStringList({"Next"}));
        // Compares with c.back rather than c.value, because a moved start is held at 0. The
        // tolerance leaves room for fractions such as -2.5 passing through decimal text.
        EXPECT_NEAR(double(c.field.get(back)), double(c.back), 1e-9);
    }
}
