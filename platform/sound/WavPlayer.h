#pragma once
// Synchronous playback of a wave file named without a folder: the call
// returns once the sound has been played to its end, or at once when the
// file is missing, is not a sound we can play, or no sound server takes it.
// Nothing is ever reported and no substitute sound is played, so a drill
// without sound files or without sound runs the same, silently.
//
// Sound goes to the desktop's sound server (PulseAudio, or PipeWire through
// its PulseAudio service). The stream is opened on demand and dropped after
// a short idle spell, so an idle program keeps no stream running and none of
// its threads wakes; a server that failed or restarted is connected to
// afresh on the next sound.
#include <memory>
#include <string_view>

namespace platform {

class WavPlayer {
public:
    // Cheap: no connection is made until prepare() or the first sound.
    WavPlayer();
    ~WavPlayer();
    WavPlayer(const WavPlayer&) = delete;
    WavPlayer& operator=(const WavPlayer&) = delete;

    // Starts opening the stream on a thread of the player's and returns at
    // once, so that a sound soon after need not wait for the server.
    void prepare() noexcept;

    // Looks the name up with findDataFile(fileName, "sounds"). Decoded sounds
    // are kept by resolved path and reused while the file's identity, size
    // and modification time stay the same; failures are not kept, so a file
    // that appears or is mended later is found. Calls from several threads
    // play one after the other. Every wait on the server is bounded: a
    // server whose sink plays behind (one that rendered silence ahead and
    // cannot take it back) costs a sound its length and a few hundredths
    // of a second and plays it late, whole; a stalled server costs a sound
    // at most its length and a quarter of a second, and the sounds asked
    // for in the moment after such a stall nothing.
    void playSync(std::string_view fileName) noexcept;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

} // namespace platform
