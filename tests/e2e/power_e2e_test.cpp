// End-to-end runs of the real game content: the shield from the in-run button, and death
// with two paid revives.
#include <gtest/gtest.h>

#include "tests/e2e/e2e_support.h"

namespace {

using e2e::readReport;
using e2e::runRoofhop;
using e2e::TempDir;

class E2EPower : public ::testing::Test {
protected:
    nlohmann::json run(const std::string& name, const std::string& script,
                       std::vector<std::string> flags) {
        const std::string report = dir.file(name + ".json");
        const std::string input = dir.file(name + ".txt");
        e2e::writeFile(input, script);
        std::vector<std::string> args{"--headless", "--report", report, "--input", input};
        args.insert(args.end(), flags.begin(), flags.end());
        const auto r = runRoofhop(dir, args);
        EXPECT_EQ(r.exitCode, 0) << r.err;
        if (r.exitCode != 0) return {};
        return readReport(report);
    }
    TempDir dir;
};

// The scene loads at 2 s; the run starts at 2.3 s and the shield button is pressed at 3 s.
// At level 0 the shield lasts 6 + 2 + 0.2 s, so 5 s is inside it and 12 s after it.
const char* kShieldScript =
    "2.3 send GameManager GameStart\n"
    "3 send GameManager SetShield\n";

TEST_F(E2EPower, TheShieldButtonTakesAChargeAndProtectsTheHero) {
    const auto during =
        run("during", kShieldScript, {"--seconds", "5", "--pref", "ShieldNumber=3"});
    ASSERT_TRUE(during.is_object());
    EXPECT_EQ(during["scene"], 1);
    EXPECT_EQ(during["hero"]["layer"], 12);
    EXPECT_EQ(during["hero"]["Shield"], true);
    EXPECT_EQ(during["hero"]["isDead"], false);
    EXPECT_EQ(during["prefs"]["ShieldNumber"], 2);
    EXPECT_EQ(during["prefs"]["UseShield"], 1);
    EXPECT_EQ(during["messages"]["GameManager"]["SetShield"], 1);

    const auto after = run("after", kShieldScript, {"--seconds", "12", "--pref", "ShieldNumber=3"});
    ASSERT_TRUE(after.is_object());
    EXPECT_EQ(after["hero"]["layer"], 11);
    EXPECT_EQ(after["hero"]["Shield"], false);
    EXPECT_EQ(after["prefs"]["ShieldNumber"], 2);
    EXPECT_EQ(after["prefs"]["UseShield"], 1);
}

TEST_F(E2EPower, WithAnEmptyStockTheButtonDoesNothing) {
    const auto r = run("empty", kShieldScript, {"--seconds", "5", "--pref", "ShieldNumber=0"});
    ASSERT_TRUE(r.is_object());
    EXPECT_EQ(r["hero"]["layer"], 11);
    EXPECT_EQ(r["hero"]["Shield"], false);
    EXPECT_EQ(r["prefs"]["ShieldNumber"], 0);
    EXPECT_EQ(r["prefs"].value("UseShield", 0), 0);
}

// A death and a free revive inside a shield: once the shield is over the hero is open to
// the next power-ups again (here a turbo from the button).
TEST_F(E2EPower, AShieldThatOutlivesARevivePassesOnToTheNextPowerUp) {
    const char* script =
        "3.0 send GameManager GameStart\n"
        "3.5 send GameManager SetShield\n"
        "4.0 send Player Die\n"
        "5.0 send GameManager VideoRevive\n"
        "13.0 send GameManager SetTurbo\n";
    const auto r = run("revived", script,
                       {"--seconds", "13.5", "--pref", "ShieldNumber=2", "--pref", "TurboNumber=1"});
    ASSERT_TRUE(r.is_object());
    EXPECT_EQ(r["hero"]["isDead"], false);
    EXPECT_EQ(r["hero"]["Shield"], false);
    EXPECT_EQ(r["hero"]["Turbo"], true);
    EXPECT_EQ(r["hero"]["layer"], 12);
    EXPECT_EQ(r["prefs"]["TurboNumber"], 0);
}

TEST_F(E2EPower, TwoPaidRevivesCost20Then40) {
    const char* script =
        "2.3 send GameManager GameStart\n"
        "2.7 send Player Die\n"
        "3.5 send GameManager Revive\n"
        "4.5 send Player Die\n"
        "5.5 send GameManager Revive\n";
    // The report comes 0.3 s after the second revive has landed (5.5 + 0.4 s).
    const auto r = run("revive", script, {"--seconds", "6.2", "--pref", "currency_burgar=100"});
    ASSERT_TRUE(r.is_object());
    EXPECT_EQ(r["messages"]["GameManager"]["Revive"], 2);
    EXPECT_EQ(r["run"]["ReviveNumber"], 80);
    // Burgers the hero flew through between the revives are credited on top.
    const int earned = r["run"]["InPlayBurger"].get<int>();
    EXPECT_EQ(r["prefs"]["currency_burgar"], 100 - 20 - 40 + earned);
    EXPECT_EQ(r["hero"]["isDead"], false);
    EXPECT_EQ(r["hero"]["Direction"], 1);

    // Dead and not revived: frozen, heading 0, nothing paid.
    const char* dead = "2.3 send GameManager GameStart\n2.7 send Player Die\n";
    const auto d = run("dead", dead, {"--seconds", "4", "--pref", "currency_burgar=100"});
    ASSERT_TRUE(d.is_object());
    EXPECT_EQ(d["hero"]["isDead"], true);
    EXPECT_EQ(d["hero"]["Direction"], 0);
    EXPECT_EQ(d["hero"]["vx"], 0);
    EXPECT_EQ(d["run"]["ReviveNumber"], 20);
    EXPECT_EQ(d["prefs"]["currency_burgar"], 100 + d["run"]["InPlayBurger"].get<int>());
}

}  // namespace
