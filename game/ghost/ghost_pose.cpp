/*
 * Holds the one shared source, empty at first; callers assign through the reference.
 */
#include "game/ghost/ghost_pose.h"

namespace game {

std::function<const GhostPose*()>& ghostPoseSource() {
    static std::function<const GhostPose*()> source;
    return source;
}

}  // namespace game
