// The floor of a sheet: the cells of a listing's CSV written by libxlsxwriter in its own
// constant_memory mode, rows streamed to the file as they come, no formats but the dates'.
// The CSV is read and its cells parsed into memory first; only the writing is timed.
//
//   xlsx_floor CSV OUT.xlsx TYPES [RUNS]
//
// TYPES holds a letter per column: C text, N number, D date (dd-mm-yyyy), anything else text.
// Prints "seconds S" with the best of RUNS (1) writings, "cells N" read and "rows N" written
// (a sheet holds 1,048,576).

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <variant>
#include <vector>
#include <xlsxwriter.h>

namespace {

struct Day {
    int year, month, day;
};
using Cell = std::variant<std::monostate, std::string, double, Day>;

// A sheet's rows; the lines past them are not written.
constexpr size_t kSheetRows = 1048576;

[[noreturn]] void fail(const std::string& why) {
    std::fprintf(stderr, "xlsx_floor: %s\n", why.c_str());
    std::exit(1);
}

// The fields of the CSV's lines: ';' between them, '"' around one that holds a special
// character, a doubled '"' for a quote inside.
std::vector<std::vector<std::string>> readCsv(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in)
        fail("cannot read " + path);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<std::vector<std::string>> lines;
    std::vector<std::string> fields;
    std::string field;
    bool quoted = false;
    for (size_t i = 0; i < bytes.size(); ++i) {
        const char c = bytes[i];
        if (quoted) {
            if (c == '"' && i + 1 < bytes.size() && bytes[i + 1] == '"') {
                field += '"';
                ++i;
            } else if (c == '"') {
                quoted = false;
            } else {
                field += c;
            }
        } else if (c == '"') {
            quoted = true;
        } else if (c == ';') {
            fields.push_back(std::move(field));
            field.clear();
        } else if (c == '\n' || c == '\r') {
            if (c == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n')
                ++i;
            fields.push_back(std::move(field));
            field.clear();
            lines.push_back(std::move(fields));
            fields.clear();
        } else {
            field += c;
        }
    }
    if (!field.empty() || !fields.empty()) {
        fields.push_back(std::move(field));
        lines.push_back(std::move(fields));
    }
    return lines;
}

Cell cellOf(const std::string& text, char type) {
    if (text.empty())
        return std::monostate{};
    if (type == 'N') {
        char* end = nullptr;
        const double d = std::strtod(text.c_str(), &end);
        if (end && *end == '\0')
            return d;
        return text;
    }
    if (type == 'D' && text.size() == 10 && text[2] == '-' && text[5] == '-')
        return Day{std::atoi(text.c_str() + 6), std::atoi(text.c_str() + 3),
                   std::atoi(text.c_str())};
    return text;
}

double writeOnce(const std::vector<std::vector<Cell>>& rows, const std::string& out) {
    const auto start = std::chrono::steady_clock::now();
    lxw_workbook_options options{};
    options.constant_memory = 1;
    options.use_zip64 = 1;
    lxw_workbook* book = workbook_new_opt(out.c_str(), &options);
    if (!book)
        fail("cannot write " + out);
    lxw_worksheet* sheet = workbook_add_worksheet(book, nullptr);
    lxw_format* date = workbook_add_format(book);
    format_set_num_format(date, "dd-mm-yyyy");
    for (size_t r = 0; r < rows.size() && r < kSheetRows; ++r) {
        const auto row = static_cast<lxw_row_t>(r);
        for (size_t c = 0; c < rows[r].size(); ++c) {
            const auto col = static_cast<lxw_col_t>(c);
            const Cell& cell = rows[r][c];
            if (const auto* s = std::get_if<std::string>(&cell))
                worksheet_write_string(sheet, row, col, s->c_str(), nullptr);
            else if (const auto* d = std::get_if<double>(&cell))
                worksheet_write_number(sheet, row, col, *d, nullptr);
            else if (const auto* day = std::get_if<Day>(&cell)) {
                lxw_datetime when{day->year, day->month, day->day, 0, 0, 0};
                worksheet_write_datetime(sheet, row, col, &when, date);
            }
        }
    }
    if (workbook_close(book) != LXW_NO_ERROR)
        fail("cannot write " + out);
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 4)
        fail("usage: xlsx_floor CSV OUT.xlsx TYPES [RUNS]");
    const std::string types = argv[3];
    const int runs = argc > 4 ? std::max(1, std::atoi(argv[4])) : 1;
    const auto lines = readCsv(argv[1]);
    std::vector<std::vector<Cell>> rows;
    rows.reserve(lines.size());
    long long cells = 0;
    for (size_t r = 0; r < lines.size(); ++r) {
        std::vector<Cell> row;
        row.reserve(lines[r].size());
        for (size_t c = 0; c < lines[r].size(); ++c)
            row.push_back(r == 0 ? Cell(lines[r][c])
                                 : cellOf(lines[r][c], c < types.size() ? types[c] : 'C'));
        cells += static_cast<long long>(row.size());
        rows.push_back(std::move(row));
    }
    double best = 0;
    for (int i = 0; i < runs; ++i) {
        const double s = writeOnce(rows, argv[2]);
        best = i == 0 ? s : std::min(best, s);
    }
    std::printf("seconds %.4f\ncells %lld\nrows %zu\n", best, cells,
                std::min(rows.size(), kSheetRows));
    return 0;
}
