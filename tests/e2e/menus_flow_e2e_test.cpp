// The flow between the menus and the runs in the real game, driven by presses and keys
// through the headless runner: prompts that open by themselves, retry and home after a game
// over, the daily run as a mode of its own, the random character, ads kept off the runs.
#include <ctime>

#include "game/core/replay.h"
#include "tests/e2e/menus_e2e.h"
#include "tests/support/game_buttons.h"

namespace {

using menus_e2e::at;
using menus_e2e::count;
using menus_e2e::press;
using menus_e2e::taps;
namespace fs = std::filesystem;

using e2e::kPlay;
// RATE on the first rate prompt (the one a third run brings).
constexpr const char* kRate = "Canvas/SettingMenu/Card/RateUsFirstTab/RateButton";

constexpr const char* kRetry = "Canvas/GameOverMenu/FinalGroup/RetryButton";  // the final view's
constexpr const char* kHome = "Canvas/GameOverMenu/FinalGroup/HomeButton";    // main buttons

const std::string kCard = "Canvas/SettingMenu/Card/";

// A run from the menu that ends on the final game-over view (reached about 10.8 s).
const std::string kRunToGameOver =
    press(2.6, kPlay) + taps(3.0, 4.2) + at(4.4, "send Player Die");

class E2EMenusFlow : public menus_e2e::MenusTest {};

// On the runs that pulse the earn-burger button, random mode still picks at the load: the
// character is picked while the menu shows, and a run started then flies it (the old pick
// came 10 s after the load, in the middle of that run).
TEST_F(E2EMenusFlow, RandomModePicksBeforeTheRunNotDuringIt) {
    for (const char* played : {"GamePlayed=4", "GamePlayed=13", "GamePlayed=41"}) {
        SCOPED_TRACE(played);
        const std::vector<std::string> prefs{played, "RandomCharacter=1", "ch_zuv_5=1"};
        const auto before = run("before", "", 2.5, prefs);
        ASSERT_FALSE(before.is_null());
        EXPECT_EQ(before["prefs"]["PlayerSelect"], 5);  // picked while the menu shows
        const auto flying = run("flying", press(2.6, kPlay) + taps(3.0, 11.0, 0.35), 11.0, prefs);
        ASSERT_FALSE(flying.is_null());
        EXPECT_TRUE(flying["run"]["Enable"].get<bool>());
        EXPECT_EQ(flying["prefs"]["PlayerSelect"], 5);
    }
}

// The rate prompt opens by itself on the 3rd and 15th run. Space pressed as a flap the
// moment it shows neither rates nor opens the page: the prompt ignores Space and Enter for
// half a second, then its default is LATER.
TEST_F(E2EMenusFlow, ASelfOpenedRatePromptIsNotAnsweredByTheFlapKey) {
    struct Case {
        const char* played;
        const char* tab;
    };
    for (const Case& c : {Case{"GamePlayed=3", "RateUsFirstTab"}, Case{"GamePlayed=15", "RateUsTab"}}) {
        SCOPED_TRACE(c.played);
        const auto shown = run("shown", "", 2.7, {c.played});
        ASSERT_FALSE(shown.is_null());
        ASSERT_EQ(shown["ui"]["top"], kCard + c.tab);  // the prompt is up by itself

        std::string spaces;
        for (double t = 2.55; t < 3.2; t += 0.15) spaces += at(t, "key space");
        const auto r = run("spaces", spaces, 3.8, {c.played});
        ASSERT_FALSE(r.is_null());
        EXPECT_EQ(r["links"]["opened"], nlohmann::json::array());
        EXPECT_EQ(count(r, "GameManager", "OpenURL"), 0);
        EXPECT_EQ(r["ui"]["top"], "Canvas/MainMenu");  // LATER closed it
    }
}

// The launch's menu opens its prompts once the loading page has gone, half a second after it
// shows; a run started in that half second (PLAY already pressable, or Space) is flown
// without a prompt over it, the 3rd and 15th run included.
TEST_F(E2EMenusFlow, NoPromptOpensOverARunStartedBeforeItShows) {
    struct Case {
        const char* played;
        std::string start;
    };
    for (const Case& c : {Case{"GamePlayed=2", press(2.2, kPlay)},
                          Case{"GamePlayed=14", at(2.2, "key space")}}) {
        SCOPED_TRACE(c.played);
        const auto r = run("early", c.start, 3.5, {c.played});
        ASSERT_FALSE(r.is_null());
        EXPECT_TRUE(r["run"]["Enable"].get<bool>());
        EXPECT_EQ(r["ui"]["top"], "");  // flying: no menu on screen
    }
}

// A button that opens a link opens it once per press: pressing RATE again, or Space or
// Enter, while the prompt plays its way out opens nothing more.
TEST_F(E2EMenusFlow, RateOpensThePageOncePerPress) {
    const std::string script = press(3.2, kRate) + press(3.3, kRate) + at(3.35, "key enter") +
                               press(3.4, kRate);
    const auto r = run("rate", script, 4.0, {"GamePlayed=3"});
    ASSERT_FALSE(r.is_null());
    EXPECT_EQ(r["links"]["opened"],
              nlohmann::json::array({"https://apps.roofhop.example/app/roofhop"}));
    EXPECT_EQ(count(r, "GameManager", "OpenURL"), 1);
}

// The game-over panel's main button flies again at once: the scene reloads (the Restart
// message, as before) and the next run starts by itself, as if play were pressed. HOME, and
// the back key on the final view, go to the menu instead.
TEST_F(E2EMenusFlow, RetryStartsTheNextRunAndHomeOrBackGoesToTheMenu) {
    const auto again = run("retry", kRunToGameOver + press(12.0, kRetry) + taps(13.0, 14.0), 14.5);
    ASSERT_FALSE(again.is_null());
    EXPECT_EQ(again["scene_loads"], 3);
    EXPECT_EQ(count(again, "GameManager", "Restart"), 1);
    EXPECT_EQ(count(again, "GameManager", "GameStart"), 2);
    EXPECT_TRUE(again["run"]["Enable"].get<bool>());
    EXPECT_FALSE(again["run"]["InGameOver"].get<bool>());
    EXPECT_EQ(again["prefs"]["GamePlayed"], 2);
    EXPECT_EQ(again["ui"]["top"], "");  // flying: no menu on screen

    struct Case {
        const char* what;
        std::string step;
    };
    for (const Case& c : {Case{"home", press(12.0, kHome)}, Case{"back", at(12.0, "key escape")}}) {
        SCOPED_TRACE(c.what);
        const auto home = run(c.what, kRunToGameOver + c.step, 14.5);
        ASSERT_FALSE(home.is_null());
        EXPECT_EQ(home["scene_loads"], 3);
        EXPECT_EQ(count(home, "GameManager", "Restart"), 1);
        EXPECT_EQ(count(home, "GameManager", "GameStart"), 1);
        EXPECT_FALSE(home["run"]["Enable"].get<bool>());
        EXPECT_EQ(home["ui"]["top"], "Canvas/MainMenu");
    }

    // During the revive offer the back key does nothing.
    const auto offer = run("offer", kRunToGameOver + at(6.0, "key escape"), 7.0);
    ASSERT_FALSE(offer.is_null());
    EXPECT_EQ(offer["scene_loads"], 2);
    EXPECT_TRUE(offer["run"]["InGameOver"].get<bool>());
}

// The run a retry starts is kept like any other and verifies: its replay begins from the
// stored values of its load, which start it.
TEST_F(E2EMenusFlow, ARetriedRunVerifies) {
    const std::string prefs = dir.file("store.sqlite3");
    const auto r = run("kept", kRunToGameOver + press(12.0, kRetry) + taps(13.0, 15.0, 0.3) +
                                   at(15.5, "send Player Die"), 27.0, {}, 3,
                       {"--prefs", prefs});
    ASSERT_FALSE(r.is_null());
    ASSERT_TRUE(r["run"]["InGameOver"].get<bool>());
    const std::string last = dir.file("last.replay");
    ASSERT_TRUE(fs::exists(last));
    const auto verified = e2e::runRoofhop(dir, {"--verify", last});
    EXPECT_EQ(verified.exitCode, 0) << verified.out << verified.err;
    EXPECT_NE(verified.out.find("verified: score " + std::to_string(r["run"]["Score"].get<int>())),
              std::string::npos)
        << verified.out;
}

}  // namespace

