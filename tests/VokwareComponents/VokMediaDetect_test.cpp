// Media detection, graph routines and subtitle/audio stream selection on real GStreamer graphs
// built over tiny generated films.
#include "VokMediaDetect.h"

#include "DelphiMath.h"
#include "DirectVobSubFilter.h"
#include "FourCC.h"
#include "MediaFixture.h"

#include <QEventLoop>
#include <QSet>
#include <QTimer>
#include <gst/app/gstappsink.h>
#include <gtest/gtest.h>

#include <cmath>

namespace {

MediaFixture &media()
{
    return MediaFixture::instance();
}

// Opens a film the way the main window does: render, look for a Matroska splitter, let the
// subtitle renderer in for Matroska, detect, select no subtitle stream.
TVokMediaInfo openFilm(MediaGraph &graph, const QString &file)
{
    TVokMediaInfo info;
    EXPECT_TRUE(graph.RenderFile(file)) << graph.LastError().toStdString();
    const quint8 known = DetectMatroskaSplitter(&graph);
    if (known == 7)
        InsertDirectVobSub(&graph);
    DetectMediaStreams(file, &graph, true, info, known);
    SelectSubtitleStream(&graph, -1);
    return info;
}

const TFGNodeInfo *findNode(const TFGGraphInfo &g, const QString &name)
{
    for (const TFGNodeInfo &n : g.Nodes)
        if (n.Name == name)
            return &n;
    return nullptr;
}

const TFGPinInfo *findPin(const TFGNodeInfo &n, const QString &name)
{
    for (const TFGPinInfo &p : n.Pins)
        if (p.Name == name)
            return &p;
    return nullptr;
}

bool hasNodeOfPrefix(const TFGGraphInfo &g, const QString &prefix)
{
    for (const TFGNodeInfo &n : g.Nodes)
        if (n.Name.startsWith(prefix))
            return true;
    return false;
}

} // namespace

struct FilmCase
{
    const char *file;
    quint8 kind;
    const char *kindName;
    const char *videoCodec;  // FourCCDescription of the video
    int width, height;
    int audioCount;
    const char *audioFormat;  // WaveFormatTagName of the first audio stream
    int sampleRate, channels;
    bool audioKBitKnown;
};

void PrintTo(const FilmCase &c, std::ostream *os)
{
    *os << c.file;
}

class FilmDetection : public ::testing::TestWithParam<FilmCase>
{
};

TEST_P(FilmDetection, ReportsContainerCodecsRateDurationAndStreams)
{
    const FilmCase c = GetParam();
    const QString file = media().path(QString::fromLatin1(c.file));
    ASSERT_TRUE(media().ok(QString::fromLatin1(c.file))) << "fixture not made: " << c.file;
    MediaGraph graph;
    const TVokMediaInfo info = openFilm(graph, file);

    EXPECT_EQ(info.ContainerKind, c.kind);
    EXPECT_EQ(ContainerKindName(info.ContainerKind), QString::fromLatin1(c.kindName));
    EXPECT_EQ(info.FileName, file);
    EXPECT_EQ(info.FileSize, QFileInfo(file).size());
    EXPECT_TRUE(info.HasVideo);
    EXPECT_EQ(FourCCDescription(qint32(info.Video.FourCC)), QString::fromUtf8(c.videoCodec));
    EXPECT_EQ(info.Video.Width, c.width);
    EXPECT_EQ(info.Video.Height, c.height);
    EXPECT_NEAR(double(info.Video.FrameRate), 25.0, 1e-9);
    EXPECT_EQ(info.TimeUnits, TimeModeFrames | TimeModeTime);
    EXPECT_NEAR(double(info.Duration), c.kind == 7 ? 2.0 : 1.0, 0.1);
    EXPECT_NEAR(double(info.FrameCount), c.kind == 7 ? 50 : 25, 2);
    ASSERT_EQ(info.AudioCount, c.audioCount);
    ASSERT_GE(info.AudioStreams.size(), c.audioCount);
    EXPECT_EQ(WaveFormatTagName(info.AudioStreams[0].FormatTag), QString::fromUtf8(c.audioFormat));
    EXPECT_EQ(info.AudioStreams[0].SampleRate, c.sampleRate);
    EXPECT_EQ(info.AudioStreams[0].Channels, c.channels);
    if (c.audioKBitKnown) {
        EXPECT_GT(info.AudioStreams[0].KBitRate, 0);
    }
    // The whole file's rate less the audio's, never negative.
    EXPECT_GE(info.Video.KBitRate, 0);
    EXPECT_GT(info.Graph.Count, 3);
    EXPECT_EQ(info.Graph.Count, info.Graph.Nodes.size());
}

INSTANTIATE_TEST_SUITE_P(
    Films, FilmDetection,
    ::testing::Values(
        FilmCase{"film.avi", 1, "AVI", "OpenDivX (DivX 4.0 and later)", 160, 120, 1, "MP3 (MPEG1 Layer-3)", 44100, 2,
                 true},
        FilmCase{"film.ogg", 4, "OGM", "OggS", 160, 120, 1, "Vorbis", 44100, 1, false},
        FilmCase{"film.mpg", 3, "MPEG-2", "MPEG 2", 160, 120, 1, "MPEG1 Layer 1,2", 44100, 2, true},
        FilmCase{"film1.mpg", 2, "MPEG-1", "MPEG 1", 160, 120, 1, "MPEG1 Layer 1,2", 44100, 1, true},
        FilmCase{"two.mkv", 7, "Matroska", "MPEG-4 Video (ISO/IEC 14496-2)", 160, 120, 2, "Vorbis", 44100, 1, false}));

