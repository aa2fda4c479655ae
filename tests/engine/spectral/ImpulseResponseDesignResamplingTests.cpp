/*
 * Checks resampleSpectrum, which maps a 16384-bin magnitude spectrum at one sample rate onto the
 * bin grid of another. Equal rates must copy bins 0 to 8192 exactly and leave the bins above zero.
 * A higher target rate picks the input bin at the same frequency and then decays above the old
 * Nyquist. A lower rate interpolates linearly between input bins. Any rate below one gives an
 * all-zero result.
 */
#include "ImpulseResponseDesign.h"
#include "SpectralTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

using namespace spectral;

using namespace spectral_test;

namespace
{
constexpr int size = 16384;

// Builds a triangle whose value at bin i is i up to 8192, mirrored above it. Linear interpolation
// at a fractional position p then returns p itself.
std::vector<float> ramp()
{
    std::vector<float> x (size);
    for (int i = 0; i < size; ++i)
        x[(size_t) i] = static_cast<float> (i <= 8192 ? i : size - i);
    return x;
}
} // namespace

TEST (ResampleSpectrum, EqualRatesCopyBitForBit)
{
    const auto in = pseudoRandom (size, 0.0f, 5.0f);
    const auto out = resampleSpectrum (in.data(), 48000, 48000);
    ASSERT_EQ (out.size(), (size_t) size);
    // Exact equality: with equal rates no arithmetic may touch the copied bins.
    for (int k = 0; k <= 8192; ++k)
        ASSERT_EQ (out[(size_t) k], in[(size_t) k]) << "bin " << k;
    for (int k = 8193; k < size; ++k)
        ASSERT_EQ (out[(size_t) k], 0.0f) << "bin " << k;
}

TEST (ResampleSpectrum, DoubleRateTakesEveryOtherBinThenDecaysAboveTheOldNyquist)
{
    // Output bin k at 96 kHz is the frequency of input bin 2k at 48 kHz.
    const auto in = pseudoRandom (size, 1.0f, 5.0f);
    const auto out = resampleSpectrum (in.data(), 48000, 96000);

    // At 96 kHz, output bin k sits at k * 96000 / 16384 Hz, which is input bin 2k at 48 kHz. Bin
    // 4096 reaches input bin 8192, the old Nyquist.
    for (int k = 0; k <= 4096; ++k)
        ASSERT_EQ (out[(size_t) k], in[(size_t) (2 * k)]) << "bin " << k;

    // 0.9998 per bin from bin 4096: about 0.44 at bin 8192.
    for (const int k : { 4097, 5000, 8192 })
        EXPECT_NEAR (out[(size_t) k] / out[4096], std::pow (0.9998, k - 4096), 1e-5) << "bin " << k;
    // 0.9998^4096 is about 0.4408.
    EXPECT_NEAR (out[8192] / out[4096], 0.4408, 1e-3);
}

TEST (ResampleSpectrum, LowerRateReadsPosition7526Point4AtNyquist)
{
    // At 44100 Hz, output bin 8192 maps to input position 8192 * 44100 / 48000 = 7526.4, which
    // needs bins 7526 and 7527. NaNs from 7528 upward show that nothing above those bins is read.
    auto in = ramp();
    // Bins above 7527 are not read for 44100 against 48000.
    for (int i = 7528; i <= 8193; ++i)
        in[(size_t) i] = std::numeric_limits<float>::quiet_NaN();

    const auto out = resampleSpectrum (in.data(), 48000, 44100);
    // The ramp makes each expected value the position itself, k * 0.91875; for example, bin 1000
    // reads 918.75.
    for (const int k : { 0, 1, 1000, 4097, 8191, 8192 })
        EXPECT_NEAR (out[(size_t) k], k * 44100.0 / 48000.0, 1e-3) << "bin " << k;
    EXPECT_NEAR (out[8192], 7526.4, 1e-3);
}

TEST (ResampleSpectrum, HalfRateInterpolatesBetweenBins)
{
    const auto in = pseudoRandom (size, 1.0f, 5.0f);
    const auto out = resampleSpectrum (in.data(), 96000, 48000);
    for (int k = 0; k <= 8192; ++k)
    {
        // At half rate, output bin k maps to input position k / 2. An odd k falls halfway between
        // two bins, so it gets their mean: k = 3 gives 0.5 * (in[1] + in[2]).
        const double expected =
            k % 2 == 0 ? in[(size_t) (k / 2)] : 0.5 * (in[(size_t) (k / 2)] + in[(size_t) (k / 2 + 1)]);
        ASSERT_NEAR (out[(size_t) k], expected, 1e-6 * expected) << "bin " << k;
    }
}

TEST (ResampleSpectrum, RatesBelowOneGiveZeros)
{
    const std::vector<float> in (size, 1.0f);
    // Zero and negative rates, on either side, must all give 16384 zeros rather than an empty
    // vector.
    for (const auto& rates : { std::pair<int, int> { 0, 48000 }, { 48000, 0 }, { -44100, 48000 }, { 48000, -1 } })
    {
        const auto out = resampleSpectrum (in.data(), rates.first, rates.second);
        ASSERT_EQ (out.size(), (size_t) size);
        for (const float v : out)
            ASSERT_EQ (v, 0.0f);
    }
}
