#pragma once
// Runs the conversations with IBus that select its Japanese engine
// (JapaneseEngineSelection.h) on a thread of their own, so that the caller,
// the window's thread, never waits for one.
//
// Each request looks up the bus address on the calling thread (the
// environment and one small file) and leaves the conversation to a thread
// of its own, which nobody ever waits for: not the window, not the
// runner's destructor, not the program's exit. A conversation ends by its
// deadline whatever the daemon does, so a frozen IBus holds one sleeping
// thread for that long at most. Requests made while a conversation runs
// make it go round once more when it ends, so there is never more than one.
// Without IBus, or on any error, nothing happens and nothing is printed.
#include <chrono>
#include <memory>

namespace platform {

class IBusConversationRunner {
public:
    // One conversation's time, connection included. Choosing an engine may
    // first start its process, which takes a few seconds on a busy machine.
    static constexpr std::chrono::milliseconds kConversationTime{10'000};

    explicit IBusConversationRunner(std::chrono::milliseconds conversationTime = kConversationTime);
    // Leaves a conversation under way to finish by its deadline.
    ~IBusConversationRunner();
    IBusConversationRunner(const IBusConversationRunner&) = delete;
    IBusConversationRunner& operator=(const IBusConversationRunner&) = delete;

    // Starts a conversation, or one more round of the one under way, and
    // returns at once.
    void request();

private:
    struct Conversations;
    std::shared_ptr<Conversations> conversations_;
    std::chrono::milliseconds conversationTime_;
};

} // namespace platform
