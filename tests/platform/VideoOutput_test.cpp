// The video output makes the frames at the size they are shown at: frames come at the size asked for
// and fill it edge to edge whatever the film's pixel proportions, a paused film's frame is made anew at
// once at a new size, and the film's own size comes back. Subtitles drawn in the graph come beside the
// frame, drawn at the size the frame is shown at, and go into the frame again while the picture's
// colour is changed. A frame is painted by converting it straight into the painted image.
#include <QPainter>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

#include <memory>

#include "AssSubtitleFeed.h"
#include "GStreamerStarted.h"
#include "MediaGraph.h"
#include "MediaWait.h"
#include "VideoOutput.h"

namespace {

// A graph of videotestsrc as Source describes it, ending in an element named "feed", feeding the
// output's sink bin; Linked says the graph was made.
struct TestFilm {
    VideoOutput Output;
    MediaGraph Graph;
    bool Linked = false;

    explicit TestFilm(const char *Source)
    {
        GstElement *pipeline = gst_parse_launch(Source, nullptr);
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
    ~TestFilm() { Graph.Clear(); }
};

// A red picture, I420, 320x240 whose pixels are twice as wide as high.
struct RedFilm : TestFilm {
    RedFilm()
        : TestFilm("videotestsrc pattern=red num-buffers=2000 ! "
                   "video/x-raw,format=I420,width=320,height=240,framerate=25/1,pixel-aspect-ratio=2/1 ! identity name=feed")
    {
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
    ASSERT_TRUE(film.Linked);
    VideoOutput &output = film.Output;
    QSignalSpy frames(&output, &VideoOutput::FrameReady);
    ASSERT_TRUE(film.Graph.SetState(GST_STATE_PAUSED));
    ASSERT_TRUE(frames.wait(MediaDeadlineMs));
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
    ASSERT_TRUE(QTest::qWaitFor([&] { return output.FrameCount() > prerolled + 2; }, MediaDeadlineMs));
    EXPECT_EQ(output.FrameSize(), QSize(100, 30));
    EXPECT_TRUE(redEdgeToEdge(output.Frame()));
    EXPECT_EQ(output.SourceSize(), QSize(320, 240));

    // An empty size is the film's own, at once; sizes beyond all measure count as empty.
    output.SetFrameSize(QSize());
    EXPECT_EQ(output.FrameSize(), QSize(320, 240));
    output.SetFrameSize(QSize(VideoOutput::LargestFrameSide + 1, 100));
    EXPECT_EQ(output.WantedFrameSize(), QSize());
    const quint64 before = output.FrameCount();
    ASSERT_TRUE(QTest::qWaitFor([&] { return output.FrameCount() > before + 2; }, MediaDeadlineMs));
    EXPECT_EQ(output.FrameSize(), QSize(320, 240));

    film.Graph.Clear();
    output.Clear();
    EXPECT_TRUE(output.Frame().isNull());
    EXPECT_TRUE(output.SourceSize().isEmpty());
    // Without a film nothing is made anew, and nothing breaks.
    output.SetFrameSize(QSize(50, 50));
    EXPECT_TRUE(output.Frame().isNull());
}

// A film of many colours (videotestsrc's bars and gradients, I420 320x240).
struct BarsFilm : TestFilm {
    BarsFilm()
        : TestFilm("videotestsrc pattern=smpte num-buffers=2000 ! video/x-raw,format=I420,width=320,height=240,framerate=25/1 ! "
                   "identity name=feed")
    {
    }
};

// The colours of Image's pixels (alpha left out), to compare images of different formats.
QImage colours(const QImage &Image)
{
    return Image.convertToFormat(QImage::Format_RGB32);
}

// A frame made at the size it is painted at is converted straight into the painted image's pixels, and
// the picture is the one the frame's RGB picture gives: at the film's own size (the decoder's frame)
// and at another (its picked pixels), into images of each 32-bit format, at a place moved by the
// painter. A paint that cannot take the frame straight (scaled, clipped, of another format) draws the
// RGB picture, with the same pixels where it paints.
TEST(VideoOutput, AFramePaintedAtItsSizeIsConvertedStraightIntoThePaintedImage)
{
    BarsFilm film;
    ASSERT_TRUE(film.Linked);
    VideoOutput &output = film.Output;
    QSignalSpy frames(&output, &VideoOutput::FrameReady);
    ASSERT_TRUE(film.Graph.SetState(GST_STATE_PAUSED));
    ASSERT_TRUE(frames.wait(MediaDeadlineMs));
    const QColor grey(0x40, 0x50, 0x60);
    for (const QSize &size : {QSize(320, 240), QSize(200, 130)}) {
        SCOPED_TRACE(testing::Message() << "shown at " << size.width() << "x" << size.height());
        output.SetFrameSize(size);
        ASSERT_EQ(output.FrameSize(), size);
        const QImage picture = output.Frame();
        ASSERT_EQ(picture.size(), size);
        const QRect target(QPoint(13, 7), size);
        for (QImage::Format format : {QImage::Format_RGB32, QImage::Format_ARGB32_Premultiplied, QImage::Format_ARGB32}) {
            SCOPED_TRACE(testing::Message() << "format " << int(format));
            QImage canvas(400, 300, format);
            canvas.fill(grey);
            const quint64 direct = output.DirectPaints();
            {
                QPainter painter(&canvas);
                painter.translate(3, 2);
                output.PaintFrame(painter, target.translated(-3, -2));
            }
            EXPECT_EQ(output.DirectPaints(), direct + 1);
            EXPECT_EQ(colours(canvas.copy(target)), picture);
            // Round the picture the canvas is as it was.
            EXPECT_EQ(canvas.pixelColor(target.left() - 1, target.top()), grey);
            EXPECT_EQ(canvas.pixelColor(target.right() + 1, target.bottom()), grey);
            EXPECT_EQ(canvas.pixelColor(target.left(), target.bottom() + 1), grey);
        }

        // Clipped: the RGB picture where the clip lets it through, nothing elsewhere.
        QImage canvas(400, 300, QImage::Format_RGB32);
        canvas.fill(grey);
        const quint64 pictures = output.PicturePaints();
        const QRect half(target.topLeft(), QSize(size.width() / 2, size.height()));
        {
            QPainter painter(&canvas);
            painter.setClipRect(half);
            output.PaintFrame(painter, target);
        }
        EXPECT_EQ(output.PicturePaints(), pictures + 1);
        EXPECT_EQ(canvas.copy(half), picture.copy(QRect(QPoint(0, 0), half.size())));
        EXPECT_EQ(canvas.pixelColor(half.right() + 1, half.top()), grey);
        // Of another format, and scaled: drawn from the RGB picture.
        QImage rgb16(400, 300, QImage::Format_RGB16);
        {
            QPainter painter(&rgb16);
            output.PaintFrame(painter, target);
        }
        QImage twice(2 * size, QImage::Format_RGB32);
        {
            QPainter painter(&twice);
            painter.scale(2, 2);
            output.PaintFrame(painter, QRect(QPoint(0, 0), size));
        }
        EXPECT_EQ(output.PicturePaints(), pictures + 3);
        EXPECT_EQ(twice.pixelColor(2 * 10 + 1, 2 * 10 + 1), picture.pixelColor(10, 10));
    }
    film.Graph.Clear();
    output.Clear();
}

// A blue film (640x480) with a white cue drawn by the libass renderer, fed and set as the graph's own
// subtitle renderer is (it waits for the cues of each picture: without that, a first picture that came
// before the cue was drawn without it), into the output's sink bin.
struct SubtitledFilm {
    VideoOutput Output;
    MediaGraph Graph;
    std::unique_ptr<TAssSubtitleSource> Cues;
    bool Linked = false;

