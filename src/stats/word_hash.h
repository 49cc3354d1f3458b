#pragma once

#include <cstdint>
#include <cstring>

namespace stats {

// Keys of stored bytes hashed 8 bytes at a time, each word mixed in with one multiply and a
// shift: the key tables of the statistics' passes hash millions of short keys, where a call into
// the library's string hash per key costs more than the rest of the lookup.
inline constexpr std::uint64_t kWordHashSeed = 0x9E3779B97F4A7C15ull;
inline constexpr std::uint64_t kWordHashFinish = 0x94D049BB133111EBull;

inline std::uint64_t mixWord(std::uint64_t h, std::uint64_t w) {
    h = (h ^ w) * 0xBF58476D1CE4E5B9ull;
    return h ^ (h >> 31);
}

inline std::uint64_t finishWordHash(std::uint64_t h) {
    return h * kWordHashFinish ^ (h >> 29);
}

// Up to 8 bytes as one word, zeros after them.
inline std::uint64_t loadWord(const char* p, std::size_t n = 8) {
    std::uint64_t w = 0;
    std::memcpy(&w, p, n);
    return w;
}

} // namespace stats
