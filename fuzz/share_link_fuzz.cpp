// Fuzzes the reading of shared-run links. The input is taken as a link's text (and, in turn,
// as the bytes packed after "#run=1."): any text is refused in one line starting "shared
// link: ", or unpacks, within its bounds, to a text the replay reader then takes or refuses
// in one line. A link made of what came out reads back to the same text.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "game/core/replay.h"
#include "game/share/base64url.h"
#include "game/share/share_link.h"

namespace {

void readOne(const std::string& link) {
    std::string text;
    try {
        text = game::share::replayTextOf(link);
    } catch (const game::share::LinkError& e) {
        const std::string_view what = e.what();
        if (what.rfind("shared link: ", 0) != 0 || what.find('\n') != std::string_view::npos)
            std::abort();
        return;
    }
    if (text.size() > game::share::kMaxUnpackedBytes) std::abort();
    // Packing again is slow for megabytes: the round trip for texts of a run's size.
    if (text.size() <= (64u << 10) &&
        game::share::replayTextOf(game::share::makeLink("https://x.example/", text)) != text)
        std::abort();
    try {
        (void)game::parseReplay(text, "shared link", ROOFHOP_VERSION);
    } catch (const game::ReplayError& e) {
        if (std::string_view(e.what()).find('\n') != std::string_view::npos) std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string raw(reinterpret_cast<const char*>(data), size);
    readOne(raw);
    // The same bytes as the packed run of a link: the unpacking and its bounds.
    readOne("https://x.example/#run=1." +
            game::base64url::encode(std::vector<uint8_t>(data, data + size)));
    return 0;
}
