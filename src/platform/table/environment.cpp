/*
 * Turns dates and numbers into fixed texts and reads such texts back. The conversions are static
 * and keep no state; only the constructor sets anything up, a collation that copies of the object
 * share. The readers return an empty optional for unreadable text, so callers must check it before
 * using the value.
 */
#include "platform/table/environment.h"

#include <QLocale>
#include <cmath>

namespace table {

Environment::Environment() : collation_(std::make_shared<Collation>()) {}

QString Environment::formatDate(const QDate& date) {
    if (!date.isValid())
        return blankDateText();
    return QStringLiteral("%1-%2-%3")
        .arg(date.day(), 2, 10, QLatin1Char('0'))
        .arg(date.month(), 2, 10, QLatin1Char('0'))
        .arg(date.year(), 4, 10, QLatin1Char('0'));
}

std::optional<QDate> Environment::parseDate(QStringView text) {
    QStringView t = text.trimmed();
    if (t.isEmpty() || t == blankDateText().trimmed() || t == QLatin1String("-  -"))
        return QDate();
    // The separators must sit at fixed positions, so 1-2-2010 is refused while 01-02-2010 is read.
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

QString Environment::formatNumber(double value, int decimals, int width) {
    // Round half away from zero as the tables do, then print with the C locale.
    double scale = std::pow(10.0, decimals);
    double rounded = std::round(value * scale) / scale;
    // Negative zero compares equal to zero, so -0.004 at two decimals lands here and loses its
    // sign.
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
    // Replaced before parsing, so a comma is a decimal mark and 1,234 reads as 1.234.
    t.replace(QLatin1Char(','), QLatin1Char('.'));
    bool ok = false;
    double d = QLocale::c().toDouble(t, &ok);
    if (!ok || !std::isfinite(d))
        return std::nullopt;
    return d;
}

} // namespace table
