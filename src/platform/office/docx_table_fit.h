#pragma once

#include "platform/office/docx_writer.h"
#include "platform/office/font_metrics.h"

#include <vector>

// Sizing a Word table to the page with the metrics of the document's font: which page,
// which font size, which column widths; and, for a table too wide for any, its columns split
// over several tables.
namespace office {

// The smallest font size a table is set in, and the size it starts from: the document's.
constexpr double kReadablePoints = 7;
constexpr double kTablePoints = kDocumentPoints;

// What each column needs at a font size, in twentieths of a point, cell margins included:
// the least (its widest unbroken piece: a heading may wrap between its words, a value only
// at its blanks), the natural width (its longest value on one line, up to a limit) and the
// roomy one (its heading on one line too).
struct ColumnNeeds {
    std::vector<int> least;
    std::vector<int> natural;
    std::vector<int> roomy;
};
ColumnNeeds columnNeeds(const Table& table, const FontMetrics& font, double points);

// Widths that fill `width`: the roomy ones with the spare shared out in proportion; when
// they do not fit, the roomiest level that does, and what is left shared by what more each
// column would take at the next; when even the least do not fit, the least narrowed in
// proportion.
std::vector<int> shareWidth(const ColumnNeeds& needs, int width);

struct TableFit {
    bool landscape = false;
    double points = kTablePoints;
    // False when the columns do not get their least widths even landscape at the smallest size.
    bool fits = true;
};
// Portrait when the natural widths fit a portrait page; otherwise landscape at the largest
// size from 11 points down to 7 at which every column gets its least width.
TableFit fitTable(const Table& table, const FontMetrics& font);
// The table set in the fit: its font size (none where it is the document's) and its widths
// across the page.
void applyFit(Table& table, const FontMetrics& font, const TableFit& fit);
// Both in one, the rows measured once.
TableFit fitToPage(Table& table, const FontMetrics& font);

// A table too wide for a landscape page at 7 points as the fewest tables that fit, each
// holding the first `keptColumns` columns and an even share of the others, in order, all
// set at one font size (the largest at which each fits). A table that fits comes back whole.
struct SplitTables {
    std::vector<Table> tables;
    TableFit fit;
};
SplitTables splitToFit(const Table& table, int keptColumns, const FontMetrics& font);

} // namespace office
