#pragma once

#include "platform/table/field.h"

#include <QString>
#include <vector>

namespace sample {

// One column of an agency table with the Polish description its field dictionary gives it.
struct FieldLayout {
    table::Column column;
    QString opis;
};

// An agency table as the sample writes it.
struct TableLayout {
    QString name;       // file name without extension, as the data folder holds it
    QString dictionary; // ridarud's field dictionary describing it, or empty
    std::vector<FieldLayout> fields;

    std::vector<table::Column> columns() const;
    // Position of a field by name; the generator fills rows by these positions.
    int index(const QString& field) const;
};

// The ten agency tables, in the order the sample writes them.
std::vector<TableLayout> agencyLayouts();
const TableLayout& layoutOf(const std::vector<TableLayout>& layouts, const QString& name);

} // namespace sample
