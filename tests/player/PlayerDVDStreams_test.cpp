// The player's stream choices on a DVD with two audio streams (440 Hz English, 880 Hz German) and two
// subpicture streams (an English box in the upper half of the picture, a German one in the lower half):
// the audio menu, the subtitle menu and its cycle, the quick language, the toolbar's "Au:" and "S:"
// texts and the log lines of the stream events; streams the disc lacks change nothing.
#include <QAction>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QToolButton>
#include <gst/gst.h>

#include <cmath>

#include "DirectVobSubFilter.h"
#include "LogFile.h"
#include "PlayerSound.h"
#include "PlayerTestSupport.h"
#include "ProgramTexts.h"
#include "ScratchFolder.h"
#include "VideoOutput.h"

using namespace playertest;

namespace {

QString streamsDisc;

class PlayerDVDStreams : public ::testing::Test, protected ScratchFolder
{
protected:
    // The disc is made before the program starts (outside programs run later upset the next film's start).
    static void SetUpTestSuite()
    {
        streamsDisc = MediaFixture::instance().dvdOfStreams();
        startProgram();
    }
    void SetUp() override
    {
        resetPlayer();
        frmPlayer->SetShowSubs(false, false);
    }
    void TearDown() override
    {
        resetPlayer();
        frmPlayer->FQuickAudioLCID = 0;
        frmPlayer->FQuickSubLCID = 0;
    }

    // Opens the disc as the film opener does, its sound going to a measuring sink, and plays it until the
    // toolbar shows its title and the disc's own stream choices.
    static bool openDisc()
    {
        UnloadFilm();
        qputenv("CW_AUDIO_SINK", "audioconvert ! audio/x-raw,format=F32LE,channels=1 ! appsink name=measure sync=true");
        const bool rendered = frmPlayer->FGraph->RenderDVD(streamsDisc);
        qputenv("CW_AUDIO_SINK", "fakesink sync=true");
        if (!rendered)
            return false;
        GetDVDInfo(frmPlayer->FGraph, DVDInfo);
        PlayVideo();
        return waitFor([] {
            const TDVDStreams streams = frmPlayer->FGraph->DVDStreams();
            return DVDLocation.Title == 1 && streams.CurrentAudio == 0 && streams.CurrentSubpicture == 0
                && frmPlayer->lblDVDTitle->text() == QLatin1String("T:01") && frmPlayer->lblDVDAudio->text() == QLatin1String("Au:01")
                && frmPlayer->lblDVDSub->text() == QLatin1String("S:01");
        });
    }
};

// Samples of the sink until one buffer of them has the tone Frequency (old sound still on its way is passed
// over); false when the sound ends first.
bool hears(GstElement *Sink, double Frequency)
{
    while (GstSample *sample = NextSample(Sink)) {
        int rate = 0;
        gst_structure_get_int(gst_caps_get_structure(gst_sample_get_caps(sample), 0), "rate", &rate);
        GstMapInfo map;
        double tone = 0;
        GstBuffer *buffer = gst_sample_get_buffer(sample);
        if (rate > 0 && gst_buffer_map(buffer, &map, GST_MAP_READ)) {
            const auto *values = reinterpret_cast<const float *>(map.data);
            const size_t n = map.size / sizeof(float);
            long crossings = 0, first = -1, last = -1;
            for (size_t i = 1; i < n; ++i)
                if ((values[i - 1] < 0) != (values[i] < 0) && std::fabs(values[i] - values[i - 1]) > 1e-4f) {
                    ++crossings;
                    if (first < 0)
                        first = long(i);
                    last = long(i);
                }
            if (crossings > 4 && last > first)
                tone = (crossings - 1) / 2.0 / (double(last - first) / rate);
            gst_buffer_unmap(buffer, &map);
        }
        gst_sample_unref(sample);
        if (std::fabs(tone - Frequency) < Frequency * 0.1)
            return true;
    }
    return false;
}

// The picture shows subpicture stream N's box.
bool boxShown(int N)
{
    const QImage &frame = frmPlayer->FVideo->Frame();
    if (frame.isNull())
        return false;
    const QPoint centre = MediaFixture::DVDStreamBox(N).center();
    return qGray(frame.pixel(centre.x() * frame.width() / 720, centre.y() * frame.height() / 576)) > 128;
}

QAction *menuItem(QToolButton *Button, int Tag)
{
    if (!Button->menu())
        return nullptr;
    for (QAction *item : Button->menu()->actions())
        if (item->property("Tag").toInt() == Tag)
            return item;
    return nullptr;
}

} // namespace

