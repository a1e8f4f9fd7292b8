// The interface of the real game scenes laid out on the 1280 x 720 canvas: the panels that
// show together do not cover one another.
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>

#include "engine/core/engine.h"
#include "engine/ui/ui_rect.h"
#include "game/world/flight_search.h"

namespace {

using eng::UiRectF;

eng::SceneObject* child(eng::SceneObject* o, const std::string& name) {
    for (eng::SceneObject* c : o->children())
        if (c->name() == name) return c;
    return nullptr;
}

// The object at a path of names from a root ("Canvas/PauseMenu/Card"), shown or not.
eng::SceneObject* at(eng::Engine& e, const std::string& path) {
    std::stringstream ss(path);
    std::string part;
    std::getline(ss, part, '/');
    eng::SceneObject* o = nullptr;
    for (eng::SceneObject* r : e.roots())
        if (r->name() == part) o = r;
    while (o && std::getline(ss, part, '/')) o = child(o, part);
    return o;
}

// Where the element is drawn: the bounding box of its corners (rotation included).
UiRectF box(eng::Engine& e, const std::string& path) {
    eng::SceneObject* o = at(e, path);
    EXPECT_NE(o, nullptr) << path;
    const eng::UIRect* r = o ? o->get<eng::UIRect>() : nullptr;
    EXPECT_NE(r, nullptr) << path;
    if (!r) return {};
    const auto c = r->canvasCorners();
    float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
    for (const eng::Vec2& p : c) {
        x0 = std::min(x0, p.x), y0 = std::min(y0, p.y);
        x1 = std::max(x1, p.x), y1 = std::max(y1, p.y);
    }
    return {x0, y0, x1 - x0, y1 - y0};
}

bool overlap(const UiRectF& a, const UiRectF& b) {
    return a.x < b.xMax() && b.x < a.xMax() && a.y < b.yMax() && b.y < a.yMax();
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
        "Canvas/GameOverMenu/FinalGroup/RestartButton",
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

// The rating cards have no switches: something fills their middle instead of a gap.
TEST_F(MenuLayout, RatingCardsHaveNoEmptyMiddle) {
    for (const std::string tab : {"RateUsTab", "RateUsFirstTab"}) {
        SCOPED_TRACE(tab);
        const std::string card = "Canvas/SettingMenu/Card/" + tab;
        const UiRectF body = box(game, card + "/Body");
        const UiRectF button = box(game, card + "/RateButton");
        const float gapTop = body.y, gapBottom = button.yMax();
        ASSERT_GT(gapTop, gapBottom);
        float filled = 0;
        for (eng::SceneObject* k : at(game, card)->children()) {
            if (k->name() == "Body" || k->name() == "RateButton" || k->name() == "Title") continue;
            const UiRectF r = box(game, card + "/" + k->name());
            const float lo = std::max(r.y, gapBottom), hi = std::min(r.yMax(), gapTop);
            filled = std::max(filled, hi - lo);
        }
        EXPECT_GT(filled, 0.3f * (gapTop - gapBottom)) << "the gap is " << gapTop - gapBottom;
    }
}

}  // namespace
