/*
 * Turns a list of style changes over blocks of cells into bands of rows, with a style index ready
 * for each covered column. The constructor sweeps down the rows once, and the lookups then only
 * search the finished bands. The indexes point into one shared list of distinct styles whose first
 * entry is the default. The lookups rest on the bands running in order from row 0 to INT_MAX
 * without gaps.
 */
#include "platform/office/sheet_styles.h"

#include <algorithm>
#include <climits>
#include <map>
#include <set>

namespace office {

void StyleChange::applyTo(CellStyle& style) const {
    switch (part) {
    case Part::Bold:
        style.bold = flag;
        break;
    case Part::FontSize:
        style.fontSize = points;
        break;
    case Part::NumberFormat:
        style.numberFormat = format;
        break;
    case Part::Wrap:
        style.wrap = flag;
        break;
    }
}

SheetStyles::SheetStyles(const std::vector<StyleChange>& changes) : styles_{CellStyle{}} {
    // The rows where a change begins or ends cut the sheet into bands.
    std::vector<size_t> used;
    // Row 0 is a cut from the start, so there is a band even without changes. Changes over rows 0
    // to 0 and 2 to 5 cut at 0, 1, 2 and 6, giving the bands 0-0, 1-1, 2-5 and 6 to INT_MAX.
    std::vector<int> cuts{0};
    for (size_t i = 0; i < changes.size(); ++i) {
        const CellRange& r = changes[i].range;
        if (r.lastRow < std::max(r.firstRow, 0) || r.lastColumn < r.firstColumn)
            continue;
        used.push_back(i);
        cuts.push_back(std::max(r.firstRow, 0));
        // A change down to INT_MAX has no row after it, and adding one would overflow.
        if (r.lastRow < INT_MAX)
            cuts.push_back(r.lastRow + 1);
    }
    std::sort(cuts.begin(), cuts.end());
    cuts.erase(std::unique(cuts.begin(), cuts.end()), cuts.end());
    std::stable_sort(used.begin(), used.end(), [&changes](size_t a, size_t b) {
        return changes[a].range.firstRow < changes[b].range.firstRow;
    });

    std::set<size_t> active; // in the order the changes were made
    size_t next = 0;
    for (size_t k = 0; k < cuts.size(); ++k) {
        Band band;
        band.firstRow = cuts[k];
        band.lastRow = k + 1 < cuts.size() ? cuts[k + 1] - 1 : INT_MAX;
        std::erase_if(active, [&](size_t i) { return changes[i].range.lastRow < band.firstRow; });
        for (; next < used.size() && changes[used[next]].range.firstRow <= band.firstRow; ++next)
            active.insert(used[next]);
        std::map<int, CellStyle> columns;
        for (size_t i : active) {
            const CellRange& r = changes[i].range;
            for (int c = r.firstColumn; c <= r.lastColumn; ++c)
                changes[i].applyTo(columns[c]);
        }
        // A column whose changes add up to the default style, such as bold set and taken off
        // again, gets index 0 yet stays in its band and counts as styled.
        for (const auto& [column, style] : columns)
            band.columns.emplace_back(column, intern(style));
        bands_.push_back(std::move(band));
    }
}

int SheetStyles::intern(const CellStyle& style) {
    const auto it = std::find(styles_.begin(), styles_.end(), style);
    if (it != styles_.end())
        return static_cast<int>(it - styles_.begin());
    styles_.push_back(style);
    return static_cast<int>(styles_.size() - 1);
}

size_t SheetStyles::bandIndex(int row) const {
    const auto it = std::upper_bound(bands_.begin(), bands_.end(), row,
                                     [](int r, const Band& b) { return r < b.firstRow; });
    // The search stops at the first band that begins after the row, so the one before it holds the
    // row; a negative row falls back to the first band.
    return static_cast<size_t>(std::max<std::ptrdiff_t>(it - bands_.begin() - 1, 0));
}

int SheetStyles::styleAt(int row, int column) const {
    const auto& columns = bandOf(row).columns;
    const auto it =
        std::lower_bound(columns.begin(), columns.end(), column,
                         [](const std::pair<int, int>& entry, int c) { return entry.first < c; });
    return it != columns.end() && it->first == column ? it->second : 0;
}

int SheetStyles::nextStyledRow(int row) const {
    for (size_t b = bandIndex(row); b < bands_.size(); ++b)
        if (!bands_[b].columns.empty())
            return std::max(row, bands_[b].firstRow);
    return -1;
}

int SheetStyles::lastStyledRow() const {
    for (auto b = bands_.rbegin(); b != bands_.rend(); ++b)
        if (!b->columns.empty())
            return b->lastRow;
    return -1;
}

} // namespace office
