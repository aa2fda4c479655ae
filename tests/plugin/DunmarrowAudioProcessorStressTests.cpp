// The processor under load from every thread a host uses at once: an audio
// thread with random block sizes, auditioning, that also automates
// parameters; a host thread that saves and restores states (valid and
// malformed) and cycles activation at changing rates; a parameter thread that
// changes every parameter as a host's own threads do; and the message thread,
// which runs the framework's timers, the plug-in's posted work and the open
// editor, painted over and over. Run under ThreadSanitizer it proves the
// processor's and the editor's hand-overs race-free; everywhere it proves that
// the audio thread allocates and frees nothing, with the editor open, and that
// the output stays finite.

#include "AllocationCounter.h"
#include "DunmarrowAudioProcessor.h"
#include "ParameterMapping.h"
#include "StressRun.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <iostream>
#include <random>
#include <thread>
#include <vector>

namespace
{
#if defined(__SANITIZE_THREAD__)
constexpr auto runTime = std::chrono::seconds (30);
#else
constexpr auto runTime = std::chrono::seconds (4);
#endif
constexpr auto deadline = std::chrono::seconds (240);

constexpr int maxTestBlock = 25000;

float randomValue (std::mt19937& random)
{
    return std::uniform_real_distribution<float> (0.0f, 1.0f) (random);
}

struct AudioReport
{
    std::atomic<long> blocks { 0 };
    std::atomic<long> auditionedBlocks { 0 };
    long nonFiniteSamples = 0;
    std::int64_t allocations = 0;
    std::int64_t deallocations = 0;
};

void runAudioThread (DunmarrowAudioProcessor& p, const std::atomic<bool>& stop, AudioReport& report)
{
    std::mt19937 random (101);
    const int blockSizes[] = { 1, 16, 64, 100, 256, 512, 1024, 4096, 20000, 25000 };

    // Everything the loop needs is allocated here, before counting starts.
    std::vector<std::vector<float>> storage (2, std::vector<float> ((size_t) maxTestBlock));
    float* channels[2] = { storage[0].data(), storage[1].data() };
    juce::AudioBuffer<float> buffer (channels, 2, maxTestBlock);
    juce::MidiBuffer midi;
    auto& parameters = p.getParameters();

    alloccount::reset();
    while (! stop.load())
    {
        const int n = blockSizes[std::uniform_int_distribution<int> (0, 9) (random)];
        for (auto* channel : channels)
            for (int i = 0; i < n; ++i)
                channel[i] = 0.3f * (randomValue (random) * 2.0f - 1.0f);
        buffer.setDataToReferTo (channels, 2, n);

        const bool automate = randomValue (random) < 0.3f;
        const int index = std::uniform_int_distribution<int> (0, ParameterIndex::count - 1) (random);
        // Audition mostly on, so that the convolvers play while they are replaced.
        const float value =
            index == ParameterIndex::audition ? 0.3f + 0.7f * randomValue (random) : randomValue (random);
        const bool auditioning = p.engine.isAuditionOn();

        {
            alloccount::ScopedCounting counting;
            if (automate)
                parameters[index]->setValueNotifyingHost (value);
            p.processBlock (buffer, midi);
        }

        report.blocks.fetch_add (1);
        if (auditioning)
            report.auditionedBlocks.fetch_add (1);

        for (auto* channel : channels)
            for (int i = 0; i < n; ++i)
                if (! std::isfinite (channel[i]))
                    ++report.nonFiniteSamples;

        // Paces the loop like an audio callback; the counters decide the run's length.
        std::this_thread::sleep_for (std::chrono::microseconds (200));
    }

    report.allocations = alloccount::allocations();
    report.deallocations = alloccount::deallocations();
}

std::vector<float> spectrum (std::mt19937& random)
{
    std::vector<float> values (16384);
    for (auto& v : values)
        v = 0.5f + randomValue (random);
    return values;
}

// Restores and saves states, valid and broken, and cycles activation.
void runHostThread (DunmarrowAudioProcessor& p, const std::atomic<bool>& stop, std::atomic<long>& operations)
{
    std::mt19937 random (202);
    juce::MemoryBlock saved;
    p.getStateInformation (saved);

    while (! stop.load())
    {
        const int choice = std::uniform_int_distribution<int> (0, 99) (random);

        if (choice < 30)
        {
            p.getStateInformation (saved);
        }
        else if (choice < 50)
        {
            p.setStateInformation (saved.getData(), (int) saved.getSize());
        }
        else if (choice < 60)
        {
            // Spectra of its own, through the engine as the editor sets them.
            p.engine.restoreSpectrumSum (SpectrumSide::target, spectrum (random).data(), 3);
            p.engine.restoreSpectrumSum (SpectrumSide::source, spectrum (random).data(), 2);
            p.engine.computeMatchCurve();
            p.getStateInformation (saved);
        }
        else if (choice < 75)
        {
            // Broken states: truncated, one byte changed, random bytes.
            juce::MemoryBlock broken (saved);
            const auto size = broken.getSize();
            const int kind = std::uniform_int_distribution<int> (0, 2) (random);

            if (kind == 0)
                broken.setSize (std::uniform_int_distribution<size_t> (0, size) (random));
            else if (kind == 1 && size > 0)
                static_cast<char*> (broken.getData())[std::uniform_int_distribution<size_t> (0, size - 1) (random)] ^=
                    0x5a;
            else
                for (size_t i = 0; i < std::min<size_t> (size, 64); ++i)
                    static_cast<char*> (broken.getData())[i] = (char) random();

            p.setStateInformation (broken.getData(), (int) broken.getSize());
        }
        else
        {
            const double rates[] = { 44100.0, 48000.0, 96000.0 };
            p.releaseResources();
            p.prepareToPlay (rates[std::uniform_int_distribution<int> (0, 2) (random)], 512);
        }

        operations.fetch_add (1);
        std::this_thread::sleep_for (std::chrono::milliseconds (1));
    }
}

// Parameter changes from a host's own threads.
void runParameterThread (DunmarrowAudioProcessor& p, const std::atomic<bool>& stop, std::atomic<long>& operations)
{
    std::mt19937 random (303);
    auto& parameters = p.getParameters();

    while (! stop.load())
    {
        const int index = std::uniform_int_distribution<int> (0, ParameterIndex::count - 1) (random);
        const float value =
            index == ParameterIndex::audition ? 0.4f + 0.6f * randomValue (random) : randomValue (random);
        auto* parameter = parameters[index];
        parameter->beginChangeGesture();
        parameter->setValueNotifyingHost (value);
        parameter->endChangeGesture();

        operations.fetch_add (1);
        std::this_thread::sleep_for (std::chrono::microseconds (500));
    }
}

// The host's window on the message thread: the processor's own editor, whose
// 30 Hz timer takes the read-outs and follows the parameters, painted into an
// image over and over, so that the plot reads the engine while every other
// thread writes it.
class OpenEditor : private juce::Timer
{
public:
    explicit OpenEditor (DunmarrowAudioProcessor& processor)
        : editor (processor.createEditorIfNeeded()),
          image (juce::Image::RGB, 700, 380, false, juce::SoftwareImageType())
    {
        startTimer (5);
    }

