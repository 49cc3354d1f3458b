#pragma once

#include <QByteArray>
#include <QDate>
#include <QString>
#include <map>
#include <memory>
#include <utility>
#include <variant>
#include <vector>

// An xlsx workbook built in memory and written in one go by save() through libxlsxwriter.
// Rows and columns are zero-based, as in libxlsxwriter ("A1" is row 0, column 0).
namespace office {

// The most rows and columns a sheet holds.
constexpr int kSheetRows = 1048576;
constexpr int kSheetColumns = 16384;

struct CellStyle {
    bool bold = false;
    double fontSize = 0;  // points; 0 keeps the workbook's default font size
    QString numberFormat; // Excel number format such as "#,##0.00"; empty is General

    friend bool operator==(const CellStyle&, const CellStyle&) = default;
};

// A block of cells, both ends included.
struct CellRange {
    int firstRow = 0;
    int firstColumn = 0;
    int lastRow = 0;
    int lastColumn = 0;
};

struct Formula {
    QString text;     // "=SUM(B3:B8)"
    double value = 0; // stored beside the formula, shown by programs that do not recalculate
};

class Worksheet {
public:
    explicit Worksheet(QString name) : name_(std::move(name)) {}

    const QString& name() const { return name_; }

    void setText(int row, int column, const QString& text);
    void setNumber(int row, int column, double value);
    // A date value; shown as dd-mm-yyyy unless the cell has a number format of its own.
    void setDate(int row, int column, const QDate& date);
    void setFormula(int row, int column, const Formula& formula);

    // Style changes apply to every cell of the range, written or empty, and combine:
    // a bold row keeps the number formats of its columns.
    void setBold(const CellRange& range, bool bold = true);
    void setFontSize(const CellRange& range, double points);
    void setNumberFormat(const CellRange& range, const QString& format);
    // The default style of a whole row (the font of cells typed there later).
    void setRowStyle(int row, const CellStyle& style);

    // Columns sized to the widest text written in them (libxlsxwriter has no autofit).
    void fitColumns(int firstColumn, int lastColumn);
    void setColumnWidth(int column, double characters);

    // A PNG (or JPEG) picture whose top-left corner lies in the cell.
    void insertPicture(int row, int column, const QByteArray& encoded);

    void setGridlinesShown(bool shown) { gridlines_ = shown; }

    // Read access for the writer (and for callers that lay out more cells).
    using Value = std::variant<std::monostate, QString, double, QDate, Formula>;
    struct Cell {
        Value value;
        CellStyle style;
    };
    struct Picture {
        int row = 0;
        int column = 0;
        QByteArray encoded;
    };
    const std::map<std::pair<int, int>, Cell>& cells() const { return cells_; }
    const std::map<int, CellStyle>& rowStyles() const { return rowStyles_; }
    const std::map<int, double>& columnWidths() const { return widths_; }
    const std::vector<Picture>& pictures() const { return pictures_; }
    bool gridlinesShown() const { return gridlines_; }

    // The text a cell shows, as wide as a spreadsheet program would draw it.
    static QString shownText(const Cell& cell);

private:
    Cell& cell(int row, int column);
    template <typename Change>
    void change(const CellRange& range, Change change);

    QString name_;
    std::map<std::pair<int, int>, Cell> cells_;
    std::map<int, CellStyle> rowStyles_;
    std::map<int, double> widths_;
    std::vector<Picture> pictures_;
    bool gridlines_ = true;
};

class XlsxWorkbook {
public:
    Worksheet& addSheet(const QString& name);
    const std::vector<std::unique_ptr<Worksheet>>& sheets() const { return sheets_; }

    // Writes the workbook to a temporary name beside `path` and renames it over `path`.
    // Throws UserError naming the file when it cannot be written.
    void save(const QString& path) const;

private:
    std::vector<std::unique_ptr<Worksheet>> sheets_;
};

} // namespace office
