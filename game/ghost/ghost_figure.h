#pragma once
// The ghost on screen: a translucent copy of the ghost's hero (its parts as its own world
// shows them), a small tag above it with its name and score, and a puff where its run
// ended. It only shows what the front end reports (ghost_pose.h); it takes no part in the
// run: no collider, no random draws, nothing any other behaviour reads.
#include <string>
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/core/load_context.h"
#include "engine/core/scene_object.h"
#include "engine/core/type_registry.h"

namespace eng {
class SpriteRenderer;
class Text;
class UIRect;
}  // namespace eng

namespace game {

struct GhostPose;

class GhostFigure : public eng::Behaviour {
public:
    static void describe(eng::TypeBuilder<GhostFigure>& t);

    // ---- authored ----
    // The figure's parts, named as the hero's ("Wings", "Body", ...): each shows the
    // ghost's part of that name.
    std::vector<eng::Ref<eng::SpriteRenderer>> Parts;
    eng::Ref<eng::SpriteRenderer> Puff;
    eng::Ref<eng::UIRect> Tag;  // on the canvas, placed over the ghost
    eng::Ref<eng::Text> TagText;
    float Alpha = 0.45f;      // of a flying ghost; a fallen one is fainter
    float PuffSeconds = 0.6f;
    float TagHeight = 0.95f;  // world units above the ghost's hero

    void onFrame() override;

private:
    void show(const GhostPose& pose);
    void hide();
    void placeTag(const GhostPose& pose);
    void puff(float dt);

    int serial_ = 0;
    bool shown_ = false;
    float puffAge_ = -1;  // seconds since the puff began; -1: none
    std::string tagShown_;
};

}  // namespace game