    ~OpenEditor() override
    {
        stopTimer();
        delete editor;
    }

    bool isOpen() const noexcept { return editor != nullptr; }

    std::atomic<long> paints { 0 };

private:
    void timerCallback() override
    {
        if (editor == nullptr)
            return;

        juce::Graphics g (image);
        g.addTransform (juce::AffineTransform::scale (0.5f));
        editor->paintEntireComponent (g, false);
        paints.fetch_add (1);
    }

    juce::AudioProcessorEditor* editor;
    juce::Image image;
};

TEST (ProcessorStress, EveryThreadAtOnceStaysRaceFreeAndRealTimeSafe)
{
    auto p = std::make_unique<DunmarrowAudioProcessor>();
    p->prepareToPlay (48000.0, 512);
    {
        std::mt19937 random (7);
        p->engine.restoreSpectrumSum (SpectrumSide::target, spectrum (random).data(), 4);
        p->engine.restoreSpectrumSum (SpectrumSide::source, spectrum (random).data(), 4);
        p->engine.requestRebuild();
    }
    p->getParameters()[ParameterIndex::audition]->setValueNotifyingHost (1.0f);

    const int pairsAtStart = p->engine.getInstalledConvolverPairs();
    std::atomic<bool> stop { false };
    std::atomic<long> hostOperations { 0 }, parameterOperations { 0 };
    AudioReport report;
    OpenEditor window (*p);
    ASSERT_TRUE (window.isOpen());

    std::thread audio ([&] { runAudioThread (*p, stop, report); });
    std::thread host ([&] { runHostThread (*p, stop, hostOperations); });
    std::thread parameters ([&] { runParameterThread (*p, stop, parameterOperations); });

    // The calling thread is the message thread: it runs the timers and the
    // plug-in's posted work until the load has really happened.
    bool loaded = false;
    std::thread watcher (
        [&]
        {
            loaded = runStressUntil (runTime, deadline,
                                     [&]
                                     {
                                         return report.auditionedBlocks.load() > 100
                                                && p->engine.getInstalledConvolverPairs() - pairsAtStart > 10
                                                && hostOperations.load() > 100 && parameterOperations.load() > 100
                                                && window.paints.load() > 20;
                                     });
            juce::MessageManager::getInstance()->stopDispatchLoop();
        });
    juce::MessageManager::getInstance()->runDispatchLoop();
    watcher.join();

    stop.store (true);
    audio.join();
    host.join();
    parameters.join();

    std::cout << "blocks " << report.blocks.load() << ", auditioned " << report.auditionedBlocks.load()
              << ", pairs installed " << p->engine.getInstalledConvolverPairs() - pairsAtStart << ", host operations "
              << hostOperations.load() << ", parameter changes " << parameterOperations.load() << ", editor paints "
              << window.paints.load() << std::endl;

    EXPECT_TRUE (loaded) << "the load did not happen before the deadline";
    EXPECT_EQ (report.allocations, 0);
    EXPECT_EQ (report.deallocations, 0);
    EXPECT_EQ (report.nonFiniteSamples, 0);

    // Whatever order the threads wrote in, the engine holds each parameter's
    // value (as the parameter stores it, on its 0.0001 grid).
    for (int i = 0; i < ParameterIndex::count; ++i)
    {
        auto* parameter = dynamic_cast<juce::RangedAudioParameter*> (p->getParameters()[i]);
        ASSERT_NE (parameter, nullptr);
        const float engineValue = p->engine.getNormalisedParameter (i);
        EXPECT_EQ (parameter->convertTo0to1 (parameter->convertFrom0to1 (engineValue)), parameter->getValue())
            << "parameter " << i << ": the engine holds " << engineValue;
    }

    p.reset(); // joins the worker
}
} // namespace
