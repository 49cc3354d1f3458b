/*
 * Checks that GroupSums gives the same counts and amounts whichever way it reaches the rows. The
 * first test compares it with whole-hundredth totals worked out from the row number alone. The
 * second writes a DBF file, lets GroupSums read the records in place, and compares the result with
 * a GroupSums over rows copied out by table::select. In both, a figure is addressed by the code's
 * position in the list, then the part (motor or not), then the month.
 */
#include "platform/table/dbf_writer.h"
#include "platform/table/selection.h"
#include "stats/group_sums.h"

#include <QSet>
#include <QTemporaryDir>
#include <array>
#include <gtest/gtest.h>

using table::Column;
using table::Value;

namespace {

// Many rows, so the sums are taken in stretches side by side: every figure must be what a
// walk over the rows one by one gives, whatever the stretches.
table::WorkTable manyRows(int count) {
    table::WorkTable t(QStringLiteral("pol2"),
                       {Column::character("tu", 3), Column::character("rodz", 6),
                        Column::date("sdata"), Column::numeric("przyp", 12, 2),
                        Column::numeric("ink0", 12, 2)});
    const std::array<QString, 4> companies = {"ABC", "ABD", "XYZ", "AB "};
    const std::array<QString, 3> kinds = {"101001", "301001", "201002"};
    // The row number alone decides every value. Row 17 is ABD, 201002, 01-06-2024, przyp 0.17 and
    // ink0 -0.04. The expected side repeats the same remainders, so a change to one here must be
    // made there too.
    for (int r = 0; r < count; ++r)
        t.appendRow({Value::text(companies[static_cast<size_t>(r % 4)]),
                     Value::text(kinds[static_cast<size_t>(r % 3)]),
                     r % 11 == 0 ? Value::emptyDate() : Value::date(QDate(2024, 1 + r % 12, 1)),
                     Value::number((r % 997) / 100.0), Value::number(-(r % 13) / 100.0)});
    return t;
}

} // namespace

TEST(GroupSums, manyRowsGiveTheSumsOfARowByRowWalk) {
    const int n = 120001;
    const table::WorkTable rows = manyRows(n);
    // "AB" takes the rows of ABC, ABD and "AB "; "ABC" only its own; "QQQ" none.
    const std::vector<QString> codes = {"AB", "ABC", "QQQ"};
    // Two parts and twelve months from January 2024, so month 0 is January and a row dated in
    // month 1 + r % 12 lands in bucket r % 12.
    const stats::GroupSums sums({{&rows, "przyp", "ink0"}}, "tu", codes,
                                stats::Buckets{true, 12, QDate(2024, 1, 1)});

    struct Expected {
        std::int64_t przyp = 0, ink0 = 0;
        int count = 0;
    };
    // Zeroed at the start: nothing is ever added for QQQ, so the comparison also demands zeros for
    // a code that no row matches.
    Expected want[3][2][12] = {};
    for (int r = 0; r < n; ++r) {
        if (r % 11 == 0)
            continue;                        // no date: in no month
        const int part = r % 3 == 1 ? 1 : 0; // 301001 is not motor
        const int month = r % 12;
        // A row is added to each code it begins with, not just to the first match: an ABC row
        // counts under both AB and ABC. Row 17 (ABD) goes to group 0 only, part 0, month 5, adding
        // 17 and -4.
        for (int g : {0, 1}) {
            if (g == 1 && r % 4 != 0)
                continue;
            if (g == 0 && r % 4 == 2)
                continue; // XYZ
            Expected& e = want[g][part][month];
            e.przyp += r % 997;
            e.ink0 -= r % 13;
            ++e.count;
        }
    }
    for (int g = 0; g < 3; ++g) {
        for (int part = 0; part < 2; ++part) {
            for (int month = 0; month < 12; ++month) {
                const Expected& e = want[g][part][month];
                SCOPED_TRACE(testing::Message() << g << " " << part << " " << month);
                EXPECT_EQ(sums.count(g, part, month), e.count);
                EXPECT_DOUBLE_EQ(sums.przyp(g, part, month), static_cast<double>(e.przyp) / 100);
                EXPECT_DOUBLE_EQ(sums.ink0(g, part, month), static_cast<double>(e.ink0) / 100);
            }
        }
    }
    EXPECT_GT(sums.count(0, 0, 0), 0);
}

namespace {

// Every figure of two sums, bucket by bucket.
void expectSameFigures(const stats::GroupSums& got, const stats::GroupSums& want, int groups,
                       int parts, int months) {
    for (int g = 0; g < groups; ++g) {
        for (int part = 0; part < parts; ++part) {
            for (int month = 0; month < months; ++month) {
                SCOPED_TRACE(testing::Message() << g << " " << part << " " << month);
                EXPECT_EQ(got.count(g, part, month), want.count(g, part, month));
                EXPECT_EQ(got.przyp(g, part, month), want.przyp(g, part, month));
                EXPECT_EQ(got.ink0(g, part, month), want.ink0(g, part, month));
            }
        }
    }
}

} // namespace

