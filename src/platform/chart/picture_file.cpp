/*
 * Saves a picture to a file or puts it on the clipboard. Writing picks the encoder by the path's
 * extension, builds the whole encoded file in memory and only then passes the bytes to the safe
 * writer, so a failed encoding leaves an earlier file untouched. Gif and emf have encoders of
 * their own; the other formats go through Qt.
 */
#include "platform/chart/picture_file.h"

#include "platform/chart/emf_writer.h"
#include "platform/chart/gif_writer.h"
#include "platform/core/safe_file.h"
#include "platform/core/user_error.h"

#include <QBuffer>
#include <QClipboard>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImageWriter>

namespace chart {

std::optional<PictureFormat> formatOfPath(const QString& path) {
    // Only the part after the last dot counts: "sales.v2.PNG" gives "png", and a name without a
    // dot gives an empty suffix that matches nothing.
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

// The result is false in every case, so a caller can report and leave in one return statement.
bool fail(QString* error, const QString& path, const QString& why) {
    if (error)
        *error = core::cannotWriteMessage(path, why);
    return false;
}

std::optional<QByteArray> encodeWithQt(const QImage& image, const char* format) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    if (qstrcmp(format, "jpg") == 0)
        writer.setQuality(92);
    // RGB32 has no alpha, so each of these formats gets opaque pixels. The write fails when Qt has
    // no plugin for the format, as can happen with tif.
    if (!writer.write(image.convertToFormat(QImage::Format_RGB32)))
        return std::nullopt;
    return bytes;
}

} // namespace

bool writePicture(const QImage& image, const QString& path, QString* error) {
    const auto format = formatOfPath(path);
    if (!format) {
        const QString suffix = QFileInfo(path).suffix();
        return fail(error, path,
                    (suffix.isEmpty()
                         ? QStringLiteral("nazwa nie ma rozszerzenia rodzaju obrazu")
                         : QStringLiteral("nieznany rodzaj obrazu „.%1”").arg(suffix)) +
                        QStringLiteral(" (znane: bmp, jpg, gif, png, tif, emf)"));
    }
    // Must come before the encoders: encodeEmf has no way to fail and would turn a null image into
    // a metafile of zero size.
    if (image.isNull())
        return fail(error, path, QStringLiteral("nie ma obrazu do zapisania"));
    std::optional<QByteArray> bytes;
    switch (*format) {
    case PictureFormat::Bmp:
        bytes = encodeWithQt(image, "bmp");
        break;
    case PictureFormat::Jpg:
        bytes = encodeWithQt(image, "jpg");
        break;
    case PictureFormat::Png:
        bytes = encodeWithQt(image, "png");
        break;
    case PictureFormat::Tif:
        bytes = encodeWithQt(image, "tif");
        break;
    case PictureFormat::Gif:
        bytes = encodeGif(image);
        // encodeGif reports failure by empty bytes, which the check after the switch would let
        // through as an empty file.
        if (bytes->isEmpty())
            return fail(error, path, QStringLiteral("obraz jest za duży dla pliku GIF"));
        break;
    case PictureFormat::Emf:
        bytes = encodeEmf(image);
        break;
    }
    if (!bytes)
        return fail(error, path,
                    QStringLiteral("nie można zakodować obrazu w formacie %1")
                        .arg(QFileInfo(path).suffix().toUpper()));
    // The same safe writing as every other file: never through a link, a FIFO or a device,
    // and the old file stays until the new one is whole.
    try {
        core::writeFileSafely(path, *bytes);
    } catch (const UserError& e) {
        // The message is passed on as it stands, without the wrapping that fail() adds.
        if (error)
            *error = e.message();
        return false;
    }
    return true;
}

void copyToClipboard(const QImage& image) {
    if (QClipboard* clipboard = QGuiApplication::clipboard())
        clipboard->setImage(image);
}

} // namespace chart
