// The browser build's program: the game in the page (app/browser_mode.h). main() starts it
// and returns; the browser then runs one pass a frame.
#include <string>
#include <vector>

#include "app/browser_mode.h"

int main(int argc, char** argv) {
    std::vector<std::string> args;
    for (int i = 1; i < argc; ++i) args.emplace_back(argv[i]);
    return app::runBrowser(args);
}
