// Fuzzes the user's settings file: any bytes either merge over the built-in settings or are
// refused in one message, and every key the game reads still gives a value of its kind (a
// wrongly typed one its fallback). The content check of a settings file says what is wrong
// or nothing, and a --setting assignment either parses or is refused.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>

#include "engine/platform/settings.h"

namespace {

// A directory of this process under the harness's TMPDIR, made once.
const std::string& scratch() {
    static const std::string dir = [] {
        std::string tmpl = (std::filesystem::temp_directory_path() / "settings-XXXXXX").string();
        if (!::mkdtemp(tmpl.data())) std::abort();
        return tmpl;
    }();
    return dir;
}

const char* const kTextKeys[] = {"links.rate_android", "links.other_games_ios",
                                 "net.store_data_url", "net.country_url", "Renderer",
                                 "ads.app_id"};
const char* const kNumberKeys[] = {"net.store_data_timeout_ms", "net.max_body_bytes",
                                   "net.max_redirects", "ads.video_ms"};
const char* const kFlagKeys[] = {"net.offline", "ads.video_ready", "links.open"};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    const std::string defaults = scratch() + "/defaults.json";
    const std::string user = scratch() + "/user.json";
    static const bool written = [&] {
        std::ofstream(defaults) << R"({"links.rate_android": "https://example.com/rate",)"
                                   R"( "net.max_body_bytes": 65536, "net.offline": false})";
        return true;
    }();
    (void)written;
    {
        std::ofstream out(user, std::ios::binary | std::ios::trunc);
        out << bytes;
    }
    eng::Settings s;
    s.loadFiles(defaults, user);
    for (const char* k : kTextKeys) (void)s.text(k, "fallback");
    for (const char* k : kNumberKeys) (void)s.integer(k, 7);
    for (const char* k : kFlagKeys) (void)s.flag(k, true);
    (void)eng::Settings::check(user);
    try {
        const auto [key, value] = eng::Settings::parseAssignment(bytes.substr(0, 512));
        s.set(key, value);
        (void)s.text(key);
        (void)s.integer(key);
        (void)s.flag(key);
    } catch (const std::invalid_argument&) {
    }
    return 0;
}
