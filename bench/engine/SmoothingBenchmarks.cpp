// The spectral smoother against the first one-cosine-per-tap version, which
// the tests keep as the reference: one call on 16384 bins. The editor's plot
// calls it twice per repaint and the rebuild once per curve.

#include "ReferenceSmoothSpectrum.h"
#include "SmoothSpectrum.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

namespace
{
std::vector<float> benchSpectrum()
{
    std::vector<float> values (16384);
    for (size_t i = 0; i < values.size(); ++i)
        values[i] = 1.0f + 0.5f * std::sin ((float) i / 300.0f);
    return values;
}

// "Smooth" = range / 100.
template <void (*smoother) (const float*, float*, float)>
void BM_Smoother (benchmark::State& state)
{
    const float smooth = (float) state.range (0) / 100.0f;
    const auto in = benchSpectrum();
    std::vector<float> out (16384);
    for (auto _ : state)
    {
        smoother (in.data(), out.data(), smooth);
        benchmark::DoNotOptimize (out.data());
        benchmark::ClobberMemory();
    }
}
} // namespace

BENCHMARK_TEMPLATE (BM_Smoother, spectral::smoothSpectrum)
    ->Name ("BM_SmoothSpectrum")
    ->Arg (25)
    ->Arg (50)
    ->Arg (100)
    ->Unit (benchmark::kMicrosecond);
BENCHMARK_TEMPLATE (BM_Smoother, referenceSmoothSpectrum)
    ->Name ("BM_ReferenceSmoothSpectrum")
    ->Arg (25)
    ->Arg (50)
    ->Arg (100)
    ->Unit (benchmark::kMicrosecond);