TEST(MediaDetect, MatroskaAudioAndSubtitleRowsCarryLanguagesAndNames)
{
    MediaGraph graph;
    const TVokMediaInfo info = openFilm(graph, media().path(QStringLiteral("two.mkv")));
    ASSERT_EQ(info.AudioCount, 2);
    EXPECT_EQ(info.AudioStreams[0].Name, QStringLiteral("English track"));
    EXPECT_EQ(info.AudioStreams[0].LCID, 9u);
    EXPECT_EQ(info.AudioStreams[1].Name, QStringLiteral("German track"));
    EXPECT_EQ(info.AudioStreams[1].LCID, 7u);
    EXPECT_EQ(info.AudioStreams[1].FormatTag, 0xFF0A);
    EXPECT_EQ(info.AudioStreams[1].KBitRate, 0);
    ASSERT_EQ(info.SubtitleCount, 1);
    EXPECT_EQ(info.SubtitleStreams[0].Language, QStringLiteral("cze"));
    EXPECT_EQ(info.SubtitleStreams[0].Name, QStringLiteral("Czech subs"));
    EXPECT_EQ(Iso6392LanguageName(info.SubtitleStreams[0].Language), QStringLiteral("Czech"));
}

TEST(MediaDetect, SoundWithoutPictureIsTimedAtTwentyFiveFrames)
{
    MediaGraph graph;
    const QString file = media().path(QStringLiteral("sound.mp3"));
    const TVokMediaInfo info = openFilm(graph, file);
    EXPECT_FALSE(info.HasVideo);
    EXPECT_EQ(info.ContainerKind, 0);
    EXPECT_EQ(info.TimeUnits, TimeModeTime);
    EXPECT_EQ(info.Video.FrameRate, 25.0L);
    EXPECT_NEAR(double(info.Duration), 1.0, 0.1);
    EXPECT_EQ(info.FrameCount, DelphiRound(info.Duration * 25));
    ASSERT_EQ(info.AudioCount, 1);
    EXPECT_EQ(info.AudioStreams[0].FormatTag, 0x0055);
    EXPECT_EQ(info.AudioStreams[0].KBitRate, 128);
}

TEST(MediaDetect, DemuxerPassNamesAudioRowsInOrder)
{
    // Without the stand-alone detector the streams come from the demuxer's outputs.
    MediaGraph graph;
    const QString file = media().path(QStringLiteral("film.avi"));
    ASSERT_TRUE(graph.RenderFile(file));
    TVokMediaInfo info;
    DetectMediaStreams(file, &graph, false, info, 0);
    EXPECT_EQ(info.ContainerKind, 1);
    EXPECT_EQ(FourCCDescription(qint32(info.Video.FourCC)), QStringLiteral("OpenDivX (DivX 4.0 and later)"));
    ASSERT_EQ(info.AudioCount, 1);
    EXPECT_EQ(info.AudioStreams[0].Name, QStringLiteral("Audio 1"));
    EXPECT_EQ(info.AudioStreams[0].FormatTag, 0x0055);
}

TEST(MediaDetect, MissingOrNonMediaFileGivesEmptyTimeUnitsWithoutCrash)
{
    for (const QString &file : {media().path(QStringLiteral("missing.avi")), media().path(QStringLiteral("notmedia.avi"))}) {
        MediaGraph graph;
        EXPECT_FALSE(graph.RenderFile(file));
        EXPECT_FALSE(graph.LastError().isEmpty());
        EXPECT_TRUE(graph.IsEmpty());
        TVokMediaInfo info;
        DetectMediaStreams(file, &graph, true, info, 0);
        EXPECT_EQ(info.TimeUnits, 0) << file.toStdString();
        EXPECT_FALSE(info.HasVideo);
        EXPECT_EQ(info.AudioCount, 0);
        EXPECT_EQ(info.Graph.Count, 0);
        EXPECT_EQ(info.FileSize, QFileInfo(file).exists() ? QFileInfo(file).size() : 0);

        TVokMediaInfo detector;
        DetectWithMediaDetector(file, detector);
        EXPECT_FALSE(detector.HasVideo);
        EXPECT_EQ(detector.AudioCount, 0);
    }
}

