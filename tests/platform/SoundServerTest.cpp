// The player against the two sound servers a Linux desktop runs, each
// started for the test by the harness it runs under: PulseAudio (with a null
// sink that does not rewind, and with one that does), and PipeWire with
// WirePlumber and pipewire-pulse. What reaches the null sink is recorded
// from its monitor. PipeWire resamples, so sounds are
// recognised here as bursts of sound of the right length rather than
// sample by sample (ExactOutput does that on PulseAudio).
#include "platform/sound/WavPlayer.h"
#include "support/Harness.h"
#include "support/MonitorRecorder.h"
#include "support/SoundServer.h"
#include "support/TestFiles.h"
#include "support/ThreadActivity.h"
#include "support/WaitUntil.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <gtest/gtest.h>
#include <iterator>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace tonpara_test;
using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// PulseAudio's null sink in the player's own format (44.1 kHz mono 16-bit),
// so that its monitor hears exactly what was played, either
// - told not to rewind. A sink that takes back what it has rendered in order
//   to mix a new stream in early plays the result, but its monitor has
//   already passed the old render on and loses the first milliseconds of the
//   new one, so sample-exact checks want this kind. It also renders only a
//   short way ahead (about 50 ms), whatever its streams ask; or
// - rewinding, as the module comes and as PulseAudio loads it by itself when
//   a machine has no sound card ("Dummy Output"). While no stream asks for a
//   short latency it renders two seconds ahead, and a stream that arrives
//   then asks for one so short that the sink may take back only a few
//   milliseconds of that: a fresh stream after the sink resumed from
//   suspension is read only once those two seconds have passed.
// PulseAudio suspends the sink after one second without a stream (a
// desktop waits five).
enum class ServerKind { PulseAudio, PulseAudioRewinding, PipeWire };

struct ServerCase {
    ServerKind kind;
    const char* name;
    const char* startRequest; // how the harness is asked for the server
};

constexpr ServerCase kServerCases[] = {
    {ServerKind::PulseAudio, "PulseAudio", "pulseaudio suspend-after=1"},
    {ServerKind::PulseAudioRewinding, "PulseAudioRewinding", "pulseaudio rewinds suspend-after=1"},
    {ServerKind::PipeWire, "PipeWire", "pipewire"},
};

const ServerCase& serverCase(ServerKind kind) {
    return *std::find_if(std::begin(kServerCases), std::end(kServerCases),
                         [kind](const ServerCase& c) { return c.kind == kind; });
}

std::string kindName(ServerKind kind) {
    return serverCase(kind).name;
}

std::string testName(const ::testing::TestParamInfo<ServerKind>& info) {
    return kindName(info.param);
}

void PrintTo(ServerKind kind, std::ostream* out) {
    *out << kindName(kind);
}

// Runs of sound in a recording: samples louder than a threshold, with gaps
// shorter than 50 ms inside one run (a loaded machine may drop a moment of
// sound; a cut that matters shows in the length). The test tones sit on
// either side of zero, so a run also ends where the sound swings to the
// other side and stays there for 10 ms (a resampler rings for less): a
// sound a server plays late, with the next one right behind it, is still
// told apart from it. Lengths in seconds.
std::vector<double> soundLengths(const std::vector<std::int16_t>& samples) {
    constexpr int kThreshold = 500;
    constexpr std::size_t kGap = MonitorRecorder::kRate / 20;
    constexpr std::size_t kSwing = MonitorRecorder::kRate / 100;
    std::vector<double> lengths;
    std::size_t start = 0;
    std::size_t last = 0;
    bool inSound = false;
    bool positive = false;
    std::size_t swungFor = 0;
    const auto endRun = [&](std::size_t end) {
        lengths.push_back(static_cast<double>(end + 1 - start) / MonitorRecorder::kRate);
    };
    for (std::size_t i = 0; i < samples.size(); ++i) {
        if (std::abs(int{samples[i]}) <= kThreshold) {
            continue;
        }
        const bool samplePositive = samples[i] > 0;
        if (inSound && i - last > kGap) {
            endRun(last);
            inSound = false;
        }
        if (inSound && samplePositive != positive) {
            if (++swungFor == kSwing) {
                // A run this short before the swing was the new sound's
                // onset ringing, not a sound of its own.
                if (i + 1 - start >= 2 * kSwing) {
                    endRun(i - kSwing);
                    start = i + 1 - kSwing;
                }
                positive = samplePositive;
                swungFor = 0;
            }
        } else {
            swungFor = 0;
        }
        if (!inSound) {
            start = i;
            inSound = true;
            positive = samplePositive;
        }
        last = i;
    }
    if (inSound) {
        endRun(last);
    }
    return lengths;
}

