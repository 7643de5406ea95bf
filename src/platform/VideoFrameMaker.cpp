#include "VideoFrameMaker.h"

#include <algorithm>
#include <cstring>

namespace {

// The picture of a mapped RGB frame (BGRx), over the frame's own memory: the frame stays mapped, and
// its buffer held, as long as the picture.
QImage heldPicture(const GstVideoInfo &Info, GstBuffer *Buffer)
{
    auto *frame = new GstVideoFrame;
    if (!gst_video_frame_map(frame, &Info, Buffer, GST_MAP_READ)) {
        delete frame;
        return QImage();
    }
    return QImage(
        static_cast<const uchar *>(GST_VIDEO_FRAME_PLANE_DATA(frame, 0)), GST_VIDEO_FRAME_WIDTH(frame),
        GST_VIDEO_FRAME_HEIGHT(frame), GST_VIDEO_FRAME_PLANE_STRIDE(frame, 0), QImage::Format_RGB32,
        [](void *Frame) {
            auto *f = static_cast<GstVideoFrame *>(Frame);
            gst_video_frame_unmap(f);
            delete f;
        },
        frame);
}

// A video frame over memory of our own (Bytes at Data, laid out as Info says), for a converter.
struct WrappedFrame {
    GstVideoFrame Frame;
    GstBuffer *Buffer = nullptr;
    bool Mapped = false;
    WrappedFrame(const GstVideoInfo &Info, void *Data, gsize Bytes, GstMapFlags Flags)
        : Buffer(gst_buffer_new_wrapped_full(GstMemoryFlags(0), Data, Bytes, 0, Bytes, nullptr, nullptr))
    {
        Mapped = Buffer && gst_video_frame_map(&Frame, &Info, Buffer, Flags);
    }
    ~WrappedFrame()
    {
        if (Mapped)
            gst_video_frame_unmap(&Frame);
        if (Buffer)
            gst_buffer_unref(Buffer);
    }
    WrappedFrame(const WrappedFrame &) = delete;
    WrappedFrame &operator=(const WrappedFrame &) = delete;
};

// The layout of Picture (RGB32, that is BGRx in memory) as a video frame.
GstVideoInfo pictureInfo(const QImage &Picture)
{
    GstVideoInfo info;
    gst_video_info_set_format(&info, GST_VIDEO_FORMAT_BGRx, guint(Picture.width()), guint(Picture.height()));
    info.stride[0] = gint(Picture.bytesPerLine());
    info.size = gsize(Picture.sizeInBytes());
    return info;
}

// Planar YUV of 8 bits a component, one plane a component (I420, YV12, Y42B, Y444, Y41B, YUV9...):
// the frames whose pixels are picked.
bool pickable(const GstVideoFormatInfo *Format)
{
    if (!Format || !GST_VIDEO_FORMAT_INFO_IS_YUV(Format) || GST_VIDEO_FORMAT_INFO_N_COMPONENTS(Format) != 3
        || GST_VIDEO_FORMAT_INFO_N_PLANES(Format) != 3 || GST_VIDEO_FORMAT_INFO_HAS_ALPHA(Format))
        return false;
    for (int c = 0; c < 3; ++c)
        if (GST_VIDEO_FORMAT_INFO_DEPTH(Format, c) != 8 || GST_VIDEO_FORMAT_INFO_PSTRIDE(Format, c) != 1)
            return false;
    return true;
}

// The source index of each of Count shown pixels over Length source pixels: the pixel whose area
// holds the shown pixel's centre.
void nearestTable(std::vector<int> &Table, int Count, int Length)
{
    Table.resize(size_t(Count));
    for (int i = 0; i < Count; ++i)
        Table[size_t(i)] = int(std::min<qint64>((2 * qint64(i) + 1) * Length / (2 * qint64(Count)), Length - 1));
}

} // namespace

TVideoFrameMaker::~TVideoFrameMaker()
{
    for (Converter &c : m_converters)
        gst_video_converter_free(c.Convert);
}

GstVideoConverter *TVideoFrameMaker::converter(const GstVideoInfo &From, const GstVideoInfo &To)
{
    for (Converter &c : m_converters)
        if (gst_video_info_is_equal(&c.From, &From) && gst_video_info_is_equal(&c.To, &To))
            return c.Convert;
    GstVideoConverter *convert = gst_video_converter_new(const_cast<GstVideoInfo *>(&From), const_cast<GstVideoInfo *>(&To), nullptr);
    if (!convert)
        return nullptr;
    if (m_converters.size() >= 2) {
        gst_video_converter_free(m_converters.front().Convert);
        m_converters.erase(m_converters.begin());
    }
    m_converters.push_back({From, To, convert});
    return convert;
}

