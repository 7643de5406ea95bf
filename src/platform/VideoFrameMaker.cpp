/*
 * Carries a decoded frame from its GstBuffer to RGB pixels: Prepare decides what is kept of the
 * frame, and convert does the colour work for both Paint and Image. Prepare answers with a
 * TVideoPicture that holds either a counted reference to a YUV buffer or a QImage, so the pixels
 * outlive the call that made them. The maker keeps converters, a buffer pool and picking tables
 * between calls and renews them when sizes or layouts change.
 */
#include "VideoFrameMaker.h"

#include <QRect>
#include <algorithm>
#include <bit>
#include <cstring>

namespace {

// The picture of a mapped RGB frame (BGRx), over the frame's own memory: the frame stays mapped, and
// its buffer held, as long as the picture.
QImage heldPicture(const GstVideoInfo &Info, GstBuffer *Buffer)
{
    // On the heap, because the image's cleanup function needs the mapping after this call has
    // returned; it runs when the last copy sharing the pixels goes.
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
    // No free function is given, so the memory remains the caller's and must outlive this object.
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
    // With one byte from each sample to the next, pick can use a column number as a byte offset.
    // Depth 8 turns away 10-bit formats.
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
    // Four shown pixels over ten source pixels give 10/8, 30/8, 50/8 and 70/8, rounded down to 1,
    // 3, 6 and 8. The 64-bit products keep large sizes from overflowing.
    for (int i = 0; i < Count; ++i)
        Table[size_t(i)] = int(std::min<qint64>((2 * qint64(i) + 1) * Length / (2 * qint64(Count)), Length - 1));
}

} // namespace

// ---- TVideoPicture ----------------------------------------------------------------------------------

TVideoPicture::TVideoPicture(const GstVideoInfo &Info, GstBuffer *Buffer)
    : m_info(Info), m_buffer(Buffer ? gst_buffer_ref(Buffer) : nullptr)
{
}

TVideoPicture::TVideoPicture(const TVideoPicture &Other)
    : m_info(Other.m_info), m_buffer(Other.m_buffer ? gst_buffer_ref(Other.m_buffer) : nullptr), m_rgb(Other.m_rgb)
{
}

TVideoPicture &TVideoPicture::operator=(const TVideoPicture &Other)
{
    if (this == &Other)
        return *this;
    // The new reference is taken before the old one is dropped: two pictures may hold the same
    // buffer, and its count must not reach zero in between.
    GstBuffer *buffer = Other.m_buffer ? gst_buffer_ref(Other.m_buffer) : nullptr;
    if (m_buffer)
        gst_buffer_unref(m_buffer);
    m_buffer = buffer;
    m_info = Other.m_info;
    m_rgb = Other.m_rgb;
    return *this;
}

TVideoPicture::~TVideoPicture()
{
    if (m_buffer)
        gst_buffer_unref(m_buffer);
}

QSize TVideoPicture::Size() const
{
    if (m_buffer)
        return QSize(GST_VIDEO_INFO_WIDTH(&m_info), GST_VIDEO_INFO_HEIGHT(&m_info));
    return m_rgb.size();
}

// ---- TVideoFrameMaker --------------------------------------------------------------------------------

TVideoFrameMaker::~TVideoFrameMaker()
{
    for (Converter &c : m_converters)
        gst_video_converter_free(c.Convert);
    if (m_pool) {
        // Buffers still held by pictures keep a reference to the pool, and are freed rather than
        // kept when they come back to an inactive one.
        gst_buffer_pool_set_active(m_pool, FALSE);
        gst_object_unref(m_pool);
    }
}

GstVideoConverter *TVideoFrameMaker::converter(const GstVideoInfo &From, const GstVideoInfo &To)
{
    // Both layouts must match in full, strides included, so a change of size on either side needs
    // another converter.
    for (Converter &c : m_converters)
        if (gst_video_info_is_equal(&c.From, &From) && gst_video_info_is_equal(&c.To, &To))
            return c.Convert;
    GstVideoConverter *convert = gst_video_converter_new(const_cast<GstVideoInfo *>(&From), const_cast<GstVideoInfo *>(&To), nullptr);
    if (!convert)
        return nullptr;
    // A picture painted into the screen's image and the same one made as an image of its own.
    if (m_converters.size() >= 3) {
        // The oldest made goes first, even if it was used a moment ago, as a hit does not move an
        // entry.
        gst_video_converter_free(m_converters.front().Convert);
        m_converters.erase(m_converters.begin());
    }
    m_converters.push_back({From, To, convert});
    return convert;
}

