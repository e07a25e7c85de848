#pragma once
// The window's two clocks, owned as the stored form owns its components.
// TMMTimer calls OnTimer on the timer service's thread; the tick is posted to
// the window's thread and takes effect there as one step between two
// handlers, and only if its clock has not been stopped since the tick was
// stamped.
#include "platform/timers/Component.h"
#include "platform/timers/TimerService.h"
#include "timer/NewCtrls.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <string_view>

class QObject;

namespace ui {

class HandlerBoundary;

class FormClocks {
public:
    // Runs on the window's thread, through the handler boundary, for a tick
    // of the clock at that index (0: "MMTimer1", 1: "MMTimer2").
    using TickHandler = std::function<void(std::size_t clock)>;

    // `window` is the thread and lifetime ticks are posted to; `boundary`
    // holds ticks back while a handler is under way.
    FormClocks(QObject& window, HandlerBoundary& boundary, platform::TimerService& timers,
               TickHandler onTick);
    ~FormClocks();
    FormClocks(const FormClocks&) = delete;
    FormClocks& operator=(const FormClocks&) = delete;

    // Unknown names throw std::out_of_range; enabling may throw
    // EMMTimerError when no timer can be had. Writing the value a clock
    // already has changes nothing.
    void setEnabled(std::string_view name, bool enabled);

    // Stops both clocks for good: after it returns no tick reaches the
    // handler, not even one already posted.
    void stopForGood();

private:
    std::size_t indexOf(std::string_view name) const;
    // Timer thread: posts the tick, stamped with the clock's stop epoch.
    void postTick(std::size_t index);
    // Window thread: applies a posted tick unless its clock was stopped
    // since it was stamped.
    void deliverTick(std::size_t index, std::uint64_t epoch);

    QObject& window_;
    HandlerBoundary& boundary_;
    TickHandler onTick_;
    // Owner of the two timer components; releasing it releases them.
    platform::TComponent components_{nullptr};
    std::array<TMMTimer*, 2> timers_{};
    // Bumped on the window's thread after every stop of a clock has
    // returned; a tick stamped with an older value belongs to a run that
    // was stopped and is dropped.
    std::array<std::atomic<std::uint64_t>, 2> stopEpochs_{};
    bool stoppedForGood_ = false;
};

} // namespace ui
