// An agency whose pol and rata are stored in Windows-1257: Polish letters at other bytes than
// the work tables' Windows-1250, letters that page lacks, and two bytes that read as the same
// character. Every measure must count the texts as they read, not as they are stored.

#include "agency_fixture.h"
#include "platform/table/record_cells.h"
#include "platform/table/selection.h"
#include "stats/group_sums.h"

#include <QFile>
#include <gtest/gtest.h>

using fixture::Agency;
using fixture::d;
using fixture::expectedCsv;
using fixture::Folder;
using fixture::input;
using fixture::instalment;
using fixture::policy;
using fixture::replaceBytes;
using enum stats::Grouping;
using enum stats::Measure;

namespace {

// Policies of 2010 (ser AA, rek 1 unless told):
//   q1 ABC 101001 07 "Ā1" przyp 100 ink0 60; paid 20 on 15-03-2010, 15 on 15-02-2011
//   q2 ABC 101001 07 "Ē1" przyp 200 ink0 200; paid 5 on 01-01-2011
//      (Ā and Ē: letters Windows-1250 lacks, so q1 and q2 stay two policies)
//   q3 DEF 301001 02 "K" 0xA1 przyp 50 ink0 50
//   q4 DEF 301001 02 "K" 0xA5 przyp 70 ink0 70
//      (0xA1 and 0xA5 both read as U+FFFD: one policy)
//   q5 ŁAD 201001 07 "ŁĄ" przyp 30 ink0 30; paid 10 on 10-10-2010
//   q6 ŁAD 201001 07 "ŁĄ" rek 2 przyp 12 ink0 12: a second record of q5's policy
//   q7 ABC 301001 02 "Ś7" of 2009, outside the period
Agency baltic() {
    Agency a = Agency::standard();
    a.polPage = a.rataPage = table::CodePage::fromMark(0xCC);
    const auto q1 = policy("ABC", "101001", "Ā1", "07", d("15-03-2010"), 100, 60);
    const auto q2 = policy("ABC", "101001", "Ē1", "07", d("20-04-2010"), 200, 200);
    const auto q3 = policy("DEF", "301001", "K#", "02", d("01-06-2010"), 50, 50);
    const auto q4 = policy("DEF", "301001", "K$", "02", d("02-06-2010"), 70, 70);
    const auto q5 = policy("ŁAD", "201001", "ŁĄ", "07", d("10-10-2010"), 30, 30);
    auto q6 = policy("ŁAD", "201001", "ŁĄ", "07", d("11-10-2010"), 12, 12);
    q6.rek = "2";
    const auto q7 = policy("ABC", "301001", "Ś7", "02", d("05-05-2009"), 999, 999);
    a.pol = {q1, q2, q3, q4, q5, q6, q7};
    a.rata = {instalment(q1, d("15-03-2010"), 20), instalment(q1, d("15-02-2011"), 15),
              instalment(q2, d("01-01-2011"), 5), instalment(q5, d("10-10-2010"), 10)};
    return a;
}

void storeUndefinedBytes(const QString& folder) {
    replaceBytes(folder + "/pol.dbf", "K#", "K\xA1");
    replaceBytes(folder + "/pol.dbf", "K$", "K\xA5");
}

const QString kKind1 = "101001OC posiadaczy pojazdów s";

} // namespace

TEST(BalticPage, theFixtureHoldsBytesTheWorkPageDoesNotKeepApart) {
    Folder f(baltic(), storeUndefinedBytes);
    const table::DbfReader& pol = f.sources().pol;
    EXPECT_EQ(pol.codePage().name(), "windows-1257");
    EXPECT_FALSE(table::RecordCells(pol).bytesKeptApart());
    const table::WorkTable rows = table::select(pol, {"t", {"pol"}, {}, false, {}}, nullptr);
    ASSERT_EQ(rows.rowCount(), 7);
    EXPECT_EQ(rows.value(0, 0).toText().trimmed(), "Ā1");
    EXPECT_EQ(rows.value(2, 0).toText(), rows.value(3, 0).toText());
    EXPECT_EQ(rows.value(4, 0).toText().trimmed(), "ŁĄ");
}

