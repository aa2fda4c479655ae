#pragma once

// Independent double-precision references for the spectral tests.

#include <cmath>
#include <complex>
#include <cstdint>
#include <vector>

namespace spectral_test
{
constexpr double pi = 3.141592653589793;

// Response of a real sequence at a frequency, by direct summation in double.
inline std::complex<double> dtft (const std::vector<float>& h, double frequencyHz, double sampleRate)
{
    const double w = 2.0 * pi * frequencyHz / sampleRate;
    std::complex<double> sum (0.0, 0.0);
    for (size_t n = 0; n < h.size(); ++n)
        sum += static_cast<double> (h[n]) * std::polar (1.0, -w * static_cast<double> (n));
    return sum;
}

inline double levelDb (double magnitude)
{
    return 20.0 * std::log10 (magnitude);
}

// Bin k of the N-point DFT of a complex sequence in double; sign -1 forward,
// +1 inverse (unscaled).
inline std::complex<double> dftBin (const std::vector<std::complex<float>>& x, size_t k, int sign)
{
    const double n = static_cast<double> (x.size());
    std::complex<double> sum (0.0, 0.0);
    for (size_t t = 0; t < x.size(); ++t)
    {
        // Reduce k * t modulo N before scaling so the angle stays exact.
        const auto phase = static_cast<double> ((k * t) % x.size());
        sum += std::complex<double> (x[t]) * std::polar (1.0, sign * 2.0 * pi * phase / n);
    }
    return sum;
}

// Deterministic values in [lo, hi).
inline std::vector<float> pseudoRandom (size_t count, float lo, float hi, uint32_t seed = 12345u)
{
    std::vector<float> values (count);
    uint32_t state = seed;
    for (auto& v : values)
    {
        state = state * 1664525u + 1013904223u;
        v = lo + (hi - lo) * static_cast<float> (state >> 8) / 16777216.0f;
    }
    return values;
}

// n log-spaced frequencies from lo to hi inclusive.
inline std::vector<double> logSpaced (double lo, double hi, int n)
{
    std::vector<double> f;
    for (int i = 0; i < n; ++i)
        f.push_back (lo * std::pow (hi / lo, static_cast<double> (i) / (n - 1)));
    return f;
}
} // namespace spectral_test
