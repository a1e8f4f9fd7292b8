// The leaderboard and achievements panels of the game scene, filled from the local record.
// Runs on the real game scene, so the authored rows, pages and animations are the ones tested.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "engine/audio/audio.h"
#include "engine/core/engine.h"
#include "engine/input/input.h"
#include "engine/store/pref_store.h"
#include "engine/ui/text.h"
#include "game/core/game_manager.h"
#include "game/menus/menu_manager.h"
#include "game/menus/social_boards.h"
#include "game/services/local_social.h"

namespace {

// Every frame the rig runs lasts this long, so frame counts in the tests turn into seconds by
// dividing by 60: 12 frames are 0.2 s.
constexpr float kFrame = 1.0f / 60.0f;
using game::LocalSocialRecord;
using game::SocialBoards;

// Holds a whole engine for one test. The boards pointer is borrowed from the loaded scene, so it
// is good only while the rig lives, and it stays null when the object or its component is not
// found. That is why each test asserts on it before using it.
struct SceneRig {
    eng::Engine engine;
    SocialBoards* boards = nullptr;

    SceneRig() {
        engine.loadSceneNow(1);
        eng::SceneObject* o = engine.findByName("SocialBoards");
        if (o) boards = o->get<SocialBoards>();
        frames(1);
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) {
            // Input has to begin its frame before the engine steps, once per step. The back-key
            // test below does the same pair by hand, because a key event has to go between the two
            // calls.
            engine.input().beginFrame();
            engine.frame(kFrame);
        }
    }
    static std::string text(eng::SceneObject* o, const char* child) {
        eng::SceneObject* c = o ? o->child(child) : nullptr;
        auto* t = c ? c->get<eng::Text>() : nullptr;
        // A missing child or text component reads as a marker instead of crashing, and the marker
        // differs from a label that exists but is empty.
        return t ? t->text() : "<none>";
    }
    // Null counts as not shown, so the result of child() or get() can be passed in unchecked.
    static bool active(eng::SceneObject* o) { return o && o->activeSelf(); }
};

TEST(SocialBoards, TheSceneAuthorsTwentyThreeDistinctAchievementsOverPages) {
    SceneRig rig;
    ASSERT_NE(rig.boards, nullptr);
    ASSERT_EQ(rig.boards->AchievementRows.size(), size_t(game::kAchievementCount));
    ASSERT_GE(rig.boards->AchievementPages.size(), 2u);
    std::set<std::string> names;
    for (auto& row : rig.boards->AchievementRows) {
        ASSERT_TRUE(row);
        for (const char* look : {"Lit", "Dark"}) {
            eng::SceneObject* l = row->child(look);
            ASSERT_NE(l, nullptr) << row->path();
            EXPECT_FALSE(SceneRig::text(l, "Name").empty());
            EXPECT_FALSE(SceneRig::text(l, "Desc").empty());
        }
        // Equal names fall together in the set, so two rows sharing a name leave it smaller than
        // the achievement count checked after the loop.
        names.insert(SceneRig::text(row->child("Lit"), "Name"));
    }
    EXPECT_EQ(names.size(), size_t(game::kAchievementCount));
    EXPECT_EQ(rig.boards->BoardRows.size(), size_t(game::kBoardSize));
}