TEST(BalticPage, everyMeasureAndGroupingCountsTheTextsAsTheyRead) {
    struct Case {
        stats::Grouping grouping;
        stats::Measure measure;
        bool split;
        int columns;
        QStringList rows;
    };
    // Collections: q1 60 - 15 + 20 = 65, q2 200 - 5 = 195, q5 30 + 10 = 40.
    const std::vector<Case> cases = {
        {Kinds,
         Premium,
         false,
         1,
         {"300.00;" + kKind1, "42.00;201001Autocasco", "120.00;301001Mieszkanie"}},
        {Kinds,
         Policies,
         false,
         1,
         {"2.00;" + kKind1, "1.00;201001Autocasco", "1.00;301001Mieszkanie"}},
        {Kinds,
         PremiumAndCollections,
         false,
         2,
         {"300.00;260.00;" + kKind1, "42.00;52.00;201001Autocasco",
          "120.00;120.00;301001Mieszkanie"}},
        {Kinds,
         Collections,
         false,
         1,
         {"260.00;" + kKind1, "52.00;201001Autocasco", "120.00;301001Mieszkanie"}},
        {Agents, Premium, false, 1, {"120.00;02Nowak Anna", "342.00;07Dąbrowska Ewa"}},
        {Agents, Policies, false, 1, {"1.00;02Nowak Anna", "3.00;07Dąbrowska Ewa"}},
        {Agents,
         PremiumAndCollections,
         false,
         2,
         {"120.00;120.00;02Nowak Anna", "342.00;312.00;07Dąbrowska Ewa"}},
        {Agents, Collections, false, 1, {"120.00;02Nowak Anna", "312.00;07Dąbrowska Ewa"}},
        {Companies, Premium, false, 1, {"300.00;ABC", "120.00;DEF", "42.00;ŁAD"}},
        {Companies, Policies, false, 1, {"2.00;ABC", "1.00;DEF", "1.00;ŁAD"}},
        {Companies,
         PremiumAndCollections,
         false,
         2,
         {"300.00;260.00;ABC", "120.00;120.00;DEF", "42.00;52.00;ŁAD"}},
        {Companies, Collections, false, 1, {"260.00;ABC", "120.00;DEF", "52.00;ŁAD"}},
        // Split: motor (kinds 10..., 20...) before other.
        {Companies, Premium, true, 2, {"300.00;0.00;ABC", "0.00;120.00;DEF", "42.00;0.00;ŁAD"}},
        {Companies, Policies, true, 2, {"2.00;0.00;ABC", "0.00;1.00;DEF", "1.00;0.00;ŁAD"}},
        {Agents,
         PremiumAndCollections,
         true,
         4,
         {"0.00;0.00;120.00;120.00;02Nowak Anna", "342.00;312.00;0.00;0.00;07Dąbrowska Ewa"}},
        {Agents, Collections, true, 2, {"0.00;120.00;02Nowak Anna", "312.00;0.00;07Dąbrowska Ewa"}},
    };
    Folder f(baltic(), storeUndefinedBytes);
    for (const auto& c : cases) {
        const stats::PressResult result = f.press(input(c.grouping, c.measure, c.split));
        EXPECT_EQ(fixture::csv(result.sales), expectedCsv(c.columns, c.rows))
            << c.grouping << ", " << c.measure << ", split " << c.split;
    }
}

TEST(BalticPage, monthByMonthAndAgainstAnotherPeriod) {
    Folder f(baltic(), storeUndefinedBytes);
    stats::PressInput months = input(Companies, Policies);
    months.breakdown = stats::Breakdown::Months;
    months.xod1 = d("01-03-2010");
    months.xdo1 = d("31-10-2010");
    // March q1, April q2, June q3 (q4 its second record), October q5 (q6 its second record).
    EXPECT_EQ(fixture::csv(f.press(months).sales),
              expectedCsv(8, {"1.00;1.00;0.00;0.00;0.00;0.00;0.00;0.00;ABC",
                              "0.00;0.00;0.00;1.00;0.00;0.00;0.00;0.00;DEF",
                              "0.00;0.00;0.00;0.00;0.00;0.00;0.00;1.00;ŁAD"}));
    months.measure = Premium; // the premium by months without decimals
    EXPECT_EQ(fixture::csv(f.press(months).sales),
              expectedCsv(
                  8, {"100;200;0;0;0;0;0;0;ABC", "0;0;0;120;0;0;0;0;DEF", "0;0;0;0;0;0;0;42;ŁAD"}));

    // 2009 against 2010: q7 is 2009's only policy.
    stats::PressInput compare = input(Companies, Policies);
    compare.period = stats::Period::Comparison;
    compare.xod1 = d("01-01-2009");
    compare.xdo1 = d("31-12-2009");
    compare.po1 = d("01-01-2010");
    compare.po2 = d("31-12-2010");
    EXPECT_EQ(fixture::csv(f.press(compare).sales),
              expectedCsv(2, {"1.00;2.00;ABC", "0.00;1.00;DEF", "0.00;1.00;ŁAD"}));
}

