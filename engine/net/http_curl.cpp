// The desktop's web-request backend: libcurl, one worker thread per request.
#include <arpa/inet.h>
#include <curl/curl.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <cstring>
#include <mutex>
#include <thread>
#include <vector>

#include "engine/net/http_transfer.h"

namespace eng::net {

namespace {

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

private:
    // The history is made first, so that it outlives the threads this ends at exit.
    Workers() {
        (void)history();
        curl_global_init(CURL_GLOBAL_DEFAULT);
    }

    struct Worker {
        std::thread thread;
        std::shared_ptr<Request::State> state;
    };
    std::mutex mutex_;
    std::vector<Worker> workers_;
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

}  // namespace

// curl's own parser reads the address, so the checks see what the transfer will use.
std::string transfer::refusal(const std::string& url, const GetOptions& o) {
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

namespace {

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
    for (Worker& w : running) w.state->cancelled.store(true);
    for (Worker& w : running) w.thread.join();
}

}  // namespace

void transfer::start(std::shared_ptr<Request::State> state) {
    Workers::instance().run(std::move(state));
}

void transfer::settle(Request::State& state) {
    std::unique_lock lock(state.doneMutex);
    state.doneSignal.wait(lock, [&] { return state.done.load(); });
}

void transfer::shutdown() { Workers::instance().shutdown(); }

}  // namespace eng::net
