/*
 * Writes the main XML part of a Word document piece by piece, so that a large table need not be
 * held as one string. next() calls step() until there is something to give; step() writes the
 * opening, one block or one stage of a table, and at last the page setup. Ordinary content goes
 * into the shared writer x_, while table rows are written in batches on other threads and queued
 * in Rows. The order in which next() empties these two keeps the document in sequence.
 */
#include "platform/office/document_xml.h"

#include "platform/core/in_order.h"

#include <algorithm>
#include <cmath>
#include <numeric>
#include <string_view>
#include <thread>

namespace office {

namespace {

// Namespace names are identifiers compared character by character, not addresses to load: a
// changed letter makes the elements unknown to the reader.
constexpr std::string_view wordNs = "http://schemas.openxmlformats.org/wordprocessingml/2006/main";
constexpr std::string_view relNs =
    "http://schemas.openxmlformats.org/officeDocument/2006/relationships";
constexpr std::string_view drawingNs =
    "http://schemas.openxmlformats.org/drawingml/2006/wordprocessingDrawing";
constexpr std::string_view mainDrawingNs = "http://schemas.openxmlformats.org/drawingml/2006/main";
constexpr std::string_view pictureNs = "http://schemas.openxmlformats.org/drawingml/2006/picture";

constexpr long long emuPerPixel = 9525; // at 96 dots per inch
// An inch is 914400 EMU: 914400 / 96 = 9525 for a pixel and 914400 / 2.54 = 360000 for a
// centimetre.
constexpr double emuPerCm = 360000.0;

// The document is handed on in pieces of about this many bytes.
constexpr qsizetype kPiece = 1 << 18;
// A table's rows are written in batches of this many, side by side; the progress is told at
// the end of each.
constexpr size_t kBatchRows = core::Progress::kBatch;

std::string_view jc(Alignment a) {
    switch (a) {
    case Alignment::Center:
        return "center";
    case Alignment::Right:
        return "right";
    case Alignment::Left:
        break;
    }
    return "left";
}

// A field's argument ends at a space, so a name with one is quoted: Kod stays bare, Kod klienta
// becomes "Kod klienta".
QString fieldInstruction(const QString& name) {
    const bool quote = std::any_of(name.begin(), name.end(), [](QChar c) { return c.isSpace(); });
    return QStringLiteral(" MERGEFIELD %1 ").arg(quote ? u'"' + name + u'"' : name);
}

// Attributes go to the element opened or emptied last, so the order of these two calls matters.
void val(XmlOut& x, std::string_view element, std::string_view value) {
    x.empty(element);
    x.attribute("w:val", value);
}

// Bold and a size in points (0: the document's).
void runProperties(XmlOut& x, bool bold, double points) {
    if (!bold && points <= 0)
        return;
    x.start("w:rPr");
    if (bold)
        x.empty("w:b");
    if (points > 0) {
        // Word counts font sizes in half points: 10.5 points become 21, and 11.25 are rounded to
        // 23. The size is written twice because w:szCs covers complex scripts such as Arabic.
        const long long halfPoints = std::lround(points * 2);
        x.empty("w:sz");
        x.attribute("w:val", halfPoints);
        x.empty("w:szCs");
        x.attribute("w:val", halfPoints);
    }
    x.end();
}

// Without xml:space="preserve" Word drops spaces at the ends of the text, and words of
// neighbouring runs would join.
void textPiece(XmlOut& x, QStringView text) {
    x.start("w:t");
    x.attribute("xml:space", std::string_view("preserve"));
    x.characters(text);
    x.end();
}

void textRun(XmlOut& x, const QString& text, bool bold, double points = 0) {
    x.start("w:r");
    runProperties(x, bold, points);
    // Tabs and line feeds are elements of their own; carriage returns are dropped.
    const bool plain = std::none_of(text.begin(), text.end(),
                                    [](QChar c) { return c == u'\t' || c == u'\n' || c == u'\r'; });
    if (plain) {
        if (!text.isEmpty())
            textPiece(x, text);
        x.end();
        return;
    }
    // Text is gathered until a break and flushed before it, which keeps the order: "a", tab, "b",
    // CR, LF, "c" gives text a, w:tab, text b, w:br, text c. flush() writes nothing when two
    // breaks meet.
    QString pending;
    auto flush = [&] {
        if (pending.isEmpty())
            return;
        textPiece(x, pending);
        pending.clear();
    };
    for (QChar c : text) {
        if (c == u'\t' || c == u'\n') {
            flush();
            x.empty(c == u'\t' ? "w:tab" : "w:br");
        } else if (c != u'\r') {
            pending += c;
        }
    }
    flush();
    x.end();
}

// What a cell looks like beyond its text. Zero for `width` or `points` and an empty `shading` mean
// the property is not written. `width` is in twentieths of a point (1440 to the inch). `shading`
// is only a view, so the string behind it must live until cell() returns.
struct CellLook {
    QStringView shading;
    bool bold = false;
    Alignment alignment = Alignment::Left;
    int width = 0;
    double points = 0;
    bool keepWithNext = false;
};

// The schema fixes the order of the properties: width before shading in w:tcPr, and keepNext, jc,
// rPr in w:pPr. New ones must be put in at their own place in the sequence.
void cell(XmlOut& x, const QString& text, const CellLook& look) {
    x.start("w:tc");
    if (!look.shading.isEmpty() || look.width > 0) {
        x.start("w:tcPr");
        if (look.width > 0) {
            x.empty("w:tcW");
            x.attribute("w:w", static_cast<long long>(look.width));
            x.attribute("w:type", std::string_view("dxa"));
        }
        if (!look.shading.isEmpty()) {
            x.empty("w:shd");
            x.attribute("w:val", look.shading);
            x.attribute("w:color", std::string_view("auto"));
            x.attribute("w:fill", std::string_view("auto"));
        }
        x.end();
    }
    // A cell holds at least one paragraph, also when it is empty; its mark takes the
    // cell's size, so an empty cell's line is as high as its neighbours'.
    x.start("w:p");
    if (look.alignment != Alignment::Left || look.points > 0 || look.keepWithNext) {
        x.start("w:pPr");
        if (look.keepWithNext)
            x.empty("w:keepNext");
        if (look.alignment != Alignment::Left)
            val(x, "w:jc", jc(look.alignment));
        if (look.points > 0)
            runProperties(x, false, look.points);
        x.end();
    }
    if (!text.isEmpty())
        textRun(x, text, look.bold, look.points);
    x.end();
    x.end();
}

// The longest row decides. Zero means that there are no rows or that all are empty, and table()
// then writes nothing.
size_t columnsOf(const Table& t) {
    size_t columns = 0;
    for (const auto& row : t.rows)
        columns = std::max(columns, row.size());
    return columns;
}

// Rows [first, last) of a table of `columns` columns, each whole: what the writer holds
// after them is as before them, so batches written apart join into what one writer writes.
QByteArray tableRows(const Table& t, size_t columns, size_t first, size_t last) {
    // Stands in for the cells a short row lacks, so that every row is filled up to the full column
    // count.
    static const QString none;
    // Widths count only when there is one for each column; with any other number they are all
    // ignored, here and in tableHead().
    const bool sized = t.columnWidths.size() == columns;
    XmlOut x;
    for (size_t r = first; r < last; ++r) {
        const bool heading = t.headingRow && r == 0;
        x.start("w:tr");
        x.start("w:trPr");
        // The row is kept whole on one page; w:tblHeader below repeats the heading row at the top
        // of each page the table runs on to.
        x.empty("w:cantSplit");
        if (heading)
            x.empty("w:tblHeader");
        x.end();
        const auto& cells = t.rows[r];
        for (size_t c = 0; c < columns; ++c) {
            // Column alignments are for body rows: heading cells stay left, as do columns past the
            // end of the list.
            const Alignment a =
                !heading && c < t.columnAlignments.size() ? t.columnAlignments[c] : Alignment::Left;
            // The paragraphs of every row but the table's last are kept with the next: of three
            // rows, the first two are. The test uses the whole table's row count, not the batch's,
            // so the chain holds across batches and the last row is not tied to what follows the
            // table.
            cell(x, c < cells.size() ? cells[c] : none,
                 {heading ? QStringView(t.headingShading) : QStringView(), heading && t.headingBold,
                  a, sized ? t.columnWidths[c] : 0, t.fontPoints,
                  t.keepTogether && r + 1 < t.rows.size()});
        }
        x.end(); // tr
    }
    return x.take();
}

std::size_t threads() {
    return std::clamp<std::size_t>(std::thread::hardware_concurrency(), 1, 8);
}

} // namespace

// Walks the blocks in document order and leaves out pictures without a readable size, just as
// picture() does. Entry 0 therefore belongs to rIdImage1, entry 1 to rIdImage2. A change to the
// test or the order in one place must be made in the other, or pictures would be swapped. A
// picture used twice is listed twice.
std::vector<QByteArray> picturesOf(const std::deque<DocxDocument::Block>& blocks) {
    std::vector<QByteArray> media;
    for (const auto& block : blocks)
        if (const auto* p = std::get_if<Paragraph>(&block))
            for (const auto& part : p->parts)
                if (const auto* picture = std::get_if<InlinePicture>(&part);
                    picture && !pngSize(picture->png).isEmpty())
                    media.push_back(picture->png);
    return media;
}

// The batches of a table's rows being written, and those written waiting to be given.
struct DocumentXml::Rows {
    // Keeps references to the table and the progress, so both must outlive it. The callback adds
    // up the rows of finished batches and reports the running total, not the size of the batch.
    Rows(const Table& table, size_t columns, const core::Progress& progress)
        : table(table), columns(columns), running(threads(), [this, &progress](Batch& b) {
              done += b.rows;
              progress.advance(static_cast<std::int64_t>(done));
              ready.push_back(std::move(b.bytes));
          }) {}

