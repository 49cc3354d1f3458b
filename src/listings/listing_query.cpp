#include "listings/listing_query.h"

#include "data/agency_tables.h"
#include "listings/cells.h"
#include "listings/kept_records.h"
#include "listings/key_set.h"
#include "listings/record_csv.h"
#include "listings/sort_in_stretches.h"
#include "listings/sql_functions.h"
#include "listings/sqlite_db.h"
#include "platform/core/in_order.h"
#include "platform/table/dbf_reader.h"
#include "platform/table/field_decode.h"
#include "platform/table/free_memory.h"
#include "platform/table/in_stretches.h"
#include "platform/table/record_decoder.h"

#include <QElapsedTimer>
#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <exception>
#include <future>
#include <sqlite3.h>
#include <thread>
#include <unordered_map>
#include <unordered_set>

namespace listings {

namespace {

// Rows of one client-policy pair compared one by one before a set is made for them.
constexpr size_t kPairScan = 32;

// Rows handed over at a time when a listing is streamed: large enough that the calls cost
// nothing, small enough that the batch's values stay a few megabytes.
constexpr int kBatchRows = 4096;
// Batches of CSV lines made at once.
constexpr size_t kCsvBatches = 8;

// Join order; the staged tables and their aliases in the query bear these names.
enum TableId { Kl, Pol, Poj, Obiekty, Agen, Rata, Wsp, Znizki, TableCount };

const std::array<QString, TableCount>& tableNames() {
    static const std::array<QString, TableCount> names = {data::kKl,      data::kPol,   data::kPoj,
                                                          data::kObiekty, data::kAgen,  data::kRata,
                                                          data::kWsp,     data::kZnizki};
    return names;
}

std::string alias(TableId t) {
    return tableNames()[t].toStdString();
}

std::string stagedName(TableId t) {
    return "t_" + alias(t);
}

bool isPolicyChild(TableId t) {
    return t == Poj || t == Obiekty || t == Rata || t == Wsp || t == Znizki;
}

std::optional<TableId> tableOf(const QString& baza) {
    for (int t = 0; t < TableCount; ++t) {
        if (tableNames()[static_cast<size_t>(t)].compare(baza.trimmed(), Qt::CaseInsensitive) == 0)
            return static_cast<TableId>(t);
    }
    return std::nullopt;
}

bool fits(CriterionType type, char letter) {
    switch (type) {
    case CriterionType::Text:
        return letter == 'C' || letter == 'V' || letter == 'M';
    case CriterionType::Number:
        return letter == 'N' || letter == 'F' || letter == 'I' || letter == 'Y' || letter == 'B';
    case CriterionType::Date:
        return letter == 'D';
    }
    return false;
}

QChar letterOf(CriterionType type) {
    switch (type) {
    case CriterionType::Text:
        return QLatin1Char('C');
    case CriterionType::Number:
        return QLatin1Char('N');
    case CriterionType::Date:
        return QLatin1Char('D');
    }
    return QLatin1Char('?');
}

const char* functionOf(CriterionType type) {
    switch (type) {
    case CriterionType::Text:
        return "lst_text";
    case CriterionType::Number:
        return "lst_number";
    case CriterionType::Date:
        return "lst_date";
    }
    return "lst_text";
}

// A copied row joined in memory: its record, where it was kept (-1: not kept) and the number
// of its join key; a policy also has those of its own number and agent, and its order.
// Numbers of 32 bits, as a table file's record count and a key set's numbers are: millions
// of rows are kept.
struct MemoryRow {
    std::int32_t rid = 0;
    std::int32_t kept = -1;
    std::int32_t join = -1;
    std::int32_t policy = -1;
    std::int32_t agent = -1;
    std::uint32_t ordAt = 0, ordLength = 0; // where its order key is; then its rank
};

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
    std::vector<MemoryRow> rows;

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
    // `ready` is called once the pairs are in order, before the first row.
    template <class Ready, class Emit>
    void joinInMemory(const std::vector<TableId>& shown, Ready&& ready, Emit&& onRow) const;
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
    KeySet clients_, policies_;
    std::optional<KeySet> policyHolders_;    // clients with a policy that fits
    std::vector<unsigned char> policyFit_;   // by record, when the narrowing found them
    std::optional<KeySet> requiredPolicies_; // policies with a match in every narrowing table
    std::optional<KeySet> requiredAgents_;
    bool orderOnly_ = false;                // the policies only order the clients
    std::array<bool, TableCount> inner_{};  // joined without keeping rows that have no match
    std::vector<const CondNode*> residual_; // parts of the condition the query still evaluates
    // Without such parts the copies are joined in memory, not by SQLite.
    bool inMemory_ = false;
    bool storedKeys_ = false; // the join keys compared as stored, not decoded
    KeySet agents_;           // agent codes of the copied policies, numbered for the join
    std::string ords_;        // the policies' order keys, one after another
    size_t clientCount_ = 0, policyCount_ = 0, agentCount_ = 0; // keys numbered by the copies
    std::vector<int> csvJoined_;
    std::optional<TableId> lastPolicyChild_; // the last copied table joined by policy number
};

Source& Query::open(TableId t) {
    Source& s = src(t);
    if (!s.reader) {
        s.reader = std::make_unique<table::DbfReader>(
            data::openAgencyTable(xdane_, tableNames()[static_cast<size_t>(t)]));
        s.used = true;
    }
    return s;
}

std::pair<Source*, int> Query::locate(const QString& what, const QString& opis, const QString& baza,
                                      const QString& pole, int row) {
    auto t = tableOf(baza);
    if (!t)
        throw ListingRefusal(
            QStringLiteral("%1: %2 należy do tabeli %3, której zestawienia nie obejmują.")
                .arg(what, opis, baza.trimmed().toUpper()),
            row);
    Source& s = open(*t);
    const int f = s.reader->fieldIndex(pole.trimmed());
    if (f < 0)
        throw ListingRefusal(
            QStringLiteral("%1: %2 - tabela %3 nie ma kolumny %4.")
                .arg(what, opis, tableNames()[*t].toUpper(), pole.trimmed().toUpper()),
            row);
    return {&s, f};
}

void Query::resolve() {
    open(Kl);
    open(Pol);
    for (const auto& c : q_.columns) {
        auto [s, f] = locate(QStringLiteral("Pole zestawienia"), c.opis, c.baza, c.pole, -1);
        columns_.push_back({s->id, f, -1});
        s->keepsRecords = true;
    }
    for (const auto& c : q_.criteria) {
        auto [s, f] = locate(QStringLiteral("Pole kryterium"), c.opis, c.baza, c.pole, c.row);
        char letter = s->reader->field(f).letter;
        if (!fits(c.type, letter))
            throw ListingRefusal(QStringLiteral("Pole kryterium: %1 - kolumna %2 tabeli %3 jest "
                                                "typu %4, a lista pól podaje typ %5.")
                                     .arg(c.opis, c.pole.trimmed().toUpper(),
                                          tableNames()[s->id].toUpper(), QChar(QLatin1Char(letter)),
                                          letterOf(c.type)),
                                 c.row);
        criteria_.push_back({s->id, f, s->slot(f)});
    }
    klKey_ = src(Kl).reader->requireField(u"nrkl");
    const table::DbfReader& pol = *src(Pol).reader;
    polClient_ = pol.requireField(u"nrkl");
    polNumber_ = pol.requireField(u"pol");
    const char16_t* order[] = {u"tu", u"ser", u"pol", u"rodz", u"rek"};
    for (size_t i = 0; i < 5; ++i)
        polOrder_[i] = pol.requireField(order[i]);
    if (src(Agen).used) {
        polAgent_ = pol.requireField(u"agent");
        agenName_ = src(Agen).reader->requireField(u"nazwa");
    }
    for (int t = 0; t < TableCount; ++t) {
        if (isPolicyChild(static_cast<TableId>(t)) && sources_[static_cast<size_t>(t)].used)
            childKey_[static_cast<size_t>(t)] =
                sources_[static_cast<size_t>(t)].reader->requireField(u"pol");
    }
    // The keys that join clients, policies and the tables hanging off the policies meet as
    // stored when those tables share one code page in which no two bytes are one character
    // (the agents join on decoded names).
    const Utf8Decoder page(src(Kl).reader->codePage());
    storedKeys_ = page.oneToOne();
    for (int t = 0; t < TableCount; ++t) {
        const Source& s = sources_[static_cast<size_t>(t)];
        if (s.used && t != Agen && !(Utf8Decoder(s.reader->codePage()) == page))
            storedKeys_ = false;
    }
}

bool Query::tablesOf(const CondNode& n, std::unordered_set<int>& out) const {
    if (n.kind == CondNode::Kind::Leaf) {
        out.insert(criteria_[static_cast<size_t>(n.row)].table);
        return true;
    }
    for (const auto& p : n.parts)
        tablesOf(p, out);
    return true;
}

// A part of the condition that every listed row must satisfy and that reads one table only
// can drop that table's rows before they are copied: the row left without a match (all Null)
// fails it anyway. Such a table is joined without keeping unmatched rows, so every joined row
// satisfies the part and the query evaluates only the rest of the condition (a function call
// per joined row and criterion saved).
void Query::assignFilters() {
    if (!q_.condition)
        return;
    std::vector<const CondNode*> parts;
    if (q_.condition->kind == CondNode::Kind::And) {
        for (const auto& p : q_.condition->parts)
            parts.push_back(&p);
    } else {
        parts.push_back(&*q_.condition);
    }
    for (const CondNode* p : parts) {
        std::unordered_set<int> tables;
        tablesOf(*p, tables);
        if (tables.size() != 1) {
            residual_.push_back(p);
            continue;
        }
        const auto t = static_cast<TableId>(*tables.begin());
        src(t).filters.push_back(p);
        // A row without a match in that table fails the part: the join need not keep it.
        if (t != Kl) {
            inner_[t] = true;
            inner_[Pol] = true;
        }
    }
}

// The policies serve only to order the clients when the listing shows and asks nothing of
// them or of the tables that hang off them.
bool Query::policiesOnlyOrder() const {
    for (const auto& c : columns_) {
        if (c.table != Kl)
            return false;
    }
    for (const auto& c : criteria_) {
        if (c.table != Kl)
            return false;
    }
    return true;
}

bool Query::passes(const CondNode& n, const std::vector<Cell>& cells, const Source& s) const {
    switch (n.kind) {
    case CondNode::Kind::Leaf: {
        const Resolved& r = criteria_[static_cast<size_t>(n.row)];
        (void)s;
        return satisfies(q_.criteria[static_cast<size_t>(n.row)],
                         cells[static_cast<size_t>(r.slot)], *collation_);
    }
    case CondNode::Kind::And:
        for (const auto& p : n.parts) {
            if (!passes(p, cells, s))
                return false;
        }
        return true;
    case CondNode::Kind::Or:
        for (const auto& p : n.parts) {
            if (passes(p, cells, s))
                return true;
        }
        return false;
    }
    return false;
}

namespace {

// The first n characters of UTF-8 text.
std::string_view leftChars(std::string_view utf8, int n) {
    size_t i = 0;
    for (int k = 0; k < n && i < utf8.size(); ++k) {
        ++i;
        while (i < utf8.size() && (static_cast<unsigned char>(utf8[i]) & 0xC0) == 0x80)
            ++i;
    }
    return utf8.substr(0, i);
}

std::string_view trimEnd(std::string_view s) {
    while (!s.empty() && s.back() == ' ')
        s.remove_suffix(1);
    return s;
}

void bindCell(SqlStatement& st, int p, const Cell& c) {
    switch (c.kind) {
    case Cell::Kind::Null:
        st.bindNull(p);
        break;
    case Cell::Kind::Text:
        st.bindText(p, c.text);
        break;
    case Cell::Kind::Number:
        st.bindDouble(p, c.number);
        break;
    }
}

// Collation keys of the policy order's fields, kept for the few values that repeat (codes).
// When every order field is plain text, a field's stored bytes find its key without being
// decoded; a field whose values do not repeat (the policy numbers) is no longer looked for once
// the keys kept are many and almost never found.
class OrderKeys {
public:
    OrderKeys(const table::Collation& c, const CellReader& cells, const table::DbfReader& reader,
              const std::array<int, 5>& fields)
        : collation_(c), cells_(cells), reader_(reader), fields_(fields) {
        raw_ = true;
        for (int f : fields) {
            const table::DbfField& field = reader.field(f);
            raw_ = raw_ && field.letter == 'C' && !field.binary && field.nullBit < 0;
        }
    }
    const QByteArray& of(size_t part, const char* record) {
        auto& cache = cache_[part];
        std::string_view value;
        if (raw_) {
            value = reader_.raw(record, fields_[part]);
        } else {
            // The text as read, as the order has always taken it (whatever the field holds).
            cells_.read(fields_[part], record, cell_);
            value = cell_.text;
        }
        if (!bypass_[part]) {
            auto it = cache.find(value);
            if (it != cache.end()) {
                ++found_[part];
                return it->second;
            }
            if (cache.size() >= kCached && ++missed_[part] > 4 * found_[part] + kCached)
                bypass_[part] = true;
        }
        if (raw_)
            cells_.read(fields_[part], record, cell_);
        scratch_ = collation_.sortKey(
            QString::fromUtf8(cell_.text.data(), static_cast<qsizetype>(cell_.text.size())));
        if (!bypass_[part] && cache.size() < kCached)
            return cache.emplace(std::string(value), scratch_).first->second;
        return scratch_;
    }

private:
    struct Hash {
        using is_transparent = void;
        size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
    };
    static constexpr size_t kCached = 4096;
    const table::Collation& collation_;
    const CellReader& cells_;
    const table::DbfReader& reader_;
    std::array<int, 5> fields_;
    bool raw_ = false;
    std::array<std::unordered_map<std::string, QByteArray, Hash, std::equal_to<>>, 5> cache_;
    std::array<std::uint64_t, 5> found_{}, missed_{};
    std::array<bool, 5> bypass_{};
    Cell cell_;
    QByteArray scratch_;
};

} // namespace

// A field's value in a form whose bytes are equal exactly when the values are: text as stored
// (one code page per table), numbers and dates as read.
void appendValueKey(const table::DbfReader& reader, int field, const char* record,
                    std::string& key) {
    const table::DbfField& f = reader.field(field);
    if (table::isNullInRecord(reader.layout(), f, record)) {
        key += 'n';
        return;
    }
    std::string_view raw = reader.raw(record, field);
    auto text = [&](std::string_view t) {
        const auto n = static_cast<std::uint32_t>(t.size());
        key += 't';
        key.append(reinterpret_cast<const char*>(&n), sizeof n);
        key += t;
    };
    auto number = [&](double d) {
        if (d == 0)
            d = 0; // -0 and 0 are one value
        key += 'd';
        key.append(reinterpret_cast<const char*>(&d), sizeof d);
    };
    switch (f.letter) {
    case 'C':
        text(raw);
        return;
    case 'N':
    case 'F':
        number(table::parseStoredNumber(raw).value_or(0.0));
        return;
    case 'D': {
        QDate d = table::parseStoredDate(raw);
        text(d.isValid() ? raw.substr(0, 8) : std::string_view());
        return;
    }
    default:
        break;
    }
    const table::Value v = reader.value(record, field);
    switch (v.kind()) {
    case table::Value::Kind::Null:
        key += 'n';
        return;
    case table::Value::Kind::Number:
        number(v.toNumber());
        return;
    case table::Value::Kind::Logical:
        key += v.toBool() ? 'T' : 'F';
        return;
    default: {
        QByteArray u = v.isDate() ? v.toDate().toString(Qt::ISODate).toUtf8()
                       : v.kind() == table::Value::Kind::DateTime
                           ? v.toDateTime().toString(Qt::ISODateWithMs).toUtf8()
                           : v.toText().toUtf8();
        text(std::string_view(u.constData(), static_cast<size_t>(u.size())));
        return;
    }
    }
}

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

std::string_view Query::joinKey(TableId id, const CellReader& cells, const char* record,
                                Cell& scratch) const {
    switch (id) {
    case Kl:
        return cells.key(klKey_, record);
    case Pol:
        return cells.key(polClient_, record);
    case Agen:
        cells.read(agenName_, record, scratch);
        return trimEnd(leftChars(scratch.text, 2));
    default:
        return cells.key(childKey_[static_cast<size_t>(id)], record);
    }
}

namespace {

// Tables this large are read in stretches side by side.
constexpr std::int64_t kStretchedFrom = 20000;

int workers() {
    return std::clamp(static_cast<int>(std::thread::hardware_concurrency()), 1, 16);
}

// How many stretches a table is read in: one for a small table, or when a field the query
// decodes before copying is a memo (read through the reader's one memo file).
int stretchesOf(const Source& s) {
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

} // namespace

// The keys keyOf gives for the table's records, found on several threads and added to the set
// afterwards (the order of a set's additions does not matter to the narrowing).
template <class Key>
void Query::collectKeys(const Source& s, KeySet& into, Key&& keyOf) const {
    const int stretches = stretchesOf(s);
    std::vector<KeyList> keys(static_cast<size_t>(stretches));
    inStretches(s.reader->recordCount(), stretches,
                [&](int w, std::int64_t first, std::int64_t end) {
                    RowReader row(s, criteria_, storedKeys_);
                    Cell scratch;
                    KeyList& out = keys[static_cast<size_t>(w)];
                    s.reader->scanRange(first, end, [&](const table::RecordRef& rec) {
                        if (auto key = keyOf(row, rec.index, rec.data, scratch))
                            out.push(*key);
                    });
                });
    for (KeyList& k : keys) {
        into.addAll(k);
        k = KeyList();
    }
}

// Tables joined without keeping unmatched rows narrow the others before anything is copied:
// a policy is listed only with a match in each such child table and such an agent, and a
// client only with such a policy. Each narrowing pass reads the table's own filters only.
void Query::narrow() {
    Cell scratch;
    auto passes = [&](const Source& s) {
        return [this, &s](const CondNode& n, const std::vector<Cell>& cells) {
            return this->passes(n, cells, s);
        };
    };
    for (TableId t : {Poj, Obiekty, Rata, Wsp, Znizki}) {
        if (!inner_[t])
            continue;
        const Source& s = src(t);
        KeySet found;
        collectKeys(s, found,
                    [&](RowReader& row, std::int64_t, const char* record,
                        Cell& cell) -> std::optional<std::string_view> {
                        if (!row.passesFilters(record, passes(s)))
                            return std::nullopt;
                        std::string_view key = joinKey(t, row.cells(), record, cell);
                        if (requiredPolicies_ && !requiredPolicies_->contains(key))
                            return std::nullopt;
                        return key;
                    });
        requiredPolicies_ = std::move(found);
    }
    if (inner_[Agen]) {
        const Source& s = src(Agen);
        RowReader row(s, criteria_, storedKeys_);
        requiredAgents_.emplace();
        s.reader->scan([&](const table::RecordRef& rec) {
            if (row.passesFilters(rec.data, passes(s)))
                requiredAgents_->insert(joinKey(Agen, row.cells(), rec.data, scratch));
        });
    }
    if (inner_[Pol]) {
        const Source& s = src(Pol);
        policyHolders_.emplace();
        policyFit_.assign(static_cast<size_t>(s.reader->recordCount()), 0);
        collectKeys(s, *policyHolders_,
                    [&](RowReader& row, std::int64_t index, const char* record,
                        Cell&) -> std::optional<std::string_view> {
                        if (!policyFits(row, record))
                            return std::nullopt;
                        policyFit_[static_cast<size_t>(index)] = 1;
                        return row.cells().key(polClient_, record);
                    });
    }
}

bool Query::policyFits(RowReader& row, const char* record) const {
    const Source& s = sources_[Pol];
    if (!row.passesFilters(record, [this, &s](const CondNode& n, const std::vector<Cell>& c) {
            return passes(n, c, s);
        }))
        return false;
    if (requiredPolicies_ && !requiredPolicies_->contains(row.cells().key(polNumber_, record)))
        return false;
    if (requiredAgents_ && !requiredAgents_->contains(row.cells().textKey(polAgent_, record)))
        return false;
    return true;
}

// Whether the copy takes the record: it passes the table's filters and has a partner the
// listing can use (a fitting policy for a client, a listed client for a policy, a listed
// policy for a row hanging off one).
// Gives the number of the partner's key (-1 for a client or an agent) when it does.
std::optional<std::int64_t> Query::takes(const Source& s, RowReader& row, std::int64_t index,
                                         const char* record, Cell& scratch) const {
    const TableId id = s.id;
    if (id == Pol) {
        // The narrowing has judged every policy already.
        if (!policyFit_.empty() ? policyFit_[static_cast<size_t>(index)] == 0
                                : !policyFits(row, record))
            return std::nullopt;
    } else if (!row.passesFilters(record,
                                  [this, &s](const CondNode& n, const std::vector<Cell>& cells) {
                                      return passes(n, cells, s);
                                  })) {
        return std::nullopt;
    }
    const std::string_view key = joinKey(id, row.cells(), record, scratch);
    std::int64_t partner = -1;
    if (id == Kl) {
        if (policyHolders_ && !policyHolders_->contains(key))
            return std::nullopt;
        return partner;
    }
    if (id == Pol)
        partner = clients_.idOf(key);
    else if (isPolicyChild(id))
        partner = policies_.idOf(key);
    else
        return partner;
    if (partner < 0)
        return std::nullopt;
    return partner;
}

// The filters, the lookups and the policies' collation keys are most of a copy's work and
// need nothing of the copy so far: done on several threads, the copy itself only adds rows.
std::vector<Query::Taken> Query::taken(const Source& s, bool gather) const {
    const int stretches = stretchesOf(s);
    const auto recordLength = static_cast<size_t>(s.reader->layout().recordLength);
    const bool numbers = s.id == Pol && policyChildren();
    std::vector<Taken> parts(static_cast<size_t>(stretches));
    inStretches(s.reader->recordCount(), stretches,
                [&](int w, std::int64_t first, std::int64_t end) {
                    RowReader row(s, criteria_, storedKeys_);
                    Cell scratch;
                    OrderKeys orderKeys(*collation_, row.cells(), *s.reader, polOrder_);
                    Taken& out = parts[static_cast<size_t>(w)];
                    // Room for every record of the stretch, never moved while it fills: only
                    // the pages written are memory.
                    if (gather && s.keepsRecords)
                        out.kept.reserve(static_cast<size_t>(end - first) * recordLength);
                    s.reader->scanRange(first, end, [&](const table::RecordRef& rec) {
                        const auto partner = takes(s, row, rec.index, rec.data, scratch);
                        if (!partner)
                            return;
                        out.records.push_back(static_cast<std::int32_t>(rec.index));
                        out.joins.push_back(static_cast<std::int32_t>(*partner));
                        if (gather) {
                            if (s.keepsRecords)
                                out.kept.insert(out.kept.end(), rec.data, rec.data + recordLength);
                            if (s.id == Kl || s.id == Agen)
                                out.keys.push(joinKey(s.id, row.cells(), rec.data, scratch));
                            if (numbers)
                                out.keys.push(row.cells().key(polNumber_, rec.data));
                            if (s.id == Pol && polAgent_ >= 0)
                                out.agents.push(row.cells().textKey(polAgent_, rec.data));
                        }
                        if (s.id != Pol)
                            return;
                        // The policy order as one byte string: the collation keys of the five
                        // fields, each closed by a zero byte (which no key holds), compare as the
                        // fields do.
                        for (size_t i = 0; i < 5; ++i) {
                            const QByteArray& k = orderKeys.of(i, rec.data);
                            out.ords.append(k.constData(), static_cast<size_t>(k.size()));
                            out.ords.append(1, '\0');
                        }
                        out.ordEnds.push_back(static_cast<std::uint32_t>(out.ords.size()));
                    });
                });
    return parts;
}

Query::Taken Query::merged(std::vector<Taken> parts) {
    Taken all = std::move(parts[0]);
    for (size_t w = 1; w < parts.size(); ++w) {
        const auto base = static_cast<std::uint32_t>(all.ords.size());
        all.records.insert(all.records.end(), parts[w].records.begin(), parts[w].records.end());
        all.joins.insert(all.joins.end(), parts[w].joins.begin(), parts[w].joins.end());
        all.ords += parts[w].ords;
        for (std::uint32_t end : parts[w].ordEnds)
            all.ordEnds.push_back(base + end);
    }
    return all;
}

// The policy numbers serve only the joins of the tables that hang off the policies.
bool Query::policyChildren() const {
    for (TableId t : {Poj, Obiekty, Rata, Wsp, Znizki}) {
        if (sources_[t].used)
            return true;
    }
    return false;
}

// A copy joined in memory: the rows the threads took, numbered here in file order.
void Query::stageInMemory(Source& s) {
    const TableId id = s.id;
    s.records.setLength(s.reader->layout().recordLength);
    std::vector<Taken> parts = taken(s, true);
    // The last table hanging off the policies has found its policies: their keys go before
    // its rows are kept.
    if (id == lastPolicyChild_)
        policies_ = KeySet();
    size_t total = 0, ords = 0;
    for (const Taken& p : parts) {
        total += p.records.size();
        ords += p.ords.size();
    }
    // Policies that only order the clients: each client's first policy in that order is all
    // the query needs of them (by the client's number: its record, its stretch and place).
    struct First {
        std::int32_t rid = -1;
        std::uint32_t part = 0, at = 0;
    };
    std::vector<First> firstPolicy;
    const bool onlyFirst = id == Pol && orderOnly_;
    if (onlyFirst)
        firstPolicy.assign(clients_.size(), First{});
    else
        s.rows.reserve(total);
    // Clients' and policies' numbers mostly differ: room for them all at once.
    if (id == Kl)
        clients_.reserve(clients_.size() + total);
    if (id == Pol && policyChildren())
        policies_.reserve(policies_.size() + total);
    if (id == Pol && !onlyFirst)
        ords_.reserve(ords);
    if (onlyFirst) {
        // Each thread judges the policies of the clients whose numbers fall to it, in file
        // order, so each client's first policy is found on one thread.
        const int stretches = total < kStretchedFrom ? 1 : workers();
        const auto share = static_cast<std::uint32_t>(stretches);
        table::inStretches(stretches, stretches, [&](int, std::int64_t from, std::int64_t to) {
            for (auto t = static_cast<std::uint32_t>(from); t < to; ++t) {
                for (size_t w = 0; w < parts.size(); ++w) {
                    const Taken& part = parts[w];
                    for (size_t j = 0; j < part.records.size(); ++j) {
                        const auto client = static_cast<std::uint32_t>(part.joins[j]);
                        if (client % share != t)
                            continue;
                        First& first = firstPolicy[client];
                        // Equal keys: the earlier record stays.
                        if (first.rid < 0 || part.ord(j) < parts[first.part].ord(first.at))
                            first = {part.records[j], static_cast<std::uint32_t>(w),
                                     static_cast<std::uint32_t>(j)};
                    }
                }
            }
        });
    }
    const bool numbers = id == Pol && policyChildren();
    std::vector<std::uint32_t> ids, agentIds;
    for (size_t w = 0; w < parts.size() && !onlyFirst; ++w) {
        Taken& part = parts[w];
        ids.clear();
        agentIds.clear();
        if (id == Kl)
            clients_.addAll(part.keys, &ids);
        else if (numbers)
            policies_.addAll(part.keys, &ids);
        if (id == Pol && polAgent_ >= 0)
            agents_.addAll(part.agents, &agentIds);
        const auto ordBase = static_cast<std::uint32_t>(ords_.size());
        if (id == Pol && !onlyFirst)
            ords_ += part.ords;
        const std::int32_t keptBase = s.records.count();
        for (size_t j = 0; j < part.records.size(); ++j) {
            MemoryRow m;
            m.rid = part.records[j];
            if (s.keepsRecords)
                m.kept = keptBase + static_cast<std::int32_t>(j);
            switch (id) {
            case Kl:
                m.join = static_cast<std::int32_t>(ids[j]);
                break;
            case Agen:
                m.join = static_cast<std::int32_t>(agents_.idOf(part.keys.at(j)));
                if (m.join < 0)
                    continue; // no copied policy has this agent
                break;
            case Pol: {
                m.join = part.joins[j];
                m.policy = numbers ? static_cast<std::int32_t>(ids[j]) : -1;
                m.agent = polAgent_ >= 0 ? static_cast<std::int32_t>(agentIds[j]) : -1;
                const std::uint32_t from = j == 0 ? 0 : part.ordEnds[j - 1];
                m.ordAt = ordBase + from;
                m.ordLength = part.ordEnds[j] - from;
                break;
            }
            default:
                m.join = part.joins[j];
                break;
            }
            s.rows.push_back(m);
            ++s.staged;
        }
        if (s.keepsRecords)
            s.records.add(std::move(part.kept));
        part = Taken();
    }
    for (size_t c = 0; c < firstPolicy.size(); ++c) {
        const First& first = firstPolicy[c];
        if (first.rid < 0)
            continue;
        const std::string_view ord = parts[first.part].ord(first.at);
        MemoryRow m;
        m.rid = first.rid;
        m.join = static_cast<std::int32_t>(c);
        m.ordAt = static_cast<std::uint32_t>(ords_.size());
        m.ordLength = static_cast<std::uint32_t>(ord.size());
        ords_ += ord;
        s.rows.push_back(m);
        ++s.staged;
    }
}

// A copy into the database, for a condition the copies cannot apply alone.
void Query::stage(SqlDatabase& db, Source& s) {
    const table::DbfReader& reader = *s.reader;
    const TableId id = s.id;
    std::string create = "CREATE TABLE " + stagedName(id) + "(rid INTEGER PRIMARY KEY, k";
    int keys = 2;
    if (id == Pol) {
        create += ", jk, jp, ja, ord";
        keys = 5;
    } else {
        create += ", j";
    }
    for (size_t i = 0; i < s.fields.size(); ++i)
        create += ", c" + std::to_string(i);
    create += ")";
    std::string insert = "INSERT INTO " + stagedName(id) + " VALUES(?";
    for (size_t i = 0; i < keys + s.fields.size(); ++i)
        insert += ",?";
    insert += ")";
    db.exec(create);
    SqlStatement ins(db, insert);

    RowReader row(s, criteria_, storedKeys_);
    std::string ord;
    std::string key, agent;
    std::int64_t policy = -1;
    const bool numbers = policyChildren();
    Cell scratch;
    // Policies that only order the clients: each client's first policy in that order is all
    // the query needs of them (by the client's number: its record and its place in `take`).
    std::vector<std::pair<std::int64_t, size_t>> firstPolicy;

    s.records.setLength(reader.layout().recordLength);
    Taken take = merged(taken(s, false));
    // The join columns hold the keys' numbers (see KeySet::add): integer lookups and a smaller
    // index instead of texts compared byte by byte. The agents alone join on their text.
    // `join`: the partner's number when known, else found from the key `k`.
    auto insertRow = [&](std::int64_t rid, const char* record, std::string_view k,
                         std::int64_t join, const std::string& order,
                         const std::vector<Cell>& values) {
        if (join < 0 && id != Agen)
            join = id == Kl || id == Pol ? clients_.idOf(k) : policies_.idOf(k);
        int p = 1;
        ins.bindInt(p++, rid);
        if (s.keepsRecords && record) {
            ins.bindInt(p++, s.records.count());
            s.records.addOne(record);
        } else {
            ins.bindNull(p++);
        }
        if (id == Agen)
            ins.bindText(p++, k);
        else
            ins.bindInt(p++, join);
        if (id == Pol) {
            if (policy >= 0)
                ins.bindInt(p++, policy);
            else
                ins.bindNull(p++);
            if (polAgent_ >= 0)
                ins.bindText(p++, agent);
            else
                ins.bindNull(p++);
            ins.bindBlob(p++, order);
        }
        for (const Cell& c : values)
            bindCell(ins, p++, c);
        ins.step();
        ins.reset();
        ++s.staged;
    };

    size_t next = 0; // the first of `take` not yet met
    db.exec("BEGIN");
    reader.scan([&](const table::RecordRef& rec) {
        while (next < take.records.size() && take.records[next] < rec.index)
            ++next; // no longer there (marked deleted since)
        if (next == take.records.size() || take.records[next] != rec.index)
            return;
        const size_t at = next++;
        const std::int64_t join = take.joins[at];
        if (join < 0) {
            key = joinKey(id, row.cells(), rec.data, scratch);
            if (id == Kl)
                clients_.insert(key);
        }
        row.readAll(rec.data); // the copy's columns for the query's condition
        if (id != Pol) {
            insertRow(rec.index, rec.data, key, join, ord, row.values());
            return;
        }
        policy = numbers ? policies_.add(row.cells().key(polNumber_, rec.data)) : -1;
        if (polAgent_ >= 0)
            agent = row.cells().textKey(polAgent_, rec.data);
        if (!orderOnly_) {
            ord.assign(take.ord(at));
            insertRow(rec.index, rec.data, key, join, ord, row.values());
            return;
        }
        if (firstPolicy.empty())
            firstPolicy.assign(clients_.size(), {-1, 0});
        auto& first = firstPolicy[static_cast<size_t>(join)];
        // Equal keys: the earlier record stays.
        if (first.first < 0 || take.ord(at) < take.ord(first.second))
            first = {rec.index, at};
    });
    if (id == Pol && orderOnly_) {
        policy = -1;
        agent.clear();
        for (size_t c = 0; c < firstPolicy.size(); ++c) {
            if (firstPolicy[c].first < 0)
                continue;
            ord.assign(take.ord(firstPolicy[c].second));
            insertRow(firstPolicy[c].first, nullptr, {}, static_cast<std::int64_t>(c), ord,
                      row.values());
        }
    }
    db.exec("COMMIT");
    if (id == Pol)
        db.exec("CREATE INDEX t_pol_jk ON t_pol(jk)");
    else
        db.exec("CREATE INDEX " + stagedName(id) + "_j ON " + stagedName(id) + "(j)");
}

std::string Query::whereOf(const CondNode& n, std::vector<const Criterion*>& params) const {
    if (n.kind == CondNode::Kind::Leaf) {
        const Resolved& r = criteria_[static_cast<size_t>(n.row)];
        const Criterion& c = q_.criteria[static_cast<size_t>(n.row)];
        params.push_back(&c);
        return std::string(functionOf(c.type)) + "(" + alias(r.table) + ".c" +
               std::to_string(r.slot) + ", ?, ?)";
    }
    std::string out = "(";
    for (size_t i = 0; i < n.parts.size(); ++i) {
        if (i > 0)
            out += n.kind == CondNode::Kind::And ? " AND " : " OR ";
        out += whereOf(n.parts[i], params);
    }
    return out + ")";
}

std::string Query::sqlText(const std::vector<TableId>& shown,
                           std::vector<const Criterion*>& params) const {
    // The query gives, for each listed row, where its tables' records were kept.
    std::string sql = "SELECT ";
    for (size_t i = 0; i < shown.size(); ++i) {
        if (i > 0)
            sql += ", ";
        sql += alias(shown[i]) + ".k";
    }
    auto join = [&](TableId t) {
        return inner_[t] ? std::string(" JOIN ") : std::string(" LEFT JOIN ");
    };
    sql += " FROM t_kl AS kl" + join(Pol) + "t_pol AS pol ON pol.jk = kl.j";
    std::string tieBreak = "kl.rid, pol.rid";
    for (TableId t : {Poj, Obiekty, Agen, Rata, Wsp, Znizki}) {
        if (!sources_[t].used)
            continue;
        sql += join(t) + stagedName(t) + " AS " + alias(t) + " ON " + alias(t) +
               ".j = " + (t == Agen ? "pol.ja" : "pol.jp");
        tieBreak += ", " + alias(t) + ".rid";
    }
    for (size_t i = 0; i < residual_.size(); ++i)
        sql += (i == 0 ? " WHERE " : " AND ") + whereOf(*residual_[i], params);
    sql += " ORDER BY pol.rid IS NULL, pol.ord, " + tieBreak;
    return sql;
}

namespace {

// The copied rows of a table grouped by their join key's number, each group in record order.
class Groups {
public:
    Groups(const std::vector<MemoryRow>& rows, size_t keys) : start_(keys + 1, 0) {
        for (const MemoryRow& r : rows) {
            if (r.join >= 0)
                ++start_[static_cast<size_t>(r.join) + 1];
        }
        for (size_t k = 0; k < keys; ++k)
            start_[k + 1] += start_[k];
        members_.resize(start_[keys]);
        std::vector<std::uint32_t> fill(start_.begin(), start_.end() - 1);
        for (std::uint32_t i : byRecord(rows)) {
            if (rows[i].join >= 0)
                members_[fill[static_cast<size_t>(rows[i].join)]++] = i;
        }
    }
    std::pair<const std::uint32_t*, const std::uint32_t*> of(std::int64_t key) const {
        if (key < 0 || static_cast<size_t>(key) + 1 >= start_.size())
            return {nullptr, nullptr};
        const std::uint32_t* base = members_.data();
        return {base + start_[static_cast<size_t>(key)],
                base + start_[static_cast<size_t>(key) + 1]};
    }

