#pragma once
// Hears what reaches the null sink of the harness's sound server: the
// harness records the sink's monitor (16-bit mono at 44.1 kHz) into a pipe,
// which this reads as it comes, noting when each piece arrived so a sample
// can be given the time it was heard.
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace tonpara_test {

class MonitorRecorder {
public:
    using Clock = std::chrono::steady_clock;
    static constexpr int kRate = 44100;

    // Returns once the first samples have arrived: a fresh server's monitor
    // delivers nothing for a while. Throws when none come.
    MonitorRecorder();
    ~MonitorRecorder();
    MonitorRecorder(const MonitorRecorder&) = delete;
    MonitorRecorder& operator=(const MonitorRecorder&) = delete;

    // Ends the recording; what arrived until then stays readable.
    void stop();

    // Waits until the monitor has delivered `seconds` more of sound than it
    // had: everything played before the call has then been heard, however
    // late a loaded machine passes it on.
    void catchUp(double seconds = 0.1) const;

    std::size_t sampleCount() const;
    std::vector<std::int16_t> samples() const;

    // The index of the first sample from `from` on whose magnitude exceeds
    // `threshold`, and when the piece holding it reached us. A sink may
    // render ahead of time, so that moment is the one thing known for sure.
    std::optional<std::pair<std::size_t, Clock::time_point>>
    firstSoundFrom(std::size_t from, int threshold = 64) const;

private:
    void readAll();

    std::string id_;
    int readFd_ = -1;
    std::thread reader_;
    mutable std::mutex mutex_;
    std::vector<std::int16_t> samples_;
    // (samples received so far, when that piece arrived), in order.
    std::vector<std::pair<std::size_t, Clock::time_point>> arrivals_;
};

} // namespace tonpara_test
