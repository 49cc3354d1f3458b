#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <exception>
#include <functional>
#include <mutex>
#include <thread>
#include <utility>

namespace core {

// Pieces of work done one after another, in the order given, on a thread of their own: the
// writing of a large output while the caller makes the rest. At most `waiting` pieces wait;
// giving one more waits for room. After a piece fails the rest are dropped, and finish()
// throws its fault.
class OneAfterAnother {
public:
    explicit OneAfterAnother(std::size_t waiting)
        : waiting_(waiting < 1 ? 1 : waiting), thread_([this] { work(); }) {}
    OneAfterAnother(const OneAfterAnother&) = delete;
    OneAfterAnother& operator=(const OneAfterAnother&) = delete;
    // Pieces still waiting are done before the thread ends; a fault is dropped.
    ~OneAfterAnother() {
        stop();
        thread_.join();
    }

    void add(std::function<void()> piece) {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [&] { return pieces_.size() < waiting_; });
        pieces_.push_back(std::move(piece));
        changed_.notify_all();
    }
    // Waits until every piece given is done; throws the fault of a failed one.
    void finish() {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [&] { return pieces_.empty() && !busy_; });
        if (fault_)
            std::rethrow_exception(std::exchange(fault_, nullptr));
    }

private:
    void stop() {
        const std::lock_guard lock(mutex_);
        stopping_ = true;
        changed_.notify_all();
    }
    void work() {
        std::unique_lock lock(mutex_);
        for (;;) {
            changed_.wait(lock, [&] { return !pieces_.empty() || stopping_; });
            if (pieces_.empty())
                return;
            std::function<void()> piece = std::move(pieces_.front());
            pieces_.pop_front();
            busy_ = true;
            const bool skip = fault_ != nullptr;
            lock.unlock();
            std::exception_ptr fault;
            if (!skip) {
                try {
                    piece();
                } catch (...) {
                    fault = std::current_exception();
                }
            }
            lock.lock();
            busy_ = false;
            if (fault && !fault_)
                fault_ = fault;
            changed_.notify_all();
        }
    }

    const std::size_t waiting_;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<std::function<void()>> pieces_;
    bool busy_ = false;
    bool stopping_ = false;
    std::exception_ptr fault_;
    std::thread thread_; // last: started once the rest is ready
};

} // namespace core
