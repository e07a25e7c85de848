#include "platform/sound/PulseOutput.h"

#include "platform/sound/WavDecoder.h"

#include <algorithm>
#include <condition_variable>
#include <mutex>
#include <new>
#include <pulse/pulseaudio.h>
#include <vector>

namespace platform {
namespace {

// What we ask the server to hold ahead of the sink. Small, because a key's
// sound should follow the key at once; the server may round it up.
constexpr pa_usec_t kTargetLatencyUs = 10'000;
constexpr std::size_t kFrameBytes = std::size_t{kPlaybackSampleBytes} * kPlaybackChannels;
// Handed over at once when a sound starts (a second), the rest as the
// server asks for it: a whole short sound is then in the server's hands
// before it starts, so a busy machine cannot make it stutter.
constexpr std::size_t kWriteAheadBytes = std::size_t{kPlaybackRate} * kFrameBytes;
// How long past a sound's own length a server is given to report its end
// before the caller asks it where it stands. A sink that plays at once
// reports it within a few milliseconds of the last sample, on PulseAudio
// and PipeWire alike.
constexpr auto kEndMargin = std::chrono::milliseconds(50);
// The most we believe a server that says our sound is still ahead of it;
// a sink renders at most about two seconds ahead.
constexpr auto kLongestBehind = std::chrono::seconds(5);

constexpr pa_sample_spec kSpec{PA_SAMPLE_S16LE, kPlaybackRate,
                               static_cast<std::uint8_t>(kPlaybackChannels)};
static_assert(kPlaybackSampleBytes == 2, "the stream is 16-bit signed little-endian");

} // namespace

struct PulseOutput::Impl {
    pa_threaded_mainloop* loop_ = nullptr;
    pa_context* context_ = nullptr;
    pa_stream* stream_ = nullptr;

    // Touched only with the loop's lock held (the callbacks hold it).
    // pending_ points into the caller's samples, and only while its play()
    // lasts. playing_ holds from a sound's start until the server reports
    // its end, which may come after play() has returned.
    std::span<const std::uint8_t> pending_;
    bool playing_ = false;
    bool corked_ = true;
    // Silence still to follow the sound. PipeWire holds back the last part
    // of a stream's buffer that is shorter than its request size until more
    // comes; with this much silence after the sound, what is held back is
    // silence and the sound itself plays to its end.
    std::size_t padding_ = 0;
    std::vector<std::uint8_t> zeros_;
    // The stream's write index (bytes written since it was created, set back
    // by a flush), and where the sound under way ends in it.
    std::uint64_t written_ = 0;
    std::uint64_t soundEnd_ = 0;

    // What the callbacks report, for the caller waiting on `changed_`. The
    // lock order is the loop's lock first, then this mutex, never the other
    // way round: a caller holds `mutex_` only while waiting.
    mutable std::mutex mutex_;
    std::condition_variable changed_;
    bool contextReady_ = false;
    bool streamReady_ = false;
    bool failed_ = false;
    bool ended_ = false;
    bool answered_ = false;

    // When the server expects to have played all it holds of ours; for the
    // one thread using the output.
    Clock::time_point busyUntil_{};

    ~Impl() { close(); }

    void report(bool Impl::*flag) {
        {
            const std::lock_guard lock(mutex_);
            this->*flag = true;
        }
        changed_.notify_all();
    }

    // The context's and the stream's state callbacks alike: `Object` has
    // become ready, or it has failed or ended, which ends the output.
    template <typename Object, auto stateOf, auto ready, auto failed, auto ended,
              bool Impl::*readyFlag>
    static void onState(Object* object, void* user) {
        auto* self = static_cast<Impl*>(user);
        const auto state = stateOf(object);
        if (state == ready) {
            self->report(readyFlag);
        } else if (state == failed || state == ended) {
            self->report(&Impl::failed_);
        }
    }
    static constexpr auto onContextState =
        &onState<pa_context, pa_context_get_state, PA_CONTEXT_READY, PA_CONTEXT_FAILED,
                 PA_CONTEXT_TERMINATED, &Impl::contextReady_>;
    static constexpr auto onStreamState =
        &onState<pa_stream, pa_stream_get_state, PA_STREAM_READY, PA_STREAM_FAILED,
                 PA_STREAM_TERMINATED, &Impl::streamReady_>;

