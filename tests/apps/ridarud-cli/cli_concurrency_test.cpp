// ridarud-cli while pol is appended to and cut short by others: each listing holds the records
// it saw, or the run ends with the table's error and status 1; never a wrong listing with
// status 0.
#include "listings/agency_fixture.h"
#include "listings/listing_state.h"
#include "listings/szablon.h"
#include "platform/ui/scripted_dialogs.h"
#include "support/table_churn.h"

#include <QDir>
#include <cmath>
#include <gtest/gtest.h>

namespace {

// Record i of the appended ones has the premium 2^i, so every prefix has a total of its own.
constexpr int kAppended = 20;

// Of how many appended records the premiums of a listing of "Numer polisy;Przypis" are made:
// 2^k - 1 for the first k.
std::optional<int> recordsIn(const QString& csv) {
    QStringList lines = csv.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    if (lines.isEmpty() || lines.takeFirst() != QLatin1String("Numer polisy;Przypis"))
        return std::nullopt;
    double total = 0;
    for (const QString& line : lines) {
        const QString przyp = line.section(QLatin1Char(';'), 1, 1);
        bool ok = przyp.isEmpty(); // a client without a policy
        if (!ok)
            total += przyp.toDouble(&ok);
        if (!ok)
            return std::nullopt;
    }
    return testing_churn::powersOfTwoIn(total, kAppended);
}

TEST(CliUnderChurn, EveryListingHoldsARecordPrefixOrFailsWithTheMessage) {
    fixture::Agency agency;
    fixture::standardAgency(agency);
    // Policies without a premium make the table long enough to be cut while it is read.
    std::vector<fixture::Row> filler;
    for (int i = 0; i < 300; ++i)
        filler.push_back(fixture::pol("DEF", "301001", "AA",
                                      qPrintable(QStringLiteral("S%1").arg(i)), "A2", "K3",
                                      QDate(2009, 6, 15), 0));
    agency.agency(QStringLiteral("pol"), filler);
    {
        listings::ListingState s(listings::DaneEx::load(agency.program.mypath, nullptr));
        s.choose(L({"Numer polisy", "Przypis"}));
        listings::Szablon sz(agency.program.mypath);
        ui::ScriptedDialogs d;
        d.answerPromptNext(QStringLiteral("Przypisy"));
        ASSERT_TRUE(s.saveAsNew(sz, d));
    }

    std::vector<testing_churn::Record> records;
    for (int i = 0; i < kAppended; ++i) {
        testing_churn::Record r;
        const QByteArray nr = QStringLiteral("N%1").arg(i).toLatin1();
        for (const auto& [name, value] : fixture::pol("ABC", "101001", "AA", nr.constData(), "A1",
                                                      "K1", QDate(2010, 6, 1), std::ldexp(1.0, i)))
            r[name] = value;
        records.push_back(std::move(r));
    }

    const QString cli =
        QDir(qEnvironmentVariable("TALVEN_BIN")).filePath(QStringLiteral("ridarud-cli"));
    const QStringList args{QStringLiteral("--program"), agency.program.mypath,
                           QStringLiteral("--szablon"), QStringLiteral("Przypisy")};
    testing_churn::checkUnderChurn(agency.dataFile(QStringLiteral("pol")), std::move(records), cli,
                                   args, recordsIn);
}

} // namespace
