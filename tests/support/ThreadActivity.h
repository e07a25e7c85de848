#pragma once
// What this process's threads do: which there are, and how often the ones
// started since a moment woke up.
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>

namespace tonpara_test {

// The ids of this process's threads at the moment.
inline std::set<std::string> threadIds() {
    std::set<std::string> ids;
    for (const auto& task : std::filesystem::directory_iterator("/proc/self/task")) {
        ids.insert(task.path().filename().string());
    }
    return ids;
}

// Context switches so far of the threads started since `before` was taken
// (the player's, not the test's nor a sanitizer's): a thread that sleeps
// without a timeout adds none.
inline std::uint64_t contextSwitchesOfThreadsSince(const std::set<std::string>& before) {
    std::uint64_t total = 0;
    for (const auto& task : std::filesystem::directory_iterator("/proc/self/task")) {
        if (before.count(task.path().filename().string()) != 0) {
            continue;
        }
        std::ifstream status(task.path() / "status");
        std::string key;
        while (status >> key) {
            if (key == "voluntary_ctxt_switches:" || key == "nonvoluntary_ctxt_switches:") {
                std::uint64_t count = 0;
                status >> count;
                total += count;
            }
        }
    }
    return total;
}

inline int threadCount() {
    int count = 0;
    for ([[maybe_unused]] const auto& task :
         std::filesystem::directory_iterator("/proc/self/task")) {
        ++count;
    }
    return count;
}

} // namespace tonpara_test
