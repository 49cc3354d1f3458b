#pragma once

#include "platform/table/value.h"
#include "platform/table/work_table.h"

#include <QString>
#include <map>
#include <vector>

namespace data {

// Changes to the current record of a work table, held back until they are committed, as a
// buffered table holds them: a panel's boxes show the pending values and leaving a box
// writes them all. The changes belong to the record they were made on.
class EditedRecord {
public:
    explicit EditedRecord(table::WorkTable& table) : table_(&table) {}

    table::WorkTable& table() const { return *table_; }
    bool hasField(QStringView field) const { return table_->columnIndex(field) >= 0; }

    // The pending value of a field of the current record, else the stored one; the field's
    // blank when there is no current record. A missing field is a table::TableError.
    table::Value value(const QString& field) const;
    // The text of a field without its padding (dates and numbers as stored values read).
    QString text(const QString& field) const;

    // Remembers the current record as the user sees it now: a field changed later is
    // committed only if nobody else changed it since. Changes pending for another record
    // are dropped.
    void snapshot();

    // Throws table::TableError for a missing field or when there is no current record.
    void set(const QString& field, table::Value value);
    bool hasPending() const { return !pending_.empty(); }
    bool isPending(const QString& field) const;

    // Writes every pending change. Refused with a table::TableError, the changes kept, when
    // the record is gone or a changed field was changed meanwhile by someone else.
    void commit();
    void discard() { pending_.clear(); }

private:
    struct Change {
        int column;
        table::Value original; // as stored when the record was last seen
        table::Value value;
    };
    const Change* pendingChange(const QString& field) const;

    table::WorkTable* table_;
    int row_ = -1;
    std::vector<table::Value> seen_;    // the record at the last snapshot
    std::map<QString, Change> pending_; // by lower-case field name
};

} // namespace data
