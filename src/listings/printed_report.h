#pragma once

#include "listings/listing_state.h"
#include "platform/table/work_table.h"

#include <QDate>

namespace listings {

// The table behind the printed report of a run: the working copy `yy` is written into the data
// folder and read back, its column names the report's headings. The listing window shows the
// quick report made from it in a print preview; the command line writes it as a PDF.
table::WorkTable printedReportTable(const ListingState& state, const QString& xdane);
// The same from the run's result and the working copy's column names: what work off the
// window's thread is given, never the state itself.
table::WorkTable printedReportTable(const table::WorkTable& result, const QStringList& names,
                                    const QString& xdane);

// The first page's heading of the printed report: the listing's title `rtyt` and the day it
// was made, as the program writes dates.
struct ReportHeading {
    QString title;
    QString date;
};
ReportHeading printedReportHeading(const ListingState& state,
                                   const QDate& day = QDate::currentDate());

} // namespace listings
