#include "platform/office/zip_writer.h"

#include "platform/core/safe_file.h"
#include "platform/core/user_error.h"
#include "platform/office/zip_error.h"

#include <zip.h>

namespace office {

namespace {

// In memory libzip's only faults are memory and its own.
QString zipReason(const zip_error_t* error) {
    return zipErrorText(error);
}

// The package's bytes, made in memory: libzip writing to a file would write a temporary file
// of its own and rename it, out of reach of the safe writing of the file.
QByteArray packed(const std::deque<std::pair<QString, QByteArray>>& parts, const QString& path,
                  const core::Progress& progress) {
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t* buffer = zip_source_buffer_create(nullptr, 0, 0, &error);
    auto fail = [&](const zip_error_t* why) {
        const QString reason = zipReason(why);
        zip_error_fini(&error);
        if (buffer)
            zip_source_free(buffer);
        return UserError(core::cannotWriteMessage(path, reason));
    };
    if (!buffer)
        throw fail(&error);
    zip_source_keep(buffer); // stays ours after the archive closes
    zip_t* archive = zip_open_from_source(buffer, ZIP_TRUNCATE, &error);
    if (!archive)
        throw fail(&error);
    // libzip reads the parts only at zip_close; `parts` holds them until then.
    for (const auto& [name, bytes] : parts) {
        zip_source_t* source = zip_source_buffer(archive, bytes.constData(),
                                                 static_cast<zip_uint64_t>(bytes.size()), 0);
        if (!source || zip_file_add(archive, name.toUtf8().constData(), source,
                                    ZIP_FL_OVERWRITE | ZIP_FL_ENC_UTF_8) < 0) {
            if (source)
                zip_source_free(source);
            const UserError fault = fail(zip_get_error(archive));
            zip_discard(archive);
            throw fault;
        }
    }
    // libzip asks between its blocks whether to go on.
    zip_register_cancel_callback_with_state(
        archive,
        [](zip_t*, void* state) {
            return static_cast<const core::Progress*>(state)->cancelled() ? 1 : 0;
        },
        nullptr, const_cast<core::Progress*>(&progress));
    if (zip_close(archive) != 0) {
        if (progress.cancelled()) {
            zip_discard(archive);
            zip_source_free(buffer);
            zip_error_fini(&error);
            throw core::JobCancelled();
        }
        const UserError fault = fail(zip_get_error(archive));
        zip_discard(archive);
        throw fault;
    }
    QByteArray bytes;
    if (zip_source_open(buffer) == 0) {
        zip_stat_t stat;
        zip_stat_init(&stat);
        if (zip_source_stat(buffer, &stat) == 0 && (stat.valid & ZIP_STAT_SIZE)) {
            bytes.resize(static_cast<qsizetype>(stat.size));
            if (zip_source_read(buffer, bytes.data(), stat.size) !=
                static_cast<zip_int64_t>(stat.size))
                bytes.clear();
        }
        zip_source_close(buffer);
    }
    zip_source_free(buffer);
    zip_error_fini(&error);
    if (bytes.isEmpty())
        throw UserError(core::cannotWriteMessage(path, zipReason(nullptr)));
    return bytes;
}

} // namespace

void ZipPackage::save(const QString& path, const core::Progress& progress) const {
    // The target is checked before the work of packing it.
    core::checkWriteTarget(path);
    progress.stage(kPackageStage);
    const QByteArray bytes = packed(parts_, path, progress);
    progress.check();
    core::writeFileSafely(path, bytes);
}

} // namespace office
