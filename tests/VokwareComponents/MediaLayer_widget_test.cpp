// What the player needs of the media layer, on real graphs: every graph that is built gets sinks of
// its own, the video output hands frames to the UI thread in the program's pixel format and applies
// picture colour, the player's seek waits for the graph's answer and keeps the rate, a subtitle file
// of our own is rendered into the picture as the first subtitle row (a paused picture shows the file
// just handed over however late its subtitles reach the renderer), a renderer inserted into a graph
// of our own leaves a graph that still plays, the sound sink is chosen as the program says, and the
// graph's waits last until the graph answers however often the waiting thread is interrupted.
#include <QSet>
#include <QSignalSpy>
#include <QTest>
#include <gst/app/gstappsink.h>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <csignal>
#include <ctime>
#include <mutex>
#include <thread>
#include <unistd.h>

#include "GStreamerStarted.h"
#include "MediaFixture.h"
#include "MediaGraph.h"
#include "MediaWait.h"
#include "RendererSubtitleFeed.h"
#include "VideoOutput.h"
#include "VokMediaDetect.h"

namespace {

MediaFixture &media()
{
    return MediaFixture::instance();
}

// A subtitle file with one cue that runs from the start of the film.
QString subtitleFile()
{
    const QString file = media().scratch() + QStringLiteral("/own.srt");
    QFile f(file);
    if (f.size() == 0 && f.open(QIODevice::WriteOnly))
        f.write("1\r\n00:00:00,000 --> 00:00:01,900\r\nA subtitle of our own file\r\n\r\n");
    return file;
}

// The events the graph's renderer takes from a file.
std::shared_ptr<const TAssSubtitleFeed> feedOf(const QString &File)
{
    QString why;
    auto feed = ReadRendererSubtitleFeed(File, 25.0L, why);
    EXPECT_TRUE(feed) << why.toStdString();
    return feed;
}

// The bytes of a sample's picture.
QByteArray sampleBytes(GstSample *Sample)
{
    GstMapInfo map;
    QByteArray bytes;
    if (Sample && gst_buffer_map(gst_sample_get_buffer(Sample), &map, GST_MAP_READ)) {
        bytes = QByteArray(reinterpret_cast<const char *>(map.data), qsizetype(map.size));
        gst_buffer_unmap(gst_sample_get_buffer(Sample), &map);
    }
    return bytes;
}

// The prerolled picture of an RGB appsink.
QByteArray prerolledPicture(GstElement *AppSink)
{
    GstSample *sample = PrerollSample(AppSink);
    const QByteArray bytes = sampleBytes(sample);
    if (sample)
        gst_sample_unref(sample);
    return bytes;
}

// The light pixels (red and green both above 150: never in a blue picture) of a packed RGB picture
// in its upper quarter and in its lower half.
QPair<int, int> lightPixels(const QByteArray &Rgb)
{
    QPair<int, int> count(0, 0);
    const qsizetype pixels = Rgb.size() / 3;
    for (qsizetype i = 0; i < pixels; ++i) {
        const auto r = quint8(Rgb[3 * i]), g = quint8(Rgb[3 * i + 1]);
        if (r > 150 && g > 150) {
            if (i < pixels / 4)
                ++count.first;
            else if (i >= pixels / 2)
                ++count.second;
        }
    }
    return count;
}

// The light pixels of the first frame an RGB appsink gives that shows a subtitle in its lower half;
// (0, 0) when the film ends first.
QPair<int, int> firstFrameWithSubtitle(GstElement *AppSink)
{
    while (GstSample *sample = NextSample(AppSink)) {
        const QPair<int, int> light = lightPixels(sampleBytes(sample));
        gst_sample_unref(sample);
        if (light.second > 0)
            return light;
    }
    return {0, 0};
}

// Watches the graph's own renderer (libass): the threads its pictures come on and the threads that flush
// its subtitle input. The renderer walks its subtitles without its lock while it draws a picture, and a
// flush of the subtitle input empties them: a flush from another thread than the picture's, while a
// picture was being drawn, crashed the program. Every flush must come from the picture's thread.
class SubtitleFlushWatch
{
public:
    explicit SubtitleFlushWatch(MediaGraph &Graph)
    {
        m_renderer = GstElementRef::adopt(gst_bin_get_by_name(GST_BIN(Graph.Pipeline()), "cw-subtitle-overlay"));
        // The colour converter before the renderer passes each picture on in the thread that brings it.
        m_converter = GstElementRef::adopt(gst_bin_get_by_name(GST_BIN(Graph.Pipeline()), "cw-subtitle-converter"));
        if (!m_renderer || !m_converter)
            return;
        watch(m_converter.get(), "sink", GST_PAD_PROBE_TYPE_BUFFER, [](GstPad *, GstPadProbeInfo *, gpointer Data) {
            auto *self = static_cast<SubtitleFlushWatch *>(Data);
            std::lock_guard<std::mutex> lock(self->m_mutex);
            self->m_pictureThreads.insert(g_thread_self());
            return GST_PAD_PROBE_OK;
        });
        watch(m_renderer.get(), "text_sink", GstPadProbeType(GST_PAD_PROBE_TYPE_EVENT_DOWNSTREAM | GST_PAD_PROBE_TYPE_EVENT_FLUSH),
              [](GstPad *, GstPadProbeInfo *Info, gpointer Data) {
                  if (GST_EVENT_TYPE(GST_PAD_PROBE_INFO_EVENT(Info)) != GST_EVENT_FLUSH_START)
                      return GST_PAD_PROBE_OK;
                  auto *self = static_cast<SubtitleFlushWatch *>(Data);
                  std::lock_guard<std::mutex> lock(self->m_mutex);
                  ++self->m_flushes;
                  if (!self->m_pictureThreads.contains(g_thread_self()))
                      ++self->m_strangers;
                  return GST_PAD_PROBE_OK;
              });
    }
    ~SubtitleFlushWatch()
    {
        for (auto [pad, id] : m_probes) {
            gst_pad_remove_probe(pad, id);
            gst_object_unref(pad);
        }
    }
    bool Watching() const { return m_renderer && m_converter; }
    // The flushes of the subtitle input so far, and those made by a thread that brought no picture.
    QPair<int, int> Flushes()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return {m_flushes, m_strangers};
    }

private:
    void watch(GstElement *Element, const char *Pad, GstPadProbeType Type, GstPadProbeCallback Callback)
    {
        GstPad *pad = gst_element_get_static_pad(Element, Pad);
        m_probes.append({pad, gst_pad_add_probe(pad, Type, Callback, this, nullptr)});
    }

