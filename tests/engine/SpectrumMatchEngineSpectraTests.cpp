// The engine's spectrum operations: set, swap, clear, WAV analysis and the
// live average.

#include "EngineTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <ostream>

using namespace enginetest;

namespace
{
// One table row: the side that receives a vector of `size` values, and whether the engine must
// take it.
struct SetCase
{
    // Used both as the suffix of the instance name and by PrintTo.
    const char* name;
    SpectrumSide side;
    size_t size;
    bool accepted;
};

// GoogleTest finds this by argument-dependent lookup and prints a failing parameter as its name
// instead of as raw bytes.
void PrintTo (const SetCase& c, std::ostream* os)
{
    *os << c.name;
}

class SetSpectrum : public ::testing::TestWithParam<SetCase>
{
};

// Each row preloads its side with a sum of 5s at count 7, then offers `c.size` values. Only a size
// of exactly 8192 is taken. An accepted vector fills bins 0 to 8191 directly and bins `bins - i`
// by mirror, and bin 8192 repeats the value of bin 8191. Any other size leaves the preloaded sum
// and count as they were.
TEST_P (SetSpectrum, TakesExactly8192ValuesMirroredWithNyquistFromBin8191)
{
    const auto c = GetParam();
    auto engine = makeQuietEngine();

    // A side with a previous spectrum and count.
    std::vector<float> previous ((size_t) bins, 5.0f);
    // A known non-empty state with count 7, so a rejected set can be told apart from one that
    // clears or overwrites.
    engine->restoreSpectrumSum (c.side, previous.data(), 7);
    // Setting a spectrum must leave the update counter where it was, unlike swap and clear, which
    // advance it by one.
    const int counter = engine->getUpdateCounter();

    std::vector<float> values (c.size);
    // Values 1 + i are distinct and nonzero, so a shifted or wrongly mirrored index makes an exact
    // comparison fail. For example, values[1] is 2 and must appear at both bin 1 and bin bins - 1.
    for (size_t i = 0; i < c.size; ++i)
        values[i] = 1.0f + (float) i;
    if (c.side == SpectrumSide::target)
        engine->setTargetSpectrum (values);
    else
        engine->setSourceSpectrum (values);

    int count = 0;
    // sumOf returns the side's summed spectrum and writes its count through the reference.
    const auto sum = sumOf (*engine, c.side, count);
    EXPECT_EQ (engine->getUpdateCounter(), counter);

    if (! c.accepted)
    {
        EXPECT_EQ (sum, previous);
        EXPECT_EQ (count, 7);
        EXPECT_FALSE (engine->isRebuildPending());
        return;
    }

    // The accepted vector replaces the sum outright: the count becomes 1, not 7 + 1, and a rebuild
    // is requested.
    EXPECT_EQ (count, 1);
    EXPECT_TRUE (engine->isRebuildPending());
    for (int i = 0; i < 8192; ++i)
        ASSERT_EQ (sum[(size_t) i], values[(size_t) i]) << i;
    // Starts at 1 because bin 0 has no mirror partner.
    for (int i = 1; i < 8192; ++i)
        ASSERT_EQ (sum[(size_t) (bins - i)], values[(size_t) i]) << i;
    EXPECT_EQ (sum[8192], values[8191]);

    // The other side is untouched.
    const auto other =
        sumOf (*engine, c.side == SpectrumSide::target ? SpectrumSide::source : SpectrumSide::target, count);
    EXPECT_EQ (count, 0);
}

// Each side gets the one accepted size plus one size below it and one above it. The lambda turns
// each row's name into the instance name.
INSTANTIATE_TEST_SUITE_P (Table, SetSpectrum,
                          ::testing::Values (SetCase { "Target8191", SpectrumSide::target, 8191, false },
                                             SetCase { "Target8192", SpectrumSide::target, 8192, true },
                                             SetCase { "Target8193", SpectrumSide::target, 8193, false },
                                             SetCase { "Source8191", SpectrumSide::source, 8191, false },
                                             SetCase { "Source8192", SpectrumSide::source, 8192, true },
                                             SetCase { "Source8193", SpectrumSide::source, 8193, false }),
                          [] (const auto& info) { return std::string (info.param.name); });

TEST (SpectraOperations, ALoadedSourceAfterAClearStillGivesACurve)
{
    // With the old rule bin 8192 of a cleared side stayed 0 and made the
    // ratio infinite there.
    auto engine = makeQuietEngine();
    engine->setTargetSpectrum (ramp8192 (1.0f));
    engine->clearSpectrum (SpectrumSide::source);
    engine->setSourceSpectrum (ramp8192 (2.0f));
    // After one worker pass the curve must exist and be finite in every bin, and the live response
    // must hold 8192 samples.
    engine->runWorkerPass();

    std::vector<float> curve ((size_t) bins);
    ASSERT_TRUE (engine->copyMatchCurve (curve.data()));
    for (float v : curve)
        ASSERT_TRUE (std::isfinite (v));
    EXPECT_EQ (engine->getLiveImpulseResponse().size(), 8192u);
}

TEST (SpectraOperations, SwapTwiceRestoresSumsAndCountsAndMovesTheCounterEachTime)
{
    auto engine = makeQuietEngine();
    engine->setTargetSpectrum (ramp8192 (1.0f));
    std::vector<float> source ((size_t) bins, 3.0f);
    // The two counts differ (target 1 from the set, source 4), so a swap that exchanged sums but
    // not counts would be caught.
    engine->restoreSpectrumSum (SpectrumSide::source, source.data(), 4);

    int targetCount = 0, sourceCount = 0;
    const auto target0 = sumOf (*engine, SpectrumSide::target, targetCount);
    const auto source0 = sumOf (*engine, SpectrumSide::source, sourceCount);
    const int counter = engine->getUpdateCounter();

    // Each swap advances the counter by exactly one and requests a rebuild.
    engine->swapSpectra();
    EXPECT_EQ (engine->getUpdateCounter(), counter + 1);
    EXPECT_TRUE (engine->isRebuildPending());
    int count = 0;
    EXPECT_EQ (sumOf (*engine, SpectrumSide::target, count), source0);
    EXPECT_EQ (count, 4);
    EXPECT_EQ (sumOf (*engine, SpectrumSide::source, count), target0);
    EXPECT_EQ (count, 1);

    // A second swap returns both sums and counts to where they started.
    engine->swapSpectra();
    EXPECT_EQ (engine->getUpdateCounter(), counter + 2);
    EXPECT_EQ (sumOf (*engine, SpectrumSide::target, count), target0);
    EXPECT_EQ (count, targetCount);
    EXPECT_EQ (sumOf (*engine, SpectrumSide::source, count), source0);
    EXPECT_EQ (count, sourceCount);
}

TEST (SpectraOperations, SwapWithAnEmptySourceLeavesNoCurveAtOnce)
{
    auto engine = makeQuietEngine();
    engine->setTargetSpectrum (ramp8192 (1.0f));
    engine->runWorkerPass();
    std::vector<float> curve ((size_t) bins);
    ASSERT_TRUE (engine->copyMatchCurve (curve.data()));

    // Nothing runs between the swap and the check. The curve disappears at once because the target
    // side is now empty.
    engine->swapSpectra();
    EXPECT_FALSE (engine->copyMatchCurve (curve.data()));
    // The buffer still held the previous curve. A failed copy overwrites it with zeros.
    for (float v : curve)
        ASSERT_EQ (v, 0.0f);
    int count = 0;
    sumOf (*engine, SpectrumSide::target, count);
    EXPECT_EQ (count, 0);
}

TEST (SpectraOperations, ClearEmptiesTheSideResetsItsGateAndRecomputesTheCurve)
{
    auto engine = makeQuietEngine();
    engine->startCapture (SpectrumSide::target);
    // One bins-long block of constant 0.1 is fed in 4096-sample pieces. The worker pass analyses
    // it, which lifts the target gate above its -90 dB floor.
    processInBlocks (*engine, { std::vector<float> ((size_t) bins, 0.1f) }, 4096);
    engine->runWorkerPass();
    engine->stopCapture();
    ASSERT_GT (engine->getGateDb (SpectrumSide::target), -90.0f);
    std::vector<float> curve ((size_t) bins);
    ASSERT_TRUE (engine->copyMatchCurve (curve.data()));

    const int counter = engine->getUpdateCounter();
    engine->clearSpectrum (SpectrumSide::target);

    int count = 0;
    for (float v : sumOf (*engine, SpectrumSide::target, count))
        ASSERT_EQ (v, 0.0f);
    EXPECT_EQ (count, 0);
    EXPECT_EQ (engine->getGateDb (SpectrumSide::target), -90.0f);
    EXPECT_FALSE (engine->copyMatchCurve (curve.data()));
    EXPECT_EQ (engine->getUpdateCounter(), counter + 1);
    EXPECT_TRUE (engine->isRebuildPending());
}

TEST (SpectraOperations, ASideWithACountOfZeroOrLessIsEmpty)
{
    auto engine = makeQuietEngine();
    std::vector<float> ones ((size_t) bins, 1.0f);
    std::vector<float> curve ((size_t) bins);

    // A count of -1 makes the target empty even though its sum holds ones. No curve results,
    // although the source has count 1.
    engine->restoreSpectrumSum (SpectrumSide::target, ones.data(), -1);
    engine->restoreSpectrumSum (SpectrumSide::source, ones.data(), 1);
    engine->computeMatchCurve();
    EXPECT_FALSE (engine->copyMatchCurve (curve.data()));

    // A target with a negative source count is the target alone (no fades).
    engine->restoreSpectrumSum (SpectrumSide::target, ones.data(), 1);
    engine->restoreSpectrumSum (SpectrumSide::source, ones.data(), -3);
    // Lows is set to its maximum, so any shaping applied to a target-only curve would move bin 0
    // away from 1.
    engine->setNormalisedParameter (ParameterIndex::lows, 1.0);
    engine->computeMatchCurve();
    ASSERT_TRUE (engine->copyMatchCurve (curve.data()));
    EXPECT_FLOAT_EQ (curve[0], 1.0f);
}

// A unit impulse has a flat magnitude spectrum, so every bin of the sum comes out as 1 at count 1.
// The 0.5 on channel 1 would change that if the second channel were used.
TEST (SpectraOperations, UnitImpulseWavAtTheEngineRateGivesAllOnes)
{
    auto engine = makeQuietEngine();
    juce::AudioBuffer<float> wav (2, 1000);
    wav.clear();
    wav.setSample (0, 0, 1.0f);
    wav.setSample (1, 0, 0.5f); // other channels do not count
    // The flag true sends the result to the source side, which is the side read back below.
    EXPECT_TRUE (engine->analyseWavToSpectrum (wav, 48000.0, true));

    int count = 0;
    const auto sum = sumOf (*engine, SpectrumSide::source, count);
    EXPECT_EQ (count, 1);
    for (float v : sum)
        ASSERT_FLOAT_EQ (v, 1.0f);
    EXPECT_TRUE (engine->isRebuildPending());
}

TEST (SpectraOperations, UnusableWavInputLeavesTheSideAlone)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();