TEST(MediaDetect, GraphSnapshotOfPlayingFilmListsElementsPadsAndBothEndsOfEveryLink)
{
    MediaGraph graph;
    ASSERT_TRUE(graph.RenderFile(media().path(QStringLiteral("film.avi"))));
    ASSERT_TRUE(graph.SetState(GST_STATE_PLAYING));
    graph.WaitForState(5000);
    TFGGraphInfo g;
    GetGraphInfo(&graph, g);
    ASSERT_EQ(g.Count, g.Nodes.size());
    EXPECT_TRUE(hasNodeOfPrefix(g, QStringLiteral("avidemux")));
    EXPECT_TRUE(hasNodeOfPrefix(g, QStringLiteral("filesrc")) || hasNodeOfPrefix(g, QStringLiteral("source")));
    QSet<QString> names;
    int links = 0;
    for (const TFGNodeInfo &n : g.Nodes) {
        EXPECT_FALSE(names.contains(n.Name)) << "duplicate node " << n.Name.toStdString();
        names.insert(n.Name);
        EXPECT_FALSE(n.HasPropertyPage);
        EXPECT_EQ(n.PinCount, n.Pins.size());
    }
    for (const TFGNodeInfo &n : g.Nodes) {
        for (const TFGPinInfo &p : n.Pins) {
            if (p.ConnectedPin.isEmpty())
                continue;
            ++links;
            const TFGNodeInfo *other = findNode(g, p.ConnectedFilter);
            ASSERT_NE(other, nullptr) << n.Name.toStdString() << "." << p.Name.toStdString() << " -> "
                                      << p.ConnectedFilter.toStdString();
            const TFGPinInfo *back = findPin(*other, p.ConnectedPin);
            ASSERT_NE(back, nullptr);
            EXPECT_EQ(back->ConnectedFilter, n.Name);
            EXPECT_EQ(back->ConnectedPin, p.Name);
            EXPECT_NE(back->IsInput, p.IsInput);
        }
    }
    EXPECT_GT(links, 6);
}

TEST(MediaGraphRoutines, HandBuiltGraphAnswersPinAndChainQuestions)
{
    MediaGraph graph;
    GError *error = nullptr;
    GstElement *pipeline = gst_parse_launch(
        QStringLiteral("filesrc name=src location=\"%1\" ! avidemux name=demux demux.video_0 ! fakesink name=vsink")
            .arg(media().path(QStringLiteral("film.avi")))
            .toUtf8()
            .constData(),
        &error);
    ASSERT_NE(pipeline, nullptr);
    graph.Adopt(pipeline);
    ASSERT_TRUE(graph.SetState(GST_STATE_PAUSED));
    graph.WaitForState(5000);

    GstElementRef src = FindFilterByName(&graph, QStringLiteral("src"));
    GstElementRef demux = FindFilterByName(&graph, QStringLiteral("demux"));
    GstElementRef sink = FindFilterByName(&graph, QStringLiteral("vsink"));
    ASSERT_TRUE(src && demux && sink);
    EXPECT_FALSE(FindFilterByName(&graph, QStringLiteral("DEMUX")));  // names compare exactly

    GstPadRef audio = FindPinByName(&graph, QStringLiteral("demux"), QStringLiteral("audio_0"));
    ASSERT_TRUE(audio);
    EXPECT_EQ(GetConnectedPinName(&graph, audio.get(), false), QStringLiteral("Not connected"));
    EXPECT_FALSE(IsPinConnected(&graph, audio.get()));
    EXPECT_EQ(GetConnectedPinName(&graph, nullptr, false), QStringLiteral("Null pin"));
    EXPECT_EQ(GetConnectedPinName(nullptr, audio.get(), false), QStringLiteral("Null graph"));
    EXPECT_EQ(GetFilterName(&graph, nullptr), QStringLiteral("Null filter"));

    GstPadRef video = FindPinByName(&graph, QStringLiteral("demux"), QStringLiteral("video_0"));
    EXPECT_EQ(GetPinName(&graph, video.get(), true), QStringLiteral("video_0 (demux)"));
    EXPECT_EQ(GetConnectedPinName(&graph, video.get(), true), QStringLiteral("sink (vsink)"));
    EXPECT_TRUE(PinMatches(video.get(), PINDIR_OUTPUT, QStringLiteral("Video"), true));
    EXPECT_FALSE(PinMatches(video.get(), PINDIR_INPUT, QStringLiteral("Video"), false));
    EXPECT_EQ(FindPinByMajorType(demux.get(), PINDIR_OUTPUT, QStringLiteral("Video")), video);
    EXPECT_EQ(FindUnconnectedPin(&graph, demux.get(), PINDIR_OUTPUT), audio);
    EXPECT_EQ(StreamCaption(&graph, video.get()),
              QStringLiteral("Video - OpenDivX (DivX 4.0 and later), 160x120, 25.000 fps"));
    EXPECT_EQ(StreamCaption(&graph, audio.get()), QStringLiteral("Audio - MP3 (MPEG1 Layer-3), 44100 Hz, 2 ch"));

    TFilterArray splitters;
    FindFiltersByClassIDs(&graph, {QStringLiteral("avidemux"), QStringLiteral("fakesink"), QStringLiteral("avidemux")},
                          splitters);
    ASSERT_EQ(splitters.size(), 3);
    EXPECT_EQ(splitters[0], demux);
    EXPECT_EQ(splitters[1], demux);
    EXPECT_EQ(splitters[2], sink);
    ClearFilterArray(splitters);
    EXPECT_EQ(splitters.size(), 3);
    EXPECT_FALSE(splitters[0]);

    EXPECT_EQ(FindSourceFilterByFileName(&graph, media().path(QStringLiteral("film.avi"))), src);
    EXPECT_EQ(GetChainStartFilter(&graph, sink.get()), src);
    EXPECT_EQ(GetChainStartFilter(&graph, src.get()), src);
    EXPECT_FALSE(GetChainEndFilter(&graph, sink.get()));
    EXPECT_EQ(SelectSplitterStream(&graph, demux.get(), 0, 1), 0);
    EXPECT_EQ(SelectSplitterStream(&graph, demux.get(), 0, 0), -1);  // the audio output goes nowhere

    // A new sink for the free audio output.
    GstElementRef asink = AddFilterByCLSID(&graph, QStringLiteral("fakesink"), QStringLiteral("asink"), true);
    ASSERT_TRUE(asink);
    EXPECT_EQ(FindUnconnectedInputFilter(&graph), asink);
    EXPECT_TRUE(ConnectFilters(&graph, demux.get(), asink.get()));
    EXPECT_FALSE(ConnectFilters(&graph, demux.get(), asink.get()));  // no free output left
    EXPECT_EQ(GetConnectedPinName(&graph, audio.get(), true), QStringLiteral("sink (asink)"));
    EXPECT_FALSE(AddFilterByCLSID(&graph, QStringLiteral("no-such-element"), QStringLiteral("x"), false));
    // A reader gets the file; its name is the file's base name.
    const QString subFile = media().path(QStringLiteral("subs.srt"));
    GstElementRef reader = AddFilterByCLSID(&graph, QStringLiteral("filesrc"), subFile, true);
    ASSERT_TRUE(reader);
    EXPECT_EQ(GetFilterName(&graph, reader.get()), QStringLiteral("subs.srt"));
    EXPECT_EQ(FindSourceFilterByFileName(&graph, subFile), reader);
    EXPECT_TRUE(RemoveFilterFromGraph(&graph, reader.get()));
    EXPECT_FALSE(RemoveFilterFromGraph(&graph, reader.get()));  // no longer in the graph

    // Removing everything downstream of the source leaves the source alone.
    for (int guard = 0; guard < 10; ++guard) {
        GstElementRef end = GetChainEndFilter(&graph, src.get());
        if (!end)
            break;
        EXPECT_TRUE(RemoveFilterFromGraph(&graph, end.get()));
    }
    TFGGraphInfo g;
    GetGraphInfo(&graph, g);
    ASSERT_EQ(g.Count, 1);
    EXPECT_TRUE(findNode(g, QStringLiteral("src")));
}

