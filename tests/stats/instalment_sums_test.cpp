/*
 * Checks how InstalmentSums folds instalment records into one row per combination of the requested
 * columns other than kwzap, with kwzap summed. The calls go in a fixed order: prepare with the
 * number of stretches, add for each record with its stretch number, then take, which yields the
 * finished work table. The number of stretches is varied because rows, order and totals must not
 * depend on how the records were shared out. The last test covers an amount type for which nothing
 * is folded.
 */
#include "agency_fixture.h"
#include "platform/table/dbf_writer.h"
#include "platform/table/environment.h"
#include "stats/instalment_sums.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

using fixture::Agency;
using fixture::d;
using fixture::Folder;
using fixture::instalment;
using fixture::policy;

namespace {

// Each row as "tu agent [sdata] kwzap", "undated" for an empty date.
QStringList rows(const table::WorkTable& t) {
    QStringList out;
    const bool dated = t.columnIndex(u"sdata") >= 0;
    for (int i = 0; i < t.rowCount(); ++i) {
        QString row = t.value(i, "tu").toText() + u' ' + t.value(i, "agent").toText() + u' ';
        if (dated) {
            const QDate date = t.value(i, "sdata").toDate();
            row += (date.isValid() ? table::Environment::formatDate(date) : "undated") + u' ';
        }
        out << row + QString::number(t.value(i, "kwzap").toNumber(), 'f', 2);
    }
    return out;
}

// The instalments of a folder summed, the records shared out in `stretches` blocks in file
// order, as the correction's pass hands them out.
table::WorkTable summed(Folder& f, const QStringList& columns, const table::Condition& where,
                        int stretches) {
    const table::DbfReader& rata = f.sources().rata;
    stats::InstalmentSums sums(rata, columns, where, f.collation());
    sums.prepare(stretches);
    const std::int64_t n = rata.recordCount();
    rata.scan([&](const table::RecordRef& rec) {
        // Maps records 0 to n-1 onto stretches 0 to stretches-1 without ever going back. With the
        // sample's 15 records in 2 stretches, records 0-7 go to stretch 0 and 8-14 to stretch 1,
        // so p's ten payments are split 8 and 2 and have to be joined again in the result.
        sums.add(static_cast<int>(rec.index * stretches / n), rec.data);
    });
    return sums.take(QStringLiteral("rata2"));
}

Agency sample() {
    Agency a = Agency::standard();
    const auto p = policy("ABC", "301001", "1", "07", d("10-03-2010"), 0, 0);
    const auto q = policy("DEF", "301001", "2", "02", d("10-04-2010"), 0, 0);
    const auto r = policy("ABC", "201001", "3", "02", d("10-04-2010"), 0, 0);
    a.pol = {p, q, r};
    // Ten payments of 0.1: 0.9999999999999999 added up as doubles, 1 in cents.
    for (int i = 0; i < 10; ++i)
        a.rata.push_back(instalment(p, d("05-01-2010").addDays(i * 20), 0.1));
    // q and r alternate from here, so their second payments, 2 and 1, must find the rows opened by
    // 3 and 4 instead of starting new ones.
    a.rata.push_back(instalment(q, d("20-02-2010"), 3));
    a.rata.push_back(instalment(r, QDate(), 4)); // no date
    a.rata.push_back(instalment(q, d("21-02-2010"), 2));
    a.rata.push_back(instalment(r, QDate(), 1));
    // Same company and agent as p: if counted, it would turn p's 1.00 into 1001.00.
    auto deleted = instalment(p, d("05-01-2010"), 1000);
    deleted.deleted = true;
    a.rata.push_back(deleted);
    return a;
}

} // namespace

TEST(InstalmentSums, oneRowPerCombinationInTheOrderFirstMetWhateverTheStretches) {
    Folder f(sample());
    const QStringList columns{"tu", "agent", "kwzap"};
    for (int stretches : {1, 2, 3, 7}) {
        SCOPED_TRACE(stretches);
        const table::WorkTable t = summed(f, columns, table::Condition::always(), stretches);
        EXPECT_EQ(rows(t), (QStringList{"ABC 07 1.00", "DEF 02 5.00", "ABC 02 5.00"}));
        // The row text has two decimals and would read 1.00 even for 0.9999999999999999, so the
        // exact total is checked on the number itself.
        EXPECT_EQ(t.number(0, t.requireColumn(u"kwzap")), 1.0);
    }
    // Only the instalments that satisfy the condition count.
    EXPECT_EQ(rows(summed(f, columns, table::Condition::startsWith("tu", "DEF"), 3)),
              (QStringList{"DEF 02 5.00"}));
}

TEST(InstalmentSums, aDateStandsForItsMonthAndNoDateForItself) {
    Folder f(sample());
    // With 4 stretches, the payments of 06-03 (record 3) and 26-03 (record 4) fall on either side
    // of a boundary; they must still make one row, dated by the first met.
    const QStringList columns{"tu", "agent", "sdata", "kwzap"};
    for (int stretches : {1, 4}) {
        SCOPED_TRACE(stretches);
        // p's payments fall on 05-01, 25-01, 14-02, 06-03, ... 07-07: 2, 1, 2, 1, 2, 1, 1 a month.
        EXPECT_EQ(rows(summed(f, columns, table::Condition::always(), stretches)),
                  (QStringList{
                      "ABC 07 05-01-2010 0.20", "ABC 07 14-02-2010 0.10", "ABC 07 06-03-2010 0.20",
                      "ABC 07 15-04-2010 0.10", "ABC 07 05-05-2010 0.20", "ABC 07 14-06-2010 0.10",
                      "ABC 07 04-07-2010 0.10", "DEF 02 20-02-2010 5.00", "ABC 02 undated 5.00"}));
    }
}

TEST(InstalmentSums, anAmountKeptAsADoubleLeavesEveryInstalmentARowOfItsOwn) {
    // A double keeps more decimals than its column names: summed in cents, 1.005 would be lost.
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath("rata.dbf");
    table::DbfWriter::create(path, {table::Column::character("tu", 3),
                                    table::Column::character("agent", 2),
                                    table::Column{"kwzap", table::FieldType::Double, 8, 2, false}});
    {
        table::DbfWriter w(path);
        w.appendAll(
            {{table::Value::text("ABC"), table::Value::text("07"), table::Value::number(1.005)},
             {table::Value::text("ABC"), table::Value::text("07"), table::Value::number(2.5)},
             {table::Value::text("DEF"), table::Value::text("02"), table::Value::number(3)}});
    }
    const table::DbfReader rata(path);
    const auto collation = table::Environment().sharedCollation();
    stats::InstalmentSums sums(rata, {"tu", "agent", "kwzap"}, table::Condition::always(),
                               collation);
    sums.prepare(2);
    // The two ABC records share a stretch as well as a key, yet stay apart as 1.005 and 2.5, not
    // 3.505. DEF, alone in the second stretch, comes after them.
    rata.scan([&](const table::RecordRef& rec) { sums.add(rec.index < 2 ? 0 : 1, rec.data); });
    const table::WorkTable t = sums.take("rata2");
    ASSERT_EQ(t.rowCount(), 3);
    const int kwzap = t.requireColumn(u"kwzap");
    EXPECT_EQ(t.number(0, kwzap), 1.005);
    EXPECT_EQ(t.number(1, kwzap), 2.5);
    EXPECT_EQ(t.value(2, "tu").toText(), "DEF");
}
