/*
 * Builds QuickReport objects, from work tables or from ready columns and rows, and checks their
 * page orientation, type size, page breaks, column widths and cell texts. Some checks read the
 * layout computed for a QPdfWriter, others the bytes of a PDF written to a temporary folder. The
 * fixture supplies both the sample tables and the written PDF. The last test writes the report
 * inside a core::Job and cancels it at chosen points of its progress.
 */
#include "platform/report/quick_report.h"
#include "platform/report/report_printing.h"

#include <QDir>
#include <QFile>
#include <QPdfWriter>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

using report::QuickReport;
using table::Column;
using table::Value;

class QuickReportTest : public ::testing::Test {
protected:
    // A table of `columns` columns (a number column among them) and `rows` rows.
    static table::WorkTable sample(int columns, int rows) {
        std::vector<Column> cols;
        for (int c = 0; c < columns; ++c) {
            if (c == 1)
                cols.push_back(Column::numeric(QStringLiteral("przyp"), 12, 2));
            else if (c == 2)
                cols.push_back(Column::date(QStringLiteral("sdata")));
            else
                cols.push_back(Column::character(QStringLiteral("pole%1").arg(c), 15));
        }
        table::WorkTable t(QStringLiteral("yy"), cols);
        // The kind of each value must match its column above: number in column 1, date in column
        // 2, text elsewhere. Dates are empty in rows 0, 3, 6 and so on, so even a table of two
        // rows has one empty and one filled date.
        for (int r = 0; r < rows; ++r) {
            std::vector<Value> v;
            for (int c = 0; c < columns; ++c) {
                if (c == 1)
                    v.push_back(Value::number(r * 10.5));
                else if (c == 2)
                    v.push_back(r % 3 ? Value::date(QDate(2024, 1, 1).addDays(r))
                                      : Value::emptyDate());
                else
                    v.push_back(Value::text(QStringLiteral("Żółć %1/%2").arg(r).arg(c)));
            }
            t.appendRow(std::move(v));
        }
        return t;
    }

    // Writes the report and returns the bytes of the file, with the number of its pages if `pages`
    // is given. The bytes are read before returning because the temporary folder is removed with
    // `dir`.
    static QByteArray pdf(const QuickReport& report, int* pages = nullptr) {
        QTemporaryDir dir;
        QString path = dir.filePath(QStringLiteral("raport.pdf"));
        QString error;
        // EXPECT and not ASSERT, since ASSERT can only be used in functions returning void. After
        // a failed write the bytes are simply empty or useless and the caller's checks fail as
        // well.
        EXPECT_TRUE(report.writePdf(path, &error)) << error.toStdString();
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::ReadOnly));
        QByteArray bytes = f.readAll();
        // The word boundary keeps the page tree's "/Type /Pages" out of the count. Latin-1 turns
        // each byte into one character, so the binary streams in the file do no harm to the
        // search.
        if (pages)
            *pages = static_cast<int>(QString::fromLatin1(bytes).count(
                QRegularExpression(QStringLiteral("/Type /Page\\b"))));
        return bytes;
    }
};

TEST_F(QuickReportTest, ElevenColumnsGoLandscapeInEightPointsTenKeepPortrait) {
    // Eleven and ten stand on the two sides of the limit, so moving it by one column in either
    // direction fails here.
    QuickReport eleven = QuickReport::fromTable(sample(11, 5));
    QuickReport ten = QuickReport::fromTable(sample(10, 5));
    EXPECT_TRUE(eleven.isWide());
    EXPECT_FALSE(ten.isWide());
    EXPECT_EQ(eleven.pageLayout().orientation(), QPageLayout::Landscape);
    EXPECT_EQ(eleven.pageLayout().pageSize().id(), QPageSize::A4);
    EXPECT_TRUE(eleven.wantsColour());
    EXPECT_EQ(eleven.font().families().value(0), QStringLiteral("Arial CE"));
    EXPECT_DOUBLE_EQ(eleven.font().pointSizeF(), 8.0);
    EXPECT_EQ(ten.pageLayout().orientation(), QPageLayout::Portrait);
    EXPECT_EQ(ten.pageLayout().pageSize().id(), QPageSize::A4);

    // A4 is 595 x 842 points.
    QByteArray wide = pdf(eleven);
    QByteArray narrow = pdf(ten);
    EXPECT_TRUE(wide.startsWith("%PDF-"));
    // Reads the first page box in the file. Both "842" and "842.000" are accepted and give "842",
    // so an A4 page lying on its side becomes "842x595". Without a match the result is an empty
    // string, which fails the comparison.
    auto box = [](const QByteArray& bytes) {
        auto m = QRegularExpression(
                     QStringLiteral("/MediaBox \\[0 0 (\\d+)(?:\\.0+)? (\\d+)(?:\\.0+)?\\]"))
                     .match(QString::fromLatin1(bytes));
        return m.hasMatch() ? m.captured(1) + QLatin1Char('x') + m.captured(2) : QString();
    };
    EXPECT_EQ(box(wide), QStringLiteral("842x595"));
    EXPECT_EQ(box(narrow), QStringLiteral("595x842"));
}

