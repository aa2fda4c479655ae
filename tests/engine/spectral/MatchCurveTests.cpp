/*
 * Checks computeMatchCurve, which builds a correction curve from summed target and source spectra.
 * Per bin it divides the target average (gainTarget * sum / count) by the source average,
 * optionally smooths, fades to unity below the lows edge and above the highs edge, blends towards
 * unity by amount, and mirrors the lower half into the upper half. Constant spectra make the
 * expected value of every bin a closed form. Further tests check the fades' midpoint and edges,
 * failure without a target, where the mirror and Nyquist bin come from, and an unguarded zero
 * source bin.
 */
#include "MatchCurve.h"
#include "SpectralTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <ostream>
#include <vector>

using namespace spectral;

using namespace spectral_test;

namespace
{
constexpr int size = 16384;
// About 2.93 Hz per bin at 48 kHz.
constexpr double binHz = 48000.0 / 16384.0;

std::vector<float> constantSpectrum (float value)
{
    return std::vector<float> (size, value);
}

// Low fade of a ratio r with edges a = lows / 2, b = lows: unity up to a,
// the level in dB scaled by log2 (f / a) up to b, the full ratio above.
double lowFaded (double r, double hz, double lows)
{
    // For example, r = 4 and lows = 1000 give a = 500. At 707 Hz, log2 (707 / 500) is 0.5, so the
    // result is 4^0.5 = 2, half the dB.
    const double a = lows / 2.0;
    if (hz <= a)
        return 1.0;
    if (hz >= lows)
        return r;
    return std::pow (r, std::log2 (hz / a));
}

// High fade: the full ratio up to highs, the level in dB scaled by
// 1 - log2 (f / highs) up to 2 highs, unity above.
double highFaded (double r, double hz, double highs)
{
    // For example, r = 0.25 and highs = 9000: at 12728 Hz the exponent is 1 - 0.5, so the result
    // is 0.5.
    if (hz <= highs)
        return r;
    if (hz >= 2.0 * highs)
        return 1.0;
    return std::pow (r, 1.0 - std::log2 (hz / highs));
}

struct CurveCase
{
    const char* name;
    float targetValue;
    int targetCount;
    float sourceValue;
    int sourceCount;
    MatchCurveSettings settings;
    std::function<double (double hz)> expected; // for bins 0 .. 8191
};

void PrintTo (const CurveCase& c, std::ostream* os)
{
    *os << c.name;
}

// Starts from default settings and applies only the changes a case names.
MatchCurveSettings make (std::function<void (MatchCurveSettings&)> change)
{
    MatchCurveSettings s;
    change (s);
    return s;
}

class MatchCurveClosedForms : public testing::TestWithParam<CurveCase>
{
};
} // namespace

TEST_P (MatchCurveClosedForms, EveryBin)
{
    const auto& c = GetParam();
    const auto target = constantSpectrum (c.targetValue);
    const auto source = constantSpectrum (c.sourceValue);
    // Prefilled with -7 so that any bin the function leaves unwritten fails the comparison.
    std::vector<float> curve (size, -7.0f);

    ASSERT_TRUE (
        computeMatchCurve (target.data(), c.targetCount, source.data(), c.sourceCount, c.settings, curve.data()));

    for (int i = 0; i < 8192; ++i)
    {
        const double expected = c.expected (i * binHz);
        // A relative tolerance plus 1e-6, so that expected values near 1 still allow rounding
        // error.
        ASSERT_NEAR (curve[(size_t) i], expected, 2e-5 * std::abs (expected) + 1e-6) << "bin " << i;
        if (i >= 1)
        {
            // The mirror is exact equality: the upper bins are copies, not recomputations.
            ASSERT_EQ (curve[(size_t) (size - i)], curve[(size_t) i]) << "mirror of bin " << i;
        }
    }
    // The Nyquist bin copies bin 8191 rather than computing its own value.
    EXPECT_EQ (curve[8192], curve[8191]);
}

