#include "platform/sound/WavPlayer.h"

#include "platform/sound/DataFiles.h"
#include "platform/sound/PulseOutput.h"
#include "platform/sound/WavDecoder.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <fstream>
#include <mutex>
#include <new>
#include <pthread.h>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <unordered_map>
#include <vector>

namespace platform {
namespace {

// Bounds what one file may make us read; our sounds are a few kilobytes.
constexpr std::uintmax_t kMaxFileBytes = std::uintmax_t{64} << 20;
// After this long without a sound the stream and the connection are
// dropped, so the server may suspend its sink and nothing of ours wakes.
// Shorter than most pauses in a run of typing would cost a reopen too often.
constexpr auto kIdleClose = std::chrono::milliseconds(1500);
// How long a sound may wait for the server to accept the stream. A local
// server answers in a few milliseconds; one that does not is not working.
constexpr auto kOpenTimeout = std::chrono::milliseconds(500);
// Beyond a sound's own length, how long to wait for a server that has
// stopped answering before giving up on the stream. A working server
// answers within milliseconds, even on a busy machine, where it runs at a
// raised priority. The window waits on the sound, and a click on the close
// button waits behind it, so this is also most of what a stalled server
// adds to a close, which must stay within a second together with the
// program's own waits at its end.
constexpr auto kStallGrace = std::chrono::milliseconds(250);
// How long a server that stalled on opening is left alone.
constexpr auto kStalledServerRest = std::chrono::seconds(5);
// How long no sound waits on a server that stopped answering in the middle
// of one. Keys typed during that stall are handled in a burst right after
// it, and each would otherwise wait out an open on the same frozen server,
// so that a click on the close button behind them would wait for them all.
// Short, so that a server that only hiccuped is heard again at once.
constexpr auto kAfterStallRest = std::chrono::milliseconds(300);

// What identifies one version of a file without reading it.
struct FileStamp {
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    timespec modified{};

    bool operator==(const FileStamp& other) const {
        return device == other.device && inode == other.inode && size == other.size &&
               modified.tv_sec == other.modified.tv_sec &&
               modified.tv_nsec == other.modified.tv_nsec;
    }
};

bool stampOf(const std::string& path, FileStamp& stamp) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) {
        return false;
    }
    stamp = {info.st_dev, info.st_ino, info.st_size, info.st_mtim};
    return true;
}

std::vector<std::byte> readSmallFile(const std::string& path, off_t expected) {
    if (expected <= 0 || static_cast<std::uintmax_t>(expected) > kMaxFileBytes) {
        return {};
    }
    std::ifstream in(path, std::ios::binary);
    std::vector<std::byte> bytes(static_cast<std::size_t>(expected));
    in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    bytes.resize(static_cast<std::size_t>(std::max<std::streamsize>(in.gcount(), 0)));
    return bytes;
}

} // namespace

struct WavPlayer::Impl {
    using Clock = std::chrono::steady_clock;

    struct CacheEntry {
        FileStamp stamp;
        std::shared_ptr<const PcmSound> sound;
    };

    std::mutex cacheMutex_;
    std::unordered_map<std::string, CacheEntry> cache_;

    // Whoever sets busy_ owns output_ until it clears it again: a caller
    // playing a sound, or the housekeeper opening or closing the output.
    std::mutex mutex_;
    std::condition_variable changed_;
    bool busy_ = false;
    bool outputOpen_ = false;
    bool openWanted_ = false;
    bool stopping_ = false;
    Clock::time_point lastUse_{};
    Clock::time_point retryAfter_{};
    PulseOutput output_;
    // Opens the output when asked ahead of the first sound, and closes it
    // once the player has been idle for kIdleClose. Between those it waits
    // without a timeout, so an idle player wakes nobody.
    std::thread housekeeper_;

    Impl() : housekeeper_([this] { keepHouse(); }) {}

    ~Impl() {
        {
            const std::lock_guard lock(mutex_);
            stopping_ = true;
        }
        changed_.notify_all();
        housekeeper_.join();
    }

    std::shared_ptr<const PcmSound> load(const std::string& path) {
        FileStamp stamp;
        if (!stampOf(path, stamp)) {
            return nullptr;
        }
        const std::lock_guard lock(cacheMutex_);
        if (const auto hit = cache_.find(path); hit != cache_.end() && hit->second.stamp == stamp) {
            return hit->second.sound;
        }
        cache_.erase(path);
        const std::vector<std::byte> bytes = readSmallFile(path, stamp.size);
        auto decoded = decodeForPlayback(bytes);
        if (!decoded) {
            return nullptr;
        }
        auto sound = std::make_shared<const PcmSound>(std::move(*decoded));
        cache_.insert_or_assign(path, CacheEntry{stamp, sound});
        return sound;
    }

