/*
 * Rebuilds the chunks around the hero in a fresh scratch engine and brings them to the state of
 * the live ones. mirrorWorld instantiates each placement's template, lets the scratch world run
 * its first frame, and then has syncTree walk each pair of trees and write the live state over the
 * copy. The live objects are only read.
 */
#include "game/world/flight_mirror.h"

namespace game::flight {

// Children are matched by name and, among namesakes, by the nearest position.
void syncTree(eng::SceneObject* a, eng::SceneObject* b) {
    eng::Transform& ta = a->transform();
    eng::Transform& tb = b->transform();
    tb.setLocalPosition(ta.localPosition());
    tb.setLocalEuler(ta.localEuler());
    tb.setLocalScale(ta.localScale());
    if (a->activeSelf() != b->activeSelf()) b->setActive(a->activeSelf());
    if (b->layer() != a->layer()) b->setLayer(a->layer());
    auto* ra = a->get<eng::RigidBody2D>();
    auto* rb = b->get<eng::RigidBody2D>();
    if (ra && rb) {
        rb->setKinematic(ra->isKinematic());
        rb->setSimulated(ra->simulated());
        rb->setGravityScale(ra->gravityScale());
        rb->setVelocity(ra->velocity());
        rb->setAngularVelocity(ra->angularVelocity());
    }
    const auto ca = a->getAll<eng::Collider2D>();
    const auto cb = b->getAll<eng::Collider2D>();
    // Colliders are paired by their place in the list, so a surplus on either side keeps its
    // state.
    for (size_t i = 0; i < ca.size() && i < cb.size(); ++i) cb[i]->setEnabled(ca[i]->enabled());
    const std::vector<eng::SceneObject*> live = a->children();
    // Held by value, so destroying a child below cannot disturb the loop.
    const std::vector<eng::SceneObject*> copies = b->children();
    std::vector<bool> used(live.size(), false);
    for (eng::SceneObject* c : copies) {
        int best = -1;
        float bestD = 1e30f;
        for (size_t i = 0; i < live.size(); ++i) {
            if (used[i] || live[i]->removed() || live[i]->name() != c->name()) continue;
            const float d =
                (live[i]->transform().localPosition() - c->transform().localPosition()).length();
            if (d < bestD) {
                bestD = d;
                best = int(i);
            }
        }
        if (best < 0) {
            b->engine().destroy(c);
            continue;
        }
        // A claimed child is skipped from here on: of three copies against two live namesakes, the
        // last finds none and is destroyed.
        used[size_t(best)] = true;
        syncTree(live[size_t(best)], c);
    }
}


// begin resets the class-level run state, so a caller beside a live game must hold a StaticsGuard,
// as HumanPilot::plan does.
std::unique_ptr<Scratch> mirrorWorld(const std::string& contentDir, const HeroRecipe& recipe,
                                     eng::SceneObject* hero,
                                     const std::vector<MapGenerator::Placement>& stages,
                                     float ceiling) {
    auto s = std::make_unique<Scratch>(contentDir, recipe, 7);
    s->ceiling = ceiling;
    std::vector<std::pair<eng::SceneObject*, eng::SceneObject*>> pairs;
    for (const MapGenerator::Placement& p : stages)
        if (eng::SceneObject* copy = s->engine->instantiate(p.stage, p.position))
            pairs.emplace_back(p.object.get(), copy);
    auto* body = hero->get<eng::RigidBody2D>();
    s->begin(hero->transform().position(), body ? body->velocity() : eng::Vec2{},
             body ? body->angularVelocity() : 0);
    // This follows begin because its first frame runs the behaviours, and whatever they changed
    // has to be overwritten.
    for (auto& [original, copy] : pairs)
        if (original && !original->removed()) syncTree(original, copy);
    s->hero->transform().setLocalEuler(hero->transform().localEuler());
    s->hero->setLayer(hero->layer());
    return s;
}

}  // namespace game::flight
