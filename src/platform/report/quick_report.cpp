#include "platform/report/quick_report.h"

#include "platform/core/safe_file.h"
#include "platform/core/user_error.h"
#include "platform/report/cell_text.h"
#include "platform/report/page_glyphs.h"
#include "platform/report/pdf_font.h"
#include "platform/report/pdf_pages.h"
#include "platform/table/environment.h"
#include "platform/table/text.h"

#include <QBuffer>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QFontMetricsF>
#include <QGlyphRun>
#include <QHash>
#include <QPageSize>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPdfWriter>
#include <QRawFont>
#include <algorithm>
#include <cerrno>
#include <cmath>
#include <memory>
#include <mutex>
#include <thread>

namespace report {

namespace {

constexpr double kCellPaddingPt = 5.0; // between columns
constexpr double kMinColumnChars = 3.0;
constexpr double kSmallestPoints = 8.0;
const QMarginsF kMarginsMm(12, 12, 12, 12);
constexpr int kPdfResolution = 300;
constexpr size_t kMaxKept = 20000; // repeated texts kept shaped, per column

// Runs f(begin, end) over stretches of [0, count), side by side on up to 16 cores when there
// are at least `least` items a stretch.
template <class F>
void inStretches(int count, int least, const F& f) {
    const int threads = std::clamp(
        std::min(static_cast<int>(std::thread::hardware_concurrency()), count / least), 1, 16);
    if (threads == 1) {
        f(0, count);
        return;
    }
    std::vector<std::thread> others;
    for (int i = 1; i < threads; ++i)
        others.emplace_back([&, i] { f(count * i / threads, count * (i + 1) / threads); });
    f(0, count / threads);
    for (auto& t : others)
        t.join();
}

// Per column, the texts found in more than one of its cells: a code, name or date that
// repeats down a long report is shaped once, not on every row.
std::vector<std::unordered_set<QString>> repeatedTexts(const std::vector<QStringList>& rows,
                                                       int columns) {
    std::vector<std::unordered_set<QString>> repeated(static_cast<size_t>(columns));
    // A column a thread.
    inStretches(columns, 1, [&](int begin, int end) {
        for (int c = begin; c < end; ++c) {
            QHash<QString, int> seen;
            seen.reserve(static_cast<qsizetype>(rows.size()));
            auto& kept = repeated[static_cast<size_t>(c)];
            for (const auto& row : rows) {
                if (c < row.size() && !row[c].isEmpty() && ++seen[row[c]] == 2 &&
                    kept.size() < kMaxKept)
                    kept.insert(row[c]);
            }
        }
    });
    return repeated;
}

constexpr int kRowsPerThread = 2000;

// The advance of every cell in the font (row by row, `columns` a row), each distinct text
// of a stretch of rows measured once: the cells of a report repeat (codes, names, dates),
// and every measurement shapes the text anew.
std::vector<double> cellAdvances(const std::vector<QStringList>& rows, int columns,
                                 const QFont& font, const MeasureDevice& device) {
    const auto n = static_cast<size_t>(columns);
    std::vector<double> out(rows.size() * n, 0.0);
    inStretches(static_cast<int>(rows.size()), kRowsPerThread, [&](int begin, int end) {
        const MeasureDevice local(static_cast<const QPaintDevice&>(device));
        const QFontMetricsF fm(unsharedFont(font), &local);
        QHash<QString, double> seen;
        for (int r = begin; r < end; ++r) {
            const QStringList& row = rows[static_cast<size_t>(r)];
            const size_t cells = std::min(n, static_cast<size_t>(row.size()));
            for (size_t c = 0; c < cells; ++c) {
                const QString& text = row[static_cast<qsizetype>(c)];
                if (text.isEmpty())
                    continue;
                auto it = seen.constFind(text);
                if (it == seen.constEnd())
                    it = seen.insert(text, fm.horizontalAdvance(text));
                out[static_cast<size_t>(r) * n + c] = *it;
            }
        }
    });
    return out;
}

// The width each column asks for: its widest cell or heading (at least three digits), plus
// the space between columns.
std::vector<double> naturalWidths(const std::vector<QuickReport::Column>& columns,
                                  const std::vector<double>& advances, const QFont& font,
                                  QPaintDevice* device, double pad) {
    QFont bold = font;
    bold.setBold(true);
    QFontMetricsF bm(bold, device);
    const double least =
        QFontMetricsF(font, device).horizontalAdvance(QLatin1Char('0')) * kMinColumnChars;
    const size_t n = columns.size();
    std::vector<double> natural(n, 0);
    for (size_t c = 0; c < n; ++c)
        natural[c] = std::max(bm.horizontalAdvance(columns[c].heading), least);
    for (size_t i = 0; i < advances.size(); ++i)
        natural[i % n] = std::max(natural[i % n], advances[i]);
    // A little more than the text needs: a heading laid out in exactly its own width may
    // still break.
    for (double& w : natural)
        w += pad * 1.25;
    return natural;
}

int shapingThreads(int pages) {
    return std::clamp(std::min(static_cast<int>(std::thread::hardware_concurrency()), pages / 2), 1,
                      16);
}

double sum(const std::vector<double>& widths) {
    double total = 0;
    for (double w : widths)
        total += w;
    return total;
}

std::vector<double> fitWidths(const std::vector<double>& natural, double available) {
    if (sum(natural) <= available || natural.empty())
        return natural;
    std::vector<double> sorted = natural;
    std::sort(sorted.begin(), sorted.end());
    // The cap c with sum(min(w, c)) == available: below it every column keeps its width.
    double below = 0;
    double cap = available / static_cast<double>(sorted.size());
    for (size_t i = 0; i < sorted.size(); ++i) {
        const double rest = static_cast<double>(sorted.size() - i);
        const double candidate = (available - below) / rest;
        if (candidate <= sorted[i]) {
            cap = candidate;
            break;
        }
        below += sorted[i];
    }
    std::vector<double> out;
    for (double w : natural)
        out.push_back(std::min(w, cap));
    return out;
}

} // namespace

QString reportText(const table::Column& column, const table::Value& value) {
    switch (value.kind()) {
    case table::Value::Kind::Null:
        return {};
    case table::Value::Kind::Text: {
        return table::trimEnd(value.toTextView());
    }
    case table::Value::Kind::Number:
        return table::Environment::formatNumber(value.toNumber(), column.decimals);
    case table::Value::Kind::Date:
        return value.toDate().isValid() ? table::Environment::formatDate(value.toDate())
                                        : QString();
    case table::Value::Kind::Logical:
        return value.toBool() ? QStringLiteral(".T.") : QStringLiteral(".F.");
    case table::Value::Kind::DateTime: {
        QDateTime dt = value.toDateTime();
        return dt.isValid() ? table::Environment::formatDate(dt.date()) + QLatin1Char(' ') +
                                  dt.time().toString(QStringLiteral("HH:mm:ss"))
                            : QString();
    }
    }
    return {};
}

QuickReport::QuickReport(std::vector<Column> columns, std::vector<QStringList> rows)
    : columns_(std::move(columns)), rows_(std::move(rows)) {
    // Judged from the texts' lengths, without fonts, so that the page setup is known before
    // anything is measured on a device: headings are bold capitals, about 0.68 em a letter;
    // cells about 0.52 em.
    double across = 0;
    for (size_t c = 0; c < columns_.size(); ++c) {
        qsizetype longest = 0;
        for (const auto& row : rows_) {
            if (static_cast<qsizetype>(c) < row.size())
                longest = std::max(longest, row[static_cast<qsizetype>(c)].size());
        }
        across +=
            std::max({columns_[c].heading.size() * 0.68, longest * 0.52, kMinColumnChars * 0.52}) *
                kSmallestPoints +
            kCellPaddingPt;
    }
    const QPageLayout portrait(QPageSize(QPageSize::A4), QPageLayout::Portrait, kMarginsMm,
                               QPageLayout::Millimeter);
    tooWideForPortrait_ = across > portrait.paintRect(QPageLayout::Point).width();
}

QuickReport QuickReport::fromTable(const table::WorkTable& t) {
    std::vector<Column> columns;
    for (const auto& c : t.columns())
        columns.push_back({c.name, table::isNumericType(c.type)});
    // The cells of a long table made on several cores: the table is only read.
    const std::vector<int> visible = t.visibleRows();
    std::vector<QStringList> rows(visible.size());
    inStretches(static_cast<int>(visible.size()), kRowsPerThread, [&](int begin, int end) {
        for (int i = begin; i < end; ++i) {
            QStringList cells;
            cells.reserve(t.columnCount());
            for (int c = 0; c < t.columnCount(); ++c)
                cells.append(reportText(t.column(c), t.value(visible[static_cast<size_t>(i)], c)));
            rows[static_cast<size_t>(i)] = std::move(cells);
        }
    });
    return QuickReport(std::move(columns), std::move(rows));
}

QPageLayout QuickReport::pageLayout() const {
    return QPageLayout(QPageSize(QPageSize::A4),
                       isLandscape() ? QPageLayout::Landscape : QPageLayout::Portrait, kMarginsMm,
                       QPageLayout::Millimeter);
}

QFont QuickReport::font() const {
    QFont f;
    if (isWide()) {
        // Asked for by name; the font database falls back to the nearest sans serif it has.
        f.setFamilies({QStringLiteral("Arial CE"), QStringLiteral("Arial"),
                       QStringLiteral("Liberation Sans"), QStringLiteral("DejaVu Sans")});
        f.setPointSizeF(8);
    } else {
        f.setFamilies({QStringLiteral("Arial"), QStringLiteral("Liberation Sans"),
                       QStringLiteral("DejaVu Sans")});
        f.setPointSizeF(10);
    }
    f.setStyleHint(QFont::SansSerif);
    return f;
}

QuickReport::Layout QuickReport::layoutFor(QPagedPaintDevice& device) const {
    Layout l;
    const double dpi = device.logicalDpiX();
    const double pad = kCellPaddingPt * dpi / 72.0;
    l.pageWidth = device.width();
    l.pageHeight = device.height();
    const int n = columnCount();

    // A narrow report that does not fit tries smaller type, down to 8 points, before wrapping.
    const MeasureDevice measure(device);
    QFont f = font();
    std::vector<double> advances = cellAdvances(rows_, n, f, measure);
    std::vector<double> natural = naturalWidths(columns_, advances, f, &device, pad);
    while (!isWide() && f.pointSizeF() > kSmallestPoints && sum(natural) > l.pageWidth) {
        f.setPointSizeF(f.pointSizeF() - 1);
        advances = cellAdvances(rows_, n, f, measure);
        natural = naturalWidths(columns_, advances, f, &device, pad);
    }
    l.font = f;
    QFont bold = f;
    bold.setBold(true);
    QFontMetricsF fm(f, &device);
    QFontMetricsF bm(bold, &device);

    // Too wide for the page: the widest columns give up width down to a common cap (their
    // cells wrap); narrow ones such as dates and amounts keep theirs.
    const std::vector<double> widths = fitWidths(natural, l.pageWidth);
    double x = 0;
    for (int c = 0; c < n; ++c) {
        l.x.push_back(x);
        l.width.push_back(widths[static_cast<size_t>(c)]);
        x += widths[static_cast<size_t>(c)];
    }

    // Most cells fit their column on one line: no need to lay them out to know that.
    auto fits = [&](const QString& text, double advance, double width) {
        return text.isEmpty() || (advance < width - pad - 1 && !text.contains(QLatin1Char('\n')));
    };
    l.headingHeight = 0;
    for (size_t c = 0; c < static_cast<size_t>(n); ++c) {
        const QString& heading = columns_[c].heading;
        double h = bm.height();
        if (!fits(heading, bm.horizontalAdvance(heading), l.width[c]))
            h = std::max(h,
                         CellText(heading, bold, &device, l.width[c] - pad, columns_[c].alignRight)
                             .height());
        l.headingHeight = std::max(l.headingHeight, h);
    }
    l.headingHeight += pad;
    l.footerHeight = fm.height() * 2;
    auto shaping = std::make_shared<CellShaping>();
    shaping->font = f;
    for (int c = 0; c < n; ++c) {
        shaping->widths.push_back(l.width[static_cast<size_t>(c)] - pad);
        shaping->right.push_back(columns_[static_cast<size_t>(c)].alignRight);
    }
    shaping->repeated = repeatedTexts(rows_, n);
    l.shaping = std::move(shaping);
    l.rowHeight.assign(rows_.size(), 0.0);
    inStretches(rowCount(), kRowsPerThread, [&](int begin, int end) {
        MeasureDevice local(static_cast<const QPaintDevice&>(measure));
        const QFont own(unsharedFont(f), &local);
        const double line = QFontMetricsF(own, &local).height();
        for (int r = begin; r < end; ++r) {
            const QStringList& row = rows_[static_cast<size_t>(r)];
            double h = line;
            for (int c = 0; c < n && c < row.size(); ++c) {
                const auto col = static_cast<size_t>(c);
                if (!fits(row[c], advances[static_cast<size_t>(r) * static_cast<size_t>(n) + col],
                          l.width[col]))
                    h = std::max(h, CellText(row[c], own, &local, l.width[col] - pad,
                                             columns_[col].alignRight)
                                        .height());
            }
            l.rowHeight[static_cast<size_t>(r)] = h;
        }
    });

    const double body = std::max(fm.height(), l.pageHeight - l.headingHeight - l.footerHeight);
    int first = 0;
    while (first < rowCount() || l.pages.empty()) {
        double used = 0;
        int end = first;
        while (end < rowCount() &&
               (end == first || used + l.rowHeight[static_cast<size_t>(end)] <= body)) {
            used += l.rowHeight[static_cast<size_t>(end)];
            ++end;
        }
        l.pages.emplace_back(first, end);
        first = end;
        if (rowCount() == 0)
            break;
    }
    return l;
}

// What every page of one painting draws the same way.
struct QuickReport::PaintKit {
    QRawFont body;                                   // the cells' font on the measuring device
    std::vector<std::unique_ptr<CellText>> headings; // laid out once, drawn on every page
};

std::unique_ptr<QuickReport::PaintKit> QuickReport::paintKit(const Layout& l,
                                                             QPaintDevice& device) const {
    auto kit = std::make_unique<PaintKit>();
    kit->body = QRawFont::fromFont(QFont(l.font, &device));
    QFont bold = l.font;
    bold.setBold(true);
    const double pad = kCellPaddingPt * device.logicalDpiX() / 72.0;
    for (size_t c = 0; c < columns_.size(); ++c)
        kit->headings.push_back(std::make_unique<CellText>(
            columns_[c].heading, bold, &device, l.width[c] - pad, columns_[c].alignRight));
    return kit;
}

void QuickReport::paintPage(QPainter& p, const Layout& l, int page, QPaintDevice& device) const {
    const auto kit = paintKit(l, device);
    PageShaper shaper(*l.shaping, rows_, device);
    paintShaped(p, l, page, *shaper.shape(l.pages[static_cast<size_t>(page)]), *kit, device);
}

void QuickReport::paintShaped(QPainter& p, const Layout& l, int page, const PageGlyphs& glyphs,
                              const PaintKit& kit, QPaintDevice& device) const {
    const auto [first, end] = l.pages[static_cast<size_t>(page)];
    const QFont f = l.font;
    QFont bold = f;
    bold.setBold(true);
    const double pad = kCellPaddingPt * device.logicalDpiX() / 72.0;
    const int n = columnCount();
    p.save();
    p.setPen(Qt::black);
    p.setFont(bold);
    for (int c = 0; c < n; ++c)
        kit.headings[static_cast<size_t>(c)]->draw(p, QPointF(l.x[static_cast<size_t>(c)], 0));
    const double lineY = l.headingHeight - pad / 2;
    p.drawLine(QPointF(0, lineY), QPointF(l.x.empty() ? 0 : l.x.back() + l.width.back(), lineY));
    p.setFont(f);
    // Cells drawn from their glyphs shaped beforehand: no layout, no shaping and no change of
    // pen per cell while painting.
    QGlyphRun run;
    run.setRawFont(kit.body);
    double y = l.headingHeight;
    size_t cell = 0;
    for (int r = first; r < end; ++r) {
        const QStringList& row = rows_[static_cast<size_t>(r)];
        for (int c = 0; c < n; ++c, ++cell) {
            const PageGlyphs::Cell& shaped = glyphs.cells[cell];
            const QPointF at(l.x[static_cast<size_t>(c)], y);
            if (shaped.byLayout) {
                CellText(row[c], f, &device, l.width[static_cast<size_t>(c)] - pad,
                         columns_[static_cast<size_t>(c)].alignRight)
                    .draw(p, at);
                continue;
            }
            for (quint32 k = 0; k < shaped.runs; ++k) {
                const PageGlyphs::Run& line = glyphs.runs[shaped.firstRun + k];
                run.setRawData(glyphs.glyphs.data() + line.first,
                               glyphs.positions.data() + line.first, static_cast<int>(line.count));
                p.drawGlyphRun(at, run);
            }
        }
        y += l.rowHeight[static_cast<size_t>(r)];
    }
    // Laid out on the measuring device like the cells, so that a preview painting on a screen
    // shows it in the same size.
    CellText(QStringLiteral("Strona %1 z %2").arg(page + 1).arg(l.pages.size()), f, &device,
             l.pageWidth, true)
        .draw(p, QPointF(0, l.pageHeight - l.footerHeight / 2));
    p.restore();
}

int QuickReport::render(QPagedPaintDevice& device, int first, int last) const {
    device.setPageLayout(pageLayout());
    const Layout l = layoutFor(device);
    const int count = static_cast<int>(l.pages.size());
    const int from = std::clamp(first <= 0 ? 1 : first, 1, count);
    const int to = std::clamp(last <= 0 ? count : last, from, count);
    QPainter p;
    if (!p.begin(&device))
        return 0;
    const auto kit = paintKit(l, device);
    // The pages' cells shaped on other cores while this thread paints, in page order.
    const std::vector<std::pair<int, int>> pages(l.pages.begin() + (from - 1),
                                                 l.pages.begin() + to);
    PagePipeline ahead(*l.shaping, rows_, pages, device, shapingThreads(to - from + 1));
    for (int page = from; page <= to; ++page) {
        if (page > from)
            device.newPage();
        paintShaped(p, l, page - 1, *ahead.take(page - from), *kit, device);
    }
    p.end();
    return to - from + 1;
}

// A glyph run of a layout made on the main thread, kept to be written on every page.
struct FixedRun {
    QPointF origin;
    std::vector<quint32> glyphs;
    std::vector<QPointF> positions;
};

QuickReport::Direct QuickReport::writeDirect(QIODevice& out) const {
    // Measured on a PDF writer that is never painted on, so that the layout is the one
    // the painted report has.
    QBuffer sink;
    QPdfWriter measure(&sink);
    measure.setResolution(kPdfResolution);
    measure.setPageLayout(pageLayout());
    const Layout l = layoutFor(measure);
    QFont bold = l.font;
    bold.setBold(true);
    const QRawFont body = QRawFont::fromFont(QFont(l.font, &measure));
    const QRawFont heading = QRawFont::fromFont(QFont(bold, &measure));
    PdfFont bodyFont(body), headingFont(heading);
    std::mutex usedLock;
    if (!bodyFont.usable() || !headingFont.usable())
        return Direct::NeedsPainter;

    std::vector<FixedRun> headings;
    const auto kit = paintKit(l, measure);
    for (size_t c = 0; c < kit->headings.size(); ++c) {
        for (const QGlyphRun& run : kit->headings[c]->layout().glyphRuns()) {
            if (run.rawFont() != heading)
                return Direct::NeedsPainter;
            const QList<quint32> g = run.glyphIndexes();
            const QList<QPointF> p = run.positions();
            headings.push_back({QPointF(l.x[c], 0), {g.begin(), g.end()}, {p.begin(), p.end()}});
        }
    }

    const double scale = 72.0 / kPdfResolution;
    const QPageLayout page = pageLayout();
    const QRect paint = page.paintRectPixels(kPdfResolution);
    const QRect full = page.fullRectPoints();
    QByteArray place;
    for (double v :
         {scale, 0.0, 0.0, -scale, paint.left() * scale, full.height() - paint.top() * scale})
        place += QByteArray::number(v, 'f', 6) + ' ';
    place.chop(1);
    const double pad = kCellPaddingPt * kPdfResolution / 72.0;
    const double lineY = l.headingHeight - pad / 2;
    const double lineEnd = l.x.empty() ? 0 : l.x.back() + l.width.back();
    const int n = columnCount();
    const int count = static_cast<int>(l.pages.size());

    // Each page's content written and deflated by the worker that shaped it: the painter
    // path writes every glyph as its own text operation and deflates every page on one
    // thread, which took most of the time of a long report.
    auto finish = [&](PageShaper& shaper, int i, PageGlyphs& g) {
        if (g.byLayout)
            return;
        PdfPageContent content(place);
        for (const FixedRun& run : headings)
            content.text(2, headingFont, heading.pixelSize(), run.origin, run.glyphs.data(),
                         run.positions.data(), static_cast<int>(run.glyphs.size()));
        content.hairline(0, lineEnd, lineY);
        auto cells = [&](size_t cell, QPointF at) {
            const PageGlyphs::Cell& shaped = g.cells[cell];
            for (quint32 k = 0; k < shaped.runs; ++k) {
                const PageGlyphs::Run& run = g.runs[shaped.firstRun + k];
                content.text(1, bodyFont, body.pixelSize(), at, g.glyphs.data() + run.first,
                             g.positions.data() + run.first, static_cast<int>(run.count));
            }
        };
        const auto [first, end] = l.pages[static_cast<size_t>(i)];
        double y = l.headingHeight;
        size_t cell = 0;
        for (int r = first; r < end; ++r) {
            for (int c = 0; c < n; ++c, ++cell)
                cells(cell, QPointF(l.x[static_cast<size_t>(c)], y));
            y += l.rowHeight[static_cast<size_t>(r)];
        }
        shaper.addText(QStringLiteral("Strona %1 z %2").arg(i + 1).arg(count), l.pageWidth, true,
                       g);
        if (g.byLayout)
            return;
        cells(g.cells.size() - 1, QPointF(0, l.pageHeight - l.footerHeight / 2));
        g.content = content.stream();
        {
            std::lock_guard lock(usedLock);
            bodyFont.markUsed(content.used(1));
            headingFont.markUsed(content.used(2));
        }
        g.glyphs = {};
        g.positions = {};
        g.runs = {};
        g.cells = {};
    };

    PdfFileWriter file(out);
    constexpr int kCatalog = 1, kPages = 2, kInfo = 3, kResources = 4, kFonts = 5;
    const int firstPage = kFonts + 2 * PdfFont::kObjects;
    PagePipeline pipeline(*l.shaping, rows_, l.pages, measure, shapingThreads(count), finish);
    QByteArray kids;
    const QByteArray box =
        "[0 0 " + QByteArray::number(full.width()) + ' ' + QByteArray::number(full.height()) + ']';
    for (int i = 0; i < count; ++i) {
        const auto g = pipeline.take(i);
        if (g->byLayout)
            return Direct::NeedsPainter;
        const int object = firstPage + 2 * i;
        file.object(object + 1, g->content);
        file.object(object, "<</Type /Page /Parent " + QByteArray::number(kPages) +
                                " 0 R /MediaBox " + box + " /Resources " +
                                QByteArray::number(kResources) + " 0 R /Contents " +
                                QByteArray::number(object + 1) + " 0 R>>");
        kids += QByteArray::number(object) + " 0 R ";
    }
    file.object(kPages,
                "<</Type /Pages /Kids [" + kids + "] /Count " + QByteArray::number(count) + ">>");
    file.object(kCatalog, "<</Type /Catalog /Pages " + QByteArray::number(kPages) + " 0 R>>");
    file.object(
        kInfo,
        "<</Creator (ridarud) /Producer (ridarud) /CreationDate (D:" +
            QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyyMMddHHmmss")).toLatin1() +
            "Z)>>");
    file.object(kResources, "<</Font <</F1 " + QByteArray::number(kFonts) + " 0 R /F2 " +
                                QByteArray::number(kFonts + PdfFont::kObjects) +
                                " 0 R>> /ExtGState <</GSa <</Type /ExtGState /SA true /SM 0.02"
                                " /ca 1 /CA 1 /AIS false /SMask /None>>>>>>");
    int object = kFonts;
    for (const PdfFont* font : {&bodyFont, &headingFont}) {
        for (const QByteArray& body : font->objects(object))
            file.object(object++, body);
    }
    return file.finish(kCatalog, kInfo) ? Direct::Written : Direct::Failed;
}

bool QuickReport::writePdf(const QString& path, QString* error) const {
    try {
        // Painted into a temporary file beside the target, renamed over it when complete.
        core::SafeFile file(path);
        const Direct direct = writeDirect(file.device());
        if (direct == Direct::NeedsPainter) {
            // A character the report's font lacks: the painter finds it another font.
            bool painted = false;
            {
                QPdfWriter writer(file.tempPath());
                writer.setResolution(kPdfResolution);
                writer.setCreator(QStringLiteral("ridarud"));
                errno = 0;
                painted = render(writer) != 0;
            }
            if (!painted || QFileInfo(file.tempPath()).size() == 0) {
                const int fault = core::writeFault(errno, file.tempPath());
                throw UserError(fault != 0 ? core::writeFaultMessage(path, fault)
                                           : core::cannotWriteMessage(path));
            }
        } else if (direct == Direct::Failed) {
            const int fault = file.writeFault();
            throw UserError(fault != 0 ? core::writeFaultMessage(path, fault)
                                       : core::cannotWriteMessage(path));
        }
        file.commit();
    } catch (const UserError& e) {
        if (error)
            *error = e.message();
        return false;
    }
    return true;
}

} // namespace report
