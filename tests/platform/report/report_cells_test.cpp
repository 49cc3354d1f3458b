/*
 * Checks the shaping and fitting of report cells, and the choice of type size for a narrow report,
 * against independent computations made with Qt's own measuring and layout. Sample texts go
 * through ReportCells (shape, then fit, then read back), and the glyphs of each cell are compared
 * with a fresh CellText layout of the same text. Column widths and the type size are compared with
 * what QFontMetricsF gives cell by cell. All measuring uses a QPdfWriter at 300 dpi, the device
 * that shaping also gets, since advances depend on it.
 */
#include "platform/report/cell_text.h"
#include "platform/report/quick_report.h"
#include "platform/report/report_cells.h"

#include <QBuffer>
#include <QFontMetricsF>
#include <QGlyphRun>
#include <QPdfWriter>
#include <gtest/gtest.h>

namespace {

using report::CellText;
using report::QuickReport;
using report::ReportCells;

// Glyphs and where they stand, as drawn.
struct Drawn {
    std::vector<quint32> glyphs;
    std::vector<QPointF> positions;
    // Glyph numbers must match exactly and in order, while positions go through QPointF's own ==,
    // which is approximate, so rounding in the last digits does not fail a test.
    bool operator==(const Drawn&) const = default;
};

// GoogleTest finds this by argument-dependent lookup and prints a failed comparison as, for
// example, 36@0,25 instead of raw bytes.
void PrintTo(const Drawn& d, std::ostream* out) {
    for (size_t i = 0; i < d.glyphs.size(); ++i)
        *out << d.glyphs[i] << '@' << d.positions[i].x() << ',' << d.positions[i].y() << ' ';
}

// What a cell draws when laid out on its own in its column: what the report drew before its
// cells were shaped once for all.
Drawn laidOut(const QString& text, const QFont& font, QPaintDevice* device, double width,
              bool right) {
    Drawn d;
    for (const QGlyphRun& run : CellText(text, font, device, width, right).glyphRuns()) {
        const QList<quint32> g = run.glyphIndexes();
        const QList<QPointF> p = run.positions();
        d.glyphs.insert(d.glyphs.end(), g.begin(), g.end());
        d.positions.insert(d.positions.end(), p.begin(), p.end());
    }
    return d;
}

// Collects what ReportCells holds for one cell in the same flat form as laidOut. A blank cell has
// no text and gives an empty Drawn; otherwise the cell's shift is added to x alone, since the
// lines do not include it.
Drawn fromCells(const ReportCells& cells, int row, int column) {
    Drawn d;
    const ReportCells::Glyphs cell = cells.at(row, column);
    if (!cell.text)
        return d;
    cell.in->forEachLine(*cell.text, [&](const report::ShapedTexts::Line& line) {
        for (int k = 0; k < line.count; ++k) {
            d.glyphs.push_back(line.glyphs[k]);
            d.positions.emplace_back(line.xAt(k) + cell.shift, line.yAt(k));
        }
    });
    return d;
}

// sink_ must stay declared before writer_: the writer is built on the buffer's address, so the
// buffer has to be constructed first and destroyed last.
class ReportCellsTest : public ::testing::Test {
protected:
    ReportCellsTest() : writer_(&sink_) {
        writer_.setResolution(300);
        font_.setFamilies({QStringLiteral("Arial"), QStringLiteral("Liberation Sans"),
                           QStringLiteral("DejaVu Sans")});
        font_.setPointSizeF(8);
        font_.setStyleHint(QFont::SansSerif);
        // Rebinding the font to the writer makes its point size resolve at 300 dpi, so it must
        // come after setResolution.
        font_ = QFont(font_, &writer_);
    }

    double pad() const { return 5.0 * writer_.logicalDpiX() / 72.0; }

