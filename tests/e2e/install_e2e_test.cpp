// An installed game: the program in <prefix>/bin finds its content in <prefix>/share/roofhop,
// whatever the working directory, and says its version.
#include <gtest/gtest.h>

#include <filesystem>

#include "e2e/e2e_support.h"

namespace {

namespace fs = std::filesystem;

TEST(E2EInstall, VersionIsPrintedAndExitsZero) {
    e2e::TempDir dir;
    const auto r = e2e::runRoofhop(dir, {"--version"});
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(r.out, std::string("roofhop ") + ROOFHOP_VERSION + "\n");
}

TEST(E2EInstall, AnInstalledProgramUsesTheContentBesideIt) {
    // A prefix laid out as `cmake --install` lays it: bin/roofhop and share/roofhop/content.
    // The content there is a tiny scene of three objects, so the report tells whose
    // content the program loaded (the source tree's game scene has hundreds).
    e2e::TempDir dir;
    const fs::path prefix = dir.path() / "prefix";
    fs::create_directories(prefix / "bin");
    fs::copy_file(ROOFHOP_BINARY, prefix / "bin" / "roofhop");
    const fs::path content = prefix / "share" / "roofhop" / "content";
    e2e::writeFile(content / "scenes" / "index.json", R"({"scenes": ["only.json"]})");
    e2e::writeFile(content / "scenes" / "only.json", R"({"objects": [
        {"name": "A"}, {"name": "B", "children": [{"name": "C"}]}]})");

    const std::string report = dir.file("report.json");
    const auto r = e2e::runProgram((prefix / "bin" / "roofhop").string(), dir,
                                   {"--headless", "--seconds", "0.1", "--report", report});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(e2e::readReport(report)["objects"]["now"], 3);

    // The same program without the installed content falls back to the build's own.
    fs::remove_all(prefix / "share");
    const auto fallback = e2e::runProgram((prefix / "bin" / "roofhop").string(), dir,
                                          {"--headless", "--seconds", "0.1", "--report", report});
    ASSERT_EQ(fallback.exitCode, 0) << fallback.err;
    EXPECT_GT(e2e::readReport(report)["objects"]["now"].get<int>(), 3);
}

}  // namespace
