/*
 * Writes a listing's result as CSV, a heading line first and then one line for each visible row.
 * CsvCells picks a way of reading for each column once, so the row loop can send stored bytes,
 * numbers and dates to the csv writers without making a Value for each cell. Columns that fit none
 * of these go through cell, which gives plain text for the quoting writer.
 */
#include "listings/csv_export.h"

#include "listings/csv_text.h"
#include "platform/table/environment.h"
#include "platform/table/text.h"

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
    case table::Value::Kind::Date:
        return {}; // written by putDate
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

// Keeps a reference to the table, which must outlive it, and has to be made again if a column's
// storage changes.
CsvCells::CsvCells(const table::WorkTable& result) : result_(result) {
    const int columns = result.columnCount();
    reads_.assign(static_cast<size_t>(columns), Read::Value);
    for (int c = 0; c < columns; ++c) {
        const table::ColumnStore& store = result.columnStore(c);
        Read& read = reads_[static_cast<size_t>(c)];
        // The page is compared by address because put translates these bytes with standardBytes,
        // which fits the standard page alone; narrow text of another page is read as values.
        if (store.isNarrowText() && &store.narrowText() == &table::NarrowText::standard())
            read = Read::Narrow;
        else if (store.isNumbers())
            read = Read::Number;
        else if (store.isDates())
            read = Read::Date;
    }
}

void CsvCells::put(csv::Sink& sink, int row, int col) const {
    switch (reads_[static_cast<size_t>(col)]) {
    case Read::Narrow:
        csv::putNarrowText(sink, result_.textBytes(row, col), csv::standardBytes());
        return;
    case Read::Number:
        csv::putNumber(sink, result_.number(row, col), result_.column(col).decimals);
        return;
    case Read::Date:
        csv::putDate(sink, result_.date(row, col));
        return;
    case Read::Value: {
        const table::Value v = result_.value(row, col);
        // cell gives an empty text for a date, so dates have to be caught before it.
        if (v.kind() == table::Value::Kind::Date)
            csv::putDate(sink, v.toDate());
        else
            csv::putText(sink, cell(result_.column(col), v));
        return;
    }
    }
}

// Fields follow the rows of `szkielet`, so they stand over the right columns only when those rows
// are in the result's column order.
QByteArray listingCsvHeading(const table::WorkTable& szkielet) {
    QByteArray out;
    csv::Sink sink(out);
    for (int r = 0; r < szkielet.rowCount(); ++r) {
        if (r > 0)
            sink.put(';');
        csv::putText(sink, szkielet.value(r, QStringLiteral("opis")).toText().trimmed());
    }
    sink.put('\n');
    return out;
}

// Adds to what `out` already holds and makes new CsvCells on each call, so batches may store their
// columns differently.
void appendListingCsvRows(QByteArray& out, const table::WorkTable& result) {
    // How each column is read is chosen once: its stored bytes, numbers and days go straight
    // to text; a column kept as plain values goes through its values.
    const CsvCells cells(result);
    const int columns = result.columnCount();
    csv::Sink sink(out);
    for (int r : result.visibleRows()) {
        for (int c = 0; c < columns; ++c) {
            if (c > 0)
                sink.put(';');
            cells.put(sink, r, c);
        }
        sink.put('\n');
    }
}

QByteArray listingCsv(const table::WorkTable& result, const table::WorkTable& szkielet) {
    QByteArray out = listingCsvHeading(szkielet);
    appendListingCsvRows(out, result);
    return out;
}

} // namespace listings
