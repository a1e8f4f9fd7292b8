/*
 * Runs posted jobs one at a time in posting order, by three different means. WorkerThread hands
 * them to a thread through a queue under one mutex, and a single condition variable signals new
 * work, finished work and stopping. FrameSlices runs them from runDue() within a time budget.
 * OffFrameJobs passes them to the shared off-frame queue and tracks them by flags that outlive the
 * runner.
 */
#include "engine/render/job_runner.h"

#include "engine/core/off_frame.h"

namespace eng {

WorkerThread::~WorkerThread() {
    {
        std::lock_guard lock(mutex_);
        stop_ = true;
        jobs_.clear();
    }
    changed_.notify_all();
    if (thread_.joinable()) thread_.join();
}

void WorkerThread::post(Job job) {
    {
        std::lock_guard lock(mutex_);
        jobs_.push_back(std::move(job));
    }
    changed_.notify_all();
    // The thread handle is read and set outside the lock, so calls to post() must not overlap.
    if (thread_.joinable()) return;
    thread_ = std::thread([this] {
        std::unique_lock lock(mutex_);
        for (;;) {
            changed_.wait(lock, [this] { return stop_ || !jobs_.empty(); });
            if (stop_) return;
            Job job = std::move(jobs_.front());
            jobs_.pop_front();
            // Set before unlocking, or runAll() could see an empty queue and return while this job
            // still runs.
            busy_ = true;
            lock.unlock();
            job();
            job = nullptr;  // what it held goes before the next one starts
            lock.lock();
            busy_ = false;
            changed_.notify_all();
        }
    });
}

void WorkerThread::runAll() {
    std::unique_lock lock(mutex_);
    // Calling this from inside a job would wait forever, since busy_ stays true until that job
    // ends.
    changed_.wait(lock, [this] { return jobs_.empty() && !busy_; });
}

void FrameSlices::runDue() {
    const auto start = std::chrono::steady_clock::now();
    while (!jobs_.empty()) {
        Job job = std::move(jobs_.front());
        jobs_.pop_front();
        job();
        // Checked after a job, so one always runs and the last may overrun: with 4 ms and 3 ms
        // jobs, two run, taking 6 ms.
        if (std::chrono::steady_clock::now() - start >= budget_) break;
    }
}

void FrameSlices::runAll() {
    while (!jobs_.empty()) {
        Job job = std::move(jobs_.front());
        jobs_.pop_front();
        job();
    }
}

struct OffFrameJobs::Posted {
    offframe::Result<void> result;
    std::shared_ptr<bool> ran = std::make_shared<bool>(false);
};

OffFrameJobs::OffFrameJobs() : alive_(std::make_shared<bool>(true)) {}

OffFrameJobs::~OffFrameJobs() { *alive_ = false; }

void OffFrameJobs::post(Job job) {
    while (!posted_.empty() && *posted_.front()->ran) posted_.pop_front();
    auto p = std::make_shared<Posted>();
    p->result = offframe::startQueued(
        [alive = alive_, ran = p->ran, job = std::move(job)]() mutable {
            *ran = true;
            if (!*alive) return;
            job();
            job = nullptr;  // what it held goes now, not when the queue lets it go
        },
        offframe::Priority::Picture);
    posted_.push_back(std::move(p));
}

void OffFrameJobs::runAll() {
    // In order: each one not run yet runs now, ahead of the queue (which then skips it).
    while (!posted_.empty()) {
        // Taken out before it runs, because a job that posts again changes posted_.
        std::shared_ptr<Posted> p = std::move(posted_.front());
        posted_.pop_front();
        p->result.get();
    }
}

size_t OffFrameJobs::waiting() const {
    size_t n = 0;
    // Jobs that ran stay listed until a later post() or runAll(), so the size alone would count
    // too many.
    for (const auto& p : posted_) n += *p->ran ? 0 : 1;
    return n;
}

std::unique_ptr<JobRunner> makeJobRunner() {
    if constexpr (threadsAvailable())
        return std::make_unique<WorkerThread>();
    else
        return std::make_unique<OffFrameJobs>();
}

}  // namespace eng
