/*
 * Runs a piece of work once and passes its reports out and the request to stop in. Each report
 * goes through Job::change(), then check() throws if a stop was asked for, unwinding the work up
 * to Job::work(), which turns the ending into an outcome.
 */
#include "platform/core/job.h"

namespace core {

void Progress::step(const QString& text) const {
    if (job_ == nullptr)
        return;
    job_->stageTotal_.store(0, std::memory_order_relaxed);
    job_->change([&](JobReport& r) { r = {text, {}, 0, 0}; });
    check();
}

void Progress::stage(const QString& text, std::int64_t total) const {
    if (job_ == nullptr)
        return;
    // tick() compares with this copy, so the last unit is reported even between batches: of 1500
    // units, 1024 and 1500 get through.
    job_->stageTotal_.store(total, std::memory_order_relaxed);
    job_->change([&](JobReport& r) {
        r.stage = text;
        r.done = 0;
        r.total = total;
    });
    check();
}

void Progress::advance(std::int64_t done) const {
    if (job_ == nullptr)
        return;
    job_->change([&](JobReport& r) { r.done = done; });
    check();
}

void Progress::check() const {
    if (cancelled())
        throw JobCancelled();
}

bool Progress::cancelled() const {
    return job_ != nullptr && job_->cancelRequested();
}

std::int64_t Progress::stageTotal() const {
    // Needs a job; tick() tests for one first.
    return job_->stageTotal_.load(std::memory_order_relaxed);
}

Job::Job(Work work) : work_(std::move(work)) {}

Job::~Job() {
    // Destroying a std::thread that is still joinable ends the program, hence the wait.
    cancel();
    wait();
}

void Job::start() {
    if (!thread_.joinable() && !finished())
        thread_ = std::thread([this] { work(); });
}

void Job::run() {
    if (!thread_.joinable() && !finished())
        work();
}

void Job::wait() {
    if (thread_.joinable())
        thread_.join();
}

JobReport Job::report() const {
    const std::lock_guard lock(mutex_);
    return report_;
}

Job::Outcome Job::outcome() const {
    return finished() ? outcome_ : Outcome::Running;
}

void Job::rethrowFault() const {
    if (finished() && fault_)
        std::rethrow_exception(fault_);
}

void Job::change(const std::function<void(JobReport&)>& edit) {
    JobReport now;
    {
        const std::lock_guard lock(mutex_);
        edit(report_);
        now = report_;
    }
    // Called with the mutex released, so the watcher may itself call report().
    if (watcher_)
        watcher_(*this, now);
}

void Job::work() {
    Outcome outcome = Outcome::Done;
    try {
        work_(Progress(this));
    } catch (const JobCancelled&) {
        outcome = Outcome::Cancelled;
    } catch (...) {
        fault_ = std::current_exception();
        outcome = Outcome::Failed;
    }
    outcome_ = outcome;
    // Must come last: whoever sees true here may read outcome_ and fault_ without a lock.
    finished_.store(true, std::memory_order_release);
}

} // namespace core
