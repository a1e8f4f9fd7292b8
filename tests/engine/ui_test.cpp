// The user-interface layer: anchored layout, press routing to buttons, and what the drawing
// puts on a software renderer's pixels.
#include "engine/ui/ui.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>
#include <ostream>
#include <string>
#include <vector>

#include "engine/core/content.h"
#include "engine/core/engine.h"
#include "engine/core/type_registry.h"
#include "engine/input/input.h"
#include "engine/render/renderer.h"
#include "engine/render/texture_cache.h"
#include "engine/ui/focus.h"
#include "engine/ui/text_textures.h"
#include "tests/engine/ui_picture.h"

using namespace eng;

namespace {

constexpr float kFrame = 1.0f / 60.0f;

// A behaviour that buttons can reach by named message.
class HitTarget : public Behaviour {
public:
    static void describe(TypeBuilder<HitTarget>& t) {
        t.op("Hit", &HitTarget::Hit);
        t.op("Ping", &HitTarget::Ping);
    }
    void Hit(int n) {
        ++hits;
        lastArg = n;
    }
    void Ping() { ++pings; }
    int hits = 0, lastArg = -1, pings = 0;
};
ROOFHOP_COMPONENT(HitTarget);

struct UITest : ::testing::Test {
    Engine engine;
    SceneObject* canvas = nullptr;

    void SetUp() override { canvas = makeCanvas("Canvas", 0); }

    SceneObject* makeCanvas(const std::string& name, int sortOrder) {
        SceneObject* o = engine.create(name);
        o->add<Canvas>()->sortOrder = sortOrder;
        return o;
    }

    // An element with a rectangle: anchors, pivot, size and anchored position.
    SceneObject* element(const std::string& name, SceneObject* parent, Vec2 aMin, Vec2 aMax,
                         Vec2 pivot, Vec2 size, Vec2 pos = {}) {
        SceneObject* o = engine.create(name, parent);
        auto* r = o->add<UIRect>();
        r->anchorMin = aMin;
        r->anchorMax = aMax;
        r->pivot = pivot;
        r->size = size;
        o->transform().setLocalPosition({pos.x, pos.y, 0});
        return o;
    }
    // A box of the given size centred at a point measured from the parent's bottom-left
    // corner (canvas coordinates for a child of the canvas).
    SceneObject* box(const std::string& name, SceneObject* parent, Vec2 centre, Vec2 size) {
        return element(name, parent, {0, 0}, {0, 0}, {0.5f, 0.5f}, size, centre);
    }
    Button* button(const std::string& name, SceneObject* parent, Vec2 centre, Vec2 size) {
        return box(name, parent, centre, size)->add<Button>();
    }

    // One frame with these presses (down, then up) fed the way the front end does.
    void frameWith(std::vector<Input::UiPress> presses) {
        engine.input().beginFrame();
        for (auto& p : presses) {
            if (p.down)
                engine.input().pressDown(p.pos, true);
            else
                engine.input().pressUp(p.pos);
        }
        engine.frame(kFrame);
    }
    void tapAt(Vec2 down, Vec2 up) {
        frameWith({{down, true}});
        frameWith({{up, false}});
    }
};

// ---- layout -------------------------------------------------------------------------------

struct RectCase {
    const char* what;
    Vec2 aMin, aMax, pivot, size, pos;
    UiRectF expected;
};
void PrintTo(const RectCase& c, std::ostream* os) {
    *os << c.what;
}

class UILayoutAnchors : public UITest, public ::testing::WithParamInterface<RectCase> {};

TEST_P(UILayoutAnchors, RectInCanvas) {
    const RectCase& c = GetParam();
    SceneObject* o = element("E", canvas, c.aMin, c.aMax, c.pivot, c.size, c.pos);
    const UiRectF r = o->get<UIRect>()->rect();
    EXPECT_FLOAT_EQ(r.x, c.expected.x) << c.what;
    EXPECT_FLOAT_EQ(r.y, c.expected.y) << c.what;
    EXPECT_FLOAT_EQ(r.w, c.expected.w) << c.what;
    EXPECT_FLOAT_EQ(r.h, c.expected.h) << c.what;
}

INSTANTIATE_TEST_SUITE_P(
    UI, UILayoutAnchors,
    ::testing::Values(
        RectCase{"stretch with margins",
                 {0, 0},
                 {1, 1},
                 {0.5f, 0.5f},
                 {-20, -40},
                 {0, 0},
                 {10, 20, 1260, 680}},
        RectCase{
            "stretch moved", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {30, -5}, {30, -5, 1280, 720}},
        RectCase{
            "bottom-left corner", {0, 0}, {0, 0}, {0, 0}, {100, 50}, {10, 20}, {10, 20, 100, 50}},
        RectCase{"top-right corner",
                 {1, 1},
                 {1, 1},
                 {1, 1},
                 {100, 50},
                 {-10, -20},
                 {1170, 650, 100, 50}},
        RectCase{"centre, middle pivot",
                 {0.5f, 0.5f},
                 {0.5f, 0.5f},
                 {0.5f, 0.5f},
                 {200, 100},
                 {0, 0},
                 {540, 310, 200, 100}},
        RectCase{"centre, off-centre pivot",
                 {0.5f, 0.5f},
                 {0.5f, 0.5f},
                 {0.25f, 0.75f},
                 {200, 100},
                 {0, 0},
                 {590, 285, 200, 100}},
        RectCase{"top bar stretched across",
                 {0, 1},
                 {1, 1},
                 {0.5f, 1},
                 {-40, 80},
                 {0, -10},
                 {20, 630, 1240, 80}},
        RectCase{"left column, pivot on the right",
                 {0, 0},
                 {0, 1},
                 {1, 0.5f},
                 {120, -100},
                 {150, 0},
                 {30, 50, 120, 620}},
        RectCase{"anchor box inside, grown",
                 {0.25f, 0.5f},
                 {0.75f, 1},
                 {0, 0},
                 {10, 20},
                 {0, 0},
                 {320, 360, 650, 380}}));

TEST_F(UITest, NestedRectsFollowTheirParents) {
    SceneObject* panel = box("Panel", canvas, {640, 360}, {400, 300});  // 440..840, 210..510
    SceneObject* quarter = element("Quarter", panel, {0.5f, 0}, {1, 0.5f}, {0.5f, 0.5f}, {0, 0});
    SceneObject* tag = element("Tag", quarter, {0, 1}, {0, 1}, {0, 1}, {20, 10}, {5, -5});
    // An object without a rectangle fills its parent and passes its position on.
    SceneObject* group = engine.create("Group", panel);
    group->transform().setLocalPosition({10, 0, 0});
    SceneObject* inGroup = element("InGroup", group, {0, 0}, {0, 0}, {0, 0}, {30, 30});

    EXPECT_EQ(panel->get<UIRect>()->rect(), (UiRectF{440, 210, 400, 300}));
    EXPECT_EQ(quarter->get<UIRect>()->rect(), (UiRectF{640, 210, 200, 150}));
    EXPECT_EQ(tag->get<UIRect>()->rect(), (UiRectF{645, 345, 20, 10}));
    EXPECT_EQ(inGroup->get<UIRect>()->rect(), (UiRectF{450, 210, 30, 30}));

    // Moving the panel moves everything inside it; resizing reflows the stretched child.
    panel->get<UIRect>()->setAnchoredPosition({540, 410});
    panel->get<UIRect>()->size = {200, 100};
    EXPECT_EQ(quarter->get<UIRect>()->rect(), (UiRectF{540, 360, 100, 50}));
    EXPECT_EQ(tag->get<UIRect>()->rect(), (UiRectF{545, 395, 20, 10}));
}

struct ContainsCase {
    const char* what;
    Vec3 scale;
    float rotation;
    Vec3 parentScale;
    Vec2 point;
    bool inside;
};
void PrintTo(const ContainsCase& c, std::ostream* os) {
    *os << c.what;
}

class UIContains : public UITest, public ::testing::WithParamInterface<ContainsCase> {};

TEST_P(UIContains, HonoursScaleAndRotation) {
    const ContainsCase& c = GetParam();
    // A 200 x 20 bar whose pivot (its left end's middle) sits at the canvas centre.
    SceneObject* parent = box("Parent", canvas, {640, 360}, {0, 0});
    parent->transform().setLocalScale(c.parentScale);
    SceneObject* bar = element("Bar", parent, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0.5f}, {200, 20});
    bar->transform().setLocalScale(c.scale);
    bar->transform().setLocalEuler({0, 0, c.rotation});
    EXPECT_EQ(bar->get<UIRect>()->contains(c.point), c.inside) << c.what;
}

