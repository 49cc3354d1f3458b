#include "listings/csv_export.h"

#include "platform/table/environment.h"
#include "platform/table/text.h"

#include <cstdio>

namespace listings {

namespace {

QString field(const QString& text) {
    if (!text.contains(QLatin1Char(';')) && !text.contains(QLatin1Char('"')) &&
        !text.contains(QLatin1Char('\n')) && !text.contains(QLatin1Char('\r')))
        return text;
    QString q = text;
    q.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + q + QLatin1Char('"');
}

using table::trimEnd;

QString cell(const table::Column& column, const table::Value& v) {
    switch (v.kind()) {
    case table::Value::Kind::Null:
        return {};
    case table::Value::Kind::Text:
        return trimEnd(v.toText());
    case table::Value::Kind::Number:
        return QString::number(v.toNumber(), 'f', column.decimals);
    case table::Value::Kind::Date: {
        const QDate d = v.toDate();
        if (!d.isValid())
            return {};
        // dd-mm-yyyy without the general formatter: a listing has a date in every row.
        char buf[11];
        std::snprintf(buf, sizeof buf, "%02d-%02d-%04d", d.day(), d.month(), d.year());
        return QString::fromLatin1(buf, 10);
    }
    case table::Value::Kind::Logical:
        return v.toBool() ? QStringLiteral("T") : QStringLiteral("F");
    case table::Value::Kind::DateTime: {
        QDateTime dt = v.toDateTime();
        return dt.isValid() ? table::Environment::formatDate(dt.date()) + QLatin1Char(' ') +
                                  dt.time().toString(QStringLiteral("HH:mm:ss"))
                            : QString();
    }
    }
    return {};
}

} // namespace

QByteArray listingCsv(const table::WorkTable& result, const table::WorkTable& szkielet) {
    QString out;
    QStringList headings;
    for (int r = 0; r < szkielet.rowCount(); ++r)
        headings.append(field(szkielet.value(r, QStringLiteral("opis")).toText().trimmed()));
    out += headings.join(QLatin1Char(';')) + QLatin1Char('\n');
    for (int r : result.visibleRows()) {
        QStringList cells;
        for (int c = 0; c < result.columnCount(); ++c)
            cells.append(field(cell(result.column(c), result.value(r, c))));
        out += cells.join(QLatin1Char(';')) + QLatin1Char('\n');
    }
    return out.toUtf8();
}

} // namespace listings
