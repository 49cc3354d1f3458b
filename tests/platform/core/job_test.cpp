/*
 * Runs small pieces of work through a Job and checks what it reports and how it ends when it
 * finishes, is cancelled, fails or is destroyed while running. What the work says through step,
 * stage and tick reaches the watcher as JobReports on the work's own thread. Watchers are set
 * before start(), so the first report is not missed. They write to plain locals of the test, which
 * may be read only after wait() has returned.
 */
#include "platform/core/job.h"
#include "platform/core/user_error.h"

#include <chrono>
#include <gtest/gtest.h>
#include <thread>
#include <vector>

namespace {

using core::Job;
using core::JobReport;

// Work of `rows` rows in one counted stage after a step, reporting as a row loop does.
Job::Work rowsWork(std::int64_t rows, std::int64_t* reached = nullptr) {
    // Both values are captured by copy because the closure outlives this call; what `reached`
    // points at must outlive the job.
    return [rows, reached](const core::Progress& p) {
        p.step(QStringLiteral("Krok"));
        p.stage(QStringLiteral("Wiersze"), rows);
        for (std::int64_t done = 1; done <= rows; ++done) {
            // Stored before tick(), which leaves the loop once the job is cancelled, so the row it
            // stopped at is still recorded.
            if (reached)
                *reached = done;
            p.tick(done);
        }
    };
}

TEST(Job, TheWatcherSeesEveryReportInOrderOnTheWorksThread) {
    // Three full batches and five rows more make the last report fall outside the batch steps, so
    // it shows that the end is reported as well.
    const std::int64_t rows = 3 * core::Progress::kBatch + 5;
    Job job(rowsWork(rows));
    std::vector<JobReport> seen;
    std::vector<std::thread::id> threads;
    job.setWatcher([&](Job&, const JobReport& r) {
        seen.push_back(r);
        threads.push_back(std::this_thread::get_id());
    });
    job.start();
    job.wait();
    ASSERT_EQ(job.outcome(), Job::Outcome::Done);
    const QString step = QStringLiteral("Krok"), stage = QStringLiteral("Wiersze");
    const std::vector<JobReport> expected = {
        {step, {}, 0, 0},
        {step, stage, 0, rows},
        {step, stage, core::Progress::kBatch, rows},
        {step, stage, 2 * core::Progress::kBatch, rows},
        {step, stage, 3 * core::Progress::kBatch, rows},
        {step, stage, rows, rows}, // the last row always
    };
    EXPECT_EQ(seen, expected);
    EXPECT_EQ(job.report(), expected.back());
    for (const auto& id : threads)
        EXPECT_NE(id, std::this_thread::get_id());
}

TEST(Job, CancelledWorkStopsAtItsNextLookAndEndsAsCancelled) {
    std::int64_t reached = 0;
    const std::int64_t rows = 100 * core::Progress::kBatch;
    Job job(rowsWork(rows, &reached));
    std::int64_t lastSeen = 0;
    job.setWatcher([&](Job& j, const JobReport& r) {
        lastSeen = r.done;
        // The cancel comes from inside the report for row 2 * kBatch. The tick that sent this
        // report has to notice it, so `reached` stays at that row and does not go one further.
        if (r.done >= 2 * core::Progress::kBatch)
            j.cancel();
    });
    job.start();
    job.wait();
    EXPECT_EQ(job.outcome(), Job::Outcome::Cancelled);
    EXPECT_EQ(lastSeen, 2 * core::Progress::kBatch) << "no report after the cancel";
    EXPECT_EQ(reached, 2 * core::Progress::kBatch) << "no row after the look that saw it";
    // A cancel is not a fault, so there is nothing to rethrow.
    EXPECT_NO_THROW(job.rethrowFault());
}

TEST(Job, AFaultOfTheWorkIsThrownOnTheWaitingThread) {
    struct Case {
        const char* what;
        Job::Work work;
        bool userError;
    };
    const std::vector<Case> cases = {
        {"a user error",
         [](const core::Progress&) { throw UserError(QStringLiteral("Brak pliku")); }, true},
        {"another fault", [](const core::Progress&) { throw std::runtime_error("zepsute"); },
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // start() works on another thread and run() on this one; either way the fault is kept
        // until rethrowFault(), and wait() may follow both.
        for (const bool onThread : {true, false}) {
            Job job(c.work);
            onThread ? job.start() : job.run();
            job.wait();
            EXPECT_EQ(job.outcome(), Job::Outcome::Failed);
            try {
                job.rethrowFault();
                // Reached only if nothing was thrown; otherwise `userError` tells which of the two
                // handlers is the right one.
                ADD_FAILURE() << "nothing thrown";
            } catch (const UserError& e) {
                EXPECT_TRUE(c.userError);
                EXPECT_EQ(e.message(), QStringLiteral("Brak pliku"));
            } catch (const std::runtime_error& e) {
                EXPECT_FALSE(c.userError);
                EXPECT_STREQ(e.what(), "zepsute");
            }
        }
    }
}

TEST(Job, ARunningJobLetGoIsStoppedAndWaitedFor) {
    // Both flags stand outside the block so that they outlive the job, whose work still writes to
    // them while it is being destroyed.
    std::atomic<bool> started{false};
    std::atomic<bool> ended{false};
    {
        Job job([&](const core::Progress& p) {
            // Marks the work's end however it ends.
            struct Mark {
                std::atomic<bool>& ended;
                ~Mark() { ended = true; }
            } mark{ended};
            started = true;
            // Work that would go on for ever but looks whether to stop.
            for (;;) {
                // The only way out of this endless loop: check() throws once the job is to stop,
                // and the unwinding runs Mark's destructor.
                p.check();
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
        });
        job.start();
        // Without this wait the job could be let go before its work began, and `ended` would then
        // never be set.
        while (!started)
            std::this_thread::yield();
        EXPECT_EQ(job.outcome(), Job::Outcome::Running);
    }
    // Read straight after the block with no waiting, so it holds only if the job's destructor
    // waited for the work to end.
    EXPECT_TRUE(ended);
}

} // namespace
