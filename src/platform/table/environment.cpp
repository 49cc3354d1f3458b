/*
 * Converts dates and numbers between values and the text people read and type. Readers return an
 * empty optional for text they refuse, which keeps it apart from an empty date. A typed date goes
 * through parseDate first and then, cut into three pieces, through dateOf, which relies on
 * digitsValue and fullYear. The conversions are static and hold no state; an Environment object
 * carries just the collation, which its copies share.
 */
#include "platform/table/environment.h"

#include <QLocale>
#include <cmath>

namespace table {

Environment::Environment() : collation_(std::make_shared<Collation>()) {}

QString Environment::formatDate(const QDate& date) {
    if (!date.isValid())
        return blankDateText();
    // The zero padding gives the ten characters parseDate insists on: 5 March 2024 becomes
    // 05-03-2024.
    return QStringLiteral("%1-%2-%3")
        .arg(date.day(), 2, 10, QLatin1Char('0'))
        .arg(date.month(), 2, 10, QLatin1Char('0'))
        .arg(date.year(), 4, 10, QLatin1Char('0'));
}

std::optional<QDate> Environment::parseDate(QStringView text) {
    QStringView t = text.trimmed();
    if (t.isEmpty() || t == blankDateText().trimmed() || t == QLatin1String("-  -"))
        return QDate();
    if (t.size() != 10 || t[2] != QLatin1Char('-') || t[5] != QLatin1Char('-'))
        return std::nullopt;
    bool okD = false, okM = false, okY = false;
    int d = t.mid(0, 2).toInt(&okD);
    int m = t.mid(3, 2).toInt(&okM);
    int y = t.mid(6, 4).toInt(&okY);
    if (!okD || !okM || !okY)
        return std::nullopt;
    QDate date(y, m, d);
    if (!date.isValid())
        return std::nullopt;
    return date;
}

namespace {

// Digits only, at least one; the value or -1.
int digitsValue(QStringView digits) {
    if (digits.isEmpty())
        return -1;
    int value = 0;
    for (const QChar c : digits) {
        // A sign fails here too, so -1 cannot be a typed value.
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return -1;
        value = value * 10 + (c.unicode() - '0');
    }
    return value;
}

// Widens a two-digit year into the hundred years that end at last. With thisYear 2026, last is
// 2045, and 99 leaves 1946 % 100 = 46, so the year is 2045 - 46 = 1999. Four digits pass
// unchanged; other lengths give -1.
int fullYear(QStringView digits, int thisYear) {
    const int year = digitsValue(digits);
    if (year < 0 || (digits.size() != 2 && digits.size() != 4))
        return -1;
    if (digits.size() == 4)
        return year;
    const int last = thisYear + Environment::kTwoDigitYearsAhead;
    return last - (((last - year) % 100) + 100) % 100;
}

std::optional<QDate> dateOf(QStringView day, QStringView month, QStringView year, int thisYear) {
    if (day.size() > 2 || month.size() > 2)
        return std::nullopt;
    const int d = digitsValue(day);
    const int m = digitsValue(month);
    const int y = fullYear(year, thisYear);
    // Year 0000 stops here along with the -1 of a failed piece; QDate then rejects days such as
    // 31-02.
    if (d < 0 || m < 0 || y <= 0)
        return std::nullopt;
    const QDate date(y, m, d);
    if (!date.isValid())
        return std::nullopt;
    return date;
}

} // namespace

std::optional<QDate> Environment::parseTypedDate(QStringView text, int thisYear) {
    const QStringView t = text.trimmed();
    if (const auto strict = parseDate(t))
        return strict;
    // Eight characters may also be 1-1-2024, and six 1/1/24; digitsValue fails on the separator
    // and the text goes on to the loop below.
    if (t.size() == 8 || t.size() == 6) {
        if (digitsValue(t) >= 0)
            return dateOf(t.mid(0, 2), t.mid(2, 2), t.mid(4), thisYear);
    }
    // The first separator of this list found in the text decides alone, so a mix such as 1-1.2024
    // is refused.
    for (const QChar separator : {u'-', u'.', u'/', u' '}) {
        const qsizetype first = t.indexOf(separator);
        if (first < 0)
            continue;
        const qsizetype second = t.indexOf(separator, first + 1);
        if (second < 0 || t.indexOf(separator, second + 1) >= 0)
            return std::nullopt;
        return dateOf(t.mid(0, first), t.mid(first + 1, second - first - 1), t.mid(second + 1),
                      thisYear);
    }
    return std::nullopt;
}

std::optional<QDate> Environment::parseTypedDate(QStringView text) {
    return parseTypedDate(text, QDate::currentDate().year());
}

QString Environment::formatNumber(double value, int decimals, int width) {
    // Round half away from zero as the tables do, then print with the C locale.
    double scale = std::pow(10.0, decimals);
    double rounded = std::round(value * scale) / scale;
    // With two decimals -0.004 rounds to minus zero, which compares equal to 0.0 and is replaced
    // by plain zero.
    if (rounded == 0.0)
        rounded = 0.0; // no "-0,00"
    QString s = QString::number(rounded, 'f', decimals);
    s.replace(QLatin1Char('.'), QLatin1Char(','));
    if (width > s.size())
        s = s.rightJustified(width, QLatin1Char(' '));
    return s;
}

std::optional<double> Environment::parseNumber(QStringView text) {
    QString t = text.trimmed().toString();
    if (t.isEmpty())
        return std::nullopt;
    // Grouped thousands fail: 1.234,5 turns into 1.234.5, which is no number.
    t.replace(QLatin1Char(','), QLatin1Char('.'));
    bool ok = false;
    double d = QLocale::c().toDouble(t, &ok);
    if (!ok || !std::isfinite(d))
        return std::nullopt;
    return d;
}

} // namespace table
