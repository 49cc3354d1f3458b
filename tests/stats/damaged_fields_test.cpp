// Fields damaged into texts that read as no value count as the blank field in every measure,
// grouping, split and month breakdown: amounts far beyond the field, infinities and NaN used to
// come out as -92233720368547760.00 and overflow the sums they went into; digits of no date
// ("20101340") were counted in the period's totals but in none of its months.

#include "agency_fixture.h"
#include "stats/stat_error.h"

#include <gtest/gtest.h>

using fixture::Agency;
using fixture::d;
using fixture::Folder;
using fixture::input;
using fixture::instalment;
using fixture::policy;
using enum stats::Grouping;
using enum stats::Measure;

namespace {

// Two policies of 2010 and an instalment of each paid in the period; the stored texts the
// cases replace are the amounts 111.11 (przyp), 222.22 (ink0) and 33.33 (kwota, kwzap), the
// first policy's dates 01-02-2010 (sdata, dataod) and its instalment's 05-02-2010.
Agency twoPolicies() {
    Agency a = Agency::standard();
    const auto p1 = policy("ABC", "301001", "1", "07", d("01-02-2010"), 111.11, 222.22);
    const auto p2 = policy("DEF", "101001", "2", "02", d("01-03-2010"), 300, 300);
    a.pol = {p1, p2};
    a.rata = {instalment(p1, d("05-02-2010"), 33.33), instalment(p2, d("05-03-2010"), 44)};
    return a;
}

struct Case {
    const char* table;
    QByteArray written; // the amount as the writer stored it
    QByteArray damaged;
};

QByteArray field(const char* text) {
    return QByteArray(text).rightJustified(12, ' ');
}

QByteArray date(const char* text) {
    return QByteArray(text);
}

// The sales as CSV, or the message of a combination the window never lets through.
QString outcome(Folder& folder, const stats::PressInput& in) {
    try {
        return fixture::csv(folder.press(in).sales);
    } catch (const stats::StatError& e) {
        return e.message();
    }
}

} // namespace

TEST(DamagedFields, countAsTheBlankFieldEverywhere) {
    const std::vector<Case> cases = {
        {"pol", field("111.11"), field("1e20")},     {"pol", field("111.11"), field("-1e20")},
        {"pol", field("111.11"), field("9e99")},     {"pol", field("111.11"), field("nan")},
        {"pol", field("111.11"), field("inf")},      {"pol", field("222.22"), field("1e20")},
        {"pol", field("222.22"), field("-inf")},     {"pol", field("222.22"), field("nan")},
        {"rata", field("33.33"), field("1e20")},     {"rata", field("33.33"), field("nan")},
        {"rata", field("33.33"), field("-1e300")},   {"pol", date("20100201"), date("20101340")},
        {"pol", date("20100201"), date("20100230")}, {"pol", date("20100201"), date("20100200")},
        {"pol", date("20100201"), date("00000201")}, {"rata", date("20100205"), date("20101305")},
        {"rata", date("20100205"), date("20100231")}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.table) + " \"" + c.damaged.toStdString() + "\"");
        const QString file = QStringLiteral("/%1.dbf").arg(QLatin1String(c.table));
        Folder damaged(twoPolicies(), [&](const QString& folder) {
            fixture::replaceBytes(folder + file, c.written, c.damaged);
        });
        Folder blank(twoPolicies(), [&](const QString& folder) {
            fixture::replaceBytes(folder + file, c.written, QByteArray(c.written.size(), ' '));
        });
        for (stats::Grouping grouping : {Agents, Companies}) {
            for (stats::Measure measure : stats::kMeasures) {
                for (bool split : {false, true}) {
                    for (stats::Breakdown breakdown : stats::kBreakdowns) {
                        SCOPED_TRACE(testing::Message() << grouping << ", " << measure << ", split "
                                                        << split << ", " << breakdown);
                        stats::PressInput in = input(grouping, measure, split);
                        in.breakdown = breakdown;
                        EXPECT_EQ(outcome(damaged, in), outcome(blank, in));
                    }
                }
            }
        }
    }
}
