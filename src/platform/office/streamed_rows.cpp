/*
 * Builds the XML of a stretch of rows in one pass over their cells. streamedRows hands each cell
 * the sheet passes to a RowsOut, which opens and closes row elements as the row number changes and
 * appends to the result's string. Cells have to come row by row, since a row is closed as soon as
 * another begins. Styles are only noted as positions in that string, and each call fills its own
 * result, so calls share nothing but the sheet and styles they read.
 */
#include "platform/office/streamed_rows.h"

#include <QStringEncoder>
#include <algorithm>
#include <charconv>
#include <cstdio>
#include <string_view>
#include <xlsxwriter.h>

namespace office {

namespace {

// The most characters a cell's text holds.
constexpr size_t kTextLength = 32767;

void appendInt(std::string& out, long long n) {
    char digits[24];
    const auto end = std::to_chars(digits, digits + sizeof digits, n).ptr;
    out.append(digits, end);
}

// Letters are found last first and then reversed, in a base 26 without a zero: column 27 is 28
// counted from one, giving B, then (28 - 1) / 26 = 1 gives A, so the result is AB.
void appendReference(std::string& out, int row, int column) {
    char letters[4];
    int n = 0;
    for (int c = column + 1; c > 0 && n < 4; c = (c - 1) / 26)
        letters[n++] = static_cast<char>('A' + (c - 1) % 26);
    while (n > 0)
        out += letters[--n];
    appendInt(out, row + 1LL);
}

// A number as the library writes it: printf's %.16G.
void appendNumber(std::string& out, double value) {
    char text[48];
    const auto end =
        std::to_chars(text, text + sizeof text, value, std::chars_format::general, 16).ptr;
    // to_chars writes a lower-case exponent, so 1e+20 is turned into 1E+20 here.
    for (const char* p = text; p != end; ++p)
        out += *p >= 'a' && *p <= 'z' ? static_cast<char>(*p - 'a' + 'A') : *p;
}

// Text as element content: the markup characters as entities and, where `controls`, the
// control characters XML cannot hold as _xHHHH_, as a spreadsheet program reads them back.
void appendEscaped(std::string& out, std::string_view text, bool controls) {
    size_t plain = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        // Read as unsigned, the bytes of multi-byte UTF-8 characters are 0x80 and up and never
        // taken for control characters; a carriage return becomes _x000D_.
        const auto c = static_cast<unsigned char>(text[i]);
        const bool control = controls && c < 0x20 && c != '\t' && c != '\n';
        if (c != '&' && c != '<' && c != '>' && !control)
            continue;
        out.append(text, plain, i - plain);
        plain = i + 1;
        if (c == '&') {
            out += "&amp;";
        } else if (c == '<') {
            out += "&lt;";
        } else if (c == '>') {
            out += "&gt;";
        } else {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "_x%04X_", c);
            out += escaped;
        }
    }
    out.append(text, plain, std::string_view::npos);
}

bool isBlank(char c) {
    return c == ' ' || c == '\t' || c == '\n';
}

// Counts code points by leaving out UTF-8's continuation bytes, so a euro sign of three bytes is
// one character.
size_t characters(std::string_view utf8) {
    return static_cast<size_t>(std::count_if(utf8.begin(), utf8.end(), [](char c) {
        return (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    }));
}

class RowsOut {
public:
    explicit RowsOut(StreamedRows& out) : out_(out) {}

    void cell(const Worksheet::PassedCell& c) {
        const auto* text = std::get_if<QString>(&c.value);
        const bool date = std::holds_alternative<QDate>(c.value);
        const bool empty =
            std::holds_alternative<std::monostate>(c.value) || (text && text->isEmpty());
        if (empty && c.styleIndex == 0)
            return; // a blank without a format: the library leaves it out
        // Refusals are decided before anything is appended, so the XML never holds half a cell or
        // a row opened for a refused one; the pass goes on with the next cell.
        if (c.column < 0 || c.column >= kSheetColumns) {
            out_.refused = true;
            return;
        }
        if (text && !empty) {
            utf8(*text);
            if (characters(bytes_) > kTextLength) {
                out_.refused = out_.tooLong = true;
                return;
            }
        }
        open(c.row);
        std::string& xml = out_.xml;
        xml += "<c r=\"";
        appendReference(xml, c.row, c.column);
        xml += '"';
        // The slot is the place right after the reference's closing quote. Style 3 gives key 6, or
        // 7 for a date; a date of the default style still gets key 1, while key 0 needs no slot.
        if (const int key = c.styleIndex * 2 + (date ? 1 : 0); key != 0)
            out_.styleSlots.push_back({xml.size(), key});
        if (empty) {
            xml += "/>";
        } else if (text) {
            xml += " t=\"inlineStr\"><is><t";
            if (isBlank(bytes_.front()) || isBlank(bytes_.back()))
                xml += " xml:space=\"preserve\"";
            xml += '>';
            appendEscaped(xml, bytes_, true);
            xml += "</t></is></c>";
        } else if (const auto* number = std::get_if<double>(&c.value)) {
            xml += "><v>";
            appendNumber(xml, *number);
            xml += "</v></c>";
        } else if (date) {
            const QDate& d = std::get<QDate>(c.value);
            lxw_datetime when{d.year(), d.month(), d.day(), 0, 0, 0.0};
            xml += "><v>";
            appendNumber(xml, lxw_datetime_to_excel_datetime(&when));
            xml += "</v></c>";
        } else if (const auto* formula = std::get_if<Formula>(&c.value)) {
            utf8(formula->text);
            std::string_view f = bytes_;
            // One leading equals sign is dropped, as the file format stores a formula without it.
            if (!f.empty() && f.front() == '=')
                f.remove_prefix(1);
            xml += "><f>";
            appendEscaped(xml, f, false);
            xml += "</f><v>";
            appendNumber(xml, formula->value);
            xml += "</v></c>";
        }
        counted(c.row, c.column);
    }

    void close() {
        if (row_ >= 0)
            out_.xml += "</row>";
        row_ = -1;
    }

private:
    void utf8(const QString& text) {
        QStringEncoder encoder(QStringEncoder::Utf8);
        // requiredSpace is an upper bound, so the buffer is cut afterwards to the bytes really
        // written.
        bytes_.resize(static_cast<size_t>(encoder.requiredSpace(text.size())));
        char* end = encoder.appendToBuffer(bytes_.data(), text);
        bytes_.resize(static_cast<size_t>(end - bytes_.data()));
    }

    void open(int row) {
        if (row == row_)
            return;
        close();
        row_ = row;
        out_.xml += "<row r=\"";
        appendInt(out_.xml, row + 1LL);
        out_.xml += "\">";
    }

    void counted(int row, int column) {
        if (out_.firstRow < 0) {
            out_.firstRow = row;
            out_.firstColumn = out_.lastColumn = column;
        }
        out_.lastRow = row;
        out_.firstColumn = std::min(out_.firstColumn, column);
        out_.lastColumn = std::max(out_.lastColumn, column);
    }

    StreamedRows& out_;
    std::string bytes_;
    int row_ = -1;
};

} // namespace

StreamedRows streamedRows(const Worksheet& sheet, const SheetStyles& styles, int firstRow,
                          int lastRow) {
    StreamedRows out;
    RowsOut rows(out);
    sheet.forEachCell(styles, firstRow, lastRow,
                      [&rows](const Worksheet::PassedCell& c) { rows.cell(c); });
    // The last row has no next one to close it.
    rows.close();
    return out;
}

} // namespace office
