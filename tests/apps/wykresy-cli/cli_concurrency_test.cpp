// wykresy-cli while pol is appended to and cut short by others: each request gives the total
// of the records it saw, or the table's error with status 1; never a wrong total with status 0.
// The records it saw are those appended before it started, and perhaps those appended while
// it ran; one fewer only when the table was cut inside its last record.
#include "agency_fixture.h"
#include "platform/table/dbf_writer.h"
#include "support/table_churn.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <cmath>
#include <functional>
#include <gtest/gtest.h>

namespace {

using table::Value;

// Record i of the appended ones has the premium and collection 2^i, so every prefix has a
// total of its own.
constexpr int kAppended = 20;

testing_churn::Record policyRecord(int i) {
    return {{QStringLiteral("tu"), Value::text(QStringLiteral("ABC"))},
            {QStringLiteral("rodz"), Value::text(QStringLiteral("101001"))},
            {QStringLiteral("ser"), Value::text(QStringLiteral("AA"))},
            {QStringLiteral("pol"), Value::text(QStringLiteral("N%1").arg(i))},
            {QStringLiteral("rek"), Value::text(QStringLiteral("1"))},
            {QStringLiteral("agent"), Value::text(QStringLiteral("07"))},
            {QStringLiteral("sdata"), Value::date(QDate(2010, 6, 1))},
            {QStringLiteral("przyp"), Value::number(std::ldexp(1.0, i))},
            {QStringLiteral("ink0"), Value::number(std::ldexp(1.0, i))}};
}

// The sum of one value column over every row of a sales CSV after the headings.
std::optional<double> columnTotal(const QString& csv, int column) {
    QStringList lines = csv.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    if (lines.isEmpty() || !lines.takeFirst().startsWith(QLatin1String("Chart1;")))
        return std::nullopt;
    double total = 0;
    for (const QString& line : lines) {
        bool ok = false;
        total += line.section(QLatin1Char(';'), column, column).toDouble(&ok);
        if (!ok)
            return std::nullopt;
    }
    return total;
}

// Of how many appended records the premium total of a sales CSV is made beyond `others`, the
// premium of the period's policies there from the start: 2^k - 1 for the first k records.
std::function<std::optional<int>(const QString&)> premiumBeyond(double others) {
    return [others](const QString& csv) -> std::optional<int> {
        const std::optional<double> total = columnTotal(csv, 0);
        return total ? testing_churn::powersOfTwoIn(*total - others, kAppended) : std::nullopt;
    };
}

// The same for the premium and the collection of a "Przypis i Inkaso" CSV, which must agree;
// the policies there from the start have no collection left.
std::function<std::optional<int>(const QString&)> bothBeyond(double others) {
    return [others](const QString& csv) -> std::optional<int> {
        const std::optional<double> inkaso = columnTotal(csv, 1);
        const std::optional<int> k = premiumBeyond(others)(csv);
        if (!inkaso || !k || testing_churn::powersOfTwoIn(*inkaso, kAppended) != k)
            return std::nullopt;
        return k;
    };
}

// How many appended policies a policy-count CSV counts beyond `others` policies of the period
// that are there from the start.
std::function<std::optional<int>(const QString&)> policiesBeyond(int others) {
    return [others](const QString& csv) -> std::optional<int> {
        const std::optional<double> total = columnTotal(csv, 0);
        if (!total)
            return std::nullopt;
        const double appended = *total - others;
        if (appended < 0 || appended > kAppended || appended != std::floor(appended))
            return std::nullopt;
        return static_cast<int>(appended);
    };
}

// The requests run while pol changes, with what reads the records each saw out of its CSV;
// the agency is copied from `source` first.
void runUnderChurn(const QString& source, const QString& miara,
                   const std::function<std::optional<int>(const QString&)>& seen) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    for (const QString& name : QDir(source).entryList(QDir::Files))
        ASSERT_TRUE(QFile::copy(QDir(source).filePath(name), QDir(dir.path()).filePath(name)));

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

// An agency without policies of the period, long enough to be cut while it is read.
class SmallAgency {
public:
    SmallAgency() {
        fixture::Agency agency = fixture::Agency::standard();
        for (int i = 0; i < 400; ++i)
            agency.pol.push_back(fixture::policy("DEF", "301001", QStringLiteral("S%1").arg(i),
                                                 "02", fixture::d("15-06-2009"), 5.0));
        agency.write(dir_.path());
    }
    QString path() const { return dir_.path(); }

private:
    QTemporaryDir dir_;
};

TEST(CliUnderChurn, EveryRequestGivesTheTotalOfARecordPrefixOrFailsWithTheMessage) {
    const SmallAgency agency;
    runUnderChurn(agency.path(), QStringLiteral("1"), premiumBeyond(0));
}

// Each appended record is a policy of its own: the count is the number of records seen.
TEST(CliUnderChurn, EveryPolicyCountIsThatOfARecordPrefixOrFailsWithTheMessage) {
    const SmallAgency agency;
    runUnderChurn(agency.path(), QStringLiteral("2"), policiesBeyond(0));
}

// Tables large enough to be read, keyed and corrected on several threads at once: pol holds
// 200,000 records, 50,000 of them policies of the period with a premium of 1 and a collection of
// 1 that four instalments of 0.25 paid outside the period cancel, in a rata of 200,000 records.
// A stretch of either table lost or read twice shows in the totals.
TEST(CliUnderChurn, LargeTablesReadOnSeveralThreadsGiveARecordPrefixOrFailWithTheMessage) {
    constexpr int kOfThePeriod = 50000, kOthers = 150000, kPaidOutside = 4;
    QTemporaryDir source;
    ASSERT_TRUE(source.isValid());
    fixture::Agency::standard().write(source.path());
    // Appended field by field: the agency's own rows would each carry a memo text.
    auto append = [](const QString& path, int count,
                     const std::function<std::vector<std::pair<const char*, Value>>(int)>& cells) {
        table::DbfWriter writer(path);
        std::vector<std::vector<Value>> rows(static_cast<size_t>(count),
                                             std::vector<Value>(writer.layout().fields.size()));
        for (int i = 0; i < count; ++i) {
            for (auto& [name, value] : cells(i))
                rows[static_cast<size_t>(i)].at(static_cast<size_t>(
                    writer.fieldIndex(QString::fromLatin1(name)))) = std::move(value);
        }
        writer.appendAll(rows);
    };
    auto policyKey = [](int i) {
        return i < kOfThePeriod ? QStringLiteral("P%1").arg(i)
                                : QStringLiteral("S%1").arg(i - kOfThePeriod);
    };
    append(QDir(source.path()).filePath("pol.dbf"), kOfThePeriod + kOthers, [&](int i) {
        const bool ofThePeriod = i < kOfThePeriod;
        const double amount = ofThePeriod ? 1.0 : 5.0;
        return std::vector<std::pair<const char*, Value>>{
            {"tu", Value::text("DEF")},
            {"rodz", Value::text("301001")},
            {"ser", Value::text("AA")},
            {"pol", Value::text(policyKey(i))},
            {"rek", Value::text("1")},
            {"agent", Value::text("02")},
            {"sdata",
             Value::date(ofThePeriod ? QDate(2010, 1, 1).addDays(i % 365) : QDate(2009, 6, 15))},
            {"przyp", Value::number(amount)},
            {"ink0", Value::number(amount)}};
    });
    append(QDir(source.path()).filePath("rata.dbf"), kOfThePeriod * kPaidOutside, [&](int i) {
        return std::vector<std::pair<const char*, Value>>{
            {"tu", Value::text("DEF")},
            {"rodz", Value::text("301001")},
            {"ser", Value::text("AA")},
            {"pol", Value::text(policyKey(i / kPaidOutside))},
            {"rek", Value::text("1")},
            {"agent", Value::text("02")},
            {"sdata", Value::date(QDate(2011, 3, 15))},
            {"kwzap", Value::number(0.25)}};
    });
    {
        SCOPED_TRACE("premium");
        runUnderChurn(source.path(), QStringLiteral("1"), premiumBeyond(kOfThePeriod));
    }
    {
        SCOPED_TRACE("policies");
        runUnderChurn(source.path(), QStringLiteral("2"), policiesBeyond(kOfThePeriod));
    }
    {
        SCOPED_TRACE("premium and collection");
        runUnderChurn(source.path(), QStringLiteral("3"), bothBeyond(kOfThePeriod));
    }
}

} // namespace