    SubtitledFilm()
    {
        GstElement *pipeline = gst_parse_launch(
            "videotestsrc pattern=blue num-buffers=2000 ! video/x-raw,format=I420,width=640,height=480,framerate=25/1 ! "
            "videoconvert ! assrender name=renderer wait-text=true ! identity name=feed  appsrc name=cues ! renderer.text_sink",
            nullptr);
        if (!pipeline)
            return;
        auto feed = std::make_shared<TAssSubtitleFeed>();
        if (!ParseAssSubtitleFeed(QStringLiteral("[Script Info]\nScriptType: v4.00+\nPlayResX: 640\nPlayResY: 480\n\n"
                                                 "[V4+ Styles]\nFormat: Name, Fontname, Fontsize, PrimaryColour, OutlineColour, "
                                                 "Outline, Alignment, MarginV\n"
                                                 "Style: Default,Sans,60,&H00FFFFFF,&H00000000,0,2,20\n\n"
                                                 "[Events]\nFormat: Layer, Start, End, Style, Text\n"
                                                 "Dialogue: 0,0:00:00.00,0:05:00.00,Default,WIDE CUE\n"),
                                  *feed))
            return;
        GstElement *cues = gst_bin_get_by_name(GST_BIN(pipeline), "cues");
        if (cues) {
            Cues = std::make_unique<TAssSubtitleSource>(cues, feed);
            gst_object_unref(cues);
        }
        GstElement *sink = Output.CreateSink();
        GstElement *from = gst_bin_get_by_name(GST_BIN(pipeline), "feed");
        if (sink && from) {
            gst_bin_add(GST_BIN(pipeline), sink);
            Linked = Cues && gst_element_link(from, sink);
        }
        if (from)
            gst_object_unref(from);
        Graph.Adopt(pipeline);
    }
    ~SubtitledFilm() { Graph.Clear(); }

