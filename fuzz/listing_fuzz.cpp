// Runs ridarud's listings on an agency whose client, policy and instalment records are the
// input's bytes (the tables' headers stay valid): without criteria and with criteria on a
// date, a number and a text, with the green card and joined tables, as CSV made straight from
// the records, as CSV of the result table and as the printed report's table. Damaged records
// must give a listing or one of the program's own messages, never a crash, a hang or a read
// outside the file; the CSV made from the records must be the CSV of the result. The tables'
// code-page marks may lie; with the data folder's code page set, they must change nothing.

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
    const data::Program& program = agency().folders.program; // its own tables only
    auto state = std::make_unique<listings::ListingState>(
        listings::DaneEx::load(program.mypath, program.environment->sharedCollation()));
    state->choose(t.fields);
    for (const Criterion& c : t.criteria) {
        if (!state->addCriterion(QString::fromUtf8(c.opis), QString::fromLatin1(c.sign), c.value))
            fail(QStringLiteral("criterion refused: %1").arg(QString::fromUtf8(c.opis)));
        state->setLogicz(state->wybor().rowCount() - 1, QString::fromLatin1(c.logicz));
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

// What a template's run gave: its status, its messages and its CSV.
struct Outcome {
    listings::RunStatus status;
    QStringList said;
    QByteArray csv;
    bool operator==(const Outcome&) const = default;
};

Outcome runTemplate(const Template& t, bool sorted, bool printed, const data::Program& program) {
    // The CSV as the command line makes it, from the records or from sorted batches.
    QByteArray streamed;
    auto streamedState = stateFor(t, sorted);
    ui::ScriptedDialogs streamedDialogs;
    const listings::RowStream csv{
        [&](listings::ListingState& s) {
            streamed += listings::listingCsvHeading(s.lastRun().szkielet);
        },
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
            whole = listings::listingCsv(*s.lastRun().result, s.lastRun().szkielet);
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
    Outcome outcome{status, {}, whole};
    for (const ui::Message& m : dialogs.messages())
        outcome.said << m.text;
    return outcome;
}

// Bits of the input's pages byte: kl's mark (two bits, see fuzzing::markOf), pol's mark (two
// bits), and the data folder's code page set to Windows-1250.
constexpr unsigned kPolMarkShift = 2;
constexpr std::uint8_t kPageSet = 0x10;

void writeSeeds(const QString& dir) {
    const Agency& a = agency();
    auto seed = [&](const QString& name, char options, const QByteArray& kl, const QByteArray& pol,
                    const QByteArray& rata, char pages = 0) {
        QByteArray s;
        s.append(options);
        s.append(pages);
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
    seed(QStringLiteral("kl_marked_866"), 0, a.kl->validRecords(), a.pol->validRecords(),
         a.rata->validRecords(), 2);
    seed(QStringLiteral("kl_marked_866_page_set"), 0, a.kl->validRecords(), a.pol->validRecords(),
         a.rata->validRecords(), 2 | kPageSet);
    seed(QStringLiteral("pol_marked_1252_page_set"), 0x10, a.kl->validRecords(),
         a.pol->validRecords(), a.rata->validRecords(), 1 << kPolMarkShift | kPageSet);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    fuzzing::startUp(argc, argv, writeSeeds);
    return 0;
}

// The input: an options byte, a pages byte, the counts of client and policy records, then the
// client, the policy and the instalment records.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const std::vector<Template> all = templates();
    Agency& a = agency();
    fuzzing::ByteCursor in(data, size);
    const std::uint8_t options = in.byte();
    const std::uint8_t pages = in.byte();
    const std::size_t klCount = in.byte();
    const std::size_t polCount = in.byte();
    const std::string_view kl = in.take(klCount * static_cast<std::size_t>(a.kl->recordLength()));
    const std::string_view pol =
        in.take(polCount * static_cast<std::size_t>(a.pol->recordLength()));
    const std::string_view rata = in.rest();
    auto fill = [&](bool markedAsGiven) {
        a.kl->fill(kl, options & 1, markedAsGiven ? fuzzing::markOf(pages) : std::nullopt);
        a.pol->fill(pol, options & 2,
                    markedAsGiven ? fuzzing::markOf(pages >> kPolMarkShift) : std::nullopt);
        a.rata->fill(rata, options & 4);
    };
    fill(true);
    data::Program program = a.folders.program;
    if (pages & kPageSet)
        program.stronaKodowa = table::CodePage::fromSetting(u"1250");
    std::vector<Outcome> outcomes;
    for (const Template& t : all)
        outcomes.push_back(runTemplate(t, options & 0x10, options & 0x08, program));
    // The page set reads every table in it: the marks, lying or not, change nothing.
    if (pages & kPageSet) {
        fill(false);
        for (std::size_t i = 0; i < all.size(); ++i) {
            if (!(runTemplate(all[i], options & 0x10, options & 0x08, a.folders.program) ==
                  outcomes[i]))
                fail(QStringLiteral("template %1: the page set under marks %2 gave another "
                                    "listing than honest marks")
                         .arg(i)
                         .arg(pages, 0, 16));
        }
    }
    return 0;
}
