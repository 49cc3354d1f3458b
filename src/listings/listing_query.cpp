#include "listings/listing_query.h"

#include "listings/listing_query_internal.h"
#include "listings/listing_query_joins.h"
#include "listings/record_csv.h"
#include "listings/sql_functions.h"
#include "listings/text_pool.h"
#include "platform/core/in_order.h"
#include "platform/table/free_memory.h"
#include "platform/table/record_decoder.h"

#include <QElapsedTimer>
#include <bit>
#include <sqlite3.h>

namespace listings {

namespace querying {

namespace {

// Rows of one client-policy pair compared one by one before a set is made for them.
constexpr size_t kPairScan = 32;

// Rows handed over at a time when a listing is streamed: large enough that the calls cost
// nothing, small enough that the batch's values stay a few megabytes.
constexpr int kBatchRows = 4096;
// Batches of CSV lines made at once.
constexpr size_t kCsvBatches = 16;

} // namespace

table::WorkTable Query::run(const QString& name, QueryStats* stats, const RowBatches* batches,
                            const CsvLines* csv, std::int64_t& rows) {
    QElapsedTimer timer;
    timer.start();
    resolve();
    assignFilters();
    orderOnly_ = policiesOnlyOrder();

    // Every part of the condition applied while copying: the joins and the order are all that
    // is left, done in memory on the keys' numbers (no SQLite tables, indexes or sorter).
    inMemory_ = residual_.empty() && !q_.sqliteAlways;
    std::optional<SqlDatabase> db;
    if (!inMemory_) {
        db.emplace();
        registerListingFunctions(*db, *collation_);
    }
    auto stageOne = [&](Source& s) {
        if (db)
            stage(*db, s);
        else
            stageInMemory(s);
    };
    narrow();
    // The parts of each copy made on other threads stay in their heaps once merged unless
    // they are handed back: hundreds of megabytes for the largest listings.
    stageOne(src(Kl));
    table::giveBackFreeMemory();
    stageOne(src(Pol));
    clientCount_ = inMemory_ ? clientNumbers_.size() : clients_.size();
    policyCount_ = inMemory_ ? policyNumbers_.size() : policies_.size();
    for (TableId t : {Poj, Obiekty, Rata, Wsp, Znizki}) {
        if (src(t).used)
            lastPolicyChild_ = t;
    }
    if (inMemory_) {
        // The clients' keys and the narrowing serve the copies of the clients and policies
        // only: given back before the largest tables hanging off the policies are copied.
        clientNumbers_ = KeyShards();
        requiredPolicies_.reset();
        requiredAgents_.reset();
        policyHolders_.reset();
        policyFit_ = {};
    }
    table::giveBackFreeMemory();
    // The ranking touches the policies' rows and order keys alone, which the other tables'
    // copies never read: done while they are made.
    std::future<void> ranked;
    if (inMemory_)
        ranked = std::async(std::launch::async, [this] { rankPolicies(); });
    for (TableId t : {Poj, Obiekty, Agen, Rata, Wsp, Znizki}) {
        if (src(t).used) {
            stageOne(src(t));
            table::giveBackFreeMemory();
        }
    }
    // Distinct rows: when rows of different client-policy pairs cannot be equal, only the
    // rows of one pair (consecutive in the order) are compared, and no set of every row's
    // values is kept; nor is a pair's row compared with the others of its pair when none can
    // repeat. Both read the copies only: worked out while the policies' ranking ends and the
    // pairs are put in order.
    struct Distinctness {
        bool byPair = false, allDistinct = false;
    };
    std::future<Distinctness> distinctness;
    if (inMemory_) {
        distinctness = std::async(std::launch::async, [this] {
            Distinctness d;
            d.byPair = pairsDiffer();
            d.allDistinct = d.byPair && childRowsDiffer();
            return d;
        });
    }
    const double stageMs = static_cast<double>(timer.nsecsElapsed()) / 1e6;
    agentCount_ = agents_.size();
    if (inMemory_) {
        // The joins in memory need only the keys' numbers from here on.
        policyNumbers_ = KeyShards();
        agents_ = KeySet();
        table::giveBackFreeMemory();
    }

    std::vector<TableId> shown;
    for (const Source& t : sources_) {
        if (t.keepsRecords)
            shown.push_back(t.id);
    }

    // Result columns: the table files' own, named after them (a repeated name gets _a, _b ...).
    std::vector<table::Column> columns;
    std::vector<int> columnOf; // position of each listing column's table among `shown`
    for (const auto& r : columns_) {
        table::Column c = src(r.table).reader->field(r.field).column();
        c.name = c.name.toLower();
        c.nullable = !blankWhenMissing(c.type);
        columns.push_back(c);
        columnOf.push_back(
            static_cast<int>(std::find(shown.begin(), shown.end(), r.table) - shown.begin()));
    }
    for (size_t i = 0; i < columns.size(); ++i) {
        int repeat = 0;
        for (size_t k = i + 1; k < columns.size(); ++k) {
            if (columns[k].name.compare(columns[i].name, Qt::CaseInsensitive) == 0) {
                if (repeat == 0)
                    columns[i].name = columns[i].name.left(8) + QStringLiteral("_a");
                ++repeat;
                columns[k].name =
                    columns[k].name.left(8) + QLatin1Char('_') + QChar(QLatin1Char('a' + repeat));
            }
        }
    }
    table::WorkTable out(name, columns, collation_);

    // Distinct rows: the first of each combination of values in the query's order is kept.
    bool byPair = false;
    bool allDistinct = false;
    // A set of every listed row: each row's key made of its tables' value numbers, worked out
    // once per record on several threads, not of its values in every joined row.
    std::vector<ValueClasses> classes;
    // The numbers side by side in one 64-bit number where their widths fit in it.
    std::vector<int> shifts;
    NumberSet seenNumbers;
    auto distinctRows = [&] {
        if (distinctness.valid()) {
            const Distinctness d = distinctness.get();
            byPair = d.byPair;
            allDistinct = d.allDistinct;
        }
        if (byPair)
            return;
        int bits = 0;
        for (TableId t : shown) {
            classes.push_back(valueClasses(t));
            shifts.push_back(bits);
            bits += std::bit_width(classes.back().count);
        }
        if (bits > 64)
            shifts.clear();
    };
    KeySet seen;
    std::vector<std::string> pairKeys; // the current pair's distinct rows
    size_t pairRows = 0;
    std::optional<KeySet> pairSet; // for a pair with many rows
    auto fresh = [&](const std::string& k, bool pairStart) {
        if (!byPair)
            return seen.insert(k);
        if (pairStart) {
            pairRows = 0;
            pairSet.reset();
        }
        if (pairSet)
            return pairSet->insert(k);
        for (size_t i = 0; i < pairRows; ++i) {
            if (pairKeys[i] == k)
                return false;
        }
        if (pairRows == kPairScan) {
            pairSet.emplace();
            for (size_t i = 0; i < pairRows; ++i)
                pairSet->insert(pairKeys[i]);
            return pairSet->insert(k);
        }
        if (pairKeys.size() == pairRows)
            pairKeys.emplace_back();
        pairKeys[pairRows++].assign(k);
        return true;
    };
    std::string key;
    std::int64_t joined = 0;
    std::vector<const char*> records(shown.size());
    // Each shown table's fields go from its record straight into their columns' stores.
    std::vector<table::RecordDecoder> decoders;
    std::vector<std::vector<int>> columnsOfTable(shown.size());
    decoders.reserve(shown.size());
    for (size_t i = 0; i < shown.size(); ++i) {
        std::vector<int> fields;
        for (size_t c = 0; c < columns_.size(); ++c) {
            if (static_cast<size_t>(columnOf[c]) == i) {
                fields.push_back(columns_[c].field);
                columnsOfTable[i].push_back(static_cast<int>(c));
            }
        }
        decoders.emplace_back(*src(shown[i]).reader, std::move(fields), columnsOfTable[i]);
    }
    // Written as CSV: each listed row's records, made into lines on several threads.
    std::optional<RecordCsv> recordCsv;
    // The batches' texts come back once written: the batches in making, those waiting to be
    // written, and a few over. Made before the batches, which take from it.
    TextPool texts(2 * kCsvBatches + 8);
    std::optional<core::InOrder<QByteArray>> csvLines;
    std::vector<const char*> csvRows; // kBatchRows rows of shown.size() records
    size_t csvCount = 0;
    auto sendCsv = [&] {
        if (csvCount == 0)
            return;
        rows += static_cast<std::int64_t>(csvCount);
        csvLines->add([&recordCsv, &texts, batch = std::move(csvRows), count = csvCount] {
            return recordCsv->lines(batch.data(), count, texts.take());
        });
        csvRows = {};
        csvRows.reserve(static_cast<size_t>(kBatchRows) * shown.size());
        csvCount = 0;
    };
    if (csv) {
        std::vector<const table::DbfReader*> readers;
        for (TableId t : shown)
            readers.push_back(src(t).reader.get());
        std::vector<RecordCsv::Source> sources;
        for (size_t c = 0; c < columns_.size(); ++c)
            sources.push_back({columnOf[c], columns_[c].field});
        recordCsv.emplace(std::move(readers), std::move(sources), columns, csvJoined_);
        csvLines.emplace(kCsvBatches, [csv, &texts](QByteArray& text) {
            (*csv)(text);
            texts.giveBack(text);
        });
        csvRows.reserve(static_cast<size_t>(kBatchRows) * shown.size());
    }
    // One joined row, given where its shown tables' records were kept (-1: none).
    auto onRow = [&](const std::int64_t* kept, bool pairStart) {
        ++joined;
        for (size_t i = 0; i < shown.size(); ++i) {
            const Source& t = src(shown[i]);
            records[i] = kept[i] < 0 ? nullptr : t.records.at(kept[i]);
        }
        if (!shifts.empty()) {
            std::uint64_t n = 0;
            for (size_t i = 0; i < shown.size(); ++i) {
                const std::uint32_t c = kept[i] < 0
                                            ? classes[i].missing
                                            : classes[i].ofKept[static_cast<size_t>(kept[i])];
                n |= static_cast<std::uint64_t>(c) << shifts[i];
            }
            if (!seenNumbers.insert(n))
                return;
        } else if (!classes.empty()) {
            key.clear();
            for (size_t i = 0; i < shown.size(); ++i) {
                const std::uint32_t c = kept[i] < 0
                                            ? classes[i].missing
                                            : classes[i].ofKept[static_cast<size_t>(kept[i])];
                key.append(reinterpret_cast<const char*>(&c), sizeof c);
            }
            if (!seen.insert(key))
                return;
        } else if (!allDistinct) {
            key.clear();
            for (size_t c = 0; c < columns_.size(); ++c) {
                const char* record = records[static_cast<size_t>(columnOf[c])];
                if (!record) {
                    key += 'n';
                    continue;
                }
                const auto memo =
                    recordCsv ? recordCsv->lockMemo(columnOf[c]) : std::unique_lock<std::mutex>();
                appendValueKey(*src(columns_[c].table).reader, columns_[c].field, record, key);
            }
            if (!fresh(key, pairStart))
                return;
        }
        if (csv) {
            csvRows.insert(csvRows.end(), records.begin(), records.end());
            if (++csvCount == static_cast<size_t>(kBatchRows))
                sendCsv();
            return;
        }
        for (size_t i = 0; i < shown.size(); ++i) {
            if (records[i]) {
                decoders[i].appendCells(records[i], out);
                continue;
            }
            for (int c : columnsOfTable[i])
                out.appendCell(c, table::Value()); // no record: the column's blank
        }
        out.rowAppended();
        if (batches && out.rowCount() >= kBatchRows) {
            rows += out.rowCount();
            (*batches)(out);
            out.clear();
        }
    };
    if (inMemory_) {
        joinInMemory(
            shown, [&ranked] { ranked.get(); }, distinctRows, onRow);
    } else {
        distinctRows();
        std::vector<const Criterion*> params;
        SqlStatement select(*db, sqlText(shown, params));
        int p = 1;
        for (const Criterion* c : params) {
            select.bindInt(p++, static_cast<int>(c->sign));
            if (c->type == CriterionType::Number)
                select.bindDouble(p++, c->number);
            else
                select.bindText(p++, c->text);
        }
        std::vector<std::int64_t> kept(shown.size());
        while (select.step()) {
            for (size_t i = 0; i < shown.size(); ++i)
                kept[i] = select.columnType(static_cast<int>(i)) == SQLITE_NULL
                              ? -1
                              : select.columnInt(static_cast<int>(i));
            onRow(kept.data(), false);
        }
    }
    if (csv) {
        sendCsv();
        csvLines->finish();
    }
    if (batches && out.rowCount() > 0) {
        rows += out.rowCount();
        (*batches)(out);
        out.clear();
    }
    if (!batches && !csv)
        rows = out.rowCount();
    out.goTop();
    if (stats) {
        for (const auto& s : sources_) {
            if (s.used)
                stats->staged.emplace_back(tableNames()[s.id], s.staged);
        }
        stats->joinedRows = joined;
        stats->resultRows = rows;
        stats->stageMs = stageMs;
        stats->queryMs = static_cast<double>(timer.nsecsElapsed()) / 1e6 - stageMs;
        stats->engine = inMemory_ ? QueryEngine::Memory : QueryEngine::Sqlite;
    }
    return out;
}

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
    if (!collation)
        collation = std::make_shared<table::Collation>();
    std::int64_t rows = 0;
    return querying::Query(xdane, query, std::move(collation))
        .run(name, stats, nullptr, nullptr, rows);
}

std::int64_t streamListingQuery(const QString& xdane, const ListingQuery& query,
                                std::shared_ptr<const table::Collation> collation,
                                const QString& name, const RowBatches& batches, QueryStats* stats) {
    if (!collation)
        collation = std::make_shared<table::Collation>();
    std::int64_t rows = 0;
    querying::Query(xdane, query, std::move(collation)).run(name, stats, &batches, nullptr, rows);
    return rows;
}

std::int64_t streamListingCsv(const QString& xdane, const ListingQuery& query,
                              std::shared_ptr<const table::Collation> collation,
                              const QString& name, const CsvLines& lines,
                              const std::vector<int>& joined, QueryStats* stats) {
    if (!collation)
        collation = std::make_shared<table::Collation>();
    std::int64_t rows = 0;
    querying::Query q(xdane, query, std::move(collation));
    q.joinCsvColumns(joined);
    q.run(name, stats, nullptr, &lines, rows);
    return rows;
}

} // namespace listings
