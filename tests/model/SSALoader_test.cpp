// SSA v4 and ASS v4+ scripts: reading, writing, embedded files and round trips.
#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <algorithm>
#include <csignal>
#include <sys/resource.h>

#include "GlobalUnit.h"
#include "HangDeadline.h"
#include "SSALoaderUnit.h"
#include "StyleGeneralUnit.h"
#include "SubtitleGeneralUnit.h"
#include "SubtitlesIOUnit.h"

#include "SubtitleRecords.h"

namespace {

// Scripts are given as text cut up by linesOf(), or read from the data folder by fileLines(),
// loaded into a document and checked field by field; the round trips save that document to lines
// and load them into a second one. Loaded styles go into GlobalStyles, which all tests share, so
// the SSA fixture clears it before each of its tests and adds a temporary folder for extracted
// files. The last tests use TIOSubtitles on real files and check what a failed load or save leaves
// behind. linesOf() drops the empty piece after a final newline, so such a text gets no extra
// line.
QStringList linesOf(const QString &text)
{
    QStringList l = text.split(QLatin1Char('\n'));
    if (!l.isEmpty() && l.last().isEmpty())
        l.removeLast();
    return l;
}

// Takes off the byte order mark and turns Windows line ends into plain ones, as the line loaders
// get their text already decoded. A file that does not open is reported and gives an empty list;
// ASSERT_TRUE could not be used here, since it needs a function that returns nothing.
QStringList fileLines(const QString &name)
{
    QFile f(QStringLiteral(CW_TEST_DATA_DIR "/formats/") + name);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << qPrintable(name);
    QString text = QString::fromUtf8(f.readAll());
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    // A carriage return left in place would become part of the last field of its line.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    return linesOf(text);
}

// gtest makes a new fixture object for each test, so folder, settings and document start fresh;
// GlobalStyles lives outside it and has to be reset by hand.
class SSA : public ::testing::Test {
protected:
    void SetUp() override
    {
        GlobalStyles->Clear();
        // The default style has to be there: the styles made from SubRip tags take their font and
        // size from it.
        GlobalStyles->AddDefaultStyle();
        ASSERT_TRUE(folder.isValid());
        // The subfolder is not made here. That lets the tests see whether a load creates it, and
        // whether files land beside it in the test folder.
        settings.ExtractFolder = folder.path() + QStringLiteral("/extracted");
        // The embedded "fonts" of these tests are mostly made-up bytes, which are to be extracted
        // but not added to the program's fonts.
        settings.RegisterFonts = false;
    }
    QTemporaryDir folder;
    TSSASettings settings;
    TGenSubtitles doc;
};

// Fewer columns than the writer uses, and in another order (Spacing and Angle come last here), so
// values have to be placed by the "Format:" line and not by a fixed position. The section name has
// a small "v" on purpose.
const char *const scriptHead =
    "[Script Info]\n"
    "ScriptType: v4.00+\n"
    "[v4+ Styles]\n"
    "Format: Name, Fontname, Fontsize, PrimaryColour, OutlineColour, Bold, Outline, Shadow, Alignment, Spacing, Angle\n";

TEST(SSAValues, Colours)
{
    // The value is a 32-bit number with the alpha in its top byte and the colour in the lower
    // three. It may be hexadecimal or decimal, also negative: -2147483640 is 0x80000008, which
    // gives alpha 0x80 and colour 8. Text that is no number gives 0 for both.
    struct Case {
        const char *text;
        std::uint32_t color;
        int alpha;
    } cases[] = {
        {"&H80FF0000", 0xFF0000, 0x80}, {"16711680", 0xFF0000, 0},   {"&HFF", 0xFF, 0},
        {"&hffffff", 0xFFFFFF, 0},      {"&H0000FFFF&", 0xFFFF, 0},  {"-2147483640", 8, 0x80},
        {"&HXYZ", 0, 0},                {"junk", 0, 0},
    };
    for (const Case &c : cases) {
        // Starts at a value no case expects, so a parser that leaves the alpha unset is noticed.
        int alpha = -1;
        EXPECT_EQ(ParseSSAColor(QString::fromUtf8(c.text), alpha), c.color) << c.text;
        EXPECT_EQ(alpha, c.alpha) << c.text;
    }
    // An unset alpha is written as 00 in the ASS form. The SSA form is a plain decimal number
    // without the alpha: 0xFF0000 gives 16711680 although 0x7F was passed.
    EXPECT_EQ(SSAColorText(0x00FFFF, StyleUnsetInt, true), QStringLiteral("&H0000ffff"));
    EXPECT_EQ(SSAColorText(0x123456, 0x7F, true), QStringLiteral("&H7f123456"));
    EXPECT_EQ(SSAColorText(0xFF0000, 0x7F, false), QStringLiteral("16711680"));
}

TEST(SSAValues, Times)
{
    // Spaces around the time are ignored and hours may have more than one digit. A part that
    // cannot be read counts as 0 while the others are kept: "0:00:0x.50" still gives its half
    // second.
    struct Case {
        const char *text;
        double seconds;
    } cases[] = {
        {"0:00:01.50", 1.5}, {" 1:02:03.04 ", 3723.04}, {"10:00:01.00", 36001.0},
        {"123:00:00.00", 442800.0}, {"0:00:0x.50", 0.5}, {"", 0},
    };
    for (const Case &c : cases)
        EXPECT_NEAR(double(ParseSSATime(QString::fromUtf8(c.text))), c.seconds, 1e-9) << c.text;
    // Rounding to hundredths has to come before the split into hours, minutes and seconds.
    // Otherwise 1.999 could become a second with 100 hundredths; here the carry reaches the
    // seconds, and with 35999.999 it runs through to the hours. Negative times are written as 0.
    EXPECT_EQ(FormatSSATime(1.999L), QStringLiteral("0:00:02.00"));
    EXPECT_EQ(FormatSSATime(35999.999L), QStringLiteral("10:00:00.00"));
    EXPECT_EQ(FormatSSATime(40000.0L), QStringLiteral("11:06:40.00"));
    EXPECT_EQ(FormatSSATime(0.125L), QStringLiteral("0:00:00.12"));  // halves go to even
    EXPECT_EQ(FormatSSATime(-1.0L), QStringLiteral("0:00:00.00"));
}

TEST(SSAValues, EmbeddedEncodingRoundTrip)
{
    QByteArray data;
    for (int i = 0; i < 200; ++i)
        data.append(char(QRandomGenerator::global()->bounded(256)));
    // 60 bytes fill a line of 80 characters, since three bytes take four characters. Lengths that
    // do not divide by three test the short last group, and 61 shows that the writer takes no more
    // than 60 bytes for one line.
    for (int len = 0; len <= 61; ++len) {
        const QString line = EncodeSSALine(data.constData(), len);
        EXPECT_LE(line.size(), 80);
        QByteArray back;
        DecodeSSALine(line, back);
        EXPECT_EQ(back, data.left(qMin(len, 60))) << len;
    }
    // A line longer than the writer's is decoded whole.
    QString longLine;
    for (int i = 0; i < 3; ++i)
        longLine += EncodeSSALine(data.constData() + i * 60, 60);
    QByteArray back;
    // The result is the number of bytes decoded: three lines of 60 bytes joined to one of 240
    // characters give 180.
    EXPECT_EQ(DecodeSSALine(longLine, back), 180);
    EXPECT_EQ(back, data.left(180));
}

TEST_F(SSA, StyleFieldsAlignmentAndRounding)
{
    // By the columns of scriptHead the first style has Bold -1, Outline 2.6, Shadow 9 and
    // Alignment 4. The second has the text "x" as its Outline and Alignment 9.
    LoadSSAFromLines(&doc,
                     linesOf(QString::fromUtf8(scriptHead)
                             + QStringLiteral("Style: Left middle,Arial,20.5,&H00FF0000,&H00000000,-1,2.6,9,4,3,1.25\n"
                                              "Style: Top right,Arial,21.5,&H00FF0000,&H00000000,0,x,0,9,0,0\n"
                                              "[v4 Styles]\n"
                                              "Style: Ignored second format,Arial,1,0,0,0,0,0,11,0,0\n")),
                     settings, nullptr);
    // 5 stands for ASS and 4 for SSA in the document's Format.
    EXPECT_EQ(doc.Format, 5);
    TStyle *a = GlobalStyles->FindStyle(QStringLiteral("Left middle"));
    ASSERT_NE(a, nullptr);
    const TStyleRec &r = a->StoredRec();
    EXPECT_EQ(r.FontName, QStringLiteral("Arial"));
    EXPECT_EQ(r.FontSize, 20);        // 20.5 rounds half to even
    EXPECT_EQ(r.FontColor, 0xFF0000u);
    EXPECT_EQ(r.FontOptions, StyleFontBold);
    EXPECT_EQ(r.OutlineWidth, 3);     // 2.6 rounds to 3
    EXPECT_EQ(r.ShadowWidth, 4);      // clamped
    // Alignment 4 in the v4+ section is read like a number pad: left column, middle row. SubAlign
    // runs from 1 for left to 3 for right; SubPosition is 1 for the middle and 2 for the top.
    EXPECT_EQ(r.SubAlign, 1);
    EXPECT_EQ(r.SubPosition, 1);
    EXPECT_EQ(r.ASSAngle, 3);         // the "Spacing" column
    EXPECT_NEAR(double(r.ASSSpacing), 1.25, 1e-9);  // the "Angle" column
    TStyle *b = GlobalStyles->FindStyle(QStringLiteral("Top right"));
    ASSERT_NE(b, nullptr);
    // 21.5 goes up to the even 22, just as 20.5 went down to 20.
    EXPECT_EQ(b->StoredRec().FontSize, 22);
    // "x" is no number and counts as 0.
    EXPECT_EQ(b->StoredRec().OutlineWidth, 0);
    EXPECT_EQ(b->StoredRec().SubAlign, 3);
    EXPECT_EQ(b->StoredRec().SubPosition, 2);
    // The second style section shares the first "Format:" line (Alignment 11 in SSA: middle right).
    TStyle *c = GlobalStyles->FindStyle(QStringLiteral("Ignored second format"));
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->StoredRec().SubPosition, 1);
    EXPECT_EQ(c->StoredRec().SubAlign, 3);
}

