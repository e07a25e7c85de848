// TMMTimer's restart rules, driven through a fake service so that every
// start and stop is visible and every tick comes exactly when the test says.
#include "support/FakeTimerService.h"
#include "timer/NewCtrls.h"

#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace {

using tonpara_test::FakeTimerService;

// Each row gets a fresh service and an unowned timer, so the call log, the handler count and the
// running timers all start empty.
struct Harness {
    FakeTimerService service;
    // Held by unique_ptr so a row can destroy the timer mid-act with reset(); declared after the
    // service, so on teardown the timer goes first and its kill still reaches a live service.
    std::unique_ptr<TMMTimer> timer = std::make_unique<TMMTimer>(nullptr, service);
    int handled = 0;

    TNotifyEvent counting() {
        // The handler checks that the timer passes itself as sender; it captures this, so the
        // Harness must stay where it is while the handler is installed.
        return [this](platform::TComponent* sender) {
            EXPECT_EQ(sender, timer.get());
            ++handled;
        };
    }
    // How code starts a timer it built itself: the defaults start nothing,
    // so it toggles Enabled once the handler is in place.
    void startRunning() {
        timer->SetOnTimer(counting());
        // Enabled is already true by default, so SetEnabled(true) alone would be no change; the
        // false step makes the true that follows a change, which starts the platform timer and
        // logs "set 1000".
        timer->SetEnabled(false);
        timer->SetEnabled(true);
    }
};

// Passes only if write throws EMMTimerError with that message; a normal return records a failure,
// and any other exception leaves the test.
void expectNoTimerError(const std::function<void()>& write) {
    try {
        write();
        ADD_FAILURE() << "EMMTimerError expected";
    } catch (const EMMTimerError& error) {
        EXPECT_STREQ(error.what(), "No timer available");
    }
}

// One row: an act run on a fresh Harness, then the service calls, handler calls and running timers
// it must leave.
struct Case {
    const char* name;
    std::function<void(Harness&)> act;
    std::vector<std::string> calls; // the service calls, in order
    int handled;                    // OnTimer calls
    std::size_t running;            // platform timers left running
};

const Case kCases[] = {
    {"ConstructionStartsNothing", [](Harness& h) { h.service.fireAll(); }, {}, 0, 0},
    {"AssigningHandlerStartsNothing",
     [](Harness& h) {
         // Enabled is true by default, yet assigning the handler alone starts nothing: the log
         // stays empty.
         h.timer->SetOnTimer(h.counting());
         h.service.fireAll();
     },
     {},
     0,
     0},
    {"DisableThenEnableStarts",
     [](Harness& h) {
         h.startRunning();
         h.service.fireAll();
     },
     {"set 1000"},
     1,
     1},
    {"IntervalChangeStartsIdleTimer",
     [](Harness& h) {
         h.timer->SetOnTimer(h.counting());
         // With a handler in place, moving the interval from 1000 to 500 starts the idle timer
         // with no Enabled toggle.
         h.timer->SetInterval(500);
     },
     {"set 500"},
     0,
     1},
    {"EnablingRunningTimerKeepsItsPeriod",
     [](Harness& h) {
         h.startRunning();
         // Enabled is already true, so nothing is killed or set again.
         h.timer->SetEnabled(true);
         h.service.fireAll();
     },
     {"set 1000"},
     1,
     1},
    {"UnchangedIntervalKeepsItsPeriod",
     [](Harness& h) {
         h.startRunning();
         // 1000 equals the current interval, so there is no restart.
         h.timer->SetInterval(1000);
     },
     {"set 1000"},
     0,
     1},
    {"IntervalChangeRestartsWithNewValue",
     [](Harness& h) {
         h.startRunning();
         // The running handle 1 is killed before the new period is set; the one fireAll afterwards
         // gives one tick.
         h.timer->SetInterval(500);
         h.service.fireAll();
     },
     {"set 1000", "kill 1", "set 500"},
     1,
     1},
    {"IntervalZeroStopsLaterNonzeroStarts",
     [](Harness& h) {
         h.startRunning();
         // Interval 0 kills handle 1 while Enabled stays true, so the later nonzero interval
         // starts again without re-enabling; the fireAll in between reaches nothing.
         h.timer->SetInterval(0);
         EXPECT_TRUE(h.timer->Enabled());
         h.service.fireAll();
         h.timer->SetInterval(250);
         h.service.fireAll();
     },
     {"set 1000", "kill 1", "set 250"},
     1,
     1},
    {"DisablingStops",
     [](Harness& h) {
         h.startRunning();
         h.timer->SetEnabled(false);
         h.service.fireAll();
     },
     {"set 1000", "kill 1"},
     0,
     0},
    {"ClearingHandlerKeepsPlatformTimer",
     [](Harness& h) {
         h.startRunning();
         // The platform timer keeps running (running 1) but its ticks reach no handler, so handled
         // stays 0.
         h.timer->SetOnTimer(nullptr);
         h.service.fireAll();
     },
     {"set 1000"},
     0,
     1},
    {"NewHandlerTakesOverWithoutRestart",
     [](Harness& h) {
         h.startRunning();
         h.timer->SetOnTimer(nullptr);
         h.service.fireAll();
         // The new handler receives the next tick with no further service call.
         h.timer->SetOnTimer(h.counting());
         h.service.fireAll();
     },
     {"set 1000"},
     1,
     1},
    {"DisablingFromInsideHandler",
     [](Harness& h) {
         h.startRunning();
         // This handler replaces the counting one; once it disables, the second fireAll finds no
         // running timer, so handled stays 1.
         h.timer->SetOnTimer([&h](platform::TComponent*) {
             ++h.handled;
             h.timer->SetEnabled(false);
         });
         h.service.fireAll();
         h.service.fireAll();
     },
     {"set 1000", "kill 1"},
     1,
     0},
    {"FailedStartRaisesAndKeepsEnabled",
     [](Harness& h) {
         // Each set now fails, but the attempt is still logged as "set 1000".
         h.service.failCreation = true;
         h.timer->SetOnTimer(h.counting());
         h.timer->SetEnabled(false);
         expectNoTimerError([&h] { h.timer->SetEnabled(true); });
         EXPECT_TRUE(h.timer->Enabled());
         h.timer->SetEnabled(true); // unchanged: no second try
         h.service.fireAll();
     },
     {"set 1000"},
     0,
     0},
    {"FailedStartRetriesOnFalseThenTrue",
     [](Harness& h) {
         h.service.failCreation = true;
         h.timer->SetOnTimer(h.counting());
         h.timer->SetEnabled(false);
         expectNoTimerError([&h] { h.timer->SetEnabled(true); });
         h.service.failCreation = false;
         h.timer->SetEnabled(false); // holds no handle: nothing to kill
         h.timer->SetEnabled(true);
         h.service.fireAll();
     },
     {"set 1000", "set 1000"},
     1,
     1},
    {"FailedRestartOnIntervalChangeLeavesIdle",
     [](Harness& h) {
         h.startRunning();
         h.service.failCreation = true;
         // The restart kills handle 1 and its new set fails, leaving no handle, yet the interval
         // takes the new value.
         expectNoTimerError([&h] { h.timer->SetInterval(500); });
         EXPECT_EQ(h.timer->Interval(), 500u);
         h.timer.reset(); // the dead handle is not killed twice
     },
     {"set 1000", "kill 1", "set 500"},
     0,
     0},
    {"DestructorStopsRunningTimer",
     [](Harness& h) {
         h.startRunning();
         // The destructor kills handle 1, so the fireAll afterwards reaches nothing.
         h.timer.reset();
         h.service.fireAll();
     },
     {"set 1000", "kill 1"},
     0,
     0},
    {"DestructorOfIdleTimerKillsNothing", [](Harness& h) { h.timer.reset(); }, {}, 0, 0},
    {"StoredFormDisabledStartsNothing",
     [](Harness& h) {
         h.timer->SetEnabled(false);
         h.timer->SetOnTimer(h.counting());
         // Loaded ends the reading of a stored form; with Enabled false it starts nothing.
         h.timer->Loaded();
     },
     {},
     0,
     0},
    {"StoredFormEnabledStartsOnLoaded",
     [](Harness& h) {
         h.timer->SetInterval(250); // read before OnTimer: starts nothing yet
         h.timer->SetOnTimer(h.counting());
         // Loaded starts the timer with the interval read earlier, hence "set 250".
         h.timer->Loaded();
     },
     {"set 250"},
     0,
     1},
    {"OwnerReleasesItsRunningTimer",
     [](Harness& h) {
         {
             // The owner deletes owned at the end of this scope, and that destructor kills handle
             // 1.
             platform::TComponent owner(nullptr);
             auto* owned = new TMMTimer(&owner, h.service);
             owned->SetOnTimer(h.counting());
             owned->SetInterval(100);
         }
         h.service.fireAll();
     },
     {"set 100", "kill 1"},
     0,
     0},
};

