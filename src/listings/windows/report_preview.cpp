/*
 * Builds the printed report of a listing's last result, shows its pages on screen and prints them.
 * preparedReport makes the report and its layout in a job of the dialogs; showReportPreview runs a
 * modal ReportPreview, whose buttons drive the zoom of a ReportPageView. The view measures paper
 * and layout in printer pixels and scrolling in screen pixels, with scale() joining the two.
 * Dialog and view hold the report by reference, so it must outlive both. When the scale changes,
 * the kept page pictures must be dropped and the scroll ranges worked out again.
 */
#include "listings/windows/report_preview.h"

#include "data/output_target.h"
#include "listings/listing_files.h"
#include "listings/printed_report.h"
#include "listings/working_copy.h"
#include "platform/core/user_error.h"
#include "platform/report/report_printing.h"
#include "platform/table/table_error.h"
#include "platform/ui/widgets/help_window.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPaintEvent>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QShortcut>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

namespace listings {

namespace {

constexpr int kGap = 14;          // around and between pages, in screen pixels
constexpr size_t kKeptPages = 12; // painted pages kept for scrolling back
constexpr double kZoomStep = 1.25;

QPushButton* button(const char* name, const QString& caption, QWidget* parent) {
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(QString::fromLatin1(name));
    // In a dialog push buttons are auto-default, and Enter would press one; this turns that off.
    b->setAutoDefault(false);
    return b;
}

} // namespace

// Shared by the view and preparedReport: a layout made beforehand fits the view's paper only if
// both printers were set up alike.
void ReportPageView::setUpPrinter(QPrinter& printer, const report::QuickReport& report) {
    // Laid out as a printer lays it out, without asking the printing system anything.
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setPageLayout(report.pageLayout());
}

ReportPageView::ReportPageView(const report::QuickReport& report, QWidget* parent,
                               std::optional<report::QuickReport::Layout> layout)
    : QAbstractScrollArea(parent), report_(report), printer_(QPrinter::HighResolution) {
    setObjectName(QStringLiteral("pages"));
    setUpPrinter(printer_, report_);
    // The printer must be set up before this, since both the layout and the two rectangles below
    // depend on its page and resolution.
    layout_ = layout ? std::move(*layout) : report_.layoutFor(printer_);
    paper_ = printer_.pageLayout().fullRectPixels(printer_.resolution());
    printable_ = printer_.pageLayout().paintRectPixels(printer_.resolution());
    viewport()->setBackgroundRole(QPalette::Dark);
    viewport()->setAutoFillBackground(true);
    verticalScrollBar()->setSingleStep(24);
    horizontalScrollBar()->setSingleStep(24);
    // Sent on each scroll step, also when the page number stays the same.
    connect(verticalScrollBar(), &QScrollBar::valueChanged, this,
            [this] { emit currentPageChanged(currentPage()); });
}

// At zoom 1, a 96 dpi screen and a 1200 dpi printer give 96 / 1200 = 0.08. When fitting, a view
// 1020 wide and paper 9920 wide give (1020 - 28) / 9920 = 0.1. The floor of 0.05 keeps the scale
// positive in a very narrow view.
double ReportPageView::scale() const {
    if (zoom_ > 0)
        return zoom_ * logicalDpiX() / printer_.resolution();
    const double fit = (viewport()->width() - 2.0 * kGap) / paper_.width();
    return std::max(fit, 0.05);
}

double ReportPageView::effectiveZoom() const {
    // Undoes the formula of scale(): 0.08 * 1200 / 96 is 1 again. It gives a usable figure while
    // zoom_ is 0.
    return scale() * printer_.resolution() / logicalDpiX();
}

QSizeF ReportPageView::pageSize() const {
    return paper_.size() * scale();
}

// With pages 1000 high, page 0 starts at 14 and page 1 at 1028. For pageCount() it gives the
// height of the whole column with its last gap, which updateRange uses.
double ReportPageView::pageTop(int page) const {
    return kGap + page * (pageSize().height() + kGap);
}

void ReportPageView::setZoom(double zoom) {
    // The page must be read before zoom_ changes, as it is worked out from the old scale. The
    // range must be renewed before showPage, because a scroll bar cuts a value down to its current
    // range.
    const int page = currentPage();
    zoom_ = std::max(0.0, zoom);
    pictures_.clear();
    updateRange();
    showPage(page);
    viewport()->update();
}

int ReportPageView::currentPage() const {
    const double step = pageSize().height() + kGap;
    // The added third makes the next page current once two thirds of a step are scrolled past.
    // With a step of 1014, value 675 still gives page 0 and 676 gives page 1.
    const int page = static_cast<int>(std::floor((verticalScrollBar()->value() + step / 3) / step));
    return std::clamp(page, 0, std::max(0, pageCount() - 1));
}

void ReportPageView::showPage(int page) {
    // Leaves the gap above the page in view. Near the end the scroll bar's range may stop short of
    // this position.
    verticalScrollBar()->setValue(static_cast<int>(pageTop(page) - kGap));
}

void ReportPageView::updateRange() {
    const QSizeF page = pageSize();
    const double total = pageTop(pageCount());
    verticalScrollBar()->setRange(0, std::max(0, static_cast<int>(total - viewport()->height())));
    verticalScrollBar()->setPageStep(viewport()->height());
    const double wide = page.width() + 2.0 * kGap;
    horizontalScrollBar()->setRange(0, std::max(0, static_cast<int>(wide - viewport()->width())));
    horizontalScrollBar()->setPageStep(viewport()->width());
}

void ReportPageView::resizeEvent(QResizeEvent* event) {
    QAbstractScrollArea::resizeEvent(event);
    // Only a fitted width makes the scale follow the view's size; at a fixed zoom the kept
    // pictures remain right.
    if (zoom_ == 0)
        pictures_.clear();
    updateRange();
}

// Returns the page's picture, painting it only if it isn't kept. The reference holds until the
// picture is dropped by a later call, a zoom or a resize, so use it at once.
const QPixmap& ReportPageView::pagePicture(int page) {
    if (auto it = pictures_.find(page); it != pictures_.end())
        return it->second;
    while (pictures_.size() >= kKeptPages) {
        // Forget the page farthest from this one.
        auto far = std::max_element(pictures_.begin(), pictures_.end(), [page](auto& a, auto& b) {
            return std::abs(a.first - page) < std::abs(b.first - page);
        });
        pictures_.erase(far);
    }
    const double dpr = devicePixelRatioF();
    const QSizeF size = pageSize();
    // Sized in device pixels, so the page stays sharp on a dense screen: 700 wide at a ratio of 2
    // makes 1400 pixels. Once the ratio is set on the picture, painting uses screen units again.
    QPixmap picture(static_cast<int>(std::ceil(size.width() * dpr)),
                    static_cast<int>(std::ceil(size.height() * dpr)));
    picture.setDevicePixelRatio(dpr);
    picture.fill(Qt::white);
    QPainter p(&picture);
    p.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing);
    p.scale(scale(), scale());
    // Comes after the scaling, so the margin is given in printer pixels: 400 of them at 0.08 shift
    // the page by 32 screen pixels. In the other order it would shift by 400.
    p.translate(printable_.topLeft() - paper_.topLeft());
    report_.paintPage(p, layout_, page, printer_);
    // Painting has to end before the picture is moved into the map.
    p.end();
    ++pagePaints_;
    return pictures_.emplace(page, std::move(picture)).first->second;
}

