// The house ads of the real game scene: every banner and box lies on the canvas, and no
// panel asks for a banner that would cover one of its own buttons.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "engine/core/engine.h"
#include "engine/ui/button.h"
#include "engine/ui/ui_rect.h"
#include "game/services/banner_handler.h"
#include "game/services/house_ads.h"

namespace {

// Loads the real game scene and checks the rectangles of its house ads against the canvas and
// against the buttons of the panels that request them. The GameScene fixture finds the HouseAds
// component, and the tests index its Banners and Boxes by position. Overlap is strict, so
// rectangles that merely share an edge do not count as covering each other.
bool overlap(const eng::UiRectF& a, const eng::UiRectF& b) {
    return a.x < b.xMax() && b.x < a.xMax() && a.y < b.yMax() && b.y < a.yMax();
}

// Coordinates are cut to whole numbers for the failure message, so an overhang of less than one
// unit does not show in it.
std::string describe(const eng::UiRectF& r) {
    return "(" + std::to_string(int(r.x)) + ", " + std::to_string(int(r.y)) + ", " +
           std::to_string(int(r.w)) + " x " + std::to_string(int(r.h)) + ")";
}

// Depth-first walk that includes the starting object. Both components are required because the
// callback reads the button's rectangle without a null check.
void forEachButton(eng::SceneObject& o, const std::function<void(eng::SceneObject&)>& f) {
    if (o.get<eng::Button>() && o.get<eng::UIRect>()) f(o);
    for (eng::SceneObject* c : o.children()) forEachButton(*c, f);
}

class GameScene : public ::testing::Test {
protected:
    void SetUp() override {
        engine.loadSceneNow(1);
        engine.forEachObject([&](eng::SceneObject& o) {
            if (auto* h = o.get<game::HouseAds>()) ads = h;
        });
        ASSERT_NE(ads, nullptr);
        // The list sizes must match the position counts, since the tests use positions as indices.
        // A fatal failure here keeps the test body from running.
        ASSERT_EQ(ads->Banners.size(), size_t(eng::kBannerPositions));
        ASSERT_EQ(ads->Boxes.size(), size_t(eng::kBoxPositions));
    }
    eng::Engine engine;
    game::HouseAds* ads = nullptr;
};

TEST_F(GameScene, EveryBannerAndBoxLiesOnTheCanvas) {
    const eng::UiRectF canvas{0, 0, 1280, 720};
    auto inside = [&](const eng::UiRectF& r) {
        // Edges are inclusive: an ad at x 960 that is 320 wide ends at 1280 and still fits.
        return r.x >= canvas.x && r.y >= canvas.y && r.xMax() <= canvas.xMax() &&
               r.yMax() <= canvas.yMax();
    };
    for (auto* list : {&ads->Banners, &ads->Boxes})
        for (const auto& ad : *list) {
            ASSERT_TRUE(ad);
            const eng::UiRectF r = ad->get<eng::UIRect>()->rect();
            EXPECT_TRUE(inside(r)) << ad->name() << " at " << describe(r);
        }
}

TEST_F(GameScene, NoPanelsBannerCoversOneOfItsButtons) {
    int handlers = 0;
    engine.forEachObject([&](eng::SceneObject& panel) {
        auto* h = panel.get<game::BannerHandler>();
        // Leaves only this lambda call, so the walk goes on to the next object.
        if (!h) return;
        ++handlers;
        std::vector<eng::SceneObject*> shown;
        for (eng::BannerPos p : h->positions()) shown.push_back(ads->Banners[int(p)].get());
        if (h->BannerBox) shown.push_back(ads->Boxes[int(h->bannerBoxPos)].get());
        // With nothing shown, the loop below would pass without comparing anything.
        EXPECT_FALSE(shown.empty()) << panel.name() << " asks for nothing";
        for (eng::SceneObject* ad : shown) {
            const eng::UiRectF a = ad->get<eng::UIRect>()->rect();
            forEachButton(panel, [&](eng::SceneObject& b) {
                const eng::UiRectF r = b.get<eng::UIRect>()->rect();
                EXPECT_FALSE(overlap(a, r)) << ad->name() << " " << describe(a) << " covers "
                                            << panel.name() << "'s " << b.name() << " "
                                            << describe(r);
            });
        }
    });
    // Guards against an empty pass: if the scene had no handlers, no comparison above would run.
    EXPECT_GE(handlers, 4);
}

}  // namespace
