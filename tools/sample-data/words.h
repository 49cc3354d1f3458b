#pragma once

#include <QString>
#include <QStringList>
#include <vector>

namespace sample {

struct City {
    QString name;
    QString postcode; // "30-" for a city with many codes (the rest is drawn), else the full code
    QString plate;    // registration prefix of its county
    int weight = 1;
};

struct CarModel {
    QString make;
    QString model;
    int capacity = 0; // cm3; 0 for electric cars, which leave the field blank
};

// The words the sample's people, places and things are made of, converted once.
struct Words {
    QStringList maleNames, femaleNames;
    QStringList surnames; // masculine forms; feminineSurname() makes the others
    QStringList streets;
    std::vector<City> cities;
    std::vector<int> cityWeights;
    std::vector<CarModel> cars;
    QStringList firms;
    QStringList propertyItems;
    QStringList remarks;
};

Words makeWords();

// Kowalski -> Kowalska, Nowak stays Nowak.
QString feminineSurname(const QString& surname);

} // namespace sample