namespace {

using menus_e2e::at;
using menus_e2e::press;
using menus_e2e::taps;
using menus_e2e::text;

constexpr const char* kEndless = "Canvas/MainMenu/ModeSwitch/EndlessButton";  // the halves of
constexpr const char* kDaily = "Canvas/MainMenu/ModeSwitch/DailyButton";      // the mode switch

class E2EDailyMode : public menus_e2e::MenusTest {
protected:
    static std::string seedLine(int64_t unixSeconds) {
        return "TODAY'S TOWN  SEED " + std::to_string(game::dailySeedAt(unixSeconds));
    }
};

// DAILY is a mode of its own: the menu shows its seed and its own LAST and BEST, a daily run
// ends on a panel that says so with the seed, and ENDLESS brings back the endless run's
// scores, which a daily run leaves alone.
TEST_F(E2EDailyMode, TheDailyRunIsAModeWithItsOwnScores) {
    const std::vector<std::string> prefs{"LastScore=17", "BestScore=40"};
    const std::string main = "Canvas/MainMenu/";
    const int64_t before = int64_t(std::time(nullptr));
    const auto menu = run("menu", press(3.0, kDaily), 4.0, prefs);
    const int64_t after = int64_t(std::time(nullptr));
    ASSERT_FALSE(menu.is_null());
    EXPECT_EQ(menu["scene_loads"], 3);
    const std::string seed = text(menu, main + "SeedText");
    EXPECT_TRUE(seed == seedLine(before) || seed == seedLine(after)) << seed;
    EXPECT_EQ(text(menu, main + "ScoreBoard/LastScore/LastScoreText"), "0");
    EXPECT_EQ(text(menu, main + "ScoreBoard/BestScore/BestScoreText"), "0");

    const std::string daily = press(3.0, kDaily) + press(4.2, kPlay) + taps(4.6, 6.2, 0.3) +
                              at(6.5, "send Player Die");
    const auto over = run("over", daily, 18.0, prefs);
    ASSERT_FALSE(over.is_null());
    const int score = over["run"]["Score"].get<int>();
    ASSERT_GT(score, 0);
    EXPECT_EQ(text(over, "Canvas/GameOverMenu/ScoreCard/Caption"), "DAILY RUN");
    EXPECT_EQ(text(over, "Canvas/GameOverMenu/FinalGroup/ModeText"), seed);
    EXPECT_EQ(over["prefs"]["LastScore"], 17);  // the endless run's own, untouched
    EXPECT_EQ(over["prefs"]["BestScore"], 40);
    EXPECT_EQ(over["prefs"]["DailyLast"], score);

    const auto home = run("home", daily + press(18.5, kHome), 20.0, prefs);
    ASSERT_FALSE(home.is_null());
    EXPECT_EQ(text(home, main + "ScoreBoard/LastScore/LastScoreText"), std::to_string(score));
    EXPECT_EQ(text(home, main + "ScoreBoard/BestScore/BestScoreText"), std::to_string(score));

    const auto endless = run("endless", daily + press(18.5, kHome) + press(20.5, kEndless), 22.0,
                             prefs);
    ASSERT_FALSE(endless.is_null());
    EXPECT_EQ(text(endless, main + "SeedText"), "");
    EXPECT_EQ(text(endless, main + "ScoreBoard/LastScore/LastScoreText"), "17");
    EXPECT_EQ(text(endless, main + "ScoreBoard/BestScore/BestScoreText"), "40");
    // An endless run's game over says SCORE and no seed.
    const auto plain = run("plain", kRunToGameOver, 12.0, prefs);
    ASSERT_FALSE(plain.is_null());
    EXPECT_EQ(text(plain, "Canvas/GameOverMenu/ScoreCard/Caption"), "SCORE");
    EXPECT_EQ(text(plain, "Canvas/GameOverMenu/FinalGroup/ModeText"), "");
}

}  // namespace

