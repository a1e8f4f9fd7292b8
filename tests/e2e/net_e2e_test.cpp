// The game against the outside world, end to end: the store-data document and the country
// lookup served on this machine, an unreachable network, the user's settings file.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <thread>

#include "support/game_buttons.h"
#include "support/http_server.h"
#include "tests/e2e/e2e_support.h"

namespace {

using e2e::readReport;
using e2e::runRoofhop;
using e2e::TempDir;
using http_rig::Reply;
using http_rig::Server;
namespace fs = std::filesystem;

using e2e::kPlay;
using e2e::press;
constexpr const char* kOtherGames = "Canvas/MainMenu/OtherGamesButton";
// The built-in other-games and rate links of content/settings.json for a desktop build.
constexpr const char* kDefaultIos = "https://apps.roofhop.example/developer/roofhop-studio";
constexpr const char* kDefaultRateIos = "https://apps.roofhop.example/app/roofhop";
// The settings button of the main menu, the settings card's RATE US and the rate card's RATE.
constexpr const char* kSettings = "Canvas/MainMenu/SettingsButton";
constexpr const char* kRateUs = "Canvas/SettingMenu/Card/SettingTab/RateButton";
constexpr const char* kRate = "Canvas/SettingMenu/Card/RateUsTab/RateButton";

class E2ENet : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(server.listening());
    }

    // A run from the main menu: the other-games button pressed late enough for the document
    // to have come (it is asked for 1 s after the game scene loads), then a whole run of
    // taps until the hero is made to die.
    nlohmann::json run(const std::string& name, const std::vector<std::string>& extra,
                       const std::vector<std::string>& env = {}, e2e::RunResult* out = nullptr) {
        const std::string input = dir.file(name + ".txt");
        const std::string report = dir.file(name + ".json");
        std::string script = "6.0 " + press(kOtherGames) + "\n" + "6.5 " + press(kPlay) + "\n";
        for (double t = 7.0; t < 11.0; t += 0.4) script += std::to_string(t) + " tap\n";
        script += "11.0 send Player Die\n";
        e2e::writeFile(input, script);
        std::vector<std::string> args{"--headless", "--seconds", "18",   "--seed", "5",
                                      "--pref", "GamePlayed=4", "--input", input,
                                      "--report", report};
        args.insert(args.end(), extra.begin(), extra.end());
        const auto r = runRoofhop(dir, args, env);
        EXPECT_EQ(r.exitCode, 0) << r.err;
        if (out) *out = r;
        if (r.exitCode != 0) return {};
        return readReport(report);
    }
    std::vector<std::string> serverSettings(const std::string& doc, const std::string& geo) {
        return {"--setting", "net.store_data_url=" + server.url(doc), "--setting",
                "net.country_url=" + server.url(geo), "--setting",
                "net.store_data_timeout_ms=2000", "--setting", "net.country_timeout_ms=2000"};
    }
    static std::vector<std::string> opened(const nlohmann::json& report) {
        return report["links"]["opened"].get<std::vector<std::string>>();
    }

    Server server;
    TempDir dir;
    // Neither the developer's own settings file nor anyone else's is read by these runs.
    std::vector<std::string> env{"XDG_CONFIG_HOME=" + dir.file("config")};
};

