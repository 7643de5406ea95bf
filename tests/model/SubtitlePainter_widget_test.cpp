// The subtitle painter on an offscreen image: stacking of the lines at the bottom and the top,
// lines at their own position, shrinking of an over-long line, and the outline colour of ASS and
// other documents. Lines are full block characters in a monospaced font drawn without
// antialiasing, so their pixels show exactly where each line went.
#include <gtest/gtest.h>

#include <QFontMetrics>
#include <QImage>
#include <QPainter>

#include "StyleGeneralUnit.h"
#include "SubtitleGeneralUnit.h"
#include "SubtitlePainter.h"
#include "VokExtTextDraw.h"
#include "VokTools.h"

#include "PixelBox.h"

namespace {

const QString block = QStringLiteral(u"\u2588");
constexpr TColor white = 0xFFFFFF, red = 0x0000FF, blue = 0xFF0000;

QFont fontAt(int points)
{
    QFont f(QStringLiteral("DejaVu Sans Mono"));
    SetFontPointSize(f, points);
    return f;
}

class SubtitlePainter : public ::testing::Test {
protected:
    TGenSubtitles doc;
    TSubtitle *sub = nullptr;
    TStyle *style = nullptr;

    void SetUp() override
    {
        if (GlobalStyles->Count() == 0)
            GlobalStyles->AddDefaultStyle();
        style = GlobalStyles->AddNewStyle();
        style->SetStrValue(0, QStringLiteral("PaintTest"));
        style->SetStrValue(1, QStringLiteral("DejaVu Sans Mono"));
        style->SetIntValue(0, 12);
        style->SetFontOptions(0);
        style->SetColor(0, white);
        style->SetColor(2, red);
        style->SetColor(3, blue);
        style->SetIntValue(4, 0); // bottom
        doc.Format = 2;           // SubRip
        sub = doc.Add();
        sub->SetStyle(QStringLiteral("PaintTest"));
    }
    void TearDown() override { GlobalStyles->DeleteStyle(QStringLiteral("PaintTest")); }

    void setLines(const QStringList &texts)
    {
        sub->SetLineCount(int(texts.size()));
        for (int i = 0; i < texts.size(); ++i)
            sub->SetLineValue(i, 0, texts.at(i));
    }

    // Paints into a black image; returns the painter's result.
    int paint(QImage &img, const QRect &rect, double scale, int mode, const QString &styleName = QString())
    {
        img.fill(Qt::black);
        QPainter p(&img);
        p.setRenderHint(QPainter::TextAntialiasing, false);
        return sub->Render(&p, rect, scale, mode, styleName);
    }