// The sums taken where the records are read give what the rows selected into a work table
// give, one row per policy the first selected row of its key.
TEST(BalticPage, recordsSummedWhereReadGiveTheSumsOfTheSelectedRows) {
    Folder f(baltic(), storeUndefinedBytes);
    const table::DbfReader& pol = f.sources().pol;
    const auto collation = f.collation();
    const table::Condition in2010 =
        table::Condition::dateBetween("sdata", QDate(2010, 1, 1), QDate(2010, 12, 31));
    const QStringList key = {"tu", "ser", "pol"};
    for (const bool perPolicy : {false, true}) {
        SCOPED_TRACE(perPolicy);
        table::SelectOptions options;
        options.columns = {"tu", "ser", "pol", "rodz", "sdata", "przyp"};
        options.where = in2010;
        table::WorkTable rows = table::select(pol, options, collation);
        if (perPolicy) {
            table::WorkTable firsts(rows.name(), rows.columns(), rows.sharedCollation());
            QStringList seen;
            for (int r = 0; r < rows.rowCount(); ++r) {
                const QString k = rows.value(r, "tu").toText() + rows.value(r, "ser").toText() +
                                  rows.value(r, "pol").toText();
                if (!seen.contains(k)) {
                    seen << k;
                    firsts.appendRowOf(rows, r);
                }
            }
            EXPECT_EQ(firsts.rowCount(), 4); // q1, q2, q3, q5
            rows = std::move(firsts);
        }
        const std::vector<QString> codes = {"ABC", "DEF", "ŁAD", "Ł"};
        const stats::Buckets buckets{true, 12, QDate(2010, 1, 1)};
        const stats::GroupSums want({{&rows, "przyp", ""}}, "tu", codes, buckets);
        const stats::GroupSums got(
            {{nullptr, "przyp", "", &pol, in2010, collation, perPolicy ? key : QStringList()}},
            "tu", codes, buckets);
        for (int g = 0; g < 4; ++g) {
            for (int part = 0; part < 2; ++part) {
                for (int month = 0; month < 12; ++month) {
                    SCOPED_TRACE(testing::Message() << g << " " << part << " " << month);
                    EXPECT_EQ(got.count(g, part, month), want.count(g, part, month));
                    EXPECT_EQ(got.przyp(g, part, month), want.przyp(g, part, month));
                }
            }
        }
        EXPECT_EQ(got.count(2, 0, 9), perPolicy ? 1 : 2); // ŁAD, October
        EXPECT_EQ(got.count(3, 0, 9), perPolicy ? 1 : 2); // "Ł" begins ŁAD
    }
}