// Names the row in test output instead of dumping its bytes.
void PrintTo(const Case& c, std::ostream* out) {
    *out << c.name;
}

class TMMTimerRules : public testing::TestWithParam<Case> {};

// The three checks run only after the act, so they see its final state.
TEST_P(TMMTimerRules, ServiceCallsTicksAndRunningTimers) {
    const Case& c = GetParam();
    Harness h;
    c.act(h);
    EXPECT_EQ(h.service.calls, c.calls);
    EXPECT_EQ(h.handled, c.handled);
    EXPECT_EQ(h.service.runningCount(), c.running);
}

// Rows are named by their name field, so every name must be unique and a valid gtest test name.
INSTANTIATE_TEST_SUITE_P(Cases, TMMTimerRules, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<Case>& row) { return row.param.name; });

TEST(TMMTimer, ConstructionGivesDefaults) {
    FakeTimerService service;
    platform::TComponent owner(nullptr);
    // Owned by owner, which deletes it when the test returns.
    auto* timer = new TMMTimer(&owner, service);
    EXPECT_TRUE(timer->Enabled());
    EXPECT_EQ(timer->Interval(), 1000u);
    EXPECT_FALSE(timer->OnTimer());
    EXPECT_EQ(timer->Owner(), &owner);
}

// The callback reaches a descendant's Tick, not the base one.
class CountingTimer : public TMMTimer {
public:
    using TMMTimer::TMMTimer;
    int ticks = 0;

protected:
    // Replacing Tick replaces what delivers OnTimer, so the handler below is never called.
    void Tick() override { ++ticks; }
};

TEST(TMMTimer, CallbackRunsTickOverride) {
    FakeTimerService service;
    CountingTimer timer(nullptr, service);
    int handled = 0;
    timer.SetOnTimer([&](platform::TComponent*) { ++handled; });
    // A handler is set, so changing the interval starts "set 10"; each fireAll then gives one
    // tick.
    timer.SetInterval(10);
    service.fireAll();
    service.fireAll();
    EXPECT_EQ(timer.ticks, 2);
    EXPECT_EQ(handled, 0);
    timer.SetEnabled(false);
    EXPECT_EQ(service.calls, (std::vector<std::string>{"set 10", "kill 1"}));
}

} // namespace
