// Fuzzes the content loader. One input is up to four files separated by lines of "=====",
// in this order: the scene (scenes/fuzz.json), a template (templates/fz.json, placed as
// "fz"), an animation controller (anim/fz.json) and a sound recipe (sound/fz.json, listed in
// the copy's clip table while it is there). They are
// written into a private copy of the game's content, so they can place its templates and
// use its art, animations and sounds; the copy's only scene is the fuzzed one. The harness loads the scene, places the template, loads the
// animation and makes the sound, then runs a few frames. A broken file must be refused with
// an exception; anything else (a crash, a sanitizer report, a hang) is a finding.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/anim/anim_controller.h"
#include "engine/audio/audio.h"
#include "engine/core/content.h"
#include "engine/core/engine.h"
#include "engine/core/json_file.h"

namespace fs = std::filesystem;

namespace {

constexpr int kFrames = 10;
constexpr std::string_view kSeparator = "\n=====\n";

// The private content copy, made once per process. Never destroyed, so the clean-up at
// exit can still read its name; tools/run_fuzz.sh points TMPDIR into the build directory,
// so a copy left by a crash is removed with the next run's output.
const fs::path& scratchDir() {
    static const fs::path* dir = [] {
        std::string pattern = (fs::temp_directory_path() / "roofhop-fuzz-XXXXXX").string();
        if (!mkdtemp(pattern.data())) std::abort();
        auto* d = new fs::path(pattern);
        fs::copy(ROOFHOP_CONTENT_DIR, *d, fs::copy_options::recursive);
        for (const char* sub : {"scenes", "templates", "anim", "sound", "art"})
            fs::create_directories(*d / sub);
        std::ofstream(*d / "scenes" / "index.json", std::ios::trunc)
            << R"({"scenes": ["fuzz.json"]})";
        return d;
    }();
    return *dir;
}

// libFuzzer ends a timed run with exit(): remove the copy then.
struct RemoveScratchAtExit {
    RemoveScratchAtExit() {
        std::atexit([] {
            std::error_code ec;
            fs::remove_all(scratchDir(), ec);
        });
    }
} removeScratchAtExit;

void put(const fs::path& file, std::string_view text, bool present) {
    std::error_code ec;
    if (!present) {
        fs::remove(file, ec);
        return;
    }
    std::ofstream(file, std::ios::binary | std::ios::trunc).write(text.data(),
                                                                   std::streamsize(text.size()));
}

// The copy's clip table: the game's clips, and "fz" while its recipe is there.
void writeClipTable(const fs::path& dir, bool withFz) {
    static const nlohmann::json game =
        eng::readJsonFile((fs::path(ROOFHOP_CONTENT_DIR) / "sound" / "clips.json").string(), false);
    nlohmann::json table = game;
    if (withFz) table["clips"].push_back({{"name", "fz"}, {"for", "the fuzzed recipe"}});
    std::ofstream(dir / "sound" / "clips.json", std::ios::trunc) << table.dump();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    std::vector<std::string_view> parts;
    size_t pos = 0;
    while (parts.size() < 3) {
        const size_t at = input.find(kSeparator, pos);
        if (at == std::string_view::npos) break;
        parts.push_back(input.substr(pos, at - pos));
        pos = at + kSeparator.size();
    }
    parts.push_back(input.substr(pos));

    const fs::path& dir = scratchDir();
    put(dir / "scenes" / "fuzz.json", parts[0], true);
    put(dir / "templates" / "fz.json", parts.size() > 1 ? parts[1] : "", parts.size() > 1);
    put(dir / "anim" / "fz.json", parts.size() > 2 ? parts[2] : "", parts.size() > 2);
    put(dir / "sound" / "fz.json", parts.size() > 3 ? parts[3] : "", parts.size() > 3);
    writeClipTable(dir, parts.size() > 3);

    try {
        eng::EngineOptions options;
        options.contentDir = dir.string();
        eng::Engine engine(std::move(options));
        try {
            engine.loadSceneNow(0);
        } catch (const std::exception&) {
        }
        if (parts.size() > 1) {
            try {
                engine.instantiate("fz", {0, 0, 0});
            } catch (const std::exception&) {
            }
        }
        if (parts.size() > 2) {
            try {
                // Parsed directly: load() keeps every controller it has read for the run.
                const std::string path = (dir / "anim" / "fz.json").string();
                (void)eng::AnimController::parse(eng::readJsonFile(path, false), path);
            } catch (const std::exception&) {
            }
        }
        if (parts.size() > 3) {
            try {
                (void)engine.audio().clip("fz");
            } catch (const std::exception&) {
            }
        }
        for (int i = 0; i < kFrames; ++i) engine.frame(1.0f / 60.0f);
    } catch (const std::exception&) {
    }
    return 0;
}
