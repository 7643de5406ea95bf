#pragma once
// Where a colour was painted in a test image.
#include <QImage>
#include <QList>
#include <QPair>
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

// The rows of Picture within Area (the whole picture when Area is empty) that hold a pixel Light(QRgb)
// accepts, grouped into bands of neighbouring rows (first row, last row), top first. Box, when given, takes
// the bounding box of those pixels.
template <typename LightPixel>
QList<QPair<int, int>> lightRowBands(const QImage &Picture, LightPixel Light, QRect Area = QRect(), QRect *Box = nullptr)
{
    if (Area.isEmpty())
        Area = Picture.rect();
    QList<QPair<int, int>> bands;
    QRect box;
    for (int y = Area.top(); y <= Area.bottom(); ++y) {
        bool light = false;
        for (int x = Area.left(); x <= Area.right(); ++x) {
            if (Light(Picture.pixel(x, y))) {
                light = true;
                box |= QRect(x, y, 1, 1);
            }
        }
        if (!light)
            continue;
        if (!bands.isEmpty() && bands.last().second == y - 1)
            bands.last().second = y;
        else
            bands.append({y, y});
    }
    if (Box)
        *Box = box;
    return bands;
}