TEST(SocialBoards, TheAchievementsPanelLightsTheUnlockedOnesAndPages) {
    SceneRig rig;
    ASSERT_NE(rig.boards, nullptr);
    // Writes to the engine's own pref store, which is where the panel finds the record when it is
    // opened.
    LocalSocialRecord record(rig.engine.prefs());
    record.unlock(4);
    record.unlock(23);
    record.addSteps(1, 2);
    rig.boards->OpenAchievements();
    EXPECT_TRUE(rig.boards->achievementsOpen());
    EXPECT_TRUE(SceneRig::active(rig.boards->AchievementHolder.get()));
    for (int n = 1; n <= game::kAchievementCount; ++n) {
        eng::SceneObject* row = rig.boards->AchievementRows[n - 1].get();
        // Achievement numbers start at 1 and rows at 0, so number 4 is AchievementRows[3]. Each
        // row must show exactly one of its two looks.
        const bool on = n == 4 || n == 23;
        EXPECT_EQ(SceneRig::active(row->child("Lit")), on) << n;
        EXPECT_EQ(SceneRig::active(row->child("Dark")), !on) << n;
    }
    // Two steps of the first tap goal, told in taps as its description counts them.
    const std::string need = std::to_string(LocalSocialRecord::stepsNeeded(1) * 100);
    EXPECT_EQ(SceneRig::text(rig.boards->AchievementRows[0]->child("Dark"), "Progress"),
              "200/" + need);
    // Achievement 1 has progress but is not finished, so it does not count among the unlocked.
    EXPECT_EQ(rig.boards->UnlockedText->text(), "2/23");

    // Pages: the first shows, the arrows show only where there is somewhere to go.
    const int pages = int(rig.boards->AchievementPages.size());
    // True only when page p is shown and every other page is hidden, so two pages shown together
    // fail as well as none.
    auto onlyPage = [&](int p) {
        for (int i = 0; i < pages; ++i)
            if (SceneRig::active(rig.boards->AchievementPages[i].get()) != (i == p)) return false;
        return true;
    };
    EXPECT_TRUE(onlyPage(0));
    EXPECT_FALSE(SceneRig::active(rig.boards->PrevPageButton.get()));
    EXPECT_TRUE(SceneRig::active(rig.boards->NextPageButton.get()));
    for (int i = 0; i < pages + 2; ++i) rig.boards->NextPage();  // runs into the last page
    EXPECT_EQ(rig.boards->page(), pages - 1);
    EXPECT_TRUE(onlyPage(pages - 1));
    EXPECT_FALSE(SceneRig::active(rig.boards->NextPageButton.get()));
    // page() counts from 0 but the label from 1: with three pages the last is page() 2 and reads
    // "3/3".
    EXPECT_EQ(rig.boards->PageText->text(), std::to_string(pages) + "/" + std::to_string(pages));
    rig.boards->PrevPage();
    EXPECT_TRUE(onlyPage(pages - 2));

    // Closing plays the move out and then hides the panel; opening again starts on page 1.
    const auto clicks = [&] { return rig.engine.messageCounts().at("AudioManager").at("ButtonClick"); };
    // Opening and paging may have clicked already, so the count is compared with this baseline and
    // not with a fixed number.
    const int before = clicks();
    rig.boards->CloseAchievements();
    rig.boards->CloseAchievements();  // a second press while it closes does nothing
    EXPECT_EQ(clicks(), before + 1);
    rig.frames(12);  // 0.2 s
    EXPECT_TRUE(SceneRig::active(rig.boards->AchievementHolder.get()));
    // That makes 20 frames, about 0.33 s, since the close. The holder still shows at 0.2 s and
    // must be gone by now.
    rig.frames(8);
    EXPECT_FALSE(SceneRig::active(rig.boards->AchievementHolder.get()));
    EXPECT_FALSE(rig.boards->achievementsOpen());
    // Unlocked after the first opening, so its row can light only if opening reads the record
    // again.
    record.unlock(5);
    rig.boards->OpenAchievements();
    EXPECT_TRUE(onlyPage(0));
    EXPECT_TRUE(SceneRig::active(rig.boards->AchievementRows[4]->child("Lit")));
}

