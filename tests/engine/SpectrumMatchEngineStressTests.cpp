// The engine under load from every side at once: an audio thread with random
// block sizes that also automates parameters, an editor thread that captures,
// clears, swaps, sets, analyses, exports and averages, and a host thread that
// automates every parameter, changes the sample rate and saves and restores
// the spectra, while the worker rebuilds continuously. Run under
// ThreadSanitizer it proves the hand-overs race-free; everywhere it proves
// that the audio thread allocates, frees and locks nothing and that the output
// stays finite.

#include "EngineTestSupport.h"

#include "AllocationCounter.h"
#include "StressRun.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <random>
#include <thread>

#if CORVALUME_COUNT_AUDIO_THREAD_LOCKS
#include "LockCounter.h"

#include <mutex>
#endif

using namespace enginetest;

namespace
{
#if defined(__SANITIZE_THREAD__)
// The run is longer under ThreadSanitizer, where every thread runs much slower.
constexpr auto runTime = std::chrono::seconds (40);
#else
constexpr auto runTime = std::chrono::seconds (6);
#endif
// The upper bound runStressUntil is given for waiting on the load predicate.
constexpr auto deadline = std::chrono::seconds (240);

// The largest entry of blockSizes. The audio thread's channel storage is sized to it.
constexpr int maxTestBlock = 25000;

// blocks and auditionedBlocks are atomic because the main thread reads auditionedBlocks in the
// stop predicate while the audio thread writes it. The other fields are written only by the audio
// thread and read after the join.
struct AudioThreadReport
{
    std::atomic<long> blocks { 0 };
    std::atomic<long> auditionedBlocks { 0 };
    long blocksDuringPairReplacement = 0;
    long nonFiniteSamples = 0;
    std::int64_t allocations = 0;
    std::int64_t deallocations = 0;
    long locks = 0;
};

// A uniform float in [0, 1).
float randomValue (std::mt19937& random)
{
    return std::uniform_real_distribution<float> (0.0f, 1.0f) (random);
}

void runAudioThread (SpectrumMatchEngine& engine, const std::atomic<bool>& stop, AudioThreadReport& report)
{
    std::mt19937 random (11);
    const int blockSizes[] = { 1, 7, 32, 64, 100, 257, 512, 1024, 2048, 4096, 20000, 25000 };

    // Everything the loop needs is allocated here, before counting starts.
    std::vector<std::vector<float>> storage (2, std::vector<float> ((size_t) maxTestBlock));
    float* channels[2] = { storage[0].data(), storage[1].data() };
    // The buffer refers to the preallocated storage. setDataToReferTo later only repoints it
    // inside that storage.
    juce::AudioBuffer<float> buffer (channels, 2, maxTestBlock);

    alloccount::reset();
    while (! stop.load())
    {
        const int n = blockSizes[std::uniform_int_distribution<int> (0, 11) (random)];
        const int channelCount = std::uniform_int_distribution<int> (1, 2) (random);
        // With u = 0.5 the level is 10^-2.5, about 0.0032, which is -50 dB.
        const float level = std::pow (10.0f, -5.0f * randomValue (random)); // 0 to -100 dB
        for (int c = 0; c < channelCount; ++c)
            for (int i = 0; i < n; ++i)
                channels[c][i] = level * (randomValue (random) * 2.0f - 1.0f);
        buffer.setDataToReferTo (channels, channelCount, n);

        const bool automate = randomValue (random) < 0.3f;
        // The range -1 to 12 includes -1 and 12, indices the host thread never passes.
        const int index = std::uniform_int_distribution<int> (-1, 12) (random);
        // Audition mostly on, so that pairs are replaced while they play.
        const double value =
            index == ParameterIndex::audition ? 0.3 + 0.7 * randomValue (random) : randomValue (random);
        // Pair count and audition state are read before the block. A change in the pair count
        // across an auditioned block counts as audio played through a pair replacement.
        const int pairsBefore = engine.getInstalledConvolverPairs();
        const bool auditioning = engine.isAuditionOn();

        {
            // Only the parameter write and processAudio are counted. Random generation and the
            // finiteness scan lie outside the scope.
            alloccount::ScopedCounting counting;
#if CORVALUME_COUNT_AUDIO_THREAD_LOCKS
            lockcount::ScopedCounting lockCounting;
#endif
            if (automate)
                engine.setNormalisedParameter (index, value);
            engine.processAudio (buffer);
        }

        ++report.blocks;
        if (auditioning)
            ++report.auditionedBlocks;
        // blocksDuringPairReplacement is only printed, never asserted.
        if (auditioning && engine.getInstalledConvolverPairs() != pairsBefore)
            ++report.blocksDuringPairReplacement;

        for (int c = 0; c < channelCount; ++c)
            for (int i = 0; i < n; ++i)
                if (! std::isfinite (channels[c][i]))
                    ++report.nonFiniteSamples;

        // The short sleep leaves room for the editor, host and worker threads.
        std::this_thread::sleep_for (std::chrono::microseconds (200));
    }

    report.allocations = alloccount::allocations();
    report.deallocations = alloccount::deallocations();
#if CORVALUME_COUNT_AUDIO_THREAD_LOCKS
    report.locks = lockcount::acquisitions();
#endif
}

// Values lie in [0.5, 1.5), so every bin is strictly positive.
std::vector<float> randomSpectrum (std::mt19937& random, size_t size)
{
    std::vector<float> values (size);
    for (auto& v : values)
        v = 0.5f + randomValue (random);
    return values;
}

void runEditorThread (SpectrumMatchEngine& engine, const std::atomic<bool>& stop, std::atomic<long>& operations)
{
    std::mt19937 random (23);
    // 16384 floats, the output size the editor thread uses for averageLiveSpectra and
    // copyMatchCurve.
    std::vector<float> out (16384);
    // The WAV is built once, before the loop: two channels of 3000 noise samples in [-0.5, 0.5).
    juce::AudioBuffer<float> wav (2, 3000);
    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < 3000; ++i)
            wav.setSample (c, i, randomValue (random) - 0.5f);

