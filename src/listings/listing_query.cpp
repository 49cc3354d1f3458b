#include "listings/listing_query.h"

#include "data/agency_tables.h"
#include "listings/cells.h"
#include "listings/sql_functions.h"
#include "listings/sqlite_db.h"
#include "platform/table/dbf_reader.h"

#include <QElapsedTimer>
#include <array>
#include <sqlite3.h>
#include <unordered_map>
#include <unordered_set>

namespace listings {

namespace {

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

// One agency table as the query uses it.
struct Source {
    TableId id = Kl;
    bool used = false;
    std::unique_ptr<table::DbfReader> reader;
    std::vector<int> fields;              // DBF fields copied, as columns c0, c1 ...
    std::vector<const CondNode*> filters; // parts of the condition over this table alone
    std::int64_t staged = 0;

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

class Query {
public:
    Query(const QString& xdane, const ListingQuery& q, std::shared_ptr<const table::Collation> coll)
        : xdane_(xdane), q_(q), collation_(std::move(coll)) {
        for (int t = 0; t < TableCount; ++t)
            sources_[static_cast<size_t>(t)].id = static_cast<TableId>(t);
    }

    table::WorkTable run(const QString& name, QueryStats* stats);

private:
    Source& src(TableId t) { return sources_[static_cast<size_t>(t)]; }
    Source& open(TableId t);
    void resolve();
    void assignFilters();
    bool tablesOf(const CondNode& n, std::unordered_set<int>& out) const;
    bool passes(const CondNode& n, const std::vector<Cell>& cells, const Source& s) const;

