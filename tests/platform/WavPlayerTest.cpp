// The player against a private PulseAudio server whose null sink runs in
// the player's own format (44.1 kHz mono 16-bit) and does not rewind, so the
// sink's monitor, recorded with parec, holds exactly the samples played.
// Each test asks the harness it runs under for its own server, which the
// player finds through PULSE_SERVER.
#include "platform/sound/WavPlayer.h"

#include "support/Harness.h"
#include "support/MonitorRecorder.h"
#include "support/SoundServer.h"
#include "support/TestFiles.h"

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <thread>

namespace {

using namespace tonpara_test;
using Clock = std::chrono::steady_clock;
using Samples = std::vector<std::int16_t>;

class ExactOutput : public ::testing::Test {
protected:
    void SetUp() override {
        if (!Harness::present()) {
            GTEST_SKIP() << Harness::absence();
        }
        savedCwd_ = std::filesystem::current_path();
        std::filesystem::current_path(dir_.path());
        try {
            server_.emplace("pulseaudio suspend-after=1");
        } catch (const Harness::ProgramMissing& missing) {
            GTEST_SKIP() << missing.what();
        }
        recorder_.emplace();
    }
    void TearDown() override {
        recorder_.reset();
        server_.reset();
        if (!savedCwd_.empty()) {
            std::filesystem::current_path(savedCwd_);
        }
    }

    // Where the recording stands; output(mark()) is what is heard from now.
    std::size_t mark() const { return recorder_->sampleCount(); }

    // Everything heard since the mark. Read only once the sounds have
    // returned: a sound's end reaches the monitor a moment after.
    Samples output(std::size_t from = 0) const {
        recorder_->catchUp();
        const Samples all = recorder_->samples();
        return Samples(all.begin() + static_cast<std::ptrdiff_t>(std::min(from, all.size())),
                       all.end());
    }

    static double secondsOf(Clock::duration elapsed) {
        return std::chrono::duration<double>(elapsed).count();
    }

    static std::size_t nonSilentFrames(const Samples& samples) {
        return static_cast<std::size_t>(
            std::count_if(samples.begin(), samples.end(), [](std::int16_t s) { return s != 0; }));
    }