    GstElementRef m_renderer;
    GstElementRef m_converter;
    QList<QPair<GstPad *, gulong>> m_probes;
    std::mutex m_mutex;
    QSet<GThread *> m_pictureThreads;
    int m_flushes = 0;
    int m_strangers = 0;
};

GstElement *rgbAppSink(const char *Name)
{
    GstElement *sink = gst_element_factory_make("appsink", Name);
    GstCaps *caps = gst_caps_from_string("video/x-raw,format=RGB");
    g_object_set(sink, "caps", caps, "sync", FALSE, nullptr);
    gst_caps_unref(caps);
    return sink;
}

// While it lives, the thread that made it is sent a signal every half millisecond, which a handler
// catches and counts: each one ends whatever wait the thread is in inside the kernel, as the timer
// signals of the embedded Ruby do on the UI thread once a child process of the program has ended.
class SignalRain
{
public:
    SignalRain()
    {
        struct sigaction action {};
        action.sa_handler = [](int) { ++caught; };
        sigemptyset(&action.sa_mask);
        sigaction(SIGURG, &action, &m_saved);
        sigevent event{};
        event.sigev_notify = SIGEV_THREAD_ID;
        event.sigev_signo = SIGURG;
        event._sigev_un._tid = gettid();  // glibc names no field for the thread
        m_made = timer_create(CLOCK_MONOTONIC, &event, &m_timer) == 0;
        const itimerspec every{{0, 500000}, {0, 500000}};
        if (m_made)
            timer_settime(m_timer, 0, &every, nullptr);
    }
    ~SignalRain()
    {
        if (m_made)
            timer_delete(m_timer);
        sigaction(SIGURG, &m_saved, nullptr);
    }
    SignalRain(const SignalRain &) = delete;
    SignalRain &operator=(const SignalRain &) = delete;

    static inline std::atomic_int caught = 0;  // lock-free: safe in a handler

private:
    struct sigaction m_saved {};
    timer_t m_timer{};
    bool m_made = false;
};

class MediaLayer : public ::testing::Test
{
protected:
    void SetUp() override { qputenv("CW_AUDIO_SINK", "fakesink sync=true"); }
};

} // namespace

TEST_F(MediaLayer, EveryBuiltGraphGetsSinksOfItsOwn)
{
    MediaGraph graph;
    int made = 0;
    GstElement *last = nullptr;
    graph.SetVideoSinkFactory([&] {
        ++made;
        last = gst_element_factory_make("fakesink", nullptr);
        return last;
    });
    for (int round = 1; round <= 2; ++round) {
        ASSERT_TRUE(graph.RenderFile(media().path(QStringLiteral("film.avi")))) << graph.LastError().toStdString();
        EXPECT_EQ(made, round);
        GstElement *sink = nullptr;
        g_object_get(graph.Pipeline(), "video-sink", &sink, nullptr);
        EXPECT_EQ(sink, last);
        if (sink)
            gst_object_unref(sink);
    }
    // A one-off sink goes before the factory, once.
    GstElement *once = gst_element_factory_make("fakesink", "once");
    graph.SetVideoSink(once);
    ASSERT_TRUE(graph.RenderFile(media().path(QStringLiteral("film.avi"))));
    EXPECT_EQ(made, 2);
    ASSERT_TRUE(graph.RenderFile(media().path(QStringLiteral("film.avi"))));
    EXPECT_EQ(made, 3);
}

