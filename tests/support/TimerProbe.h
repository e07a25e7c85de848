#pragma once
// A callback target for tests against the real timer service: counts the
// ticks and runs a test-supplied body on each.
#include <atomic>
#include <cstdint>
#include <functional>

namespace tonpara_test {

struct TimerProbe {
    std::atomic<int> ticks{0};
    // Set before the timer is created and not changed while it runs.
    std::function<void(std::uint32_t timerId)> body;

    static void callback(std::uint32_t timerId, std::uint32_t, std::uintptr_t user, std::uintptr_t,
                         std::uintptr_t) {
        auto* probe = reinterpret_cast<TimerProbe*>(user);
        if (probe->body) {
            probe->body(timerId);
        }
        ++probe->ticks;
    }
    std::uintptr_t user() { return reinterpret_cast<std::uintptr_t>(this); }
};

} // namespace tonpara_test