    // NaN, infinity, zero and a negative rate are rejected, and so are 999 and 768001. Whether the
    // rates just inside these values are accepted is not tested here.
    for (double rate : { nan, inf, 0.0, 999.0, 768001.0, -48000.0 })
    {
        SCOPED_TRACE (rate);
        // A fresh engine per rate, so one rejection cannot hide behind another.
        auto engine = makeQuietEngine();
        juce::AudioBuffer<float> wav (1, 100);
        wav.clear();
        wav.setSample (0, 0, 1.0f);
        EXPECT_FALSE (engine->analyseWavToSpectrum (wav, rate, false));
        int count = 0;
        sumOf (*engine, SpectrumSide::target, count);
        EXPECT_EQ (count, 0);
        EXPECT_FALSE (engine->isRebuildPending());
    }

    auto engine = makeQuietEngine();
    // A default-constructed buffer has no channels.
    juce::AudioBuffer<float> noChannels;
    EXPECT_FALSE (engine->analyseWavToSpectrum (noChannels, 48000.0, false));
    int count = 0;
    sumOf (*engine, SpectrumSide::target, count);
    EXPECT_EQ (count, 0);

    // Finite samples whose spectrum overflows: a state could not restore it.
    juce::AudioBuffer<float> huge (1, 100);
    huge.clear();
    huge.setSample (0, 0, 2.0e19f);
    // The engine from the no-channel check is reused, so the count stays 0 through two rejections
    // in a row.
    EXPECT_FALSE (engine->analyseWavToSpectrum (huge, 48000.0, false));
    sumOf (*engine, SpectrumSide::target, count);
    EXPECT_EQ (count, 0);
    EXPECT_FALSE (engine->isRebuildPending());
}

