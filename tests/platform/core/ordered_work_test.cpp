/*
 * Tests two helpers that keep work in order across threads. InOrder runs pieces side by side up to
 * a limit and hands their results to a callback in the order they were added; OneAfterAnother runs
 * its pieces one by one on a single thread of its own. Both take work through add(), and finish()
 * waits for it and throws again what a piece threw. The pieces write to local variables of the
 * test, so those have to be declared before the helper and outlive it.
 */
#include "platform/core/in_order.h"
#include "platform/core/one_after_another.h"

#include <atomic>
#include <chrono>
#include <gtest/gtest.h>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace std::chrono_literals;

TEST(InOrder, ResultsAreTakenInTheOrderGivenWhateverOrderTheyFinishIn) {
    // With a limit of 1 no two pieces may overlap; with 3 and 8 later pieces can finish first and
    // their results have to wait.
    for (const std::size_t inFlight : {std::size_t{1}, std::size_t{3}, std::size_t{8}}) {
        SCOPED_TRACE(inFlight);
        std::vector<int> taken;
        std::atomic<int> running{0}, most{0};
        core::InOrder<int> work(inFlight, [&](int& r) { taken.push_back(r); });
        for (int i = 0; i < 12; ++i) {
            work.add([&, i] {
                const int now = ++running;
                // Raises most to now unless another thread has already stored as much. A failed
                // exchange reloads seen, so the loop compares again with the newest value and a
                // higher peak is never overwritten by a lower one.
                for (int seen = most; now > seen && !most.compare_exchange_weak(seen, now);)
                    ;
                // The earlier pieces take longer, so later ones finish first.
                std::this_thread::sleep_for(std::chrono::milliseconds(12 - i));
                --running;
                return i;
            });
        }
        work.finish();
        EXPECT_EQ(taken, (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}));
        EXPECT_LE(most.load(), static_cast<int>(inFlight));
    }
}

TEST(InOrder, AFaultIsThrownWhereItsResultIsTaken) {
    std::vector<int> taken;
    core::InOrder<int> work(4, [&](int& r) { taken.push_back(r); });
    work.add([] { return 1; });
    work.add([]() -> int { throw std::runtime_error("piece 2"); });
    work.add([] { return 3; });
    EXPECT_THROW(work.finish(), std::runtime_error);
    // The results before the fault are taken and the one after it is not, although piece 3 itself
    // throws nothing.
    EXPECT_EQ(taken, std::vector<int>{1});
}

TEST(OneAfterAnother, PiecesRunInOrderOnOneThreadAndAFaultDropsTheRest) {
    std::string done;
    std::thread::id caller = std::this_thread::get_id(), worker;
    bool sameThread = true;
    {
        core::OneAfterAnother pieces(2);
        for (const char c : std::string("abcdef")) {
            pieces.add([&, c] {
                // A default thread id stands for no thread, so the first piece records the worker
                // and later ones compare with it. These variables need no lock: only the worker
                // touches them until finish() returns.
                if (worker == std::thread::id())
                    worker = std::this_thread::get_id();
                sameThread = sameThread && worker == std::this_thread::get_id();
                std::this_thread::sleep_for(1ms);
                done += c;
            });
        }
        pieces.finish();
        EXPECT_EQ(done, "abcdef");
        EXPECT_TRUE(sameThread);
        EXPECT_NE(worker, caller);

        // 'g' comes before the fault and is done; 'h' was added after the faulty piece and is
        // dropped.
        pieces.add([&] { done += 'g'; });
        pieces.add([] { throw std::runtime_error("disk full"); });
        pieces.add([&] { done += 'h'; });
        EXPECT_THROW(pieces.finish(), std::runtime_error);
        EXPECT_EQ(done, "abcdefg");
        // The fault is told once; what comes after it runs again.
        pieces.add([&] { done += 'i'; });
        pieces.finish();
        EXPECT_EQ(done, "abcdefgi");
    }
}

TEST(OneAfterAnother, PiecesStillWaitingAreDoneWhenItEnds) {
    std::atomic<int> done{0};
    {
        // finish() is not called: leaving the block has to run the pieces still waiting before the
        // helper is gone.
        core::OneAfterAnother pieces(16);
        for (int i = 0; i < 10; ++i)
            pieces.add([&] {
                std::this_thread::sleep_for(1ms);
                ++done;
            });
    }
    EXPECT_EQ(done.load(), 10);
}

} // namespace
