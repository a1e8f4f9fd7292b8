#include "engine/net/http.h"

#include <arpa/inet.h>
#include <curl/curl.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <deque>
#include <mutex>
#include <set>
#include <thread>

#include "engine/platform/settings.h"

namespace eng::net {

struct Request::State {
    std::string url;
    GetOptions options;
    std::atomic<bool> cancelled{false};
    std::atomic<bool> done{false};
    std::atomic<bool> threadEnded{false};  // its worker has nothing left to do
    std::mutex doneMutex;
    std::condition_variable doneSignal;
    Response response;  // written by the worker before `done`, read after it
    bool tooLarge = false;
};

namespace {

constexpr size_t kHistoryLimit = 64;

// Text from the outside (addresses, curl's messages about them) printed on one line: no
// control characters, and not endless.
std::string printable(std::string_view s) {
    std::string out;
    for (unsigned char ch : s.substr(0, 300))
        out += (ch < 0x20 || ch == 0x7f) ? '?' : static_cast<char>(ch);
    if (s.size() > 300) out += "...";
    return out;
}

// The requests' threads. Each request has its own thread, so a slow answer never holds up
// another request; finished threads are joined when the next request starts, the rest at
// shutdown (after cancelling them, which ends their transfers within a moment).
class Workers {
public:
    static Workers& instance() {
        static Workers workers;
        return workers;
    }
    ~Workers() { shutdown(); }

    void run(std::shared_ptr<Request::State> state);
    void shutdown();

    struct Finished {
        std::string url;
        Outcome outcome;
        long status;
        std::string error;
    };
    void record(const Finished& s, bool announce = true) {
        std::lock_guard lock(mutex_);
        history_.push_back({s.url, s.outcome, s.status});
        while (history_.size() > kHistoryLimit) history_.pop_front();
        const Outcome o = s.outcome;
        if (!announce || o == Outcome::Ok || o == Outcome::Cancelled || o == Outcome::Offline)
            return;
        // One line per address and program run: a game without network keeps asking at
        // every scene load, and says so once.
        if (!warned_.insert(s.url).second) return;
        std::fprintf(stderr, "net: GET %s: %s; carrying on without it\n",
                     printable(s.url).c_str(), printable(s.error).c_str());
    }
    std::vector<HistoryEntry> history() {
        std::lock_guard lock(mutex_);
        return {history_.begin(), history_.end()};
    }
    void clearHistory() {
        std::lock_guard lock(mutex_);
        history_.clear();
    }

private:
    Workers() { curl_global_init(CURL_GLOBAL_DEFAULT); }

