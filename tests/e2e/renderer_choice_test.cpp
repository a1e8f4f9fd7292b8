// The choice of the window's renderer: the decision from what is known of the machine, the
// device nodes, and the OpenGL question asked of a child process.
#include "app/renderer_choice.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "app/gl_probe.h"
#include "tests/e2e/e2e_support.h"
#include "tests/support/xserver.h"

namespace {

using app::RendererDecision;
using app::RendererMode;
using Pick = RendererDecision::Pick;
using e2e::TempDir;

TEST(RendererChoice, ModesAreReadFromTheSettingText) {
    const struct {
        const char* text;
        std::optional<RendererMode> mode;
    } cases[] = {
        {"auto", RendererMode::Auto},         {"gpu", RendererMode::Gpu},
        {"software", RendererMode::Software}, {" Software ", RendererMode::Software},
        {"GPU", RendererMode::Gpu},           {"", std::nullopt},
        {"opengl", std::nullopt},             {"soft", std::nullopt},
        {"auto gpu", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(app::parseRendererMode(c.text), c.mode) << c.text;
}

TEST(RendererChoice, TheDecisionFollowsTheSettingThenTheDeviceThenOpenGL) {
    const std::optional<std::string> notAsked;
    const struct {
        RendererMode mode;
        bool node;
        std::optional<std::string> gl;
        Pick pick;
    } cases[] = {
        // A setting of gpu or software is followed whatever the machine has.
        {RendererMode::Gpu, false, notAsked, Pick::Gpu},
        {RendererMode::Gpu, true, std::string("llvmpipe (LLVM 15.0.6, 256 bits)"), Pick::Gpu},
        {RendererMode::Software, true, std::string("NVIDIA GeForce GTX 1060/PCIe/SSE2"),
         Pick::Software},
        // Auto: no device node, no OpenGL question.
        {RendererMode::Auto, false, notAsked, Pick::Software},
        // A node: OpenGL must be asked, then its answer decides.
        {RendererMode::Auto, true, notAsked, Pick::ProbeGl},
        {RendererMode::Auto, true, std::string(""), Pick::Software},
        {RendererMode::Auto, true, std::string("llvmpipe (LLVM 15.0.6, 256 bits)"), Pick::Software},
        {RendererMode::Auto, true, std::string("softpipe"), Pick::Software},
        {RendererMode::Auto, true, std::string("Software Rasterizer"), Pick::Software},
        {RendererMode::Auto, true, std::string("zink Vulkan 1.3(llvmpipe (LLVM 15.0.6, 256 bits))"),
         Pick::Software},
        {RendererMode::Auto, true, std::string("GDI Generic"), Pick::Software},
        {RendererMode::Auto, true, std::string("NVIDIA GeForce GTX 1060/PCIe/SSE2"), Pick::Gpu},
        {RendererMode::Auto, true, std::string("Mesa Intel(R) UHD Graphics 620 (KBL GT2)"),
         Pick::Gpu},
        // A real GPU whose driver names the LLVM it compiles shaders with.
        {RendererMode::Auto, true,
         std::string("AMD Radeon RX 580 Series (polaris10, LLVM 15.0.6, DRM 3.49, 6.1.0)"),
         Pick::Gpu},
        {RendererMode::Auto, true, std::string("virgl (Mesa 22.3.6)"), Pick::Gpu},
    };
    for (const auto& c : cases) {
        const RendererDecision d = app::decideRenderer(c.mode, c.node, c.gl);
        EXPECT_EQ(int(d.pick), int(c.pick)) << int(c.mode) << " " << c.node << " "
                                            << c.gl.value_or("(not asked)");
        EXPECT_FALSE(d.reason.empty());
        if (c.gl && !c.gl->empty() && c.mode == RendererMode::Auto)
            EXPECT_NE(d.reason.find(*c.gl), std::string::npos) << d.reason;
    }
}

TEST(RendererChoice, DeviceNodesAreRenderNodesOrTheNvidiaOne) {
    const struct {
        std::vector<std::string> files;  // under the device folder
        bool gpu;
    } cases[] = {
        {{}, false},
        {{"null", "tty0"}, false},
        {{"dri/card0"}, false},  // a display without a render node (simpledrm)
        {{"dri/card0", "dri/renderD128"}, true},
        {{"dri/renderD129"}, true},
        {{"nvidia0"}, true},
        {{"nvidiactl"}, false},
    };
    for (const auto& c : cases) {
        TempDir dev;
        for (const auto& f : c.files) e2e::writeFile(dev.path() / f, "");
        EXPECT_EQ(app::hasGpuDeviceNode(dev.path().string()), c.gpu)
            << (c.files.empty() ? "(empty)" : c.files.back());
    }
    EXPECT_FALSE(app::hasGpuDeviceNode("/nonexistent-roofhop-dev"));
}

TEST(RendererChoice, OnlyAutoLooksAtTheMachineAndOnlyANodeAsksOpenGL) {
    const struct {
        const char* setting;
        bool node;
        std::string gl;  // the probe's answer
        bool software;
        int nodeLooks, probes;
        const char* reasonHas;
    } cases[] = {
        {"software", true, "NVIDIA GeForce GTX 1060/PCIe/SSE2", true, 0, 0, "software"},
        {"gpu", false, "", false, 0, 0, "gpu"},
        {"auto", false, "NVIDIA GeForce GTX 1060/PCIe/SSE2", true, 1, 0, "no GPU device"},
        {"auto", true, "llvmpipe (LLVM 15.0.6, 256 bits)", true, 1, 1, "llvmpipe"},
        {"auto", true, "NVIDIA GeForce GTX 1060/PCIe/SSE2", false, 1, 1, "NVIDIA"},
        {"auto", true, "", true, 1, 1, "cannot be made"},
        // A setting the game does not know: auto, and the start-up line says so.
        {"opengl", true, "NVIDIA GeForce GTX 1060/PCIe/SSE2", false, 1, 1, "\"opengl\""},
        {"", false, "", true, 1, 0, "no GPU device"},
    };
    for (const auto& c : cases) {
        int looks = 0, probes = 0;
        const app::RendererChoice choice = app::chooseRenderer(
            c.setting, [&] { return ++looks, c.node; }, [&] { return ++probes, c.gl; });
        EXPECT_EQ(choice.software, c.software) << c.setting << " " << c.gl;
        EXPECT_EQ(looks, c.nodeLooks) << c.setting;
        EXPECT_EQ(probes, c.probes) << c.setting << " " << c.node;
        EXPECT_NE(choice.reason.find(c.reasonHas), std::string::npos) << choice.reason;
    }
}

// The child's answer: its first line, printable; nothing when it fails or hangs.
TEST(RendererChoice, TheProbeTakesTheChildsFirstLineOnlyWhenItSucceeds) {
    const struct {
        const char* script;  // the body of a shell script standing in for the program
        std::string line;
    } cases[] = {
        {"printf 'llvmpipe (LLVM 15.0.6, 256 bits)\\n'", "llvmpipe (LLVM 15.0.6, 256 bits)"},
        {"printf 'Mesa Intel\\033[2J\\nsecond line\\n'", "Mesa Intel?[2J"},
        {"printf 'no newline'", "no newline"},
        {"printf 'llvmpipe\\n'; exit 1", ""},  // a failed child's words are not taken
        {"exit 0", ""},
        {"echo \"$1\"", "--probe-gl"},            // the flag is passed as one argument
        {"printf 'late\\n'; exec sleep 30", ""},  // hangs: killed at the time-out
        {"head -c 100000 /dev/zero | tr '\\0' x", std::string(256, 'x')},  // capped
    };
    TempDir dir;
    int n = 0;
    for (const auto& c : cases) {
        const std::string file = dir.file("probe" + std::to_string(n++) + ".sh");
        e2e::writeFile(file, std::string("#!/bin/sh\n") + c.script + "\n");
        ASSERT_EQ(::chmod(file.c_str(), 0755), 0);
        EXPECT_EQ(app::probeGlRenderer(file, 1500), c.line) << c.script;
    }
    EXPECT_EQ(app::probeGlRenderer(dir.file("missing"), 1500), "");
}

// The real child, the game with --probe-gl, on a private X server with Mesa's CPU
// rasteriser; and where no OpenGL can be made (SDL's dummy video) it says nothing and fails.
TEST(RendererChoice, TheGameNamesItsOpenGLRenderer) {
    e2e::Xserver x;
    if (x.display().empty()) GTEST_SKIP() << "no Xvfb to open a window on";
    TempDir dir;
    const auto r = e2e::runRoofhop(dir, {"--probe-gl"},
                                   {"DISPLAY=" + x.display(), "LIBGL_ALWAYS_SOFTWARE=1",
                                    "ASAN_OPTIONS=detect_leaks=0"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_TRUE(app::isCpuRasteriser(r.out)) << r.out;
    const auto none = e2e::runRoofhop(dir, {"--probe-gl"}, {"SDL_VIDEODRIVER=dummy"});
    EXPECT_NE(none.exitCode, 0);
    EXPECT_EQ(none.out, "");
}

}  // namespace
