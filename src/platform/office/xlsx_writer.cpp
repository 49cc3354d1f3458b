#include "platform/office/xlsx_writer.h"

#include "platform/core/safe_file.h"
#include "platform/core/user_error.h"
#include "platform/office/c_numeric_locale.h"
#include "platform/office/font_metrics.h"
#include "platform/office/quiet_standard_error.h"
#include "platform/office/sheet_print.h"

#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <algorithm>
#include <cerrno>
#include <cmath>
#include <xlsxwriter.h>

namespace office {

namespace {

const QString dateFormat = QStringLiteral("dd-mm-yyyy");
// The size of the workbook's font, which libxlsxwriter names Calibri, and its rows' height.
constexpr double kWorkbookPoints = 11;
constexpr double kDefaultRowPoints = 15;

// Decimals and grouping of a number format such as "#,##0.00"; General gives -1 decimals.
struct NumberShape {
    int decimals = -1;
    bool grouping = false;
};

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
    QLocale c = QLocale::c();
    if (!shape.grouping)
        c.setNumberOptions(QLocale::OmitGroupSeparator);
    else
        c.setNumberOptions({});
    return c.toString(value, 'f', shape.decimals);
}

// The library's faults in Polish; the ones of a file the system could not write are told by
// their system error where there is one.
QString lxwReason(lxw_error e) {
    switch (e) {
    case LXW_ERROR_MEMORY_MALLOC_FAILED:
        return QStringLiteral("za mało pamięci");
    case LXW_ERROR_CREATING_XLSX_FILE:
    case LXW_ERROR_CREATING_TMPFILE:
    case LXW_ERROR_READING_TMPFILE:
    case LXW_ERROR_ZIP_FILE_OPERATION:
    case LXW_ERROR_ZIP_BAD_ZIP_FILE:
    case LXW_ERROR_ZIP_FILE_ADD:
    case LXW_ERROR_ZIP_CLOSE:
        return QStringLiteral("błąd zapisu na dysku");
    case LXW_ERROR_SHEETNAME_LENGTH_EXCEEDED:
    case LXW_ERROR_INVALID_SHEETNAME_CHARACTER:
    case LXW_ERROR_SHEETNAME_START_END_APOSTROPHE:
    case LXW_ERROR_SHEETNAME_ALREADY_USED:
        return QStringLiteral("niewłaściwa nazwa arkusza");
    case LXW_ERROR_32_STRING_LENGTH_EXCEEDED:
    case LXW_ERROR_128_STRING_LENGTH_EXCEEDED:
    case LXW_ERROR_255_STRING_LENGTH_EXCEEDED:
    case LXW_ERROR_MAX_STRING_LENGTH_EXCEEDED:
        return QStringLiteral("tekst jest za długi dla komórki arkusza");
    case LXW_ERROR_WORKSHEET_INDEX_OUT_OF_RANGE:
        return QStringLiteral("za dużo wierszy lub kolumn dla arkusza (najwyżej 1 048 576 "
                              "wierszy i 16 384 kolumny)");
    case LXW_ERROR_IMAGE_DIMENSIONS:
        return QStringLiteral("obraz ma niewłaściwe wymiary");
    default:
        return QStringLiteral("błąd zapisu arkusza nr %1").arg(static_cast<int>(e));
    }
}

} // namespace

Worksheet::Cell& Worksheet::cell(int row, int column) {
    return cells_[{row, column}];
}

void Worksheet::setText(int row, int column, const QString& text) {
    cell(row, column).value = text;
}

void Worksheet::setNumber(int row, int column, double value) {
    cell(row, column).value = value;
}

void Worksheet::setDate(int row, int column, const QDate& date) {
    cell(row, column).value = date;
}

void Worksheet::setFormula(int row, int column, const Formula& formula) {
    cell(row, column).value = formula;
}

template <typename Change>
void Worksheet::change(const CellRange& range, Change change) {
    for (int r = range.firstRow; r <= range.lastRow; ++r)
        for (int c = range.firstColumn; c <= range.lastColumn; ++c)
            change(cell(r, c).style);
}

