// The menu flow: the scene-load routine, the labels, run start, power-up buttons, pause,
// resume, restart, focus loss and the loading text.
#include <gtest/gtest.h>

#include <string>

#include "game/menus/loading_text.h"
#include "support/menu_rig.h"

using game::GameManager;
using menu_rig::MenuRig;
using menu_rig::Options;

namespace {

float alphaOf(const eng::Text* t) {
    return t->color().a;
}

// The values go into the store before the first frame because the start routine reads them as that
// frame runs. A value stored later reaches the burger label only with the half-second refresh, as
// ScoreUpdate shows.
TEST(MenuStart, ShowsTheStoredScoresAndBurgersAndHidesTheLoadingText) {
    MenuRig rig;
    rig.store("LastScore", 17);
    rig.store("BestScore", 42);
    rig.store("currency_burgar", 135);
    rig.frames(1);
    EXPECT_EQ(rig.lastScore->text(), "17");
    EXPECT_EQ(rig.bestScore->text(), "42");
    EXPECT_EQ(rig.burgers->text(), "135");
    EXPECT_EQ(rig.menus->mainMenuAnimator()->currentState(), "idle");
    EXPECT_FLOAT_EQ(alphaOf(rig.loadingText), 0);
    // The text is hidden through its alpha alone, so red still reads 1 and raising the alpha is
    // enough to show it again.
    EXPECT_FLOAT_EQ(rig.loadingText->color().r, 1);  // colour kept
}

TEST(MenuStart, AFreshInstallShowsZerosAndOpensNoPrompt) {
    MenuRig rig;
    rig.frames(10);
    EXPECT_EQ(rig.lastScore->text(), "0");
    EXPECT_EQ(rig.bestScore->text(), "0");
    EXPECT_FALSE(rig.menus->settingActive());
    EXPECT_FALSE(rig.settingMenu->activeSelf());
    EXPECT_EQ(rig.messages("AudioManager", "ButtonClick"), 0);
}

// With the page at alpha 0.4 the text must outlast the half second. The checks sit on either side
// of it: 1 + 27 = 28 frames is 0.47 s, and 6 more make 34 frames, or 0.57 s.
TEST(MenuStart, AWhitePageStillShowingHoldsTheLoadingTextHalfASecond) {
    MenuRig rig(Options{.whitePageAlpha = 0.4f});
    rig.frames(1);
    rig.frames(27);  // 0.47 s
    EXPECT_FLOAT_EQ(alphaOf(rig.loadingText), 1);
    rig.frames(6);
    EXPECT_FLOAT_EQ(alphaOf(rig.loadingText), 0);
}

TEST(MenuStart, WithoutTheStartUpCanvasTheMenusStillStart) {
    MenuRig rig(Options{.startUpCanvas = false});
    rig.store("BestScore", 5);
    rig.frames(3);
    EXPECT_EQ(rig.bestScore->text(), "5");
}

// Counts next to 3, 15, 32 and 60 are tried as well, so a prompt that opened from a count onwards,
// rather than exactly at it, would fail at 4, 16, 33 or 61.
TEST(MenuStart, RateUsPromptsOpenOnlyAtTheirPlayCounts) {
    struct Case {
        int played;
        const char* tab;  // null: no prompt
    };
    const Case cases[] = {{0, nullptr},      {2, nullptr},      {3, "RateUsFirstTab"},
                          {4, nullptr},      {14, nullptr},     {15, "RateUsTab"},
                          {16, nullptr},     {32, "RateUsTab"}, {33, nullptr},
                          {60, "RateUsTab"}, {61, nullptr}};
    for (const Case& c : cases) {
        SCOPED_TRACE("GamePlayed " + std::to_string(c.played));
        // Each count gets a rig of its own, with the count stored before the first frame, so no
        // open prompt carries over from the case before.
        MenuRig rig;
        rig.store("GamePlayed", c.played);
        rig.frames(2);
        EXPECT_FLOAT_EQ(alphaOf(rig.loadingText), 0);
        if (!c.tab) {
            // Five more frames give a prompt that opens late the chance to show itself.
            rig.frames(5);
            EXPECT_FALSE(rig.menus->settingActive());
            EXPECT_FALSE(rig.settingMenu->activeSelf());
            continue;
        }
        EXPECT_TRUE(rig.menus->settingActive());
        EXPECT_TRUE(rig.settingMenu->activeSelf());
        EXPECT_EQ(rig.menus->settingMenuAnimator()->currentState(), "Come");
        EXPECT_EQ(rig.messages("AudioManager", "ButtonClick"), 1);
        // Comparing each tab's state with whether its name is the expected one checks both sides
        // at once: the wanted tab is open and the other five are closed.
        for (eng::SceneObject* tab : {rig.settingTab, rig.rateUsTab, rig.rateUsFirstTab,
                                      rig.popUpTab, rig.creditsTab, rig.exitTab})
            EXPECT_EQ(tab->activeSelf(), tab->name() == c.tab) << tab->name();
    }
}

// The refresh falls between the checks: 28 frames (0.47 s) still show the old labels, 31 frames
// (0.52 s) the new ones. The second round does the same around one second, with 58 frames (0.97 s)
// and 61 (1.02 s), which proves that the call repeats.
TEST(ScoreUpdate, RefreshesScoreAndBurgersEveryHalfSecond) {
    MenuRig rig;
    rig.frames(1);
    GameManager::Score = 12;
    rig.store("currency_burgar", 7);
    rig.frames(27);  // 0.47 s after the load
    EXPECT_EQ(rig.score->text(), "");
    EXPECT_EQ(rig.burgers->text(), "0");
    rig.frames(3);
    EXPECT_EQ(rig.score->text(), "12");
    EXPECT_EQ(rig.burgers->text(), "7");
    GameManager::Score = 30;
    rig.frames(27);
    EXPECT_EQ(rig.score->text(), "12");
    rig.frames(3);
    EXPECT_EQ(rig.score->text(), "30");
}

// Times count from GameStart. The play menu comes in between 0.45 and 0.55 s, the main menu is
// switched off and the finger on by 1.05 s, and the finger goes between 4.45 and 4.55 s.
TEST(RunStart, MainMenuLeavesAndThePlayMenuArrivesHalfASecondLater) {
    MenuRig rig;
    rig.store("ShieldNumber", 0);
    rig.store("TurboNumber", 2);
    rig.frames(1);
    rig.manager->GameStart();
    EXPECT_EQ(rig.menus->mainMenuAnimator()->currentState(), "GoUp");
    EXPECT_EQ(rig.menus->playMenuAnimator()->currentState(), "Hidden");
    rig.seconds(0.45f);
    EXPECT_EQ(rig.menus->playMenuAnimator()->currentState(), "Hidden");
    rig.seconds(0.1f);
    EXPECT_EQ(rig.menus->playMenuAnimator()->currentState(), "GoDown");
    EXPECT_TRUE(rig.mainMenu->activeSelf());
    EXPECT_FALSE(rig.helpFinger->activeSelf());
    rig.seconds(0.5f);  // 1.05 s
    EXPECT_FALSE(rig.mainMenu->activeSelf());
    EXPECT_TRUE(rig.helpFinger->activeSelf());
    // Only the turbo button shows, with its count.
    EXPECT_FALSE(rig.shield->enabled());
    // A stock of zero disables the count label together with its button, so no "0" is drawn.
    EXPECT_FALSE(rig.shieldCount->enabled());
    EXPECT_TRUE(rig.turbo->enabled());
    EXPECT_TRUE(rig.turboCount->enabled());
    EXPECT_EQ(rig.turboCount->text(), "2");
    rig.seconds(3.4f);
    EXPECT_TRUE(rig.helpFinger->activeSelf());
    rig.seconds(0.1f);
    EXPECT_FALSE(rig.helpFinger->activeSelf());
}

TEST(PowerUpButtons, FadeInBy0_05AFrameFromTheirAuthoredAlpha) {
    MenuRig rig;
    rig.store("ShieldNumber", 3);
    rig.frames(1);
    // Called directly, without a run start. The first step of the fade is taken inside the call,
    // so alpha is 0.05 before another frame has run.
    rig.menus->ShowPuwerUps();
    EXPECT_EQ(rig.shieldCount->text(), "3");
    EXPECT_NEAR(rig.shield->color().a, 0.05f, 1e-5f);
    EXPECT_NEAR(alphaOf(rig.shieldCount), 0.05f, 1e-5f);
    rig.frames(1);
    EXPECT_NEAR(rig.shield->color().a, 0.10f, 1e-5f);
    // Full alpha takes 1 / 0.05 = 20 steps. Thirty more frames go well past that, so the check
    // also shows that alpha stops at 1.
    rig.frames(30);
    EXPECT_FLOAT_EQ(rig.shield->color().a, 1);
    EXPECT_FLOAT_EQ(alphaOf(rig.shieldCount), 1);
    EXPECT_FLOAT_EQ(rig.turbo->color().a, 0);  // no stock, no fade
    EXPECT_FALSE(rig.turbo->enabled());

    rig.menus->HidePuwerUps();
    for (bool on : {rig.shield->enabled(), rig.shieldCount->enabled(), rig.turbo->enabled(),
                    rig.turboCount->enabled()})
        EXPECT_FALSE(on);
}

// The pause comes two frames after GameStart, while the half-second wait for the play menu is
// still pending. That wait has to freeze, then finish after Resume without replaying the menu's
// entrance.
TEST(Pause, StopsTheLabelsTheWaitsAndTheRepeatingCallsUntilResume) {
    MenuRig rig;
    rig.frames(1);
    rig.manager->GameStart();
    rig.frames(2);
    rig.manager->Pause();
    EXPECT_FLOAT_EQ(rig.engine.clock().timeScale(), 0);
    EXPECT_TRUE(GameManager::InMenu);
    EXPECT_TRUE(rig.pauseMenu->activeSelf());
    EXPECT_EQ(rig.messages("AudioManager", "ButtonClick"), 1);

    GameManager::Score = 99;
    // Frames go on running at time scale 0. At normal speed three seconds would hold about six
    // label refreshes.
    rig.seconds(3);
    EXPECT_EQ(rig.score->text(), "");  // no repeating call ran
    // Paused before the play menu came in: the run's screen is shown at once (not the
    // main menu frozen on its way out), while the waits stand still.
    EXPECT_FALSE(rig.mainMenu->activeSelf());
    EXPECT_EQ(rig.menus->playMenuAnimator()->currentState(), "Shown");
    EXPECT_FALSE(rig.helpFinger->activeSelf());

    rig.manager->Resume();
    EXPECT_FLOAT_EQ(rig.engine.clock().timeScale(), 1);
    EXPECT_FALSE(rig.pauseMenu->activeSelf());
    EXPECT_TRUE(GameManager::InMenu);  // the resuming press must not reach the hero
    // Resume puts off both the click and the clearing of InMenu to the next frame, so the count is
    // still the one from Pause.
    EXPECT_EQ(rig.messages("AudioManager", "ButtonClick"), 1);
    rig.frames(1);
    EXPECT_FALSE(GameManager::InMenu);
    EXPECT_EQ(rig.messages("AudioManager", "ButtonClick"), 2);

    rig.seconds(0.55f);
    EXPECT_EQ(rig.score->text(), "99");
    EXPECT_EQ(rig.menus->playMenuAnimator()->currentState(), "Shown");  // not brought in again
    // This takes the run past the one-second wait that switches the main menu off, which must
    // leave it hidden.
    rig.seconds(0.5f);
    EXPECT_FALSE(rig.mainMenu->activeSelf());
}

TEST(Restart, FromThePausePanelReloadsTheSceneAfterHalfASecond) {
    MenuRig rig(Options{.tinyScenes = true});
    rig.frames(1);
    rig.manager->Pause();
    rig.frames(10);
    // Loads are compared with this starting count, so any made while the rig was set up do not
    // matter.
    const int loads = rig.engine.sceneLoads();
    rig.manager->Restart();
    // Pause left the time scale at 0, where the menus' waits stand still. Restart sets it back to
    // 1 at once, ahead of the half-second wait for the reload.
    EXPECT_FLOAT_EQ(rig.engine.clock().timeScale(), 1);
    EXPECT_FLOAT_EQ(alphaOf(rig.loadingText), 1);
    EXPECT_EQ(rig.messages("AudioManager", "ButtonClick"), 2);
    rig.seconds(0.45f);
    EXPECT_EQ(rig.engine.sceneLoads(), loads);
    EXPECT_EQ(rig.engine.findByName("Reloaded"), nullptr);
    rig.seconds(0.1f);
    EXPECT_EQ(rig.engine.sceneLoads(), loads + 1);
    EXPECT_EQ(rig.engine.sceneIndex(), 1);
    EXPECT_NE(rig.engine.findByName("Reloaded"), nullptr);
}

TEST(FocusLost, PausesARunningGameOnlyAndNothingResumesByItself) {
    struct Case {
        const char* what;
        bool startRun, enable, inGameOver, alreadyPaused, pauses;
    };
    const Case cases[] = {
        {"main menu", false, false, false, false, false},
        {"play just pressed", true, false, false, false, true},
        {"run", false, true, false, false, true},
        {"game over", false, true, true, false, false},
        {"already paused", false, true, false, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MenuRig rig;
        rig.frames(1);
        if (c.startRun) rig.manager->GameStart();
        // The flags are set after GameStart and so replace whatever it left in them. In the "play
        // just pressed" case Enable is therefore false, and the pause cannot depend on that flag
        // alone.
        GameManager::Enable = c.enable;
        GameManager::InGameOver = c.inGameOver;
        if (c.alreadyPaused) rig.manager->Pause();
        // The already paused case has sent a click by now, so only clicks caused by the lost focus
        // are counted. A second pause would show up as an extra one.
        const int clicks = rig.messages("AudioManager", "ButtonClick");
        rig.engine.findByName("MenuManager")->send("FocusLost");
        EXPECT_EQ(rig.messages("AudioManager", "ButtonClick"), clicks + (c.pauses ? 1 : 0));
        rig.seconds(2);
        const bool paused = c.pauses || c.alreadyPaused;
        EXPECT_EQ(rig.engine.clock().timeScale(), paused ? 0.0f : 1.0f);
        EXPECT_EQ(GameManager::InMenu, paused);
        EXPECT_EQ(rig.pauseMenu->activeSelf(), paused);
    }
}

// Steps come every 6 frames from 1.0 s on. The first text is read at 64 frames (1.07 s), so each
// check falls between two steps. After four dots the text returns to none, a cycle of five.
TEST(LoadingText, ShowsLoadingAfterOneSecondThenStepsEveryTenthAndWraps) {
    eng::Engine engine;
    eng::SceneObject* o = engine.create("LoadingText");
    auto* label = o->add<eng::Text>();
    auto* loading = o->add<game::LoadingText>();
    auto frames = [&](int n) {
        for (int i = 0; i < n; ++i) engine.frame(menu_rig::kFrame);
    };
    frames(1);
    EXPECT_EQ(loading->T, label);
    frames(57);  // 0.97 s
    EXPECT_EQ(label->text(), "");
    const char* expected[] = {"LOADING",     "LOADING.", "LOADING..", "LOADING...",
                              "LOADING....", "LOADING",  "LOADING."};
    frames(6);  // 1.07 s
    for (const char* text : expected) {
        EXPECT_EQ(label->text(), text);
        frames(6);
    }
    // The loop ends six frames after its last check, at 106 frames (1.77 s). Eight steps have run
    // by then, and the eighth is the third of its cycle: 8 - 5 = 3.
    EXPECT_EQ(loading->TNumber, 3);
}

}  // namespace