TEST_F(SSA, DefaultStylesOfTwoScriptsGetTheirOwnNames)
{
    // Both documents share GlobalStyles, so the "Default" of a script cannot keep that name there:
    // it becomes SSA_Default_ with a number, and the document remembers which one is its own in
    // DefaultStyleOverride.
    const QStringList script = linesOf(QString::fromUtf8(scriptHead) + QStringLiteral("Style: Default,Arial,30,&H00FFFFFF,&H0,0,1,0,2,0,0\n"));
    LoadSSAFromLines(&doc, script, settings, nullptr);
    EXPECT_EQ(doc.DefaultStyleOverride, QStringLiteral("SSA_Default_0"));
    TGenSubtitles second;
    LoadSSAFromLines(&second, script, settings, nullptr);
    EXPECT_EQ(second.DefaultStyleOverride, QStringLiteral("SSA_Default_1"));
    ASSERT_NE(GlobalStyles->FindStyle(QStringLiteral("SSA_Default_1")), nullptr);

    QStringList out;
    // On saving, the style gets its plain name "Default" back, so the number does not get into the
    // file. Columns that the script did not have are filled in, for example 100,100 for the two
    // scales.
    SaveSSAToLines(&second, out, settings, true);
    EXPECT_TRUE(out.contains(QStringLiteral("Style: Default,Arial,30,&H00ffffff,&H0000ffff,&H00000000,&H00000000,0,0,0,0,"
                                            "100,100,0,0.00,1,1,0,2,0,0,0,1")))
        << qPrintable(out.join(QLatin1Char('\n')));
}

