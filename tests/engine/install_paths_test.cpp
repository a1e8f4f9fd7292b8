// Where the game finds its content: an installed program (in <prefix>/games as Debian
// installs it, or <prefix>/bin) uses <prefix>/share/roofhop/content; anything else, the
// build tree among them, the content folder it was built from.
#include "engine/platform/install_paths.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

namespace {

namespace fs = std::filesystem;
using eng::platform::contentDirFor;

class InstallPaths : public ::testing::Test {
protected:
    void SetUp() override {
        root_ = fs::temp_directory_path() / ("roofhop-install-paths-" + std::to_string(::getpid()));
        fs::remove_all(root_);
        fs::create_directories(root_);
    }
    void TearDown() override { fs::remove_all(root_); }

    fs::path root_;
};

void installContent(const fs::path& prefix) {
    fs::create_directories(prefix / "share/roofhop/content/scenes");
    std::ofstream(prefix / "share/roofhop/content/scenes/index.json") << "{}";
}

TEST_F(InstallPaths, AnInstalledProgramFindsTheContentOfItsPrefix) {
    struct Case {
        const char* what;
        const char* programDir;  // under the prefix
        std::function<void(const fs::path& prefix)> lay;
        bool installed;
    };
    const Case cases[] = {
        {"Debian's games folder", "games", installContent, true},
        {"a plain prefix's bin", "bin", installContent, true},
        {"no content installed", "games", [](const fs::path&) {}, false},
        {"a content folder without its scene index", "games",
         [](const fs::path& p) { fs::create_directories(p / "share/roofhop/content/scenes"); },
         false},
        {"a folder where the index should be", "games",
         [](const fs::path& p) {
             fs::create_directories(p / "share/roofhop/content/scenes/index.json");
         },
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const fs::path prefix = root_ / c.what;
        fs::create_directories(prefix / c.programDir);
        c.lay(prefix);
        const std::string found = contentDirFor((prefix / c.programDir).string());
        if (c.installed)
            EXPECT_EQ(found, fs::canonical(prefix / "share/roofhop/content").string());
        else
            EXPECT_EQ(found, ROOFHOP_CONTENT_DIR);
    }
}

TEST_F(InstallPaths, WithoutAProgramFolderOrInTheBuildTreeTheSourcesContentIsUsed) {
    EXPECT_EQ(contentDirFor(""), ROOFHOP_CONTENT_DIR);
    // This test program runs from the build tree, which has no share/roofhop beside it.
    EXPECT_EQ(eng::platform::defaultContentDir(), ROOFHOP_CONTENT_DIR);
    EXPECT_TRUE(fs::is_regular_file(fs::path(eng::platform::defaultContentDir()) /
                                    "scenes/index.json"));
}

}  // namespace