    void acquire(std::unique_lock<std::mutex>& lock) {
        changed_.wait(lock, [this] { return !busy_; });
        busy_ = true;
    }

    void release(std::unique_lock<std::mutex>& lock, bool used) {
        // Asked with output_ still ours; the answer may change as soon as
        // the server drops us, which the next owner notices in turn.
        outputOpen_ = output_.isOpen();
        busy_ = false;
        if (used) {
            // A sound left to a server that plays behind is not cut by the
            // idle close.
            lastUse_ = std::max(Clock::now(), output_.busyUntil());
        }
        lock.unlock();
        changed_.notify_all();
    }

    // A caller's hold on output_, given back however the sound ends.
    class Turn {
    public:
        explicit Turn(Impl& player) : player_(player) {
            std::unique_lock lock(player_.mutex_);
            player_.acquire(lock);
        }
        ~Turn() {
            std::unique_lock lock(player_.mutex_);
            player_.release(lock, true);
        }
        Turn(const Turn&) = delete;
        Turn& operator=(const Turn&) = delete;

    private:
        Impl& player_;
    };

    // With busy_ set. A server that took the connection and then did not
    // answer is left alone for a while, so that every key does not wait out
    // the timeout on it; one that refused is tried again on the next sound,
    // which is what brings the sound back after a server restart.
    bool ensureOpen() {
        if (output_.isOpen()) {
            return true;
        }
        const auto now = Clock::now();
        if (now < retryAfter_) {
            return false;
        }
        switch (output_.open(now + kOpenTimeout)) {
        case PulseOutput::OpenResult::Opened:
            return true;
        case PulseOutput::OpenResult::TimedOut:
            retryAfter_ = Clock::now() + kStalledServerRest;
            return false;
        case PulseOutput::OpenResult::Refused:
            return false;
        }
        return false;
    }

    void playSync(std::string_view fileName) {
        const std::filesystem::path found = findDataFile(fileName, "sounds");
        if (found.empty()) {
            return;
        }
        const auto sound = load(found.string());
        if (!sound) {
            return;
        }
        const Turn turn(*this);
        if (ensureOpen()) {
            const auto length =
                std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(
                    static_cast<double>(sound->frameCount()) / kPlaybackRate));
            // A server that stops answering must not hold the drill up for
            // long: past the sound's length and a grace, the sound counts
            // as played and the output is dropped, to be opened anew next
            // time.
            if (output_.play(sound->samples, Clock::now() + length + kStallGrace) ==
                PulseOutput::PlayResult::TimedOut) {
                retryAfter_ = Clock::now() + kAfterStallRest;
            }
        }
    }

    void prepare() {
        {
            const std::lock_guard lock(mutex_);
            openWanted_ = true;
        }
        changed_.notify_all();
    }

    void keepHouse() {
        // Named so that a look at the process's threads tells whose it is.
        pthread_setname_np(pthread_self(), "tonpara-sndidle");
        std::unique_lock lock(mutex_);
        while (!stopping_) {
            if (busy_) {
                changed_.wait(lock);
            } else if (openWanted_) {
                openWanted_ = false;
                busy_ = true;
                lock.unlock();
                ensureOpen();
                lock.lock();
                release(lock, true);
                lock.lock();
            } else if (outputOpen_) {
                const auto due = lastUse_ + kIdleClose;
                if (Clock::now() < due) {
                    changed_.wait_until(lock, due);
                    continue;
                }
                busy_ = true;
                lock.unlock();
                output_.close();
                lock.lock();
                release(lock, false);
                lock.lock();
            } else {
                changed_.wait(lock);
            }
        }
        lock.unlock();
        output_.close();
    }
};

WavPlayer::WavPlayer() : impl_(std::make_unique<Impl>()) {}

WavPlayer::~WavPlayer() = default;

void WavPlayer::prepare() noexcept {
    impl_->prepare();
}

void WavPlayer::playSync(std::string_view fileName) noexcept {
    try {
        impl_->playSync(fileName);
    } catch (const std::bad_alloc&) {
        // A sound too big for the memory left is a sound that cannot be
        // played: silence, as for any other unplayable file.
    }
}

} // namespace platform
