#include <gtest/gtest.h>

#include <cstdlib>

int main(int argc, char** argv) {
    // SDL's video start-up asks D-Bus for the session bus; with none, libdbus forks a
    // launcher, and a fork while the game's workers allocate can leave the child stuck on
    // AddressSanitizer's allocator lock (a window test hung so). No test needs a bus: an
    // address libdbus does not know makes it give up at once, for the games tests start too.
    setenv("DBUS_SESSION_BUS_ADDRESS", "disabled:", 0);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
