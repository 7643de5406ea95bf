// The DVD's audio and subpicture streams chosen by number, on a disc with two of each (440 Hz English and
// 880 Hz German sound; an English subpicture box in the upper half of the picture, a German one in the
// lower half). The choice rests on names inside GStreamer's DVD bin: the first test holds them against
// the installed GStreamer, so that an upgrade that renames them fails here, by name.
#include "GStreamerStarted.h"
#include "MediaFixture.h"
#include "MediaGraph.h"
#include "MediaWait.h"

#include <QSignalSpy>
#include <QTest>
#include <gst/app/gstappsink.h>
#include <gtest/gtest.h>

#include <cmath>
#include <optional>

namespace {

// A DVD graph whose picture (grey, at a quarter of its size) and sound (mono float samples) go to app sinks
// of the test. Both keep all that comes until the test takes it: a test that falls behind on a busy machine
// still reads every frame, in its order.
struct StreamsDisc {
    MediaGraph graph;
    GstElement *frames = nullptr;
    GstElement *sound = nullptr;

    StreamsDisc()
    {
        graph.SetVideoSink(gst_parse_bin_from_description(
            "videoconvert ! videoscale ! video/x-raw,format=GRAY8,width=180,height=144 ! appsink name=frames sync=true",
            TRUE, nullptr));
        graph.SetAudioSink(gst_parse_bin_from_description(
            "audioconvert ! audio/x-raw,format=F32LE,channels=1 ! appsink name=sound sync=true", TRUE, nullptr));
    }
    ~StreamsDisc()
    {
        graph.Clear();
        for (GstElement *sink : {frames, sound})
            if (sink)
                gst_object_unref(sink);
    }

    bool open()
    {
        if (!graph.RenderDVD(MediaFixture::instance().dvdOfStreams()))
            return false;
        frames = sinkNamed("video-sink", "frames");
        sound = sinkNamed("audio-sink", "sound");
        return frames && sound;
    }

    GstElement *sinkNamed(const char *property, const char *name) const
    {
        GstElement *bin = nullptr;
        g_object_get(graph.Pipeline(), property, &bin, nullptr);
        GstElement *sink = bin && GST_IS_BIN(bin) ? gst_bin_get_by_name(GST_BIN(bin), name) : nullptr;
        if (bin)
            gst_object_unref(bin);
        return sink;
    }

