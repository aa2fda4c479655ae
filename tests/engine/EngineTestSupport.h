#pragma once

#include "ParameterMapping.h"
#include "SpectrumMatchEngine.h"
#include "WaitUntil.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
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
    for (int i = 0; i < ParameterIndex::count; ++i)
        engine.setNormalisedParameter (i, parameterDefaults[(size_t) i]);
}

// Feeds the channels (equal lengths) to the engine in blocks of blockSize and
// returns the processed channels.
inline std::vector<std::vector<float>> processInBlocks (SpectrumMatchEngine& engine,
                                                        const std::vector<std::vector<float>>& channels, int blockSize,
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

// Waits until the rebuilds requested so far have finished: a request stays
// pending until the rebuild that serves it has published its results, however
// long the worker takes.
inline bool waitForRebuilds (SpectrumMatchEngine& engine)
{
    return waitUntil ([&] { return ! engine.isRebuildPending(); });
}
// Uniform noise in -1 to 1.
inline std::vector<float> noise (int n, int seed)
{
    juce::Random random (seed);
    std::vector<float> x ((size_t) n);
    for (auto& v : x)
        v = random.nextFloat() * 2.0f - 1.0f;
    return x;
}

// y[t] = sum over k of h[k] x[t - k], in double.
inline std::vector<double> directConvolution (const std::vector<float>& x, const std::vector<float>& h)
{
    std::vector<double> y (x.size(), 0.0);
    for (size_t t = 0; t < x.size(); ++t)
    {
        double acc = 0.0;
        const size_t kMax = std::min (t + 1, h.size());
        for (size_t k = 0; k < kMax; ++k)
            acc += (double) h[k] * (double) x[t - k];
        y[t] = acc;
    }
    return y;
}

inline void expectClose (const std::vector<float>& actual, const std::vector<double>& expected, double tolerance)
{
    ASSERT_EQ (actual.size(), expected.size());
    double worst = 0.0;
    size_t worstAt = 0;
    for (size_t i = 0; i < actual.size(); ++i)
    {
        const double error = std::abs ((double) actual[i] - expected[i]);
        if (error > worst)
        {
            worst = error;
            worstAt = i;
        }
    }
    EXPECT_LE (worst, tolerance) << "at sample " << worstAt;
}

// A target with a broad bump against a flat source: a clearly audible,
// finite curve.
inline void setMatchingSpectra (SpectrumMatchEngine& engine, float bumpScale = 1.0f)
{
    std::vector<float> target (8192), source (8192, 1.0f);
    for (int k = 0; k < 8192; ++k)
        target[(size_t) k] = 1.0f + bumpScale * 2.0f * std::exp (-std::pow (std::log ((k + 1.0f) / 400.0f), 2.0f));
    engine.setTargetSpectrum (target);
    engine.setSourceSpectrum (source);
}

// An engine with its worker thread and the processor's defaults.
inline std::unique_ptr<SpectrumMatchEngine> makeRunningEngine()
{
    auto engine = std::make_unique<SpectrumMatchEngine>();
    applyProcessorDefaults (*engine);
    return engine;
}

constexpr int bins = SpectrumMatchEngine::fftSize;

// A manual engine with the processor's defaults after its first rebuild.
inline std::unique_ptr<SpectrumMatchEngine> makeQuietEngine()
{
    auto engine = makeManualEngine();
    applyProcessorDefaults (*engine);
    engine->runWorkerPass();
    return engine;
}

inline std::vector<float> ramp8192 (float offset)
{
    std::vector<float> v (8192);
    for (int i = 0; i < 8192; ++i)
        v[(size_t) i] = offset + 0.001f * (float) i;
    return v;
}

inline std::vector<float> sumOf (SpectrumMatchEngine& engine, SpectrumSide side, int& count)
{
    std::vector<float> sum ((size_t) bins);
    count = engine.copySpectrumSum (side, sum.data());
    return sum;
}
} // namespace enginetest
