#pragma once

// The copy, join and order stages in SQLite, for a condition with a part that spans tables:
// the copies go into an in-memory database with the fields the criteria compare, and one
// statement joins them, evaluates what is left of the condition with every value bound as a
// parameter, and orders the rows as the joins in memory do (see join.h).

#include "listings/key_set.h"
#include "listings/query/copy.h"
#include "listings/query/narrow.h"
#include "listings/query/resolve.h"
#include "listings/sqlite_db.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace listings::querying {

class SqliteJoin {
public:
    explicit SqliteJoin(const Plan& plan);

    // Copies every table the listing uses; the records of the listed ones go to `copies`.
    void copy(const Narrowing& narrowing, Copies& copies);
    // Every joined row that satisfies the condition, in order: where each shown table's record
    // was kept (-1: none), in the order of Plan::shown.
    void join(const std::function<void(const std::int64_t* kept)>& onRow) const;

private:
    void copyTable(const Narrowing& narrowing, Copy& copy, TableId id);
    std::string whereOf(const CondNode& n, std::vector<const Criterion*>& params) const;
    std::string sqlText(std::vector<const Criterion*>& params) const;

    const Plan& plan_;
    SqlDatabase db_;
    KeySet clients_, policies_; // numbered as the copies come
};

} // namespace listings::querying
