#pragma once

#include "tools/sample-data/splitmix.h"
#include "tools/sample-data/words.h"

#include <QDate>
#include <QString>

namespace sample {

struct Person {
    QString nazwisko, imie, pesel, nip, ulica, kod, miasto, telefon;
    QDate dataur; // empty for a firm
    int city = 0; // index into Words::cities
};

// A PESEL number of a person born on the day: date digits (months shifted by the century),
// a serial whose last digit tells the sex, and the check digit.
QString validPesel(const QDate& birth, bool female, SplitMix64& rng);
// A PESEL as clerks get it wrong: a bad check digit, a digit missing, or no such day.
QString invalidPesel(const QDate& birth, bool female, SplitMix64& rng);

// "123-456-32-18" with a valid check digit.
QString makeNip(SplitMix64& rng);
QString makePhone(SplitMix64& rng);
QString makeStreet(const Words& words, SplitMix64& rng);
QString makePostcode(const City& city, SplitMix64& rng);

// A client: mostly people (some with wrong PESEL numbers), some firms.
Person makeClient(const Words& words, SplitMix64& rng);
// A co-owner of a policy; often of the client's family.
Person makeCoOwner(const Words& words, const QString& familySurname, SplitMix64& rng);

} // namespace sample