// Averages: target = gainTarget * sum / count. Sums here are constant, so
// smoothing changes nothing and each bin follows a closed form.
INSTANTIATE_TEST_SUITE_P (
    Cases, MatchCurveClosedForms,
    testing::Values (
        // (0.5 * 6 / 3) / (2 * 5 / 5) = 0.5
        CurveCase { "TargetTwiceSourceUnequalGainsAndCounts", 6.0f, 3, 5.0f, 5,
                    make (
                        [] (MatchCurveSettings& s)
                        {
                            // 0.5 * 6 / 3 = 1 over 2 * 5 / 5 = 2 gives 0.5. AmountHalf below gives
                            // 0.5 * 8 + 0.5 * 1 = 4.5.
                            s.gainTarget = 0.5f;
                            s.gainSource = 2.0f;
                        }),
                    [] (double) { return 0.5; } },
        CurveCase { "SmoothingKeepsAConstantRatio", 6.0f, 3, 5.0f, 5,
                    make (
                        [] (MatchCurveSettings& s)
                        {
                            s.gainTarget = 0.5f;
                            s.gainSource = 2.0f;
                            s.smoothAmount = 1.0f;
                        }),
                    [] (double) { return 0.5; } },
        CurveCase { "AmountZeroIsUnity", 8.0f, 1, 1.0f, 1, make ([] (MatchCurveSettings& s) { s.amount = 0.0f; }),
                    [] (double) { return 1.0; } },
        CurveCase { "AmountHalfBlendsLinearly", 8.0f, 1, 1.0f, 1,
                    make ([] (MatchCurveSettings& s) { s.amount = 0.5f; }), [] (double) { return 4.5; } },
        CurveCase { "LowFade", 4.0f, 1, 1.0f, 1,
                    make (
                        [] (MatchCurveSettings& s)
                        {
                            // normalisedLows strictly between 0 and 1 switches the low fade on;
                            // lowsHz sets its edge.
                            s.lowsHz = 1000.0f;
                            s.normalisedLows = 0.5f;
                        }),
                    [] (double hz) { return lowFaded (4.0, hz, 1000.0); } },
        CurveCase { "HighFade", 0.25f, 1, 1.0f, 1,
                    make (
                        [] (MatchCurveSettings& s)
                        {
                            s.highsHz = 9000.0f;
                            s.normalisedHighs = 0.5f;
                        }),
                    [] (double hz) { return highFaded (0.25, hz, 9000.0); } },
        CurveCase { "BothFadesThenAmount", 4.0f, 1, 1.0f, 1,
                    make (
                        [] (MatchCurveSettings& s)
                        {
                            // Both fades apply first, and the amount blend comes last.
                            s.lowsHz = 500.0f;
                            s.normalisedLows = 0.3f;
                            s.highsHz = 6000.0f;
                            s.normalisedHighs = 0.4f;
                            s.amount = 0.5f;
                        }),
                    [] (double hz) { return 0.5 * highFaded (lowFaded (4.0, hz, 500.0), hz, 6000.0) + 0.5; } },
        // Both fades switch on just inside their end positions...
        CurveCase { "FadesOnJustInsideTheEnds", 4.0f, 1, 1.0f, 1,
                    make (
                        [] (MatchCurveSettings& s)
                        {
                            // 0.0001 and 0.9999 are already enough to switch the fades on.
                            s.lowsHz = 20.0f;
                            s.normalisedLows = 0.0001f;
                            s.highsHz = 10000.0f;
                            s.normalisedHighs = 0.9999f;
                        }),
                    [] (double hz) { return highFaded (lowFaded (4.0, hz, 20.0), hz, 10000.0); } },
        // ...and are off at exactly 0.0 and 1.0 whatever the frequencies say.
        CurveCase { "FadesOffAtTheEnds", 4.0f, 1, 1.0f, 1,
                    make (
                        [] (MatchCurveSettings& s)
                        {
                            s.lowsHz = 20.0f;
                            s.normalisedLows = 0.0f;
                            s.highsHz = 10000.0f;
                            s.normalisedHighs = 1.0f;
                        }),
                    [] (double) { return 4.0; } },
        CurveCase { "TargetAloneIgnoresFades", 3.0f, 2, 0.0f, 0,
                    make (
                        [] (MatchCurveSettings& s)
                        {
                            // No source: the curve is the target average 2 * 3 / 2 = 3, and the
                            // fades are not applied.
                            s.gainTarget = 2.0f;
                            s.lowsHz = 1000.0f;
                            s.normalisedLows = 0.5f;
                            s.highsHz = 5000.0f;
                            s.normalisedHighs = 0.2f;
                        }),
                    [] (double) { return 3.0; } },
        CurveCase { "NegativeSourceCountIsEmpty", 3.0f, 1, 100.0f, -2,
                    make (
                        [] (MatchCurveSettings& s)
                        {
                            // A negative source count is treated as no source, so the result is
                            // the target average alone.
                            s.lowsHz = 1000.0f;
                            s.normalisedLows = 0.5f;
                        }),
                    [] (double) { return 3.0; } },
        CurveCase { "OtherSampleRateMovesTheFade", 4.0f, 1, 1.0f, 1,
                    make (
                        [] (MatchCurveSettings& s)
                        {
                            // The fade edges are in Hz, so at 96 kHz the same bin covers twice the
                            // frequency.
                            s.sampleRate = 96000;
                            s.lowsHz = 1000.0f;
                            s.normalisedLows = 0.5f;
                        }),
                    // At 96 kHz bin i sits at twice the frequency.
                    [] (double hz) { return lowFaded (4.0, 2.0 * hz, 1000.0); } }),
    [] (const testing::TestParamInfo<CurveCase>& testCase) { return std::string (testCase.param.name); });