TEST_F(MediaLayer, VideoOutputHandsFramesToTheEventLoopAsRgb32WithColourApplied)
{
    // The maps from the design's colour values.
    struct Case {
        int brightness, contrast, gamma;
        double b, c, g;
    } cases[] = {{750, 10000, 1, 0.0, 1.0, 1.0},
                 {0, 0, 500, -750.0 / 9250.0, 0.0, 10.0},
                 {10000, 20000, 250, 1.0, 2.0, 1.0 + 249.0 * 9.0 / 499.0},
                 {-5, 99999, 0, -750.0 / 9250.0, 2.0, 1.0}};
    for (const Case &c : cases) {
        EXPECT_DOUBLE_EQ(VideoOutput::BrightnessValue(c.brightness), c.b) << c.brightness;
        EXPECT_DOUBLE_EQ(VideoOutput::ContrastValue(c.contrast), c.c) << c.contrast;
        EXPECT_DOUBLE_EQ(VideoOutput::GammaValue(c.gamma), c.g) << c.gamma;
    }

    VideoOutput output;
    MediaGraph graph;
    GstElement *pipeline = gst_parse_launch(
        "videotestsrc pattern=red num-buffers=1000 ! video/x-raw,format=I420,width=64,height=48,framerate=25/1 ! "
        "identity name=feed",
        nullptr);
    ASSERT_NE(pipeline, nullptr);
    GstElement *sink = output.CreateSink();
    ASSERT_NE(sink, nullptr);
    gst_bin_add(GST_BIN(pipeline), sink);
    GstElement *feed = gst_bin_get_by_name(GST_BIN(pipeline), "feed");
    ASSERT_TRUE(gst_element_link(feed, sink));
    gst_object_unref(feed);
    graph.Adopt(pipeline);

    QSignalSpy frames(&output, &VideoOutput::FrameReady);
    graph.SetState(GST_STATE_PAUSED);
    ASSERT_TRUE(frames.wait(MediaDeadlineMs));
    ASSERT_EQ(output.FrameSize(), QSize(64, 48));
    EXPECT_EQ(output.Frame().format(), QImage::Format_RGB32);
    const QColor red = output.Frame().pixelColor(10, 10);
    EXPECT_GT(red.red(), 200);
    EXPECT_LT(red.green(), 40);
    EXPECT_LT(red.blue(), 40);
    EXPECT_EQ(output.FrameCount(), quint64(frames.size()));

    // Full brightness lifts the red towards white: the next frames show it.
    output.SetColorControl(10000, 10000, 1);
    graph.SetState(GST_STATE_PLAYING);
    ASSERT_TRUE(QTest::qWaitFor([&] { return output.Frame().pixelColor(10, 10).green() > 150; }, MediaDeadlineMs));
    graph.Clear();
    output.Clear();
    EXPECT_TRUE(output.Frame().isNull());
}

TEST_F(MediaLayer, PlayersSeekWaitsForTheAnswerAndKeepsTheRate)
{
    MediaGraph graph;
    ASSERT_TRUE(graph.RenderFile(media().path(QStringLiteral("two.mkv"))));
    ASSERT_TRUE(graph.SetState(GST_STATE_PLAYING));
    ASSERT_TRUE(graph.PausedSeek(1.2L));
    EXPECT_EQ(graph.TargetState(), GST_STATE_PAUSED);
    EXPECT_EQ(graph.CurrentState(), GST_STATE_PAUSED);
    Extended position = 0;
    ASSERT_TRUE(graph.QueryPosition(position));
    EXPECT_NEAR(double(position), 1.2, 1e-6);
    EXPECT_FALSE(graph.PausedSeek(-1.0L));

    ASSERT_TRUE(graph.SetRate(0.5L));
    EXPECT_EQ(graph.Rate(), 0.5L);
    ASSERT_TRUE(graph.PausedSeek(0.4L));
    EXPECT_EQ(graph.Rate(), 0.5L);
    EXPECT_FALSE(graph.SetRate(0.0L));
    EXPECT_EQ(graph.Rate(), 0.5L);
    // A new film starts at rate 1.
    ASSERT_TRUE(graph.RenderFile(media().path(QStringLiteral("two.mkv"))));
    EXPECT_EQ(graph.Rate(), 1.0L);

    EXPECT_DOUBLE_EQ(MediaGraph::VolumeFactor(0), 1.0);
    EXPECT_DOUBLE_EQ(MediaGraph::VolumeFactor(-2000), 0.1);
    EXPECT_DOUBLE_EQ(MediaGraph::VolumeFactor(-10000), 0.0);
    EXPECT_DOUBLE_EQ(MediaGraph::VolumeFactor(-20000), 0.0);
    graph.SetVolume(-2000);
    gdouble volume = 0;
    g_object_get(graph.Pipeline(), "volume", &volume, nullptr);
    EXPECT_NEAR(volume, 0.1, 1e-6);
}

