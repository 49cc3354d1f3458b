// Listings on tables whose stored dates are digits of no date: a date criterion treats them as
// the empty date they read as, whether it is tested on the stored bytes or on the decoded row.

#include "agency_fixture.h"
#include "listings/csv_export.h"
#include "listings/run.h"
#include "platform/ui/scripted_dialogs.h"
#include "replace_bytes.h"

#include <gtest/gtest.h>

namespace {

using listings::RunStatus;
using table::Value;
using testfiles::replaceBytes;

struct Criterion {
    const char* opis;
    const char* sign;
    Value value;
};

// The listing's CSV, or the message of a run that made none.
QString listing(const QByteArray& storedDate, const std::vector<Criterion>& criteria) {
    fixture::Agency agency;
    fixture::standardAgency(agency);
    // Policy 0004 was sold on 01-07-2024; its client K4 was born on 31-12-1975.
    replaceBytes(agency.dataFile("pol"), "20240701", storedDate);
    replaceBytes(agency.dataFile("kl"), "19751231", storedDate);
    listings::ListingState state(listings::DaneEx::load(
        agency.program.mypath, agency.program.environment->sharedCollation()));
    state.choose(L({"Numer polisy", "Nazwisko klienta", "Data sprzedaży", "Data urodzenia"}));
    for (const Criterion& c : criteria) {
        EXPECT_TRUE(
            state.addCriterion(QString::fromUtf8(c.opis), QString::fromLatin1(c.sign), c.value));
        state.setLogicz(state.wybor.rowCount() - 1, QStringLiteral("AND"));
    }
    ui::ScriptedDialogs dialogs;
    if (listings::run(state, agency.program, dialogs) != RunStatus::Done)
        return dialogs.messages().empty() ? QString() : dialogs.messages().front().text;
    return QString::fromUtf8(listings::listingCsv(*state.result, state.szkielet));
}

} // namespace

TEST(DamagedRecords, aDateCriterionReadsDigitsOfNoDateAsTheEmptyDate) {
    const std::vector<std::vector<Criterion>> criteria = {
        {{"Data sprzedaży", ">=", Value::date(QDate(2023, 1, 1))}},
        {{"Data sprzedaży", "<", Value::date(QDate(2024, 12, 31))}},
        {{"Data sprzedaży", "=", Value::date(QDate(2024, 3, 1))}},
        {{"Data urodzenia", ">", Value::date(QDate(1970, 1, 1))},
         {"Data sprzedaży", ">", Value::date(QDate(2020, 1, 1))}},
    };
    const QByteArray damaged[] = {"20240230", "20241301", "20240100", "20240732", "99999999"};
    for (const auto& where : criteria) {
        const QString blank = listing("        ", where);
        EXPECT_TRUE(blank.startsWith(QStringLiteral("Numer polisy;"))) << blank.toStdString();
        for (const QByteArray& stored : damaged) {
            SCOPED_TRACE(stored.toStdString() + " under " + where.front().sign);
            EXPECT_EQ(listing(stored, where), blank);
        }
    }
}
