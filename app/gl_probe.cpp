/*
 * Two halves of one exchange that run in different processes. printGlRenderer opens a tiny hidden
 * window with a context and prints what the driver calls itself; probeGlRenderer starts a program
 * with --probe-gl under a time limit and cuts its answer to one printable line. They share only
 * that flag and the child's standard output.
 */
#include "app/gl_probe.h"

#include <SDL2/SDL.h>
#include <unistd.h>

#include <cstdio>
#include <vector>

#include "engine/platform/child_process.h"

namespace app {

namespace {

constexpr unsigned kGlRenderer = 0x1F01;  // GL_RENDERER
constexpr size_t kMaxLine = 256;          // a renderer name is a few dozen characters

// What the child printed, up to its first line end, made printable.
std::string firstLine(const std::string& out) {
    std::string line;
    for (char c : out) {
        if (c == '\n' || c == '\r') break;
        // The cast keeps bytes from 0x80 up, as in UTF-8 letters, from counting as negative and
        // turning into '?'; a tab does become one.
        line += (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) ? '?' : c;
    }
    return line;
}

}  // namespace

int printGlRenderer() {
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        std::fprintf(stderr, "cannot start SDL's video: %s\n", SDL_GetError());
        return 1;
    }
    int rc = 1;
    SDL_Window* w = SDL_CreateWindow("Roofhop", 0, 0, 16, 16, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    SDL_GLContext gl = w ? SDL_GL_CreateContext(w) : nullptr;
    using GetString = const unsigned char* (*)(unsigned);
    auto getString = gl ? reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString")) : nullptr;
    // Each step runs only if the one before gave something, so a failure at any of them arrives
    // here as null.
    const unsigned char* name = getString ? getString(kGlRenderer) : nullptr;
    if (name && *name) {
        std::printf("%s\n", reinterpret_cast<const char*>(name));
        std::fflush(stdout);
        rc = 0;
    } else {
        std::fprintf(stderr, "no OpenGL context: %s\n", SDL_GetError());
    }
    if (gl) SDL_GL_DeleteContext(gl);
    if (w) SDL_DestroyWindow(w);
    SDL_Quit();
    return rc;
}

std::string probeGlRenderer(const std::string& program, int timeoutMs) {
    std::string exe = program;
    if (exe.empty()) {
        char self[4096];
        const ssize_t n = ::readlink("/proc/self/exe", self, sizeof self - 1);
        if (n <= 0) return {};
        // readlink adds no terminating zero, so the length has to come from n.
        exe.assign(self, size_t(n));
    }
    eng::platform::ChildOptions o;
    o.timeoutMs = timeoutMs;
    o.maxOutput = kMaxLine;
    const eng::platform::ChildRun run = eng::platform::runChild(exe, {"--probe-gl"}, o);
    if (!run.ok()) return {};
    return firstLine(run.output);
}

}  // namespace app
