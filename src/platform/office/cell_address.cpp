/*
 * Builds spreadsheet names for zero-based cell positions.
 */
#include "platform/office/cell_address.h"

namespace office {

QString columnName(int column) {
    QString name;
    // Column 27: n is 28 (B), then 1 (A), giving "AB".
    for (int n = column + 1; n > 0; n = (n - 1) / 26)
        name.prepend(QChar(u'A' + (n - 1) % 26));
    return name;
}

QString cellName(int row, int column) {
    return columnName(column) + QString::number(row + 1);
}

} // namespace office
