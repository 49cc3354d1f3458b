#include "platform/table/record_cells.h"

#include "platform/table/column_store.h"
#include "platform/table/field_decode.h"
#include "platform/table/narrow_text.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace table {

std::int64_t wholeUnits(double scaled) {
    return std::fabs(scaled) < kExactUnits ? static_cast<std::int64_t>(std::llround(scaled)) : 0;
}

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
    const int decimals = reader_.field(field).decimals;
    const std::optional<double> n = storedAmount(reader_.raw(record, field), decimals);
    return n ? roundToDecimals(*n, decimals) : 0.0;
}

std::int64_t RecordCells::units(const char* record, int field, int decimals) const {
    static constexpr std::int64_t kTen[] = {1,         10,         100,         1000,
                                            10000,     100000,     1000000,     10000000,
                                            100000000, 1000000000, 10000000000, 100000000000};
    const DbfField& f = reader_.field(field);
    if (f.decimals == decimals && decimals >= 0 && decimals < static_cast<int>(std::size(kTen))) {
        // The plain decimals parseStoredNumber reads first: blanks around, an optional sign,
        // digits with at most one point or comma between them, 15 digits at most.
        const char* p = record + f.offset;
        const char* e = p + f.length;
        while (p < e && (*p == ' ' || *p == '\0'))
            ++p;
        while (e > p && (e[-1] == ' ' || e[-1] == '\0'))
            --e;
        if (p == e)
            return 0; // blank: no number, the 0 number() gives
        if (*p == '+')
            ++p;
        const bool negative = p < e && *p == '-';
        if (negative)
            ++p;
        std::int64_t digits = 0;
        int count = 0, fraction = -1;
        bool plain = true;
        for (; p < e && plain; ++p) {
            if (*p >= '0' && *p <= '9') {
                plain = ++count <= 15;
                digits = digits * 10 + (*p - '0');
                fraction += fraction >= 0 ? 1 : 0;
            } else {
                plain = (*p == '.' || *p == ',') && fraction < 0 && count > 0;
                fraction = 0;
            }
        }
        const int shift = decimals - std::max(fraction, 0);
        // Exact as long as the scaled integer keeps to 15 digits, as the double it stands for
        // does; more decimals than the field keeps are rounded the way number() rounds them.
        if (plain && count > 0 && fraction != 0 && shift >= 0 && count + shift <= 15) {
            const std::int64_t v = digits * kTen[shift];
            return negative ? -v : v;
        }
    }
    return wholeUnits(number(record, field) * std::pow(10.0, decimals));
}

QDate RecordCells::date(const char* record, int field) const {
    return parseStoredDate(reader_.raw(record, field));
}

int RecordCells::month(const char* record, int field) const {
    return storedMonth(reader_.raw(record, field));
}

} // namespace table
