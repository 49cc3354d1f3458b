#pragma once

#include "listings/listing_state.h"
#include "platform/office/quick_report.h"

namespace listings {

// The printed report of a run: the working copy `yy` is written into the data folder and the
// quick column report made from it, its column names as headings. The listing window shows
// it in a print preview; the command line writes it as a PDF.
office::QuickReport printedReport(const ListingState& state, const QString& xdane);

} // namespace listings
