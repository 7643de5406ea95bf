// The editor's subtitle preview as a user meets it: the program started with its default configuration,
// an ASS file named on its command line, the main window at its default size and a cue of two lines with
// override tags chosen in the grid. The preview shows every line of the cue, each as the viewer reads it
// (no tags, no break mark), at every zoom position.
#include <QFontMetrics>
#include <QImage>
#include <QSlider>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include "EditorFormUnit.h"
#include "GlobalUnit.h"
#include "JclFileUtilsWide.h"
#include "MainUnit.h"
#include "PixelBox.h"
#include "ProgramWindows.h"
#include "StartedProgram.h"
#include "StyleGeneralUnit.h"
#include "SubtitlePainter.h"
#include "SubtitlesUnit.h"
#include "VokExtTextDraw.h"
#include "VokOSDPanel.h"
#include "VokTools.h"

namespace {

const QString styledAss = QStringLiteral(CW_TEST_DATA_DIR "/formats/styled.ass");
const QString decoratedAss = QStringLiteral(CW_TEST_DATA_DIR "/formats/decorated.ass");

// Rows of Picture that hold light (text) pixels, grouped into bands of neighbouring rows.
QList<QPair<int, int>> textBands(const QImage &Picture, QRect *Box = nullptr)
{
    return lightRowBands(Picture, [](QRgb Pixel) { return qGray(Pixel) > 160; }, QRect(), Box);
}

// The leftmost and rightmost light column of the rows First..Last.
QPair<int, int> columnsOf(const QImage &Picture, int First, int Last)
{
    int left = Picture.width(), right = -1;
    for (int y = First; y <= Last; ++y)
        for (int x = 0; x < Picture.width(); ++x)
            if (qGray(Picture.pixel(x, y)) > 160) {
                left = std::min(left, x);
                right = std::max(right, x);
            }
    return {left, right};
}

QImage previewShot()
{
    frmEditor->panelPreview->repaint();
    return frmEditor->panelPreview->grab().toImage().convertToFormat(QImage::Format_RGB32);
}

// The user clicks the text of the grid's row Index.
void pickCue(int Index)
{
    TVirtualEditTreeExt *grid = frmEditor->SubtitleTree;
    const QModelIndex cell = grid->CellIndex(grid->RootNode(Index), 5);
    grid->scrollTo(cell);
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(cell).center());
}

// A pixel of a colour (not black, white or a grey between them).
bool coloured(QRgb Pixel)
{
    return std::max({qRed(Pixel), qGreen(Pixel), qBlue(Pixel)}) - std::min({qRed(Pixel), qGreen(Pixel), qBlue(Pixel)}) > 40;
}

// The longest unbroken run of white pixels in a row of Picture, and that row.
QPair<int, int> longestWhiteRun(const QImage &Picture)
{
    QPair<int, int> best{0, -1};
    for (int y = 0; y < Picture.height(); ++y)
        for (int x = 0, run = 0; x < Picture.width(); ++x) {
            run = Picture.pixel(x, y) == qRgb(255, 255, 255) ? run + 1 : 0;
            if (run > best.first)
                best = {run, y};
        }
    return best;
}

} // namespace