TEST_F(SSA, EventsBreaksKindsAndFields)
{
    // The first event stands before the "Format:" line, when its columns are not yet known, and is
    // dropped. The rest tests loose spelling: "V4.00+" and "comment:" in another case, "Actor" as
    // the name column, a comma in the timer value, and a lone backslash at the end of a text.
    LoadSSAFromLines(&doc,
                     linesOf(QStringLiteral("[Script Info]\nTitle: T\nScriptType: V4.00+\nWrapStyle: 7\nTimer: 99,5\n"
                                            "[Events]\n"
                                            "Dialogue: 0,0:00:00.00,0:00:01.00,,,0,0,0,,before the format line\n"
                                            "Format: Layer, Start, End, Style, Actor, MarginL, MarginR, MarginV, Effect, Text\n"
                                            "Dialogue: 3,0:00:01.00,0:00:02.00,S1,Anna,1,2,3,Fx, hard\\Nsoft\\nkept \\h and {\\i1}x, y\\\n"
                                            "comment: 0,0:00:03.00,0:00:04.00,*Default,,0,0,0,,note\n"
                                            "Picture: 0,0:00:05.00,0:00:06.00,,,0,0,0,,pic.png\n")),
                     settings, nullptr);
    EXPECT_EQ(doc.Info.Title, QStringLiteral("T"));
    // 7 is above the highest wrap style and is cut down to 3.
    EXPECT_EQ(doc.Info.WordWrap, 3);
    EXPECT_NEAR(double(doc.Info.TimerSpeed), 99.5, 1e-9);
    ASSERT_EQ(doc.Count(), 3);
    const TSubRec &r = doc.Items(0)->SubRec();
    EXPECT_EQ(r.Layer, 3);
    EXPECT_EQ(r.Style, QStringLiteral("S1"));
    EXPECT_EQ(r.CharName, QStringLiteral("Anna"));
    EXPECT_EQ(r.MarginV, 3);
    EXPECT_EQ(r.Effect, QStringLiteral("Fx"));
    // Text is split at both breaks, but the hard one stays at the end of its line, which tells it
    // from a soft one. Commas belong to the text since it is the last column, its leading space is
    // kept, and the lone backslash at the end is gone.
    EXPECT_EQ(textsOf(doc.Items(0)), QStringList({" hard\\N", "soft", "kept \\h and {\\i1}x, y"}));
    // The kind of event becomes the SubType: 1 is a comment, 2 a picture.
    EXPECT_EQ(doc.Items(1)->SubType(), 1);
    EXPECT_EQ(doc.Items(2)->SubType(), 2);
    // One second at the document's 25 frames a second.
    EXPECT_EQ(doc.Items(0)->GetFrame(0), 25);

    // Lines are joined with the hard break; a kept hard break needs none.
    QString line;
    SSAEventLine(doc.Items(0), true, line);
    // The soft break comes out as a hard one, and margins are written with four digits.
    EXPECT_EQ(line, QStringLiteral("Dialogue: 3,0:00:01.00,0:00:02.00,S1,Anna,0001,0002,0003,Fx, hard\\Nsoft\\Nkept \\h and {\\i1}x, y"));
    SSAEventLine(doc.Items(1), false, line);
    // The SSA form has "Marked=" in the place where ASS has the layer.
    EXPECT_EQ(line, QStringLiteral("Comment: Marked=0,0:00:03.00,0:00:04.00,*Default,,0000,0000,0000,,note"));

    // An event with nothing in it: its empty texts have no storage at all (the sanitizer build checks
    // that none of them reaches a copy).
    SSAEventLine(doc.Add(), true, line);
    // Just the two ends of the line are checked; the end time between them is left open. The empty
    // style is written as "*Default".
    EXPECT_TRUE(line.startsWith(QStringLiteral("Dialogue: 0,0:00:00.00,"))) << line.toStdString();
    EXPECT_TRUE(line.endsWith(QStringLiteral(",*Default,,0000,0000,0000,,"))) << line.toStdString();
}