TEST (SpectraOperations, AverageOfOneLiveSpectrumIsThatSpectrumSmoothed)
{
    auto engine = makeQuietEngine();
    // With live on, a captured frame also enters the live history. Smooth is 0.5, so the smoothing
    // step has an effect to compare against.
    engine->setNormalisedParameter (ParameterIndex::smooth, 0.5);
    engine->setNormalisedParameter (ParameterIndex::live, 1.0);
    engine->startCapture (SpectrumSide::target); // the same frame goes to the target sum

    juce::Random random (3);
    // One bins-long frame of seeded noise in [-0.5, 0.5) gives exactly one live spectrum after one
    // worker pass.
    std::vector<float> x ((size_t) bins);
    for (auto& v : x)
        v = random.nextFloat() - 0.5f;
    processInBlocks (*engine, { x }, 4096);
    engine->runWorkerPass();
    ASSERT_EQ (engine->getLiveSpectrumCount(), 1);

    int count = 0;
    const auto spectrum = sumOf (*engine, SpectrumSide::target, count);
    ASSERT_EQ (count, 1);

    // Both buffers start at -1, so any bin that smoothSpectrum or averageLiveSpectra leaves
    // unwritten stays visibly -1.
    std::vector<float> expected ((size_t) bins, -1.0f), actual ((size_t) bins, -1.0f);
    engine->smoothSpectrum (spectrum.data(), expected.data());
    // Averaging a one-entry history must equal, bin for bin, smoothing that one spectrum.
    engine->averageLiveSpectra (actual.data());
    EXPECT_EQ (actual, expected);
    EXPECT_EQ (actual[8192], -1.0f); // left as the caller had it
}

TEST (SpectraOperations, AverageOfAnEmptyHistoryIsNaN)
{
    auto engine = makeQuietEngine();
    std::vector<float> out ((size_t) bins, 0.0f);
    // With no live spectra yet the average is NaN. Only bin 100 is checked.
    engine->averageLiveSpectra (out.data());
    EXPECT_TRUE (std::isnan (out[100]));
}

} // namespace
