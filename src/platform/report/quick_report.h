#pragma once

#include "platform/core/job.h"
#include "platform/table/work_table.h"

#include <QFont>
#include <QPageLayout>
#include <QPointF>
#include <QString>
#include <QStringList>
#include <memory>
#include <utility>
#include <vector>

class QIODevice;
class QPagedPaintDevice;
class QPaintDevice;
class QPainter;

namespace report {

inline const QString kLayoutStage = QStringLiteral("Układ stron raportu");
inline const QString kPagesStage = QStringLiteral("Drukowanie stron raportu");

class ReportCells;

// The quick column report of a table: the column names as headings on every page, one line
// per row (a cell too long for its column wraps, so nothing is cut), numbers right-aligned,
// page numbers at the foot; optionally a heading on the first page (a title and a date) and a
// row of totals under the last row. Above ten columns the page is landscape A4 and the type
// "Arial CE" (or the nearest the system has) at 8 points; otherwise A4 in 10 points (less,
// down to 8, when the columns would not fit), portrait unless the columns need more room
// across than a portrait page has even in 8 points.
// It paints on any paged device (a PDF writer, a printer), all pages at once or one page at a
// time for a preview that paints only what is in view.
class QuickReport {
public:
    struct Column {
        QString heading;
        bool alignRight = false;
    };

    QuickReport(std::vector<Column> columns, std::vector<QStringList> rows);
    // Headings from the column names; cells as the user sees them (dates dd-mm-yyyy, numbers
    // with the decimal comma), rows in the table's current order and filter. Under the rows,
    // the totals of the numeric columns, when there are any.
    static QuickReport fromTable(const table::WorkTable& table);

    // The first page's heading: the title on the left (wrapping when long), the date on the
    // right. A report without one starts with the column headings.
    void setHeading(const QString& title, const QString& date);
    // The totals row under the last row: a total per column, empty where the column has none.
    // The first column shows `label` unless it has a total of its own. All empty: no row.
    void setTotals(QStringList totals, const QString& label = QStringLiteral("Suma:"));
    const QString& title() const { return title_; }
    const QString& date() const { return date_; }
    const QStringList& totals() const { return totals_; }

    static constexpr int kWideAbove = 10;

    int columnCount() const { return static_cast<int>(columns_.size()); }
    int rowCount() const { return static_cast<int>(rows_.size()); }
    // The text a cell shows (0-based).
    const QString& cellText(int row, int column) const {
        return rows_[static_cast<size_t>(row)][column];
    }
    bool isWide() const { return columnCount() > kWideAbove; }
    bool wantsColour() const { return isWide(); }
    bool isLandscape() const { return isWide() || tooWideForPortrait_; }
    QPageLayout pageLayout() const;
    QFont font() const;

    // A text drawn once, at a place of its own: the title, the date, a total.
    enum class Style { Body, Bold, Title };
    struct Placed {
        QString text;
        Style style = Style::Body;
        int page = 0; // 0-based
        QPointF at;   // the corner of its box
        double width = 0;
        bool right = false;
    };
    // The font of a style, for a report laid out in `body`.
    static QFont styled(const QFont& body, Style style);

    // Where everything goes on a device whose page layout is pageLayout(): in device pixels
    // inside the printable area.
    struct Layout {
        std::vector<double> x, width;  // per column
        std::vector<double> rowHeight; // per row
        double headingHeight = 0, footerHeight = 0, pageWidth = 0, pageHeight = 0;
        double titleHeight = 0; // above the column headings of the first page
        std::vector<Placed> placed;
        int totalsPage = -1; // the page of the totals row and the rule above it
        double totalsRuleY = 0;
        // Where the column headings of a page begin.
        double top(int page) const { return page == 0 ? titleHeight : 0; }
        QFont font; // a narrow report too wide for its page gets smaller type, down to 8 points
        std::vector<std::pair<int, int>> pages; // [first row, end row) per page
        // The cells' glyphs, shaped once for every page.
        std::shared_ptr<const ReportCells> cells;
    };
    Layout layoutFor(QPagedPaintDevice& device) const;

    // Paints every page (a new page between them) or the pages first to last (1-based,
    // 0 meaning the first or the last page). Returns the number of pages painted, 0 when the
    // device cannot be painted on. The pages painted are counted to `progress` (kPagesStage);
    // when it is asked to stop, a printer's job is aborted and core::JobCancelled thrown.
    int render(QPagedPaintDevice& device, int first = 0, int last = 0,
               const core::Progress& progress = {}) const;

    // Paints one page (0-based) of a layout made for `device`, in the device's pixels with the
    // painter's origin at the printable area's corner. The painter may be on another device
    // (a preview scales it); `device` only measures the text.
    void paintPage(QPainter& painter, const Layout& layout, int page, QPaintDevice& device) const;

    // Writes the report as a PDF file; false (and the reason) when the file cannot be written.
    // The pages written are counted to `progress` (kPagesStage); when it is asked to stop,
    // no file is left and `path` stays as it was (core::JobCancelled).
    bool writePdf(const QString& path, QString* error = nullptr,
                  const core::Progress& progress = {}) const;

private:
    struct PaintKit;
    enum class Direct { Written, NeedsPainter, Failed };
    // The PDF written without a painter; NeedsPainter when a text needs another font.
    Direct writeDirect(QIODevice& out, const core::Progress& progress) const;
    std::unique_ptr<PaintKit> paintKit(const Layout& layout, QPaintDevice& device) const;
    void paintShaped(QPainter& painter, const Layout& layout, int page, const PaintKit& kit,
                     QPaintDevice& device) const;

    void judgeOrientation();

    std::vector<Column> columns_;
    std::vector<QStringList> rows_;
    QString title_, date_;
    QStringList totals_;
    QString totalsLabel_;
    bool tooWideForPortrait_ = false;
};

// A value as the report shows it.
QString reportText(const table::Column& column, const table::Value& value);

} // namespace report
