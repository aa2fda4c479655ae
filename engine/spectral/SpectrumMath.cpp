/*
 * Element-wise helpers that each make one pass over their input and share no state.
 */
#include "SpectrumMath.h"

#include <cmath>

namespace spectral
{
std::vector<ComplexFloat> complexFromSamples (const float* samples, int count)
{
    std::vector<ComplexFloat> result;
    if (count < 1)
        return result;

    result.reserve (static_cast<size_t> (count));
    for (int i = 0; i < count; ++i)
        result.emplace_back (samples[i], 0.0f);
    return result;
}

std::vector<float> magnitudes (const std::vector<ComplexFloat>& values)
{
    std::vector<float> result (values.size());
    for (size_t i = 0; i < values.size(); ++i)
    {
        const float re = values[i].real();
        const float im = values[i].imag();
        // The squares are summed in float, so a component above about 1.8e19 yields infinity.
        result[i] = std::sqrt (re * re + im * im);
    }
    return result;
}

void addScaled (float* destination, const float* source, float gain, int count) noexcept
{
    // The destination is read and updated in place, accumulating onto what it already holds.
    for (int i = 0; i < count; ++i)
        destination[i] = gain * source[i] + destination[i];
}
} // namespace spectral
