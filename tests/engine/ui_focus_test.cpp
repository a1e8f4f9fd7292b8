// Keyboard focus over the buttons: which buttons can take it and in what order, moving it
// with Tab and the arrows, a key holding a button down and clicking it on release, and the
// ring the drawing puts around the focused button.
#include "engine/ui/focus.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/input/input.h"
#include "engine/render/renderer.h"
#include "engine/render/texture_cache.h"
#include "engine/ui/ui.h"
#include "tests/engine/ui_picture.h"

using namespace eng;

namespace {

constexpr float kFrame = 1.0f / 60.0f;

struct FocusRig {
    Engine engine;
    SceneObject* canvas = nullptr;

    FocusRig() {
        canvas = engine.create("Canvas");
        canvas->add<Canvas>();
    }

    // A box centred at a canvas point.
    SceneObject* box(const std::string& name, Vec2 centre, Vec2 size, SceneObject* parent = nullptr) {
        SceneObject* o = engine.create(name, parent ? parent : canvas);
        auto* r = o->add<UIRect>();
        r->anchorMin = r->anchorMax = {0, 0};
        r->size = size;
        o->transform().setLocalPosition({centre.x, centre.y, 0});
        return o;
    }
    Button* button(const std::string& name, Vec2 centre, Vec2 size = {100, 80}) {
        return box(name, centre, size)->add<Button>();
    }
    void frame(bool pointerDown = false, Vec2 at = {}) {
        engine.input().beginFrame();
        if (pointerDown) engine.input().pressDown(at, true);
        engine.frame(kFrame);
    }
};

struct FocusTest : ::testing::Test, FocusRig {};

TEST_F(FocusTest, CandidatesAreThePressableButtonsInReadingOrder) {
    Button* lowLeft = button("LowLeft", {200, 200});
    Button* topRight = button("TopRight", {900, 600});
    Button* topLeft = button("TopLeft", {300, 620});  // 20 units higher: the same row
    Button* mid = button("Mid", {600, 400});
    Button* off = button("Off", {600, 500});
    off->setInteractable(false);
    button("OffCanvas", {1400, 400});
    Button* hidden = button("Hidden", {700, 100});
    hidden->object()->setActive(false);
    // A blocking panel drawn over one corner hides the button under it; buttons on the
    // panel itself stay reachable.
    button("Covered", {1000, 100});
    SceneObject* panel = box("Panel", {1100, 150}, {300, 300});
    panel->add<Image>()->setBlocksPresses(true);
    Button* onPanel = box("OnPanel", {150, 150}, {100, 80}, panel)->add<Button>();
    frame();

    const std::vector<Button*> want{topLeft, topRight, mid, lowLeft, onPanel};
    EXPECT_EQ(Focus::candidates(engine), want);
    for (Button* b : {off, hidden}) EXPECT_FALSE(Focus::canTake(engine, b));
}

TEST_F(FocusTest, FirstMoveShowsTheStartThenTabGoesRoundTheOrder) {
    Button* a = button("A", {300, 600});
    Button* b = button("B", {900, 600});
    Button* c = button("C", {600, 200});
    frame();
    EXPECT_EQ(Focus::current(engine), nullptr);
    EXPECT_FALSE(Focus::ringShown(engine));

    EXPECT_EQ(Focus::move(engine, Focus::Move::Next, c), c);  // lands on the start, no step
    EXPECT_TRUE(Focus::ringShown(engine));
    EXPECT_EQ(Focus::move(engine, Focus::Move::Next), a);  // wraps past the last
    EXPECT_EQ(Focus::move(engine, Focus::Move::Next), b);
    EXPECT_EQ(Focus::move(engine, Focus::Move::Previous), a);
    EXPECT_EQ(Focus::move(engine, Focus::Move::Previous), c);

    // With the ring hidden (the pointer was used), the next key shows the start again.
    Focus::hideRing(engine);
    EXPECT_FALSE(Focus::ringShown(engine));
    EXPECT_EQ(Focus::move(engine, Focus::Move::Next, b), b);
    // A start that cannot be pressed falls back to the first in order.
    Focus::hideRing(engine);
    c->setInteractable(false);
    EXPECT_EQ(Focus::move(engine, Focus::Move::Next, c), a);
    // The focused button going away leaves no focus.
    a->object()->setActive(false);
    EXPECT_EQ(Focus::current(engine), nullptr);
    EXPECT_FALSE(Focus::ringShown(engine));
}

TEST_F(FocusTest, ArrowsGoToTheNearestButtonThatWay) {
    // A cross around a middle button, plus one far off to the upper right.
    Button* mid = button("Mid", {600, 360});
    Button* up = button("Up", {600, 560});
    Button* down = button("Down", {620, 140});
    Button* left = button("Left", {300, 380});
    Button* right = button("Right", {900, 360});
    Button* corner = button("Corner", {1100, 640});
    frame();
    struct Case {
        Button* from;
        Focus::Move move;
        Button* want;
    };
    const Case cases[] = {
        {mid, Focus::Move::Up, up},          {mid, Focus::Move::Down, down},
        {mid, Focus::Move::Left, left},      {mid, Focus::Move::Right, right},
        {up, Focus::Move::Up, up},           // nothing above: stays
        {right, Focus::Move::Up, corner},    {left, Focus::Move::Left, left},
        {corner, Focus::Move::Down, right},  {down, Focus::Move::Up, mid},
    };
    for (const Case& c : cases) {
        Focus::set(engine, c.from);
        EXPECT_EQ(Focus::move(engine, c.move), c.want)
            << c.from->object()->name() << " move " << int(c.move);
    }
}

TEST_F(FocusTest, AHeldKeyShowsThePressAndClicksOnceOnRelease) {
    Button* b = button("B", {640, 360});
    frame();
    Focus::hold(engine, b);
    EXPECT_TRUE(b->pressed());
    EXPECT_EQ(Focus::held(engine), b);
    frame();  // routing the frame's (absent) presses leaves the held look alone
    EXPECT_TRUE(b->pressed());
    EXPECT_TRUE(Focus::release(engine));
    EXPECT_FALSE(b->pressed());
    EXPECT_EQ(b->clicks(), 1);
    EXPECT_FALSE(Focus::release(engine));  // nothing held any more
    EXPECT_EQ(b->clicks(), 1);
}

TEST(Focus, AHoldEndsWithoutAClickWhenTheButtonCannotBePressedAnyMore) {
    struct Case {
        const char* what;
        void (*change)(FocusRig&, Button*);
    };
    const Case cases[] = {
        {"made not interactable", [](FocusRig&, Button* b) { b->setInteractable(false); }},
        {"hidden", [](FocusRig&, Button* b) { b->object()->setActive(false); }},
        {"covered by a panel",
         [](FocusRig& t, Button*) {
             t.box("Veil", {640, 360}, {1280, 720})->add<Image>()->setBlocksPresses(true);
         }},
        {"taken over by a pointer press", [](FocusRig& t, Button*) { t.frame(true, {10, 10}); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FocusRig t;
        Button* b = t.button("B", {640, 360});
        t.frame();
        Focus::hold(t.engine, b);
        c.change(t, b);
        EXPECT_FALSE(Focus::release(t.engine));
        EXPECT_EQ(b->clicks(), 0);
    }
}

TEST_F(FocusTest, APointerReleaseDoesNotClickAButtonHeldByAKey) {
    // Space is also a tap of the flight, which comes with a pointer release of its own.
    Button* b = button("B", {640, 360});
    frame();
    Focus::hold(engine, b);
    engine.input().beginFrame();
    engine.input().pressDown({640, 360}, false);
    engine.input().pressUp({640, 360});
    engine.frame(kFrame);
    EXPECT_EQ(b->clicks(), 0);
    EXPECT_TRUE(Focus::release(engine));
    EXPECT_EQ(b->clicks(), 1);
}

TEST_F(FocusTest, TheRingIsDrawnAroundTheFocusedButtonOnly) {
    constexpr int kW = 640, kH = 360;  // 0.5 px per canvas unit
    auto target = RasterBackend::offscreen(kW, kH);
    ASSERT_TRUE(target) << SDL_GetError();
    auto cache = std::make_unique<TextureCache>(*target, engine.assets());
    const Viewport vp{0, 0, kW, kH};
    Button* b = button("B", {640, 360}, {200, 100});  // 540..740 x 310..410
    b->object()->add<Image>()->setColor({0, 0, 1, 1});
    frame();
    auto draw = [&] {
        drawUiFrame(engine, *target, *cache, vp);
    };
    auto at = [&](Vec2 p) {
        const SDL_FPoint s = vp.fromCanvas(p.x, p.y);
        return target->pixel(int(s.x), int(s.y));
    };
    // Just above the top edge, in the bright band (4 to 10 units out), and past the ring.
    const Vec2 band{640, 417}, beyond{640, 440}, face{640, 360};
    draw();
    EXPECT_EQ(at(band).r, 0);

    Focus::set(engine, b);
    draw();
    EXPECT_GT(at(band).r, 200);
    EXPECT_GT(at(band).g, 160);
    EXPECT_LT(at(band).b, 120);
    EXPECT_EQ(at(beyond).r, 0);
    EXPECT_EQ(at(face).b, 255);  // the button itself is not covered

    Focus::hideRing(engine);
    draw();
    EXPECT_EQ(at(band).r, 0);
}

}  // namespace
