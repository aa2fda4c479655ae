/*
 * Checks makeMinimumPhase, which turns a 16384-sample response into a causal minimum-phase
 * response with the same magnitude spectrum. Short FIRs with known zeros are zero-padded,
 * optionally delayed, and compared sample by sample with their closed-form minimum-phase FIR. A
 * two-sided exponential is compared with its causal spectral factor. Random taps check that the
 * magnitude spectrum is kept, responses with a spectral zero at DC or Nyquist must stay finite,
 * and any other length gives an empty result.
 */
#include "ImpulseResponseDesign.h"
#include "SpectralTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <ostream>
#include <vector>

using namespace spectral;

using namespace spectral_test;

namespace
{
// Every test input has this length; makeMinimumPhase rejects 1000 further down.
constexpr size_t n = 16384;

// Zero-pads start to n samples beginning at delay, so delay + start.size() must not exceed n. For
// example, {1, -0.5} with delay 2 puts 1 at index 2 and -0.5 at index 3.
std::vector<float> sequence (std::vector<float> start, size_t delay = 0)
{
    std::vector<float> z (n, 0.0f);
    for (size_t i = 0; i < start.size(); ++i)
        z[delay + i] = start[i];
    return z;
}

struct MinimumPhaseCase
{
    const char* name;
    std::vector<float> input;
    // Leading zeros placed before the input; the expected output is the same with or without them.
    size_t delay;
    std::vector<float> expected; // the minimum-phase FIR, zeros elsewhere
};

// gtest calls this to print a parameter in failure messages, so only the case name is shown rather
// than its vectors.
void PrintTo (const MinimumPhaseCase& c, std::ostream* os)
{
    *os << c.name;
}

class MinimumPhaseClosedForm : public testing::TestWithParam<MinimumPhaseCase>
{
};
} // namespace

TEST_P (MinimumPhaseClosedForm, MatchesTheMinimumPhaseFir)
{
    const auto& c = GetParam();
    const auto h = makeMinimumPhase (sequence (c.input, c.delay));
    ASSERT_EQ (h.size(), n);

    for (size_t i = 0; i < n; ++i)
    {
        // Samples past the listed FIR must be near zero.
        const float expected = i < c.expected.size() ? c.expected[i] : 0.0f;
        ASSERT_NEAR (h[i], expected, 1e-4) << "sample " << i;
    }
}

// Zeros inside the unit circle stay; a zero outside moves to its reciprocal
// with the gain that keeps the magnitude; a delay disappears.
INSTANTIATE_TEST_SUITE_P (
    Firs, MinimumPhaseClosedForm,
    testing::Values (MinimumPhaseCase { "MinimumPhaseStaysPut", { 1.0f, -0.5f }, 0, { 1.0f, -0.5f } },
                     MinimumPhaseCase { "MaximumPhaseMirror", { -0.5f, 1.0f }, 0, { 1.0f, -0.5f } },
                     MinimumPhaseCase { "DelayRemoved", { 1.0f, -0.5f }, 2, { 1.0f, -0.5f } },
                     // (1 - 0.5 z^-1)(1 - 2 z^-1) becomes (1 - 0.5 z^-1)(2 - z^-1).
                     MinimumPhaseCase { "MixedZeros", { 1.0f, -2.5f, 1.0f }, 0, { 2.0f, -2.0f, 0.5f } },
                     MinimumPhaseCase { "ScaledImpulse", { 0.25f }, 9000, { 0.25f } }),
    [] (const testing::TestParamInfo<MinimumPhaseCase>& testCase) { return std::string (testCase.param.name); });

TEST (MinimumPhase, TwoSidedExponentialBecomesItsCausalSpectralFactor)
{
    // a^|t| centred at 8192 has the spectrum (1 - a^2) / |1 - a e^-iw|^2, whose
    // minimum-phase factor is (1 - a^2) / (1 - a z^-1)^2: h[n] = (1 - a^2)(n + 1) a^n.
    const double a = 0.9;
    // The input is symmetric about 8192, so it is zero-phase around the middle of the buffer. Its
    // largest value is 1 at index 8192.
    std::vector<float> z (n);
    for (size_t i = 0; i < n; ++i)
        z[i] = static_cast<float> (std::pow (a, std::abs (static_cast<double> (i) - 8192.0)));

    const auto h = makeMinimumPhase (z);
    ASSERT_EQ (h.size(), n);
    for (size_t i = 0; i < n; ++i)
    {
        // For example, i = 0 gives 1 - 0.81 = 0.19, and i = 1 gives 0.19 * 2 * 0.9 = 0.342.
        const double expected = (1.0 - a * a) * static_cast<double> (i + 1) * std::pow (a, static_cast<double> (i));
        ASSERT_NEAR (h[i], expected, 2e-5) << "sample " << i;
    }
}

TEST (MinimumPhase, KeepsTheMagnitudeSpectrum)
{
    std::vector<float> z (n, 0.0f);
    const auto taps = pseudoRandom (64, -1.0f, 1.0f);
    // The taps start at 8000, so the input carries a large delay that the output drops. Only
    // magnitudes are compared, never the phase.
    std::copy (taps.begin(), taps.end(), z.begin() + 8000);

    const auto h = makeMinimumPhase (z);
    ASSERT_EQ (h.size(), n);

    // Every 97th bin from DC up to Nyquist, 85 bins in all. A rate of 1.0 makes dtft's frequency
    // argument cycles per sample.
    for (size_t k = 0; k <= n / 2; k += 97)
    {
        const double frequency = static_cast<double> (k) / n;
        const double expected = std::abs (dtft (z, frequency, 1.0));
        // The tolerance is relative to the level: 1e-4 * (1 + |Z|).
        EXPECT_NEAR (std::abs (dtft (h, frequency, 1.0)), expected, 1e-4 * (1.0 + expected)) << "bin " << k;
    }
}

TEST (MinimumPhase, ZeroMagnitudeAtDcOrNyquistStillGivesAFiniteResponse)
{
    // [1, -1] has no DC, [1, 1] no Nyquist: their logs are -infinity there.
    for (const float second : { -1.0f, 1.0f })
    {
        // Both FIRs are already minimum phase, but their zero lies on the unit circle, so only
        // closeness within 0.05 and finiteness are required.
        const auto h = makeMinimumPhase (sequence ({ 1.0f, second }));
        ASSERT_EQ (h.size(), n);
        for (const float x : h)
            ASSERT_TRUE (std::isfinite (x));
        EXPECT_NEAR (h[0], 1.0f, 0.05f);
        EXPECT_NEAR (h[1], second, 0.05f);
    }
}

TEST (MinimumPhase, UnsupportedSizeGivesNothing)
{
    // 1000 is not the supported 16384.
    EXPECT_TRUE (makeMinimumPhase (std::vector<float> (1000, 1.0f)).empty());
}