TEST_F(E2ENet, UnreachableNetworkPlaysTheSameRunWithTheDefaultLinks) {
    server.route("/store-data.json",
                 Reply::ok(R"({"android": "https://doc.roofhop.example/a",
                               "ios": "https://doc.roofhop.example/i"})"));
    server.route("/json", Reply::ok(R"({"country": "Austria", "timezone": "Europe/Vienna"})"));
    auto up = run("up", serverSettings("/store-data.json", "/json"), env);
    const std::string nowhere = "http://127.0.0.1:" + std::to_string(Server::closedPort());
    e2e::RunResult downOut;
    auto down = run("down",
                    {"--setting", "net.store_data_url=" + nowhere + "/store-data.json",
                     "--setting", "net.country_url=" + nowhere + "/json"},
                    env, &downOut);
    ASSERT_FALSE(up.is_null());
    ASSERT_FALSE(down.is_null());

    EXPECT_EQ(opened(up), std::vector<std::string>{"https://doc.roofhop.example/i"});
    EXPECT_EQ(opened(down), std::vector<std::string>{kDefaultIos});
    EXPECT_GE(server.hits("/store-data.json"), 1);
    EXPECT_EQ(server.hits("/json"), 1);  // once per launch
    for (const auto& r : down["net"]["requests"]) EXPECT_EQ(r["outcome"], "failed") << r;
    // The unreachable addresses are named once each, however often they are asked for.
    EXPECT_EQ(std::count(downOut.err.begin(), downOut.err.end(), '\n'), 2) << downOut.err;

    EXPECT_EQ(up["run"]["InGameOver"], true);
    EXPECT_GT(up["run"]["Score"].get<int>(), 0);
    for (auto* r : {&up, &down}) {
        r->erase("links");
        r->erase("net");
    }
    EXPECT_EQ(up, down);
}

