#include "platform/office/xlsx_writer.h"

#include "platform/core/in_order.h"
#include "platform/core/safe_file.h"
#include "platform/core/user_error.h"
#include "platform/office/c_numeric_locale.h"
#include "platform/office/quiet_standard_error.h"
#include "platform/office/sheet_print.h"
#include "platform/office/sheet_splice.h"
#include "platform/office/zip_reader.h"
#include "platform/office/zip_writer.h"
#include "platform/table/in_stretches.h"

#include <QFile>
#include <QFileInfo>
#include <QStringEncoder>
#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdint>
#include <limits>
#include <map>
#include <optional>
#include <xlsxwriter.h>

namespace office {

namespace {

// Excel's spelling, where mm is the month. shownText() has the same ten-character shape in Qt's
// spelling, dd-MM-yyyy, and the two must change together.
const QString dateFormat = QStringLiteral("dd-mm-yyyy");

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

Worksheet& XlsxWorkbook::addSheet(const QString& name) {
    // Held by pointer so that the returned reference stays valid when later sheets make the vector
    // grow.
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

// The row the library is writing, not yet put out, and the formats of its row and cells in
// the order the library numbers them when it puts the row out.
struct OpenRow {
    int row = -1;
    std::vector<lxw_format*> formats;

    void touch(int at, lxw_format* format) {
        if (at != row)
            *this = {at, {}};
        formats.push_back(format);
    }
    // Numbers the formats as the library will: rows written apart before it puts the row out
    // then number theirs after, as they come after it.
    void number() {
        for (lxw_format* format : formats)
            if (format)
                lxw_format_get_xf_index(format);
        formats.clear();
    }
};

// The rows given a style or a height of their own, set as the pass over the cells reaches
// them: with rows streamed, a row's settings go before its cells.
class RowSettings {
public:
    RowSettings(lxw_worksheet* ws, const Worksheet& sheet, Formats& formats) : ws_(ws) {
        for (const auto& [row, style] : sheet.rowStyles()) {
            const auto height = sheet.rowHeights().find(row);
            rows_[row] = {height == sheet.rowHeights().end() ? LXW_DEF_ROW_HEIGHT : height->second,
                          formats.get(style, false)};
        }
        for (const auto& [row, height] : sheet.rowHeights())
            rows_.try_emplace(row, Setting{height, nullptr});
        next_ = rows_.begin();
    }

    // Sets every row up to `row`; returns the first fault.
    lxw_error upTo(int row, OpenRow& open) {
        lxw_error first = LXW_NO_ERROR;
        for (; next_ != rows_.end() && next_->first <= row; ++next_) {
            const lxw_error e = worksheet_set_row(ws_, static_cast<lxw_row_t>(next_->first),
                                                  next_->second.height, next_->second.format);
            open.touch(next_->first, next_->second.format);
            if (first == LXW_NO_ERROR)
                first = e;
        }
        return first;
    }

private:
    struct Setting {
        double height = LXW_DEF_ROW_HEIGHT;
        lxw_format* format = nullptr;
    };
    lxw_worksheet* ws_;
    std::map<int, Setting> rows_;
    std::map<int, Setting>::iterator next_;
};

// Rows taken at a time by a thread that makes their cells ready.
constexpr int kRowsAPiece = 4096;

// A run of rows' cells made ready for the library on a thread of their own, their texts in
// UTF-8, so that the writing thread only hands them over.
struct ReadyRows {
    enum class Kind : std::uint8_t { Empty, Text, Number, Date, Formula };
    struct Cell {
        int row = 0;
        int column = 0;
        int style = 0;
        Kind kind = Kind::Empty;
        double number = 0; // a Number, a Formula's value
        QDate date;
        size_t text = 0; // a Text, a Formula: where its UTF-8, ended by a NUL, lies in texts
    };
    std::vector<Cell> cells;
    std::vector<char> texts;
};

ReadyRows readyRows(const Worksheet& sheet, const SheetStyles& styles, int firstRow, int lastRow) {
    ReadyRows out;
    auto put = [&out](QStringView text) {
        QStringEncoder utf8(QStringEncoder::Utf8);
        const size_t at = out.texts.size();
        out.texts.resize(at + static_cast<size_t>(utf8.requiredSpace(text.size())) + 1);
        char* end = utf8.appendToBuffer(out.texts.data() + at, text);
        *end = '\0';
        out.texts.resize(static_cast<size_t>(end + 1 - out.texts.data()));
        return at;
    };
    sheet.forEachCell(styles, firstRow, lastRow, [&](const Worksheet::PassedCell& c) {
        ReadyRows::Cell cell;
        cell.row = c.row;
        cell.column = c.column;
        cell.style = c.styleIndex;
        if (const auto* text = std::get_if<QString>(&c.value); text && !text->isEmpty()) {
            cell.kind = ReadyRows::Kind::Text;
            cell.text = put(*text);
        } else if (const auto* number = std::get_if<double>(&c.value)) {
            cell.kind = ReadyRows::Kind::Number;
            cell.number = *number;
        } else if (const auto* date = std::get_if<QDate>(&c.value)) {
            cell.kind = ReadyRows::Kind::Date;
            cell.date = *date;
        } else if (const auto* formula = std::get_if<Formula>(&c.value)) {
            cell.kind = ReadyRows::Kind::Formula;
            cell.number = formula->value;
            cell.text = put(formula->text);
        }
        out.cells.push_back(cell);
    });
    return out;
}

// Writes one sheet; returns the first libxlsxwriter error, LXW_NO_ERROR when all went in.
// Its cells go in row after row, as a streamed sheet needs them, counted to `progress`, which
// may throw core::JobCancelled between them; threads make the next rows ready meanwhile. The
// runs of `splice` (when there is one) are written apart, once the library has a cell before
// them (from there on the sheet's dimension is theirs and the library's together).
lxw_error writeSheet(lxw_worksheet* ws, const Worksheet& sheet, Formats& formats,
                     const core::Progress& progress, SheetSplice* splice) {
    lxw_error first = LXW_NO_ERROR;
    auto note = [&first](lxw_error e) {
        if (first == LXW_NO_ERROR)
            first = e;
    };
    worksheet_gridlines(ws, sheet.gridlinesShown() ? LXW_SHOW_SCREEN_GRIDLINES
                                                   : LXW_HIDE_ALL_GRIDLINES);
    RowSettings rowSettings(ws, sheet, formats);
    for (const auto& [column, width] : sheet.columnWidths())
        note(worksheet_set_column(ws, column, column, width, nullptr));
    // The cells a merge covers after its first show the first one's value.
    const auto& merges = sheet.merges();
    auto covered = [&merges](int row, int column) {
        auto it = merges.upper_bound({row, column});
        if (it == merges.begin())
            return false;
        --it;
        return it->first.first == row && it->first.second < column && column <= it->second;
    };
    const SheetStyles styles = sheet.cellStyles();
    // The format of each style, plain and for a date, made as first needed.
    std::vector<std::array<std::optional<lxw_format*>, 2>> made(styles.styles().size());
    auto formatOf = [&](int style, bool date) {
        auto& format = made[static_cast<size_t>(style)][date ? 1 : 0];
        if (!format)
            format = formats.get(styles.styles()[static_cast<size_t>(style)], date);
        return *format;
    };
    const int rows = sheet.lastRow() + 1;
    progress.stage(kSheetWriteStage, rows);
    int rowSet = -1;
    OpenRow open;
    bool counted = false; // a cell the library counts in the dimension
    auto wrote = [&](lxw_error e) {
        counted = counted || e == LXW_NO_ERROR;
        note(e);
    };
    auto write = [&](const ReadyRows& ready) {
        for (const ReadyRows::Cell& c : ready.cells) {
            if (c.row != rowSet) {
                // Every row before this one is written.
                if (c.row > 0)
                    progress.tick(c.row);
                note(rowSettings.upTo(c.row, open));
                rowSet = c.row;
            }
            const auto row = static_cast<lxw_row_t>(c.row);
            const auto col = static_cast<lxw_col_t>(c.column);
            lxw_format* format = formatOf(c.style, c.kind == ReadyRows::Kind::Date);
            const char* text = c.kind == ReadyRows::Kind::Text || c.kind == ReadyRows::Kind::Formula
                                   ? ready.texts.data() + c.text
                                   : nullptr;
            if (!merges.empty() && covered(c.row, c.column))
                continue; // written with the merge, in its format
            open.touch(c.row, format);
            if (!merges.empty()) {
                if (const auto merged = merges.find({c.row, c.column}); merged != merges.end()) {
                    wrote(worksheet_merge_range(
                        ws, row, col, row, static_cast<lxw_col_t>(merged->second),
                        c.kind == ReadyRows::Kind::Text ? text : "", format));
                    continue;
                }
            }
            switch (c.kind) {
            case ReadyRows::Kind::Text:
                wrote(worksheet_write_string(ws, row, col, text, format));
                break;
            case ReadyRows::Kind::Number:
                wrote(worksheet_write_number(ws, row, col, c.number, format));
                break;
            case ReadyRows::Kind::Date: {
                lxw_datetime dt{c.date.year(), c.date.month(), c.date.day(), 0, 0, 0.0};
                wrote(worksheet_write_datetime(ws, row, col, &dt, format));
                break;
            }
            case ReadyRows::Kind::Formula:
                wrote(worksheet_write_formula_num(ws, row, col, text, format, c.number));
                break;
            case ReadyRows::Kind::Empty:
                if (format)
                    wrote(worksheet_write_blank(ws, row, col, format));
                break;
            }
        }
    };
    // The library's rows from `firstRow` to `lastRow`.
    auto libraryRows = [&](int firstRow, int lastRow) {
        if (lastRow - firstRow < kRowsAPiece) {
            write(readyRows(sheet, styles, firstRow, lastRow));
            return;
        }
        const int workers = table::workersFor(lastRow - firstRow + 1, 0);
        core::InOrder<ReadyRows> pieces(static_cast<size_t>(workers),
                                        [&write](ReadyRows& ready) { write(ready); });
        for (int from = firstRow; from <= lastRow; from += kRowsAPiece)
            pieces.add([&sheet, &styles, from, lastRow] {
                return readyRows(sheet, styles, from, std::min(lastRow, from + kRowsAPiece - 1));
            });
        pieces.finish();
    };
    // The workbook's number of a style key of the runs, in the order their cells come.
    std::vector<std::optional<int>> xfIndices;
    auto xfIndex = [&](int key) {
        const auto at = static_cast<size_t>(key);
        if (at >= xfIndices.size())
            xfIndices.resize(at + 1);
        if (!xfIndices[at]) {
            lxw_format* format = formatOf(key / 2, key % 2 != 0);
            xfIndices[at] = format ? lxw_format_get_xf_index(format) : 0;
        }
        return *xfIndices[at];
    };
    int from = 0;
    for (size_t r = 0; splice && r < splice->runs().size(); ++r) {
        const SheetSplice::Run& run = splice->runs()[r];
        libraryRows(from, run.firstRow - 1);
        from = run.firstRow;
        if (!counted)
            continue; // the library writes it, having no cell before it
        // What the library would have done by the run's first cell: set the rows before it
        // and put out the last of them.
        note(rowSettings.upTo(run.firstRow - 1, open));
        open.number();
        bool tooLong = false;
        if (!splice->write(r, sheet, styles, xfIndex, progress, tooLong))
            note(tooLong ? LXW_ERROR_MAX_STRING_LENGTH_EXCEEDED
                         : LXW_ERROR_WORKSHEET_INDEX_OUT_OF_RANGE);
        from = run.lastRow + 1;
    }
    libraryRows(from, rows - 1);
    note(rowSettings.upTo(std::numeric_limits<int>::max(), open));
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

XlsxWorkbook::CellWriting XlsxWorkbook::writing() const {
    if (writing_ != CellWriting::ByCount)
        return writing_;
    const bool big = std::any_of(sheets_.begin(), sheets_.end(),
                                 [](const auto& sheet) { return sheet->cellCount() > kHeldCells; });
    return big ? CellWriting::Spliced : CellWriting::Held;
}

void XlsxWorkbook::save(const QString& path, const core::Progress& progress) const {
    // First, while a descriptor is still free for it: the library prints its faults, and
    // running out of descriptors is one of them.
    const QuietStandardError quiet;
    const CellWriting how = writing();
    // The workbook, or what the library writes of it when runs of rows are written apart.
    core::TempTarget target(path);
    std::vector<std::unique_ptr<SheetSplice>> splices;
    if (how == CellWriting::Spliced)
        for (const auto& sheet : sheets_)
            splices.push_back(std::make_unique<SheetSplice>(*sheet, path));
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
        options.constant_memory = how == CellWriting::Held ? 0 : 1;
        std::unique_ptr<lxw_workbook, WorkbookFree> book(
            workbook_new_opt(fileName.constData(), &options));
        if (!book)
            throw UserError(core::writeFaultMessage(path, errno != 0 ? errno : ENOMEM));
        Formats formats(book.get());
        for (size_t i = 0; i < sheets_.size(); ++i) {
            const Worksheet& sheet = *sheets_[i];
            lxw_worksheet* ws =
                workbook_add_worksheet(book.get(), sheet.name().toUtf8().constData());
            if (!ws) {
                fault = QStringLiteral("niewłaściwa nazwa arkusza \"%1\"").arg(sheet.name());
                break;
            }
            errno = 0;
            SheetSplice* splice = i < splices.size() ? splices[i].get() : nullptr;
            if (const lxw_error e = writeSheet(ws, sheet, formats, progress, splice);
                e != LXW_NO_ERROR) {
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
    if (std::none_of(splices.begin(), splices.end(), [](const auto& s) { return s->spliced(); })) {
        target.commit();
        return;
    }
    // Packed again, each sheet's runs in their places.
    ZipPackage package;
    for (const auto& [name, bytes] : readZip(target.tempPath())) {
        const SheetSplice* splice = nullptr;
        for (size_t i = 0; i < splices.size(); ++i)
            if (name == QStringLiteral("xl/worksheets/sheet%1.xml").arg(i + 1))
                splice = splices[i].get();
        if (splice && splice->spliced())
            package.addPieces(name, splice->part(bytes));
        else
            package.add(name, bytes);
    }
    package.save(path, progress, kWorkbookCloseStage);
}

} // namespace office
