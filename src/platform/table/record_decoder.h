#pragma once

#include "platform/table/dbf_reader.h"
#include "platform/table/value.h"

#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace table {

// Decodes the fields a selection copies out of a record. Short text fields hold few distinct
// values over many rows (codes, series, blanks): each distinct stored text is decoded once
// and its value shared, so copying a million rows does not build a million equal strings.
class RecordDecoder {
public:
    RecordDecoder(const DbfReader& reader, std::vector<int> fields);

    // The values of the fields in one record, in the order given.
    std::vector<Value> decode(const char* record);

private:
    struct Hash {
        using is_transparent = void;
        size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
    };
    struct Slot {
        int field = -1;
        bool shared = false; // decoded through the cache
        std::unordered_map<std::string, Value, Hash, std::equal_to<>> cache;
    };
    const Value& sharedValue(Slot& slot, const char* record);

    const DbfReader& reader_;
    std::vector<Slot> slots_;
};

} // namespace table