void Worksheet::setBold(const CellRange& range, bool bold) {
    change(range, [bold](CellStyle& s) { s.bold = bold; });
}

void Worksheet::setFontSize(const CellRange& range, double points) {
    change(range, [points](CellStyle& s) { s.fontSize = points; });
}

void Worksheet::setNumberFormat(const CellRange& range, const QString& format) {
    change(range, [&format](CellStyle& s) { s.numberFormat = format; });
}

void Worksheet::setWrapped(const CellRange& range, bool wrap) {
    change(range, [wrap](CellStyle& s) { s.wrap = wrap; });
}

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
    struct Shown {
        const CellStyle& style;
        QString operator()(std::monostate) const { return {}; }
        QString operator()(const QString& text) const { return text; }
        QString operator()(double value) const { return numberText(value, style.numberFormat); }
        QString operator()(const QDate& date) const {
            return style.numberFormat.isEmpty() ? date.toString(u"dd-MM-yyyy")
                                                : QString(style.numberFormat.size(), u'0');
        }
        QString operator()(const Formula& f) const {
            return numberText(f.value, style.numberFormat);
        }
    };
    return std::visit(Shown{cell.style}, cell.value);
}

void Worksheet::fitColumns(int firstColumn, int lastColumn, int firstRow) {
    if (lastColumn < firstColumn)
        return;
    const FontMetrics font = FontMetrics::forFamily(kDocumentFont);
    std::vector<double> widest(static_cast<size_t>(lastColumn - firstColumn + 1), 0.0); // pixels
    for (const auto& [at, c] : cells_) {
        if (at.second < firstColumn || at.second > lastColumn || at.first < firstRow)
            continue;
        const double size = c.style.fontSize > 0 ? c.style.fontSize : kWorkbookPoints;
        double& w = widest[static_cast<size_t>(at.second - firstColumn)];
        const QString text = shownText(c);
        const double points = c.style.wrap ? font.widestUnbroken(text, size, c.style.bold)
                                           : font.width(text, size, c.style.bold);
        w = std::max(w, points * 96.0 / 72.0);
    }
    for (int column = firstColumn; column <= lastColumn; ++column) {
        // The spreadsheet's own margin of the cell, and a little for its rounding.
        const double pixels = widest[static_cast<size_t>(column - firstColumn)];
        const double characters = (pixels * 1.03 + 8) / kDigitPixels;
        widths_[column] = std::clamp(std::ceil(characters * 4) / 4, 3.0, 255.0);
    }
}

void Worksheet::fitRowHeight(int row) {
    const FontMetrics font = FontMetrics::forFamily(kDocumentFont);
    int lines = 1;
    double size = kWorkbookPoints;
    for (auto it = cells_.lower_bound({row, 0}); it != cells_.end() && it->first.first == row;
         ++it) {
        const Cell& c = it->second;
        const double points = c.style.fontSize > 0 ? c.style.fontSize : kWorkbookPoints;
        size = std::max(size, points);
        if (!c.style.wrap)
            continue;
        // Words laid on lines as wide as the column inside its margins, as fitColumns gave it.
        double characters = columnWidth(it->first.second);
        if (const auto merged = merges_.find(it->first); merged != merges_.end())
            for (int c = it->first.second + 1; c <= merged->second; ++c)
                characters += columnWidth(c);
        const double room = (characters * kDigitPixels - 8) / 1.03 * 72.0 / 96.0;
        int taken = 1;
        double line = 0;
        const double blank = font.width(u" ", points, c.style.bold);
        for (const QString& word : shownText(c).split(u' ', Qt::SkipEmptyParts)) {
            const double w = font.width(word, points, c.style.bold);
            if (line > 0 && line + blank + w > room) {
                ++taken;
                line = w;
            } else {
                line += (line > 0 ? blank : 0) + w;
            }
        }
        lines = std::max(lines, taken);
    }
    if (lines > 1)
        heights_[row] = lines * kDefaultRowPoints * size / kWorkbookPoints;
}

