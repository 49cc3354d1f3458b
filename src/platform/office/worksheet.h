#pragma once

#include "platform/office/sheet_styles.h"

#include <QByteArray>
#include <QDate>
#include <QString>
#include <cstdint>
#include <functional>
#include <limits>
#include <map>
#include <optional>
#include <utility>
#include <variant>
#include <vector>

// A sheet of a workbook as the programs lay it out: cells, their styles, widths and heights,
// merged cells, pictures, how it prints. Rows and columns are zero-based, as in libxlsxwriter
// ("A1" is row 0, column 0).
namespace office {

// The most rows and columns a sheet holds.
constexpr int kSheetRows = 1048576;
constexpr int kSheetColumns = 16384;

// How a sheet prints on A4.
struct PageSetup {
    bool landscape = false;
    // Pages wide, as many tall as it takes; 0 prints at `scale` instead. Fitting overrides
    // the page breaks, so a sheet with breaks is printed at a scale.
    int fitToWidth = 0;
    int scale = 100; // per cent
    std::optional<CellRange> printArea;
    // Rows printed at the top of every page (first and last; none when first < 0), and the
    // first columns printed at the left of every page.
    int repeatFirstRow = -1;
    int repeatLastRow = -1;
    int repeatColumns = 0;
    std::vector<int> rowBreaks;    // a page begins at each of these rows
    std::vector<int> columnBreaks; // and at each of these columns
    // Pages in rows across the sheet before going down, so columns split over pages print in
    // their order.
    bool acrossFirst = false;

    friend bool operator==(const PageSetup&, const PageSetup&) = default;
};

struct Formula {
    QString text;     // "=SUM(B3:B8)"
    double value = 0; // stored beside the formula, shown by programs that do not recalculate
};

class Worksheet {
public:
    explicit Worksheet(QString name) : name_(std::move(name)) {}

    const QString& name() const { return name_; }

    using Value = std::variant<std::monostate, QString, double, QDate, Formula>;

    void setText(int row, int column, const QString& text);
    void setNumber(int row, int column, double value);
    // A date value; shown as dd-mm-yyyy unless the cell has a number format of its own.
    void setDate(int row, int column, const QDate& date);
    void setFormula(int row, int column, const Formula& formula);

    // Rows whose cells are made only when the sheet is measured or written, one row at a time,
    // so that a sheet of a million rows is never held cell by cell: rows `firstRow` to
    // `firstRow + count - 1`, `produce(i, cells)` filling `cells` (handed in empty) with the
    // cells of row `firstRow + i` from left to right, at most `columns` of them. It may be
    // called more than once for a row, and from several threads at once for different rows.
    // A cell set in such a row takes the place of the one produced there. One run of produced
    // rows a sheet; a later one replaces it.
    struct ProducedCell {
        int column = 0;
        Value value;
    };
    using RowProducer = std::function<void(int index, std::vector<ProducedCell>& cells)>;
    void setProducedRows(int firstRow, int count, int columns, RowProducer produce);

    // Style changes apply to every cell of the range, written or empty, and combine:
    // a bold row keeps the number formats of its columns.
    void setBold(const CellRange& range, bool bold = true);
    void setFontSize(const CellRange& range, double points);
    void setNumberFormat(const CellRange& range, const QString& format);
    void setWrapped(const CellRange& range, bool wrap = true);
    // The default style of a whole row (the font of cells typed there later).
    void setRowStyle(int row, const CellStyle& style);
    void setRowHeight(int row, double points);
    // A row's height in points, set or the default of the workbook's font.
    double rowHeight(int row) const;

    // Columns sized to the widest text written in them from `firstRow` down, measured in the
    // workbook's font (libxlsxwriter has no autofit). A column is never narrower than its
    // widest value, so no number shows as "###" and no text is cut; a wrapping cell counts
    // with its widest word.
    void fitColumns(int firstColumn, int lastColumn, int firstRow = 0);
    // The two halves of fitColumns: the widest each column's cells from `firstRow` to
    // `lastRow` are drawn, in pixels (one a column from `firstColumn`), and the widths that
    // show them. Many rows are measured on several threads.
    std::vector<double> widestPixels(int firstColumn, int lastColumn, int firstRow,
                                     int lastRow = std::numeric_limits<int>::max()) const;
    void setFittedWidths(int firstColumn, const std::vector<double>& pixels);
    // The row as high as the most lines its wrapping cells take at their columns' widths (a
    // merged cell at the width of its columns together).
    void fitRowHeight(int row);
    // The cell and those right of it up to `lastColumn` shown as one cell holding its value.
    void mergeAcross(int row, int firstColumn, int lastColumn);
    const std::map<std::pair<int, int>, int>& merges() const { return merges_; }
    void setColumnWidth(int column, double characters);
    // A column's width in characters (the width of the digit 0), set or the default.
    double columnWidth(int column) const;

