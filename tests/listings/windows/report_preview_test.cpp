/*
 * Checks a report preview window by driving it with scripted dialog answers instead of a user,
 * then reading back what it shows and writes. The helpers build a synthetic report, lay it out
 * independently for a PDF printer to get the expected page count, and pull page counts and paper
 * sizes out of the PDF files produced. A test queues a printer answer before it starts a printout,
 * then inspects the messages, job outcomes and files left behind. Files go to a temporary folder
 * that is removed with each test, so nothing carries over between them.
 */
#include "listings/windows/report_preview.h"
#include "platform/ui/scripted_dialogs.h"
#include "support/qt_printers.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollBar>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <optional>
#include <thread>

namespace {

using listings::ReportPageView;
using listings::ReportPreview;
using report::QuickReport;

// A listing-like report: a name that sometimes wraps, a date, an amount, and more columns
// when asked for.
QuickReport listing(int rows, int columns = 4) {
    std::vector<QuickReport::Column> cols = {{QStringLiteral("NAZWISKOKL"), false},
                                             {QStringLiteral("DATASPRZED"), false},
                                             {QStringLiteral("PRZYPIS"), true},
                                             {QStringLiteral("AGENT"), false}};
    for (int c = 4; c < columns; ++c)
        cols.push_back({QStringLiteral("POLE%1").arg(c), false});
    // Cuts the four fixed columns down when fewer are asked for; with four or more the size
    // already matches. Each row is cut the same way below, so headings and cells stay equal in
    // number.
    cols.resize(static_cast<size_t>(columns));
    std::vector<QStringList> out;
    for (int r = 0; r < rows; ++r) {
        // Rows 0, 5, 10 and so on get the long agent text, the others the short one, so row
        // heights can differ within a page.
        QStringList cells = {QStringLiteral("Kowalski %1").arg(r), QStringLiteral("01-02-2024"),
                             QStringLiteral("%1,50").arg(r * 7),
                             r % 5 ? QStringLiteral("01Nowak Anna")
                                   : QStringLiteral("11Biuro Kraków – Rynek Główny, oddział")};
        for (int c = 4; c < columns; ++c)
            cells.append(QStringLiteral("x%1").arg(c));
        out.push_back(cells.mid(0, columns));
    }
    return QuickReport(std::move(cols), std::move(out));
}

// The pages of a report as a printer lays it out.
int printerPages(const QuickReport& report) {
    // PDF output needs no installed printer. The report's page layout is set before measuring, so
    // that the pages are counted for the report's own paper and orientation.
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setPageLayout(report.pageLayout());
    return static_cast<int>(report.layoutFor(printer).pages.size());
}

QString pdfText(const QString& path) {
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << path.toStdString();
    // Latin-1 turns each byte into one character, so the binary parts of a PDF survive and the
    // patterns below can search the whole file. A file that can't be opened fails the test and
    // yields an empty string.
    return QString::fromLatin1(f.readAll());
}

// The word boundary keeps the page tree's "/Type /Pages" out of the count, which would otherwise
// come out too high.
int pdfPages(const QString& path) {
    return static_cast<int>(
        pdfText(path).count(QRegularExpression(QStringLiteral("/Type /Page\\b"))));
}

// Gives the first page box as whole numbers with fractions dropped: "[0 0 595.00 842.00]" becomes
// "595x842". Without a match the result is empty, which equals no expected size.
QString mediaBox(const QString& path) {
    auto m = QRegularExpression(QStringLiteral("/MediaBox \\[0 0 (\\d+)(?:\\.\\d+)? (\\d+)"))
                 .match(pdfText(path));
    return m.hasMatch() ? m.captured(1) + QLatin1Char('x') + m.captured(2) : QString();
}

TEST(ReportPreview, ShowsThePrintersPagesAndPaintsOnlyThoseInView) {
    const QuickReport report = listing(3000);
    ui::ScriptedDialogs dialogs;
    ReportPreview preview(report, dialogs);
    preview.resize(900, 800);
    preview.show();
    // Lets the pending show and paint events run, since the paint counts below depend on them.
    QApplication::processEvents();

    ReportPageView* view = preview.pages();
    const int pages = printerPages(report);
    ASSERT_GT(pages, 20);
    EXPECT_EQ(view->pageCount(), pages);
    auto* label = preview.findChild<QLabel*>(QStringLiteral("lblStrona"));
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->text(), QStringLiteral("Strona 1 z %1").arg(pages));
    EXPECT_GT(view->pagePaints(), 0);
    EXPECT_LE(view->pagePaints(), 3);

