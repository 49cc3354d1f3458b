/*
 * Decodes the fields the criteria compare into one reused set of cells, and picks the key a record
 * joins on. The constructor marks the fields that criteria on this table use; passesFilters
 * decodes just those, while readAll decodes the whole set. Both overwrite what the previous record
 * left in the cells.
 */
#include "listings/query/row_reader.h"

namespace listings::querying {

namespace {

// The first n characters of UTF-8 text.
std::string_view leftChars(std::string_view utf8, int n) {
    size_t i = 0;
    for (int k = 0; k < n && i < utf8.size(); ++k) {
        // A character is its first byte plus the continuation bytes (10xxxxxx) after it, so the
        // cut falls between characters: with n = 2, the bytes C5 81 75 6B give i = 3.
        ++i;
        while (i < utf8.size() && (static_cast<unsigned char>(utf8[i]) & 0xC0) == 0x80)
            ++i;
    }
    return utf8.substr(0, i);
}

std::string_view trimEnd(std::string_view s) {
    while (!s.empty() && s.back() == ' ')
        s.remove_suffix(1);
    return s;
}

} // namespace

RowReader::RowReader(const Plan& plan, TableId table)
    : plan_(plan), table_(plan.table(table)), cells_(*table_.reader), values_(table_.fields.size()),
      filterField_(table_.fields.size(), false) {
    cells_.useStoredKeys(plan.storedKeys);
    for (const auto& c : plan.criteria) {
        if (c.table == table)
            filterField_[static_cast<size_t>(c.slot)] = true;
    }
}

bool RowReader::passesFilters(const char* record) {
    if (table_.filters.empty())
        return true;
    for (size_t i = 0; i < values_.size(); ++i) {
        if (filterField_[i])
            cells_.read(table_.fields[i], record, values_[i]);
    }
    for (const CondNode* f : table_.filters) {
        if (!plan_.passes(*f, values_))
            return false;
    }
    return true;
}

void RowReader::readAll(const char* record) {
    for (size_t i = 0; i < values_.size(); ++i)
        cells_.read(table_.fields[i], record, values_[i]);
}

std::string_view joinKey(const Plan& plan, TableId table, const CellReader& cells,
                         const char* record, Cell& scratch) {
    const KeyFields& k = plan.keys;
    switch (table) {
    case Kl:
        return cells.key(k.klKey, record);
    case Pol:
        return cells.key(k.polClient, record);
    case Agen:
        cells.read(k.agenName, record, scratch);
        // The cut counts decoded characters, not stored bytes, and a one-letter code loses its
        // padding: "A " joins as "A".
        return trimEnd(leftChars(scratch.text, 2));
    default:
        return cells.key(k.childKey[static_cast<size_t>(table)], record);
    }
}

} // namespace listings::querying
