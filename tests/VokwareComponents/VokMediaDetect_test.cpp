// Media detection, graph routines and subtitle/audio stream selection on real GStreamer graphs
// built over tiny generated films.
#include "GStreamerStarted.h"
#include "HangDeadline.h"
#include "VokMediaDetect.h"

#include "DelphiMath.h"
#include "DirectVobSubFilter.h"
#include "FourCC.h"
#include "MediaFixture.h"
#include "MediaWait.h"

#include <QProcess>
#include <QSet>
#include <QSignalSpy>
#include <QUrl>
#include <gst/app/gstappsink.h>
#include <gst/app/gstappsrc.h>
#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <mutex>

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

TEST(MediaDetect, RowsOfStreamsWhoseTagsAreStillOnTheirWayCarryLanguagesAndNames)
{
    // A track's tags reach playbin's stream choice with the track's first data, through a queue and the
    // decoder; a track that is not played may lag behind the prerolled film. Here no tags get into the queue
    // behind the demuxer nor into the stream choice: the rows carry the names and languages the demuxer has
    // sent out all the same.
    MediaGraph graph;
    const QString file = media().path(QStringLiteral("two.mkv"));
    GstElement *playbin = gst_element_factory_make("playbin", nullptr);
    ASSERT_NE(playbin, nullptr);
    g_object_set(playbin, "uri", QUrl::fromLocalFile(file).toString(QUrl::FullyEncoded).toUtf8().constData(),
                 "video-sink", gst_element_factory_make("fakesink", nullptr), "audio-sink",
                 gst_element_factory_make("fakesink", nullptr), nullptr);
    auto holdTags = +[](GstElement *, GstPad *pad, gpointer) {
        if (GST_PAD_IS_SINK(pad))
            gst_pad_add_probe(
                pad, GST_PAD_PROBE_TYPE_EVENT_DOWNSTREAM,
                [](GstPad *, GstPadProbeInfo *info, gpointer) {
                    return GST_EVENT_TYPE(GST_PAD_PROBE_INFO_EVENT(info)) == GST_EVENT_TAG ? GST_PAD_PROBE_DROP
                                                                                         : GST_PAD_PROBE_OK;
                },
                nullptr, nullptr);
    };
    g_signal_connect(playbin, "deep-element-added",
                     G_CALLBACK(+[](GstBin *, GstBin *, GstElement *element, gpointer hold) {
                         GstElementFactory *factory = gst_element_get_factory(element);
                         const char *name = factory ? gst_plugin_feature_get_name(GST_PLUGIN_FEATURE(factory)) : "";
                         if (qstrcmp(name, "multiqueue") == 0 || qstrcmp(name, "input-selector") == 0)
                             g_signal_connect(element, "pad-added", G_CALLBACK(hold), nullptr);
                     }),
                     reinterpret_cast<gpointer>(holdTags));
    graph.Adopt(playbin);
    ASSERT_TRUE(ReachState(graph, GST_STATE_PAUSED));
    TVokMediaInfo info;
    DetectMediaStreams(file, &graph, true, info, DetectMatroskaSplitter(&graph));
    ASSERT_EQ(info.AudioCount, 2);
    EXPECT_EQ(info.AudioStreams[0].Name, QStringLiteral("English track"));
    EXPECT_EQ(info.AudioStreams[0].LCID, 9u);
    EXPECT_EQ(info.AudioStreams[1].Name, QStringLiteral("German track"));
    EXPECT_EQ(info.AudioStreams[1].LCID, 7u);
    ASSERT_EQ(info.SubtitleCount, 1);
    EXPECT_EQ(info.SubtitleStreams[0].Language, QStringLiteral("cze"));
    EXPECT_EQ(info.SubtitleStreams[0].Name, QStringLiteral("Czech subs"));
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
    ASSERT_TRUE(graph.RenderFile(file)) << graph.LastError().toStdString();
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
    ASSERT_TRUE(graph.RenderFile(media().path(QStringLiteral("film.avi")))) << graph.LastError().toStdString();
    ASSERT_TRUE(ReachState(graph, GST_STATE_PLAYING));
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
    ASSERT_TRUE(ReachState(graph, GST_STATE_PAUSED));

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
        GstSample *sample = NextSample(appsink);
        if (!sample) {
            ADD_FAILURE() << "the sound ended or stopped before 0.8 s";
            break;
        }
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
    // Both sinks keep to the clock, as the player's do. Unsynchronised, the sound (pulled as fast as the
    // test reads it) ran ahead of the picture on a busy machine until the demuxer, held by a full picture
    // queue behind the paused picture sink, had no sound left to give for the pause: it never completed.
    GstElement *audioBin = gst_parse_bin_from_description(
        "audioconvert ! audioresample ! appsink name=asink sync=true "
        "caps=audio/x-raw,format=S16LE,channels=1,rate=44100",
        TRUE, nullptr);
    ASSERT_NE(audioBin, nullptr);
    GstElement *videoSink = gst_element_factory_make("fakesink", nullptr);
    g_object_set(videoSink, "sync", TRUE, nullptr);
    graph.SetAudioSink(audioBin);
    graph.SetVideoSink(videoSink);
    const TVokMediaInfo info = openFilm(graph, media().path(QStringLiteral("two.mkv")));
    ASSERT_EQ(info.AudioCount, 2);
    GstElementRef appsink = FindFilterByName(&graph, QStringLiteral("asink"));
    ASSERT_TRUE(appsink);
    GstElementRef demux = FindFilterByClassIDs(&graph, {QStringLiteral("matroskademux")});
    ASSERT_TRUE(demux);

    // The stream is switched while the sound runs (the sink may hold a buffer of the old stream when the
    // graph pauses), then the graph pauses and plays again from the start.
    auto playFromStart = [&graph]() -> ::testing::AssertionResult {
        ::testing::AssertionResult done = ReachState(graph, GST_STATE_PAUSED);
        if (done)
            done = SeekAndWait(graph, 0);
        if (done)
            done = ReachState(graph, GST_STATE_PLAYING);
        return done;
    };
    ASSERT_TRUE(playFromStart());
    EXPECT_NEAR(measureFrequency(appsink.get()), 440.0, 15.0);

    EXPECT_EQ(SelectSplitterStream(&graph, demux.get(), 2, 0), -1);
    EXPECT_EQ(SelectSplitterStream(&graph, demux.get(), 1, 0), 1);
    ASSERT_TRUE(playFromStart());
    EXPECT_NEAR(measureFrequency(appsink.get()), 880.0, 25.0);

    EXPECT_EQ(SelectSplitterStream(&graph, demux.get(), 0, 0), 0);
    ASSERT_TRUE(playFromStart());
    EXPECT_NEAR(measureFrequency(appsink.get()), 440.0, 15.0);

    // Switched while paused, then sought: the seek ends and the new stream is heard.
    ASSERT_TRUE(ReachState(graph, GST_STATE_PAUSED));
    EXPECT_EQ(SelectSplitterStream(&graph, demux.get(), 1, 0), 1);
    ASSERT_TRUE(playFromStart());
    EXPECT_NEAR(measureFrequency(appsink.get()), 880.0, 25.0);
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
    ASSERT_TRUE(graph.RenderFile(media().path(QStringLiteral("film.avi")))) << graph.LastError().toStdString();
    // The spy is in place before the graph plays, and the bus is read only by the event loop of its wait.
    QSignalSpy ended(&graph, &MediaGraph::EndOfStream);
    ASSERT_TRUE(graph.SetState(GST_STATE_PLAYING));
    EXPECT_TRUE(ended.wait(MediaDeadlineMs)) << "the end of the film was not reported";

    // An error of a running graph of our own.
    MediaGraph broken;
    broken.Adopt(gst_parse_launch("filesrc location=/nonexistent/film.avi ! fakesink", nullptr));
    QSignalSpy error(&broken, &MediaGraph::ErrorMessage);
    broken.SetState(GST_STATE_PLAYING);
    ASSERT_TRUE(error.wait(MediaDeadlineMs)) << "the error was not reported";
    EXPECT_FALSE(error.first().first().toString().isEmpty());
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
        ASSERT_TRUE(graph.WaitForState(MediaDeadlineMs)) << "the seek to frame " << frame << " did not end";
        GstSample *sample = PrerollSample(sink.get());
        ASSERT_NE(sample, nullptr) << "no picture at frame " << frame;
        const GstClockTime pts = GST_BUFFER_PTS(gst_sample_get_buffer(sample));
        gst_sample_unref(sample);
        EXPECT_EQ(Int64(pts / (GST_SECOND / 25)), frame);
    }
    EXPECT_FALSE(graph.SeekFrame(3, 0));
}

