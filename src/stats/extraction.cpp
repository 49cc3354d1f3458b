#include "stats/extraction.h"

#include "data/codes.h"
#include "platform/table/field_decode.h"
#include "platform/table/narrow_text.h"
#include "platform/table/selection.h"
#include "stats/slowniki.h"

#include <algorithm>
#include <array>
#include <bit>
#include <thread>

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

RataIndex::~RataIndex() {
    if (index_.valid())
        index_.wait();
}

void RataIndex::start() {
    std::call_once(started_, [this] {
        const table::DbfReader* rata = rata_;
        index_ = std::async(std::launch::async, [rata] {
                     return std::make_shared<const table::DbfIndex>(
                         *rata, QStringList{QStringLiteral("tu"), QStringLiteral("rodz"),
                                            QStringLiteral("ser"), QStringLiteral("pol"),
                                            QStringLiteral("rek")});
                 }).share();
    });
}

const table::DbfIndex& RataIndex::get() {
    start();
    return *index_.get();
}

QStringList periodFields(const table::DbfReader& pol, int jaki2) {
    QStringList needed{QStringLiteral("tu"), QStringLiteral("rodz"), QStringLiteral("agent"),
                       kSdata, QStringLiteral("przyp")};
    if (jaki2 != 1)
        needed << QStringLiteral("ser") << QStringLiteral("pol") << QStringLiteral("rek") << kInk0;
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

void nowe(table::WorkTable& t, const table::DbfIndex& index, const QDate& from, const QDate& to) {
    const table::DbfReader& rata = index.table();
    const table::DbfField& sdata = rata.field(rata.requireField(kSdata));
    const table::DbfField& kwzap = rata.field(rata.requireField(kKwzap));
    const int keyCols[] = {t.requireColumn(u"tu"), t.requireColumn(u"rodz"),
                           t.requireColumn(u"ser"), t.requireColumn(u"pol"),
                           t.requireColumn(u"rek")};
    const int ink0 = t.requireColumn(kInk0);

    // What each row loses, found for stretches of rows side by side: the lookups wait on
    // memory far more than they compute. The instalments are decoded from their stored bytes,
    // through no shared reader state, so the instalment table may be scanned meanwhile.
    std::vector<double> outside(static_cast<size_t>(t.rowCount()), 0.0);
    // Where each key part is stored as wide as its field, the key is made from the stored
    // bytes, each mapped to the byte the instalment table has for its character: no string is
    // made per row. Bytes without one (-1) leave the row to the texts' way, which refuses it.
    static const QString kKeyFields[] = {QStringLiteral("tu"), QStringLiteral("rodz"),
                                         QStringLiteral("ser"), QStringLiteral("pol"),
                                         QStringLiteral("rek")};
    bool fromBytes = true;
    for (size_t i = 0; i < 5; ++i) {
        const table::Column& c = t.column(keyCols[i]);
        fromBytes = fromBytes && c.type == table::FieldType::Character && !c.nullable &&
                    c.width == rata.field(rata.requireField(kKeyFields[i])).length;
    }
    std::array<short, 256> keyByte{};
    for (size_t b = 0; b < 256; ++b) {
        const QChar c(table::NarrowText::standard().character(static_cast<unsigned char>(b)));
        if (c.unicode() < 0x80) {
            keyByte[b] = static_cast<short>(c.unicode());
        } else {
            const auto enc = rata.codePage().encode(QStringView(&c, 1));
            keyByte[b] = enc && enc->size() == 1 ? static_cast<unsigned char>(enc->at(0)) : -1;
        }
    }
    auto stretch = [&](int begin, int end) {
        std::array<QString, 5> texts;
        std::array<QStringView, 5> parts;
        QByteArray key;
        auto keyFromBytes = [&](int r) {
            key.resize(index.keyLength());
            char* p = key.data();
            for (int col : keyCols) {
                const std::string_view bytes = t.textBytes(r, col);
                if (bytes.size() != static_cast<size_t>(t.column(col).width))
                    return false; // kept as a value of another form
                for (char b : bytes) {
                    const short k = keyByte[static_cast<unsigned char>(b)];
                    if (k < 0)
                        return false;
                    *p++ = static_cast<char>(k);
                }
            }
            return p == key.data() + key.size();
        };
        for (int r = begin; r < end; ++r) {
            if (!fromBytes || !keyFromBytes(r)) {
                for (size_t i = 0; i < 5; ++i) {
                    texts[i] = t.value(r, keyCols[i]).toText();
                    parts[i] = texts[i];
                }
                if (!index.keyInto(parts, key))
                    continue;
            }
            double sum = 0;
            index.forEach(
                std::string_view(key.constData(), static_cast<size_t>(key.size())),
                [&](const table::RecordRef& rec) {
                    const QDate d =
                        table::decodeField(rata.layout(), sdata, rec.data, rata.codePage())
                            .toDate();
                    if (!d.isValid() || d < from || d > to)
                        sum += table::decodeField(rata.layout(), kwzap, rec.data, rata.codePage())
                                   .toNumber();
                });
            outside[static_cast<size_t>(r)] = sum;
        }
    };
    const int rows = t.rowCount();
    const int workers =
        rows < 20000 ? 1 : std::clamp(int(std::thread::hardware_concurrency()), 1, 16);
    std::vector<std::future<void>> running;
    const int step = (rows + workers - 1) / std::max(workers, 1);
    for (int begin = step; begin < rows; begin += step)
        running.push_back(
            std::async(std::launch::async, stretch, begin, std::min(rows, begin + step)));
    stretch(0, std::min(rows, step));
    for (auto& f : running)
        f.get();

    for (int r = 0; r < rows; ++r) {
        if (outside[static_cast<size_t>(r)] != 0)
            t.setValue(r, ink0,
                       table::Value::number(t.number(r, ink0) - outside[static_cast<size_t>(r)]));
    }
}

table::WorkTable instalmentRows(const table::DbfReader& rata, const table::WorkTable& period,
                                const table::Condition& where,
                                std::shared_ptr<const table::Collation> collation) {
    static const QStringList read{QStringLiteral("tu"), QStringLiteral("rodz"),
                                  QStringLiteral("agent"), kSdata, QStringLiteral("przyp")};
    table::SelectOptions options;
    options.name = QStringLiteral("rata2");
    for (const auto& c : period.columns()) {
        if (!read.contains(c.name, Qt::CaseInsensitive))
            continue;
        const int f = rata.fieldIndex(c.name);
        if (f >= 0 && sameKind(rata.field(f).type(), c.type))
            options.columns << c.name;
    }
    options.columns << kKwzap;
    options.where = where;
    return table::select(rata, options, std::move(collation));
}

PeriodRows periodRows(StatRequest& r, const AgencySources& s, RataIndex& rata,
                      std::shared_ptr<const table::Collation> collation) {
    return periodRows(r, s.pol, s.rata, rata, std::move(collation));
}

PeriodRows periodRows(StatRequest& r, const table::DbfReader& pol, const table::DbfReader& rata,
                      RataIndex& index, std::shared_ptr<const table::Collation> collation) {
    const bool first = r.xokr == 0;
    const QString name = first ? QStringLiteral("pol2") : QStringLiteral("pol3");
    const table::Condition lul = lulCondition(r);
    PeriodRows rows;
    if (r.jaki2 == 2) {
        rows.table = policyMerge(pol, lul, first, name, std::move(collation));
        return rows;
    }

    table::SelectOptions options;
    options.name = name;
    options.columns = periodFields(pol, r.jaki2);
    options.where = lul;
    r.xnazbazw = name;
    if (r.jaki2 == 1) { // the correction changes only ink0, which the premium never reads
        rows.table = table::select(pol, options, std::move(collation));
        return rows;
    }

    // The instalment index is built and the period's instalments are selected while the policy
    // rows are: the three read different files, or the same one through separate handles.
    index.start();
    const table::WorkTable shape(name, [&] {
        std::vector<table::Column> columns;
        for (const auto& f : options.columns)
            columns.push_back(pol.field(pol.fieldIndex(f)).column());
        return columns;
    }());
    auto instalments =
        std::async(std::launch::async, [&] { return instalmentRows(rata, shape, lul, collation); });
    rows.table = table::select(pol, options, collation);
    nowe(rows.table, index.get(), first ? r.yod : r.xpo1, first ? r.ydo : r.xpo2);
    rows.instalments = instalments.get();
    rows.table.goTop();
    return rows;
}

} // namespace stats