    while (! stop.load())
    {
        // Each band of the 100 choices sets a share. For example, 8 choices set the target, 16
        // average the live spectra, and 10 build the export response.
        const int choice = std::uniform_int_distribution<int> (0, 99) (random);
        const auto side = randomValue (random) < 0.5f ? SpectrumSide::target : SpectrumSide::source;

        if (choice < 3)
            engine.startCapture (side);
        else if (choice < 5)
            engine.stopCapture();
        else if (choice < 8)
            engine.clearSpectrum (side);
        else if (choice < 14)
            engine.swapSpectra();
        else if (choice < 22)
            engine.setTargetSpectrum (randomSpectrum (random, 8192));
        else if (choice < 30)
            engine.setSourceSpectrum (randomSpectrum (random, randomValue (random) < 0.9f ? 8192 : 8191));
        else if (choice < 34)
            engine.analyseWavToSpectrum (wav, randomValue (random) < 0.5f ? 44100.0 : 96000.0,
                                         side == SpectrumSide::source);
        else if (choice < 44)
            engine.buildExportImpulseResponse();
        else if (choice < 60)
            engine.averageLiveSpectra (out.data());
        else if (choice < 70)
            engine.copyMatchCurve (out.data());
        else if (choice < 75)
            engine.computeMatchCurve();
        else if (choice < 80)
            engine.getLiveImpulseResponse();
        else if (choice < 85)
            engine.getExportImpulseResponse();
        else if (choice < 90)
            engine.getLiveSpectrumCount();
        else
            (void) (engine.getUpdateCounter() + engine.getImpulsePeak() + engine.getGateDb (side));

        operations.fetch_add (1);
        std::this_thread::sleep_for (std::chrono::milliseconds (1));
    }
}

void runHostThread (SpectrumMatchEngine& engine, const std::atomic<bool>& stop, std::atomic<long>& operations)
{
    std::mt19937 random (37);
    std::vector<float> sum (16384);

    while (! stop.load())
    {
        const int choice = std::uniform_int_distribution<int> (0, 99) (random);

        if (choice < 70)
        {
            // Automation of every parameter, "Live" included.
            const int index = std::uniform_int_distribution<int> (0, 11) (random);
            const double value =
                index == ParameterIndex::audition ? 0.4 + 0.6 * randomValue (random) : randomValue (random);
            engine.setNormalisedParameter (index, value);
        }
        else if (choice < 75)
        {
            // What prepareToPlay does at a new host rate.
            const int rates[] = { 44100, 48000, 96000 };
            // Rates are drawn from 44100, 48000 and 96000.
            engine.takeHostSampleRate (rates[std::uniform_int_distribution<int> (0, 2) (random)]);
        }
        else if (choice < 85)
        {
            // Saving and restoring the state.
            const auto side = randomValue (random) < 0.5f ? SpectrumSide::target : SpectrumSide::source;
            // A round trip of the side's sum and count, as saving and loading a state would do,
            // followed by a reset and a recompute.
            const int count = engine.copySpectrumSum (side, sum.data());
            engine.restoreSpectrumSum (side, sum.data(), count);
            engine.resetAnalysisPosition();
            engine.computeMatchCurve();
        }
        else
        {
            engine.requestRebuild();
        }

        operations.fetch_add (1);
        // The host thread paces itself at 2 ms, half the editor thread's rate.
        std::this_thread::sleep_for (std::chrono::milliseconds (2));
    }
}

