// The headless runner in the browser build, for tools and tests that check the browser's
// simulation against the desktop's: roofhop_headless('["--autoplay", "--seconds", "60",
// "--record", "/tmp/run.replay"]') runs what `roofhop --headless ...` runs on the desktop
// (--verify FILE included), on the page's file system, and returns its exit code. The page
// loads the game without starting it for this (index.html?verify, web/page.js).
#include <emscripten.h>

#include <cstdio>
#include <exception>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/runner.h"

extern "C" EMSCRIPTEN_KEEPALIVE int roofhop_headless(const char* argsJson) {
    std::vector<std::string> flags{"--headless"};
    try {
        for (const auto& a : nlohmann::json::parse(argsJson ? argsJson : ""))
            flags.push_back(a.get<std::string>());
    } catch (const std::exception& e) {
        std::fprintf(stderr, "roofhop_headless: the flags are not a JSON list of texts: %s\n",
                     e.what());
        return 2;
    }
    const int code = app::runMain(flags);
    std::fflush(stdout);
    return code;
}