    // A frame newer than the one shown now has been taken over.
    bool nextFrames(int Count)
    {
        const quint64 now = Output.FrameCount();
        return QTest::qWaitFor([&] { return Output.FrameCount() >= now + quint64(Count); }, MediaDeadlineMs);
    }
};

bool white(const QColor &C)
{
    return C.red() > 200 && C.green() > 200 && C.blue() > 200;
}

int whitePixels(const QImage &Picture)
{
    int count = 0;
    for (int y = 0; y < Picture.height(); ++y)
        for (int x = 0; x < Picture.width(); ++x)
            count += white(Picture.pixelColor(x, y));
    return count;
}

// The width of the cue's pixels as the output holds them, against the width of its place in the frame
// shown: 1 when the renderer drew the cue at the size the frame is shown at.
double drawnScale(const VideoOutput &Output)
{
    if (Output.Overlays().size() != 1 || Output.SourceSize().isEmpty())
        return 0;
    const VideoOutput::Overlay &cue = Output.Overlays().first();
    const double placeWidth = cue.Place.width() * double(Output.FrameSize().width()) / Output.SourceSize().width();
    return cue.Pixels.width() / placeWidth;
}

TEST(VideoOutput, SubtitlesDrawnInTheGraphComeBesideTheFrameAtTheSizeItIsShownAt)
{
    SubtitledFilm film;
    ASSERT_TRUE(film.Linked);
    VideoOutput &output = film.Output;
    output.SetFrameSize(QSize(320, 240));
    QSignalSpy frames(&output, &VideoOutput::FrameReady);
    ASSERT_TRUE(film.Graph.SetState(GST_STATE_PAUSED));
    ASSERT_TRUE(frames.wait(MediaDeadlineMs));

    // The renderer left the film's frame as it was and attached the cue, drawn at half the film's
    // size, as the frame is shown.
    ASSERT_EQ(output.Overlays().size(), 1);
    EXPECT_NEAR(drawnScale(output), 1.0, 0.02);
    const QRect place = output.Overlays().first().Place;
    EXPECT_GT(place.top(), 240) << "the cue is at the bottom of the film's picture";
    EXPECT_GT(place.width(), 200);
    // The picture shown: the blue frame with the cue where the film has it, in the frame's pixels.
    const QImage picture = output.Frame();
    ASSERT_EQ(picture.size(), QSize(320, 240));
    EXPECT_GT(whitePixels(picture), 200);
    EXPECT_EQ(whitePixels(picture.copy(0, 0, 320, place.top() / 2 - 2)), 0);
    // Painted into a panel, the cue comes where it is in the picture.
    QImage panel(400, 300, QImage::Format_RGB32);
    panel.fill(Qt::black);
    {
        QPainter painter(&panel);
        output.PaintFrame(painter, QRect(40, 30, 320, 240));
    }
    EXPECT_EQ(panel.copy(40, 30, 320, 240), picture);

    // A new size: the renderer draws the cue at it from the next frames on.
    ASSERT_TRUE(film.Graph.SetState(GST_STATE_PLAYING));
    output.SetFrameSize(QSize(480, 360));
    ASSERT_TRUE(film.nextFrames(3));
    EXPECT_EQ(output.FrameSize(), QSize(480, 360));
    EXPECT_NEAR(drawnScale(output), 1.0, 0.02);

    // The picture's colour changed: the renderer draws into the frame again, before the colour
    // elements, so that the cue changes with the picture; neutral colour brings the overlays back.
    output.SetColorControl(2000, 10000, 1);
    ASSERT_TRUE(QTest::qWaitFor([&] { return output.Overlays().isEmpty(); }, MediaDeadlineMs));
    EXPECT_GT(whitePixels(output.Frame()), 200);
    output.SetColorControl(750, 10000, 1);
    ASSERT_TRUE(QTest::qWaitFor([&] { return output.Overlays().size() == 1; }, MediaDeadlineMs));
    EXPECT_NEAR(drawnScale(output), 1.0, 0.02);
}

} // namespace
