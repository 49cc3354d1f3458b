#pragma once

#include "platform/table/condition.h"
#include "platform/table/dbf_reader.h"
#include "platform/table/work_table.h"

#include <QStringList>
#include <memory>

namespace table {

struct SelectOptions {
    QString name;          // name of the work table made
    QStringList columns;   // fields to copy, in this order; empty: every field
    Condition where;       // evaluated while the file is scanned
    bool distinct = false; // one row per distinct combination of the copied fields
    QStringList orderBy;   // columns of the result, ascending; text under Polish collation
};

// Selects rows of a DBF table into a new work table. Only records that satisfy the condition
// are decoded and copied; deleted records are never seen. With distinct, the first record of
// each combination (in file order) is the one kept; ordering is stable.
WorkTable select(const DbfReader& source, const SelectOptions& options,
                 std::shared_ptr<const Collation> collation);

// Orders a work table's rows by columns, ascending, text under Polish collation; rows that
// agree keep their order.
void orderRows(WorkTable& table, const QStringList& columns);

// A table of a folder by its name without extension ("pol" finds POL.DBF as well).
DbfReader openTable(const QString& folder, const QString& name);

} // namespace table
