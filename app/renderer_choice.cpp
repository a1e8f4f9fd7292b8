/*
 * Settles between the GPU and the software renderer, looking at the machine no further than it
 * must. decideRenderer() is a pure rule over the facts known so far and may answer that it needs
 * the OpenGL name; chooseRenderer() gathers those facts through the two callbacks and asks again.
 * windowRendererChoice() supplies the real callbacks and holds the one result that the whole
 * process shares.
 */
#include "app/renderer_choice.h"

#include "app/gl_probe.h"
#include "engine/platform/settings.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <mutex>

namespace app {

namespace {

std::string lower(std::string_view s) {
    std::string out(s);
    // The character goes through unsigned char because tolower() is undefined for negative values,
    // which a plain char can hold for bytes above 127.
    std::transform(out.begin(), out.end(), out.begin(),
                   [](unsigned char c) { return char(std::tolower(c)); });
    return out;
}

// The result points into the caller's text and is valid only as long as that text; a text of
// spaces alone comes back empty.
std::string_view trim(std::string_view s) {
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
    return s;
}

}  // namespace

std::optional<RendererMode> parseRendererMode(std::string_view text) {
    const std::string t = lower(trim(text));
    if (t == "auto") return RendererMode::Auto;
    if (t == "gpu") return RendererMode::Gpu;
    if (t == "software") return RendererMode::Software;
    return std::nullopt;
}

bool isCpuRasteriser(std::string_view glRenderer) {
    // Drivers add details around the name, so a part of it is enough: "llvmpipe (LLVM, 256 bits)"
    // matches "llvmpipe". The name is lowered first, so entries in the list have to be lower case.
    const std::string name = lower(glRenderer);
    // Mesa's (llvmpipe, softpipe, swrast, the Vulkan lavapipe under zink), the classic
    // "Software Rasterizer", and the stand-ins other systems show when no driver is there.
    static constexpr std::string_view kCpu[] = {"llvmpipe",
                                                "softpipe",
                                                "lavapipe",
                                                "swrast",
                                                "software rasterizer",
                                                "gdi generic",
                                                "apple software renderer",
                                                "microsoft basic render"};
    return std::any_of(std::begin(kCpu), std::end(kCpu),
                       [&](std::string_view k) { return name.find(k) != std::string::npos; });
}

RendererDecision decideRenderer(RendererMode mode, bool gpuNode,
                                const std::optional<std::string>& glRenderer) {
    using Pick = RendererDecision::Pick;
    switch (mode) {
        case RendererMode::Gpu:
            return {Pick::Gpu, "the setting Renderer is gpu"};
        case RendererMode::Software:
            return {Pick::Software, "the setting Renderer is software"};
        case RendererMode::Auto:
            break;
    }
    if (!gpuNode) return {Pick::Software, "no GPU device: no /dev/dri/renderD*, no /dev/nvidia0"};
    if (!glRenderer) return {Pick::ProbeGl, "a GPU device, OpenGL not asked yet"};
    // An empty name matches nothing in the CPU list, so without this test a failed probe would end
    // up as gpu.
    if (glRenderer->empty()) return {Pick::Software, "OpenGL cannot be made"};
    if (isCpuRasteriser(*glRenderer))
        return {Pick::Software, "OpenGL is " + *glRenderer + ", a CPU rasteriser"};
    return {Pick::Gpu, "OpenGL is " + *glRenderer};
}

bool hasGpuDeviceNode(const std::string& devDir) {
    namespace fs = std::filesystem;
    std::error_code ec;
    if (fs::exists(fs::path(devDir) / "nvidia0", ec)) return true;
    // A missing dri directory sets ec and gives the end iterator instead of throwing, so the
    // answer is simply false. The name test is for a prefix: "renderD128" counts, "card0" does
    // not.
    fs::directory_iterator it(fs::path(devDir) / "dri", ec), end;
    for (; !ec && it != end; it.increment(ec))
        if (it->path().filename().string().rfind("renderD", 0) == 0) return true;
    return false;
}

RendererChoice chooseRenderer(const std::string& modeText, const std::function<bool()>& gpuNode,
                              const std::function<std::string()>& probe) {
    const std::optional<RendererMode> mode = parseRendererMode(modeText);
    // The device nodes are looked for only when auto asks, and OpenGL only after them.
    const bool node = mode.value_or(RendererMode::Auto) == RendererMode::Auto && gpuNode();
    RendererDecision d = decideRenderer(mode.value_or(RendererMode::Auto), node, std::nullopt);
    // The second call passes a name, even if an empty one, so it cannot ask for the probe again
    // and the pick is now Gpu or Software. A null probe counts as OpenGL that cannot be made.
    if (d.pick == RendererDecision::Pick::ProbeGl)
        d = decideRenderer(RendererMode::Auto, node, probe ? probe() : std::string());
    RendererChoice choice{d.pick == RendererDecision::Pick::Software, d.reason};
    if (!mode)
        choice.reason = "Renderer \"" + modeText + "\" is not auto, gpu or software, so auto: " +
                        choice.reason;
    return choice;
}

const RendererChoice& windowRendererChoice(const eng::Settings& settings) {
    // Callers on other threads wait until the first has decided, and the static storage keeps the
    // returned reference valid afterwards.
    static std::once_flag once;
    static RendererChoice choice;
    std::call_once(once, [&settings] {
        const std::string mode = settings.text("Renderer", "auto");
        const auto node = [] {
#ifdef __linux__
            return hasGpuDeviceNode("/dev");
#else
            return true;  // no device nodes to look at: OpenGL is asked
#endif
        };
        choice = chooseRenderer(mode, node, [] { return probeGlRenderer(); });
        std::fprintf(stderr, "renderer: %s (%s)\n", choice.software ? "software" : "gpu",
                     choice.reason.c_str());
    });
    return choice;
}

}  // namespace app
