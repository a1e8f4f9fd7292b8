/*
 * Three command-line jobs that end in an exit status. Validation and the difficulty table leave
 * the work to the game code and decide only which settings go in and where the text comes out. The
 * sound export makes an engine of its own, lists the clips of its content directory and writes
 * them one by one. The three share no state and need no order among themselves.
 */
#include "app/tool_modes.h"

#include <cstdio>
#include <filesystem>
#include <iostream>
#include <sstream>

#include "app/session.h"
#include "engine/audio/audio.h"
#include "engine/audio/clip_table.h"
#include "engine/core/content.h"
#include "engine/core/engine.h"
#include "game/world/content_validator.h"
#include "game/world/difficulty_table.h"

namespace fs = std::filesystem;

namespace app {

int runValidate(const std::string& contentDir, std::ostream& out, std::ostream& err) {
    game::ValidateOptions options;
    options.warnings = &err;
    std::ostringstream report;
    // The report is held back because its stream depends on the result; warnings bypass it and go
    // straight to `err`.
    if (game::validateContent(contentDir, report, options) != 0) {
        err << report.str();
        return 1;
    }
    out << report.str();  // its summary counts the scenes, templates and chunks
    return 0;
}

int runRenderSounds(const std::string& contentDir, const std::string& dir) {
    eng::EngineOptions eo;
    eo.contentDir = contentDir;
    eng::Engine engine(std::move(eo));
    // With an error code, a failure comes back in `ec` instead of being thrown; a directory that
    // already exists is no error.
    std::error_code ec;
    fs::create_directories(dir, ec);
    if (ec) {
        printLine("cannot create " + dir + ": " + ec.message());
        return 1;
    }
    int failures = 0, written = 0;
    std::vector<std::string> clips;
    try {
        clips = eng::listClips(engine.content().dir());
    } catch (const std::exception& e) {
        printLine(e.what());
        return 1;
    }
    for (const std::string& name : clips) {
        const eng::AudioClip* clip = engine.audio().clip(name);
        const std::string path = (fs::path(dir) / (name + ".wav")).string();
        if (!clip) {
            printLine("the sound " + name + " could not be made");
            // A failed clip does not end the loop: of 10 clips with 2 failures, 8 are written and
            // the result is 1.
            ++failures;
        } else if (!eng::writeWav(*clip, path)) {
            printLine("cannot write " + path);
            ++failures;
        } else {
            ++written;
        }
    }
    std::printf("wrote %d sounds to %s\n", written, dir.c_str());
    return failures ? 1 : 0;
}

int runDifficulty(const RunnerOptions& options) {
    game::DifficultyOptions d;
    // An option that was not given keeps the default of DifficultyOptions.
    if (options.flights) d.flights = *options.flights;
    if (options.reaction) d.pilot.reaction = *options.reaction;
    if (options.jitter) d.pilot.jitter = *options.jitter;
    d.seed = options.seed;
    std::string dir = options.contentDir;
    if (dir.empty()) {
        eng::EngineOptions eo;
        // This engine lives only for this statement, to find the default content directory; `dir`
        // keeps its own copy of the path.
        dir = eng::Engine(std::move(eo)).content().dir();
    }
    std::printf("human-like pilot: reaction %.3f s, jitter %.3f s, %d flights per chunk\n",
                d.pilot.reaction, d.pilot.jitter, d.flights);
    const auto table = game::difficultyTable(dir, d, &std::cerr);
    game::printDifficultyTable(table, std::cout);
    return 0;
}

}  // namespace app
