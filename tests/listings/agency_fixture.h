/*
 * Builds a complete agency on disk in a temporary folder, so that listings can run against real
 * dbf files. Rows are maps from field name to value; writeTable puts them in column order using
 * the columns from layout, and Agency decides whether the file goes to the program folder or the
 * data folder. A new Agency has empty data tables and no dane_ex; standardAgency, or the test's
 * own calls, fill them in. Each write hands over the whole content of a table, and the folders
 * last only as long as the Agency object.
 */
#pragma once

// Small agency data folders and ridarud program folders built in the test, with the layouts
// of the agency program's tables.

#include "data/program.h"
#include "listings/program_tables.h"
#include "platform/table/dbf_writer.h"
#include "startup/sciezka.h"

#include <QDate>
#include <QDir>
#include <QTemporaryDir>
#include <map>
#include <vector>

// A list of texts written as UTF-8 literals.
inline QStringList L(std::initializer_list<const char*> items) {
    // Reading the literals as UTF-8 keeps names such as "Imię klienta" equal to the opis texts,
    // which t() converts the same way.
    QStringList out;
    for (const char* i : items)
        out.append(QString::fromUtf8(i));
    return out;
}

namespace fixture {

using table::Column;
using table::Value;

// A row by field name; fields not named are blank.
using Row = std::map<QString, Value>;

// Takes UTF-8, so Polish letters in the test sources arrive intact; an empty literal gives an
// empty text value.
inline Value t(const char* s) {
    return Value::text(QString::fromUtf8(s));
}
inline Value n(double d) {
    return Value::number(d);
}
// The arguments run year, month, day; QDate turns an impossible combination into an invalid date
// instead of failing.
inline Value d(int y, int m, int day) {
    return Value::date(QDate(y, m, day));
}

// Tables hang together by two fields: nrkl leads from pol to its client in kl, and pol, the policy
// number, leads from rata, poj, obiekty, wsp and znizki back to the policy. The widths are
// repeated in standardFields for the fields offered there, so change both together.
inline std::vector<Column> layout(const QString& table) {
    auto C = Column::character;
    // The width w counts the decimal point and the decimals: 12 with 2 decimals leaves nine places
    // before the point, and prowizja with 5 and 2 goes up to 99.99.
    auto N = [](const char* name, int w, int dec) {
        return Column::numeric(QString::fromLatin1(name), w, dec);
    };
    auto D = [](const char* name) { return Column::date(QString::fromLatin1(name)); };
    auto c = [&](const char* name, int w) { return C(QString::fromLatin1(name), w); };
    if (table == QLatin1String("kl"))
        return {c("nrkl", 8),   c("nazwisko", 30), c("imie", 20),   c("pesel", 11),   c("nip", 13),
                c("ulica", 30), c("kod", 6),       c("miasto", 25), c("telefon", 15), D("dataur")};
    if (table == QLatin1String("pol"))
        return {c("tu", 3),    c("rodz", 6),      c("ser", 4),
                c("pol", 12),  c("rek", 2),       c("agent", 2),
                c("nrkl", 8),  D("sdata"),        D("dataod"),
                D("datado"),   N("przyp", 12, 2), N("ink0", 12, 2),
                c("zk_n", 10), c("h_nas2", 10),   Column::memo(QStringLiteral("uwagi"))};
    if (table == QLatin1String("rata"))
        return {c("tu", 3),  c("rodz", 6),      c("ser", 4),       c("pol", 12),
                c("rek", 2), c("agent", 2),     N("nrraty", 2, 0), D("termin"),
                D("sdata"),  N("kwota", 12, 2), N("kwzap", 12, 2)};
    if (table == QLatin1String("agen"))
        return {c("nazwa", 40), c("telefon", 15), N("prowizja", 5, 2)};
    if (table == QLatin1String("poj"))
        return {c("pol", 12),       c("nrrej", 10), c("marka", 20),      c("model", 20),
                N("rokprod", 4, 0), c("vin", 17),   N("pojemnosc", 5, 0)};
    if (table == QLatin1String("obiekty"))
        return {c("pol", 12), c("opis", 40), c("adres", 40), N("sumaub", 12, 2)};
    if (table == QLatin1String("wsp"))
        return {c("pol", 12), c("nazwisko", 30), c("imie", 20), c("pesel", 11), N("udzial", 6, 2)};
    if (table == QLatin1String("znizki"))
        return {c("pol", 12), c("rodzaj", 30), N("procent", 6, 2)};
    // tub and rodz have a layout here, but the Agency constructor does not write them; a test that
    // needs one calls agency() with its rows.
    if (table == QLatin1String("tub"))
        return {c("nazwa1", 40), c("adres", 40), c("nip", 13)};
    if (table == QLatin1String("rodz"))
        return {c("rodzaje", 40), c("grupa", 2)};
    // An unknown table name gives no columns instead of an error, so a row with any named field is
    // then bound to be refused in writeTable.
    return {};
}

// Rows are gathered completely before any is appended, so a misspelt field name throws while the
// new file still has no rows.
inline void writeTable(const QString& path, const std::vector<Column>& columns,
                       const std::vector<Row>& rows) {
    // The file is created with its columns first; the writer below then opens it by path.
    table::DbfWriter::create(path, columns);
    table::DbfWriter w(path);
    std::vector<std::vector<Value>> all;
    for (const auto& row : rows) {
        // One default Value for each column, so fields the row does not name stay blank and the
        // order of the map plays no part.
        std::vector<Value> values(columns.size());
        for (const auto& [name, value] : row) {
            bool found = false;
            for (size_t i = 0; i < columns.size(); ++i) {
                // The comparison is case-sensitive: "Nrkl" does not find nrkl and ends in the
                // exception below.
                if (columns[i].name == name) {
                    values[i] = value;
                    found = true;
                }
            }
            // A misspelt field would otherwise be left blank without notice, and a test could pass
            // on data it never had.
            if (!found)
                throw std::runtime_error("fixture: no field " + name.toStdString());
        }
        all.push_back(std::move(values));
    }
    w.appendAll(all);
}

// All six are texts, the length and the decimals too, because daneEx stores them through t() like
// the others.
struct DaneExRow {
    const char* opis;
    const char* baza;
    const char* pole;
    const char* typ;
    const char* dl;
    const char* dec;
};

// A program folder (dane_ex, szablon with "Nowe", sciezka) and a data folder.
class Agency {
public:
    // The folders come first, since every file written afterwards lies in one of them. dane_ex is
    // not written here, so a test that does not use standardAgency has to call daneEx before it
    // loads the fields.
    Agency() {
        QDir root(dir_.path());
        root.mkdir(QStringLiteral("program"));
        root.mkdir(QStringLiteral("dane"));
        // mypath ends in a slash because programFile joins the name directly to it; xdane has
        // none, and dataFile lets QDir put it in.
        program.mypath = root.filePath(QStringLiteral("program")) + QLatin1Char('/');
        program.xdane = root.filePath(QStringLiteral("dane"));
        startup::writeStoredDataFolder(program.mypath, program.xdane);
        writeProgramTable(listings::kSzablon, listings::szablonColumns(),
                          {{{QStringLiteral("nr"), n(0)}, {QStringLiteral("tytul"), t("Nowe")}}});
        // These tables exist from the start without rows, so a test fills in only the ones it is
        // about.
        for (const char* name : {"kl", "pol", "rata", "agen", "poj", "obiekty", "wsp", "znizki"})
            agency(QString::fromLatin1(name), {});
    }

