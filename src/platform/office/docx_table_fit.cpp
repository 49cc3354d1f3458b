/*
 * Chooses the page orientation, font size and column widths with which a table fits an A4 page,
 * and splits a table that is too wide into several. Texts are measured once at 1 point; the widths
 * needed at any other size are scaled from that, so trying sizes costs no new measuring. The
 * chosen fit is then written into the table as a font size and column widths.
 */
#include "platform/office/docx_table_fit.h"

#include <algorithm>
#include <cmath>
#include <numeric>
#include <optional>

namespace office {

namespace {

// The cell margins of the table style, its borders and a little for the word processor's
// rounding; text widths get a fiftieth more for hinting and fonts that differ slightly.
constexpr int kCellMargins = 2 * 108;
constexpr int kCellSlack = 40;
constexpr double kTextSafety = 1.02;
// A longer value wraps in its cell rather than widening the column further.
constexpr int kWidestNatural = 4536; // 8 cm
// Added up without error in binary, so repeated steps do not drift.
constexpr double kPointsStep = 0.5;

// Text widths of each column at 1 point, in points: they grow in proportion with the size.
struct TextWidths {
    std::vector<double> least;   // widest unbroken piece
    std::vector<double> natural; // longest value on one line; headings by their widest word
    std::vector<double> roomy;   // as natural, headings on one line too
};

// Rows may differ in length; the longest one decides, and a table without rows has 0 columns.
size_t columnCount(const Table& t) {
    size_t columns = 0;
    for (const auto& row : t.rows)
        columns = std::max(columns, row.size());
    return columns;
}

TextWidths textWidths(const Table& t, const FontMetrics& font) {
    const size_t columns = columnCount(t);
    TextWidths w{std::vector<double>(columns, 0.0), std::vector<double>(columns, 0.0),
                 std::vector<double>(columns, 0.0)};
    for (size_t r = 0; r < t.rows.size(); ++r) {
        const bool heading = t.headingRow && r == 0;
        const bool bold = heading && t.headingBold;
        const auto& row = t.rows[r];
        for (size_t c = 0; c < row.size(); ++c) {
            const double least = font.widestUnbroken(row[c], 1, bold);
            const double whole = font.width(row[c], 1, bold);
            w.least[c] = std::max(w.least[c], least);
            // A heading may wrap between words, so it asks only for its widest unbroken piece
            // here: `Data urodzenia` counts as `urodzenia`. Its full length goes into `roomy`
            // alone.
            w.natural[c] = std::max(w.natural[c], heading ? least : whole);
            w.roomy[c] = std::max(w.roomy[c], whole);
        }
    }
    return w;
}

// Twentieths of a point, rounded up. A 10 point text takes 204 + 216 + 40 = 460, and an empty
// column still takes 256.
int twips(double textPoints) {
    return static_cast<int>(std::ceil(textPoints * 20 * kTextSafety)) + kCellMargins + kCellSlack;
}

// In every column least <= natural <= roomy, which shareWidth relies on. The cap on long values
// never goes below the unbroken piece: with a least width of 5000 the other two are 5000 as well,
// not 4536.
ColumnNeeds needsAt(const TextWidths& w, double points) {
    ColumnNeeds needs;
    for (size_t c = 0; c < w.least.size(); ++c) {
        const int least = twips(w.least[c] * points);
        needs.least.push_back(least);
        needs.natural.push_back(
            std::max(least, std::min(twips(w.natural[c] * points), kWidestNatural)));
        needs.roomy.push_back(
            std::max(needs.natural.back(), std::min(twips(w.roomy[c] * points), kWidestNatural)));
    }
    return needs;
}

int sum(const std::vector<int>& v) {
    return std::accumulate(v.begin(), v.end(), 0);
}

// The largest size at which every table's least widths fit `width`; nothing when none does.
std::optional<double> largestFitting(const std::vector<TextWidths>& tables, int width) {
    // The small tolerance keeps kReadablePoints itself among the sizes tried, should rounding
    // bring a step just below it.
    for (double points = kTablePoints; points >= kReadablePoints - 1e-9; points -= kPointsStep) {
        const bool all = std::all_of(tables.begin(), tables.end(), [&](const TextWidths& w) {
            return sum(needsAt(w, points).least) <= width;
        });
        if (all)
            return points;
    }
    return std::nullopt;
}

// Short rows are filled up with empty cells. The old widths belong to the whole table and are
// cleared, to be set anew by applyFitFor.
Table withColumns(const Table& table, const std::vector<size_t>& columns) {
    Table part = table;
    part.rows.clear();
    for (const auto& row : table.rows) {
        std::vector<QString> cells;
        for (size_t c : columns)
            cells.push_back(c < row.size() ? row[c] : QString());
        part.rows.push_back(std::move(cells));
    }
    part.columnAlignments.clear();
    for (size_t c : columns)
        part.columnAlignments.push_back(
            c < table.columnAlignments.size() ? table.columnAlignments[c] : Alignment::Left);
    part.columnWidths.clear();
    return part;
}

} // namespace

ColumnNeeds columnNeeds(const Table& table, const FontMetrics& font, double points) {
    return needsAt(textWidths(table, font), points);
}

std::vector<int> shareWidth(const ColumnNeeds& needs, int width) {
    // From the roomiest level that fits, the spare going by what the next level would add.
    const std::vector<int>* levels[] = {&needs.least, &needs.natural, &needs.roomy};
    std::vector<int> widths = needs.least;
    if (widths.empty())
        return widths;
    // Even the least widths are too much, so all shrink in proportion: 1000 and 3000 in 2000
    // become 500 and 1500. The product is taken in 64 bits to avoid overflow, and rounding down
    // keeps the sum within `width`.
    if (sum(needs.least) > width) {
        const int total = sum(needs.least);
        for (int& w : widths)
            w = static_cast<int>(static_cast<long long>(w) * width / std::max(total, 1));
        return widths;
    }
    for (size_t level = 0; level < 3; ++level) {
        const std::vector<int>& base = *levels[level];
        const int spare = width - sum(base);
        if (level + 1 < 3 && sum(*levels[level + 1]) <= width)
            continue;
        // With least 1000 and 1000, natural 2000 and 1500 and a width of 2400, the spare 400 is
        // split 1000 to 500, giving 1266 and 1133. No column passes its next level, since that
        // level as a whole did not fit. At the roomiest level the spare goes by the widths
        // themselves.
        std::vector<long long> more(base.size(), 0);
        for (size_t c = 0; c < base.size(); ++c)
            more[c] = level + 1 < 3 ? (*levels[level + 1])[c] - base[c] : base[c];
        const long long all = std::accumulate(more.begin(), more.end(), 0LL);
        for (size_t c = 0; c < base.size(); ++c)
            widths[c] = base[c] + static_cast<int>(all > 0 ? spare * more[c] / all : 0);
        return widths;
    }
    return widths;
}

namespace {

// Portrait is kept only if values stay on one line at the full table size. Landscape accepts
// wrapping between words and then smaller type; if even kReadablePoints is too large, that size is
// used and `fits` is false.
TableFit fitFor(const TextWidths& w) {
    TableFit fit;
    if (sum(needsAt(w, kTablePoints).natural) <= DocxDocument::textWidth(false))
        return fit;
    fit.landscape = true;
    const auto points = largestFitting({w}, DocxDocument::textWidth(true));
    fit.points = points.value_or(kReadablePoints);
    fit.fits = points.has_value();
    return fit;
}

void applyFitFor(Table& table, const TextWidths& w, const TableFit& fit) {
    // At the document's own size the cells need not say it (and a large table is smaller).
    table.fontPoints = fit.points == kDocumentPoints ? 0 : fit.points;
    table.columnWidths = shareWidth(needsAt(w, fit.points), DocxDocument::textWidth(fit.landscape));
}

} // namespace

TableFit fitTable(const Table& table, const FontMetrics& font) {
    return fitFor(textWidths(table, font));
}

// Measures the table again, so its texts should be those `fit` was found for; fitToPage does both
// steps with one measuring.
void applyFit(Table& table, const FontMetrics& font, const TableFit& fit) {
    applyFitFor(table, textWidths(table, font), fit);
}

TableFit fitToPage(Table& table, const FontMetrics& font) {
    const TextWidths w = textWidths(table, font);
    const TableFit fit = fitFor(w);
    applyFitFor(table, w, fit);
    return fit;
}

SplitTables splitToFit(const Table& table, int keptColumns, const FontMetrics& font) {
    SplitTables out;
    const TextWidths whole = textWidths(table, font);
    out.fit = fitFor(whole);
    const size_t columns = columnCount(table);
    // A negative count is taken as 0 and one beyond the table as all of its columns.
    const size_t kept = std::min(columns, static_cast<size_t>(std::max(keptColumns, 0)));
    const size_t others = columns - kept;
    if (out.fit.fits || others < 2) {
        out.tables.push_back(table);
        applyFitFor(out.tables.back(), whole, out.fit);
        return out;
    }
    const int width = DocxDocument::textWidth(true);
    for (size_t parts = 2; parts <= others; ++parts) {
        // Rounded up, so the last table may be narrower: 7 columns in 3 parts go 3, 3, 1. There
        // may also be fewer tables than `parts`: 5 in 4 parts go 2, 2, 1.
        const size_t each = (others + parts - 1) / parts;
        std::vector<Table> tables;
        std::vector<TextWidths> widths;
        for (size_t first = kept; first < columns; first += each) {
            // Every table starts with the kept columns, so that its rows can still be told apart.
            std::vector<size_t> chosen(kept);
            std::iota(chosen.begin(), chosen.end(), size_t{0});
            for (size_t c = first; c < std::min(columns, first + each); ++c)
                chosen.push_back(c);
            tables.push_back(withColumns(table, chosen));
            widths.push_back(textWidths(tables.back(), font));
        }
        const auto points = largestFitting(widths, width);
        // With one column to a table no further split is possible, so that division is taken even
        // if it does not fit. All the tables share one size, the largest at which each of them
        // fits.
        if (!points && parts < others)
            continue;
        out.fit.points = points.value_or(kReadablePoints);
        out.fit.fits = points.has_value();
        out.tables = std::move(tables);
        for (size_t i = 0; i < out.tables.size(); ++i)
            applyFitFor(out.tables[i], widths[i], out.fit);
        return out;
    }
    return out;
}

} // namespace office
