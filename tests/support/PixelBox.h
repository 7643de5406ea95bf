#pragma once
// Where a colour was painted in a test image.
#include <QImage>
#include <QRect>

// Bounding box of the pixels of one colour (an empty rectangle when there are none).
inline QRect boxOf(const QImage &img, QRgb colour)
{
    QRect box;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            if (img.pixel(x, y) == colour)
                box |= QRect(x, y, 1, 1);
    return box;
}
