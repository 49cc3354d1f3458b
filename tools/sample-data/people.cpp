/*
 * Makes up the people and firms of the sample from a random stream passed in by the caller.
 * makeClient and makeCoOwner put a Person together from word lists and the smaller makers for
 * numbers and addresses. They keep no state, so a stream restarted from the same seed gives the
 * same person, which is how a client can be remade on demand. The price is that the sequence of
 * draws matters: one draw more or less changes what follows it in that stream.
 */
#include "tools/sample-data/people.h"

#include "data/pesel.h"

namespace sample {

namespace {

// Built as text so that leading zeros survive.
QString digits(SplitMix64& rng, int count) {
    QString s;
    s.reserve(count);
    for (int i = 0; i < count; ++i)
        s += QLatin1Char(static_cast<char>('0' + rng.below(10)));
    return s;
}

QString two(int v) {
    return QStringLiteral("%1").arg(v, 2, 10, QLatin1Char('0'));
}

// The month carries the century: 20 is added from 2000 on and 80 before 1900. 7 May 2003 gives
// "032507".
QString peselDate(const QDate& birth) {
    int month = birth.month();
    int year = birth.year();
    if (year >= 2000)
        month += 20;
    else if (year < 1900)
        month += 80;
    return two(year % 100) + two(month) + two(birth.day());
}

// Leap days are not counted in the range, so births run from 1938 to December 2005 and both the
// plain and the shifted months occur.
QDate birthDate(SplitMix64& rng) {
    return QDate(1938, 1, 1).addDays(rng.between(0, 68 * 365));
}

} // namespace

QString validPesel(const QDate& birth, bool female, SplitMix64& rng) {
    // Doubling a draw of 0 to 4 gives an even digit for women, and adding 1 an odd one for men: 3
    // becomes 6 or 7.
    int sex = static_cast<int>(rng.below(5)) * 2 + (female ? 0 : 1);
    QString ten = peselDate(birth) + digits(rng, 3) + QString::number(sex);
    return ten + QString::number(data::peselCheckDigit(ten));
}

QString invalidPesel(const QDate& birth, bool female, SplitMix64& rng) {
    QString good = validPesel(birth, female, rng);
    switch (rng.below(3)) {
    case 0: { // a wrong check digit
        int check = good.back().unicode() - '0';
        // The shift is 1 to 9, so it cannot come back to the right digit: check 7 with a draw of 4
        // gives 12, stored as 2.
        return good.left(10) + QString::number((check + 1 + static_cast<int>(rng.below(9))) % 10);
    }
    case 1: // one digit lost in typing
        return good.left(10);
    default: { // month 13 does not exist, whatever the check digit says
        // 13 lies between the plain months (1 to 12) and the shifted ones (21 to 32). The check
        // digit is computed again, so the date is the single thing wrong.
        QString ten = good.left(2) + QStringLiteral("13") + good.mid(4, 6);
        return ten + QString::number(data::peselCheckDigit(ten));
    }
    }
}

QString makeNip(SplitMix64& rng) {
    static constexpr int kWeights[9] = {6, 5, 7, 2, 3, 4, 5, 6, 7};
    for (;;) {
        QString nine = QString::number(rng.between(1, 9)) + digits(rng, 8);
        int sum = 0;
        for (int i = 0; i < 9; ++i)
            sum += (nine[i].unicode() - '0') * kWeights[i];
        // For 123456321 the weighted sum is 118, and 118 % 11 is 8, giving "123-456-32-18". A
        // remainder of 10 does not fit in one digit, so the number is drawn again.
        int check = sum % 11;
        if (check == 10)
            continue;
        QString all = nine + QString::number(check);
        return all.left(3) + QLatin1Char('-') + all.mid(3, 3) + QLatin1Char('-') + all.mid(6, 2) +
               QLatin1Char('-') + all.mid(8, 2);
    }
}

QString makePhone(SplitMix64& rng) {
    if (rng.percent(20)) // a landline in the Kraków area
        return QStringLiteral("12 ") + digits(rng, 3) + QLatin1Char(' ') + digits(rng, 2) +
               QLatin1Char(' ') + digits(rng, 2);
    return QStringLiteral("+48 ") + QString::number(rng.between(500, 889)) + QLatin1Char(' ') +
           digits(rng, 3) + QLatin1Char(' ') + digits(rng, 3);
}

// House number, optional letter, optional flat: "17b/4".
QString makeStreet(const Words& words, SplitMix64& rng) {
    QString s = words.streets[static_cast<qsizetype>(rng.below(words.streets.size()))] +
                QLatin1Char(' ') + QString::number(rng.between(1, 160));
    if (rng.percent(10))
        s += QLatin1Char(static_cast<char>('a' + rng.below(3)));
    if (rng.percent(55))
        s += QLatin1Char('/') + QString::number(rng.between(1, 90));
    return s;
}

// A full six-character code is kept. A shorter one is a prefix to complete, with the hyphen added
// after two digits: "31" may become "31-207".
QString makePostcode(const City& city, SplitMix64& rng) {
    if (city.postcode.size() == 6)
        return city.postcode;
    QString code = city.postcode;
    while (code.size() < 6) {
        if (code.size() == 2)
            code += QLatin1Char('-');
        else
            code += QLatin1Char(static_cast<char>('0' + rng.below(10)));
    }
    return code;
}

Person makeClient(const Words& words, SplitMix64& rng) {
    Person p;
    p.city = rng.weighted(words.cityWeights);
    const City& city = words.cities[static_cast<size_t>(p.city)];
    p.miasto = city.name;
    p.kod = makePostcode(city, rng);
    p.ulica = makeStreet(words, rng);
    p.telefon = rng.percent(85) ? makePhone(rng) : QString();
    // Returns with imie empty, and writeCoOwners recognises a firm by that. Address and phone are
    // drawn before this point, so a firm has them as well.
    if (rng.percent(7)) { // a firm: NIP, no PESEL, no birth date
        p.nazwisko = words.firms[static_cast<qsizetype>(rng.below(words.firms.size()))];
        p.nip = makeNip(rng);
        return p;
    }
    bool female = rng.percent(50);
    QString surname = words.surnames[static_cast<qsizetype>(rng.below(words.surnames.size()))];
    p.nazwisko = female ? feminineSurname(surname) : surname;
    const QStringList& names = female ? words.femaleNames : words.maleNames;
    p.imie = names[static_cast<qsizetype>(rng.below(names.size()))];
    p.dataur = birthDate(rng);
    // 0 to 89 gives a valid number, 90 to 96 a wrong one, and 97 to 99 leaves it blank.
    int kind = static_cast<int>(rng.below(100));
    if (kind < 90)
        p.pesel = validPesel(p.dataur, female, rng);
    else if (kind < 97)
        p.pesel = invalidPesel(p.dataur, female, rng);
    // else: no PESEL given
    if (rng.percent(4)) // runs a business of their own
        p.nip = makeNip(rng);
    return p;
}

// Fills name, birth date and PESEL; the address stays empty because wsp has no field for it.
Person makeCoOwner(const Words& words, const QString& familySurname, SplitMix64& rng) {
    Person p;
    bool female = rng.percent(50);
    QString surname =
        rng.percent(60) && !familySurname.isEmpty()
            ? familySurname
            : words.surnames[static_cast<qsizetype>(rng.below(words.surnames.size()))];
    // The family name as the client has it is in one form; give the co-owner theirs.
    QString masculine = surname;
    // Turns "Kowalska" back into "Kowalski" before the co-owner's own sex decides the form. Other
    // endings pass unchanged.
    if (surname.endsWith(QLatin1String("ska")) || surname.endsWith(QLatin1String("cka")))
        masculine = surname.left(surname.size() - 1) + QLatin1Char('i');
    p.nazwisko = female ? feminineSurname(masculine) : masculine;
    const QStringList& names = female ? words.femaleNames : words.maleNames;
    p.imie = names[static_cast<qsizetype>(rng.below(names.size()))];
    p.dataur = birthDate(rng);
    p.pesel =
        rng.percent(94) ? validPesel(p.dataur, female, rng) : invalidPesel(p.dataur, female, rng);
    return p;
}

} // namespace sample