TEST_F(QuickReportTest, NarrowReportsTurnLandscapeOnlyWhenTheirColumnsCannotFitPortrait) {
    // Nine columns of ten-letter headings, as the working copy names them, and long names.
    std::vector<QuickReport::Column> cols;
    // The number makes the headings differ and left(10) keeps them at ten letters: "KOLUMNA0ABC"
    // becomes "KOLUMNA0AB".
    for (int c = 0; c < 9; ++c)
        cols.push_back({QStringLiteral("KOLUMNA%1ABC").arg(c).left(10), c == 6});
    QuickReport crowded(cols, {QStringList(9, QStringLiteral("11Biuro Kraków – Rynek Główny"))});
    QuickReport roomy(std::vector<QuickReport::Column>(cols.begin(), cols.begin() + 4),
                      {QStringList(4, QStringLiteral("Kowalski"))});
    // Being wide depends on the number of columns and nine are too few for it, yet the page still
    // turns. Orientation and isWide() must therefore not be derived from each other.
    EXPECT_FALSE(crowded.isWide());
    EXPECT_EQ(crowded.pageLayout().orientation(), QPageLayout::Landscape);
    EXPECT_EQ(roomy.pageLayout().orientation(), QPageLayout::Portrait);
    // Not wide: its own type, 10 points where the columns fit, not the wide reports' 8.
    EXPECT_DOUBLE_EQ(crowded.font().pointSizeF(), 10.0);
}

TEST_F(QuickReportTest, EveryRowIsOnExactlyOnePageInOrder) {
    QuickReport report = QuickReport::fromTable(sample(4, 250));
    QTemporaryDir dir;
    QPdfWriter writer(dir.filePath(QStringLiteral("a.pdf")));
    // Resolution and page layout must be set before layoutFor(), which measures the report for
    // this writer.
    writer.setResolution(300);
    writer.setPageLayout(report.pageLayout());
    auto layout = report.layoutFor(writer);
    ASSERT_GT(layout.pages.size(), 1u);
    int next = 0;
    // Each page is a half-open range of rows. Starting where the previous one ended rules out gaps
    // and repeats, and end > first rules out empty pages. With the final check that `next` is 250,
    // each row is on exactly one page.
    for (const auto& [first, end] : layout.pages) {
        EXPECT_EQ(first, next);
        EXPECT_GT(end, first);
        // Heading and footer take their room on each page, so the rows only get what is left of
        // pageHeight.
        double used = layout.headingHeight + layout.footerHeight;
        for (int r = first; r < end; ++r)
            used += layout.rowHeight[static_cast<size_t>(r)];
        EXPECT_LE(used, layout.pageHeight);
        next = end;
    }
    EXPECT_EQ(next, 250);
    int pages = 0;
    // The file is written separately from the layout above, so this shows that the real output
    // breaks into as many pages as the layout promised.
    pdf(report, &pages);
    EXPECT_EQ(pages, static_cast<int>(layout.pages.size()));
}

