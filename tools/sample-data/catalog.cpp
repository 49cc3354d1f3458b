/*
 * Supplies the fixed content of the sample: dictionary rows to be written as they stand, and the
 * shorter lists from which policies are drawn. The two sides are tied by codes, since a dictionary
 * row begins with the code that the matching company, kind or agent carries. Marker rows and the
 * deleted agent appear in the dictionaries but not in the lists, so no policy is drawn for them.
 * An entry added to a list needs its dictionary row too.
 */
#include "tools/sample-data/catalog.h"

#include <stdexcept>

namespace sample {

namespace {

// The literals hold Polish letters in UTF-8, so a Latin-1 conversion would garble them.
QString u(const char* s) {
    return QString::fromUtf8(s);
}

// Values must come in the field order of the table's layout, because writeDictionary matches them
// by position.
DictionaryRow row(std::initializer_list<const char*> values, bool deleted = false) {
    DictionaryRow r;
    for (const char* v : values)
        r.values << u(v);
    r.deleted = deleted;
    return r;
}

} // namespace

// Searches for the exact code and throws if it is absent, so a mistyped code in the policy
// planning stops the run. The reference points into kinds and holds while that vector is
// unchanged.
const Kind& Catalog::kind(const QString& code) const {
    for (const auto& k : kinds) {
        if (k.code == code)
            return k;
    }
    throw std::logic_error("no sample kind " + code.toStdString());
}

Catalog makeCatalog() {
    Catalog c;
    // Stored order is not name order: the programs sort, so the all-rows come last here.
    c.tub = {
        row({"PZU Powszechny Zakład Ubezpieczeń SA", "al. Jana Pawła II 24, Warszawa",
             "526-025-09-95"}),
        row({"WAR TUiR Warta SA", "ul. Chmielna 85/87, Warszawa", "521-041-26-50"}),
        row({"HES STU Ergo Hestia SA", "ul. Hestii 1, Sopot", "585-000-16-90"}),
        row({"ALL TU Allianz Polska SA", "ul. Rodziny Hiszpańskich 1, Warszawa", "527-231-31-64"}),
        row({"GEN Generali TU SA", "ul. Senatorska 18, Warszawa", "526-230-38-09"}),
        row({"UNI UNIQA TU SA", "ul. Chłodna 51, Warszawa", "727-001-43-51"}),
        row({"LNK Link4 TU SA", "ul. Postępu 15, Warszawa", "526-253-13-56"}),
        row({"ŁTU Łódzkie Towarzystwo Ubezpieczeń Wz.", "ul. Piotrkowska 112, Łódź",
             "725-180-44-21"}),
        row({"ZZZ Towarzystwa zlikwidowane *", "", ""}),
        row({" *  Wszystkie towarzystwa", "", ""}),
    };
    // Fields are code, series, number prefix, counter digits and weight. The weights add up to
    // 100, so they read as percentages. No prefix begins another one, which keeps policy numbers
    // distinct between companies; poj, obiekty, wsp and znizki rely on this, as they carry the
    // number alone. Prefix and digits together must fit the 12 characters of pol: "L4-" with 9
    // digits fills it exactly.
    c.companies = {
        {u("PZU"), {u("KOM"), u("AA"), u("MD")}, u("1"), 11, 26},
        {u("WAR"), {u("W1"), u("WK")}, u("9"), 9, 18},
        {u("HES"), {u(""), u("HM")}, u("27"), 8, 16},
        {u("ALL"), {u("AL"), u("ALK")}, u("PL"), 8, 10},
        {u("GEN"), {u("GN")}, u("G"), 9, 9},
        {u("UNI"), {u("U1"), u("U2")}, u("3"), 8, 8},
        {u("LNK"), {u("")}, u("L4-"), 9, 8},
        {u("ŁTU"), {u("ŁT")}, u("5"), 8, 5},
    };

    // The first six characters are the kind's code, followed by its name with no separator.
    c.rodz = {
        row({"101001OC posiadaczy pojazdów", "KO"}),
        row({"101002OC komunikacyjne – flota", "KO"}),
        row({"102001Zielona Karta", "KO"}),
        row({"201001Autocasco", "KO"}),
        row({"202001NNW kierowcy i pasażerów pojazdu", "KO"}),
        row({"203001Assistance komunikacyjny", "KO"}),
        row({"204001Szyby samochodowe", "KO"}),
        row({"301001Mieszkanie i dom – pakiet", "MA"}),
        row({"302001Mienie od ognia i innych żywiołów", "MA"}),
        row({"303001OC w życiu prywatnym", "MA"}),
        row({"401001NNW szkolne dzieci i młodzieży", "OS"}),
        row({"501001OC działalności gospodarczej", "MA"}),
        row({"601001Ubezpieczenie na życie", "ZY"}),
        row({"701001Koszty leczenia za granicą", "TU"}),
        row({"801001Budynki rolnicze (obowiązkowe)", "RO"}),
        row({"802001OC rolników", "RO"}),
        row({"999999Rodzaje archiwalne *", "  "}),
        row({" *    Wszystkie rodzaje", "  "}),
    };
    using F = KindFamily;
    // The two numbers bound a full premium in whole zloty. Annex rows get a fraction of such a
    // premium, so they can fall below the minimum.
    c.kinds = {
        {u("101001"), F::Motor, 380, 1900},    {u("101002"), F::Motor, 900, 4200},
        {u("102001"), F::GreenCard, 90, 450},  {u("201001"), F::Motor, 700, 5200},
        {u("202001"), F::Motor, 40, 180},      {u("203001"), F::Motor, 60, 260},
        {u("204001"), F::Motor, 80, 320},      {u("301001"), F::Property, 180, 1400},
        {u("302001"), F::Property, 120, 2600}, {u("303001"), F::Liability, 60, 240},
        {u("401001"), F::Accident, 35, 120},   {u("501001"), F::Liability, 400, 6000},
        {u("601001"), F::Life, 300, 3600},     {u("701001"), F::Travel, 30, 420},
        {u("801001"), F::Farm, 90, 900},       {u("802001"), F::Farm, 70, 260},
    };

    // The first two characters are the agent's code. The third value is numeric in the layout, so
    // it has to stay readable as a number, even in marker rows.
    c.agen = {
        row({"01Kowalski Jan", "+48 601 234 567", "12.50"}),
        row({"02Nowak Anna", "+48 602 345 678", "12.50"}),
        row({"03Wiśniewska Małgorzata", "+48 603 456 789", "15.00"}),
        row({"04Grzegorzewska-Wójcik Bożena", "+48 604 567 890", "15.00"}),
        row({"05Żółkiewski Łukasz", "+48 605 678 901", "10.00"}),
        row({"06Ślusarczyk Józef", "12 421 33 44", "10.00"}),
        row({"07Dąbrowska Ewa", "+48 607 890 123", "11.25"}),
        row({"08Kaczmarek Tomasz", "+48 608 901 234", "9.50"}),
        row({"09Zając Grzegorz", "+48 609 012 345", "12.00"}),
        row({"10Lewandowska Zofia", "+48 610 123 456", "13.75"}),
        row({"11Biuro Kraków – Rynek Główny", "12 422 10 10", "0.00"}),
        row({"12Szczęsny Paweł", "+48 612 345 678", "14.00"}),
        row({"13Nowicki Adam", "+48 613 456 789", "10.00"}, true),
        row({"A1Agencja Partnerska Łęg Sp. z o.o.", "12 650 20 20", "8.00"}),
        row({"**Agent wycofany – nie pokazywać", "", "0.00"}),
        row({"*ZAgenci zewnętrzni (razem)", "", "0.00"}),
        row({" *Wszyscy agenci", "", "0.00"}),
    };
    // These weights are relative and add up to 81, so agent 11 with 14 gets about 17 percent of
    // the policies. Agent 13 is missing here because its dictionary row is deleted.
    c.agents = {
        {u("01"), 9},  {u("02"), 8}, {u("03"), 7}, {u("04"), 6}, {u("05"), 5},
        {u("06"), 4},  {u("07"), 6}, {u("08"), 5}, {u("09"), 4}, {u("10"), 6},
        {u("11"), 14}, {u("12"), 3}, {u("A1"), 4},
    };
    return c;
}

} // namespace sample
