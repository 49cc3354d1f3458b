#pragma once

// The listing query's parts shared by the files that make it: the tables as the query copies
// them and the Query class, whose work is spread over listing_query*.cpp by job.

#include "data/agency_tables.h"
#include "listings/cells.h"
#include "listings/kept_records.h"
#include "listings/key_set.h"
#include "listings/listing_query.h"
#include "listings/sqlite_db.h"
#include "platform/table/dbf_reader.h"
#include "platform/table/in_stretches.h"

#include <algorithm>
#include <array>
#include <exception>
#include <future>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_set>
#include <vector>

namespace listings::querying {

// Tables this large are read in stretches side by side.
constexpr std::int64_t kStretchedFrom = 20000;

inline int workers() {
    return table::workersFor(1, 0);
}

// Join order; the staged tables and their aliases in the query bear these names.
enum TableId { Kl, Pol, Poj, Obiekty, Agen, Rata, Wsp, Znizki, TableCount };

inline const std::array<QString, TableCount>& tableNames() {
    static const std::array<QString, TableCount> names = {data::kKl,      data::kPol,   data::kPoj,
                                                          data::kObiekty, data::kAgen,  data::kRata,
                                                          data::kWsp,     data::kZnizki};
    return names;
}

inline bool isPolicyChild(TableId t) {
    return t == Poj || t == Obiekty || t == Rata || t == Wsp || t == Znizki;
}

// A copied row joined in memory: its record, where it was kept (-1: not kept) and the number
// of its join key; a policy also has those of its own number and agent, and its order.
// Numbers of 32 bits, as a table file's record count and a key set's numbers are: millions
// of rows are kept. Left unset when made in a block (see Uninitialized): each is written
// whole once.
struct MemoryRow {
    std::int32_t rid;
    std::int32_t kept;
    std::int32_t join;
    std::int32_t policy;
    std::int32_t agent;
    std::uint32_t ordAt, ordLength; // where its order key is; then its rank

    // The row of a record: nothing kept, joined or ordered yet.
    static constexpr MemoryRow of(std::int32_t rid) { return {rid, -1, -1, -1, -1, 0, 0}; }
};

// Elements made without a value: a block of millions the threads fill side by side is not
// first written through on one thread (its pages are touched where they are filled).
template <class T>
struct Uninitialized : std::allocator<T> {
    template <class U>
    struct rebind {
        using other = Uninitialized<U>;
    };
    Uninitialized() = default;
    template <class U>
    Uninitialized(const Uninitialized<U>&) noexcept {}
    template <class U>
    void construct(U* p) noexcept {
        ::new (static_cast<void*>(p)) U;
    }
    template <class U, class... Args>
    void construct(U* p, Args&&... args) {
        ::new (static_cast<void*>(p)) U(std::forward<Args>(args)...);
    }
};

using MemoryRows = std::vector<MemoryRow, Uninitialized<MemoryRow>>;
static_assert(std::is_trivially_default_constructible_v<MemoryRow>);

// One agency table as the query uses it.
struct Source {
    TableId id = Kl;
    bool used = false;
    std::unique_ptr<table::DbfReader> reader;
    std::vector<int> fields;              // fields the criteria compare, as columns c0, c1 ...
    std::vector<const CondNode*> filters; // parts of the condition over this table alone
    std::int64_t staged = 0;
    // The listing shows fields of this table: the copied rows' records are kept here, in
    // the order they were copied (column k of the copy), and read only for the listed rows.
    bool keepsRecords = false;
    KeptRecords records;
    // Joined in memory (see Query::joinInMemory): the copied rows instead of SQLite's table.
    MemoryRows rows;

    int slot(int field) {
        for (size_t i = 0; i < fields.size(); ++i) {
            if (fields[i] == field)
                return static_cast<int>(i);
        }
        fields.push_back(field);
        return static_cast<int>(fields.size()) - 1;
    }
};

struct Resolved {
    TableId table;
    int field; // in the table file
    int slot;  // column c<slot> of the staged table
};

class RowReader;

class Query {
public:
    Query(const QString& xdane, const ListingQuery& q, std::shared_ptr<const table::Collation> coll)
        : xdane_(xdane), q_(q), collation_(std::move(coll)) {
        for (int t = 0; t < TableCount; ++t)
            sources_[static_cast<size_t>(t)].id = static_cast<TableId>(t);
    }

