/*
 * Starts a program that a test owns and runs shell commands to completion. The constructor merges
 * this process's environment with the overrides and launches the program with posix_spawnp.
 * Standard input comes from /dev/null, standard error is appended to the log, and standard output
 * goes either to the given descriptor or to the log. The destructor calls stop(), which sends
 * SIGCONT and SIGTERM, waits up to three seconds, then sends SIGKILL and reaps the child.
 * runCommand runs a command under "timeout 10" through popen and keeps its output only when it
 * exits with status 0.
 */
#pragma once
// A program a test starts and ends itself, and a command run to its end.
#include "support/WaitUntil.h"

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <filesystem>
#include <optional>
#include <spawn.h>
#include <stdexcept>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <utility>
#include <vector>

// The process's current environment, which the constructor copies before applying overrides.
extern char** environ;

namespace tonpara_test {

// Environment entries "NAME=value" that replace or add to this process's.
using EnvOverrides = std::vector<std::pair<std::string, std::string>>;

// A program started by us; stopped (TERM, then KILL) by its own id.
class ChildProcess {
public:
    ChildProcess(const std::vector<std::string>& argv, const EnvOverrides& env,
                 const std::filesystem::path& log, int stdoutFd = -1) {
        std::vector<std::string> entries;
        for (char** e = environ; *e != nullptr; ++e) {
            const std::string entry = *e;
            // The name is the text before the first '='; an entry with no '=' uses the whole entry
            // as its name.
            const std::string name = entry.substr(0, entry.find('='));
            // Inherited entries are kept only when no override has the same name, so an override
            // replaces a variable rather than adding a duplicate.
            if (std::none_of(env.begin(), env.end(),
                             [&](const auto& o) { return o.first == name; })) {
                entries.push_back(entry);
            }
        }
        for (const auto& [name, value] : env) {
            entries.push_back(name + "=" + value);
        }
        // The pointers in envp and argp point into the strings of entries and args, so those
        // vectors must stay unchanged until posix_spawnp returns; both lists end with nullptr.
        std::vector<char*> envp;
        for (auto& entry : entries) {
            envp.push_back(entry.data());
        }
        envp.push_back(nullptr);
        // The arguments are copied because data() on a non-const string yields the char* that
        // posix_spawnp expects.
        std::vector<std::string> args = argv;
        std::vector<char*> argp;
        for (auto& arg : args) {
            argp.push_back(arg.data());
        }
        argp.push_back(nullptr);

        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
        // With O_APPEND on both opens, output and error writes to the same log land one after
        // another instead of overwriting each other.
        if (stdoutFd >= 0) {
            posix_spawn_file_actions_adddup2(&actions, stdoutFd, STDOUT_FILENO);
        } else {
            posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, log.c_str(),
                                             O_WRONLY | O_CREAT | O_APPEND, 0644);
        }
        posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, log.c_str(),
                                         O_WRONLY | O_CREAT | O_APPEND, 0644);
        // posix_spawnp looks up argp[0] on PATH and returns an error number rather than setting
        // errno.
        const int failed =
            posix_spawnp(&pid_, argp[0], &actions, nullptr, argp.data(), envp.data());
        posix_spawn_file_actions_destroy(&actions);
        if (failed != 0) {
            pid_ = -1;
            throw std::runtime_error("cannot start " + argv[0]);
        }
    }
    ~ChildProcess() { stop(); }
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    pid_t pid() const { return pid_; }

    bool running() {
        if (pid_ <= 0) {
            return false;
        }
        // A WNOHANG wait returns the pid only once the child has exited; reaping it here clears
        // pid_ so later calls do nothing.
        if (waitpid(pid_, nullptr, WNOHANG) == pid_) {
            pid_ = -1;
            return false;
        }
        return true;
    }

    void signal(int number) {
        if (pid_ > 0) {
            kill(pid_, number);
        }
    }

    void stop() {
        if (!running()) {
            return;
        }
        kill(pid_, SIGCONT); // a paused server must be able to act on TERM
        kill(pid_, SIGTERM);
        // If the child has not exited within 3000 ms of TERM, KILL follows and the blocking
        // waitpid reaps it.
        if (!waitUntil([this] { return !running(); }, std::chrono::milliseconds(3000))) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
            pid_ = -1;
        }
    }

private:
    pid_t pid_ = -1;
};

// Runs a shell command with the given environment added; returns its
// standard output, or nothing when it failed.
inline std::optional<std::string> runCommand(const std::string& command, const EnvOverrides& env) {
    std::string line;
    for (const auto& [name, value] : env) {
        // Each override becomes an assignment that applies only to this command; for example, A=1
        // gives "A='1' timeout 10 cmd 2>/dev/null".
        line += name + "='" + value + "' ";
    }
    line += "timeout 10 " + command + " 2>/dev/null";
    std::FILE* pipe = popen(line.c_str(), "r");
    if (pipe == nullptr) {
        return std::nullopt;
    }
    std::string out;
    char buffer[4096];
    while (const std::size_t got = std::fread(buffer, 1, sizeof buffer, pipe)) {
        out.append(buffer, got);
    }
    // pclose returns the wait status, which is nonzero on failure or when timeout stops the
    // command, so any partial output is dropped.
    return pclose(pipe) == 0 ? std::optional(out) : std::nullopt;
}

} // namespace tonpara_test
