#pragma once
// The one way the C++ tests wait for something another thread or process
// does: poll a condition until it holds or a limit passes.
#include <chrono>
#include <thread>

namespace tonpara_test {

// Whether `done` held before `timeout` passed. The default limit is generous
// on purpose: the machine may be loaded, and a pass comes much sooner.
template <class Predicate>
bool waitUntil(Predicate done, std::chrono::milliseconds timeout = std::chrono::seconds(10),
               std::chrono::milliseconds step = std::chrono::milliseconds(10)) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (!done()) {
        if (std::chrono::steady_clock::now() >= deadline) {
            return false;
        }
        std::this_thread::sleep_for(step);
    }
    return true;
}

} // namespace tonpara_test
