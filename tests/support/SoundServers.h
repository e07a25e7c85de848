#pragma once
// Private sound servers for the sound tests and the sound benchmark:
// PulseAudio, or PipeWire with WirePlumber and pipewire-pulse under a D-Bus
// session of their own. Each runs in a fresh XDG_RUNTIME_DIR with a null
// sink named "null" as its default sink, and this process is pointed at it
// with PULSE_SERVER. MonitorRecorder hears what reaches the sink by running
// parec on the sink's monitor.
#include "support/WaitUntil.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <optional>
#include <set>
#include <spawn.h>
#include <stdexcept>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <utility>
#include <vector>

extern char** environ;

namespace tonpara_test {

using SteadyClock = std::chrono::steady_clock;

inline bool haveProgram(const std::string& name) {
    const char* path = std::getenv("PATH");
    std::string dirs = path != nullptr ? path : "/usr/bin:/bin";
    std::size_t from = 0;
    while (from <= dirs.size()) {
        const std::size_t to = std::min(dirs.find(':', from), dirs.size());
        const std::filesystem::path candidate =
            std::filesystem::path(dirs.substr(from, to - from)) / name;
        if (access(candidate.c_str(), X_OK) == 0) {
            return true;
        }
        from = to + 1;
    }
    return false;
}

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
            const std::string name = entry.substr(0, entry.find('='));
            if (std::none_of(env.begin(), env.end(),
                             [&](const auto& o) { return o.first == name; })) {
                entries.push_back(entry);
            }
        }
        for (const auto& [name, value] : env) {
            entries.push_back(name + "=" + value);
        }
        std::vector<char*> envp;
        for (auto& entry : entries) {
            envp.push_back(entry.data());
        }
        envp.push_back(nullptr);
        std::vector<std::string> args = argv;
        std::vector<char*> argp;
        for (auto& arg : args) {
            argp.push_back(arg.data());
        }
        argp.push_back(nullptr);

        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
        if (stdoutFd >= 0) {
            posix_spawn_file_actions_adddup2(&actions, stdoutFd, STDOUT_FILENO);
        } else {
            posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, log.c_str(),
                                             O_WRONLY | O_CREAT | O_APPEND, 0644);
        }
        posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, log.c_str(),
                                         O_WRONLY | O_CREAT | O_APPEND, 0644);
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
    return pclose(pipe) == 0 ? std::optional(out) : std::nullopt;
}

class SoundServer {
public:
    explicit SoundServer(std::filesystem::path base) : base_(std::move(base)) {
        std::filesystem::create_directories(runtimeDir());
        std::filesystem::permissions(runtimeDir(), std::filesystem::perms::owner_all,
                                     std::filesystem::perm_options::replace);
        std::filesystem::create_directories(base_ / "home");
    }
    virtual ~SoundServer() = default;
    SoundServer(const SoundServer&) = delete;
    SoundServer& operator=(const SoundServer&) = delete;

    virtual std::string name() const = 0;
    // Starts the server and waits until its null sink is the default one.
    virtual void start() = 0;
    virtual void stop() = 0;
    // The process that serves the PulseAudio protocol.
    virtual pid_t protocolPid() const = 0;

    virtual std::string nullSinkArguments() const { return "sink_name=null"; }

    // Takes the null sink away, as when a device is unplugged: its streams
    // are killed.
    bool unplugSink() const { return pactl("unload-module module-null-sink").has_value(); }

    // Adds the null sink (again) and makes it the default.
    bool plugSink() const {
        return pactl("load-module module-null-sink " + nullSinkArguments()).has_value() &&
               pactl("set-default-sink null").has_value();
    }

    // Freezes and thaws the process serving the protocol: a stalled server.
    void pause() const { kill(protocolPid(), SIGSTOP); }
    void resume() const { kill(protocolPid(), SIGCONT); }

