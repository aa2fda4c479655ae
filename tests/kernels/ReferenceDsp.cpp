/*
 * Double-precision references computed the slow way. Both transforms sum every term over a shared
 * table of unit roots, and the convolution sums each product directly, so their cost grows with
 * the square of the length.
 */
#include "ReferenceDsp.h"

#include <cmath>
#include <random>

namespace reference
{
namespace
{
// exp (-2 pi i j / n) for every j; indices are reduced modulo n so that no
// large angle loses precision.
std::vector<std::complex<double>> unitRoots (std::size_t n)
{
    const double pi = std::acos (-1.0);
    std::vector<std::complex<double>> roots (n);
    for (std::size_t j = 0; j < n; ++j)
    {
        const double angle = -2.0 * pi * static_cast<double> (j) / static_cast<double> (n);
        roots[j] = { std::cos (angle), std::sin (angle) };
    }
    return roots;
}
} // namespace

std::vector<std::complex<double>> forwardDft (const std::vector<float>& x)
{
    const std::size_t n = x.size();
    const auto roots = unitRoots (n);
    // Only bins 0 to n / 2 are produced; for example, n = 8 gives 5 bins.
    std::vector<std::complex<double>> result (n / 2 + 1);

    for (std::size_t k = 0; k <= n / 2; ++k)
    {
        std::complex<double> sum = 0.0;
        // index holds k * t mod n and steps by k for each sample. Because k is at most n / 2, a
        // single subtraction always brings it back below n.
        std::size_t index = 0;
        for (std::size_t t = 0; t < n; ++t)
        {
            sum += static_cast<double> (x[t]) * roots[index];
            index += k;
            if (index >= n)
                index -= n;
        }
        result[k] = sum;
    }
    return result;
}

std::vector<double> inverseRealDft (const std::vector<std::complex<double>>& halfSpectrum, std::size_t n)
{
    const auto roots = unitRoots (n);
    std::vector<std::complex<double>> full (n);
    for (std::size_t k = 0; k <= n / 2; ++k)
        full[k] = halfSpectrum[k];
    // The upper bins mirror the lower ones as conjugates, as the spectrum of a real signal does;
    // for n = 8, bin 5 is conj (bin 3).
    for (std::size_t k = n / 2 + 1; k < n; ++k)
        full[k] = std::conj (halfSpectrum[n - k]);

    std::vector<double> result (n);
    for (std::size_t t = 0; t < n; ++t)
    {
        std::complex<double> sum = 0.0;
        std::size_t index = 0;
        for (std::size_t k = 0; k < n; ++k)
        {
            // Conjugating the forward root gives exp (+2 pi i k t / n) without building a second
            // table.
            sum += full[k] * std::conj (roots[index]);
            index += t;
            if (index >= n)
                index -= n;
        }
        // Only the real part is kept, and the 1 / n scale is applied once per output sample.
        result[t] = sum.real() / static_cast<double> (n);
    }
    return result;
}

std::vector<double> directConvolution (const std::vector<float>& x, const std::vector<float>& h)
{
    std::vector<double> y (x.size(), 0.0);
    for (std::size_t t = 0; t < x.size(); ++t)
    {
        double sum = 0.0;
        // The condition k <= t keeps the index into x non-negative, so the output has no input
        // before sample 0. It also stops at x.size(), which drops the tail beyond that point.
        for (std::size_t k = 0; k < h.size() && k <= t; ++k)
            sum += static_cast<double> (h[k]) * static_cast<double> (x[t - k]);
        y[t] = sum;
    }
    return y;
}

std::vector<float> randomSignal (std::size_t length, std::uint32_t seed, float amplitude)
{
    std::mt19937 engine (seed);
    std::uniform_real_distribution<float> distribution (-amplitude, amplitude);
    std::vector<float> result (length);
    for (auto& value : result)
        value = distribution (engine);
    return result;
}
} // namespace reference