    // With `batches` or `csv`, the rows go there and the table returned is empty.
    table::WorkTable run(const QString& name, QueryStats* stats, const RowBatches* batches,
                         const CsvLines* csv, std::int64_t& rows);
    // Columns written as CSV together with the next, see streamListingCsv.
    void joinCsvColumns(std::vector<int> joined) { csvJoined_ = std::move(joined); }

private:
    Source& src(TableId t) { return sources_[static_cast<size_t>(t)]; }
    Source& open(TableId t);
    // The table and the column of a field the listing names; `what` begins each refusal.
    std::pair<Source*, int> locate(const QString& what, const QString& opis, const QString& baza,
                                   const QString& pole, int row);
    void resolve();
    void assignFilters();
    bool tablesOf(const CondNode& n, std::unordered_set<int>& out) const;
    bool passes(const CondNode& n, const std::vector<Cell>& cells, const Source& s) const;

    void stage(SqlDatabase& db, Source& s);
    void stageInMemory(Source& s);
    bool policyChildren() const;
    // The records the copy of a table takes (in file order) and, for the policies, the order
    // key of each, worked out on several threads over stretches of the file.
    struct Taken {
        std::vector<std::int32_t> records;
        std::vector<std::int32_t> joins; // the partner's number (-1: found by the copy)
        std::string ords;
        std::vector<std::uint32_t> ordEnds;
        // Gathered for a copy joined in memory, which then needs nothing more of the file:
        std::vector<char> kept; // the records, when the listing shows the table's fields
        KeyList keys;           // a client's or an agent's own key, a policy's number
        KeyList agents;         // a policy's agent
        std::string_view ord(size_t i) const {
            const std::uint32_t from = i == 0 ? 0 : ordEnds[i - 1];
            return std::string_view(ords).substr(from, ordEnds[i] - from);
        }
    };
    // One Taken for each stretch, in file order; `gather` fills their last three parts.
    std::vector<Taken> taken(const Source& s, bool gather) const;
    static Taken merged(std::vector<Taken> parts);
    std::optional<std::int64_t> takes(const Source& s, RowReader& row, std::int64_t index,
                                      const char* record, Cell& scratch) const;
    template <class Key>
    void collectKeys(const Source& s, KeySet& into, Key&& keyOf) const;
    void narrow();
    bool policiesOnlyOrder() const;
    bool policyFits(RowReader& row, const char* record) const;
    std::string_view joinKey(TableId id, const CellReader& cells, const char* record,
                             Cell& scratch) const;
    std::string whereOf(const CondNode& n, std::vector<const Criterion*>& params) const;
    // `ranked` is called once the rows are grouped, before the policies' ranks are read;
    // `ready` once the pairs are in order, before the first row.
    template <class Ranked, class Ready, class Emit>
    void joinInMemory(const std::vector<TableId>& shown, Ranked&& ranked, Ready&& ready,
                      Emit&& onRow) const;
    bool partsDiffer(TableId t, bool withMissing) const;
    bool groupsDiffer(TableId t) const;
    std::optional<std::vector<std::uint64_t>> rowHashes(TableId t, bool memos,
                                                        bool joinedOnly) const;
    bool showsMemo(TableId t) const;
    bool childRowsDiffer() const;
    // The listed values of each kept record of a shown table as a number: equal numbers
    // exactly when the record's values in the listing's columns are all equal.
    struct ValueClasses {
        std::vector<std::uint32_t> ofKept;
        std::uint32_t missing = 0; // a row without a record: every value Null
        std::uint32_t count = 0;   // numbers given: 0 to count - 1
    };
    ValueClasses valueClasses(TableId t) const;
    void rankPolicies();
    bool pairsDiffer() const;
    std::string sqlText(const std::vector<TableId>& shown,
                        std::vector<const Criterion*>& params) const;