    std::filesystem::path runtimeDir() const { return base_ / "runtime"; }
    std::string address() const { return "unix:" + (runtimeDir() / "pulse" / "native").string(); }
    // Points this process's PulseAudio clients at the server.
    void useFromThisProcess() const { setenv("PULSE_SERVER", address().c_str(), 1); }

    virtual EnvOverrides environment() const {
        return {{"XDG_RUNTIME_DIR", runtimeDir().string()},
                {"HOME", (base_ / "home").string()},
                {"PULSE_SERVER", address()}};
    }

    std::optional<std::string> pactl(const std::string& arguments) const {
        return runCommand("pactl " + arguments, environment());
    }

    // Sink inputs (playback streams) the server holds at the moment.
    int playbackStreams() const {
        const auto out = pactl("list short sink-inputs");
        return out ? static_cast<int>(std::count(out->begin(), out->end(), '\n')) : -1;
    }

    // "RUNNING", "IDLE" or "SUSPENDED".
    std::string nullSinkState() const {
        const auto out = pactl("list short sinks");
        if (!out) {
            return "";
        }
        for (const char* state : {"RUNNING", "IDLE", "SUSPENDED"}) {
            if (out->find(state) != std::string::npos) {
                return state;
            }
        }
        return "";
    }

protected:
    void waitUntilReady() {
        const bool ready = waitUntil(
            [this] {
                const auto info = pactl("info");
                return info && info->find("Default Sink: null") != std::string::npos;
            },
            std::chrono::milliseconds(10000), std::chrono::milliseconds(30));
        if (!ready) {
            throw std::runtime_error(name() + " did not come up; see " + base_.string());
        }
    }

    std::filesystem::path log(const std::string& program) const {
        return base_ / (program + ".log");
    }

    std::filesystem::path base_;
};

// The null sink PulseAudio runs, in the player's own format (44.1 kHz mono
// 16-bit) so that its monitor hears exactly what was played.
enum class NullSink {
    // Told not to rewind. A sink that takes back what it has rendered in
    // order to mix a new stream in early plays the result, but its monitor
    // has already passed the old render on and loses the first milliseconds
    // of the new one, so sample-exact checks want this kind. It also renders
    // only a short way ahead (about 50 ms), whatever its streams ask.
    NoRewinds,
    // As the module comes, and as PulseAudio loads it by itself when a
    // machine has no sound card ("Dummy Output"). While no stream asks for a
    // short latency it renders two seconds ahead, and a stream that arrives
    // then asks for one so short that the sink may take back only a few
    // milliseconds of that: a fresh stream after the sink resumed from
    // suspension is read only once those two seconds have passed.
    Rewinds,
};

// PulseAudio as a desktop runs it, with the sink suspended after one second
// without a stream (a desktop waits five).
class PulseAudioServer final : public SoundServer {
public:
    explicit PulseAudioServer(std::filesystem::path base, NullSink sink = NullSink::NoRewinds)
        : SoundServer(std::move(base)), sink_(sink) {}
    ~PulseAudioServer() override { stop(); }

    std::string name() const override { return "PulseAudio"; }

    std::string nullSinkArguments() const override {
        return std::string("sink_name=null format=s16le rate=44100 channels=1") +
               (sink_ == NullSink::NoRewinds ? " norewinds=1" : "");
    }

    void start() override {
        server_.emplace(std::vector<std::string>{"pulseaudio", "-n", "--daemonize=no",
                                                 "--exit-idle-time=-1", "--use-pid-file=no", "-L",
                                                 "module-null-sink " + nullSinkArguments(), "-L",
                                                 "module-native-protocol-unix auth-anonymous=1",
                                                 "-L", "module-suspend-on-idle timeout=1"},
                        environment(), log("pulseaudio"));
        waitUntilReady();
    }

    void stop() override { server_.reset(); }
    pid_t protocolPid() const override { return server_ ? server_->pid() : -1; }

private:
    NullSink sink_;
    std::optional<ChildProcess> server_;
};

