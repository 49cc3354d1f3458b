/*
 * Formats one mouse hit on the chart as labelled lines of text.
 */
#include "charts/click_report.h"

#include "platform/table/environment.h"

namespace charts {

QString clickReportText(const chart::Hit& hit) {
    // A hit without a value leaves nothing after "Value : ".
    const QString value =
        hit.value ? table::Environment::formatNumber(*hit.value, hit.decimals) : QString();
    // The index is stored from 0 and shown from 1, so 0 reads "Index #1"; row and series are
    // printed as stored.
    return QStringLiteral("Value : ") + value + QLatin1Char('\n') + QStringLiteral("Legend : ") +
           hit.legend + QLatin1Char('\n') + QStringLiteral("Object type : ") +
           chart::objectTypeName(hit.type) + QLatin1Char('\n') + QStringLiteral("Index #") +
           QString::number(hit.index + 1) + QLatin1Char('\n') + QStringLiteral("Recno() : ") +
           QString::number(hit.row) + QLatin1Char('\n') + QStringLiteral("Column : ") +
           QString::number(hit.series);
}

} // namespace charts
