/*
 * Writes the collected parts as a zip file through libzip. save() first registers each part as a
 * source, zip_close then does the actual writing, and commit() follows only when that succeeded. A
 * failure after opening discards the archive and throws.
 */
#include "platform/office/zip_writer.h"

#include "platform/core/safe_file.h"
#include "platform/core/user_error.h"

#include <QFile>
#include <zip.h>

namespace office {

namespace {

QString zipReason(zip_t* archive) {
    return QString::fromLocal8Bit(zip_strerror(archive));
}

} // namespace

void ZipPackage::save(const QString& path) const {
    core::TempTarget target(path);
    int openError = 0;
    zip_t* archive = zip_open(QFile::encodeName(target.tempPath()).constData(),
                              ZIP_CREATE | ZIP_TRUNCATE, &openError);
    if (!archive) {
        zip_error_t error;
        zip_error_init_with_code(&error, openError);
        const QString reason = QString::fromLocal8Bit(zip_error_strerror(&error));
        zip_error_fini(&error);
        throw UserError(core::cannotWriteMessage(path, reason));
    }
    // libzip reads the buffers only at zip_close; parts_ holds them until then.
    for (const auto& [name, bytes] : parts_) {
        zip_source_t* source = zip_source_buffer(archive, bytes.constData(),
                                                 static_cast<zip_uint64_t>(bytes.size()), 0);
        // A successful add hands the source to the archive, so it is freed here only when adding
        // failed. For a name added twice the later bytes win.
        if (!source || zip_file_add(archive, name.toUtf8().constData(), source,
                                    ZIP_FL_OVERWRITE | ZIP_FL_ENC_UTF_8) < 0) {
            // Read before zip_discard, which frees the archive the message comes from.
            const QString reason = zipReason(archive);
            if (source)
                zip_source_free(source);
            zip_discard(archive);
            throw UserError(core::cannotWriteMessage(path, reason));
        }
    }
    // A failed zip_close leaves the archive allocated, so it still has to be discarded.
    if (zip_close(archive) != 0) {
        const QString reason = zipReason(archive);
        zip_discard(archive);
        throw UserError(core::cannotWriteMessage(path, reason));
    }
    target.commit();
}

} // namespace office
