#pragma once
// Flying the hero by search: a depth-first search over "tap or not" decisions every few
// frames, with the real physics and the real behaviours of the hero and the hazards, in a
// scratch engine. A state cannot be copied, so a branch is reached again by re-simulating
// the recorded decisions from a fresh scratch world.
//
// Used by the content validator (every stage chunk must be flyable from its left edge to its
// gate), the autopilot of --autoplay and the human-like pilot of the difficulty tool.
#include <cstdint>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/input/input.h"
#include "engine/physics/physics.h"
#include "game/core/game_manager.h"
#include "game/player/my_player.h"
#include "game/world/mode_manager.h"

namespace game {

// The hero as the game scene builds it: its "Player" entry and the scene's layer matrix.
struct HeroRecipe {
    nlohmann::json entry;    // the "Player" object entry of content/scenes/game.json
    nlohmann::json physics;  // the scene's "physics" section (layer matrix)
    std::string file;        // where it came from, for messages
    float directionVelocity = 3.2f;
};
// Reads the hero from the game scene of a content directory (the scene with index 1).
// Throws eng::ContentError when the scene or its "Player" entry is missing.
HeroRecipe loadHeroRecipe(const std::string& contentDir);
// The same from an engine's content (its scene's parsed form, if kept, is used).
HeroRecipe loadHeroRecipe(const eng::Content& content);

struct SearchOptions {
    int framesPerDecision = 5;  // a decision (tap or not) every so many frames
    long frameBudget = 150000;  // simulated frames per chunk before the search gives up
    float maxSeconds = 40;      // of flight, before a chunk counts as a dead end
    std::vector<float> entryHeights{1.0f, 2.0f, 0.0f, 3.0f};
};

struct FlightResult {
    bool passed = false;
    float entryHeight = 0;
    std::vector<int> taps;     // frames (from the start of the flight) with a tap
    int frames = 0;            // frames of the path found
    long simulatedFrames = 0;  // work done
    float furthestX = 0;       // furthest x reached, relative to the chunk's left edge
    std::string reason;        // why it failed
};

// Places a stage template alone (its origin at x 0, y -5, as the generator places chunks,
// so it spans x -10 to 10 per block), puts the hero at its left edge and searches for a
// path through its "Pass" gate to its far edge that touches nothing deadly. `blocks` is
// the chunk's width in blocks (2 for the tractor and turbo chunks).
FlightResult searchStage(const std::string& contentDir, const HeroRecipe& hero,
                         const std::string& stageTemplate, const SearchOptions& options = {},
                         int blocks = 1);

// ---- the parts the pilots share -----------------------------------------------------------
namespace flight {

constexpr float kFrame = 1.0f / 60.0f;
constexpr float kStageY = -5;     // where the generator places every chunk
constexpr float kHalfBlock = 10;  // a chunk's origin is the middle of its first block
constexpr float kFellOut = -12;   // below every street: the hero is lost

// The run state and hero flags are class-level and shared with the live game: a scratch
// world must leave them as it found them.
struct StaticsGuard {
    int32_t score = GameManager::Score, stage = GameManager::Stage;
    bool enable = GameManager::Enable, inMenu = GameManager::InMenu;
    int32_t reviveNumber = GameManager::ReviveNumber;
    bool night = GameManager::Night, noon = GameManager::Noon;
    bool inGameOver = GameManager::InGameOver;
    int32_t reviveVideo = GameManager::ReviveVideo, inPlayBurger = GameManager::InPlayBurger;
    bool isDead = MyPlayer::isDead;
    int32_t direction = MyPlayer::Direction;
    bool turbo = MyPlayer::Turbo;
    int32_t style = ModeManager::Style;
    ~StaticsGuard() {
        GameManager::Score = score;
        GameManager::Stage = stage;
        GameManager::Enable = enable;
        GameManager::InMenu = inMenu;
        GameManager::ReviveNumber = reviveNumber;
        GameManager::Night = night;
        GameManager::Noon = noon;
        GameManager::InGameOver = inGameOver;
        GameManager::ReviveVideo = reviveVideo;
        GameManager::InPlayBurger = inPlayBurger;
        MyPlayer::isDead = isDead;
        MyPlayer::Direction = direction;
        MyPlayer::Turbo = turbo;
        ModeManager::Style = style;
    }
};

// A scratch engine with the hero of the recipe in it, and the services hazards look up.
struct Scratch {
    std::unique_ptr<eng::Engine> engine;
    eng::SceneObject* hero = nullptr;
    MyPlayer* player = nullptr;
    eng::RigidBody2D* body = nullptr;
    float gravity = 1;
    long frames = 0;

    Scratch(const std::string& contentDir, const HeroRecipe& recipe, uint64_t seed);
    void service(const char* name, const char* tag, const char* type);
    // The first frame starts every behaviour (the hero hangs); then the run begins with the
    // hero where the flight starts.
    void begin(eng::Vec3 pos, eng::Vec2 velocity, float angular) {
        GameManager::ResetRunState();
        MyPlayer::isDead = false;
        step(false);
        GameManager::Enable = true;
        MyPlayer::Direction = 1;
        hero->transform().setPosition(pos);
        if (body) {
            body->setGravityScale(gravity);
            body->setVelocity(velocity);
            body->setAngularVelocity(angular);
        }
    }
    void step(bool tap) {
        eng::Input& in = engine->input();
        in.beginFrame();
        if (tap) {
            in.pressDown({640, 360}, false);
            in.pressUp({640, 360});
        }
        engine->frame(kFrame);
        ++frames;
    }
    eng::Vec3 heroPos() const { return hero->transform().position(); }
    // Above the ceiling counts as lost too: the hero would pass over the gates.
    bool dead() const {
        const float y = heroPos().y;
        return MyPlayer::isDead || y < kFellOut || y > ceiling;
    }
    float ceiling = 1e9f;
};


// What a search needs from its world: make a fresh one at the start of the flight, tell
// whether the goal is reached.
struct World {
    std::function<std::unique_ptr<Scratch>()> make;
    std::function<bool(Scratch&)> goal;
    std::function<float(Scratch&)> progress;  // for the best partial path
};

struct Level {
    uint8_t first = 0;  // the preferred decision, tried first
    uint8_t tried = 0;
    uint8_t chosen = 0;
};

struct SearchOutcome {
    bool found = false;
    std::vector<uint8_t> decisions;  // of the path found, or the best partial path
    long simulated = 0;
    float best = -1e9f;
    std::string reason;
};

// Prefer to tap when the hero is low and sinking: it keeps a steady height with a tap
// rhythm of two or three a second, which suits most chunks; the search flips decisions
// where that rhythm meets something deadly.
uint8_t preferred(Scratch& s, float targetY);

SearchOutcome depthFirst(const World& w, int k, long budget, int maxLevels, float targetY);

}  // namespace flight
}  // namespace game
