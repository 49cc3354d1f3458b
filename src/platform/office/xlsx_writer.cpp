#include "platform/office/xlsx_writer.h"

#include "platform/core/safe_file.h"
#include "platform/core/user_error.h"
#include "platform/office/c_numeric_locale.h"
#include "platform/office/quiet_standard_error.h"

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

void Worksheet::setRowStyle(int row, const CellStyle& style) {
    rowStyles_[row] = style;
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

void Worksheet::fitColumns(int firstColumn, int lastColumn) {
    for (int column = firstColumn; column <= lastColumn; ++column) {
        double widest = 0;
        for (const auto& [at, c] : cells_) {
            if (at.second != column)
                continue;
            // Width units are digits of the default 11-point font; bold draws a little wider.
            const double size = c.style.fontSize > 0 ? c.style.fontSize : 11.0;
            const double scale = size / 11.0 * (c.style.bold ? 1.1 : 1.0);
            widest = std::max(widest, shownText(c).size() * scale);
        }
        widths_[column] = std::clamp(widest + 1.5, 3.0, 255.0);
    }
}

void Worksheet::setColumnWidth(int column, double characters) {
    widths_[column] = characters;
}

void Worksheet::insertPicture(int row, int column, const QByteArray& encoded) {
    pictures_.push_back({row, column, encoded});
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
        made_.emplace_back(key, format);
        return format;
    }

private:
    lxw_workbook* book_;
    std::vector<std::pair<CellStyle, lxw_format*>> made_;
};

// Writes one sheet; returns the first libxlsxwriter error, LXW_NO_ERROR when all went in.
lxw_error writeSheet(lxw_worksheet* ws, const Worksheet& sheet, Formats& formats) {
    lxw_error first = LXW_NO_ERROR;
    auto note = [&first](lxw_error e) {
        if (first == LXW_NO_ERROR)
            first = e;
    };
    worksheet_gridlines(ws, sheet.gridlinesShown() ? LXW_SHOW_SCREEN_GRIDLINES
                                                   : LXW_HIDE_ALL_GRIDLINES);
    for (const auto& [row, style] : sheet.rowStyles())
        note(worksheet_set_row(ws, row, LXW_DEF_ROW_HEIGHT, formats.get(style, false)));
    for (const auto& [column, width] : sheet.columnWidths())
        note(worksheet_set_column(ws, column, column, width, nullptr));
    for (const auto& [at, cell] : sheet.cells()) {
        const auto row = static_cast<lxw_row_t>(at.first);
        const auto col = static_cast<lxw_col_t>(at.second);
        const bool isDate = std::holds_alternative<QDate>(cell.value);
        lxw_format* format = formats.get(cell.style, isDate);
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
    for (const auto& picture : sheet.pictures())
        note(worksheet_insert_image_buffer(
            ws, static_cast<lxw_row_t>(picture.row), static_cast<lxw_col_t>(picture.column),
            reinterpret_cast<const unsigned char*>(picture.encoded.constData()),
            static_cast<size_t>(picture.encoded.size())));
    return first;
}

} // namespace

void XlsxWorkbook::save(const QString& path) const {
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
        lxw_workbook* book = workbook_new_opt(fileName.constData(), &options);
        if (!book)
            throw UserError(core::writeFaultMessage(path, errno != 0 ? errno : ENOMEM));
        Formats formats(book);
        for (const auto& sheet : sheets_) {
            lxw_worksheet* ws = workbook_add_worksheet(book, sheet->name().toUtf8().constData());
            if (!ws) {
                fault = QStringLiteral("niewłaściwa nazwa arkusza \"%1\"").arg(sheet->name());
                break;
            }
            errno = 0;
            if (const lxw_error e = writeSheet(ws, *sheet, formats); e != LXW_NO_ERROR) {
                // A picture goes to a working file at once: a full disk shows here.
                systemFault = core::writeFault(errno, target.tempPath());
                fault = lxwReason(e);
                break;
            }
        }
        // Closing writes the file and frees the workbook, also after a fault above.
        errno = 0;
        const lxw_error closed = workbook_close(book);
        if (fault.isEmpty() && closed != LXW_NO_ERROR) {
            systemFault = core::writeFault(errno, target.tempPath());
            fault = lxwReason(closed);
        }
    }
    if (systemFault != 0)
        throw UserError(core::writeFaultMessage(path, systemFault));
    if (!fault.isEmpty())
        throw UserError(core::cannotWriteMessage(path, fault));
    target.commit();
}

} // namespace office
