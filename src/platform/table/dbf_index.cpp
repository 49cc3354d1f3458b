/*
 * Finds the records of a DBF file by the stored bytes of chosen fields. The constructor maps the
 * file, or reads it into memory, hashes the key of each record that is not deleted to a slot, and
 * links records of one slot into a chain: heads_ holds the first record number, next_ the
 * following one, and -1 ends it. For a lookup, key or keyInto turns texts into the bytes a record
 * would hold. Those bytes must hash by hashKey exactly as the record does by hashOf, or the search
 * would start in the wrong chain.
 */
#include "platform/table/dbf_index.h"

#include "platform/core/system_error.h"
#include "platform/table/in_stretches.h"
#include "platform/table/table_error.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <future>

namespace table {

namespace {

// A word-at-a-time mix: keys are short (a few tens of bytes) and hashed once per record.
std::uint64_t hashBytes(const char* p, size_t n) {
    constexpr std::uint64_t k = 0x9E3779B97F4A7C15ULL;
    // The length goes into the start value because the last word is filled up with zeros: "A" and
    // "A" followed by a zero byte would otherwise hash alike.
    std::uint64_t h = 0xCBF29CE484222325ULL ^ (n * k);
    while (n >= 8) {
        std::uint64_t w;
        std::memcpy(&w, p, 8);
        h = (h ^ w) * k;
        h ^= h >> 29;
        p += 8;
        n -= 8;
    }
    // The rest of a key whose length is no multiple of 8, copied so that nothing past its end is
    // read: 20 bytes make two whole words and a tail of 4.
    if (n > 0) {
        std::uint64_t w = 0;
        std::memcpy(&w, p, n);
        h = (h ^ w) * k;
        h ^= h >> 29;
    }
    // Slots are taken from the low bits, but a multiplication carries only upwards, so the last
    // shift brings the high bits down.
    h *= 0xBF58476D1CE4E5B9ULL;
    return h ^ (h >> 31);
}

inline void prefetchForWrite(const void* p) {
#if defined(__GNUC__) || defined(__clang__)
    __builtin_prefetch(p, 1);
#else
    (void)p;
#endif
}

} // namespace

// Lays the parts out as the fields store them, left-aligned, blank-padded and joined in key order:
// "AB" and "7" for widths 5 and 3 give "AB   7  ". False means that no record can hold such a key;
// out may then be partly filled and must not be used.
bool storedKey(const DbfReader& table, std::span<const int> fields,
               std::span<const QStringView> parts, QByteArray& out) {
    if (parts.size() != fields.size())
        return false;
    int length = 0;
    for (int f : fields)
        length += table.field(f).length;
    out.resize(length);
    char* p = out.data();
    for (size_t i = 0; i < parts.size(); ++i) {
        const int width = table.field(fields[static_cast<size_t>(i)]).length;
        const QStringView text = parts[i];
        qsizetype used = text.size();
        while (used > width && text[used - 1] == QLatin1Char(' '))
            --used; // trailing blanks beyond the field are no part of the key
        // In a field of width 3, "AB" with three blanks has been cut to "AB" and one blank, while
        // "ABCD" is refused rather than shortened to match another key.
        if (used > width)
            return false;
        // ASCII is the same in every page a DBF file uses; other text goes through the page.
        bool ascii = true;
        for (qsizetype k = 0; k < used && ascii; ++k)
            ascii = text[k].unicode() < 0x80;
        if (ascii) {
            for (qsizetype k = 0; k < used; ++k)
                *p++ = static_cast<char>(text[k].unicode());
        } else {
            const auto bytes = table.codePage().encode(text.left(used));
            if (!bytes || bytes->size() > width)
                return false;
            std::memcpy(p, bytes->constData(), static_cast<size_t>(bytes->size()));
            p += bytes->size();
            // The padding below counts bytes, not characters.
            used = bytes->size();
        }
        std::memset(p, ' ', static_cast<size_t>(width - used));
        p += width - used;
    }
    return true;
}

DbfIndex::DbfIndex(const DbfReader& table, const QStringList& keyFields) : table_(&table) {
    for (const auto& name : keyFields) {
        int f = table.requireField(name);
        fields_.push_back(f);
        const DbfField& fd = table.field(f);
        // Key fields that lie side by side in the record, in key order, become one segment: offset
        // 1 length 10 and offset 11 length 5 make offset 1 length 15. A key of a single segment is
        // hashed in place.
        if (!segments_.empty() && segments_.back().offset + segments_.back().length == fd.offset)
            segments_.back().length += fd.length;
        else
            segments_.push_back({fd.offset, fd.length});
        keyLength_ += fd.length;
    }
    recordLength_ = table.layout().recordLength;
    const std::int64_t count = table.recordCount();
    // Chains keep record numbers in 32 bits.
    if (count > std::int64_t(INT32_MAX))
        throw TableError(
            QStringLiteral("Tabela %1 ma zbyt wiele rekordów do indeksu.").arg(table.fileName()));

    const std::int64_t dataSize = count * recordLength_;
    if (count > 0) {
        file_ = std::make_unique<QFile>(table.path());
        if (!file_->open(QIODevice::ReadOnly))
            throw TableError(QStringLiteral("Nie można otworzyć tabeli %1: %2.")
                                 .arg(table.path(), core::lastSystemErrorText()));
        // Mapped only when the file holds all the records its header counts, as reading a mapping
        // past the end of the file would crash the program.
        if (file_->size() >= table.layout().headerLength + dataSize) {
            if (uchar* mapped = file_->map(table.layout().headerLength, dataSize)) {
                base_ = reinterpret_cast<const char*>(mapped);
                mapped_ = true;
            }
        }
        if (!base_) {
            file_->seek(table.layout().headerLength);
            copy_ = file_->read(dataSize);
            base_ = copy_.constData();
        }
    }
    std::int64_t present = 0;
    // A copy may be shorter than the header promises, so only whole records read are counted: 1050
    // bytes at 100 a record are 10.
    if (base_)
        present = mapped_ ? count : copy_.size() / recordLength_;

    // A power of two lets a mask pick the slot: 1000 records get 1024 slots and mask 1023. An
    // empty table still gets one slot. Even at the record limit the highest slot number,
    // 2147483647, fits the 32 bits of slotOf.
    std::uint64_t slotCount =
        std::bit_ceil(static_cast<std::uint64_t>(std::max<std::int64_t>(present, 1)));
    mask_ = slotCount - 1;
    heads_.assign(slotCount, -1);

    // First each record's slot, in file order, stretches of the file side by side; records up
    // to an end-of-file mark in place of a record are the table's records.
    std::vector<std::int32_t> slotOf(static_cast<size_t>(present), -1);
    const int workers = workersFor(present, 100000);
    std::vector<std::int64_t> endOf(static_cast<size_t>(workers), present);
    inStretches(workers, present, [&](int w, std::int64_t first, std::int64_t last) {
        for (std::int64_t i = first; i < last; ++i) {
            const char* rec = record(i);
            if (*rec == '\x1A') {
                endOf[static_cast<size_t>(w)] = i;
                return;
            }
            // Deleted records keep -1 and so never enter a chain.
            if (*rec != '*')
                slotOf[static_cast<size_t>(i)] = static_cast<std::int32_t>(hashOf(rec) & mask_);
        }
    });
    // Other stretches may have run on past the mark, so the earliest stop counts: with stops at
    // 300 and 700 the table ends at 300, and slots worked out beyond it are ignored.
    const std::int64_t end = *std::min_element(endOf.begin(), endOf.end());
    next_.assign(static_cast<size_t>(end), -1);

    // Then the chains: walking backwards and pushing to the front leaves every chain in file
    // order. Each worker links the records of its own share of the slots, so no two write the
    // same chain and the chains are the same whatever the number of workers; the slots are
    // fetched a few records ahead, as they lie anywhere in memory.
    std::vector<std::int64_t> entries(static_cast<size_t>(workers), 0);
    // Rounded up so that every slot has an owner: 1024 slots among 6 workers make shares of 171,
    // which cover 1026.
    const std::uint64_t share =
        (slotCount + static_cast<std::uint64_t>(workers) - 1) / static_cast<std::uint64_t>(workers);
    inStretches(workers, workers, [&](int w, std::int64_t, std::int64_t) {
        const auto low = static_cast<std::int64_t>(share * static_cast<std::uint64_t>(w));
        const auto high = static_cast<std::int64_t>(share * static_cast<std::uint64_t>(w + 1));
        auto mine = [&](std::int32_t slot) { return slot >= low && slot < high; };
        constexpr std::int64_t ahead = 16;
        std::int64_t linked = 0;
        // Each worker walks all the records and skips the slots of others. A record has one slot,
        // so its element of next_ has one writer too.
        for (std::int64_t i = end - 1; i >= 0; --i) {
            if (i >= ahead) {
                const std::int32_t later = slotOf[static_cast<size_t>(i - ahead)];
                if (later >= 0 && mine(later))
                    prefetchForWrite(&heads_[static_cast<size_t>(later)]);
            }
            const std::int32_t slot = slotOf[static_cast<size_t>(i)];
            if (slot < 0 || !mine(slot))
                continue;
            // Records 2, 5 and 9 of one slot are met as 9, 5, 2, which leaves the head at 2 and
            // the chain 2, 5, 9, -1.
            next_[static_cast<size_t>(i)] = heads_[static_cast<size_t>(slot)];
            heads_[static_cast<size_t>(slot)] = static_cast<std::int32_t>(i);
            ++linked;
        }
        entries[static_cast<size_t>(w)] = linked;
    });
    for (std::int64_t e : entries)
        entries_ += e;
}

DbfIndex::~DbfIndex() {
    if (mapped_)
        file_->unmap(reinterpret_cast<uchar*>(const_cast<char*>(base_)));
}

std::uint64_t DbfIndex::hashKey(std::string_view key) {
    return hashBytes(key.data(), key.size());
}

// Fields that lie apart are gathered first, because words run across field borders: hashing them
// one by one would not give what hashKey gives for the joined key. Keys over 512 bytes are
// gathered on the heap.
std::uint64_t DbfIndex::hashOf(const char* rec) const {
    if (segments_.size() == 1)
        return hashBytes(rec + segments_.front().offset,
                         static_cast<size_t>(segments_.front().length));
    char buffer[512];
    std::string gathered;
    char* out = buffer;
    if (keyLength_ > static_cast<int>(sizeof buffer)) {
        gathered.resize(static_cast<size_t>(keyLength_));
        out = gathered.data();
    }
    char* p = out;
    for (const auto& s : segments_) {
        std::memcpy(p, rec + s.offset, static_cast<size_t>(s.length));
        p += s.length;
    }
    return hashBytes(out, static_cast<size_t>(keyLength_));
}

// Needed because different keys can share a slot. The key must hold at least keyLength_ bytes, as
// its size is not checked here.
bool DbfIndex::keyEquals(const char* rec, std::string_view key) const {
    const char* k = key.data();
    for (const auto& s : segments_) {
        if (std::memcmp(rec + s.offset, k, static_cast<size_t>(s.length)) != 0)
            return false;
        k += s.length;
    }
    return true;
}

std::optional<QByteArray> DbfIndex::key(const std::vector<QString>& parts) const {
    std::vector<QStringView> views(parts.begin(), parts.end());
    QByteArray out;
    if (!keyInto(views, out))
        return std::nullopt;
    return out;
}

// A wrong number of parts throws, while a text the fields cannot hold only gives false, which a
// caller can take as no match.
bool DbfIndex::keyInto(std::span<const QStringView> parts, QByteArray& out) const {
    if (parts.size() != fields_.size())
        throw TableError(QStringLiteral("Klucz indeksu tabeli %1 ma %2 części, podano %3.")
                             .arg(table_->fileName())
                             .arg(fields_.size())
                             .arg(parts.size()));
    return storedKey(*table_, fields_, parts, out);
}

// Record numbers in the order forEach hands them over; empty when nothing matches.
std::vector<std::int64_t> DbfIndex::find(std::string_view key) const {
    std::vector<std::int64_t> out;
    forEach(key, [&out](const RecordRef& r) { out.push_back(r.index); });
    return out;
}

} // namespace table