    QBuffer sink_;
    QPdfWriter writer_;
    QFont font_;
};

// The texts of a report: kerning pairs, Polish letters, amounts, a long name that wraps, a
// tab, a line break, blanks at the start, a ligature, a character the font lacks.
const QStringList kTexts = {
    QStringLiteral("Kowalski"),
    QStringLiteral("Grzegorzewska-Wójcik Bożena"),
    QStringLiteral("1 332,66"),
    QStringLiteral("-619,19"),
    QStringLiteral("AVATAR To Wy 11 ŁÓDŹ"),
    QStringLiteral("ul. Świętokrzyska 21c/76"),
    QStringLiteral("Przedsiębiorstwo Budowlane „Żuraw” i Synowie spółka z ograniczoną "
                   "odpowiedzialnością oddział w Krakowie"),
    QStringLiteral("Ala\tma kota"),
    QStringLiteral("Kraków\nNowa Huta"),
    QStringLiteral("   wcięty"),
    QStringLiteral("fikcja filii"),
    QStringLiteral("東京 ✓"),
};

TEST_F(ReportCellsTest, EveryCellDrawsTheGlyphsItsOwnLayoutInItsColumnWouldDraw) {
    const QFontMetricsF fm(font_, &writer_);
    double widest = 0;
    for (const QString& t : kTexts) {
        // The long name is left out so that widest describes the texts meant for one line; the
        // long name then wraps even in the columns cut to that width.
        if (!t.contains(QStringLiteral("Przedsiębiorstwo")))
            widest = std::max(widest, fm.horizontalAdvance(t));
    }
    // Each text in columns left and right aligned: roomy; at the edge of fitting on one line
    // (just inside it and just at it); and narrow enough to wrap most texts.
    const std::vector<double> widths = {2000,
                                        2000,
                                        widest + pad() + 1 + 1.0 / 128,
                                        widest + pad() + 1 + 1.0 / 128,
                                        widest + pad() + 1,
                                        widest + pad() + 1,
                                        widest / 3,
                                        widest / 3};
    const std::vector<bool> right = {false, true, false, true, false, true, false, true};
    const int columns = static_cast<int>(widths.size());
    // Texts met once and repeated texts, enough of them to shape on several threads.
    std::vector<QStringList> rows;
    // The first 48 rows run through the 12 texts four times; later rows carry their own number and
    // occur once.
    for (int r = 0; r < 2600; ++r) {
        const QString text = r < static_cast<int>(kTexts.size()) * 4
                                 ? kTexts[r % kTexts.size()]
                                 : QStringLiteral("Nowak-%1 Łęczyca").arg(r);
        // Every seventh row is blank in all its columns. Repeats of a text lie 12 rows apart, so
        // at most one of its four rows is blanked: text 0 at rows 0, 12, 24 and 36 has remainders
        // 0, 5, 3 and 1.
        rows.push_back(QStringList(columns, r % 7 == 6 ? QString() : text));
    }
    // Both passes are held to the same expected values, so the result may not depend on the number
    // of threads.
    for (int workers : {1, 4}) {
        ReportCells cells(rows, columns);
        cells.shape(font_, writer_, workers);
        cells.fit(widths, right, pad(), writer_, workers);
        const double line = fm.height();
        const std::vector<double> heights = cells.rowHeights(line, workers);
        for (size_t r = 0; r < rows.size(); ++r) {
            double expectedHeight = line;
            for (int c = 0; c < columns; ++c) {
                const QString& text = rows[r][c];
                const auto w = widths[static_cast<size_t>(c)];
                const auto alignRight = right[static_cast<size_t>(c)];
                const ReportCells::Glyphs cell = cells.at(static_cast<int>(r), c);
                ASSERT_EQ(cell.text == nullptr, text.isEmpty()) << text.toStdString();
                if (text.isEmpty())
                    continue;
                const CellText own(text, font_, &writer_, w - pad(), alignRight);
                // Only a text that does not fit on one line can raise the row; for the others
                // own.height() is not consulted, and the row keeps the plain line height.
                if (!report::fitsOnOneLine(text, fm.horizontalAdvance(text), w, pad()))
                    expectedHeight = std::max(expectedHeight, own.height());
                // A text flagged byLayout is not compared glyph by glyph. That is allowed for the
                // last sample text alone, and its height has already been counted above.
                if (cell.text->byLayout) {
                    EXPECT_EQ(text, kTexts.back()) << "only a text outside the font";
                    continue;
                }
                EXPECT_EQ(fromCells(cells, static_cast<int>(r), c),
                          laidOut(text, font_, &writer_, w - pad(), alignRight))
                    << text.toStdString() << " in column " << c << ", " << workers << " threads";
            }
            EXPECT_EQ(heights[r], expectedHeight) << "row " << r;
        }
        EXPECT_TRUE(cells.anyByLayout());
    }
}

TEST_F(ReportCellsTest, EachColumnIsAsWideAsItsWidestTextMeasured) {
    std::vector<QStringList> rows;
    for (const QString& t : kTexts)
        rows.push_back({t, t.left(5), QString()});
    ReportCells cells(rows, 3);
    // The widest text is known after shaping alone: fit is not called here. The third column is
    // blank throughout and must measure 0.
    cells.shape(font_, writer_, 2);
    const QFontMetricsF fm(font_, &writer_);
    for (int c = 0; c < 3; ++c) {
        double widest = 0;
        for (const QStringList& row : rows)
            widest = std::max(widest, row[c].isEmpty() ? 0.0 : fm.horizontalAdvance(row[c]));
        EXPECT_EQ(cells.widest(c), widest) << "column " << c;
    }
}

// The type of a narrow report: the largest of 10, 9 and 8 points at which its columns fit
// across the page, found by measuring every cell.
double fittingPoints(const QuickReport& report, const std::vector<QStringList>& rows,
                     const QStringList& headings, QPagedPaintDevice& device) {
    const double pad = 5.0 * device.logicalDpiX() / 72.0;
    // The larger size is tried first and the first that fits wins; 8 is returned without
    // measuring, as the floor.
    for (double points : {10.0, 9.0}) {
        QFont f = report.font();
        f.setPointSizeF(points);
        QFont bold = f;
        bold.setBold(true);
        const QFontMetricsF fm(f, &device), bm(bold, &device);
        double across = 0;
        for (qsizetype c = 0; c < headings.size(); ++c) {
            double w = std::max(bm.horizontalAdvance(headings[c]), fm.horizontalAdvance('0') * 3);
            for (const QStringList& row : rows)
                w = std::max(w, fm.horizontalAdvance(row[c]));
            // Each column costs its text plus a quarter more than the padding: about 20.8 * 1.25 =
            // 26 units at 300 dpi.
            across += w + pad * 1.25;
        }
        if (across <= device.width())
            return points;
    }
    return 8;
}

TEST(QuickReportType, ANarrowReportTakesTheLargestTypeItsColumnsFitIn) {
    // Columns of many long but narrow texts, and of one short but wide one, which the longest
    // texts alone do not show.
    const QStringList headings = {QStringLiteral("NAZWISKO"), QStringLiteral("KOD"),
                                  QStringLiteral("ULICA"), QStringLiteral("UWAGI")};
    // Six lengths, 20 to 150 in steps of 26, give the last column quite different widths. At 20,
    // row 41 holds 10 letters W while the others hold 20 letters l and a number: fewer characters,
    // but a wider text.
    for (int wide = 20; wide <= 150; wide += 26) {
        std::vector<QStringList> rows;
        for (int r = 0; r < 60; ++r)
            rows.push_back(
                {QStringLiteral("ilijski-%1 lilii").arg(r) + QString(r % 20, QLatin1Char('i')),
                 QStringLiteral("30-%1").arg(100 + r), QStringLiteral("ul. Łąkowa %1").arg(r),
                 r == 41 ? QString(wide / 2, QLatin1Char('W'))
                         : QString(wide, QLatin1Char('l')) + QString::number(r)});
        std::vector<QuickReport::Column> columns;
        for (const QString& h : headings)
            columns.push_back({h, false});
        const QuickReport report(columns, rows);
        ASSERT_FALSE(report.isWide());
        QBuffer sink;
        QPdfWriter writer(&sink);
        writer.setResolution(300);
        // Must precede layoutFor and fittingPoints: the latter compares with device.width(), which
        // follows the page layout.
        writer.setPageLayout(report.pageLayout());
        EXPECT_EQ(report.layoutFor(writer).font.pointSizeF(),
                  fittingPoints(report, rows, headings, writer))
            << wide << " letters";
    }
}

} // namespace
