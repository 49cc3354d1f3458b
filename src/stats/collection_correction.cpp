#include "stats/collection_correction.h"

#include "platform/table/dbf_index.h"
#include "platform/table/field_decode.h"
#include "platform/table/in_stretches.h"
#include "platform/table/narrow_text.h"

#include <QHashFunctions>
#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <future>
#include <string>
#include <thread>

namespace stats {

namespace {

const QString kKeyFields[] = {QStringLiteral("tu"), QStringLiteral("rodz"), QStringLiteral("ser"),
                              QStringLiteral("pol"), QStringLiteral("rek")};

// Instalment tables with at least this many records are scanned in stretches side by side.
constexpr std::int64_t kStretchedFrom = 200000;
constexpr int kPiecesPerWorker = 8;

int workersFor(std::int64_t count, std::int64_t from) {
    return count < from ? 1 : std::clamp(int(std::thread::hardware_concurrency()), 1, 16);
}

// The period rows' policy keys as the instalment table stores them. Rows of one key form a
// group named by its first row.
class PolicyKeys {
public:
    PolicyKeys(const table::WorkTable& t, const table::DbfReader& rata) : t_(t), rata_(rata) {
        for (size_t i = 0; i < 5; ++i) {
            cols_[i] = t.requireColumn(kKeyFields[i]);
            fields_[i] = rata.requireField(kKeyFields[i]);
            length_ += rata.field(fields_[i]).length;
        }
        // Where each key part is stored as wide as its field, the key is made from the stored
        // bytes, each mapped to the byte the instalment table has for its character: no string
        // is made per row. Bytes without one (-1) leave the row to the texts' way.
        fromBytes_ = true;
        for (size_t i = 0; i < 5; ++i) {
            const table::Column& c = t.column(cols_[i]);
            fromBytes_ = fromBytes_ && c.type == table::FieldType::Character && !c.nullable &&
                         c.width == rata.field(fields_[i]).length;
        }
        for (size_t b = 0; b < 256; ++b) {
            const QChar c(table::NarrowText::standard().character(static_cast<unsigned char>(b)));
            if (c.unicode() < 0x80) {
                keyByte_[b] = static_cast<short>(c.unicode());
            } else {
                const auto enc = rata.codePage().encode(QStringView(&c, 1));
                keyByte_[b] = enc && enc->size() == 1 ? static_cast<unsigned char>(enc->at(0)) : -1;
            }
        }

        // The keys hashed, stretches of rows side by side; then the groups, in one table per
        // share of the hashes, each filled by a worker of its own walking the rows in order:
        // a key's first row is its group's whatever the number of workers.
        const int rows = t.rowCount();
        hashes_.assign(static_cast<size_t>(rows), 0);
        groupOf_.assign(static_cast<size_t>(rows), -1);
        const int workers = workersFor(rows, 20000);
        shares_.resize(static_cast<size_t>(workers));
        // rowsOf[stretch][share]: the stretch's keyed rows of the share, in order.
        std::vector<std::vector<std::vector<int>>> rowsOf(
            static_cast<size_t>(workers), std::vector<std::vector<int>>(shares_.size()));
        table::inStretches(workers, rows, [&](int w, std::int64_t first, std::int64_t end) {
            std::string key;
            for (auto r = static_cast<int>(first); r < end; ++r) {
                if (!keyOf(r, key))
                    continue; // no instalment can have it
                const size_t h = hashOf(key);
                hashes_[static_cast<size_t>(r)] = h;
                groupOf_[static_cast<size_t>(r)] = r;
                rowsOf[static_cast<size_t>(w)][static_cast<size_t>(shareOf(h))].push_back(r);
            }
        });
        table::inStretches(workers, workers, [&](int w, std::int64_t, std::int64_t) {
            size_t mine = 0;
            for (const auto& stretch : rowsOf)
                mine += stretch[static_cast<size_t>(w)].size();
            std::vector<std::uint64_t>& places = shares_[static_cast<size_t>(w)];
            places.assign(std::bit_ceil(std::max<size_t>(mine, 1) * 2), 0);
            std::string key, other;
            for (const auto& stretch : rowsOf) {
                for (int r : stretch[static_cast<size_t>(w)]) {
                    const size_t h = hashes_[static_cast<size_t>(r)];
                    keyOf(r, key);
                    size_t i = h & (places.size() - 1);
                    for (; places[i] != 0; i = (i + 1) & (places.size() - 1)) {
                        if (tagOf(places[i]) == tagOf(h) && keyIs(groupAt(places[i]), key, other))
                            break;
                    }
                    if (places[i] == 0)
                        places[i] = place(h, r);
                    else
                        groupOf_[static_cast<size_t>(r)] = groupAt(places[i]);
                }
            }
        });
        // One bit per group's hash in a map small enough to stay in the cache: most
        // instalments belong to no period row, and the bit tells so without a look into the
        // tables, which on a large table is a miss of the cache each.
        filter_.assign(std::bit_ceil(std::max<size_t>(static_cast<size_t>(rows), 4) * 16) / 64, 0);
        for (int r = 0; r < rows; ++r) {
            if (groupOf_[static_cast<size_t>(r)] == r) {
                const size_t bit = filterBit(hashes_[static_cast<size_t>(r)]);
                filter_[bit / 64] |= std::uint64_t(1) << (bit % 64);
            }
        }
        std::vector<size_t>().swap(hashes_);
        for (int g : groupOf_)
            any_ = any_ || g >= 0;
    }