    // Where the block lands, relative to the top-left reference point of its text, at 12 points.
    QRect blockInCell()
    {
        QImage img(100, 100, QImage::Format_RGB32);
        img.fill(Qt::black);
        QPainter p(&img);
        p.setRenderHint(QPainter::TextAntialiasing, false);
        p.setFont(fontAt(12));
        TOutlinedTextExtent e;
        DrawOutlinedText(&p, block, 20, 20, 0, 0, TA_LEFT, white, white, clNone, true, TA_TOP, e);
        p.end();
        return boxOf(img, qRgb(255, 255, 255)).translated(-20, -20);
    }
};

TEST_F(SubtitlePainter, TwoLinesStackFiveAboveTheBottomOrFromTheTop)
{
    setLines({block, block});
    const QRect cell = blockInCell();
    ASSERT_TRUE(cell.isValid());
    const QFontMetrics fm(fontAt(12));
    const int h = fm.height();
    const int x = (300 - fm.horizontalAdvance(block)) / 2;
    QImage img(300, 100, QImage::Format_RGB32);

    EXPECT_EQ(paint(img, QRect(0, 0, 300, 100), 1.0, -1), 2 * h);
    QRect white_ = boxOf(img, qRgb(255, 255, 255));
    EXPECT_EQ(white_.top(), 100 - 5 - 2 * h + cell.top());
    EXPECT_EQ(white_.bottom(), 100 - 5 - h + cell.bottom());
    EXPECT_EQ(white_.left(), x + cell.left());

    EXPECT_EQ(paint(img, QRect(0, 0, 300, 100), 1.0, 0), 2 * h);
    white_ = boxOf(img, qRgb(255, 255, 255));
    EXPECT_EQ(white_.top(), cell.top());
    EXPECT_EQ(white_.bottom(), h + cell.bottom());

    // A style that places subtitles at the top stacks from the top unless Mode says otherwise.
    style->SetIntValue(4, 2);
    paint(img, QRect(0, 0, 300, 100), 1.0, -1);
    EXPECT_EQ(boxOf(img, qRgb(255, 255, 255)).top(), cell.top());
    paint(img, QRect(0, 0, 300, 100), 1.0, 1);
    EXPECT_EQ(boxOf(img, qRgb(255, 255, 255)).bottom(), 100 - 5 - h + cell.bottom());
}

TEST_F(SubtitlePainter, OverLongLineShrinksUntilItFitsButNotBelowFivePoints)
{
    const int n = 40;
    const QString longLine(n, block.at(0));
    auto widthAt = [&](int points) { return QFontMetrics(fontAt(points)).horizontalAdvance(longLine); };
    style->SetIntValue(0, 8);
    setLines({longLine, block});
    const int width = widthAt(7);
    ASSERT_GT(widthAt(8), width);
    int expected = 5;
    for (int s = 7; s > 5; --s)
        if (widthAt(s) <= width) {
            expected = s;
            break;
        }
    QImage img(width + 40, 100, QImage::Format_RGB32);
    paint(img, QRect(20, 0, width, 100), 1.0, -1);
    EXPECT_EQ(tRenderInfo.Lines[0].FontSize, expected);
    EXPECT_EQ(tRenderInfo.Lines[1].FontSize, 8); // the short line keeps its size
    const QRect white_ = boxOf(img, qRgb(255, 255, 255));
    EXPECT_GE(white_.left(), 20);
    EXPECT_LE(white_.right(), 20 + width - 1);

    QImage narrow(60, 100, QImage::Format_RGB32);
    paint(narrow, QRect(0, 0, 60, 100), 1.0, -1);
    EXPECT_EQ(tRenderInfo.Lines[0].FontSize, 5); // never fits: 5 points

    style->SetIntValue(0, 4);
    setLines({QString(n, block.at(0))});
    paint(narrow, QRect(0, 0, 60, 100), 0.1, -1);
    EXPECT_EQ(tRenderInfo.Lines[0].FontSize, 1); // never 0, and no shrinking below 6
}

TEST_F(SubtitlePainter, PositionedLineIsDrawnAtItsPositionOnlyForNegativeMode)
{
    setLines({block, block});
    sub->SetLinePos(0, QPoint(10, 20));
    const QRect cell = blockInCell();
    const int h = QFontMetrics(fontAt(12)).height();
    QImage img(300, 200, QImage::Format_RGB32);

    EXPECT_EQ(paint(img, QRect(7, 3, 280, 190), 1.0, -1), h);
    const QRect top = boxOf(img.copy(0, 0, 300, 100), qRgb(255, 255, 255));
    EXPECT_EQ(top.topLeft(), QPoint(7 + 10, 3 + 20) + cell.topLeft());

    EXPECT_EQ(paint(img, QRect(7, 3, 280, 190), 1.0, 1), 2 * h);
    EXPECT_EQ(boxOf(img, qRgb(255, 255, 255)).top(), 3 + 190 - 5 - 2 * h + cell.top());
}

TEST_F(SubtitlePainter, OutlineColourIsColor3ForASSAndColorSOtherwise)
{
    setLines({block});
    QImage img(200, 100, QImage::Format_RGB32);
    struct row { std::uint8_t format; QRgb outline; };
    const row rows[] = {{5, qRgb(255, 0, 0)}, {2, qRgb(0, 0, 255)}, {4, qRgb(0, 0, 255)}};
    for (const row &r : rows) {
        doc.Format = r.format;
        paint(img, QRect(0, 0, 200, 100), 1.0, -1);
        const QRect text = boxOf(img, qRgb(255, 255, 255));
        ASSERT_TRUE(text.isValid());
        EXPECT_EQ(img.pixel(text.left() - 2, text.center().y()), r.outline) << int(r.format);
        EXPECT_EQ(img.pixel(text.right() + 2, text.center().y()), r.outline) << int(r.format);
        EXPECT_EQ(img.pixel(text.left() - 6, text.center().y()), qRgb(0, 0, 0)) << int(r.format);
    }
}

TEST_F(SubtitlePainter, ATextIsNeverOutlinedInItsOwnColour)
{
    // The format's outline colour unless it is the text's: then the style's other one, and when both
    // are, black (white round black text). Colours are Windows 0x00BBGGRR.
    constexpr TColor black = 0x000000, yellow = 0x00FFFF;
    struct row {
        std::uint8_t format;
        TColor text, color3, colorS;
        QRgb outline;
    };
    const row rows[] = {
        {5, yellow, yellow, black, qRgb(0, 0, 0)},   // the built-in default style's colours in ASS
        {5, white, white, blue, qRgb(0, 0, 255)},
        {2, white, red, white, qRgb(255, 0, 0)},
        {5, white, white, white, qRgb(0, 0, 0)},
        {2, black, black, black, qRgb(255, 255, 255)},
        {5, white, red, white, qRgb(255, 0, 0)},     // as the format says when that differs
    };
    setLines({block});
    QImage img(200, 100, QImage::Format_RGB32);
    for (const row &r : rows) {
        SCOPED_TRACE(testing::Message() << int(r.format) << " " << std::hex << r.text << " " << r.color3 << " " << r.colorS);
        doc.Format = r.format;
        style->SetColor(0, r.text);
        style->SetColor(2, r.color3);
        style->SetColor(3, r.colorS);
        img.fill(qRgb(128, 128, 128));
        QPainter p(&img);
        p.setRenderHint(QPainter::TextAntialiasing, false);
        sub->Render(&p, img.rect(), 1.0, -1, QString());
        p.end();
        const QRect text = boxOf(img, ColorToQColor(r.text).rgb());
        ASSERT_TRUE(text.isValid());
        EXPECT_EQ(img.pixel(text.left() - 2, text.center().y()), r.outline);
        EXPECT_EQ(img.pixel(text.right() + 2, text.center().y()), r.outline);
        EXPECT_EQ(img.pixel(text.center().x(), text.bottom() + 2), r.outline);
        EXPECT_EQ(img.pixel(text.center()), ColorToQColor(r.text).rgb());
    }
}

TEST_F(SubtitlePainter, TheFilesOwnDefaultStyleIsTheDocumentsOverride)
{
    // An SSA/ASS file's style "Default" is kept under a name of its own as the document's override;
    // subtitles and lines that name "Default" are painted in it. Without an override "Default" is an
    // ordinary name (here one that no style has: the default style).
    setLines({block, block});
    sub->SetStyle(QStringLiteral("Default"));
    sub->SetLineValue(1, 1, QStringLiteral("Default"));
    QImage img(300, 200, QImage::Format_RGB32);
    paint(img, QRect(0, 0, 300, 200), 1.0, -1);
    EXPECT_EQ(tRenderInfo.Lines[0].Style, GlobalStyles->GetDefaultStyle());
    EXPECT_EQ(tRenderInfo.Lines[1].Style, GlobalStyles->GetDefaultStyle());

    doc.DefaultStyleOverride = QStringLiteral("PaintTest");
    paint(img, QRect(0, 0, 300, 200), 1.0, -1);
    EXPECT_EQ(tRenderInfo.Lines[0].Style, style);
    EXPECT_EQ(tRenderInfo.Lines[1].Style, style);
    EXPECT_TRUE(boxOf(img, qRgb(255, 255, 255)).isValid());
    // A line of the file's default under a subtitle of another style keeps the file's default.
    TStyle *own = GlobalStyles->AddNewStyle();
    own->SetStrValue(0, QStringLiteral("PaintTestFileDefault"));
    doc.DefaultStyleOverride = QStringLiteral("PaintTestFileDefault");
    sub->SetStyle(QStringLiteral("PaintTest"));
    paint(img, QRect(0, 0, 300, 200), 1.0, -1);
    EXPECT_EQ(tRenderInfo.Lines[0].Style, style);
    EXPECT_EQ(tRenderInfo.Lines[1].Style, own);
    GlobalStyles->DeleteStyle(QStringLiteral("PaintTestFileDefault"));
}

TEST_F(SubtitlePainter, StyleArgumentReplacesEveryLineStyleAndUnknownNamesGiveTheDefault)
{
    setLines({block, block});
    sub->SetLineValue(1, 1, QStringLiteral("PaintTest"));
    QImage img(300, 200, QImage::Format_RGB32);
    paint(img, QRect(0, 0, 300, 200), 1.0, -1, QStringLiteral("No such style"));
    EXPECT_EQ(tRenderInfo.Lines[0].Style, GlobalStyles->GetDefaultStyle());
    EXPECT_EQ(tRenderInfo.Lines[1].Style, GlobalStyles->GetDefaultStyle());
    paint(img, QRect(0, 0, 300, 200), 1.0, -1);
    EXPECT_EQ(tRenderInfo.Lines[0].Style, style);

    setLines({});
    EXPECT_EQ(paint(img, QRect(0, 0, 300, 200), 1.0, -1), 0);
    EXPECT_FALSE(boxOf(img, qRgb(255, 255, 255)).isValid());
}

TEST_F(SubtitlePainter, ScratchRecordGrowsOnlyForMoreLinesThanBefore)
{
    QImage img(300, 400, QImage::Format_RGB32);
    setLines(QStringList(12, block));
    paint(img, QRect(0, 0, 300, 400), 1.0, -1);
    ASSERT_GE(tRenderInfo.Lines.size(), 12u);
    const TRenderLine *scratch = tRenderInfo.Lines.data();
    const std::size_t size = tRenderInfo.Lines.size();
    for (int lines : {2, 12, 1}) {
        setLines(QStringList(lines, block));
        paint(img, QRect(0, 0, 300, 400), 1.0, -1);
        EXPECT_EQ(tRenderInfo.Lines.data(), scratch);
        EXPECT_EQ(tRenderInfo.Lines.size(), size);
    }
}

TEST_F(SubtitlePainter, WhatIsPaintedOfALineIsWhatTheViewerReads)
{
    const unsigned B = fsBold, I = fsItalic, U = fsUnderline, S = fsStrikeOut;
    struct row {
        QString text;
        unsigned base;
        bool tags;
        QList<TTextRun> runs;
    };
    auto run = [](const char16_t *text, unsigned styles) { return TTextRun{QString::fromUtf16(text), styles}; };
    const row rows[] = {
        {QStringLiteral("Plain"), 0, true, {run(u"Plain", 0)}},
        // The hard-break mark is no text, in any document.
        {QStringLiteral("Hard break\\N"), 0, false, {run(u"Hard break", 0)}},
        {QStringLiteral("{\\i1}Line 7 for the boat.{\\i0}\\N"), 0, true, {run(u"Line 7 for the boat.", I)}},
        {QStringLiteral("a{\\b1}b{\\b0}c"), 0, true, {run(u"a", 0), run(u"b", B), run(u"c", 0)}},
        {QStringLiteral("{\\b700\\u1}x{\\r}y"), 0, true, {run(u"x", B | U), run(u"y", 0)}},
        {QStringLiteral("x{\\b0}y{\\b}z"), B, true, {run(u"x", B), run(u"y", 0), run(u"z", B)}},
        {QStringLiteral("{\\bord3\\shad2\\blur1\\iclip(1,2,3,4)\\pos(10,20)\\fs40\\c&HFF&}x"), 0, true, {run(u"x", 0)}},
        {QStringLiteral("{\\s1}x\\hy"), 0, true, {run(u"x\u00A0y", S)}},
        {QStringLiteral("{\\i1}"), 0, true, {}},
        {QStringLiteral("{unclosed"), 0, true, {run(u"{unclosed", 0)}},
        // Outside SSA and ASS documents braces are text.
        {QStringLiteral("{music} plays"), 0, false, {run(u"{music} plays", 0)}},
        // SubRip's font tags kept in a text, in any document and either letter case: a closing tag with
        // none open does nothing, a "<" that begins no tag is text.
        {QStringLiteral("One <i>word</i> only"), 0, false, {run(u"One ", 0), run(u"word", I), run(u" only", 0)}},
        {QStringLiteral("<I>Up</I> <b>b<u>u</u></b><s>s</s>"), 0, false,
         {run(u"Up", I), run(u" ", 0), run(u"b", B), run(u"u", B | U), run(u"s", S)}},
        {QStringLiteral("</i>a < b<i>"), I, false, {run(u"a < b", I)}},
        {QStringLiteral("{\\b1}x<i>y</i>"), 0, true, {run(u"x", B), run(u"y", B | I)}},
        {QStringLiteral("<font color=\"red\">x</font>"), 0, false, {run(u"<font color=\"red\">x</font>", 0)}},
    };
    for (const row &r : rows) {
        SCOPED_TRACE(r.text.toStdString());
        const QList<TTextRun> got = SubtitleTextRuns(r.text, r.base, r.tags);
        ASSERT_EQ(got.size(), r.runs.size());
        for (qsizetype k = 0; k < got.size(); ++k) {
            EXPECT_EQ(got.at(k).Text, r.runs.at(k).Text);
            EXPECT_EQ(got.at(k).FontStyles, r.runs.at(k).FontStyles);
        }
    }

    // Painted: an ASS line with tags and its break mark is painted as its bare text is.
    QImage bare(300, 100, QImage::Format_RGB32), tagged(300, 100, QImage::Format_RGB32);
    doc.Format = 5;
    setLines({block + block});
    paint(bare, QRect(0, 0, 300, 100), 1.0, -1);
    setLines({QStringLiteral("{\\fs40\\pos(1,2)}") + block + block + QStringLiteral("\\N")});
    paint(tagged, QRect(0, 0, 300, 100), 1.0, -1);
    EXPECT_EQ(tagged, bare);
    // A line whose font changes on the way stands where the whole line would.
    setLines({QStringLiteral("{\\s1}") + block + QStringLiteral("{\\s0}") + block});
    paint(tagged, QRect(0, 0, 300, 100), 1.0, -1);
    EXPECT_EQ(tRenderInfo.Lines[0].Runs.size(), 2);
    EXPECT_EQ(boxOf(tagged, qRgb(255, 255, 255)), boxOf(bare, qRgb(255, 255, 255)));
    EXPECT_EQ(MeasureSubtitle(sub, nullptr, QRect(0, 0, 300, 100), 1.0, -1, QString()), 0);
}

// What a line keeps of SubRip's tags draws over the lines of its subtitle as it reads: a tag open at a
// line's end goes on over the next line. In a script's subtitle, an override tag that names a style
// (\rName) draws in that style's font styles.
TEST_F(SubtitlePainter, TagsKeptInATextDrawTheFormattingTheyName)
{
    const unsigned I = fsItalic;
    auto runsOf = [](int line) {
        QStringList out;
        for (const TTextRun &r : tRenderInfo.Lines[size_t(line)].Runs)
            out << r.Text + QLatin1Char(':') + QString::number(r.FontStyles);
        return out;
    };
    QImage img(300, 200, QImage::Format_RGB32);
    setLines({QStringLiteral("<i>first"), QStringLiteral("second</i> tail"), QStringLiteral("third")});
    paint(img, QRect(0, 0, 300, 200), 1.0, -1);
    EXPECT_EQ(runsOf(0), QStringList{QStringLiteral("first:%1").arg(I)});
    EXPECT_EQ(runsOf(1), (QStringList{QStringLiteral("second:%1").arg(I), QStringLiteral(" tail:0")}));
    EXPECT_EQ(runsOf(2), QStringList{QStringLiteral("third:0")});

    TStyle *italic = GlobalStyles->AddNewStyle();
    italic->SetStrValue(0, QStringLiteral("PaintTestItalic"));
    italic->SetFontOptions(fsItalic);
    doc.Format = 5;
    setLines({QStringLiteral("- Normal\\N"), QStringLiteral("{\\rPaintTestItalic}- Italic{\\r}back")});
    paint(img, QRect(0, 0, 300, 200), 1.0, -1);
    EXPECT_EQ(runsOf(0), QStringList{QStringLiteral("- Normal:0")});
    EXPECT_EQ(runsOf(1), (QStringList{QStringLiteral("- Italic:%1").arg(I), QStringLiteral("back:0")}));
    // An override tag goes on over the hard break, as it does in the script's event.
    setLines({QStringLiteral("{\\i1}A tag over\\N"), QStringLiteral("two lines{\\i0} and more")});
    paint(img, QRect(0, 0, 300, 200), 1.0, -1);
    EXPECT_EQ(runsOf(0), QStringList{QStringLiteral("A tag over:%1").arg(I)});
    EXPECT_EQ(runsOf(1), (QStringList{QStringLiteral("two lines:%1").arg(I), QStringLiteral(" and more:0")}));
    GlobalStyles->DeleteStyle(QStringLiteral("PaintTestItalic"));
}

} // namespace