TEST(SocialBoards, TheLeaderboardListsThePostedScoresOrSaysThereAreNone) {
    SceneRig rig;
    ASSERT_NE(rig.boards, nullptr);
    rig.boards->OpenLeaderboard();
    EXPECT_TRUE(SceneRig::active(rig.boards->BoardEmpty.get()));
    for (auto& row : rig.boards->BoardRows) EXPECT_FALSE(SceneRig::active(row.get()));
    rig.boards->CloseLeaderboard();
    // Gives the closing move time to end, so the next opening starts from a closed panel.
    rig.frames(20);

    LocalSocialRecord record(rig.engine.prefs());
    record.post(120, "12/24/2026 3:20:00 AM");
    record.post(379, "1/2/2027 11:05:09 PM");
    record.post(48, "garbage");
    rig.boards->OpenLeaderboard();
    EXPECT_FALSE(SceneRig::active(rig.boards->BoardEmpty.get()));
    // Posted as 120, 379, 48 but listed from the highest score down. The stamps are month first,
    // so 12/24/2026 reads 24 DEC 2026. A stamp that is no date keeps its score and leaves the date
    // blank.
    const char* expected[][3] = {{"1", "379", "2 JAN 2027"}, {"2", "120", "24 DEC 2026"},
                                 {"3", "48", ""}};
    for (int k = 0; k < game::kBoardSize; ++k) {
        eng::SceneObject* row = rig.boards->BoardRows[k].get();
        EXPECT_EQ(SceneRig::active(row), k < 3) << k;
        if (k >= 3) continue;
        EXPECT_EQ(SceneRig::text(row, "Rank"), expected[k][0]);
        EXPECT_EQ(SceneRig::text(row, "Score"), expected[k][1]);
        EXPECT_EQ(SceneRig::text(row, "When"), expected[k][2]);
    }
    // One panel at a time.
    rig.boards->OpenAchievements();
    // The leaderboard is still open here, so the request is refused; it does not swap the panels.
    EXPECT_FALSE(rig.boards->achievementsOpen());
}

TEST(SocialBoards, NothingOpensDuringAFlightButTheGameOverScreenMay) {
    SceneRig rig;
    ASSERT_NE(rig.boards, nullptr);
    // Enabled and not in game over is a run under way. Both flags are static, so they are shared
    // with the scene and with the other tests.
    game::GameManager::Enable = true;
    game::GameManager::InGameOver = false;
    rig.boards->OpenLeaderboard();
    rig.boards->OpenAchievements();
    EXPECT_FALSE(rig.boards->leaderboardOpen());
    EXPECT_FALSE(rig.boards->achievementsOpen());
    game::GameManager::InGameOver = true;
    rig.boards->OpenLeaderboard();
    EXPECT_TRUE(rig.boards->leaderboardOpen());
    // Static flags outlive the rig; without the reset a later test in the same process would start
    // in game over.
    game::GameManager::ResetRunState();
}