// ---- subtitle renderer ----

namespace {

// The bytes of a sample's picture (packed RGB); the sample is released.
QByteArray pictureOf(GstSample *sample, GstClockTime *pts = nullptr)
{
    if (!sample)
        return {};
    GstBuffer *buffer = gst_sample_get_buffer(sample);
    if (pts)
        *pts = GST_BUFFER_PTS(buffer);
    GstMapInfo map;
    QByteArray bytes;
    if (gst_buffer_map(buffer, &map, GST_MAP_READ)) {
        bytes = QByteArray(reinterpret_cast<const char *>(map.data), qsizetype(map.size));
        gst_buffer_unmap(buffer, &map);
    }
    gst_sample_unref(sample);
    return bytes;
}

// Watches the subtitle renderers (textoverlay, or the factory named with its subtitle input) of a graph:
// tells when a subtitle buffer has reached one since the last flush, and makes a textoverlay hold each
// picture until its text is there. Playbin makes its renderer with that hold switched off, so that a
// picture may pass before its text; a test that looks at one picture needs it on. Renderers are made by
// playbin on a streaming thread when subtitles are switched on: every renderer there is or comes is watched.
class CueAtRenderer
{
public:
    explicit CueAtRenderer(GstElement *pipeline, const char *factory = "textoverlay", const char *input = "text_sink")
        : m_pipeline(pipeline), m_factory(factory), m_input(input)
    {
        m_handler = g_signal_connect(pipeline, "deep-element-added", G_CALLBACK(&CueAtRenderer::added), this);
        GstIterator *it = gst_bin_iterate_all_by_element_factory_name(GST_BIN(pipeline), factory);
        GValue item = G_VALUE_INIT;
        while (it && gst_iterator_next(it, &item) == GST_ITERATOR_OK) {
            watch(GST_ELEMENT(g_value_get_object(&item)));
            g_value_reset(&item);
        }
        g_value_unset(&item);
        if (it)
            gst_iterator_free(it);
    }
    ~CueAtRenderer()
    {
        g_signal_handler_disconnect(m_pipeline, m_handler);
        std::lock_guard<std::mutex> lock(m_mutex);
        for (auto &[pad, probe] : m_probes) {
            gst_pad_remove_probe(pad, probe);
            gst_object_unref(pad);
        }
    }
    // Waits until a text buffer has come after the last flush; false once the deadline has passed.
    bool wait()
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        return m_arrived.wait_for(lock, std::chrono::milliseconds(MediaDeadlineMs), [this] { return m_cue; });
    }
    // Waits until Count text buffers in all have come; false once the deadline has passed.
    bool waitForCues(int count)
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        return m_arrived.wait_for(lock, std::chrono::milliseconds(MediaDeadlineMs),
                                  [this, count] { return m_cues >= count; });
    }

