/*
 * Turns the command line into one RunnerOptions and hands it to the first mode whose flag is set;
 * what that mode returns becomes the exit code. Playing the game, headless or in a window, is what
 * remains when no other mode was asked for.
 */
#include "app/runner.h"

#include <cstdio>
#include <iostream>

#include "app/gl_probe.h"
#include "app/headless.h"
#include "app/options.h"
#include "app/replay_modes.h"
#include "app/script.h"
#include "app/session.h"
#include "app/tool_modes.h"
#include "app/window_mode.h"

namespace app {

int runMain(int argc, char** argv) {
    std::vector<std::string> args;
    // Starts at 1 because argv[0] is the program's name, not a flag.
    for (int i = 1; i < argc; ++i) args.emplace_back(argv[i]);
    return runMain(args);
}

int runMain(const std::vector<std::string>& args) {
    RunnerOptions options;
    try {
        options = parseFlags(args);
    } catch (const FlagError& e) {
        std::fprintf(stderr, "roofhop: %s\n%s", e.what(), usageText().c_str());
        return 2;
    }
    if (options.help) {
        std::fputs(usageText().c_str(), stdout);
        return 0;
    }
    if (options.version) {
        std::printf("roofhop %s\n", ROOFHOP_VERSION);
        return 0;
    }
    if (options.probeGl) return printGlRenderer();
    try {
        if (options.validateContent) return runValidate(options.contentDir, std::cout, std::cerr);
        if (!options.renderSoundsDir.empty())
            return runRenderSounds(options.contentDir, options.renderSoundsDir);
        if (options.difficulty) return runDifficulty(options);
        // From here on an interrupt only sets a flag, which a session's over() reads, so a run can
        // still end in order.
        stopOnSignals();
        if (!options.verifyFile.empty()) return verifyReplay(options);
        if (!options.linkFile.empty()) return printLink(options);
        if (!options.replayFile.empty()) return runReplay(options);
        return options.headless ? runHeadless(options) : runWindow(options);
    } catch (const ScriptError& e) {
        // Caught ahead of std::exception, its base, or a malformed script would exit with 1
        // instead of 2.
        std::fprintf(stderr, "roofhop: input script %s\n", e.what());
        return 2;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "roofhop: %s\n", e.what());
        return 1;
    }
}

}  // namespace app