TEST_F(QuickReportTest, ColumnsFitThePageAndLongCellsWrapInsteadOfBeingCut) {
    std::vector<QuickReport::Column> cols;
    for (int c = 0; c < 11; ++c)
        cols.push_back({QStringLiteral("Kolumna%1").arg(c), c == 3});
    std::vector<QStringList> rows;
    QStringList longRow;
    // Each cell is 67 characters: a run of 60 letters without a blank, which leaves no ordinary
    // place to break, then a short word. Eleven such cells cannot stand side by side on one line
    // each.
    for (int c = 0; c < 11; ++c)
        longRow.append(QString(60, QLatin1Char('x')) + QStringLiteral(" koniec"));
    rows.push_back(longRow);
    rows.push_back(QStringList(11, QStringLiteral("krótki")));
    QuickReport report(cols, rows);
    QTemporaryDir dir;
    QPdfWriter writer(dir.filePath(QStringLiteral("a.pdf")));
    writer.setResolution(300);
    writer.setPageLayout(report.pageLayout());
    auto l = report.layoutFor(writer);
    ASSERT_EQ(l.x.size(), 11u);
    // x and width run parallel, one entry for each column, so the last pair gives the right edge
    // of the table. Half a unit is allowed for rounding.
    EXPECT_LE(l.x.back() + l.width.back(), l.pageWidth + 0.5);
    EXPECT_GT(l.rowHeight[0], 2 * l.rowHeight[1]); // wrapped onto several lines
}

TEST_F(QuickReportTest, CellsShowValuesAsTheUserReadsThem) {
    auto t = sample(3, 2);
    auto r = QuickReport::fromTable(t);
    // The number of decimals comes from the column, declared with 2, so 1234.5 is filled up to
    // "1234,50". Blanks at the end of a text are dropped and an empty date gives an empty text.
    EXPECT_EQ(report::reportText(t.column(1), Value::number(1234.5)), QStringLiteral("1234,50"));
    EXPECT_EQ(report::reportText(t.column(2), Value::date(QDate(2010, 12, 31))),
              QStringLiteral("31-12-2010"));
    EXPECT_EQ(report::reportText(t.column(2), Value::emptyDate()), QString());
    EXPECT_EQ(report::reportText(t.column(0), Value::text(QStringLiteral("Kraków   "))),
              QStringLiteral("Kraków"));
    EXPECT_EQ(r.rowCount(), 2);
    EXPECT_EQ(r.columnCount(), 3);
}

TEST_F(QuickReportTest, EveryCellOfATableIsItsValueAsTheReportShowsIt) {
    // Texts padded with blanks as their fields keep them, a no-break space and a tab at the
    // end, Polish letters; a column of a few names repeated, one of texts met once, one
    // turned into plain values by a text its code page lacks, a numeric and a date column.
    std::vector<Column> cols = {Column::character(QStringLiteral("nazwisko"), 20),
                                Column::character(QStringLiteral("ulica"), 30),
                                Column::character(QStringLiteral("uwagi"), 12),
                                Column::numeric(QStringLiteral("kwota"), 12, 2),
                                Column::date(QStringLiteral("termin"))};
    table::WorkTable t(QStringLiteral("yy"), cols);
    const QStringList names = {QStringLiteral("Łukasiewicz"),
                               QStringLiteral("Żółć   "),
                               QStringLiteral("Nowak\u00A0"),
                               QStringLiteral("Wiśniewska\t"),
                               QString(),
                               QStringLiteral("  Kowal")};
    // The only text outside the code page comes at row 4321, after thousands that fit, so the
    // values already stored must survive the change to plain values. `ulica` contains the row
    // number and so never repeats, while `nazwisko` goes round six names.
    for (int r = 0; r < 5000; ++r)
        t.appendRow(
            {Value::text(names[r % names.size()]),
             Value::text(QStringLiteral("ul. Świętokrzyska %1/%2  ").arg(r).arg(r % 7)),
             Value::text(r == 4321 ? QStringLiteral("東京") : QStringLiteral("ćma %1").arg(r % 3)),
             Value::number(r * 1.25), Value::date(QDate(2024, 1, 1).addDays(r % 400))});
    // These two checks guard the test itself: unless one text column is narrow and another is not,
    // the comparison below would not cover both ways of storing text.
    ASSERT_FALSE(t.columnStore(2).isNarrowText()) << "the column is meant to hold plain values";
    ASSERT_TRUE(t.columnStore(0).isNarrowText());
    const QuickReport report = QuickReport::fromTable(t);
    ASSERT_EQ(report.rowCount(), t.rowCount());
    for (int r = 0; r < t.rowCount(); ++r) {
        // cellText() must agree with formatting the table's own value directly, whatever way the
        // column is stored. ASSERT stops at the first wrong cell out of 25000 instead of listing
        // them all.
        for (int c = 0; c < t.columnCount(); ++c)
            ASSERT_EQ(report.cellText(r, c), report::reportText(t.column(c), t.value(r, c)))
                << "row " << r << ", column " << c;
    }
}

