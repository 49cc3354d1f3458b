#include "stats/extraction.h"

#include "data/codes.h"
#include "platform/table/selection.h"
#include "stats/sales.h"
#include "stats/slowniki.h"

#include <algorithm>
#include <bit>

namespace stats {

namespace {

const QString kSdata = QStringLiteral("sdata");
const QString kInk0 = QStringLiteral("ink0");
const QString kKwzap = QStringLiteral("kwzap");

bool textType(table::FieldType t) {
    return t == table::FieldType::Character || t == table::FieldType::Varchar ||
           t == table::FieldType::Memo;
}

// Whether a value of one field type can be stored in a column of the other.
bool sameKind(table::FieldType a, table::FieldType b) {
    if (textType(a) || textType(b))
        return textType(a) && textType(b);
    if (table::isNumericType(a) || table::isNumericType(b))
        return table::isNumericType(a) && table::isNumericType(b);
    return a == b;
}

// The fields of the policy merge, and the policy key it keeps one row of.
QStringList mergeFields(bool withDate) {
    QStringList fields{QStringLiteral("ser"), QStringLiteral("pol"), QStringLiteral("tu"),
                       QStringLiteral("agent"), QStringLiteral("rodz")};
    if (withDate)
        fields << kSdata;
    return fields;
}
const QStringList kPolicyKey{QStringLiteral("tu"), QStringLiteral("ser"), QStringLiteral("pol")};

} // namespace

GroupSource groupSourceOf(const StatRequest& r, const AgencySources& s) {
    switch (r.grouping) {
    case Grouping::Kinds:
        return {&s.rodz, QStringLiteral("rodzaje"), QStringLiteral("rodz"), data::kKindCodeLength,
                &r.kodyRodz};
    case Grouping::Agents:
        return {&s.agen, QStringLiteral("nazwa"), QStringLiteral("agent"), data::kAgentCodeLength,
                &r.kodyAgent};
    case Grouping::Companies:
        break;
    }
    return {&s.tub, QStringLiteral("nazwa1"), QStringLiteral("tu"), data::kCompanyCodeLength,
            &r.kodyTu};
}

table::WorkTable groupList(const StatRequest& r, const AgencySources& s,
                           std::shared_ptr<const table::Collation> collation) {
    const GroupSource g = groupSourceOf(r, s);
    table::SelectOptions options;
    options.name = QStringLiteral("xx");
    if (restricts(*g.codes)) {
        std::vector<table::Condition> any;
        for (const auto& code : *g.codes)
            any.push_back(table::Condition::startsWith(g.nameField, code));
        options.where = table::Condition::any(std::move(any));
    } else {
        options.where =
            table::Condition::negate(table::Condition::contains(g.nameField, QStringLiteral("*")));
    }
    options.orderBy = {g.nameField};
    return table::select(*g.dictionary, options, std::move(collation));
}

QStringList periodFields(const table::DbfReader& pol, const StatRequest& r) {
    QStringList needed{groupCodeField(r.grouping), QStringLiteral("przyp")};
    if (r.split)
        needed << QStringLiteral("rodz");
    if (r.breakdown == Breakdown::Months)
        needed << kSdata;
    if (r.measure != Measure::Premium)
        needed << QStringLiteral("tu") << QStringLiteral("rodz") << QStringLiteral("ser")
               << QStringLiteral("pol") << QStringLiteral("rek") << kInk0;
    for (const auto& name : needed)
        pol.requireField(name);
    QStringList out;
    for (const auto& f : pol.fields()) {
        if (needed.contains(f.name, Qt::CaseInsensitive))
            out << f.name.toLower();
    }
    return out;
}

table::WorkTable policyMerge(const table::DbfReader& pol, const table::Condition& where,
                             bool withDate, const QString& name,
                             std::shared_ptr<const table::Collation> collation) {
    // The first row of each distinct combination, in file order, is also the first row of its
    // policy, so keeping the first row per policy of the plain selection gives the same table
    // as merging the distinct selection.
    table::SelectOptions options;
    options.name = name + QLatin1Char('x');
    options.columns = mergeFields(withDate);
    options.where = where;
    table::WorkTable rows = table::select(pol, options, collation);

    table::WorkTable merged(name, rows.columns(), std::move(collation));
    const int ser = 0, nr = 1, tu = 2;
    // The policies met so far, by company code, series and number: open addressing over the
    // rows' own values.
    const int n = rows.rowCount();
    const size_t capacity = std::bit_ceil(static_cast<size_t>(std::max(n, 1)) * 2);
    std::vector<int> met(capacity, -1);
    std::vector<size_t> hashes(static_cast<size_t>(n));
    for (int r = 0; r < n; ++r) {
        // The stored bytes of the codes, hashed and compared as they are: no string per row.
        const std::string_view t = rows.textBytes(r, tu), sr = rows.textBytes(r, ser),
                               nm = rows.textBytes(r, nr);
        const size_t h = qHashMulti(0, QByteArrayView(t), QByteArrayView(sr), QByteArrayView(nm));
        hashes[static_cast<size_t>(r)] = h;
        size_t i = h & (capacity - 1);
        bool seen = false;
        for (; met[i] >= 0; i = (i + 1) & (capacity - 1)) {
            const int o = met[i];
            if (hashes[static_cast<size_t>(o)] == h && rows.textBytes(o, tu) == t &&
                rows.textBytes(o, ser) == sr && rows.textBytes(o, nr) == nm) {
                seen = true;
                break;
            }
        }
        if (seen)
            continue;
        met[i] = r;
        merged.appendRowOf(rows, r);
    }
    merged.addTag(withDate ? QStringLiteral("xpx") : QStringLiteral("xpxy"),
                  QStringList{QStringLiteral("tu"), QStringLiteral("ser"), QStringLiteral("pol")});
    merged.goTop();
    return merged;
}

QStringList instalmentColumns(const table::DbfReader& rata,
                              const std::vector<table::Column>& period, bool byMonth) {
    QStringList read{QStringLiteral("tu"), QStringLiteral("rodz"), QStringLiteral("agent"),
                     QStringLiteral("przyp")};
    if (byMonth)
        read << kSdata;
    QStringList out;
    for (const auto& c : period) {
        if (!read.contains(c.name, Qt::CaseInsensitive))
            continue;
        const int f = rata.fieldIndex(c.name);
        if (f >= 0 && sameKind(rata.field(f).type(), c.type))
            out << c.name;
    }
    out << kKwzap;
    return out;
}

PeriodRows periodRows(StatRequest& r, const AgencySources& s,
                      std::shared_ptr<const table::Collation> collation, PolicyRows policy) {
    return periodRows(r, s.pol, s.rata, std::move(collation), policy);
}

PeriodRows periodRows(StatRequest& r, const table::DbfReader& pol, const table::DbfReader& rata,
                      std::shared_ptr<const table::Collation> collation, PolicyRows policy) {
    const bool first = r.xokr == 0;
    const QString name = first ? QStringLiteral("pol2") : QStringLiteral("pol3");
    const table::Condition lul = lulCondition(r);
    PeriodRows rows;
    if (r.measure == Measure::Policies) {
        if (policy == PolicyRows::ReadWhereSummed) {
            // Each policy's first row in file order counts, as in the merge.
            for (const auto& f : mergeFields(first))
                pol.requireField(f);
            rows.table = table::WorkTable(name, {}, collation);
            rows.inFile = SumSource{nullptr, {}, {}, &pol, lul, std::move(collation), kPolicyKey};
        } else {
            rows.table = policyMerge(pol, lul, first, name, std::move(collation));
        }
        return rows;
    }

    table::SelectOptions options;
    options.name = name;
    options.columns = periodFields(pol, r);
    options.where = lul;
    r.xnazbazw = name;
    if (r.measure ==
        Measure::Premium) { // the correction changes only ink0, which the premium never reads
        if (policy == PolicyRows::ReadWhereSummed) {
            rows.table = table::WorkTable(name, {}, collation);
            rows.inFile =
                SumSource{nullptr, QStringLiteral("przyp"), {}, &pol, lul, std::move(collation)};
        } else {
            rows.table = table::select(pol, options, std::move(collation));
        }
        return rows;
    }

    // The period's instalments are summed in the correction's pass over their table: it is
    // read once, and the sums take the place of a row per instalment.
    const QDate from = first ? r.yod : r.xpo1, to = first ? r.ydo : r.xpo2;
    const bool byMonth = r.breakdown == Breakdown::Months;
    if (policy == PolicyRows::ReadWhereSummed) {
        rows.collected = CollectionRows::gather(pol, rata, lul, *collation,
                                                groupCodeField(r.grouping), r.split, byMonth);
    }
    if (rows.collected) {
        // The instalments told apart by the fields the figures read alone, not by the key's:
        // grouped by agent, a company or kind code would only split their sums further.
        QStringList read{groupCodeField(r.grouping), QStringLiteral("przyp")};
        if (r.split)
            read << QStringLiteral("rodz");
        if (byMonth)
            read << kSdata;
        std::vector<table::Column> columns;
        for (const auto& f : options.columns) {
            if (read.contains(f, Qt::CaseInsensitive))
                columns.push_back(pol.field(pol.requireField(f)).column());
        }
        InstalmentSums instalments(rata, instalmentColumns(rata, columns, byMonth), lul, collation);
        nowe(*rows.collected, rata, from, to, &instalments);
        rows.instalments = instalments.take(QStringLiteral("rata2"));
        rows.table = table::WorkTable(name, {}, std::move(collation));
        return rows;
    }
    rows.table = table::select(pol, options, collation);
    InstalmentSums instalments(rata, instalmentColumns(rata, rows.table.columns(), byMonth), lul,
                               collation);
    nowe(rows.table, rata, from, to, &instalments);
    rows.instalments = instalments.take(QStringLiteral("rata2"));
    rows.table.goTop();
    return rows;
}

} // namespace stats
