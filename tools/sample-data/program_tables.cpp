/*
 * Writes the tables the ridarud program keeps for itself: field dictionaries, a starting choice of
 * fields, listing templates and a one-row table with the data path. Each writer turns a column
 * list into a layout, opens a TableSink on it, adds rows whose values stand in column order, and
 * ends in finish, which flushes before it counts. writeProgramTables runs the writers in turn and
 * returns their counts in the order of writing.
 */
#include "tools/sample-data/program_tables.h"

#include "listings/program_tables.h"
#include "platform/table/table_error.h"
#include "startup/sciezka.h"
#include "tools/sample-data/table_sink.h"

#include <QDir>

namespace sample {

using table::Value;

namespace {

QString u(const char* s) {
    return QString::fromUtf8(s);
}

// The width or decimals as dane_ex holds them: two characters, right-aligned (" 8", "12").
QString twoWide(int n) {
    return QStringLiteral("%1").arg(n, 2);
}

const FieldLayout& fieldOf(const TableLayout& t, const char* name) {
    return t.fields[static_cast<size_t>(t.index(QString::fromLatin1(name)))];
}

// The second part of each field is left empty, as column lists bring no descriptions. columns is
// taken by value so that each column can be moved out of it.
TableLayout programLayout(const QString& name, std::vector<table::Column> columns) {
    TableLayout t{name, {}, {}};
    for (auto& c : columns)
        t.fields.push_back({std::move(c), {}});
    return t;
}

TableCount finish(TableSink& sink) {
    sink.flush();
    return {sink.layout().name, sink.rows(), sink.deleted()};
}

TableCount writeDictionary(const QString& folder, const TableLayout& agency, const QDate& stamp) {
    TableSink sink(folder, programLayout(agency.dictionary, listings::dictionaryColumns()), stamp);
    for (const auto& f : agency.fields) {
        // One row per agency field. Width and decimals go in as numbers here, while dane_ex holds
        // the same two as text.
        sink.add({Value::text(f.opis), Value::text(agency.name), Value::text(f.column.name),
                  Value::text(QString(QLatin1Char(table::typeLetter(f.column.type)))),
                  Value::number(f.column.width), Value::number(f.column.decimals)});
    }
    return finish(sink);
}

// A starting choice of fields, as if added one by one in the configuration window.
TableCount writeDaneEx(const QString& folder, const std::vector<TableLayout>& layouts,
                       const QDate& stamp) {
    struct Pick {
        const char* table;
        std::vector<const char*> fields;
    };
    const Pick picks[] = {
        {"kl",
         {"nazwisko", "imie", "pesel", "ulica", "kod", "miasto", "telefon", "dataur", "nrkl"}},
        {"pol",
         {"tu", "rodz", "ser", "pol", "agent", "sdata", "dataod", "datado", "przyp", "ink0",
          "zk_n"}},
        {"rata", {"nrraty", "termin", "sdata", "kwota", "kwzap"}},
        {"poj", {"nrrej", "marka", "model", "rokprod"}},
        {"obiekty", {"opis", "sumaub"}},
        {"wsp", {"nazwisko", "imie"}},
        {"znizki", {"rodzaj", "procent"}},
    };
    TableSink sink(folder, programLayout(QStringLiteral("dane_ex"), listings::daneExColumns()),
                   stamp);
    // The order of the picks, and of the names within each, becomes the row order of dane_ex. The
    // list gives names alone; descriptions, types and widths come from the layouts, which keeps
    // them equal to the dictionaries.
    for (const auto& pick : picks) {
        const TableLayout& t = layoutOf(layouts, QString::fromLatin1(pick.table));
        for (const char* name : pick.fields) {
            const FieldLayout& f = fieldOf(t, name);
            sink.add({Value::text(f.opis), Value::text(t.name), Value::text(f.column.name),
                      Value::text(QString(QLatin1Char(table::typeLetter(f.column.type)))),
                      Value::text(twoWide(f.column.width)),
                      Value::text(twoWide(f.column.decimals))});
        }
    }
    return finish(sink);
}

// One condition of a template: the field's description, the operator, the value as text, and the
// word that joins it to the next condition, empty on the last.
struct Criterion {
    const char* opis;
    const char* znak;
    const char* wart;
    const char* logicz;
};

// Memo lines as the listing window writes them: each ended by a carriage return.
QString lines(const QStringList& items) {
    // An empty item still gives a line, which keeps the criteria memos in step: template 2 has
    // "AND", "AND" and an empty line in logicz, so line n of each of the four memos belongs to
    // condition n.
    QString out;
    for (const auto& s : items)
        out += s.trimmed() + QLatin1Char('\r');
    return out;
}

std::vector<Value> templateRow(int nr, const char* title, std::initializer_list<const char*> dd,
                               std::initializer_list<Criterion> criteria) {
    QStringList fields, pole, znak, wart, logicz;
    for (const char* d : dd)
        fields << u(d);
    for (const auto& c : criteria) {
        pole << u(c.opis);
        znak << u(c.znak);
        wart << u(c.wart);
        logicz << u(c.logicz);
    }
    return {Value::number(nr),         Value::text(u(title)),    Value::text(lines(fields)),
            Value::text(lines(pole)),  Value::text(lines(znak)), Value::text(lines(wart)),
            Value::text(lines(logicz))};
}

TableCount writeSzablon(const QString& folder, const QDate& stamp, Templates templates) {
    TableSink sink(folder, programLayout(QStringLiteral("szablon"), listings::szablonColumns()),
                   stamp);
    // Row 0 is written whatever templates says. With no fields and no criteria its memos are empty
    // strings.
    sink.add(templateRow(0, "Nowe", {}, {}));
    if (templates == Templates::OnlyNowe)
        return finish(sink);
    sink.add(templateRow(1, "Klienci z Krakowa",
                         {"Nazwisko klienta", "Imię klienta", "Ulica", "Kod pocztowy",
                          "Miejscowość", "Telefon klienta"},
                         {{"Miejscowość", "=", "Kraków", ""}}));
    // Two criteria on the sale date make a range with both ends included, 01-01-2024 to
    // 31-12-2024.
    sink.add(
        templateRow(2, "Polisy OC 2024",
                    {"Numer polisy", "Seria polisy", "Kod towarzystwa", "Nazwisko klienta",
                     "Imię klienta", "Data sprzedaży polisy", "Przypis", "Agent", "Zielona Karta"},
                    {{"Kod rodzaju ubezpieczenia", "=", "101", "AND"},
                     {"Data sprzedaży polisy", ">=", "01-01-2024", "AND"},
                     {"Data sprzedaży polisy", "<=", "31-12-2024", ""}}));
    sink.add(templateRow(3, "Raty nieopłacone",
                         {"Numer polisy", "Nazwisko klienta", "Imię klienta", "Telefon klienta",
                          "Numer raty", "Termin płatności raty", "Kwota raty", "Kwota zapłacona"},
                         {{"Kwota zapłacona", "=", "0,00", "AND"},
                          {"Termin płatności raty", "<=", "30-06-2026", ""}}));
    return finish(sink);
}

} // namespace

// An empty folder is stored as empty, because QDir would turn it into the current directory. A
// relative folder is made absolute against the current directory of this run.
TableCount writeSciezkaTable(const QString& folder, const QString& dataFolder, const QDate& stamp) {
    // The stored path must read back as the folder: it has to fit the field and the code page.
    const QString path = dataFolder.isEmpty() ? QString() : QDir(dataFolder).absolutePath();
    // Both tests come before the sink is made, so a refused path adds no row. Code page 1250 uses
    // one byte per character, so the character count can be held against the field width.
    if (path.size() > startup::kSciezkaWidth ||
        !table::CodePage::windows1250().encode(path).has_value())
        throw table::TableError(
            QStringLiteral("Ścieżki %1 nie da się zapisać w tabeli sciezka (najwyżej %2 znaków "
                           "w stronie kodowej 1250).")
                .arg(path)
                .arg(startup::kSciezkaWidth));
    TableSink sink(
        folder,
        programLayout(startup::kSciezkaTable,
                      {table::Column::character(startup::kSciezkaTable, startup::kSciezkaWidth)}),
        stamp);
    sink.add({Value::text(path)});
    return finish(sink);
}

std::vector<TableCount> writeProgramTables(const QString& programFolder, const QString& dataFolder,
                                           const std::vector<TableLayout>& layouts,
                                           const QDate& stamp, Templates templates) {
    std::vector<TableCount> counts;
    // Agency tables without a dictionary name get no dictionary. The path table goes last, so a
    // path it refuses ends the call after the other tables have been written.
    for (const auto& t : layouts) {
        if (!t.dictionary.isEmpty())
            counts.push_back(writeDictionary(programFolder, t, stamp));
    }
    counts.push_back(writeDaneEx(programFolder, layouts, stamp));
    counts.push_back(writeSzablon(programFolder, stamp, templates));
    counts.push_back(writeSciezkaTable(programFolder, dataFolder, stamp));
    return counts;
}

} // namespace sample
