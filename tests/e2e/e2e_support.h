#pragma once
// Helpers for tests that run the roofhop binary: a private temporary directory, a tiny
// content tree, and running the program with an argument vector (never through a shell).
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

extern char** environ;

namespace e2e {

namespace fs = std::filesystem;

// A fresh directory of its own for each test, removed at the end.
class TempDir {
public:
    TempDir() {
        std::string tmpl = (fs::temp_directory_path() / "roofhop-e2e-XXXXXX").string();
        if (!::mkdtemp(tmpl.data())) throw std::runtime_error("mkdtemp failed");
        path_ = tmpl;
    }
    ~TempDir() {
        std::error_code ec;
        fs::remove_all(path_, ec);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const fs::path& path() const { return path_; }
    std::string file(const std::string& name) const { return (path_ / name).string(); }

private:
    fs::path path_;
};

inline void writeFile(const fs::path& path, const std::string& text) {
    fs::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
    if (!out) throw std::runtime_error("cannot write " + path.string());
}

inline std::string readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// The smallest content the engine starts on: one scene with three objects (A, B and B's
// child C) and no behaviours.
inline std::string writeTinyContent(const TempDir& dir) {
    const fs::path root = dir.path() / "content";
    writeFile(root / "scenes" / "index.json", R"({"scenes": ["only.json"]})");
    writeFile(root / "scenes" / "only.json", R"({"objects": [
        {"name": "A", "position": [0, 0, 0]},
        {"name": "B", "children": [{"name": "C"}]}
    ]})");
    return root.string();
}

struct RunResult {
    int exitCode = -1;  // -1: did not exit normally
    std::string out, err;
};

// Starts `program` with these arguments (and extra NAME=VALUE environment entries, which win
// over the inherited ones), stdin from /dev/null, stdout and stderr to the given files.
// Returns the process id, or -(the error) when it could not be started.
inline pid_t spawnProgram(const std::string& program, const std::vector<std::string>& args,
                          const std::string& outFile, const std::string& errFile,
                          const std::vector<std::string>& extraEnv = {}) {
    std::vector<std::string> all{program};
    all.insert(all.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (auto& a : all) argv.push_back(a.data());
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, outFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0644);
    posix_spawn_file_actions_addopen(&actions, 2, errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0644);
    std::vector<std::string> envStore(extraEnv);
    for (char** e = environ; *e; ++e) envStore.emplace_back(*e);  // earlier entries win
    std::vector<char*> envp;
    for (auto& e : envStore) envp.push_back(e.data());
    envp.push_back(nullptr);

    pid_t pid = 0;
    const int rc = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    return rc == 0 ? pid : -rc;
}

// Waits for a started process and collects its exit code and output files.
inline RunResult waitForProgram(pid_t pid, const std::string& outFile, const std::string& errFile) {
    RunResult r;
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    if (WIFEXITED(status)) r.exitCode = WEXITSTATUS(status);
    r.out = readFile(outFile);
    r.err = readFile(errFile);
    return r;
}

// The environment of a program a test starts: the given entries, then its store and settings
// in the test's folder rather than the user's own, which the user's game or another test run
// may be holding at the same time (a second game on a store stops at a message box).
inline std::vector<std::string> withPrivateHome(const TempDir& dir,
                                                std::vector<std::string> env = {}) {
    env.push_back("XDG_DATA_HOME=" + dir.file("xdg-data"));
    env.push_back("XDG_CONFIG_HOME=" + dir.file("xdg-config"));
    return env;
}

// Runs `program` with these arguments (and extra NAME=VALUE environment entries); stdout
// and stderr are captured through files in `dir`.
inline RunResult runProgram(const std::string& program, const TempDir& dir,
                            const std::vector<std::string>& args,
                            const std::vector<std::string>& extraEnv = {}) {
    static int counter = 0;
    const std::string tag = std::to_string(++counter);
    const std::string outFile = dir.file("stdout-" + tag), errFile = dir.file("stderr-" + tag);
    const pid_t pid = spawnProgram(program, args, outFile, errFile, withPrivateHome(dir, extraEnv));
    if (pid <= 0) {
        RunResult r;
        r.err = "posix_spawn failed: " + std::to_string(-pid);
        return r;
    }
    return waitForProgram(pid, outFile, errFile);
}

// The game program of this build.
inline RunResult runRoofhop(const TempDir& dir, const std::vector<std::string>& args,
                            const std::vector<std::string>& extraEnv = {}) {
    return runProgram(ROOFHOP_BINARY, dir, args, extraEnv);
}

inline nlohmann::json readReport(const std::string& path) {
    return nlohmann::json::parse(readFile(path));
}

}  // namespace e2e
