#pragma once

#include <QImage>
#include <QString>
#include <optional>

namespace chart {

enum class PictureFormat { Bmp, Jpg, Gif, Png, Tif, Emf };

// The format a file name's extension names (bmp, jpg, gif, png, tif, emf, in any case;
// jpeg and tiff too); nothing for other names.
std::optional<PictureFormat> formatOfPath(const QString& path);

// Writes the picture to the file in the format its extension names, replacing any earlier
// file safely (a temporary file renamed over it; a link, a FIFO or a folder is refused). On
// failure returns false and puts the Polish message naming the file in `error`.
bool writePicture(const QImage& image, const QString& path, QString* error = nullptr);

// Puts the picture on the system clipboard.
void copyToClipboard(const QImage& image);

} // namespace chart
