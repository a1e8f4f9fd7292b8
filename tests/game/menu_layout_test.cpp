// The interface of the real game scenes laid out on the 1280 x 720 canvas: the panels that
// show together do not cover one another.
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>

#include "engine/core/engine.h"
#include "engine/ui/ui_rect.h"
#include "game/world/flight_search.h"
#include "tests/game/scene_layout.h"

namespace {

using scene_layout::at;
using scene_layout::child;
using scene_layout::overlap;
using eng::UiRectF;

UiRectF box(eng::Engine& e, const std::string& path) {
    return scene_layout::box(e, path);
}

class MenuLayout : public ::testing::Test {
protected:
    MenuLayout() : startup(options()), game(options()) {
        startup.loadSceneNow(0);
        game.loadSceneNow(1);
    }
    static eng::EngineOptions options() {
        eng::EngineOptions o;
        o.contentDir = ROOFHOP_CONTENT_DIR;
        return o;
    }
    game::flight::StaticsGuard guard;
    eng::Engine startup, game;
    int checked_ = 0;
};

TEST_F(MenuLayout, PanelsShownTogetherDoNotCoverEachOther) {
    struct Case {
        const char* a;
        const char* b;
    };
    const Case cases[] = {
        // The pause card under the score of the run.
        {"Canvas/PauseMenu/Card", "Canvas/PlayMenu/TopBar/ScoreText"},
        {"Canvas/PauseMenu/Card", "Canvas/PlayMenu/TopBar/ScoreBack"},
        // The record burst and its caption beside the score card, under the burger count.
        {"Canvas/GameOverMenu/NewRecordFX", "Canvas/GameOverMenu/ScoreCard"},
        {"Canvas/GameOverMenu/NewRecord", "Canvas/GameOverMenu/ScoreCard"},
        {"Canvas/GameOverMenu/NewRecordFX", "Canvas/BurgerBar"},
        {"Canvas/GameOverMenu/NewRecord", "Canvas/BurgerBar"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.a) + " / " + c.b);
        EXPECT_FALSE(overlap(box(game, c.a), box(game, c.b)));
    }
}

// A restart shows the loading text over the game-over or pause panel for half a second.
TEST_F(MenuLayout, TheLoadingTextMissesEveryButtonARestartLeavesOnScreen) {
    const UiRectF loading = box(startup, "StartupCanvas/LoadingText");
    const char* buttons[] = {
        "Canvas/GameOverMenu/FinalGroup/RetryButton",
        "Canvas/GameOverMenu/FinalGroup/HomeButton",
        "Canvas/GameOverMenu/FinalGroup/LeaderboardButton",
        "Canvas/GameOverMenu/FinalGroup/WinPrize",
        "Canvas/GameOverMenu/ReviveGroup/Ring",
        "Canvas/GameOverMenu/ReviveGroup/BurgerReviveBTN",
        "Canvas/GameOverMenu/ReviveGroup/VideoReviveBTN",
        "Canvas/PauseMenu/Card",
    };
    for (const char* b : buttons) {
        SCOPED_TRACE(b);
        EXPECT_FALSE(overlap(loading, box(game, b)));
    }
}

// The rating cards: no large empty band between the things on them.
TEST_F(MenuLayout, RatingCardsHaveNoEmptyMiddle) {
    const UiRectF card = box(game, "Canvas/SettingMenu/Card");
    ASSERT_GT(card.h, 0);
    for (eng::SceneObject* tabs : {at(game, "Canvas/SettingMenu/Card/Tabs"),
                                   at(game, "Canvas/SettingMenu/Card")}) {
        if (!tabs) continue;
        for (const std::string tab : {"RateUsTab", "RateUsFirstTab"}) {
            eng::SceneObject* t = child(tabs, tab);
            if (!t) continue;
            SCOPED_TRACE(tab);
            std::vector<std::pair<float, float>> spans;  // bottom, top
            for (eng::SceneObject* k : t->children()) {
                const eng::UIRect* r = k->get<eng::UIRect>();
                if (!r) continue;
                const auto c = r->canvasCorners();
                float lo = 1e9f, hi = -1e9f;
                for (const eng::Vec2& p : c) lo = std::min(lo, p.y), hi = std::max(hi, p.y);
                spans.push_back({lo, hi});
            }
            ASSERT_GE(spans.size(), 3u);
            std::sort(spans.begin(), spans.end());
            float reach = spans[0].second, widest = 0;
            for (const auto& [lo, hi] : spans) {
                widest = std::max(widest, lo - reach);
                reach = std::max(reach, hi);
            }
            EXPECT_LT(widest, 0.15f * card.h) << "an empty band of " << widest;
            ++checked_;
        }
    }
    EXPECT_EQ(checked_, 2) << "both rating cards found";
}

}  // namespace
