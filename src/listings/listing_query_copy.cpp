// The tables copied for a listing joined in memory: the records each copy takes, worked out
// on several threads, and the policies ranked in their order.

#include "listings/listing_query_internal.h"
#include "listings/sort_in_stretches.h"
#include "platform/table/in_stretches.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <unordered_map>

namespace listings::querying {

namespace {

// Order fields taken as stored text, which the order keys can be found from without decoding.
bool plainTextFields(const table::DbfReader& reader, const std::array<int, 5>& fields) {
    return std::all_of(fields.begin(), fields.end(), [&](int f) {
        const table::DbfField& field = reader.field(f);
        return field.letter == 'C' && !field.binary && field.nullBit < 0;
    });
}

// Collation keys of the policy order's fields, kept for the few values that repeat (codes).
// When every order field is plain text, a field's stored bytes find its key without being
// decoded; a field whose values do not repeat (the policy numbers) is no longer looked for once
// the keys kept are many and almost never found. A field marked `ranked` takes the collation's
// plain ranks instead of ICU's key for every record, or, for a value it cannot, marks the field
// in `refused`: the copy is then made again with ICU's keys for it, as the two never compare.
class OrderKeys {
public:
    OrderKeys(const table::Collation& c, const CellReader& cells, const table::DbfReader& reader,
              const std::array<int, 5>& fields, const std::array<bool, 5>& ranked,
              std::atomic<unsigned>& refused)
        : collation_(c), cells_(cells), reader_(reader), fields_(fields), ranked_(ranked),
          refused_(refused) {
        raw_ = plainTextFields(reader, fields);
    }
    const QByteArray& of(size_t part, const char* record) {
        if (ranked_[part])
            return ranksOf(part, record);
        auto& cache = cache_[part];
        std::string_view value;
        if (raw_) {
            value = reader_.raw(record, fields_[part]);
        } else {
            // The text as read, as the order has always taken it (whatever the field holds).
            cells_.read(fields_[part], record, cell_);
            value = cell_.text;
        }
        if (!bypass_[part]) {
            auto it = cache.find(value);
            if (it != cache.end()) {
                ++found_[part];
                return it->second;
            }
            if (cache.size() >= kCached && ++missed_[part] > 4 * found_[part] + kCached)
                bypass_[part] = true;
        }
        if (raw_)
            cells_.read(fields_[part], record, cell_);
        scratch_ = collation_.sortKey(
            QString::fromUtf8(cell_.text.data(), static_cast<qsizetype>(cell_.text.size())));
        if (!bypass_[part] && cache.size() < kCached)
            return cache.emplace(std::string(value), scratch_).first->second;
        return scratch_;
    }

private:
    const QByteArray& ranksOf(size_t part, const char* record) {
        cells_.read(fields_[part], record, cell_);
        const std::string& text = cell_.text;
        const auto& ranks = collation_.plainRanks();
        ranked_scratch_.resize(static_cast<qsizetype>(text.size()));
        char* to = ranked_scratch_.data();
        unsigned missing = 0;
        for (char ch : text) {
            const auto byte = static_cast<unsigned char>(ch);
            const std::uint8_t rank = byte < 128 ? ranks[byte] : 0;
            missing |= rank == 0 ? 1u : 0u;
            *to++ = static_cast<char>(rank);
        }
        if (missing != 0)
            refused_.fetch_or(1u << part, std::memory_order_relaxed);
        return ranked_scratch_;
    }

