#pragma once
// The sound controller on the object named "AudioManager" (tag "Audio").
#include "engine/core/behaviour.h"
#include "engine/core/type_registry.h"

namespace game {

class AudioManager : public eng::Behaviour {
public:
    static void describe(eng::TypeBuilder<AudioManager>& t);
    virtual void GetBurgar();
    virtual void TNT();
    virtual void Revive();
};

}  // namespace game
