#include "platform/sound/Resampler.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace platform {
namespace {

// Each side of the kernel reaches this many zero crossings of the sinc.
constexpr int kZeroCrossings = 16;
// The Kaiser window's shape: about 80 dB of stop-band attenuation.
constexpr double kBeta = 8.0;
// Where the pass band ends, as a share of the lower Nyquist frequency; the
// rest up to it is the transition band.
constexpr double kPassBand = 0.95;
// The kernel is tabulated at this many points per zero crossing and read
// between them linearly.
constexpr int kTableSteps = 512;

double besselI0(double x) {
    // The power series converges quickly for the arguments a window needs.
    double term = 1.0;
    double sum = 1.0;
    const double quarterSquare = x * x / 4.0;
    for (int k = 1; k < 64 && term > sum * 1e-17; ++k) {
        term *= quarterSquare / (static_cast<double>(k) * k);
        sum += term;
    }
    return sum;
}

// The windowed sinc from 0 to kZeroCrossings zero crossings, one point past
// the end (zero) so every lookup has a right neighbour.
std::vector<double> kernelTable() {
    constexpr int kPoints = kZeroCrossings * kTableSteps;
    std::vector<double> table(kPoints + 2, 0.0);
    const double scale = besselI0(kBeta);
    table[0] = 1.0;
    for (int k = 1; k <= kPoints; ++k) {
        const double u = static_cast<double>(k) / kTableSteps;
        const double across = u / kZeroCrossings;
        const double window = besselI0(kBeta * std::sqrt(std::max(0.0, 1.0 - across * across)));
        table[static_cast<std::size_t>(k)] =
            std::sin(std::numbers::pi * u) / (std::numbers::pi * u) * window / scale;
    }
    return table;
}

} // namespace

std::size_t resampledLength(std::size_t inputSamples, int fromRate, int toRate) {
    const auto from = static_cast<std::size_t>(fromRate);
    return (inputSamples * static_cast<std::size_t>(toRate) + from - 1) / from;
}

std::vector<double> resample(std::span<const double> input, int fromRate, int toRate) {
    if (fromRate == toRate) {
        return {input.begin(), input.end()};
    }
    const std::vector<double> table = kernelTable();
    // In input samples: the output's spacing, the kernel's cut-off as a
    // share of the input's Nyquist frequency, and the kernel's reach.
    const double step = static_cast<double>(fromRate) / toRate;
    const double cutoff = kPassBand * std::min(1.0, static_cast<double>(toRate) / fromRate);
    const double reach = kZeroCrossings / cutoff;
    const auto last = static_cast<double>(input.size()) - 1.0;

    std::vector<double> output(resampledLength(input.size(), fromRate, toRate));
    for (std::size_t j = 0; j < output.size(); ++j) {
        const double at = static_cast<double>(j) * step;
        const double first = std::max(0.0, std::ceil(at - reach));
        const double end = std::min(last, std::floor(at + reach));
        double sum = 0.0;
        for (double i = first; i <= end; i += 1.0) {
            const double position = std::abs(at - i) * cutoff * kTableSteps;
            const auto index = static_cast<std::size_t>(position);
            if (index + 1 >= table.size()) {
                continue;
            }
            const double fraction = position - static_cast<double>(index);
            const double weight = table[index] + (table[index + 1] - table[index]) * fraction;
            sum += input[static_cast<std::size_t>(i)] * weight;
        }
        output[j] = sum * cutoff;
    }
    return output;
}

} // namespace platform