void TVideoFrameMaker::pick(const GstVideoFrame &Frame, const QSize &Size, guint8 *Out)
{
    const int width = Size.width();
    const int height = Size.height();
    const QSize from(GST_VIDEO_FRAME_WIDTH(&Frame), GST_VIDEO_FRAME_HEIGHT(&Frame));
    const size_t rowBytes = size_t(width) * 4;
    const GstVideoFormatInfo *format = Frame.info.finfo;
    const guint8 *planes[3];
    int strides[3], wsub[3], hsub[3];
    for (int c = 0; c < 3; ++c) {
        planes[c] = static_cast<const guint8 *>(GST_VIDEO_FRAME_COMP_DATA(&Frame, c));
        strides[c] = GST_VIDEO_FRAME_COMP_STRIDE(&Frame, c);
        wsub[c] = GST_VIDEO_FORMAT_INFO_W_SUB(format, c);
        hsub[c] = GST_VIDEO_FORMAT_INFO_H_SUB(format, c);
    }
    // The tables depend on nothing but the two sizes and the format's subsampling, so a running
    // film at a steady size reuses them.
    if (m_tablesFrom != from || m_tablesTo != Size || m_tablesFormat != GST_VIDEO_FORMAT_INFO_FORMAT(format)) {
        // The frame's column of each shown column, and its byte in the luma plane and the two chroma planes.
        std::vector<int> columns;
        nearestTable(columns, width, from.width());
        nearestTable(m_rows, height, from.height());
        m_lumaColumns.resize(size_t(width));
        m_uColumns.resize(size_t(width));
        m_vColumns.resize(size_t(width));
        for (int x = 0; x < width; ++x) {
            // In I420 wsub is 0 for luma and 1 for chroma: film column 7 is luma byte 7 and chroma
            // byte 3, which column 6 shares.
            m_lumaColumns[size_t(x)] = columns[size_t(x)] >> wsub[0];
            m_uColumns[size_t(x)] = columns[size_t(x)] >> wsub[1];
            m_vColumns[size_t(x)] = columns[size_t(x)] >> wsub[2];
        }
        m_tablesFrom = from;
        m_tablesTo = Size;
        m_tablesFormat = GST_VIDEO_FORMAT_INFO_FORMAT(format);
    }
    const int *lumaColumns = m_lumaColumns.data();
    const int *uColumns = m_uColumns.data();
    const int *vColumns = m_vColumns.data();
    for (int y = 0; y < height; ++y) {
        guint8 *out = Out + rowBytes * size_t(y);
        const int row = m_rows[size_t(y)];
        // A row shown twice (a picture shown larger than the film) is copied.
        if (y > 0 && row == m_rows[size_t(y - 1)]) {
            std::memcpy(out, out - rowBytes, rowBytes);
            continue;
        }
        // m_rows holds rows of the full frame, shifted here for each plane: row 101 of an I420
        // frame reads luma row 101 and chroma row 50.
        const guint8 *luma = planes[0] + qsizetype(row >> hsub[0]) * strides[0];
        const guint8 *u = planes[1] + qsizetype(row >> hsub[1]) * strides[1];
        const guint8 *v = planes[2] + qsizetype(row >> hsub[2]) * strides[2];
        // AYUV: alpha, luma, the two chroma components, a pixel written as one word.
        for (int x = 0; x < width; ++x, out += 4) {
            // Luma 0x50, U 0x80 and V 0x7f give 0x7f8050ff, which a little-endian machine stores
            // as ff 50 80 7f, the byte order of AYUV.
            const guint32 pixel = 0xffu | guint32(luma[lumaColumns[x]]) << 8 | guint32(u[uColumns[x]]) << 16
                                  | guint32(v[vColumns[x]]) << 24;
            if constexpr (std::endian::native == std::endian::little) {
                std::memcpy(out, &pixel, 4);
            } else {
                out[0] = 0xff;
                out[1] = guint8(pixel >> 8);
                out[2] = guint8(pixel >> 16);
                out[3] = guint8(pixel >> 24);
            }
        }
    }
}

