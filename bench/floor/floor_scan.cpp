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

// Runs f(thread, first, end) over [0, n) in pieces handed to `threads` threads one after
// another: the tables are in date order, so one range per thread would leave a period's
// records to two or three of them.
template <class F>
void parallel(int threads, size_t n, size_t piece, F f) {
    std::atomic<size_t> next{0};
    auto work = [&](int t) {
        for (size_t first; (first = next.fetch_add(piece)) < n;)
            f(t, first, std::min(n, first + piece));
    };
    std::vector<std::thread> running;
    for (int t = 1; t < threads; ++t)
        running.emplace_back(work, t);
    work(0);
    for (auto& th : running)
        th.join();
}

template <class F>
void parallel(int threads, size_t n, F f) {
    parallel(threads, n, 8192, f);
}

// A table with just enough of its header read to find fields, its records handed to threads
// in pieces one after another (the tables are in date order: one range per thread would leave
// a period's records to two or three of them). Mapped whole, or read with pread into a buffer
// of each thread's that stays in its core's cache: the floor is the faster of the two.
class Table {
public:
    Table(const std::string& path, bool read) : read_(read) {
        fd_ = ::open(path.c_str(), O_RDONLY);
        struct stat st {};
        if (fd_ < 0 || ::fstat(fd_, &st) != 0 || st.st_size < 32)
            throw std::runtime_error("cannot open " + path);
        size_ = static_cast<size_t>(st.st_size);
        std::vector<unsigned char> head(32);
        readAt(head.data(), 32, 0, path);
        const std::uint32_t count =
            head[4] | head[5] << 8 | head[6] << 16 | static_cast<std::uint32_t>(head[7]) << 24;
        header_ = head[8] | head[9] << 8;
        recLen_ = head[10] | head[11] << 8;
        if (header_ < 32 || header_ > size_ || recLen_ == 0)
            throw std::runtime_error("not a table: " + path);
        records_ = std::min<size_t>(count, (size_ - header_) / recLen_);
        head.resize(header_);
        readAt(head.data(), header_, 0, path);
        int offset = 1;
        for (size_t at = 32; at + 32 <= header_ && head[at] != 0x0D; at += 32) {
            Field f;
            f.name.assign(reinterpret_cast<const char*>(&head[at]),
                          strnlen(reinterpret_cast<const char*>(&head[at]), 11));
            for (char& c : f.name)
                c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
            f.offset = offset;
            f.length = head[at + 16];
            f.decimals = head[at + 17];
            offset += f.length;
            fields_.push_back(f);
        }
        if (!read_) {
            void* p = ::mmap(nullptr, size_, PROT_READ, MAP_PRIVATE, fd_, 0);
            if (p == MAP_FAILED)
                throw std::runtime_error("cannot map " + path);
            base_ = static_cast<const char*>(p);
        }
    }
    ~Table() {
        if (base_)
            ::munmap(const_cast<char*>(base_), size_);
        if (fd_ >= 0)
            ::close(fd_);
    }
    Table(const Table&) = delete;
    Table& operator=(const Table&) = delete;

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
    size_t recordLength() const { return recLen_; }
    // Whether a record's bytes stay where the scan handed them out (mapped) or must be copied
    // to be kept.
    bool mapped() const { return !read_; }

    // Calls f(thread, index, record) for every record, on `threads` threads.
    template <class F>
    void scan(int threads, F f) const {
        const size_t piece = read_ ? std::max<size_t>(1, (256 << 10) / recLen_) : 8192;
        std::vector<std::vector<char>> buffers(static_cast<size_t>(threads));
        parallel(threads, records_, piece, [&](int t, size_t first, size_t end) {
            const char* at = base_ + header_ + first * recLen_;
            if (read_) {
                std::vector<char>& buffer = buffers[static_cast<size_t>(t)];
                buffer.resize(piece * recLen_);
                readAt(buffer.data(), (end - first) * recLen_, header_ + first * recLen_, "table");
                at = buffer.data();
            }
            for (size_t i = first; i < end; ++i, at += recLen_)
                f(t, i, at);
        });
    }

private:
    void readAt(void* into, size_t n, size_t offset, const std::string& what) const {
        for (size_t done = 0; done < n;) {
            const ssize_t got = ::pread(fd_, static_cast<char*>(into) + done, n - done,
                                        static_cast<off_t>(offset + done));
            if (got <= 0)
                throw std::runtime_error("cannot read " + what);
            done += static_cast<size_t>(got);
        }
    }

