/*
 * Checks how sales and instalments are taken out of the folder's tables for one period, before
 * they are added up. A request first gets its measure, grouping and dates, then slowniki applies
 * the selection lists to it, and only then is it passed to the extraction. For collections the
 * result has two parts: policy rows whose ink0 is lowered by what was paid outside the period, and
 * separate rows for what was paid inside it. Policy counts go through a merge instead, and a group
 * list supplies the rows to report on. Some tests also run a full press to show that the parts add
 * up.
 */
#include "agency_fixture.h"
#include "platform/table/environment.h"
#include "stats/extraction.h"
#include "stats/slowniki.h"

#include <gtest/gtest.h>

using fixture::Agency;
using fixture::d;
using fixture::expectedCsv;
using fixture::Folder;
using fixture::input;
using fixture::instalment;
using fixture::policy;
using enum stats::Grouping;
using enum stats::Measure;

namespace {

// Grouped by agent month by month: the period rows then carry the agent and the date as well.
stats::StatRequest request(Folder& f, stats::Measure measure, const char* od, const char* to) {
    stats::StatRequest r;
    r.measure = measure;
    r.grouping = Agents;
    r.breakdown = stats::Breakdown::Months;
    r.yod = d(od);
    r.ydo = d(to);
    // Takes the ticks of the selection lists into the request. After the ticks change it has to be
    // called again, as the group list test does.
    stats::slowniki(r, f.lists());
    return r;
}

// Each row as "tu rodz pol agent sdata przyp ink0" with the texts trimmed.
QStringList rows(const table::WorkTable& t) {
    QStringList out;
    for (int r = 0; r < t.rowCount(); ++r) {
        out << QStringLiteral("%1 %2 %3 %4 %5 %6 %7")
                   .arg(t.value(r, "tu").toText().trimmed(), t.value(r, "rodz").toText().trimmed(),
                        t.value(r, "pol").toText().trimmed(),
                        t.value(r, "agent").toText().trimmed(),
                        table::Environment::formatDate(t.value(r, "sdata").toDate()),
                        QString::number(t.value(r, "przyp").toNumber(), 'f', 2),
                        QString::number(t.value(r, "ink0").toNumber(), 'f', 2));
    }
    return out;
}

// Each instalment row as "tu rodz agent [sdata] kwzap", the date only where the table has one.
QStringList instalmentRows(const table::WorkTable& t) {
    QStringList out;
    // The instalment table has a date column only when the request is broken down by months; a
    // negative index means that there is none.
    const bool dated = t.columnIndex(u"sdata") >= 0;
    for (int i = 0; i < t.rowCount(); ++i) {
        // The texts are not trimmed here, unlike in rows, so any padding would show in the
        // comparison.
        QString row = QStringLiteral("%1 %2 %3 ")
                          .arg(t.value(i, "tu").toText(), t.value(i, "rodz").toText(),
                               t.value(i, "agent").toText());
        if (dated)
            row += table::Environment::formatDate(t.value(i, "sdata").toDate()) + u' ';
        out << row + QString::number(t.value(i, "kwzap").toNumber(), 'f', 2);
    }
    return out;
}

} // namespace

