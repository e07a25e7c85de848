#pragma once
// Another timer service, the real one say, with a switch that makes timer
// creation fail, so the "no timer" path runs against real ticks before and
// after the failure. The switch may be flipped while timers run.
#include "platform/timers/TimerService.h"

#include <atomic>
#include <cstdint>

namespace tonpara_test {

class FailableTimerService final : public platform::TimerService {
public:
    explicit FailableTimerService(platform::TimerService& inner) : inner_(inner) {}

    std::atomic<bool> failCreation{false};

    std::uint32_t timeSetEvent(std::uint32_t delayMs, std::uint32_t resolutionMs,
                               platform::TimerCallback callback, std::uintptr_t user,
                               std::uint32_t flags) override {
        if (failCreation) {
            return 0;
        }
        return inner_.timeSetEvent(delayMs, resolutionMs, callback, user, flags);
    }
    void timeKillEvent(std::uint32_t timerId) override { inner_.timeKillEvent(timerId); }

private:
    platform::TimerService& inner_;
};

} // namespace tonpara_test
