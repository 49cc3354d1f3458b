/*
 * Walks a table by record position, turning each table::TableError into a list entry so the walk
 * goes on, and words such a list as message text.
 */
#include "listings/program_records.h"

#include "platform/table/table_error.h"
#include "platform/table/text.h"

namespace listings {

std::vector<DamagedRecord>
readLiveRecords(const table::DbfReader& reader, int nameField,
                const std::function<void(std::int64_t record, const char* data)>& row) {
    std::vector<DamagedRecord> damaged;
    QByteArray buffer;
    const qsizetype length = reader.layout().recordLength;
    for (std::int64_t i = 0; i < reader.recordCount(); ++i) {
        // Emptied for each record, so that after a failed read the size check below cannot pass on
        // the previous record's bytes and give its name to this one.
        buffer.clear();
        try {
            if (!reader.readRecord(i, buffer))
                continue; // deleted
            // Inside the try as well: what `row` did before throwing stays done, though its record
            // is listed as damaged.
            row(i, buffer.constData());
        } catch (const table::TableError& e) {
            DamagedRecord d;
            d.record = i;
            d.problem = e.message();
            // A damaged mark or memo leaves the record's own bytes readable.
            if (nameField >= 0 && buffer.size() == length)
                d.name = reader.value(buffer.constData(), nameField).toText().trimmed();
            damaged.push_back(std::move(d));
        }
    }
    return damaged;
}

QString damagedRecordsLines(const QString& what, const std::vector<DamagedRecord>& damaged) {
    QStringList lines;
    for (const DamagedRecord& d : damaged) {
        // Positions count from 0, the message from 1: a nameless record 0 reads "rekord 1".
        const QString name = d.name.isEmpty() ? QStringLiteral("rekord %1").arg(d.record + 1)
                                              : QStringLiteral("\"%1\"").arg(d.name);
        lines.append(QStringLiteral("%1 %2: %3").arg(what, name, d.problem));
    }
    // Only between lines: an empty list gives an empty string.
    return lines.join(QLatin1Char('\r'));
}

} // namespace listings