void Worksheet::mergeAcross(int row, int firstColumn, int lastColumn) {
    if (lastColumn > firstColumn)
        merges_[{row, firstColumn}] = lastColumn;
}

void Worksheet::setColumnWidth(int column, double characters) {
    widths_[column] = characters;
}

double Worksheet::columnWidth(int column) const {
    const auto it = widths_.find(column);
    return it == widths_.end() ? kDefaultColumnWidth : it->second;
}

void Worksheet::insertPicture(int row, int column, const QByteArray& encoded, double scale) {
    pictures_.push_back({row, column, encoded, scale});
}

namespace {

// Whole pixels of the digit and the padding, as Excel draws a width; the exact width of
// Calibri's 11-point digit (1038 of 2048 units) and the padding, as LibreOffice does.
double wholePixelPoints(double characters) {
    const double pixels =
        std::trunc((256 * characters + std::trunc(128 / kDigitPixels)) / 256 * kDigitPixels);
    return pixels * 72.0 / 96.0;
}

double exactDigitPoints(double characters) {
    return characters * kWorkbookPoints * 1038.0 / 2048.0 + 5 * 72.0 / 96.0;
}

} // namespace

double columnPoints(double characters) {
    return std::max(wholePixelPoints(characters), exactDigitPoints(characters));
}

double narrowColumnPoints(double characters) {
    return std::min(wholePixelPoints(characters), exactDigitPoints(characters));
}

Worksheet& XlsxWorkbook::addSheet(const QString& name) {
    sheets_.push_back(std::make_unique<Worksheet>(name));
    return *sheets_.back();
}

namespace {

// One libxlsxwriter format per distinct style; the workbook owns and frees them.
class Formats {
public:
    explicit Formats(lxw_workbook* book) : book_(book) {}

