/*
 * Stages the taken records of each used table in SQLite, then runs one SELECT that joins, filters
 * and orders them. copy must run before join, and it goes clients, policies, partners, because
 * each step looks up key numbers that an earlier one put in clients_ or policies_. The staged rows
 * hold keys, compared fields and the place of the record in its copy, not the record itself. join
 * passes those places to its callback, row by row.
 */
#include "listings/query/sqlite_join.h"

#include "listings/query/row_reader.h"
#include "listings/sql_functions.h"
#include "platform/table/free_memory.h"

#include <sqlite3.h>

namespace listings::querying {

namespace {

std::string alias(TableId t) {
    return tableNames()[t].toStdString();
}

std::string stagedName(TableId t) {
    return "t_" + alias(t);
}

// The SQL function that evaluates a criterion of this type; whereOf calls it with the cell, the
// sign and the value, in that order.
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

// The staged columns have no declared type, so SQLite keeps each cell as it is bound here: NULL,
// text or double.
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

} // namespace

SqliteJoin::SqliteJoin(const Plan& plan) : plan_(plan) {
    // SQLite resolves function names when a statement is prepared, so the functions must be
    // registered before join prepares its SELECT.
    registerListingFunctions(db_, *plan.collation);
}

void SqliteJoin::copy(const Narrowing& narrowing, Copies& copies) {
    // What each copy's threads took stays in their heaps unless it is handed back.
    copyTable(narrowing, copies.of(Kl), Kl);
    table::giveBackFreeMemory();
    copyTable(narrowing, copies.of(Pol), Pol);
    table::giveBackFreeMemory();
    for (TableId t : kPolicyPartners) {
        // sqlText makes the same test, so the statement names only tables that were created here.
        if (plan_.table(t).used) {
            copyTable(narrowing, copies.of(t), t);
            table::giveBackFreeMemory();
        }
    }
}

void SqliteJoin::copyTable(const Narrowing& narrowing, Copy& copy, TableId id) {
    const PlannedTable& s = plan_.table(id);
    const table::DbfReader& reader = *s.reader;
    // rid is the record's index in its table and, as INTEGER PRIMARY KEY, the rowid itself. k is
    // the record's place in the copy, NULL when it was not kept.
    std::string create = "CREATE TABLE " + stagedName(id) + "(rid INTEGER PRIMARY KEY, k";
    int keys = 2;
    // A policy has three join columns: jk for its client, jp for its own number, which the
    // partners look up, and ja for its agent. ord is its sort key. The other tables need just j.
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
    // rid has its mark already; `keys` counts the fixed columns after it. For policies with 2
    // fields that makes 1 + 5 + 2 = 8 marks, and insertRow must bind in this same order.
    for (size_t i = 0; i < keys + s.fields.size(); ++i)
        insert += ",?";
    insert += ")";
    db_.exec(create);
    SqlStatement ins(db_, insert);

    RowReader row(plan_, id);
    std::string ord;
    std::string key, agent;
    std::int64_t policy = -1;
    const bool numbers = plan_.policyChildren();
    const int polAgent = plan_.keys.polAgent;
    Cell scratch;
    // Policies that only order the clients: each client's first policy in that order is all
    // the query needs of them (by the client's number: its record and its place in `take`).
    std::vector<std::pair<std::int64_t, size_t>> firstPolicy;

    copy.records.setLength(reader.layout().recordLength);
    PartnerKeys partners;
    partners.clients = &clients_;
    partners.policies = &policies_;
    Taken take = merged(takenRecords(plan_, narrowing, partners, id, false));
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
        if (s.listed && record) {
            // The count before adding is the place the record is about to take, so it has to be
            // bound before addOne.
            ins.bindInt(p++, copy.records.count());
            copy.records.addOne(record);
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
            if (polAgent >= 0)
                ins.bindText(p++, agent);
            else
                ins.bindNull(p++);
            // SQLite compares blobs byte by byte, with no collation, so the bytes of the key alone
            // decide the order.
            ins.bindBlob(p++, order);
        }
        for (const Cell& c : values)
            bindCell(ins, p++, c);
        ins.step();
        ins.reset();
        ++copy.staged;
    };