TEST (MatchCurve, LevelInDbHalvesAtAFadesGeometricMidpoint)
{
    // Bin 256 is 750 Hz at 48 kHz; place each fade's geometric midpoint there.
    const auto target = constantSpectrum (4.0f), source = constantSpectrum (1.0f);
    // levelDb (4.0) is about 12.04 dB; a fade's geometric midpoint must give half of that.
    const double fullDb = levelDb (4.0);
    std::vector<float> curve (size);

    MatchCurveSettings low;
    // The low fade then runs from 750 / sqrt2 to 750 sqrt2, and log2 (750 / (750 / sqrt2)) = 0.5.
    low.lowsHz = static_cast<float> (750.0 * std::sqrt (2.0));
    low.normalisedLows = 0.4f;
    computeMatchCurve (target.data(), 1, source.data(), 1, low, curve.data());
    EXPECT_NEAR (levelDb (curve[256]), fullDb / 2.0, 1e-3);

    MatchCurveSettings high;
    // The high fade runs from 750 / sqrt2 to 750 sqrt2, and 1 - 0.5 leaves half the dB.
    high.highsHz = static_cast<float> (750.0 / std::sqrt (2.0));
    high.normalisedHighs = 0.4f;
    computeMatchCurve (target.data(), 1, source.data(), 1, high, curve.data());
    EXPECT_NEAR (levelDb (curve[256]), fullDb / 2.0, 1e-3);
}

TEST (MatchCurve, FadeEdges)
{
    // lowsHz / 2 and highsHz on a bin: unity for the low fade, unchanged for the high one.
    const auto target = constantSpectrum (4.0f), source = constantSpectrum (1.0f);
    std::vector<float> curve (size);
    MatchCurveSettings s;
    // lowsHz is the frequency of bin 200, so the fade starts at bin 100. highsHz is bin 3000, so
    // the fade returns to unity at bin 6000.
    s.lowsHz = static_cast<float> (2.0 * 100 * binHz);
    s.normalisedLows = 0.5f;
    s.highsHz = static_cast<float> (3000 * binHz);
    s.normalisedHighs = 0.5f;
    computeMatchCurve (target.data(), 1, source.data(), 1, s, curve.data());

    EXPECT_EQ (curve[0], 1.0f);
    EXPECT_EQ (curve[100], 1.0f);
    // Just past the low fade's start, the level is above unity.
    EXPECT_GT (curve[101], 1.0f);
    EXPECT_EQ (curve[200], 4.0f);
    EXPECT_EQ (curve[3000], 4.0f);
    EXPECT_LT (curve[3001], 4.0f);
    EXPECT_EQ (curve[6000], 1.0f);
    EXPECT_EQ (curve[8191], 1.0f);
}

TEST (MatchCurve, NoTargetGivesNoCurve)
{
    const auto target = constantSpectrum (2.0f), source = constantSpectrum (1.0f);
    // A target count of 0 or below makes the function return false and zero the whole curve,
    // overwriting the 9.0 fill.
    for (const int targetCount : { 0, -1 })
    {
        std::vector<float> curve (size, 9.0f);
        EXPECT_FALSE (
            computeMatchCurve (target.data(), targetCount, source.data(), 4, MatchCurveSettings {}, curve.data()));
        for (const float v : curve)
            ASSERT_EQ (v, 0.0f);
    }
}

TEST (MatchCurve, MirrorAndNyquistComeFromTheLowerHalf)
{
    // A ramp whose upper half and Nyquist bin disagree with the lower half.
    std::vector<float> target (size), source (size, 1.0f);
    // The lower half rises as 1 + i; the upper half and the Nyquist bin hold 1e6, which must never
    // reach the curve.
    for (int i = 0; i < size; ++i)
        target[(size_t) i] = i < 8192 ? 1.0f + static_cast<float> (i) : 1.0e6f;

    std::vector<float> curve (size);
    ASSERT_TRUE (computeMatchCurve (target.data(), 1, source.data(), 1, MatchCurveSettings {}, curve.data()));
    for (int i = 0; i < 8192; ++i)
    {
        ASSERT_EQ (curve[(size_t) i], 1.0f + static_cast<float> (i));
        if (i >= 1)
        {
            ASSERT_EQ (curve[(size_t) (size - i)], curve[(size_t) i]);
        }
    }
    // Bin 8192 copies bin 8191, so it reads 1 + 8191 = 8192.
    EXPECT_EQ (curve[8192], 8192.0f);
}

TEST (MatchCurve, ZeroSourceBinIsNotGuarded)
{
    auto source = constantSpectrum (1.0f);
    // Dividing by a zero source bin gives +infinity at that bin only; its neighbours keep 2.
    source[100] = 0.0f;
    const auto target = constantSpectrum (2.0f);
    std::vector<float> curve (size);
    ASSERT_TRUE (computeMatchCurve (target.data(), 1, source.data(), 1, MatchCurveSettings {}, curve.data()));
    EXPECT_EQ (curve[100], std::numeric_limits<float>::infinity());
    EXPECT_EQ (curve[99], 2.0f);
}