    void stage(SqlDatabase& db, Source& s);
    std::string whereOf(const CondNode& n, std::vector<const Criterion*>& params) const;
    std::string sqlText(std::vector<const Criterion*>& params) const;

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
    std::unordered_set<std::string> clients_, policies_;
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

void Query::resolve() {
    open(Kl);
    open(Pol);
    for (const auto& c : q_.columns) {
        auto t = tableOf(c.baza);
        if (!t)
            throw ListingRefusal(
                QStringLiteral("Pole zestawienia: %1 należy do tabeli %2, której zestawienia "
                               "nie obejmują.")
                    .arg(c.opis, c.baza.trimmed().toUpper()));
        Source& s = open(*t);
        int f = s.reader->fieldIndex(c.pole.trimmed());
        if (f < 0)
            throw ListingRefusal(
                QStringLiteral("Pole zestawienia: %1 - tabela %2 nie ma kolumny %3.")
                    .arg(c.opis, tableNames()[*t].toUpper(), c.pole.trimmed().toUpper()));
        columns_.push_back({*t, f, s.slot(f)});
    }
    for (const auto& c : q_.criteria) {
        auto t = tableOf(c.baza);
        if (!t)
            throw ListingRefusal(
                QStringLiteral("Pole kryterium: %1 należy do tabeli %2, której zestawienia "
                               "nie obejmują.")
                    .arg(c.opis, c.baza.trimmed().toUpper()),
                c.row);
        Source& s = open(*t);
        int f = s.reader->fieldIndex(c.pole.trimmed());
        if (f < 0)
            throw ListingRefusal(
                QStringLiteral("Pole kryterium: %1 - tabela %2 nie ma kolumny %3.")
                    .arg(c.opis, tableNames()[*t].toUpper(), c.pole.trimmed().toUpper()),
                c.row);
        char letter = s.reader->field(f).letter;
        if (!fits(c.type, letter))
            throw ListingRefusal(QStringLiteral("Pole kryterium: %1 - kolumna %2 tabeli %3 jest "
                                                "typu %4, a lista pól podaje typ %5.")
                                     .arg(c.opis, c.pole.trimmed().toUpper(),
                                          tableNames()[*t].toUpper(), QChar(QLatin1Char(letter)),
                                          letterOf(c.type)),
                                 c.row);
        criteria_.push_back({*t, f, s.slot(f)});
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
// fails it anyway. The whole condition is still evaluated by the query.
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
        if (tables.size() == 1)
            src(static_cast<TableId>(*tables.begin())).filters.push_back(p);
    }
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

void Query::stage(SqlDatabase& db, Source& s) {
    const table::DbfReader& reader = *s.reader;
    const TableId id = s.id;
    std::string create = "CREATE TABLE " + stagedName(id) + "(rid";
    int keys = 1;
    if (id == Pol) {
        create += ", jk, jp, ja, ord";
        keys = 4;
    } else {
        create += ", j";
    }
    for (size_t i = 0; i < s.fields.size(); ++i)
        create += ", c" + std::to_string(i);
    create += ")";
    db.exec(create);

    std::string insert = "INSERT INTO " + stagedName(id) + " VALUES(?";
    for (size_t i = 0; i < keys + s.fields.size(); ++i)
        insert += ",?";
    insert += ")";
    SqlStatement ins(db, insert);

    // Fields the filters read are decoded first; the others only for rows that pass.
    std::vector<bool> filterField(s.fields.size(), false);
    for (size_t i = 0; i < criteria_.size(); ++i) {
        if (criteria_[i].table == id)
            filterField[static_cast<size_t>(criteria_[i].slot)] = true;
    }
    std::vector<Cell> cells(s.fields.size());
    std::array<std::unordered_map<std::string, QByteArray>, 5> orderKeys;
    QByteArray ord;

    db.exec("BEGIN");
    reader.scan([&](const table::RecordRef& rec) {
        std::string key, second, third;
        if (id == Kl) {
            key = keyOf(reader, klKey_, rec.data);
        } else if (id == Pol) {
            key = keyOf(reader, polClient_, rec.data);
            if (!clients_.count(key))
                return; // no client of the listing holds it
        } else if (id == Agen) {
            QString name = reader.value(rec.data, agenName_).toText().left(2);
            while (!name.isEmpty() && name.back().isSpace())
                name.chop(1);
            key = name.toStdString();
        } else {
            key = keyOf(reader, childKey_[static_cast<size_t>(id)], rec.data);
            if (!policies_.count(key))
                return;
        }
        if (!s.filters.empty()) {
            for (size_t i = 0; i < s.fields.size(); ++i) {
                if (filterField[i])
                    cells[i] = cellOf(reader, s.fields[i], rec.data);
            }
            for (const CondNode* f : s.filters) {
                if (!passes(*f, cells, s))
                    return;
            }
        }
        for (size_t i = 0; i < s.fields.size(); ++i) {
            if (s.filters.empty() || !filterField[i])
                cells[i] = cellOf(reader, s.fields[i], rec.data);
        }
        int p = 1;
        ins.bindInt(p++, rec.index);
        ins.bindText(p++, key);
        if (id == Pol) {
            second = keyOf(reader, polNumber_, rec.data);
            ins.bindText(p++, second);
            if (polAgent_ >= 0) {
                third = keyOf(reader, polAgent_, rec.data);
                ins.bindText(p++, third);
            } else {
                ins.bindNull(p++);
            }
            // The policy order as one byte string: the collation keys of the five fields,
            // each closed by a zero byte (which no key holds), compare as the fields do.
            ord.clear();
            for (size_t i = 0; i < 5; ++i) {
                std::string_view raw = reader.raw(rec.data, polOrder_[i]);
                auto& cache = orderKeys[i];
                std::string rawKey(raw);
                auto it = cache.find(rawKey);
                if (it == cache.end()) {
                    if (cache.size() > 100000)
                        cache.clear();
                    it = cache
                             .emplace(
                                 std::move(rawKey),
                                 collation_->sortKey(reader.value(rec.data, polOrder_[i]).toText()))
                             .first;
                }
                ord.append(it->second);
                ord.append('\0');
            }
            ins.bindBlob(p++, std::string_view(ord.constData(), static_cast<size_t>(ord.size())));
            policies_.insert(second);
        } else if (id == Kl) {
            clients_.insert(key);
        }
        for (const Cell& c : cells) {
            switch (c.kind) {
            case Cell::Kind::Null:
                ins.bindNull(p++);
                break;
            case Cell::Kind::Text:
                ins.bindText(p++, c.text);
                break;
            case Cell::Kind::Number:
                ins.bindDouble(p++, c.number);
                break;
            }
        }
        ins.step();
        ins.reset();
        ++s.staged;
    });
    db.exec("COMMIT");
    if (id == Pol)
        db.exec("CREATE INDEX t_pol_jk ON t_pol(jk)");
    else if (id != Kl)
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

std::string Query::sqlText(std::vector<const Criterion*>& params) const {
    std::string sql = "SELECT ";
    for (size_t i = 0; i < columns_.size(); ++i) {
        if (i > 0)
            sql += ", ";
        sql += alias(columns_[i].table) + ".c" + std::to_string(columns_[i].slot);
    }
    sql += " FROM t_kl AS kl LEFT JOIN t_pol AS pol ON pol.jk = kl.j";
    std::string tieBreak = "kl.rid, pol.rid";
    for (TableId t : {Poj, Obiekty, Agen, Rata, Wsp, Znizki}) {
        if (!sources_[t].used)
            continue;
        sql += " LEFT JOIN " + stagedName(t) + " AS " + alias(t) + " ON " + alias(t) +
               ".j = " + (t == Agen ? "pol.ja" : "pol.jp");
        tieBreak += ", " + alias(t) + ".rid";
    }
    if (q_.condition)
        sql += " WHERE " + whereOf(*q_.condition, params);
    sql += " ORDER BY pol.rid IS NULL, pol.ord, " + tieBreak;
    return sql;
}

table::WorkTable Query::run(const QString& name, QueryStats* stats) {
    QElapsedTimer timer;
    timer.start();
    resolve();
    assignFilters();

    SqlDatabase db;
    registerListingFunctions(db, *collation_);
    stage(db, src(Kl));
    stage(db, src(Pol));
    for (TableId t : {Poj, Obiekty, Agen, Rata, Wsp, Znizki}) {
        if (src(t).used)
            stage(db, src(t));
    }
    const double stageMs = static_cast<double>(timer.nsecsElapsed()) / 1e6;

    std::vector<const Criterion*> params;
    SqlStatement select(db, sqlText(params));
    int p = 1;
    for (const Criterion* c : params) {
        select.bindInt(p++, static_cast<int>(c->sign));
        if (c->type == CriterionType::Number)
            select.bindDouble(p++, c->number);
        else
            select.bindText(p++, c->text);
    }

    // Result columns: the table files' own, named after them (a repeated name gets _a, _b ...).
    std::vector<table::Column> columns;
    for (const auto& r : columns_) {
        table::Column c = src(r.table).reader->field(r.field).column();
        c.name = c.name.toLower();
        c.nullable = !blankWhenMissing(c.type);
        columns.push_back(c);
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

    std::unordered_set<std::string> seen;
    std::string key;
    std::int64_t joined = 0;
    std::vector<Cell> row(columns.size());
    while (select.step()) {
        ++joined;
        key.clear();
        for (int i = 0; i < static_cast<int>(columns.size()); ++i) {
            Cell& c = row[static_cast<size_t>(i)];
            switch (select.columnType(i)) {
            case SQLITE_NULL:
                c = Cell::null();
                key += 'n';
                break;
            case SQLITE_INTEGER:
            case SQLITE_FLOAT:
                c = Cell::ofNumber(select.columnDouble(i));
                key += 'd';
                key.append(reinterpret_cast<const char*>(&c.number), sizeof c.number);
                break;
            default: {
                std::string_view t = select.columnText(i);
                c = Cell::ofText(std::string(t));
                key += 't';
                key += std::to_string(t.size());
                key += ':';
                key += t;
                break;
            }
            }
        }
        if (!seen.insert(key).second)
            continue;
        std::vector<table::Value> values;
        values.reserve(columns.size());
        for (size_t i = 0; i < columns.size(); ++i)
            values.push_back(valueOf(row[i], columns[i]));
        out.appendRow(std::move(values));
    }
    out.goTop();
    if (stats) {
        for (const auto& s : sources_) {
            if (s.used)
                stats->staged.emplace_back(tableNames()[s.id], s.staged);
        }
        stats->joinedRows = joined;
        stats->resultRows = out.rowCount();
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
    return Query(xdane, query, std::move(collation)).run(name, stats);
}

} // namespace listings
