#pragma once
// One playback stream to the desktop's sound server over the PulseAudio
// protocol: PulseAudio itself, or PipeWire through pipewire-pulse. The
// stream runs in the player's format (kPlaybackFormat and friends) and asks
// the server for a small buffer, so a sound starts within a few
// milliseconds of being handed over.
//
// Every call waits at most until the deadline it is given, and a server
// that fails, vanishes or stalls only makes a call return false. One thread
// at a time may use an instance; the server's callbacks run on a thread of
// the library's that exists only while the output is open.
#include <chrono>
#include <cstdint>
#include <memory>
#include <span>

namespace platform {

class PulseOutput {
public:
    using Clock = std::chrono::steady_clock;

    enum class OpenResult {
        Opened,
        Refused,  // no server, or it turned the stream down
        TimedOut, // a server took the connection but did not answer in time
    };

    enum class PlayResult {
        Played,   // to its end, or left to a server that plays behind
        Failed,   // no stream, or the server dropped it
        TimedOut, // the server stopped answering before the sound's end
    };

    PulseOutput();
    ~PulseOutput();
    PulseOutput(const PulseOutput&) = delete;
    PulseOutput& operator=(const PulseOutput&) = delete;

    // Connects to the default server and creates the stream, unless it is
    // open already. Never starts a server.
    OpenResult open(Clock::time_point deadline);
    // True while the stream is open and the server has not dropped it.
    bool isOpen() const;
    // Hands the 16-bit samples to the server and returns once it has played
    // them to their end. A server that has not reported the end shortly
    // after the sound's length but still answers plays behind its sink: the
    // sound is left to it, and busyUntil() tells when it should be done; a
    // sound played meanwhile follows it. Only a server that answers nothing
    // until the deadline has stalled. On failure or a stall the output is
    // closed; the caller may open it again later.
    PlayResult play(std::span<const std::uint8_t> samples, Clock::time_point deadline);
    // When the server expects to have played all it was given; in the past
    // unless the last sound was left to a server playing behind. Closing the
    // output before then cuts that sound.
    Clock::time_point busyUntil() const;
    // Drops the stream, the connection and the library's thread, so that
    // nothing of ours runs and the server may suspend its sink. Never waits
    // for the server.
    void close();

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

} // namespace platform
