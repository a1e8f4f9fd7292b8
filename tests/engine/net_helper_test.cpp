// Web requests made by the helper program beside the game: the checks of an address before
// it leaves the game, what crosses between the two programs, the running of a child program,
// and that the game's own process never loads libcurl.
#include <gtest/gtest.h>

#include <pthread.h>

#include <chrono>
#include <csignal>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "engine/net/address.h"
#include "engine/net/fetch_wire.h"
#include "engine/net/http.h"
#include "engine/platform/child_process.h"
#include "support/http_server.h"

namespace {

using eng::net::GetOptions;
using eng::net::Outcome;
using eng::net::Response;
namespace wire = eng::net::wire;

TEST(NetAddress, HostsAndSchemesAsTheGameReadsThem) {
    struct Case {
        const char* url;
        bool loopbackOnly;
        bool refused;
        const char* host;  // what readAddress finds ("" for none)
    };
    const Case cases[] = {
        {"https://data.roofhop.example/store.json", false, false, "data.roofhop.example"},
        {"HTTP://127.0.0.1:8080/x", true, false, "127.0.0.1"},
        {"http://localhost/", true, false, "localhost"},
        {"http://[::1]:99/", true, false, "[::1]"},
        {"http://127.9.9.9", true, false, "127.9.9.9"},
        {"http://user:pw@127.0.0.1/", true, false, "127.0.0.1"},
        // The host is what follows the last '@': this one is off the machine.
        {"http://127.0.0.1@evil.example/", true, true, "evil.example"},
        {"http://127.0.0.1.evil.example/", true, true, "127.0.0.1.evil.example"},
        {"http://10.0.0.1/", true, true, "10.0.0.1"},
        {"ftp://127.0.0.1/", false, true, "127.0.0.1"},
        {"file:///etc/passwd", false, true, ""},
        {"javascript:alert(1)", false, true, ""},
        {"127.0.0.1/json", false, true, ""},
        {"http:///no-host", false, true, ""},
        {"http://[::1/", false, true, ""},
        {"", false, true, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url);
        EXPECT_EQ(!eng::net::refusal(c.url, c.loopbackOnly).empty(), c.refused);
        const auto a = eng::net::readAddress(c.url);
        // An address that cannot be read counts as the host "", which is how the table writes it.
        EXPECT_EQ(a ? a->host : std::string(), c.host);
    }
}

// Options and answers are turned into text and read back by the matching function. The four
// numbers all differ, so two fields swapped on the way would show.
TEST(NetWire, ARequestAndEveryAnswerCrossWhole) {
    GetOptions o;
    o.timeoutMs = 1234;
    o.connectTimeoutMs = 567;
    o.maxBodyBytes = 4096;
    o.maxRedirects = 2;
    o.loopbackOnly = true;
    std::string url;
    GetOptions back;
    // The space in the address checks that it stays one argument and is not split.
    ASSERT_TRUE(wire::readArguments(wire::arguments("http://127.0.0.1/a b", o), url, back));
    EXPECT_EQ(url, "http://127.0.0.1/a b");
    EXPECT_EQ(back.timeoutMs, 1234);
    EXPECT_EQ(back.connectTimeoutMs, 567);
    EXPECT_EQ(back.maxBodyBytes, 4096u);
    EXPECT_EQ(back.maxRedirects, 2);
    EXPECT_TRUE(back.loopbackOnly);

    // The length is given because the text holds a zero byte: built from the bare literal, the
    // string would stop after "a\nb". The seven bytes are a, newline, b, zero, c, carriage return
    // and newline.
    const std::string binary("a\nb\0c\r\n", 7);
    const Response answers[] = {
        {Outcome::Ok, 200, R"({"android":"x"})", ""},
        {Outcome::Ok, 204, "", ""},
        {Outcome::Ok, 200, binary, ""},
        {Outcome::HttpError, 404, "Not here", "the answer has status 404"},
        {Outcome::Failed, 0, "", "Could not resolve host: a.example"},
        {Outcome::TimedOut, 0, "", "no complete answer within 700 ms"},
        {Outcome::TooLarge, 0, "", "the answer is larger than 4096 bytes"},
    };
    for (const Response& r : answers) {
        SCOPED_TRACE(r.error);
        const auto got = wire::readAnswer(wire::answer(r), 4096);
        ASSERT_TRUE(got.has_value());
        EXPECT_EQ(got->outcome, r.outcome);
        EXPECT_EQ(got->status, r.status);
        EXPECT_EQ(got->body, r.body);
        EXPECT_EQ(got->error, r.error);
    }
    // The line saying the request went out, before the answer, changes nothing of it.
    const Response late{Outcome::HttpError, 503, "busy", "the answer has status 503"};
    // Without the leading kSent line an answer does not count as sent, even when it is complete.
    EXPECT_FALSE(wire::sent(wire::answer(late)));
    const std::string afterSent = std::string(wire::kSent) + wire::answer(late);
    EXPECT_TRUE(wire::sent(afterSent));
    const auto got = wire::readAnswer(afterSent, 4096);
    ASSERT_TRUE(got.has_value());
    EXPECT_EQ(got->status, 503);
    EXPECT_EQ(got->body, "busy");
    // An error text of several lines arrives as one.
    const auto multi = wire::readAnswer(wire::answer({Outcome::Failed, 0, "", "one\ntwo"}), 10);
    ASSERT_TRUE(multi.has_value());
    // The error has a line of its own ahead of the body, so a newline inside it would end it early
    // and push the rest into the body. It crosses as '?' instead.
    EXPECT_EQ(multi->error, "one?two");
}

// A whole answer is a line with the name, version, outcome, status and body length, then the error
// line, then exactly that many bytes. For good that is "roofhop-fetch 1 ok 200 5", an empty line
// and "body!". Most rows below break one part of this form.
TEST(NetWire, AnythingButAWholeAnswerIsNone) {
    const std::string good = wire::answer({Outcome::Ok, 200, "body!", ""});
    const std::string cases[] = {
        "",
        good.substr(0, good.size() - 1),  // cut short
        good + "x",                       // more than it said
        "roofhop-fetch 2 ok 200 5\n\nbody!",
        "roofhop-fetch 1 fine 200 5\n\nbody!",
        "roofhop-fetch 1 ok two 5\n\nbody!",
        "roofhop-fetch 1 ok 200 5 extra\n\nbody!",
        "roofhop-fetch 1 ok 200 -5\n\nbody!",
        "roofhop-fetch 1 ok 200 5\nno end of the error line",
        "HTTP/1.1 200 OK\r\n\r\nbody!",
        std::string(wire::kSent),                           // sent, then nothing
        std::string(wire::kSent) + std::string(wire::kSent) + good,  // said twice
    };
    for (const std::string& c : cases) {
        SCOPED_TRACE(c);
        EXPECT_FALSE(wire::readAnswer(c, 4096).has_value());
    }
    // The cap is inclusive: the five bytes of "body!" pass a cap of 5 and fail one of 4.
    EXPECT_TRUE(wire::readAnswer(good, 5).has_value());
    EXPECT_FALSE(wire::readAnswer(good, 4).has_value());  // over the body cap

    std::string url;
    GetOptions o;
    // A full list is the address, four numbers and a word for the hosts allowed. The rows are, in
    // turn: nothing, the word left out, an unknown word, a zero first number, a negative number, a
    // number that is no number, and an empty address.
    const std::vector<std::vector<std::string>> badArgs = {
        {},
        {"http://a/", "1", "1", "1", "1"},
        {"http://a/", "1", "1", "1", "1", "maybe"},
        {"http://a/", "0", "1", "1", "1", "any-host"},
        {"http://a/", "1", "1", "-1", "1", "any-host"},
        {"http://a/", "1", "1", "1", "x", "any-host"},
        {"", "1", "1", "1", "1", "any-host"},
    };
    for (const auto& args : badArgs) EXPECT_FALSE(wire::readArguments(args, url, o));
}

TEST(ChildProcess, OutputExitTimeOutCancelAndCap) {
    using eng::platform::ChildOptions;
    using eng::platform::runChild;
    // The later runs copy these options and change one thing each, so five seconds is the limit
    // wherever no other is set.
    ChildOptions o;
    o.timeoutMs = 5000;
    const auto said = runChild("/bin/sh", {"-c", "printf 'one\\ntwo'; exit 3"}, o);
    EXPECT_TRUE(said.started);
    EXPECT_TRUE(said.exited);
    EXPECT_EQ(said.exitCode, 3);
    // Ending by itself is not enough for ok(): the exit code 3 makes it false, though started and
    // exited are both true.
    EXPECT_FALSE(said.ok());
    EXPECT_EQ(said.output, "one\ntwo");

    ChildOptions capped = o;
    capped.maxOutput = 4;
    const auto big = runChild("/bin/sh", {"-c", "printf 0123456789"}, capped);
    EXPECT_TRUE(big.ok());
    // Output past the cap is dropped without making the run a failure: of ten digits the first
    // four are kept, and the program still ends normally.
    EXPECT_TRUE(big.truncated);
    EXPECT_EQ(big.output, "0123");

    ChildOptions brief = o;
    brief.timeoutMs = 200;
    const auto slow = runChild("/bin/sh", {"-c", "sleep 30"}, brief);
    EXPECT_TRUE(slow.timedOut);
    EXPECT_FALSE(slow.exited);

    // A program that closes its output and then hangs is still ended at the time-out (or
    // the cancel), not waited for.
    const auto mute = runChild("/bin/sh", {"-c", "exec >&-; sleep 30"}, brief);
    EXPECT_TRUE(mute.timedOut);
    EXPECT_FALSE(mute.exited);
    int muteAsked = 0;
    ChildOptions muteGiveUp = o;
    // The callback says yes only on its fourth call, so the runner has to go on asking after the
    // child's output has closed.
    muteGiveUp.cancelled = [&muteAsked] { return ++muteAsked > 3; };
    const auto muteCancelled = runChild("/bin/sh", {"-c", "exec >&-; sleep 30"}, muteGiveUp);
    EXPECT_TRUE(muteCancelled.cancelled);
    // The child starts with no signal blocked and SIGPIPE at its default, though this
    // thread blocks one and the process ignores SIGPIPE.
    void (*before)(int) = std::signal(SIGPIPE, SIG_IGN);
    sigset_t usr1, old;
    sigemptyset(&usr1);
    sigaddset(&usr1, SIGUSR1);
    pthread_sigmask(SIG_BLOCK, &usr1, &old);
    // Blocked and ignored signals are inherited through fork and exec, so the child has to reset
    // them itself. The exec here turns the shell into grep, which makes /proc/self the very
    // process that runChild started.
    const auto sigs = runChild("/bin/sh", {"-c", "exec grep -E '^Sig(Blk|Ign):' /proc/self/status"}, o);
    // Put back before the ASSERT below, which would leave the test at once with SIGUSR1 still
    // blocked and SIGPIPE still ignored.
    pthread_sigmask(SIG_SETMASK, &old, nullptr);
    std::signal(SIGPIPE, before);
    ASSERT_TRUE(sigs.ok()) << sigs.error;
    // Both keys are 7 characters long, and stoull skips the blank after them before reading the
    // hexadecimal mask. A missing key gives all ones, so the checks fail rather than pass on no
    // data.
    auto mask = [&](const char* key) {
        const size_t at = sigs.output.find(key);
        return at == std::string::npos ? ~0ull : std::stoull(sigs.output.substr(at + 7), nullptr, 16);
    };
    EXPECT_EQ(mask("SigBlk:"), 0u) << sigs.output;
    // Signal n is bit n - 1 of the mask: SIGPIPE is 13 on Linux, so this looks at bit 12 alone.
    EXPECT_EQ(mask("SigIgn:") & (1ull << (SIGPIPE - 1)), 0u) << sigs.output;

    int asked = 0;
    ChildOptions giveUp = o;
    giveUp.cancelled = [&asked] { return ++asked > 3; };
    const auto cancelled = runChild("/bin/sh", {"-c", "sleep 30"}, giveUp);
    EXPECT_TRUE(cancelled.cancelled);
    // A cancelled run is reported as cancelled only, not as timed out too.
    EXPECT_FALSE(cancelled.timedOut);

    // A program that cannot be started is reported in the result, with a text saying why.
    const auto missing = runChild("/nonexistent/program", {}, o);
    EXPECT_FALSE(missing.started);
    EXPECT_FALSE(missing.error.empty());
    EXPECT_TRUE(eng::platform::besideProgram("no-such-helper-here").empty());
    // The helper has to be built into the same folder as this test program, or this check fails.
    EXPECT_FALSE(eng::platform::besideProgram(wire::kHelper).empty());
}

TEST(NetHelper, ARequestIsAnsweredWithoutLibcurlInTheGamesOwnMemory) {
    http_rig::Server server;
    ASSERT_TRUE(server.listening());
    server.route("/doc", http_rig::Reply::ok(R"({"ios":"i"})"));
    GetOptions o;
    o.timeoutMs = 3000;
    o.loopbackOnly = true;
    o.settle = true;
    eng::net::Request r = eng::net::Request::start(server.url("/doc"), o);
    // With settle set the request is already done when start returns, so nothing has to be polled
    // here.
    ASSERT_TRUE(r.done());
    const Response got = r.take();
    EXPECT_EQ(got.outcome, Outcome::Ok) << got.error;
    EXPECT_EQ(got.body, R"({"ios":"i"})");
    // Linux lists here each file mapped into this process. It is read after the request, so a
    // library loaded in order to make it would show.
    std::ifstream maps("/proc/self/maps");
    const std::string mapped((std::istreambuf_iterator<char>(maps)), std::istreambuf_iterator<char>());
    EXPECT_EQ(mapped.find("libcurl"), std::string::npos);
    EXPECT_EQ(mapped.find("libcrypto"), std::string::npos);
}

TEST(NetHelper, ARequestGivenUpOnAtOnceStillGoesOutAndEndsCancelled) {
    // Given up on before its helper can have started: the helper is let finish sending it
    // (as a transfer in the game's own process would have), then ended.
    http_rig::Server server;
    ASSERT_TRUE(server.listening());
    // 200 bytes at 100 ms each make the answer last 20 s.
    server.route("/slow", http_rig::Reply::trickle(std::string(200, ' '), 100));
    GetOptions o;
    o.timeoutMs = 30000;
    o.loopbackOnly = true;
    eng::net::Request r = eng::net::Request::start(server.url("/slow"), o);
    r.cancel();
    // Waits 10 s at most, half the length of the answer and a third of the time-out, so only the
    // cancel can have ended the request by then.
    for (int i = 0; i < 1000 && !r.done(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    ASSERT_TRUE(r.done());  // long before the 20 s the answer would take
    EXPECT_EQ(r.take().outcome, Outcome::Cancelled);
    // The request can be done before the server has counted it, so the count gets up to 3 s to
    // arrive.
    for (int i = 0; i < 300 && server.hits("/slow") == 0; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_EQ(server.hits("/slow"), 1);
}

}  // namespace