    bool any() const { return any_; }
    int groupOf(int row) const { return groupOf_[static_cast<size_t>(row)]; }

    // The group of an instalment record, or -1; key and other are scratch room of the caller.
    int find(const char* record, std::string& key, std::string& other) const {
        key.resize(static_cast<size_t>(length_));
        char* p = key.data();
        for (int f : fields_) {
            const table::DbfField& fd = rata_.field(f);
            std::memcpy(p, record + fd.offset, static_cast<size_t>(fd.length));
            p += fd.length;
        }
        const size_t h = hashOf(key);
        const size_t bit = filterBit(h);
        if (!(filter_[bit / 64] >> (bit % 64) & 1))
            return -1;
        const std::vector<std::uint64_t>& places = shares_[static_cast<size_t>(shareOf(h))];
        for (size_t i = h & (places.size() - 1); places[i] != 0;
             i = (i + 1) & (places.size() - 1)) {
            if (tagOf(places[i]) == tagOf(h) && keyIs(groupAt(places[i]), key, other))
                return groupAt(places[i]);
        }
        return -1;
    }

private:
    static size_t hashOf(std::string_view key) {
        return qHash(QByteArrayView(key.data(), static_cast<qsizetype>(key.size())), 0);
    }
    // The share by the hash's high bits; its slot by the low ones. A slot holds its group's
    // row + 1 (0: free) under the hash's upper half, which tells most other keys apart
    // without a look at the row.
    int shareOf(size_t h) const { return static_cast<int>((h >> 40) % shares_.size()); }
    static std::uint64_t tagOf(std::uint64_t h) { return h >> 32; }
    static std::uint64_t place(size_t h, int row) {
        return tagOf(h) << 32 | static_cast<std::uint32_t>(row + 1);
    }
    static int groupAt(std::uint64_t place) { return static_cast<int>(place & 0xFFFFFFFF) - 1; }
    size_t filterBit(size_t h) const { return std::rotr(h, 17) & (filter_.size() * 64 - 1); }

    bool keyOf(int r, std::string& key) const {
        key.resize(static_cast<size_t>(length_));
        if (fromBytes_ && keyFromBytes(r, key.data()))
            return true;
        std::array<QString, 5> texts;
        std::array<QStringView, 5> parts;
        for (size_t i = 0; i < 5; ++i) {
            texts[i] = t_.value(r, cols_[i]).toText();
            parts[i] = texts[i];
        }
        QByteArray stored;
        if (!table::storedKey(rata_, fields_, parts, stored))
            return false;
        key.assign(stored.constData(), static_cast<size_t>(stored.size()));
        return true;
    }

    bool keyFromBytes(int r, char* p) const {
        for (int col : cols_) {
            const std::string_view bytes = t_.textBytes(r, col);
            if (bytes.size() != static_cast<size_t>(t_.column(col).width))
                return false; // kept as a value of another form
            for (char b : bytes) {
                const short k = keyByte_[static_cast<unsigned char>(b)];
                if (k < 0)
                    return false;
                *p++ = static_cast<char>(k);
            }
        }
        return true;
    }

    // Whether row r, a keyed row, has `key`: its cells compared byte by byte through the map
    // where they can be, with no key of its own made; other is scratch room.
    bool keyIs(int r, std::string_view key, std::string& other) const {
        if (fromBytes_) {
            bool same = true;
            size_t at = 0;
            for (int col : cols_) {
                const std::string_view bytes = t_.textBytes(r, col);
                if (bytes.size() != static_cast<size_t>(t_.column(col).width))
                    return keyOf(r, other) && other == key;
                for (char b : bytes) {
                    const short k = keyByte_[static_cast<unsigned char>(b)];
                    if (k < 0)
                        return keyOf(r, other) && other == key;
                    same = same && static_cast<char>(k) == key[at];
                    ++at;
                }
            }
            return same;
        }
        return keyOf(r, other) && other == key;
    }

