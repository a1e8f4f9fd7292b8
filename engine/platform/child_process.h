#pragma once
// Work done by a short-lived program of our own beside the game, so that what it loads (a
// GL driver to ask its name, libcurl and its TLS stack for a web request) never stays in the
// game's memory: the program is started without a shell, with this process's environment,
// nothing on its input and its output read back here, within a time-out.
#include <functional>
#include <string>
#include <vector>

namespace eng::platform {

struct ChildRun {
    bool started = false;    // false: the program could not be started (`error` says why)
    bool timedOut = false;   // killed: no end within the time-out
    bool cancelled = false;  // killed: the caller gave up
    bool exited = false;     // it ended by itself, with exitCode
    int exitCode = -1;
    bool truncated = false;  // it wrote more than the cap; the rest was not kept
    std::string output;      // what it wrote on its standard output, up to the cap
    std::string error;
    bool ok() const { return exited && exitCode == 0; }
};

struct ChildOptions {
    long timeoutMs = 5000;
    size_t maxOutput = 4096;
    bool keepStderr = false;  // else its error output is discarded
    // Asked every few tens of milliseconds while the program runs: true kills it.
    std::function<bool()> cancelled;
    // Called with all the output kept so far each time more has come.
    std::function<void(const std::string&)> onOutput;
};

// Runs `program` with `args` (argv[1..]) and waits for its end, its output closed, the time
// out or the cancel, whichever comes first; a program still running then is killed. Never
// leaves a zombie behind.
ChildRun runChild(const std::string& program, const std::vector<std::string>& args,
                  const ChildOptions& options);

// The path of a program installed beside this one: in the same folder (a build tree, or
// DIR/bin), else in DIR/libexec/roofhop (an installed game in DIR/bin). Empty when neither
// is there.
std::string besideProgram(const std::string& name);

}  // namespace eng::platform