INSTANTIATE_TEST_SUITE_P(
    UI, UIContains,
    ::testing::Values(
        ContainsCase{"unscaled, near the end", {1, 1, 1}, 0, {1, 1, 1}, {835, 365}, true},
        ContainsCase{"unscaled, past the end", {1, 1, 1}, 0, {1, 1, 1}, {845, 360}, false},
        ContainsCase{"unscaled, left of the pivot", {1, 1, 1}, 0, {1, 1, 1}, {635, 360}, false},
        ContainsCase{"doubled: past the old end", {2, 2, 1}, 0, {1, 1, 1}, {1000, 375}, true},
        ContainsCase{"doubled: beyond the new end", {2, 2, 1}, 0, {1, 1, 1}, {1045, 360}, false},
        ContainsCase{"halved by its parent", {1, 1, 1}, 0, {0.5f, 0.5f, 1}, {745, 360}, false},
        ContainsCase{
            "halved by its parent, inside", {1, 1, 1}, 0, {0.5f, 0.5f, 1}, {735, 362}, true},
        ContainsCase{"scale 0 contains nothing", {0, 0, 1}, 0, {1, 1, 1}, {640, 360}, false},
        ContainsCase{"turned upright", {1, 1, 1}, 90, {1, 1, 1}, {642, 500}, true},
        ContainsCase{"turned upright, old place", {1, 1, 1}, 90, {1, 1, 1}, {740, 360}, false}));

// ---- press routing ------------------------------------------------------------------------

struct RouteCase {
    const char* what;
    std::vector<std::vector<Input::UiPress>> frames;
    int clicks;
};
void PrintTo(const RouteCase& c, std::ostream* os) {
    *os << c.what;
}

class UIButtonRouting : public UITest, public ::testing::WithParamInterface<RouteCase> {};

TEST_P(UIButtonRouting, ClicksOnlyWhenPressAndReleaseAreOnIt) {
    Button* b = button("B", canvas, {640, 360}, {200, 100});  // 540..740, 310..410
    for (auto& f : GetParam().frames) frameWith(f);
    EXPECT_EQ(b->clicks(), GetParam().clicks) << GetParam().what;
    EXPECT_FALSE(b->pressed()) << GetParam().what;
}

INSTANTIATE_TEST_SUITE_P(
    UI, UIButtonRouting,
    ::testing::Values(
        RouteCase{"down and up inside", {{{{600, 350}, true}}, {{{700, 400}, false}}}, 1},
        RouteCase{"down and up in one frame", {{{{600, 350}, true}, {{600, 350}, false}}}, 1},
        RouteCase{"up outside", {{{{600, 350}, true}}, {{{800, 350}, false}}}, 0},
        RouteCase{"down outside, up inside", {{{{800, 350}, true}}, {{{600, 350}, false}}}, 0},
        RouteCase{"release without a press", {{{{600, 350}, false}}}, 0},
        RouteCase{"two taps",
                  {{{{600, 350}, true}, {{600, 350}, false}},
                   {{{610, 360}, true}},
                   {{{610, 360}, false}}},
                  2},
        RouteCase{"a press elsewhere cancels the held one",
                  {{{{600, 350}, true}}, {{{100, 100}, true}}, {{{600, 350}, false}}},
                  0}));

TEST_F(UITest, ButtonHeldStateFollowsThePress) {
    Button* b = button("B", canvas, {640, 360}, {200, 100});
    frameWith({{{600, 350}, true}});
    EXPECT_TRUE(b->pressed());
    frameWith({});
    EXPECT_TRUE(b->pressed());  // held across frames
    frameWith({{{900, 350}, false}});
    EXPECT_FALSE(b->pressed());
    EXPECT_EQ(b->clicks(), 0);
}

