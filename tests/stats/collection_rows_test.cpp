#include "agency_fixture.h"
#include "platform/table/dbf_writer.h"
#include "stats/extraction.h"
#include "stats/period_figures.h"
#include "stats/slowniki.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <random>

using fixture::Agency;
using fixture::d;
using fixture::Folder;
using enum stats::Grouping;
using enum stats::Measure;

namespace {

// An agency large enough that the policy rows, the key groups and the instalments are all
// taken in pieces side by side: policies with annexes and renewals (more rows of one key),
// series with letters of the code page, deleted rows, instalments of period policies dated
// inside, before, after and nowhere, and instalments of policies of no period row.
Agency largeAgency() {
    Agency a = Agency::standard();
    std::mt19937 random(20261222);
    auto pick = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
    const QStringList companies = {"ABC", "DEF", "ŁAD", "XYZ"};
    const QStringList kinds = {"101001", "201001", "301001", "301002"};
    const QStringList agents = {"07", "02", "03", ""};
    const QStringList series = {"AA", "ŻŁ", "", "ŚĆ"};
    const QDate first(2009, 1, 1);
    while (a.pol.size() < 205000) {
        fixture::Policy p = fixture::policy(
            companies[pick(4)], kinds[pick(4)], QString::number(a.pol.size() % 90000),
            agents[pick(4)], first.addDays(pick(3 * 365)), (pick(200000) - 20000) / 100.0,
            (pick(150000) - 10000) / 100.0);
        p.ser = series[pick(4)];
        p.rek = QString::number(pick(3));
        p.deleted = pick(97) == 0;
        if (pick(10) == 0)
            p.sdata = QDate(); // no date: in no period
        a.pol.push_back(p);
        if (pick(4) == 0) { // an annex: the same key, another date and amounts
            fixture::Policy annex = p;
            annex.sdata = first.addDays(pick(3 * 365));
            annex.ink0 = pick(5000) / 100.0;
            a.pol.push_back(annex);
        }
    }
    for (size_t i = 0; a.rata.size() < 230000; i = (i + 7919) % a.pol.size()) {
        const fixture::Policy& p = a.pol[i];
        const QDate paid = pick(15) == 0 ? QDate() : first.addDays(pick(4 * 365) - 200);
        fixture::Instalment in = fixture::instalment(p, paid, (pick(80000) - 3000) / 100.0);
        in.deleted = pick(101) == 0;
        if (pick(9) == 0)
            in.pol = QStringLiteral("X") + in.pol; // a policy no row has
        a.rata.push_back(in);
    }
    return a;
}

stats::StatRequest request(Folder& f, stats::Grouping grouping, stats::Measure measure, bool split,
                           bool byMonth) {
    stats::StatRequest r;
    r.grouping = grouping;
    r.measure = measure;
    r.split = split;
    r.breakdown = byMonth ? stats::Breakdown::Months : stats::Breakdown::Totals;
    r.yod = d("15-02-2010");
    r.ydo = d("14-02-2011");
    stats::slowniki(r, f.lists());
    return r;
}

} // namespace

