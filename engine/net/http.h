#pragma once
// HTTP GET in the background. A request runs on a worker thread of its own; a routine on the
// game thread waits for it with
//
//   net::Response r = co_await net::Get(url, net::GetOptions::fromSettings(settings, "net.x_timeout_ms"));
//
// and is resumed by the engine's routine scheduler once the request has finished, so the
// frame never waits on the network. Only http and https are spoken, also across redirects
// (a bounded number of them); the whole request has a time-out and the body a size cap.
// A routine destroyed while waiting (its object went away) cancels its request.
#include <atomic>
#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/routine.h"

namespace eng {
class Settings;
}

namespace eng::net {

struct GetOptions {
    long timeoutMs = 20000;         // the whole request, from connecting to the last byte
    long connectTimeoutMs = 10000;  // connecting alone (never longer than timeoutMs)
    size_t maxBodyBytes = 64 * 1024;
    long maxRedirects = 5;
    // Only this machine may be reached (127.0.0.0/8, ::1, "localhost"): headless runs and
    // tests, so that they never send traffic off the machine, redirects included.
    bool loopbackOnly = false;
    // Every request fails at once without touching the network.
    bool offline = false;
    // Starting the request waits for its end (within its time-out). Headless runs step a
    // fixed 1/60 s per frame as fast as they can, so only this makes an answer arrive at the
    // same frame in every run of the same script; the windowed game never settles.
    bool settle = false;
    // The request goes into history() (net.history): a second world simulated beside the
    // game's (a ghost) keeps its requests out of the game's account.
    bool recorded = true;

    // net.connect_timeout_ms, net.max_body_bytes, net.max_redirects, net.loopback_only,
    // net.offline, net.settle, net.history, and the whole-request time-out from the given key
    // (else 20 s).
    static GetOptions fromSettings(const Settings& settings, std::string_view timeoutKey);
};

enum class Outcome {
    Ok,         // a 2xx answer, read whole
    HttpError,  // an answer with another status; its body is kept
    Failed,     // no answer: refused, unreachable, bad address, protocol refused, TLS...
    TimedOut,   // no complete answer within the time-out
    TooLarge,   // the body passed the size cap
    Cancelled,  // the waiting routine went away, or the program is closing
    Offline,    // the network is switched off by the settings
};

const char* outcomeName(Outcome o);
// The outcome of that name (outcomeName's words); nullopt for any other text.
std::optional<Outcome> outcomeNamed(std::string_view name);

struct Response {
    Outcome outcome = Outcome::Failed;
    long status = 0;     // the HTTP status of the last answer, 0 when none came
    std::string body;    // kept for Ok and HttpError; empty otherwise
    std::string error;   // one line saying what went wrong (empty for Ok)
    bool ok() const { return outcome == Outcome::Ok; }
};

// One request in flight. Starting it never blocks; a request refused before any traffic
// (no address, a scheme other than http/https, offline) is done at once.
class Request {
public:
    Request() = default;
    static Request start(std::string url, GetOptions options);
    Request(Request&&) noexcept = default;
    Request& operator=(Request&&) noexcept;
    ~Request();  // cancels a request still running (without waiting for it)

    bool valid() const { return static_cast<bool>(state_); }
    bool done() const;
    // The result once done() (an empty Failed response before).
    Response take();
    void cancel();
    // A check of done() that holds its own share of the request: valid on its own.
    std::function<bool()> doneCheck() const;

    struct State;

private:
    std::shared_ptr<State> state_;
};

// The awaitable form: co_await Get(url, options) gives the Response.
class Get {
public:
    Get(std::string url, GetOptions options);
    bool await_ready() const { return request_.done(); }
    void await_suspend(Routine::Handle h);
    Response await_resume() { return request_.take(); }

private:
    Request request_;
};

// What the requests of this program run did, oldest first (at most 64 kept): for the
// headless runner's report.
struct HistoryEntry {
    std::string url;
    Outcome outcome;
    long status;
};
std::vector<HistoryEntry> history();
void clearHistory();

// Cancels every request still running and waits for their threads (at program exit;
// also called by the worker registry's own destructor).
void shutdown();

}  // namespace eng::net
