#include "engine/core/off_frame.h"

#include <chrono>
#include <deque>

namespace eng::offframe {

namespace {
// Only the game thread queues and runs jobs (there is no other thread where they queue).
struct Queues {
    std::deque<std::shared_ptr<detail::Job>> picture, later;
    size_t size() const { return picture.size() + later.size(); }
    std::shared_ptr<detail::Job> take() {
        auto& q = picture.empty() ? later : picture;
        std::shared_ptr<detail::Job> job = std::move(q.front());
        q.pop_front();
        return job;
    }
};
Queues& queues() {
    static Queues q;
    return q;
}
}  // namespace

void detail::enqueue(std::shared_ptr<Job> job, Priority priority) {
    (priority == Priority::Picture ? queues().picture : queues().later).push_back(std::move(job));
}

size_t runQueued(double budgetSeconds) {
    using Clock = std::chrono::steady_clock;
    const auto start = Clock::now();
    Queues& q = queues();
    bool first = true;
    while (q.size() > 0) {
        if (!first && std::chrono::duration<double>(Clock::now() - start).count() >= budgetSeconds)
            break;
        std::shared_ptr<detail::Job> job = q.take();
        if (job->ran) continue;  // its result was asked for before it came up
        first = false;
        job->runOnce();
    }
    return q.size();
}

size_t queued() { return queues().size(); }

}  // namespace eng::offframe
