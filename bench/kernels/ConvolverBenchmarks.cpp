// Stereo convolution with the plug-in's live setup (partitions of 64 samples,
// an 8192-sample response): one iteration is one second of 48 kHz audio fed
// in host blocks of the given size, so the time per iteration is the share of
// one core that the convolution needs in real time.

#include "BenchSignals.h"

#include "convolution/PartitionedConvolver.h"

#include <benchmark/benchmark.h>
#include <juce_dsp/juce_dsp.h>

#include <algorithm>
#include <chrono>
#include <thread>
#include <vector>

namespace
{
constexpr int sampleRate = 48000;
constexpr std::size_t responseLength = 8192;
constexpr std::size_t partitionLength = 64;

// Registers each benchmark once per host block size and reports it in milliseconds, so the time of
// one iteration reads directly as a share of one second of audio.
void applyHostBlockSizes (benchmark::internal::Benchmark* b)
{
    for (int hostBlock : { 32, 64, 128, 512, 1024 })
        b->Arg (hostBlock);
    b->Unit (benchmark::kMillisecond);
}

// One second of noise per channel, seeded differently so left and right differ, with output
// buffers of the same length that each block writes into at its own offset.
struct StereoSignal
{
    std::vector<float> left = benchsignals::noise (sampleRate, 11u);
    std::vector<float> right = benchsignals::noise (sampleRate, 12u);
    std::vector<float> outLeft = std::vector<float> (sampleRate);
    std::vector<float> outRight = std::vector<float> (sampleRate);
};

void BM_Convolution_Corvalume (benchmark::State& state)
{
    const auto hostBlock = static_cast<std::size_t> (state.range (0));
    const auto ir = benchsignals::decayingResponse (responseLength, 5u);
    // One convolver per channel, both set up from the same response; each keeps its own partition
    // history, so the two channels never share state.
    convolution::PartitionedConvolver left, right;
    left.init (partitionLength, ir.data(), ir.size());
    right.init (partitionLength, ir.data(), ir.size());
    StereoSignal io;

    for (auto _ : state)
    {
        // Walks the second in host blocks and hands every block to both channels in turn, as a
        // host callback would.
        for (std::size_t pos = 0; pos < static_cast<std::size_t> (sampleRate); pos += hostBlock)
        {
            // The last block is shorter when the block size does not divide 48000: at 1024 there
            // are 46 full blocks and a final one of 48000 - 46 * 1024 = 896 samples; at 512, a
            // final one of 384.
            const auto len = std::min (hostBlock, static_cast<std::size_t> (sampleRate) - pos);
            left.process (io.left.data() + pos, io.outLeft.data() + pos, len);
            right.process (io.right.data() + pos, io.outRight.data() + pos, len);
        }
        // Marks both outputs as used so the convolution work is not removed as dead code.
        benchmark::DoNotOptimize (io.outLeft.data());
        benchmark::DoNotOptimize (io.outRight.data());
        benchmark::ClobberMemory();
    }
}

void BM_Convolution_JUCE (benchmark::State& state)
{
    const auto hostBlock = static_cast<int> (state.range (0));
    const auto ir = benchsignals::decayingResponse (responseLength, 5u);

    // The response goes in as a one-channel buffer with Stereo::no, so each of the two processed
    // channels is convolved with it; Trim::no and Normalise::no keep the 8192 samples and their
    // level exactly as generated.
    juce::AudioBuffer<float> response (1, static_cast<int> (ir.size()));
    response.copyFrom (0, 0, ir.data(), static_cast<int> (ir.size()));

    // The default object convolves uniformly without latency, in partitions of
    // the host block size.
    juce::dsp::Convolution convolution;
    convolution.loadImpulseResponse (std::move (response), sampleRate, juce::dsp::Convolution::Stereo::no,
                                     juce::dsp::Convolution::Trim::no, juce::dsp::Convolution::Normalise::no);
    // Prepared for two channels with the host block as the largest block size, so every call in
    // the timed loop stays within that limit.
    convolution.prepare ({ static_cast<double> (sampleRate), static_cast<juce::uint32> (hostBlock), 2 });

    StereoSignal io;
    const float* inputs[] = { io.left.data(), io.right.data() };
    float* outputs[] = { io.outLeft.data(), io.outRight.data() };
    const juce::dsp::AudioBlock<const float> inputBlock (inputs, 2, static_cast<std::size_t> (sampleRate));
    juce::dsp::AudioBlock<float> outputBlock (outputs, 2, static_cast<std::size_t> (sampleRate));

    // The response is installed by a background thread; time only once it is.
    for (int attempt = 0; convolution.getCurrentIRSize() != static_cast<int> (responseLength) && attempt < 500;
         ++attempt)
    {
        // Each attempt processes one block from the start of the signal so the convolution can
        // swap in the response once the background thread has finished it, then sleeps 10 ms; 500
        // attempts wait about five seconds at most.
        auto in = inputBlock.getSubBlock (0, static_cast<std::size_t> (hostBlock));
        auto out = outputBlock.getSubBlock (0, static_cast<std::size_t> (hostBlock));
        convolution.process (juce::dsp::ProcessContextNonReplacing<float> (in, out));
        std::this_thread::sleep_for (std::chrono::milliseconds (10));
    }
    if (convolution.getCurrentIRSize() != static_cast<int> (responseLength))
    {
        state.SkipWithError ("JUCE's convolution did not load the response");
        return;
    }
    // Clears whatever the warm-up blocks left in the convolution's state, so timing starts from
    // silence, as the other convolver does.
    convolution.reset();

    for (auto _ : state)
    {
        // The same walk as the other benchmark, including the shorter final block when the block
        // size does not divide 48000.
        for (int pos = 0; pos < sampleRate; pos += hostBlock)
        {
            const auto len = static_cast<std::size_t> (std::min (hostBlock, sampleRate - pos));
            const auto in = inputBlock.getSubBlock (static_cast<std::size_t> (pos), len);
            auto out = outputBlock.getSubBlock (static_cast<std::size_t> (pos), len);
            convolution.process (juce::dsp::ProcessContextNonReplacing<float> (in, out));
        }
        benchmark::DoNotOptimize (io.outLeft.data());
        benchmark::DoNotOptimize (io.outRight.data());
        benchmark::ClobberMemory();
    }
}
} // namespace

// Both convolvers run over the same five block sizes, so their times compare block size by block
// size.
BENCHMARK (BM_Convolution_Corvalume)->Apply (applyHostBlockSizes);
BENCHMARK (BM_Convolution_JUCE)->Apply (applyHostBlockSizes);
