/*
 * Opens a zip archive read-only and loads its entries one by one into memory, turning each failure
 * it detects into a UserError that names the path.
 */
#include "platform/office/zip_reader.h"

#include "platform/core/user_error.h"
#include "platform/office/zip_error.h"

#include <QDir>
#include <QFile>
#include <memory>
#include <zip.h>

namespace office {

ZipParts readZip(const QString& path) {
    // Returns the error rather than throwing it, so that each throw stays visible where it
    // happens.
    auto refuse = [&](const QString& reason) {
        return UserError(QStringLiteral("Nie można odczytać dokumentu %1: %2.\t")
                             .arg(QDir::toNativeSeparators(path), reason));
    };
    int openError = 0;
    // zip_discard() frees the archive without writing anything, also when an exception leaves the
    // function.
    std::unique_ptr<zip_t, decltype(&zip_discard)> archive(
        zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY, &openError), &zip_discard);
    if (!archive) {
        zip_error_t error;
        zip_error_init_with_code(&error, openError);
        // The text has to be made before zip_error_fini() releases the error.
        const QString reason = zipErrorText(&error);
        zip_error_fini(&error);
        throw refuse(reason);
    }
    ZipParts parts;
    const zip_int64_t count = zip_get_num_entries(archive.get(), 0);
    for (zip_int64_t i = 0; i < count; ++i) {
        zip_stat_t st;
        if (zip_stat_index(archive.get(), static_cast<zip_uint64_t>(i), 0, &st) != 0)
            throw refuse(zipErrorText(zip_get_error(archive.get())));
        QByteArray bytes(static_cast<qsizetype>(st.size), Qt::Uninitialized);
        // Declared inside the loop, so each entry is closed before the next is opened and before
        // the archive goes.
        std::unique_ptr<zip_file_t, decltype(&zip_fclose)> file(
            zip_fopen_index(archive.get(), static_cast<zip_uint64_t>(i), 0), &zip_fclose);
        // Fewer bytes than the stated size refuse the whole package; an entry of size 0 passes
        // with 0 read.
        if (!file ||
            zip_fread(file.get(), bytes.data(), st.size) != static_cast<zip_int64_t>(st.size))
            throw refuse(zipErrorText(zip_get_error(archive.get())));
        parts.emplace_back(QString::fromUtf8(st.name), std::move(bytes));
    }
    return parts;
}

} // namespace office
