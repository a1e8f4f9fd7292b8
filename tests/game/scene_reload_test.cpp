// The game scene reloaded (what every restart does) is the scene a first load builds: the
// same objects by path, state, place and components, its file parsed only once.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/content.h"
#include "engine/core/engine.h"
#include "engine/core/scene_object.h"
#include "engine/core/type_registry.h"
#include "engine/input/input.h"
#include "game/world/flight_search.h"

namespace {

constexpr float kFrame = 1.0f / 60.0f;

eng::EngineOptions options() {
    eng::EngineOptions o;
    o.contentDir = ROOFHOP_CONTENT_DIR;
    o.seed = 3;
    return o;
}

std::string pathOf(const eng::SceneObject& o) {
    std::string p = o.name();
    for (const eng::SceneObject* up = o.parent(); up; up = up->parent()) p = up->name() + "/" + p;
    return p;
}

// One line per live object: its path, whether it is active, where it is, its components.
std::vector<std::string> snapshot(const eng::Engine& e) {
    std::vector<std::string> lines;
    e.forEachObject([&](const eng::SceneObject& o) {
        const eng::Vec3 p = o.transform().localPosition();
        std::string line = pathOf(o) + (o.activeSelf() ? " on " : " off ") + o.tag() + " " +
                           std::to_string(o.layer()) + " " + std::to_string(std::lround(p.x * 1000)) +
                           "," + std::to_string(std::lround(p.y * 1000)) + "," +
                           std::to_string(std::lround(p.z * 1000));
        for (const auto& c : o.components())
            line += " " + (c->type() ? c->type()->name : std::string("?"));
        lines.push_back(std::move(line));
    });
    std::sort(lines.begin(), lines.end());
    return lines;
}

void play(eng::Engine& e, int frames) {
    for (int n = 0; n < frames; ++n) {
        e.input().beginFrame();
        if (n % 30 == 10) {
            e.input().pressDown({640, 360}, false);
            e.input().pressUp({640, 360});
        }
        e.frame(kFrame);
    }
}

TEST(SceneReload, TheReloadedGameSceneIsTheSceneOfAFirstLoad) {
    game::flight::StaticsGuard guard;
    eng::Engine first(options());
    first.loadSceneNow(1);
    const auto fresh = snapshot(first);
    ASSERT_GT(fresh.size(), 500u);  // the whole game scene, not an empty one
    const int parses = first.content().sceneParses();

    // Played for a while (the world moves on, the run starts), then reloaded twice.
    ASSERT_NE(first.findByName("GameManager"), nullptr);
    first.findByName("GameManager")->send("GameStart");
    play(first, 240);
    EXPECT_NE(snapshot(first), fresh);  // playing changed the scene
    for (int reload = 0; reload < 2; ++reload) {
        SCOPED_TRACE(reload);
        first.loadSceneNow(1);
        const auto again = snapshot(first);
        ASSERT_EQ(again.size(), fresh.size());
        for (size_t i = 0; i < again.size(); ++i) ASSERT_EQ(again[i], fresh[i]);
        play(first, 30);
    }
    EXPECT_EQ(first.content().sceneParses(), parses);  // the scene file was parsed once

    // And a second engine's first load builds the same scene.
    eng::Engine second(options());
    second.loadSceneNow(1);
    EXPECT_EQ(snapshot(second), fresh);
}

}  // namespace
