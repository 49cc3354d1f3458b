#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace sample {

// The generator's own random numbers: splitmix64 and plain integer arithmetic, so one seed
// gives the same sample with every compiler and standard library.
class SplitMix64 {
public:
    explicit SplitMix64(std::uint64_t seed) : state_(seed) {}

    std::uint64_t next() {
        std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ULL);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
        return z ^ (z >> 31);
    }

    // 0 <= result < n (n > 0).
    std::uint64_t below(std::uint64_t n) { return next() % n; }
    // lo <= result <= hi.
    int between(int lo, int hi) {
        return lo + static_cast<int>(below(static_cast<std::uint64_t>(hi - lo + 1)));
    }
    std::int64_t between64(std::int64_t lo, std::int64_t hi) {
        return lo + static_cast<std::int64_t>(below(static_cast<std::uint64_t>(hi - lo + 1)));
    }
    // True in `percent` cases of a hundred.
    bool percent(int percent) { return below(100) < static_cast<std::uint64_t>(percent); }
    // True in `perMille` cases of a thousand.
    bool perMille(int perMille) { return below(1000) < static_cast<std::uint64_t>(perMille); }

    template <class T>
    const T& pick(const std::vector<T>& items) {
        return items[static_cast<size_t>(below(items.size()))];
    }

    // An index into weights, chosen in proportion to them.
    int weighted(const std::vector<int>& weights) {
        std::uint64_t total = 0;
        for (int w : weights)
            total += static_cast<std::uint64_t>(w);
        std::uint64_t r = below(total);
        for (size_t i = 0; i < weights.size(); ++i) {
            if (r < static_cast<std::uint64_t>(weights[i]))
                return static_cast<int>(i);
            r -= static_cast<std::uint64_t>(weights[i]);
        }
        return static_cast<int>(weights.size()) - 1;
    }

private:
    std::uint64_t state_;
};

// A seed for one independent stream (one client, one table) derived from the sample's seed.
inline std::uint64_t streamSeed(std::uint64_t seed, std::uint64_t stream, std::uint64_t index = 0) {
    SplitMix64 mix(seed ^ (stream * 0xD1B54A32D192ED03ULL));
    mix.next();
    SplitMix64 second(mix.next() + index * 0x9E3779B97F4A7C15ULL);
    return second.next();
}

} // namespace sample
