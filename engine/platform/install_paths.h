#pragma once
// Where the game's own files are: the content folder of an installed game sits beside the
// program as <prefix>/share/roofhop/content (the program in <prefix>/bin); a build tree
// uses the content folder of the sources it was built from.
#include <string>

namespace eng::platform {

// The folder of the running program, or empty when it cannot be told.
std::string programDir();

// The content folder to use when none is given: the installed one when the program runs
// from an installation, else the source tree's (the build's compiled-in folder).
std::string defaultContentDir();

// The choice above for a program in `programDir`: its installed content folder when that
// holds a scene index, else the compiled-in one.
std::string contentDirFor(const std::string& programDir);

}  // namespace eng::platform
