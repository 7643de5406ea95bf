// Painting subtitles over a full-HD frame, as the player does on every repaint of its display.
// Goal: a two-line subtitle with outline 2 and shadow 2 into a 1920x1080 image in under 2 ms.
#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include "StyleGeneralUnit.h"
#include "SubtitleGeneralUnit.h"
#include "SubtitlePainter.h"
#include "VokExtTextDraw.h"

namespace {

// Draws the same two lines in two ways onto a frame that is allocated and filled once before the
// loop, so that only the drawing is timed. One benchmark calls DrawOutlinedText directly with
// fixed colours and positions; the other goes through a document, the global styles and
// PaintSubtitle. The frame is not cleared between rounds, so each round paints over the last.
const QString line1 = QStringLiteral("I never thought we would make it this far,");
const QString line2 = QStringLiteral("but here we are \u2014 on the other side.");

QFont subtitleFont()
{
    QFont f(QStringLiteral("DejaVu Sans"));
    SetFontPointSize(f, 32);
    return f;
}

void BM_OutlinedTwoLinesWithShadow(benchmark::State &state)
{
    QImage frame(1920, 1080, QImage::Format_ARGB32_Premultiplied);
    frame.fill(Qt::darkGray);
    QPainter p(&frame);
    p.setFont(subtitleFont());
    const int h = WideTextHeight(&p, line1);
    TOutlinedTextExtent extent;
    // With h = 50 the lines start at y = 975 and 1025, so the block ends at 1075, 5 pixels above
    // the lower edge.
    for (auto _ : state) {
        DrawOutlinedText(&p, line1, 960, 1075 - 2 * h, 2, 2, TA_CENTER, 0x00FFFF, 0, 0x404040, true, TA_TOP, extent);
        DrawOutlinedText(&p, line2, 960, 1075 - h, 2, 2, TA_CENTER, 0x00FFFF, 0, 0x404040, true, TA_TOP, extent);
        benchmark::DoNotOptimize(extent);
    }
}
BENCHMARK(BM_OutlinedTwoLinesWithShadow)->Unit(benchmark::kMicrosecond);

void BM_PaintSubtitleTwoLines(benchmark::State &state)
{
    // The style list is global and the library may call this function several times, so the
    // default is added only to an empty list.
    if (GlobalStyles->Count() == 0)
        GlobalStyles->AddDefaultStyle();
    TGenSubtitles doc;
    TSubtitle *sub = doc.Add();
    sub->SetLineCount(2);
    sub->SetLineValue(0, 0, line1);
    sub->SetLineValue(1, 0, line2);
    QImage frame(1920, 1080, QImage::Format_ARGB32_Premultiplied);
    frame.fill(Qt::darkGray);
    QPainter p(&frame);
    for (auto _ : state)
        benchmark::DoNotOptimize(PaintSubtitle(sub, &p, QRect(0, 0, 1920, 1080), 1.0, -1, QString()));
}
BENCHMARK(BM_PaintSubtitleTwoLines)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char **argv)
{
    // Must precede the QGuiApplication, which picks its platform when constructed; a platform set
    // by the user is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
