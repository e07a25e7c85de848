/*
 * Records the harness's sound monitor as it plays. The constructor gets a recording id and pipe
 * path from the harness, opens the pipe and starts a reader thread. That thread decodes
 * little-endian 16-bit samples into a buffer and logs the cumulative sample count and arrival time
 * of each read. Every query takes the same mutex as the reader. The reader returns only at end of
 * file or on a read error, so stop() must end the harness recording before it joins the thread.
 */
#include "support/MonitorRecorder.h"

#include "support/Harness.h"
#include "support/WaitUntil.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <fcntl.h>
#include <stdexcept>
#include <unistd.h>
#include <utility>

namespace tonpara_test {

MonitorRecorder::MonitorRecorder() {
    // "ID PATH": the recorder's name for the harness, and its pipe.
    const std::string answer = Harness::ask("record");
    // Only the first space splits, so "7 /tmp/a b" gives the id "7" and the path "/tmp/a b".
    const std::size_t space = answer.find(' ');
    if (space == std::string::npos) {
        throw std::runtime_error("the harness named no recording: " + answer);
    }
    id_ = answer.substr(0, space);
    const std::string path = answer.substr(space + 1);
    // The harness holds the pipe's writing end open in the recorder, so this
    // does not wait for a writer.
    readFd_ = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (readFd_ < 0) {
        // errno is saved first because stop() asks the harness and may overwrite it.
        const int error = errno;
        stop();
        throw std::runtime_error("cannot open the recording " + path + ": " +
                                 std::strerror(error));
    }
    reader_ = std::thread([this] { readAll(); });
    // The monitor delivers silence as soon as the capture runs.
    if (!waitUntil([this] { return sampleCount() > 0; }, std::chrono::milliseconds(5000))) {
        // A joinable std::thread destroyed during the throw would call std::terminate, so the
        // reader must be ended and joined first.
        stop();
        throw std::runtime_error("the monitor delivered nothing");
    }
}

MonitorRecorder::~MonitorRecorder() {
    // The error is caught because an exception leaving a destructor terminates the program.
    try {
        stop();
    } catch (const std::exception& error) {
        std::fprintf(stderr, "the recording was not stopped: %s\n", error.what());
    }
}

void MonitorRecorder::stop() {
    if (!id_.empty()) {
        // id_ is cleared before asking, so a later stop() or the destructor never asks a second
        // time, even if this request throws.
        const std::string id = std::exchange(id_, {});
        // The recorder's end closes the pipe's last writing end: the reader
        // sees the end of it.
        Harness::ask("stop-recording " + id);
    }
    // The join comes after the harness request so the reader sees end of file and returns.
    if (reader_.joinable()) {
        reader_.join();
    }
    if (readFd_ >= 0) {
        ::close(readFd_);
        readFd_ = -1;
    }
}

void MonitorRecorder::catchUp(double seconds) const {
    // Truncates, so 0.1 s gives 4410 samples beyond the current count.
    const std::size_t target =
        sampleCount() + static_cast<std::size_t>(seconds * static_cast<double>(kRate));
    waitUntil([&] { return sampleCount() >= target; }, std::chrono::milliseconds(10000),
              std::chrono::milliseconds(5));
}

std::size_t MonitorRecorder::sampleCount() const {
    const std::lock_guard lock(mutex_);
    return samples_.size();
}

std::vector<std::int16_t> MonitorRecorder::samples() const {
    const std::lock_guard lock(mutex_);
    return samples_;
}

std::optional<std::pair<std::size_t, MonitorRecorder::Clock::time_point>>
MonitorRecorder::firstSoundFrom(std::size_t from, int threshold) const {
    const std::lock_guard lock(mutex_);
    for (std::size_t i = from; i < samples_.size(); ++i) {
        // The sample is widened to int before abs, so -32768 gives 32768 without overflow.
        if (std::abs(int{samples_[i]}) > threshold) {
            // This finds the first read whose cumulative count exceeds i, which is the read that
            // delivered sample i. With arrivals (1000, t1) and (2500, t2), i = 1200 gives t2. It
            // never returns end, because each read appends its entry under the same lock that
            // covers its samples.
            const auto chunk = std::upper_bound(
                arrivals_.begin(), arrivals_.end(), i,
                [](std::size_t index, const auto& arrival) { return index < arrival.first; });
            return std::pair(i, chunk->second);
        }
    }
    return std::nullopt;
}

void MonitorRecorder::readAll() {
    std::vector<unsigned char> buffer(1 << 14);
    int low = -1; // the first byte of a sample split between two reads
    while (true) {
        const ssize_t got = ::read(readFd_, buffer.data(), buffer.size());
        // Zero means end of file once every writing end is closed; any other error also ends the
        // thread.
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got <= 0) {
            return;
        }
        // The time is taken before locking, so waiting on the mutex does not delay the stamp.
        const auto now = Clock::now();
        const std::lock_guard lock(mutex_);
        for (ssize_t i = 0; i < got; ++i) {
            const unsigned byte = buffer[static_cast<std::size_t>(i)];
            if (low < 0) {
                low = static_cast<int>(byte);
            } else {
                // Bytes 0x34 then 0x12 give 0x1234; bytes 0x00 then 0x80 give 0x8000, which is
                // -32768.
                samples_.push_back(static_cast<std::int16_t>(
                    static_cast<std::uint16_t>(static_cast<unsigned>(low) | (byte << 8))));
                low = -1;
            }
        }
        // A one-byte read adds no sample but still adds an entry with the unchanged count. The
        // strict comparison in firstSoundFrom passes over such entries.
        arrivals_.emplace_back(samples_.size(), now);
    }
}

} // namespace tonpara_test
