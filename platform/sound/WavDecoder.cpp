#include "platform/sound/WavDecoder.h"

#include "platform/sound/Resampler.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <sndfile.h>

namespace platform {
namespace {

// No real file goes below 1 kHz or beyond 384 kHz, and the lower bound caps
// how far resampling can stretch a sound; 8 channels is 7.1 surround.
constexpr int kMaxChannels = 8;
constexpr int kMinRate = 1000;
constexpr int kMaxRate = 384000;
constexpr std::size_t kMaxMixedSamples = kMaxSoundBytes / sizeof(double);

// libsndfile reads many containers and codecs; a sound file here is a wave
// file in one of the encodings sound editors write, and nothing else, so a
// hostile file reaches no other decoder.
bool acceptedFormat(int format) {
    const int container = format & SF_FORMAT_TYPEMASK;
    if (container != SF_FORMAT_WAV && container != SF_FORMAT_WAVEX) {
        return false;
    }
    switch (format & SF_FORMAT_SUBMASK) {
    case SF_FORMAT_PCM_U8:
    case SF_FORMAT_PCM_S8:
    case SF_FORMAT_PCM_16:
    case SF_FORMAT_PCM_24:
    case SF_FORMAT_PCM_32:
    case SF_FORMAT_FLOAT:
    case SF_FORMAT_DOUBLE:
    case SF_FORMAT_ULAW:
    case SF_FORMAT_ALAW:
    case SF_FORMAT_IMA_ADPCM:
    case SF_FORMAT_MS_ADPCM:
        return true;
    default:
        return false;
    }
}

bool hasTag(std::span<const std::byte> image, std::size_t at, const char (&tag)[5]) {
    return std::memcmp(image.data() + at, tag, 4) == 0;
}

// A wave file starts with "RIFF", its size and "WAVE". Checked before the
// library sees the bytes, so that nothing else is even parsed.
bool hasRiffHeader(std::span<const std::byte> image) {
    return image.size() >= 12 && hasTag(image, 0, "RIFF") && hasTag(image, 8, "WAVE");
}

std::uint32_t littleEndian(std::span<const std::byte> image, std::size_t at, int width) {
    std::uint32_t value = 0;
    for (int i = width; i-- > 0;) {
        value =
            (value << 8) | std::to_integer<std::uint32_t>(image[at + static_cast<std::size_t>(i)]);
    }
    return value;
}

// The library trusts a PCM or float header's sample width over its block
// alignment and would play a header that contradicts itself (12-bit
// samples in one-byte blocks) as 16-bit sound. Such a file is corrupt and
// stays silent; a well-formed 12-bit file (two-byte containers) plays.
bool consistentFormat(std::span<const std::byte> image) {
    constexpr std::uint32_t kPcm = 1;
    constexpr std::uint32_t kFloat = 3;
    constexpr std::uint32_t kExtensible = 0xFFFE;
    std::size_t at = 12;
    while (image.size() - at >= 8) {
        const std::uint32_t length = littleEndian(image, at + 4, 4);
        if (hasTag(image, at, "fmt ")) {
            if (length < 16 || image.size() - at - 8 < 16) {
                return false;
            }
            const std::uint32_t tag = littleEndian(image, at + 8, 2);
            const std::uint32_t channels = littleEndian(image, at + 10, 2);
            const std::uint32_t blockAlign = littleEndian(image, at + 20, 2);
            const std::uint32_t bits = littleEndian(image, at + 22, 2);
            if (tag != kPcm && tag != kFloat && tag != kExtensible) {
                return true;
            }
            return blockAlign == channels * ((bits + 7) / 8);
        }
        if (image.size() - at - 8 < std::size_t{length} + (length & 1u)) {
            return true; // the library reports a missing format chunk itself
        }
        at += 8 + std::size_t{length} + (length & 1u); // chunks are padded to even sizes
    }
    return true;
}

// The library reads through these from the image in memory.
struct MemoryFile {
    std::span<const std::byte> bytes;
    sf_count_t position = 0;
};

MemoryFile& fileOf(void* user) {
    return *static_cast<MemoryFile*>(user);
}

sf_count_t fileLength(void* user) {
    return static_cast<sf_count_t>(fileOf(user).bytes.size());
}

sf_count_t seekIn(sf_count_t offset, int whence, void* user) {
    MemoryFile& file = fileOf(user);
    const auto size = static_cast<sf_count_t>(file.bytes.size());
    const sf_count_t base = whence == SEEK_CUR ? file.position : whence == SEEK_END ? size : 0;
    if (offset < -base || offset > size - base) {
        return -1;
    }
    file.position = base + offset;
    return file.position;
}

sf_count_t readFrom(void* destination, sf_count_t count, void* user) {
    MemoryFile& file = fileOf(user);
    const auto left = static_cast<sf_count_t>(file.bytes.size()) - file.position;
    const sf_count_t taken = std::clamp<sf_count_t>(count, 0, left);
    std::memcpy(destination, file.bytes.data() + file.position, static_cast<std::size_t>(taken));
    file.position += taken;
    return taken;
}

sf_count_t writeTo(const void*, sf_count_t, void*) {
    return 0;
}

sf_count_t tellIn(void* user) {
    return fileOf(user).position;
}

struct SoundFileClose {
    void operator()(SNDFILE* file) const noexcept { sf_close(file); }
};

// Reads block by block rather than by the frame count the header claims,
// so that a size which lies costs no more than what the file holds.
bool mixDown(SNDFILE* file, int channels, std::vector<double>& mono) {
    constexpr std::size_t kBlockFrames = 4096;
    const auto width = static_cast<std::size_t>(channels);
    std::vector<double> block(kBlockFrames * width);
    for (;;) {
        const sf_count_t read =
            sf_readf_double(file, block.data(), static_cast<sf_count_t>(kBlockFrames));
        if (read <= 0) {
            return true;
        }
        const auto frames = static_cast<std::size_t>(read);
        if (mono.size() + frames > kMaxMixedSamples) {
            return false;
        }
        for (std::size_t frame = 0; frame < frames; ++frame) {
            double sum = 0.0;
            for (std::size_t channel = 0; channel < width; ++channel) {
                sum += block[frame * width + channel];
            }
            mono.push_back(sum / static_cast<double>(channels));
        }
    }
}

std::int16_t toSample(double value) {
    // A float file may hold NaN, which is no sound at all (and would spread
    // to its neighbours when resampled); it is heard as silence.
    if (std::isnan(value)) {
        return 0;
    }
    // 32768 steps to full scale, as the integer formats were read; the
    // nearest step, ties to even, within the 16-bit range, infinities too.
    const double scaled = std::nearbyint(value * 32768.0);
    return static_cast<std::int16_t>(std::clamp(scaled, -32768.0, 32767.0));
}

} // namespace

std::optional<DecodedSound> decodeWav(std::span<const std::byte> bytes) {
    if (!hasRiffHeader(bytes) || !consistentFormat(bytes)) {
        return std::nullopt;
    }
    MemoryFile memory{bytes};
    SF_VIRTUAL_IO io{fileLength, seekIn, readFrom, writeTo, tellIn};
    SF_INFO info{};
    const std::unique_ptr<SNDFILE, SoundFileClose> file(
        sf_open_virtual(&io, SFM_READ, &info, &memory));
    if (!file || !acceptedFormat(info.format) || info.channels < 1 ||
        info.channels > kMaxChannels || info.samplerate < kMinRate || info.samplerate > kMaxRate) {
        return std::nullopt;
    }
    // Integer samples come as exact fractions of full scale (a 16-bit
    // sample s as s / 32768); float samples as they are, beyond 1.0 too.
    sf_command(file.get(), SFC_SET_NORM_DOUBLE, nullptr, SF_TRUE);
    DecodedSound sound;
    sound.channels = info.channels;
    sound.rate = info.samplerate;
    if (!mixDown(file.get(), info.channels, sound.mono) || sound.mono.empty()) {
        return std::nullopt;
    }
    return sound;
}

std::optional<PcmSound> toPlaybackFormat(const DecodedSound& sound) {
    static_assert(kPlaybackChannels == 1, "the mixed-down sound is played as it is");
    if (sound.mono.empty() || sound.rate < kMinRate || sound.rate > kMaxRate ||
        resampledLength(sound.mono.size(), sound.rate, kPlaybackRate) >
            kMaxSoundBytes / kPlaybackSampleBytes) {
        return std::nullopt;
    }
    const std::vector<double> resampled = resample(sound.mono, sound.rate, kPlaybackRate);
    PcmSound converted;
    converted.samples.reserve(resampled.size() * kPlaybackSampleBytes);
    for (const double value : resampled) {
        const auto bits = static_cast<std::uint16_t>(toSample(value));
        converted.samples.push_back(static_cast<std::uint8_t>(bits & 0xFFu));
        converted.samples.push_back(static_cast<std::uint8_t>(bits >> 8));
    }
    return converted;
}

std::optional<PcmSound> decodeForPlayback(std::span<const std::byte> bytes) {
    const auto decoded = decodeWav(bytes);
    if (!decoded) {
        return std::nullopt;
    }
    return toPlaybackFormat(*decoded);
}

} // namespace platform