TEST_F(PlayerDVDStreams, TheAudioMenuChoosesTheStreamHeardAndTheToolbarFollows)
{
    ASSERT_TRUE(dir.isValid());
    const QString previous = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(dir.path()));
    LogFileInit({QStringLiteral("-LOG")});
    ASSERT_TRUE(openDisc()) << qPrintable(frmPlayer->FGraph->LastError());
    GstElement *sink = measuringSink();
    ASSERT_TRUE(sink);
    EXPECT_TRUE(hears(sink, 440));
    // The title's two streams in the audio menu.
    ASSERT_EQ(MediaInfo.AudioCount, 2);
    ASSERT_TRUE(menuItem(frmPlayer->btnAudioSwitch, 1));
    menuItem(frmPlayer->btnAudioSwitch, 1)->trigger();
    EXPECT_EQ(CurrentAudioStream, 1);
    EXPECT_TRUE(hears(sink, 880));
    ASSERT_TRUE(waitFor([] { return frmPlayer->lblDVDAudio->text() == QLatin1String("Au:02"); }));
    EXPECT_EQ(DVDLocation.AudioStream, 1u);
    EXPECT_EQ(frmPlayer->btnAudioSwitch->text(), QStringLiteral("2"));
    // A stream the title lacks: nothing changes.
    DisableSoundStreams(2, true);
    DisableSoundStreams(-1, true);
    EXPECT_EQ(CurrentAudioStream, 1);
    EXPECT_EQ(frmPlayer->FGraph->DVDStreams().CurrentAudio, 1);
    gst_object_unref(sink);

    UnloadFilm();
    LogFileDone();
    QDir::setCurrent(previous);
    QFile log(path(QStringLiteral("Cuewright.log")));
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(log.readAll());
    EXPECT_TRUE(text.contains(QStringLiteral("DVD: Audio stream changed (stream:1, language:de) [status: Ti:1, Ch:")));
    EXPECT_TRUE(text.contains(QStringLiteral("DisableSoundStreams (runonly=1)")));
}

TEST_F(PlayerDVDStreams, SubpictureChoicesShowInThePictureTheMenuAndTheToolbar)
{
    ASSERT_TRUE(openDisc()) << qPrintable(frmPlayer->FGraph->LastError());
    // The disc starts with its subpictures hidden: "No SubPictures" is checked.
    BuildSubtitleMenu();
    ASSERT_EQ(frmPlayer->btnDVDSubPicture->menu()->actions().size(), 4);
    EXPECT_EQ(menuItem(frmPlayer->btnDVDSubPicture, 0)->text(), S_DVD_SubPictureNone);
    EXPECT_TRUE(menuItem(frmPlayer->btnDVDSubPicture, 0)->isChecked());
    EXPECT_EQ(frmPlayer->btnDVDSubPicture->text(), QStringLiteral("---"));
    EXPECT_EQ(menuItem(frmPlayer->btnDVDSubPicture, 1)->text(), S_CWSubtitles);
    const QString german = menuItem(frmPlayer->btnDVDSubPicture, 3)->text();
    EXPECT_EQ(german, QStringLiteral("SubPicture 2 - German"));

    // The German subpictures from the menu.
    menuItem(frmPlayer->btnDVDSubPicture, 3)->trigger();
    EXPECT_EQ(frmPlayer->LastOSDMessage(), S_Subtitles + QStringLiteral(": ") + german);
    ASSERT_TRUE(waitFor([] { return frmPlayer->lblDVDSub->text() == QLatin1String("S:02"); }));
    ASSERT_TRUE(waitFor([] { return boxShown(1) && !boxShown(0); })) << "the German box did not show";
    BuildSubtitleMenu();
    EXPECT_TRUE(menuItem(frmPlayer->btnDVDSubPicture, 3)->isChecked());
    EXPECT_EQ(frmPlayer->btnDVDSubPicture->text(), QStringLiteral("ger"));
    EXPECT_FALSE(frmPlayer->FShowSubs);

    // The program's own subtitles: the disc's go.
    SelectSubtitleChoice(1, true);
    EXPECT_EQ(frmPlayer->LastOSDMessage(), S_Subtitles + QStringLiteral(": ") + S_CWSubtitles);
    EXPECT_TRUE(frmPlayer->FShowSubs);
    ASSERT_TRUE(waitFor([] { return !frmPlayer->FGraph->DVDStreams().SubpicturesShown; }));
    BuildSubtitleMenu();
    EXPECT_TRUE(menuItem(frmPlayer->btnDVDSubPicture, 1)->isChecked());

    // Choices the disc does not have change nothing.
    SelectSubtitleChoice(2 + 5, false);
    SelectSubtitleChoice(34, true);
    EXPECT_EQ(frmPlayer->LastOSDMessage(), S_Subtitles + QStringLiteral(": "));
    EXPECT_FALSE(frmPlayer->FGraph->DVDStreams().SubpicturesShown);
    EXPECT_EQ(frmPlayer->FGraph->DVDStreams().CurrentSubpicture, 1);
}