namespace {

// The same policies with pol and rata each in either page: Polish letters in every part of
// the policy key, so an instalment is found only when the key goes from pol's bytes through
// its characters to rata's.
//   r1 ABC 101001 07 "ŁĄ1" przyp 100 ink0 60; paid 20 on 15-03-2010, 15 on 15-02-2011
//   r2 ABC 101001 07 "ŁĄ2" przyp 200 ink0 200; paid 5 on 01-01-2011
//   r3 ŁAD 301001 02 ser "ŻŚ" "Ó3" przyp 50 ink0 50; paid 7 on 01-12-2009, 8 on 02-06-2010
//   r4 r3's policy, rek 2, przyp 12 ink0 12
//   r5 DEF 201001 07 "Ź5" przyp 30 ink0 30, 10-10-2010
// and 1000 paid outside the period on "£Ą1": Windows-1257 stores £ as Windows-1250 stores Ł,
// so a key compared as pol stores it would take r1's place.
Agency polishKeys(const table::CodePage& polPage, const table::CodePage& rataPage) {
    Agency a = Agency::standard();
    a.polPage = polPage;
    a.rataPage = rataPage;
    const auto r1 = policy("ABC", "101001", "ŁĄ1", "07", d("15-03-2010"), 100, 60);
    const auto r2 = policy("ABC", "101001", "ŁĄ2", "07", d("20-04-2010"), 200, 200);
    auto r3 = policy("ŁAD", "301001", "Ó3", "02", d("01-06-2010"), 50, 50);
    r3.ser = "ŻŚ";
    auto r4 = r3;
    r4.rek = "2";
    r4.przyp = r4.ink0 = 12;
    const auto r5 = policy("DEF", "201001", "Ź5", "07", d("10-10-2010"), 30, 30);
    a.pol = {r1, r2, r3, r4, r5};
    auto decoy = r1;
    decoy.pol = "£Ą1";
    a.rata = {instalment(r1, d("15-03-2010"), 20), instalment(r1, d("15-02-2011"), 15),
              instalment(r2, d("01-01-2011"), 5),  instalment(r3, d("01-12-2009"), 7),
              instalment(r3, d("02-06-2010"), 8),  instalment(decoy, d("15-02-2011"), 1000)};
    return a;
}

} // namespace

TEST(BalticPage, policyKeysFindTheirInstalmentsWhicheverPageEachTableIsIn) {
    struct Case {
        stats::Grouping grouping;
        stats::Measure measure;
        bool split;
        int columns;
        QStringList rows;
    };
    // Collections: r1 60 - 15 + 20 = 65, r2 200 - 5 = 195, r3 50 - 7 + 8 = 51.
    const std::vector<Case> cases = {
        {Companies, Premium, false, 1, {"300.00;ABC", "30.00;DEF", "62.00;ŁAD"}},
        {Companies, Policies, false, 1, {"2.00;ABC", "1.00;DEF", "1.00;ŁAD"}},
        {Companies,
         PremiumAndCollections,
         false,
         2,
         {"300.00;260.00;ABC", "30.00;30.00;DEF", "62.00;63.00;ŁAD"}},
        {Companies, Collections, false, 1, {"260.00;ABC", "30.00;DEF", "63.00;ŁAD"}},
        {Kinds,
         Collections,
         false,
         1,
         {"260.00;" + kKind1, "30.00;201001Autocasco", "63.00;301001Mieszkanie"}},
        {Agents,
         PremiumAndCollections,
         false,
         2,
         {"62.00;63.00;02Nowak Anna", "330.00;290.00;07Dąbrowska Ewa"}},
        {Agents,
         PremiumAndCollections,
         true,
         4,
         {"0.00;0.00;62.00;63.00;02Nowak Anna", "330.00;290.00;0.00;0.00;07Dąbrowska Ewa"}},
        {Companies, Collections, true, 2, {"260.00;0.00;ABC", "30.00;0.00;DEF", "0.00;63.00;ŁAD"}},
    };
    const table::CodePage pages[] = {table::CodePage::windows1250(),
                                     table::CodePage::fromMark(0xCC)};
    for (const auto& polPage : pages) {
        for (const auto& rataPage : pages) {
            SCOPED_TRACE(("pol " + polPage.name() + ", rata " + rataPage.name()).toStdString());
            Folder f(polishKeys(polPage, rataPage));
            ASSERT_EQ(f.sources().pol.codePage().name(), polPage.name());
            ASSERT_EQ(f.sources().rata.codePage().name(), rataPage.name());
            for (const auto& c : cases) {
                EXPECT_EQ(fixture::csv(f.press(input(c.grouping, c.measure, c.split)).sales),
                          expectedCsv(c.columns, c.rows))
                    << c.grouping << ", " << c.measure << ", split " << c.split;
            }
            stats::PressInput months = input(Companies, Collections);
            months.breakdown = stats::Breakdown::Months;
            months.xod1 = d("01-03-2010");
            months.xdo1 = d("30-06-2010");
            // March r1 with its instalment, April r2, June r3 with its instalment and r4.
            EXPECT_EQ(fixture::csv(f.press(months).sales),
                      expectedCsv(4, {"65;195;0;0;ABC", "0;0;0;0;DEF", "0;0;0;63;ŁAD"}));
        }
    }
}
