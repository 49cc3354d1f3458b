#include "platform/table/record_cells.h"

#include "platform/table/column_store.h"
#include "platform/table/field_decode.h"
#include "platform/table/narrow_text.h"

#include <algorithm>
#include <utility>

namespace table {

RecordCells::RecordCells(const DbfReader& reader) : reader_(reader) {
    bytes_ = NarrowText::standard().bytesFrom(reader.codePage());
    wholePage_ = std::all_of(bytes_.begin(), bytes_.end(), [](short b) { return b >= 0; });
    std::array<bool, 256> taken{};
    apart_ = wholePage_;
    for (short b : bytes_) {
        if (b >= 0)
            apart_ = apart_ && !std::exchange(taken[static_cast<size_t>(b)], true);
    }
}

bool RecordCells::direct(int field) const {
    const DbfField& f = reader_.field(field);
    if (f.nullBit >= 0 || f.nullable)
        return false;
    switch (f.letter) {
    case 'C':
        // A fixed-width text store of the field's width, filled byte by byte.
        return !f.binary && wholePage_ && ColumnStore(f.column()).isNarrowText();
    case 'N':
    case 'F':
    case 'D':
        return true;
    default:
        return false;
    }
}

double RecordCells::number(const char* record, int field) const {
    const std::optional<double> n = parseStoredNumber(reader_.raw(record, field));
    return n ? roundToDecimals(*n, reader_.field(field).decimals) : 0.0;
}

QDate RecordCells::date(const char* record, int field) const {
    return parseStoredDate(reader_.raw(record, field));
}

} // namespace table
