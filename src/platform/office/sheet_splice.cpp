/*
 * Writes long runs of a worksheet's produced rows as XML into a working file and sets them among
 * the rows libxlsxwriter wrote for the same sheet. The constructor picks the runs, write() makes
 * one run in pieces and appends them in order, and part() returns a function that hands out the
 * joined sheet XML bit by bit. Only runs that write() has completed are included. The returned
 * function reads through this object's file, so the object has to outlive it.
 */
#include "platform/office/sheet_splice.h"

#include "platform/core/in_order.h"
#include "platform/core/user_error.h"
#include "platform/office/streamed_rows.h"
#include "platform/table/in_stretches.h"

#include <QFile>
#include <algorithm>
#include <cerrno>
#include <climits>
#include <set>
#include <variant>
#include <xlsxwriter.h>

namespace office {

namespace {

// Rows made at a time by one thread.
constexpr int kRowsAPiece = 4096;
// The bytes of the working file read at a time when packing.
constexpr qint64 kReadBytes = 1 << 20;

// The smallest rectangle around the cells added, counted from 0 with both ends included.
struct Box {
    int firstRow = -1; // -1: no cell
    int lastRow = -1;
    int firstColumn = -1;
    int lastColumn = -1;

    void add(int row0, int column0, int row1, int column1) {
        if (row0 < 0)
            return;
        if (firstRow < 0) {
            *this = {row0, row1, column0, column1};
            return;
        }
        firstRow = std::min(firstRow, row0);
        lastRow = std::max(lastRow, row1);
        firstColumn = std::min(firstColumn, column0);
        lastColumn = std::max(lastColumn, column1);
    }
};

// "AB12" as a row and a column; false when it is none.
bool parseCell(const QByteArray& name, int& row, int& column) {
    qsizetype i = 0;
    long long c = 0;
    // Letters count in base 26 without a zero: A is 1, Z is 26 and AB is 1 * 26 + 2 = 28, so its
    // index is 27.
    for (; i < name.size() && name[i] >= 'A' && name[i] <= 'Z'; ++i)
        c = c * 26 + (name[i] - 'A' + 1);
    long long r = 0;
    const qsizetype digits = i;
    for (; i < name.size() && name[i] >= '0' && name[i] <= '9'; ++i)
        r = r * 10 + (name[i] - '0');
    // There must be letters, then digits, and nothing after them.
    if (digits == 0 || i == digits || i != name.size() || c < 1 || r < 1 || c > INT_MAX ||
        r > INT_MAX)
        return false;
    row = static_cast<int>(r - 1);
    column = static_cast<int>(c - 1);
    return true;
}

// The number of the row whose tag begins at `at` ("<row r=\"12\""), -1 for none.
int rowNumberAt(const QByteArray& xml, qsizetype at) {
    static constexpr char tag[] = "<row r=\"";
    // sizeof counts the closing null, so one less lands on the first digit.
    qsizetype i = at + qsizetype(sizeof tag) - 1;
    long long n = 0;
    for (; i < xml.size() && xml[i] >= '0' && xml[i] <= '9'; ++i)
        n = n * 10 + (xml[i] - '0');
    // The attribute counts from 1 and the result from 0: row 12 gives 11.
    return n >= 1 && n <= INT_MAX ? static_cast<int>(n - 1) : -1;
}

} // namespace

SheetSplice::SheetSplice(const Worksheet& sheet, const QString& target) {
    const auto [first, count] = sheet.producedRows();
    if (count < kShortestRun)
        return;
    // The rows kept for the library: those holding anything but produced cells.
    std::set<int> kept;
    for (const auto& [at, value] : sheet.storedCells())
        kept.insert(at.first);
    for (const auto& [row, style] : sheet.rowStyles())
        kept.insert(row);
    for (const auto& [row, height] : sheet.rowHeights())
        kept.insert(row);
    for (const auto& [at, last] : sheet.merges())
        kept.insert(at.first);
    const int last = std::min(first + count - 1, kSheetRows - 1);
    int from = std::max(first, 0);
    // A run's size stays -1 until write() has completed it, and part() passes over such runs.
    auto addRun = [this](int a, int b) {
        if (b - a + 1 >= kShortestRun)
            runs_.push_back({a, b, 0, -1});
    };
    // Each kept row ends one stretch and the next begins below it: rows 0 to 99999 with row 500
    // kept give 0 to 499 and 501 to 99999. Neighbouring kept rows give a stretch of no rows, and
    // one shorter than kShortestRun is left out.
    for (auto it = kept.lower_bound(from); it != kept.end() && *it <= last; ++it) {
        addRun(from, *it - 1);
        from = *it + 1;
    }
    addRun(from, last);
    if (!runs_.empty())
        file_ = std::make_unique<core::TempTarget>(target);
}

bool SheetSplice::write(size_t index, const Worksheet& sheet, const SheetStyles& styles,
                        const std::function<int(int)>& xfIndex, const core::Progress& progress,
                        bool& tooLong) {
    Run& run = runs_[index];
    QFile& file = file_->file();
    // Runs are only ever appended, so the offsets of earlier ones stay valid.
    run.at = file.size();
    bool refused = false;
    // A copy, put back only on success, so that a refused run does not widen the sheet's
    // dimension.
    Box box{firstRow_, lastRow_, firstColumn_, lastColumn_};
    auto take = [&](StreamedRows& rows) {
        if (refused)
            return;
        if (rows.refused) {
            refused = true;
            tooLong = rows.tooLong;
            return;
        }
        // The style numbers are filled in here as each piece is taken, so `xfIndex` is not called
        // from the jobs that make the rows.
        const std::string xml = withStyles(rows, xfIndex);
        // Cleared so that an error left from an earlier call is not reported; EIO serves when the
        // failed write sets none.
        errno = 0;
        if (file.write(xml.data(), static_cast<qint64>(xml.size())) !=
            static_cast<qint64>(xml.size()))
            throw UserError(core::writeFaultMessage(file_->target(), errno != 0 ? errno : EIO));
        box.add(rows.firstRow, rows.firstColumn, rows.lastRow, rows.lastColumn);
        progress.advance(rows.lastRow + 1);
    };
    const int rowCount = run.lastRow - run.firstRow + 1;
    core::InOrder<StreamedRows> pieces(static_cast<size_t>(table::workersFor(rowCount, 0)), take);
    // A run of rows 0 to 9999 becomes the pieces 0 to 4095, 4096 to 8191 and 8192 to 9999.
    for (int from = run.firstRow; from <= run.lastRow; from += kRowsAPiece) {
        const int to = std::min(run.lastRow, from + kRowsAPiece - 1);
        // The bounds are copied because the loop moves on; the sheet and styles are shared by
        // reference and must not change until finish() returns.
        pieces.add([&sheet, &styles, from, to] { return streamedRows(sheet, styles, from, to); });
    }
    pieces.finish();
    if (refused)
        return false;
    // Set only after every piece is in the file; a refused run has already returned with its size
    // still -1.
    run.size = file.size() - run.at;
    firstRow_ = box.firstRow;
    lastRow_ = box.lastRow;
    firstColumn_ = box.firstColumn;
    lastColumn_ = box.lastColumn;
    return true;
}

ZipPackage::Pieces SheetSplice::part(const QByteArray& written) const {
    QByteArray xml = written;
    // The dimension over the library's cells and the runs'.
    static constexpr char dimension[] = "<dimension ref=\"";
    if (const qsizetype at = xml.indexOf(dimension); at >= 0 && firstRow_ >= 0) {
        const qsizetype from = at + qsizetype(sizeof dimension) - 1;
        const qsizetype to = xml.indexOf('"', from);
        // A single cell has no colon, so front and back are then the same name.
        const QList<QByteArray> cells = xml.mid(from, to - from).split(':');
        Box box{firstRow_, lastRow_, firstColumn_, lastColumn_};
        int r0 = 0, c0 = 0, r1 = 0, c1 = 0;
        // If the library's reference cannot be parsed, the dimension covers the runs alone.
        if (parseCell(cells.front(), r0, c0) && parseCell(cells.back(), r1, c1))
            box.add(r0, c0, r1, c1);
        char ref[LXW_MAX_CELL_RANGE_LENGTH];
        lxw_rowcol_to_range(
            ref, static_cast<lxw_row_t>(box.firstRow), static_cast<lxw_col_t>(box.firstColumn),
            static_cast<lxw_row_t>(box.lastRow), static_cast<lxw_col_t>(box.lastColumn));
        xml.replace(from, to - from, ref);
    }
    // Each run before the first row the library wrote below it.
    struct Segment {
        qsizetype from = 0; // of the library's part, or of the file for a run
        qint64 size = 0;
        bool run = false;
    };
    std::vector<Segment> segments;
    qsizetype from = 0;
    for (const Run& run : runs_) {
        if (run.size < 0)
            continue;
        // The search goes on from the last cut, which relies on the runs being in ascending order,
        // as the constructor makes them. For a run of rows 0 to 499 it stops at the tag numbered
        // 501, which is row 500.
        qsizetype at = xml.indexOf("<row r=\"", from);
        while (at >= 0 && rowNumberAt(xml, at) <= run.lastRow)
            at = xml.indexOf("<row r=\"", at + 1);
        // With no library row below it, the run goes just before the end of the sheet data.
        if (at < 0)
            at = xml.indexOf("</sheetData>", from);
        segments.push_back({from, at - from, false});
        segments.push_back({static_cast<qsizetype>(run.at), run.size, true});
        from = at;
    }
    segments.push_back({from, xml.size() - from, false});

    // Read through the working file's own handle: on Windows a second one could be refused.
    struct Reading {
        size_t segment = 0;
        qint64 done = 0;
    };
    // The XML and segments are held by value, but the file is a bare pointer into the working
    // file.
    return [xml, segments, file = file_ ? &file_->file() : nullptr,
            target = file_ ? file_->target() : QString(),
            reading = std::shared_ptr<Reading>()]() mutable -> QByteArray {
        // The position is created at the first call, so copies of the function made before it each
        // read from the start, while copies made later share one position.
        if (!reading)
            reading = std::make_shared<Reading>();
        while (reading->segment < segments.size()) {
            const Segment& s = segments[reading->segment];
            // Passes over finished segments and also empty ones, as when nothing of the library's
            // lies between two cuts.
            if (reading->done >= s.size) {
                ++reading->segment;
                reading->done = 0;
                continue;
            }
            if (!s.run) {
                reading->done = s.size;
                return xml.mid(s.from, static_cast<qsizetype>(s.size));
            }
            // A run is handed out at most 1 MiB at a time, so it is never held in memory whole; a
            // stretch of the library's XML goes out in one piece.
            const qint64 size = std::min(kReadBytes, s.size - reading->done);
            errno = 0;
            // Every read seeks first and so does not depend on where the file was last left.
            if (!file->seek(s.from + reading->done))
                throw UserError(core::writeFaultMessage(target, errno != 0 ? errno : EIO));
            QByteArray bytes = file->read(size);
            if (bytes.size() != size)
                throw UserError(core::writeFaultMessage(target, errno != 0 ? errno : EIO));
            reading->done += size;
            return bytes;
        }
        // An empty array comes back only when all segments are done.
        return {};
    };
}

} // namespace office
