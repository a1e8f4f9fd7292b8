/*
 * Makes one blocking GET with libcurl and sorts the result into an Outcome. curlRefusal judges the
 * address text beforehand; curlGet does not call it, so that check is up to the caller. During the
 * transfer curl calls back into onBody, openLoopbackSocket and onTraffic, whose state lives on
 * curlGet's stack until the handle is cleaned up.
 */
#include "engine/net/curl_get.h"

#include <arpa/inet.h>
#include <curl/curl.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <algorithm>

#include "engine/net/address.h"

namespace eng::net {

namespace {

// Writes straight into the response's body. tooLarge tells a stop at the limit from other write
// errors.
struct Body {
    std::string& text;
    size_t max;
    bool tooLarge = false;
};

size_t onBody(char* data, size_t size, size_t count, void* user) {
    auto* b = static_cast<Body*>(user);
    const size_t n = size * count;
    // Tested before appending, so the text never passes max, though it may reach it: with max 100
    // and 90 bytes held, 10 more are kept and 11 end the transfer.
    if (b->text.size() + n > b->max) {
        b->tooLarge = true;
        return 0;  // ends the transfer with a write error
    }
    b->text.append(data, n);
    return n;
}

// Looks at the numeric address of the connection, so a host name counts by what it resolved to.
// For IPv6 only ::1 passes, and other families do not.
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
    // Close-on-exec keeps the socket out of any program this process starts.
    return ::socket(address->family, address->socktype | SOCK_CLOEXEC, address->protocol);
}

// Told by curl what goes over the wire; the first request header out means the request has
// been sent.
struct Sent {
    const std::function<void()>& told;
    // Redirects send further request headers; this keeps told to a single call.
    bool said = false;
};

int onTraffic(CURL*, curl_infotype type, char*, size_t, void* user) {
    auto* s = static_cast<Sent*>(user);
    if (type == CURLINFO_HEADER_OUT && !s->said) {
        s->said = true;
        s->told();
    }
    return 0;
}

}  // namespace

// curl's own parser reads the address, so the checks see what the transfer will use.
std::string curlRefusal(const std::string& url, const GetOptions& o) {
    CURLU* u = curl_url();
    if (!u) return "out of memory";
    std::string why;
    // With no flags curl guesses no scheme, so an address without one fails here.
    if (curl_url_set(u, CURLUPART_URL, url.c_str(), 0) != CURLUE_OK) {
        why = "not a valid web address";
    } else {
        char* scheme = nullptr;
        char* host = nullptr;
        curl_url_get(u, CURLUPART_SCHEME, &scheme, 0);
        curl_url_get(u, CURLUPART_HOST, &host, 0);
        // Copies with null read as empty, since a std::string must not be built from a null
        // pointer.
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

Response curlGet(const std::string& url, const GetOptions& o, const std::function<void()>& sent) {
    Response r;
    Body body{r.body, o.maxBodyBytes};
    CURL* c = curl_easy_init();
    if (!c) {
        return {Outcome::Failed, 0, {}, "cannot start a transfer"};
    }
    char errbuf[CURL_ERROR_SIZE] = {};
    curl_easy_setopt(c, CURLOPT_URL, url.c_str());
    // Set for the first request and again for redirects, so an answer cannot lead the transfer to
    // another scheme.
    curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(c, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(c, CURLOPT_FOLLOWLOCATION, 1L);
    // To curl a negative count means no limit, so it becomes 0, which follows no redirect and
    // fails on the first.
    curl_easy_setopt(c, CURLOPT_MAXREDIRS, o.maxRedirects < 0 ? 0L : o.maxRedirects);
    curl_easy_setopt(c, CURLOPT_TIMEOUT_MS, o.timeoutMs);
    // The total timeout includes connecting, so a connect limit of 5000 under a total of 3000 is
    // cut to 3000.
    curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT_MS, std::min(o.connectTimeoutMs, o.timeoutMs));
    // Keeps curl from using signals for its timeouts, which matters in a process with several
    // threads.
    curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(c, CURLOPT_USERAGENT, "Roofhop/1.0");
    // Stops early when the server announces a length above the limit; onBody counts the bytes for
    // answers that announce none.
    curl_easy_setopt(c, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(o.maxBodyBytes));
    curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, &onBody);
    curl_easy_setopt(c, CURLOPT_WRITEDATA, &body);
    curl_easy_setopt(c, CURLOPT_ERRORBUFFER, errbuf);
    if (o.loopbackOnly) curl_easy_setopt(c, CURLOPT_OPENSOCKETFUNCTION, &openLoopbackSocket);
    // Declared outside the if, because curl holds its address until the transfer is over.
    Sent told{sent};
    if (sent) {
        // The traffic callback is only called in verbose mode; it prints nothing itself.
        curl_easy_setopt(c, CURLOPT_DEBUGFUNCTION, &onTraffic);
        curl_easy_setopt(c, CURLOPT_DEBUGDATA, &told);
        curl_easy_setopt(c, CURLOPT_VERBOSE, 1L);
    }

    const CURLcode code = curl_easy_perform(c);
    // Stays 0 when no answer arrived. It must be read before the cleanup frees the handle.
    long status = 0;
    curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &status);
    curl_easy_cleanup(c);

    r.status = status;
    // curl's message for this transfer is more exact, but the buffer can be left empty; then the
    // code's general text serves.
    const std::string why = errbuf[0] ? errbuf : curl_easy_strerror(code);
    if (code == CURLE_OK) {
        // A status such as 404 still counts as CURLE_OK for curl, so it is sorted here, and its
        // body is kept.
        if (status >= 200 && status < 300) {
            r.outcome = Outcome::Ok;
        } else {
            r.outcome = Outcome::HttpError;
            r.error = "the answer has status " + std::to_string(status);
        }
        return r;
    }
    r.body.clear();  // a part of a body is no answer
    // onBody's refusal reaches curl as a plain write error, so the flag is asked as well as the
    // code.
    if (body.tooLarge || code == CURLE_FILESIZE_EXCEEDED) {
        r.outcome = Outcome::TooLarge;
        r.error = "the answer is larger than " + std::to_string(o.maxBodyBytes) + " bytes";
    } else if (code == CURLE_OPERATION_TIMEDOUT) {
        r.outcome = Outcome::TimedOut;
        r.error = "no complete answer within " + std::to_string(o.timeoutMs) + " ms";
    } else {
        r.outcome = Outcome::Failed;
        r.error = why;
    }
    return r;
}

}  // namespace eng::net