    struct Hash {
        using is_transparent = void;
        size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
    };
    static constexpr size_t kCached = 4096;
    const table::Collation& collation_;
    const CellReader& cells_;
    const table::DbfReader& reader_;
    std::array<int, 5> fields_;
    std::array<bool, 5> ranked_;
    std::atomic<unsigned>& refused_;
    bool raw_ = false;
    std::array<std::unordered_map<std::string, QByteArray, Hash, std::equal_to<>>, 5> cache_;
    std::array<std::uint64_t, 5> found_{}, missed_{};
    std::array<bool, 5> bypass_{};
    Cell cell_;
    QByteArray scratch_;
    QByteArray ranked_scratch_;
};

// The order fields worth ranking without ICU, judged on a sample of records spread over the
// table: stored text whose values seldom repeat (so the keys kept would not serve) and are all
// of ranked characters. A value met later that is not makes the copy go again.
std::array<bool, 5> rankedFields(const table::Collation& collation, const CellReader& cells,
                                 const table::DbfReader& reader, const std::array<int, 5>& fields) {
    std::array<bool, 5> ranked{};
    const std::int64_t count = reader.recordCount();
    constexpr std::int64_t kSpots = 16, kPerSpot = 64;
    if (!plainTextFields(reader, fields) || count < kSpots * kPerSpot)
        return ranked;
    const auto& ranks = collation.plainRanks();
    Cell cell;
    for (size_t i = 0; i < 5; ++i) {
        std::unordered_map<std::string, int> seen;
        bool plain = true;
        std::int64_t sampled = 0;
        for (std::int64_t k = 0; k < kSpots && plain; ++k) {
            const std::int64_t first = count * k / kSpots;
            reader.scanRange(first, first + kPerSpot, [&](const table::RecordRef& rec) {
                cells.read(fields[i], rec.data, cell);
                for (char ch : cell.text) {
                    const auto byte = static_cast<unsigned char>(ch);
                    plain = plain && byte < 128 && ranks[byte] != 0;
                }
                ++seen[cell.text];
                ++sampled;
            });
        }
        ranked[i] = plain && static_cast<std::int64_t>(seen.size()) * 2 > sampled;
    }
    return ranked;
}

} // namespace

// Room for a policy's order key made ahead: more than most take.
constexpr size_t kOrdBytes = 96;

// The filters, the lookups and the policies' collation keys are most of a copy's work and
// need nothing of the copy so far: done on several threads, the copy itself only adds rows.
std::vector<Query::Taken> Query::taken(const Source& s, bool gather) const {
    const int stretches = stretchesOf(s);
    const auto recordLength = static_cast<size_t>(s.reader->layout().recordLength);
    const bool numbers = s.id == Pol && policyChildren();
    std::array<bool, 5> ranked{};
    if (s.id == Pol) {
        RowReader row(s, criteria_, storedKeys_);
        ranked = rankedFields(*collation_, row.cells(), *s.reader, polOrder_);
    }
    std::atomic<unsigned> refused{0};
    std::vector<Taken> parts(static_cast<size_t>(stretches));
    auto copy = [&] {
        inStretches(
            s.reader->recordCount(), stretches, [&](int w, std::int64_t first, std::int64_t end) {
                RowReader row(s, criteria_, storedKeys_);
                Cell scratch;
                OrderKeys orderKeys(*collation_, row.cells(), *s.reader, polOrder_, ranked,
                                    refused);
                Taken& out = parts[static_cast<size_t>(w)];
                // Room in each part for every record of the stretch, never moved while it fills:
                // only the pages written are memory, and threads that grow their blocks by moving
                // them wait for one another to map and unmap them.
                const auto records = static_cast<size_t>(end - first);
                if (gather && s.keepsRecords)
                    out.kept.reserve(records * recordLength);
                out.records.reserve(records);
                out.joins.reserve(records);
                if (s.id == Pol) {
                    out.ordEnds.reserve(records);
                    out.ords.reserve(records * kOrdBytes);
                }
                auto keyRoom = [&](KeyList& keys, int field) {
                    if (gather && field >= 0)
                        keys.reserve(records,
                                     records * static_cast<size_t>(s.reader->field(field).length));
                };
                if (s.id == Kl)
                    keyRoom(out.keys, klKey_);
                if (numbers)
                    keyRoom(out.keys, polNumber_);
                if (s.id == Pol)
                    keyRoom(out.agents, polAgent_);
                s.reader->scanRange(first, end, [&](const table::RecordRef& rec) {
                    if (refused.load(std::memory_order_relaxed) != 0)
                        return; // made again
                    const auto partner = takes(s, row, rec.index, rec.data, scratch);
                    if (!partner)
                        return;
                    out.records.push_back(static_cast<std::int32_t>(rec.index));
                    out.joins.push_back(static_cast<std::int32_t>(*partner));
                    if (gather) {
                        if (s.keepsRecords)
                            out.kept.insert(out.kept.end(), rec.data, rec.data + recordLength);
                        if (s.id == Kl || s.id == Agen)
                            out.keys.push(joinKey(s.id, row.cells(), rec.data, scratch));
                        if (numbers)
                            out.keys.push(row.cells().key(polNumber_, rec.data));
                        if (s.id == Pol && polAgent_ >= 0)
                            out.agents.push(row.cells().textKey(polAgent_, rec.data));
                    }
                    if (s.id != Pol)
                        return;
                    // The policy order as one byte string: the collation keys of the five
                    // fields, each closed by a zero byte (which no key holds), compare as the
                    // fields do.
                    for (size_t i = 0; i < 5; ++i) {
                        const QByteArray& k = orderKeys.of(i, rec.data);
                        out.ords.append(k.constData(), static_cast<size_t>(k.size()));
                        out.ords.append(1, '\0');
                    }
                    out.ordEnds.push_back(static_cast<std::uint32_t>(out.ords.size()));
                });
            });
    };
    copy();
    while (const unsigned r = refused.load()) {
        for (size_t i = 0; i < 5; ++i)
            ranked[i] = ranked[i] && (r & (1u << i)) == 0;
        refused = 0;
        parts.assign(static_cast<size_t>(stretches), Taken{});
        copy();
    }
    return parts;
}

Query::Taken Query::merged(std::vector<Taken> parts) {
    Taken all = std::move(parts[0]);
    for (size_t w = 1; w < parts.size(); ++w) {
        const auto base = static_cast<std::uint32_t>(all.ords.size());
        all.records.insert(all.records.end(), parts[w].records.begin(), parts[w].records.end());
        all.joins.insert(all.joins.end(), parts[w].joins.begin(), parts[w].joins.end());
        all.ords += parts[w].ords;
        for (std::uint32_t end : parts[w].ordEnds)
            all.ordEnds.push_back(base + end);
    }
    return all;
}

// The policy numbers serve only the joins of the tables that hang off the policies.
bool Query::policyChildren() const {
    for (TableId t : {Poj, Obiekty, Rata, Wsp, Znizki}) {
        if (sources_[t].used)
            return true;
    }
    return false;
}

// A copy joined in memory: the rows the threads took, numbered here in file order.
void Query::stageInMemory(Source& s) {
    const TableId id = s.id;
    s.records.setLength(s.reader->layout().recordLength);
    std::vector<Taken> parts = taken(s, true);
    // The last table hanging off the policies has found its policies: their keys go before
    // its rows are kept.
    if (id == lastPolicyChild_)
        policyNumbers_ = KeyShards();
    size_t total = 0, ords = 0;
    for (const Taken& p : parts) {
        total += p.records.size();
        ords += p.ords.size();
    }
    // Policies that only order the clients: each client's first policy in that order is all
    // the query needs of them (by the client's number: its record, its stretch and place).
    struct First {
        std::int32_t rid = -1;
        std::uint32_t part = 0, at = 0;
    };
    std::vector<First> firstPolicy;
    const bool onlyFirst = id == Pol && orderOnly_;
    if (onlyFirst)
        firstPolicy.assign(clientNumbers_.size(), First{});
    else
        s.rows.reserve(total);
    if (id == Pol && !onlyFirst)
        ords_.reserve(ords);
    if (onlyFirst) {
        // Each thread judges the policies of the clients whose numbers fall to it, in file
        // order, so each client's first policy is found on one thread.
        const int stretches = total < kStretchedFrom ? 1 : workers();
        const auto share = static_cast<std::uint32_t>(stretches);
        table::inStretches(stretches, stretches, [&](int, std::int64_t from, std::int64_t to) {
            for (auto t = static_cast<std::uint32_t>(from); t < to; ++t) {
                for (size_t w = 0; w < parts.size(); ++w) {
                    const Taken& part = parts[w];
                    for (size_t j = 0; j < part.records.size(); ++j) {
                        const auto client = static_cast<std::uint32_t>(part.joins[j]);
                        if (client % share != t)
                            continue;
                        First& first = firstPolicy[client];
                        // Equal keys: the earlier record stays.
                        if (first.rid < 0 || part.ord(j) < parts[first.part].ord(first.at))
                            first = {part.records[j], static_cast<std::uint32_t>(w),
                                     static_cast<std::uint32_t>(j)};
                    }
                }
            }
        });
    }
    const bool numbers = id == Pol && policyChildren();
    // The clients' and the policies' numbers worked out on several threads, each taking the
    // keys whose hashes fall to it.
    std::vector<std::vector<std::uint32_t>> ids;
    if (!onlyFirst && (id == Kl || numbers)) {
        std::vector<KeyList> keys;
        for (Taken& part : parts)
            keys.push_back(std::move(part.keys));
        (id == Kl ? clientNumbers_ : policyNumbers_).numberAll(keys, ids, workers());
    }
    std::vector<std::vector<std::uint32_t>> agentIds(parts.size());
    if (id == Pol && polAgent_ >= 0 && !onlyFirst) {
        for (size_t w = 0; w < parts.size(); ++w)
            agents_.addAll(parts[w].agents, &agentIds[w]);
    }
    if (id == Agen) {
        // Few rows, some dropped: one after another.
        for (Taken& part : parts) {
            const std::int32_t keptBase = s.records.count();
            for (size_t j = 0; j < part.records.size(); ++j) {
                MemoryRow m = MemoryRow::of(part.records[j]);
                if (s.keepsRecords)
                    m.kept = keptBase + static_cast<std::int32_t>(j);
                m.join = static_cast<std::int32_t>(agents_.idOf(part.keys.at(j)));
                if (m.join < 0)
                    continue; // no copied policy has this agent
                s.rows.push_back(m);
                ++s.staged;
            }
            if (s.keepsRecords)
                s.records.add(std::move(part.kept));
            part = Taken();
        }
    } else if (!onlyFirst) {
        // Every record taken is a row, in the parts' order: each part's rows (and order keys)
        // have their places before they are made, side by side.
        std::vector<size_t> rowBase(parts.size() + 1, 0), ordBase(parts.size() + 1, 0);
        for (size_t w = 0; w < parts.size(); ++w) {
            rowBase[w + 1] = rowBase[w] + parts[w].records.size();
            ordBase[w + 1] = ordBase[w] + (id == Pol ? parts[w].ords.size() : 0);
        }
        const size_t firstRow = s.rows.size();
        const std::int32_t firstKept = s.records.count();
        const size_t firstOrd = ords_.size();
        s.rows.resize(firstRow + total);
        if (id == Pol)
            ords_.resize(firstOrd + ordBase.back());
        const auto count = static_cast<std::int64_t>(parts.size());
        table::inStretches(
            static_cast<int>(parts.size()), count, [&](int, std::int64_t from, std::int64_t to) {
                for (auto w = static_cast<size_t>(from); w < static_cast<size_t>(to); ++w) {
                    const Taken& part = parts[w];
                    const auto ordAt = static_cast<std::uint32_t>(firstOrd + ordBase[w]);
                    if (id == Pol && !part.ords.empty())
                        std::memcpy(ords_.data() + ordAt, part.ords.data(), part.ords.size());
                    const auto keptBase = firstKept + static_cast<std::int32_t>(rowBase[w]);
                    MemoryRow* rows = s.rows.data() + firstRow + rowBase[w];
                    for (size_t j = 0; j < part.records.size(); ++j) {
                        MemoryRow& m = rows[j];
                        m = MemoryRow::of(part.records[j]);
                        if (s.keepsRecords)
                            m.kept = keptBase + static_cast<std::int32_t>(j);
                        switch (id) {
                        case Kl:
                            m.join = static_cast<std::int32_t>(ids[w][j]);
                            break;
                        case Pol: {
                            m.join = part.joins[j];
                            m.policy = numbers ? static_cast<std::int32_t>(ids[w][j]) : -1;
                            m.agent =
                                polAgent_ >= 0 ? static_cast<std::int32_t>(agentIds[w][j]) : -1;
                            const std::uint32_t at = j == 0 ? 0 : part.ordEnds[j - 1];
                            m.ordAt = ordAt + at;
                            m.ordLength = part.ordEnds[j] - at;
                            break;
                        }
                        default:
                            m.join = part.joins[j];
                            break;
                        }
                    }
                }
            });
        s.staged += static_cast<std::int64_t>(total);
        for (Taken& part : parts) {
            if (s.keepsRecords)
                s.records.add(std::move(part.kept));
            part = Taken();
        }
    }
    for (size_t c = 0; c < firstPolicy.size(); ++c) {
        const First& first = firstPolicy[c];
        if (first.rid < 0)
            continue;
        const std::string_view ord = parts[first.part].ord(first.at);
        MemoryRow m = MemoryRow::of(first.rid);
        m.join = static_cast<std::int32_t>(c);
        m.ordAt = static_cast<std::uint32_t>(ords_.size());
        m.ordLength = static_cast<std::uint32_t>(ord.size());
        ords_.insert(ords_.end(), ord.begin(), ord.end());
        s.rows.push_back(m);
        ++s.staged;
    }
}

// The policies' order keys replaced by their ranks (equal keys, equal ranks), so the keys'
// bytes are given back before the joins and the pairs are sorted on numbers. Runs beside the
// other tables' copies and the check whether rows can repeat: it writes only the policies'
// order fields and keys, which those never read.
void Query::rankPolicies() {
    MemoryRows& pol = src(Pol).rows;
    // Each key with its first eight bytes as a number (zeros past its end), which orders the
    // keys wherever they differ there: most comparisons touch no key bytes.
    struct Entry {
        std::uint64_t head;
        std::uint32_t at, length, row;
    };
    std::vector<Entry> order(pol.size());
    for (size_t i = 0; i < pol.size(); ++i) {
        std::uint64_t head = 0;
        const char* k = ords_.data() + pol[i].ordAt;
        for (std::uint32_t b = 0; b < 8; ++b)
            head = head << 8 | (b < pol[i].ordLength ? static_cast<unsigned char>(k[b]) : 0u);
        order[i] = {head, pol[i].ordAt, pol[i].ordLength, static_cast<std::uint32_t>(i)};
    }
    auto key = [&](const Entry& e) { return std::string_view(ords_.data() + e.at, e.length); };
    // As SQLite compares blobs: bytes, then the shorter first (string_view's own order).
    auto less = [&](const Entry& a, const Entry& b) {
        return a.head != b.head ? a.head < b.head : key(a) < key(b);
    };
    sortInStretches(order, less, order.size() < kStretchedFrom ? 1 : workers());
    std::uint32_t r = 0;
    for (size_t i = 0; i < order.size(); ++i) {
        if (i > 0 && less(order[i - 1], order[i]))
            ++r;
        pol[order[i].row].ordAt = r;
        pol[order[i].row].ordLength = 0;
    }
    ords_ = {};
}

} // namespace listings::querying