// ---- audio stream switching ----

namespace {

// Frequency of a mono 16-bit signal by counting sign changes between 0.3 s and 0.8 s of stream time.
double measureFrequency(GstElement *appsink)
{
    qint64 crossings = 0, samples = 0;
    int last = 0;
    for (int guard = 0; guard < 400; ++guard) {
        GstSample *sample = gst_app_sink_try_pull_sample(GST_APP_SINK(appsink), 5 * GST_SECOND);
        if (!sample)
            break;
        GstBuffer *buffer = gst_sample_get_buffer(sample);
        const GstClockTime pts = GST_BUFFER_PTS(buffer);
        GstMapInfo map;
        bool done = false;
        if (GST_CLOCK_TIME_IS_VALID(pts) && pts >= 300 * GST_MSECOND && gst_buffer_map(buffer, &map, GST_MAP_READ)) {
            const auto *s = reinterpret_cast<const qint16 *>(map.data);
            const qsizetype n = qsizetype(map.size / 2);
            for (qsizetype i = 0; i < n; ++i) {
                const int sign = s[i] > 0 ? 1 : (s[i] < 0 ? -1 : 0);
                if (sign != 0 && last != 0 && sign != last)
                    ++crossings;
                if (sign != 0)
                    last = sign;
                ++samples;
            }
            gst_buffer_unmap(buffer, &map);
            done = pts >= 800 * GST_MSECOND;
        }
        gst_sample_unref(sample);
        if (done)
            break;
    }
    return samples ? crossings / 2.0 / (samples / 44100.0) : 0.0;
}

} // namespace

