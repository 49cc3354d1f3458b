#pragma once

#include "platform/table/dbf_reader.h"

#include <QByteArray>
#include <QFile>
#include <QStringList>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

namespace table {

// The stored key of one value per field of `table`: each text encoded in the table's code page
// and padded with blanks to its field's width, the fields joined in the given order into out.
// False when a value cannot be stored in its field (longer than the field once trailing blanks
// are left out, or a character the code page lacks): no record can have that key.
bool storedKey(const DbfReader& table, std::span<const int> fields,
               std::span<const QStringView> parts, QByteArray& out);

// An index over a DBF table's records keyed by the stored bytes of some fields joined in the
// given order: finds every record of one key without reading the others. It is built by one
// pass over the file and sees the records present when it was built; deleted records are not
// in it. The records stay readable through the index (the file is mapped, or read once where
// it cannot be mapped) for as long as the index lives.
class DbfIndex {
public:
    // Throws TableError for a field the table lacks or a file that cannot be read.
    DbfIndex(const DbfReader& table, const QStringList& keyFields);
    ~DbfIndex();
    DbfIndex(const DbfIndex&) = delete;
    DbfIndex& operator=(const DbfIndex&) = delete;

    const DbfReader& table() const { return *table_; }
    int keyLength() const { return keyLength_; }
    std::int64_t size() const { return entries_; } // records in the index

    // The key of one value per key field: each text encoded in the table's code page and
    // padded with blanks to its field's width. Nothing when a value cannot be stored in its
    // field (longer than the field once trailing blanks are left out, or a character the code
    // page lacks): no record can have that key.
    std::optional<QByteArray> key(const std::vector<QString>& parts) const;
    // The same from views of the texts into a buffer the caller keeps: a lookup per row of a
    // large table then makes no string per part. False when no record can have the key.
    bool keyInto(std::span<const QStringView> parts, QByteArray& out) const;

    // Calls f(const RecordRef&) for every record whose key equals `key`, in file order.
    template <class F>
    void forEach(std::string_view key, F&& f) const;

    // Positions of the records with the key, in file order.
    std::vector<std::int64_t> find(std::string_view key) const;

private:
    struct Segment {
        int offset;
        int length;
    };
    std::uint64_t hashOf(const char* record) const;
    static std::uint64_t hashKey(std::string_view key);
    bool keyEquals(const char* record, std::string_view key) const;
    const char* record(std::int64_t i) const { return base_ + i * recordLength_; }

    const DbfReader* table_;
    std::vector<int> fields_;
    std::vector<Segment> segments_; // key fields, neighbouring ones merged
    int keyLength_ = 0;
    int recordLength_ = 0;
    std::int64_t entries_ = 0;
    std::unique_ptr<QFile> file_;
    QByteArray copy_; // the records when the file cannot be mapped
    const char* base_ = nullptr;
    bool mapped_ = false;
    std::uint64_t mask_ = 0;
    std::vector<std::int32_t> heads_; // first record of each hash slot, or -1
    std::vector<std::int32_t> next_;  // next record of the same slot, in file order, or -1
};

template <class F>
void DbfIndex::forEach(std::string_view key, F&& f) const {
    if (static_cast<int>(key.size()) != keyLength_ || heads_.empty())
        return;
    for (std::int32_t i = heads_[hashKey(key) & mask_]; i >= 0; i = next_[static_cast<size_t>(i)]) {
        const char* rec = record(i);
        if (keyEquals(rec, key))
            f(RecordRef{i, rec});
    }
}

} // namespace table
