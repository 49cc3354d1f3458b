// The listing's columns and criteria found in the agency tables, and the condition split into
// the parts each table applies alone.

#include "listings/criterion.h"
#include "listings/listing_query_internal.h"
#include "platform/table/code_page.h"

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

} // namespace

Source& Query::open(TableId t) {
    Source& s = src(t);
    if (!s.reader) {
        s.reader = std::make_unique<table::DbfReader>(
            data::openAgencyTable(xdane_, tableNames()[static_cast<size_t>(t)], q_.codePage));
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

} // namespace listings::querying
