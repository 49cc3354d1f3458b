#include "platform/table/dbf_index.h"

#include "platform/table/table_error.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace table {

namespace {

// A word-at-a-time mix: keys are short (a few tens of bytes) and hashed once per record.
std::uint64_t hashBytes(const char* p, size_t n) {
    constexpr std::uint64_t k = 0x9E3779B97F4A7C15ULL;
    std::uint64_t h = 0xCBF29CE484222325ULL ^ (n * k);
    while (n >= 8) {
        std::uint64_t w;
        std::memcpy(&w, p, 8);
        h = (h ^ w) * k;
        h ^= h >> 29;
        p += 8;
        n -= 8;
    }
    if (n > 0) {
        std::uint64_t w = 0;
        std::memcpy(&w, p, n);
        h = (h ^ w) * k;
        h ^= h >> 29;
    }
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

// Bytes of a text in the table's code page; ASCII is the same in every page a DBF file uses.
std::optional<QByteArray> encodeText(const CodePage& page, const QString& text) {
    QByteArray out(text.size(), Qt::Uninitialized);
    char* p = out.data();
    for (QChar c : text) {
        if (c.unicode() >= 0x80)
            return page.encode(text);
        *p++ = static_cast<char>(c.unicode());
    }
    return out;
}

} // namespace

DbfIndex::DbfIndex(const DbfReader& table, const QStringList& keyFields) : table_(&table) {
    for (const auto& name : keyFields) {
        int f = table.requireField(name);
        fields_.push_back(f);
        const DbfField& fd = table.field(f);
        if (!segments_.empty() && segments_.back().offset + segments_.back().length == fd.offset)
            segments_.back().length += fd.length;
        else
            segments_.push_back({fd.offset, fd.length});
        keyLength_ += fd.length;
    }
    recordLength_ = table.layout().recordLength;
    const std::int64_t count = table.recordCount();
    if (count > std::int64_t(INT32_MAX))
        throw TableError(
            QStringLiteral("Tabela %1 ma zbyt wiele rekordów do indeksu.").arg(table.fileName()));

    const std::int64_t dataSize = count * recordLength_;
    if (count > 0) {
        file_ = std::make_unique<QFile>(table.path());
        if (!file_->open(QIODevice::ReadOnly))
            throw TableError(QStringLiteral("Nie można otworzyć tabeli %1: %2.")
                                 .arg(table.path(), file_->errorString()));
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
    if (base_)
        present = mapped_ ? count : copy_.size() / recordLength_;

    std::uint64_t slotCount =
        std::bit_ceil(static_cast<std::uint64_t>(std::max<std::int64_t>(present, 1)));
    mask_ = slotCount - 1;
    heads_.assign(slotCount, -1);
    next_.assign(static_cast<size_t>(present), -1);

    // First each record's slot, in file order; records up to an end-of-file mark in place of a
    // record are the table's records.
    std::int64_t end = present;
    for (std::int64_t i = 0; i < present; ++i) {
        const char* rec = record(i);
        if (*rec == '\x1A') {
            end = i;
            break;
        }
        if (*rec != '*')
            next_[static_cast<size_t>(i)] = static_cast<std::int32_t>(hashOf(rec) & mask_);
    }
    next_.resize(static_cast<size_t>(end));

    // Then the chains: walking backwards and pushing to the front leaves every chain in file
    // order. The slots are fetched a few records ahead, as they lie anywhere in memory.
    constexpr std::int64_t ahead = 16;
    for (std::int64_t i = end - 1; i >= 0; --i) {
        if (i >= ahead && next_[static_cast<size_t>(i - ahead)] >= 0)
            prefetchForWrite(&heads_[static_cast<size_t>(next_[static_cast<size_t>(i - ahead)])]);
        const std::int32_t slot = next_[static_cast<size_t>(i)];
        if (slot < 0)
            continue;
        next_[static_cast<size_t>(i)] = heads_[static_cast<size_t>(slot)];
        heads_[static_cast<size_t>(slot)] = static_cast<std::int32_t>(i);
        ++entries_;
    }
}

DbfIndex::~DbfIndex() {
    if (mapped_)
        file_->unmap(reinterpret_cast<uchar*>(const_cast<char*>(base_)));
}

std::uint64_t DbfIndex::hashKey(std::string_view key) {
    return hashBytes(key.data(), key.size());
}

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
    if (parts.size() != fields_.size())
        throw TableError(QStringLiteral("Klucz indeksu tabeli %1 ma %2 części, podano %3.")
                             .arg(table_->fileName())
                             .arg(fields_.size())
                             .arg(parts.size()));
    QByteArray out;
    out.reserve(keyLength_);
    for (size_t i = 0; i < parts.size(); ++i) {
        const int width = table_->field(fields_[i]).length;
        auto bytes = encodeText(table_->codePage(), parts[i]);
        if (!bytes)
            return std::nullopt;
        qsizetype used = bytes->size();
        while (used > width && bytes->at(used - 1) == ' ')
            --used;
        if (used > width)
            return std::nullopt;
        out.append(bytes->constData(), used);
        out.append(width - used, ' ');
    }
    return out;
}

std::vector<std::int64_t> DbfIndex::find(std::string_view key) const {
    std::vector<std::int64_t> out;
    forEach(key, [&out](const RecordRef& r) { out.push_back(r.index); });
    return out;
}

} // namespace table
