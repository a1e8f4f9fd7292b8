// Fuzzes the input-script parser and player: any text either parses into events or is
// refused with a ScriptError, and playing the parsed events into the input never fails.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "app/script.h"
#include "engine/input/input.h"

namespace {
// Enough frames to reach every event of a short script without making each run slow.
constexpr long kMaxFrames = 1200;
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    std::vector<app::ScriptEvent> events;
    try {
        events = app::parseScript(text, "fuzz.txt");
    } catch (const app::ScriptError&) {
        return 0;
    }
    app::ScriptPlayer player(std::move(events), [](const std::string&) {});
    eng::Input input;
    int sent = 0;
    const app::ScriptPlayer::Sender send = [&sent](const std::string&, const std::string&,
                                                   eng::MsgArg) { return ++sent % 2 == 0; };
    for (long frame = 1; frame <= kMaxFrames && !player.finished(); ++frame) {
        input.beginFrame();
        player.apply(frame, input, send);
    }
    return 0;
}
