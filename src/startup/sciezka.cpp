#include "startup/sciezka.h"

#include "platform/table/dbf_reader.h"
#include "platform/table/dbf_writer.h"
#include "platform/table/file_lookup.h"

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
        path = table::joinPath(mypath, kSciezkaTable + QStringLiteral(".dbf"));
        table::DbfWriter::create(path, {table::Column::character(kSciezkaTable, kSciezkaWidth)});
    }
    table::DbfWriter writer(path);
    int field = writer.fieldIndex(kSciezkaTable);
    table::DbfReader reader(path);
    std::int64_t first = -1;
    reader.scan([&](const table::RecordRef& rec) {
        first = rec.index;
        return false;
    });
    if (first < 0)
        writer.append({table::Value::text(value)});
    else
        writer.setValue(first, field, table::Value::text(value));
}

} // namespace startup
