#include "floor_scan.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>
#include <fcntl.h>
#include <initializer_list>
#include <stdexcept>
#include <sys/mman.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace floorscan {

namespace {

// A table mapped whole, with just enough of its header read to find fields.
class Mapped {
public:
    explicit Mapped(const std::string& path) {
        fd_ = ::open(path.c_str(), O_RDONLY);
        struct stat st {};
        if (fd_ < 0 || ::fstat(fd_, &st) != 0 || st.st_size < 32)
            throw std::runtime_error("cannot open " + path);
        size_ = static_cast<size_t>(st.st_size);
        void* p = ::mmap(nullptr, size_, PROT_READ, MAP_PRIVATE, fd_, 0);
        if (p == MAP_FAILED)
            throw std::runtime_error("cannot map " + path);
        base_ = static_cast<const unsigned char*>(p);
        const std::uint32_t count =
            base_[4] | base_[5] << 8 | base_[6] << 16 | static_cast<std::uint32_t>(base_[7]) << 24;
        header_ = base_[8] | base_[9] << 8;
        recLen_ = base_[10] | base_[11] << 8;
        records_ = std::min<size_t>(count, (size_ - header_) / recLen_);
        int offset = 1;
        for (size_t at = 32; at + 32 <= header_ && base_[at] != 0x0D; at += 32) {
            Field f;
            f.name.assign(reinterpret_cast<const char*>(base_ + at),
                          strnlen(reinterpret_cast<const char*>(base_ + at), 11));
            for (char& c : f.name)
                c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
            f.offset = offset;
            f.length = base_[at + 16];
            f.decimals = base_[at + 17];
            offset += f.length;
            fields_.push_back(f);
        }
    }
    ~Mapped() {
        if (base_)
            ::munmap(const_cast<unsigned char*>(base_), size_);
        if (fd_ >= 0)
            ::close(fd_);
    }
    Mapped(const Mapped&) = delete;
    Mapped& operator=(const Mapped&) = delete;

    struct Field {
        std::string name;
        int offset = 0, length = 0, decimals = 0;
    };
    const Field& field(const std::string& name) const {
        for (const auto& f : fields_)
            if (f.name == name)
                return f;
        throw std::runtime_error("no field " + name);
    }
    size_t records() const { return records_; }
    const char* record(size_t i) const {
        return reinterpret_cast<const char*>(base_ + header_ + i * recLen_);
    }

private:
    int fd_ = -1;
    const unsigned char* base_ = nullptr;
    size_t size_ = 0, header_ = 0, recLen_ = 1, records_ = 0;
    std::vector<Field> fields_;
};

// A stored number in cents (two decimals); blanks are 0.
std::int64_t cents(const char* p, const Mapped::Field& f) {
    std::int64_t whole = 0, frac = 0;
    int fracDigits = 0;
    bool negative = false, point = false;
    for (const char *e = p + f.offset + f.length, *c = p + f.offset; c < e; ++c) {
        if (*c >= '0' && *c <= '9') {
            if (point) {
                if (fracDigits < 2) {
                    frac = frac * 10 + (*c - '0');
                    ++fracDigits;
                }
            } else {
                whole = whole * 10 + (*c - '0');
            }
        } else if (*c == '-') {
            negative = true;
        } else if (*c == '.') {
            point = true;
        }
    }
    for (; fracDigits < 2; ++fracDigits)
        frac *= 10;
    const std::int64_t v = whole * 100 + frac;
    return negative ? -v : v;
}

bool inPeriod(const char* rec, const Mapped::Field& sdata, const Request& r) {
    const char* d = rec + sdata.offset;
    return std::memcmp(d, r.from, 8) >= 0 && std::memcmp(d, r.to, 8) <= 0;
}

std::uint16_t agentCode(const char* rec, const Mapped::Field& agent) {
    return static_cast<std::uint16_t>(static_cast<unsigned char>(rec[agent.offset]) << 8 |
                                      static_cast<unsigned char>(rec[agent.offset + 1]));
}

// Runs f(thread, first, end) over [0, n) in pieces handed to `threads` threads one after
// another: the tables are in date order, so one range per thread would leave a period's
// records to two or three of them.
template <class F>
void parallel(int threads, size_t n, F f) {
    constexpr size_t kPiece = 8192;
    std::atomic<size_t> next{0};
    auto work = [&](int t) {
        for (size_t first; (first = next.fetch_add(kPiece)) < n;)
            f(t, first, std::min(n, first + kPiece));
    };
    std::vector<std::thread> running;
    for (int t = 1; t < threads; ++t)
        running.emplace_back(work, t);
    work(0);
    for (auto& th : running)
        th.join();
}

using AgentSums = std::vector<Figures>; // by the two bytes of the agent code

AgentSums& sumsOf(std::vector<AgentSums>& sums, int thread) {
    AgentSums& s = sums[static_cast<size_t>(thread)];
    if (s.empty())
        s.resize(65536);
    return s;
}

// The policy key tu + rodz + ser + pol + rek, compared on stored bytes.
struct Key {
    std::vector<Mapped::Field> parts;
    explicit Key(const Mapped& t,
                 std::initializer_list<const char*> names = {"tu", "rodz", "ser", "pol", "rek"}) {
        for (const char* n : names)
            parts.push_back(t.field(n));
    }
    std::uint64_t hash(const char* rec) const {
        std::uint64_t h = 0x9E3779B97F4A7C15ull;
        for (const auto& p : parts) {
            const char* c = rec + p.offset;
            int n = p.length;
            for (; n >= 8; n -= 8, c += 8) {
                std::uint64_t w;
                std::memcpy(&w, c, 8);
                h = (h ^ w) * 0xBF58476D1CE4E5B9ull;
                h ^= h >> 31;
            }
            std::uint64_t w = 0;
            std::memcpy(&w, c, static_cast<size_t>(n));
            h = (h ^ w) * 0xBF58476D1CE4E5B9ull;
            h ^= h >> 31;
        }
        return h * 0x94D049BB133111EBull ^ (h >> 29);
    }
};

bool sameKey(const Key& a, const char* ra, const Key& b, const char* rb) {
    for (size_t i = 0; i < a.parts.size(); ++i)
        if (std::memcmp(ra + a.parts[i].offset, rb + b.parts[i].offset,
                        static_cast<size_t>(a.parts[i].length)) != 0)
            return false;
    return true;
}

} // namespace

