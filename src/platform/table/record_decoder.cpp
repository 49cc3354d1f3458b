/*
 * Turns table records into Values, or straight into work table cells, for a chosen list of fields.
 * Each field has a slot with its target column, a cache of short texts and the direct route picked
 * for it. decode goes through Values; appendCells plans the routes when it meets another table,
 * writes texts, numbers and dates from the stored bytes where the column allows it, and sends the
 * rest through the same cached Values. Reading a record changes the caches and decoded_, so calls
 * on one decoder must not overlap.
 */
#include "platform/table/record_decoder.h"

#include "platform/table/field_decode.h"

#include <algorithm>

namespace table {

namespace {

// Texts up to this width are worth sharing; longer ones are mostly names and addresses.
constexpr int kMaxSharedWidth = 16;
// A field that keeps meeting new texts (a policy number) stops being cached.
constexpr size_t kMaxDistinct = 4096;

} // namespace

RecordDecoder::RecordDecoder(const DbfReader& reader, std::vector<int> fields,
                             std::vector<int> columns)
    : reader_(reader) {
    slots_.resize(fields.size());
    for (size_t i = 0; i < fields.size(); ++i) {
        const DbfField& f = reader.field(fields[i]);
        slots_[i].field = fields[i];
        slots_[i].column = columns.empty() ? static_cast<int>(i) : columns[i];
        // Sharing is keyed by the stored bytes alone, so a field with a null bit is left out: its
        // bytes do not tell whether it is NULL.
        slots_[i].shared =
            f.letter == 'C' && !f.binary && f.nullBit < 0 && f.length <= kMaxSharedWidth;
    }
}

const Value& RecordDecoder::sharedValue(Slot& slot, const char* record) {
    std::string_view raw = reader_.raw(record, slot.field);
    auto it = slot.cache.find(raw);
    if (it != slot.cache.end())
        return it->second;
    return slot.cache.emplace(std::string(raw), reader_.value(record, slot.field)).first->second;
}

const Value& RecordDecoder::sharedOrDecoded(Slot& slot, const char* record) {
    if (slot.shared) {
        // Tested before the lookup: once 4096 texts are held, the next record ends the sharing for
        // good, even if its text is known. Clearing destroys the cached Values, so a returned
        // reference must be used before the next call.
        if (slot.cache.size() >= kMaxDistinct) {
            slot.shared = false;
            slot.cache.clear();
        } else {
            return sharedValue(slot, record);
        }
    }
    decoded_ = reader_.value(record, slot.field);
    return decoded_;
}

std::vector<Value> RecordDecoder::decode(const char* record) {
    std::vector<Value> values;
    values.reserve(slots_.size());
    for (auto& slot : slots_)
        values.push_back(sharedOrDecoded(slot, record));
    return values;
}

void RecordDecoder::prepareDirect(const WorkTable& into) {
    preparedFor_ = &into;
    bytes_ = NarrowText::standard().bytesFrom(reader_.codePage());
    // A -1 cast to char would be stored as a wrong character, so one byte without a counterpart
    // rules out the direct text route for all fields.
    const bool wholePage =
        std::all_of(bytes_.begin(), bytes_.end(), [](short b) { return b >= 0; });
    for (size_t i = 0; i < slots_.size(); ++i) {
        const DbfField& f = reader_.field(slots_[i].field);
        const Column& c = into.column(slots_[i].column);
        Direct& d = slots_[i].direct;
        d = Direct::None;
        slots_[i].decimals = c.decimals;
        // The direct routes write a blank in place of a missing value and cannot store NULL, so
        // these cells go through a Value.
        if (f.nullBit >= 0 || c.nullable)
            continue;
        if (f.letter == 'C' && !f.binary && wholePage && c.type == FieldType::Character &&
            c.width == f.length)
            d = Direct::Text;
        else if ((f.letter == 'N' || f.letter == 'F') &&
                 (c.type == FieldType::Numeric || c.type == FieldType::Float))
            d = Direct::Number;
        else if (f.letter == 'D' && c.type == FieldType::Date)
            d = Direct::Date;
    }
}

void RecordDecoder::decodeInto(const char* record, WorkTable& into) {
    appendCells(record, into);
    into.rowAppended();
}

void RecordDecoder::appendCells(const char* record, WorkTable& into) {
    if (preparedFor_ != &into)
        prepareDirect(into);
    for (Slot& slot : slots_) {
        const int col = slot.column;
        ColumnStore& cells = into.storeForAppend(col);
        const std::string_view raw = reader_.raw(record, slot.field);
        switch (slot.direct) {
        case Direct::Text:
            // Without a slot the break leads to appendCell below, while continue skips it, so the
            // column gets one cell either way.
            if (char* out = cells.pushTextSlot()) {
                // The record's bytes are the column's, once mapped byte by byte: no string.
                for (char b : raw)
                    *out++ = static_cast<char>(bytes_[static_cast<unsigned char>(b)]);
                continue;
            }
            break;
        case Direct::Number: {
            // An unreadable number is no value, the blank 0 of a column that takes no NULL.
            const std::optional<double> n = storedAmount(raw, reader_.field(slot.field).decimals);
            // The amount is judged by the field's decimals but rounded to the column's: 12.34 goes
            // into a one-decimal column as 12.3.
            cells.pushNumber(n ? roundToDecimals(*n, slot.decimals) : 0.0);
            continue;
        }
        case Direct::Date:
            cells.pushDate(parseStoredDate(raw));
            continue;
        case Direct::None:
            break;
        }
        into.appendCell(col, sharedOrDecoded(slot, record));
    }
}

} // namespace table
