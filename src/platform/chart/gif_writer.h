#pragma once

#include <QByteArray>
#include <QImage>

namespace chart {

// A GIF89a file of the picture: one image, a 256-entry global colour table, LZW coded;
// empty for a picture the format cannot hold (over 65535 pixels a side).
QByteArray encodeGif(const QImage& image);

} // namespace chart