    bool read_;
    int fd_ = -1;
    const char* base_ = nullptr;
    size_t size_ = 0, header_ = 0, recLen_ = 1, records_ = 0;
    std::vector<Field> fields_;
};

// Records a thread keeps past its scan: copied into blocks of its own when the table is read,
// the mapped bytes themselves when it is mapped.
class Kept {
public:
    struct Row {
        const char* rec;
        size_t index; // in the file, for the first in file order
    };
    void add(const Table& t, size_t index, const char* rec) {
        if (!t.mapped()) {
            const size_t len = t.recordLength();
            if (blocks_.empty() || used_ + len > kBlock) {
                blocks_.push_back(std::make_unique<char[]>(kBlock));
                used_ = 0;
            }
            rec = static_cast<const char*>(std::memcpy(blocks_.back().get() + used_, rec, len));
            used_ += len;
        }
        rows_.push_back({rec, index});
    }
    const std::vector<Row>& rows() const { return rows_; }

private:
    static constexpr size_t kBlock = 1 << 20;
    std::vector<std::unique_ptr<char[]>> blocks_;
    size_t used_ = 0;
    std::vector<Row> rows_;
};

// A stored number in cents (two decimals); blanks are 0.
std::int64_t cents(const char* p, const Table::Field& f) {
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

bool inPeriod(const char* rec, const Table::Field& sdata, const Request& r) {
    const char* d = rec + sdata.offset;
    return std::memcmp(d, r.from, 8) >= 0 && std::memcmp(d, r.to, 8) <= 0;
}

std::uint16_t agentCode(const char* rec, const Table::Field& agent) {
    return static_cast<std::uint16_t>(static_cast<unsigned char>(rec[agent.offset]) << 8 |
                                      static_cast<unsigned char>(rec[agent.offset + 1]));
}

// Sums by the two bytes of the agent code, in a small open-addressing table of the thread's
// own (an office has tens of agents, not 65,536 to clear on every run).
class AgentSums {
public:
    struct Slot {
        bool used = false;
        std::uint16_t code = 0;
        Figures f;
    };
    Figures& operator[](std::uint16_t code) {
        if (slots_.empty())
            slots_.resize(kSlots);
        for (size_t at = (code * 0x9E37u) & (kSlots - 1);; at = (at + 1) & (kSlots - 1)) {
            Slot& s = slots_[at];
            if (!s.used) {
                s.used = true;
                s.code = code;
            }
            if (s.code == code)
                return s.f;
        }
    }
    const std::vector<Slot>& slots() const { return slots_; }

private:
    static constexpr size_t kSlots = 1 << 12; // more than two bytes' worth of codes never fill
    std::vector<Slot> slots_;
};

// The policy key tu + rodz + ser + pol + rek, compared on stored bytes.
struct Key {
    std::vector<Table::Field> parts;
    explicit Key(const Table& t,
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
    const Table pol(r.folder + "/pol.dbf", r.read);
    const Table::Field &sdata = pol.field("sdata"), &agent = pol.field("agent"),
                       &przyp = pol.field("przyp"), &ink0 = pol.field("ink0");
    const int threads = std::max(1, r.threads);
    std::vector<AgentSums> sums(static_cast<size_t>(threads));
    // The period's policy rows, per thread (their order does not change the sums).
    std::vector<Kept> chosen(static_cast<size_t>(threads));

    pol.scan(threads, [&](int t, size_t index, const char* rec) {
        if (*rec == '*' || !inPeriod(rec, sdata, r))
            return;
        if (r.measure != 2) {
            Figures& f = sums[static_cast<size_t>(t)][agentCode(rec, agent)];
            f.przyp += cents(rec, przyp);
            ++f.rows;
        }
        if (r.measure >= 2)
            chosen[static_cast<size_t>(t)].add(pol, index, rec);
    });
    std::vector<Kept::Row> rows;
    for (const auto& c : chosen)
        rows.insert(rows.end(), c.rows().begin(), c.rows().end());

    if (r.measure == 2) {
        // One row per policy (tu + ser + pol), the first in file order standing for it: the
        // period rows in an open-addressing table that keeps each key's first record, then
        // counted per agent of that record.
        const Key policy(pol, {"tu", "ser", "pol"});
        size_t capacity = 1;
        while (capacity < rows.size() * 2 + 2)
            capacity <<= 1;
        std::vector<std::atomic<std::int64_t>> slots(capacity);
        for (auto& slot : slots)
            slot.store(-1, std::memory_order_relaxed);
        parallel(threads, rows.size(), [&](int, size_t first, size_t end) {
            for (size_t i = first; i < end; ++i) {
                const char* rec = rows[i].rec;
                const auto mine = static_cast<std::int64_t>(i);
                for (size_t at = policy.hash(rec) & (capacity - 1);;) {
                    std::int64_t seen = slots[at].load(std::memory_order_acquire);
                    if (seen < 0) {
                        if (slots[at].compare_exchange_strong(seen, mine))
                            break;
                        continue; // taken meanwhile: look at it again
                    }
                    if (sameKey(policy, rows[static_cast<size_t>(seen)].rec, policy, rec)) {
                        while (rows[i].index < rows[static_cast<size_t>(seen)].index &&
                               !slots[at].compare_exchange_weak(seen, mine)) {
                        }
                        break;
                    }
                    at = (at + 1) & (capacity - 1);
                }
            }
        });
        parallel(threads, capacity, [&](int t, size_t first, size_t end) {
            for (size_t at = first; at < end; ++at)
                if (const std::int64_t seen = slots[at].load(std::memory_order_relaxed);
                    seen >= 0) {
                    const char* rec = rows[static_cast<size_t>(seen)].rec;
                    Figures& f = sums[static_cast<size_t>(t)][agentCode(rec, agent)];
                    f.przyp += cents(rec, przyp);
                    ++f.rows;
                }
        });
    }

    if (r.measure == 3) {
        // The correction: an open-addressing table of the period rows' keys; each instalment
        // dated outside the period adds its kwzap to what its key's rows lose, each one dated
        // inside is a collection row of its own.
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
                hashOf[i] = polKey.hash(rows[i].rec);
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
                        sameKey(polKey, rows[static_cast<size_t>(seen)].rec, polKey, rows[i].rec)) {
                        idOf[i] = seen;
                        break;
                    }
                }
            }
        });

        const Table rata(r.folder + "/rata.dbf", r.read);
        const Key rataKey(rata);
        const Table::Field &rSdata = rata.field("sdata"), &rAgent = rata.field("agent"),
                           &kwzap = rata.field("kwzap");
        std::vector<std::atomic<std::int64_t>> lost(rows.size());
        rata.scan(threads, [&](int t, size_t, const char* rec) {
            if (*rec == '*')
                return;
            if (inPeriod(rec, rSdata, r)) {
                Figures& f = sums[static_cast<size_t>(t)][agentCode(rec, rAgent)];
                f.ink0 += cents(rec, kwzap);
                ++f.rows;
                return;
            }
            const std::uint64_t h = rataKey.hash(rec);
            size_t at = h & (capacity - 1);
            for (std::int32_t seen; (seen = slots[at].load(std::memory_order_relaxed)) >= 0;
                 at = (at + 1) & (capacity - 1)) {
                if (hashOf[static_cast<size_t>(seen)] == h &&
                    sameKey(polKey, rows[static_cast<size_t>(seen)].rec, rataKey, rec)) {
                    lost[static_cast<size_t>(seen)].fetch_add(cents(rec, kwzap),
                                                              std::memory_order_relaxed);
                    break;
                }
            }
        });
        parallel(threads, rows.size(), [&](int t, size_t first, size_t end) {
            AgentSums& s = sums[static_cast<size_t>(t)];
            for (size_t i = first; i < end; ++i)
                s[agentCode(rows[i].rec, agent)].ink0 +=
                    cents(rows[i].rec, ink0) -
                    lost[static_cast<size_t>(idOf[i])].load(std::memory_order_relaxed);
        });
    }

    std::map<std::string, Figures> out;
    for (const auto& s : sums) {
        for (const auto& slot : s.slots()) {
            if (!slot.used)
                continue;
            Figures& f =
                out[std::string{static_cast<char>(slot.code >> 8), static_cast<char>(slot.code)}];
            f.przyp += slot.f.przyp;
            f.ink0 += slot.f.ink0;
            f.rows += slot.f.rows;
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

double floorMs(Request request, int repeat) {
    request.read = false;
    const double mapped = bestMs(request, repeat);
    request.read = true;
    return std::min(mapped, bestMs(request, repeat));
}

} // namespace floorscan
