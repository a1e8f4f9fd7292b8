// The other-games links: the built-in defaults, the remote store-data document that replaces
// them, and the "GamePlayed" rule of the other-games button.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "engine/net/http.h"
#include "engine/platform/platform.h"
#include "engine/platform/settings.h"
#include "support/http_server.h"
#include "support/menu_rig.h"

namespace {

using game::MenuManager;
using game::StoreData;
using http_rig::Reply;
using http_rig::Server;

// The two defaults differ, so the opened link also tells which platform's entry was chosen.
const char* const kDefaultAndroid = "https://play.roofhop.example/dev/android";
const char* const kDefaultIos = "https://apps.roofhop.example/dev/ios";

// The recorder is a plain function with no state of its own, so the opened links are kept here.
// SetUp empties the list for each test.
std::vector<std::string> gOpened;
void recordLink(const std::string& url) { gOpened.push_back(url); }

// Gives each test its own local server and settings. The store data, the link recorder and the
// request history are shared by the whole process, so SetUp brings them to a known state, and
// TearDown takes the recorder and the links away again.
class StoreDataTest : public testing::Test {
protected:
    void SetUp() override {
        // Without a server each request would fail and the defaults would stay, so the tests of
        // refused answers would pass for the wrong reason.
        ASSERT_TRUE(server_.listening());
        eng::Settings& s = *settings_;
        s.set("links.other_games_android", kDefaultAndroid);
        s.set("links.other_games_ios", kDefaultIos);
        s.set("net.store_data_url", server_.url("/store-data.json"));
        s.set("net.store_data_timeout_ms", 1000);
        // 64 KiB, so the 10 MB bodies below are 160 times too large, while the ordinary documents
        // fit easily.
        s.set("net.max_body_bytes", 64 * 1024);
        // Stands for the links of an earlier load, which a new load has to replace with the
        // defaults.
        MenuManager::storeData = {"https://left.over/a", "https://left.over/i"};
        gOpened.clear();
        eng::platform::setLinkRecorder(&recordLink);
        eng::net::clearHistory();
    }
    void TearDown() override {
        eng::platform::setLinkRecorder(nullptr);
        MenuManager::storeData = {};
    }

    // The link the other-games button opens now.
    std::string pressOtherGames(menu_rig::MenuRig& rig) {
        // Emptied first, so a press that opens nothing is reported as such and not as the link of
        // an earlier press.
        gOpened.clear();
        rig.menus->OtherGames();
        return gOpened.empty() ? std::string("(nothing)") : gOpened.back();
    }

