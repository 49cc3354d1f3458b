#pragma once

#include <QString>
#include <utility>
#include <vector>

// The styles of a sheet's cells, kept as the changes made to blocks of cells rather than cell by
// cell: a number format over a column of a million rows is one change, not a million cells.
namespace office {

struct CellStyle {
    bool bold = false;
    double fontSize = 0;  // points; 0 keeps the workbook's default font size
    QString numberFormat; // Excel number format such as "#,##0.00"; empty is General
    bool wrap = false;    // text wraps between its words

    friend bool operator==(const CellStyle&, const CellStyle&) = default;
};

// A block of cells, both ends included.
struct CellRange {
    int firstRow = 0;
    int firstColumn = 0;
    int lastRow = 0;
    int lastColumn = 0;
};

// One part of the style set over a block of cells.
struct StyleChange {
    enum class Part { Bold, FontSize, NumberFormat, Wrap };
    CellRange range;
    Part part = Part::Bold;
    bool flag = false; // Bold, Wrap
    double points = 0; // FontSize
    QString format;    // NumberFormat

    void applyTo(CellStyle& style) const;
};

// The style of every cell that a change covers: the changes applied in the order they were
// made. Rows covered by the same changes form a band and share their columns' styles, so a
// pass down the rows finds a cell's style without looking at the changes again.
class SheetStyles {
public:
    explicit SheetStyles(const std::vector<StyleChange>& changes);

    // Rows from firstRow to lastRow and the styled columns in them, left to right, each with
    // its index in styles().
    struct Band {
        int firstRow = 0;
        int lastRow = 0;
        std::vector<std::pair<int, int>> columns;
    };
    // The band of `row` (row >= 0); the bands cover every row, in order.
    const Band& bandOf(int row) const { return bands_[bandIndex(row)]; }
    size_t bandIndex(int row) const;
    const std::vector<Band>& bands() const { return bands_; }
    // The distinct styles; index 0 is the default one.
    const std::vector<CellStyle>& styles() const { return styles_; }
    // The style index of a cell, 0 where no change covers it.
    int styleAt(int row, int column) const;
    // The first row from `row` down with a styled cell; -1 when there is none.
    int nextStyledRow(int row) const;
    // The last row with a styled cell; -1 when there is none.
    int lastStyledRow() const;

private:
    int intern(const CellStyle& style);

    std::vector<Band> bands_;
    std::vector<CellStyle> styles_;
};

} // namespace office
