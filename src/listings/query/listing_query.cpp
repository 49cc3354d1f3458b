// The listing query, stage by stage: resolve (resolve.h), narrow and copy (narrow.h, copy.h),
// order (order.h), join (join.h in memory, sqlite_join.h in SQLite), distinct (distinct.h)
// and sink (sink.h).

#include "listings/query/listing_query.h"

#include "listings/query/copy.h"
#include "listings/query/distinct.h"
#include "listings/query/join.h"
#include "listings/query/narrow.h"
#include "listings/query/order.h"
#include "listings/query/resolve.h"
#include "listings/query/sink.h"
#include "listings/query/sqlite_join.h"

#include <QElapsedTimer>
#include <future>

namespace listings {

namespace querying {

namespace {

// What a run tells QueryStats.
struct Measures {
    QElapsedTimer timer;
    double stageMs = 0;
    std::int64_t joined = 0;
    core::Progress progress;

    explicit Measures(core::Progress p) : progress(p) { timer.start(); }
    // One more row joined; at every batch, whether to stop.
    void joinedOne() {
        if (++joined % core::Progress::kBatch == 0)
            progress.check();
    }
    void copied() { stageMs = static_cast<double>(timer.nsecsElapsed()) / 1e6; }
    void report(const Plan& plan, const Copies& copies, std::int64_t rows,
                QueryStats& stats) const {
        for (const PlannedTable& t : plan.tables) {
            if (t.used)
                stats.staged.emplace_back(tableNames()[t.id], copies.of(t.id).staged);
        }
        stats.joinedRows = joined;
        stats.resultRows = rows;
        stats.stageMs = stageMs;
        stats.queryMs = static_cast<double>(timer.nsecsElapsed()) / 1e6 - stageMs;
        stats.engine = plan.engine;
    }
};

// The copies joined on their keys' numbers. The policies are ranked while the tables hanging
// off them are copied, and whether rows can repeat is worked out while the pairs are made and
// sorted: each reads parts of the copies the others never write.
table::WorkTable joinedInMemory(const Plan& plan, Narrowing narrowing, Copies& copies,
                                const QString& name, const Target& target, Measures& measures,
                                std::int64_t& rows) {
    copyClientsAndPolicies(plan, std::move(narrowing), copies);
    std::future<void> ranked = std::async(std::launch::async, [&] { rankPolicies(copies); });
    copyPolicyPartners(plan, copies);
    std::future<Distinctness> distinctness =
        std::async(std::launch::async, [&] { return distinctnessOf(plan, copies); });
    measures.copied();

    Sink sink(plan, copies, name, target);
    const Grouped grouped = groupRows(plan, copies);
    ranked.get();
    Pairs pairs = pairClients(copies, grouped);
    sortPairs(pairs.pairs, copies);
    DistinctRows distinct(plan, copies, &grouped, distinctness.get());
    joinRows(plan, copies, grouped, pairs,
             [&](const std::int64_t* kept, const std::int64_t* children) {
                 measures.joinedOne();
                 if (distinct.fresh(kept, children))
                     sink.add(sink.records(kept));
             });
    return sink.finish(rows);
}

// The copies joined, filtered on what spans tables and ordered by one SQLite statement.
table::WorkTable joinedInSqlite(const Plan& plan, const Narrowing& narrowing, Copies& copies,
                                const QString& name, const Target& target, Measures& measures,
                                std::int64_t& rows) {
    SqliteJoin sqlite(plan);
    sqlite.copy(narrowing, copies);
    measures.copied();

    Sink sink(plan, copies, name, target);
    DistinctRows distinct(plan, copies, nullptr, Distinctness());
    sqlite.join([&](const std::int64_t* kept) {
        measures.joinedOne();
        if (distinct.fresh(kept, nullptr))
            sink.add(sink.records(kept));
    });
    return sink.finish(rows);
}

// With `target`'s batches or CSV, the rows go there and the table returned is empty.
table::WorkTable run(const QString& xdane, const ListingQuery& query,
                     std::shared_ptr<const table::Collation> collation, const QString& name,
                     const Target& target, QueryStats* stats, std::int64_t& rows) {
    if (!collation)
        collation = std::make_shared<table::Collation>();
    Measures measures(query.progress);
    const Plan plan = resolve(xdane, query, std::move(collation));
    Copies copies;
    table::WorkTable out =
        plan.engine == QueryEngine::Memory
            ? joinedInMemory(plan, narrow(plan), copies, name, target, measures, rows)
            : joinedInSqlite(plan, narrow(plan), copies, name, target, measures, rows);
    if (stats)
        measures.report(plan, copies, rows, *stats);
    return out;
}

} // namespace

} // namespace querying

const QStringList& listingTables() {
    static const QStringList names = [] {
        QStringList n;
        for (const auto& t : querying::tableNames())
            n.append(t);
        return n;
    }();
    return names;
}

table::WorkTable runListingQuery(const QString& xdane, const ListingQuery& query,
                                 std::shared_ptr<const table::Collation> collation,
                                 const QString& name, QueryStats* stats) {
    std::int64_t rows = 0;
    return querying::run(xdane, query, std::move(collation), name, {}, stats, rows);
}

std::int64_t streamListingQuery(const QString& xdane, const ListingQuery& query,
                                std::shared_ptr<const table::Collation> collation,
                                const QString& name, const RowBatches& batches, QueryStats* stats) {
    std::int64_t rows = 0;
    querying::Target target;
    target.batches = &batches;
    querying::run(xdane, query, std::move(collation), name, target, stats, rows);
    return rows;
}

std::int64_t streamListingCsv(const QString& xdane, const ListingQuery& query,
                              std::shared_ptr<const table::Collation> collation,
                              const QString& name, const CsvLines& lines,
                              const std::vector<int>& joined, QueryStats* stats) {
    std::int64_t rows = 0;
    querying::Target target;
    target.csv = &lines;
    target.csvJoined = joined;
    querying::run(xdane, query, std::move(collation), name, target, stats, rows);
    return rows;
}

} // namespace listings
