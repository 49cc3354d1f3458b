#include "listings/cells.h"

#include "platform/table/field_decode.h"

#include <QDateTime>

namespace listings {

using table::FieldType;

std::string utf8Of(const table::CodePage& page, std::string_view bytes) {
    bool ascii = true;
    for (char c : bytes) {
        if (static_cast<unsigned char>(c) >= 0x80 || c == '\0') {
            ascii = false;
            break;
        }
    }
    if (ascii)
        return std::string(bytes);
    QByteArray u = page.decode(bytes).toUtf8();
    return std::string(u.constData(), static_cast<size_t>(u.size()));
}

std::string keyOf(const table::DbfReader& reader, int field, const char* record) {
    std::string_view raw = reader.raw(record, field);
    while (!raw.empty() && (raw.back() == ' ' || raw.back() == '\0'))
        raw.remove_suffix(1);
    return utf8Of(reader.codePage(), raw);
}

namespace {

std::string dateText(const QDate& d) {
    if (!d.isValid())
        return {};
    return d.toString(QStringLiteral("yyyyMMdd")).toStdString();
}

Cell fromValue(const table::Value& v) {
    switch (v.kind()) {
    case table::Value::Kind::Null:
        return Cell::null();
    case table::Value::Kind::Text: {
        QByteArray u = v.toText().toUtf8();
        return Cell::ofText(std::string(u.constData(), static_cast<size_t>(u.size())));
    }
    case table::Value::Kind::Number:
        return Cell::ofNumber(v.toNumber());
    case table::Value::Kind::Date:
        return Cell::ofText(dateText(v.toDate()));
    case table::Value::Kind::Logical:
        return Cell::ofNumber(v.toBool() ? 1 : 0);
    case table::Value::Kind::DateTime: {
        QDateTime dt = v.toDateTime();
        return dt.isValid() ? Cell::ofText(dt.toString(Qt::ISODateWithMs).toStdString())
                            : Cell::null();
    }
    }
    return Cell::null();
}

} // namespace

Cell cellOf(const table::DbfReader& reader, int field, const char* record) {
    const table::DbfField& f = reader.field(field);
    if (table::isNullInRecord(reader.layout(), f, record))
        return Cell::null();
    std::string_view raw = reader.raw(record, field);
    switch (f.letter) {
    case 'C':
        if (!f.binary)
            return Cell::ofText(utf8Of(reader.codePage(), raw));
        break;
    case 'N':
    case 'F':
        // A blank number reads as 0, as the agency program shows it.
        return Cell::ofNumber(table::parseStoredNumber(raw).value_or(0.0));
    case 'D':
        return Cell::ofText(dateText(table::parseStoredDate(raw)));
    default:
        break;
    }
    return fromValue(reader.value(record, field));
}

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
