#pragma once
// The ibus-daemon that the test harness starts for a test
// (`python3 tests/harness serve --ibus -- TEST`): found through the
// variables the harness hands over, IBUS_ADDRESS and IBUS_DAEMON_PID; asked
// through gdbus; frozen with SIGSTOP and thawed again by its process id.
// The harness ends it with the test, whatever state the test left it in.
#include "support/ChildProcess.h" // runCommand

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <sys/types.h>
#include <vector>

namespace tonpara_test {

class HarnessIBus {
public:
    // Nothing when the test was not started by the harness with --ibus.
    static std::optional<HarnessIBus> fromEnvironment() {
        const char* address = std::getenv("IBUS_ADDRESS");
        const char* pid = std::getenv("IBUS_DAEMON_PID");
        if (address == nullptr || *address == '\0' || pid == nullptr || std::atoi(pid) <= 0) {
            return std::nullopt;
        }
        return HarnessIBus(address, static_cast<pid_t>(std::atoi(pid)));
    }

    const std::string& address() const { return address_; }

    // Stopped while it lives: the daemon takes connections into its
    // socket's backlog and answers nothing. Thawed when it goes, so the
    // next test finds the daemon answering.
    class Frozen {
    public:
        explicit Frozen(const HarnessIBus& ibus) : pid_(ibus.pid_) { ::kill(pid_, SIGSTOP); }
        ~Frozen() { thaw(); }
        Frozen(const Frozen&) = delete;
        Frozen& operator=(const Frozen&) = delete;
        void thaw() { ::kill(pid_, SIGCONT); }

    private:
        pid_t pid_;
    };

    // A call on the daemon's bus through gdbus; its output, or nothing.
    std::optional<std::string> gdbus(const std::vector<std::string>& arguments) const {
        std::string command = "gdbus call --timeout 10 --address " + quoted(address_);
        for (const std::string& argument : arguments) {
            command += ' ' + quoted(argument);
        }
        return runCommand(command, {});
    }

    // IBus's own "general/preload-engines" setting.
    bool setConfiguredEngines(const std::vector<std::string>& names) const {
        std::string listed;
        for (const std::string& name : names) {
            listed += (listed.empty() ? "'" : ", '") + name + "'";
        }
        return gdbus({"-d", "org.freedesktop.IBus.Config", "-o", "/org/freedesktop/IBus/Config",
                      "-m", "org.freedesktop.IBus.Config.SetValue", "general", "preload-engines",
                      "<[" + listed + "]>"})
            .has_value();
    }

    bool setGlobalEngine(const std::string& name) const {
        return gdbus({"-d", "org.freedesktop.IBus", "-o", "/org/freedesktop/IBus", "-m",
                      "org.freedesktop.IBus.SetGlobalEngine", name})
            .has_value();
    }

private:
    HarnessIBus(std::string address, pid_t pid) : address_(std::move(address)), pid_(pid) {}

    // One word for the shell, whatever it holds.
    static std::string quoted(const std::string& word) {
        std::string out = "'";
        for (const char c : word) {
            out += c == '\'' ? std::string("'\\''") : std::string(1, c);
        }
        return out + "'";
    }

    std::string address_;
    pid_t pid_;
};

// The threads of this process with this name.
inline int threadsNamed(const std::string& name) {
    int count = 0;
    std::error_code error;
    for (const auto& task : std::filesystem::directory_iterator("/proc/self/task", error)) {
        std::ifstream comm(task.path() / "comm");
        std::string line;
        if (std::getline(comm, line) && line == name) {
            ++count;
        }
    }
    return count;
}

} // namespace tonpara_test
