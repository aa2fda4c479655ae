/*
 * Builds the benchmarks' input signals: uniform noise from a seeded Mersenne Twister, so every run
 * sees the same samples, and that same noise shaped by a falling exponential gain.
 */
#include "BenchSignals.h"

#include <cmath>
#include <random>

namespace benchsignals
{
std::vector<float> noise (std::size_t length, std::uint32_t seed)
{
    std::mt19937 engine (seed);
    std::uniform_real_distribution<float> distribution (-1.0f, 1.0f);
    std::vector<float> result (length);
    for (auto& value : result)
        value = distribution (engine);
    return result;
}

std::vector<float> decayingResponse (std::size_t length, std::uint32_t seed)
{
    auto result = noise (length, seed);
    // Sample i is scaled by 10^(-3 i / length), which is -60 i / length dB; at i = length / 2 the
    // gain is 10^-1.5, about 0.032 or -30 dB.
    for (std::size_t i = 0; i < length; ++i)
        result[i] *=
            static_cast<float> (std::pow (10.0, -3.0 * static_cast<double> (i) / static_cast<double> (length)));
    return result;
}
} // namespace benchsignals
