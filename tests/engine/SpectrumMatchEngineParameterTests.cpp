// The engine's reaction to each parameter: derived settings, rebuild
// requests, the live history and the ring.

#include "EngineTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <ostream>

using namespace enginetest;

namespace
{
// Every setting starts at normalised 0. This gives IR length 1024, rate 44100, gains of 0.001 and
// both switches off. Construction also moves the counter twice and leaves a rebuild pending.
TEST (EngineParameters, ConstructionLeavesTheMeaningsOfZero)
{
    auto engine = makeManualEngine();

    EXPECT_EQ (engine->getUpdateCounter(), 2);
    EXPECT_TRUE (engine->isRebuildPending());
    EXPECT_EQ (engine->getIrLength(), 1024);
    EXPECT_EQ (engine->getIrSampleRate(), 44100);
    EXPECT_FLOAT_EQ (engine->getGain (SpectrumSide::target), 0.001f);
    EXPECT_FLOAT_EQ (engine->getGain (SpectrumSide::source), 0.001f);
    EXPECT_FALSE (engine->isAuditionOn());
    EXPECT_FALSE (engine->isLiveSpectrumOn());
    EXPECT_EQ (engine->getSampleRate(), 48000);
    EXPECT_FALSE (engine->hasConvolvers());
}

TEST (EngineParameters, GainsAreLinearFromDecibels)
{
    auto engine = makeManualEngine();
    engine->setNormalisedParameter (ParameterIndex::gainTarget, 1.0);
    engine->setNormalisedParameter (ParameterIndex::gainSource, 0.5);
    EXPECT_FLOAT_EQ (engine->getGain (SpectrumSide::target), 1000.0f);
    EXPECT_FLOAT_EQ (engine->getGain (SpectrumSide::source), 1.0f);
}

// Audition switches on at 0.5 and above. Live needs strictly more than 0.5.
TEST (EngineParameters, SwitchThresholds)
{
    auto engine = makeManualEngine();

    engine->setNormalisedParameter (ParameterIndex::audition, 0.5);
    EXPECT_TRUE (engine->isAuditionOn());
    engine->setNormalisedParameter (ParameterIndex::audition, 0.4999);
    EXPECT_FALSE (engine->isAuditionOn());

    // "Live" keeps its value, and is on only above 0.5.
    engine->setNormalisedParameter (ParameterIndex::live, 0.5);
    EXPECT_FALSE (engine->isLiveSpectrumOn());
    engine->setNormalisedParameter (ParameterIndex::live, 0.5001);
    EXPECT_TRUE (engine->isLiveSpectrumOn());
}

// Each case sets `first`, lets the worker take the resulting rebuild, then sets `second`. It
// records whether that second set alone must request a rebuild.
struct RebuildCase
{
    const char* name;
    int index;
    double first;
    double second;
    bool rebuilds;
};

// Google Test uses this to print a case by its name instead of its raw bytes.
void PrintTo (const RebuildCase& c, std::ostream* os)
{
    *os << c.name;
}

class RebuildRule : public ::testing::TestWithParam<RebuildCase>
{
};

TEST_P (RebuildRule, RequestsARebuildOnlyWhenTheSettingCanChangeTheResult)
{
    const auto c = GetParam();
    auto engine = makeManualEngine();

    engine->setNormalisedParameter (c.index, c.first);
    // Without this pass, the request from the first set would still be pending and would hide the
    // result of the second.
    engine->runWorkerPass(); // takes the pending rebuild
    ASSERT_FALSE (engine->isRebuildPending());

    engine->setNormalisedParameter (c.index, c.second);
    EXPECT_EQ (engine->isRebuildPending(), c.rebuilds);
    // The cache must hold the new value whether or not a rebuild follows.
    EXPECT_FLOAT_EQ (engine->getNormalisedParameter (c.index), (float) c.second);
}

// Continuous settings request a rebuild even when set to the same value. Choice settings request
// one only when the chosen step changes: for IR length, 0.3 and 0.4999 share a step but 0.5 does
// not. The three switches never request one.
INSTANTIATE_TEST_SUITE_P (
    Table, RebuildRule,
    ::testing::Values (RebuildCase { "SmoothSameValue", ParameterIndex::smooth, 0.3, 0.3, true },
                       RebuildCase { "LowsSameValue", ParameterIndex::lows, 0.3, 0.3, true },
                       RebuildCase { "HighsSameValue", ParameterIndex::highs, 0.3, 0.3, true },
                       RebuildCase { "AmountSameValue", ParameterIndex::amount, 0.3, 0.3, true },
                       RebuildCase { "GainTargetSameValue", ParameterIndex::gainTarget, 0.3, 0.3, true },
                       RebuildCase { "GainSourceSameValue", ParameterIndex::gainSource, 0.3, 0.3, true },
                       RebuildCase { "IrLengthSameChoice", ParameterIndex::irLength, 0.3, 0.4999, false },
                       RebuildCase { "IrLengthNewChoice", ParameterIndex::irLength, 0.3, 0.5, true },
                       RebuildCase { "SampleRateSameChoice", ParameterIndex::sampleRate, 0.25, 0.45, false },
                       RebuildCase { "SampleRateNewChoice", ParameterIndex::sampleRate, 0.45, 0.5, true },
                       RebuildCase { "OutputLevelSameChoice", ParameterIndex::outputLevel, 0.6, 0.9, false },
                       RebuildCase { "OutputLevelNewChoice", ParameterIndex::outputLevel, 0.4999, 0.5, true },
                       RebuildCase { "StereoIn", ParameterIndex::stereoIn, 0.0, 1.0, false },
                       RebuildCase { "Audition", ParameterIndex::audition, 0.0, 1.0, false },
                       RebuildCase { "Live", ParameterIndex::live, 0.0, 1.0, false }),
    [] (const auto& info) { return std::string (info.param.name); });

// Out-of-range indices change no cached value, no counter and no rebuild state. Reading one back
// gives 0.
TEST (EngineParameters, IndexOutsideTheTableIsIgnored)
{
    auto engine = makeManualEngine();
    engine->runWorkerPass();
    const int counter = engine->getUpdateCounter();

    engine->setNormalisedParameter (12, 1.0);
    engine->setNormalisedParameter (-1, 1.0);
    engine->setNormalisedParameter (1000, 1.0);

    EXPECT_EQ (engine->getUpdateCounter(), counter);
    EXPECT_FALSE (engine->isRebuildPending());
    for (int i = 0; i < ParameterIndex::count; ++i)
        EXPECT_EQ (engine->getNormalisedParameter (i), 0.0f);
    EXPECT_EQ (engine->getNormalisedParameter (12), 0.0f);
}

// Feeds n samples of a steady signal so that frames come along.
void feedNoise (SpectrumMatchEngine& engine, int n, int blockSize = 2048)
{
    // A fixed seed makes the noise repeatable. Both channels get independent values, and the
    // worker runs after every block so that each full frame is taken at once.
    juce::Random random (7);
    std::vector<std::vector<float>> channels (2, std::vector<float> ((size_t) n));
    for (auto& channel : channels)
        for (auto& x : channel)
            x = random.nextFloat() - 0.5f;
    processInBlocks (engine, channels, blockSize, [&] (int) { engine.runWorkerPass(); });
}

TEST (EngineParameters, SettingLiveEmptiesTheHistoryMovesTheCounterAndRestartsTheRing)
{
    auto engine = makeManualEngine();
    engine->setNormalisedParameter (ParameterIndex::live, 1.0);
    // The first frame completes at 16384 samples, then one more arrives per 2048-sample block,
    // which gives 4 frames.
    feedNoise (*engine, 16384 + 3 * 2048);
    ASSERT_EQ (engine->getLiveSpectrumCount(), 4);

    // Again to the same value: the history empties and the ring restarts.
    const int counter = engine->getUpdateCounter();
    engine->setNormalisedParameter (ParameterIndex::live, 1.0);
    EXPECT_EQ (engine->getUpdateCounter(), counter + 1);
    EXPECT_EQ (engine->getLiveSpectrumCount(), 0);

    std::vector<float> frame (16384);
    // 16383 samples are one short of a full frame, so nothing is waiting yet. The next single
    // sample completes it.
    feedNoise (*engine, 16383);
    EXPECT_EQ (engine->getLiveSpectrumCount(), 0);
    EXPECT_FALSE (engine->takeWaitingFrame (frame.data()));
    feedNoise (*engine, 1);
    EXPECT_EQ (engine->getLiveSpectrumCount(), 1);
}

TEST (EngineParameters, HistoryKeepsTheSixteenNewestSpectraAndLeavesTheSumsAlone)
{
    auto engine = makeManualEngine();
    engine->setNormalisedParameter (ParameterIndex::live, 1.0);
    // 21 frames arrive, but the history keeps only 16. The capture sums stay empty because no
    // capture was started.
    feedNoise (*engine, 16384 + 20 * 2048);
    EXPECT_EQ (engine->getLiveSpectrumCount(), 16);

    std::vector<float> sum (16384);
    EXPECT_EQ (engine->copySpectrumSum (SpectrumSide::target, sum.data()), 0);
    EXPECT_EQ (engine->copySpectrumSum (SpectrumSide::source, sum.data()), 0);
}

TEST (EngineParameters, LiveSetOnTheAudioThreadTakesEffectBeforeTheNextRead)
{
    auto engine = makeManualEngine();
    engine->setNormalisedParameter (ParameterIndex::live, 1.0);
    feedNoise (*engine, 16384 + 2048);
    ASSERT_EQ (engine->getLiveSpectrumCount(), 2);

    // The set runs on a separate thread. Joining it before the read orders the read after the set.
    std::thread audio ([&] { engine->setNormalisedParameter (ParameterIndex::live, 0.0); });
    audio.join();
    EXPECT_EQ (engine->getLiveSpectrumCount(), 0);
}

TEST (EngineParameters, ApplyAllParametersReappliesTheCache)
{
    auto engine = makeManualEngine();
    engine->setNormalisedParameter (ParameterIndex::live, 1.0);
    engine->setNormalisedParameter (ParameterIndex::irLength, 0.6);
    feedNoise (*engine, 16384);
    ASSERT_EQ (engine->getLiveSpectrumCount(), 1);
    ASSERT_FALSE (engine->isRebuildPending());

    const int counter = engine->getUpdateCounter();
    // Every cached value is applied again, so live re-empties the history and the choice settings
    // request a rebuild. The counter moves once.
    engine->applyAllParameters();

    EXPECT_EQ (engine->getUpdateCounter(), counter + 1);
    EXPECT_TRUE (engine->isRebuildPending());
    EXPECT_EQ (engine->getLiveSpectrumCount(), 0);
    EXPECT_TRUE (engine->isLiveSpectrumOn());
    // Normalised 0.6 selects the 4096 step. The cached value itself stays 0.6, as the next line
    // checks.
    EXPECT_EQ (engine->getIrLength(), 4096);
    EXPECT_FLOAT_EQ (engine->getNormalisedParameter (ParameterIndex::irLength), 0.6f);
}
} // namespace