TEST_F(PlayerDVDStreams, TheSubtitleCycleGoesThroughOwnEachSubpictureAndNone)
{
    ASSERT_TRUE(openDisc()) << qPrintable(frmPlayer->FGraph->LastError());
    auto state = [] {
        const TDVDStreams s = frmPlayer->FGraph->DVDStreams();
        return std::pair{s.SubpicturesShown ? s.CurrentSubpicture : -1, frmPlayer->FShowSubs};
    };
    // none -> own subtitles -> subpicture 1 -> subpicture 2 -> none
    CycleSubtitleChoice(true);
    EXPECT_EQ(state(), std::pair(-1, true));
    EXPECT_EQ(frmPlayer->LastOSDMessage(), S_Subtitles + QStringLiteral(": ") + S_CWSubtitles);
    CycleSubtitleChoice(true);
    ASSERT_TRUE(waitFor([&] { return state() == std::pair(0, false); }));
    ASSERT_TRUE(waitFor([] { return boxShown(0); })) << "the English box did not show";
    CycleSubtitleChoice(true);
    ASSERT_TRUE(waitFor([&] { return state() == std::pair(1, false); }));
    CycleSubtitleChoice(true);
    ASSERT_TRUE(waitFor([&] { return state() == std::pair(-1, false); }));
    EXPECT_EQ(frmPlayer->LastOSDMessage(), S_Subtitles + QStringLiteral(": ") + S_SubNone);
}

TEST_F(PlayerDVDStreams, TheQuickLanguageChoosesTheTitlesStreamsInTheChosenLanguages)
{
    // Without a DVD the key does nothing.
    frmPlayer->FQuickAudioLCID = int(Iso6392Lcid(QStringLiteral("ger")));
    frmPlayer->FQuickSubLCID = int(Iso6392Lcid(QStringLiteral("ger")));
    ASSERT_NE(frmPlayer->FQuickAudioLCID, 0);
    ASSERT_TRUE(frmPlayer->aDVDQuickLanguage);
    frmPlayer->aDVDQuickLanguage->trigger();
    EXPECT_FALSE(frmPlayer->GraphActive());

    ASSERT_TRUE(openDisc()) << qPrintable(frmPlayer->FGraph->LastError());
    GstElement *sink = measuringSink();
    ASSERT_TRUE(sink);
    frmPlayer->aDVDQuickLanguage->trigger();
    EXPECT_TRUE(hears(sink, 880));
    ASSERT_TRUE(waitFor([] {
        return frmPlayer->lblDVDAudio->text() == QLatin1String("Au:02") && frmPlayer->lblDVDSub->text() == QLatin1String("S:02");
    }));
    EXPECT_TRUE(frmPlayer->FGraph->DVDStreams().SubpicturesShown);
    gst_object_unref(sink);

    // Languages the disc does not have: nothing changes.
    frmPlayer->FQuickAudioLCID = int(Iso6392Lcid(QStringLiteral("fre")));
    frmPlayer->FQuickSubLCID = int(Iso6392Lcid(QStringLiteral("fre")));
    frmPlayer->aDVDQuickLanguage->trigger();
    EXPECT_EQ(frmPlayer->FGraph->DVDStreams().CurrentAudio, 1);
    EXPECT_EQ(frmPlayer->FGraph->DVDStreams().CurrentSubpicture, 1);
}
