#pragma once

#include <algorithm>
#include <cstdint>
#include <vector>

namespace listings {

// Records of a table copied for a listing, numbered 0, 1, 2 ... as they came, kept in the
// blocks the threads that read them filled: the largest tables' records are never held twice,
// as they would be while the blocks were joined into one.
class KeptRecords {
public:
    void setLength(int recordLength) { length_ = static_cast<size_t>(recordLength); }
    std::int32_t count() const { return count_; }
    // A block of whole records, taken over.
    void add(std::vector<char> block) {
        if (block.empty())
            return;
        starts_.push_back(count_);
        count_ += static_cast<std::int32_t>(block.size() / length_);
        blocks_.push_back(std::move(block));
    }
    // One more record, at the end of the last block.
    void addOne(const char* record) {
        if (blocks_.empty()) {
            starts_.push_back(0);
            blocks_.emplace_back();
        }
        blocks_.back().insert(blocks_.back().end(), record, record + length_);
        ++count_;
    }
    const char* at(std::int64_t kept) const {
        const auto b = static_cast<size_t>(std::upper_bound(starts_.begin(), starts_.end(), kept) -
                                           starts_.begin() - 1);
        return blocks_[b].data() + static_cast<size_t>(kept - starts_[b]) * length_;
    }

private:
    size_t length_ = 1;
    std::int32_t count_ = 0;
    std::vector<std::int64_t> starts_;
    std::vector<std::vector<char>> blocks_;
};

} // namespace listings
