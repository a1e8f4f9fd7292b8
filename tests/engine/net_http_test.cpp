/*
 * Checks the HTTP client against a small server run by the test itself, so that outcome, status,
 * body and error text can be compared exactly. The plain tests go through fetch, which starts a
 * request and hands it to finish; finish polls until the request is done and takes its response.
 * The later tests wait in a coroutine instead: a Fetcher behaviour awaits Get and stores what it
 * resumed with, while the test itself runs the engine's frames. The history of ended requests is
 * shared by all tests, so a test that reads it clears it first.
 */
#include "engine/net/http.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <thread>

#include "engine/core/engine.h"
#include "engine/core/type_registry.h"
#include "support/http_server.h"

namespace {

using eng::net::GetOptions;
using eng::net::Outcome;
using eng::net::Request;
using eng::net::Response;
using http_rig::Reply;
using http_rig::Server;

// Short limits, so the hostile cases end quickly.
GetOptions quick() {
    // The 700 ms limits lie well under the 2 s or so that the slow reply takes, and the 65536 byte
    // cap far under the 10 MiB body, so each limit is reached by a case of its own.
    GetOptions o;
    o.timeoutMs = 700;
    o.connectTimeoutMs = 700;
    o.maxBodyBytes = 64 * 1024;
    o.maxRedirects = 3;
    return o;
}

// Waits (polling, never blocking inside the request) until the request is done.
Response finish(Request& r) {
    // At least 5 s of polling, far above the limits in quick(), so a request that never ends fails
    // the expectation below instead of keeping this loop going.
    for (int i = 0; i < 1000 && !r.done(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_TRUE(r.done());
    return r.take();
}

Response fetch(const std::string& url, GetOptions o = quick()) {
    Request r = Request::start(url, o);
    return finish(r);
}

TEST(NetHttp, AnswersOfTheServer) {
    Server server;
    ASSERT_TRUE(server.listening());
    // 160 times the body cap. It is served with and without an announced length, so the cap has to
    // hold both for a size known beforehand and for one found only as the bytes come in.
    const std::string big(10 * 1024 * 1024, 'x');
    Reply unannounced = Reply::ok(big);
    unannounced.announceLength = false;
    server.route("/doc", Reply::ok(R"({"android":"a"})"));
    server.route("/missing", Reply::answer(404, "Not here: Korea"));
    server.route("/broken", Reply::answer(500, "{}"));
    server.route("/big", Reply::ok(big));
    server.route("/big-unannounced", unannounced);
    // Twenty characters at 100 ms each take about 2 s. The status line arrives in time, so the
    // timed out case still reports 200.
    server.route("/slow", Reply::trickle("0123456789abcdefghij", 100));
    server.route("/to-doc", Reply::redirect("/doc"));
    server.route("/to-file", Reply::redirect("file:///etc/passwd"));
    server.route("/to-ftp", Reply::redirect("ftp://127.0.0.1/x"));
    server.route("/loop", Reply::redirect("/loop"));
    server.route("/hangup", Reply::hangup());

    // The status is that of the last answer received: a redirect that is not followed keeps its
    // 302, and a hang-up before any answer leaves 0.
    struct Case {
        const char* path;
        Outcome outcome;
        long status;
        std::string body;
    };
    const Case cases[] = {
        {"/doc", Outcome::Ok, 200, R"({"android":"a"})"},
        {"/missing", Outcome::HttpError, 404, "Not here: Korea"},  // an error keeps its body
        {"/broken", Outcome::HttpError, 500, "{}"},
        {"/big", Outcome::TooLarge, 200, ""},
        {"/big-unannounced", Outcome::TooLarge, 200, ""},
        {"/slow", Outcome::TimedOut, 200, ""},  // part of a body is no answer
        {"/to-doc", Outcome::Ok, 200, R"({"android":"a"})"},
        {"/to-file", Outcome::Failed, 302, ""},
        {"/to-ftp", Outcome::Failed, 302, ""},
        {"/loop", Outcome::Failed, 302, ""},
        {"/hangup", Outcome::Failed, 0, ""},
    };
    for (const Case& c : cases) {
        const Response r = fetch(server.url(c.path));
        EXPECT_EQ(r.outcome, c.outcome) << c.path << ": " << r.error;
        EXPECT_EQ(r.status, c.status) << c.path;
        EXPECT_EQ(r.body, c.body) << c.path;
        // Compares two truths, so it fails both for an error text on success and for a failure
        // without one.
        EXPECT_EQ(r.error.empty(), c.outcome == Outcome::Ok) << c.path << ": " << r.error;
    }
    EXPECT_EQ(server.hits("/doc"), 2);   // once directly, once through the redirect
    EXPECT_EQ(server.hits("/loop"), 4);  // the first answer and three redirects, no more
}

TEST(NetHttp, RefusedConnectionFails) {
    const Response r = fetch("http://127.0.0.1:" + std::to_string(Server::closedPort()) + "/");
    EXPECT_EQ(r.outcome, Outcome::Failed);
    EXPECT_EQ(r.status, 0);
    EXPECT_FALSE(r.error.empty());
}

// A game without network asks at every scene load: each address is named once, not each time.
TEST(NetHttp, AFailingAddressIsReportedOnce) {
    // The path of its own keeps this address apart from the one in the test above, even if both
    // got the same port: an address named before would print nothing here.
    const std::string url =
        "http://127.0.0.1:" + std::to_string(Server::closedPort()) + "/once";
    testing::internal::CaptureStderr();
    // Emptied so that the wait below counts this test's three requests and no earlier ones.
    eng::net::clearHistory();
    for (int i = 0; i < 3; ++i) EXPECT_EQ(fetch(url).outcome, Outcome::Failed);
    // The worker writes its line just after the request is done: wait for all three records.
    for (int i = 0; i < 1000 && eng::net::history().size() < 3; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
    EXPECT_NE(err.find(url), std::string::npos) << err;
}

// Addresses refused before any traffic: the request is done the moment it starts.
TEST(NetHttp, RefusedAddressesAreDoneAtOnce) {
    GetOptions offline = quick();
    offline.offline = true;
    GetOptions local = quick();
    local.loopbackOnly = true;
    struct Case {
        std::string url;
        GetOptions options;
        Outcome outcome;
    };
    // The offline row has a good scheme and a loopback address, so only the offline flag can
    // refuse it. The last two rows are well formed as well and fail only because of loopbackOnly;
    // a private network address is still not this machine.
    const Case cases[] = {
        {"", quick(), Outcome::Failed},
        {"file:///etc/passwd", quick(), Outcome::Failed},
        {"ftp://127.0.0.1/", quick(), Outcome::Failed},
        {"javascript:alert(1)", quick(), Outcome::Failed},
        {"127.0.0.1/json", quick(), Outcome::Failed},  // no scheme
        {"http://127.0.0.1:1/", offline, Outcome::Offline},
        {"http://data.roofhop.example/", local, Outcome::Failed},
        {"http://10.0.0.1/", local, Outcome::Failed},
    };
    for (const Case& c : cases) {
        Request r = Request::start(c.url, c.options);
        ASSERT_TRUE(r.done()) << c.url;
        const Response res = r.take();
        EXPECT_EQ(res.outcome, c.outcome) << c.url;
        EXPECT_FALSE(res.error.empty()) << c.url;
    }
}

// On this machine only, a redirect that leaves it is not followed off it.
TEST(NetHttp, LoopbackOnlyHoldsAcrossRedirects) {
    Server server;
    server.route("/doc", Reply::ok("here"));
    server.route("/away", Reply::redirect("http://192.0.2.1/x"));
    // Names localhost, so a host name has to count as this machine too, not just a numeric
    // address.
    server.route("/home", Reply::redirect("http://localhost:" + std::to_string(server.port()) +
                                          "/doc"));
    GetOptions o = quick();
    o.loopbackOnly = true;
    EXPECT_EQ(fetch(server.url("/away"), o).outcome, Outcome::Failed);
    const Response home = fetch(server.url("/home"), o);
    EXPECT_EQ(home.outcome, Outcome::Ok) << home.error;
    EXPECT_EQ(home.body, "here");
}

TEST(NetHttp, ASettledRequestIsDoneWhenItHasStarted) {
    Server server;
    server.route("/slow", Reply::trickle("{}", 100));
    GetOptions o = quick();
    // With settle set, start itself waits for the end: the two-byte reply takes about 0.2 s, yet
    // done() must hold below without any polling.
    o.settle = true;
    Request r = Request::start(server.url("/slow"), o);
    ASSERT_TRUE(r.done());
    EXPECT_EQ(r.take().body, "{}");
}

TEST(NetHttp, CancelEndsARequestEarly) {
    Server server;
    // 200 bytes at 100 ms each last about 20 s, longer than finish is meant to poll, so a cancel
    // without effect makes the test fail.
    server.route("/slow", Reply::trickle(std::string(200, 'x'), 100));
    GetOptions o = quick();
    o.timeoutMs = 60000;  // only the cancel can end it soon
    Request r = Request::start(server.url("/slow"), o);
    EXPECT_FALSE(r.done());
    r.cancel();
    EXPECT_EQ(finish(r).outcome, Outcome::Cancelled);
}

// ---- waiting in a routine --------------------------------------------------------------------

class Fetcher : public eng::Behaviour {
public:
    static void describe(eng::TypeBuilder<Fetcher>&) {}
    // Both parameters are taken by value because the coroutine outlives the call that starts it;
    // references to the caller's temporaries would dangle once it is suspended.
    eng::Routine Fetch(std::string url, GetOptions o) {
        ++started;
        const Response r = co_await eng::net::Get(std::move(url), o);
        result = r;
        resumedAtFrame = engine().frameCount();
    }
    int started = 0;
    // Empty until the routine has resumed, which makes it the tests' sign that the wait is over.
    std::optional<Response> result;
    long resumedAtFrame = -1;
};
const eng::Registrar<Fetcher> registerFetcher("NetFetcher");

TEST(NetHttp, RoutineResumesOnTheGameThreadWhileFramesRunOn) {
    Server server;
    server.route("/slow", Reply::trickle("{}", 400));  // about 0.8 s to answer
    eng::Engine engine;
    Fetcher* f = engine.create("F")->add<Fetcher>();
    GetOptions o = quick();
    // The answer needs about 0.8 s, more than the 700 ms that quick() allows.
    o.timeoutMs = 5000;
    f->startRoutine(f->Fetch(server.url("/slow"), o));
    // Frames go on while the answer is on its way: none of them waits for it.
    for (int i = 0; i < 10; ++i) engine.frame(1.0f / 60);
    EXPECT_FALSE(f->result.has_value());
    // Sleeping between frames gives the server real time to answer; the engine's own time moves by
    // 1/60 s a frame however long the sleep is.
    for (int i = 0; i < 2000 && !f->result; ++i) {
        engine.frame(1.0f / 60);
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    ASSERT_TRUE(f->result.has_value());
    EXPECT_EQ(f->result->outcome, Outcome::Ok) << f->result->error;
    EXPECT_EQ(f->result->body, "{}");
    EXPECT_GT(f->resumedAtFrame, 10);
}

TEST(NetHttp, ARefusedRequestResumesWithoutWaiting) {
    eng::Engine engine;
    Fetcher* f = engine.create("F")->add<Fetcher>();
    f->startRoutine(f->Fetch("file:///etc/passwd", quick()));
    // The test runs no frame, so a resume put off to the next frame would leave the result empty
    // here.
    ASSERT_TRUE(f->result.has_value());  // ran straight through inside startRoutine's call
    EXPECT_EQ(f->result->outcome, Outcome::Failed);
}

TEST(NetHttp, DestroyingTheWaiterCancelsItsRequest) {
    Server server;
    server.route("/slow-cancel", Reply::trickle(std::string(100, 'x'), 100));
    eng::net::clearHistory();
    eng::Engine engine;
    eng::SceneObject* o = engine.create("F");
    Fetcher* f = o->add<Fetcher>();
    GetOptions opt = quick();
    opt.timeoutMs = 60000;
    f->startRoutine(f->Fetch(server.url("/slow-cancel"), opt));
    engine.frame(1.0f / 60);
    engine.destroy(o);
    engine.frame(1.0f / 60);
    // The request belongs to the destroyed routine, so its end shows only in the history, and the
    // record may come some time after the frame. The reply would last about 10 s if nobody
    // cancelled it.
    bool cancelled = false;
    for (int i = 0; i < 1000 && !cancelled; ++i) {
        for (const auto& h : eng::net::history())
            cancelled |= h.url == server.url("/slow-cancel") && h.outcome == Outcome::Cancelled;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    EXPECT_TRUE(cancelled);
}

}  // namespace
