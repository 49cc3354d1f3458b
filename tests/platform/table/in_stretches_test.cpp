/*
 * Checks how a count of places is split into numbered pieces that run on several workers. Each
 * callback gets its piece number and a half-open range from first to end, and the second form also
 * passes a worker number. Callbacks record what they saw in vectors outside them, which are read
 * only after the call returns, so the tests rely on the call waiting for every piece.
 */
#include "platform/table/in_stretches.h"

#include <atomic>
#include <gtest/gtest.h>
#include <stdexcept>
#include <vector>

TEST(InPieces, everyPlaceIsCoveredOnceAndPiecesFollowInOrder) {
    struct Case {
        int workers, pieces;
        std::int64_t count;
    };
    // The awkward splits are here: counts that do not divide evenly (10 into 7), fewer places than
    // pieces (3 into 5), more workers than pieces, and no places at all.
    for (const Case c : {Case{4, 32, 1000}, Case{3, 7, 10}, Case{8, 5, 3}, Case{2, 4, 0},
                         Case{1, 1, 17}, Case{16, 128, 100003}}) {
        SCOPED_TRACE(testing::Message() << c.workers << " " << c.pieces << " " << c.count);
        std::vector<std::atomic<int>> seen(static_cast<size_t>(c.count));
        // Plain pairs need no atomics because each piece writes only its own slot. A piece never
        // called leaves {0, 0}, so with 3 places in 5 pieces a skipped last piece fails below,
        // where 3 is expected as its start.
        std::vector<std::pair<std::int64_t, std::int64_t>> ranges(static_cast<size_t>(c.pieces));
        table::inPieces(c.workers, c.pieces, c.count,
                        [&](int p, std::int64_t first, std::int64_t end) {
                            ranges[static_cast<size_t>(p)] = {first, end};
                            for (std::int64_t i = first; i < end; ++i)
                                ++seen[static_cast<size_t>(i)];
                        });
        for (const auto& s : seen)
            EXPECT_EQ(s.load(), 1);
        // Piece p + 1 begins where piece p ends: joined in piece order they are file order.
        std::int64_t at = 0;
        for (const auto& [first, end] : ranges) {
            EXPECT_EQ(first, at);
            at = end;
        }
        EXPECT_EQ(at, c.count);
    }
}

TEST(InPieces, aFaultInAPieceIsPassedOn) {
    std::atomic<int> done{0};
    EXPECT_THROW(table::inPieces(4, 16, 1600,
                                 [&](int p, std::int64_t, std::int64_t) {
                                     // The throw comes before the count, so 16 pieces leave 15
                                     // counted.
                                     if (p == 9)
                                         throw std::runtime_error("piece 9");
                                     ++done;
                                 }),
                 std::runtime_error);
    EXPECT_EQ(done.load(), 15); // the other pieces still ran to their end
}

TEST(InPieces, eachWorkerTakesItsPiecesOneAtATime) {
    // A worker's figures are its own only if no two of its pieces ever run at once.
    for (const auto& [workers, pieces] : {std::pair{4, 64}, std::pair{6, 3}, std::pair{1, 5}}) {
        SCOPED_TRACE(testing::Message() << workers << " " << pieces);
        // Worker numbers stay below the smaller of the two figures: 6 workers with 3 pieces may
        // only use 0 to 2.
        const int threads = std::min(workers, pieces);
        std::vector<std::atomic<int>> busy(static_cast<size_t>(threads));
        std::vector<std::atomic<int>> taken(static_cast<size_t>(pieces));
        std::atomic<int> overlaps{0}, outside{0};
        table::inPiecesOnWorkers(workers, pieces, 10000,
                                 [&](int w, int p, std::int64_t first, std::int64_t end) {
                                     // This test must precede the use of w as an index, or a bad
                                     // number would write outside busy.
                                     if (w < 0 || w >= threads) {
                                         ++outside;
                                         return;
                                     }
                                     // exchange returns the old mark, so a 1 means another piece
                                     // of the same worker is still inside.
                                     if (busy[static_cast<size_t>(w)].exchange(1) != 0)
                                         ++overlaps;
                                     // volatile keeps the loop from being optimised away, so the
                                     // busy mark is held while the piece works through its range.
                                     volatile std::int64_t sum = 0;
                                     for (std::int64_t i = first; i < end; ++i)
                                         sum = sum + i;
                                     ++taken[static_cast<size_t>(p)];
                                     busy[static_cast<size_t>(w)].store(0);
                                 });
        EXPECT_EQ(outside.load(), 0);
        EXPECT_EQ(overlaps.load(), 0);
        for (const auto& t : taken)
            EXPECT_EQ(t.load(), 1);
    }
}
