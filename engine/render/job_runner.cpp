#include "engine/render/job_runner.h"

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
    if (thread_.joinable()) return;
    thread_ = std::thread([this] {
        std::unique_lock lock(mutex_);
        for (;;) {
            changed_.wait(lock, [this] { return stop_ || !jobs_.empty(); });
            if (stop_) return;
            Job job = std::move(jobs_.front());
            jobs_.pop_front();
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
    changed_.wait(lock, [this] { return jobs_.empty() && !busy_; });
}

void FrameSlices::runDue() {
    const auto start = std::chrono::steady_clock::now();
    while (!jobs_.empty()) {
        Job job = std::move(jobs_.front());
        jobs_.pop_front();
        job();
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

std::unique_ptr<JobRunner> makeJobRunner() {
    if constexpr (threadsAvailable())
        return std::make_unique<WorkerThread>();
    else
        return std::make_unique<FrameSlices>();
}

}  // namespace eng
