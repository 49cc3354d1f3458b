// Time from a 10,000-row quick report to its print preview on the screen, against painting
// every page up front as a preview that paints all pages at once would.

#include "listings/windows/report_preview.h"
#include "platform/ui/scripted_dialogs.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QPrinter>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <functional>

namespace {

// Nine columns as the policy listings have them, agents' names long enough to wrap.
report::QuickReport sample(int rows) {
    // Each value is worked out from the row number, so every run gets the same report. Row 5 gives
    // PL00000005, Kowalczyk-5, 06-03-2024, 105,05 and the second agent, with ZIELONAKAR blank; row
    // 6 has PL42 there, since each third row is filled. Days stay within 1 to 28. The values must
    // keep the order of the column headings.
    std::vector<report::QuickReport::Column> cols;
    for (const char* h : {"NUMERPOLIS", "SERIAPOLIS", "KODTOWARZY", "NAZWISKOKL", "IMIEKLIENT",
                          "DATASPRZED", "PRZYPIS", "AGENT", "ZIELONAKAR"})
        cols.push_back({QString::fromLatin1(h), QByteArray(h) == "PRZYPIS"});
    const char* agents[] = {"07Dąbrowska Ewa", "11Biuro Kraków – Rynek Główny",
                            "04Grzegorzewska-Wójcik Bożena", "02Nowak Anna"};
    std::vector<QStringList> out;
    for (int r = 0; r < rows; ++r)
        out.push_back(
            {QStringLiteral("PL%1").arg(r, 8, 10, QLatin1Char('0')), QStringLiteral("AL"),
             QStringLiteral("ALL"), QStringLiteral("Kowalczyk-%1").arg(r % 97),
             QStringLiteral("Małgorzata"),
             QStringLiteral("%1-03-2024").arg(1 + r % 28, 2, 10, QLatin1Char('0')),
             QStringLiteral("%1,%2").arg(100 + r % 2000).arg(r % 100, 2, 10, QLatin1Char('0')),
             QString::fromUtf8(agents[r % 4]),
             r % 3 ? QString() : QStringLiteral("PL%1").arg(r * 7)});
    return report::QuickReport(std::move(cols), std::move(out));
}

// Returns the shortest of the rounds in milliseconds, which leaves out rounds slowed by first-time
// work such as loading fonts.
double bestOf(int times, const std::function<void()>& f) {
    double best = 1e300;
    for (int i = 0; i < times; ++i) {
        QElapsedTimer t;
        t.start();
        f();
        best = std::min(best, t.nsecsElapsed() / 1e6);
    }
    return best;
}

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    // Text that atoi cannot read gives 0, which is raised to 1 row.
    const int rows = argc > 1 ? std::max(1, atoi(argv[1])) : 10000;
    // Built before the timing, so neither figure includes making the rows.
    const report::QuickReport report = sample(rows);
    ui::ScriptedDialogs dialogs;

    int pages = 0, painted = 0;
    // Each round makes a new preview, so nothing laid out in one serves the next. The preview is
    // destroyed when the lambda returns, and that time counts too. The page counts left for
    // printing are those of the last round.
    const double shown = bestOf(3, [&] {
        listings::ReportPreview preview(report, dialogs);
        preview.resize(1000, 900);
        preview.show();
        QApplication::processEvents(); // the first paint
        pages = preview.pages()->pageCount();
        painted = preview.pages()->pagePaints();
    });

    QTemporaryDir dir;
    // Run once, as a yardstick for the preview's figure and not a figure with a target of its own.
    const double everyPage = bestOf(1, [&] {
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(dir.filePath(QStringLiteral("wszystko.pdf")));
        report.render(printer);
    });

    std::printf("rows %d, pages %d\n", rows, pages);
    std::printf("preview shown:          %8.0f ms (pages painted: %d)\n", shown, painted);
    std::printf("every page painted:     %8.0f ms (to PDF, as an all-at-once preview must)\n",
                everyPage);
    std::printf("target: preview within 2000 ms -> %s\n", shown <= 2000 ? "met" : "NOT MET");
    std::fflush(stdout);
    return 0;
}