    struct Batch {
        QByteArray bytes;
        size_t rows = 0;
    };

    const Table& table;
    const size_t columns;
    // Also the index of the first row not yet queued.
    size_t given = 0; // rows handed to the threads
    size_t done = 0;  // rows written
    bool finished = false;
    std::deque<QByteArray> ready;
    core::InOrder<Batch> running; // last: its batches still running end first
};

DocumentXml::DocumentXml(const std::deque<DocxDocument::Block>& blocks, bool landscape,
                         core::Progress progress)
    : blocks_(blocks), landscape_(landscape), progress_(progress) {}

DocumentXml::~DocumentXml() = default;

// An empty result means the end, and further calls give empty again. For a table the sequence is:
// its head from x_, then the batches one by one, then its closing tag. step() is not called while
// a batch waits, so nothing that follows the rows can get ahead of them.
QByteArray DocumentXml::next() {
    for (;;) {
        // What the writer holds was written before any batch waiting.
        const bool waiting = rows_ && !rows_->ready.empty();
        // A small x_ is held back until it reaches kPiece, unless a batch must follow it or the
        // document has ended.
        if (x_.size() > 0 && (waiting || ended_ || x_.size() >= kPiece))
            return x_.take();
        if (waiting) {
            QByteArray batch = std::move(rows_->ready.front());
            rows_->ready.pop_front();
            return batch;
        }
        if (ended_)
            return {};
        step();
    }
}

// Drains next(), so it gives the full document only when no piece has been taken before; a second
// call gives nothing.
QByteArray DocumentXml::whole() {
    QByteArray out;
    for (QByteArray piece = next(); !piece.isEmpty(); piece = next())
        out += piece;
    return out;
}

// Does one unit of work and returns, so next() can hand pieces on in between. block_ moves on only
// when its block is complete; a table needs several calls.
void DocumentXml::step() {
    if (!started_) {
        started_ = true;
        x_.startDocument();
        x_.start("w:document");
        x_.attribute("xmlns:w", wordNs);
        x_.attribute("xmlns:r", relNs);
        x_.attribute("xmlns:wp", drawingNs);
        x_.attribute("xmlns:a", mainDrawingNs);
        x_.attribute("xmlns:pic", pictureNs);
        x_.start("w:body");
        return;
    }
    // With no blocks at all this comes right after the opening. The section properties must be the
    // last child of w:body.
    if (block_ == blocks_.size()) {
        section();
        x_.end(); // body
        x_.end(); // document
        x_.endDocument();
        ended_ = true;
        return;
    }
    const auto& block = blocks_[block_];
    if (const auto* t = std::get_if<Table>(&block)) {
        if (table(*t))
            return;
    } else if (const auto* p = std::get_if<Paragraph>(&block)) {
        paragraph(*p);
    } else {
        pageBreak();
    }
    ++block_;
}

// Returns true while the table needs another call, false when step() may go on to the next block.
// The calls pass through four stages: write the head, queue one batch per call, wait for the
// batches, close the table.
bool DocumentXml::table(const Table& t) {
    if (!rows_) {
        const size_t columns = columnsOf(t);
        // A table without columns leaves no trace, neither in the XML nor in the progress.
        if (columns == 0)
            return false;
        progress_.stage(kTableWriteStage, static_cast<std::int64_t>(t.rows.size()));
        tableHead(t, columns);
        rows_ = std::make_unique<Rows>(t, columns, progress_);
        return true;
    }
    Rows& rows = *rows_;
    // One batch is queued per call. With B rows to a batch, a table of 2B + 1 rows makes three,
    // the last of one row.
    if (rows.given < t.rows.size()) {
        const size_t first = rows.given;
        const size_t last = std::min(t.rows.size(), first + kBatchRows);
        rows.given = last;
        // The task reads the table by reference on another thread, so the table must not change or
        // move until its batches are done. The bounds are copied, as the locals are gone by then.
        rows.running.add([&t, columns = rows.columns, first, last] {
            return Rows::Batch{tableRows(t, columns, first, last), last - first};
        });
        return true;
    }
    // Returns before closing the table: finish() may have filled the queue, and next() has to
    // empty it first.
    if (!rows.finished) {
        rows.running.finish();
        rows.finished = true;
        return true;
    }
    // Every batch has been given: next() gives the waiting ones before what follows.
    x_.end(); // tbl
    // The next table starts from the test for a null rows_, so it gets counters and a queue of its
    // own.
    rows_.reset();
    return false;
}

void DocumentXml::fieldChar(std::string_view type) {
    x_.start("w:r");
    x_.empty("w:fldChar");
    x_.attribute("w:fldCharType", type);
    x_.end();
}

// Both forms show «name» until a merge replaces it. The simple form is one element around the
// text. The other is spread over runs that must come in this order: begin, instruction, separate,
// shown text, end.
void DocumentXml::mergeField(const MergeField& f) {
    const QString shown = QStringLiteral("«%1»").arg(f.name);
    if (f.form == MergeField::Form::Simple) {
        x_.start("w:fldSimple");
        x_.attribute("w:instr", fieldInstruction(f.name));
        textRun(x_, shown, false);
        x_.end();
        return;
    }
    fieldChar("begin");
    x_.start("w:r");
    x_.start("w:instrText");
    x_.attribute("xml:space", std::string_view("preserve"));
    x_.characters(fieldInstruction(f.name));
    x_.end();
    x_.end();
    fieldChar("separate");
    textRun(x_, shown, false);
    fieldChar("end");
}

// A picture whose size cannot be read is skipped before it takes a number, so the numbers stay
// without gaps.
void DocumentXml::picture(const InlinePicture& p) {
    const QSize px = pngSize(p.png);
    if (px.isEmpty())
        return;
    const long long number = ++pictures_;
    // Limits only shrink, keep the proportions and are off at zero. 800 x 600 pixels are 7620000 x
    // 5715000 EMU. A limit of 10 cm in width makes that 3600000 x 2700000, and then one of 6 cm in
    // height 2880000 x 2160000. The height is tested after the width step, and its own step only
    // narrows further, so both limits hold.
    long long cx = px.width() * emuPerPixel;
    long long cy = px.height() * emuPerPixel;
    const auto widest = static_cast<long long>(p.maxWidthCm * emuPerCm);
    if (widest > 0 && cx > widest) {
        cy = static_cast<long long>(std::llround(double(cy) * double(widest) / double(cx)));
        cx = widest;
    }
    const auto highest = static_cast<long long>(p.maxHeightCm * emuPerCm);
    if (highest > 0 && cy > highest) {
        cx = static_cast<long long>(std::llround(double(cx) * double(highest) / double(cy)));
        cy = highest;
    }
    const QString name = QStringLiteral("Obraz %1").arg(number);
    x_.start("w:r");
    x_.start("w:drawing");
    x_.start("wp:inline");
    for (const char* d : {"distT", "distB", "distL", "distR"})
        x_.attribute(d, 0LL);
    x_.empty("wp:extent");
    x_.attribute("cx", cx);
    x_.attribute("cy", cy);
    x_.empty("wp:docPr");
    // The running number serves as the drawing's id, which should be unique in the document, and
    // in the relationship name below.
    x_.attribute("id", number);
    x_.attribute("name", name);
    x_.start("a:graphic");
    x_.start("a:graphicData");
    x_.attribute("uri", pictureNs);
    x_.start("pic:pic");
    x_.start("pic:nvPicPr");
    x_.empty("pic:cNvPr");
    x_.attribute("id", number);
    x_.attribute("name", name);
    x_.empty("pic:cNvPicPr");
    x_.end(); // nvPicPr
    x_.start("pic:blipFill");
    x_.empty("a:blip");
    x_.attribute("r:embed", QStringLiteral("rIdImage%1").arg(number));
    x_.start("a:stretch");
    x_.empty("a:fillRect");
    x_.end();
    x_.end(); // blipFill
    x_.start("pic:spPr");
    x_.start("a:xfrm");
    x_.empty("a:off");
    x_.attribute("x", 0LL);
    x_.attribute("y", 0LL);
    x_.empty("a:ext");
    // The same size as in wp:extent: one is the room kept in the line, the other the size of the
    // picture's shape.
    x_.attribute("cx", cx);
    x_.attribute("cy", cy);
    x_.end(); // xfrm
    x_.start("a:prstGeom");
    x_.attribute("prst", std::string_view("rect"));
    x_.empty("a:avLst");
    x_.end();
    x_.end(); // spPr
    x_.end(); // pic
    x_.end(); // graphicData
    x_.end(); // graphic
    x_.end(); // inline
    x_.end(); // drawing
    x_.end(); // r
}

// The properties must be the first child of w:p, so they are written before any part. A paragraph
// without parts still gives an empty line.
void DocumentXml::paragraph(const Paragraph& p) {
    x_.start("w:p");
    if (p.alignment != Alignment::Left) {
        x_.start("w:pPr");
        val(x_, "w:jc", jc(p.alignment));
        x_.end();
    }
    for (const auto& part : p.parts) {
        if (const auto* run = std::get_if<TextRun>(&part))
            textRun(x_, run->text, run->bold);
        else if (const auto* field = std::get_if<MergeField>(&part))
            mergeField(*field);
        else
            picture(std::get<InlinePicture>(part));
    }
    x_.end();
}

// Leaves w:tbl open for the rows; table() closes it after the last batch.
void DocumentXml::tableHead(const Table& t, size_t columns) {
    x_.start("w:tbl");
    x_.start("w:tblPr");
    val(x_, "w:tblStyle", "TableGrid");
    const bool sized = t.columnWidths.size() == columns;
    x_.empty("w:tblW");
    // Widths of 2000 and 3000 give a table 5000 wide with a fixed layout, which stops Word from
    // fitting the columns to their content. Without widths the table is "auto" and Word chooses.
    x_.attribute("w:w", sized ? static_cast<long long>(std::accumulate(t.columnWidths.begin(),
                                                                       t.columnWidths.end(), 0))
                              : 0LL);
    x_.attribute("w:type", std::string_view(sized ? "dxa" : "auto"));
    x_.start("w:tblBorders");
    // The borders stand on the table itself, so they do not depend on what the TableGrid style
    // defines. Line thickness is in eighths of a point: 4 is half a point.
    for (const char* side : {"w:top", "w:left", "w:bottom", "w:right", "w:insideH", "w:insideV"}) {
        x_.empty(side);
        x_.attribute("w:val", std::string_view("single"));
        x_.attribute("w:sz", std::string_view("4"));
        x_.attribute("w:space", std::string_view("0"));
        x_.attribute("w:color", std::string_view("auto"));
    }
    x_.end(); // tblBorders
    if (sized) {
        x_.empty("w:tblLayout");
        x_.attribute("w:type", std::string_view("fixed"));
    }
    x_.end(); // tblPr
    x_.start("w:tblGrid");
    // Each column gets its grid entry even when no width is known.
    for (size_t c = 0; c < columns; ++c) {
        x_.empty("w:gridCol");
        if (sized)
            x_.attribute("w:w", static_cast<long long>(t.columnWidths[c]));
    }
    x_.end();
}

// A break must sit in a run and a run in a paragraph, so the page break takes a paragraph of its
// own.
void DocumentXml::pageBreak() {
    x_.start("w:p");
    x_.start("w:r");
    x_.empty("w:br");
    x_.attribute("w:type", std::string_view("page"));
    x_.end();
    x_.end();
}

void DocumentXml::section() {
    const long long shortSide = kA4Short, longSide = kA4Long;
    x_.start("w:sectPr");
    x_.empty("w:pgSz");
    // Landscape needs the two sides swapped as well as the orient attribute, because the page
    // takes its shape from w:w and w:h.
    x_.attribute("w:w", landscape_ ? longSide : shortSide);
    x_.attribute("w:h", landscape_ ? shortSide : longSide);
    if (landscape_)
        x_.attribute("w:orient", std::string_view("landscape"));
    x_.empty("w:pgMar");
    for (const char* side : {"w:top", "w:right", "w:bottom", "w:left"})
        x_.attribute(side, static_cast<long long>(kPageMargin));
    for (const char* side : {"w:header", "w:footer"})
        x_.attribute(side, 708LL);
    x_.attribute("w:gutter", 0LL);
    x_.end();
}

} // namespace office