#if CORVALUME_COUNT_AUDIO_THREAD_LOCKS
// Checks that the lock counter sees an ordinary std::mutex lock. Without this, a lock count of
// zero in the main test would prove nothing.
TEST (RealTimeStress, LockCounterSeesMutexLocks)
{
    std::mutex mutex;
    const long before = lockcount::acquisitions();
    {
        lockcount::ScopedCounting counting;
        const std::lock_guard<std::mutex> lock (mutex);
    }
    EXPECT_EQ (lockcount::acquisitions(), before + 1);
}
#endif

TEST (RealTimeStress, AudioThreadStaysRealTimeSafeUnderLoadFromEveryThread)
{
    auto engine = std::make_unique<SpectrumMatchEngine>();
    applyProcessorDefaults (*engine);
    // Audition and live are both on from the start, so the audio thread convolves and live spectra
    // are built.
    engine->setNormalisedParameter (ParameterIndex::audition, 1.0);
    engine->setNormalisedParameter (ParameterIndex::live, 1.0);
    {
        std::mt19937 random (5);
        engine->setTargetSpectrum (randomSpectrum (random, 8192));
        engine->setSourceSpectrum (randomSpectrum (random, 8192));
    }
    // Convolvers exist before any thread starts, so pairsAtStart counts only pairs installed by
    // the setup.
    ASSERT_TRUE (waitUntil ([&] { return engine->hasConvolvers(); }));

#if CORVALUME_COUNT_AUDIO_THREAD_LOCKS
    // Clears locks taken during setup, so only the audio thread's scoped counting remains.
    lockcount::reset();
#endif
    const int pairsAtStart = engine->getInstalledConvolverPairs();
    std::atomic<bool> stop { false };
    std::atomic<long> editorOperations { 0 }, hostOperations { 0 };
    AudioThreadReport report;

    std::thread audio ([&] { runAudioThread (*engine, stop, report); });
    std::thread editor ([&] { runEditorThread (*engine, stop, editorOperations); });
    std::thread host ([&] { runHostThread (*engine, stop, hostOperations); });

    // The load really happened, however slow the machine.
    const bool loaded = runStressUntil (runTime, deadline,
                                        [&]
                                        {
                                            return report.auditionedBlocks.load() > 100
                                                   && engine->getInstalledConvolverPairs() - pairsAtStart > 10
                                                   && editorOperations.load() > 100 && hostOperations.load() > 100;
                                        });
    // All threads are joined before the report's non-atomic fields are read.
    stop.store (true);
    audio.join();
    editor.join();
    host.join();

    const int pairsInstalled = engine->getInstalledConvolverPairs() - pairsAtStart;
    std::cout << "blocks " << report.blocks.load() << ", auditioned " << report.auditionedBlocks.load()
              << ", during a pair replacement " << report.blocksDuringPairReplacement << ", pairs installed "
              << pairsInstalled << ", editor operations " << editorOperations.load() << ", host operations "
              << hostOperations.load() << std::endl;

    // These safety results are checked before `loaded`, so they are reported even when the load
    // fell short.
    EXPECT_EQ (report.allocations, 0);
    EXPECT_EQ (report.deallocations, 0);
    EXPECT_EQ (report.locks, 0);
    EXPECT_EQ (report.nonFiniteSamples, 0);

    EXPECT_TRUE (loaded) << "the load did not happen before the deadline";

    // Whatever order the threads wrote the parameters in, every derived
    // setting belongs to the value stored last.
    const auto meaning = [&] (int index)
    { return convertParameterValue (engine->getNormalisedParameter (index), index); };
    EXPECT_EQ (engine->getIrLength(), (int) meaning (ParameterIndex::irLength));
    EXPECT_EQ (engine->getIrSampleRate(), (int) meaning (ParameterIndex::sampleRate));
    EXPECT_EQ (engine->isAuditionOn(), meaning (ParameterIndex::audition) > 0.5);
    EXPECT_EQ (engine->isLiveSpectrumOn(), meaning (ParameterIndex::live) > 0.5);
    // A gain in dB maps to 10^(dB × 0.05). For example, -6 dB gives about 0.501.
    EXPECT_EQ (engine->getGain (SpectrumSide::target),
               std::pow (10.0f, (float) meaning (ParameterIndex::gainTarget) * 0.05f));
    EXPECT_EQ (engine->getGain (SpectrumSide::source),
               std::pow (10.0f, (float) meaning (ParameterIndex::gainSource) * 0.05f));

    engine.reset(); // joins the worker, frees the last pairs
}
} // namespace
