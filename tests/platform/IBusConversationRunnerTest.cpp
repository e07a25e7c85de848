// The runner of IBus conversations against the harness's ibus-daemon, frozen:
// requests never wait, one conversation runs at a time, and nobody waits
// for it.
#include "LiveIBus.h"
#include "platform/inputmethod/IBusConversationRunner.h"
#include "support/VariableScope.h"
#include "support/WaitUntil.h"

#include <algorithm>
#include <chrono>
#include <string>
#include <thread>

using namespace std::chrono_literals;
using platform::IBusConversationRunner;

namespace {

const std::string kConversationThread = "tonpara-ibus";
// What a loaded machine may add to a deadline before the caller notices.
constexpr auto kSlack = 1000ms;

using Clock = std::chrono::steady_clock;

std::chrono::milliseconds since(Clock::time_point start) {
    return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start);
}

using IBusConversationRunnerTest = LiveIBus;

} // namespace

// Requests return at once; one conversation runs at a time, goes round once
// more for the requests made meanwhile, and ends by its deadline; the
// runner's owner does not wait for it either.
TEST_F(IBusConversationRunnerTest, RequestsNeverWait) {
    // The runner finds the daemon through IBUS_ADDRESS, as the harness set it.
    tonpara_test::HarnessIBus::Frozen frozen(ibus());
    constexpr auto kConversation = 1000ms;
    const auto start = Clock::now();
    {
        IBusConversationRunner runner(kConversation);
        runner.request();
        EXPECT_LT(since(start), 200ms);
        ASSERT_TRUE(tonpara_test::waitUntil(
            [] { return tonpara_test::threadsNamed(kConversationThread) == 1; }));
        // Well into the first round now; these two make one more.
        std::this_thread::sleep_for(100ms);
        const auto more = Clock::now();
        runner.request();
        runner.request();
        EXPECT_LT(since(more), 200ms);
    }
    EXPECT_LT(since(start), kConversation);
    // The first round and the one more, then nothing.
    int most = 0;
    while (tonpara_test::threadsNamed(kConversationThread) > 0 &&
           since(start) < 2 * kConversation + kSlack) {
        most = std::max(most, tonpara_test::threadsNamed(kConversationThread));
        std::this_thread::sleep_for(20ms);
    }
    EXPECT_EQ(tonpara_test::threadsNamed(kConversationThread), 0);
    EXPECT_EQ(most, 1);
    EXPECT_GE(since(start), 2 * kConversation - 50ms);
    frozen.thaw();

    // Without IBus for this display no thread starts at all.
    const tonpara_test::VariableScope noAddress("IBUS_ADDRESS", nullptr);
    const tonpara_test::VariableScope noFile("IBUS_ADDRESS_FILE", "/nonexistent/ibus-address");
    IBusConversationRunner none(kConversation);
    none.request();
    std::this_thread::sleep_for(100ms);
    EXPECT_EQ(tonpara_test::threadsNamed(kConversationThread), 0);
}