TEST(MediaDetect, SelectingSecondAudioStreamSwitchesWhatIsHeard)
{
    MediaGraph graph;
    GstElement *audioBin = gst_parse_bin_from_description(
        "audioconvert ! audioresample ! appsink name=asink sync=false "
        "caps=audio/x-raw,format=S16LE,channels=1,rate=44100",
        TRUE, nullptr);
    ASSERT_NE(audioBin, nullptr);
    GstElement *videoSink = gst_element_factory_make("fakesink", nullptr);
    g_object_set(videoSink, "sync", FALSE, nullptr);
    graph.SetAudioSink(audioBin);
    graph.SetVideoSink(videoSink);
    const TVokMediaInfo info = openFilm(graph, media().path(QStringLiteral("two.mkv")));
    ASSERT_EQ(info.AudioCount, 2);
    GstElementRef appsink = FindFilterByName(&graph, QStringLiteral("asink"));
    ASSERT_TRUE(appsink);
    GstElementRef demux = FindFilterByClassIDs(&graph, {QStringLiteral("matroskademux")});
    ASSERT_TRUE(demux);

    // Subtitles play no part here.
    guint flags = 0;
    g_object_get(graph.Pipeline(), "flags", &flags, nullptr);
    g_object_set(graph.Pipeline(), "flags", flags & ~0x4u, nullptr);

    auto playFromStart = [&graph]() {
        graph.SetState(GST_STATE_PAUSED);
        graph.WaitForState(5000);
        gst_element_seek_simple(graph.Pipeline(), GST_FORMAT_TIME,
                                GstSeekFlags(GST_SEEK_FLAG_FLUSH | GST_SEEK_FLAG_ACCURATE), 0);
        graph.WaitForState(5000);
        graph.SetState(GST_STATE_PLAYING);
    };
    playFromStart();
    EXPECT_NEAR(measureFrequency(appsink.get()), 440.0, 15.0);

    EXPECT_EQ(SelectSplitterStream(&graph, demux.get(), 2, 0), -1);
    EXPECT_EQ(SelectSplitterStream(&graph, demux.get(), 1, 0), 1);
    playFromStart();
    EXPECT_NEAR(measureFrequency(appsink.get()), 880.0, 25.0);

    EXPECT_EQ(SelectSplitterStream(&graph, demux.get(), 0, 0), 0);
    playFromStart();
    EXPECT_NEAR(measureFrequency(appsink.get()), 440.0, 15.0);
}

TEST(MediaGraphBus, EndOfStreamAndErrorsArriveThroughTheEventLoop)
{
    MediaGraph graph;
    GstElement *videoSink = gst_element_factory_make("fakesink", nullptr);
    GstElement *audioSink = gst_element_factory_make("fakesink", nullptr);
    g_object_set(videoSink, "sync", FALSE, nullptr);
    g_object_set(audioSink, "sync", FALSE, nullptr);
    graph.SetVideoSink(videoSink);
    graph.SetAudioSink(audioSink);
    ASSERT_TRUE(graph.RenderFile(media().path(QStringLiteral("film.avi"))));
    QEventLoop loop;
    bool ended = false;
    QObject::connect(&graph, &MediaGraph::EndOfStream, &loop, [&] {
        ended = true;
        loop.quit();
    });
    QTimer::singleShot(10000, &loop, &QEventLoop::quit);
    graph.SetState(GST_STATE_PLAYING);
    loop.exec();
    EXPECT_TRUE(ended);

    // An error of a running graph of our own.
    MediaGraph broken;
    broken.Adopt(gst_parse_launch("filesrc location=/nonexistent/film.avi ! fakesink", nullptr));
    QEventLoop loop2;
    QString error;
    QObject::connect(&broken, &MediaGraph::ErrorMessage, &loop2, [&](const QString &text) {
        error = text;
        loop2.quit();
    });
    QTimer::singleShot(10000, &loop2, &QEventLoop::quit);
    broken.SetState(GST_STATE_PLAYING);
    loop2.exec();
    EXPECT_FALSE(error.isEmpty());
}

TEST(MediaGraphBus, FrameSeekLandsOnThatFrame)
{
    MediaGraph graph;
    GstElement *videoSink = gst_element_factory_make("appsink", "vsink");
    g_object_set(videoSink, "sync", FALSE, nullptr);
    graph.SetVideoSink(videoSink);
    const TVokMediaInfo info = openFilm(graph, media().path(QStringLiteral("film.avi")));
    GstElementRef sink = FindFilterByName(&graph, QStringLiteral("vsink"));
    ASSERT_TRUE(sink);
    for (Int64 frame : {Int64(7), Int64(13), Int64(24), Int64(0)}) {
        ASSERT_TRUE(graph.SeekFrame(frame, info.Video.FrameRate));
        graph.WaitForState(5000);
        GstSample *sample = gst_app_sink_try_pull_preroll(GST_APP_SINK(sink.get()), 5 * GST_SECOND);
        ASSERT_NE(sample, nullptr);
        const GstClockTime pts = GST_BUFFER_PTS(gst_sample_get_buffer(sample));
        gst_sample_unref(sample);
        EXPECT_EQ(Int64(pts / (GST_SECOND / 25)), frame);
    }
    EXPECT_FALSE(graph.SeekFrame(3, 0));
}

// ---- subtitle renderer ----

namespace {

// The picture at a position, as packed RGB bytes.
QByteArray frameAt(MediaGraph &graph, GstElement *appsink, gint64 position)
{
    gst_element_seek_simple(graph.Pipeline(), GST_FORMAT_TIME,
                            GstSeekFlags(GST_SEEK_FLAG_FLUSH | GST_SEEK_FLAG_ACCURATE), position);
    graph.WaitForState(5000);
    GstSample *sample = gst_app_sink_try_pull_preroll(GST_APP_SINK(appsink), 5 * GST_SECOND);
    if (!sample)
        return {};
    GstBuffer *buffer = gst_sample_get_buffer(sample);
    GstMapInfo map;
    QByteArray bytes;
    if (gst_buffer_map(buffer, &map, GST_MAP_READ)) {
        bytes = QByteArray(reinterpret_cast<const char *>(map.data), qsizetype(map.size));
        gst_buffer_unmap(buffer, &map);
    }
    gst_sample_unref(sample);
    return bytes;
}

} // namespace

