#include "listings/query/resolve.h"

#include "listings/cells.h"
#include "platform/table/code_page.h"

#include <algorithm>
#include <unordered_set>

namespace listings::querying {

namespace {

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

PlannedTable& open(Plan& plan, const QString& xdane, TableId t) {
    PlannedTable& s = plan.tables[static_cast<size_t>(t)];
    if (!s.reader) {
        s.reader = std::make_unique<table::DbfReader>(data::openAgencyTable(
            xdane, tableNames()[static_cast<size_t>(t)], plan.query->codePage));
        s.used = true;
    }
    return s;
}

// The table and the column of a field the listing names; `what` begins each refusal.
std::pair<PlannedTable*, int> locate(Plan& plan, const QString& xdane, const QString& what,
                                     const QString& opis, const QString& baza, const QString& pole,
                                     int row) {
    auto t = tableOf(baza);
    if (!t)
        throw ListingRefusal(
            QStringLiteral("%1: %2 należy do tabeli %3, której zestawienia nie obejmują.")
                .arg(what, opis, baza.trimmed().toUpper()),
            row);
    PlannedTable& s = open(plan, xdane, *t);
    const int f = s.reader->fieldIndex(pole.trimmed());
    if (f < 0)
        throw ListingRefusal(
            QStringLiteral("%1: %2 - tabela %3 nie ma kolumny %4.")
                .arg(what, opis, tableNames()[*t].toUpper(), pole.trimmed().toUpper()),
            row);
    return {&s, f};
}

void resolveFields(Plan& plan, const QString& xdane) {
    open(plan, xdane, Kl);
    open(plan, xdane, Pol);
    for (const auto& c : plan.query->columns) {
        auto [s, f] =
            locate(plan, xdane, QStringLiteral("Pole zestawienia"), c.opis, c.baza, c.pole, -1);
        plan.columns.push_back({s->id, f, -1});
        s->listed = true;
    }
    for (const auto& c : plan.query->criteria) {
        auto [s, f] =
            locate(plan, xdane, QStringLiteral("Pole kryterium"), c.opis, c.baza, c.pole, c.row);
        char letter = s->reader->field(f).letter;
        if (!fits(c.type, letter))
            throw ListingRefusal(QStringLiteral("Pole kryterium: %1 - kolumna %2 tabeli %3 jest "
                                                "typu %4, a lista pól podaje typ %5.")
                                     .arg(c.opis, c.pole.trimmed().toUpper(),
                                          tableNames()[s->id].toUpper(), QChar(QLatin1Char(letter)),
                                          letterOf(c.type)),
                                 c.row);
        plan.criteria.push_back({s->id, f, s->slot(f)});
    }
}

void resolveKeys(Plan& plan) {
    KeyFields& k = plan.keys;
    k.klKey = plan.table(Kl).reader->requireField(u"nrkl");
    const table::DbfReader& pol = *plan.table(Pol).reader;
    k.polClient = pol.requireField(u"nrkl");
    k.polNumber = pol.requireField(u"pol");
    const char16_t* order[] = {u"tu", u"ser", u"pol", u"rodz", u"rek"};
    for (size_t i = 0; i < 5; ++i)
        k.polOrder[i] = pol.requireField(order[i]);
    if (plan.table(Agen).used) {
        k.polAgent = pol.requireField(u"agent");
        k.agenName = plan.table(Agen).reader->requireField(u"nazwa");
    }
    for (TableId t : kByPolicyNumber) {
        if (plan.table(t).used)
            k.childKey[static_cast<size_t>(t)] = plan.table(t).reader->requireField(u"pol");
    }
    // The keys that join clients, policies and the tables hanging off the policies meet as
    // stored when those tables share one code page in which no two bytes are one character
    // (the agents join on decoded names).
    const Utf8Decoder page(plan.table(Kl).reader->codePage());
    plan.storedKeys = page.oneToOne();
    for (const PlannedTable& s : plan.tables) {
        if (s.used && s.id != Agen && !(Utf8Decoder(s.reader->codePage()) == page))
            plan.storedKeys = false;
    }
}

void tablesOf(const Plan& plan, const CondNode& n, std::unordered_set<int>& out) {
    if (n.kind == CondNode::Kind::Leaf) {
        out.insert(plan.criteria[static_cast<size_t>(n.row)].table);
        return;
    }
    for (const auto& p : n.parts)
        tablesOf(plan, p, out);
}

// A part of the condition that every listed row must satisfy and that reads one table only
// can drop that table's rows before they are copied: the row left without a match (all Null)
// fails it anyway. Such a table is joined without keeping unmatched rows, so every joined row
// satisfies the part and only the rest of the condition is left to the joins.
void splitCondition(Plan& plan) {
    const std::optional<CondNode>& condition = plan.query->condition;
    if (!condition)
        return;
    std::vector<const CondNode*> parts;
    if (condition->kind == CondNode::Kind::And) {
        for (const auto& p : condition->parts)
            parts.push_back(&p);
    } else {
        parts.push_back(&*condition);
    }
    for (const CondNode* p : parts) {
        std::unordered_set<int> tables;
        tablesOf(plan, *p, tables);
        if (tables.size() != 1) {
            plan.residual.push_back(p);
            continue;
        }
        PlannedTable& t = plan.tables[static_cast<size_t>(*tables.begin())];
        t.filters.push_back(p);
        // A row without a match in that table fails the part: the join need not keep it.
        if (t.id != Kl) {
            t.inner = true;
            plan.tables[Pol].inner = true;
        }
    }
}

// The policies serve only to order the clients when the listing shows and asks nothing of
// them or of the tables that hang off them.
bool policiesOnlyOrder(const Plan& plan) {
    for (const auto& c : plan.columns) {
        if (c.table != Kl)
            return false;
    }
    for (const auto& c : plan.criteria) {
        if (c.table != Kl)
            return false;
    }
    return true;
}

} // namespace

int PlannedTable::slot(int field) {
    for (size_t i = 0; i < fields.size(); ++i) {
        if (fields[i] == field)
            return static_cast<int>(i);
    }
    fields.push_back(field);
    return static_cast<int>(fields.size()) - 1;
}

bool Plan::passes(const CondNode& n, const std::vector<Cell>& cells) const {
    switch (n.kind) {
    case CondNode::Kind::Leaf: {
        const Resolved& r = criteria[static_cast<size_t>(n.row)];
        return satisfies(query->criteria[static_cast<size_t>(n.row)],
                         cells[static_cast<size_t>(r.slot)], *collation);
    }
    case CondNode::Kind::And:
        for (const auto& p : n.parts) {
            if (!passes(p, cells))
                return false;
        }
        return true;
    case CondNode::Kind::Or:
        for (const auto& p : n.parts) {
            if (passes(p, cells))
                return true;
        }
        return false;
    }
    return false;
}

Plan resolve(const QString& xdane, const ListingQuery& query,
             std::shared_ptr<const table::Collation> collation) {
    Plan plan;
    plan.query = &query;
    plan.collation = std::move(collation);
    for (int t = 0; t < TableCount; ++t)
        plan.tables[static_cast<size_t>(t)].id = static_cast<TableId>(t);
    resolveFields(plan, xdane);
    resolveKeys(plan);
    splitCondition(plan);
    plan.orderOnly = policiesOnlyOrder(plan);
    // Every part of the condition applied while copying: the joins and the order are all that
    // is left, done in memory on the keys' numbers (no SQLite tables, indexes or sorter).
    plan.engine =
        plan.residual.empty() && !query.sqliteAlways ? QueryEngine::Memory : QueryEngine::Sqlite;
    for (const PlannedTable& t : plan.tables) {
        if (t.listed)
            plan.shown.push_back(t.id);
    }
    for (const Resolved& c : plan.columns)
        plan.shownAt.push_back(static_cast<int>(
            std::find(plan.shown.begin(), plan.shown.end(), c.table) - plan.shown.begin()));
    for (TableId t : kByPolicyNumber) {
        if (plan.table(t).used)
            plan.lastPolicyChild = t;
    }
    return plan;
}

} // namespace listings::querying
