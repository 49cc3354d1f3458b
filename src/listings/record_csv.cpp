#include "listings/record_csv.h"

#include "listings/csv_export.h"
#include "platform/table/field_decode.h"
#include "platform/table/narrow_text.h"
#include "platform/table/record_decoder.h"
#include "platform/table/text.h"

#include <algorithm>
#include <limits>
#include <optional>

namespace listings {

namespace {

bool digit(char c) {
    return c >= '0' && c <= '9';
}

// The stored digits of a number when they are already as the listing writes it: blanks, an
// optional minus, no leading zero, the point and exactly the column's decimals to the end of
// the field, and no negative zero. At most 15 digits, so the double read from them and rounded
// to the decimals gives them back. Returns where the text begins, or nothing.
std::optional<size_t> writtenForm(std::string_view s, int decimals) {
    size_t i = 0;
    while (i < s.size() && s[i] == ' ')
        ++i;
    const size_t begin = i;
    const bool negative = i < s.size() && s[i] == '-';
    if (negative)
        ++i;
    const size_t whole = i;
    bool nonZero = false;
    for (; i < s.size() && digit(s[i]); ++i)
        nonZero = nonZero || s[i] != '0';
    const size_t wholeDigits = i - whole;
    if (wholeDigits == 0 || (wholeDigits > 1 && s[whole] == '0'))
        return std::nullopt;
    size_t fraction = 0;
    if (decimals > 0) {
        if (i == s.size() || s[i] != '.')
            return std::nullopt;
        const size_t from = ++i;
        for (; i < s.size() && digit(s[i]); ++i)
            nonZero = nonZero || s[i] != '0';
        fraction = i - from;
    }
    if (i != s.size() || fraction != static_cast<size_t>(std::max(decimals, 0)) ||
        wholeDigits + fraction > 15 || (negative && !nonZero))
        return std::nullopt;
    return begin;
}

bool leapYear(int y) {
    return y % 4 == 0 && (y % 100 != 0 || y % 400 == 0);
}

int daysIn(int y, int m) {
    static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return m == 2 && leapYear(y) ? 29 : kDays[m - 1];
}

} // namespace

RecordCsv::RecordCsv(std::vector<const table::DbfReader*> tables, std::vector<Source> sources,
                     std::vector<table::Column> columns, const std::vector<int>& joined)
    : columns_(std::move(columns)) {
    tables_.resize(tables.size());
    std::vector<bool> wholePage(tables.size());
    for (size_t t = 0; t < tables.size(); ++t) {
        Table& table = tables_[t];
        table.reader = tables[t];
        // A byte of the table's page goes to the byte of the result's page, then to the CSV.
        const std::array<short, 256> narrow =
            table::NarrowText::standard().bytesFrom(table.reader->codePage());
        wholePage[t] = std::all_of(narrow.begin(), narrow.end(), [](short b) { return b >= 0; });
        for (size_t b = 0; b < 256; ++b) {
            if (narrow[b] >= 0)
                table.bytes[b] = csv::standardBytes()[static_cast<size_t>(narrow[b])];
        }
        csv::markBytesWrittenAsThemselves(table.bytes);
    }
    // The ways the result's columns take their cells straight from the record, and the result
    // writes them from its typed stores; everything else is decoded as it was.
    plans_.resize(sources.size());
    for (size_t c = 0; c < sources.size(); ++c) {
        Plan& plan = plans_[c];
        plan.source = sources[c];
        Table& table = tables_[static_cast<size_t>(plan.source.table)];
        const table::DbfField& f = table.reader->field(plan.source.field);
        const table::Column& column = columns_[c];
        plan.decimals = column.decimals;
        if (f.nullBit < 0 && !column.nullable) {
            if (f.letter == 'C' && !f.binary && wholePage[static_cast<size_t>(plan.source.table)] &&
                column.type == table::FieldType::Character && column.width == f.length &&
                column.width <= std::numeric_limits<std::uint16_t>::max())
                plan.way = Way::Text;
            else if ((f.letter == 'N' || f.letter == 'F') &&
                     (column.type == table::FieldType::Numeric ||
                      column.type == table::FieldType::Float))
                plan.way = Way::Number;
            else if (f.letter == 'D' && column.type == table::FieldType::Date)
                plan.way = Way::Date;
        }
        plan.joined = std::find(joined.begin(), joined.end(), static_cast<int>(c)) != joined.end();
        plan.second = c > 0 && plans_[c - 1].joined;
        rowRoom_ += static_cast<size_t>(f.length) + 1;
    }
    // The texts of a joined pair are read straight only when both can be.
    for (size_t c = 0; c + 1 < plans_.size(); ++c) {
        if (plans_[c].joined && (plans_[c].way != Way::Text || plans_[c + 1].way != Way::Text ||
                                 plans_[c].source.table != plans_[c + 1].source.table))
            plans_[c].way = plans_[c + 1].way = Way::Decoded;
    }
    for (size_t c = 0; c < plans_.size(); ++c) {
        const Plan& plan = plans_[c];
        Table& table = tables_[static_cast<size_t>(plan.source.table)];
        if (plan.way == Way::Decoded) {
            const table::DbfField& f = table.reader->field(plan.source.field);
            table.decodedFields.push_back(plan.source.field);
            table.decodedColumns.push_back(static_cast<int>(c));
            table.memo = table.memo || f.letter == 'M';
            decoded_ = true;
        }
    }
    // A row without a table's record shows that table's columns blank, as the result does.
    table::WorkTable blank(QString(), columns_);
    for (int c = 0; c < blank.columnCount(); ++c)
        blank.appendCell(c, table::Value());
    blank.rowAppended();
    const CsvCells cells(blank);
    for (size_t c = 0; c < plans_.size(); ++c) {
        csv::Sink sink(plans_[c].missing);
        if (plans_[c].joined)
            putJoined(sink, c, nullptr, &blank, 0);
        else
            cells.put(sink, 0, static_cast<int>(c));
    }
}

void RecordCsv::putJoined(csv::Sink& sink, size_t column, const char* const* records,
                          const table::WorkTable* decoded, int row) const {
    const int width = columns_[column].width;
    if (!decoded) {
        const Plan& plan = plans_[column];
        const Table& table = tables_[static_cast<size_t>(plan.source.table)];
        const char* record = records[plan.source.table];
        // Each text without the blanks at either end, as a trimmed string is.
        auto trimmed = [&](int field) {
            std::string_view raw = table.reader->raw(record, field);
            while (!raw.empty() && table.bytes[static_cast<unsigned char>(raw.front())].space)
                raw.remove_prefix(1);
            while (!raw.empty() && table.bytes[static_cast<unsigned char>(raw.back())].space)
                raw.remove_suffix(1);
            return raw;
        };
        std::string text(trimmed(plan.source.field));
        text += trimmed(plans_[column + 1].source.field);
        if (width > 0 && text.size() > static_cast<size_t>(width))
            text.resize(static_cast<size_t>(width));
        csv::putNarrowText(sink, text, table.bytes);
        return;
    }
    const int c = static_cast<int>(column);
    const QString text =
        decoded->value(row, c).toText().trimmed() + decoded->value(row, c + 1).toText().trimmed();
    csv::putText(sink, table::trimEnd(text.left(width)));
}

void RecordCsv::putNumber(csv::Sink& sink, std::string_view stored, int decimals) const {
    if (const auto begin = writtenForm(stored, decimals)) {
        sink.put(stored.substr(*begin));
        return;
    }
    // An unreadable number is the blank 0 of a column that takes no NULL.
    const std::optional<double> n = table::storedAmount(stored, decimals);
    csv::putNumber(sink, n ? table::roundToDecimals(*n, decimals) : 0.0, decimals);
}

void RecordCsv::putDate(csv::Sink& sink, std::string_view s) {
    if (s.size() >= 8 && std::all_of(s.begin(), s.begin() + 8, digit)) {
        auto number = [&](size_t from, size_t length) {
            int v = 0;
            for (size_t i = from; i < from + length; ++i)
                v = v * 10 + (s[i] - '0');
            return v;
        };
        const int y = number(0, 4), m = number(4, 2), d = number(6, 2);
        if (y >= 1 && m >= 1 && m <= 12 && d >= 1 && d <= daysIn(y, m)) {
            // yyyymmdd to dd-mm-yyyy
            char* p = sink.room(10);
            const char text[10] = {s[6], s[7], '-', s[4], s[5], '-', s[0], s[1], s[2], s[3]};
            std::memcpy(p, text, sizeof text);
            sink.advance(p + sizeof text);
            return;
        }
    }
    csv::putDate(sink, table::parseStoredDate(s));
}

QByteArray RecordCsv::lines(const char* const* rows, size_t count, QByteArray room) const {
    const size_t perRow = tables_.size();
    // The decoded columns of these rows, as the result would hold them.
    std::optional<table::WorkTable> decoded;
    std::optional<CsvCells> cells;
    if (decoded_) {
        decoded.emplace(QString(), columns_);
        for (size_t t = 0; t < perRow; ++t) {
            const Table& table = tables_[t];
            if (table.decodedFields.empty())
                continue;
            std::unique_lock<std::mutex> lock(*table.memoLock, std::defer_lock);
            if (table.memo)
                lock.lock();
            table::RecordDecoder decoder(*table.reader, table.decodedFields, table.decodedColumns);
            for (size_t r = 0; r < count; ++r) {
                if (const char* record = rows[r * perRow + t]) {
                    decoder.appendCells(record, *decoded);
                    continue;
                }
                for (int c : table.decodedColumns)
                    decoded->appendCell(c, table::Value());
            }
        }
        for (size_t r = 0; r < count; ++r)
            decoded->rowAppended();
        cells.emplace(*decoded);
    }
    QByteArray out = std::move(room);
    out.resize(0);
    // Room for the lines at once: a batch's text grown by moving it is copied and its pages
    // mapped again several times over.
    out.reserve(static_cast<qsizetype>(count * rowRoom_));
    csv::Sink sink(out);
    for (size_t r = 0; r < count; ++r) {
        const char* const* records = rows + r * perRow;
        for (size_t c = 0; c < plans_.size(); ++c) {
            const Plan& plan = plans_[c];
            if (plan.second)
                continue;
            if (c > 0)
                sink.put(';');
            const char* record = records[plan.source.table];
            if (!record && plan.way != Way::Decoded) {
                sink.put(std::string_view(plan.missing.constData(),
                                          static_cast<size_t>(plan.missing.size())));
                continue;
            }
            // A row without a record here (a client without a policy) has no bytes to read.
            const std::string_view raw =
                record ? tables_[static_cast<size_t>(plan.source.table)].reader->raw(
                             record, plan.source.field)
                       : std::string_view();
            if (plan.joined) {
                putJoined(sink, c, records, plan.way == Way::Decoded ? &*decoded : nullptr,
                          static_cast<int>(r));
                continue;
            }
            switch (plan.way) {
            case Way::Text:
                csv::putNarrowText(sink, raw,
                                   tables_[static_cast<size_t>(plan.source.table)].bytes);
                break;
            case Way::Number:
                putNumber(sink, raw, plan.decimals);
                break;
            case Way::Date:
                putDate(sink, raw);
                break;
            case Way::Decoded:
                cells->put(sink, static_cast<int>(r), static_cast<int>(c));
                break;
            }
        }
        sink.put('\n');
    }
    return out;
}

} // namespace listings
