#include "game/world/human_pilot.h"

#include <algorithm>
#include <cmath>

#include "engine/core/det_math.h"
#include "game/world/flight_mirror.h"

namespace game {

using namespace flight;

namespace {
constexpr float kCeiling = 5.5f;  // the top of the view: above it a gate is missed
}

HumanPilot::HumanPilot(std::string contentDir, const HeroRecipe& recipe,
                       HumanPilotSettings settings, uint64_t seed)
    : contentDir_(std::move(contentDir)),
      recipe_(recipe),
      settings_(settings),
      random_(seed * 0x9E3779B97F4A7C15ull + 0x2545F4914F6CDD1Dull) {
    settings_.decisionFrames = std::max(1, settings_.decisionFrames);
    settings_.rereadFrames = std::max(1, settings_.rereadFrames);
}

// Normally distributed, mean 0 and deviation 1 (Box-Muller on a splitmix64 stream, with our
// own log and cos, so the same seed gives the same flights in every build).
double HumanPilot::gaussian() {
    auto uniform = [this] {
        uint64_t z = (random_ += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        z ^= z >> 31;
        return (double(z >> 11) + 0.5) / double(1ull << 53);  // (0, 1)
    };
    const double u1 = uniform(), u2 = uniform();
    // In float: the draw only moves taps by whole frames. u1 > 0 stays above 0 as a float.
    const float radius = std::sqrt(-2 * eng::det::log(float(u1)));
    return double(radius * eng::det::cos(float(2 * M_PI * u2)));
}

std::vector<long> HumanPilot::pendingTaps() const {
    std::vector<long> out;
    for (long f : pending_) out.push_back(f - now_);
    return out;
}

bool HumanPilot::frame(eng::SceneObject* hero,
                       const std::vector<MapGenerator::Placement>& stages) {
    if (hero && now_ % settings_.rereadFrames == 0) plan(hero, stages);
    bool tap = false;
    while (!pending_.empty() && pending_.front() <= now_) {
        pending_.pop_front();
        tap = true;  // two taps due in one frame are one press
    }
    ++now_;
    return tap;
}

void HumanPilot::plan(eng::SceneObject* hero, const std::vector<MapGenerator::Placement>& stages) {
    const long reactionFrames = std::max(0L, std::lround(settings_.reaction * 60));
    const long committedUntil = now_ + reactionFrames;
    // Taps already on their way to the finger land whatever this look shows; later ones
    // from the last plan are thought again.
    while (!pending_.empty() && pending_.back() >= committedUntil) pending_.pop_back();
    const std::vector<long> committed(pending_.begin(), pending_.end());
    const long start = now_;

    StaticsGuard guard;
    World w;
    // The copy flies the reaction time with the committed taps: the plan starts where the
    // hero will be when its first new tap can land.
    w.make = [&] {
        auto s = mirrorWorld(contentDir_, recipe_, hero, stages, kCeiling);
        size_t next = 0;
        for (long f = start; f < committedUntil && !s->dead(); ++f) {
            bool tap = false;
            while (next < committed.size() && committed[next] <= f) {
                ++next;
                tap = true;
            }
            s->step(tap);
        }
        simulated_ += committedUntil - start;
        return s;
    };
    w.goal = [](Scratch&) { return false; };
    w.progress = [](Scratch& s) { return s.heroPos().x; };
    const int k = settings_.decisionFrames;
    const int levels = std::max(1, int(std::lround(settings_.lookAhead * 60 / float(k))));
    SearchOutcome o = depthFirst(w, k, settings_.planBudget, levels, 0.8f);
    ++plans_;
    simulated_ += o.simulated;
    for (size_t i = 0; i < o.decisions.size(); ++i) {
        if (!o.decisions[i]) continue;
        const long planned = committedUntil + long(i) * k;
        const long late = std::lround(gaussian() * settings_.jitter * 60);
        pending_.push_back(std::max(now_ + 1, planned + late));
    }
    std::sort(pending_.begin(), pending_.end());
}

}  // namespace game