TEST_F(MediaLayer, OwnSubtitleFileIsRenderedIntoThePictureAsTheFirstRow)
{
    MediaGraph graph;
    graph.SetVideoSinkFactory([] { return rgbAppSink("vsink"); });
    // A blue picture: text drawn into it is the only thing that is not blue.
    const QString film = media().path(QStringLiteral("blue.mkv"));
    ASSERT_TRUE(graph.RenderFile(film));
    GstElementRef renderer = InsertDirectVobSub(&graph);
    ASSERT_TRUE(renderer);
    EXPECT_EQ(renderer.get(), graph.Pipeline());
    ASSERT_TRUE(graph.PausedSeek(0.5L));
    ASSERT_EQ(SelectSubtitleStream(&graph, -1), -1);
    GstElementRef sink = FindFilterByName(&graph, QStringLiteral("vsink"));
    ASSERT_TRUE(sink);
    EXPECT_EQ(lightPixels(prerolledPicture(sink.get())), QPair(0, 0));

    // The graph takes the file where it stood.
    ASSERT_TRUE(PutDirectVobSubFileName(&graph, renderer.get(), subtitleFile())) << graph.LastError().toStdString();
    EXPECT_EQ(graph.SubtitleFile(), subtitleFile());
    EXPECT_EQ(graph.TargetState(), GST_STATE_PAUSED);
    // The paused picture is drawn again where the film stands, in the background.
    ASSERT_TRUE(graph.WaitForState(MediaDeadlineMs));
    Extended position = 0;
    ASSERT_TRUE(graph.QueryPosition(position));
    EXPECT_NEAR(double(position), 0.5, 1e-6);
    // Its stream is the first row; the film's own stream follows.
    TVokMediaInfo info;
    DetectMediaStreams(film, &graph, false, info, DetectMatroskaSplitter(&graph));
    ASSERT_EQ(info.SubtitleCount, 2);
    EXPECT_EQ(info.SubtitleStreams[1].Language, QStringLiteral("cze"));
    EXPECT_NE(info.SubtitleStreams[0].Language, QStringLiteral("cze"));
    // It is drawn into the lower part of the picture while its cue runs (0 to 1.9 s; the film's own
    // cue comes after the film). The renderer draws the cue into the frames that follow its arrival,
    // so the frames are read as they come until one shows it.
    sink = FindFilterByName(&graph, QStringLiteral("vsink"));
    ASSERT_TRUE(sink);
    ASSERT_TRUE(graph.SetState(GST_STATE_PLAYING));
    const QPair<int, int> light = firstFrameWithSubtitle(sink.get());
    ASSERT_GT(light.second, 0) << "no frame with the subtitle before the end of the film";
    EXPECT_EQ(light.first, 0);

    // No file: the graph shows the film alone again.
    ASSERT_TRUE(PutDirectVobSubFileName(&graph, renderer.get(), QString()));
    DetectMediaStreams(film, &graph, false, info, DetectMatroskaSplitter(&graph));
    EXPECT_EQ(info.SubtitleCount, 1);
    EXPECT_FALSE(PutDirectVobSubFileName(&graph, nullptr, subtitleFile()));
}

// Every format the program reads reaches the renderer, from a file of one cue (GStreamer's type finder
// cannot tell such a file from text). A file handed to a paused film is drawn into the picture where the
// film stands; the next file replaces it, and no file leaves the picture clean.
TEST_F(MediaLayer, OneCueFilesOfEveryFormatAreDrawnWhereTheFilmStands)
{
    struct Case {
        const char *name;
        const char *text;
    } const cases[] = {
        {"one.srt", "1\r\n00:00:00,000 --> 00:00:01,900\r\nSubRip\r\n"},
        {"one.sub", "{0}{47}MicroDVD\r\n"},
        {"one.ass", "[Script Info]\r\nScriptType: v4.00+\r\n\r\n[V4+ Styles]\r\nFormat: Name, Fontname, Fontsize, "
                    "PrimaryColour, SecondaryColour, OutlineColour, BackColour, Bold, Italic, Underline, StrikeOut, "
                    "ScaleX, ScaleY, Spacing, Angle, BorderStyle, Outline, Shadow, Alignment, MarginL, MarginR, "
                    "MarginV, Encoding\r\nStyle: Default,Arial,28,&H00FFFFFF,&H000000FF,&H00000000,&H00000000,0,0,0,"
                    "0,100,100,0,0,1,1,0,2,10,10,10,1\r\n\r\n[Events]\r\nFormat: Layer, Start, End, Style, Name, "
                    "MarginL, MarginR, MarginV, Effect, Text\r\nDialogue: 0,0:00:00.00,0:00:01.90,Default,,0,0,0,,ASS\r\n"},
    };
    MediaGraph graph;
    graph.SetVideoSinkFactory([] { return rgbAppSink("vsink"); });
    const QString film = media().path(QStringLiteral("blue.mkv"));
    ASSERT_TRUE(graph.RenderFile(film));
    GstElementRef renderer = InsertDirectVobSub(&graph);
    ASSERT_TRUE(renderer);
    ASSERT_TRUE(graph.HasSubtitleRenderer());
    ASSERT_TRUE(graph.PausedSeek(0.5L));
    GstElementRef sink = FindFilterByName(&graph, QStringLiteral("vsink"));
    ASSERT_TRUE(sink);
    for (const Case &c : cases) {
        const QString file = media().scratch() + QLatin1Char('/') + QString::fromLatin1(c.name);
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(c.text);
        f.close();
        QString why;
        ASSERT_TRUE(PutDirectVobSubFileName(&graph, renderer.get(), file, &why)) << c.name << ": " << why.toStdString();
        EXPECT_TRUE(graph.OwnSubtitlesShown()) << c.name;
        // The paused picture is drawn again in the background; the call does not wait for it.
        ASSERT_TRUE(graph.WaitForState(MediaDeadlineMs)) << c.name;
        EXPECT_EQ(graph.CurrentState(), GST_STATE_PAUSED) << c.name;
        const QPair<int, int> light = lightPixels(prerolledPicture(sink.get()));
        EXPECT_GT(light.second, 0) << c.name;
        EXPECT_EQ(light.first, 0) << c.name;
    }
    ASSERT_TRUE(PutDirectVobSubFileName(&graph, renderer.get(), QString()));
    EXPECT_FALSE(graph.OwnSubtitlesShown());
    ASSERT_TRUE(graph.WaitForState(MediaDeadlineMs));
    EXPECT_EQ(lightPixels(prerolledPicture(sink.get())), QPair(0, 0));

    // What gives the renderer nothing is refused with the reason, and the graph goes on as it was.
    const QString empty = media().scratch() + QStringLiteral("/empty.srt");
    QFile(empty).open(QIODevice::WriteOnly);
    QString why;
    EXPECT_FALSE(PutDirectVobSubFileName(&graph, renderer.get(), empty, &why));
    EXPECT_FALSE(why.isEmpty());
    EXPECT_FALSE(PutDirectVobSubFileName(&graph, renderer.get(), media().scratch() + QStringLiteral("/none.srt"), &why));
    EXPECT_FALSE(why.isEmpty());
    EXPECT_TRUE(graph.SubtitleFile().isEmpty());

    // The model's reader is the one the program installs at start; without it no file reaches the
    // renderer, and the call says why.
    const TRendererSubtitleFeedReader reader = SetRendererSubtitleFeedReader(nullptr);
    ASSERT_EQ(reader, &ReadRendererSubtitleFeed);
    why.clear();
    const QString readable = media().scratch() + QLatin1Char('/') + QString::fromLatin1(cases[0].name);
    EXPECT_FALSE(PutDirectVobSubFileName(&graph, renderer.get(), readable, &why));
    SetRendererSubtitleFeedReader(reader);
    EXPECT_FALSE(why.isEmpty());
    EXPECT_TRUE(graph.SubtitleFile().isEmpty());
}

