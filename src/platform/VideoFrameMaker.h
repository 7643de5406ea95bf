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
// One maker serves one thread: it keeps the converters and the picking tables of the last sizes.
#include <QImage>
#include <QSize>
#include <gst/video/video.h>
#include <vector>

class TVideoFrameMaker
{
public:
    TVideoFrameMaker() = default;
    ~TVideoFrameMaker();
    TVideoFrameMaker(const TVideoFrameMaker &) = delete;
    TVideoFrameMaker &operator=(const TVideoFrameMaker &) = delete;

    // The picture of Buffer (a frame as Info describes it) at Size (empty: the frame's own size); a
    // null image when the frame cannot be read. The picture may hold on to Buffer (an RGB frame shown
    // at its own size is not copied).
    QImage Make(const GstVideoInfo &Info, GstBuffer *Buffer, const QSize &Size);

private:
    struct Converter {
        GstVideoInfo From;
        GstVideoInfo To;
        GstVideoConverter *Convert = nullptr;
    };
    // A converter between From and To, made on first use; the two last ones are kept.
    GstVideoConverter *converter(const GstVideoInfo &From, const GstVideoInfo &To);
    // Picks the pixels of Size from Frame (planar 8-bit YUV) into m_picked (AYUV).
    void pick(const GstVideoFrame &Frame, const QSize &Size);

    std::vector<Converter> m_converters;
    std::vector<guint8> m_picked;
    std::vector<int> m_columns;  // the frame's column of each shown column
    std::vector<int> m_rows;     // and row of each shown row
    QSize m_tablesFrom;
    QSize m_tablesTo;
};
