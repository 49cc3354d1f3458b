#pragma once

// A record of a planned table as the narrowing and the copies read it: judged by its table's
// parts of the condition, and its join key.

#include "listings/cells.h"
#include "listings/query/resolve.h"

#include <string_view>
#include <vector>

namespace listings::querying {

// The fields the filters need are decoded first, the others only for the records that pass.
class RowReader {
public:
    RowReader(const Plan& plan, TableId table);

    const CellReader& cells() const { return cells_; }
    const std::vector<Cell>& values() const { return values_; }

    // Whether the record satisfies every part of the condition over this table alone.
    bool passesFilters(const char* record);
    // Every field the criteria compare, for a copy that leaves them to the query's statement.
    void readAll(const char* record);

private:
    const Plan& plan_;
    const PlannedTable& table_;
    CellReader cells_;
    std::vector<Cell> values_;
    std::vector<bool> filterField_;
};

// The key a record joins its partner on: a client's number, a policy's client, a row's policy,
// an agent's code (the first two characters of the name, decoded). A view into the reader's or
// `scratch`'s storage, living until their next use.
std::string_view joinKey(const Plan& plan, TableId table, const CellReader& cells,
                         const char* record, Cell& scratch);

} // namespace listings::querying
