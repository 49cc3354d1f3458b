/*
 * Loads a whole table into memory so that tests can address values by row number and field name:
 * readRows fills Rows once, and text, number and date all go through at, which finds the column
 * with col.
 */
#pragma once

// A generated sample read back through our reader, by field name.

#include "platform/table/dbf_reader.h"
#include "platform/table/selection.h"

#include <QString>
#include <vector>

namespace sampletest {

struct Rows {
    std::vector<table::Column> columns;
    std::vector<std::vector<table::Value>> rows; // live rows, in file order
    std::int64_t stored = 0;                     // records in the file, deleted ones included

    size_t size() const { return rows.size(); }
    // Field names match in either case. An unknown name throws, so a misspelt field ends the test
    // instead of reading as blank.
    int col(const char* name) const {
        for (size_t i = 0; i < columns.size(); ++i) {
            if (columns[i].name.compare(QLatin1String(name), Qt::CaseInsensitive) == 0)
                return static_cast<int>(i);
        }
        throw std::logic_error(std::string("no field ") + name);
    }
    // The reference points into rows and lasts as long as they stay unchanged; the row number is
    // not checked.
    const table::Value& at(size_t row, const char* name) const {
        return rows[row][static_cast<size_t>(col(name))];
    }
    QString text(size_t row, const char* name) const { return at(row, name).toText(); }
    double number(size_t row, const char* name) const { return at(row, name).toNumber(); }
    QDate date(size_t row, const char* name) const { return at(row, name).toDate(); }
};

inline Rows readRows(const QString& folder, const QString& name) {
    table::DbfReader reader = table::openTable(folder, name);
    Rows out;
    out.columns = reader.columns();
    out.stored = reader.recordCount();
    reader.scan([&](const table::RecordRef& rec) {
        std::vector<table::Value> row;
        // Values are added in field order, which keeps their positions equal to those in columns.
        for (int f = 0; f < reader.fieldCount(); ++f)
            row.push_back(reader.value(rec.data, f));
        out.rows.push_back(std::move(row));
    });
    return out;
}

} // namespace sampletest
