#pragma once

#include "platform/table/dbf_reader.h"

#include <QString>
#include <cstdint>
#include <functional>
#include <vector>

// The program folder's own tables read record by record, so that one damaged record (a
// deletion mark that is neither ' ' nor '*', a memo pointer outside the memo file) leaves the
// others usable instead of stopping the program.
namespace listings {

// A record that does not read, and why.
struct DamagedRecord {
    std::int64_t record = -1; // position in the file
    QString name;             // its description or title, where that much reads
    QString problem;          // the table engine's message
};

// Calls `row` for every live record in file order. A record whose mark is damaged, or for
// which `row` throws table::TableError, is added to the result instead; its name is read from
// the text field `nameField` (-1: none) where the record's bytes are there to read.
std::vector<DamagedRecord>
readLiveRecords(const table::DbfReader& reader, int nameField,
                const std::function<void(std::int64_t record, const char* data)>& row);

// The lines naming damaged records for a message: `what` (as "Szablon") with the name in
// quotes, or the record's number when no name reads, then the problem; one line each.
QString damagedRecordsLines(const QString& what, const std::vector<DamagedRecord>& damaged);

} // namespace listings
