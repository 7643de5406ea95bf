#pragma once
// Makes the picture the player shows (RGB32) from a decoded frame, at the size it is shown at.
//
// A frame of planar 8-bit YUV (what the decoders give; the video output's sink asks for I420) shown at
// another size than its own is not converted whole: the pixels of the shown size are picked from it
// (the nearest pixel, as a paint scales) into a 4:4:4 frame, and only those are converted. That is the
// picture of converting the whole frame and scaling the result, colour for colour (each shown pixel
// keeps the colour of the film pixel it stands for, chroma included), for a fraction of the work: a
// 1080p frame shown at 1000x562 costs a third. A frame shown at its own size is converted whole;
// an RGB frame is taken as it is (scaled when shown at another size).
//
// The work is split in two, so that a frame is turned into the screen's pixels only once, where it is
// shown: Prepare (on the sink's streaming thread) gives the frame at the size it is shown at, still in
// the film's colours (the decoder's own buffer when shown at its own size, else its picked pixels, or an
// RGB picture); Paint (on the UI thread, inside the paint) converts it straight into the pixels of the
// image being painted, so that no RGB copy of the frame is made and copied again. Image makes the RGB
// picture itself (for a paint that cannot take the frame straight, and for those who ask for it).
//
// One maker serves one thread: it keeps the converters and the picking tables of the last sizes.
#include <QImage>
#include <QSize>
#include <gst/video/video.h>
#include <vector>

class QRect;

// A frame at the size it is shown at: planar or packed YUV not yet converted (Buffer, laid out as
// Info says, held for as long as the picture lives) or an RGB picture (Rgb). Copies share the pixels.
class TVideoPicture
{
public:
    TVideoPicture() = default;
    TVideoPicture(const GstVideoInfo &Info, GstBuffer *Buffer); // takes a reference of its own
    explicit TVideoPicture(const QImage &Rgb) : m_rgb(Rgb) {}
    TVideoPicture(const TVideoPicture &Other);
    TVideoPicture &operator=(const TVideoPicture &Other);
    ~TVideoPicture();

    bool IsNull() const { return !m_buffer && m_rgb.isNull(); }
    QSize Size() const;
    // Not converted yet: Paint converts it into the painted image.
    bool IsYUV() const { return m_buffer != nullptr; }
    const QImage &Rgb() const { return m_rgb; }
    const GstVideoInfo &Info() const { return m_info; }
    GstBuffer *Buffer() const { return m_buffer; }

private:
    GstVideoInfo m_info{};
    GstBuffer *m_buffer = nullptr;
    QImage m_rgb;
};

class TVideoFrameMaker
{
public:
    TVideoFrameMaker() = default;
    ~TVideoFrameMaker();
    TVideoFrameMaker(const TVideoFrameMaker &) = delete;
    TVideoFrameMaker &operator=(const TVideoFrameMaker &) = delete;

    // The frame of Buffer (laid out as Info says) at Size (empty: the frame's own size), ready to be
    // painted; a null picture when the frame cannot be read.
    TVideoPicture Prepare(const GstVideoInfo &Info, GstBuffer *Buffer, const QSize &Size);
    // Converts Picture into Target (an image of 32-bit pixels: RGB32, ARGB32 or ARGB32_Premultiplied)
    // at Place, which is Picture's size and lies inside Target; false (Target untouched) otherwise.
    bool Paint(const TVideoPicture &Picture, QImage &Target, const QRect &Place);
    // The RGB picture (RGB32) of Picture; it may share Picture's pixels.
    QImage Image(const TVideoPicture &Picture);
    // Prepare and Image at once.
    QImage Make(const GstVideoInfo &Info, GstBuffer *Buffer, const QSize &Size);

private:
    struct Converter {
        GstVideoInfo From;
        GstVideoInfo To;
        GstVideoConverter *Convert = nullptr;
    };
    // A converter between From and To, made on first use; the three last ones are kept.
    GstVideoConverter *converter(const GstVideoInfo &From, const GstVideoInfo &To);
    // Converts Picture's pixels into Bytes laid out as To says.
    bool convert(const TVideoPicture &Picture, GstVideoInfo To, void *Bytes, gsize Size);
    // Picks the pixels of Size from Frame (planar 8-bit YUV) into Out (AYUV, Size's rows one after the other).
    void pick(const GstVideoFrame &Frame, const QSize &Size, guint8 *Out);
    // A buffer for a picked frame of Bytes, from the pool of the last size.
    GstBuffer *pickedBuffer(gsize Bytes);

    std::vector<Converter> m_converters;
    GstBufferPool *m_pool = nullptr; // buffers of picked frames, back in it when the picture goes
    gsize m_poolBytes = 0;
    std::vector<int> m_rows;     // the frame's row of each shown row
    std::vector<int> m_lumaColumns, m_uColumns, m_vColumns; // each shown column's byte in each plane
    QSize m_tablesFrom;
    QSize m_tablesTo;
    GstVideoFormat m_tablesFormat = GST_VIDEO_FORMAT_UNKNOWN; // the subsampling the column tables are for
};