private:
    static void added(GstBin *, GstBin *, GstElement *element, gpointer self)
    {
        GstElementFactory *factory = gst_element_get_factory(element);
        auto *me = static_cast<CueAtRenderer *>(self);
        if (factory && qstrcmp(gst_plugin_feature_get_name(GST_PLUGIN_FEATURE(factory)), me->m_factory) == 0)
            me->watch(element);
    }
    void watch(GstElement *renderer)
    {
        if (g_object_class_find_property(G_OBJECT_GET_CLASS(renderer), "wait-text"))
            g_object_set(renderer, "wait-text", TRUE, nullptr);
        GstPad *pad = gst_element_get_static_pad(renderer, m_input);
        if (!pad)
            return;
        const gulong probe = gst_pad_add_probe(
            pad, GstPadProbeType(GST_PAD_PROBE_TYPE_BUFFER | GST_PAD_PROBE_TYPE_EVENT_FLUSH),
            [](GstPad *, GstPadProbeInfo *info, gpointer self) {
                auto *me = static_cast<CueAtRenderer *>(self);
                std::lock_guard<std::mutex> lock(me->m_mutex);
                me->m_cue = (GST_PAD_PROBE_INFO_TYPE(info) & GST_PAD_PROBE_TYPE_BUFFER) != 0;
                if (me->m_cue) {
                    ++me->m_cues;
                    me->m_arrived.notify_all();
                }
                return GST_PAD_PROBE_OK;
            },
            this, nullptr);
        std::lock_guard<std::mutex> lock(m_mutex);
        m_probes.append({pad, probe});
    }

    GstElement *m_pipeline;
    const char *m_factory;
    const char *m_input;
    gulong m_handler = 0;
    std::mutex m_mutex;
    std::condition_variable m_arrived;
    bool m_cue = false;
    int m_cues = 0;
    QList<QPair<GstPad *, gulong>> m_probes;
};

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

    // The cue runs from 0 to 1.9 s. Without subtitles, the picture at 0.2 s.
    constexpr GstClockTime at = 200 * GST_MSECOND;
    ASSERT_EQ(SelectSubtitleStream(&graph, -1), -1);
    ASSERT_TRUE(SeekAndWait(graph, at));
    GstClockTime pts = GST_CLOCK_TIME_NONE;
    const QByteArray hidden = pictureOf(PrerollSample(sink.get()), &pts);
    ASSERT_FALSE(hidden.isEmpty()) << "no picture at 0.2 s";
    ASSERT_EQ(pts, at);

    // With the stream shown. Playbin puts its renderer in when the text stream flows after the switch: a
    // first seek lets it flow until the cue has reached the renderer; the picture of the second seek then
    // passes through the renderer, which holds it until its text is there.
    CueAtRenderer cue(graph.Pipeline());
    ASSERT_EQ(SelectSubtitleStream(&graph, 0), 0);
    ASSERT_TRUE(SeekAndWait(graph, 0));
    ASSERT_TRUE(cue.wait()) << "the cue never reached the subtitle renderer";
    ASSERT_TRUE(SeekAndWait(graph, at));
    const QByteArray shown = pictureOf(PrerollSample(sink.get()), &pts);
    ASSERT_FALSE(shown.isEmpty()) << "no picture at 0.2 s with subtitles";
    ASSERT_EQ(pts, at);
    ASSERT_EQ(shown.size(), hidden.size());
    EXPECT_NE(shown, hidden);  // the text "Hello there" is drawn
    // Only the lower part of the picture differs.
    const qsizetype half = shown.size() / 2;
    EXPECT_EQ(shown.left(half / 2), hidden.left(half / 2));
}

