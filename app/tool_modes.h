#pragma once
// The program's tool modes: they check or print the content and play nothing.
#include <iosfwd>
#include <string>

#include "app/options.h"

namespace app {

// --validate-content: the game's content check of the content directory; its problems (each
// naming its file) and warnings go to `err`, its summary to `out`. Returns 0 when all is
// well, else 1.
int runValidate(const std::string& contentDir, std::ostream& out, std::ostream& err);
// --render-sounds DIR: writes every sound clip to DIR/NAME.wav. Returns 0 on success, else 1.
int runRenderSounds(const std::string& contentDir, const std::string& dir);
// --difficulty: the human-like pilot's survival share per stage set, printed as a table.
int runDifficulty(const RunnerOptions& options);

}  // namespace app
