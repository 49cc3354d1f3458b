#include "stats/extraction.h"

#include "data/codes.h"
#include "platform/table/selection.h"
#include "stats/slowniki.h"

#include <unordered_set>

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

} // namespace

Grouping groupingOf(const StatRequest& r, const AgencySources& s) {
    switch (r.jaki1) {
    case 1:
        return {&s.rodz, QStringLiteral("rodzaje"), QStringLiteral("rodz"), data::kKindCodeLength,
                &r.kodyRodz};
    case 2:
        return {&s.agen, QStringLiteral("nazwa"), QStringLiteral("agent"), data::kAgentCodeLength,
                &r.kodyAgent};
    default:
        return {&s.tub, QStringLiteral("nazwa1"), QStringLiteral("tu"), data::kCompanyCodeLength,
                &r.kodyTu};
    }
}

table::WorkTable groupList(const StatRequest& r, const AgencySources& s,
                           std::shared_ptr<const table::Collation> collation) {
    const Grouping g = groupingOf(r, s);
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

const table::DbfIndex& RataIndex::get() {
    if (!index_)
        index_ = std::make_unique<table::DbfIndex>(
            *rata_, QStringList{QStringLiteral("tu"), QStringLiteral("rodz"), QStringLiteral("ser"),
                                QStringLiteral("pol"), QStringLiteral("rek")});
    return *index_;
}

QStringList periodFields(const table::DbfReader& pol) {
    const QStringList needed{QStringLiteral("tu"),
                             QStringLiteral("rodz"),
                             QStringLiteral("ser"),
                             QStringLiteral("pol"),
                             QStringLiteral("rek"),
                             QStringLiteral("agent"),
                             kSdata,
                             QStringLiteral("przyp"),
                             kInk0};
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
    options.columns = {QStringLiteral("ser"), QStringLiteral("pol"), QStringLiteral("tu"),
                       QStringLiteral("agent"), QStringLiteral("rodz")};
    if (withDate)
        options.columns << kSdata;
    options.where = where;
    table::WorkTable rows = table::select(pol, options, collation);

    table::WorkTable merged(name, rows.columns(), std::move(collation));
    const int ser = 0, nr = 1, tu = 2;
    std::unordered_set<QString> seen;
    seen.reserve(static_cast<size_t>(rows.rowCount()));
    for (int r = 0; r < rows.rowCount(); ++r) {
        QString key = rows.value(r, tu).toText() + QChar(0x1F) + rows.value(r, ser).toText() +
                      QChar(0x1F) + rows.value(r, nr).toText();
        if (seen.insert(std::move(key)).second)
            merged.appendRow(rows.row(r));
    }
    merged.addTag(withDate ? QStringLiteral("xpx") : QStringLiteral("xpxy"),
                  QStringList{QStringLiteral("tu"), QStringLiteral("ser"), QStringLiteral("pol")});
    merged.goTop();
    return merged;
}

void nowe(table::WorkTable& t, const table::DbfIndex& index, const QDate& from, const QDate& to) {
    const table::DbfReader& rata = index.table();
    const int rSdata = rata.requireField(kSdata);
    const int rKwzap = rata.requireField(kKwzap);
    const int keyCols[] = {t.requireColumn(u"tu"), t.requireColumn(u"rodz"),
                           t.requireColumn(u"ser"), t.requireColumn(u"pol"),
                           t.requireColumn(u"rek")};
    const int ink0 = t.requireColumn(kInk0);
    std::vector<QString> parts(5);
    for (int r = 0; r < t.rowCount(); ++r) {
        for (size_t i = 0; i < 5; ++i)
            parts[i] = t.value(r, keyCols[i]).toText();
        auto key = index.key(parts);
        if (!key)
            continue;
        double outside = 0;
        index.forEach(std::string_view(key->constData(), static_cast<size_t>(key->size())),
                      [&](const table::RecordRef& rec) {
                          QDate d = rata.value(rec.data, rSdata).toDate();
                          if (!d.isValid() || d < from || d > to)
                              outside += rata.value(rec.data, rKwzap).toNumber();
                      });
        if (outside != 0)
            t.setValue(r, ink0, table::Value::number(t.value(r, ink0).toNumber() - outside));
    }
}

void appendInstalments(table::WorkTable& t, const table::DbfReader& rata,
                       const table::Condition& where,
                       std::shared_ptr<const table::Collation> collation) {
    table::SelectOptions options;
    options.name = QStringLiteral("rata2");
    std::vector<std::pair<int, int>> copied; // column of t, column of rata2
    for (int c = 0; c < t.columnCount(); ++c) {
        int f = rata.fieldIndex(t.column(c).name);
        if (f >= 0 && sameKind(rata.field(f).type(), t.column(c).type)) {
            copied.emplace_back(c, static_cast<int>(options.columns.size()));
            options.columns << rata.field(f).name;
        }
    }
    const int kwzap = static_cast<int>(options.columns.size());
    options.columns << kKwzap;
    options.where = where;
    table::WorkTable rata2 = table::select(rata, options, std::move(collation));

    const int ink0 = t.requireColumn(kInk0);
    for (int r = 0; r < rata2.rowCount(); ++r) {
        std::vector<table::Value> row;
        row.reserve(static_cast<size_t>(t.columnCount()));
        for (const auto& c : t.columns())
            row.push_back(table::WorkTable::blankFor(c));
        for (const auto& [to, from] : copied)
            row[static_cast<size_t>(to)] = rata2.value(r, from);
        row[static_cast<size_t>(ink0)] = table::Value::number(rata2.value(r, kwzap).toNumber());
        t.appendRow(std::move(row));
    }
}

table::WorkTable periodRows(StatRequest& r, const AgencySources& s, RataIndex& rata,
                            std::shared_ptr<const table::Collation> collation) {
    const bool first = r.xokr == 0;
    const QString name = first ? QStringLiteral("pol2") : QStringLiteral("pol3");
    const table::Condition lul = lulCondition(r);
    if (r.jaki2 == 2)
        return policyMerge(s.pol, lul, first, name, std::move(collation));

    table::SelectOptions options;
    options.name = name;
    options.columns = periodFields(s.pol);
    options.where = lul;
    table::WorkTable period = table::select(s.pol, options, collation);
    r.xnazbazw = name;
    // The correction changes only ink0, which the premium measure never reads.
    if (r.jaki2 != 1) {
        if (first)
            nowe(period, rata.get(), r.yod, r.ydo);
        else
            nowe(period, rata.get(), r.xpo1, r.xpo2);
        appendInstalments(period, s.rata, lul, std::move(collation));
    }
    period.goTop();
    return period;
}

} // namespace stats
