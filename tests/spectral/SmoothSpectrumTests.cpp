#include "MatchCurve.h"
#include "SpectralTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using namespace spectral_test;

namespace
{
constexpr int size = 16384;
constexpr float untouched = -5.0f; // marks the Nyquist bin the smoother must leave alone

struct Taps
{
    std::vector<double> weights; // k_0 = 1, k_1, ...
};

// Recovers bin i's taps from outside: an impulse at i + j gives out[i] = k_j / D.
Taps measureTaps (float smooth, int bin)
{
    std::vector<float> in (size, 0.0f), out (size, 0.0f);
    std::vector<double> response;
    for (int j = 0; j <= 101; ++j)
    {
        std::fill (in.begin(), in.end(), 0.0f);
        in[(size_t) (bin + j)] = 1.0f;
        smoothSpectrum (in.data(), out.data(), smooth);
        response.push_back (out[(size_t) bin]);
    }

    Taps taps;
    for (const double r : response)
    {
        if (r == 0.0)
            break;
        taps.weights.push_back (r / response[0]);
    }
    return taps;
}

struct TapCase
{
    const char* name;
    float smooth;
    int bin;
    size_t tapCount;
    std::vector<double> firstWeights; // closed form (cos (j pi / w) + 1) / 2
};

class SmoothingTaps : public testing::TestWithParam<TapCase>
{
};
} // namespace

TEST_P (SmoothingTaps, CountAndWeights)
{
    const auto& c = GetParam();
    const auto taps = measureTaps (c.smooth, c.bin);
    EXPECT_EQ (taps.weights.size(), c.tapCount);
    for (size_t j = 0; j < c.firstWeights.size() && j < taps.weights.size(); ++j)
        EXPECT_NEAR (taps.weights[j], c.firstWeights[j], 1e-6) << "tap " << j;
}

// w = log2 (bin + 1) * 4 * smooth. A whole-number w drops its zero-weight last
// tap; w <= 1 copies; never more than 100 taps.
INSTANTIATE_TEST_SUITE_P (
    Widths, SmoothingTaps,
    testing::Values (TapCase { "Smooth1Bin1", 1.0f, 1, 4, { 1.0, 0.8535534, 0.5, 0.1464466 } },
                     TapCase { "Smooth025Bin3", 0.25f, 3, 2, { 1.0, 0.5 } },
                     TapCase { "Smooth1Bin8191", 1.0f, 8191, 52, {} },
                     TapCase { "Smooth025Bin1CopiesAtWidthOne", 0.25f, 1, 1, { 1.0 } },
                     TapCase { "Smooth0CopiesTopBin", 0.0f, 8191, 1, { 1.0 } },
                     TapCase { "NonWholeWidth", 0.5f, 6, 6, // w = log2 (7) * 2 = 5.61: taps below 5.61
                               { 1.0, (std::cos (pi / 5.614709844) + 1.0) / 2.0, (std::cos (2.0 * pi / 5.614709844) + 1.0) / 2.0 } },
                     TapCase { "CappedAt100Taps", 2.5f, 8191, 100, {} }),
    [] (const testing::TestParamInfo<TapCase>& testCase) { return std::string (testCase.param.name); });

TEST (SmoothSpectrum, ThresholdTapIsOneUlpBelowHalfAtWidthTwo)
{
    // The single-precision cosine of the rounded pi / 2 is slightly negative.
    std::vector<float> in (size, 0.0f), out (size, 0.0f);
    in[4] = 1.0f;
    smoothSpectrum (in.data(), out.data(), 0.25f);
    const float k1 = 0.49999997f;
    EXPECT_EQ (out[3], k1 / (1.0f + 2.0f * k1));
}

TEST (SmoothSpectrum, WindowBelowBinZeroRepeatsBinZero)
{
    // Bin 1 at "Smooth" 1 has taps 1 .. 3 reaching bins 0, -1, -2: all read bin 0.
    std::vector<float> in (size, 0.0f), out (size, 0.0f);
    in[0] = 1.0f;
    smoothSpectrum (in.data(), out.data(), 1.0f);
    EXPECT_NEAR (out[1], (0.8535534 + 0.5 + 0.1464466) / 4.0, 1e-7);
}

TEST (SmoothSpectrum, ConstantStaysConstantAndMirrors)
{
    for (const float smooth : { 0.3f, 1.0f })
    {
        const std::vector<float> in (size, 3.0f);
        std::vector<float> out (size, 0.0f);
        out[8192] = untouched;
        smoothSpectrum (in.data(), out.data(), smooth);

        for (int i = 0; i < size; ++i)
        {
            if (i == 8192)
            {
                EXPECT_EQ (out[(size_t) i], untouched);
            }
            else
            {
                ASSERT_NEAR (out[(size_t) i], 3.0f, 3e-6f) << "bin " << i << " smooth " << smooth;
            }
        }
    }
}

TEST (SmoothSpectrum, ZeroSmoothCopiesExactly)
{
    const auto in = pseudoRandom (size, 0.0f, 10.0f);
    std::vector<float> out (size, 0.0f);
    out[8192] = untouched;
    smoothSpectrum (in.data(), out.data(), 0.0f);

    for (int i = 0; i < 8192; ++i)
    {
        ASSERT_EQ (out[(size_t) i], in[(size_t) i]);
        if (i >= 1)
        {
            ASSERT_EQ (out[(size_t) (size - i)], in[(size_t) i]);
        }
    }
    EXPECT_EQ (out[8192], untouched);
}

TEST (SmoothSpectrum, WeightedAverageOfARamp)
{
    // A symmetric window leaves a straight line unchanged where it does not
    // reach bin 0 or past bin 8191 + taps (the input continues the ramp).
    std::vector<float> in (size, 0.0f), out (size, 0.0f);
    for (int i = 0; i < size; ++i)
        in[(size_t) i] = static_cast<float> (i);
    smoothSpectrum (in.data(), out.data(), 1.0f);
    for (const int i : { 200, 1000, 5000, 8191 })
        EXPECT_NEAR (out[(size_t) i], static_cast<float> (i), 1e-3f * static_cast<float> (i)) << "bin " << i;
}