    static void onAnswer(pa_stream*, int, void* user) {
        static_cast<Impl*>(user)->report(&Impl::answered_);
    }

    static void onWritable(pa_stream*, std::size_t bytes, void* user) {
        static_cast<Impl*>(user)->writeMore(bytes);
    }

    // The server reports an underflow when its render of the sink found
    // the stream's buffer empty: our last sample has gone out to the sink.
    // That is the end of the sound; a drain would be acknowledged only once
    // the sink's whole buffer has played out, which on a sink that renders
    // far ahead (the null sink) is seconds later. Only an underflow at or
    // beyond the sound's last sample counts, so none from before it (or
    // from the previous sound) can end it.
    static void onUnderflow(pa_stream* stream, void* user) {
        auto* self = static_cast<Impl*>(user);
        const std::int64_t at = pa_stream_get_underflow_index(stream);
        if (self->playing_ && self->allWritten() &&
            (at < 0 || static_cast<std::uint64_t>(at) >= self->soundEnd_)) {
            self->setCorked(true);
            // What the server still holds is padding it kept back; dropped,
            // it cannot delay the next sound. The write index then stands
            // where the server stopped reading.
            if (pa_operation* done = pa_stream_flush(stream, nullptr, nullptr)) {
                pa_operation_unref(done);
            }
            if (at >= 0) {
                self->written_ = static_cast<std::uint64_t>(at);
            }
            self->playing_ = false;
            self->report(&Impl::ended_);
        }
    }

    // With the loop's lock held. Between sounds the stream is corked: the
    // server then neither plays silence for it nor counts it as running
    // late, so the next sound, written while corked, starts with its first
    // sample once uncorked. Writing into a stream that has run dry instead
    // lost the first few milliseconds of a sound on a sink that cannot take
    // back what it has rendered.
    void setCorked(bool corked) {
        if (pa_operation* done = pa_stream_cork(stream_, corked ? 1 : 0, nullptr, nullptr)) {
            pa_operation_unref(done);
        }
        corked_ = corked;
    }

    bool allWritten() const { return pending_.empty() && padding_ == 0; }

    // With the loop's lock held, once the whole sound and its padding are
    // written: starts playback whatever the server's start threshold. Only
    // on an uncorked stream, for uncorking sets the threshold again, and a
    // sound shorter than it would then never start.
    void trigger() {
        if (pa_operation* start = pa_stream_trigger(stream_, nullptr, nullptr)) {
            pa_operation_unref(start);
        }
    }

    // With the loop's lock held: hands over up to `limit` bytes of the sound
    // under way, then its padding.
    void writeMore(std::size_t limit) {
        if (!playing_ || stream_ == nullptr || allWritten()) {
            return;
        }
        while (limit > 0 && !allWritten()) {
            const bool silence = pending_.empty();
            const std::size_t bytes = std::min(limit, silence ? padding_ : pending_.size());
            if (pa_stream_write(stream_, silence ? zeros_.data() : pending_.data(), bytes, nullptr,
                                0, PA_SEEK_RELATIVE) < 0) {
                report(&Impl::failed_);
                return;
            }
            if (silence) {
                padding_ -= bytes;
            } else {
                pending_ = pending_.subspan(bytes);
            }
            written_ += bytes;
            limit -= bytes;
        }
        if (allWritten() && !corked_) {
            trigger();
        }
    }

    // Waits for `flag` or a failure, until the deadline. True for `flag`.
    bool waitFor(bool Impl::*flag, Clock::time_point deadline) {
        std::unique_lock lock(mutex_);
        changed_.wait_until(lock, deadline, [&] { return this->*flag || failed_; });
        return this->*flag && !failed_;
    }

