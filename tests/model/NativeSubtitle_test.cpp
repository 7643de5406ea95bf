// The native subtitle file: header rules, complaints, round trips in both time modes, and files
// whose counts ask for more than they hold.
#include <gtest/gtest.h>

#include <QStringList>

#include "MemIniFile.h"
#include "NativeSubtitleUnit.h"
#include "StyleGeneralUnit.h"
#include "SubtitleGeneralUnit.h"
#include "SubtitlesIOUnit.h"

namespace {

// Drives the native subtitle format through INI objects in memory: lines of text are loaded into a
// document while complaints are gathered as key or section names, and a document is saved back
// into lines that can be compared or loaded again. The tests start from hand-written input with
// bad values and go on to documents built in code and passed through save and load. The last one
// also clears and refills the global style list, because how a line is drawn depends on what that
// list holds.
QStringList linesOf(const char *text)
{
    return QString::fromUtf8(text).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

void loadText(TGenSubtitles &doc, const QStringList &lines, QStringList &errors)
{
    // The braces matter: with QString() in their place this line would declare a function, not an
    // object.
    TMemIniFile ini(QString{});
    ini.SetStrings(lines);
    LoadSubtitlesFromIni(&doc, ini, &errors, QString());
}

// The lines come back in the order they were written, with an empty line closing each section, so
// two saves can be compared as whole lists.
QStringList saveText(TGenSubtitles &doc)
{
    TMemIniFile ini(QString{});
    SaveSubtitlesToIni(&doc, ini, QString());
    QStringList lines;
    ini.GetStrings(lines);
    return lines;
}

TEST(NativeSubtitleFile, HeaderRulesAndComplaints)
{
    // A case expects at most one complaint. The empty text lacks both Version and SubtitleCount,
    // yet only Version is named. A bad value inside an item is reported by the item's section, and
    // the item is still added: SF=x gives the complaint Subtitle_Item_0 and a count of 1.
    struct Case {
        const char *text;
        const char *complaint;  // empty: none
        int count;
    } cases[] = {
        {"[CuewrightSubtitles]\nVersion=1\nSubtitleCount=0\n", "", 0},
        {"[CuewrightSubtitles]\nSubtitleCount=0\n", "Version", 0},
        {"[CuewrightSubtitles]\nVersion=2\nSubtitleCount=0\n", "Version", 0},
        {"[CuewrightSubtitles]\nVersion=1\n", "SubtitleCount", 0},
        {"[CuewrightSubtitles]\nVersion=1\nFPS=25,000\nSubtitleCount=0\n", "FPS", 0},
        {"[CuewrightSubtitles]\nVersion=1\nTimeMode=2\nSubtitleCount=0\n", "TimeMode", 0},
        {"[CuewrightSubtitles]\nVersion=1\nInfoTimerSpeed=fast\nSubtitleCount=0\n", "InfoTimerSpeed", 0},
        {"[CuewrightSubtitles]\nVersion=1\nSubtitleCount=1\n[Subtitle_Item_0]\nSF=x\nST=1.5\n", "Subtitle_Item_0", 1},
        {"", "Version", 0},
    };
    for (const Case &c : cases) {
        TGenSubtitles doc;
        QStringList errors;
        loadText(doc, linesOf(c.text), errors);
        // Tests the first character, so an empty string means that no complaint is expected.
        if (*c.complaint)
            EXPECT_EQ(errors, QStringList({QString::fromUtf8(c.complaint)})) << c.text;
        else
            EXPECT_TRUE(errors.isEmpty()) << c.text;
        EXPECT_EQ(doc.Count(), c.count) << c.text;
    }
    TGenSubtitles doc;
    QStringList errors;
    loadText(doc, linesOf("[CuewrightSubtitles]\nVersion=1\nSubtitleCount=0\n"), errors);
    // Neither key is in the text, so these are the values a document has when the file says
    // nothing: 25 frames per second and time mode.
    EXPECT_EQ(double(doc.FPS()), 25.0);
    EXPECT_EQ(doc.TimeMode(), 1);
}

TEST(NativeSubtitleFile, ValuesAreReadAsStored)
{
    TGenSubtitles doc;
    QStringList errors;
    loadText(doc, linesOf("[CuewrightSubtitles]\nVersion=1\nFPS=25.000\nTimeMode=1\nInfoWordWrap=-1\nSubtitleCount=2\n"
                          "[Subtitle_Item_0]\nSF=999\nST=\nSubType=9\nLineCount=2\nLine_0_Text=abc\nLine_1_Text=\"  two spaces \"\n"
                          "Line_1_Style=S\nLine_1_PosX=3\nLine_1_PosY=4\n"
                          "[Subtitle_Item_1]\nSF=50\nEF=75\n"),
             errors);
    EXPECT_EQ(errors, QStringList({"Subtitle_Item_0"}));  // an empty ST does not parse
    ASSERT_EQ(doc.Count(), 2);
    // The file holds -1, which is out of range and reads as 0 without a complaint.
    EXPECT_EQ(doc.Info.WordWrap, 0);
    const TSubtitle *a = doc.Items(0);
    EXPECT_EQ(a->GetFrame(0), 999);  // the frame stays where the time does not parse
    // The stored 9 comes back as 5, also without a complaint.
    EXPECT_EQ(a->SubType(), 5);
    // The text has no quotes, yet its first and last characters are taken off all the same: abc
    // gives b. In the next line the same step removes the real quotes and leaves the spaces inside
    // them.
    EXPECT_EQ(a->GetLineValue(0, 0), QStringLiteral("b"));
    EXPECT_EQ(a->GetLineValue(1, 0), QStringLiteral("  two spaces "));
    // The first index is the line and the second the column: 0 is the text, 1 the style.
    EXPECT_EQ(a->GetLineValue(1, 1), QStringLiteral("S"));
    EXPECT_EQ(a->GetLinePos(1), QPoint(3, 4));
    // Time mode: the missing time keys read as 0 and decide.
    EXPECT_EQ(doc.Items(1)->GetFrame(0), 0);
    EXPECT_EQ(doc.Items(1)->GetFrame(1), 0);
}

TEST(NativeSubtitleFile, CountsNeverAskForMoreThanTheFileHolds)
{
    TGenSubtitles doc;
    QStringList errors;
    loadText(doc, linesOf("[CuewrightSubtitles]\nVersion=1\nSubtitleCount=2000000000\n"
                          "[Subtitle_Item_0]\nST=1.000\nLineCount=2000000000\nLine_0_Text=\"x\"\n"),
             errors);
    // The upper bounds are loose on purpose: one item and one line are in the text, and what
    // matters is that two billion of either are not made.
    EXPECT_LE(doc.Count(), 2);
    // Has to stop the test on failure, because the checks below read item 0.
    ASSERT_GE(doc.Count(), 1);
    EXPECT_LE(doc.Items(0)->GetLineCount(), 10);
    EXPECT_EQ(doc.Items(0)->GetLineValue(0, 0), QStringLiteral("x"));
}

TEST(NativeSubtitleFile, FrameModeDocumentsSurviveManyCycles)
{
    // 24000/1001 is 23.976023..., which does not fit the three decimals the file gives a rate, so
    // frames have to survive a rate that is rounded when it is saved.
    for (Extended fps : {25.0L, 23.976L, 29.97L, 24000.0L / 1001.0L}) {
        TGenSubtitles doc;
        doc.SetFPS(fps);
        doc.SetTimeMode(0);
        for (int i = 0; i < 300; ++i) {
            TSubRec r;
            // Item 0 runs from frame 53 to 57, item 1 from 60 to 64, and item 299 from 2146 to
            // 2150. Gaps this small let an error of a single frame show.
            SubRecSetFrame(r, true, 7 * i + 53, fps);
            SubRecSetFrame(r, false, 7 * i + 57, fps);
            SubRecAddLine(r, QStringLiteral("line %1").arg(i));
            doc.InsertSubRec(i, r);
        }
        QStringList text = saveText(doc);
        // Each cycle loads what the one before it saved but is compared with the first document,
        // so a drift that adds up slowly is caught as well.
        for (int cycle = 0; cycle < 4; ++cycle) {
            QStringList errors;
            TGenSubtitles next;
            loadText(next, text, errors);
            EXPECT_TRUE(errors.isEmpty());
            ASSERT_EQ(next.Count(), doc.Count());
            EXPECT_EQ(next.TimeMode(), 0);
            for (int i = 0; i < doc.Count(); ++i) {
                ASSERT_EQ(next.Items(i)->GetFrame(0), doc.Items(i)->GetFrame(0)) << double(fps) << " cycle " << cycle;
                ASSERT_EQ(next.Items(i)->GetFrame(1), doc.Items(i)->GetFrame(1)) << double(fps) << " cycle " << cycle;
            }
            text = saveText(next);
        }
    }
}

TEST(NativeSubtitleFile, TimeModeRoundTripKeepsEverything)
{
    TGenSubtitles doc;
    doc.SetFPS(23.976L);
    doc.SetTimeMode(1);
    doc.DefaultStyleOverride = QStringLiteral("SSA_Default_3");
    doc.Info.Title = QStringLiteral("Žluťoučký kůň — 字幕");
    // The speed is written with ten decimals and this value uses all of them, which is why the
    // tolerance below is 1e-9. The shift and the times have at most three decimals, so the text
    // holds them exactly.
    doc.Info.TimerSpeed = 99.1234567891L;
    doc.Info.TimerShift = -1.25L;
    doc.Info.PlayResX = 1920;
    doc.Info.Collisions = 1;
    doc.Info.WordWrap = 2;
    TSubRec r;
    SubRecSetTime(r, true, 12.5L, doc.FPS());
    SubRecSetTime(r, false, 14.25L, doc.FPS());
    r.Style = QStringLiteral("Sign");
    r.Marked = true;
    r.Layer = 4;
    r.SubType = 1;
    r.CharName = QStringLiteral("Anna");
    r.MarginL = 1;
    r.MarginR = 2;
    r.MarginV = 3;
    r.MarginV2 = 4;
    r.Effect = QStringLiteral("Banner;5");
    SubRecAddLine(r, QStringLiteral("  two spaces"));
    // Holds the characters the format itself uses. Only the outer pair of quotes may be taken off
    // on loading, and the equals sign inside the value must not split it.
    SubRecAddLine(r, QStringLiteral("\"quoted\" = text"));
    r.Lines[1].Style = QStringLiteral("Line style");
    r.Lines[1].PosX = -7;
    r.Lines[1].PosY = 9;
    doc.InsertSubRec(0, r);

    const QStringList text = saveText(doc);
    EXPECT_TRUE(text.contains(QStringLiteral("ST=12.500")));
    EXPECT_TRUE(text.contains(QStringLiteral("FPS=23.976")));
    EXPECT_TRUE(text.contains(QStringLiteral("Line_0_Text=\"  two spaces\"")));
    TGenSubtitles back;
    QStringList errors;
    loadText(back, text, errors);
    EXPECT_TRUE(errors.isEmpty());
    ASSERT_EQ(back.Count(), 1);
    EXPECT_EQ(back.DefaultStyleOverride, doc.DefaultStyleOverride);
    EXPECT_EQ(back.Info.Title, doc.Info.Title);
    EXPECT_NEAR(double(back.Info.TimerSpeed), double(doc.Info.TimerSpeed), 1e-9);
    EXPECT_NEAR(double(back.Info.TimerShift), -1.25, 1e-12);
    EXPECT_EQ(back.Info.PlayResX, 1920);
    EXPECT_EQ(back.Info.Collisions, 1);
    EXPECT_EQ(back.Info.WordWrap, 2);
    const TSubRec &b = back.Items(0)->SubRec();
    EXPECT_NEAR(double(b.StartTime), 12.5, 1e-12);
    EXPECT_NEAR(double(b.EndTime), 14.25, 1e-12);
    EXPECT_EQ(b.Style, r.Style);
    EXPECT_EQ(b.Marked, true);
    EXPECT_EQ(b.Layer, 4);
    EXPECT_EQ(b.SubType, 1);
    EXPECT_EQ(b.CharName, r.CharName);
    EXPECT_EQ(b.MarginV2, 4);
    EXPECT_EQ(b.Effect, r.Effect);
    ASSERT_EQ(b.Lines.size(), 2);
    EXPECT_EQ(b.Lines[0].Text, r.Lines[0].Text);
    EXPECT_EQ(b.Lines[1].Text, r.Lines[1].Text);
    EXPECT_EQ(b.Lines[1].Style, r.Lines[1].Style);
    EXPECT_EQ(b.Lines[1].PosX, -7);
    EXPECT_EQ(b.Lines[1].PosY, 9);
    // Saving the loaded document again has to give the same text, which also covers the fields not
    // compared one by one above, such as the layout of margins and positions.
    EXPECT_EQ(saveText(back), text);
}

}  // namespace

// The styles a document names go into its file with it: read in a later run (a style list of the default
// style alone, or one where another style has taken the name), its lines are drawn in the styles they had.
// A document that names no style is written as it always was.
TEST(NativeSubtitleFile, TheStylesADocumentNamesAreReadBackInALaterRun)
{
    // Loading SRT lines adds styles to this global list, so it starts from the default style
    // alone.
    GlobalStyles->Clear();
    GlobalStyles->AddDefaultStyle();
    TGenSubtitles doc;
    // A tag around a whole line becomes a style and leaves the text, while a tag around part of a
    // line stays in it. So the first line is drawn in italics as plain text, and the last keeps
    // its <i> and uses no style of its own.
    LoadSRTFromLines(&doc,
                     {"1", "00:00:01,000 --> 00:00:02,000", "<i>Whole line</i>", "", "2", "00:00:03,000 --> 00:00:04,000",
                      "- Normal", "<b>- Bold</b>", "", "3", "00:00:05,000 --> 00:00:06,000", "One <i>word</i> only", ""},
                     true);
    // Must be saved before the style list is cleared below, since the document holds only style
    // names and the list holds what they mean.
    const QStringList text = saveText(doc);
    EXPECT_TRUE(text.contains(QStringLiteral("[CuewrightStyles]")));
    // What each style has of its own, not what it takes from the default style.
    EXPECT_TRUE(text.contains(QStringLiteral("FontOptions=i")));
    EXPECT_FALSE(text.contains(QStringLiteral("FontName=Verdana")));

    // The font styles each line is drawn in.
    auto drawn = [](const TGenSubtitles &d) {
        // Compares the font styles a line ends up with and not the style names, because a loaded
        // style may need another name when its own is taken. A style that got lost falls back to
        // the default one and shows as no font styles.
        QStringList out;
        for (int i = 0; i < d.Count(); ++i)
            for (const TSubLine &l : d.Items(i)->Lines())
                out << l.Text + QLatin1Char(':')
                           + FontStyleToText(GlobalStyles->GetStyleOrDefault(l.Style)->GetFontOptions(), true);
        return out;
    };
    const QStringList before = drawn(doc);
    EXPECT_EQ(before, (QStringList{"Whole line:i", "- Normal:", "- Bold:b", "One <i>word</i> only:"}));

    for (const bool taken : {false, true}) {
        SCOPED_TRACE(taken ? "the names taken by other styles" : "the default style alone");
        GlobalStyles->Clear();
        GlobalStyles->AddDefaultStyle();
        if (taken) {
            // These styles carry the names the document uses but look different, so a load that
            // matched by name alone would draw its lines in them.
            TStyleRec other = BlankStyleRec;
            other.Name = QStringLiteral("SRT_style_0");
            other.FontOptions = StyleFontUnderline;
            GlobalStyles->AddStyleRec(other);
            other.Name = QStringLiteral("SRT_style_1");
            other.FontOptions = StyleFontItalic;
            GlobalStyles->AddStyleRec(other);
        }
        TGenSubtitles back;
        QStringList errors;
        loadText(back, text, errors);
        EXPECT_TRUE(errors.isEmpty());
        EXPECT_EQ(drawn(back), before);
    }

    // No style named: no style sections, the file as it was.
    TGenSubtitles plain;
    LoadSRTFromLines(&plain, {"1", "00:00:01,000 --> 00:00:02,500", "Plain", ""}, true);
    // Clears whatever the SRT loader put into the header fields, so that the expected lines hold
    // only empty and zero ones.
    plain.Info = TSubtitleInfo();
    // The frames follow from the times at 25 frames per second: 1.000 s is frame 25, and 2.500 s
    // is 62.5, which is stored as 62.
    EXPECT_EQ(saveText(plain), (QStringList{
        "[CuewrightSubtitles]", "Version=1", "FPS=25.000", "TimeMode=1", "DefaultStyleOverride=", "InfoTitle=",
        "InfoAuthor=", "InfoTranslatedBy=", "InfoEditedBy=", "InfoTimedBy=", "InfoCheckedBy=", "InfoSynchPoint=",
        "InfoUpdateAuthor=", "InfoUpdateDetails=", "InfoCollisions=0", "InfoPlayResX=0", "InfoPlayResY=0",
        "InfoTimerSpeed=0.0000000000", "InfoTimerShift=0.000", "InfoWordWrap=0", "SubtitleCount=1", "",
        "[Subtitle_Item_0]", "SF=25", "ST=1.000", "EF=62", "ET=2.500", "Style=", "Marked=0", "Layer=0", "SubType=0",
        "CharName=", "MarginL=0", "MarginR=0", "MarginV=0", "MarginV2=0", "Effect=", "LineCount=1",
        "Line_0_Text=\"Plain\"", "Line_0_Style=", "Line_0_PosX=0", "Line_0_PosY=0", ""}));
}