TEST_F(SSA, WriterLayoutAndRoundTrip)
{
    doc.SetTimeMode(1);
    doc.Info.Title = QStringLiteral("Round trip");
    doc.Info.PlayResX = 640;
    doc.Info.PlayResY = 480;
    doc.Info.TimerSpeed = 100;
    // Fields that are not set below keep their blank values, and the writer has to find something
    // to put in for them: the expected line has 100 for the scales.
    TStyleRec sr = BlankStyleRec;
    sr.Name = QStringLiteral("Sign");
    sr.FontName = QStringLiteral("Times New Roman");
    sr.FontSize = 40;
    sr.FontColor = 0x123456;
    sr.Color1Alpha = 0x40;
    // Top row and left column, which the v4+ writer turns into Alignment 7.
    sr.SubPosition = 2;
    sr.SubAlign = 1;
    sr.ASSSpacing = 1.5L;
    GlobalStyles->AddStyleRec(sr);
    // The three cover an empty style, a named one and the default one by its name, a comma within
    // a text, a start after ten hours and an empty line between two others.
    const struct {
        double start, end;
        const char *style;
        QStringList lines;
    } subs[] = {
        {1.0, 2.5, "", {"one"}},
        {3.04, 4.0, "Sign", {"two", "lines, with comma"}},
        {36000.0, 36001.25, "*Default", {"ten hours", "", "third after empty"}},
    };
    for (int i = 0; i < 3; ++i) {
        TSubRec r;
        SubRecSetTime(r, true, subs[i].start, doc.FPS());
        SubRecSetTime(r, false, subs[i].end, doc.FPS());
        r.Style = QString::fromUtf8(subs[i].style);
        for (const QString &t : subs[i].lines)
            SubRecAddLine(r, t);
        doc.InsertSubRec(i, r);
    }
    // Both flavours are written from the same document, which the loop does not change, and each
    // is read back into a document of its own.
    for (bool ass : {true, false}) {
        QStringList out;
        SaveSSAToLines(&doc, out, settings, ass);
        EXPECT_EQ(out[0], QStringLiteral("[Script Info]"));
        EXPECT_TRUE(out.contains(ass ? QStringLiteral("ScriptType: V4.00+") : QStringLiteral("ScriptType: V4.00")));
        EXPECT_TRUE(out.contains(QStringLiteral("Timer: 100.0000")));
        // The wrap style is an ASS field and has to be missing from the SSA form.
        EXPECT_EQ(out.contains(QStringLiteral("WrapStyle: 0")), ass);
        if (ass) {
            EXPECT_TRUE(out.contains(QStringLiteral(
                "Format: Name, Fontname, Fontsize, PrimaryColour, SecondaryColour, OutlineColour, BackColour, Bold, Italic, "
                "Underline, StrikeOut, ScaleX, ScaleY, Spacing, Angle, BorderStyle, Outline, Shadow, Alignment, MarginL, "
                "MarginR, MarginV, Encoding")));
            EXPECT_TRUE(out.contains(QStringLiteral("Style: Sign,Times New Roman,40,&H40123456,&H0000ffff,&H0000ffff,&H00000000,"
                                                    "0,0,0,0,100,100,0,1.50,1,2,0,7,0,0,0,1")));
        }
        // Of the styles only "Sign" is written: the other two subtitles use the default style,
        // which is not one that came from a script.
        EXPECT_EQ(std::count_if(out.cbegin(), out.cend(), [](const QString &l) { return l.startsWith(QLatin1String("Style: ")); }), 1);

        TGenSubtitles back;
        LoadSSAFromLines(&back, out, settings, nullptr);
        EXPECT_EQ(back.Format, ass ? 5 : 4);
        EXPECT_EQ(back.Info.Title, doc.Info.Title);
        EXPECT_EQ(back.Info.PlayResX, 640);
        ASSERT_EQ(back.Count(), 3);
        for (int i = 0; i < 3; ++i) {
            // Scripts hold hundredths of a second, so a time may come back off by half of one.
            EXPECT_NEAR(double(back.Items(i)->GetTime(0)), subs[i].start, 0.005);
            EXPECT_NEAR(double(back.Items(i)->GetTime(1)), subs[i].end, 0.005);
        }
        EXPECT_EQ(back.Items(1)->Style(), QStringLiteral("Sign"));
        // This subtitle was saved without a style; the file names the default one, and that is
        // what comes back.
        EXPECT_EQ(back.Items(0)->Style(), QStringLiteral("*Default"));
        // Texts come back with the hard breaks kept at the ends of their lines; written again they
        // give the same text.
        EXPECT_EQ(textsOf(back.Items(1)), QStringList({"two\\N", "lines, with comma"}));
        // The empty line in the middle survives as a lone hard break.
        EXPECT_EQ(textsOf(back.Items(2)), QStringList({"ten hours\\N", "\\N", "third after empty"}));
        QStringList again;
        SaveSSAToLines(&back, again, settings, ass);
        // The texts of the two documents differ by the kept hard breaks, but the writer adds none
        // where one already stands, so the events have to be equal again.
        EXPECT_EQ(again.filter(QStringLiteral("Dialogue:")), out.filter(QStringLiteral("Dialogue:")));
    }
}

