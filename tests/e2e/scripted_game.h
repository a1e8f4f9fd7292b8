#pragma once
// A fixture for end-to-end tests that play the game's own content from input scripts: a
// temporary directory, script files written into it, taps at a steady beat, and the presses
// of the scene's controls by their paths (support/game_buttons.h).
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "support/game_buttons.h"
#include "tests/e2e/e2e_support.h"

namespace e2e {

// Script lines of a tap every `every` seconds from `from` up to `to`.
inline std::string taps(double from, double to, double every) {
    std::string s;
    for (double t = from; t < to; t += every) s += std::to_string(t) + " tap\n";
    return s;
}

class ScriptedGameTest : public ::testing::Test {
protected:
    // The script's press of the main menu's play button.
    const std::string kPlay = press(e2e::kPlay);
    void SetUp() override {
        if (!std::filesystem::exists(std::filesystem::path(ROOFHOP_CONTENT_DIR) / "scenes" /
                                     "index.json"))
            FAIL() << "the game content has no scenes: " << ROOFHOP_CONTENT_DIR;
    }
    std::string file(const std::string& name) const { return dir.file(name); }
    // Writes a script file and returns its name.
    std::string script(const std::string& text) {
        const std::string f = file("script-" + std::to_string(++scripts_) + ".txt");
        writeFile(f, text);
        return f;
    }

    TempDir dir;

private:
    int scripts_ = 0;
};

}  // namespace e2e
