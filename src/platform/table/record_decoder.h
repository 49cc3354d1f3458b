#pragma once

#include "platform/table/dbf_reader.h"
#include "platform/table/value.h"
#include "platform/table/work_table.h"

#include <array>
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
    // columns: the column of `into` each field goes to; none given, the fields' order.
    RecordDecoder(const DbfReader& reader, std::vector<int> fields, std::vector<int> columns = {});

    // The values of the fields in one record, in the order given.
    std::vector<Value> decode(const char* record);
    // The same appended as a row of `into`, whose columns are the fields' own, in order.
    void decodeInto(const char* record, WorkTable& into);
    // The fields' cells pushed into their columns of `into`, the row not yet ended: for a row
    // made of several tables' records, each adding its own columns.
    void appendCells(const char* record, WorkTable& into);

private:
    struct Hash {
        using is_transparent = void;
        size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
    };
    // How a field goes into its column without a value made: a text's bytes copied through
    // the page's byte table, a number or a date parsed straight from the record.
    enum class Direct { None, Text, Number, Date };
    struct Slot {
        int field = -1;
        int column = 0;
        Direct direct = Direct::None;
        int decimals = 0;    // of a Number column
        bool shared = false; // decoded through the cache
        std::unordered_map<std::string, Value, Hash, std::equal_to<>> cache;
    };
    const Value& sharedValue(Slot& slot, const char* record);

    const Value& sharedOrDecoded(Slot& slot, const char* record);
    void prepareDirect(const WorkTable& into);

    const DbfReader& reader_;
    std::vector<Slot> slots_;
    const WorkTable* preparedFor_ = nullptr;
    std::array<short, 256> bytes_{}; // the narrow byte of each byte of the reader's page
    Value decoded_;
};

} // namespace table
