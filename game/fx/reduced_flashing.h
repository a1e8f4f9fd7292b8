#pragma once
// The player's "ReducedFlashing" preference (settings card, off by default): the sky
// change's white flash shows at a quarter of its alpha and nothing flickers over the whole
// screen (the film grain holds still instead of jumping every frame).
namespace game {

class ReducedFlashing {
public:
    static constexpr float kFlashShare = 0.25f;

    // Whether the stored preference is 1.
    static bool on();
    // The alpha a full-screen flash starts at: `full`, or a quarter of it when on.
    static float flashAlpha(float full);
};

}  // namespace game
