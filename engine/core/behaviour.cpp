/*
 * Passes routines and delayed calls to the engine, with this behaviour as the key they are later
 * stopped or queried by, and runs registered operations by name.
 */
#include "engine/core/behaviour.h"

#include "engine/core/engine.h"
#include "engine/core/type_registry.h"

namespace eng {

void Behaviour::startRoutine(Routine r) { engine().startRoutine(this, std::move(r)); }
void Behaviour::stopAllRoutines() { engine().stopRoutines(this); }

void Behaviour::invoke(std::string_view op, float delay) {
    engine().addInvoke(this, op, delay, 0, false);
}
void Behaviour::invokeRepeating(std::string_view op, float delay, float period) {
    engine().addInvoke(this, op, delay, period, true);
}
void Behaviour::cancelInvoke(std::string_view op) { engine().cancelInvoke(this, op, false); }
void Behaviour::cancelInvoke() { engine().cancelInvoke(this, {}, true); }
bool Behaviour::isInvoking(std::string_view op) const { return engine().isInvoking(this, op); }

bool Behaviour::call(std::string_view op, MsgArg arg) {
    // A component whose type_ was never set has no operation table, so the call reports false.
    if (!type()) return false;
    const OpInfo* info = type()->findOp(op);
    if (!info) return false;
    info->call(*this, arg);
    return true;
}

void Behaviour::onLive() { onEnable(); }

// onDisable runs first, so a routine it starts is stopped here as well.
void Behaviour::onUnlive() {
    onDisable();
    // Like any routine host going inactive, its routines end here.
    engine().stopRoutines(this);
}

}  // namespace eng