// A SubRip file read with its tags made line styles, saved as a script: a subtitle whose lines are all in
// one line style names it in its event, a line in a style of its own among others switches to it with
// \r (and back), and the font styles drawn are switched on by override tags (those of a style named
// too, for readers that do not take the script's styles), tags kept in a text where they change. The
// styles named are in the script's style section.
TEST_F(SSA, SubRipFormattingIsWrittenAsStylesAndOverrideTags)
{
    struct Case {
        QStringList file;  // a subtitle's SubRip lines
        const char *event; // its event from the style on, in both flavours
    } const cases[] = {
        {{"<i>Whole line</i>"}, "SRT_style_0,,0000,0000,0000,,{\\i1}Whole line"},
        {{"One <i>word</i> only"}, "*Default,,0000,0000,0000,,One {\\i1}word{\\i0} only"},
        {{"Normal", "<i>Italic</i>"}, "*Default,,0000,0000,0000,,Normal\\N{\\rSRT_style_0}{\\i1}Italic"},
        {{"- Normal", "- <i>Italic</i>"}, "*Default,,0000,0000,0000,,- Normal\\N- {\\i1}Italic"},
        {{"<i>- Italic</i>", "- Normal"}, "*Default,,0000,0000,0000,,{\\rSRT_style_0}{\\i1}- Italic\\N{\\r}- Normal"},
        {{"<i>first</i>", "<i>second</i>"}, "SRT_style_0,,0000,0000,0000,,{\\i1}first\\Nsecond"},
        {{"<i>first", "second</i> tail"}, "*Default,,0000,0000,0000,,{\\i1}first\\Nsecond{\\i0} tail"},
        {{"<b>Bold</b> and <i>italic</i>"}, "*Default,,0000,0000,0000,,{\\b1}Bold{\\b0} and {\\i1}italic"},
        {{"<i>An <b>inner</b> word</i>"}, "*Default,,0000,0000,0000,,{\\i1}An {\\b1}inner{\\b0} word"},
        {{"<b>Bold</b>", "<i>A <u>tag</u></i>"}, "*Default,,0000,0000,0000,,{\\rSRT_style_1}{\\b1}Bold\\N{\\r}{\\i1}A {\\u1}tag"},
        {{"Plain", "text"}, "*Default,,0000,0000,0000,,Plain\\Ntext"},
    };
    QStringList file;
    int n = 0;
    for (const Case &c : cases) {
        ++n;
        // One subtitle per case: its number, a time line of half a second starting at that number
        // of seconds, its lines, and an empty line that ends it. The position in the table is thus
        // the position in the document.
        file << QString::number(n) << FormatSRTTimeLine(n, n + 0.5) << c.file << QString();
    }
    LoadSRTFromLines(&doc, file, true);
    ASSERT_EQ(doc.Count(), n);
    for (const bool ass : {true, false}) {
        SCOPED_TRACE(ass ? "ASS" : "SSA");
        QStringList out;
        SaveSSAToLines(&doc, out, settings, ass);
        // Events are expected in the order of the table, so events[i] belongs to cases[i].
        const QStringList events = out.filter(QRegularExpression(QStringLiteral("^Dialogue: ")));
        ASSERT_EQ(events.size(), n);
        for (int i = 0; i < n; ++i)
            EXPECT_EQ(events[i].section(QLatin1Char(','), 3), QString::fromUtf8(cases[i].event)) << i;
        const QStringList styles = out.filter(QRegularExpression(QStringLiteral("^Style: ")));
        // Two styles for all the cases: a line in italics or in bold as a whole makes one, and
        // later lines of the same look share it. Tags within a line add no style.
        ASSERT_EQ(styles.size(), 2);
        // Italic, then bold, as the file met them; the rest of each from the default style.
        EXPECT_TRUE(styles[0].startsWith(QStringLiteral("Style: SRT_style_0,Verdana,24,"))) << styles[0].toStdString();
        // Counted from 0 at the name, fields 7 and 8 are Bold and Italic, in both flavours; -1
        // means on.
        EXPECT_EQ(styles[0].section(QLatin1Char(','), 7, 8), QStringLiteral("0,-1"));
        EXPECT_EQ(styles[1].section(QLatin1Char(','), 7, 8), QStringLiteral("-1,0"));
    }
}

