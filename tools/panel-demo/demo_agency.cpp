/*
 * Copies an agency's tables into a scratch folder, then turns them into the in-memory tables for a
 * demonstration of one policy. The scratch folder must hold the tables before loadAgency() reads
 * them, which is what copyAgency() provides. loadAgency() first picks a policy, and its number
 * then selects the discounts and co-owners, while clients and postcodes are loaded whatever the
 * choice. Keys are compared after trailing padding is trimmed, so policy numbers match between
 * tables with fields of different width. With no policies at all, pol and polr keep their columns
 * but get no row.
 */
#include "tools/panel-demo/demo_agency.h"

#include "data/agency_tables.h"
#include "data/postcodes.h"
#include "platform/table/environment.h"
#include "platform/table/selection.h"
#include "platform/table/table_error.h"
#include "platform/table/text.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <map>

namespace demo {

namespace {

using table::Column;
using table::Value;

// The environment lives only for this call and supplies the collation; the selection sets nothing
// but the name of the resulting table.
table::WorkTable read(const QString& folder, const QString& name) {
    table::Environment env;
    table::SelectOptions options;
    options.name = name;
    return table::select(table::openTable(folder, name), options, env.sharedCollation());
}

QString text(const table::WorkTable& t, int row, const char* field) {
    return table::trimEnd(t.value(row, QString::fromLatin1(field)).toText());
}

// The sample keeps street, house and flat number in one field ("ul. Długa 12a/3").
void splitStreet(const QString& ulica, QString& ul, QString& dom, QString& lokal) {
    // "ul. Długa 12a/3" gives the street "ul. Długa", the house "12A" and the flat "3"; "ul. 1
    // Maja 5" gives "ul. 1 Maja", "5" and an empty flat. The street part must end in a non-digit,
    // so the number is taken from the end of the text.
    static const QRegularExpression re(QStringLiteral("^(.*\\D)\\s+(\\d+[a-zA-Z]?)(?:/(\\d+))?$"));
    const auto m = re.match(ulica);
    // Text in another form, such as "ul. Długa 12/3a", goes whole into ul. The other two outputs
    // are not touched, so the caller must pass them in empty.
    if (!m.hasMatch()) {
        ul = ulica;
        return;
    }
    ul = m.captured(1);
    dom = m.captured(2).toUpper();
    lokal = m.captured(3);
}

table::WorkTable clients(const table::WorkTable& source) {
    std::vector<Column> cols = {
        Column::character(QStringLiteral("nrkl"), 8), Column::character(QStringLiteral("x"), 1),
        Column::date(QStringLiteral("dwyd")), Column::memo(QStringLiteral("uwagi"))};
    // The table gets more columns than the source can fill: the second address (kod_1 to nr_m1),
    // reg, kom and email are created here but get no value in the loop below.
    const std::pair<const char*, int> fields[] = {
        {"norek", 30}, {"kod", 6},    {"msc", 30},  {"ul", 40},      {"nr_dom", 40}, {"nr_m", 40},
        {"kod_1", 6},  {"msc_1", 30}, {"ul_1", 40}, {"nr_dom1", 40}, {"nr_m1", 40},  {"psl", 11},
        {"reg", 9},    {"tel", 20},   {"kom", 20},  {"email", 40}};
    for (const auto& [name, width] : fields)
        cols.push_back(Column::character(QString::fromLatin1(name), width));
    table::WorkTable kl(data::kKl, cols);
    for (int r = 0; r < source.rowCount(); ++r) {
        const int row = kl.appendRow();
        const QString imie = text(source, r, "imie");
        // Declared inside the loop so that a house or flat number from the previous client cannot
        // remain when splitStreet() finds no match.
        QString ul, dom, lokal;
        splitStreet(text(source, r, "ulica"), ul, dom, lokal);
        // An empty first name decides two values: x becomes "F" and not "O", and norek is the
        // surname alone, with the joining space trimmed away.
        const std::pair<const char*, QString> values[] = {
            {"nrkl", text(source, r, "nrkl")},
            {"x", imie.isEmpty() ? QStringLiteral("F") : QStringLiteral("O")},
            {"norek", (text(source, r, "nazwisko") + QLatin1Char(' ') + imie).trimmed()},
            {"kod", text(source, r, "kod")},
            {"msc", text(source, r, "miasto").toUpper()},
            {"ul", ul},
            {"nr_dom", dom},
            {"nr_m", lokal},
            {"psl", text(source, r, "pesel")},
            {"tel", text(source, r, "telefon")},
        };
        for (const auto& [field, value] : values)
            kl.setValue(row, QString::fromLatin1(field), Value::text(value));
    }
    kl.goTop();
    return kl;
}

} // namespace

void copyAgency(const QString& dataFolder, const QString& scratch) {
    const QDir from(dataFolder);
    if (!from.exists())
        throw table::TableError(QStringLiteral("Nie ma folderu danych %1.").arg(dataFolder));
    // Memo texts of a .dbf table are stored in the .fpt file beside it, so both have to be copied.
    // Subfolders are not searched.
    const QStringList files = from.entryList({QStringLiteral("*.dbf"), QStringLiteral("*.fpt"),
                                              QStringLiteral("*.DBF"), QStringLiteral("*.FPT")},
                                             QDir::Files);
    for (const QString& f : files) {
        const QString target = QDir(scratch).filePath(f);
        // QFile::copy() refuses to overwrite, so a copy left by an earlier run is removed first.
        // The scratch folder must therefore differ from dataFolder, or this would delete the
        // source table.
        QFile::remove(target);
        if (!QFile::copy(from.filePath(f), target))
            throw table::TableError(QStringLiteral("Nie można skopiować tabeli %1.").arg(f));
    }
}

DemoAgency loadAgency(const QString& scratch) {
    DemoAgency a;
    a.kl = clients(read(scratch, data::kKl));
    a.kodypocz = read(scratch, data::kKodypocz);
    data::PostcodeBook book(a.kodypocz); // adds the tag the lookup seeks on

    // A policy with property items and discounts: the sum insured is what its items carry.
    const table::WorkTable pol = read(scratch, data::kPol);
    const table::WorkTable obiekty = read(scratch, data::kObiekty);
    const table::WorkTable znizki = read(scratch, data::kZnizki);
    const table::WorkTable wsp = read(scratch, data::kWsp);
    // Adds up the items of each policy: items of 100000 and 50000 under one number give 150000. A
    // number seen for the first time starts at 0.
    std::map<QString, double> sums;
    for (int r = 0; r < obiekty.rowCount(); ++r)
        sums[text(obiekty, r, "pol")] += obiekty.value(r, QStringLiteral("sumaub")).toNumber();
    // Only the presence of a number in these maps is used below, not its count.
    std::map<QString, int> discounted, owned;
    for (int r = 0; r < znizki.rowCount(); ++r)
        ++discounted[text(znizki, r, "pol")];
    for (int r = 0; r < wsp.rowCount(); ++r)
        ++owned[text(wsp, r, "pol")];
    // Row 0 is the fallback when no policy has items, discounts and co-owners together.
    int chosen = 0;
    for (int r = 0; r < pol.rowCount(); ++r) {
        const QString nr = text(pol, r, "pol");
        // count() only looks, where operator[] would insert the number and make later tests
        // succeed.
        if (sums.count(nr) && discounted.count(nr) && owned.count(nr)) {
            chosen = r;
            break;
        }
    }
    // In an empty table chosen is not a valid row, so each read of it is guarded by rowCount().
    const QString nr = pol.rowCount() ? text(pol, chosen, "pol") : QString();
    std::vector<Column> cols = {Column::character(QStringLiteral("pol"), 12),
                                Column::character(QStringLiteral("agent"), 2),
                                Column::numeric(QStringLiteral("sgwar"), 14, 2),
                                Column::numeric(QStringLiteral("przyp"), 12, 2),
                                Column::numeric(QStringLiteral("ink0"), 12, 2)};
    a.pol = table::WorkTable(data::kPol, cols);
    a.polr = table::WorkTable(QStringLiteral("polr"), cols);
    if (pol.rowCount()) {
        // Values follow the order of cols, which both tables share. A fallback policy without
        // items gets a sum insured of 0, as operator[] creates the entry.
        const std::vector<Value> row = {
            Value::text(nr), Value::text(text(pol, chosen, "agent")), Value::number(sums[nr]),
            pol.value(chosen, QStringLiteral("przyp")), pol.value(chosen, QStringLiteral("ink0"))};
        a.pol.appendRow(row);
        a.polr.appendRow(row);
        // The three texts are substituted in one pass, so a percent sign in one of them is not
        // taken for a placeholder.
        a.policyCaption =
            QStringLiteral("%1 %2 %3").arg(text(pol, chosen, "tu"), text(pol, chosen, "ser"), nr);
    }
    a.pol.goTop();
    a.polr.goTop();

    // The policy's discounts, and every kind of discount the agency gives as the catalogue.
    a.znzw =
        table::WorkTable(QStringLiteral("znzw"), {Column::character(QStringLiteral("rodz"), 6),
                                                  Column::character(QStringLiteral("nazwa"), 30),
                                                  Column::character(QStringLiteral("kod"), 4),
                                                  Column::numeric(QStringLiteral("prc"), 6, 2)});
    std::map<QString, double> kinds;
    const QString kind = pol.rowCount() ? text(pol, chosen, "rodz") : QString();
    for (int r = 0; r < znizki.rowCount(); ++r) {
        const QString rodzaj = text(znizki, r, "rodzaj");
        const double prc = znizki.value(r, QStringLiteral("procent")).toNumber();
        // The first rate met for a kind stays: rows with 10 and then 15 leave 10 in the catalogue,
        // while the policy's own discounts keep the rate of their row. The map is ordered by name,
        // so the catalogue comes out sorted.
        kinds.try_emplace(rodzaj, prc);
        if (text(znizki, r, "pol") == nr)
            a.discounts.push_back({rodzaj, rodzaj.left(3).toUpper(), prc, kind});
    }
    // Each catalogue row carries the chosen policy's rodz, whichever policy the discount came
    // from. The code is the first three letters in capitals, so "rabat" gives "RAB", and kinds
    // that begin alike share a code.
    for (const auto& [rodzaj, prc] : kinds)
        a.znzw.appendRow({Value::text(kind), Value::text(rodzaj),
                          Value::text(rodzaj.left(3).toUpper()), Value::number(prc)});

    a.wsp = table::WorkTable(data::kWsp, {Column::character(QStringLiteral("naz"), 30),
                                          Column::character(QStringLiteral("imn"), 20),
                                          Column::character(QStringLiteral("psl"), 11),
                                          Column::character(QStringLiteral("wsp"), 20)});
    // Keeps only the chosen policy's co-owners and renames the source fields to the short column
    // names; the wsp column gets the same fixed role text in each row.
    for (int r = 0; r < wsp.rowCount(); ++r) {
        if (text(wsp, r, "pol") != nr)
            continue;
        a.wsp.appendRow({Value::text(text(wsp, r, "nazwisko")), Value::text(text(wsp, r, "imie")),
                         Value::text(text(wsp, r, "pesel")),
                         Value::text(QStringLiteral("Współwłaściciel"))});
    }
    return a;
}

} // namespace demo
