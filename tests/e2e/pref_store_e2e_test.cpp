// End-to-end runs of the roofhop binary on a store that another process holds: a second game
// on the same store, another program's lock during a run, and counters at the top of their
// range, read back from the report and from the file.
#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>

#include <chrono>
#include <random>
#include <thread>

#include "support/lock_holder.h"
#include "support/test_seed.h"
#include "tests/e2e/e2e_support.h"

namespace {

using e2e::readReport;
using e2e::runRoofhop;
using e2e::TempDir;
using testing_rig::LockHolder;
namespace fs = std::filesystem;

// Every value in the store file, as the report writes them.
nlohmann::json storeFile(const std::string& file) {
    nlohmann::json out = nlohmann::json::object();
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(db, "SELECT key, int_value, text_value FROM prefs", -1, &st,
                               nullptr) == SQLITE_OK) {
            while (sqlite3_step(st) == SQLITE_ROW) {
                const std::string key = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
                if (sqlite3_column_type(st, 1) == SQLITE_INTEGER)
                    out[key] = sqlite3_column_int(st, 1);
                else
                    out[key] = reinterpret_cast<const char*>(sqlite3_column_text(st, 2));
            }
        }
        sqlite3_finalize(st);
    }
    sqlite3_close(db);
    return out;
}

