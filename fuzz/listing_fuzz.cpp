// Runs ridarud's listings on an agency whose client, policy and instalment records are the
// input's bytes (the tables' headers stay valid): without criteria and with criteria on a
// date, a number and a text, with the green card and joined tables, as CSV made straight from
// the records, as CSV of the result table and as the printed report's table. Damaged records
// must give a listing or one of the program's own messages, never a crash, a hang or a read
// outside the file; the CSV made from the records must be the CSV of the result.

#include "damaged_tables.h"
#include "listings/agency_fixture.h"
#include "listings/csv_export.h"
#include "listings/printed_report.h"
#include "listings/run.h"
#include "platform/ui/scripted_dialogs.h"

#include <optional>

namespace {

using fuzzing::fail;

using table::Value;

struct Criterion {
    const char* opis;
    const char* sign;
    Value value;
    const char* logicz;
};

struct Template {
    QStringList fields;
    std::vector<Criterion> criteria;
};

std::vector<Template> templates() {
    const QStringList plain = L({"Nazwisko klienta", "Numer polisy", "Towarzystwo", "Przypis",
                                 "Data sprzedaży", "Data urodzenia"});
    return {
        {plain, {}},
        {L({"Nazwisko klienta", "Imię klienta", "Uwagi do polisy", "Numer raty", "Agent"}), {}},
        // The green card joins its columns; vehicles and co-owners are joined undamaged.
        {L({"Numer polisy", "Zielona Karta", "Marka pojazdu", "Rok produkcji",
            "Nazwisko współwłaściciela"}),
         {}},
        {plain, {{"Data sprzedaży", ">=", Value::date(QDate(2023, 1, 1)), "AND"}}},
        {plain, {{"Przypis", ">", Value::number(100), "AND"}}},
        {plain, {{"Nazwisko klienta", "=", Value::text(QStringLiteral("Kow")), "AND"}}},
        {plain,
         {{"Miasto", "=", Value::text(QStringLiteral("Kraków")), "OR"},
          {"Towarzystwo", "=", Value::text(QStringLiteral("PZU")), "AND"},
          {"Data urodzenia", "<", Value::date(QDate(1980, 1, 1)), "AND"}}},
    };
}

struct Agency {
    fixture::Agency folders;
    std::optional<fuzzing::RecordSlot> kl, pol, rata;

    Agency() {
        fixture::standardAgency(folders);
        kl.emplace(folders.dataFile(QStringLiteral("kl")));
        pol.emplace(folders.dataFile(QStringLiteral("pol")));
        rata.emplace(folders.dataFile(QStringLiteral("rata")));
    }
};

Agency& agency() {
    static Agency a;
    return a;
}

std::unique_ptr<listings::ListingState> stateFor(const Template& t, bool sorted) {
    const data::Program& program = agency().folders.program;
    auto state = std::make_unique<listings::ListingState>(
        listings::DaneEx::load(program.mypath, program.environment->sharedCollation()));
    state->choose(t.fields);
    for (const Criterion& c : t.criteria) {
        if (!state->addCriterion(QString::fromUtf8(c.opis), QString::fromLatin1(c.sign), c.value))
            fail(QStringLiteral("criterion refused: %1").arg(QString::fromUtf8(c.opis)));
        state->setLogicz(state->wybor.rowCount() - 1, QString::fromLatin1(c.logicz));
    }
    if (sorted && !state->addSortEntry(t.fields.front()))
        fail(QStringLiteral("sort refused"));
    return state;
}

// A run that made nothing must have said why.
void checkSaid(listings::RunStatus status, const ui::ScriptedDialogs& dialogs) {
    if (status == listings::RunStatus::Done)
        return;
    for (const ui::Message& m : dialogs.messages()) {
        if (!m.text.trimmed().isEmpty())
            return;
    }
    fail(QStringLiteral("a run ended without a message"));
}

void runTemplate(const Template& t, bool sorted, bool printed) {
    const data::Program& program = agency().folders.program;

    // The CSV as the command line makes it, from the records or from sorted batches.
    QByteArray streamed;
    auto streamedState = stateFor(t, sorted);
    ui::ScriptedDialogs streamedDialogs;
    const listings::RowStream csv{
        [&](listings::ListingState& s) { streamed += listings::listingCsvHeading(s.szkielet); },
        [&](const table::WorkTable& rows) { listings::appendListingCsvRows(streamed, rows); },
        [&](const QByteArray& lines) { streamed += lines; }};
    const listings::RunStatus streamedStatus =
        listings::runStreamed(*streamedState, program, streamedDialogs, csv);
    checkSaid(streamedStatus, streamedDialogs);

    // The result table, as the window's outputs take it.
    auto state = stateFor(t, sorted);
    ui::ScriptedDialogs dialogs;
    QByteArray whole;
    const listings::RunStatus status =
        listings::run(*state, program, dialogs, [&](listings::ListingState& s) {
            whole = listings::listingCsv(*s.result, s.szkielet);
            if (printed)
                (void)listings::printedReportTable(s, program.xdane);
        });
    checkSaid(status, dialogs);

    if (status != streamedStatus)
        fail(QStringLiteral("streamed run %1, whole run %2")
                 .arg(int(streamedStatus))
                 .arg(int(status)));
    if (status == listings::RunStatus::Done && streamed != whole)
        fail(QStringLiteral("the CSV from the records differs from the result's:\n%1\n----\n%2")
                 .arg(QString::fromUtf8(streamed), QString::fromUtf8(whole)));
}

void writeSeeds(const QString& dir) {
    const Agency& a = agency();
    auto seed = [&](const QString& name, char options, const QByteArray& kl, const QByteArray& pol,
                    const QByteArray& rata) {
        QByteArray s;
        s.append(options);
        s.append(static_cast<char>(kl.size() / a.kl->recordLength()));
        s.append(static_cast<char>(pol.size() / a.pol->recordLength()));
        s.append(kl + pol + rata);
        fuzzing::writeSeed(dir, name, s);
    };
    seed(QStringLiteral("all"), 0, a.kl->validRecords(), a.pol->validRecords(),
         a.rata->validRecords());
    seed(QStringLiteral("all_sorted"), 0x10, a.kl->validRecords(), a.pol->validRecords(),
         a.rata->validRecords());
    seed(QStringLiteral("one"), 0x08, a.kl->validRecords().left(a.kl->recordLength()),
         a.pol->validRecords().left(a.pol->recordLength()),
         a.rata->validRecords().left(a.rata->recordLength()));
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    fuzzing::startUp(argc, argv, writeSeeds);
    return 0;
}

// The input: an options byte, the counts of client and policy records, then the client, the
// policy and the instalment records.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const std::vector<Template> all = templates();
    Agency& a = agency();
    fuzzing::ByteCursor in(data, size);
    const std::uint8_t options = in.byte();
    const std::size_t klCount = in.byte();
    const std::size_t polCount = in.byte();
    a.kl->fill(in.take(klCount * static_cast<std::size_t>(a.kl->recordLength())), options & 1);
    a.pol->fill(in.take(polCount * static_cast<std::size_t>(a.pol->recordLength())), options & 2);
    a.rata->fill(in.rest(), options & 4);
    for (const Template& t : all)
        runTemplate(t, options & 0x10, options & 0x08);
    return 0;
}