// The collection measures' rows taken from the records in flat blocks and corrected there give
// every figure their selected, corrected rows give, for each grouping, with the split and
// month by month, and so do the instalments summed beside them.
TEST(CollectionRows, giveTheFiguresOfTheSelectedRows) {
    Folder f(largeAgency());
    struct Case {
        stats::Grouping grouping;
        stats::Measure measure;
        bool split, byMonth;
        std::vector<QString> codes;
    };
    const std::vector<QString> companies = {"ABC", "DEF", "ŁAD", "AB", "QQQ"};
    const std::vector<QString> kinds = {"10", "101001", "301001", "3", "2"};
    const std::vector<QString> agents = {"07", "02", "0", "", "99"};
    const Case cases[] = {
        {Companies, PremiumAndCollections, false, false, companies},
        {Agents, Collections, false, false, agents},
        {Kinds, PremiumAndCollections, true, false, kinds},
        {Companies, Collections, true, true, companies},
        {Agents, PremiumAndCollections, false, true, agents},
        {Kinds, Collections, true, true, kinds},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.grouping << ", " << c.measure << ", split " << c.split
                                        << ", by month " << c.byMonth);
        stats::StatRequest copiedRequest = request(f, c.grouping, c.measure, c.split, c.byMonth);
        stats::StatRequest gatheredRequest = copiedRequest;
        const stats::PeriodRows copied =
            stats::periodRows(copiedRequest, f.sources(), f.collation(), stats::PolicyRows::Copied);
        const stats::PeriodRows gathered = stats::periodRows(
            gatheredRequest, f.sources(), f.collation(), stats::PolicyRows::ReadWhereSummed);
        ASSERT_TRUE(gathered.collected.has_value());
        EXPECT_FALSE(copied.collected.has_value());
        EXPECT_EQ(gathered.collected->size(), copied.table.rowCount());
        EXPECT_GT(copied.table.rowCount(), 50000);
        EXPECT_EQ(gatheredRequest.xnazbazw, copiedRequest.xnazbazw);
        // The instalments summed by fewer fields: no more rows than when the key's count too.
        EXPECT_LE(gathered.instalments.rowCount(), copied.instalments.rowCount());
        EXPECT_GT(gathered.instalments.rowCount(), 0);

        const int months = c.byMonth ? 13 : 0;
        const stats::Buckets buckets{c.split, months, copiedRequest.yod};
        const QString codeField = stats::groupCodeField(c.grouping);
        const stats::GroupSums want(stats::sumSources(copied), codeField, c.codes, buckets);
        const stats::GroupSums got(stats::sumSources(gathered), codeField, c.codes, buckets);
        // Only the policy rows, so that a fault in their correction cannot hide behind the
        // instalments' sums.
        const stats::GroupSums wantRows({{&copied.table, "przyp", "ink0"}}, codeField, c.codes,
                                        buckets);
        const stats::GroupSums gotRows(
            {stats::SumSource{nullptr, {}, {}, nullptr, {}, {}, {}, &*gathered.collected}},
            codeField, c.codes, buckets);
        bool corrected = false;
        for (int g = 0; g < static_cast<int>(c.codes.size()); ++g) {
            for (int part = 0; part < (c.split ? 2 : 1); ++part) {
                for (int m = 0; m < std::max(months, 1); ++m) {
                    SCOPED_TRACE(testing::Message() << g << " " << part << " " << m);
                    // Counts are no figure of these measures: instalments summed by other
                    // fields make other rows.
                    EXPECT_EQ(got.przyp(g, part, m), want.przyp(g, part, m));
                    EXPECT_EQ(got.ink0(g, part, m), want.ink0(g, part, m));
                    EXPECT_EQ(gotRows.count(g, part, m), wantRows.count(g, part, m));
                    EXPECT_EQ(gotRows.ink0(g, part, m), wantRows.ink0(g, part, m));
                    corrected = corrected || gotRows.ink0(g, part, m) != 0;
                }
            }
        }
        EXPECT_TRUE(corrected);
    }
}

// Rows whose cells would have to be decoded the selection's way (here a NULL-able ink0) are
// not gathered; the request then selects them.
TEST(CollectionRows, leaveCellsThatNeedDecodingToTheSelection) {
    QTemporaryDir dir;
    using table::Column;
    const std::vector<Column> key = {Column::character("tu", 3), Column::character("rodz", 6),
                                     Column::character("ser", 4), Column::character("pol", 12),
                                     Column::character("rek", 2)};
    std::vector<Column> pol = key, rata = key;
    pol.push_back(Column::date("sdata"));
    pol.push_back(Column::numeric("przyp", 12, 2));
    pol.push_back(Column::numeric("ink0", 12, 2, true));
    rata.push_back(Column::date("sdata"));
    rata.push_back(Column::numeric("kwzap", 12, 2));
    table::DbfWriter::create(dir.filePath("pol.dbf"), pol);
    table::DbfWriter::create(dir.filePath("rata.dbf"), rata);
    const table::DbfReader polTable(dir.filePath("pol.dbf"));
    const table::DbfReader rataTable(dir.filePath("rata.dbf"));
    const table::Collation collation;
    EXPECT_FALSE(stats::CollectionRows::gather(polTable, rataTable, table::Condition::always(),
                                               collation, "tu", true, true));
}
