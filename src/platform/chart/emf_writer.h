#pragma once

#include <QByteArray>
#include <QImage>

namespace chart {

// An enhanced metafile holding the picture as one device-independent bitmap (24 bits a
// pixel), drawn at its size; the frame assumes 96 pixels an inch.
QByteArray encodeEmf(const QImage& image);

} // namespace chart