TEST(MediaDetect, SubtitleTagsMeetingAFlushingPictureLeaveTheSubtitlesOn)
{
    // A seek flushes the picture before the subtitles: a subtitle stream's tags that reach the renderer in
    // between find its picture output flushing. The renderer goes on getting the stream's cues all the same.
    // The picture keeps coming (a live source, playing): the overlay puts its renderer in with the first
    // picture after the subtitle stream's type is known, whichever of the two streams starts first.
    MediaGraph graph;
    graph.Adopt(gst_parse_launch("videotestsrc is-live=true ! video/x-raw,width=160,height=120,framerate=25/1 ! "
                                 "subtitleoverlay name=overlay ! fakesink sync=false "
                                 "appsrc name=text format=time caps=text/x-raw,format=utf8 ! queue ! "
                                 "overlay.subtitle_sink",
                                 nullptr));
    ASSERT_TRUE(graph.Pipeline());
    GstElementRef text = FindFilterByName(&graph, QStringLiteral("text"));
    GstElementRef overlay = GstElementRef::adopt(gst_bin_get_by_name(GST_BIN(graph.Pipeline()), "overlay"));
    ASSERT_TRUE(text && overlay);
    auto pushCue = [&](GstClockTime at, const char *line) {
        GstBuffer *cue = gst_buffer_new_memdup(line, strlen(line));
        GST_BUFFER_PTS(cue) = at;
        GST_BUFFER_DURATION(cue) = 10 * GST_SECOND;
        return gst_app_src_push_buffer(GST_APP_SRC(text.get()), cue) == GST_FLOW_OK;
    };
    CueAtRenderer cues(graph.Pipeline());
    ASSERT_TRUE(pushCue(0, "Hello"));
    ASSERT_TRUE(ReachState(graph, GST_STATE_PLAYING));
    ASSERT_TRUE(cues.waitForCues(1)) << "the first cue never reached the subtitle renderer";

    GstPadRef picture = GstPadRef::adopt(gst_element_get_static_pad(overlay.get(), "video_sink"));
    ASSERT_TRUE(gst_pad_send_event(picture.get(), gst_event_new_flush_start()));
    GstTagList *tags = gst_tag_list_new(GST_TAG_LANGUAGE_CODE, "cs", nullptr);
    ASSERT_TRUE(gst_element_send_event(text.get(), gst_event_new_tag(tags)));
    ASSERT_TRUE(pushCue(10 * GST_SECOND, "there"));
    EXPECT_TRUE(cues.waitForCues(2)) << "the subtitles were switched off";
    gst_pad_send_event(picture.get(), gst_event_new_flush_stop(TRUE));
}

