#pragma once
// Work taken off the frame (rasterising art ahead of its first show): jobs run once each, one
// after the other in the order posted, either on a worker thread (WorkerThread) or, where a
// program has no threads (the browser build), on the frame's own thread, a few each frame
// (FrameSlices). A job touches only what it was given and hands its result back under a lock
// of its own; it must not care which thread it runs on. The results are the same either way;
// only the frame they are ready in differs.
#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

namespace eng {

class JobRunner {
public:
    using Job = std::function<void()>;
    // Jobs not started yet are dropped; one running is waited for.
    virtual ~JobRunner() = default;
    virtual void post(Job job) = 0;
    // Once a frame, on the frame's thread: where jobs run on that thread, some run here.
    virtual void runDue() = 0;
    // Returns when every job posted so far has run.
    virtual void runAll() = 0;
};

// One worker thread, started with the first job.
class WorkerThread final : public JobRunner {
public:
    ~WorkerThread() override;
    void post(Job job) override;
    void runDue() override {}
    void runAll() override;

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<Job> jobs_;
    bool busy_ = false;
    bool stop_ = false;
    std::thread thread_;
};

// No threads: runDue() runs jobs in order until it has spent `budget` of the frame, and at
// least one when any waits.
class FrameSlices final : public JobRunner {
public:
    explicit FrameSlices(std::chrono::microseconds budget = std::chrono::milliseconds(4))
        : budget_(budget) {}
    void post(Job job) override { jobs_.push_back(std::move(job)); }
    void runDue() override;
    void runAll() override;
    size_t waiting() const { return jobs_.size(); }

private:
    std::chrono::microseconds budget_;
    std::deque<Job> jobs_;
};

// No threads, and one budget for all the work off the frame: jobs join the game thread's
// queue (engine/core/off_frame.h) as work for a picture on screen, ahead of later work (the
// next scene's file, sounds), and the front end runs that queue between frames in the time
// its frames leave, more while a held scene waits for its art (offframe::runQueued).
// runDue() runs nothing itself. Jobs not run when the runner goes are dropped.
class OffFrameJobs final : public JobRunner {
public:
    OffFrameJobs();
    ~OffFrameJobs() override;
    void post(Job job) override;
    void runDue() override {}
    void runAll() override;
    // Jobs posted here that have not run yet.
    size_t waiting() const;

private:
    struct Posted;
    std::shared_ptr<bool> alive_;  // false once the runner is gone: its queued jobs do nothing
    std::deque<std::shared_ptr<Posted>> posted_;  // in order; those that ran are let go
};

// Whether this build can start threads (the browser build, made without them, cannot).
constexpr bool threadsAvailable() {
#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
    return false;
#else
    return true;
#endif
}

// The runner for this build: a worker thread where the program has threads, else the game
// thread's queue of work off the frame (OffFrameJobs).
std::unique_ptr<JobRunner> makeJobRunner();

}  // namespace eng
