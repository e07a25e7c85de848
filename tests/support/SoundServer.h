#pragma once
// The sound server of the harness's session, as a test drives it: the
// harness starts it (with a null sink named "null" as the default sink) at
// the address in PULSE_SERVER, and stops, restarts, freezes it or takes its
// sink away when asked. Every call waits until the harness has done it.
#include "support/Harness.h"

#include <cstdio>
#include <exception>
#include <string>

namespace tonpara_test {

class SoundServer {
public:
    // Starts a server: "pulseaudio" with any of the options "rewinds" (the
    // null sink as the module comes, rendering ahead and taking back; by
    // default it does not rewind) and "suspend-after=SECONDS", or
    // "pipewire". Throws Harness::ProgramMissing when the machine lacks it.
    explicit SoundServer(const std::string& kind) {
        Harness::ask("start " + kind);
        running_ = true;
    }
    // The harness ends whatever is left at its own end; this stops the
    // server sooner, for the next test in the same process.
    ~SoundServer() {
        if (running_) {
            try {
                Harness::ask("stop");
            } catch (const std::exception& error) {
                std::fprintf(stderr, "the sound server was not stopped: %s\n", error.what());
            }
        }
    }
    SoundServer(const SoundServer&) = delete;
    SoundServer& operator=(const SoundServer&) = delete;

    void stop() {
        Harness::ask("stop");
        running_ = false;
    }
    // The same server again, at the same address.
    void start() {
        Harness::ask("start");
        running_ = true;
    }

    // Stops and resumes the process that serves the protocol: a stalled
    // server.
    void freeze() const { Harness::ask("freeze"); }
    void thaw() const { Harness::ask("thaw"); }

    // Takes the null sink away, as when a device is unplugged (its streams
    // are killed), and brings it back as the default sink.
    void unplugSink() const { Harness::ask("unplug"); }
    void plugSink() const { Harness::ask("plug"); }

    // The playback streams (sink inputs) the server holds at the moment.
    int playbackStreams() const { return std::stoi(Harness::ask("streams")); }

    // "RUNNING", "IDLE" or "SUSPENDED".
    std::string nullSinkState() const { return Harness::ask("sink-state"); }

private:
    bool running_ = false;
};

} // namespace tonpara_test
