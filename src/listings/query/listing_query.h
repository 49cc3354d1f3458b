#pragma once

#include "listings/condition_tree.h"
#include "listings/criterion.h"
#include "platform/core/job.h"
#include "platform/core/user_error.h"
#include "platform/table/code_page.h"
#include "platform/table/collation.h"
#include "platform/table/work_table.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <vector>

namespace listings {

// A run refused because of the definition: the message names the field or the criterion;
// `row` is the criterion's row in `wybor` (-1 for a listing column).
class ListingRefusal : public UserError {
public:
    ListingRefusal(const QString& message, int row = -1) : UserError(message), row_(row) {}
    int row() const { return row_; }

private:
    int row_;
};

// One column of the listing: an agency table and one of its columns, as `dane_ex` names them.
struct QueryColumn {
    QString opis; // for messages
    QString baza;
    QString pole;
};

// Where a listing's rows are joined, made distinct and put in order.
enum class QueryEngine {
    Memory, // on the copies' key numbers: the copies apply the whole condition
    Sqlite, // in an in-memory SQLite database: a part of the condition spans tables
};

struct ListingQuery {
    std::vector<QueryColumn> columns;
    std::vector<Criterion> criteria;   // criteria[i] is the criterion of row i of `wybor`
    std::optional<CondNode> condition; // leaves are indexes into `criteria`
    // The data folder's code-page setting: every table's text is read in it. None: each table
    // by its mark.
    std::optional<table::CodePage> codePage;
    // Joined in SQLite whatever the condition, so that the two engines can be set side by
    // side on one listing.
    bool sqliteAlways = false;
    // Asked at every batch of joined rows whether to stop: the query then throws
    // core::JobCancelled.
    core::Progress progress;
};

// The agency tables a listing may use, in the order they are joined.
const QStringList& listingTables();

// Counts and times of one query, for benchmarks, and the engine that joined it.
struct QueryStats {
    std::vector<std::pair<QString, std::int64_t>> staged; // rows copied, by table
    std::int64_t joinedRows = 0;                          // rows the query gave before distinct
    std::int64_t resultRows = 0;
    double stageMs = 0, queryMs = 0;
    QueryEngine engine = QueryEngine::Memory;
};

// Runs the listing query over the agency tables of the data folder: clients joined to their
// policies and each policy to its vehicles, items, agent, instalments, co-owners and
// discounts, every join keeping rows without a match; the rows that satisfy the condition,
// distinct in the chosen columns (the first row of each in the order kept), ordered by the
// policy's company, series, number, kind and `rek` under Polish collation (clients without a
// policy last). Only the tables, records and columns the listing uses are copied; the parts
// of the condition that read one table are applied while copying. When that is the whole
// condition the copies are joined in memory, else in an in-memory SQLite database that
// evaluates the parts spanning tables. Names come from `dane_ex` and are checked against the
// table files, and every value is a bound parameter.
//
// Throws ListingRefusal for a table or column that does not exist or does not fit its
// criterion, and table::TableError for a table file that cannot be read.
table::WorkTable runListingQuery(const QString& xdane, const ListingQuery& query,
                                 std::shared_ptr<const table::Collation> collation,
                                 const QString& name, QueryStats* stats = nullptr);

// The rows of a listing handed over a batch at a time, in the listing's order; the batch (a
// table of the result's columns) is emptied after each call.
using RowBatches = std::function<void(const table::WorkTable& batch)>;

// runListingQuery without keeping the rows: each batch goes to `batches` as soon as it is
// made, so a listing written straight out never holds all its rows. Returns the rows given.
std::int64_t streamListingQuery(const QString& xdane, const ListingQuery& query,
                                std::shared_ptr<const table::Collation> collation,
                                const QString& name, const RowBatches& batches,
                                QueryStats* stats = nullptr);

// The listing's rows as CSV lines (as appendListingCsvRows writes them), handed over in the
// listing's order a batch of lines at a time. The lines are made straight from the tables'
// records on several threads; a fault of any is thrown from here.
using CsvLines = std::function<void(const QByteArray& lines)>;

// streamListingQuery for a listing written as CSV. Each of `joined` (a place in
// query.columns) is written together with the column after it as one, as joinGreenCards joins
// a green card's number and series. Returns the rows given.
std::int64_t streamListingCsv(const QString& xdane, const ListingQuery& query,
                              std::shared_ptr<const table::Collation> collation,
                              const QString& name, const CsvLines& lines,
                              const std::vector<int>& joined, QueryStats* stats = nullptr);

} // namespace listings
