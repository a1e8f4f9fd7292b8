#pragma once
// Behaviours: the game's logic attached to scene objects. Each hook runs on the one game
// thread in the frame order of the engine (see engine.h).
#include <string>
#include <string_view>

#include "engine/core/component.h"
#include "engine/core/contact.h"
#include "engine/core/message.h"
#include "engine/core/routine.h"

namespace eng {

class Behaviour : public Component {
public:
    // First frame: runs once, before the behaviour's first physics tick or frame tick.
    virtual void onFirstFrame() {}
    virtual void onFrame() {}
    virtual void onPhysicsTick() {}
    virtual void onEnable() {}
    virtual void onDisable() {}
    virtual void onTriggerEnter(const Contact&) {}
    virtual void onCollisionEnter(const Contact&) {}

    // Hands a routine to the engine; the routine has already run up to its first wait.
    // It belongs to this behaviour and ends with it (or when its object goes inactive).
    void startRoutine(Routine r);
    void stopAllRoutines();

    // Delayed and repeating calls of one of this behaviour's operations, by name.
    void invoke(std::string_view op, float delay);
    void invokeRepeating(std::string_view op, float delay, float period);
    void cancelInvoke(std::string_view op);
    void cancelInvoke();
    bool isInvoking(std::string_view op) const;

    // Calls one of this behaviour's own registered operations by name; false if it has none.
    bool call(std::string_view op, MsgArg arg = {});

    bool started() const { return started_; }

private:
    friend class Engine;
    void onLive() override;
    void onUnlive() override;
    bool started_ = false;
};

}  // namespace eng
