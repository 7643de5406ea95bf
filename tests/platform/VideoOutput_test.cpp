// The video output makes the frames at the size they are shown at: frames come at the size asked for
// and fill it edge to edge whatever the film's pixel proportions, a paused film's frame is made anew at
// once at a new size, and the film's own size comes back.
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

#include "GStreamerStarted.h"
#include "MediaGraph.h"
#include "VideoOutput.h"

namespace {

// A graph of videotestsrc (a red picture, I420, 320x240 whose pixels are twice as wide as high) feeding
// the output's sink bin; Linked says the graph was made.
struct RedFilm {
    VideoOutput Output;
    MediaGraph Graph;
    bool Linked = false;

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
            Linked = gst_element_link(feed, sink);
        }
        if (feed)
            gst_object_unref(feed);
        Graph.Adopt(pipeline);
    }
    ~RedFilm() { Graph.Clear(); }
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
    ASSERT_TRUE(film.Linked);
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

    // Playing, the film's frames come at that size, filled edge to edge although the film's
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

} // namespace