// Of p's 500 collected, the payments outside the period are taken off: 100 from 2011, 50 from 2009
// and 30 without a date, leaving 320. The 100 and 10 paid on the first and last day are inside and
// become collection rows.
TEST(Extraction, collectionCorrectionAndInstalmentRows) {
    Agency a = Agency::standard();
    const auto p = policy("ABC", "301001", "1", "07", d("10-03-2010"), 1000, 500);
    const auto q = policy("DEF", "301001", "2", "02", d("10-04-2010"), 300, 300);
    // This policy is dated after the period, so it gives no policy row, but its instalment of June
    // 2010 still counts as a collection of 2010.
    const auto late = policy("ABC", "201001", "3", "02", d("10-02-2011"), 80, 80);
    a.pol = {p, q, late};
    a.rata = {instalment(p, d("01-01-2010"), 100), // the first day: inside
              instalment(p, d("31-12-2010"), 10),  // the last day: inside
              instalment(p, d("01-01-2011"), 100), // after the period
              instalment(p, d("31-12-2009"), 50),  // before it
              instalment(p, QDate(), 30),          // no date: outside
              instalment(late, d("20-06-2010"), 40)};
    Folder f(a);

    stats::StatRequest r = request(f, Collections, "01-01-2010", "31-12-2010");
    const stats::PeriodRows pol2 = stats::periodRows(r, f.sources(), f.collation());
    // The extraction writes the name of its table back into the request it was given.
    EXPECT_EQ(r.xnazbazw, "pol2");
    EXPECT_EQ(rows(pol2.table), (QStringList{"ABC 301001 1 07 10-03-2010 1000.00 320.00",
                                             "DEF 301001 2 02 10-04-2010 300.00 300.00"}));
    // The instalments of the period, whatever their policy's date, are collection rows, summed
    // per company, kind, agent and month; without the breakdown by months p's two make one.
    EXPECT_EQ(instalmentRows(pol2.instalments),
              (QStringList{"ABC 301001 07 01-01-2010 100.00", "ABC 301001 07 31-12-2010 10.00",
                           "ABC 201001 02 20-06-2010 40.00"}));
    stats::StatRequest whole = request(f, Collections, "01-01-2010", "31-12-2010");
    whole.breakdown = stats::Breakdown::Totals;
    EXPECT_EQ(instalmentRows(stats::periodRows(whole, f.sources(), f.collation()).instalments),
              (QStringList{"ABC 301001 07 110.00", "ABC 201001 02 40.00"}));
    // ABC adds up both parts: 320 from the policy row, 110 from p's instalments and 40 from the
    // later policy's, which makes 470. ŁAD has no sales but keeps its row of zero.
    EXPECT_EQ(fixture::csv(f.press(input(Companies, Collections)).sales),
              expectedCsv(1, {"470.00;ABC", "300.00;DEF", "0.00;ŁAD"}));

    // The premium measure reads no collections: no instalment rows.
    stats::StatRequest premium = request(f, Premium, "01-01-2010", "31-12-2010");
    const stats::PeriodRows rows1 = stats::periodRows(premium, f.sources(), f.collation());
    // The policy from 2011 is left out, so two of the three remain.
    EXPECT_EQ(rows1.table.rowCount(), 2);
    EXPECT_EQ(rows1.instalments.rowCount(), 0);
}

// The January row is dated the 31st because that instalment comes first in the table, although the
// one of the 1st is earlier. A row of another policy in between does not break the sum:
// instalments are grouped by key and month, not by neighbouring rows. The 100 paid in 2011 is in
// no month and only lowers p's ink0 from 500 to 400.
TEST(Extraction, instalmentsBrokenDownByMonthAreSummedPerMonth) {
    Agency a = Agency::standard();
    const auto p = policy("ABC", "301001", "1", "07", d("10-03-2010"), 1000, 500);
    const auto q = policy("DEF", "301001", "2", "02", d("10-04-2010"), 300, 300);
    a.pol = {p, q};
    a.rata = {instalment(p, d("31-01-2010"), 0.1), instalment(q, d("02-02-2010"), 5),
              instalment(p, d("01-01-2010"), 0.2), instalment(p, d("28-02-2010"), 7),
              instalment(p, d("15-01-2011"), 100)}; // after the period
    Folder f(a);

    stats::StatRequest r = request(f, Collections, "01-01-2010", "31-12-2010");
    r.breakdown = stats::Breakdown::Months;
    const stats::PeriodRows pol2 = stats::periodRows(r, f.sources(), f.collation());
    // One row per month, dated as its first instalment, in the order the months first occur;
    // 0.1 + 0.2 summed exactly.
    EXPECT_EQ(instalmentRows(pol2.instalments),
              (QStringList{"ABC 301001 07 31-01-2010 0.30", "DEF 301001 02 02-02-2010 5.00",
                           "ABC 301001 07 28-02-2010 7.00"}));
    EXPECT_EQ(rows(pol2.table), (QStringList{"ABC 301001 1 07 10-03-2010 1000.00 400.00",
                                             "DEF 301001 2 02 10-04-2010 300.00 300.00"}));
}

TEST(Extraction, theCorrectionFollowsTheWholePolicyKeyIntoEveryRowOfIt) {
    Agency a = Agency::standard();
    auto p = policy("ABC", "301001", "1", "07", d("10-03-2010"), 100, 100);
    p.ser = QString::fromUtf8("ŻŁ"); // a series in the code page, not ASCII
    // Its own date does not make it another policy. Both rows lose the full 5 + 2.5 paid outside
    // the period, with nothing shared out between them: 100 becomes 92.50 and 20 becomes 12.50.
    auto annex = p;                  // a second row of the same policy
    annex.sdata = d("11-03-2010");
    annex.ink0 = 20;
    auto renewal = p; // another rek: another key
    renewal.rek = "2";
    // Its only instalment is paid inside the period, so the 50 stays whole; the 7.50 taken off p
    // must not reach it.
    renewal.ink0 = 50;
    const auto q = policy("ABC", "301001", "2", "07", d("10-03-2010"), 100, 100);
    a.pol = {p, annex, renewal, q};
    auto deleted = instalment(p, d("01-01-2009"), 1000);
    // An instalment marked as deleted is passed over. Counted, its 1000 would push p's row far
    // below zero.
    deleted.deleted = true;
    a.rata = {instalment(p, d("01-01-2009"), 5), instalment(p, QDate(), 2.5), deleted,
              instalment(renewal, d("01-05-2010"), 7), instalment(q, d("01-01-2012"), 1)};
    Folder f(a);

    stats::StatRequest r = request(f, PremiumAndCollections, "01-01-2010", "31-12-2010");
    const stats::PeriodRows pol2 = stats::periodRows(r, f.sources(), f.collation());
    EXPECT_EQ(rows(pol2.table), (QStringList{"ABC 301001 1 07 10-03-2010 100.00 92.50",
                                             "ABC 301001 1 07 11-03-2010 100.00 12.50",
                                             "ABC 301001 1 07 10-03-2010 100.00 50.00",
                                             "ABC 301001 2 07 10-03-2010 100.00 99.00"}));
}

