// The quick report as a PDF file: written straight from the shaped glyphs where the fonts
// allow, else painted on a PDF writer.
#include "platform/core/safe_file.h"
#include "platform/core/user_error.h"
#include "platform/report/pdf_deflate.h"
#include "platform/report/pdf_font.h"
#include "platform/report/pdf_pages.h"
#include "platform/report/quick_report.h"
#include "platform/report/quick_report_internal.h"
#include "platform/report/report_cells.h"
#include "platform/report/shaped_texts.h"

#include <QBuffer>
#include <QDateTime>
#include <QFileInfo>
#include <QGlyphRun>
#include <QPdfWriter>
#include <cerrno>
#include <mutex>
#include <optional>

namespace report {

using namespace quick;

namespace {

// A glyph run of a layout made on the main thread, kept to be written on every page.
struct FixedRun {
    // With page -1 this is measured from the table's top on whichever page is written, and
    // pageContent adds l.top(i); with a page of its own it is used as it stands.
    QPointF origin;
    std::vector<quint16> glyphs;
    std::vector<qint32> x; // in 64ths of a pixel
    double y = 0;
    int font = 2;           // F1 the cells', F2 the headings', F3 the title's
    int page = -1;          // -1: every page
    bool afterRows = false; // a total: read out after the rows
};

} // namespace

// Every reason to answer NeedsPainter is tested before the PdfFileWriter is made, so that answer
// leaves `out` without a single object, and a new reason belongs before that point too. From there
// on finish() decides between Written and Failed. The glyphs are gathered first, then the pages
// are built on workers, and the font objects are written last, when the glyphs used by all the
// pages have been marked.
QuickReport::Direct QuickReport::writeDirect(QIODevice& out, const core::Progress& progress) const {
    // Measured on a PDF writer that is never painted on, so that the layout is the one
    // the painted report has.
    QBuffer sink;
    QPdfWriter measure(&sink);
    measure.setResolution(kPdfResolution);
    measure.setPageLayout(pageLayout());
    progress.stage(kLayoutStage);
    const Layout l = layoutFor(measure);
    QFont bold = l.font;
    bold.setBold(true);
    // Tied to `measure`, a size in points becomes pixels at the writer's resolution, the unit the
    // layout is in.
    const QRawFont body = QRawFont::fromFont(QFont(l.font, &measure));
    const QRawFont heading = QRawFont::fromFont(QFont(bold, &measure));
    const QRawFont title = QRawFont::fromFont(QFont(styled(l.font, Style::Title), &measure));
    const bool titled = std::any_of(l.placed.begin(), l.placed.end(),
                                    [](const Placed& p) { return p.style == Style::Title; });
    PdfFont bodyFont(body), headingFont(heading);
    std::optional<PdfFont> titleFont;
    if (titled)
        titleFont.emplace(title);
    std::mutex usedLock;
    if (!bodyFont.usable() || !headingFont.usable() || (titleFont && !titleFont->usable()))
        return Direct::NeedsPainter;

    // The runs of a layout, when they are all in the font of the style.
    std::vector<FixedRun> fixed;
    // Copies the runs out, since a layout need not outlive the call: `text` in the loop over
    // l.placed does not. False means a run in another font than its style's, a glyph number above
    // 16 bits, or an x that is no whole number of 64ths. Runs taken before a refusal stay in
    // `fixed`, so the caller has to give up the whole attempt.
    auto take = [&](const CellText& text, QPointF at, int font, int page, bool afterRows) {
        const QRawFont& expected = font == 1 ? body : font == 2 ? heading : title;
        for (const QGlyphRun& run : text.glyphRuns()) {
            if (run.rawFont() != expected)
                return false;
            const QList<quint32> g = run.glyphIndexes();
            const QList<QPointF> p = run.positions();
            if (g.isEmpty())
                continue;
            FixedRun fixedRun{at, {}, {}, p.front().y(), font, page, afterRows};
            for (qsizetype i = 0; i < g.size(); ++i) {
                qint32 x = 0;
                if (g[i] > 0xFFFF || !ShapedTexts::toUnits(p[i].x(), x))
                    return false;
                fixedRun.glyphs.push_back(static_cast<quint16>(g[i]));
                fixedRun.x.push_back(x);
            }
            fixed.push_back(std::move(fixedRun));
        }
        return true;
    };
    const auto kit = paintKit(l, measure);
    for (size_t c = 0; c < kit->headings.size(); ++c) {
        if (!take(*kit->headings[c], QPointF(l.x[c], 0), 2, -1, false))
            return Direct::NeedsPainter;
    }
    for (const Placed& placed : l.placed) {
        const CellText text(placed.text, styled(l.font, placed.style), &measure, placed.width,
                            placed.right);
        // Anything but Body and Bold ends up in font 3, which is made only when some text has the
        // Title style: `titled` above has to cover whatever comes here.
        const int font = placed.style == Style::Body ? 1 : placed.style == Style::Bold ? 2 : 3;
        // Bold also serves as the mark of a total, so a bold text goes into the page after its
        // rows.
        if (!take(text, placed.at, font, placed.page, placed.style == Style::Bold))
            return Direct::NeedsPainter;
    }

    const double scale = 72.0 / kPdfResolution;
    const QPageLayout page = pageLayout();
    const QRect paint = page.paintRectPixels(kPdfResolution);
    const QRect full = page.fullRectPoints();
    QByteArray place;
    // The six numbers of a PDF matrix, from pixels counted down from the paint rectangle's corner
    // to points counted up from the page's bottom, hence the minus. Were the resolution 1200,
    // scale would be 0.06, and a paint rectangle starting at pixel (600, 600) on a page 842 points
    // high would put the origin at 36 and 806 points. QByteArray::number writes a decimal point in
    // any locale, as PDF needs.
    for (double v :
         {scale, 0.0, 0.0, -scale, paint.left() * scale, full.height() - paint.top() * scale})
        place += QByteArray::number(v, 'f', 6) + ' ';
    place.chop(1);
    const double pad = kCellPaddingPt * kPdfResolution / 72.0;
    const double lineY = l.headingHeight - pad / 2;
    const double lineEnd = l.x.empty() ? 0 : l.x.back() + l.width.back();
    const int n = columnCount();
    const int count = static_cast<int>(l.pages.size());

    // The page numbers shaped ahead, like the cells, so that the pages are put together from
    // glyphs alone.
    if (l.cells->anyByLayout())
        return Direct::NeedsPainter;
    // Filled completely before `wanted` takes pointers to its strings: a push_back after that
    // could move them.
    std::vector<QString> numbers;
    for (int i = 0; i < count; ++i)
        numbers.push_back(QStringLiteral("Strona %1 z %2").arg(i + 1).arg(count));
    std::vector<ShapedTexts::Wanted> wanted;
    for (const QString& number : numbers)
        wanted.push_back({&number, l.pageWidth, true});
    const ShapedTexts footers(wanted, l.font, measure, workers(count, kPagesPerThread));
    if (footers.anyByLayout())
        return Direct::NeedsPainter;

    // Each page's content written and deflated on a worker of its own: the painter path writes
    // every glyph as its own text operation and deflates every page on one thread, which took
    // most of the time of a long report.
    const int pageWorkers = workers(count, kPagesPerThread);
    // What each worker keeps from page to page.
    struct Worker {
        PdfDeflater deflater;
        QByteArray room;
    };
    // Taken by worker number without a lock, so two pages must not be built under the same number
    // at once.
    std::vector<Worker> kept(static_cast<size_t>(pageWorkers));
    auto pageContent = [&](int i, int worker) {
        Worker& own = kept[static_cast<size_t>(worker)];
        PdfPageContent content(place, std::move(own.room));
        const double top = l.top(i);
        auto fixedTexts = [&](bool afterRows) {
            for (const FixedRun& run : fixed) {
                if ((run.page != -1 && run.page != i) || run.afterRows != afterRows)
                    continue;
                const QRawFont& raw = run.font == 1 ? body : run.font == 2 ? heading : title;
                const PdfFont& font = run.font == 1   ? bodyFont
                                      : run.font == 2 ? headingFont
                                                      : *titleFont;
                content.text(run.font, font, raw.pixelSize(),
                             run.page == -1 ? run.origin + QPointF(0, top) : run.origin,
                             run.glyphs.data(), run.x.data(), 0, run.y,
                             static_cast<int>(run.glyphs.size()));
            }
        };
        // The order of these calls is the order of the text in the page's stream, which programs
        // that copy or read out text commonly follow: the fixed texts, the rows, the totals, then
        // the page number.
        fixedTexts(false);
        content.hairline(0, lineEnd, top + lineY);
        if (i == l.totalsPage)
            content.hairline(0, lineEnd, l.totalsRuleY);
        auto glyphs = [&](const ShapedTexts& in, const ShapedTexts::Text& text, double shift,
                          QPointF at) {
            in.forEachLine(text, [&](const ShapedTexts::Line& line) {
                content.text(1, bodyFont, body.pixelSize(), at, line.glyphs, line.x, shift,
                             line.baseline(), line.count);
            });
        };
        // The rows run from `first` up to but not including `end`. With a heading of 30 and rows
        // of 20, 40 and 20 high, they start 30, 50 and 90 below `top`.
        const auto [first, end] = l.pages[static_cast<size_t>(i)];
        double y = top + l.headingHeight;
        for (int r = first; r < end; ++r) {
            for (int c = 0; c < n; ++c) {
                const ReportCells::Glyphs cell = l.cells->at(r, c);
                if (cell.text)
                    glyphs(*cell.in, *cell.text, cell.shift,
                           QPointF(l.x[static_cast<size_t>(c)], y));
            }
            y += l.rowHeight[static_cast<size_t>(r)];
        }
        fixedTexts(true);
        glyphs(footers, footers[static_cast<size_t>(i)], 0,
               QPointF(0, l.pageHeight - l.footerHeight / 2));
        {
            // The fonts are shared by all the pages being built, so marks are added one page at a
            // time. They must all be in before objects() is called on the fonts below.
            std::lock_guard lock(usedLock);
            bodyFont.markUsed(content.used(1));
            headingFont.markUsed(content.used(2));
            if (titleFont)
                titleFont->markUsed(content.used(3));
        }
        // The stream is made before takeRoom() takes the buffer back for this worker's next page.
        QByteArray stream = content.stream(own.deflater);
        own.room = content.takeRoom();
        return stream;
    };

    PdfFileWriter file(out);
    constexpr int kCatalog = 1, kPages = 2, kInfo = 3, kResources = 4, kFonts = 5;
    // Numbers are settled before anything is written, so that a page can name resources written
    // later. Were PdfFont::kObjects 5, two fonts would take 5 to 14 and the pages start at 15:
    // page 0 is object 15 with its content in 16, page 1 is 17 with 18.
    const int firstPage = kFonts + (titleFont ? 3 : 2) * PdfFont::kObjects;
    QByteArray kids;
    const QByteArray box =
        "[0 0 " + QByteArray::number(full.width()) + ' ' + QByteArray::number(full.height()) + ']';
    progress.stage(kPagesStage, count);
    // `kids` grows in the order of these calls, so the file's page order rests on the pages being
    // handed over by number, whichever worker is done first.
    madeInOrder<QByteArray>(count, pageWorkers, pageContent, [&](int i, QByteArray content) {
        const int object = firstPage + 2 * i;
        file.object(object + 1, content);
        file.object(object, "<</Type /Page /Parent " + QByteArray::number(kPages) +
                                " 0 R /MediaBox " + box + " /Resources " +
                                QByteArray::number(kResources) + " 0 R /Contents " +
                                QByteArray::number(object + 1) + " 0 R>>");
        kids += QByteArray::number(object) + " 0 R ";
        progress.advance(i + 1);
    });
    file.object(kPages,
                "<</Type /Pages /Kids [" + kids + "] /Count " + QByteArray::number(count) + ">>");
    file.object(kCatalog, "<</Type /Catalog /Pages " + QByteArray::number(kPages) + " 0 R>>");
    file.object(
        kInfo,
        "<</Creator (ridarud) /Producer (ridarud) /CreationDate (D:" +
            QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyyMMddHHmmss")).toLatin1() +
            "Z)>>");
    QByteArray fonts = "/F1 " + QByteArray::number(kFonts) + " 0 R /F2 " +
                       QByteArray::number(kFonts + PdfFont::kObjects) + " 0 R";
    if (titleFont)
        fonts += " /F3 " + QByteArray::number(kFonts + 2 * PdfFont::kObjects) + " 0 R";
    file.object(kResources, "<</Font <<" + fonts +
                                ">> /ExtGState <</GSa <</Type /ExtGState /SA true /SM 0.02"
                                " /ca 1 /CA 1 /AIS false /SMask /None>>>>>>");
    // Runs on from font to font, so each font has to give exactly PdfFont::kObjects objects: the
    // resources above and firstPage were worked out from that count.
    int object = kFonts;
    for (const PdfFont* font : {&bodyFont, &headingFont, titleFont ? &*titleFont : nullptr}) {
        if (!font)
            continue;
        for (const QByteArray& body : font->objects(object))
            file.object(object++, body);
    }
    return file.finish(kCatalog, kInfo) ? Direct::Written : Direct::Failed;
}

// False comes with a message in `error`, which may be null. Only a UserError is turned into that;
// another exception passes on to the caller, with the target not replaced.
bool QuickReport::writePdf(const QString& path, QString* error,
                           const core::Progress& progress) const {
    try {
        // Written into a temporary file beside the target, renamed over it when complete.
        {
            // The block ends this file's life before a second SafeFile is made for the same path.
            core::SafeFile file(path);
            const Direct direct = writeDirect(file.device(), progress);
            if (direct == Direct::Written) {
                file.commit();
                return true;
            }
            if (direct == Direct::Failed) {
                const int fault = file.writeFault();
                throw UserError(fault != 0 ? core::writeFaultMessage(path, fault)
                                           : core::cannotWriteMessage(path));
            }
            // The pages written so far go with their temporary file: what the writer still
            // buffered would land over the painted file.
        }
        // A character the report's font lacks: the painter finds it another font.
        core::SafeFile file(path);
        // Kept outside the block because the writer has to be gone, and its output with it on
        // disk, before the file's size is looked at.
        bool painted = false;
        {
            QPdfWriter writer(file.tempPath());
            writer.setResolution(kPdfResolution);
            writer.setCreator(QStringLiteral("ridarud"));
            // Cleared so that a code left by some earlier call is not reported as the reason this
            // painting failed.
            errno = 0;
            painted = render(writer, 0, 0, progress) != 0;
        }
        // An empty file counts as a failure even when pages were reported as painted.
        if (!painted || QFileInfo(file.tempPath()).size() == 0) {
            const int fault = core::writeFault(errno, file.tempPath());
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
