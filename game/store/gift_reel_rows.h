#pragma once
// The rows of the slot machine's reel. Each row shows a prize (a character or the power-ups)
// with its icons and name; rows may repeat prizes. Before a spin the store names the prize
// it drew, and the row the reel stops on is made to show that prize, so the arrows always
// point at what the player wins.
//
// Authored: the rows from the top of the strip down to its bottom in strip order (row k sits
// k row heights above the strip's origin; the first listed row is FirstRow). Each row has an
// "Icon" image, an "Icon2" image (the second power-up icon, hidden on character rows) and a
// "Name" label.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/core/scene_object.h"
#include "engine/core/type_registry.h"

namespace game {

class GiftReelRows : public eng::Behaviour {
public:
    static void describe(eng::TypeBuilder<GiftReelRows>& t);

    // ---- authored ----
    std::vector<eng::Ref<eng::SceneObject>> Rows;
    int FirstRow = 0;
    std::vector<std::string> Names;          // shown names by character number
    std::vector<eng::SpriteName> Icons;      // icons by character number
    std::vector<eng::SpriteName> PowerIcons; // the shield and the turbo
    std::string PowerName = "POWER-UPS";

    void onFirstFrame() override;

    // Shows the authored rows again, then prize T (a character 1..33, 0 for power-ups) on the
    // row the reel stops at for it.
    virtual void ShowPrize(int prize);

    // The row object at strip row k, or null.
    eng::SceneObject* row(int k) const;

private:
    struct Look {
        std::string icon, name;
        bool second = false;
    };
    void remember();
    void apply(eng::SceneObject* row, const Look& look);
    std::vector<Look> authored_;
};

}  // namespace game