    const table::WorkTable& t_;
    const table::DbfReader& rata_;
    std::array<int, 5> cols_{};
    std::array<int, 5> fields_{};
    int length_ = 0;
    bool fromBytes_ = false;
    std::array<short, 256> keyByte_{};
    std::vector<size_t> hashes_; // each row's key hashed, while the groups are formed
    std::vector<int> groupOf_;   // each row's group (its key's first row), or -1
    std::vector<std::vector<std::uint64_t>> shares_; // open addressing over the groups
    std::vector<std::uint64_t> filter_;              // a bit per group's hash
    bool any_ = false;
};

// Whether an instalment's stored date lies in from..to. Between bounds of four-digit years the
// eight stored bytes are compared with the bounds' own: digits order as the dates do, and
// anything else is no date; only a date that compares inside is parsed, to tell 31 February
// from a day.
class PeriodTest {
public:
    PeriodTest(const QDate& from, const QDate& to) : from_(from), to_(to) {
        bytes_ = from.isValid() && to.isValid() && from.year() >= 1 && to.year() <= 9999;
        if (bytes_) {
            const std::string low = from.toString(QStringLiteral("yyyyMMdd")).toStdString();
            const std::string high = to.toString(QStringLiteral("yyyyMMdd")).toStdString();
            bytes_ = low.size() == 8 && high.size() == 8;
            if (bytes_) {
                low_ = ordered(low.data());
                high_ = ordered(high.data());
            }
        }
    }

    bool inside(std::string_view stored) const {
        if (bytes_ && stored.size() == 8) {
            const std::uint64_t d = ordered(stored.data());
            if (d < low_ || d > high_)
                return false;
            return table::parseStoredDate(stored).isValid();
        }
        const QDate d = table::parseStoredDate(stored);
        return d.isValid() && d >= from_ && d <= to_;
    }

private:
    // Eight bytes as one number that orders as they do, compared at once.
    static std::uint64_t ordered(const char* p) {
        std::uint64_t v;
        std::memcpy(&v, p, 8);
        if constexpr (std::endian::native == std::endian::little)
            v = __builtin_bswap64(v);
        return v;
    }

    QDate from_, to_;
    bool bytes_ = false;
    std::uint64_t low_ = 0, high_ = 0;
};

} // namespace

void nowe(table::WorkTable& t, const table::DbfReader& rata, const QDate& from, const QDate& to,
          InstalmentSums* instalments) {
    const table::DbfField& sdata = rata.field(rata.requireField(QStringLiteral("sdata")));
    const table::DbfField& kwzap = rata.field(rata.requireField(QStringLiteral("kwzap")));
    const int ink0 = t.requireColumn(u"ink0");
    const PolicyKeys keys(t, rata);
    const PeriodTest period(from, to);

    // One pass over the instalments instead of an index of them: the file is read in chunks
    // through a buffer each, never mapped or held whole. Stretches of it are scanned side by
    // side, each keeping the amounts it found for the rows' keys in file order; added up
    // stretch after stretch they give every key the same sum, in the same order, as one pass.
    struct Found {
        int group;
        double amount;
    };
    const std::int64_t records = rata.recordCount();
    const bool reads = keys.any() || instalments;
    const int workers = !reads || (instalments && instalments->readsMemo())
                            ? 1
                            : workersFor(records, kStretchedFrom);
    // The instalments lie in date order, and the work in those near the period: pieces of
    // the table handed out one after another keep every thread busy.
    const int pieces = workers == 1 ? 1 : workers * kPiecesPerWorker;
    if (instalments)
        instalments->prepare(pieces);
    std::vector<std::vector<Found>> found(static_cast<size_t>(pieces));
    auto scan = [&](int w, std::int64_t first, std::int64_t end) {
        if (!reads)
            return;
        std::string key, other;
        std::vector<Found>& mine = found[static_cast<size_t>(w)];
        rata.scanRange(first, end, [&](const table::RecordRef& rec) {
            if (period.inside({rec.data + sdata.offset, static_cast<size_t>(sdata.length)})) {
                if (instalments)
                    instalments->add(w, rec.data);
                return;
            }
            if (!keys.any())
                return;
            const int g = keys.find(rec.data, key, other);
            if (g >= 0)
                mine.push_back(
                    {g, table::decodeField(rata.layout(), kwzap, rec.data, rata.codePage())
                            .toNumber()});
        });
    };
    table::inPieces(workers, pieces, records, scan);

    std::vector<double> outside(static_cast<size_t>(t.rowCount()), 0.0);
    for (const auto& stretch : found) {
        for (const Found& f : stretch)
            outside[static_cast<size_t>(f.group)] += f.amount;
    }
    for (int r = 0; r < t.rowCount(); ++r) {
        const int g = keys.groupOf(r);
        if (g >= 0 && outside[static_cast<size_t>(g)] != 0)
            t.setValue(r, ink0,
                       table::Value::number(t.number(r, ink0) - outside[static_cast<size_t>(g)]));
    }
}

} // namespace stats
