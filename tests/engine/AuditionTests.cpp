// End to end with the real worker thread: spectra in, convolved audio out.

#include "EngineTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace enginetest;

namespace
{
// Runs a SpectrumMatchEngine with audition on and checks the audio it returns. Most tests use
// makeRunningEngine, set spectra, wait until every requested rebuild has published, read the live
// impulse response and compare the processed blocks with directConvolution of the input by that
// response, within 2e-4. The other tests cover exact or near pass-through: a manual engine with no
// worker pass, no target yet, an ongoing capture and a non-finite curve. The last tests check
// which parameter changes install new convolver pairs, and that the live and export responses have
// the same magnitude when each is evaluated at its own rate.
TEST (Audition, RightAfterConstructionTheAudioPassesUnchanged)
{
    // runWorkerPass is never called on this manual engine, so the test fixes what audition does
    // with nothing built: exact pass-through, checked with EXPECT_EQ and no tolerance.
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
    // After the rebuild, convolvers are installed but no target exists, so both responses must
    // still be empty.
    ASSERT_TRUE (waitForRebuilds (*engine));
    ASSERT_TRUE (engine->hasConvolvers());
    EXPECT_TRUE (engine->getLiveImpulseResponse().empty());
    EXPECT_TRUE (engine->getExportImpulseResponse().empty());

    const auto x = noise (5000, 2);
    const auto out = processInBlocks (*engine, { x }, 256);
    // Convolvers are present, so the output is compared within 1e-6 rather than for exact
    // equality; whatever they play must act as the identity.
    for (size_t i = 0; i < x.size(); ++i)
        ASSERT_NEAR (out[0][i], x[i], 1e-6) << i;
}

TEST (Audition, OutputIsTheDirectConvolutionWithTheLiveResponseForAnyBlockSize)
{
    // 26000 samples are more than three times the 8192-tap response and leave a short last block
    // for most sizes: 812 × 32 + 16, 50 × 512 + 400, 6 × 4096 + 1424, 25000 + 1000.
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
        // The reference is computed only for the first engine, because each direct convolution
        // costs about 26000 × 8192 multiply-adds.
        if (h.empty())
        {
            h = live;
            expectedLeft = directConvolution (left, h);
            expectedRight = directConvolution (right, h);
        }
        ASSERT_EQ (live, h); // the design is deterministic

        // The pair count must be the same before and after processing, so one pair played the
        // whole signal and no swap during the run can hide in the result.
        const int pairs = engine->getInstalledConvolverPairs();
        const auto out = processInBlocks (*engine, { left, right }, blockSize);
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
    // 48 blocks of 1024 samples give 49152 samples, three full 16384-sample frames, all while the
    // target capture is on.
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
    // Stopping the capture and waiting again makes the live response come from the captured
    // target, and that response is the one used in the check below.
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
    const auto leftExpected = directConvolution (aThenB, h);
    expectClose (three[0], std::vector<double> (leftExpected.begin() + 3000, leftExpected.end()), 2e-4);
    // The right convolver starts from silence here, so its reference is c alone.
    expectClose (three[1], directConvolution (c, h), 2e-4);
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

    // 4000 samples of noise fill the convolver history so that any leftover tail would show up
    // later.
    processInBlocks (*engine, { noise (4000, 10) }, 400);
    engine->setNormalisedParameter (ParameterIndex::audition, 0.0);
    const auto dry = noise (1000, 11);
    // With audition off the output is the dry input exactly.
    EXPECT_EQ (processInBlocks (*engine, { dry }, 400)[0], dry);
    engine->setNormalisedParameter (ParameterIndex::audition, 1.0);

    const auto x = noise (4000, 12);
    const auto out = processInBlocks (*engine, { x }, 400);
    // The pair count is unchanged and the output matches x convolved from silence, so switching
    // audition back on cleared the history of the same pair instead of installing a new one.
    ASSERT_EQ (engine->getInstalledConvolverPairs(), pairs); // the same pair played throughout
    expectClose (out[0], directConvolution (x, h), 2e-4);
}

TEST (Audition, ARestartedConvolutionPlaysNothingHeardBeforeIt)
{
    auto engine = makeManualEngine();
    applyProcessorDefaults (*engine);
    setMatchingSpectra (*engine);
    // One synchronous worker pass builds the response from the defaults and spectra before
    // audition turns on.
    engine->runWorkerPass();
    engine->setNormalisedParameter (ParameterIndex::audition, 1.0);

    processInBlocks (*engine, { noise (4000, 14), noise (4000, 15) }, 512);
    engine->restartConvolution();

    // 9000 samples of silence are longer than the 8192-tap response, so any tail left by the
    // earlier noise would appear as nonzero output; exact equality allows none.
    const std::vector<float> silence (9000, 0.0f);
    const auto out = processInBlocks (*engine, { silence, silence }, 512);
    EXPECT_EQ (out[0], silence);
    EXPECT_EQ (out[1], silence);
}

TEST (Audition, ANonFiniteCurveGivesNoResponseAndTheUnitImpulsePlays)
{
    auto engine = makeRunningEngine();
    std::vector<float> target (8192, 1.0f), source (8192, 1.0f);
    source[300] = 0.0f; // infinite ratio there
    engine->setTargetSpectrum (target);
    engine->setSourceSpectrum (source);
    engine->setNormalisedParameter (ParameterIndex::audition, 1.0);
    ASSERT_TRUE (waitForRebuilds (*engine));

    // A single non-finite bin is enough for neither response to be produced, and the audio then
    // passes within 1e-6.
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
    // Audition stays off here, yet the rebuild still yields an export response and installs pairs.
    ASSERT_TRUE (waitForRebuilds (*engine));
    EXPECT_EQ (engine->getExportImpulseResponse().size(), 8192u);
    const int pairs = engine->getInstalledConvolverPairs();

    engine->setNormalisedParameter (ParameterIndex::irLength, 0.3); // 2048
    ASSERT_TRUE (waitForRebuilds (*engine));
    EXPECT_EQ (engine->getExportImpulseResponse().size(), 2048u);
    EXPECT_EQ (engine->getLiveImpulseResponse().size(), 8192u);
    // Only the export length changed and the live response keeps 8192 taps, yet at least one new
    // pair was installed.
    EXPECT_GT (engine->getInstalledConvolverPairs(), pairs);

    // "Audition" and "StereoIn" rebuild nothing.
    const int after = engine->getInstalledConvolverPairs();
    engine->setNormalisedParameter (ParameterIndex::audition, 1.0);
    engine->setNormalisedParameter (ParameterIndex::stereoIn, 0.0);
    ASSERT_TRUE (waitForRebuilds (*engine));
    EXPECT_EQ (engine->getInstalledConvolverPairs(), after);
}

// |H(f)| of h at rate, in dB, by a direct sum.
double responseDb (const std::vector<float>& h, double frequency, double rate)
{
    // Sums h[n]·e^(−2πi·f·n/rate) over every tap: the response at one frequency, in time
    // proportional to the length of h.
    std::complex<double> acc = 0.0;
    for (size_t n = 0; n < h.size(); ++n)
        acc += (double) h[n] * std::polar (1.0, -2.0 * 3.141592653589793 * frequency * (double) n / rate);
    // An all-zero h gives log10(0), which is minus infinity.
    return 20.0 * std::log10 (std::abs (acc));
}

TEST (Audition, LiveResponseIsAtTheHostRateAndExportAtTheChosenRate)
{
    auto engine = makeRunningEngine();
    // Only the export rate changes; the live response is read at 48000 below.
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
        // At the peak, at 10 kHz and at 100 Hz, the two responses, each at its own rate, must
        // agree within 0.3 dB.
        EXPECT_NEAR (responseDb (live, f, 48000.0), responseDb (exported, f, 96000.0), 0.3);
    }
    // At bin 399, target = 1 + 2·e^(−ln(400/400)²) = 3 against a source of 1, so the gain is
    // 20·log10(3) ≈ 9.54 dB.
    EXPECT_NEAR (responseDb (live, peakHz, 48000.0), 20.0 * std::log10 (3.0), 0.3);
}
} // namespace