TEST_F(UITest, ButtonThatCannotTakePressesDoesNothing) {
    Button* off = button("Off", canvas, {640, 360}, {200, 100});
    off->setInteractable(false);
    Button* hidden = button("Hidden", canvas, {200, 200}, {100, 100});
    hidden->object()->setActive(false);
    SceneObject* parentOff = box("ParentOff", canvas, {1000, 200}, {100, 100});
    Button* inHidden = button("InHidden", parentOff, {0, 0}, {100, 100});
    parentOff->setActive(false);
    Button* disabled = button("Disabled", canvas, {1000, 600}, {100, 100});
    disabled->setEnabled(false);
    int calls = 0;
    for (Button* b : {off, hidden, inHidden, disabled}) b->onClick = [&] { ++calls; };

    tapAt({640, 360}, {640, 360});
    tapAt({200, 200}, {200, 200});
    tapAt({1000, 200}, {1000, 200});
    tapAt({1000, 600}, {1000, 600});
    EXPECT_EQ(calls, 0);
    for (Button* b : {off, hidden, inHidden, disabled}) EXPECT_EQ(b->clicks(), 0);

    // Made interactable again it works.
    off->setInteractable(true);
    tapAt({640, 360}, {640, 360});
    EXPECT_EQ(off->clicks(), 1);
    EXPECT_EQ(calls, 1);
}

TEST_F(UITest, ButtonTopmostOfOverlappingButtonsWins) {
    Button* below = button("Below", canvas, {640, 360}, {400, 200});
    Button* above = button("Above", canvas, {640, 360}, {100, 100});  // later: drawn on top
    tapAt({640, 360}, {640, 360});
    EXPECT_EQ(above->clicks(), 1);
    EXPECT_EQ(below->clicks(), 0);

    // Outside the top one the one below gets it.
    tapAt({800, 360}, {800, 360});
    EXPECT_EQ(below->clicks(), 1);

    // A button that cannot be pressed swallows nothing.
    above->setInteractable(false);
    tapAt({640, 360}, {640, 360});
    EXPECT_EQ(below->clicks(), 2);
    EXPECT_EQ(above->clicks(), 1);

    // A child is drawn after its parent, so it is on top of it.
    Button* child = button("Child", below->object(), {200, 100}, {50, 50});  // at 640, 360
    tapAt({640, 360}, {640, 360});
    EXPECT_EQ(child->clicks(), 1);
    EXPECT_EQ(below->clicks(), 2);
}

TEST_F(UITest, ButtonOnHigherCanvasWinsOverLaterCreation) {
    SceneObject* front = canvas;  // created first
    front->get<Canvas>()->sortOrder = 5;
    SceneObject* back = makeCanvas("Back", 1);
    Button* top = button("Top", front, {640, 360}, {100, 100});
    Button* bottom = button("Bottom", back, {640, 360}, {100, 100});
    tapAt({640, 360}, {640, 360});
    EXPECT_EQ(top->clicks(), 1);
    EXPECT_EQ(bottom->clicks(), 0);

    // With equal orders the canvas created later is on top.
    front->get<Canvas>()->sortOrder = 1;
    tapAt({640, 360}, {640, 360});
    EXPECT_EQ(bottom->clicks(), 1);
    EXPECT_EQ(top->clicks(), 1);

    // A disabled canvas takes no presses at all.
    back->get<Canvas>()->setEnabled(false);
    tapAt({640, 360}, {640, 360});
    EXPECT_EQ(top->clicks(), 2);
    EXPECT_EQ(bottom->clicks(), 1);
}

TEST_F(UITest, ButtonBehindABlockingPanelIsNotReached) {
    Button* b = button("B", canvas, {640, 360}, {200, 100});
    SceneObject* dim = element("Dim", canvas, {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0});
    auto* img = dim->add<Image>();
    img->setColor({0, 0, 0, 0.5f});
    tapAt({640, 360}, {640, 360});
    EXPECT_EQ(b->clicks(), 1);  // a plain image lets presses through

    img->setBlocksPresses(true);
    tapAt({640, 360}, {640, 360});
    EXPECT_EQ(b->clicks(), 1);

    dim->get<UIRect>()->alpha = 0;  // a faded-out panel blocks nothing
    tapAt({640, 360}, {640, 360});
    EXPECT_EQ(b->clicks(), 2);
}

TEST_F(UITest, ButtonClickSendsTheOperationToTheTarget) {
    SceneObject* receiver = engine.create("Receiver");
    auto* target = receiver->add<HitTarget>();
    Button* withArg = button("WithArg", canvas, {300, 300}, {100, 100});
    withArg->setTarget(receiver);
    withArg->setOperation("Hit");
    withArg->setArgument(7);
    Button* noArg = button("NoArg", canvas, {900, 300}, {100, 100});
    noArg->setTarget(receiver);
    noArg->setOperation("Ping");
    int extra = 0;
    noArg->onClick = [&] { ++extra; };

    tapAt({300, 300}, {300, 300});
    EXPECT_EQ(target->hits, 1);
    EXPECT_EQ(target->lastArg, 7);
    tapAt({900, 300}, {900, 300});
    EXPECT_EQ(target->pings, 1);
    EXPECT_EQ(extra, 1);
    EXPECT_EQ(engine.messageCounts().at("Receiver").at("Ping"), 1);

    // A removed target is simply not reached; the click still counts.
    engine.destroy(receiver);
    engine.frame(kFrame);
    tapAt({300, 300}, {300, 300});
    EXPECT_EQ(withArg->clicks(), 2);
}

TEST_F(UITest, ButtonClickThatRemovesButtonsIsSafe) {
    Button* a = button("A", canvas, {640, 360}, {100, 100});
    Button* b = button("B", canvas, {200, 200}, {100, 100});
    a->onClick = [&] {
        a->object()->setActive(false);
        b->object()->setActive(false);
    };
    frameWith({{{640, 360}, true}, {{640, 360}, false}, {{200, 200}, true}, {{200, 200}, false}});
    EXPECT_EQ(a->clicks(), 1);
    EXPECT_EQ(b->clicks(), 0);
    b->object()->setActive(true);
    tapAt({200, 200}, {200, 200});
    EXPECT_EQ(b->clicks(), 1);
}

// ---- content ------------------------------------------------------------------------------

