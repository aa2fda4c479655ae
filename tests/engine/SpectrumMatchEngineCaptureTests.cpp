// The worker's frame analysis: window, transform, scaling, gates, guards.

#include "EngineTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <limits>

using namespace enginetest;

namespace
{
constexpr int frameLength = 16384;
constexpr double pi = 3.141592653589793;

// Feeds one frame of x right after a ring reset and lets the worker take it.
void captureOneFrame (SpectrumMatchEngine& engine, const std::vector<float>& x)
{
    // Resetting the ring first makes the frame start at sample 0, so the window lines up with
    // x[0]. Four 4096-sample blocks fill exactly one 16384-sample frame, and the worker pass then
    // analyses it.
    engine.resetAnalysisPosition();
    processInBlocks (engine, { x }, 4096);
    engine.runWorkerPass();
}

// The first worker pass takes the rebuild that construction leaves pending. Capture then starts on
// the target side, so every test here reads the target sum.
std::unique_ptr<SpectrumMatchEngine> makeCapturingEngine()
{
    auto engine = makeManualEngine();
    applyProcessorDefaults (*engine);
    engine->runWorkerPass();
    engine->startCapture (SpectrumSide::target);
    return engine;
}

// The returned count is how many frames the target sum holds. The vector has room for all
// frameLength bins, because the sum covers the mirrored half too.
std::vector<float> targetSum (SpectrumMatchEngine& engine, int& count)
{
    std::vector<float> sum ((size_t) frameLength);
    count = engine.copySpectrumSum (SpectrumSide::target, sum.data());
    return sum;
}

// This is a three-term cosine window over denominator 16383, so sample 0 and sample 16383 get the
// same weight: 0.54 - 0.46 + 0.08 = 0.16.
double windowValue (int i)
{
    return 0.54 - 0.46 * std::cos (2.0 * pi * i / 16383.0) + 0.08 * std::cos (4.0 * pi * i / 16383.0);
}

double windowSum()
{
    // Sum over i of cos(2 pi m i / 16383) for i = 0..16383 is 1 (one extra
    // sample past a whole number of periods).
    return 0.54 * frameLength - 0.46 + 0.08;
}

// A constant puts all its energy in bin 0, and that bin's magnitude is c times the window sum,
// scaled by 1/8192. Worked through: windowSum = 8847.36 - 0.38 = 8846.98, and 0.25 * 8846.98 /
// 8192 ≈ 0.27.
TEST (FrameAnalysis, ConstantGivesTheWindowSumAtBinZero)
{
    auto engine = makeCapturingEngine();
    const float c = 0.25f;
    captureOneFrame (*engine, std::vector<float> ((size_t) frameLength, c));

    int count = 0;
    const auto sum = targetSum (*engine, count);
    // One frame must have been accepted, or the sum would be empty or doubled.
    ASSERT_EQ (count, 1);
    EXPECT_NEAR (sum[0], c * windowSum() / 8192.0, 1e-5 * sum[0]);
}

// A cosine exactly on bin 1000 splits into two equal halves, one at bin 1000 and one at its mirror
// 16384 - 1000. Each half is amplitude/2 times the window sum over 8192, here 0.25 * 8846.98 /
// 8192 ≈ 0.27.
TEST (FrameAnalysis, BinCentredCosineGivesHalfTheWindowSumAtItsBinAndMirror)
{
    auto engine = makeCapturingEngine();
    const int bin = 1000;
    const double amplitude = 0.5;
    std::vector<float> x ((size_t) frameLength);
    for (int i = 0; i < frameLength; ++i)
        x[(size_t) i] = (float) (amplitude * std::cos (2.0 * pi * bin * i / frameLength));
    captureOneFrame (*engine, x);

    int count = 0;
    const auto sum = targetSum (*engine, count);
    ASSERT_EQ (count, 1);
    const double expected = amplitude * 0.5 * windowSum() / 8192.0;
    EXPECT_NEAR (sum[bin], expected, 1e-4 * expected);
    EXPECT_NEAR (sum[frameLength - bin], expected, 1e-4 * expected);
    // Bin 1010 is well outside the window's main lobe, so its leakage must stay below a thousandth
    // of the peak.
    EXPECT_LT (sum[bin + 10], 1e-3 * expected);
}

TEST (FrameAnalysis, MatchesANaiveDftOfTheWindowedFrame)
{
    auto engine = makeCapturingEngine();
    juce::Random random (42);
    std::vector<float> x ((size_t) frameLength);
    for (auto& v : x)
        v = random.nextFloat() - 0.5f;
    captureOneFrame (*engine, x);

    int count = 0;
    const auto sum = targetSum (*engine, count);
    ASSERT_EQ (count, 1);

    // The chosen bins cover both ends, the bins around 8192 and arbitrary ones in between, because
    // the engine's sum keeps all 16384 bins.
    for (int bin : { 0, 1, 2, 3, 100, 2047, 5000, 8191, 8192, 8193, 12345, 16383 })
    {
        std::complex<double> acc = 0.0;
        for (int i = 0; i < frameLength; ++i)
            acc += (double) x[(size_t) i] * windowValue (i)
                   * std::polar (1.0, -2.0 * pi * (double) ((long long) bin * i % frameLength) / frameLength);
        // The reference gets the same 1/8192 scaling as the engine, and is checked with an
        // absolute tolerance.
        EXPECT_NEAR (sum[(size_t) bin], std::abs (acc) / 8192.0, 1e-6) << "bin " << bin;
    }
}

std::vector<float> steadyLevel (double levelDb)
{
    // Minus infinity gives amplitude 0, a silent frame. Any other level becomes the linear
    // amplitude 10^(dB/20), held for the whole frame.
    const float amplitude = std::isinf (levelDb) ? 0.0f : (float) std::pow (10.0, levelDb / 20.0);
    return std::vector<float> ((size_t) frameLength, amplitude);
}

// Tracing the table from the start of -90: -50 gives -82, which is raised to -70. -89 gives
// -70.19, raised to -70. -91 is rejected. -10 gives -58, and -10 again gives -48.4. -70 is
// rejected because it is 21.6 dB below the gate. -60 gives -48.516. Silence is rejected.
TEST (FrameAnalysis, AdaptiveGateSequence)
{
    struct Step
    {
        double levelDb; // -inf: silence
        bool accepted;
    };
    const double silence = -std::numeric_limits<double>::infinity();
    const Step steps[] = {
        { -90.2, false },                     // at or below -90 dB: never
        { silence, false },                   // silence never counts
        { -50.0, true },                      // gate: 0.8 * -90 + 0.2 * -50 = -82, raised to -70
        { -89.0, true },                      // within 20 dB of -70
        { -91.0, false },   { -10.0, true },  // gate rises by a fifth of the distance
        { -10.0, true },    { -70.0, false }, // more than 20 dB below the gate
        { -60.0, true },                      // falls by a hundredth of the distance
        { silence, false },
    };

    auto engine = makeCapturingEngine();
    float expectedGate = -90.0f;
    int expectedCount = 0;

    for (const auto& step : steps)
    {
        captureOneFrame (*engine, steadyLevel (step.levelDb));

        if (step.accepted)
        {
            const auto level = (float) step.levelDb;
            // This models the engine's gate update. A louder accepted level pulls the gate up by
            // 20% of the gap, while a quieter one pulls it down by only 1%.
            expectedGate =
                level > expectedGate ? expectedGate * 0.8f + level * 0.2f : expectedGate * 0.99f + level * 0.01f;
            // The gate never sits below -70, even though the tracker starts at -90.
            expectedGate = std::max (expectedGate, -70.0f);
            ++expectedCount;
        }

        int count = 0;
        const auto sum = targetSum (*engine, count);
        EXPECT_EQ (count, expectedCount) << "level " << step.levelDb;
        // A tolerance of 0.01 dB absorbs float rounding in the repeated smoothing.
        EXPECT_NEAR (engine->getGateDb (SpectrumSide::target), expectedGate, 0.01) << "level " << step.levelDb;
    }

    // The other side's gate never moved.
    EXPECT_EQ (engine->getGateDb (SpectrumSide::source), -90.0f);
}

// The test runs once each for NaN, plus infinity and minus infinity.
class NonFiniteInput : public ::testing::TestWithParam<float>
{
};

TEST_P (NonFiniteInput, APoisonedFrameIsDroppedAndTheCaptureGoesOn)
{
    auto engine = makeCapturingEngine();
    // Live is switched on so that each accepted frame also enters the live history, which is
    // checked at the end.
    engine->setNormalisedParameter (ParameterIndex::live, 1.0);
    engine->startCapture (SpectrumSide::target);

    // 0.1 (-20 dB) with one bad sample at 5000: the frames that hold it (the
    // first three) are dropped, later ones count.
    const int total = frameLength + 6 * 2048;
    std::vector<float> x ((size_t) total, 0.1f);
    x[5000] = GetParam();

    std::vector<int> counts;
    processInBlocks (*engine, { x }, 2048,
                     [&] (int fed)
                     {
                         engine->runWorkerPass();
                         // A count is recorded only once a full frame could have been taken. That
                         // gives seven entries, one per 2048-sample block.
                         if (fed >= frameLength)
                         {
                             int count = 0;
                             targetSum (*engine, count);
                             counts.push_back (count);
                         }
                     });

    EXPECT_EQ (counts, (std::vector<int> { 0, 0, 0, 1, 2, 3, 4 }));
    int count = 0;
    for (float v : targetSum (*engine, count))
        ASSERT_TRUE (std::isfinite (v));
    EXPECT_EQ (engine->getLiveSpectrumCount(), 4);
    // Only finite -20 dB frames reached the tracker, so the gate rose above its -70 floor.
    EXPECT_GT (engine->getGateDb (SpectrumSide::target), -70.0f); // the level tracker recovered
}

INSTANTIATE_TEST_SUITE_P (Values, NonFiniteInput,
                          ::testing::Values (std::numeric_limits<float>::quiet_NaN(),
                                             std::numeric_limits<float>::infinity(),
                                             -std::numeric_limits<float>::infinity()));

TEST (FrameAnalysis, EveryTakenFrameMovesTheCounterAndACaptureRequestsARebuild)
{
    auto engine = makeManualEngine();
    // This worker pass takes the rebuild that construction leaves pending, so any later pending
    // rebuild comes from what follows.
    engine->runWorkerPass();
    engine->setNormalisedParameter (ParameterIndex::live, 1.0);
    const int counter = engine->getUpdateCounter();

    captureOneFrame (*engine, steadyLevel (-20.0));
    EXPECT_EQ (engine->getUpdateCounter(), counter + 1);
    // Without a capture, a taken frame moves only the counter and requests no rebuild.
    EXPECT_FALSE (engine->isRebuildPending());

    // During a capture: the frame (even a rejected one) and the rebuild.
    engine->startCapture (SpectrumSide::source);
    // At -100 dB the frame is below the -90 floor and so is rejected. The worker pass inside
    // captureOneFrame has already taken the requested rebuild, so none is left pending.
    captureOneFrame (*engine, steadyLevel (-100.0));
    EXPECT_EQ (engine->getUpdateCounter(), counter + 3);
    EXPECT_FALSE (engine->isRebuildPending());
}
} // namespace