    // Runs the event loop (the graph's bus) until Condition holds; false only when it hangs.
    static bool waitFor(const std::function<bool()> &Condition) { return QTest::qWaitFor(Condition, MediaDeadlineMs); }
};

// The next buffer of sound: its stream time (seconds) and its tone (Hz, from the zero crossings; 0 for
// silence). Empty at the end of the title.
struct Sound {
    double at = 0;
    double tone = 0;
};

std::optional<Sound> nextSound(GstElement *sink)
{
    GstSample *sample = NextSample(sink);
    if (!sample)
        return std::nullopt;
    Sound sound;
    int rate = 0;
    gst_structure_get_int(gst_caps_get_structure(gst_sample_get_caps(sample), 0), "rate", &rate);
    GstBuffer *buffer = gst_sample_get_buffer(sample);
    const GstSegment *segment = gst_sample_get_segment(sample);
    if (segment && GST_BUFFER_PTS_IS_VALID(buffer))
        sound.at = double(gst_segment_to_stream_time(segment, GST_FORMAT_TIME, GST_BUFFER_PTS(buffer))) / GST_SECOND;
    GstMapInfo map;
    if (rate > 0 && gst_buffer_map(buffer, &map, GST_MAP_READ)) {
        const auto *values = reinterpret_cast<const float *>(map.data);
        const size_t n = map.size / sizeof(float);
        long crossings = 0;
        long first = -1, last = -1;
        for (size_t i = 1; i < n; ++i)
            if ((values[i - 1] < 0) != (values[i] < 0) && std::fabs(values[i] - values[i - 1]) > 1e-4f) {
                ++crossings;
                if (first < 0)
                    first = long(i);
                last = long(i);
            }
        if (crossings > 4 && last > first)
            sound.tone = (crossings - 1) / 2.0 / (double(last - first) / rate);
        gst_buffer_unmap(buffer, &map);
    }
    gst_sample_unref(sample);
    return sound;
}

bool near(double tone, double frequency)
{
    return std::fabs(tone - frequency) < frequency * 0.1;
}

// The next frame of the sink, mapped for reading its luma at the points of the disc's picture (720x576),
// and its time; Ok is false at the end of the stream.
class DiscFrame
{
public:
    explicit DiscFrame(GstElement *Sink) : m_sample(NextSample(Sink))
    {
        if (!m_sample)
            return;
        const GstStructure *caps = gst_caps_get_structure(gst_sample_get_caps(m_sample), 0);
        gst_structure_get_int(caps, "width", &m_width);
        gst_structure_get_int(caps, "height", &m_height);
        GstBuffer *buffer = gst_sample_get_buffer(m_sample);
        const GstSegment *segment = gst_sample_get_segment(m_sample);
        if (segment && GST_BUFFER_PTS_IS_VALID(buffer))
            At = double(gst_segment_to_stream_time(segment, GST_FORMAT_TIME, GST_BUFFER_PTS(buffer))) / GST_SECOND;
        m_mapped = m_width > 0 && m_height > 0 && gst_buffer_map(buffer, &m_map, GST_MAP_READ);
    }
    ~DiscFrame()
    {
        if (m_mapped)
            gst_buffer_unmap(gst_sample_get_buffer(m_sample), &m_map);
        if (m_sample)
            gst_sample_unref(m_sample);
    }
    DiscFrame(const DiscFrame &) = delete;
    DiscFrame &operator=(const DiscFrame &) = delete;

    bool Ok() const { return m_sample != nullptr; }
    // The luma at (x, y) of the disc's picture; -1 when the frame could not be read.
    int Luma(int x, int y) const
    {
        if (!m_mapped)
            return -1;
        const size_t stride = m_map.size / size_t(m_height);
        return m_map.data[size_t(y * m_height / 576) * stride + size_t(x * m_width / 720)];
    }
    double At = 0;

private:
    GstSample *m_sample;
    GstMapInfo m_map{};
    int m_width = 0, m_height = 0;
    bool m_mapped = false;
};

// Which subpicture boxes the next frame shows.
struct Boxes {
    bool upper = false;
    bool lower = false;
    double at = 0;
};

std::optional<Boxes> nextFrame(GstElement *sink)
{
    const DiscFrame frame(sink);
    if (!frame.Ok())
        return std::nullopt;
    // The middle of a box.
    auto lit = [&](int stream) {
        const QRect box = MediaFixture::DVDStreamBox(stream);
        long sum = 0, count = 0;
        for (int y = box.top() + 20; y < box.bottom() - 20; y += 4)
            for (int x = box.left() + 20; x < box.right() - 20; x += 4) {
                const int luma = frame.Luma(x, y);
                if (luma < 0)
                    return false;
                sum += luma;
                ++count;
            }
        return count > 0 && sum / count > 128;
    };
    return Boxes{lit(0), lit(1), frame.At};
}

// Frames until one matches; false at the end of the title.
bool frameShows(GstElement *sink, bool upper, bool lower, double *at = nullptr)
{
    while (const std::optional<Boxes> boxes = nextFrame(sink)) {
        if (boxes->upper == upper && boxes->lower == lower) {
            if (at)
                *at = boxes->at;
            return true;
        }
    }
    return false;
}

// Frames until one of the title (black where the menu is navy); false when none comes. At: its time.
bool titleFrame(GstElement *sink, double *at)
{
    for (;;) {
        const DiscFrame frame(sink);
        if (!frame.Ok())
            return false;
        // Near the top left corner, away from the boxes and the button: the title's black is 16, the
        // menu's navy 29.
        const int luma = frame.Luma(40, 40);
        if (luma >= 0 && luma < 22) {
            *at = frame.At;
            return true;
        }
    }
}

// Frames until one shows the menu's button (white, or yellow while highlighted); false when none comes.
bool frameShowsButton(GstElement *sink)
{
    const QPoint centre = MediaFixture::DVDMenuButton().center();
    for (;;) {
        const DiscFrame frame(sink);
        if (!frame.Ok())
            return false;
        if (frame.Luma(centre.x(), centre.y()) > 128)
            return true;
    }
}

} // namespace

