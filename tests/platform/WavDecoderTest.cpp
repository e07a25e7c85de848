#include "platform/sound/WavDecoder.h"

#include "support/TestFiles.h"

#include <bit>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <limits>
#include <sys/resource.h>
#include <type_traits>

namespace {

using namespace tonpara_test;
using Samples = std::vector<std::int16_t>;

Bytes le(std::initializer_list<std::int64_t> values, int width) {
    Bytes out;
    for (const std::int64_t value : values) {
        putLe(out, static_cast<std::uint32_t>(value), width);
    }
    return out;
}

// IEEE floats as a wave file stores them: little-endian, 4 or 8 bytes.
template <class Float> Bytes ieee(std::initializer_list<Float> values) {
    using Bits = std::conditional_t<sizeof(Float) == 4, std::uint32_t, std::uint64_t>;
    Bytes out;
    for (const Float value : values) {
        const auto bits = std::bit_cast<Bits>(value);
        for (std::size_t i = 0; i < sizeof bits; ++i) {
            out.push_back(static_cast<std::byte>((bits >> (8 * i)) & 0xFFu));
        }
    }
    return out;
}

Samples s16(const platform::PcmSound& sound) {
    Samples out(sound.frameCount());
    for (std::size_t i = 0; i < out.size(); ++i) {
        out[i] = static_cast<std::int16_t>(sound.samples[2 * i] | (sound.samples[2 * i + 1] << 8));
    }
    return out;
}

// Each layout a learner may drop in, read and brought to the stream's
// 16-bit mono at 44.1 kHz: where a sample has an exact 16-bit value it
// must come out as exactly that, full scale and beyond clipped.
TEST(DecodeForPlayback, EveryLayoutComesOutSampleExact) {
    struct Row {
        const char* name;
        WavHeader header;
        Bytes data;
        Samples expected;
    };
    const Row rows[] = {
        {"8-bit, unsigned around 128",
         {.bits = 8},
         Bytes{std::byte{0x00}, std::byte{0x80}, std::byte{0xFF}, std::byte{0xC0}},
         {-32768, 0, 32512, 16384}},
        {"16-bit", {}, le({-32768, -1, 0, 1, 32767}, 2), {-32768, -1, 0, 1, 32767}},
        {"24-bit: the top 16 bits, rounded to even",
         {.bits = 24},
         le({-8388608, 100 * 256, 8388607, 128, 384}, 3),
         {-32768, 100, 32767, 0, 2}},
        {"32-bit integer",
         {.bits = 32},
         le({-2147483648LL, -7 * 65536, 2147483647, 0x18000}, 4),
         {-32768, -7, 32767, 2}},
        {"32-bit float, beyond full scale clipped",
         {.formatTag = 3, .bits = 32},
         ieee({-1.0F, 0.5F, 1.0F, 2.0F, -3.0F, 100.0F / 32768.0F}),
         {-32768, 16384, 32767, 32767, -32768, 100}},
        {"32-bit float, not a number and infinities",
         {.formatTag = 3, .bits = 32},
         ieee({std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
               -std::numeric_limits<float>::infinity(), 0.25F}),
         {0, 32767, -32768, 8192}},
        {"64-bit float",
         {.formatTag = 3, .bits = 64},
         ieee({-0.25, 12345.0 / 32768.0}),
         {-8192, 12345}},
        {"16-bit stereo, the channels averaged",
         {.channels = 2},
         le({1000, 3000, -5, -7, 32767, 32767}, 2),
         {2000, -6, 32767}},
        {"mu-law", {.formatTag = 7, .bits = 8}, le({0xFF, 0x80, 0x00}, 1), {0, 32124, -32124}},
        {"A-law", {.formatTag = 6, .bits = 8}, le({0xD5, 0x55}, 1), {8, -8}},
        {"12-bit in 16-bit containers", {.bits = 12}, le({-32768, 16}, 2), {-32768, 16}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        WavHeader header = row.header;
        // A 12-bit sample sits in two bytes; the header helper would say one.
        Bytes wav = wavBytes(header, row.data);
        if (header.bits == 12) {
            wav[32] = std::byte{2};
        }
        const auto decoded = platform::decodeWav(wav);
        ASSERT_TRUE(decoded);
        EXPECT_EQ(decoded->channels, header.channels);
        EXPECT_EQ(decoded->rate, 44100);
        const auto sound = platform::toPlaybackFormat(*decoded);
        ASSERT_TRUE(sound);
        EXPECT_EQ(s16(*sound), row.expected);
    }
}

// What sound editors write beyond the plain layouts, ADPCM among them,
// kept as the fuzzer's seeds: each must decode to a playable sound.
TEST(DecodeForPlayback, ReadsTheEncodingsEditorsWrite) {
    const std::filesystem::path corpus =
        std::filesystem::path(TONPARA_SOURCE_DIR) / "fuzz" / "platform" / "corpus" / "wav";
    for (const char* name :
         {"alaw-8k.wav", "mulaw-8k.wav", "ima-adpcm.wav", "ms-adpcm.wav", "float-stereo.wav",
          "s24-48k.wav", "u8-stereo-22k.wav", "with-list-chunk.wav"}) {
        SCOPED_TRACE(name);
        const auto sound = platform::decodeForPlayback(readFile(corpus / name));
        ASSERT_TRUE(sound);
        EXPECT_GT(sound->frameCount(), 0u);
    }
}

TEST(DecodeWav, KeepsOnlyWholeFrames) {
    Bytes data(4 * 10 + 3, std::byte{0x22}); // ten stereo frames and a ragged tail
    const auto sound = platform::decodeWav(wavBytes({.channels = 2}, data));
    ASSERT_TRUE(sound);
    EXPECT_EQ(sound->mono.size(), 10u);
    EXPECT_FALSE(platform::decodeWav(wavBytes({}, Bytes(1)))); // not even one frame
}

// Files that are not a sound we play: nothing comes back, and no other
// container or encoding reaches a decoder.
TEST(DecodeWav, RefusesWhatIsNotAPlayableWave) {
    const Bytes tone = s16Bytes(toneSamples(100, 3000));
    Bytes aiff = wavBytes({}, tone);
    std::memcpy(aiff.data(), "FORM", 4);
    std::memcpy(aiff.data() + 8, "AIFF", 4);
    struct Row {
        const char* name;
        Bytes bytes;
    };
    const Row rows[] = {
        {"empty", {}},
        {"another container", aiff},
        {"MPEG in a wave file", wavBytes({.formatTag = 0x0055}, tone)},
        {"GSM in a wave file", wavBytes({.formatTag = 0x0031}, tone)},
        {"12-bit samples in one-byte blocks", wavBytes({.bits = 12}, tone)},
        {"9 channels", wavBytes({.channels = 9, .bits = 8}, Bytes(900, std::byte{0x90}))},
        {"999 Hz", wavBytes({.rate = 999}, tone)},
        {"384.001 kHz", wavBytes({.rate = 384001}, tone)},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_FALSE(platform::decodeWav(row.bytes));
    }
}

// A data chunk that claims 2 GiB but holds 100 frames decodes those frames,
// within an address-space limit far below what the claim would need. A file
// with no RIFF header is refused rather than parsed.
TEST(DecodeWav, SizePastTheEndCostsOnlyWhatTheFileHolds) {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    GTEST_SKIP() << "sanitizer runtimes reserve more address space than the limit allows";
#endif
    const Bytes lying = wavBytes({.declareRealDataSize = false, .declaredDataSize = 0x7FFFFFF0u},
                                 s16Bytes(toneSamples(100, 700)));
    // Starts at "WAVE", then a chunk of padding whose bytes would read as a
    // huge size to anyone walking from where a RIFF header would end.
    const Bytes modest = wavBytes({.declareRealDataSize = false, .declaredDataSize = 256u << 20},
                                  s16Bytes(toneSamples(100, 700)));
    Bytes headerless{std::byte{'W'}, std::byte{'A'}, std::byte{'V'}, std::byte{'E'},
                     std::byte{'J'}, std::byte{'U'}, std::byte{'N'}, std::byte{'K'}};
    putLe(headerless, 16, 4);
    headerless.insert(headerless.end(), 16, std::byte{0xFF});
    headerless.insert(headerless.end(), modest.begin() + 12, modest.end());
    struct Row {
        const char* name;
        const Bytes& wav;
        std::size_t frames; // 0: refused
    };
    const Row rows[] = {
        {"claims 2 GiB of data", lying, 100},
        {"no RIFF header, 256 MiB claimed", headerless, 0},
    };
    long pages = 0;
    std::ifstream("/proc/self/statm") >> pages;
    rlimit saved{};
    ASSERT_EQ(getrlimit(RLIMIT_AS, &saved), 0);
    rlimit tight = saved;
    tight.rlim_cur = static_cast<rlim_t>(pages) * static_cast<rlim_t>(sysconf(_SC_PAGESIZE)) +
                     (rlim_t{512} << 20);
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        ASSERT_EQ(setrlimit(RLIMIT_AS, &tight), 0);
        const auto sound = platform::decodeWav(row.wav);
        setrlimit(RLIMIT_AS, &saved);
        EXPECT_EQ(sound ? sound->mono.size() : 0u, row.frames);
    }
}

} // namespace
