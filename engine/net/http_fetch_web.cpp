// The browser's web-request backend: the page's fetch(), answered on the game thread by the
// browser's event loop between frames. The same rules as the desktop's: http and https
// only, a bounded number of redirects, the time-outs and the body cap (counted while the body
// streams in, so a large answer is cut off, not read whole).
#include <emscripten.h>

#include <map>

#include "engine/net/http_transfer.h"

extern "C" {
// web/roofhop_library.js
int roofhop_url_check(const char* url, int loopbackOnly);
void roofhop_fetch_start(int id, const char* url, int timeoutMs, int connectTimeoutMs,
                         int maxBodyBytes, int maxRedirects, int loopbackOnly);
void roofhop_fetch_abort_all();
}

namespace eng::net {

namespace {

// Outcome numbers as the page's side reports them.
constexpr Outcome kOutcomes[] = {Outcome::Ok,       Outcome::HttpError, Outcome::Failed,
                                 Outcome::TimedOut, Outcome::TooLarge,  Outcome::Cancelled};

// The requests in flight by the number the page knows them by.
struct InFlight {
    int nextId = 1;
    std::map<int, std::shared_ptr<Request::State>> requests;
    bool closed = false;
    static InFlight& instance() {
        static InFlight inFlight;
        return inFlight;
    }
};

}  // namespace

extern "C" {

// Called by the page for each piece of a body and while waiting: 1 when the request was
// cancelled (its routine went away), so the page stops it.
EMSCRIPTEN_KEEPALIVE int roofhop_fetch_cancelled(int id) {
    auto& in = InFlight::instance();
    const auto it = in.requests.find(id);
    return it == in.requests.end() || it->second->cancelled.load() ? 1 : 0;
}

// Called by the page once a request has ended, with the outcome number, the last answer's
// status, the body (for Ok and HttpError) and a one-line reason.
EMSCRIPTEN_KEEPALIVE void roofhop_fetch_done(int id, int outcome, int status, const char* body,
                                             int bodyLength, const char* error) {
    auto& in = InFlight::instance();
    const auto it = in.requests.find(id);
    if (it == in.requests.end()) return;
    const std::shared_ptr<Request::State> s = it->second;
    in.requests.erase(it);
    Response& r = s->response;
    r.outcome = (outcome >= 0 && outcome < int(std::size(kOutcomes))) ? kOutcomes[outcome]
                                                                      : Outcome::Failed;
    r.status = status;
    if ((r.outcome == Outcome::Ok || r.outcome == Outcome::HttpError) && body && bodyLength > 0)
        r.body.assign(body, size_t(bodyLength));
    else
        r.body.clear();  // a part of a body is no answer
    r.error = r.outcome == Outcome::Ok ? std::string() : std::string(error ? error : "failed");
    if (r.outcome == Outcome::TooLarge)
        r.error = "the answer is larger than " + std::to_string(s->options.maxBodyBytes) + " bytes";
    else if (r.outcome == Outcome::TimedOut)
        r.error = "no complete answer within " + std::to_string(s->options.timeoutMs) + " ms";
    transfer::finished(*s);
    s->threadEnded.store(true);
}

}  // extern "C"

// The page's own URL parser reads the address (a relative one against the page's address:
// the game's files are served together), so the checks see what fetch() will use.
std::string transfer::refusal(const std::string& url, const GetOptions& o) {
    switch (roofhop_url_check(url.c_str(), o.loopbackOnly ? 1 : 0)) {
        case 0: return {};
        case 1: return "not a valid web address";
        case 2: return "only http and https addresses are fetched";
        default: return "only this machine may be reached (net.loopback_only)";
    }
}

void transfer::start(std::shared_ptr<Request::State> state) {
    auto& in = InFlight::instance();
    if (in.closed) {
        state->response = {Outcome::Cancelled, 0, {}, "the program is closing"};
        state->done.store(true);
        return;
    }
    const int id = in.nextId++;
    in.requests[id] = state;
    const GetOptions& o = state->options;
    auto clampInt = [](long long v) { return int(std::min<long long>(v, 1 << 30)); };
    roofhop_fetch_start(id, state->url.c_str(), clampInt(o.timeoutMs),
                        clampInt(std::min(o.connectTimeoutMs, o.timeoutMs)),
                        clampInt(static_cast<long long>(o.maxBodyBytes)), int(o.maxRedirects),
                        o.loopbackOnly ? 1 : 0);
}

// The page's requests end in its event loop, which runs only between frames: nothing here
// can wait for one. A settled request ends a few frames later, as in the windowed game.
void transfer::settle(Request::State&) {}

void transfer::shutdown() {
    auto& in = InFlight::instance();
    in.closed = true;
    roofhop_fetch_abort_all();
    for (auto& [id, s] : in.requests) {
        s->response = {Outcome::Cancelled, 0, {}, "the program is closing"};
        transfer::finished(*s);
    }
    in.requests.clear();
}

}  // namespace eng::net
