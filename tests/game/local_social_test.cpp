// The desktop's social service: the record it keeps in the preference store, how it reads a
// broken record back, its persistence across launches, and the receiver in front of it.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/input/input.h"
#include "engine/store/pref_store.h"
#include "game/services/cb_social.h"
#include "game/services/local_social.h"

namespace {

namespace fs = std::filesystem;
using game::BoardEntry;
using game::LocalSocialRecord;

// Exercises the social record at three depths: directly over an engine's preference store, through
// messages sent to the object that carries the receiver, and across two engines that open the same
// preference file. The preference store is the shared state, so a second record built over it, or
// a raw key read, shows what an earlier call really saved. The helper drops the time texts and
// keeps the stored order, which lets one comparison check a board's content and its ranking
// together.
std::vector<int32_t> scores(const std::vector<BoardEntry>& board) {
    std::vector<int32_t> out;
    for (const auto& e : board) out.push_back(e.score);
    return out;
}

TEST(LocalSocialRecord, UnlocksOnlyRealAchievementsAndOnlyOnce) {
    eng::Engine engine;
    LocalSocialRecord record(engine.prefs());
    // The accepted numbers run from 1 to 23: both ends are unlocked below, while their outer
    // neighbours 0 and 24 are refused.
    for (int bad : {0, 24, -3}) EXPECT_FALSE(record.unlock(bad)) << bad;
    EXPECT_TRUE(record.unlock(1));
    EXPECT_TRUE(record.unlock(23));
    // The result means "newly unlocked", not "is unlocked", so a repeat gives false although the
    // achievement stays open.
    EXPECT_FALSE(record.unlock(23));
    EXPECT_TRUE(record.unlocked(23));
    EXPECT_FALSE(record.unlocked(22));
    EXPECT_EQ(record.unlockedCount(), 2);
    // Reading the raw key pins the stored form: one key per achievement number, holding 1.
    EXPECT_EQ(engine.prefs().getInt("social_achievement_23"), 1);
}

TEST(LocalSocialRecord, SteppedAchievementsUnlockWhenTheirStepsAreFull) {
    eng::Engine engine;
    LocalSocialRecord record(engine.prefs());
    const int need = LocalSocialRecord::stepsNeeded(1);
    // With a single step needed, the loop below would not run and the partial state would go
    // untested, so the test stops here instead.
    ASSERT_GT(need, 1);
    // Makes need - 1 calls, each of which adds a step but reports false, because true is kept for
    // the call that completes the achievement.
    for (int i = 1; i < need; ++i) EXPECT_FALSE(record.addSteps(1, 1));
    EXPECT_EQ(record.steps(1), need - 1);
    EXPECT_FALSE(record.unlocked(1));
    EXPECT_TRUE(record.addSteps(1, 1));
    EXPECT_TRUE(record.unlocked(1));
    EXPECT_FALSE(record.addSteps(1, 1));  // already complete
    // The refused extra step leaves the stored count at the full value instead of one beyond it.
    EXPECT_EQ(record.steps(1), need);

    // A huge step completes it without running past the full count.
    EXPECT_TRUE(record.addSteps(3, 1 << 30));
    // A step of 1073741824 is cut down to the full count, so the stored number stays within 0 and
    // stepsNeeded.
    EXPECT_EQ(record.steps(3), LocalSocialRecord::stepsNeeded(3));
    // Unlock-only achievements and empty steps take no steps.
    EXPECT_FALSE(record.addSteps(5, 1));
    EXPECT_FALSE(record.addSteps(2, 0));
    EXPECT_FALSE(record.addSteps(2, -4));
    EXPECT_EQ(record.steps(2), 0);
    // A refused step must not leave a key behind, not even one holding zero.
    EXPECT_FALSE(engine.prefs().has("social_steps_5"));
}

TEST(LocalSocialRecord, TheBoardKeepsTheTenBestDistinctScoresBestFirst) {
    eng::Engine engine;
    LocalSocialRecord record(engine.prefs());
    EXPECT_TRUE(record.board().empty());
    EXPECT_FALSE(record.post(0, "x"));
    EXPECT_FALSE(record.post(-5, "x"));
    EXPECT_TRUE(record.post(100, "a"));
    EXPECT_TRUE(record.post(50, "b"));
    EXPECT_TRUE(record.post(200, "c"));
    // The board has room for seven more rows here, so it is the equal score, not a lack of space,
    // that refuses this post.
    EXPECT_FALSE(record.post(100, "again"));  // the same best posted after every run
    EXPECT_EQ(scores(record.board()), (std::vector<int32_t>{200, 100, 50}));
    EXPECT_EQ(record.board()[1].when, "a");

    // Three rows are present already, so the seventh pass (71) fills the tenth row and the eighth
    // (81) pushes out 11, the lowest. Each post still returns true because its score found a
    // place.
    for (int s = 1; s <= 8; ++s) EXPECT_TRUE(record.post(10 * s + 1, "")) << s;  // 11 ... 81
    EXPECT_EQ(scores(record.board()),
              (std::vector<int32_t>{200, 100, 81, 71, 61, 51, 50, 41, 31, 21}));  // 11 fell off
    // The lowest row is now 21, so 15 has no place, and the refusal leaves the board as it was.
    EXPECT_FALSE(record.post(15, ""));  // below the tenth of a full board
    EXPECT_TRUE(record.post(999, "top"));
    EXPECT_EQ(scores(record.board()),
              (std::vector<int32_t>{999, 200, 100, 81, 71, 61, 51, 50, 41, 31}));
    EXPECT_EQ(record.board()[0].when, "top");
    // The time text moves with its score: 100 was second when "a" was checked before and is third
    // now that 999 stands above it.
    EXPECT_EQ(record.board()[2].when, "a");
}

TEST(LocalSocialRecord, ABrokenStoredRecordReadsAsWhatIsValidInIt) {
    eng::Engine engine;
    eng::PrefStore& p = engine.prefs();
    // Rows out of order, a duplicate, negatives, a text where a score belongs, steps out of
    // range, an unlock flag that is not 1.
    p.setInt("social_best_0", 40);
    // Rows 1 and 3 hold the same score and come after a lower one, so reading has to sort as well
    // as drop the repeat.
    p.setInt("social_best_1", 300);
    p.setInt("social_best_2", -7);
    p.setInt("social_best_3", 300);
    p.setString("social_best_4", "lots");
    p.setInt("social_best_5", 90);
    p.setString("social_best_time_5", "not a date");
    p.setInt("social_steps_1", -50);
    p.setInt("social_steps_2", 1 << 30);
    p.setInt("social_achievement_7", 12);
    LocalSocialRecord record(p);
    // Of the six rows, -7, the second 300 and the text are dropped. 90 stays although its time
    // text is no date: a bad time does not cost the score.
    EXPECT_EQ(scores(record.board()), (std::vector<int32_t>{300, 90, 40}));
    EXPECT_EQ(record.steps(1), 0);
    // Steps are clamped on reading at both ends: -50 reads as 0 above, and the huge count reads as
    // the full count.
    EXPECT_EQ(record.steps(2), LocalSocialRecord::stepsNeeded(2));
    EXPECT_FALSE(record.unlocked(7));
    // The next post writes the board back clean.
    EXPECT_TRUE(record.post(120, "w"));
    EXPECT_EQ(scores(record.board()), (std::vector<int32_t>{300, 120, 90, 40}));
    // The four valid scores now fill rows 0 to 3, so 40 has moved from row 0 to row 3, over the
    // old duplicate. Row 4, which held the text, reads as 0.
    EXPECT_EQ(p.getInt("social_best_3"), 40);
    EXPECT_EQ(p.getInt("social_best_4"), 0);
}

// A service that notes what it was asked.
struct FakeService : game::SocialService {
    // One list for all calls keeps their order as well as their arguments, so a single comparison
    // covers the whole exchange.
    std::vector<std::string> calls;
    void postScore(int32_t s) override { calls.push_back("post " + std::to_string(s)); }
    void unlockAchievement(int n) override { calls.push_back("unlock " + std::to_string(n)); }
    void incrementAchievement(int n, int k) override {
        calls.push_back("step " + std::to_string(n) + " by " + std::to_string(k));
    }
    void showLeaderboard() override { calls.push_back("board"); }
    void showAchievements() override { calls.push_back("achievements"); }
};

TEST(CBSocial, HandsEveryMessageToItsService) {
    eng::Engine engine;
    eng::SceneObject* o = engine.create("CBSocial");
    auto* social = o->add<game::CBSocial>();
    ASSERT_NE(social->service(), nullptr);  // the local provider by default
    auto fake = std::make_unique<FakeService>();
    // The plain pointer has to be taken before the move below empties the unique_ptr. It is good
    // for as long as the receiver keeps the service.
    FakeService* seen = fake.get();
    social->setService(std::move(fake));
    o->send("PostLeaderboardScore", 120);
    o->send("UnlockAchievement", 4);
    // The message carries the achievement number alone; the receiver supplies the step count of 1.
    o->send("IncrementingAchievement", 2);
    o->send("ShowLeaderboard");
    o->send("ShowAchievement");
    o->send("Login", 1);
    // "Login" leaves no entry: the receiver takes the message without passing it to the service.
    EXPECT_EQ(seen->calls, (std::vector<std::string>{"post 120", "unlock 4", "step 2 by 1",
                                                     "board", "achievements"}));
    EXPECT_TRUE(o->persistent());
}

// Notes what the local provider tells the panels.
class BoardsProbe : public eng::Behaviour {
public:
    static void describe(eng::TypeBuilder<BoardsProbe>& t) {
        // Each operation is bound to a message name, so the probe hears what is sent to its object
        // without the real panels.
        t.op("OpenLeaderboard", [](BoardsProbe& b, const eng::MsgArg&) { b.got.push_back("board"); });
        t.op("OpenAchievements",
             [](BoardsProbe& b, const eng::MsgArg&) { b.got.push_back("achievements"); });
        t.op("AchievementUnlocked", [](BoardsProbe& b, const eng::MsgArg& a) {
            b.got.push_back("unlocked " + std::to_string(a.asInt()));
        });
    }
    std::vector<std::string> got;
};
// Constructed at namespace scope, so the type is registered before a test body adds it to an
// object.
const eng::Registrar<BoardsProbe> registerBoardsProbe("BoardsProbe");

TEST(LocalSocial, ShowsThePanelsAndAnnouncesOnlyNewUnlocks) {
    eng::Engine engine;
    eng::SceneObject* o = engine.create("CBSocial");
    o->add<game::CBSocial>();
    // Without the panels (the start-up scene) the messages change the record only.
    o->send("UnlockAchievement", 9);
    o->send("ShowLeaderboard");
    // The probe joins after achievement 9 was unlocked, so the repeat below shows that a known
    // unlock is not announced late either.
    auto* boards = engine.create("SocialBoards")->add<BoardsProbe>();
    o->send("UnlockAchievement", 9);  // known already
    o->send("UnlockAchievement", 10);
    // Sends exactly the number of steps needed, so the last pass alone completes achievement 1 and
    // announces it.
    for (int i = 0; i < LocalSocialRecord::stepsNeeded(1); ++i) o->send("IncrementingAchievement", 1);
    o->send("IncrementingAchievement", 1);  // complete already
    o->send("ShowLeaderboard");
    o->send("ShowAchievement");
    EXPECT_EQ(boards->got,
              (std::vector<std::string>{"unlocked 10", "unlocked 1", "board", "achievements"}));
    // A fresh record over the same store sees the unlock made while no panel existed.
    EXPECT_TRUE(LocalSocialRecord(engine.prefs()).unlocked(9));
}

TEST(LocalSocial, TheRecordOutlivesTheLaunch) {
    std::string tmpl = (fs::temp_directory_path() / "roofhop-social-XXXXXX").string();
    // mkdtemp writes the final name over the X characters in place, so it needs the writable
    // buffer, and the file path may be built from tmpl only afterwards.
    ASSERT_NE(::mkdtemp(tmpl.data()), nullptr);
    const std::string file = (fs::path(tmpl) / "prefs.sqlite3").string();
    {
        eng::EngineOptions eo;
        eo.prefsPath = file;
        // The inner block ends this engine's life before the second one opens the same file, as a
        // real relaunch would.
        eng::Engine engine(eo);
        eng::SceneObject* o = engine.create("CBSocial");
        o->add<game::CBSocial>();
        o->send("PostLeaderboardScore", 77);
        o->send("PostLeaderboardScore", 140);
        o->send("UnlockAchievement", 8);
        o->send("IncrementingAchievement", 2);
    }
    {
        eng::EngineOptions eo;
        eo.prefsPath = file;
        eng::Engine engine(eo);
        LocalSocialRecord record(engine.prefs());
        EXPECT_EQ(scores(record.board()), (std::vector<int32_t>{140, 77}));
        // The service supplies the time text itself, so the test can ask only that there is one.
        EXPECT_FALSE(record.board()[0].when.empty());
        EXPECT_TRUE(record.unlocked(8));
        EXPECT_EQ(record.steps(2), 1);
        // Achievement 2 has one step but is not complete, so it does not count as unlocked.
        EXPECT_EQ(record.unlockedCount(), 1);
    }
    // The error_code overload keeps a failed cleanup from throwing out of the test.
    std::error_code ec;
    fs::remove_all(tmpl, ec);
}

}  // namespace