TEST(DVDStreamChoice, TheDVDBinStillHasTheNamesTheChoiceRestsOn)
{
    StreamsDisc disc;
    ASSERT_TRUE(disc.open()) << disc.graph.LastError().toStdString();
    GstElement *source = nullptr;
    g_object_get(disc.graph.Pipeline(), "source", &source, nullptr);
    ASSERT_TRUE(source);
    GstElementFactory *factory = gst_element_get_factory(source);
    EXPECT_STREQ(factory ? GST_OBJECT_NAME(factory) : "", "rsndvdbin");
    // The elements, by the names the graph looks for.
    EXPECT_STREQ(DVDBinInternals::Source, "dvdsrc");
    EXPECT_STREQ(DVDBinInternals::Demuxer, "dvddemux");
    for (const char *name : {"dvdsrc", "dvddemux"}) {
        GstElement *element = GST_IS_BIN(source) ? gst_bin_get_by_name(GST_BIN(source), name) : nullptr;
        EXPECT_TRUE(element) << "GStreamer's DVD bin has no element named \"" << name
                             << "\" any more: the DVD stream choice (MediaGraphDVD.cpp) must follow it";
        if (!element)
            continue;
        // The disc's first-play program runs (the source's quick start is off).
        if (g_str_equal(name, "dvdsrc")) {
            gboolean fastStart = TRUE;
            ASSERT_TRUE(g_object_class_find_property(G_OBJECT_GET_CLASS(element), "fast-start"));
            g_object_get(element, "fast-start", &fastStart, nullptr);
            EXPECT_FALSE(fastStart);
        }
        gst_object_unref(element);
    }
    gst_object_unref(source);
    EXPECT_TRUE(disc.graph.DVDStreamsReachable());
    // The source's own events and their fields: the streams of the title with their languages come in
    // its stream list ("dvd-lang-codes": audio-N-stream, audio-N-language, subpicture-N-...), the stream
    // it plays in its audio event ("dvd-set-audio-track": logical-id).
    EXPECT_STREQ(DVDBinInternals::EventName, "application/x-gst-dvd");
    EXPECT_STREQ(DVDBinInternals::StreamList, "dvd-lang-codes");
    EXPECT_STREQ(DVDBinInternals::SetAudio, "dvd-set-audio-track");
    EXPECT_STREQ(DVDBinInternals::SetSubpicture, "dvd-set-subpicture-track");
    // The title's streams (the disc's first-play program comes first).
    ASSERT_TRUE(StreamsDisc::waitFor([&] {
        int title = 0, chapter = 0;
        return disc.graph.DVDPosition(title, chapter) && title == 1 && disc.graph.DVDStreams().CurrentAudio >= 0;
    })) << "the DVD source's audio event did not pass its demuxer";
    const TDVDStreams streams = disc.graph.DVDStreams();
    ASSERT_EQ(streams.Audio.size(), 2);
    EXPECT_EQ(streams.AudioLanguage(0).toStdString(), "en");
    EXPECT_EQ(streams.AudioLanguage(1).toStdString(), "de");
    ASSERT_EQ(streams.Subpictures.size(), 2);
    EXPECT_EQ(streams.SubpictureLanguage(0).toStdString(), "en");
    EXPECT_EQ(streams.SubpictureLanguage(1).toStdString(), "de");
    EXPECT_EQ(streams.CurrentAudio, 0);
    EXPECT_FALSE(streams.SubpicturesShown);
}

