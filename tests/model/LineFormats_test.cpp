// SubRip, MicroDVD and time-prefixed text: readers, writers and round trips.
#include <gtest/gtest.h>

#include <QStringList>

#include "GlobalUnit.h"
#include "StyleGeneralUnit.h"
#include "SubtitleGeneralUnit.h"
#include "SubtitlesIOUnit.h"
#include "ProgramTexts.h"

#include "SubtitleRecords.h"

namespace {

// Splits at line feeds. The feed that ends the text would leave one empty string too many, so
// exactly one is removed: "last\n\n\n" still gives "last" and two blank lines, which the SubRip
// reader has to deal with.
QStringList linesOf(const char *text)
{
    QStringList l = QString::fromUtf8(text).split(QLatin1Char('\n'));
    if (!l.isEmpty() && l.last().isEmpty())
        l.removeLast();
    return l;
}

class LineFormats : public ::testing::Test {
protected:
    // The styles are program-wide and the readers add to them, so each test starts with the
    // default style alone. That style must be there: the MicroDVD writer takes its font, size and
    // colour from it.
    void SetUp() override
    {
        GlobalStyles->Clear();
        GlobalStyles->AddDefaultStyle();
        DefaultSubtitleInfo = TSubtitleInfo();
    }
    TGenSubtitles doc;
};

// ---- SubRip ----------------------------------------------------------------------------------

TEST(SubRipTimeLine, AcceptsOnlyTheFixedLayout)
{
    // A line has to be 29 characters long once the blanks around it are gone. The row with the
    // short arrow has an extra digit at the end to keep that length, so it fails on the arrow
    // itself. In the second row 01:02:03,004 is 3600 + 120 + 3.004 = 3723.004 s.
    struct Case {
        const char *line;
        bool ok;
        double start, end;
    } cases[] = {
        {"00:00:01,000 --> 00:00:02,500", true, 1.0, 2.5},
        {"  01:02:03,004 --> 10:20:30,400\t", true, 3723.004, 37230.4},
        {"00:00:01,000 --> 00:00:02.500", true, 1.0, 2.5},  // end separators are not looked at
        {"0:00:01,000 --> 00:00:02,500", false, 0, 0},      // one-digit hour: 28 characters
        {"00:00:01.000 --> 00:00:02,500", false, 0, 0},
        {"00:00:01,000 -> 00:00:02,5000", false, 0, 0},
        {"00:0a:01,000 --> 00:00:02,500", false, 0, 0},
        {"00:00:01,000 --> 00:00:02,50x", false, 0, 0},
        {"-0:00:01,000 --> 00:00:02,500", false, 0, 0},
        {"", false, 0, 0},
    };
    for (const Case &c : cases) {
        double s = -1, e = -1;
        EXPECT_EQ(ParseSRTTimeLine(QString::fromUtf8(c.line), s, e), c.ok) << c.line;
        if (c.ok) {
            EXPECT_NEAR(s, c.start, 1e-9) << c.line;
            EXPECT_NEAR(e, c.end, 1e-9) << c.line;
        }
    }
}

TEST(SubRipTimeLine, FormatsWithCarriesAndRounding)
{
    // Rounding has to carry through the fields: 3599.9996 s is 3600000 ms when rounded, which must
    // come out as 01:00:00,000 and not with 60 seconds or 1000 milliseconds. 360000 s is 100
    // hours, so the hour field grows to three digits. A negative time is written as zero.
    EXPECT_EQ(FormatSRTTimeLine(0, 1.5), QStringLiteral("00:00:00,000 --> 00:00:01,500"));
    EXPECT_EQ(FormatSRTTimeLine(3599.9996, 59.9995), QStringLiteral("01:00:00,000 --> 00:00:59,999"));
    EXPECT_EQ(FormatSRTTimeLine(62.03, 360000), QStringLiteral("00:01:02,030 --> 100:00:00,000"));
    // Halves of a millisecond go to the even one (1/16 s and 3/16 s are exact halves).
    EXPECT_EQ(FormatSRTTimeLine(-5, 0.0625), QStringLiteral("00:00:00,000 --> 00:00:00,062"));
    EXPECT_EQ(FormatSRTTimeLine(0.1875, 0), QStringLiteral("00:00:00,188 --> 00:00:00,000"));
}

TEST_F(LineFormats, SubRipBlocksFollowTheCounterRules)
{
    // Block 2 has no counter before block 3's time line, so its last text line is taken for one;
    // block 3's only line is followed by the next counter and stays; block 4 has no text.
    LoadSRTFromLines(&doc, linesOf("junk before\n"
                                   "1\n"
                                   "00:00:01,000 --> 00:00:02,000\n"
                                   "first\n"
                                   "\n"
                                   "inner blank above\n"
                                   "\n"
                                   "\n"
                                   "2\n"
                                   "00:00:03,000 --> 00:00:04,000\n"
                                   "kept\n"
                                   "lost as counter\n"
                                   "00:00:05,000 --> 00:00:06,000\n"
                                   "only line\n"
                                   "00:00:07,000 --> 00:00:08,000\n"
                                   "\n"
                                   "5\n"
                                   "00:00:09,000 --> 00:00:10,000\n"
                                   "last\n"
                                   "\n"
                                   "\n"),
                     false);
    // Each of the five time lines starts a subtitle, and the text before the first one is dropped
    // with its counter.
    ASSERT_EQ(doc.Count(), 5);
    EXPECT_EQ(doc.TimeMode(), 1);
    // The lines after the first time line end with two blanks and the counter 2. The counter and
    // the blanks before it go, while the blank between two text lines stays.
    EXPECT_EQ(textsOf(doc.Items(0)), QStringList({"first", "", "inner blank above"}));
    EXPECT_EQ(textsOf(doc.Items(1)), QStringList({"kept"}));
    EXPECT_EQ(textsOf(doc.Items(2)), QStringList({"only line"}));
    // A subtitle without text still has one line, an empty one.
    EXPECT_EQ(textsOf(doc.Items(3)), QStringList({""}));
    EXPECT_EQ(textsOf(doc.Items(4)), QStringList({"last"}));
    // The times are kept as seconds, and the frames follow from the list's rate of 25: 1 s is
    // frame 25 and the end at 10 s is frame 250.
    EXPECT_EQ(doc.Items(0)->GetFrame(0), 25);
    EXPECT_EQ(doc.Items(4)->GetFrame(1), 250);
}

TEST_F(LineFormats, SubRipTagsBecomeLineStylesAndBack)
{
    LoadSRTFromLines(&doc, linesOf("1\n00:00:01,000 --> 00:00:02,000\n<i>open\nclosed</i>\nplain\n\n"
                                   "2\n00:00:03,000 --> 00:00:04,000\n<b><i>both</i></b>\n<i><b>both again</b></i>\n"
                                   "<B>upper</B> stays\n\n"
                                   "3\n00:00:05,000 --> 00:00:06,000\n<u>under\n\n"),
                     true);
    ASSERT_EQ(doc.Count(), 3);
    const TSubtitle *a = doc.Items(0);
    EXPECT_EQ(textsOf(a), QStringList({"open", "closed", "plain"}));
    // Column 0 of a line is its text and column 1 the name of its style. The tag opened in the
    // first line and closed in the second gives both the same style, and the third gets none.
    EXPECT_FALSE(a->GetLineValue(0, 1).isEmpty());
    EXPECT_EQ(a->GetLineValue(0, 1), a->GetLineValue(1, 1));
    EXPECT_TRUE(a->GetLineValue(2, 1).isEmpty());
    EXPECT_TRUE(a->GetLineValue(0, 1).startsWith(S_SRTStyle));
    const TSubtitle *b = doc.Items(1);
    // The nesting order of the tags makes no difference: bold around italic and italic around bold
    // share one style.
    EXPECT_EQ(b->GetLineValue(0, 1), b->GetLineValue(1, 1));
    EXPECT_NE(b->GetLineValue(0, 1), a->GetLineValue(0, 1));
    EXPECT_EQ(b->GetLineValue(2, 0), QStringLiteral("<B>upper</B> stays"));
    EXPECT_TRUE(b->GetLineValue(2, 1).isEmpty());

    // A tag taken out can join the characters around it into another one, which goes too. (Read, such a
    // line keeps its tags: SubRipFormattingSurvivesAReadAndASave.)
    int counts[6];
    QString joined;
    ExtractSRTTags(QStringLiteral("<<b>i>joined</i> <b"), counts, joined);
    EXPECT_EQ(joined, QStringLiteral("joined <b"));
    // One <b>, one <i> and one </i> were taken out. The unfinished <b at the end is not a tag and
    // is not counted.
    EXPECT_EQ(QList<int>(counts, counts + 6), (QList<int>{1, 1, 1, 0, 0, 0}));

    QStringList out;
    SaveSRTToLines(&doc, out, true);
    // The first subtitle takes six entries: counter, time line, three texts and a blank. The
    // second starts at 6 with its texts from 8, the third at 12 with its text at 14. A style is
    // written per line, so the italics that spanned two lines come back as two pairs of tags.
    EXPECT_EQ(out.mid(0, 6), QStringList({"1", "00:00:01,000 --> 00:00:02,000", "<i>open</i>", "<i>closed</i>", "plain", ""}));
    EXPECT_EQ(out.mid(8, 2), QStringList({"<b><i>both</i></b>", "<b><i>both again</i></b>"}));
    EXPECT_EQ(out.mid(14, 2), QStringList({"<u>under</u>", ""}));

    // Both lists draw on the same GlobalStyles, so the second read has to arrive at the same style
    // names as the first.
    TGenSubtitles back;
    LoadSRTFromLines(&back, out, true);
    ASSERT_EQ(back.Count(), doc.Count());
    for (int i = 0; i < doc.Count(); ++i) {
        EXPECT_EQ(textsOf(back.Items(i)), textsOf(doc.Items(i)));
        for (int l = 0; l < doc.Items(i)->GetLineCount(); ++l)
            EXPECT_EQ(back.Items(i)->GetLineValue(l, 1), doc.Items(i)->GetLineValue(l, 1));
    }
}

// With the tags made line styles (the default), a line whose tags cover it whole gets their style, and a
// line they cover only in part keeps them in its text, with the lines a tag open at its end or its start
// joins it to: saved again, each line is written as it was read, or (the style's tags written round the
// line in their own order) with the same formatting.
TEST_F(LineFormats, SubRipFormattingSurvivesAReadAndASave)
{
    const unsigned B = StyleFontBold, I = StyleFontItalic, U = StyleFontUnderline;
    struct line {
        const char *text;
        unsigned styles; // the font styles of the line's style; 0: it has none
    };
    // Blanks do not stop a line from being covered whole: "<i>One</i> <i>two</i>" is read as "One
    // two" in italics. Lines joined by an open tag stand or fall together: with "tail" after the
    // closing tag in the second line, the first line keeps its tag as text too. Font and
    // upper-case tags are ordinary text to the reader.
    struct Case {
        const char *name;
        QStringList file;     // a subtitle's text lines
        QList<line> read;     // as they are read
        QStringList written;  // as the writer gives them back; empty: as in the file
    } const cases[] = {
        {"whole line italic", {"<i>One word only</i>"}, {{"One word only", I}}, {}},
        {"partial italic", {"One <i>word</i> only"}, {{"One <i>word</i> only", 0}}, {}},
        {"two lines, the second italic", {"Normal", "<i>Italic</i>"}, {{"Normal", 0}, {"Italic", I}}, {}},
        {"two lines, the first italic", {"<i>- Italic</i>", "- Normal"}, {{"- Italic", I}, {"- Normal", 0}}, {}},
        {"two lines, the second italic after its dash", {"- Normal", "- <i>Italic</i>"},
         {{"- Normal", 0}, {"- <i>Italic</i>", 0}}, {}},
        {"both lines italic", {"<i>first</i>", "<i>second</i>"}, {{"first", I}, {"second", I}}, {}},
        {"one tag over both lines", {"<i>first", "second</i>"}, {{"first", I}, {"second", I}},
         {"<i>first</i>", "<i>second</i>"}},
        {"one tag over both lines, closed inside the second", {"<i>first", "second</i> tail"},
         {{"<i>first", 0}, {"second</i> tail", 0}}, {}},
        {"a partial line, then a whole one", {"One <i>word</i> only", "<i>Second</i>"},
         {{"One <i>word</i> only", 0}, {"Second", I}}, {}},
        {"bold, underline, both", {"<b>Bold</b>", "<u>Under</u>", "<b><i>Both</i></b>"}, {{"Bold", B}, {"Under", U}, {"Both", B | I}}, {}},
        {"partial bold", {"A <b>bold</b> word"}, {{"A <b>bold</b> word", 0}}, {}},
        {"nested, the inner tag partial", {"<i>An <b>inner</b> word</i>"}, {{"<i>An <b>inner</b> word</i>", 0}}, {}},
        {"nested, both whole", {"<i><b>Both</b></i>"}, {{"Both", B | I}}, {"<b><i>Both</i></b>"}},
        {"two pieces with a blank between", {"<i>One</i> <i>two</i>"}, {{"One two", I}}, {"<i>One two</i>"}},
        {"blanks outside the tags", {"  <i>Where were you</i>  "}, {{"  Where were you  ", I}}, {"<i>  Where were you  </i>"}},
        {"a tag never closed", {"<i>Open"}, {{"Open", I}}, {"<i>Open</i>"}},
        {"a closing tag with none open", {"</i>Stray", "<i>word</i>"}, {{"</i>Stray", 0}, {"<i>word</i>", 0}}, {}},
        {"an empty tag before the text", {"<i></i>Plain"}, {{"<i></i>Plain", 0}}, {}},
        {"a tag taken out joins another", {"<<b>i>joined</i> <b"}, {{"<<b>i>joined</i> <b", 0}}, {}},
        {"font colour", {"<font color=\"#ff0000\">Red</font>"}, {{"<font color=\"#ff0000\">Red</font>", 0}}, {}},
        {"font colour inside italics", {"<i><font color=\"#ff0000\">Red</font></i>"},
         {{"<font color=\"#ff0000\">Red</font>", I}}, {}},
        {"upper-case tags are text", {"<I>Upper</I> case"}, {{"<I>Upper</I> case", 0}}, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // This list hides the fixture's, so each case starts empty. GlobalStyles is not cleared
        // between cases, which is why the styles are compared by their font options and not by
        // name.
        TGenSubtitles doc;
        LoadSRTFromLines(&doc, QStringList{"1", "00:00:01,000 --> 00:00:02,000"} + c.file + QStringList{""}, true);
        ASSERT_EQ(doc.Count(), 1);
        const TSubtitle *sub = doc.Items(0);
        // The loop below indexes c.read by line, so a different number of lines has to end the
        // test here.
        ASSERT_EQ(sub->GetLineCount(), c.read.size());
        for (int l = 0; l < sub->GetLineCount(); ++l) {
            EXPECT_EQ(sub->GetLineValue(l, 0), QString::fromUtf8(c.read[l].text)) << l;
            const TStyle *style = GlobalStyles->FindStyle(sub->GetLineValue(l, 1));
            EXPECT_EQ(style ? unsigned(style->StoredRec().FontOptions) : 0u, c.read[l].styles) << l;
            // A style without font options would also give 0 above. This check makes sure that a
            // line without formatting has no style name at all.
            EXPECT_EQ(sub->GetLineValue(l, 1).isEmpty(), c.read[l].styles == 0) << l;
        }
        QStringList out;
        SaveSRTToLines(&doc, out, true);
        // The output is the counter, the time line, the texts and a closing blank. Leaving out the
        // first two and the last gives the texts: with two lines there are five entries, and
        // mid(2, 2) takes the middle ones.
        EXPECT_EQ(out.mid(2, out.size() - 3), c.written.isEmpty() ? c.file : c.written);
    }
}

TEST_F(LineFormats, SubRipWriterUsesTheEffectiveEndAndSkipsEmptyLines)
{
    doc.SetTimeMode(1);
    TSubRec r;
    // Only the start is set. The writer therefore has to find an end itself: the start of the next
    // subtitle at 4 s, and for the last one, which has no successor, 40 s after its own start.
    SubRecSetTime(r, true, 1.0L, doc.FPS());
    SubRecAddLine(r, QStringLiteral("a"));
    SubRecAddLine(r, QString());
    SubRecAddLine(r, QStringLiteral("b"));
    doc.InsertSubRec(0, r);
    TSubRec last;
    SubRecSetTime(last, true, 4.0L, doc.FPS());
    // An empty text line is not written, so this subtitle comes out as its counter, time line and
    // closing blank only.
    SubRecAddLine(last, QString());
    doc.InsertSubRec(1, last);
    QStringList out;
    SaveSRTToLines(&doc, out, false);
    EXPECT_EQ(out, QStringList({"1", "00:00:01,000 --> 00:00:04,000", "a", "b", "", "2",
                                "00:00:04,000 --> 00:00:44,000", ""}));
}

TEST_F(LineFormats, SubRipRoundTripKeepsMillisecondsAndLines)
{
    doc.SetTimeMode(1);
    // The starts are whole milliseconds close to carries in seconds, minutes and hours. The last
    // one ends at 86400.776 s, past 24 hours, and must not wrap round to zero.
    const double starts[] = {0.001, 1.5, 59.999, 3599.999, 35999.04, 86399.999};
    for (int i = 0; i < 6; ++i) {
        TSubRec r;
        SubRecSetTime(r, true, starts[i], doc.FPS());
        SubRecSetTime(r, false, starts[i] + 0.777, doc.FPS());
        SubRecAddLine(r, QStringLiteral("line %1").arg(i));
        SubRecAddLine(r, QStringLiteral("Ünïcode — second"));
        doc.InsertSubRec(i, r);
    }
    QStringList out;
    SaveSRTToLines(&doc, out, true);
    TGenSubtitles back;
    LoadSRTFromLines(&back, out, true);
    ASSERT_EQ(back.Count(), doc.Count());
    for (int i = 0; i < doc.Count(); ++i) {
        // The file holds whole milliseconds, so half of one is the most that rounding can move a
        // time.
        EXPECT_NEAR(double(back.Items(i)->GetTime(0)), double(doc.Items(i)->GetTime(0)), 0.0005);
        EXPECT_NEAR(double(back.Items(i)->GetTime(1)), double(doc.Items(i)->GetTime(1)), 0.0005);
        EXPECT_EQ(textsOf(back.Items(i)), textsOf(doc.Items(i)));
    }
    // A second cycle writes the very same text.
    QStringList again;
    // The first save may round; after that, reading and writing must change nothing more.
    SaveSRTToLines(&back, again, true);
    EXPECT_EQ(again, out);
}

// ---- MicroDVD --------------------------------------------------------------------------------

TEST_F(LineFormats, MicroDVDLinesCodesAndComplaints)
{
    QStringList errors;
    LoadMicroDVDFromLines(&doc, linesOf("\xEF\xBB\xBF{100}{}\n"
                                        "{0}{25}{o:10,20}a|{y:i}b|{o:5,6}c\n"
                                        "{30}{40}{c:$0000}tail|x{Q:zz}y\n"
                                        "\n"
                                        "junk without braces\n"
                                        "{50}{60\n"
                                        "{99999999999999999999999}{1}huge\n"),
                          &errors);
    ASSERT_EQ(doc.Count(), 4);
    EXPECT_EQ(doc.TimeMode(), 0);
    EXPECT_EQ(doc.Items(0)->GetFrame(0), 100);
    // An empty second pair of braces means no end, kept as 0.
    EXPECT_EQ(doc.Items(0)->GetFrame(1), 0);
    EXPECT_EQ(textsOf(doc.Items(0)), QStringList({""}));

    const TSubtitle *s = doc.Items(1);
    EXPECT_EQ(textsOf(s), QStringList({"a", "b", "c"}));
    EXPECT_EQ(s->GetLinePos(0), QPoint(10, 20));
    // A position holds for the following lines until another one is given, so b inherits 10,20
    // from a and c has its own. The lower-case style code belongs to its own line: a has no style,
    // and neither has the subtitle as a whole.
    EXPECT_EQ(s->GetLinePos(1), QPoint(10, 20));
    EXPECT_EQ(s->GetLinePos(2), QPoint(5, 6));
    EXPECT_TRUE(s->GetLineValue(0, 1).isEmpty());
    EXPECT_TRUE(s->GetLineValue(1, 1).startsWith(S_MicroDVDStyle));
    EXPECT_TRUE(s->Style().isEmpty());
    TStyle *italic = GlobalStyles->FindStyle(s->GetLineValue(1, 1));
    ASSERT_NE(italic, nullptr);
    EXPECT_EQ(italic->StoredRec().FontOptions, StyleFontItalic);

    // A short colour swallows the brace and text after it; an unknown code loses only "{Q".
    EXPECT_EQ(textsOf(doc.Items(2)), QStringList({"il", "x:zz}y"}));
    // The number is far beyond 64 bits. The line still makes a subtitle, whose start must not turn
    // negative or zero, and no complaint is made.
    EXPECT_GT(doc.Items(3)->GetFrame(0), 0);

    // Complaints carry the line number counted from 1 with the blank line included, so the junk in
    // the fifth line is reported as 5.
    EXPECT_EQ(errors, QStringList({QStringLiteral("5: %1 junk without braces").arg(S_MSG_Error),
                                   QStringLiteral("6: %1 {50}{60").arg(S_MSG_Error)}));
}

TEST_F(LineFormats, MicroDVDFractionalSizesAreRounded)
{
    LoadMicroDVDFromLines(&doc, linesOf("{1}{2}{s:20.5}a|{s:21.5}b|{s:30.51}c|{s:7.0}d\n"), nullptr);
    ASSERT_EQ(doc.Count(), 1);
    // Halves go to the even size: 20.5 becomes 20 and 21.5 becomes 22, while 30.51 is past the
    // half and becomes 31.
    const int expected[] = {20, 22, 31, 7};
    for (int i = 0; i < 4; ++i) {
        TStyle *s = GlobalStyles->FindStyle(doc.Items(0)->GetLineValue(i, 1));
        ASSERT_NE(s, nullptr) << i;
        EXPECT_EQ(s->StoredRec().FontSize, expected[i]) << i;
    }
    // The fraction and the closing brace belong to the code, so nothing of ".0}" may be left in
    // the text.
    EXPECT_EQ(doc.Items(0)->GetLineValue(3, 0), QStringLiteral("d"));
}

TEST_F(LineFormats, MicroDVDDefaultLineMakesAStyleOnly)
{
    LoadMicroDVDFromLines(&doc, linesOf("{DEFAULT}{}{F:Arial}{S:20}{C:$0000FF}{Y:b}{P:1}\n{1}{2}x\n"), nullptr);
    // Two lines are read but only the second is a subtitle; the first leaves nothing but a style,
    // found under the fixed name below.
    EXPECT_EQ(doc.Count(), 1);
    TStyle *s = GlobalStyles->FindStyle(S_MicroDVDStyle + QStringLiteral("{DEFAULT}_0"));
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->StoredRec().FontName, QStringLiteral("Arial"));
    EXPECT_EQ(s->StoredRec().FontSize, 20);
    EXPECT_EQ(s->StoredRec().FontColor, 0x0000FFu);
    // The position code 1 is stored as 2, so the number in the file is not the stored one.
    EXPECT_EQ(s->StoredRec().SubPosition, 2);
}

TEST_F(LineFormats, MicroDVDWriterAndRoundTrip)
{
    // Upper-case codes go to the style of the whole subtitle, lower-case ones to the line they
    // stand in. The writer keeps that split by using capitals for the first and small letters for
    // the second.
    LoadMicroDVDFromLines(&doc, linesOf("{10}{20}{Y:b}{C:$00FF00}{P:1}bold|{s:30}{o:4,5}big\n"
                                        "{30}{}plain\n"),
                          nullptr);
    ASSERT_EQ(doc.Count(), 2);
    TMicroDVDFlags all{true, true, true, true};
    QStringList out;
    SaveMicroDVDToLines(&doc, out, all);
    // One {DEFAULT} line and the two subtitles. The second text line was read with a size only,
    // and its colour is filled in from the default style, not from the green of its subtitle.
    ASSERT_EQ(out.size(), 3);
    EXPECT_TRUE(out[0].startsWith(QStringLiteral("{DEFAULT}{}{F:Verdana}{S:24}{C:$00FFFF}")));
    // Styles are written with the default style's values filled in.
    EXPECT_EQ(out[1], QStringLiteral("{10}{20}{F:Verdana}{S:24}{Y:b}{C:$00FF00}{P:1}bold|{f:Verdana}{s:30}{c:$00FFFF}{o:4,5}big"));
    // A subtitle with no style gets no codes even with all flags set, and an end of 0 is written
    // as empty braces.
    EXPECT_EQ(out[2], QStringLiteral("{30}{}plain"));

    // Left at their defaults, the flags leave only frames and text: no {DEFAULT} line, no styles
    // and no positions.
    TMicroDVDFlags none;
    QStringList bare;
    SaveMicroDVDToLines(&doc, bare, none);
    EXPECT_EQ(bare, QStringList({"{10}{20}bold|big", "{30}{}plain"}));

    TGenSubtitles back;
    LoadMicroDVDFromLines(&back, out, nullptr);
    ASSERT_EQ(back.Count(), 2);
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(back.Items(i)->GetFrame(0), doc.Items(i)->GetFrame(0));
        EXPECT_EQ(back.Items(i)->GetFrame(1), doc.Items(i)->GetFrame(1));
        EXPECT_EQ(textsOf(back.Items(i)), textsOf(doc.Items(i)));
        // The names must agree although the written codes also carry the default font and size,
        // which the first file did not have.
        EXPECT_EQ(back.Items(i)->Style(), doc.Items(i)->Style());
    }
    EXPECT_EQ(back.Items(0)->GetLinePos(1), QPoint(4, 5));
}