    size_t next = 0; // the first of `take` not yet met
    // One transaction around the whole scan spares a commit for each inserted row.
    db_.exec("BEGIN");
    // A merge of two rising sequences: with 3, 7 and 9 taken and 7 gone from the scan, record 9
    // first moves `next` past 7 and then matches. Out of order, taken records would be skipped.
    reader.scan([&](const table::RecordRef& rec) {
        while (next < take.records.size() && take.records[next] < rec.index)
            ++next; // no longer there (marked deleted since)
        if (next == take.records.size() || take.records[next] != rec.index)
            return;
        const size_t at = next++;
        const std::int64_t join = take.joins[at];
        if (join < 0) {
            // joinKey returns a view that the next read may overwrite, so the key is copied into a
            // string before readAll runs.
            key = joinKey(plan_, id, row.cells(), rec.data, scratch);
            // The client gets its number here, so that idOf in insertRow finds it and the policies
            // copied later can refer to it.
            if (id == Kl)
                clients_.insert(key);
        }
        row.readAll(rec.data); // the copy's columns for the query's condition
        if (id != Pol) {
            insertRow(rec.index, rec.data, key, join, ord, row.values());
            return;
        }
        // The number given here becomes jp, and the partners' copies find it again with idOf.
        // Without such partners it stays -1 and is stored as NULL.
        policy = numbers ? policies_.add(row.cells().key(plan_.keys.polNumber, rec.data)) : -1;
        if (polAgent >= 0)
            agent = row.cells().textKey(polAgent, rec.data);
        if (!plan_.orderOnly) {
            ord.assign(take.ord(at));
            insertRow(rec.index, rec.data, key, join, ord, row.values());
            return;
        }
        // One slot per client number, with -1 for a client that has no policy so far. The size is
        // final, as the clients were copied before.
        if (firstPolicy.empty())
            firstPolicy.assign(clients_.size(), {-1, 0});
        auto& first = firstPolicy[static_cast<size_t>(join)];
        // Equal keys: the earlier record stays.
        if (first.first < 0 || take.ord(at) < take.ord(first.second))
            first = {rec.index, at};
    });
    if (id == Pol && plan_.orderOnly) {
        // Both still hold the last scanned policy's data, which must not reach the rows inserted
        // below.
        policy = -1;
        agent.clear();
        for (size_t c = 0; c < firstPolicy.size(); ++c) {
            if (firstPolicy[c].first < 0)
                continue;
            ord.assign(take.ord(firstPolicy[c].second));
            // With no record passed, k stays NULL. The slot's index is the client's number, so no
            // key lookup is needed.
            insertRow(firstPolicy[c].first, nullptr, {}, static_cast<std::int64_t>(c), ord,
                      row.values());
        }
    }
    db_.exec("COMMIT");
    // The index is built once over the finished rows, not updated at each insert.
    if (id == Pol)
        db_.exec("CREATE INDEX t_pol_jk ON t_pol(jk)");
    else
        db_.exec("CREATE INDEX " + stagedName(id) + "_j ON " + stagedName(id) + "(j)");
}

// Writes a condition as SQL and lists its criteria in the order their marks appear. A number leaf
// on slot 3 of the policies gives "lst_number(pol.c3, ?, ?)" and one entry in `params`. Groups are
// bracketed, so an OR inside an AND keeps its meaning.
std::string SqliteJoin::whereOf(const CondNode& n, std::vector<const Criterion*>& params) const {
    if (n.kind == CondNode::Kind::Leaf) {
        const Resolved& r = plan_.criteria[static_cast<size_t>(n.row)];
        const Criterion& c = plan_.query->criteria[static_cast<size_t>(n.row)];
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

std::string SqliteJoin::sqlText(std::vector<const Criterion*>& params) const {
    const std::vector<TableId>& shown = plan_.shown;
    // The query gives, for each listed row, where its tables' records were kept.
    std::string sql = "SELECT ";
    for (size_t i = 0; i < shown.size(); ++i) {
        if (i > 0)
            sql += ", ";
        sql += alias(shown[i]) + ".k";
    }
    auto join = [&](TableId t) {
        // A LEFT JOIN keeps a row that finds no partner and gives NULL for the partner's columns,
        // k included.
        return plan_.table(t).inner ? std::string(" JOIN ") : std::string(" LEFT JOIN ");
    };
    // The names kl and pol are spelled out here, while whereOf and the SELECT list take theirs
    // from tableNames(); the two must agree.
    sql += " FROM t_kl AS kl" + join(Pol) + "t_pol AS pol ON pol.jk = kl.j";
    std::string tieBreak = "kl.rid, pol.rid";
    for (TableId t : kPolicyPartners) {
        if (!plan_.table(t).used)
            continue;
        sql += join(t) + stagedName(t) + " AS " + alias(t) + " ON " + alias(t) +
               ".j = " + (t == Agen ? "pol.ja" : "pol.jp");
        tieBreak += ", " + alias(t) + ".rid";
    }
    for (size_t i = 0; i < plan_.residual.size(); ++i)
        sql += (i == 0 ? " WHERE " : " AND ") + whereOf(*plan_.residual[i], params);
    // `IS NULL` gives 0 or 1, so clients without a policy come last; by pol.ord alone SQLite would
    // put their NULLs first. The record numbers settle equal keys, which makes the order
    // repeatable.
    sql += " ORDER BY pol.rid IS NULL, pol.ord, " + tieBreak;
    return sql;
}

void SqliteJoin::join(const std::function<void(const std::int64_t* kept)>& onRow) const {
    const size_t shown = plan_.shown.size();
    std::vector<const Criterion*> params;
    // sqlText fills `params` while it builds the text, so the loop below binds a sign and a value
    // for each criterion in the order of the marks.
    SqlStatement select(db_, sqlText(params));
    int p = 1;
    for (const Criterion* c : params) {
        select.bindInt(p++, static_cast<int>(c->sign));
        if (c->type == CriterionType::Number)
            select.bindDouble(p++, c->number);
        else
            select.bindText(p++, c->text);
    }
    std::vector<std::int64_t> kept(shown);
    while (select.step()) {
        // NULL has to be told apart by its type: read as an integer it would be 0, which is the
        // place of the first kept record.
        for (size_t i = 0; i < shown; ++i)
            kept[i] = select.columnType(static_cast<int>(i)) == SQLITE_NULL
                          ? -1
                          : select.columnInt(static_cast<int>(i));
        // The same buffer serves every row, so the callback must use or copy the places before it
        // returns.
        onRow(kept.data());
    }
}

} // namespace listings::querying