// Falls back on a plain allocation when the pool cannot be started or gives nothing, so a pool
// failure alone does not lose the frame. The caller owns one reference to the result.
GstBuffer *TVideoFrameMaker::pickedBuffer(gsize Bytes)
{
    // The pool is tied to a byte count and not a shape: 200x100 and 100x200 both take 80000 bytes
    // and share one.
    if (!m_pool || m_poolBytes != Bytes) {
        if (m_pool) {
            gst_buffer_pool_set_active(m_pool, FALSE);
            gst_object_unref(m_pool);
        }
        m_pool = gst_buffer_pool_new();
        m_poolBytes = Bytes;
        GstStructure *config = gst_buffer_pool_get_config(m_pool);
        // The pool starts with two buffers, and a maximum of 0 means no limit, so acquiring does
        // not wait for a shown picture to be released.
        gst_buffer_pool_config_set_params(config, nullptr, guint(Bytes), 2, 0);
        if (!gst_buffer_pool_set_config(m_pool, config) || !gst_buffer_pool_set_active(m_pool, TRUE)) {
            gst_object_unref(m_pool);
            m_pool = nullptr;
            m_poolBytes = 0;
            return gst_buffer_new_allocate(nullptr, Bytes, nullptr);
        }
    }
    GstBuffer *buffer = nullptr;
    if (gst_buffer_pool_acquire_buffer(m_pool, &buffer, nullptr) != GST_FLOW_OK)
        return gst_buffer_new_allocate(nullptr, Bytes, nullptr);
    return buffer;
}

TVideoPicture TVideoFrameMaker::Prepare(const GstVideoInfo &Info, GstBuffer *Buffer, const QSize &Size)
{
    const QSize own(GST_VIDEO_INFO_WIDTH(&Info), GST_VIDEO_INFO_HEIGHT(&Info));
    if (own.isEmpty() || !Buffer)
        return TVideoPicture();
    const QSize size = Size.isEmpty() ? own : Size;
    if (GST_VIDEO_INFO_FORMAT(&Info) == GST_VIDEO_FORMAT_BGRx) {
        const QImage whole = heldPicture(Info, Buffer);
        // Unscaled, the image reads straight from the mapped frame; a scaled one has pixels of its
        // own, and the mapping ends with whole.
        return TVideoPicture(size == own || whole.isNull() ? whole : whole.scaled(size, Qt::IgnoreAspectRatio, Qt::FastTransformation));
    }
    // Shown at its own size: the decoder's frame as it is.
    if (size == own)
        return TVideoPicture(Info, Buffer);
    if (!pickable(Info.finfo)) {
        // Converted whole and scaled after.
        const QImage whole = Image(TVideoPicture(Info, Buffer));
        return TVideoPicture(whole.isNull() ? whole : whole.scaled(size, Qt::IgnoreAspectRatio, Qt::FastTransformation));
    }
    GstVideoFrame frame;
    if (!gst_video_frame_map(&frame, &Info, Buffer, GST_MAP_READ))
        return TVideoPicture();
    GstVideoInfo picked;
    gst_video_info_set_format(&picked, GST_VIDEO_FORMAT_AYUV, guint(size.width()), guint(size.height()));
    // gst_video_info_set_format fills in default colours; with the film's colorimetry put back,
    // the later step to RGB uses the matrix and range the frame declares.
    picked.colorimetry = Info.colorimetry;
    GstBuffer *out = pickedBuffer(picked.size);
    GstMapInfo map;
    TVideoPicture result;
    if (out && gst_buffer_map(out, &map, GST_MAP_WRITE)) {
        pick(frame, size, map.data);
        gst_buffer_unmap(out, &map);
        // The picture takes a reference of its own, so the one held here is dropped below and the
        // picture's last copy releases the buffer.
        result = TVideoPicture(picked, out);
    }
    if (out)
        gst_buffer_unref(out);
    gst_video_frame_unmap(&frame);
    return result;
}

