// Fuzzes the replay reader and the verifier. The input is taken as a replay's text, signed
// when it has no good checksum of its own (so the fuzzer explores the lines, not the
// checksum). Any text is refused in one line or reads into a replay that writes back to the
// same text and whose start values are checked; a replay that passes is played back a few
// frames, which must stay within a replay's bounds and never fail.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "app/options.h"
#include "app/replay_modes.h"
#include "game/core/replay.h"
#include "game/core/replay_start.h"
#include "game/core/run_mode.h"

namespace {
// Frames of a playback per input: enough to reach the game scene's first steps and events.
constexpr long kFrames = 30;
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string text(reinterpret_cast<const char*>(data), size);
    if (!game::claimOf(text) && text.find("\ncheck ") == std::string::npos)
        text = game::signReplay(std::move(text));
    game::Replay r;
    try {
        r = game::parseReplay(text, "fuzz.replay", ROOFHOP_VERSION);
    } catch (const game::ReplayError& e) {
        if (std::string_view(e.what()).find('\n') != std::string_view::npos) std::abort();
        return 0;
    }
    const std::string again = game::formatReplay(r);
    if (game::formatReplay(game::parseReplay(again, "again", ROOFHOP_VERSION)) != again)
        std::abort();
    if (!game::claimOf(again) || game::claimOf(again)->score != r.score) std::abort();
    const std::string why = game::replay_start::check(r.start);
    if (why.find('\n') != std::string::npos) std::abort();
    (void)game::replay_start::describe(r.start);
    if (!why.empty()) return 0;

    // A short playback: the verifier's own path, cut after a few frames.
    r.end = std::min(r.end, kFrames);
    std::erase_if(r.events, [&r](const game::ReplayEvent& e) { return e.frame > r.end; });
    app::RunnerOptions options;
    const bool daily = game::RunMode::daily;
    const app::ReplayOutcome out = app::simulateReplay(options, r);
    game::RunMode::daily = daily;
    game::RunMode::playback = false;
    if (out.frames > r.end || out.runFrames > out.frames) std::abort();
    return 0;
}