    // A PNG (or JPEG) picture whose top-left corner lies in the cell, drawn at `scale` of
    // its size.
    void insertPicture(int row, int column, const QByteArray& encoded, double scale = 1.0);

    void setGridlinesShown(bool shown) { gridlines_ = shown; }
    void setPageSetup(const PageSetup& setup) { pageSetup_ = setup; }
    const PageSetup& pageSetup() const { return pageSetup_; }
    // The rows above `row` and the columns left of `column` stay in view while scrolling.
    void freezePanes(int row, int column) { frozen_ = {row, column}; }
    std::pair<int, int> frozenPanes() const { return frozen_; }

    // Read access for the writer (and for callers that lay out more cells).
    struct Cell {
        Value value;
        CellStyle style;
    };
    struct Picture {
        int row = 0;
        int column = 0;
        QByteArray encoded;
        double scale = 1.0;
    };
    // A cell set, produced or styled; nothing where the sheet has none.
    std::optional<Cell> cellAt(int row, int column) const;
    // A cell as a pass over the sheet meets it. `styleIndex` tells the pass's distinct styles
    // apart (0 the default style).
    struct PassedCell {
        int row = 0;
        int column = 0;
        const Value& value;
        const CellStyle& style;
        int styleIndex = 0;
    };
    using CellVisit = std::function<void(const PassedCell&)>;
    // Every cell from `firstRow` to `lastRow`, row after row, left to right: the cells set,
    // those produced, and the empty ones given a style.
    void forEachCell(int firstRow, int lastRow, const CellVisit& visit) const;
    // The same with the styles found once (cellStyles()): passes over parts of the sheet, on
    // several threads, then share them and the indices of their styles.
    void forEachCell(const SheetStyles& styles, int firstRow, int lastRow,
                     const CellVisit& visit) const;
    SheetStyles cellStyles() const { return SheetStyles(changes_); }
    // The last row holding a cell of any kind; -1 when the sheet is empty.
    int lastRow() const;
    // The first produced row and how many there are.
    std::pair<int, int> producedRows() const {
        return {producedFirst_, produce_ ? producedCount_ : 0};
    }
    // The cells set one by one.
    const std::map<std::pair<int, int>, Value>& storedCells() const { return cells_; }
    // How many cells the sheet holds at most (produced rows counted full).
    std::int64_t cellCount() const;
    const std::map<int, CellStyle>& rowStyles() const { return rowStyles_; }
    const std::map<int, double>& rowHeights() const { return heights_; }
    const std::map<int, double>& columnWidths() const { return widths_; }
    const std::vector<Picture>& pictures() const { return pictures_; }
    bool gridlinesShown() const { return gridlines_; }

    // The text a cell shows, as wide as a spreadsheet program would draw it.
    static QString shownText(const Cell& cell);
    static QString shownText(const Value& value, const CellStyle& style);

private:
    StyleChange& change(const CellRange& range, StyleChange::Part part);
    bool produces(int row) const {
        return produce_ && row >= producedFirst_ && row - producedFirst_ < producedCount_;
    }

    QString name_;
    // The cells set one by one: titles, headings, totals, small tables. Rows of many cells come
    // from a producer.
    std::map<std::pair<int, int>, Value> cells_;
    std::vector<StyleChange> changes_;
    int producedFirst_ = 0;
    int producedCount_ = 0;
    int producedColumns_ = 0;
    RowProducer produce_;
    std::map<int, CellStyle> rowStyles_;
    std::map<int, double> heights_;
    std::map<std::pair<int, int>, int> merges_; // first cell -> last column
    std::map<int, double> widths_;
    std::vector<Picture> pictures_;
    bool gridlines_ = true;
    PageSetup pageSetup_;
    std::pair<int, int> frozen_{0, 0};
};

// The width of the workbook's digit 0 in pixels at 96 dots per inch, the unit of column widths:
// Calibri 11 points.
constexpr double kDigitPixels = 7;
constexpr double kDefaultColumnWidth = 8.43;
// A column width in characters as printed, in points: the wider of what the spreadsheet
// programs draw (one counts whole pixels of the digit, another the digit's exact width).
double columnPoints(double characters);
// The narrower of the two: where a picture's edge falls.
double narrowColumnPoints(double characters);

} // namespace office
