// stats-bench: times statistics requests of wykresy on an agency data folder, each mode with
// several measures and groupings, and writes each request's `sales` as CSV for the peer to
// check. Cases are named as peer_stats.py names them. Each time is also given as a ratio to
// the floor (bench/floor) for the same periods and measure with 15 threads.

#include "floor_scan.h"
#include "platform/table/environment.h"
#include "platform/table/table_error.h"
#include "stats/press.h"
#include "stats/sales_csv.h"
#include "stats/stat_error.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <stdexcept>
#include <vector>

namespace {

// One request and its label. The name serves as the --case filter, the stem of the CSV file and
// the first printed column, so it must stay unique.
struct Case {
    const char* name;
    stats::Grouping grouping;
    stats::Measure measure;
    bool split;
    stats::Breakdown breakdown;
    stats::Period period;
    QStringList companies; // codes ticked; empty: the all-row
    bool allYears = false; // the first period 01-01-2000 to 31-12-2030 instead of 2024
};

using enum stats::Grouping;
using enum stats::Measure;
constexpr stats::Breakdown kTotals = stats::Breakdown::Totals, kMonths = stats::Breakdown::Months;
// kOne counts the first period alone; kTwo sets a second one, 2023, beside it.
constexpr stats::Period kOne = stats::Period::Single, kTwo = stats::Period::Comparison;

// First period 2024, second period 2023.
const std::vector<Case> kCases = {
    {"totals-m1-kinds", Kinds, Premium, false, kTotals, kOne, {}},
    {"totals-m2-companies", Companies, Policies, false, kTotals, kOne, {}},
    {"totals-m3-agents", Agents, PremiumAndCollections, false, kTotals, kOne, {}},
    {"totals-m4-companies", Companies, Collections, false, kTotals, kOne, {}},
    {"totals-m1-agents-two-companies", Agents, Premium, false, kTotals, kOne, {"PZU", "WAR"}},
    {"split-m1-agents", Agents, Premium, true, kTotals, kOne, {}},
    {"split-m3-companies", Companies, PremiumAndCollections, true, kTotals, kOne, {}},
    {"months-m1-kinds", Kinds, Premium, false, kMonths, kOne, {}},
    {"months-m3-companies", Companies, PremiumAndCollections, false, kMonths, kOne, {}},
    {"months-split-m4-agents", Agents, Collections, true, kMonths, kOne, {}},
    {"months-split-m2-companies", Companies, Policies, true, kMonths, kOne, {}},
    {"compare-m1-kinds", Kinds, Premium, false, kTotals, kTwo, {}},
    {"compare-m2-agents", Agents, Policies, false, kTotals, kTwo, {}},
    {"compare-split-m3-companies", Companies, PremiumAndCollections, true, kTotals, kTwo, {}},
    {"compare-split-m4-agents", Agents, Collections, true, kTotals, kTwo, {}},
    {"months-m4-companies", Companies, Collections, false, kMonths, kOne, {}},
    {"allyears-m1-kinds", Kinds, Premium, false, kTotals, kOne, {}, true},
    {"allyears-m3-agents", Agents, PremiumAndCollections, false, kTotals, kOne, {}, true},
};

// Shared by runCase and floorMs, so that the request and its floor cover the same days.
const QDate kAllFrom(2000, 1, 1), kAllTo(2030, 12, 31);

// The floor of a case: its periods scanned by floor-scan with 15 threads, measure 1 for the
// premium, 2 for the policies, 3 for the collection measures.
double floorMs(const Case& c, const QString& xdane, int repeat) {
    // Folder, measure and threads are set once; the lambda below overwrites only the dates, so one
    // request serves both periods.
    floorscan::Request r;
    r.folder = xdane.toStdString();
    // Collections and PremiumAndCollections both fall through to 3.
    r.measure = c.measure == Premium ? 1 : c.measure == Policies ? 2 : 3;
    r.threads = 15;
    auto period = [&](QDate from, QDate to) {
        // Exactly eight characters are copied, without a closing zero: 1 January 2024 becomes
        // 20240101.
        std::memcpy(r.from, from.toString(QStringLiteral("yyyyMMdd")).toLatin1().constData(), 8);
        std::memcpy(r.to, to.toString(QStringLiteral("yyyyMMdd")).toLatin1().constData(), 8);
        return floorscan::floorMs(r, repeat);
    };
    double ms =
        c.allYears ? period(kAllFrom, kAllTo) : period(QDate(2024, 1, 1), QDate(2024, 12, 31));
    // A comparison needs two scans, so their times are added: 40 ms for 2024 and 35 ms for 2023
    // give a floor of 75 ms.
    if (c.period == kTwo)
        ms += period(QDate(2023, 1, 1), QDate(2023, 12, 31));
    return ms;
}

// One request from the opening of the tables, as a run of the command-line tool makes it.
table::WorkTable runCase(const Case& c, const QString& xdane) {
    // Environment, tables and lists are made anew in each call, so every repeat pays for opening
    // them.
    const table::Environment env;
    const stats::AgencySources sources = stats::AgencySources::open(xdane);
    stats::SelectionLists lists =
        stats::makeSelectionLists(sources.tub, sources.rodz, sources.agen, env.sharedCollation());
    // All three lists start from their all-row; the steps below then change the selection for the
    // cases that need it, so this reset has to come first.
    stats::resetToAllRow(lists.firmusie, stats::AllRows::BeginsWithBlankAsterisk);
    stats::resetToAllRow(lists.rusie, stats::AllRows::BeginsWithBlankAsterisk);
    stats::resetToAllRow(lists.agusie, stats::AllRows::BeginsWithBlankAsterisk);
    // Split requests and the policies measure choose the all-row of rusie by the other rule, which
    // replaces the reset just made.
    if (c.split || c.measure == Policies)
        stats::resetToAllRow(lists.rusie, stats::AllRows::ContainsAsterisk);
    // Cases without codes keep the all-row; totals-m1-agents-two-companies ticks PZU and WAR here.
    if (!c.companies.isEmpty())
        stats::tickByCodes(lists.firmusie, 3, c.companies);
    // Called after the last change to the ticks, so that it works from the final selection.
    stats::refreshBoxes(lists);

    stats::PressInput in;
    in.grouping = c.grouping;
    in.measure = c.measure;
    in.split = c.split;
    in.breakdown = c.breakdown;
    in.period = c.period;
    in.xod1 = c.allYears ? kAllFrom : QDate(2024, 1, 1);
    in.xdo1 = c.allYears ? kAllTo : QDate(2024, 12, 31);
    // The second period is filled in for single-period cases too; in.period tells the two kinds
    // apart, as c.period does in floorMs.
    in.po1 = QDate(2023, 1, 1);
    in.po2 = QDate(2023, 12, 31);
    return stats::press(in, lists, sources, env.sharedCollation()).sales;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    // Gives the argument after the name, or the fallback when the name is absent or stands last
    // with no value.
    auto option = [&](const QString& name, const QString& fallback) {
        const qsizetype i = args.indexOf(name);
        return i >= 0 && i + 1 < args.size() ? args[i + 1] : fallback;
    };
    const QString xdane = option(QStringLiteral("--dane"), {});
    const QString out = option(QStringLiteral("--out"), {});
    // Text that is not a number reads as 0 and is raised to 1, so at least one time exists for
    // ms.front() below.
    const int repeat = std::max(1, option(QStringLiteral("--repeat"), QStringLiteral("3")).toInt());
    const QString only = option(QStringLiteral("--case"), {});
    if (xdane.isEmpty() || out.isEmpty()) {
        std::fprintf(stderr,
                     "użycie: stats-bench --dane DIR --out DIR [--repeat N] [--case NAZWA]\n");
        // 2 marks a wrong call; failures during the work return 1.
        return 2;
    }
    QDir().mkpath(out);
    try {
        for (const Case& c : kCases) {
            // The name must match in full. A name that fits no case runs nothing and still returns
            // 0.
            if (!only.isEmpty() && only != QLatin1String(c.name))
                continue;
            std::vector<double> ms;
            // Declared outside the loop so that the last repeat's table is left for the CSV, which
            // is written after the timing.
            table::WorkTable sales;
            for (int i = 0; i < repeat; ++i) {
                QElapsedTimer timer;
                timer.start();
                sales = runCase(c, xdane);
                ms.push_back(static_cast<double>(timer.nsecsElapsed()) / 1e6);
            }
            // Sorting puts the fastest run first and the median at size / 2: 120, 100 and 110 ms
            // become 100, 110, 120, giving 100 and 110. With an even count it is the upper of the
            // middle two.
            std::sort(ms.begin(), ms.end());
            QFile file(QDir(out).filePath(QLatin1String(c.name) + QStringLiteral(".csv")));
            if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
                throw table::TableError(
                    QStringLiteral("Nie można zapisać %1.").arg(file.fileName()));
            file.write(stats::salesCsv(sales).toUtf8());
            // The floor is asked for at least three repeats, even with --repeat 1.
            const double floor = floorMs(c, xdane, std::max(repeat, 3));
            // Tab-separated columns: name, fastest, median, floor, and median over floor. A median
            // of 110 ms on a floor of 50 ms prints 2.20.
            std::printf("%s\t%.1f\t%.1f\t%.1f\t%.2f\n", c.name, ms.front(), ms[ms.size() / 2],
                        floor, ms[ms.size() / 2] / floor);
            // Shows each case as it ends, even when the output goes into a pipe or file.
            std::fflush(stdout);
        }
    } catch (const table::TableError& e) {
        // An error in one case ends the whole run; CSV files of earlier cases stay. Handlers are
        // tried in order, so the types with their own message() stand before the general
        // runtime_error.
        std::fprintf(stderr, "%s\n", e.message().toUtf8().constData());
        return 1;
    } catch (const stats::StatError& e) {
        std::fprintf(stderr, "%s\n", e.message().trimmed().toUtf8().constData());
        return 1;
    } catch (const std::runtime_error& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    return 0;
}