void ReportPageView::paintEvent(QPaintEvent*) {
    QPainter p(viewport());
    const QSizeF size = pageSize();
    // Centres a page narrower than the view; a wider one starts after the gap and follows the
    // horizontal scroll bar.
    const double left = std::max<double>(kGap, (viewport()->width() - size.width()) / 2.0) -
                        horizontalScrollBar()->value();
    const int top = verticalScrollBar()->value();
    const double step = size.height() + kGap;
    // Starts at the first page that can be in view: with a step of 1014, scrolling to 2000 gives
    // floor(1986 / 1014) = 1. At 0 the result is -1, which the clamp turns into page 0.
    int first = static_cast<int>(std::floor((top - kGap) / step));
    first = std::clamp(first, 0, std::max(0, pageCount() - 1));
    for (int page = first; page < pageCount(); ++page) {
        const QRectF at(QPointF(left, pageTop(page) - top), size);
        if (at.top() > viewport()->height())
            break;
        // The starting page may be just out of view with only the gap below it showing; skipping
        // it saves painting its picture.
        if (at.bottom() < 0)
            continue;
        p.fillRect(at.translated(3, 3), QColor(0, 0, 0, 70));
        p.drawPixmap(at.topLeft(), pagePicture(page));
    }
}

ReportPreview::ReportPreview(const report::QuickReport& report, ui::Dialogs& dialogs,
                             QWidget* parent, const data::Program* program,
                             std::optional<report::QuickReport::Layout> layout)
    : QDialog(parent), report_(report), dialogs_(dialogs), program_(program) {
    setObjectName(QStringLiteral("podglad"));
    setWindowTitle(QStringLiteral("Podgląd wydruku"));
    ui::installHelp(this, QStringLiteral("podglad"));
    setWindowFlags(windowFlags() | Qt::WindowMaximizeButtonHint | Qt::WindowMinimizeButtonHint);

    view_ = new ReportPageView(report_, this, std::move(layout));
    auto* drukuj = button("cmdDrukuj", QStringLiteral("&Drukuj..."), this);
    auto* pomniejsz = button("cmdPomniejsz", QStringLiteral("Po&mniejsz"), this);
    auto* powieksz = button("cmdPowieksz", QStringLiteral("Po&większ"), this);
    auto* szerokosc = button("cmdSzerokosc", QStringLiteral("Cała &szerokość"), this);
    auto* zamknij = button("cmdZamknij", QStringLiteral("&Zamknij"), this);
    pageLabel_ = new QLabel(this);
    pageLabel_->setObjectName(QStringLiteral("lblStrona"));

    auto* bar = new QHBoxLayout;
    bar->addWidget(drukuj);
    bar->addSpacing(12);
    bar->addWidget(pomniejsz);
    bar->addWidget(powieksz);
    bar->addWidget(szerokosc);
    bar->addSpacing(12);
    bar->addWidget(pageLabel_);
    bar->addStretch(1);
    bar->addWidget(zamknij);
    auto* column = new QVBoxLayout(this);
    column->addLayout(bar);
    column->addWidget(view_, 1);

    auto zoomBy = [this](double factor) {
        // Starts from the zoom in force, so leaving the fitted width goes on from what is seen: a
        // fitted 0.9 enlarges to 1.125. Steps stay between 0.25 and 4.
        view_->setZoom(std::clamp(view_->effectiveZoom() * factor, 0.25, 4.0));
    };
    connect(drukuj, &QPushButton::clicked, this, &ReportPreview::print);
    connect(pomniejsz, &QPushButton::clicked, this, [zoomBy] { zoomBy(1 / kZoomStep); });
    connect(powieksz, &QPushButton::clicked, this, [zoomBy] { zoomBy(kZoomStep); });
    connect(szerokosc, &QPushButton::clicked, this, [this] { view_->setZoom(0); });
    connect(zamknij, &QPushButton::clicked, this, &QDialog::accept);
    // The standard keys of printing and zooming, beside the buttons' access keys.
    connect(ui::windowShortcut(this, QKeySequence(Qt::CTRL | Qt::Key_P), QStringLiteral("Drukuj")),
            &QShortcut::activated, drukuj, &QPushButton::click);
    connect(
        ui::windowShortcut(this, QKeySequence(Qt::CTRL | Qt::Key_Plus), QStringLiteral("Powiększ")),
        &QShortcut::activated, powieksz, &QPushButton::click);
    connect(ui::windowShortcut(this, QKeySequence(Qt::CTRL | Qt::Key_Minus),
                               QStringLiteral("Pomniejsz")),
            &QShortcut::activated, pomniejsz, &QPushButton::click);
    connect(view_, &ReportPageView::currentPageChanged, this, &ReportPreview::showCurrentPage);
    // The view reports pages only when scrolled, so the label needs its first text here.
    showCurrentPage(0);

    QSize size(1000, 900);
    // Keeps the window within nine tenths of the free screen: 1366 by 728 free gives 1000 by 655.
    if (const QScreen* screen = parent ? parent->screen() : QGuiApplication::primaryScreen())
        size = size.boundedTo(screen->availableSize() * 0.9);
    resize(size);
}

