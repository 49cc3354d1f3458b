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
#include <gtest/gtest.h>
#include <iostream>
#include <set>

namespace {

using table::Value;

// Record i of the appended ones has the premium 2^i, so every prefix has a total of its own:
// 2^k - 1 for the first k.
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

struct Outcome {
    int status = -1;
    QString out, err;
};

// The premium total of a sales CSV: the first column of every row after the headings.
std::optional<qint64> totalOf(const QString& csv) {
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
    return std::llround(total);
}

TEST(CliUnderChurn, EveryRequestGivesTheTotalOfARecordPrefixOrFailsWithTheMessage) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    fixture::Agency agency = fixture::Agency::standard();
    // Policies of another year make the table long enough to be cut while it is read.
    for (int i = 0; i < 400; ++i)
        agency.pol.push_back(fixture::policy("DEF", "301001", QStringLiteral("S%1").arg(i), "02",
                                             fixture::d("15-06-2009"), 5.0));
    agency.write(dir.path());

    // The number of appended records a total is made of, if it is the total of some.
    auto prefixOf = [](qint64 total) -> std::optional<int> {
        for (int k = 0; k <= kAppended; ++k) {
            if (total == (qint64{1} << k) - 1)
                return k;
        }
        return std::nullopt;
    };
    std::vector<testing_churn::Record> records;
    for (int i = 0; i < kAppended; ++i)
        records.push_back(policyRecord(i));

    const QString cli =
        QDir(qEnvironmentVariable("TALVEN_BIN")).filePath(QStringLiteral("wykresy-cli"));
    const QStringList args{"--dane",     dir.path(), "--od",   "01-01-2010", "--do",
                           "31-12-2010", "--grupa",  "agenci", "--miara",    "1"};
    auto start = [&](QProcess& p) { p.start(cli, args); };
    auto finish = [&](QProcess& p) {
        Outcome o;
        if (!p.waitForFinished(60000)) {
            p.kill();
            p.waitForFinished();
            ADD_FAILURE() << "wykresy-cli did not finish";
            return o;
        }
        o.status = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
        o.out = QString::fromUtf8(p.readAllStandardOutput());
        o.err = QString::fromUtf8(p.readAllStandardError());
        return o;
    };

    int whole = 0, refused = 0;
    std::set<qint64> seen;
    {
        testing_churn::TableChurn churn(QDir(dir.path()).filePath(QStringLiteral("pol.dbf")),
                                        records, std::chrono::milliseconds(60));
        // Four requests at a time until the last record is in, at least 60 and at most 400.
        for (int runs = 0; runs < 400 && (runs < 60 || churn.appended() < kAppended); runs += 4) {
            QProcess p[4];
            const int before = churn.appended();
            for (auto& one : p)
                start(one);
            std::vector<Outcome> outcomes;
            for (auto& one : p)
                outcomes.push_back(finish(one));
            const int after = churn.appended();
            for (const Outcome& o : outcomes) {
                if (o.status == 0) {
                    const auto total = totalOf(o.out);
                    const auto k = total ? prefixOf(*total) : std::nullopt;
                    ASSERT_TRUE(k && *k >= before - 1 && *k <= after + 1)
                        << "a wrong total with status 0, " << before << " to " << after
                        << " records appended:\n"
                        << o.out.toStdString() << o.err.toStdString();
                    seen.insert(*total);
                    ++whole;
                } else {
                    EXPECT_EQ(o.status, 1) << o.err.toStdString();
                    EXPECT_TRUE(o.err.contains(QStringLiteral("pol.dbf"))) << o.err.toStdString();
                    EXPECT_TRUE(o.out.isEmpty()) << o.out.toStdString();
                    ++refused;
                }
            }
        }
        churn.stop();
        EXPECT_TRUE(churn.fault().isEmpty()) << churn.fault().toStdString();
        EXPECT_EQ(churn.appended(), kAppended);
        std::cout << whole << " totals (" << seen.size() << " different), " << refused
                  << " refusals, " << churn.cuts() << " cuts\n";
    }

    // Left alone, the table is whole and gives the total of every record.
    QProcess last;
    start(last);
    const Outcome o = finish(last);
    ASSERT_EQ(o.status, 0) << o.err.toStdString();
    EXPECT_EQ(totalOf(o.out), (qint64{1} << kAppended) - 1) << o.out.toStdString();
}

} // namespace
