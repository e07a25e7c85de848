#pragma once
// Decoding of wave files and their conversion to the player's one format,
// apart from any audio device, so the exact path the player takes with a
// file's bytes can be tested sample by sample and fuzzed.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace platform {

// The one format the player's stream runs in: our own sounds' format, so
// they play unconverted. 16-bit signed little-endian mono at 44.1 kHz.
inline constexpr int kPlaybackChannels = 1;
inline constexpr int kPlaybackRate = 44100;
inline constexpr int kPlaybackSampleBytes = 2;

// A sound ready for the stream: 16-bit signed little-endian samples,
// kPlaybackChannels interleaved, at kPlaybackRate.
struct PcmSound {
    std::vector<std::uint8_t> samples;

    std::size_t frameCount() const {
        return samples.size() / (std::size_t{kPlaybackSampleBytes} * kPlaybackChannels);
    }
};

// A wave file's sound as read: its own channel count and rate, and every
// frame with its channels averaged into one sample at full scale 1.0 (an
// integer sample's largest negative value is exactly -1.0, a float file's
// values as they are).
struct DecodedSound {
    int channels = 0;
    int rate = 0;
    std::vector<double> mono;
};

// The most any buffer of a sound may take, decoded, mixed or converted. It
// bounds what a hostile header can make us allocate; 256 MiB is over ten
// minutes of mixed samples, far beyond any feedback sound.
inline constexpr std::size_t kMaxSoundBytes = std::size_t{256} << 20;

// Reads a RIFF/WAVE image: integer PCM of 8, 16, 24 or 32 bits, IEEE float
// of 32 or 64 bits, A-law, mu-law, IMA and Microsoft ADPCM, plain or in the
// extensible layout. Returns nothing for anything that is not a playable
// sound: unreadable, another container or encoding, more than 8 channels, a
// rate outside 1 to 384 kHz, no whole sample frame, or more than
// kMaxSoundBytes of mixed samples. A size that runs past the end of the
// image reads what is there. Never throws for bad input.
std::optional<DecodedSound> decodeWav(std::span<const std::byte> bytes);

// Converts to the playback format: resampled to kPlaybackRate when the
// sound has another rate (its length scaled by the ratio of the rates,
// rounded up), then rounded to the nearest 16-bit value and clipped to full
// scale. At kPlaybackRate, a sample that has an exact 16-bit value keeps it.
// Returns nothing when the result would be empty or exceed kMaxSoundBytes.
std::optional<PcmSound> toPlaybackFormat(const DecodedSound& sound);

// decodeWav, then toPlaybackFormat: everything the player does with a
// file's bytes before they reach the stream.
std::optional<PcmSound> decodeForPlayback(std::span<const std::byte> bytes);

} // namespace platform
