#pragma once

#include <QString>

namespace office {

// Spreadsheet column letters of a zero-based column: 0 -> "A", 25 -> "Z", 26 -> "AA".
QString columnName(int column);
// "B4" for row 3, column 1 (both zero-based).
QString cellName(int row, int column);

} // namespace office
