#pragma once

// The agency tables as the listing query knows them, and how many threads a pass over one
// takes: shared by every stage of the query.

#include "data/agency_tables.h"
#include "platform/table/dbf_reader.h"
#include "platform/table/in_stretches.h"

#include <array>
#include <cstdint>
#include <vector>

namespace listings::querying {

// Tables this large are read in stretches side by side.
constexpr std::int64_t kStretchedFrom = 20000;

inline int workers() {
    return table::workersFor(1, 0);
}

// Join order; the copies and their aliases in the SQLite statement bear these names.
enum TableId { Kl, Pol, Poj, Obiekty, Agen, Rata, Wsp, Znizki, TableCount };

inline const std::array<QString, TableCount>& tableNames() {
    static const std::array<QString, TableCount> names = {data::kKl,      data::kPol,   data::kPoj,
                                                          data::kObiekty, data::kAgen,  data::kRata,
                                                          data::kWsp,     data::kZnizki};
    return names;
}

// The tables joined to each policy, in join order: the agent by the policy's agent code, the
// others by the policy number.
constexpr std::array<TableId, 6> kPolicyPartners = {Poj, Obiekty, Agen, Rata, Wsp, Znizki};
// Those joined by the policy number.
constexpr std::array<TableId, 5> kByPolicyNumber = {Poj, Obiekty, Rata, Wsp, Znizki};

inline bool isPolicyChild(TableId t) {
    return t == Poj || t == Obiekty || t == Rata || t == Wsp || t == Znizki;
}

// How many stretches a table is read in: one for a small table, or when a field decoded
// before copying (`fields`) is a memo, read through the reader's one memo file.
inline int stretchesOf(const table::DbfReader& reader, const std::vector<int>& fields) {
    for (int f : fields) {
        if (reader.field(f).letter == 'M')
            return 1;
    }
    if (reader.recordCount() < kStretchedFrom)
        return 1;
    return workers();
}

} // namespace listings::querying