TEST_F(SSA, FilesOfOtherTools)
{
    // The expected values are those of the last event in each file, so an event lost on the way
    // shows in the count and in the time and text.
    struct Case {
        const char *file;
        int format, count;
        double lastStart;
        const char *lastText;
    } cases[] = {
        {"ffmpeg_written.ass", 5, 4, 35999.99, "{\\b1}Ten hours{\\b0}"},
        {"editor_style.ass", 5, 4, 36001.0, "Late line"},
        {"classic.ssa", 4, 2, 5.1, "Marked one"},
    };
    for (const Case &c : cases) {
        TGenSubtitles d;
        // Starts as SSA, so the two ASS files show that the loader sets the format from the
        // script.
        d.Format = 4;
        LoadSSAFromLines(&d, fileLines(QString::fromUtf8(c.file)), settings, nullptr);
        EXPECT_EQ(d.Format, c.format) << c.file;
        ASSERT_EQ(d.Count(), c.count) << c.file;
        EXPECT_NEAR(double(d.Items(c.count - 1)->GetTime(0)), c.lastStart, 1e-6) << c.file;
        EXPECT_EQ(d.Items(c.count - 1)->GetLineValue(d.Items(c.count - 1)->GetLineCount() - 1, 0),
                  QString::fromUtf8(c.lastText))
            << c.file;
    }
    // Loaded once more, since the documents of the loop are gone, to look at single events and
    // styles.
    TGenSubtitles ed;
    LoadSSAFromLines(&ed, fileLines(QStringLiteral("editor_style.ass")), settings, nullptr);
    EXPECT_EQ(ed.Items(0)->SubType(), 1);
    // Two soft breaks and one hard break would look alike without the kept \N: it marks the first
    // split as hard and leaves the second as soft.
    EXPECT_EQ(textsOf(ed.Items(1)), QStringList({"Hard\\N", "break and soft", "break"}));
    EXPECT_EQ(ed.Items(2)->GetLineValue(0, 0), QStringLiteral("{\\an8\\pos(960,100)}Sign text, comma"));
    EXPECT_EQ(ed.Info.PlayResX, 1920);
    // The file's default style is looked up by the name this document gave it; the load in the
    // loop above has already left one of its own in GlobalStyles.
    TStyle *def = GlobalStyles->FindStyle(ed.DefaultStyleOverride);
    ASSERT_NE(def, nullptr);
    EXPECT_EQ(def->StoredRec().FontSize, 20);
    EXPECT_EQ(def->StoredRec().ColorSAlpha, 0x7F);
    TStyle *sign = GlobalStyles->FindStyle(QStringLiteral("Sign"));
    ASSERT_NE(sign, nullptr);
    EXPECT_EQ(sign->StoredRec().ASSScaleX, 96);
    EXPECT_EQ(sign->StoredRec().SubPosition, 2);

    TGenSubtitles classic;
    LoadSSAFromLines(&classic, fileLines(QStringLiteral("classic.ssa")), settings, nullptr);
    EXPECT_EQ(classic.Info.Collisions, 1);
    EXPECT_TRUE(classic.Items(1)->Marked());
    EXPECT_EQ(classic.Items(1)->CharName(), QStringLiteral("Bob"));
    TStyle *cs = GlobalStyles->FindStyle(classic.DefaultStyleOverride);
    ASSERT_NE(cs, nullptr);
    EXPECT_EQ(cs->StoredRec().SubPosition, 2);  // SSA alignment 6: top centre
    // Colour and alpha are the two halves of the 32-bit value 0x80000008, split as in the Colours
    // test.
    EXPECT_EQ(cs->StoredRec().Color3, 8u);
    EXPECT_EQ(cs->StoredRec().Color3Alpha, 0x80);
}

TEST_F(SSA, EmbeddedFilesStayInsideTheExtractionFolder)
{
    const QByteArray font = "not really a font, but bytes \x01\x02\xff";
    const QByteArray pic = QByteArray(150, 'p');
    // Writes the data as the format has it: one line per 60 bytes, the last one shorter. The 150
    // bytes of the picture make three lines of 60, 60 and 30.
    auto encode = [](const QByteArray &d) {
        QString s;
        for (int i = 0; i < d.size(); i += 60)
            s += EncodeSSALine(d.constData() + i, int(qMin<qsizetype>(60, d.size() - i))) + QLatin1Char('\n');
        return s;
    };
    const QString outside = folder.path() + QStringLiteral("/outside.ttf");
    // Just the last part of a name may count, with either kind of slash: "../../evil.ttf" becomes
    // evil.ttf, the absolute path outside.ttf, and "sub\dir\pic.png" pic.png. The name ".." leaves
    // no file name at all, so its data is not written. The second font also follows an empty line,
    // which must not upset the reading of the section.
    const QString script = QStringLiteral("[Script Info]\nScriptType: v4.00+\n[Fonts]\nfontname: ../../evil.ttf\n") + encode(font)
                           + QStringLiteral("\nfontname: ") + outside + QLatin1Char('\n') + encode(font)
                           + QStringLiteral("fontname: ..\n") + encode(font)
                           + QStringLiteral("[Graphics]\nfilename: sub\\dir\\pic.png\n") + encode(pic);
    LoadSSAFromLines(&doc, linesOf(script), settings, nullptr);
    const QString ex = settings.ExtractFolder;
    QFile f(ex + QStringLiteral("/evil.ttf"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), font);
    EXPECT_TRUE(QFile::exists(ex + QStringLiteral("/outside.ttf")));
    // The absolute path itself, right in the test folder, must stay unused.
    EXPECT_FALSE(QFile::exists(outside));
    QFile p(ex + QStringLiteral("/pic.png"));
    ASSERT_TRUE(p.open(QIODevice::ReadOnly));
    EXPECT_EQ(p.readAll(), pic);
    // Nothing else was written anywhere under the test folder.
    QStringList written;
    QDirIterator it(folder.path(), QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext())
        written << QDir(folder.path()).relativeFilePath(it.next());
    // The directory iterator gives no fixed order, so the names are sorted before they are
    // compared.
    written.sort();
    EXPECT_EQ(written, QStringList({"extracted/evil.ttf", "extracted/outside.ttf", "extracted/pic.png"}));

    // Switched off, nothing is extracted.
    QTemporaryDir other;
    TSSASettings off = settings;
    off.ExtractEmbedded = false;
    off.ExtractFolder = other.path() + QStringLiteral("/x");
    LoadSSAFromLines(&doc, linesOf(script), off, nullptr);
    // Even the folder is not made when there is nothing to put in it.
    EXPECT_FALSE(QDir(off.ExtractFolder).exists());
}

