#pragma once

#include "platform/table/work_table.h"

#include <QString>

namespace stats {

// A table as CSV for scripts: a first line with the column names in order, ";" between
// fields, numbers with a point and their column's decimals, text without its trailing blanks
// (quoted, with doubled quotation marks, when it holds ";", a quotation mark or a line break),
// logical values T or F. Every line ends with a line feed.
QString salesCsv(const table::WorkTable& sales);

} // namespace stats