    // The page in view carries the report's ink where the headings are.
    const QImage shot = view->viewport()->grab().toImage();
    int dark = 0;
    for (int y = 0; y < shot.height() / 4; ++y)
        for (int x = 0; x < shot.width(); ++x)
            dark += qGray(shot.pixel(x, y)) < 100;
    EXPECT_GT(dark, 50);

    view->showPage(pages - 1);
    QApplication::processEvents();
    // One arg() call fills both %1 marks, so with 42 pages the expected label is "Strona 42 z 42".
    EXPECT_EQ(label->text(), QStringLiteral("Strona %1 z %1").arg(pages));
    EXPECT_EQ(view->currentPage(), pages - 1);
    // The jump to the last page may add only a few paints; painting the pages passed over would
    // exceed this, as there are more than 20.
    EXPECT_LE(view->pagePaints(), 6);

    // Zooming in keeps the page and paints it anew, larger.
    const double fitted = view->effectiveZoom();
    preview.findChild<QPushButton*>(QStringLiteral("cmdPowieksz"))->click();
    QApplication::processEvents();
    EXPECT_GT(view->effectiveZoom(), fitted);
    EXPECT_EQ(view->currentPage(), pages - 1);
    EXPECT_LT(view->pagePaints(), pages);
}

TEST(ReportPreview, PrintsTheChosenPagesInTheReportsOwnOrientation) {
    QTemporaryDir dir;
    // The box is the expected width and height in points, written as mediaBox() returns it. The
    // second case asks for landscape yet expects an upright page, because the report's orientation
    // wins over the dialog's.
    struct Case {
        int columns;
        bool askLandscape; // what the printer dialog said
        int from, to;      // 0: every page
        const char* box;
    };
    const Case cases[] = {
        {4, false, 0, 0, "595x842"},
        {4, true, 2, 3, "595x842"},
        {11, false, 0, 0, "842x595"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.columns);
        const QuickReport report = listing(400, c.columns);
        ui::ScriptedDialogs dialogs;
        ReportPreview preview(report, dialogs);
        // Columns and first page make the name unique: wydruk40, wydruk42 and wydruk110. No case
        // can then pass on a file left by another.
        const QString out =
            dir.filePath(QStringLiteral("wydruk%1%2.pdf").arg(c.columns).arg(c.from));
        ui::PrinterChoice choice;
        choice.outputFile = out;
        choice.landscape = c.askLandscape;
        choice.fromPage = c.from;
        choice.toPage = c.to;
        dialogs.answerPrinterNext(choice);
        preview.findChild<QPushButton*>(QStringLiteral("cmdDrukuj"))->click();
        EXPECT_TRUE(dialogs.messages().empty());
        const int all = preview.pages()->pageCount();
        // With more than three pages, the range 2 to 3 (3 - 2 + 1 = 2 pages) can't be mistaken for
        // a full printout.
        ASSERT_GT(all, 3);
        EXPECT_EQ(pdfPages(out), c.from ? c.to - c.from + 1 : all);
        EXPECT_EQ(mediaBox(out), QString::fromLatin1(c.box));
        EXPECT_TRUE(
            QDir(dir.path()).entryList(QDir::Files).filter(QStringLiteral(".tmp")).isEmpty());
    }
}