TEST_F(SSA, PicturesNamedByTheDocumentAreEmbeddedUpToTheLimit)
{
    const QString small = folder.path() + QStringLiteral("/Small.PNG");
    const QString large = folder.path() + QStringLiteral("/large.png");
    QFile s(small), l(large);
    ASSERT_TRUE(s.open(QIODevice::WriteOnly));
    s.write(QByteArray(100, 's'));
    s.close();
    ASSERT_TRUE(l.open(QIODevice::WriteOnly));
    // 3072 bytes are above the limit of 2 set below, which counts kilobytes.
    l.write(QByteArray(3 * 1024, 'l'));
    l.close();
    doc.SetTimeMode(1);
    // The small picture is named twice to show that its data is embedded once.
    for (const QString &path : {small, large, small}) {
        TSubRec r;
        // A picture event, whose text is the path of its file.
        r.SubType = 2;
        SubRecAddLine(r, path);
        doc.InsertSubRec(doc.Count(), r);
    }
    TSSASettings embed = settings;
    embed.EmbedPictures = true;
    embed.EmbedSizeLimit = 2;
    QStringList out;
    SaveSSAToLines(&doc, out, embed, true);
    // The limit concerns the embedded data alone: the event of the large picture is written like
    // the others.
    EXPECT_EQ(out.filter(QStringLiteral("Picture: ")).size(), 3);
    // The name in the section is that of the file without its folder, in its own upper and lower
    // case.
    EXPECT_EQ(out.filter(QStringLiteral("filename: ")), QStringList({"filename: Small.PNG"}));

    TGenSubtitles back;
    LoadSSAFromLines(&back, out, settings, nullptr);
    QFile x(settings.ExtractFolder + QStringLiteral("/Small.PNG"));
    ASSERT_TRUE(x.open(QIODevice::ReadOnly));
    // Saved and loaded again, the picture has to be the same byte for byte.
    EXPECT_EQ(x.readAll(), QByteArray(100, 's'));
}

TEST_F(SSA, EmbeddedFontsComeBackByteForByte)
{
    QProcess fc;
    fc.start(QStringLiteral("fc-match"), {QStringLiteral("-f"), QStringLiteral("%{file}"), QStringLiteral("DejaVu Sans")});
    const bool ended = fc.waitForFinished(HangDeadlineMs);
    // A fc-match that is not installed leads to the skip below; one that runs but does not end in
    // time is a failure.
    ASSERT_TRUE(ended || fc.error() == QProcess::FailedToStart) << "fc-match did not end";
    if (!ended || fc.exitCode() != 0)
        GTEST_SKIP() << "fontconfig is needed";
    QFile font(QString::fromUtf8(fc.readAllStandardOutput()).trimmed());
    // fc-match names the nearest font it has even if the wanted one is missing, so the file name
    // is checked before the test relies on it.
    if (!font.open(QIODevice::ReadOnly) || !font.fileName().contains(QLatin1String("DejaVuSans")))
        GTEST_SKIP() << "the DejaVu Sans font is needed";
    const QByteArray bytes = font.readAll();

    TStyleRec sr = BlankStyleRec;
    sr.Name = QStringLiteral("Embedded");
    sr.FontName = QStringLiteral("DejaVu Sans");
    TStyle *style = GlobalStyles->AddStyleRec(sr);
    style->Embedable = true;
    TStyleRec other = BlankStyleRec;
    other.Name = QStringLiteral("Unused");
    other.FontName = QStringLiteral("DejaVu Sans");
    // The same font under a style that no subtitle uses: it must not bring a second copy into the
    // script.
    GlobalStyles->AddStyleRec(other)->Embedable = true;
    doc.SetTimeMode(1);
    TSubRec r;
    SubRecSetTime(r, true, 1.0L, doc.FPS());
    r.Style = QStringLiteral("Embedded");
    SubRecAddLine(r, QStringLiteral("text"));
    doc.InsertSubRec(0, r);

    TSSASettings embed = settings;
    embed.EmbedFonts = true;
    embed.EmbedSizeLimit = 1;  // in kilobytes, for pictures: a font is embedded whatever its size
    QStringList out;
    SaveSSAToLines(&doc, out, embed, true);
    // The font is named after its family with a number added, and not after the file it came from.
    EXPECT_EQ(out.filter(QStringLiteral("fontname:")), QStringList({"fontname:DejaVu Sans_1.ttf"}));
    const qsizetype at = out.indexOf(QStringLiteral("[Fonts]"));
    ASSERT_GE(at, 0);
    // The two lines taken off are the section's head and the "fontname:" line. This counts to the
    // end of the output, so it needs the fonts to be the last section. The division rounds up: 61
    // bytes would take two lines.
    EXPECT_EQ(out.size() - at - 2, (bytes.size() + 59) / 60);  // one data line per 60 bytes

    // Cleared so that the check at the end can tell whether the load has set it.
    style->Embedable = false;
    TGenSubtitles back;
    LoadSSAFromLines(&back, out, settings, nullptr);
    QFile extracted(settings.ExtractFolder + QStringLiteral("/DejaVu Sans_1.ttf"));
    ASSERT_TRUE(extracted.open(QIODevice::ReadOnly));
    EXPECT_EQ(extracted.readAll(), bytes);
    EXPECT_TRUE(style->Embedable);  // the style of that font is marked again
}