TEST(MediaDetect, SubpictureTagsDoNotHoldTheSubpicturesBackBehindTheWaitingPicture)
{
    // A DVD subpicture stream brings its language just before its first packet when it is switched to (a
    // title playing again after the disc's menu, a stream chosen). The picture's thread meanwhile waits in
    // its sink, the way there held, as a sink holds it until each picture's time; here the sink's input
    // holds the picture until the test lets it go. The packet behind the language reaches the subpicture
    // renderer all the same. The picture keeps coming until then (a live source, playing): the overlay puts
    // its renderer in with the first picture after the subpicture stream's type is known.
    MediaGraph graph;
    graph.Adopt(gst_parse_launch("videotestsrc is-live=true ! video/x-raw,width=720,height=576,framerate=25/1 ! "
                                 "subtitleoverlay name=overlay ! fakesink name=picture sync=false "
                                 "appsrc name=subpictures format=time caps=subpicture/x-dvd ! queue ! "
                                 "overlay.subtitle_sink",
                                 nullptr));
    ASSERT_TRUE(graph.Pipeline());
    GstElementRef subpictures = FindFilterByName(&graph, QStringLiteral("subpictures"));
    GstElementRef picture = FindFilterByName(&graph, QStringLiteral("picture"));
    ASSERT_TRUE(subpictures && picture);
    // An empty packet (its size field 0): the renderer takes it in and draws nothing.
    auto pushPacket = [&](GstClockTime at) {
        GstBuffer *packet = gst_buffer_new_and_alloc(2);
        gst_buffer_memset(packet, 0, 0, 2);
        GST_BUFFER_PTS(packet) = at;
        return gst_app_src_push_buffer(GST_APP_SRC(subpictures.get()), packet) == GST_FLOW_OK;
    };
    CueAtRenderer packets(graph.Pipeline(), "dvdspu", "subpicture");
    ASSERT_TRUE(pushPacket(0));
    ASSERT_TRUE(ReachState(graph, GST_STATE_PLAYING));
    ASSERT_TRUE(packets.waitForCues(1)) << "the first packet never reached the subpicture renderer";

    // The sink's input holds the next picture (and its thread) until the probe goes.
    struct Hold {
        std::mutex mutex;
        std::condition_variable held;
        bool holding = false;
    } hold;
    GstPadRef sinkInput = GstPadRef::adopt(gst_element_get_static_pad(picture.get(), "sink"));
    const gulong holding = gst_pad_add_probe(
        sinkInput.get(), GstPadProbeType(GST_PAD_PROBE_TYPE_BLOCK | GST_PAD_PROBE_TYPE_BUFFER),
        [](GstPad *, GstPadProbeInfo *, gpointer data) {
            auto *h = static_cast<Hold *>(data);
            std::lock_guard<std::mutex> lock(h->mutex);
            h->holding = true;
            h->held.notify_all();
            return GST_PAD_PROBE_OK;
        },
        &hold, nullptr);
    bool held = false;
    {
        std::unique_lock<std::mutex> lock(hold.mutex);
        held = hold.held.wait_for(lock, std::chrono::milliseconds(MediaDeadlineMs), [&] { return hold.holding; });
    }
    EXPECT_TRUE(held) << "no picture came to the sink";
    if (held) {
        GstTagList *tags = gst_tag_list_new(GST_TAG_LANGUAGE_CODE, "de", nullptr);
        EXPECT_TRUE(gst_element_send_event(subpictures.get(), gst_event_new_tag(tags)));
        EXPECT_TRUE(pushPacket(GST_SECOND));
        EXPECT_TRUE(packets.waitForCues(2)) << "the packet behind the language waited for the picture";
    }
    gst_pad_remove_probe(sinkInput.get(), holding);
}

TEST(MediaDetect, EmbeddedSubtitleStreamIsShownOrHiddenWithoutRebuildingTheGraph)
{
    // A choice turns the subtitle overlay's switch and playbin's current-text only: playbin's flags stay as
    // the graph was built (a change made playbin relink the picture's input under the next seek, whose
    // flush was lost there: the seek never ended). What the picture shows follows the choice all the same.
    MediaGraph graph;
    GstElement *videoSink = gst_element_factory_make("appsink", "vsink");
    GstCaps *caps = gst_caps_from_string("video/x-raw,format=RGB");
    g_object_set(videoSink, "caps", caps, "sync", FALSE, nullptr);
    gst_caps_unref(caps);
    graph.SetVideoSink(videoSink);
    openFilm(graph, media().path(QStringLiteral("two.mkv")));
    GstElementRef sink = FindFilterByName(&graph, QStringLiteral("vsink"));
    ASSERT_TRUE(sink);
    GstElementRef renderer = InsertDirectVobSub(&graph);
    ASSERT_TRUE(renderer);
    EXPECT_EQ(InsertDirectVobSub(&graph), renderer);  // found again, nothing added
    guint built = 0;
    g_object_get(graph.Pipeline(), "flags", &built, nullptr);
    ASSERT_TRUE(built & 0x4u) << "the film's text streams are part of the graph as it is built";

    // The picture at 0.2 s (the cue runs from 0 to 1.9 s), with its cue or without it.
    CueAtRenderer cue(graph.Pipeline());
    constexpr GstClockTime at = 200 * GST_MSECOND;
    auto picture = [&]() -> QByteArray {
        if (!SeekAndWait(graph, at))
            return {};
        return pictureOf(PrerollSample(sink.get()));
    };
    ASSERT_EQ(SelectSubtitleStream(&graph, -1), -1);
    const QByteArray hidden = picture();
    ASSERT_FALSE(hidden.isEmpty());
    struct Step {
        int stream;
        int result;
    } steps[] = {{0, 0}, {5, -1}, {0, 0}, {-1, -1}, {0, 0}};
    for (const Step &step : steps) {
        SCOPED_TRACE(step.stream);
        EXPECT_EQ(SelectSubtitleStream(&graph, step.stream), step.result);
        EXPECT_EQ(graph.FilmSubtitleStreamShown(), step.result);
        const QByteArray shown = picture();
        ASSERT_EQ(shown.size(), hidden.size());
        EXPECT_EQ(shown != hidden, step.result >= 0) << "the text \"Hello there\" is drawn when the stream is chosen";
        guint flags = 0;
        g_object_get(graph.Pipeline(), "flags", &flags, nullptr);
        EXPECT_EQ(flags, built);
    }
}