TEST(EditorPreview, AnAssCueOfTwoLinesShowsBothLinesWithoutTagsAtEveryZoom)
{
    StartedProgram program({styledAss});
    frmMain->mainPageControl->setCurrentWidget(frmMain->TabSheetEditorX);
    ASSERT_EQ(MainSubtitles->Count(), 2);
    ASSERT_EQ(MainSubtitles->Format, 5);
    TSubtitle *cue = MainSubtitles->Items(1);
    ASSERT_EQ(cue->Lines().size(), 2);
    ASSERT_EQ(cue->Lines().at(0).Text, QStringLiteral("{\\i1}Line 7 for the boat.{\\i0}\\N"));

    // The user picks the cue in the grid.
    TVirtualEditTreeExt *grid = frmEditor->SubtitleTree;
    grid->scrollTo(grid->CellIndex(grid->RootNode(1), 5));
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(grid->CellIndex(grid->RootNode(1), 5)).center());
    ASSERT_EQ(CurrentSubtitleIndex, 1);
    ASSERT_TRUE(frmEditor->panelPreview->isVisible());
    const QSize panel = frmEditor->panelPreview->size();
    ASSERT_GE(panel.height(), 60);

    // At the default position (zoom 2) the lines are shown at half their style's size.
    ASSERT_EQ(frmEditor->TrackBarZoom->value(), 3);
    QImage shot = previewShot();
    TStyle *style = tRenderInfo.Lines.at(0).Style;
    ASSERT_NE(style, nullptr);
    const int half = int(std::nearbyint(style->GetIntValue(0) / 2.0));
    EXPECT_EQ(tRenderInfo.Lines.at(0).FontSize, half);
    EXPECT_EQ(tRenderInfo.Lines.at(1).FontSize, half);

    // The first line: its words in italics, neither the tags nor the break mark painted.
    const QList<TTextRun> &runs = tRenderInfo.Lines.at(0).Runs;
    ASSERT_EQ(runs.size(), 1);
    EXPECT_EQ(runs.at(0).Text, QStringLiteral("Line 7 for the boat."));
    EXPECT_EQ(runs.at(0).FontStyles, style->GetFontOptions() | fsItalic);
    QRect box;
    QList<QPair<int, int>> bands = textBands(shot, &box);
    ASSERT_EQ(bands.size(), 2) << "both lines, one under the other";
    QFont italic(style->GetStrValue(1));
    SetFontPointSize(italic, half);
    SetFontStyles(italic, style->GetFontOptions() | fsItalic);
    const QFontMetrics fm(italic);
    const auto first = columnsOf(shot, bands.at(0).first, bands.at(0).second);
    const int shown = first.second - first.first + 1;
    // The text with its outline (2 pixels each side) and its slant.
    EXPECT_LE(std::abs(shown - fm.horizontalAdvance(QStringLiteral("Line 7 for the boat."))), 10) << shown;
    EXPECT_GT(fm.horizontalAdvance(QStringLiteral("{\\i1}Line 7 for the boat.{\\i0}\\N")) - shown, 40);
    // Both lines centred on the panel.
    const auto second = columnsOf(shot, bands.at(1).first, bands.at(1).second);
    EXPECT_LE(std::abs((first.first + first.second) / 2 - panel.width() / 2), 6);
    EXPECT_LE(std::abs((second.first + second.second) / 2 - panel.width() / 2), 6);

    // Every zoom position shows both lines whole: the nearest makes the lines smaller when they
    // would stand higher than the panel, the farthest shows them small.
    auto linesInside = [&] {
        for (int k = 0; k < 2; ++k) {
            const TRenderLine &line = tRenderInfo.Lines.at(k);
            QFont f(line.Style->GetStrValue(1));
            SetFontPointSize(f, line.FontSize);
            EXPECT_GE(line.Y, 0) << k;
            EXPECT_LE(line.Y + QFontMetrics(f).height(), panel.height()) << k;
        }
    };
    for (int position : {1, 2, 12}) {
        SCOPED_TRACE(position);
        frmEditor->TrackBarZoom->setValue(position);
        shot = previewShot();
        bands = textBands(shot, &box);
        linesInside();
        EXPECT_GT(box.top(), 0);
        EXPECT_LT(box.bottom(), panel.height() - 1);
        if (position < 12) { // the farthest position's lines are too small to tell apart by their pixels
            EXPECT_EQ(bands.size(), 2);
        }
    }
    // Nearer is larger until the panel's height limits it.
    frmEditor->TrackBarZoom->setValue(12);
    previewShot();
    const int farthest = tRenderInfo.Lines.at(1).FontSize;
    frmEditor->TrackBarZoom->setValue(3);
    previewShot();
    EXPECT_GT(tRenderInfo.Lines.at(1).FontSize, farthest);
}

