/*
 * Runs madeInOrder over 500 items with one worker and with four, once without a fault and three
 * times with a fault at a chosen item. `make` notes the thread it runs on and `take` notes the
 * items it receives. Afterwards the test compares the fault, the items taken and the threads used.
 */
#include "platform/report/quick_report_internal.h"

#include <gtest/gtest.h>
#include <set>
#include <stdexcept>
#include <string>
#include <thread>

namespace {

using report::quick::madeInOrder;

// Items made on workers (each a thread of its own) reach the calling thread in order, whoever
// made them, and a fault on either side stops the rest and comes out of the call.
TEST(MadeInOrder, ItemsComeInOrderAndAFaultOnEitherSideStopsTheRest) {
    struct Case {
        const char* what;
        int makeFails = -1; // the item whose making throws
        int takeFails = -1; // the item whose taking throws
    };
    const Case cases[] = {{"all made", -1, -1},
                          {"a worker fails", 37, -1},
                          {"the taker fails", -1, 10},
                          {"the first fails", 0, -1}};
    for (const Case& c : cases) {
        for (int workers : {1, 4}) {
            constexpr int kCount = 500;
            // Guards `makers`, which several workers fill at once. `taken` has no lock because
            // taking is expected on the calling thread alone.
            std::mutex lock;
            std::set<std::thread::id> makers;
            std::vector<int> taken;
            auto make = [&](int i, int worker) {
                EXPECT_GE(worker, 0);
                EXPECT_LT(worker, workers);
                {
                    std::lock_guard guard(lock);
                    makers.insert(std::this_thread::get_id());
                }
                if (i == c.makeFails)
                    throw std::runtime_error("made " + std::to_string(i));
                // The text depends on the item, so a result handed over under the wrong number is
                // noticed in `take`.
                return std::to_string(i * 7);
            };
            auto take = [&](int i, std::string made) {
                if (i == c.takeFails)
                    throw std::runtime_error("taken " + std::to_string(i));
                EXPECT_EQ(made, std::to_string(i * 7));
                taken.push_back(i);
            };
            std::string fault;
            try {
                madeInOrder<std::string>(kCount, workers, make, take);
            } catch (const std::runtime_error& e) {
                fault = e.what();
            }
            // Both kinds of fault leave exactly the items before the failing one. With making
            // failing at 37, items 0 to 36 are taken, even if other workers have already made
            // later ones. With taking failing at 10, the throw comes before push_back, so 0 to 9
            // remain.
            const int stop = c.makeFails >= 0 ? c.makeFails : c.takeFails;
            EXPECT_EQ(fault, c.makeFails >= 0   ? "made " + std::to_string(c.makeFails)
                             : c.takeFails >= 0 ? "taken " + std::to_string(c.takeFails)
                                                : std::string())
                << c.what;
            const int expected = stop >= 0 ? stop : kCount;
            ASSERT_EQ(static_cast<int>(taken.size()), expected) << c.what << ", " << workers;
            for (int i = 0; i < expected; ++i)
                EXPECT_EQ(taken[static_cast<size_t>(i)], i);
            // Holds for a single worker too: the calling thread only takes.
            EXPECT_EQ(makers.count(std::this_thread::get_id()), 0u) << "made on the taker";
        }
    }
}

} // namespace
