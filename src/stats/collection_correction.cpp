#include "stats/collection_correction.h"

#include "platform/table/dbf_index.h"
#include "platform/table/field_decode.h"
#include "platform/table/in_stretches.h"
#include "platform/table/narrow_text.h"
#include "stats/policy_keys.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <future>
#include <string>

namespace stats {

namespace {

// Instalment tables with at least this many records are scanned in stretches side by side.
constexpr std::int64_t kStretchedFrom = 200000;
// Small pieces: on a loaded machine a thread held up in one piece delays the pass only by a
// piece's records, the others taking the rest.
constexpr int kPiecesPerWorker = 16;

// The period table's policy keys as the instalment table stores them, in one flat block.
// Where each key part is stored as wide as its field, a key is made from the stored bytes,
// each mapped to the byte the instalment table has for its character: no string is made per
// row. Bytes without one (-1) leave the row to the texts' way.
class TableKeys {
public:
    TableKeys(const table::WorkTable& t, const table::DbfReader& rata)
        : t_(t), rata_(rata), layout_(PolicyKeys::layoutOf(rata)) {
        for (size_t i = 0; i < 5; ++i)
            cols_[i] = t.requireColumn(PolicyKeys::fieldNames()[i]);
        fromBytes_ = true;
        for (size_t i = 0; i < 5; ++i) {
            const table::Column& c = t.column(cols_[i]);
            fromBytes_ = fromBytes_ && c.type == table::FieldType::Character && !c.nullable &&
                         c.width == rata.field(layout_.fields[i]).length;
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
        const int rows = t.rowCount();
        keys_.assign(static_cast<size_t>(rows) * layout_.width, 0);
        keyed_.assign(static_cast<size_t>(rows), 0);
        table::inStretches(table::workersFor(rows, 20000), rows,
                           [&](int, std::int64_t first, std::int64_t end) {
                               for (auto r = static_cast<int>(first); r < end; ++r)
                                   keyed_[static_cast<size_t>(r)] = keyOf(r) ? 1 : 0;
                           });
    }

    const char* keys() const { return keys_.data(); }
    const unsigned char* keyed() const { return keyed_.data(); }

private:
    char* keyAt(int r) { return keys_.data() + static_cast<size_t>(r) * layout_.width; }

    bool keyOf(int r) {
        if (fromBytes_ && keyFromBytes(r, keyAt(r)))
            return true;
        std::array<QString, 5> texts;
        std::array<QStringView, 5> parts;
        for (size_t i = 0; i < 5; ++i) {
            texts[i] = t_.value(r, cols_[i]).toText();
            parts[i] = texts[i];
        }
        QByteArray stored;
        if (!table::storedKey(rata_, layout_.fields, parts, stored) ||
            static_cast<size_t>(stored.size()) != layout_.width)
            return false;
        std::memcpy(keyAt(r), stored.constData(), layout_.width);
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

    const table::WorkTable& t_;
    const table::DbfReader& rata_;
    PolicyKeys::Layout layout_;
    std::array<int, 5> cols_{};
    bool fromBytes_ = false;
    std::array<short, 256> keyByte_{};
    std::vector<char> keys_;
    std::vector<unsigned char> keyed_;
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
            return table::storedMonth(stored) >= 0;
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

// The kwzap of the instalments dated outside from..to that belong to each group of `keys`,
// summed in the instalment table's file order; those dated inside are offered to
// `instalments` on the way.
std::vector<double> outsideSums(const PolicyKeys& keys, const table::DbfReader& rata,
                                const QDate& from, const QDate& to, InstalmentSums* instalments) {
    const table::DbfField& sdata = rata.field(rata.requireField(QStringLiteral("sdata")));
    const table::DbfField& kwzap = rata.field(rata.requireField(QStringLiteral("kwzap")));
    const PeriodTest period(from, to);
    // A number that no NULL flag can blank is read straight from its bytes, no Value made.
    const bool plainAmounts = (kwzap.letter == 'N' || kwzap.letter == 'F') && kwzap.nullBit < 0;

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
                            : table::workersFor(records, kStretchedFrom);
    // The instalments lie in date order, and the work in those near the period: pieces of
    // the table handed out one after another keep every thread busy.
    const int pieces = workers == 1 ? 1 : workers * kPiecesPerWorker;
    if (instalments)
        instalments->prepare(pieces);
    std::vector<std::vector<Found>> found(static_cast<size_t>(pieces));
    auto scan = [&](int w, std::int64_t first, std::int64_t end) {
        if (!reads)
            return;
        std::string scratch;
        std::vector<Found>& mine = found[static_cast<size_t>(w)];
        rata.scanRange(first, end, [&](const table::RecordRef& rec) {
            if (period.inside({rec.data + sdata.offset, static_cast<size_t>(sdata.length)})) {
                if (instalments)
                    instalments->add(w, rec.data);
                return;
            }
            if (!keys.any())
                return;
            const int g = keys.find(rec.data, scratch);
            if (g >= 0)
                mine.push_back(
                    {g, plainAmounts
                            ? table::storedAmount(
                                  {rec.data + kwzap.offset, static_cast<size_t>(kwzap.length)},
                                  kwzap.decimals)
                                  .value_or(0.0)
                            : table::decodeField(rata.layout(), kwzap, rec.data, rata.codePage())
                                  .toNumber()});
        });
    };
    table::inPieces(workers, pieces, records, scan);

    std::vector<double> outside(static_cast<size_t>(keys.rowCount()), 0.0);
    for (const auto& stretch : found) {
        for (const Found& f : stretch)
            outside[static_cast<size_t>(f.group)] += f.amount;
    }
    return outside;
}

} // namespace

void nowe(table::WorkTable& t, const table::DbfReader& rata, const QDate& from, const QDate& to,
          InstalmentSums* instalments) {
    const int ink0 = t.requireColumn(u"ink0");
    const TableKeys stored(t, rata);
    const PolicyKeys keys(rata, stored.keys(), stored.keyed(), t.rowCount());
    const std::vector<double> outside = outsideSums(keys, rata, from, to, instalments);
    for (int r = 0; r < t.rowCount(); ++r) {
        const int g = keys.groupOf(r);
        if (g >= 0 && outside[static_cast<size_t>(g)] != 0)
            t.setValue(r, ink0,
                       table::Value::number(t.number(r, ink0) - outside[static_cast<size_t>(g)]));
    }
}

void nowe(CollectionRows& rows, const table::DbfReader& rata, const QDate& from, const QDate& to,
          InstalmentSums* instalments) {
    const Cells<char> stored = rows.takeKeys();
    const Cells<unsigned char> keyed = rows.takeKeyed();
    const PolicyKeys keys(rata, stored.data(), keyed.data(), rows.size());
    const std::vector<double> outside = outsideSums(keys, rata, from, to, instalments);
    // Each row lowered by its own stretch's worker.
    table::inStretches(table::workersFor(rows.size(), 50000), rows.size(),
                       [&](int, std::int64_t first, std::int64_t end) {
                           for (auto r = static_cast<int>(first); r < end; ++r) {
                               const int g = keys.groupOf(r);
                               if (g >= 0 && outside[static_cast<size_t>(g)] != 0)
                                   rows.lowerInk0(r, outside[static_cast<size_t>(g)]);
                           }
                       });
}

} // namespace stats
