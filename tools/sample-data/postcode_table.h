#pragma once

#include "tools/sample-data/agency_generator.h"

#include <QDate>
#include <QString>
#include <map>
#include <vector>

namespace sample {

// The postcode table `kodypocz` of the sample: every postcode its clients live under with
// its locality, and for some codes of small towns the villages that share them, the town
// first. Rows go in postcode order.
TableLayout kodypoczLayout();
TableCount writeKodypocz(const QString& folder, const std::map<QString, QString>& localities,
                         const QDate& stamp);

} // namespace sample
