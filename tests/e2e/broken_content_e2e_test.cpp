// The game and --validate-content on a copy of the real content with one file broken: a
// clear message naming the file, a clean exit code, and the report still written.
#include <gtest/gtest.h>

#include "e2e/e2e_support.h"

namespace {

using e2e::fs::path;

// A private copy of the game's content, to break one file of.
std::string copyContent(const e2e::TempDir& dir) {
    const path to = dir.path() / "content";
    e2e::fs::copy(ROOFHOP_CONTENT_DIR, to, e2e::fs::copy_options::recursive);
    return to.string();
}

TEST(BrokenContentE2E, MissingTemplateMetInARoutineEndsTheRunNamingItAndWritesTheReport) {
    e2e::TempDir dir;
    const std::string content = copyContent(dir);
    e2e::fs::remove(path(content) / "templates" / "items" / "burger.json");
    const std::string report = dir.file("report.json");
    const auto r = e2e::runRoofhop(
        dir, {"--headless", "--seconds", "5", "--content", content, "--report", report});
    EXPECT_EQ(r.exitCode, 1) << r.err;
    EXPECT_NE(r.err.find("no template named 'items/burger'"), std::string::npos) << r.err;
    // ... in the file that places it.
    EXPECT_NE(r.err.find(content + "/templates/"), std::string::npos) << r.err;
    ASSERT_TRUE(e2e::fs::exists(report));
    const auto j = e2e::readReport(report);
    EXPECT_GT(j.at("frames").get<long>(), 0);
}

}  // namespace
