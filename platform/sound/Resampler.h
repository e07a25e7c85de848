#pragma once
// Sample-rate conversion of one channel by band-limited interpolation: each
// output sample is the input weighted by a Kaiser-windowed sinc, its cut-off
// at the lower of the two rates' Nyquist frequencies, so nothing above what
// the output can hold folds back as aliasing. The signal before the first
// and after the last input sample counts as silence.
#include <cstddef>
#include <span>
#include <vector>

namespace platform {

// The number of output samples for `inputSamples` at `fromRate` played at
// `toRate`: the same length in time, rounded up to a whole sample.
std::size_t resampledLength(std::size_t inputSamples, int fromRate, int toRate);

// Both rates positive. The same rate returns the input unchanged.
std::vector<double> resample(std::span<const double> input, int fromRate, int toRate);

} // namespace platform
