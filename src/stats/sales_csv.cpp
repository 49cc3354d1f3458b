/*
 * Writes a table out as semicolon-separated text, a header line and then one line per row by row
 * number. Each cell is formatted by its value's kind; the column supplies only the number of
 * decimals.
 */
#include "stats/sales_csv.h"

#include "platform/table/text.h"

namespace stats {

namespace {

QString field(const table::Column& c, const table::Value& v) {
    switch (v.kind()) {
    case table::Value::Kind::Null:
        return {};
    case table::Value::Kind::Number:
        // Fixed notation: 12.5 in a column of 2 decimals becomes 12.50, and a large number gets no
        // exponent.
        return QString::number(v.toNumber(), 'f', c.decimals);
    case table::Value::Kind::Logical:
        return v.toBool() ? QStringLiteral("T") : QStringLiteral("F");
    case table::Value::Kind::Date: {
        const QDate d = v.toDate();
        return d.isValid() ? d.toString(Qt::ISODate) : QString();
    }
    default: {
        QString s = table::trimEnd(v.toTextView());
        if (s.contains(QLatin1Char(';')) || s.contains(QLatin1Char('"')) ||
            s.contains(QLatin1Char('\n')) || s.contains(QLatin1Char('\r'))) {
            // Inner quotation marks are doubled before the outer pair goes on, or that pair would
            // be doubled too: a"b;c becomes "a""b;c".
            s.replace(QLatin1Char('"'), QLatin1String("\"\""));
            s = QLatin1Char('"') + s + QLatin1Char('"');
        }
        return s;
    }
    }
}

} // namespace

QString salesCsv(const table::WorkTable& sales) {
    QString out;
    QStringList names;
    for (const auto& c : sales.columns())
        names << c.name;
    out += names.join(QLatin1Char(';')) + QLatin1Char('\n');
    for (int r = 0; r < sales.rowCount(); ++r) {
        QStringList fields;
        for (int c = 0; c < sales.columnCount(); ++c)
            fields << field(sales.column(c), sales.value(r, c));
        out += fields.join(QLatin1Char(';')) + QLatin1Char('\n');
    }
    return out;
}

} // namespace stats
