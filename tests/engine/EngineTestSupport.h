#pragma once

#include "ParameterMapping.h"
#include "SpectrumMatchEngine.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <chrono>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

namespace enginetest
{
inline std::unique_ptr<SpectrumMatchEngine> makeManualEngine()
{
    return std::make_unique<SpectrumMatchEngine> (SpectrumMatchEngine::WorkerMode::manual);
}

// The processor's defaults: no smoothing, both fades off, full amount, 8192
// samples at 48 kHz for export, unity output, stereo analysis, 0 dB gains,
// audition and live spectrum off.
inline void applyProcessorDefaults (SpectrumMatchEngine& engine)
{
    const double defaults[] = { 0.0, 0.0, 1.0, 1.0, 1.0, 0.35, 0.0, 1.0, 0.5, 0.5, 0.0, 0.0 };
    for (int i = 0; i < ParameterIndex::count; ++i)
        engine.setNormalisedParameter (i, defaults[i]);
}

// Feeds the channels (equal lengths) to the engine in blocks of blockSize and
// returns the processed channels.
inline std::vector<std::vector<float>> processInBlocks (SpectrumMatchEngine& engine,
                                                        const std::vector<std::vector<float>>& channels,
                                                        int blockSize,
                                                        const std::function<void (int)>& afterBlock = {})
{
    const int channelCount = (int) channels.size();
    const int total = (int) channels[0].size();
    std::vector<std::vector<float>> out = channels;
    juce::AudioBuffer<float> buffer (channelCount, blockSize);

    for (int start = 0; start < total; start += blockSize)
    {
        const int n = std::min (blockSize, total - start);
        buffer.setSize (channelCount, n, false, false, true);
        for (int c = 0; c < channelCount; ++c)
            buffer.copyFrom (c, 0, channels[(size_t) c].data() + start, n);

        engine.processAudio (buffer);

        for (int c = 0; c < channelCount; ++c)
            std::copy_n (buffer.getReadPointer (c), n, out[(size_t) c].data() + start);

        if (afterBlock)
            afterBlock (start + n);
    }
    return out;
}

inline bool waitUntil (const std::function<bool()>& condition, double seconds = 20.0)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double> (seconds);
    while (! condition())
    {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for (std::chrono::milliseconds (2));
    }
    return true;
}

// Waits until the worker has finished every requested rebuild and the version
// counter has held still for a while.
inline bool waitForQuietWorker (SpectrumMatchEngine& engine)
{
    return waitUntil ([&] {
        if (engine.isRebuildPending())
            return false;
        const int before = engine.getUpdateCounter();
        std::this_thread::sleep_for (std::chrono::milliseconds (60));
        return ! engine.isRebuildPending() && engine.getUpdateCounter() == before;
    });
}
} // namespace enginetest
