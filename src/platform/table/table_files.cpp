/*
 * Writes a table, new or changed, by preparing it under temporary names and committing it once the
 * writer is finished. writeTable builds the files from rows, while changeTable copies the present
 * ones and lets a callback edit the copies. Both check the target names for links first and commit
 * the memo before the table. An exception raised earlier skips both commits and reaches the caller
 * as a TableError if it is a UserError.
 */
#include "platform/table/table_files.h"

#include "platform/core/safe_file.h"
#include "platform/core/user_error.h"
#include "platform/table/dbf_reader.h"
#include "platform/table/file_lookup.h"
#include "platform/table/regular_file.h"
#include "platform/table/table_error.h"

#include <QDir>
#include <QFileInfo>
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

bool hasMemo(const std::vector<Column>& columns) {
    for (const auto& c : columns) {
        if (c.type == FieldType::Memo)
            return true;
    }
    return false;
}

QByteArray readWhole(const QString& path) {
    QFile file;
    const QString refused = openRegularFile(file, path, QIODevice::ReadOnly);
    if (!refused.isEmpty())
        throw TableError(QStringLiteral("Nie można odczytać pliku %1: %2.").arg(path, refused));
    QByteArray bytes = file.readAll();
    // readAll reports no error of its own, so a read that stopped early shows only as fewer bytes
    // than the file's size.
    if (bytes.size() != file.size())
        throw TableError(
            QStringLiteral("Nie można odczytać pliku %1: %2.").arg(path, file.errorString()));
    return bytes;
}

void copyInto(const QString& from, const QString& to) {
    QFile out(to);
    // The source is read whole before the target is opened and truncated, so a source that can't
    // be read leaves the target untouched.
    const QByteArray bytes = readWhole(from);
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate) || out.write(bytes) != bytes.size())
        throw TableError(core::cannotWriteMessage(to, out.errorString()));
}

} // namespace

void writeTable(const QString& path, const std::vector<Column>& columns,
                const std::vector<std::vector<Value>>& rows, const CodePage& page) {
    asTableError([&] {
        const QString memoPath = DbfWriter::memoPathFor(path);
        refuseLinkedNames(path);
        // Checked even when no column is a memo, because an old memo file may be removed below.
        refuseLinkedNames(memoPath);
        core::TempTarget table(path);
        std::unique_ptr<core::TempTarget> memo;
        if (hasMemo(columns))
            memo = std::make_unique<core::TempTarget>(memoPath);
        DbfWriter::create(table.tempPath(), columns, page, {}, memo ? memo->tempPath() : QString());
        {
            // The inner block destroys the writer before either file is committed.
            DbfWriter writer(table.tempPath(), memo ? memo->tempPath() : QString());
            writer.appendAll(rows);
        }
        // The memo first: a reader that opens the table after its rename finds its memo.
        if (memo) {
            memo->commit();
        } else {
            // The new table has no memo column, so a memo file left under its name belongs to the
            // table being replaced.
            const QString stale =
                findFile(QFileInfo(path).absolutePath(), QFileInfo(memoPath).fileName());
            if (!stale.isEmpty())
                QFile::remove(stale);
        }
        table.commit();
    });
}

// The callback works on the copies and may use the writer only during the call; if it throws,
// neither file is committed.
void changeTable(const QString& path, const std::function<void(DbfWriter&)>& change) {
    asTableError([&] {
        refuseLinkedNames(path);
        core::TempTarget table(path);
        copyInto(path, table.tempPath());
        std::unique_ptr<core::TempTarget> memo;
        QString memoPath;
        {
            DbfReader layoutOnly(path);
            // memoPath stays empty when no field has the letter M, and that is what later decides
            // whether a memo is copied and committed.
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
            // From here on the name found on disk is used, so the commit goes to that file and not
            // to a second one differing in letter case.
            memoPath = found;
            refuseLinkedNames(memoPath);
            memo = std::make_unique<core::TempTarget>(memoPath);
            copyInto(memoPath, memo->tempPath());
        }
        {
            DbfWriter writer(table.tempPath(), memo ? memo->tempPath() : QString());
            change(writer);
        }
        // Changes only add memo blocks, so the old table reads the new memo file as before.
        if (memo)
            memo->commit();
        table.commit();
    });
}

} // namespace table
