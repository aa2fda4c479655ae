// One forward plus one inverse real transform per iteration, each library
// scaling its inverse by 1 / N (FFTW's c2r is unscaled: the benchmark scales).

#include "BenchSignals.h"

#include "realfft/RealFFT.h"

#include <benchmark/benchmark.h>
#include <fftw3.h>
#include <juce_dsp/juce_dsp.h>

#include <cstring>
#include <vector>

namespace
{
// No unit is set here, so these times are in the library's default nanoseconds.
void applyLengths (benchmark::internal::Benchmark* b)
{
    for (int n : { 128, 256, 1024, 4096, 16384 })
        b->Arg (n);
}

void BM_FFT_Corvalume (benchmark::State& state)
{
    const auto n = static_cast<std::size_t> (state.range (0));
    realfft::RealFFT fft;
    fft.init (n);
    auto signal = benchsignals::noise (n, 1u);
    // Sizes the real and imaginary outputs by the transform's own complexSize(n) instead of
    // assuming a bin count.
    std::vector<float> re (realfft::RealFFT::complexSize (n)), im (re.size());

    for (auto _ : state)
    {
        fft.fft (signal.data(), re.data(), im.data());
        // The inverse writes back into signal, so each iteration transforms the previous
        // iteration's output; the 1 / N scaling keeps that near the original noise.
        fft.ifft (signal.data(), re.data(), im.data());
        benchmark::DoNotOptimize (signal.data());
        benchmark::ClobberMemory();
    }
}

void BM_FFT_JUCE (benchmark::State& state)
{
    const auto n = static_cast<int> (state.range (0));
    // The transform takes an order, not a length: 16384 gives log2 = 14. Every length in the list
    // is a power of two, so the rounding is exact.
    juce::dsp::FFT fft (juce::roundToInt (std::log2 (n)));
    const auto signal = benchsignals::noise (static_cast<std::size_t> (n), 1u);
    // The real-only transform works in place on 2n floats; the signal fills the first n and the
    // rest starts at zero.
    std::vector<float> data (2 * static_cast<std::size_t> (n), 0.0f);
    std::memcpy (data.data(), signal.data(), signal.size() * sizeof (float));

    for (auto _ : state)
    {
        // Passing true computes only the non-negative frequencies; the inverse then rebuilds the n
        // real samples in the first half of the same buffer.
        fft.performRealOnlyForwardTransform (data.data(), true);
        fft.performRealOnlyInverseTransform (data.data());
        benchmark::DoNotOptimize (data.data());
        benchmark::ClobberMemory();
    }
}

void BM_FFT_FFTW (benchmark::State& state)
{
    const auto n = static_cast<int> (state.range (0));
    auto* samples = fftwf_alloc_real (static_cast<std::size_t> (n));
    // A real transform of n samples has n / 2 + 1 complex bins, for example 513 for n = 1024.
    auto* spectrum = fftwf_alloc_complex (static_cast<std::size_t> (n / 2 + 1));
    // FFTW_MEASURE plans by timing trial transforms that overwrite both arrays, so the noise is
    // copied in only after both plans exist.
    const auto forward = fftwf_plan_dft_r2c_1d (n, samples, spectrum, FFTW_MEASURE);
    const auto inverse = fftwf_plan_dft_c2r_1d (n, spectrum, samples, FFTW_MEASURE);
    const auto signal = benchsignals::noise (static_cast<std::size_t> (n), 1u);
    std::memcpy (samples, signal.data(), signal.size() * sizeof (float));
    const float scale = 1.0f / static_cast<float> (n);

    for (auto _ : state)
    {
        fftwf_execute (forward);
        fftwf_execute (inverse);
        // FFTW's inverse returns n times the input; this loop is the 1 / N scaling, and it counts
        // in the timed cost.
        for (int i = 0; i < n; ++i)
            samples[i] *= scale;
        benchmark::DoNotOptimize (samples);
        benchmark::ClobberMemory();
    }

    // The plans are destroyed before the arrays they were made on are freed.
    fftwf_destroy_plan (inverse);
    fftwf_destroy_plan (forward);
    fftwf_free (spectrum);
    fftwf_free (samples);
}
} // namespace

BENCHMARK (BM_FFT_Corvalume)->Apply (applyLengths);
BENCHMARK (BM_FFT_JUCE)->Apply (applyLengths);
BENCHMARK (BM_FFT_FFTW)->Apply (applyLengths);