TEST(SocialBoards, UnlocksAreAnnouncedOneBannerAtATimeAndWaitForAnOpenPanel) {
    SceneRig rig;
    ASSERT_NE(rig.boards, nullptr);
    eng::SceneObject* toast = rig.boards->Toast.get();
    ASSERT_NE(toast, nullptr);
    const std::string name5 = SceneRig::text(rig.boards->AchievementRows[4]->child("Lit"), "Name");
    const std::string name9 = SceneRig::text(rig.boards->AchievementRows[8]->child("Lit"), "Name");
    const std::string name12 = SceneRig::text(rig.boards->AchievementRows[11]->child("Lit"), "Name");
    // Counts over everything played since the rig was made, so the expected number grows from
    // banner to banner.
    auto chimes = [&] {
        int n = 0;
        for (const auto& p : rig.engine.audio().played())
            if (p.clip == "achievement" && p.source == "AudioManager") ++n;
        return n;
    };
    // The banner is checked only after a frame has run; this is what lets several unlocks of one
    // frame gather into one banner, as with 13 to 15 below.
    rig.boards->AchievementUnlocked(5);
    rig.frames(1);
    EXPECT_TRUE(SceneRig::active(toast));
    EXPECT_EQ(rig.boards->ToastText->text(), name5);
    EXPECT_EQ(chimes(), 1);  // through the sound controller's source, which the switch mutes
    // Two more while the first shows: one banner for both after it.
    rig.boards->AchievementUnlocked(9);
    rig.boards->AchievementUnlocked(12);
    EXPECT_EQ(rig.boards->ToastText->text(), name5);
    // The banner's time in frames, plus two for the cut to a whole number and the change to the
    // next banner. A time of 3 s would give 182 frames.
    rig.frames(int(SocialBoards::kToastTime * 60) + 2);
    // A shared banner carries the name of the first unlock waiting, here 9, and the caption counts
    // them all.
    EXPECT_EQ(rig.boards->ToastText->text(), name9);
    EXPECT_EQ(rig.boards->ToastCaption->text(), "2 ACHIEVEMENTS UNLOCKED");
    EXPECT_EQ(chimes(), 2);  // one chime a banner
    rig.frames(int(SocialBoards::kToastTime * 60) + 2);
    EXPECT_FALSE(SceneRig::active(toast));

    // Unlocks of one frame (one check) share the first banner.
    rig.boards->AchievementUnlocked(13);
    rig.boards->AchievementUnlocked(14);
    rig.boards->AchievementUnlocked(15);
    rig.frames(1);
    EXPECT_EQ(rig.boards->ToastText->text(),
              SceneRig::text(rig.boards->AchievementRows[12]->child("Lit"), "Name"));
    EXPECT_EQ(rig.boards->ToastCaption->text(), "3 ACHIEVEMENTS UNLOCKED");
    rig.frames(int(SocialBoards::kToastTime * 60) + 2);
    EXPECT_FALSE(SceneRig::active(toast));

    // While a panel is open the banner waits, and shows once it has closed.
    rig.boards->OpenAchievements();
    rig.boards->AchievementUnlocked(7);
    EXPECT_FALSE(SceneRig::active(toast));
    rig.frames(60);
    EXPECT_FALSE(SceneRig::active(toast));
    rig.boards->CloseAchievements();
    // Long enough for the panel to finish closing and the banner to come up, yet short enough that
    // the banner is still showing.
    rig.frames(60);
    EXPECT_TRUE(SceneRig::active(toast));
    const std::string name7 = SceneRig::text(rig.boards->AchievementRows[6]->child("Lit"), "Name");
    EXPECT_EQ(rig.boards->ToastText->text(), name7);
    EXPECT_EQ(rig.boards->ToastCaption->text(), "ACHIEVEMENT UNLOCKED");
    // Numbers that name no achievement are ignored: nothing more follows.
    rig.boards->AchievementUnlocked(0);
    rig.boards->AchievementUnlocked(99);
    rig.frames(int(SocialBoards::kToastTime * 60) + 2);
    EXPECT_FALSE(SceneRig::active(toast));
}

}  // namespace

namespace {

TEST(SocialBoards, TheBackKeyClosesAnOpenPanelInsteadOfOpeningTheExitPrompt) {
    SceneRig rig;
    ASSERT_NE(rig.boards, nullptr);
    eng::SceneObject* menus = rig.engine.findByName("MenuManager");
    ASSERT_NE(menus, nullptr);
    eng::SceneObject* settings = menus->get<game::MenuManager>()->SettingMenuHolder.get();
    ASSERT_NE(settings, nullptr);
    // Presses and releases in two separate frames. Each event goes in after beginFrame and before
    // the frame that is to see it.
    auto escape = [&] {
        rig.engine.input().beginFrame();
        rig.engine.input().keyDown(eng::Key::Escape);
        rig.engine.frame(kFrame);
        rig.engine.input().beginFrame();
        rig.engine.input().keyUp(eng::Key::Escape);
        rig.engine.frame(kFrame);
    };
    rig.frames(60);
    rig.boards->OpenAchievements();
    escape();
    // With the two frames of the key press this makes 26, more than the 20 within which the panel
    // is hidden after a close.
    rig.frames(24);
    EXPECT_FALSE(rig.boards->achievementsOpen());
    EXPECT_FALSE(SceneRig::active(rig.boards->AchievementHolder.get()));
    EXPECT_FALSE(settings->activeSelf()) << "the exit prompt stayed shut";
    // With no panel open the back key is the exit prompt's again.
    escape();
    // Also shows that the key was working all along: the first press was used up by the panel.
    EXPECT_TRUE(settings->activeSelf());
}

}  // namespace