// PipeWire 0.3 with its session manager and PulseAudio service, the way a
// Debian 12 desktop runs them; the null sink is loaded through the
// PulseAudio service and made the default.
class PipeWireServer final : public SoundServer {
public:
    explicit PipeWireServer(std::filesystem::path base) : SoundServer(std::move(base)) {}
    ~PipeWireServer() override {
        stop();
        bus_.reset();
    }

    std::string name() const override { return "PipeWire"; }

    EnvOverrides environment() const override {
        EnvOverrides env = SoundServer::environment();
        env.emplace_back("DBUS_SESSION_BUS_ADDRESS", busAddress());
        env.emplace_back("DISPLAY", "");
        return env;
    }

    void start() override {
        if (!bus_) {
            bus_.emplace(std::vector<std::string>{"dbus-daemon", "--session", "--nofork",
                                                  "--nopidfile", "--address=" + busAddress()},
                         environment(), log("dbus"));
            waitUntil([this] { return std::filesystem::exists(runtimeDir() / "bus"); },
                      std::chrono::milliseconds(5000));
        }
        pipewire_.emplace(std::vector<std::string>{"pipewire"}, environment(), log("pipewire"));
        waitUntil([this] { return std::filesystem::exists(runtimeDir() / "pipewire-0"); },
                  std::chrono::milliseconds(5000));
        sessionManager_.emplace(std::vector<std::string>{"wireplumber"}, environment(),
                                log("wireplumber"));
        pulse_.emplace(std::vector<std::string>{"pipewire-pulse"}, environment(),
                       log("pipewire-pulse"));
        const bool up = waitUntil([this] { return pactl("info").has_value(); },
                                  std::chrono::milliseconds(10000), std::chrono::milliseconds(30));
        if (!up || !plugSink()) {
            throw std::runtime_error("PipeWire did not come up; see " + base_.string());
        }
        waitUntilReady();
    }

    void stop() override {
        pulse_.reset();
        sessionManager_.reset();
        pipewire_.reset();
    }

    pid_t protocolPid() const override { return pulse_ ? pulse_->pid() : -1; }

private:
    std::string busAddress() const { return "unix:path=" + (runtimeDir() / "bus").string(); }

    std::optional<ChildProcess> bus_;
    std::optional<ChildProcess> pipewire_;
    std::optional<ChildProcess> sessionManager_;
    std::optional<ChildProcess> pulse_;
};

// Records the null sink's monitor as 16-bit mono at 44.1 kHz, noting when
// each piece arrived so a sample can be given the time it was heard.
class MonitorRecorder {
public:
    static constexpr int kRate = 44100;

    MonitorRecorder(const SoundServer& server, const std::filesystem::path& log,
                    int latencyMs = 5) {
        int fds[2];
        if (pipe(fds) != 0) {
            throw std::runtime_error("pipe failed");
        }
        try {
            parec_.emplace(std::vector<std::string>{"parec", "-d", "null.monitor", "--raw",
                                                    "--format=s16le", "--rate=44100",
                                                    "--channels=1",
                                                    "--latency-msec=" + std::to_string(latencyMs)},
                           server.environment(), log, fds[1]);
        } catch (...) {
            close(fds[0]);
            close(fds[1]);
            throw;
        }
        close(fds[1]);
        readFd_ = fds[0];
        reader_ = std::thread([this] { readAll(); });
        // The monitor delivers silence as soon as the capture runs.
        if (!waitUntil([this] { return sampleCount() > 0; }, std::chrono::milliseconds(5000))) {
            stop();
            throw std::runtime_error("parec delivered nothing");
        }
    }
    ~MonitorRecorder() { stop(); }
    MonitorRecorder(const MonitorRecorder&) = delete;
    MonitorRecorder& operator=(const MonitorRecorder&) = delete;

    void stop() {
        if (parec_) {
            parec_->stop();
            parec_.reset();
        }
        if (reader_.joinable()) {
            reader_.join();
        }
        if (readFd_ >= 0) {
            close(readFd_);
            readFd_ = -1;
        }
    }