// The cues of styled.ass name the file's own style "Default" (white letters, a black outline): the
// preview paints them in it, not in the program's default style, whose ASS outline colour is its
// yellow text colour. No pixel of a colour, and the letters do not run into each other.
TEST(EditorPreview, AnAssCueIsPaintedInTheFilesOwnDefaultStyle)
{
    StartedProgram program({styledAss});
    frmMain->mainPageControl->setCurrentWidget(frmMain->TabSheetEditorX);
    ASSERT_EQ(MainSubtitles->Count(), 2);
    ASSERT_EQ(MainSubtitles->Items(1)->Style(), QStringLiteral("Default"));
    TStyle *fileDefault = GlobalStyles->FindStyle(MainSubtitles->DefaultStyleOverride);
    ASSERT_NE(fileDefault, nullptr);
    for (int cue : {0, 1}) {
        SCOPED_TRACE(cue);
        pickCue(cue);
        ASSERT_EQ(CurrentSubtitleIndex, cue);
        const QImage shot = previewShot();
        for (int line = 0; line < MainSubtitles->Items(cue)->GetLineCount(); ++line) {
            const TStyle *style = tRenderInfo.Lines.at(line).Style;
            ASSERT_EQ(style, fileDefault);
            EXPECT_EQ(style->GetStrValue(1), QStringLiteral("DejaVu Sans"));
            EXPECT_EQ(style->GetColor(0), TColor(0xFFFFFF));
            EXPECT_EQ(style->GetColor(2), TColor(0x000000));
        }
        int white = 0, colouredPixels = 0;
        QRect box;
        for (int y = 0; y < shot.height(); ++y)
            for (int x = 0; x < shot.width(); ++x) {
                const QRgb p = shot.pixel(x, y);
                colouredPixels += coloured(p);
                if (p == qRgb(255, 255, 255)) {
                    ++white;
                    box |= QRect(x, y, 1, 1);
                }
            }
        EXPECT_EQ(colouredPixels, 0) << "the letters are white and their outline black, as the file says";
        ASSERT_GT(white, 50);
        // Letters with black between them: well under half of their box is white.
        EXPECT_LT(white, box.width() * box.height() / 2) << white << " white pixels in " << box.width() << "x" << box.height();
    }
}

// Underline and strike-out, from the tags \u1 and \s1 and from a style's own Underline flag, show in
// the preview as a white line across the whole text; a plain cue has none.
TEST(EditorPreview, UnderlinedAndStruckOutCuesShowTheirLines)
{
    StartedProgram program({decoratedAss});
    frmMain->mainPageControl->setCurrentWidget(frmMain->TabSheetEditorX);
    ASSERT_EQ(MainSubtitles->Count(), 4);
    enum Line { none, under, through };
    const Line lines[] = {under, through, under, none};
    for (int cue = 0; cue < 4; ++cue) {
        SCOPED_TRACE(MainSubtitles->Items(cue)->GetText().toStdString());
        pickCue(cue);
        ASSERT_EQ(CurrentSubtitleIndex, cue);
        const QImage shot = previewShot();
        const QRect box = boxOf(shot, qRgb(255, 255, 255));
        ASSERT_TRUE(box.isValid());
        const QPair<int, int> run = longestWhiteRun(shot);
        if (lines[cue] == none) {
            EXPECT_LT(run.first, box.width() / 3);
            continue;
        }
        EXPECT_GE(run.first, box.width() - 4) << "the line runs across the text";
        const int at = run.second - box.top();
        if (lines[cue] == under)
            EXPECT_GE(at, box.height() * 3 / 4) << at << " of " << box.height();
        else
            EXPECT_TRUE(at > box.height() / 4 && at < box.height() * 3 / 4) << at << " of " << box.height();
    }
}
