// The ghost's part of the runner's report: which ghost flew beside the run and how far its
// world went. It says nothing about the run itself, which is the same with or without it.
#include "engine/core/report.h"
#include "game/ghost/ghost_pose.h"

namespace game {
namespace {

const char* phaseName(GhostPose::Phase p) {
    switch (p) {
        case GhostPose::Phase::None: return "none";
        case GhostPose::Phase::Waiting: return "waiting";
        case GhostPose::Phase::Flying: return "flying";
        case GhostPose::Phase::Down: return "down";
        case GhostPose::Phase::Ended: return "ended";
    }
    return "?";
}

nlohmann::json ghostSection(eng::Engine&) {
    const GhostPose* pose = ghostPoseSource() ? ghostPoseSource()() : nullptr;
    if (!pose) return nullptr;
    return {{"phase", phaseName(pose->phase)}, {"name", pose->name},
            {"score", pose->score},            {"x", pose->position.x},
            {"y", pose->position.y},           {"frames", pose->frames},
            {"ghosts", pose->serial}};
}

const bool registered = eng::ReportSections::add("ghost", ghostSection);

}  // namespace
}  // namespace game
