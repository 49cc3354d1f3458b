#pragma once

#include "platform/table/dbf_reader.h"

#include <QString>
#include <optional>

namespace stats {

// The five agency tables the statistics read, opened shared and read-only from the data
// folder as the criteria window opens them.
struct AgencySources {
    table::DbfReader tub;
    table::DbfReader rodz;
    table::DbfReader agen;
    table::DbfReader pol;
    table::DbfReader rata;

    // Throws table::TableError naming the missing or unreadable table. With `page`, the data
    // folder's code-page setting, every table's text is read in it.
    static AgencySources open(const QString& xdane,
                              const std::optional<table::CodePage>& page = std::nullopt);
};

} // namespace stats