    TempDir dir_;
    std::filesystem::path savedCwd_;
    std::optional<SoundServer> server_;
    std::optional<MonitorRecorder> recorder_;
};

// The output must be the expected sounds, each exactly once and in order,
// with nothing but silence around and between them.
void expectSoundsInOrder(Samples out, const std::vector<Samples>& sounds) {
    auto from = out.begin();
    for (std::size_t i = 0; i < sounds.size(); ++i) {
        const auto at = std::search(from, out.end(), sounds[i].begin(), sounds[i].end());
        if (at == out.end()) {
            // Say where the sound went astray, to tell a cut from a change.
            const auto start = std::find_if(from, out.end(), [](std::int16_t s) { return s != 0; });
            const auto ends = std::mismatch(start, out.end(), sounds[i].begin(), sounds[i].end());
            FAIL() << "sound " << i << " is not in the output intact: of its " << sounds[i].size()
                   << " samples the first " << std::distance(sounds[i].begin(), ends.second)
                   << " follow the first sound "
                   << "heard, then " << (ends.first == out.end() ? 0 : *ends.first) << " for "
                   << (ends.second == sounds[i].end() ? 0 : *ends.second);
        }
        from = std::fill_n(at, sounds[i].size(), std::int16_t{0});
    }
    EXPECT_TRUE(std::all_of(out.begin(), out.end(), [](std::int16_t s) { return s == 0; }))
        << "the output holds samples that belong to no sound played";
}

TEST_F(ExactOutput, PlaysEachSoundExactlyInTurnAndQuietly) {
    const std::filesystem::path ours =
        std::filesystem::path(TONPARA_SOURCE_DIR) / "resources" / "sounds";
    std::filesystem::copy_file(ours / "ok.wav", dir_ / "ok.wav");
    std::filesystem::copy_file(ours / "mis.wav", dir_ / "mis.wav");
    const Samples tone = toneSamples(3000, 2000);
    writeFile(dir_ / "tone.wav", wavBytes({}, s16Bytes(tone)));

    StderrCapture err(dir_ / "stderr.txt");
    {
        platform::WavPlayer player;
        for (const char* name : {"ok.wav", "mis.wav", "tone.wav", "ok.wav"}) {
            player.playSync(name);
        }
        struct sigaction interrupt {};
        sigaction(SIGINT, nullptr, &interrupt);
        EXPECT_EQ(interrupt.sa_handler, SIG_DFL) << "the sound library took over Ctrl+C";
    }
    EXPECT_EQ(err.text(), "");
    const Samples ok = wavDataS16(ours / "ok.wav");
    expectSoundsInOrder(output(), {ok, wavDataS16(ours / "mis.wav"), tone, ok});
}

TEST_F(ExactOutput, CallLastsAsLongAsTheSound) {
    constexpr double kSeconds = 0.3;
    const Samples tone = toneSamples(static_cast<std::size_t>(44100 * kSeconds), 2000);
    writeFile(dir_ / "tone.wav", wavBytes({}, s16Bytes(tone)));
    {
        platform::WavPlayer player;
        player.playSync("tone.wav"); // brings the device up; timed below warm
        const auto start = Clock::now();
        player.playSync("tone.wav");
        const double took = secondsOf(Clock::now() - start);
        EXPECT_GE(took, 0.8 * kSeconds);
        EXPECT_LT(took, kSeconds + 1.0);
    }
    expectSoundsInOrder(output(), {tone, tone});
}

// A sound shorter than what the server waits for before it starts a stream
// (its prebuffer, a few milliseconds) is still played, whole and at once.
TEST_F(ExactOutput, VeryShortSoundsArePlayedWhole) {
    std::vector<Samples> played;
    for (const std::size_t frames : {std::size_t{1}, std::size_t{50}, std::size_t{400}}) {
        SCOPED_TRACE(std::to_string(frames) + " frames");
        played.push_back(toneSamples(frames, 4000));
        writeFile(dir_ / "short.wav", wavBytes({}, s16Bytes(played.back())));
        platform::WavPlayer player;
        const auto start = Clock::now();
        player.playSync("short.wav");
        EXPECT_LT(secondsOf(Clock::now() - start), 0.25);
    }
    expectSoundsInOrder(output(), played);
}

TEST_F(ExactOutput, MissingFileReturnsAtOnceWithoutOutput) {
    StderrCapture err(dir_ / "stderr.txt");
    {
        platform::WavPlayer player;
        const auto start = Clock::now();
        player.playSync("ok.wav");
        player.playSync("");
        player.playSync("no-such-folder/ok.wav");
        EXPECT_LT(secondsOf(Clock::now() - start), 0.25);
    }
    EXPECT_EQ(nonSilentFrames(output()), 0u);
    EXPECT_EQ(err.text(), "");
}

// Formats other than the device's are converted up front; the whole sound,
// tail included, must reach the device.
TEST_F(ExactOutput, ConvertedSoundKeepsItsWholeLength) {
    struct Row {
        const char* name;
        std::uint16_t channels;
        std::uint32_t rate;
        std::uint16_t bits;
    };
    const Row rows[] = {
        {"8-bit stereo at 22.05 kHz", 2, 22050, 8},
        {"16-bit mono at 48 kHz", 1, 48000, 16},
        {"16-bit stereo at 11.025 kHz", 2, 11025, 16},
    };
    constexpr std::size_t kFrames = 4000;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Bytes data;
        for (std::size_t i = 0; i < kFrames * row.channels; ++i) {
            if (row.bits == 8) {
                data.push_back(std::byte{0xC0}); // +64 around the unsigned mid-point
            } else {
                putLe(data, static_cast<std::uint32_t>(6000 + i % 500), 2);
            }
        }
        writeFile(dir_ / "sound.wav",
                  wavBytes({.channels = row.channels, .rate = row.rate, .bits = row.bits}, data));
        const std::size_t from = mark();
        {
            platform::WavPlayer player;
            player.playSync("sound.wav");
        }
        const Samples out = output(from);
        const auto first =
            std::find_if(out.begin(), out.end(), [](std::int16_t s) { return s != 0; });
        const auto last =
            std::find_if(out.rbegin(), out.rend(), [](std::int16_t s) { return s != 0; });
        ASSERT_NE(first, out.end()) << "nothing was played";
        const auto span = static_cast<double>(std::distance(first, last.base()));
        const double expected = static_cast<double>(kFrames) * 44100.0 / row.rate;
        EXPECT_NEAR(span, expected, 0.01 * expected + 64);
    }
}

