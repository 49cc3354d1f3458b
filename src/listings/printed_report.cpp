/*
 * Prepares the rows and heading of the printed report. The rows are written to the working copy
 * and read back from it, so the report shows them as that file holds them.
 */
#include "listings/printed_report.h"

#include "listings/working_copy.h"
#include "platform/table/environment.h"
#include "platform/table/selection.h"
#include "platform/table/table_error.h"

namespace listings {

table::WorkTable printedReportTable(const ListingState& state, const QString& xdane) {
    const std::optional<table::WorkTable>& result = state.lastRun().result;
    // Checked before the working copy is written, so a missing result leaves the file untouched.
    if (!result)
        throw table::TableError(QStringLiteral("Brak wyniku zestawienia do wydruku."));
    return printedReportTable(*result, workingCopyNames(descriptionsOf(state.sprawdz())), xdane);
}

table::WorkTable printedReportTable(const table::WorkTable& result, const QStringList& names,
                                    const QString& xdane) {
    const QString path = makeWorkingCopy(result, names, xdane);
    table::DbfReader yy(path);
    // Only the name is set; the collation is passed on from the result.
    table::SelectOptions all;
    all.name = kWorkingCopy;
    return table::select(yy, all, result.sharedCollation());
}

ReportHeading printedReportHeading(const ListingState& state, const QDate& day) {
    return {state.lastRun().rtyt.trimmed(), table::Environment::formatDate(day)};
}

} // namespace listings
