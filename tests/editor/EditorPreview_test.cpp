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