    // Public, so tests can pass it to the code under test; its two paths point into dir_ and are
    // of no use once the Agency is gone.
    data::Program program;

    QString programFile(const QString& name) const { return program.mypath + name + ".dbf"; }
    QString dataFile(const QString& name) const {
        return QDir(program.xdane).filePath(name + QStringLiteral(".dbf"));
    }

    // The rows are the table's entire content, not an addition. The constructor has already
    // written these tables, so this counts on DbfWriter::create starting an existing file afresh.
    void agency(const QString& name, const std::vector<Row>& rows) {
        writeTable(dataFile(name), layout(name), rows);
    }

    void writeProgramTable(const QString& name, const std::vector<Column>& columns,
                           const std::vector<Row>& rows) {
        writeTable(programFile(name), columns, rows);
    }

    // Replaces the whole field list, so a test that wants one more field passes the standard ones
    // along with it.
    void daneEx(const std::vector<DaneExRow>& entries) {
        std::vector<Row> rows;
        for (const auto& e : entries)
            rows.push_back({{QStringLiteral("opis"), t(e.opis)},
                            {QStringLiteral("baza"), t(e.baza)},
                            {QStringLiteral("pole"), t(e.pole)},
                            {QStringLiteral("typ_pola"), t(e.typ)},
                            {QStringLiteral("dl"), t(e.dl)},
                            {QStringLiteral("dec"), t(e.dec)}});
        writeProgramTable(listings::kDaneEx, listings::daneExColumns(), rows);
    }

private:
    // Deletes both folders with everything in them when the Agency is destroyed. It also makes
    // Agency impossible to copy, which is why helpers take it by reference.
    QTemporaryDir dir_;
};

// The choosable fields most tests use.
inline std::vector<DaneExRow> standardFields() {
    // Lengths and decimals are two characters wide, padded with a blank on the left as in " 8";
    // "Rok produkcji" has blank decimals. Two entries use a field called nazwisko, one from kl and
    // one from wsp, so only opis tells them apart.
    return {
        {"Nazwisko klienta", "kl", "nazwisko", "C", "30", " 0"},
        {"Imię klienta", "kl", "imie", "C", "20", " 0"},
        {"Miasto", "kl", "miasto", "C", "25", " 0"},
        {"Data urodzenia", "kl", "dataur", "D", " 8", " 0"},
        {"Numer polisy", "pol", "pol", "C", "12", " 0"},
        {"Towarzystwo", "pol", "tu", "C", " 3", " 0"},
        {"Data sprzedaży", "pol", "sdata", "D", " 8", " 0"},
        {"Przypis", "pol", "przyp", "N", "12", " 2"},
        {"Agent", "pol", "agent", "C", " 2", " 0"},
        {"Zielona Karta", "pol", "zk_n", "C", "10", " 0"},
        {"Uwagi do polisy", "pol", "uwagi", "M", "10", " 0"},
        {"Marka pojazdu", "poj", "marka", "C", "20", " 0"},
        {"Rok produkcji", "poj", "rokprod", "N", " 4", "  "},
        {"Numer raty", "rata", "nrraty", "N", " 2", " 0"},
        {"Nazwisko współwłaściciela", "wsp", "nazwisko", "C", "30", " 0"},
    };
}

} // namespace fixture