    bool timedOut(bool Impl::*flag) const {
        const std::lock_guard lock(mutex_);
        return !(this->*flag) && !failed_;
    }

    bool reported(bool Impl::*flag) const {
        const std::lock_guard lock(mutex_);
        return this->*flag && !failed_;
    }

    OpenResult open(Clock::time_point deadline) {
        if (isOpen()) {
            return OpenResult::Opened;
        }
        close();
        loop_ = pa_threaded_mainloop_new();
        if (loop_ == nullptr) {
            return OpenResult::Refused;
        }
        pa_threaded_mainloop_set_name(loop_, "tonpara-sound");
        pa_proplist* properties = pa_proplist_new();
        pa_proplist_sets(properties, PA_PROP_APPLICATION_NAME, "Tonpara");
        pa_proplist_sets(properties, PA_PROP_APPLICATION_ID, "tonpara");
        pa_proplist_sets(properties, PA_PROP_APPLICATION_ICON_NAME, "tonpara");
        context_ =
            pa_context_new_with_proplist(pa_threaded_mainloop_get_api(loop_), nullptr, properties);
        pa_proplist_free(properties);
        if (context_ == nullptr) {
            close();
            return OpenResult::Refused;
        }
        pa_context_set_state_callback(context_, onContextState, this);
        // The program never starts a sound server of its own: none running
        // means silence.
        if (pa_context_connect(context_, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0 ||
            pa_threaded_mainloop_start(loop_) < 0) {
            close();
            return OpenResult::Refused;
        }
        if (!waitFor(&Impl::contextReady_, deadline)) {
            return giveUp(&Impl::contextReady_);
        }

        pa_threaded_mainloop_lock(loop_);
        stream_ = pa_stream_new(context_, "Key feedback", &kSpec, nullptr);
        bool connected = false;
        if (stream_ != nullptr) {
            pa_stream_set_state_callback(stream_, onStreamState, this);
            pa_stream_set_write_callback(stream_, &Impl::onWritable, this);
            pa_stream_set_underflow_callback(stream_, &Impl::onUnderflow, this);
            pa_buffer_attr buffer{};
            buffer.maxlength = static_cast<std::uint32_t>(-1);
            buffer.tlength = static_cast<std::uint32_t>(pa_usec_to_bytes(kTargetLatencyUs, &kSpec));
            buffer.prebuf = static_cast<std::uint32_t>(-1);
            buffer.minreq = static_cast<std::uint32_t>(-1);
            buffer.fragsize = static_cast<std::uint32_t>(-1);
            // The latency asked for is the whole way to the sink, so the
            // server lowers the sink's own buffer to match.
            connected =
                pa_stream_connect_playback(stream_, nullptr, &buffer,
                                           static_cast<pa_stream_flags_t>(PA_STREAM_ADJUST_LATENCY |
                                                                          PA_STREAM_START_CORKED),
                                           nullptr, nullptr) >= 0;
        }
        pa_threaded_mainloop_unlock(loop_);
        if (!connected) {
            close();
            return OpenResult::Refused;
        }
        if (!waitFor(&Impl::streamReady_, deadline)) {
            return giveUp(&Impl::streamReady_);
        }
        pa_threaded_mainloop_lock(loop_);
        const pa_buffer_attr* granted = pa_stream_get_buffer_attr(stream_);
        const std::size_t request = granted != nullptr ? granted->minreq : 0;
        pa_threaded_mainloop_unlock(loop_);
        try {
            zeros_.assign(std::clamp<std::size_t>(request, kFrameBytes, kWriteAheadBytes) /
                              kFrameBytes * kFrameBytes,
                          0);
        } catch (const std::bad_alloc&) {
            // No memory for the padding: no stream, and so silence.
            close();
            return OpenResult::Refused;
        }
        return OpenResult::Opened;
    }

    OpenResult giveUp(bool Impl::*awaited) {
        const bool late = timedOut(awaited);
        close();
        return late ? OpenResult::TimedOut : OpenResult::Refused;
    }

    bool isOpen() const {
        const std::lock_guard lock(mutex_);
        return loop_ != nullptr && streamReady_ && !failed_;
    }

    PlayResult play(std::span<const std::uint8_t> samples, Clock::time_point deadline) {
        if (!isOpen()) {
            return PlayResult::Failed;
        }
        if (samples.empty()) {
            return PlayResult::Played;
        }
        const auto start = Clock::now();
        pa_threaded_mainloop_lock(loop_);
        {
            // Under the loop's lock, so that the end of a sound still under
            // way cannot be taken for this one's.
            const std::lock_guard lock(mutex_);
            ended_ = false;
        }
        // A sound the server still plays from an earlier call is followed
        // by this one in the same stream, after its padding.
        pending_ = samples;
        padding_ = zeros_.size();
        soundEnd_ = written_ + samples.size();
        playing_ = true;
        const std::size_t writable = pa_stream_writable_size(stream_);
        writeMore(writable == static_cast<std::size_t>(-1) ? kWriteAheadBytes
                                                           : std::max(writable, kWriteAheadBytes));
        if (corked_) {
            setCorked(false);
            if (allWritten()) {
                trigger();
            }
        }
        pa_threaded_mainloop_unlock(loop_);

        const auto length = std::chrono::duration_cast<Clock::duration>(
            std::chrono::duration<double>(static_cast<double>(samples.size()) /
                                          static_cast<double>(pa_bytes_per_second(&kSpec))));
        if (waitFor(&Impl::ended_, std::min(deadline, start + length + kEndMargin))) {
            return PlayResult::Played;
        }
        if (!timedOut(&Impl::ended_)) {
            close();
            return PlayResult::Failed;
        }
        return awaitLateEnd(length, deadline);
    }

    // The end of the sound did not come in time. A server that still
    // answers has not stalled but plays behind its sink: PulseAudio's null
    // sink with rewinds (its "Dummy Output" on a machine without a sound
    // card) renders up to two seconds ahead while no stream asks for less,
    // as when it resumes from suspension for a new stream, and once ours
    // has asked for a short latency it may take back only that much; it
    // reads our sound after the rest has played. Waiting for that would
    // hold up the first key after every pause, so the sound is left to the
    // server. Only a server that answers nothing before the deadline has
    // stalled.
    PlayResult awaitLateEnd(Clock::duration length, Clock::time_point deadline) {
        {
            const std::lock_guard lock(mutex_);
            answered_ = false;
        }
        pa_threaded_mainloop_lock(loop_);
        pa_operation* request = pa_stream_update_timing_info(stream_, &Impl::onAnswer, this);
        pa_threaded_mainloop_unlock(loop_);
        if (request != nullptr) {
            std::unique_lock lock(mutex_);
            changed_.wait_until(lock, deadline, [&] { return ended_ || answered_ || failed_; });
        }
        pa_threaded_mainloop_lock(loop_);
        if (request != nullptr) {
            if (pa_operation_get_state(request) == PA_OPERATION_RUNNING) {
                pa_operation_cancel(request);
            }
            pa_operation_unref(request);
        }
        const bool ended = reported(&Impl::ended_);
        const bool answered = reported(&Impl::answered_);
        const Clock::duration toEnd = answered ? timeToEnd(length) : Clock::duration{};
        pa_threaded_mainloop_unlock(loop_);
        if (ended) {
            return PlayResult::Played;
        }
        if (answered) {
            return awaitNearEnd(toEnd, deadline);
        }
        const bool stalled = request != nullptr && timedOut(&Impl::answered_);
        close();
        return stalled ? PlayResult::TimedOut : PlayResult::Failed;
    }

    // The server answers and says how far it is from the sound's end. One
    // only a little behind, as PipeWire often is with the first sound after
    // a pause on a busy machine, ends it before the deadline: waiting for
    // that keeps the caller's pause before its next sound, which would
    // otherwise follow this one after no more than the padding. One further
    // behind is left to play the sound on its own.
    PlayResult awaitNearEnd(Clock::duration toEnd, Clock::time_point deadline) {
        const auto expectedEnd = Clock::now() + toEnd + kEndMargin;
        const bool near = expectedEnd <= deadline;
        if (near && waitFor(&Impl::ended_, expectedEnd)) {
            return PlayResult::Played;
        }
        pa_threaded_mainloop_lock(loop_);
        bool failed = false;
        bool ended = false;
        {
            const std::lock_guard lock(mutex_);
            failed = failed_;
            ended = ended_;
        }
        if (!failed && !ended) {
            // Past the time it gave, the server is late by its own word;
            // the sound is as good as over for the idle close.
            leaveToServer(near ? Clock::duration{} : toEnd);
        }
        pa_threaded_mainloop_unlock(loop_);
        if (failed) {
            close();
            return PlayResult::Failed;
        }
        return PlayResult::Played;
    }

    // With the loop's lock held: how long until the server reaches the end
    // of the sound under way, from the timing it last sent, or `otherwise`
    // without one.
    Clock::duration timeToEnd(Clock::duration otherwise) const {
        Clock::duration behind = otherwise;
        if (const pa_timing_info* timing = pa_stream_get_timing_info(stream_);
            timing != nullptr && !timing->read_index_corrupt && timing->read_index >= 0) {
            const std::uint64_t unread =
                soundEnd_ - std::min(soundEnd_, static_cast<std::uint64_t>(timing->read_index));
            behind =
                std::chrono::microseconds(timing->sink_usec + pa_bytes_to_usec(unread, &kSpec));
        }
        return std::min<Clock::duration>(behind, kLongestBehind);
    }

    // With the loop's lock held, for a sound whose end the server has yet to
    // reach, `toEnd` from now: hands over the rest of it at once, so that
    // nothing of the caller's is needed once play() returns, and notes when
    // the server expects to be done with it.
    void leaveToServer(Clock::duration toEnd) {
        writeMore(static_cast<std::size_t>(-1));
        pending_ = {};
        busyUntil_ = Clock::now() + toEnd;
    }

    void close() {
        if (loop_ == nullptr) {
            return;
        }
        pa_threaded_mainloop_lock(loop_);
        playing_ = false;
        corked_ = true;
        pending_ = {};
        padding_ = 0;
        written_ = 0;
        if (stream_ != nullptr) {
            pa_stream_set_state_callback(stream_, nullptr, nullptr);
            pa_stream_set_write_callback(stream_, nullptr, nullptr);
            pa_stream_set_underflow_callback(stream_, nullptr, nullptr);
            if (pa_stream_get_state(stream_) == PA_STREAM_READY) {
                pa_stream_disconnect(stream_);
            }
            pa_stream_unref(stream_);
            stream_ = nullptr;
        }
        if (context_ != nullptr) {
            pa_context_set_state_callback(context_, nullptr, nullptr);
            pa_context_disconnect(context_);
            pa_context_unref(context_);
            context_ = nullptr;
        }
        pa_threaded_mainloop_unlock(loop_);
        // Joins the library's thread; it is not blocked on the server, so
        // this is prompt even when the server has stalled.
        pa_threaded_mainloop_stop(loop_);
        pa_threaded_mainloop_free(loop_);
        loop_ = nullptr;
        busyUntil_ = {};
        const std::lock_guard lock(mutex_);
        contextReady_ = streamReady_ = failed_ = ended_ = answered_ = false;
    }
};

PulseOutput::PulseOutput() : impl_(std::make_unique<Impl>()) {}

PulseOutput::~PulseOutput() = default;

PulseOutput::OpenResult PulseOutput::open(Clock::time_point deadline) {
    return impl_->open(deadline);
}

bool PulseOutput::isOpen() const {
    return impl_->isOpen();
}

PulseOutput::PlayResult PulseOutput::play(std::span<const std::uint8_t> samples,
                                          Clock::time_point deadline) {
    return impl_->play(samples, deadline);
}

PulseOutput::Clock::time_point PulseOutput::busyUntil() const {
    return impl_->busyUntil_;
}

void PulseOutput::close() {
    impl_->close();
}

} // namespace platform