class RealServer : public ::testing::TestWithParam<ServerKind> {
protected:
    static constexpr double kToneSeconds = 0.1;

    void SetUp() override {
        if (!Harness::present()) {
            GTEST_SKIP() << Harness::absence();
        }
        savedCwd_ = std::filesystem::current_path();
        std::filesystem::current_path(dir_.path());
        // Tones that never pass through silence, told apart by length and by
        // the side of zero they sit on.
        writeTone("tone.wav", kToneSeconds, 3000);
        writeTone("long.wav", 2.5 * kToneSeconds, -6000);
        try {
            server_ = std::make_unique<SoundServer>(serverCase(GetParam()).startRequest);
        } catch (const Harness::ProgramMissing& missing) {
            GTEST_SKIP() << missing.what();
        }
    }

    void TearDown() override {
        server_.reset();
        if (!savedCwd_.empty()) {
            std::filesystem::current_path(savedCwd_);
        }
    }

    void writeTone(const std::string& name, double seconds, std::int16_t base) {
        writeFile(
            dir_ / name,
            wavBytes({}, s16Bytes(toneSamples(
                             static_cast<std::size_t>(seconds * MonitorRecorder::kRate), base))));
    }

    std::unique_ptr<MonitorRecorder> record() {
        return std::make_unique<MonitorRecorder>();
    }

    // What a recorder heard from sample `from` on, once the last sound's end
    // has reached it.
    static std::vector<double> heard(MonitorRecorder& recorder, std::size_t from = 0) {
        recorder.catchUp();
        recorder.stop();
        const auto all = recorder.samples();
        return soundLengths(
            {all.begin() + static_cast<std::ptrdiff_t>(std::min(from, all.size())), all.end()});
    }

    static void expectLengths(const std::vector<double>& lengths,
                              const std::vector<double>& expected) {
        ASSERT_EQ(lengths.size(), expected.size())
            << "sounds heard: " << ::testing::PrintToString(lengths);
        // The servers run here without real-time scheduling, beside the rest
        // of the suite: on a busy machine PipeWire may drop one cycle of its
        // graph (about 21 ms) at a sound's edge. A sound cut short by more
        // than that, or not heard, still fails.
        for (std::size_t i = 0; i < lengths.size(); ++i) {
            EXPECT_NEAR(lengths[i], expected[i], 0.1 * expected[i] + 0.025) << "sound " << i;
        }
    }

    TempDir dir_;
    std::filesystem::path savedCwd_;
    std::unique_ptr<SoundServer> server_;
};

// Short and long pauses alike, the one that outlasts the idle close
// included: every sound is heard, whole.
TEST_P(RealServer, EverySoundIsHeardAcrossPauses) {
    auto recorder = record();
    platform::WavPlayer player;
    const std::chrono::milliseconds pauses[] = {0ms, 100ms, 400ms, 2500ms, 150ms};
    std::vector<double> expected;
    for (const auto pause : pauses) {
        std::this_thread::sleep_for(pause);
        const bool longOne = expected.size() % 2 == 1;
        player.playSync(longOne ? "long.wav" : "tone.wav");
        expected.push_back(longOne ? 2.5 * kToneSeconds : kToneSeconds);
    }
    expectLengths(heard(*recorder), expected);
}

TEST_P(RealServer, SoundComesBackAfterServerRestart) {
    platform::WavPlayer player;
    {
        auto recorder = record();
        player.playSync("tone.wav");
        expectLengths(heard(*recorder), {kToneSeconds});
    }
    server_->stop();
    // Between the two servers: silence, promptly.
    const auto start = Clock::now();
    player.playSync("long.wav");
    EXPECT_LT(Clock::now() - start, 1s);
    server_->start();
    auto recorder = record();
    player.playSync("long.wav");
    expectLengths(heard(*recorder), {2.5 * kToneSeconds});
}

