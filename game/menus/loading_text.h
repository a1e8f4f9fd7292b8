#pragma once
// The "LOADING" label of the start-up canvas: the dots grow one step every 0.1 s.
#include <array>
#include <string>

#include "engine/core/behaviour.h"
#include "engine/core/type_registry.h"

namespace eng {
class Text;
}

namespace game {

class LoadingText : public eng::Behaviour {
public:
    static void describe(eng::TypeBuilder<LoadingText>& t);
    void onFirstFrame() override;
    virtual void ShowText();

    eng::Text* T = nullptr;
    std::array<std::string, 5> texts;
    int TNumber = 0;
};

}  // namespace game
