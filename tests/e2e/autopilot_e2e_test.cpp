// --autoplay: the autopilot flies a live run by the search, and after a death restarts the
// run and presses play when the main menu is back.
#include <gtest/gtest.h>

#include "app/script.h"
#include "app/session.h"
#include "engine/core/engine.h"
#include "game/core/game_manager.h"
#include "game/player/my_player.h"
#include "game/world/autopilot.h"
#include "game/world/content_validator.h"

namespace {

TEST(Autopilot, FliesARunAndStartsANewOneAfterADeath) {
    app::RunnerOptions o;
    o.headless = true;
    o.seconds = 40;
    o.autoplay = true;
    app::Session session(o, false, "");
    const game::AutopilotStats before = game::autopilotStats();
    auto run = [&](long untilFrame) {
        while (session.frames() < untilFrame) {
            session.beginFrame();
            game::autopilotFrame(session.engine());
            session.runFrame(app::kFrameTime);
        }
    };
    run(20 * 60);  // start-up, the menu, then some 16 s of flight
    const game::AutopilotStats flying = game::autopilotStats();
    EXPECT_EQ(flying.runs, before.runs + 1);
    EXPECT_EQ(flying.deaths, before.deaths) << "the search keeps the hero alive";
    EXPECT_TRUE(game::GameManager::Enable);
    EXPECT_GT(game::GameManager::Score, 10);
    const int loads = session.engine().sceneLoads();

    session.engine().findByName("Player")->send("Die");
    run(40 * 60);
    const game::AutopilotStats after = game::autopilotStats();
    EXPECT_EQ(after.deaths, flying.deaths + 1);
    EXPECT_EQ(after.runs, flying.runs + 1) << "a new run after the restart";
    EXPECT_GT(session.engine().sceneLoads(), loads) << "the restart reloads the game scene";
    EXPECT_TRUE(game::GameManager::Enable);
    EXPECT_FALSE(game::MyPlayer::isDead);
}

}  // namespace
