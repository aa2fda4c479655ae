// The audio thread's analysis feed: mono mix, ring, frame hand-over.

#include "EngineTestSupport.h"

#include <gtest/gtest.h>

using namespace enginetest;

namespace
{
constexpr int frameLength = 16384;
constexpr int hop = 2048;

// Sample t of the ramp fixture (t counted from the ring reset) is t + 1, so a
// frame's first sample tells where it starts; exact in float up to 2^24.
std::vector<float> ramp (int n, float scale = 1.0f)
{
    std::vector<float> x ((size_t) n);
    for (int t = 0; t < n; ++t)
        x[(size_t) t] = scale * (float) (t + 1);
    return x;
}

// End (exclusive, counted from the reset) of the last frame completed within
// the first `fed` samples, or 0 when none.
int lastFrameEnd (int fed)
{
    if (fed < frameLength)
        return 0;
    return frameLength + ((fed - frameLength) / hop) * hop;
}

class Framing : public ::testing::TestWithParam<int> {};

TEST_P (Framing, FirstFrameAfter16384SamplesThenEvery2048WhateverTheBlockSize)
{
    const int blockSize = GetParam();
    auto engine = makeManualEngine();
    engine->setNormalisedParameter (ParameterIndex::live, 1.0); // feeds the analysis, resets the ring

    const int total = std::max (frameLength + 12 * hop, 2 * blockSize + 3000);
    const auto input = ramp (total);
    std::vector<float> frame ((size_t) frameLength);
    int previousEnd = 0;
    int framesSeen = 0;

    processInBlocks (*engine, { input }, blockSize, [&] (int fed) {
        const int end = lastFrameEnd (fed);
        const bool expectFrame = end != previousEnd;
        ASSERT_EQ (engine->takeWaitingFrame (frame.data()), expectFrame) << "after " << fed << " samples";
        if (expectFrame)
        {
            // Several frames completed in one block: only the last one waits.
            for (int i = 0; i < frameLength; ++i)
                ASSERT_EQ (frame[(size_t) i], (float) (end - frameLength + i + 1)) << "sample " << i;
            ++framesSeen;
        }
        previousEnd = end;
    });

    EXPECT_GT (framesSeen, 0);
}

INSTANTIATE_TEST_SUITE_P (BlockSizes, Framing, ::testing::Values (1, 63, 2048, 8192, 20000, 50000));

TEST (Framing, ABlockCompletingFourFramesLeavesTheLast)
{
    auto engine = makeManualEngine();
    engine->setNormalisedParameter (ParameterIndex::live, 1.0);
    const auto input = ramp (frameLength + 8192);
    std::vector<float> frame ((size_t) frameLength);

    juce::AudioBuffer<float> first (1, frameLength);
    first.copyFrom (0, 0, input.data(), frameLength);
    engine->processAudio (first);

    // Ring at 14336: 8192 more samples complete four frames.
    juce::AudioBuffer<float> second (1, 8192);
    second.copyFrom (0, 0, input.data() + frameLength, 8192);
    engine->processAudio (second);

    ASSERT_TRUE (engine->takeWaitingFrame (frame.data()));
    EXPECT_EQ (frame[0], (float) (8192 + 1));
    EXPECT_EQ (frame[frameLength - 1], (float) (frameLength + 8192));
    EXPECT_FALSE (engine->takeWaitingFrame (frame.data()));
}

struct MixCase
{
    const char* name;
    int channels;
    bool stereoIn;
    float expectedScale; // of channel 0's ramp
};

class MonoMix : public ::testing::TestWithParam<MixCase> {};

TEST_P (MonoMix, StereoInSumsEveryChannelOtherwiseChannelZero)
{
    const auto c = GetParam();
    auto engine = makeManualEngine();
    engine->setNormalisedParameter (ParameterIndex::stereoIn, c.stereoIn ? 1.0 : 0.0);
    engine->setNormalisedParameter (ParameterIndex::live, 1.0);

    std::vector<std::vector<float>> channels;
    for (int ch = 0; ch < c.channels; ++ch)
        channels.push_back (ramp (frameLength, (float) (ch + 1))); // channel k carries (k + 1) times the ramp

    processInBlocks (*engine, channels, 4096);

    std::vector<float> frame ((size_t) frameLength);
    ASSERT_TRUE (engine->takeWaitingFrame (frame.data()));
    for (int i = 0; i < frameLength; i += 97)
        ASSERT_EQ (frame[(size_t) i], c.expectedScale * (float) (i + 1)) << "sample " << i;
}

INSTANTIATE_TEST_SUITE_P (Table, MonoMix,
                          ::testing::Values (MixCase { "StereoOn", 2, true, 3.0f },
                                             MixCase { "StereoOff", 2, false, 1.0f },
                                             MixCase { "ThreeChannelsOn", 3, true, 6.0f },
                                             MixCase { "MonoBufferStereoOn", 1, true, 1.0f }),
                          [] (const auto& info) { return std::string (info.param.name); });

TEST (Framing, NoFrameWithoutCaptureOrLive)
{
    auto engine = makeManualEngine();
    processInBlocks (*engine, { ramp (3 * frameLength) }, 1000);
    std::vector<float> frame ((size_t) frameLength);
    EXPECT_FALSE (engine->takeWaitingFrame (frame.data()));
}

TEST (Framing, AResetRequestRestartsTheRingAtTheNextBlock)
{
    auto engine = makeManualEngine();
    engine->setNormalisedParameter (ParameterIndex::live, 1.0);
    std::vector<float> frame ((size_t) frameLength);

    processInBlocks (*engine, { ramp (10000) }, 10000);
    engine->resetAnalysisPosition();

    // The ring starts again: 16383 samples complete nothing, one more does.
    const auto input = ramp (frameLength);
    processInBlocks (*engine, { std::vector<float> (input.begin(), input.end() - 1) }, 5000);
    EXPECT_FALSE (engine->takeWaitingFrame (frame.data()));
    processInBlocks (*engine, { std::vector<float> (1, input.back()) }, 1);
    ASSERT_TRUE (engine->takeWaitingFrame (frame.data()));
    EXPECT_EQ (frame[0], 1.0f);
}

TEST (Framing, AResetDiscardsAWaitingFrame)
{
    // Loud audio before a capture click must not reach the side it starts.
    auto engine = makeManualEngine();
    applyProcessorDefaults (*engine);
    engine->runWorkerPass();

    engine->startCapture (SpectrumSide::source);
    std::vector<float> loud ((size_t) frameLength, 0.5f);
    processInBlocks (*engine, { loud }, 4096); // a source frame now waits

    engine->startCapture (SpectrumSide::target);
    engine->runWorkerPass();

    std::vector<float> sum ((size_t) frameLength);
    EXPECT_EQ (engine->copySpectrumSum (SpectrumSide::target, sum.data()), 0);
    EXPECT_EQ (engine->copySpectrumSum (SpectrumSide::source, sum.data()), 0);
    EXPECT_TRUE (engine->isCapturing (SpectrumSide::target));
    EXPECT_FALSE (engine->isCapturing (SpectrumSide::source));

    // The target's own audio is taken.
    processInBlocks (*engine, { loud }, 4096);
    engine->runWorkerPass();
    EXPECT_EQ (engine->copySpectrumSum (SpectrumSide::target, sum.data()), 1);
}

} // namespace
