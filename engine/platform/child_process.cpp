/*
 * Starts a program with its standard output on a pipe, gathers that output and then collects the
 * exit status. One thread does both in turn: a poll loop reads until the pipe ends, then a waitpid
 * loop watches for the exit. Both loops share one deadline and the same cancel callback, and the
 * flags they set decide whether the child is killed and how its status is read.
 */
#include "engine/platform/child_process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

#include "engine/platform/install_paths.h"

extern char** environ;

namespace eng::platform {
namespace {

// Monotonic, so setting the system's clock cannot stretch or cut short a time-out.
long long nowMs() {
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<long long>(t.tv_sec) * 1000 + t.tv_nsec / 1000000;
}

constexpr int kPollMs = 25;  // how often a cancel is looked for

}  // namespace

ChildRun runChild(const std::string& program, const std::vector<std::string>& args,
                  const ChildOptions& options) {
    ChildRun run;
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0) {
        run.error = std::string("no pipe: ") + std::strerror(errno);
        return run;
    }
    // The child starts with no signal blocked and SIGPIPE at its default, whatever this
    // process set for its own threads.
    posix_spawnattr_t attr;
    posix_spawnattr_init(&attr);
    sigset_t none, defaults;
    sigemptyset(&none);
    sigemptyset(&defaults);
    sigaddset(&defaults, SIGPIPE);
    posix_spawnattr_setsigmask(&attr, &none);
    posix_spawnattr_setsigdefault(&attr, &defaults);
    posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], 1);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    if (!options.keepStderr) posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    std::vector<std::string> words;
    words.reserve(args.size() + 1);
    words.push_back(program);
    words.insert(words.end(), args.begin(), args.end());
    // argv points into the strings of words, so words must stay unchanged until the spawn.
    std::vector<char*> argv;
    for (std::string& w : words) argv.push_back(w.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, program.c_str(), &actions, &attr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attr);
    ::close(fds[1]);
    // This process's write end is closed by now; left open, it would keep the read below from ever
    // reaching end of file. posix_spawn returns its error number, hence no errno here.
    if (spawned != 0) {
        ::close(fds[0]);
        run.error = "cannot start " + program + ": " + std::strerror(spawned);
        return run;
    }
    run.started = true;
    const long long deadline = nowMs() + options.timeoutMs;
    for (;;) {
        if (options.cancelled && options.cancelled()) {
            run.cancelled = true;
            break;
        }
        const long long left = deadline - nowMs();
        if (left <= 0) {
            run.timedOut = true;
            break;
        }
        pollfd p{fds[0], POLLIN, 0};
        // With 400 ms left this waits 25, so a cancel is noticed soon; with 10 left it waits 10
        // and does not overrun the deadline.
        const int r = ::poll(&p, 1, int(left < kPollMs ? left : kPollMs));
        if (r < 0 && errno == EINTR) continue;
        if (r < 0) break;
        if (r == 0) continue;
        char buf[4096];
        const ssize_t got = ::read(fds[0], buf, sizeof buf);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) break;  // the child closed its output
        // With a cap of 4096 and 4000 bytes kept, a read of 200 keeps 96 and sets truncated.
        // Reading goes on with no room left, since a full pipe would block the child.
        const size_t room = options.maxOutput - run.output.size();
        if (size_t(got) > room) run.truncated = true;
        run.output.append(buf, std::min(size_t(got), room));
        if (options.onOutput) options.onOutput(run.output);
    }
    ::close(fds[0]);
    // A program that closed its output need not have ended: it gets what is left of the
    // time-out (and stays cancellable) before it is killed.
    int status = 0;
    bool reaped = false;
    while (!run.timedOut && !run.cancelled) {
        const pid_t got = ::waitpid(pid, &status, WNOHANG);
        if (got == pid || (got < 0 && errno != EINTR)) {
            reaped = got == pid;
            break;
        }
        if (options.cancelled && options.cancelled()) {
            run.cancelled = true;
        } else if (nowMs() >= deadline) {
            run.timedOut = true;
        } else {
            const timespec pause{0, 5'000'000};
            ::nanosleep(&pause, nullptr);
        }
    }
    // A child already reaped must not be signalled, as its pid may belong to another process.
    // After a kill the wait is still needed to clear the zombie.
    if (!reaped) {
        if (run.timedOut || run.cancelled) ::kill(pid, SIGKILL);
        while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
    }
    // After a time-out or cancel the status is ignored: exitCode stays -1 and error stays empty.
    if (!run.timedOut && !run.cancelled && WIFEXITED(status)) {
        run.exited = true;
        run.exitCode = WEXITSTATUS(status);
    } else if (WIFSIGNALED(status) && !run.timedOut && !run.cancelled) {
        run.error = program + " ended by signal " + std::to_string(WTERMSIG(status));
    }
    return run;
}

std::string besideProgram(const std::string& name) {
    const std::string dir = programDir();
    if (dir.empty()) return {};
    namespace fs = std::filesystem;
    std::error_code ec;
    // The error code overload makes a missing path count as false instead of throwing. From
    // /opt/bin the second candidate is normalised to /opt/libexec/roofhop/name.
    for (const fs::path& p : {fs::path(dir) / name, fs::path(dir) / ".." / "libexec" / "roofhop" / name})
        if (fs::is_regular_file(p, ec)) return p.lexically_normal().string();
    return {};
}

}  // namespace eng::platform
