#include "engine/core/off_frame.h"

#include <chrono>
#include <deque>

namespace eng::offframe {

namespace {
// Only the game thread queues and runs jobs (there is no other thread where they queue).
std::deque<std::shared_ptr<detail::Job>>& jobs() {
    static std::deque<std::shared_ptr<detail::Job>> queue;
    return queue;
}
}  // namespace

void detail::enqueue(std::shared_ptr<Job> job) { jobs().push_back(std::move(job)); }

size_t runQueued(double budgetSeconds) {
    using Clock = std::chrono::steady_clock;
    const auto start = Clock::now();
    auto& queue = jobs();
    bool first = true;
    while (!queue.empty()) {
        if (!first && std::chrono::duration<double>(Clock::now() - start).count() >= budgetSeconds)
            break;
        std::shared_ptr<detail::Job> job = std::move(queue.front());
        queue.pop_front();
        if (job->ran) continue;  // its result was asked for before it came up
        first = false;
        job->runOnce();
    }
    return queue.size();
}

size_t queued() { return jobs().size(); }

}  // namespace eng::offframe