// Fields are added by need: the grouping brings its own field, the split brings rodz to tell motor
// from other kinds, and months bring sdata. Measures that read collections bring the policy key
// and ink0, and przyp is carried even when only collections are asked for.
TEST(Extraction, thePeriodRowsCarryOnlyTheFieldsTheRequestReads) {
    Folder f(Agency::standard());
    constexpr stats::Breakdown kTotals = stats::Breakdown::Totals;
    constexpr stats::Breakdown kMonths = stats::Breakdown::Months;
    struct Case {
        stats::Grouping grouping;
        stats::Measure measure;
        bool split;
        stats::Breakdown breakdown;
        QStringList fields;
    };
    // The key is what ties an instalment to its policy rows, so a measure without collections
    // needs none of it beyond what its grouping or split asks for.
    const QStringList key{"tu", "rodz", "ser", "pol", "rek"};
    const Case cases[] = {
        {Kinds, Premium, false, kTotals, {"rodz", "przyp"}},
        {Agents, Premium, false, kTotals, {"agent", "przyp"}},
        {Companies, Premium, true, kTotals, {"tu", "rodz", "przyp"}},
        {Agents, Premium, true, kMonths, {"rodz", "agent", "sdata", "przyp"}},
        {Companies, PremiumAndCollections, true, kTotals, key + QStringList{"przyp", "ink0"}},
        {Agents, Collections, false, kTotals, key + QStringList{"agent", "przyp", "ink0"}},
        {Kinds, PremiumAndCollections, false, kMonths, key + QStringList{"sdata", "przyp", "ink0"}},
    };
    for (const Case& c : cases) {
        // No dates are set and the selection lists are not applied, since the field list is
        // expected to follow from the four settings below alone.
        stats::StatRequest r;
        r.grouping = c.grouping;
        r.measure = c.measure;
        r.split = c.split;
        r.breakdown = c.breakdown;
        SCOPED_TRACE(testing::Message() << c.grouping << ", " << c.measure << ", split " << c.split
                                        << ", " << c.breakdown);
        EXPECT_EQ(stats::periodFields(f.sources().pol, r), c.fields);
    }
}

TEST(Extraction, theSecondPeriodIsCorrectedWithItsOwnBounds) {
    Folder f(Agency::withSales());
    // The input's own dates stay as the first period. A payment outside one period can lie inside
    // the other, so p1's 150 paid in 2011 lowers the first column and adds to the second.
    stats::PressInput in = input(Companies, Collections);
    in.period = stats::Period::Comparison;
    in.po1 = d("01-01-2011");
    in.po2 = d("31-12-2011");
    // DEF in 2011: p7's ink0 400 stays (its 400 was paid in 2011) and the payment is a row of its
    // own; ABC: p5's 999 less the 99 paid in 2010, and p1's 150 paid in 2011.
    EXPECT_EQ(fixture::csv(f.press(in).sales),
              expectedCsv(2, {"1049.50;1050.00;ABC", "175.00;800.00;DEF", "0.00;0.00;ŁAD"}));
}