TEST_F(UITest, ContentBuildsButtonsAndImagesFromJson) {
    const auto entry = nlohmann::json::parse(R"({
        "name": "Menu", "components": [{"type": "Canvas", "sortOrder": 3}],
        "children": [{
            "name": "Play", "position": [0, -100, 0],
            "components": [
                {"type": "UIRect", "anchorMin": [0.5, 1], "anchorMax": [0.5, 1],
                 "pivot": [0.5, 1], "size": [200, 96], "alpha": 0.5},
                {"type": "Image", "color": [1, 0.5, 0, 1], "fill": "radial",
                 "fillAmount": 0.25, "fillOrigin": "left", "fillClockwise": false,
                 "radius": 12, "blocksPresses": true},
                {"type": "Text", "text": "PLAY", "font": "plain", "size": 48,
                 "align": "left", "valign": "top", "outline": 3},
                {"type": "Button", "target": "Receiver", "operation": "Hit", "argument": 4}
            ]}]})");
    const auto receiverEntry =
        nlohmann::json::parse(R"({"name": "Receiver", "components": [{"type": "HitTarget"}]})");
    LoadContext ctx(engine, "ui_test.json");
    SceneObject* menu = engine.content().build(entry, ctx, nullptr, nullptr);
    SceneObject* receiver = engine.content().build(receiverEntry, ctx, nullptr, nullptr);
    ctx.setRoots({menu, receiver}, false);
    ctx.resolveAll();
    engine.finishCreation(menu);
    engine.finishCreation(receiver);

    SceneObject* play = menu->child("Play");
    ASSERT_NE(play, nullptr);
    EXPECT_EQ(menu->get<Canvas>()->sortOrder, 3);
    EXPECT_EQ(play->get<UIRect>()->rect(), (UiRectF{540, 524, 200, 96}));
    EXPECT_FLOAT_EQ(play->get<UIRect>()->alpha, 0.5f);
    const Image* img = play->get<Image>();
    EXPECT_EQ(img->fill(), Image::Fill::Radial);
    EXPECT_FLOAT_EQ(img->fillAmount(), 0.25f);
    EXPECT_EQ(img->effectiveFillOrigin(), Image::Origin::Left);
    EXPECT_FALSE(img->fillClockwise());
    EXPECT_FLOAT_EQ(img->radius(), 12);
    EXPECT_TRUE(img->blocksPresses());
    EXPECT_EQ(img->color(), (Color{1, 0.5f, 0, 1}));
    const Text* text = play->get<Text>();
    EXPECT_EQ(text->text(), "PLAY");
    EXPECT_EQ(text->font(), "plain");
    EXPECT_EQ(text->align(), Text::Align::Left);
    EXPECT_EQ(text->valign(), Text::VAlign::Top);
    EXPECT_FLOAT_EQ(text->outline(), 3);

    Button* b = play->get<Button>();
    EXPECT_EQ(b->target(), receiver);
    tapAt({640, 570}, {640, 570});
    EXPECT_EQ(receiver->get<HitTarget>()->lastArg, 4);
}

TEST_F(UITest, ContentRejectsBadValuesNamingTheField) {
    struct Bad {
        const char* component;
        const char* message;
    };
    const Bad cases[] = {
        {R"({"type": "Image", "fill": "spiral"})", "Image.fill"},
        {R"({"type": "Image", "fillAmount": 1.5})", "Image.fillAmount"},
        {R"({"type": "Image", "fillOrigin": "middle"})", "Image.fillOrigin"},
        {R"({"type": "Text", "font": "comic"})", "Text.font"},
        {R"({"type": "Text", "align": "justify"})", "Text.align"},
        {R"({"type": "Button", "argument": "two"})", "Button.argument"},
        {R"({"type": "Canvas", "sortOrder": 1.5})", "Canvas.sortOrder"},
    };
    for (const Bad& c : cases) {
        nlohmann::json entry = {{"name", "E"},
                                {"components", {nlohmann::json::parse(c.component)}}};
        LoadContext ctx(engine, "bad.json");
        try {
            engine.content().build(entry, ctx, nullptr, nullptr);
            ADD_FAILURE() << c.component << " was accepted";
        } catch (const ContentError& e) {
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos)
                << c.component << ": " << e.what();
            EXPECT_NE(std::string(e.what()).find("bad.json"), std::string::npos) << e.what();
        }
    }
}

// ---- drawing ------------------------------------------------------------------------------

struct UIDraw : UITest {
    static constexpr int kW = 640, kH = 360;  // half the canvas: 0.5 px per canvas unit
    std::unique_ptr<RasterBackend> target;
    UiDrawStats stats;
    std::unique_ptr<TextureCache> cache;
    Viewport viewport{0, 0, kW, kH};

    void SetUp() override {
        UITest::SetUp();
        target = RasterBackend::offscreen(kW, kH);
        ASSERT_TRUE(target) << SDL_GetError();
        cache = std::make_unique<TextureCache>(*target, engine.assets());
    }
    void TearDown() override {
        cache.reset();
        target.reset();
    }
    void draw() {
        stats = drawUiFrame(engine, *target, *cache, viewport);
    }
    // The pixel at a canvas point.
    RasterBackend::Pixel at(Vec2 canvasPoint) const {
        const SDL_FPoint p = viewport.fromCanvas(canvasPoint.x, canvasPoint.y);
        return target->pixel(int(p.x), int(p.y));
    }
    Image* image(const std::string& name, SceneObject* parent, Vec2 centre, Vec2 size,
                 Color color) {
        auto* img = box(name, parent, centre, size)->add<Image>();
        img->setColor(color);
        return img;
    }
};

struct FillCase {
    const char* what;
    Image::Fill fill;
    Image::Origin origin;
    bool clockwise;
    float amount;
    bool upperRight, lowerRight, lowerLeft, upperLeft;  // which quadrants are filled
};
void PrintTo(const FillCase& c, std::ostream* os) {
    *os << c.what;
}

class UIDrawFill : public UIDraw, public ::testing::WithParamInterface<FillCase> {};

