#pragma once
// What a web-request backend (libcurl on the desktop, the browser's fetch in the web build)
// and the shared request code in http.cpp say to each other. Not for callers: they use
// http.h.
#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>

#include "engine/net/http.h"

namespace eng::net {

struct Request::State {
    std::string url;
    GetOptions options;
    std::atomic<bool> cancelled{false};
    std::atomic<bool> done{false};
    std::atomic<bool> threadEnded{false};  // its backend has nothing left to do with it
    std::mutex doneMutex;
    std::condition_variable doneSignal;
    Response response;  // written by the backend before `done`, read after it
    bool tooLarge = false;
};

namespace transfer {

// The address checks a backend makes before any traffic, with the parser its transfers use:
// "" when the address may be fetched, else why not (not a web address, a scheme other than
// http/https, a host off this machine under loopbackOnly).
std::string refusal(const std::string& url, const GetOptions& options);

// Starts the transfer of a request that passed refusal(). The backend fills the response
// and then calls finished(); it never blocks the caller (with options.settle the caller
// waits through settle() afterwards).
void start(std::shared_ptr<Request::State> state);

// Waits for the end of a request started with settle on; a backend that cannot wait on the
// game thread (the browser) leaves it to finish later.
void settle(Request::State& state);

// Cancels every transfer still running and waits for what the backend must wait for.
void shutdown();

// Called by the backend once the response is complete: marks the request done, wakes a
// settle() waiting for it and records it in the history.
void finished(Request::State& state);

// Records a request in the history (and, when announce and it failed, says so once per
// address on stderr).
void record(const std::string& url, const Response& response, bool announce);

// Text from outside (addresses, a backend's messages about them) printable on one line.
std::string printable(std::string_view s);

}  // namespace transfer
}  // namespace eng::net
