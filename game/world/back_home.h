#pragma once
// A background house that is hidden when it is created at night (unless it already shows).
#include "engine/core/behaviour.h"
#include "engine/core/type_registry.h"
#include "engine/render/sprite_renderer.h"

namespace game {

class BackHome : public eng::Behaviour {
public:
    static void describe(eng::TypeBuilder<BackHome>& t);
    void onFirstFrame() override;
    virtual void SetNight();
    virtual void SetDay();

private:
    void setAlpha(float a);
    eng::SpriteRenderer* S = nullptr;
};

}  // namespace game
