#pragma once
// A timer service that runs no thread: it records every call, fires the
// callbacks only when a test says so, and fails creation on demand.
#include "platform/timers/TimerService.h"

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace tonpara_test {

class FakeTimerService final : public platform::TimerService {
public:
    // "set <delay>" and "kill <id>", in call order; a failed set is logged
    // too. A set that is not what TMMTimer asks for (periodic, the
    // resolution its period, a callback) says how it differs, so a test
    // that compares the calls catches it.
    std::vector<std::string> calls;
    // While set, every creation fails, as on a system with no timer left.
    bool failCreation = false;

    std::uint32_t timeSetEvent(std::uint32_t delayMs, std::uint32_t resolutionMs,
                               platform::TimerCallback callback, std::uintptr_t user,
                               std::uint32_t flags) override {
        std::string call = "set " + std::to_string(delayMs);
        if (resolutionMs != delayMs) {
            call += " resolution " + std::to_string(resolutionMs);
        }
        if (flags != platform::TIME_PERIODIC) {
            call += " flags " + std::to_string(flags);
        }
        if (callback == nullptr) {
            call += " without callback";
        }
        calls.push_back(call);
        if (failCreation) {
            return 0;
        }
        const std::uint32_t id = ++lastId_;
        running_[id] = Timer{callback, user};
        return id;
    }

    void timeKillEvent(std::uint32_t timerId) override {
        calls.push_back("kill " + std::to_string(timerId));
        running_.erase(timerId);
    }

    // One period passes for every running timer, as the service's thread
    // would call them. A timer that an earlier callback of the same round
    // stopped does not fire.
    void fireAll() {
        std::vector<std::uint32_t> ids;
        for (const auto& [id, timer] : running_) {
            ids.push_back(id);
        }
        for (const std::uint32_t id : ids) {
            fireOne(id);
        }
    }

    // One period passes for the running timer whose user data is `user`
    // (TMMTimer passes itself); false when no such timer runs.
    bool fire(const void* user) {
        for (const auto& [id, timer] : running_) {
            if (timer.user == reinterpret_cast<std::uintptr_t>(user)) {
                fireOne(id);
                return true;
            }
        }
        return false;
    }

    std::size_t runningCount() const { return running_.size(); }

    // The user data of every running timer, oldest first (TMMTimer passes
    // itself, so a test can tell its clocks apart by name).
    std::vector<const void*> runningUsers() const {
        std::vector<const void*> users;
        for (const auto& [id, timer] : running_) {
            users.push_back(reinterpret_cast<const void*>(timer.user));
        }
        return users;
    }

private:
    struct Timer {
        platform::TimerCallback callback;
        std::uintptr_t user;
    };

    // The callback may stop its own or any other timer, so it runs on a copy.
    void fireOne(std::uint32_t id) {
        const auto it = running_.find(id);
        if (it != running_.end()) {
            const Timer timer = it->second;
            timer.callback(id, 0, timer.user, 0, 0);
        }
    }

    std::map<std::uint32_t, Timer> running_;
    std::uint32_t lastId_ = 0;
};

} // namespace tonpara_test
