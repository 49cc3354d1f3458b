/*
 * Checks that selecting rows from a dbf file gives the right rows in the right order, whether the
 * condition is tested on stored bytes or on decoded values. The fixture writes a small file from a
 * seeded generator, and its tests compare one selection with another or with rows picked through
 * RowPredicate. A separate test writes a large file and rebuilds the expected rows from the
 * formulas that made it. In both cases the writer has gone out of scope before a DbfReader opens
 * the file.
 */
#include "platform/table/dbf_writer.h"
#include "platform/table/predicate.h"
#include "platform/table/selection.h"
#include "platform/table/table_error.h"
#include "support/qt_printers.h"

#include <QSet>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <random>

using namespace table;

namespace {

class SelectionTest : public ::testing::Test {
protected:
    void SetUp() override {
        path = dir.filePath("pol.dbf");
        DbfWriter::create(path, {Column::character("tu", 3), Column::character("rodz", 6),
                                 Column::character("agent", 2), Column::date("sdata"),
                                 Column::numeric("przyp", 12, 2), Column::memo("uwagi")});
        DbfWriter w(path);
        // The constant seed gives the same records on each run. A draw added, removed or moved in
        // the loop changes all the records after it.
        std::mt19937 rng(7);
        const char* tus[] = {"ABC", "DEF", "\"Q'", "GHI"};
        const char* kinds[] = {"101001", "201000", "300100", "10    "};
        // Record 0 is both dateless and deleted. Deletion hits every eleventh record, 0 to 396, so
        // 37 of the 400 are deleted and 363 stay live.
        for (int i = 0; i < 400; ++i) {
            QDate d = (i % 37 == 0) ? QDate() : QDate(2009, 1, 1).addDays(int(rng() % 900));
            // Amounts run from -200.00 to 1799.99 and agents from "00" to "11", so the limits
            // 100.0 and "05" used in the tests have rows on both sides.
            w.append({Value::text(tus[rng() % 4]), Value::text(kinds[rng() % 4]),
                      Value::text(QString::number(rng() % 12).rightJustified(2, '0')),
                      Value::date(d), Value::number((int(rng() % 200000) - 20000) / 100.0),
                      Value::text(i % 5 ? QString() : QStringLiteral("uwaga %1").arg(i))});
            if (i % 11 == 0)
                w.markDeleted(i);
        }
    }
    QTemporaryDir dir;
    QString path;
    std::shared_ptr<const Collation> collation = std::make_shared<Collation>();
};

// The condition evaluated on stored bytes during the scan selects exactly the rows that the
// same condition selects when evaluated on decoded values.
TEST_F(SelectionTest, ScanConditionAgreesWithEvaluationOnValues) {
    DbfReader r(path);
    // With no fields, condition or order given, this holds the live rows in file order, decoded.
    // It is the base that the predicate is evaluated on below.
    WorkTable all = select(r, {}, collation);
    std::mt19937 rng(99);
    // The prefixes cover a partial code, a full one, one with a quote, an empty one and "ABCD",
    // which is longer than the three-character column.
    const char* tuCodes[] = {"AB", "DEF", "\"Q", "", "ABCD"};
    const char* kindCodes[] = {"10", "20", "3001", "10    "};
    auto leaf = [&]() -> Condition {
        switch (rng() % 8) {
        case 0:
            return Condition::startsWith("tu", tuCodes[rng() % 5]);
        case 1:
            return Condition::startsWith("rodz", kindCodes[rng() % 4]);
        case 2:
            // The lower bound ends at 2009-12-25 at the latest and the upper one starts at
            // 2010-01-01, so the range is never reversed.
            return Condition::dateBetween("sdata", QDate(2009, 3, 1).addDays(int(rng() % 300)),
                                          QDate(2010, 1, 1).addDays(int(rng() % 400)));
        case 3:
            return Condition::compareDate("sdata", Compare(rng() % 6), QDate(2010, 6, 15));
        case 4:
            return Condition::compareNumber("przyp", Compare(rng() % 6), 100.0);
        case 5:
            return Condition::compareText("agent", Compare(rng() % 6), "05");
        case 6:
            return Condition::contains("uwagi", "uwaga 1");
        default:
            // A null lower bound is drawn here as well, on a column where some records have no
            // date.
            return Condition::dateBetween("sdata", QDate(), QDate(2010, 1, 1));
        }
    };
    for (int round = 0; round < 200; ++round) {
        std::vector<Condition> parts;
        int n = 1 + int(rng() % 3);
        for (int i = 0; i < n; ++i)
            parts.push_back(rng() % 5 == 0 ? Condition::negate(leaf()) : leaf());
        Condition c = rng() % 2 ? Condition::all(parts) : Condition::any(parts);
        WorkTable picked = select(r, {"t", {}, c, false, {}}, collation);
        RowPredicate onValues(c, all, *collation);
        // Holds row numbers of the unfiltered table. Both tables keep file order, so row i of the
        // selection must equal row expected[i].
        std::vector<int> expected;
        for (int i = 0; i < all.rowCount(); ++i) {
            if (onValues(i))
                expected.push_back(i);
        }
        ASSERT_EQ(picked.rowCount(), int(expected.size())) << c.describe().toStdString();
        for (size_t i = 0; i < expected.size(); ++i)
            ASSERT_EQ(picked.row(int(i)), all.row(expected[i])) << c.describe().toStdString();
    }
}

TEST_F(SelectionTest, CodesAreComparedLiterally) {
    DbfReader r(path);
    auto quoted =
        select(r, {"t", {"tu"}, Condition::startsWith("tu", "\"Q'"), false, {}}, collation);
    ASSERT_GT(quoted.rowCount(), 0);
    for (int i = 0; i < quoted.rowCount(); ++i)
        EXPECT_EQ(quoted.value(i, 0).toText(), QStringLiteral("\"Q'"));
    // Read as expression text, the inner quotes would end the literal and add a second test
    // matching "DEF". Taken as a plain prefix it fits no code, so the result is empty.
    auto injection =
        select(r, {"t", {}, Condition::startsWith("tu", "A\" OR tu=\"D"), false, {}}, collation);
    EXPECT_EQ(injection.rowCount(), 0);
    // A character that no stored code contains gives an empty result, not an exception.
    auto unencodable = select(
        r, {"t", {}, Condition::startsWith("tu", QString::fromUtf8("✓")), false, {}}, collation);
    EXPECT_EQ(unencodable.rowCount(), 0);
}

TEST_F(SelectionTest, DistinctKeepsTheFirstRowOfEachCombinationAndOrderIsStable) {
    DbfReader r(path);
    WorkTable all = select(r, {"all", {"tu", "rodz", "przyp"}, {}, false, {}}, collation);
    WorkTable d = select(r, {"d", {"tu", "rodz"}, {}, true, {}}, collation);
    // Four codes times four kinds give 16 combinations, and the seeded data contains them all.
    EXPECT_EQ(d.rowCount(), 16);
    // First occurrence order: the first row is the file's first live row.
    EXPECT_EQ(d.value(0, 0), all.value(0, 0));
    EXPECT_EQ(d.value(0, 1), all.value(0, 1));

    // Here przyp is column 1, while in the unordered table above it is column 2.
    WorkTable ordered = select(r, {"o", {"tu", "przyp"}, {}, false, {"tu"}}, collation);
    ASSERT_EQ(ordered.rowCount(), all.rowCount());
    for (int i = 1; i < ordered.rowCount(); ++i)
        ASSERT_LE(
            collation->compare(ordered.value(i - 1, 0).toText(), ordered.value(i, 0).toText()), 0);
    // Rows with equal keys keep the file's order: the przyp sequence of "ABC" is unchanged.
    std::vector<double> inFile, inOrder;
    for (int i = 0; i < all.rowCount(); ++i) {
        if (all.value(i, 0).toText() == "ABC")
            inFile.push_back(all.value(i, 2).toNumber());
    }
    for (int i = 0; i < ordered.rowCount(); ++i) {
        if (ordered.value(i, 0).toText() == "ABC")
            inOrder.push_back(ordered.value(i, 1).toNumber());
    }
    EXPECT_EQ(inFile, inOrder);
}

// The unknown name is tried in turn as a selected field, in the condition and in the order, since
// each place has to refuse it.
TEST_F(SelectionTest, UnknownFieldsAreRefused) {
    DbfReader r(path);
    EXPECT_THROW(select(r, {"t", {"brak"}, {}, false, {}}, collation), TableError);
    EXPECT_THROW(select(r, {"t", {}, Condition::startsWith("brak", "x"), false, {}}, collation),
                 TableError);
    EXPECT_THROW(select(r, {"t", {}, {}, false, {"brak"}}, collation), TableError);
}

} // namespace

