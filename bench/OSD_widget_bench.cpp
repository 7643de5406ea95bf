// The player's on-screen display at full HD, as the player sets it up (time and title at 18 points,
// the general zoom of a 1080-line picture): seek bar, time line, title, two subtitle lines of each
// list and an open menu page. The subtitle painter draws its lines with an outline and no shadow;
// the ...Shadowed cases draw the four lines at the display's zoom with an outline and a shadow.
// Goals: a full paint (everything rendered anew) under 2 ms; a paint with nothing changed, which
// reuses the cached lower area, under 0.5 ms.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>
#include <QPainter>

#include <memory>

#include "FontAccess.h"
#include "StyleGeneralUnit.h"
#include "SubtitleGeneralUnit.h"
#include "SubtitlePainter.h"
#include "VokExtTextDraw.h"
#include "VokOSDMenu.h"
#include "VokOSDMenuPages.h"
#include "VokProgressBar.h"

namespace {

const QRect fullHD(0, 0, 1920, 1080);

struct playerDisplay {
    TVokOSD osd;
    TVokProgressBar seek;
    TVokOSDMenuRoot menu;
    TGenSubtitles main;
    TGenSubtitles second;

    playerDisplay()
    {
        if (GlobalStyles->Count() == 0)
            GlobalStyles->AddDefaultStyle();
        for (TGenSubtitles *doc : {&main, &second}) {
            TSubtitle *sub = doc->Add();
            sub->SetLineCount(2);
            sub->SetLineValue(0, 0, QStringLiteral("I never thought we would make it this far,"));
            sub->SetLineValue(1, 0, QStringLiteral("but here we are \u2014 on the other side."));
        }
        osd.Font.Font = QFont(QStringLiteral("DejaVu Sans"));
        osd.Font.Color = clWhite;
        osd.FontBorder = 1;
        osd.TimeFontSize = 18;
        osd.TitleFontSize = 18;
        osd.FontGeneralZoom = (1080.0L - 2 * osd.OverscanY) / 353;
        osd.MainTimeTemplate = QStringLiteral("{ehi} / {thi}");
        osd.SecondTimeTemplate = QStringLiteral("{efi} / {tfi}");
        osd.ItemPosition = 3725.5L;
        osd.ItemLength = 7200;
        osd.ItemFrame = 93137;
        osd.ItemFrameCount = 180000;
        osd.SetTitleText(QStringLiteral("The Long Way Round (2024)"));
        osd.VideoRect = QRect(0, 140, 1920, 800);
        osd.DisplayState = 3;

        seek.SetRemote(true);
        seek.SetBounds(0, 0, 1880, 10);
        seek.SetColorBar(clYellow);
        seek.SetMax(7200);
        seek.SetPosition(3725.5L);
        seek.SetLoopBEnabled(true);
        seek.SetLoopBegin(600);
        osd.OSDSeek = &seek;

        TVokOSDMenuPage *top = menu.RootItem();
        for (const char *name : {"Play list", "Audio", "Subtitles", "Recent"})
            top->Items().Add()->DisplayName = QString::fromLatin1(name);
        TVokOSDMenuPage *list = top->Items()[2];
        list->MenuPosition = ompListVertical;
        for (int i = 0; i < 10; ++i)
            list->Items().Add()->DisplayName = QStringLiteral("Subtitle stream %1").arg(i + 1);
        list->Items()[3]->SetChecked(true);
        top->SetItemIndex(2);
        top->OpenSubPage();
        list->SetItemIndex(3);
        menu.BkType = bkDotted;
        osd.OSDMenu = &menu;

        osd.OnSubtitlesRender = [this](QObject *, QPainter *canvas, const QRect &rect) {
            QRect r = rect;
            PaintSubtitle(second.GetItem(0), canvas, r, 1.0, 0, QString());
            PaintSubtitle(main.GetItem(0), canvas, r, 1.0, 1, QString());
        };
    }
};

void BM_OSDFullPaint1080(benchmark::State &state)
{
    playerDisplay d;
    for (auto _ : state) {
        d.osd.MenuCacheValid = false;
        benchmark::DoNotOptimize(d.osd.Render(fullHD).constBits());
    }
}
BENCHMARK(BM_OSDFullPaint1080)->Unit(benchmark::kMicrosecond);

// A new subtitle in each list: the lower area is rendered anew with texts never drawn before.
void BM_OSDNewSubtitles1080(benchmark::State &state)
{
    playerDisplay d;
    int n = 0;
    for (auto _ : state) {
        ++n;
        for (TGenSubtitles *doc : {&d.main, &d.second})
            doc->GetItem(0)->SetLineValue(1, 0, QStringLiteral("but here we are, %1 times on the other side.").arg(n));
        d.osd.MenuCacheValid = false;
        benchmark::DoNotOptimize(d.osd.Render(fullHD).constBits());
    }
}
BENCHMARK(BM_OSDNewSubtitles1080)->Unit(benchmark::kMicrosecond);

// The four subtitle lines at the display's zoom (24 points of the default style, about 90 pixels
// high), each with a 2-pixel outline and a 3-pixel shadow, centred at the bottom of the area.
void paintShadowed(playerDisplay &d, QPainter *canvas, const QRect &rect)
{
    QFont f(QStringLiteral("DejaVu Sans"));
    SetFontPointSize(f, 24 * d.osd.FontGeneralZoom);
    canvas->setFont(f);
    TOutlinedTextExtent e;
    const int lineHeight = QFontMetrics(f).height() + 5;
    int y = rect.bottom() - 4 * lineHeight;
    for (TGenSubtitles *doc : {&d.second, &d.main})
        for (int line = 0; line < 2; ++line, y += lineHeight)
            DrawOutlinedText(canvas, doc->GetItem(0)->GetLineValue(line, 0), rect.center().x(), y, 2, 3, TA_CENTER,
                             clYellow, clBlack, clGray, true, TA_TOP, e);
}

void BM_OSDFullPaintShadowed1080(benchmark::State &state)
{
    playerDisplay d;
    d.osd.OnSubtitlesRender = [&d](QObject *, QPainter *canvas, const QRect &rect) { paintShadowed(d, canvas, rect); };
    for (auto _ : state) {
        d.osd.MenuCacheValid = false;
        benchmark::DoNotOptimize(d.osd.Render(fullHD).constBits());
    }
}
BENCHMARK(BM_OSDFullPaintShadowed1080)->Unit(benchmark::kMicrosecond);

void BM_OSDNewSubtitlesShadowed1080(benchmark::State &state)
{
    playerDisplay d;
    d.osd.OnSubtitlesRender = [&d](QObject *, QPainter *canvas, const QRect &rect) { paintShadowed(d, canvas, rect); };
    int n = 0;
    for (auto _ : state) {
        ++n;
        for (TGenSubtitles *doc : {&d.main, &d.second})
            doc->GetItem(0)->SetLineValue(1, 0, QStringLiteral("but here we are, %1 times on the other side.").arg(n));
        d.osd.MenuCacheValid = false;
        benchmark::DoNotOptimize(d.osd.Render(fullHD).constBits());
    }
}
BENCHMARK(BM_OSDNewSubtitlesShadowed1080)->Unit(benchmark::kMicrosecond);

void BM_OSDUnchangedPaint1080(benchmark::State &state)
{
    playerDisplay d;
    d.osd.Render(fullHD);
    for (auto _ : state)
        benchmark::DoNotOptimize(d.osd.Render(fullHD).constBits());
}
BENCHMARK(BM_OSDUnchangedPaint1080)->Unit(benchmark::kMicrosecond);

// A tick of the play timer: the time line changes, the lower area is reused.
void BM_OSDClockTick1080(benchmark::State &state)
{
    playerDisplay d;
    d.osd.Render(fullHD);
    for (auto _ : state) {
        d.osd.ItemPosition += 0.1L;
        d.osd.ItemFrame += 2;
        benchmark::DoNotOptimize(d.osd.Render(fullHD).constBits());
    }
}
BENCHMARK(BM_OSDClockTick1080)->Unit(benchmark::kMicrosecond);

// What the player adds: the display drawn over a video frame of the same size.
void BM_OSDOverFrame1080(benchmark::State &state)
{
    playerDisplay d;
    QImage frame(1920, 1080, QImage::Format_RGB32);
    frame.fill(Qt::darkGreen);
    QPainter p(&frame);
    d.osd.Render(fullHD);
    for (auto _ : state)
        d.osd.PaintTo(&p, fullHD);
}
BENCHMARK(BM_OSDOverFrame1080)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv); // the seek bar is a widget
    InstallFontAccess();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
