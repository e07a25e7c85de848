/*
 * Seeds a 32-bit Mersenne Twister from the local millisecond of day, read through a replaceable
 * clock, and draws evenly spread integers from it.
 */
#include "platform/random/RandomSource.h"

#include <algorithm>
#include <ctime>
#include <stdexcept>

namespace platform {

RandomSource::RandomSource() : RandomSource(Clock(&std::chrono::system_clock::now)) {}

RandomSource::RandomSource(Clock clock) : clock_(std::move(clock)) {
    reseedFromTimeOfDay();
}

void RandomSource::reseedFromTimeOfDay() {
    engine_.seed(millisecondOfDay(clock_()));
}

int RandomSource::draw(int n) {
    if (n < 1) {
        throw std::invalid_argument("RandomSource::draw needs n >= 1");
    }
    // libstdc++ draws by rejection, so every value has the same odds.
    return std::uniform_int_distribution<int>(0, n - 1)(engine_);
}

std::uint32_t RandomSource::millisecondOfDay(std::chrono::system_clock::time_point when) {
    using std::chrono::duration_cast;
    using std::chrono::milliseconds;
    using std::chrono::seconds;
    const auto sinceEpoch = duration_cast<milliseconds>(when.time_since_epoch());
    // Flooring rather than truncating keeps the remainder non-negative for times before the epoch,
    // so the millisecond part stays 0 to 999.
    const auto wholeSeconds = std::chrono::floor<seconds>(sinceEpoch);
    const std::time_t asTime = static_cast<std::time_t>(wholeSeconds.count());
    std::tm local{};
    // A time localtime_r cannot convert counts as local midnight, adding only its milliseconds.
    if (localtime_r(&asTime, &local) == nullptr) {
        local = {};
    }
    // Clamping tm_sec to 59 folds a leap second into the one before it; 13:05:07.250 gives 47107 *
    // 1000 + 250 = 47107250.
    const auto secondOfDay = static_cast<std::uint32_t>(local.tm_hour * 3600 + local.tm_min * 60 +
                                                        std::min(local.tm_sec, 59));
    return secondOfDay * 1000 + static_cast<std::uint32_t>((sinceEpoch - wholeSeconds).count());
}

} // namespace platform
