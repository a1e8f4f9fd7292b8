#pragma once
// Which renderer draws the game in its window. The setting `Renderer` says "gpu" (SDL's
// accelerated renderer, software when it cannot be made), "software" (our own rasteriser
// straight into the window's surface, no OpenGL at all) or "auto" (the default):
// software when the machine's OpenGL would be a rasteriser running on the CPU, where it
// costs far more time and memory than drawing into the window surface ourselves, else gpu.
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace eng {
class Settings;
}

namespace app {

enum class RendererMode { Auto, Gpu, Software };

// "auto", "gpu" or "software" (any case, spaces around ignored); nullopt for anything else.
std::optional<RendererMode> parseRendererMode(std::string_view text);

// True when an OpenGL renderer name (GL_RENDERER) is one of the rasterisers that run on the
// CPU: llvmpipe, softpipe, lavapipe, swrast, "Software Rasterizer", GDI Generic, ...
bool isCpuRasteriser(std::string_view glRenderer);

struct RendererDecision {
    enum class Pick { Gpu, Software, ProbeGl };
    Pick pick = Pick::Gpu;
    std::string reason;  // why, for the start-up line
};

// The choice from what is known of the machine. `gpuNode`: a GPU device node exists (on
// Linux /dev/dri/renderD* or /dev/nvidia0). `glRenderer`: nullopt while OpenGL was not
// probed, "" when the probe could not make a context, else its GL_RENDERER text. Auto on
// a machine with a node asks for the probe (ProbeGl) before it can decide.
RendererDecision decideRenderer(RendererMode mode, bool gpuNode,
                                const std::optional<std::string>& glRenderer);

// Whether `devDir` (normally /dev) holds a GPU device node: dri/renderD* or nvidia0.
bool hasGpuDeviceNode(const std::string& devDir);

struct RendererChoice {
    bool software = false;
    std::string reason;
};

// Decides for `modeText` (the setting's text; an unknown one counts as "auto" and is named
// in the reason). Only auto asks `gpuNode` (is there a GPU device node?) and then, when
// there is one, `probe` (the GL_RENDERER text, "" when no context can be made).
RendererChoice chooseRenderer(const std::string& modeText, const std::function<bool()>& gpuNode,
                              const std::function<std::string()>& probe);

// The choice for this process's windows, made once (from the setting `Renderer` of the
// first caller's settings, /dev and, if needed, the OpenGL probe in a child process) and
// printed once on stderr.
const RendererChoice& windowRendererChoice(const eng::Settings& settings);

}  // namespace app