// While it lives, files of this process cannot grow past Bytes (writes beyond fail with EFBIG).
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t Bytes)
    {
        getrlimit(RLIMIT_FSIZE, &saved);
        // The default action of SIGXFSZ ends the process. With the signal ignored, a write past
        // the limit returns an error, which is the case the test wants to see handled.
        oldHandler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit = saved;
        // Just the soft limit is lowered: a process without special rights may raise that again up
        // to the hard one, but could not take back a lowered hard limit.
        limit.rlim_cur = Bytes;
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit()
    {
        // The limit goes back first, so the signal is still ignored for as long as the low limit
        // holds.
        setrlimit(RLIMIT_FSIZE, &saved);
        std::signal(SIGXFSZ, oldHandler);
    }

private:
    // Limit and handler as they were found, put back by the destructor.
    rlimit saved{};
    void (*oldHandler)(int) = nullptr;
};

TEST_F(SSA, EmbeddedFileThatCannotBeWrittenFailsTheLoad)
{
    // Four times the limit set below, so the extraction has to fail partway through the font.
    const QByteArray font(64 * 1024, 'f');
    QString script = QStringLiteral("[Script Info]\nScriptType: v4.00+\n[Events]\n"
                                    "Format: Layer, Start, End, Style, Name, MarginL, MarginR, MarginV, Effect, Text\n"
                                    "Dialogue: 0,0:00:01.00,0:00:02.00,Default,,0,0,0,,Hello\n[Fonts]\nfontname: big.ttf\n");
    for (qsizetype i = 0; i < font.size(); i += 60)
        script += EncodeSSALine(font.constData() + i, int(qMin<qsizetype>(60, font.size() - i))) + QLatin1Char('\n');
    const QString file = folder.path() + QStringLiteral("/big.ass");
    {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // The script is longer than the limit too, so it has to be written before the limit is
        // set.
        f.write(script.toUtf8());
    }
    TSubtitleOptions options;
    options.SSA = settings;
    TIOSubtitles subs;
    // Starts as true, so that the expected false can come only from the load.
    bool loaded = true;
    {
        // The limit holds for the load alone: it ends with this block, before the checks and the
        // second load.
        FileSizeLimit limit(16 * 1024);
        loaded = subs.LoadFromFile(file, options, 0, -1, nullptr);
    }
    EXPECT_FALSE(loaded);
    // The error has to name the embedded file that could not be written, so the user learns more
    // than that the load failed.
    EXPECT_TRUE(subs.LastIOError.contains(QLatin1String("big.ttf"))) << qPrintable(subs.LastIOError);
    // Nothing half-written is left in the extraction folder.
    EXPECT_TRUE(QDir(settings.ExtractFolder).entryList(QDir::Files | QDir::Hidden).isEmpty());

    // With room, the same file loads and extracts the font whole.
    ASSERT_TRUE(subs.LoadFromFile(file, options, 0, -1, nullptr)) << qPrintable(subs.LastIOError);
    // The second load goes to the same folder, so this also shows that the failed one left nothing
    // in its way.
    QFile extracted(settings.ExtractFolder + QStringLiteral("/big.ttf"));
    ASSERT_TRUE(extracted.open(QIODevice::ReadOnly));
    EXPECT_EQ(extracted.readAll(), font);
}

TEST_F(SSA, PictureThatCannotBeReadFailsTheSave)
{
    // /proc/self/mem opens, but reading it from its start fails.
    const QString unreadable = QStringLiteral("/proc/self/mem");
    {
        // Opens the file just to see whether this system has it; without it there is nothing to
        // test.
        QFile probe(unreadable);
        if (!probe.open(QIODevice::ReadOnly))
            GTEST_SKIP() << "no /proc/self/mem";
    }
    TIOSubtitles subs;
    subs.SetTimeMode(1);
    TSubRec r;
    r.SubType = 2;
    // The picture event names the unreadable file, so the save comes upon it when it embeds the
    // data.
    SubRecAddLine(r, unreadable);
    subs.InsertSubRec(0, r);
    TSubtitleOptions options;
    options.SSA = settings;
    options.SSA.EmbedPictures = true;
    const QString file = folder.path() + QStringLiteral("/pictures.ass");
    {
        QFile old(file);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        // A file from an earlier save stands in the target's place, to show what a failed save
        // does to it.
        old.write("old content");
    }
    // 5 asks for the ASS format, with the picture embedded.
    EXPECT_FALSE(subs.SaveToFile(file, options, 5, -1));
    EXPECT_TRUE(subs.LastIOError.contains(unreadable)) << qPrintable(subs.LastIOError);
    QFile old(file);
    ASSERT_TRUE(old.open(QIODevice::ReadOnly));
    // The save must not touch the target before it has the whole script, or the failure would cost
    // the user the earlier file.
    EXPECT_EQ(old.readAll(), QByteArray("old content"));

    // A picture that is not there is left out, and the save goes on.
    subs.Items(0)->SetLineValue(0, 0, folder.path() + QStringLiteral("/missing.png"));
    EXPECT_TRUE(subs.SaveToFile(file, options, 5, -1)) << qPrintable(subs.LastIOError);
}

}  // namespace
