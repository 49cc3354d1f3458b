#pragma once

#include "platform/chart/hit.h"

#include <QString>

namespace charts {

inline const QString kClickReportTitle = QStringLiteral("Wykres - zdarzenie MouseUp");

// The six lines of the box shown for a released mouse button over a shape: value, legend,
// object type, the shape's number among those drawn, the data row and the series.
QString clickReportText(const chart::Hit& hit);

} // namespace charts