void TVideoFrameMaker::pick(const GstVideoFrame &Frame, const QSize &Size)
{
    const int width = Size.width();
    const int height = Size.height();
    const QSize from(GST_VIDEO_FRAME_WIDTH(&Frame), GST_VIDEO_FRAME_HEIGHT(&Frame));
    if (m_tablesFrom != from || m_tablesTo != Size) {
        nearestTable(m_columns, width, from.width());
        nearestTable(m_rows, height, from.height());
        m_tablesFrom = from;
        m_tablesTo = Size;
    }
    const size_t rowBytes = size_t(width) * 4;
    m_picked.resize(rowBytes * size_t(height));
    const GstVideoFormatInfo *format = Frame.info.finfo;
    const guint8 *planes[3];
    int strides[3], wsub[3], hsub[3];
    for (int c = 0; c < 3; ++c) {
        planes[c] = static_cast<const guint8 *>(GST_VIDEO_FRAME_COMP_DATA(&Frame, c));
        strides[c] = GST_VIDEO_FRAME_COMP_STRIDE(&Frame, c);
        wsub[c] = GST_VIDEO_FORMAT_INFO_W_SUB(format, c);
        hsub[c] = GST_VIDEO_FORMAT_INFO_H_SUB(format, c);
    }
    const int *columns = m_columns.data();
    for (int y = 0; y < height; ++y) {
        guint8 *out = m_picked.data() + rowBytes * size_t(y);
        const int row = m_rows[size_t(y)];
        // A row shown twice (a picture shown larger than the film) is copied.
        if (y > 0 && row == m_rows[size_t(y - 1)]) {
            std::memcpy(out, out - rowBytes, rowBytes);
            continue;
        }
        const guint8 *luma = planes[0] + qsizetype(row >> hsub[0]) * strides[0];
        const guint8 *u = planes[1] + qsizetype(row >> hsub[1]) * strides[1];
        const guint8 *v = planes[2] + qsizetype(row >> hsub[2]) * strides[2];
        const int ws0 = wsub[0], ws1 = wsub[1], ws2 = wsub[2];
        // AYUV: alpha, luma, the two chroma components.
        for (int x = 0; x < width; ++x, out += 4) {
            const int column = columns[x];
            out[0] = 0xff;
            out[1] = luma[column >> ws0];
            out[2] = u[column >> ws1];
            out[3] = v[column >> ws2];
        }
    }
}

QImage TVideoFrameMaker::Make(const GstVideoInfo &Info, GstBuffer *Buffer, const QSize &Size)
{
    const QSize own(GST_VIDEO_INFO_WIDTH(&Info), GST_VIDEO_INFO_HEIGHT(&Info));
    if (own.isEmpty() || !Buffer)
        return QImage();
    const QSize size = Size.isEmpty() ? own : Size;
    if (GST_VIDEO_INFO_FORMAT(&Info) == GST_VIDEO_FORMAT_BGRx) {
        const QImage whole = heldPicture(Info, Buffer);
        return size == own || whole.isNull() ? whole : whole.scaled(size, Qt::IgnoreAspectRatio, Qt::FastTransformation);
    }
    GstVideoFrame frame;
    if (!gst_video_frame_map(&frame, &Info, Buffer, GST_MAP_READ))
        return QImage();
    const bool picked = size != own && pickable(Info.finfo);
    // Converted at the size shown when the pixels are picked, else whole (and scaled after).
    QImage picture(picked ? size : own, QImage::Format_RGB32);
    bool made = false;
    if (!picture.isNull()) {
        const GstVideoInfo to = pictureInfo(picture);
        WrappedFrame target(to, picture.bits(), gsize(picture.sizeInBytes()), GST_MAP_WRITE);
        if (picked) {
            pick(frame, size);
            GstVideoInfo from;
            gst_video_info_set_format(&from, GST_VIDEO_FORMAT_AYUV, guint(size.width()), guint(size.height()));
            from.colorimetry = Info.colorimetry;
            WrappedFrame source(from, m_picked.data(), m_picked.size(), GST_MAP_READ);
            GstVideoConverter *convert = converter(from, to);
            made = source.Mapped && target.Mapped && convert;
            if (made)
                gst_video_converter_frame(convert, &source.Frame, &target.Frame);
        } else {
            // The converter wants the frame's rate and kind of lines on both sides.
            GstVideoInfo whole = to;
            GST_VIDEO_INFO_FPS_N(&whole) = GST_VIDEO_INFO_FPS_N(&Info);
            GST_VIDEO_INFO_FPS_D(&whole) = GST_VIDEO_INFO_FPS_D(&Info);
            GST_VIDEO_INFO_PAR_N(&whole) = GST_VIDEO_INFO_PAR_N(&Info);
            GST_VIDEO_INFO_PAR_D(&whole) = GST_VIDEO_INFO_PAR_D(&Info);
            GST_VIDEO_INFO_INTERLACE_MODE(&whole) = GST_VIDEO_INFO_INTERLACE_MODE(&Info);
            GST_VIDEO_INFO_FIELD_ORDER(&whole) = GST_VIDEO_INFO_FIELD_ORDER(&Info);
            GstVideoConverter *convert = converter(Info, whole);
            made = target.Mapped && convert;
            if (made)
                gst_video_converter_frame(convert, &frame, &target.Frame);
        }
    }
    gst_video_frame_unmap(&frame);
    if (!made)
        return QImage();
    return picture.size() == size ? picture : picture.scaled(size, Qt::IgnoreAspectRatio, Qt::FastTransformation);
}
