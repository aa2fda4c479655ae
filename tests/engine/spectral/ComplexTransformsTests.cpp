/*
 * Checks the complex FFT pair, the analytic-signal builder and the small element-wise conversions
 * against direct computations. Inputs come from the support header's pseudoRandom, so each run
 * sees the same data. The forward and inverse transforms are compared bin by bin with a
 * double-precision DFT and then round-tripped. Sizes outside the accepted set must give empty
 * results. The analytic signal is checked on pure cosines, whose expected output has a closed
 * form.
 */
#include "ComplexTransforms.h"
#include "SpectralTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

using namespace spectral;

using namespace spectral_test;

namespace
{
// Builds n complex samples with both parts in [-1, 1]. The parts come from two calls that differ
// only in their last argument, so the real and imaginary parts are not the same sequence.
std::vector<ComplexFloat> randomComplex (size_t n)
{
    const auto re = pseudoRandom (n, -1.0f, 1.0f, 1u);
    const auto im = pseudoRandom (n, -1.0f, 1.0f, 2u);
    std::vector<ComplexFloat> x (n);
    for (size_t i = 0; i < n; ++i)
        x[i] = ComplexFloat (re[i], im[i]);
    return x;
}
} // namespace

TEST (FftComplex, MatchesADoublePrecisionDft)
{
    // 64 and 1024 are both sizes the transform accepts; the direct DFT costs n squared per
    // transform, which keeps n small here.
    for (const size_t n : { size_t (64), size_t (1024) })
    {
        const auto x = randomComplex (n);
        const auto forward = fftComplex (x, false);
        const auto inverse = fftComplex (x, true);
        ASSERT_EQ (forward.size(), n);
        ASSERT_EQ (inverse.size(), n);

        // Forward unscaled with e^-i; inverse with e^+i, scaled by 1/N.
        const double tolerance = 1e-5 * std::sqrt (static_cast<double> (n));
        // FFT rounding error grows roughly with sqrt(n): for n = 1024 the tolerance is 1e-5 * 32 =
        // 3.2e-4. The inverse bins are divided by n, so their tolerance is divided by n as well.
        for (size_t k = 0; k < n; ++k)
        {
            const auto f = dftBin (x, k, -1);
            const auto g = dftBin (x, k, +1) / static_cast<double> (n);
            ASSERT_NEAR (forward[k].real(), f.real(), tolerance) << "n " << n << " bin " << k;
            ASSERT_NEAR (forward[k].imag(), f.imag(), tolerance);
            ASSERT_NEAR (inverse[k].real(), g.real(), tolerance / static_cast<double> (n));
            ASSERT_NEAR (inverse[k].imag(), g.imag(), tolerance / static_cast<double> (n));
        }
    }
}

TEST (FftComplex, InverseOfForwardReturnsTheInput)
{
    // A round trip at three accepted sizes, up to 65536, must return every sample within 1e-5 in
    // complex magnitude.
    for (const size_t n : { size_t (64), size_t (16384), size_t (65536) })
    {
        const auto x = randomComplex (n);
        const auto back = ifftComplex (fftComplex (x, false));
        ASSERT_EQ (back.size(), n);
        for (size_t i = 0; i < n; ++i)
            ASSERT_LT (std::abs (back[i] - x[i]), 1e-5f) << "n " << n << " sample " << i;
    }
}

TEST (FftComplex, UnsupportedSizesGiveNothing)
{
    // Each size here is rejected. 0, 1 and 32 are below the smallest size accepted above (64), 100
    // and 16383 are not powers of two, and 131072 is twice the largest accepted size (65536).
    for (const size_t n : { size_t (0), size_t (1), size_t (32), size_t (100), size_t (16383), size_t (131072) })
    {
        EXPECT_TRUE (fftComplex (std::vector<ComplexFloat> (n), false).empty()) << n;
        EXPECT_TRUE (ifftComplex (std::vector<ComplexFloat> (n)).empty()) << n;
    }
}

TEST (AnalyticSignal, CosineBecomesAComplexExponential)
{
    // cos (2 pi m t / N) -> e^(i 2 pi m t / N); a constant stays real.
    const size_t n = 1024;
    // m = 0 is a constant whose imaginary part must stay 0. m = 511 is one bin below the Nyquist
    // bin (512) at n = 1024.
    for (const double m : { 0.0, 1.0, 37.0, 511.0 })
    {
        std::vector<float> x (n);
        for (size_t t = 0; t < n; ++t)
            x[t] = static_cast<float> (std::cos (2.0 * pi * m * static_cast<double> (t) / n));

        const auto a = analyticSignal (x);
        ASSERT_EQ (a.size(), n);
        for (size_t t = 0; t < n; ++t)
        {
            const double angle = 2.0 * pi * m * static_cast<double> (t) / n;
            ASSERT_NEAR (a[t].real(), std::cos (angle), 1e-5) << "m " << m << " t " << t;
            ASSERT_NEAR (a[t].imag(), m == 0.0 ? 0.0 : std::sin (angle), 1e-5) << "m " << m << " t " << t;
        }
    }
    // A length of 100 is rejected with an empty result rather than a partial one.
    EXPECT_TRUE (analyticSignal (std::vector<float> (100, 1.0f)).empty());
}

TEST (ElementWise, KeepOrderAndCount)
{
    // Each real value becomes a complex value with a zero imaginary part, in the same order.
    const auto c = complexFromVector ({ 1.5f, -2.0f, 0.0f });
    ASSERT_EQ (c.size(), 3u);
    EXPECT_EQ (c[1], ComplexFloat (-2.0f, 0.0f));

    const std::vector<ComplexFloat> values { { 1.0f, 2.0f }, { -3.0f, -4.0f } };
    EXPECT_EQ (realParts (values), (std::vector<float> { 1.0f, -3.0f }));
    // Each imaginary part has its sign flipped: 2 gives -2 and -4 gives 4.
    EXPECT_EQ (negatedImaginaryParts (values), (std::vector<float> { -2.0f, 4.0f }));

    // The log of 0 must come out as negative infinity rather than NaN.
    const auto logs = naturalLogs ({ 1.0f, static_cast<float> (std::exp (2.0)), 0.0f });
    ASSERT_EQ (logs.size(), 3u);
    EXPECT_EQ (logs[0], 0.0f);
    EXPECT_NEAR (logs[1], 2.0f, 1e-6f);
    EXPECT_EQ (logs[2], -std::numeric_limits<float>::infinity());
}