// A film's subtitles made of pictures (a VobSub stream) are drawn by a renderer without a switch of its
// own (dvdspu): a turn of the overlay's switch would make the overlay rebuild its inside, and back, the
// relinking under which a seek's flush was lost. Hidden, they end at the overlay's input instead: the
// overlay is never rebuilt for a choice, and the pictures show the stream's boxes only while it is chosen.
TEST(MediaDetect, PictureSubtitlesAreShownOrHiddenWithoutRebuildingTheOverlay)
{
    // The title of the DVD of streams with one of its subpicture streams (a white box from 0.5 s to 1.3 s,
    // from 1.7 s to 2.5 s, ...), as a Matroska film.
    const QString title = media().dvdOfStreams() + QStringLiteral("/VIDEO_TS/VTS_01_1.VOB");
    const QString film = media().scratch() + QStringLiteral("/vobsub.mkv");
    QProcess ffmpeg;
    ffmpeg.start(QStringLiteral("ffmpeg"), {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-y"),
                                            QStringLiteral("-fflags"), QStringLiteral("+genpts"), QStringLiteral("-probesize"), QStringLiteral("50M"), QStringLiteral("-analyzeduration"),
                                            QStringLiteral("10M"), QStringLiteral("-i"), title, QStringLiteral("-map"),
                                            QStringLiteral("0:v"), QStringLiteral("-map"), QStringLiteral("0:s:0"),
                                            QStringLiteral("-c"), QStringLiteral("copy"), film});
    ASSERT_TRUE(ffmpeg.waitForFinished(HangDeadlineMs) && ffmpeg.exitCode() == 0) << ffmpeg.readAllStandardError().constData();

    MediaGraph graph;
    graph.SetVideoSinkFactory([] {
        GstElement *sink = gst_element_factory_make("appsink", "vsink");
        GstCaps *caps = gst_caps_from_string("video/x-raw,format=RGB");
        g_object_set(sink, "caps", caps, "sync", TRUE, nullptr);
        gst_caps_unref(caps);
        return sink;
    });
    // What is made inside the graph's subtitle overlays from now on.
    std::atomic<int> madeInOverlays{0};
    openFilm(graph, film);
    gint textStreams = 0;
    g_object_get(graph.Pipeline(), "n-text", &textStreams, nullptr);
    ASSERT_EQ(textStreams, 1);
    GstElementRef sink = FindFilterByName(&graph, QStringLiteral("vsink"));
    ASSERT_TRUE(sink);
    GstElementRef overlay;
    GstIterator *overlays = gst_bin_iterate_all_by_element_factory_name(GST_BIN(graph.Pipeline()), "subtitleoverlay");
    GValue item = G_VALUE_INIT;
    if (gst_iterator_next(overlays, &item) == GST_ITERATOR_OK)
        overlay = GstElementRef::share(GST_ELEMENT(g_value_get_object(&item)));
    g_value_unset(&item);
    gst_iterator_free(overlays);
    ASSERT_TRUE(overlay) << "playbin made no subtitle overlay";
    const gulong watch = g_signal_connect(overlay.get(), "deep-element-added",
                                          G_CALLBACK(+[](GstBin *, GstBin *, GstElement *, gpointer count) {
                                              ++*static_cast<std::atomic<int> *>(count);
                                          }),
                                          &madeInOverlays);
    // Which of the disc's two streams ffmpeg took first is its own choice: either box counts.
    const QRect boxes[] = {MediaFixture::DVDStreamBox(0), MediaFixture::DVDStreamBox(1)};
    // Whether the pictures the playing film shows up to Until show the box (Shown); false when the film
    // stops before.
    auto boxShownUntil = [&](GstClockTime Until, bool &Shown) {
        for (;;) {
            GstSample *sample = NextSample(sink.get());
            if (!sample)
                return false;
            GstClockTime pts = GST_CLOCK_TIME_NONE;
            const QByteArray rgb = pictureOf(sample, &pts);
            for (const QRect &box : boxes) {
                const qsizetype at = (qsizetype(box.center().y()) * 720 + box.center().x()) * 3;
                if (rgb.size() >= 720 * 576 * 3 && quint8(rgb[at]) > 150 && quint8(rgb[at + 1]) > 150)
                    Shown = true;
            }
            if (pts >= Until)
                return true;
        }
    };
    // Plays the film's first 2.6 s: whether a picture shows the box.
    auto boxShown = [&]() -> bool {
        EXPECT_TRUE(SeekAndWait(graph, 0));
        EXPECT_TRUE(ReachState(graph, GST_STATE_PLAYING));
        bool shown = false;
        boxShownUntil(2600 * GST_MSECOND, shown);
        EXPECT_TRUE(ReachState(graph, GST_STATE_PAUSED));
        return shown;
    };
    struct Step {
        int stream;
        bool shown;
    } const steps[] = {{-1, false}, {0, true}, {-1, false}, {0, true}};
    for (const Step &step : steps) {
        SCOPED_TRACE(step.stream);
        EXPECT_EQ(SelectSubtitleStream(&graph, step.stream), step.shown ? 0 : -1);
        EXPECT_EQ(boxShown(), step.shown);
        gboolean silent = TRUE;
        g_object_get(overlay.get(), "silent", &silent, nullptr);
        EXPECT_FALSE(silent) << "the overlay's switch was turned";
    }

    // Chosen while the film plays, with no seek of the caller's own: hidden since the film's start, while
    // the demuxer read on ahead of the picture, the stream is drawn from its next box on (1.7 s to 2.5 s).
    EXPECT_EQ(SelectSubtitleStream(&graph, -1), -1);
    ASSERT_TRUE(SeekAndWait(graph, 0));
    ASSERT_TRUE(ReachState(graph, GST_STATE_PLAYING));
    bool shownBefore = false, shownAfter = false;
    ASSERT_TRUE(boxShownUntil(1400 * GST_MSECOND, shownBefore));
    EXPECT_FALSE(shownBefore);
    EXPECT_EQ(SelectSubtitleStream(&graph, 0), 0);
    ASSERT_TRUE(boxShownUntil(2600 * GST_MSECOND, shownAfter)) << "the film stopped";
    EXPECT_TRUE(shownAfter) << "the box of 1.7 s to 2.5 s is not drawn";
    EXPECT_EQ(graph.TargetState(), GST_STATE_PLAYING);
    EXPECT_TRUE(ReachState(graph, GST_STATE_PAUSED));
    gboolean silent = TRUE;
    g_object_get(overlay.get(), "silent", &silent, nullptr);
    EXPECT_FALSE(silent) << "the overlay's switch was turned";
    EXPECT_EQ(madeInOverlays.load(), 0) << "the overlay rebuilt its inside";
    g_signal_handler_disconnect(overlay.get(), watch);
}

