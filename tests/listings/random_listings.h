/*
 * Fills a fixture agency with random rows and a ListingState with random fields and criteria, all
 * drawn from one seeded generator. The caller passes the same Random to randomAgency and
 * randomDefinition, and each draw moves its state on, so adding or reordering a draw changes
 * everything drawn after it. Both sides draw from the same small pools, which is why random
 * criteria have a fair chance of matching stored rows. The state given to randomDefinition must be
 * loaded from a list that holds the entries of fieldList, because the definitions can name "Nazwa
 * agenta".
 */
#pragma once

// Small random agencies and random listing definitions over them, so that the listing query is
// checked on cases nobody thought of.

#include "agency_fixture.h"
#include "listings/listing_state.h"

#include <QDate>
#include <cstdint>
#include <vector>

namespace random_listings {

using fixture::Row;
using table::Value;

// A small deterministic generator (splitmix64).
class Random {
public:
    explicit Random(std::uint64_t seed) : state_(seed) {}
    std::uint64_t next() {
        // The state moves on before it is mixed, so seed 0 works like any other seed. The
        // arithmetic is unsigned and wraps at 64 bits by definition.
        std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ULL);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
        return z ^ (z >> 31);
    }
    // Gives 0 to n - 1; a draw of 17 with n = 5 gives 2. n must be positive, since 0 would divide
    // by zero.
    int below(int n) { return static_cast<int>(next() % static_cast<std::uint64_t>(n)); }
    template <class T>
    const T& pick(const std::vector<T>& v) {
        // `v` must not be empty, because below(0) has no result.
        return v[static_cast<size_t>(below(static_cast<int>(v.size())))];
    }

private:
    std::uint64_t state_;
};

inline const std::vector<const char*> kClients = {"K1", "K2", "K3", "K4", "K5", "K6", "K7"};
inline const std::vector<const char*> kPolicies = {"1", "2", "3", "4", "5", "6", "7", "8", "9"};
// Kowal is a prefix of Kowalski, so a prefix comparison can select both; the empty name and the
// leading blank exercise trimming and blank matches.
inline const std::vector<const char*> kNames = {"Kowal", "Kowalski", "Łukasik", "Lis",
                                                "",      " Ada",     "Żak",     "O'Neil; --"};
inline const std::vector<const char*> kTowns = {"Kraków", "Krosno", "Łódź", "", "Gdańsk"};
inline const std::vector<const char*> kCompanies = {"PZU", "ŁTU", "ALL", "pzu", "AL"};
// The blank code gives policies whose agent has no row in agen.
inline const std::vector<const char*> kAgents = {"A1", "A2", "B1", "  "};
inline const std::vector<const char*> kMakes = {"Fiat", "Ford", "Škoda", ""};

// One date in five is a null QDate. Days stop at 28, so the others are valid in every month,
// February included.
inline QDate someDate(Random& r) {
    if (r.below(5) == 0)
        return {};
    return QDate(2020 + r.below(4), 1 + r.below(12), 1 + r.below(28));
}

inline void randomAgency(fixture::Agency& a, Random& r) {
    std::vector<Row> kl, pol, poj, rata, agen, wsp, znizki, obiekty;
    // Three to seven clients, with numbers drawn with repetition, so two rows may share a number
    // and some numbers may have no row.
    for (int i = 0, n = 3 + r.below(5); i < n; ++i)
        kl.push_back(fixture::kl(r.pick(kClients), r.pick(kNames), r.pick(kNames), r.pick(kTowns),
                                 someDate(r)));
    for (int i = 0, n = r.below(14); i < n; ++i) {
        // The amount is -10, 2.5, 15 or 27.5, so negative values occur too. The client number may
        // be one that kl does not hold.
        Row p = fixture::pol(r.pick(kCompanies), r.below(2) ? "101001" : "201001",
                             r.below(2) ? "AA" : "Ą", r.pick(kPolicies), r.pick(kAgents),
                             r.pick(kClients), someDate(r), r.below(4) * 12.5 - 10,
                             r.below(3) ? "" : "ZK1", r.below(2) ? "" : "H2");
        p[QStringLiteral("rek")] = fixture::t(r.below(2) ? "01" : "02");
        pol.push_back(std::move(p));
    }
    for (int i = 0, n = r.below(5); i < n; ++i)
        poj.push_back({{QStringLiteral("pol"), fixture::t(r.pick(kPolicies))},
                       {QStringLiteral("marka"), fixture::t(r.pick(kMakes))},
                       {QStringLiteral("rokprod"), fixture::n(2000 + r.below(20))}});
    for (int i = 0, n = r.below(6); i < n; ++i)
        rata.push_back({{QStringLiteral("pol"), fixture::t(r.pick(kPolicies))},
                        {QStringLiteral("nrraty"), fixture::n(1 + r.below(3))}});
    for (const char* code : {"A1", "A2", "B1"}) {
        // About one agent in four gets no row. The name starts with the code, as in "A1Agent Lis",
        // so a criterion value of A1 is a prefix of it.
        if (r.below(4) != 0)
            agen.push_back({{QStringLiteral("nazwa"),
                             Value::text(QString::fromLatin1(code) + QStringLiteral("Agent ") +
                                         QString::fromUtf8(r.pick(kNames)))}});
    }
    for (int i = 0, n = r.below(3); i < n; ++i)
        wsp.push_back({{QStringLiteral("pol"), fixture::t(r.pick(kPolicies))},
                       {QStringLiteral("nazwisko"), fixture::t(r.pick(kNames))}});
    a.agency(QStringLiteral("kl"), kl);
    a.agency(QStringLiteral("pol"), pol);
    a.agency(QStringLiteral("poj"), poj);
    a.agency(QStringLiteral("rata"), rata);
    a.agency(QStringLiteral("agen"), agen);
    a.agency(QStringLiteral("wsp"), wsp);
    // A few rows marked deleted, which nothing may see.
    table::DbfWriter w(a.dataFile(QStringLiteral("pol")));
    // Marking works on pol's data file, so it comes after the tables are stored. At most one
    // record is marked, and only when there are three or more, so at least two stay visible.
    if (w.recordCount() > 2 && r.below(2))
        w.markDeleted(r.below(static_cast<int>(w.recordCount())));
}

