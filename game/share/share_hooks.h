#pragma once
// What the game's share controls ask of the front end, which alone can reach the run's
// replay, the clipboard or the phone's share sheet, and verify a shared run: set by the
// front end of the player's own session, empty everywhere else (a playback, a ghost's world),
// where the controls do nothing.
#include <functional>
#include <string>

namespace game {

// A run someone shared, opened from its link: how far its verification is, and what it says.
struct SharedRunView {
    enum class Phase { Verifying, Verified, Refused };
    Phase phase = Phase::Verifying;
    float progress = 0;    // 0..1 while verifying
    std::string headline;  // "57 — VERIFIED", or the refusal in one line
    std::string detail;    // what the run was: "ENDLESS · SEED 123 · SUNNY", empty if refused
};

struct ShareHooks {
    // Makes the link of the run just played and hands it on; returns the notice to show
    // ("LINK COPIED"), empty for none.
    std::function<std::string()> shareRun;
    // The shared run on the card, while one is open.
    std::function<const SharedRunView*()> sharedRun;
    // The card's buttons: play the shared run back, fly its town with it as a ghost, close.
    std::function<void()> watchShared, beatShared, closeShared;
};

ShareHooks& shareHooks();

}  // namespace game
