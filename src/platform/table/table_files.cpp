#include "platform/table/table_files.h"

#include "platform/core/safe_file.h"
#include "platform/core/system_error.h"
#include "platform/core/user_error.h"
#include "platform/table/dbf_reader.h"
#include "platform/table/file_lookup.h"
#include "platform/table/regular_file.h"
#include "platform/table/table_error.h"

#include <QDir>
#include <QFileInfo>
#include <cerrno>
#include <memory>

namespace table {

namespace {

// Runs f with the safe-file layer's refusals turned into the engine's own error type.
template <class F>
void asTableError(F&& f) {
    try {
        // TableError is itself a UserError, so its clause has to come first to let it through
        // unchanged. Exceptions of other kinds are not caught here.
        f();
    } catch (const TableError&) {
        throw;
    } catch (const UserError& e) {
        throw TableError(e.message());
    }
}

// The target itself and every name in its folder equal to it but for letter case: on a
// file system that ignores case they are one file.
void refuseLinkedNames(const QString& path) {
    // Checked apart from the listing, which has no entry for a target that does not exist yet.
    core::checkWriteTarget(path);
    const QFileInfo info(path);
    // QDir::System is needed to list symbolic links whose target is missing; without it they would
    // go unchecked.
    const auto entries =
        QDir(info.absolutePath())
            .entryInfoList(QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot);
    for (const QFileInfo& entry : entries) {
        if (entry.fileName().compare(info.fileName(), Qt::CaseInsensitive) == 0)
            core::checkWriteTarget(entry.filePath());
    }
}

QByteArray readWhole(const QString& path) {
    QFile file;
    const QString refused = openRegularFile(file, path, QIODevice::ReadOnly);
    if (!refused.isEmpty())
        throw TableError(QStringLiteral("Nie można odczytać pliku %1: %2.").arg(path, refused));
    errno = 0;
    QByteArray bytes = file.readAll();
    if (bytes.size() != file.size())
        throw TableError(QStringLiteral("Nie można odczytać pliku %1: %2.")
                             .arg(path, core::systemErrorText(errno != 0 ? errno : EIO)));
    return bytes;
}

// Puts bytes into a temporary file; a failure names the file it stands for.
void put(core::TempTarget& target, const QByteArray& bytes, const QString& shown) {
    errno = 0;
    if (target.file().write(bytes) != bytes.size())
        throw TableError(core::writeFaultMessage(shown, errno != 0 ? errno : EIO));
}

} // namespace

void writeTable(const QString& path, const std::vector<Column>& columns,
                const std::vector<std::vector<Value>>& rows, const CodePage& page) {
    writeTable(
        path, columns, [&](DbfWriter& writer) { writer.appendAll(rows); }, page);
}

void writeTable(const QString& path, const std::vector<Column>& columns,
                const std::function<void(DbfWriter&)>& fill, const CodePage& page) {
    asTableError([&] {
        const QString memoPath = DbfWriter::memoPathFor(path);
        refuseLinkedNames(path);
        refuseLinkedNames(memoPath);
        core::TempTarget table(path);
        const DbfWriter::NewFiles made = DbfWriter::newFiles(path, columns, page);
        std::unique_ptr<core::TempTarget> memo;
        if (!made.memo.isEmpty()) {
            memo = std::make_unique<core::TempTarget>(memoPath);
            put(*memo, made.memo, memoPath);
        }
        put(table, made.header, path);
        {
            DbfWriter writer(table.tempPath(), memo ? memo->tempPath() : QString(), path);
            fill(writer);
        }
        // The memo first: a reader that opens the table after its rename finds its memo.
        if (memo) {
            memo->commit();
        } else {
            const QString stale =
                findFile(QFileInfo(path).absolutePath(), QFileInfo(memoPath).fileName());
            if (!stale.isEmpty())
                QFile::remove(stale);
        }
        table.commit();
    });
}

void changeTable(const QString& path, const std::function<void(DbfWriter&)>& change) {
    asTableError([&] {
        refuseLinkedNames(path);
        core::TempTarget table(path);
        put(table, readWhole(path), path);
        std::unique_ptr<core::TempTarget> memo;
        QString memoPath;
        {
            DbfReader layoutOnly(path);
            for (const auto& f : layoutOnly.fields()) {
                if (f.letter == 'M')
                    memoPath = DbfWriter::memoPathFor(path);
            }
        }
        if (!memoPath.isEmpty()) {
            const QString found =
                findFile(QFileInfo(path).absolutePath(), QFileInfo(memoPath).fileName());
            if (found.isEmpty())
                throw TableError(QStringLiteral("Brak pliku memo %1 tabeli %2.")
                                     .arg(QFileInfo(memoPath).fileName(), path));
            memoPath = found;
            refuseLinkedNames(memoPath);
            memo = std::make_unique<core::TempTarget>(memoPath);
            put(*memo, readWhole(memoPath), memoPath);
        }
        {
            DbfWriter writer(table.tempPath(), memo ? memo->tempPath() : QString(), path);
            change(writer);
        }
        // Changes only add memo blocks, so the old table reads the new memo file as before.
        if (memo)
            memo->commit();
        table.commit();
    });
}

} // namespace table
