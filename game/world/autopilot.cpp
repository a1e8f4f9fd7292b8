#include "game/world/autopilot.h"

#include <algorithm>
#include <chrono>

#include "engine/core/content.h"
#include "engine/core/report.h"
#include "engine/input/input.h"
#include "game/world/flight_mirror.h"
#include "game/world/flight_search.h"
#include "game/world/human_pilot.h"
#include "game/world/map_generator.h"

namespace game {

using namespace flight;

namespace {

constexpr int kPlanDecision = 6;    // frames per decision while flying a live run
constexpr int kPlanLevels = 16;     // a horizon of 1.6 s
constexpr int kReplanEvery = 12;    // frames of a plan flown before planning again
constexpr long kPlanBudget = 2500;  // simulated frames per plan
constexpr int kMenuWait = 90;       // frames the main menu shows before play is pressed
constexpr int kDeadWait = 90;       // frames after a death before the restart
constexpr float kCeiling = 5.5f;    // the top of the view, where a gate can still be met

struct Autopilot {
    std::string contentDir;
    std::unique_ptr<HeroRecipe> recipe;
    bool recipeFailed = false;
    std::vector<uint8_t> plan;  // a tap or not for each coming frame
    size_t planPos = 0;
    int sceneLoads = -1;
    long framesInScene = 0;
    long deadFrames = 0;
    bool startSent = false, restartSent = false, running = false;
    double runStart = 0;
    std::unique_ptr<HumanPilot> human;  // the human-like pilot of the run, once it flies
    AutopilotStats stats;
};

Autopilot& pilot() {
    static Autopilot a;
    return a;
}

struct LiveView {
    eng::SceneObject* hero = nullptr;
    MyPlayer* player = nullptr;
    std::vector<MapGenerator::Placement> stages;
};

// A scratch copy of the live world around the hero, in the state of the last live frame.
std::unique_ptr<Scratch> mirror(const Autopilot& ap, const LiveView& v) {
    return mirrorWorld(ap.contentDir, *ap.recipe, v.hero, v.stages, kCeiling);
}

void press(eng::Engine& live) {
    live.input().pressDown({640, 360}, false);
    live.input().pressUp({640, 360});
}

void planFlight(Autopilot& ap, const LiveView& v) {
    const auto start = std::chrono::steady_clock::now();
    {
        StaticsGuard guard;
        World w;
        w.make = [&] { return mirror(ap, v); };
        w.goal = [](Scratch&) { return false; };
        w.progress = [](Scratch& s) { return s.heroPos().x; };
        SearchOutcome o = depthFirst(w, kPlanDecision, kPlanBudget, kPlanLevels, 0.8f);
        ap.plan.clear();
        for (uint8_t d : o.decisions)
            for (int f = 0; f < kPlanDecision; ++f) ap.plan.push_back(f == 0 && d);
        ap.planPos = 0;
        ++ap.stats.plans;
        ap.stats.simulatedFrames += o.simulated;
    }
    const double ms =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    ap.stats.worstPlanMs = std::max(ap.stats.worstPlanMs, ms);
}

}  // namespace

const AutopilotStats& autopilotStats() {
    return pilot().stats;
}

namespace {
// The autopilot's figures in the runner's report (only once it has flown).
const bool kReported = eng::ReportSections::add("autoplay", [](eng::Engine&) -> nlohmann::json {
    const AutopilotStats& s = pilot().stats;
    if (s.runs == 0) return nullptr;
    return {{"runs", s.runs},
            {"deaths", s.deaths},
            {"longest_run_s", s.longestRun},
            {"best_score", s.bestScore},
            {"plans", s.plans},
            {"simulated_frames", s.simulatedFrames},
            {"worst_plan_ms", s.worstPlanMs}};
});
}  // namespace

void autopilotFrame(eng::Engine& live, const PilotSender& send, PilotStyle style) {
    Autopilot& ap = pilot();
    if (live.sceneIndex() != 1) return;
    if (ap.contentDir.empty()) ap.contentDir = live.content().dir();
    if (!ap.recipe && !ap.recipeFailed) {
        try {
            ap.recipe = std::make_unique<HeroRecipe>(loadHeroRecipe(live.content()));
        } catch (const std::exception&) {
            ap.recipeFailed = true;  // no hero to copy: taps by the simple rule below
        }
    }
    if (live.sceneLoads() != ap.sceneLoads) {
        ap.sceneLoads = live.sceneLoads();
        ap.framesInScene = 0;
        ap.deadFrames = 0;
        ap.startSent = ap.restartSent = ap.running = false;
        ap.plan.clear();
        ap.human.reset();
    }
    ++ap.framesInScene;

    LiveView v;
    v.hero = live.findByName("Player");
    v.player = v.hero ? v.hero->get<MyPlayer>() : nullptr;
    eng::SceneObject* manager = live.findByName("GameManager");
    if (!v.player || !manager) return;

    if (MyPlayer::isDead) {
        if (ap.running) {
            ap.running = false;
            ++ap.stats.deaths;
            ap.stats.longestRun = std::max(ap.stats.longestRun, float(live.time() - ap.runStart));
        }
        if (++ap.deadFrames == kDeadWait && !ap.restartSent) {
            if (send)
                send("GameManager", "Restart");
            else
                manager->send("Restart");
            ap.restartSent = true;
        }
        return;
    }
    if (!GameManager::Enable) {
        // The main menu is back: press play once it has settled.
        if (!ap.startSent && ap.framesInScene > kMenuWait) {
            if (send)
                send("GameManager", "GameStart");
            else
                manager->send("GameStart");
            ap.startSent = true;
        }
        return;
    }
    if (!ap.running) {
        ap.running = true;
        ap.runStart = live.time();
        ++ap.stats.runs;
    }
    ap.stats.longestRun = std::max(ap.stats.longestRun, float(live.time() - ap.runStart));
    ap.stats.bestScore = std::max(ap.stats.bestScore, int(GameManager::Score));
    if (MyPlayer::Turbo) return;  // taps do nothing during a turbo

    eng::RigidBody2D* body = v.player->body();
    const eng::Vec3 pos = v.hero->transform().position();
    if (v.player->jetOn() || !ap.recipe) {
        // The jet carries the hero about level and keeps whatever climb a tap gives it, so
        // tap only to save it from the street.
        if (body && pos.y < -2.0f && body->velocity().y < -0.5f) press(live);
        return;
    }
    if (live.clock().timeScale() <= 0) return;  // paused
    const auto nearStages = [&] {
        if (auto* gen = live.findByName("MapGenerator")) {
            if (auto* m = gen->get<MapGenerator>()) {
                for (const MapGenerator::Placement& p : m->placedStages()) {
                    const float dx = p.position.x - pos.x;
                    if (dx > -45 && dx < 45) v.stages.push_back(p);
                }
            }
        }
    };
    if (style == PilotStyle::Human) {
        const auto start = std::chrono::steady_clock::now();
        if (!ap.human) {
            // Its own draws for its reaction times (never the game's): seeded by the run.
            ap.human = std::make_unique<HumanPilot>(ap.contentDir, *ap.recipe,
                                                    HumanPilotSettings{},
                                                    uint64_t(live.sceneLoads()) * 2654435761u);
        }
        const long plansBefore = ap.human->plans(), simulatedBefore = ap.human->simulatedFrames();
        nearStages();
        const bool humanTap = ap.human->frame(v.hero, v.stages);
        ap.stats.plans += ap.human->plans() - plansBefore;
        ap.stats.simulatedFrames += ap.human->simulatedFrames() - simulatedBefore;
        const double ms = std::chrono::duration<double, std::milli>(
                              std::chrono::steady_clock::now() - start)
                              .count();
        ap.stats.worstPlanMs = std::max(ap.stats.worstPlanMs, ms);
        if (humanTap) press(live);
        return;
    }
    if (ap.plan.empty() || ap.planPos >= std::min(ap.plan.size(), size_t(kReplanEvery))) {
        nearStages();
        planFlight(ap, v);
    }
    bool tap = ap.planPos < ap.plan.size() && ap.plan[ap.planPos++];
    // A tap in the frame the jet is taken would stay in the jet's climb for its whole
    // length (the jet holds any vertical speed) and carry the hero over the next gates.
    if (tap)
        for (eng::SceneObject* jet : live.findAllByTag("Jet"))
            if ((jet->transform().position().xy() - pos.xy()).length() < 1.6f) tap = false;
    if (tap) press(live);
}

}  // namespace game
