/*
 * Lets a test play the remote side of HTTP calls without leaving the machine. The test registers a
 * Reply for a path, and an acceptor thread hands each connection to a thread that reads the
 * request head, looks the path up and writes the answer. Routes and hit counts are shared between
 * the test and these threads under one mutex. An atomic stop flag, polled in every wait loop, lets
 * the destructor join them all.
 */
#pragma once
// A small HTTP/1.1 server on 127.0.0.1 with an ephemeral port, owned by a test: each path
// answers as the test set it up (a status and body, a redirect, a body far too large, an
// answer that trickles a byte at a time, or a connection closed without a word). Every
// connection is served on its own thread; the destructor stops them all.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace http_rig {

// An aggregate: the factories below fill kind, status and body by position, so those three must
// stay first and in this order.
struct Reply {
    enum class Kind { Whole, Trickle, Hangup };
    Kind kind = Kind::Whole;
    int status = 200;
    std::string body;
    std::vector<std::pair<std::string, std::string>> headers;  // extra header lines
    bool announceLength = true;   // send Content-Length (else the body ends at the close)
    int trickleMs = 100;          // Trickle: one byte every trickleMs

    static Reply ok(std::string body) { return Reply{Kind::Whole, 200, std::move(body)}; }
    static Reply answer(int code, std::string body) {
        return Reply{Kind::Whole, code, std::move(body)};
    }
    static Reply redirect(std::string location, int code = 302) {
        Reply r{Kind::Whole, code, ""};
        r.headers.push_back({"Location", std::move(location)});
        return r;
    }
    static Reply trickle(std::string body, int everyMs) {
        Reply r{Kind::Trickle, 200, std::move(body)};
        r.trickleMs = everyMs;
        return r;
    }
    // The status of 0 is never sent, because a hangup skips the whole answer.
    static Reply hangup() { return Reply{Kind::Hangup, 0, ""}; }
};

class Server {
public:
    Server() {
        listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        int one = 1;
        ::setsockopt(listener_, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        // Port 0 lets the system pick a free port; getsockname then reads back which one it was.
        a.sin_port = 0;
        ok_ = ::bind(listener_, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0 &&
              ::listen(listener_, 16) == 0;
        socklen_t len = sizeof a;
        ::getsockname(listener_, reinterpret_cast<sockaddr*>(&a), &len);
        port_ = ntohs(a.sin_port);
        // Started last, once the socket and port are set, because the loop uses the listener at
        // once.
        acceptor_ = std::thread([this] { acceptLoop(); });
    }
    // The order matters: the flag ends the loops, and the acceptor is joined first because it
    // alone adds to connections_. After that the list can't grow, so it is walked without the
    // lock, and the listener is closed when no thread uses it any more.
    ~Server() {
        stop_ = true;
        acceptor_.join();
        for (std::thread& t : connections_) t.join();
        ::close(listener_);
    }
    Server(const Server&) = delete;
    Server& operator=(const Server&) = delete;

    bool listening() const { return ok_; }
    int port() const { return port_; }
    std::string url(const std::string& path) const {
        return "http://127.0.0.1:" + std::to_string(port_) + path;
    }
    // Replaces an earlier reply for the same path and may be called while the server runs;
    // connections that already copied theirs are not affected.
    void route(const std::string& path, Reply reply) {
        std::lock_guard lock(mutex_);
        routes_[path] = std::move(reply);
    }
    // Counts requests for unregistered paths too, and gives 0 for a path nobody asked for.
    int hits(const std::string& path) {
        std::lock_guard lock(mutex_);
        return hits_[path];
    }

    // A port on this machine where nothing listens (bound, then closed at once).
    static int closedPort() {
        int s = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a);
        socklen_t len = sizeof a;
        ::getsockname(s, reinterpret_cast<sockaddr*>(&a), &len);
        ::close(s);
        return ntohs(a.sin_port);
    }

private:
    void acceptLoop() {
        while (!stop_) {
            pollfd p{listener_, POLLIN, 0};
            // Waits at most 20 ms at a time, so the loop sees the stop flag soon even when no
            // client connects.
            if (::poll(&p, 1, 20) <= 0) continue;
            int c = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
            if (c < 0) continue;
            std::lock_guard lock(mutex_);
            connections_.emplace_back([this, c] { serve(c); });
        }
    }

    // One send may take just part of the bytes, so it repeats from where the last one ended.
    // Returns false when the server stops or the client is gone.
    bool sendAll(int c, const std::string& bytes) {
        size_t sent = 0;
        while (sent < bytes.size()) {
            if (stop_) return false;
            // MSG_NOSIGNAL turns a write to a closed connection into an error return; without it
            // SIGPIPE could end the test process.
            ssize_t n = ::send(c, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
            if (n <= 0) return false;
            sent += size_t(n);
        }
        return true;
    }

    void serve(int c) {
        std::string request;
        char buf[4096];
        // Reads up to the blank line that ends the request head. It also gives up at 64 KiB, when
        // the client closes or when the server stops.
        while (request.find("\r\n\r\n") == std::string::npos && request.size() < 65536 &&
               !stop_) {
            pollfd p{c, POLLIN, 0};
            if (::poll(&p, 1, 20) <= 0) continue;
            ssize_t n = ::recv(c, buf, sizeof buf, 0);
            if (n <= 0) break;
            request.append(buf, size_t(n));
        }
        // "GET /path HTTP/1.1"
        const size_t a = request.find(' '), b = request.find(' ', a + 1);
        // For "GET /a HTTP/1.1" the spaces are at 3 and 6, which gives "/a". A query string stays
        // part of the path, and a malformed request gives an empty path.
        const std::string path =
            a == std::string::npos || b == std::string::npos ? "" : request.substr(a + 1, b - a - 1);
        Reply reply = Reply::answer(404, "no such page");
        {
            // Held just long enough to count the hit and copy the reply, so a slow trickle doesn't
            // block route(), hits() or other connections.
            std::lock_guard lock(mutex_);
            ++hits_[path];
            if (auto it = routes_.find(path); it != routes_.end()) reply = it->second;
        }
        // A hangup still counts as a hit, but goes straight to the close below.
        if (reply.kind != Reply::Kind::Hangup) {
            std::string head = "HTTP/1.1 " + std::to_string(reply.status) + " X\r\n";
            head += "Content-Type: application/json\r\nConnection: close\r\n";
            if (reply.announceLength)
                head += "Content-Length: " + std::to_string(reply.body.size()) + "\r\n";
            for (const auto& [k, v] : reply.headers) head += k + ": " + v + "\r\n";
            head += "\r\n";
            if (reply.kind == Reply::Kind::Whole) {
                if (sendAll(c, head)) sendAll(c, reply.body);
            } else if (sendAll(c, head)) {
                for (char ch : reply.body) {
                    if (!sendAll(c, std::string(1, ch))) break;
                    // Sleeps in steps of 10 ms to notice the stop flag early, so the pause is
                    // rounded up: 25 ms becomes three steps.
                    for (int waited = 0; waited < reply.trickleMs && !stop_; waited += 10)
                        std::this_thread::sleep_for(std::chrono::milliseconds(10));
                }
            }
        }
        ::shutdown(c, SHUT_RDWR);
        ::close(c);
    }

    int listener_ = -1;
    int port_ = 0;
    bool ok_ = false;
    std::atomic<bool> stop_{false};
    std::thread acceptor_;
    std::mutex mutex_;
    // Finished threads stay here as well, until the destructor joins them.
    std::vector<std::thread> connections_;
    std::map<std::string, Reply> routes_;
    std::map<std::string, int> hits_;
};

}  // namespace http_rig
