#include "platform/sound/Resampler.h"

#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>
#include <numbers>

namespace {

std::vector<double> tone(std::size_t samples, double hertz, int rate, double level) {
    std::vector<double> out(samples);
    for (std::size_t i = 0; i < samples; ++i) {
        out[i] = level * std::sin(2 * std::numbers::pi * hertz * static_cast<double>(i) / rate);
    }
    return out;
}

// The root mean square away from both ends, where the silence beyond the
// sound is within the kernel's reach.
double middleLevel(const std::vector<double>& samples) {
    const std::size_t margin = samples.size() / 4;
    double sum = 0;
    for (std::size_t i = margin; i < samples.size() - margin; ++i) {
        sum += samples[i] * samples[i];
    }
    return std::sqrt(sum / static_cast<double>(samples.size() - 2 * margin));
}

// The length in time is kept, rounded up to a whole output sample; that is
// the sound's tail, which must never be cut.
TEST(Resample, KeepsTheLengthInTime) {
    struct Row {
        std::size_t samples;
        int from;
        std::size_t expected;
    };
    const Row rows[] = {
        {4000, 22050, 8000}, {4000, 48000, 3675}, {4001, 48000, 3676},
        {100, 8000, 552},    {1, 96000, 1},       {4000, 11025, 16000},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.from);
        EXPECT_EQ(platform::resampledLength(row.samples, row.from, 44100), row.expected);
        EXPECT_EQ(platform::resample(std::vector<double>(row.samples, 0.1), row.from, 44100).size(),
                  row.expected);
    }
}

TEST(Resample, SameRateIsUntouched) {
    const std::vector<double> input = tone(1000, 440, 44100, 0.5);
    EXPECT_EQ(platform::resample(input, 44100, 44100), input);
}

// What the output can hold passes at its level; what it cannot is removed
// rather than folded back as a false tone (aliasing).
TEST(Resample, PassesTheBandAndStopsWhatWouldAlias) {
    struct Row {
        const char* name;
        int from;
        double hertz;
        double gain; // output level / input level
        double tolerance;
    };
    const Row rows[] = {
        {"steady level, up from 22.05 kHz", 22050, 0, 1.0, 1e-3},
        {"steady level, down from 48 kHz", 48000, 0, 1.0, 1e-3},
        {"1 kHz, up from 8 kHz", 8000, 1000, 1.0, 1e-2},
        {"5 kHz, down from 96 kHz", 96000, 5000, 1.0, 1e-2},
        {"30 kHz from 96 kHz: heard as 14.1 kHz if folded", 96000, 30000, 0.0, 1e-3},
        {"25 kHz from 96 kHz: heard as 19.1 kHz if folded", 96000, 25000, 0.0, 1e-2},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const std::size_t samples = static_cast<std::size_t>(row.from) / 10;
        std::vector<double> input = row.hertz == 0 ? std::vector<double>(samples, 0.5)
                                                   : tone(samples, row.hertz, row.from, 0.5);
        const std::vector<double> output = platform::resample(input, row.from, 44100);
        EXPECT_NEAR(middleLevel(output) / middleLevel(input), row.gain, row.tolerance);
    }
}

} // namespace