namespace {

using menus_e2e::shown;

const std::string kAds = "AdsCanvas/";

bool anyAd(const nlohmann::json& report) {
    for (const auto& [path, t] : report["ui"]["texts"].items())
        if (path.rfind(kAds + "Banners/", 0) == 0 || path.rfind(kAds + "Boxes/", 0) == 0)
            return true;
    return false;
}

class E2EHouseAds : public menus_e2e::MenusTest {};

// No banner over a run: not in its first second (while the main menu still leaves), not
// over the pause card; a pause in that first second shows the run's own screen (the score
// and the pause button) under the card. The game over brings its banner back.
TEST_F(E2EHouseAds, NoBannerOverARunAndAnEarlyPauseShowsTheRun) {
    const auto menu = run("menu", "", 3.0);
    ASSERT_FALSE(menu.is_null());
    ASSERT_TRUE(anyAd(menu));  // the main menu has its banner

    const auto flying = run("flying", press(2.6, kPlay) + at(2.9, "tap"), 3.1);
    ASSERT_FALSE(flying.is_null());
    EXPECT_FALSE(anyAd(flying));

    const auto paused = run("paused", press(2.6, kPlay) + at(2.9, "key escape"), 3.6);
    ASSERT_FALSE(paused.is_null());
    EXPECT_TRUE(paused["run"]["InMenu"].get<bool>());
    EXPECT_EQ(paused["ui"]["top"], "Canvas/PauseMenu");
    EXPECT_FALSE(anyAd(paused));
    EXPECT_EQ(menus_e2e::text(paused, "Canvas/PlayMenu/TopBar/ScoreText"), "0");
    EXPECT_TRUE(shown(paused, "Canvas/PlayMenu/TopBar/PauseButton"));
    EXPECT_FALSE(shown(paused, "Canvas/MainMenu/PlayButton"));  // not frozen half gone

    const auto resumed = run("resumed", press(2.6, kPlay) + at(2.9, "key escape") +
                                            press(4.0, "Canvas/PauseMenu/Card/ResumeButton") + taps(4.2, 5.0), 5.2);
    ASSERT_FALSE(resumed.is_null());
    EXPECT_FALSE(resumed["run"]["InMenu"].get<bool>());
    EXPECT_FALSE(anyAd(resumed));

    const auto over = run("over", kRunToGameOver, 12.0);
    ASSERT_FALSE(over.is_null());
    EXPECT_TRUE(anyAd(over));
}

// A tapped house ad opens what it advertises: the main menu's strip its gift shop, the box
// beside the burger shop the store, the box beside the settings card today's run.
TEST_F(E2EHouseAds, AHouseAdOpensWhatItAdvertises) {
    const auto gift = run("gift", press(3.0, "AdsCanvas/Banners/BannerBottomCentre"), 3.6);
    ASSERT_FALSE(gift.is_null());
    EXPECT_EQ(gift["ui"]["top"], "Canvas/GiftShopMenu");

    const auto store = run("store", press(3.0, "Canvas/MainMenu/EarnBurgerButtonPulse/MoreBurgersButton") +
                                       press(3.6, "AdsCanvas/Boxes/BoxCenterLeft"), 4.2);
    ASSERT_FALSE(store.is_null());
    EXPECT_EQ(store["ui"]["top"], "Canvas/StoreMenu");  // the burger shop gave way to it

    const auto today = run("today", press(3.0, "Canvas/MainMenu/SettingsButton") +
                                       press(3.6, "AdsCanvas/Boxes/BoxCenterRight"), 4.6);
    ASSERT_FALSE(today.is_null());
    EXPECT_EQ(today["scene_loads"], 3);
    EXPECT_NE(menus_e2e::text(today, "Canvas/MainMenu/SeedText"), "");
}

}  // namespace

namespace {

const std::string kHint = "Canvas/PlayMenu/HelpFinger/Hint";

class E2ETapHint : public menus_e2e::MenusTest {};

// "TAP TO FLY" shows when the run's overlay has come in and goes at the run's first tap; a
// player who has tapped already never gets it.
TEST_F(E2ETapHint, TheTapHintGoesAtTheFirstTap) {
    const auto waiting = run("waiting", press(2.6, kPlay), 4.4);
    ASSERT_FALSE(waiting.is_null());
    EXPECT_EQ(menus_e2e::text(waiting, kHint), "TAP TO FLY");

    const auto tapped = run("tapped", press(2.6, kPlay) + at(4.2, "tap"), 4.4);
    ASSERT_FALSE(tapped.is_null());
    EXPECT_EQ(menus_e2e::text(tapped, kHint), "");

    const auto early = run("early", press(2.6, kPlay) + at(3.0, "key space"), 4.4);
    ASSERT_FALSE(early.is_null());
    EXPECT_EQ(menus_e2e::text(early, kHint), "");
}

}  // namespace