// Only what a file really holds may ever be heard, and the call must come
// back at once: no hang on a size that lies, no crash, no substitute.
TEST_F(ExactOutput, HostileFilesAreSilentAndPrompt) {
    const Bytes tone = s16Bytes(toneSamples(100, 3000));
    const Bytes valid = wavBytes({}, tone);
    struct Row {
        const char* name;
        Bytes bytes;
        std::size_t framesHeld; // the most that may be heard
    };
    auto lyingSize = [&tone](std::uint32_t size, bool withData) {
        return wavBytes({.declareRealDataSize = false, .declaredDataSize = size},
                        withData ? tone : Bytes{});
    };
    const Row rows[] = {
        {"empty file", {}, 0},
        {"header cut short", Bytes(valid.begin(), valid.begin() + 30), 0},
        {"huge data size, no data", lyingSize(0xFFFFFFF0u, false), 0},
        {"huge data size, a few frames", lyingSize(0x7FFFFFF0u, true), 100},
        {"huge fmt chunk", wavBytes({.fmtSize = 0xFFFFFFF0u}, tone), 0},
        {"non-PCM format tag", wavBytes({.formatTag = 0x0055}, tone), 0},
        {"zero channels", wavBytes({.channels = 0}, tone), 0},
        {"zero rate", wavBytes({.rate = 0}, tone), 0},
        {"1 Hz: a hundred frames, a hundred seconds", wavBytes({.rate = 1}, tone), 0},
        {"255 channels", wavBytes({.channels = 255}, tone), 0},
        {"12-bit samples", wavBytes({.bits = 12}, tone), 0},
        {"not a wave at all", Bytes(64, std::byte{'x'}), 0},
    };
    StderrCapture err(dir_ / "stderr.txt");
    int index = 0;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const std::string name = "hostile" + std::to_string(index++) + ".wav";
        writeFile(dir_ / name, row.bytes);
        const std::size_t from = mark();
        {
            platform::WavPlayer player;
            const auto start = Clock::now();
            player.playSync(name);
            EXPECT_LT(secondsOf(Clock::now() - start), 1.0);
        }
        EXPECT_LE(nonSilentFrames(output(from)), row.framesHeld);
    }
    EXPECT_EQ(err.text(), "");
}

// Decoded sounds are reused, but never in place of what the file now is.
TEST_F(ExactOutput, CacheFollowsTheFile) {
    const Samples first = toneSamples(20000, 1000);
    const Samples second = toneSamples(15000, -9000);
    {
        platform::WavPlayer player;
        player.playSync("late.wav"); // not there yet: silence, and not remembered
        writeFile(dir_ / "late.wav", wavBytes({}, s16Bytes(first)));
        player.playSync("late.wav");

        std::ifstream io("/proc/self/io");
        // What this process has read, less what the recorder read from parec.
        auto readBytes = [&io, this]() -> std::optional<long long> {
            io.clear();
            io.seekg(0);
            std::string key;
            long long value = 0;
            while (io >> key >> value) {
                if (key == "rchar:") {
                    return value - 2 * static_cast<long long>(mark());
                }
            }
            return std::nullopt;
        };
        const auto before = readBytes();
        player.playSync("late.wav");
        const auto after = readBytes();
        if (before && after) {
            EXPECT_LT(*after - *before, 4096) << "a repeated sound was read from disk again";
        }

        std::filesystem::remove(dir_ / "late.wav");
        writeFile(dir_ / "late.wav", wavBytes({}, s16Bytes(second)));
        player.playSync("late.wav");
        std::filesystem::remove(dir_ / "late.wav");
        player.playSync("late.wav");
    }
    expectSoundsInOrder(output(), {first, first, second});
}

} // namespace
