#include "listings/query/copy.h"

#include "listings/query/order.h"
#include "listings/query/row_reader.h"
#include "platform/table/free_memory.h"

#include <algorithm>
#include <atomic>
#include <cstring>

namespace listings::querying {

namespace {

// Room for a policy's order key made ahead: more than most take.
constexpr size_t kOrdBytes = 96;

// Whether the copy takes the record: it passes the table's filters and has a partner the
// listing can use (a fitting policy for a client, a listed client for a policy, a listed
// policy for a row hanging off one).
// Gives the number of the partner's key (-1 for a client or an agent) when it does.
std::optional<std::int64_t> takes(const Plan& plan, const Narrowing& narrowing,
                                  const PartnerKeys& partners, TableId id, RowReader& row,
                                  std::int64_t index, const char* record, Cell& scratch) {
    if (id == Pol) {
        // The narrowing has judged every policy already.
        if (!narrowing.policyFit.empty() ? narrowing.policyFit[static_cast<size_t>(index)] == 0
                                         : !policyFits(plan, narrowing, row, record))
            return std::nullopt;
    } else if (!row.passesFilters(record)) {
        return std::nullopt;
    }
    const std::string_view key = joinKey(plan, id, row.cells(), record, scratch);
    std::int64_t partner = -1;
    if (id == Kl) {
        if (narrowing.policyHolders && !narrowing.policyHolders->contains(key))
            return std::nullopt;
        return partner;
    }
    if (id == Pol)
        partner = partners.clientOf(key);
    else if (isPolicyChild(id))
        partner = partners.policyOf(key);
    else
        return partner;
    if (partner < 0)
        return std::nullopt;
    return partner;
}

// The copy of one table joined in memory: the rows the threads took, numbered here in file
// order.
void copyInMemory(const Plan& plan, const Narrowing& narrowing, Copies& copies, TableId id) {
    const PlannedTable& s = plan.table(id);
    Copy& copy = copies.of(id);
    copy.records.setLength(s.reader->layout().recordLength);
    PartnerKeys partners;
    partners.clientNumbers = &copies.clientNumbers;
    partners.policyNumbers = &copies.policyNumbers;
    std::vector<Taken> parts = takenRecords(plan, narrowing, partners, id, true);
    // The last table hanging off the policies has found its policies: their keys go before
    // its rows are kept.
    if (id == plan.lastPolicyChild)
        copies.policyNumbers = KeyShards();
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
    const bool onlyFirst = id == Pol && plan.orderOnly;
    if (onlyFirst)
        firstPolicy.assign(copies.clientNumbers.size(), First{});
    else
        copy.rows.reserve(total);
    if (id == Pol && !onlyFirst)
        copies.ords.reserve(ords);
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
    const bool numbers = id == Pol && plan.policyChildren();
    const int polAgent = plan.keys.polAgent;
    // The clients' and the policies' numbers worked out on several threads, each taking the
    // keys whose hashes fall to it.
    std::vector<std::vector<std::uint32_t>> ids;
    if (!onlyFirst && (id == Kl || numbers)) {
        std::vector<KeyList> keys;
        for (Taken& part : parts)
            keys.push_back(std::move(part.keys));
        (id == Kl ? copies.clientNumbers : copies.policyNumbers).numberAll(keys, ids, workers());
    }
    std::vector<std::vector<std::uint32_t>> agentIds(parts.size());
    if (id == Pol && polAgent >= 0 && !onlyFirst) {
        for (size_t w = 0; w < parts.size(); ++w)
            copies.agents.addAll(parts[w].agents, &agentIds[w]);
    }
    if (id == Agen) {
        // Few rows, some dropped: one after another.
        for (Taken& part : parts) {
            const std::int32_t keptBase = copy.records.count();
            for (size_t j = 0; j < part.records.size(); ++j) {
                MemoryRow m = MemoryRow::of(part.records[j]);
                if (s.listed)
                    m.kept = keptBase + static_cast<std::int32_t>(j);
                m.join = static_cast<std::int32_t>(copies.agents.idOf(part.keys.at(j)));
                if (m.join < 0)
                    continue; // no copied policy has this agent
                copy.rows.push_back(m);
                ++copy.staged;
            }
            if (s.listed)
                copy.records.add(std::move(part.kept));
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
        const size_t firstRow = copy.rows.size();
        const std::int32_t firstKept = copy.records.count();
        const size_t firstOrd = copies.ords.size();
        copy.rows.resize(firstRow + total);
        if (id == Pol)
            copies.ords.resize(firstOrd + ordBase.back());
        const auto count = static_cast<std::int64_t>(parts.size());
        table::inStretches(
            static_cast<int>(parts.size()), count, [&](int, std::int64_t from, std::int64_t to) {
                for (auto w = static_cast<size_t>(from); w < static_cast<size_t>(to); ++w) {
                    const Taken& part = parts[w];
                    const auto ordAt = static_cast<std::uint32_t>(firstOrd + ordBase[w]);
                    if (id == Pol && !part.ords.empty())
                        std::memcpy(copies.ords.data() + ordAt, part.ords.data(), part.ords.size());
                    const auto keptBase = firstKept + static_cast<std::int32_t>(rowBase[w]);
                    MemoryRow* rows = copy.rows.data() + firstRow + rowBase[w];
                    for (size_t j = 0; j < part.records.size(); ++j) {
                        MemoryRow& m = rows[j];
                        m = MemoryRow::of(part.records[j]);
                        if (s.listed)
                            m.kept = keptBase + static_cast<std::int32_t>(j);
                        switch (id) {
                        case Kl:
                            m.join = static_cast<std::int32_t>(ids[w][j]);
                            break;
                        case Pol: {
                            m.join = part.joins[j];
                            m.policy = numbers ? static_cast<std::int32_t>(ids[w][j]) : -1;
                            m.agent =
                                polAgent >= 0 ? static_cast<std::int32_t>(agentIds[w][j]) : -1;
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
        copy.staged += static_cast<std::int64_t>(total);
        for (Taken& part : parts) {
            if (s.listed)
                copy.records.add(std::move(part.kept));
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
        m.ordAt = static_cast<std::uint32_t>(copies.ords.size());
        m.ordLength = static_cast<std::uint32_t>(ord.size());
        copies.ords.insert(copies.ords.end(), ord.begin(), ord.end());
        copy.rows.push_back(m);
        ++copy.staged;
    }
}

} // namespace

// The filters, the lookups and the policies' collation keys are most of a copy's work and
// need nothing of the copy so far: done on several threads, the copy itself only adds rows.
std::vector<Taken> takenRecords(const Plan& plan, const Narrowing& narrowing,
                                const PartnerKeys& partners, TableId id, bool gather) {
    const PlannedTable& s = plan.table(id);
    const KeyFields& k = plan.keys;
    const int stretches = stretchesOf(*s.reader, s.fields);
    const auto recordLength = static_cast<size_t>(s.reader->layout().recordLength);
    const bool numbers = id == Pol && plan.policyChildren();
    std::array<bool, 5> ranked{};
    if (id == Pol) {
        RowReader row(plan, Pol);
        ranked = rankedFields(plan, row.cells());
    }
    std::atomic<unsigned> refused{0};
    std::vector<Taken> parts(static_cast<size_t>(stretches));
    auto copy = [&] {
        table::inStretches(
            stretches, s.reader->recordCount(), [&](int w, std::int64_t first, std::int64_t end) {
                RowReader row(plan, id);
                Cell scratch;
                PolicyOrderKeys orderKeys(plan, row.cells(), ranked, refused);
                Taken& out = parts[static_cast<size_t>(w)];
                // Room in each part for every record of the stretch, never moved while it fills:
                // only the pages written are memory, and threads that grow their blocks by moving
                // them wait for one another to map and unmap them.
                const auto records = static_cast<size_t>(end - first);
                if (gather && s.listed)
                    out.kept.reserve(records * recordLength);
                out.records.reserve(records);
                out.joins.reserve(records);
                if (id == Pol) {
                    out.ordEnds.reserve(records);
                    out.ords.reserve(records * kOrdBytes);
                }
                auto keyRoom = [&](KeyList& keys, int field) {
                    if (gather && field >= 0)
                        keys.reserve(records,
                                     records * static_cast<size_t>(s.reader->field(field).length));
                };
                if (id == Kl)
                    keyRoom(out.keys, k.klKey);
                if (numbers)
                    keyRoom(out.keys, k.polNumber);
                if (id == Pol)
                    keyRoom(out.agents, k.polAgent);
                s.reader->scanRange(first, end, [&](const table::RecordRef& rec) {
                    if (refused.load(std::memory_order_relaxed) != 0)
                        return; // made again
                    const auto partner =
                        takes(plan, narrowing, partners, id, row, rec.index, rec.data, scratch);
                    if (!partner)
                        return;
                    out.records.push_back(static_cast<std::int32_t>(rec.index));
                    out.joins.push_back(static_cast<std::int32_t>(*partner));
                    if (gather) {
                        if (s.listed)
                            out.kept.insert(out.kept.end(), rec.data, rec.data + recordLength);
                        if (id == Kl || id == Agen)
                            out.keys.push(joinKey(plan, id, row.cells(), rec.data, scratch));
                        if (numbers)
                            out.keys.push(row.cells().key(k.polNumber, rec.data));
                        if (id == Pol && k.polAgent >= 0)
                            out.agents.push(row.cells().textKey(k.polAgent, rec.data));
                    }
                    if (id != Pol)
                        return;
                    orderKeys.append(rec.data, out.ords);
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

Taken merged(std::vector<Taken> parts) {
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

void copyClientsAndPolicies(const Plan& plan, Narrowing narrowing, Copies& copies) {
    copyInMemory(plan, narrowing, copies, Kl);
    // The parts of each copy made on other threads stay in their heaps once merged unless
    // they are handed back: hundreds of megabytes for the largest listings.
    table::giveBackFreeMemory();
    copyInMemory(plan, narrowing, copies, Pol);
    copies.clientCount = copies.clientNumbers.size();
    copies.policyCount = copies.policyNumbers.size();
    copies.clientNumbers = KeyShards();
    narrowing = Narrowing();
    table::giveBackFreeMemory();
}

void copyPolicyPartners(const Plan& plan, Copies& copies) {
    const Narrowing none; // the policies copied have passed it
    for (TableId t : kPolicyPartners) {
        if (!plan.table(t).used)
            continue;
        copyInMemory(plan, none, copies, t);
        if (t == Agen) {
            copies.agentCount = copies.agents.size();
            copies.agents = KeySet();
        }
        table::giveBackFreeMemory();
    }
}

} // namespace listings::querying
