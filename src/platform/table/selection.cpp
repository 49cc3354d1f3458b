#include "platform/table/selection.h"

#include "platform/table/file_lookup.h"
#include "platform/table/predicate.h"
#include "platform/table/record_decoder.h"
#include "platform/table/table_error.h"

#include <unordered_set>

namespace table {

namespace {

int compareValues(const Value& a, const Value& b) {
    if (a.isNull() || b.isNull())
        return a.isNull() == b.isNull() ? 0 : (a.isNull() ? -1 : 1);
    switch (a.kind()) {
    case Value::Kind::Number: {
        double x = a.toNumber(), y = b.toNumber();
        return x < y ? -1 : (y < x ? 1 : 0);
    }
    case Value::Kind::Date: {
        QDate x = a.toDate(), y = b.toDate();
        if (!x.isValid() || !y.isValid())
            return x.isValid() == y.isValid() ? 0 : (x.isValid() ? 1 : -1);
        return x < y ? -1 : (y < x ? 1 : 0);
    }
    case Value::Kind::DateTime: {
        QDateTime x = a.toDateTime(), y = b.toDateTime();
        return x < y ? -1 : (y < x ? 1 : 0);
    }
    case Value::Kind::Logical:
        return int(a.toBool()) - int(b.toBool());
    default:
        return 0;
    }
}

} // namespace

void orderRows(WorkTable& t, const QStringList& columns) {
    if (columns.isEmpty() || t.rowCount() < 2)
        return;
    struct Part {
        int col;
        bool text;
        std::vector<QByteArray> keys;
    };
    std::vector<Part> parts;
    const Collation& coll = t.collation();
    for (const auto& name : columns) {
        Part p{t.requireColumn(name), false, {}};
        FieldType type = t.column(p.col).type;
        p.text =
            type == FieldType::Character || type == FieldType::Memo || type == FieldType::Varchar;
        if (p.text) {
            p.keys.resize(static_cast<size_t>(t.rowCount()));
            for (int r = 0; r < t.rowCount(); ++r)
                p.keys[static_cast<size_t>(r)] = coll.sortKey(t.value(r, p.col).toText());
        }
        parts.push_back(std::move(p));
    }
    t.sortRows([&](int a, int b) {
        for (const auto& p : parts) {
            int c =
                p.text
                    ? (p.keys[static_cast<size_t>(a)] < p.keys[static_cast<size_t>(b)]
                           ? -1
                           : (p.keys[static_cast<size_t>(b)] < p.keys[static_cast<size_t>(a)] ? 1
                                                                                              : 0))
                    : compareValues(t.value(a, p.col), t.value(b, p.col));
            if (c != 0)
                return c < 0;
        }
        return false;
    });
}

WorkTable select(const DbfReader& source, const SelectOptions& options,
                 std::shared_ptr<const Collation> collation) {
    if (!collation)
        collation = std::make_shared<Collation>();
    std::vector<int> fields;
    if (options.columns.isEmpty()) {
        for (int i = 0; i < source.fieldCount(); ++i)
            fields.push_back(i);
    } else {
        for (const auto& name : options.columns)
            fields.push_back(source.requireField(name));
    }
    std::vector<Column> columns;
    for (int f : fields)
        columns.push_back(source.field(f).column());
    WorkTable out(options.name, columns, collation);

    RecordPredicate where(options.where, source, *collation);
    RecordDecoder decoder(source, fields);
    std::unordered_set<std::string> seen;
    const DbfLayout& layout = source.layout();
    source.scan([&](const RecordRef& rec) {
        if (!where(rec.data))
            return;
        if (options.distinct) {
            std::string key;
            for (int f : fields) {
                const DbfField& fd = source.field(f);
                if (fd.letter == 'M') {
                    key += source.value(rec.data, f).toText().toStdString();
                    key += '\0';
                } else {
                    key.append(rec.data + fd.offset, static_cast<size_t>(fd.length));
                }
            }
            if (layout.nullFlagsOffset >= 0)
                key.append(rec.data + layout.nullFlagsOffset,
                           static_cast<size_t>(layout.nullFlagsLength));
            if (!seen.insert(std::move(key)).second)
                return;
        }
        out.appendRow(decoder.decode(rec.data));
    });
    orderRows(out, options.orderBy);
    out.goTop();
    return out;
}

DbfReader openTable(const QString& folder, const QString& name) {
    QString path = findFile(folder, name + QStringLiteral(".dbf"));
    if (path.isEmpty())
        throw TableError(QStringLiteral("Brak tabeli %1 w folderze %2.").arg(name, folder));
    return DbfReader(path);
}

} // namespace table