// Records summed where they are read, in stretches side by side, give what their rows copied
// into a work table give: codes with letters of the page, deleted records, blank amounts and
// dates, a nullable amount (which is selected instead); and, one row per key, what the first
// copied row of each key gives, keys met again in later stretches.
TEST(GroupSums, recordsSummedInTheFileGiveTheSumsOfTheirCopiedRows) {
    QTemporaryDir dir;
    const QString path = dir.filePath("pol.dbf");
    table::DbfWriter::create(path,
                             {Column::character("tu", 3), Column::character("rodz", 6),
                              Column::character("agent", 2), Column::date("sdata"),
                              Column::numeric("przyp", 12, 2), Column::numeric("ink0", 12, 2, true),
                              Column::character("pol", 12)});
    const int n = 210001;
    const std::array<QString, 5> companies = {"ABC", "ABD", "ŁAD", "AB ", "XYZ"};
    const std::array<QString, 4> kinds = {"101001", "301001", "201002", "202001"};
    {
        table::DbfWriter w(path);
        std::vector<std::vector<Value>> rows;
        // A pol number comes back every 70000 rows with the same company, kind and agent, since 5,
        // 4 and 7 divide 70000, but with another date and other amounts. Rows 1 and 70001 are both
        // ABD with pol 1, dated 02-02-2023 and 02-06-2024, so the figures depend on which of them
        // is kept as the first.
        for (int r = 0; r < n; ++r)
            rows.push_back({Value::text(companies[static_cast<size_t>(r % 5)]),
                            Value::text(kinds[static_cast<size_t>(r % 4)]),
                            Value::text(r % 7 == 0 ? "" : "0" + QString::number(r % 7)),
                            r % 13 == 0
                                ? Value::emptyDate()
                                : Value::date(QDate(2023 + (r / 12) % 3, 1 + r % 12, 1 + r % 28)),
                            r % 17 == 0 ? Value() : Value::number((r % 9973) / 100.0 - 20),
                            r % 19 == 0 ? Value() : Value::number((r % 311) / 100.0),
                            Value::text(QString::number(r % 70000))});
        w.appendAll(rows);
        for (int r = 0; r < n; r += 1009)
            w.markDeleted(r);
    }
    const table::DbfReader pol(path);
    const auto collation = std::make_shared<const table::Collation>();

    struct Case {
        const char* codeField;
        std::vector<QString> codes;
        stats::Buckets buckets;
        table::Condition where;
        const char* ink0;
        QStringList distinctBy = {};
    };
    const table::Condition in2024 =
        table::Condition::dateBetween("sdata", QDate(2024, 1, 1), QDate(2024, 12, 31));
    // AB stands twice in the first list and overlaps ABC; each position is compared on its own.
    // The month windows differ too: 30 months from January 2023 end with June 2025 and leave later
    // rows out, while 36 reach the end of 2025.
    const Case cases[] = {
        {"tu", {"AB", "ABC", "ŁAD", "QQQ", "AB"}, {true, 12, QDate(2024, 1, 1)}, in2024, ""},
        {"rodz", {"10", "301001", "2"}, {}, table::Condition::always(), ""},
        {"agent",
         {"01", "06", ""},
         {true, 0, {}},
         table::Condition::all({in2024, table::Condition::startsWith("tu", "AB")}),
         ""},
        {"tu",
         {"ABD", "XYZ"},
         {false, 30, QDate(2023, 1, 1)},
         table::Condition::always(),
         "ink0"}, // a NULL-able amount: the rows are selected first
        {"tu", {"AB", "ABC", "ŁAD"}, {true, 12, QDate(2024, 1, 1)}, in2024, "", {"tu", "pol"}},
        {"agent", {"01", "0"}, {}, table::Condition::always(), "", {"pol"}},
        {"rodz",
         {"10", "2"},
         {false, 36, QDate(2023, 1, 1)},
         table::Condition::startsWith("tu", "A"),
         "ink0",
         {"tu", "pol"}},
    };
    // The first row of each key in the rows' order, by the keys' texts.
    auto firstRows = [](const table::WorkTable& rows, const QStringList& key) {
        table::WorkTable out(rows.name(), rows.columns(), rows.sharedCollation());
        QSet<QString> seen;
        for (int r = 0; r < rows.rowCount(); ++r) {
            QStringList parts;
            for (const auto& f : key)
                parts << rows.value(r, f).toText();
            // The separator keeps the key parts apart: without it, AB with C and A with BC would
            // join into the same text and the second row would be lost.
            if (!seen.contains(parts.join(QChar(0x1F)))) {
                seen.insert(parts.join(QChar(0x1F)));
                out.appendRowOf(rows, r);
            }
        }
        return out;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.codeField);
        table::SelectOptions options;
        options.columns = {c.codeField, "rodz", "sdata", "przyp", "ink0"};
        // The code field already opens the list; when it is rodz, the fixed second entry would
        // name the same column twice.
        if (QString(c.codeField) == "rodz")
            options.columns.removeAt(1);
        for (const auto& f : c.distinctBy) {
            if (!options.columns.contains(f))
                options.columns << f;
        }
        options.where = c.where;
        // The condition is applied before the first rows are picked. Under in2024, row 1 of 2023
        // drops out and row 70001 becomes the first of its key; the direct sums have to choose in
        // the same order.
        table::WorkTable copied = table::select(pol, options, collation);
        if (!c.distinctBy.isEmpty()) {
            const int all = copied.rowCount();
            copied = firstRows(copied, c.distinctBy);
            // Fails if the selected rows held no repeated key, because picking first rows would
            // then change nothing and the case would prove nothing.
            EXPECT_LT(copied.rowCount(), all);
        }
        const stats::GroupSums want({{&copied, "przyp", c.ink0}}, c.codeField, c.codes, c.buckets);
        // No work table is given here, so the figures have to come from the reader, with the
        // condition, collation and key passed along for GroupSums to apply itself.
        const stats::GroupSums got(
            {{nullptr, "przyp", c.ink0, &pol, c.where, collation, c.distinctBy}}, c.codeField,
            c.codes, c.buckets);
        const int groups = static_cast<int>(c.codes.size());
        expectSameFigures(got, want, groups, c.buckets.split ? 2 : 1,
                          std::max(c.buckets.months, 1));
        EXPECT_GT(want.count(0), 0);
    }
}
