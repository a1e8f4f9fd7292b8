/*
 * Spawns effect templates at a given position and removes timed objects. The effect operations all
 * go through spawn(), which keeps no handle on the copy, so nothing here can stop an effect later.
 * TimedObjectDestructor works on its own object: creation schedules DestroyNow by name.
 */
#include "game/fx/fx_manager.h"

#include "engine/core/engine.h"

namespace game {

void FxManager::describe(eng::TypeBuilder<FxManager>& t) {
    t.field("BurgarFx", &FxManager::BurgarFx);
    t.field("BirdFx", &FxManager::BirdFx);
    t.field("BlimboDieFx", &FxManager::BlimboDieFx);
    t.field("CircleEffect", &FxManager::CircleEffect);
    t.field("TntFx", &FxManager::TntFx);
    t.field("BoxFx", &FxManager::BoxFx);
    t.op("GetBurgarFx", &FxManager::GetBurgarFx);
    t.op("Bird1Fx", &FxManager::Bird1Fx);
    t.op("BlimboDie", &FxManager::BlimboDie);
    t.op("CircleFx", &FxManager::CircleFx);
    t.op("BirdDieFx", &FxManager::BirdDieFx);
    t.op("TNTExplod", &FxManager::TNTExplod);
    t.op("Box", &FxManager::Box);
}
ROOFHOP_COMPONENT(FxManager);

// A template left unset makes the effect a silent no-op, so callers need no check of their own.
void FxManager::spawn(eng::TemplateRef t, eng::Vec3 pos) {
    if (t) engine().instantiate(t, pos);
}

void FxManager::GetBurgarFx(eng::Vec3 pos) {
    spawn(BurgarFx, pos);
}
void FxManager::Bird1Fx(eng::Vec3 pos) {
    spawn(BirdFx, pos);
}
void FxManager::BlimboDie(eng::Vec3 pos) {
    spawn(BlimboDieFx, pos);
}
void FxManager::CircleFx(eng::Vec3 pos) {
    spawn(CircleEffect, pos);
}
// Uses the same template as Bird1Fx, so changing BirdFx alters both effects.
void FxManager::BirdDieFx(eng::Vec3 pos) {
    spawn(BirdFx, pos);
}
void FxManager::TNTExplod(eng::Vec3 pos) {
    spawn(TntFx, pos);
}
void FxManager::Box(eng::Vec3 pos) {
    spawn(BoxFx, pos);
}

// ---- TimedObjectDestructor ----------------------------------------------------------------

void TimedObjectDestructor::describe(eng::TypeBuilder<TimedObjectDestructor>& t) {
    t.field("timeOut", &TimedObjectDestructor::timeOut);
    t.field("detachChildren", &TimedObjectDestructor::detachChildren);
    t.op("DestroyNow", &TimedObjectDestructor::DestroyNow);
}
ROOFHOP_COMPONENT(TimedObjectDestructor);

void TimedObjectDestructor::onCreated() {
    // The name must match the one registered in describe(). The delay is read here, so changing
    // timeOut afterwards does not move the removal.
    invoke("DestroyNow", timeOut);
}

void TimedObjectDestructor::DestroyNow() {
    // The children must be released before the destroy call, or they would go with their parent.
    if (detachChildren) object()->detachChildren();
    engine().destroy(object());
}

}  // namespace game
