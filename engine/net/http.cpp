/*
 * Holds the part of a web request that does not depend on the backend: reading its options,
 * refusing it early, handing its result over and keeping the run's history. Request::start makes a
 * State shared between the game thread and the backend's worker; the worker fills the response and
 * calls transfer::finished, which sets `done`. Until `done` is set the response belongs to the
 * worker, afterwards to whoever calls take. Cancelling only raises a flag that the backend polls.
 */
#include "engine/net/http.h"

#include <cstdio>
#include <deque>
#include <mutex>
#include <set>

#include "engine/net/http_transfer.h"
#include "engine/platform/settings.h"

namespace eng::net {

namespace {

constexpr size_t kHistoryLimit = 64;

// What the requests of this run did, and the addresses whose failure was already said.
class History {
public:
    static History& instance() {
        static History history;
        return history;
    }
    // Called from worker threads and from the game thread, hence the lock. The entry is kept even
    // when nothing is to be printed.
    void record(const std::string& url, const Response& r, bool announce) {
        std::lock_guard lock(mutex_);
        entries_.push_back({url, r.outcome, r.status});
        while (entries_.size() > kHistoryLimit) entries_.pop_front();
        const Outcome o = r.outcome;
        if (!announce || o == Outcome::Ok || o == Outcome::Cancelled || o == Outcome::Offline)
            return;
        // One line per address and program run: a game without network keeps asking at
        // every scene load, and says so once.
        if (!warned_.insert(url).second) return;
        std::fprintf(stderr, "net: GET %s: %s; carrying on without it\n",
                     transfer::printable(url).c_str(), transfer::printable(r.error).c_str());
    }
    std::vector<HistoryEntry> entries() {
        std::lock_guard lock(mutex_);
        return {entries_.begin(), entries_.end()};
    }
    void clear() {
        std::lock_guard lock(mutex_);
        // The warned addresses stay, so clearing the history does not make old failures print
        // again.
        entries_.clear();
    }

private:
    std::mutex mutex_;
    std::deque<HistoryEntry> entries_;
    std::set<std::string> warned_;
};

}  // namespace

namespace transfer {

// Keeps a text to one short line for the terminal: 310 bytes come out as the first 300 and "...",
// with control bytes turned into '?'.
std::string printable(std::string_view s) {
    std::string out;
    for (unsigned char ch : s.substr(0, 300))
        out += (ch < 0x20 || ch == 0x7f) ? '?' : static_cast<char>(ch);
    if (s.size() > 300) out += "...";
    return out;
}

void record(const std::string& url, const Response& response, bool announce) {
    History::instance().record(url, response, announce);
}

void finished(Request::State& s) {
    // What the history and the warning need is copied first: once `done` is set the game
    // thread may take the response away.
    const std::string url = s.url;
    // The body is left out, as neither the history nor the warning uses it.
    const Response copy{s.response.outcome, s.response.status, {}, s.response.error};
    const bool recorded = s.options.recorded;
    {
        // `done` changes under the mutex that transfer::settle waits with; otherwise the signal
        // could fall between its check and its sleep, and be missed.
        std::lock_guard doneLock(s.doneMutex);
        s.done.store(true);
        s.doneSignal.notify_all();
    }
    if (recorded) record(url, copy, /*announce=*/true);
}

}  // namespace transfer

GetOptions GetOptions::fromSettings(const Settings& s, std::string_view timeoutKey) {
    GetOptions o;
    // Zero and negative settings count as unset: a connect time-out of 0 gives the default 10000.
    auto positive = [](long long v, long long fallback) { return v > 0 ? v : fallback; };
    o.timeoutMs = static_cast<long>(positive(s.integer(timeoutKey, o.timeoutMs), o.timeoutMs));
    o.connectTimeoutMs = static_cast<long>(
        positive(s.integer("net.connect_timeout_ms", o.connectTimeoutMs), o.connectTimeoutMs));
    o.maxBodyBytes = static_cast<size_t>(positive(
        s.integer("net.max_body_bytes", static_cast<long long>(o.maxBodyBytes)),
        static_cast<long long>(o.maxBodyBytes)));
    const long long redirects = s.integer("net.max_redirects", o.maxRedirects);
    // Zero is a real choice here (follow none), so the value is clamped to 0..20 instead: -1
    // becomes 0 and 25 becomes 20.
    o.maxRedirects = static_cast<long>(redirects < 0 ? 0 : redirects > 20 ? 20 : redirects);
    o.loopbackOnly = s.flag("net.loopback_only", false);
    o.offline = s.flag("net.offline", false);
    o.settle = s.flag("net.settle", false);
    o.recorded = s.flag("net.history", true);
    return o;
}

Request Request::start(std::string url, GetOptions options) {
    Request r;
    r.state_ = std::make_shared<State>();
    r.state_->url = std::move(url);
    r.state_->options = options;
    std::string why;
    // Offline is tested first, so such a request ends as Offline whatever its address looks like.
    if (options.offline)
        why = "the network is switched off (net.offline)";
    else if (r.state_->url.empty())
        why = "no address";
    else
        why = transfer::refusal(r.state_->url, options);
    if (!why.empty()) {
        r.state_->response = {options.offline ? Outcome::Offline : Outcome::Failed, 0, {}, why};
        // Refused before any traffic. Refusals that the settings asked for (offline, this
        // machine only, no address configured) are not worth a line; a bad address is.
        const bool quiet = options.offline || options.loopbackOnly || r.state_->url.empty();
        if (options.recorded) transfer::record(r.state_->url, r.state_->response, !quiet);
        // No worker shares this state yet and nobody can be waiting on it, so the mutex and the
        // signal are not needed.
        r.state_->done.store(true);
        return r;
    }
    transfer::start(r.state_);
    if (options.settle) transfer::settle(*r.state_);
    return r;
}

// The old request is cancelled before its share is dropped, since its worker holds a share of its
// own and would otherwise run on unwanted.
Request& Request::operator=(Request&& o) noexcept {
    if (this != &o) {
        cancel();
        state_ = std::move(o.state_);
    }
    return *this;
}

// A moved-from Request has no state, so destroying it does not cancel the request that moved on.
Request::~Request() { cancel(); }

// An empty Request counts as done, so waiting on one ends at once, and take then gives the "not
// finished" failure.
bool Request::done() const { return !state_ || state_->done.load(); }

Response Request::take() {
    // Reading `done` first is what makes the move below free of a race with the worker. The
    // response is moved out, so it is there for one call.
    if (!state_ || !state_->done.load()) return Response{Outcome::Failed, 0, {}, "not finished"};
    return std::move(state_->response);
}

std::function<bool()> Request::doneCheck() const {
    return [s = state_] { return !s || s->done.load(); };
}

void Request::cancel() {
    if (state_ && !state_->done.load()) state_->cancelled.store(true);
}

// The request starts here, not at co_await. One that was refused or has settled is already done,
// so the routine goes on without suspending.
Get::Get(std::string url, GetOptions options)
    : request_(Request::start(std::move(url), options)) {}

// The routine is resumed through this check on the promise, so the worker thread never touches the
// handle.
void Get::await_suspend(Routine::Handle h) {
    auto& p = h.promise();
    p.kind = WaitKind::Until;
    p.until = request_.doneCheck();
}

std::vector<HistoryEntry> history() { return History::instance().entries(); }
void clearHistory() { History::instance().clear(); }
void shutdown() { transfer::shutdown(); }

}  // namespace eng::net