TEST_P(UIDrawFill, CoversTheExpectedPart) {
    const FillCase& c = GetParam();
    Image* img = image("Ring", canvas, {640, 360}, {200, 200}, {1, 1, 1, 1});
    img->setFill(c.fill);
    img->setFillOrigin(c.origin);
    img->setFillClockwise(c.clockwise);
    img->setFillAmount(c.amount);
    draw();
    auto lit = [&](Vec2 p) { return at(p).r > 200; };
    // Points well inside each quadrant of the 200 x 200 image.
    EXPECT_EQ(lit({700, 420}), c.upperRight) << c.what;
    EXPECT_EQ(lit({700, 300}), c.lowerRight) << c.what;
    EXPECT_EQ(lit({580, 300}), c.lowerLeft) << c.what;
    EXPECT_EQ(lit({580, 420}), c.upperLeft) << c.what;
    // Nothing outside the rectangle, even at the full amount.
    EXPECT_LT(at({640, 475}).r, 10) << c.what;
    EXPECT_LT(at({755, 360}).r, 10) << c.what;
}

using F = Image::Fill;
using O = Image::Origin;
INSTANTIATE_TEST_SUITE_P(
    UI, UIDrawFill,
    ::testing::Values(FillCase{"radial 0", F::Radial, O::Top, true, 0, false, false, false, false},
                      FillCase{"radial quarter from the top", F::Radial, O::Top, true, 0.25f, true,
                               false, false, false},
                      FillCase{"radial full", F::Radial, O::Top, true, 1, true, true, true, true},
                      FillCase{"radial half from the top", F::Radial, O::Top, true, 0.5f, true,
                               true, false, false},
                      FillCase{"radial quarter counter-clockwise", F::Radial, O::Top, false, 0.25f,
                               false, false, false, true},
                      FillCase{"radial quarter from the left", F::Radial, O::Left, true, 0.25f,
                               false, false, false, true},
                      FillCase{"radial quarter from the bottom", F::Radial, O::Bottom, true, 0.25f,
                               false, false, true, false},
                      FillCase{"horizontal half from the left", F::Horizontal, O::Auto, true, 0.5f,
                               false, false, true, true},
                      FillCase{"horizontal half from the right", F::Horizontal, O::Right, true,
                               0.5f, true, true, false, false},
                      FillCase{"vertical half from the bottom", F::Vertical, O::Auto, true, 0.5f,
                               false, true, true, false},
                      FillCase{"vertical half from the top", F::Vertical, O::Top, true, 0.5f, true,
                               false, false, true},
                      FillCase{"none", F::None, O::Auto, true, 0.1f, true, true, true, true}));

TEST_F(UIDraw, RadialFillFollowsTheRectangleCorners) {
    // An eighth from the top ends exactly at the top-right corner of a square: the triangle
    // between the top middle and the corner is filled, the one below the diagonal is not.
    Image* img = image("Ring", canvas, {640, 360}, {200, 200}, {1, 1, 1, 1});
    img->setFill(Image::Fill::Radial);
    img->setFillAmount(0.125f);
    draw();
    EXPECT_GT(at({730, 455}).r, 200);  // near the corner, above the diagonal
    EXPECT_LT(at({730, 420}).r, 10);   // below the diagonal
}

TEST_F(UIDraw, CanvasScalesIntoTheLetterboxedViewport) {
    // A 400 x 300 output shows a 400 x 225 viewport with bars of 37 px above and below.
    target = RasterBackend::offscreen(400, 300);
    cache = std::make_unique<TextureCache>(*target, engine.assets());
    viewport = Viewport::letterbox(400, 300);
    ASSERT_EQ(viewport.y, 37);
    element("Corner", canvas, {0, 0}, {0, 0}, {0, 0}, {128, 72})
        ->add<Image>()
        ->setColor({0, 1, 0, 1});
    element("Top", canvas, {1, 1}, {1, 1}, {1, 1}, {128, 72})->add<Image>()->setColor({0, 0, 1, 1});
    draw();
    // 128 x 72 canvas units are 40 x 22.5 output pixels.
    EXPECT_GT(target->pixel(5, 37 + 225 - 3).g, 200);
    EXPECT_GT(target->pixel(35, 37 + 225 - 20).g, 200);
    EXPECT_LT(target->pixel(45, 37 + 225 - 3).g, 10);
    EXPECT_GT(target->pixel(398, 38).b, 200);
    EXPECT_LT(target->pixel(398, 35).b, 10);  // the bar above stays black
}

TEST_F(UIDraw, GroupAlphaMultipliesDescendants) {
    SceneObject* panel = box("Panel", canvas, {640, 360}, {600, 400});
    panel->get<UIRect>()->alpha = 0.5f;
    image("Plain", panel, {150, 200}, {100, 100}, {1, 1, 1, 1});  // at 490, 360
    SceneObject* inner = box("Inner", panel, {450, 200}, {200, 200});
    inner->get<UIRect>()->alpha = 0.5f;
    image("Deep", inner, {100, 100}, {100, 100}, {1, 1, 1, 0.5f});  // at 790, 360
    draw();
    EXPECT_NEAR(at({490, 360}).r, 128, 3);
    EXPECT_NEAR(at({790, 360}).r, 32, 3);  // 0.5 * 0.5 * 0.5

    panel->get<UIRect>()->alpha = 0;
    draw();
    EXPECT_LT(at({490, 360}).r, 2);
    EXPECT_LT(at({790, 360}).r, 2);
}

TEST_F(UIDraw, OrderInactiveAndDisabled) {
    // The canvas with the higher order is drawn over the one created later.
    canvas->get<Canvas>()->sortOrder = 2;
    SceneObject* low = makeCanvas("Low", 1);
    image("Red", canvas, {400, 360}, {100, 100}, {1, 0, 0, 1});
    image("Blue", low, {400, 360}, {300, 300}, {0, 0, 1, 1});
    // Within a canvas later siblings and children are on top.
    Image* first = image("First", canvas, {900, 360}, {200, 200}, {0, 1, 0, 1});
    image("Child", first->object(), {100, 100}, {50, 50}, {1, 0, 1, 1});
    Image* gone = image("Gone", canvas, {900, 600}, {100, 100}, {1, 1, 1, 1});
    Image* off = image("Off", canvas, {300, 600}, {100, 100}, {1, 1, 1, 1});
    draw();
    EXPECT_EQ(at({400, 360}).r, 255);
    EXPECT_EQ(at({400, 360}).b, 0);
    EXPECT_EQ(at({300, 250}).b, 255);
    EXPECT_EQ(at({900, 360}).b, 255);  // the child
    EXPECT_EQ(at({850, 300}).g, 255);  // its parent around it

    gone->object()->setActive(false);
    off->setEnabled(false);
    low->setActive(false);
    draw();
    EXPECT_EQ(at({900, 600}).r, 0);
    EXPECT_EQ(at({300, 600}).r, 0);
    EXPECT_EQ(at({300, 250}).b, 0);
}

