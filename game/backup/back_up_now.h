#pragma once
// BACK UP, wherever it is pressed (the settings card, the nudge to keep progress): the
// progress as a backup code, kept where this platform keeps it — a download in the browser;
// on the desktop a file beside the store and the code on the clipboard — and what to tell the
// player about it.
#include <string>

namespace eng {
class PrefStore;
}

namespace game::backup {

struct BackedUp {
    bool kept = false;    // the backup went somewhere
    std::string summary;  // what it holds, in two lines for a card
    std::string body;     // where it went (or why it could not go), in lines for a card
};
BackedUp backUpNow(eng::PrefStore& prefs);

// The summary in two lines, for a card's width: the burgers, then the rest.
std::string inTwoLines(std::string summary);

}  // namespace game::backup
