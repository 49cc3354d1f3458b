/*
 * Keeps the data-folder path in the first record of a small table in the program folder. Reading
 * and writing find the file the same way and both use the first record that the scan reports, so a
 * written value is the one read next. Further records are left alone.
 */
#include "startup/sciezka.h"

#include "platform/table/dbf_reader.h"
#include "platform/table/dbf_writer.h"
#include "platform/table/file_lookup.h"
#include "platform/table/table_error.h"
#include "platform/table/table_files.h"

namespace startup {

QString readStoredDataFolder(const QString& mypath) {
    QString path = table::findFile(mypath, kSciezkaTable + QStringLiteral(".dbf"));
    if (path.isEmpty())
        return {};
    table::DbfReader reader(path);
    int field = reader.requireField(kSciezkaTable);
    QString stored;
    reader.scan([&](const table::RecordRef& rec) {
        stored = reader.value(rec.data, field).toText();
        return false; // the first record is the setting
    });
    return stored;
}

QString readXdane(const QString& mypath) {
    return readStoredDataFolder(mypath).trimmed();
}

void writeStoredDataFolder(const QString& mypath, const QString& value) {
    QString path = table::findFile(mypath, kSciezkaTable + QStringLiteral(".dbf"));
    if (path.isEmpty()) {
        // Without a file, a new table is written with one character column and the value as its
        // single record.
        table::writeTable(table::joinPath(mypath, kSciezkaTable + QStringLiteral(".dbf")),
                          {table::Column::character(kSciezkaTable, kSciezkaWidth)},
                          {{table::Value::text(value)}});
        return;
    }
    // Stays -1 when the table has no records, which later selects append over setValue.
    std::int64_t first = -1;
    {
        // The inner block destroys this reader before changeTable starts on the same file.
        table::DbfReader reader(path);
        reader.scan([&](const table::RecordRef& rec) {
            first = rec.index;
            return false;
        });
    }
    table::changeTable(path, [&](table::DbfWriter& writer) {
        const int field = writer.fieldIndex(kSciezkaTable);
        // A table without the expected field is refused before any value is set in it.
        if (field < 0)
            throw table::TableError(
                QStringLiteral("Tabela %1 nie ma pola %2.").arg(path, kSciezkaTable));
        if (first < 0)
            writer.append({table::Value::text(value)});
        else
            writer.setValue(first, field, table::Value::text(value));
    });
}

} // namespace startup