// Both callers have checked IsYUV, so Picture holds a buffer to map. To is a copy, free to take on
// the frame's settings before the converter is looked up.
bool TVideoFrameMaker::convert(const TVideoPicture &Picture, GstVideoInfo To, void *Bytes, gsize Size)
{
    const GstVideoInfo &from = Picture.Info();
    // The converter wants the frame's rate and kind of lines on both sides.
    GST_VIDEO_INFO_FPS_N(&To) = GST_VIDEO_INFO_FPS_N(&from);
    GST_VIDEO_INFO_FPS_D(&To) = GST_VIDEO_INFO_FPS_D(&from);
    GST_VIDEO_INFO_PAR_N(&To) = GST_VIDEO_INFO_PAR_N(&from);
    GST_VIDEO_INFO_PAR_D(&To) = GST_VIDEO_INFO_PAR_D(&from);
    GST_VIDEO_INFO_INTERLACE_MODE(&To) = GST_VIDEO_INFO_INTERLACE_MODE(&from);
    GST_VIDEO_INFO_FIELD_ORDER(&To) = GST_VIDEO_INFO_FIELD_ORDER(&from);
    GstVideoFrame source;
    if (!gst_video_frame_map(&source, &from, Picture.Buffer(), GST_MAP_READ))
        return false;
    WrappedFrame target(To, Bytes, Size, GST_MAP_WRITE);
    GstVideoConverter *convert = target.Mapped ? converter(from, To) : nullptr;
    if (convert)
        gst_video_converter_frame(convert, &source, &target.Frame);
    gst_video_frame_unmap(&source);
    return convert != nullptr;
}

bool TVideoFrameMaker::Paint(const TVideoPicture &Picture, QImage &Target, const QRect &Place)
{
    if (!Picture.IsYUV() || Place.size() != Picture.Size() || !Target.rect().contains(Place))
        return false;
    GstVideoFormat format;
    switch (Target.format()) {
    // Little-endian 32-bit pixels: blue, green, red, then alpha (255 for every pixel of a film).
    case QImage::Format_RGB32: format = GST_VIDEO_FORMAT_BGRx; break;
    case QImage::Format_ARGB32:
    case QImage::Format_ARGB32_Premultiplied: format = GST_VIDEO_FORMAT_BGRA; break;
    default: return false;
    }
    // Qt's 32-bit pixels are whole words while BGRx and BGRA name a byte order; the two agree on
    // little-endian machines.
    if (Q_BYTE_ORDER != Q_LITTLE_ENDIAN)
        return false;
    // The target's pixels where the picture goes, without detaching the image a painter may be on.
    const qsizetype stride = Target.bytesPerLine();
    // With a stride of 4800, a Place at left 10 and top 20 starts 20 * 4800 + 10 * 4 = 96040 bytes
    // in.
    auto *first = const_cast<uchar *>(Target.constBits()) + qsizetype(Place.top()) * stride + qsizetype(Place.left()) * 4;
    GstVideoInfo to;
    gst_video_info_set_format(&to, format, guint(Place.width()), guint(Place.height()));
    to.stride[0] = gint(stride);
    // The last row counts only to the right edge of Place: 1000x562 at stride 4800 gives 561 *
    // 4800 + 4000 = 2696800 bytes. A full last stride could reach past the end of Target's memory.
    to.size = gsize(stride) * gsize(Place.height() - 1) + gsize(Place.width()) * 4;
    return convert(Picture, to, first, to.size);
}

QImage TVideoFrameMaker::Image(const TVideoPicture &Picture)
{
    if (!Picture.IsYUV())
        return Picture.Rgb();
    QImage picture(Picture.Size(), QImage::Format_RGB32);
    if (picture.isNull() || !convert(Picture, pictureInfo(picture), picture.bits(), gsize(picture.sizeInBytes())))
        return QImage();
    return picture;
}

QImage TVideoFrameMaker::Make(const GstVideoInfo &Info, GstBuffer *Buffer, const QSize &Size)
{
    // A frame that cannot be read passes through as a null picture, whose empty Rgb becomes the
    // null image returned.
    return Image(Prepare(Info, Buffer, Size));
}
