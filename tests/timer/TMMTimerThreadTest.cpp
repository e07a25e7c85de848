// TMMTimer on the real timer service: ticks come on the service's thread,
// and every way of stopping really stops them.
#include "support/FailableTimerService.h"
#include "support/WaitUntil.h"
#include "timer/NewCtrls.h"

#include <atomic>
#include <chrono>
#include <gtest/gtest.h>
#include <memory>
#include <thread>

namespace {

using namespace std::chrono_literals;
using tonpara_test::FailableTimerService;
using tonpara_test::waitUntil;

// ticks is atomic because the handler runs on the service's thread while the test reads it.
struct Counter {
    std::atomic<int> ticks{0};
    TNotifyEvent handler() {
        return [this](platform::TComponent*) { ++ticks; };
    }
};

// Setting the interval after the handler starts the timer, as in the fake-service rules, so no
// Enabled toggle is needed.
std::unique_ptr<TMMTimer> runningTimer(Counter& counter, std::uint32_t intervalMs) {
    auto timer = std::make_unique<TMMTimer>(nullptr);
    timer->SetOnTimer(counter.handler());
    timer->SetInterval(intervalMs);
    return timer;
}

// Reads the count, waits 50 ms and fails on any tick in that window; meaningful only once a stop
// has returned.
void expectFrozen(const Counter& counter) {
    const int frozen = counter.ticks;
    std::this_thread::sleep_for(50ms);
    EXPECT_EQ(counter.ticks, frozen);
}

TEST(TMMTimerOnSystemService, TicksArriveAndDisableStopsThem) {
    Counter counter;
    auto timer = runningTimer(counter, 10);
    EXPECT_TRUE(waitUntil([&] { return counter.ticks >= 3; }));
    timer->SetEnabled(false);
    expectFrozen(counter);
}

TEST(TMMTimerOnSystemService, DestructionStopsTicks) {
    Counter counter;
    // A 1 ms period keeps ticks frequent while the destructor runs.
    auto timer = runningTimer(counter, 1);
    EXPECT_TRUE(waitUntil([&] { return counter.ticks >= 3; }));
    timer.reset();
    expectFrozen(counter);
}

TEST(TMMTimerOnSystemService, DisablingFromInsideHandlerStopsTicks) {
    std::atomic<int> ticks{0};
    std::atomic<bool> stopped{false};
    auto timer = std::make_unique<TMMTimer>(nullptr);
    timer->SetOnTimer([&](platform::TComponent* sender) {
        ++ticks;
        // The sender is the timer itself, so the cast reaches SetEnabled from the service's
        // thread.
        static_cast<TMMTimer*>(sender)->SetEnabled(false);
        stopped = true; // published after the write, so the test may read the timer
    });
    timer->SetInterval(1);
    ASSERT_TRUE(waitUntil([&] { return stopped.load(); }));
    EXPECT_FALSE(timer->Enabled());
    std::this_thread::sleep_for(50ms);
    // Disabled inside the first tick, so exactly one tick arrives even after 50 ms more.
    EXPECT_EQ(ticks, 1);
}

TEST(TMMTimerOnSystemService, NoTimerAvailableThenRetry) {
    Counter counter;
    // Wraps the real service so that failCreation can make starts fail on demand.
    FailableTimerService service(platform::systemTimerService());
    auto timer = std::make_unique<TMMTimer>(nullptr, service);
    timer->SetOnTimer(counter.handler());
    timer->SetEnabled(false);
    service.failCreation = true;
    try {
        timer->SetEnabled(true);
        ADD_FAILURE() << "EMMTimerError expected";
    } catch (const EMMTimerError& error) {
        EXPECT_STREQ(error.what(), "No timer available");
    }
    service.failCreation = false;
    // The failed start leaves Enabled true, so a retry needs false and then true.
    EXPECT_TRUE(timer->Enabled());
    timer->SetEnabled(false);
    timer->SetInterval(10);
    // Starts with the 10 ms interval set while disabled, and ticks arrive on the real service.
    timer->SetEnabled(true);
    EXPECT_TRUE(waitUntil([&] { return counter.ticks >= 1; }));
}

// A failed restart on an interval change raises the error and still keeps
// the new interval, for the next start to use.
TEST(TMMTimerOnSystemService, NoTimerAvailableOnIntervalChange) {
    FailableTimerService service(platform::systemTimerService());
    TMMTimer timer(nullptr, service);
    timer.SetOnTimer([](platform::TComponent*) {});
    service.failCreation = true;
    try {
        // The handler is already set, so this interval change tries to start and fails.
        timer.SetInterval(10);
        ADD_FAILURE() << "EMMTimerError expected";
    } catch (const EMMTimerError& error) {
        EXPECT_STREQ(error.what(), "No timer available");
    }
    EXPECT_EQ(timer.Interval(), 10u);
}

} // namespace