// ---- Time-prefixed text ------------------------------------------------------------------------

TEST(SimpleTimeStamp, ShortAndLongForms)
{
    // The position is that of the first text character, one past the separator: eight characters
    // of time and one separator give 9. The character after the time may be a colon, a blank, an
    // equals sign or even a letter. A dot must be followed by a digit, and a line without a valid
    // time gives -1.
    struct Case {
        const char *line;
        double time;
        int pos;
    } cases[] = {
        {"00:00:12:text", 12, 9},
        {"0:00:12:text", 12, 8},
        {"01:02:03.4 text", 3723.4, 11},
        {"1:02:03.4=text", 3723.4, 10},
        {"12:00:00xtext", 43200, 9},
        {"00:00:1", -1, 0},
        {"ab:cd:ef:text", -1, 0},
        {"00:00:12.x:", -1, 0},
    };
    for (const Case &c : cases) {
        int pos = 0;
        const double t = ParseSimpleTimeStamp(QString::fromUtf8(c.line), pos);
        EXPECT_NEAR(t, c.time, 1e-9) << c.line;
        // The position has a meaning only when a time was found, so it is not compared for the
        // failures.
        if (c.time >= 0) {
            EXPECT_EQ(pos, c.pos) << c.line;
        }
    }
}

TEST(SimpleTimeStamp, TemplatesCutTenths)
{
    // Templates 0 and 1 write the hour with two digits, 2 and 3 with one, and the odd ones add
    // tenths. Tenths are cut: 12.96 gives .9, where rounding would give 13.0. An hour of 10 or
    // more is written in full by the short form too.
    EXPECT_EQ(FormatSimpleTime(12.96, 0), QStringLiteral("00:00:12"));
    EXPECT_EQ(FormatSimpleTime(12.96, 1), QStringLiteral("00:00:12.9"));
    EXPECT_EQ(FormatSimpleTime(12.96, 2), QStringLiteral("0:00:12"));
    EXPECT_EQ(FormatSimpleTime(36000.5, 3), QStringLiteral("10:00:00.5"));
    // As a double 0.7 lies just below 0.7, so a careless cut would write .6.
    EXPECT_EQ(FormatSimpleTime(0.7, 1), QStringLiteral("00:00:00.7"));
    // There is no template 4, and the answer is an empty string.
    EXPECT_EQ(FormatSimpleTime(1.0, 4), QString());
}