TEST(DVDStreamChoice, TheChosenAudioStreamIsHeardAndHoldsPastTheChapterChange)
{
    StreamsDisc disc;
    ASSERT_TRUE(disc.open()) << disc.graph.LastError().toStdString();
    QSignalSpy changed(&disc.graph, &MediaGraph::DVDStreamsChanged);
    ASSERT_TRUE(ReachState(disc.graph, GST_STATE_PLAYING));
    // The disc's own choice first: English, 440 Hz.
    std::optional<Sound> sound;
    while ((sound = nextSound(disc.sound)) && !near(sound->tone, 440)) {
    }
    ASSERT_TRUE(sound) << "no 440 Hz before the end";
    ASSERT_LT(sound->at, 3.0);
    changed.clear();
    ASSERT_TRUE(disc.graph.SelectDVDAudioStream(1));
    // The German stream comes, and stays through the chapter change at 4 s (where the source sends the
    // disc's own choice again) to the title's end.
    while ((sound = nextSound(disc.sound)) && !near(sound->tone, 880)) {
    }
    ASSERT_TRUE(sound) << "no 880 Hz after the choice";
    const double switched = sound->at;
    EXPECT_LT(switched, 4.0);
    double last880 = switched, back440 = -1;
    while ((sound = nextSound(disc.sound))) {
        if (near(sound->tone, 440) && back440 < 0)
            back440 = sound->at;
        if (near(sound->tone, 880))
            last880 = sound->at;
    }
    EXPECT_LT(back440, 0) << "440 Hz again at " << back440 << " s";
    EXPECT_GT(last880, 6.0);
    EXPECT_EQ(disc.graph.DVDStreams().CurrentAudio, 1);
    // The owner heard of it on the bus.
    EXPECT_TRUE(StreamsDisc::waitFor([&] { return changed.count() >= 1; }));
}

TEST(DVDStreamChoice, SubpicturesShowTheChosenStreamOrNone)
{
    StreamsDisc disc;
    ASSERT_TRUE(disc.open()) << disc.graph.LastError().toStdString();
    ASSERT_TRUE(ReachState(disc.graph, GST_STATE_PLAYING));
    ASSERT_TRUE(disc.graph.SelectDVDSubpicture(1, true));
    double at = 0;
    ASSERT_TRUE(frameShows(disc.frames, false, true, &at)) << "the German box never showed";
    EXPECT_TRUE(StreamsDisc::waitFor([&] {
        const TDVDStreams s = disc.graph.DVDStreams();
        return s.CurrentSubpicture == 1 && s.SubpicturesShown;
    }));
    ASSERT_TRUE(disc.graph.SelectDVDSubpicture(0, true));
    ASSERT_TRUE(frameShows(disc.frames, true, false, &at)) << "the English box never showed";
    // Off: the box on screen may stay to its end; none comes after it, past the chapter change.
    ASSERT_TRUE(disc.graph.SelectDVDSubpicture(-1, false));
    ASSERT_TRUE(frameShows(disc.frames, false, false, &at));
    const double off = at;
    int framesAfter = 0;
    while (const std::optional<Boxes> boxes = nextFrame(disc.frames)) {
        ++framesAfter;
        EXPECT_FALSE(boxes->upper || boxes->lower) << "a box at " << boxes->at << " s, after they were switched off at " << off << " s";
    }
    EXPECT_GT(framesAfter, 0);
    EXPECT_LT(off, 6.0);
    EXPECT_FALSE(disc.graph.DVDStreams().SubpicturesShown);
}

