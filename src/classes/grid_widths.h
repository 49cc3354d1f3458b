#pragma once

class QTableView;

namespace classes {

class WorkTableModel;

// A grid over a work table made to read at a glance: rows one line high and never wrapped,
// each column as wide as its heading and its values, measured with the grid's fonts. A number
// or a date is as wide as the widest its column holds; every column is as wide as its widest
// value among the first `sampleRows` rows (cheap for any number of rows), though a long text
// no wider than `widest` pixels, where it ends in "…" (its heading is always whole).
void fitToValues(QTableView& grid, const WorkTableModel& model, int sampleRows = 500,
                 int widest = 400);

} // namespace classes