TEST_F(UIDraw, ScaleRotationAndRoundedCorners) {
    Image* grown = image("Grown", canvas, {300, 360}, {100, 100}, {1, 1, 1, 1});
    grown->object()->transform().setLocalScale({2, 2, 1});
    Image* bar = image("Bar", canvas, {900, 360}, {300, 20}, {1, 1, 1, 1});
    bar->object()->transform().setLocalEuler({0, 0, 90});
    Image* round = image("Round", canvas, {640, 600}, {200, 100}, {1, 1, 1, 1});
    round->setRadius(40);
    draw();
    EXPECT_GT(at({390, 445}).r, 200);  // inside only once doubled
    EXPECT_LT(at({410, 360}).r, 10);
    EXPECT_GT(at({900, 490}).r, 200);  // the bar stands upright
    EXPECT_LT(at({1030, 360}).r, 10);
    EXPECT_LT(at({544, 646}).r, 10);   // the corner is cut off
    EXPECT_GT(at({544, 600}).r, 200);  // the middle of the left edge is not
    EXPECT_GT(at({640, 646}).r, 200);
}

TEST_F(UIDraw, ButtonsShowDimmingAndPress) {
    // A 200 x 100 face with a shadow 12 units deeper behind it.
    SceneObject* face = box("Face", canvas, {640, 360}, {200, 100});
    face->add<Image>()->setColor({1, 0, 0, 1});
    Button* b = face->add<Button>();
    SceneObject* shadow = element("Shadow", face, {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, -12});
    shadow->add<Image>()->setColor({0, 0, 1, 1});
    draw();
    EXPECT_EQ(at({640, 360}).r, 255);  // the face is over its shadow
    EXPECT_EQ(at({640, 360}).b, 0);
    EXPECT_EQ(at({640, 302}).b, 255);  // the shadow shows below it
    EXPECT_EQ(at({640, 410 - 3}).r, 255);

    frameWith({{{640, 360}, true}});
    ASSERT_TRUE(b->pressed());
    draw();
    EXPECT_LT(at({640, 410 - 3}).r, 10);  // the face went down 4 units
    EXPECT_EQ(at({640, 307}).r, 255);
    EXPECT_EQ(at({640, 300}).b, 255);  // the shadow's bottom edge stays at 298
    EXPECT_EQ(at({640, 296}).b, 0);
    frameWith({{{640, 360}, false}});

    b->setInteractable(false);
    draw();
    EXPECT_NEAR(at({640, 360}).r, 89, 3);  // half the colour at 0.7 alpha over black
    EXPECT_NEAR(at({640, 302}).b, 89, 3);
}

// The lit pixels of a canvas rectangle: how many, and their bounds.
struct Ink {
    int count = 0, x0 = 1 << 30, x1 = -1, y0 = 1 << 30, y1 = -1;
};

TEST_F(UIDraw, TextRendersWithTheDisplayFont) {
    ASSERT_FALSE(engine.assets().fontPath("display").empty());
    SceneObject* o = box("Label", canvas, {640, 360}, {600, 200});
    auto* label = o->add<Text>();
    label->setText("88");
    label->setSize(120);
    draw();
    auto ink = [&](auto lit) {
        Ink k;
        for (int y = 0; y < kH; ++y)
            for (int x = 0; x < kW; ++x)
                if (lit(target->pixel(x, y))) {
                    ++k.count;
                    k.x0 = std::min(k.x0, x), k.x1 = std::max(k.x1, x);
                    k.y0 = std::min(k.y0, y), k.y1 = std::max(k.y1, y);
                }
        return k;
    };
    auto white = [](RasterBackend::Pixel p) { return p.r > 128 && p.g > 128 && p.b > 128; };
    const Ink centred = ink(white);
    ASSERT_GT(centred.count, 500);
    // Centred on the rectangle's middle (320, 180 in output pixels), about 60 px tall.
    EXPECT_NEAR((centred.x0 + centred.x1) / 2.0, 320, 4);
    EXPECT_NEAR((centred.y0 + centred.y1) / 2.0, 180, 12);
    EXPECT_GT(centred.y1 - centred.y0, 30);
    EXPECT_LT(centred.y1 - centred.y0, 70);

    // Left and top alignment put the ink at the rectangle's top-left corner (170, 130).
    label->setAlign(Text::Align::Left);
    label->setVAlign(Text::VAlign::Top);
    draw();
    const Ink topLeft = ink(white);
    EXPECT_NEAR(topLeft.x0, 170, 8);
    EXPECT_NEAR(topLeft.y0, 130, 20);
    EXPECT_GT(topLeft.y0, 129);

    // Colour and alpha changes re-tint; the text is not rendered again.
    const int renders = label->textures().renders;
    label->setColor({1, 0, 0, 1});
    draw();
    draw();
    EXPECT_EQ(label->textures().renders, renders);
    EXPECT_EQ(ink(white).count, 0);
    EXPECT_GT(ink([](RasterBackend::Pixel p) { return p.r > 128 && p.g < 30; }).count, 500);

    // A new text is.
    label->setText("8");
    draw();
    EXPECT_EQ(label->textures().renders, renders + 1);
    EXPECT_LT(ink([](RasterBackend::Pixel p) { return p.r > 128; }).count, centred.count);
}