TEST(MediaDetect, SelectedSubtitleStreamIsDrawnIntoThePicture)
{
    MediaGraph graph;
    GstElement *videoSink = gst_element_factory_make("appsink", "vsink");
    GstCaps *caps = gst_caps_from_string("video/x-raw,format=RGB");
    g_object_set(videoSink, "caps", caps, "sync", FALSE, nullptr);
    gst_caps_unref(caps);
    graph.SetVideoSink(videoSink);
    openFilm(graph, media().path(QStringLiteral("two.mkv")));
    GstElementRef sink = FindFilterByName(&graph, QStringLiteral("vsink"));
    ASSERT_TRUE(sink);

    // The cue runs from the first picture, so the first picture shows it or not.
    ASSERT_EQ(SelectSubtitleStream(&graph, -1), -1);
    const QByteArray hidden = frameAt(graph, sink.get(), 0);
    ASSERT_EQ(SelectSubtitleStream(&graph, 0), 0);
    // The text stream reaches the overlay on its own thread: under load the picture prerolled right after
    // the switch may come before the cue, so the seek is repeated a few times.
    QByteArray shown;
    for (int attempt = 0; attempt < 5 && (shown.isEmpty() || shown == hidden); ++attempt)
        shown = frameAt(graph, sink.get(), 0);
    ASSERT_FALSE(shown.isEmpty());
    ASSERT_EQ(shown.size(), hidden.size());
    EXPECT_NE(shown, hidden);  // the text "Hello there" is in one picture only
    // Only the lower part of the picture differs.
    const qsizetype half = shown.size() / 2;
    EXPECT_EQ(shown.left(half / 2), hidden.left(half / 2));
}


TEST(MediaDetect, EmbeddedSubtitleStreamIsShownOrHidden)
{
    MediaGraph graph;
    openFilm(graph, media().path(QStringLiteral("two.mkv")));
    GstElementRef renderer = InsertDirectVobSub(&graph);
    ASSERT_TRUE(renderer);
    EXPECT_EQ(InsertDirectVobSub(&graph), renderer);  // found again, nothing added
    EXPECT_EQ(SelectSubtitleStream(&graph, 0), 0);
    guint flags = 0;
    g_object_get(graph.Pipeline(), "flags", &flags, nullptr);
    EXPECT_TRUE(flags & 0x4);
    EXPECT_EQ(SelectSubtitleStream(&graph, 5), -1);
    g_object_get(graph.Pipeline(), "flags", &flags, nullptr);
    EXPECT_FALSE(flags & 0x4);
    EXPECT_EQ(SelectSubtitleStream(&graph, -1), -1);
}

TEST(MediaDetect, NoRendererMeansNoSubtitleStream)
{
    MediaGraph graph;
    openFilm(graph, media().path(QStringLiteral("film.avi")));
    EXPECT_EQ(SelectSubtitleStream(&graph, 0), -1);
    EXPECT_EQ(SelectSubtitleStream(nullptr, 0), -1);
}

TEST(MediaDetect, RendererGoesBetweenVideoAndSinkOfOwnGraph)
{
    MediaGraph graph;
    GstElement *pipeline =
        gst_parse_launch("videotestsrc name=vsrc num-buffers=5 ! video/x-raw,width=64,height=48 ! fakesink name=vsink",
                         nullptr);
    ASSERT_NE(pipeline, nullptr);
    graph.Adopt(pipeline);
    graph.SetState(GST_STATE_PAUSED);
    graph.WaitForState(5000);
    GstElementRef renderer = InsertDirectVobSub(&graph);
    ASSERT_TRUE(renderer);
    EXPECT_EQ(GetFilterName(&graph, renderer.get()), QString::fromLatin1(DirectVobSubFilterName));
    EXPECT_EQ(InsertDirectVobSub(&graph), renderer);
    GstElementRef sink = FindFilterByName(&graph, QStringLiteral("vsink"));
    GstPadRef sinkPad = GstPadRef::adopt(gst_element_get_static_pad(sink.get(), "sink"));
    GstElementRef feeder = GetConnectedFilter(&graph, sinkPad.get());
    ASSERT_TRUE(feeder);
    // The renderer is a bin; what feeds the sink is an element inside it.
    GstObject *parent = gst_object_get_parent(GST_OBJECT(feeder.get()));
    bool insideRenderer = false;
    for (GstObject *o = parent; o;) {
        if (o == GST_OBJECT(renderer.get()))
            insideRenderer = true;
        GstObject *next = gst_object_get_parent(o);
        gst_object_unref(o);
        o = next;
    }
    EXPECT_TRUE(insideRenderer);
    EXPECT_EQ(graph.CurrentState(), GST_STATE_PAUSED);
    EXPECT_EQ(SelectSubtitleStream(&graph, 0), -1);  // no subtitle stream feeds it
}

// ---- records and routines without a graph ----

