#pragma once

#include <complex>
#include <cstdint>
#include <vector>

// Slow, obviously correct references in double precision for the kernel tests.
namespace reference
{
// X[k] = sum x[n] exp (-2 pi i k n / N) for k = 0 .. N / 2.
std::vector<std::complex<double>> forwardDft (const std::vector<float>& x);

// x[n] = (1 / N) sum over all N bins of X[k] exp (+2 pi i k n / N), where the
// upper bins are the conjugates of the given ones (k = 0 .. N / 2).
std::vector<double> inverseRealDft (const std::vector<std::complex<double>>& halfSpectrum, std::size_t n);

// y[t] = sum h[k] x[t - k] for t below x.size().
std::vector<double> directConvolution (const std::vector<float>& x, const std::vector<float>& h);

// Uniform values in [-amplitude, amplitude] from a fixed seed.
std::vector<float> randomSignal (std::size_t length, std::uint32_t seed, float amplitude = 1.0f);
} // namespace reference