std::map<std::string, Figures> run(const Request& r) {
    const Mapped pol(r.folder + "/pol.dbf");
    const Mapped::Field &sdata = pol.field("sdata"), &agent = pol.field("agent"),
                        &przyp = pol.field("przyp"), &ink0 = pol.field("ink0");
    const int threads = std::max(1, r.threads);
    // Each thread's sums are made by that thread when it first needs them, not zeroed up front
    // on one.
    std::vector<AgentSums> sums(static_cast<size_t>(threads));
    // The period's policy rows, per thread (their order does not change the sums).
    std::vector<std::vector<const char*>> chosen(static_cast<size_t>(threads));

    parallel(threads, pol.records(), [&](int t, size_t first, size_t end) {
        AgentSums& s = sumsOf(sums, t);
        for (size_t i = first; i < end; ++i) {
            const char* rec = pol.record(i);
            if (*rec == '*' || !inPeriod(rec, sdata, r))
                continue;
            if (r.measure != 2) {
                Figures& f = s[agentCode(rec, agent)];
                f.przyp += cents(rec, przyp);
                ++f.rows;
            }
            if (r.measure >= 2)
                chosen[static_cast<size_t>(t)].push_back(rec);
        }
    });

    if (r.measure == 2) {
        // One row per policy (tu + ser + pol), the first in file order standing for it: the
        // period rows in an open-addressing table that keeps each key's first record (records
        // of one mapping compare in file order), then counted per agent of that record.
        const Key policy(pol, {"tu", "ser", "pol"});
        std::vector<const char*> rows;
        for (const auto& c : chosen)
            rows.insert(rows.end(), c.begin(), c.end());
        size_t capacity = 1;
        while (capacity < rows.size() * 2 + 2)
            capacity <<= 1;
        std::vector<std::atomic<const char*>> slots(capacity);
        for (auto& slot : slots)
            slot.store(nullptr, std::memory_order_relaxed);
        parallel(threads, rows.size(), [&](int, size_t first, size_t end) {
            for (size_t i = first; i < end; ++i) {
                const char* rec = rows[i];
                for (size_t at = policy.hash(rec) & (capacity - 1);;) {
                    const char* seen = slots[at].load(std::memory_order_acquire);
                    if (!seen) {
                        if (slots[at].compare_exchange_strong(seen, rec))
                            break;
                        continue; // taken meanwhile: look at it again
                    }
                    if (sameKey(policy, seen, policy, rec)) {
                        while (rec < seen && !slots[at].compare_exchange_weak(seen, rec)) {
                        }
                        break;
                    }
                    at = (at + 1) & (capacity - 1);
                }
            }
        });
        parallel(threads, capacity, [&](int t, size_t first, size_t end) {
            AgentSums& s = sumsOf(sums, t);
            for (size_t at = first; at < end; ++at)
                if (const char* rec = slots[at].load(std::memory_order_relaxed)) {
                    Figures& f = s[agentCode(rec, agent)];
                    f.przyp += cents(rec, przyp);
                    ++f.rows;
                }
        });
    }

    if (r.measure == 3) {
        // The correction: an open-addressing table of the period rows' keys; each instalment
        // dated outside the period adds its kwzap to what its key's rows lose, each one dated
        // inside is a collection row of its own.
        std::vector<const char*> rows;
        for (const auto& c : chosen)
            rows.insert(rows.end(), c.begin(), c.end());
        const Key polKey(pol);
        size_t capacity = 1;
        while (capacity < rows.size() * 2 + 2)
            capacity <<= 1;
        std::vector<std::atomic<std::int32_t>> slots(capacity);
        for (auto& s : slots)
            s.store(-1, std::memory_order_relaxed);
        std::vector<std::uint64_t> hashOf(rows.size());
        std::vector<std::int32_t> idOf(rows.size());
        parallel(threads, rows.size(), [&](int, size_t first, size_t end) {
            for (size_t i = first; i < end; ++i)
                hashOf[i] = polKey.hash(rows[i]);
        });
        parallel(threads, rows.size(), [&](int, size_t first, size_t end) {
            for (size_t i = first; i < end; ++i) {
                size_t at = hashOf[i] & (capacity - 1);
                for (;; at = (at + 1) & (capacity - 1)) {
                    std::int32_t seen = slots[at].load(std::memory_order_acquire);
                    if (seen < 0 &&
                        slots[at].compare_exchange_strong(seen, static_cast<std::int32_t>(i))) {
                        idOf[i] = static_cast<std::int32_t>(i);
                        break;
                    }
                    if (seen >= 0 && hashOf[static_cast<size_t>(seen)] == hashOf[i] &&
                        sameKey(polKey, rows[static_cast<size_t>(seen)], polKey, rows[i])) {
                        idOf[i] = seen;
                        break;
                    }
                }
            }
        });

        const Mapped rata(r.folder + "/rata.dbf");
        const Key rataKey(rata);
        const Mapped::Field &rSdata = rata.field("sdata"), &rAgent = rata.field("agent"),
                            &kwzap = rata.field("kwzap");
        std::vector<std::atomic<std::int64_t>> lost(rows.size());
        parallel(threads, rata.records(), [&](int t, size_t first, size_t end) {
            AgentSums& s = sumsOf(sums, t);
            for (size_t i = first; i < end; ++i) {
                const char* rec = rata.record(i);
                if (*rec == '*')
                    continue;
                if (inPeriod(rec, rSdata, r)) {
                    Figures& f = s[agentCode(rec, rAgent)];
                    f.ink0 += cents(rec, kwzap);
                    ++f.rows;
                    continue;
                }
                const std::uint64_t h = rataKey.hash(rec);
                size_t at = h & (capacity - 1);
                for (std::int32_t seen; (seen = slots[at].load(std::memory_order_relaxed)) >= 0;
                     at = (at + 1) & (capacity - 1)) {
                    if (hashOf[static_cast<size_t>(seen)] == h &&
                        sameKey(polKey, rows[static_cast<size_t>(seen)], rataKey, rec)) {
                        lost[static_cast<size_t>(seen)].fetch_add(cents(rec, kwzap),
                                                                  std::memory_order_relaxed);
                        break;
                    }
                }
            }
        });
        parallel(threads, rows.size(), [&](int t, size_t first, size_t end) {
            AgentSums& s = sumsOf(sums, t);
            for (size_t i = first; i < end; ++i)
                s[agentCode(rows[i], agent)].ink0 +=
                    cents(rows[i], ink0) -
                    lost[static_cast<size_t>(idOf[i])].load(std::memory_order_relaxed);
        });
    }

    std::map<std::string, Figures> out;
    for (const auto& s : sums) {
        for (size_t code = 0; code < s.size(); ++code) {
            if (s[code].rows == 0)
                continue;
            Figures& f = out[std::string{static_cast<char>(code >> 8), static_cast<char>(code)}];
            f.przyp += s[code].przyp;
            f.ink0 += s[code].ink0;
            f.rows += s[code].rows;
        }
    }
    return out;
}

double bestMs(const Request& r, int repeat) {
    double best = 1e300;
    for (int i = 0; i < std::max(1, repeat); ++i) {
        const auto start = std::chrono::steady_clock::now();
        run(r);
        best = std::min(best, std::chrono::duration<double, std::milli>(
                                  std::chrono::steady_clock::now() - start)
                                  .count());
    }
    return best;
}

} // namespace floorscan
