// The worker thread survives exceptions (here: memory running out) in its
// frame analysis and its rebuild: what it had published stays, the audio
// keeps playing through it, and the next request succeeds.

#include "EngineTestSupport.h"

#include "AllocationCounter.h"

#include <gtest/gtest.h>

using namespace enginetest;

namespace
{
// Every array of a 16384-bin spectrum or frame is at least this large; the
// test's own vectors stay below it.
constexpr std::size_t spectrumBytes = 16384 * sizeof (float);

TEST (WorkerFailure, AFailedRebuildKeepsTheResponsesAndConvolversAndTheNextRequestRebuilds)
{
    auto engine = makeRunningEngine();
    setMatchingSpectra (*engine);
    engine->setNormalisedParameter (ParameterIndex::audition, 1.0);
    ASSERT_TRUE (waitForRebuilds (*engine));
    const auto live = engine->getLiveImpulseResponse();
    const auto exported = engine->getExportImpulseResponse();
    ASSERT_EQ (live.size(), 8192u);
    const int pairs = engine->getInstalledConvolverPairs();

    {
        const alloccount::ScopedFailingLargeAllocations failing (spectrumBytes);
        const auto failuresBefore = alloccount::failedAllocations();
        setMatchingSpectra (*engine, 3.0f);
        ASSERT_TRUE (waitForRebuilds (*engine));
        EXPECT_GT (alloccount::failedAllocations(), failuresBefore);
    }

    EXPECT_EQ (engine->getLiveImpulseResponse(), live);
    EXPECT_EQ (engine->getExportImpulseResponse(), exported);
    EXPECT_EQ (engine->getInstalledConvolverPairs(), pairs);

    const auto x = noise (3000, 21);
    expectClose (processInBlocks (*engine, { x }, 256)[0], directConvolution (x, live), 2e-4);

    engine->requestRebuild();
    ASSERT_TRUE (waitForRebuilds (*engine));
    EXPECT_EQ (engine->getLiveImpulseResponse().size(), 8192u);
    EXPECT_NE (engine->getLiveImpulseResponse(), live);
    EXPECT_GT (engine->getInstalledConvolverPairs(), pairs);
}

TEST (WorkerFailure, FramesThatFailToBeAnalysedAreLostAndCaptureGoesOnAfterwards)
{
    auto engine = makeRunningEngine();
    engine->startCapture (SpectrumSide::target);
    const auto x = noise (512, 22);
    juce::AudioBuffer<float> block (1, 512);
    const auto feedFrames = [&]
    {
        for (int done = 0; done < 16384 + 2048; done += 512)
        {
            block.copyFrom (0, 0, x.data(), 512);
            engine->processAudio (block);
        }
    };
    std::vector<float> sum (16384);

    {
        const alloccount::ScopedFailingLargeAllocations failing (spectrumBytes);
        const auto failuresBefore = alloccount::failedAllocations();
        feedFrames();
        ASSERT_TRUE (waitUntil ([&] { return alloccount::failedAllocations() > failuresBefore; }));
        EXPECT_EQ (engine->copySpectrumSum (SpectrumSide::target, sum.data()), 0);
    }

    feedFrames();
    ASSERT_TRUE (waitUntil ([&] { return engine->copySpectrumSum (SpectrumSide::target, sum.data()) > 0; }));
    engine->stopCapture();
}
} // namespace