TEST(MediaDetect, VideoBitRateIsWholeRateLessAudio)
{
    struct Case
    {
        Int64 size;
        Extended duration;
        int audioKBit;
        int audioCount;
        int expected;
    } cases[] = {
        {1000000, 8, 128, 1, 872},   // 1000 kbit/s in all
        {1000000, 8, 2000, 1, 0},    // more audio than the whole: 0
        {1000000, 0, 128, 1, 0},     // no duration
        {1000000, 8, 128, 0, 1000},  // rows beyond AudioCount do not count
    };
    for (const Case &c : cases) {
        TVokMediaInfo info;
        info.FileSize = c.size;
        info.Duration = c.duration;
        TVokAudioInfo a;
        a.KBitRate = c.audioKBit;
        info.AudioStreams = {a};
        info.AudioCount = c.audioCount;
        ComputeVideoKBitRate(info);
        EXPECT_EQ(info.Video.KBitRate, c.expected);
    }
}

TEST(MediaDetect, ContainerKindNames)
{
    const char *names[] = {"", "AVI", "MPEG-1", "MPEG-2", "OGM", "WMV", "ASF", "Matroska", ""};
    for (int k = 0; k <= 8; ++k)
        EXPECT_EQ(ContainerKindName(quint8(k)), QString::fromLatin1(names[k]));
}

TEST(MediaDetect, CapsAreDescribedLikeMediaTypes)
{
    EnsureGStreamer();
    struct Case
    {
        const char *caps;
        const char *kind;
        quint32 fourcc;
        int width, height;
        double fps;
        int tag, rate, channels, kbit;
    } cases[] = {
        {"video/x-xvid,width=720,height=576,framerate=25/1", "Video", 0x44495658, 720, 576, 25.0, 0, 0, 0, 0},
        {"video/x-divx,divxversion=5,width=640,height=480,framerate=24000/1001", "Video", 0x30355844, 640, 480,
         23.976023976, 0, 0, 0, 0},
        {"video/mpeg,mpegversion=1,systemstream=false,width=352,height=288,framerate=0/1", "Video", 0xFFFFFF02, 352,
         288, 0.0, 0, 0, 0, 0},
        {"video/x-h264,width=8,height=8", "Video", 0x34363248, 8, 8, 0.0, 0, 0, 0, 0},
        {"video/x-theora,width=8,height=8", "Video", 0, 8, 8, 0.0, 0, 0, 0, 0},
        {"audio/mpeg,mpegversion=1,layer=3,rate=44100,channels=2,bitrate=128000", "Audio", 0, 0, 0, 0, 0x55, 44100, 2,
         128},
        {"audio/mpeg,mpegversion=1,layer=2,rate=48000,channels=2,bitrate=96496", "Audio", 0, 0, 0, 0, 0x50, 48000, 2,
         96},
        {"audio/x-vorbis,rate=48000,channels=6", "Audio", 0, 0, 0, 0, 0xFF0A, 48000, 6, 0},
        {"audio/x-raw,format=S16LE,layout=interleaved,rate=44100,channels=2", "Audio", 0, 0, 0, 0, 1, 44100, 2, 1411},
        {"audio/x-ac3,rate=48000,channels=6", "Audio", 0, 0, 0, 0, 0x2000, 48000, 6, 0},
        {"application/x-ass", "Subtitles", 0, 0, 0, 0, 0, 0, 0, 0},
        {"text/x-raw,format=utf8", "Subtitles", 0, 0, 0, 0, 0, 0, 0, 0},
        {"application/x-id3", "{application/x-id3}", 0, 0, 0, 0, 0, 0, 0, 0},
    };
    for (const Case &c : cases) {
        GstCaps *caps = gst_caps_from_string(c.caps);
        ASSERT_NE(caps, nullptr) << c.caps;
        TVokStreamInfo info;
        DescribeMediaType(caps, info);
        gst_caps_unref(caps);
        EXPECT_EQ(info.KindName, QString::fromLatin1(c.kind)) << c.caps;
        EXPECT_EQ(info.Video.FourCC, c.fourcc) << c.caps;
        EXPECT_EQ(info.Video.Width, c.width) << c.caps;
        EXPECT_EQ(info.Video.Height, c.height) << c.caps;
        EXPECT_NEAR(double(info.Video.FrameRate), c.fps, 1e-6) << c.caps;
        EXPECT_EQ(info.Audio.FormatTag, c.tag) << c.caps;
        EXPECT_EQ(info.Audio.SampleRate, c.rate) << c.caps;
        EXPECT_EQ(info.Audio.Channels, c.channels) << c.caps;
        EXPECT_EQ(info.Audio.KBitRate, c.kbit) << c.caps;
    }
    TVokStreamInfo none;
    DescribeMediaType(nullptr, none);
    EXPECT_EQ(none.KindName, QStringLiteral("{}"));
    EXPECT_EQ(StreamCaption(nullptr, nullptr), QString());
}