// A file handed to a playing film shows in the frames that follow, and the film plays on: the picture
// is not stopped or sought for it.
TEST_F(MediaLayer, AFileHandedToAPlayingFilmShowsWhileItPlaysOn)
{
    MediaGraph graph;
    graph.SetVideoSinkFactory([] {
        GstElement *sink = rgbAppSink("vsink");
        g_object_set(sink, "sync", TRUE, nullptr);
        return sink;
    });
    ASSERT_TRUE(graph.RenderFile(media().path(QStringLiteral("blue.avi"))));
    GstElementRef renderer = InsertDirectVobSub(&graph);
    ASSERT_TRUE(renderer);
    GstElementRef sink = FindFilterByName(&graph, QStringLiteral("vsink"));
    ASSERT_TRUE(sink);
    ASSERT_TRUE(graph.SetState(GST_STATE_PLAYING));
    ASSERT_TRUE(graph.WaitForState(MediaDeadlineMs));
    // What the graph said while it was built reaches the watch before the count starts.
    QCoreApplication::processEvents();
    QSignalSpy asyncDone(&graph, &MediaGraph::AsyncDone);
    const QString file = media().scratch() + QStringLiteral("/late.srt");
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("1\r\n00:00:00,000 --> 00:00:08,000\r\nWhile it plays\r\n");
    f.close();
    GstSample *before = NextSample(sink.get());
    ASSERT_NE(before, nullptr);
    EXPECT_EQ(lightPixels(sampleBytes(before)), QPair(0, 0));
    gst_sample_unref(before);
    SubtitleFlushWatch flushes(graph);
    ASSERT_TRUE(flushes.Watching());
    ASSERT_TRUE(PutDirectVobSubFileName(&graph, renderer.get(), file));
    EXPECT_EQ(graph.TargetState(), GST_STATE_PLAYING);
    // The frames that follow show it in the lower half of the picture.
    const QPair<int, int> light = firstFrameWithSubtitle(sink.get());
    ASSERT_GT(light.second, 0) << "no frame with the subtitle before the end of the film";
    EXPECT_EQ(light.first, 0);
    // Hidden while it plays, the frames that follow are clean.
    graph.ShowOwnSubtitles(false);
    bool clean = false;
    for (int frame = 0; frame < 50 && !clean; ++frame) {
        GstSample *next = gst_app_sink_try_pull_sample(GST_APP_SINK(sink.get()), MediaDeadline);
        ASSERT_NE(next, nullptr) << "the film ended before the subtitle went";
        clean = lightPixels(sampleBytes(next)) == QPair(0, 0);
        gst_sample_unref(next);
    }
    EXPECT_TRUE(clean) << "the subtitle stayed after it was hidden";
    // The graph was not sought: it never had to preroll again.
    QCoreApplication::processEvents();
    EXPECT_EQ(asyncDone.count(), 0);
    EXPECT_EQ(graph.CurrentState(), GST_STATE_PLAYING);
    // The renderer's subtitle input was flushed for each change, by the thread that brings the pictures.
    const QPair<int, int> flushed = flushes.Flushes();
    EXPECT_GE(flushed.first, 2);
    EXPECT_EQ(flushed.second, 0) << "a thread that brings no picture flushed the renderer's subtitle input";
}