    struct Worker {
        std::thread thread;
        std::shared_ptr<Request::State> state;
    };
    std::mutex mutex_;
    std::vector<Worker> workers_;
    std::deque<HistoryEntry> history_;
    std::set<std::string> warned_;
    bool closed_ = false;
};

size_t onBody(char* data, size_t size, size_t count, void* user) {
    auto* s = static_cast<Request::State*>(user);
    const size_t n = size * count;
    if (s->response.body.size() + n > s->options.maxBodyBytes) {
        s->tooLarge = true;
        return 0;  // ends the transfer with a write error
    }
    s->response.body.append(data, n);
    return n;
}

int onProgress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    return static_cast<Request::State*>(user)->cancelled.load() ? 1 : 0;
}

bool loopbackAddress(const sockaddr* a) {
    if (a->sa_family == AF_INET) {
        const auto* in = reinterpret_cast<const sockaddr_in*>(a);
        return (ntohl(in->sin_addr.s_addr) >> 24) == 127;
    }
    if (a->sa_family == AF_INET6) {
        const auto* in6 = reinterpret_cast<const sockaddr_in6*>(a);
        return IN6_IS_ADDR_LOOPBACK(&in6->sin6_addr);
    }
    return false;
}

// With loopbackOnly, every connection (the first and each redirect's) is checked here.
curl_socket_t openLoopbackSocket(void*, curlsocktype, curl_sockaddr* address) {
    if (!loopbackAddress(&address->addr)) return CURL_SOCKET_BAD;
    return ::socket(address->family, address->socktype | SOCK_CLOEXEC, address->protocol);
}

bool loopbackHost(const std::string& host) {
    if (host == "localhost" || host == "[::1]") return true;
    in_addr a{};
    return ::inet_pton(AF_INET, host.c_str(), &a) == 1 && (ntohl(a.s_addr) >> 24) == 127;
}

// Checks the address before any traffic: "" when it may be fetched, else why not.
std::string refusal(const std::string& url, const GetOptions& o) {
    if (o.offline) return "the network is switched off (net.offline)";
    if (url.empty()) return "no address";
    CURLU* u = curl_url();
    if (!u) return "out of memory";
    std::string why;
    if (curl_url_set(u, CURLUPART_URL, url.c_str(), 0) != CURLUE_OK) {
        why = "not a valid web address";
    } else {
        char* scheme = nullptr;
        char* host = nullptr;
        curl_url_get(u, CURLUPART_SCHEME, &scheme, 0);
        curl_url_get(u, CURLUPART_HOST, &host, 0);
        const std::string sch = scheme ? scheme : "", h = host ? host : "";
        if (sch != "http" && sch != "https")
            why = "only http and https addresses are fetched";
        else if (o.loopbackOnly && !loopbackHost(h))
            why = "only this machine may be reached (net.loopback_only)";
        curl_free(scheme);
        curl_free(host);
    }
    curl_url_cleanup(u);
    return why;
}

void perform(Request::State& s) {
    Response& r = s.response;
    CURL* c = curl_easy_init();
    if (!c) {
        r = {Outcome::Failed, 0, {}, "cannot start a transfer"};
        return;
    }
    char errbuf[CURL_ERROR_SIZE] = {};
    const GetOptions& o = s.options;
    curl_easy_setopt(c, CURLOPT_URL, s.url.c_str());
    curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(c, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(c, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(c, CURLOPT_MAXREDIRS, o.maxRedirects < 0 ? 0L : o.maxRedirects);
    curl_easy_setopt(c, CURLOPT_TIMEOUT_MS, o.timeoutMs);
    curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT_MS, std::min(o.connectTimeoutMs, o.timeoutMs));
    curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(c, CURLOPT_USERAGENT, "Roofhop/1.0");
    curl_easy_setopt(c, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(o.maxBodyBytes));
    curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, &onBody);
    curl_easy_setopt(c, CURLOPT_WRITEDATA, &s);
    curl_easy_setopt(c, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(c, CURLOPT_XFERINFOFUNCTION, &onProgress);
    curl_easy_setopt(c, CURLOPT_XFERINFODATA, &s);
    curl_easy_setopt(c, CURLOPT_ERRORBUFFER, errbuf);
    if (o.loopbackOnly) curl_easy_setopt(c, CURLOPT_OPENSOCKETFUNCTION, &openLoopbackSocket);

    const CURLcode code = curl_easy_perform(c);
    long status = 0;
    curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &status);
    curl_easy_cleanup(c);

    r.status = status;
    const std::string why = errbuf[0] ? errbuf : curl_easy_strerror(code);
    if (code == CURLE_OK) {
        if (status >= 200 && status < 300) {
            r.outcome = Outcome::Ok;
        } else {
            r.outcome = Outcome::HttpError;
            r.error = "the answer has status " + std::to_string(status);
        }
        return;
    }
    r.body.clear();  // a part of a body is no answer
    if (s.tooLarge || code == CURLE_FILESIZE_EXCEEDED) {
        r.outcome = Outcome::TooLarge;
        r.error = "the answer is larger than " + std::to_string(o.maxBodyBytes) + " bytes";
    } else if (code == CURLE_ABORTED_BY_CALLBACK) {
        r.outcome = Outcome::Cancelled;
        r.error = "cancelled";
    } else if (code == CURLE_OPERATION_TIMEDOUT) {
        r.outcome = Outcome::TimedOut;
        r.error = "no complete answer within " + std::to_string(o.timeoutMs) + " ms";
    } else {
        r.outcome = Outcome::Failed;
        r.error = why;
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
    w.thread = std::thread([this, s = std::move(state)] {
        perform(*s);
        // What the history and the warning need is copied first: once `done` is set the game
        // thread may take the response away.
        const Finished finished{s->url, s->response.outcome, s->response.status,
                                s->response.error};
        {
            std::lock_guard doneLock(s->doneMutex);
            s->done.store(true);
            s->doneSignal.notify_all();
        }
        if (s->options.recorded) record(finished);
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
    for (Worker& w : running) w.state->cancelled.store(true);
    for (Worker& w : running) w.thread.join();
}

}  // namespace

const char* outcomeName(Outcome o) {
    switch (o) {
        case Outcome::Ok: return "ok";
        case Outcome::HttpError: return "http_error";
        case Outcome::Failed: return "failed";
        case Outcome::TimedOut: return "timed_out";
        case Outcome::TooLarge: return "too_large";
        case Outcome::Cancelled: return "cancelled";
        case Outcome::Offline: return "offline";
    }
    return "failed";
}

GetOptions GetOptions::fromSettings(std::string_view timeoutKey) {
    const Settings& s = Settings::instance();
    GetOptions o;
    auto positive = [](long long v, long long fallback) { return v > 0 ? v : fallback; };
    o.timeoutMs = static_cast<long>(positive(s.integer(timeoutKey, o.timeoutMs), o.timeoutMs));
    o.connectTimeoutMs = static_cast<long>(
        positive(s.integer("net.connect_timeout_ms", o.connectTimeoutMs), o.connectTimeoutMs));
    o.maxBodyBytes = static_cast<size_t>(positive(
        s.integer("net.max_body_bytes", static_cast<long long>(o.maxBodyBytes)),
        static_cast<long long>(o.maxBodyBytes)));
    const long long redirects = s.integer("net.max_redirects", o.maxRedirects);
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
    const std::string why = refusal(r.state_->url, options);
    if (!why.empty()) {
        r.state_->response = {options.offline ? Outcome::Offline : Outcome::Failed, 0, {}, why};
        // Refused before any traffic. Refusals that the settings asked for (offline, this
        // machine only, no address configured) are not worth a line; a bad address is.
        const bool quiet = options.offline || options.loopbackOnly || r.state_->url.empty();
        const Response& res = r.state_->response;
        if (options.recorded)
            Workers::instance().record({r.state_->url, res.outcome, res.status, res.error}, !quiet);
        r.state_->done.store(true);
        return r;
    }
    Workers::instance().run(r.state_);
    if (options.settle) {
        std::unique_lock lock(r.state_->doneMutex);
        r.state_->doneSignal.wait(lock, [&] { return r.state_->done.load(); });
    }
    return r;
}

Request& Request::operator=(Request&& o) noexcept {
    if (this != &o) {
        cancel();
        state_ = std::move(o.state_);
    }
    return *this;
}

Request::~Request() { cancel(); }

bool Request::done() const { return !state_ || state_->done.load(); }

Response Request::take() {
    if (!state_ || !state_->done.load()) return Response{Outcome::Failed, 0, {}, "not finished"};
    return std::move(state_->response);
}

std::function<bool()> Request::doneCheck() const {
    return [s = state_] { return !s || s->done.load(); };
}

void Request::cancel() {
    if (state_ && !state_->done.load()) state_->cancelled.store(true);
}

Get::Get(std::string url, GetOptions options)
    : request_(Request::start(std::move(url), options)) {}

void Get::await_suspend(Routine::Handle h) {
    auto& p = h.promise();
    p.kind = WaitKind::Until;
    p.until = request_.doneCheck();
}

std::vector<HistoryEntry> history() { return Workers::instance().history(); }
void clearHistory() { Workers::instance().clearHistory(); }
void shutdown() { Workers::instance().shutdown(); }

}  // namespace eng::net
