// The picture made at the size a frame is shown at is the picture of the whole frame converted and then
// scaled to that size (each shown pixel the colour of the film pixel it stands for, chroma included), in
// either direction of scaling, for frames of either colour matrix and of odd sizes.
#include <QImage>
#include <QRandomGenerator>
#include <gtest/gtest.h>

#include "GStreamerStarted.h"
#include "VideoFrameMaker.h"

namespace {

// An I420 frame of Size whose every byte is random (each pixel its own luma, each 2x2 block its own
// chroma), in the given colour matrix.
GstBuffer *randomFrame(GstVideoInfo &Info, const QSize &Size, GstVideoColorMatrix Matrix)
{
    gst_video_info_set_format(&Info, GST_VIDEO_FORMAT_I420, guint(Size.width()), guint(Size.height()));
    Info.colorimetry.matrix = Matrix;
    GstBuffer *buffer = gst_buffer_new_allocate(nullptr, Info.size, nullptr);
    GstMapInfo map;
    gst_buffer_map(buffer, &map, GST_MAP_WRITE);
    QRandomGenerator random(7);
    for (gsize i = 0; i < map.size; ++i)
        map.data[i] = guint8(random.bounded(256));
    gst_buffer_unmap(buffer, &map);
    return buffer;
}

// The whole picture scaled to Size, each pixel taken from the film pixel whose area holds its centre.
QImage scaledNearest(const QImage &Whole, const QSize &Size)
{
    QImage scaled(Size, QImage::Format_RGB32);
    for (int y = 0; y < Size.height(); ++y)
        for (int x = 0; x < Size.width(); ++x)
            scaled.setPixel(x, y,
                            Whole.pixel(int((2 * qint64(x) + 1) * Whole.width() / (2 * Size.width())),
                                        int((2 * qint64(y) + 1) * Whole.height() / (2 * Size.height()))));
    return scaled;
}

// The largest difference of a colour channel between two pictures of one size.
int largestDifference(const QImage &A, const QImage &B)
{
    int largest = 0;
    for (int y = 0; y < A.height(); ++y)
        for (int x = 0; x < A.width(); ++x) {
            const QRgb a = A.pixel(x, y);
            const QRgb b = B.pixel(x, y);
            largest = std::max({largest, std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)),
                                std::abs(qBlue(a) - qBlue(b))});
        }
    return largest;
}

TEST(VideoFrameMaker, APictureMadeAtTheSizeShownIsTheWholeFrameScaledNearest)
{
    const struct {
        QSize Film;
        QSize Shown;
        GstVideoColorMatrix Matrix;
    } cases[] = {
        {QSize(192, 108), QSize(100, 56), GST_VIDEO_COLOR_MATRIX_BT709},   // an HD film shown smaller
        {QSize(161, 121), QSize(97, 73), GST_VIDEO_COLOR_MATRIX_BT601},    // odd sizes
        {QSize(72, 58), QSize(190, 151), GST_VIDEO_COLOR_MATRIX_BT601},    // a DVD shown larger
        {QSize(64, 48), QSize(64, 96), GST_VIDEO_COLOR_MATRIX_BT709},      // stretched one way only
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.Film.width() << "x" << c.Film.height() << " shown at " << c.Shown.width()
                                        << "x" << c.Shown.height());
        GstVideoInfo info;
        GstBuffer *frame = randomFrame(info, c.Film, c.Matrix);
        TVideoFrameMaker maker;
        const QImage whole = maker.Make(info, frame, QSize());
        ASSERT_EQ(whole.size(), c.Film);
        const QImage shown = maker.Make(info, frame, c.Shown);
        ASSERT_EQ(shown.size(), c.Shown);
        EXPECT_LE(largestDifference(shown, scaledNearest(whole, c.Shown)), 1);
        // Made again (the maker keeps its tables and converters), the same picture.
        EXPECT_EQ(maker.Make(info, frame, c.Shown), shown);
        gst_buffer_unref(frame);
    }
}

} // namespace
