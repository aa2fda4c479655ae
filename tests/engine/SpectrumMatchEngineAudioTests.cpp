// The audio thread's share: the analysis feed (mono mix, ring, frame
// hand-over) and, with the real worker thread, auditioning: spectra in,
// convolved audio out.

#include "EngineTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <ostream>

using namespace enginetest;

namespace
{
// Tests the audio thread's two jobs in SpectrumMatchEngine. For the analysis feed, manual engines
// take a ramp whose values mark their own positions; after each block takeWaitingFrame reports
// whether a frame waits and where it started, and lastFrameEnd predicts that from the number of
// samples fed. The mono mix, ring resets and discarding on a capture switch are checked the same
// way. For auditioning, running engines rebuild on their worker, and the output is compared with
// directConvolution by the live response or with the dry input.
constexpr int frameLength = 16384;
// Consecutive frames start 2048 samples apart, so they overlap by 14336 samples and each frame
// after the first needs 2048 new samples.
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
    // For example, fed = 20000 gives 16384 + (3616 / 2048) × 2048 = 18432, and fed = 16383 gives
    // 0.
    return frameLength + ((fed - frameLength) / hop) * hop;
}

class Framing : public ::testing::TestWithParam<int>
{
};

TEST_P (Framing, FirstFrameAfter16384SamplesThenEvery2048WhateverTheBlockSize)
{
    const int blockSize = GetParam();
    auto engine = makeManualEngine();
    engine->setNormalisedParameter (ParameterIndex::live, 1.0); // feeds the analysis, resets the ring

    // The input is at least 16384 + 12 × 2048 = 40960 samples, and for large blocks at least two
    // blocks plus 3000: 50000 gives 103000.
    const int total = std::max (frameLength + 12 * hop, 2 * blockSize + 3000);
    const auto input = ramp (total);
    std::vector<float> frame ((size_t) frameLength);
    int previousEnd = 0;
    int framesSeen = 0;

    processInBlocks (*engine, { input }, blockSize,
                     [&] (int fed)
                     {
                         const int end = lastFrameEnd (fed);
                         // A frame is expected only if the block moved the predicted end; with
                         // blocks of 63 samples most blocks complete nothing.
                         const bool expectFrame = end != previousEnd;
                         // A taken frame does not come back, so each call sees only what completed
                         // during the last block.
                         ASSERT_EQ (engine->takeWaitingFrame (frame.data()), expectFrame)
                             << "after " << fed << " samples";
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

// Single samples, sizes below, equal to and above the hop, and blocks longer than a whole frame.
INSTANTIATE_TEST_SUITE_P (BlockSizes, Framing, ::testing::Values (1, 63, 2048, 8192, 20000, 50000));

TEST (Framing, ABlockCompletingFourFramesLeavesTheLast)
{
    auto engine = makeManualEngine();
    engine->setNormalisedParameter (ParameterIndex::live, 1.0);
    const auto input = ramp (frameLength + 8192);
    std::vector<float> frame ((size_t) frameLength);

    juce::AudioBuffer<float> first (1, frameLength);
    first.copyFrom (0, 0, input.data(), frameLength);
    // This block completes the first frame, ending at 16384, and nothing takes it.
    engine->processAudio (first);

    // Ring at 14336: 8192 more samples complete four frames.
    juce::AudioBuffer<float> second (1, 8192);
    second.copyFrom (0, 0, input.data() + frameLength, 8192);
    engine->processAudio (second);

    // Frames end at 18432, 20480, 22528 and 24576 as well, yet only the one ending at 24576 waits,
    // holding 8193 to 24576; the untaken first frame is also gone.
    ASSERT_TRUE (engine->takeWaitingFrame (frame.data()));
    EXPECT_EQ (frame[0], (float) (8192 + 1));
    EXPECT_EQ (frame[frameLength - 1], (float) (frameLength + 8192));
    // One frame at most waits; taking it leaves none.
    EXPECT_FALSE (engine->takeWaitingFrame (frame.data()));
}

struct MixCase
{
    const char* name;
    int channels;
    bool stereoIn;
    float expectedScale; // of channel 0's ramp
};

// Lets a failing case show its name.
void PrintTo (const MixCase& c, std::ostream* os)
{
    *os << c.name;
}

class MonoMix : public ::testing::TestWithParam<MixCase>
{
};

TEST_P (MonoMix, StereoInSumsEveryChannelOtherwiseChannelZero)
{
    const auto c = GetParam();
    auto engine = makeManualEngine();
    engine->setNormalisedParameter (ParameterIndex::stereoIn, c.stereoIn ? 1.0 : 0.0);
    engine->setNormalisedParameter (ParameterIndex::live, 1.0);

    std::vector<std::vector<float>> channels;
    for (int ch = 0; ch < c.channels; ++ch)
        channels.push_back (ramp (frameLength, (float) (ch + 1))); // channel k carries (k + 1) times the ramp

    // 16384 samples in four blocks of 4096 complete exactly one frame.
    processInBlocks (*engine, channels, 4096);

    std::vector<float> frame ((size_t) frameLength);
    ASSERT_TRUE (engine->takeWaitingFrame (frame.data()));
    // Every 97th sample is checked, which spans the frame without checking all 16384.
    for (int i = 0; i < frameLength; i += 97)
        ASSERT_EQ (frame[(size_t) i], c.expectedScale * (float) (i + 1)) << "sample " << i;
}

// With stereoIn on, the channels are summed, not averaged: 1 + 2 = 3 and 1 + 2 + 3 = 6. With it
// off, only channel 0 counts, and a one-channel buffer gives 1 either way.
INSTANTIATE_TEST_SUITE_P (Table, MonoMix,
                          ::testing::Values (MixCase { "StereoOn", 2, true, 3.0f },
                                             MixCase { "StereoOff", 2, false, 1.0f },
                                             MixCase { "ThreeChannelsOn", 3, true, 6.0f },
                                             MixCase { "MonoBufferStereoOn", 1, true, 1.0f }),
                          [] (const auto& info) { return std::string (info.param.name); });

TEST (Framing, NoFrameWithoutCaptureOrLive)
{
    auto engine = makeManualEngine();
    // Neither live nor a capture is on, so 49152 samples produce no frame.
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
    // Without the reset, the 10000 samples already fed plus 6384 more would complete a frame, and
    // the check after the next 16383 samples would fail.
    engine->resetAnalysisPosition();

    // The ring starts again: 16383 samples complete nothing, one more does.
    const auto input = ramp (frameLength);
    // 16383 samples arrive as blocks of 5000, 5000, 5000 and 1383.
    processInBlocks (*engine, { std::vector<float> (input.begin(), input.end() - 1) }, 5000);
    EXPECT_FALSE (engine->takeWaitingFrame (frame.data()));
    processInBlocks (*engine, { std::vector<float> (1, input.back()) }, 1);
    ASSERT_TRUE (engine->takeWaitingFrame (frame.data()));
    // The frame starts with the first sample fed after the reset.
    EXPECT_EQ (frame[0], 1.0f);
}

TEST (Framing, AResetDiscardsAWaitingFrame)
{
    // Loud audio before a capture click must not reach the side it starts.
    auto engine = makeManualEngine();
    applyProcessorDefaults (*engine);
    // One worker pass with the defaults before any capture starts.
    engine->runWorkerPass();

    engine->startCapture (SpectrumSide::source);
    std::vector<float> loud ((size_t) frameLength, 0.5f);
    processInBlocks (*engine, { loud }, 4096); // a source frame now waits

    // Switching the capture to the target side must drop the source frame that is waiting.
    engine->startCapture (SpectrumSide::target);
    engine->runWorkerPass();

    std::vector<float> sum ((size_t) frameLength);
    // Neither sum gained a spectrum, and only the target side is still capturing.
    EXPECT_EQ (engine->copySpectrumSum (SpectrumSide::target, sum.data()), 0);
    EXPECT_EQ (engine->copySpectrumSum (SpectrumSide::source, sum.data()), 0);
    EXPECT_TRUE (engine->isCapturing (SpectrumSide::target));
    EXPECT_FALSE (engine->isCapturing (SpectrumSide::source));

    // The target's own audio is taken.
    processInBlocks (*engine, { loud }, 4096);
    engine->runWorkerPass();
    // A frame of the target's own audio then counts exactly once.
    EXPECT_EQ (engine->copySpectrumSum (SpectrumSide::target, sum.data()), 1);
}

TEST (Audition, RightAfterConstructionTheAudioPassesUnchanged)
{
    // No worker pass ever runs here, and the output must still equal the input exactly.
    auto engine = makeManualEngine();
    engine->setNormalisedParameter (ParameterIndex::audition, 1.0);
    const auto x = noise (5000, 1);
    const auto out = processInBlocks (*engine, { x, x }, 512);
    EXPECT_EQ (out[0], x);
    EXPECT_EQ (out[1], x);
}

TEST (Audition, BeforeAnyTargetTheOutputIsTheInput)
{
    auto engine = makeRunningEngine();
    engine->setNormalisedParameter (ParameterIndex::audition, 1.0);
    ASSERT_TRUE (waitForRebuilds (*engine));
    ASSERT_TRUE (engine->hasConvolvers());
    EXPECT_TRUE (engine->getLiveImpulseResponse().empty());
    EXPECT_TRUE (engine->getExportImpulseResponse().empty());

    const auto x = noise (5000, 2);
    const auto out = processInBlocks (*engine, { x }, 256);
    // Convolvers exist but no target does, so the output must match the input within 1e-6.
    for (size_t i = 0; i < x.size(); ++i)
        ASSERT_NEAR (out[0][i], x[i], 1e-6) << i;
}

TEST (Audition, OutputIsTheDirectConvolutionWithTheLiveResponseForAnyBlockSize)
{
    const int length = 26000;
    const auto left = noise (length, 3);
    const auto right = noise (length, 4);
    std::vector<float> h;
    std::vector<double> expectedLeft, expectedRight;

    for (int blockSize : { 32, 64, 100, 512, 4096, 25000 })
    {
        SCOPED_TRACE (blockSize);
        auto engine = makeRunningEngine();
        setMatchingSpectra (*engine);
        engine->setNormalisedParameter (ParameterIndex::audition, 1.0);
        ASSERT_TRUE (waitForRebuilds (*engine));

        const auto live = engine->getLiveImpulseResponse();
        ASSERT_EQ (live.size(), 8192u);
        // Only the first engine's response feeds the costly direct convolution; every later engine
        // must produce the same taps.
        if (h.empty())
        {
            h = live;
            expectedLeft = directConvolution (left, h);
            expectedRight = directConvolution (right, h);
        }
        ASSERT_EQ (live, h); // the design is deterministic

        const int pairs = engine->getInstalledConvolverPairs();
        const auto out = processInBlocks (*engine, { left, right }, blockSize);
        // An unchanged pair count means no new pair was installed during the run.
        ASSERT_EQ (engine->getInstalledConvolverPairs(), pairs);

        expectClose (out[0], expectedLeft, 2e-4);
        expectClose (out[1], expectedRight, 2e-4);
    }
}

TEST (Audition, WhileCapturingTheAudioPassesUnchangedAndAfterwardsTheNewestResponsePlays)
{
    auto engine = makeRunningEngine();
    setMatchingSpectra (*engine);
    engine->setNormalisedParameter (ParameterIndex::audition, 1.0);
    ASSERT_TRUE (waitForRebuilds (*engine));

    engine->startCapture (SpectrumSide::target);
    const auto x = noise (16384 * 3, 5);
    juce::AudioBuffer<float> buffer (2, 1024);
    // 49152 samples in blocks of 1024, with both channels checked exactly after every block.
    for (int start = 0; start < (int) x.size(); start += 1024)
    {
        buffer.copyFrom (0, 0, x.data() + start, 1024);
        buffer.copyFrom (1, 0, x.data() + start, 1024);
        engine->processAudio (buffer);
        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < 1024; ++i)
                ASSERT_EQ (buffer.getSample (c, i), x[(size_t) (start + i)]);
    }
    std::vector<float> sum (16384);
    // The worker takes the frame still waiting; the capture then added to the set target.
    ASSERT_TRUE (waitUntil ([&] { return engine->copySpectrumSum (SpectrumSide::target, sum.data()) > 1; }));
    // Stopping and waiting again makes the live response reflect the captured target.
    engine->stopCapture();
    ASSERT_TRUE (waitForRebuilds (*engine));

    const auto h = engine->getLiveImpulseResponse();
    ASSERT_EQ (h.size(), 8192u);
    const auto y = noise (3000, 6);
    const auto out = processInBlocks (*engine, { y }, 300);
    expectClose (out[0], directConvolution (y, h), 2e-4);
}

TEST (Audition, OnlyTheFirstTwoChannelsAreConvolved)
{
    auto engine = makeRunningEngine();
    setMatchingSpectra (*engine);
    engine->setNormalisedParameter (ParameterIndex::audition, 1.0);
    ASSERT_TRUE (waitForRebuilds (*engine));
    const auto h = engine->getLiveImpulseResponse();

    const auto a = noise (3000, 7);
    const auto b = noise (3000, 8);
    const auto c = noise (3000, 9);

    // Mono blocks: channel 0 through the left convolver.
    const auto mono = processInBlocks (*engine, { a }, 500);
    expectClose (mono[0], directConvolution (a, h), 2e-4);

    // Three channels: the third passes untouched. The right convolver has
    // heard nothing so far; the left one carries on from the mono blocks.
    std::vector<float> aThenB (a);
    aThenB.insert (aThenB.end(), b.begin(), b.end());
    const auto three = processInBlocks (*engine, { b, c, c }, 500);
    // The left convolver kept a in its history, so its reference is the second half of the
    // convolution of a followed by b.
    const auto leftExpected = directConvolution (aThenB, h);
    expectClose (three[0], std::vector<double> (leftExpected.begin() + 3000, leftExpected.end()), 2e-4);
    expectClose (three[1], directConvolution (c, h), 2e-4);
    // Only two channels are convolved; the third comes back exactly unchanged.
    EXPECT_EQ (three[2], c);
}

TEST (Audition, TurningAuditionOnAgainStartsFromSilence)
{
    auto engine = makeRunningEngine();
    setMatchingSpectra (*engine);
    engine->setNormalisedParameter (ParameterIndex::audition, 1.0);
    ASSERT_TRUE (waitForRebuilds (*engine));
    const auto h = engine->getLiveImpulseResponse();
    const int pairs = engine->getInstalledConvolverPairs();

    processInBlocks (*engine, { noise (4000, 10) }, 400);
    engine->setNormalisedParameter (ParameterIndex::audition, 0.0);
    const auto dry = noise (1000, 11);
    // With audition off, the output equals the input exactly.
    EXPECT_EQ (processInBlocks (*engine, { dry }, 400)[0], dry);
    engine->setNormalisedParameter (ParameterIndex::audition, 1.0);

    const auto x = noise (4000, 12);
    // The output matches x convolved from silence, so the earlier 4000 samples left no tail.
    const auto out = processInBlocks (*engine, { x }, 400);
    ASSERT_EQ (engine->getInstalledConvolverPairs(), pairs); // the same pair played throughout
    expectClose (out[0], directConvolution (x, h), 2e-4);
}

TEST (Audition, ARestartedConvolutionPlaysNothingHeardBeforeIt)
{
    auto engine = makeManualEngine();
    applyProcessorDefaults (*engine);
    setMatchingSpectra (*engine);
    engine->runWorkerPass();
    engine->setNormalisedParameter (ParameterIndex::audition, 1.0);

    processInBlocks (*engine, { noise (4000, 14), noise (4000, 15) }, 512);
    // The 4000 noise samples fed before this restart must leave nothing behind.
    engine->restartConvolution();

    // 9000 silent samples outlast the 8192-tap response, so a leftover tail would show.
    const std::vector<float> silence (9000, 0.0f);
    const auto out = processInBlocks (*engine, { silence, silence }, 512);
    EXPECT_EQ (out[0], silence);
    EXPECT_EQ (out[1], silence);
}

TEST (Audition, ANonFiniteCurveGivesNoResponseAndTheUnitImpulsePlays)
{
    auto engine = makeRunningEngine();
    std::vector<float> target (8192, 1.0f), source (8192, 1.0f);
    // One zero bin in the source is enough for both responses to stay empty.
    source[300] = 0.0f; // infinite ratio there
    engine->setTargetSpectrum (target);
    engine->setSourceSpectrum (source);
    engine->setNormalisedParameter (ParameterIndex::audition, 1.0);
    ASSERT_TRUE (waitForRebuilds (*engine));

    EXPECT_TRUE (engine->getLiveImpulseResponse().empty());
    EXPECT_TRUE (engine->getExportImpulseResponse().empty());
    const auto x = noise (3000, 13);
    const auto out = processInBlocks (*engine, { x }, 128);
    for (size_t i = 0; i < x.size(); ++i)
        ASSERT_NEAR (out[0][i], x[i], 1e-6) << i;
}

TEST (Audition, ExportSettingsShapeOnlyTheExportResponseAndInstallNewConvolvers)
{
    auto engine = makeRunningEngine();
    setMatchingSpectra (*engine);
    ASSERT_TRUE (waitForRebuilds (*engine));
    EXPECT_EQ (engine->getExportImpulseResponse().size(), 8192u);
    const int pairs = engine->getInstalledConvolverPairs();

    engine->setNormalisedParameter (ParameterIndex::irLength, 0.3); // 2048
    ASSERT_TRUE (waitForRebuilds (*engine));
    EXPECT_EQ (engine->getExportImpulseResponse().size(), 2048u);
    EXPECT_EQ (engine->getLiveImpulseResponse().size(), 8192u);
    // Changing only the export length still installs a new pair.
    EXPECT_GT (engine->getInstalledConvolverPairs(), pairs);

    // "Audition" and "StereoIn" rebuild nothing.
    const int after = engine->getInstalledConvolverPairs();
    engine->setNormalisedParameter (ParameterIndex::audition, 1.0);
    engine->setNormalisedParameter (ParameterIndex::stereoIn, 0.0);
    ASSERT_TRUE (waitForRebuilds (*engine));
    // The audition and stereoIn changes above must install nothing.
    EXPECT_EQ (engine->getInstalledConvolverPairs(), after);
}

// |H(f)| of h at rate, in dB, by a direct sum.
double responseDb (const std::vector<float>& h, double frequency, double rate)
{
    std::complex<double> acc = 0.0;
    for (size_t n = 0; n < h.size(); ++n)
        acc += (double) h[n] * std::polar (1.0, -2.0 * 3.141592653589793 * frequency * (double) n / rate);
    // An all-zero h gives log10(0), which is minus infinity.
    return 20.0 * std::log10 (std::abs (acc));
}

TEST (Audition, LiveResponseIsAtTheHostRateAndExportAtTheChosenRate)
{
    auto engine = makeRunningEngine();
    engine->setNormalisedParameter (ParameterIndex::sampleRate, 1.0); // export at 96000
    setMatchingSpectra (*engine);
    ASSERT_TRUE (waitForRebuilds (*engine));

    const auto live = engine->getLiveImpulseResponse();
    const auto exported = engine->getExportImpulseResponse();
    ASSERT_EQ (live.size(), 8192u);
    ASSERT_EQ (exported.size(), 8192u);

    // The bump peaks near bin 400 (1172 Hz at 48 kHz): +9.5 dB there, flat far away.
    const double peakHz = 400.0 * 48000.0 / 16384.0;
    for (double f : { peakHz, 10000.0, 100.0 })
    {
        SCOPED_TRACE (f);
        // Each response is evaluated at its own rate, and they must agree within 0.3 dB.
        EXPECT_NEAR (responseDb (live, f, 48000.0), responseDb (exported, f, 96000.0), 0.3);
    }
    // At the peak the target is 3 against a source of 1: 20·log10(3) ≈ 9.54 dB.
    EXPECT_NEAR (responseDb (live, peakHz, 48000.0), 20.0 * std::log10 (3.0), 0.3);
}
} // namespace
