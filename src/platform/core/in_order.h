#pragma once

#include <cstddef>
#include <deque>
#include <functional>
#include <future>
#include <utility>

namespace core {

// Pieces of work done side by side on threads of their own, their results taken on the
// calling thread in the order the work was given: a stream of batches turned into text on
// several cores and written out in order. At most `inFlight` pieces run at once; adding one
// more first takes the oldest. A fault of a piece is thrown where its result is taken.
template <class Result>
class InOrder {
public:
    InOrder(std::size_t inFlight, std::function<void(Result&)> take)
        : inFlight_(inFlight < 1 ? 1 : inFlight), take_(std::move(take)) {}
    InOrder(const InOrder&) = delete;
    InOrder& operator=(const InOrder&) = delete;
    // Pieces still running are waited for, their results dropped.
    ~InOrder() {
        for (auto& r : running_) {
            if (r.valid())
                r.wait();
        }
    }

    template <class Work>
    void add(Work&& work) {
        while (running_.size() >= inFlight_)
            takeOldest();
        running_.push_back(std::async(std::launch::async, std::forward<Work>(work)));
    }
    // Takes every result still to come, in order.
    void finish() {
        while (!running_.empty())
            takeOldest();
    }

private:
    void takeOldest() {
        std::future<Result> oldest = std::move(running_.front());
        running_.pop_front();
        Result r = oldest.get();
        take_(r);
    }

    std::size_t inFlight_;
    std::function<void(Result&)> take_;
    std::deque<std::future<Result>> running_;
};

} // namespace core
