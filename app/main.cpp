// The roofhop program: the game in a window, the headless runner and the content tools.
#include "app/runner.h"

int main(int argc, char** argv) {
    return app::runMain(argc, argv);
}