TEST(MediaDetect, RawVideoBitDepthFromPixelFormat)
{
    EnsureGStreamer();
    struct Case
    {
        const char *format;
        int depth;
        quint32 fourcc;
    } cases[] = {{"I420", 12, 0x30323449}, {"YUY2", 16, 0x32595559}, {"RGB", 24, 0}};
    for (const Case &c : cases) {
        GstCaps *caps = gst_caps_new_simple("video/x-raw", "format", G_TYPE_STRING, c.format, "width", G_TYPE_INT, 16,
                                            "height", G_TYPE_INT, 16, "framerate", GST_TYPE_FRACTION, 25, 1, nullptr);
        TVokStreamInfo info;
        DescribeMediaType(caps, info);
        gst_caps_unref(caps);
        EXPECT_EQ(info.Video.BitDepth, c.depth) << c.format;
        EXPECT_EQ(info.Video.FourCC, c.fourcc) << c.format;
    }
}

// ---- DVD ----

TEST(MediaDetect, DVDTitleTableFromIfoFiles)
{
    const QString folder = media().dvd();
    ASSERT_TRUE(QFile::exists(folder + QStringLiteral("/VIDEO_TS/VIDEO_TS.IFO"))) << "dvdauthor made no disc";
    TVokDVDInfo info;
    GetDVDInfoFromPath(folder, info);
    ASSERT_EQ(info.TitleCount, 1u);
    ASSERT_EQ(info.Titles.size(), 2);  // one more than the titles
    EXPECT_EQ(info.Titles[0].Chapters, 2u);
    EXPECT_EQ(info.Titles[0].TitleAttributes.Video.FrameRate, 25.0L);
    EXPECT_EQ(info.Titles[0].TitleAttributes.Video.MpegVersion, 2);
    EXPECT_EQ(info.Titles[0].TitleAttributes.Video.Height, 576);
    EXPECT_EQ(info.Titles[1].Chapters, 0u);

    // The same through the VIDEO_TS folder itself; a folder without a disc gives nothing.
    TVokDVDInfo again;
    GetDVDInfoFromPath(folder + QStringLiteral("/VIDEO_TS"), again);
    EXPECT_EQ(again.TitleCount, 1u);
    TVokDVDInfo none;
    GetDVDInfoFromPath(media().dir() + QStringLiteral("/nothing-here"), none);
    EXPECT_EQ(none.TitleCount, 0u);
    EXPECT_TRUE(none.Titles.isEmpty());

    MediaGraph graph;
    TVokDVDInfo empty;
    GetDVDInfo(&graph, empty);  // not a DVD graph
    EXPECT_EQ(empty.TitleCount, 0u);
}

TEST(MediaDetect, DVDFolderPlaysThroughDvdSource)
{
    const QString folder = media().dvd();
    MediaGraph graph;
    ASSERT_TRUE(graph.RenderDVD(folder)) << graph.LastError().toStdString();
    EXPECT_TRUE(graph.IsDVD());
    EXPECT_TRUE(FindFilterByClassIDs(&graph, {QStringLiteral("rsndvdsrc"), QStringLiteral("dvdreadsrc")})
                || DetectMatroskaSplitter(&graph) == 0);
    TVokDVDInfo dvd;
    GetDVDInfo(&graph, dvd);
    EXPECT_EQ(dvd.TitleCount, 1u);
    TVokMediaInfo info;
    DetectMediaStreams(QString(), &graph, true, info, 0);
    EXPECT_GT(info.Graph.Count, 0);
    EXPECT_TRUE(info.FileName.isEmpty());  // detection ends after the graph walk for a DVD

    MediaGraph missing;
    EXPECT_FALSE(missing.RenderDVD(media().dir() + QStringLiteral("/nothing-here")));
    EXPECT_FALSE(missing.LastError().isEmpty());
}

TEST(MediaDetect, EncryptedDVDIsRefusedWithAClearMessage)
{
    // A copy of the test disc whose first video packet is marked as scrambled (CSS).
    const QString folder = media().dvd();
    const QString copy = media().path(QStringLiteral("dvd-css"));
    QDir().mkpath(copy + QStringLiteral("/VIDEO_TS"));
    for (const QString &name : QDir(folder + QStringLiteral("/VIDEO_TS")).entryList(QDir::Files))
        QFile::copy(folder + QStringLiteral("/VIDEO_TS/") + name, copy + QStringLiteral("/VIDEO_TS/") + name);
    QFile vob(copy + QStringLiteral("/VIDEO_TS/VTS_01_1.VOB"));
    ASSERT_TRUE(vob.open(QIODevice::ReadWrite));
    bool marked = false;
    for (qint64 pack = 0; pack < 64 && !marked; ++pack) {
        vob.seek(pack * 2048);
        QByteArray block = vob.read(2048);
        if (block.size() < 2048 || !block.startsWith(QByteArray("\x00\x00\x01\xBA", 4)))
            continue;
        const int pes = 14 + (block[13] & 0x07);
        if (block.mid(pes, 4) == QByteArray("\x00\x00\x01\xE0", 4)) {
            block[pes + 6] = char(block[pes + 6] | 0x10);
            vob.seek(pack * 2048);
            vob.write(block);
            marked = true;
        }
    }
    vob.close();
    ASSERT_TRUE(marked);

    MediaGraph graph;
    EXPECT_FALSE(graph.RenderDVD(copy));
    EXPECT_TRUE(graph.LastError().contains(QStringLiteral("encrypted"))) << graph.LastError().toStdString();
    EXPECT_TRUE(graph.IsEmpty());
    EXPECT_FALSE(graph.IsDVD());
}