TEST_F(LineFormats, SimpleTimeReadComplainsAndRoundTrips)
{
    QStringList errors;
    LoadSimpleTimeFromLines(&doc, linesOf("00:00:01:one|two\n\nno time here\n0:00:05.7:five\n"), &errors);
    // Only the lines with a time become subtitles. A blank line gets a warning here, while the
    // MicroDVD reader passes it over, and text without a time is an error. The bar splits a
    // subtitle into its lines.
    ASSERT_EQ(doc.Count(), 2);
    EXPECT_EQ(doc.TimeMode(), 1);
    EXPECT_EQ(textsOf(doc.Items(0)), QStringList({"one", "two"}));
    EXPECT_NEAR(double(doc.Items(1)->GetTime(0)), 5.7, 1e-9);
    // This format has no end times, so the end stays 0.
    EXPECT_EQ(doc.Items(1)->GetTime(1), 0);
    EXPECT_EQ(errors, QStringList({QStringLiteral("2: %1").arg(S_MSG_Warning),
                                   QStringLiteral("3: %1 no time here").arg(S_MSG_Error)}));
    for (quint8 tf = 0; tf < 4; ++tf) {
        QStringList out;
        SaveSimpleTimeToLines(&doc, out, tf);
        TGenSubtitles back;
        LoadSimpleTimeFromLines(&back, out, nullptr);
        ASSERT_EQ(back.Count(), 2) << int(tf);
        // Templates 1 and 3 keep the tenths, so 5.7 s must come back almost exactly. The others
        // cut to whole seconds: 5.7 s returns as 5, which is 0.7 off and needs the wider limit.
        const double precision = (tf == 1 || tf == 3) ? 0.05 : 1.0;
        for (int i = 0; i < 2; ++i) {
            EXPECT_NEAR(double(back.Items(i)->GetTime(0)), double(doc.Items(i)->GetTime(0)), precision);
            EXPECT_EQ(textsOf(back.Items(i)), textsOf(doc.Items(i)));
        }
        if (tf == 1) {
            EXPECT_EQ(out[1], QStringLiteral("00:00:05.7:five"));
        }
    }
}

}  // namespace
