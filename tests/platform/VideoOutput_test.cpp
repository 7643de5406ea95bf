// The video output scales frames inside the graph to the size they are shown at: frames come at the
// size asked for and fill it edge to edge whatever the film's pixel proportions, a paused film's frame is
// made anew at once at a new size, the film's own size comes back, and the mouse on a scaled frame
// reaches the film in the film's own pixels.
#include <QSignalSpy>
#include <QTest>
#include <gst/video/navigation.h>
#include <gtest/gtest.h>

#include <atomic>

#include "MediaGraph.h"
#include "VideoOutput.h"

namespace {

// A graph of videotestsrc (a red picture, I420, 320x240 whose pixels are twice as wide as high) feeding
// the output's sink bin; Upstream is the pad before the bin.
struct RedFilm {
    VideoOutput Output;
    MediaGraph Graph;
    GstPad *Upstream = nullptr;

    RedFilm()
    {
        GstElement *pipeline = gst_parse_launch(
            "videotestsrc pattern=red num-buffers=2000 ! "
            "video/x-raw,format=I420,width=320,height=240,framerate=25/1,pixel-aspect-ratio=2/1 ! identity name=feed",
            nullptr);
        if (!pipeline)
            return;
        GstElement *sink = Output.CreateSink();
        GstElement *feed = gst_bin_get_by_name(GST_BIN(pipeline), "feed");
        if (sink && feed) {
            gst_bin_add(GST_BIN(pipeline), sink);
            if (gst_element_link(feed, sink))
                Upstream = gst_element_get_static_pad(feed, "src");
        }
        if (feed)
            gst_object_unref(feed);
        Graph.Adopt(pipeline);
    }
    ~RedFilm()
    {
        Graph.Clear();
        if (Upstream)
            gst_object_unref(Upstream);
    }
};

bool isRed(const QColor &C)
{
    return C.red() > 200 && C.green() < 40 && C.blue() < 40;
}

// The four corners and the centre of Frame are red: the picture fills the frame.
bool redEdgeToEdge(const QImage &Frame)
{
    const int r = Frame.width() - 1;
    const int b = Frame.height() - 1;
    return !Frame.isNull() && isRed(Frame.pixelColor(0, 0)) && isRed(Frame.pixelColor(r, 0)) && isRed(Frame.pixelColor(0, b))
           && isRed(Frame.pixelColor(r, b)) && isRed(Frame.pixelColor(r / 2, b / 2));
}

TEST(VideoOutput, FramesComeAtTheSizeAskedForAndAPausedFrameIsMadeAnewAtOnce)
{
    RedFilm film;
    ASSERT_NE(film.Upstream, nullptr);
    VideoOutput &output = film.Output;
    QSignalSpy frames(&output, &VideoOutput::FrameReady);
    ASSERT_TRUE(film.Graph.SetState(GST_STATE_PAUSED));
    ASSERT_TRUE(frames.wait(10000));
    EXPECT_EQ(output.FrameSize(), QSize(320, 240));
    EXPECT_EQ(output.SourceSize(), QSize(320, 240));

    // Paused, no frame comes: the one shown is made anew at the new size, from the film's frame.
    const quint64 prerolled = output.FrameCount();
    output.SetFrameSize(QSize(100, 30));
    EXPECT_EQ(output.WantedFrameSize(), QSize(100, 30));
    EXPECT_EQ(output.FrameSize(), QSize(100, 30));
    EXPECT_EQ(output.FrameCount(), prerolled);
    EXPECT_TRUE(redEdgeToEdge(output.Frame()));

    // Playing, the graph's own frames come at that size, filled edge to edge although the film's
    // proportions (8:3) are not the frame's (10:3): the player lays the picture out itself.
    ASSERT_TRUE(film.Graph.SetState(GST_STATE_PLAYING));
    // The frame prerolled at the old size may be shown first; every later one has the new size.
    ASSERT_TRUE(QTest::qWaitFor([&] { return output.FrameCount() > prerolled + 2; }, 10000));
    EXPECT_EQ(output.FrameSize(), QSize(100, 30));
    EXPECT_TRUE(redEdgeToEdge(output.Frame()));
    EXPECT_EQ(output.SourceSize(), QSize(320, 240));

    // An empty size is the film's own, at once; sizes beyond all measure count as empty.
    output.SetFrameSize(QSize());
    EXPECT_EQ(output.FrameSize(), QSize(320, 240));
    output.SetFrameSize(QSize(VideoOutput::LargestFrameSide + 1, 100));
    EXPECT_EQ(output.WantedFrameSize(), QSize());
    const quint64 before = output.FrameCount();
    ASSERT_TRUE(QTest::qWaitFor([&] { return output.FrameCount() > before + 2; }, 10000));
    EXPECT_EQ(output.FrameSize(), QSize(320, 240));

    film.Graph.Clear();
    output.Clear();
    EXPECT_TRUE(output.Frame().isNull());
    EXPECT_TRUE(output.SourceSize().isEmpty());
    // Without a film nothing is made anew, and nothing breaks.
    output.SetFrameSize(QSize(50, 50));
    EXPECT_TRUE(output.Frame().isNull());
}

// Counts the mouse events that pass Pad upstream and keeps the last one's place.
struct MouseSeen {
    std::atomic<int> Count{0};
    std::atomic<double> X{-1}, Y{-1};
    static GstPadProbeReturn seen(GstPad *, GstPadProbeInfo *Info, gpointer Data)
    {
        auto *self = static_cast<MouseSeen *>(Data);
        GstEvent *event = GST_PAD_PROBE_INFO_EVENT(Info);
        double x = 0, y = 0;
        if (GST_EVENT_TYPE(event) == GST_EVENT_NAVIGATION && gst_navigation_event_get_coordinates(event, &x, &y)) {
            self->X = x;
            self->Y = y;
            ++self->Count;
        }
        return GST_PAD_PROBE_OK;
    }
};

TEST(VideoOutput, TheMouseOnAScaledFrameReachesTheFilmInItsOwnPixels)
{
    RedFilm film;
    ASSERT_NE(film.Upstream, nullptr);
    VideoOutput &output = film.Output;
    output.SetFrameSize(QSize(80, 60));
    ASSERT_TRUE(film.Graph.SetState(GST_STATE_PLAYING));
    ASSERT_TRUE(QTest::qWaitFor([&] { return output.FrameSize() == QSize(80, 60); }, 10000));

    MouseSeen mouse;
    const gulong probe = gst_pad_add_probe(film.Upstream, GST_PAD_PROBE_TYPE_EVENT_UPSTREAM, &MouseSeen::seen, &mouse, nullptr);
    // The way the player's DVD commands go: into the graph's video sink, and up from there.
    GstPad *bin = gst_pad_get_peer(film.Upstream);
    ASSERT_NE(bin, nullptr);
    GstElement *sink = GST_ELEMENT(gst_pad_get_parent(bin));
    gst_object_unref(bin);
    ASSERT_NE(sink, nullptr);
    gst_element_send_event(sink, gst_navigation_event_new_mouse_move(40, 15, GST_NAVIGATION_MODIFIER_NONE));
    gst_object_unref(sink);
    gst_pad_remove_probe(film.Upstream, probe);
    ASSERT_EQ(mouse.Count.load(), 1);
    EXPECT_NEAR(mouse.X.load(), 160.0, 0.5);
    EXPECT_NEAR(mouse.Y.load(), 60.0, 0.5);
}

} // namespace
