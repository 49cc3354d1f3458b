#pragma once

#include <QString>
#include <atomic>
#include <cstdint>
#include <exception>
#include <functional>
#include <mutex>
#include <thread>

// Long work done off the window's thread: the work reports its step and how far it is, and
// looks at row batches whether it was asked to stop. Whoever waits for it (a progress window,
// a test) reads the reports and may ask it to stop; faults (UserError above all) are kept and
// thrown on the waiting thread.
namespace core {

// Thrown by the work where it finds it was asked to stop; the job then ends as cancelled. The
// work's files are left as a failed write leaves them: temporary ones removed, targets as they
// were.
class JobCancelled : public std::exception {
public:
    const char* what() const noexcept override { return "job cancelled"; }
};

// What the work said last: its step (the line the progress window heads with), the part of it
// under way and, when counted, how many of its units are done.
struct JobReport {
    QString step;
    QString stage;
    std::int64_t done = 0;
    std::int64_t total = 0; // 0: not counted

    friend bool operator==(const JobReport&, const JobReport&) = default;
};

class Job;

// The sink a piece of long work reports to. A default one (a command-line run, a test of the
// writer alone) reports nowhere and is never asked to stop, so work that takes one behaves as
// it did without.
class Progress {
public:
    Progress() = default;
    explicit Progress(Job* job) : job_(job) {}

    // A new step; its stage and count start empty. Like every report it then throws
    // JobCancelled when the job was asked to stop.
    void step(const QString& text) const;
    // A new part of the step, counting `total` units (0: not counted) from none done.
    void stage(const QString& text, std::int64_t total = 0) const;
    // `done` units of the stage done; throws JobCancelled when the job was asked to stop.
    void advance(std::int64_t done) const;
    // As advance, reported only every kBatch units and at the stage's last: for loops over
    // rows, where a report a row would cost more than the row.
    void tick(std::int64_t done) const {
        if (job_ != nullptr && (done % kBatch == 0 || done == stageTotal()))
            advance(done);
    }
    // Throws JobCancelled when the job was asked to stop.
    void check() const;
    bool cancelled() const;

    static constexpr std::int64_t kBatch = 1024;

private:
    std::int64_t stageTotal() const;

    Job* job_ = nullptr;
};

class Job {
public:
    using Work = std::function<void(const Progress&)>;
    enum class Outcome { Running, Done, Cancelled, Failed };

    explicit Job(Work work);
    // A job still running is asked to stop and waited for.
    ~Job();
    Job(const Job&) = delete;
    Job& operator=(const Job&) = delete;

    // Starts the work on a thread of its own; once.
    void start();
    // Does the work on the calling thread instead (a caller without a window to keep alive).
    void run();
    // Waits until the work has ended.
    void wait();
    bool finished() const { return finished_.load(std::memory_order_acquire); }

    // Asks the work to stop at its next look; from any thread.
    void cancel() { cancel_.store(true, std::memory_order_release); }
    bool cancelRequested() const { return cancel_.load(std::memory_order_acquire); }

    // The last report, from any thread.
    JobReport report() const;
    // Called on the work's thread with each report as it is made, before the work goes on;
    // set before the job starts. A test watches the work's progress with it, and may cancel.
    void setWatcher(std::function<void(Job&, const JobReport&)> watcher) {
        watcher_ = std::move(watcher);
    }

    // Once finished: how the work ended. Failed keeps the work's fault.
    Outcome outcome() const;
    // Throws the work's fault, if it failed.
    void rethrowFault() const;

private:
    friend class Progress;
    void change(const std::function<void(JobReport&)>& edit);
    void work();

    Work work_;
    std::function<void(Job&, const JobReport&)> watcher_;
    mutable std::mutex mutex_;
    JobReport report_;
    std::atomic<std::int64_t> stageTotal_{0}; // report_.total, read by tick without the lock
    std::atomic<bool> cancel_{false};
    std::atomic<bool> finished_{false};
    Outcome outcome_ = Outcome::Running; // written by the work before finished_
    std::exception_ptr fault_;
    std::thread thread_;
};

} // namespace core