TEST_F(UIDraw, ALabelIsMadeAgainForANewBackendAndOutlivesAGoneOne) {
    SceneObject* o = box("Label", canvas, {640, 360}, {600, 200});
    auto* label = o->add<Text>();
    label->setText("88");
    label->setSize(120);
    label->setOutline(4);
    const auto lit = [&] {
        int n = 0;
        for (int y = 0; y < kH; y += 2)
            for (int x = 0; x < kW; x += 2) n += target->pixel(x, y).r > 128;
        return n;
    };
    draw();
    const int shown = lit();
    ASSERT_GT(shown, 100);
    EXPECT_EQ(label->textures().renders, 1);
    draw();
    EXPECT_EQ(label->textures().renders, 1);  // kept while nothing changes

    // Another backend (the first still there): made again with it, the old textures freed.
    auto second = RasterBackend::offscreen(kW, kH);
    auto secondCache = std::make_unique<TextureCache>(*second, engine.assets());
    stats = drawUiFrame(engine, *second, *secondCache, viewport);
    EXPECT_EQ(label->textures().renders, 2);
    EXPECT_EQ(stats.textRenders, 1);
    EXPECT_EQ(target->textureCount(), 0u);
    EXPECT_EQ(second->textureCount(), 2u);  // the glyphs and their outline

    // That backend goes while the label stays: its textures are left without pixels, and the
    // next backend makes its own (here the first again).
    secondCache.reset();
    second.reset();
    EXPECT_EQ(label->textures().fill->backend(), nullptr);
    draw();
    EXPECT_EQ(label->textures().renders, 3);
    EXPECT_EQ(lit(), shown);
}

TEST(UIRegistry, ANewEngineStartsWithoutTheFocusOfAGoneOne) {
    for (int round = 0; round < 3; ++round) {  // later engines may well take the same address
        SCOPED_TRACE(round);
        auto engine = std::make_unique<Engine>();
        EXPECT_EQ(Focus::current(*engine), nullptr);
        EXPECT_FALSE(Focus::ringShown(*engine));
        SceneObject* c = engine->create("Canvas");
        c->add<Canvas>();
        SceneObject* o = engine->create("B", c);
        auto* r = o->add<UIRect>();
        r->size = {200, 100};
        Button* b = o->add<Button>();
        Focus::set(*engine, b);
        EXPECT_EQ(Focus::current(*engine), b);
        EXPECT_TRUE(Focus::ringShown(*engine));
        // A second engine alive beside it has no focus of its own.
        Engine beside;
        EXPECT_EQ(Focus::current(beside), nullptr);
    }
}

TEST_F(UIDraw, OutlinedTextInManySizesRendersWholeWhenTheFontsAreRecycled) {
    // Each size of outlined text opens two fonts; past the cache's limit the open fonts are
    // closed and opened anew. A label's face must never be closed while its outline is
    // opened (a scale animation hit that after minutes of play).
    // A plain label first: one font open, so each outlined size finds an odd count and the
    // limit falls between its face and its outline.
    SceneObject* plain = box("Plain", canvas, {640, 360}, {600, 200});
    plain->add<Text>()->setText("0");
    draw();
    plain->setActive(false);
    SceneObject* o = box("Label", canvas, {640, 360}, {1200, 700});
    auto* label = o->add<Text>();
    label->setText("42");
    label->setOutline(4);
    int lastHeight = 0;
    for (int size = 60; size < 60 + 2 * 40; size += 2) {  // 80 fonts in all
        SCOPED_TRACE("size " + std::to_string(size));
        label->setSize(float(size));
        draw();
        const auto& t = label->textures();
        ASSERT_FALSE(t.empty());
        ASSERT_NE(t.outline, nullptr);
        EXPECT_GT(t.h, lastHeight);  // grows with the size, every time
        lastHeight = t.h;
        int white = 0, dark = 0;
        for (int y = 0; y < kH; ++y)
            for (int x = 0; x < kW; ++x) {
                const auto p = target->pixel(x, y);
                white += p.r > 240 && p.g > 240 && p.b > 240;
                dark += p.r > 20 && p.r < 70 && p.b > 30 && p.b < 80;
            }
        EXPECT_GT(white, size);
        EXPECT_GT(dark, size);
    }
}

TEST_F(UIDraw, TextOutlineAndLines) {
    image("Sky", canvas, {640, 360}, {1280, 720}, {0.5f, 0.8f, 1, 1});
    SceneObject* o = box("Label", canvas, {640, 360}, {600, 300});
    auto* label = o->add<Text>();
    label->setText("1\n2\n3");
    label->setSize(60);
    draw();
    auto countDark = [&] {
        int n = 0;
        for (int y = 0; y < kH; ++y)
            for (int x = 0; x < kW; ++x) {
                auto p = target->pixel(x, y);
                if (p.r < 70 && p.g < 60 && p.b < 80) ++n;
            }
        return n;
    };
    auto rowsWithWhite = [&] {
        int rows = 0;
        for (int y = 0; y < kH; ++y) {
            bool any = false;
            for (int x = 0; x < kW && !any; ++x) {
                auto p = target->pixel(x, y);
                any = p.r > 240 && p.g > 240 && p.b > 240;
            }
            rows += any;
        }
        return rows;
    };
    EXPECT_EQ(countDark(), 0);
    // Three lines stand above each other: white ink over three line heights.
    EXPECT_GT(rowsWithWhite(), 3 * 15);

    label->setOutline(4);
    draw();
    EXPECT_GT(countDark(), 200);  // the dark outline shows over the sky
}

// Images with art: a 2:1 sprite, left half red, right half green.
struct UIDrawSprite : ::testing::Test {
    static constexpr int kW = 640, kH = 360;
    std::filesystem::path dir;
    std::unique_ptr<Engine> engine;
    std::unique_ptr<RasterBackend> target;
    UiDrawStats stats;
    std::unique_ptr<TextureCache> cache;
    Viewport viewport{0, 0, kW, kH};
    SceneObject* canvas = nullptr;

