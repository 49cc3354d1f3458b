/*
 * Saves pictures to files and puts them on the clipboard. writePicture takes the format from the
 * path, encodes the whole picture in memory with Qt's image writer or the GIF and EMF encoders,
 * and only then opens the file. A failed step stores its reason through fail, and writePicture
 * returns false.
 */
#include "platform/chart/picture_file.h"

#include "platform/chart/emf_writer.h"
#include "platform/chart/gif_writer.h"

#include <QBuffer>
#include <QClipboard>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImageWriter>
#include <QSaveFile>

namespace chart {

std::optional<PictureFormat> formatOfPath(const QString& path) {
    // suffix is the part after the last dot, so chart.v2.PNG gives png. A name without a dot gives
    // an empty text, which matches no format.
    const QString ext = QFileInfo(path).suffix().toLower();
    if (ext == QLatin1String("bmp"))
        return PictureFormat::Bmp;
    if (ext == QLatin1String("jpg") || ext == QLatin1String("jpeg"))
        return PictureFormat::Jpg;
    if (ext == QLatin1String("gif"))
        return PictureFormat::Gif;
    if (ext == QLatin1String("png"))
        return PictureFormat::Png;
    if (ext == QLatin1String("tif") || ext == QLatin1String("tiff"))
        return PictureFormat::Tif;
    if (ext == QLatin1String("emf"))
        return PictureFormat::Emf;
    return std::nullopt;
}

namespace {

// Returns false so that a caller can store the reason and leave in one statement. A null error
// pointer means the reason is not wanted.
bool fail(QString* error, const QString& why) {
    if (error)
        *error = why;
    return false;
}

std::optional<QByteArray> encodeWithQt(const QImage& image, const char* format, QString* error) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    if (qstrcmp(format, "jpg") == 0)
        writer.setQuality(92);
    // RGB32 has no alpha channel, so transparency is not kept in the formats encoded here.
    if (!writer.write(image.convertToFormat(QImage::Format_RGB32))) {
        fail(error, writer.errorString());
        return std::nullopt;
    }
    return bytes;
}

} // namespace

bool writePicture(const QImage& image, const QString& path, QString* error) {
    const auto format = formatOfPath(path);
    if (!format)
        return fail(error, QStringLiteral("Unknown picture format: %1").arg(path));
    if (image.isNull())
        return fail(error, QStringLiteral("There is no picture to write"));
    // Stays without a value when encodeWithQt fails. The reason is stored by then, so the check
    // after the switch just returns.
    std::optional<QByteArray> bytes;
    switch (*format) {
    case PictureFormat::Bmp:
        bytes = encodeWithQt(image, "bmp", error);
        break;
    case PictureFormat::Jpg:
        bytes = encodeWithQt(image, "jpg", error);
        break;
    case PictureFormat::Png:
        bytes = encodeWithQt(image, "png", error);
        break;
    case PictureFormat::Tif:
        bytes = encodeWithQt(image, "tif", error);
        break;
    case PictureFormat::Gif:
        bytes = encodeGif(image);
        // The GIF encoder reports failure by an empty array, not by a missing value, so it needs
        // its own check.
        if (bytes->isEmpty())
            return fail(error, QStringLiteral("The picture is too large for a GIF file"));
        break;
    case PictureFormat::Emf:
        bytes = encodeEmf(image);
        break;
    }
    if (!bytes)
        return false;
    // QSaveFile writes to a temporary file and replaces the target only on commit, so an earlier
    // file survives when a step before that fails.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return fail(error, file.errorString());
    if (file.write(*bytes) != bytes->size())
        return fail(error, file.errorString());
    if (!file.commit())
        return fail(error, file.errorString());
    return true;
}

void copyToClipboard(const QImage& image) {
    if (QClipboard* clipboard = QGuiApplication::clipboard())
        clipboard->setImage(image);
}

} // namespace chart
