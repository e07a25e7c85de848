// How soon a sound is heard, and how quiet the player is while idle, on the
// two sound servers a Linux desktop runs: PulseAudio (with a null sink that
// does not rewind, and with one that does, as PulseAudio's own "Dummy
// Output"), and PipeWire with WirePlumber and pipewire-pulse. The harness
// it runs under starts each in turn with a null sink and records the sink's
// monitor; the bench notes when each piece of that arrives, which gives the
// moment the sound's first sample reached the sink.
//
//   python3 tests/harness serve --display none -- bench_sound [warm rounds]   default 20
//
// warm         a sound 150 ms after the previous one ended
// after pause  a sound after a pause longer than the idle close
// first sound  the first sound of a fresh player, 300 ms after prepare()
//              (the window shown, the learner's first key), and without it
// return       how long after the sound's end (at the monitor) playSync returned
// suspended    how long playSync took beyond the sound's length, for the
//              first sound after the player closed its stream and the sink
//              suspended (no recorder: one keeps the sink awake)
// idle         context switches per second of the player's threads over
//              three seconds once it has closed its stream, no recorder running
//
// Latency is from the call of playSync to the first sample at the monitor,
// so it includes the recorder's own latency (about 5 ms).
#include "bench/BenchFigure.h"
#include "platform/sound/WavPlayer.h"
#include "support/Harness.h"
#include "support/MonitorRecorder.h"
#include "support/SoundServer.h"
#include "support/ThreadActivity.h"
#include "support/WaitUntil.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace std::chrono_literals;
using tonpara_test::MonitorRecorder;
using tonpara_test::SoundServer;
using Clock = std::chrono::steady_clock;
namespace fs = std::filesystem;

double percentile(std::vector<double> values, double p) {
    if (values.empty()) {
        return -1.0;
    }
    std::sort(values.begin(), values.end());
    const auto index = static_cast<std::size_t>(p * static_cast<double>(values.size() - 1) + 0.5);
    return values[index];
}

// The length of "ok.wav" in ms (a canonical 44-byte header, 16-bit mono).
double soundMs = 0.0;

// How long after the sound's end playSync returned, in ms, per sound.
std::vector<double> returnAfterEnd;

// Plays "ok.wav" and returns the ms from the call to its first sample at the
// monitor, or nothing when it was not heard.
std::optional<double> timedSound(platform::WavPlayer& player, MonitorRecorder& recorder) {
    const std::size_t from = recorder.sampleCount();
    const auto called = Clock::now();
    player.playSync("ok.wav");
    const auto returned = Clock::now();
    std::optional<std::pair<std::size_t, Clock::time_point>> heard;
    tonpara_test::waitUntil([&] { return (heard = recorder.firstSoundFrom(from)).has_value(); },
                            1000ms, 2ms);
    if (!heard) {
        return std::nullopt;
    }
    using Ms = std::chrono::duration<double, std::milli>;
    returnAfterEnd.push_back(Ms(returned - heard->second).count() - soundMs);
    return Ms(heard->second - called).count();
}

struct Figures {
    std::vector<double> warm;
    std::vector<double> afterPause;
    std::vector<double> firstPrepared;
    std::vector<double> firstCold;
    std::vector<double> returnAfterEnd;
    std::vector<double> afterSuspension;
    int lost = 0;
    double idleWakeups = -1.0;
};

void note(std::vector<double>& into, std::optional<double> value, int& lost) {
    if (value) {
        into.push_back(*value);
    } else {
        ++lost;
    }
}

Figures measure(const std::string& kind, int warmRounds) {
    Figures figures;
    returnAfterEnd.clear();
    SoundServer server(kind);
    {
        MonitorRecorder recorder;
        for (int round = 0; round < 5; ++round) {
            {
                platform::WavPlayer player;
                player.prepare();
                std::this_thread::sleep_for(300ms);
                note(figures.firstPrepared, timedSound(player, recorder), figures.lost);
            }
            {
                platform::WavPlayer player;
                note(figures.firstCold, timedSound(player, recorder), figures.lost);
            }
            std::this_thread::sleep_for(200ms);
        }
        platform::WavPlayer player;
        player.playSync("ok.wav");
        for (int round = 0; round < warmRounds; ++round) {
            std::this_thread::sleep_for(150ms);
            note(figures.warm, timedSound(player, recorder), figures.lost);
        }
        for (int round = 0; round < 5; ++round) {
            std::this_thread::sleep_for(2200ms);
            note(figures.afterPause, timedSound(player, recorder), figures.lost);
        }
    }
    figures.returnAfterEnd = returnAfterEnd;
    {
        platform::WavPlayer player;
        for (int round = 0; round < 5; ++round) {
            player.playSync("ok.wav");
            if (!tonpara_test::waitUntil(
                    [&] {
                        return server.playbackStreams() == 0 &&
                               server.nullSinkState() == "SUSPENDED";
                    },
                    15s, 50ms)) {
                std::printf("  the sink did not suspend\n");
                break;
            }
            const auto called = Clock::now();
            player.playSync("ok.wav");
            figures.afterSuspension.push_back(
                std::chrono::duration<double, std::milli>(Clock::now() - called).count() - soundMs);
        }
    }
    // Idle, with no recorder keeping anything awake.
    {
        // The recorder's thread has ended; what is counted is the player's.
        const auto benchThreads = tonpara_test::threadIds();
        platform::WavPlayer player;
        player.playSync("ok.wav");
        // The sink has just suspended: on one that plays behind after that,
        // the player keeps its stream until the sound has been played.
        tonpara_test::waitUntil([&] { return server.playbackStreams() == 0; }, 10s, 50ms);
        std::this_thread::sleep_for(500ms);
        const auto before = tonpara_test::contextSwitchesOfThreadsSince(benchThreads);
        std::this_thread::sleep_for(3s);
        figures.idleWakeups =
            static_cast<double>(tonpara_test::contextSwitchesOfThreadsSince(benchThreads) -
                                before) /
            3.0;
    }
    return figures;
}