    // Runs frames until the request for the document has finished and the routine has
    // taken it (a frame more); returns how many frames ran meanwhile.
    int framesUntilFetched(menu_rig::MenuRig& rig) {
        int frames = 0;
        // Gives up after 3000 frames and returns that number without failing; the caller's own
        // checks then decide.
        for (; frames < 3000; ++frames) {
            bool finished = false;
            for (const auto& h : eng::net::history())
                finished |= h.url == server_.url("/store-data.json");
            if (finished) break;
            rig.frames(1);
            // The request takes real time while the frames here only advance game time, so each
            // turn gives it a millisecond to get on.
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        rig.frames(1);
        return frames;
    }

    Server server_;
    // Shared with the rig, so a test can still change a value in it before it builds its rig.
    std::shared_ptr<eng::Settings> settings_ = std::make_shared<eng::Settings>();
    menu_rig::Options withSettings() const { return {.settings = settings_}; }
};

TEST_F(StoreDataTest, TheDocumentReplacesTheLinksOnceItHasArrived) {
    server_.route("/store-data.json",
                  Reply::ok(R"({"android": "https://doc.example/a", "ios": "https://doc.example/i",
                                "extra": 1})"));
    menu_rig::MenuRig rig(withSettings());
    rig.frames(1);
    // Every load of the scene starts from the defaults, whatever an earlier load fetched.
    EXPECT_EQ(MenuManager::storeData.android, kDefaultAndroid);
    EXPECT_EQ(pressOtherGames(rig), kDefaultIos);  // a desktop build is not Android
    // With the first frame this makes about 0.92 s of game time, just short of the second after
    // which the document is asked for.
    rig.seconds(0.9f);
    EXPECT_EQ(server_.hits("/store-data.json"), 0);  // asked for 1 s after the load
    framesUntilFetched(rig);
    EXPECT_EQ(server_.hits("/store-data.json"), 1);
    EXPECT_EQ(MenuManager::storeData.android, "https://doc.example/a");
    EXPECT_EQ(pressOtherGames(rig), "https://doc.example/i");
}

// Each hostile or failed answer leaves the defaults in force, and the frames run on while
// the request is under way.
TEST_F(StoreDataTest, HostileAnswersKeepTheDefaults) {
    // A well-formed document whose link would be taken if it were small, so only its size can
    // refuse it. With no length announced, the limit has to be applied while the body is being
    // read.
    Reply unannounced = Reply::ok("{\"ios\": \"" + std::string(10 * 1024 * 1024, 'x') + "\"}");
    unannounced.announceLength = false;
    struct Case {
        const char* what;
        Reply reply;
    };
    // Several rows hold a readable document, so that something other than the parser must refuse
    // it: the size for the padded body, the time-out for the trickled one and the status for the
    // 503.
    const Case cases[] = {
        {"invalid JSON", Reply::ok(R"({"ios": "https://evil.example/")")},
        {"a JSON array", Reply::ok(R"(["https://evil.example/"])")},
        {"members of the wrong type", Reply::ok(R"({"android": 5, "ios": ["https://e.x/"]})")},
        {"a 10 MB body", Reply::ok(std::string(10 * 1024 * 1024, ' ') + "{}")},
        {"a 10 MB body of unknown length", unannounced},
        {"an answer that trickles past the time-out",
         Reply::trickle(R"({"ios": "https://evil.example/"})", 100)},
        {"a redirect to file:", Reply::redirect("file:///etc/passwd")},
        {"an error status with a document", Reply::answer(503, R"({"ios": "https://e.x/"})")},
        {"a closed connection", Reply::hangup()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The cases share one address. A finished request left in the history by the case before
        // would end the wait at once.
        eng::net::clearHistory();
        server_.route("/store-data.json", c.reply);
        // The server counts over all cases, so each one checks for exactly one more request. This
        // proves that the defaults stayed after an answer and not for want of a request.
        const int hitsBefore = server_.hits("/store-data.json");
        menu_rig::MenuRig rig(withSettings());
        rig.seconds(1.0f);
        const int frames = framesUntilFetched(rig);
        EXPECT_EQ(server_.hits("/store-data.json"), hitsBefore + 1);
        EXPECT_EQ(pressOtherGames(rig), kDefaultIos);
        if (c.reply.kind == Reply::Kind::Trickle) {
            // Only the slow answer stays open long enough to measure. Had a frame waited for it,
            // hardly any frames would have been counted before the time-out of 1000 ms.
            EXPECT_GT(frames, 30);
        }
    }
}

TEST_F(StoreDataTest, NoServerKeepsTheDefaults) {
    // Changed before the rig is built, so its scene already starts with the address at which
    // nothing listens.
    settings_->set(
        "net.store_data_url", "http://127.0.0.1:" + std::to_string(Server::closedPort()) + "/");
    menu_rig::MenuRig rig(withSettings());
    rig.seconds(1.0f);
    // Waits for any entry in the history, because framesUntilFetched looks only for the address of
    // the test server.
    for (int i = 0; i < 2000 && eng::net::history().empty(); ++i) {
        rig.frames(1);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    rig.frames(1);
    // A single entry: the failed request has not been repeated.
    ASSERT_EQ(eng::net::history().size(), 1u);
    EXPECT_EQ(eng::net::history()[0].outcome, eng::net::Outcome::Failed);
    EXPECT_EQ(pressOtherGames(rig), kDefaultIos);
}

TEST_F(StoreDataTest, OtherGamesButtonShowsFromTheThirdRun) {
    server_.route("/store-data.json", Reply::ok("{}"));
    // The limit lies between 2 and 3 runs, and the button stays on display well beyond it.
    const struct {
        int played;
        bool shown;
    } cases[] = {{0, false}, {2, false}, {3, true}, {40, true}};
    for (const auto& c : cases) {
        menu_rig::MenuRig rig(withSettings());
        eng::SceneObject* button = rig.engine.create("OtherGamesButton", rig.mainMenu);
        // Created and assigned before the first frame, as is the stored count, so both are there
        // when the menu starts up.
        rig.menus->OtherGamesButton.reset(button);
        rig.store("GamePlayed", c.played);
        rig.frames(2);
        EXPECT_EQ(button->activeSelf(), c.shown) << "GamePlayed " << c.played;
    }
}

TEST(StoreDataDocument, ReadsBothLinksAndLeavesAMissingOneEmpty) {
    struct Case {
        const char* body;
        std::optional<StoreData> expected;
    };
    // A missing or null member leaves only its own link empty and keeps the other. A body that is
    // no JSON object gives no value at all, which is different from two empty links.
    const Case cases[] = {
        {R"({"android": "A", "ios": "B"})", StoreData{"A", "B"}},
        {R"({"ios": "B"})", StoreData{"", "B"}},
        {R"({"android": "A", "ios": null})", StoreData{"A", ""}},
        {R"([])", std::nullopt},
        {R"(not json)", std::nullopt},
    };
    for (const Case& c : cases) {
        const auto got = MenuManager::parseStoreData(c.body);
        // Stops here when only one side has a value, so the comparisons below never read an empty
        // optional.
        ASSERT_EQ(got.has_value(), c.expected.has_value()) << c.body;
        if (got) {
            EXPECT_EQ(got->android, c.expected->android) << c.body;
            EXPECT_EQ(got->ios, c.expected->ios) << c.body;
        }
    }
}

}  // namespace
