// The player's information pages at full HD, as the on-screen display paints them: the media page (video,
// audio and both subtitle panels, their rows taken anew from the media information and the current
// subtitles, as every play-timer tick does) and the movie page (the playlist entry's movie data).
// Goal: each page repainted in under 2 ms.
#include <benchmark/benchmark.h>

#include "AppBenchMain.h"

#include <QImage>
#include <QPainter>

#include "MediaState.h"
#include "PlayListGeneralUnit.h"
#include "PlayerFormUnit.h"
#include "VokMediaDetect.h"
#include "VokOSDMenu.h"

namespace {

const QRect fullHD(0, 0, 1920, 1080);

void addSubtitle(TSubtitles *List, const QString &First, const QString &Second)
{
    TSubtitle *sub = List->Add();
    sub->SetLineCount(2);
    sub->SetLineValue(0, 0, First);
    sub->SetLineValue(1, 0, Second);
}

// A film of 1920 x 1080 with two audio streams, a subtitle current in both lists, and an entry with its
// movie data.
void prepare()
{
    MediaInfo.ContainerKind = 7;
    MediaInfo.HasVideo = true;
    MediaInfo.Video.Width = 1920;
    MediaInfo.Video.Height = 1080;
    MediaInfo.Video.BitDepth = 24;
    MediaInfo.Video.FourCC = 0x34363248; // H264
    MediaInfo.Video.FrameRate = 23.976L;
    MediaInfo.Video.KBitRate = 8000;
    for (int i = 0; i < 2; ++i) {
        TVokAudioInfo audio;
        audio.FormatTag = 0x2000;
        audio.KBitRate = 448;
        audio.SampleRate = 48000;
        audio.Channels = 6;
        MediaInfo.AudioStreams.append(audio);
    }
    MediaInfo.AudioCount = 2;
    CurrentAudioStream = 0;
    addSubtitle(MainSubtitles, QStringLiteral("I never thought we would make it this far,"),
                QStringLiteral("but here we are \u2014 on the other side."));
    addSubtitle(SecondSubtitles, QStringLiteral("Nikdy jsem nev\u011b\u0159il, \u017ee se dostaneme tak daleko,"),
                QStringLiteral("ale jsme tady \u2014 na druh\u00e9 stran\u011b."));
    frmPlayer->FCurrentSub1 = 0;
    frmPlayer->FCurrentSub2 = 0;
    frmPlayer->OSD->FontGeneralZoom = (1080.0L - 2 * frmPlayer->OSD->OverscanY) / 353;

    TPlayListItem *root = frmMain->PlayListRoot;
    root->AddFile(QStringLiteral("/films/The Long Way Round.mkv"));
    root->RebuildPlayOrder();
    root->SetCurrentItem(root->GetPlayItem(0));
    TMovieData &data = root->GetPlayItem(0)->MovieData();
    data.SetField(mdOriginalName, QStringLiteral("The Long Way Round"));
    data.SetField(mdGenre, QStringLiteral("Drama, Adventure"));
    data.SetField(mdYear, QStringLiteral("2024"));
    data.SetField(mdDirectedBy, QStringLiteral("A. Director"));
    data.SetField(mdActors, QStringLiteral("First Actor, Second Actor, Third Actor, Fourth Actor, Fifth Actor"));
    data.SetField(mdAbstract, QStringLiteral("Two friends cross a continent on old motorcycles and meet "
                                            "the people who live along the way."));
    data.SetField(mdIMDBURL, QStringLiteral("https://www.example.org/title/tt0000001/"));
}

void BM_MediaPageRepaint(benchmark::State &State)
{
    // The display's picture is cleared once: the panels paint their boxes whole each time.
    QImage picture(fullHD.size(), QImage::Format_ARGB32_Premultiplied);
    picture.fill(Qt::transparent);
    for (auto _ : State) {
        frmPlayer->ShowMediaInfo();
        QPainter painter(&picture);
        frmPlayer->OSDInfoMediaRender(nullptr, &painter, fullHD);
    }
}
BENCHMARK(BM_MediaPageRepaint)->Unit(benchmark::kMillisecond);

void BM_MoviePageRepaint(benchmark::State &State)
{
    // The display's picture is cleared once: the panels paint their boxes whole each time.
    QImage picture(fullHD.size(), QImage::Format_ARGB32_Premultiplied);
    picture.fill(Qt::transparent);
    for (auto _ : State) {
        frmPlayer->ShowMovieInfo();
        QPainter painter(&picture);
        frmPlayer->OSDInfoMovieRender(nullptr, &painter, fullHD);
    }
}
BENCHMARK(BM_MoviePageRepaint)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    return RunWithProgramWindows(argc, argv, [] { prepare(); });
}