    const QString& xdane_;
    const ListingQuery& q_;
    std::shared_ptr<const table::Collation> collation_;
    std::array<Source, TableCount> sources_;
    std::vector<Resolved> columns_;
    std::vector<Resolved> criteria_;
    // join and order fields of the staged tables
    int klKey_ = -1, polClient_ = -1, polNumber_ = -1, polAgent_ = -1, agenName_ = -1;
    std::array<int, TableCount> childKey_{};
    std::array<int, 5> polOrder_{};
    KeySet clients_, policies_;               // numbered as the copies into SQLite come
    KeyShards clientNumbers_, policyNumbers_; // numbered at once for the copies joined in memory
    std::optional<KeySet> policyHolders_;     // clients with a policy that fits
    std::vector<unsigned char> policyFit_;    // by record, when the narrowing found them
    std::optional<KeySet> requiredPolicies_;  // policies with a match in every narrowing table
    std::optional<KeySet> requiredAgents_;
    bool orderOnly_ = false;                // the policies only order the clients
    std::array<bool, TableCount> inner_{};  // joined without keeping rows that have no match
    std::vector<const CondNode*> residual_; // parts of the condition the query still evaluates
    // Without such parts the copies are joined in memory, not by SQLite.
    bool inMemory_ = false;
    bool storedKeys_ = false; // the join keys compared as stored, not decoded
    KeySet agents_;           // agent codes of the copied policies, numbered for the join
    std::vector<char, Uninitialized<char>> ords_; // the policies' order keys, one after another
    size_t clientCount_ = 0, policyCount_ = 0, agentCount_ = 0; // keys numbered by the copies
    std::vector<int> csvJoined_;
    std::optional<TableId> lastPolicyChild_; // the last copied table joined by policy number
};

// A row of a table as the staging reads it: the fields the filters need are decoded first,
// the others only for the rows that pass.
class RowReader {
public:
    RowReader(const Source& s, const std::vector<Resolved>& criteria, bool storedKeys)
        : source_(s), cells_(*s.reader), values_(s.fields.size()),
          filterField_(s.fields.size(), false) {
        cells_.useStoredKeys(storedKeys);
        for (const auto& c : criteria) {
            if (c.table == s.id)
                filterField_[static_cast<size_t>(c.slot)] = true;
        }
    }

    const CellReader& cells() const { return cells_; }
    const std::vector<Cell>& values() const { return values_; }

    template <class Passes>
    bool passesFilters(const char* record, Passes&& passes) {
        if (source_.filters.empty())
            return true;
        for (size_t i = 0; i < values_.size(); ++i) {
            if (filterField_[i])
                cells_.read(source_.fields[i], record, values_[i]);
        }
        for (const CondNode* f : source_.filters) {
            if (!passes(*f, values_))
                return false;
        }
        return true;
    }
    void readAll(const char* record) {
        for (size_t i = 0; i < values_.size(); ++i)
            cells_.read(source_.fields[i], record, values_[i]);
    }
    void readRest(const char* record) {
        for (size_t i = 0; i < values_.size(); ++i) {
            if (source_.filters.empty() || !filterField_[i])
                cells_.read(source_.fields[i], record, values_[i]);
        }
    }

private:
    const Source& source_;
    CellReader cells_;
    std::vector<Cell> values_;
    std::vector<bool> filterField_;
};

// How many stretches a table is read in: one for a small table, or when a field the query
// decodes before copying is a memo (read through the reader's one memo file).
inline int stretchesOf(const Source& s) {
    const std::int64_t records = s.reader->recordCount();
    for (int f : s.fields) {
        if (s.reader->field(f).letter == 'M')
            return 1;
    }
    if (records < kStretchedFrom)
        return 1;
    return workers();
}

// Calls work(stretch, first, end) for stretches of [0, records) side by side; the first on
// this thread. A fault of any stretch is thrown after all have ended.
template <class Work>
void inStretches(std::int64_t records, int stretches, Work&& work) {
    const std::int64_t step = (records + stretches - 1) / std::max(1, stretches);
    std::vector<std::future<void>> running;
    for (int w = 1; w < stretches; ++w)
        running.push_back(std::async(std::launch::async, [&work, w, step, records] {
            work(w, std::min(records, w * step), std::min(records, (w + 1) * step));
        }));
    std::exception_ptr fault;
    try {
        work(0, 0, std::min(records, step));
    } catch (...) {
        fault = std::current_exception();
    }
    for (auto& r : running) {
        try {
            r.get();
        } catch (...) {
            if (!fault)
                fault = std::current_exception();
        }
    }
    if (fault)
        std::rethrow_exception(fault);
}

// A field's value in a form whose bytes are equal exactly when the values are: text as stored
// (one code page per table), numbers and dates as read.
void appendValueKey(const table::DbfReader& reader, int field, const char* record,
                    std::string& key);

} // namespace listings::querying
