// wykresy-cli while pol is appended to and cut short by others: each request gives the total
// of the records it saw, or the table's error with status 1; never a wrong total with status 0.
// The records it saw are those appended before it started, and perhaps those appended while
// it ran; one fewer only when the table was cut inside its last record.
#include "agency_fixture.h"
#include "table_churn.h"

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <cmath>
#include <functional>
#include <gtest/gtest.h>

namespace {

using table::Value;

// Record i of the appended ones has the premium 2^i, so every prefix has a total of its own.
constexpr int kAppended = 20;

testing_churn::Record policyRecord(int i) {
    return {{QStringLiteral("tu"), Value::text(QStringLiteral("ABC"))},
            {QStringLiteral("rodz"), Value::text(QStringLiteral("101001"))},
            {QStringLiteral("ser"), Value::text(QStringLiteral("AA"))},
            {QStringLiteral("pol"), Value::text(QStringLiteral("N%1").arg(i))},
            {QStringLiteral("rek"), Value::text(QStringLiteral("1"))},
            {QStringLiteral("agent"), Value::text(QStringLiteral("07"))},
            {QStringLiteral("sdata"), Value::date(QDate(2010, 6, 1))},
            {QStringLiteral("przyp"), Value::number(std::ldexp(1.0, i))}};
}

// Of how many appended records the premium total of a sales CSV is made: the first column of
// every row after the headings, 2^k - 1 for the first k records.
std::optional<int> recordsIn(const QString& csv) {
    QStringList lines = csv.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    if (lines.isEmpty() || !lines.takeFirst().startsWith(QLatin1String("Chart1;")))
        return std::nullopt;
    double total = 0;
    for (const QString& line : lines) {
        bool ok = false;
        total += line.section(QLatin1Char(';'), 0, 0).toDouble(&ok);
        if (!ok)
            return std::nullopt;
    }
    return testing_churn::powersOfTwoIn(total, kAppended);
}

// How many policies a policy-count CSV counts: the first column of every row after the headings.
std::optional<int> policiesIn(const QString& csv) {
    QStringList lines = csv.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    if (lines.isEmpty() || !lines.takeFirst().startsWith(QLatin1String("Chart1;")))
        return std::nullopt;
    double total = 0;
    for (const QString& line : lines) {
        bool ok = false;
        total += line.section(QLatin1Char(';'), 0, 0).toDouble(&ok);
        if (!ok)
            return std::nullopt;
    }
    if (total < 0 || total > kAppended || total != std::floor(total))
        return std::nullopt;
    return static_cast<int>(total);
}

// The requests run while pol changes, with what reads the records each saw out of its CSV.
void runUnderChurn(const QString& miara,
                   const std::function<std::optional<int>(const QString&)>& seen) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    fixture::Agency agency = fixture::Agency::standard();
    // Policies of another year make the table long enough to be cut while it is read.
    for (int i = 0; i < 400; ++i)
        agency.pol.push_back(fixture::policy("DEF", "301001", QStringLiteral("S%1").arg(i), "02",
                                             fixture::d("15-06-2009"), 5.0));
    agency.write(dir.path());

    std::vector<testing_churn::Record> records;
    for (int i = 0; i < kAppended; ++i)
        records.push_back(policyRecord(i));

    const QString cli =
        QDir(qEnvironmentVariable("TALVEN_BIN")).filePath(QStringLiteral("wykresy-cli"));
    const QStringList args{"--dane",     dir.path(), "--od",   "01-01-2010", "--do",
                           "31-12-2010", "--grupa",  "agenci", "--miara",    miara};
    testing_churn::checkUnderChurn(QDir(dir.path()).filePath(QStringLiteral("pol.dbf")),
                                   std::move(records), cli, args, seen);
}

TEST(CliUnderChurn, EveryRequestGivesTheTotalOfARecordPrefixOrFailsWithTheMessage) {
    runUnderChurn(QStringLiteral("1"), recordsIn);
}

// Each appended record is a policy of its own: the count is the number of records seen.
TEST(CliUnderChurn, EveryPolicyCountIsThatOfARecordPrefixOrFailsWithTheMessage) {
    runUnderChurn(QStringLiteral("2"), policiesIn);
}

} // namespace
