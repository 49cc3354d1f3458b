/*
 * Defines the shape of the agency tables and finds tables and fields by name. Four small helpers
 * pair a column with its Polish description, and agencyLayouts() assembles them into layouts that
 * sinks and row-filling code share. Rows are filled by position, so the field order given here
 * decides where a value lands. A failed lookup throws instead of returning a marker, which stops a
 * misspelt name before data reaches a wrong column.
 */
#include "tools/sample-data/layouts.h"

#include <stdexcept>

namespace sample {

namespace {

using table::Column;

// Field names are plain ASCII, for which Latin-1 is enough; descriptions contain Polish letters
// and need UTF-8. The other helpers follow the same split.
FieldLayout c(const char* name, int width, const char* opis) {
    return {Column::character(QString::fromLatin1(name), width), QString::fromUtf8(opis)};
}
// The width comes first and the decimals second, so 12, 2 is a column twelve wide with two
// decimals.
FieldLayout n(const char* name, int width, int decimals, const char* opis) {
    return {Column::numeric(QString::fromLatin1(name), width, decimals), QString::fromUtf8(opis)};
}
FieldLayout d(const char* name, const char* opis) {
    return {Column::date(QString::fromLatin1(name)), QString::fromUtf8(opis)};
}
FieldLayout m(const char* name, const char* opis) {
    return {Column::memo(QString::fromLatin1(name)), QString::fromUtf8(opis)};
}

} // namespace

// Keeps the order of fields, so a position from index() is also valid in this list.
std::vector<Column> TableLayout::columns() const {
    std::vector<Column> out;
    out.reserve(fields.size());
    for (const auto& f : fields)
        out.push_back(f.column);
    return out;
}

// Returns a position counted from 0. The search is linear and matches the exact spelling, so the
// row writers look positions up once and reuse them for their rows.
int TableLayout::index(const QString& field) const {
    for (size_t i = 0; i < fields.size(); ++i) {
        if (fields[i].column.name == field)
            return static_cast<int>(i);
    }
    // Callers cast the result to an unsigned index without checking it, so a miss must not come
    // back as -1.
    throw std::logic_error("sample layout lacks field " + field.toStdString());
}

// Each entry gives the table name, its field dictionary and its fields. The dictionary name is
// empty for tub, rodz and agen. In those three, the field order must also match the value order in
// the catalog; the other tables are filled by field name, through index(). Instalments in rata
// repeat tu, rodz, ser, pol and rek to point at one row of pol, while poj, obiekty, wsp and znizki
// refer to the whole policy by its number.
std::vector<TableLayout> agencyLayouts() {
    // Descriptions beginning "Agent" and "Zielona Karta" mean something to the listing query,
    // so only pol.agent and pol.zk_n begin that way.
    return {
        {QStringLiteral("tub"),
         {},
         {c("nazwa1", 40, "Towarzystwo ubezpieczeń"), c("adres", 40, "Adres towarzystwa"),
          c("nip", 13, "NIP towarzystwa")}},
        {QStringLiteral("rodz"),
         {},
         {c("rodzaje", 40, "Rodzaj ubezpieczenia"), c("grupa", 2, "Grupa rodzajów")}},
        {QStringLiteral("agen"),
         {},
         {c("nazwa", 40, "Nazwa agenta"), c("telefon", 15, "Telefon agenta"),
          n("prowizja", 5, 2, "Prowizja agenta (%)")}},
        {QStringLiteral("pol"),
         QStringLiteral("pols"),
         {c("tu", 3, "Kod towarzystwa"), c("rodz", 6, "Kod rodzaju ubezpieczenia"),
          c("ser", 4, "Seria polisy"), c("pol", 12, "Numer polisy"),
          c("rek", 2, "Wyróżnik pozycji polisy"), c("agent", 2, "Agent"),
          c("nrkl", 8, "Numer klienta na polisie"), d("sdata", "Data sprzedaży polisy"),
          d("dataod", "Początek ochrony"), d("datado", "Koniec ochrony"),
          n("przyp", 12, 2, "Przypis"), n("ink0", 12, 2, "Inkaso"), c("zk_n", 10, "Zielona Karta"),
          c("h_nas2", 10, "Numer ZK – część druga"), m("uwagi", "Uwagi do polisy")}},
        {QStringLiteral("rata"),
         QStringLiteral("ratas"),
         {c("tu", 3, "Kod towarzystwa raty"), c("rodz", 6, "Kod rodzaju raty"),
          c("ser", 4, "Seria polisy raty"), c("pol", 12, "Numer polisy raty"),
          c("rek", 2, "Wyróżnik pozycji raty"), c("agent", 2, "Kod agenta raty"),
          n("nrraty", 2, 0, "Numer raty"), d("termin", "Termin płatności raty"),
          d("sdata", "Data zapłaty raty"), n("kwota", 12, 2, "Kwota raty"),
          n("kwzap", 12, 2, "Kwota zapłacona")}},
        {QStringLiteral("kl"),
         QStringLiteral("kls"),
         {c("nrkl", 8, "Numer klienta"), c("nazwisko", 30, "Nazwisko klienta"),
          c("imie", 20, "Imię klienta"), c("pesel", 11, "PESEL klienta"),
          c("nip", 13, "NIP klienta"), c("ulica", 30, "Ulica"), c("kod", 6, "Kod pocztowy"),
          c("miasto", 25, "Miejscowość"), c("telefon", 15, "Telefon klienta"),
          d("dataur", "Data urodzenia klienta")}},
        {QStringLiteral("poj"),
         QStringLiteral("pojs"),
         {c("pol", 12, "Numer polisy pojazdu"), c("nrrej", 10, "Numer rejestracyjny"),
          c("marka", 20, "Marka pojazdu"), c("model", 20, "Model pojazdu"),
          n("rokprod", 4, 0, "Rok produkcji pojazdu"), c("vin", 17, "Numer VIN"),
          n("pojemnosc", 5, 0, "Pojemność silnika (cm3)")}},
        {QStringLiteral("obiekty"),
         QStringLiteral("obiektys"),
         {c("pol", 12, "Numer polisy majątku"), c("opis", 40, "Składnik majątku"),
          c("adres", 40, "Adres składnika majątku"), n("sumaub", 12, 2, "Suma ubezpieczenia")}},
        {QStringLiteral("wsp"),
         QStringLiteral("wsps"),
         {c("pol", 12, "Numer polisy współwłaściciela"),
          c("nazwisko", 30, "Nazwisko współwłaściciela"), c("imie", 20, "Imię współwłaściciela"),
          c("pesel", 11, "PESEL współwłaściciela"),
          n("udzial", 6, 2, "Udział współwłaściciela (%)")}},
        {QStringLiteral("znizki"),
         QStringLiteral("znizkis"),
         {c("pol", 12, "Numer polisy zniżki"), c("rodzaj", 30, "Rodzaj zniżki"),
          n("procent", 6, 2, "Procent zniżki")}},
    };
}

// Returns a reference into the vector passed in, so that vector must outlive the result and must
// not be resized meanwhile. A temporary list would leave it dangling.
const TableLayout& layoutOf(const std::vector<TableLayout>& layouts, const QString& name) {
    for (const auto& t : layouts) {
        if (t.name == name)
            return t;
    }
    // Table names are literals in the generator, so reaching this point means a name there and a
    // layout here disagree.
    throw std::logic_error("no sample layout " + name.toStdString());
}

} // namespace sample