// The subtitle stream starts over when the picture of a seek starts its new segment, and its thread may
// be slow to send the events of the new position: on a busy machine the picture could reach the renderer
// first and be drawn with none. Here, after each start-over, the subtitle stream's first event (or its
// end) is held back until that picture has reached the renderer, every time: the renderer waits for it,
// and the paused picture still shows the file just handed over, and the next file in its place.
TEST_F(MediaLayer, APausedPictureShowsTheNewFileThoughItsSubtitlesReachTheRendererAfterThePicture)
{
    struct Hold
    {
        std::mutex Lock;
        std::condition_variable Changed;
        bool Armed = false;
        bool PictureArrived = false;
    } hold;
    MediaGraph graph;
    graph.SetVideoSinkFactory([] { return rgbAppSink("vsink"); });
    ASSERT_TRUE(graph.RenderFile(media().path(QStringLiteral("blue.avi"))));
    GstElementRef renderer = InsertDirectVobSub(&graph);
    ASSERT_TRUE(renderer);
    ASSERT_TRUE(graph.PausedSeek(0.5L));
    GstElementRef sink = FindFilterByName(&graph, QStringLiteral("vsink"));
    ASSERT_TRUE(sink);
    GstElement *source = gst_bin_get_by_name(GST_BIN(graph.Pipeline()), "cw-subtitle-source");
    ASSERT_NE(source, nullptr) << "the renderer's subtitle stream is not in the graph";
    GstElement *overlay = gst_bin_get_by_name(GST_BIN(graph.Pipeline()), "cw-subtitle-overlay");
    ASSERT_NE(overlay, nullptr) << "the renderer is not in the graph";
    GstPad *sourcePad = gst_element_get_static_pad(source, "src");
    GstPad *picturePad = gst_element_get_static_pad(overlay, "video_sink");
    gst_object_unref(source);
    gst_object_unref(overlay);
    ASSERT_TRUE(sourcePad && picturePad);
    // A picture reaching the renderer after the hold is armed ends it.
    const gulong pictureProbe = gst_pad_add_probe(
        picturePad, GST_PAD_PROBE_TYPE_BUFFER,
        [](GstPad *, GstPadProbeInfo *, gpointer Data) {
            auto *h = static_cast<Hold *>(Data);
            std::lock_guard<std::mutex> lock(h->Lock);
            if (h->Armed) {
                h->PictureArrived = true;
                h->Changed.notify_all();
            }
            return GST_PAD_PROBE_OK;
        },
        &hold, nullptr);
    // The subtitle stream's first event or its end reaches the renderer only once that picture is there.
    // The cap on the wait only keeps a renderer that draws the picture before its subtitles come from
    // hanging the test.
    const gulong subtitleProbe = gst_pad_add_probe(
        sourcePad, GstPadProbeType(GST_PAD_PROBE_TYPE_BUFFER | GST_PAD_PROBE_TYPE_EVENT_DOWNSTREAM),
        [](GstPad *, GstPadProbeInfo *Info, gpointer Data) {
            auto *h = static_cast<Hold *>(Data);
            GstEvent *event = (GST_PAD_PROBE_INFO_TYPE(Info) & GST_PAD_PROBE_TYPE_BUFFER) ? nullptr : GST_PAD_PROBE_INFO_EVENT(Info);
            if (event && GST_EVENT_TYPE(event) != GST_EVENT_EOS)
                return GST_PAD_PROBE_OK;
            std::unique_lock<std::mutex> lock(h->Lock);
            if (h->Armed) {
                h->Changed.wait_for(lock, std::chrono::milliseconds(MediaDeadlineMs), [h] { return h->PictureArrived; });
                h->Armed = false;
            }
            return GST_PAD_PROBE_OK;
        },
        &hold, nullptr);

    QByteArray before = prerolledPicture(sink.get());
    EXPECT_EQ(lightPixels(before), QPair(0, 0));
    const struct {
        const char *name;
        const char *text;
    } files[] = {{"held.srt", "1\r\n00:00:00,000 --> 00:00:01,900\r\nSubRip\r\n"}, {"held.sub", "{0}{47}MicroDVD|two lines\r\n"}};
    for (const auto &file : files) {
        const QString path = media().scratch() + QLatin1Char('/') + QString::fromLatin1(file.name);
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(file.text);
        f.close();
        {
            std::lock_guard<std::mutex> lock(hold.Lock);
            hold.Armed = true;
            hold.PictureArrived = false;
        }
        QString why;
        ASSERT_TRUE(PutDirectVobSubFileName(&graph, renderer.get(), path, &why)) << file.name << ": " << why.toStdString();
        ASSERT_TRUE(graph.WaitForState(MediaDeadlineMs)) << file.name;
        {
            std::lock_guard<std::mutex> lock(hold.Lock);
            EXPECT_TRUE(hold.PictureArrived) << file.name << ": the paused picture was not drawn again";
        }
        const QByteArray picture = prerolledPicture(sink.get());
        EXPECT_GT(lightPixels(picture).second, 0) << file.name << ": the paused picture shows no subtitle";
        EXPECT_NE(picture, before) << file.name << ": the paused picture still shows what it showed before";
        before = picture;
    }
    gst_pad_remove_probe(sourcePad, subtitleProbe);
    gst_pad_remove_probe(picturePad, pictureProbe);
    gst_object_unref(sourcePad);
    gst_object_unref(picturePad);
}