namespace fixture {

// The fields not asked for, pesel and nip among them, stay blank; a null QDate stands for a client
// without a birth date.
inline Row kl(const char* nrkl, const char* nazwisko, const char* imie, const char* miasto,
              QDate dataur) {
    return {{QStringLiteral("nrkl"), t(nrkl)},
            {QStringLiteral("nazwisko"), t(nazwisko)},
            {QStringLiteral("imie"), t(imie)},
            {QStringLiteral("miasto"), t(miasto)},
            {QStringLiteral("dataur"), Value::date(dataur)}};
}

// nr goes into the field pol and rek is the same "01" for each policy. dataod, datado, ink0 and
// uwagi stay blank, so a test that needs them adds them to the returned row.
inline Row pol(const char* tu, const char* rodz, const char* ser, const char* nr, const char* agent,
               const char* nrkl, QDate sdata, double przyp, const char* zk = "",
               const char* h = "") {
    return {{QStringLiteral("tu"), t(tu)},       {QStringLiteral("rodz"), t(rodz)},
            {QStringLiteral("ser"), t(ser)},     {QStringLiteral("pol"), t(nr)},
            {QStringLiteral("rek"), t("01")},    {QStringLiteral("agent"), t(agent)},
            {QStringLiteral("nrkl"), t(nrkl)},   {QStringLiteral("sdata"), Value::date(sdata)},
            {QStringLiteral("przyp"), n(przyp)}, {QStringLiteral("zk_n"), t(zk)},
            {QStringLiteral("h_nas2"), t(h)}};
}

// Six clients (one without a policy, one whose name is full of quotes and SQL), six policies
// of three companies, two agents with the all-row and a hidden one, vehicles, instalments, a
// co-owner, a discount and a property item.
inline void standardAgency(Agency& a) {
    a.daneEx(standardFields());
    // Kowal is the beginning of Kowalski, which tells an exact comparison from one by prefix. K3
    // is the client without a policy, K6 has no birth date, and three clients share Kraków.
    a.agency(QStringLiteral("kl"),
             {kl("K1", "Kowalski", "Jan", "Kraków", QDate(1970, 5, 1)),
              kl("K2", "Kowal", "Anna", "Warszawa", QDate(1985, 2, 3)),
              kl("K3", "Nowak", "Piotr", "Kraków", QDate(1990, 9, 9)),
              kl("K4", "Łukasik", "Ewa", "Gdańsk", QDate(1975, 12, 31)),
              kl("K5", "Zieliński", "Marek", "Kraków", QDate(1960, 1, 1)),
              kl("K6", "O'Neil \"Bob\"; DROP TABLE kl;--", "Olaf", "Poznań", QDate())});
    // K1 holds two policies, 0001 and 0003, and K2, K4, K5 and K6 one each. PZU has three, WAR two
    // and ALL one; A1 sold four and A2 two. The premiums add up to 2462. Tests may rely on these
    // counts, so a new policy here can change their expected results.
    a.agency(
        QStringLiteral("pol"),
        {pol("PZU", "101001", "AA", "0001", "A1", "K1", QDate(2024, 3, 1), 1200.5, "PL123", "456"),
         pol("WAR", "102001", "BB", "0002", "A2", "K2", QDate(2023, 6, 15), 800),
         pol("PZU", "201001", "AA", "0003", "A1", "K1", QDate(2022, 1, 10), 300),
         pol("ALL", "301001", "CC", "0004", "A2", "K4", QDate(2024, 7, 1), 50),
         pol("PZU", "301001", "AA", "0005", "A1", "K5", QDate(2024, 1, 15), 12.5),
         pol("WAR", "101001", "BB", "0006", "A1", "K6", QDate(2021, 5, 5), 99)});
    // The first two characters of nazwa are the code kept in pol.agent, so "A1Adam Agent" is Adam
    // Agent with code A1. " *" marks the row for all agents and "**" the hidden one.
    a.agency(QStringLiteral("agen"), {{{QStringLiteral("nazwa"), t(" *Wszyscy agenci")}},
                                      {{QStringLiteral("nazwa"), t("A1Adam Agent")}},
                                      {{QStringLiteral("nazwa"), t("A2Beata Agentka")}},
                                      {{QStringLiteral("nazwa"), t("**Ukryty")}}});
    // Only 0001 and 0003 have a vehicle, both of them policies of K1; the other four have no match
    // in poj.
    a.agency(QStringLiteral("poj"), {{{QStringLiteral("pol"), t("0001")},
                                      {QStringLiteral("marka"), t("Toyota")},
                                      {QStringLiteral("rokprod"), n(2018)}},
                                     {{QStringLiteral("pol"), t("0003")},
                                      {QStringLiteral("marka"), t("Fiat")},
                                      {QStringLiteral("rokprod"), n(2010)}}});
    // 0001 has two instalments, 0002 has one and the rest none, which covers a policy with
    // several, one and no matching rows.
    a.agency(QStringLiteral("rata"),
             {{{QStringLiteral("pol"), t("0001")}, {QStringLiteral("nrraty"), n(1)}},
              {{QStringLiteral("pol"), t("0001")}, {QStringLiteral("nrraty"), n(2)}},
              {{QStringLiteral("pol"), t("0002")}, {QStringLiteral("nrraty"), n(1)}}});
    // The co-owner belongs to 0002, whose client is Kowal, so the two nazwisko fields give
    // different names for one policy.
    a.agency(QStringLiteral("wsp"), {{{QStringLiteral("pol"), t("0002")},
                                      {QStringLiteral("nazwisko"), t("Nowicka")},
                                      {QStringLiteral("imie"), t("Maria")}}});
    a.agency(QStringLiteral("znizki"), {{{QStringLiteral("pol"), t("0001")},
                                         {QStringLiteral("rodzaj"), t("Bezszkodowa")},
                                         {QStringLiteral("procent"), n(10)}}});
    a.agency(QStringLiteral("obiekty"), {{{QStringLiteral("pol"), t("0004")},
                                          {QStringLiteral("opis"), t("Dom")},
                                          {QStringLiteral("sumaub"), n(500000)}}});
}

} // namespace fixture
