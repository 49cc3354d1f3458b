#include "platform/table/record_decoder.h"

namespace table {

namespace {

// Texts up to this width are worth sharing; longer ones are mostly names and addresses.
constexpr int kMaxSharedWidth = 16;
// A field that keeps meeting new texts (a policy number) stops being cached.
constexpr size_t kMaxDistinct = 4096;

} // namespace

RecordDecoder::RecordDecoder(const DbfReader& reader, std::vector<int> fields) : reader_(reader) {
    slots_.resize(fields.size());
    for (size_t i = 0; i < fields.size(); ++i) {
        const DbfField& f = reader.field(fields[i]);
        slots_[i].field = fields[i];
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

std::vector<Value> RecordDecoder::decode(const char* record) {
    std::vector<Value> values;
    values.reserve(slots_.size());
    for (auto& slot : slots_) {
        if (slot.shared) {
            values.push_back(sharedValue(slot, record));
            if (slot.cache.size() >= kMaxDistinct) {
                slot.shared = false;
                slot.cache.clear();
            }
        } else {
            values.push_back(reader_.value(record, slot.field));
        }
    }
    return values;
}

} // namespace table
