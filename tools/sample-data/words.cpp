/*
 * Holds the vocabulary for made-up people, addresses, cars, firms and notes as UTF-8 literals and
 * turns it into Qt strings. makeWords() fills one Words value: plain lists go through list(),
 * while cities and cars start as local tables of C strings and are converted row by row. Surnames
 * are stored in the masculine form, and feminineSurname() derives the other form from one of them
 * on request. Nothing here is random or shared, so each call gives the same words in the same
 * order.
 */
#include "tools/sample-data/words.h"

namespace sample {

namespace {

// Decodes each literal as UTF-8 and keeps the order, so an item's index is its place in the
// source. The strings copy their text and hold no pointer to the literals. The compiler must store
// narrow literals as UTF-8, or the Polish letters come out wrong.
QStringList list(std::initializer_list<const char*> items) {
    QStringList out;
    for (const char* s : items)
        out << QString::fromUtf8(s);
    return out;
}

} // namespace

// Swaps only the last letter: Zawadzki has 8 letters, so the first 7, Zawadzk, are kept and an a
// is added. Matching is case-sensitive. An empty string comes back unchanged, and so does a form
// already made feminine, since Zawadzka has none of the endings.
QString feminineSurname(const QString& surname) {
    // The endings exclude one another, so their order is free. The third is needed because
    // Zawadzki ends in zki, which neither ski nor cki matches.
    for (const char* ending : {"ski", "cki", "dzki"}) {
        QString e = QString::fromLatin1(ending);
        if (surname.endsWith(e))
            return surname.left(surname.size() - 1) + QLatin1Char('a');
    }
    // Reached by names such as Wójcik, and by those already ending in a, such as Sikora.
    return surname;
}

// Builds everything anew on each call, so a caller drawing many words should keep the result
// rather than call again.
Words makeWords() {
    Words w;
    // First names are split by sex because the surname's form depends on it: a name from
    // femaleNames goes with feminineSurname().
    w.maleNames = list({"Jan",      "Piotr",      "Krzysztof", "Andrzej",    "Tomasz",  "Paweł",
                        "Michał",   "Marcin",     "Grzegorz",  "Józef",      "Łukasz",  "Adam",
                        "Zbigniew", "Jerzy",      "Tadeusz",   "Mateusz",    "Dariusz", "Mariusz",
                        "Wojciech", "Ryszard",    "Jakub",     "Kazimierz",  "Marek",   "Stanisław",
                        "Sławomir", "Bartłomiej", "Zdzisław",  "Przemysław", "Maciej",  "Jacek"});
    w.femaleNames =
        list({"Anna",    "Maria",    "Katarzyna", "Małgorzata", "Agnieszka",  "Barbara",
              "Ewa",     "Krystyna", "Elżbieta",  "Zofia",      "Joanna",     "Magdalena",
              "Monika",  "Teresa",   "Danuta",    "Natalia",    "Aleksandra", "Beata",
              "Dorota",  "Jadwiga",  "Halina",    "Grażyna",    "Irena",      "Żaneta",
              "Urszula", "Łucja",    "Jolanta",   "Bożena",     "Weronika",   "Iwona"});
    // New entries belong here in the masculine form; a feminine one would pass through
    // feminineSurname() unchanged and could then also land beside a male first name.
    w.surnames = list({"Nowak",         "Kowalski",     "Wiśniewski",  "Wójcik",      "Kowalczyk",
                       "Kamiński",      "Lewandowski",  "Zieliński",   "Szymański",   "Woźniak",
                       "Dąbrowski",     "Kozłowski",    "Jankowski",   "Mazur",       "Kwiatkowski",
                       "Krawczyk",      "Piotrowski",   "Grabowski",   "Nowakowski",  "Pawłowski",
                       "Michalski",     "Nowicki",      "Adamczyk",    "Dudek",       "Zając",
                       "Wieczorek",     "Jabłoński",    "Król",        "Majewski",    "Olszewski",
                       "Jaworski",      "Wróbel",       "Malinowski",  "Pawlak",      "Witkowski",
                       "Walczak",       "Stępień",      "Górski",      "Rutkowski",   "Michalak",
                       "Sikora",        "Ostrowski",    "Baran",       "Duda",        "Szewczyk",
                       "Tomaszewski",   "Pietrzak",     "Marciniak",   "Wróblewski",  "Zalewski",
                       "Jakubowski",    "Jasiński",     "Zawadzki",    "Sadowski",    "Bąk",
                       "Chmielewski",   "Włodarczyk",   "Borkowski",   "Czarnecki",   "Sawicki",
                       "Sokołowski",    "Urbański",     "Kubiak",      "Maciejewski", "Szczepański",
                       "Kucharski",     "Wilk",         "Kalinowski",  "Lis",         "Mazurek",
                       "Wysocki",       "Adamski",      "Kaźmierczak", "Wasilewski",  "Sobczak",
                       "Czerwiński",    "Andrzejewski", "Cieślak",     "Głowacki",    "Zakrzewski",
                       "Kołodziej",     "Sikorski",     "Krajewski",   "Gajewski",    "Szymczak",
                       "Szulc",         "Baranowski",   "Laskowski",   "Brzeziński",  "Makowski",
                       "Ziółkowski",    "Przybylski",   "Żak",         "Łukasiewicz", "Ślęzak",
                       "Grzegorzewski", "Ćwikła",       "Źrebiec",     "Śliwa",       "Łabędź"});
    // Each entry carries its own ul., al. or os. and no house number.
    w.streets = list({"ul. Długa",          "ul. Krótka",          "ul. Floriańska",
                      "ul. Mickiewicza",    "ul. Słowackiego",     "ul. Kościuszki",
                      "ul. Jana Pawła II",  "ul. Zielona",         "ul. Ogrodowa",
                      "ul. Lipowa",         "ul. Polna",           "ul. Leśna",
                      "ul. Słoneczna",      "ul. Krakowska",       "ul. Wiśniowa",
                      "ul. Źródlana",       "ul. Żwirki i Wigury", "ul. Świętokrzyska",
                      "ul. Łąkowa",         "ul. Grunwaldzka",     "ul. Królowej Jadwigi",
                      "al. Armii Krajowej", "ul. Piłsudskiego",    "ul. Czarnowiejska",
                      "ul. Wielicka",       "ul. Nowohucka",       "os. Złotego Wieku",
                      "os. Na Skarpie",     "al. Pokoju",          "ul. Księcia Józefa",
                      "ul. Bronowicka",     "ul. Kalwaryjska",     "ul. Dworcowa",
                      "ul. Rzemieślnicza",  "ul. Szewska",         "ul. Sienkiewicza"});
    struct C {
        const char* name;
        const char* postcode;
        const char* plate;
        int weight;
    };
    // Weights are relative, not percentages. They add up to 88, so Kraków's 34 is about 39 percent
    // of the total, and a new city lowers the share of the others without their numbers having to
    // change.
    const C cities[] = {
        {"Kraków", "30-", "KR", 34},
        {"Wieliczka", "32-020", "KWI", 6},
        {"Skawina", "32-050", "KRA", 5},
        {"Niepołomice", "32-005", "KWI", 3},
        {"Zakopane", "34-500", "KTT", 2},
        {"Nowy Sącz", "33-300", "KN", 3},
        {"Tarnów", "33-100", "KT", 3},
        {"Oświęcim", "32-600", "KOS", 2},
        {"Myślenice", "32-400", "KMY", 3},
        {"Bochnia", "32-700", "KBC", 2},
        {"Warszawa", "02-", "WA", 6},
        {"Katowice", "40-", "SK", 3},
        {"Łódź", "90-", "EL", 2},
        {"Wrocław", "50-", "DW", 2},
        {"Poznań", "60-", "PO", 1},
        {"Gdańsk", "80-", "GD", 1},
        {"Rzeszów", "35-", "RZ", 2},
        {"Kielce", "25-", "TK", 1},
        {"Bielsko-Biała", "43-300", "SB", 2},
        {"Częstochowa", "42-200", "SC", 1},
        {"Lublin", "20-", "LU", 1},
        {"Białystok", "15-", "BI", 1},
        {"Zielona Góra", "65-", "FZ", 1},
        {"Świnoujście", "72-600", "ZSW", 1},
    };
    for (const auto& c : cities) {
        // The braces fill City in its declared order, so reordering its fields would mix up
        // postcode and plate without a compile error. Names need UTF-8, while postcodes and plates
        // are plain ASCII, which Latin-1 decodes to the same text.
        w.cities.push_back({QString::fromUtf8(c.name), QString::fromLatin1(c.postcode),
                            QString::fromLatin1(c.plate), c.weight});
        // Pushed in the same pass so that both vectors share an index: position 0 is Kraków in one
        // and 34 in the other.
        w.cityWeights.push_back(c.weight);
    }
    struct M {
        const char* make;
        const char* model;
        int capacity;
    };
    // A make takes one row per model, so Toyota stands here twice.
    const M cars[] = {
        {"Toyota", "Corolla", 1598},  {"Toyota", "Yaris", 1490},
        {"Škoda", "Octavia", 1968},   {"Škoda", "Fabia", 999},
        {"Volkswagen", "Golf", 1395}, {"Volkswagen", "Passat", 1968},
        {"Opel", "Astra", 1598},      {"Fiat", "Panda", 1242},
        {"Fiat", "Tipo", 1368},       {"Kia", "Ceed", 1591},
        {"Hyundai", "i30", 1353},     {"Dacia", "Duster", 1461},
        {"Renault", "Clio", 898},     {"Ford", "Focus", 1499},
        {"BMW", "320d", 1995},        {"Audi", "A4 Avant", 1968},
        {"Peugeot", "208", 1199},     {"Citroën", "C3", 1199},
        {"Mazda", "CX-5", 2488},      {"Tesla", "Model 3", 0},
        {"Nissan", "Leaf", 0},        {"Mercedes-Benz", "Sprinter", 2143},
        {"Suzuki", "Vitara", 1373},   {"Seat", "León", 1498},
    };
    for (const auto& c : cars)
        w.cars.push_back({QString::fromUtf8(c.make), QString::fromUtf8(c.model), c.capacity});
    w.firms = list({"Przedsiębiorstwo Budowlane „Żuraw” Sp. z o.o.", "Piekarnia Świeży Chleb s.c.",
                    "Auto-Serwis Łukasz Mazur", "Gospodarstwo Rolne Kłos", "Apteka Pod Orłem",
                    "Hurtownia Elektryczna Iskra Sp.j.", "Zakład Stolarski Dąb",
                    "Kancelaria Notarialna Ślęzak", "Transport Międzynarodowy Wiśniewski i Syn",
                    "Biuro Rachunkowe Źródło", "Szkoła Językowa Lingua", "Pensjonat Pod Giewontem",
                    "Warsztat Blacharski Grzegorz Bąk", "Spółdzielnia Mieszkaniowa Łęg"});
    w.propertyItems =
        list({"Dom jednorodzinny murowany", "Mieszkanie w bloku", "Ruchomości domowe",
              "Budynek gospodarczy", "Garaż wolnostojący", "Stałe elementy mieszkania",
              "Sprzęt elektroniczny", "Domek letniskowy drewniany", "Lokal użytkowy – sklep",
              "Stodoła z inwentarzem"});
    // Commas alone separate the remarks: neighbouring literals without one join into a single
    // string, as in the note that ends with "w aktach." The CR LF pairs put line breaks inside a
    // remark, so the one starting with Szkoda has three lines.
    w.remarks = list(
        {"Klient prosi o kontakt telefoniczny po godz. 16:00.",
         "Zniżka za bezszkodowość potwierdzona w bazie UFG.",
         "Polisa wznowiona – poprzednia w innym towarzystwie.\r\nKopia dowodu rejestracyjnego "
         "w aktach.",
         "Płatność przelewem; przypomnieć o drugiej racie.",
         "Pojazd sprowadzony z Niemiec, badanie techniczne ważne do końca roku.",
         "Cesja na bank „Śląski” – oryginał polisy wysłany pocztą.",
         "Szkoda z 2022 r. zgłoszona, wypłata 4 350,00 zł.\r\nKlient niezadowolony z wyceny.\r\n"
         "Sprawa w rzeczniku finansowym.",
         "Dokumenty do podpisu – klient odbierze osobiście w biurze.",
         "Zmiana adresu korespondencyjnego zgłoszona 3 dni po wystawieniu polisy.",
         "Klientka ma zniżkę rodzinną (mąż ubezpieczony w tym samym towarzystwie).",
         "UWAGA: numer VIN sprawdzić z dowodem rejestracyjnym!"});
    return w;
}

} // namespace sample
