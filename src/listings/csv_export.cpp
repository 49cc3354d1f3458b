#include "listings/csv_export.h"

#include "platform/table/environment.h"
#include "platform/table/text.h"

#include <algorithm>
#include <cstdio>

namespace listings {

namespace {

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
        // dd-mm-yyyy without the general formatter: a listing has a date in every row. The
        // digits by hand for the years of four digits, which are all a listing meets.
        char buf[11];
        const int y = d.year();
        if (y < 0 || y > 9999) {
            std::snprintf(buf, sizeof buf, "%02d-%02d-%04d", d.day(), d.month(), y);
            return QString::fromLatin1(buf, 10);
        }
        const int parts[3] = {d.day(), d.month(), y};
        char* p = buf;
        for (int i = 0; i < 3; ++i) {
            int v = parts[i];
            const int digits = i == 2 ? 4 : 2;
            for (int k = digits - 1; k >= 0; --k, v /= 10)
                p[k] = static_cast<char>('0' + v % 10);
            p += digits;
            if (i < 2)
                *p++ = '-';
        }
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

// Appends one field as UTF-8, quoted when it holds a separator, a quote or a line break.
// Writing bytes straight into the output (no QString per row, no whole-text conversion at the
// end) saves most of the time of a large listing's CSV.
void appendField(QByteArray& out, const QString& text) {
    const QByteArray u = text.toUtf8();
    const bool plain = std::none_of(u.begin(), u.end(), [](char c) {
        return c == ';' || c == '"' || c == '\n' || c == '\r';
    }); // one pass over the text, not four
    if (plain) {
        out.append(u);
        return;
    }
    out.append('"');
    for (char c : u) {
        if (c == '"')
            out.append('"');
        out.append(c);
    }
    out.append('"');
}

} // namespace

QByteArray listingCsvHeading(const table::WorkTable& szkielet) {
    QByteArray out;
    for (int r = 0; r < szkielet.rowCount(); ++r) {
        if (r > 0)
            out.append(';');
        appendField(out, szkielet.value(r, QStringLiteral("opis")).toText().trimmed());
    }
    out.append('\n');
    return out;
}

void appendListingCsvRows(QByteArray& out, const table::WorkTable& result) {
    for (int r : result.visibleRows()) {
        for (int c = 0; c < result.columnCount(); ++c) {
            if (c > 0)
                out.append(';');
            appendField(out, cell(result.column(c), result.value(r, c)));
        }
        out.append('\n');
    }
}

QByteArray listingCsv(const table::WorkTable& result, const table::WorkTable& szkielet) {
    QByteArray out = listingCsvHeading(szkielet);
    appendListingCsvRows(out, result);
    return out;
}

} // namespace listings
