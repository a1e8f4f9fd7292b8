#pragma once
// Work off the frame: jobs whose result the game needs later (a parsed scene file, the
// sound clips, ...) without a frame waiting for them. On the desktop a job runs on a thread
// of its own. The browser build has no threads: there a job waits in a queue on the game
// thread and the front end runs queued jobs between frames, in the time a frame leaves over
// (runQueued); a result asked for before its job ran is made on the spot. The result is the
// same either way; only when it is made differs.
#include <cstddef>
#include <functional>
#include <future>
#include <memory>
#include <type_traits>
#include <utility>

namespace eng::offframe {

// True where jobs run on threads (the desktop), false where they are queued (the browser).
constexpr bool threaded() {
#if defined(__EMSCRIPTEN__)
    return false;
#else
    return true;
#endif
}

// Queued jobs for a picture on screen (art a held scene waits for) run before those for
// later (the next scene's file, the sounds): each kind oldest first.
enum class Priority { Picture, Later };

namespace detail {
struct Job {
    bool ran = false;
    std::function<void()> run;
    void runOnce() {
        if (ran) return;
        ran = true;
        run();
    }
};
void enqueue(std::shared_ptr<Job> job, Priority priority);
}  // namespace detail

// A result being made off the frame: like std::future, and get() or wait() make a queued
// job's result at once.
template <class T>
class Result {
public:
    Result() = default;
    explicit Result(std::future<T> future, std::shared_ptr<detail::Job> job = nullptr)
        : future_(std::move(future)), job_(std::move(job)) {}
    bool valid() const { return future_.valid(); }
    void wait() {
        if (job_) job_->runOnce();
        future_.wait();
    }
    T get() {
        if (job_) job_->runOnce();
        return future_.get();
    }

private:
    std::future<T> future_;
    std::shared_ptr<detail::Job> job_;
};

// Queues `work` on the game thread, as start() does in the browser (tests use it on the
// desktop too).
template <class F>
Result<std::invoke_result_t<std::decay_t<F>>> startQueued(F&& work,
                                                          Priority priority = Priority::Later) {
    using T = std::invoke_result_t<std::decay_t<F>>;
    auto task = std::make_shared<std::packaged_task<T()>>(std::forward<F>(work));
    auto job = std::make_shared<detail::Job>();
    job->run = [task] { (*task)(); };
    Result<T> result(task->get_future(), job);
    detail::enqueue(std::move(job), priority);
    return result;
}

// Starts `work` off the frame: on a thread of its own, or queued where there are none.
template <class F>
Result<std::invoke_result_t<std::decay_t<F>>> start(F&& work,
                                                    Priority priority = Priority::Later) {
    using T = std::invoke_result_t<std::decay_t<F>>;
    if constexpr (threaded())
        return Result<T>(std::async(std::launch::async, std::forward<F>(work)));
    else
        return startQueued(std::forward<F>(work), priority);
}

// The browser's front end, between frames: runs queued jobs (by priority, oldest first) until
// `budgetSeconds` have passed (at least one job runs when any waits). Returns how many are
// still queued. On the desktop only startQueued() queues.
size_t runQueued(double budgetSeconds);
size_t queued();

}  // namespace eng::offframe