    lxw_format* get(const CellStyle& style, bool date) {
        CellStyle key = style;
        if (date && key.numberFormat.isEmpty())
            key.numberFormat = dateFormat;
        if (key == CellStyle{})
            return nullptr;
        for (const auto& [known, format] : made_)
            if (known == key)
                return format;
        lxw_format* format = workbook_add_format(book_);
        if (key.bold)
            format_set_bold(format);
        if (key.fontSize > 0)
            format_set_font_size(format, key.fontSize);
        if (!key.numberFormat.isEmpty())
            format_set_num_format(format, key.numberFormat.toUtf8().constData());
        if (key.wrap)
            format_set_text_wrap(format);
        made_.emplace_back(key, format);
        return format;
    }

private:
    lxw_workbook* book_;
    std::vector<std::pair<CellStyle, lxw_format*>> made_;
};

// Page breaks as libxlsxwriter takes them: zero ends the list, so a break before the first row
// or column (no break at all) is left out; empty when there are none.
template <typename Index>
std::vector<Index> breakList(const std::vector<int>& breaks) {
    std::vector<Index> out;
    for (int b : breaks)
        if (b > 0)
            out.push_back(static_cast<Index>(b));
    if (!out.empty())
        out.push_back(0);
    return out;
}

lxw_error writePageSetup(lxw_worksheet* ws, const PageSetup& p) {
    lxw_error first = LXW_NO_ERROR;
    auto note = [&first](lxw_error e) {
        if (first == LXW_NO_ERROR)
            first = e;
    };
    constexpr uint8_t a4 = 9;
    worksheet_set_paper(ws, a4);
    worksheet_set_margins(ws, kSideMarginInches, kSideMarginInches, kTopMarginInches,
                          kTopMarginInches);
    if (p.landscape)
        worksheet_set_landscape(ws);
    if (p.acrossFirst)
        worksheet_print_across(ws);
    if (p.fitToWidth > 0)
        worksheet_fit_to_pages(ws, static_cast<uint16_t>(p.fitToWidth), 0);
    else if (p.scale != 100)
        worksheet_set_print_scale(ws, static_cast<uint16_t>(std::clamp(p.scale, 10, 400)));
    if (p.printArea)
        note(worksheet_print_area(ws, static_cast<lxw_row_t>(p.printArea->firstRow),
                                  static_cast<lxw_col_t>(p.printArea->firstColumn),
                                  static_cast<lxw_row_t>(p.printArea->lastRow),
                                  static_cast<lxw_col_t>(p.printArea->lastColumn)));
    if (p.repeatFirstRow >= 0)
        note(worksheet_repeat_rows(
            ws, static_cast<lxw_row_t>(p.repeatFirstRow),
            static_cast<lxw_row_t>(std::max(p.repeatLastRow, p.repeatFirstRow))));
    if (p.repeatColumns > 0)
        note(worksheet_repeat_columns(ws, 0, static_cast<lxw_col_t>(p.repeatColumns - 1)));
    if (auto rows = breakList<lxw_row_t>(p.rowBreaks); !rows.empty())
        note(worksheet_set_h_pagebreaks(ws, rows.data()));
    if (auto columns = breakList<lxw_col_t>(p.columnBreaks); !columns.empty())
        note(worksheet_set_v_pagebreaks(ws, columns.data()));
    return first;
}

// Writes one sheet; returns the first libxlsxwriter error, LXW_NO_ERROR when all went in.
// Counts its rows to `progress`, which may throw core::JobCancelled between them.
lxw_error writeSheet(lxw_worksheet* ws, const Worksheet& sheet, Formats& formats,
                     const core::Progress& progress) {
    lxw_error first = LXW_NO_ERROR;
    auto note = [&first](lxw_error e) {
        if (first == LXW_NO_ERROR)
            first = e;
    };
    worksheet_gridlines(ws, sheet.gridlinesShown() ? LXW_SHOW_SCREEN_GRIDLINES
                                                   : LXW_HIDE_ALL_GRIDLINES);
    for (const auto& [row, style] : sheet.rowStyles()) {
        const auto height = sheet.rowHeights().find(row);
        note(worksheet_set_row(
            ws, row, height == sheet.rowHeights().end() ? LXW_DEF_ROW_HEIGHT : height->second,
            formats.get(style, false)));
    }
    for (const auto& [row, height] : sheet.rowHeights())
        if (!sheet.rowStyles().contains(row))
            note(worksheet_set_row(ws, row, height, nullptr));
    for (const auto& [column, width] : sheet.columnWidths())
        note(worksheet_set_column(ws, column, column, width, nullptr));
    // The cells a merge covers after its first show the first one's value.
    auto covered = [&sheet](int row, int column) {
        const auto& merges = sheet.merges();
        auto it = merges.upper_bound({row, column});
        if (it == merges.begin())
            return false;
        --it;
        return it->first.first == row && it->first.second < column && column <= it->second;
    };
    const int rows = sheet.cells().empty() ? 0 : sheet.cells().rbegin()->first.first + 1;
    progress.stage(kSheetWriteStage, rows);
    int lastRow = -1;
    for (const auto& [at, cell] : sheet.cells()) {
        if (at.first != lastRow) {
            // Every row before this one is written.
            progress.tick(at.first);
            lastRow = at.first;
        }
        const auto row = static_cast<lxw_row_t>(at.first);
        const auto col = static_cast<lxw_col_t>(at.second);
        const bool isDate = std::holds_alternative<QDate>(cell.value);
        lxw_format* format = formats.get(cell.style, isDate);
        if (covered(at.first, at.second))
            continue;
        if (const auto merged = sheet.merges().find(at); merged != sheet.merges().end()) {
            const auto* text = std::get_if<QString>(&cell.value);
            note(worksheet_merge_range(ws, row, col, row, static_cast<lxw_col_t>(merged->second),
                                       text ? text->toUtf8().constData() : "", format));
            continue;
        }
        if (const auto* text = std::get_if<QString>(&cell.value)) {
            note(text->isEmpty()
                     ? worksheet_write_blank(ws, row, col, format)
                     : worksheet_write_string(ws, row, col, text->toUtf8().constData(), format));
        } else if (const auto* number = std::get_if<double>(&cell.value)) {
            note(worksheet_write_number(ws, row, col, *number, format));
        } else if (const auto* date = std::get_if<QDate>(&cell.value)) {
            lxw_datetime dt{date->year(), date->month(), date->day(), 0, 0, 0.0};
            note(worksheet_write_datetime(ws, row, col, &dt, format));
        } else if (const auto* formula = std::get_if<Formula>(&cell.value)) {
            note(worksheet_write_formula_num(ws, row, col, formula->text.toUtf8().constData(),
                                             format, formula->value));
        } else if (format) {
            note(worksheet_write_blank(ws, row, col, format));
        }
    }
    for (const auto& picture : sheet.pictures()) {
        lxw_image_options options{};
        options.x_scale = picture.scale;
        options.y_scale = picture.scale;
        note(worksheet_insert_image_buffer_opt(
            ws, static_cast<lxw_row_t>(picture.row), static_cast<lxw_col_t>(picture.column),
            reinterpret_cast<const unsigned char*>(picture.encoded.constData()),
            static_cast<size_t>(picture.encoded.size()), &options));
    }
    if (const auto [row, column] = sheet.frozenPanes(); row > 0 || column > 0)
        worksheet_freeze_panes(ws, static_cast<lxw_row_t>(row), static_cast<lxw_col_t>(column));
    progress.tick(rows);
    note(writePageSetup(ws, sheet.pageSetup()));
    return first;
}

// Frees a workbook that is not closed: a write stopped part way.
struct WorkbookFree {
    void operator()(lxw_workbook* book) const { lxw_workbook_free(book); }
};

} // namespace

