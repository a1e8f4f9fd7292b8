/*
 * Finds the OpenGL renderer's name through a child process. The parent spawns a program with
 * --probe-gl and its stdout on a pipe, reads that pipe until it ends or a deadline passes, reaps
 * the child and cleans the text. The child's half makes a context, prints the name and tells
 * success by its exit code, which the parent requires to be 0 before it uses the text.
 */
#include "app/gl_probe.h"

#include <SDL2/SDL.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <vector>

extern char** environ;

namespace app {

namespace {

constexpr unsigned kGlRenderer = 0x1F01;  // GL_RENDERER
constexpr size_t kMaxLine = 256;          // a renderer name is a few dozen characters

// What the child printed, up to its first line end, made printable.
std::string firstLine(const std::string& out) {
    std::string line;
    for (char c : out) {
        if (c == '\n' || c == '\r') break;
        // The cast keeps bytes from 0x80 up, which a signed char would make negative and so turn
        // into '?'.
        line += (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) ? '?' : c;
    }
    return line;
}

long long nowMs() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return (long long)ts.tv_sec * 1000 + ts.tv_nsec / 1000000;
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
        exe.assign(self, size_t(n));
    }
    int fds[2];
    // Close-on-exec keeps both ends out of the child; the dup2 copy on descriptor 1 does not carry
    // the flag, so stdout survives the exec.
    if (::pipe2(fds, O_CLOEXEC) != 0) return {};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], 1);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    std::string flag = "--probe-gl";
    std::vector<char*> argv{exe.data(), flag.data(), nullptr};
    pid_t pid = 0;
    // posix_spawn returns the error number instead of setting errno, and does not search PATH.
    const int spawned = posix_spawn(&pid, exe.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(fds[1]);
    if (spawned != 0) {
        ::close(fds[0]);
        return {};
    }
    std::string out;
    const long long deadline = nowMs() + timeoutMs;
    bool timedOut = false;
    for (;;) {
        const long long left = deadline - nowMs();
        if (left <= 0) {
            timedOut = true;
            break;
        }
        pollfd p{fds[0], POLLIN, 0};
        const int r = ::poll(&p, 1, int(left));
        if (r < 0 && errno == EINTR) continue;
        if (r <= 0) {
            timedOut = r == 0;
            break;
        }
        char buf[128];
        const ssize_t got = ::read(fds[0], buf, sizeof buf);
        if (got < 0 && errno == EINTR) continue;
        // End of file can arrive only because the parent closed its own write end above.
        if (got <= 0) break;  // the child closed its output
        // Past the limit the pipe is still drained, so a talkative child does not block on a full
        // one; out can reach 255 + 128 = 383 bytes before the cut below.
        if (out.size() < kMaxLine) out.append(buf, size_t(got));
    }
    ::close(fds[0]);
    // Killed before the wait, which would otherwise last as long as the child does.
    if (timedOut) ::kill(pid, SIGKILL);
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    if (timedOut || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return {};
    return firstLine(out.substr(0, kMaxLine));
}

}  // namespace app