TEST_F(E2ENet, CountryLookupAndHostileDocumentLinks) {
    server.route("/store-data.json", Reply::ok(R"({"ios": "file:///etc/passwd"})"));
    server.route("/json", Reply::answer(500, R"({"error": "busy", "country": "South Korea"})"));
    const auto r = run("hostile", serverSettings("/store-data.json", "/json"), env);
    ASSERT_FALSE(r.is_null());
    EXPECT_EQ(r["prefs"]["CountryName"], 8);  // the body of an error answer is searched too
    // A link the platform would refuse is never handed to it: the built-in page stands in,
    // as for a document that left the link out.
    EXPECT_EQ(opened(r), std::vector<std::string>{kDefaultIos});
    EXPECT_EQ(r["links"]["refused"], nlohmann::json::array());
}

// Links of the wrong type in the user's file read as the built-in links, for the rate button
// (whose scene also carries an authored link) and the other-games button alike.
TEST_F(E2ENet, WronglyTypedLinksInTheUsersFileFallBackToTheBuiltInLinks) {
    const fs::path file = fs::path(dir.file("config")) / "roofhop" / "settings.json";
    e2e::writeFile(file, R"({"links.other_games_ios": 5, "links.rate_ios": false})");
    const std::string input = dir.file("typed.txt"), report = dir.file("typed.json");
    e2e::writeFile(input, "3.0 " + press(kOtherGames) + "\n3.4 " + press(kSettings) + "\n4.0 " +
                              press(kRateUs) + "\n4.4 " + press(kRate) + "\n");
    const auto r = runRoofhop(dir,
                              {"--headless", "--seconds", "5", "--pref", "GamePlayed=4",
                               "--input", input, "--report", report},
                              env);
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const auto rep = readReport(report);
    EXPECT_EQ(opened(rep), (std::vector<std::string>{kDefaultIos, kDefaultRateIos}));
    for (const char* key : {"\"links.other_games_ios\"", "\"links.rate_ios\""})
        EXPECT_NE(r.err.find(key), std::string::npos) << r.err;
}

TEST_F(E2ENet, TheUsersSettingsFileOverridesTheDefaultsAndABrokenOneIsNamed) {
    const fs::path file = fs::path(dir.file("config")) / "roofhop" / "settings.json";
    e2e::writeFile(file, R"({"links.other_games_ios": "https://mine.roofhop.example/more"})");
    const auto mine = run("mine", {}, env);
    ASSERT_FALSE(mine.is_null());
    EXPECT_EQ(opened(mine), std::vector<std::string>{"https://mine.roofhop.example/more"});

    e2e::writeFile(file, R"({"links.other_games_ios": )");
    e2e::RunResult out;
    const auto broken = run("broken", {}, env, &out);
    ASSERT_FALSE(broken.is_null());
    EXPECT_EQ(opened(broken), std::vector<std::string>{kDefaultIos});
    EXPECT_NE(out.err.find(file.string()), std::string::npos) << out.err;
    EXPECT_EQ(std::count(out.err.begin(), out.err.end(), '\n'), 1) << out.err;
}

}  // namespace

namespace {

// A headless run never starts the system's opener: the rate and other-games links it asks
// for are listed in the report instead.
TEST_F(E2ENet, HeadlessRunsListLinksAndLaunchNothing) {
    const fs::path bin = dir.path() / "bin";
    const fs::path marker = dir.path() / "opener-ran";
    e2e::writeFile(bin / "xdg-open", "#!/bin/sh\ntouch '" + marker.string() + "'\n");
    fs::permissions(bin / "xdg-open", fs::perms::owner_all);
    const char* path = std::getenv("PATH");
    const std::string input = dir.file("links.txt"), report = dir.file("links.json");
    e2e::writeFile(input, "3.0 send GameManager OpenURL\n3.1 send GameManager EarnGame\n3.2 " +
                              press(kOtherGames) + "\n");
    auto envWithOpener = env;
    envWithOpener.push_back("PATH=" + bin.string() + ":" + (path ? path : "/usr/bin:/bin"));
    const auto r = runRoofhop(dir,
                              {"--headless", "--seconds", "4", "--pref", "GamePlayed=4",
                               "--setting", "links.earn_game=https://play.roofhop.example/x?a=1&b=$(id)",
                               "--input", input, "--report", report},
                              envWithOpener);
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const auto rep = readReport(report);
    EXPECT_EQ(opened(rep), (std::vector<std::string>{
                               "https://apps.roofhop.example/app/roofhop",  // links.rate_ios
                               "https://play.roofhop.example/x?a=1&b=$(id)", kDefaultIos}));
    EXPECT_FALSE(fs::exists(marker));
}

}  // namespace

namespace {

// Without settling, the game never waits: a document that trickles in is still on its way
// when the run ends (no result recorded, the default link used), and the run ends when its
// frames are done, not when the answers are.
TEST_F(E2ENet, WithoutSettlingTheFramesDoNotWaitForASlowAnswer) {
    // About 20 s of answer, far longer than the run takes.
    const std::string slowDoc = R"({"ios": "https://doc.roofhop.example/i"})" + std::string(60, ' ');
    server.route("/store-data.json", Reply::trickle(slowDoc, 200));
    server.route("/json", Reply::trickle(R"({"country": "Japan"})" + std::string(80, ' '), 200));
    auto settings = serverSettings("/store-data.json", "/json");
    settings.insert(settings.end(), {"--setting", "net.settle=false", "--setting",
                                     "net.store_data_timeout_ms=60000", "--setting",
                                     "net.country_timeout_ms=60000"});
    const std::string input = dir.file("slow.txt"), report = dir.file("slow.json");
    e2e::writeFile(input, "6.0 " + press(kOtherGames) + "\n");
    // 40 s of menu frames: some tenths of a second of real time for the request to reach the
    // server meanwhile, a small part of the answer's 20 s.
    std::vector<std::string> args{"--headless", "--seconds", "40", "--pref", "GamePlayed=4",
                                  "--input", input, "--report", report};
    args.insert(args.end(), settings.begin(), settings.end());
    const auto r = runRoofhop(dir, args, env);
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const auto rep = readReport(report);
    EXPECT_EQ(rep["frames"], 2400);
    EXPECT_EQ(opened(rep), std::vector<std::string>{kDefaultIos});
    EXPECT_EQ(rep["net"]["requests"], nlohmann::json::array());  // both still under way
    EXPECT_EQ(rep["prefs"]["CountryName"], 0);
    // The request did go out (the server may read it only after the run has ended).
    for (int i = 0; i < 200 && server.hits("/store-data.json") == 0; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_EQ(server.hits("/store-data.json"), 1);
}

}  // namespace