TEST_F(MediaLayer, RendererInsertedIntoAGraphOfOurOwnLeavesItPlaying)
{
    MediaGraph graph;
    GstElement *pipeline = gst_parse_launch(
        QStringLiteral("filesrc location=\"%1\" ! avidemux name=demux demux.video_0 ! queue ! fakesink name=vsink sync=false")
            .arg(media().path(QStringLiteral("film.avi")))
            .toUtf8()
            .constData(),
        nullptr);
    ASSERT_NE(pipeline, nullptr);
    graph.Adopt(pipeline);
    ASSERT_TRUE(graph.SetState(GST_STATE_PAUSED));
    ASSERT_TRUE(graph.WaitForState(MediaDeadlineMs));
    ASSERT_TRUE(graph.PausedSeek(0.4L));
    GstElementRef renderer = InsertDirectVobSub(&graph);
    ASSERT_TRUE(renderer);
    // Still paused where it was, with the demuxer's outputs in place, and it plays to its end.
    EXPECT_EQ(graph.CurrentState(), GST_STATE_PAUSED);
    Extended position = 0;
    ASSERT_TRUE(graph.QueryPosition(position));
    EXPECT_NEAR(double(position), 0.4, 0.05);
    EXPECT_TRUE(FindPinByName(&graph, QStringLiteral("demux"), QStringLiteral("video_0")));
    QSignalSpy ended(&graph, &MediaGraph::EndOfStream);
    graph.SetState(GST_STATE_PLAYING);
    EXPECT_TRUE(ended.wait(MediaDeadlineMs));
}

TEST_F(MediaLayer, SoundSinkAsTheProgramSays)
{
    // The factories of the elements inside a sink bin, at any depth.
    auto factoriesIn = [](GstElement *Bin) {
        QStringList names;
        GstIterator *it = gst_bin_iterate_recurse(GST_BIN(Bin));
        GValue item = G_VALUE_INIT;
        while (gst_iterator_next(it, &item) == GST_ITERATOR_OK) {
            GstElementFactory *f = gst_element_get_factory(GST_ELEMENT(g_value_get_object(&item)));
            if (f)
                names << QString::fromUtf8(gst_plugin_feature_get_name(GST_PLUGIN_FEATURE(f)));
            g_value_reset(&item);
        }
        g_value_unset(&item);
        gst_iterator_free(it);
        return names;
    };
    qputenv("CW_AUDIO_SINK", "fakesink name=measured sync=true");
    GstElement *sink = CreateDefaultAudioSink();
    ASSERT_NE(sink, nullptr);
    EXPECT_FALSE(g_object_is_floating(sink));
    ASSERT_TRUE(GST_IS_BIN(sink));
    // The pitch is kept at other rates, and the sound goes where the variable says.
    EXPECT_TRUE(factoriesIn(sink).contains(QStringLiteral("scaletempo")));
    GstElement *inner = gst_bin_get_by_name(GST_BIN(sink), "measured");
    ASSERT_NE(inner, nullptr);
    gboolean sync = FALSE;
    g_object_get(inner, "sync", &sync, nullptr);
    EXPECT_TRUE(sync);
    gst_object_unref(inner);
    gst_object_unref(sink);

    // A description that cannot be built, and none: the desktop's sound output, or a silent
    // synchronised fakesink where there is none.
    for (const char *value : {"no-such-element-anywhere", ""}) {
        qputenv("CW_AUDIO_SINK", value);
        sink = CreateDefaultAudioSink();
        ASSERT_NE(sink, nullptr) << value;
        const QStringList inside = factoriesIn(sink);
        EXPECT_TRUE(inside.contains(QStringLiteral("autoaudiosink")) || inside.contains(QStringLiteral("fakesink")))
            << inside.join(QLatin1Char(' ')).toStdString();
        gst_element_set_state(sink, GST_STATE_NULL);
        gst_object_unref(sink);
    }
}

