/*
 * Turns the stored bytes of DBF records into the query's cells and join keys, and cells back into
 * table values. Plain character, number and date fields take short paths of their own in `read`;
 * the others go through the table reader's value and `fromValue`. `valueOf` is the way back and
 * goes by the column's type, so the text forms written here for dates and times must stay the ones
 * it parses.
 */
#include "listings/cells.h"

#include "platform/table/field_decode.h"

#include <QDateTime>
#include <algorithm>

namespace listings {

using table::FieldType;

// Each byte is decoded alone, so the table holds only for a page where one byte is one character.
Utf8Decoder::Utf8Decoder(const table::CodePage& page) {
    for (int b = 0; b < 256; ++b) {
        const char byte = static_cast<char>(b);
        QByteArray u = page.decode(std::string_view(&byte, 1)).toUtf8();
        const auto n = static_cast<unsigned char>(std::min<qsizetype>(u.size(), 4));
        length_[static_cast<size_t>(b)] = n;
        for (int i = 0; i < n; ++i)
            bytes_[static_cast<size_t>(b)][static_cast<size_t>(i)] = u[i];
    }
}

void Utf8Decoder::append(std::string_view bytes, std::string& out) const {
    for (char c : bytes) {
        const auto b = static_cast<unsigned char>(c);
        // ASCII bytes go out as they are, which presumes a page that agrees with ASCII there; a
        // zero byte takes its entry in the table instead.
        if (b < 0x80 && b != 0) {
            out.push_back(c);
            continue;
        }
        out.append(bytes_[b].data(), length_[b]);
    }
}

CellReader::CellReader(const table::DbfReader& reader)
    : reader_(reader), decoder_(reader.codePage()) {}

// Compares up to 32,640 pairs of bytes, so ask once per table and keep the answer rather than
// asking per record.
bool Utf8Decoder::oneToOne() const {
    for (int a = 0; a < 256; ++a) {
        for (int b = a + 1; b < 256; ++b) {
            const auto x = static_cast<size_t>(a), y = static_cast<size_t>(b);
            if (length_[x] == length_[y] &&
                std::equal(bytes_[x].begin(), bytes_[x].begin() + length_[x], bytes_[y].begin()))
                return false;
        }
    }
    return true;
}

std::string_view CellReader::key(int field, const char* record) const {
    if (!storedKeys_)
        return textKey(field, record);
    std::string_view raw = reader_.raw(record, field);
    while (!raw.empty() && (raw.back() == ' ' || raw.back() == '\0'))
        raw.remove_suffix(1);
    return raw;
}

// The view points into `key_`, which the next decoded key overwrites: copy one key before reading
// another from the same reader, and do not call this on one reader from two threads at once.
std::string_view CellReader::textKey(int field, const char* record) const {
    std::string_view raw = reader_.raw(record, field);
    while (!raw.empty() && (raw.back() == ' ' || raw.back() == '\0'))
        raw.remove_suffix(1);
    key_.clear();
    decoder_.append(raw, key_);
    return key_;
}

namespace {

// The stored YYYYMMDD when it is a real date, else nothing (an empty date).
bool storedDate(std::string_view raw, std::string& out) {
    // Cleared first, so a refused date leaves empty text; `read` relies on this when it ignores
    // the result.
    out.clear();
    if (raw.size() < 8)
        return false;
    int v[3] = {0, 0, 0};
    const int widths[3] = {4, 2, 2};
    size_t pos = 0;
    for (int i = 0; i < 3; ++i) {
        for (int k = 0; k < widths[i]; ++k, ++pos) {
            char c = raw[pos];
            if (c < '0' || c > '9')
                return false;
            v[i] = v[i] * 10 + (c - '0');
        }
    }
    // "20240230" splits into 2024, 2 and 30: all digits but no such day, so it ends as the empty
    // date.
    if (!QDate::isValid(v[0], v[1], v[2]))
        return false;
    out.assign(raw.data(), 8);
    return true;
}

// Sets only the member that goes with the kind; the other keeps what an earlier record left in the
// reused cell, so look at `kind` first.
void fromValue(const table::Value& v, Cell& out) {
    switch (v.kind()) {
    case table::Value::Kind::Null:
        out.kind = Cell::Kind::Null;
        return;
    case table::Value::Kind::Text: {
        QByteArray u = v.toText().toUtf8();
        out.kind = Cell::Kind::Text;
        out.text.assign(u.constData(), static_cast<size_t>(u.size()));
        return;
    }
    case table::Value::Kind::Number:
        out.kind = Cell::Kind::Number;
        out.number = v.toNumber();
        return;
    case table::Value::Kind::Date:
        out.kind = Cell::Kind::Text;
        out.text = v.toDate().isValid()
                       ? v.toDate().toString(QStringLiteral("yyyyMMdd")).toStdString()
                       : std::string();
        return;
    case table::Value::Kind::Logical:
        out.kind = Cell::Kind::Number;
        out.number = v.toBool() ? 1 : 0;
        return;
    case table::Value::Kind::DateTime: {
        QDateTime dt = v.toDateTime();
        // An invalid date-time becomes Null, unlike an invalid date, which becomes empty text.
        if (!dt.isValid()) {
            out.kind = Cell::Kind::Null;
            return;
        }
        out.kind = Cell::Kind::Text;
        out.text = dt.toString(Qt::ISODateWithMs).toStdString();
        return;
    }
    }
    out.kind = Cell::Kind::Null;
}

} // namespace

void CellReader::read(int field, const char* record, Cell& out) const {
    const table::DbfField& f = reader_.field(field);
    if (table::isNullInRecord(reader_.layout(), f, record)) {
        out.kind = Cell::Kind::Null;
        return;
    }
    std::string_view raw = reader_.raw(record, field);
    switch (f.letter) {
    case 'C':
        // Binary character data must not pass through the code page table; it takes the reader's
        // own value below.
        if (f.binary)
            break;
        out.kind = Cell::Kind::Text;
        out.text.clear();
        decoder_.append(raw, out.text);
        return;
    case 'N':
    case 'F':
        // A blank number reads as 0, as the agency program shows it.
        out.kind = Cell::Kind::Number;
        out.number = table::storedAmount(raw, f.decimals).value_or(0.0);
        return;
    case 'D':
        out.kind = Cell::Kind::Text;
        storedDate(raw, out.text);
        return;
    default:
        break;
    }
    fromValue(reader_.value(record, field), out);
}

// Logical and date-time columns fall to the default, so a missing value there stays Null instead
// of passing for false or for some moment.
bool blankWhenMissing(FieldType type) {
    switch (type) {
    case FieldType::Character:
    case FieldType::Varchar:
    case FieldType::Memo:
    case FieldType::Numeric:
    case FieldType::Float:
    case FieldType::Integer:
    case FieldType::Currency:
    case FieldType::Double:
    case FieldType::Date:
        return true;
    default:
        return false;
    }
}

// The column's type, not the cell's kind, picks the member to read, so the cell must come from a
// field of a matching type.
table::Value valueOf(const Cell& cell, const table::Column& column) {
    if (cell.isNull())
        return {};
    switch (column.type) {
    case FieldType::Character:
    case FieldType::Varchar:
    case FieldType::Memo:
        return table::Value::text(
            QString::fromUtf8(cell.text.data(), static_cast<qsizetype>(cell.text.size())));
    case FieldType::Numeric:
    case FieldType::Float:
    case FieldType::Integer:
    case FieldType::Currency:
    case FieldType::Double:
        return table::Value::number(cell.number);
    case FieldType::Date:
        return table::Value::date(
            table::parseStoredDate(std::string_view(cell.text.data(), cell.text.size())));
    case FieldType::Logical:
        return table::Value::logical(cell.number != 0);
    case FieldType::DateTime:
        return table::Value::dateTime(
            QDateTime::fromString(QString::fromStdString(cell.text), Qt::ISODateWithMs));
    default:
        return {};
    }
}

} // namespace listings