// The kind and the agent are not part of what makes a policy here: the first three rows share
// company, series and number, so they count once, under 101001 and agent 02. With DEF's policy and
// the one in series BB that makes three policies, one for agent 02 and two for agent 07.
TEST(Extraction, policyMergeCountsAPolicyOnceUnderItsFirstRow) {
    Agency a = Agency::standard();
    a.pol = {
        policy("ABC", "101001", "1", "02", d("05-05-2010"), 1),
        policy("ABC", "201001", "1", "07", d("06-05-2010"), 1), // the same policy
        policy("ABC", "301001", "1", "07", d("07-05-2010"), 1), // and again
        policy("DEF", "301001", "1", "07", d("07-05-2010"), 1), // another company's policy
        policy("ABC", "301001", "2", "07", d("07-05-2010"), 1),
    };
    a.pol[4].ser = "BB"; // another series: another policy
    a.pol.push_back(policy("ABC", "301001", "1", "07", d("07-05-2009"), 1)); // outside
    Folder f(a);

    // Autocasco keeps a row of zero, as its only sale was merged into the first row's kind. The
    // label in the sales ends after 30 characters, six of them the code; the group list itself
    // holds the full name.
    EXPECT_EQ(fixture::csv(f.press(input(Kinds, Policies)).sales),
              expectedCsv(1, {"1.00;101001OC posiadaczy pojazdów s", "0.00;201001Autocasco",
                              "2.00;301001Mieszkanie"}));
    EXPECT_EQ(fixture::csv(f.press(input(Agents, Policies)).sales),
              expectedCsv(1, {"1.00;02Nowak Anna", "2.00;07Dąbrowska Ewa"}));

    // Directly: one row per policy, first row's kind, agent and date.
    stats::StatRequest r = request(f, Policies, "01-01-2010", "31-12-2010");
    // The flag decides whether the merged rows keep their date. With true there is an sdata column
    // and the tag is xpx; with false the column is absent and the tag is xpxy.
    table::WorkTable pol2 =
        stats::policyMerge(f.sources().pol, stats::lulCondition(r), true, "pol2", f.collation());
    // The rows are read by index next, so the test must stop here if the count is wrong.
    ASSERT_EQ(pol2.rowCount(), 3);
    EXPECT_EQ(pol2.value(0, "rodz").toText(), "101001");
    EXPECT_EQ(pol2.value(0, "agent").toText(), "02");
    EXPECT_EQ(pol2.value(0, "sdata").toDate(), d("05-05-2010"));
    EXPECT_TRUE(pol2.hasTag(u"xpx"));
    table::WorkTable pol3 =
        stats::policyMerge(f.sources().pol, stats::lulCondition(r), false, "pol3", f.collation());
    EXPECT_EQ(pol3.columnIndex(u"sdata"), -1);
    EXPECT_TRUE(pol3.hasTag(u"xpxy"));
}

TEST(Extraction, groupListFollowsTheGroupingDimension) {
    Folder f(Agency::standard());
    // The field that holds the label depends on the grouping: rodzaje for kinds, nazwa for agents
    // and nazwa1 for companies.
    auto names = [](const table::WorkTable& xx, const char* field) {
        QStringList out;
        for (int r = 0; r < xx.rowCount(); ++r)
            out << xx.value(r, field).toText().trimmed();
        return out;
    };
    stats::StatRequest r = request(f, Premium, "01-01-2010", "31-12-2010");
    r.grouping = Kinds;
    EXPECT_EQ(names(stats::groupList(r, f.sources(), f.collation()), "rodzaje"),
              (QStringList{"101001OC posiadaczy pojazdów silnikowych", "201001Autocasco",
                           "301001Mieszkanie"}));
    r.grouping = Agents;
    EXPECT_EQ(names(stats::groupList(r, f.sources(), f.collation()), "nazwa"),
              (QStringList{"02Nowak Anna", "07Dąbrowska Ewa"}));

    // Only the ticked companies remain in the list, DEF being left out, and they come out with ABC
    // before ŁAD although they are ticked here the other way round.
    f.tick(f.lists().firmusie, 3, {"ŁAD", "ABC"});
    // The request was made before these ticks, so the lists are applied to it again before the
    // companies are asked for.
    stats::slowniki(r, f.lists());
    r.grouping = Companies;
    const table::WorkTable xx = stats::groupList(r, f.sources(), f.collation());
    EXPECT_EQ(names(xx, "nazwa1"), (QStringList{"ABC Towarzystwo Ubezpieczeń", "ŁAD Łódzkie TU"}));
    EXPECT_EQ(xx.columnCount(), 3); // every field of the dictionary
}

TEST(Extraction, theCorrectionOfManyRowsAddsUpRowByRow) {
    // Enough policy rows for the correction to look them up in stretches side by side.
    Agency a = Agency::standard();
    for (int i = 0; i < 25000; ++i) {
        // The running number makes each policy a key of its own, so each row has exactly one
        // payment to take off. The premium is 0 and each ink0 starts at 10, of which 5 to 9
        // remain.
        const auto p = policy("ABC", "301001", QString::number(i), "07", d("10-03-2010"), 0, 10);
        a.pol.push_back(p);
        a.rata.push_back(instalment(p, d("10-01-2011"), (i % 5) + 1)); // outside: lowers ink0
        a.rata.push_back(instalment(p, d("10-04-2010"), 2));           // inside: a row of its own
    }
    Folder f(a);
    // 25000 × 10 − 5000 × (1 + 2 + 3 + 4 + 5) + 25000 × 2
    EXPECT_EQ(fixture::csv(f.press(input(Companies, Collections)).sales),
              expectedCsv(1, {"225000.00;ABC", "0.00;DEF", "0.00;ŁAD"}));
}
