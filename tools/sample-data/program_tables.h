#pragma once

#include "tools/sample-data/agency_generator.h"
#include "tools/sample-data/layouts.h"

#include <QDate>
#include <QString>
#include <vector>

namespace sample {

// ridarud's own tables in its program folder: the seven field dictionaries, the choosable
// fields dane_ex, the templates szablon, and sciezka naming the data folder.
std::vector<TableCount> writeProgramTables(const QString& programFolder, const QString& dataFolder,
                                           const std::vector<TableLayout>& layouts,
                                           const QDate& stamp);

} // namespace sample