void report(const std::string& name, const std::string& shortName, const Figures& f) {
    auto row = [&](const char* what, const std::vector<double>& values, const char* target) {
        std::printf("  %-32s %8.1f %8.1f %8.1f  ms   (n=%zu, target %s)\n", what,
                    percentile(values, 0.5), percentile(values, 0.95),
                    values.empty() ? -1.0 : *std::max_element(values.begin(), values.end()),
                    values.size(), target);
    };
    std::printf("%s\n  %-32s %8s %8s %8s\n", name.c_str(), "figure", "median", "p95", "max");
    row("warm", f.warm, "median <= 15 ms");
    row("after a pause (2.2 s)", f.afterPause, "<= 50 ms");
    row("first sound, prepared", f.firstPrepared, "<= 100 ms");
    row("first sound, not prepared", f.firstCold, "-");
    row("return after the sound's end", f.returnAfterEnd, "small");
    row("after suspension, beyond length", f.afterSuspension, "<= 100 ms");
    std::printf("  %-32s %8.1f  per second (target 0)\n", "idle wake-ups", f.idleWakeups);
    if (f.lost > 0) {
        std::printf("  %d sounds were not heard\n", f.lost);
    }
    const std::string on = " (" + shortName + ")";
    bench::printFigure("sound warm median" + on, percentile(f.warm, 0.5), "ms", "<= 15");
    bench::printFigure("sound warm p95" + on, percentile(f.warm, 0.95), "ms", "");
    bench::printFigure("sound after-pause median" + on, percentile(f.afterPause, 0.5), "ms",
                       "<= 50");
    bench::printFigure("sound after-pause p95" + on, percentile(f.afterPause, 0.95), "ms", "<= 50");
    bench::printFigure("sound first-sound median" + on, percentile(f.firstPrepared, 0.5), "ms",
                       "<= 100");
    bench::printFigure("sound first-sound p95" + on, percentile(f.firstPrepared, 0.95), "ms",
                       "<= 100");
    bench::printFigure("sound return after its end median" + on, percentile(f.returnAfterEnd, 0.5),
                       "ms", "< 30");
    bench::printFigure("sound after-suspension beyond length max" + on,
                       f.afterSuspension.empty()
                           ? -1.0
                           : *std::max_element(f.afterSuspension.begin(), f.afterSuspension.end()),
                       "ms", "<= 100");
    bench::printFigure("sound idle wake-ups" + on, f.idleWakeups, "/s", "0");
    bench::printFigure("sounds not heard" + on, f.lost, "", "0");
}

} // namespace

int main(int argc, char** argv) {
    const int warmRounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 20;
    if (!tonpara_test::Harness::present()) {
        std::printf("no sound figures: %s\n", tonpara_test::Harness::absence().c_str());
        return 1;
    }
    const fs::path work =
        fs::temp_directory_path() / ("tonpara-bench-sound-" + std::to_string(::getpid()));
    fs::create_directories(work);
    fs::copy_file(fs::path(TONPARA_SOUNDS_DIR) / "ok.wav", work / "ok.wav");
    soundMs = static_cast<double>(fs::file_size(work / "ok.wav") - 44) / 2.0 / 44.1;
    fs::current_path(work);
    int status = 0;
    // PulseAudio suspends its sink after one second without a stream (a
    // desktop waits five).
    try {
        report("PulseAudio 16 (null sink, no rewinds)", "PulseAudio",
               measure("pulseaudio suspend-after=1", warmRounds));
        report("PulseAudio 16 (null sink with rewinds)", "PulseAudio rewinding",
               measure("pulseaudio rewinds suspend-after=1", warmRounds));
        report("PipeWire 0.3 + pipewire-pulse (null sink)", "PipeWire",
               measure("pipewire", warmRounds));
    } catch (const tonpara_test::Harness::ProgramMissing& missing) {
        std::printf("no sound figures: %s\n", missing.what());
    } catch (const std::exception& error) {
        std::printf("sound bench failed: %s\n", error.what());
        status = 1;
    }
    fs::current_path(fs::temp_directory_path());
    fs::remove_all(work);
    return status;
}
