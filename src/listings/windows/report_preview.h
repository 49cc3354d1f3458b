#pragma once

#include "data/program.h"
#include "listings/listing_state.h"
#include "platform/report/quick_report.h"
#include "platform/ui/dialogs.h"

#include <QAbstractScrollArea>
#include <QDialog>
#include <QPixmap>
#include <QPrinter>
#include <map>
#include <optional>

class QLabel;

namespace listings {

// The pages of a quick report one under another, laid out for a printer as printing would;
// only the pages in view are painted, so a long report opens at once.
class ReportPageView : public QAbstractScrollArea {
    Q_OBJECT
public:
    // `layout`: the pages as laid out already for such a view (PreparedReport), else laid out
    // here.
    explicit ReportPageView(const report::QuickReport& report, QWidget* parent = nullptr,
                            std::optional<report::QuickReport::Layout> layout = std::nullopt);
    // Sets a printer up as the view lays out and paints the report's pages.
    static void setUpPrinter(QPrinter& printer, const report::QuickReport& report);

    int pageCount() const { return static_cast<int>(layout_.pages.size()); }
    // The page at the top of the view (0-based).
    int currentPage() const;
    void showPage(int page);
    // 1 shows the paper in its real size; 0 fits the page's width into the view.
    void setZoom(double zoom);
    double zoom() const { return zoom_; }
    // The zoom in force, also while the page's width is fitted.
    double effectiveZoom() const;
    QSizeF pageSize() const; // on screen
    // How many times a page has been painted since the view was made.
    int pagePaints() const { return pagePaints_; }

signals:
    void currentPageChanged(int page);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    double scale() const; // screen pixels per printer pixel
    double pageTop(int page) const;
    const QPixmap& pagePicture(int page);
    void updateRange();

    const report::QuickReport& report_;
    QPrinter printer_;
    report::QuickReport::Layout layout_;
    QRectF paper_, printable_; // in printer pixels
    double zoom_ = 0;
    int pagePaints_ = 0;
    std::map<int, QPixmap> pictures_;
};

// The print preview of a run's report: the pages, and a button that asks for a printer and
// prints them all.
class ReportPreview : public QDialog {
    Q_OBJECT
public:
    // A printout to a file never replaces a table of `program`'s folders.
    ReportPreview(const report::QuickReport& report, ui::Dialogs& dialogs,
                  QWidget* parent = nullptr, const data::Program* program = nullptr,
                  std::optional<report::QuickReport::Layout> layout = std::nullopt);

    ReportPageView* pages() const { return view_; }
    // The Print button: the printer dialog, then every page (or the chosen ones) printed.
    void print();

private:
    void showCurrentPage(int page);

    const report::QuickReport& report_;
    ui::Dialogs& dialogs_;
    const data::Program* program_;
    ReportPageView* view_;
    QLabel* pageLabel_;
};

// Shows the report in the preview and waits until the user closes it.
void showReportPreview(const report::QuickReport& report, ui::Dialogs& dialogs, QWidget* parent,
                       const data::Program& program,
                       std::optional<report::QuickReport::Layout> layout = std::nullopt);

inline const QString kReportStatus =
    QStringLiteral("Trwa przygotowanie wydruku.......... proszę czekać..........");
inline const QString kPrintStatus =
    QStringLiteral("Trwa drukowanie zestawienia.......... proszę czekać..........");
inline const QString kWorkingCopyStage = QStringLiteral("Zapis kopii roboczej YY");
inline const QString kReportCellsStage = QStringLiteral("Przygotowanie wierszy raportu");

// The printed report of the listing window's run and its pages laid out for the preview.
struct PreparedReport {
    report::QuickReport report;
    report::QuickReport::Layout layout;
};

// The printed report of the listing window's run: the working copy written into the data
// folder and read back, its cells and the heading, its pages laid out as the preview shows
// them, made off the window's thread as a job of the dialogs (kReportStatus). Nothing when
// "Anuluj" stopped it.
std::optional<PreparedReport> preparedReport(const ListingState& state,
                                             const data::Program& program, ui::Dialogs& dialogs);

} // namespace listings
