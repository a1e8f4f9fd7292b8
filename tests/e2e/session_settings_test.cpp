// Each run keeps the settings it was started with: they belong to its engine. Watching the
// best run plays it back in a session of its own, which fetches nothing off this machine;
// the game it is watched from keeps its own settings while it plays and after it.
#include <gtest/gtest.h>

#include <optional>

#include "app/options.h"
#include "app/session.h"
#include "engine/core/engine.h"
#include "engine/platform/settings.h"
#include "game/core/replay.h"

namespace {

TEST(SessionSettings, APlaybackLeavesTheGamesSettingsAsTheyWere) {
    app::RunnerOptions o;
    o.headless = false;  // as in the window: the network is not held to this machine
    o.settings = {{"links.open", false}, {"ads.video_ms", 7000}};
    app::Session game(o, false, "");
    ASSERT_FALSE(game.startError()) << *game.startError();
    const eng::Settings& mine = game.engine().settings();
    EXPECT_FALSE(mine.flag("net.loopback_only", false));
    EXPECT_FALSE(mine.flag("net.settle", false));

    std::optional<app::Session> playback;
    game::Replay empty;
    empty.seed = 7;
    playback.emplace(o, empty);
    const eng::Settings& theirs = playback->engine().settings();
    EXPECT_NE(&theirs, &mine);
    EXPECT_TRUE(theirs.flag("net.loopback_only", false));
    EXPECT_TRUE(theirs.flag("net.settle", false));
    EXPECT_EQ(theirs.integer("ads.video_ms"), 7000);  // the run's own --setting holds there too
    EXPECT_FALSE(mine.flag("net.loopback_only", false)) << "while the playback runs";
    playback.reset();

    EXPECT_FALSE(mine.flag("net.loopback_only", false)) << "after the playback";
    EXPECT_FALSE(mine.flag("net.settle", false));
    EXPECT_FALSE(mine.flag("links.open", true));
    EXPECT_EQ(mine.integer("ads.video_ms"), 7000);
}

// An engine made without settings has a set of its own: every key reads its fallback, and
// what one engine sets another does not see.
TEST(SessionSettings, EnginesDoNotShareSettings) {
    eng::Engine a, b;
    a.settings().set("links.rate_ios", "https://a.example/");
    EXPECT_EQ(a.settings().text("links.rate_ios"), "https://a.example/");
    EXPECT_EQ(b.settings().text("links.rate_ios", "fallback"), "fallback");
}

}  // namespace
