#pragma once

#include "tools/sample-data/agency_generator.h"
#include "tools/sample-data/layouts.h"

#include <QDate>
#include <QString>
#include <vector>

namespace sample {

// Which templates szablon holds: the examples that find rows in the sample, or only the row
// "Nowe" that every szablon starts with.
enum class Templates { Examples, OnlyNowe };

// ridarud's own tables in its program folder: the seven field dictionaries, the choosable
// fields dane_ex, the templates szablon, and sciezka naming the data folder (empty when
// `dataFolder` is).
std::vector<TableCount> writeProgramTables(const QString& programFolder, const QString& dataFolder,
                                           const std::vector<TableLayout>& layouts,
                                           const QDate& stamp,
                                           Templates templates = Templates::Examples);

// sciezka alone, naming `dataFolder` as an absolute path, or empty.
TableCount writeSciezkaTable(const QString& folder, const QString& dataFolder, const QDate& stamp);

} // namespace sample
