/*
 * Checks the real-input FFT against the naive double-precision DFT and inverse DFT from the
 * reference helpers, for power-of-two lengths from 2 to 16384. Each test builds a RealFFT and
 * calls init with the length before any transform. The spectrum is passed as separate real and
 * imaginary arrays of complexSize(n) bins. Beyond accuracy, the tests require exact zeros in the
 * DC and Nyquist imaginary parts on output, and that ifft ignores those two parts on input. They
 * also require that re-running init gives bit-identical results to a fresh object, and that
 * neither transform allocates or frees memory.
 */
#include "AllocationCounter.h"
#include "ReferenceDsp.h"

#include "realfft/RealFFT.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace
{
// Input shapes for the forward test; makeSignal turns each one into n samples.
enum class Signal
{
    impulse,
    constant,
    alternating,
    sine,
    random
};

// Used both in generated test names and in PrintTo; the return after the switch covers a value
// outside the enumerators.
std::string signalName (Signal signal)
{
    switch (signal)
    {
        case Signal::impulse: return "Impulse";
        case Signal::constant: return "Constant";
        case Signal::alternating: return "Alternating";
        case Signal::sine: return "Sine";
        case Signal::random: return "Random";
    }
    return "Unknown";
}

// For n = 4 the alternating signal is 1, -1, 1, -1, and the sine is 0, 1, 0, -1 up to float
// rounding, one period across the buffer.
std::vector<float> makeSignal (Signal signal, std::size_t n)
{
    const double pi = std::acos (-1.0);
    std::vector<float> x (n, 0.0f);
    switch (signal)
    {
        case Signal::impulse: x[0] = 1.0f; break;
        case Signal::constant: std::fill (x.begin(), x.end(), 1.0f); break;
        case Signal::alternating:
            for (std::size_t i = 0; i < n; ++i)
                x[i] = (i % 2 == 0) ? 1.0f : -1.0f;
            break;
        case Signal::sine:
            for (std::size_t i = 0; i < n; ++i)
                x[i] = static_cast<float> (std::sin (2.0 * pi * static_cast<double> (i) / static_cast<double> (n)));
            break;
        // The seed depends on n, so each length gets its own noise, yet reruns reproduce it
        // exactly.
        case Signal::random: x = reference::randomSignal (n, 1234u + static_cast<std::uint32_t> (n)); break;
    }
    return x;
}

// The sum of |x[i]| bounds every DFT bin's magnitude, so it scales the absolute part of the
// tolerance.
double sumOfMagnitudes (const std::vector<float>& x)
{
    double sum = 0.0;
    for (float v : x)
        sum += std::fabs (static_cast<double> (v));
    return sum;
}

struct Spectrum
{
    // Both arrays are sized by complexSize, which the forward test requires to be n / 2 + 1.
    explicit Spectrum (std::size_t n) : re (realfft::RealFFT::complexSize (n)), im (realfft::RealFFT::complexSize (n))
    {
    }
    std::vector<float> re, im;
};

// One forward transform on a freshly initialised object; the reinit test uses it as the
// fresh-object baseline.
Spectrum forward (std::size_t n, const std::vector<float>& x)
{
    realfft::RealFFT fft;
    fft.init (n);
    Spectrum s (n);
    fft.fft (x.data(), s.re.data(), s.im.data());
    return s;
}

// One float rounding of each bin plus a margin for the double arithmetic inside.
double binTolerance (double referenceMagnitude, double inputMagnitudeSum)
{
    // ldexp(m, -24) is m·2^-24. For the constant signal of 8 samples, bin 0 has magnitude 8 and
    // the input sum is 8, giving 2·4.77e-7 + 9e-10 ≈ 9.55e-7.
    return 2.0 * std::ldexp (referenceMagnitude, -24) + 1e-10 * (1.0 + inputMagnitudeSum);
}

// The signal and the length, e.g. "Impulse of 2 samples".
void PrintTo (const std::tuple<int, Signal>& lengthAndSignal, std::ostream* os)
{
    *os << signalName (std::get<1> (lengthAndSignal)) << " of " << (1 << std::get<0> (lengthAndSignal)) << " samples";
}

// The parameter is (log2 of the length, signal).
class RealFFTForward : public ::testing::TestWithParam<std::tuple<int, Signal>>
{
};

TEST_P (RealFFTForward, MatchesNaiveDft)
{
    const std::size_t n = std::size_t { 1 } << std::get<0> (GetParam());
    const auto x = makeSignal (std::get<1> (GetParam()), n);
    const auto expected = reference::forwardDft (x);
    const auto s = forward (n, x);
    const double magnitudeSum = sumOfMagnitudes (x);

    // ASSERT rather than EXPECT stops the test before the bin loop can index past a shorter
    // vector.
    ASSERT_EQ (s.re.size(), n / 2 + 1);
    // A real signal's DC and Nyquist bins are real, and exact zeros are required here, not merely
    // small values.
    EXPECT_EQ (s.im[0], 0.0f);
    EXPECT_EQ (s.im[n / 2], 0.0f);

    for (std::size_t k = 0; k <= n / 2; ++k)
    {
        const double tolerance = binTolerance (std::abs (expected[k]), magnitudeSum);
        ASSERT_NEAR (s.re[k], expected[k].real(), tolerance) << "bin " << k;
        ASSERT_NEAR (s.im[k], expected[k].imag(), tolerance) << "bin " << k;
    }
}

// Range(1, 15) gives exponents 1 to 14, so lengths 2 to 16384, crossed with all five signals for
// 70 cases named like N8Sine.
INSTANTIATE_TEST_SUITE_P (Lengths2To16384, RealFFTForward,
                          ::testing::Combine (::testing::Range (1, 15),
                                              ::testing::Values (Signal::impulse, Signal::constant, Signal::alternating,
                                                                 Signal::sine, Signal::random)),
                          [] (const auto& nameInfo) {
                              return "N" + std::to_string (1 << std::get<0> (nameInfo.param))
                                     + signalName (std::get<1> (nameInfo.param));
                          });

class RealFFTLength : public ::testing::TestWithParam<int>
{
protected:
    // The parameter is the exponent, so GetParam() == 3 gives n = 8.
    std::size_t n() const { return std::size_t { 1 } << GetParam(); }
};

TEST_P (RealFFTLength, InverseMatchesNaiveInverseAndIgnoresOuterImaginaryParts)
{
    const std::size_t n = this->n();
    const std::size_t bins = realfft::RealFFT::complexSize (n);
    auto re = reference::randomSignal (bins, 77u + static_cast<std::uint32_t> (n));
    auto im = reference::randomSignal (bins, 99u + static_cast<std::uint32_t> (n));

    std::vector<std::complex<double>> half (bins);
    for (std::size_t k = 0; k < bins; ++k)
        half[k] = { re[k], (k == 0 || k == n / 2) ? 0.0 : static_cast<double> (im[k]) };
    const auto expected = reference::inverseRealDft (half, n);

    realfft::RealFFT fft;
    fft.init (n);

    im[0] = 0.0f;
    im[n / 2] = 0.0f;
    std::vector<float> clean (n);
    fft.ifft (clean.data(), re.data(), im.data());

    // Garbage in the two outer imaginary parts, up to the most negative finite float, must change
    // no output bit, so ifft has to ignore them entirely.
    im[0] = 123.5f;
    im[n / 2] = -std::numeric_limits<float>::max();
    std::vector<float> dirty (n);
    fft.ifft (dirty.data(), re.data(), im.data());

    // The largest expected sample sets the absolute part of the tolerance, which covers samples
    // near zero where the relative part vanishes.
    double largest = 0.0;
    for (double v : expected)
        largest = std::max (largest, std::fabs (v));

    for (std::size_t t = 0; t < n; ++t)
    {
        ASSERT_EQ (dirty[t], clean[t]) << "sample " << t;
        ASSERT_NEAR (clean[t], expected[t], 2.0 * std::ldexp (std::fabs (expected[t]), -24) + 1e-9 * largest)
            << "sample " << t;
    }
}

TEST_P (RealFFTLength, ForwardThenInverseRestoresInput)
{
    const std::size_t n = this->n();
    // The test applies no scaling of its own, so the fft/ifft pair must round-trip to the input.
    const auto x = reference::randomSignal (n, 4321u + static_cast<std::uint32_t> (n));

    realfft::RealFFT fft;
    fft.init (n);
    Spectrum s (n);
    fft.fft (x.data(), s.re.data(), s.im.data());
    std::vector<float> y (n);
    fft.ifft (y.data(), s.re.data(), s.im.data());

    // The spectrum is rounded to float once and the output once: a few ulp of 1.
    for (std::size_t i = 0; i < n; ++i)
        ASSERT_NEAR (y[i], x[i], 2.4e-7) << "sample " << i;
}

INSTANTIATE_TEST_SUITE_P (Lengths2To16384, RealFFTLength, ::testing::Range (1, 15),
                          [] (const auto& nameInfo) { return "N" + std::to_string (1 << nameInfo.param); });

TEST (RealFFTInit, ReinitialisedObjectMatchesFreshObject)
{
    realfft::RealFFT reused;
    // Lengths grow, repeat, shrink and include 0, so init must rebuild for any sequence; init(0)
    // is only called, never followed by a transform.
    for (std::size_t n : { 64u, 1024u, 1024u, 8u, 2u, 4096u, 0u, 256u })
    {
        reused.init (n);
        if (n == 0)
            continue;

        const auto x = reference::randomSignal (n, 555u + static_cast<std::uint32_t> (n));
        Spectrum fromReused (n);
        reused.fft (x.data(), fromReused.re.data(), fromReused.im.data());
        const auto fromFresh = forward (n, x);

        // Bit-exact equality: nothing left over from a previous length may change the result.
        EXPECT_EQ (fromReused.re, fromFresh.re) << "N = " << n;
        EXPECT_EQ (fromReused.im, fromFresh.im) << "N = " << n;

        std::vector<float> back (n);
        reused.ifft (back.data(), fromReused.re.data(), fromReused.im.data());
        for (std::size_t i = 0; i < n; ++i)
            ASSERT_NEAR (back[i], x[i], 2.4e-7) << "N = " << n << ", sample " << i;
    }
}

TEST (RealFFTRealTime, TransformsAllocateNothing)
{
    constexpr std::size_t n = 16384;
    realfft::RealFFT fft;
    fft.init (n);
    const auto signal = reference::randomSignal (n, 1u);
    // Every buffer exists before counting starts, so only the two transforms run inside the
    // counted scope.
    std::vector<float> re (realfft::RealFFT::complexSize (n)), im (re.size()), back (n);

    alloccount::reset();
    {
        alloccount::ScopedCounting counting;
        fft.fft (signal.data(), re.data(), im.data());
        fft.ifft (back.data(), re.data(), im.data());
    }
    EXPECT_EQ (alloccount::allocations(), 0);
    EXPECT_EQ (alloccount::deallocations(), 0);

    // The counter is live in this binary: a real allocation is seen.
    alloccount::reset();
    {
        alloccount::ScopedCounting counting;
        auto probe = std::make_unique<int> (1);
        ASSERT_NE (probe, nullptr);
    }
    EXPECT_EQ (alloccount::allocations(), 1);
}
} // namespace
