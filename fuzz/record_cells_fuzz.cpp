// Reads records made of the input's bytes both ways a pass may read them: the cells straight
// from the stored bytes (numbers, amounts in units of their last decimal, dates, months) and
// the values a selection decodes. The two must agree for every byte the file may hold.

#include "damaged_tables.h"
#include "platform/table/dbf_writer.h"
#include "platform/table/environment.h"
#include "platform/table/predicate.h"
#include "platform/table/record_cells.h"
#include "platform/table/selection.h"
#include "platform/table/table_error.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <optional>

namespace {

using table::Column;

// Two tables with the same columns but different code pages. They are made once, and later inputs
// replace their records, not the files' layout.
struct Tables {
    QString folder = fuzzing::scratchFolder(QStringLiteral("record_cells_fuzz"));
    std::shared_ptr<const table::Collation> collation = table::Environment().sharedCollation();
    std::vector<std::pair<QString, fuzzing::RecordSlot>> written;

    Tables() {
        // With two, none and three decimals, the numeric columns make the units check both scale
        // an amount up (b in hundredths) and round it (c in whole units).
        const std::vector<Column> columns = {
            Column::character(QStringLiteral("k"), 6), Column::numeric(QStringLiteral("a"), 12, 2),
            Column::numeric(QStringLiteral("b"), 4, 0), Column::numeric(QStringLiteral("c"), 10, 3),
            Column::date(QStringLiteral("d"))};
        const table::CodePage pages[] = {table::CodePage::windows1250(),
                                         table::CodePage::fromMark(0x64)};
        for (const table::CodePage& page : pages) {
            const QString path = folder + QStringLiteral("/t%1.dbf").arg(written.size());
            table::DbfWriter::create(path, columns, page);
            written.emplace_back(path, fuzzing::RecordSlot(path));
        }
    }
};

Tables& tables() {
    static Tables t;
    return t;
}

// Aborts so that the fuzzer records a disagreement as a crash. A record or field of -1 means the
// failure belongs to no single one.
[[noreturn]] void fail(const char* what, std::int64_t record, int field) {
    std::fprintf(stderr, "%s: record %lld field %d\n", what, static_cast<long long>(record), field);
    std::abort();
}

// NaN differs from itself under ==, so two readings that both give NaN need the second test to
// count as equal.
bool same(double a, double b) {
    return a == b || (std::isnan(a) && std::isnan(b));
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    fuzzing::startUp(argc, argv, nullptr);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Tables& t = tables();
    fuzzing::ByteCursor in(data, size);
    // The first byte picks the table by remainder: 6 gives t0.dbf and 7 gives t1.dbf. The other
    // bytes become its records, written before the reader below opens the path.
    const auto& [path, slot] = t.written[in.byte() % t.written.size()];
    slot.fill(in.rest(), false);

    const table::DbfReader reader(path);
    const table::RecordCells cells(reader);
    std::optional<table::WorkTable> read;
    try {
        // The empty condition list filters nothing, so the rows should match the scanned records
        // one for one; the cell comparison and the final count rest on that.
        read = table::select(reader, {}, t.collation);
    } catch (const table::TableError& e) {
        // A record that cannot be read (a deletion flag neither blank nor '*') is refused.
        if (e.message().isEmpty())
            fail("no message", -1, -1);
        return 0;
    }
    const table::WorkTable& selected = *read;

    // Date conditions tested on the stored bytes keep what the same condition keeps of the
    // decoded date.
    using table::Compare;
    using table::Condition;
    // The bounds sit at calendar edges: first and last days of years, a leap day, and days around
    // the end of February in 1900, which had no leap day, and 2000, which had one. The last
    // condition adds a text test and so takes the And branch below.
    static const std::vector<Condition> conditions = {
        Condition::dateBetween(QStringLiteral("d"), QDate(2024, 1, 1), QDate(2024, 12, 31)),
        Condition::dateBetween(QStringLiteral("d"), QDate(1999, 2, 28), QDate(2000, 3, 1)),
        Condition::compareDate(QStringLiteral("d"), Compare::Less, QDate(2024, 6, 15)),
        Condition::compareDate(QStringLiteral("d"), Compare::GreaterEqual, QDate(1900, 2, 28)),
        Condition::compareDate(QStringLiteral("d"), Compare::Equal, QDate(2024, 2, 29)),
        Condition::all(
            {Condition::compareDate(QStringLiteral("d"), Compare::Greater, QDate(2023, 12, 31)),
             Condition::startsWith(QStringLiteral("k"), QStringLiteral("A"))}),
    };
    const int d = reader.requireField(u"d");
    for (const Condition& c : conditions) {
        const table::RecordPredicate onBytes(c, reader, *t.collation);
        const table::PredicateNode decoded = table::resolveCondition(
            c, [&](const QString& name) { return reader.requireField(name); });
        reader.scan([&](const table::RecordRef& rec) {
            // An And is taken apart one level deep, each part matched on its own field. Other
            // conditions are matched on field d, so a nested And, or a single condition on another
            // column, would need its own handling here.
            const bool general =
                decoded.kind == Condition::Kind::And
                    ? std::all_of(decoded.parts.begin(), decoded.parts.end(),
                                  [&](const table::PredicateNode& n) {
                                      return table::matchesValue(n, reader.value(rec.data, n.field),
                                                                 *t.collation);
                                  })
                    : table::matchesValue(decoded, reader.value(rec.data, d), *t.collation);
            if (onBytes(rec.data) != general) {
                std::fprintf(stderr, "date \"%.8s\": %d on the bytes, %d decoded\n",
                             rec.data + reader.field(d).offset, onBytes(rec.data), general);
                fail("date condition", rec.index, d);
            }
        });
    }
    // Position in the selection, moved on once per scanned record. The pairing holds because scan
    // and select are expected to visit the same records in the same order.
    int row = 0;
    reader.scan([&](const table::RecordRef& rec) {
        for (int f = 0; f < reader.fieldCount(); ++f) {
            const table::DbfField& field = reader.field(f);
            if (!cells.direct(f))
                continue;
            const table::Value v = selected.value(row, f);
            if (field.letter == 'N') {
                const double n = cells.number(rec.data, f);
                if (!same(n, v.toNumber()))
                    fail("number", rec.index, f);
                // The amount in units of any decimals, the field's own among them.
                for (int decimals : {0, 2, field.decimals}) {
                    // Beyond 2^53 units an amount has no exact whole number: the blank 0.
                    const double scaled = n * std::pow(10.0, decimals);
                    // llround takes halves away from zero: 12.5 in whole units is 13, and -12.5 is
                    // -13. NaN fails the comparison and so also expects 0.
                    const std::int64_t want =
                        std::fabs(scaled) < 0x1p53 ? std::llround(scaled) : std::int64_t{0};
                    const std::int64_t got = cells.units(rec.data, f, decimals);
                    if (got != want) {
                        std::fprintf(stderr, "\"%.*s\" in units of %d decimals: %lld, not %lld\n",
                                     field.length, rec.data + field.offset, decimals,
                                     static_cast<long long>(got), static_cast<long long>(want));
                        fail("units", rec.index, f);
                    }
                }
            } else if (field.letter == 'D') {
                const QDate d = v.toDate();
                if (cells.date(rec.data, f) != d)
                    fail("date", rec.index, f);
                // Months form one running number: December 2023 is 2023 * 12 + 11 = 24287 and
                // January 2024 is 24288. An invalid date expects -1.
                const int month = d.isValid() ? d.year() * 12 + d.month() - 1 : -1;
                if (cells.month(rec.data, f) != month)
                    fail("month", rec.index, f);
            }
        }
        ++row;
    });
    // The loop looks up rows just for scanned records, so surplus rows in the selection would go
    // unnoticed without this count.
    if (row != selected.rowCount())
        fail("rows", row, -1);
    return 0;
}
