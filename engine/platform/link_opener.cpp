// The desktop's link opener: xdg-open, started detached, the link as its one argument.
#include "engine/platform/link_opener.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>

namespace eng::platform {

// Starts the opener detached: the intermediate child exits at once (and is reaped here), so
// the opener is adopted by init and never becomes our zombie. A close-on-exec pipe tells
// whether the exec worked. Between fork and exec only async-signal-safe calls are made.
bool launchLinkOpener(const std::string& url) {
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0) return false;
    char arg0[] = "xdg-open";
    char* argv[] = {arg0, const_cast<char*>(url.c_str()), nullptr};

    pid_t child = ::fork();
    if (child < 0) {
        ::close(fds[0]);
        ::close(fds[1]);
        return false;
    }
    if (child == 0) {
        ::close(fds[0]);
        ::setsid();
        pid_t grandchild = ::fork();
        if (grandchild != 0) _exit(grandchild < 0 ? 1 : 0);
        sigset_t none;
        sigemptyset(&none);
        ::sigprocmask(SIG_SETMASK, &none, nullptr);
        ::signal(SIGPIPE, SIG_DFL);
        ::signal(SIGCHLD, SIG_DFL);
        int null = ::open("/dev/null", O_RDWR);
        if (null >= 0) {
            ::dup2(null, 0);
            ::dup2(null, 1);
            ::dup2(null, 2);
            if (null > 2) ::close(null);
        }
#if defined(__linux__) && defined(CLOSE_RANGE_CLOEXEC)
        // The browser gets none of our other descriptors (the pipe closes on exec too).
        ::close_range(3, ~0U, CLOSE_RANGE_CLOEXEC);
#endif
        ::execvp(argv[0], argv);
        int err = errno;
        ssize_t ignored = ::write(fds[1], &err, sizeof err);
        (void)ignored;
        _exit(127);
    }

    ::close(fds[1]);
    int status = 0;
    pid_t r;
    while ((r = ::waitpid(child, &status, 0)) < 0 && errno == EINTR) {
    }
    // ECHILD: SIGCHLD is ignored in this process, the child was reaped by the system.
    bool forked = r < 0 ? errno == ECHILD : WIFEXITED(status) && WEXITSTATUS(status) == 0;

    int execErr = 0;
    ssize_t n;
    while ((n = ::read(fds[0], &execErr, sizeof execErr)) < 0 && errno == EINTR) {
    }
    ::close(fds[0]);
    return forked && n == 0;  // end of file without a word: the exec happened
}

}  // namespace eng::platform
