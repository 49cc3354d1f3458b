// The copies into SQLite and the statement that joins and orders them, for a condition that
// spans tables.

#include "listings/listing_query_internal.h"

namespace listings::querying {

namespace {

std::string alias(TableId t) {
    return tableNames()[t].toStdString();
}

std::string stagedName(TableId t) {
    return "t_" + alias(t);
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

} // namespace listings::querying