// The sound's sink comes to rest on a gap that reaches into the segment from before its start, at the normal
// speed and another: one of a known length, and one of no length told, which the stream synchroniser sends from
// the sound's last time when the sound has ended and the picture plays on (a Matroska film whose sound ends
// first, sought past the sound's end: dropped, the sink never came to rest and the pause after it waited for
// good). The events come as a demuxer sends them, from a thread of their own; the sink is a synchronised
// fakesink, as on a machine without sound.
TEST_F(MediaLayer, TheSoundSinkComesToRestOnAGapFromBeforeTheSegment)
{
    struct Case
    {
        double rate;
        GstClockTime at, duration;
    };
    const Case cases[] = {
        {1.0, 21 * GST_MSECOND, GST_CLOCK_TIME_NONE},
        {2.0, 21 * GST_MSECOND, GST_CLOCK_TIME_NONE},
        {1.0, 6500 * GST_MSECOND, GST_SECOND},
        {2.0, 6500 * GST_MSECOND, GST_SECOND},
    };
    const GstClockTime start = 7021 * GST_MSECOND;
    qputenv("CW_AUDIO_SINK", "fakesink sync=true");
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << "rate " << c.rate << ", gap at " << c.at << " of " << c.duration);
        GstElement *sink = CreateDefaultAudioSink();
        ASSERT_NE(sink, nullptr);
        GstElement *pipeline = gst_pipeline_new(nullptr);
        gst_bin_add(GST_BIN(pipeline), sink); // the pipeline takes the reference CreateDefaultAudioSink gave
        ASSERT_EQ(gst_element_set_state(pipeline, GST_STATE_PAUSED), GST_STATE_CHANGE_ASYNC);
        GstPad *input = gst_element_get_static_pad(sink, "sink");
        std::thread demuxer([&] {
            gst_pad_send_event(input, gst_event_new_stream_start("sound"));
            gst_pad_send_event(input, gst_event_new_caps(gst_caps_from_string("audio/x-raw,format=F32LE,layout=interleaved,rate=48000,channels=2")));
            GstSegment segment;
            gst_segment_init(&segment, GST_FORMAT_TIME);
            segment.rate = c.rate;
            segment.start = segment.time = segment.position = start;
            gst_pad_send_event(input, gst_event_new_segment(&segment));
            gst_pad_send_event(input, gst_event_new_gap(c.at, c.duration)); // waits while the sink rests on it
        });
        GstState state = GST_STATE_NULL;
        EXPECT_EQ(gst_element_get_state(pipeline, &state, nullptr, GstClockTime(MediaDeadlineMs) * GST_MSECOND), GST_STATE_CHANGE_SUCCESS);
        EXPECT_EQ(state, GST_STATE_PAUSED);
        gst_element_set_state(pipeline, GST_STATE_NULL); // lets the gap's thread go
        demuxer.join();
        gst_object_unref(input);
        gst_object_unref(pipeline);
    }
    qputenv("CW_AUDIO_SINK", "");
}

TEST_F(MediaLayer, MessagesMetWhileASeekIsAwaitedStillReachTheEventLoop)
{
    // The waiting seek reads the bus itself; what it meets on the way that is not its answer (an end
    // of the media, a DVD source's element messages) is the event loop's. An end of the media posted
    // before the seek reaches the loop too, but is not told: it belongs to no seek made since.
    MediaGraph graph;
    ASSERT_TRUE(graph.RenderFile(media().path(QStringLiteral("film.avi"))));
    QSignalSpy ended(&graph, &MediaGraph::EndOfStream);
    QList<QByteArray> names;
    QObject::connect(&graph, &MediaGraph::BusMessage, [&names](GstMessage *Message) {
        if (GST_MESSAGE_TYPE(Message) == GST_MESSAGE_APPLICATION)
            names << gst_structure_get_name(gst_message_get_structure(Message));
        else if (GST_MESSAGE_TYPE(Message) == GST_MESSAGE_EOS)
            names << "eos";
    });
    GstBus *bus = gst_element_get_bus(graph.Pipeline());
    gst_bus_post(bus, gst_message_new_application(GST_OBJECT(graph.Pipeline()), gst_structure_new_empty("cw-first")));
    gst_bus_post(bus, gst_message_new_eos(GST_OBJECT(graph.Pipeline())));
    gst_bus_post(bus, gst_message_new_application(GST_OBJECT(graph.Pipeline()), gst_structure_new_empty("cw-second")));
    gst_object_unref(bus);
    ASSERT_TRUE(graph.PausedSeek(0.5L));
    ASSERT_TRUE(graph.SetRate(2.0L));
    ASSERT_TRUE(QTest::qWaitFor([&] { return names.size() == 3; }, MediaDeadlineMs));
    EXPECT_EQ(names, (QList<QByteArray>{"cw-first", "eos", "cw-second"}));
    EXPECT_EQ(ended.size(), 0);
}

TEST_F(MediaLayer, WaitsForTheGraphOutlastSignalsToTheWaitingThread)
{
    // A signal ends GStreamer's own wait for a state change early, and GStreamer calls that a failure:
    // the film then did not open ("The media cannot be played."), a seek was taken as done while the
    // pause before it was still under way.
    MediaGraph graph;
    SignalRain rain;
    for (int round = 0; round < 3; ++round) {
        ASSERT_TRUE(graph.RenderFile(media().path(QStringLiteral("two.mkv")))) << graph.LastError().toStdString();
        ASSERT_TRUE(graph.SetState(GST_STATE_PLAYING));
        ASSERT_TRUE(graph.PausedSeek(1.2L)) << graph.LastError().toStdString();
        EXPECT_EQ(graph.CurrentState(), GST_STATE_PAUSED);
        Extended position = 0;
        ASSERT_TRUE(graph.QueryPosition(position));
        EXPECT_NEAR(double(position), 1.2, 1e-6);
        ASSERT_TRUE(graph.SetRate(0.5L)) << graph.LastError().toStdString();
        ASSERT_TRUE(graph.SetSubtitleFile(subtitleFile(), feedOf(subtitleFile()))) << graph.LastError().toStdString();
        graph.ShowOwnSubtitles(round % 2 == 0);
        ASSERT_TRUE(graph.SetState(GST_STATE_PAUSED));
        EXPECT_TRUE(graph.WaitForState(MediaDeadlineMs));
    }
    EXPECT_GT(SignalRain::caught, 0);
}