TEST(DVDStreamChoice, TheDiscsMenuKeepsItsOwnSubpicturesAndTheTitleGetsTheChoiceBack)
{
    StreamsDisc disc;
    ASSERT_TRUE(disc.open()) << disc.graph.LastError().toStdString();
    ASSERT_TRUE(ReachState(disc.graph, GST_STATE_PLAYING));
    ASSERT_TRUE(StreamsDisc::waitFor([&] { return disc.graph.SelectDVDSubpicture(1, true); }));
    ASSERT_TRUE(frameShows(disc.frames, false, true)) << "the German box never showed";
    // The menu shows its button; there the disc's choices hold.
    ASSERT_TRUE(disc.graph.SendDVDCommand(GST_NAVIGATION_COMMAND_DVD_ROOT_MENU));
    ASSERT_TRUE(frameShowsButton(disc.frames)) << "the menu's button did not show";
    ASSERT_TRUE(StreamsDisc::waitFor([&] { return !disc.graph.SelectDVDAudioStream(0); }));
    EXPECT_FALSE(disc.graph.SelectDVDSubpicture(0, true));
    int title = -1, chapter = -1;
    EXPECT_TRUE(disc.graph.DVDPosition(title, chapter));
    EXPECT_EQ(title, 0);
    // The title again (the menu command resumes it where it left): the German subpictures come back at once,
    // with the first of their showings (one every 1.2 s from 0.5 s) that starts after the title's first
    // picture, not only at the next cell (at 4 s), which would bring the choice anyway.
    ASSERT_TRUE(disc.graph.SendDVDCommand(GST_NAVIGATION_COMMAND_DVD_MENU));
    double resumed = 0;
    ASSERT_TRUE(titleFrame(disc.frames, &resumed)) << "the title did not come back";
    ASSERT_TRUE(StreamsDisc::waitFor([&] { return disc.graph.SelectDVDAudioStream(0); }));
    double at = 0;
    ASSERT_TRUE(frameShows(disc.frames, false, true, &at)) << "the German box did not show after the menu";
    const double showing = 0.5 + 1.2 * std::ceil((resumed - 0.5) / 1.2);
    EXPECT_LE(at, showing + 0.05) << "the title came back at " << resumed << " s";
}

TEST(DVDStreamChoice, StreamsTheDiscLacksAndGraphsWithoutADVDChooseNothing)
{
    MediaGraph empty;
    EXPECT_FALSE(empty.SelectDVDAudioStream(0));
    EXPECT_FALSE(empty.SelectDVDSubpicture(0, true));
    EXPECT_FALSE(empty.DVDStreamsReachable());
    EXPECT_TRUE(empty.DVDStreams().Audio.isEmpty());

    MediaGraph film;
    film.SetAudioSink(gst_element_factory_make("fakesink", nullptr));
    ASSERT_TRUE(film.RenderFile(MediaFixture::instance().path(QStringLiteral("two.mkv"))));
    EXPECT_FALSE(film.SelectDVDAudioStream(1));
    EXPECT_FALSE(film.SelectDVDSubpicture(-1, false));
    EXPECT_EQ(film.DVDStreams().CurrentAudio, -1);

    StreamsDisc disc;
    ASSERT_TRUE(disc.open()) << disc.graph.LastError().toStdString();
    ASSERT_TRUE(StreamsDisc::waitFor([&] { return disc.graph.DVDStreams().CurrentAudio == 0; }));
    for (int stream : {-1, 2, 7, 8, 1000})
        EXPECT_FALSE(disc.graph.SelectDVDAudioStream(stream)) << stream;
    for (int stream : {-2, 2, 31, 32, 1000})
        EXPECT_FALSE(disc.graph.SelectDVDSubpicture(stream, true)) << stream;
    // Nothing was chosen: the disc's English sound plays.
    ASSERT_TRUE(ReachState(disc.graph, GST_STATE_PLAYING));
    std::optional<Sound> sound;
    while ((sound = nextSound(disc.sound)) && sound->tone == 0) {
    }
    ASSERT_TRUE(sound);
    EXPECT_TRUE(near(sound->tone, 440)) << sound->tone;
    EXPECT_EQ(disc.graph.DVDStreams().CurrentAudio, 0);
}