// The pages laid out off the window's thread, as the listing window has them made, are the
// ones the preview lays out itself; printing from it goes on off the window's thread too, and
// "Anuluj" there leaves no file and no box.
TEST(ReportPreview, PagesLaidOutOnAnotherThreadAndAPrintoutStoppedByAnuluj) {
    const QuickReport report = listing(3000);
    std::optional<QuickReport::Layout> layout;
    // The printer lives entirely inside the thread, and the immediate join means that the layout
    // is complete before it is read here.
    std::thread([&] {
        QPrinter printer(QPrinter::HighResolution);
        ReportPageView::setUpPrinter(printer, report);
        layout = report.layoutFor(printer);
    }).join();
    ASSERT_TRUE(layout);
    ui::ScriptedDialogs dialogs;
    ReportPreview preview(report, dialogs, nullptr, nullptr, layout);
    EXPECT_EQ(preview.pages()->pageCount(), printerPages(report));
    ASSERT_GT(preview.pages()->pageCount(), 20);

    QTemporaryDir dir;
    ui::PrinterChoice choice;
    choice.outputFile = dir.filePath(QStringLiteral("wydruk.pdf"));
    dialogs.answerPrinterNext(choice);
    // Cancels after three pages; the check for more than 20 pages above ensures that this falls in
    // the middle of the printout.
    dialogs.pressCancelWhen(
        [](const core::JobReport& r) { return r.stage == report::kPagesStage && r.done == 3; });
    preview.print();
    EXPECT_EQ(dialogs.jobOutcomes(), std::vector{core::Job::Outcome::Cancelled});
    EXPECT_EQ(dialogs.progress().back().step, listings::kPrintStatus);
    EXPECT_TRUE(dialogs.messages().empty());
    // Hidden files are listed too, so a partial file under a hidden name would also be caught.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList());

    // The next printout is whole.
    dialogs.clear();
    dialogs.answerPrinterNext(choice);
    preview.print();
    EXPECT_EQ(dialogs.jobOutcomes(), std::vector{core::Job::Outcome::Done});
    EXPECT_EQ(pdfPages(choice.outputFile), preview.pages()->pageCount());
}

TEST(ReportPreview, ACancelledPrinterDialogPrintsNothingAndABadFileIsAMessage) {
    const QuickReport report = listing(10);
    ui::ScriptedDialogs dialogs;
    ReportPreview preview(report, dialogs);
    preview.print(); // cancelled
    // The printer dialog is the sole event: no message box follows a cancelled choice.
    ASSERT_EQ(dialogs.events().size(), 1u);
    EXPECT_EQ(dialogs.events()[0].kind, ui::ScriptedDialogs::Event::Kind::Printer);
    EXPECT_TRUE(dialogs.messages().empty());

    ui::PrinterChoice choice;
    // The parent folder doesn't exist, so the file can't be created and the message has to name
    // it.
    choice.outputFile = QStringLiteral("/nonexistent-folder/wydruk.pdf");
    dialogs.answerPrinterNext(choice);
    preview.print();
    ASSERT_EQ(dialogs.messages().size(), 1u);
    EXPECT_TRUE(dialogs.messages()[0].text.contains(QStringLiteral("wydruk.pdf")))
        << dialogs.messages()[0].text.toStdString();
    EXPECT_FALSE(QFile::exists(choice.outputFile));
}

// A printout to a file never replaces a table of the data folder or of the program folder.
TEST(ReportPreview, APrintoutToATableOfEitherFolderIsRefused) {
    const QuickReport report = listing(10);
    QTemporaryDir dir;
    data::Program program;
    // One folder path ends without a slash and the other with one, so the refusal must work for
    // both forms.
    program.xdane = dir.filePath(QStringLiteral("dane"));
    program.mypath = dir.filePath(QStringLiteral("program")) + u'/';
    const QString tables[] = {program.xdane + QStringLiteral("/pol.dbf"),
                              program.mypath + QStringLiteral("szablon.dbf")};
    for (const QString& table : tables) {
        ASSERT_TRUE(QDir().mkpath(QFileInfo(table).absolutePath()));
        QFile f(table);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("a table");
    }
    ui::ScriptedDialogs dialogs;
    ReportPreview preview(report, dialogs, nullptr, &program);
    for (const QString& table : tables) {
        SCOPED_TRACE(table.toStdString());
        // Each pass must count just its own message.
        dialogs.clear();
        ui::PrinterChoice choice;
        choice.outputFile = table;
        dialogs.answerPrinterNext(choice);
        preview.print();
        ASSERT_EQ(dialogs.messages().size(), 1u);
        EXPECT_TRUE(dialogs.messages()[0].text.startsWith(
            QStringLiteral("Nie można zapisać pliku ") + QDir::toNativeSeparators(table)))
            << dialogs.messages()[0].text.toStdString();
        // Reads the table back, since a refusal message alone wouldn't show that the contents were
        // left untouched.
        QFile f(table);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_EQ(f.readAll(), QByteArray("a table"));
    }
}

} // namespace