void XlsxWorkbook::save(const QString& path, const core::Progress& progress) const {
    // First, while a descriptor is still free for it: the library prints its faults, and
    // running out of descriptors is one of them.
    const QuietStandardError quiet;
    core::TempTarget target(path);
    QString fault;
    int systemFault = 0;
    {
        const CNumericLocale cNumbers;
        // libxlsxwriter opens the file by a byte name; on Windows it expects UTF-8.
        const auto bytesOf = [](const QString& name) {
#ifdef _WIN32
            return name.toUtf8();
#else
            return QFile::encodeName(name);
#endif
        };
        const QByteArray fileName = bytesOf(target.tempPath());
        // Its working files go on the target's disk: a full disk is then the target's.
        QByteArray folder = bytesOf(QFileInfo(target.tempPath()).absolutePath());
        lxw_workbook_options options{};
        options.tmpdir = folder.data();
        std::unique_ptr<lxw_workbook, WorkbookFree> book(
            workbook_new_opt(fileName.constData(), &options));
        if (!book)
            throw UserError(core::writeFaultMessage(path, errno != 0 ? errno : ENOMEM));
        Formats formats(book.get());
        for (const auto& sheet : sheets_) {
            lxw_worksheet* ws =
                workbook_add_worksheet(book.get(), sheet->name().toUtf8().constData());
            if (!ws) {
                fault = QStringLiteral("niewłaściwa nazwa arkusza \"%1\"").arg(sheet->name());
                break;
            }
            errno = 0;
            if (const lxw_error e = writeSheet(ws, *sheet, formats, progress); e != LXW_NO_ERROR) {
                // A picture goes to a working file at once: a full disk shows here.
                systemFault = core::writeFault(errno, target.tempPath());
                fault = lxwReason(e);
                break;
            }
        }
        if (fault.isEmpty())
            progress.stage(kWorkbookCloseStage);
        // Closing writes the file and frees the workbook, also after a fault above.
        errno = 0;
        const lxw_error closed = workbook_close(book.release());
        if (fault.isEmpty() && closed != LXW_NO_ERROR) {
            systemFault = core::writeFault(errno, target.tempPath());
            fault = lxwReason(closed);
        }
    }
    if (systemFault != 0)
        throw UserError(core::writeFaultMessage(path, systemFault));
    if (!fault.isEmpty())
        throw UserError(core::cannotWriteMessage(path, fault));
    // "Anuluj" while the file was packed leaves no file either.
    progress.check();
    target.commit();
}

} // namespace office
