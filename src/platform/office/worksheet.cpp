/*
 * Holds a sheet's contents and measures them for column widths and row heights. Content comes from
 * three sources: cells set one by one, rows made on demand by a callback, and style changes over
 * blocks; forEachCell merges them into one pass in row and column order. Reading a cell, measuring
 * columns and fitting a row all go through that pass, so they see the same values. Fitting a row's
 * height reads the column widths and merges stored so far, so those have to be set first.
 * Measuring columns may run the pass on several threads at once, row callback included.
 */
#include "platform/office/worksheet.h"

#include "platform/office/font_metrics.h"
#include "platform/table/in_stretches.h"

#include <QLocale>
#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>

namespace office {

namespace {

// The size of the workbook's font, which libxlsxwriter names Calibri, and its rows' height.
constexpr double kWorkbookPoints = 11;
constexpr double kDefaultRowPoints = 15;
// Rows measured on one thread; more are shared out among the cores.
constexpr std::int64_t kRowsOnOneThread = 20000;

// Decimals and grouping of a number format such as "#,##0.00"; General gives -1 decimals.
struct NumberShape {
    int decimals = -1;
    bool grouping = false;
};

// Decimals are the unbroken 0 and # after the first point: "#,##0.00" gives 2 with grouping,
// "0.0%" gives 1 and "0" gives 0. A comma anywhere turns grouping on.
NumberShape shapeOf(const QString& format) {
    NumberShape shape;
    if (format.isEmpty() || format.compare(u"General", Qt::CaseInsensitive) == 0)
        return shape;
    shape.grouping = format.contains(u',');
    shape.decimals = 0;
    const qsizetype point = format.indexOf(u'.');
    if (point >= 0)
        for (qsizetype i = point + 1; i < format.size() && (format[i] == u'0' || format[i] == u'#');
             ++i)
            ++shape.decimals;
    return shape;
}

QString numberText(double value, const QString& format) {
    const NumberShape shape = shapeOf(format);
    if (shape.decimals < 0)
        return QString::number(value, 'g', 11);
    // One of each a thread: a locale made for every number costs more than the number, most
    // of it in the count its copies share across the threads measuring columns.
    auto localeWith = [](QLocale::NumberOptions options) {
        QLocale c = QLocale::c();
        c.setNumberOptions(options);
        return c;
    };
    static thread_local const QLocale grouped = localeWith({});
    static thread_local const QLocale plain = localeWith(QLocale::OmitGroupSeparator);
    return (shape.grouping ? grouped : plain).toString(value, 'f', shape.decimals);
}

// A date as dd-mm-yyyy, as QDate::toString gives it, without its format parsed each time.
QString dateText(const QDate& date) {
    if (!date.isValid())
        return {};
    const int year = date.year();
    char text[48];
    // The sign of a negative year is written apart so that the padding counts digits alone: -44
    // gives -0044.
    std::snprintf(text, sizeof text, "%02d-%02d-%s%04d", date.day(), date.month(),
                  year < 0 ? "-" : "", year < 0 ? -year : year);
    return QString::fromLatin1(text);
}

// Whole pixels of the digit and the padding, as Excel draws a width; the exact width of
// Calibri's 11-point digit (1038 of 2048 units) and the padding, as LibreOffice does.
double wholePixelPoints(double characters) {
    const double pixels =
        std::trunc((256 * characters + std::trunc(128 / kDigitPixels)) / 256 * kDigitPixels);
    return pixels * 72.0 / 96.0;
}

// Ten characters come to 10 * 11 * 1038 / 2048 = 55.75 points, and the 5 pixels of padding add
// 3.75.
double exactDigitPoints(double characters) {
    return characters * kWorkbookPoints * 1038.0 / 2048.0 + 5 * 72.0 / 96.0;
}

} // namespace

// The two ways of drawing a width disagree; this takes the larger result and narrowColumnPoints
// the smaller, so together they bound it.
double columnPoints(double characters) {
    return std::max(wholePixelPoints(characters), exactDigitPoints(characters));
}

double narrowColumnPoints(double characters) {
    return std::min(wholePixelPoints(characters), exactDigitPoints(characters));
}

void Worksheet::setText(int row, int column, const QString& text) {
    cells_[{row, column}] = text;
}

void Worksheet::setNumber(int row, int column, double value) {
    cells_[{row, column}] = value;
}

void Worksheet::setDate(int row, int column, const QDate& date) {
    cells_[{row, column}] = date;
}

void Worksheet::setFormula(int row, int column, const Formula& formula) {
    cells_[{row, column}] = formula;
}

// The callback gets the row counted from firstRow and an emptied list to fill in rising column
// order, which the merge in forEachCell counts on. It has to bear calls from several threads at
// once, as widestPixels may share the rows out. A second call replaces the rows of the first, and
// a negative count becomes none.
void Worksheet::setProducedRows(int firstRow, int count, int columns, RowProducer produce) {
    producedFirst_ = firstRow;
    producedCount_ = std::max(count, 0);
    producedColumns_ = std::max(columns, 0);
    produce_ = std::move(produce);
}

// The reference points into changes_ and holds only until the next change is added, so callers
// fill in their one value at once. Changes stay in the order of the calls, which makes the later
// one win where two set the same part of a cell.
StyleChange& Worksheet::change(const CellRange& range, StyleChange::Part part) {
    StyleChange& c = changes_.emplace_back();
    c.range = range;
    c.part = part;
    return c;
}

void Worksheet::setBold(const CellRange& range, bool bold) {
    change(range, StyleChange::Part::Bold).flag = bold;
}

void Worksheet::setFontSize(const CellRange& range, double points) {
    change(range, StyleChange::Part::FontSize).points = points;
}

void Worksheet::setNumberFormat(const CellRange& range, const QString& format) {
    change(range, StyleChange::Part::NumberFormat).format = format;
}

void Worksheet::setWrapped(const CellRange& range, bool wrap) {
    change(range, StyleChange::Part::Wrap).flag = wrap;
}

// Kept apart from the changes, so forEachCell and cellAt do not show it.
void Worksheet::setRowStyle(int row, const CellStyle& style) {
    rowStyles_[row] = style;
}

void Worksheet::setRowHeight(int row, double points) {
    heights_[row] = points;
}

double Worksheet::rowHeight(int row) const {
    const auto it = heights_.find(row);
    return it == heights_.end() ? kDefaultRowPoints : it->second;
}

QString Worksheet::shownText(const Cell& cell) {
    return shownText(cell.value, cell.style);
}

QString Worksheet::shownText(const Value& value, const CellStyle& style) {
    struct Shown {
        const CellStyle& style;
        QString operator()(std::monostate) const { return {}; }
        QString operator()(const QString& text) const { return text; }
        QString operator()(double value) const { return numberText(value, style.numberFormat); }
        QString operator()(const QDate& date) const {
            // A date with its own format is not formatted here: one 0 for each character of the
            // format gives a text to measure, so "yyyy-mm-dd" yields ten zeros.
            return style.numberFormat.isEmpty() ? dateText(date)
                                                : QString(style.numberFormat.size(), u'0');
        }
        QString operator()(const Formula& f) const {
            return numberText(f.value, style.numberFormat);
        }
    };
    return std::visit(Shown{style}, value);
}

int Worksheet::lastRow() const {
    int last = cells_.empty() ? -1 : cells_.rbegin()->first.first;
    if (produce_ && producedCount_ > 0)
        last = std::max(last, producedFirst_ + producedCount_ - 1);
    for (const StyleChange& c : changes_)
        if (c.range.lastRow >= std::max(c.range.firstRow, 0) &&
            c.range.lastColumn >= c.range.firstColumn)
            last = std::max(last, c.range.lastRow);
    return last;
}

// Counts without calling the row callback, taking each produced row as full; a cell set over a
// produced one counts twice, and a blank that only has a style not at all. The sum is in 64 bits,
// since a million rows of 3000 columns pass the range of an int.
std::int64_t Worksheet::cellCount() const {
    return static_cast<std::int64_t>(cells_.size()) +
           (produce_ ? std::int64_t{producedCount_} * producedColumns_ : 0);
}

void Worksheet::forEachCell(int firstRow, int lastRow, const CellVisit& visit) const {
    forEachCell(SheetStyles(changes_), firstRow, lastRow, visit);
}

void Worksheet::forEachCell(const SheetStyles& styles, int firstRow, int lastRow,
                            const CellVisit& visit) const {
    lastRow = std::min(lastRow, this->lastRow());
    const Value none;
    std::vector<ProducedCell> produced;
    auto stored = cells_.lower_bound({firstRow, INT_MIN});
    size_t band = styles.bandIndex(std::max(firstRow, 0));
    for (int row = std::max(firstRow, 0); row <= lastRow; ++row) {
        // On to the next row holding anything.
        int next = INT_MAX;
        if (produces(row))
            next = row;
        else if (produce_ && producedCount_ > 0 && row < producedFirst_)
            next = producedFirst_;
        if (stored != cells_.end())
            next = std::min(next, stored->first.first);
        // Styles are looked up only when the row itself holds no set or produced cell. In a sheet
        // without styles, with rows 5 to 9 produced and one cell set in row 100, the loop goes
        // from 0 to 5, on through 9, then straight to 100.
        if (next > row)
            if (const int styled = styles.nextStyledRow(row); styled >= 0)
                next = std::min(next, styled);
        if (next > lastRow)
            break;
        row = next;
        while (styles.bands()[band].lastRow < row)
            ++band;
        const auto& styled = styles.bands()[band].columns;
        produced.clear();
        if (produces(row))
            produce_(row - producedFirst_, produced);
        // The produced, the set and the styled cells of the row, merged by column.
        size_t p = 0;
        size_t s = 0;
        // Each turn takes the smallest column at the head of the three lists and steps on those
        // that have it, so a column present in several is visited once. With a cell set in column
        // 2, cells produced in 0 to 2 and a style in 4, the visits are 0, 1, 2 and 4, the last
        // without a value.
        for (;;) {
            const bool storedHere = stored != cells_.end() && stored->first.first == row;
            int column = INT_MAX;
            if (p < produced.size())
                column = produced[p].column;
            if (storedHere)
                column = std::min(column, stored->first.second);
            if (s < styled.size())
                column = std::min(column, styled[s].first);
            if (column == INT_MAX)
                break;
            const Value* value = &none;
            if (storedHere && stored->first.second == column) {
                value = &stored->second;
                ++stored;
            }
            if (p < produced.size() && produced[p].column == column) {
                // A cell set one by one hides the produced one, which is still stepped over so
                // that it is not visited on its own.
                if (value == &none)
                    value = &produced[p].value;
                ++p;
            }
            int style = 0;
            if (s < styled.size() && styled[s].first == column)
                style = styled[s++].second;
            visit({row, column, *value, styles.styles()[static_cast<size_t>(style)], style});
        }
    }
}

// Works out the styles of the whole sheet again on each call, so a loop over many cells does
// better with one forEachCell. Nothing is returned for a cell neither set, produced nor styled; a
// styled blank comes back without a value.
std::optional<Worksheet::Cell> Worksheet::cellAt(int row, int column) const {
    std::optional<Cell> found;
    forEachCell(row, row, [&found, column](const PassedCell& c) {
        if (c.column == column)
            found = Cell{c.value, c.style};
    });
    return found;
}

std::vector<double> Worksheet::widestPixels(int firstColumn, int lastColumn, int firstRow,
                                            int lastRow) const {
    if (lastColumn < firstColumn)
        return {};
    const auto columns = static_cast<size_t>(lastColumn - firstColumn + 1);
    firstRow = std::max(firstRow, 0);
    lastRow = std::min(lastRow, this->lastRow());
    if (lastRow < firstRow)
        return std::vector<double>(columns, 0.0);
    const FontMetrics font = FontMetrics::forFamily(kDocumentFont);
    const SheetStyles styles(changes_);
    const std::int64_t rows = std::int64_t{lastRow} - firstRow + 1;
    const int workers = table::workersFor(rows, kRowsOnOneThread);
    // One list a worker, so that none writes where another does; they are brought together by
    // maximum once the stretches are done.
    std::vector<std::vector<double>> widest(static_cast<size_t>(workers),
                                            std::vector<double>(columns, 0.0));
    table::inStretches(workers, rows, [&](int worker, std::int64_t first, std::int64_t end) {
        if (first >= end)
            return;
        std::vector<double>& mine = widest[static_cast<size_t>(worker)];
        forEachCell(styles, static_cast<int>(firstRow + first),
                    static_cast<int>(firstRow + end - 1), [&](const PassedCell& c) {
                        if (c.column < firstColumn || c.column > lastColumn ||
                            std::holds_alternative<std::monostate>(c.value))
                            return;
                        const double size =
                            c.style.fontSize > 0 ? c.style.fontSize : kWorkbookPoints;
                        const QString text = shownText(c.value, c.style);
                        // A wrapped text can break between words, so only its longest unbroken
                        // piece asks for room.
                        const double points = c.style.wrap
                                                  ? font.widestUnbroken(text, size, c.style.bold)
                                                  : font.width(text, size, c.style.bold);
                        double& w = mine[static_cast<size_t>(c.column - firstColumn)];
                        w = std::max(w, points * 96.0 / 72.0);
                    });
    });
    for (size_t w = 1; w < widest.size(); ++w)
        for (size_t c = 0; c < columns; ++c)
            widest[0][c] = std::max(widest[0][c], widest[w][c]);
    return widest[0];
}

void Worksheet::setFittedWidths(int firstColumn, const std::vector<double>& pixels) {
    for (size_t i = 0; i < pixels.size(); ++i) {
        // The spreadsheet's own margin of the cell, and a little for its rounding.
        const double characters = (pixels[i] * 1.03 + 8) / kDigitPixels;
        // Rounded up to the next quarter character, 10.1 giving 10.25, and held between 3 and 255,
        // the widest column Excel takes.
        widths_[firstColumn + static_cast<int>(i)] =
            std::clamp(std::ceil(characters * 4) / 4, 3.0, 255.0);
    }
}

void Worksheet::fitColumns(int firstColumn, int lastColumn, int firstRow) {
    setFittedWidths(firstColumn, widestPixels(firstColumn, lastColumn, firstRow));
}

void Worksheet::fitRowHeight(int row) {
    const FontMetrics font = FontMetrics::forFamily(kDocumentFont);
    int lines = 1;
    double size = kWorkbookPoints;
    forEachCell(row, row, [&](const PassedCell& c) {
        const double points = c.style.fontSize > 0 ? c.style.fontSize : kWorkbookPoints;
        size = std::max(size, points);
        if (!c.style.wrap)
            return;
        // Words laid on lines as wide as the column inside its margins, as fitColumns gave it.
        double characters = columnWidth(c.column);
        // A merged block gives its first cell the width of all its columns.
        if (const auto merged = merges_.find({row, c.column}); merged != merges_.end())
            for (int m = c.column + 1; m <= merged->second; ++m)
                characters += columnWidth(m);
        // Undoes the factor and margin of setFittedWidths, so both reckon with the same room in a
        // column.
        const double room = (characters * kDigitPixels - 8) / 1.03 * 72.0 / 96.0;
        int taken = 1;
        double line = 0;
        const double blank = font.width(u" ", points, c.style.bold);
        for (const QString& word : shownText(c.value, c.style).split(u' ', Qt::SkipEmptyParts)) {
            const double w = font.width(word, points, c.style.bold);
            // A word wider than the room stays on one line, since only a line already begun is
            // broken. With room for 100, blanks of 3 and words of 40, 50 and 30, the first line
            // reaches 93 and the third word, which would make it 126, starts a second.
            if (line > 0 && line + blank + w > room) {
                ++taken;
                line = w;
            } else {
                line += (line > 0 ? blank : 0) + w;
            }
        }
        lines = std::max(lines, taken);
    });
    // The height grows with the row's largest font: two lines at 11 points give 30, three at 22
    // give 90. A single line leaves the row's height as it was.
    if (lines > 1)
        heights_[row] = lines * kDefaultRowPoints * size / kWorkbookPoints;
}

void Worksheet::mergeAcross(int row, int firstColumn, int lastColumn) {
    // A single column needs no merge; merging again from the same first cell replaces the earlier
    // end.
    if (lastColumn > firstColumn)
        merges_[{row, firstColumn}] = lastColumn;
}

void Worksheet::setColumnWidth(int column, double characters) {
    // Shares its map with the fitted widths, so the later of the two calls decides.
    widths_[column] = characters;
}

double Worksheet::columnWidth(int column) const {
    const auto it = widths_.find(column);
    return it == widths_.end() ? kDefaultColumnWidth : it->second;
}

void Worksheet::insertPicture(int row, int column, const QByteArray& encoded, double scale) {
    pictures_.push_back({row, column, encoded, scale});
}

} // namespace office
