#pragma once
// Another program holding an SQLite database's write lock, in a process of its own.
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <string>

namespace testing_rig {

// Another program holding the database's write lock for a while. A separate process, started
// before this one opens the store, holds BEGIN EXCLUSIVE until told to commit.
class LockHolder {
public:
    // releaseDelayMs: how long the holder keeps the lock after being told to let go.
    explicit LockHolder(const std::string& file, int releaseDelayMs = 0) {
        int toChild[2], fromChild[2];
        if (::pipe(toChild) != 0 || ::pipe(fromChild) != 0) return;
        fflush(nullptr);
        pid_ = ::fork();
        if (pid_ < 0) return;
        if (pid_ == 0) {
            ::close(toChild[1]);
            ::close(fromChild[0]);
            sqlite3* db = nullptr;
            char state = 'E';
            if (sqlite3_open(file.c_str(), &db) == SQLITE_OK) {
                sqlite3_busy_timeout(db, 5000);
                if (sqlite3_exec(db, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr) == SQLITE_OK)
                    state = 'L';
            }
            if (::write(fromChild[1], &state, 1) != 1) _exit(1);
            char c;
            if (::read(toChild[0], &c, 1) != 1) _exit(1);
            ::usleep(static_cast<useconds_t>(releaseDelayMs) * 1000);
            sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
            sqlite3_close(db);
            _exit(0);
        }
        ::close(toChild[0]);
        ::close(fromChild[1]);
        toChild_ = toChild[1];
        char state = 0;
        holding_ = ::read(fromChild[0], &state, 1) == 1 && state == 'L';
        ::close(fromChild[0]);
    }
    ~LockHolder() {
        letGo();
        waitGone();
    }
    bool holding() const { return holding_; }
    // Tells the holder to commit (after its delay); does not wait for it.
    void letGo() {
        if (toChild_ < 0) return;
        char c = 'r';
        (void)!::write(toChild_, &c, 1);
        ::close(toChild_);
        toChild_ = -1;
    }
    // Waits until the holder has committed and gone.
    void waitGone() {
        if (pid_ <= 0) return;
        int status = 0;
        ::waitpid(pid_, &status, 0);
        pid_ = -1;
    }

private:
    pid_t pid_ = -1;
    int toChild_ = -1;
    bool holding_ = false;
};

}  // namespace testing_rig
