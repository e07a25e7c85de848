#include "platform/inputmethod/IBusConversationRunner.h"

#include "platform/inputmethod/IBusAddress.h"
#include "platform/inputmethod/IBusClient.h"
#include "platform/inputmethod/JapaneseEngineSelection.h"

#include <mutex>
#include <pthread.h>
#include <string>
#include <system_error>
#include <thread>

namespace platform {

// Shared with the conversation's thread, which may outlive the runner.
struct IBusConversationRunner::Conversations {
    std::mutex mutex;
    std::string address; // the latest request's
    bool running = false;
    bool again = false;

    void run(std::chrono::milliseconds conversationTime) {
        // Named so that a look at the process's threads tells whose it is.
        pthread_setname_np(pthread_self(), "tonpara-ibus");
        std::unique_lock lock(mutex);
        for (;;) {
            const std::string target = address;
            again = false;
            lock.unlock();
            if (const auto ibus =
                    IBusClient::connect(target, IBusClient::Clock::now() + conversationTime)) {
                selectJapaneseEngine(*ibus);
            }
            lock.lock();
            if (!again) {
                running = false;
                return;
            }
        }
    }
};

IBusConversationRunner::IBusConversationRunner(std::chrono::milliseconds conversationTime)
    : conversations_(std::make_shared<Conversations>()), conversationTime_(conversationTime) {}

IBusConversationRunner::~IBusConversationRunner() = default;

void IBusConversationRunner::request() {
    // Looked up here, cheaply, so that a desktop without IBus starts no
    // thread at every focus-in.
    const std::optional<std::string> address = ibusAddress();
    if (!address) {
        return;
    }
    const std::lock_guard lock(conversations_->mutex);
    conversations_->address = *address;
    if (conversations_->running) {
        conversations_->again = true;
        return;
    }
    try {
        std::thread([conversations = conversations_, time = conversationTime_] {
            conversations->run(time);
        }).detach();
        conversations_->running = true;
    } catch (const std::system_error&) {
        // No thread to be had now: no conversation this time; the next
        // request asks again.
    }
}

} // namespace platform