// The sink goes away under an open stream and comes back, as a device
// unplugged and plugged in again: the next sound is heard on it.
TEST_P(RealServer, SoundComesBackAfterTheSinkIsReplugged) {
    platform::WavPlayer player;
    player.playSync("tone.wav");
    ASSERT_NO_THROW(server_->unplugSink());
    const auto start = Clock::now();
    player.playSync("long.wav");
    EXPECT_LT(Clock::now() - start, 1s);
    // Back once the server names it as its default sink.
    ASSERT_NO_THROW(server_->plugSink());
    // WirePlumber may still move streams about while it takes in the new
    // default sink; a learner does not type within a moment of plugging in.
    std::this_thread::sleep_for(300ms);
    auto recorder = record();
    player.playSync("long.wav");
    expectLengths(heard(*recorder), {2.5 * kToneSeconds});
}

// A server that stops answering costs a bounded wait, and once it answers
// again so does the player.
TEST_P(RealServer, StalledServerIsABoundedWaitThenRecovers) {
    auto recorder = record();
    platform::WavPlayer player;
    player.playSync("tone.wav");
    server_->freeze();
    const auto start = Clock::now();
    player.playSync("tone.wav");
    const auto waited = Clock::now() - start;
    // Keys typed during the stall come right after it; they must not each
    // wait on the same frozen server, or a click on the close button queued
    // behind them would wait for them all.
    const auto burst = Clock::now();
    player.playSync("tone.wav");
    player.playSync("tone.wav");
    const auto burstWaited = Clock::now() - burst;
    server_->thaw();
    EXPECT_LT(waited, 1500ms);
    EXPECT_LT(burstWaited, 250ms);
    // Whatever the thawed server still makes of the stalled sound, the next
    // one is heard whole.
    std::this_thread::sleep_for(500ms);
    const std::size_t from = recorder->sampleCount();
    player.playSync("long.wav");
    const auto lengths = heard(*recorder, from);
    ASSERT_FALSE(lengths.empty()) << "nothing heard after the server thawed";
    EXPECT_NEAR(lengths.back(), 2.5 * kToneSeconds, 0.25 * kToneSeconds + 0.005)
        << "sounds heard: " << ::testing::PrintToString(lengths);
}

// Two seconds after the last sound the player holds no stream, no thread
// of it wakes, and (on PulseAudio, whose suspend delay the test sets to one
// second) the sink has suspended.
TEST_P(RealServer, IdlePlayerHoldsNoStreamAndWakesNoThread) {
    // A sanitizer starts a thread of its own with the first thread: let it,
    // so that what is counted below is the player's alone.
    std::thread([] {}).join();
    const int threadsBefore = threadCount();
    const auto testThreads = threadIds();
    platform::WavPlayer player;
    {
        auto recorder = record();
        player.playSync("tone.wav");
        std::this_thread::sleep_for(100ms);
        player.playSync("long.wav");
        // The check below has teeth: right after a sound the stream is there.
        EXPECT_EQ(server_->playbackStreams(), 1);
        const auto lengths = heard(*recorder);
        EXPECT_EQ(lengths.size(), 2u) << "sounds heard: " << ::testing::PrintToString(lengths);
    }
    std::this_thread::sleep_for(1850ms);
    EXPECT_EQ(server_->playbackStreams(), 0);
    EXPECT_EQ(threadCount(), threadsBefore + 1) << "only the player's sleeping housekeeper is left";
    const std::uint64_t before = contextSwitchesOfThreadsSince(testThreads);
    std::this_thread::sleep_for(2s);
    EXPECT_EQ(contextSwitchesOfThreadsSince(testThreads) - before, 0u);
    if (GetParam() != ServerKind::PipeWire) {
        EXPECT_TRUE(waitUntil([this] { return server_->nullSinkState() == "SUSPENDED"; }, 3000ms));
    }
}

