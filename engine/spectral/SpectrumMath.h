#pragma once

#include <complex>
#include <vector>

namespace spectral
{
// Small element-wise helpers shared by the capture, the impulse-response design
// and the WAV analysis. Single precision throughout.
using ComplexFloat = std::complex<float>;

// count complex values (sample, 0); empty for a count below 1.
std::vector<ComplexFloat> complexFromSamples (const float* samples, int count);

// sqrtf(re * re + im * im) per element, in float.
std::vector<float> magnitudes (const std::vector<ComplexFloat>& values);

// destination[i] = gain * source[i] + destination[i] for i below count.
void addScaled (float* destination, const float* source, float gain, int count) noexcept;
} // namespace spectral