bool waitFor(const std::function<bool()>& done, double seconds) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (!done()) {
        if (std::chrono::steady_clock::now() > until) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

// A roofhop process running on its own (stdout and stderr to files in `dir`), waited for by
// `finish`.
class Running {
public:
    Running(const TempDir& dir, const std::string& tag, const std::vector<std::string>& args)
        : outFile_(dir.file("stdout-" + tag)), errFile_(dir.file("stderr-" + tag)) {
        pid_ = e2e::spawnProgram(ROOFHOP_BINARY, args, outFile_, errFile_);
        if (pid_ <= 0) pid_ = -1;
    }
    ~Running() {
        if (pid_ > 0) {
            ::kill(pid_, SIGKILL);
            finish();
        }
    }
    bool started() const { return pid_ > 0; }
    void signal(int sig) {
        if (pid_ > 0) ::kill(pid_, sig);
    }
    e2e::RunResult finish() {
        if (pid_ <= 0) return {};
        const pid_t pid = pid_;
        pid_ = -1;
        return e2e::waitForProgram(pid, outFile_, errFile_);
    }

private:
    pid_t pid_ = -1;
    std::string outFile_, errFile_;
};

class E2EPrefStore : public ::testing::Test {
protected:
    std::vector<std::string> game(const std::string& report, std::vector<std::string> more) {
        std::vector<std::string> args{"--headless", "--prefs", store, "--report", report};
        args.insert(args.end(), more.begin(), more.end());
        return args;
    }
    TempDir dir;
    const std::string store = dir.file("prefs.sqlite3");
};

// Two games on one store: the second is turned away with a message naming the store, the
// first runs on and everything it earned is on disk.
TEST_F(E2EPrefStore, ASecondGameOnTheSameStoreIsRefused) {
    Running firstGame(dir, "first",
                      game(dir.file("first.json"), {"--autoplay", "--seconds", "100000", "--pref",
                                                    "currency_burgar=500"}));
    ASSERT_TRUE(firstGame.started());
    // The first game holds the store once its lock file is there; wait until it has earned.
    const bool started = waitFor(
        [&] {
            return fs::exists(store + ".lock") &&
                   storeFile(store).value("currency_burgar", 0) > 500;
        },
        60);
    e2e::RunResult second;
    if (started)
        second = runRoofhop(dir, game(dir.file("second.json"), {"--autoplay", "--seconds", "5"}));
    // Stop the first game as a desktop would: it saves and exits normally.
    firstGame.signal(SIGTERM);
    const e2e::RunResult first = firstGame.finish();
    ASSERT_TRUE(started) << first.err;
    EXPECT_EQ(second.exitCode, 1) << second.err;
    EXPECT_NE(second.err.find("in use by another running Roofhop"), std::string::npos)
        << second.err;
    EXPECT_NE(second.err.find(store), std::string::npos) << second.err;
    EXPECT_FALSE(fs::exists(dir.file("second.json")));
    ASSERT_EQ(first.exitCode, 0) << first.err;
    const auto prefs = readReport(dir.file("first.json"))["prefs"];
    EXPECT_GT(prefs["currency_burgar"].get<int>(), 500);
    EXPECT_EQ(storeFile(store), prefs);
}

// Another program holds the store's lock through a whole run: every write of the run waits in
// memory, none is lost, and all of them reach the file once the lock goes while the game
// closes.
TEST_F(E2EPrefStore, ARunUnderAnotherProgramsLockLosesNothing) {
    ASSERT_EQ(runRoofhop(dir, game(dir.file("setup.json"), {"--seconds", "0.1"})).exitCode, 0);
    LockHolder holder(store);
    ASSERT_TRUE(holder.holding());
    Running run(dir, "locked", game(dir.file("locked.json"), {"--autoplay", "--seconds", "20"}));
    ASSERT_TRUE(run.started());
    // The report is written just before the store closes; let go of the lock then.
    const bool reported = waitFor([&] { return fs::exists(dir.file("locked.json")); }, 120);
    holder.letGo();
    holder.waitGone();
    const e2e::RunResult r = run.finish();
    ASSERT_TRUE(reported) << r.err;
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const auto prefs = readReport(dir.file("locked.json"))["prefs"];
    EXPECT_EQ(prefs["GamePlayed"], 1);
    EXPECT_GT(prefs["Tap"].get<int>(), 0);
    EXPECT_EQ(storeFile(store), prefs);
}

// Counters at the top of their range stay there; a character number no character has earns
// no bonus.
TEST_F(E2EPrefStore, CountersStopAtTheTopAndAnUnknownCharacterEarnsNoBonus) {
    const auto r = runRoofhop(
        dir, game(dir.file("top.json"),
                  {"--autoplay", "--seconds", "40", "--pref", "currency_burgar=2147483647",
                   "--pref", "Tap=2147483647", "--pref", "EarnBurger=2147483647"}));
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const auto top = readReport(dir.file("top.json"))["prefs"];
    EXPECT_EQ(top["currency_burgar"], 2147483647);
    // The tap count stopped at the top too: the achievement rules' first check (5 s into the
    // scene) found it at 101 or more, made a step of the tap achievements and started it again
    // from 0. Had it wrapped round to a negative number, no step would have been made.
    EXPECT_GE(top.value("social_steps_1", 0), 1);
    EXPECT_GE(top["Tap"].get<int>(), 0);
    EXPECT_LT(top["Tap"].get<int>(), 2147483647 - 1000);
    EXPECT_EQ(top["EarnBurger"], 2147483647);
    EXPECT_EQ(top["GamePlayed"], 1);
    EXPECT_EQ(storeFile(store), top);

    fs::remove(store);
    const auto sel = runRoofhop(dir, game(dir.file("sel.json"), {"--autoplay", "--seconds", "40",
                                                                 "--pref", "PlayerSelect=9999"}));
    ASSERT_EQ(sel.exitCode, 0) << sel.err;
    const auto prefs = readReport(dir.file("sel.json"))["prefs"];
    const int earn = prefs.value("EarnBurger", 0), big = prefs.value("EarnDoubleBurger", 0);
    // The same run from zero taps and earns, so the values above did meet additions.
    EXPECT_GT(prefs.value("Tap", 0), 0);
    ASSERT_GT(earn, 0);
    // Small burgers count 1 and pay 2, big ones count 3 and pay 6, as for character 0.
    EXPECT_EQ(prefs["currency_burgar"], 2 * (earn - 3 * big) + 6 * big);
}

// A game killed with SIGKILL at a random moment keeps everything another reader had seen
// committed, and the next game opens the store without a word (bench/store_kill9.py does the
// same a hundred times).
TEST_F(E2EPrefStore, AKilledGameLosesNothingAReaderSawCommitted) {
    const uint32_t seed = testsupport::testSeed();
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 rng(seed);
    std::uniform_int_distribution<int> pause(100, 400);  // ms of play before the kill
    for (int n = 0; n < 4; ++n) {
        SCOPED_TRACE("kill " + std::to_string(n + 1));
        Running running(dir, "kill" + std::to_string(n),
                        game(dir.file("none.json"), {"--autoplay", "--seconds", "100000"}));
        ASSERT_TRUE(running.started());
        nlohmann::json seen = nlohmann::json::object();
        const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(pause(rng));
        while (std::chrono::steady_clock::now() < until) {
            if (auto now = storeFile(store); !now.empty()) seen = now;
            std::this_thread::sleep_for(std::chrono::milliseconds(3));
        }
        running.signal(SIGKILL);
        const auto killed = running.finish();
        EXPECT_EQ(killed.err, "");
        const auto after = storeFile(store);
        for (const auto& [key, value] : seen.items()) {
            ASSERT_TRUE(after.contains(key)) << key;
            if (key == "GamePlayed" || key == "EarnBurger" || key == "BestScore")
                EXPECT_GE(after[key].get<int>(), value.get<int>()) << key;
        }
        const auto next = runRoofhop(dir, game(dir.file("next.json"), {"--seconds", "0.05"}));
        ASSERT_EQ(next.exitCode, 0) << next.err;
        EXPECT_EQ(next.err, "");
        const auto reread = readReport(dir.file("next.json"))["prefs"];
        for (const auto& [key, value] : after.items()) EXPECT_EQ(reread[key], value) << key;
    }
}

// A game a test starts without a store named keeps its store in the test's folder, never in
// the user's: two test runs at once (or the user's own game) would otherwise meet on it, and
// the second game would wait at its "in use" message for ever.
TEST(E2EPrefStoreHome, AWindowGameATestStartsKeepsItsStoreInTheTestsFolder) {
    TempDir dir;
    const auto r = runRoofhop(dir, {"--seconds", "3", "--setting", "links.open=false"},
                              {"SDL_VIDEODRIVER=dummy", "SDL_AUDIODRIVER=dummy"});
    if (r.exitCode == 1 && r.err.find("cannot open a window") != std::string::npos)
        GTEST_SKIP() << "no dummy video driver: " << r.err;
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_TRUE(std::filesystem::exists(dir.file("xdg-data/roofhop/prefs.sqlite3"))) << r.err;
}

}  // namespace