// A table large enough to be scanned in stretches side by side: the rows, their order, the
// distinct rows and a range scan are what one pass in file order gives.
TEST(SelectionOfALargeTable, StretchesJoinBackInFileOrder) {
    QTemporaryDir dir;
    const QString path = dir.filePath("rata.dbf");
    const int count = 250000;
    DbfWriter::create(path, {Column::character("kod", 4), Column::numeric("n", 7, 0)});
    // The product stays within a 32-bit int: 249999 * 7919 is 1979742081. Raising the count beyond
    // about 271000 would overflow it. Record 1 gives 7919 % 613 = 563, so "K563".
    auto kod = [](int i) { return QStringLiteral("K%1").arg((i * 7919) % 613, 3, 10, QChar('0')); };
    auto deleted = [](int i) { return i % 1013 == 0; };
    {
        DbfWriter w(path);
        std::vector<std::vector<Value>> rows;
        for (int i = 0; i < count; ++i)
            rows.push_back({Value::text(kod(i)), Value::number(i)});
        w.appendAll(rows);
        // The step must stay equal to the divisor in the deleted lambda, from which the expected
        // rows are computed.
        for (int i = 0; i < count; i += 1013)
            w.markDeleted(i);
    }
    DbfReader r(path);
    const auto collation = std::make_shared<Collation>();

    // The condition uses kod although only n is returned, so a field need not be selected to be
    // tested.
    const WorkTable some =
        select(r, {"s", {"n"}, Condition::startsWith("kod", "K1"), false, {}}, collation);
    std::vector<double> want;
    for (int i = 0; i < count; ++i) {
        if (!deleted(i) && kod(i).startsWith("K1"))
            want.push_back(i);
    }
    std::vector<double> got;
    for (int row = 0; row < some.rowCount(); ++row)
        got.push_back(some.value(row, 0).toNumber());
    EXPECT_EQ(got, want);

    // Each code once, under the first live row that has it.
    const WorkTable codes = select(r, {"d", {"kod"}, {}, true, {}}, collation);
    QStringList wantCodes;
    QSet<QString> seen;
    // Record 0 is deleted, so "K563" from record 1 comes first and "K000" appears only with record
    // 613, as the last of the 613 codes.
    for (int i = 0; i < count; ++i) {
        if (!deleted(i) && !seen.contains(kod(i))) {
            seen.insert(kod(i));
            wantCodes << kod(i);
        }
    }
    QStringList gotCodes;
    for (int row = 0; row < codes.rowCount(); ++row)
        gotCodes << codes.value(row, 0).toText();
    EXPECT_EQ(gotCodes, wantCodes);

    std::vector<std::int64_t> ranged;
    // The end of the range is exclusive, and record 1013 is skipped because it is deleted.
    r.scanRange(1010, 1020, [&](const RecordRef& rec) { ranged.push_back(rec.index); });
    EXPECT_EQ(ranged,
              (std::vector<std::int64_t>{1010, 1011, 1012, 1014, 1015, 1016, 1017, 1018, 1019}));
}