// The fields the random definitions choose from.
inline const std::vector<const char*> kFields = {
    "Nazwisko klienta", "Imię klienta",  "Miasto",         "Data urodzenia",
    "Numer polisy",     "Towarzystwo",   "Data sprzedaży", "Przypis",
    "Marka pojazdu",    "Rok produkcji", "Numer raty",     "Nazwisko współwłaściciela",
    "Nazwa agenta"};
inline const std::vector<const char*> kClientFields = {"Nazwisko klienta", "Imię klienta", "Miasto",
                                                       "Data urodzenia"};
inline const std::vector<const char*> kChildFields = {"Marka pojazdu", "Rok produkcji",
                                                      "Numer raty",    "Nazwisko współwłaściciela",
                                                      "Nazwa agenta",  "Przypis"};

// The field list of the random agencies: the standard one and the agent's name.
inline std::vector<fixture::DaneExRow> fieldList() {
    auto entries = fixture::standardFields();
    entries.push_back({"Nazwa agenta", "agen", "nazwa", "C", "40", " 0"});
    return entries;
}

// Chooses fields and adds criteria to `s`.
inline void randomDefinition(listings::ListingState& s, Random& r) {
    // Three kinds of definition: anything; clients' fields only (the policies then only
    // order the rows); criteria on the tables that hang off a policy, all joined by AND.
    const int kind = r.below(3);
    // Kind 1 takes both its fields and its criteria from the client fields. Kind 2 chooses fields
    // from the whole pool, and only its criteria come from kChildFields.
    const std::vector<const char*>& pool = kind == 1 ? kClientFields : kFields;
    QStringList chosen;
    // One to four draws with repeats dropped. The first draw is always kept, so the definition
    // never lacks a field.
    for (int i = 0, n = 1 + r.below(4); i < n; ++i) {
        QString f = QString::fromUtf8(r.pick(pool));
        if (!chosen.contains(f))
            chosen.append(f);
    }
    s.choose(chosen);
    const QStringList signs = listings::signTexts();
    for (int i = 0, n = r.below(kind == 2 ? 5 : 4); i < n; ++i) {
        QString f = QString::fromUtf8(r.pick(kind == 2 ? kChildFields : pool));
        // Kind 2 uses just the first two signs; the others use the first six, so signTexts must
        // hold at least six.
        QString sign = signs[r.below(kind == 2 ? 2 : 6)];
        auto e = s.daneEx().entry(s.daneEx().find(f));
        Value v;
        // Gives -10 to 40 in steps of 12.5, or the same plus 2000, so one formula serves amounts
        // as well as production years.
        if (e.type() == QLatin1Char('N'))
            v = Value::number(r.below(5) * 12.5 - 10 + (r.below(2) ? 2000 : 0));
        else if (e.type() == QLatin1Char('D'))
            v = Value::date(someDate(r));
        else
            v = Value::text(QString::fromUtf8(
                r.pick(r.below(2) ? kNames : (r.below(2) ? kTowns : kCompanies))));
        if (kind == 2) {
            // Values the small tables hold, so that the criteria find rows.
            if (f == QStringLiteral("Marka pojazdu"))
                v = Value::text(QString::fromUtf8(r.pick(kMakes)));
            else if (f == QStringLiteral("Nazwa agenta"))
                v = Value::text(QString::fromUtf8(r.pick(kAgents)).trimmed());
            else if (f == QStringLiteral("Numer raty"))
                v = Value::number(1 + r.below(3));
            else if (f == QStringLiteral("Rok produkcji"))
                v = Value::number(2000 + r.below(20));
            else if (f == QStringLiteral("Przypis"))
                v = Value::number(r.below(4) * 12.5 - 10);
        }
        s.addCriterion(f, sign, v);
        // The operator goes on the row just added, the last one included; a run blanks the
        // operator of the last criterion itself.
        s.setLogicz(s.wybor().rowCount() - 1,
                    kind == 2 || r.below(2) ? QStringLiteral("AND") : QStringLiteral("OR"));
    }
}

} // namespace random_listings
