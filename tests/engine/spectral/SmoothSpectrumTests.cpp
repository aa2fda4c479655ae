#include "MatchCurve.h"
#include "ReferenceSmoothSpectrum.h"
#include "SpectralTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <limits>
#include <ostream>
#include <string>
#include <vector>

using namespace spectral;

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

void PrintTo (const TapCase& c, std::ostream* os)
{
    *os << c.name;
}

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
INSTANTIATE_TEST_SUITE_P (Widths, SmoothingTaps,
                          testing::Values (TapCase { "Smooth1Bin1", 1.0f, 1, 4, { 1.0, 0.8535534, 0.5, 0.1464466 } },
                                           TapCase { "Smooth025Bin3", 0.25f, 3, 2, { 1.0, 0.5 } },
                                           TapCase { "Smooth1Bin8191", 1.0f, 8191, 52, {} },
                                           TapCase { "Smooth025Bin1CopiesAtWidthOne", 0.25f, 1, 1, { 1.0 } },
                                           TapCase { "Smooth0CopiesTopBin", 0.0f, 8191, 1, { 1.0 } },
                                           TapCase { "NonWholeWidth",
                                                     0.5f,
                                                     6,
                                                     6, // w = log2 (7) * 2 = 5.61: taps below 5.61
                                                     { 1.0, (std::cos (pi / 5.614709844) + 1.0) / 2.0,
                                                       (std::cos (2.0 * pi / 5.614709844) + 1.0) / 2.0 } },
                                           TapCase { "CappedAt100Taps", 2.5f, 8191, 100, {} }),
                          [] (const testing::TestParamInfo<TapCase>& testCase)
                          { return std::string (testCase.param.name); });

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

namespace
{
// Log-uniform values from 1e-6 to 1e4: neighbours that differ by orders of
// magnitude, the hardest case for rounding.
std::vector<float> spikySpectrum()
{
    auto values = pseudoRandom (size, -6.0f, 4.0f, 777u);
    for (auto& v : values)
        v = std::pow (10.0f, v);
    return values;
}

// A falling spectrum with a mirrored upper half, as the engine's sums are.
std::vector<float> mirroredFallingSpectrum()
{
    std::vector<float> values (size, 0.0f);
    const auto noise = pseudoRandom (size, 0.5f, 1.5f, 4242u);
    for (int i = 0; i <= 8192; ++i)
        values[(size_t) i] = noise[(size_t) i] / std::sqrt (static_cast<float> (i + 1));
    for (int i = 1; i < 8192; ++i)
        values[(size_t) (size - i)] = values[(size_t) i];
    return values;
}

// A zero source bin makes an infinite ratio and a zero over zero a NaN;
// smoothing must carry both into exactly the bins the reference does.
std::vector<float> spectrumWithNonFiniteBins()
{
    auto values = pseudoRandom (size, 0.1f, 2.0f, 99u);
    values[40] = std::numeric_limits<float>::infinity();
    values[3000] = std::numeric_limits<float>::quiet_NaN();
    values[8200] = std::numeric_limits<float>::infinity(); // read only through the top bins' windows
    return values;
}

// Units in the last place between two finite floats of the same sign.
long long ulpDistance (float a, float b)
{
    if (a == b)
        return 0;
    if ((a < 0.0f) != (b < 0.0f))
        return std::numeric_limits<long long>::max();
    const auto bits = [] (float x)
    {
        int32_t i;
        std::memcpy (&i, &x, sizeof i);
        return (long long) (i & 0x7fffffff);
    };
    return std::llabs (bits (a) - bits (b));
}

// The largest magnitude that bin i's window can reach (99 taps each side).
double windowPeak (const std::vector<float>& in, int i)
{
    const int bin = i <= 8192 ? i : size - i;
    double peak = 0.0;
    for (int k = std::max (bin - 99, 0); k <= bin + 99; ++k)
        peak = std::max (peak, std::abs ((double) in[(size_t) k]));
    return peak;
}

struct ReferenceCase
{
    std::string name;
    std::function<std::vector<float>()> spectrum;
};

void PrintTo (const ReferenceCase& c, std::ostream* os)
{
    *os << c.name;
}
} // namespace

// The fast smoother against the original one-cosine-per-tap loop, over the
// range of "Smooth" (0 copies; 1 is the widest setting; 2.5 reaches the cap of
// 99 taps) and spectra of different character. Each bin sums its taps in the
// same order as the reference, so only a weight that rounds differently in its
// last bit can move a result: a few units in the last place (where signed
// values cancel, a few units of the largest term).
class SmoothingAgainstReference : public testing::TestWithParam<ReferenceCase>
{
};

TEST_P (SmoothingAgainstReference, WithinFloatRounding)
{
    const auto in = GetParam().spectrum();
    const float smoothValues[] = { 0.0f, 0.01f, 0.1f, 0.125f, 0.25f, 0.3f, 0.5f, 0.7371f, 0.9f, 1.0f, 2.5f };

    for (const float smooth : smoothValues)
    {
        std::vector<float> expected (size, -5.0f), actual (size, -7.0f);
        referenceSmoothSpectrum (in.data(), expected.data(), smooth);
        smoothSpectrum (in.data(), actual.data(), smooth);

        for (int i = 0; i < size; ++i)
        {
            const float e = expected[(size_t) i], a = actual[(size_t) i];
            if (i == 8192)
            {
                EXPECT_EQ (a, -7.0f) << "Nyquist bin written";
                continue;
            }
            if (std::isnan (e) || std::isinf (e))
            {
                ASSERT_EQ (std::isnan (a), std::isnan (e)) << "bin " << i << " smooth " << smooth;
                if (std::isinf (e))
                {
                    ASSERT_EQ (a, e) << "bin " << i << " smooth " << smooth;
                }
                continue;
            }
            // Where signed taps cancel, a last-bit change of a weight moves
            // the result by float rounding of the terms, not of the sum.
            const auto distance = ulpDistance (a, e);
            const double allowed = 4.0 * std::numeric_limits<float>::epsilon() * windowPeak (in, i);
            if (distance > 4)
            {
                ASSERT_LE (std::abs ((double) a - (double) e), allowed)
                    << "bin " << i << " smooth " << smooth << ": " << a << " vs " << e;
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P (Spectra, SmoothingAgainstReference,
                          testing::Values (ReferenceCase { "Uniform", [] { return pseudoRandom (size, 0.0f, 10.0f); } },
                                           ReferenceCase { "Spiky", spikySpectrum },
                                           ReferenceCase { "MirroredFalling", mirroredFallingSpectrum },
                                           ReferenceCase { "SignedValues",
                                                           [] { return pseudoRandom (size, -1.0f, 1.0f, 31u); } },
                                           ReferenceCase { "NonFiniteBins", spectrumWithNonFiniteBins }),
                          [] (const testing::TestParamInfo<ReferenceCase>& testCase) { return testCase.param.name; });