    // Waits until the monitor has delivered `seconds` more of sound than it
    // had: everything played before the call has then been heard, however
    // late a loaded machine passes it on.
    void catchUp(double seconds = 0.1) const {
        const std::size_t target =
            sampleCount() + static_cast<std::size_t>(seconds * static_cast<double>(kRate));
        waitUntil([&] { return sampleCount() >= target; }, std::chrono::milliseconds(10000),
                  std::chrono::milliseconds(5));
    }

    std::size_t sampleCount() const {
        const std::lock_guard lock(mutex_);
        return samples_.size();
    }

    std::vector<std::int16_t> samples() const {
        const std::lock_guard lock(mutex_);
        return samples_;
    }

    // The index of the first sample from `from` on whose magnitude exceeds
    // `threshold`, and when the piece holding it reached us. A sink may
    // render ahead of time, so that moment is the one thing known for sure.
    std::optional<std::pair<std::size_t, SteadyClock::time_point>>
    firstSoundFrom(std::size_t from, int threshold = 64) const {
        const std::lock_guard lock(mutex_);
        for (std::size_t i = from; i < samples_.size(); ++i) {
            if (std::abs(int{samples_[i]}) > threshold) {
                const auto chunk = std::upper_bound(
                    arrivals_.begin(), arrivals_.end(), i,
                    [](std::size_t index, const auto& arrival) { return index < arrival.first; });
                return std::pair(i, chunk->second);
            }
        }
        return std::nullopt;
    }

private:
    void readAll() {
        std::vector<unsigned char> buffer(1 << 14);
        int low = -1; // the first byte of a sample split between two reads
        while (true) {
            const ssize_t got = read(readFd_, buffer.data(), buffer.size());
            if (got < 0 && errno == EINTR) {
                continue;
            }
            if (got <= 0) {
                return;
            }
            const auto now = SteadyClock::now();
            const std::lock_guard lock(mutex_);
            for (ssize_t i = 0; i < got; ++i) {
                const unsigned byte = buffer[static_cast<std::size_t>(i)];
                if (low < 0) {
                    low = static_cast<int>(byte);
                } else {
                    samples_.push_back(static_cast<std::int16_t>(
                        static_cast<std::uint16_t>(static_cast<unsigned>(low) | (byte << 8))));
                    low = -1;
                }
            }
            arrivals_.emplace_back(samples_.size(), now);
        }
    }

    std::optional<ChildProcess> parec_;
    int readFd_ = -1;
    std::thread reader_;
    mutable std::mutex mutex_;
    std::vector<std::int16_t> samples_;
    // (samples received so far, when that piece arrived), in order.
    std::vector<std::pair<std::size_t, SteadyClock::time_point>> arrivals_;
};

// The ids of this process's threads at the moment.
inline std::set<std::string> threadIds() {
    std::set<std::string> ids;
    for (const auto& task : std::filesystem::directory_iterator("/proc/self/task")) {
        ids.insert(task.path().filename().string());
    }
    return ids;
}

// Context switches so far of the threads started since `before` was taken
// (the player's, not the test's nor a sanitizer's): a thread that sleeps
// without a timeout adds none.
inline std::uint64_t contextSwitchesOfThreadsSince(const std::set<std::string>& before) {
    std::uint64_t total = 0;
    for (const auto& task : std::filesystem::directory_iterator("/proc/self/task")) {
        if (before.count(task.path().filename().string()) != 0) {
            continue;
        }
        std::ifstream status(task.path() / "status");
        std::string key;
        while (status >> key) {
            if (key == "voluntary_ctxt_switches:" || key == "nonvoluntary_ctxt_switches:") {
                std::uint64_t count = 0;
                status >> count;
                total += count;
            }
        }
    }
    return total;
}

inline int threadCount() {
    int count = 0;
    for ([[maybe_unused]] const auto& task :
         std::filesystem::directory_iterator("/proc/self/task")) {
        ++count;
    }
    return count;
}

} // namespace tonpara_test
