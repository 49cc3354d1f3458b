#include "platform/table/selection.h"

#include "platform/table/file_lookup.h"
#include "platform/table/in_stretches.h"
#include "platform/table/predicate.h"
#include "platform/table/record_decoder.h"
#include "platform/table/table_error.h"

#include <algorithm>
#include <future>
#include <unordered_set>

namespace table {

namespace {

// Tables with at least this many records are selected in stretches side by side.
constexpr std::int64_t kStretchedFrom = 200000;
constexpr int kPiecesPerWorker = 4;

// The key that tells distinct rows apart: the stored bytes of the copied fields (a memo's
// text), and the null flags.
std::string distinctKey(const DbfReader& source, const std::vector<int>& fields,
                        const char* record) {
    std::string key;
    for (int f : fields) {
        const DbfField& fd = source.field(f);
        if (fd.letter == 'M') {
            key += source.value(record, f).toText().toStdString();
            key += '\0';
        } else {
            key.append(record + fd.offset, static_cast<size_t>(fd.length));
        }
    }
    const DbfLayout& layout = source.layout();
    if (layout.nullFlagsOffset >= 0)
        key.append(record + layout.nullFlagsOffset, static_cast<size_t>(layout.nullFlagsLength));
    return key;
}

// The rows one stretch of records gives, and their distinct keys when those are asked for.
struct Stretch {
    WorkTable rows;
    std::vector<std::string> keys;
};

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

    const RecordPredicate where(options.where, source, *collation);
    // A large table is scanned in stretches of records side by side, each decoded into rows
    // of its own, and the stretches joined back in file order: the same table as one pass,
    // in a fraction of the time. Memo texts are read through the reader's one memo file, so
    // a selection that reads them stays on one thread.
    bool readsMemo = where.readsMemo();
    for (int f : fields)
        readsMemo = readsMemo || source.field(f).letter == 'M';
    const std::int64_t records = source.recordCount();
    const int workers = readsMemo ? 1 : workersFor(records, kStretchedFrom);

    // Tables in date order hold a period's rows together: pieces of the table handed out one
    // after another share them among the threads, where one stretch a thread would leave the
    // decoding of them all to two or three.
    const int pieces = workers == 1 ? 1 : workers * kPiecesPerWorker;
    std::vector<Stretch> stretches;
    for (int p = 0; p < pieces; ++p)
        stretches.push_back(Stretch{WorkTable(options.name, columns, collation), {}});
    auto selectStretch = [&](int p, std::int64_t first, std::int64_t end) {
        Stretch& stretch = stretches[static_cast<size_t>(p)];
        RecordDecoder decoder(source, fields);
        std::unordered_set<std::string> seen; // a later repeat in the stretch is never first
        // Room for every record of the stretch: the cells then never move while the stretch
        // grows, and the pages of room left unwritten are never given memory.
        if (pieces > 1)
            stretch.rows.reserveRows(static_cast<int>(end - first));
        source.scanRange(first, end, [&](const RecordRef& rec) {
            if (!where(rec.data))
                return;
            if (options.distinct) {
                std::string key = distinctKey(source, fields, rec.data);
                if (!seen.insert(key).second)
                    return;
                if (pieces > 1)
                    stretch.keys.push_back(std::move(key));
            }
            decoder.decodeInto(rec.data, stretch.rows);
        });
    };
    inPieces(workers, pieces, records, selectStretch);

    if (workers == 1) {
        out.appendRowsOf(std::move(stretches.front().rows));
    } else if (!options.distinct) {
        std::vector<WorkTable> parts;
        parts.reserve(stretches.size());
        for (auto& stretch : stretches)
            parts.push_back(std::move(stretch.rows));
        stretches.clear();
        out.appendRowsOf(parts);
    } else {
        // The first row of each combination in file order: the earliest stretch that has it.
        std::unordered_set<std::string> seen;
        for (auto& stretch : stretches) {
            for (int r = 0; r < stretch.rows.rowCount(); ++r) {
                if (seen.insert(std::move(stretch.keys[static_cast<size_t>(r)])).second)
                    out.appendRowOf(stretch.rows, r);
            }
        }
    }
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
