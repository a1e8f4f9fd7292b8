// The desktop's web-request backend: each request is made by the helper program
// roofhop-fetch (libcurl; see fetch_wire.h), started from a worker thread of its own, so a
// slow answer never holds up another request and libcurl's TLS stack never loads here.
#include <chrono>
#include <mutex>
#include <thread>
#include <vector>

#include "engine/net/address.h"
#include "engine/net/fetch_wire.h"
#include "engine/net/http_transfer.h"
#include "engine/platform/child_process.h"

namespace eng::net {

namespace {

// Past its own time-out the helper has this long to answer before it is killed (it ends a
// transfer that overruns by itself; this is for one that hangs).
constexpr long kGraceMs = 3000;
// A request given up on (or cancelled by the program's end) before its helper has sent it
// is still let out for this long: as with a transfer made in the game itself, a request
// asked for reaches the server, though its answer is no longer wanted.
constexpr long kSendingMs = 1000;
// How long the program's end waits for requests still running before cancelling them.
constexpr long kClosingMs = 250;
// Room for the answer's two lines beside the body.
constexpr size_t kHeadRoom = 2048;

// The requests' threads. Finished threads are joined when the next request starts, the rest
// at shutdown (after cancelling them, which kills their helpers within a moment).
class Workers {
public:
    static Workers& instance() {
        static Workers workers;
        return workers;
    }
    ~Workers() { shutdown(); }

    void run(std::shared_ptr<Request::State> state);
    void shutdown();

private:
    // The history is made first, so that it outlives the threads this ends at exit.
    Workers() { (void)history(); }

    struct Worker {
        std::thread thread;
        std::shared_ptr<Request::State> state;
    };
    std::mutex mutex_;
    std::vector<Worker> workers_;
    bool closed_ = false;
};

void perform(Request::State& s) {
    Response& r = s.response;
    const std::string helper = platform::besideProgram(wire::kHelper);
    if (helper.empty()) {
        r = {Outcome::Failed, 0, {}, std::string("the web helper ") + wire::kHelper +
                                         " is not installed beside the game"};
        return;
    }
    const GetOptions& o = s.options;
    platform::ChildOptions c;
    c.timeoutMs = o.timeoutMs + kGraceMs;
    c.maxOutput = o.maxBodyBytes + kHeadRoom;
    c.keepStderr = true;
    bool sent = false;
    auto givenUp = std::chrono::steady_clock::time_point::max();
    c.onOutput = [&sent](const std::string& out) { sent = sent || wire::sent(out); };
    c.cancelled = [&] {
        if (!s.cancelled.load()) return false;
        if (sent) return true;
        const auto now = std::chrono::steady_clock::now();
        if (givenUp == std::chrono::steady_clock::time_point::max()) givenUp = now;
        return now - givenUp >= std::chrono::milliseconds(kSendingMs);
    };
    const platform::ChildRun run = platform::runChild(helper, wire::arguments(s.url, o), c);
    if (run.cancelled || s.cancelled.load()) {
        r = {Outcome::Cancelled, 0, {}, "cancelled"};
    } else if (run.timedOut) {
        r = {Outcome::TimedOut, 0, {}, "no complete answer within " + std::to_string(o.timeoutMs) + " ms"};
    } else if (!run.started) {
        r = {Outcome::Failed, 0, {}, "the web helper cannot be started: " + run.error};
    } else if (auto answer = run.ok() ? wire::readAnswer(run.output, o.maxBodyBytes) : std::nullopt) {
        r = std::move(*answer);
    } else {
        r = {Outcome::Failed, 0, {}, "the web helper gave no answer" +
                                         (run.error.empty() ? std::string() : " (" + run.error + ")")};
    }
}

void Workers::run(std::shared_ptr<Request::State> state) {
    std::lock_guard lock(mutex_);
    // Join the threads that have finished everything, their record included (a thread that
    // is only `done` may still be waiting for this lock).
    for (auto it = workers_.begin(); it != workers_.end();) {
        if (it->state->threadEnded.load()) {
            it->thread.join();
            it = workers_.erase(it);
        } else {
            ++it;
        }
    }
    if (closed_) {
        state->response = {Outcome::Cancelled, 0, {}, "the program is closing"};
        state->done.store(true);
        return;
    }
    Worker w;
    w.state = state;
    w.thread = std::thread([s = std::move(state)] {
        perform(*s);
        transfer::finished(*s);
        s->threadEnded.store(true);
    });
    workers_.push_back(std::move(w));
}

void Workers::shutdown() {
    std::vector<Worker> running;
    {
        std::lock_guard lock(mutex_);
        closed_ = true;
        running.swap(workers_);
    }
    // A request started a moment ago gets that moment to go out and perhaps be answered (its
    // helper takes some milliseconds to start); then what still runs is cancelled.
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(kClosingMs);
    for (Worker& w : running)
        while (!w.state->threadEnded.load() && std::chrono::steady_clock::now() < until)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
    for (Worker& w : running) w.state->cancelled.store(true);
    for (Worker& w : running) w.thread.join();
}

}  // namespace

std::string transfer::refusal(const std::string& url, const GetOptions& o) {
    return net::refusal(url, o.loopbackOnly);
}

void transfer::start(std::shared_ptr<Request::State> state) {
    Workers::instance().run(std::move(state));
}

void transfer::settle(Request::State& state) {
    std::unique_lock lock(state.doneMutex);
    state.doneSignal.wait(lock, [&] { return state.done.load(); });
}

void transfer::shutdown() { Workers::instance().shutdown(); }

}  // namespace eng::net
