#pragma once
// The program: parses the flags and runs the mode they choose (the window, the headless
// runner, a replay, a tool). main() only calls runMain().
#include <string>
#include <vector>

namespace app {

// Parses the flags and runs the chosen mode; returns the exit code (0 fine, 1 a failure
// while running, 2 bad flags or a bad input script).
int runMain(int argc, char** argv);
int runMain(const std::vector<std::string>& args);

}  // namespace app