void ReportPreview::showCurrentPage(int page) {
    pageLabel_->setText(QStringLiteral("Strona %1 z %2").arg(page + 1).arg(view_->pageCount()));
}

void ReportPreview::print() {
    const auto choice =
        dialogs_.choosePrinter({QStringLiteral("Drukowanie zestawienia"), false,
                                newListingFile(report_.title(), QStringLiteral("pdf"))});
    if (!choice)
        return;
    try {
        // Checked before the job starts, so a refused file is not touched. Without a program there
        // is no such check.
        if (program_)
            data::checkOutputTarget(choice->outputFile, *program_);
        // Off the window's thread: the preview paints its pages from the same report, which
        // nothing changes meanwhile. "Anuluj" leaves no file and aborts a printer's job.
        ui::runWork(dialogs_, [&](const core::Progress& progress) {
            progress.step(kPrintStatus);
            report::printReport(report_, *choice, progress);
        });
    } catch (const UserError& e) {
        dialogs_.message({e.message(), QStringLiteral("Błąd"), ui::Icon::Stop, ui::Buttons::Ok});
    }
}

// Throws TableError when the last run left no result. The names, heading and folder are copied for
// the job, but rows refers to the state's own table, which must stay unchanged until the job ends.
std::optional<PreparedReport> preparedReport(const ListingState& state,
                                             const data::Program& program, ui::Dialogs& dialogs) {
    const std::optional<table::WorkTable>& result = state.lastRun().result;
    if (!result)
        throw table::TableError(QStringLiteral("Brak wyniku zestawienia do wydruku."));
    // Everything the work reads is taken here, on the window's thread.
    const table::WorkTable& rows = *result;
    const QStringList names = workingCopyNames(descriptionsOf(state.sprawdz()));
    const ReportHeading heading = printedReportHeading(state);
    const QString xdane = program.xdane;
    std::optional<PreparedReport> out;
    ui::runWorkUnderStatus(dialogs, kReportStatus, [&](const core::Progress& progress) {
        progress.step(kReportStatus);
        progress.stage(kWorkingCopyStage);
        const table::WorkTable yy = printedReportTable(rows, names, xdane);
        progress.stage(kReportCellsStage);
        report::QuickReport quick = report::QuickReport::fromTable(yy);
        // Set before layoutFor, so the pages are laid out from the finished report.
        quick.setHeading(heading.title, heading.date);
        progress.stage(report::kLayoutStage);
        QPrinter printer(QPrinter::HighResolution);
        ReportPageView::setUpPrinter(printer, quick);
        report::QuickReport::Layout layout = quick.layoutFor(printer);
        progress.check();
        // The result is filled in as the last step, so a job stopped earlier leaves it empty and
        // not half made.
        out.emplace(PreparedReport{std::move(quick), std::move(layout)});
    });
    return out;
}

void showReportPreview(const report::QuickReport& report, ui::Dialogs& dialogs, QWidget* parent,
                       const data::Program& program,
                       std::optional<report::QuickReport::Layout> layout) {
    ReportPreview preview(report, dialogs, parent, &program, std::move(layout));
    // exec() returns only when the preview is closed, so the report need live no longer than this
    // call.
    preview.exec();
}

} // namespace listings
