// The engine's two costs: one full rebuild on the worker (matching curve, the
// live and the export impulse-response designs, two convolver set-ups), to be
// set against the 2048-sample hop (42.7 ms at 48 kHz) that bounds how often a
// capture asks for one, and the audio thread's auditioning cost per second of
// stereo 48 kHz audio at common host block sizes.

#include "ParameterMapping.h"
#include "SpectrumMatchEngine.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <ctime>
#include <memory>
#include <vector>

namespace
{
constexpr int sampleRate = 48000;

// CPU time of the calling thread: the engine runs here alone (manual worker).
double threadCpuSeconds()
{
    timespec now {};
    clock_gettime (CLOCK_THREAD_CPUTIME_ID, &now);
    return (double) now.tv_sec + (double) now.tv_nsec * 1e-9;
}

std::unique_ptr<SpectrumMatchEngine> makeMatchedEngine()
{
    auto engine = std::make_unique<SpectrumMatchEngine> (SpectrumMatchEngine::WorkerMode::manual);

    // The processor's defaults: export 8192 samples at 48 kHz, 0 dB gains.
    for (int i = 0; i < ParameterIndex::count; ++i)
        engine->setNormalisedParameter (i, parameterDefaults[(size_t) i]);
    engine->setNormalisedParameter (ParameterIndex::smooth, 0.5); // the curve's widest smoothing work

    std::vector<float> target (8192), source (8192);
    for (int k = 0; k < 8192; ++k)
    {
        target[(size_t) k] = 1.0f + 0.5f * std::sin ((float) k / 300.0f);
        source[(size_t) k] = 1.0f + 0.3f * std::cos ((float) k / 170.0f);
    }
    engine->setTargetSpectrum (target);
    engine->setSourceSpectrum (source);
    engine->runWorkerPass();
    return engine;
}

void BM_FullRebuild (benchmark::State& state)
{
    auto engine = makeMatchedEngine();
    const double start = threadCpuSeconds();
    for (auto _ : state)
    {
        engine->requestRebuild();
        engine->runWorkerPass();
    }
    const double used = threadCpuSeconds() - start;
    if (engine->getLiveImpulseResponse().size() != 8192)
        state.SkipWithError ("no live impulse response");
    // Rebuild time in percent of the 2048-sample hop.
    state.counters["hop_percent"] = 100.0 * used / ((double) state.iterations() * (2048.0 / sampleRate));
}
BENCHMARK (BM_FullRebuild)->Unit (benchmark::kMillisecond);

// One iteration plays one second of stereo audio through the live response.
void BM_AuditionOneSecondStereo (benchmark::State& state)
{
    const int blockSize = (int) state.range (0);
    auto engine = makeMatchedEngine();
    engine->setNormalisedParameter (ParameterIndex::audition, 1.0);

    juce::Random random (1);
    std::vector<float> noise ((size_t) sampleRate * 2);
    for (auto& v : noise)
        v = random.nextFloat() - 0.5f;

    juce::AudioBuffer<float> buffer (2, blockSize);
    const int blocks = sampleRate / blockSize;
    const double start = threadCpuSeconds();
    for (auto _ : state)
    {
        for (int b = 0; b < blocks; ++b)
        {
            buffer.copyFrom (0, 0, noise.data() + b * blockSize, blockSize);
            buffer.copyFrom (1, 0, noise.data() + sampleRate + b * blockSize, blockSize);
            engine->processAudio (buffer);
        }
        benchmark::DoNotOptimize (buffer.getReadPointer (0));
    }
    const double used = threadCpuSeconds() - start;
    // CPU time in percent of the audio's duration: the share of one core.
    state.counters["realtime_percent"] = 100.0 * used / ((double) state.iterations() * blocks * blockSize / sampleRate);
}
BENCHMARK (BM_AuditionOneSecondStereo)->Arg (32)->Arg (64)->Arg (512)->Arg (1024)->Unit (benchmark::kMillisecond);
} // namespace
