#include "stats/instalment_sums.h"

#include "platform/table/column_store.h"
#include "platform/table/field_decode.h"
#include "platform/table/record_decoder.h"
#include "stats/word_hash.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace stats {

namespace {

// Number cells whose amounts have no more decimals than their column: rounded to them on the
// way in (N, F) or whole (I). Their sums in that unit are exact; other amounts are kept as
// they are, each instalment a row of its own.
bool summable(table::FieldType t) {
    return t == table::FieldType::Numeric || t == table::FieldType::Float ||
           t == table::FieldType::Integer;
}

bool rounded(table::FieldType t) {
    return t == table::FieldType::Numeric || t == table::FieldType::Float;
}

// Keys of a few bytes (codes, a month, null flags) hashed 8 bytes at a time, the last word
// ending with the key: no call into the library's string hash per instalment.
size_t hashOf(std::string_view key) {
    std::uint64_t h = kWordHashSeed ^ key.size();
    size_t at = 0;
    for (; at + 8 <= key.size(); at += 8)
        h = mixWord(h, loadWord(key.data() + at));
    if (at < key.size())
        h = mixWord(h, loadWord(key.data() + at, key.size() - at));
    return static_cast<size_t>(finishWordHash(h));
}

} // namespace

InstalmentSums::InstalmentSums(const table::DbfReader& rata, const QStringList& columns,
                               const table::Condition& where,
                               std::shared_ptr<const table::Collation> collation)
    : rata_(rata), cells_(rata), collation_(std::move(collation)),
      where_(where, rata, *collation_) {
    for (const auto& name : columns) {
        const int f = rata.requireField(name);
        const table::Column c = rata.field(f).column();
        if (table::isNumericType(c.type)) {
            amounts_.push_back(static_cast<int>(fields_.size()));
            scale_.push_back(std::pow(10.0, std::clamp(c.decimals, 0, 6)));
            merges_ = merges_ && summable(c.type);
        } else {
            keyed_.push_back(f);
        }
        fields_.push_back(f);
        columns_.push_back(c);
    }
    for (size_t i = 0; i < amounts_.size(); ++i) {
        // N and F cells no NULL flag can blank, whose decimals the scale keeps whole: what
        // RecordCells::units gives is then the rounded, scaled cell.
        const table::DbfField& f = rata.field(fields_[static_cast<size_t>(amounts_[i])]);
        const table::Column& c = columns_[static_cast<size_t>(amounts_[i])];
        unitsDirect_.push_back((f.letter == 'N' || f.letter == 'F') && f.nullBit < 0 &&
                               rounded(c.type) && c.decimals == f.decimals && c.decimals >= 0 &&
                               c.decimals <= 6);
    }
    for (int f : keyed_)
        keyLength_ += static_cast<size_t>(rata.field(f).length);
    const table::DbfLayout& layout = rata.layout();
    if (layout.nullFlagsOffset >= 0)
        keyLength_ += static_cast<size_t>(layout.nullFlagsLength);
    if (!merges_)
        keyLength_ = sizeof(std::uint64_t);
}

InstalmentSums::Combinations::Combinations(size_t keyLength, size_t recordLength, size_t amounts)
    : keyLength_(keyLength), recordLength_(recordLength), amountCount_(amounts), slots_(64, 0) {}

void InstalmentSums::Combinations::grow() {
    slots_.assign(slots_.size() * 2, 0);
    const size_t mask = slots_.size() - 1;
    for (size_t c = 0; c < hashes_.size(); ++c) {
        size_t i = hashes_[c] & mask;
        while (slots_[i] != 0)
            i = (i + 1) & mask;
        slots_[i] = static_cast<std::uint32_t>(c + 1);
    }
}

size_t InstalmentSums::Combinations::at(std::string_view key, size_t hash, const char* record) {
    const size_t mask = slots_.size() - 1;
    size_t i = hash & mask;
    for (; slots_[i] != 0; i = (i + 1) & mask) {
        const size_t c = slots_[i] - 1;
        if (hashes_[c] == hash && this->key(c) == key)
            return c;
    }
    const size_t c = hashes_.size();
    hashes_.push_back(hash);
    keys_.insert(keys_.end(), key.begin(), key.end());
    records_.insert(records_.end(), record, record + recordLength_);
    amounts_.resize(amounts_.size() + amountCount_, 0);
    slots_[i] = static_cast<std::uint32_t>(c + 1);
    if (hashes_.size() * 2 > slots_.size())
        grow();
    return c;
}

