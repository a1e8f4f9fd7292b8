#pragma once
// A small game scene built in code for the game's behaviour tests: a game manager, a menu
// flow, a stage generator and a hero with a body and collider, driven frame by frame.
#include <string>

#include "engine/core/engine.h"
#include "engine/input/input.h"
#include "engine/physics/physics.h"
#include "engine/store/pref_store.h"
#include "game/core/game_manager.h"
#include "game/menus/menu_manager.h"
#include "game/player/my_player.h"
#include "game/world/map_generator.h"

namespace testing_rig {

constexpr float kFrame = 1.0f / 60.0f;

struct GameRig {
    eng::Engine engine;
    eng::SceneObject* managerObject = nullptr;
    game::GameManager* manager = nullptr;
    game::MenuManager* menus = nullptr;
    game::MapGenerator* map = nullptr;
    eng::SceneObject* hero = nullptr;
    game::MyPlayer* player = nullptr;
    eng::RigidBody2D* body = nullptr;
    eng::Collider2D* collider = nullptr;

    GameRig() {
        managerObject = engine.create("GameManager");
        manager = managerObject->add<game::GameManager>();
        menus = engine.create("MenuManager")->add<game::MenuManager>();
        map = engine.create("MapGenerator")->add<game::MapGenerator>();
        hero = engine.create("Player");
        hero->setTag("Player");
        hero->setLayer(11);
        body = hero->add<eng::RigidBody2D>();
        body->gravityScale_ = 2;
        collider = hero->add<eng::Collider2D>();
        collider->shape_ = eng::ShapeKind::Circle;
        collider->radius_ = 0.4f;
        player = hero->add<game::MyPlayer>();
        player->Velocity = 6;
        player->DirectionVelocity = 3;
        player->DirectionForce = 2;
        player->Map.reset(map);
        player->GameManager_.reset(manager);
        manager->Player.reset(player);
        manager->MenuManager_.reset(menus);
        frames(1);  // first frames: the run state resets, the hero hangs
    }

    void frames(int n) {
        for (int i = 0; i < n; ++i) {
            engine.input().beginFrame();
            engine.frame(kFrame);
        }
    }
    void seconds(float s) { frames(int(s * 60 + 0.5f)); }
    // One frame in which the primary press goes down.
    void tap() {
        engine.input().beginFrame();
        engine.input().pressDown({100, 100}, false);
        engine.input().pressUp({100, 100});
        engine.frame(kFrame);
    }
    // Starts the run and waits until the hero flies.
    void startRun() {
        manager->GameStart();
        seconds(0.25f);
    }
    // Holds the hero still at a place (no gravity, no speed) for exact tests.
    void holdAt(float x, float y) {
        body->setGravityScale(0);
        body->setVelocity({0, 0});
        hero->transform().setPosition({x, y, 0});
    }
    int stored(const char* key) { return engine.prefs().getInt(key); }
};

}  // namespace testing_rig
