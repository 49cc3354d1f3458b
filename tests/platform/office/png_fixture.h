#pragma once

#include <QBuffer>
#include <QByteArray>
#include <QColor>
#include <QImage>

// A small PNG of the given size at 96 dots per inch, as the chart hands its picture to the
// office writers.
inline QByteArray pngOf(int width, int height, QColor colour = QColor(40, 90, 200)) {
    QImage image(width, height, QImage::Format_ARGB32);
    image.fill(colour);
    image.setDotsPerMeterX(3780);
    image.setDotsPerMeterY(3780);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}