InstalmentSums::Combinations InstalmentSums::none() const {
    return Combinations(keyLength_, static_cast<size_t>(rata_.layout().recordLength),
                        amounts_.size());
}

void InstalmentSums::prepare(int stretches) {
    stretches_.clear();
    for (int i = 0; i < std::max(stretches, 1); ++i)
        stretches_.push_back(Stretch{none(), {}});
}

void InstalmentSums::keyOf(const char* record, std::string& key) const {
    // Every part is as wide as its field, so the key is written in place at a length known
    // from the start: no string grows per instalment.
    key.resize(keyLength_);
    char* p = key.data();
    for (int f : keyed_) {
        const table::DbfField& fd = rata_.field(f);
        const std::string_view raw = rata_.raw(record, f);
        std::memcpy(p, raw.data(), raw.size());
        // A date stands for its month, the only part of it the figures read; one that is no
        // date stays apart from the others.
        if (fd.letter == 'D' && raw.size() == 8 && table::storedMonth(raw) >= 0)
            std::memset(p + 6, 0, 2);
        p += raw.size();
    }
    const table::DbfLayout& layout = rata_.layout();
    if (layout.nullFlagsOffset >= 0)
        std::memcpy(p, record + layout.nullFlagsOffset,
                    static_cast<size_t>(layout.nullFlagsLength));
}

void InstalmentSums::add(int stretch, const char* record) {
    if (!where_(record))
        return;
    Stretch& s = stretches_[static_cast<size_t>(stretch)];
    if (!merges_) { // the record is its own row, its amounts read from it as they are
        const std::uint64_t n = s.combinations.size();
        s.key.assign(reinterpret_cast<const char*>(&n), sizeof n);
        s.combinations.at(s.key, hashOf(s.key), record);
        return;
    }
    keyOf(record, s.key);
    const size_t c = s.combinations.at(s.key, hashOf(s.key), record);
    std::int64_t* amount = s.combinations.amounts(c);
    for (size_t i = 0; i < amounts_.size(); ++i) {
        const auto at = static_cast<size_t>(amounts_[i]);
        const table::Column& col = columns_[at];
        const table::DbfField& f = rata_.field(fields_[at]);
        if (unitsDirect_[i]) {
            // The cell's amount in units of its last decimal, its plain digits read as one
            // integer: no double parsed, rounded and scaled per instalment.
            amount[i] += cells_.units(record, fields_[at], col.decimals);
            continue;
        }
        double v = table::decodeField(rata_.layout(), f, record, rata_.codePage()).toNumber();
        if (rounded(col.type))
            v = table::roundToDecimals(v, col.decimals); // as the cell would keep it
        amount[i] += table::wholeUnits(v * scale_[i]);
    }
}

table::WorkTable InstalmentSums::take(const QString& name) {
    // Without merging, each stretch's keys count its own instalments: their rows are all
    // kept, stretch after stretch.
    Combinations all = none();
    std::string unique;
    for (Stretch& s : stretches_) {
        Combinations& part = s.combinations;
        for (size_t i = 0; i < part.size(); ++i) {
            size_t c;
            if (merges_) {
                c = all.at(part.key(i), part.hash(i), part.record(i));
            } else {
                const std::uint64_t n = all.size();
                unique.assign(reinterpret_cast<const char*>(&n), sizeof n);
                c = all.at(unique, hashOf(unique), part.record(i));
            }
            std::int64_t* into = all.amounts(c);
            const std::int64_t* from = part.amounts(i);
            for (size_t k = 0; k < amounts_.size(); ++k)
                into[k] += from[k];
        }
        part = none();
    }

    table::WorkTable out(name, columns_, collation_);
    out.reserveRows(static_cast<int>(all.size()));
    table::RecordDecoder decoder(rata_, fields_);
    for (size_t c = 0; c < all.size(); ++c) {
        decoder.decodeInto(all.record(c), out);
        if (!merges_)
            continue;
        const int row = out.rowCount() - 1;
        const std::int64_t* amount = all.amounts(c);
        for (size_t i = 0; i < amounts_.size(); ++i)
            out.setValue(row, amounts_[i],
                         table::Value::number(static_cast<double>(amount[i]) / scale_[i]));
    }
    out.goTop();
    return out;
}

} // namespace stats
