// The country lookup: the table searched through the whole answer, and the stored code.
#include "game/services/ip_check.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>

#include "engine/core/engine.h"
#include "engine/net/http.h"
#include "engine/platform/settings.h"
#include "engine/store/pref_store.h"
#include "support/http_server.h"

namespace {

using game::IPCheck;
using http_rig::Reply;
using http_rig::Server;

TEST(IPCheckTable, FirstNameOfTheTableAnywhereInTheTextWins) {
    struct Case {
        const char* body;
        int code;
    };
    const Case cases[] = {
        {R"({"country": "South Korea", "countryCode": "KR"})", 8},
        {R"({"country": "Sweden", "isp": "Germany Telecom"})", 1},  // table order, not text order
        {R"({"country": "Austria", "timezone": "Europe/Vienna"})", 0},
        {R"({"country": "Japan"})", 7},
        {R"({"country": "Turkey"})", 15},
        {R"({"country": "Austria", "org": "Netherlands Hosting"})", 9},  // any member counts
        {R"({"country": "germany"})", 0},  // case-sensitive
        {"", 0},
        {"Brazil", 2},
    };
    for (const Case& c : cases) EXPECT_EQ(IPCheck::CountryCode(c.body), c.code) << c.body;
}

class IPCheckTest : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(server_.listening());
        eng::Settings& s = engine_.settings();
        s.set("net.country_timeout_ms", 1000);
        s.set("net.max_body_bytes", 64 * 1024);
    }

    // Creates a lookup object asking `url`, runs frames until its request has finished and
    // the answer is stored; returns the stored code.
    // The time-out is generous, so a busy machine does not turn an answer into a failure;
    // the trickle case sets a short one of its own.
    int lookUp(const std::string& url, int timeoutMs = 5000) {
        engine_.settings().set("net.country_timeout_ms", timeoutMs);
        engine_.settings().set("net.country_url", url);
        eng::net::clearHistory();
        object_ = engine_.create("IPCheck");
        object_->add<IPCheck>();
        engine_.prefs().setInt("CountryName", 99);
        for (int i = 0; i < 3000 && eng::net::history().empty(); ++i) {
            engine_.frame(1.0f / 60);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        engine_.frame(1.0f / 60);
        EXPECT_FALSE(eng::net::history().empty()) << url;
        return engine_.prefs().getInt("CountryName");
    }

    Server server_;
    eng::Engine engine_;
    eng::SceneObject* object_ = nullptr;
};

TEST_F(IPCheckTest, StoresTheCodeOfTheAnswer) {
    server_.route("/json", Reply::ok(R"({"status":"success","country":"South Korea"})"));
    server_.route("/error", Reply::answer(429, R"({"message": "too many requests", "in": "Italy"})"));
    server_.route("/big", Reply::ok(std::string(10 * 1024 * 1024, ' ') + "Germany"));
    server_.route("/slow", Reply::trickle("Germany", 300));
    server_.route("/to-file", Reply::redirect("file:///etc/passwd"));
    struct Case {
        const char* path;
        int code;
        int timeoutMs = 5000;
    };
    const Case cases[] = {
        {"/json", 8},
        {"/error", 6},         // the body of an error answer is searched too
        {"/big", 0},           // past the size cap: no answer
        {"/slow", 0, 1000},    // past the time-out (the answer takes 2.1 s): no answer
        {"/to-file", 0},       // the redirect is not followed
    };
    for (const Case& c : cases)
        EXPECT_EQ(lookUp(server_.url(c.path), c.timeoutMs), c.code) << c.path;
}

TEST_F(IPCheckTest, AFailureAfterASuccessLeavesZero) {
    server_.route("/json", Reply::ok(R"({"country":"Sweden"})"));
    ASSERT_EQ(lookUp(server_.url("/json")), 13);
    EXPECT_EQ(lookUp("http://127.0.0.1:" + std::to_string(Server::closedPort()) + "/json"), 0);
}

TEST_F(IPCheckTest, SurvivesSceneLoadsAndResetsTheCodeWhenItStarts) {
    server_.route("/slow", Reply::trickle(R"({"country":"Spain"})", 30));
    engine_.settings().set("net.country_url", server_.url("/slow"));
    engine_.settings().set("net.country_timeout_ms", 3000);
    eng::net::clearHistory();
    engine_.prefs().setInt("CountryName", 5);
    eng::SceneObject* o = engine_.create("IPCheck");
    o->add<IPCheck>();
    engine_.frame(1.0f / 60);
    EXPECT_TRUE(o->persistent());
    EXPECT_EQ(engine_.prefs().getInt("CountryName"), 5);  // asked 0.2 s after its first frame
    for (int i = 0; i < 15; ++i) engine_.frame(1.0f / 60);
    EXPECT_EQ(engine_.prefs().getInt("CountryName"), 0);  // reset while the answer is coming
    for (int i = 0; i < 3000 && eng::net::history().empty(); ++i) {
        engine_.frame(1.0f / 60);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    engine_.frame(1.0f / 60);
    EXPECT_EQ(engine_.prefs().getInt("CountryName"), 12);
}

}  // namespace
