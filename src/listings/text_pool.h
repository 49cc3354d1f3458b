#pragma once

#include <QByteArray>
#include <atomic>
#include <cstddef>
#include <mutex>
#include <vector>

namespace listings {

// Texts whose memory serves again once nobody else holds them: the CSV lines of a batch are
// written out on another thread, and a fresh text for every batch would have its pages mapped,
// zeroed and unmapped each time. A text given back stays here as one more copy; it is handed
// out again, emptied with its room kept, when that copy is the only one left.
class TextPool {
public:
    explicit TextPool(std::size_t kept) : kept_(kept) {}
    TextPool(const TextPool&) = delete;
    TextPool& operator=(const TextPool&) = delete;

    // An empty text, with the room of one given back if one is free.
    QByteArray take() {
        std::lock_guard<std::mutex> lock(mutex_);
        for (std::size_t i = 0; i < texts_.size(); ++i) {
            if (!texts_[i].isDetached())
                continue;
            // The other holder's last reads happened before it let go.
            std::atomic_thread_fence(std::memory_order_acquire);
            QByteArray text = std::move(texts_[i]);
            texts_.erase(texts_.begin() + static_cast<std::ptrdiff_t>(i));
            text.resize(0);
            return text;
        }
        return {};
    }
    // `text` may still be held elsewhere (a writer's queue); it is only reused after.
    void giveBack(const QByteArray& text) {
        std::lock_guard<std::mutex> lock(mutex_);
        if (texts_.size() < kept_ && text.capacity() > 0)
            texts_.push_back(text);
    }

private:
    std::size_t kept_;
    std::mutex mutex_;
    std::vector<QByteArray> texts_;
};

} // namespace listings
