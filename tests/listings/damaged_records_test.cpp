// Listings on tables whose stored dates are digits of no date: a date criterion treats them as
// the empty date they read as, whether it is tested on the stored bytes or on the decoded row.
// Amounts no agency holds read as the blank field in every output.

#include "agency_fixture.h"
#include "listings/csv_export.h"
#include "listings/listing_files.h"
#include "listings/output_delivery.h"
#include "listings/run.h"
#include "platform/ui/scripted_dialogs.h"
#include "support/qt_printers.h"
#include "support/read_back.h"
#include "support/replace_bytes.h"

#include <QJsonDocument>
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
        state.setLogicz(state.wybor().rowCount() - 1, QStringLiteral("AND"));
    }
    ui::ScriptedDialogs dialogs;
    if (listings::run(state, agency.program, dialogs) != RunStatus::Done)
        return dialogs.messages().empty() ? QString() : dialogs.messages().front().text;
    return QString::fromUtf8(
        listings::listingCsv(*state.lastRun().result, state.lastRun().szkielet));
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

namespace {

// What every output of a listing of the policies' numbers and premiums shows when policy 0005
// stores `premium` (at most 12 characters, the field's width) in place of its 12.50.
struct Shown {
    std::vector<double> values; // the result's premiums, as the preview and the report get them
    QString sortedCsv, streamedCsv;
    QString formatted, plain, word; // as the independent readers see them, in JSON
};

QString readBack(const char* kind, const QString& path) {
    return QString::fromUtf8(
        QJsonDocument(testing_read_back::readBack(kind, path)).toJson(QJsonDocument::Compact));
}

Shown shownWith(const QByteArray& premium) {
    fixture::Agency agency;
    fixture::standardAgency(agency);
    replaceBytes(agency.dataFile("pol"), "       12.50", premium.rightJustified(12, ' '));
    Shown shown;
    auto state = [&] {
        listings::ListingState s(listings::DaneEx::load(
            agency.program.mypath, agency.program.environment->sharedCollation()));
        s.choose(L({"Numer polisy", "Przypis"}));
        return s;
    };
    ui::ScriptedDialogs dialogs;
    listings::ListingState sorted = state();
    EXPECT_TRUE(sorted.addSortEntry(QStringLiteral("Numer polisy")));
    const QString folder = agency.program.mypath;
    const auto files = [&](listings::ListingState& s) {
        const listings::ListingData data = listings::listingOf(s);
        listings::writeListingFile(listings::OutputKind::FormattedSheet, data,
                                   folder + "formatted.xlsx", dialogs);
        listings::writeListingFile(listings::OutputKind::PlainSheet, data, folder + "plain.xlsx",
                                   dialogs);
        listings::writeListingFile(listings::OutputKind::WordTable, data, folder + "word.docx",
                                   dialogs);
    };
    EXPECT_EQ(listings::run(sorted, agency.program, dialogs, files), RunStatus::Done);
    for (int r = 0; r < sorted.lastRun().result->rowCount(); ++r)
        shown.values.push_back(sorted.lastRun().result->value(r, 1).toNumber());
    shown.sortedCsv = QString::fromUtf8(
        listings::listingCsv(*sorted.lastRun().result, sorted.lastRun().szkielet));
    shown.formatted = readBack("xlsx", folder + "formatted.xlsx");
    shown.plain = readBack("xlsx", folder + "plain.xlsx");
    shown.word = readBack("docx", folder + "word.docx");

    listings::ListingState streamed = state();
    const listings::RowStream stream{
        [&](listings::ListingState& s) {
            shown.streamedCsv +=
                QString::fromUtf8(listings::listingCsvHeading(s.lastRun().szkielet));
        },
        [&](const table::WorkTable& rows) {
            QByteArray text;
            listings::appendListingCsvRows(text, rows);
            shown.streamedCsv += QString::fromUtf8(text);
        },
        [&](const QByteArray& lines) { shown.streamedCsv += QString::fromUtf8(lines); }};
    EXPECT_EQ(listings::runStreamed(streamed, agency.program, dialogs, stream), RunStatus::Done);
    return shown;
}

void expectSameOutputs(const Shown& got, const Shown& want) {
    EXPECT_EQ(got.values, want.values);
    EXPECT_EQ(got.sortedCsv, want.sortedCsv);
    EXPECT_EQ(got.streamedCsv, want.streamedCsv);
    EXPECT_EQ(got.formatted, want.formatted);
    EXPECT_EQ(got.plain, want.plain);
    EXPECT_EQ(got.word, want.word);
}

} // namespace

// A stored number no real amount reaches (not finite, or 2^53 units of its last decimal or
// more) is the blank field in the result, both CSVs, both sheets and the Word table alike; an
// amount just below the bound still reads as itself everywhere.
TEST(DamagedRecords, anAmountBeyondAnyRealValueIsTheBlankFieldInEveryOutput) {
    const Shown blank = shownWith("");
    ASSERT_EQ(blank.values.size(), 7u); // six policies and a client without one
    EXPECT_TRUE(blank.sortedCsv.contains(QStringLiteral("0005;0.00\n")))
        << blank.sortedCsv.toStdString();
    // 2^53 units of a cent are 90071992547409.92.
    for (const QByteArray stored : {"1e308", "-1e308", "1e20", "-1e20", "9.0072e13"}) {
        SCOPED_TRACE(stored.toStdString());
        expectSameOutputs(shownWith(stored), blank);
    }
    const Shown large = shownWith("9.0071e13");
    EXPECT_TRUE(large.sortedCsv.contains(QStringLiteral("0005;90071000000000.00\n")))
        << large.sortedCsv.toStdString();
    EXPECT_TRUE(large.streamedCsv.contains(QStringLiteral("0005;90071000000000.00\n")))
        << large.streamedCsv.toStdString();
    EXPECT_NE(large.formatted, blank.formatted);
}
