/*
 * Wraps a JUCE complex FFT in helpers that take vectors by value and return new ones, and builds a
 * Hilbert-transform step on top of them. Every transform first passes the size check in
 * transformOrder, and an unsupported size comes back as an empty vector. analyticSignal chains
 * complexFromVector, a forward transform, a one-sided spectrum edit and an inverse transform.
 */
#include "ComplexTransforms.h"

#include <juce_dsp/juce_dsp.h>

#include <cmath>

namespace spectral
{
namespace
{
// The transform order for a supported size, or -1.
int transformOrder (size_t size)
{
    // Orders 6 to 16 cover sizes 64 to 65536; a size of 16384 returns 14, while 100 matches no
    // power and gives -1.
    for (int order = 6; order <= 16; ++order)
        if (size == (size_t (1) << order))
            return order;
    return -1;
}
} // namespace

std::vector<ComplexFloat> fftComplex (std::vector<ComplexFloat> input, bool inverse)
{
    const int order = transformOrder (input.size());
    if (order < 0)
        return {};

    // A fresh transform object per call means no state is shared between callers.
    juce::dsp::FFT fft (order);
    std::vector<ComplexFloat> output (input.size(), ComplexFloat (0.0f, 0.0f));
    fft.perform (input.data(), output.data(), inverse);
    return output;
}

std::vector<ComplexFloat> ifftComplex (std::vector<ComplexFloat> input)
{
    return fftComplex (std::move (input), true);
}

std::vector<ComplexFloat> complexFromVector (std::vector<float> values)
{
    std::vector<ComplexFloat> result;
    result.reserve (values.size());
    for (const float x : values)
        result.emplace_back (x, 0.0f);
    return result;
}

std::vector<float> naturalLogs (std::vector<float> values)
{
    for (float& x : values)
        x = std::log (x);
    return values;
}

std::vector<float> negatedImaginaryParts (std::vector<ComplexFloat> values)
{
    std::vector<float> result;
    result.reserve (values.size());
    for (const auto& c : values)
        result.push_back (-c.imag());
    return result;
}

std::vector<float> realParts (std::vector<ComplexFloat> values)
{
    std::vector<float> result;
    result.reserve (values.size());
    for (const auto& c : values)
        result.push_back (c.real());
    return result;
}

std::vector<ComplexFloat> analyticSignal (std::vector<float> values)
{
    auto spectrum = fftComplex (complexFromVector (std::move (values)), false);
    if (spectrum.empty())
        return {};

    // Keep the positive frequencies, doubled; DC and Nyquist belong to both halves.
    const size_t n = spectrum.size();
    // For n = 64: bins 1..31 are doubled, bins 0 and 32 keep their value, and bins 33..63 are
    // zeroed.
    const size_t half = n / 2;
    for (size_t k = 1; k < half; ++k)
        spectrum[k] *= 2.0f;
    for (size_t k = half + 1; k < n; ++k)
        spectrum[k] = ComplexFloat (0.0f, 0.0f);

    return ifftComplex (std::move (spectrum));
}
} // namespace spectral