// The keys after a pause long enough for the sink to suspend are not held
// up by it, nor are their sounds lost. PulseAudio's null sink with rewinds
// resumes by rendering two seconds of silence ahead, which it cannot take
// back once our stream has asked for a short latency: there the sounds are
// heard after that silence, one after the other, and the drill must not
// wait for them.
TEST_P(RealServer, SoundsAfterTheSinkSuspendedAreNeitherHeldUpNorLost) {
    platform::WavPlayer player;
    player.playSync("tone.wav");
    // The player has closed its stream and the sink has suspended, as after
    // any pause of a few seconds on a desktop. No recorder yet: one would
    // keep the sink awake.
    ASSERT_TRUE(waitUntil(
        [this] {
            return server_->playbackStreams() == 0 && server_->nullSinkState() == "SUSPENDED";
        },
        15000ms, 50ms));
    const auto start = Clock::now();
    player.playSync("long.wav");
    const auto longTook = Clock::now() - start;
    player.playSync("tone.wav");
    const auto bothTook = Clock::now() - start;
    // On the other sinks both have been heard by now, before any recorder
    // could start; on the rewinding one they are still to come.
    auto recorder = record();
    std::vector<double> expected = {kToneSeconds};
    if (GetParam() == ServerKind::PulseAudioRewinding) {
        expected.insert(expected.begin(), {2.5 * kToneSeconds, kToneSeconds});
        recorder->catchUp(4 * kToneSeconds);
    }
    player.playSync("tone.wav");
    // A server a little behind is waited for, within a quarter second past
    // the sound's length; the rewinding sink, seconds behind, is not.
    const auto margin = 300ms;
    EXPECT_LT(longTook, std::chrono::duration<double>(2.5 * kToneSeconds) + margin);
    EXPECT_LT(bothTook, std::chrono::duration<double>(3.5 * kToneSeconds) + 2 * margin);
    expectLengths(heard(*recorder), expected);
}

// Prepared ahead, the stream is open before the first sound asks for it.
TEST_P(RealServer, PrepareOpensTheStreamAheadAndIdleClosesIt) {
    platform::WavPlayer player;
    player.prepare();
    EXPECT_TRUE(waitUntil([this] { return server_->playbackStreams() == 1; }, 1000ms));
    EXPECT_TRUE(waitUntil([this] { return server_->playbackStreams() == 0; }, 3000ms));
    auto recorder = record();
    player.playSync("tone.wav");
    expectLengths(heard(*recorder), {kToneSeconds});
}

INSTANTIATE_TEST_SUITE_P(Servers, RealServer,
                         ::testing::Values(ServerKind::PulseAudio, ServerKind::PulseAudioRewinding,
                                           ServerKind::PipeWire),
                         testName);

// No server at all, named or found: every call returns at once, silently,
// and the player does not complain on the terminal.
// Sets environment variables for one test and puts the old values back, so
// that no later test in the process finds them pointing into a removed
// folder (the client library would create its settings folder there anew).
class EnvironmentScope {
public:
    explicit EnvironmentScope(std::vector<std::string> names) {
        for (auto& name : names) {
            const char* value = std::getenv(name.c_str());
            saved_.emplace_back(std::move(name), value != nullptr
                                                     ? std::optional<std::string>(value)
                                                     : std::nullopt);
        }
    }
    ~EnvironmentScope() {
        for (const auto& [name, value] : saved_) {
            if (value) {
                setenv(name.c_str(), value->c_str(), 1);
            } else {
                unsetenv(name.c_str());
            }
        }
    }
    EnvironmentScope(const EnvironmentScope&) = delete;
    EnvironmentScope& operator=(const EnvironmentScope&) = delete;

private:
    std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

TEST(NoSoundServer, EverySoundIsPromptSilence) {
    const EnvironmentScope restore({"PULSE_SERVER", "XDG_RUNTIME_DIR", "HOME", "DISPLAY"});
    TempDir dir;
    writeFile(dir / "tone.wav", wavBytes({}, s16Bytes(toneSamples(44100, 1000))));
    std::filesystem::create_directories(dir / "runtime");
    std::filesystem::create_directories(dir / "home");
    struct Row {
        const char* name;
        bool namedServer;
    };
    for (const Row row : {Row{"named server not running", true}, Row{"none to be found", false}}) {
        SCOPED_TRACE(row.name);
        if (row.namedServer) {
            setenv("PULSE_SERVER", ("unix:" + (dir / "runtime" / "nothing-here").string()).c_str(),
                   1);
        } else {
            unsetenv("PULSE_SERVER");
        }
        setenv("XDG_RUNTIME_DIR", (dir / "runtime").c_str(), 1);
        setenv("HOME", (dir / "home").c_str(), 1);
        unsetenv("DISPLAY");
        StderrCapture err(dir / "stderr.txt");
        {
            platform::WavPlayer player;
            player.prepare();
            const auto start = Clock::now();
            // Each would last a second if the tone were played.
            for (int i = 0; i < 3; ++i) {
                player.playSync((dir / "tone.wav").string());
            }
            EXPECT_LT(Clock::now() - start, 300ms);
        }
        EXPECT_EQ(err.text(), "");
    }
}

} // namespace