    // The rows' positions in record order (the copies mostly are already).
    static std::vector<std::uint32_t> byRecord(const std::vector<MemoryRow>& rows) {
        std::vector<std::uint32_t> order(rows.size());
        for (size_t i = 0; i < rows.size(); ++i)
            order[i] = static_cast<std::uint32_t>(i);
        if (!std::is_sorted(rows.begin(), rows.end(),
                            [](const MemoryRow& a, const MemoryRow& b) { return a.rid < b.rid; }))
            std::sort(order.begin(), order.end(),
                      [&](std::uint32_t a, std::uint32_t b) { return rows[a].rid < rows[b].rid; });
        return order;
    }

private:
    std::vector<std::uint32_t> start_;
    std::vector<std::uint32_t> members_;
};

} // namespace

// The hash of each copied row's values in the listing's columns of its table, on several
// threads. Memo columns only with `memos`: they are read through the reader's one memo file,
// on one thread. Rows joined to no key are left out with `joinedOnly` (hash 0). Nothing when a
// row that counts was not kept.
std::optional<std::vector<std::uint64_t>> Query::rowHashes(TableId t, bool memos,
                                                           bool joinedOnly) const {
    const Source& s = sources_[t];
    std::vector<int> fields;
    bool memo = false;
    for (const Resolved& c : columns_) {
        if (c.table != t)
            continue;
        const bool isMemo = s.reader->field(c.field).letter == 'M';
        if (isMemo && !memos)
            continue;
        memo = memo || isMemo;
        fields.push_back(c.field);
    }
    std::vector<std::uint64_t> hashes(s.rows.size(), 0);
    const auto count = static_cast<std::int64_t>(s.rows.size());
    const int stretches = memo || count < kStretchedFrom ? 1 : workers();
    std::vector<unsigned char> unkept(static_cast<size_t>(stretches), 0);
    table::inStretches(stretches, count, [&](int w, std::int64_t first, std::int64_t end) {
        std::string key;
        for (std::int64_t i = first; i < end; ++i) {
            const MemoryRow& r = s.rows[static_cast<size_t>(i)];
            if ((joinedOnly && r.join < 0) || fields.empty())
                continue;
            if (r.kept < 0) {
                unkept[static_cast<size_t>(w)] = 1;
                return;
            }
            key.clear();
            const char* record = s.records.at(r.kept);
            for (int f : fields)
                appendValueKey(*s.reader, f, record, key);
            hashes[static_cast<size_t>(i)] = KeySet::hashOf(key);
        }
    });
    if (std::find(unkept.begin(), unkept.end(), 1) != unkept.end())
        return std::nullopt;
    return hashes;
}

// Whether the listing shows a memo field of the table.
bool Query::showsMemo(TableId t) const {
    return std::any_of(columns_.begin(), columns_.end(), [&](const Resolved& c) {
        return c.table == t && sources_[t].reader->field(c.field).letter == 'M';
    });
}

namespace {

// Whether no two of the hashes are equal; sorts them.
bool noneRepeats(std::vector<std::uint64_t>& hashes) {
    sortInStretches(hashes, std::less<>(),
                    hashes.size() < static_cast<size_t>(kStretchedFrom) ? 1 : workers());
    return std::adjacent_find(hashes.begin(), hashes.end()) == hashes.end();
}

} // namespace

// Whether no two copied rows of the table show the same values in the listing's columns (nor
// one the values of a missing row, with `withMissing`). Equal hashes count as equal values,
// so a true answer is certain. The columns but the memos are tried first: rows they tell
// apart differ whatever their memos hold.
bool Query::partsDiffer(TableId t, bool withMissing) const {
    const Source& s = sources_[t];
    if (!s.keepsRecords)
        return s.rows.size() + (withMissing ? 1 : 0) <= 1;
    for (const bool memos : {false, true}) {
        auto hashes = rowHashes(t, memos, false);
        if (!hashes)
            return false;
        if (withMissing) {
            std::string key;
            for (const Resolved& c : columns_) {
                if (c.table == t && (memos || sources_[t].reader->field(c.field).letter != 'M'))
                    key += 'n';
            }
            hashes->push_back(KeySet::hashOf(key));
        }
        if (noneRepeats(*hashes))
            return true;
        if (!showsMemo(t))
            return false;
    }
    return false;
}

// Whether no two copied rows of a table hanging off the policies that join the same key show
// the same values in the listing's columns. Equal hashes count as equal values, and so do
// equal mixes of a key's number with a hash: a true answer is certain.
bool Query::groupsDiffer(TableId t) const {
    const Source& s = sources_[t];
    for (const bool memos : {false, true}) {
        auto hashes = rowHashes(t, memos, true);
        if (!hashes)
            return false;
        // Each joined row's key number stirred into the hash of its values, in place: the
        // largest tables have millions of rows.
        size_t kept = 0;
        for (size_t i = 0; i < s.rows.size(); ++i) {
            if (s.rows[i].join < 0)
                continue;
            const std::uint64_t h = s.keepsRecords ? (*hashes)[i] : 0;
            (*hashes)[kept++] =
                h ^ KeySet::hashOf(std::string_view(reinterpret_cast<const char*>(&s.rows[i].join),
                                                    sizeof s.rows[i].join));
        }
        hashes->resize(kept);
        if (noneRepeats(*hashes))
            return true;
        if (!showsMemo(t))
            return false;
    }
    return false;
}

// Within one client-policy pair the rows are the combinations of its child rows, one of each
// joined table (or none): when the rows of each table that share a key all show different
// values, so do the combinations, and no row of the pair repeats another.
bool Query::childRowsDiffer() const {
    for (TableId t : {Poj, Obiekty, Agen, Rata, Wsp, Znizki}) {
        if (sources_[t].used && !groupsDiffer(t))
            return false;
    }
    return true;
}

Query::ValueClasses Query::valueClasses(TableId t) const {
    const Source& s = sources_[t];
    std::vector<int> fields;
    bool memo = false; // read through the reader's one memo file: on one thread
    for (const Resolved& c : columns_) {
        if (c.table == t) {
            fields.push_back(c.field);
            memo = memo || s.reader->field(c.field).letter == 'M';
        }
    }
    const std::int64_t count = s.records.count();
    const int stretches = memo || count < kStretchedFrom ? 1 : workers();
    std::vector<KeyList> keys(static_cast<size_t>(stretches));
    table::inStretches(stretches, count, [&](int w, std::int64_t first, std::int64_t end) {
        std::string key;
        for (std::int64_t i = first; i < end; ++i) {
            key.clear();
            const char* record = s.records.at(i);
            for (int f : fields)
                appendValueKey(*s.reader, f, record, key);
            keys[static_cast<size_t>(w)].push(key);
        }
    });
    // The key a missing record gives, as the rows' keys are made: 'n' for each column.
    keys.back().push(std::string(fields.size(), 'n'));
    ValueClasses classes;
    classes.count = KeySet::numberAll(keys, classes.ofKept, workers());
    classes.missing = classes.ofKept.back();
    classes.ofKept.pop_back();
    return classes;
}

// Rows of two client-policy pairs differ when the clients show different values, and the
// policies too (a client ordered by its first policy alone has one pair).
bool Query::pairsDiffer() const {
    return partsDiffer(Kl, false) && (orderOnly_ || partsDiffer(Pol, !inner_[Pol]));
}

// The policies' order keys replaced by their ranks (equal keys, equal ranks), so the keys'
// bytes are given back before the joins and the pairs are sorted on numbers. Runs beside the
// other tables' copies and the check whether rows can repeat: it writes only the policies'
// order fields and keys, which those never read.
void Query::rankPolicies() {
    std::vector<MemoryRow>& pol = src(Pol).rows;
    // Each key with its first eight bytes as a number (zeros past its end), which orders the
    // keys wherever they differ there: most comparisons touch no key bytes.
    struct Entry {
        std::uint64_t head;
        std::uint32_t at, length, row;
    };
    std::vector<Entry> order(pol.size());
    for (size_t i = 0; i < pol.size(); ++i) {
        std::uint64_t head = 0;
        const char* k = ords_.data() + pol[i].ordAt;
        for (std::uint32_t b = 0; b < 8; ++b)
            head = head << 8 | (b < pol[i].ordLength ? static_cast<unsigned char>(k[b]) : 0u);
        order[i] = {head, pol[i].ordAt, pol[i].ordLength, static_cast<std::uint32_t>(i)};
    }
    auto key = [&](const Entry& e) { return std::string_view(ords_).substr(e.at, e.length); };
    // As SQLite compares blobs: bytes, then the shorter first (string_view's own order).
    auto less = [&](const Entry& a, const Entry& b) {
        return a.head != b.head ? a.head < b.head : key(a) < key(b);
    };
    sortInStretches(order, less, order.size() < kStretchedFrom ? 1 : workers());
    std::uint32_t r = 0;
    for (size_t i = 0; i < order.size(); ++i) {
        if (i > 0 && less(order[i - 1], order[i]))
            ++r;
        pol[order[i].row].ordAt = r;
        pol[order[i].row].ordLength = 0;
    }
    ords_ = std::string();
}

// The query's joins and order without SQLite: each client with each of its policies, the
// pairs in the policy order (then client and policy record), each pair with every combination
// of its child rows in record order, the first child table varying slowest; clients without a
// policy last in record order. A table joined without keeping unmatched rows drops a pair that
// has no match in it. Exactly the rows and order of sqlText's statement.
template <class Ready, class Emit>
void Query::joinInMemory(const std::vector<TableId>& shown, Ready&& ready, Emit&& onRow) const {
    const std::vector<MemoryRow>& kl = sources_[Kl].rows;
    const std::vector<MemoryRow>& pol = sources_[Pol].rows;
    const Groups clientRows(kl, clientCount_);
    std::vector<TableId> children;
    std::vector<Groups> childRows;
    for (TableId t : {Poj, Obiekty, Agen, Rata, Wsp, Znizki}) {
        if (!sources_[t].used)
            continue;
        children.push_back(t);
        childRows.emplace_back(sources_[t].rows, t == Agen ? agentCount_ : policyCount_);
    }

    // The policies' ranks (see rankPolicies) in place of their order keys.
    struct Pair {
        std::uint32_t rank, client, policy;
    };
    std::vector<Pair> pairs;
    std::vector<bool> hasPolicy(kl.size(), false);
    for (size_t p = 0; p < pol.size(); ++p) {
        const MemoryRow& r = pol[p];
        auto [first, last] = clientRows.of(r.join);
        for (; first != last; ++first) {
            pairs.push_back({r.ordAt, *first, static_cast<std::uint32_t>(p)});
            hasPolicy[*first] = true;
        }
    }
    // No two pairs are alike (a client and a policy once each), so the order is one.
    auto pairLess = [&](const Pair& a, const Pair& b) {
        if (a.rank != b.rank)
            return a.rank < b.rank;
        if (kl[a.client].rid != kl[b.client].rid)
            return kl[a.client].rid < kl[b.client].rid;
        return pol[a.policy].rid < pol[b.policy].rid;
    };
    sortInStretches(pairs, pairLess, pairs.size() < kStretchedFrom ? 1 : workers());
    ready();

    auto position = [&](TableId t) {
        auto it = std::find(shown.begin(), shown.end(), t);
        return it == shown.end() ? -1 : static_cast<int>(it - shown.begin());
    };
    const int klAt = position(Kl), polAt = position(Pol);
    std::vector<int> childAt;
    for (TableId t : children)
        childAt.push_back(position(t));
    std::vector<std::int64_t> kept(shown.size(), -1);
    using Range = std::pair<const std::uint32_t*, const std::uint32_t*>;
    std::vector<Range> lists(children.size());
    std::vector<const std::uint32_t*> at(children.size());

    auto combinations = [&](const MemoryRow& client, const MemoryRow* policy) {
        for (size_t c = 0; c < children.size(); ++c) {
            const TableId t = children[c];
            lists[c] = policy ? childRows[c].of(t == Agen ? policy->agent : policy->policy)
                              : Range{nullptr, nullptr};
            if (lists[c].first == lists[c].second && inner_[t])
                return;
            at[c] = lists[c].first;
        }
        bool pairStart = true;
        if (klAt >= 0)
            kept[static_cast<size_t>(klAt)] = client.kept;
        if (polAt >= 0)
            kept[static_cast<size_t>(polAt)] = policy ? policy->kept : -1;
        for (;;) {
            for (size_t c = 0; c < children.size(); ++c) {
                if (childAt[c] >= 0)
                    kept[static_cast<size_t>(childAt[c])] =
                        at[c] == lists[c].second ? -1 : sources_[children[c]].rows[*at[c]].kept;
            }
            onRow(kept.data(), pairStart);
            pairStart = false;
            // The last child table varies fastest; a table without a match gives one row.
            size_t c = children.size();
            while (c > 0) {
                --c;
                if (at[c] != lists[c].second && ++at[c] != lists[c].second)
                    break;
                at[c] = lists[c].first;
                if (c == 0)
                    return;
            }
            if (children.empty())
                return;
        }
    };
    // The pairs come in the policies' order, not the tables', so the rows and records of each
    // lie elsewhere in memory: those of the pairs a little ahead are fetched meanwhile.
    auto fetchRecord = [this](TableId t, std::int32_t kept) {
        if (kept < 0)
            return;
        const char* r = sources_[t].records.at(kept);
        const int length = sources_[t].reader->layout().recordLength;
        for (int b = 0; b < length; b += 64)
            __builtin_prefetch(r + b);
    };
    constexpr size_t kRowsAhead = 16, kRecordsAhead = 8;
    for (size_t i = 0; i < pairs.size(); ++i) {
        if (i + kRowsAhead < pairs.size()) {
            __builtin_prefetch(&kl[pairs[i + kRowsAhead].client]);
            __builtin_prefetch(&pol[pairs[i + kRowsAhead].policy]);
        }
        if (i + kRecordsAhead < pairs.size()) {
            const Pair& ahead = pairs[i + kRecordsAhead];
            const MemoryRow& policy = pol[ahead.policy];
            if (klAt >= 0)
                fetchRecord(Kl, kl[ahead.client].kept);
            if (polAt >= 0)
                fetchRecord(Pol, policy.kept);
            for (size_t c = 0; c < children.size(); ++c) {
                if (childAt[c] < 0)
                    continue;
                const TableId t = children[c];
                auto [first, last] = childRows[c].of(t == Agen ? policy.agent : policy.policy);
                for (int n = 0; first != last && n < 4; ++first, ++n)
                    fetchRecord(t, sources_[t].rows[*first].kept);
            }
        }
        combinations(kl[pairs[i].client], &pol[pairs[i].policy]);
    }
    if (!inner_[Pol]) {
        for (std::uint32_t k : Groups::byRecord(kl)) {
            if (!hasPolicy[k])
                combinations(kl[k], nullptr);
        }
    }
}

table::WorkTable Query::run(const QString& name, QueryStats* stats, const RowBatches* batches,
                            const CsvLines* csv, std::int64_t& rows) {
    QElapsedTimer timer;
    timer.start();
    resolve();
    assignFilters();
    orderOnly_ = policiesOnlyOrder();

    // Every part of the condition applied while copying: the joins and the order are all that
    // is left, done in memory on the keys' numbers (no SQLite tables, indexes or sorter).
    inMemory_ = residual_.empty();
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
    clientCount_ = clients_.size();
    policyCount_ = policies_.size();
    for (TableId t : {Poj, Obiekty, Rata, Wsp, Znizki}) {
        if (src(t).used)
            lastPolicyChild_ = t;
    }
    if (inMemory_) {
        // The clients' keys and the narrowing serve the copies of the clients and policies
        // only: given back before the largest tables hanging off the policies are copied.
        clients_ = KeySet();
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
        ranked.get();
    }
    const double stageMs = static_cast<double>(timer.nsecsElapsed()) / 1e6;
    agentCount_ = agents_.size();
    if (inMemory_) {
        // The joins in memory need only the keys' numbers from here on.
        policies_ = KeySet();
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
    std::optional<core::InOrder<QByteArray>> csvLines;
    std::vector<const char*> csvRows; // kBatchRows rows of shown.size() records
    size_t csvCount = 0;
    auto sendCsv = [&] {
        if (csvCount == 0)
            return;
        rows += static_cast<std::int64_t>(csvCount);
        csvLines->add([&recordCsv, batch = std::move(csvRows), count = csvCount] {
            return recordCsv->lines(batch.data(), count);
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
        csvLines.emplace(kCsvBatches, [csv](QByteArray& text) { (*csv)(text); });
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
        joinInMemory(shown, distinctRows, onRow);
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
    }
    return out;
}

} // namespace

const QStringList& listingTables() {
    static const QStringList names = [] {
        QStringList n;
        for (const auto& t : tableNames())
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
    return Query(xdane, query, std::move(collation)).run(name, stats, nullptr, nullptr, rows);
}

std::int64_t streamListingQuery(const QString& xdane, const ListingQuery& query,
                                std::shared_ptr<const table::Collation> collation,
                                const QString& name, const RowBatches& batches, QueryStats* stats) {
    if (!collation)
        collation = std::make_shared<table::Collation>();
    std::int64_t rows = 0;
    Query(xdane, query, std::move(collation)).run(name, stats, &batches, nullptr, rows);
    return rows;
}

std::int64_t streamListingCsv(const QString& xdane, const ListingQuery& query,
                              std::shared_ptr<const table::Collation> collation,
                              const QString& name, const CsvLines& lines,
                              const std::vector<int>& joined, QueryStats* stats) {
    if (!collation)
        collation = std::make_shared<table::Collation>();
    std::int64_t rows = 0;
    Query q(xdane, query, std::move(collation));
    q.joinCsvColumns(joined);
    q.run(name, stats, nullptr, &lines, rows);
    return rows;
}

} // namespace listings
