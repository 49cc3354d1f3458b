#pragma once

#include <QByteArray>
#include <QString>
#include <array>
#include <cstdint>
#include <memory>
#include <mutex>

struct UCollator;

namespace table {

// Polish text order (Ł after L, Ś after S ...). Blanks are significant and sort before
// letters and digits, so padded names order as their visible text does.
class Collation {
public:
    Collation();
    ~Collation();
    Collation(const Collation&) = delete;
    Collation& operator=(const Collation&) = delete;

    // <0, 0, >0 like strcmp, at full strength (case decides last).
    int compare(QStringView a, QStringView b) const;
    // Compare ignoring case (accents still count); the incremental search looks for what the
    // user typed in upper case.
    int compareIgnoringCase(QStringView a, QStringView b) const;
    // Letters only (no case, no accents beyond the Polish letters): what a search walks by.
    int comparePrimary(QStringView a, QStringView b) const;
    bool less(QStringView a, QStringView b) const { return compare(a, b) < 0; }
    // A key whose byte order is the collation order.
    QByteArray sortKey(QStringView text) const;
    // Ranks of the ASCII characters (0: not ranked) such that texts made of ranked characters
    // alone order as their strings of ranks do bytewise, a prefix first: each ranked character
    // gives one collation element, of a primary weight no other ranked one has, and starts or
    // ends no contraction. Such keys come without ICU, but compare only with one another.
    // Worked out on first use: asking ICU takes some 12 ms, which every program start and
    // command-line run would pay otherwise.
    const std::array<std::uint8_t, 128>& plainRanks() const;

private:
    struct Closer {
        void operator()(UCollator* c) const;
    };
    using Handle = std::unique_ptr<UCollator, Closer>;
    Handle full_;
    Handle caseless_;
    Handle primary_;
    mutable std::once_flag ranksMade_;
    mutable std::array<std::uint8_t, 128> plainRanks_{};
};

} // namespace table
