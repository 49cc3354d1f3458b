#pragma once

#include <QString>
#include <QStringList>
#include <vector>

namespace sample {

// What a policy of a kind looks like: which tables hang off it and how it is paid.
enum class KindFamily { Motor, GreenCard, Property, Liability, Accident, Life, Travel, Farm };

// A row of a dictionary table as written: marker and deleted rows included.
struct DictionaryRow {
    QStringList values; // in the table's field order (numbers as text with a point)
    bool deleted = false;
};

struct Company {
    QString code;
    QStringList series;   // a blank series is a real case: some companies print none
    QString numberPrefix; // policy numbers: prefix + zero-padded counter
    int numberDigits = 8;
    int weight = 1;
};

struct Kind {
    QString code;
    KindFamily family = KindFamily::Motor;
    int minPremium = 100; // whole zloty
    int maxPremium = 1000;
};

struct Agent {
    QString code;
    int weight = 1;
};

// The agency's dictionaries and the entries policies are drawn from.
struct Catalog {
    std::vector<DictionaryRow> tub, rodz, agen;
    std::vector<Company> companies; // real companies only
    std::vector<Kind> kinds;        // real kinds only
    std::vector<Agent> agents;      // agents who sell (no marker rows)

    const Kind& kind(const QString& code) const;
};

Catalog makeCatalog();

} // namespace sample