TEST_F(QuickReportTest, AnEmptyTableStillGivesOnePageWithHeadings) {
    // With no rows there is nothing to divide into pages, yet the PDF must not come out without a
    // page.
    int pages = 0;
    pdf(QuickReport::fromTable(sample(3, 0)), &pages);
    EXPECT_EQ(pages, 1);
}

TEST_F(QuickReportTest, AnUnwritableFileIsReported) {
    // The folder does not exist, so the file cannot be created. Such a failure comes back as false
    // with a text in `error`, not as an exception.
    QString error;
    EXPECT_FALSE(QuickReport::fromTable(sample(2, 1))
                     .writePdf(QStringLiteral("/nonexistent-folder/x.pdf"), &error));
    EXPECT_FALSE(error.isEmpty());
}

// "Anuluj" while the pages are laid out or written, straight into a PDF or through the
// printer's PDF: the old file stays as it was and no temporary file is left.
TEST_F(QuickReportTest, AnulujWhileTheReportIsWrittenLeavesTheOldFile) {
    // 3000 rows fill well over five pages, so the cases that stop at page 5 still have pages left
    // to write.
    const QuickReport report = QuickReport::fromTable(sample(3, 3000));
    // `how` chooses the way of writing; `stage` and `done` name the progress report at which the
    // job is cancelled.
    struct Case {
        const char* how;
        QString stage;
        std::int64_t done;
    };
    const Case cases[] = {
        {"pdf", report::kLayoutStage, 0},
        {"pdf", report::kPagesStage, 5},
        {"printer", report::kLayoutStage, 0},
        {"printer", report::kPagesStage, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.how) + " " + c.stage.toStdString());
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("raport.pdf"));
        {
            QFile old(path);
            ASSERT_TRUE(old.open(QIODevice::WriteOnly));
            old.write("poprzedni raport");
        }
        // Outlives the job's function and keeps the latest report the watcher saw, so the test can
        // tell where the work stopped.
        core::JobReport last;
        core::Job job([&](const core::Progress& progress) {
            if (std::string(c.how) == "pdf") {
                report.writePdf(path, nullptr, progress);
            } else {
                // With outputFile set, printing goes into a PDF at that path, so both ways of
                // writing have the same old file to preserve.
                ui::PrinterChoice choice;
                choice.outputFile = path;
                report::printReport(report, choice, progress);
            }
        });
        job.setWatcher([&](core::Job& j, const core::JobReport& r) {
            last = r;
            // The match is exact: if no report carried this stage and count, nothing would be
            // cancelled and the check of the outcome would fail. The watcher is set before run()
            // so that the first report, with nothing done yet, is not missed.
            if (r.stage == c.stage && r.done == c.done)
                j.cancel();
        });
        job.run();
        EXPECT_EQ(job.outcome(), core::Job::Outcome::Cancelled);
        // No later stage may have been reported after the cancellation. In the layout cases this
        // means that the writing of pages never began.
        EXPECT_EQ(last.stage, c.stage);
        if (c.done > 0) {
            EXPECT_GT(last.total, c.done) << "stopped before its last page";
        }
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_EQ(f.readAll(), QByteArray("poprzedni raport"));
        // Hidden files are listed as well, so a temporary file under any name in this folder would
        // show up beside raport.pdf.
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden),
                  QStringList{QStringLiteral("raport.pdf")});
    }
}

} // namespace