    void SetUp() override {
        dir = std::filesystem::temp_directory_path() /
              ("roofhop_ui_test_" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir / "art");
        std::ofstream(dir / "art" / "halves.svg")
            << R"(<svg xmlns="http://www.w3.org/2000/svg" width="200" height="100">)"
            << R"(<rect x="0" y="0" width="100" height="100" fill="#ff0000"/>)"
            << R"(<rect x="100" y="0" width="100" height="100" fill="#00ff00"/></svg>)";
        EngineOptions options;
        options.contentDir = dir.string();
        engine = std::make_unique<Engine>(options);
        target = RasterBackend::offscreen(kW, kH);
        ASSERT_TRUE(target);
        cache = std::make_unique<TextureCache>(*target, engine->assets());
        canvas = engine->create("Canvas");
        canvas->add<Canvas>();
    }
    void TearDown() override {
        cache.reset();
        target.reset();
        engine.reset();
        std::filesystem::remove_all(dir);
    }
    Image* sprite(Vec2 centre, Vec2 size) {
        SceneObject* o = engine->create("Sprite", canvas);
        auto* r = o->add<UIRect>();
        r->anchorMin = r->anchorMax = {0, 0};
        r->size = size;
        o->transform().setLocalPosition({centre.x, centre.y, 0});
        auto* img = o->add<Image>();
        img->setSprite("halves");
        return img;
    }
    void draw() {
        stats = drawUiFrame(*engine, *target, *cache, viewport);
    }
    RasterBackend::Pixel at(Vec2 c) const {
        const SDL_FPoint p = viewport.fromCanvas(c.x, c.y);
        return target->pixel(int(p.x), int(p.y));
    }
};

TEST_F(UIDrawSprite, StretchesTintsFillsAndKeepsAspect) {
    Image* img = sprite({640, 360}, {400, 400});  // 440..840 x 160..560
    draw();
    EXPECT_GT(at({500, 500}).r, 200);  // the left half of the art is red
    EXPECT_LT(at({500, 500}).g, 40);
    EXPECT_GT(at({780, 200}).g, 200);  // stretched over the whole square
    EXPECT_EQ(stats.images, 1);

    img->setColor({0.5f, 1, 1, 1});  // the tint multiplies the art
    draw();
    EXPECT_NEAR(at({500, 500}).r, 128, 4);

    img->setColor({1, 1, 1, 1});
    img->setPreserveAspect(true);  // 2:1 inside a square: centred, 100 units above and below
    draw();
    EXPECT_LT(at({640, 530}).r + at({640, 530}).g, 10);
    EXPECT_GT(at({500, 440}).r, 200);

    // A radial fill shows the part of the art it sweeps: a quarter from the top is the
    // upper right, which is green.
    img->setPreserveAspect(false);
    img->setFill(Image::Fill::Radial);
    img->setFillAmount(0.25f);
    draw();
    EXPECT_GT(at({780, 500}).g, 200);
    EXPECT_LT(at({780, 200}).g, 10);
    EXPECT_LT(at({500, 500}).r, 10);

    // The gray look desaturates: red becomes a gray of equal channels.
    img->setFill(Image::Fill::None);
    img->setGray(true);
    draw();
    const auto p = at({500, 500});
    EXPECT_GT(p.r, 20);
    EXPECT_NEAR(p.r, p.g, 3);
    EXPECT_NEAR(p.g, p.b, 3);

    // An unknown sprite draws nothing (no white box) and is counted.
    img->setGray(false);
    img->setSprite("no/such");
    draw();
    EXPECT_LT(at({500, 500}).r, 10);
    EXPECT_EQ(stats.missing, 1);
}

}  // namespace

namespace {

TEST_F(UIDraw, AClippingRectShowsItsChildrenOnlyInsideItAndLetsSiblingsBe) {
    SceneObject* window = box("Window", canvas, {640, 360}, {200, 200});
    window->get<UIRect>()->clip = true;
    image("Wide", window, {100, 100}, {800, 60}, {1, 0, 0, 1});  // far wider than the window
    SceneObject* inner = box("Inner", window, {150, 100}, {100, 200});
    inner->get<UIRect>()->clip = true;
    image("Tall", inner, {50, 100}, {60, 600}, {0, 1, 0, 1});  // clipped by both rects
    image("After", canvas, {640, 100}, {800, 40}, {0, 0, 1, 1});
    draw();
    EXPECT_GT(at({600, 360}).r, 200);
    EXPECT_LT(at({760, 360}).r, 10);  // beyond the window
    EXPECT_LT(at({500, 360}).r, 10);
    EXPECT_GT(at({690, 440}).g, 200);
    EXPECT_LT(at({690, 480}).g, 10);  // inside the inner rect's height but outside the window
    EXPECT_GT(at({300, 100}).b, 200);  // a later sibling draws unclipped again
    EXPECT_GT(at({1000, 100}).b, 200);
}

TEST_F(UIDraw, AGrayMaterialDesaturatesWhatItTints) {
    ASSERT_NE(engine.assets().material("store_gray"), nullptr);
    Image* img = image("Locked", canvas, {640, 360}, {100, 100}, {1, 0, 0, 1});
    img->setMaterial("store_gray");
    draw();
    const auto p = at({640, 360});
    EXPECT_NEAR(p.r, p.g, 2);
    EXPECT_NEAR(p.g, p.b, 2);
    EXPECT_GT(p.r, 40);  // a gray, not black
    img->setMaterial("store_normal");
    draw();
    EXPECT_GT(at({640, 360}).r, 200);
    EXPECT_LT(at({640, 360}).g, 10);
}

// Large textured images drawn by the software renderer (headless screenshots): every pixel
// inside is the image's, with no gaps where the renderer splits big triangles.
struct UIDrawFullSize : UIDraw {
    void SetUp() override {
        UITest::SetUp();
        target = RasterBackend::offscreen(1280, 720);
        ASSERT_TRUE(target) << SDL_GetError();
        cache = std::make_unique<TextureCache>(*target, engine.assets());
        viewport = Viewport{0, 0, 1280, 720};
    }
};

TEST_F(UIDrawFullSize, ALargeTexturedImageCoversItsWholeRectangle) {
    // A card with round transparent corners, 1100 x 660 canvas units on a 1280 x 720 output:
    // its cream body (between the header band and the footer band) must show everywhere.
    Image* img = image("Card", canvas, {640, 352}, {1100, 660}, {1, 1, 1, 1});
    img->setSprite("ui/social/card_achievements");
    draw();
    int gaps = 0;
    for (int x = 120; x <= 1160; x += 4)
        for (int y = 150; y <= 540; y += 6)
            if (at({float(x), float(y)}).r < 200) ++gaps;
    EXPECT_EQ(gaps, 0);
    EXPECT_LT(at({80, 352}).r, 10);  // and nothing outside it
    EXPECT_LT(at({1200, 352}).r, 10);
}

}  // namespace