// A film's text stream hidden while the film plays waits in its renderer, one subtitle taken in, the rest
// behind it: shown again, the renderer lets go of the one it holds at the next picture and of the next at
// the one after, one a picture, so a stream hidden a long while came back only after as many pictures as
// subtitles had passed meanwhile. Those the picture has passed end before they reach the renderer: the
// stream shown again catches up with the picture within a few pictures. (A cue every 0.1 s, hidden for 10 s:
// a hundred pictures, four seconds, before.)
TEST(MediaDetect, AHiddenTextStreamShownAgainCatchesUpWithThePictureAtOnce)
{
    const QString dir = media().scratch();
    const QString cues = dir + QStringLiteral("/dense.srt");
    {
        QFile file(cues);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        for (int k = 0; k < 200; ++k) {
            const int ms = k * 100;
            file.write(QStringLiteral("%1\n00:00:%2,%3 --> 00:00:%2,%4\nCue\n\n")
                           .arg(k + 1)
                           .arg(ms / 1000, 2, 10, QLatin1Char('0'))
                           .arg(ms % 1000, 3, 10, QLatin1Char('0'))
                           .arg(ms % 1000 + 50, 3, 10, QLatin1Char('0'))
                           .toUtf8());
        }
    }
    const QString film = dir + QStringLiteral("/dense.mkv");
    QProcess ffmpeg;
    ffmpeg.start(QStringLiteral("ffmpeg"),
                 {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-y"), QStringLiteral("-f"), QStringLiteral("lavfi"),
                  QStringLiteral("-i"), QStringLiteral("color=c=blue:size=160x120:rate=25"), QStringLiteral("-i"), cues,
                  QStringLiteral("-t"), QStringLiteral("20"), QStringLiteral("-map"), QStringLiteral("0:v"), QStringLiteral("-map"),
                  QStringLiteral("1:s"), QStringLiteral("-c:v"), QStringLiteral("mpeg4"), QStringLiteral("-c:s"), QStringLiteral("srt"), film});
    ASSERT_TRUE(ffmpeg.waitForFinished(HangDeadlineMs) && ffmpeg.exitCode() == 0) << ffmpeg.readAllStandardError().constData();

    MediaGraph graph;
    openFilm(graph, film);  // the film's stream hidden
    GstElementRef overlay, renderer;
    for (auto [factory, found] : {std::pair{"subtitleoverlay", &overlay}, std::pair{"textoverlay", &renderer}}) {
        GstIterator *it = gst_bin_iterate_all_by_element_factory_name(GST_BIN(graph.Pipeline()), factory);
        GValue item = G_VALUE_INIT;
        if (gst_iterator_next(it, &item) == GST_ITERATOR_OK)
            *found = GstElementRef::share(GST_ELEMENT(g_value_get_object(&item)));
        g_value_unset(&item);
        gst_iterator_free(it);
        ASSERT_TRUE(*found) << factory;
    }
    // The pictures that enter the overlay, and the time of the last subtitle that reached the renderer.
    struct Watch {
        std::mutex mutex;
        std::condition_variable arrived;
        int pictures = 0;
        GstClockTime subtitle = GST_CLOCK_TIME_NONE;
    } watch;
    GstPadRef picture = GstPadRef::adopt(gst_element_get_static_pad(overlay.get(), "video_sink"));
    GstPadRef text = GstPadRef::adopt(gst_element_get_static_pad(renderer.get(), "text_sink"));
    ASSERT_TRUE(picture && text);
    const gulong countPictures = gst_pad_add_probe(
        picture.get(), GST_PAD_PROBE_TYPE_BUFFER,
        [](GstPad *, GstPadProbeInfo *, gpointer data) {
            auto *w = static_cast<Watch *>(data);
            std::lock_guard<std::mutex> lock(w->mutex);
            ++w->pictures;
            w->arrived.notify_all();
            return GST_PAD_PROBE_OK;
        },
        &watch, nullptr);
    const gulong seeSubtitles = gst_pad_add_probe(
        text.get(), GST_PAD_PROBE_TYPE_BUFFER,
        [](GstPad *, GstPadProbeInfo *info, gpointer data) {
            auto *w = static_cast<Watch *>(data);
            std::lock_guard<std::mutex> lock(w->mutex);
            w->subtitle = GST_BUFFER_PTS(GST_PAD_PROBE_INFO_BUFFER(info));
            w->arrived.notify_all();
            return GST_PAD_PROBE_OK;
        },
        &watch, nullptr);

    ASSERT_TRUE(ReachState(graph, GST_STATE_PLAYING));
    // Played hidden for 10 s (the position looked at with each picture).
    Extended position = 0;
    for (int seen = 0; !graph.QueryPosition(position) || position < 10;) {
        std::unique_lock<std::mutex> lock(watch.mutex);
        ASSERT_TRUE(watch.arrived.wait_for(lock, std::chrono::milliseconds(MediaDeadlineMs), [&] { return watch.pictures != seen; }))
            << "the film did not play";
        seen = watch.pictures;
    }
    int picturesBefore = 0;
    {
        std::lock_guard<std::mutex> lock(watch.mutex);
        picturesBefore = watch.pictures;
    }
    EXPECT_EQ(SelectSubtitleStream(&graph, 0), 0);
    const GstClockTime shownAt = GstClockTime(position * GST_SECOND);
    bool caughtUp = false;
    int pictures = 0;
    {
        std::unique_lock<std::mutex> lock(watch.mutex);
        caughtUp = watch.arrived.wait_for(lock, std::chrono::milliseconds(MediaDeadlineMs), [&] {
            return GST_CLOCK_TIME_IS_VALID(watch.subtitle) && watch.subtitle >= shownAt;
        });
        pictures = watch.pictures - picturesBefore;
    }
    EXPECT_TRUE(caughtUp) << "no subtitle after the film's place reached the renderer";
    EXPECT_LT(pictures, 25) << "the stream shown again caught up with the picture only after " << pictures << " pictures";
    gst_pad_remove_probe(picture.get(), countPictures);
    gst_pad_remove_probe(text.get(), seeSubtitles);
    EXPECT_TRUE(ReachState(graph, GST_STATE_PAUSED));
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
    ASSERT_TRUE(ReachState(graph, GST_STATE_PAUSED));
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
    // The field rate of PAL as the disc gives it (frames come at half of it).
    EXPECT_EQ(info.Titles[0].TitleAttributes.Video.FrameRate, 50u);
    EXPECT_EQ(info.Titles[0].TitleAttributes.Video.MpegVersion, 2);
    EXPECT_EQ(info.Titles[0].TitleAttributes.Video.Height, 576);
    // ffmpeg's PAL DVD sound of the mono test tone: AC-3, 48 kHz, one channel.
    const TDVDTitleAttributes &title = info.Titles[0].TitleAttributes;
    ASSERT_EQ(title.AudioStreamCount, 1u);
    ASSERT_EQ(title.AudioStreams.size(), 1);
    EXPECT_EQ(title.AudioStreams[0].Format, 0);
    EXPECT_EQ(title.AudioStreams[0].Frequency, 48000u);
    EXPECT_EQ(title.AudioStreams[0].Channels, 1);
    EXPECT_EQ(info.Titles[1].Chapters, 0u);

    // The same through the VIDEO_TS folder itself and through its IFO files; a folder without a
    // disc gives nothing.
    for (const char *form : {"/VIDEO_TS", "/VIDEO_TS/", "/VIDEO_TS/VIDEO_TS.IFO", "/VIDEO_TS/VTS_01_0.IFO"}) {
        TVokDVDInfo again;
        GetDVDInfoFromPath(folder + QString::fromLatin1(form), again);
        EXPECT_EQ(again.TitleCount, 1u) << form;
    }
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
    const QString copy = media().scratch() + QStringLiteral("/dvd-css");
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
