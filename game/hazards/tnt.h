#pragma once
// An explosive crate: blown up by the hero's kill zone. (The hero's own solid contact with a
// crate tagged "TNT" is handled by the hero.)
#include "engine/core/behaviour.h"
#include "engine/core/type_registry.h"

namespace game {

class AudioManager;
class FxManager;

class TNT : public eng::Behaviour {
public:
    static void describe(eng::TypeBuilder<TNT>& t);

    void onFirstFrame() override;
    void onTriggerEnter(const eng::Contact& c) override;

private:
    AudioManager* AudioManager_ = nullptr;
    FxManager* FxManager_ = nullptr;
};

}  // namespace game
