#pragma once

#include "listings/csv_text.h"
#include "platform/table/work_table.h"

#include <QByteArray>
#include <vector>

namespace listings {

// The listing as CSV for scripts: a heading line of the trimmed descriptions of `szkielet`,
// then the rows in the listing's order; ';' between fields, numbers with a point and their
// column's decimals, dates dd-mm-yyyy (empty when empty), text without trailing blanks. A
// field holding ';', '"' or a line end is quoted, its quotes doubled. UTF-8, lines end with \n.
QByteArray listingCsv(const table::WorkTable& result, const table::WorkTable& szkielet);

// The same in parts, for a listing written as its rows come: the heading line, then the rows
// of each batch in turn.
QByteArray listingCsvHeading(const table::WorkTable& szkielet);
void appendListingCsvRows(QByteArray& out, const table::WorkTable& result);

// The cells of a result one at a time, as the rows above write them (no separator). How each
// column is read is chosen for the table as it is when this is made.
class CsvCells {
public:
    explicit CsvCells(const table::WorkTable& result);
    void put(csv::Sink& sink, int row, int col) const;

private:
    enum class Read { Narrow, Number, Date, Value };
    const table::WorkTable& result_;
    std::vector<Read> reads_;
};

} // namespace listings
